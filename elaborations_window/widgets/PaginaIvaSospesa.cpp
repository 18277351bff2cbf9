/*
 * Builds the page of mode 22, with its filters, toolbar and editable grid of suspended VAT
 * invoices. A search turns the controls into one set of filters, the filters into the single band
 * that righe_ loads, and dbgIvaS shows that buffer; the print takes its filters from the same
 * method. An edited row passes through validaRiga before it is updated. The page is worked from
 * its own toolbar, so only a set-up handler is registered and the window's toolbar is hidden.
 */
#include "elaborations_window/widgets/PaginaIvaSospesa.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/report/frmCRV.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ControlliPagine.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "lookups/ucoIvaReg.h"
#include "parties/ucoCliFor.h"
#include "vat/frmStampeIVA.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kModoIvaSospesa = 22;
// One name for the column, because validaRiga must read the new and the original value from the
// same cell.
const QString kData = u"DataIvaSospesa"_s;

}  // namespace

PaginaIvaSospesa::PaginaIvaSospesa(QWidget* parent) : QWidget(parent) {
    setObjectName(u"fraIvaSospesa"_s);
    auto* v = new QVBoxLayout(this);
    ucoToolbarIvaS = new QToolBar(this);
    ucoToolbarIvaS->setObjectName(u"ucoToolbarIvaS"_s);
    // The key serves as the action's text, object name and data, and the handler below compares it
    // to choose the work. A key that matches none of the first three falls to the print, so a
    // further button needs its own branch before the last else.
    const struct {
        const char16_t* chiave;
        const char16_t* tooltip;
    } pulsanti[] = {{u"Trova", u"Trova le fatture in sospensione"},
                    {u"Salva", u"Salva il record di Prima Nota"},
                    {u"Annulla", u"Annulla la modifica in corso"},
                    {u"Anteprima", u"Stampa l'elenco delle fatture"}};
    for (const auto& p : pulsanti) {
        const QString k = QString::fromUtf16(p.chiave);
        QAction* a = ucoToolbarIvaS->addAction(k);
        a->setObjectName(k);
        a->setData(k);
        a->setToolTip(QString::fromUtf16(p.tooltip));
        // The key is captured by value, since the handler outlives the loop's variable.
        connect(a, &QAction::triggered, this, [this, k] {
            try {
                if (k == u"Trova"_s)
                    CaricaIvaSospesa();
                else if (k == u"Salva"_s)
                    Salva();
                else if (k == u"Annulla"_s)
                    Annulla();
                else
                    StampaIvaSospesa();
            } catch (const std::exception& e) {
                // Exceptions stop here: Qt does not support letting them pass from a slot through
                // its event loop.
                Errori::Confine(e, u"frmElabora.ucoToolbarIvaS"_s);
            }
        });
    }
    v->addWidget(ucoToolbarIvaS);

    auto* g = new QGridLayout();
    ucoCliForIvaS = new ucoCliFor(this);
    ucoCliForIvaS->setObjectName(u"ucoCliForIvaS"_s);
    g->addWidget(etichettaCampo(u"Anagrafica"_s, ucoCliForIvaS, this), 0, 0);
    g->addWidget(ucoCliForIvaS, 0, 1, 1, 3);
    ucoIvaRegIvaS = new ucoIvaReg(this);
    ucoIvaRegIvaS->setObjectName(u"ucoIvaRegIvaS"_s);
    g->addWidget(etichettaCampo(u"Registro IVA"_s, ucoIvaRegIvaS, this), 1, 0);
    g->addWidget(ucoIvaRegIvaS, 1, 1, 1, 3);
    cmbPeriodoReg = new ComboColonne(this);
    cmbPeriodoReg->setObjectName(u"cmbPeriodoReg"_s);
    cmbPeriodoInc = new ComboColonne(this);
    cmbPeriodoInc->setObjectName(u"cmbPeriodoInc"_s);
    g->addWidget(etichettaCampo(u"Registrate in"_s, cmbPeriodoReg, this), 2, 0);
    g->addWidget(cmbPeriodoReg, 2, 1);
    g->addWidget(etichettaCampo(u"Incassate in"_s, cmbPeriodoInc, this), 2, 2);
    g->addWidget(cmbPeriodoInc, 2, 3);
    chkIvaDaIncassare = new QCheckBox(u"Solo fatture da incassare o pagare"_s, this);
    chkIvaDaIncassare->setObjectName(u"chkIvaDaIncassare"_s);
    g->addWidget(chkIvaDaIncassare, 3, 0, 1, 4);
    v->addLayout(g);
    // The Delete key clears a period: no filter.
    cmbPeriodoReg->installEventFilter(this);
    cmbPeriodoInc->installEventFilter(this);

    dbgIvaS = new Grid(this);
    dbgIvaS->setObjectName(u"dbgIvaS"_s);
    v->addWidget(dbgIvaS, 1);
    // The check hangs on the buffer's event and not on the "Salva" button: Salva only asks the
    // grid to update and checks nothing itself.
    righe_.events().beforeRowUpdate = [this](GridRow& r, bool& annulla) { validaRiga(r, annulla); };
}

