/*
 * Runs quenvar-check over a list of files, one at a time. Each file is read, wrapped as check
 * inputs with the command-line lengths and run through run_check, while a FileListener fills in
 * its report. That report is printed at once as a table or TSV, or gathered into one JSON document
 * written at the end. Each file's outcome is ranked as a Trouble, and std::max keeps the worst
 * across files for exit_status. Once any file reports that the search service asked for
 * verification, the flag is passed to every later file's check and a note is printed once. A stop
 * request is passed through to the runs and reported only after all output is written.
 */
#include "cli/batch.h"

#include <unistd.h>

#include <chrono>
#include <ctime>

#include "cli/article_file.h"
#include "cli/file_listener.h"
#include "cli/report.h"

namespace quenvar::cli {

namespace {

// The order is the severity that run_batch's std::max compares, least to worst, so a new value
// must be placed by severity.
enum class Trouble { none, incomplete, unreadable, broke_off };

// One article and the settings from the command line.
class ArticleInputs : public CheckInputs {
public:
    // The lengths are held as text because the check reads its settings as text and may write them
    // back through replace_setting.
    ArticleInputs(Text article, int32_t segment_length, int32_t probe_length)
        : article_(std::move(article)),
          segment_length_(num_to_txt(segment_length)),
          probe_length_(num_to_txt(probe_length)) {}
    Text article() override { return article_; }
    Text setting(Setting which) override {
        return which == Setting::segment_length ? segment_length_ : probe_length_;
    }
    // The conditional picks the member to assign; any setting other than segment_length writes the
    // probe length.
    void replace_setting(Setting which, const Text& value) override {
        (which == Setting::segment_length ? segment_length_ : probe_length_) = value;
    }

private:
    Text article_, segment_length_, probe_length_;
};

struct Checked {
    FileReport report;
    Trouble trouble = Trouble::none;
};

Checked check_file(const std::string& path, const Options& options, bool verification_asked,
                   const std::string& counter, std::stop_token stop) {
    Checked checked;
    FileReport& report = checked.report;
    report.name = path;
    // The default limit of max_article_bytes applies here.
    std::variant<Text, std::string> article = read_article(path);
    if (std::holds_alternative<std::string>(article)) {
        report.error = std::get<std::string>(article);
        checked.trouble = Trouble::unreadable;
        return checked;
    }
    ArticleInputs inputs(std::move(std::get<Text>(article)), options.segment_length,
                         options.probe_length);
    // Progress goes to standard error only when it is a terminal, so a redirected log gets no
    // carriage-return lines.
    FileListener listener(report, isatty(STDERR_FILENO) == 1 ? stderr : nullptr, counter);
    CheckOptions check = options.check;
    check.verification_asked = verification_asked;
    // A resume-file entry is found only under the path exactly as given on the command line.
    if (const auto earlier = options.earlier.find(path); earlier != options.earlier.end())
        check.earlier = earlier->second;
    run_check(inputs, listener, check, std::move(stop));
    // The report names the judge asked for, also where nothing ran.
    report.summary.judge = check.judge;
    // These cases are tested in order: an error in the run wins over "is empty" and over a changed
    // article.
    if (!report.summary.error.empty()) {
        report.error = "the check broke off: " + report.summary.error;
        checked.trouble = Trouble::broke_off;
        return checked;
    }
    if (!report.summary.ran) {
        report.error = "is empty";
        checked.trouble = Trouble::unreadable;
        return checked;
    }
    // A changed article counts as unreadable, exit status 2, rather than as an incomplete check.
    if (report.summary.article_changed) {
        report.error = "has changed since the check in the resume file: nothing was checked";
        checked.trouble = Trouble::unreadable;
        return checked;
    }
    // A run that finished but left segments unchecked gives exit status 3.
    if (!report.summary.complete()) checked.trouble = Trouble::incomplete;
    return checked;
}

// Never lets an exception (out of memory, say) take the other files' output with it.
Checked check_file_safely(const std::string& path, const Options& options, bool verification_asked,
                          const std::string& counter, std::stop_token stop) {
    try {
        return check_file(path, options, verification_asked, counter, std::move(stop));
    } catch (const std::exception& error) {
        Checked failed;
        failed.report.name = path;
        failed.report.error = std::string("the check broke off: ") + error.what();
        failed.trouble = Trouble::broke_off;
        return failed;
    }
}

int exit_status(Trouble worst) {
    switch (worst) {
        case Trouble::none:
            return 0;
        case Trouble::incomplete:
            return 3;
        case Trouble::unreadable:
            return 2;
        case Trouble::broke_off:
            return 1;
    }
    // Reached only by a value outside the enumerators, which is treated as a check that broke off.
    return 1;
}

// What to do after the service asked for verification: its blocks last
// about five minutes, and a browser's request gets through more often.
std::string verification_note(RequestProfile profile) {
    // The local clock time five minutes on, as HH:MM: a run stopped at 14:03 prints "try again
    // after 14:08".
    const std::time_t again = std::chrono::system_clock::to_time_t(
        std::chrono::system_clock::now() + std::chrono::minutes(5));
    char at[16];
    std::strftime(at, sizeof at, "%H:%M", std::localtime(&again));
    std::string note =
        "quenvar-check: the search service asks for verification; nothing more is searched.\n"
        "quenvar-check: try again after " +
        std::string(at) + " with --resume-file and this run's JSON report";
    // The browser profile is suggested only to a run that used the classic one.
    if (profile == RequestProfile::classic) note += ", or with --profile browser";
    return note + "\n";
}

}  // namespace

int run_batch(const Options& options, std::ostream& out, std::ostream& err, std::stop_token stop) {
    Trouble worst = Trouble::none;
    bool verification_asked = false;
    nlohmann::json files = nlohmann::json::array();
    for (size_t i = 0; i < options.files.size(); ++i) {
        const std::string counter =
            "file " + std::to_string(i + 1) + "/" + std::to_string(options.files.size());
        // `verification_asked` holds only what earlier files reported, so the first file always
        // starts with false.
        Checked checked =
            check_file_safely(options.files[i], options, verification_asked, counter, stop);
        const FileReport& report = checked.report;
        worst = std::max(worst, checked.trouble);
        if (!report.error.empty()) {
            err << "quenvar-check: " << escaped_for_terminal(report.name) << " "
                << escaped_for_terminal(report.error) << "\n";
        }
        // The note is written for the first file that meets verification and not again.
        if (report.summary.verification_asked && !verification_asked)
            err << verification_note(options.check.http.profile);
        verification_asked = verification_asked || report.summary.verification_asked;
        switch (options.format) {
            case Format::table:
                print_table(out, report);
                break;
            case Format::tsv:
                print_tsv(out, report);
                break;
            case Format::json:
                files.push_back(to_json(report));
                break;
        }
        // Flushing after each file lets table and TSV results show as each file ends; JSON only
        // grows `files` until the loop is done.
        out.flush();
    }
    if (options.format == Format::json) {
        // A file name need not be UTF-8: such bytes are written as U+FFFD.
        out << nlohmann::json{{"files", files}}.dump(2, ' ', false,
                                                     nlohmann::json::error_handler_t::replace)
            << "\n";
    }
    out.flush();
    // Tested after the last flush: a failed write gives 1, ahead of a stop or any file's trouble.
    if (!out) {
        err << "quenvar-check: the results could not be written\n";
        return 1;
    }
    // A stop gives 130 even where some file had worse trouble, and only after everything checked
    // was written.
    if (stop.stop_requested()) {
        err << "quenvar-check: stopped; segments not yet searched show as not checked\n";
        return 130;
    }
    return exit_status(worst);
}

}  // namespace quenvar::cli
