// The custom frame: a PNG frame with a transparent opening laid over the picture.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/geometry.h"
#include "core/parallel_rows.h"
#include "finishing/frames.h"
#include "io/picture_limits.h"
#include "io/png_codec.h"

namespace bv {

namespace {

// The opening scan starts this far from the picture's centre.
constexpr int kOpeningScanOffset = 10;

// Formats without alpha count every pixel as opaque, so each scan stops at its first step.
bool OpaqueAt(const RasterImage& img, int x, int y) {
    if (img.format() != PixelFormat::Bgra32) return true;
    return img.row(y)[static_cast<size_t>(x) * 4 + 3] >= kOpaqueAlpha;
}

}  // namespace

FrameOpeningBox CustomFrameOpening(const RasterImage& frame, bool autoFit) {
    const int pw = frame.width();
    const int ph = frame.height();
    const FrameOpeningBox whole{0, 0, pw, ph};
    // Without auto-fit, or for an empty picture, the opening is the whole picture.
    if (!autoFit || frame.empty()) return whole;
    const int midRow = ph / 2;
    const int midColumn = pw / 2;
    // Each side ends one pixel into the frame: on the first opaque pixel
    // outwards from the centre, or at the picture's edge.
    int l = 0;
    for (int x = midColumn - kOpeningScanOffset; x >= 1; --x) {
        // l is set before the test. In a 400-wide picture the scan starts at column 190, and an
        // opaque pixel at 60 leaves l = 59. With no opaque pixel, l ends at 0.
        l = x - 1;
        if (OpaqueAt(frame, x, midRow)) break;
    }
    int r = pw;
    for (int x = midColumn + kOpeningScanOffset; x <= pw - 2; ++x) {
        // r is an exclusive edge: an opaque pixel at 340 gives r = 341.
        r = x + 1;
        if (OpaqueAt(frame, x, midRow)) break;
    }
    int t = 0;
    for (int y = midRow - kOpeningScanOffset; y >= 1; --y) {
        t = y - 1;
        if (OpaqueAt(frame, midColumn, y)) break;
    }
    int b = ph;
    for (int y = midRow + kOpeningScanOffset; y <= ph - 2; ++y) {
        b = y + 1;
        if (OpaqueAt(frame, midColumn, y)) break;
    }
    // An opening under 50 in either direction, such as one 40 wide, falls back to the whole
    // picture, so the frame is then scaled to the result's size.
    if (r - l < kMinCustomOpening || b - t < kMinCustomOpening) return whole;
    return {l, t, r - l, b - t};
}

Status AddCustomFrame(RasterImage& result, const RasterImage& frame, bool autoFit) {
    if (result.empty() || frame.empty()) return Status::Error("There is no picture to frame.");
    const FrameOpeningBox o = CustomFrameOpening(frame, autoFit);
    // qx and qy scale the frame so that its opening becomes the result's size. A 500-wide result
    // and a 250-wide opening in a 400-wide frame give qx = 2, so the framed picture is 800 wide.
    const double qx = static_cast<double>(result.width()) / o.width;
    const double qy = static_cast<double>(result.height()) / o.height;
    const int64_t gw = RoundHalfEven64(frame.width() * qx);
    const int64_t gh = RoundHalfEven64(frame.height() * qy);
    // The size is checked before allocating, so an error leaves result unchanged.
    if (Status s = CheckPictureSize(gw, gh, {}); !s.ok())
        return Status::Error("The framed picture would be too large or too small: " + s.message());

    RasterImage framed(static_cast<int>(gw), static_cast<int>(gh));
    // White shows through wherever the frame is transparent outside the drawn result.
    framed.Fill(kWhite);
    Canvas(framed).Draw(RoundHalfEven(o.left * qx), RoundHalfEven(o.top * qy), result);
    // The frame is laid over after the result is drawn, so its opaque border covers the result's
    // edges.
    LayFrameOver(framed, frame);
    result = std::move(framed);
    return Status::Ok();
}

void LayFrameOver(RasterImage& target, const RasterImage& frame) {
    if (target.empty() || frame.empty()) return;
    const int fw = frame.width();
    const int fh = frame.height();
    const int fbpp = frame.bytesPerPixel();
    const int tbpp = target.bytesPerPixel();
    // The source column and row of every target column and row, as ScaleNearestBgra takes them.
    const double a = static_cast<double>(fw) / target.width();
    const double b = static_cast<double>(fh) / target.height();
    std::vector<int> columns(target.width());
    for (int i = 0; i < target.width(); ++i)
        columns[i] = std::min(static_cast<int>(std::floor(i * a)), fw - 1);
    const bool hasAlpha = frame.format() == PixelFormat::Bgra32;
    // Each row writes only its own target row and reads only the frame and columns, which stay
    // unchanged, so the rows can run in parallel.
    ParallelRows(0, target.height(), target.width(), [&](int y) {
        const int sy = std::min(static_cast<int>(std::floor(y * b)), fh - 1);
        const uint8_t* in = frame.row(sy);
        uint8_t* out = target.row(y);
        for (int x = 0; x < target.width(); ++x, out += tbpp) {
            const uint8_t* p = in + static_cast<size_t>(columns[x]) * fbpp;
            const int alpha = hasAlpha ? p[3] : 255;
            // Source-over with straight alpha, rounded as the canvas does;
            // alpha 0 and 255 give the target and the frame exactly.
            if (alpha == 0) continue;
            for (int c = 0; c < 3; ++c)
                out[c] =
                    alpha == 255
                        ? p[c]
                        : static_cast<uint8_t>((p[c] * alpha + out[c] * (255 - alpha) + 127) / 255);
            if (tbpp == 4)
                out[3] = static_cast<uint8_t>(alpha + (out[3] * (255 - alpha) + 127) / 255);
        }
    });
}

Status CustomFramePicture::LoadFile(const std::string& path) {
    // Sides are capped at 32768, while the pixel-count limit stays the PictureLimits default.
    const PictureLimits limits{kMaxCustomFrameSide, PictureLimits{}.maxPixels};
    Result<RasterImage> png = ReadPngWithAlpha(path, limits);
    if (!png.ok())
        return Status::Error("The frame picture \"" + path + "\" cannot be used (" + png.message() +
                             "); the current frame is kept.");
    // Any other format read is converted to Bgra32, so OpaqueAt and LayFrameOver find alpha in the
    // fourth byte.
    if (png->format() != PixelFormat::Bgra32) png->SetFormat(PixelFormat::Bgra32);
    png->SetAlphaMark(true);
    // loaded_ changes only on success, so a failed load keeps the current picture, and copies
    // holding the old pointer keep it alive.
    loaded_ = std::make_shared<const RasterImage>(std::move(png.value()));
    return Status::Ok();
}

Result<const RasterImage*> ResolveCustomFrame(const RasterImage* chosen, const RenderContext& ctx) {
    // An empty chosen picture counts as none, and the built-in asset is used instead.
    if (chosen && !chosen->empty()) return chosen;
    const RasterImage* builtIn = ctx.AssetWithAlpha(kCustomFrameAsset);
    if (!builtIn || builtIn->empty())
        return Status::Error("The built-in custom frame " + std::string(kCustomFrameAsset) +
                             " cannot be read.");
    return builtIn;
}

}  // namespace bv
