/*
 * Runs an originality check on a worker thread and draws its progress in the window. start gathers
 * options from the window and launches run_check on a jthread, which reports RunEvents into a
 * mutex-guarded QueuedListener. On the window's thread a timer moves those events into a backlog
 * and draws them within a time budget. The worker reads settings from SettingsMirror, which
 * follows the two integer boxes, and fetches the article through WindowLink on the window's
 * thread. A Finished event records the report, shows the score and restores the buttons through
 * settle, and shutdown stops and joins the worker.
 */
#include "ui/check_runner.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <limits>
#include <system_error>

#include "ui/integer_box.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/result_details.h"
#include "ui/result_rows.h"
#include "ui/results_grid.h"
#include "ui/window_link.h"

namespace quenvar {

namespace {

// How often queued results are drawn, and how long one drawing may take
// before the window's other events get their turn.
constexpr int draw_interval_ms = 100;
// With a draw every 100 ms and about 25 ms allowed each time, a busy run leaves the window most of
// its time for other events.
constexpr int draw_budget_ms = 25;
// How long the search service is left alone after it asked for verification.
constexpr auto verification_wait = std::chrono::minutes(5);

// Only two settings are distinguished, so any setting other than segment_length maps to the probe
// box.
IntegerBox* box_of(MainWindow& window, Setting setting) {
    return setting == Setting::segment_length ? window.编辑框_段落数 : window.编辑框_飘红检测数;
}

// What a run reads from the window: the article through the window's thread,
// the settings from their mirror.
class WindowInputs : public CheckInputs {
public:
    WindowInputs(MainWindow& window, std::shared_ptr<WindowLink> link,
                 std::shared_ptr<SettingsMirror> settings)
        : window_(window), link_(std::move(link)), settings_(std::move(settings)) {}

