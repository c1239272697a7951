/*
 * Draws a line of text onto a result picture with twofold supersampled anti-aliasing, and lets a
 * text window move and restyle it while it is live. Activate takes the settings, places the text
 * by anchor or by clamped position, and writes it. Change erases the last drawing and writes the
 * text again, and Accept erases it and draws it a final time. Before each drawing, WriteText saves
 * the part of the result under the text box into saved_; EraseText copies that back, and
 * BlendWithSaved mixes with it when opacity is below full. Text is shaped by a FontEngine, one per
 * thread unless WriteTextOverlay is given one, with over-long runs of combining marks cut first.
 */
#include "finishing/text_overlay.h"

#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/arith.h"
#include "finishing/font_engine.h"

namespace bv {

namespace {

constexpr int kSupersampling = 2;
// Widens the measured box so the anti-aliased edges and the shifted large drawing still fit inside
// it.
constexpr int kAntiAliasExtraWidth = 10;  // added to textWidth for the drawing box
constexpr int kLargeTextOffsetX = -2;     // where the large text starts on the large box
// The largest large box, in pixels: about 32 MB of mask.
constexpr int64_t kMaxLargeBoxPixels = int64_t{1} << 28;
// The text box the window saves: textWidth + 50 by textHeight + 20 from (x - 1, y - 5).
constexpr int kBoxExtraWidth = 50;
constexpr int kBoxExtraHeight = 20;
constexpr int kBoxOffsetX = -1;
constexpr int kBoxOffsetY = -5;
// Anchored text keeps 3 pixels from the edges (from the frame margin when framed).
constexpr int kAnchorGap = 3;
// The scroll bars reach to -150 % of the text size.
constexpr int kScrollReachPercent = -150;

// At most 30 combining marks in a row, as in Unicode's stream-safe text: more
// would only pile higher over one letter, and the shaper's time on one pile
// grows with the square of its length.
constexpr int kMaxMarksInARow = 30;

// Uses HarfBuzz's default Unicode functions; non-spacing, spacing and enclosing marks all count.
bool IsCombiningMark(char32_t cp) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            return false;
    }
}

// Standard UTF-8 encoding chosen by range, for example U+00E9 becomes the bytes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The text as it is shaped: the marks past the limit of a row are left out.
std::string WithinMarkLimit(std::string_view text) {
    // The first pass only detects an over-long run, so most text is returned unchanged without
    // re-encoding.
    const std::u32string points = DecodeUtf8(text);
    int run = 0;
    bool over = false;
    for (char32_t cp : points) {
        // Any non-mark resets the run. A letter followed by 35 marks keeps the letter and its
        // first 30 marks.
        run = IsCombiningMark(cp) ? run + 1 : 0;
        over = over || run > kMaxMarksInARow;
    }
    if (!over) return std::string(text);
    std::string out;
    out.reserve(text.size());
    run = 0;
    for (char32_t cp : points) {
        run = IsCombiningMark(cp) ? run + 1 : 0;
        if (run <= kMaxMarksInARow) AppendUtf8(out, cp);
    }
    return out;
}

FontRequest RequestFor(const CanvasFont& font, int scale) {
    FontRequest r;
    r.family = font.name;
    // The scale multiplies the point size before conversion, so scale 2 on 12 points asks for the
    // pixel size of 24 points.
    r.pixelSize = TextPixelSize(font.pointSize * scale);
    r.bold = font.style.bold;
    r.italic = font.style.italic;
    r.underline = font.style.underline;
    r.strikeout = font.style.strikeout;
    return r;
}

bool SupportedFormat(const RasterImage& image) {
    return image.format() == PixelFormat::Bgr24 || image.format() == PixelFormat::Bgra32;
}

