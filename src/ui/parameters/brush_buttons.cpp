/*
 * Adds the load and reset brush buttons under the parameters window's icon row, and a
 * high-definition button at the end of that row. All three stay hidden until a style or a finished
 * render calls for them. As a listener of the drawing session, it hides the high-definition button
 * whenever the recorded strokes stop matching, and shows it only after a successful render of a
 * brush-set style that left painted strokes. Loading and resetting a brush first cancel the
 * preview and wait for the job to go idle, then ask for a new preview through PreviewAsked.
 */
#include "ui/parameters/brush_buttons.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/brush_commands.h"
#include "styles/catalogue.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

constexpr int kLoadCustomBrushRow = 176;
constexpr int kResetBrushRow = 177;
constexpr const char* kPngFilter = "Transparent .png files (*.png)";
constexpr const char* kPictureFilter = "Image files (*.bmp *.jpg *.jpeg *.png)";
// The slots that shape the recorded strokes (sizes, count, precision); the
// blending slot only changes how they are painted.
constexpr int kBlendingSlot = 4;

// Hidden widgets keep their space, so the layout does not shift when the buttons come and go.
void KeepRoomWhenHidden(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

}  // namespace

BrushButtons::BrushButtons(DrawingSession& drawing, QWidget* window, QBoxLayout* column,
                           QBoxLayout* iconRow)
    : QObject(window),
      drawing_(drawing),
      window_(window),
      load_(new QPushButton(window)),
      reset_(new QPushButton(window)),
      highDefinition_(new QToolButton(window)) {
    load_->setObjectName("loadBrushButton");
    reset_->setObjectName("resetBrushButton");
    highDefinition_->setObjectName("highDefinitionButton");
    highDefinition_->setText("HD");
    auto* row = new QHBoxLayout;
    row->addWidget(load_);
    row->addWidget(reset_);
    // Under the row of icons, so that the window keeps its height.
    column->insertLayout(column->indexOf(iconRow) + 1, row);
    iconRow->addWidget(highDefinition_);
    for (QWidget* w : {static_cast<QWidget*>(load_), static_cast<QWidget*>(reset_),
                       static_cast<QWidget*>(highDefinition_)}) {
        KeepRoomWhenHidden(w);
        w->hide();
    }
    connect(load_, &QPushButton::clicked, this, &BrushButtons::LoadCustomBrush);
    connect(reset_, &QPushButton::clicked, this, &BrushButtons::ResetBrush);
    connect(highDefinition_, &QToolButton::clicked, this, [this] {
        if (!drawing_.Busy()) Q_EMIT HighDefinitionAsked();
    });
    // Both modes report a cancelled dialog as an empty list; the single-file dialog's empty path
    // becomes no entry.
    askFiles_ = [this](const QString& folder, const QString& filter, bool several) {
        if (several) return QFileDialog::getOpenFileNames(window_, QString(), folder, filter);
        const QString file = QFileDialog::getOpenFileName(window_, QString(), folder, filter);
        return file.isEmpty() ? QStringList() : QStringList{file};
    };
    ApplyTexts();
    // Registered last, once the buttons exist; the destructor removes it again.
    drawing_.AddListener(this);
}

BrushButtons::~BrushButtons() {
    drawing_.RemoveListener(this);
}

void BrushButtons::ApplyTexts() {
    load_->setText(Text(kLoadCustomBrushRow));
    reset_->setText(Text(kResetBrushRow));
    highDefinition_->setToolTip(
        ExtraText("parameters.high_definition", "Paint the strokes again in high definition"));
}

StyleCode BrushButtons::Code() const {
    return drawing_.Parameters().code();
}

void BrushButtons::ShowFor(StyleCode code) {
    // Load and reset are offered only for styles with a custom brush; an invalid code hides both.
    const bool offered = IsStyleCode(code) && ExtraOptionsFor(code).customBrush;
    load_->setVisible(offered);
    reset_->setVisible(offered);
    // This only ever hides the high-definition button; RenderFinished alone shows it.
    if (!IsStyleCode(code) || ExtraOptionsFor(code).brush != BrushKind::BrushSet)
        highDefinition_->hide();
}

void BrushButtons::SlotMoved(int slot) {
    // Moving any slot but the blending one changes the recorded strokes, so their high-definition
    // repaint is withdrawn.
    if (slot != kBlendingSlot) highDefinition_->hide();
}

bool BrushButtons::HighDefinitionShown() const {
    return !highDefinition_->isHidden();
}

void BrushButtons::LoadCustomBrush() {
    const StyleCode code = Code();
    if (drawing_.Busy() || !IsStyleCode(code) || !ExtraOptionsFor(code).customBrush) return;
    const BrushKind kind = ExtraOptionsFor(code).brush;
    // Brush sets are chosen in their own window, not through a file dialog.
    if (kind == BrushKind::BrushSet) {
        Q_EMIT BrushSetWindowAsked();
        return;
    }
    const bool picture = kind == BrushKind::PictureBrush;
    // Brush sheets may take several files; picture brushes accept common picture types, the others
    // transparent PNG only.
    const QStringList files =
        askFiles_(folder_, picture ? kPictureFilter : kPngFilter, kind == BrushKind::BrushSheet);
    // A cancelled dialog keeps the brush, except the brush sheet's, which stops being used.
    if (files.isEmpty() && kind != BrushKind::BrushSheet) return;
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(f.toStdString());
    // The brushes are read by a running preview.
    drawing_.CancelPreview();
    drawing_.Job().WaitIdle();
    const Status loaded = LoadCustomBrushFor(drawing_.Engine(), code, paths);
    drawing_.Report(loaded);
    // The dialog's next folder is remembered only after a successful load.
    if (loaded.ok() && !files.isEmpty()) folder_ = QFileInfo(files.first()).absolutePath();
    // A preview is asked for whether or not the load succeeded, with a longer delay for picture
    // brushes.
    Q_EMIT PreviewAsked(picture ? kPreviewAfterPictureBrushMs : kPreviewAfterBrushMs);
}

void BrushButtons::ResetBrush() {
    const StyleCode code = Code();
    if (drawing_.Busy() || !IsStyleCode(code)) return;
    drawing_.CancelPreview();
    drawing_.Job().WaitIdle();
    ResetBrushFor(drawing_.Engine(), code);
    const bool picture = ExtraOptionsFor(code).brush == BrushKind::PictureBrush;
    Q_EMIT PreviewAsked(picture ? kPreviewAfterPictureBrushMs : kPreviewAfterBrushMs);
}

void BrushButtons::ImagesChanged(bool source, bool) {
    // The strokes were recorded on the old source.
    if (source) highDefinition_->hide();
}

void BrushButtons::RenderFinished(const JobOutcome& outcome) {
    const StyleCode code = Code();
    const bool strokes = IsStyleCode(code) && ExtraOptionsFor(code).brush == BrushKind::BrushSet &&
                         !drawing_.Engine().PaintedStrokes().strokes.empty();
    // A render that did not succeed, or one without strokes, leaves the button as it was.
    if (outcome.status.ok() && strokes) highDefinition_->show();
}

}  // namespace bv::ui
