/*
 * Shows a mail's subject, body and attachments for editing and hands them back on confirmation.
 * Values go from the public fields to the widgets in email and return in cmdConferma_Click, so
 * edits dropped by closing the window leave the fields untouched. The other handlers change the
 * widgets alone.
 */
#include "comms/frmEmail.h"

#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "comms/frmHTML.h"

#include "ui_frmEmail.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

frmEmail::frmEmail(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::frmEmail>()) {
    ui_->setupUi(this);
    ui_->cmdVisualizzaHTML->hide();
    // The list has no key signal of its own, so its Delete key is caught in eventFilter.
    ui_->lstAllegati->installEventFilter(this);
    connect(ui_->txtContenuto, &QPlainTextEdit::textChanged, this, &frmEmail::txtContenuto_Change);
    connect(ui_->cmdVisualizzaHTML, &QPushButton::clicked, this, &frmEmail::cmdVisualizzaHTML_Click);
    connect(ui_->cmdAggiungiAllegato, &QPushButton::clicked, this, &frmEmail::cmdAggiungiAllegato_Click);
    connect(ui_->cmdConferma, &QPushButton::clicked, this, &frmEmail::cmdConferma_Click);
    Globale::CentraForm(this);
}

frmEmail::~frmEmail() = default;

void frmEmail::email(const QString& caption) {
    if (!caption.isEmpty()) setWindowTitle(caption);
    ui_->txtOggetto->setText(Oggetto);
    ui_->txtContenuto->setPlainText(contenuto);
    ui_->lstAllegati->clear();
    ui_->lstAllegati->addItems(Allegati);
    ui_->fraEmail->setVisible(true);
    // Called directly too, so the button matches the loaded text without relying on the change
    // signal.
    txtContenuto_Change();
}

bool frmEmail::eventFilter(QObject* o, QEvent* e) {
    if (o == ui_->lstAllegati && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        lstAllegati_KeyDown();
        // True ends the event here; other keys go on to the list.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmEmail::txtContenuto_Change() {
    // Lowering the text first lets "<HTML>" match as well.
    ui_->cmdVisualizzaHTML->setVisible(ui_->txtContenuto->toPlainText().toLower().contains(u"<html>"_s));
}

void frmEmail::cmdVisualizzaHTML_Click() {
    frmHTML f(this);
    f.Carica(ui_->txtContenuto->toPlainText(), u"Contenuto email HTML"_s);
    f.exec();
}

void frmEmail::cmdAggiungiAllegato_Click() {
    const std::optional<QString> scelto = Seams::files().openFile(u"Aggiungi allegato"_s, {}, {});
    if (!scelto || scelto->isEmpty()) return;
    const QString& file = *scelto;
    // The same path twice is refused; one differing in letter case is another file.
    for (int i = 0; i < ui_->lstAllegati->count(); ++i)
        if (ui_->lstAllegati->item(i)->text() == file) {
            Seams::prompt().error(u"Il file selezionato è gìà nell'elenco!"_s);
            return;
        }
    ui_->lstAllegati->addItem(file);
}

void frmEmail::lstAllegati_KeyDown() {
    // Deleting an item also takes it out of its list; selectedItems returns a separate list, so
    // the loop is not disturbed.
    qDeleteAll(ui_->lstAllegati->selectedItems());
}

void frmEmail::cmdConferma_Click() {
    flOk = true;
    Oggetto = ui_->txtOggetto->text();
    contenuto = ui_->txtContenuto->toPlainText();
    // Rebuilt from the list, so additions, removals and order are those on screen.
    Allegati = QStringList();
    for (int i = 0; i < ui_->lstAllegati->count(); ++i) Allegati << ui_->lstAllegati->item(i)->text();
    accept();
}
