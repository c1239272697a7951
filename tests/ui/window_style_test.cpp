// The three window looks (numbers, cycle, palette, style sheet, readable
// colours) and the tool-bar icons in both tints.

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>
#include <vector>

#include "document/settings_file.h"
#include "ui/tool_icons.h"
#include "ui/window_style.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;

namespace {

constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive,
                                            QPalette::Disabled};

// Assumes the running core instance is a QApplication; the tests read and change its style,
// palette and style sheet through this reference.
QApplication& App() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// The first role and group where the two palettes differ, or an empty text.
QString PaletteDifference(const QPalette& got, const QPalette& want) {
    // Groups are walked in the order Active, Inactive, Disabled and roles in enum order, so the
    // text names the first mismatch in that order; an empty result means every role of all three
    // groups matched.
    for (QPalette::ColorGroup group : kGroups) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            if (got.color(group, r) != want.color(group, r))
                return QString("group %1 role %2: %3 instead of %4")
                    .arg(int(group))
                    .arg(role)
                    .arg(got.color(group, r).name(), want.color(group, r).name());
        }
    }
    return {};
}

// Counts pixels whose alpha is above 40 of 255, so faint antialiasing fringes do not count as
// drawing; callers convert to ARGB32 first.
int OpaquePixels(const QImage& img) {
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) count += qAlpha(img.pixel(x, y)) > 40;
    return count;
}

// The mean of a measure over the clearly opaque pixels.
template <typename Measure>
double MeanOverOpaque(const QImage& img, Measure measure) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Only pixels with alpha 200 or more enter the mean, a stricter cut than OpaquePixels,
            // so half-transparent edge pixels do not pull the mean towards their colour.
            if (qAlpha(p) < 200) continue;
            sum += measure(QColor(p));
            ++count;
        }
    }
    // An image with no such pixels gives 0 instead of dividing by zero.
    return count ? sum / count : 0;
}

// Mean lightness (0-255) of the clearly opaque pixels.
double MeanLightness(const QImage& img) {
    return MeanOverOpaque(img, [](const QColor& c) { return c.lightness(); });
}

// Mean contrast of the clearly opaque pixels against a background colour.
double MeanContrast(const QImage& img, const QColor& background) {
    return MeanOverOpaque(img, [&](const QColor& c) { return ContrastRatio(c, background); });
}

// Renders at the shown size and converts to ARGB32 so pixel reads and whole-image comparisons all
// work on one format.
QImage IconImage(ToolIcon icon, bool lightOnDark) {
    return ToolBarIcon(icon, lightOnDark)
        .pixmap(QSize(kToolIconShowSize, kToolIconShowSize))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies rows, and its namesake
// runs once per row with the columns fetched by QFETCH.
class WindowStyleTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void LooksByNumber_data();
    void LooksByNumber();
    void InsertCyclesThroughAllThreeLooks();
    void TextsAreReadableInEachLook_data();
    void TextsAreReadableInEachLook();
    void ApplyingEachStyleSetsItsPaletteAndSheet();
    void ObsidianAfterSlateLeavesNothingOfSlate();
    void EveryIconInBothTints();
    void IconsAreDistinctAndOldIconsStillWork();

  private:
    // Filled in initTestCase and written back in cleanupTestCase, so the looks applied here do not
    // leak into the other test classes.
    QString originalStyle_;
    QPalette originalPalette_;
    QString originalSheet_;
};

void WindowStyleTest::initTestCase() {
    // Only the style's name is kept, because QApplication deletes its previous style when a new
    // one is set; cleanup recreates the style from the name.
    originalStyle_ = App().style()->name();
    originalPalette_ = App().palette();
    originalSheet_ = App().styleSheet();
}

void WindowStyleTest::cleanupTestCase() {
    // The other test classes share this application: give them back its look.
    App().setStyleSheet(originalSheet_);
    // If the factory does not know the name, it returns null and the current style is left in
    // place.
    if (QStyle* style = QStyleFactory::create(originalStyle_)) App().setStyle(style);
    App().setPalette(originalPalette_);
}

