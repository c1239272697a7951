#pragma once
// The two picture panels of the main window: the source on the left, the
// result on the right, at one zoom, panned together, with a splitter between.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "document/document.h"
#include "ui/window_style.h"

class QSplitter;

namespace bv::ui {

inline constexpr int kMinZoom = 5;
inline constexpr int kMaxZoom = 1000;
inline constexpr int kWheelZoomStep = 2;
// Crop drags near a panel edge scroll the pictures by this much per move.
inline constexpr int kCropScrollMargin = 10;
inline constexpr int kCropScrollStep = 4;
// The arrow keys' sweep draws one vertical line per this many pixels.
inline constexpr int kSweepLineSpacing = 75;

// The position of a displayed picture after a move: inside the panel when it
// is smaller, covering the panel when it is larger (one axis).
int BoundPosition(int position, int panelSize, int imageSize);
// A zoom step of the continuous zoom buttons; tick counts from 1.
int ZoomOutStep(int zoom, int tick);
int ZoomInStep(int zoom, int tick);
// The zoom that fits an image into a panel (percent, at least kMinZoom).
int FitZoom(QSize panel, QSize image);

// ---- panel background and image shadow ----

// The background: the style's fill crossed by diagonal lines from (8i, 0) to
// (8i - formWidth / 2, height); Slate alternates its two line colours.
QImage PanelBackground(QSize size, int formWidth, const PanelColours& colours);
// Whether a picture gets its shadow (app/picture_shadow.h): it leaves some of
// the panel uncovered and no continuous zoom runs.
bool ShowsImageShadow(QSize panel, QSize displayed, bool continuousZoom);
// One strip of the shadow: its pixels and where they go on the background.
struct ImageShadowStrip {
    QPoint at;
    QImage pixels;
};

// ---- crop band ----

// The band from the anchor to the mouse (both relative to the displayed
// picture), the mouse clamped to the picture.
QRect CropBand(QPoint anchor, QPoint mouse, QSize displayed);
// The scroll of both pictures while a crop drag comes within 10 pixels of a
// panel edge beyond which the picture extends (4 pixels toward that edge).
QPoint CropScrollStep(QPoint mouse, QSize panel, const QRect& picture);

// ---- splitter ----

// The x positions of the sweep's lines, one every 75 pixels from the old
// splitter position to the new one (both panel coordinates).
QList<int> SweepLinePositions(int fromX, int toX);

// Pictures up to this many pixels are scaled for display at once on the GUI
// thread (a few milliseconds); larger ones on the panel's scaling thread.
inline constexpr qsizetype kDirectScalePixels = qsizetype{1} << 20;

// Scales a panel's picture for display on a thread of its own, so that a zoom
// step on a large picture never holds the GUI thread. Only the newest request
// waits: one that arrives while another waits replaces it. done is called on
// the scaling thread with the request's ticket and the thread's id.
class DisplayScaler {
  public:
    struct Request {
        quint64 ticket = 0;
        QImage picture;  // shared with the panel, not copied
        QSize size;      // device pixels
        qreal ratio = 1;
        bool smooth = true;
    };
    using Done = std::function<void(quint64 ticket, QImage scaled, Qt::HANDLE thread)>;

    explicit DisplayScaler(Done done) : done_(std::move(done)) {}
    // Waits for a scaling in progress; a waiting request is dropped.
    ~DisplayScaler();
    DisplayScaler(const DisplayScaler&) = delete;
    DisplayScaler& operator=(const DisplayScaler&) = delete;

    void Ask(Request request);
    // The picture as the panel shows it at a size: what the thread makes.
    static QImage Scale(const QImage& picture, QSize size, qreal ratio, bool smooth);

