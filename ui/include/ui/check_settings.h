// The settings a check takes from the window besides the two boxes: how it
// searches, the pause between searches, an extra CA, and 判定依据. They are
// kept between launches in $XDG_CONFIG_HOME/quenvarseo/quenvarseo.conf.
#pragma once

#include <QString>

#include "check/check_run.h"

namespace quenvar {

struct CheckSettings {
    RequestProfile profile = RequestProfile::classic;
    double pause_seconds = 0;  // the mean pause between two searches
    QString ca_file;           // "" for none
    Judge judge = Judge::page_count;

    bool operator==(const CheckSettings&) const = default;
};

inline constexpr double longest_pause_seconds = 3600;

// The pause each profile starts with: none for 经典, 3 s for 浏览器.
double default_pause_seconds(RequestProfile profile);
// The judge each profile suggests: 页面计数 for 经典, 来源条目 for 浏览器.
Judge default_judge(RequestProfile profile);

// The stored settings, or the defaults where none is stored or a value is unreadable.
CheckSettings load_check_settings();
void save_check_settings(const CheckSettings& settings);

// What the next check's options take from the settings.
void apply_check_settings(const CheckSettings& settings, CheckOptions& options);

}  // namespace quenvar
