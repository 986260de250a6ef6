/*
 * Checks the main window's fixed layout, fonts, colours and frames, and how its input boxes handle
 * typing, focus changes and palette switches. It runs on a WindowTest fixture that shows the
 * window and finds children by object name. The controls table lists each expected child with its
 * class, geometry and initial text; two tests walk it, one for placement and text and one for
 * fonts. The integer-box tests feed characters either as raw text events through type or as
 * ordinary key clicks, and check the text both while typing and after focus leaves. The last test
 * reads the sample article through box_text and the txt_ functions, whose positions start at 1.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <string>

#include "tests/ui/window_fixture.h"
#include "ui/details_panel.h"
#include "ui/integer_box.h"
#include "ui/looks.h"
#include "ui/results_grid.h"

namespace quenvar {
namespace {

// One expected child of the window. place is its geometry relative to the window, which must be
// its direct parent.
struct Control {
    const char* name;
    const char* kind;
    QRect place;
    const char* text;  // null where the control shows no single text
};

// Geometries are exact pixel rectangles. Every control in the upper row has its top edge at 188.
// The lower row sits at 560, except the combo box at 564.
const Control controls[] = {
    {"编辑框_飘红检测数", "QLineEdit", {184, 188, 32, 32}, "12"},
    {"编辑框_待检测原创度内容", "QPlainTextEdit", {8, 8, 888, 178}, nullptr},
    {"标签3", "QLabel", {10, 188, 66, 32}, "每段落字数"},
    {"编辑框_段落数", "QLineEdit", {80, 188, 24, 32}, "36"},
    {"标签4", "QLabel", {108, 188, 72, 32}, "飘红检测字数"},
    {"按钮_清空文本", "QPushButton", {216, 188, 64, 32}, "清空文本"},
    {"按钮_复制进来", "QPushButton", {288, 188, 64, 32}, "复制进来"},
    {"按钮_检测", "QPushButton", {360, 188, 64, 32}, "开始检测"},
    {"按钮_拷贝出去", "QPushButton", {432, 188, 64, 32}, "拷贝出去"},
    {"标签6", "QLabel", {504, 188, 48, 32}, "文章字数"},
    {"编辑框_文章字数", "QLineEdit", {560, 188, 40, 34}, ""},
    {"标签5", "QLabel", {604, 188, 40, 32}, "原创度"},
    {"标签_原创值", "QLabel", {648, 188, 64, 32}, ""},
    {"标签_原创度", "QLabel", {716, 188, 164, 32}, ""},
    {"分隔条_结果", "QSplitter", {8, 228, 888, 325}, nullptr},
    {"标签_判定依据", "QLabel", {8, 560, 52, 32}, "判定依据"},
    {"组合框_判定依据", "QComboBox", {62, 564, 88, 24}, "页面计数"},
    {"标签_进度", "QLabel", {158, 560, 506, 32}, ""},
    {"按钮_设置", "QPushButton", {672, 560, 48, 32}, "设置"},
    {"按钮_继续检测", "QPushButton", {728, 560, 80, 32}, "继续检测"},
    {"按钮_停止检测", "QPushButton", {816, 560, 80, 32}, "停止检测"},
};

// Returns the text a control shows for the four classes that have one. Any other class gives an
// empty string, which is why the table holds null for the editor and the splitter.
QString shown_text(QWidget* widget) {
    if (auto* box = qobject_cast<QLineEdit*>(widget)) return box->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    if (auto* choice = qobject_cast<QComboBox*>(widget)) return choice->currentText();
    return {};
}

using testing::utf8;

// Key presses that type each character, also those without a key of their own.
void type(QWidget* widget, const QString& text) {
    // Each character goes out as Qt::Key_unknown with the character as the event text, so the box
    // must judge the text itself, not the key code.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}

using WindowTest = testing::WindowTest;

// The window opens at 900×600, which is also its minimum size, so it can grow or be maximised but
// not shrink.
TEST_F(WindowTest, StartsCentredAtItsDesignedSizeAndCanBeMaximised) {
    EXPECT_EQ(window->objectName(), utf8("窗口"));
    EXPECT_EQ(window->size(), QSize(900, 600));
    EXPECT_EQ(window->minimumSize(), QSize(900, 600));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    const QString prefix = utf8("QuenvarSEO原创度检测工具 ");
    EXPECT_TRUE(window->windowTitle().startsWith(prefix));
    EXPECT_GT(window->windowTitle().size(), prefix.size());  // an author notice follows
    // The frame's centre must lie within 2 pixels of the centre of the available screen area,
    // measured as a Manhattan distance.
    const QPoint offset =
        window->frameGeometry().center() - window->screen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
}

// A non-null 32-pixel pixmap shows that an icon is set. The editor's standard context menu must
// offer 粘贴, so Qt's own texts appear in Chinese.
TEST_F(WindowTest, ShowsItsIconAndQtsOwnTextsInChinese) {
    EXPECT_FALSE(window->windowIcon().pixmap(32, 32).isNull());
    std::unique_ptr<QMenu> menu(window->编辑框_待检测原创度内容->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << action->text();
    EXPECT_TRUE(texts.join(' ').contains(utf8("粘贴"))) << texts.join(' ').toStdString();
}

// Each control must be a direct child of the window, of the listed class, at the exact rectangle,
// visible and showing its initial text.
TEST_F(WindowTest, EveryControlStandsAtItsPlaceWithItsInitialText) {
    for (const Control& c : controls) {
        QWidget* widget = find<QWidget>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), window.get()) << c.name;
        EXPECT_TRUE(widget->inherits(c.kind)) << c.name;
        EXPECT_EQ(widget->geometry(), c.place) << c.name;
        EXPECT_TRUE(widget->isVisible()) << c.name;
        if (c.text) {
            EXPECT_EQ(shown_text(widget), utf8(c.text)) << c.name;
        }
    }
    // The grid takes the whole result area until a row's details are shown.
    EXPECT_EQ(window->高级表格_原创度->parentWidget(), static_cast<QWidget*>(window->分隔条_结果));
    EXPECT_EQ(window->高级表格_原创度->geometry(), QRect(0, 0, 888, 325));
    EXPECT_FALSE(window->浏览框_段落详情->isVisible());
    EXPECT_EQ(window->高级表格_原创度->row_count(), 1);
    EXPECT_TRUE(window->按钮_检测->isEnabled());
}

TEST_F(WindowTest, ControlsUseTheWindowFaceWithChineseGlyphs) {
    // Every control uses a 12-pixel normal font except 标签_原创值, which is 16-pixel bold.
    for (const Control& c : controls) {
        QWidget* widget = find<QWidget>(c.name);
        const bool value = std::string(c.name) == "标签_原创值";
        const QFont font = widget->font();
        EXPECT_EQ(font.pixelSize(), value ? 16 : 12) << c.name;
        EXPECT_EQ(font.weight(), value ? QFont::Bold : QFont::Normal) << c.name;
        // The face actually used, not a fallback, holds the Chinese glyphs.
        EXPECT_TRUE(QFontMetrics(font).inFont(QChar(u'检')))
            << c.name << ": " << QFontInfo(font).family().toStdString();
    }
}

// set_label_caption shrinks a verdict caption that is too wide for its label below 12 pixels. A
// caption that fits keeps the usual size, and the value label keeps its 16 pixels.
TEST_F(WindowTest, ALongResultCaptionIsShrunkToFitAndAVerdictIsNot) {
    struct Case {
        Label label;
        const char* caption;
        int pixel_size;  // 0: smaller than usual
    };
    const Case cases[] = {
        {Label::originality_verdict, "未检测完：已检测 1234 / 5678 段", 0},
        {Label::originality_verdict, "你乃神人，此文原创", 12},
        {Label::originality_value, "100%", 16},
    };
    for (const Case& c : cases) {
        window->set_label_caption(c.label, utf8_to_txt(c.caption));
        QLabel* label =
            c.label == Label::originality_value ? window->标签_原创值 : window->标签_原创度;
        // In every case the text's horizontal advance must fit inside the label's contents
        // rectangle.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width())
            << c.caption;
        if (c.pixel_size > 0) {
            EXPECT_EQ(label->font().pixelSize(), c.pixel_size) << c.caption;
        } else {
            EXPECT_LT(label->font().pixelSize(), 12) << c.caption;
        }
    }
}

// Every box paints on white. The input boxes write black, while 编辑框_文章字数 and the two result labels
// write red.
TEST_F(WindowTest, ColoursAndFramesOfTheBoxesAndLabels) {
    struct Look {
        const char* name;
        QPalette::ColorRole paper_role;
        QColor paper;
        QPalette::ColorRole ink_role;
        QColor ink;
    };
    const QColor white(255, 255, 255), black(0, 0, 0), red(255, 0, 0);
    const Look looks[] = {
        {"编辑框_飘红检测数", QPalette::Base, white, QPalette::Text, black},
        {"编辑框_段落数", QPalette::Base, white, QPalette::Text, black},
        {"编辑框_待检测原创度内容", QPalette::Base, white, QPalette::Text, black},
        {"编辑框_文章字数", QPalette::Base, white, QPalette::Text, red},
        {"标签_原创值", QPalette::Base, white, QPalette::Text, red},
        {"标签_原创度", QPalette::Base, white, QPalette::Text, red},
    };
    for (const Look& l : looks) {
        QWidget* widget = find<QWidget>(l.name);
        EXPECT_EQ(widget->palette().color(l.paper_role), l.paper) << l.name;
        EXPECT_EQ(widget->palette().color(l.ink_role), l.ink) << l.name;
    }
    // The result labels fill their background and use the Base and Text roles. They therefore take
    // the same paper and ink as the edit boxes, also under a changed palette.
    for (QLabel* label : {window->标签_原创值, window->标签_原创度}) {
        EXPECT_TRUE(label->autoFillBackground());
        EXPECT_EQ(label->backgroundRole(), QPalette::Base);
        EXPECT_EQ(label->foregroundRole(), QPalette::Text);
    }

    struct Frame {
        const char* name;
        bool sunken;
    };
    // Three labels get a one-pixel sunken panel; the other three have no frame.
    const Frame frames[] = {{"标签3", true},  {"标签_原创值", true}, {"标签_原创度", true},
                            {"标签4", false}, {"标签5", false},      {"标签6", false}};
    for (const Frame& f : frames) {
        auto* label = find<QLabel>(f.name);
        EXPECT_EQ(label->frameShape(), f.sunken ? QFrame::Panel : QFrame::NoFrame) << f.name;
        if (f.sunken) {
            EXPECT_EQ(label->frameShadow(), QFrame::Sunken) << f.name;
            EXPECT_EQ(label->lineWidth(), 1) << f.name;
        }
    }
}

// After the application palette turns dark, every shown text must still reach a contrast of at
// least 3.0 against its background. Meanwhile the colours the grid reports must stay the ones that
// were set.
TEST_F(WindowTest, EveryTextStaysReadableOnADarkPalette) {
    const QPalette light = QApplication::palette();
    QPalette dark;
    for (const auto& [role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, QColor(32, 33, 36)},
             {QPalette::WindowText, QColor(232, 234, 237)},
             {QPalette::Base, QColor(43, 43, 43)},
             {QPalette::Text, QColor(232, 234, 237)},
             {QPalette::Button, QColor(48, 49, 52)},
             {QPalette::ButtonText, QColor(232, 234, 237)}}) {
        dark.setColor(role, colour);
    }
    ResultsGrid& grid = *window->高级表格_原创度;
    // Four link-column inks, one per row. item(row - 1, 4) is the same cell as
    // cell_text_color(row, 4), because the model's rows start at 0 and the grid's data rows start
    // at 1.
    const Rgb inks[] = {{0, 128, 0}, {128, 0, 128}, {255, 0, 0}, {128, 128, 128}};
    for (int32_t row = 1; row <= 4; ++row) {
        grid.add_row(num_to_txt(row), row);
        grid.set_cell_text_color(row, 4, row, 4, inks[row - 1]);
    }
    QApplication::setPalette(dark);
    // processEvents lets the palette change reach every widget before the colours are read.
    QApplication::processEvents();
    const auto readable = [](const QColor& ink, const QColor& paper) {
        return contrast(ink, paper) >= 3.0;
    };
    const QColor grid_paper = grid.palette().color(QPalette::Base);
    EXPECT_EQ(grid_paper, QColor(43, 43, 43));
    for (int32_t row = 1; row <= 4; ++row) {
        EXPECT_TRUE(readable(grid.item(row - 1, 4)->foreground().color(), grid_paper)) << row;
        EXPECT_EQ(grid.cell_text_color(row, 4), inks[row - 1]) << row;  // as given
    }
    const QPalette header = grid.horizontalHeader()->palette();
    // A header item with no brush of its own paints with the header's palette, so only that
    // palette's button colours need checking.
    EXPECT_EQ(grid.horizontalHeaderItem(1)->foreground().style(), Qt::NoBrush);  // the palette's
    EXPECT_TRUE(readable(header.color(QPalette::ButtonText), header.color(QPalette::Button)));
    for (QWidget* box : std::initializer_list<QWidget*>{
             window->编辑框_文章字数, window->标签_原创值, window->标签_原创度,
             window->编辑框_段落数, window->编辑框_待检测原创度内容}) {
        const QPalette colours = box->palette();
        EXPECT_EQ(colours.color(QPalette::Base), QColor(43, 43, 43))
            << box->objectName().toStdString();
        EXPECT_TRUE(readable(colours.color(QPalette::Text), colours.color(QPalette::Base)))
            << box->objectName().toStdString();
    }
    // Switching back to the light palette must restore red text in 编辑框_文章字数 and the original green
    // ink in the grid.
    QApplication::setPalette(light);
    QApplication::processEvents();
    EXPECT_EQ(window->编辑框_文章字数->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(grid.item(0, 4)->foreground().color(), QColor(0, 128, 0));
}

// Grabs each edit box and compares the lightness of the edge pixels at the middle of opposite
// sides.
TEST_F(WindowTest, EditBoxesHaveASunkenBorder) {
    // Sunken: the outer edge is dark on the top and left, light on the bottom and right.
    for (const char* name :
         {"编辑框_飘红检测数", "编辑框_段落数", "编辑框_文章字数", "编辑框_待检测原创度内容"}) {
        const QImage image = find<QWidget>(name)->grab().toImage();
        const int w = image.width(), h = image.height();
        EXPECT_LT(image.pixelColor(0, h / 2).lightness(),
                  image.pixelColor(w - 1, h / 2).lightness())
            << name;
        EXPECT_LT(image.pixelColor(w / 2, 0).lightness(),
                  image.pixelColor(w / 2, h - 1).lightness())
            << name;
    }
}

// While typing, characters other than ASCII digits and '-' are dropped, including '+', spaces,
// Chinese characters and full-width digits. Leading zeros stay until focus leaves.
TEST_F(WindowTest, IntegerBoxesRefuseTypedCharactersOtherThanDigitsAndMinus) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"abc", ""}, {"-5", "-5"}, {"1a2b3", "123"}, {"12 3", "123"},
                          {"+4", "4"}, {"中1", "1"}, {"１2", "2"},     {"0036", "0036"}};
    for (IntegerBox* box : {window->编辑框_段落数, window->编辑框_飘红检测数}) {
        for (const Case& c : cases) {
            box->clear();
            type(box, utf8(c.typed));
            EXPECT_EQ(box->text(), utf8(c.shown)) << c.typed;
        }
        // Backspace at the end still removes one digit, so the filter lets editing keys through.
        box->setText(QStringLiteral("123"));
        box->end(false);
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), QStringLiteral("12"));
    }
}

// When focus leaves, the box shows the integer its text begins with. Leading zeros vanish and zero
// shows as empty. Reading stops at a second '-', so '12-3' gives 12. Values beyond 32 bits clamp
// to 2147483647 or -2147483648.
TEST_F(WindowTest, LeavingAnIntegerBoxShowsTheIntegerItBeginsWith) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"0036", "36"},
                          {"0", ""},
                          {"-5", "-5"},
                          {"-0", ""},
                          {"12-3", "12"},
                          {"-", ""},
                          {"", ""},
                          {"99999999999", "2147483647"},
                          {"-99999999999", "-2147483648"}};
    for (IntegerBox* box : {window->编辑框_段落数, window->编辑框_飘红检测数}) {
        for (const Case& c : cases) {
            // Tab-reason focus changes make the box really gain and lose focus, which the asserts
            // confirm before the text is read.
            box->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(box->hasFocus());
            box->clear();
            QTest::keyClicks(box, utf8(c.typed));
            window->按钮_检测->setFocus(Qt::TabFocusReason);
            ASSERT_FALSE(box->hasFocus());
            EXPECT_EQ(box->text(), utf8(c.shown)) << c.typed;
        }
    }
}

// The article wraps at the widget's width, always shows its vertical scroll bar and stays
// editable.
TEST_F(WindowTest, TheArticleBoxWrapsScrollsAndKeepsItsSelectionVisible) {
    QPlainTextEdit* article = window->编辑框_待检测原创度内容;
    EXPECT_EQ(article->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(article->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(article->isReadOnly());

    article->setFocus(Qt::TabFocusReason);
    article->clear();
    QTest::keyClicks(article, "ab");
    QTest::keyClick(article, Qt::Key_Return);
    QTest::keyClicks(article, "cd");
    // Enter in the editor becomes CR LF in the text that box_text returns.
    EXPECT_EQ(window->box_text(Box::article).str(), "ab\r\ncd");

    article->selectAll();
    window->按钮_检测->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(article->textCursor().hasSelection());
    const QPalette colours = article->palette();
    // Equal inactive and active highlight colours keep a selection visible after focus moves away.
    EXPECT_EQ(colours.color(QPalette::Inactive, QPalette::Highlight),
              colours.color(QPalette::Active, QPalette::Highlight));
}

// Keys typed into 编辑框_文章字数 change nothing, because it is read-only.
TEST_F(WindowTest, TheCharacterCountBoxIsReadOnlyForTheUser) {
    QTest::keyClicks(window->编辑框_文章字数, "12");
    EXPECT_TRUE(window->编辑框_文章字数->isReadOnly());
    EXPECT_EQ(window->编辑框_文章字数->text(), QString());
}

// The sample article is 1109 bytes. Counting each two-byte character once, 578 characters means
// 531 two-byte characters and 47 single-byte ones, since 578 + 531 = 1109.
TEST_F(WindowTest, TheSampleArticleHas578CharactersIn1109Bytes) {
    const Text article = window->box_text(Box::article);
    int32_t characters = 0;
    // Positions run from 1 to txt_len. A byte of 0x80 or more starts a two-byte character, so its
    // trailing byte is skipped.
    for (int32_t i = 1; i <= txt_len(article); ++i, ++characters)
        if (static_cast<uint8_t>(txt_code_at(article, i)) >= 0x80) ++i;  // a lead byte
    EXPECT_EQ(txt_len(article), 1109);
    EXPECT_EQ(characters, 578);
    // Paragraphs are separated by a line holding a single space, lines end in "\r\n".
    EXPECT_NE(txt_find(article, "\r\n \r\n"), -1);
    // Removing every CR LF leaves no lone \n or \r, so every line break is a CR LF pair.
    EXPECT_EQ(txt_find(txt_replace(article, "\r\n", ""), "\n"), -1);
    EXPECT_EQ(txt_find(txt_replace(article, "\r\n", ""), "\r"), -1);
}

}  // namespace
}  // namespace quenvar
