#pragma once
// The donation window: a few words by language, the amounts to choose from
// and a thank-you picture that opens the donation page.

#include <QDialog>
#include <QString>
#include <functional>

#include "ui/web_links.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace bv::ui {

class DonationWindow : public QDialog {
    Q_OBJECT
  public:
    // language: the name of the language in use.
    DonationWindow(const WebLinks& links, std::function<QString()> language, QWidget* parent);

    // Opens the donation page and closes the window (a click on the picture).
    void Donate();
    QString ShownPicture() const { return pictureName_; }
    void ApplyTexts();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const WebLinks& links_;
    std::function<QString()> language_;
    QPlainTextEdit* text_;
    QLabel* choose_;
    QListWidget* amounts_;
    QLabel* picture_;
    QPushButton* cancel_;
    QString pictureName_;
};

}  // namespace bv::ui
