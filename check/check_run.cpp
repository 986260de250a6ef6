// The check run: from the article in the window to the verdict.
#include <algorithm>

#include "check/check.h"
#include "text/cleaning.h"

namespace quenvar {

namespace {

constexpr int32_t highest_segment_length = 38;
constexpr int32_t default_segment_length = 36;
constexpr int32_t lowest_probe_length = 12;
constexpr size_t match_baseline = 6;
constexpr Rgb failure_colour{255, 0, 0};
constexpr Rgb highlight_colour{255, 0, 0};
constexpr Rgb blank_colour{128, 128, 128};

// The window's own texts, in the text model's code page.
Text chinese(std::string_view utf8) {
    return utf8_to_txt(utf8);
}

struct Texts {
    Text empty_article = chinese("请拷贝待检测文章");
    Text notice = chinese("提示");
    Text failed = chinese("失败");
    Text not_checked = chinese("未检测");
    Text blank = chinese("空白");
    Text no_value = chinese("—");
    Text nothing_to_search = chinese("没有可检测的文字");
    Text broke_off = chinese("检测出错，已停止");
    Text verdicts[5] = {chinese("别灰心额，还需努力"), chinese("已经合格，有待提升"),
                        chinese("百尺竿头，更进一步"), chinese("非常不错，挑战满分"),
                        chinese("你乃神人，此文原创")};
};

const Texts& texts() {
    static const Texts* t = new Texts;  // outlives a check still running at exit
    return *t;
}

// Leaves only the header row.
void clear_result_rows(CheckWindow& window) {
    for (int32_t rows = window.row_count(); rows > 1;) {
        window.delete_row(rows - 1);
        const int32_t now = window.row_count();
        if (now >= rows) break;  // a grid that refuses must not hold the run
        rows = now;
    }
}

int32_t setting(CheckWindow& window, Box box) {
    return txt_to_int(window.box_text(box));
}

// Keeps the settings within what a check can use: at most 38 characters per
// segment and at least one (an empty box reads 0, which would cut the article
// into empty segments), and at least 12 characters per probe.
void bound_settings(CheckWindow& window) {
    const int32_t segment_length = setting(window, Box::segment_length);
    if (segment_length > highest_segment_length) {
        window.set_box_text(Box::segment_length, num_to_txt(highest_segment_length));
    } else if (segment_length < 1) {
        window.set_box_text(Box::segment_length, num_to_txt(default_segment_length));
    }
    if (setting(window, Box::probe_length) < lowest_probe_length) {
        window.set_box_text(Box::probe_length, num_to_txt(lowest_probe_length));
    }
}

// The probe goes into the run's pattern; one that is no valid pattern is
// taken as plain text, so that it is never counted with an earlier probe.
void compile_probe(SearchPattern& pattern, const Text& probe) {
    if (!pattern.compile(probe)) pattern.compile_literal(probe);
}

}  // namespace

Text segment_probe(const Text& segment, int32_t probe_length, int32_t segment_length) {
    // Full width first, so that ASCII counts two bytes a character like Chinese.
    const Text taken = probe_length < segment_length
                           ? txt_left(txt_fullwidth(segment), num_to_int(2.0 * probe_length))
                           : txt_halfwidth(segment);
    Text probe = txt_halfwidth(taken);
    probe = txt_replace(std::move(probe), Text("\r\n"), Text());
    probe = txt_replace(std::move(probe), Text(" "), Text());
    return txt_trim(probe);
}

int32_t highlight_count(size_t matches) {
    return matches <= match_baseline
               ? 0
               : static_cast<int32_t>(std::min<size_t>(matches - match_baseline, INT32_MAX));
}

double originality_percentage(int32_t original, int32_t checked) {
    return num_round(static_cast<double>(original) / static_cast<double>(checked), 4) * 100;
}

Text verdict_phrase(int32_t verdict_value) {
    const Text* phrases = texts().verdicts;
    if (verdict_value >= 99) return phrases[4];
    if (verdict_value >= 90) return phrases[3];
    if (verdict_value >= 80) return phrases[2];
    if (verdict_value >= 60) return phrases[1];
    return phrases[0];
}

namespace {

// How many bytes of blanks open `s`: blanks, full-width blanks, tabs, CR and LF.
size_t blank_prefix(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '\xA1' && i + 1 < s.size() && s[i + 1] == '\xA1') {
            i += 2;
        } else {
            break;
        }
    }
    return i;
}

}  // namespace

