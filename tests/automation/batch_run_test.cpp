/*
 * Tests batch planning and running from start to finish. PlanBatch turns input paths into items
 * with output names and conflicts. RunBatch draws each item with renderers made by a factory and
 * returns a BatchSummary of per-file statuses in input order. Observers holding the same
 * BatchControl stop or interrupt a run in the middle of a picture. Inputs are real pictures
 * written into a ScratchFolder, so outputs are checked by reading bytes back, sniffing formats and
 * comparing sizes. Every renderer shares one style and seed, which lets tests compare bytes across
 * job counts, stop percentages and single-file runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/batch_renderer.h"
#include "automation/batch_plan.h"
#include "automation/batch_run.h"
#include "document/document.h"
#include "io/io_test_support.h"
#include "io/picture_files.h"

namespace bv {
namespace {

using testing_io::MakePhotoLike;
using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

// The coloured squares draw from the generator's running state, so their
// pictures show whether every picture starts from the same state.
constexpr StyleCode kSquaresStyle = 10;
// Fixed seed handed to every renderer; all byte comparisons between separate runs rely on it being
// the same each time.
constexpr uint32_t kBatchSeed = 7;

// Each call builds a fresh EngineSession on the asset folder, selects the style, and wraps it with
// the seed and the stop percentage; 100 is what the tests use for drawing in full.
std::unique_ptr<BatchRenderer> MakeRenderer(StyleCode code = kSquaresStyle, int stopAt = 100) {
    auto session = std::make_unique<EngineSession>(BRUSHVALE_ASSET_DIR);
    session->Parameters().SelectCode(code);
    return std::make_unique<SessionBatchRenderer>(std::move(session), kBatchSeed, stopAt);
}

// RunBatch takes a factory, not a renderer, so it can build as many as it needs; the lambda
// captures style and stop by value so every renderer it makes is configured alike.
BatchRendererFactory Renderers(StyleCode code = kSquaresStyle, int stopAt = 100) {
    return [code, stopAt] { return MakeRenderer(code, stopAt); };
}

// Pictures of a few sizes and contents, written by extension.
std::vector<std::string> WriteInputs(const ScratchFolder& folder,
                                     const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    uint32_t seed = 1;
    for (const std::string& name : names) {
        const std::string path = folder.File(name);
        // Each file gets its own size and seed: the first is 43 by 30 with seed 1, the second 46
        // by 30 with seed 2, and so on, so outputs mixed up between inputs show in their widths.
        const Status saved =
            SavePicture(MakePhotoLike(40 + static_cast<int>(seed) * 3, 30, seed), path);
        // A failed save is reported but the path is still returned, so the caller's later checks
        // fail on the missing input instead.
        EXPECT_TRUE(saved.ok()) << saved.message();
        ++seed;
        paths.push_back(path);
    }
    return paths;
}

// Flattens the outcomes in order so a whole run can be compared against one expected vector.
std::vector<BatchFileStatus> Statuses(const BatchSummary& summary) {
    std::vector<BatchFileStatus> out;
    for (const BatchFileOutcome& o : summary.outcomes) out.push_back(o.status);
    return out;
}

// Any entry containing .tmp- counts, which is how tests check a run leaves no temporary files
// behind.
std::vector<std::string> Temporaries(const ScratchFolder& folder) {
    std::vector<std::string> found;
    for (const std::string& name : folder.Entries())
        if (name.find(".tmp-") != std::string::npos) found.push_back(name);
    return found;
}

TEST(BatchNames, SuffixBeforeTheExtensionInTheOutputFolderAndFormatByExtension) {
    struct Case {
        const char* input;
        const char* folder;
        const char* output;
        BatchFormat format;
    };
    // Each case traces one naming rule: the suffix goes before the last extension only, a trailing
    // slash or an empty folder joins without doubling, case and accented names pass through
    // unchanged, a dot in a folder name is not an extension, and a name with no extension or a
    // type that is not written gets .bmp appended.
    const Case cases[] = {
        {"/pics/cat.jpg", "/out/", "/out/cat_Brushvale.jpg", BatchFormat::Jpeg},
        {"/pics/cat.jpeg", "/out", "/out/cat_Brushvale.jpeg", BatchFormat::Jpeg},
        {"cat.PNG", "out", "out/cat_Brushvale.PNG", BatchFormat::Png},
        {"/pics/cat.bmp", "out", "out/cat_Brushvale.bmp", BatchFormat::Bmp},
        {"/pics/Été à la plage 1.JPG", "out", "out/Été à la plage 1_Brushvale.JPG",
         BatchFormat::Jpeg},
        {"holiday.tar.png", "", "holiday.tar_Brushvale.png", BatchFormat::Png},
        // Written as BMP, so named so: a .gif name over BMP bytes could not be read back.
        {"/pics/anim.gif", "out", "out/anim_Brushvale.gif.bmp", BatchFormat::Bmp},
        {"/pics.d/photo", "out", "out/photo_Brushvale.bmp", BatchFormat::Bmp},
    };
    // The format is derived from the produced output name rather than the input, so the appended
    // .bmp is what decides BMP for the gif case.
    for (const Case& c : cases) {
        const std::string output = BatchOutputName(c.input, c.folder);
        EXPECT_EQ(output, c.output) << c.input;
        EXPECT_EQ(BatchOutputFormat(output), c.format) << c.input;
    }
}

TEST(BatchNames, SharesCoverEveryFileOnceWithFileIInShareIModN) {
    std::vector<std::string> paths;
    // Thirteen names from i % 10 for i from 12 down to 0: p2, p1, p0, then p9 down to p0, so p0,
    // p1 and p2 appear twice and the list is unsorted; SortedUniquePaths must reduce it to ten
    // sorted names.
    for (int i = 12; i >= 0; --i) paths.push_back("p" + std::to_string(i % 10).append(".jpg"));
    const std::vector<std::string> sorted = SortedUniquePaths(paths);
    ASSERT_EQ(sorted.size(), 10u);
    ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    const std::vector<BatchItem> items = PlanBatch(sorted, "out");
    // For each share count n from 1 to 5, all n shares together must hold every file exactly once,
    // which the multiset checks including duplicates, and the file at sorted index i must be in
    // share i mod n; with n of 3, index 7 falls in share 1.
    for (int n = 1; n <= 5; ++n) {
        std::multiset<std::string> seen;
        for (int k = 0; k < n; ++k)
            for (const BatchItem& item : ShareOf(items, k, n)) {
                const auto at = std::find(sorted.begin(), sorted.end(), item.input);
                EXPECT_EQ((at - sorted.begin()) % n, k) << item.input;
                seen.insert(item.input);
            }
        EXPECT_EQ(seen, std::multiset<std::string>(sorted.begin(), sorted.end())) << "n " << n;
    }
}

TEST(BatchNames, ShareTextIsKSlashNWithKBelowN) {
    // Accepted forms have k below n and n above zero; rejected ones cover k equal to n, a zero n,
    // a sign, a missing part, letters, trailing text and an overlong number.
    for (const char* good : {"0/1", "2/3", "0/5"}) EXPECT_TRUE(ParseBatchShare(good).ok()) << good;
    for (const char* bad : {"3/3", "1/0", "-1/3", "1", "/3", "1/", "a/3", "1/3x", "99999999999/3"})
        EXPECT_FALSE(ParseBatchShare(bad).ok()) << bad;
    const Result<BatchShare> share = ParseBatchShare("2/5");
    ASSERT_TRUE(share.ok());
    EXPECT_EQ(share->k, 2);
    EXPECT_EQ(share->n, 5);
}

TEST(BatchPlan, TwoInputsOfOneOutputAndAnOutputThatIsAnInputAreRefused) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder.File("a"));
    std::filesystem::create_directories(folder.File("b"));
    const std::vector<std::string> inputs =
        WriteInputs(folder, {"a/cat.png", "b/cat.png", "dog.png", "dog_Brushvale.png"});
    const std::vector<BatchItem> items = PlanBatch(inputs, folder.path());
    ASSERT_EQ(items.size(), 4u);
    // The first input to claim an output keeps it; the second gets a conflict naming the first.
    EXPECT_TRUE(items[0].conflict.empty());
    EXPECT_NE(items[1].conflict.find("already the output of " + inputs[0]), std::string::npos);
    EXPECT_NE(items[2].conflict.find("is an input of this batch"), std::string::npos);
    // The fourth item is clean, since its own output dog_Brushvale_Brushvale.png is not among the
    // inputs.
    EXPECT_TRUE(items[3].conflict.empty());

    const std::vector<uint8_t> before = ReadAll(inputs[3]);
    BatchControl control;
    // Even with overwrite on, conflicted items end as Failed rather than written, and the input
    // that would have been overwritten keeps its original bytes.
    const BatchSummary summary = RunBatch(items, {.overwrite = true}, Renderers(), control);
    EXPECT_EQ(Statuses(summary), (std::vector{BatchFileStatus::Written, BatchFileStatus::Failed,
                                              BatchFileStatus::Failed, BatchFileStatus::Written}));
    EXPECT_EQ(ReadAll(inputs[3]), before);
}

TEST(BatchRun, WritesEachOutputInTheFormatItsNameSays) {
    ScratchFolder folder;
    const std::vector<std::string> inputs =
        WriteInputs(folder, {"cat.jpeg", "cat.PNG", "cat.bmp", "Été à la plage 1.png"});
    const std::string out = folder.File("out dir");
    std::filesystem::create_directories(out);
    BatchControl control;
    const BatchSummary summary = RunBatch(PlanBatch(inputs, out), {}, Renderers(), control);
    // Asserted before the loop so expected[i] has a written output to check for every input.
    ASSERT_EQ(summary.Count(BatchFileStatus::Written), inputs.size());

    const struct {
        const char* name;
        PictureFormat format;
    } expected[] = {{"cat_Brushvale.jpeg", PictureFormat::Jpeg},
                    {"cat_Brushvale.PNG", PictureFormat::Png},
                    {"cat_Brushvale.bmp", PictureFormat::Bmp},
                    {"Été à la plage 1_Brushvale.png", PictureFormat::Png}};
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string path = out + "/" + expected[i].name;
        const std::vector<uint8_t> bytes = ReadAll(path);
        // The format is judged from the bytes, not the name, so a PNG written under a .jpeg name
        // would fail here.
        EXPECT_EQ(SniffPictureFormat(bytes.data(), bytes.size()), expected[i].format) << path;
        Result<RasterImage> input = LoadPicture(inputs[i]);
        Result<RasterImage> output = LoadPicture(path);
        ASSERT_TRUE(input.ok() && output.ok()) << path;
        // Output keeps the input's size; the distinct widths from WriteInputs make this also tell
        // the files apart.
        EXPECT_EQ(output->width(), input->width());
        EXPECT_EQ(output->height(), input->height());
    }
}

TEST(BatchRun, WithoutOverwriteTheSecondRunWritesNothing) {
    ScratchFolder folder;
    const std::vector<std::string> inputs = WriteInputs(folder, {"a.png", "b.jpg", "c.bmp"});
    const std::vector<BatchItem> items = PlanBatch(inputs, folder.File("out"));
    std::filesystem::create_directories(folder.File("out"));
    BatchControl control;
    ASSERT_EQ(RunBatch(items, {}, Renderers(), control).Count(BatchFileStatus::Written), 3u);

    // Outputs the user changed since stay as they are.
    for (const BatchItem& item : items) WriteAll(item.output, {'k', 'e', 'e', 'p'});
    // Without overwrite, an existing output is Skipped whatever its contents, and each file still
    // holding four bytes shows nothing was rewritten.
    const BatchSummary again = RunBatch(items, {}, Renderers(), control);
    EXPECT_EQ(again.Count(BatchFileStatus::Skipped), 3u);
    for (const BatchItem& item : items) EXPECT_EQ(ReadAll(item.output).size(), 4u);

    // With overwrite the same items are written again over the four-byte files, and no .tmp-
    // leftovers remain in the scratch folder.
    const BatchSummary replaced = RunBatch(items, {.overwrite = true}, Renderers(), control);
    EXPECT_EQ(replaced.Count(BatchFileStatus::Written), 3u);
    for (const BatchItem& item : items) EXPECT_GT(ReadAll(item.output).size(), 4u);
    EXPECT_TRUE(Temporaries(folder).empty());
}

TEST(BatchRun, WritingWithoutOverwriteNeverReplacesAFileThatAppearedMeanwhile) {
    ScratchFolder folder;
    const std::string path = folder.File("late_Brushvale.png");
    WriteAll(path, {'o', 'l', 'd'});
    // With overwrite false and the path already taken, the call succeeds but returns false rather
    // than an error; the old three bytes stay and no temporary is left beside them.
    Result<bool> written = WriteBatchOutput(MakePhotoLike(8, 8), path, false);
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_FALSE(*written);
    EXPECT_EQ(ReadAll(path).size(), 3u);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"late_Brushvale.png"});
}

// Stops the batch once the third picture has been drawn in part.
class StopDuringThirdPicture : public BatchObserver {
  public:
    explicit StopDuringThirdPicture(BatchControl& control) : control_(control) {}
    // Index 2 is the third picture; waiting for 10 percent means the stop is requested only after
    // that picture has begun drawing.
    void FileProgress(size_t index, int, int percent) override {
        if (index == 2 && percent >= 10) control_.RequestStop();
    }

  private:
    // Held by reference, so the BatchControl must outlive the observer, which the tests arrange by
    // declaring it first.
    BatchControl& control_;
};

TEST(BatchRun, StopDuringTheThirdPictureKeepsTheFirstTwoAndWritesNoPartOfTheThird) {
    ScratchFolder folder;
    const std::vector<std::string> inputs =
        WriteInputs(folder, {"1.png", "2.png", "3.png", "4.png"});
    const std::vector<BatchItem> items = PlanBatch(inputs, folder.path());
    BatchControl control;
    StopDuringThirdPicture stopper(control);
    // The control passed to RunBatch is the same one the observer stops, which is how the request
    // reaches the running batch.
    const BatchSummary summary = RunBatch(items, {}, Renderers(), control, &stopper);
    EXPECT_TRUE(summary.stopped);
    // A stop mid-picture marks that file Stopped with no output, files not yet begun NotRun, and
    // files already finished stay written.
    EXPECT_EQ(Statuses(summary), (std::vector{BatchFileStatus::Written, BatchFileStatus::Written,
                                              BatchFileStatus::Stopped, BatchFileStatus::NotRun}));
    EXPECT_TRUE(std::filesystem::exists(items[1].output));
    EXPECT_FALSE(std::filesystem::exists(items[2].output));
    EXPECT_FALSE(std::filesystem::exists(items[3].output));
    EXPECT_TRUE(Temporaries(folder).empty());
}

TEST(BatchRun, UnreadableFilesInTheMiddleFailAndTheOthersAreWritten) {
    ScratchFolder folder;
    std::vector<std::string> inputs = WriteInputs(folder, {"a.png", "d.png"});
    const std::string corrupt = folder.File("b.jpg");
    // Seven bytes under a .jpg name that cannot be loaded as a picture.
    WriteAll(corrupt, {0xFF, 0xD8, 0xFF, 0xE0, 'n', 'o', 't'});
    // A directory given as an input, which must fail on reading without ending the batch.
    const std::string notAPicture = folder.File("c folder");
    std::filesystem::create_directories(notAPicture);
    // Inserted at index 1 so both bad inputs sit between good ones, in the order a, b, c, d.
    inputs.insert(inputs.begin() + 1, {corrupt, notAPicture});
    const std::vector<BatchItem> items = PlanBatch(inputs, folder.File("out"));
    std::filesystem::create_directories(folder.File("out"));
    BatchControl control;
    // With two jobs in parallel the outcomes still come back in input order, and each failure
    // carries a message.
    const BatchSummary summary = RunBatch(items, {.jobs = 2}, Renderers(), control);
    EXPECT_EQ(Statuses(summary), (std::vector{BatchFileStatus::Written, BatchFileStatus::Failed,
                                              BatchFileStatus::Failed, BatchFileStatus::Written}));
    for (size_t i : {1u, 2u}) {
        EXPECT_FALSE(summary.outcomes[i].message.empty());
        EXPECT_FALSE(std::filesystem::exists(items[i].output));
    }
}

TEST(BatchRun, ParallelRunsWriteTheSameBytesAsOneAtATime) {
    ScratchFolder folder;
    const std::vector<std::string> inputs =
        WriteInputs(folder, {"a.png", "b.jpg", "c.bmp", "d.png", "e.png"});
    std::vector<std::vector<uint8_t>> single;
    // The one-job pass records reference bytes in single; the three-job pass must then match them
    // file for file.
    for (const int jobs : {1, 3}) {
        const std::string out = folder.File("jobs" + std::to_string(jobs));
        std::filesystem::create_directories(out);
        BatchControl control;
        const std::vector<BatchItem> items = PlanBatch(inputs, out);
        ASSERT_EQ(
            RunBatch(items, {.jobs = jobs}, Renderers(), control).Count(BatchFileStatus::Written),
            inputs.size());
        for (size_t i = 0; i < items.size(); ++i) {
            if (jobs == 1)
                single.push_back(ReadAll(items[i].output));
            else
                EXPECT_EQ(ReadAll(items[i].output), single[i]) << items[i].output;
        }
    }
    // The generator starts every picture from one state: a picture drawn alone is the same.
    const std::string alone = folder.File("alone");
    std::filesystem::create_directories(alone);
    BatchControl control;
    // Planned into its own folder so its output name mirrors the earlier one without colliding
    // with it.
    const std::vector<BatchItem> last = PlanBatch({inputs.back()}, alone);
    ASSERT_EQ(RunBatch(last, {}, Renderers(), control).Count(BatchFileStatus::Written), 1u);
    EXPECT_EQ(ReadAll(last[0].output), single.back());
}

TEST(BatchRun, TheStopPercentageCutsEveryPictureWhichIsWrittenAsDrawnSoFar) {
    ScratchFolder folder;
    const std::vector<std::string> inputs = WriteInputs(folder, {"a.bmp", "b.bmp"});
    std::vector<std::vector<uint8_t>> full;
    // 100 runs first so full holds the uncut bytes before the 30 pass compares against them.
    for (const int stopAt : {100, 30}) {
        const std::string out = folder.File("stop" + std::to_string(stopAt));
        std::filesystem::create_directories(out);
        BatchControl control;
        const std::vector<BatchItem> items = PlanBatch(inputs, out);
        const BatchSummary summary = RunBatch(items, {}, Renderers(kSquaresStyle, stopAt), control);
        ASSERT_EQ(summary.Count(BatchFileStatus::Written), 2u);
        for (size_t i = 0; i < items.size(); ++i) {
            // Every outcome is marked cut exactly when the stop is below 100, and a cut picture
            // still counts as Written but with different bytes.
            EXPECT_EQ(summary.outcomes[i].cut, stopAt < 100);
            if (stopAt == 100)
                full.push_back(ReadAll(items[i].output));
            else
                EXPECT_NE(ReadAll(items[i].output), full[i]);
        }
    }
}

// Interrupts the second picture once it has started.
class InterruptSecondPicture : public BatchObserver {
  public:
    explicit InterruptSecondPicture(BatchControl& control) : control_(control) {}
    void FileProgress(size_t index, int, int percent) override {
        // The exchange makes the interrupt fire only once even if progress for index 1 is reported
        // again.
        if (index == 1 && percent >= 10 && !done_.exchange(true))
            control_.InterruptCurrentPictures();
    }

  private:
    BatchControl& control_;
    std::atomic<bool> done_{false};
};

TEST(BatchRun, TheInterruptCutsOnlyThePictureBeingDrawn) {
    ScratchFolder folder;
    const std::vector<std::string> inputs = WriteInputs(folder, {"a.png", "b.png", "c.png"});
    BatchControl control;
    InterruptSecondPicture interrupter(control);
    const BatchSummary summary =
        RunBatch(PlanBatch(inputs, folder.path()), {}, Renderers(), control, &interrupter);
    // An interrupt, unlike a stop, leaves the batch running: only the second picture is cut, and
    // all three are written.
    EXPECT_FALSE(summary.stopped);
    ASSERT_EQ(summary.Count(BatchFileStatus::Written), 3u);
    EXPECT_FALSE(summary.outcomes[0].cut);
    EXPECT_TRUE(summary.outcomes[1].cut);
    EXPECT_FALSE(summary.outcomes[2].cut);
}

TEST(BatchRun, EveryDrawnPictureIsAResultEntryAndTheLastInputIsTheSource) {
    ScratchFolder folder;
    const std::vector<std::string> inputs = WriteInputs(folder, {"a.png", "b.png", "c.png"});
    Document document;
    // The document begins with its own source and result, so the batch history has something to
    // replace.
    ASSERT_TRUE(document.Start(MakePhotoLike(20, 10), MakePhotoLike(20, 10, 2)).ok());
    const int before = document.GetHistory().HistoryCount();
    // Passed to RunBatch so each written picture is added to the document's history.
    DocumentBatchHistory history(document);
    BatchControl control;
    const BatchSummary summary =
        RunBatch(PlanBatch(inputs, folder.path()), {}, Renderers(), control, nullptr, &history);
    ASSERT_EQ(summary.Count(BatchFileStatus::Written), 3u);
    // Three written pictures add exactly three entries after the existing ones, each of kind
    // kResultEntry.
    EXPECT_EQ(document.GetHistory().HistoryCount(), before + 3);
    for (int i = before + 1; i <= before + 3; ++i)
        EXPECT_EQ(document.GetHistory().KindAt(i), kResultEntry);
    Result<RasterImage> last = LoadPicture(inputs.back());
    ASSERT_TRUE(last.ok());
    // After the run the document holds the last input as its source, by pixels and by name, and
    // the last drawn output as its result, labelled with the style's English name.
    EXPECT_TRUE(document.SourceImage().SamePixels(*last));
    EXPECT_EQ(document.SourceName(), inputs.back());
    Result<RasterImage> drawn = LoadPicture(summary.outcomes.back().output);
    ASSERT_TRUE(drawn.ok());
    EXPECT_TRUE(document.ResultImage().SamePixels(*drawn));
    EXPECT_EQ(document.ResultLabel(), EnglishStyleName(kSquaresStyle));
}

TEST(BatchRun, OnlyStaleTemporariesOfTheBatchsOwnOutputsAreRemoved) {
    ScratchFolder folder;
    // The inputs need not exist; only the planned output names matter for finding temporaries.
    const std::vector<BatchItem> items = PlanBatch({"/pics/a.jpg", "/pics/b.png"}, folder.path());
    const std::vector<std::string> names = {
        "a_Brushvale.jpg.tmp-Ab12cd",    // ours, left by a killed run
        "b_Brushvale.png.tmp-XYZ789",    // ours
        "c_Brushvale.jpg.tmp-Ab12cd",    // another share's output
        "a_Brushvale.jpg.tmp-toolong7",  // not a temporary of ours
        "a_Brushvale.jpg",               // a finished output
    };
    for (const std::string& name : names) WriteAll(folder.File(name), {'x'});
    // Only names made of one of this batch's outputs plus .tmp- plus a short suffix like the ones
    // marked ours are removed, so two of the five go, and the return value counts them.
    EXPECT_EQ(RemoveStaleTemporaries(items), 2u);
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"a_Brushvale.jpg", "a_Brushvale.jpg.tmp-toolong7",
                                        "c_Brushvale.jpg.tmp-Ab12cd"}));
}

}  // namespace
}  // namespace bv
