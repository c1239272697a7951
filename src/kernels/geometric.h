#pragma once
// The geometric styles: coloured squares (code 10) and circles (code 11) laid
// from large to small, randomised hill-climbing painters of quadrilaterals
// (code 22) and shaded triangles (code 25), and linear halftoning (code 26).

#include <array>
#include <cstdint>
#include <vector>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/slot_values.h"
#include "core/status.h"
#include "core/tone.h"
#include "kernels/vector_shapes.h"

namespace bv {

// The settings of each geometric kernel, one field per slot in slot order.

// Codes 10 and 11.
struct ShapeSettings {
    int abstraction = 0;      // slot 1: how far the drawing may differ before a shape is laid
    int shapeCount = 0;       // slot 2: attempts per size, in 255ths of the most
    int colourIntensity = 0;  // slot 3: saturation change (50 leaves it)
    int minimumSize = 0;      // slot 4: the smallest shape (never above the largest)
    int maximumSize = 0;      // slot 5: the largest shape
};

// Codes 22 and 25.
struct PainterSettings {
    int abstraction = 0;    // slot 1: how far the drawing may differ before a centre is taken
    int iterations = 0;     // slot 2: steps of the climb, 128 per unit
    int contrast = 0;       // slot 3: local contrast and brightness of the source first
    int minimumRadius = 0;  // slot 4: the smallest tested shape
    int maximumRadius = 0;  // slot 5: the largest tested shape (never below the smallest)
};

// Code 26.
struct HalftoneSettings {
    int abstraction = 0;      // slot 1: the cell size is abstraction / 2 + 4
    int angle = 0;            // slot 2: the lines' angle in degrees
    int colourIntensity = 0;  // slot 3: the lines' share of the cell's own colour (of 100)
    int hiddenSlot4 = 0;      // slots 4 and 5: hidden and not read
    int hiddenSlot5 = 0;
};

// ---- Squares and circles (codes 10 and 11) ----

// Attempts per shape size are capped at this count.
inline constexpr int kMaxSquareAttempts = 100000;
// In the preview a smaller attempt count is tripled.
inline constexpr int kPreviewTripleBelow = 5000;

// The test at one centre (cx, cy) for shapes of size s: the window of pixels
// within s / 2 of the centre (column 0 and row 0 left out) needs paint when the
// drawing differs from in by more than in's own variation + 15 + the abstraction, or when
// the drawing there is still blank; the shape takes in's mean colour there.
struct ShapeWindowVerdict {
    bool paint = false;
    Colour colour = kBlack;
};
ShapeWindowVerdict ShapeWindowTest(const RasterImage& in, const RasterImage& out, int cx, int cy,
                                   int s, int abstraction);

// out becomes a white picture of in's size on which squares (or circles) of
// the colour of in are laid, from large to small, where the drawing still
// differs from in; then the saturation of out is changed by (colour intensity - 50) * 2.
// Draws from ctx.Random() in its current state. A cancelled run returns Ok
// with the shapes laid so far (without the saturation step). The shapes go to
// `shapes` when it is not null.
Status RenderColouredSquares(const RasterImage& in, RasterImage& out, const ShapeSettings& s,
                             RenderContext& ctx, VectorShapes* shapes = nullptr);
Status RenderColouredCircles(const RasterImage& in, RasterImage& out, const ShapeSettings& s,
                             RenderContext& ctx, VectorShapes* shapes = nullptr);

// ---- Hill-climbing painters (codes 22 and 25) ----

inline constexpr uint32_t kPainterSeed = 1969;
// Rejected candidates in a row after which the drawing counts as converged.
inline constexpr int kConvergedFailures = 800;
inline constexpr const char* kTriangleFillMessage = "Error in triangle shading procedure";

// The per-pixel detail of a picture: interior pixels hold
// (|R - mR| + |G - mG| + |B - mB|) / 3 against the mean of the 8 neighbours;
// the one-pixel border is 0. One byte per pixel, row-major.
std::vector<uint8_t> DetailMap(const RasterImage& in);

// Options that do not come from the slots.
struct PainterOptions {
    // The "MAX" mark of slot 2: three times the attempts per step.
    bool maxIterations = false;
    // The mean colour local contrast blends with; null: the mean of in.
    const MeanColourRgb* sourceMean = nullptr;
};

// in (a copy of the source) gets local contrast 2 * contrast and brightness contrast / 8;
// out is blackened and painted with shapes of in's colours, each tested on a
// small tile and kept only when it brings out closer to in. Seeds ctx.Random()
// with 1969, so the drawing repeats. Cancellation, and convergence (800
// rejections in a row, which requests cancellation itself), end the run early
// with the shapes drawn so far.
Status RenderRandomPolygons(RasterImage& in, RasterImage& out, const PainterSettings& s,
                            const PainterOptions& options, RenderContext& ctx,
                            VectorShapes* shapes = nullptr);
Status RenderShadedTriangles(RasterImage& in, RasterImage& out, const PainterSettings& s,
                             const PainterOptions& options, RenderContext& ctx,
                             VectorShapes* shapes = nullptr);

struct ShadedVertex {
    int x = 0;
    int y = 0;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

// Fills the triangle with colours interpolated between its vertices, row by
// row from the top vertex; the bottom vertex's row is not drawn. Clipped to
// the image. Fails (drawing nothing) with kTriangleFillMessage on an empty or
// non-Bgr24 image or a vertex colour that is not a finite number.
Status ShadedTriangleFill(RasterImage& image, std::array<ShadedVertex, 3> vertices);

// ---- Linear halftoning (code 26) ----

inline constexpr int kHalftoneMargin = 25;

// The source on a white picture 50 pixels wider and higher, drawn at (25, 25),
// its margins filled by copies of the neighbouring 25-pixel bands; the last
// row and column stay white.
RasterImage HalftoneMarginPicture(const RasterImage& source);

enum class RotationStop { OnCancel, Never };

// target becomes source turned by `angle` whole degrees (nearest pixel, white
// outside the source), of the size that holds the whole turned picture. Rows
// are done from the bottom up; with RotationStop::OnCancel a cancellation stops
// the work and leaves the rows not done white.
void RotateByAngle(const RasterImage& source, RasterImage& target, int angle, RenderContext& ctx,
                   RotationStop stop = RotationStop::OnCancel);

// Draws rows of horizontal lines into target (white, source's size) whose
// thickness follows the darkness of source, cell by cell. Stops early when
// cancelled (polled where events run).
void RenderHalfToneLines(const RasterImage& source, RasterImage& target, const HalftoneSettings& s,
                         RenderContext& ctx);

// The whole halftone drawing of code 26 before the finishing tail: margin,
// turn by the angle, lines, turn back, crop to the source's size, smooth and sharpen
// twice. A cancelled run still turns the lines drawn so far back upright.
Status RenderLinearHalftone(const RasterImage& source, RasterImage& result,
                            const HalftoneSettings& s, RenderContext& ctx);

}  // namespace bv
