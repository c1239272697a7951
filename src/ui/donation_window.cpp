/*
 * Builds a fixed-width dialog with a read-only text, a list of donation amounts, a cancel button
 * and a clickable thank-you picture. ApplyTexts fills every text from the language rows and the
 * language callback; it runs at construction, on each language change and again each time the
 * dialog is shown, so texts and picture follow the language current at that moment. Each show also
 * reselects the preset amount. A mouse release on the picture reaches eventFilter, which calls
 * Donate to open the donation address and close the dialog.
 */
#include "ui/donation_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/asset_store.h"
#include "app/donation_text.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Row numbers passed to Text for the title, the prompt above the list and the cancel button.
constexpr int kTitleRow = 135;
constexpr int kChooseRow = 136;
constexpr int kCancelRow = 137;
// The amount texts sit in consecutive rows: item i takes row 183 + i, so the seven items use 183
// to 189.
constexpr int kFirstAmountRow = 183;
constexpr int kAmountCount = 7;
constexpr int kPreselectedAmount = 1;  // the second amount
constexpr int kTextHeight = 150;
constexpr int kWindowWidth = 460;
// Extra pixels added to the list height on top of the rows and the frame.
constexpr int kListMargin = 4;  // so that every amount shows without a scroll bar

}  // namespace

DonationWindow::DonationWindow(const WebLinks& links, std::function<QString()> language,
                               QWidget* parent)
    : QDialog(parent),
      links_(links),
      language_(std::move(language)),
      text_(new QPlainTextEdit(this)),
      choose_(new QLabel(this)),
      amounts_(new QListWidget(this)),
      picture_(new QLabel(this)),
      cancel_(new QPushButton(this)) {
    setObjectName("donationWindow");
    text_->setObjectName("donationText");
    text_->setReadOnly(true);
    text_->setFixedHeight(kTextHeight);
    // To read, not to edit: no caret when it has the focus.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A zero cursor width hides the caret; the text stays selectable with the mouse.
    text_->setCursorWidth(0);
    amounts_->setObjectName("amounts");
    // The items start empty and ApplyTexts relies on exactly kAmountCount of them existing, since
    // it calls item(i) for each index.
    for (int i = 0; i < kAmountCount; ++i) amounts_->addItem(QString());
    // Seven rows plus both frame edges plus the margin: with a row hint of 20 and a frame width of
    // 1 the height is 140 + 2 + 4 = 146.
    amounts_->setFixedHeight(amounts_->sizeHintForRow(0) * kAmountCount +
                             2 * amounts_->frameWidth() + kListMargin);
    picture_->setObjectName("thankYou");
    picture_->setCursor(Qt::PointingHandCursor);
    // Filtering the label's events lets this dialog see clicks on it, since a QLabel has no
    // clicked signal.
    picture_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(choose_);
    layout->addWidget(amounts_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cancel_, 0, Qt::AlignBottom);
    bottom->addStretch();
    bottom->addWidget(picture_);
    layout->addLayout(bottom);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedWidth(kWindowWidth);
    ApplyTexts();
}

void DonationWindow::ApplyTexts() {
    setWindowTitle(Text(kTitleRow));
    // Without a callback the language is an empty string, which selects the default picture.
    const QString language = language_ ? language_() : QString();
    text_->setPlainText(
        QString::fromStdString(ReadDonationText(FindAssetFolder(), language.toStdString())));
    choose_->setText(Text(kChooseRow));
    for (int i = 0; i < kAmountCount; ++i) amounts_->item(i)->setText(Text(kFirstAmountRow + i));
    cancel_->setText(Text(kCancelRow));
    // Only the exact name "French" selects the French picture; ShownPicture returns this name.
    pictureName_ = language == "French" ? "thank_you_french.png" : "thank_you.png";
    picture_->setPixmap(QPixmap(QString::fromStdString(FindAssetFolder() + "/ui/") + pictureName_));
    picture_->setToolTip(QString::fromStdString(links_.addresses.donation));
}

void DonationWindow::Donate() {
    // links_ is held by reference, so the WebLinks object must outlive the dialog.
    links_.Open(links_.addresses.donation);
    close();
}

void DonationWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    QDialog::changeEvent(event);
}

void DonationWindow::showEvent(QShowEvent* event) {
    // The selection is reset to the preset amount on every show, so a choice made earlier is not
    // kept.
    ApplyTexts();
    amounts_->setCurrentRow(kPreselectedAmount);
    QDialog::showEvent(event);
}

bool DonationWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the release counts, not the press; the event is still passed to the base filter, not
    // consumed.
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease) Donate();
    return QDialog::eventFilter(watched, event);
}

}  // namespace bv::ui
