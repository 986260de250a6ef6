// The window's view of the last check beyond the grid: the selected row's
// details and segment, and the copied segments marked in the article.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <vector>

#include "check/check_results.h"
#include "ui/article_marks.h"

namespace quenvar {

class MainWindow;

class ResultDetails : public QObject {
public:
    explicit ResultDetails(MainWindow& window);

    // As the check runner draws the run's reports.
    void run_started(const std::vector<Text>& segments);
    void segment_finished(const SegmentResult& result);
    void run_finished(const CheckSummary& summary);

private:
    // Grid row `row` became current: its details in the panel, opened once
    // the row has its result, and its segment selected in the article.
    void show_row(int32_t row);
    void open_panel();

    MainWindow& window_;
    ArticleMarks* marks_;  // a child of the article box
    std::vector<Text> segments_;
    std::vector<std::optional<SegmentResult>> results_;
};

}  // namespace quenvar
