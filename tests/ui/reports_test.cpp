// Reports of a finished check, written and read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include "tests/support/result_sources.h"
#include "ui/reports.h"

namespace quenvar {
namespace {

// Turns a UTF-8 literal into a QString, so the Chinese literals below compare directly with the
// texts Qt hands back.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Builds a four-segment report with one segment of each outcome; the copied one, second in the
// list, carries three sources, of which only two count.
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
        // Each number is one more than the results already in the summary, so the four rows come
        // out numbered 1 to 4 in table order.
        result.number = static_cast<int32_t>(report.summary.results.size()) + 1;
        result.text = utf8_to_txt(row.text);
        // The search link carries the segment text unescaped, quotes and the "\r\n" included, so
        // the CSV must quote whatever the text holds.
        result.link = Text("http://www.baidu.com/s?wd=" + result.text.str() + "&rn=20&lm=0");
        result.outcome = row.outcome;
        result.highlights = row.highlights;
        result.reason = utf8_to_txt(row.reason);
        add_result(report.summary, result);
    }
    // The copied segment's sources: one with markup in it, one whose address
    // is no web page, and a special card.
    SegmentResult& copied = report.summary.results[1];
    copied.sources = {
        testing::a_source("提纲<b>写作</b> & \"技巧\"", "https://www.zhihu.com/question/1?a=1&b=2",
                          "知乎", "先列出<提纲>再写"),
        testing::a_source("恶意链接", "javascript:alert(1)", "=HYPERLINK(\"x\")", "不应成为链接"),
        testing::a_source("AI 回答", "http://www.baidu.com/link?url=ai", "", "卡片摘要", false),
    };
    // Three sources are listed but the count is 2, because the third is built with false and the
    // CSV expects 来源数 2.
    copied.source_count = 2;
    report.summary.judge = Judge::sources;
    report.summary.ran = true;
    report.summary.segments = 4;
    return report;
}

// Every link target in a page.
QStringList links_in(const QTextDocument& document) {
    QStringList links;
    // Qt splits a paragraph into fragments wherever the character format changes, so a link broken
    // by other formatting appears once per fragment.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextCharFormat format = part.fragment().charFormat();
            if (format.isAnchor()) links << format.anchorHref();
        }
    }
    return links;
}

