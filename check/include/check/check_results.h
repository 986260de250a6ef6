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

// 判定依据: what makes a checked segment copied.
enum class Judge {
    page_count,  // 页面计数: its probe stands in its page more than six times (the default)
    sources,     // 来源条目: at least one ordinary result on its page holds its probe
};

// A stretch of a text, in bytes of the text model.
struct TextRange {
    int32_t offset = 0;
    int32_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A result on a segment's result page whose title or snippet holds the
// segment's probe: a page of the web where the text stands.
struct ResultSource {
    Text title;  // the result's title, without markup
    Text url;    // the source page's address; the service's own result link where no other is given
    Text site;   // the site as the page names it, or the address's host
    Text snippet;  // the summary the page shows, without markup
    // An ordinary result, not a special card (an AI answer, an encyclopaedia,
    // news or video card): only ordinary results count toward 来源数.
    bool organic = true;
    std::vector<TextRange> title_matches;    // where the probe stands in the title
    std::vector<TextRange> snippet_matches;  // and in the snippet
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
    // 来源数: the ordinary results on its page that hold its probe.
    int32_t source_count = 0;
    // Every result on its page holding its probe: ordinary results first,
    // then special cards, each in page order. Evidence beside the outcome.
    std::vector<ResultSource> sources;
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
    bool article_changed = false;        // taken up, the article no longer cut as before
    Judge judge = Judge::page_count;     // what made a segment copied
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

// 页面计数 or 来源条目.
Text judge_name(Judge judge);

// A site that holds copied segments, and how many.
struct SiteTally {
    Text site;
    int32_t segments = 0;
};
// "知乎（3 段）": a site and how many copied segments it holds.
Text site_caption(const SiteTally& tally);
// The sites of the ordinary results that hold the most copied segments, most
// first, ties in the order they first appear; at most `count` of them.
std::vector<SiteTally> top_sites(const CheckSummary& summary, size_t count = 3);
// How many distinct pages (the ordinary results' addresses) hold copied segments.
int32_t source_page_count(const CheckSummary& summary);

// The share of original segments, rounded to four places, times 100.
double originality_percentage(int32_t original, int32_t checked);
// The phrase for a verdict value: the percentage truncated toward zero.
Text verdict_phrase(int32_t verdict_value);

}  // namespace quenvar