bool PaginaIvaSospesa::eventFilter(QObject* o, QEvent* e) {
    if ((o == cmbPeriodoReg || o == cmbPeriodoInc) && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        // Index -1 is a combo with nothing chosen, and Filtri passes it on as it is.
        static_cast<ComboColonne*>(o)->setCurrentIndex(-1);
        // True marks the key as handled, so the combo does not get it as well.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

PaginaIvaSospesa* PaginaIvaSospesa::DellaFinestra(frmElabora& f) {
    QWidget* tab = f.findChild<QWidget*>(u"tabIvaSospesa"_s);
    if (!tab) return nullptr;
    // The page is made once per window; finding it again keeps the rows already loaded and the
    // filters already chosen.
    if (auto* p = tab->findChild<PaginaIvaSospesa*>()) return p;
    auto* p = new PaginaIvaSospesa(tab);
    QLayout* l = tab->layout();
    while (l->count() > 0) delete l->takeAt(0);
    l->addWidget(p);
    Globale::ImpostaAspettoForm(p);
    return p;
}

// The answer is false on each path, also after a complete set-up. A failure in the register lists
// is only logged and the set-up goes on, while a failure to load either period list ends it before
// any search.
bool PaginaIvaSospesa::Imposta(frmElabora& f) {
    if (auto* t = f.findChild<QToolBar*>(u"Toolbar"_s)) t->setVisible(false);
    try {
        ucoIvaRegIvaS->Apri();
        ucoIvaRegIvaS->Codice(QString());
        Globale::CaricaValueList(righe_.valueList(u"TabIvaReg"_s), u"TabIvaReg"_s, true);
    } catch (const std::exception& e) {
        // The list left short: the grid shows the codes.
        Errori::Registra(e, u"PaginaIvaSospesa"_s);
    }
    if (!Globale::CaricaPeriodiIVA(cmbPeriodoReg) || !Globale::CaricaPeriodiIVA(cmbPeriodoInc)) return false;
    // A party code other than 0 is put in the filter and searched at once. With 0 the grid stays
    // empty until "Trova" is pressed.
    if (f.CliForIvaS != 0) {
        (void)ucoCliForIvaS->Cerca(f.CliForIvaS);
        CaricaIvaSospesa();
    }
    return false;
}

// Reads the controls afresh at each call. A period travels as its position in the list, not as
// text, and a register code that is empty or not a number becomes 0.
FiltriIvaSospesa PaginaIvaSospesa::Filtri() const {
    FiltriIvaSospesa f;
    f.soloDaIncassare = chkIvaDaIncassare->isChecked();
    f.CliFor = ucoCliForIvaS->Codice;
    f.RegIVA = ucoIvaRegIvaS->Codice().toInt();
    f.periodoReg = cmbPeriodoReg->currentIndex();
    f.periodoInc = cmbPeriodoInc->currentIndex();
    f.GestIVA = Globale::Ente().GestIVA;
    return f;
}

void PaginaIvaSospesa::CaricaIvaSospesa() {
    try {
        // Has to be read before setBands, which gives the buffer its band: afterwards a first
        // search could no longer be told from a later one.
        const bool prima = righe_.bandCount() == 0;
        // The filters are part of the band, so the band is replaced at each search before loading.
        righe_.setBands({IvaSospesa::BandaIvaSospesa(Filtri())});
        righe_.load(&Globale::ConnessioneEnte());
        if (prima) {
            // Presenting the buffer and setting up the grid's look are done only after the first
            // successful load; later searches reload the same buffer.
            dbgIvaS->present(righe_);
            Globale::AggiungiValueListCliFor(dbgIvaS->model());
            Globale::ImpostaGriglia(*dbgIvaS, true);
            dbgIvaS->model().appearances()[u"Grassetto"_s].bold = true;
            dbgIvaS->setCaption(QString());
        }
    } catch (const std::exception& e) {
        Errori::Registra(e, u"CaricaIvaSospesa"_s);
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().error(u"Si è verificato un errore: "_s +
                              (ie ? ie->text() : QString::fromUtf8(e.what())));
    }
}

// Setting annulla to true refuses the row's update. The date is first checked against the row's
// DataProt, and only a date that passes goes on to the confirmation.
void PaginaIvaSospesa::validaRiga(GridRow& r, bool& annulla) {
    const QDate nuova = r.value(kData).toDate();
    // A null cell is checked as empty text; a date is written day first, so 5 March 2008 becomes
    // "05/03/2008".
    const QString testo = r.value(kData).isNull() ? QString() : nuova.toString(u"dd/MM/yyyy"_s);
    const QString motivo = IvaSospesa::ControllaDataIvaSospesa(testo, r.value(u"DataProt"_s).toDate());
    if (!motivo.isEmpty()) {
        Seams::prompt().warning(motivo);
        annulla = true;
        return;
    }
    try {
        // The confirmation gets the date from before the edit as well as the new one. Its answer
        // is negated: a yes leaves annulla false and the update goes on.
        annulla = !IvaSospesa::ConfermaDataIvaSospesa(r.original(kData).toDate(), nuova);
    } catch (const std::exception& e) {
        Errori::Registra(e, u"PaginaIvaSospesa"_s);
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().error(u"Si è verificato un errore: "_s +
                              (ie ? ie->text() : QString::fromUtf8(e.what())));
        // An error during the confirmation counts as a refusal, so the row is not updated without
        // a clear yes.
        annulla = true;
    }
}

bool PaginaIvaSospesa::Salva() {
    // Before the first search the grid has no buffer to update, so there is nothing to save and
    // that counts as success.
    if (righe_.bandCount() == 0) return true;
    return dbgIvaS->updateData();
}

void PaginaIvaSospesa::Annulla() {
    dbgIvaS->cancelActive();
}

void PaginaIvaSospesa::StampaIvaSospesa() {
    // The list is built from the filters as they stand now, not from the rows in the grid, so it
    // can be printed without a search first.
    const Stampe::EsitoStampa esito = Stampe::EseguiStampa(IvaSospesa::LavoroIvaSospesa(Filtri()),
                                                           Stampe::Destinazione::Anteprima, {}, window());
    if (esito.eseguita) visore_ = esito.visore;
}

void PaginaIvaSospesa::RegistraModo() {
    // Only the first handler, the set-up, is given; the places for calculation and elaboration
    // stay empty because this page's work starts from its own buttons.
    RegistroModi::registra(kModoIvaSospesa, {[](frmElabora& f) {
                                                 PaginaIvaSospesa* p = DellaFinestra(f);
                                                 return p && p->Imposta(f);
                                             },
                                             {},
                                             {}});
}
