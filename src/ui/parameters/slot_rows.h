#pragma once
// The five slot rows of the parameters window: the slot's label (a
// double-click resets the slot), its slider, its value ("MAX" at the
// maximum a MAX button jumps to), the MAX button and the "X 2" box, each
// shown as the catalogue says for the selected style.

#include <QObject>
#include <array>

class QCheckBox;
class QGridLayout;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;

namespace bv {
class DrawingParameters;
}

namespace bv::ui {

class SlotRows : public QObject {
    Q_OBJECT
  public:
    // Adds the rows to grid, one grid row per slot; owner holds the widgets.
    SlotRows(QWidget* owner, QGridLayout* grid);

    // Shows the slots of p; no signal is sent meanwhile.
    void Show(const DrawingParameters& p);
    // Moves the slider that watched is by step (the Left and Right keys).
    void Nudge(const QObject* watched, int step);

  Q_SIGNALS:
    void SlotMoved(int slot, int value);
    void SliderReleased();
    void MaxAsked(int slot);
    void DoubledToggled(int slot, bool on);
    // A double-click on the slot's label.
    void ResetAsked(int slot);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Row {
        QLabel* label = nullptr;
        QSlider* slider = nullptr;
        QLabel* value = nullptr;
        QToolButton* max = nullptr;
        QCheckBox* doubled = nullptr;
    };
    void Connect(const Row& row, int slot);

    std::array<Row, 5> rows_{};
    bool showing_ = false;
};

}  // namespace bv::ui
