#pragma once
// "Load parameters" of the parameters window's menu: the file dialog, then
// the slots, the style and the brushes the file names, with "Optimize
// brushes?" asked in a real question when it names two brushes or more.
// Also opens the parameter file given to the program on its command line.

#include <QObject>
#include <QString>
#include <functional>

#include "core/status.h"

class QWidget;

namespace bv {
class DrawingSession;
}

namespace bv::ui {

// The questions of the load; tests put their own answers here.
struct ParameterFileDialogs {
    // The parameter file to load (empty when cancelled).
    std::function<QString()> openFile;
    // "Optimize brushes?": true for Yes.
    std::function<bool(const QString& question)> optimizeBrushes;
};

class ParameterFileLoader : public QObject {
    Q_OBJECT
  public:
    // window: the parent of the dialogs.
    ParameterFileLoader(DrawingSession& drawing, QWidget* window, QObject* parent);

    ParameterFileDialogs& Ask() { return dialogs_; }
    // The menu entry: asks for the file and loads it; a failure is told.
    void Load();
    // Loads a chosen file. A missing or broken file changes nothing and gives
    // its reason; refused while busy.
    Status LoadFile(const QString& path);

  Q_SIGNALS:
    // The slots and the style came from a file.
    void Loaded();
    // "Optimize brushes?" was answered Yes: the loaded set is to be
    // straightened (the custom-brush window does it on its worker).
    void OptimizeBrushesAsked();

  private:
    DrawingSession& drawing_;
    ParameterFileDialogs dialogs_;
};

}  // namespace bv::ui
