/*
 * Checks the segmentation kernels (region growing in watercolour and impasto modes, cartoonify and
 * abstract) against the step-by-step versions in the reference namespace, comparing output pixels
 * and the shared generator's state afterwards. Fixtures build deterministic inputs: noisy colour
 * patches, a centred crop of a sample photograph, and a grey paper table built once. TestJob and
 * ReferenceJob each bundle a RenderState, a PseudoRandom and a RenderContext, so a kernel run and
 * a reference run can start from chosen seeds and can cancel at the n-th event. Most tests render
 * once through each path and compare. Others cover repeatability, cancellation, very tall
 * pictures, refused input, generator jumps and optional real photographs.
 */
#include "kernels/segmentation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/pseudo_random.h"
#include "io/png_codec.h"
#include "kernels/segmentation_internal.h"
#include "kernels/segmentation_reference.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

// ---------------------------------------------------------------- fixtures

// Flat patches of a few colours with a little noise, so that regions grow.
RasterImage PatchImage(int width, int height, uint32_t seed) {
    RasterImage img(width, height);
    PseudoRandom random(seed);
    // The palette is drawn first from the same generator as the noise, so one seed always yields
    // the same six colours and the same noise field.
    Colour palette[6];
    for (Colour& c : palette)
        c = RgbColour(random.RandomInt(250), random.RandomInt(250), random.RandomInt(250));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Blocks 13 wide and 11 tall, shifted along diagonals of 29, choose a palette entry;
            // for x = 20, y = 5 the index is (1*7 + 0*3 + 25/29) % 6 = 7 % 6 = 1.
            const int patch = ((x / 13) * 7 + (y / 11) * 3 + (x + y) / 29) % 6;
            const int noise = random.RandomInt(5) - 2;
            const Colour c = palette[patch];
            // Red and green move with the noise while blue moves against it, so patches vary
            // slightly in hue as well as brightness; Clamp255 keeps each channel in byte range.
            img.SetPixel(x, y,
                         RgbColour(Clamp255(ColourRed(c) + noise), Clamp255(ColourGreen(c) + noise),
                                   Clamp255(ColourBlue(c) - noise)));
        }
    return img;
}

// A crop of the sample photograph, when it can be read.
RasterImage SampleCrop(int width, int height) {
    Result<RasterImage> sample = ReadPng(std::string(BRUSHVALE_ASSET_DIR) + "/samples/source.png");
    // If the asset cannot be read, seeded patches stand in, so the sample cases still run and stay
    // deterministic.
    if (!sample) return PatchImage(width, height, 99);
    RasterImage crop(width, height);
    // The crop is centred: a 400-pixel-wide sample cropped to 120 starts at column (400 - 120) / 2
    // = 140.
    const int left = (sample->width() - width) / 2;
    const int top = (sample->height() - height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) crop.SetPixel(x, y, sample->GetPixel(left + x, top + y));
    return crop;
}

// A grainy grey paper of the table size.
const PaperTextureTable& TestPaper() {
    // The static local is built on the first call and shared by every test, so all kernel and
    // reference runs see the same paper.
    static const PaperTextureTable table = [] {
        RasterImage picture(kPaperTableWidth, kPaperTableHeight);
        PseudoRandom random(7);
        for (int y = 0; y < kPaperTableHeight; ++y)
            for (int x = 0; x < kPaperTableWidth; ++x) {
                // Grain plus a band term: ((x/4 + y/3) % 5) * 6 adds 0 to 24; at x = 8, y = 3 it
                // is (2 + 1) % 5 * 6 = 18.
                const int v = 96 + random.RandomInt(48) + ((x / 4 + y / 3) % 5) * 6;
                picture.SetPixel(x, y, RgbColour(v, v, v));
            }
        return *BuildPaperTextureTable(picture);
    }();
    return table;
}

// Five positional values shared by two settings types; their meaning comes only from the field
// order of whichever type they are copied into.
struct Slots {
    int s1, s2, s3, s4, s5;
};

// Aggregate initialisation copies s1..s5 into the settings fields in declaration order, so
// reordering those fields changes what each slot means.
RegionGrowingSettings AsRegionSettings(const Slots& s) {
    return {s.s1, s.s2, s.s3, s.s4, s.s5};
}

