/*
 * Places controls for a window size by moving or stretching each one's designed rectangle by how
 * far the size differs from designed_size. Controls must be added while they still have their
 * designed geometry, since add records it once and arrange always starts from it. The starting
 * size never exceeds the available area.
 */
#include "ui/window_layout.h"

#include <QWidget>

namespace quenvar {

QSize starting_size(const QRect& available) {
    return designed_size.boundedTo(available.size());
}

void WindowLayout::add(QWidget* control, Anchor anchor) {
    items_.push_back({control, control->geometry(), anchor});
}

void WindowLayout::arrange(QSize size) const {
    const int wider = size.width() - designed_size.width();
    const int taller = size.height() - designed_size.height();
    // The article takes a third of the extra height and the grid below it the rest: 90 pixels
    // taller gives the article 30 more, and the grid moves down 30 and grows by 60.
    const int article_taller = taller / 3;
    for (const Item& item : items_) {
        QRect r = item.place;
        switch (item.anchor) {
            case Anchor::article:
                r.adjust(0, 0, wider, article_taller);
                break;
            case Anchor::below_article:
                r.translate(0, article_taller);
                break;
            case Anchor::grid:
                r.adjust(0, article_taller, wider, taller);
                break;
            case Anchor::bottom_left:
                r.translate(0, taller);
                break;
            case Anchor::bottom:
                r.adjust(0, taller, wider, taller);
                break;
            case Anchor::bottom_right:
                r.translate(wider, taller);
                break;
        }
        item.control->setGeometry(r);
    }
}

}  // namespace quenvar
