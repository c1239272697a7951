#pragma once
// The add-text window: one line of text written onto the result, with its
// font, colour, shadow, opacity and a place from nine anchors or set with the
// two scroll bars. The text is drawn live on a copy of the result by app/ on
// a worker thread and shown in the result panel; "OK" records the drawing in
// the document, "Cancel" (or closing) leaves the result as it was. Every
// control writes the session's text settings at once, which the add-text
// option of the next render reads.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/drawing_session.h"
#include "app/finishing_previews.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QSpinBox;

namespace bv::ui {

// The questions of the window; tests put their own answers here.
struct AddTextDialogs {
    // The font dialog preset to current; nothing when cancelled.
    std::function<std::optional<QFont>(const QFont& current)> font;
    // The colour dialog preset to current; nothing when cancelled.
    std::function<std::optional<QColor>(const QColor& current)> colour;
};

class AddTextWindow : public QWidget, public SessionListener {
    Q_OBJECT
  public:
    AddTextWindow(DrawingSession& drawing, QWidget* parent);
    ~AddTextWindow() override;

    AddTextDialogs& Ask() { return dialogs_; }
    // "OK": the text written for good and recorded as a result entry.
    void Accept();
    // "Cancel": the result as it was before the window opened.
    void Cancel();
    // Waits until the live drawing has caught up with the controls (tests).
    void WaitForLiveText();
    // The picture the result panel shows while the window is open.
    const QImage& LivePicture() const { return livePicture_; }

  Q_SIGNALS:
    // The result panel shows picture (the result with the live text).
    void LivePictureChanged(const QImage& picture);
    // The editing ended: the result panel shows the document's result again.
    void Ended();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // SessionListener
    void ImagesChanged(bool source, bool result) override;
    void RenderRequested() override;

  private:
    void BuildControls();
    void ApplyTexts();
    void ShowSettings();
    // A control changed the settings: the text is drawn anew.
    void Edited();
    void PositionEdited(bool horizontal, int value);
    void ChooseFont();
    void ChooseColour();
    void Shown(const LiveTextPicture& picture);
    // Leaves the live drawing and shows the document's result again.
    void End();
    TextSettings& Settings();
    TextFrameInfo FrameInfo() const;

    DrawingSession& drawing_;
    AddTextDialogs dialogs_;
    LiveText live_;
    QImage livePicture_;
    bool showing_ = false;
    bool recording_ = false;
    bool placed_ = false;  // OK replaces the result: not an outside change

    QLabel* textLabel_ = nullptr;
    QLineEdit* textEdit_ = nullptr;
    QPushButton* fontButton_ = nullptr;
    QPushButton* colourButton_ = nullptr;
    QComboBox* anchorCombo_ = nullptr;
    QLabel* xLabel_ = nullptr;
    QLabel* yLabel_ = nullptr;
    QScrollBar* xScroll_ = nullptr;
    QScrollBar* yScroll_ = nullptr;
    QSpinBox* xBox_ = nullptr;
    QSpinBox* yBox_ = nullptr;
    QCheckBox* shadowCheck_ = nullptr;
    QLabel* opacityLabel_ = nullptr;
    QSlider* opacitySlider_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace bv::ui
