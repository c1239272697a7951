#pragma once
// Frames around the finished drawing: the margin canvas every render ends
// with (FrameStep) and the seven frame kinds drawn on it: simple, lined,
// realistic and coloured frame pictures, the triptych, the brushstroke border
// and a custom PNG frame with transparency.

#include <array>
#include <memory>
#include <string>

#include "core/canvas.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"
#include "finishing/frame_settings.h"

namespace bv {

// The long steps of the finishing, which report no progress while they run.
enum class FinishingStep { FramePicture, BrushBorder };

// What the finishing tells whoever shows the render, as neutral events; the
// application decides what they look like. Called on the thread that runs the
// finishing; the defaults do nothing.
class FinishingEvents {
  public:
    virtual ~FinishingEvents() = default;
    // Finalize starts and ends.
    virtual void FinishingStarted() {}
    virtual void FinishingEnded() {}
    // Finalize found the run interrupted: only the tidying follows.
    virtual void RunInterrupted() {}
    virtual void LongStepStarted(FinishingStep /*step*/) {}
    virtual void LongStepEnded(FinishingStep /*step*/) {}
    // The result has its new size (or its final one), as last shown.
    virtual void ResultReplaced() {}
    // A frame picture was fitted around the result.
    virtual void FramePictureFitted() {}
};

// The brushstroke painter of the brushstrokes frame: paints dst (filled with
// the fill colour on entry) with random strokes taken from src. The slots are
// minSize, maxSize, strokes, edgeStrength, precision. The application passes
// the brushstroke style's painter; without one the frame is not available.
using StrokeSlots = std::array<int, 5>;
using RandomStrokesFn = Status (*)(const RasterImage& src, RasterImage& dst,
                                   const StrokeSlots& slots, RenderContext& ctx);
inline constexpr const char* kBrushstrokesUnavailableMessage =
    "The brushstrokes frame is not available yet.";

// A frame picture pixel is light (part of the opening) when its colour number
// B*65536 + G*256 + R is at least 13824000: blue >= 211, or blue 210 and green >= 240.
inline constexpr int kLightColourNumber = 13824000;
constexpr bool LightPixel(int blue, int green, int red) {
    return blue * 65536 + green * 256 + red >= kLightColourNumber;
}

// The outline of the rectangle with corners (x0, y0) and (x1, y1), both
// included, drawn with the canvas's pen.
void DrawOutline(Canvas& canvas, int x0, int y0, int x1, int y1);

// Where the picture goes inside a frame picture.
struct FrameOpeningBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const FrameOpeningBox&) const = default;
};

// Darkens a 10-pixel band along the top and left edges of x0 <= x < x1,
// y0 <= y < y1 (clipped to the image): by 80 at the edge down to 8, the top
// band owning the pixels right of the diagonal.
void InnerShadow(RasterImage& image, int x0, int y0, int x1, int y1);

// The light opening of a Bgr24 frame picture, scanned along its middle row and
// column from the quarter points outwards. On the right and at the bottom the
// opening reaches two pixels past the last light pixel.
FrameOpeningBox FrameOpening(const RasterImage& frame);

// Fits a Bgr24 frame picture around image: the picture is turned a quarter for
// a portrait image, scaled so that its opening takes the image, and the image
// drawn into it; tint (red, green, blue offsets) is added to the frame picture
// after its opening is measured.
struct FrameTint {
    int red = 0;
    int green = 0;
    int blue = 0;
};
// Adds the offsets to the red, green and blue channels of every pixel, clamped.
void TintPicture(RasterImage& picture, const FrameTint& tint);
Status FitFramePicture(RasterImage& image, const RasterImage& picture, const FrameTint& tint = {});
// Realistic frame n (1..12) and coloured frame n (1..5) with the tint of
// settings, read from the built-in frame pictures.
Status AddFrame(RasterImage& image, int n, RenderContext& ctx);
Status AddColorFrame(RasterImage& image, int n, const FrameSettings& settings, RenderContext& ctx);

