/*
 * Turns one EditOp into a call of the matching core filter, changing the picture in place after
 * checking the value ranges those filters accept. ApplyEdit is the single entry point, and Resize
 * is its private helper. A failed check returns an error Status before any pixel changes. An
 * allocation failure inside a filter comes back as the memory-failure message instead of an
 * exception.
 */
#include "app/source_edits.h"

#include <new>

#include "core/filters.h"
#include "core/geometry.h"
#include "core/tone.h"

namespace bv {

namespace {
constexpr float kAutoEqualizeExponent = 0.2f;
constexpr int kAutoAdaptiveContrast = 20;
constexpr int kVibranceStrength = 55;
constexpr int kContrastPivot = 127;
constexpr int kMedianOffset = 2;
constexpr int kMaxMedianValue = 65535;
constexpr int kMaxContrastValue = kToneStrengthLimit / 2;  // LocalContrast takes twice it
constexpr int kMaxBlurSharpenSteps = 100;
constexpr int kMaxResizeSide = 65500;
constexpr long long kMaxResizePixels = 300'000'000;

// The pixel count is computed in long long because 65500 x 65500 is about 4.3 billion, beyond int.
// Resampling writes into a fresh image that replaces img only on success, so a failing
// ResampleBilinear leaves img untouched.
Status Resize(RasterImage& img, int width, int height) {
    if (width < 1 || height < 1 || width > kMaxResizeSide || height > kMaxResizeSide ||
        static_cast<long long>(width) * height > kMaxResizePixels) {
        return Status::Error(
            "Cannot resize to " + std::to_string(width) + "x" + std::to_string(height) +
            ": sizes must be 1 to 65500 pixels a side and 300 megapixels at most.");
    }
    RasterImage resized(width, height);
    if (Status s = ResampleBilinear(img, resized); !s.ok()) return s;
    img = std::move(resized);
    return Status::Ok();
}
}  // namespace

Status ApplyEdit(RasterImage& img, const EditOp& op, RenderContext& ctx) {
    // The empty picture is refused before the switch, so no filter sees a zero width or height.
    if (img.empty()) return Status::Error("There is no picture to edit.");
    try {
        switch (op.kind) {
            case EditKind::Median: {
                // Values past the picture's size give the same result; the cap
                // keeps value + 2 from overflowing.
                if (op.value < 1 - kMedianOffset || op.value > kMaxMedianValue)
                    return Status::Error("The median value must be -1 to 65535.");
                // The window's value 3 reaches MedianSimplify as 5, and the lowest accepted value,
                // -1, reaches it as 1.
                std::optional<RasterImage> simplified =
                    MedianSimplify(img, op.value + kMedianOffset, ctx);
                // An interrupted simplification leaves the picture as it was.
                if (simplified) img = std::move(*simplified);
                return Status::Ok();
            }
            case EditKind::Brightness:
                return AdjustBrightness(img, op.value);
            case EditKind::Contrast:
                if (op.value < -kMaxContrastValue || op.value > kMaxContrastValue)
                    return Status::Error("The contrast value must be -" +
                                         std::to_string(kMaxContrastValue) + " to " +
                                         std::to_string(kMaxContrastValue) + ".");
                // Negative values lower contrast around the fixed pivot 127. Positive ones go to
                // LocalContrast at double strength, so 30 becomes 60. LocalContrast blends with
                // op.mean, or else with the mean of img taken at this moment.
                if (op.value < 0) return AdjustContrast(img, kContrastPivot, op.value);
                return LocalContrast(img, 2 * op.value, op.mean ? *op.mean : MeanColour(img), &ctx);
            case EditKind::Saturation:
                return AdjustSaturation(img, op.value, ctx);
            case EditKind::BlurSharpen:
                if (op.value < -kMaxBlurSharpenSteps || op.value > kMaxBlurSharpenSteps)
                    return Status::Error("The blur/sharpen value must be -100 to 100.");
                BlurSharpen(img, op.value);
                return Status::Ok();
            case EditKind::AutoContrast: {
                // The three steps run in order on img in place. A failing step returns at once,
                // and the changes made by the earlier steps stay in img.
                if (Status s = EqualizeHistogram(img, kAutoEqualizeExponent); !s.ok()) return s;
                if (Status s = AdaptiveContrast(img, img, kAutoAdaptiveContrast); !s.ok()) return s;
                return ColourBoost(img, img);
            }
            case EditKind::Vibrance:
                return Vibrance(img, img, kVibranceStrength);
            case EditKind::Invert:
                return InvertColours(img);
            case EditKind::RotateLeft:
                return QuarterTurn(img, -90);
            case EditKind::RotateRight:
                return QuarterTurn(img, 90);
            case EditKind::Resize:
                return Resize(img, op.width, op.height);
        }
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
    // Reached only for a kind outside the enumerators, since every case above returns.
    return Status::Error("Unknown edit.");
}

}  // namespace bv
