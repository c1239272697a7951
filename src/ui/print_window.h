#pragma once
// The print window: a small picture of the page with the result placed on
// it, the printer and its setup, the orientation, the placement (full page,
// centred or moved by the user), the scale, and the print itself on one page.
// The geometry is app/print_layout.h; this window only shows and paints it.

#include <QImage>
#include <QPrinter>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/print_layout.h"
#include "ui/window_texts.h"

class QButtonGroup;
class QGroupBox;
class QLabel;

class QPushButton;
class QRadioButton;
class QSpinBox;

namespace bv {
class DrawingSession;
}

namespace bv::ui {

// Language rows of the window besides the shared ones of ui/window_texts.h.
namespace text_row {
inline constexpr int kPrintPreview = 126;
inline constexpr int kPrinter = 127;
inline constexpr int kImageScale = 128;
inline constexpr int kVertical = 129;
inline constexpr int kHorizontal = 130;
inline constexpr int kPositionAndSize = 131;
inline constexpr int kFullPage = 132;
inline constexpr int kCentreImage = 133;
inline constexpr int kUserPosition = 134;
inline constexpr int kOrientation = 190;
}  // namespace text_row

// The width of the control column; the page picture is centred right of it.
inline constexpr int kPrintControlColumn = 180;
inline constexpr int kPageShadowOffset = 7;

class PagePicture;

class PrintWindow : public QWidget {
    Q_OBJECT
  public:
    // printer: the printer to print on; null when none is installed (the
    // window then prints nothing).
    PrintWindow(DrawingSession& drawing, std::unique_ptr<QPrinter> printer, QWidget* parent);
    ~PrintWindow() override;

    // The system's default printer (else the first one installed); null when
    // there is none.
    static std::unique_ptr<QPrinter> SystemPrinter();

    bool HasPrinter() const { return printer_ != nullptr; }
    QPrinter* Printer() const { return printer_.get(); }
    // The printer-setup dialog; tests put their own here. True when accepted.
    void SetPrinterSetup(std::function<bool(QPrinter&)> setup) { setup_ = std::move(setup); }

    // What the geometry is computed from, and the current choices.
    PrintPage Page() const;
    int Scale() const;
    int OffsetX() const;
    int OffsetY() const;
    PrintPlacement Placement() const;
    void SetPlacement(PrintPlacement placement);
    void SetLandscape(bool landscape);
    // The picture on the page picture and on the printed page.
    PrintRect PreviewRect() const;
    PrintRect PrintedRect() const;

    // Prints the result on one page and closes; false (and told) when the
    // printer could not be started.
    bool Print();

  Q_SIGNALS:
    // The print entry of the main window is to be enabled or disabled.
    void PrintEntryAvailable(bool available);

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ApplyTexts();
    void BuildControls();
    void ChooseOrientation(bool landscape);
    void AskPrinterSetup();
    void ShowPrinterName();
    // Recomputes the full-page scale while full page is chosen, and repaints.
    void Refresh();
    void OffsetOrScaleEdited();

    DrawingSession& drawing_;
    std::unique_ptr<QPrinter> printer_;
    std::function<bool(QPrinter&)> setup_;
    QImage picture_;  // the result as shown on the page picture
    bool updating_ = false;

    QLabel* printerLabel_ = nullptr;
    QPushButton* printerButton_ = nullptr;
    QGroupBox* orientationGroup_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QGroupBox* placementGroup_ = nullptr;
    QRadioButton* fullPage_ = nullptr;
    QRadioButton* centred_ = nullptr;
    QRadioButton* userDefined_ = nullptr;
    QLabel* scaleLabel_ = nullptr;
    QSpinBox* scale_ = nullptr;
    QLabel* offsetXLabel_ = nullptr;
    QLabel* offsetYLabel_ = nullptr;
    QSpinBox* offsetX_ = nullptr;
    QSpinBox* offsetY_ = nullptr;
    QLabel* noPrinter_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    PagePicture* page_ = nullptr;
};

}  // namespace bv::ui
