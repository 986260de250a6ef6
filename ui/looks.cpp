/*
 * Colour and font helpers for the window, plus a proxy style that gives line edits and the results
 * grid their look. luminance turns a colour into relative luminance by the sRGB formula, and
 * contrast turns two luminances into a ratio. readable_on and copied_mark_colour both use that
 * ratio: the first mixes an ink towards white or black, the second darkens a mark colour, until a
 * set contrast is reached. ClassicLook changes only line-edit panels, their frame width and the
 * table grid colour, and passes every other request on to QProxyStyle.
 */
#include "ui/looks.h"

#include <qdrawutil.h>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace quenvar {

namespace {

// Each channel in 0..1 is made linear, then weighted; white gives 1.0 and black 0.0.
double luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

// The ratio runs from 1 to 21, and the +0.05 keeps black from dividing by zero. For example, white
// on black gives 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The paper decides the direction: paper with luminance below 0.2 mixes the ink towards white,
// other paper towards black. The loop tests before each step, so an ink that already reaches 3:1
// comes back unchanged. Each step mixes from the original ink, not from the last shade, so step 10
// gives pure white or pure black.
QColor readable_on(Rgb ink, const QColor& paper) {
    const QColor towards = luminance(paper) < 0.2 ? Qt::white : Qt::black;
    QColor shade = to_qcolor(ink);
    for (int step = 1; step <= 10 && contrast(shade, paper) < 3.0; ++step) {
        const double t = step / 10.0;
        shade =
            QColor::fromRgbF(static_cast<float>(ink.red / 255.0 * (1 - t) + towards.redF() * t),
                             static_cast<float>(ink.green / 255.0 * (1 - t) + towards.greenF() * t),
                             static_cast<float>(ink.blue / 255.0 * (1 - t) + towards.blueF() * t));
    }
    return shade;
}

QColor copied_mark_colour(const QPalette& palette) {
    // Light paper gets a fixed pale red. Dark paper gets a dark red, and up to 8 darkening steps
    // (each dividing brightness by 1.3) are taken until the text reaches 4.5:1 on it.
    if (luminance(palette.color(QPalette::Base)) >= 0.2) return QColor(255, 208, 208);
    // Darker still where the palette's text is not light enough for it.
    QColor mark(112, 28, 28);
    const QColor ink = palette.color(QPalette::Text);
    for (int step = 0; step < 8 && contrast(ink, mark) < 4.5; ++step) mark = mark.darker(130);
    return mark;
}

QIcon program_icon() {
    return QIcon(QStringLiteral(":/icons/quenvarseo.svg"));
}

// The families are tried in order for CJK glyphs, with any sans-serif as the last resort. The size
// is in pixels, not points.
QFont window_font(int pixel_size, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixel_size);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

void ClassicLook::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    // The panel is filled with the Base brush and drawn as a sunken two-pixel panel, in place of
    // the base style's own line-edit look.
    if (element == PE_PanelLineEdit) {
        const QBrush base = option->palette.brush(QPalette::Base);
        painter->fillRect(option->rect, base);
        qDrawWinPanel(painter, option->rect, option->palette, true);
        return;
    }
    if (element == PE_FrameLineEdit) {
        qDrawWinPanel(painter, option->rect, option->palette, true);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int ClassicLook::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const {
    // The 2 matches the two-pixel panel drawn above, so text is not drawn over the frame; other
    // widgets keep the base metric.
    if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit*>(widget)) return 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int ClassicLook::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    // The style-hint API returns colours as an int, so the QRgb is cast.
    if (hint == SH_Table_GridLineColor) return static_cast<int>(to_qcolor(grid_line_colour).rgb());
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace quenvar
