// Every committed fuzz seed, and every reproducer of a fault a fuzzer found,
// goes through its target's reader in the ordinary test run (and under the
// sanitizers in CI), so a fault once found stays mended.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../fuzz/fuzz_inputs.h"
#include "io/io_test_support.h"

namespace bv {
namespace {

struct FuzzTarget {
    const char* name;
    std::string (*input)(const uint8_t* data, size_t size);
};

class FuzzCorpus : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzCorpus, EveryFileIsReadOrRefusedCleanly) {
    const FuzzTarget& target = GetParam();
    const std::filesystem::path folder =
        std::filesystem::path(BRUSHVALE_FUZZ_CORPUS_DIR) / target.name;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::vector<uint8_t> bytes = testing_io::ReadAll(entry.path().string());
        EXPECT_EQ(target.input(bytes.data(), bytes.size()), "") << entry.path().filename();
        ++files;
    }
    EXPECT_GT(files, 0) << "no seeds in " << folder;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(FuzzTarget{"picture", fuzz::PictureBytes},
                                           FuzzTarget{"settings", fuzz::SettingsFileBytes},
                                           FuzzTarget{"parameters", fuzz::ParameterFileBytes},
                                           FuzzTarget{"brush", fuzz::BrushPictureBytes},
                                           FuzzTarget{"frame", fuzz::FramePictureBytes},
                                           FuzzTarget{"script", fuzz::ScriptFileBytes}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bv
