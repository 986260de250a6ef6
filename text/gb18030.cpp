// UTF-8 to GB18030 exactly as iconv converts it, without iconv: result pages of
// a megabyte go through this for every segment of a check.
#include <iconv.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "text/text.h"

namespace quenvar {

namespace {

// GB18030 codes of the Basic Multilingual Plane as glibc's iconv gives them: a
// two-byte code as 0x0000XXYY, a four-byte one as 0xAABBCCDD, 0 where iconv has
// none. Built once, on first use, by asking iconv about every code point.
class Gb18030Table {
public:
    static const Gb18030Table& get() {
        static const Gb18030Table table;
        return table;
    }
    uint32_t code(uint32_t code_point) const { return codes_[code_point]; }
    // Where iconv departs from the four-byte run beyond the BMP: six CJK
    // Extension B characters that it writes with two-byte codes (U+20087 as
    // FE 51 and so on). 0 for every other code point.
    uint32_t exception(uint32_t code_point) const {
        const auto at = std::lower_bound(
            exceptions_.begin(), exceptions_.end(), code_point,
            [](const std::pair<uint32_t, uint32_t>& e, uint32_t cp) { return e.first < cp; });
        return at != exceptions_.end() && at->first == code_point ? at->second : 0;
    }
    // The two-byte codes of the characters that UTF-8 writes in three bytes,
    // in output byte order, 0 for any other: half the size, so that Chinese
    // text stays in the faster caches.
    const uint16_t* three_byte_codes() const { return three_byte_codes_.data(); }

private:
    Gb18030Table() : codes_(0x10000, 0), three_byte_codes_(0x10000, 0) {
        const iconv_t cd = iconv_open("GB18030", "UTF-32LE");
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // not characters
            const uint32_t code = ask(cd, cp);
            codes_[cp] = code;
            if (code != 0 && code <= 0xFFFF && cp >= 0x800) {
                const unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8),
                                                static_cast<unsigned char>(code)};
                std::memcpy(&three_byte_codes_[cp], bytes, 2);
            }
        }
        // Plane 2 is the only one where glibc writes other codes than the run.
        for (uint32_t cp = 0x20000; cp < 0x30000; ++cp) {
            const uint32_t code = ask(cd, cp);
            if (code != 0 && code <= 0xFFFF) exceptions_.emplace_back(cp, code);
        }
        iconv_close(cd);
    }
    // iconv's code for one code point, as code() gives it; 0 when it has none.
    static uint32_t ask(iconv_t cd, uint32_t cp) {
        unsigned char in[4] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8),
                               static_cast<unsigned char>(cp >> 16), 0};
        unsigned char out[8];
        char* src = reinterpret_cast<char*>(in);
        char* dst = reinterpret_cast<char*>(out);
        size_t src_left = 4, dst_left = sizeof out;
        if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return 0;
        const size_t n = sizeof out - dst_left;
        if (n == 2) return uint32_t{out[0]} << 8 | out[1];
        if (n == 4) {
            return uint32_t{out[0]} << 24 | uint32_t{out[1]} << 16 | uint32_t{out[2]} << 8 | out[3];
        }
        return 0;
    }
    std::vector<uint32_t> codes_;
    std::vector<std::pair<uint32_t, uint32_t>> exceptions_;  // in code point order
    std::vector<uint16_t> three_byte_codes_;
};

// Sixteen bytes compared at once; a lane of a comparison is 0 or 0xFF.
using Block = unsigned char __attribute__((vector_size(16)));

Block load(const unsigned char* p) {
    Block b;
    std::memcpy(&b, p, sizeof b);
    return b;
}

// The first lane of `flags` that is set, in memory order; 16 when none is.
size_t first_lane(Block flags) {
#if defined(__SSE2__)
    // One instruction gathers the lanes' high bits.
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(std::bit_cast<__m128i>(flags)));
    return mask == 0 ? 16 : static_cast<size_t>(std::countr_zero(mask));
#else
    uint64_t half[2];
    std::memcpy(half, &flags, sizeof half);
    if ((half[0] | half[1]) == 0) return 16;
    const size_t h = half[0] == 0 ? 1 : 0;
    const int bits = std::endian::native == std::endian::little ? std::countr_zero(half[h])
                                                                : std::countl_zero(half[h]);
    return h * 8 + static_cast<size_t>(bits) / 8;
#endif
}

