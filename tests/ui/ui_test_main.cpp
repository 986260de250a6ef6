// The window tests need a QApplication; without a screen they draw offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "ui/ui.h"

int main(int argc, char** argv) {
    // A 1920 x 1080 screen: the offscreen one is smaller than the window.
    QTemporaryDir dir;
    // Settings and cookies of this process only, never the user's.
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = dir.filePath("screens.json");
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920,
                          "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        }
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    quenvar::use_chinese_qt_texts(app);
    return RUN_ALL_TESTS();
}
