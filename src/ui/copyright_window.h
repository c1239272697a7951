#pragma once
// The copyright notice and disclaimer, in French when the language in use is
// French and in English otherwise.

#include <QDialog>
#include <QString>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace bv::ui {

class CopyrightWindow : public QDialog {
    Q_OBJECT
  public:
    // language: the name of the language in use ("French", "English", ...).
    CopyrightWindow(std::function<QString()> language, QWidget* parent);

    // The notice shown: the French one or the English one.
    const QPlainTextEdit* ShownNotice() const;
    void ApplyTexts();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<QString()> language_;
    QPlainTextEdit* english_;
    QPlainTextEdit* french_;
    QPushButton* ok_;
};

}  // namespace bv::ui
