#pragma once
// The style drop-down of the parameters window: the catalogue's list in the
// language in use, headings in bold, row 34 greyed while it cannot be chosen.

#include <QAbstractItemView>
#include <QObject>
#include <QPointer>
#include <optional>

class QComboBox;

namespace bv::ui {

// The row the arrow keys move to from row, skipping headings and, unless
// mergeAllowed, row 34; none past either end of the list.
std::optional<int> SteppedStyleRow(int row, int direction, bool mergeAllowed);

// The row a key moves the open list's highlight to from row: Up and Down one
// row, Home and End the first and last row, Page Up and Page Down pageRows
// rows; headings and (unless mergeAllowed) row 34 are passed over. None for
// other keys.
std::optional<int> ListKeyRow(int key, int row, int pageRows, bool mergeAllowed);

class StyleList : public QObject {
    Q_OBJECT
  public:
    // Fills combo with the list.
    explicit StyleList(QComboBox* combo);

    // Row 34 can be chosen only while the result has the source's size.
    void SetMergeRowEnabled(bool enabled);
    void ShowRow(int row);
    void HidePopup();
    // The rows' texts in the language in use.
    void ApplyTexts();
    // The open list (its rows and keys), for the style-sample pop-up.
    QAbstractItemView* ListView() const { return qobject_cast<QAbstractItemView*>(list_.data()); }

  protected:
    // The open list's keys, so that they never stop on a heading.
    bool eventFilter(QObject* watched, QEvent* event) override;

  Q_SIGNALS:
    // A row was chosen with the mouse or the keyboard in the list.
    void RowChosen(int row);
    // The list opened or closed, and the row under the mouse or the keys.
    void ListShown();
    void ListHidden();
    void RowHighlighted(int row);

  private:
    QComboBox* combo_;
    // The open list whose keys are taken; kept apart from the combo box, which
    // may already be half destroyed when its list's last events arrive.
    // Held as a QObject: while the combo box is destroyed the list is already
    // a plain QWidget when its last events arrive, and only a checked cast
    // may ask what it is.
    QPointer<QObject> list_;
    bool mergeAllowed_ = true;
};

}  // namespace bv::ui
