#pragma once
// The system clipboard: pictures in and out.

#include "core/raster_image.h"

namespace bv::ui {

// The picture on the clipboard as Bgr24; empty when it holds none.
RasterImage ClipboardPicture();
void PutPictureOnClipboard(const RasterImage& picture);

}  // namespace bv::ui
