/*
 * A table widget that treats its horizontal header as row 0, so body rows are 1-based and the
 * header's items are reached through the same cell calls as the body. Mouse presses follow the
 * grid's own rules rather than Qt's: column 0 holds fixed row headings that a press never makes
 * current, dragging does not move the current cell, and a press and release at one point, in the
 * body or in the header, emits grid_clicked with that point in grid coordinates. Each cell keeps
 * the text colour it was given apart from its drawn foreground, which is worked out again whenever
 * the palette changes.
 */
#include "ui/results_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

#include "ui/looks.h"
#include "ui/qt_text.h"

namespace quenvar {

namespace {

// Body cells are selectable and editable and start with the given text; heading cells take the
// supplied background.
QTableWidgetItem* new_cell(const Text& text, bool heading, const QColor& heading_background) {
    auto* item = new QTableWidgetItem(to_qstring(text));
    if (heading) {
        // Row numbers are fixed cells: shown like the header, never current,
        // skipped by the arrow keys.
        item->setFlags(Qt::NoItemFlags);
        item->setBackground(heading_background);
        item->setTextAlignment(Qt::AlignCenter);
    } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return item;
}

// The colour a cell was given, apart from the shade it is drawn in.
constexpr int chosen_colour_role = Qt::UserRole + 1;

QPoint position_of(const QMouseEvent* event) {
    return event->position().toPoint();
}

}  // namespace

// Header items are made up front so that row 0 always has items for set_cell_text; events on the
// header's viewport are routed to eventFilter so header presses follow the same rules as body
// presses.
ResultsGrid::ResultsGrid(QWidget* parent) : QTableWidget(0, column_count, parent) {
    for (int column = 0; column < column_count; ++column) {
        setHorizontalHeaderItem(column, new QTableWidgetItem());
    }
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setFixedHeight(row_height);
    header->setMinimumSectionSize(0);  // widths are set exactly
    header->viewport()->installEventFilter(this);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(row_height);
    // Every body row has the fixed height of the header.
    rows->setSectionResizeMode(QHeaderView::Fixed);

    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
}

int32_t ResultsGrid::row_count() const {
    // The header counts as a row, so an empty grid has a row_count of 1.
    return rowCount() + 1;
}

void ResultsGrid::add_row(const Text& heading, int32_t position) {
    // Example: with rows 1 to 3 present (row_count 4), position 2 inserts before the present row 2
    // and the new row becomes row 2; position 0, or 4 and above, appends.
    const int row = position >= 1 && position < row_count() ? position - 1 : rowCount();
    insertRow(row);
    const QColor heading_background = palette().color(QPalette::Button);
    setItem(row, 0, new_cell(heading, true, heading_background));
    for (int column = 1; column < column_count; ++column)
        setItem(row, column, new_cell(Text(), false, heading_background));
}

void ResultsGrid::delete_row(int32_t row) {
    // The header and rows past the end cannot be deleted.
    if (row < 1 || row >= row_count()) return;
    const int32_t current = current_row();
    const int32_t column = current_column();
    removeRow(row - 1);
    if (current < 0) return;
    // The current cell follows its row when a row above goes; when its own row
    // goes it keeps its place, which the next row now fills, unless it was the
    // last row.
    int32_t target = row < current ? current - 1 : current;
    // Example: rows 1 to 3 with row 3 current; deleting row 3 leaves target 3, clamped to 2. When
    // no rows remain the target becomes 0 and make_current clears the selection.
    if (target >= row_count()) target = row_count() - 1;
    make_current(target, column);
}

void ResultsGrid::clear_rows() {
    // The current cell is cleared first, so the current-cell signal reports no row before the rows
    // are removed.
    setCurrentCell(-1, -1);
    setRowCount(0);
}

void ResultsGrid::set_column_width(int32_t column, int32_t width) {
    if (column < 0 || column >= column_count || width < 0) return;
    setColumnWidth(column, width);
}

void ResultsGrid::set_cell_text(int32_t row, int32_t column, const Text& value) {
    if (QTableWidgetItem* item = cell(row, column)) item->setText(to_qstring(value));
}

void ResultsGrid::set_cell_text(int32_t row, int32_t column, int32_t value) {
    set_cell_text(row, column, num_to_txt(value));
}

Text ResultsGrid::cell_text(int32_t row, int32_t column) const {
    const QTableWidgetItem* item = cell(row, column);
    return item ? to_text(item->text()) : Text();
}

void ResultsGrid::set_cell_text_color(int32_t row1, int32_t column1, int32_t row2, int32_t column2,
                                      Rgb colour) {
    // The range is inclusive; its start must be a real cell and its end is clamped to the grid, so
    // asking for columns 2 to 99 colours column 2 through the last column.
    if (row2 < row1 || column2 < column1 || !is_cell(row1, column1)) return;
    row2 = std::min(row2, row_count() - 1);
    column2 = std::min(column2, column_count - 1);
    // The asked-for colour is stored on the item; the drawn foreground is the one readable_on
    // gives for it on the palette's base colour.
    const QColor foreground = readable_on(colour, palette().color(QPalette::Base));
    for (int32_t row = row1; row <= row2; ++row) {
        for (int32_t column = column1; column <= column2; ++column) {
            cell(row, column)->setData(chosen_colour_role, to_qcolor(colour));
            cell(row, column)->setForeground(foreground);
        }
    }
}

void ResultsGrid::set_cell_bold(int32_t row, int32_t column, bool bold) {
    if (QTableWidgetItem* item = cell(row, column)) {
        QFont font = item->font();
        font.setBold(bold);
        item->setFont(font);
    }
}

void ResultsGrid::set_cell_tooltip(int32_t row, int32_t column, const QString& tip) {
    if (QTableWidgetItem* item = cell(row, column)) item->setToolTip(tip);
}

bool ResultsGrid::cell_bold(int32_t row, int32_t column) const {
    const QTableWidgetItem* item = cell(row, column);
    return item != nullptr && item->font().bold();
}

Rgb ResultsGrid::cell_text_color(int32_t row, int32_t column) const {
    const QTableWidgetItem* item = cell(row, column);
    const QVariant chosen = item ? item->data(chosen_colour_role) : QVariant();
    // A cell never given a colour, or one that does not exist, reports black.
    return chosen.isValid() ? to_rgb(chosen.value<QColor>()) : black;
}

int32_t ResultsGrid::current_row() const {
    const QModelIndex index = currentIndex();
    // 1-based like the grid's rows; -1 when there is no current cell.
    return index.isValid() ? index.row() + 1 : -1;
}

int32_t ResultsGrid::current_column() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() : -1;
}