CartoonSettings AsCartoonSettings(const Slots& s) {
    return {s.s1, s.s2, s.s3, s.s4, s.s5};
}

constexpr Slots kWatercolourDefaults{200, 10, 60, 160, 70};
// These differ from the watercolour defaults only by 20 in the last two slots, the same shift
// MatchesPlainVersion applies to every case.
constexpr Slots kImpastoDefaults{200, 10, 60, 140, 50};
constexpr Slots kCartoonDefaults{225, 70, 55, 220, 127};

// A context in the given mode whose events may cancel at the n-th call.
struct TestJob {
    RenderState state;
    PseudoRandom random;
    // ctx binds to state and random, so those members must stay declared before it; members are
    // constructed in declaration order.
    RenderContext ctx{state, random};
    int events = 0;
    TestJob(uint32_t seed, bool busy, bool preview, int cancelAtEvent = 0) : random(seed) {
        state.busy = busy;
        ctx.SetPreviewMode(preview);
        // events counts every hook call. With cancelAtEvent left at 0 the pre-incremented count
        // starts at 1 and never matches, so the job never cancels.
        ctx.SetEventHook([this, cancelAtEvent] {
            if (++events == cancelAtEvent) ctx.RequestCancel();
        });
    }
};

struct ReferenceJob {
    RenderState state;
    PseudoRandom random;
    RenderContext ctx{state, random};
    // run holds the generator, so it too must follow random in the declaration order; busy,
    // preview and the cancel point are given to run as well as to the context.
    reference::RefRun run{random};
    ReferenceJob(uint32_t seed, bool busy, bool preview, int cancelAtEvent = 0) : random(seed) {
        state.busy = busy;
        ctx.SetPreviewMode(preview);
        run.busy = busy;
        run.preview = preview;
        run.cancelAtEvent = cancelAtEvent;
        run.ctx = &ctx;
        // The tone steps' own event points count as the kernels' do.
        ctx.SetEventHook([this] { run.Events(); });
    }
};

// Stops at the first pixel exactly equal to kWhite; an image with no pixels gives false.
bool HasWhite(const RasterImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.GetPixel(x, y) == kWhite) return true;
    return false;
}

// Brace-initialised in field order, so {"patches_preview", image, slots, false, true} means busy =
// false and preview = true; cancelAtEvent 0 means no cancel.
struct Case {
    std::string name;
    RasterImage image;
    Slots slots;
    bool busy = true;
    bool preview = false;
    int cancelAtEvent = 0;
};

// ---------------------------------------------------------------- generator jump

TEST(SegmentationGeneratorJump, EqualsSteppingTheGenerator) {
    // Each RandomInt call, whatever its bound, is expected to advance the state one step, so a
    // jump of n must equal n single draws; 0 steps checks the identity jump.
    for (uint64_t steps : {0ull, 1ull, 2ull, 7ull, 1000ull, 123457ull}) {
        PseudoRandom stepped(0xC0FFEEu);
        for (uint64_t i = 0; i < steps; ++i) stepped.RandomInt(1);
        EXPECT_EQ(segmentation::JumpOf(steps).Apply(0xC0FFEEu), stepped.state()) << steps;
    }
    PseudoRandom random(5);
    const uint32_t start = random.state();
    const int drawn = random.RandomInt(17);
    // RandomIntAt on the state one step past the start must reproduce the value the live generator
    // drew with the same bound 17.
    EXPECT_EQ(segmentation::RandomIntAt(segmentation::JumpOf(1).Apply(start), 17), drawn);
}

// ---------------------------------------------------------------- codes 8 and 9

