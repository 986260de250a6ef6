// What the window shows of a check beyond the grid: 来源数, the selected
// row's details, its segment in the article, the marks on copied segments,
// the summary line, and 判定依据 for the next check.
#include <gtest/gtest.h>
#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <string>
#include <vector>

#include "tests/support/http_test_server.h"
#include "tests/support/recording_listener.h"
#include "tests/support/result_pages.h"
#include "tests/ui/window_fixture.h"
#include "ui/article_marks.h"
#include "ui/check_runner.h"
#include "ui/details_panel.h"
#include "ui/looks.h"
#include "ui/qt_text.h"

namespace quenvar {
namespace {

using testing::Spot;
using testing::wait_until;

using testing::utf8;

Text gb(const char* text) {
    return utf8_to_txt(text);
}

// Two line breaks and 𠀀, a character of four bytes and two UTF-16 units.
// Cut at six bytes, the first segment ends between "\r" and "\n" and the
// second inside 𠀀.
const char* const article = "甲乙\n丙丁𠀀戊\n己";
constexpr int32_t cut_bytes = 6;
// Where the segments stand in the article box: each takes the character it
// ends inside.
const ArticlePlace places[] = {{0, 3}, {3, 7}, {7, 9}, {9, 10}};

ResultSource source(const char* title, const char* url, const char* site, const char* snippet) {
    ResultSource s;
    s.title = gb(title);
    s.url = Text(url);
    s.site = gb(site);
    s.snippet = gb(snippet);
    return s;
}

// A run of the article: 1 original without sources, 2 copied with two
// sources and a card, 3 copied with one source, 4 failed.
testing::RecordingListener recorded_run() {
    testing::RecordingListener run;
    run.character_count = Text("7");
    run.segments =
        cut_into_pieces(to_text(utf8(article).replace('\n', QStringLiteral("\r\n"))), cut_bytes);
    const SegmentOutcome outcomes[] = {SegmentOutcome::original, SegmentOutcome::copied,
                                       SegmentOutcome::copied, SegmentOutcome::failed};
    for (int32_t number = 1; number <= static_cast<int32_t>(run.segments.size()); ++number) {
        SegmentResult r;
        r.number = number;
        r.text = run.segments[static_cast<size_t>(number - 1)];
        r.link = Text("http://www.baidu.com/s?wd=" + std::to_string(number));
        r.outcome = outcomes[(number - 1) % 4];
        r.reason = r.outcome == SegmentOutcome::failed ? gb("超时") : Text();
        run.results.push_back(r);
    }
    SegmentResult& two = run.results[1];
    two.highlights = 3;
    ResultSource zhihu =
        source("甲乙丙丁 - 知乎", "https://www.zhihu.com/question/1", "知乎", "𠀀前文丙丁后文");
    zhihu.title_matches = {{4, 4}};    // 丙丁, after four bytes
    zhihu.snippet_matches = {{8, 4}};  // 丙丁, after 𠀀 (four bytes) and 前文
    ResultSource card = source("<script>卡片</script>", "javascript:alert(1)", "百度", "");
    card.organic = false;
    two.sources = {
        zhihu,
        source("丙丁 - 百度百科", "http://baike.baidu.com/item/1", "百度百科", "<b>不是粗体</b>"),
        card};
    two.source_count = 2;
    SegmentResult& three = run.results[2];
    three.highlights = 1;
    three.sources = {source("丁", "http://baike.baidu.com/item/2", "百度百科", "丁")};
    three.source_count = 1;
    CheckSummary summary;
    summary.ran = true;
    summary.segments = static_cast<int32_t>(run.segments.size());
    for (const SegmentResult& r : run.results) add_result(summary, r);
    run.summary = summary;
    return run;
}

class ResultDetailsTest : public testing::CheckingWindowTest {
protected:
    // The window after the recorded run of the article.
    testing::RecordingListener show_the_recorded_run() {
        open_window();
        article_box().setPlainText(utf8(article));
        testing::RecordingListener run = recorded_run();
        EXPECT_EQ(run.segments.size(), 4u);
        replay(run);
        return run;
    }

    void replay(const testing::RecordingListener& run) {
        run.replay(window->runner().listener());
        window->runner().draw_all();
    }

    QPlainTextEdit& article_box() { return *window->编辑框_待检测原创度内容; }

    std::vector<ArticlePlace> marks() {
        std::vector<ArticlePlace> out;
        for (const QTextEdit::ExtraSelection& mark : article_box().extraSelections())
            out.push_back({mark.cursor.selectionStart(), mark.cursor.selectionEnd()});
        return out;
    }

    ArticlePlace selected() {
        const QTextCursor cursor = article_box().textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }

    QString panel_text() { return window->浏览框_段落详情->toPlainText(); }

