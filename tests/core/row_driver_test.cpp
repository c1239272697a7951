// The row drivers: which rows are computed, and the calls made between them,
// in the order a serial loop makes them.

#include "core/row_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/call_recorder.h"
#include "core/render_context.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

using Calls = std::vector<std::string>;
using test::CallRecorder;

// P builds the string the recorder writes for a progress report, so expected lists can be built
// from numbers.
std::string P(int current, int total, int phase, int count) {
    return "P " + std::to_string(current) + "/" + std::to_string(total) + " " +
           std::to_string(phase) + "/" + std::to_string(count);
}

// For rows 0 to 5 the cadence reports at rows 0, 2 and 4, runs events at rows 0 and 3, and shows
// at rows 0 and 4. The cancellation comes from row 3's events, so rows 0 to 3 are computed.
// eventsFirst moves row 0's event run ahead of its report; the picture comes last either way.
TEST(SerialRows, MakesEachRowsCallsAfterTheRowInCadenceOrder) {
    struct Case {
        bool eventsFirst;
        RowGate onCancel;
        Calls expected;
        int rowsComputed;
    };
    // Progress every 2nd row, events every 3rd, the picture every 4th; the
    // second event run (row 3) asks for a cancellation.
    const Case cases[] = {
        {false, RowGate::kStopAfterRow, {P(0, 5, 1, 1), "E", "S", P(2, 5, 1, 1), "E"}, 4},
        {true, RowGate::kStopAfterRow, {"E", P(0, 5, 1, 1), "S", P(2, 5, 1, 1), "E"}, 4},
    };
    for (const Case& c : cases) {
        RenderContext ctx;
        CallRecorder rec(ctx);
        // The recorder passes the index of each event run counting from 0, so i == 1 is the second
        // run, at row 3.
        rec.onEvent = [&](int i) {
            if (i == 1) ctx.RequestCancel();
        };
        RowCadence cadence;
        cadence.reportEvery = 2;
        cadence.eventsEvery = 3;
        cadence.eventsFirst = c.eventsFirst;
        cadence.showEvery = 4;
        cadence.onCancel = c.onCancel;
        const RasterImage picture(2, 2);
        RowReports reports(ctx, 1, 1, cadence, &picture);
        std::vector<int> rows;
        // SerialRows covers rows [0, 6) and returns false when a cancellation stops it early. The
        // first lambda gives each row's progress, and the second computes the row.
        const bool done = SerialRows(
            reports, 0, 6,
            [](int y) {
                return RowProgress{y, 5};
            },
            [&](int y) {
                rows.push_back(y);
                rec.calls.push_back("row " + std::to_string(y));
            });
        EXPECT_FALSE(done);
        EXPECT_EQ(static_cast<int>(rows.size()), c.rowsComputed);
        Calls withoutRows;
        // Row markers are dropped so that only the report, event and show calls are compared with
        // the table.
        for (const std::string& call : rec.calls)
            if (call.rfind("row ", 0) != 0) withoutRows.push_back(call);
        EXPECT_EQ(withoutRows, c.expected) << "events first " << c.eventsFirst;
        // Each row's calls come after the row itself.
        EXPECT_EQ(rec.calls.front(), "row 0");
    }
}

// Rows 1 to 7 are each reported. Rows 3 and 6 also run events and then show the picture, and row
// 6's events ask for the cancellation. In preview the rule makes no calls at all, so the
// cancellation is never asked, nothing polls, and all rows finish with a true result.
TEST(RepaintingRows, ReportsEveryRowAndRepaintsEveryNthOutsidePreview) {
    struct Case {
        bool preview;
        Calls expected;
    };
    // Rows 1..7, every third row repaints; the second event run asks for a
    // cancellation, which stops after row 6 outside preview and is never
    // polled in preview mode.
    const Case cases[] = {
        {false,
         {P(1, 9, 1, 2), P(2, 9, 1, 2), P(3, 9, 1, 2), "E", "S", P(4, 9, 1, 2), P(5, 9, 1, 2),
          P(6, 9, 1, 2), "E", "S"}},
        {true, {}},
    };
    for (const Case& c : cases) {
        RenderContext ctx;
        ctx.SetPreviewMode(c.preview);
        CallRecorder rec(ctx);
        rec.onEvent = [&](int i) {
            if (i == 1) ctx.RequestCancel();
        };
        const RasterImage picture(2, 2);
        // Phase 1 of 2, so every report ends in "1/2".
        RowReports reports(ctx, 1, 2, RepaintingRows(3, When::kOutsidePreview), &picture);
        int lastRow = 0;
        const bool done = SerialRows(
            reports, 1, 8,
            [](int y) {
                return RowProgress{y, 9};
            },
            [&](int y) { lastRow = y; });
        EXPECT_EQ(done, c.preview);
        EXPECT_EQ(lastRow, c.preview ? 7 : 6);
        EXPECT_EQ(rec.calls, c.expected) << "preview " << c.preview;
    }
}

