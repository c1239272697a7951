/*
 * Fills a combo box with one model item per style-list row and paints heading items as bold bands
 * through a delegate, while style items get a prefix at paint time. SteppedStyleRow and ListKeyRow
 * work out where keyboard moves land, passing over headings and kMergeListRow while it is not
 * allowed. The event filter on the combo's popup view applies that row itself, so the view's own
 * key handling never stops on a heading. The same filter turns the view's Show and Hide events
 * into ListShown and ListHidden. ApplyTexts writes into items the constructor has already created
 * and then widens the popup to fit.
 */
#include "ui/parameters/style_list.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <algorithm>

#include "styles/catalogue.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Set to true only on heading items; other items return an invalid QVariant here, whose toBool is
// false.
constexpr int kHeadingRole = Qt::UserRole + 1;
// QColor::darker divides the brightness by this percentage over 100, so 125 gives a band at 80% of
// the window colour's brightness.
constexpr int kHeadingDarker = 125;  // percent
constexpr int kHeadingIndent = 6;

// Headings in bold on a darker band; style rows with their prefix.
class StyleRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        // Fills opt.text with the item's display text, which both branches below use.
        initStyleOption(&opt, index);
        if (index.data(kHeadingRole).toBool()) {
            painter->save();
            painter->fillRect(opt.rect, opt.palette.color(QPalette::Window).darker(kHeadingDarker));
            QFont bold = opt.font;
            bold.setBold(true);
            painter->setFont(bold);
            painter->setPen(opt.palette.color(QPalette::BrightText));
            painter->drawText(opt.rect.adjusted(kHeadingIndent, 0, 0, 0),
                              Qt::AlignVCenter | Qt::AlignLeft, opt.text);
            // Restores the painter's font and pen; the early return skips the base paint, so
            // headings get no selection or hover look.
            painter->restore();
            return;
        }
        // The prefix is added only when painting, so the model keeps the bare text; ApplyTexts
        // adds the same prefix when it measures widths.
        opt.text = QString::fromUtf8(kStyleRowPrefix.data(), kStyleRowPrefix.size()) + opt.text;
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

}  // namespace

std::optional<int> SteppedStyleRow(int row, int direction, bool mergeAllowed) {
    // Steps once, then keeps stepping while still inside the list and on a heading or on a merge
    // row that is not allowed. From row 9 going down, with row 10 a heading, the result is 11.
    row += direction;
    while (row > 0 && row < kStyleListRowCount &&
           (IsHeadingRow(row) || (row == kMergeListRow && !mergeAllowed)))
        row += direction;
    // Landing before the first style row or past the end gives nullopt, and callers then keep
    // their current row.
    if (row < kFirstStyleListRow || row >= kStyleListRowCount) return std::nullopt;
    return row;
}

std::optional<int> ListKeyRow(int key, int row, int pageRows, bool mergeAllowed) {
    const int last = kStyleListRowCount - 1;
    const auto choosable = [mergeAllowed](int r) {
        return r >= kFirstStyleListRow && !IsHeadingRow(r) && (r != kMergeListRow || mergeAllowed);
    };
    // The row at target if it can be chosen, else the next one in direction, else the one before.
    const auto near = [&](int target, int direction) {
        // Clamping makes a page move past either end land on the first or last row before the
        // search.
        target = std::clamp(target, 0, last);
        if (choosable(target)) return target;
        if (auto next = SteppedStyleRow(target, direction, mergeAllowed)) return *next;
        if (auto back = SteppedStyleRow(target, -direction, mergeAllowed)) return *back;
        // If no row can be chosen in either direction, the highlight stays on the current row.
        return row;
    };
    switch (key) {
        case Qt::Key_Up:
            return SteppedStyleRow(row, -1, mergeAllowed).value_or(row);
        case Qt::Key_Down:
            return SteppedStyleRow(row, 1, mergeAllowed).value_or(row);
        case Qt::Key_Home:
            return near(0, 1);
        case Qt::Key_End:
            return near(last, -1);
        case Qt::Key_PageUp:
            // std::max keeps a page key moving at least one row when the viewport is shorter than
            // a row. From row 20 with pageRows 8 the target is 12; if 12 is a heading, the search
            // goes on upward.
            return near(row - std::max(1, pageRows), -1);
        case Qt::Key_PageDown:
            return near(row + std::max(1, pageRows), 1);
        default:
            // nullopt makes the event filter return false, so the view handles every other key
            // itself.
            return std::nullopt;
    }
}

