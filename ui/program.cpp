/*
 * Starts the program: a QApplication with Qt's Chinese texts, the program's icon and its font,
 * then the main window and the message loop. The loop ends only when the window emits closed.
 */
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdlib>

#include "ui/looks.h"
#include "ui/main_window.h"
#include "ui/ui.h"

namespace quenvar {

void use_chinese_qt_texts(QCoreApplication& app) {
    // The translator is owned by the app. If no Chinese qtbase file is found, it stays loaded with
    // nothing and is never installed.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
}

int program_start(int argc, char** argv) {
    return program_start(argc, argv, WindowOptions{}, {});
}

int program_start(int argc, char** argv, const WindowOptions& options,
                  const std::function<void(MainWindow&)>& on_shown) {
    QApplication app(argc, argv);
    // release_separator runs at normal process exit, after program_start has returned.
    std::atexit(release_separator);
    use_chinese_qt_texts(app);
    QApplication::setWindowIcon(program_icon());
    // Message boxes have no owner to take the font from.
    QApplication::setFont(window_font(12));
    // A message box left open must not keep the program alive.
    QApplication::setQuitOnLastWindowClosed(false);

    MainWindow 窗口(options);
    // Because closing the last window no longer quits, this connection is what ends the loop.
    QObject::connect(&窗口, &MainWindow::closed, &app, &QCoreApplication::quit);
    窗口.show();
    // A zero timer runs on_shown once the loop processes events, after show. The reference capture
    // is valid because exec runs within this scope.
    if (on_shown) QTimer::singleShot(0, &窗口, [&] { on_shown(窗口); });
    QApplication::exec();
    // The result of exec is not passed on.
    return 0;
}

}  // namespace quenvar
