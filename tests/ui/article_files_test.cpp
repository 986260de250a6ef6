// Articles read from files, and files dropped on the article.
#include <gtest/gtest.h>

#include <quazip.h>
#include <quazipfile.h>

#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "tests/ui/window_fixture.h"
#include "ui/article_files.h"
#include "ui/commands.h"

namespace quenvar {
namespace {

using testing::utf8;

// Each test gets a fresh temporary directory, which is removed along with the fixture.
class ArticleFiles : public ::testing::Test {
protected:
    // EXPECT instead of ASSERT: when the open fails, the path is still returned and the case fails
    // later on its reading.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A Word document whose body is `xml` (the inside of <w:body>).
    QString word_document(const QString& name, const QString& xml) {
        // The archive holds only word/document.xml, which is enough for the reader to get the
        // body's text.
        const QString path = dir.filePath(name);
        QuaZip archive(path);
        EXPECT_TRUE(archive.open(QuaZip::mdCreate));
        QuaZipFile part(&archive);
        EXPECT_TRUE(
            part.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("word/document.xml"))));
        part.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://"
                    "schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                    xml + "</w:body></w:document>")
                       .toUtf8());
        part.close();
        archive.close();
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(ArticleFiles, EachKindOfFileGivesItsText) {
    const QString chinese = utf8("原创内容，第一段。\n第二段");
    // UTF-16 with a byte order mark in both byte orders, built from each QChar's 16-bit unit.
    // Every character here fits in one unit.
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    for (const QChar c : chinese) {
        utf16le.append(static_cast<char>(c.unicode() & 0xFF))
            .append(static_cast<char>(c.unicode() >> 8));
        utf16be.append(static_cast<char>(c.unicode() >> 8))
            .append(static_cast<char>(c.unicode() & 0xFF));
    }
    // The same text as Text's own bytes, with no mark, to show that such a file is read as well.
    const std::string gb18030 = utf8_to_txt(chinese.toStdString()).str();
    const struct {
        QString path;
        QString text;
    } cases[] = {
        {write("utf8.txt", chinese.toUtf8()), chinese},
        {write("bom.txt", "\xEF\xBB\xBF" + chinese.toUtf8()), chinese},
        {write("gb.txt", QByteArray(gb18030.data(), static_cast<qsizetype>(gb18030.size()))),
         chinese},
        {write("le.txt", utf16le), chinese},
        {write("be.txt", utf16be), chinese},
        {write("notes.md", "# " + chinese.toUtf8()), "# " + chinese},
        {word_document("doc.docx",
                       utf8("<w:p><w:r><w:t>原创</w:t></w:r><w:r><w:tab/><w:t>内容</w:t>"
                            "</w:r></w:p><w:p><w:r><w:t>第二段</w:t><w:br/>"
                            "<w:t>换行</w:t></w:r></w:p>")),
         utf8("原创\t内容\n第二段\n换行")},
    };
    // The cases cover each shape: .md is plain text, so "# " stays. In the Word document <w:tab/>
    // becomes a tab, and both a paragraph end and <w:br/> become a newline.
    for (const auto& c : cases) {
        const ArticleFile file = read_article_file(c.path);
        EXPECT_EQ(file.error, QString()) << c.path.toStdString();
        EXPECT_EQ(file.text, c.text) << c.path.toStdString();
    }
}

TEST_F(ArticleFiles, WhatCannotBeReadSaysWhy) {
    // A zip signature followed by junk, binary bytes with NULs, a path that does not exist, and a
    // directory. Each must give a non-empty error and no text.
    const QString cases[] = {
        write("broken.docx", "PK\x03\x04 not really a zip"),
        write("binary.txt", QByteArray("\x7F"
                                       "ELF\0\0\0\x01",
                                       8)),
        dir.filePath("missing.txt"),
        dir.path(),
    };
    for (const QString& path : cases) {
        const ArticleFile file = read_article_file(path);
        EXPECT_FALSE(file.error.isEmpty()) << path.toStdString();
        EXPECT_EQ(file.text, QString()) << path.toStdString();
    }
}

using OpeningFiles = testing::CheckingWindowTest;

// A file that cannot be read leaves the article as it was and shows a box that names the file. A
// dropped local file replaces the article with its text.
TEST_F(OpeningFiles, ADroppedFileBecomesTheArticleAndABadOneLeavesIt) {
    QTemporaryDir dir;
    open_window();
    QPlainTextEdit& article = *window->编辑框_待检测原创度内容;
    const QString before = article.toPlainText();

    QFile bad(dir.filePath("bad.docx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a document");
    bad.close();
    open_article_file(*window, bad.fileName());
    EXPECT_EQ(article.toPlainText(), before);
    // The box is looked up as a child of the window and deleted, so it cannot linger into the drop
    // that follows.
    auto* box = window->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(utf8("bad.docx")));
    delete box;

    QFile good(dir.filePath("good.txt"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(utf8("拖进来的文章").toUtf8());
    good.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(good.fileName())});
    QWidget* target = article.viewport();
    // The viewport must accept the drag's enter event, as a real drag requires before any drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(article.toPlainText(), utf8("拖进来的文章"));  // not file:///…
}

}  // namespace
}  // namespace quenvar
