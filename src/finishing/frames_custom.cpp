// The custom frame: a PNG frame with a transparent opening laid over the picture.

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/geometry.h"
#include "finishing/frames.h"
#include "io/picture_limits.h"
#include "io/png_codec.h"

namespace bv {

namespace {

// The opening scan starts this far from the picture's centre.
constexpr int kOpeningScanOffset = 10;

bool OpaqueAt(const RasterImage& img, int x, int y) {
    if (img.format() != PixelFormat::Bgra32) return true;
    return img.row(y)[static_cast<size_t>(x) * 4 + 3] >= kOpaqueAlpha;
}

}  // namespace

FrameOpeningBox CustomFrameOpening(const RasterImage& frame, bool autoFit) {
    const int pw = frame.width();
    const int ph = frame.height();
    const FrameOpeningBox whole{0, 0, pw, ph};
    if (!autoFit || frame.empty()) return whole;
    const int midRow = ph / 2;
    const int midColumn = pw / 2;
    // Each side ends one pixel into the frame: on the first opaque pixel
    // outwards from the centre, or at the picture's edge.
    int l = 0;
    for (int x = midColumn - kOpeningScanOffset; x >= 1; --x) {
        l = x - 1;
        if (OpaqueAt(frame, x, midRow)) break;
    }
    int r = pw;
    for (int x = midColumn + kOpeningScanOffset; x <= pw - 2; ++x) {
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
    if (r - l < kMinCustomOpening || b - t < kMinCustomOpening) return whole;
    return {l, t, r - l, b - t};
}

Status AddCustomFrame(RasterImage& result, const RasterImage& frame, bool autoFit) {
    if (result.empty() || frame.empty()) return Status::Error("There is no picture to frame.");
    const FrameOpeningBox o = CustomFrameOpening(frame, autoFit);
    const double qx = static_cast<double>(result.width()) / o.width;
    const double qy = static_cast<double>(result.height()) / o.height;
    const int64_t gw = RoundHalfEven64(frame.width() * qx);
    const int64_t gh = RoundHalfEven64(frame.height() * qy);
    if (Status s = CheckPictureSize(gw, gh, {}); !s.ok())
        return Status::Error("The framed picture would be too large or too small: " + s.message());

    RasterImage g(static_cast<int>(gw), static_cast<int>(gh), PixelFormat::Bgra32);
    if (Status s = ScaleNearestBgra(frame, g); !s.ok()) return s;
    g.SetAlphaMark(true);
    RasterImage framed(g.width(), g.height());
    framed.Fill(kWhite);
    Canvas canvas(framed);
    canvas.Draw(RoundHalfEven(o.left * qx), RoundHalfEven(o.top * qy), result);
    canvas.Draw(0, 0, g);
    result = std::move(framed);
    return Status::Ok();
}

Status CustomFramePicture::LoadFile(const std::string& path) {
    const PictureLimits limits{kMaxCustomFrameSide, PictureLimits{}.maxPixels};
    Result<RasterImage> png = ReadPngWithAlpha(path, limits);
    if (!png.ok())
        return Status::Error("The frame picture \"" + path + "\" cannot be used (" + png.message() +
                             "); the current frame is kept.");
    if (png->format() != PixelFormat::Bgra32) png->SetFormat(PixelFormat::Bgra32);
    png->SetAlphaMark(true);
    loaded_ = std::make_shared<const RasterImage>(std::move(png.value()));
    return Status::Ok();
}

Result<const RasterImage*> ResolveCustomFrame(const RasterImage* chosen, const RenderContext& ctx) {
    if (chosen && !chosen->empty()) return chosen;
    const RasterImage* builtIn = ctx.AssetWithAlpha(kCustomFrameAsset);
    if (!builtIn || builtIn->empty())
        return Status::Error("The built-in custom frame " + std::string(kCustomFrameAsset) +
                             " cannot be read.");
    return builtIn;
}

}  // namespace bv
