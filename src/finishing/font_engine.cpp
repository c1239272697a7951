/*
 * Lays out and rasterises single lines of text for the overlay. Shape gets or builds a cached
 * FontChain for the request, which is a fontconfig match plus a sorted fallback list. It decodes
 * the UTF-8, splits the code points into runs of one level, face and script, orders the runs with
 * VisualRunOrder, and shapes each with HarfBuzz onto one shared pen. DrawMono then reloads each
 * glyph from its face number and sets its one-bit ink and any decoration bars in a MonoMask. Faces
 * and chains live in the Impl, found again by string keys.
 */
#include "finishing/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "finishing/font_bidi.h"

namespace bv {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// Hinted for one-bit rendering, so advances are whole pixels.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO;
// Sentinels kept in FontChain::fallbackFaces: one marks a font not yet tried, the other a font
// that failed to load and is never retried.
constexpr int kFaceUnloadable = -2;
constexpr int kFaceNotLoaded = -1;

// A 26.6 fixed-point length to whole pixels, halves up.
int PixelsFrom26Dot6(FT_Pos v) {
    // Example: 80 (1.25 px) gives 112 >> 6 = 1, and 96 (1.5 px) gives 2.
    return static_cast<int>((v + 32) >> 6);
}
// A 26.6 fixed-point length to whole pixels, rounded up.
int CeilPixelsFrom26Dot6(FT_Pos v) {
    // Example: 65, just over one pixel, gives 128 >> 6 = 2, while 64 gives 1.
    return static_cast<int>((v + 63) >> 6);
}

// Copies the string out of the pattern's storage; an absent object gives an empty string.
std::string PatternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

// value is preset to the fallback, and the lookup's result code is not checked.
int PatternInt(FcPattern* pattern, const char* object, int fallback) {
    int value = fallback;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

ResolvedFont FontFromPattern(FcPattern* font, bool bold, bool italic) {
    ResolvedFont r;
    r.family = PatternString(font, FC_FAMILY);
    r.file = PatternString(font, FC_FILE);
    r.index = PatternInt(font, FC_INDEX, 0);
    // Bold is synthesised only when asked for and the matched weight is below demibold. Italic is
    // synthesised only when asked for and the font is roman, so an oblique font counts as slanted.
    r.syntheticBold = bold && PatternInt(font, FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD;
    r.syntheticItalic = italic && PatternInt(font, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN;
    return r;
}

// The request as fontconfig matches it, after the configured substitutions.
FcPattern* RequestPattern(const std::string& family, bool bold, bool italic, int pixelSize) {
    // The caller owns the returned pattern and must destroy it. A pixel size of 0, as Resolve
    // passes, leaves the size out of the match.
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (pixelSize > 0) FcPatternAddDouble(p, FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    return p;
}

// Owns one FreeType face set to one pixel size, and the HarfBuzz font made on it.
struct Face {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    ResolvedFont info;
    int extraAdvance = 0;  // pixels a synthetic bold adds to every advance

    ~Face() {
        // The HarfBuzz font holds a reference to the FreeType face, so it is released first.
        if (hb) hb_font_destroy(hb);
        if (ft) FT_Done_Face(ft);
    }
    // Glyph index 0 means the face's character map lacks the code point.
    bool Has(char32_t cp) const { return FT_Get_Char_Index(ft, cp) != 0; }
};

// The fonts that draw one request: the matched font, then fontconfig's
// fallback list for characters it lacks, loaded when first needed.
struct FontChain {
    int primary = 0;
    bool bold = false;
    bool italic = false;
    // Kept after matching because FaceFor prepares each fallback font against it.
    FcPattern* pattern = nullptr;
    FcFontSet* fallbacks = nullptr;
    // Runs parallel to fallbacks->fonts and is filled in lazily by FaceFor.
    std::vector<int> fallbackFaces;  // a face number, or kFaceNotLoaded / kFaceUnloadable

    ~FontChain() {
        if (fallbacks) FcFontSetDestroy(fallbacks);
        if (pattern) FcPatternDestroy(pattern);
    }
};

// A run of code points that one face shapes in one direction.
struct Run {
    size_t start = 0;
    size_t length = 0;
    uint8_t level = 0;
    int face = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

bool IsScriptNeutral(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Characters of no script (spaces, punctuation, marks) take the script around them.
std::vector<hb_script_t> ResolvedScripts(const std::u32string& text) {
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(text.size());
    // The forward pass leaves neutral only the characters before the first scripted one, and the
    // backward pass gives those the next real script. Example: in "(abc" the parenthesis becomes
    // Latin. Text with no scripted character stays Common throughout.
    hb_script_t previous = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < text.size(); ++i) {
        hb_script_t s = hb_unicode_script(funcs, text[i]);
        if (IsScriptNeutral(s)) s = previous;
        scripts[i] = previous = s;
    }
    hb_script_t next = HB_SCRIPT_COMMON;
    for (size_t i = text.size(); i > 0; --i) {
        if (IsScriptNeutral(scripts[i - 1]))
            scripts[i - 1] = next;
        else
            next = scripts[i - 1];
    }
    return scripts;
}

}  // namespace

// Negative sizes become 0. Each row is padded to whole bytes, so a width of 10 takes a stride of
// 2.
MonoMask::MonoMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stride_((static_cast<size_t>(width_) + 7) / 8),
      bits_(stride_ * height_, 0) {}

void MonoMask::Set(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Bit x & 7 of the byte holds pixel x, least significant bit first, matching Get.
    bits_[static_cast<size_t>(y) * stride_ + (x >> 3)] |= static_cast<uint8_t>(1u << (x & 7));
}

// A half-open rectangle clipped to the mask; an empty or inverted one sets nothing.
void MonoMask::SetRect(int left, int top, int right, int bottom) {
    for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width_); ++x) Set(x, y);
}

bool MonoMask::Any() const {
    return std::any_of(bits_.begin(), bits_.end(), [](uint8_t b) { return b != 0; });
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            // A stray continuation byte, or a lead byte above F7, becomes one U+FFFD for one byte.
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        size_t k = 1;
        // Stops at the first byte that is not a continuation, or at the end of the input.
        for (; k <= static_cast<size_t>(extra) && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        // A short sequence gives one U+FFFD and skips only the bytes read, so the next byte starts
        // afresh. Overlong forms, values above U+10FFFF and surrogates are rejected whole.
        // Example: C0 80 decodes to 0, below the minimum 0x80, so it gives U+FFFD and skips two
        // bytes.
        if (k <= static_cast<size_t>(extra) || cp < minimum || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacementCharacter);
            i += k;
            continue;
        }
        out.push_back(cp);
        i += k;
    }
    return out;
}

struct FontEngine::Impl {
    FT_Library library = nullptr;
    Status initStatus;
    std::vector<std::unique_ptr<Face>> faces;
    std::map<std::string, int> faceByKey;
    std::map<std::string, std::unique_ptr<FontChain>> chains;
    hb_buffer_t* buffer = nullptr;

    Impl() {
        // A failure is kept in initStatus and returned by every Shape call; the engine itself
        // still constructs.
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            initStatus = Status::Error("the font library (FreeType) could not be started");
        }
        buffer = hb_buffer_create();
    }
    ~Impl() {
        hb_buffer_destroy(buffer);
        // The faces must be released before FT_Done_FreeType. The destructor body runs before
        // members are destroyed, so they are cleared here.
        chains.clear();
        faces.clear();
        if (library) FT_Done_FreeType(library);
    }

    Result<int> LoadFace(const ResolvedFont& info, int pixelSize);
    Result<FontChain*> Chain(const FontRequest& request);
    int FaceFor(FontChain& chain, char32_t cp, int previous, bool neutral, int pixelSize);
    std::vector<Run> Itemise(FontChain& chain, const std::u32string& text, int pixelSize);
    void ShapeRun(const Run& run, const std::u32string& text, int& pen, ShapedLine& line);
    void SetDecorations(const Face& face, ShapedLine& line) const;
    void DrawGlyph(const ShapedGlyph& glyph, int originX, int baseline, MonoMask& mask);
};

Result<int> FontEngine::Impl::LoadFace(const ResolvedFont& info, int pixelSize) {
    // The cache holds one face per file, face index, pixel size and synthesis flags. A failed load
    // is not cached, so it is tried again next time.
    const std::string key = info.file + '\n' + std::to_string(info.index) + '\n' +
                            std::to_string(pixelSize) + (info.syntheticBold ? "b" : "") +
                            (info.syntheticItalic ? "i" : "");
    if (auto it = faceByKey.find(key); it != faceByKey.end()) return it->second;
    auto face = std::make_unique<Face>();
    face->info = info;
    if (FT_New_Face(library, info.file.c_str(), info.index, &face->ft) != 0) {
        face->ft = nullptr;
        return Status::Error("the font file " + info.file + " could not be opened");
    }
    if (FT_IS_SCALABLE(face->ft)) {
        if (FT_Set_Pixel_Sizes(face->ft, 0, static_cast<FT_UInt>(pixelSize)) != 0)
            return Status::Error("the font " + info.family + " cannot be sized");
    } else if (face->ft->num_fixed_sizes > 0) {
        // A bitmap font: the strike nearest the size asked for.
        int best = 0;
        // Ties keep the earlier strike. A face with neither outlines nor strikes is left unsized.
        for (int i = 1; i < face->ft->num_fixed_sizes; ++i)
            if (std::abs(face->ft->available_sizes[i].height - pixelSize) <
                std::abs(face->ft->available_sizes[best].height - pixelSize))
                best = i;
        FT_Select_Size(face->ft, best);
    }
    if (info.syntheticBold) {
        // The em size in 26.6 pixels divided by 24. A 24-pixel em gives 1536 / 24 = 64, one pixel
        // of extra advance; a 48-pixel em gives two. At least one pixel is always added.
        const FT_Pos strength =
            FT_MulFix(face->ft->units_per_EM, face->ft->size->metrics.y_scale) / 24;
        face->extraAdvance = std::max(1, PixelsFrom26Dot6(strength));
    }
    face->hb = hb_ft_font_create_referenced(face->ft);
    FT_Int32 flags = kLoadFlags;
    // Synthesis works on outlines, so embedded bitmaps are refused. DrawGlyph loads with the same
    // flags, so shaped advances and drawn glyphs come from the same glyph data.
    if (info.syntheticBold || info.syntheticItalic) flags |= FT_LOAD_NO_BITMAP;
    hb_ft_font_set_load_flags(face->hb, flags);
    // Faces are only appended, so a face number stays valid for the engine's life.
    const int number = static_cast<int>(faces.size());
    faces.push_back(std::move(face));
    faceByKey.emplace(key, number);
    return number;
}

Result<FontChain*> FontEngine::Impl::Chain(const FontRequest& request) {
    // One chain per family, size and style. On a failure the chain is discarded, and the request
    // is matched again next time.
    const std::string key = request.family + '\n' + std::to_string(request.pixelSize) +
                            (request.bold ? "b" : "") + (request.italic ? "i" : "");
    if (auto it = chains.find(key); it != chains.end()) return it->second.get();
    auto chain = std::make_unique<FontChain>();
    chain->bold = request.bold;
    chain->italic = request.italic;
    chain->pattern =
        RequestPattern(request.family, request.bold, request.italic, request.pixelSize);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, chain->pattern, &result);
    if (!match) return Status::Error("no installed font matches '" + request.family + "'");
    const ResolvedFont primary = FontFromPattern(match, request.bold, request.italic);
    FcPatternDestroy(match);
    Result<int> face = LoadFace(primary, request.pixelSize);
    if (!face.ok()) return face.status();
    chain->primary = *face;
    // With trimming, FcFontSort drops fonts that add no characters to those before them. A null
    // result leaves the chain with only its primary face.
    chain->fallbacks = FcFontSort(nullptr, chain->pattern, FcTrue, nullptr, &result);
    if (chain->fallbacks)
        chain->fallbackFaces.assign(static_cast<size_t>(chain->fallbacks->nfont), kFaceNotLoaded);
    // The map's unique_ptr keeps the chain at a fixed address, so this pointer stays valid.
    FontChain* raw = chain.get();
    chains.emplace(key, std::move(chain));
    return raw;
}

