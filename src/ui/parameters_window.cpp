#include "ui/parameters_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

#include "app/render_job.h"
#include "core/geometry.h"
#include "document/document.h"
#include "document/parameter_file.h"
#include "io/atomic_file.h"
#include "kernels/vector_shapes.h"
#include "styles/catalogue.h"
#include "styles/drawing_parameters.h"
#include "ui/image_convert.h"
#include "ui/main_window.h"
#include "ui/progress_panel.h"
#include "ui/render_controller.h"
#include "ui/thumbnail_animation.h"
#include "ui/window_texts.h"
#include "ui_parameters_window.h"

namespace bv::ui {

namespace {

constexpr int kZoomSliderSum = 125;  // preview zoom = 125 - slider position
constexpr int kZoomShiftArea = 20000;
constexpr int kStrengthRows = 3;
constexpr int kDockOffsetX = 11;
constexpr int kDockOffsetY = 106;
constexpr int kHeadingRole = Qt::UserRole + 1;
constexpr int kMinimiseIconSide = 20;
constexpr int kLowestStopPercentage = 1;
constexpr int kHighestStopPercentage = 100;
constexpr double kOpaque = 255.0;

// The minimise icon: a window outline with a small square in its bottom-left corner.
QIcon MinimiseIcon() {
    QPixmap pixmap(kMinimiseIconSide, kMinimiseIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(220, 220, 220), 1.5));
    painter.drawRect(QRectF(2.5, 2.5, 15, 15));
    painter.fillRect(QRect(3, 11, 7, 7), QColor(220, 220, 220));
    painter.drawLine(QPointF(16, 4), QPointF(11, 9));
    return QIcon(pixmap);
}

// An 80 x 80 picture of the captured window, scaled by the engine.
QImage ThumbnailOf(const QImage& capture) {
    const RasterImage whole = FromQImage(capture);
    RasterImage small(kThumbnailSide, kThumbnailSide);
    if (!UpscaleBilinear(whole, small).ok()) return {};
    return ToQImage(small);
}

// Headings in bold on a darker band; style rows with their prefix; row 34
// greyed while it cannot be chosen.
class StyleRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (index.data(kHeadingRole).toBool()) {
            painter->save();
            painter->fillRect(opt.rect, opt.palette.color(QPalette::Window).darker(125));
            QFont bold = opt.font;
            bold.setBold(true);
            painter->setFont(bold);
            painter->setPen(opt.palette.color(QPalette::BrightText));
            painter->drawText(opt.rect.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                              opt.text);
            painter->restore();
            return;
        }
        opt.text = QString::fromUtf8(kStyleRowPrefix.data(), kStyleRowPrefix.size()) + opt.text;
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

}  // namespace

int PreviewZoomShift(int oldSide, int newZoom) {
    return (oldSide - kZoomShiftArea / newZoom) / 2;
}

QPoint MinimiseIconPosition(QSize client) {
    return {client.width() - kMinimiseIconInset, client.height() - kMinimiseIconInset};
}

int FitTopOnScreen(int top, int screenTop, int screenHeight) {
    const int screenBottom = screenTop + screenHeight;
    if (top + kShownWindowHeight <= screenBottom) return top;
    return std::max(screenTop, screenBottom - kShownWindowHeight);
}

int SliderTickInterval(StyleCode code, int slot) {
    constexpr StyleCode kPainting3 = 6;
    constexpr StyleCode kHalftone = 26;
    if (slot == 2 && code == kPainting3) return 1;
    if (slot == 2 && code == kHalftone) return 7;
    return 5;
}

int StopPercentageFromText(const QString& text) {
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    if (!number) return kHighestStopPercentage;
    return std::clamp(value, kLowestStopPercentage, kHighestStopPercentage);
}