QString read(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty string, and the HTML checks then fail instead of reading
    // stale text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(Reports, CsvAndHtmlHoldEverySegmentAndTheScore) {
    QTemporaryDir dir;
    const CheckReport report = a_report();
    // An empty result means success; any other text is an error message, as the .doc and
    // missing-folder writes at the end show.
    ASSERT_EQ(write_report(report, dir.filePath("r.csv")), QString());
    QFile written(dir.filePath("r.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The three bytes EF BB BF are the UTF-8 byte-order mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));  // UTF-8 with its mark, for spreadsheets
    const QString csv = QString::fromUtf8(bytes);
    // These are pieces of the CSV, each ending where a search link would begin, so the links
    // themselves are not pinned. A quote inside a cell is doubled, a cell holding a quote or line
    // break is wrapped in quotes, a line break inside a cell is kept as written, source addresses
    // are joined with "\n", and rows end in "\r\n".
    const QStringList expected_lines = {
        utf8("文章,春季新品推广"),
        utf8("判定依据,来源条目\r\n"),
        utf8("原创度,50%,未检测完：已检测 2 / 3 段"),
        utf8("来源网页,2\r\n"),
        // A site that would be a formula stays text.
        utf8("主要来源,知乎（1 段）,\"'=HYPERLINK(\"\"x\"\")（1 段）\"\r\n"),
        utf8("编号,分段文本,结果,飘红数量,实时搜索链接,来源数,来源\r\n"),
        utf8("1,原创内容是网站长期发展的基础,原创,0,"),
        utf8(",0,\r\n2,\"写作时先列出提纲，\"\"再\"\"用自己的语言\r\n组织材料\",已被收录,3,"),
        utf8(",2,\"https://www.zhihu.com/question/1?a=1&b=2\njavascript:alert(1)\n"
             "http://www.baidu.com/link?url=ai\"\r\n"),
        utf8("3,很多编辑会把一段话拆成短句,失败：HTTP 403,,"),
        utf8(",,\r\n4,  ,空白,,"),
    };
    // Only containment is checked, so the order of the pieces within the file is not.
    for (const QString& line : expected_lines)
        EXPECT_TRUE(csv.contains(line)) << line.toStdString() << "\n" << csv.toStdString();

    ASSERT_EQ(write_report(report, dir.filePath("r.html")), QString());
    QTextDocument html;
    // Parsing the HTML into a QTextDocument means the checks see the rendered text, so page text
    // that looks like markup must show up literally.
    html.setHtml(read(dir.filePath("r.html")));
    const QString shown = html.toPlainText();
    for (const char* words :
         {"原创度检测报告：春季新品推广", "2026-12-12 09:30", "每段落字数：36",
          "判定依据：来源条目", "50%", "已被收录", "失败：HTTP 403", "\"再\"用自己的语言",
          "来源网页：2 个", "主要来源：知乎（1 段）、=HYPERLINK(\"x\")（1 段）",
          "提纲<b>写作</b> & \"技巧\" — 知乎", "先列出<提纲>再写", "恶意链接 — =HYPERLINK",
          "javascript:alert(1)", "AI 回答（特殊卡片）", "卡片摘要"}) {
        EXPECT_TRUE(shown.contains(utf8(words))) << words << "\n" << shown.toStdString();
    }
    // Only web addresses link: the sources' and the search links.
    const QStringList links = links_in(html);
    EXPECT_TRUE(links.contains(utf8("https://www.zhihu.com/question/1?a=1&b=2")));
    EXPECT_TRUE(links.contains(utf8("http://www.baidu.com/link?url=ai")));
    // Filtering by the http(s) pattern must return the whole list, so no link has any other
    // scheme.
    EXPECT_EQ(links.filter(QRegularExpression(QStringLiteral("^https?://"))), links);
    // Six links: the four segments' search links plus the two source addresses.
    EXPECT_EQ(links.size(), 6);

    // With no sources, no line names them.
    CheckReport plain = report;
    // Only the sources are cleared; the copied row's source_count stays 2, yet the CSV line below
    // must read 0.
    for (SegmentResult& result : plain.summary.results) result.sources.clear();
    QTextDocument without;
    without.setHtml(report_html(plain));
    EXPECT_FALSE(without.toPlainText().contains(utf8("来源网页")))
        << without.toPlainText().toStdString();
    EXPECT_TRUE(report_csv(plain).contains(utf8("来源网页,0\r\n")));
    // An extension with no matching format must be refused.
    EXPECT_FALSE(write_report(report, dir.filePath("r.doc")).isEmpty());
    // The folder is never created, so the write must fail and say so.
    EXPECT_FALSE(write_report(report, dir.filePath("missing/r.csv")).isEmpty());
}

TEST(Reports, APdfRendersTheChineseText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.pdf");
    ASSERT_EQ(write_report(a_report(), path), QString());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // waitForFinished also returns false when the program cannot start, which is why the message
    // names the tool.
    ASSERT_TRUE(text.waitForFinished(60'000)) << "pdftotext (poppler-utils) is needed";
    // The font's own mapping gives some characters as their radicals' forms (广 as ⼴).
    const QString shown =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const char* words : {"原创度检测报告", "春季新品推广", "原创内容是网站", "已被收录",
                              "判定依据", "来源条目", "主要来源", "知乎", "先列出", "卡片摘要"})
        EXPECT_TRUE(shown.contains(utf8(words))) << words << "\n" << shown.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(60'000));
    // The whole report must fit on one page.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
}

}  // namespace
}  // namespace quenvar
