/*
 * Keeps the segments of the current run and their results, and shows the selected grid row in the
 * details panel: the result when one has arrived, otherwise the bare segment text. The grid's
 * current-cell signal drives show_row, and a result for the row on show refreshes it at once.
 * run_started must come before segment_finished and run_finished, since it sizes the result list
 * that they fill by segment number. Marks in the article editor follow along: they are tracked at
 * the start, selected with the row, and set for copied segments at the end.
 */
#include "ui/result_details.h"

#include <QPlainTextEdit>
#include <QSplitter>
#include <algorithm>

#include "ui/commands.h"
#include "ui/details_panel.h"
#include "ui/main_window.h"
#include "ui/results_grid.h"

namespace quenvar {

namespace {

// The panel's share of the place when it opens.
constexpr int panel_share_percent = 40;

}  // namespace

ResultDetails::ResultDetails(MainWindow& window)
    : QObject(&window), window_(window), marks_(new ArticleMarks(*window.编辑框_待检测原创度内容)) {
    window.浏览框_段落详情->set_opener(
        [&window](const Text& link) { open_source_link(window, link); });
    connect(window.高级表格_原创度, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous_row, int) {
                // The widget counts rows from 0 without the header, while grid rows count the
                // header as row 0, so one is added; a widget row of -1 means there is no current
                // cell.
                if (row != previous_row) show_row(row < 0 ? -1 : row + 1);
            });
}

void ResultDetails::run_started(const std::vector<Text>& segments) {
    segments_ = segments;
    results_.assign(segments.size(), std::nullopt);
    marks_->track(segments);
    window_.浏览框_段落详情->show_nothing();
}

void ResultDetails::segment_finished(const SegmentResult& result) {
    // Results are stored by 1-based segment number, and numbers outside the run are dropped.
    if (result.number < 1 || static_cast<size_t>(result.number) > results_.size()) return;
    results_[static_cast<size_t>(result.number - 1)] = result;
    // Grid row numbers equal segment numbers, so the panel is redrawn only when this segment's row
    // is the one on show.
    if (window_.高级表格_原创度->current_row() == result.number) show_row(result.number);
}

void ResultDetails::run_finished(const CheckSummary& summary) {
    std::vector<int32_t> copied;
    for (const SegmentResult& result : summary.results)
        if (result.outcome == SegmentOutcome::copied) copied.push_back(result.number);
    marks_->mark(copied);
}

void ResultDetails::show_row(int32_t row) {
    DetailsPanel& panel = *window_.浏览框_段落详情;
    // Rows that no run drew (none, or typed in by hand) have no details.
    if (row < 1 || static_cast<size_t>(row) > segments_.size()) {
        panel.show_nothing();
        return;
    }
    const std::optional<SegmentResult>& result = results_[static_cast<size_t>(row - 1)];
    if (result) {
        panel.show_result(*result);
        open_panel();
    } else {
        panel.show_segment(row, segments_[static_cast<size_t>(row - 1)]);
    }
    marks_->select(row);
}

void ResultDetails::open_panel() {
    QSplitter& area = *window_.分隔条_结果;
    DetailsPanel& panel = *window_.浏览框_段落详情;
    // A visible panel with height is left alone; a panel dragged shut has size 0 and is opened
    // again.
    if (!panel.isHidden() && area.sizes().value(1) > 0) return;
    panel.show();
    const int room = std::max(0, area.height() - area.handleWidth());
    // Example: a splitter 325 high with a 5-pixel handle leaves 320, so 128 go to the panel and
    // 192 to the grid.
    const int below = room * panel_share_percent / 100;
    area.setSizes({room - below, below});
}

}  // namespace quenvar
