/*
 * Finds where the cookie file lives: under XDG_DATA_HOME when that is an absolute path, else under
 * HOME/.local/share, in a quenvarseo folder it creates; the result is an empty string when neither
 * variable is absolute or the folder cannot be made.
 */
#include <cstdlib>
#include <filesystem>

#include "check/page_retrieval.h"

namespace quenvar {

std::string default_cookie_file() {
    namespace fs = std::filesystem;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path folder;
    if (data != nullptr && data[0] == '/') {
        folder = data;
    } else if (home != nullptr && home[0] == '/') {
        folder = fs::path(home) / ".local" / "share";
    } else {
        return "";
    }
    folder /= "quenvarseo";
    std::error_code error;
    fs::create_directories(folder, error);
    return error ? "" : (folder / "cookies.txt").string();
}

}  // namespace quenvar
