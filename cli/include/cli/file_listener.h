// quenvar-check's end of a check run: progress on a terminal and the file's report.
#pragma once

#include <cstdio>
#include <string>

#include "check/check_run.h"
#include "cli/report.h"

namespace quenvar::cli {

class FileListener : public CheckListener {
public:
    // `progress` gets a line "[file i/n] segment k/N" that goes once the file is
    // done; null for none.
    FileListener(FileReport& report, std::FILE* progress, std::string file_counter)
        : report_(report), progress_(progress), file_counter_(std::move(file_counter)) {}

    void article_empty() override { report_.summary = CheckSummary{}; }
    void run_started(const Text&, const std::vector<Text>& segments) override {
        segments_ = static_cast<int32_t>(segments.size());
    }
    void segment_started(int32_t number, const Text&) override {
        if (progress_ == nullptr) return;
        std::fprintf(progress_, "\r[%s] segment %d/%d", file_counter_.c_str(), number, segments_);
        std::fflush(progress_);
    }
    void segment_finished(const SegmentResult&) override {}
    void run_finished(const CheckSummary& summary) override {
        report_.summary = summary;
        if (progress_ == nullptr) return;
        std::fprintf(progress_, "\r\033[K");
        std::fflush(progress_);
    }

private:
    FileReport& report_;
    std::FILE* progress_;
    std::string file_counter_;
    int32_t segments_ = 0;
};

}  // namespace quenvar::cli