// Items start empty; their texts come from the ApplyTexts call at the end.
StyleList::StyleList(QComboBox* combo) : QObject(combo), combo_(combo) {
    auto* model = new QStandardItemModel(this);
    for (int row = 0; row < kStyleListRowCount; ++row) {
        auto* item = new QStandardItem;
        if (IsHeadingRow(row)) {
            item->setData(true, kHeadingRole);
            // With no flags a heading is neither enabled nor selectable, so the mouse cannot
            // choose it either.
            item->setFlags(Qt::NoItemFlags);
        }
        model->appendRow(item);
    }
    combo_->setModel(model);
    combo_->setItemDelegate(new StyleRowDelegate(combo_));
    list_ = combo_->view();
    list_->installEventFilter(this);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so ShowRow
    // never emits RowChosen.
    connect(combo_, &QComboBox::activated, this, &StyleList::RowChosen);
    connect(combo_, &QComboBox::highlighted, this, &StyleList::RowHighlighted);
    ApplyTexts();
}

void StyleList::ApplyTexts() {
    auto* model = static_cast<QStandardItemModel*>(combo_->model());
    for (int row = 0; row < kStyleListRowCount; ++row)
        model->item(row)->setText(QString::fromStdString(StyleListText(row, Texts())).trimmed());
    // The field is narrow; the open list shows every name whole.
    constexpr int kListPadding = 48;  // the scroll bar, the frame and the item margins
    // Every row is measured in bold. Headings are drawn bold, so this is the widest case for both
    // kinds of row.
    QFont bold = combo_->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QString prefix = QString::fromUtf8(kStyleRowPrefix.data(), kStyleRowPrefix.size());
    int widest = 0;
    for (int row = 0; row < kStyleListRowCount; ++row)
        widest = std::max(widest, metrics.horizontalAdvance(prefix + model->item(row)->text()));
    // A minimum width on the view widens only the open list, not the closed field.
    combo_->view()->setMinimumWidth(widest + kListPadding);
}

bool StyleList::eventFilter(QObject* watched, QEvent* event) {
    // The QPointer becomes null once the view is destroyed, so late events are not compared
    // against a dead object.
    if (!list_.isNull() && watched == list_.data()) {
        if (event->type() == QEvent::Show) Q_EMIT ListShown();
        if (event->type() == QEvent::Hide) Q_EMIT ListHidden();
    }
    // ListView is null when list_ is gone or no longer a view, and keys are then left alone.
    QAbstractItemView* list = ListView();
    if (event->type() != QEvent::KeyPress || !list || watched != list)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier other than the keypad one leaves the key to Qt; keypad arrows still navigate.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    // Rows are assumed to be of equal height. With a 240 px viewport and 20 px rows a page is 12
    // rows, and the max guards against a zero height.
    const int rowHeight = std::max(1, list->sizeHintForRow(kFirstStyleListRow));
    const std::optional<int> row =
        ListKeyRow(key->key(), list->currentIndex().row(), list->viewport()->height() / rowHeight,
                   mergeAllowed_);
    if (!row) return false;
    // Moving the current index highlights the row; returning true keeps the view from moving it a
    // second time.
    list->setCurrentIndex(combo_->model()->index(*row, 0));
    return true;
}

void StyleList::SetMergeRowEnabled(bool enabled) {
    // The flag steers key navigation, and the item flags below stop mouse choice.
    mergeAllowed_ = enabled;
    auto* model = static_cast<QStandardItemModel*>(combo_->model());
    model->item(kMergeListRow)
        ->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
}

void StyleList::ShowRow(int row) {
    combo_->setCurrentIndex(row);
}

void StyleList::HidePopup() {
    combo_->hidePopup();
}

}  // namespace bv::ui
