/*
 * Moves pictures between the system clipboard and RasterImage, converting through QImage in both
 * directions.
 */
#include "ui/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "ui/image_convert.h"

namespace bv::ui {

RasterImage ClipboardPicture() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    // No clipboard data, or data without an image, gives the empty RasterImage.
    if (data == nullptr || !data->hasImage()) return {};
    return FromQImage(clipboard->image());
}

void PutPictureOnClipboard(const RasterImage& picture) {
    // An empty picture leaves the clipboard's current contents as they are.
    if (picture.empty()) return;
    QGuiApplication::clipboard()->setImage(ToQImage(picture));
}

}  // namespace bv::ui
