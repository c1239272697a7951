#pragma once
// The brush controls of the parameters window: "Load custom brush" and
// "Reset brush" for the styles that offer them, and the high-definition
// button, shown once a custom-brush painting has recorded its strokes and
// hidden again when a slider that shapes the strokes moves or the source
// changes. What a load or reset does for each kind of brush is
// app/brush_commands.h; the brush set's own window is asked for by signal.

#include <QObject>
#include <QStringList>
#include <functional>

#include "app/drawing_session.h"

class QBoxLayout;
class QPushButton;
class QToolButton;

namespace bv::ui {

// How long after a brush change the preview is made again.
inline constexpr int kPreviewAfterBrushMs = 1000;
inline constexpr int kPreviewAfterPictureBrushMs = 500;

class BrushButtons : public QObject, public SessionListener {
    Q_OBJECT
  public:
    // The high-definition button goes into iconRow, the load and reset
    // buttons into column just below it.
    BrushButtons(DrawingSession& drawing, QWidget* window, QBoxLayout* column, QBoxLayout* iconRow);
    ~BrushButtons() override;

    // The brush file dialog: the files chosen (several when allowed), empty
    // when cancelled. Tests put their own answer here.
    using FileQuestion =
        std::function<QStringList(const QString& folder, const QString& filter, bool several)>;
    void SetFileQuestion(FileQuestion ask) { askFiles_ = std::move(ask); }
    void SetBrushFolder(const QString& folder) { folder_ = folder; }

    // The buttons the selected style offers.
    void ShowFor(StyleCode code);
    // A slider moved: strokes recorded before no longer match it.
    void SlotMoved(int slot);
    bool HighDefinitionShown() const;
    QPushButton* LoadButton() const { return load_; }
    QPushButton* ResetButton() const { return reset_; }
    QToolButton* HighDefinitionButton() const { return highDefinition_; }

    // "Load custom brush" and "Reset brush" for the selected style.
    void LoadCustomBrush();
    void ResetBrush();
    void ApplyTexts();

  Q_SIGNALS:
    void BrushSetWindowAsked();
    void HighDefinitionAsked();
    void PreviewAsked(int delayMs);

  protected:
    // SessionListener
    void ImagesChanged(bool source, bool result) override;
    void RenderFinished(const JobOutcome& outcome) override;

  private:
    StyleCode Code() const;

    DrawingSession& drawing_;
    QWidget* window_;
    QPushButton* load_;
    QPushButton* reset_;
    QToolButton* highDefinition_;
    FileQuestion askFiles_;
    QString folder_;
};

}  // namespace bv::ui
