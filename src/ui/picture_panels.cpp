/*
 * Shows a source and a result picture side by side in a splitter at one shared zoom, pans both
 * together with a glide after release, and offers a crop mode on the source. Each PicturePanel
 * paints, in order, a cached striped background, an engine-made shadow when the picture is smaller
 * than the panel, the picture, and the crop band. The picture comes from a scaled copy, made
 * either at once or by a DisplayScaler thread whose result returns through a queued call and is
 * matched by ticket and picture key; otherwise only the repainted area is sampled directly.
 * PicturePanels wires both panels' signals, animates splitter moves with guide lines, and during
 * crop mode holds an application-wide event filter that EndCropMode or the destructor removes.
 */
#include "ui/picture_panels.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QThread>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/picture_shadow.h"
#include "document/settings_file.h"
#include "ui/image_convert.h"

namespace bv::ui {

namespace {

// Horizontal gap between the background's slanted lines; it also sets how many lines are drawn.
constexpr int kLineSpacing = 8;
// Each glide tick pans by the velocity and keeps 85 % of it; with integer division a speed of 20
// goes 17, 14, 11, 9, 7, 5, 4, 3, 2, 1 and then stops.
constexpr int kGlideIntervalMs = 16;
constexpr int kGlideKeepPercent = 85;
// One more sweep line appears on each tick.
constexpr int kSweepIntervalMs = 12;
// Handle width, also used to find the handle's middle when a sweep starts.
constexpr int kSplitterWidth = 8;

// Integer percent that truncates: 1000x750 at zoom 33 gives 330x247.
QSize ScaledSize(const QImage& picture, int zoom) {
    return {picture.width() * zoom / 100, picture.height() * zoom / 100};
}

// The shadow strips of the engine as pictures to paint. The shadow's steps
// lie within the brightness range, so the strips are always made; were they
// not, the picture would be shown without its shadow rather than not at all.
QList<ImageShadowStrip> ShadowStripsFor(const RasterImage& background, const QRect& image) {
    QList<ImageShadowStrip> strips;
    // The rectangle goes to the engine as x, y, width and height; each strip returned becomes a
    // QImage placed at its own top-left.
    Result<std::vector<ShadowStrip>> made =
        ImageShadowStrips(background, {image.x(), image.y(), image.width(), image.height()});
    if (!made.ok()) return strips;
    for (const ShadowStrip& strip : *made)
        strips.append({QPoint(strip.left, strip.top), ToQImage(strip.pixels)});
    return strips;
}

// The splitter's handle: a double-click puts the splitter back in the middle.
class ResettingHandle : public QSplitterHandle {
  public:
    // Keeps the panels so that a double-click can call SetSplitOffset(0), which gives both panels
    // equal widths.
    ResettingHandle(Qt::Orientation orientation, QSplitter* parent, PicturePanels* panels)
        : QSplitterHandle(orientation, parent), panels_(panels) {}

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // Only a left double-click resets; other buttons do nothing.
        if (event->button() == Qt::LeftButton) panels_->SetSplitOffset(0);
    }

  private:
    PicturePanels* panels_;
};

// Dragging the handle shows a guide line; the panels follow on release.
class PanelSplitter : public QSplitter {
  public:
    PanelSplitter(PicturePanels* panels) : QSplitter(Qt::Horizontal, panels), panels_(panels) {
        setOpaqueResize(false);
    }

  protected:
    // Every handle of this splitter is a ResettingHandle, so the handle between the two panels
    // gets the double-click reset.
    QSplitterHandle* createHandle() override {
        return new ResettingHandle(orientation(), this, panels_);
    }

  private:
    PicturePanels* panels_;
};

// The sweep's vertical lines over both panels.
class SweepOverlay : public QWidget {
  public:
    // Both pointers lead to PicturePanels' sweepLines_ and sweepShown_, so a sweep step only needs
    // a repaint to show one more line.
    SweepOverlay(QWidget* parent, const QList<int>* lines, const int* shown)
        : QWidget(parent), lines_(lines), shown_(shown) {
        // Mouse presses pass through to the panels beneath, and no background is filled, so only
        // the lines cover the panels; the overlay stays hidden until a sweep starts.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    // SetWindowStyle sets this to the style's outline colour.
    QColor colour = QColor(100, 100, 100);

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(colour);
        // Both bounds are checked because SweepStep raises the count one past the number of lines
        // before it finishes.
        for (int i = 0; i < *shown_ && i < lines_->size(); ++i)
            painter.drawLine(lines_->at(i), 0, lines_->at(i), height());
    }

  private:
    const QList<int>* lines_;
    const int* shown_;
};

}  // namespace

// A picture that fits stays wholly inside the panel; a larger one may move only so far that no gap
// shows. With a panel of 500, an image of 300 may sit at 0 to 200, and an image of 800 at -300 to
// 0.
int BoundPosition(int position, int panelSize, int imageSize) {
    if (imageSize <= panelSize) return std::clamp(position, 0, panelSize - imageSize);
    return std::clamp(position, panelSize - imageSize, 0);
}

