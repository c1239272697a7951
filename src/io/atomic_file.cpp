#include "io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace bv {

namespace {

constexpr int kTempNameAttempts = 100;

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::string FileError(const char* action, const std::string& path, int error) {
    return std::string("Cannot ") + action + " \"" + path + "\": " + ErrnoText(error) + ".";
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Writing through a symbolic link replaces the file it points to, not the link.
std::string ResolveTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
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
        std::string temp = target + ".tmp-" + RandomSuffix();
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat old {};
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
    const bool synced = fsync(fd) == 0;
    const int error = errno;
    close(fd);
    return synced ? Status::Ok() : Status::Error(FileError("write", path, error));
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    Status status;
    try {
        status = writer(*temp);
    } catch (...) {
        unlink(temp->c_str());
        throw;
    }
    if (status) status = SyncFile(*temp);
    if (status && rename(temp->c_str(), target.c_str()) != 0) {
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
        std::FILE* stream = std::fopen(tempPath.c_str(), "wb");
        if (!stream) return Status::Error(FileError("write", path, errno));
        Status status = writer(stream);
        if (status && std::fflush(stream) != 0) {
            status = Status::Error(FileError("write", path, errno));
        }
        if (std::fclose(stream) != 0 && status) {
            status = Status::Error(FileError("write", path, errno));
        }
        return status;
    });
}

Status WriteBytesAtomically(const std::string& path, const uint8_t* data, size_t size) {
    return WriteStreamAtomically(path, [&](std::FILE* stream) -> Status {
        if (size > 0 && std::fwrite(data, 1, size, stream) != size) {
            return Status::Error(FileError("write", path, errno));
        }
        return Status::Ok();
    });
}

Status WriteBytesAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteBytesAtomically(path, bytes.data(), bytes.size());
}

Result<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Status::Error(FileError("open", path, errno));
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        close(fd);
        return Status::Error(FileError("read", path, error));
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.reserve(static_cast<size_t>(info.st_size));
        uint8_t chunk[1 << 16];
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                const int error = errno;
                close(fd);
                return Status::Error(FileError("read", path, error));
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc&) {
        close(fd);
        return Status::Error(kMemoryFailureMessage);
    }
    close(fd);
    return bytes;
}

}  // namespace bv
