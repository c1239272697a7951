#pragma once
// Writing one line of text onto the result image: 2x supersampled glyphs, an
// optional black drop shadow, an opacity blend with the background, and a
// position from nine anchors or set freely. The add-text window drives a
// TextOverlay live; the finishing pipeline calls WriteTextOverlay.

#include <string>
#include <vector>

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
// that cannot be drawn (no usable font) leaves result untouched and says why.
// engine may be null: a font engine of the calling thread is used then.
Status WriteTextOverlay(RasterImage& result, const TextSettings& settings,
                        const TextFrameInfo& frame = {}, FontEngine* engine = nullptr);

}  // namespace bv
