#pragma once
// The drawing-parameters window: the style list, the five sliders of the
// selected style, the finishing options, the live preview of a region of the
// source and the Draw command. It edits the session's DrawingParameters; the
// rules of selection, couplings and reset live there, not here.

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

namespace Ui {
class ParametersWindow;
}
class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;

namespace bv {
class DrawingParameters;
struct JobOutcome;
}  // namespace bv

namespace bv::ui {

class MainWindow;

// Refresh delays of the live preview.
inline constexpr int kPreviewOnShowMs = 500;
inline constexpr int kPreviewOnStyleMs = 400;
inline constexpr int kPreviewOnStyleBusyMs = 800;
inline constexpr int kPreviewOnSliderAddMs = 100;
inline constexpr int kPreviewOnSliderCapMs = 500;
inline constexpr int kPreviewOnReleaseAddMs = 200;
inline constexpr int kPreviewOnReleaseCapMs = 700;
inline constexpr int kPreviewOnZoomCapMs = 700;
inline constexpr int kPreviewOnDoubleMs = 500;

// The origin shift of a preview zoom change: keeps the region about its centre.
int PreviewZoomShift(int oldSide, int newZoom);

class ParametersWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ParametersWindow(MainWindow& main);
    ~ParametersWindow() override;

    DrawingParameters& Params();
    // The selected style's name as the style field shows it, without padding.
    std::string StyleName() const;
    int PreviewZoom() const { return zoom_; }
    QPoint PreviewOrigin() const { return origin_; }
    const QImage& PreviewPicture() const { return previewPicture_; }
    // The id of the last preview asked for (0: none).
    quint64 LastPreviewId() const { return lastPreviewId_; }
    int PreviewInterval() const { return previewInterval_; }
    bool PreviewArmed() const { return previewTimer_.isActive(); }

    void ShowNextToMain();
    // The main window moved: a minimised (thumbnail) window follows it.
    void MainWindowMoved();
    bool Minimised() const;
    // Selects a style-list row as a click does (row 34 needs matching sizes).
    void SelectRow(int row);
    // Moves the selection one row up or down, skipping headings (the arrow keys).
    void StepRow(int direction);
    // Every control from the parameters (after a load or reset).
    void SyncFromParameters();
    // The source or its size changed.
    void SourceChanged();
    void ResetPreviewPosition();
    void SetPreviewZoom(int zoom);
    void PanPreview(QPoint delta);

    // Arms the preview timer with a fixed interval, or adds to the armed interval up to a cap.
    void RefreshPreview(int delayMs);
    void RefreshPreviewAdd(int addMs, int capMs);
    // The handler of the preview timer.
    void RunPreview();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct SlotRow {
        QLabel* label = nullptr;
        QSlider* slider = nullptr;
        QLabel* value = nullptr;
        QToolButton* max = nullptr;
        QCheckBox* doubled = nullptr;
    };

    void BuildStyleList();
    void BuildSlotRows();
    void BuildOptions();
    void BuildMenu();
    void ConnectPreview();
    void UpdateSlotRows();
    void UpdateRow34();
    bool ResultHasSourceSize() const;
    void SlotMoved(int slot, int value);
    void ShowRegionNow();
    void ShowPreviewImage(const QImage& picture);
    void OnPreviewFinished(const JobOutcome& outcome);
    void LoadParameters();
    void SaveParameters();
    void ResetParameters();

    std::unique_ptr<Ui::ParametersWindow> ui_;
    MainWindow& main_;
    std::array<SlotRow, 5> rows_{};
    QTimer previewTimer_;
    int previewInterval_ = kPreviewOnShowMs;
    int zoom_ = 100;
    QPoint origin_;
    QImage previewPicture_;
    quint64 lastPreviewId_ = 0;
    bool panning_ = false;
    QPoint lastMouse_;
    bool syncing_ = false;
};

}  // namespace bv::ui
