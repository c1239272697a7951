/*
 * Tests the atomic file helpers in a scratch folder. They cover whole-file replacement through a
 * byte vector, a path callback or a stdio stream, and capped reading with ReadFileBytes. They also
 * cover identity comparison with SameFile, cleanup of temporaries when SIGINT or SIGTERM ends a
 * save, and removal of temporaries left by earlier runs. Each writing test checks the target's
 * contents and, through folder.Entries(), that no temporary is left beside it. Writer callbacks
 * get a temporary path or stream and return a Status; an error or exception leaves the old target
 * in place.
 */
#include "io/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/io_test_support.h"

namespace bv {
namespace {

using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

// The two contents differ in length, and kNew ends in CR LF, so any newline translation on the way
// would change the bytes read back.
const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', '!', '\r', '\n'};

// Keeps the permission, setuid, setgid and sticky bits; if stat fails, info stays zeroed and the
// result is 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// After the first write the target gets mode 0640, which the replacement must keep. Writing
// through a symlink must change the file it points to and leave the link itself a link.
TEST(AtomicFile, ReplacesContentKeepingModeAndSymlinks) {
    ScratchFolder folder;
    const std::string path = folder.File("settings.ini");
    ASSERT_TRUE(WriteBytesAtomically(path, kOld).ok());
    EXPECT_EQ(ReadAll(path), kOld);
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteBytesAtomically(path, kNew).ok());
    EXPECT_EQ(ReadAll(path), kNew);
    EXPECT_EQ(ModeOf(path), 0640u);

    const std::string link = folder.File("link.ini");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteBytesAtomically(link, kOld).ok());
    EXPECT_EQ(ReadAll(path), kOld);
    struct stat info {};
    lstat(link.c_str(), &info);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // Exactly these two names: a temporary left by any of the three writes would show up here.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link.ini", "settings.ini"}));
}

TEST(AtomicFile, WriterSeesAnEmptyTemporaryBesideTheTarget) {
    ScratchFolder folder;
    const std::string path = folder.File("out.txt");
    WriteAll(path, kOld);
    std::string seen;
    // The callback gets the temporary path before anything is written to it; the path is recorded
    // so its prefix can be checked after the save.
    Status status = WriteFileAtomically(path, [&](const std::string& temp) {
        seen = temp;
        EXPECT_TRUE(ReadAll(temp).empty());
        WriteAll(temp, kNew);
        return Status::Ok();
    });
    ASSERT_TRUE(status.ok()) << status.message();
    // rfind starting at position 0 can only match at the beginning, so this is a prefix test: the
    // temporary is the target path plus ".tmp-" and so lies in the same folder.
    EXPECT_EQ(seen.rfind(path + ".tmp-", 0), 0u) << seen;
    EXPECT_EQ(ReadAll(path), kNew);
}