// The conversion's state: the input, where it is read, where output goes, and
// the markers it ends at.
struct Utf8Reader {
    const unsigned char* in;
    size_t n;
    size_t i;
    char* o;
    std::span<const std::string_view> markers;
    // The first and the third byte of (up to) two markers that share the
    // first, which find the places where a marker may begin sixteen bytes at
    // a time; without such markers the bytes go one by one.
    bool sixteen_at_once = false;
    unsigned char first = 0, third[2] = {};

    bool continuation(size_t at) const { return at < n && (in[at] & 0xC0) == 0x80; }
    void put(uint32_t byte) { *o++ = static_cast<char>(byte); }
    bool at_marker() const {
        const std::string_view rest(reinterpret_cast<const char*>(in) + i, n - i);
        for (const std::string_view marker : markers) {
            if (rest.starts_with(marker)) return true;
        }
        return false;
    }
};

void read_markers(Utf8Reader& r) {
    if (r.markers.empty() || r.markers.size() > 2) return;
    for (size_t m = 0; m < 2; ++m) {
        const std::string_view marker = r.markers[std::min(m, r.markers.size() - 1)];
        if (marker.size() < 3 || marker[0] != r.markers[0][0]) return;
        r.third[m] = static_cast<unsigned char>(marker[2]);
    }
    r.first = static_cast<unsigned char>(r.markers[0][0]);
    r.sixteen_at_once = true;
}

// Copies ASCII up to the next other byte or marker. Sixteen bytes go at a
// time, the whole sixteen even when fewer are ASCII: the output never outgrows
// twice the input, so there is room.
template <bool with_markers>
void copy_ascii(Utf8Reader& r) {
    // Kept in locals: stores through `o` might otherwise alias the reader.
    const unsigned char* const in = r.in;
    const size_t n = r.n;
    size_t i = r.i;
    char* o = r.o;
    if (!with_markers || r.sixteen_at_once) {
        const Block first = Block{} + r.first;
        const Block third0 = Block{} + r.third[0], third1 = Block{} + r.third[1];
        // Markers are looked for two bytes beyond the sixteen.
        for (const size_t reach = with_markers ? 18 : 16; i + reach <= n;) {
            const Block b = load(in + i);
            std::memcpy(o, &b, sizeof b);
            Block ends = Block((b & 0x80) != 0);
            if constexpr (with_markers) {
                const Block b2 = load(in + i + 2);
                ends |= Block((b == first) & ((b2 == third0) | (b2 == third1)));
            }
            const size_t k = first_lane(ends);
            i += k;
            o += k;
            if (k == 16) continue;
            r.i = i;
            r.o = o;
            if (!with_markers || in[i] >= 0x80 || r.at_marker()) return;
            ++i;  // may open a marker but does not: already copied
            ++o;
        }
    }
    r.i = i;
    r.o = o;
    for (; r.i < n && in[r.i] < 0x80; r.put(in[r.i++])) {
        if (with_markers && r.at_marker()) return;
    }
}

