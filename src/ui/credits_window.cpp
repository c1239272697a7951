/*
 * Lays out one rich-text label per translation credit row in a two-column grid filled top to
 * bottom, plus an OK button. ApplyTexts gives each label its row's text followed by a link naming
 * the contributors, with the translations address as its tooltip; it runs at construction and on
 * each language change. Every link opens that same address.
 */
#include "ui/credits_window.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/window_texts.h"

namespace bv::ui {

namespace {

constexpr int kCreditsTitleRow = 169;
constexpr int kCreditColumns = 2;

}  // namespace

// The constructor makes one label per entry and ApplyTexts reads the list by the same index, so
// both follow this order.
const std::vector<int>& TranslationCreditRows() {
    static const std::vector<int> rows = {170, 171, 172, 173, 174, 175, 178, 179, 191,
                                          192, 193, 194, 195, 196, 197, 198, 201, 202,
                                          204, 205, 207, 229, 233, 234, 235, 238, 239};
    return rows;
}

CreditsWindow::CreditsWindow(const WebLinks& links, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), links_(links) {
    setObjectName("creditsWindow");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const int count = static_cast<int>(TranslationCreditRows().size());
    // Rounds up: the 27 rows give 14 per column, so index 13 ends column 0 at row 13 and index 14
    // starts column 1 at row 0.
    const int perColumn = (count + kCreditColumns - 1) / kCreditColumns;
    for (int i = 0; i < count; ++i) {
        auto* line = new QLabel(this);
        line->setTextFormat(Qt::RichText);
        connect(line, &QLabel::linkActivated, this,
                [this](const QString&) { links_.Open(links_.addresses.translations); });
        grid->addWidget(line, i % perColumn, i / perColumn);
        lines_.push_back(line);
    }
    layout->addLayout(grid);
    // Our own button, not the box's standard one: a change of language would
    // give that one Qt's text back after ours.
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    ApplyTexts();
}

void CreditsWindow::ApplyTexts() {
    setWindowTitle(Text(kCreditsTitleRow));
    const QString who = ExtraText("credits.contributors", "the Brushvale contributors");
    const QString tip = QString::fromStdString(links_.addresses.translations);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const QString row = Text(TranslationCreditRows()[i]).trimmed();
        // Escaping keeps markup characters in the row or the name from being read as HTML by the
        // rich-text label.
        lines_[i]->setText(row.toHtmlEscaped() + " <a href=\"translations\">" +
                           who.toHtmlEscaped() + "</a>");
        lines_[i]->setToolTip(tip);
    }
    ok_->setText(ExtraText("credits.ok", "OK"));
}

void CreditsWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    QDialog::changeEvent(event);
}

}  // namespace bv::ui
