// What a check finds: one result per segment and the run's summary, as data
// for the window, quenvar-check and anything else that shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/text.h"

namespace quenvar {

enum class SegmentOutcome {
    original,     // its page came and holds no highlighted hits
    copied,       // its page came and holds highlighted hits
    failed,       // its page could not be obtained
    not_checked,  // left unsearched: the check was stopped, or the service asked for verification
    blank,        // nothing to search: blanks and line breaks only
};

struct SegmentResult {
    int32_t number = 0;  // from 1, in article order
    Text text;
    Text probe;  // what was counted in its page; "" unless it was searched
    Text link;   // the search link as the user sees it
    SegmentOutcome outcome = SegmentOutcome::not_checked;
    int32_t matches = 0;     // the probe's matches in its page
    int32_t highlights = 0;  // those beyond the baseline: > 0 means copied
    // Why it failed, in the user's words (连接失败, 超时 …), or why it was
    // not checked (检测已停止, 搜索服务要求验证).
    Text reason;
};

struct CheckSummary {
    bool ran = false;                    // false when the article was empty
    Text character_count;                // the article's character count as shown ("500.5")
    int32_t segments = 0;                // after the cut
    int32_t searchable = 0;              // segments that are not blank
    int32_t checked = 0;                 // searchable segments whose result page arrived
    int32_t original = 0;                // checked segments with no highlighted hits
    int32_t failed = 0;                  // segments whose page could not be obtained
    int32_t not_checked = 0;             // segments left unsearched
    int32_t blank = 0;                   // segments with nothing to search
    bool verification_asked = false;     // the service asked for it: nothing more was searched
    bool stopped = false;                // the user stopped the check before its end
    std::string error;                   // why the run broke off, when it did (out of memory, say)
    std::vector<SegmentResult> results;  // one per segment, in article order

    // Every searchable segment was checked: only then is there a verdict.
    bool complete() const { return error.empty() && failed == 0 && not_checked == 0; }
};

// Adds a finished segment's result to the counts and the results.
void add_result(CheckSummary& summary, SegmentResult result);

// A segment's outcome in a word: its highlight count, or 失败, 未检测 or 空白.
Text outcome_text(const SegmentResult& result);

// The two result captions: the percentage ("66.67%", or "—" when no segment
// was checked) and the verdict phrase, or how far an incomplete check came.
struct ScoreCaptions {
    Text percentage;
    Text verdict;
};
ScoreCaptions score_captions(const CheckSummary& summary);

// The share of original segments, rounded to four places, times 100.
double originality_percentage(int32_t original, int32_t checked);
// The phrase for a verdict value: the percentage truncated toward zero.
Text verdict_phrase(int32_t verdict_value);

}  // namespace quenvar
