#pragma once
// The credits: each translation of the program, credited to the project's
// contributors, with a link to the page where the translations are made.

#include <QDialog>
#include <vector>

#include "ui/web_links.h"

class QLabel;
class QPushButton;

namespace bv::ui {

// The language rows of the translation credits, in the window's order.
const std::vector<int>& TranslationCreditRows();

class CreditsWindow : public QDialog {
    Q_OBJECT
  public:
    CreditsWindow(const WebLinks& links, QWidget* parent);

    void ApplyTexts();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    const WebLinks& links_;
    std::vector<QLabel*> lines_;
    QPushButton* ok_;
};

}  // namespace bv::ui