// Each step grows with the zoom, so the relative change stays alike. At zoom 100 with tick 10, out
// gives 100-2-2=96 and in gives 100+2+3=105; both results are clamped to kMinZoom and kMaxZoom.
int ZoomOutStep(int zoom, int tick) {
    return std::max(kMinZoom, zoom - tick / 5 - zoom / 35);
}
int ZoomInStep(int zoom, int tick) {
    return std::min(kMaxZoom, zoom + tick / 4 + zoom / 30);
}

int FitZoom(QSize panel, QSize image) {
    // An empty picture gives 100 %, which avoids a division by zero.
    if (image.width() <= 0 || image.height() <= 0) return 100;
    // The smaller of the two axis ratios lets the whole picture fit: a 400x300 panel and an
    // 800x400 picture give min(50, 75) = 50.
    const int z =
        std::min(panel.width() * 100 / image.width(), panel.height() * 100 / image.height());
    return std::clamp(z, kMinZoom, kMaxZoom);
}

// ---- panel background and image shadow ----

QImage PanelBackground(QSize size, int formWidth, const PanelColours& colours) {
    // An opaque format; for an empty or invalid size the image is null and is returned unpainted.
    QImage background(size, QImage::Format_RGB32);
    if (background.isNull()) return background;
    background.fill(colours.background);
    QPainter painter(&background);
    // Each line runs from x at the top to x minus half the form width at the bottom. The extra
    // formWidth/16 lines make up for that slant, so the lines still reach the right edge at the
    // bottom. Because the pattern depends on the window's width, that width is part of the
    // background's cache key.
    for (int i = 0; i <= size.width() / kLineSpacing + formWidth / 16; ++i) {
        painter.setPen(i % 2 == 0 ? colours.line : colours.alternateLine);
        painter.drawLine(kLineSpacing * i, 0, kLineSpacing * i - formWidth / 2, size.height());
    }
    return background;
}

// No shadow during a continuous zoom or for an empty picture; otherwise a shadow is shown only
// when the picture is narrower or shorter than the panel.
bool ShowsImageShadow(QSize panel, QSize displayed, bool continuousZoom) {
    if (continuousZoom || displayed.isEmpty()) return false;
    return displayed.width() < panel.width() || displayed.height() < panel.height();
}

// ---- crop band ----

QRect CropBand(QPoint anchor, QPoint mouse, QSize displayed) {
    if (displayed.isEmpty()) return {};
    // Only the mouse is clamped to the picture. With anchor (10,20) and mouse (-5,300) on a
    // 200x100 picture, the mouse becomes (0,99) and the band runs from (0,20) to (10,99), corners
    // included.
    const QPoint clamped(std::clamp(mouse.x(), 0, displayed.width() - 1),
                         std::clamp(mouse.y(), 0, displayed.height() - 1));
    return QRect(QPoint(std::min(anchor.x(), clamped.x()), std::min(anchor.y(), clamped.y())),
                 QPoint(std::max(anchor.x(), clamped.x()), std::max(anchor.y(), clamped.y())));
}

// While the mouse is within the margin of an edge and the picture reaches past that edge, the step
// moves the picture towards that side to reveal its hidden part. The step is positive at the left
// and top, and zero when no edge applies.
QPoint CropScrollStep(QPoint mouse, QSize panel, const QRect& picture) {
    QPoint step;
    if (mouse.x() < kCropScrollMargin && picture.left() < 0) step.rx() = kCropScrollStep;
    if (mouse.x() >= panel.width() - kCropScrollMargin &&
        picture.left() + picture.width() > panel.width())
        step.rx() = -kCropScrollStep;
    if (mouse.y() < kCropScrollMargin && picture.top() < 0) step.ry() = kCropScrollStep;
    if (mouse.y() >= panel.height() - kCropScrollMargin &&
        picture.top() + picture.height() > panel.height())
        step.ry() = -kCropScrollStep;
    return step;
}

// ---- splitter ----

QList<int> SweepLinePositions(int fromX, int toX) {
    QList<int> lines;
    // The direction follows the sign of the move. Lines are spaced kSweepLineSpacing apart and
    // include toX only when it lands on a step; equal ends give a single line.
    const int direction = toX >= fromX ? 1 : -1;
    for (int x = fromX; (toX - x) * direction >= 0; x += direction * kSweepLineSpacing)
        lines.append(x);
    return lines;
}

// ---- one panel ----

