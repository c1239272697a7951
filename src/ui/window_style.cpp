#include "ui/window_style.h"

#include <QApplication>

#include "document/settings_file.h"
#include "ui/startup.h"

namespace bv::ui {

int NormalisedWindowStyle(int style) {
    return style == kCharcoalWindowStyle || style == kSlateWindowStyle ? style
                                                                       : kObsidianWindowStyle;
}

int NextWindowStyle(int style) {
    switch (NormalisedWindowStyle(style)) {
        case kCharcoalWindowStyle:
            return kObsidianWindowStyle;
        case kObsidianWindowStyle:
            return kSlateWindowStyle;
        default:
            return kCharcoalWindowStyle;
    }
}

QString WindowStyleMenuName(int style) {
    switch (NormalisedWindowStyle(style)) {
        case kCharcoalWindowStyle:
            return "Charcoal";
        case kSlateWindowStyle:
            return "Slate";
        default:
            return "Obsidian";
    }
}

PanelColours PanelColoursFor(int style) {
    switch (NormalisedWindowStyle(style)) {
        case kCharcoalWindowStyle:
            return {QColor(44, 44, 44), QColor(50, 50, 50), QColor(50, 50, 50), QColor(91, 91, 91)};
        case kSlateWindowStyle:
            return {QColor(171, 171, 173), QColor(156, 156, 156), QColor(154, 154, 154),
                    QColor(120, 120, 124)};
        default:
            return {QColor(50, 50, 50), QColor(62, 62, 62), QColor(62, 62, 62),
                    QColor(100, 100, 100)};
    }
}

bool DarkWindowStyle(int style) {
    return NormalisedWindowStyle(style) != kSlateWindowStyle;
}

void ApplyWindowStyle(QApplication& app, int /*style*/) {
    // Placeholder until the three looks exist: every style shows the dark one.
    ApplyObsidianStyle(app);
}

}  // namespace bv::ui
