// A check run without a window: its inputs as plain data, and every report
// it makes recorded, to be looked at or replayed into another listener.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check/check_run.h"

namespace quenvar::testing {

struct MemoryInputs : CheckInputs {
    Text article_text;
    std::map<Setting, Text> settings{{Setting::segment_length, Text("36")},
                                     {Setting::probe_length, Text("12")}};
    int article_reads = 0;

    Text article() override {
        ++article_reads;
        return article_text;
    }
    Text setting(Setting which) override { return settings[which]; }
    void replace_setting(Setting which, const Text& value) override { settings[which] = value; }
};

struct RecordingListener : CheckListener {
    bool asked_for_article = false;
    Text character_count;
    std::vector<Text> segments;
    std::vector<int32_t> started;
    std::vector<SegmentResult> results;
    std::optional<CheckSummary> summary;
    // The reports by name, in order: "empty", "started", "segment", "result", "finished".
    std::vector<std::string> order;
    // Runs as segment `number` starts: a test can change a setting there.
    std::function<void(int32_t number)> on_segment_started;

    void article_empty() override {
        asked_for_article = true;
        order.push_back("empty");
    }
    void run_started(const Text& count, const std::vector<Text>& texts) override {
        character_count = count;
        segments = texts;
        order.push_back("started");
    }
    void segment_started(int32_t number, const Text&) override {
        started.push_back(number);
        order.push_back("segment");
        if (on_segment_started) on_segment_started(number);
    }
    void segment_finished(const SegmentResult& result) override {
        results.push_back(result);
        order.push_back("result");
    }
    void run_finished(const CheckSummary& s) override {
        summary = s;
        order.push_back("finished");
    }

    // Makes the same reports to `other`, in the same order.
    void replay(CheckListener& other) const {
        if (asked_for_article) {
            other.article_empty();
            return;
        }
        other.run_started(character_count, segments);
        for (const SegmentResult& result : results) {
            other.segment_started(result.number, result.text);
            other.segment_finished(result);
        }
        if (summary) other.run_finished(*summary);
    }
};

}  // namespace quenvar::testing
