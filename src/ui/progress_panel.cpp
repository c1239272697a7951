/*
 * Lays out the status strip and switches it between two modes. Between renders it shows the file
 * information, the style and a draggable red stop marker with its percentage. During a render,
 * Started swaps those for the progress bar and a percent label, Position moves them, and Ended
 * swaps back. StopMarkerLeft and StopPercentageAt convert between the marker's pixel position and
 * its percentage; SetPercentage, resizes and drags all rely on them. StopTrack holds the bar, the
 * marker and its label on one widget and reports drags through PercentageDragged.
 */
#include "ui/progress_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <algorithm>

#include "ui/window_texts.h"

namespace bv::ui {

namespace {
constexpr int kMarkerOffset = 10;  // the marker's tip is 10 pixels right of its left edge
constexpr int kMarkerWidth = 20;
constexpr int kLabelGap = 20;  // the stop label sits 20 pixels right of the marker
// The marker's left edge is held between -5 and width minus 15, so its tip, 10 pixels further
// right, stays at least 5 pixels inside either end of the track.
constexpr int kRightLimit = 15;
constexpr int kLeftLimit = -5;
}  // namespace

// On a 200-pixel track, 50 gives 200*50/100-10 = 90. 100 gives 190, which is held to 185, and 0
// gives -10, which is held to -5.
int StopMarkerLeft(int trackWidth, int percentage) {
    const int left = trackWidth * percentage / 100 - kMarkerOffset;
    return std::max(kLeftLimit, std::min(left, trackWidth - kRightLimit));
}

// On a 200-pixel track a left edge of 90 gives (90+15)*100/200 = 52. A track of zero or negative
// width answers 100 without dividing.
int StopPercentageAt(int markerLeft, int trackWidth) {
    if (trackWidth <= 0) return 100;
    return (markerLeft + 15) * 100 / trackWidth;
}

StopTrack::StopTrack(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(24);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    // The bar stays hidden until ProgressPanel::Started shows it for a render.
    bar_->hide();
    label_ = new QLabel("100", this);
    label_->setObjectName("stopLabel");
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    label_->setStyleSheet("color: rgb(230, 40, 40);");
    ApplyTexts();
}

void StopTrack::ApplyTexts() {
    label_->setToolTip(
        ExtraText("main.stop_marker_hint", "Stop the next drawing at this percentage"));
    setToolTip(label_->toolTip());
}

void StopTrack::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
}

void StopTrack::SetPercentage(int percentage) {
    percentage_ = percentage;
    label_->setText(QString::number(percentage));
    // Places the marker for the new percentage at the track's current width; resizeEvent repeats
    // this from the stored percentage when the width changes.
    PlaceMarker(StopMarkerLeft(width(), percentage));
}

bool StopMarkerVisible(int mouseY, int statusPanelTop, bool rendering) {
    return !rendering && mouseY > statusPanelTop - 100;
}

void StopTrack::SetMarkerShown(bool shown) {
    // Returns early only when both the flag and the label's visibility already match, so a label
    // shown or hidden some other way is still brought back in line.
    if (shown == markerShown_ && label_->isVisible() == shown) return;
    markerShown_ = shown;
    label_->setVisible(shown);
    update();
}

void StopTrack::PlaceMarker(int left) {
    markerLeft_ = left;
    label_->adjustSize();
    // Right of the marker; left of it where the panel ends.
    int labelLeft = left + kLabelGap;
    // A marker at 185 on a 200-pixel track with a 25-pixel label would end the label at 230, so
    // the label moves to 185-25-2 = 158; max(0, …) keeps it from passing the left edge.
    if (labelLeft + label_->width() > width()) labelLeft = left - label_->width() - 2;
    label_->move(std::max(0, labelLeft), (height() - label_->height()) / 2);
    update();
}

