/*
 * Builds the parameters window from the generated form and connects its helpers to the drawing
 * session: the style list, the slot rows, the finishing options, the menu, the preview pane, the
 * brush buttons and the thumbnail mode. The session's parameters are edited through Params(), and
 * the session reports its news through the listener methods. An edit takes one path: a helper
 * emits a signal, the window writes Params(), cancels a running preview, shows the parameters
 * again in the controls and asks the preview pane to refresh after a delay. Show, hide, resize and
 * enter events go to the thumbnail mode first. Keys from every child reach WindowKey through an
 * event filter, and the dialogs are called through the callables in dialogs_.
 */
#include "ui/parameters_window.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "io/atomic_file.h"
#include "kernels/vector_shapes.h"
#include "styles/catalogue.h"
#include "styles/drawing_parameters.h"
#include "ui/parameters/brush_buttons.h"
#include "ui/parameters/finishing_options.h"
#include "ui/parameters/preview_pane.h"
#include "ui/parameters/slot_rows.h"
#include "ui/parameters/style_list.h"
#include "ui/parameters/thumbnail_mode.h"
#include "ui/window_texts.h"
#include "ui_parameters_window.h"

namespace bv::ui {

namespace {

// Offset from the main window's top-left corner at which ShowNextToMain first places this window.
constexpr int kDockOffsetX = 11;
constexpr int kDockOffsetY = 106;
// Points added to the Draw button's font size.
constexpr int kDrawFontGrowth = 3;

// The width a dialog needs so that the window manager can show its whole
// title: the text, the application's name it may append and the title bar's
// buttons, within the screen.
int TitleRoom(const QWidget& dialog, const QString& title) {
    constexpr int kTitleBarButtonsRoom = 160;
    // Room is measured for the title followed by the application name, as some window managers
    // show both.
    const QString shown = title + " — " + QGuiApplication::applicationDisplayName();
    const int room = dialog.fontMetrics().horizontalAdvance(shown) + kTitleBarButtonsRoom;
    const QScreen* screen = dialog.screen();
    // With no screen the room is not capped. Text 300 px wide gives 460, capped at the available
    // width of a narrower screen.
    return screen ? std::min(room, screen->availableGeometry().width()) : room;
}

}  // namespace

int ParametersClientWidth(bool brushButtonsShown, int brushButtonsWidth) {
    // With the brush buttons shown, the narrow width plus the buttons' width; otherwise the
    // standard client width.
    return brushButtonsShown ? kParametersNarrowWidth + brushButtonsWidth : kParametersClientWidth;
}

int FitTopOnScreen(int top, int screenTop, int screenHeight) {
    const int screenBottom = screenTop + screenHeight;
    // For a shown height of 600 on a screen from 0 to 1000, a top of 300 stays and a top of 500
    // becomes 400. The max never puts the top above the screen's top when the window is taller
    // than the screen.
    if (top + kShownWindowHeight <= screenBottom) return top;
    return std::max(screenTop, screenBottom - kShownWindowHeight);
}

ParametersWindow::ParametersWindow(DrawingSession& drawing, QWidget* anchor)
    : QWidget(anchor, Qt::Tool), ui_(std::make_unique<Ui::ParametersWindow>()), drawing_(drawing) {
    ui_->setupUi(this);
    // A thin frame, so that the window stands out also where no window manager draws one.
    setAttribute(Qt::WA_StyledBackground);
    // The object name lets style sheets target the button.
    ui_->drawButton->setObjectName("drawButton");
    QFont drawFont = ui_->drawButton->font();
    drawFont.setBold(true);
    drawFont.setPointSize(drawFont.pointSize() + kDrawFontGrowth);
    ui_->drawButton->setFont(drawFont);
    styleList_ = new StyleList(ui_->styleCombo);
    connect(styleList_, &StyleList::RowChosen, this, &ParametersWindow::SelectRow);
    // The slot rows must exist before ApplyTexts and SyncFromParameters run further down, as both
    // call them.
    BuildSlotRows();
    options_ = new FinishingOptions(*ui_, Params(), this);
    connect(options_, &FinishingOptions::Edited, this,
            [this] { ParametersEdited(kPreviewOnSliderAddMs, kPreviewOnSliderCapMs); });
    menu_ = new ParametersMenu(drawing_, this, dialogs_.stopPercentage);
    ui_->controlsLayout->insertWidget(0, menu_->Button(), 0, Qt::AlignLeft);
    connect(menu_, &ParametersMenu::ParametersChanged, this, [this] {
        SyncFromParameters();
        preview_->Refresh(kPreviewOnStyleMs);
    });
    // The menu's lambda above uses preview_, which is set only here, so the lambda relies on the
    // menu emitting only after construction.
    preview_ = new PreviewPane(drawing_, ui_->previewLabel, ui_->previewState,
                               ui_->previewZoomSlider, this);
    connect(preview_, &PreviewPane::CanvasColourAsked, this, &ParametersWindow::AskCanvasColour);
    brushes_ = new BrushButtons(drawing_, this, ui_->previewLayout, ui_->previewStateRow);
    connect(brushes_, &BrushButtons::PreviewAsked, this, [this](int ms) { preview_->Refresh(ms); });
    connect(ui_->drawButton, &QPushButton::clicked, this, [this] { drawing_.RequestRender(); });
    DefaultDialogs();
    // The dock callable reads the parent's geometry each time, so a thumbnail follows the main
    // window; it requires a parent.
    thumbnail_ = new ThumbnailMode(*this, *ui_->contentPanel,
                                   [this] { return parentWidget()->geometry().topLeft(); });
    // The open style list is closed as soon as minimising starts.
    connect(thumbnail_, &ThumbnailMode::Minimising, styleList_, &StyleList::HidePopup);
    connect(thumbnail_, &ThumbnailMode::Restored, this, [this] {
        if (isVisible()) preview_->Refresh(kPreviewOnShowMs);
    });
    ui_->svgButton->setObjectName("svgButton");
    // Controls shown only for some styles keep their room while hidden: the
    // window has one size for every style, and Draw! stays where it is.
    for (QWidget* optional : {static_cast<QWidget*>(ui_->svgButton),
                              static_cast<QWidget*>(ui_->eraseBackgroundCheck)}) {
        QSizePolicy policy = optional->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        optional->setSizePolicy(policy);
    }
    ui_->svgButton->hide();
    connect(ui_->svgButton, &QToolButton::clicked, this, &ParametersWindow::SaveSvg);
    // After kDelayedCloseMs the timer closes again with closeNow_ set, which makes closeEvent
    // accept the close even if a render is still busy; the flag is cleared at once.
    closeTimer_.setSingleShot(true);
    connect(&closeTimer_, &QTimer::timeout, this, [this] {
        closeNow_ = true;
        close();
        closeNow_ = false;
    });
    // The destructor removes this listener again.
    drawing_.AddListener(this);
    SyncFromParameters();
    // Filters only the children that exist now, after every helper has added its widgets; widgets
    // added later are not filtered.
    BuildKeyPreview();
    ApplyTexts();
}

void ParametersWindow::ApplyTexts() {
    setWindowTitle(Text(text_row::kDrawingParameters));
    ui_->drawButton->setText(Text(text_row::kDraw));
    ui_->previewLabel->setToolTip(
        ExtraText("parameters.preview_hint", "Drag to move the previewed region"));
    ui_->svgButton->setToolTip(ExtraText("parameters.svg_hint", "Save the drawing as an SVG file"));
    styleList_->ApplyTexts();
    // Show rewrites the slot labels and, per SlotRows, emits no signal meanwhile.
    slotRows_->Show(Params());  // the slot labels
    options_->ApplyTexts();
    menu_->ApplyTexts();
    thumbnail_->ApplyTexts();
    // brushes_ is checked here, although SyncFromParameters uses it unchecked.
    if (brushes_) brushes_->ApplyTexts();
}

void ParametersWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
}

