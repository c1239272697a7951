/*
 * A tool window for printing the drawing's result, with orientation, placement, scale and offset
 * controls on the left and a small page picture on the right. Control changes lead to Refresh,
 * which in full-page placement pins the scale to a computed value and the offsets to zero, and
 * then repaints the page picture. PagePicture reads the page and the preview rectangle back from
 * the window on each paint. The updating_ flag marks changes the code makes itself, so the
 * controls' handlers ignore them. Print draws the full result into the printed rectangle and
 * closes the window.
 */
#include "ui/print_window.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/drawing_session.h"
#include "ui/image_convert.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// The page picture is drawn from a copy of the result no larger than this.
constexpr int kShownPictureSide = 400;
// The page picture's minimum side; the widget stretches over the rest of the window.
constexpr int kPageRoom = 230;  // room for the page picture right of the controls
// Black at about a third opacity, used for the page's drop shadow.
const QColor kPageShadow(0, 0, 0, 90);

}  // namespace

// The small picture of the page: the page, its shadow and the result on it.
class PagePicture : public QWidget {
  public:
    // The window is both the referenced owner and the Qt parent, so it outlives this widget.
    explicit PagePicture(PrintWindow& window) : QWidget(&window), window_(window) {
        setMinimumSize(kPageRoom, kPageRoom);
    }

  protected:
    // Centres the page preview in the widget: with a widget of 230x230 and a preview 130 wide and
    // 180 high, the origin is (50, 25). It draws the offset shadow and the white page, then the
    // result copy clipped to the page so that offsets past the edge are cut off, then the frame.
    // Without a printer nothing is drawn.
    void paintEvent(QPaintEvent*) override {
        if (!window_.HasPrinter()) return;
        QPainter painter(this);
        const PrintRect size = PagePreviewSize(window_.Page());
        const QPoint origin((width() - size.width) / 2, (height() - size.height) / 2);
        const QRect page(origin, QSize(size.width, size.height));
        painter.fillRect(page.translated(kPageShadowOffset, kPageShadowOffset), kPageShadow);
        painter.fillRect(page, Qt::white);
        painter.setClipRect(page);
        const PrintRect r = window_.PreviewRect();
        // A preview rectangle without area skips drawing, as does a picture that was never set.
        if (picture_ && r.width > 0 && r.height > 0)
            painter.drawImage(QRect(origin.x() + r.left, origin.y() + r.top, r.width, r.height),
                              *picture_);
        painter.setClipping(false);
        painter.setPen(palette().color(QPalette::Mid));
        // Shrinking by one pixel keeps the frame's right and bottom lines inside the page
        // rectangle.
        painter.drawRect(page.adjusted(0, 0, -1, -1));
    }

  public:
    // The window passes its own picture_ member, so the pointer stays valid as long as this widget
    // exists.
    void SetPicture(const QImage* picture) { picture_ = picture; }

  private:
    PrintWindow& window_;
    const QImage* picture_ = nullptr;
};

