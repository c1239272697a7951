/*
 * Lets the user paint a soft dab over the shown result and then renders the selected style only
 * under what was painted. RetouchStroke::Start clamps the settings and scales the brush picture to
 * a square tip. Each Paint call marks the shown picture and lowers the stroke's mask. At the end,
 * Render takes the box around the lowered mask pixels, cuts that rectangle from the source and the
 * clean result, and has ProcessManualBrush render it. It then blends the render back by the mask
 * and clears the mask for reuse. EndRetouchStroke runs this order on a Document and records the
 * new result.
 */
#include "automation/retouch_brush.h"

#include <algorithm>
#include <utility>

#include "core/geometry.h"
#include "document/history.h"
#include "io/jpeg_codec.h"

namespace bv {

namespace {

// Only the tip's red channel is compared with this, so at most tip pixels of red 250 to 255 leave
// the shown picture unchanged.
constexpr int kMarkedBelow = 250;  // brush pixels at least this light leave no mark
constexpr int kMarkRedBase = 150;
constexpr int kMarkGreenFactor = 3;
constexpr int kMarkBlueBase = 150;

}  // namespace

int RetouchSide(const RetouchBrushSettings& settings) {
    // The size is clamped here as well as in Start, so a caller's raw settings still give a side
    // in range.
    const int size = std::clamp(settings.size, kRetouchMinSize, kRetouchMaxSize);
    // Odd sizes round up: size 99 gives 100, and with doubleSize 200. The smallest, 5, gives 6 or
    // 12.
    const int even = size + (size % 2);
    return settings.doubleSize ? 2 * even : even;
}

int RetouchMaskValue(int b, int strength) {
    // Strength mixes the tip's red with white. Red 0 at strength 100 gives 0 (style alone). Red 0
    // at strength 50 gives 0 + 127 = 127. Red 255 at strength 50 gives 127 + 127 = 254. Red 255 at
    // strength 100 gives 255, untouched.
    return (b * strength) / 100 + ((100 - strength) * 255) / 100;
}

void RetouchMask::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Negative sizes become 0, giving an empty mask whose Lower calls all fall outside.
    values_.assign(static_cast<size_t>(width_) * height_, kUntouched);
}

void RetouchMask::Clear() {
    std::fill(values_.begin(), values_.end(), kUntouched);
}

void RetouchMask::Lower(int x, int y, int value) {
    // Dabs that hang over the picture's edge are clipped here, so callers may pass any
    // coordinates.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t& m = values_[Index(x, y)];
    // Keeping the minimum means a second pass over the same pixel never takes more style than the
    // strongest single pass.
    m = static_cast<uint8_t>(std::min<int>(m, value));
}

std::optional<RetouchMask::Box> RetouchMask::PaintedBox() const {
    // Starting with an inverted box lets the first painted row set every bound through min and
    // max.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = values_.data() + static_cast<size_t>(y) * width_;
        const auto painted = [](uint8_t v) { return v < kUntouched; };
        const uint8_t* first = std::find_if(row, row + width_, painted);
        if (first == row + width_) continue;
        // The reverse search finds the last painted pixel. base() points one past it, hence the
        // minus one.
        const uint8_t* last = std::find_if(std::make_reverse_iterator(row + width_),
                                           std::make_reverse_iterator(row), painted)
                                  .base() -
                              1;
        y0 = std::min(y0, y);
        y1 = y;
        x0 = std::min(x0, static_cast<int>(first - row));
        x1 = std::max(x1, static_cast<int>(last - row));
    }
    // y1 stays -1 only when no row held a value below kUntouched.
    if (y1 < 0) return std::nullopt;
    // For a single painted pixel at (5, 5) in a 100 x 100 mask, the box is (0, 0, 15, 15): the
    // lower bounds are clamped at 0, and the upper ones are the last painted index plus the
    // margin.
    return Box{std::max(x0 - kRetouchMargin, 0), std::max(y0 - kRetouchMargin, 0),
               std::min(x1 + kRetouchMargin, width_), std::min(y1 + kRetouchMargin, height_)};
}

Result<RasterImage> MakeBrushTip(const RasterImage& brushPicture, int side) {
    if (brushPicture.empty()) return Status::Error("The retouch brush picture is empty.");
    // Working on a copy leaves the caller's brush picture in its own format.
    RasterImage picture = brushPicture;
    if (picture.format() != PixelFormat::Bgr24) picture.SetFormat(PixelFormat::Bgr24);
    RasterImage tip(side, side, PixelFormat::Bgr24);
    if (Status s = ResampleBilinear(picture, tip); !s.ok()) return s;
    return tip;
}