PicturePanel::PicturePanel(QWidget* parent)
    : QWidget(parent),
      colours_(PanelColoursFor(kObsidianWindowStyle)),
      scaler_([this](quint64 ticket, QImage scaled, Qt::HANDLE thread) {
          // Runs on the scaling thread: the panel takes the picture on its own.
          QMetaObject::invokeMethod(
              this,
              [this, ticket, thread, scaled = std::move(scaled)] {
                  // The scaled picture arrives on the panel's own thread through the queued call,
                  // so TakeScaled never runs on the scaling thread.
                  TakeScaled(ticket, scaled, thread);
              },
              Qt::QueuedConnection);
      }) {
    // The split offset's clamp, not the panel, limits how narrow a panel gets.
    setMinimumSize(1, 1);
    // paintEvent always starts by filling the whole panel with the background, which is made at
    // the panel's size, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PicturePanel::SetPicture(const QImage& picture, int zoom) {
    const QSize old = displayed_;
    // The same image data at a new zoom keeps its scaled copy, which RefreshScaledPicture then
    // replaces at the new size; a different cacheKey drops the copy and any scaling on its way.
    if (picture.cacheKey() != picture_.cacheKey()) {
        // A new picture: nothing scaled from the old one is shown or kept.
        scaled_ = QImage();
        pending_.reset();
        pendingPatches_.clear();
    }
    picture_ = picture;
    displayed_ = ScaledSize(picture_, zoom);
    // Each picture keeps its centre.
    position_ -=
        QPoint((displayed_.width() - old.width()) / 2, (displayed_.height() - old.height()) / 2);
    SetPosition(position_);
}

void PicturePanel::SetPosition(QPoint position) {
    // Each axis is clamped with BoundPosition against the panel's current size, so callers may
    // pass any pan and get a legal position back.
    position_ = QPoint(BoundPosition(position.x(), width(), displayed_.width()),
                       BoundPosition(position.y(), height(), displayed_.height()));
    update();
}

void PicturePanel::Centre() {
    // SetPosition then applies the usual bounds; a centred position already lies inside them.
    position_ =
        QPoint(width() / 2 - displayed_.width() / 2, height() / 2 - displayed_.height() / 2);
    SetPosition(position_);
}

void PicturePanel::SetColours(const PanelColours& colours) {
    colours_ = colours;
    update();
}

void PicturePanel::SetShadowsAllowed(bool allowed) {
    // An unchanged value skips the repaint; the flag decides both the shadow and smooth scaling.
    if (shadowsAllowed_ == allowed) return;
    shadowsAllowed_ = allowed;
    update();
}