    struct Stretch {
        QString block;  // the paragraph it stands in
        int at = 0;     // where in it
        QString text;
        int position = 0;  // in the document
        std::string href;
    };

    // The panel's stretches on the highlight colour, or its links.
    std::vector<Stretch> stretches(bool links) {
        DetailsPanel& panel = *window->浏览框_段落详情;
        const QColor highlight = copied_mark_colour(panel.palette());
        std::vector<Stretch> out;
        for (QTextBlock b = panel.document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextCharFormat format = f.charFormat();
                const bool wanted = links ? format.isAnchor()
                                          : format.background().style() != Qt::NoBrush &&
                                                format.background().color() == highlight;
                if (wanted)
                    out.push_back({b.text(), f.position() - b.position(), f.text(), f.position(),
                                   format.anchorHref().toStdString()});
            }
        }
        return out;
    }

    // Clicks a link in the panel as the user does, scrolled into view first.
    void click_link(const Stretch& link) {
        DetailsPanel& panel = *window->浏览框_段落详情;
        QTextCursor cursor(panel.document());
        cursor.setPosition(link.position + 1);
        panel.setTextCursor(cursor);
        panel.ensureCursorVisible();
        QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, panel.cursorRect(cursor).center());
    }
};

TEST_F(ResultDetailsTest, TheGridTheSummaryAndTheArticleShowWhatWasFound) {
    show_the_recorded_run();
    ResultsGrid& grid = *window->高级表格_原创度;
    // 来源数 beside 飘红数量, for segments whose page came.
    const char* counts[] = {"0", "2", "1", ""};
    for (int32_t row = 1; row <= 4; ++row)
        EXPECT_EQ(txt_to_utf8(grid.cell_text(row, 3)), counts[row - 1]) << row;
    EXPECT_EQ(window->标签_进度->text(),
              utf8("检测结束：4 段，原创 1 段，失败 1 段；来源网页 3 个，"
                   "主要来源：百度百科（2 段）、知乎（1 段）"));

    // The copied segments are marked in light red where they stand, the two
    // that touch as one stretch.
    EXPECT_EQ(marks(), (std::vector<ArticlePlace>{{places[1].start, places[2].end}}));
    const QColor light_red = copied_mark_colour(article_box().palette());
    EXPECT_EQ(light_red, QColor(255, 208, 208));
    for (const QTextEdit::ExtraSelection& mark : article_box().extraSelections())
        EXPECT_EQ(mark.format.background().color(), light_red);

    // On a dark palette the marks turn a dark red the text reads well on.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(43, 43, 43));
    dark.setColor(QPalette::Text, QColor(232, 234, 237));
    QApplication::setPalette(dark);
    QApplication::processEvents();
    const QPalette colours = article_box().palette();
    for (const QTextEdit::ExtraSelection& mark : article_box().extraSelections()) {
        const QColor paper = mark.format.background().color();
        EXPECT_GT(paper.red(), paper.green());
        EXPECT_GE(contrast(colours.color(QPalette::Text), paper), 4.5);
    }
    QApplication::setPalette(light);
    QApplication::processEvents();

    // An edit takes the marks away; the places no longer hold, so rows stop selecting.
    article_box().setFocus();
    QTest::keyClick(&article_box(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&article_box(), "x");
    EXPECT_TRUE(marks().empty());
    const ArticlePlace after_edit = selected();
    testing::click(grid, {Spot::cell, 2, 1});
    EXPECT_EQ(selected(), after_edit);
}

TEST_F(ResultDetailsTest, ASelectedRowShowsItsDetailsAndItsSegment) {
    const testing::RecordingListener run = show_the_recorded_run();
    ResultsGrid& grid = *window->高级表格_原创度;
    // Selecting a row shows its details and its segment, the focus staying in the grid.
    EXPECT_FALSE(window->浏览框_段落详情->isVisible());
    testing::click(grid, {Spot::cell, 2, 1});
    ASSERT_TRUE(window->浏览框_段落详情->isVisible());
    EXPECT_GT(window->浏览框_段落详情->height(), 40);
    EXPECT_EQ(QApplication::focusWidget(), &grid);
    EXPECT_EQ(selected(), places[1]);
    const QString shown = panel_text();
    const QString segment = to_qstring(run.segments[1]).replace(QStringLiteral("\r\n"), "\n");
    for (const QString& part :
         {utf8("第 2 段"), utf8("飘红数量：3"), utf8("来源数：2"), segment, utf8("知乎"),
          utf8("丙丁 - 百度百科"), utf8("<b>不是粗体</b>"),  // page text stays text
          utf8("<script>卡片</script>（特殊卡片）")})
        EXPECT_TRUE(shown.contains(part)) << part.toStdString() << " in " << shown.toStdString();

    // The probe is highlighted in the title and, after 𠀀, in the snippet.
    const std::vector<Stretch> highlights = stretches(false);
    ASSERT_EQ(highlights.size(), 2u);
    EXPECT_EQ(highlights[0].block, utf8("甲乙丙丁 - 知乎"));
    EXPECT_EQ(highlights[0].at, 2);
    EXPECT_EQ(highlights[0].text, utf8("丙丁"));
    EXPECT_EQ(highlights[1].block, utf8("𠀀前文丙丁后文"));
    EXPECT_EQ(highlights[1].at, 4);
    EXPECT_EQ(highlights[1].text, utf8("丙丁"));

    // The keys move the selection, the details and the article's selection with it.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(selected(), places[2]);
    EXPECT_TRUE(panel_text().contains(utf8("第 3 段"))) << panel_text().toStdString();
    QTest::keyClick(&grid, Qt::Key_Up);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(selected(), places[0]);
    EXPECT_TRUE(panel_text().contains(utf8("没有找到来源条目"))) << panel_text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), &grid);

    // Titles of web pages are links, opened as the grid's links are; the
    // card's script address is no link.
    testing::click(grid, {Spot::cell, 2, 1});
    std::vector<std::string> titles;
    for (const Stretch& link : stretches(true)) {
        if (!titles.empty() && link.href == titles.back())
            continue;  // one title, split by highlights
        titles.push_back(link.href);
        const size_t before = opened.size();
        click_link(link);
        ASSERT_TRUE(wait_until([&] { return opened.size() > before; })) << link.href;
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toString(), "https://www.zhihu.com/question/1");
    EXPECT_EQ(opened[1].toString(), "http://baike.baidu.com/item/1");
}