void RetouchDab(RasterImage& patch, int x0, int y0, const RasterImage& tip, int strength,
                RetouchMask& mask) {
    const int side = tip.width();
    for (int j = 0; j < tip.height(); ++j) {
        const uint8_t* t = tip.row(j);
        // Rows of the tip beyond the patch get no pointer, but their mask values are still lowered
        // below.
        uint8_t* p = j < patch.height() ? patch.row(j) : nullptr;
        for (int i = 0; i < side; ++i) {
            const int blue = t[3 * i];
            const int green = t[3 * i + 1];
            // The red channel drives both the mark and the mask value.
            const int b = t[3 * i + 2];  // red
            if (b < kMarkedBelow && p != nullptr && i < patch.width()) {
                uint8_t* q = p + 3 * i;
                // The mark only grows red and blue and only shrinks green, so repeated dabs never
                // fade an earlier mark.
                q[2] = static_cast<uint8_t>(std::max(kMarkRedBase - b, static_cast<int>(q[2])));
                q[1] = static_cast<uint8_t>(
                    std::min(kMarkGreenFactor * green, static_cast<int>(q[1])));
                q[0] = static_cast<uint8_t>(std::max(kMarkBlueBase - blue, static_cast<int>(q[0])));
            }
            // The mask is lowered for every tip pixel, marked or not, so a near-white tip edge
            // still counts as painted when strength is below 100.
            mask.Lower(x0 + i, y0 + j, RetouchMaskValue(b, strength));
        }
    }
}

RetouchOffset RetouchSourceOffset(int resultWidth, int resultHeight, int sourceWidth,
                                  int sourceHeight, int zoom) {
    // A zoom of zero or less, or a result not larger than the source in both directions, means the
    // source starts at the result's corner.
    if (zoom <= 0 || resultWidth <= sourceWidth || resultHeight <= sourceHeight) return {};
    const auto shown = [zoom](int size) { return size * zoom / 100; };
    // Result 600 x 400, source 500 x 300, zoom 50: shown widths 300 and 250, half the difference
    // 25, back in picture pixels 25 * 100 / 50 = 50. So the offset is (50, 50).
    return {((shown(resultWidth) - shown(sourceWidth)) / 2) * 100 / zoom,
            ((shown(resultHeight) - shown(sourceHeight)) / 2) * 100 / zoom};
}

Result<RetouchStroke> RetouchStroke::Start(const RasterImage& brushPicture,
                                           const RetouchBrushSettings& settings, int resultWidth,
                                           int resultHeight) {
    RetouchBrushSettings checked = settings;
    checked.size = std::clamp(settings.size, kRetouchMinSize, kRetouchMaxSize);
    checked.strength = std::clamp(settings.strength, kRetouchMinStrength, kRetouchMaxStrength);
    Result<RasterImage> tip = MakeBrushTip(brushPicture, RetouchSide(checked));
    if (!tip.ok()) return tip.status();
    // The mask is sized to the result so that mask coordinates are result coordinates.
    return RetouchStroke(std::move(*tip), checked, resultWidth, resultHeight);
}

void RetouchStroke::Paint(RasterImage& shown, int x, int y) {
    const int side = Side();
    // The dab is centred on (x, y): with side 100, x0 is x - 50.
    const int x0 = x - side / 2;
    const int y0 = y - side / 2;
    // The part of the patch inside the picture is read, marked and written back.
    RasterImage patch(side, side, PixelFormat::Bgr24);
    // Patch pixels outside the picture stay white and are never copied back.
    patch.Fill(kWhite);
    // Only the three colour bytes are copied, so a Bgra32 picture keeps its alpha.
    const int bpp = shown.format() == PixelFormat::Bgra32 ? 4 : 3;
    // fromX..toX is the part of the patch column range that lies inside the picture, so both copy
    // loops stay in bounds.
    const int fromX = std::max(0, -x0), toX = std::min(side, shown.width() - x0);
    const int fromY = std::max(0, -y0), toY = std::min(side, shown.height() - y0);
    for (int j = fromY; j < toY; ++j)
        for (int i = fromX; i < toX; ++i)
            std::copy_n(shown.row(y0 + j) + bpp * (x0 + i), 3, patch.row(j) + 3 * i);
    RetouchDab(patch, x0, y0, tip_, settings_.strength, mask_);
    for (int j = fromY; j < toY; ++j)
        for (int i = fromX; i < toX; ++i)
            std::copy_n(patch.row(j) + 3 * i, 3, shown.row(y0 + j) + bpp * (x0 + i));
}

