#pragma once
// Tool-bar icons, drawn in code in two tints: dark strokes for the light
// window style and light strokes for the dark ones.

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace bv::ui {

// The tool bar's icons in their order on the bar (1 to 17), then the extra
// commands of the bar: Draw and Stop.
enum class ToolIcon {
    Open = 1,
    Save,
    Copy,
    Paste,
    Undo,
    Redo,
    Crop,
    ModifySource,
    Parameters,
    AddText,
    Print,
    About,
    Help,
    Donation,
    ZoomOut,
    Zoom100,
    ZoomIn,
    Draw,
    Stop,
};

inline constexpr int kToolIconCount = static_cast<int>(ToolIcon::Stop);
// Icons are drawn on a 64-pixel grid and shown at 32 on the bar.
inline constexpr int kToolIconDrawSize = 64;
inline constexpr int kToolIconShowSize = 32;

// The colours of one tint: the line art, the warm accent of details, and the
// stop sign (red with a white mark in both tints).
struct IconColours {
    QColor stroke;
    QColor accent;
    QColor stop;
    QColor stopMark;
};
// A disabled icon is drawn in greys that recede into the bar; the toolkit's own
// greying keeps light strokes bright, so disabled commands would look enabled.
IconColours IconColoursFor(bool lightOnDark, bool enabled = true);

// One icon drawn at side x side pixels on a transparent background.
QPixmap ToolBarPixmap(ToolIcon icon, bool lightOnDark, int side, bool enabled = true);
// The icon with pixmaps drawn at 32 and 64 pixels, enabled and disabled.
QIcon ToolBarIcon(ToolIcon icon, bool lightOnDark);

}  // namespace bv::ui
