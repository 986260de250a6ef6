// 继续检测: after the service asked for verification, only what is left is
// searched; an edited article is not taken up.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <atomic>

#include "tests/support/chinese_text.h"
#include "tests/support/http_test_server.h"
#include "tests/support/result_pages.h"
#include "tests/ui/window_fixture.h"
#include "ui/check_runner.h"

namespace quenvar {
namespace {

using testing::http_response;
using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;
using testing::wait_until;

using testing::utf8;

// A result page holding the segment's probe 0, 1 or 2 times, always the same for a segment.
HttpTestReply result_for(const HttpTestRequest& request) {
    // The probe is taken from the searched segment with the same 12 and 36 that the window's two
    // boxes show by default, so the page holds what the check looks for.
    const Text segment(request.query_value("wd"));
    const std::string probe = txt_to_utf8(segment_probe(segment, 12, 36));
    // The last byte of the query decides the count, so a segment searched again gets the same
    // page: a last byte of 0x9A (154) gives 154 % 3 = 1 occurrence.
    const int times = static_cast<unsigned char>(request.query_value("wd").back()) % 3;
    return http_response(200, testing::page_with(probe, times));
}

// What the window shows of a check.
std::vector<QString> shown(MainWindow& window) {
    // Both labels first, then columns 1 to 3 of every grid row from 1 up; comparing two such lists
    // is how these tests tell that two checks ended alike.
    std::vector<QString> out{window.标签_原创值->text(), window.标签_原创度->text()};
    const ResultsGrid& grid = *window.高级表格_原创度;
    for (int32_t row = 1; row < grid.row_count(); ++row)
        for (const int32_t column : {1, 2, 3})
            out.push_back(QString::fromStdString(txt_to_utf8(grid.cell_text(row, column))));
    return out;
}

class ResumeTest : public testing::CheckingWindowTest {
protected:
    // Segment 3 gets the verification page while `blocking`; every other search its result.
    ResumeTest()
        : server([this](const HttpTestRequest& request) {
              // `searches` counts only while `blocking`, since && skips the increment otherwise:
              // searches 1 and 2 get results, the third and any later one the verification page.
              if (blocking && ++searches >= 3)
                  return HttpTestReply(http_response(200, testing::verification_page()));
              return result_for(request);
          }) {}

    void check(QPushButton* button) {
        click(button);
        // The check has ended once 按钮_检测 is enabled again; a failed ASSERT here leaves only this
        // helper, not the test.
        ASSERT_TRUE(wait_until([&] { return window->按钮_检测->isEnabled(); }));
    }
    // A check of five segments that the service stops at the third.
    void check_until_blocked() {
        open_window(server.host());
        window->编辑框_待检测原创度内容->setPlainText(article);
        const size_t before = server.request_count();
        // Blocking covers only this check; check() returns after it has ended, so a later 继续检测 is
        // answered with results.
        blocking = true;
        check(window->按钮_检测);
        blocking = false;
        // Two results and the blocked third: segments 4 and 5 are never asked for.
        EXPECT_EQ(server.request_count(), before + 3);
        EXPECT_TRUE(window->按钮_继续检测->isEnabled());
    }

    const QString article = QString::fromStdString(txt_to_utf8(Text(testing::chinese(0, 36 * 5))));
    std::atomic<bool> blocking{false};
    std::atomic<int> searches{0};
    // Declared after the two atomics its handler uses, so it is built after them and destroyed
    // before them.
    HttpTestServer server;
};

TEST_F(ResumeTest, ContinuingSearchesOnlyWhatWasLeftAndEndsAsAnUnbrokenCheck) {
    open_window(server.host());
    window->编辑框_待检测原创度内容->setPlainText(article);
    // An uninterrupted check of the same article first: its results are what the resumed check
    // must end with.
    check(window->按钮_检测);
    const std::vector<QString> unbroken = shown(*window);
    EXPECT_FALSE(window->按钮_继续检测->isEnabled());  // nothing left to take up

    // check_until_blocked opens a new window, so the resumed check carries nothing over from the
    // unbroken one.
    check_until_blocked();
    const QString first_line = window->标签_进度->text();
    // The pattern takes any time from 4:00 to 5:59, so the test does not depend on the exact
    // second shown.
    EXPECT_TRUE(QRegularExpression(utf8("^搜索服务要求验证：请在 [45]:[0-5][0-9] 后点击继续检测"
                                        "（也可在设置中改用浏览器搜索方式）$"))
                    .match(first_line)
                    .hasMatch())
        << first_line.toStdString();
    // The progress line must change with no further click before the test goes on.
    ASSERT_TRUE(wait_until([&] { return window->标签_进度->text() != first_line; }));

    const size_t before = server.request_count();
    check(window->按钮_继续检测);
    const std::vector<HttpTestRequest> requests = server.requests();
    // Exactly three new searches: nothing searched before the block is searched again.
    ASSERT_EQ(requests.size(), before + 3);
    const ResultsGrid& grid = *window->高级表格_原创度;
    // Request before + i must be the text of grid row 3 + i, so the first new request is row 3 and
    // the last row 5.
    for (size_t i = 0; i < 3; ++i)  // segments 3 to 5, once each
        EXPECT_EQ(Text(requests[before + i].query_value("wd")), grid.cell_text(3 + i, 1)) << i;
    EXPECT_EQ(shown(*window), unbroken);
    EXPECT_FALSE(window->按钮_继续检测->isEnabled());
}

TEST_F(ResumeTest, AnEditedArticleIsNotTakenUp) {
    check_until_blocked();
    const std::vector<QString> blocked = shown(*window);
    // The added sentence changes the article after the blocked check.
    window->编辑框_待检测原创度内容->setPlainText(article + utf8("再添一句"));
    click(window->按钮_继续检测);
    QMessageBox* box = nullptr;
    // The lambda keeps the box it finds in `box`.
    ASSERT_TRUE(wait_until([&] { return (box = window->findChild<QMessageBox*>()) != nullptr; }));
    EXPECT_EQ(box->text(),
              utf8("文章或每段落字数在上次检测后已修改，无法继续检测，请重新开始检测。"));
    box->close();
    // After the refusal a fresh check can be started, and the blocked check's results stay shown.
    EXPECT_TRUE(window->按钮_检测->isEnabled());
    EXPECT_EQ(shown(*window), blocked);
    // Only the blocked check's three searches reached this server: the refused continuation sent
    // none.
    EXPECT_EQ(server.request_count(), 3u);
}

}  // namespace
}  // namespace quenvar
