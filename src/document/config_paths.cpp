/*
 * Works out the user's settings folder and messages locale from environment values. An absolute
 * XDG_CONFIG_HOME wins; otherwise it is the home folder (HOME, else the password database entry of
 * the current user) plus "/.config". The locale is the first set value of LC_ALL, LC_MESSAGES and
 * LANG, else "C". The ...From functions take the values as arguments; the others read them with
 * getenv.
 */
#include "document/config_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace bv {

namespace {

bool IsSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

std::string HomeFromPasswordDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it sets no limit, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A lookup error, a missing entry or an empty home folder all give an empty string.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !IsSet(found->pw_dir))
        return {};
    return found->pw_dir;
}

}  // namespace

Result<std::string> UserConfigDirectoryFrom(const char* xdgConfigHome, const char* home) {
    // Relative values of XDG_CONFIG_HOME are invalid and must be ignored.
    if (IsSet(xdgConfigHome) && xdgConfigHome[0] == '/') return std::string(xdgConfigHome);
    std::string homeFolder = IsSet(home) ? std::string(home) : HomeFromPasswordDatabase();
    if (homeFolder.empty())
        return Status::Error(
            "No folder for the settings: neither XDG_CONFIG_HOME nor a home "
            "folder is known.");
    while (homeFolder.size() > 1 && homeFolder.back() == '/') homeFolder.pop_back();
    // Trailing slashes are dropped first, so "/home/u//" gives "/home/u/.config" and "/" gives
    // "/.config" rather than "//.config".
    return (homeFolder == "/" ? std::string() : homeFolder) + "/.config";
}

Result<std::string> UserConfigDirectory() {
    return UserConfigDirectoryFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string MessagesLocaleFrom(const char* lcAll, const char* lcMessages, const char* lang) {
    // An empty value counts as unset and falls through to the next.
    for (const char* value : {lcAll, lcMessages, lang})
        if (IsSet(value)) return value;
    return "C";
}

std::string MessagesLocaleFromEnvironment() {
    return MessagesLocaleFrom(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

}  // namespace bv
