#include "ui/parameters/style_list.h"

#include <QComboBox>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "styles/catalogue.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

constexpr int kHeadingRole = Qt::UserRole + 1;
constexpr int kHeadingDarker = 125;  // percent
constexpr int kHeadingIndent = 6;

// Headings in bold on a darker band; style rows with their prefix.
class StyleRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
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
            painter->restore();
            return;
        }
        opt.text = QString::fromUtf8(kStyleRowPrefix.data(), kStyleRowPrefix.size()) + opt.text;
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

}  // namespace

std::optional<int> SteppedStyleRow(int row, int direction, bool mergeAllowed) {
    row += direction;
    while (row > 0 && row < kStyleListRowCount &&
           (IsHeadingRow(row) || (row == kMergeListRow && !mergeAllowed)))
        row += direction;
    if (row < kFirstStyleListRow || row >= kStyleListRowCount) return std::nullopt;
    return row;
}

StyleList::StyleList(QComboBox* combo) : QObject(combo), combo_(combo) {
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
    combo_->setModel(model);
    combo_->setItemDelegate(new StyleRowDelegate(combo_));
    connect(combo_, &QComboBox::activated, this, &StyleList::RowChosen);
}

void StyleList::SetMergeRowEnabled(bool enabled) {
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
