// The check run: from the article and its settings to a result per segment.
#include "check/check_run.h"

#include <algorithm>

#include "check/page_matching.h"
#include "check/result_entries.h"
#include "cleaning/cleaning.h"
#include "earlier_results.h"
#include "pacing.h"
#include "page_storage.h"

namespace quenvar {

namespace {

constexpr int32_t highest_segment_length = 38;
constexpr int32_t default_segment_length = 36;
constexpr int32_t lowest_probe_length = 12;
constexpr size_t match_baseline = 6;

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

int32_t read_setting(CheckInputs& inputs, Setting which) {
    return txt_to_int(inputs.setting(which));
}

// Keeps the settings within what a check can use: at most 38 characters per
// segment and at least one (an empty box reads 0, which would cut the article
// into empty segments), and at least 12 characters per probe.
void bound_settings(CheckInputs& inputs) {
    const int32_t segment_length = read_setting(inputs, Setting::segment_length);
    if (segment_length > highest_segment_length) {
        inputs.replace_setting(Setting::segment_length, num_to_txt(highest_segment_length));
    } else if (segment_length < 1) {
        inputs.replace_setting(Setting::segment_length, num_to_txt(default_segment_length));
    }
    if (read_setting(inputs, Setting::probe_length) < lowest_probe_length) {
        inputs.replace_setting(Setting::probe_length, num_to_txt(lowest_probe_length));
    }
}

// The probe goes into the run's pattern; one that is no valid pattern is
// taken as plain text, so that it is never counted with an earlier probe.
void compile_probe(SearchPattern& pattern, const Text& probe) {
    if (!pattern.compile(probe)) pattern.compile_literal(probe);
}

// The probe of a segment that has text to search. Where its opening
// characters are all blanks, the probe would be empty and could find nothing,
// so it is taken from the text after them.
Text probe_of_searchable(const Text& segment, int32_t probe_length, int32_t segment_length) {
    Text probe = segment_probe(segment, probe_length, segment_length);
    if (!probe.empty()) return probe;
    const std::string_view s = segment.view();
    return segment_probe(Text(s.substr(blank_prefix(s))), probe_length, segment_length);
}

// One run's state between its segments.
struct Run {
    CheckInputs& inputs;
    CheckListener& listener;
    const CheckOptions& options;
    HttpOptions http;  // the options' own, with the run's stop
    std::stop_token stop;
    SearchPattern pattern;
    PageStorage storage;  // kept from page to page
    // Once the service has asked for verification nothing more is searched:
    // each further request would only prolong the block.
    bool verification_asked = false;
    bool stopped = false;
    Pacing pacing;
    bool searched = false;  // a search has gone out: the next one waits
};

SegmentResult not_checked(const Run& run, SegmentResult result) {
    result.outcome = SegmentOutcome::not_checked;
    result.reason = utf8_to_txt(run.verification_asked ? "搜索服务要求验证" : "检测已停止");
    return result;
}

// The results on the page that hold the probe. They are evidence beside the
// count: a page whose results cannot be read gives none, never a failure.
void add_sources(const Run& run, SegmentResult& result, const SearchPage& page,
                 const std::vector<MatchSpan>& matches) {
    try {
        PageSources found =
            page_sources(page.text, page.results_at, run.pattern, matches, run.options.search_host);
        result.sources = std::move(found.sources);
        result.source_count = found.source_count;
    } catch (const std::exception&) {
        result.sources.clear();
        result.source_count = 0;
    }
}

SegmentResult check_segment(Run& run, SegmentResult result) {
    if (is_blank_segment(result.text)) {
        result.outcome = SegmentOutcome::blank;
        return result;
    }
    run.stopped = run.stopped || run.stop.stop_requested();
    if (run.verification_asked || run.stopped) return not_checked(run, std::move(result));
    // Read again for every segment: a setting changed during the run
    // applies to the probes that follow.
    const int32_t probe_length = read_setting(run.inputs, Setting::probe_length);
    result.probe = probe_of_searchable(result.text, probe_length,
                                       read_setting(run.inputs, Setting::segment_length));
    compile_probe(run.pattern, result.probe);
    if (const auto pause = run.searched ? run.pacing.next() : std::chrono::milliseconds(0);
        pause.count() > 0) {
        run.listener.pausing(result.number, pause);
        if (!pause_unless_stopped(pause, run.stop)) {
            run.stopped = true;
            return not_checked(run, std::move(result));
        }
    }
    run.searched = true;
    SearchPage page =
        fetch_search_result(Text(encode_search_link(result.link)), run.http, run.storage);
    if (page.status == PageStatus::stopped) {
        run.stopped = true;
        return not_checked(run, std::move(result));
    }
    run.verification_asked = page.status == PageStatus::verification;
    if (page.status != PageStatus::ok) {
        result.outcome = SegmentOutcome::failed;
        result.reason = failure_reason(page);
        return result;
    }
    const std::vector<MatchSpan> matches = run.pattern.match_spans(page.text.view());
    add_sources(run, result, page, matches);
    run.storage.reuse(std::move(page));
    result.matches = static_cast<int32_t>(std::min<size_t>(matches.size(), INT32_MAX));
    result.highlights = highlight_count(matches.size());
    const bool copied =
        run.options.judge == Judge::sources ? result.source_count > 0 : result.highlights > 0;
    result.outcome = copied ? SegmentOutcome::copied : SegmentOutcome::original;
    return result;
}

// False when the article was empty and nothing ran.
bool run_steps(Run& run, CheckListener& listener, CheckSummary& summary) {
    CheckInputs& inputs = run.inputs;
    if (txt_compare(inputs.article(), Text()) == 0) {
        listener.article_empty();
        return false;
    }
    summary.ran = true;
    summary.judge = run.options.judge;
    summary.character_count = num_to_txt(character_count(inputs.article()));
    bound_settings(inputs);
    const int32_t piece_size = num_to_int(2.0 * read_setting(inputs, Setting::segment_length));
    // The pieces of the cut themselves: the article's own text, whatever it holds.
    std::vector<Text> segments = cut_into_pieces(inputs.article(), piece_size);
    summary.segments = static_cast<int32_t>(segments.size());
    summary.results.reserve(segments.size());
    const CheckSummary* earlier = run.options.earlier.get();
    if (earlier != nullptr && !same_cut(*earlier, segments)) {
        summary.article_changed = true;  // nothing is checked: the results would not fit
        return true;
    }
    listener.run_started(summary.character_count, segments);

    for (Text& segment : segments) {
        SegmentResult result;
        result.number = static_cast<int32_t>(summary.results.size()) + 1;
        result.text = std::move(segment);
        listener.segment_started(result.number, result.text);
        std::optional<SegmentResult> kept =
            earlier ? kept_result(*earlier, summary.results.size(), run.options.judge)
                    : std::nullopt;
        if (kept) {
            result = std::move(*kept);
        } else {
            result.link =
                build_search_url(result.text, run.options.search_host, run.options.http.profile);
            result = check_segment(run, std::move(result));
        }
        listener.segment_finished(result);
        add_result(summary, std::move(result));
    }
    summary.verification_asked = run.verification_asked;
    summary.stopped = run.stopped;
    return true;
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

bool is_blank_segment(const Text& segment) {
    return blank_prefix(segment.view()) == segment.view().size();
}

CheckSummary run_check(CheckInputs& inputs, CheckListener& listener, const CheckOptions& options,
                       std::stop_token stop) {
    CheckSummary summary;
    Run run{inputs,  listener,
            options, options.http,
            stop,    {},
            {},      options.verification_asked,
            false,   Pacing(options.pause, options.pause_spread)};
    run.http.stop = stop;
    if (!run.http.sharing) run.http.sharing = make_http_sharing();  // cookies kept for the run
    try {
        if (!run_steps(run, listener, summary)) return summary;
    } catch (const std::exception& error) {
        // Out of memory, most likely: the results so far stand, no score is given.
        summary.error = error.what();
        if (summary.error.empty()) summary.error = "unknown error";
    }
    try {
        listener.run_finished(summary);
    } catch (const std::exception&) {
    }
    return summary;
}

}  // namespace quenvar