void PicturePanel::SetCropArmed(bool armed) {
    cropArmed_ = armed;
    // Arming or disarming cancels any pan that is in progress.
    dragging_ = false;
    if (armed)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void PicturePanel::SetCropBand(const QImage& brightened, const QRect& band) {
    // An empty band drops the brightened copy, so paintEvent skips the band.
    brightened_ = band.isEmpty() ? QImage() : brightened;
    band_ = band;
    update();
}

namespace {

// Where a patch at `at` in picture pixels lands on a copy of the picture of
// the given (logical) size.
QRectF PatchOn(QSizeF copy, QSize picture, const QImage& patch, QPoint at) {
    // A picture 1000 wide with a copy 250 wide gives sx = 0.25, so a patch 40 wide at x = 200
    // lands at x = 50 with width 10.
    const double sx = copy.width() / picture.width();
    const double sy = copy.height() / picture.height();
    return QRectF(at.x() * sx, at.y() * sy, patch.width() * sx, patch.height() * sy);
}

void LayPatch(QImage& copy, QSize picture, const QImage& patch, QPoint at, bool smooth) {
    QPainter painter(&copy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // The device-independent size keeps a copy with a device pixel ratio in the same logical
    // coordinates the painter uses on it.
    painter.drawImage(PatchOn(copy.deviceIndependentSize(), picture, patch, at), patch);
}

}  // namespace

void PicturePanel::PaintOver(const QImage& patch, QPoint at) {
    if (picture_.isNull() || patch.isNull() || displayed_.isEmpty()) return;
    // This has to be worked out before painting, because writing the patch changes the picture's
    // cacheKey.
    const bool scaledCurrent = !scaled_.isNull() && scaledFrom_ == picture_.cacheKey();
    {
        QPainter painter(&picture_);
        // Source mode replaces the pixels, alpha included, instead of blending the patch over
        // them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(at, patch);
    }
    if (scaledCurrent) {
        // The scaled copy takes the patch scaled alike, instead of the whole
        // picture being scaled again on the next paint.
        LayPatch(scaled_, picture_.size(), patch, at, scaledSmooth_);
        // The copy takes the picture's new key, so paintEvent still treats it as current.
        scaledFrom_ = picture_.cacheKey();
    }
    if (pending_) {
        // The scaling on its way was asked before this patch: it gets it on arrival.
        pendingPatches_.append({patch, at});
        // The request takes the new key too, or TakeScaled would discard the arriving copy as
        // stale.
        pending_->pictureKey = picture_.cacheKey();
    }
    const QRectF shown = PatchOn(QSizeF(displayed_), picture_.size(), patch, at);
    // Only the patch's area on the screen is repainted, widened by a pixel for rounding and
    // smoothing.
    update(shown.translated(position_).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PicturePanel::RefreshBackground() {
    BackgroundKey key;
    key.size = size();
    // The form's width feeds the slant of the lines; a panel without a window uses its own width.
    key.formWidth = window() ? window()->width() : width();
    key.colours = {colours_.background.rgb(), colours_.line.rgb(), colours_.alternateLine.rgb()};
    // The background is rebuilt only when the size, form width or colours change, or the first
    // time.
    if (!(key == backgroundKey_) || background_.isNull()) {
        background_ = PanelBackground(key.size, key.formWidth, colours_);
        // The engine's copy of the background is what ShadowStripsFor works from.
        backgroundPixels_ = FromQImage(background_);
        backgroundKey_ = key;
        ++backgroundPaints_;
        // Clearing the shadowed rectangle forces new shadow strips, since they are made from the
        // old background's pixels.
        shadowed_ = QRect();
        shadow_.clear();
    }
    QRect shadowed;
    // The shadows flag is passed inverted as the continuous-zoom argument.
    if (!picture_.isNull() && ShowsImageShadow(size(), displayed_, !shadowsAllowed_))
        shadowed = PictureRect();
    // Strips are made again only when the picture's rectangle on the panel changes.
    if (shadowed != shadowed_) {
        shadow_ = ShadowStripsFor(backgroundPixels_, shadowed);
        shadowed_ = shadowed;
        if (!shadowed.isEmpty()) ++shadowPaints_;
    }
}

DisplayScaler::~DisplayScaler() {
    {
        // Under the lock the thread is told to stop and any unstarted request is dropped.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.reset();
    }
    wake_.notify_all();
    // The join waits for a scaling in progress, including its callback, because Loop checks
    // stopping_ only when it waits again.
    if (thread_.joinable()) thread_.join();
}

void DisplayScaler::Ask(Request request) {
    {
        std::lock_guard lock(mutex_);
        // Only the latest request is kept; one that has not started yet is replaced.
        waiting_ = std::move(request);
        // The thread is started on the first request, so a panel that never needs it never makes
        // it.
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_all();
}

QImage DisplayScaler::Scale(const QImage& picture, QSize size, qreal ratio, bool smooth) {
    // The aspect ratio is ignored because the target size already follows the picture's own; the
    // result is opaque RGB32.
    QImage scaled = picture
                        .scaled(size, Qt::IgnoreAspectRatio,
                                smooth ? Qt::SmoothTransformation : Qt::FastTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    // With a ratio of 2, a 600x400 copy has a logical size of 300x200, the size paintEvent
    // compares with.
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

void DisplayScaler::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || waiting_.has_value(); });
        if (stopping_) return;
        Request request = std::move(*waiting_);
        waiting_.reset();
        // The lock is released while scaling, so Ask can queue the next request meanwhile; the
        // callback also runs outside it.
        lock.unlock();
        QImage scaled = Scale(request.picture, request.size, request.ratio, request.smooth);
        // The thread holds no share of the panel's picture once it is scaled.
        request.picture = QImage();
        done_(request.ticket, std::move(scaled), QThread::currentThreadId());
        lock.lock();
    }
}

void PicturePanel::RefreshScaledPicture() {
    // Sizes are worked out in device pixels: 500 logical pixels at ratio 2 need a 1000-pixel copy.
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(displayed_) * ratio).toSize();
    // From 100 % in device pixels up, no copy is kept and DrawDirect draws instead: a picture 1000
    // wide shown at 500 logical pixels with ratio 2 makes no copy.
    if (picture_.isNull() || deviceSize.isEmpty() || deviceSize.width() >= picture_.width()) {
        scaled_ = QImage();
        pending_.reset();
        pendingPatches_.clear();
        return;
    }
    // A continuous zoom makes a new picture every tick: the quick scaling then.
    const bool smooth = shadowsAllowed_;
    const qint64 key = picture_.cacheKey();
    // The copy is still valid for this picture, size, ratio and quality: nothing to do.
    if (scaledFrom_ == key && scaled_.size() == deviceSize && scaled_.devicePixelRatio() == ratio &&
        scaledSmooth_ == smooth)
        return;
    // Small pictures are scaled at once on this thread; qsizetype keeps the pixel count of large
    // pictures from overflowing int.
    if (picture_.width() * qsizetype{picture_.height()} <= kDirectScalePixels) {
        scaled_ = DisplayScaler::Scale(picture_, deviceSize, ratio, smooth);
        scaledFrom_ = key;
        scaledSmooth_ = smooth;
        scaledThread_ = QThread::currentThreadId();
        pending_.reset();
        pendingPatches_.clear();
        ++scaledMakes_;
        return;
    }
    // The same scaling is already on its way: asking again would only waste it.
    if (pending_ && pending_->pictureKey == key && pending_->size == deviceSize &&
        pending_->ratio == ratio && pending_->smooth == smooth)
        return;
    pending_ = PendingScale{nextTicket_++, key, deviceSize, ratio, smooth};
    // Earlier patches are dropped because the picture sent with the new request already holds
    // them.
    pendingPatches_.clear();
    scaler_.Ask({pending_->ticket, picture_, deviceSize, ratio, smooth});
}

void PicturePanel::TakeScaled(quint64 ticket, QImage scaled, Qt::HANDLE thread) {
    // A result for an older ticket, or for a picture that has changed since, is thrown away.
    if (!pending_ || pending_->ticket != ticket || pending_->pictureKey != picture_.cacheKey())
        return;
    // Patches painted after the request went out are laid onto the arriving copy, in the order
    // they came.
    for (const auto& [patch, at] : pendingPatches_)
        LayPatch(scaled, picture_.size(), patch, at, pending_->smooth);
    scaled_ = std::move(scaled);
    scaledFrom_ = pending_->pictureKey;
    scaledSmooth_ = pending_->smooth;
    scaledThread_ = thread;
    pending_.reset();
    pendingPatches_.clear();
    ++scaledMakes_;
    update();
}

void PicturePanel::DrawDirect(QPainter& painter, const QRect& target, const QRect& area) const {
    // Only the part of the picture inside the repainted area is drawn.
    const QRect visible = target.intersected(area);
    if (visible.isEmpty()) return;
    // Picture pixels per screen pixel: greater than 1 when the picture is reduced.
    const double perX = static_cast<double>(picture_.width()) / displayed_.width();
    const double perY = static_cast<double>(picture_.height()) / displayed_.height();
    const int bytesPerPixel = picture_.depth() / 8;
    // When enlarged, or when pixels are not whole bytes, the painter draws the matching source
    // rectangle itself.
    if ((perX <= 1.0 && perY <= 1.0) || picture_.depth() % 8 != 0) {
        const QRectF from((visible.left() - target.left()) * perX,
                          (visible.top() - target.top()) * perY, visible.width() * perX,
                          visible.height() * perY);
        painter.drawImage(QRectF(visible), picture_, from);
        return;
    }
    // Reduced: the nearest pixels are picked into a picture of the screen's
    // size, so the cost follows the panel, not the picture (a scaled draw of the
    // whole picture would first convert all of it for the painter).
    QImage sampled(visible.size(), picture_.format());
    std::vector<int> columns(static_cast<size_t>(visible.width()));
    // Each screen column takes the picture column under its centre. With 1000 pixels shown in 250,
    // perX is 4, so column 0 takes (0.5*4) = 2; min keeps the last column inside the picture.
    for (int x = 0; x < visible.width(); ++x)
        columns[static_cast<size_t>(x)] =
            std::min(picture_.width() - 1,
                     static_cast<int>((visible.left() - target.left() + x + 0.5) * perX));
    for (int y = 0; y < visible.height(); ++y) {
        const int row = std::min(picture_.height() - 1,
                                 static_cast<int>((visible.top() - target.top() + y + 0.5) * perY));
        const uchar* from = picture_.constScanLine(row);
        // Both images share the picture's format, so each pixel is copied as raw bytes.
        uchar* to = sampled.scanLine(y);
        for (int x = 0; x < visible.width(); ++x)
            std::memcpy(to + x * bytesPerPixel,
                        from + columns[static_cast<size_t>(x)] * bytesPerPixel, bytesPerPixel);
    }
    painter.drawImage(visible.topLeft(), sampled);
}

void PicturePanel::paintEvent(QPaintEvent* event) {
    RefreshBackground();
    QPainter painter(this);
    // The background covers the whole panel, as the opaque-paint attribute requires.
    painter.drawImage(0, 0, background_);
    for (const ImageShadowStrip& strip : shadow_) painter.drawImage(strip.at, strip.pixels);
    // Records whether a shadow was drawn on this paint.
    shadowPainted_ = !shadow_.isEmpty();
    if (picture_.isNull() || displayed_.isEmpty()) return;
    const QRect target = PictureRect();
    // This may start a scaling on the thread; the result triggers a repaint of its own.
    RefreshScaledPicture();
    const bool scaledReady = !scaled_.isNull() && scaledFrom_ == picture_.cacheKey();
    // A copy of exactly the displayed size is drawn unscaled at its place.
    if (scaledReady && scaled_.deviceIndependentSize() == QSizeF(displayed_)) {
        painter.drawImage(target.topLeft(), scaled_);
    } else if (scaledReady) {
        // The new scale is on its way: the previous one stretched meanwhile.
        painter.drawImage(target, scaled_);
    } else {
        // From 100 % up, and while a replaced picture's scaling is on its way,
        // only the part of the picture inside the repainted area is drawn.
        DrawDirect(painter, target, event->rect());
    }
    if (band_.isEmpty() || brightened_.isNull()) return;
    // The band shows the brightened copy, outlined by a dotted line.
    const QRect band = band_.translated(position_);
    painter.save();
    painter.setClipRect(band);
    // The whole brightened picture is drawn into the picture's rectangle, and the clip lets only
    // the band show.
    painter.drawImage(target, brightened_);
    painter.restore();
    QPen outline(Qt::black, 1, Qt::DotLine);
    painter.setPen(outline);
    // Opaque mode fills the gaps of the dotted line with white, so the outline shows on both dark
    // and light pixels.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the outline lies inside the band.
    painter.drawRect(band.adjusted(0, 0, -1, -1));
}

void PicturePanel::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // While crop is armed every button goes to the crop handling, the right button included.
    if (cropArmed_) {
        Q_EMIT CropPressed(pos, event->button());
        return;
    }
    if (event->button() == Qt::RightButton) {
        Q_EMIT ContextMenuAsked(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    lastMouse_ = pos;
    // Reset so that a release without any move starts no glide.
    lastDelta_ = {};
    Q_EMIT DragStarted();
}

void PicturePanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint now = event->position().toPoint();
    if (cropArmed_) {
        Q_EMIT CropMoved(now);
        return;
    }
    if (!dragging_) return;
    // Only the latest move's delta is kept; the release hands it to StartGlide.
    lastDelta_ = now - lastMouse_;
    lastMouse_ = now;
    if (!lastDelta_.isNull()) Q_EMIT Dragged(lastDelta_);
}

void PicturePanel::mouseReleaseEvent(QMouseEvent* event) {
    if (cropArmed_) {
        if (event->button() == Qt::LeftButton) Q_EMIT CropReleased(event->position().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    // A release ends the pan and hands over the last move's delta for the glide.
    Q_EMIT DragReleased(lastDelta_);
}

void PicturePanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (cropArmed_ || event->button() != Qt::LeftButton) return;
    // The double-click's first press started a pan; it ends here.
    dragging_ = false;
    // Only a double-click on the picture asks for full screen, not one on the background.
    if (!picture_.isNull() && PictureRect().contains(event->position().toPoint()))
        Q_EMIT DoubleClicked();
}

void PicturePanel::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    // One step per wheel event, whatever the size of its delta; only the sign picks the direction.
    if (dy != 0) Q_EMIT WheelStep(dy > 0 ? kWheelZoomStep : -kWheelZoomStep);
}

void PicturePanel::resizeEvent(QResizeEvent*) {
    // Any resize, including one caused by the splitter, centres the picture again.
    Centre();
}

// ---- both panels ----

PicturePanels::PicturePanels(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 0);
    splitter_ = new PanelSplitter(this);
    splitter_->setHandleWidth(kSplitterWidth);
    // Neither panel can collapse to zero width.
    splitter_->setChildrenCollapsible(false);
    source_ = new PicturePanel(splitter_);
    result_ = new PicturePanel(splitter_);
    source_->setObjectName("sourcePanel");
    result_->setObjectName("resultPanel");
    splitter_->addWidget(source_);
    splitter_->addWidget(result_);
    layout->addWidget(splitter_);
    // The overlay belongs to PicturePanels, not to the splitter, so it can lie over both panels
    // and the handle.
    sweepOverlay_ = new SweepOverlay(this, &sweepLines_, &sweepShown_);
    ConnectPanel(source_);
    ConnectPanel(result_);
    // Only the source panel can crop.
    connect(source_, &PicturePanel::CropPressed, this, &PicturePanels::CropPress);
    connect(source_, &PicturePanel::CropMoved, this, &PicturePanels::CropMove);
    connect(source_, &PicturePanel::CropReleased, this, &PicturePanels::CropRelease);
    glide_.setInterval(kGlideIntervalMs);
    connect(&glide_, &QTimer::timeout, this, &PicturePanels::GlideStep);
    sweep_.setInterval(kSweepIntervalMs);
    connect(&sweep_, &QTimer::timeout, this, &PicturePanels::SweepStep);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        // After the handle moves, each panel's position is clamped again to its new width.
        source_->SetPosition(source_->Position());
        result_->SetPosition(result_->Position());
    });
    SetWindowStyle(kObsidianWindowStyle);
}