TEST_F(ResultDetailsTest, ARunOfAnotherTextThanTheArticleMarksNothing) {
    open_window();
    // The article was edited after the check had read it.
    article_box().setPlainText(utf8(article) + utf8("己"));
    replay(recorded_run());
    EXPECT_TRUE(marks().empty());
    testing::click(*window->高级表格_原创度, {Spot::cell, 2, 1});
    EXPECT_EQ(selected(), (ArticlePlace{0, 0}));
    EXPECT_TRUE(panel_text().contains(utf8("第 2 段")));  // the details still show
}

// The last check's marks go as soon as the next one starts.
TEST_F(ResultDetailsTest, TheNextCheckTakesTheLastMarksAway) {
    const testing::RecordingListener run = show_the_recorded_run();
    ASSERT_FALSE(marks().empty());
    window->runner().listener().run_started(run.character_count, run.segments);
    window->runner().draw_all();
    EXPECT_TRUE(testing::wait_until([&] { return marks().empty(); }));
}

TEST(SegmentPlaces, FollowTheCutThroughLineBreaksAndLongCharacters) {
    struct Case {
        const char* shown;
        std::vector<const char*> pieces;  // UTF-8, line breaks as "\r\n"
        std::vector<ArticlePlace> places;
    };
    const Case cases[] = {
        {"ab\ncd", {"ab\r", "\ncd"}, {{0, 3}, {3, 5}}},
        {"a😀b", {"a", "😀b"}, {{0, 1}, {1, 4}}},
        {"ab\ncd", {"ab\r\n", "cx"}, {}},  // not this article
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Text> pieces;
        for (const char* piece : c.pieces) pieces.push_back(gb(piece));
        EXPECT_EQ(segment_places(utf8(c.shown), pieces), c.places) << c.shown;
    }
}

TEST_F(ResultDetailsTest, TheJudgeChosenBelowTheGridGoesIntoTheNextCheck) {
    testing::HttpTestServer server([](const testing::HttpTestRequest&) {
        return testing::HttpTestReply(testing::http_response(200, testing::page_with("x", 0)));
    });
    open_window(server.host());
    article_box().setPlainText(utf8("短短的一段文字"));
    QComboBox& judge = *window->组合框_判定依据;
    EXPECT_EQ(judge.currentText(), utf8("页面计数"));
    for (const auto& [key, name, value] : {std::tuple{Qt::Key_Down, "来源条目", Judge::sources},
                                           std::tuple{Qt::Key_Up, "页面计数", Judge::page_count}}) {
        judge.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&judge, key);
        EXPECT_EQ(judge.currentText(), utf8(name));
        click(window->按钮_检测);
        EXPECT_FALSE(judge.isEnabled());  // it holds for the whole check
        ASSERT_TRUE(wait_until([&] { return window->按钮_检测->isEnabled(); }));
        EXPECT_TRUE(judge.isEnabled());
        EXPECT_EQ(window->runner().options().judge, value) << name;
    }
}

}  // namespace
}  // namespace quenvar
