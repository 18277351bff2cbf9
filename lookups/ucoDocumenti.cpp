/*
 * Shows on a button how many documents an owner has and opens the window that manages them. The
 * host sets Codice, CodiceBis, CliFor and Procedura, then calls Apri, which counts and enables the
 * button. A click hands the same keys to a frmDocumenti, waits until it closes and counts again.
 * Exceptions from the document operations go to ErroreComune, except those raised while the window
 * is being opened.
 */
#include "lookups/ucoDocumenti.h"

#include "body/ErroreComune.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "einvoice/claFPAAllegati.h"
#include "lookups/frmDocumenti.h"

#include <QEventLoop>
#include <QPushButton>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace {

void mostraFinoAllaChiusura(frmDocumenti& f) {
    QEventLoop attesa;
    // The window is a local object of the click handler, so closing it must not delete it: Qt
    // would otherwise free an object living on the stack.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    // The window is hidden when it closes (its closing question may keep it open).
    while (f.isVisible()) attesa.processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

ucoDocumenti::ucoDocumenti(QWidget* parent) : QWidget(parent) {
    setObjectName(u"ucoDocumenti"_s);
    cmdDocumenti = new QPushButton(this);
    cmdDocumenti->setObjectName(u"cmdDocumenti"_s);
    cmdDocumenti->setEnabled(false);
    mostraModale = mostraFinoAllaChiusura;
    connect(cmdDocumenti, &QPushButton::clicked, this, &ucoDocumenti::cmdDocumenti_Click);
}

bool ucoDocumenti::proceduraDefinita() {
    if (!Procedura.isEmpty()) return true;
    Seams::prompt().error(u"Gestione documenti: procedura non definita!"_s);
    return false;
}

void ucoDocumenti::Apri() {
    if (!proceduraDefinita()) return;
    // If counting throws, TotDoc and the button's text, tooltip and state stay as they were.
    try {
        TotDoc = Documenti::Conta(proprietario());
        cmdDocumenti->setText(QString::number(TotDoc));
        cmdDocumenti->setToolTip(u"Premere il pusalnte per aprire la gestione documenti"_s);
        cmdDocumenti->setEnabled(true);
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

void ucoDocumenti::Clear() {
    // Procedura is kept, so the host can go on to another record by setting just the owner's keys.
    Codice.clear();
    CodiceBis.clear();
    CliFor = 0;
    TotDoc = 0;
    cmdDocumenti->setText(QString());
    cmdDocumenti->setToolTip(QString());
    cmdDocumenti->setEnabled(false);
}

void ucoDocumenti::Elimina() {
    // Without a code or a subject there is no owner to delete for; CodiceBis alone is not enough.
    if (Codice.isEmpty() && CliFor == 0) return;
    try {
        Documenti::Elimina(proprietario());
        // Reached only when the deletion succeeded; after a failure the keys are still there for
        // another attempt.
        Clear();
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

bool ucoDocumenti::GetAllegati(claFPAAllegati& Allegati) {
    if (!proceduraDefinita()) return false;
    try {
        const QString cartella = Documenti::Cartella();
        const QString temp = Documenti::CartellaTemporanea();
        for (const RigaDocumento& d : Documenti::Elenco(proprietario())) {
            const QString archiviato = Documenti::FileArchiviato(cartella, d.IdDocumento);
            const auto copia = Documenti::CopiaIn(archiviato, d.NomeFile, temp);
            if (!copia) throw InfrastructureError(u"Impossibile copiare il documento "_s + archiviato);
            // The entry is added after its copy succeeded, so the failing document leaves none;
            // those added before it remain in Allegati although the result is false.
            claFPAAllegato& a = Allegati.Item(Allegati.AddNew());
            a.Descrizione = d.Descrizione;
            a.NomeAllegato = d.NomeFile;
            a.PathName = *copia;
        }
        return true;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
}

void ucoDocumenti::cmdDocumenti_Click() {
    if (Procedura.isEmpty() || (Codice.isEmpty() && CliFor == 0)) {
        Seams::prompt().error(u"Gestione documenti: parametri non inseriti!"_s);
        return;
    }
    frmDocumenti f(window());
    // The parent would otherwise embed the widget inside the host window; this flag makes it a
    // window of its own.
    f.setWindowFlag(Qt::Window);
    f.Codice = Codice;
    f.CodiceBis = CodiceBis;
    f.CliFor = CliFor;
    f.Procedura = Procedura;
    f.DocPathName = Documenti::Cartella();
    f.Apri();
    if (mostraModale) mostraModale(f);
    // The window may have changed the owner's documents, so the count on the button is read again.
    Apri();
}

void ucoDocumenti::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    cmdDocumenti->setGeometry(0, 0, width(), height());
}