// Prefers the system's default printer and falls back to the first installed one; returns null
// when none is installed.
std::unique_ptr<QPrinter> PrintWindow::SystemPrinter() {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
        if (installed.isEmpty()) return nullptr;
        info = installed.first();
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

PrintWindow::PrintWindow(DrawingSession& drawing, std::unique_ptr<QPrinter> printer,
                         QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      drawing_(drawing),
      printer_(std::move(printer)) {
    setObjectName("printWindow");
    // AskPrinterSetup calls this with the window's printer and acts only when it returns true,
    // that is, when the modal print dialog was accepted.
    setup_ = [this](QPrinter& p) {
        QPrintDialog dialog(&p, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // The controls must exist before ApplyTexts and ShowPrinterName touch them.
    BuildControls();
    ApplyTexts();
    ShowPrinterName();
}

PrintWindow::~PrintWindow() = default;

void PrintWindow::BuildControls() {
    auto* controls = new QVBoxLayout;
    printerLabel_ = new QLabel(this);
    printerButton_ = new QPushButton(this);
    printerButton_->setObjectName("printerButton");
    connect(printerButton_, &QPushButton::clicked, this, &PrintWindow::AskPrinterSetup);
    controls->addWidget(printerLabel_);
    controls->addWidget(printerButton_);

    orientationGroup_ = new QGroupBox(this);
    auto* orientation = new QVBoxLayout(orientationGroup_);
    portrait_ = new QRadioButton(orientationGroup_);
    landscape_ = new QRadioButton(orientationGroup_);
    portrait_->setObjectName("portraitButton");
    landscape_->setObjectName("landscapeButton");
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    // Only the newly checked button acts, and not while the code itself sets it (updating_).
    connect(portrait_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !updating_) ChooseOrientation(false);
    });
    connect(landscape_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !updating_) ChooseOrientation(true);
    });
    controls->addWidget(orientationGroup_);

    placementGroup_ = new QGroupBox(this);
    auto* placement = new QGridLayout(placementGroup_);
    fullPage_ = new QRadioButton(placementGroup_);
    centred_ = new QRadioButton(placementGroup_);
    userDefined_ = new QRadioButton(placementGroup_);
    fullPage_->setObjectName("fullPageButton");
    centred_->setObjectName("centredButton");
    userDefined_->setObjectName("userPositionButton");
    placement->addWidget(fullPage_, 0, 0, 1, 2);
    placement->addWidget(centred_, 1, 0, 1, 2);
    placement->addWidget(userDefined_, 2, 0, 1, 2);
    scaleLabel_ = new QLabel(placementGroup_);
    scale_ = new QSpinBox(placementGroup_);
    scale_->setObjectName("scaleBox");
    scale_->setRange(kMinPrintScale, kMaxPrintScale);
    scale_->setValue(kDefaultPrintScale);
    scale_->setSuffix("%");
    placement->addWidget(scaleLabel_, 3, 0);
    placement->addWidget(scale_, 3, 1);
    offsetXLabel_ = new QLabel(placementGroup_);
    offsetYLabel_ = new QLabel(placementGroup_);
    offsetX_ = new QSpinBox(placementGroup_);
    offsetY_ = new QSpinBox(placementGroup_);
    offsetX_->setObjectName("offsetXBox");
    offsetY_->setObjectName("offsetYBox");
    // Both offsets share one range, symmetric around zero.
    for (QSpinBox* box : {offsetX_, offsetY_}) box->setRange(-kMaxPrintOffset, kMaxPrintOffset);
    placement->addWidget(offsetXLabel_, 4, 0);
    placement->addWidget(offsetX_, 4, 1);
    placement->addWidget(offsetYLabel_, 5, 0);
    placement->addWidget(offsetY_, 5, 1);
    // Centred is checked before the button group and its handler are connected, so this first
    // choice triggers no Refresh; the same holds for the scale's starting value.
    centred_->setChecked(true);
    // The group makes the three placement buttons exclusive. buttonToggled fires for the unchecked
    // button as well as the checked one, and only the checked one is acted on.
    auto* placements = new QButtonGroup(this);
    for (QRadioButton* b : {fullPage_, centred_, userDefined_}) placements->addButton(b);
    connect(placements, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on && !updating_) SetPlacement(Placement());
    });
    // Any value change, including one the code makes, reaches OffsetOrScaleEdited, which ignores
    // it while updating_ is set.
    for (QSpinBox* box : {scale_, offsetX_, offsetY_})
        connect(box, &QSpinBox::valueChanged, this, &PrintWindow::OffsetOrScaleEdited);
    controls->addWidget(placementGroup_);
    controls->addStretch(1);

    noPrinter_ = new QLabel(this);
    noPrinter_->setWordWrap(true);
    // The printer comes only from the constructor, so the no-printer note and the Print button's
    // state are set once, here.
    noPrinter_->setVisible(!HasPrinter());
    controls->addWidget(noPrinter_);
    auto* buttons = new QHBoxLayout;
    printButton_ = new QPushButton(this);
    cancelButton_ = new QPushButton(this);
    printButton_->setObjectName("printButton");
    printButton_->setDefault(true);
    printButton_->setEnabled(HasPrinter());
    connect(printButton_, &QPushButton::clicked, this, [this] { Print(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(printButton_);
    buttons->addWidget(cancelButton_);
    controls->addLayout(buttons);

    auto* column = new QWidget(this);
    column->setFixedWidth(kPrintControlColumn);
    column->setLayout(controls);
    controls->setContentsMargins(0, 0, 0, 0);
    page_ = new PagePicture(*this);
    // The page picture draws from picture_, which showEvent fills anew each time the window opens.
    page_->SetPicture(&picture_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(column);
    layout->addWidget(page_, 1);
}

void PrintWindow::ApplyTexts() {
    // The shared texts are trimmed before use; rows without a shared entry come from ExtraText
    // with a key and an English fallback.
    setWindowTitle(Text(text_row::kPrintPreview).trimmed());
    printerLabel_->setText(Text(text_row::kPrinter).trimmed());
    orientationGroup_->setTitle(Text(text_row::kOrientation).trimmed());
    portrait_->setText(Text(text_row::kVertical).trimmed());
    landscape_->setText(Text(text_row::kHorizontal).trimmed());
    placementGroup_->setTitle(Text(text_row::kPositionAndSize).trimmed());
    fullPage_->setText(Text(text_row::kFullPage).trimmed());
    centred_->setText(Text(text_row::kCentreImage).trimmed());
    userDefined_->setText(Text(text_row::kUserPosition).trimmed());
    scaleLabel_->setText(Text(text_row::kImageScale).trimmed());
    offsetXLabel_->setText(ExtraText("print.offset_x", "Move right"));
    offsetYLabel_->setText(ExtraText("print.offset_y", "Move down"));
    noPrinter_->setText(ExtraText("print.no_printer", "No printer is installed."));
    printButton_->setText(ExtraText("print.print", "Print"));
    cancelButton_->setText(Text(text_row::kCancel));
    printerButton_->setToolTip(ExtraText("print.setup", "Choose the printer and set it up"));
}

void PrintWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A language change sets every label and title again from the current texts.
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    // Without a printer every activation takes the print entry away.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !HasPrinter())
        Q_EMIT PrintEntryAvailable(false);
}

void PrintWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window the same way the Cancel button does.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Each show takes a fresh copy of the current result, so the page picture follows edits made while
// the window was closed, and then chooses the orientation from the result's shape.
void PrintWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const RasterImage& result = drawing_.ResultImage();
    // A copy no larger than the page picture needs: the page is 130 pixels a side.
    picture_ = ToQImage(result);
    // A 1600x900 result becomes 400x225, keeping its aspect ratio; results that already fit stay
    // as they are.
    if (picture_.width() > kShownPictureSide || picture_.height() > kShownPictureSide)
        picture_ = picture_.scaled(kShownPictureSide, kShownPictureSide, Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation);
    // Without a printer the copy is still taken, but the orientation is left alone and the print
    // entry is withdrawn.
    if (!HasPrinter()) {
        Q_EMIT PrintEntryAvailable(false);
        return;
    }
    // SetLandscape goes on through ChooseOrientation and Refresh, so a full-page scale is worked
    // out again for the new page shape.
    SetLandscape(PrintsLandscape(result.width(), result.height()));
}

void PrintWindow::ShowPrinterName() {
    // Without a printer the button shows no name and cannot be pressed.
    printerButton_->setText(HasPrinter() ? printer_->printerName() : QString());
    printerButton_->setEnabled(HasPrinter());
}

void PrintWindow::AskPrinterSetup() {
    // Only an accepted dialog changes anything. The orientation chosen in the dialog is then
    // mirrored into the radio buttons without their handlers running, and Refresh works with the
    // printer's new page.
    if (!HasPrinter() || !setup_(*printer_)) return;
    ShowPrinterName();
    updating_ = true;
    const bool landscape = printer_->pageLayout().orientation() == QPageLayout::Landscape;
    (landscape ? landscape_ : portrait_)->setChecked(true);
    updating_ = false;
    Refresh();
}

// Checks the button quietly and then applies the orientation itself, so it is applied exactly
// once, whether or not the button was already checked.
void PrintWindow::SetLandscape(bool landscape) {
    updating_ = true;
    (landscape ? landscape_ : portrait_)->setChecked(true);
    updating_ = false;
    ChooseOrientation(landscape);
}

void PrintWindow::ChooseOrientation(bool landscape) {
    // A printer that cannot turn the page keeps its orientation.
    if (HasPrinter())
        printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    Refresh();
}

// Collects the picture size and the screen DPI, and with a printer also the printable area in
// device pixels, the printer's DPI and its orientation; without a printer the page fields keep
// PrintPage's defaults.
PrintPage PrintWindow::Page() const {
    PrintPage page;
    const RasterImage& result = drawing_.ResultImage();
    page.pictureWidth = result.width();
    page.pictureHeight = result.height();
    page.screenDpiX = logicalDpiX();
    page.screenDpiY = logicalDpiY();
    if (!HasPrinter()) return page;
    // The paint rectangle is the printable part of the page at the printer's resolution, excluding
    // the margins.
    const QRect paint = printer_->pageLayout().paintRectPixels(printer_->resolution());
    page.pageWidth = paint.width();
    page.pageHeight = paint.height();
    page.printerDpiX = printer_->logicalDpiX();
    page.printerDpiY = printer_->logicalDpiY();
    page.landscape = printer_->pageLayout().orientation() == QPageLayout::Landscape;
    return page;
}

int PrintWindow::Scale() const {
    return scale_->value();
}
int PrintWindow::OffsetX() const {
    return offsetX_->value();
}
int PrintWindow::OffsetY() const {
    return offsetY_->value();
}

// Centred is the answer whenever neither of the other two buttons is checked.
PrintPlacement PrintWindow::Placement() const {
    if (fullPage_->isChecked()) return PrintPlacement::FullPage;
    if (userDefined_->isChecked()) return PrintPlacement::UserDefined;
    return PrintPlacement::Centred;
}

// Checks the button quietly; any placement other than user-defined resets both offsets to zero
// before Refresh.
void PrintWindow::SetPlacement(PrintPlacement placement) {
    updating_ = true;
    switch (placement) {
        case PrintPlacement::FullPage:
            fullPage_->setChecked(true);
            break;
        case PrintPlacement::Centred:
            centred_->setChecked(true);
            break;
        case PrintPlacement::UserDefined:
            userDefined_->setChecked(true);
            break;
    }
    if (placement != PrintPlacement::UserDefined) {
        offsetX_->setValue(0);
        offsetY_->setValue(0);
    }
    updating_ = false;
    Refresh();
}

void PrintWindow::OffsetOrScaleEdited() {
    // Changes the code makes itself, while updating_ is set, are not the user's and change
    // nothing.
    if (updating_) return;
    // Any change of the scale or the offsets is the user's own position.
    updating_ = true;
    userDefined_->setChecked(true);
    updating_ = false;
    Refresh();
}

void PrintWindow::Refresh() {
    // In full-page placement the scale is worked out from the page again on each refresh, so a
    // change of orientation or printer fits the picture anew. The writes to the spin boxes are
    // fenced by updating_, so they do not switch the placement to user-defined.
    if (HasPrinter() && Placement() == PrintPlacement::FullPage) {
        updating_ = true;
        offsetX_->setValue(0);
        offsetY_->setValue(0);
        scale_->setValue(FullPageScale(Page()));
        updating_ = false;
    }
    page_->update();
}

// The preview and printed rectangles come from the same page, scale and offsets: this one for the
// small page picture, PrintedRect for the printer.
PrintRect PrintWindow::PreviewRect() const {
    return PreviewPictureRect(Page(), Scale(), OffsetX(), OffsetY());
}

PrintRect PrintWindow::PrintedRect() const {
    return PrintedPictureRect(Page(), Scale(), OffsetX(), OffsetY());
}

// Draws the full-resolution result, not the preview copy, into the printed rectangle over a white
// page. If the printer cannot start, the failure is reported through the drawing session and the
// window stays open; success closes it.
bool PrintWindow::Print() {
    if (!HasPrinter()) return false;
    const PrintRect r = PrintedRect();
    QPainter painter;
    if (!painter.begin(printer_.get())) {
        drawing_.Report(Status::Error(
            ExtraText("print.failed", "The printer could not be started.").toStdString()));
        return false;
    }
    const QRect paint = printer_->pageLayout().paintRectPixels(printer_->resolution());
    // The white fill covers the paint rectangle's size, starting at the painter's origin.
    painter.fillRect(QRect(QPoint(0, 0), paint.size()), Qt::white);
    painter.drawImage(QRect(r.left, r.top, r.width, r.height), ToQImage(drawing_.ResultImage()));
    painter.end();
    close();
    return true;
}

}  // namespace bv::ui
