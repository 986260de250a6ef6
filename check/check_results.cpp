// Counting results and turning them into the captions the user reads.
#include "check/check_results.h"

namespace quenvar {

namespace {

// The program's own texts, in the text model's code page.
Text chinese(std::string_view utf8) {
    return utf8_to_txt(utf8);
}

// Each text is converted from UTF-8 once, when texts() first builds the shared instance; verdicts
// runs from the lowest score band to the highest, the order verdict_phrase indexes.
struct Texts {
    Text failed = chinese("失败");
    Text not_checked = chinese("未检测");
    Text blank = chinese("空白");
    Text no_value = chinese("—");
    Text nothing_to_search = chinese("没有可检测的文字");
    Text broke_off = chinese("检测出错，已停止");
    Text checked_so_far = chinese("未检测完：已检测 ");
    Text segments = chinese(" 段");
    Text verdicts[5] = {chinese("别灰心额，还需努力"), chinese("已经合格，有待提升"),
                        chinese("百尺竿头，更进一步"), chinese("非常不错，挑战满分"),
                        chinese("你乃神人，此文原创")};
};

const Texts& texts() {
    // A function-local static, so it is built on the first call and every later call returns the
    // same instance.
    static const Texts t;
    return t;
}

}  // namespace

// original raises both original and checked, copied only checked, and failed, not_checked and
// blank only their own count. Every outcome but blank also raises searchable, so checked is
// original plus copied, and searchable is checked plus failed plus not_checked.
void add_result(CheckSummary& summary, SegmentResult result) {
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
    summary.results.push_back(std::move(result));
}

Text outcome_text(const SegmentResult& result) {
    switch (result.outcome) {
        case SegmentOutcome::original:
        case SegmentOutcome::copied:
            // Only segments whose page came show a number, the highlight count, zero included.
            return num_to_txt(result.highlights);
        case SegmentOutcome::failed:
            return texts().failed;
        case SegmentOutcome::not_checked:
            return texts().not_checked;
        case SegmentOutcome::blank:
            return texts().blank;
    }
    // Reached only for a value outside the listed outcomes.
    return Text();
}

double originality_percentage(int32_t original, int32_t checked) {
    // checked must not be zero; score_captions only calls this with checked above zero.
    return num_round(static_cast<double>(original) / static_cast<double>(checked), 4) * 100;
}

Text verdict_phrase(int32_t verdict_value) {
    const Text* phrases = texts().verdicts;
    // Bands: 99 and up, 90 to 98, 80 to 89, 60 to 79, below 60; a value of 85 picks phrases[2].
    if (verdict_value >= 99) return phrases[4];
    if (verdict_value >= 90) return phrases[3];
    if (verdict_value >= 80) return phrases[2];
    if (verdict_value >= 60) return phrases[1];
    return phrases[0];
}

// Only segments whose page came count; the verdict needs every searchable one.
ScoreCaptions score_captions(const CheckSummary& summary) {
    const Texts& t = texts();
    // A percentage is shown only when at least one segment's page came and the run ended without
    // an error; otherwise the caption is the no-value text.
    const bool has_percentage = summary.checked > 0 && summary.error.empty();
    const double percentage =
        has_percentage ? originality_percentage(summary.original, summary.checked) : 0;
    ScoreCaptions captions;
    captions.percentage = has_percentage ? txt_join(num_to_txt(percentage), "%") : t.no_value;
    // The order matters: an error outranks everything, then an article with nothing to search,
    // then a check that did not finish, and only then the score band.
    if (!summary.error.empty()) {
        captions.verdict = t.broke_off;
    } else if (summary.searchable == 0) {
        captions.verdict = t.nothing_to_search;
    } else if (!summary.complete()) {
        captions.verdict = txt_join(t.checked_so_far, num_to_txt(summary.checked), " / ",
                                    num_to_txt(summary.searchable), t.segments);
    } else {
        captions.verdict = verdict_phrase(num_to_int(percentage));
    }
    return captions;
}

}  // namespace quenvar