void WindowStyleTest::LooksByNumber_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("panel");
    QTest::addColumn<QColor>("line");
    QTest::addColumn<QColor>("alternateLine");
    // Charcoal and Obsidian use one colour for both panel lines, so their line and alternateLine
    // columns are the same; only Slate alternates (156 against 154).
    const QColor charcoal(44, 44, 44), charcoalLine(50, 50, 50);
    const QColor obsidian(50, 50, 50), obsidianLine(62, 62, 62);
    QTest::newRow("Charcoal") << kCharcoalWindowStyle << kObsidianWindowStyle << "Charcoal" << true
                              << charcoal << charcoalLine << charcoalLine;
    QTest::newRow("Obsidian") << kObsidianWindowStyle << kSlateWindowStyle << "Obsidian" << true
                              << obsidian << obsidianLine << obsidianLine;
    QTest::newRow("Slate") << kSlateWindowStyle << kCharcoalWindowStyle << "Slate" << false
                           << QColor(171, 171, 173) << QColor(156, 156, 156)
                           << QColor(154, 154, 154);
    // Numbers the settings file may hold but that name no look read as Obsidian.
    for (int unknown : {0, -1, 4, 99}) {
        // An unknown number steps to Slate, as Obsidian does, and reports Obsidian's name,
        // darkness and panel colours.
        QTest::addRow("unknown %d", unknown) << unknown << kSlateWindowStyle << "Obsidian" << true
                                             << obsidian << obsidianLine << obsidianLine;
    }
}

void WindowStyleTest::LooksByNumber() {
    QFETCH(int, style);
    QFETCH(int, next);
    QFETCH(QString, name);
    QFETCH(bool, dark);
    QFETCH(QColor, panel);
    QFETCH(QColor, line);
    QFETCH(QColor, alternateLine);
    // The rows encode the cycle Charcoal to Obsidian to Slate and back to Charcoal.
    QCOMPARE(NextWindowStyle(style), next);
    QCOMPARE(WindowStyleMenuName(style), name);
    QCOMPARE(DarkWindowStyle(style), dark);
    const PanelColours colours = PanelColoursFor(style);
    QCOMPARE(colours.background, panel);
    QCOMPARE(colours.line, line);
    QCOMPARE(colours.alternateLine, alternateLine);
    // An unknown number gets Obsidian's whole look, not a mixture.
    const int known = NormalisedWindowStyle(style);
    QCOMPARE(WindowStyleSheet(style), WindowStyleSheet(known));
    QVERIFY(PaletteDifference(WindowPalette(style), WindowPalette(known)).isEmpty());
}

void WindowStyleTest::InsertCyclesThroughAllThreeLooks() {
    QCOMPARE(PanelColoursFor(kCharcoalWindowStyle).outline, QColor(91, 91, 91));
    std::vector<int> seen;
    int style = kCharcoalWindowStyle;
    // Three steps from Charcoal must visit each look once and come back to Charcoal: Charcoal,
    // Obsidian, Slate, then Charcoal again.
    for (int i = 0; i < 3; ++i) {
        seen.push_back(style);
        style = NextWindowStyle(style);
    }
    QCOMPARE(style, kCharcoalWindowStyle);
    QCOMPARE(seen,
             (std::vector<int>{kCharcoalWindowStyle, kObsidianWindowStyle, kSlateWindowStyle}));
    // The three looks are told apart by their windows, not only by their panels.
    QVERIFY(WindowColoursFor(kCharcoalWindowStyle).window !=
            WindowColoursFor(kObsidianWindowStyle).window);
    QVERIFY(WindowColoursFor(kCharcoalWindowStyle).accent !=
            WindowColoursFor(kObsidianWindowStyle).accent);
    QVERIFY(WindowStyleSheet(kCharcoalWindowStyle) != WindowStyleSheet(kObsidianWindowStyle));
}

void WindowStyleTest::TextsAreReadableInEachLook_data() {
    QTest::addColumn<int>("style");
    QTest::newRow("Charcoal") << kCharcoalWindowStyle;
    QTest::newRow("Slate") << kSlateWindowStyle;
    QTest::newRow("Obsidian") << kObsidianWindowStyle;
}

