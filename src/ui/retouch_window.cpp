/*
 * Builds the retouch brush's tool window and draws the brush cursor and the retouch tool-bar icon.
 * The window's controls edit the painter's brush settings in place. ShowSettings copies the
 * settings into the controls with showing_ raised, so that their change signals do not write back.
 * SettingsChanged copies the controls into the painter, redraws the preview and emits
 * BrushChanged. Wheel steps, from the window or forwarded from the panels, go through the size
 * slider and reach the painter by that same path. Closing emits Closed, and only the first showing
 * places the window.
 */
#include "ui/retouch_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSlider>
#include <QWheelEvent>

#include "app/retouch_painter.h"
#include "ui/image_convert.h"
#include "ui/tool_icons.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Serves both as the tick spacing and as the page step, so one page click moves a slider by one
// tick.
constexpr int kSliderTick = 10;
// Wide enough for the title bar to show the window's whole title.
constexpr int kSliderMinWidth = 220;
// Where the window first shows, from the main window's top-left corner.
constexpr int kPlaceLeft = 25;
constexpr int kPlaceTop = 140;
// The cross's arms reach this many pixels to either side of the centre.
constexpr int kCrossBefore = 3;
constexpr int kCrossAfter = 3;  // the cross's last pixel (its end point is excluded)

QSlider* MakeSlider(QWidget* parent, int minimum, int maximum, const char* name) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(minimum, maximum);
    slider->setTickInterval(kSliderTick);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(kSliderTick);
    // Neither slider keeps the keyboard focus: the keys stay with the windows' commands.
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setObjectName(name);
    slider->setMinimumWidth(kSliderMinWidth);
    return slider;
}

}  // namespace

// Antialiasing is off, so the circles and the cross stay one hard pixel wide. Example with a side
// of 21: the outer circle is drawn in the rectangle 0..20, the inner one from 1 with a width of
// 18, and c = 10. The cross's lines run from (10, 7) to (10, 13) and from (7, 10) to (13, 10).
QImage BrushCursorPicture(int side) {
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(QRect(0, 0, side - 1, side - 1));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(QRect(1, 1, side - 3, side - 3));
    const int c = side / 2;
    painter.drawLine(c, c - kCrossBefore, c, c + kCrossAfter);
    painter.drawLine(c - kCrossBefore, c, c + kCrossAfter, c);
    return picture;
}

QCursor BrushCursor(int side) {
    // The hot spot side / 2 is the same point as the cross's centre c in BrushCursorPicture.
    return QCursor(QPixmap::fromImage(BrushCursorPicture(side)), side / 2, side / 2);
}

// Each icon size gets a normal and a disabled pixmap. Each pixmap is drawn on a 64-unit grid that
// is scaled to its side, in the colours IconColoursFor gives for the style and the state.
QIcon RetouchToolIcon(bool lightOnDark) {
    QIcon icon;
    for (int side : {kToolIconShowSize, kToolIconDrawSize}) {
        for (bool enabled : {true, false}) {
            const IconColours colours = IconColoursFor(lightOnDark, enabled);
            QPixmap pixmap(side, side);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(side / 64.0, side / 64.0);
            // A round brush: the handle, the ferrule and a soft tip with a dab beside it.
            painter.setPen(QPen(colours.stroke, 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(52, 8), QPointF(34, 30));
            painter.setPen(QPen(colours.stroke, 3));
            painter.setBrush(Qt::NoBrush);
            QPainterPath ferrule;
            ferrule.moveTo(36, 26);
            ferrule.lineTo(28, 36);
            painter.drawPath(ferrule);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colours.accent);
            QPainterPath tip;
            tip.moveTo(31, 31);
            tip.cubicTo(24, 30, 14, 38, 10, 54);
            tip.cubicTo(24, 52, 34, 44, 33, 35);
            tip.closeSubpath();
            painter.drawPath(tip);
            QColor dab = colours.accent;
            // The dab beside the tip is the accent colour made partly transparent.
            dab.setAlpha(110);
            painter.setBrush(dab);
            painter.drawEllipse(QPointF(46, 48), 10, 8);
            painter.end();
            icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
        }
    }
    return icon;
}