// At opens row 7 with a cancellation already pending. Outside preview it reports and then stops
// before the row; in preview it makes no call and lets the row run.
TEST(RowReports, RulesAndIntervalsDecideEachCall) {
    // Outside preview only, while the preview runs nothing is reported and no
    // poll is made; an interval of 0 never calls.
    for (const bool preview : {false, true}) {
        RenderContext ctx;
        ctx.SetPreviewMode(preview);
        CallRecorder rec(ctx);
        RowCadence cadence;
        cadence.report = When::kOutsidePreview;
        cadence.eventsEvery = 0;
        cadence.poll = When::kOutsidePreview;
        RowReports reports(ctx, 2, 3, cadence);
        ctx.RequestCancel();
        // The progress lambda reports y - 1, which is why row 7 appears as 6 of 9.
        const RowGate gate = reports.At(7, [](int y) { return RowProgress{y - 1, 9}; });
        if (preview) {
            EXPECT_EQ(gate, RowGate::kRun);
            EXPECT_TRUE(rec.calls.empty());
        } else {
            EXPECT_EQ(gate, RowGate::kStopBeforeRow);
            EXPECT_EQ(rec.calls, (Calls{P(6, 9, 2, 3)}));
        }
    }
}

// Rows 0..199, wide enough to be spread over the cores; the calls come every
// 10th row and the eighth event run (row 70) asks for a cancellation.
TEST(ReportedRows, ComputesExactlyTheRowsASerialLoopWouldAndCallsInOrder) {
    constexpr int kRows = 200;
    // The pixel count is passed to the drivers as the row width. The test's own comment says it is
    // meant to make them spread rows over several cores.
    constexpr long long kWidePixels = 100000;
    // Both stopping rules are crossed with both driver shapes, one row per callback or bands of
    // rows.
    for (const RowGate onCancel : {RowGate::kStopBeforeRow, RowGate::kStopAfterRow}) {
        for (const bool bands : {false, true}) {
            RenderContext ctx;
            CallRecorder rec(ctx);
            rec.onEvent = [&](int i) {
                if (i == 7) ctx.RequestCancel();
            };
            RowCadence cadence;
            cadence.reportEvery = 10;
            cadence.eventsEvery = 10;
            cadence.onCancel = onCancel;
            RowReports reports(ctx, 2, 2, cadence);
            // Atomic counters, because rows can be computed on other threads; each row must end at
            // exactly 0 or 1.
            std::vector<std::atomic<int>> computed(kRows);
            auto progress = [](int y) { return RowProgress{y, kRows - 1}; };
            // The band callback receives half-open row ranges [from, to), each at most kBandRows
            // long.
            const bool done = bands ? ReportedBands(reports, 0, kRows, kWidePixels, progress,
                                                    [&](int from, int to) {
                                                        EXPECT_LE(to - from, kBandRows);
                                                        for (int y = from; y < to; ++y)
                                                            ++computed[y];
                                                    })
                                    : ReportedRows(reports, 0, kRows, kWidePixels, progress,
                                                   [&](int y) { ++computed[y]; });
            EXPECT_FALSE(done);
            // The cancellation comes from row 70's event run. Stopping before the row leaves row
            // 70 undone; stopping after it computes row 70 too.
            const int lastRow = onCancel == RowGate::kStopBeforeRow ? 69 : 70;
            for (int y = 0; y < kRows; ++y)
                EXPECT_EQ(computed[y].load(), y <= lastRow ? 1 : 0) << "row " << y;
            Calls expected;
            // Reports and events for rows 0, 10, ..., 70 must appear in row order even when rows
            // run in parallel, and nothing may follow row 70's events.
            for (int y = 0; y <= 70; y += 10) {
                expected.push_back(P(y, kRows - 1, 2, 2));
                expected.push_back("E");
            }
            EXPECT_EQ(rec.calls, expected);
        }
    }
}