ParametersWindow::ParametersWindow(MainWindow& main)
    : QWidget(&main, Qt::Tool), ui_(std::make_unique<Ui::ParametersWindow>()), main_(main) {
    ui_->setupUi(this);
    // A thin frame, so that the window stands out also where no window manager draws one.
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(Text(text_row::kDrawingParameters));
    ui_->drawButton->setText(Text(text_row::kDraw));
    ui_->drawButton->setObjectName("drawButton");
    QFont drawFont = ui_->drawButton->font();
    drawFont.setBold(true);
    drawFont.setPointSize(drawFont.pointSize() + 3);
    ui_->drawButton->setFont(drawFont);
    ui_->previewLabel->setAutoFillBackground(true);
    ui_->previewLabel->installEventFilter(this);
    BuildStyleList();
    BuildSlotRows();
    BuildOptions();
    BuildMenu();
    ConnectPreview();
    connect(ui_->drawButton, &QPushButton::clicked, this, [this] { main_.Draw(); });
    DefaultDialogs();
    BuildMinimiseIcon();
    ui_->svgButton->setObjectName("svgButton");
    ui_->svgButton->hide();
    connect(ui_->svgButton, &QToolButton::clicked, this, &ParametersWindow::SaveSvg);
    connect(&main_, &MainWindow::RenderDone, this, [this] {
        renderKeptShapes_ = ExtraOptionsFor(Params().code()).keepsShapes;
        UpdateSvgButton();
    });
    closeTimer_.setSingleShot(true);
    connect(&closeTimer_, &QTimer::timeout, this, [this] {
        closeNow_ = true;
        close();
        closeNow_ = false;
    });
    SyncFromParameters();
    BuildKeyPreview();
}