void WindowStyleTest::TextsAreReadableInEachLook() {
    QFETCH(int, style);
    // The scale is checked at its ends: black on white gives the top value 21, and any colour
    // against itself gives 1.
    QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(ContrastRatio(QColor(91, 91, 91), QColor(91, 91, 91)), 1.0);

    const WindowColours c = WindowColoursFor(style);
    // Each entry is a foreground, a background and the least ratio allowed. 4.5 and 3.0 are the
    // usual WCAG minimums for body text and for links. Disabled text needs only 2, against the
    // backgrounds and against enabled text, so it reads as grey yet stays visible.
    const struct {
        const char* what;
        QColor front, back;
        double least;
    } pairs[] = {
        {"text on window", c.text, c.window, 4.5},
        {"text on bars", c.text, c.bar, 4.5},
        {"text in fields", c.text, c.base, 4.5},
        {"text on buttons", c.text, c.button, 4.5},
        {"text under the mouse", c.text, c.hover, 4.5},
        {"tool tips", c.text, c.toolTip, 4.5},
        {"selected entries", c.accentText, c.accent, 4.5},
        {"links", c.link, c.base, 3.0},
        {"disabled text on window", c.disabledText, c.window, 2.0},
        {"disabled text on bars", c.disabledText, c.bar, 2.0},
        {"disabled text against text", c.disabledText, c.text, 2.0},
        {"outlines", c.outline, c.window, 1.3},
    };
    for (const auto& pair : pairs) {
        const double ratio = ContrastRatio(pair.front, pair.back);
        // The failure message carries the pair's name and the measured ratio.
        QVERIFY2(ratio >= pair.least,
                 qPrintable(QString("%1: contrast %2").arg(pair.what).arg(ratio)));
    }
    // The palette carries the same colours: enabled texts readable, disabled ones grey.
    const QPalette p = WindowPalette(style);
    QCOMPARE(p.color(QPalette::Active, QPalette::Window), c.window);
    QCOMPARE(p.color(QPalette::Active, QPalette::Text), c.text);
    QCOMPARE(p.color(QPalette::Disabled, QPalette::ButtonText), c.disabledText);
    QCOMPARE(p.color(QPalette::Disabled, QPalette::WindowText), c.disabledText);
    QCOMPARE(p.color(QPalette::Active, QPalette::ToolTipBase), c.toolTip);
    // Without a group argument the palette's current group, Active by default, is read.
    QVERIFY(ContrastRatio(p.color(QPalette::ToolTipText), p.color(QPalette::ToolTipBase)) >= 4.5);
    // The icons of the look's tint stand out from its bars.
    const IconColours icons = IconColoursFor(DarkWindowStyle(style));
    QVERIFY(ContrastRatio(icons.stroke, c.bar) >= 4.5);
    QVERIFY(ContrastRatio(icons.accent, c.bar) >= 1.8);
}

void WindowStyleTest::ApplyingEachStyleSetsItsPaletteAndSheet() {
    // A widget shown before the switches checks that windows already on screen pick up each new
    // look, not only ones created later.
    QLabel label("a label");
    label.show();
    // Ending on Charcoal again applies it after Obsidian as well as first, so leftovers from an
    // earlier look would show up in the comparisons.
    for (int style :
         {kCharcoalWindowStyle, kSlateWindowStyle, kObsidianWindowStyle, kCharcoalWindowStyle}) {
        ApplyWindowStyle(App(), style);
        const QString difference = PaletteDifference(App().palette(), WindowPalette(style));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(App().palette().color(QPalette::Window), WindowColoursFor(style).window);
        QCOMPARE(App().styleSheet(), WindowStyleSheet(style));
        // Windows already shown follow the new look.
        QCOMPARE(label.palette().color(QPalette::Window), WindowColoursFor(style).window);
        QCOMPARE(label.palette().color(QPalette::WindowText), WindowColoursFor(style).text);
    }
}

void WindowStyleTest::ObsidianAfterSlateLeavesNothingOfSlate() {
    ApplyWindowStyle(App(), kSlateWindowStyle);
    // Created and shown while Slate is applied; the unique_ptr destroys it when the test ends.
    auto early = std::make_unique<QLabel>("made under Slate");
    early->show();
    ApplyWindowStyle(App(), kObsidianWindowStyle);
    const QString difference =
        PaletteDifference(App().palette(), WindowPalette(kObsidianWindowStyle));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(App().styleSheet(), WindowStyleSheet(kObsidianWindowStyle));
    const WindowColours slate = WindowColoursFor(kSlateWindowStyle);
    // name() gives the #rrggbb text form, which is how the colour would appear if it were written
    // into the sheet.
    for (const QColor& colour : {slate.window, slate.bar, slate.base, slate.accent, slate.hover})
        QVERIFY2(!App().styleSheet().contains(colour.name()), qPrintable(colour.name()));
    QCOMPARE(early->palette().color(QPalette::Window),
             WindowColoursFor(kObsidianWindowStyle).window);
    QCOMPARE(early->palette().color(QPalette::Highlight),
             WindowColoursFor(kObsidianWindowStyle).accent);
}