  private:
    void Loop();
    Done done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> waiting_;
    bool stopping_ = false;
    std::thread thread_;  // started with the first request
};

// One panel: the background pattern and one picture at the shared zoom.
class PicturePanel : public QWidget {
    Q_OBJECT
  public:
    explicit PicturePanel(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture, int zoom);
    const QImage& Picture() const { return picture_; }
    QSize DisplayedSize() const { return displayed_; }
    QPoint Position() const { return position_; }
    // The displayed picture in panel coordinates.
    QRect PictureRect() const { return QRect(position_, displayed_); }
    void SetPosition(QPoint position);
    void Centre();

    void SetColours(const PanelColours& colours);
    void SetShadowsAllowed(bool allowed);
    // The picture scaled once per zoom, picture and screen to the displayed
    // size in device pixels, so that pans and repaints only copy pixels. Null
    // from 100 % up, where only the visible part of the picture is drawn.
    // A large picture is scaled on the scaling thread: until the new size
    // arrives, this stays the previous one (stretched over the new size when
    // painted) or null for a picture that was replaced (then drawn directly
    // from the picture, unsmoothed).
    const QImage& ScaledPicture() const { return scaled_; }
    int ScaledPictureMakes() const { return scaledMakes_; }
    // The thread that made the current scaled picture.
    Qt::HANDLE ScaledPictureThread() const { return scaledThread_; }
    // A scaling was asked of the scaling thread and has not come back.
    bool ScalingPending() const { return pending_.has_value(); }
    // Whether the last paint drew the picture's shadow.
    bool ShadowPainted() const { return shadowPainted_; }
    // How often the background pattern and the shadow strips were made anew.
    int BackgroundPaints() const { return backgroundPaints_; }
    int ShadowPaints() const { return shadowPaints_; }
    // Crop mode: presses, moves and releases go to the Crop... signals.
    void SetCropArmed(bool armed);
    // The band (relative to the displayed picture) shown from the brightened
    // copy; an empty band shows the plain picture.
    void SetCropBand(const QImage& brightened, const QRect& band);
    QRect CropBandRect() const { return band_; }
    // New pixels over a part of the picture, its top-left at `at` in picture
    // pixels: the picture and its scaled copy take them, and only that part
    // of the panel is repainted (the retouch brush's dabs).
    void PaintOver(const QImage& patch, QPoint at);

  Q_SIGNALS:
    void DragStarted();
    void Dragged(QPoint delta);
    void DragReleased(QPoint lastDelta);
    void WheelStep(int step);
    void ContextMenuAsked(QPoint globalPos);
    void DoubleClicked();
    void CropPressed(QPoint pos, Qt::MouseButton button);
    void CropMoved(QPoint pos);
    void CropReleased(QPoint pos);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The background is painted again only when its size or colours change,
    // the shadow only when the picture moves or changes size.
    void RefreshBackground();
    // Makes scaled_ anew, or asks the scaling thread for it, when the picture,
    // its displayed size or the screen changed.
    void RefreshScaledPicture();
    // A scaled picture from the scaling thread; dropped unless it answers
    // the newest request.
    void TakeScaled(quint64 ticket, QImage scaled, Qt::HANDLE thread);
    // Draws the picture into the part of target inside area, straight from
    // the picture (no smoothing: the cost follows the panel's size).
    void DrawDirect(QPainter& painter, const QRect& target, const QRect& area) const;
    QImage picture_;
    QImage scaled_;
    qint64 scaledFrom_ = 0;  // cacheKey of the picture scaled_ was made from
    bool scaledSmooth_ = false;
    int scaledMakes_ = 0;
    Qt::HANDLE scaledThread_ = nullptr;
    // The request the scaling thread works on, and the patches laid over the
    // picture since it was asked (laid over its result too when it comes).
    struct PendingScale {
        quint64 ticket = 0;
        qint64 pictureKey = 0;
        QSize size;
        qreal ratio = 1;
        bool smooth = true;
    };
    std::optional<PendingScale> pending_;
    QList<QPair<QImage, QPoint>> pendingPatches_;
    quint64 nextTicket_ = 1;
    QSize displayed_;
    QPoint position_;
    bool dragging_ = false;
    QPoint lastMouse_;
    QPoint lastDelta_;
    PanelColours colours_;
    bool shadowsAllowed_ = true;
    bool shadowPainted_ = false;
    bool cropArmed_ = false;
    QImage brightened_;
    QRect band_;

