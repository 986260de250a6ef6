// 检测设置: how the next checks search. Choosing a search method puts in its
// usual pause; 清除 Cookie forgets what the service remembers of this computer.
#pragma once

#include <QDialog>

#include "ui/check_settings.h"

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace quenvar {

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    SettingsDialog(const CheckSettings& settings, QWidget* parent = nullptr);

    // What the dialog shows; 判定依据 as it was given.
    CheckSettings settings() const;

    // Each bears its name as objectName.
    QComboBox* 组合框_搜索方式;
    QDoubleSpinBox* 编辑框_间隔;
    QLineEdit* 编辑框_证书文件;
    QPushButton* 按钮_浏览证书;
    QPushButton* 按钮_清除Cookie;
    QLabel* 标签_Cookie;  // says what 清除 Cookie did
    QDialogButtonBox* 按钮组;

private:
    QLayout* make_ca_row(const QString& ca_file);
    QLayout* make_cookie_row();
    void choose_ca_file();
    void clear_cookies();

    Judge judge_;
};

}  // namespace quenvar