void WindowStyleTest::EveryIconInBothTints() {
    const int area = kToolIconShowSize * kToolIconShowSize;
    // Walks the enumerator values 1 through kToolIconCount, casting each integer to ToolIcon.
    for (int n = 1; n <= kToolIconCount; ++n) {
        const auto icon = static_cast<ToolIcon>(n);
        QImage tints[2];
        for (bool lightOnDark : {false, true}) {
            const QString what = QString("icon %1, %2").arg(n).arg(lightOnDark ? "light" : "dark");
            const QIcon qicon = ToolBarIcon(icon, lightOnDark);
            QVERIFY2(!qicon.isNull(), qPrintable(what));
            // The icon must offer a pixmap at exactly the shown size, in each tint.
            QVERIFY2(qicon.availableSizes().contains(QSize(kToolIconShowSize, kToolIconShowSize)),
                     qPrintable(what));
            const QImage img = IconImage(icon, lightOnDark);
            QCOMPARE(img.size(), QSize(kToolIconShowSize, kToolIconShowSize));
            // Line art covers a fair part of the box but is not a filled square.
            const int opaque = OpaquePixels(img);
            // Integer bounds: at least one twelfth of the box and at most three quarters of it may
            // be opaque.
            QVERIFY2(opaque >= area / 12 && opaque <= area * 3 / 4,
                     qPrintable(QString("%1: %2 opaque pixels").arg(what).arg(opaque)));
            // Indexed by the bool: slot 0 holds dark strokes, slot 1 light strokes.
            tints[lightOnDark] = img;
            // Nothing is cut off at the box's edge: the outer margin of the large drawing is empty.
            const QImage large = ToolBarPixmap(icon, lightOnDark, kToolIconDrawSize).toImage();
            // Any opaque pixel in the 2-pixel ring of the large drawing makes the full image count
            // more opaque pixels than the inner copy.
            const int margin = 2, side = kToolIconDrawSize;
            const QImage inner = large.copy(margin, margin, side - 2 * margin, side - 2 * margin);
            QVERIFY2(OpaquePixels(large.convertToFormat(QImage::Format_ARGB32)) ==
                         OpaquePixels(inner.convertToFormat(QImage::Format_ARGB32)),
                     qPrintable(what + ": drawn into the margin"));
            // Disabled commands recede into the bar of the looks that use the tint.
            const QImage disabled =
                qicon.pixmap(QSize(kToolIconShowSize, kToolIconShowSize), QIcon::Disabled)
                    .toImage()
                    .convertToFormat(QImage::Format_ARGB32);
            // The light tint is judged against Obsidian's bar and the dark tint against Slate's,
            // the bars each tint is drawn on.
            const QColor bar =
                WindowColoursFor(lightOnDark ? kObsidianWindowStyle : kSlateWindowStyle).bar;
            const double normal = MeanContrast(img, bar), faded = MeanContrast(disabled, bar);
            // For example, an enabled mean contrast of 6.0 requires the disabled one to stay below
            // 4.8.
            QVERIFY2(faded < 0.8 * normal,
                     qPrintable(
                         QString("%1: disabled %2, enabled %3").arg(what).arg(faded).arg(normal)));
        }
        // QImage comparison is by pixel content, so equal drawings in both tints fail here.
        QVERIFY2(tints[0] != tints[1], qPrintable(QString("icon %1: the tints are equal").arg(n)));
        // Light strokes for the dark looks, dark strokes for Slate.
        QVERIFY2(MeanLightness(tints[1]) > MeanLightness(tints[0]) + 25,
                 qPrintable(QString("icon %1: %2 against %3")
                                .arg(n)
                                .arg(MeanLightness(tints[1]))
                                .arg(MeanLightness(tints[0]))));
    }
}

void WindowStyleTest::IconsAreDistinctAndOldIconsStillWork() {
    for (bool lightOnDark : {false, true}) {
        std::vector<QImage> images;
        for (int n = 1; n <= kToolIconCount; ++n)
            images.push_back(IconImage(static_cast<ToolIcon>(n), lightOnDark));
        // Every pair within one tint is compared; the message adds 1 to the indexes so it names
        // the icons by their enum values.
        for (size_t a = 0; a < images.size(); ++a)
            for (size_t b = a + 1; b < images.size(); ++b)
                QVERIFY2(images[a] != images[b],
                         qPrintable(QString("icons %1 and %2 look alike").arg(a + 1).arg(b + 1)));
    }
    // The drawing at 64 is the same picture as the one at 32.
    const QPixmap big = ToolBarIcon(ToolIcon::Open, true).pixmap(QSize(64, 64));
    QCOMPARE(big.size(), QSize(64, 64));
    // Twice the side gives four times the area, so a real drawing at 64 has about four times the
    // opaque pixels; requiring more than three times rejects a small picture left sitting inside
    // the larger box.
    QVERIFY(OpaquePixels(big.toImage().convertToFormat(QImage::Format_ARGB32)) >
            3 * OpaquePixels(IconImage(ToolIcon::Open, true)));
}

BV_UI_TEST(WindowStyleTest);

#include "window_style_test.moc"
