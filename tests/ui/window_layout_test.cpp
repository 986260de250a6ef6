// The window at other sizes than its designed one.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <map>

#include "tests/ui/window_fixture.h"
#include "ui/results_grid.h"

namespace quenvar {
namespace {

using WindowLayoutTest = testing::WindowTest;

// The geometry of each direct child, keyed by widget, so that two layouts can be compared whole.
std::map<QWidget*, QRect> places(QWidget& window) {
    std::map<QWidget*, QRect> out;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        out[child] = child->geometry();
    return out;
}

TEST_F(WindowLayoutTest, TheArticleAndTheGridTakeTheRoomOfALargerWindow) {
    // Taken at the size the window opens with, which the 900 by 600 resize below must give back.
    const std::map<QWidget*, QRect> designed = places(*window);
    window->resize(1400, 900);  // 500 wider, 300 taller: a third of it to the article
    EXPECT_EQ(window->编辑框_待检测原创度内容->geometry(), QRect(8, 8, 1388, 278));
    EXPECT_EQ(window->按钮_检测->geometry(), QRect(360, 288, 64, 32));
    EXPECT_EQ(window->标签_原创度->geometry(), QRect(716, 288, 164, 32));
    EXPECT_EQ(window->分隔条_结果->geometry(), QRect(8, 328, 1388, 525));
    EXPECT_EQ(window->标签_判定依据->geometry(), QRect(8, 860, 52, 32));
    EXPECT_EQ(window->组合框_判定依据->geometry(), QRect(62, 864, 88, 24));
    // The progress line takes what the judge box and the three right-hand buttons leave: 158 +
    // 1006 = 1164, 8 short of 按钮_设置 at 1172.
    EXPECT_EQ(window->标签_进度->geometry(), QRect(158, 860, 1006, 32));
    EXPECT_EQ(window->按钮_设置->geometry(), QRect(1172, 860, 48, 32));
    EXPECT_EQ(window->按钮_继续检测->geometry(), QRect(1228, 860, 80, 32));
    EXPECT_EQ(window->按钮_停止检测->geometry(), QRect(1316, 860, 80, 32));
    // Column 1 takes all 500 extra pixels of width: 450 + 500 = 950.
    EXPECT_EQ(window->高级表格_原创度->columnWidth(1), 950);

    window->resize(900, 600);
    // Shrinking back puts every direct child where it was.
    EXPECT_EQ(places(*window), designed);
    EXPECT_EQ(window->高级表格_原创度->columnWidth(1), 450);
}

TEST_F(WindowLayoutTest, NoTwoControlsOverlapButTheProgressLineAndItsBar) {
    const std::map<QWidget*, QRect> designed = places(*window);
    // Every ordered pair is visited; `one >= other` keeps one of each unordered pair and drops a
    // widget paired with itself.
    for (const auto& [one, one_place] : designed)
        for (const auto& [other, other_place] : designed) {
            // The progress label and its bar may share space, in either order.
            const bool progress = (one == window->标签_进度 && other == window->进度条_检测) ||
                                  (one == window->进度条_检测 && other == window->标签_进度);
            if (one >= other || progress) continue;
            EXPECT_FALSE(one_place.intersects(other_place))
                << one->objectName().toStdString() << " " << other->objectName().toStdString();
        }
}

// A 1920 x 1080 screen at 200 %: 960 x 540 to lay out in.
TEST(WindowOnASmallScreen, StartsNoLargerThanTheScreen) {
    // Run in a child process: the screen comes from the platform's config file, read when a
    // program starts, and this process already has its 1920 x 1080 one.
    QTemporaryDir dir;
    const QString config = dir.filePath("screens.json");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 960, "height": 540,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})");
    // Closed, and so flushed, before the child reads it.
    file.close();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the child's platform changes; the rest of the environment is passed on.
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WINDOW_DRIVER), {"--print-geometry"});
    // With --print-geometry the driver prints and closes its window, so it ends by itself.
    ASSERT_TRUE(program.waitForFinished(60'000));
    const QStringList numbers = QString::fromUtf8(program.readAllStandardOutput()).split(' ');
    // Four numbers, X Y WIDTH HEIGHT; otherwise the driver's error output is shown.
    ASSERT_EQ(numbers.size(), 4) << program.readAllStandardError().toStdString();
    const QRect geometry(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(),
                         numbers[3].toInt());
    // The whole window must lie within the 960 x 540 screen.
    EXPECT_TRUE(QRect(0, 0, 960, 540).contains(geometry))
        << geometry.x() << "," << geometry.y() << " " << geometry.width() << "x"
        << geometry.height();
}

}  // namespace
}  // namespace quenvar
