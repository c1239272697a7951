#pragma once
// Whole-file writes that never leave a half-written file behind: the content goes
// to a temporary file in the target's folder, is flushed to disk and then renamed
// over the target. On any failure the temporary is removed and an existing target
// keeps its old content.

#include <cstdint>
#include <cstdio>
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
Result<std::vector<uint8_t>> ReadFileBytes(const std::string& path);

}  // namespace bv
