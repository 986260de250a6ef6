// Looking through markup for a few known things without parsing it: a
// result page is a megabyte of scripts and styles around a few dozen results,
// and only the elements a result's fields stand in go to the HTML parser.
#pragma once

#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace quenvar {

// Where `needle` first stands in `text` from `from` on. glibc's memmem skips
// ahead, where string_view::find stops at every byte equal to the first.
inline size_t find_bytes(std::string_view text, std::string_view needle, size_t from = 0) {
    if (from >= text.size()) return std::string_view::npos;
    const void* at = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return at == nullptr ? std::string_view::npos
                         : static_cast<size_t>(static_cast<const char*>(at) - text.data());
}

// The first id="name" or id='name' from `from` on, or id=name followed by
// anything: the offset of the name.
size_t find_id(std::string_view markup, std::string_view name, size_t from = 0);

// The class attribute's value around `at` and the offset of its start tag's
// "<", when `at` stands inside the value of a class attribute.
struct ClassAttribute {
    std::string_view value;
    size_t tag = 0;
};
std::optional<ClassAttribute> class_attribute_at(std::string_view markup, size_t at);

// Whether one of the classes is `name`, or, where `prefix` is true, begins
// with it (the service's builds add a changing suffix to some).
bool has_class(std::string_view classes, std::string_view name, bool prefix = false);

struct ClassName {
    std::string_view name;
    bool prefix = false;  // or a class that begins with it
};

// The "<" of the first start tag from `from` on with one of `names` among its
// classes, in one pass over the markup's class attributes.
size_t find_class_tag(std::string_view markup, std::span<const ClassName> names, size_t from = 0);

// Whether the bytes at `at` stand in text between tags rather than inside a
// tag or a comment: the last of "<" and ">" before them is ">".
bool stands_in_text(std::string_view markup, size_t at);

}  // namespace quenvar
