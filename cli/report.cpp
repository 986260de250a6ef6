#include "cli/report.h"

#include <cstdio>

namespace quenvar::cli {

namespace {

std::string utf8(const Text& text) {
    return txt_to_utf8(text);
}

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

Captions captions_of(const CheckSummary& summary) {
    const ScoreCaptions score = score_captions(summary);
    return {utf8(summary.character_count), utf8(score.percentage), utf8(score.verdict)};
}

// A segment's outcome, a failure with its reason.
std::string result_cell(const SegmentResult& result) {
    std::string cell = utf8(outcome_text(result));
    if (result.outcome == SegmentOutcome::failed) cell += "（" + utf8(result.reason) + "）";
    return cell;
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

void print_table(std::ostream& out, const FileReport& file) {
    out << "== " << escaped_for_terminal(file.name) << "\n";
    if (!file.error.empty()) {
        out << "error: " << escaped_for_terminal(file.error) << "\n\n";
        return;
    }
    for (const SegmentResult& result : file.summary.results) {
        out << result.number << "  " << escaped_for_terminal(utf8(result.text)) << "  "
            << result_cell(result) << "  " << escaped_for_terminal(utf8(result.link)) << "\n";
    }
    const Captions c = captions_of(file.summary);
    out << "字数 " << c.characters << "  原创度 " << c.percentage << "  " << c.verdict << "\n\n";
}

void print_tsv(std::ostream& out, const FileReport& file) {
    const std::string name = escaped_for_terminal(file.name);
    if (!file.error.empty()) {
        out << name << "\terror\t" << escaped_for_terminal(file.error) << "\t\t\n";
        return;
    }
    for (const SegmentResult& result : file.summary.results) {
        out << name << "\t" << result.number << "\t" << escaped_for_terminal(utf8(result.text))
            << "\t" << result_cell(result) << "\t" << escaped_for_terminal(utf8(result.link))
            << "\n";
    }
    const Captions c = captions_of(file.summary);
    out << name << "\ttotal\t" << c.characters << "\t" << c.percentage << "\t" << c.verdict << "\n";
}

nlohmann::json to_json(const FileReport& file) {
    nlohmann::json out = {{"file", file.name}};
    if (!file.error.empty()) {
        out["error"] = file.error;
        return out;
    }
    const CheckSummary& summary = file.summary;
    nlohmann::json segments = nlohmann::json::array();
    for (const SegmentResult& result : summary.results) {
        nlohmann::json segment = {{"row", result.number},
                                  {"text", utf8(result.text)},
                                  {"link", utf8(result.link)},
                                  {"status", status_name(result.outcome)},
                                  {"highlights", nullptr}};
        if (result.outcome == SegmentOutcome::original || result.outcome == SegmentOutcome::copied)
            segment["highlights"] = result.highlights;
        if (result.outcome == SegmentOutcome::failed) segment["reason"] = utf8(result.reason);
        segments.push_back(std::move(segment));
    }
    const Captions c = captions_of(summary);
    out["characters"] = c.characters;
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
    out["segments"] = std::move(segments);
    return out;
}

}  // namespace quenvar::cli
