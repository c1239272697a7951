/*
 * Writes whole files through a uniquely named temporary beside the resolved target. The temporary
 * is filled, fsynced, renamed over the target, and then the folder is synced. While a temporary
 * exists it is listed in a fixed table of slots, so a SIGINT or SIGTERM handler can unlink it
 * using only lock-free atomics and unlink. Reading caps the size even when the file states none,
 * and can stop early once a caller-supplied check of the first bytes fails. Leftover temporaries
 * from earlier runs are found by their name pattern and modification time.
 */
#include "io/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace bv {

namespace {

constexpr int kTempNameAttempts = 100;
constexpr size_t kStartBytes = 16;  // what a file's start is judged by
constexpr char kTempMarker[] = ".tmp-";
constexpr size_t kTempSuffixLength = 6;

// The temporaries being written, for the signal handlers. A slot is claimed
// (kWriting) while its name is copied and listed (kListed) once it is whole,
// so that a handler only reads finished names.
enum SlotState : int { kFree, kWriting, kListed };
constexpr int kTempSlots = 64;
struct TempSlot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
TempSlot gTempSlots[kTempSlots];
// The handler reads slot states, so the atomics must be lock-free for those reads to be usable
// inside a signal handler.
static_assert(std::atomic<int>::is_always_lock_free);

// Lists a temporary; -1 when all slots are taken or the name is too long
// (the file is written all the same, only not removed on a signal).
int ListTemporary(const std::string& path) {
    // The name and its terminating NUL must fit in the PATH_MAX buffer.
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kTempSlots; ++i) {
        int expected = kFree;
        // Only a free slot can be claimed, so two threads never write the same slot. The handler
        // skips a slot in kWriting because its name may still be half copied.
        if (!gTempSlots[i].state.compare_exchange_strong(expected, kWriting)) continue;
        std::memcpy(gTempSlots[i].path, path.c_str(), path.size() + 1);
        gTempSlots[i].state.store(kListed);
        return i;
    }
    return -1;
}

void UnlistTemporary(int slot) {
    if (slot >= 0) gTempSlots[slot].state.store(kFree);
}

// Keeps a temporary listed for as long as it exists.
class ListedTemporary {
  public:
    explicit ListedTemporary(const std::string& path) : slot_(ListTemporary(path)) {}
    ~ListedTemporary() { UnlistTemporary(slot_); }
    ListedTemporary(const ListedTemporary&) = delete;
    ListedTemporary& operator=(const ListedTemporary&) = delete;

  private:
    int slot_;
};

void OnTerminatingSignal(int signal) {
    // unlink inside the cleanup may change errno, and the interrupted code may still depend on
    // errno.
    const int savedErrno = errno;
    RemoveTemporariesInProgress();
    errno = savedErrno;
    // The handler was reset to the default on entry: the signal, raised again,
    // ends the program as it would have without us.
    raise(signal);
}