std::vector<Case> RegionCases() {
    // Covers a preview run with busy off, a random-noise picture, the sample crop, all-high and
    // all-low slider values, and tiny sizes down to 1 x 1.
    std::vector<Case> cases;
    cases.push_back({"patches", PatchImage(64, 48, 1), kWatercolourDefaults});
    cases.push_back({"patches_preview", PatchImage(64, 48, 2), kWatercolourDefaults, false, true});
    cases.push_back({"noise_no_growth", test::RandomPicture(40, 30, 3), {200, 0, 60, 160, 70}});
    cases.push_back({"sample", SampleCrop(120, 90), kWatercolourDefaults});
    cases.push_back({"strong", PatchImage(50, 61, 4), {255, 255, 100, 255, 255}});
    cases.push_back({"weak", PatchImage(50, 61, 5), {0, 3, 0, 0, 0}});
    // Single rows and columns and sizes just above 10 put regions and pictures at their smallest
    // extents.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {1, 1}, {2, 2}, {3, 3}, {1, 9}, {9, 1}, {11, 13}, {12, 11}})
        cases.push_back({"tiny_" + std::to_string(w) + "x" + std::to_string(h),
                         PatchImage(w, h, 6),
                         {255, 40, 60, 160, 70}});
    return cases;
}

// The kernel against the plain version: pixels and the generator state after.
void ExpectRegionGrowingAsPlainVersion(const RasterImage& image, bool watercolour, const Slots& s,
                                       uint32_t seed, bool busy, bool preview) {
    // Kernel and reference get separate jobs from the same seed, so equal final states show both
    // drew the same number of values.
    TestJob job(seed, busy, preview);
    RasterImage out;
    // A failed ASSERT here returns only from this helper; the calling loop goes on to the next
    // case.
    ASSERT_TRUE(RenderRegionGrowing(
                    image, out,
                    watercolour ? RegionGrowingMode::Watercolor : RegionGrowingMode::Impasto,
                    AsRegionSettings(s), TestPaper(), job.ctx)
                    .ok());
    ReferenceJob ref(seed, busy, preview);
    RasterImage expected;
    reference::RegionGrowing(image, expected, watercolour, s.s1, s.s2, s.s3, s.s4, s.s5,
                             TestPaper(), ref.run, ref.ctx);
    EXPECT_TRUE(out.SamePixels(expected));
    EXPECT_EQ(job.random.state(), ref.random.state());
}

TEST(SegmentationRegionGrowing, MatchesPlainVersion) {
    for (const bool watercolour : {true, false}) {
        for (const Case& c : RegionCases()) {
            SCOPED_TRACE(c.name + (watercolour ? " watercolour" : " impasto"));
            // Impasto slots come from the watercolour ones by subtracting 20 from the last two:
            // {200, 10, 60, 160, 70} becomes {200, 10, 60, 140, 50}, which is kImpastoDefaults.
            const Slots s = watercolour ? c.slots
                                        : Slots{c.slots.s1, c.slots.s2, c.slots.s3, c.slots.s4 - 20,
                                                c.slots.s5 - 20};
            ExpectRegionGrowingAsPlainVersion(c.image, watercolour, s, 1234, c.busy, c.preview);
        }
    }
}

TEST(SegmentationRegionGrowing, RepeatsFromTheSameGeneratorState) {
    const RasterImage image = PatchImage(70, 50, 11);
    RasterImage first, second, other;
    // a and b share seed 42 and must match; c starts one seed away and must differ.
    TestJob a(42, true, false), b(42, true, false), c(43, true, false);
    ASSERT_TRUE(RenderRegionGrowing(image, first, RegionGrowingMode::Watercolor,
                                    AsRegionSettings(kWatercolourDefaults), TestPaper(), a.ctx)
                    .ok());
    ASSERT_TRUE(RenderRegionGrowing(image, second, RegionGrowingMode::Watercolor,
                                    AsRegionSettings(kWatercolourDefaults), TestPaper(), b.ctx)
                    .ok());
    ASSERT_TRUE(RenderRegionGrowing(image, other, RegionGrowingMode::Watercolor,
                                    AsRegionSettings(kWatercolourDefaults), TestPaper(), c.ctx)
                    .ok());
    EXPECT_TRUE(first.SamePixels(second));
    EXPECT_FALSE(first.SamePixels(other));  // the regions grow from the running state
}