Text result_cell_text(const SegmentResult& result) {
    switch (result.outcome) {
        case SegmentOutcome::original:
        case SegmentOutcome::copied:
            return num_to_txt(result.highlights);
        case SegmentOutcome::failed:
            return texts().failed;
        case SegmentOutcome::not_checked:
            return texts().not_checked;
        case SegmentOutcome::blank:
            return texts().blank;
    }
    return Text();
}

bool is_blank_segment(const Text& segment) {
    return blank_prefix(segment.view()) == segment.view().size();
}

namespace {

// The probe of a segment that has text to search. Where its opening
// characters are all blanks, the probe would be empty and could find nothing,
// so it is taken from the text after them.
Text probe_of_searchable(const Text& segment, int32_t probe_length, int32_t segment_length) {
    Text probe = segment_probe(segment, probe_length, segment_length);
    if (!probe.empty()) return probe;
    const std::string_view s = segment.view();
    return segment_probe(Text(s.substr(blank_prefix(s))), probe_length, segment_length);
}

// Searches one segment and counts its probe in the page. Once the service has
// asked for verification (`stopped`), nothing more is searched: each further
// request would only prolong the block.
SegmentResult check_segment(CheckWindow& window, const CheckOptions& options,
                            SearchPattern& pattern, SegmentResult result, bool& stopped) {
    if (is_blank_segment(result.text)) {
        result.outcome = SegmentOutcome::blank;
        return result;
    }
    if (stopped) {
        result.outcome = SegmentOutcome::not_checked;
        return result;
    }
    // Read again for every segment: a setting changed during the run
    // applies to the probes that follow.
    const Text probe = probe_of_searchable(result.text, setting(window, Box::probe_length),
                                           setting(window, Box::segment_length));
    compile_probe(pattern, probe);
    const SearchPage page =
        fetch_search_result(Text(encode_search_link(result.link)), options.http);
    stopped = page.status == PageStatus::verification;
    if (page.status != PageStatus::ok) {
        result.outcome = SegmentOutcome::failed;
        result.reason = failure_reason(page);
        return result;
    }
    result.highlights = highlight_count(pattern.find_all(page.text).size());
    result.outcome = result.highlights == 0 ? SegmentOutcome::original : SegmentOutcome::copied;
    return result;
}

void show_in_grid(CheckWindow& window, int32_t row, const SegmentResult& result) {
    window.set_cell_text(row, 2, result_cell_text(result));
    if (result.outcome == SegmentOutcome::copied) {
        window.set_cell_text_color(row, 2, row, 2, highlight_colour);
        window.set_cell_bold(row, 2, true);
    } else if (result.outcome == SegmentOutcome::failed) {
        window.set_cell_text_color(row, 2, row, 2, failure_colour);
    } else if (result.outcome == SegmentOutcome::blank) {
        window.set_cell_text_color(row, 2, row, 2, blank_colour);
    }
    window.set_cell_text(row, 3, result.link);
    window.set_cell_text_color(row, 3, row, 3, link_colour);
}

void count(CheckSummary& summary, const SegmentResult& result) {
    switch (result.outcome) {
        case SegmentOutcome::original:
            ++summary.original;
            ++summary.checked;
            break;
        case SegmentOutcome::copied:
            ++summary.checked;
            break;
        case SegmentOutcome::failed:
            ++summary.failed;
            break;
        case SegmentOutcome::not_checked:
            ++summary.not_checked;
            break;
        case SegmentOutcome::blank:
            ++summary.blank;
            break;
    }
    if (result.outcome != SegmentOutcome::blank) ++summary.searchable;
}

// The percentage of the checked segments, and the verdict only when every
// searchable segment was checked; otherwise how far the check came.
void show_score(CheckWindow& window, const CheckSummary& summary) {
    const bool has_percentage = summary.checked > 0 && summary.error.empty();
    const double percentage =
        has_percentage ? originality_percentage(summary.original, summary.checked) : 0;
    window.set_label_caption(Label::originality_value, has_percentage
                                                           ? txt_join(num_to_txt(percentage), "%")
                                                           : texts().no_value);
    Text verdict;
    if (!summary.error.empty()) {
        verdict = texts().broke_off;
    } else if (summary.searchable == 0) {
        verdict = texts().nothing_to_search;
    } else if (!summary.complete()) {
        verdict = txt_join(chinese("未检测完：已检测 "), num_to_txt(summary.checked), " / ",
                           num_to_txt(summary.searchable), chinese(" 段"));
    } else {
        verdict = verdict_phrase(num_to_int(percentage));
    }
    window.set_label_caption(Label::originality_verdict, verdict);
}

void report(CheckWindow& window, const CheckSummary& summary, CheckProgress::Stage stage,
            int32_t segment) {
    window.report_progress({stage, segment, summary.segments, summary.original, summary.failed,
                            summary.not_checked, summary.blank});
}

void run_steps(CheckWindow& window, const CheckOptions& options, CheckSummary& summary) {
    if (txt_compare(window.box_text(Box::article), Text()) == 0) {
        window.show_message(texts().empty_article, texts().notice);
        return;
    }
    summary.ran = true;
    window.set_box_text(Box::character_count,
                        num_to_txt(character_count(window.box_text(Box::article))));

    bound_settings(window);
    const int32_t piece_size = num_to_int(2.0 * setting(window, Box::segment_length));
    // The pieces of the cut themselves: the article's own text, whatever it holds.
    std::vector<Text> segments = cut_into_pieces(window.box_text(Box::article), piece_size);
    summary.segments = static_cast<int32_t>(segments.size());
    summary.results.reserve(segments.size());

    clear_result_rows(window);
    SearchPattern pattern;
    bool stopped = options.verification_asked;
    for (Text& segment : segments) {
        SegmentResult result;
        result.number = static_cast<int32_t>(summary.results.size()) + 1;
        report(window, summary, CheckProgress::Stage::checking, result.number);
        const int32_t row = window.row_count();
        window.add_row(num_to_txt(row), row);
        result.text = std::move(segment);
        window.set_cell_text(row, 1, result.text);
        result.link = build_search_url(result.text, options.search_host);
        result = check_segment(window, options, pattern, std::move(result), stopped);
        show_in_grid(window, row, result);
        count(summary, result);
        summary.results.push_back(std::move(result));
    }
    summary.verification_asked = stopped;
    report(window, summary,
           stopped ? CheckProgress::Stage::stopped : CheckProgress::Stage::finished,
           summary.segments);
    show_score(window, summary);
}

}  // namespace

CheckSummary run_check(CheckWindow& window, const CheckOptions& options) {
    CheckSummary summary;
    window.set_label_caption(Label::originality_value, Text());
    window.set_label_caption(Label::originality_verdict, Text());
    window.set_start_enabled(false);
    try {
        run_steps(window, options, summary);
    } catch (const std::exception& error) {
        // Out of memory, most likely: the rows shown stand, no score is given.
        summary.error = error.what();
        if (summary.error.empty()) summary.error = "unknown error";
        try {
            show_score(window, summary);
        } catch (const std::exception&) {
        }
    }
    window.set_start_enabled(true);
    return summary;
}

}  // namespace quenvar