// The face for one code point: the previous one for characters of no script
// when it has them, else the requested font, else the first fallback that has it.
int FontEngine::Impl::FaceFor(FontChain& chain, char32_t cp, int previous, bool neutral,
                              int pixelSize) {
    // A space or punctuation mark stays in the face of the character before it, so it stays in
    // that run.
    if (neutral && previous >= 0 && faces[previous]->Has(cp)) return previous;
    if (faces[chain.primary]->Has(cp)) return chain.primary;
    // A character the primary lacks first tries the fallback used just before, which keeps a
    // foreign word in one face.
    if (previous >= 0 && previous != chain.primary && faces[previous]->Has(cp)) return previous;
    if (!chain.fallbacks) return chain.primary;
    for (int i = 0; i < chain.fallbacks->nfont; ++i) {
        int& number = chain.fallbackFaces[i];
        if (number == kFaceUnloadable) continue;
        FcPattern* font = chain.fallbacks->fonts[i];
        FcCharSet* charset = nullptr;
        // The charset test avoids opening font files that cannot draw the character.
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, cp))
            continue;
        if (number == kFaceNotLoaded) {
            FcPattern* prepared = FcFontRenderPrepare(nullptr, chain.pattern, font);
            const ResolvedFont info = FontFromPattern(prepared, chain.bold, chain.italic);
            FcPatternDestroy(prepared);
            Result<int> loaded = LoadFace(info, pixelSize);
            number = loaded.ok() ? *loaded : kFaceUnloadable;
            if (number == kFaceUnloadable) continue;
        }
        // The charset can claim a character that the face's character map lacks; the search then
        // goes on.
        if (faces[number]->Has(cp)) return number;
    }
    // When no font has the character, the primary face draws its missing-glyph box.
    return chain.primary;
}

