// Reading an article from a file: plain text (UTF-8, GB18030, or UTF-16 with
// its byte-order mark), Markdown, and Word documents (.docx).
#pragma once

#include <QString>

namespace quenvar {

struct ArticleFile {
    QString text;
    QString error;  // why the file could not be read, in the user's words; empty when it was
};

// The largest file taken as an article.
inline constexpr qint64 largest_article_file = 50 << 20;

ArticleFile read_article_file(const QString& path);

}  // namespace quenvar
