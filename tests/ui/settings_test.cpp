// 检测设置: what the next check takes from it, what the next launch finds,
// 清除 Cookie, and the pause's countdown.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/support/chinese_text.h"
#include "tests/support/http_test_server.h"
#include "tests/support/result_pages.h"
#include "tests/ui/window_fixture.h"
#include "ui/check_runner.h"
#include "ui/integer_box.h"
#include "ui/settings_dialog.h"

namespace quenvar {
namespace {

using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;
using testing::wait_until;

using testing::utf8;

// The cookie path the window uses by default, as a QString for QFile.
QString cookie_file() {
    return QString::fromStdString(default_cookie_file());
}

// Every search answered with an empty result page and a cookie.
HttpTestReply with_a_cookie(const HttpTestRequest&) {
    // The page holds its probe no times; the Set-Cookie header is what makes a cookie file appear
    // once a check has run.
    return testing::http11_response(200, testing::page_with("x", 0),
                                    "Set-Cookie: BAIDUID=ABC123; Path=/\r\n");
}

class SettingsTest : public testing::CheckingWindowTest {
protected:
    SettingsDialog* open_settings() {
        click(window->按钮_设置);
        auto* dialog = window->findChild<SettingsDialog*>();
        // EXPECT rather than ASSERT: gtest's ASSERT returns from the function, which works only in
        // one returning void; callers assert on null themselves.
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(wait_until([&] { return dialog->isVisible(); }));
        }
        return dialog;
    }
    void set_article(int segments) {
        // Each segment is 36 characters, so `segments` gives their count.
        window->编辑框_待检测原创度内容->setPlainText(
            QString::fromStdString(txt_to_utf8(Text(testing::chinese(0, 36 * segments)))));
    }
    void check() {
        click(window->按钮_检测);
        ASSERT_TRUE(wait_until([&] { return window->按钮_检测->isEnabled(); }));
    }
};

TEST_F(SettingsTest, TheNextCheckAndTheNextLaunchTakeThemAndClearingForgetsTheCookies) {
    HttpTestServer server(with_a_cookie);
    open_window(server.host());
    // Removed first, so the file existing after the check shows that this check wrote it.
    QFile::remove(cookie_file());
    SettingsDialog* dialog = open_settings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), utf8("检测设置"));
    // open_window saved default settings, whose pause is 0.
    EXPECT_EQ(dialog->编辑框_间隔->value(), 0);
    dialog->组合框_搜索方式->setCurrentText(utf8("浏览器"));
    EXPECT_EQ(dialog->编辑框_间隔->value(), 3);  // the browser method's own pause
    // A value other than the method's own, to show that the next check and the next launch keep
    // it.
    dialog->编辑框_间隔->setValue(0.5);
    // The test server's CA file, with which the TLS searches checked below can be made.
    dialog->编辑框_证书文件->setText(QString::fromStdString(HttpTestServer::ca_file()));
    click(dialog->按钮组->button(QDialogButtonBox::Ok));
    // Choosing the browser method also turned the judge box to 来源条目.
    EXPECT_EQ(window->组合框_判定依据->currentText(), utf8("来源条目"));

    set_article(2);
    check();
    const std::vector<HttpTestRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const HttpTestRequest& request : requests) EXPECT_TRUE(request.tls);
    const CheckOptions& used = window->runner().options();
    // The 0.5 seconds arrive as 500 ms.
    EXPECT_EQ(used.pause, std::chrono::milliseconds(500));
    EXPECT_EQ(used.judge, Judge::sources);
    EXPECT_EQ(QString::fromStdString(used.http.cookie_file), cookie_file());
    EXPECT_TRUE(QFile::exists(cookie_file()));

    // A new launch: the settings as left, the two boxes as always.
    const CheckSettings chosen = window->check_settings();
    // The options are read from the old window before the assignment releases it; the new window
    // gets only those, so what it shows of the settings must come from what was saved.
    window = std::make_unique<MainWindow>(window->options());
    window->show();
    EXPECT_EQ(window->check_settings(), chosen);
    EXPECT_EQ(window->组合框_判定依据->currentText(), utf8("来源条目"));
    // These two boxes start at 36 and 12 whatever was chosen before.
    EXPECT_EQ(window->编辑框_段落数->text(), utf8("36"));
    EXPECT_EQ(window->编辑框_飘红检测数->text(), utf8("12"));

    dialog = open_settings();
    ASSERT_NE(dialog, nullptr);
    // The pause chosen before the relaunch is still there.
    EXPECT_EQ(dialog->编辑框_间隔->value(), 0.5);
    click(dialog->按钮_清除Cookie);
    // Clearing deletes the cookie file at once, before OK is pressed.
    EXPECT_FALSE(QFile::exists(cookie_file()));
    EXPECT_EQ(dialog->标签_Cookie->text(), utf8("已清除 Cookie"));
    dialog->组合框_搜索方式->setCurrentText(utf8("经典"));
    // The classic method's own pause of 0 replaces 0.5.
    EXPECT_EQ(dialog->编辑框_间隔->value(), 0);
    click(dialog->按钮组->button(QDialogButtonBox::Ok));
    // Going back to the classic method also turns the judge box to 页面计数.
    EXPECT_EQ(window->组合框_判定依据->currentText(), utf8("页面计数"));

    set_article(1);
    check();
    EXPECT_EQ(window->runner().options().http.profile, RequestProfile::classic);
    // No cookie file is used with the classic method, and its search goes without TLS.
    EXPECT_EQ(window->runner().options().http.cookie_file, "");
    EXPECT_FALSE(server.requests().back().tls);
}

TEST_F(SettingsTest, ThePauseIsCountedDownInTheProgressLine) {
    HttpTestServer server(with_a_cookie);
    open_window(server.host());
    CheckSettings settings = window->check_settings();
    // The longest pause, so the countdown stays up while the test finds and stops it.
    settings.pause_seconds = longest_pause_seconds;
    window->set_check_settings(settings);
    set_article(2);
    click(window->按钮_检测);
    ASSERT_TRUE(wait_until([&] {
        const QString line = window->标签_进度->text();
        // The countdown before segment 2 of 2, whatever number of seconds it shows.
        return line.startsWith(utf8("等待 ")) && line.endsWith(utf8(" 秒后检测第 2 / 2 段"));
    })) << window->标签_进度->text().toStdString();
    click(window->按钮_停止检测);
    ASSERT_TRUE(wait_until([&] { return window->按钮_检测->isEnabled(); }));
    // Only segment 1 was searched: stopping during the pause kept segment 2 from being asked for.
    EXPECT_EQ(server.request_count(), 1u);
}

}  // namespace
}  // namespace quenvar