RetouchWindow::RetouchWindow(RetouchPainter& painter, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), painter_(painter) {
    setObjectName("retouchWindow");
    size_ = MakeSlider(this, kRetouchMinSize, kRetouchMaxSize, "retouchSize");
    strength_ = MakeSlider(this, kRetouchMinStrength, kRetouchMaxStrength, "retouchStrength");
    double_ = new QCheckBox(this);
    double_->setObjectName("retouchDouble");
    sizeLabel_ = new QLabel(this);
    strengthLabel_ = new QLabel(this);
    sizeValue_ = new QLabel(this);
    strengthValue_ = new QLabel(this);
    for (QLabel* value : {sizeValue_, strengthValue_}) {
        // The value labels are wide enough for three digits, so the layout does not shift as the
        // numbers change.
        value->setMinimumWidth(fontMetrics().horizontalAdvance("000"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    preview_ = new QLabel(this);
    preview_->setObjectName("retouchPreview");
    preview_->setFixedSize(kRetouchPreviewSide, kRetouchPreviewSide);
    preview_->setFrameShape(QFrame::NoFrame);

    auto* grid = new QGridLayout(this);
    grid->addWidget(sizeLabel_, 0, 0, 1, 2);
    grid->addWidget(size_, 1, 0);
    grid->addWidget(sizeValue_, 1, 1);
    grid->addWidget(double_, 2, 0, 1, 2);
    grid->addWidget(strengthLabel_, 3, 0, 1, 2);
    grid->addWidget(strength_, 4, 0);
    grid->addWidget(strengthValue_, 4, 1);
    grid->addWidget(preview_, 5, 0, 1, 2, Qt::AlignHCenter);
    // The window takes the layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Filling the controls before the signals are connected means their first setValue calls never
    // reach SettingsChanged.
    ShowSettings();
    connect(size_, &QSlider::valueChanged, this, &RetouchWindow::SettingsChanged);
    connect(strength_, &QSlider::valueChanged, this, &RetouchWindow::SettingsChanged);
    connect(double_, &QCheckBox::toggled, this, &RetouchWindow::SettingsChanged);
    ApplyTexts();
}

void RetouchWindow::ApplyTexts() {
    setWindowTitle(Text(kManualBrushRow));
    sizeLabel_->setText(ExtraText("retouch.size", "Brush size"));
    strengthLabel_->setText(ExtraText("retouch.strength", "Strength"));
    double_->setText(ExtraText("retouch.double", "X 2"));
}

void RetouchWindow::changeEvent(QEvent* event) {
    // Reapplies the titles and labels when the language changes.
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    QWidget::changeEvent(event);
}

void RetouchWindow::ShowSettings() {
    showing_ = true;
    const RetouchBrushSettings& brush = painter_.Brush();
    size_->setValue(brush.size);
    strength_->setValue(brush.strength);
    double_->setChecked(brush.doubleSize);
    sizeValue_->setNum(brush.size);
    strengthValue_->setNum(brush.strength);
    showing_ = false;
    DrawPreview();
}

void RetouchWindow::SettingsChanged() {
    // All three settings are copied back together, whichever control changed.
    if (showing_) return;
    RetouchBrushSettings& brush = painter_.Brush();
    brush.size = size_->value();
    brush.strength = strength_->value();
    brush.doubleSize = double_->isChecked();
    sizeValue_->setNum(brush.size);
    strengthValue_->setNum(brush.strength);
    DrawPreview();
    Q_EMIT BrushChanged();
}

void RetouchWindow::DrawPreview() {
    const RasterImage* brush = painter_.BrushPicture();
    // The preview stays empty when the painter has no brush picture or when RetouchBrushPreview
    // fails.
    if (brush == nullptr) {
        preview_->clear();
        return;
    }
    Result<RasterImage> box = RetouchBrushPreview(*brush, painter_.Brush());
    if (!box.ok()) {
        preview_->clear();
        return;
    }
    preview_->setPixmap(QPixmap::fromImage(ToQImage(*box)));
}

QImage RetouchWindow::Preview() const {
    return preview_->pixmap().toImage();
}

void RetouchWindow::WheelStep(bool up) {
    // RetouchWheelSize computes the new size, and the slider keeps it within its range. A changed
    // value then fires valueChanged, which updates the painter and the preview and emits
    // BrushChanged.
    size_->setValue(RetouchWheelSize(size_->value(), up));
}

void RetouchWindow::ShowBesideMain() {
    // placed_ limits the move to the first showing, so later showings keep wherever the window was
    // left.
    if (!placed_ && parentWidget() != nullptr) {
        const QRect main = parentWidget()->frameGeometry();
        move(main.left() + kPlaceLeft, main.top() + kPlaceTop);
        placed_ = true;
    }
    show();
    raise();
}

void RetouchWindow::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (dy != 0) WheelStep(dy > 0);
    // Accepting the wheel event keeps it from travelling on to the parent.
    event->accept();
}

void RetouchWindow::closeEvent(QCloseEvent* event) {
    // The close goes through, and Closed lets the owner switch the brush off.
    event->accept();
    Q_EMIT Closed();
}

}  // namespace bv::ui
