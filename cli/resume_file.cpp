/*
 * Rebuilds earlier check results from a JSON report written by the report writer, so that a new
 * run can take up where it left off. Each file entry that has segments and no error becomes a
 * CheckSummary, which is filled by passing every segment through add_result in the order stored.
 * Any parse error or missing required key turns into a message string instead of a partial result.
 */
#include "cli/resume_file.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace quenvar::cli {

namespace {

using nlohmann::json;

// "not_checked", and any status not listed, give not_checked, so such a segment will be checked
// again.
SegmentOutcome outcome_of(const std::string& status) {
    // A checked segment is judged anew from its counts when it is taken up.
    if (status == "checked") return SegmentOutcome::original;
    if (status == "failed") return SegmentOutcome::failed;
    if (status == "blank") return SegmentOutcome::blank;
    return SegmentOutcome::not_checked;
}

ResultSource source_of(const json& source) {
    ResultSource s;
    s.title = utf8_to_txt(source.value("title", ""));
    s.url = utf8_to_txt(source.value("url", ""));
    s.site = utf8_to_txt(source.value("site", ""));
    s.snippet = utf8_to_txt(source.value("snippet", ""));
    // A source without the "organic" key counts as an ordinary one.
    s.organic = source.value("organic", true);
    return s;
}

// Row, text and status are required: at() throws for a missing key, which makes read_resume_file
// reject the whole file. Highlights and source_count are read only when they are numbers, so the
// nulls written for unchecked segments leave the defaults.
SegmentResult result_of(const json& segment) {
    SegmentResult result;
    result.number = segment.at("row").get<int32_t>();
    result.text = utf8_to_txt(segment.at("text").get<std::string>());
    result.link = utf8_to_txt(segment.value("link", ""));
    result.outcome = outcome_of(segment.at("status").get<std::string>());
    if (segment.contains("highlights") && segment["highlights"].is_number())
        result.highlights = segment["highlights"].get<int32_t>();
    if (segment.contains("source_count") && segment["source_count"].is_number())
        result.source_count = segment["source_count"].get<int32_t>();
    if (segment.contains("sources"))
        for (const json& source : segment["sources"]) result.sources.push_back(source_of(source));
    result.reason = utf8_to_txt(segment.value("reason", ""));
    return result;
}

}  // namespace

std::variant<EarlierChecks, std::string> read_resume_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The failure is returned as the string alternative of the variant rather than thrown.
    if (!in) return "cannot read " + path;
    try {
        const json report = json::parse(in);
        EarlierChecks checks;
        for (const json& file : report.at("files")) {
            // Files that failed last time, or that have no segments, are left out, so they are
            // checked afresh.
            if (file.contains("error") || !file.contains("segments")) continue;
            auto summary = std::make_shared<CheckSummary>();
            for (const json& segment : file["segments"]) add_result(*summary, result_of(segment));
            // Entries are keyed by the "file" string; a name appearing twice keeps the later
            // entry.
            checks[file.at("file").get<std::string>()] = std::move(summary);
        }
        return checks;
    } catch (const std::exception& error) {
        return path + " is no report of quenvar-check: " + error.what();
    }
}

}  // namespace quenvar::cli
