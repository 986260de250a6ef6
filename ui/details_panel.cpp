/*
 * Shows one segment in a rich-text panel: its number, its counts once finished, its text and the
 * sources found, with matched spans highlighted. show_segment and show_result store the segment
 * and redraw the HTML. A palette change redraws it so the highlight colour follows the palette.
 * Source titles link to source:N, and a click looks N up in the stored result and passes that
 * source's url to the open function.
 */
#include "ui/details_panel.h"

#include <QEvent>
#include <QUrl>
#include <algorithm>
#include <utility>
#include <vector>

#include "ui/commands.h"
#include "ui/looks.h"
#include "ui/qt_text.h"

namespace quenvar {

namespace {

// Sources are linked by their place in the list, so no page address goes
// through the markup and back.
const QString source_scheme = QStringLiteral("source");

// The position in `text`'s Unicode string where byte `offset` of it falls.
qsizetype unicode_position(const Text& text, int64_t offset) {
    const std::string_view bytes = text.view();
    // Clamping keeps an out-of-range byte offset inside the text; the prefix is converted and its
    // length taken, so if the first six bytes are two characters, offset 6 gives position 2.
    offset = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(bytes.size()));
    return to_qstring(Text(bytes.substr(0, static_cast<size_t>(offset)))).size();
}

// `text` as markup, its `ranges` on the highlight colour.
QString highlighted(const Text& text, const std::vector<TextRange>& ranges, const QColor& colour) {
    const QString plain = to_qstring(text);
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    for (const TextRange& r : ranges) {
        const qsizetype from = unicode_position(text, r.offset);
        const qsizetype to = unicode_position(text, int64_t{r.offset} + r.length);
        // Ranges that are empty or reversed after conversion are dropped.
        if (from < to) spans.emplace_back(from, to);
    }
    // Sorting by start lets a single pass emit the markup from left to right.
    std::sort(spans.begin(), spans.end());
    QString html;
    qsizetype done = 0;
    for (auto [from, to] : spans) {
        // An overlapping span is trimmed to begin where the last one ended, so [2,5) and [4,8)
        // become highlighted runs 2 to 5 and 5 to 8.
        from = std::max(from, done);
        if (from >= to) continue;  // within one already drawn
        html += plain.mid(done, from - done).toHtmlEscaped();
        html += QStringLiteral("<span style=\"background-color:%1\">%2</span>")
                    .arg(colour.name(), plain.mid(from, to - from).toHtmlEscaped());
        done = to;
    }
    // Text after the last span is escaped and appended unhighlighted.
    return html + plain.mid(done).toHtmlEscaped();
}

QString source_html(const ResultSource& source, size_t index, const QColor& colour) {
    QString title = highlighted(source.title, source.title_matches, colour);
    // A source without a title shows its address in place of one.
    if (title.isEmpty()) title = to_qstring(source.url).toHtmlEscaped();
    // Only web links become anchors, and the href carries the list index, not the address.
    if (is_web_link(source.url))
        title = QStringLiteral("<a href=\"%1:%2\">%3</a>").arg(source_scheme).arg(index).arg(title);
    if (!source.organic) title += QStringLiteral("（特殊卡片）");
    QString html = QStringLiteral("<p style=\"margin-top:8px\">%1</p>").arg(title);
    if (!source.site.empty())
        html += QStringLiteral("<p>%1</p>").arg(to_qstring(source.site).toHtmlEscaped());
    if (!source.snippet.empty())
        html += QStringLiteral("<p>%1</p>")
                    .arg(highlighted(source.snippet, source.snippet_matches, colour));
    return html;
}

QString result_html(const SegmentResult& result, bool finished, const QColor& colour) {
    // Sources and a source count are shown only for segments that were looked up, whether found
    // original or copied.
    const bool looked =
        result.outcome == SegmentOutcome::original || result.outcome == SegmentOutcome::copied;
    QString counts = QStringLiteral("尚未检测");
    if (finished) {
        counts = QStringLiteral("飘红数量：%1　来源数：%2")
                     .arg(to_qstring(outcome_text(result)),
                          looked ? QString::number(result.source_count) : QStringLiteral("—"));
        if (!result.reason.empty())
            counts += QStringLiteral("（%1）").arg(to_qstring(result.reason).toHtmlEscaped());
    }
    QString html = QStringLiteral("<p><b>第 %1 段</b>　%2</p>").arg(result.number).arg(counts);
    // CRLF line ends are turned into single newlines before being shown with pre-wrap.
    const QString text =
        to_qstring(result.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    html += QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
    if (!finished || !looked) return html;
    if (result.sources.empty()) return html + QStringLiteral("<p>没有找到来源条目</p>");
    for (size_t i = 0; i < result.sources.size(); ++i)
        html += source_html(result.sources[i], i, colour);
    return html;
}

}  // namespace

DetailsPanel::DetailsPanel(QWidget* parent) : QTextBrowser(parent) {
    // Clicks reach the anchorClicked handler instead of making the browser navigate.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        bool number = false;
        const qsizetype index = url.path().toLongLong(&number);
        // Anything other than a source link with an in-range index is ignored, as is every click
        // when no open function is set.
        if (url.scheme() != source_scheme || !number || index < 0 ||
            static_cast<size_t>(index) >= result_.sources.size() || !open_)
            return;
        open_(result_.sources[static_cast<size_t>(index)].url);
    });
}

void DetailsPanel::show_segment(int32_t number, const Text& text) {
    // A fresh result holding only the number and text, drawn as not yet checked.
    result_ = SegmentResult{};
    result_.number = number;
    result_.text = text;
    finished_ = false;
    empty_ = false;
    draw();
}

void DetailsPanel::show_result(const SegmentResult& result) {
    result_ = result;
    finished_ = true;
    empty_ = false;
    draw();
}

void DetailsPanel::show_nothing() {
    result_ = SegmentResult{};
    // empty_ stops a palette change from redrawing a panel that has been cleared.
    empty_ = true;
    clear();
}

void DetailsPanel::changeEvent(QEvent* event) {
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !empty_) draw();
}

void DetailsPanel::draw() {
    setHtml(result_html(result_, finished_, copied_mark_colour(palette())));
}

}  // namespace quenvar
