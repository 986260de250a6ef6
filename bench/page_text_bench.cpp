// What a result page costs after the network: conversion to GB18030 and the
// removal of the highlight tags, against glibc's iconv converting it alone.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include "bench/result_page.h"
#include "check/page_retrieval.h"
#include "check/result_entries.h"

namespace {

const std::string& utf8_page() {
    static const std::string page =
        quenvar::bench::make_result_page(1'500'000, "写作时先列出提纲再用自己的", 40);
    return page;
}

void BM_ResultPageText(benchmark::State& state) {
    const quenvar::Bytes body(utf8_page());
    for (auto _ : state) {
        quenvar::Text text = quenvar::result_page_text(body);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8_page().size()));
}
BENCHMARK(BM_ResultPageText)->Unit(benchmark::kMillisecond);

void BM_IconvAlone(benchmark::State& state) {
    const std::string& page = utf8_page();
    std::string out(page.size() * 2, '\0');
    for (auto _ : state) {
        iconv_t converter = iconv_open("GB18030", "UTF-8");
        char* in = const_cast<char*>(page.data());
        size_t in_left = page.size();
        char* dst = out.data();
        size_t dst_left = out.size();
        iconv(converter, &in, &in_left, &dst, &dst_left);
        iconv_close(converter);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(BM_IconvAlone)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Reading a page's results for a segment's sources, against converting the
// same page, which every check does anyway.
const std::string& page_of_2026() {
    static const std::string page =
        quenvar::bench::make_2026_result_page(1'500'000, "写作时先列出提纲再用自己的");
    return page;
}

void BM_ResultPageText2026(benchmark::State& state) {
    const quenvar::Bytes body(page_of_2026());
    for (auto _ : state) {
        quenvar::Text text = quenvar::result_page_text(body);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page_of_2026().size()));
}
BENCHMARK(BM_ResultPageText2026)->Unit(benchmark::kMillisecond);

// The matches are found once for the count; the sources add the rest.
void BM_PageSources2026(benchmark::State& state) {
    const quenvar::Text text = quenvar::result_page_text(quenvar::Bytes(page_of_2026()));
    quenvar::SearchPattern pattern;
    pattern.compile(quenvar::utf8_to_txt("写作时先列出提纲再用自己的"));
    const std::vector<quenvar::MatchSpan> matches = pattern.match_spans(text.view());
    // Found while the page is told from other answers, as every check does.
    const size_t results_at = quenvar::results_element_at(text);
    int32_t sources = 0;
    for (auto _ : state) {
        const quenvar::PageSources found =
            quenvar::page_sources(text, results_at, pattern, matches);
        sources = found.source_count;
        benchmark::DoNotOptimize(found);
    }
    state.counters["sources"] = sources;
    state.counters["matches"] = static_cast<double>(matches.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page_of_2026().size()));
}
BENCHMARK(BM_PageSources2026)->Unit(benchmark::kMillisecond);

}  // namespace
