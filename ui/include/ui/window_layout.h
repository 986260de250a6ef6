// How the main window's controls follow its size. At 900 x 600 every control
// stands at its place; a larger window gives its extra height to the article
// box (a third) and the results grid (the rest), and its extra width to both.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace quenvar {

inline constexpr QSize designed_size{900, 600};

// The window's size at start: the designed size, within the screen's
// available area at any scale factor.
QSize starting_size(const QRect& available);

class WindowLayout {
public:
    enum class Anchor {
        article,        // grows with the window
        below_article,  // the strip under the article: moves down as the article grows
        grid,           // below the strip; takes the rest
        bottom_left,    // the strip under the grid, its left end: moves down
        bottom,         // the strip under the grid, after its left end: moves down, grows wider
        bottom_right,   // the strip under the grid, its right end
    };

    // Takes the control's present geometry as its place at the designed size.
    void add(QWidget* control, Anchor anchor);
    void arrange(QSize size) const;

private:
    struct Item {
        QWidget* control;
        QRect place;
        Anchor anchor;
    };
    std::vector<Item> items_;
};

}  // namespace quenvar
