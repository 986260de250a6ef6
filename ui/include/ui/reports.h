// A finished check as a report to keep or send: HTML, PDF or CSV.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "check/check_results.h"

namespace quenvar {

struct CheckReport {
    QString article_name;
    QDateTime when;
    int32_t segment_length = 36;
    int32_t probe_length = 12;
    CheckSummary summary;
};

// A page with the article's name, the date, the settings and 判定依据, the
// percentage and the verdict (or how far the check came), the source pages and
// top sites, and a table of every segment with its outcome, counts and search
// link, each copied one's sources beneath it.
QString report_html(const CheckReport& report);
// The same as comma-separated values: the heading lines, then one line a
// segment, a copied one's source addresses in its last cell, one a line.
QString report_csv(const CheckReport& report);
// Writes the report in the format its file name ends with (.html, .pdf or
// .csv); returns why it could not, in the user's words, or "" once written.
QString write_report(const CheckReport& report, const QString& path);

}  // namespace quenvar
