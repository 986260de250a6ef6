// The main window's check settings: 设置 and its dialog, 判定依据 kept
// between launches, and 继续检测.
#include <QComboBox>
#include <QPushButton>
#include <QShortcut>

#include "ui/check_runner.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"

namespace quenvar {

namespace {

void show_judge(QComboBox& box, Judge judge) {
    // findData gives -1 for a judge not in the box, which leaves the box with no item shown.
    box.setCurrentIndex(box.findData(static_cast<int>(judge)));
}

}  // namespace

void MainWindow::make_check_buttons() {
    按钮_设置 = new QPushButton(QStringLiteral("设置"), this);
    按钮_设置->setObjectName(QStringLiteral("按钮_设置"));
    按钮_设置->setGeometry(672, 560, 48, 32);
    按钮_继续检测 = new QPushButton(QStringLiteral("继续检测"), this);
    按钮_继续检测->setObjectName(QStringLiteral("按钮_继续检测"));
    按钮_继续检测->setGeometry(728, 560, 80, 32);
    按钮_继续检测->setEnabled(false);  // nothing to take up yet

    // The settings are loaded once the judge box exists, so the saved judge can be shown; the
    // change handler is connected afterwards, so showing it does not save again.
    check_settings_ = load_check_settings();
    show_judge(*组合框_判定依据, check_settings_.judge);
    connect(组合框_判定依据, &QComboBox::currentIndexChanged, this, [this] {
        check_settings_.judge = judge();
        save_check_settings(check_settings_);
    });
}

void MainWindow::connect_check_buttons() {
    connect(按钮_设置, &QPushButton::clicked, this, &MainWindow::open_settings);
    auto* keys = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    connect(keys, &QShortcut::activated, this, &MainWindow::open_settings);
    connect(按钮_继续检测, &QPushButton::clicked, runner_, &CheckRunner::resume);
}

void MainWindow::set_check_settings(const CheckSettings& settings) {
    const bool new_profile = settings.profile != check_settings_.profile;
    check_settings_ = settings;
    // The judge is always taken from the main window's box, not from the dialog.
    check_settings_.judge = judge();
    // The browser profile's pages list their sources; the classic one's are counted.
    if (new_profile) show_judge(*组合框_判定依据, default_judge(settings.profile));
    // When the method changes, show_judge fires the box's handler, which already stores the new
    // judge and saves; this save covers the case where the method stays the same.
    save_check_settings(check_settings_);
}

SettingsDialog* MainWindow::open_settings() {
    auto* dialog = new SettingsDialog(check_settings_, this);
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog is window-modal and deletes itself on close; settings are applied only when it is
    // accepted, so cancelling changes nothing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { set_check_settings(dialog->settings()); });
    dialog->open();
    return dialog;
}

}  // namespace quenvar