    struct BackgroundKey {
        QSize size;
        int formWidth = 0;
        std::array<QRgb, 3> colours{};
        bool operator==(const BackgroundKey&) const = default;
    };
    BackgroundKey backgroundKey_;
    QImage background_;
    RasterImage backgroundPixels_;  // the background for the shadow's maths
    QRect shadowed_;                // the picture whose shadow the strips are, or empty
    QList<ImageShadowStrip> shadow_;
    int backgroundPaints_ = 0;
    int shadowPaints_ = 0;
    // Last, so that its thread has ended before the rest of the panel goes.
    DisplayScaler scaler_;
};

class PicturePanels : public QWidget {
    Q_OBJECT
  public:
    explicit PicturePanels(QWidget* parent = nullptr);
    ~PicturePanels() override;

    PicturePanel* SourcePanel() const { return source_; }
    PicturePanel* ResultPanel() const { return result_; }
    void SetSource(const QImage& picture);
    void SetResult(const QImage& picture);
    int Zoom() const { return zoom_; }
    // Clamped to 5..1000; each picture keeps its centre.
    void SetZoom(int zoom);
    void CentreBoth();
    // The fit zoom of the narrower panel and its picture, then centred.
    void FitToPanels();
    // Moves both pictures by the delta, bounded.
    void PanBoth(QPoint delta);
    // Split offset: 0 is equal widths, positive widens the result panel.
    void SetSplitOffset(int offset);
    int SplitOffset() const;
    bool Gliding() const { return glide_.isActive(); }

    // The window style's background colours (style numbers of the settings file).
    void SetWindowStyle(int style);
    // A continuous zoom (a held zoom button or key) is running: no image shadows meanwhile.
    void SetContinuousZoom(bool running);
    // The arrow keys' split change, with its sweep of lines across the shrinking panel.
    void SweepSplitTo(int offset);
    bool Sweeping() const { return sweep_.isActive(); }
    // Tells whether a render runs: the wheel does not zoom meanwhile.
    void SetBusyCheck(std::function<bool()> busy) { busy_ = std::move(busy); }
    // Crop mode: the next left drag on the source picture draws the rubber
    // band; its release emits CropAsked with the rectangle in source pixels.
    void StartCropMode();
    bool CropModeActive() const;

  Q_SIGNALS:
    void ZoomChanged(int zoom);
    // A left drag in crop mode ended; the source picture shows its plain copy again.
    void CropAsked(bv::CropRectangle rect);
    // The crop band could not be shown; crop mode ended.
    void CropFailed(const QString& message);
    // A double-click on a picture: its full-screen preview is wanted.
    void FullScreenAsked(const QImage& picture);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void StartGlide(QPoint lastDelta);
    void GlideStep();
    void ConnectPanel(PicturePanel* panel);
    void CropPress(QPoint pos, Qt::MouseButton button);
    void CropMove(QPoint pos);
    void CropRelease(QPoint pos);
    void EndCropMode();
    QPoint OnSourcePicture(QPoint pos) const;
    void SweepStep();
    void FinishSweep();

    QSplitter* splitter_;
    PicturePanel* source_;
    PicturePanel* result_;
    QWidget* sweepOverlay_;
    int zoom_ = 100;
    QPoint velocity_;
    QTimer glide_;
    std::function<bool()> busy_;

    bool cropMode_ = false;
    bool cropDragging_ = false;
    QPoint cropAnchor_;  // relative to the displayed source picture
    QImage cropBright_;

    QTimer sweep_;
    QList<int> sweepLines_;
    int sweepShown_ = 0;
    int sweepTarget_ = 0;
};

}  // namespace bv::ui