void ParametersWindow::ShowAgainForLanguage() {
    // Hidden and shown again, so that the new texts are laid out anew.
    if (!isVisible() || Minimised()) return;
    hide();
    ShowNextToMain();
}

ParametersWindow::~ParametersWindow() {
    drawing_.RemoveListener(this);
}

void ParametersWindow::DefaultDialogs() {
    dialogs_.stopPercentage = [this](const QString& title, const QString& hint,
                                     const QString& current) {
        QInputDialog dialog(this);
        dialog.setWindowTitle(title);
        dialog.setLabelText(hint);
        dialog.setTextValue(current);
        // The minimum width keeps the dialog's title whole.
        dialog.setMinimumWidth(TitleRoom(dialog, title));
        // A cancelled dialog returns the current text, so callers see no change.
        return dialog.exec() == QDialog::Accepted ? dialog.textValue() : current;
    };
    dialogs_.canvasColour = [this](const QColor& current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, this);
        // QColorDialog::getColor returns an invalid colour on cancel, which becomes nullopt here.
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    dialogs_.svgFile = [this](const QString& folder) {
        QFileDialog dialog(this, ExtraText("parameters.svg_title", "Save SVG"), folder,
                           ExtraText("parameters.svg_files", "SVG files") + " (*.svg)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The suffix is added when the typed name has none.
        dialog.setDefaultSuffix("svg");
        // An empty path means no file was chosen, and SaveSvg then writes nothing.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
}

// Keys of the window reach it first, whichever control has the focus.
void ParametersWindow::BuildKeyPreview() {
    // Menus and pop-ups keep their own keys.
    for (QWidget* child : findChildren<QWidget*>())
        if (!child->isWindow()) child->installEventFilter(this);
}

void ParametersWindow::BuildSlotRows() {
    slotRows_ = new SlotRows(this, ui_->sliderGrid);
    connect(slotRows_, &SlotRows::SlotMoved, this, &ParametersWindow::SlotMoved);
    connect(slotRows_, &SlotRows::SliderReleased, this,
            [this] { preview_->Refresh(kPreviewOnSliderReleaseMs); });
    connect(slotRows_, &SlotRows::MaxAsked, this, [this](int slot) {
        // Only a slot that actually changed goes through SlotMoved, which updates the other rows,
        // the brushes and the preview.
        if (Params().SetSlotToMax(slot)) SlotMoved(slot, Params().Slot(slot));
    });
    connect(slotRows_, &SlotRows::DoubledToggled, this, [this](int slot, bool on) {
        (slot == 1 ? Params().doubleSlot1 : Params().doubleSlot2) = on;
        drawing_.CancelPreview();
        preview_->Refresh(kPreviewOnDoubleMs);
    });
    connect(slotRows_, &SlotRows::ResetAsked, this, &ParametersWindow::ResetSlot);
}

// ---- the style and its slots ----

void ParametersWindow::SelectRow(int row) {
    // A running preview was made with the old style, so it is cancelled before the parameters
    // change.
    drawing_.CancelPreview();
    // The result-size flag lets SelectListRow apply its rule for kMergeListRow.
    Params().SelectListRow(row, drawing_.ResultHasSourceSize());
    SyncFromParameters();
    // While the window is hidden there is no refresh; showEvent refreshes it when it is shown.
    if (isVisible()) preview_->Refresh(drawing_.Busy() ? kPreviewOnStyleBusyMs : kPreviewOnStyleMs);
}

void ParametersWindow::StepRow(int direction) {
    const std::optional<int> row =
        SteppedStyleRow(Params().listRow(), direction, drawing_.ResultHasSourceSize());
    // At either end of the list nullopt leaves the style unchanged.
    if (row) SelectRow(*row);
}

void ParametersWindow::SyncFromParameters() {
    // Enabling the merge row first keeps the flags of the row shown below up to date.
    styleList_->SetMergeRowEnabled(drawing_.ResultHasSourceSize());
    const DrawingParameters& p = Params();
    styleList_->ShowRow(p.listRow());
    slotRows_->Show(p);
    options_->Show(p);
    brushes_->ShowFor(p.code());
    UpdateSvgButton();
}

void ParametersWindow::ParametersEdited(int addMs, int capMs) {
    drawing_.CancelPreview();
    // RefreshAdd takes the extra delay and the cap from each caller.
    preview_->RefreshAdd(addMs, capMs);
}

void ParametersWindow::SlotMoved(int slot, int value) {
    Params().SetSlot(slot, value);
    slotRows_->Show(Params());  // couplings may move another slider
    // The brush buttons learn which slot changed.
    brushes_->SlotMoved(slot);
    ParametersEdited(kPreviewOnSliderAddMs, kPreviewOnSliderCapMs);
}

void ParametersWindow::ResetSlot(int slot) {
    Params().ResetSlot(slot);
    slotRows_->Show(Params());
    brushes_->SlotMoved(slot);
    ParametersEdited(kPreviewOnSliderAddMs, kPreviewOnSliderCapMs);
}

void ParametersWindow::AskCanvasColour() {
    const Colour current = Params().canvasColour;
    // The session colour is split into channels for QColor and joined again below; on cancel it is
    // left unchanged.
    const std::optional<QColor> chosen = dialogs_.canvasColour(
        QColor(ColourRed(current), ColourGreen(current), ColourBlue(current)));
    if (!chosen) return;
    Params().canvasColour = RgbColour(chosen->red(), chosen->green(), chosen->blue());
}

// ---- the SVG save ----

bool ParametersWindow::SvgSaveShown() const {
    // isHidden reflects only an explicit hide, so the answer holds even while this window itself
    // is hidden.
    return !ui_->svgButton->isHidden();
}

void ParametersWindow::UpdateSvgButton() {
    // The shapes must match the source in both width and height.
    const VectorShapes& shapes = drawing_.Engine().Shapes();
    const RasterImage& source = drawing_.SourceImage();
    // The shapes belong to the last render; they are offered while the style
    // keeps shapes and the source still has the drawing's size.
    const bool shown = renderKeptShapes_ && ExtraOptionsFor(Params().code()).keepsShapes &&
                       !shapes.empty() && shapes.width == source.width() &&
                       shapes.height == source.height();
    ui_->svgButton->setVisible(shown);
}

void ParametersWindow::SaveSvg() {
    // The render being drawn writes the shapes.
    if (drawing_.Busy() || !SvgSaveShown()) return;
    // The dialog opens in the document's save directory; an empty path means it was cancelled.
    const QString path = dialogs_.svgFile(QString::fromStdString(drawing_.Doc().SaveDirectory()));
    if (path.isEmpty()) return;
    const std::string svg = SvgDocument(drawing_.Engine().Shapes());
    // Whatever the write returns is passed to the session's Report.
    drawing_.Report(WriteBytesAtomically(path.toStdString(),
                                         reinterpret_cast<const uint8_t*>(svg.data()), svg.size()));
}

// ---- the session's news ----

void ParametersWindow::ImagesChanged(bool source, bool) {
    // Only a change of the source matters here; the second flag is ignored.
    if (source) SourceChanged();
}

void ParametersWindow::SourceChanged() {
    preview_->SourceChanged();
    // The merge row's availability depends on the result's size, which a new source may change.
    styleList_->SetMergeRowEnabled(drawing_.ResultHasSourceSize());
    UpdateSvgButton();
}

void ParametersWindow::SourceLoaded(SourceLoad how) {
    // A newly loaded source starts the preview region at its default position; only a dropped
    // source refreshes the preview at once.
    preview_->ResetPosition();
    SourceChanged();
    if (how == SourceLoad::Dropped) preview_->Refresh(kPreviewAfterDropMs);
}

void ParametersWindow::ParametersReplaced() {
    SyncFromParameters();
}

void ParametersWindow::RenderRequested() {
    // The window hides when a render is requested.
    hide();
}

void ParametersWindow::RenderFinished(const JobOutcome&) {
    // Recorded when the render finishes, from the style in use then; UpdateSvgButton combines it
    // with the style shown later.
    renderKeptShapes_ = ExtraOptionsFor(Params().code()).keepsShapes;
    UpdateSvgButton();
}

// ---- placing, showing and closing ----

void ParametersWindow::ShowNextToMain() {
    // Placed beside the main window the first time; afterwards it keeps the
    // place the user gave it.
    if (!placed_) {
        // The size is set before moving, so the window is placed at its final size.
        LayOutAtClientWidth();
        const QRect main = parentWidget()->geometry();
        move(main.left() + kDockOffsetX, main.top() + kDockOffsetY);
        placed_ = true;
    }
    show();
    raise();
}

void ParametersWindow::HideForWindowStyle() {
    // Remembers whether to show the window again; a minimised thumbnail is neither hidden nor
    // shown again.
    hiddenForWindowStyle_ = isVisible() && !Minimised();
    if (hiddenForWindowStyle_) hide();
}

void ParametersWindow::ShowAfterWindowStyle() {
    if (hiddenForWindowStyle_) ShowNextToMain();
    hiddenForWindowStyle_ = false;
}

void ParametersWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows that belong to the thumbnail or to a frame change skip everything below.
    if (thumbnail_->Shown()) return;
    FitOnScreen();
    // A list row before the first style row is replaced by the first style row.
    if (Params().listRow() < kFirstStyleListRow) SelectRow(kFirstStyleListRow);
    if (Params().listRow() == kMergeListRow && !drawing_.ResultHasSourceSize())
        SelectRow(kMergeListRow);  // the row-34 rule selects row 36
    SyncFromParameters();
    // The preview region is shown at once, and the preview itself after kPreviewOnShowMs.
    preview_->ShowRegionNow();
    preview_->Refresh(kPreviewOnShowMs);
}

void ParametersWindow::LayOutAtClientWidth() {
    // The custom-brush buttons are not part of this window yet.
    const int width = ParametersClientWidth(false, 0);
    // Hidden slot rows keep their room, so the height is the same for every style.
    layout()->activate();
    // The larger of the size hint and the minimum size hint keeps the window from being smaller
    // than its layout needs.
    resize(width, std::max(sizeHint().height(), minimumSizeHint().height()));
}

void ParametersWindow::FitOnScreen() {
    const QScreen* shownOn = screen();
    if (!shownOn) return;
    // The full screen geometry is used, not the available area.
    const QRect area = shownOn->geometry();
    const int top = FitTopOnScreen(pos().y(), area.top(), area.height());
    // Only the top changes, and the window moves only when that top is different.
    if (top != pos().y()) move(pos().x(), top);
}

void ParametersWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (thumbnail_) thumbnail_->Hidden();
}