// Every channel at least 250: no seed is found after 151 draws of (x, y),
// the paper lies over the source and one number is drawn per pixel.
TEST(SegmentationRegionGrowing, PalePictureGetsOnlyPaperAndOneDrawPerPixel) {
    RasterImage pale(23, 17);
    pale.Fill(RgbColour(252, 250, 255));
    for (const RegionGrowingMode mode :
         {RegionGrowingMode::Watercolor, RegionGrowingMode::Impasto}) {
        TestJob job(9, true, false);
        RasterImage out;
        // No paper strength, no brightness shift, no saturation change.
        ASSERT_TRUE(
            RenderRegionGrowing(pale, out, mode, {200, 10, 50, 127, 0}, TestPaper(), job.ctx).ok());
        // 151 pairs of draws plus one per pixel: 151 * 2 + 23 * 17 = 302 + 391 = 693 steps from
        // seed 9.
        EXPECT_EQ(job.random.state(), segmentation::JumpOf(151 * 2 + 23 * 17).Apply(9));
        if (mode == RegionGrowingMode::Impasto) {
            // Impasto adds no grain: white stays capped at 254.
            RasterImage expected(23, 17);
            // Only blue exceeds 254, so red 252 and green 250 pass through unchanged.
            expected.Fill(RgbColour(252, 250, 254));
            EXPECT_TRUE(out.SamePixels(expected));
        } else {
            // Watercolour grain: n = 756 / 32 = 23, k = 23 + 0..4, so the pixels lighten.
            EXPECT_EQ(ColourGreen(out.GetPixel(5, 5)), 255);
        }
    }
}

// A flat picture of fewer than 140 pixels: the coverage count works in single
// pixels, the first region covers everything and ends the phase.
TEST(SegmentationRegionGrowing, TinyFlatPictureBecomesOneRegion) {
    // 10 x 10 = 100 pixels, under the 140 named above.
    RasterImage flat(10, 10);
    flat.Fill(RgbColour(100, 120, 140));
    TestJob job(3, true, false);
    RasterImage out;
    ASSERT_TRUE(RenderRegionGrowing(flat, out, RegionGrowingMode::Impasto, {0, 10, 50, 127, 0},
                                    TestPaper(), job.ctx)
                    .ok());
    const Colour first = out.GetPixel(0, 0);
    EXPECT_NE(first, kWhite);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(out.GetPixel(x, y), first) << x << "," << y;
    // The count starts at 1: 100 pixels of red 100 give a mean of 10000 div 101 = 99.
    const int jitter = ColourRed(first) - 10000 / 101;
    // Whatever the offset j, all three channels must carry the same j: the pixel is (99 + j, 118 +
    // j, 138 + j), since 12000 / 101 = 118 and 14000 / 101 = 138.
    EXPECT_GE(jitter, -8);
    EXPECT_LE(jitter, 15);
    EXPECT_EQ(ColourGreen(first), 12000 / 101 + jitter);
    EXPECT_EQ(ColourBlue(first), 14000 / 101 + jitter);
}

TEST(SegmentationRegionGrowing, CancelledRunKeepsThePartialRegions) {
    const RasterImage image = PatchImage(80, 60, 21);
    // Cancelling at event 1, 5 and 40 hits the run at different depths; the kernel still reports
    // success and must match a reference cancelled at the same event.
    for (const int cancelAt : {1, 5, 40}) {
        SCOPED_TRACE(cancelAt);
        TestJob job(77, true, false, cancelAt);
        RasterImage out;
        ASSERT_TRUE(RenderRegionGrowing(image, out, RegionGrowingMode::Watercolor,
                                        AsRegionSettings(kWatercolourDefaults), TestPaper(),
                                        job.ctx)
                        .ok());
        ReferenceJob ref(77, true, false, cancelAt);
        RasterImage expected;
        reference::RegionGrowing(image, expected, true, 200, 10, 60, 160, 70, TestPaper(), ref.run,
                                 ref.ctx);
        EXPECT_TRUE(out.SamePixels(expected));
        // The output keeps the source width even when the run stops early.
        EXPECT_EQ(out.width(), 80);
        EXPECT_TRUE(HasWhite(out));  // the paper step never ran
    }
}

