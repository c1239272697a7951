// "Load custom brush" and "Reset brush" through the engine session, for every
// kind of brush, and the user's brush sheet kept through parameter files.

#include "app/brush_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/render_session.h"
#include "io/io_test_support.h"
#include "io/png_codec.h"
#include "styles/run_procedure.h"

namespace bv {
namespace {

using testing_io::ScratchFolder;
using Files = std::vector<std::string>;

std::string Asset(const std::string& name) {
    return std::string(BRUSHVALE_ASSET_DIR) + "/" + name;
}

const std::string kRelief = Asset("brushes3d/paint_brush_3d.png");
const std::string kSoft = Asset("brushes3d/paint_brush_sim.png");

// What the session hands a run.
struct Supplied {
    // Raw pointers into the session and a shared sheet; null when the session has nothing of that
    // kind in use.
    const RasterImage* customBrush;
    const RasterImage* reliefBrush;
    std::shared_ptr<const BrushSheet> sheet;
};
// Runs the session's input supply on throwaway images, parameters and context, and keeps just the
// three brush inputs a run would receive.
Supplied SuppliedBy(EngineSession& session) {
    RasterImage source, result;
    DrawingParameters params;
    RenderContext ctx;
    RunInputs inputs{source, result, params, ctx};
    session.SupplyStyleInputs(inputs, false);
    return {inputs.customBrush, inputs.reliefBrush, inputs.customSheet};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // An empty string leaves a zero-byte file, the "empty.png" case below.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(BrushCommands, TheUsersSheetIsMadeOfTheChosenFilesAndDroppedByCancelOrReset) {
    EngineSession session;
    ASSERT_TRUE(LoadCustomBrushFor(session, 30, {kRelief, kSoft}).ok());
    Supplied s = SuppliedBy(session);
    ASSERT_NE(s.sheet, nullptr);
    EXPECT_EQ(s.sheet->count, 2);
    EXPECT_EQ(s.sheet->picture.height(), 256);
    EXPECT_EQ(session.CustomSheet().PathsInUse(), (Files{kRelief, kSoft}));

    // The dialog cancelled: the sheet is kept but no longer used.
    ASSERT_TRUE(LoadCustomBrushFor(session, 30, {}).ok());
    EXPECT_EQ(SuppliedBy(session).sheet, nullptr);
    EXPECT_TRUE(session.CustomSheet().PathsInUse().empty());

    // Loading again replaces the kept sheet rather than adding to it: one file gives count 1.
    ASSERT_TRUE(LoadCustomBrushFor(session, 30, {kSoft}).ok());
    EXPECT_EQ(SuppliedBy(session).sheet->count, 1);
    ASSERT_TRUE(session.LoadReliefBrush(kRelief).ok());
    // One "Reset brush" for codes 7, 28 and 30: the sheet and the relief brush go.
    ResetBrushFor(session, 28);
    s = SuppliedBy(session);
    EXPECT_EQ(s.sheet, nullptr);
    EXPECT_EQ(s.reliefBrush, nullptr);
}

TEST(BrushCommands, AFileThatCannotMakeABrushLeavesTheSheetInUse) {
    ScratchFolder folder;
    const std::string empty = folder.File("empty.png");
    WriteBytes(empty, "");
    const std::string corrupt = folder.File("corrupt.png");
    std::ifstream whole(kRelief, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    // Only the first half of a real PNG, so the file starts well and breaks partway.
    WriteBytes(corrupt, bytes.substr(0, bytes.size() / 2));
    const std::string thin = folder.File("thin.png");
    // A 1 x 900 picture, refused as "too thin" (checked at the end).
    ASSERT_TRUE(WritePng(RasterImage(1, 900), thin).ok());
    const std::string jpeg = Asset("frames/frame01.jpg");

    EngineSession session;
    ASSERT_TRUE(LoadCustomBrushFor(session, 30, {kRelief}).ok());
    const std::shared_ptr<const BrushSheet> before = SuppliedBy(session).sheet;
    // Each bad file comes after a good one, so the whole new list must be refused, not just its
    // bad part.
    for (const std::string& bad : {empty, corrupt, thin, jpeg, folder.File("missing.png")}) {
        SCOPED_TRACE(bad);
        const Status refused = LoadCustomBrushFor(session, 30, {kSoft, bad});
        ASSERT_FALSE(refused.ok());
        EXPECT_FALSE(refused.message().empty());
        // The refusal names the file it could not use.
        EXPECT_NE(refused.message().find(bad), std::string::npos) << refused.message();
        // The very same sheet object is still supplied, not a rebuilt copy, and the paths in use
        // stay those of the first load.
        EXPECT_EQ(SuppliedBy(session).sheet, before);
        EXPECT_EQ(session.CustomSheet().PathsInUse(), Files{kRelief});
    }
    EXPECT_NE(LoadCustomBrushFor(session, 30, {thin}).message().find("too thin"),
              std::string::npos);
}

TEST(BrushCommands, EveryStyleWithABrushLoadsItsOwnKindAndTheOthersAreRefused) {
    EngineSession session;
    // Codes 4, 15 and 20 take a single custom brush; after a reset, a list of two files is refused
    // for them.
    for (StyleCode code : {4, 15, 20}) {
        ASSERT_TRUE(LoadCustomBrushFor(session, code, {kSoft}).ok()) << code;
        EXPECT_NE(SuppliedBy(session).customBrush, nullptr) << code;
        ResetBrushFor(session, code);
        EXPECT_EQ(SuppliedBy(session).customBrush, nullptr) << code;
        EXPECT_FALSE(LoadCustomBrushFor(session, code, {kSoft, kRelief}).ok()) << code;
    }
    ASSERT_TRUE(LoadCustomBrushFor(session, 28, {kRelief}).ok());
    EXPECT_NE(SuppliedBy(session).reliefBrush, nullptr);
    EXPECT_FALSE(LoadCustomBrushFor(session, 28, {Asset("frames/frame01.jpg")}).ok());
    EXPECT_NE(SuppliedBy(session).reliefBrush, nullptr) << "the loaded relief brush stays";
    // Code 7 takes a brush set, so two files are accepted and both become brushes in use.
    ASSERT_TRUE(LoadCustomBrushFor(session, 7, {kSoft, kRelief}).ok());
    EXPECT_TRUE(session.BrushSetInUse());
    EXPECT_EQ(session.BrushSet().size(), 2u);
    ResetBrushFor(session, 7);
    EXPECT_FALSE(session.BrushSetInUse());
    // Codes with no brush of their own are refused, among them -1 and 31.
    for (StyleCode code : {0, 14, 29, -1, 31})
        EXPECT_FALSE(LoadCustomBrushFor(session, code, {kSoft}).ok()) << code;
}

TEST(BrushCommands, ParameterFilesKeepTheSheetInUse) {
    ScratchFolder folder;
    EngineSession saved;
    ASSERT_TRUE(LoadCustomBrushFor(saved, 30, {kSoft, kRelief}).ok());
    ParameterFileExtras extras;
    // Copies the sheet's paths in use into the extras, so the parameter file names the chosen
    // files.
    AddCustomSheetTo(saved, extras);
    Result<std::string> path =
        SaveParameterFile(folder.File("sheet.bvp"), saved.Parameters(), extras);
    ASSERT_TRUE(path.ok()) << path.message();

    EngineSession loaded;
    ParameterLoadOptions options;
    // Sets the load options so that the sheet block of the file is rebuilt into this session.
    LoadCustomSheetWith(loaded, options);
    Result<ParameterLoadReport> report = LoadParameterFile(*path, loaded.Parameters(), options);
    ASSERT_TRUE(report.ok()) << report.message();
    // The sheet has its own status inside the report, apart from the file's.
    EXPECT_TRUE(report->customSheet.ok());
    const std::shared_ptr<const BrushSheet> sheet = SuppliedBy(loaded).sheet;
    ASSERT_NE(sheet, nullptr);
    // Built again from the same paths, the sheet has the very pixels of the saved one.
    EXPECT_TRUE(sheet->picture.SamePixels(SuppliedBy(saved).sheet->picture));
    EXPECT_EQ(loaded.CustomSheet().PathsInUse(), (Files{kSoft, kRelief}));

    // A sheet no longer in use is not written, and the file then leaves the sheet alone.
    ResetBrushFor(saved, 30);
    ParameterFileExtras none;
    AddCustomSheetTo(saved, none);
    EXPECT_TRUE(none.customSheetPaths.empty());
}

}  // namespace
}  // namespace bv
