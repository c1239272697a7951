/*
 * Turns a style number into one of three looks and builds that look's Qt palette and style sheet.
 * Each public function passes the number through NormalisedWindowStyle first, so unknown numbers
 * behave as Obsidian. WindowColoursFor is the single table both WindowPalette and WindowStyleSheet
 * read, and ApplyWindowStyle installs the Fusion style, then the palette, then the sheet.
 * ContrastRatio measures two colours' luminance contrast.
 */
#include "ui/window_style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>

#include "document/settings_file.h"

namespace bv::ui {

// Any number other than the Charcoal or Slate constant, such as 999 or a negative, becomes
// Obsidian.
int NormalisedWindowStyle(int style) {
    return style == kCharcoalWindowStyle || style == kSlateWindowStyle ? style
                                                                       : kObsidianWindowStyle;
}

// An unknown number counts as Obsidian here, so it steps to Slate.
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

// Fields are background, line, alternateLine, outline in order; only Slate gives its two line
// colours different values.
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

// Unknown numbers normalise to Obsidian and therefore count as dark.
bool DarkWindowStyle(int style) {
    return NormalisedWindowStyle(style) != kSlateWindowStyle;
}

WindowColours WindowColoursFor(int style) {
    switch (NormalisedWindowStyle(style)) {
        case kCharcoalWindowStyle:
            // Charcoal greys with a faint cool cast and a steel-blue selection.
            return {.window = QColor(56, 58, 61),
                    .bar = QColor(46, 48, 50),
                    .base = QColor(36, 37, 39),
                    .alternateBase = QColor(46, 48, 50),
                    .button = QColor(68, 70, 74),
                    .text = QColor(222, 224, 227),
                    .disabledText = QColor(124, 127, 131),
                    .outline = QColor(91, 91, 91),
                    .hover = QColor(74, 77, 81),
                    .accent = QColor(62, 112, 162),
                    .accentText = QColor(255, 255, 255),
                    .toolTip = QColor(70, 73, 77),
                    .link = QColor(130, 180, 230)};
        case kSlateWindowStyle:
            // Light slate greys with an emerald selection.
            return {.window = QColor(196, 197, 200),
                    .bar = QColor(182, 183, 186),
                    .base = QColor(232, 233, 235),
                    .alternateBase = QColor(214, 215, 218),
                    .button = QColor(208, 209, 212),
                    .text = QColor(22, 24, 27),
                    .disabledText = QColor(112, 114, 118),
                    .outline = QColor(132, 134, 138),
                    .hover = QColor(210, 222, 216),
                    .accent = QColor(18, 120, 86),
                    .accentText = QColor(255, 255, 255),
                    .toolTip = QColor(240, 241, 243),
                    .link = QColor(10, 102, 72)};
        default:
            // Warm dark greys with an amber selection.
            return {.window = QColor(50, 50, 50),
                    .bar = QColor(42, 42, 42),
                    .base = QColor(36, 36, 36),
                    .alternateBase = QColor(46, 46, 46),
                    .button = QColor(62, 62, 62),
                    .text = QColor(222, 222, 222),
                    .disabledText = QColor(122, 122, 122),
                    .outline = QColor(96, 96, 96),
                    .hover = QColor(72, 66, 60),
                    .accent = QColor(214, 138, 56),
                    .accentText = QColor(0, 0, 0),
                    .toolTip = QColor(62, 62, 62),
                    .link = QColor(240, 170, 90)};
    }
}

QPalette WindowPalette(int style) {
    const WindowColours c = WindowColoursFor(style);
    // This constructor derives the bevel shades (Light, Midlight, Mid, Dark,
    // Shadow) from the button colour for every group; the rest is set below.
    QPalette p(c.button, c.window);
    const bool dark = DarkWindowStyle(style);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The disabled group switches every text role to disabledText and Base to the window
        // colour, so disabled fields blend into the background.
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? c.disabledText : c.text;
        p.setColor(group, QPalette::Window, c.window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, disabled ? c.window : c.base);
        p.setColor(group, QPalette::AlternateBase, c.alternateBase);
        p.setColor(group, QPalette::ToolTipBase, c.toolTip);
        // Tool tips keep the normal text colour in every group, disabled included.
        p.setColor(group, QPalette::ToolTipText, c.text);
        p.setColor(group, QPalette::PlaceholderText, c.disabledText);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, c.button);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, dark ? QColor(255, 255, 255) : QColor(0, 0, 0));
        // A disabled selection uses the outline grey instead of the accent.
        p.setColor(group, QPalette::Highlight, disabled ? c.outline : c.accent);
        p.setColor(group, QPalette::HighlightedText, disabled ? c.disabledText : c.accentText);
        p.setColor(group, QPalette::Link, c.link);
        // darker(f) divides the HSV value by f / 100: the Obsidian link (240, 170, 90) has value
        // 240, which becomes about 185 with 130.
        p.setColor(group, QPalette::LinkVisited, c.link.darker(dark ? 130 : 115));
        p.setColor(group, QPalette::NoRole, c.window);
    }
    if (dark) {
        // Derived from a dark button, Shadow would be lighter than the frame it
        // outlines; keep it black so sunken frames read as sunken.
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    }
    return p;
}

