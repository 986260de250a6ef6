// What the user's buttons and the grid's click do, and the platform
// operations behind them.
#pragma once

#include <QPoint>
#include <QString>
#include <QUrl>
#include <functional>

#include "text/text.h"

namespace quenvar {

class MainWindow;

// 清空文本: the article becomes "".
void clear_article(MainWindow& window);
// 复制进来: the article becomes the clipboard's text, "" when it holds none.
void paste_article(MainWindow& window);
// 拷贝出去: the clipboard's text becomes the article, even an empty one.
void copy_article(MainWindow& window);
// 清空文本 stops a check under way first.
// 打开文件 (Ctrl+O, the article's context menu): asks for a file and opens it.
void choose_article_file(MainWindow& window);
// The file's text becomes the article; a file that cannot be read leaves the
// article as it was, and a message says why. Dropping a file does the same.
void open_article_file(MainWindow& window, const QString& path);
// 导出报告 (Ctrl+S, the grid's context menu): saves the last finished check
// as HTML, PDF or CSV, by the file name's ending.
void export_report(MainWindow& window);
// 复制结果 (the grid's context menu, Ctrl+Shift+C): every row of the grid on
// the clipboard as tab-separated text.
void copy_results(MainWindow& window);
// 开始检测: disables the button at once, so that a quick second click cannot
// start a second check, and runs one check on a worker thread.
void start_check(MainWindow& window);
// A click in the results grid: opens the search link in the current cell when
// that is in the link column of a data row, and turns that cell purple; a link that
// cannot be opened stays as it was and a message says why. The click's
// position is not used.
void open_search_link(MainWindow& window, QPoint position);

// The clipboard's text as it is, characters outside GBK included.
QString read_clipboard_text();
bool write_clipboard_text(const QString& text);
// 来源 links in the details panel: opens the source's address as
// open_in_browser does, and says why when it cannot.
void open_source_link(MainWindow& window, const Text& link);

// Whether a link begins with http:// or https://, in any case.
bool is_web_link(const Text& link);
// Hands an http or https link to `open` as the URL the check requested (the
// whole segment percent-encoded, "#" and "&" included); anything else, such as
// an edited cell holding a path or a file: URL, is not opened. Returns why the
// link was not opened, in the user's words; empty when it was.
QString open_in_browser(const Text& link, const std::function<bool(const QUrl&)>& open);

}  // namespace quenvar
