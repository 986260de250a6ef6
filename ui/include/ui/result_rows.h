// How a check's results look in the results grid: the one place that knows
// which row, column, text and colour each result takes.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>

#include "check/check_results.h"
#include "ui/looks.h"

namespace quenvar {

class ResultsGrid;

inline constexpr Rgb link_colour{0, 128, 0};
inline constexpr Rgb opened_link_colour{128, 0, 128};
inline constexpr Rgb copied_colour{255, 0, 0};  // bold
inline constexpr Rgb failed_colour{255, 0, 0};
inline constexpr Rgb blank_colour{128, 128, 128};

// Column 1, the segments' text, at the window's designed size.
inline constexpr int32_t segment_column_width = 450;
// Column 3: 来源数, the ordinary results that hold the segment's probe.
inline constexpr int32_t source_count_column = 3;

// Gives the grid its column widths and header texts.
void prepare_results_grid(ResultsGrid& grid);

// Row `number` with the segment's number in column 0 and its text in column 1.
void add_segment_row(ResultsGrid& grid, int32_t number, const Text& text);
// Column 2: the highlight count, red and bold when copied, or 失败 in red (its
// reason in the tooltip), 未检测, or 空白 in grey; column 3: its 来源数 when its page
// came, else nothing; column 4: the search link in green.
void show_segment_result(ResultsGrid& grid, const SegmentResult& result);

// Every row of the grid, the header row first, as tab-separated lines that a
// spreadsheet takes: a cell holding a tab, a line break or a quote is quoted.
QString results_as_tsv(const ResultsGrid& grid);

// "正在检测 第 k / N 段".
QString checking_line(int32_t segment, int32_t segments);
// "等待 s 秒后检测第 k / N 段".
QString waiting_line(std::chrono::seconds left, int32_t segment, int32_t segments);
// "搜索服务要求验证：请在 m:ss 后点击继续检测", or that it may be clicked now
// once `left` is over; in the classic profile it adds that the browser one is there.
QString verification_line(std::chrono::seconds left, bool classic);
// How a run ended, for the line below the grid; where copied segments have
// sources, also how many pages hold them and the sites holding the most.
QString summary_line(const CheckSummary& summary);

}  // namespace quenvar
