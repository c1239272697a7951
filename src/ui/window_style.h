#pragma once
// The three looks of the windows: Charcoal, Slate and Obsidian. A look is a
// toolkit palette and style sheet for every window, the colours of the
// picture panels' background, and the tint of the tool-bar icons.

#include <QColor>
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
// Applies the look to every window of the application.
void ApplyWindowStyle(QApplication& app, int style);

}  // namespace bv::ui