std::vector<Run> FontEngine::Impl::Itemise(FontChain& chain, const std::u32string& text,
                                           int pixelSize) {
    const std::vector<uint8_t> levels = BidiLevels(text);
    const std::vector<hb_script_t> scripts = ResolvedScripts(text);
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    std::vector<Run> runs;
    int previous = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool neutral = IsScriptNeutral(hb_unicode_script(funcs, text[i]));
        const int face = FaceFor(chain, text[i], previous, neutral, pixelSize);
        previous = face;
        // A new run starts whenever the level, face or resolved script changes. Example: "ab", a
        // space and two Hebrew letters make two runs, "ab " at level 0 in Latin and the Hebrew at
        // level 1.
        if (!runs.empty() && runs.back().level == levels[i] && runs.back().face == face &&
            runs.back().script == scripts[i]) {
            ++runs.back().length;
            continue;
        }
        runs.push_back({i, 1, levels[i], face, scripts[i]});
    }
    return runs;
}

void FontEngine::Impl::ShapeRun(const Run& run, const std::u32string& text, int& pen,
                                ShapedLine& line) {
    hb_buffer_clear_contents(buffer);
    // The whole text is passed as context with the run as the item, so shaping at run edges sees
    // the neighbouring characters, and clusters are indexes into the whole text.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(run.start),
                        static_cast<int>(run.length));
    // Odd levels are shaped right to left. HarfBuzz then returns the glyphs in visual order, so
    // the loop still walks left to right.
    hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    hb_buffer_set_language(buffer, hb_language_get_default());
    const Face& face = *faces[run.face];
    hb_shape(face.hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.face = run.face;
        g.glyphIndex = infos[i].codepoint;
        g.cluster = infos[i].cluster;
        g.x = pen + PixelsFrom26Dot6(positions[i].x_offset);
        // HarfBuzz's y offsets point up, the same way rise does.
        g.rise = PixelsFrom26Dot6(positions[i].y_offset);
        line.glyphs.push_back(g);
        pen += PixelsFrom26Dot6(positions[i].x_advance);
        // Zero-advance glyphs such as combining marks get no bold widening, so they stay over
        // their base.
        if (positions[i].x_advance != 0) pen += face.extraAdvance;
    }
}

