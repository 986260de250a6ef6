/*
 * Writes one FileReport as a plain table, as tab-separated lines or as a JSON object. Each writer
 * first checks file.error and, when it is set, writes only the file's name and that error. Texts
 * go through utf8(); the two terminal formats also pass them through escaped_for_terminal so that
 * control bytes in names, segments or links are shown as escapes rather than obeyed. The JSON form
 * keeps every segment's row, text, status, counts and sources; read_resume_file turns its status
 * names back into outcomes.
 */
#include "cli/report.h"

#include <cstdio>

namespace quenvar::cli {

namespace {

std::string utf8(const Text& text) {
    return txt_to_utf8(text);
}

// Original and copied both read "checked", so a JSON report keeps no per-segment verdict. Any
// value outside the listed cases gives "".
const char* status_name(SegmentOutcome outcome) {
    switch (outcome) {
        case SegmentOutcome::original:
        case SegmentOutcome::copied:
            return "checked";
        case SegmentOutcome::failed:
            return "failed";
        case SegmentOutcome::not_checked:
            return "not_checked";
        case SegmentOutcome::blank:
            return "blank";
    }
    return "";
}

// The window's texts, in UTF-8: 文章字数 and the two result labels.
struct Captions {
    std::string characters, percentage, verdict;
};

// The percentage and verdict come from score_captions, so the table, the TSV and the JSON show the
// same words for the same summary.
Captions captions_of(const CheckSummary& summary) {
    const ScoreCaptions score = score_captions(summary);
    return {utf8(summary.character_count), utf8(score.percentage), utf8(score.verdict)};
}

// A segment's outcome, a failure with its reason.
std::string result_cell(const SegmentResult& result) {
    std::string cell = utf8(outcome_text(result));
    // A failed segment gets its reason in full-width parentheses after the outcome text; other
    // outcomes get the text alone.
    if (result.outcome == SegmentOutcome::failed) cell += "（" + utf8(result.reason) + "）";
    return cell;
}

bool was_checked(const SegmentResult& result) {
    return result.outcome == SegmentOutcome::original || result.outcome == SegmentOutcome::copied;
}

// "来源：<title> — <site> <url>", special cards named as such.
std::string source_line(const ResultSource& source) {
    std::string line = source.organic ? "来源：" : "来源（特殊卡片）：";
    line += utf8(source.title);
    if (!source.site.empty()) line += " — " + utf8(source.site);
    return line + " " + utf8(source.url);
}

// "来源网页 5 个；主要来源：知乎（3 段）、百度百科（2 段）", or "" when no copied
// segment has an ordinary source.
std::string sources_line(const CheckSummary& summary) {
    const int32_t pages = source_page_count(summary);
    const std::vector<SiteTally> sites = top_sites(summary);
    // The empty result lets print_table skip the line entirely.
    if (pages == 0 && sites.empty()) return {};
    std::string line = "来源网页 " + std::to_string(pages) + " 个";
    for (size_t i = 0; i < sites.size(); ++i) {
        // The first site is introduced by the "main sources" label and later ones are joined by
        // "、"; with pages 5 and sites A and B this gives "来源网页 5 个；主要来源：A…、B…".
        line += i == 0 ? "；主要来源：" : "、";
        line += utf8(site_caption(sites[i]));
    }
    return line;
}

nlohmann::json sources_json(const std::vector<ResultSource>& sources) {
    nlohmann::json out = nlohmann::json::array();
    for (const ResultSource& source : sources) {
        out.push_back({{"title", utf8(source.title)},
                       {"url", utf8(source.url)},
                       {"site", utf8(source.site)},
                       {"snippet", utf8(source.snippet)},
                       {"organic", source.organic}});
    }
    return out;
}

nlohmann::json segment_json(const SegmentResult& result) {
    // Highlights and source_count start as null and are filled only for checked segments, so a
    // reader can tell "not counted" from zero. A reason is added only for failed segments, while
    // "sources" is always an array, possibly empty.
    nlohmann::json segment = {{"row", result.number},      {"text", utf8(result.text)},
                              {"link", utf8(result.link)}, {"status", status_name(result.outcome)},
                              {"highlights", nullptr},     {"source_count", nullptr}};
    if (was_checked(result)) {
        segment["highlights"] = result.highlights;
        segment["source_count"] = result.source_count;
    }
    if (result.outcome == SegmentOutcome::failed) segment["reason"] = utf8(result.reason);
    segment["sources"] = sources_json(result.sources);
    return segment;
}

}  // namespace

std::string escaped_for_terminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char code[8];
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F, the C1 controls: some terminals obey them too.
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(text[++i]));
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Sources are listed under a row only when the segment was judged copied, and a blank line closes
// every file, including one with an error.
void print_table(std::ostream& out, const FileReport& file) {
    out << "== " << escaped_for_terminal(file.name) << "\n";
    if (!file.error.empty()) {
        out << "error: " << escaped_for_terminal(file.error) << "\n\n";
        return;
    }
    for (const SegmentResult& result : file.summary.results) {
        out << result.number << "  " << escaped_for_terminal(utf8(result.text)) << "  "
            << result_cell(result) << "  " << escaped_for_terminal(utf8(result.link)) << "\n";
        if (result.outcome != SegmentOutcome::copied) continue;
        for (const ResultSource& source : result.sources)
            out << "    " << escaped_for_terminal(source_line(source)) << "\n";
    }
    const Captions c = captions_of(file.summary);
    out << "字数 " << c.characters << "  原创度 " << c.percentage << "  " << c.verdict << "\n";
    const std::string sources = sources_line(file.summary);
    if (!sources.empty()) out << escaped_for_terminal(sources) << "\n";
    out << "\n";
}

