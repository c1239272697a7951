#pragma once
// The pause between the steps of a script: a small, nearly invisible modal
// window that closes itself after its time, during which the render of the
// step starts and runs. Esc in it goes to the main window (the stop question).

#include <QDialog>
#include <QTimer>

namespace bv::ui {

// The pause a script makes after starting each render.
inline constexpr int kScriptStepPauseMs = 1000;
// The result the window closes with when its time is up.
inline constexpr int kPauseElapsedResult = 127;

class PauseWindow : public QDialog {
    Q_OBJECT
  public:
    // keys: where Esc is passed on (the main window).
    PauseWindow(QWidget* keys, QWidget* parent = nullptr);

    // Shows the window modally for ms milliseconds; kPauseElapsedResult when
    // the time ran out.
    int Pause(int ms);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* keys_;
    QTimer timer_;
};

}  // namespace bv::ui
