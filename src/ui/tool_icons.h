#pragma once
// Tool-bar icons, drawn in code in two tints: dark strokes for the light
// window style and light strokes for the dark ones.

#include <QIcon>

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

QIcon ToolBarIcon(ToolIcon icon, bool lightOnDark);

// Earlier single-tint icons, kept until the tool bar uses ToolBarIcon.
QIcon CopyIcon();
QIcon PasteIcon();
QIcon ParametersIcon();
QIcon DrawIcon();
QIcon StopIcon();

}  // namespace bv::ui
