// The small windows: the about window's delayed close, the busy spinner
// following the preview and the parameters window, the style-sample pop-up
// showing the sample of the row under the mouse, the web addresses taken from
// the settings, and the French notice and thank-you picture.

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/about_cylinder.h"
#include "styles/catalogue.h"
#include "ui/about_window.h"
#include "ui/busy_spinner.h"
#include "ui/copyright_window.h"
#include "ui/custom_brush_window.h"
#include "ui/donation_window.h"
#include "ui/high_definition_window.h"
#include "ui/menus/help_menu.h"
#include "ui/menus/language_menu.h"
#include "ui/style_sample_popup.h"
#include "ui/window_texts.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

// The program with its settings folder (and so its own web addresses) in dir.
struct ProgramWithSettings {
    explicit ProgramWithSettings(const QTemporaryDir& dir) : saved(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        program = std::make_unique<Program>();
        program->windows.Links().open = [this](const QString& url) {
            opened << url;
            return true;
        };
    }
    ~ProgramWithSettings() {
        program.reset();
        qputenv("XDG_CONFIG_HOME", saved);
    }
    QByteArray saved;
    std::unique_ptr<Program> program;
    QStringList opened;
};

// Chosen from the language menu, as a user would.
void SetLanguage(Program& p, const char* language) {
    QVERIFY(p.window.Help().Languages().Select(language));
}

}  // namespace

class MinorWindowsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void AboutStopsTurningAtOnceAndClosesAfterTheDelay();
    void CylinderShowsTheStripColumnOfItsOffsetInFront();
    void SpinnerFollowsThePreviewAndTheParametersWindow();
    void SpinnerKeepsAwayFromTheHighDefinitionAndBrushWindows();
    void SamplePopupShowsTheSampleOfTheRowUnderTheMouse();
    void DonationAndHelpAddressesComeFromTheSettings();
    void FrenchNoticeAndThankYouPicture();
};

void MinorWindowsTest::AboutStopsTurningAtOnceAndClosesAfterTheDelay() {
    Program p;
    AboutWindow& about = p.windows.About();
    p.window.Help().ShowAbout();
    QVERIFY(about.isVisible());
    QVERIFY(about.Turning());
    const int start = about.Offset();
    QTRY_VERIFY(about.Offset() != start);

    QElapsedTimer clock;
    clock.start();
    about.close();
    // The cylinder stops at the request; the window stays for the delay.
    QVERIFY(!about.Turning());
    QVERIFY(about.isVisible());
    const int stoppedAt = about.Offset();
    QTRY_VERIFY_WITH_TIMEOUT(!about.isVisible(), 5 * kAboutCloseDelayMs);
    QVERIFY(clock.elapsed() >= kAboutCloseDelayMs);
    QCOMPARE(about.Offset(), stoppedAt);

    // Shown again, it turns again.
    p.window.Help().ShowAbout();
    QVERIFY(about.isVisible() && about.Turning());
    about.close();
    QTRY_VERIFY(!about.isVisible());
}

// The column facing the viewer is the strip's, unshaded, half a turn
// (180 steps) past the offset, wrapping at the strip's end, and the strip is
// not mirrored.
void MinorWindowsTest::CylinderShowsTheStripColumnOfItsOffsetInFront() {
    RasterImage strip(kCylinderStripWidth, 3);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            strip.SetPixel(x, y, RgbColour(x % 256, x / 256 * 40 + y, 200));
    RasterImage frame;
    for (const int offset : {0, 1, 500, kCylinderStripWidth - 181, kCylinderStripWidth - 1}) {
        DrawCylinderFrame(strip, offset, frame);
        QCOMPARE(frame.width(), kCylinderFrameWidth);
        const int column = (offset + kCylinderAngleSteps / 2) % kCylinderStripWidth;
        // The column to its left is the strip's column before it: the strip reads left to right.
        const int before = (column + kCylinderStripWidth - 1) % kCylinderStripWidth;
        for (int y = 0; y < strip.height(); ++y) {
            QCOMPARE(frame.GetPixel(kCylinderCentre, y), strip.GetPixel(column, y));
            QCOMPARE(frame.GetPixel(kCylinderCentre - 1, y), strip.GetPixel(before, y));
        }
    }
}

void MinorWindowsTest::SpinnerFollowsThePreviewAndTheParametersWindow() {
    Program p;
    BusySpinner& spinner = p.windows.Spinner();
    ParametersWindow& parameters = *p.Parameters();
    // The slow style, so that the preview runs long enough to be seen.
    parameters.SelectRow(ListRowForCode(kGatedCode).value());
    parameters.ShowNextToMain();
    QTRY_VERIFY(spinner.isVisible());
    QCOMPARE(spinner.parentWidget(), &parameters);
    // It closes when the preview ends...
    QTRY_VERIFY_WITH_TIMEOUT(!spinner.isVisible(), kRenderWaitMs);
    QVERIFY(!p.controller.Drawing().PreviewRunning());

    // ... and at once when the parameters window hides during a preview.
    parameters.Preview().Refresh(0);
    QTRY_VERIFY(spinner.isVisible());
    parameters.hide();
    QVERIFY(!spinner.isVisible());
    p.controller.Drawing().CancelPreview();
}

