/*
 * Decides what an earlier check of the same article can give a new one. same_cut requires the same
 * segment texts in the same order. kept_result then hands back copies of results whose page came
 * or that were blank, so only failed and unchecked segments are searched again.
 */
#include "earlier_results.h"

namespace quenvar {

bool same_cut(const CheckSummary& earlier, const std::vector<Text>& segments) {
    if (earlier.results.size() != segments.size()) return false;
    for (size_t i = 0; i < segments.size(); ++i)
        if (earlier.results[i].text != segments[i]) return false;
    return true;
}

std::optional<SegmentResult> kept_result(const CheckSummary& earlier, size_t index, Judge judge) {
    if (index >= earlier.results.size()) return std::nullopt;
    SegmentResult result = earlier.results[index];
    switch (result.outcome) {
        case SegmentOutcome::original:
        case SegmentOutcome::copied: {
            // The same rule a fresh check uses, so a change of judge applies to a kept result
            // without a new search.
            const bool copied =
                judge == Judge::sources ? result.source_count > 0 : result.highlights > 0;
            result.outcome = copied ? SegmentOutcome::copied : SegmentOutcome::original;
            return result;
        }
        case SegmentOutcome::blank:
            return result;
        case SegmentOutcome::failed:
        case SegmentOutcome::not_checked:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace quenvar
