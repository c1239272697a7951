/*
 * Carries out the two block-contrast sweeps. BlockContrastPass checks the format and the amount,
 * then runs Sweep on the plain grid and, unless that sweep stopped early, on the grid shifted by
 * kContrastBlockShift. Within a sweep, BlockGreyMean feeds a running mean that StretchBlock uses
 * as its pivot. RowReports handles progress, events and cancellation after each block row.
 */
#include "kernels/block_contrast.h"

#include <string>

#include "core/arith.h"
#include "core/row_driver.h"

namespace bv {

namespace {

constexpr int kBlockPixels = kContrastBlockSize * kContrastBlockSize;
constexpr int kRunningMeanStart = 127;

int BlockGreyMean(const RasterImage& img, int left, int top) {
    int sum = 0;
    for (int y = top; y < top + kContrastBlockSize; ++y) {
        const uint8_t* p = img.row(y) + 3 * left;
        for (int i = 0; i < 3 * kContrastBlockSize; ++i) sum += p[i];
    }
    // The sum covers all 300 channel values of the block, at most 300 * 255 = 76500, and is
    // integer-divided by 300.
    return sum / (3 * kBlockPixels);
}

void StretchBlock(RasterImage& img, int left, int top, int pivot, int strength) {
    for (int y = top; y < top + kContrastBlockSize; ++y) {
        uint8_t* p = img.row(y) + 3 * left;
        for (int i = 0; i < 3 * kContrastBlockSize; ++i)
            p[i] = static_cast<uint8_t>(Clamp255(p[i] + (p[i] - pivot) * strength / 100));
    }
}

// One sweep over the grid whose blocks start at (offset + 10 bx, offset + 10 by).
// Returns false when it stopped on a cancellation.
bool Sweep(RasterImage& img, int amount, int offset, int phase, RenderContext& ctx) {
    const int w = img.width(), h = img.height();
    const int span = kContrastBlockSize + offset;
    // These are the block rows that can start inside the picture. Example: h = 25 with offset 5
    // gives span 15 and lastRow 1, so the tops are 5 and 15, both ending by row 25.
    const int lastRow = (h - span) / kContrastBlockSize;
    const int lastColumn = (w - span) / kContrastBlockSize;
    const int strength = amount / 2;
    const bool checkEveryBlock = phase == 2;
    RowCadence cadence;
    cadence.reportEvery = amount == kReportingBlockAmount ? 1 : 0;
    cadence.report = When::kOutsidePreview;
    cadence.events = When::kOutsidePreview;
    cadence.poll = When::kOutsidePreview;
    RowReports reports(ctx, phase, 2, cadence);
    for (int by = 0; by <= lastRow; ++by) {
        const int top = offset + kContrastBlockSize * by;
        // Needed because the division truncates toward zero: h = 12 with offset 5 gives lastRow 0,
        // although that block would end at row 15.
        if (top + kContrastBlockSize <= h) {
            // m is reset for each block row, so the pivots of one row never depend on another row.
            int m = kRunningMeanStart;
            for (int bx = 0; bx <= lastColumn; ++bx) {
                const int left = offset + kContrastBlockSize * bx;
                if (left + kContrastBlockSize > w) continue;
                // The mean is read before this block is stretched. m moves halfway, truncated: m
                // 127 and a mean of 200 give 163.
                m += (BlockGreyMean(img, left, top) - m) / 2;
                StretchBlock(img, left, top, m, strength);
                if (checkEveryBlock && reports.CancelRequested()) return false;
            }
        }
        // This runs for every block row, including rows whose blocks were all skipped.
        if (reports.At(by, RowProgress{by, lastRow}) != RowGate::kRun) return false;
    }
    return true;
}

}  // namespace

Status BlockContrastPass(RasterImage& img, int amount, RenderContext& ctx) {
    if (img.format() != PixelFormat::Bgr24)
        return Status::Error("BlockContrastPass needs a 24-bit picture.");
    if (amount < -kBlockAmountLimit || amount > kBlockAmountLimit)
        return Status::Error("BlockContrastPass: the amount " + std::to_string(amount) +
                             " lies outside -" + std::to_string(kBlockAmountLimit) + ".." +
                             std::to_string(kBlockAmountLimit) + ".");
    // Ok is returned whether or not a sweep stopped early.
    if (Sweep(img, amount, 0, 1, ctx)) Sweep(img, amount, kContrastBlockShift, 2, ctx);
    return Status::Ok();
}

}  // namespace bv
