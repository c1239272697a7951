#pragma once
// What the main window shows while a script runs: a cover picture stretched
// over the result picture, so that the steps of the script do not flicker by,
// and a busy animation (a 220 x 15 strip of frames) centred on the result
// panel. Both are children of the result panel: they move with the main
// window and lie under the run's dimming overlay. The pictures are the
// artwork generator's (assets/ui/script_cover.png and script_busy.png).

#include <QPixmap>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace bv::ui {

class PicturePanel;

// The busy animation's frame size and its pace.
inline constexpr int kScriptBusyWidth = 220;
inline constexpr int kScriptBusyHeight = 15;
inline constexpr int kScriptBusyFrameMs = 80;

class ScriptRunCover : public QObject {
    Q_OBJECT
  public:
    explicit ScriptRunCover(PicturePanel* panel);
    ~ScriptRunCover() override;

    void Show();
    void Hide();
    bool Shown() const;
    // The frame the animation shows (0 and up).
    int Frame() const { return frame_; }
    int FrameCount() const;
    QWidget* Cover() const { return cover_; }
    QWidget* Busy() const { return busy_; }

  protected:
    // The panel repaints whenever its picture, its size or its place changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Follows the result picture and the panel, which a script step may change.
    void Place();
    void NextFrame();

    QPointer<PicturePanel> panel_;
    QPixmap coverPicture_;
    QPixmap busyStrip_;
    QWidget* cover_ = nullptr;
    QWidget* busy_ = nullptr;
    QTimer timer_;
    int frame_ = 0;
};

}  // namespace bv::ui
