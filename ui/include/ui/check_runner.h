// The main window's checks: one at a time, on a worker thread the runner owns,
// reporting to the window without ever waiting for it.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "check/check_run.h"
#include "ui/reports.h"

namespace quenvar {

class MainWindow;
class WindowLink;

namespace run_event {
struct ArticleEmpty {};
struct Started {
    Text character_count;
    std::vector<Text> segments;
};
struct SegmentStarted {
    int32_t number = 0;
    Text text;
};
struct Pausing {
    int32_t number = 0;
    std::chrono::milliseconds pause{0};
};
struct SegmentFinished {
    SegmentResult result;
};
struct Finished {
    CheckSummary summary;
};
}  // namespace run_event

using RunEvent =
    std::variant<run_event::ArticleEmpty, run_event::Started, run_event::SegmentStarted,
                 run_event::Pausing, run_event::SegmentFinished, run_event::Finished>;

// A run's reports as data, queued on the run's thread for the window's.
class QueuedListener : public CheckListener {
public:
    void article_empty() override { push(run_event::ArticleEmpty{}); }
    void run_started(const Text& character_count, const std::vector<Text>& segments) override {
        push(run_event::Started{character_count, segments});
    }
    void segment_started(int32_t number, const Text& text) override {
        push(run_event::SegmentStarted{number, text});
    }
    void pausing(int32_t number, std::chrono::milliseconds pause) override {
        push(run_event::Pausing{number, pause});
    }
    void segment_finished(const SegmentResult& result) override {
        push(run_event::SegmentFinished{result});
    }
    void run_finished(const CheckSummary& summary) override { push(run_event::Finished{summary}); }

    // Everything queued so far, oldest first.
    std::vector<RunEvent> take();

private:
    void push(RunEvent event);
    std::mutex mutex_;
    std::vector<RunEvent> events_;
};

// The two settings boxes as the worker reads them: a copy the window's thread
// keeps current, so a read never waits for the window.
class SettingsMirror {
public:
    Text get(Setting setting);
    void set(Setting setting, const Text& value);

private:
    std::mutex mutex_;
    Text segment_length_, probe_length_;
};

class CheckRunner : public QObject {
    Q_OBJECT

public:
    CheckRunner(MainWindow& window, std::shared_ptr<WindowLink> link);
    ~CheckRunner() override;

    // Starts a check unless one is running; clears the result labels and
    // swaps the start button for the stop button. Given an earlier check of
    // the article, takes it up: the grid stays as it is until the run starts,
    // and for good when the article has changed since.
    bool start(std::shared_ptr<const CheckSummary> earlier = nullptr);
    // Takes up the last check, when it left segments failed or not checked.
    void resume();
    bool resumable() const;
    // Asks the running check to stop: the request under way ends at once, the
    // segments left show 未检测. The window shows the end once the run reports it.
    void stop();
    // Stops the check and waits for its thread; nothing more is drawn.
    void shutdown();
    bool running() const { return running_; }

    // The queue the worker reports to. Tests may feed it recorded events.
    QueuedListener& listener() { return *listener_; }
    // Draws what is queued, as the timer does, but all of it at once.
    void draw_all();
    // The last check that ended, as a report; none before the first.
    const std::optional<CheckReport>& last_report() const { return last_report_; }
    // What the latest check was started with, 判定依据 included.
    const CheckOptions& options() const { return options_; }

signals:
    // A run's end has been drawn.
    void finished();

private:
    void draw_some();
    // Draws queued events until none is left or `budget_ms` has passed.
    void draw_queued(qint64 budget_ms);
    void draw(const RunEvent& event);
    void draw_end(const CheckSummary& summary);
    // A taken-up check found the article edited: the last check stands.
    void draw_refusal();
    void ask_for_article();
    // Ends the running state and enables the buttons that fit.
    void settle();
    void show_progress();
    // Empties the result labels and ends the last check's countdown.
    void clear_last_check();
    // The countdown to when the service may be asked again.
    void show_verification_wait();

    using Clock = std::chrono::steady_clock;

    MainWindow& window_;
    std::shared_ptr<WindowLink> link_;
    std::shared_ptr<SettingsMirror> settings_;
    std::shared_ptr<QueuedListener> listener_;
    std::deque<RunEvent> backlog_;  // taken from the listener, not yet drawn
    QTimer timer_;
    QTimer verification_timer_;  // each second, until the service may be asked again
    Clock::time_point verification_end_;
    std::optional<Clock::time_point> pause_end_;  // while the run waits before a search
    int32_t pausing_number_ = 0;
    CheckReport starting_;  // the settings and time of the check under way
    CheckOptions options_;
    std::optional<CheckReport> last_report_;
    int32_t segments_ = 0;
    int32_t latest_started_ = 0;  // for the progress line, drawn once a batch
    bool running_ = false;
    std::jthread worker_;  // last: stopped and joined before the rest goes
};

}  // namespace quenvar