void ParametersWindow::DefaultDialogs() {
    dialogs_.stopPercentage = [this](const QString& title, const QString& hint,
                                     const QString& current) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, title, hint, QLineEdit::Normal, current, &ok);
        return ok ? text : current;
    };
    dialogs_.canvasColour = [this](const QColor& current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, this);
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    dialogs_.svgFile = [this](const QString& folder) {
        QFileDialog dialog(this, "Save SVG", folder, "SVG files (*.svg)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("svg");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
}

void ParametersWindow::BuildMinimiseIcon() {
    minimiseButton_ = new QToolButton(this);
    minimiseButton_->setObjectName("minimiseButton");
    minimiseButton_->setIcon(MinimiseIcon());
    minimiseButton_->setIconSize(QSize(kMinimiseIconSide, kMinimiseIconSide));
    minimiseButton_->setAutoRaise(true);
    minimiseButton_->setToolTip("Minimise");
    minimiseButton_->setFocusPolicy(Qt::NoFocus);
    minimiseButton_->resize(kMinimiseIconSide + 2, kMinimiseIconSide + 2);
    connect(minimiseButton_, &QToolButton::clicked, this, &ParametersWindow::Minimise);
    thumbnailPanel_ = new QLabel(this);
    thumbnailPanel_->setObjectName("thumbnailPanel");
    thumbnailPanel_->setScaledContents(true);
    thumbnailPanel_->hide();
    animation_ =
        new ThumbnailAnimation([this](ThumbnailDirection d, int s) { ShowAnimationStep(d, s); },
                               [this](ThumbnailDirection d) { EndAnimation(d); }, this);
}

// Keys of the window reach it first, whichever control has the focus.
void ParametersWindow::BuildKeyPreview() {
    // Menus and pop-ups keep their own keys.
    for (QWidget* child : findChildren<QWidget*>())
        if (child != ui_->previewLabel && !child->isWindow()) child->installEventFilter(this);
}

ParametersWindow::~ParametersWindow() = default;

DrawingParameters& ParametersWindow::Params() {
    return main_.Controller().Session().Parameters();
}

std::string ParametersWindow::StyleName() const {
    const DrawingParameters& p = main_.Controller().Session().Parameters();
    return QString::fromStdString(StyleListText(p.listRow(), Texts())).trimmed().toStdString();
}

void ParametersWindow::BuildStyleList() {
    auto* model = new QStandardItemModel(this);
    for (int row = 0; row < kStyleListRowCount; ++row) {
        auto* item =
            new QStandardItem(QString::fromStdString(StyleListText(row, Texts())).trimmed());
        if (IsHeadingRow(row)) {
            item->setData(true, kHeadingRole);
            item->setFlags(Qt::NoItemFlags);
        }
        model->appendRow(item);
    }
    ui_->styleCombo->setModel(model);
    ui_->styleCombo->setItemDelegate(new StyleRowDelegate(ui_->styleCombo));
    connect(ui_->styleCombo, &QComboBox::activated, this, &ParametersWindow::SelectRow);
}

void ParametersWindow::BuildSlotRows() {
    for (int k = 0; k < kSlotCount; ++k) {
        SlotRow& r = rows_[static_cast<size_t>(k)];
        r.label = new QLabel(this);
        r.label->setObjectName(QString("slot%1Label").arg(k + 1));
        r.label->installEventFilter(this);  // a double-click resets the slot
        r.label->setMinimumWidth(170);
        r.slider = new QSlider(Qt::Horizontal, this);
        r.slider->setObjectName(QString("slot%1Slider").arg(k + 1));
        r.slider->setTickPosition(QSlider::TicksBelow);
        r.slider->setMinimumWidth(200);
        r.value = new QLabel(this);
        r.value->setMinimumWidth(36);
        r.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r.max = new QToolButton(this);
        r.max->setText("MAX");
        r.doubled = new QCheckBox("X 2", this);
        ui_->sliderGrid->addWidget(r.label, k, 0);
        ui_->sliderGrid->addWidget(r.slider, k, 1);
        ui_->sliderGrid->addWidget(r.value, k, 2);
        ui_->sliderGrid->addWidget(r.max, k, 3);
        ui_->sliderGrid->addWidget(r.doubled, k, 4);
        const int slot = k + 1;
        connect(r.slider, &QSlider::valueChanged, this,
                [this, slot](int v) { SlotMoved(slot, v); });
        connect(r.slider, &QSlider::sliderReleased, this, [this] { RefreshPreview(200); });
        connect(r.max, &QToolButton::clicked, this, [this, slot] {
            if (Params().SetSlotToMax(slot)) SlotMoved(slot, Params().Slot(slot));
        });
        connect(r.doubled, &QCheckBox::toggled, this, [this, slot](bool on) {
            if (syncing_) return;
            (slot == 1 ? Params().doubleSlot1 : Params().doubleSlot2) = on;
            main_.Controller().Job().CancelPreview();
            RefreshPreview(kPreviewOnDoubleMs);
        });
    }
}

void ParametersWindow::BuildOptions() {
    ui_->softenCheck->setText(Text(text_row::kSoftenEdges));
    ui_->textureCheck->setText(Text(text_row::kTexture));
    ui_->textureIndexBox->setPrefix(Text(text_row::kTexture) + " ");
    ui_->frameCheck->setText(Text(text_row::kAddFrame));
    ui_->textCheck->setText(Text(text_row::kAddText));
    ui_->eraseBackgroundCheck->setText(Text(text_row::kDontEraseBackground));
    for (int i = 0; i < kStrengthRows; ++i)
        ui_->textureStrengthCombo->addItem(Text(text_row::kLightTexture + i));

    auto option = [this](QCheckBox* box, auto apply) {
        connect(box, &QCheckBox::toggled, this, [this, apply](bool on) {
            if (syncing_) return;
            apply(Params(), on);
            main_.Controller().Job().CancelPreview();
            RefreshPreviewAdd(kPreviewOnSliderAddMs, kPreviewOnSliderCapMs);
        });
    };
    option(ui_->softenCheck, [](DrawingParameters& p, bool on) { p.finishing.softenEdges = on; });
    option(ui_->textureCheck, [](DrawingParameters& p, bool on) { p.finishing.texture = on; });
    option(ui_->frameCheck, [](DrawingParameters& p, bool on) { p.finishing.addFrame = on; });
    option(ui_->textCheck, [](DrawingParameters& p, bool on) { p.finishing.addText = on; });
    option(ui_->eraseBackgroundCheck,
           [](DrawingParameters& p, bool on) { p.dontEraseBackground = on; });
    connect(ui_->textureIndexBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (syncing_) return;
        Params().finishing.textureIndex = v - 1;
        main_.Controller().Job().CancelPreview();
        RefreshPreviewAdd(kPreviewOnSliderAddMs, kPreviewOnSliderCapMs);
    });
    connect(ui_->textureStrengthCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (syncing_) return;
        Params().finishing.textureStrength = std::max(0, i);
        main_.Controller().Job().CancelPreview();
        RefreshPreviewAdd(kPreviewOnSliderAddMs, kPreviewOnSliderCapMs);
    });
}

