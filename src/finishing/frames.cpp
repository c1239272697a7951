// The frame pictures (realistic and coloured frames), the inner shadow and the triptych.

#include "finishing/frames.h"

#include <algorithm>
#include <cstdint>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/geometry.h"
#include "io/picture_limits.h"

namespace bv {

namespace {

// The inner shadow is 10 pixels deep and darkens by 8 per pixel towards the edge.
constexpr int kShadowDepth = 10;
constexpr int kShadowStep = 8;

// Frame pictures are scaled with factors in units of 1/20000.
constexpr int64_t kFrameScaleUnit = 20000;

// Reads the first three bytes of pixel (x, y) as blue, green and red, with no bounds check; the
// callers keep x and y inside the image.
bool LightAt(const RasterImage& img, int x, int y) {
    const uint8_t* p = img.row(y) + static_cast<size_t>(x) * img.bytesPerPixel();
    return LightPixel(p[0], p[1], p[2]);
}

// The asset is looked up by its file name, and a missing or empty one becomes an error that names
// the file.
Result<const RasterImage*> FramePictureAsset(int picture, const RenderContext& ctx) {
    const std::string name = FramePictureAssetName(picture);
    const RasterImage* img = ctx.Asset(name);
    if (!img || img->empty())
        return Status::Error("The frame picture " + name + " cannot be read.");
    return img;
}

}  // namespace

void TintPicture(RasterImage& img, const FrameTint& tint) {
    const int bpp = img.bytesPerPixel();
    for (int y = 0; y < img.height(); ++y) {
        uint8_t* p = img.row(y);
        for (int x = 0; x < img.width(); ++x, p += bpp) {
            // Byte 0 is blue and byte 2 red, so the red offset goes to p[2]; Clamp255 keeps a sum
            // such as 250 + 20 at 255.
            p[0] = static_cast<uint8_t>(Clamp255(p[0] + tint.blue));
            p[1] = static_cast<uint8_t>(Clamp255(p[1] + tint.green));
            p[2] = static_cast<uint8_t>(Clamp255(p[2] + tint.red));
        }
    }
}

// The fourth LineTo closes the rectangle back at the starting corner.
void DrawOutline(Canvas& canvas, int x0, int y0, int x1, int y1) {
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y0);
    canvas.LineTo(x1, y1);
    canvas.LineTo(x0, y1);
    canvas.LineTo(x0, y0);
}

void InnerShadow(RasterImage& image, int x0, int y0, int x1, int y1) {
    const int bpp = image.bytesPerPixel();
    // The loops run over the rectangle clipped to the image, while dx and dy stay measured from
    // the unclipped corner (x0, y0).
    const int left = std::max(x0, 0);
    const int right = std::min(x1, image.width());
    const int top = std::max(y0, 0);
    const int bottom = std::min(y1, image.height());
    for (int y = top; y < bottom; ++y) {
        const int dy = y - y0;
        // Below the top band only the left band's columns change.
        const int end = dy < kShadowDepth ? right : std::min(right, x0 + kShadowDepth);
        uint8_t* p = image.row(y) + static_cast<size_t>(left) * bpp;
        for (int x = left; x < end; ++x, p += bpp) {
            const int dx = x - x0;
            int darken = 0;
            // The diagonal decides the band. With dy = 2, dx = 5 the top band darkens by 64, and
            // with dy = 5, dx = 2 the left band darkens by 64. On the diagonal the left band wins,
            // so (0, 0) darkens by 80. Depth 10 gives 0.
            if (dy <= kShadowDepth && dy < dx)
                darken = (kShadowDepth - dy) * kShadowStep;
            else if (dx <= kShadowDepth && dx <= dy)
                darken = (kShadowDepth - dx) * kShadowStep;
            if (darken == 0) continue;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(Clamp255(p[c] - darken));
        }
    }
}

FrameOpeningBox FrameOpening(const RasterImage& frame) {
    const int w = frame.width();
    const int h = frame.height();
    const int midRow = h / 2;
    const int midColumn = w / 2;
    int l = 0;
    // From the quarter point the scan steps outwards while pixels stay light, so l ends on the
    // last light column of that run, or 0 when the quarter point is dark.
    for (int x = w / 4; x >= 1 && LightAt(frame, x, midRow); --x) l = x;
    int r = 0;
    // r counts from the right edge. With w = 400 and light columns 20..380, l = 20 and r = 400 -
    // 380 - 3 = 17, so the width is 363 and covers columns 20..382.
    for (int x = w - w / 4; x < w - 1 && LightAt(frame, x, midRow); ++x) r = w - x - 3;
    int t = 0;
    for (int y = h / 4; y >= 1 && LightAt(frame, midColumn, y); --y) t = y;
    int b = 0;
    for (int y = h - h / 4; y < h - 1 && LightAt(frame, midColumn, y); ++y) b = h - y - 3;
    return {l, t, w - l - r, h - t - b};
}