void FontEngine::Impl::SetDecorations(const Face& face, ShapedLine& line) const {
    const FT_Face ft = face.ft;
    const FT_Fixed yScale = ft->size->metrics.y_scale;
    // FreeType gives the underline's centre, negative below the baseline. Negating it gives a
    // downward offset, and subtracting half the thickness gives the top row.
    if (FT_IS_SCALABLE(ft) && ft->underline_thickness > 0) {
        const FT_Pos thickness = FT_MulFix(ft->underline_thickness, yScale);
        const FT_Pos centre = -FT_MulFix(ft->underline_position, yScale);
        line.underlineThickness = std::max(1, PixelsFrom26Dot6(thickness));
        line.underlineTop = PixelsFrom26Dot6(centre) - line.underlineThickness / 2;
    } else {
        line.underlineThickness = 1;
        // Without the metric, the line is a one-pixel bar halfway through the descent, at least
        // one row below the baseline.
        line.underlineTop = std::max(1, (line.height - line.ascent) / 2);
    }
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // FreeType reports version 0xFFFF for a face without an OS/2 table.
    if (FT_IS_SCALABLE(ft) && os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        line.strikeoutThickness =
            std::max(1, PixelsFrom26Dot6(FT_MulFix(os2->yStrikeoutSize, yScale)));
        // The OS/2 strikeout position is the bar's top above the baseline, so the sign is changed.
        line.strikeoutTop = -PixelsFrom26Dot6(FT_MulFix(os2->yStrikeoutPosition, yScale));
    } else {
        line.strikeoutThickness = line.underlineThickness;
        // Fallback: a third of the ascent above the baseline, so an ascent of 12 puts the bar at
        // -4.
        line.strikeoutTop = -line.ascent / 3;
    }
}

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {}
FontEngine::~FontEngine() = default;

