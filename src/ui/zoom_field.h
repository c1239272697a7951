#pragma once
// The zoom field of the tool bar: it shows the zoom followed by " %"; a click
// opens it for typing, Enter takes a whole number from 5 to 1000 and ignores
// anything else, Esc or leaving the field closes it unchanged.

#include <QLineEdit>
#include <optional>

namespace bv::ui {

// The zoom a typed text stands for: digits only, 5 to 1000; nothing otherwise.
std::optional<int> TypedZoom(const QString& text);

class ZoomField : public QLineEdit {
    Q_OBJECT
  public:
    explicit ZoomField(QWidget* parent = nullptr);
    // The zoom shown while the field is closed.
    void ShowZoom(int zoom);

  Q_SIGNALS:
    void ZoomTyped(int zoom);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Close();
    int zoom_ = 100;
};

}  // namespace bv::ui
