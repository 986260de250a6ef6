// Reports of a finished check, written and read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include "ui/reports.h"

namespace quenvar {
namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

CheckReport a_report() {
    CheckReport report;
    report.article_name = utf8("春季新品推广");
    report.when = QDateTime(QDate(2026, 12, 12), QTime(9, 30));
    const struct {
        const char* text;
        SegmentOutcome outcome;
        int32_t highlights;
        const char* reason;
    } rows[] = {
        {"原创内容是网站长期发展的基础", SegmentOutcome::original, 0, ""},
        {"写作时先列出提纲，\"再\"用自己的语言\r\n组织材料", SegmentOutcome::copied, 3, ""},
        {"很多编辑会把一段话拆成短句", SegmentOutcome::failed, 0, "HTTP 403"},
        {"  ", SegmentOutcome::blank, 0, ""},
    };
    for (const auto& row : rows) {
        SegmentResult result;
        result.number = static_cast<int32_t>(report.summary.results.size()) + 1;
        result.text = utf8_to_txt(row.text);
        result.link = Text("http://www.baidu.com/s?wd=" + result.text.str() + "&rn=20&lm=0");
        result.outcome = row.outcome;
        result.highlights = row.highlights;
        result.reason = utf8_to_txt(row.reason);
        add_result(report.summary, result);
    }
    report.summary.ran = true;
    report.summary.segments = 4;
    return report;
}

QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(Reports, CsvAndHtmlHoldEverySegmentAndTheScore) {
    QTemporaryDir dir;
    const CheckReport report = a_report();
    ASSERT_EQ(write_report(report, dir.filePath("r.csv")), QString());
    QFile written(dir.filePath("r.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));  // UTF-8 with its mark, for spreadsheets
    const QString csv = QString::fromUtf8(bytes);
    const QStringList expected_lines = {
        utf8("文章,春季新品推广"),
        utf8("原创度,50%,未检测完：已检测 2 / 3 段"),
        utf8("编号,分段文本,结果,飘红数量,实时搜索链接"),
        utf8("1,原创内容是网站长期发展的基础,原创,0,"),
        utf8("2,\"写作时先列出提纲，\"\"再\"\"用自己的语言\r\n组织材料\",已被收录,3,"),
        utf8("3,很多编辑会把一段话拆成短句,失败：HTTP 403,,"),
        utf8("4,  ,空白,,"),
    };
    for (const QString& line : expected_lines)
        EXPECT_TRUE(csv.contains(line)) << line.toStdString() << "\n" << csv.toStdString();

    ASSERT_EQ(write_report(report, dir.filePath("r.html")), QString());
    QTextDocument html;
    html.setHtml(read(dir.filePath("r.html")));
    const QString shown = html.toPlainText();
    for (const char* words : {"原创度检测报告：春季新品推广", "2026-12-12 09:30", "每段落字数：36",
                              "50%", "已被收录", "失败：HTTP 403", "\"再\"用自己的语言"}) {
        EXPECT_TRUE(shown.contains(utf8(words))) << words << "\n" << shown.toStdString();
    }
    EXPECT_FALSE(write_report(report, dir.filePath("r.doc")).isEmpty());
    EXPECT_FALSE(write_report(report, dir.filePath("missing/r.csv")).isEmpty());
}

TEST(Reports, APdfRendersTheChineseText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.pdf");
    ASSERT_EQ(write_report(a_report(), path), QString());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60'000)) << "pdftotext (poppler-utils) is needed";
    // The font's own mapping gives some characters as their radicals' forms (广 as ⼴).
    const QString shown =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const char* words : {"原创度检测报告", "春季新品推广", "原创内容是网站", "已被收录"})
        EXPECT_TRUE(shown.contains(utf8(words))) << words << "\n" << shown.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(60'000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
}

}  // namespace
}  // namespace quenvar
