/*
 * Checks how drawing parameters are written to and read back from a parameter file. The file is a
 * fixed run of per-style blocks of slot values, then a style list row, then optional custom-brush,
 * brush-sheet and source/result sections, each opened by a marker line. The helpers build such
 * line lists with values that differ per style and slot, and FakeBrushes records the order of
 * calls the loader makes on its BrushSheetLoader. Tests go either through SaveParameterFile and
 * LoadParameterFile on a scratch folder, or straight through ParameterFileLines and
 * ApplyParameterLines on in-memory lines. They cover truncated files, unreadable numbers, rows
 * outside the list, failing brush sheets, missing files and a save cut off by a file-size limit.
 */
#include "document/parameter_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "document/text_lines.h"
#include "io/io_test_support.h"
#include "styles/catalogue.h"

namespace bv {
namespace {

using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

using Lines = std::vector<std::string>;
using Slots = std::array<int, kSlotCount>;

// A value inside the slot's range that differs from style to style.
int InRange(StyleCode code, int slot, int shift) {
    // Callers pass slot counted from 1 to kSlotCount, the same numbering SetRemembered and the
    // file blocks use.
    const SlotRange r = SlotRangeFor(code, slot);
    // The modulus keeps the result within [min, max]. For a range 0..10, style 1, slot 1 and shift
    // 5: 7 + 3 + 5 = 15 and 15 % 11 = 4, so the value is 4. A different shift gives different
    // values, which lets a test tell which of two writes a style kept.
    return r.min + (code * 7 + slot * 3 + shift) % (r.max - r.min + 1);
}

Slots Remembered(const DrawingParameters& p, StyleCode code) {
    Slots s{};
    // StyleParameterMemory is indexed from slot 0, while InRange and the setters count slots from
    // 1.
    for (int k = 0; k < kSlotCount; ++k) s[k] = p.StyleParameterMemory()[code][k];
    return s;
}

Slots InRangeSlots(StyleCode code, int shift) {
    Slots s{};
    // Slot k lands at index k - 1, so the array compares directly with Remembered.
    for (int k = 1; k <= kSlotCount; ++k) s[k - 1] = InRange(code, k, shift);
    return s;
}

// Blocks for styles 0..blocks-1 with InRange(…, shift) values.
Lines Blocks(int blocks, int shift) {
    Lines lines;
    for (StyleCode code = 0; code < blocks; ++code) {
        // Each block is a "[code]" header followed by one line per slot, so the 31 styles of a
        // full file make 186 lines.
        lines.push_back(std::string("[").append(std::to_string(code)).append("]"));
        for (int k = 1; k <= kSlotCount; ++k)
            lines.push_back(std::to_string(InRange(code, k, shift)));
    }
    return lines;
}

// a is taken by value, so the caller's list stays unchanged and the joined copy is returned.
Lines Concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string kBrushes(kCustomBrushesMarker);
const std::string kNames(kSourceAndResultMarker);

// Records every call in order as a short text, so tests can compare the whole sequence; LoadSheet
// fails only for paths listed in broken.
struct FakeBrushes : BrushSheetLoader {
    std::set<std::string> broken;
    Lines calls;
    void ReleaseSheets() override { calls.push_back("release"); }
    bool LoadSheet(const std::string& path) override {
        calls.push_back("load " + path);
        return broken.count(path) == 0;
    }
    void SetCustomBrushesInUse(bool inUse) override {
        calls.push_back(inUse ? "in use" : "not in use");
    }
};

TEST(ParameterFile, SavedNamesEndInExactlyDotBvp) {
    struct Case {
        std::string chosen;
        std::string saved;
    };
    // The .bvp check is case-sensitive and looks only at the very end of the path. "Mine.BVP" and
    // "a.bvp.txt" therefore get the extension added, and a ".bvp" in a folder name does not count.
    for (const Case& c : {Case{"Mine.BVP", "Mine.BVP.bvp"}, Case{"Params.bvp", "Params.bvp"},
                          Case{"x", "x.bvp"}, Case{"a.bvp.txt", "a.bvp.txt.bvp"},
                          Case{"dir.bvp/p", "dir.bvp/p.bvp"}, Case{"Mine.Bvp", "Mine.Bvp.bvp"}}) {
        EXPECT_EQ(WithParameterFileExtension(c.chosen), c.saved);
    }
    ScratchFolder folder;
    // The saved file takes the corrected name, and the folder holds nothing else afterwards.
    Result<std::string> written = SaveParameterFile(folder.File("Mine.BVP"), DrawingParameters());
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_EQ(*written, folder.File("Mine.BVP.bvp"));
    EXPECT_EQ(folder.Entries(), Lines{"Mine.BVP.bvp"});
}

TEST(ParameterFile, SaveWritesTheFixedLayoutWithCrLfAndLoadsBack) {
    DrawingParameters params;
    for (StyleCode code = 0; code < kStyleCount; ++code)
        for (int k = 1; k <= kSlotCount; ++k) params.SetRemembered(code, k, InRange(code, k, 5));
    params.SelectCode(9);
    // Custom brush paths (one holding non-ASCII UTF-8 bytes), the source path and an empty result
    // path, in the order the report fields are checked below.
    const ParameterFileExtras extras{{"/b/one.png", "/b/Caf\xC3\xA9.png"}, "/p/src.jpg", ""};

    const Lines lines = ParameterFileLines(params, extras);
    // 31 blocks of six lines, then seven more: the style row, the brushes marker, two brush paths,
    // the names marker, the source and the result.
    ASSERT_EQ(lines.size(), 186u + 7u);
    EXPECT_EQ(lines[0], "[0]");
    EXPECT_EQ(lines[6], "[1]");
    EXPECT_EQ(lines[180], "[30]");
    EXPECT_EQ(lines[7], std::to_string(InRange(1, 1, 5)));
    EXPECT_EQ(lines[185], std::to_string(InRange(30, 5, 5)));
    // The style is stored as its list row, not as its code.
    EXPECT_EQ(Lines(lines.begin() + 186, lines.end()),
              (Lines{std::to_string(*ListRowForCode(9)), kBrushes, "/b/one.png",
                     "/b/Caf\xC3\xA9.png", kNames, "/p/src.jpg", ""}));

    ScratchFolder folder;
    Result<std::string> path = SaveParameterFile(folder.File("Params.bvp"), params, extras);
    ASSERT_TRUE(path.ok()) << path.message();
    const std::string expected = JoinLines(lines);
    // The file's bytes are exactly the lines as joined by JoinLines.
    EXPECT_EQ(ReadAll(*path), std::vector<uint8_t>(expected.begin(), expected.end()));

    DrawingParameters loaded;
    ParameterLoadOptions ctrl;
    // Source and result paths are read only when this is set.
    ctrl.readSourceAndResult = true;
    Result<ParameterLoadReport> report = LoadParameterFile(*path, loaded, ctrl);
    ASSERT_TRUE(report.ok()) << report.message();
    EXPECT_EQ(report->blocksRead, kStyleCount);
    EXPECT_EQ(loaded.StyleParameterMemory(), params.StyleParameterMemory());
    EXPECT_EQ(loaded.code(), 9);
    EXPECT_EQ(loaded.slots(), params.slots());
    EXPECT_EQ(report->customBrushPaths, extras.customBrushPaths);
    EXPECT_EQ(report->sourcePath, "/p/src.jpg");
    // An empty last line reads back as an empty path, not as an absent one.
    EXPECT_EQ(report->resultPath, "");

    // Resetting restores the default slot memory but keeps the selected style.
    loaded.ResetParameters();
    EXPECT_EQ(loaded.StyleParameterMemory(), loaded.StyleParameterDefaults());
    EXPECT_EQ(loaded.code(), 9);
}

TEST(ParameterFile, FewerBlocksLoadTheFirstStylesOnly) {
    DrawingParameters params;
    for (StyleCode code = 25; code < kStyleCount; ++code)
        for (int k = 1; k <= kSlotCount; ++k) params.SetRemembered(code, k, InRange(code, k, 2));
    const int row = *ListRowForCode(4);
    // 25 blocks, then the row for style 4 and an empty custom-brush section.
    const ParameterLoadReport report =
        ApplyParameterLines(Concat(Blocks(25, 1), {std::to_string(row), kBrushes}), params);
    EXPECT_EQ(report.blocksRead, 25);
    EXPECT_EQ(report.styleRow, row);
    for (StyleCode code = 0; code < kStyleCount; ++code)
        EXPECT_EQ(Remembered(params, code), InRangeSlots(code, code < 25 ? 1 : 2)) << code;
    EXPECT_EQ(params.code(), 4);
    // The slots shown are the ones remembered for the style the row selects.
    EXPECT_EQ(params.slots(), InRangeSlots(4, 1));
}

TEST(ParameterFile, TruncatedFilesRepeatTheirLastLine) {
    // Cut inside the first block: the last slot read fills the rest and, read
    // once more, becomes the style row.
    ASSERT_NE(CodeForListRow(12), 0);
    DrawingParameters params;
    // Slot 1 reads 11, slots 2..5 all repeat 12, and the style row reads 12 once more.
    ParameterLoadReport report = ApplyParameterLines({"[0]", "11", "12"}, params);
    EXPECT_EQ(report.blocksRead, 1);
    EXPECT_EQ(Remembered(params, 0), (Slots{11, 12, 12, 12, 12}));
    EXPECT_EQ(report.styleRow, 12);
    EXPECT_TRUE(report.styleRowApplied);
    EXPECT_EQ(params.listRow(), 12);

    // Unreadable slot values read as 0; an empty file reads "0" as its style row.
    DrawingParameters other;
    // Two full blocks come first, so the damaged values fall into style 2. "1e3" reads as 0
    // because only a whole integer line counts, the negative value is stored as it stands, and the
    // trailing "1" is the style row.
    ApplyParameterLines(Concat(Blocks(2, 0), {"[2]", "x", "", "7", "1e3", "-3", "1"}), other);
    EXPECT_EQ(Remembered(other, 2), (Slots{0, 0, 7, 0, -3}));
    report = ApplyParameterLines({}, other);
    EXPECT_EQ(report.blocksRead, 0);
    EXPECT_EQ(other.listRow(), 0);
    // Row 0 selects kNoEffectCode.
    EXPECT_EQ(other.code(), kNoEffectCode);
}

TEST(ParameterFile, StyleRowOutsideTheListKeepsTheCurrentStyleAndReadsOn) {
    // Each line names a row that selects no style, yet the number still appears in the report.
    for (const std::string rowLine : {"37", "99", "-1"}) {
        DrawingParameters params;
        params.SelectCode(6);
        const int row = params.listRow();
        ParameterLoadOptions ctrl;
        ctrl.readSourceAndResult = true;
        const ParameterLoadReport report = ApplyParameterLines(
            Concat(Blocks(31, 3), {rowLine, kBrushes, "/b/a.png", kNames, "/s.jpg", "/r.png"}),
            params, ctrl);
        EXPECT_FALSE(report.styleRowApplied) << rowLine;
        EXPECT_EQ(report.styleRow, std::stoi(rowLine));
        EXPECT_EQ(params.listRow(), row);
        EXPECT_EQ(params.code(), 6);
        EXPECT_EQ(params.slots(), InRangeSlots(6, 3)) << "the sliders show the values read";
        EXPECT_EQ(report.customBrushPaths, Lines{"/b/a.png"});
        EXPECT_EQ(report.sourcePath, "/s.jpg");
        EXPECT_EQ(report.resultPath, "/r.png");
    }
}

TEST(ParameterFile, CustomBrushBlockStopsAtASheetThatFails) {
    // All 31 blocks and row 1, so every case below starts at the brush section.
    const Lines head = Concat(Blocks(31, 0), {"1"});
    FakeBrushes brushes;
    brushes.broken = {"/b/bad.png"};
    int questions = 0;
    ParameterLoadOptions options;
    options.brushes = &brushes;
    options.readSourceAndResult = true;
    // Counts how often the optimize question is asked, and always answers yes.
    options.askOptimizeBrushes = [&] { return ++questions, true; };

    DrawingParameters params;
    ParameterLoadReport report = ApplyParameterLines(
        Concat(head, {kBrushes, "/b/a.png", "/b/bad.png", "/b/c.png", kNames, "/s.jpg", "/r.png"}),
        params, options);
    // Brushes are switched off and released before loading, switched on after each sheet that
    // loads, and loading stops at the first failure, so /b/c.png is never tried.
    EXPECT_EQ(brushes.calls,
              (Lines{"not in use", "release", "load /b/a.png", "in use", "load /b/bad.png"}));
    EXPECT_EQ(report.customBrushPaths, Lines{"/b/a.png"});
    EXPECT_EQ(report.failedBrushPath, "/b/bad.png");
    // With only one sheet loaded before the failure no question is asked, and the names after the
    // failure are not read.
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(report.sourcePath.has_value());

    // Two sheets loaded: the question is asked once and its answer kept.
    brushes.calls.clear();
    report = ApplyParameterLines(Concat(head, {kBrushes, "/b/a.png", "/b/c.png", kNames}), params,
                                 options);
    EXPECT_EQ(report.customBrushPaths, (Lines{"/b/a.png", "/b/c.png"}));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(report.optimizeBrushes, true);
    // The file ends at the names' marker: the two names repeat it.
    EXPECT_EQ(report.sourcePath, kNames);

    // One sheet: no question.
    report = ApplyParameterLines(Concat(head, {kBrushes, "/b/a.png"}), params, options);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(report.optimizeBrushes.has_value());
    // There is no names marker here, so no source path is read.
    EXPECT_FALSE(report.sourcePath.has_value());

    // No custom-brush header: the brushes are switched off, the sheets kept.
    brushes.calls.clear();
    report = ApplyParameterLines(Concat(head, {kNames, "/s.jpg", "/r.png"}), params, options);
    // Only the switch-off happens and nothing is released, so sheets loaded earlier stay.
    EXPECT_EQ(brushes.calls, Lines{"not in use"});
    EXPECT_FALSE(report.customBrushBlock);
    EXPECT_EQ(report.sourcePath, "/s.jpg");
    EXPECT_EQ(report.resultPath, "/r.png");

    // Without Ctrl the names are not read.
    options.readSourceAndResult = false;
    report =
        ApplyParameterLines(Concat(head, {kBrushes, kNames, "/s.jpg", "/r.png"}), params, options);
    // The brushes marker alone, with no paths after it, still counts as a block.
    EXPECT_TRUE(report.customBrushBlock);
    EXPECT_FALSE(report.sourcePath.has_value());
}

// The brush-sheet style's block follows the brush sets' and holds the files
// of its sheet; it is written only while that sheet is in use, made again
// from all its files at once, and ends at the names' marker like the other.
TEST(ParameterFile, BrushSheetBlockRoundTripsBesideTheBrushSets) {
    const std::string kSheet(kCustomSheetMarker);
    DrawingParameters params;
    params.SelectCode(30);
    ParameterFileExtras extras{
        {"/b/a.png", "/b/c.png"}, "/s.jpg", "/r.png", {"/p/1.png", "/p/2.png"}};
    const Lines lines = ParameterFileLines(params, extras);
    // Index 186 holds the style row; the sheet block sits between the brush paths and the names
    // marker.
    EXPECT_EQ(Lines(lines.begin() + 187, lines.end()),
              (Lines{kBrushes, "/b/a.png", "/b/c.png", kSheet, "/p/1.png", "/p/2.png", kNames,
                     "/s.jpg", "/r.png"}));
    ScratchFolder folder;
    Result<std::string> path = SaveParameterFile(folder.File("Sheet.bvp"), params, extras);
    ASSERT_TRUE(path.ok()) << path.message();

    FakeBrushes brushes;
    int questions = 0;
    std::vector<Lines> sheets;
    ParameterLoadOptions options;
    options.brushes = &brushes;
    options.readSourceAndResult = true;
    options.askOptimizeBrushes = [&] { return ++questions, false; };
    // Receives the sheet's files, and the test keeps each call's list.
    options.customSheet = [&](const Lines& files) {
        sheets.push_back(files);
        return Status::Ok();
    };
    DrawingParameters loaded;
    Result<ParameterLoadReport> report = LoadParameterFile(*path, loaded, options);
    ASSERT_TRUE(report.ok()) << report.message();
    EXPECT_EQ(loaded.code(), 30);
    EXPECT_EQ(report->customBrushPaths, extras.customBrushPaths);
    // Every sheet that loads is followed by an "in use" call.
    EXPECT_EQ(brushes.calls, (Lines{"not in use", "release", "load /b/a.png", "in use",
                                    "load /b/c.png", "in use"}));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(report->optimizeBrushes, false);
    EXPECT_TRUE(report->customSheetBlock);
    // One call carries both files, not one call per file.
    EXPECT_EQ(sheets, std::vector<Lines>{extras.customSheetPaths});
    EXPECT_EQ(report->sourcePath, "/s.jpg");
    EXPECT_EQ(report->resultPath, "/r.png");

    // Not in use: no block, and loading leaves the sheet alone.
    extras.customSheetPaths.clear();
    // With no sheet paths the layout is back to 193 lines.
    EXPECT_EQ(ParameterFileLines(params, extras).size(), 186u + 7u);
    sheets.clear();
    report = ApplyParameterLines(ParameterFileLines(params, extras), loaded, options);
    EXPECT_FALSE(report->customSheetBlock);
    EXPECT_TRUE(sheets.empty());

    // A sheet that cannot be made is reported; the names are still read.
    options.customSheet = [](const Lines&) { return Status::Error("no brush"); };
    const ParameterLoadReport failed = ApplyParameterLines(
        Concat(Blocks(31, 0), {"1", kSheet, "/p/bad.png", kNames, "/s.jpg", "/r.png"}), loaded,
        options);
    // This input has no brushes marker, so that block is absent while the sheet block is still
    // taken.
    EXPECT_FALSE(failed.customBrushBlock);
    EXPECT_EQ(failed.customSheetPaths, Lines{"/p/bad.png"});
    // The callback's error is kept in the report instead of stopping the load.
    EXPECT_EQ(failed.customSheet.message(), "no brush");
    EXPECT_EQ(failed.resultPath, "/r.png");
}

TEST(ParameterFile, MissingOrUnreadableFileChangesNothing) {
    ScratchFolder folder;
    DrawingParameters params;
    params.SelectCode(5);
    const DrawingParameters before = params;
    Result<ParameterLoadReport> report = LoadParameterFile(folder.File("none.bvp"), params);
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.message(), "File not found");
    EXPECT_EQ(LoadParameterFileInto(folder.File("none.bvp"), params).message(), "File not found");
    // A folder given in place of the file is refused as well.
    Status folderAsFile = LoadParameterFileInto(folder.path(), params);
    EXPECT_FALSE(folderAsFile.ok());
    // Comparing with the copy taken before shows that nothing was partly applied.
    EXPECT_EQ(params.StyleParameterMemory(), before.StyleParameterMemory());
    EXPECT_EQ(params.listRow(), before.listRow());
}

// A save that fails part way (here the file-size limit, as on a full disk)
// leaves the previous file as it was and no temporary behind.
TEST(ParameterFile, InterruptedSaveKeepsTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder.File("Params.bvp");
    ASSERT_TRUE(SaveParameterFile(path, DrawingParameters()).ok());
    const std::vector<uint8_t> old = ReadAll(path);

    DrawingParameters changed;
    changed.SelectCode(12);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // 100 bytes is less than the 186 non-empty block lines alone need, so the write fails part
    // way.
    small.rlim_cur = 100;
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it turns
    // the excess into a failed write instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Result<std::string> result = SaveParameterFile(path, changed);
    // Limit and handler are restored before any check, so the reads that follow run unrestricted.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.ok());
    // The error message names the file.
    EXPECT_NE(result.message().find("Params.bvp"), std::string::npos) << result.message();
    EXPECT_EQ(ReadAll(path), old);
    // No temporary file is left beside the original.
    EXPECT_EQ(folder.Entries(), Lines{"Params.bvp"});
}

}  // namespace
}  // namespace bv
