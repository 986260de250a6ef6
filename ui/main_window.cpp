/*
 * Builds the main window by hand: every control is created at a fixed pixel place meant for the
 * 900 x 600 designed size. WindowLayout is then told each control's place and anchor, so later
 * resizes move and stretch them. Buttons, shortcuts, context menus and file drops call the command
 * functions with the window itself. Checks go through a CheckRunner, which reaches the controls
 * from other threads through a shared WindowLink. box_text and set_box_text convert between the
 * edit boxes and the text model, including line breaks. Order matters at both ends: every control
 * must exist before arrange_from_now_on records its geometry, and at the end the runner is stopped
 * and the link closed before any control is destroyed.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>

#include "ui/check_runner.h"
#include "ui/commands.h"
#include "ui/integer_box.h"
#include "ui/looks.h"
#include "ui/qt_text.h"
#include "ui/result_rows.h"
#include "ui/results_grid.h"
#include "ui/sample_article.h"
#include "ui/window_layout.h"
#include "ui/window_link.h"

namespace quenvar {

namespace {

const char* const caption = "QuenvarSEO原创度检测工具 by Quenvar 工作室";

// The objectName is set to the given member name so the control can be found by that name. The
// control is returned so it can be created and placed in one expression.
template <typename Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// Only the style is set; the same ClassicLook instance is shared, not copied per box.
void make_edit_box(QLineEdit* box, QStyle* look) {
    box->setStyle(look);
}

QLabel* make_label(QWidget* window, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), window);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void make_sunken(QLabel* label) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
}

void make_result_label(QLabel* label) {
    make_sunken(label);
    label->setAlignment(Qt::AlignCenter);
    // A box of the edit boxes' paper, whatever the palette.
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    label->setForegroundRole(QPalette::Text);
}

}  // namespace

// With CustomizeWindowHint, only the title-bar buttons listed here appear.
MainWindow::MainWindow(WindowOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("窗口"));
    setWindowTitle(QString::fromUtf8(caption));
    setWindowIcon(program_icon());
    // The window is sized to 900 x 600 before any control is placed, so the coordinates below are
    // places at the designed size.
    resize(designed_size);
    setFont(window_font(12));
    // Shared by the edit boxes and the grid; made the window's child only after
    // them, so it goes after them.
    auto* look = new ClassicLook();

    // It starts at 12 and is read back as Box::probe_length.
    编辑框_飘红检测数 = place(new IntegerBox(this), "编辑框_飘红检测数", 184, 188, 32, 32);
    编辑框_飘红检测数->setText(QStringLiteral("12"));
    make_edit_box(编辑框_飘红检测数, look);

    // The article box wraps at its own width, always shows the vertical bar and never the
    // horizontal one, and starts with the sample article.
    编辑框_待检测原创度内容 =
        place(new QPlainTextEdit(this), "编辑框_待检测原创度内容", 8, 8, 888, 178);
    编辑框_待检测原创度内容->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    编辑框_待检测原创度内容->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    编辑框_待检测原创度内容->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    编辑框_待检测原创度内容->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    编辑框_待检测原创度内容->setPlainText(sample_article());

    标签3 = place(make_label(this, "每段落字数"), "标签3", 10, 188, 66, 32);
    make_sunken(标签3);
    标签3->setAlignment(Qt::AlignCenter);

    // It starts at 36 and is read back as Box::segment_length.
    编辑框_段落数 = place(new IntegerBox(this), "编辑框_段落数", 80, 188, 24, 32);
    编辑框_段落数->setText(QStringLiteral("36"));
    make_edit_box(编辑框_段落数, look);

    标签4 = place(make_label(this, "飘红检测字数"), "标签4", 108, 188, 72, 32);

    按钮_清空文本 =
        place(new QPushButton(QStringLiteral("清空文本"), this), "按钮_清空文本", 216, 188, 64, 32);
    按钮_复制进来 =
        place(new QPushButton(QStringLiteral("复制进来"), this), "按钮_复制进来", 288, 188, 64, 32);
    按钮_检测 =
        place(new QPushButton(QStringLiteral("开始检测"), this), "按钮_检测", 360, 188, 64, 32);
    按钮_拷贝出去 =
        place(new QPushButton(QStringLiteral("拷贝出去"), this), "按钮_拷贝出去", 432, 188, 64, 32);

    标签6 = place(make_label(this, "文章字数"), "标签6", 504, 188, 48, 32);

    // The box is read-only; its text is set through Box::character_count.
    编辑框_文章字数 = place(new QLineEdit(this), "编辑框_文章字数", 560, 188, 40, 34);
    编辑框_文章字数->setReadOnly(true);
    make_edit_box(编辑框_文章字数, look);

    标签5 = place(make_label(this, "原创度"), "标签5", 604, 188, 40, 32);

    // Both result labels take plain text only, so a caption is never read as markup. The value
    // label starts in 16 px bold, which set_label_caption also starts from.
    标签_原创值 = place(make_label(this, ""), "标签_原创值", 648, 188, 64, 32);
    标签_原创值->setFont(window_font(16, true));
    make_result_label(标签_原创值);
    标签_原创度 = place(make_label(this, ""), "标签_原创度", 716, 188, 164, 32);
    make_result_label(标签_原创度);
    for (QLabel* label : {标签_原创值, 标签_原创度}) label->setTextFormat(Qt::PlainText);

    make_result_area(look);
    look->setParent(this);

    // In the strip below the grid, so that nothing above it moves.
    make_judge_setting();
    // It reaches under the progress bar, shown only beside the short progress
    // line: a summary that names sources needs the room.
    标签_进度 = place(make_label(this, ""), "标签_进度", 158, 560, 506, 32);
    标签_进度->setTextFormat(Qt::PlainText);
    // The label runs from x 158 to 664 and the bar from 472 to 664. While the bar is shown, the
    // label's text has to fit in 158..472.
    进度条_检测 = place(new QProgressBar(this), "进度条_检测", 472, 566, 192, 20);
    进度条_检测->setTextVisible(false);
    进度条_检测->hide();
    make_check_buttons();
    按钮_停止检测 =
        place(new QPushButton(QStringLiteral("停止检测"), this), "按钮_停止检测", 816, 560, 80, 32);
    按钮_停止检测->setEnabled(false);

    // This must come after the last control is placed and before the geometry changes below,
    // because add() takes each control's present geometry as its designed place.
    arrange_from_now_on();
    follow_the_palette();
    // The frame is the window manager's and unknown until shown; centring the
    // client area is within a few pixels.
    const QRect available = screen()->availableGeometry();
    // The window cannot be made smaller than it starts, so the layout only ever spreads extra
    // room. That starting size is 900 x 600 unless the screen's area is smaller.
    setMinimumSize(starting_size(available));
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, starting_size(available), available));

    // Links open with the desktop's handler unless the options supply their own opener.
    options_ = std::move(options);
    if (!options_.open_url)
        options_.open_url = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    QObject::connect(按钮_清空文本, &QPushButton::clicked, this, [this] { clear_article(*this); });
    QObject::connect(按钮_复制进来, &QPushButton::clicked, this, [this] { paste_article(*this); });
    QObject::connect(按钮_检测, &QPushButton::clicked, this, [this] { start_check(*this); });
    QObject::connect(按钮_拷贝出去, &QPushButton::clicked, this, [this] { copy_article(*this); });
    QObject::connect(高级表格_原创度, &ResultsGrid::grid_clicked, this,
                     [this](QPoint position) { open_search_link(*this, position); });

    // The link is made here on the window's thread; the runner shares it to reach the controls
    // from its own thread.
    link_ = std::make_shared<WindowLink>(this);
    runner_ = new CheckRunner(*this, link_);
    // The stop button and Esc both call CheckRunner::stop directly.
    QObject::connect(按钮_停止检测, &QPushButton::clicked, runner_, &CheckRunner::stop);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    QObject::connect(escape, &QShortcut::activated, runner_, &CheckRunner::stop);
    connect_check_buttons();
    use_the_keyboard();
}

void MainWindow::use_the_keyboard() {
    // Tab moves on; a tab character can still be pasted.
    编辑框_待检测原创度内容->setTabChangesFocus(true);
    编辑框_待检测原创度内容->setFocus();
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* start = new QShortcut(keys, this);
        // The shortcut obeys the start button's enabled state, so it cannot start a check while
        // the button is off.
        QObject::connect(start, &QShortcut::activated, this, [this] {
            if (按钮_检测->isEnabled()) start_check(*this);
        });
    }
    // The action belongs to the window, so Ctrl+O works anywhere in it. The same action is also
    // put into the article box's context menu.
    auto* open = new QAction(QStringLiteral("打开文件… (Ctrl+O)"), this);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QObject::connect(open, &QAction::triggered, this, [this] { choose_article_file(*this); });
    addAction(open);
    编辑框_待检测原创度内容->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        编辑框_待检测原创度内容, &QWidget::customContextMenuRequested, this,
        [this, open](QPoint at) {
            // The menu is deleted when exec returns, but the open action is not, because the
            // window owns it. It is placed first with a separator after it, so [Undo, Redo, …]
            // becomes [打开文件…, separator, Undo, Redo, …].
            std::unique_ptr<QMenu> menu(编辑框_待检测原创度内容->createStandardContextMenu(at));
            menu->insertAction(menu->actions().value(0), open);
            menu->insertSeparator(menu->actions().value(1));
            menu->exec(编辑框_待检测原创度内容->mapToGlobal(at));
        });
    // The viewport gets the drops, so the filter is installed there; see eventFilter.
    编辑框_待检测原创度内容->viewport()->installEventFilter(this);
    // Save and copy belong to the grid and show in its context menu through ActionsContextMenu.
    // WindowShortcut makes their keys work wherever the focus is in the window.
    auto* save = new QAction(QStringLiteral("导出报告… (Ctrl+S)"), 高级表格_原创度);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(save, &QAction::triggered, this, [this] { export_report(*this); });
    高级表格_原创度->addAction(save);
    auto* copy = new QAction(QStringLiteral("复制结果"), 高级表格_原创度);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copy->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(copy, &QAction::triggered, this, [this] { copy_results(*this); });
    高级表格_原创度->addAction(copy);
    高级表格_原创度->setContextMenuPolicy(Qt::ActionsContextMenu);
    const std::pair<QPushButton*, const char*> tips[] = {
        {按钮_清空文本, "清空文章"},
        {按钮_复制进来, "用剪贴板里的文字替换文章"},
        {按钮_检测, "开始检测 (Ctrl+Enter)"},
        {按钮_拷贝出去, "把文章复制到剪贴板"},
        {按钮_停止检测, "停止检测 (Esc)"},
        {按钮_设置, "检测设置 (Ctrl+,)"},
        {按钮_继续检测, "只检测上次失败或未检测的段落"},
    };
    for (const auto& [button, tip] : tips) {
        button->setToolTip(QString::fromUtf8(tip));
        // The window filters each button's key presses, so Return or Enter clicks the focused
        // button; see eventFilter.
        button->installEventFilter(this);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A file dropped on the article is opened, not inserted as its address.
    if (watched == 编辑框_待检测原创度内容->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
         event->type() == QEvent::Drop)) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        // Drags that carry no local file return false, so the text box still takes dragged text.
        // Only the first URL counts; the rest are ignored.
        if (urls.isEmpty() || !urls.first().isLocalFile()) return false;
        drop->acceptProposedAction();
        // DragEnter and DragMove are accepted only so the drop is allowed; only Drop opens the
        // file.
        if (event->type() == QEvent::Drop) open_article_file(*this, urls.first().toLocalFile());
        return true;
    }
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A plain push button outside a dialog does not react to Return or Enter by itself. A
        // disabled button falls through to the base handler.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString MainWindow::article_name() const {
    // This fallback name is used until an article name is set.
    return article_name_.isEmpty() ? QStringLiteral("未命名文章") : article_name_;
}

// The box is window-modal but does not block: open() returns at once, and the box deletes itself
// on close. The returned pointer is valid only until the user closes it. Plain text keeps the
// message from being read as markup.
QMessageBox* MainWindow::tell(const QString& text) {
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, QStringLiteral("提示"), text, QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

MainWindow::~MainWindow() {
    // Before any control goes: the check ends and calls from other threads stop here.
    runner_->shutdown();
    link_->close();
}

// For example, "a\nb" in the box becomes "a\r\nb" in the returned text; set_box_text reverses
// this.
Text MainWindow::box_text(Box box) const {
    switch (box) {
        case Box::article:
            // The edit box holds "\n"; the text model's articles break lines with "\r\n".
            return to_text(编辑框_待检测原创度内容->toPlainText().replace(QLatin1Char('\n'),
                                                                          QStringLiteral("\r\n")));
        case Box::segment_length:
            return to_text(编辑框_段落数->text());
        case Box::probe_length:
            return to_text(编辑框_飘红检测数->text());
        case Box::character_count:
            return to_text(编辑框_文章字数->text());
    }
    // Only reached for a value outside the enum's cases.
    return Text();
}

void MainWindow::set_box_text(Box box, const Text& text) {
    switch (box) {
        case Box::article:
            编辑框_待检测原创度内容->setPlainText(
                to_qstring(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            return;
        case Box::segment_length:
            编辑框_段落数->setText(to_qstring(text));
            return;
        case Box::probe_length:
            编辑框_飘红检测数->setText(to_qstring(text));
            return;
        case Box::character_count:
            编辑框_文章字数->setText(to_qstring(text));
            return;
    }
}

void MainWindow::set_label_caption(Label label, const Text& caption_text) {
    QLabel* target = label == Label::originality_value ? 标签_原创值 : 标签_原创度;
    const QString caption = to_qstring(caption_text);
    // A caption longer than a verdict (未检测完：已检测 k / N 段 with large
    // numbers) is drawn smaller until it fits.
    QFont fitted = label == Label::originality_value ? window_font(16, true) : font();
    // The font shrinks one pixel at a time, down to 8 px, until the caption fits the label's
    // contents less 4 px. At 8 px it is set even if it still does not fit. The font is reset from
    // its full size on every call, so a short caption grows back.
    const int room = target->contentsRect().width() - 4;
    while (fitted.pixelSize() > 8 && QFontMetrics(fitted).horizontalAdvance(caption) > room)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    target->setFont(fitted);
    target->setText(caption);
}

// The judge box follows the start button, so the judge cannot change while starting is off.
void MainWindow::set_start_enabled(bool enabled) {
    按钮_检测->setEnabled(enabled);
    组合框_判定依据->setEnabled(enabled);
}

// Controls in the strip under the article move down together as the article grows. The controls in
// the strip under the grid are spread over three anchors so the progress label can widen between
// its two ends.
void MainWindow::arrange_from_now_on() {
    using Anchor = WindowLayout::Anchor;
    layout_.add(编辑框_待检测原创度内容, Anchor::article);
    for (QWidget* control : std::initializer_list<QWidget*>{
             编辑框_飘红检测数, 标签3, 编辑框_段落数, 标签4, 按钮_清空文本, 按钮_复制进来,
             按钮_检测, 按钮_拷贝出去, 标签6, 编辑框_文章字数, 标签5, 标签_原创值, 标签_原创度}) {
        layout_.add(control, Anchor::below_article);
    }
    layout_.add(分隔条_结果, Anchor::grid);
    layout_.add(标签_判定依据, Anchor::bottom_left);
    layout_.add(组合框_判定依据, Anchor::bottom_left);
    layout_.add(标签_进度, Anchor::bottom);
    layout_.add(进度条_检测, Anchor::bottom_right);
    layout_.add(按钮_设置, Anchor::bottom_right);
    layout_.add(按钮_继续检测, Anchor::bottom_right);
    layout_.add(按钮_停止检测, Anchor::bottom_right);
}

// Each box gets a copy of the window's palette with only its Text colour changed, so the red
// follows whatever Base the current palette has.
void MainWindow::follow_the_palette() {
    // Red ink on the boxes' paper, readable on whatever paper the palette gives.
    for (QWidget* box :
         std::initializer_list<QWidget*>{编辑框_文章字数, 标签_原创值, 标签_原创度}) {
        QPalette colours = palette();
        colours.setColor(QPalette::Text, readable_on(red, colours.color(QPalette::Base)));
        box->setPalette(colours);
    }
    // The selection stays as visible as with the focus when the focus leaves.
    QPalette colours = palette();
    // The Inactive highlight colours are copied from the Active ones.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    编辑框_待检测原创度内容->setPalette(colours);
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A theme or style change would otherwise leave the red and the highlight fixed to the old
    // palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        follow_the_palette();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layout_.arrange(size());
    // The segments' column takes the extra width.
    const int wider = std::max(0, width() - designed_size.width());
    高级表格_原创度->set_column_width(1, segment_column_width + wider);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A running check is stopped before closed is emitted, because that signal ends the message
    // loop. The destructor calls shutdown again.
    runner_->shutdown();
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace quenvar
