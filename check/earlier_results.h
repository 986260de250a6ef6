// Taking up a check where it broke off: the results of an earlier check of
// the same article that need no search again.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "check/check_results.h"

namespace quenvar {

// Whether the earlier check cut the article into exactly these segments.
bool same_cut(const CheckSummary& earlier, const std::vector<Text>& segments);

// Segment `index`'s earlier result where its page came, or it was blank:
// judged anew by `judge`; nullopt where it failed or was not checked.
std::optional<SegmentResult> kept_result(const CheckSummary& earlier, size_t index, Judge judge);

}  // namespace quenvar
