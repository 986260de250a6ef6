/*
 * Handles the window's commands: clearing, pasting, copying and opening articles, exporting the
 * last report, copying results, starting a check and opening links. Each handler works on the
 * MainWindow it is given and reports trouble through window.tell. Links from the results grid and
 * from the details panel both go through open_in_browser, which accepts only http and https links
 * and calls the window's open_url function.
 */
#include "ui/commands.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include "check/page_retrieval.h"
#include "ui/article_files.h"
#include "ui/check_runner.h"
#include "ui/main_window.h"
#include "ui/reports.h"
#include "ui/result_rows.h"
#include "ui/results_grid.h"

namespace quenvar {

void clear_article(MainWindow& window) {
    window.runner().stop();  // a check must not go on for text that is gone
    window.编辑框_待检测原创度内容->setPlainText(QString());
    window.set_article_name(QString());
}

// The article moves between the clipboard and its box as Unicode: only the
// check converts it, when it reads it.
void paste_article(MainWindow& window) {
    window.编辑框_待检测原创度内容->setPlainText(read_clipboard_text());
    window.set_article_name(QString());
}

void copy_article(MainWindow& window) {
    write_clipboard_text(window.编辑框_待检测原创度内容->toPlainText());
}

void choose_article_file(MainWindow& window) {
    const QString path =
        QFileDialog::getOpenFileName(&window, QStringLiteral("打开文件"), QString(),
                                     QStringLiteral("文章 (*.txt *.md *.docx);;所有文件 (*)"));
    // Cancelling the dialog gives an empty path, and nothing is opened.
    if (!path.isEmpty()) open_article_file(window, path);
}

void open_article_file(MainWindow& window, const QString& path) {
    const ArticleFile file = read_article_file(path);
    // On any error the article box keeps its current text.
    if (!file.error.isEmpty()) {
        window.tell(QFileInfo(path).fileName() + QStringLiteral("：") + file.error);
        return;
    }
    window.编辑框_待检测原创度内容->setPlainText(file.text);
    // completeBaseName keeps everything before the last dot, so "a.b.docx" names the article
    // "a.b".
    window.set_article_name(QFileInfo(path).completeBaseName());
}

void export_report(MainWindow& window) {
    const std::optional<CheckReport>& report = window.runner().last_report();
    // Nothing can be exported until a run has finished and recorded a report.
    if (!report) {
        window.tell(QStringLiteral("还没有检测完的结果可以导出。"));
        return;
    }
    const QString path = QFileDialog::getSaveFileName(
        &window, QStringLiteral("导出报告"), report->article_name + QStringLiteral(".html"),
        QStringLiteral("网页 (*.html);;PDF (*.pdf);;CSV (*.csv)"));
    if (path.isEmpty()) return;
    const QString trouble = write_report(*report, path);
    if (!trouble.isEmpty()) window.tell(trouble);
}

void copy_results(MainWindow& window) {
    write_clipboard_text(results_as_tsv(*window.高级表格_原创度));
}

void start_check(MainWindow& window) {
    window.runner().start();
}

void open_search_link(MainWindow& window, QPoint) {
    ResultsGrid& grid = *window.高级表格_原创度;
    const int32_t row = grid.current_row();
    const int32_t column = grid.current_column();
    // Only a data row (row 1 and up) in the link column opens a link; a click anywhere else does
    // nothing.
    if (row < 1 || column != ResultsGrid::link_column) return;
    const QString trouble = open_in_browser(grid.cell_text(row, column), window.options().open_url);
    if (!trouble.isEmpty()) {
        window.tell(trouble);
        return;
    }
    // The cell is coloured as opened only after the browser has accepted the link.
    grid.set_cell_text_color(row, column, row, column, opened_link_colour);
}

void open_source_link(MainWindow& window, const Text& link) {
    // The panel offers web links only; anything else is refused all the same.
    const QString trouble = is_web_link(link) ? open_in_browser(link, window.options().open_url)
                                              : QStringLiteral("这个来源不是网页链接，没有打开。");
    if (!trouble.isEmpty()) window.tell(trouble);
}

QString read_clipboard_text() {
    return QGuiApplication::clipboard()->text();
}

bool write_clipboard_text(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    return true;
}

bool is_web_link(const Text& link) {
    const std::string_view l = link.view();
    const auto has_scheme = [&](std::string_view scheme) {
        if (l.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            const char c = l[i] >= 'A' && l[i] <= 'Z' ? static_cast<char>(l[i] + 32) : l[i];
            if (c != scheme[i]) return false;
        }
        return true;
    };
    return has_scheme("http://") || has_scheme("https://");
}

QString open_in_browser(const Text& link, const std::function<bool(const QUrl&)>& open) {
    const QString not_a_link = QStringLiteral("这个单元格不是网页链接，没有打开。");
    if (!is_web_link(link)) return not_a_link;
    const std::string target = encode_search_link(link);
    // The encoded link is parsed in tolerant mode, and a URL that is still invalid is refused with
    // the same message.
    const QUrl url = QUrl::fromEncoded(
        QByteArray(target.data(), static_cast<qsizetype>(target.size())), QUrl::TolerantMode);
    if (!url.isValid()) return not_a_link;
    // A missing open function counts as a failed open, just like open returning false.
    if (!open || !open(url))
        return QStringLiteral("无法打开链接：系统没有可用的浏览器，或浏览器没有启动。");
    return QString();
}

}  // namespace quenvar