bool ResultsGrid::is_cell(int32_t row, int32_t column) const {
    return row >= 0 && row < row_count() && column >= 0 && column < column_count;
}

QTableWidgetItem* ResultsGrid::cell(int32_t row, int32_t column) const {
    if (!is_cell(row, column)) return nullptr;
    // Row 0 maps to the header item and any other row to the widget row one below it.
    return row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
}

void ResultsGrid::press_cell(int32_t row, int32_t column) {
    // A press on the current cell changes nothing, and with no body rows nothing can become
    // current. A press on the header lands on row 1 and a press in column 0 lands on column 1, so
    // (0, 0) makes cell (1, 1) current.
    if (row == current_row() && column == current_column()) return;
    if (row_count() < 2) return;
    make_current(std::max(row, 1), std::max(column, 1));
}

void ResultsGrid::make_current(int32_t row, int32_t column) {
    // Any row outside the body clears the selection instead of moving the current cell.
    if (row < 1 || row >= row_count()) {
        selectionModel()->clear();
        return;
    }
    setCurrentIndex(model()->index(row - 1, column));
}

// Qt's own press handling would make the pressed cell current, column 0
// included, and drag the current cell along with the mouse; the grid keeps its
// own rules instead.
void ResultsGrid::mousePressEvent(QMouseEvent* event) {
    begin_press(event, viewport());
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(position_of(event));
    if (index.isValid()) press_cell(index.row() + 1, index.column());
}

void ResultsGrid::mouseMoveEvent(QMouseEvent* event) {
    track_move(event, viewport());
    // Moves with a button held are not passed on, so Qt does not drag the current cell; moves with
    // no button still reach Qt for hover.
    if (event->buttons() == Qt::NoButton) QTableWidget::mouseMoveEvent(event);  // hover
}

void ResultsGrid::mouseReleaseEvent(QMouseEvent* event) {
    end_press(event, viewport());
}

void ResultsGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The press before it has made the cell current where the rules allow. A
    // link is opened by the click and not edited by a double-click; F2 or
    // typing still edits it.
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(position_of(event));
    if (index.isValid() && index == currentIndex() && index.column() != link_column) edit(index);
}

void ResultsGrid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    // Only a palette change matters here: each body cell with a stored colour gets its foreground
    // recomputed against the new base colour.
    if (event->type() != QEvent::PaletteChange) return;
    const QColor paper = palette().color(QPalette::Base);
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < column_count; ++column) {
            QTableWidgetItem* cell = item(row, column);
            const QVariant chosen = cell ? cell->data(chosen_colour_role) : QVariant();
            if (chosen.isValid())
                cell->setForeground(readable_on(to_rgb(chosen.value<QColor>()), paper));
        }
    }
}

bool ResultsGrid::eventFilter(QObject* watched, QEvent* event) {
    QWidget* header_area = horizontalHeader()->viewport();
    if (watched == header_area) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<const QMouseEvent*>(event);
                begin_press(mouse, header_area);
                if (mouse->button() == Qt::LeftButton) {
                    // logicalIndexAt gives -1 off every section, so a press past the last column
                    // is ignored.
                    const int column = horizontalHeader()->logicalIndexAt(position_of(mouse));
                    if (column >= 0) press_cell(0, column);
                }
                break;
            }
            case QEvent::MouseMove:
                track_move(static_cast<const QMouseEvent*>(event), header_area);
                break;
            case QEvent::MouseButtonRelease:
                end_press(static_cast<const QMouseEvent*>(event), header_area);
                break;
            default:
                break;
        }
    }
    // The header still sees every event, so its column borders can be dragged.
    return QTableWidget::eventFilter(watched, event);
}

void ResultsGrid::begin_press(const QMouseEvent* event, const QWidget* source) {
    if (event->button() != Qt::LeftButton) return;
    // The press state is shared by the body and the header viewport; positions are mapped into
    // grid coordinates so that presses in either place compare alike.
    pressed_ = true;
    moved_ = false;
    press_position_ = source->mapTo(this, position_of(event));
}

void ResultsGrid::track_move(const QMouseEvent* event, const QWidget* source) {
    // Any move away from the press point, even by one pixel, cancels the click.
    if (pressed_ && source->mapTo(this, position_of(event)) != press_position_) moved_ = true;
}

void ResultsGrid::end_press(const QMouseEvent* event, const QWidget* source) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    // A click is a left press and release with no movement in between; the release point is
    // emitted in grid coordinates.
    if (!moved_) emit grid_clicked(source->mapTo(this, position_of(event)));
}

}  // namespace quenvar