// image becomes three vertical panels of it side by side on the fill colour,
// spacing apart, with a margin of m around them, each with an inner shadow.
// A picture narrower than 3 pixels has no panels: an error, image unchanged.
Status BuildTriptych(RasterImage& image, int m, int spacing, Colour fill);

// The opening of a Bgra32 custom frame picture: along its middle row and
// column, from 10 pixels off the centre outwards, up to the first pixel of
// alpha 254 or more. Without auto-fit, or when the opening measured is
// narrower or lower than 50, the whole picture.
FrameOpeningBox CustomFrameOpening(const RasterImage& frame, bool autoFit);
inline constexpr int kOpaqueAlpha = 254;
inline constexpr int kMinCustomOpening = 50;
// Lays frame over target, scaled nearest-neighbour to target's size and
// blended by its alpha: the pixels of ScaleNearestBgra to target's size
// followed by an alpha-blended draw at (0, 0), without the scaled copy.
void LayFrameOver(RasterImage& target, const RasterImage& frame);
// Scales the custom frame so that its opening takes result, draws result into
// it on white and lays the frame over it by its alpha.
Status AddCustomFrame(RasterImage& result, const RasterImage& frame, bool autoFit);

// The four strips of the brushstrokes frame.
enum class StrokeStripSide { Top, Bottom, Left, Right };
// Repaints one strip d deep of r with strokes on the fill colour and blends
// them in: the outer half of the strip takes the strokes, which fade into the
// picture over 20 pixels. A strip deeper than r is clipped to it.
Status PaintStrokeStrip(RasterImage& r, StrokeStripSide side, int d, Colour fill,
                        RandomStrokesFn strokes, RenderContext& ctx);
// The strip depth of a margin: (margin div 2) * 2, at least 10.
int StrokeStripDepth(int margin);
// The brushstrokes frame on the margin canvas r: top, bottom, left and right
// strips in that order, with Busy and ProgressSuppressed set meanwhile.
Status BrushBorder(RasterImage& r, int margin, Colour fill, RandomStrokesFn strokes,
                   RenderContext& ctx, FinishingEvents* events = nullptr);

// The custom frame picture in use: one the user chose, or the built-in one.
// Copies share the loaded picture.
class CustomFramePicture {
  public:
    // Loads a PNG with transparency. A file that cannot be read, or that is
    // larger than 32768 pixels on a side, gives the reason and keeps the
    // current picture.
    Status LoadFile(const std::string& path);
    void UseBuiltIn() { loaded_.reset(); }
    bool builtIn() const { return loaded_ == nullptr; }
    // The chosen picture, or nullptr for the built-in one.
    const RasterImage* chosen() const { return loaded_.get(); }

  private:
    std::shared_ptr<const RasterImage> loaded_;
};
inline constexpr int kMaxCustomFrameSide = 32768;

// The custom frame picture to use: chosen, else the built-in asset; an error
// when the built-in one cannot be read.
Result<const RasterImage*> ResolveCustomFrame(const RasterImage* chosen, const RenderContext& ctx);

// Everything FrameStep reads besides the result.
struct FrameJob {
    int sourceWidth = 0;
    int sourceHeight = 0;
    bool addFrame = false;
    FrameSettings settings;
    const RasterImage* customFrame = nullptr;  // chosen custom frame; null: the built-in one
    RandomStrokesFn randomStrokes = nullptr;
    FinishingEvents* events = nullptr;
};

// Replaces result (Bgr24) by the framed picture: the centre block of the
// source's size on a margin canvas of the fill colour, then the frame of the
// chosen kind. With add-frame off it is only the centre block of the
// source's size. When it cannot work (settings out of range, a frame picture
// that cannot be read, the brushstroke painter missing, no memory) it says why
// and result stays as it was.
Status FrameStep(RasterImage& result, const FrameJob& job, RenderContext& ctx);

}  // namespace bv