void ParametersWindow::BuildMenu() {
    auto* button = new QToolButton(this);
    button->setObjectName("parametersMenuButton");
    button->setText("Parameters");
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->addAction(Text(text_row::kLoadParameters), this, &ParametersWindow::LoadParameters);
    menu->addAction(Text(text_row::kSaveParameters), this, &ParametersWindow::SaveParameters);
    menu->addAction(Text(text_row::kResetParameters), this, &ParametersWindow::ResetParameters);
    // The stop percentage: a bare "%" at the end of the menu, also reached with the % key.
    menu->addSeparator();
    stopPercentageAction_ = menu->addAction("%", this, &ParametersWindow::AskStopPercentage);
    stopPercentageAction_->setObjectName("stopPercentageAction");
    stopPercentageAction_->setShortcut(QKeySequence("%"));
    stopPercentageAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(stopPercentageAction_);
    button->setMenu(menu);
    ui_->controlsLayout->insertWidget(0, button, 0, Qt::AlignLeft);
}

void ParametersWindow::ConnectPreview() {
    previewTimer_.setSingleShot(true);
    connect(&previewTimer_, &QTimer::timeout, this, &ParametersWindow::RunPreview);
    ui_->previewZoomSlider->setValue(kZoomSliderSum - zoom_);
    connect(ui_->previewZoomSlider, &QSlider::valueChanged, this,
            [this](int position) { SetPreviewZoom(kZoomSliderSum - position); });
    RenderController& controller = main_.Controller();
    connect(&controller, &RenderController::PreviewFinished, this,
            &ParametersWindow::OnPreviewFinished);
    connect(&controller, &RenderController::PreviewPartial, this,
            [this](quint64 id, const QImage& picture) {
                if (id == lastPreviewId_) ShowPreviewImage(picture);
            });
}

bool ParametersWindow::ResultHasSourceSize() const {
    const Document& doc = main_.Doc();
    return doc.SourceImage().width() == doc.ResultImage().width() &&
           doc.SourceImage().height() == doc.ResultImage().height();
}

void ParametersWindow::UpdateRow34() {
    auto* model = static_cast<QStandardItemModel*>(ui_->styleCombo->model());
    QStandardItem* merge = model->item(kMergeListRow);
    merge->setFlags(ResultHasSourceSize() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                          : Qt::NoItemFlags);
}

void ParametersWindow::SelectRow(int row) {
    main_.Controller().Job().CancelPreview();
    Params().SelectListRow(row, ResultHasSourceSize());
    SyncFromParameters();
    if (isVisible()) RefreshPreview(main_.Busy() ? kPreviewOnStyleBusyMs : kPreviewOnStyleMs);
}

void ParametersWindow::StepRow(int direction) {
    int row = Params().listRow() + direction;
    while (row > 0 && row < kStyleListRowCount &&
           (IsHeadingRow(row) || (row == kMergeListRow && !ResultHasSourceSize())))
        row += direction;
    if (row < kFirstStyleListRow || row >= kStyleListRowCount) return;
    SelectRow(row);
}

void ParametersWindow::SyncFromParameters() {
    syncing_ = true;
    UpdateRow34();
    const DrawingParameters& p = Params();
    ui_->styleCombo->setCurrentIndex(p.listRow());
    UpdateSlotRows();
    ui_->softenCheck->setChecked(p.finishing.softenEdges);
    ui_->textureCheck->setChecked(p.finishing.texture);
    ui_->textureIndexBox->setValue(p.finishing.textureIndex + 1);
    ui_->textureStrengthCombo->setCurrentIndex(std::clamp(p.finishing.textureStrength, 0, 2));
    ui_->frameCheck->setChecked(p.finishing.addFrame);
    ui_->textCheck->setChecked(p.finishing.addText);
    ui_->eraseBackgroundCheck->setChecked(p.dontEraseBackground);
    UpdateSvgButton();
    syncing_ = false;
}