PicturePanels::~PicturePanels() {
    if (cropMode_) qApp->removeEventFilter(this);
}

void PicturePanels::ConnectPanel(PicturePanel* panel) {
    // A new drag stops any glide still running.
    connect(panel, &PicturePanel::DragStarted, this, [this] { glide_.stop(); });
    connect(panel, &PicturePanel::Dragged, this, &PicturePanels::PanBoth);
    connect(panel, &PicturePanel::DragReleased, this, &PicturePanels::StartGlide);
    connect(panel, &PicturePanel::WheelStep, this, [this](int step) {
        // A zoom during a crop drag would move the anchor off its pixel; the
        // wheel zooms only when no render runs.
        if (cropDragging_ || (busy_ && busy_())) return;
        // SetZoom clamps the new value and ignores a step that changes nothing.
        SetZoom(zoom_ + step);
    });
    connect(panel, &PicturePanel::DoubleClicked, this, [this, panel] {
        glide_.stop();
        Q_EMIT FullScreenAsked(panel->Picture());
    });
}

void PicturePanels::SetSource(const QImage& picture) {
    // The band and brightened copy belong to the old picture, so crop mode ends first.
    if (cropMode_) EndCropMode();
    source_->SetPicture(picture, zoom_);
}
void PicturePanels::SetResult(const QImage& picture) {
    result_->SetPicture(picture, zoom_);
}

