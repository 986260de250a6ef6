#include "cleaning/cleaning.h"

#include <iconv.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "script_regex/script_regex.h"

namespace quenvar {

namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr const char* utf32_name =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

// Asks iconv what one GB18030 code decodes to: its code point, or U+FFFD when
// iconv rejects it or gives anything but one code point.
class Decoder {
public:
    Decoder() : cd_(iconv_open(utf32_name, "GB18030")) {}
    ~Decoder() {
        if (ok()) iconv_close(cd_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    char32_t decode(const unsigned char* code, size_t size) const {
        if (!ok()) return replacement;
        char32_t out[2] = {};
        char* src = reinterpret_cast<char*>(const_cast<unsigned char*>(code));
        char* dst = reinterpret_cast<char*>(out);
        size_t src_left = size, dst_left = sizeof out;
        const size_t result = iconv(cd_, &src, &src_left, &dst, &dst_left);
        if (result == static_cast<size_t>(-1) || src_left != 0 || dst_left != sizeof out - 4)
            return replacement;
        return out[0];
    }

private:
    iconv_t cd_;
};

bool is_lead(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// Every two-byte code's code point, asked of iconv once for the program's run.
class TwoByteTable {
public:
    static const TwoByteTable& get() {
        static const TwoByteTable table;
        return table;
    }
    char32_t at(unsigned char lead, unsigned char trail) const {
        return points_[(lead - 0x81u) * 0xBFu + (trail - 0x40u)];
    }

private:
    TwoByteTable() : points_(0x7Eu * 0xBFu, replacement) {
        const Decoder decoder;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                const unsigned char code[2] = {static_cast<unsigned char>(lead),
                                               static_cast<unsigned char>(trail)};
                points_[(lead - 0x81u) * 0xBFu + (trail - 0x40u)] = decoder.decode(code, 2);
            }
        }
    }
    std::vector<char32_t> points_;
};

// A text's UTF-16 units, each with the byte width of the character it starts
// (0 for a character's second unit), so that whatever the regex picks maps
// back to the text's own bytes. Never more units than bytes.
class Decoded {
public:
    explicit Decoded(size_t bytes) : units_(new char16_t[bytes]), widths_(new uint8_t[bytes]) {}

    void add(char32_t point, size_t width) {
        if (point >= 0x10000) {
            add_unit(static_cast<char16_t>(0xD7C0 + (point >> 10)), width);
            add_unit(static_cast<char16_t>(0xDC00 | (point & 0x3FF)), 0);
        } else {
            add_unit(static_cast<char16_t>(point), width);
        }
    }
    void add_unit(char16_t unit, size_t width) {
        units_[size_] = unit;
        widths_[size_++] = static_cast<uint8_t>(width);
    }
    std::u16string_view units() const { return {units_.get(), size_}; }
    size_t width(size_t unit) const { return widths_[unit]; }

private:
    std::unique_ptr<char16_t[]> units_;
    std::unique_ptr<uint8_t[]> widths_;
    size_t size_ = 0;
};

// Steps the text by GB18030 structure, so each character's units and bytes
// stay together even where iconv would not give the same bytes back.
Decoded decode(std::string_view text) {
    Decoded out(text.size());
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    const TwoByteTable& two_byte = TwoByteTable::get();
    std::unique_ptr<Decoder> four_byte;  // opened on the first four-byte code
    const auto digit = [&](size_t at) { return at < n && b[at] >= 0x30 && b[at] <= 0x39; };
    for (size_t i = 0; i < n;) {
        if (b[i] < 0x80) {
            out.add_unit(b[i], 1);
            ++i;
        } else if (is_lead(b[i]) && digit(i + 1) && i + 2 < n && is_lead(b[i + 2]) &&
                   digit(i + 3)) {
            if (!four_byte) four_byte = std::make_unique<Decoder>();
            out.add(four_byte->decode(b + i, 4), 4);
            i += 4;
        } else if (is_lead(b[i]) && i + 1 < n && b[i + 1] >= 0x40 && b[i + 1] != 0x7F &&
                   b[i + 1] != 0xFF) {
            out.add(two_byte.at(b[i], b[i + 1]), 2);
            i += 2;
        } else {
            out.add_unit(static_cast<char16_t>(replacement), 1);
            ++i;
        }
    }
    return out;
}

// The bytes of the characters of `text` that have a unit `pattern` matches
// (`keep_matched`) or that have none, in order; their units go to `kept`.
std::string pick(std::string_view text, const Decoded& in, const Text& pattern, bool keep_matched,
                 Decoded* kept = nullptr) {
    const std::u16string_view units = in.units();
    const auto spans = ScriptRegex::find_in_units(pattern, units);
    std::string out;
    out.reserve(keep_matched ? spans.size() * 2 : text.size());
    auto span = spans.begin();
    size_t at = 0;         // the character's first byte
    size_t run_start = 0;  // kept characters next to each other are copied at once
    for (size_t u = 0; u < units.size();) {
        size_t end = u + 1;
        while (end < units.size() && in.width(end) == 0) ++end;  // its second unit
        // Matches come in order and never overlap: skip those before the
        // character, and empty ones, which touch no unit.
        while (span != spans.end() &&
               (span->length == 0 || static_cast<size_t>(span->first + span->length) <= u))
            ++span;
        const bool matched = span != spans.end() && static_cast<size_t>(span->first) < end;
        if (matched == keep_matched) {
            for (size_t k = u; kept != nullptr && k < end; ++k)
                kept->add_unit(units[k], in.width(k));
        } else {
            out.append(text, run_start, at - run_start);
            run_start = at + in.width(u);
        }
        at += in.width(u);
        u = end;
    }
    out.append(text, run_start, at - run_start);
    return out;
}

}  // namespace

Text extract_non_ascii(const Text& article, bool remove_whitespace) {
    const Text outside_printable_ascii("[^\\x20-\\x7f]");
    const Decoded units = decode(article.view());
    if (!remove_whitespace) return Text(pick(article.view(), units, outside_printable_ascii, true));
    Decoded kept(article.view().size());
    const std::string extract = pick(article.view(), units, outside_printable_ascii, true, &kept);
    return Text(pick(extract, kept, Text("\\s"), false));
}

double character_count(const Text& article) {
    return static_cast<double>(txt_len(extract_non_ascii(article))) / 2;
}

}  // namespace quenvar
