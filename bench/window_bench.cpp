// The window's side of a check: results drawn as they come while the event
// loop keeps up, beside quenvar-check running the same check; and clearing a
// large grid, beside freeing as many cell texts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "bench/search_service.h"
#include "cli/batch.h"
#include "ui/check_runner.h"
#include "ui/main_window.h"
#include "ui/result_rows.h"
#include "ui/results_grid.h"

namespace {

using quenvar::bench::article_utf8;
using quenvar::bench::search_service;

// A check started by the window, timed until its end is drawn. The longest
// gap between two ticks of a 10 ms timer beyond those 10 ms is the longest
// the window could not answer the user.
void BM_WindowCheck(benchmark::State& state) {
    const auto characters = static_cast<size_t>(state.range(0));
    const auto service = search_service(static_cast<size_t>(state.range(1)));
    quenvar::WindowOptions options;
    options.check.search_host = service->host();
    quenvar::MainWindow window(options);
    window.show();
    window.编辑框_待检测原创度内容->setPlainText(QString::fromStdString(article_utf8(characters)));
    qint64 longest_stall = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&window.runner(), &quenvar::CheckRunner::finished, &loop,
                         &QEventLoop::quit);
        QTimer ticks;
        QElapsedTimer since_tick;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest_stall = std::max(longest_stall, since_tick.restart() - 10);
        });
        ticks.start(10);
        since_tick.start();
        window.runner().start();
        loop.exec();
    }
    state.counters["longest_stall_ms"] = static_cast<double>(longest_stall);
    state.counters["rows"] = window.高级表格_原创度->row_count() - 1;
}

// quenvar-check's run of the same check, its output kept in memory.
void BM_CommandLineCheck(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "window-bench-article.txt").string();
    std::ofstream(path, std::ios::binary) << article_utf8(static_cast<size_t>(state.range(0)));
    const auto service = search_service(static_cast<size_t>(state.range(1)));
    quenvar::cli::Options options;
    options.files = {path};
    options.check.search_host = service->host();
    for (auto _ : state) {
        std::ostringstream out, err;
        benchmark::DoNotOptimize(quenvar::cli::run_batch(options, out, err));
    }
}

// Characters, page bytes: the goal's check, and a long one whose small pages
// bring results faster than any other, for the window's longest stall.
const std::vector<int64_t> goal_check = {10'000, 600 << 10}, fast_check = {100'000, 16 << 10};
BENCHMARK(BM_WindowCheck)
    ->Args(goal_check)
    ->Args(fast_check)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK(BM_CommandLineCheck)
    ->Args(goal_check)
    ->Args(fast_check)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

constexpr int32_t many_rows = 20'000;

void BM_ClearGrid(benchmark::State& state) {
    quenvar::ResultsGrid grid;
    quenvar::prepare_results_grid(grid);
    grid.resize(888, 325);
    grid.show();
    quenvar::SegmentResult result;
    result.outcome = quenvar::SegmentOutcome::copied;
    result.highlights = 3;
    result.link = quenvar::Text("http://www.baidu.com/s?wd=segment&rn=20&lm=0");
    const quenvar::Text text = quenvar::utf8_to_txt(article_utf8(36));
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t row = 1; row <= many_rows; ++row) {
            quenvar::add_segment_row(grid, row, text);
            result.number = row;
            quenvar::show_segment_result(grid, result);
        }
        // Everything the filling left pending, deferred work included.
        QEventLoop settle;
        QTimer::singleShot(100, &settle, &QEventLoop::quit);
        settle.exec();
        state.ResumeTiming();
        grid.clear_rows();
        QApplication::processEvents();  // the repaint that follows
    }
}
BENCHMARK(BM_ClearGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: freeing the texts of as many cells, and the allocator taking
// them back, which it does at the next larger request.
void BM_FreeCellTexts(benchmark::State& state) {
    const QString text = QString::fromStdString(article_utf8(36));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> cells;
        cells.reserve(many_rows * 4);
        for (int32_t i = 0; i < many_rows * 4; ++i) cells.push_back(QString(text.data(), 36));
        state.ResumeTiming();
        cells.clear();
        void* next = std::malloc(64 << 10);
        benchmark::DoNotOptimize(next);
        std::free(next);
    }
}
BENCHMARK(BM_FreeCellTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