TEST(SegmentationRegionGrowing, TallPictureIsPaintedThroughout) {
    // A picture only 2 pixels wide and 16001 tall must still end with no white pixel.
    const RasterImage tall = PatchImage(2, 16001, 8);
    TestJob job(5, true, false);
    RasterImage out;
    ASSERT_TRUE(RenderRegionGrowing(tall, out, RegionGrowingMode::Impasto,
                                    AsRegionSettings(kImpastoDefaults), TestPaper(), job.ctx)
                    .ok());
    EXPECT_EQ(out.height(), 16001);
    EXPECT_FALSE(HasWhite(out));
}

TEST(SegmentationRegionGrowing, RefusesBadInputUntouched) {
    // Seed 1 with no cancel; all three calls below share this job and this output.
    TestJob job(1, true, false);
    RasterImage out(3, 3);
    out.Fill(RgbColour(1, 2, 3));
    const RasterImage before = out;
    // An empty source, a Bgra32 source and a default-built paper table must each fail.
    EXPECT_FALSE(RenderRegionGrowing(RasterImage(), out, RegionGrowingMode::Impasto,
                                     AsRegionSettings(kImpastoDefaults), TestPaper(), job.ctx)
                     .ok());
    RasterImage bgra(4, 4, PixelFormat::Bgra32);
    EXPECT_FALSE(RenderRegionGrowing(bgra, out, RegionGrowingMode::Impasto,
                                     AsRegionSettings(kImpastoDefaults), TestPaper(), job.ctx)
                     .ok());
    EXPECT_FALSE(RenderRegionGrowing(PatchImage(4, 4, 1), out, RegionGrowingMode::Impasto,
                                     AsRegionSettings(kImpastoDefaults), PaperTextureTable{},
                                     job.ctx)
                     .ok());
    // After the three refusals the output keeps its prior pixels and the generator is still at its
    // seed, so input is checked before any write or draw.
    EXPECT_TRUE(out.SamePixels(before));
    EXPECT_EQ(job.random.state(), 1u);
}

TEST(SegmentationRegionGrowing, ModeFromText) {
    EXPECT_EQ(RegionGrowingModeFromText("Watercolor"), RegionGrowingMode::Watercolor);
    EXPECT_EQ(RegionGrowingModeFromText("Impasto"), RegionGrowingMode::Impasto);
    // Matching is case-sensitive; lowercase "watercolor" gives Impasto.
    EXPECT_EQ(RegionGrowingModeFromText("watercolor"), RegionGrowingMode::Impasto);
}

// ---------------------------------------------------------------- code 17

std::vector<Case> CartoonCases() {
    std::vector<Case> cases;
    cases.push_back({"patches", PatchImage(64, 48, 31), kCartoonDefaults});
    cases.push_back({"patches_preview", PatchImage(64, 48, 32), kCartoonDefaults, false, true});
    cases.push_back({"sample", SampleCrop(120, 90), kCartoonDefaults});
    cases.push_back({"noise", test::RandomPicture(37, 29, 33), {255, 255, 100, 255, 255}});
    cases.push_back({"dark_and_flat", PatchImage(45, 40, 34), {100, 0, 0, 0, 0}});
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 9}, {9, 1}, {11, 13}, {17, 15}})
        cases.push_back({"tiny_" + std::to_string(w) + "x" + std::to_string(h),
                         PatchImage(w, h, 35), kCartoonDefaults});
    // Cancelled in the region phase, in the merging and in the outlines (the
    // 64 x 48 patches take a few dozen region iterations, then 36 passes).
    for (const int cancelAt : {2, 60, 100, 130})
        cases.push_back({"cancel_" + std::to_string(cancelAt),
                         PatchImage(64, 48, 36),
                         {255, 70, 55, 220, 127},
                         true,
                         false,
                         cancelAt});
    return cases;
}

TEST(SegmentationCartoonify, MatchesPlainVersion) {
    for (const Case& c : CartoonCases()) {
        SCOPED_TRACE(c.name);
        // Kernel and reference both start from seed 555 with the case's busy, preview and cancel
        // point.
        TestJob job(555, c.busy, c.preview, c.cancelAtEvent);
        RasterImage out;
        ASSERT_TRUE(RenderCartoonify(c.image, out, AsCartoonSettings(c.slots), job.ctx).ok());
        ReferenceJob ref(555, c.busy, c.preview, c.cancelAtEvent);
        RasterImage expected;
        reference::Cartoonify(c.image, expected, c.slots.s1, c.slots.s2, c.slots.s3, c.slots.s4,
                              c.slots.s5, ref.run, ref.ctx);
        EXPECT_TRUE(out.SamePixels(expected));
        EXPECT_EQ(job.random.state(), ref.random.state());
        // When a cancel point is set, the kernel must have raised at least that many events, so
        // the cancel request was actually reached.
        if (c.cancelAtEvent != 0) {
            EXPECT_GE(job.events, c.cancelAtEvent);
        }
    }
}

