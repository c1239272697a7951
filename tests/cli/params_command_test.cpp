/*
 * Runs the program's `params save` and `params show` subcommands from a shell inside a scratch
 * folder, then checks their exit codes, printed text and the parameter file written. The fixture's
 * Cli builds a quoted shell command that sends stdout and stderr into two files in the folder and
 * reads them back. Those two files stay in the folder, and the failure test relies on that when it
 * lists the folder's entries.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/parameter_file.h"
#include "io/io_test_support.h"
#include "styles/catalogue.h"

namespace bv {
namespace {

using testing_io::ScratchFolder;

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ParamsCommandTest : public ::testing::Test {
  protected:
    CliRun Cli(const std::string& args) {
        const std::string out = folder_.File("stdout.txt");
        const std::string err = folder_.File("stderr.txt");
        const std::string command =
            std::string("'") + BRUSHVALE_CLI_PATH + "' " + args + " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        CliRun run;
        // A process ended by a signal is not WIFEXITED, so it reports exit code -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadText(out);
        run.err = ReadText(err);
        return run;
    }

    std::string Path(const std::string& name) const { return folder_.File(name); }

    ScratchFolder folder_;
};

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(ParamsCommandTest, SaveWritesTheChosenStyleAndShowPrintsIt) {
    const StyleCode code = 6;
    std::string slots, row = "6";
    for (int k = 1; k <= kSlotCount; ++k) {
        const SlotRange r = SlotRangeFor(code, k);
        // Each value is the middle of the slot's range plus the slot number. For example, a range
        // of 1..10 at k = 2 gives (1+10)/2 + 2 = 7.
        const int value = (r.min + r.max) / 2 + k;
        slots.append(k > 1 ? "," : "").append(std::to_string(value));
        row.append("\t").append(std::to_string(value));
    }
    const CliRun save = Cli("params save '" + Path("Mine.BVP") + "' --style 6 --slots " + slots);
    ASSERT_EQ(save.exitCode, 0) << save.err;
    // The expected output shows that a name ending in upper-case .BVP still gets .bvp appended,
    // and that save prints the written path on its own line.
    EXPECT_EQ(save.out, Path("Mine.BVP.bvp") + "\n");

    DrawingParameters loaded;
    ASSERT_TRUE(LoadParameterFileInto(Path("Mine.BVP.bvp"), loaded).ok());
    EXPECT_EQ(loaded.code(), code);

    const CliRun show = Cli("params show '" + Path("Mine.BVP.bvp") + "'");
    ASSERT_EQ(show.exitCode, 0) << show.err;
    const std::vector<std::string> lines = LinesOf(show.out);
    ASSERT_EQ(lines.size(), 1u + kStyleCount);
    // The selected line gives the list row of the code, the code itself and its English name,
    // separated by tabs.
    EXPECT_EQ(lines[0], "selected\t" + std::to_string(*ListRowForCode(code)) + "\t6\t" +
                            EnglishStyleName(code));
    EXPECT_EQ(lines[1 + code], row);
    // The other styles keep their defaults.
    std::string first = "0";
    for (int k = 1; k <= kSlotCount; ++k)
        first.append("\t").append(std::to_string(SlotDefault(0, k)));
    EXPECT_EQ(lines[1], first);
}

TEST_F(ParamsCommandTest, BadInputGivesAMessageAndWritesNothing) {
    struct Case {
        std::string args;
        std::string message;
    };
    for (const Case& c : {
             Case{"params save '" + Path("a.bvp") + "' --style 31", "unknown style"},
             Case{"params save '" + Path("a.bvp") + "' --slots 1,2", "five values"},
             Case{"params show '" + Path("none.bvp") + "'", "File not found"},
         }) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    }
    // Only the two capture files remain, so none of the refused commands wrote a parameter file.
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"stderr.txt", "stdout.txt"}));
}

}  // namespace
}  // namespace bv
