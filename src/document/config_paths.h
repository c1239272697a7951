#pragma once
// Where the program keeps its per-user files, and the user's locale, both
// taken from the process environment as the XDG conventions and POSIX say.

#include <string>

#include "core/status.h"

namespace bv {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config (the home
// folder from the password database when HOME is unset or empty).
Result<std::string> UserConfigDirectory();
// The same rule over given values (null for an unset variable).
Result<std::string> UserConfigDirectoryFrom(const char* xdgConfigHome, const char* home);

// The locale that names the language of messages: the first non-empty of
// LC_ALL, LC_MESSAGES and LANG; "C" when none is set.
std::string MessagesLocaleFromEnvironment();
// The same rule over given values (null for an unset variable).
std::string MessagesLocaleFrom(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace bv
