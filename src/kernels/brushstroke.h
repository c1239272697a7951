#pragma once
// The brushstroke painting styles: the watercolour walk over brushed edges
// (code 4), random brush stamps accepted when they bring the canvas closer to
// the photograph (code 15, also the brushstrokes frame), and turned stamps
// chosen per point by best fit (code 20). Shared: the oriented brush painter
// and the brush pictures.

#include <array>
#include <cstdint>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/slot_values.h"
#include "core/status.h"
#include "core/tone.h"
#include "kernels/paper_texture_tables.h"

namespace bv {

// The brush sheet: 38 grey strokes on white in 250 x 250 cells, five per row,
// eight rows; cell k lies in column k mod 5 and row k div 5.
inline constexpr const char* kBrushSheetAsset = "brushes/brush_sheet.png";
inline constexpr int kBrushCellSize = 250;
inline constexpr int kBrushSheetColumns = 5;
inline constexpr int kBrushSheetRows = 8;
inline constexpr int kBrushCount = 38;
inline constexpr int kBrushSheetWidth = kBrushCellSize * kBrushSheetColumns;  // 1250
inline constexpr int kBrushSheetHeight = kBrushCellSize * kBrushSheetRows;    // 2000

// Cell k of the brush sheet as a 250 x 250 Bgr24 picture (BrushImage).
Result<RasterImage> BrushSheetCell(const RasterImage& sheet, int k);

// The custom brush made of a loaded picture: a white square of side
// max(width, height) * 142 div 100 with the picture drawn in its middle
// (blended by its alpha when it has one). An empty picture is refused.
Result<RasterImage> MakeCustomBrush(const RasterImage& loaded);

// Which layer the oriented painter paints, and so how it reports. A layer of
// the expressive painting reports its rows and blocks as phases 2 * mode - 1
// and 2 * mode of 4 and shows the canvas growing; the brushed edge layer under
// the watercolour walk reports only its blocks, as phase 3 of 4.
enum class OrientedLayer { kBrushedEdges, kExpressive };

// What the oriented painter reads besides its arguments.
struct OrientedPainterSettings {
    // 0..255: after a close fit the painter skips 33 - strokeDensity / 8 points.
    int strokeDensity = 0;
    // 0..100: a stamp is laid when its misfit is below (125 - precision) / 5
    // times its ink.
    int precision = 0;
    OrientedLayer layer = OrientedLayer::kExpressive;
    const RasterImage* brushSheet = nullptr;  // required unless customBrush is set
    const RasterImage* customBrush = nullptr;
};

// The most strokes per block phase 2 keeps positions for.
inline constexpr int kMaxStrokesPerBlock = 2500;

// Paints canvas (same size as in) with ten turned stamps of one brush: at
// candidate points the best-fitting stamp is laid in the mean colour under
// it, then the best stamps of each size x size block are laid again on top.
// size is made even; strokesPerBlock is limited to kMaxStrokesPerBlock; mode 1
// uses brush cell 11, mode 2 cell 36. Seeds the generator with 1969.
Status OrientedBrushPainter(const RasterImage& in, RasterImage& canvas, int size,
                            int strokesPerBlock, int chance, int mode,
                            const OrientedPainterSettings& settings, RenderContext& ctx);

// The brushes of the watercolour walk and the expressive painting, and the
// mean colour their local contrast steps blend with.
struct PainterBrushes {
    const RasterImage* brushSheet = nullptr;
    const RasterImage* customBrush = nullptr;  // replaces the sheet's brushes when set
    MeanColourRgb sourceMean{};
};

// The watercolour walk's slots (in slot order) and what it reads besides them.
struct WatercolourWalkSettings {
    int colourBlending = 0;  // a walk goes on while neighbours differ by less
    int edgeIntensity = 0;   // weight of the brushed edge layer; none up to 10
    int strength = 0;        // the walk runs strength + 1 passes
    int darkenLighten = 0;   // brightness, 127 leaves it
    int grainStrength = 0;   // how strongly the watercolour paper shows
    PainterBrushes brushes;
    const PaperTextureTable* watercolour = nullptr;  // the paper grain
    bool retouchWindowOpen = false;
};

// The expressive painting's slots (in slot order) and its brushes.
struct ExpressivePaintingSettings {
    int maxBrushSize = 0;  // stamps of maxBrushSize / 4 + 15 pixels
    int strokeCount = 0;   // candidate points of the first layer; stroke density
    int precision = 0;     // strokes kept per block; how closely a stamp must fit
    int contrast = 0;      // local contrast before and after
    int details = 0;       // candidate points of the second, smaller layer; none at 0
    PainterBrushes brushes;
};

// Code 4: out (resized to in's size) becomes the watercolour painting of in.
// Runs from the generator's current state when edgeIntensity is at most 10.
Status RenderWatercolourWalk(const RasterImage& in, RasterImage& out,
                             const WatercolourWalkSettings& settings, RenderContext& ctx);

// Code 20: in is given local contrast; canvas (in's size, usually a copy of
// the source) is painted over with two layers of oriented strokes.
Status RenderExpressivePainting(RasterImage& in, RasterImage& canvas,
                                const ExpressivePaintingSettings& settings, RenderContext& ctx);

// Options of the random stroke painter that only code 15 sets.
struct RandomStrokeOptions {
    bool underpaint = false;       // the selected style is 15: a quick underpainting first
    bool doubleStartSize = false;  // the "X 2" box beside slot 2
    bool tripleBudget = false;     // slot 3 reads "MAX"
    // The mean colour LocalContrast blends with; null: in's own mean.
    const MeanColourRgb* sourceMean = nullptr;
    // The brush sheet; null: the context's kBrushSheetAsset.
    const RasterImage* brushSheet = nullptr;
};

// Code 15 and the brushstrokes frame: out becomes an image of in's size filled
// with canvasColour and painted with random brush stamps from maxSize down to
// minSize, each kept only when it brings out closer to in; an edge sketch and
// the remaining difference darken it at the end (scaled by edgeStrength).
// Seeds the generator with 1969. customBrush replaces the sheet's brushes.
Status RenderRandomStrokes(const RasterImage& in, RasterImage& out, int minSize, int maxSize,
                           int strokes, int edgeStrength, int precision, Colour canvasColour,
                           const RasterImage* customBrush, RenderContext& ctx,
                           const RandomStrokeOptions& options = {});

// The painter as the brushstrokes frame calls it: dst holds the frame fill
// colour on entry, which becomes the canvas colour; slots are minSize,
// maxSize, strokes, edgeStrength and precision.
Status FrameRandomStrokes(const RasterImage& src, RasterImage& dst, const std::array<int, 5>& slots,
                          RenderContext& ctx);

}  // namespace bv
