// Fonts, colours and frames of the window.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QProxyStyle>
#include <cstdint>

namespace quenvar {

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb grid_line_colour{192, 192, 192};

inline QColor to_qcolor(Rgb c) {
    return QColor(c.red, c.green, c.blue);
}
inline Rgb to_rgb(const QColor& c) {
    return Rgb{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue())};
}

// The contrast of two colours, from 1 to 21, as WCAG measures it.
double contrast(const QColor& a, const QColor& b);
// `ink` where it reads well on `paper`, at a contrast of at least 3:1 (as on
// the light palette, where the window's colours stay exactly as they are);
// elsewhere the same hue, lightened on dark paper or darkened on light paper
// until it does.
QColor readable_on(Rgb ink, const QColor& paper);

// The paper behind copied text (in the article and the details): a light red
// on light paper; on dark paper a dark red that the palette's text reads well on.
QColor copied_mark_colour(const QPalette& palette);

// The program's icon, also shown on its window.
QIcon program_icon();

// The window's face at a pixel height. Where 微软雅黑 is not installed an
// installed CJK face stands in, so Chinese never shows as boxes.
QFont window_font(int pixel_size, bool bold = false);

// The base style with classic sunken two-pixel edit box borders and grey
// grid lines in tables.
class ClassicLook : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace quenvar
