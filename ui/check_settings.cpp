/*
 * Loads, saves and applies the check settings kept in the user's native settings store: the
 * request profile, the pause, the certificate file and the judge. Loading falls back to defaults
 * for missing or out-of-range values. apply_check_settings copies a CheckSettings into the
 * CheckOptions that a run uses.
 */
#include "ui/check_settings.h"

#include <QFile>
#include <QSettings>
#include <cmath>
#include <memory>

namespace quenvar {

namespace {

// Explicit names: the program does not set an organisation of its own.
std::unique_ptr<QSettings> store() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("quenvarseo"), QStringLiteral("quenvarseo"));
}

// Every profile other than browser is stored as classic.
const char* profile_key(RequestProfile profile) {
    return profile == RequestProfile::browser ? "browser" : "classic";
}

}  // namespace

double default_pause_seconds(RequestProfile profile) {
    return profile == RequestProfile::browser ? 3 : 0;
}

Judge default_judge(RequestProfile profile) {
    return profile == RequestProfile::browser ? Judge::sources : Judge::page_count;
}

CheckSettings load_check_settings() {
    const std::unique_ptr<QSettings> stored = store();
    CheckSettings s;
    // Only the exact browser string changes the profile; any other stored value leaves s.profile
    // as constructed.
    if (stored->value("check/profile").toString() ==
        QLatin1String(profile_key(RequestProfile::browser)))
        s.profile = RequestProfile::browser;
    bool number = false;
    const double pause = stored->value("check/pause_seconds").toDouble(&number);
    // The profile is read first because the fallback depends on it: a missing, non-numeric,
    // negative or overlong pause becomes 3 s for browser and 0 for classic.
    s.pause_seconds = number && pause >= 0 && pause <= longest_pause_seconds
                          ? pause
                          : default_pause_seconds(s.profile);
    s.ca_file = stored->value("check/ca_file").toString();
    // Any stored judge other than "sources" leaves s.judge as constructed.
    if (stored->value("check/judge").toString() == QLatin1String("sources"))
        s.judge = Judge::sources;
    return s;
}

void save_check_settings(const CheckSettings& s) {
    const std::unique_ptr<QSettings> stored = store();
    stored->setValue("check/profile", QLatin1String(profile_key(s.profile)));
    stored->setValue("check/pause_seconds", s.pause_seconds);
    stored->setValue("check/ca_file", s.ca_file);
    stored->setValue("check/judge",
                     QLatin1String(s.judge == Judge::sources ? "sources" : "page_count"));
}

void apply_check_settings(const CheckSettings& s, CheckOptions& options) {
    options.http.profile = s.profile;
    // encodeName gives the path in the file system's own encoding, as the request code takes it.
    options.http.ca_file = QFile::encodeName(s.ca_file).toStdString();
    // Only the browser profile keeps cookies between runs.
    options.http.cookie_file =
        s.profile == RequestProfile::browser ? default_cookie_file() : std::string();
    // Rounded to whole milliseconds: 2.5 s becomes 2500 ms, and 0.0004 s becomes 0 ms.
    options.pause = std::chrono::milliseconds(std::llround(s.pause_seconds * 1000));
    options.judge = s.judge;
}

}  // namespace quenvar