namespace {

// Opaque colours become #rrggbb; translucent ones keep QColor's 0 to 255 alpha in rgba(). Every
// colour built here is opaque, so the sheet gets hex values.
QString Css(const QColor& c) {
    return c.alpha() == 255 ? c.name(QColor::HexRgb)
                            : QString("rgba(%1, %2, %3, %4)")
                                  .arg(c.red())
                                  .arg(c.green())
                                  .arg(c.blue())
                                  .arg(c.alpha());
}

// Replaces each @name in the template by its colour.
QString FillColours(QString sheet, const WindowColours& c, bool dark) {
    // Dark looks lighten and darken more strongly: Charcoal's bar (46, 48, 50) has value 50, which
    // lighter(118) raises to 59.
    const QColor barTop = dark ? c.bar.lighter(118) : c.bar.lighter(108);
    const QColor groove = dark ? c.base : c.outline.lighter(125);
    const QColor handleHover = dark ? c.button.lighter(125) : c.button.lighter(106);
    const QColor pressed = dark ? c.hover.darker(125) : c.hover.darker(108);
    const std::pair<const char*, QColor> names[] = {
        {"@barTop", barTop},           {"@bar", c.bar},
        {"@window", c.window},         {"@base", c.base},
        {"@button", c.button},         {"@text", c.text},
        {"@disabled", c.disabledText}, {"@outline", c.outline},
        {"@hover", c.hover},           {"@pressed", pressed},
        {"@accentText", c.accentText}, {"@accent", c.accent},
        {"@toolTip", c.toolTip},       {"@groove", groove},
        {"@handleHover", handleHover},
    };
    // QString::replace changes every occurrence in array order; if @accent came before
    // @accentText, @accentText would become the accent's hex followed by "Text".
    for (const auto& [name, colour] : names) sheet.replace(name, Css(colour));
    return sheet;
}

// One template for the three looks; only the colours differ. Longer names
// come before their prefixes in FillColours (@barTop before @bar...).
constexpr const char* kSheetTemplate = R"(
QToolTip { color: @text; background-color: @toolTip; border: 1px solid @outline; padding: 3px; }
QMenuBar { background-color: @bar; color: @text; border-bottom: 1px solid @outline; }
QMenuBar::item { background: transparent; padding: 4px 10px; }
QMenuBar::item:selected { background: @hover; }
QMenuBar::item:pressed { background: @accent; color: @accentText; }
QMenuBar::item:disabled { color: @disabled; }
QMenu { background-color: @window; color: @text; border: 1px solid @outline; padding: 4px 0px; }
QMenu::item { padding: 5px 26px 5px 28px; background: transparent; }
QMenu::item:selected { background-color: @accent; color: @accentText; }
QMenu::item:disabled { color: @disabled; }
QMenu::separator { height: 1px; background: @outline; margin: 4px 8px; }
QMenu::indicator { width: 12px; height: 12px; left: 8px; }
QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @barTop, stop:1 @bar);
           border: none; border-bottom: 1px solid @outline; spacing: 4px; padding: 3px 5px; }
QToolBar::separator { width: 1px; background: @outline; margin: 8px 5px; }
QToolBar QToolButton { color: @text; background: transparent; border: 1px solid transparent;
                       border-radius: 5px; padding: 2px; }
QToolBar QToolButton:hover { background: @hover; border-color: @outline; }
QToolBar QToolButton:pressed { background: @pressed; border-color: @accent; }
QToolBar QToolButton:checked { background: @pressed; border-color: @accent; }
QToolBar QToolButton:disabled { color: @disabled; }
QStatusBar { background: @bar; color: @text; border-top: 1px solid @outline; }
QStatusBar::item { border: none; }
QStatusBar QLabel { color: @text; }
QProgressBar { background: @base; color: @text; border: 1px solid @outline; border-radius: 3px;
               text-align: center; }
QProgressBar::chunk { background-color: @accent; border-radius: 2px; }
QSlider::groove:horizontal { height: 4px; background: @groove; border-radius: 2px; }
QSlider::sub-page:horizontal { background: @accent; border-radius: 2px; }
QSlider::sub-page:horizontal:disabled { background: @outline; }
QSlider::handle:horizontal { width: 14px; margin: -6px 0px; border-radius: 7px;
                             background: @button; border: 1px solid @outline; }
QSlider::groove:vertical { width: 4px; background: @groove; border-radius: 2px; }
QSlider::add-page:vertical { background: @accent; border-radius: 2px; }
QSlider::add-page:vertical:disabled { background: @outline; }
QSlider::handle:vertical { height: 14px; margin: 0px -6px; border-radius: 7px;
                           background: @button; border: 1px solid @outline; }
QSlider::handle:hover { background: @handleHover; border-color: @accent; }
QSlider::handle:disabled { background: @window; border-color: @disabled; }
QGroupBox { border: 1px solid @outline; border-radius: 4px; margin-top: 1.1em; padding-top: 4px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;
                   padding: 0px 4px; color: @text; }
QGroupBox::title:disabled { color: @disabled; }
#ParametersWindow { background: @window; border: 1px solid @outline; }
#previewLabel { background: @base; border: 1px solid @outline; }
)";

// Relative luminance from sRGB: each channel is scaled to 0 to 1, linearised, then weighted
// 0.2126, 0.7152, 0.0722; white gives 1 and black 0.
double Luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

}  // namespace

QString WindowStyleSheet(int style) {
    return FillColours(kSheetTemplate, WindowColoursFor(style), DarkWindowStyle(style));
}

// Symmetric in a and b: white against black gives 1.05 / 0.05 = 21, and two equal colours give 1.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void ApplyWindowStyle(QApplication& app, int style) {
    // Setting the toolkit style resets the application palette, so the style
    // comes first; the sheet is replaced whole, which drops the previous look's.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) app.setStyle(fusion);
    app.setPalette(WindowPalette(style));
    app.setStyleSheet(WindowStyleSheet(style));
}

}  // namespace bv::ui