bool IsOurTemporaryName(const std::string& name) {
    const size_t at = name.rfind(kTempMarker);
    if (at == std::string::npos || at == 0) return false;
    // For example, "out.bmp.tmp-a1B2c3" has its suffix start five characters after the marker, and
    // exactly six alphanumeric characters must follow. A name that starts with the marker has no
    // target name and is refused.
    const size_t suffix = at + sizeof kTempMarker - 1;
    if (name.size() - suffix != kTempSuffixLength) return false;
    for (size_t i = suffix; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::string FileError(const char* action, const std::string& path, int error) {
    return std::string("Cannot ") + action + " \"" + path + "\": " + ErrnoText(error) + ".";
}

std::string FolderOf(const std::string& path) {
    // For example, "a/b.bmp" gives "a", "/b.bmp" gives "/", and "b.bmp" gives ".".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Writing through a symbolic link replaces the file it points to, not the link.
std::string ResolveTarget(const std::string& path) {
    struct stat info {};
    // Only a path that is itself a link is resolved; realpath then follows every link on the way.
    // If realpath fails, the path is used as given.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    // sizeof includes the terminating NUL, so the highest index is sizeof minus 2, which covers
    // all 62 letters and digits.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kLetters[pick(generator)];
    return suffix;
}

// Creates the temporary with O_EXCL and mode 0666 so that the umask applies, as it
// would to a file created under the target's own name.
Result<std::string> CreateTempBeside(const std::string& target) {
    int lastError = 0;
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string temp = target + kTempMarker + RandomSuffix();
        // O_EXCL makes each attempt either create a new file or fail. Only EEXIST, a name
        // collision, is retried, up to 100 times; any other error ends the loop at once.
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat old {};
            // When the target already exists, the temporary takes its permission bits so the
            // replaced file keeps them. The result of fchmod is not checked.
            if (stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
            close(fd);
            return temp;
        }
        lastError = errno;
        if (lastError != EEXIST) break;
    }
    return Status::Error(FileError("write", target, lastError));
}

Status SyncFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Status::Error(FileError("write", path, errno));
    // errno is taken before close, which may overwrite it.
    const bool synced = fsync(fd) == 0;
    const int error = errno;
    close(fd);
    return synced ? Status::Ok() : Status::Error(FileError("write", path, error));
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures here are ignored; the rename has already succeeded, and syncing the folder only
    // makes it durable.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

Status WriteFileAtomically(const std::string& path,
                           const std::function<Status(const std::string& tempPath)>& writer) {
    if (path.empty()) return Status::Error("Cannot write a file without a name.");
    const std::string target = ResolveTarget(path);
    Result<std::string> temp = CreateTempBeside(target);
    if (!temp) return temp.status();
    // Unlisted by its destructor on every return and during exception unwinding. After a
    // successful rename the listed name no longer exists, so a signal at that point only makes
    // unlink fail.
    const ListedTemporary listed(*temp);
    Status status;
    try {
        status = writer(*temp);
    } catch (...) {
        // The temporary is removed before the exception leaves, so a throwing writer leaves no
        // file behind.
        unlink(temp->c_str());
        throw;
    }
    // The content reaches the disk before the rename, so the target never names a file whose data
    // is still unwritten.
    if (status) status = SyncFile(*temp);
    if (status && rename(temp->c_str(), target.c_str()) != 0) {
        // The message names the path as the caller gave it, not the resolved target.
        status = Status::Error(FileError("write", path, errno));
    }
    if (!status) {
        unlink(temp->c_str());
        return status;
    }
    SyncFolder(FolderOf(target));
    return Status::Ok();
}

Status WriteStreamAtomically(const std::string& path,
                             const std::function<Status(std::FILE* stream)>& writer) {
    return WriteFileAtomically(path, [&](const std::string& tempPath) -> Status {
        // "wb" reopens the empty temporary; the fsync is left to WriteFileAtomically once this
        // lambda returns.
        std::FILE* stream = std::fopen(tempPath.c_str(), "wb");
        if (!stream) return Status::Error(FileError("write", path, errno));
        Status status = writer(stream);
        if (status && std::fflush(stream) != 0) {
            status = Status::Error(FileError("write", path, errno));
        }
        // fclose can report a delayed write error such as a full disk. It replaces the status only
        // when nothing failed before, so the first error is the one reported.
        if (std::fclose(stream) != 0 && status) {
            status = Status::Error(FileError("write", path, errno));
        }
        return status;
    });
}

Status WriteBytesAtomically(const std::string& path, const uint8_t* data, size_t size) {
    return WriteStreamAtomically(path, [&](std::FILE* stream) -> Status {
        // A size of zero skips fwrite and leaves an empty file in place of the target.
        if (size > 0 && std::fwrite(data, 1, size, stream) != size) {
            return Status::Error(FileError("write", path, errno));
        }
        return Status::Ok();
    });
}

Status WriteBytesAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteBytesAtomically(path, bytes.data(), bytes.size());
}

Result<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes,
                                           const PlausibleStart& plausibleStart) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Status::Error(FileError("open", path, errno));
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // fstat errors and directories both fail here; a directory is reported with EISDIR.
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        close(fd);
        return Status::Error(FileError("read", path, error));
    }
    const auto tooLarge = [&] {
        return Status::Error("Cannot read \"" + path + "\": the file is too large (over " +
                             std::to_string(maxBytes) + " bytes).");
    };
    // Only a regular file's stated size is trusted enough to refuse the file before reading.
    if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > maxBytes) {
        close(fd);
        return tooLarge();
    }
    std::vector<uint8_t> bytes;
    bool startChecked = false;
    try {
        // The stated size is only a hint: a device or a pipe states 0 or anything.
        if (S_ISREG(info.st_mode))
            bytes.reserve(std::min(static_cast<size_t>(info.st_size), maxBytes));
        uint8_t chunk[1 << 16];
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got == 0) break;
            // bytes.size() never exceeds maxBytes, so the subtraction cannot wrap. A chunk that
            // would pass the limit refuses the whole file.
            if (got > 0 && static_cast<size_t>(got) > maxBytes - bytes.size()) {
                close(fd);
                return tooLarge();
            }
            if (got < 0) {
                // A read interrupted by a signal is retried.
                if (errno == EINTR) continue;
                const int error = errno;
                close(fd);
                return Status::Error(FileError("read", path, error));
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
            // The check runs once, at the first moment 16 or more bytes are in. A file shorter
            // than that is never checked, and a false result returns the bytes so far as a
            // success.
            if (plausibleStart && !startChecked && bytes.size() >= kStartBytes) {
                startChecked = true;
                if (!plausibleStart(bytes.data(), bytes.size())) break;
            }
        }
    } catch (const std::bad_alloc&) {
        close(fd);
        return Status::Error(kMemoryFailureMessage);
    }
    close(fd);
    return bytes;
}

void RemoveTemporariesInProgress() {
    for (TempSlot& slot : gTempSlots)
        if (slot.state.load() == kListed) unlink(slot.path);
}

void InstallTemporaryCleanupOnSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminatingSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry, so raising the signal again ends the
    // program.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int RemoveStaleTemporaries(const std::string& folder, std::time_t runStart) {
    namespace fs = std::filesystem;
    std::error_code error;
    int removed = 0;
    // Iteration stops quietly at the first directory error, and the count of files removed until
    // then is returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string path = it->path().string();
        struct stat info {};
        // lstat keeps links from being followed, so only regular files with our name pattern are
        // removed. A modification time at or after runStart marks a temporary of this run, which
        // is kept.
        if (!IsOurTemporaryName(it->path().filename().string()) ||
            lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_mtime >= runStart)
            continue;
        if (unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code error;
    // equivalent reports an error when either name does not exist.
    const bool same = fs::equivalent(a, b, error);
    if (!error) return same;
    // One of them does not exist yet: compare the resolved names.
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, error), error);
    // If a name cannot be resolved, the two names are compared as plain strings.
    if (error) return a == b;
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, error), error);
    if (error) return a == b;
    return ca == cb;
}

}  // namespace bv