void StopTrack::paintEvent(QPaintEvent*) {
    // Nothing is painted while the marker is hidden, which leaves the progress bar alone on the
    // track during a render.
    if (!markerShown_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int mid = height() / 2;
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.drawLine(0, mid, width(), mid);
    // The marker is a downward triangle 12 pixels wide whose point touches the midline at the tip,
    // plus a 2-pixel stem running 9 pixels below the midline.
    const int tip = markerLeft_ + kMarkerOffset;
    QPainterPath marker;
    marker.moveTo(tip - 6, mid - 9);
    marker.lineTo(tip + 6, mid - 9);
    marker.lineTo(tip, mid + 1);
    marker.closeSubpath();
    painter.fillPath(marker, QColor(230, 40, 40));
    painter.fillRect(QRect(tip - 1, mid, 2, 9), QColor(230, 40, 40));
}

void StopTrack::mousePressEvent(QMouseEvent* event) {
    if (!markerShown_ || event->button() != Qt::LeftButton) return;
    dragging_ = true;
    // Handling the press as a move makes the marker jump to the pressed point at once.
    mouseMoveEvent(event);
}

void StopTrack::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const int x = static_cast<int>(event->position().x());
    const int left = std::max(kLeftLimit, std::min(x - kMarkerOffset, width() - kRightLimit));
    // On a 200-pixel track, x = 100 gives left 90 and percentage 52. x = 0 gives left -5 and
    // (-5+15)*100/200 = 5. The clamp keeps the stored percentage between 1 and 100.
    percentage_ = std::clamp(StopPercentageAt(left, width()), 1, 100);
    label_->setText(QString::number(percentage_));
    PlaceMarker(left);
    Q_EMIT PercentageDragged(percentage_);
}

void StopTrack::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

void StopTrack::resizeEvent(QResizeEvent*) {
    // The bar fills the track, less 3 pixels at the top and bottom.
    bar_->setGeometry(0, 3, width(), height() - 6);
    PlaceMarker(StopMarkerLeft(width(), percentage_));
}

ProgressPanel::ProgressPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    fileInfo_ = new QLabel(this);
    fileInfo_->setObjectName("fileInformation");
    fileInfo_->setMinimumWidth(260);
    track_ = new StopTrack(this);
    percent_ = new QLabel("100%", this);
    percent_->setObjectName("percentLabel");
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent_->setMinimumWidth(44);
    percent_->hide();
    style_ = new QLabel(this);
    style_->setObjectName("styleLabel");
    layout->addWidget(fileInfo_);
    // Only the track stretches, so it takes whatever width the labels leave.
    layout->addWidget(track_, 1);
    layout->addWidget(percent_);
    layout->addWidget(style_);
}

void ProgressPanel::SetFileInformation(const QString& text) {
    fileInfo_->setText(text);
}
void ProgressPanel::SetStyleLabel(const QString& text) {
    style_->setText(text);
}
QString ProgressPanel::FileInformation() const {
    return fileInfo_->text();
}
QString ProgressPanel::StyleLabel() const {
    return style_->text();
}
QString ProgressPanel::PercentLabel() const {
    return percent_->text();
}

void ProgressPanel::Started() {
    displaying_ = true;
    fileInfo_->hide();
    style_->hide();
    track_->SetMarkerShown(false);
    // The bar is set to 0 before it is shown, so it starts from 0 rather than from the last
    // render's value.
    track_->Bar()->setValue(0);
    track_->Bar()->show();
    percent_->setText("0%");
    percent_->show();
}

void ProgressPanel::Position(int percent) {
    track_->Bar()->setValue(percent);
    // The label is read back from the bar, not from the argument. QProgressBar ignores a value
    // outside its 0 to 100 range, so the label keeps the last accepted value.
    percent_->setText(QString::number(track_->Bar()->value()) + "%");
}

void ProgressPanel::Ended() {
    displaying_ = false;
    track_->Bar()->hide();
    percent_->hide();
    fileInfo_->show();
    style_->show();
    // Ended undoes Started step by step, and the stop marker appears again only here.
    track_->SetMarkerShown(true);
}

}  // namespace bv::ui
