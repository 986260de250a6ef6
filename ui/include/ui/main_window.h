// The main window 窗口 and its controls.
#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "check/check_run.h"
#include "text/text.h"
#include "ui/check_settings.h"
#include "ui/window_layout.h"

class QComboBox;
class QLabel;
class QMessageBox;
class QProgressBar;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStyle;

namespace quenvar {

class CheckRunner;
class DetailsPanel;
class IntegerBox;
class ResultDetails;
class ResultsGrid;
class SettingsDialog;
class WindowLink;

// Edit boxes of the main window.
enum class Box {
    article,          // 编辑框_待检测原创度内容; line breaks read as "\r\n"
    segment_length,   // 编辑框_段落数: characters per segment
    probe_length,     // 编辑框_飘红检测数: characters per probe
    character_count,  // 编辑框_文章字数 (read-only for the user)
};

// Result labels of the main window.
enum class Label {
    originality_value,    // 标签_原创值: the percentage
    originality_verdict,  // 标签_原创度: the verdict phrase
};

struct WindowOptions {
    // Where checks search; the installed program always uses the real service.
    CheckOptions check;
    // Opens a search link and says whether it could; the system's default
    // browser unless a test says otherwise.
    std::function<bool(const QUrl&)> open_url;
};

// 900 x 600 (or the screen's available area, if smaller), centred on the
// screen, with every control at its place; resizable and maximisable, the
// article box and the grid taking the room.
// The controls are reached on the window's thread only.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(WindowOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    const WindowOptions& options() const { return options_; }

    Text box_text(Box box) const;
    void set_box_text(Box box, const Text& text);
    void set_label_caption(Label label, const Text& caption);
    // Also 判定依据, which holds for a whole check.
    void set_start_enabled(bool enabled);
    // What the next check takes as copied.
    Judge judge() const;
    // How the next check searches (window_settings.cpp); 判定依据 included.
    const CheckSettings& check_settings() const { return check_settings_; }
    // Keeps them for the next launches too; a new search method brings its
    // usual 判定依据.
    void set_check_settings(const CheckSettings& settings);
    // 检测设置, modal to the window; it does not wait for the user.
    SettingsDialog* open_settings();

    // The name of the file the article came from, or 未命名文章.
    QString article_name() const;
    void set_article_name(const QString& name) { article_name_ = name; }

    // Runs the window's checks; closing the window stops the one under way.
    CheckRunner& runner() { return *runner_; }
    // The selected row's details and the marks in the article.
    ResultDetails& details() { return *details_; }

    // The controls, children of the window, in the order of the window form
    // (which is also the tab order). Each bears its name as objectName.
    IntegerBox* 编辑框_飘红检测数;
    QPlainTextEdit* 编辑框_待检测原创度内容;
    QLabel* 标签3;
    IntegerBox* 编辑框_段落数;
    QLabel* 标签4;
    QPushButton* 按钮_清空文本;
    QPushButton* 按钮_复制进来;
    QPushButton* 按钮_检测;
    QPushButton* 按钮_拷贝出去;
    QLabel* 标签6;
    QLineEdit* 编辑框_文章字数;
    QLabel* 标签5;
    QLabel* 标签_原创值;
    QLabel* 标签_原创度;
    // The grid above the details of its selected row; the details open once
    // a row with a result is selected.
    QSplitter* 分隔条_结果;
    ResultsGrid* 高级表格_原创度;   // a child of 分隔条_结果
    DetailsPanel* 浏览框_段落详情;  // a child of 分隔条_结果
    // Below the grid: 判定依据 for the next check (页面计数 or 来源条目),
    // how far a check has come, and how it ended.
    QLabel* 标签_判定依据;
    QComboBox* 组合框_判定依据;
    QLabel* 标签_进度;
    QProgressBar* 进度条_检测;
    QPushButton* 按钮_设置;      // opens 检测设置; Ctrl+, does the same
    QPushButton* 按钮_继续检测;  // searches what the last check left; enabled while that is some
    QPushButton* 按钮_停止检测;  // enabled while a check runs; Esc does the same

    // A message titled 提示, modal to this window, that does not wait for the
    // user to close it.
    QMessageBox* tell(const QString& text);

signals:
    // The user closed the window; the program ends then, even while a
    // message box is still open.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter on a focused button presses it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Records where each control follows the window's size.
    void arrange_from_now_on();
    // Focus, Tab, shortcuts, Enter on buttons and the buttons' tooltips.
    void use_the_keyboard();
    // The colours that the palette does not give by itself, made anew when it changes.
    void follow_the_palette();
    // The grid and the details panel in their splitter (window_results.cpp).
    void make_result_area(QStyle* look);
    // 判定依据 at the left end of the strip below the grid (window_results.cpp).
    void make_judge_setting();
    // 设置 and 继续检测, right of the progress line (window_settings.cpp).
    void make_check_buttons();
    void connect_check_buttons();

    WindowOptions options_;
    WindowLayout layout_;
    CheckSettings check_settings_;
    QString article_name_;
    std::shared_ptr<WindowLink> link_;
    CheckRunner* runner_;     // a child: goes with the window
    ResultDetails* details_;  // a child
};

}  // namespace quenvar