TEST(ReportedRows, RunsEveryRowOnceWhenNothingStopsThem) {
    RenderContext ctx;
    // A default cadence and no cancellation, so the rows are never stopped.
    RowReports reports(ctx, 1, 1, RowCadence{});
    std::vector<std::atomic<int>> computed(1000);
    EXPECT_TRUE(ReportedRows(
        reports, 0, 1000, 5000,
        [](int y) {
            return RowProgress{y, 999};
        },
        [&](int y) { ++computed[y]; }));
    // Each of the 1000 rows must have been computed exactly once, and the driver must report
    // completion.
    EXPECT_TRUE(std::all_of(computed.begin(), computed.end(), [](auto& c) { return c == 1; }));
}

TEST(ForEachPixel, VisitsEveryPixelOnceWithItsThreeBytes) {
    RasterImage img = test::RandomPicture(301, 257, 5);
    const RasterImage before = img;
    // Byte 0 is incremented and bytes 1 and 2 swapped, so a missed pixel or one visited twice
    // leaves byte 0 off by one.
    ForEachPixel(img, [](uint8_t* p) {
        p[0] = static_cast<uint8_t>(p[0] + 1);
        std::swap(p[1], p[2]);
    });
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const uint8_t* a = before.row(y) + 3 * x;
            const uint8_t* b = img.row(y) + 3 * x;
            ASSERT_EQ(b[0], static_cast<uint8_t>(a[0] + 1));
            ASSERT_EQ(b[1], a[2]);
            ASSERT_EQ(b[2], a[1]);
        }
}

// The largest of each byte's 3 x 3 neighbourhood, computed from an untouched copy.
template <int kBpp>
RasterImage PlainMax3x3(const RasterImage& src) {
    // Starting from a copy leaves the outer rows and columns, and in 4-byte images each alpha
    // byte, exactly as they were.
    RasterImage out = src;
    for (int y = 1; y + 1 < src.height(); ++y)
        for (int i = kBpp; i < (src.width() - 1) * kBpp; ++i) {
            if (kBpp == 4 && i % 4 == 3) continue;
            int m = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -kBpp; dx <= kBpp; dx += kBpp)
                    m = std::max<int>(m, src.row(y + dy)[i + dx]);
            out.row(y)[i] = static_cast<uint8_t>(m);
        }
    return out;
}

// RewriteInterior3x3 is given a max-of-neighbourhood callback, which receives the rows above, at
// and below plus a byte index. The result must equal PlainMax3x3 byte for byte. If rewritten rows
// were read back as neighbours, maxima would spread and the comparison would fail.
template <int kBpp>
void CheckRewriteInterior(const RasterImage& src) {
    RasterImage img = src;
    RewriteInterior3x3<kBpp>(img,
                             [](const uint8_t* up, const uint8_t* mid, const uint8_t* down, int i) {
                                 uint8_t m = 0;
                                 for (const uint8_t* r : {up, mid, down})
                                     m = std::max({m, r[i - kBpp], r[i], r[i + kBpp]});
                                 return m;
                             });
    const RasterImage expected = PlainMax3x3<kBpp>(src);
    for (int y = 0; y < src.height(); ++y)
        ASSERT_TRUE(std::equal(img.row(y), img.row(y) + src.width() * kBpp, expected.row(y)))
            << "row " << y;
}

TEST(RewriteInterior3x3, ReadsOnlyOriginalRowsAndKeepsBorderAndAlpha) {
    // Large enough for the rows to be split over the cores, and tiny ones.
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{3, 3}, std::pair{5, 2}}) {
        RasterImage bgr = test::RandomPicture(w, h, 11);
        CheckRewriteInterior<3>(bgr);
        RasterImage bgra = bgr;
        bgra.SetFormat(PixelFormat::Bgra32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bgra.row(y)[4 * x + 3] = static_cast<uint8_t>(x * 7 + y);
        CheckRewriteInterior<4>(bgra);
    }
}

TEST(Sum3x3, AddsTheByteAndItsEightNeighboursOfTheSameChannel) {
    const uint8_t up[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const uint8_t mid[] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    const uint8_t down[] = {100, 0, 0, 100, 0, 0, 100, 0, 0};
    // Index 3 is channel 0 of the middle pixel, so bytes 0, 3 and 6 are summed from each row: 12
    // from up, 120 from mid, 300 from down.
    EXPECT_EQ(Sum3x3<3>(up, mid, down, 3), 1 + 4 + 7 + 10 + 40 + 70 + 300);
}

}  // namespace
}  // namespace bv