void ParametersWindow::UpdateSlotRows() {
    const bool wasSyncing = syncing_;
    syncing_ = true;
    const DrawingParameters& p = Params();
    const ExtraOptions extras = ExtraOptionsFor(p.code());
    for (int k = 0; k < kSlotCount; ++k) {
        SlotRow& r = rows_[static_cast<size_t>(k)];
        const int slot = k + 1;
        const bool visible = SlotVisible(p.code(), slot);
        const SlotRange range = p.Range(slot);
        r.slider->setRange(range.min, range.max);
        r.slider->setTickInterval(SliderTickInterval(p.code(), slot));
        r.slider->setValue(p.Slot(slot));
        r.label->setText(QString::fromStdString(SlotLabel(p.code(), slot, Texts())));
        const std::optional<int> max = MaxButtonValue(p.code(), slot);
        r.value->setText(max && p.Slot(slot) == *max ? "MAX" : QString::number(p.Slot(slot)));
        r.label->setVisible(visible);
        r.slider->setVisible(visible);
        r.value->setVisible(visible);
        r.max->setVisible(visible && max.has_value());
        r.doubled->setVisible(extras.doubleSlot == slot);
        r.doubled->setChecked(slot == 1 ? p.doubleSlot1 : p.doubleSlot2);
    }
    ui_->eraseBackgroundCheck->setVisible(extras.dontEraseBackground);
    syncing_ = wasSyncing;
}

void ParametersWindow::ResetSlot(int slot) {
    Params().ResetSlot(slot);
    UpdateSlotRows();
    main_.Controller().Job().CancelPreview();
    RefreshPreviewAdd(kPreviewOnSliderAddMs, kPreviewOnSliderCapMs);
}

void ParametersWindow::AskCanvasColour() {
    const Colour current = Params().canvasColour;
    const std::optional<QColor> chosen = dialogs_.canvasColour(
        QColor(ColourRed(current), ColourGreen(current), ColourBlue(current)));
    if (!chosen) return;
    Params().canvasColour = RgbColour(chosen->red(), chosen->green(), chosen->blue());
}

void ParametersWindow::SlotMoved(int slot, int value) {
    if (syncing_) return;
    Params().SetSlot(slot, value);
    UpdateSlotRows();  // couplings may move another slider
    main_.Controller().Job().CancelPreview();
    RefreshPreviewAdd(kPreviewOnSliderAddMs, kPreviewOnSliderCapMs);
}

void ParametersWindow::ShowNextToMain() {
    // Placed beside the main window the first time; afterwards it keeps the
    // place the user gave it.
    if (!placed_) {
        const QRect main = main_.geometry();
        move(main.left() + kDockOffsetX, main.top() + kDockOffsetY);
        placed_ = true;
    }
    show();
    raise();
}

void ParametersWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A frame change shows the window again; the thumbnail shows no controls.
    if (changingFrame_) return;
    if (minimised_) {
        // Sizes set while hidden do not always survive the show.
        if (!animation_->Running()) ShowAnimationEnd();
        return;
    }
    FitOnScreen();
    if (Params().listRow() < kFirstStyleListRow) SelectRow(kFirstStyleListRow);
    if (Params().listRow() == kMergeListRow && !ResultHasSourceSize())
        SelectRow(kMergeListRow);  // the row-34 rule selects row 36
    SyncFromParameters();
    ShowRegionNow();
    RefreshPreview(kPreviewOnShowMs);
}

void ParametersWindow::SourceChanged() {
    const RasterImage& source = main_.Doc().SourceImage();
    const int side = PreviewRegionSide(zoom_);
    origin_ = QPoint(ClampPreviewOrigin(origin_.x(), source.width(), side),
                     ClampPreviewOrigin(origin_.y(), source.height(), side));
    UpdateRow34();
    UpdateSvgButton();
    if (isVisible()) {
        ShowRegionNow();
        RefreshPreview(300);
    }
}

void ParametersWindow::ResetPreviewPosition() {
    // The zoom first: its change shifts the origin, which is then set afresh.
    SetPreviewZoom(100);
    const RasterImage& source = main_.Doc().SourceImage();
    origin_ = QPoint(PreviewCentreOffset(source.width(), kPreviewLimit),
                     PreviewCentreOffset(source.height(), kPreviewLimit));
    SourceChanged();
}

void ParametersWindow::SetPreviewZoom(int zoom) {
    zoom = std::clamp(zoom, kMinPreviewZoom, kMaxPreviewZoom);
    if (zoom == zoom_) return;
    const int oldSide = PreviewRegionSide(zoom_);
    zoom_ = zoom;
    {
        const QSignalBlocker block(ui_->previewZoomSlider);
        ui_->previewZoomSlider->setValue(kZoomSliderSum - zoom_);
    }
    ui_->previewZoomSlider->setToolTip(QString::number(zoom_) + "%");
    const int shift = PreviewZoomShift(oldSide, zoom_);
    origin_ += QPoint(shift, shift);
    PanPreview({});
    main_.Controller().Job().CancelPreview();
    RefreshPreviewAdd(kPreviewOnSliderAddMs, kPreviewOnZoomCapMs);
}

