// Where a check's copied segments stand on the web, summed over the run.
#include <algorithm>
#include <set>
#include <string>

#include "check/check_results.h"

namespace quenvar {

Text judge_name(Judge judge) {
    return utf8_to_txt(judge == Judge::sources ? "来源条目" : "页面计数");
}

Text site_caption(const SiteTally& tally) {
    return txt_join(tally.site, utf8_to_txt("（"), num_to_txt(tally.segments),
                    utf8_to_txt(" 段）"));
}

// Counts, for each site, the copied segments whose organic sources name it; cards and sources
// without a site are skipped. The linear find_if keeps sites in the order they first appear.
std::vector<SiteTally> top_sites(const CheckSummary& summary, size_t count) {
    std::vector<SiteTally> tallies;  // in the order the sites first appear
    for (const SegmentResult& result : summary.results) {
        if (result.outcome != SegmentOutcome::copied) continue;
        // A site listed twice under one segment still adds only one to that site's count.
        std::set<std::string_view> counted;  // a site once per segment
        for (const ResultSource& source : result.sources) {
            if (!source.organic || source.site.empty()) continue;
            if (!counted.insert(source.site.view()).second) continue;
            auto found = std::find_if(tallies.begin(), tallies.end(),
                                      [&](const SiteTally& t) { return t.site == source.site; });
            if (found == tallies.end()) {
                tallies.push_back({source.site, 1});
            } else {
                ++found->segments;
            }
        }
    }
    // stable_sort keeps ties in first-appearance order: A(2), B(3), C(2) becomes B, A, C.
    std::stable_sort(tallies.begin(), tallies.end(), [](const SiteTally& a, const SiteTally& b) {
        return a.segments > b.segments;
    });
    // A count of zero returns no sites.
    if (tallies.size() > count) tallies.resize(count);
    return tallies;
}

int32_t source_page_count(const CheckSummary& summary) {
    // Distinct addresses over all copied segments, so a page cited by several segments counts
    // once. The views point into the summary's texts.
    std::set<std::string_view> pages;
    for (const SegmentResult& result : summary.results) {
        if (result.outcome != SegmentOutcome::copied) continue;
        for (const ResultSource& source : result.sources)
            if (source.organic && !source.url.empty()) pages.insert(source.url.view());
    }
    return static_cast<int32_t>(pages.size());
}

}  // namespace quenvar