void PicturePanels::SetZoom(int zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    // The same picture at the new zoom keeps its centre.
    source_->SetPicture(source_->Picture(), zoom_);
    result_->SetPicture(result_->Picture(), zoom_);
    Q_EMIT ZoomChanged(zoom_);
}

void PicturePanels::CentreBoth() {
    source_->Centre();
    result_->Centre();
}

void PicturePanels::FitToPanels() {
    // The narrower panel's size and picture decide the zoom, so the picture also fits the wider
    // one when both are the same size.
    PicturePanel* narrower = source_->width() <= result_->width() ? source_ : result_;
    SetZoom(FitZoom(narrower->size(), narrower->Picture().size()));
    CentreBoth();
}

void PicturePanels::PanBoth(QPoint delta) {
    source_->SetPosition(source_->Position() + delta);
    result_->SetPosition(result_->Position() + delta);
}

void PicturePanels::StartGlide(QPoint lastDelta) {
    // The glide starts at twice the last move and only when it exceeds 1 on some axis: a last
    // delta of (1,0) glides at (2,0), (0,0) does not.
    velocity_ = lastDelta * 2;
    if (std::abs(velocity_.x()) > 1 || std::abs(velocity_.y()) > 1) glide_.start();
}

void PicturePanels::GlideStep() {
    PanBoth(velocity_);
    velocity_ =
        QPoint(velocity_.x() * kGlideKeepPercent / 100, velocity_.y() * kGlideKeepPercent / 100);
    if (std::abs(velocity_.x()) <= 1 && std::abs(velocity_.y()) <= 1) glide_.stop();
}

