#pragma once
// The three looks of the windows: Charcoal, Slate and Obsidian. A look is a
// toolkit palette and style sheet for every window, the colours of the
// picture panels' background, and the tint of the tool-bar icons.

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

namespace bv::ui {

// The colours of a picture panel's background: fill, the diagonal lines
// (Slate alternates two line colours), and the outline of framed shapes.
struct PanelColours {
    QColor background;
    QColor line;
    QColor alternateLine;
    QColor outline;
};

// The colours a look gives every window; the palette and the style sheet are
// both made from these, so the two never disagree.
struct WindowColours {
    QColor window;         // window and dialog background
    QColor bar;            // menu bar, tool bar and status bar
    QColor base;           // edit fields, lists, progress-bar trough
    QColor alternateBase;  // alternate list rows
    QColor button;         // push buttons, combo boxes, slider handles
    QColor text;           // every ordinary text
    QColor disabledText;   // texts of disabled controls and menu entries
    QColor outline;        // borders of menus, bars, group boxes, tool tips
    QColor hover;          // background of a tool-bar button under the mouse
    QColor accent;         // selection, progress chunk, slider fill
    QColor accentText;     // text drawn on the accent
    QColor toolTip;        // tool-tip background
    QColor link;
};

// Style numbers are those of the settings file (kCharcoalWindowStyle...);
// anything else reads as Obsidian.
int NormalisedWindowStyle(int style);
// The Insert key's cycle: Charcoal -> Obsidian -> Slate -> Charcoal.
int NextWindowStyle(int style);
// The Appearance menu's entry: "Charcoal", "Slate" or "Obsidian".
QString WindowStyleMenuName(int style);
PanelColours PanelColoursFor(int style);
// Charcoal and Obsidian are dark and use the light-on-dark icons.
bool DarkWindowStyle(int style);

WindowColours WindowColoursFor(int style);
// The full palette of a look: every role in every colour group is set, so
// applying it leaves nothing of the previous look's palette.
QPalette WindowPalette(int style);
// The application style sheet of a look (menus, bars, tool tips, sliders,
// progress bar, group boxes, the parameters window's frame and preview).
QString WindowStyleSheet(int style);
// The contrast ratio of two colours (1 to 21, from relative luminance); texts
// of a look keep at least 4.5 against their background, disabled texts 2.
double ContrastRatio(const QColor& a, const QColor& b);

// Applies the look to every window of the application: the Fusion style,
// the palette and the style sheet, replacing whatever look was applied before.
void ApplyWindowStyle(QApplication& app, int style);

}  // namespace bv::ui