    // The lambda fills `text` by reference on the window's thread, and article returns whatever
    // `text` holds once run has returned.
    Text article() override {
        Text text;
        link_->run([&] { text = window_.box_text(Box::article); });
        return text;
    }
    Text setting(Setting setting) override { return settings_->get(setting); }
    // The mirror changes at once for the worker's later reads, while the box is changed through a
    // queued call so the widget is touched only on its own thread; its textChanged then writes the
    // same value back to the mirror.
    void replace_setting(Setting setting, const Text& value) override {
        settings_->set(setting, value);
        IntegerBox* box = box_of(window_, setting);
        QMetaObject::invokeMethod(
            box, [box, text = to_qstring(value)] { box->setText(text); }, Qt::QueuedConnection);
    }

private:
    MainWindow& window_;
    std::shared_ptr<WindowLink> link_;
    std::shared_ptr<SettingsMirror> settings_;
};

}  // namespace

void QueuedListener::push(RunEvent event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

std::vector<RunEvent> QueuedListener::take() {
    std::lock_guard lock(mutex_);
    // std::exchange hands back every queued event and leaves an empty vector, so each event is
    // taken exactly once.
    return std::exchange(events_, {});
}

Text SettingsMirror::get(Setting setting) {
    std::lock_guard lock(mutex_);
    return setting == Setting::segment_length ? segment_length_ : probe_length_;
}

void SettingsMirror::set(Setting setting, const Text& value) {
    std::lock_guard lock(mutex_);
    (setting == Setting::segment_length ? segment_length_ : probe_length_) = value;
}

CheckRunner::CheckRunner(MainWindow& window, std::shared_ptr<WindowLink> link)
    : QObject(&window),
      window_(window),
      link_(std::move(link)),
      settings_(std::make_shared<SettingsMirror>()),
      listener_(std::make_shared<QueuedListener>()) {
    // Each mirror starts from its box's current text and then follows every edit, so the worker
    // never reads a widget directly.
    for (const Setting setting : {Setting::segment_length, Setting::probe_length}) {
        IntegerBox* box = box_of(window, setting);
        settings_->set(setting, to_text(box->text()));
        connect(box, &QLineEdit::textChanged, this,
                [this, setting](const QString& text) { settings_->set(setting, to_text(text)); });
    }
    // Single-shot, so that draw_some chooses each next delay itself: 0 while a backlog remains,
    // the interval while the run goes on.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &CheckRunner::draw_some);
    // Ticks once a second to count down the verification wait on the progress line.
    verification_timer_.setInterval(1000);
    connect(&verification_timer_, &QTimer::timeout, this, &CheckRunner::show_verification_wait);
}

CheckRunner::~CheckRunner() {
    shutdown();
}

bool CheckRunner::start(std::shared_ptr<const CheckSummary> earlier) {
    // A second start during a run returns false; a thread that has ended but was not yet joined is
    // joined before a new one is stored.
    if (running_) return false;
    if (worker_.joinable()) worker_.join();
    // Taking up a check leaves everything shown until the run starts.
    if (!earlier) clear_last_check();
    window_.set_start_enabled(false);
    window_.按钮_继续检测->setEnabled(false);
    latest_started_ = 0;
    pause_end_.reset();
    auto inputs = std::make_shared<WindowInputs>(window_, link_, settings_);
    starting_ = CheckReport{};
    starting_.when = QDateTime::currentDateTime();
    options_ = window_.options().check;
    apply_check_settings(window_.check_settings(), options_);
    options_.judge = window_.judge();
    options_.earlier = std::move(earlier);
    // options_ is copied into the lambda, so the worker keeps its own options even if a later
    // start changes options_.
    try {
        worker_ = std::jthread(
            [this, inputs, listener = listener_, options = options_](std::stop_token stop) {
                run_check(*inputs, *listener, options, std::move(stop));
                // Once run_check returns, this queued call draws the last events even when the
                // timer is no longer scheduled.
                QMetaObject::invokeMethod(this, &CheckRunner::draw_some, Qt::QueuedConnection);
            });
    } catch (const std::system_error&) {
        settle();  // no check runs
        return false;
    }
    running_ = true;
    window_.按钮_停止检测->setEnabled(true);
    timer_.start(draw_interval_ms);
    return true;
}

void CheckRunner::resume() {
    // The earlier summary goes to start, which then leaves the last score shown instead of
    // clearing it.
    if (resumable()) start(std::make_shared<const CheckSummary>(last_report_->summary));
}

bool CheckRunner::resumable() const {
    if (running_ || !last_report_) return false;
    const CheckSummary& s = last_report_->summary;
    // Only a completed, error-free run that left segments failed or unchecked can be resumed; for
    // example, failed 0 with not_checked 3 can resume, while both at 0 cannot.
    return s.ran && s.error.empty() && (s.failed > 0 || s.not_checked > 0);
}

void CheckRunner::stop() {
    if (!running_) return;
    // This only asks the worker to stop; the worker ends by itself and its last events settle the
    // buttons.
    worker_.request_stop();
    window_.标签_进度->setText(QStringLiteral("正在停止…"));
}

void CheckRunner::shutdown() {
    timer_.stop();
    verification_timer_.stop();
    if (worker_.joinable()) {
        worker_.request_stop();
        // A read waiting for this thread gives up, so the worker can end.
        link_->close();
        worker_.join();
    }
    // Events still queued are thrown away, so nothing is drawn after shutdown.
    running_ = false;
    listener_->take();
    backlog_.clear();
}

void CheckRunner::draw_all() {
    // The largest budget removes the time limit, so the whole backlog is drawn in one call.
    draw_queued(std::numeric_limits<qint64>::max());
}

void CheckRunner::draw_some() {
    draw_queued(draw_budget_ms);
    if (!backlog_.empty()) {
        timer_.start(0);  // the rest after the window's other events
    } else if (running_) {
        timer_.start(draw_interval_ms);
    }
}

void CheckRunner::draw_queued(qint64 budget_ms) {
    // New events join the back of the backlog, so they are drawn in the order the worker sent
    // them.
    for (RunEvent& event : listener_->take()) backlog_.push_back(std::move(event));
    QElapsedTimer clock;
    clock.start();
    // The budget is checked before each event, so a call with a backlog always draws at least one
    // event, even a slow one.
    while (!backlog_.empty() && clock.elapsed() < budget_ms) {
        const RunEvent event = std::move(backlog_.front());
        backlog_.pop_front();
        draw(event);
    }
    show_progress();
}

// The progress line once a batch, which also counts a pause down;
// "正在停止…" stays once a stop is asked for.
void CheckRunner::show_progress() {
    if (!running_ || latest_started_ == 0 || worker_.get_stop_token().stop_requested()) return;
    // A countdown is shown only while the pause belongs to the latest started segment; ceil shows
    // 2.3 s left as 3 s, and at 0 the ordinary checking line returns.
    if (pause_end_ && pausing_number_ == latest_started_) {
        const auto left = std::chrono::ceil<std::chrono::seconds>(*pause_end_ - Clock::now());
        if (left.count() > 0) {
            window_.标签_进度->setText(waiting_line(left, latest_started_, segments_));
            return;
        }
    }
    window_.标签_进度->setText(checking_line(latest_started_, segments_));
}

void CheckRunner::clear_last_check() {
    verification_timer_.stop();
    window_.set_label_caption(Label::originality_value, Text());
    window_.set_label_caption(Label::originality_verdict, Text());
    window_.标签_进度->setToolTip(QString());
}

void CheckRunner::draw(const RunEvent& event) {
    ResultsGrid& grid = *window_.高级表格_原创度;
    if (std::holds_alternative<run_event::ArticleEmpty>(event)) {
        ask_for_article();
    } else if (const auto* started = std::get_if<run_event::Started>(&event)) {
        // Started clears the previous score, rows and details, and sizes the progress bar to the
        // segment count.
        clear_last_check();
        window_.set_box_text(Box::character_count, started->character_count);
        grid.clear_rows();
        segments_ = static_cast<int32_t>(started->segments.size());
        latest_started_ = 0;
        window_.details().run_started(started->segments);
        window_.进度条_检测->setRange(0, segments_);
        window_.进度条_检测->setValue(0);
        window_.进度条_检测->show();
    } else if (const auto* segment = std::get_if<run_event::SegmentStarted>(&event)) {
        add_segment_row(grid, segment->number, segment->text);
        latest_started_ = segment->number;
    } else if (const auto* pausing = std::get_if<run_event::Pausing>(&event)) {
        pausing_number_ = pausing->number;
        pause_end_ = Clock::now() + pausing->pause;
    } else if (const auto* finished = std::get_if<run_event::SegmentFinished>(&event)) {
        // The pause is over once its segment finishes, so the progress line goes back to the
        // checking line.
        pause_end_.reset();
        show_segment_result(grid, finished->result);
        window_.details().segment_finished(finished->result);
        window_.进度条_检测->setValue(finished->result.number);
    } else if (const auto* end = std::get_if<run_event::Finished>(&event)) {
        draw_end(end->summary);
    }
}

void CheckRunner::draw_end(const CheckSummary& summary) {
    // A run refused because the article or segment length changed since the earlier check leaves
    // the last report as it was.
    if (summary.article_changed) {
        draw_refusal();
        return;
    }
    // starting_ carries the time recorded at start; the article name, settings and summary are
    // added to form the report.
    last_report_ = starting_;
    last_report_->article_name = window_.article_name();
    // The settings as the run left them, bounded.
    last_report_->segment_length = txt_to_int(settings_->get(Setting::segment_length));
    last_report_->probe_length = txt_to_int(settings_->get(Setting::probe_length));
    last_report_->summary = summary;
    const ScoreCaptions captions = score_captions(summary);
    window_.set_label_caption(Label::originality_value, captions.percentage);
    window_.set_label_caption(Label::originality_verdict, captions.verdict);
    if (summary.verification_asked) {
        // The wait is counted down on the progress line, refreshed each second by
        // verification_timer_.
        verification_end_ = Clock::now() + verification_wait;
        show_verification_wait();
        verification_timer_.start();
    } else {
        window_.标签_进度->setText(summary_line(summary));
    }
    window_.标签_进度->setToolTip(window_.标签_进度->text());  // where it is cut off
    window_.details().run_finished(summary);
    window_.进度条_检测->hide();
    // settle joins the worker, which has already sent its last event, before finished is emitted.
    settle();
    emit finished();
}

void CheckRunner::draw_refusal() {
    settle();
    window_.tell(
        QStringLiteral("文章或每段落字数在上次检测后已修改，无法继续检测，请重新开始检测。"));
    emit finished();
}

void CheckRunner::settle() {
    if (running_ && worker_.joinable()) worker_.join();  // it has reported its last
    running_ = false;
    window_.按钮_停止检测->setEnabled(false);
    window_.set_start_enabled(true);
    // Continue is enabled only when the report just recorded can be resumed.
    window_.按钮_继续检测->setEnabled(resumable());
}

void CheckRunner::show_verification_wait() {
    const auto left = std::chrono::ceil<std::chrono::seconds>(verification_end_ - Clock::now());
    // At zero or below, the timer stops, but the line is still set once with that last value.
    if (left.count() <= 0) verification_timer_.stop();
    window_.标签_进度->setText(
        verification_line(left, options_.http.profile == RequestProfile::classic));
}

// The run has ended without a look; the start button comes back once the
// user has closed the box, which is modal to the window.
void CheckRunner::ask_for_article() {
    if (worker_.joinable()) worker_.join();
    running_ = false;
    window_.按钮_停止检测->setEnabled(false);
    QMessageBox* box = window_.tell(QStringLiteral("请拷贝待检测文章"));
    // Start and continue come back only when the dialog finishes, so no new check can begin
    // beneath it.
    connect(box, &QDialog::finished, this, [this] {
        window_.set_start_enabled(true);
        window_.按钮_继续检测->setEnabled(resumable());
        emit finished();
    });
}

}  // namespace quenvar
