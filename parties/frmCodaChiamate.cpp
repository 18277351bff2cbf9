/*
 * Shows the calls not yet done in a table and lets the user repeat one, open its journal entry or
 * run the queue. Carica fills the rows and ids_ in the same order, so the row number is the link
 * between what is shown and a call's id, and scelta turns the selection back into that id. The
 * state and document texts in the cells are also read back, to enable the buttons and to ask
 * before repeating an interrupted call. Both handlers that run calls end by loading the list
 * again.
 */
#include "parties/frmCodaChiamate.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "parties/CodaChiamate.h"
#include "shell/widgets/RegistroFinestre.h"

#include "ui_frmCodaChiamate.h"

#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// These words are compared as well as shown: lstChiamate_SelectionChanged and cmdRiprova_Click
// recognise a state by its cell text, so the four must stay distinct.
QString stato(Chiamate::Stato s) {
    switch (s) {
        case Chiamate::Stato::DaEseguire:
            return u"Da eseguire"_s;
        case Chiamate::Stato::InCorso:
            return u"In corso"_s;
        case Chiamate::Stato::Eseguita:
            return u"Eseguita"_s;
        case Chiamate::Stato::Fallita:
            return u"Non riuscita"_s;
    }
    return {};
}

}  // namespace

frmCodaChiamate::frmCodaChiamate(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::frmCodaChiamate>()) {
    ui_->setupUi(this);
    // The lookups go by object name and need the children that setupUi has just made; a widget
    // renamed in the form gives a null pointer here.
    lstChiamate = findChild<QTableWidget*>(u"lstChiamate"_s);
    cmdRiprova = findChild<QPushButton*>(u"cmdRiprova"_s);
    cmdMostra = findChild<QPushButton*>(u"cmdMostra"_s);
    cmdEsegui = findChild<QPushButton*>(u"cmdEsegui"_s);
    cmdChiudi = findChild<QPushButton*>(u"cmdChiudi"_s);

    connect(cmdRiprova, &QPushButton::clicked, this, &frmCodaChiamate::cmdRiprova_Click);
    connect(cmdMostra, &QPushButton::clicked, this, &frmCodaChiamate::cmdMostra_Click);
    connect(cmdEsegui, &QPushButton::clicked, this, &frmCodaChiamate::cmdEsegui_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(lstChiamate, &QTableWidget::itemSelectionChanged, this,
            &frmCodaChiamate::lstChiamate_SelectionChanged);
    // Last, because loading fills lstChiamate and sets the buttons through the pointers found
    // above.
    Carica();
}

// Defined here, where the form class is complete: unique_ptr cannot delete a type that is only
// forward declared, as it is in the header.
frmCodaChiamate::~frmCodaChiamate() = default;

void frmCodaChiamate::Carica() {
    const std::vector<Chiamate::Voce> voci = Chiamate::InSospeso(Globale::ConnessioneEnte());
    lstChiamate->setRowCount(int(voci.size()));
    ids_.clear();
    int r = 0;
    for (const Chiamate::Voce& v : voci) {
        ids_.push_back(v.id);
        const QStringList testi{Chiamate::DescriviDocumento(v.doc),
                                Chiamate::DescriviTipo(v.tipo),
                                stato(v.stato),
                                QString::number(v.tentativi),
                                v.ultimoTentativo.toString(u"dd/MM/yyyy HH:mm"_s),
                                v.errore};
        // Other methods rely on this column order: 0 is the document and 2 the state. The table
        // owns the items, and setItem deletes the one it replaces.
        for (int c = 0; c < testi.size(); ++c) lstChiamate->setItem(r, c, new QTableWidgetItem(testi[c]));
        ++r;
    }
    lstChiamate->resizeColumnsToContents();
    // Called directly, since new texts in the same cells need not change the selection and so may
    // emit no signal.
    lstChiamate_SelectionChanged();
}

qint64 frmCodaChiamate::scelta() const {
    const int r = lstChiamate->currentRow();
    // The current row can outlive its selection, so the first cell must be selected too. With ids_
    // holding 12 and 15, row 1 selected gives 15; without a current row r is -1 and the result is
    // 0.
    return r >= 0 && r < int(ids_.size()) && lstChiamate->item(r, 0) && lstChiamate->item(r, 0)->isSelected()
               ? ids_[size_t(r)]
               : 0;
}

void frmCodaChiamate::lstChiamate_SelectionChanged() {
    const int r = lstChiamate->currentRow();
    const bool c = scelta() != 0;
    // c comes first: only a valid choice guarantees that row r has cells to read. "In corso" and
    // "Non riuscita" enable the button, "Da eseguire" does not, as cmdEsegui serves those calls.
    cmdRiprova->setEnabled(c && lstChiamate->item(r, 2)->text() != stato(Chiamate::Stato::DaEseguire));
    cmdMostra->setEnabled(c && lstChiamate->item(r, 0)->text().startsWith(u"Prima Nota "_s));
}

void frmCodaChiamate::cmdRiprova_Click() {
    const qint64 id = scelta();
    if (id == 0) return;
    db::Connection& c = Globale::ConnessioneEnte();
    // A call interrupted while being made may have reached the other system.
    if (lstChiamate->item(lstChiamate->currentRow(), 2)->text() == stato(Chiamate::Stato::InCorso) &&
        !Seams::prompt().yes(u"La chiamata è stata interrotta mentre era in corso: verificare sull'altro "
                             u"sistema che non sia già stata eseguita. Confermi di ripeterla?"_s))
        return;
    Chiamate::Riprova(c, id);
    // The list holds this id alone; cmdEsegui_Click passes none.
    const auto esiti = EseguiCodaChiamate(c, {id});
    Chiamate::AvvisaFallite(esiti);
    // The outcome list may be empty, so it is tested before front() is read.
    if (!esiti.empty() && esiti.front().stato == Chiamate::Stato::Eseguita)
        Seams::prompt().info(u"Chiamata eseguita correttamente"_s);
    Carica();
}

void frmCodaChiamate::cmdMostra_Click() {
    // Read again because the table keeps only a description of the document, not its type, year
    // and number. A call that has left the list in the meantime matches nothing, and no window
    // opens.
    const std::vector<Chiamate::Voce> voci = Chiamate::InSospeso(Globale::ConnessioneEnte());
    const qint64 id = scelta();
    for (const Chiamate::Voce& v : voci) {
        if (v.id != id || v.doc.tipo != u"PN"_s) continue;
        // Apri gets the number without the year, so an entry of 2024 must not reach it while the
        // current year is 2025.
        if (v.doc.anno != Globale::Run().AnnoCorrente) {
            Seams::prompt().warning(u"La registrazione appartiene all'esercizio "_s +
                                    QString::number(v.doc.anno) +
                                    u": aprire quell'esercizio per visualizzarla."_s);
            return;
        }
        // The journal window is reached through a service, which is null when none is registered.
        ServiziFinestraPrimaNota* s = Servizi::di<ServiziFinestraPrimaNota>();
        if (!s) {
            Seams::prompt().warning(u"Funzione non ancora disponibile in questa versione: Prima Nota"_s);
            return;
        }
        s->Apri(v.doc.numero);
        return;
    }
}

void frmCodaChiamate::cmdEsegui_Click() {
    Chiamate::AvvisaFallite(EseguiCodaChiamate(Globale::ConnessioneEnte()));
    Carica();
}

void RegistraComandoCodaChiamate() {
    RegistroFinestre::registraComando(u"mnuCodaChiamate"_s, [](const VoceMenu&) {
        // exec blocks until the window is closed, so a local object is enough, and every use of
        // the command starts from a freshly read list.
        frmCodaChiamate f;
        f.exec();
    });
}
