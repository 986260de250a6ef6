// The character count of a 100 KB article, against the least work it takes:
// one iconv conversion to UTF-16 and a count of the units outside 0x20..0x7F.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include "cleaning/cleaning.h"

namespace {

const quenvar::Text& article() {
    // A function-local static, built on the first call, so the conversion to GB18030 stays outside
    // both timed loops.
    static const quenvar::Text text = [] {
        std::string utf8;
        // The text is repeated until it passes 150,000 UTF-8 bytes; it mixes Chinese, ASCII digits
        // and blanks, and CRLF line breaks around a blank line.
        while (utf8.size() < 150'000) {
            utf8 +=
                "原创内容是网站长期发展的基础，搜索引擎更愿意收录有独立观点的文章。"
                "写作时先列出提纲，再用 3 到 5 个小标题组织材料。\r\n \r\n";
        }
        return quenvar::utf8_to_txt(utf8);  // about 100 KB in GB18030
    }();
    return text;
}

void BM_CharacterCount(benchmark::State& state) {
    for (auto _ : state) {
        double count = quenvar::character_count(article());
        benchmark::DoNotOptimize(count);
    }
    // Throughput is measured in bytes of the converted text, the same text the other benchmark
    // reads.
    state.SetBytesProcessed(int64_t(state.iterations()) * quenvar::txt_len(article()));
}
BENCHMARK(BM_CharacterCount)->Unit(benchmark::kMicrosecond);

void BM_IconvAndCountUnits(benchmark::State& state) {
    const std::string_view text = article().view();
    // One UTF-16 unit per input byte is enough, because a GB18030 sequence of 1, 2 or 4 bytes
    // yields at most 2 units.
    std::u16string units(text.size(), u'\0');
    for (auto _ : state) {
        // The converter is opened and closed inside the loop, so its setup counts as part of the
        // least work.
        iconv_t converter = iconv_open("UTF-16LE", "GB18030");
        char* in = const_cast<char*>(text.data());
        size_t in_left = text.size();
        char* out = reinterpret_cast<char*>(units.data());
        size_t out_left = units.size() * 2;
        iconv(converter, &in, &in_left, &out, &out_left);
        iconv_close(converter);
        // out_left is in bytes. With 100,000 units (200,000 bytes) and 60,000 units written,
        // out_left is 80,000, which leaves 40,000 units unused, so produced is 60,000.
        const size_t produced = units.size() - out_left / 2;
        size_t count = 0;
        // CR and LF count, being below 0x20; blanks and digits do not.
        for (size_t i = 0; i < produced; ++i) count += units[i] < 0x20 || units[i] > 0x7F;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_IconvAndCountUnits)->Unit(benchmark::kMicrosecond);

}  // namespace
