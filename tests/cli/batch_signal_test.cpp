// brushvale-cli batch stopped by Ctrl+C or SIGTERM while it draws: the exit
// status is 128 + the signal's number, the outputs finished before the signal
// stay whole, and neither the pictures being drawn nor a temporary is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_test_support.h"
#include "io/io_test_support.h"
#include "io/picture_files.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_io::MakePhotoLike;
using testing_io::ReadAll;
using testing_io::ScratchFolder;

// Long enough for a loaded machine to start the program and draw a picture.
constexpr auto kPatience = std::chrono::seconds(300);
constexpr auto kPoll = std::chrono::milliseconds(20);

struct SignalCase {
    const char* name;
    int signal;
    const char* jobs;
    int exitStatus;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

// The batch as a shell would start it, with its output caught in two files.
pid_t StartBatch(const std::vector<std::string>& args, const std::string& out,
                 const std::string& err) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child takes the signals as a fresh shell gives them.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(BRUSHVALE_CLI_PATH));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(BRUSHVALE_CLI_PATH, argv.data());
    _exit(127);
}

// The child's wait status once it has ended, or -1 (the child killed) when it
// outlives the patience.
int WaitFor(pid_t child) {
    const Clock::time_point until = Clock::now() + kPatience;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > until) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return status;
}

class BatchStoppedBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(BatchStoppedBySignal, KeepsTheFinishedOutputsAndWritesNothingElse) {
    const SignalCase& c = GetParam();
    ScratchFolder folder;
    // The small picture is drawn first (the list is sorted) and in a moment;
    // the large ones take seconds each, so the signal finds them being drawn.
    std::vector<std::string> args = {"batch"};
    const struct {
        const char* name;
        int width, height;
    } kInputs[] = {
        {"a.png", 40, 30}, {"b.png", 1400, 1050}, {"c.png", 1400, 1050}, {"d.png", 1400, 1050}};
    uint32_t seed = 1;
    for (const auto& input : kInputs) {
        ASSERT_TRUE(
            SavePicture(MakePhotoLike(input.width, input.height, seed++), folder.File(input.name))
                .ok());
        args.push_back(folder.File(input.name));
    }
    const std::string outDir = folder.File("out");
    for (const std::string a : {"--style", "7", "--jobs", c.jobs, "--out-dir", outDir.c_str()})
        args.push_back(a);

    // The first output on its own, for comparison.
    const testing_cli::CliRun alone = testing_cli::RunCli(
        "batch '" + folder.File("a.png") + "' --style 7 --out-dir '" + folder.File("alone") + "'",
        folder.path());
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    const std::vector<uint8_t> first = ReadAll(folder.File("alone/a_Brushvale.png"));

    const std::string stdoutFile = folder.File("stdout.txt"),
                      stderrFile = folder.File("stderr.txt");
    const pid_t child = StartBatch(args, stdoutFile, stderrFile);
    ASSERT_GT(child, 0);
    // The signal comes once the first output is there (it appears under its
    // name only when complete), while the large pictures are being drawn.
    const Clock::time_point until = Clock::now() + kPatience;
    bool ended = false;
    while (!fs::exists(outDir + "/a_Brushvale.png") && Clock::now() < until) {
        if (waitpid(child, nullptr, WNOHANG) != 0) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    ASSERT_FALSE(ended) << "the batch ended before its first output appeared: "
                        << testing_cli::FileText(stderrFile);
    kill(child, c.signal);
    const int status = WaitFor(child);
    const std::string err = testing_cli::FileText(stderrFile);
    ASSERT_NE(status, -1) << "the batch did not stop within " << kPatience.count() << " s";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus) << err;
    EXPECT_NE(err.find("not done (stopped)"), std::string::npos) << err;

    // The large pictures need seconds of work each, against the moments
    // between the first output and the signal: they were all still being
    // drawn (or not started), so the folder holds the first output alone,
    // whole and as an uninterrupted run writes it, and no temporary.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outDir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a_Brushvale.png"});
    EXPECT_EQ(testing_cli::FileText(stdoutFile), outDir + "/a_Brushvale.png\n");
    EXPECT_EQ(ReadAll(outDir + "/a_Brushvale.png"), first);
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchStoppedBySignal,
                         ::testing::Values(SignalCase{"CtrlC", SIGINT, "1", 130},
                                           SignalCase{"Sigterm", SIGTERM, "2", 143}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bv
