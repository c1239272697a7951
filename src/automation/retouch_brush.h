#pragma once
// The retouch brush: the user paints with a soft round dab over the result;
// each pixel remembers how strongly it was painted (RetouchMask), and when
// the stroke ends the selected style is rendered from the source under the
// painted area only and blended into the result in that proportion.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/retouch_styles.h"
#include "core/raster_image.h"
#include "core/status.h"
#include "document/document.h"

namespace bv {

// The brush picture: a 200 x 200 grey dab, black in its centre and white at
// its edge; only its red channel is read.
inline constexpr const char* kRetouchBrushAsset = "retouch/retouch_brush.png";
inline constexpr int kRetouchBrushPictureSize = 200;

inline constexpr int kRetouchMinSize = 5;
inline constexpr int kRetouchMaxSize = 199;
inline constexpr int kRetouchDefaultSize = 99;
inline constexpr int kRetouchMinStrength = 5;
inline constexpr int kRetouchMaxStrength = 100;
// Untouched in the mask.
inline constexpr uint8_t kUntouched = 255;
// The margin around the painted pixels that the style is rendered on.
inline constexpr int kRetouchMargin = 10;

struct RetouchBrushSettings {
    int size = kRetouchDefaultSize;      // 5..199
    int strength = kRetouchMaxStrength;  // 5..100: percent of the style one pass lays
    bool doubleSize = false;             // "X 2"
};

// The side of the brush square on the picture: the size rounded up to an even
// number, doubled with "X 2".
int RetouchSide(const RetouchBrushSettings& settings);

// The mask value a brush pixel of red b leaves at strength t:
// b * t / 100 + (100 - t) * 255 / 100.
int RetouchMaskValue(int b, int strength);

// One byte per pixel of the result: 255 untouched, lower values take more of
// the style, 0 the style alone.
class RetouchMask {
  public:
    RetouchMask() = default;
    RetouchMask(int width, int height) { Reset(width, height); }
    // The result's size, every pixel untouched.
    void Reset(int width, int height);
    void Clear();  // every pixel untouched again

    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t At(int x, int y) const { return values_[Index(x, y)]; }
    // The pixel keeps the lower of its value and value (passes do not add up).
    void Lower(int x, int y, int value);

    // The painted pixels' box widened by the margin: left and top at least 0,
    // right and bottom (exclusive) at most the width and height. None when
    // nothing was painted.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const Box&) const = default;
    };
    std::optional<Box> PaintedBox() const;

  private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> values_;
};

// The brush picture scaled to the brush square (bilinear), 24 bits.
Result<RasterImage> MakeBrushTip(const RasterImage& brushPicture, int side);

// One dab with its top-left corner at (x0, y0): the patch (the tip-sized
// part of the shown result there) gets the dab's magenta mark where the tip
// is darker than 250, and the mask is lowered under the tip inside the mask.
void RetouchDab(RasterImage& patch, int x0, int y0, const RasterImage& tip, int strength,
                RetouchMask& mask);

// Where the source lies inside the result, in picture pixels: for a result
// both wider and higher than the source (a framed result) half the
// difference of the displayed sizes at zoom percent, else (0, 0).
struct RetouchOffset {
    int x = 0;
    int y = 0;
};
RetouchOffset RetouchSourceOffset(int resultWidth, int resultHeight, int sourceWidth,
                                  int sourceHeight, int zoom);

// One stroke, from the press to the release.
class RetouchStroke {
  public:
    // The mask gets the result's size; the tip is the brush picture scaled
    // to the brush square.
    static Result<RetouchStroke> Start(const RasterImage& brushPicture,
                                       const RetouchBrushSettings& settings, int resultWidth,
                                       int resultHeight);

    // A dab centred on (x, y): marks the shown result there (only the part
    // inside the picture) and lowers the mask.
    void Paint(RasterImage& shown, int x, int y);
    const RetouchMask& Mask() const { return mask_; }
    int Side() const { return tip_.width(); }

    // The end of the stroke once its last dab is laid: the style is
    // rendered from the source rectangle under the painted box (moved by the
    // offset) and blended into result, which holds the clean current result
    // (without the marks). Nothing painted changes nothing. A render the
    // style could not make leaves result as it was.
    Status Render(const RasterImage& source, RasterImage& result, RetouchOffset offset,
                  const ManualBrushInputs& inputs);

  private:
    RetouchStroke(RasterImage tip, RetouchBrushSettings settings, int width, int height)
        : tip_(std::move(tip)), settings_(settings), mask_(width, height) {}

    RasterImage tip_;
    RetouchBrushSettings settings_;
    RetouchMask mask_;
};

// The source's rectangle [x0, x1) x [y0, y1) as a Bgr24 image; pixels outside
// the source are black.
RasterImage SourceRectangle(const RasterImage& source, int x0, int y0, int x1, int y1);

// Blends the rendered rectangle into result at (x0, y0) by the mask:
// c = (O * (255 - m) + R * m) / 255 for every pixel inside the result.
void BlendByMask(const RasterImage& rendered, RasterImage& result, int x0, int y0,
                 const RetouchMask& mask);

// The stroke's end on the document, at the release position (x, y) in result
// pixels with the result shown at zoom percent: a last dab, the result brought
// back from its current snapshot (the clean picture the stroke started on),
// the style rendered and blended in, and a result entry recorded with the
// style's name. A style that cannot be rendered leaves the document as it was.
Status EndRetouchStroke(Document& document, RetouchStroke& stroke, int x, int y, int zoom,
                        const ManualBrushInputs& inputs, std::string styleName);

}  // namespace bv
