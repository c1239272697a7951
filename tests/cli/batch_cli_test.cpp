/*
 * Runs the program's batch command as a child process in a scratch folder and checks four things:
 * the exit status, the output paths listed on standard output, the per-file reports and summary on
 * standard error, and the files left in the output folder. The fixture's Inputs writes test
 * pictures with MakePhotoLike and returns their paths quoted for the shell. A test joins that text
 * with options and hands it to Run, which puts "batch" in front. So Inputs must be called before
 * Run, because the command reads the pictures from disk.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "io/io_test_support.h"
#include "io/picture_files.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using testing_io::MakePhotoLike;
using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

using testing_cli::CliRun;

// Counts newline characters, so output with N complete lines gives N. A last line without its
// newline is not counted.
int CountLines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

class BatchCliTest : public ::testing::Test {
  protected:
    CliRun Run(const std::string& args) {
        // Passes the scratch folder's path with the command line; every input and output of a test
        // lives inside that folder.
        return testing_cli::RunCli("batch " + args, folder_.path());
    }

    // Pictures named so, of different sizes; the list quoted for the shell.
    std::string Inputs(const std::vector<std::string>& names) {
        std::string list;
        // The seed sets both the content and the width, so each picture differs from the others.
        uint32_t seed = 1;
        for (const std::string& name : names) {
            // The width is 30 + 4 × seed, so the first name gets a 34x24 picture, the second
            // 38x24, the third 42x24.
            EXPECT_TRUE(SavePicture(MakePhotoLike(30 + static_cast<int>(seed) * 4, 24, seed),
                                    folder_.File(name))
                            .ok());
            ++seed;
            // Each path is wrapped in single quotes so that spaces in the folder path stay inside
            // one argument.
            list += " '" + folder_.File(name) + "'";
        }
        return list;
    }

    std::string Dir(const std::string& name) const { return folder_.File(name); }

    ScratchFolder folder_;
};

TEST_F(BatchCliTest, AnUnreadableFileIsReportedTheOthersAreWrittenAndTheStatusSaysSomeFailed) {
    const std::string inputs = Inputs({"a.png", "c.jpg"});
    // Only the start of a PNG signature is written, with nothing readable behind it. So b.png
    // fails to load while a.png and c.jpg are drawn.
    WriteAll(Dir("b.png"), {0x89, 'P', 'N', 'G', 'x'});
    const std::string out = Dir("out");
    CliRun run =
        Run(inputs + " '" + Dir("b.png") + "' --style 10 --jobs 2 --out-dir '" + out + "'");
    // Status 2 marks a run where some inputs failed and others were written; the refused-options
    // test expects 1 instead.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // Two at a time: the outputs are listed as they are finished.
    const std::string listed = run.out;
    // With two jobs, either finishing order is accepted. Each output keeps its extension and gains
    // the _Brushvale suffix, so a.png becomes out/a_Brushvale.png.
    EXPECT_TRUE(listed == out + "/a_Brushvale.png\n" + out + "/c_Brushvale.jpg\n" ||
                listed == out + "/c_Brushvale.jpg\n" + out + "/a_Brushvale.png\n")
        << listed;
    EXPECT_NE(run.err.find("failed " + Dir("b.png")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("2 written, 0 skipped, 1 failed"), std::string::npos) << run.err;

    // Again without --overwrite: the outputs are reported as skipped and kept.
    const std::vector<uint8_t> written = ReadAll(out + "/a_Brushvale.png");
    // A different style from the first run means a rewrite would be expected to change the bytes.
    // Comparing with written therefore shows the file was kept.
    CliRun again = Run(inputs + " --style 3 --out-dir '" + out + "'");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    // Only written outputs are listed, so a run where every file is skipped prints nothing on
    // standard output and still exits 0.
    EXPECT_TRUE(again.out.empty());
    EXPECT_NE(again.err.find("skipped " + Dir("a.png")), std::string::npos) << again.err;
    EXPECT_EQ(ReadAll(out + "/a_Brushvale.png"), written);
}

TEST_F(BatchCliTest, ThreeSharesTogetherWriteWhatOneRunWritesByteForByte) {
    const std::string inputs = Inputs({"e.png", "a.jpg", "d.bmp", "b.png", "c.png"});
    // Every input is given twice; five output lines then show that each file is drawn once.
    CliRun single = Run(inputs + inputs + " --style 10 --jobs 1 --out-dir '" + Dir("one") + "'");
    ASSERT_EQ(single.exitCode, 0) << single.err;
    EXPECT_EQ(CountLines(single.out), 5);  // each file once, though given twice
    for (int k = 0; k < 3; ++k) {
        // Five inputs split over three shares give 2, 2 and 1 outputs for shares 0, 1 and 2. All
        // shares write into one folder, which is compared with the single run's.
        CliRun share = Run(inputs + " --style 10 --shard " + std::to_string(k) + "/3 --out-dir '" +
                           Dir("shared") + "'");
        ASSERT_EQ(share.exitCode, 0) << share.err;
        EXPECT_EQ(CountLines(share.out), k < 2 ? 2 : 1);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir("one")))
        names.push_back(entry.path().filename().string());
    std::vector<std::string> sharedNames;
    for (const auto& entry : fs::directory_iterator(Dir("shared")))
        sharedNames.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::sort(sharedNames.begin(), sharedNames.end());
    // Both folders must hold the same set of names before their bytes are compared file by file.
    ASSERT_EQ(names, sharedNames);
    for (const std::string& name : names)
        EXPECT_EQ(ReadAll(Dir("one") + "/" + name), ReadAll(Dir("shared") + "/" + name)) << name;
}

TEST_F(BatchCliTest, RefusedOptionsWriteNothing) {
    const std::string inputs = Inputs({"a.png"});
    // Each option carries a value the command must refuse with status 1, before the output folder
    // is created.
    for (const std::string options :
         {"--shard 3/3", "--shard 1", "--style 99", "--jobs 0", "--stop-at 0"}) {
        CliRun run = Run(inputs + " " + options + " --out-dir '" + Dir("out") + "'");
        EXPECT_EQ(run.exitCode, 1) << options;
        EXPECT_TRUE(run.out.empty()) << options;
        EXPECT_FALSE(fs::exists(Dir("out"))) << options;
    }
    // Help exits 0, and its text documents the exit statuses.
    CliRun help = Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Exit status: 0"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace bv
