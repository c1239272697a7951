#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/asset_store.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// A scratch folder outside the build tree, removed at the end.
class AssetFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("bv_asset_folder_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // An asset folder as the program recognises it.
    static void MakeAssetFolder(const fs::path& folder) {
        fs::create_directories(folder / "textures");
        fs::create_directories(folder / "lang");
    }

    fs::path root_;
};

TEST_F(AssetFolderTest, InstalledProgramFindsItsAssetsFromItsOwnFolder) {
    // Installed, then the whole prefix moved: the compiled-in path is
    // relative to the program's folder, so the moved tree is still found.
    const fs::path program = root_ / "moved" / "usr" / "bin" / "brushvale-cli";
    const fs::path installed =
        (program.parent_path() / BRUSHVALE_INSTALLED_ASSET_DIR).lexically_normal();
    MakeAssetFolder(installed);
    EXPECT_EQ(AssetFolderForProgram(program), installed.string());
    // Reached through a path with "." and ".." in it.
    EXPECT_EQ(AssetFolderForProgram(root_ / "moved" / "usr" / "bin" / ".." / "bin" / "." /
                                    "brushvale-cli"),
              installed.string());
}

TEST_F(AssetFolderTest, AssetsBesideTheProgramAreFound) {
    MakeAssetFolder(root_ / "portable" / "assets");
    EXPECT_EQ(AssetFolderForProgram(root_ / "portable" / "brushvale"),
              (root_ / "portable" / "assets").string());
}

TEST_F(AssetFolderTest, ProgramOutsideTheBuildTreeNeverReadsTheSourceTree) {
    // No assets anywhere: the installed location is named, so that the load
    // error says which folder is missing, and the source tree is not used.
    const fs::path program = root_ / "usr" / "bin" / "brushvale-cli";
    const std::string expected =
        (program.parent_path() / BRUSHVALE_INSTALLED_ASSET_DIR).lexically_normal().string();
    EXPECT_EQ(AssetFolderForProgram(program), expected);

    // A folder that has only part of the layout is not an asset folder.
    fs::create_directories(fs::path(expected) / "textures");
    EXPECT_EQ(AssetFolderForProgram(program), expected);
    EXPECT_NE(AssetFolderForProgram(program), std::string(BRUSHVALE_ASSET_DIR));
}

TEST(AssetFolder, ProgramInItsBuildTreeUsesTheSourceAssets) {
    EXPECT_EQ(AssetFolderForProgram(BRUSHVALE_CLI_PATH), std::string(BRUSHVALE_ASSET_DIR));
    // So does the running test program, which lives in the same build tree.
    EXPECT_EQ(FindAssetFolder(), std::string(BRUSHVALE_ASSET_DIR));
}

}  // namespace
}  // namespace bv
