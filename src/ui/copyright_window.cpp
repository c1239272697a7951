/*
 * Builds a dialog holding both notices as read-only texts, plus an OK button, and shows only the
 * notice matching the language the callback names. ApplyTexts picks the notice, the title and the
 * button's text; it runs at construction, on each language change and on each show, so the choice
 * follows the language without rebuilding the dialog. Mouse releases in either notice's viewport
 * send the focus back to the OK button.
 */
#include "ui/copyright_window.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// The dialog's starting size in pixels, applied by the constructor's resize; both notices share
// it, since only one is visible at a time.
constexpr int kNoticeWidth = 520;
constexpr int kNoticeHeight = 360;

const char* const kEnglishNotice =
    "COPYRIGHT NOTICE AND DISCLAIMER\n\n"
    "Brushvale is copyright (c) the Brushvale contributors. It is free software: "
    "you may use it, copy it, share it and change it under the terms of its "
    "licence, which comes with the program and with its source.\n\n"
    "The drawings and paintings you make with Brushvale are yours. The pictures "
    "you open stay yours or their authors': Brushvale claims no right over them.\n\n"
    "Brushvale is provided \"as is\", without warranty of any kind, express or "
    "implied, including but not limited to the warranties of merchantability, "
    "fitness for a particular purpose and non-infringement. In no event shall "
    "the authors be liable for any claim, damages or other liability arising "
    "from the use of the program or from other dealings in it.\n\n"
    "Keep a copy of the pictures you care about: the program writes its files "
    "carefully, but no program can promise that nothing will ever be lost.";

const char* const kFrenchNotice =
    "NOTE LÉGALE ET COPYRIGHT\n\n"
    "Brushvale est sous copyright (c) des contributeurs de Brushvale. C'est un "
    "logiciel libre : vous pouvez l'utiliser, le copier, le partager et le "
    "modifier selon les termes de sa licence, fournie avec le programme et avec "
    "son code source.\n\n"
    "Les dessins et les peintures que vous faites avec Brushvale vous "
    "appartiennent. Les images que vous ouvrez restent les vôtres ou celles de "
    "leurs auteurs : Brushvale ne revendique aucun droit sur elles.\n\n"
    "Brushvale est fourni « tel quel », sans aucune garantie, expresse ou "
    "implicite, y compris, sans s'y limiter, les garanties de qualité marchande, "
    "d'adéquation à un usage particulier et d'absence de contrefaçon. Les auteurs "
    "ne sauraient en aucun cas être tenus responsables de toute réclamation, de "
    "tout dommage ou de toute autre responsabilité découlant de l'utilisation du "
    "programme.\n\n"
    "Gardez une copie des images auxquelles vous tenez : le programme écrit ses "
    "fichiers avec soin, mais aucun programme ne peut promettre que rien ne sera "
    "jamais perdu.";

// Mouse selection is the only interaction left, so the text can be selected and copied but gets no
// keyboard caret.
QPlainTextEdit* NoticeText(const char* text, QWidget* parent) {
    auto* edit = new QPlainTextEdit(QString::fromUtf8(text), parent);
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return edit;
}

}  // namespace

CopyrightWindow::CopyrightWindow(std::function<QString()> language, QWidget* parent)
    : QDialog(parent),
      language_(std::move(language)),
      english_(NoticeText(kEnglishNotice, this)),
      french_(NoticeText(kFrenchNotice, this)) {
    setObjectName("copyrightWindow");
    english_->setObjectName("englishNotice");
    french_->setObjectName("frenchNotice");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(english_);
    layout->addWidget(french_);
    // Our own button, not the box's standard one: a change of language would
    // give that one Qt's text back after ours.
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // The filters go on the viewports because the viewports, not the edits, receive the mouse
    // events.
    for (QPlainTextEdit* text : {english_, french_}) text->viewport()->installEventFilter(this);
    resize(kNoticeWidth, kNoticeHeight);
    ApplyTexts();
}

const QPlainTextEdit* CopyrightWindow::ShownNotice() const {
    // isVisibleTo rather than isVisible, so the answer holds even before the dialog is shown:
    // ApplyTexts has already hidden one of the two notices.
    return french_->isVisibleTo(this) ? french_ : english_;
}

void CopyrightWindow::ApplyTexts() {
    // An empty callback, or any name other than exactly "French", gives the English notice.
    const bool french = language_ && language_() == "French";
    french_->setVisible(french);
    english_->setVisible(!french);
    setWindowTitle(french ? ExtraText("copyright.title_french", "Note légale et copyright")
                          : ExtraText("copyright.title", "Copyright notice and disclaimer"));
    ok_->setText(ExtraText("copyright.ok", "OK"));
}

void CopyrightWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    QDialog::changeEvent(event);
}

void CopyrightWindow::showEvent(QShowEvent* event) {
    ApplyTexts();
    // The focus starts on the button at each show, not in a notice.
    ok_->setFocus();
    QDialog::showEvent(event);
}

// A click in a notice takes the focus away from it: the notice is to read, not to edit.
bool CopyrightWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the release is caught, after any drag has made its selection, so the user can still
    // select text before the focus moves.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == english_->viewport() || watched == french_->viewport()))
        ok_->setFocus();
    // The event is passed on, not consumed, so the notice still handles the click itself.
    return QDialog::eventFilter(watched, event);
}

}  // namespace bv::ui
