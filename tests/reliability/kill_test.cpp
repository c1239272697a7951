// A save killed with SIGKILL at any moment leaves the previous file whole:
// the picture written by the command line, the settings file and a parameter
// file. The killed process gets no chance to clean up, so its temporary may
// stay beside the target; the target itself is always one complete version.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "document/parameter_file.h"
#include "document/settings_file.h"
#include "io/io_test_support.h"
#include "io/picture_files.h"

namespace bv {
namespace {

using testing_io::ReadAll;
using testing_io::ScratchFolder;
using Clock = std::chrono::steady_clock;

// Starts a child that runs body and never returns to the test.
pid_t StartChild(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    return pid;
}

// Kills the child after delay; true when it was still running then.
bool KillAfter(pid_t child, std::chrono::microseconds delay) {
    std::this_thread::sleep_for(delay);
    const bool running = waitpid(child, nullptr, WNOHANG) == 0;
    if (running) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return running;
}

// Every entry of the folder besides the target is a temporary of the target.
void ExpectOnlyTargetAndTemporaries(const ScratchFolder& folder, const std::string& target,
                                    const std::string& moment) {
    for (const std::string& name : folder.Entries()) {
        if (name == target || name.rfind("reference", 0) == 0) continue;
        EXPECT_EQ(name.rfind(target + ".tmp-", 0), 0u) << name << " after a kill " << moment;
        std::remove(folder.File(name).c_str());
    }
}

// A small file written over and over by a child alternating two versions, then
// killed at several moments: the file is one version or the other, never a mix.
struct SmallFileCase {
    const char* name;
    const char* target;
    std::function<void(const std::string& path, int version)> write;
};

void PrintTo(const SmallFileCase& c, std::ostream* out) {
    *out << c.name;
}

class KillDuringSmallSave : public ::testing::TestWithParam<SmallFileCase> {};

TEST_P(KillDuringSmallSave, LeavesOneWholeVersion) {
    const SmallFileCase& c = GetParam();
    ScratchFolder folder;
    const std::string target = folder.File(c.target);
    const std::string reference = folder.File(std::string("reference_") + c.target);
    c.write(reference, 1);
    c.write(target, 0);
    const std::vector<uint8_t> versions[] = {ReadAll(target), ReadAll(reference)};
    ASSERT_NE(versions[0], versions[1]);

    int killedWhileRunning = 0;
    for (const int delayUs : {0, 300, 1000, 2500, 6000, 15000, 40000}) {
        const pid_t child = StartChild([&] {
            for (int version = 1;; version ^= 1) c.write(target, version);
        });
        ASSERT_GT(child, 0);
        killedWhileRunning += KillAfter(child, std::chrono::microseconds(delayUs));
        const std::vector<uint8_t> now = ReadAll(target);
        EXPECT_TRUE(now == versions[0] || now == versions[1])
            << c.target << " is neither version after a kill at " << delayUs << " us ("
            << now.size() << " bytes)";
        ExpectOnlyTargetAndTemporaries(folder, c.target, "at " + std::to_string(delayUs) + " us");
    }
    EXPECT_GT(killedWhileRunning, 0);
}

SettingsFile SettingsVersion(int version) {
    SettingsFile s = DefaultSettings(WindowGeometry{10, 20, 800, 600});
    s.language = version ? "French" : "English";
    s.openDirectory = std::string(200 + 300 * version, 'p');
    s.text.text = std::string(1000, version ? 'b' : 'a');
    return s;
}

DrawingParameters ParametersVersion(int version) {
    DrawingParameters params;
    for (int code = 0; code < 31; ++code)
        for (int slot = 1; slot <= 5; ++slot)
            params.SetRemembered(static_cast<StyleCode>(code), slot, version * 100 + code + slot);
    return params;
}

INSTANTIATE_TEST_SUITE_P(
    Files, KillDuringSmallSave,
    ::testing::Values(SmallFileCase{"Settings", "Brushvale.ini",
                                    [](const std::string& path, int version) {
                                        (void)WriteSettingsFile(path, SettingsVersion(version));
                                    }},
                      SmallFileCase{
                          "Parameters", "Mine.bvp",
                          [](const std::string& path, int version) {
                              const ParameterFileExtras extras{
                                  {"/brushes/" + std::string(50 * (version + 1), 'b') + ".png"},
                                  "/pictures/in.jpg",
                                  "out.png"};
                              (void)SaveParameterFile(path, ParametersVersion(version), extras);
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// brushvale-cli writes a 12-megapixel PNG over an earlier one and is killed at
// moments spread over its whole run.
TEST(KillDuringPictureSave, CommandLineLeavesThePreviousPicture) {
    ScratchFolder folder;
    const std::string source = folder.File("reference_source.png");
    const std::string target = folder.File("drawing.png");
    const std::string finished = folder.File("reference_finished.png");
    ASSERT_TRUE(SavePicture(testing_io::MakePhotoLike(4000, 3000, 7), source).ok());
    ASSERT_TRUE(SavePicture(testing_io::MakePhotoLike(4000, 3000, 8), target).ok());
    const std::vector<uint8_t> previous = ReadAll(target);

    const auto run = [&](const std::string& output) {
        return StartChild([&] {
            execl(BRUSHVALE_CLI_PATH, BRUSHVALE_CLI_PATH, "edit", source.c_str(), "-o",
                  output.c_str(), "--invert", static_cast<char*>(nullptr));
        });
    };
    // A whole run, for its output and its length.
    const Clock::time_point start = Clock::now();
    const pid_t whole = run(finished);
    int status = 0;
    waitpid(whole, &status, 0);
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<uint8_t> next = ReadAll(finished);
    ASSERT_NE(next, previous);

    int killedWhileRunning = 0;
    for (const int percent : {2, 20, 45, 70, 90, 98}) {
        const pid_t child = run(target);
        killedWhileRunning += KillAfter(child, length * percent / 100);
        const std::vector<uint8_t> now = ReadAll(target);
        const std::string moment = "at " + std::to_string(percent) + " % of the run";
        if (now != next) {
            EXPECT_TRUE(now == previous) << "the picture is damaged after a kill " << moment << " ("
                                         << now.size() << " bytes)";
        } else {
            testing_io::WriteAll(target, previous);
        }
        ExpectOnlyTargetAndTemporaries(folder, "drawing.png", moment);
    }
    EXPECT_GT(killedWhileRunning, 3);
}

}  // namespace
}  // namespace bv
