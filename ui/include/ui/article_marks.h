// Where a check's segments stand in the article box, and the marks on the
// copied ones.
#pragma once

#include <QObject>
#include <QString>
#include <QTextEdit>
#include <cstdint>
#include <vector>

#include "text/text.h"

class QPlainTextEdit;

namespace quenvar {

// A segment's place in the article box: positions in its text, end excluded.
struct ArticlePlace {
    int start = 0;
    int end = 0;
    friend bool operator==(const ArticlePlace&, const ArticlePlace&) = default;
};

// The places of a run's pieces in the box's text `shown`, which has one "\n"
// where the pieces have "\r\n". None unless the pieces together make exactly
// that text. A piece that ends inside a character (between "\r" and "\n", or
// inside a four-byte one) takes the whole character; the next starts after it.
std::vector<ArticlePlace> segment_places(const QString& shown, const std::vector<Text>& pieces);

// The marks of copied segments in the article box (its extra selections) and
// the selection of one segment. Any edit of the article forgets both, since
// the places no longer hold.
class ArticleMarks : public QObject {
public:
    explicit ArticleMarks(QPlainTextEdit& box);

    // A run's segments as it cut them; a run of another text than the box
    // now holds gets no places, so nothing of it is ever marked or selected.
    void track(const std::vector<Text>& pieces);
    // Marks the segments numbered so, from 1, in light red.
    void mark(const std::vector<int32_t>& numbers);
    // Selects segment `number` in the box and scrolls to it, leaving the
    // focus where it is; false when its place is not known.
    bool select(int32_t number);

protected:
    // The marks follow the palette.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forget();
    void paint();
    // Makes the marks a few hundred at a time, each slice a turn of the event
    // loop: a long article's thousand marks would hold up the window.
    void paint_some();

    QPlainTextEdit& box_;
    std::vector<ArticlePlace> places_;
    std::vector<int32_t> marked_;
    std::vector<ArticlePlace> ranges_;  // the marked places, touching ones joined
    size_t painted_ = 0;                // of ranges_, in pending_
    QList<QTextEdit::ExtraSelection> pending_;
    uint64_t painting_ = 0;  // which paint a scheduled slice belongs to
};

}  // namespace quenvar