void PicturePanels::SetSplitOffset(int offset) {
    const int w = splitter_->width();
    // Each panel keeps at least 10 pixels: with w = 600 the offset stays within -290 to 290, and
    // offset 100 gives sizes 200 and 400.
    offset = std::clamp(offset, 10 - w / 2, w / 2 - 10);
    splitter_->setSizes({w / 2 - offset, w / 2 + offset});
}

int PicturePanels::SplitOffset() const {
    const QList<int> sizes = splitter_->sizes();
    // The reverse of SetSplitOffset: sizes 200 and 400 give an offset of 100.
    return sizes.size() == 2 ? (sizes[1] - sizes[0]) / 2 : 0;
}

// ---- window style and continuous zoom ----

void PicturePanels::SetWindowStyle(int style) {
    const PanelColours colours = PanelColoursFor(style);
    source_->SetColours(colours);
    result_->SetColours(colours);
    // The cast holds because the constructor made sweepOverlay_ as a SweepOverlay.
    static_cast<SweepOverlay*>(sweepOverlay_)->colour = colours.outline;
}

void PicturePanels::SetContinuousZoom(bool running) {
    // During a continuous zoom the panels draw no shadows and scale quickly.
    source_->SetShadowsAllowed(!running);
    result_->SetShadowsAllowed(!running);
}

// ---- splitter sweep ----

void PicturePanels::SweepSplitTo(int offset) {
    // A running sweep first jumps to its own target.
    if (sweep_.isActive()) FinishSweep();
    const int w = splitter_->width();
    offset = std::clamp(offset, 10 - w / 2, w / 2 - 10);
    const int handleMiddle = splitter_->x() + kSplitterWidth / 2;
    // The lines run from the handle's current place, in PicturePanels' coordinates, towards the
    // place the target offset gives it.
    const int fromX = handleMiddle + source_->width();
    const int toX = handleMiddle + w / 2 - offset - kSplitterWidth / 2;
    sweepTarget_ = offset;
    sweepLines_ = SweepLinePositions(fromX, toX);
    sweepShown_ = 0;
    // With nothing to travel, the offset is set at once and no animation is shown.
    if (offset == SplitOffset() || sweepLines_.isEmpty()) {
        SetSplitOffset(offset);
        return;
    }
    sweepOverlay_->setGeometry(splitter_->geometry());
    // Lines in the overlay's own coordinates.
    for (int& x : sweepLines_) x -= splitter_->x();
    sweepOverlay_->raise();
    sweepOverlay_->show();
    sweep_.start();
}

