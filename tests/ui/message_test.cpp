// The message box and the link that hands a worker's reads to the window.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/ui/window_fixture.h"
#include "ui/message.h"
#include "ui/window_link.h"

namespace quenvar {
namespace {

using testing::wait_until;
using MessageTest = testing::WindowTest;

using testing::utf8;

QMessageBox* open_message_box() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    return nullptr;
}

TEST_F(MessageTest, AWorkersMessageWaitsForTheUserWhileTheWindowStaysUsable) {
    std::atomic<bool> returned{false};
    std::jthread worker([&] {
        show_message(utf8_to_txt("请拷贝待检测文章"), utf8_to_txt("提示"));
        returned = true;
    });
    QMessageBox* box = nullptr;
    ASSERT_TRUE(wait_until([&] { return (box = open_message_box()) != nullptr; }));
    EXPECT_EQ(box->text(), utf8("请拷贝待检测文章"));
    EXPECT_EQ(box->windowTitle(), utf8("提示"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(returned.load());  // it waits for the box to close

    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(wait_until([] { return open_message_box() == nullptr; }));
}

TEST_F(MessageTest, AMessageOnTheWindowsThreadReturnsOnceClosed) {
    QString seen;
    QTimer::singleShot(0, [&] {
        if (QMessageBox* box = open_message_box()) {
            seen = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    show_message(utf8_to_txt("完成"), utf8_to_txt("提示"));
    EXPECT_EQ(seen, utf8("完成"));
}

TEST_F(MessageTest, AReadWaitingWhenTheLinkClosesReturnsAtOnce) {
    auto link = std::make_shared<WindowLink>(window.get());
    EXPECT_TRUE(link->run([] {}));  // on the window's thread: at once
    std::atomic<bool> handed_over{false}, done{false}, ran{true};
    std::jthread worker([&] {
        handed_over = true;
        ran = link->run([] {});
        done = true;
    });
    while (!handed_over) std::this_thread::yield();
    // Most likely waiting by now, since this thread runs no events; waiting
    // or not, the outcome must be the same. This thread then closes the link
    // without running a single event, as the window does before it waits for
    // its worker.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    link->close();
    while (!done) std::this_thread::yield();
    EXPECT_FALSE(ran.load());
    EXPECT_FALSE(link->run([] {}));
}

}  // namespace
}  // namespace quenvar
