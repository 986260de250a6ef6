#include "ui/reports.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTextDocument>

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
            return QStringLiteral("失败：") + to_qstring(result.reason);
        case SegmentOutcome::not_checked:
            return QStringLiteral("未检测");
        case SegmentOutcome::blank:
            return QStringLiteral("空白");
    }
    return QString();
}

QString count_of(const SegmentResult& result) {
    const bool counted =
        result.outcome == SegmentOutcome::original || result.outcome == SegmentOutcome::copied;
    return counted ? QString::number(result.highlights) : QString();
}

// What the report says of the whole: the two labels of the window.
std::pair<QString, QString> score_of(const CheckSummary& summary) {
    const ScoreCaptions captions = score_captions(summary);
    return {to_qstring(captions.percentage), to_qstring(captions.verdict)};
}

QString csv_field(QString field) {
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
        field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
        field = QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                QLatin1Char('"');
    }
    return field;
}

QString csv_line(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) quoted << csv_field(field);
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace

QString report_html(const CheckReport& r) {
    const auto [percentage, verdict] = score_of(r.summary);
    QString html = QStringLiteral(
                       "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                       "</head><body><h1>原创度检测报告：%1</h1>"
                       "<p>检测时间：%2　每段落字数：%3　飘红检测字数：%4</p>"
                       "<p>原创度：<b>%5</b>　%6</p><table border=\"1\" cellspacing=\"0\" "
                       "cellpadding=\"4\"><tr><th>编号</th><th>分段文本</th><th>结果</th>"
                       "<th>飘红数量</th><th>实时搜索链接</th></tr>")
                       .arg(r.article_name.toHtmlEscaped(),
                            r.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                       .arg(r.segment_length)
                       .arg(r.probe_length)
                       .arg(percentage.toHtmlEscaped(), verdict.toHtmlEscaped());
    for (const SegmentResult& result : r.summary.results) {
        const QString link = to_qstring(result.link).toHtmlEscaped();
        html += QStringLiteral(
                    "<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td>"
                    "<td><a href=\"%5\">%5</a></td></tr>")
                    .arg(result.number)
                    .arg(to_qstring(result.text).toHtmlEscaped(), status_of(result).toHtmlEscaped(),
                         count_of(result), link);
    }
    return html + QStringLiteral("</table></body></html>\n");
}

QString report_csv(const CheckReport& r) {
    const auto [percentage, verdict] = score_of(r.summary);
    QString csv = csv_line({QStringLiteral("文章"), r.article_name});
    csv += csv_line({QStringLiteral("检测时间"), r.when.toString(Qt::ISODate)});
    csv += csv_line({QStringLiteral("每段落字数"), QString::number(r.segment_length),
                     QStringLiteral("飘红检测字数"), QString::number(r.probe_length)});
    csv += csv_line({QStringLiteral("原创度"), percentage, verdict});
    csv += csv_line({QStringLiteral("编号"), QStringLiteral("分段文本"), QStringLiteral("结果"),
                     QStringLiteral("飘红数量"), QStringLiteral("实时搜索链接")});
    for (const SegmentResult& result : r.summary.results) {
        csv += csv_line({QString::number(result.number), to_qstring(result.text), status_of(result),
                         count_of(result), to_qstring(result.link)});
    }
    return csv;
}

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
        document.print(&pdf);
        return QFileInfo(path).size() > 0 ? QString() : QStringLiteral("PDF 文件没有写成。");
    }
    if (kind != QStringLiteral("html") && kind != QStringLiteral("htm") &&
        kind != QStringLiteral("csv")) {
        return QStringLiteral("报告只能存为 .html、.pdf 或 .csv 文件。");
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("无法写入这个文件：") + file.errorString();
    // CSV with a byte-order mark, so that spreadsheets take it as UTF-8.
    const QByteArray bytes = kind == QStringLiteral("csv")
                                 ? QByteArray("\xEF\xBB\xBF") + report_csv(report).toUtf8()
                                 : report_html(report).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return QStringLiteral("无法写入这个文件：") + file.errorString();
    return QString();
}

}  // namespace quenvar