// Every pixel (x + i, y + j) of the w x h box inside the image takes, per
// channel, (k * colour + (4 - k) * old) >> 2 with k the inked pixels of its
// 2x2 block in the large mask: the average of the enlarged, overdrawn block.
void ReduceOnto(RasterImage& image, int x, int y, const MonoMask& large, Colour colour) {
    // The reduced box is half the mask in each direction. i0 and i1 clip it to the image, so x and
    // y may be negative or reach past the image.
    const int w = large.width() / kSupersampling;
    const int h = large.height() / kSupersampling;
    const int bpp = image.bytesPerPixel();
    // The order blue, green, red matches the byte order of Bgr24 and Bgra32. The fourth byte of
    // Bgra32 is never written.
    const int ink[3] = {ColourBlue(colour), ColourGreen(colour), ColourRed(colour)};
    const int i0 = std::max(0, -x);
    const int i1 = std::min(w, image.width() - x);
    for (int j = std::max(0, -y); j < std::min(h, image.height() - y); ++j) {
        uint8_t* p = image.row(y + j) + static_cast<size_t>(x + i0) * bpp;
        for (int i = i0; i < i1; ++i, p += bpp) {
            // k counts the inked subpixels of the 2x2 block, 0 to 4. With k = 2, ink 255 and old
            // 0, the new value is 510 >> 2 = 127.
            const int k = large.Get(2 * i, 2 * j) + large.Get(2 * i + 1, 2 * j) +
                          large.Get(2 * i, 2 * j + 1) + large.Get(2 * i + 1, 2 * j + 1);
            // Uninked blocks leave the pixel as it was.
            if (k == 0) continue;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((k * ink[c] + (4 - k) * p[c]) >> 2);
        }
    }
}

// Copies the pixels of source (placed at (x, y)) that lie inside target.
void CopyInside(RasterImage& target, const RasterImage& source, int x, int y) {
    const int bpp = target.bytesPerPixel();
    const int i0 = std::max(0, -x);
    const int i1 = std::min(source.width(), target.width() - x);
    // Nothing to copy when no column overlaps; the row bounds clip the rows the same way.
    if (i0 >= i1) return;
    for (int j = std::max(0, -y); j < std::min(source.height(), target.height() - y); ++j)
        std::copy_n(source.row(j) + static_cast<size_t>(i0) * bpp,
                    static_cast<size_t>(i1 - i0) * bpp,
                    target.row(y + j) + static_cast<size_t>(x + i0) * bpp);
}

// The box pixels inside the image become (o * drawn + (255 - o) * saved) / 255.
void BlendWithSaved(RasterImage& image, const RasterImage& saved, int x, int y, int opacity) {
    const int bpp = image.bytesPerPixel();
    const int i0 = std::max(0, -x);
    const int i1 = std::min(saved.width(), image.width() - x);
    for (int j = std::max(0, -y); j < std::min(saved.height(), image.height() - y); ++j) {
        uint8_t* p = image.row(y + j) + static_cast<size_t>(x + i0) * bpp;
        const uint8_t* s = saved.row(j) + static_cast<size_t>(i0) * bpp;
        for (int i = i0; i < i1; ++i, p += bpp, s += bpp)
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((opacity * p[c] + (kOpaqueText - opacity) * s[c]) /
                                            kOpaqueText);
    }
}

FontEngine& ThreadFontEngine() {
    // One engine per thread, built on first use there and reused by later calls on that thread.
    thread_local FontEngine engine;
    return engine;
}

}  // namespace

int TextPixelSize(int points) {
    // Converts points to pixels at kScreenDpi, rounding to the nearest pixel, with halves going up
    // for non-negative sizes.
    return (points * kScreenDpi + kPointsPerInch / 2) / kPointsPerInch;
}

Result<TextExtent> MeasureText(FontEngine& engine, const CanvasFont& font, std::string_view text) {
    // The same mark limit is applied here as when drawing, so the measured size matches what is
    // drawn.
    Result<ShapedLine> line = engine.Shape(RequestFor(font, 1), WithinMarkLimit(text));
    if (!line.ok()) return line.status();
    return TextExtent{line->width, line->height};
}

Status WriteAntiAlias(Canvas& canvas, const CanvasFont& font, int x, int y, std::string_view text,
                      FontEngine& engine) {
    Result<TextExtent> extent = MeasureText(engine, font, text);
    if (!extent.ok()) return extent.status();
    const int w = extent->width + kAntiAliasExtraWidth;
    const int h = extent->height;
    // The mask has four times the box's pixels. The product is formed in 64 bits and checked
    // before the mask is allocated.
    if (int64_t{kSupersampling} * w * kSupersampling * h > kMaxLargeBoxPixels)
        return Status::Error("the text is too large to draw");
    Result<ShapedLine> large =
        engine.Shape(RequestFor(font, kSupersampling), WithinMarkLimit(text));
    if (!large.ok()) return large.status();
    MonoMask mask(kSupersampling * w, kSupersampling * h);
    // The large text is drawn two mask pixels to the left.
    engine.DrawMono(*large, kLargeTextOffsetX, 0, mask);
    ReduceOnto(canvas.image(), x, y, mask, font.colour);
    return Status::Ok();
}