void ParametersWindow::PanPreview(QPoint delta) {
    const RasterImage& source = main_.Doc().SourceImage();
    const int side = PreviewRegionSide(zoom_);
    // Whole source pixels, truncated as the integer formula does.
    origin_ -= QPoint(delta.x() * 100 / zoom_, delta.y() * 100 / zoom_);
    origin_ = QPoint(ClampPreviewOrigin(origin_.x(), source.width(), side),
                     ClampPreviewOrigin(origin_.y(), source.height(), side));
    ShowRegionNow();
}

void ParametersWindow::ShowRegionNow() {
    const RasterImage& source = main_.Doc().SourceImage();
    if (source.empty()) return;
    const int side = PreviewRegionSide(zoom_);
    const QRect region(origin_, QSize(std::min(side, source.width() - origin_.x()),
                                      std::min(side, source.height() - origin_.y())));
    const QImage whole = ToQImage(source);
    ShowPreviewImage(whole.copy(region).scaled(region.size() * kPreviewSide / side,
                                               Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void ParametersWindow::ShowPreviewImage(const QImage& picture) {
    QImage shown = picture;
    if (shown.width() > kPreviewSide || shown.height() > kPreviewSide)
        shown =
            shown.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ui_->previewLabel->setPixmap(QPixmap::fromImage(shown));
}

void ParametersWindow::RefreshPreview(int delayMs) {
    previewInterval_ = delayMs;
    previewTimer_.start(previewInterval_);
}

void ParametersWindow::RefreshPreviewAdd(int addMs, int capMs) {
    previewInterval_ = std::min(previewInterval_ + addMs, capMs);
    previewTimer_.start(previewInterval_);
}

void ParametersWindow::RunPreview() {
    previewTimer_.stop();
    if (QApplication::mouseButtons() & Qt::LeftButton) return;  // a later request runs it
    if (main_.Busy() || !isVisible()) return;
    PreviewSnapshot snapshot;
    snapshot.source = main_.Doc().SourceImage();
    snapshot.result = main_.Doc().ResultImage();
    snapshot.params = Params();
    snapshot.zoom = zoom_;
    snapshot.originX = origin_.x();
    snapshot.originY = origin_.y();
    const StyleCode code = snapshot.params.code();
    Result<uint64_t> id = main_.Controller().StartPreview(std::move(snapshot));
    if (!id.ok()) return;
    lastPreviewId_ = *id;
    previewCode_ = code;
    ui_->previewState->setText("…");
}

void ParametersWindow::OnPreviewFinished(const JobOutcome& outcome) {
    if (outcome.id == lastPreviewId_) previewCode_ = -1;
    if (outcome.id != lastPreviewId_ || outcome.cancelled) return;
    ui_->previewState->setText(
        outcome.status.ok() ? QString() : QString::fromStdString(outcome.status.message()));
    previewPicture_ = ToQImage(outcome.picture);
    ShowPreviewImage(previewPicture_);
}

bool ParametersWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        return WindowKey(watched, static_cast<QKeyEvent*>(event)) ||
               QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int k = 0; k < kSlotCount; ++k)
            if (watched == rows_[static_cast<size_t>(k)].label) {
                ResetSlot(k + 1);
                return true;
            }
    }
    if (watched != ui_->previewLabel) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            previewTimer_.stop();
            main_.Controller().Job().CancelPreview();
            panning_ = true;
            lastMouse_ = e->position().toPoint();
            return true;
        }
        case QEvent::MouseMove: {
            if (!panning_) return false;
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint now = e->position().toPoint();
            PanPreview(now - lastMouse_);
            lastMouse_ = now;
            return true;
        }
        case QEvent::MouseButtonRelease:
            panning_ = false;
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
                ExtraOptionsFor(Params().code()).canvasColour)
                AskCanvasColour();
            RefreshPreviewAdd(kPreviewOnReleaseAddMs, kPreviewOnReleaseCapMs);
            return true;
        default:
            return false;
    }
}

void ParametersWindow::keyPressEvent(QKeyEvent* event) {
    if (!WindowKey(this, event)) QWidget::keyPressEvent(event);
}

