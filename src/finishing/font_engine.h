#pragma once
// Fonts for the text overlay. fontconfig finds the font for a family and style
// (the closest installed one when the family is absent) and, character by
// character, a fallback font for what that font lacks; HarfBuzz shapes the
// line (joining scripts, right-to-left runs, CJK); FreeType draws the glyphs
// as one-bit coverage, since the overlay does its own antialiasing.
//
// An engine caches its FreeType library, faces and fallback lists. It is not
// thread-safe: use one per thread or per owner.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace bv {

struct FontRequest {
    std::string family;
    int pixelSize = 16;  // the em height in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

// The installed font fontconfig chose, and what must be synthesised because
// the font lacks the asked-for weight or slant.
struct ResolvedFont {
    std::string family;
    std::string file;
    int index = 0;  // face index within the file
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

struct ShapedGlyph {
    int face = 0;             // the engine's face that draws it (see FaceInfo)
    uint32_t glyphIndex = 0;  // 0 is the face's missing-glyph box
    int x = 0;                // origin of the glyph, pixels right of the line start
    int rise = 0;             // pixels above the baseline
    uint32_t cluster = 0;     // index of the first code point of the text it shows
};

// One line of text, laid out: glyphs in visual order, left to right.
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    int width = 0;   // the line's advance
    int ascent = 0;  // baseline below the top of the line
    int height = 0;  // ascent + descent of the requested font
    bool underline = false;
    bool strikeout = false;
    // Decoration bars: top row relative to the baseline (down is positive) and thickness.
    int underlineTop = 0;
    int underlineThickness = 1;
    int strikeoutTop = 0;
    int strikeoutThickness = 1;
};

// One bit per pixel; drawing outside is clipped.
class MonoMask {
  public:
    MonoMask() = default;
    MonoMask(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    bool Get(int x, int y) const {
        return (bits_[static_cast<size_t>(y) * stride_ + (x >> 3)] >> (x & 7)) & 1;
    }
    void Set(int x, int y);
    void SetRect(int left, int top, int right, int bottom);
    bool Any() const;

  private:
    int width_ = 0;
    int height_ = 0;
    size_t stride_ = 0;
    std::vector<uint8_t> bits_;
};

class FontEngine {
  public:
    FontEngine();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // The installed font fontconfig gives for the family and style.
    Result<ResolvedFont> Resolve(const std::string& family, bool bold, bool italic);

    // Lays out one line of UTF-8 text (invalid bytes read as U+FFFD). The
    // direction of each run follows its characters: a paragraph starting with
    // a right-to-left letter reads right to left, numbers keep their order.
    Result<ShapedLine> Shape(const FontRequest& request, std::string_view utf8);

    // Sets the ink of the line, with the line's top-left at (left, top), in mask.
    void DrawMono(const ShapedLine& line, int left, int top, MonoMask& mask);

    // The font behind a glyph's face number.
    const ResolvedFont& FaceInfo(int face) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The UTF-8 text as code points; an invalid or truncated sequence gives U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace bv
