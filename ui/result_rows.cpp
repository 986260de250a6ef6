/*
 * Fills and reads the results grid: the header captions and column widths, one row per segment,
 * the outcome cells of a finished segment, and a tab-separated copy of every row, header included.
 * It also builds the progress lines for checking, waiting and verification, and the summary line
 * of a finished run. Row 0 is the header, so a segment's row is addressed directly by its number.
 */
#include "ui/result_rows.h"

#include <QRegularExpression>
#include <iterator>

#include "ui/qt_text.h"
#include "ui/results_grid.h"

namespace quenvar {

void prepare_results_grid(ResultsGrid& grid) {
    // 来源数 takes its width from the links, so the grid keeps its width.
    const int32_t widths[] = {30, segment_column_width, 60, 50, 274};
    const char* const headers[] = {"编号", "分段文本", "飘红数量", "来源数", "实时搜索链接"};
    // Only widths is checked against the column count; headers is indexed by column in the same
    // way and must be kept the same length by hand.
    static_assert(std::size(widths) == ResultsGrid::column_count);
    for (int32_t column = 0; column < ResultsGrid::column_count; ++column)
        grid.set_column_width(column, widths[column]);
    for (int32_t column = 0; column < ResultsGrid::column_count; ++column)
        grid.set_cell_text(0, column, to_text(QString::fromUtf8(headers[column])));
}

void add_segment_row(ResultsGrid& grid, int32_t number, const Text& text) {
    // The segment number is both the row's heading and its position: a number below row_count is
    // inserted before the row now holding it, any other number is appended.
    grid.add_row(num_to_txt(number), number);
    grid.set_cell_text(number, 1, text);
    // The whole segment, also where the cell shows only its first line.
    grid.set_cell_tooltip(number, 1,
                          to_qstring(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void show_segment_result(ResultsGrid& grid, const SegmentResult& result) {
    const int32_t row = result.number;
    // Column 2 gets the outcome text; copied, failed and blank outcomes also get a colour, and
    // copied is made bold, while original and not-checked keep the default look.
    grid.set_cell_text(row, 2, outcome_text(result));
    switch (result.outcome) {
        case SegmentOutcome::copied:
            grid.set_cell_text_color(row, 2, row, 2, copied_colour);
            grid.set_cell_bold(row, 2, true);
            break;
        case SegmentOutcome::failed:
            grid.set_cell_text_color(row, 2, row, 2, failed_colour);
            break;
        case SegmentOutcome::blank:
            grid.set_cell_text_color(row, 2, row, 2, blank_colour);
            break;
        case SegmentOutcome::original:
        case SegmentOutcome::not_checked:
            break;
    }
    // A reason, when there is one, becomes the tooltip of the outcome cell.
    if (!result.reason.empty()) grid.set_cell_tooltip(row, 2, to_qstring(result.reason));
    // Only searched segments, original or copied, show a source count; failed, blank and unchecked
    // rows get an empty cell rather than 0.
    const bool looked =
        result.outcome == SegmentOutcome::original || result.outcome == SegmentOutcome::copied;
    grid.set_cell_text(row, source_count_column, looked ? num_to_txt(result.source_count) : Text());
    const int32_t link = ResultsGrid::link_column;
    grid.set_cell_text(row, link, result.link);
    grid.set_cell_text_color(row, link, row, link, link_colour);
}

// Cells holding a tab, a line break or a double quote are wrapped in quotes, with inner quotes
// doubled, so a"b becomes "a""b"; each row ends with a newline after its last column.
QString results_as_tsv(const ResultsGrid& grid) {
    QString out;
    for (int32_t row = 0; row < grid.row_count(); ++row) {
        for (int32_t column = 0; column < ResultsGrid::column_count; ++column) {
            QString cell = to_qstring(grid.cell_text(row, column));
            if (cell.contains(QRegularExpression(QStringLiteral("[\t\r\n\"]"))))
                cell = QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                       QLatin1Char('"');
            out += cell;
            out += column + 1 < ResultsGrid::column_count ? QLatin1Char('\t') : QLatin1Char('\n');
        }
    }
    return out;
}

QString checking_line(int32_t segment, int32_t segments) {
    return QStringLiteral("正在检测 第 %1 / %2 段").arg(segment).arg(segments);
}

QString waiting_line(std::chrono::seconds left, int32_t segment, int32_t segments) {
    return QStringLiteral("等待 %1 秒后检测第 %2 / %3 段")
        .arg(left.count())
        .arg(segment)
        .arg(segments);
}

QString verification_line(std::chrono::seconds left, bool classic) {
    const long long seconds = left.count();
    // Example: 125 seconds left shows 2:05, the seconds padded to two digits; at zero or below the
    // line says the check can be resumed now.
    QString line = seconds > 0 ? QStringLiteral("搜索服务要求验证：请在 %1:%2 后点击继续检测")
                                     .arg(seconds / 60)
                                     .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                               : QStringLiteral("搜索服务要求验证：现在可以点击继续检测");
    // The hint about the browser search method is added only for the classic method.
    if (classic) line += QStringLiteral("（也可在设置中改用浏览器搜索方式）");
    return line;
}

namespace {

// "；来源网页 5 个，主要来源：知乎（3 段）、百度百科（2 段）", or "" without sources.
QString sources_sentence(const CheckSummary& s) {
    // Without source pages the sentence is empty; otherwise up to three top sites are joined with
    // the Chinese enumeration comma.
    const int32_t pages = source_page_count(s);
    if (pages == 0) return QString();
    QString sentence = QStringLiteral("；来源网页 %1 个").arg(pages);
    QStringList sites;
    for (const SiteTally& tally : top_sites(s, 3)) sites << to_qstring(site_caption(tally));
    if (!sites.isEmpty()) sentence += QStringLiteral("，主要来源：") + sites.join(QChar(u'、'));
    return sentence;
}

}  // namespace

QString summary_line(const CheckSummary& s) {
    // The order sets precedence: an error outranks a verification stop, which outranks a plain
    // stop, and only a run that reached its end gets the counts line.
    if (!s.error.empty()) return QStringLiteral("检测出错，已停止");
    if (s.verification_asked) return QStringLiteral("搜索服务要求验证，已停止：请稍后重试");
    if (s.stopped) {
        return QStringLiteral("检测已停止：已检测 %1 / %2 段，未检测 %3 段")
                   .arg(s.checked)
                   .arg(s.searchable)
                   .arg(s.not_checked) +
               sources_sentence(s);
    }
    // "完成" only when every segment could be searched.
    QString line = (s.failed > 0 ? QStringLiteral("检测结束：%1 段，原创 %2 段")
                                 : QStringLiteral("检测完成：%1 段，原创 %2 段"))
                       .arg(s.segments)
                       .arg(s.original);
    // The failed and blank counts are added only when they are nonzero.
    if (s.failed > 0) line += QStringLiteral("，失败 %1 段").arg(s.failed);
    if (s.blank > 0) line += QStringLiteral("，空白 %1 段").arg(s.blank);
    return line + sources_sentence(s);
}

}  // namespace quenvar