void print_tsv(std::ostream& out, const FileReport& file) {
    const std::string name = escaped_for_terminal(file.name);
    if (!file.error.empty()) {
        out << name << "\terror\t" << escaped_for_terminal(file.error) << "\t\t\t\n";
        return;
    }
    // Six fields a line: a segment's sixth is its first source's address.
    for (const SegmentResult& result : file.summary.results) {
        // Only the first source's address fits the sixth field; a segment with no sources leaves
        // it empty.
        const std::string source = result.sources.empty() ? "" : utf8(result.sources[0].url);
        out << name << "\t" << result.number << "\t" << escaped_for_terminal(utf8(result.text))
            << "\t" << result_cell(result) << "\t" << escaped_for_terminal(utf8(result.link))
            << "\t" << escaped_for_terminal(source) << "\n";
    }
    // The total's sixth is the number of distinct source pages; an error line's is empty.
    const Captions c = captions_of(file.summary);
    // The total line reuses the six-field layout: the characters, percentage and verdict take the
    // places of row, text and result.
    out << name << "\ttotal\t" << c.characters << "\t" << c.percentage << "\t" << c.verdict << "\t"
        << source_page_count(file.summary) << "\n";
}

// The "file" value is written unescaped because JSON does its own escaping. The error case returns
// early with just "file" and "error", and read_resume_file skips such entries.
nlohmann::json to_json(const FileReport& file) {
    nlohmann::json out = {{"file", file.name}};
    if (!file.error.empty()) {
        out["error"] = file.error;
        return out;
    }
    const CheckSummary& summary = file.summary;
    nlohmann::json segments = nlohmann::json::array();
    for (const SegmentResult& result : summary.results) segments.push_back(segment_json(result));
    const Captions c = captions_of(summary);
    out["characters"] = c.characters;
    // Null rather than a percentage when no segment was checked.
    out["percentage"] = summary.checked > 0 ? nlohmann::json(c.percentage) : nullptr;
    // A verdict only for a check that looked at every searchable segment.
    out["verdict"] =
        summary.complete() && summary.searchable > 0 ? nlohmann::json(c.verdict) : nullptr;
    out["label"] = c.verdict;  // what the window shows instead, or beside it
    out["stopped"] = summary.stopped;
    out["searchable"] = summary.searchable;
    out["checked"] = summary.checked;
    out["original"] = summary.original;
    out["failed"] = summary.failed;
    out["not_checked"] = summary.not_checked;
    out["blank"] = summary.blank;
    // Any judge other than sources is written as "count".
    out["judge"] = summary.judge == Judge::sources ? "sources" : "count";
    out["source_pages"] = source_page_count(summary);
    nlohmann::json sites = nlohmann::json::array();
    for (const SiteTally& site : top_sites(summary))
        sites.push_back({{"site", utf8(site.site)}, {"segments", site.segments}});
    out["top_sources"] = std::move(sites);
    out["segments"] = std::move(segments);
    return out;
}

}  // namespace quenvar::cli
