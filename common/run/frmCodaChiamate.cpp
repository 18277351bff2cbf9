/*
 * Shows the pending calls in a table and lets the user act on the selected one or run the queue.
 * Carica fills voci_ and the table in the same order, so a row number is also the index in voci_;
 * voce() relies on this to turn the selection into a call, and the buttons are enabled from it.
 * After an attempt or a confirmation the handlers run Carica again, which replaces voci_ and so
 * invalidates pointers that voce() gave earlier.
 */
#include "common/run/frmCodaChiamate.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

frmCodaChiamate::frmCodaChiamate(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmCodaChiamate"_s);
    setWindowTitle(u"Chiamate ad altri sistemi in sospeso"_s);
    resize(900, 400);
    auto* layout = new QVBoxLayout(this);
    lstChiamate = new QTableWidget(0, 6, this);
    lstChiamate->setObjectName(u"lstChiamate"_s);
    lstChiamate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstChiamate->setSelectionMode(QAbstractItemView::SingleSelection);
    lstChiamate->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstChiamate->horizontalHeader()->setStretchLastSection(true);
    lstChiamate->setHorizontalHeaderLabels(
        {u"Documento"_s, u"Chiamata"_s, u"Stato"_s, u"Tentativi"_s, u"Ultimo tentativo"_s, u"Errore"_s});
    layout->addWidget(lstChiamate);
    auto* pulsanti = new QHBoxLayout;
    const auto pulsante = [&](const QString& nome, const QString& testo) {
        auto* p = new QPushButton(testo, this);
        p->setObjectName(nome);
        // Push buttons in a QDialog are auto-default, so without this Enter could set off a call.
        p->setAutoDefault(false);
        pulsanti->addWidget(p);
        return p;
    };
    cmdRiprova = pulsante(u"cmdRiprova"_s, u"Riprova"_s);
    cmdConferma = pulsante(u"cmdConferma"_s, u"Conferma esito"_s);
    cmdMostra = pulsante(u"cmdMostra"_s, u"Mostra registrazione"_s);
    cmdEsegui = pulsante(u"cmdEsegui"_s, u"Esegui"_s);
    pulsanti->addStretch();
    cmdChiudi = pulsante(u"cmdChiudi"_s, u"Chiudi"_s);
    layout->addLayout(pulsanti);

    connect(cmdRiprova, &QPushButton::clicked, this, &frmCodaChiamate::cmdRiprova_Click);
    connect(cmdConferma, &QPushButton::clicked, this, &frmCodaChiamate::cmdConferma_Click);
    connect(cmdMostra, &QPushButton::clicked, this, &frmCodaChiamate::cmdMostra_Click);
    connect(cmdEsegui, &QPushButton::clicked, this, &frmCodaChiamate::cmdEsegui_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(lstChiamate, &QTableWidget::itemSelectionChanged, this,
            &frmCodaChiamate::lstChiamate_SelectionChanged);
    // Comes last, since Carica ends by setting the state of buttons that must already exist.
    Carica();
}

frmCodaChiamate::~frmCodaChiamate() = default;

void frmCodaChiamate::Carica() {
    voci_ = Chiamate::InSospeso(Globale::ConnessioneEnte());
    lstChiamate->setRowCount(int(voci_.size()));
    int r = 0;
    for (const Chiamate::Voce& v : voci_) {
        const QStringList testi{Chiamate::DescriviDocumento(v.doc),
                                Chiamate::DescriviTipo(v.tipo),
                                Chiamate::DescriviStato(v),
                                QString::number(v.tentativi),
                                v.ultimoTentativo.toString(u"dd/MM/yyyy HH:mm"_s),
                                v.errore};
        for (int c = 0; c < testi.size(); ++c) lstChiamate->setItem(r, c, new QTableWidgetItem(testi[c]));
        ++r;
    }
    lstChiamate->resizeColumnsToContents();
    // Called directly because refilling the table need not emit itemSelectionChanged, and the
    // buttons must match the new voci_.
    lstChiamate_SelectionChanged();
}

// The current row can outlive the selection, so its item must also be selected. The bounds test
// covers the moment in Carica when voci_ is already new but the table still has its old rows.
const Chiamate::Voce* frmCodaChiamate::voce() const {
    const int r = lstChiamate->currentRow();
    return r >= 0 && r < int(voci_.size()) && lstChiamate->item(r, 0) && lstChiamate->item(r, 0)->isSelected()
               ? &voci_[size_t(r)]
               : nullptr;
}

void frmCodaChiamate::lstChiamate_SelectionChanged() {
    const Chiamate::Voce* v = voce();
    // A call still to do is left to Esegui; Riprova serves the other states.
    cmdRiprova->setEnabled(v && v->stato != Chiamate::Stato::DaEseguire);
    cmdConferma->setEnabled(v && v->daVerificare);
    cmdMostra->setEnabled(v && v->doc.tipo == u"PN"_s);
}

void frmCodaChiamate::cmdRiprova_Click() {
    const Chiamate::Voce* v = voce();
    if (!v) return;
    const qint64 id = v->id;
    db::Connection& c = Globale::ConnessioneEnte();
    // A call interrupted while being made may have reached the other system.
    if (v->stato == Chiamate::Stato::InCorso &&
        !Seams::prompt().yes(u"La chiamata è stata interrotta mentre era in corso: verificare sull'altro "
                             u"sistema che non sia già stata eseguita. Confermi di ripeterla?"_s))
        return;
    Chiamate::Riprova(c, id);
    // Only this id is passed, to limit the run to the chosen call; the result list may be empty,
    // hence the test before front().
    const auto esiti = EseguiCodaChiamate(c, {id});
    Chiamate::AvvisaFallite(esiti);
    if (!esiti.empty() && esiti.front().stato == Chiamate::Stato::Eseguita)
        Seams::prompt().info(u"Chiamata eseguita correttamente"_s);
    Carica();
}

void frmCodaChiamate::cmdConferma_Click() {
    const Chiamate::Voce* v = voce();
    // Tested again because the method is public and can run without the button.
    if (!v || !v->daVerificare) return;
    const qint64 id = v->id;
    if (!Seams::prompt().yes(u"Confermi che la chiamata risulta eseguita sull'altro sistema? Non sarà "
                             u"ripetuta."_s))
        return;
    // A kind whose success writes the other system's answer on the document asks for it.
    QString risposta;
    const Chiamate::TipoChiamata* tipo = Chiamate::Tipo(v->tipo);
    if (tipo && !tipo->domandaConferma.isEmpty()) {
        const std::optional<QString> letta = Seams::prompt().input(tipo->domandaConferma);
        // Cancelling or leaving the answer blank gives up the whole confirmation, before anything
        // is recorded.
        if (!letta || letta->trimmed().isEmpty()) return;
        risposta = letta->trimmed();
    }
    // An empty text means the confirmation was accepted; otherwise it is the reason to show. The
    // list is reloaded in both cases.
    const QString rifiuto = Chiamate::Conferma(Globale::ConnessioneEnte(), id, risposta);
    if (!rifiuto.isEmpty()) Seams::prompt().warning(rifiuto);
    Carica();
}

void frmCodaChiamate::cmdMostra_Click() {
    const Chiamate::Voce* v = voce();
    if (!v || v->doc.tipo != u"PN"_s) return;
    // Apri receives the number alone, without the year, so an entry of another year has to be
    // stopped here: with 2024 open, number 15 of 2023 is refused rather than looked up in the
    // wrong year.
    if (v->doc.anno != Globale::Run().AnnoCorrente) {
        Seams::prompt().warning(u"La registrazione appartiene all'esercizio "_s +
                                QString::number(v->doc.anno) +
                                u": aprire quell'esercizio per visualizzarla."_s);
        return;
    }
    ServiziFinestraPrimaNota* s = Servizi::di<ServiziFinestraPrimaNota>();
    if (!s) {
        Seams::prompt().warning(u"Funzione non ancora disponibile in questa versione: Prima Nota"_s);
        return;
    }
    s->Apri(v->doc.numero);
}

void frmCodaChiamate::cmdEsegui_Click() {
    // No list of ids is given, so the run does not depend on the selection.
    Chiamate::AvvisaFallite(EseguiCodaChiamate(Globale::ConnessioneEnte()));
    Carica();
}
