#pragma once
// Writing one line of text onto the result image: 2x supersampled glyphs, an
// optional black drop shadow, an opacity blend with the background, and a
// position from nine anchors or set freely. The add-text window drives a
// TextOverlay live; the finishing pipeline calls WriteTextOverlay.
//
// Font sizes are points at 96 pixels per inch: the em height in pixels is
// points * 96 / 72, rounded (12 points are 16 pixels).

#include <string>
#include <string_view>

#include "core/canvas.h"
#include "core/raster_image.h"
#include "core/status.h"
#include "finishing/text_settings.h"

namespace bv {

class FontEngine;

// What the anchors need to know about the frame around the picture: with the
// add-frame option set the text keeps inside the frame margin, the margins
// being half the difference between the result's and the source's size.
struct TextFrameInfo {
    bool addFrame = false;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

// Writes the text of settings onto result as the add-text window's "OK" does
// (activation, then the final drawing). result must be Bgr24 or Bgra32. A text
// that cannot be drawn (bad settings, no usable font) leaves result untouched
// and says why. engine may be null: a font engine of the calling thread is used then.
Status WriteTextOverlay(RasterImage& result, const TextSettings& settings,
                        const TextFrameInfo& frame = {}, FontEngine* engine = nullptr);

inline constexpr int kScreenDpi = 96;
inline constexpr int kPointsPerInch = 72;
// The em height in pixels of a font size in points, rounded half up.
int TextPixelSize(int points);

// The font a canvas writes with.
struct CanvasFont {
    std::string name = kDefaultFontName;
    int pointSize = kDefaultTextPointSize;
    FontStyle style;
    Colour colour = kWhite;
};

// textWidth and textHeight of a line: its advance and the font's line height.
struct TextExtent {
    int width = 0;
    int height = 0;
};
Result<TextExtent> MeasureText(FontEngine& engine, const CanvasFont& font, std::string_view text);

// Writes text with its top-left at (x, y), 2x supersampled: the box of
// textWidth + 10 by textHeight is enlarged twice, the text is drawn on it at
// (-2, 0) in the font at twice its size without antialiasing, and every 2x2
// block is averaged back per channel (sum of the four shifted right by 2).
// Pixels outside the canvas are left alone.
Status WriteAntiAlias(Canvas& canvas, const CanvasFont& font, int x, int y, std::string_view text,
                      FontEngine& engine);

struct ScrollRange {
    int min = 0;
    int max = 0;
};

// The add-text window's drawing: it keeps the background under the text box,
// so the text can be moved and changed live and taken away again.
class TextOverlay {
  public:
    explicit TextOverlay(FontEngine& engine) : engine_(engine) {}

    // Opening: takes the settings, places the text (at its anchor, or for anchor
    // 0 at the stored position when that is not negative) and draws it over
    // result, keeping the background. Bad settings leave result untouched.
    Status Activate(RasterImage& result, const TextSettings& settings,
                    const TextFrameInfo& frame = {});
    // A live change of any setting: the background comes back, an anchored text
    // is placed at its anchor again (anchor 0 takes x and y of settings), and
    // the text is drawn anew.
    Status Change(const TextSettings& settings);
    // "OK": the final drawing; the text stays on the result.
    Status Accept();
    // "Cancel": the result is as it was before activation.
    void Cancel() { EraseText(); }

    // Saves the box background, draws shadow and text, blends by the opacity.
    Status WriteText();
    // Puts the saved box background back.
    void EraseText();
    // Places the text at its anchor (anchors 1 to 9); anchor 0 keeps x and y.
    void SetPos();

    int x() const { return x_; }
    int y() const { return y_; }
    ScrollRange xRange() const;
    ScrollRange yRange() const;
    bool textDrawn() const { return drawn_; }
    // The settings as drawn, with unset values resolved and x, y the position.
    const TextSettings& settings() const { return settings_; }

  private:
    Status TakeSettings(const TextSettings& settings);
    CanvasFont Font() const;
    void CopyBoxFromResult();

    FontEngine& engine_;
    RasterImage* result_ = nullptr;
    TextSettings settings_;
    TextFrameInfo frame_;
    TextExtent extent_;    // of the text alone
    int anchorWidth_ = 0;  // the width the anchors use: of text + " " for italics
    int x_ = 0;
    int y_ = 0;
    RasterImage saved_;  // the result under the part of the box inside it
    Point boxOrigin_;    // where the text box starts
    Point savedOrigin_;  // where saved_ lies on the result
    bool drawn_ = false;
};

}  // namespace bv
