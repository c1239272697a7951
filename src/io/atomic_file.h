#pragma once
// Whole-file writes that never leave a half-written file behind: the content goes
// to a temporary file in the target's folder, is flushed to disk and then renamed
// over the target. On any failure the temporary is removed and an existing target
// keeps its old content.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/status.h"

namespace bv {

// Calls writer with the name of a fresh, empty temporary file beside path; the
// writer fills it by name. When it returns Ok the temporary replaces path.
Status WriteFileAtomically(const std::string& path,
                           const std::function<Status(const std::string& tempPath)>& writer);

// The same with an open stream: the writer writes to the stream, which is flushed,
// synced and closed here (so full-disk errors on close are caught).
Status WriteStreamAtomically(const std::string& path,
                             const std::function<Status(std::FILE* stream)>& writer);

Status WriteBytesAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
Status WriteBytesAtomically(const std::string& path, const uint8_t* data, size_t size);

// Reads a whole file; a missing or unreadable file gives a message naming it.
// Reading stops past maxBytes (a device or a pipe states no size to trust):
// such a file is refused as too large.
// When given, plausibleStart sees the first bytes (16 or more) as soon as they
// are in; false ends the reading there, with the bytes read so far.
inline constexpr size_t kNoReadLimit = static_cast<size_t>(-1);
using PlausibleStart = std::function<bool(const uint8_t* data, size_t size)>;
Result<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes = kNoReadLimit,
                                           const PlausibleStart& plausibleStart = {});

// Temporaries being written are listed so that SIGINT or SIGTERM can remove
// them: installs handlers that unlink every listed temporary, then end the
// program by the same signal. For main(); a second call changes nothing.
void InstallTemporaryCleanupOnSignals();

// Unlinks every temporary being written now; safe inside a signal handler.
void RemoveTemporariesInProgress();

// Removes our temporaries ("NAME.tmp-" and six letters or digits) in folder
// that were last written before runStart: those an earlier run left behind.
// A batch calls it before it writes into the folder; returns how many went.
int RemoveStaleTemporaries(const std::string& folder, std::time_t runStart);

// Whether two names lead to the same file: the same device and inode when both
// exist, otherwise the same path once links, "." and ".." are resolved.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace bv
