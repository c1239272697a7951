#pragma once
// Custom-brush painting (code 7): rectangular strokes of the photograph's
// colour proposed where the painting still differs most, the best proposal of
// each cycle kept when it lowers the error enough, decided on a reduced
// working canvas refined step by step to full size, and painted with a brush
// picture turned and stretched to the stroke onto a full-size canvas. Every
// kept stroke is recorded, for the SVG drawing and the high-definition render.
//
// Also here: the brush sets the style paints with (the four standard brushes
// or the user's set of 512 x 256 pictures with alpha) and their straightening.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/slot_values.h"
#include "core/status.h"

namespace bv {

// The four standard brushes (black, the stroke's shape in the alpha channel),
// brush index 0..3; their sizes are 255 x 180, 354 x 114, 300 x 126 and 223 x 115.
inline constexpr std::array<const char*, 4> kPainting4BrushAssets = {
    "brushes/painting4_brush1.png", "brushes/painting4_brush2.png", "brushes/painting4_brush3.png",
    "brushes/painting4_brush4.png"};
struct BrushSize {
    int width;
    int height;
};
inline constexpr std::array<BrushSize, 4> kPainting4BrushSizes = {
    {{255, 180}, {354, 114}, {300, 126}, {223, 115}}};

inline constexpr uint32_t kCustomBrushPaintingSeed = 1969;
// The working scale of a render on a clean canvas, and of a paint-over render.
inline constexpr int kReducedScale = 7;
inline constexpr int kFullScale = 1;

// One kept stroke. Position and sizes are at the working scale `scale` at
// which it was decided (full-scale values are scale times these).
struct TAngledRect {
    int x = 0;
    int y = 0;
    int length = 0;
    int width = 0;
    double angle = 0.0;  // whole degrees, clockwise on screen
    int colour = 0;      // R + 256 G + 65536 B
    int left = 0, right = 0, top = 0, bottom = 0;
    int scale = 1;
    int brush = 0;
    friend bool operator==(const TAngledRect&, const TAngledRect&) = default;
};

using StrokeList = std::vector<TAngledRect>;

// The four corners of a stroke's turned rectangle, rounded halves to even.
std::array<Point, 4> AngledRectCorners(double x, double y, double length, double width,
                                       double angle);

// Fills the turned rectangle (outline included) with the colour on the
// canvas's image and returns its bounding box [left, right] x [top, bottom]
// (inclusive, not clipped).
Rect FillAngledRect(double x, double y, double length, double width, double angle, Canvas& canvas,
                    Colour colour);

// One SVG polygon line of a stroke at full scale; blending is slot 4 (0 opaque).
std::string SvgPolygonLine(double x, double y, double length, double width, double angle,
                           Colour colour, int blending);
// The SVG document: the opening tag with xmlns, height and width, the lines
// and "</svg>", every line ended by CR LF.
std::string SvgDrawing(const std::vector<std::string>& lines, int width, int height);

// Paints one brush stroke centred at (Floor(x), Floor(y)) onto a Bgr24
// target: the brush stretched (nearest neighbour) to Floor(length) x
// Floor(width), its alpha weakened by blending (0..255), turned by
// Floor(angle) degrees into its bounding box and laid on in the colour.
// A size below one pixel paints nothing.
void StampBrushStroke(double x, double y, double length, double width, double angle,
                      RasterImage& target, Colour colour, const RasterImage& brush, int blending);

// The slots of code 7 in slot order (T1, T2, T5, T3, T4) and what else the
// painting reads.
struct CustomBrushPaintingSettings {
    int minBrushSize = 0;       // shortest stroke at full scale
    int maxBrushSize = 0;       // longest stroke at full scale
    int strokeCount = 0;        // cycles
    int blending = 0;           // transparency of the brush (0 opaque)
    int precision = 0;          // proposals per cycle
    int scale = kReducedScale;  // starting working scale: 7 or 1
    bool interactive = false;   // live preview or retouch brush
    bool paintOver = false;     // "Don't erase background"
    bool retouchWindowOpen = false;
    Colour canvasColour = kWhite;
    static CustomBrushPaintingSettings FromSlots(const SlotValues& v) {
        CustomBrushPaintingSettings s;
        s.minBrushSize = v[1];
        s.maxBrushSize = v[2];
        s.strokeCount = v[3];
        s.blending = v[4];
        s.precision = v[5];
        return s;
    }
};

// What a run leaves behind: its kept strokes in order and, outside the
// interactive runs, the SVG lines of those strokes.
struct CustomBrushPaintingRecord {
    StrokeList strokes;
    std::vector<std::string> svgLines;
};

// RenderPainting4. `source` is the whole picture (in a preview its previewed
// part) the scale refinement resamples; `in` and `work` are source and
// painting reduced by settings.scale (same size), `result` the result
// picture the full canvas is drawn into (periodically and at the end when
// not interactive; in a preview run at the end). `brushes` are the brushes
// a stroke picks from (the four standard ones or the user's set), Bgra32 with
// alpha. Seeds the generator with 1969. A cancelled run keeps its strokes and
// its SVG lines, and the result keeps the last periodic copy of the canvas.
Status RenderPainting4(const RasterImage& source, RasterImage& in, RasterImage& work,
                       RasterImage& result, const CustomBrushPaintingSettings& settings,
                       std::span<const RasterImage> brushes, RenderContext& ctx,
                       CustomBrushPaintingRecord& record);

// RenderStrokeListHD: paints the strokes again at factor times the source
// size (sourceWidth x sourceHeight) onto a picture filled with background:
// the first tenth at half size, then enlarged, the rest at full size. A
// brush index the set does not have is replaced by a random one drawn from
// the generator's running state. Reports i of n per stroke. Refused
// before any allocation when the picture would exceed the picture limits.
// When cancelled, out holds what was painted so far.
Status RenderStrokeListHD(const StrokeList& strokes, int sourceWidth, int sourceHeight,
                          double factor, Colour background, std::span<const RasterImage> brushes,
                          int blending, RenderContext& ctx, RasterImage& out);

// The brush sheets of the user's set: 512 x 256.
inline constexpr int kUserBrushWidth = 512;
inline constexpr int kUserBrushHeight = 256;
// The smallest picture taken as a brush.
inline constexpr int kMinBrushPictureWidth = 16;
inline constexpr int kMinBrushPictureHeight = 8;

// A loaded brush picture made into a brush of the user's set: top-left
// pixel cleared, stretched (nearest neighbour) to 512 x 256, Bgra32 with
// alpha. Refuses a picture smaller than 16 x 8 or without any transparency.
Result<RasterImage> MakeBrushSheet(const RasterImage& loaded);

// Straightens a brush of the user's set: of the turns by 0, 2, .. 178
// degrees, the one whose content cropped and stretched to 512 x 256 has the
// most pixels of alpha above 200 (the first on ties) replaces the brush.
// Returns the winning angle.
int OptimizeBrush(RasterImage& brush);

// The crop of a turned brush picture: rows and columns whose alpha sums
// exceed 2499 bound it. Width or height 0 when nothing qualifies enough.
Rect BrushContentCrop(const RasterImage& turned);

}  // namespace bv