void MinorWindowsTest::SpinnerKeepsAwayFromTheHighDefinitionAndBrushWindows() {
    Program p;
    BusySpinner& spinner = p.windows.Spinner();
    ParametersWindow& parameters = *p.Parameters();
    parameters.SelectRow(ListRowForCode(kGatedCode).value());
    parameters.ShowNextToMain();
    for (QWidget* window : {static_cast<QWidget*>(&p.windows.HighDefinition()),
                            static_cast<QWidget*>(&p.windows.BrushSet())}) {
        parameters.Preview().Refresh(0);
        QTRY_VERIFY(spinner.isVisible());
        // It closes when the window shows...
        window->show();
        QVERIFY(!spinner.isVisible());
        // ... and a preview started meanwhile does not bring it back.
        parameters.Preview().Refresh(0);
        QTRY_VERIFY(p.controller.Drawing().PreviewRunning());
        QTest::qWait(50);
        QVERIFY(!spinner.isVisible());
        window->hide();
        p.controller.Drawing().CancelPreview();
        QTRY_VERIFY_WITH_TIMEOUT(!p.controller.Drawing().PreviewRunning(), kRenderWaitMs);
    }
}

void MinorWindowsTest::SamplePopupShowsTheSampleOfTheRowUnderTheMouse() {
    Program p;
    ParametersWindow& parameters = *p.Parameters();
    parameters.ShowNextToMain();
    StyleSamplePopup& popup = p.windows.SamplePopup();
    auto* combo = parameters.findChild<QComboBox*>("styleCombo");
    QVERIFY(combo);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());

    for (const StyleCode code : {StyleCode{26}, StyleCode{0}, StyleCode{30}}) {
        const int row = ListRowForCode(code).value();
        list->setCurrentIndex(list->model()->index(row, 0));
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.ShownCode(), std::optional<StyleCode>(code));
        const QImage expected(StyleSamplePath(code));
        QVERIFY(!expected.isNull());
        QCOMPARE(popup.Sample().toImage().convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
    }

    // It fades in, and stops past 224 of 255.
    QCOMPARE(popup.Opacity(), 0);
    QTRY_VERIFY(popup.Opacity() > kSampleFadeEnd);
    QVERIFY(popup.Opacity() <= kSampleFadeEnd + kSampleFadeStep);

    // Up in the pop-up moves the list, and the sample follows it.
    const int row = ListRowForCode(30).value();
    QTest::keyClick(&popup, Qt::Key_Up);
    const int above = list->currentIndex().row();
    QVERIFY(above < row && !IsHeadingRow(above));
    QCOMPARE(popup.ShownCode(), std::optional<StyleCode>(CodeForListRow(above)));

    // Closing the list hides it and its fade starts again from nothing.
    combo->hidePopup();
    QTRY_VERIFY(!popup.isVisible());
    QCOMPARE(popup.Opacity(), 0);
}

void MinorWindowsTest::DonationAndHelpAddressesComeFromTheSettings() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("Brushvale"));
    QFile file(dir.filePath("Brushvale/web_addresses.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "# mine\r\ndonation = https://example.org/give\r\nhelp=https://example.org/help/\r\n"
        "site=javascript:alert(1)\r\n");
    file.close();
    ProgramWithSettings s(dir);
    Program& p = *s.program;
    // A value that is no web address is skipped: the shipped site stays.
    QVERIFY(p.windows.Links().addresses.site.rfind("https://", 0) == 0);

    p.window.Help().ShowDonation();
    DonationWindow& donation = p.windows.Donation();
    QVERIFY(donation.isVisible());
    auto* picture = donation.findChild<QLabel*>("thankYou");
    QVERIFY(picture && !picture->pixmap().isNull());
    QTest::mouseClick(picture, Qt::LeftButton);
    QCOMPARE(s.opened, QStringList{"https://example.org/give"});
    QVERIFY(!donation.isVisible());

    s.opened.clear();
    p.confirmAnswer = false;
    p.window.Help().AskOnlineHelp();
    QCOMPARE(p.confirmed, QStringList{Text(text_row::kOnlineHelpQuestion)});
    QVERIFY(s.opened.isEmpty());
    p.confirmAnswer = true;
    p.window.Help().AskOnlineHelp();
    QCOMPARE(s.opened, QStringList{"https://example.org/help/"});
}

void MinorWindowsTest::FrenchNoticeAndThankYouPicture() {
    Program p;
    struct Case {
        const char* language;
        const char* picture;
        const char* notice;
    };
    for (const Case& c : {Case{"French", "thank_you_french.png", "frenchNotice"},
                          Case{"German", "thank_you.png", "englishNotice"},
                          Case{"English", "thank_you.png", "englishNotice"}}) {
        SetLanguage(p, c.language);
        p.window.Help().ShowDonation();
        QCOMPARE(p.windows.Donation().ShownPicture(), QString(c.picture));
        p.windows.Donation().close();
        CopyrightWindow& notice = p.windows.About().Copyright();
        notice.show();
        QCOMPARE(notice.ShownNotice()->objectName(), QString(c.notice));
        QVERIFY(!notice.ShownNotice()->toPlainText().isEmpty());
        notice.close();
    }
}

BV_UI_TEST(MinorWindowsTest);
#include "minor_windows_test.moc"
