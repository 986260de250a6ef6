/*
 * Finds an id value, a class attribute's value and its tag, and whether an offset stands in text,
 * using byte searches and no parsing. find_class_tag walks every class= with find_bytes and passes
 * the byte after its opening quote to class_attribute_at. That function walks back to confirm the
 * attribute name and find its tag, and has_class then tests the classes. No state is shared: each
 * function reads only the view it is given.
 */
#include "markup_scan.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace quenvar {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

}  // namespace

// An occurrence of `name` counts only when id= comes right before it. With a quote, the same quote
// must follow the name, so id="content_left2" and id="xcontent_left" are passed over and the
// search resumes after that occurrence.
size_t find_id(std::string_view markup, std::string_view name, size_t from) {
    for (size_t at = find_bytes(markup, name, from); at != std::string_view::npos;
         at = find_bytes(markup, name, at + name.size())) {
        const std::string_view before = markup.substr(0, at);
        const size_t after = at + name.size();
        const char quote = before.empty() ? '\0' : before.back();
        if (quote == '"' || quote == '\'') {
            if (before.ends_with(std::string("id=") + quote) && after < markup.size() &&
                markup[after] == quote)
                return at;
        } else if (before.ends_with("id=")) {
            return at;
        }
    }
    return std::string_view::npos;
}

std::optional<ClassAttribute> class_attribute_at(std::string_view markup, size_t at) {
    // The last quote or angle bracket at or before `at` decides: a bracket there means `at` is not
    // inside a quoted value.
    const size_t quote = markup.find_last_of("\"'<>", at);
    if (quote == std::string_view::npos || markup[quote] == '<' || markup[quote] == '>') {
        return std::nullopt;
    }
    size_t name_end = quote;
    // The quote must follow "=", with blanks allowed before it, and the name must be exactly
    // "class" with a blank before it, so data-class= fails.
    if (name_end == 0 || markup[name_end - 1] != '=') return std::nullopt;
    --name_end;
    while (name_end > 0 && is_blank(markup[name_end - 1])) --name_end;
    if (name_end < 6 || markup.substr(name_end - 5, 5) != "class" ||
        !is_blank(markup[name_end - 6]))
        return std::nullopt;
    // The value runs to the next copy of the opening quote. A ">" between the tag's "<" and the
    // name means the attribute lies outside that tag.
    const size_t close = markup.find(markup[quote], at);
    const size_t tag = markup.rfind('<', name_end);
    if (close == std::string_view::npos || tag == std::string_view::npos) return std::nullopt;
    if (markup.find('>', tag) < name_end) return std::nullopt;  // not in the same tag
    return ClassAttribute{markup.substr(quote + 1, close - quote - 1), tag};
}

bool has_class(std::string_view classes, std::string_view name, bool prefix) {
    size_t at = 0;
    while (at < classes.size()) {
        while (at < classes.size() && is_blank(classes[at])) ++at;
        size_t end = at;
        while (end < classes.size() && !is_blank(classes[end])) ++end;
        const std::string_view one = classes.substr(at, end - at);
        // Classes are split on blanks; with `prefix`, the name "result" also matches "result-op".
        if (!one.empty() && (one == name || (prefix && one.starts_with(name)))) return true;
        at = end;
    }
    return false;
}

size_t find_class_tag(std::string_view markup, std::span<const ClassName> names, size_t from) {
    constexpr std::string_view attribute = "class=";
    for (size_t at = find_bytes(markup, attribute, from); at != std::string_view::npos;
         at = find_bytes(markup, attribute, at + attribute.size())) {
        const size_t quote = at + attribute.size();
        // Only a quoted value is examined, so class=foo is skipped.
        if (quote >= markup.size() || (markup[quote] != '"' && markup[quote] != '\'')) continue;
        const std::optional<ClassAttribute> classes = class_attribute_at(markup, quote + 1);
        if (!classes) continue;
        for (const ClassName& c : names)
            if (has_class(classes->value, c.name, c.prefix)) return classes->tag;
    }
    return std::string_view::npos;
}

bool stands_in_text(std::string_view markup, size_t at) {
    // memrchr and memchr, where find_last_of walks back a byte at a time
    // through the long comments that most matches stand in.
    at = std::min(at, markup.size());
    // For "<p>ab" and `at` 4, the last ">" is at 2, and no "<" lies in the bytes from 3 to 4, so
    // the offset stands in text.
    const void* close = memrchr(markup.data(), '>', at);
    const size_t after =
        close ? static_cast<size_t>(static_cast<const char*>(close) - markup.data()) + 1 : 0;
    return memchr(markup.data() + after, '<', at - after) == nullptr;
}

}  // namespace quenvar