// The window's keys, whichever control has the focus; true when used.
bool ParametersWindow::WindowKey(QObject* watched, QKeyEvent* event) {
    if (minimised_) return false;
    // The texture index and strength keep their own Up and Down.
    auto within = [watched](QWidget* control) {
        auto* w = qobject_cast<QWidget*>(watched);
        return w && (w == control || control->isAncestorOf(w));
    };
    const bool ownUpDown = within(ui_->textureIndexBox) || within(ui_->textureStrengthCombo);
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (ownUpDown) return false;
            StepRow(event->key() == Qt::Key_Up ? -1 : 1);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // Only the focused slider moves; the arrows never move the focus.
            for (SlotRow& r : rows_)
                if (watched == r.slider)
                    r.slider->setValue(r.slider->value() +
                                       (event->key() == Qt::Key_Right ? 1 : -1));
            return true;
        }
        case Qt::Key_Space:
            main_.ResetSplit();
            return true;
        case Qt::Key_Insert:
            if (!main_.Busy()) main_.CycleWindowStyle();
            return true;
        case Qt::Key_Escape:
            ui_->styleCombo->hidePopup();
            return true;
        default:
            return false;
    }
}

void ParametersWindow::LoadParameters() {
    const QString path = QFileDialog::getOpenFileName(this, Text(text_row::kLoadParameters), {},
                                                      "Brushvale parameter files (*.bvp)");
    if (path.isEmpty()) return;
    ParameterLoadOptions options;
    options.resultHasSourceSize = ResultHasSourceSize();
    Result<ParameterLoadReport> loaded = LoadParameterFile(path.toStdString(), Params(), options);
    if (!loaded.ok()) return main_.Report(loaded.status());
    SyncFromParameters();
    RefreshPreview(kPreviewOnStyleMs);
}

void ParametersWindow::SaveParameters() {
    const QString path = QFileDialog::getSaveFileName(
        this, Text(text_row::kSaveParameters),
        QString::fromUtf8(kDefaultParameterFileName.data(), kDefaultParameterFileName.size()),
        "Brushvale parameter files (*.bvp)");
    if (path.isEmpty()) return;
    ParameterFileExtras extras;
    extras.sourcePath = main_.Doc().SourcePath();
    extras.resultFileName = main_.Doc().ResultFileName();
    Result<std::string> saved = SaveParameterFile(path.toStdString(), Params(), extras);
    if (!saved.ok()) main_.Report(saved.status());
}

void ParametersWindow::ResetParameters() {
    main_.Controller().Job().CancelPreview();
    Params().ResetParameters(ResultHasSourceSize());
    SyncFromParameters();
    RefreshPreview(kPreviewOnStyleMs);
}

void ParametersWindow::FitOnScreen() {
    const QScreen* shownOn = screen();
    if (!shownOn) return;
    const QRect area = shownOn->geometry();
    const int top = FitTopOnScreen(pos().y(), area.top(), area.height());
    if (top != pos().y()) move(pos().x(), top);
}

void ParametersWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden mid-animation (a render started, the window closed): end it at once.
    if (!changingFrame_ && animation_) animation_->Finish();
}

void ParametersWindow::closeEvent(QCloseEvent* event) {
    RenderJob& job = main_.Controller().Job();
    if (previewCode_ == kCloseCancelsPreviewCode && job.PreviewRunning()) job.CancelPreview();
    if (!closeNow_ && main_.Busy()) {
        // During a render a close only asks the render to stop; the window closes a little later.
        main_.CancelRender();
        closeTimer_.start(kDelayedCloseMs);
        event->ignore();
        return;
    }
    closeTimer_.stop();
    event->accept();
}

void ParametersWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!minimiseButton_) return;
    minimiseButton_->move(MinimiseIconPosition(size()));
    minimiseButton_->raise();
    thumbnailPanel_->setGeometry(rect());
}

void ParametersWindow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // An enter that reaches the window late, after it was hidden, restores nothing.
    if (minimised_ && isVisible() && !animation_->Running()) Restore();
}

QPoint ParametersWindow::MainTopLeft() const {
    return main_.geometry().topLeft();
}

bool ParametersWindow::Animating() const {
    return animation_->Running();
}

