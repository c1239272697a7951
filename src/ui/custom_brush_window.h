#pragma once
// The custom-brush window of the custom-brush painting: loads the user's set
// of transparent PNG brushes, shows each one with its number, asks whether to
// straighten ("Optimize brushes?") and straightens them on a worker thread.
// A set that cannot be loaded is told and the set in use stays as it was.

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <thread>

class QLabel;
class QProgressBar;

namespace bv {
class DrawingSession;
class RasterImage;
}  // namespace bv

namespace bv::ui {

// The brush picture's frame in the window.
inline constexpr int kBrushPreviewWidth = 512;
inline constexpr int kBrushPreviewHeight = 256;
inline constexpr int kBrushWindowCloseMs = 250;

// The questions of the window; tests put their own answers here.
struct CustomBrushDialogs {
    // The PNG files chosen (several allowed), starting in folder; empty when cancelled.
    std::function<QStringList(const QString& folder)> brushFiles;
    // "Optimize brush(es)?": true for Yes.
    std::function<bool(const QString& question)> optimize;
};

class CustomBrushWindow : public QWidget {
    Q_OBJECT
  public:
    CustomBrushWindow(DrawingSession& drawing, QWidget* parent);
    ~CustomBrushWindow() override;

    CustomBrushDialogs& Ask() { return dialogs_; }
    // The folder the brush dialog starts in; it becomes the folder of the
    // brushes last loaded.
    void SetBrushFolder(const QString& folder) { folder_ = folder; }
    const QString& BrushFolder() const { return folder_; }

    // "Load custom brush" of the custom-brush painting: shows the window and
    // loads a set at once.
    void LoadBrushes();
    // Straightens the set in use (on the worker thread); the window closes after.
    void OptimizeBrushes();
    bool Optimizing() const { return optimizing_; }
    QString Counter() const;

  Q_SIGNALS:
    // The window has closed after loading or straightening (or was cancelled):
    // the style's preview is made again.
    void Done();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void ApplyTexts();
    void ShowBrush(const RasterImage& brush, int number, int count);
    void Optimized();
    void CloseSoon();

    DrawingSession& drawing_;
    CustomBrushDialogs dialogs_;
    QString folder_;
    QLabel* preview_ = nullptr;
    QLabel* counter_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QTimer closeTimer_;
    bool optimizing_ = false;
    std::thread worker_;
};

}  // namespace bv::ui
