/*
 * Turns a file chosen as an article into either text or a reason it cannot be read, returned
 * together as an ArticleFile whose error string is empty on success. read_article_file checks that
 * the path is a regular file within the size limit. It then sends files with a .docx suffix
 * (compared case-insensitively) to the Word reader and every other file to the byte decoder. The
 * Word reader streams the archive's word/document.xml part, and the decoder picks an encoding from
 * byte-order marks and from whether the bytes are valid UTF-8.
 */
#include "ui/article_files.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "text/text.h"

namespace quenvar {

namespace {

// An empty text with a reason; callers tell success apart from failure only by the reason being
// empty.
ArticleFile failure(const QString& why) {
    return {QString(), why};
}

// UTF-16 and UTF-8 by their byte-order marks; otherwise UTF-8 when the bytes
// are UTF-8, and GB18030 (the Chinese Windows code page) when they are not.
ArticleFile decode_text(const QByteArray& bytes) {
    const auto starts = [&](const char* mark) { return bytes.startsWith(QByteArray(mark)); };
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        QStringDecoder decoder(starts("\xFF\xFE") ? QStringConverter::Utf16LE
                                                  : QStringConverter::Utf16BE);
        // The two mark bytes are dropped before decoding so they do not come out as a character at
        // the start of the text.
        const QString text = decoder.decode(bytes.mid(2));
        if (decoder.hasError()) return failure(QStringLiteral("这个文件不是有效的 UTF-16 文本。"));
        return {text, {}};
    }
    // This test comes after the UTF-16 branch because UTF-16 text of ASCII characters is full of
    // zero bytes; anywhere else a NUL byte means the file is refused.
    if (bytes.contains('\0')) return failure(QStringLiteral("这个文件不是文本文件。"));
    const QByteArray body = starts("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(body);
    // Only an invalid UTF-8 sequence sends the bytes on to GB18030, so plain ASCII always takes
    // this result.
    if (!utf8.hasError()) return {text, {}};
    // A byte that is not GB18030 either shows as U+FFFD.
    const Text gb18030(std::string(body.constData(), static_cast<size_t>(body.size())));
    return {QString::fromStdString(txt_to_utf8(gb18030)), {}};
}

// The document's paragraphs, one a line: their text runs, tabs and breaks.
ArticleFile read_word_document(const QString& path) {
    const QString broken =
        QStringLiteral("无法读取这个 Word 文档：文件已损坏，或不是 .docx 文档。");
    // A file that is not a zip archive, or one without a word/document.xml part, fails here with
    // the same message.
    QuaZip archive(path);
    if (!archive.open(QuaZip::mdUnzip) ||
        !archive.setCurrentFile(QStringLiteral("word/document.xml")))
        return failure(broken);
    QuaZipFile part(&archive);
    if (!part.open(QIODevice::ReadOnly)) return failure(broken);
    QXmlStreamReader xml(&part);
    QString text;
    bool first_paragraph = true;
    while (!xml.atEnd()) {
        // Only start tags are acted on; readElementText consumes a w:t element's character data,
        // so end tags and text between elements are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView name = xml.qualifiedName();
        if (name == u"w:p") {
            // The newline goes before each paragraph but the first, so three paragraphs give two
            // newlines and no trailing one.
            if (!first_paragraph) text += QLatin1Char('\n');
            first_paragraph = false;
        } else if (name == u"w:t") {
            text += xml.readElementText();
        } else if (name == u"w:tab") {
            text += QLatin1Char('\t');
        } else if (name == u"w:br" || name == u"w:cr") {
            text += QLatin1Char('\n');
        }
    }
    // A malformed part ends the loop with an error, and whatever text was gathered so far is
    // discarded.
    if (xml.hasError()) return failure(broken);
    return {text, {}};
}

}  // namespace

ArticleFile read_article_file(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return failure(QStringLiteral("这不是一个文件。"));
    // The size comes from the file system, so an oversized file is refused before any of it is
    // read.
    if (info.size() > largest_article_file)
        return failure(QStringLiteral("这个文件太大：文章最多 50 MB。"));
    if (info.suffix().compare(QStringLiteral("docx"), Qt::CaseInsensitive) == 0)
        return read_word_document(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("这个文件无法打开：") + file.errorString());
    return decode_text(file.readAll());
}

}  // namespace quenvar
