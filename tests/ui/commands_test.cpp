/*
 * Drives the main window's commands as a user would, through clicks, key presses and the system
 * clipboard, on a CheckingWindowTest fixture that records in opened every link it is asked to
 * open. The full-check and keyboard tests point the window at a local HttpTestServer. They then
 * wait for 按钮_检测 to be enabled again, which is the sign that a check has ended. ProgressLine calls
 * the line formatters directly with hand-built CheckSummary values. Grid cells count the header as
 * row 0.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <map>

#include "tests/support/http_test_server.h"
#include "tests/support/result_pages.h"
#include "tests/ui/window_fixture.h"
#include "ui/check_runner.h"
#include "ui/commands.h"
#include "ui/qt_text.h"
#include "ui/result_rows.h"

namespace quenvar {
namespace {

using testing::http_response;
using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;
using testing::Spot;
using testing::wait_until;

using testing::utf8;

// The one application clipboard is shared by all tests, so each test sets or clears it before
// reading it.
QClipboard& clipboard() {
    return *QGuiApplication::clipboard();
}

QPlainTextEdit& article_box(MainWindow& window) {
    return *window.编辑框_待检测原创度内容;
}

using CommandTest = testing::CheckingWindowTest;

// 108 characters in 36-character segments give three segments and three requests. Only the second
// segment is found, on 8 pages, so two of three stay original and the value reads 66.67%.
TEST_F(CommandTest, AWholeCheckDrivenByClicks) {
    // Three segments of 36 characters: the second is found eight times.
    const QString article = utf8(
        "原创内容是网站长期发展的基础搜索引擎更愿意收录有独立观点的文章写作时先动"
        "列出提纲再用自己的语言组织材料可以明显提高文章的原创度很多编辑会把一段话"
        "拆成短句并补充案例和数据让读者读得更明白关键词要自然地出现在标题和正文里");
    HttpTestServer server([](const HttpTestRequest& request) -> HttpTestReply {
        // Converting the wd value to UTF-8 makes the byte offsets below count three bytes per
        // Chinese character.
        const std::string segment = txt_to_utf8(Text(request.query_value("wd")));
        const std::string probe = segment.substr(0, 36);  // twelve characters
        // rfind from position 0 is a starts-with test. It is true only for the second segment,
        // which alone gets 8 results.
        return http_response(200,
                             testing::page_with(probe, segment.rfind("列出提纲", 0) == 0 ? 8 : 0));
    });
    open_window(server.host());
    clipboard().setText(article);
    click(window->按钮_复制进来);
    ASSERT_EQ(article_box(*window).toPlainText(), article);

    // Pressing 按钮_检测 disables it at once, which makes the second press a no-op. The three requests
    // checked below, one per segment, confirm that no second check started.
    click(window->按钮_检测);
    EXPECT_FALSE(window->按钮_检测->isEnabled());
    click(window->按钮_检测);  // starts nothing while the check runs
    ASSERT_TRUE(wait_until([&] { return window->按钮_检测->isEnabled(); }));

    ResultsGrid& grid = *window->高级表格_原创度;
    // Four rows: the header plus one per segment.
    ASSERT_EQ(grid.row_count(), 4);
    EXPECT_EQ(grid.cell_text(2, 2), Text("2"));
    EXPECT_EQ(grid.cell_text(1, 2), Text("0"));
    EXPECT_EQ(grid.cell_text(3, 0), Text("3"));
    EXPECT_EQ(grid.cell_text_color(3, 4), link_colour);
    EXPECT_EQ(grid.cell_text(2, 3), Text("8"));  // 来源数: every result holds the probe
    EXPECT_EQ(grid.cell_text(1, 3), Text("0"));
    EXPECT_EQ(window->标签_原创值->text(), utf8("66.67%"));
    EXPECT_EQ(window->标签_原创度->text(), utf8("已经合格，有待提升"));
    EXPECT_EQ(window->编辑框_文章字数->text(), utf8("108"));
    EXPECT_EQ(server.request_count(), 3u);
    EXPECT_TRUE(grid.cell_bold(2, 2));
    EXPECT_EQ(grid.cell_text_color(2, 2), (Rgb{255, 0, 0}));
    EXPECT_FALSE(grid.cell_bold(1, 2));
    // The summary adds the 8 source pages and the site found most, counted in segments.
    EXPECT_EQ(window->标签_进度->text(),
              utf8("检测完成：3 段，原创 2 段；来源网页 8 个，主要来源：www.example.com（1 段）"));
    // After the check the progress bar hides, and the progress label lies inside the
    // 600-pixel-high window, below the result splitter.
    EXPECT_FALSE(window->进度条_检测->isVisible());
    EXPECT_LE(window->标签_进度->geometry().top(), 600 - window->标签_进度->height());
    EXPECT_GE(window->标签_进度->geometry().top(), window->分隔条_结果->geometry().bottom());
}

TEST(ProgressLine, SaysHowFarTheCheckHasComeAndHowItEnded) {
    EXPECT_EQ(checking_line(17, 40), utf8("正在检测 第 17 / 40 段"));
    EXPECT_EQ(waiting_line(std::chrono::seconds(3), 17, 40), utf8("等待 3 秒后检测第 17 / 40 段"));
    // Each pair is a wait in seconds and whether to add the browser-search hint. 299 s shows as
    // 4:59, 65 s as 1:05 with padded seconds, and 0 s says the user may continue now.
    const std::pair<int, bool> waits[] = {{299, false}, {65, true}, {0, false}};
    const char* wait_lines[] = {
        "搜索服务要求验证：请在 4:59 后点击继续检测",
        "搜索服务要求验证：请在 1:05 后点击继续检测（也可在设置中改用浏览器搜索方式）",
        "搜索服务要求验证：现在可以点击继续检测"};
    for (size_t i = 0; i < std::size(waits); ++i)
        EXPECT_EQ(verification_line(std::chrono::seconds(waits[i].first), waits[i].second),
                  utf8(wait_lines[i]));
    // Builds a 40-segment summary with only these counts set. Other fields keep their defaults, so
    // the summary is neither stopped nor blocked.
    const auto summary = [](int32_t original, int32_t failed, int32_t blank) {
        CheckSummary s;
        s.segments = 40;
        s.original = original;
        s.failed = failed;
        s.blank = blank;
        return s;
    };
    // A stopped check reports checked and unchecked segments: 5 of 40 checked leaves 35.
    CheckSummary stopped = summary(3, 0, 0);
    stopped.stopped = true;
    stopped.checked = 5;
    stopped.searchable = 40;
    stopped.not_checked = 35;
    // Once verification was asked, the line only asks for a retry, whatever the counts.
    CheckSummary blocked = summary(3, 1, 0);
    blocked.verification_asked = true;
    // Copied segments found on pages of four sites, one page twice.
    const auto with_sources = [](CheckSummary s) {
        // Six distinct URLs over four segments, as one URL repeats. Counted by segments, the first
        // site occurs in three, the second in two, and the last two in one each.
        const std::vector<std::vector<std::pair<const char*, const char*>>> segments = {
            {{"知乎", "https://z/1"}, {"百度百科", "https://b/1"}},
            {{"知乎", "https://z/2"}, {"CSDN", "https://c/1"}},
            {{"知乎", "https://z/1"}},
            {{"百度百科", "https://b/2"}, {"博客园", "https://k/1"}}};
        for (const auto& found : segments) {
            SegmentResult copied;
            copied.outcome = SegmentOutcome::copied;
            for (const auto& [site, url] : found) {
                ResultSource source;
                source.site = utf8_to_txt(site);
                source.url = Text(url);
                copied.sources.push_back(source);
            }
            s.results.push_back(copied);
        }
        return s;
    };
    struct Case {
        CheckSummary summary;
        const char* line;
    };
    // Any failed segment turns 完成 into 结束, and failed and blank counts appear only when nonzero.
    // With sources, only three sites are listed, so one of the two single-segment sites is left
    // out. The source part also follows a stopped line.
    const Case cases[] = {
        {summary(30, 0, 0), "检测完成：40 段，原创 30 段"},
        {summary(30, 2, 0), "检测结束：40 段，原创 30 段，失败 2 段"},
        {summary(30, 2, 3), "检测结束：40 段，原创 30 段，失败 2 段，空白 3 段"},
        {blocked, "搜索服务要求验证，已停止：请稍后重试"},
        {stopped, "检测已停止：已检测 5 / 40 段，未检测 35 段"},
        {with_sources(summary(30, 0, 0)),
         "检测完成：40 段，原创 30 段；来源网页 6 个，"
         "主要来源：知乎（3 段）、百度百科（2 段）、CSDN（1 段）"},
        {with_sources(stopped),
         "检测已停止：已检测 5 / 40 段，未检测 35 段；来源网页 6 个，"
         "主要来源：知乎（3 段）、百度百科（2 段）、CSDN（1 段）"},
    };
    for (const Case& c : cases) EXPECT_EQ(summary_line(c.summary), utf8(c.line)) << c.line;
}

TEST_F(CommandTest, ClearPasteAndCopyMoveTheWholeArticleWithoutLoss) {
    open_window();
    click(window->按钮_清空文本);
    EXPECT_EQ(article_box(*window).toPlainText(), QString());
    click(window->按钮_清空文本);
    EXPECT_EQ(article_box(*window).toPlainText(), QString());

    // Copying an empty article leaves an empty text, not what was there.
    clipboard().setText(utf8("earlier"));
    click(window->按钮_拷贝出去);
    EXPECT_EQ(clipboard().text(), QString());

    // Characters outside GBK survive the way out and back.
    const QString text = utf8("表情😀与生僻字𠀀\n \n第二段");
    // An emoji and a character beyond the Basic Multilingual Plane must survive both ways. The
    // line holding one space must keep its plain \n breaks on the clipboard.
    article_box(*window).setPlainText(text);
    click(window->按钮_拷贝出去);
    EXPECT_EQ(clipboard().text(), text);
    article_box(*window).setPlainText(utf8("to be replaced"));
    click(window->按钮_复制进来);
    EXPECT_EQ(article_box(*window).toPlainText(), text);

    // A clipboard without text empties the article.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Both an image-only clipboard and a cleared one count as holding no text, so pasting empties
    // the article.
    clipboard().setImage(picture);
    click(window->按钮_复制进来);
    EXPECT_EQ(article_box(*window).toPlainText(), QString());
    article_box(*window).setPlainText(text);
    clipboard().clear();
    click(window->按钮_复制进来);
    EXPECT_EQ(article_box(*window).toPlainText(), QString());
}

TEST_F(CommandTest, LinkClicksOpenTheCurrentCellsLinkOnly) {
    open_window();
    ResultsGrid& grid = *window->高级表格_原创度;
    testing::click(grid, {Spot::cell, 1, 4});  // no rows yet
    testing::click(grid, {Spot::header, 0, 4});
    EXPECT_TRUE(opened.empty());

    // The second link puts a space, CR LF, '#', '&' and '=' inside the wd value.
    const Text links[] = {
        Text("http://www.baidu.com/s?wd=" + utf8_to_txt("一行").str() + "&rn=20&lm=0"),
        Text("http://www.baidu.com/s?wd=two lines\r\n#1 a&b=c&rn=20&lm=0")};
    for (int32_t row = 1; row <= 2; ++row) {
        grid.add_row(num_to_txt(row), row);
        grid.set_cell_text(row, 4, links[row - 1]);
        grid.set_cell_text_color(row, 4, row, 4, link_colour);
    }

    testing::click(grid, {Spot::cell, 2, 4});
    ASSERT_EQ(opened.size(), 1u);
    // Only the wd value is escaped, so rn and lm stay separate parameters.
    EXPECT_EQ(opened[0].toEncoded().toStdString(),
              "http://www.baidu.com/s?wd=two%20lines%0D%0A%231%20a%26b%3Dc&rn=20&lm=0");
    // The opened link turns opened_link_colour; the other row keeps link_colour.
    EXPECT_EQ(grid.cell_text_color(2, 4), opened_link_colour);
    EXPECT_EQ(grid.cell_text_color(1, 4), link_colour);

    testing::click(grid, {Spot::cell, 1, 1});
    testing::click(grid, {Spot::cell, 2, 2});
    EXPECT_EQ(opened.size(), 1u);

    // The header of the link column makes row 1's link current and opens it,
    // as the GBK bytes that the check requested.
    testing::click(grid, {Spot::header, 0, 4});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].toEncoded().toStdString(),
              "http://www.baidu.com/s?wd=%D2%BB%D0%D0&rn=20&lm=0");
    EXPECT_EQ(grid.cell_text_color(1, 4), opened_link_colour);

    // An edited cell that is no web link is not handed to the system's
    // opener, and a link that the system cannot open stays green: a message,
    // modal to the window, says why.
    const auto message_says = [&](const char* words) {
        auto* box = window->findChild<QMessageBox*>();
        if (box == nullptr) return false;
        const bool right = box->text().contains(utf8(words)) &&
                           box->windowModality() == Qt::WindowModal && box->isVisible();
        delete box;
        return right;
    };
    // A file URL, a bare path, a javascript URL and an empty cell are each refused: opened does
    // not grow and the colour stays link_colour.
    for (const char* edited : {"file:///bin/sh", "/usr/bin/xterm", "javascript:alert(1)", ""}) {
        grid.set_cell_text(2, 4, Text(edited));
        grid.set_cell_text_color(2, 4, 2, 4, link_colour);
        testing::click(grid, {Spot::cell, 1, 1});
        testing::click(grid, {Spot::cell, 2, 4});
        EXPECT_EQ(opened.size(), 2u) << edited;
        EXPECT_EQ(grid.cell_text_color(2, 4), link_colour) << edited;
        EXPECT_TRUE(message_says("不是网页链接")) << edited;
    }
    // With browser_opens false the URL still reaches the opener, so opened grows to three. The
    // link still stays link_colour and a message explains why.
    browser_opens = false;
    grid.set_cell_text(2, 4, links[0]);
    testing::click(grid, {Spot::cell, 1, 1});
    testing::click(grid, {Spot::cell, 2, 4});
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(grid.cell_text_color(2, 4), link_colour);
    EXPECT_TRUE(message_says("无法打开链接"));
}

TEST_F(CommandTest, ADoubleClickOnALinkOpensItOnceAndEditsNothing) {
    open_window();
    ResultsGrid& grid = *window->高级表格_原创度;
    const Text segment = utf8_to_txt("\r\n第二行的文字");
    add_segment_row(grid, 1, segment);
    grid.set_cell_text(1, 4, Text("http://www.baidu.com/s?wd=x&rn=20&lm=0"));
    // item(0, 1) is data row 1, as the model counts from 0. Its tooltip turns the leading CR LF
    // into one \n.
    EXPECT_EQ(grid.item(0, 1)->toolTip(), utf8("\n第二行的文字"));  // the whole segment
    // A double-click's first click opens the link; what follows edits nothing.
    testing::click(grid, {Spot::cell, 1, 4});
    // Together with the click above, this makes a double-click on the link cell: one opening in
    // all and no editor.
    const auto [viewport, point] = testing::locate(grid, {Spot::cell, 1, 4});
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    EXPECT_EQ(opened.size(), 1u);
    const auto editing = [&] {
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        return editor != nullptr && editor->isVisible();
    };
    EXPECT_FALSE(editing());
    testing::click(grid, {Spot::cell, 1, 2});
    QTest::mouseDClick(viewport, Qt::LeftButton, {},
                       testing::locate(grid, {Spot::cell, 1, 2}).second);
    EXPECT_TRUE(editing());  // other cells stay editable
}

// Ctrl+Shift+C copies the header and every data row as tab-separated lines, each ending in \n.
TEST_F(CommandTest, CopyResultsPutsEveryRowOnTheClipboard) {
    open_window();
    ResultsGrid& grid = *window->高级表格_原创度;
    add_segment_row(grid, 1, utf8_to_txt("第一段"));
    grid.set_cell_text(1, 2, Text("3"));
    grid.set_cell_text(1, 3, Text("2"));
    grid.set_cell_text(1, 4, Text("http://www.baidu.com/s?wd=a&rn=20&lm=0"));
    add_segment_row(grid, 2, utf8_to_txt("有\t制表符和\r\n换行的\"段\""));
    grid.set_cell_text(2, 2, utf8_to_txt("失败"));
    clipboard().clear();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The field with a tab, a line break and quotes is quoted, with its inner quotes doubled. Row
    // 2's empty count and link leave empty fields.
    EXPECT_EQ(clipboard().text(), utf8("编号\t分段文本\t飘红数量\t来源数\t实时搜索链接\n"
                                       "1\t第一段\t3\t2\thttp://www.baidu.com/s?wd=a&rn=20&lm=0\n"
                                       "2\t\"有\t制表符和\r\n换行的\"\"段\"\"\"\t失败\t\t\n"));
    QStringList menu;
    for (const QAction* action : grid.actions()) menu << action->text();
    EXPECT_TRUE(menu.contains(utf8("复制结果"))) << menu.join(' ').toStdString();
    EXPECT_EQ(grid.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(grid.current_row(), -1);  // the grid keeps its one-cell selection
}

TEST_F(CommandTest, TheKeyboardReachesEveryCommand) {
    // Every search gets a page without matches, so the check started by Ctrl+Enter finishes by
    // itself.
    HttpTestServer server([](const HttpTestRequest&) {
        return HttpTestReply(http_response(200, testing::page_with("x", 0)));
    });
    open_window(server.host());
    QPlainTextEdit& article = article_box(*window);
    EXPECT_EQ(QApplication::focusWidget(), &article);  // focus starts in the article
    QTest::keyClick(&article, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &article);  // Tab leaves it
    EXPECT_FALSE(article.toPlainText().contains(QLatin1Char('\t')));

    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(window->按钮_检测->isEnabled());  // Ctrl+Enter started a check
    ASSERT_TRUE(wait_until([&] { return window->按钮_检测->isEnabled(); }));
    EXPECT_GT(server.request_count(), 0u);

    window->按钮_清空文本->setFocus();
    QTest::keyClick(window->按钮_清空文本, Qt::Key_Return);  // Enter presses a focused button
    EXPECT_EQ(article.toPlainText(), QString());

    for (QPushButton* button : {window->按钮_清空文本, window->按钮_复制进来, window->按钮_检测,
                                window->按钮_拷贝出去, window->按钮_停止检测})
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->text().toStdString();
    EXPECT_TRUE(window->按钮_检测->toolTip().contains(QStringLiteral("Ctrl+Enter")));
    // The file dialogs behind Ctrl+O and Ctrl+S are the system's; their actions are ours.
    QStringList shortcuts;
    for (const QAction* action : window->findChildren<QAction*>())
        shortcuts << action->text() + QLatin1Char('=') + action->shortcut().toString();
    for (const char* expected :
         {"打开文件… (Ctrl+O)=Ctrl+O", "导出报告… (Ctrl+S)=Ctrl+S", "复制结果=Ctrl+Shift+C"})
        EXPECT_TRUE(shortcuts.contains(utf8(expected))) << shortcuts.join(' ').toStdString();
    EXPECT_TRUE(window->按钮_停止检测->toolTip().contains(QStringLiteral("Esc")));
}

}  // namespace
}  // namespace quenvar