Result<ResolvedFont> FontEngine::Resolve(const std::string& family, bool bold, bool italic) {
    // Size 0 leaves the pixel size out of the match. No face is loaded, and the cached chains are
    // left as they are.
    FcPattern* pattern = RequestPattern(family, bold, italic, 0);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return Status::Error("no installed font matches '" + family + "'");
    ResolvedFont font = FontFromPattern(match, bold, italic);
    FcPatternDestroy(match);
    return font;
}

Result<ShapedLine> FontEngine::Shape(const FontRequest& request, std::string_view utf8) {
    if (!impl_->initStatus.ok()) return impl_->initStatus;
    if (request.pixelSize < 1) return Status::Error("the font size must be at least one pixel");
    Result<FontChain*> chain = impl_->Chain(request);
    if (!chain.ok()) return chain.status();
    const Face& primary = *impl_->faces[(*chain)->primary];
    ShapedLine line;
    // Line metrics come from the primary face alone, whatever fallbacks the text uses.
    const FT_Size_Metrics& metrics = primary.ft->size->metrics;
    line.ascent = CeilPixelsFrom26Dot6(metrics.ascender);
    // The descender is negative, so it is negated; both parts round up to whole pixels.
    line.height = line.ascent + CeilPixelsFrom26Dot6(-metrics.descender);
    line.underline = request.underline;
    line.strikeout = request.strikeout;
    // Must come after the ascent and height are set, because the fallback decorations are derived
    // from them.
    impl_->SetDecorations(primary, line);

    const std::u32string text = DecodeUtf8(utf8);
    const std::vector<Run> runs = impl_->Itemise(**chain, text, request.pixelSize);
    std::vector<uint8_t> runLevels;
    for (const Run& run : runs) runLevels.push_back(run.level);
    int pen = 0;
    // Runs are shaped in visual order onto one pen, so glyph x values already run left to right.
    for (int r : VisualRunOrder(runLevels)) impl_->ShapeRun(runs[r], text, pen, line);
    line.width = pen;
    return line;
}

void FontEngine::Impl::DrawGlyph(const ShapedGlyph& glyph, int originX, int baseline,
                                 MonoMask& mask) {
    const Face& face = *faces[glyph.face];
    FT_Int32 flags = kLoadFlags;
    if (face.info.syntheticBold || face.info.syntheticItalic) flags |= FT_LOAD_NO_BITMAP;
    // A glyph that fails to load or render is skipped silently.
    if (FT_Load_Glyph(face.ft, glyph.glyphIndex, flags) != 0) return;
    FT_GlyphSlot slot = face.ft->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (face.info.syntheticItalic) FT_GlyphSlot_Oblique(slot);
        if (face.info.syntheticBold) FT_GlyphSlot_Embolden(slot);
    }
    // Embedded bitmap strikes arrive already rendered; outlines are rendered to one bit per pixel.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = originX + glyph.x + slot->bitmap_left;
    // bitmap_top is the distance from the baseline up to the bitmap's top row.
    const int top = baseline - glyph.rise - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        const int y = top + static_cast<int>(row);
        // Rows outside the mask are skipped here; columns are clipped by Set.
        if (y < 0 || y >= mask.height()) continue;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            bool ink = false;
            switch (bitmap.pixel_mode) {
                case FT_PIXEL_MODE_MONO:
                    // FreeType packs mono rows most significant bit first, the reverse of
                    // MonoMask's order.
                    ink = (src[col >> 3] >> (7 - (col & 7))) & 1;
                    break;
                case FT_PIXEL_MODE_GRAY:
                    // Grey coverage and colour alpha are thresholded at half.
                    ink = src[col] >= 128;
                    break;
                case FT_PIXEL_MODE_BGRA:
                    ink = src[col * 4 + 3] >= 128;
                    break;
                default:
                    break;
            }
            if (ink) mask.Set(left + static_cast<int>(col), y);
        }
    }
}

void FontEngine::DrawMono(const ShapedLine& line, int left, int top, MonoMask& mask) {
    // The bars span the line's full advance, starting at left.
    const int baseline = top + line.ascent;
    for (const ShapedGlyph& glyph : line.glyphs) impl_->DrawGlyph(glyph, left, baseline, mask);
    if (line.underline)
        mask.SetRect(left, baseline + line.underlineTop, left + line.width,
                     baseline + line.underlineTop + line.underlineThickness);
    if (line.strikeout)
        mask.SetRect(left, baseline + line.strikeoutTop, left + line.width,
                     baseline + line.strikeoutTop + line.strikeoutThickness);
}

const ResolvedFont& FontEngine::FaceInfo(int face) const {
    // at() throws std::out_of_range for a number the engine never gave out.
    return impl_->faces.at(face)->info;
}

}  // namespace bv
