/*
 * A tool-bar line edit for the zoom: closed, it shows zoom_ as "N %"; focused, it shows the bare
 * number for typing. Enter passes the typed text through TypedZoom and emits ZoomTyped only for a
 * zoom it accepts. Every way of closing writes zoom_ back into the text, so rejected input simply
 * disappears.
 */
#include "ui/zoom_field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

#include "ui/picture_panels.h"

namespace bv::ui {

namespace {

constexpr int kMaxTypedDigits = 4;

}  // namespace

std::optional<int> TypedZoom(const QString& text) {
    // Four characters at most, so "1000" fits and "01000" is refused; leading zeros within four,
    // as in "0050", give 50.
    if (text.isEmpty() || text.size() > kMaxTypedDigits) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int zoom = text.toInt();
    if (zoom < kMinZoom || zoom > kMaxZoom) return std::nullopt;
    return zoom;
}

ZoomField::ZoomField(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setMaxLength(8);
    ShowZoom(zoom_);
}

void ZoomField::ShowZoom(int zoom) {
    zoom_ = zoom;
    // While the user is typing, the text is left alone; the new zoom shows when the field closes.
    if (!hasFocus()) setText(QString("%1 %").arg(zoom_));
}

void ZoomField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    setText(QString::number(zoom_));
    // Selected after the click that opened the field has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

void ZoomField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    setText(QString("%1 %").arg(zoom_));
}

void ZoomField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (const std::optional<int> zoom = TypedZoom(text().trimmed())) {
                zoom_ = *zoom;
                Q_EMIT ZoomTyped(*zoom);
            }
            Close();
            return;
        case Qt::Key_Escape:
            Close();
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void ZoomField::Close() {
    clearFocus();
    setText(QString("%1 %").arg(zoom_));
}

}  // namespace bv::ui
