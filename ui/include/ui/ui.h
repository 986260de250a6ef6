// The program's start and end: the main window and its message loop.
#pragma once

#include <functional>

class QCoreApplication;

namespace quenvar {

class MainWindow;
struct WindowOptions;

// Qt's own texts (context menus, standard buttons) in Chinese, where the
// system has Qt's translations.
void use_chinese_qt_texts(QCoreApplication& app);

// Creates the main window, runs its message loop until the window is closed,
// and returns 0 once a check still under way has stopped. The separator of the article cut is
// released at exit.
int program_start(int argc, char** argv);
// The same with the window's options; `on_shown` runs once the window is up.
int program_start(int argc, char** argv, const WindowOptions& options,
                  const std::function<void(MainWindow&)>& on_shown);

}  // namespace quenvar
