/*
 * Reads one article from a path or standard input and returns it as text in the text model's code
 * page, or a phrase saying why it cannot be checked, meant to follow the file's name. read_bytes
 * first refuses directories, devices and oversized regular files by stat alone. Only then does
 * read_all read, keeping a running total so that a pipe, or a file that grew after the stat, is
 * cut off at the same limit. read_article then rejects NUL bytes, drops a UTF-8 byte-order mark
 * and turns UTF-8 into GB18030, or keeps bytes that already pass as GB18030. Last, it gives every
 * lone "\n" a "\r" in front.
 */
#include "cli/article_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "check/page_retrieval.h"

namespace quenvar::cli {

namespace {

// Shifting by 20 gives whole mebibytes, rounded down: the default 50u << 20 prints "50 MB".
std::string too_large(size_t max_bytes) {
    return "is larger than " + std::to_string(max_bytes >> 20) + " MB";
}

// Standard input, a regular file or a pipe; a directory or a device is
// refused before anything is read from it.
std::string unreadable_kind(const struct stat& status, bool standard_input) {
    if (S_ISDIR(status.st_mode)) return "is a directory";
    // Standard input passes whatever its kind unless it is a directory, so a terminal or socket on
    // stdin is read like a pipe.
    if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || standard_input) return {};
    return "is not a regular file";
}

struct Read {
    std::string bytes;
    std::string error;  // empty when the bytes are all there
};

// A failure carries no bytes, so callers test only `error`.
Read failure(std::string why) {
    return {{}, std::move(why)};
}

// All of `fd`, at most max_bytes of it.
Read read_all(int fd, size_t max_bytes) {
    Read read;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return read;
        if (n < 0) {
            // A read interrupted by a signal is retried instead of failing the file.
            if (errno == EINTR) continue;
            return failure(std::string("cannot be read: ") + std::strerror(errno));
        }
        // Testing before appending keeps `bytes` within max_bytes; a total of exactly max_bytes is
        // still accepted.
        if (read.bytes.size() + static_cast<size_t>(n) > max_bytes)
            return failure(too_large(max_bytes));
        read.bytes.append(buffer, static_cast<size_t>(n));
    }
}

Read read_bytes(const std::string& path, size_t max_bytes) {
    const bool standard_input = path == "-";
    struct stat status {};
    // "-" is not a path, so standard input is examined through its descriptor instead.
    if (standard_input ? ::fstat(STDIN_FILENO, &status) != 0 : ::stat(path.c_str(), &status) != 0)
        return failure(std::string("cannot be opened: ") + std::strerror(errno));
    if (std::string why = unreadable_kind(status, standard_input); !why.empty())
        return failure(why);
    // Only a regular file has a size known up front; pipes and standard input meet the limit in
    // read_all.
    if (S_ISREG(status.st_mode) && static_cast<unsigned long long>(status.st_size) > max_bytes)
        return failure(too_large(max_bytes));
    if (standard_input) return read_all(STDIN_FILENO, max_bytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure(std::string("cannot be opened: ") + std::strerror(errno));
    // The descriptor is closed whichever way read_all returns.
    Read read = read_all(fd, max_bytes);
    ::close(fd);
    return read;
}

}  // namespace

std::variant<Text, std::string> read_article(const std::string& path, size_t max_bytes) {
    Read read = read_bytes(path, max_bytes);
    if (!read.error.empty()) return read.error;
    std::string bytes = std::move(read.bytes);
    // A NUL byte anywhere marks the input as binary, before any decoding is tried.
    if (bytes.find('\0') != std::string::npos) return std::string("is not a text file");
    // rfind from position 0 only tests whether the bytes begin with the mark.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);  // a UTF-8 byte-order mark

    std::string text;
    if (Bytes converted; utf8_to_gb18030(bytes, converted)) {
        text = std::move(converted).take();
    } else if (!transcode_bytes(Bytes(bytes), Text("GB18030"), Text("UTF-8")).empty()) {
        text = std::move(bytes);  // already GB18030 (or GBK)
    } else {
        return std::string("is neither UTF-8 nor GB18030 text");
    }
    std::string article;
    // Room for one added '\r' per sixteen bytes; more breaks than that just grow the string.
    article.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a '\n' without a '\r' before it gets one, so "a\nb" becomes "a\r\nb" while "\r\n"
        // and a lone '\r' stay as they are.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) article += '\r';
        article += text[i];
    }
    return Text(std::move(article));
}

}  // namespace quenvar::cli