Status WriteTextOverlay(RasterImage& result, const TextSettings& settings,
                        const TextFrameInfo& frame, FontEngine* engine) {
    TextOverlay overlay(engine ? *engine : ThreadFontEngine());
    if (Status s = overlay.Activate(result, settings, frame); !s.ok()) return s;
    return overlay.Accept();
}

Status TextOverlay::TakeSettings(const TextSettings& settings) {
    if (Status s = ValidateTextSettings(settings); !s.ok()) return s;
    TextSettings resolved = settings;
    resolved.anchor = EffectiveTextAnchor(settings);
    resolved.fontSize = EffectiveTextPointSize(settings);
    resolved.colour = static_cast<int>(EffectiveTextColour(settings));
    // White is only a placeholder here: this font is used for measuring, where colour has no
    // effect.
    CanvasFont font{resolved.fontName, resolved.fontSize, resolved.style, kWhite};
    Result<TextExtent> extent = MeasureText(engine_, font, resolved.text);
    if (!extent.ok()) return extent.status();
    int anchorWidth = extent->width;
    // Italic text is anchored by its width with a trailing space, as WriteText draws it.
    if (resolved.style.italic) {
        Result<TextExtent> spaced = MeasureText(engine_, font, resolved.text + " ");
        if (!spaced.ok()) return spaced.status();
        anchorWidth = spaced->width;
    }
    // The members change only after every measurement succeeded, so a failure keeps the previous
    // settings.
    settings_ = resolved;
    extent_ = *extent;
    anchorWidth_ = anchorWidth;
    return Status::Ok();
}

Status TextOverlay::Activate(RasterImage& result, const TextSettings& settings,
                             const TextFrameInfo& frame) {
    // Only three- and four-byte formats are accepted, because the drawing steps index pixels by
    // bytesPerPixel and change only the first three bytes.
    if (result.empty() || !SupportedFormat(result))
        return Status::Error("there is no picture to write the text on");
    if (Status s = TakeSettings(settings); !s.ok()) return s;
    result_ = &result;
    frame_ = frame;
    drawn_ = false;
    // For a user-defined anchor, a negative stored x or y keeps 0. SetPos moves the text only for
    // anchors 1 to kTextAnchorCount - 1.
    x_ = y_ = 0;
    if (settings_.anchor == static_cast<int>(TextAnchor::UserDefined)) {
        if (settings.x >= 0) x_ = ClampInt(settings.x, xRange().min, xRange().max);
        if (settings.y >= 0) y_ = ClampInt(settings.y, yRange().min, yRange().max);
    }
    SetPos();
    return WriteText();
}

Status TextOverlay::Change(const TextSettings& settings) {
    if (!result_) return Status::Error("the text window is not open");
    if (Status s = TakeSettings(settings); !s.ok()) return s;
    // The erase uses the box saved by the last drawing, which TakeSettings does not touch. Unlike
    // Activate, negative positions are clamped here too.
    EraseText();
    if (settings_.anchor == static_cast<int>(TextAnchor::UserDefined)) {
        x_ = ClampInt(settings.x, xRange().min, xRange().max);
        y_ = ClampInt(settings.y, yRange().min, yRange().max);
    }
    SetPos();
    return WriteText();
}

Status TextOverlay::Accept() {
    if (!result_) return Status::Error("the text window is not open");
    // The final drawing replaces the live one rather than going over it.
    EraseText();
    Status s = WriteText();
    // Clearing drawn_ keeps a later EraseText from removing the accepted text.
    drawn_ = false;
    return s;
}

ScrollRange TextOverlay::xRange() const {
    const int width = result_ ? result_->width() : 0;
    // The range reaches left of the picture by 150 % of the text width: a text 80 pixels wide
    // gives -120 up to the result width.
    return {extent_.width * kScrollReachPercent / 100, width};
}

ScrollRange TextOverlay::yRange() const {
    const int height = result_ ? result_->height() : 0;
    return {extent_.height * kScrollReachPercent / 100, height};
}