void ParametersWindow::Minimise() {
    if (minimised_ || animation_->Running() || !isVisible()) return;
    ui_->styleCombo->hidePopup();
    savedBounds_ = QRect(pos(), size());
    capture_ = grab().toImage();
    thumbnail_ = ThumbnailOf(capture_);
    minimised_ = true;
    thumbnailPanel_->setPixmap(QPixmap::fromImage(capture_));
    SetThumbnailMode(true);
    animation_->Start(ThumbnailDirection::Minimise);
}

void ParametersWindow::Restore() {
    if (!minimised_ || animation_->Running()) return;
    thumbnailPanel_->setPixmap(QPixmap::fromImage(capture_));
    animation_->Start(ThumbnailDirection::Restore);
}

// The thumbnail window: no frame, no controls, only the captured picture.
void ParametersWindow::SetThumbnailMode(bool on) {
    const bool wasVisible = isVisible();
    changingFrame_ = true;
    setWindowFlags(on ? Qt::Tool | Qt::FramelessWindowHint : Qt::Tool);
    ui_->contentPanel->setVisible(!on);
    minimiseButton_->setVisible(!on);
    thumbnailPanel_->setVisible(on);
    thumbnailPanel_->raise();
    // With the controls hidden the layout no longer holds the window at their size.
    layout()->activate();
    if (wasVisible) show();
    changingFrame_ = false;
}

void ParametersWindow::ShowAnimationStep(ThumbnailDirection direction, int s) {
    const ThumbnailStep step =
        ThumbnailAnimationStep(direction, s, savedBounds_.topLeft(), MainTopLeft());
    move(step.bounds.topLeft());
    resize(step.bounds.size());
    setWindowOpacity(step.alpha / kOpaque);
}

void ParametersWindow::EndAnimation(ThumbnailDirection direction) {
    if (direction == ThumbnailDirection::Minimise) return ShowAnimationEnd();
    minimised_ = false;
    SetThumbnailMode(false);
    const QRect bounds = RestoredBounds(savedBounds_);
    move(bounds.topLeft());
    resize(bounds.size());
    setWindowOpacity(1.0);
    thumbnailPanel_->clear();
    if (isVisible()) RefreshPreview(kPreviewOnShowMs);
}

// The minimised window: the thumbnail, docked on the main window.
void ParametersWindow::ShowAnimationEnd() {
    resize(kThumbnailSide, kThumbnailSide);
    move(ThumbnailDockPosition(MainTopLeft()));
    thumbnailPanel_->setPixmap(QPixmap::fromImage(thumbnail_));
    setWindowOpacity(kThumbnailOpacity / kOpaque);
}

void ParametersWindow::MainWindowMoved() {
    if (minimised_ && !animation_->Running()) move(ThumbnailDockPosition(MainTopLeft()));
}

void ParametersWindow::AskStopPercentage() {
    StopTrack* track = main_.Progress()->Track();
    const QString typed = dialogs_.stopPercentage(
        "Maximum percentage of completion for current effect", "Enter a value between 1 and 100",
        QString::number(track->Percentage()));
    const int percentage = StopPercentageFromText(typed);
    track->SetPercentage(percentage);
    main_.Controller().Session().Reporter().SetStopPercentage(percentage);
}

bool ParametersWindow::SvgSaveShown() const {
    return !ui_->svgButton->isHidden();
}

void ParametersWindow::UpdateSvgButton() {
    const VectorShapes& shapes = main_.Controller().Session().Shapes();
    const RasterImage& source = main_.Doc().SourceImage();
    // The shapes belong to the last render; they are offered while the style
    // keeps shapes and the source still has the drawing's size.
    const bool shown = renderKeptShapes_ && ExtraOptionsFor(Params().code()).keepsShapes &&
                       !shapes.empty() && shapes.width == source.width() &&
                       shapes.height == source.height();
    ui_->svgButton->setVisible(shown);
}

void ParametersWindow::SaveSvg() {
    // The render being drawn writes the shapes.
    if (main_.Busy() || !SvgSaveShown()) return;
    const QString path = dialogs_.svgFile(QString::fromStdString(main_.Doc().SaveDirectory()));
    if (path.isEmpty()) return;
    const std::string svg = SvgDocument(main_.Controller().Session().Shapes());
    main_.Report(WriteBytesAtomically(path.toStdString(),
                                      reinterpret_cast<const uint8_t*>(svg.data()), svg.size()));
}

}  // namespace bv::ui
