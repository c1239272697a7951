#pragma once
// The parameters window's menu: load, save and reset the drawing
// parameters, and the bare "%" entry (also its key) that sets the stop
// percentage of the next render.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QToolButton;
class QWidget;

namespace bv {
class DrawingSession;
}

namespace bv::ui {

// The stop percentage typed into the "%" question: a whole number is clamped
// to 1..100, anything else gives 100.
int StopPercentageFromText(const QString& text);

class ParametersMenu : public QObject {
    Q_OBJECT
  public:
    // The "%" question: the text typed (the prefilled text when cancelled).
    using StopPercentageQuestion =
        std::function<QString(const QString& title, const QString& hint, const QString& current)>;

    // window: where the menu's key works; ask: the "%" question, read when asked.
    ParametersMenu(DrawingSession& drawing, QWidget* window, const StopPercentageQuestion& ask);

    QToolButton* Button() const { return button_; }
    QAction* StopPercentageAction() const { return stopPercentageAction_; }
    // Asks for the stop percentage and sets it as the stop marker's drag does.
    void AskStopPercentage();
    void ApplyTexts();

  Q_SIGNALS:
    // The parameters were loaded from a file or reset.
    void ParametersChanged();

  private:
    void Load();
    void Save();
    void Reset();

    DrawingSession& drawing_;
    QWidget* window_;
    const StopPercentageQuestion& ask_;
    QToolButton* button_;
    QAction* loadAction_;
    QAction* saveAction_;
    QAction* resetAction_;
    QAction* stopPercentageAction_;
};

}  // namespace bv::ui
