// The details of the grid's selected segment, under the grid.
#pragma once

#include <QTextBrowser>
#include <cstdint>
#include <functional>

#include "check/check_results.h"

namespace quenvar {

// The segment's whole text, its 飘红数量 and 来源数, and each result on its
// page that holds its probe: the title as a link, the site and the snippet,
// the probe highlighted, special cards marked as such. Every text from the
// page is shown as text, never as markup.
class DetailsPanel : public QTextBrowser {
public:
    explicit DetailsPanel(QWidget* parent = nullptr);

    // Called with a source's address when its title is clicked.
    void set_opener(std::function<void(const Text& link)> open) { open_ = std::move(open); }

    // A segment whose page has not come yet.
    void show_segment(int32_t number, const Text& text);
    void show_result(const SegmentResult& result);
    void show_nothing();

protected:
    // The highlights follow the palette.
    void changeEvent(QEvent* event) override;

private:
    void draw();

    SegmentResult result_;
    bool finished_ = false;
    bool empty_ = true;
    std::function<void(const Text&)> open_;
};

}  // namespace quenvar