void TextOverlay::SetPos() {
    const int anchor = settings_.anchor;
    if (!result_ || anchor < 1 || anchor >= kTextAnchorCount) return;
    const int rw = result_->width();
    const int rh = result_->height();
    // e and f are the frame margin on each side. A 500-pixel-wide result around a 400-pixel source
    // gives e = 50.
    const int e = frame_.addFrame ? (rw - frame_.sourceWidth) / 2 : 0;
    const int f = frame_.addFrame ? (rh - frame_.sourceHeight) / 2 : 0;
    const int tw = anchorWidth_;
    const int th = extent_.height;
    // Anchors 1 to 9 form a 3 x 3 grid read row by row; anchor 5 gives column 1 and row 1, the
    // centre.
    const int column = (anchor - 1) % 3;
    const int row = (anchor - 1) / 3;
    const int x = column == 0   ? e + kAnchorGap
                  : column == 1 ? (rw - tw) / 2
                                : rw - e - tw - kAnchorGap;
    const int y = row == 0 ? f + kAnchorGap : row == 1 ? (rh - th) / 2 : rh - f - th + kAnchorGap;
    // The position lives in scroll bars, which keep it within their range.
    x_ = ClampInt(x, xRange().min, xRange().max);
    y_ = ClampInt(y, yRange().min, yRange().max);
    settings_.x = x_;
    settings_.y = y_;
}

CanvasFont TextOverlay::Font() const {
    return {settings_.fontName, settings_.fontSize, settings_.style,
            static_cast<Colour>(settings_.colour)};
}

void TextOverlay::CopyBoxFromResult() {
    const int bpp = result_->bytesPerPixel();
    // Assumes saved_ and savedOrigin_ were clipped to the result by WriteText.
    for (int j = 0; j < saved_.height(); ++j)
        std::copy_n(result_->row(savedOrigin_.y + j) + static_cast<size_t>(savedOrigin_.x) * bpp,
                    static_cast<size_t>(saved_.width()) * bpp, saved_.row(j));
}

Status TextOverlay::WriteText() {
    if (!result_) return Status::Error("the text window is not open");
    // The trailing space is part of both the measured box and the drawn text.
    const std::string spaced = settings_.text + " ";
    CanvasFont font = Font();
    Result<TextExtent> box = MeasureText(engine_, font, spaced);
    if (!box.ok()) return box.status();
    settings_.x = x_;
    settings_.y = y_;
    boxOrigin_ = {x_ + kBoxOffsetX, y_ + kBoxOffsetY};
    // Only the part of the box inside the result is kept: a long text at a
    // large size reaches far past it.
    const int64_t boxRight = int64_t{boxOrigin_.x} + box->width + kBoxExtraWidth;
    const int64_t boxBottom = int64_t{boxOrigin_.y} + box->height + kBoxExtraHeight;
    const int left = std::max(boxOrigin_.x, 0), top = std::max(boxOrigin_.y, 0);
    const int right = static_cast<int>(std::min<int64_t>(boxRight, result_->width()));
    const int bottom = static_cast<int>(std::min<int64_t>(boxBottom, result_->height()));
    savedOrigin_ = {left, top};
    // A box wholly outside the result gives an empty saved_, which the copy loops then skip.
    saved_ = RasterImage(std::max(right - left, 0), std::max(bottom - top, 0), result_->format());
    CopyBoxFromResult();
    // drawn_ is set before drawing, so a failed drawing below is undone by EraseText.
    drawn_ = true;
    Canvas canvas(*result_);
    Status s;
    if (settings_.shadow) {
        CanvasFont shadow = font;
        shadow.colour = kBlack;
        // The black shadow goes one pixel down and right, and the text is drawn over it
        // afterwards.
        s = WriteAntiAlias(canvas, shadow, boxOrigin_.x + 1, boxOrigin_.y + 1, spaced, engine_);
    }
    if (s.ok()) s = WriteAntiAlias(canvas, font, boxOrigin_.x, boxOrigin_.y, spaced, engine_);
    if (!s.ok()) {
        EraseText();
        return s;
    }
    // The blend mixes the whole saved area, shadow included, with what lay there before.
    if (settings_.opacity < kOpaqueText)
        BlendWithSaved(*result_, saved_, savedOrigin_.x, savedOrigin_.y, settings_.opacity);
    return Status::Ok();
}

void TextOverlay::EraseText() {
    if (!drawn_ || !result_) return;
    // Puts back only the part of the box that was saved, which lies inside the result.
    CopyInside(*result_, saved_, savedOrigin_.x, savedOrigin_.y);
    drawn_ = false;
}

}  // namespace bv
