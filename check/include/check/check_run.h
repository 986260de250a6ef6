// The check run: from the article and its two settings to one result per
// segment and a score, reported as it goes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "check/check_results.h"
#include "check/page_retrieval.h"
#include "text/text.h"

namespace quenvar {

struct CheckOptions {
    std::string search_host{default_search_host};
    HttpOptions http;
    // The search service has already asked for verification (in an earlier
    // check of a batch): no segment is searched, each is left not checked.
    bool verification_asked = false;
    // What makes a checked segment copied.
    Judge judge = Judge::page_count;
    // The pause before every search but the first, off by up to
    // `pause_spread` of it either way at random.
    std::chrono::milliseconds pause{0};
    double pause_spread = 0.5;
    // An earlier check of the same article to take up: its segments whose
    // page came (or that were blank) stand as they were, judged anew; only
    // those that failed or were not checked are searched. When the article
    // no longer cuts into the same segments nothing is checked, and the
    // summary says article_changed.
    std::shared_ptr<const CheckSummary> earlier;
};

enum class Setting {
    segment_length,  // characters per segment (每段落字数)
    probe_length,    // characters per probe (飘红检测字数)
};

// Where a run reads what the user typed. It reads afresh each time: the
// article three times as the run starts, the settings once to bound them, the
// segment length for the cut, and both again for every segment's probe, so a
// setting changed during a run applies to the segments that follow.
// Called on the run's thread.
class CheckInputs {
public:
    virtual ~CheckInputs() = default;
    // With line breaks as "\r\n".
    virtual Text article() = 0;
    virtual Text setting(Setting setting) = 0;
    // A setting out of bounds is replaced where the user typed it.
    virtual void replace_setting(Setting setting, const Text& value) = 0;
};

// What a run reports, in this order: either article_empty alone, or
// run_started, then segment_started and segment_finished for each segment,
// then run_finished. Called on the run's thread; every call returns at once.
class CheckListener {
public:
    virtual ~CheckListener() = default;
    // Nothing to check: the user is asked to paste an article ("请拷贝待检测文章").
    virtual void article_empty() {}
    // The article's character count as shown, and its segments.
    virtual void run_started(const Text& character_count, const std::vector<Text>& segments) = 0;
    virtual void segment_started(int32_t number, const Text& text) = 0;
    // The run waits `pause` before it searches segment `number`.
    virtual void pausing(int32_t /*number*/, std::chrono::milliseconds /*pause*/) {}
    virtual void segment_finished(const SegmentResult& result) = 0;
    // Also when the run broke off (summary.error) or was stopped.
    virtual void run_finished(const CheckSummary& summary) = 0;
};

// A segment with nothing to search: only blanks, full-width blanks, tabs, CR and LF.
bool is_blank_segment(const Text& segment);

// The probe of a segment: its first probe_length characters, counting ASCII
// as full-width ones, in half width without line breaks and blanks; the whole
// segment when probe_length is not below segment_length.
Text segment_probe(const Text& segment, int32_t probe_length, int32_t segment_length);
// The first six matches of a probe in its page do not count.
int32_t highlight_count(size_t matches);

// One whole check. Only segments whose result page came count toward the
// percentage; a failed, unchecked or blank one never does. A stop ends the
// request under way at once and leaves it and every later segment not
// checked. Returns what run_finished received.
CheckSummary run_check(CheckInputs& inputs, CheckListener& listener,
                       const CheckOptions& options = {}, std::stop_token stop = {});

}  // namespace quenvar