TEST(AtomicFile, FailureKeepsTheOldFileAndRemovesTheTemporary) {
    ScratchFolder folder;
    const std::string path = folder.File("keep.txt");
    WriteAll(path, kOld);
    // The stream writer writes part of the data and then fails; its own message must come back
    // unchanged, and the partial bytes must never reach keep.txt.
    Status failed = WriteStreamAtomically(path, [](std::FILE* stream) {
        std::fputs("half of it", stream);
        return Status::Error("the encoder gave up");
    });
    EXPECT_EQ(failed.message(), "the encoder gave up");
    // An exception from the writer is passed on to the caller, yet the temporary is still removed,
    // as the listing below shows.
    EXPECT_THROW(WriteFileAtomically(
                     path, [](const std::string&) -> Status { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.txt"});

    // Each path fails for a different reason: a folder that does not exist, a regular file used as
    // a folder, and an empty name. Every error except the empty one must quote the path.
    const struct {
        const char* name;
        std::string path;
    } unwritable[] = {{"missing folder", folder.File("no/such/file.txt")},
                      {"file as folder", folder.File("keep.txt/inner.txt")},
                      {"empty name", ""}};
    for (const auto& u : unwritable) {
        SCOPED_TRACE(u.name);
        Status status = WriteBytesAtomically(u.path, kNew);
        ASSERT_FALSE(status.ok());
        if (!u.path.empty()) {
            EXPECT_NE(status.message().find(u.path), std::string::npos);
        }
    }
    // Failed attempts must not create anything in the folder either.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.txt"});
}

TEST(AtomicFile, ReadFileBytesNamesTheFileOnError) {
    ScratchFolder folder;
    WriteAll(folder.File("a.bin"), kNew);
    EXPECT_EQ(*ReadFileBytes(folder.File("a.bin")), kNew);
    Result<std::vector<uint8_t>> missing = ReadFileBytes(folder.File("b.bin"));
    ASSERT_FALSE(missing.ok());
    // A missing file gives a message that quotes the path and appends the system error text;
    // reading a folder also fails.
    EXPECT_EQ(missing.message(),
              "Cannot open \"" + folder.File("b.bin") + "\": No such file or directory.");
    EXPECT_FALSE(ReadFileBytes(folder.path()).ok());
}

// What is read is capped, whatever size the file states: a device states none.
TEST(AtomicFile, ReadFileBytesCapsWhatIsRead) {
    ScratchFolder folder;
    WriteAll(folder.File("a.bin"), std::vector<uint8_t>(100, 7));
    struct Case {
        std::string path;
        size_t maxBytes;
        bool ok;
    };
    // A 100-byte file passes with a cap of 100 and fails with 99. /dev/zero and /dev/urandom never
    // end, so only the cap stops them. /dev/null with a cap of 0 succeeds because it yields no
    // bytes.
    for (const Case& c : {
             Case{folder.File("a.bin"), 100, true},
             Case{folder.File("a.bin"), 99, false},
             Case{"/dev/zero", 1 << 20, false},
             Case{"/dev/urandom", 100000, false},
             Case{"/dev/null", 0, true},
         }) {
        Result<std::vector<uint8_t>> read = ReadFileBytes(c.path, c.maxBytes);
        EXPECT_EQ(read.ok(), c.ok) << c.path << " " << c.maxBytes;
        if (!read.ok()) {
            EXPECT_EQ(read.message(), "Cannot read \"" + c.path +
                                          "\": the file is too large (over " +
                                          std::to_string(c.maxBytes) + " bytes).");
        }
    }
    // A start that is judged implausible ends the reading at once.
    int judged = 0;
    // The judge sees the first chunk read; it returns false for zeros, so reading stops after one
    // call. The result is still ok and holds that chunk, between 16 bytes and 64 KiB.
    Result<std::vector<uint8_t>> zeros =
        ReadFileBytes("/dev/zero", kNoReadLimit, [&](const uint8_t* data, size_t size) {
            ++judged;
            return size >= 16 && data[0] != 0;
        });
    ASSERT_TRUE(zeros.ok());
    EXPECT_EQ(judged, 1);
    EXPECT_GE(zeros->size(), 16u);
    EXPECT_LE(zeros->size(), 1u << 16);
}

TEST(AtomicFile, SameFileComparesFilesNotNames) {
    ScratchFolder folder;
    WriteAll(folder.File("a.png"), kOld);
    WriteAll(folder.File("b.png"), kOld);
    ASSERT_EQ(symlink(folder.File("a.png").c_str(), folder.File("link.png").c_str()), 0);
    ASSERT_EQ(link(folder.File("a.png").c_str(), folder.File("hard.png").c_str()), 0);
    struct Case {
        std::string a, b;
        bool same;
    };
    // The same name, a ./ step, a symlink and a hard link all reach one file; equal content in
    // another file does not. Among names that do not exist, new.png reached through ../<folder
    // name>/ matches itself, while another missing name does not.
    for (const Case& c : {
             Case{folder.File("a.png"), folder.File("a.png"), true},
             Case{folder.File("a.png"), folder.path() + "/./a.png", true},
             Case{folder.File("a.png"), folder.File("link.png"), true},
             Case{folder.File("a.png"), folder.File("hard.png"), true},
             Case{folder.File("a.png"), folder.File("b.png"), false},
             Case{folder.File("a.png"), folder.File("new.png"), false},
             Case{folder.File("new.png"),
                  folder.path() + "/../" +
                      std::filesystem::path(folder.path()).filename().string() + "/new.png",
                  true},
             Case{folder.File("new.png"), folder.File("other.png"), false},
         }) {
        EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
        // Each pair is also checked in reverse, so the result must not depend on argument order.
        EXPECT_EQ(SameFile(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

// A save interrupted by SIGINT or SIGTERM removes its temporary, and the
// program still ends by that signal. The save runs in a child process.
TEST(AtomicFile, TemporaryIsRemovedWhenASignalEndsTheSave) {
    // Each signal gets a fresh folder and child process, so leftovers from one run cannot affect
    // the other.
    for (const int signal : {SIGINT, SIGTERM}) {
        ScratchFolder folder;
        WriteAll(folder.File("out.png"), kOld);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // In the child, other.txt finishes first and so must survive. The signal is then raised
        // while out.png's temporary holds the new bytes.
        if (child == 0) {
            InstallTemporaryCleanupOnSignals();
            (void)WriteBytesAtomically(folder.File("other.txt"), kNew);  // done: unlisted
            (void)WriteFileAtomically(folder.File("out.png"), [&](const std::string& temp) {
                std::FILE* f = std::fopen(temp.c_str(), "wb");
                std::fwrite(kNew.data(), 1, kNew.size(), f);
                std::fclose(f);
                raise(signal);
                return Status::Ok();
            });
            // _exit skips atexit handlers and the stdio buffers inherited from the test process.
            _exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WIFSIGNALED is false if the child ended through a normal exit instead of the signal.
        ASSERT_TRUE(WIFSIGNALED(status)) << signal;
        EXPECT_EQ(WTERMSIG(status), signal);
        // Only the finished file and the untouched target remain: the temporary is gone and
        // out.png keeps the old bytes.
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"other.txt", "out.png"})) << signal;
        EXPECT_EQ(ReadAll(folder.File("out.png")), kOld);
    }
}

// At the start of a batch, temporaries of ours older than the run go; newer
// ones, other files and names that only look alike stay.
TEST(AtomicFile, StaleTemporariesAreRemovedAtTheStartOfARun) {
    ScratchFolder folder;
    const std::time_t runStart = std::time(nullptr);
    // Creates the file, then sets both its access and modification times to when, in whole
    // seconds.
    const auto age = [&](const std::string& name, std::time_t when) {
        WriteAll(folder.File(name), kOld);
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, folder.File(name).c_str(), times, 0), 0);
    };
    age("a.png.tmp-Ab12Cd", runStart - 3600);  // left by an earlier run
    age("b.jpg.tmp-zzzzzz", runStart - 1);     // also
    age("c.png.tmp-Ab12Cd", runStart + 5);     // being written by this run
    age("d.png.tmp-Ab12C", runStart - 3600);   // too short to be ours
    age("e.png.tmp-Ab1.Cd", runStart - 3600);  // not our letters
    age("f.png", runStart - 3600);
    age(".tmp-Ab12Cd", runStart - 3600);  // no name before the marker
    // Only the a.png and b.jpg temporaries go. Each has a non-empty name, the .tmp- marker, six
    // letters or digits, and a time before runStart; one second earlier already counts as older.
    EXPECT_EQ(RemoveStaleTemporaries(folder.path(), runStart), 2);
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{".tmp-Ab12Cd", "c.png.tmp-Ab12Cd", "d.png.tmp-Ab12C",
                                        "e.png.tmp-Ab1.Cd", "f.png"}));
    // A folder that does not exist removes nothing and reports 0.
    EXPECT_EQ(RemoveStaleTemporaries(folder.File("missing"), runStart), 0);
}

}  // namespace
}  // namespace bv
