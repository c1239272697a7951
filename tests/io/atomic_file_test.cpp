#include "io/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/io_test_support.h"

namespace bv {
namespace {

using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', '!', '\r', '\n'};

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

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
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link.ini", "settings.ini"}));
}

TEST(AtomicFile, WriterSeesAnEmptyTemporaryBesideTheTarget) {
    ScratchFolder folder;
    const std::string path = folder.File("out.txt");
    WriteAll(path, kOld);
    std::string seen;
    Status status = WriteFileAtomically(path, [&](const std::string& temp) {
        seen = temp;
        EXPECT_TRUE(ReadAll(temp).empty());
        WriteAll(temp, kNew);
        return Status::Ok();
    });
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(seen.rfind(path + ".tmp-", 0), 0u) << seen;
    EXPECT_EQ(ReadAll(path), kNew);
}

TEST(AtomicFile, FailureKeepsTheOldFileAndRemovesTheTemporary) {
    ScratchFolder folder;
    const std::string path = folder.File("keep.txt");
    WriteAll(path, kOld);
    Status failed = WriteStreamAtomically(path, [](std::FILE* stream) {
        std::fputs("half of it", stream);
        return Status::Error("the encoder gave up");
    });
    EXPECT_EQ(failed.message(), "the encoder gave up");
    EXPECT_THROW(WriteFileAtomically(
                     path, [](const std::string&) -> Status { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.txt"});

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
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.txt"});
}

TEST(AtomicFile, ReadFileBytesNamesTheFileOnError) {
    ScratchFolder folder;
    WriteAll(folder.File("a.bin"), kNew);
    EXPECT_EQ(*ReadFileBytes(folder.File("a.bin")), kNew);
    Result<std::vector<uint8_t>> missing = ReadFileBytes(folder.File("b.bin"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(),
              "Cannot open \"" + folder.File("b.bin") + "\": No such file or directory.");
    EXPECT_FALSE(ReadFileBytes(folder.path()).ok());
}

}  // namespace
}  // namespace bv