// A white page gives no seed; posterising keeps 255 at 255 (276 capped) and
// the source, capped at 254, fills every pixel still white. (Under 10 pixels
// wide no contrast block fits.)
TEST(SegmentationCartoonify, WhitePageBecomesCappedSource) {
    RasterImage page(9, 30);
    page.Fill(kWhite);
    TestJob job(4, true, false);
    RasterImage out;
    // The third slot is 50 here rather than the default 55.
    ASSERT_TRUE(RenderCartoonify(page, out, {225, 70, 50, 220, 127}, job.ctx).ok());
    RasterImage expected(9, 30);
    expected.Fill(RgbColour(254, 254, 254));
    EXPECT_TRUE(out.SamePixels(expected));
    // Only the 302 steps of the seed search are taken; this picture takes no per-pixel draws.
    EXPECT_EQ(job.random.state(), segmentation::JumpOf(151 * 2).Apply(4));
}

TEST(SegmentationCartoonify, RepeatsFromTheSameGeneratorState) {
    const RasterImage image = PatchImage(60, 44, 12);
    RasterImage first, second;
    TestJob a(8, true, false), b(8, true, false);
    ASSERT_TRUE(RenderCartoonify(image, first, AsCartoonSettings(kCartoonDefaults), a.ctx).ok());
    ASSERT_TRUE(RenderCartoonify(image, second, AsCartoonSettings(kCartoonDefaults), b.ctx).ok());
    EXPECT_TRUE(first.SamePixels(second));
}

TEST(SegmentationCartoonify, TallPictureHasNoWhiteLeft) {
    // A strip 3 wide and 15500 tall must be painted throughout.
    const RasterImage tall = PatchImage(3, 15500, 13);
    TestJob job(6, true, false);
    RasterImage out;
    ASSERT_TRUE(RenderCartoonify(tall, out, AsCartoonSettings(kCartoonDefaults), job.ctx).ok());
    EXPECT_EQ(out.height(), 15500);
    EXPECT_FALSE(HasWhite(out));
}

TEST(SegmentationCartoonify, RefusesBadInput) {
    TestJob job(1, true, false);
    RasterImage out;
    EXPECT_FALSE(
        RenderCartoonify(RasterImage(), out, AsCartoonSettings(kCartoonDefaults), job.ctx).ok());
    EXPECT_FALSE(RenderCartoonify(RasterImage(5, 5, PixelFormat::Bgra32), out,
                                  AsCartoonSettings(kCartoonDefaults), job.ctx)
                     .ok());
    // A refused render leaves the default-built output empty.
    EXPECT_TRUE(out.empty());
}

// ---------------------------------------------------------------- real photographs

// The folder of the photographs bench/photos.sh makes: BRUSHVALE_BENCH_PHOTOS,
// else build/photos beside the program under test.
std::filesystem::path PhotoFolder() {
    // The environment variable wins. Otherwise three parent_path calls drop the last three
    // components, so root/build/a/b/prog gives root/build/photos.
    if (const char* folder = std::getenv("BRUSHVALE_BENCH_PHOTOS")) return folder;
#ifdef BRUSHVALE_CLI_PATH
    return std::filesystem::path(BRUSHVALE_CLI_PATH).parent_path().parent_path().parent_path() /
           "photos";
#else
    // With neither set, the empty path leaves the file names relative to the working directory.
    return {};
#endif
}