// The eight bytes at `p` with the first in the low byte, whatever the machine.
uint64_t load_first_low(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

// Where a three-byte sequence in the low bytes of `w` stands in the table.
size_t three_byte_index(uint64_t w) {
    return (w & 0x0F) << 12 | (w & 0x3F00) >> 2 | (w >> 16 & 0x3F);
}

// Chinese text is three-byte sequences with two-byte codes: converts a run of
// them directly, two at a time where it can. The shape test lets overlong
// and surrogate sequences through, but the table has no code for them.
void copy_chinese(Utf8Reader& r, const uint16_t* three_byte_codes) {
    const unsigned char* const in = r.in;
    const size_t n = r.n;
    size_t i = r.i;
    char* o = r.o;
    for (; i + 8 <= n; i += 6, o += 4) {
        const uint64_t w = load_first_low(in + i);
        if ((w & 0xC0C0F0C0C0F0) != 0x8080E08080E0) break;
        const uint16_t first = three_byte_codes[three_byte_index(w)];
        const uint16_t second = three_byte_codes[three_byte_index(w >> 24)];
        if (first == 0 || second == 0) break;
        std::memcpy(o, &first, 2);
        std::memcpy(o + 2, &second, 2);
    }
    for (; i + 3 <= n; i += 3, o += 2) {
        const uint64_t w = uint64_t{in[i]} | uint64_t{in[i + 1]} << 8 | uint64_t{in[i + 2]} << 16;
        if ((w & 0xC0C0F0) != 0x8080E0) break;
        const uint16_t code = three_byte_codes[three_byte_index(w)];
        if (code == 0) break;
        std::memcpy(o, &code, 2);
    }
    r.i = i;
    r.o = o;
}

// One character that does not start with an ASCII byte; false when it is not
// UTF-8 or iconv cannot convert it.
bool copy_other(Utf8Reader& r, const Gb18030Table& table) {
    const unsigned char* in = r.in;
    const size_t i = r.i;
    const unsigned char b = in[i];
    uint32_t cp;
    if (b >= 0xC2 && b <= 0xDF && r.continuation(i + 1)) {
        cp = (b & 0x1Fu) << 6 | (in[i + 1] & 0x3Fu);
        r.i += 2;
    } else if (b >= 0xE0 && b <= 0xEF && r.continuation(i + 1) && r.continuation(i + 2) &&
               !(b == 0xE0 && in[i + 1] < 0xA0) && !(b == 0xED && in[i + 1] > 0x9F)) {
        cp = (b & 0x0Fu) << 12 | (in[i + 1] & 0x3Fu) << 6 | (in[i + 2] & 0x3Fu);
        r.i += 3;
    } else if (b >= 0xF0 && b <= 0xF4 && r.continuation(i + 1) && r.continuation(i + 2) &&
               r.continuation(i + 3) && !(b == 0xF0 && in[i + 1] < 0x90) &&
               !(b == 0xF4 && in[i + 1] > 0x8F)) {
        cp = (b & 0x07u) << 18 | (in[i + 1] & 0x3Fu) << 12 | (in[i + 2] & 0x3Fu) << 6 |
             (in[i + 3] & 0x3Fu);
        r.i += 4;
    } else {
        return false;
    }
    if (cp >= 0x10000) {
        if (const uint32_t code = table.exception(cp); code != 0) {
            r.put(code >> 8);
            r.put(code);
            return true;
        }
        // Beyond the BMP the four-byte codes run in order from 90 30 81 30.
        const uint32_t k = cp - 0x10000;
        r.put(0x90 + k / 12600);
        r.put(0x30 + k / 1260 % 10);
        r.put(0x81 + k / 10 % 126);
        r.put(0x30 + k % 10);
        return true;
    }
    const uint32_t code = table.code(cp);
    if (code == 0) return false;
    if (code > 0xFFFF) {
        r.put(code >> 24);
        r.put(code >> 16);
    }
    r.put(code >> 8);
    r.put(code);
    return true;
}

// Converts until the input ends or a marker begins.
template <bool with_markers>
bool convert(Utf8Reader& r) {
    const Gb18030Table& table = Gb18030Table::get();
    for (;;) {
        copy_ascii<with_markers>(r);
        // Only a marker ends the ASCII before an ASCII byte.
        if (r.i == r.n || r.in[r.i] < 0x80) return true;
        copy_chinese(r, table.three_byte_codes());
        if (r.i == r.n) return true;
        if (r.in[r.i] >= 0x80 && !copy_other(r, table)) return false;
    }
}

// The whole of `utf8` into `out`, which has room for twice its size: the
// bytes written, or nullopt unless it is well-formed.
std::optional<size_t> convert_all(std::string_view utf8, char* out) {
    Utf8Reader r{reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), 0, out, {}};
    if (!convert<false>(r)) return std::nullopt;
    return static_cast<size_t>(r.o - out);
}

}  // namespace

bool utf8_to_gb18030_until(std::string_view utf8, std::span<const std::string_view> markers,
                           char* out, size_t& read, size_t& written) {
    Utf8Reader r{reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), 0, out, markers};
    read_markers(r);
    const bool ok = markers.empty() ? convert<false>(r) : convert<true>(r);
    read = r.i;
    written = static_cast<size_t>(r.o - out);
    return ok;
}

bool utf8_to_gb18030(std::string_view utf8, Bytes& out) {
    out = Bytes();
    // Never longer than twice the input; left uninitialised, so only the part
    // written is ever touched.
    std::unique_ptr<char[]> buffer(new char[utf8.size() * 2]);
    const std::optional<size_t> written = convert_all(utf8, buffer.get());
    if (!written) return false;
    out = Bytes(std::string_view(buffer.get(), *written));
    return true;
}

}  // namespace quenvar
