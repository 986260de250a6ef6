// Checks in the window: stopped by the user, drawn from the result stream,
// and the same results as quenvar-check shows from the same stream.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/file_listener.h"
#include "tests/support/chinese_text.h"
#include "tests/support/http_test_server.h"
#include "tests/support/recording_listener.h"
#include "tests/support/result_pages.h"
#include "tests/support/tsv_fields.h"
#include "tests/ui/window_fixture.h"
#include "ui/check_runner.h"
#include "ui/result_rows.h"

namespace quenvar {
namespace {

using namespace std::chrono_literals;
using testing::chinese;
using testing::http_response;
using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;
using testing::wait_until;

using testing::utf8;

// No pieces and hang set: the server keeps the connection open and sends nothing until it stops,
// so the client waits until its own limit or until the check is stopped.
HttpTestReply silence() {
    HttpTestReply reply;
    reply.hang = true;
    return reply;
}

// The segment's probe with the default settings, in UTF-8.
std::string probe_utf8(const HttpTestRequest& request) {
    // The wd value is decoded from the query and cut to its probe again, so the reply page holds
    // exactly the probe that the client looks for.
    return txt_to_utf8(segment_probe(Text(request.query_value("wd")), 12, 36));
}

// Segment 1 is original, 2 gets HTTP 503, 3 and later are never answered.
HttpTestReply stalls_at_the_third(const HttpTestRequest& request, size_t number) {
    // page_with(…, 0) is a result page with no snippets at all, which is why segment 1 shows "0"
    // below.
    if (number == 1) return http_response(200, testing::page_with(probe_utf8(request), 0));
    if (number == 2) return http_response(503, "busy");
    return silence();
}

using CheckRunnerTest = testing::CheckingWindowTest;

// Runs twice, stopping once with the button and once with Escape, each time with a fresh server
// and window.
TEST_F(CheckRunnerTest, TheStopButtonAndEscapeEndAStalledSearchAtOnce) {
    for (const bool by_key : {false, true}) {
        size_t searches = 0;
        // searches counts the requests in the order they arrive, and that count chooses each
        // reply.
        HttpTestServer server([&](const HttpTestRequest& request) {
            return stalls_at_the_third(request, ++searches);
        });
        open_window(server.host());
        // 36 × 4 characters make the four segments that the rows below expect.
        window->编辑框_待检测原创度内容->setPlainText(
            QString::fromStdString(txt_to_utf8(Text(chinese(0, 36 * 4)))));
        EXPECT_FALSE(window->按钮_停止检测->isEnabled());
        click(window->按钮_检测);
        EXPECT_TRUE(window->按钮_停止检测->isEnabled());
        // Waiting for the third request makes the stop land while a search is in flight, not
        // between two searches.
        ASSERT_TRUE(wait_until([&] { return server.request_count() >= 3; }));

        const auto stopped_at = std::chrono::steady_clock::now();
        if (by_key) {
            QTest::keyClick(window.get(), Qt::Key_Escape);
        } else {
            click(window->按钮_停止检测);
        }
        ASSERT_TRUE(wait_until([&] { return window->按钮_检测->isEnabled(); }));
        // Generous: without the stop the search would wait a minute.
        EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, 5s);

        // A header row plus four segments. Column 2 shows "0" for the original first, 失败 for the
        // 503, and 未检测 for both the stalled third and the fourth, which was never sent.
        const ResultsGrid& grid = *window->高级表格_原创度;
        ASSERT_EQ(grid.row_count(), 5);
        const char* column2[] = {"0", "失败", "未检测", "未检测"};
        for (int32_t row = 1; row <= 4; ++row)
            EXPECT_EQ(txt_to_utf8(grid.cell_text(row, 2)), column2[row - 1]) << row;
        EXPECT_EQ(grid.item(1, 2)->toolTip(), utf8("HTTP 503"));
        EXPECT_EQ(grid.item(2, 2)->toolTip(), utf8("检测已停止"));
        EXPECT_EQ(window->标签_原创值->text(), utf8("100%"));
        // Only segment 1 counts as checked. The progress line leaves the failed segment out of
        // both the checked count and the not-checked count.
        EXPECT_EQ(window->标签_原创度->text(), utf8("未检测完：已检测 1 / 4 段"));
        EXPECT_EQ(window->标签_进度->text(), utf8("检测已停止：已检测 1 / 4 段，未检测 2 段"));
        EXPECT_FALSE(window->按钮_停止检测->isEnabled());
        // Exactly three requests: stopping kept the fourth from ever being sent.
        EXPECT_EQ(server.request_count(), 3u);
        // Destroys the window, and with it the check, before this round's server goes out of
        // scope.
        window.reset();
    }
}

TEST_F(CheckRunnerTest, ClearingTheArticleStopsTheCheckFirst) {
    // Every search hangs, so the check stays on the sample article's first request until it is
    // stopped.
    HttpTestServer server([](const HttpTestRequest&) { return silence(); });
    open_window(server.host());
    click(window->按钮_检测);  // the sample article
    ASSERT_TRUE(wait_until([&] { return server.request_count() >= 1; }));
    // The clear has to stop the check first. So no second request is made, and the text and row 1
    // are both reset.
    click(window->按钮_清空文本);
    ASSERT_TRUE(wait_until([&] { return window->按钮_检测->isEnabled(); }));
    EXPECT_EQ(window->编辑框_待检测原创度内容->toPlainText(), QString());
    EXPECT_EQ(txt_to_utf8(window->高级表格_原创度->cell_text(1, 2)), "未检测");
    EXPECT_EQ(server.request_count(), 1u);
}

TEST_F(CheckRunnerTest, AnEmptyArticleAsksForOneAndChangesNothingElse) {
    open_window();
    window->编辑框_待检测原创度内容->setPlainText(QString());
    // Values that are set beforehand. After the click, only the percentage label is cleared, while
    // the count and the grid row stay.
    window->标签_原创值->setText(utf8("50%"));
    window->编辑框_文章字数->setText(utf8("12"));
    ResultsGrid& grid = *window->高级表格_原创度;
    add_segment_row(grid, 1, Text("kept"));
    click(window->按钮_检测);
    QMessageBox* box = nullptr;
    // Polls the top-level widgets until a visible message box appears.
    ASSERT_TRUE(wait_until([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if ((box = qobject_cast<QMessageBox*>(widget)) && box->isVisible()) return true;
        return false;
    }));
    EXPECT_EQ(box->text(), utf8("请拷贝待检测文章"));
    EXPECT_EQ(box->windowTitle(), utf8("提示"));
    EXPECT_EQ(box->parentWidget(), window.get());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    // Both buttons stay disabled while the window-modal box is open.
    EXPECT_FALSE(window->按钮_检测->isEnabled());  // until the box is closed
    EXPECT_FALSE(window->按钮_停止检测->isEnabled());
    EXPECT_EQ(window->标签_原创值->text(), QString());
    box->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(wait_until([&] { return window->按钮_检测->isEnabled(); }));
    EXPECT_EQ(window->编辑框_文章字数->text(), utf8("12"));
    EXPECT_EQ(grid.row_count(), 2);
    EXPECT_EQ(grid.cell_text(1, 1), Text("kept"));
}

// One run of every kind of answer, recorded as the check reported it.
testing::RecordingListener record_a_run() {
    // Replies by request order: 9 results, none, HTTP 403, then the verification page for every
    // request after that. The 72 spaces make segment 3 blank, which sends no request, so the
    // fourth request belongs to segment 5.
    size_t searches = 0;
    HttpTestServer server([&](const HttpTestRequest& request) -> HttpTestReply {
        switch (++searches) {
            case 1:
                return http_response(200, testing::page_with(probe_utf8(request), 9));
            case 2:
                return http_response(200, testing::page_with(probe_utf8(request), 0));
            case 3:
                return http_response(403, "no");
            default:
                return http_response(200, testing::verification_page());
        }
    });
    // The default settings (36 and 12) apply, as probe_utf8 assumes.
    testing::MemoryInputs inputs;
    inputs.article_text = Text(chinese(0, 72) + std::string(72, ' ') + chinese(72, 36 * 4));
    testing::RecordingListener recorded;
    CheckOptions options;
    options.search_host = server.host();
    // Runs the whole check with no window and records every report in order.
    run_check(inputs, recorded, options);
    return recorded;
}

TEST_F(CheckRunnerTest, TheWindowAndQuenvarCheckShowTheSameRecordedResults) {
    const testing::RecordingListener recorded = record_a_run();
    ASSERT_TRUE(recorded.summary);
    ASSERT_EQ(recorded.results.size(), 7u);

    open_window();
    // The same recorded reports go into the window's listener and into the command-line listener,
    // so any difference comes from how each one shows them.
    recorded.replay(window->runner().listener());
    window->runner().draw_all();

    cli::FileReport report;
    cli::FileListener command_line(report, nullptr, "");
    recorded.replay(command_line);
    std::ostringstream tsv;
    cli::print_tsv(tsv, report);
    const nlohmann::json json = cli::to_json(report);

    const ResultsGrid& grid = *window->高级表格_原创度;
    // A header row plus seven segments. The two after the verification page stay 未检测.
    ASSERT_EQ(grid.row_count(), 8);
    std::istringstream lines(tsv.str());
    std::string line;
    const char* expected[] = {"3", "0", "空白", "失败", "失败", "未检测", "未检测"};
    for (int32_t row = 1; row <= 7; ++row) {
        ASSERT_TRUE(std::getline(lines, line));
        const std::vector<std::string> fields = testing::tsv_fields(line);
        ASSERT_EQ(fields.size(), 6u) << line;
        const std::string shown = txt_to_utf8(grid.cell_text(row, 2));
        EXPECT_EQ(shown, expected[row - 1]) << row;
        // The TSV status starts with the grid's text and may add the reason after it.
        EXPECT_EQ(fields[3].substr(0, shown.size()), shown) << row;  // "失败（HTTP 403）"
        EXPECT_EQ(fields[4], txt_to_utf8(grid.cell_text(row, 4))) << row;
        // The link in the grid's column 4, in TSV field 4, and in the JSON segment must all match.
        EXPECT_EQ(json["segments"][row - 1]["link"], fields[4]) << row;
    }
    EXPECT_EQ(grid.item(3, 2)->toolTip(), utf8("HTTP 403"));
    // Segment 1 is drawn in the copied colour and the blank segment 3 in the blank colour.
    EXPECT_EQ(grid.cell_text_color(1, 2), copied_colour);
    EXPECT_EQ(grid.cell_text_color(3, 2), blank_colour);
    EXPECT_EQ(window->标签_原创度->text().toStdString(), json["label"]);
    EXPECT_EQ(window->标签_原创值->text().toStdString(), json["percentage"]);
    EXPECT_EQ(window->编辑框_文章字数->text().toStdString(), json["characters"]);
    // The countdown to when 继续检测 may ask again, in the classic profile.
    EXPECT_TRUE(window->标签_进度->text().startsWith(utf8("搜索服务要求验证：请在 ")));
    EXPECT_TRUE(window->标签_进度->text().endsWith(utf8("（也可在设置中改用浏览器搜索方式）")));
}

// Starts the window driver as its own process on the offscreen platform. With --close-on-input it
// closes its window once a line arrives on standard input, and the process must then end quickly
// and with code 0 even though the check is stuck on a search.
TEST(ProgramEnd, ClosingTheWindowDuringACheckEndsTheProgramAtOnce) {
    // The search never answers: the check waits on its first request.
    HttpTestServer server([](const HttpTestRequest&) { return silence(); });
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(
        QStringLiteral(WINDOW_DRIVER),
        {"--search-host", QString::fromStdString(server.host()), "--start", "--close-on-input"});
    // Closed only once the worker is in the middle of its request.
    ASSERT_TRUE(wait_until([&] { return server.request_count() >= 1; }));
    const auto closed_at = std::chrono::steady_clock::now();
    program.write("close\n");
    program.closeWriteChannel();
    // Sixty seconds only limits the wait; the time that is actually checked is the 10 seconds
    // below.
    ASSERT_TRUE(program.waitForFinished(60'000));
    // Generous, for a loaded machine and sanitizers: the search would wait a minute.
    EXPECT_LT(std::chrono::steady_clock::now() - closed_at, 10s);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);  // a sanitizer's report would make it 1
}

}  // namespace
}  // namespace quenvar