void PicturePanels::SweepStep() {
    // The sweep ends one tick after the last line has shown.
    ++sweepShown_;
    sweepOverlay_->update();
    if (sweepShown_ > sweepLines_.size()) FinishSweep();
}

void PicturePanels::FinishSweep() {
    sweep_.stop();
    sweepOverlay_->hide();
    sweepLines_.clear();
    sweepShown_ = 0;
    // The splitter moves only here, once every line has been shown.
    SetSplitOffset(sweepTarget_);
}

// ---- crop mode ----

void PicturePanels::StartCropMode() {
    // Calling it again while active does nothing, so the filter is never installed twice.
    if (cropMode_) return;
    glide_.stop();
    cropMode_ = true;
    cropDragging_ = false;
    source_->SetCropArmed(true);
    // Esc anywhere and presses outside the source picture leave crop mode.
    qApp->installEventFilter(this);
}

bool PicturePanels::CropModeActive() const {
    return cropMode_;
}

QPoint PicturePanels::OnSourcePicture(QPoint pos) const {
    // Panel coordinates become coordinates on the displayed picture, the ones the band and the
    // anchor use.
    return pos - source_->Position();
}

void PicturePanels::CropPress(QPoint pos, Qt::MouseButton button) {
    // A second press during a band drag is ignored.
    if (cropDragging_) return;
    // A press with another button, with no picture, or outside the picture leaves crop mode.
    if (button != Qt::LeftButton || source_->Picture().isNull() ||
        !source_->PictureRect().contains(pos)) {
        EndCropMode();
        return;
    }
    // The brightened copy of the whole source is made once for each band drag; failing that, crop
    // mode ends and the message is passed on.
    Result<RasterImage> bright = CropBandPicture(FromQImage(source_->Picture()));
    if (!bright.ok()) {
        EndCropMode();
        Q_EMIT CropFailed(QString::fromStdString(bright.message()));
        return;
    }
    cropDragging_ = true;
    cropAnchor_ = OnSourcePicture(pos);
    cropBright_ = ToQImage(*bright);
    // The band starts as the single pixel under the anchor, which is not empty, so it shows at
    // once.
    source_->SetCropBand(cropBright_, CropBand(cropAnchor_, cropAnchor_, source_->DisplayedSize()));
}

void PicturePanels::CropMove(QPoint pos) {
    if (!cropDragging_) return;
    // The view scrolls only on mouse moves, so the mouse has to keep moving for the scrolling to
    // go on.
    const QPoint step = CropScrollStep(pos, source_->size(), source_->PictureRect());
    if (!step.isNull()) {
        // The anchor is relative to the picture, so it moves with it.
        PanBoth(step);
    }
    source_->SetCropBand(cropBright_,
                         CropBand(cropAnchor_, OnSourcePicture(pos), source_->DisplayedSize()));
}

void PicturePanels::CropRelease(QPoint pos) {
    if (!cropDragging_) return;
    const QRect band = CropBand(cropAnchor_, OnSourcePicture(pos), source_->DisplayedSize());
    // The release point clamped to the picture, on the anchor's far side of the band.
    const int releaseX = band.left() == cropAnchor_.x() ? band.right() : band.left();
    const int releaseY = band.top() == cropAnchor_.y() ? band.bottom() : band.top();
    const CropRectangle rect =
        CropRectangleFromDrag(cropAnchor_.x(), cropAnchor_.y(), releaseX, releaseY, zoom_);
    // Crop mode ends before the request goes out, so the handler sees the panels back in their
    // normal state.
    EndCropMode();
    Q_EMIT CropAsked(rect);
}

void PicturePanels::EndCropMode() {
    if (!cropMode_) return;
    cropMode_ = false;
    cropDragging_ = false;
    cropBright_ = QImage();
    source_->SetCropArmed(false);
    source_->SetCropBand(QImage(), QRect());
    qApp->removeEventFilter(this);
}

bool PicturePanels::eventFilter(QObject* watched, QEvent* event) {
    // Outside crop mode the filter lets everything through.
    if (!cropMode_) return false;
    switch (event->type()) {
        // Accepting the override makes Esc come as a key press instead of firing a shortcut.
        case QEvent::ShortcutOverride:
            // Esc is taken as a key here, not as a shortcut of some window.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                EndCropMode();
                return true;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Only widgets: the press reaches the window handle before the panel.
            if (watched != source_ && watched->isWidgetType()) EndCropMode();
            return false;
        default:
            return false;
    }
}

void PicturePanels::resizeEvent(QResizeEvent* event) {
    // The base class runs first; then both pictures are centred in their new sizes.
    QWidget::resizeEvent(event);
    CentreBoth();
}

}  // namespace bv::ui