// Crops of the 1 MP photographs: a bokeh background, a grey sky over a road,
// sand. Real content grows regions over far more ring pixels than patches do.
std::vector<Case> PhotoCrops(const std::filesystem::path& folder) {
    std::vector<Case> cases;
    for (const char* name : {"LadyBird", "Storm", "Dune"}) {
        Result<RasterImage> photo = ReadPng((folder / (std::string(name) + "_1mp.png")).string());
        // An unreadable or missing photograph is skipped, so any subset of the three may be
        // tested.
        if (!photo) continue;
        constexpr int kWidth = 180, kHeight = 130;
        RasterImage crop(kWidth, kHeight);
        const int left = (photo->width() - kWidth) / 2;
        const int top = (photo->height() - kHeight) / 2;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                crop.SetPixel(x, y, photo->GetPixel(left + x, top + y));
        // The slots are zero-initialised and unused; the test supplies the default slots for each
        // mode itself.
        cases.push_back({name, std::move(crop), {}});
    }
    return cases;
}

TEST(SegmentationPhotographs, MatchPlainVersions) {
    const std::filesystem::path folder = PhotoFolder();
    const std::vector<Case> crops = PhotoCrops(folder);
    if (crops.empty())
        GTEST_SKIP() << "no photographs in '" << folder.string()
                     << "': run bench/photos.sh or set BRUSHVALE_BENCH_PHOTOS";
    for (const Case& c : crops) {
        for (const bool watercolour : {true, false}) {
            SCOPED_TRACE(c.name + (watercolour ? " watercolour" : " impasto"));
            // Region runs use seed 77 and the cartoon run below uses 78.
            ExpectRegionGrowingAsPlainVersion(c.image, watercolour,
                                              watercolour ? kWatercolourDefaults : kImpastoDefaults,
                                              77, true, false);
        }
        // This trace stays active to the end of the loop body, while each mode's trace ends with
        // its inner iteration.
        SCOPED_TRACE(c.name + " cartoon");
        const Slots s = kCartoonDefaults;
        TestJob job(78, true, false);
        RasterImage out;
        ASSERT_TRUE(RenderCartoonify(c.image, out, AsCartoonSettings(s), job.ctx).ok());
        ReferenceJob ref(78, true, false);
        RasterImage expected;
        reference::Cartoonify(c.image, expected, s.s1, s.s2, s.s3, s.s4, s.s5, ref.run, ref.ctx);
        EXPECT_TRUE(out.SamePixels(expected));
        EXPECT_EQ(job.random.state(), ref.random.state());
    }
}

// ---------------------------------------------------------------- code 29

struct AbstractCase {
    std::string name;
    RasterImage image;
    AbstractSettings settings;
    // Width passed in the source info alongside the mean colour; it may differ from the image's
    // width, as in the 80-pixel preview of a 900-wide source.
    int sourceWidth;
    int cancelAtEvent = 0;
};

TEST(SegmentationAbstract, MatchesPlainVersion) {
    const AbstractSettings defaults{150, 16, 55, 127, 127};
    std::vector<AbstractCase> cases;
    cases.push_back({"one_cell", PatchImage(90, 85, 41), defaults, 90});
    cases.push_back({"many_shapes", SampleCrop(200, 130), defaults, 200});
    cases.push_back(
        {"preview_of_wider_source", PatchImage(80, 80, 42), {150, 15, 55, 127, 127}, 900});
    cases.push_back({"one_layer_no_radius", PatchImage(60, 50, 43), {0, 0, 100, 200, 255}, 60});
    // 256 in the second field, which is passed as iterations, is accepted, while
    // RefusesBadSettings expects 257 and -1 to be refused.
    cases.push_back({"most_layers", PatchImage(41, 41, 44), {255, 256, 0, 0, 0}, 41});
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 1}, {1, 4}})
        cases.push_back({"tiny_" + std::to_string(w) + "x" + std::to_string(h),
                         PatchImage(w, h, 45), defaults, w});
    cases.push_back({"cancel_after_three_layers", PatchImage(70, 60, 46), defaults, 70, 3});
    for (const AbstractCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The mean is taken from the picture itself and given to both kernel and reference.
        const MeanColourRgb mean = MeanColour(c.image);
        TestJob job(1, true, false, c.cancelAtEvent);
        RasterImage out;
        ASSERT_TRUE(RenderAbstract(c.image, out, c.settings, {c.sourceWidth, mean}, job.ctx).ok());
        // The reference starts from seed 2 and the kernel from 1, yet both pixels and final state
        // must match, which the test expects because the abstract kernel seeds itself from its
        // settings.
        ReferenceJob ref(2, true, false, c.cancelAtEvent);
        RasterImage expected;
        reference::Abstract(c.image, expected, c.settings.maxRadius, c.settings.iterations,
                            c.settings.colourIntensity, c.settings.darkenLighten,
                            c.settings.contrast, c.sourceWidth, mean, ref.run, ref.ctx);
        EXPECT_TRUE(out.SamePixels(expected));
        EXPECT_EQ(job.random.state(), ref.random.state());
    }
}

