#include "ui/about_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/about_cylinder.h"
#include "app/asset_store.h"
#include "ui/copyright_window.h"
#include "ui/image_convert.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

constexpr int kFadeMs = 250;
constexpr int kHomePageLinkRow = 41;  // "Go to Brushvale homepage"
// Where the strip's texts go, and their fonts.
constexpr QPoint kVersionAt(535, 82);
constexpr QPoint kCopyrightAt(640, 40);
constexpr int kVersionPoints = 11;
constexpr int kCopyrightPoints = 15;
const QColor kVersionColour(220, 40, 30);
const QColor kCopyrightColour(150, 150, 150);

// The turning strip: a fixed-size picture repainted for every frame.
class CylinderView : public QWidget {
  public:
    using QWidget::QWidget;
    // update() only schedules a paint, so if several frames arrive before the next paint, only the
    // last one is drawn.
    void Show(QImage frame) {
        frame_ = std::move(frame);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The frame is drawn at the origin without scaling; the constructor fixes this widget to
        // kCylinderFrameWidth by kCylinderStripHeight.
        painter.drawImage(0, 0, frame_);
    }

  private:
    QImage frame_;
};

// The parent is installed as the label's event filter, so a click on the label reaches the
// parent's eventFilter; the parent must be the window that handles it.
QLabel* LinkLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    label->setAlignment(Qt::AlignCenter);
    label->installEventFilter(parent);
    return label;
}

}  // namespace

AboutWindow::AboutWindow(const WebLinks& links, std::function<QString()> language, QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      links_(links),
      cylinder_(new CylinderView(this)),
      version_(new QLabel(this)),
      site_(LinkLabel(this, "siteLink")),
      englishNotice_(LinkLabel(this, "englishNoticeLink")),
      frenchNotice_(LinkLabel(this, "frenchNoticeLink")),
      ok_(new QPushButton(this)),
      copyright_(new CopyrightWindow(std::move(language), this)) {
    setObjectName("aboutWindow");
    // BuildStrip must run before the first NextFrame, which reads stripPixels_.
    BuildStrip();
    cylinder_->setObjectName("cylinder");
    cylinder_->setFixedSize(kCylinderFrameWidth, kCylinderStripHeight);
    version_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cylinder_, 0, Qt::AlignHCenter);
    layout->addWidget(version_);
    layout->addWidget(site_);
    auto* notices = new QHBoxLayout;
    notices->addWidget(englishNotice_);
    notices->addWidget(frenchNotice_);
    layout->addLayout(notices);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
    frameTimer_.setInterval(kCylinderFrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, &AboutWindow::NextFrame);
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kAboutCloseDelayMs);
    closeTimer_.setTimerType(Qt::PreciseTimer);
    // closing_ is raised only around this close, so closeEvent lets it through; lowering it
    // afterwards means a later close request starts the delay again.
    connect(&closeTimer_, &QTimer::timeout, this, [this] {
        closing_ = true;
        close();
        closing_ = false;
    });
    // Draws the frame at offset 0 before the window is first shown, leaving offset_ at 1.
    NextFrame();
    ApplyTexts();
    // The size is fixed after the texts are set, so the size hint includes the label texts.
    setFixedSize(sizeHint());
}

// The strip: our artwork (black, with the logo at (250, 5)), the version in
// red and the copyright line in grey.
void AboutWindow::BuildStrip() {
    strip_ = QImage(QString::fromStdString(FindAssetFolder() + "/ui/about_strip.png"))
                 .convertToFormat(QImage::Format_RGB888);
    // A failed load gives a null image, whose size also fails this test, so it gets the black
    // fallback too.
    if (strip_.size() != QSize(kCylinderStripWidth, kCylinderStripHeight)) {
        strip_ = QImage(kCylinderStripWidth, kCylinderStripHeight, QImage::Format_RGB888);
        strip_.fill(Qt::black);
    }
    QPainter painter(&strip_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font("Arial");
    font.setPointSize(kVersionPoints);
    painter.setFont(font);
    painter.setPen(kVersionColour);
    painter.drawText(kVersionAt, QString("Version %1").arg(BRUSHVALE_VERSION_TEXT));
    font.setPointSize(kCopyrightPoints);
    painter.setFont(font);
    painter.setPen(kCopyrightColour);
    painter.drawText(kCopyrightAt, QString::fromUtf8("© the Brushvale contributors"));
    painter.end();
    // The text is painted into strip_ before the conversion, so the pixels the cylinder wraps
    // include it.
    stripPixels_ = FromQImage(strip_);
}

void AboutWindow::NextFrame() {
    DrawCylinderFrame(stripPixels_, offset_, framePixels_);
    static_cast<CylinderView*>(cylinder_)->Show(ToQImage(framePixels_));
    // One pixel per frame, every kCylinderFrameMs (12 ms): for a strip W pixels wide, offset W-1
    // wraps back to 0, so one full turn takes W × 12 ms.
    offset_ = (offset_ + 1) % kCylinderStripWidth;
}

void AboutWindow::ApplyTexts() {
    setWindowTitle(Text(text_row::kAbout));
    version_->setText(QString("Brushvale %1").arg(BRUSHVALE_VERSION_TEXT));
    site_->setText("<u>" + Text(kHomePageLinkRow) + "</u>");
    site_->setToolTip(QString::fromStdString(links_.addresses.site));
    englishNotice_->setText("<u>COPYRIGHT NOTICE AND DISCLAIMER</u>");
    frenchNotice_->setText(QString::fromUtf8("<u>NOTE LEGALE ET COPYRIGHT</u>"));
    ok_->setText(ExtraText("about.ok", "OK"));
}

void AboutWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    QWidget::changeEvent(event);
}

void AboutWindow::showEvent(QShowEvent* event) {
    // Stops a delayed close left over from a previous close request, so the window is not closed
    // again just after it reopens.
    closeTimer_.stop();
    frameTimer_.start();
    QWidget::showEvent(event);
}

// The first request only stops the cylinder; the window goes once the delay is over.
void AboutWindow::closeEvent(QCloseEvent* event) {
    if (closing_ || !isVisible()) {
        frameTimer_.stop();
        QWidget::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open. A second request during the delay does not restart
    // the timer, so the window closes kAboutCloseDelayMs after the first request.
    event->ignore();
    frameTimer_.stop();
    if (!closeTimer_.isActive()) closeTimer_.start();
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape takes the same delayed path as any other close request.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == site_) links_.Open(links_.addresses.site);
        if (watched == englishNotice_ || watched == frenchNotice_) ShowCopyright();
    }
    // Only the release is acted on, and the event is still passed to the base class.
    return QWidget::eventFilter(watched, event);
}

// Runs a local event loop until the animation ends, so the caller waits about kFadeMs while timers
// and painting go on. The fade starts from the current opacity.
void AboutWindow::FadeTo(double opacity) {
    QPropertyAnimation fade(this, "windowOpacity");
    fade.setDuration(kFadeMs);
    fade.setEndValue(opacity);
    QEventLoop wait;
    connect(&fade, &QPropertyAnimation::finished, &wait, &QEventLoop::quit);
    fade.start();
    wait.exec();
}

void AboutWindow::ShowCopyright() {
    FadeTo(0.0);
    // exec is modal, so the window stays faded out until the notice is closed.
    copyright_->exec();
    FadeTo(1.0);
}

}  // namespace bv::ui
