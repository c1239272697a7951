// "Load parameters" of the windows: the slots, the style and the brush block
// come from one read; the question is asked only for two sheets or more and
// its Yes is handed back, not acted on; a brush that cannot be read ends the
// load after the slots and the brushes before it, and is named.

#include "app/parameter_file_brushes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render_session.h"
#include "io/io_test_support.h"

namespace bv {
namespace {

using testing_io::ScratchFolder;
using Files = std::vector<std::string>;

constexpr StyleCode kBrushSetCode = 7;

std::string Brush(int n) {
    return std::string(BRUSHVALE_ASSET_DIR) + "/brushes/painting4_brush" + std::to_string(n) +
           ".png";
}

TEST(ParameterFileBrushes, LoadingTakesTheSlotsAndTheBrushBlock) {
    ScratchFolder folder;
    DrawingParameters written;
    written.SelectCode(kBrushSetCode);
    const int fresh = written.Slot(1);
    written.SetSlot(1, fresh == written.Range(1).min ? fresh + 1 : written.Range(1).min);
    ASSERT_NE(written.Slot(1), fresh);
    const struct {
        const char* name;
        Files brushes;
        bool answer;
        int asked;
        size_t loaded;
        bool fails;
    } cases[] = {
        {"two.bvp", {Brush(1), Brush(2)}, true, 1, 2, false},
        {"one.bvp", {Brush(2)}, true, 0, 1, false},
        {"broken.bvp", {Brush(1), folder.File("absent.png"), Brush(2)}, false, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterFileExtras extras;
        extras.customBrushPaths = c.brushes;
        Result<std::string> path = SaveParameterFile(folder.File(c.name), written, extras);
        ASSERT_TRUE(path.ok()) << path.message();
        EngineSession session;
        int asked = 0;
        Result<ParameterLoadReport> report = LoadParametersAndBrushes(session, *path, true, [&] {
            ++asked;
            return c.answer;
        });
        ASSERT_TRUE(report.ok()) << report.message();
        EXPECT_EQ(session.Parameters().code(), kBrushSetCode);
        EXPECT_EQ(session.Parameters().Slot(1), written.Slot(1));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(report->optimizeBrushes.value_or(false), c.asked > 0 && c.answer);
        EXPECT_EQ(session.BrushSet().size(), c.loaded);
        EXPECT_TRUE(session.BrushSetInUse());
        const Status brushes = BrushBlocksStatus(*report, *path);
        EXPECT_EQ(!brushes.ok(), c.fails);
        if (c.fails) {
            EXPECT_NE(brushes.message().find("absent.png"), std::string::npos);
        }
        // Saved again, the file names the brushes the session holds.
        ParameterFileExtras again;
        AddBrushBlocksTo(session, again);
        EXPECT_EQ(again.customBrushPaths, Files(c.brushes.begin(), c.brushes.begin() + c.loaded));
    }

    // A missing file changes nothing.
    EngineSession untouched;
    const StyleCode before = untouched.Parameters().code();
    EXPECT_FALSE(LoadParametersAndBrushes(untouched, folder.File("none.bvp"), true, [] {
                     return true;
                 }).ok());
    EXPECT_EQ(untouched.Parameters().code(), before);
    EXPECT_TRUE(untouched.BrushSet().empty());
}

}  // namespace
}  // namespace bv