void ParametersWindow::closeEvent(QCloseEvent* event) {
    const std::optional<StyleCode> previewed = preview_->RunningCode();
    // A preview is cancelled on close only when its style says so and one is actually running.
    if (previewed && ClosingWindowCancelsPreview(*previewed) && drawing_.PreviewRunning())
        drawing_.CancelPreview();
    if (!closeNow_ && drawing_.Busy()) {
        // During a render a close only asks the render to stop; the window closes a little later.
        drawing_.CancelRender();
        // Each blocked close restarts the timer and ignores the event, so the window stays open
        // for now.
        closeTimer_.start(kDelayedCloseMs);
        event->ignore();
        return;
    }
    // A pending delayed close is stopped once this close goes through, so it cannot fire later.
    closeTimer_.stop();
    event->accept();
}

void ParametersWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (thumbnail_) thumbnail_->Resized();
}

void ParametersWindow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    thumbnail_->Entered();
}

bool ParametersWindow::Minimised() const {
    return thumbnail_->Minimised();
}

bool ParametersWindow::Animating() const {
    return thumbnail_->Animating();
}

void ParametersWindow::Minimise() {
    thumbnail_->Minimise();
}

void ParametersWindow::Restore() {
    thumbnail_->Restore();
}

void ParametersWindow::MainWindowMoved() {
    thumbnail_->DockMoved();
}

