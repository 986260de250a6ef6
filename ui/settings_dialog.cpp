/*
 * A dialog that edits the check settings: the search method, the pause between searches, an extra
 * certificate file, and a button that deletes the saved cookie file on the spot. settings() reads
 * the controls back into a CheckSettings and carries the judge over unchanged from the settings
 * the dialog was built with. Changing the search method resets the pause to that method's default,
 * and every control gets an object name so it can be found by name.
 */
#include "ui/settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenvar {

namespace {

template <typename Control>
Control* named(Control* control, const char* name) {
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

}  // namespace

SettingsDialog::SettingsDialog(const CheckSettings& settings, QWidget* parent)
    : QDialog(parent), judge_(settings.judge) {
    setObjectName(QStringLiteral("检测设置"));
    setWindowTitle(QStringLiteral("检测设置"));

    组合框_搜索方式 = named(new QComboBox(this), "组合框_搜索方式");
    组合框_搜索方式->addItem(QStringLiteral("经典"), static_cast<int>(RequestProfile::classic));
    组合框_搜索方式->addItem(QStringLiteral("浏览器"), static_cast<int>(RequestProfile::browser));
    // Any method other than browser is shown as classic.
    组合框_搜索方式->setCurrentIndex(settings.profile == RequestProfile::browser ? 1 : 0);
    组合框_搜索方式->setToolTip(
        QStringLiteral("浏览器：像浏览器一样通过 HTTPS 搜索并保留 Cookie，较少被要求验证"));

    编辑框_间隔 = named(new QDoubleSpinBox(this), "编辑框_间隔");
    编辑框_间隔->setRange(0, longest_pause_seconds);
    编辑框_间隔->setDecimals(1);
    // The method's change handler below is connected after the starting values are set, so opening
    // the dialog keeps the saved pause.
    编辑框_间隔->setValue(settings.pause_seconds);
    编辑框_间隔->setToolTip(QStringLiteral("两次搜索之间平均等待的秒数，实际在一半到一倍半之间"));
    // A new search method brings its usual pause.
    connect(组合框_搜索方式, &QComboBox::currentIndexChanged, this,
            [this] { 编辑框_间隔->setValue(default_pause_seconds(this->settings().profile)); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("搜索方式"), 组合框_搜索方式);
    form->addRow(QStringLiteral("间隔（秒）"), 编辑框_间隔);
    // The row builders create the certificate field and the cookie label that settings() and
    // clear_cookies rely on.
    form->addRow(QStringLiteral("证书文件"), make_ca_row(settings.ca_file));
    form->addRow(QStringLiteral("Cookie"), make_cookie_row());

    按钮组 = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this),
                   "按钮组");
    connect(按钮组, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(按钮组, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(form);
    whole->addWidget(按钮组);
    setMinimumWidth(420);
}

QLayout* SettingsDialog::make_ca_row(const QString& ca_file) {
    编辑框_证书文件 = named(new QLineEdit(ca_file, this), "编辑框_证书文件");
    编辑框_证书文件->setPlaceholderText(QStringLiteral("无"));
    编辑框_证书文件->setToolTip(
        QStringLiteral("另外信任的证书颁发机构（PEM 文件），例如公司的代理"));
    按钮_浏览证书 = named(new QPushButton(QStringLiteral("浏览…"), this), "按钮_浏览证书");
    connect(按钮_浏览证书, &QPushButton::clicked, this, &SettingsDialog::choose_ca_file);
    auto* row = new QHBoxLayout;
    row->addWidget(编辑框_证书文件, 1);
    row->addWidget(按钮_浏览证书);
    return row;
}

QLayout* SettingsDialog::make_cookie_row() {
    按钮_清除Cookie =
        named(new QPushButton(QStringLiteral("清除 Cookie"), this), "按钮_清除Cookie");
    标签_Cookie = named(new QLabel(this), "标签_Cookie");
    标签_Cookie->setTextFormat(Qt::PlainText);
    connect(按钮_清除Cookie, &QPushButton::clicked, this, &SettingsDialog::clear_cookies);
    auto* row = new QHBoxLayout;
    row->addWidget(按钮_清除Cookie);
    row->addWidget(标签_Cookie, 1);
    return row;
}

CheckSettings SettingsDialog::settings() const {
    CheckSettings s;
    // Item data other than browser reads back as classic.
    s.profile = 组合框_搜索方式->currentData().toInt() == static_cast<int>(RequestProfile::browser)
                    ? RequestProfile::browser
                    : RequestProfile::classic;
    s.pause_seconds = 编辑框_间隔->value();
    // Spaces around the path are trimmed, and an empty field stays empty.
    s.ca_file = 编辑框_证书文件->text().trimmed();
    s.judge = judge_;
    return s;
}

void SettingsDialog::choose_ca_file() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择证书文件"), 编辑框_证书文件->text(),
                                     QStringLiteral("证书 (*.pem *.crt *.cer);;所有文件 (*)"));
    // A cancelled file dialog returns an empty name and leaves the field as it was.
    if (!file.isEmpty()) 编辑框_证书文件->setText(file);
}

void SettingsDialog::clear_cookies() {
    // The file is deleted at once, not when OK is pressed; the label says whether there was no
    // file, it was removed, or it could not be removed, and its tooltip shows the path.
    const QString file = QFile::decodeName(QByteArray::fromStdString(default_cookie_file()));
    if (file.isEmpty() || !QFile::exists(file)) {
        标签_Cookie->setText(QStringLiteral("没有保存的 Cookie"));
    } else if (QFile::remove(file)) {
        标签_Cookie->setText(QStringLiteral("已清除 Cookie"));
    } else {
        标签_Cookie->setText(QStringLiteral("无法删除 %1").arg(file));
    }
    标签_Cookie->setToolTip(file);
}

}  // namespace quenvar