RasterImage SourceRectangle(const RasterImage& source, int x0, int y0, int x1, int y1) {
    RasterImage s(std::max(x1 - x0, 0), std::max(y1 - y0, 0), PixelFormat::Bgr24);
    // Parts of the rectangle outside the source stay black.
    s.Fill(kBlack);
    const int bpp = source.format() == PixelFormat::Bgra32 ? 4 : 3;
    for (int y = std::max(y0, 0); y < std::min(y1, source.height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, source.width()); ++x)
            std::copy_n(source.row(y) + bpp * x, 3, s.row(y - y0) + 3 * (x - x0));
    return s;
}

void BlendByMask(const RasterImage& rendered, RasterImage& result, int x0, int y0,
                 const RetouchMask& mask) {
    const int bpp = result.format() == PixelFormat::Bgra32 ? 4 : 3;
    // The loop is clipped to both the rendered rectangle and the result.
    const int fromX = std::max(0, -x0), toX = std::min(rendered.width(), result.width() - x0);
    const int fromY = std::max(0, -y0), toY = std::min(rendered.height(), result.height() - y0);
    for (int j = fromY; j < toY; ++j) {
        const uint8_t* o = rendered.row(j);
        uint8_t* r = result.row(y0 + j);
        for (int i = fromX; i < toX; ++i) {
            const int m = mask.At(x0 + i, y0 + j);
            // Untouched pixels are skipped, keeping the result exact where nothing was painted.
            if (m == kUntouched) continue;
            uint8_t* q = r + bpp * (x0 + i);
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<uint8_t>((o[3 * i + c] * (255 - m) + q[c] * m) / 255);
        }
    }
}

Status RetouchStroke::Render(const RasterImage& source, RasterImage& result, RetouchOffset offset,
                             const ManualBrushInputs& inputs) {
    const std::optional<RetouchMask::Box> box = mask_.PaintedBox();
    // A stroke that lowered nothing leaves the result alone and reports success.
    if (!box) return Status::Ok();
    // Subtracting the offset turns result coordinates into source coordinates for a framed result.
    RasterImage s = SourceRectangle(source, box->x0 - offset.x, box->y0 - offset.y,
                                    box->x1 - offset.x, box->y1 - offset.y);
    // o starts as the clean result under the box, which ProcessManualBrush keeps only for code 13.
    RasterImage o = SourceRectangle(result, box->x0, box->y0, box->x1, box->y1);
    // On failure the result is untouched and the mask keeps its values.
    if (Status st = ProcessManualBrush(s, o, inputs); !st.ok()) return st;
    BlendByMask(o, result, box->x0, box->y0, mask_);
    // The mask is cleared only after a successful blend, so the stroke can be rendered again.
    mask_.Clear();
    return Status::Ok();
}

Status EndRetouchStroke(Document& document, RetouchStroke& stroke, int x, int y, int zoom,
                        const ManualBrushInputs& inputs, std::string styleName) {
    // The last dab goes onto a local copy that is not kept. It is laid for its effect on the mask.
    RasterImage shown = document.ResultImage();
    stroke.Paint(shown, x, y);
    const History& history = document.GetHistory();
    RasterImage result = document.ResultImage();
    // With a recorded result entry, the picture is rebuilt from that snapshot instead of the
    // document's current result. A decode failure returns before anything is recorded.
    if (history.ResultTop() >= 0) {
        Result<RasterImage> snapshot =
            DecodeJpeg(history.Snapshot(kResultEntry, history.ResultTop()));
        if (!snapshot.ok()) return snapshot.status();
        result = std::move(*snapshot);
    }
    const RasterImage& source = document.SourceImage();
    const RetouchOffset offset =
        RetouchSourceOffset(result.width(), result.height(), source.width(), source.height(), zoom);
    if (Status s = stroke.Render(source, result, offset, inputs); !s.ok()) return s;
    // The result is recorded only after the render succeeded.
    return document.RecordRender(std::move(result), std::move(styleName));
}

}  // namespace bv