// ---- keys ----

bool ParametersWindow::eventFilter(QObject* watched, QEvent* event) {
    // The open style list is a pop-up of its own: its keys move its highlight
    // and Return chooses the highlighted row, as in any list.
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Events of widgets in other windows, such as the open style list, are passed on untouched.
    if (widget && widget->window() != this) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && WindowKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ParametersWindow::keyPressEvent(QKeyEvent* event) {
    if (!WindowKey(this, event)) QWidget::keyPressEvent(event);
}

// The window's keys, whichever control has the focus; true when used.
bool ParametersWindow::WindowKey(QObject* watched, QKeyEvent* event) {
    // While minimised no key is taken, so Qt's normal handling applies.
    if (Minimised()) return false;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // A finishing-option control that uses Up and Down itself keeps them.
            if (options_->KeepsUpDown(qobject_cast<QWidget*>(watched))) return false;
            StepRow(event->key() == Qt::Key_Up ? -1 : 1);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Only the focused slider moves; the arrows never move the focus.
            slotRows_->Nudge(watched, event->key() == Qt::Key_Right ? 1 : -1);
            return true;
        case Qt::Key_Space:
            // Space is always consumed, whatever has the focus.
            Q_EMIT SplitResetAsked();
            return true;
        case Qt::Key_Insert:
            // Insert is consumed even while busy, but it only emits its signal when the session is
            // idle.
            if (!drawing_.Busy()) Q_EMIT WindowStyleCycleAsked();
            return true;
        case Qt::Key_Escape:
            // Escape closes the open style list and is consumed in every case.
            styleList_->HidePopup();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter loads a custom brush for the styles that take one.
            if (!brushes_->LoadButton()->isVisible()) return false;
            // While busy, Return is consumed but loads nothing.
            if (!drawing_.Busy()) brushes_->LoadCustomBrush();
            return true;
        default:
            return false;
    }
}

}  // namespace bv::ui