Status FitFramePicture(RasterImage& image, const RasterImage& picture, const FrameTint& tint) {
    if (image.empty() || picture.empty()) return Status::Error("There is no picture to frame.");
    // The work is done on f, in Bgr24, so that LightAt reads blue, green and red bytes.
    RasterImage f = picture;
    if (f.format() != PixelFormat::Bgr24) f.SetFormat(PixelFormat::Bgr24);
    const int iw = image.width();
    const int ih = image.height();
    // A landscape frame picture is turned a quarter for a portrait image; a square image keeps the
    // picture as it is.
    if (iw < ih && f.height() < f.width())
        if (Status s = QuarterTurn(f, 90); !s.ok()) return s;

    const FrameOpeningBox o = FrameOpening(f);
    if (o.width <= 0 || o.height <= 0)
        return Status::Error("The frame picture has no light opening to put the picture in.");
    // Factors are in 1/20000 units. An 800-wide image and a 400-wide opening give sx = 40000, so a
    // 500-wide frame picture becomes 1000 wide.
    const int64_t sx = iw * kFrameScaleUnit / o.width;
    const int64_t sy = ih * kFrameScaleUnit / o.height;
    const int64_t gw = f.width() * sx / kFrameScaleUnit;
    const int64_t gh = f.height() * sy / kFrameScaleUnit - 1;
    // Sizes are checked before any pixels are allocated, so a result too large or too small fails
    // with image untouched.
    if (Status s = CheckPictureSize(gw, gh, {}); !s.ok())
        return Status::Error("The framed picture would be too large or too small: " + s.message());

    // The tint comes after FrameOpening, so the opening is measured on the untinted colours; a
    // zero tint skips the pass.
    if (tint.red != 0 || tint.green != 0 || tint.blue != 0) TintPicture(f, tint);
    RasterImage g(static_cast<int>(gw), static_cast<int>(gh));
    if (Status s = ResampleBilinear(f, g); !s.ok()) return s;
    // The image goes at the opening's corner, scaled by the same factors as the picture.
    Canvas(g).Draw(static_cast<int>(o.left * sx / kFrameScaleUnit),
                   static_cast<int>(o.top * sy / kFrameScaleUnit), image);
    // image is replaced only here, so every earlier error leaves it as it was.
    image = std::move(g);
    return Status::Ok();
}

Status AddFrame(RasterImage& image, int n, RenderContext& ctx) {
    Result<const RasterImage*> picture = FramePictureAsset(RealisticFramePicture(n), ctx);
    if (!picture.ok()) return picture.status();
    return FitFramePicture(image, **picture);
}

Status AddColorFrame(RasterImage& image, int n, const FrameSettings& settings, RenderContext& ctx) {
    Result<const RasterImage*> picture = FramePictureAsset(ColouredFramePicture(n), ctx);
    if (!picture.ok()) return picture.status();
    return FitFramePicture(image, **picture,
                           {settings.redTint, settings.greenTint, settings.blueTint});
}

Status BuildTriptych(RasterImage& image, int m, int spacing, Colour fill) {
    const int w = image.width();
    const int h = image.height();
    if (w < 3 || h < 1) return Status::Error("A triptych needs a picture at least 3 pixels wide.");
    // Example: w = 300, h = 200, m = 150, spacing = 75 gives a 599 × 350 canvas, with 100-wide
    // panels at x = 75, 250 and 425 and the last one ending at 525.
    const int half = m / 2;
    const int t = w / 3;
    RasterImage p(w + 2 * spacing + m - 1, h + m);
    p.Fill(fill);
    Canvas canvas(p);
    for (int j = 0; j < 3; ++j) {
        const int x = half + j * (t + spacing);
        // The picture's last row and its last w mod 3 columns are left out.
        canvas.CopyRect({x, half, x + t, half + h - 1}, image, {j * t, 0, j * t + t, h - 1});
        // Each panel gets its shadow on its own rectangle right after it is copied.
        InnerShadow(p, x, half, x + t, half + h);
    }
    image = std::move(p);
    return Status::Ok();
}

}  // namespace bv
