/*
 * Builds and runs the rows of the five parameter slots, each a label, a slider, a value label, a
 * "MAX" button and an "X 2" check box over two grid rows. User changes leave as signals carrying
 * the slot number, counted from 1; the rows never write the parameters themselves. Show fills
 * every row from a DrawingParameters with showing_ set, so the slider and check box changes it
 * causes send no signal. A double-click on a label asks for that slot's reset, and Nudge moves the
 * slider it is given by a step.
 */
#include "ui/parameters/slot_rows.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include "styles/catalogue.h"
#include "styles/drawing_parameters.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

constexpr int kSliderMinWidth = 110;
constexpr int kValueMinWidth = 30;
constexpr const char* kMaxText = "MAX";

// Each slot takes two grid rows: its label above, its slider with the value
// and the buttons below, so that the window stays narrow.
// "MAX" and "X 2" share a column: no style shows both beside one slot.
enum Column { kSliderColumn, kValueColumn, kButtonColumn, kColumnCount };

// A hidden control keeps its room: the window has one size for every style.
void KeepRoomWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

}  // namespace

SlotRows::SlotRows(QWidget* owner, QGridLayout* grid) : QObject(owner) {
    // The loop and the two grid rows per slot are written for five slots; the build stops if
    // kSlotCount changes.
    static_assert(kSlotCount == 5);
    for (int k = 0; k < kSlotCount; ++k) {
        Row& r = rows_[static_cast<size_t>(k)];
        r.label = new QLabel(owner);
        r.label->setObjectName(QString("slot%1Label").arg(k + 1));
        r.label->installEventFilter(this);  // a double-click resets the slot
        r.slider = new QSlider(Qt::Horizontal, owner);
        r.slider->setObjectName(QString("slot%1Slider").arg(k + 1));
        r.slider->setTickPosition(QSlider::TicksBelow);
        r.slider->setMinimumWidth(kSliderMinWidth);
        r.value = new QLabel(owner);
        r.value->setMinimumWidth(kValueMinWidth);
        r.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r.max = new QToolButton(owner);
        r.max->setText(kMaxText);
        r.doubled = new QCheckBox("X 2", owner);
        // For slot 3 (k = 2) the label fills row 4 across all three columns, and its controls sit
        // in row 5.
        grid->addWidget(r.label, 2 * k, 0, 1, kColumnCount);
        grid->addWidget(r.slider, 2 * k + 1, kSliderColumn);
        grid->addWidget(r.value, 2 * k + 1, kValueColumn);
        grid->addWidget(r.max, 2 * k + 1, kButtonColumn);
        // Both buttons share one cell; Show decides which one is visible.
        grid->addWidget(r.doubled, 2 * k + 1, kButtonColumn);
        for (QWidget* w : {static_cast<QWidget*>(r.label), static_cast<QWidget*>(r.slider),
                           static_cast<QWidget*>(r.value), static_cast<QWidget*>(r.max),
                           static_cast<QWidget*>(r.doubled)})
            KeepRoomWhenHidden(w);
        Connect(r, k + 1);
    }
}

void SlotRows::Connect(const Row& r, int slot) {
    connect(r.slider, &QSlider::valueChanged, this, [this, slot](int v) {
        // Show's setRange and setValue also emit valueChanged; the showing_ test drops those.
        if (!showing_) Q_EMIT SlotMoved(slot, v);
    });
    connect(r.slider, &QSlider::sliderReleased, this, &SlotRows::SliderReleased);
    // clicked comes only from a click, never from Show, so no showing_ test is needed.
    connect(r.max, &QToolButton::clicked, this, [this, slot] { Q_EMIT MaxAsked(slot); });
    connect(r.doubled, &QCheckBox::toggled, this, [this, slot](bool on) {
        if (!showing_) Q_EMIT DoubledToggled(slot, on);
    });
}

void SlotRows::Show(const DrawingParameters& p) {
    const bool wasShowing = showing_;
    showing_ = true;
    const StyleCode code = p.code();
    const ExtraOptions extras = ExtraOptionsFor(code);
    for (int k = 0; k < kSlotCount; ++k) {
        Row& r = rows_[static_cast<size_t>(k)];
        const int slot = k + 1;
        const bool visible = SlotVisible(code, slot);
        const SlotRange range = p.Range(slot);
        // The range is set before the value, because setValue clamps to the range already in
        // place.
        r.slider->setRange(range.min, range.max);
        r.slider->setTickInterval(SlotTick(code, slot));
        r.slider->setValue(p.Slot(slot));
        r.label->setText(QString::fromStdString(SlotLabel(code, slot, Texts())));
        const std::optional<int> max = MaxButtonValue(code, slot);
        // The value label reads "MAX" when the slot holds the MAX button's value, otherwise the
        // number.
        r.value->setText(max && p.Slot(slot) == *max ? kMaxText : QString::number(p.Slot(slot)));
        r.label->setVisible(visible);
        r.slider->setVisible(visible);
        r.value->setVisible(visible);
        r.max->setVisible(visible && max.has_value());
        r.doubled->setVisible(extras.doubleSlot == slot);
        // Slot 1 reads doubleSlot1, and every other row reads doubleSlot2.
        r.doubled->setChecked(slot == 1 ? p.doubleSlot1 : p.doubleSlot2);
    }
    showing_ = wasShowing;
}

void SlotRows::Nudge(const QObject* watched, int step) {
    // Only the slider that is watched moves; setValue keeps it inside its range, and since
    // showing_ is not set it emits SlotMoved.
    for (Row& r : rows_)
        if (watched == r.slider) r.slider->setValue(r.slider->value() + step);
}

bool SlotRows::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on a slot label is consumed and turns into a reset of that slot; other events
    // pass on.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int k = 0; k < kSlotCount; ++k)
            if (watched == rows_[static_cast<size_t>(k)].label) {
                Q_EMIT ResetAsked(k + 1);
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace bv::ui
