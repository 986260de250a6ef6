#include "ui/article_marks.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "ui/looks.h"
#include "ui/qt_text.h"

namespace quenvar {

namespace {

// The bytes of the GB18030 character at `at`: one for ASCII, four where the
// second byte is a digit, else two.
size_t character_bytes(std::string_view bytes, size_t at) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) return 1;
    if (at + 1 < bytes.size() && bytes[at + 1] >= '0' && bytes[at + 1] <= '9') return 4;
    return 2;
}

}  // namespace

std::vector<ArticlePlace> segment_places(const QString& shown, const std::vector<Text>& pieces) {
    const Text article = to_text(QString(shown).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    size_t total = 0;
    for (const Text& piece : pieces) total += piece.view().size();
    if (pieces.empty() || total != article.view().size()) return {};
    std::string joined;
    joined.reserve(total);
    for (const Text& piece : pieces) joined += piece.view();
    if (joined != article.view()) return {};

    // One character of `shown` is one character of the article, so both are
    // walked together; a piece ends before the first character starting at
    // or beyond its last byte.
    const std::string_view bytes = article.view();
    std::vector<ArticlePlace> places;
    places.reserve(pieces.size());
    size_t piece_end = pieces[0].view().size();
    size_t at = 0;  // the byte where character `i` starts
    int start = 0;
    for (qsizetype i = 0; places.size() < pieces.size();) {
        while (places.size() < pieces.size() && (piece_end <= at || i >= shown.size())) {
            places.push_back({start, static_cast<int>(i)});
            start = static_cast<int>(i);
            if (places.size() < pieces.size()) piece_end += pieces[places.size()].view().size();
        }
        if (i >= shown.size()) break;
        at += shown[i] == QLatin1Char('\n') ? 2 : character_bytes(bytes, at);
        const bool pair =
            shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate();
        i += pair ? 2 : 1;
    }
    return places;
}

ArticleMarks::ArticleMarks(QPlainTextEdit& box) : QObject(&box), box_(box) {
    connect(&box, &QPlainTextEdit::textChanged, this, &ArticleMarks::forget);
    box.installEventFilter(this);
}

void ArticleMarks::track(const std::vector<Text>& pieces) {
    // The last check's marks go in a turn of their own: taking a thousand
    // away costs as much as drawing the new run's first rows.
    ++painting_;  // a paint still in slices stops
    if (!marked_.empty()) {
        marked_.clear();
        QTimer::singleShot(0, this, [this, painting = painting_] {
            if (painting == painting_) box_.setExtraSelections({});
        });
    }
    places_ = segment_places(box_.toPlainText(), pieces);
}

void ArticleMarks::mark(const std::vector<int32_t>& numbers) {
    marked_.clear();
    for (const int32_t number : numbers)
        if (number >= 1 && static_cast<size_t>(number) <= places_.size()) marked_.push_back(number);
    paint();
}

bool ArticleMarks::select(int32_t number) {
    if (number < 1 || static_cast<size_t>(number) > places_.size()) return false;
    const ArticlePlace& place = places_[static_cast<size_t>(number - 1)];
    // The cursor at the segment's start, so that scrolling shows its beginning.
    QTextCursor cursor(box_.document());
    cursor.setPosition(place.end);
    cursor.setPosition(place.start, QTextCursor::KeepAnchor);
    box_.setTextCursor(cursor);
    box_.ensureCursorVisible();
    return true;
}

bool ArticleMarks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &box_ && event->type() == QEvent::PaletteChange && !marked_.empty()) paint();
    return QObject::eventFilter(watched, event);
}

void ArticleMarks::forget() {
    places_.clear();
    ++painting_;  // a slice still scheduled does nothing
    if (marked_.empty()) return;
    marked_.clear();
    box_.setExtraSelections({});
}

void ArticleMarks::paint() {
    ranges_.clear();
    for (const int32_t number : marked_) {
        const ArticlePlace& place = places_[static_cast<size_t>(number - 1)];
        if (!ranges_.empty() && ranges_.back().end == place.start) {
            ranges_.back().end = place.end;
        } else {
            ranges_.push_back(place);
        }
    }
    pending_.clear();
    painted_ = 0;
    ++painting_;
    paint_some();
}

void ArticleMarks::paint_some() {
    constexpr size_t slice = 200;
    QTextCharFormat format;
    format.setBackground(copied_mark_colour(box_.palette()));
    for (const size_t end = std::min(painted_ + slice, ranges_.size()); painted_ < end;
         ++painted_) {
        QTextCursor cursor(box_.document());
        cursor.setPosition(ranges_[painted_].start);
        cursor.setPosition(ranges_[painted_].end, QTextCursor::KeepAnchor);
        pending_.push_back({cursor, format});
    }
    if (painted_ < ranges_.size()) {
        QTimer::singleShot(0, this, [this, painting = painting_] {
            if (painting == painting_) paint_some();
        });
        return;
    }
    box_.setExtraSelections(pending_);
    pending_.clear();
}

}  // namespace quenvar