// Seeded from its sliders: the same picture on every run, whatever the
// generator held; the preview's one layer fewer is another seed.
TEST(SegmentationAbstract, SeedsItselfFromItsSliders) {
    const RasterImage image = PatchImage(120, 90, 51);
    const AbstractSourceInfo source{120, MeanColour(image)};
    RasterImage first, second, preview;
    // c is a preview job with busy off and one iteration fewer, and must give a different picture.
    TestJob a(1, true, false), b(999, true, false), c(1, false, true);
    ASSERT_TRUE(RenderAbstract(image, first, {150, 16, 55, 127, 127}, source, a.ctx).ok());
    ASSERT_TRUE(RenderAbstract(image, second, {150, 16, 55, 127, 127}, source, b.ctx).ok());
    ASSERT_TRUE(RenderAbstract(image, preview, {150, 15, 55, 127, 127}, source, c.ctx).ok());
    EXPECT_TRUE(first.SamePixels(second));
    EXPECT_FALSE(first.SamePixels(preview));
}

// Cancelled after the third layer: the average of exactly those three.
TEST(SegmentationAbstract, CancelledRunAveragesTheLayersLaid) {
    const RasterImage image = PatchImage(70, 60, 52);
    const AbstractSourceInfo source{70, MeanColour(image)};
    // No contrast, brightness or saturation change: out is the plain average.
    const AbstractSettings neutral{100, 20, 50, 127, 0};
    TestJob cancelled(1, true, false, 3);
    RasterImage out;
    ASSERT_TRUE(RenderAbstract(image, out, neutral, source, cancelled.ctx).ok());
    ReferenceJob ref(1, true, false, 3);
    RasterImage expected;
    reference::Abstract(image, expected, 100, 20, 50, 127, 0, 70, source.sourceMeanColour, ref.run,
                        ref.ctx);
    // The reference must have reached the third event, so the cancel took effect inside its layer
    // loop.
    EXPECT_GE(ref.run.events, 3);
    EXPECT_TRUE(out.SamePixels(expected));
    TestJob full(1, true, false);
    RasterImage all;
    ASSERT_TRUE(RenderAbstract(image, all, neutral, source, full.ctx).ok());
    // The uncancelled run must differ, showing the cancelled one really stopped early.
    EXPECT_FALSE(out.SamePixels(all));
}

TEST(SegmentationAbstract, RefusesBadSettings) {
    const RasterImage image = PatchImage(10, 10, 1);
    TestJob job(1, true, false);
    RasterImage out;
    const AbstractSourceInfo source{10, MeanColour(image)};
    EXPECT_FALSE(RenderAbstract(image, out, {150, 257, 55, 127, 127}, source, job.ctx).ok());
    EXPECT_FALSE(RenderAbstract(image, out, {150, -1, 55, 127, 127}, source, job.ctx).ok());
    EXPECT_FALSE(RenderAbstract(image, out, {-1, 16, 55, 127, 127}, source, job.ctx).ok());
    // A source width of 0 is refused, as are the out-of-range iterations and radius above and the
    // empty image below.
    EXPECT_FALSE(RenderAbstract(image, out, {150, 16, 55, 127, 127}, {0, {}}, job.ctx).ok());
    EXPECT_FALSE(RenderAbstract(RasterImage(), out, {150, 16, 55, 127, 127}, source, job.ctx).ok());
    EXPECT_TRUE(out.empty());
    // None of the refusals draws from the generator or writes the output.
    EXPECT_EQ(job.random.state(), 1u);
}

}  // namespace
}  // namespace bv
