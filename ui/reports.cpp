/*
 * Renders a CheckReport as an HTML page, a CSV table or a PDF printed from that HTML. write_report
 * picks the form by the file's suffix. Text taken from result pages is HTML-escaped. Only http and
 * https addresses become links, and CSV cells from result pages that could start a formula get a
 * leading apostrophe. Shared helpers give each segment a status word and leave its counts empty
 * unless it came out original or copied.
 */
#include "ui/reports.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTextDocument>

#include "ui/commands.h"
#include "ui/looks.h"
#include "ui/qt_text.h"

namespace quenvar {

namespace {

QString status_of(const SegmentResult& result) {
    switch (result.outcome) {
        case SegmentOutcome::original:
            return QStringLiteral("原创");
        case SegmentOutcome::copied:
            return QStringLiteral("已被收录");
        case SegmentOutcome::failed:
            // A failed segment carries its reason after the word.
            return QStringLiteral("失败：") + to_qstring(result.reason);
        case SegmentOutcome::not_checked:
            return QStringLiteral("未检测");
        case SegmentOutcome::blank:
            return QStringLiteral("空白");
    }
    return QString();
}

bool was_checked(const SegmentResult& result) {
    return result.outcome == SegmentOutcome::original || result.outcome == SegmentOutcome::copied;
}

// Failed, blank or unchecked segments get an empty cell rather than a 0.
QString count_of(const SegmentResult& result) {
    return was_checked(result) ? QString::number(result.highlights) : QString();
}

QString source_count_of(const SegmentResult& result) {
    return was_checked(result) ? QString::number(result.source_count) : QString();
}

// "知乎（3 段）", one for each of the sites holding the most copied segments.
QStringList top_sites_of(const CheckSummary& summary) {
    QStringList sites;
    for (const SiteTally& tally : top_sites(summary)) sites << to_qstring(site_caption(tally));
    return sites;
}

// An address from a result page as a link, escaped; only http and https
// ones link, anything else (javascript:, data:) stays text.
QString link_html(const QString& url, const QString& text) {
    if (!is_web_link(to_text(url))) return text.toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

// A copied segment's sources, each its title linked, its site, snippet and address.
QString sources_html(const SegmentResult& result) {
    QStringList items;
    for (const ResultSource& source : result.sources) {
        const QString url = to_qstring(source.url);
        QString item = link_html(url, to_qstring(source.title));
        if (!source.organic) item += QStringLiteral("（特殊卡片）");
        if (!source.site.empty())
            item += QStringLiteral(" — ") + to_qstring(source.site).toHtmlEscaped();
        item += QStringLiteral("<br>") + to_qstring(source.snippet).toHtmlEscaped();
        item += QStringLiteral("<br><small>%1</small>").arg(url.toHtmlEscaped());
        items << item;
    }
    return QStringLiteral("来源：<br>") + items.join(QStringLiteral("<br><br>"));
}

QString segment_rows_html(const SegmentResult& result) {
    const QString link = to_qstring(result.link);
    // The first arg fills %1 with the number. The multi-argument arg then fills %2 to %6 in one
    // pass, so a "%3" inside the segment text is left as it is. The text and status are escaped
    // here, while link_html escapes its own input.
    QString rows =
        QStringLiteral(
            "<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
            "<td>%6</td></tr>")
            .arg(result.number)
            .arg(to_qstring(result.text).toHtmlEscaped(), status_of(result).toHtmlEscaped(),
                 count_of(result), source_count_of(result), link_html(link, link));
    // A copied segment with sources gets a second row, an empty cell under the number and the
    // sources across the other five columns.
    if (result.outcome == SegmentOutcome::copied && !result.sources.empty()) {
        rows +=
            QStringLiteral("<tr><td></td><td colspan=\"5\">%1</td></tr>").arg(sources_html(result));
    }
    return rows;
}

// 来源网页 and 主要来源, or "" when no copied segment has an ordinary source.
QString source_summary_html(const CheckSummary& summary) {
    const int32_t pages = source_page_count(summary);
    const QStringList sites = top_sites_of(summary);
    // The paragraph is left out only when there are no source pages and no sites.
    if (pages == 0 && sites.isEmpty()) return QString();
    QString html = QStringLiteral("<p>来源网页：%1 个").arg(pages);
    if (!sites.isEmpty())
        html += QStringLiteral("　主要来源：") + sites.join(QStringLiteral("、")).toHtmlEscaped();
    return html + QStringLiteral("</p>");
}

// A cell from a result page that a spreadsheet would take for a formula is
// kept as text.
QString inert(const QString& cell) {
    static const QString formula_starts = QStringLiteral("=+-@\t\r");
    // For example, "=SUM(A1)" becomes "'=SUM(A1)", and "-3" becomes "'-3".
    if (!cell.isEmpty() && formula_starts.contains(cell.front())) return QLatin1Char('\'') + cell;
    return cell;
}

// The addresses of a copied segment's sources, one a line.
QString source_urls_of(const SegmentResult& result) {
    if (result.outcome != SegmentOutcome::copied) return QString();
    QStringList urls;
    for (const ResultSource& source : result.sources) urls << to_qstring(source.url);
    // inert is applied to the joined text, so only the first address's first character is checked.
    return inert(urls.join(QLatin1Char('\n')));
}

// What the report says of the whole: the two labels of the window.
std::pair<QString, QString> score_of(const CheckSummary& summary) {
    const ScoreCaptions captions = score_captions(summary);
    return {to_qstring(captions.percentage), to_qstring(captions.verdict)};
}

QString csv_field(QString field) {
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
        field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
        // The field is wrapped in quotes and inner quotes are doubled, so a"b becomes "a""b".
        field = QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                QLatin1Char('"');
    }
    return field;
}

QString csv_line(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) quoted << csv_field(field);
    // Each line ends with CRLF.
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace

QString report_html(const CheckReport& r) {
    const auto [percentage, verdict] = score_of(r.summary);
    // The first arg fills both %1 places (title and heading) and %2. The next two fill %3 and %4,
    // and the last fills %5 to %7.
    QString html = QStringLiteral(
                       "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                       "</head><body><h1>原创度检测报告：%1</h1>"
                       "<p>检测时间：%2　每段落字数：%3　飘红检测字数：%4　判定依据：%5</p>"
                       "<p>原创度：<b>%6</b>　%7</p>")
                       .arg(r.article_name.toHtmlEscaped(),
                            r.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                       .arg(r.segment_length)
                       .arg(r.probe_length)
                       .arg(to_qstring(judge_name(r.summary.judge)), percentage.toHtmlEscaped(),
                            verdict.toHtmlEscaped());
    html += source_summary_html(r.summary);
    html += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr><th>编号</th>"
        "<th>分段文本</th><th>结果</th><th>飘红数量</th><th>来源数</th><th>实时搜索链接</th></tr>");
    for (const SegmentResult& result : r.summary.results) html += segment_rows_html(result);
    return html + QStringLiteral("</table></body></html>\n");
}

QString report_csv(const CheckReport& r) {
    const auto [percentage, verdict] = score_of(r.summary);
    // Metadata lines come first, one label and its values each, then the table header and one line
    // per segment. The table's columns differ from the HTML: the link comes before the source
    // count, and the source addresses get a column of their own. Only site names and source
    // addresses go through inert.
    QString csv = csv_line({QStringLiteral("文章"), r.article_name});
    csv += csv_line({QStringLiteral("检测时间"), r.when.toString(Qt::ISODate)});
    csv += csv_line({QStringLiteral("每段落字数"), QString::number(r.segment_length),
                     QStringLiteral("飘红检测字数"), QString::number(r.probe_length)});
    csv += csv_line({QStringLiteral("判定依据"), to_qstring(judge_name(r.summary.judge))});
    csv += csv_line({QStringLiteral("原创度"), percentage, verdict});
    csv += csv_line({QStringLiteral("来源网页"), QString::number(source_page_count(r.summary))});
    QStringList sites{QStringLiteral("主要来源")};
    for (const QString& site : top_sites_of(r.summary)) sites << inert(site);
    csv += csv_line(sites);
    csv += csv_line({QStringLiteral("编号"), QStringLiteral("分段文本"), QStringLiteral("结果"),
                     QStringLiteral("飘红数量"), QStringLiteral("实时搜索链接"),
                     QStringLiteral("来源数"), QStringLiteral("来源")});
    for (const SegmentResult& result : r.summary.results) {
        csv += csv_line({QString::number(result.number), to_qstring(result.text), status_of(result),
                         count_of(result), to_qstring(result.link), source_count_of(result),
                         source_urls_of(result)});
    }
    return csv;
}

// Returns an empty string on success, otherwise a message to show. The suffix is compared in lower
// case, so "Report.PDF" writes a PDF.
QString write_report(const CheckReport& report, const QString& path) {
    const QString kind = QFileInfo(path).suffix().toLower();
    if (kind == QStringLiteral("pdf")) {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setTitle(report.article_name);
        QTextDocument document;
        // A face with Chinese glyphs, sized in points: pixels would be the
        // writer's, at 1200 to the inch.
        QFont font = window_font(12);
        font.setPointSizeF(10.5);
        document.setDefaultFont(font);
        document.setHtml(report_html(report));
        // print gives no result here, so success is judged by the file having a size above zero.
        document.print(&pdf);
        return QFileInfo(path).size() > 0 ? QString() : QStringLiteral("PDF 文件没有写成。");
    }
    // Any other suffix is refused before the file is opened, so no file is created.
    if (kind != QStringLiteral("html") && kind != QStringLiteral("htm") &&
        kind != QStringLiteral("csv")) {
        return QStringLiteral("报告只能存为 .html、.pdf 或 .csv 文件。");
    }
    QFile file(path);
    // An existing file is overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("无法写入这个文件：") + file.errorString();
    // CSV with a byte-order mark, so that spreadsheets take it as UTF-8.
    const QByteArray bytes = kind == QStringLiteral("csv")
                                 ? QByteArray("\xEF\xBB\xBF") + report_csv(report).toUtf8()
                                 : report_html(report).toUtf8();
    // A short write or a failed flush is reported with the file's error text.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return QStringLiteral("无法写入这个文件：") + file.errorString();
    return QString();
}

}  // namespace quenvar
