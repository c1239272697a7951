#include "ui/menus/tool_bar.h"

#include <QAction>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/menus/edit_menu.h"
#include "ui/menus/help_menu.h"
#include "ui/picture_panels.h"
#include "ui/window_style.h"
#include "ui/window_texts.h"
#include "ui/zoom_field.h"

namespace bv::ui {

namespace {

constexpr int kHeldZoomTickMs = 10;
constexpr int kToolIconSide = 32;

// A zoom button: held down with any button but the right one it zooms on every
// tick of a timer, the step growing with the tick count; a right click makes
// one large step.
class HeldZoomButton : public QToolButton {
  public:
    HeldZoomButton(QWidget* parent, std::function<void(int tick)> held,
                   std::function<void()> rightClick, std::function<void(bool)> running)
        : QToolButton(parent),
          held_(std::move(held)),
          rightClick_(std::move(rightClick)),
          running_(std::move(running)) {
        timer_.setInterval(kHeldZoomTickMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { held_(tick_++); });
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            rightClick_();
            return;
        }
        setDown(true);
        tick_ = 1;
        running_(true);
        held_(tick_++);
        timer_.start();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton || !timer_.isActive()) return;
        timer_.stop();
        tick_ = 1;
        setDown(false);
        running_(false);
    }

  private:
    std::function<void(int)> held_;
    std::function<void()> rightClick_;
    std::function<void(bool)> running_;
    QTimer timer_;
    int tick_ = 1;
};

}  // namespace

int RightClickZoomOut(int zoom) {
    if (zoom > 100) return zoom - 100;
    if (zoom > 14) return zoom - 10;
    return zoom;
}

int RightClickZoomIn(int zoom) {
    return zoom <= 900 ? zoom + 100 : zoom;
}

MainToolBar::MainToolBar(MainWindow& window, QToolBar* bar, FileCommands& files, EditMenu& edit,
                         HelpMenu& help)
    : bar_(bar) {
    bar_->setIconSize(QSize(kToolIconSide, kToolIconSide));
    AddTool(ToolIcon::Open, Text(text_row::kOpen), [&files] { files.Open(); });
    AddTool(ToolIcon::Save, Text(text_row::kSaveAs), [&files] { files.Save(); });
    AddTool(ToolIcon::Copy, Text(text_row::kCopy), [&files] { files.Copy(); });
    AddTool(ToolIcon::Paste, Text(text_row::kPaste), [&files] { files.Paste(); });
    QAction* undo = AddTool(ToolIcon::Undo, Text(text_row::kUndo), [&edit] { edit.Undo(); });
    QAction* redo = AddTool(ToolIcon::Redo, Text(text_row::kRedo), [&edit] { edit.Redo(); });
    QObject::connect(edit.UndoAction(), &QAction::changed, undo,
                     [&edit, undo] { undo->setEnabled(edit.UndoAction()->isEnabled()); });
    QObject::connect(edit.RedoAction(), &QAction::changed, redo,
                     [&edit, redo] { redo->setEnabled(edit.RedoAction()->isEnabled()); });
    AddTool(ToolIcon::Crop, Text(text_row::kCrop), [&window] {
        window.StartCropMode();
    })->setObjectName("cropTool");
    AddTool(ToolIcon::Parameters, Text(text_row::kDrawingParameters), [&window] {
        window.ShowParameters();
    })->setObjectName("parametersTool");
    AddTool(ToolIcon::AddText, Text(text_row::kAddText), [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::AddText);
    })->setObjectName("addTextTool");
    AddTool(ToolIcon::About, Text(text_row::kAbout), [&help] { help.ShowAbout(); });
    AddTool(ToolIcon::Help, Text(text_row::kOnlineHelp), [&help] { help.AskOnlineHelp(); });
    AddZoomTools(window);
    RefreshIcons(window.WindowStyle());
}

QAction* MainToolBar::AddTool(ToolIcon icon, const QString& hint, std::function<void()> slot) {
    QAction* action = bar_->addAction(hint);
    action->setToolTip(hint);
    QObject::connect(action, &QAction::triggered, bar_, [slot = std::move(slot)] { slot(); });
    actions_.push_back({action, icon});
    return action;
}

QToolButton* MainToolBar::AddZoomTool(ToolIcon icon, const QString& hint, QToolButton* button) {
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kToolIconSide, kToolIconSide));
    bar_->addWidget(button);
    buttons_.push_back({button, icon});
    return button;
}

void MainToolBar::AddZoomTools(MainWindow& window) {
    PicturePanels* panels = window.Panels();
    auto* spacer = new QWidget(bar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar_->addWidget(spacer);
    auto running = [panels](bool on) { panels->SetContinuousZoom(on); };
    AddZoomTool(ToolIcon::ZoomOut, Text(text_row::kZoomOut),
                new HeldZoomButton(
                    bar_, [panels](int n) { panels->SetZoom(ZoomOutStep(panels->Zoom(), n)); },
                    [panels] { panels->SetZoom(RightClickZoomOut(panels->Zoom())); }, running))
        ->setObjectName("zoomOutTool");
    auto* fit = AddZoomTool(ToolIcon::Zoom100, Text(text_row::kZoom100) + " (right click: fit)",
                            new QToolButton(bar_));
    fit->setObjectName("zoom100Tool");
    fit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(fit, &QToolButton::clicked, panels, [panels] {
        panels->SetZoom(100);
        panels->CentreBoth();
    });
    QObject::connect(fit, &QToolButton::customContextMenuRequested, panels,
                     [panels] { panels->FitToPanels(); });
    AddZoomTool(ToolIcon::ZoomIn, Text(text_row::kZoomIn),
                new HeldZoomButton(
                    bar_, [panels](int n) { panels->SetZoom(ZoomInStep(panels->Zoom(), n)); },
                    [panels] { panels->SetZoom(RightClickZoomIn(panels->Zoom())); }, running))
        ->setObjectName("zoomInTool");
    auto* zoomField = new ZoomField(bar_);
    zoomField->setObjectName("zoomField");
    zoomField->setMinimumWidth(80);
    zoomField->setMaximumWidth(90);
    zoomField->ShowZoom(panels->Zoom());
    bar_->addWidget(zoomField);
    QObject::connect(zoomField, &ZoomField::ZoomTyped, panels, &PicturePanels::SetZoom);
    QObject::connect(panels, &PicturePanels::ZoomChanged, zoomField, &ZoomField::ShowZoom);
}

void MainToolBar::RefreshIcons(int windowStyle) {
    const bool light = DarkWindowStyle(windowStyle);
    for (const auto& [action, icon] : actions_) action->setIcon(ToolBarIcon(icon, light));
    for (const auto& [button, icon] : buttons_) button->setIcon(ToolBarIcon(icon, light));
}

}  // namespace bv::ui
