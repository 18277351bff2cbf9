/*
 * Lets the user allocate the entry's cash accounts to payment and collection orders, with the
 * amounts to cover in the upper grid and the order rows in the lower one. Both grids present
 * buffers held by the shared entry: the constructor gives it the column layouts, has it create the
 * bands, presents them through Carica and then attaches the row events. Those handlers derive
 * locks, colours and value lists from the row's current cells. The cell button and the key handler
 * both lead to ApriRicerca, where the entry does the search.
 */
#include "journal_window/frmPNCassa.h"

#include "common/values/FiltriInput.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoToolbar.h"
#include "journal_window/CelleRipartizione.h"
#include "journal_window/ImpAccPN.h"
#include "journal_window/frmPNRigheRipartizione.h"
#include "ui_frmPNCassa.h"

#include <QPointer>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

QVector<GridColumn> colonneMR() {
    return {GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Patrimoniale"_s, 40).readOnly(),
            GridColumn(u"DaRipartire"_s, u"Da Ripartire"_s, 15).importo().appearance(u"Avere"_s).readOnly(),
            GridColumn(u"Ripartito"_s, u"Ripartito"_s, 15).importo().appearance(u"Dare"_s).readOnly()};
}

// NumReg gets no value list here because dbgRigheMR_ActiveRowChanged sets one to suit the active
// row. The first argument of at() is the line, the second the place on it.
QVector<GridColumn> colonneRigheMR() {
    return {
        GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Patrimoniale"_s, 30).valueList(u"DesPdcEP"_s).at(1, 0),
        GridColumn(u"TipoMR"_s, u"Tipo M/R"_s, 12).valueList(u"TipoMR"_s).at(1, 1),
        GridColumn(u"FlNuovo"_s, u"Nuovo"_s, 8).flag().at(1, 2),
        GridColumn(u"Serie"_s, u"Serie"_s, 15).valueList(u"TabSerie"_s).at(1, 3),
        GridColumn(u"NumReg"_s, u"Numero"_s, 11).button().typing(true).at(1, 4),
        GridColumn(u"DataReg"_s, u"Data M/R"_s, 12).data().at(1, 5),
        GridColumn(u"NumImpAcc"_s, u"Imp./Acc."_s, 12)
            .valueList(u"NumImpAcc"_s)
            .button()
            .typing(true)
            .at(1, 6),
        GridColumn(u"Disponibile"_s, u"Imp.Disponibile"_s, 15)
            .importo()
            .readOnly()
            .appearance(u"Grassetto"_s)
            .at(1, 7),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).at(2, 0),
        GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 50).button().typing(true).at(2, 1),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().at(2, 2),
    };
}

// Every cell of the band but the ones the user may change on an open row.
const QStringList& celleRiga() {
    // Disponibile is left out because its column is read only in any case.
    static const QStringList c = {u"DesPdcEP"_s,  u"TipoMR"_s,  u"FlNuovo"_s,   u"Serie"_s,
                                  u"NumReg"_s,    u"DataReg"_s, u"NumImpAcc"_s, u"Descrizione"_s,
                                  u"DesCliFor"_s, u"Importo"_s};
    return c;
}

}  // namespace

frmPNCassa::frmPNCassa(DocumentoPN& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), ui_(std::make_unique<Ui::frmPNCassa>()) {
    ui_->setupUi(this);
    ui_->ucoToolbarMR->UltraGrid(ui_->dbgRigheMR);
    for (auto b : {&ucoToolbar::ButtonNuovo, &ucoToolbar::ButtonConferma, &ucoToolbar::ButtonElimina,
                   &ucoToolbar::ButtonAnnulla})
        (ui_->ucoToolbarMR->*b)(true);

    // The layouts and the group setting are in the entry before the two bands are created below;
    // keep that order.
    doc_.AspettoRipartizione[u"MR"_s] = colonneMR();
    doc_.AspettoRipartizione[u"RigheMR"_s] = colonneRigheMR();
    // Two lines per row under the grid's own caption: the group has no caption of its own.
    doc_.GruppiRipartizione[u"RigheMR"_s] = QString();
    doc_.CreaGrigliaMR();
    doc_.CreaGrigliaRigheMR();
    Carica();

    // The handlers are stored in the entry's buffer, not in the page. A QPointer turns null when
    // the page is destroyed, so a handler called later does nothing.
    GridEvents& e = doc_.RigheMR.events();
    e.initializeRow = [p = QPointer(this)](GridRow& r, bool re) {
        if (p) p->dbgRigheMR_InitializeRow(r, re);
    };
    e.activeRowChanged = [p = QPointer(this)](GridRow& r) {
        if (p) p->dbgRigheMR_ActiveRowChanged(r);
    };
    e.beforeEnterEdit = [p = QPointer(this)](GridRow& r, const QString& k, bool& c) {
        if (p) p->dbgRigheMR_BeforeEnterEdit(r, k, c);
    };
    e.keyDown = [p = QPointer(this)](int k, Qt::KeyboardModifiers m) {
        return p && p->dbgRigheMR_KeyDown(k, m);
    };
    e.clickCellButton = [p = QPointer(this)](GridRow& r, const QString& k) {
        if (p) p->dbgRigheMR_ClickCellButton(r, k);
    };
    // After the grid has finished moving to the row the user went to.
    doc_.AttivaRigaCassa = [p = QPointer(this)](GridRow r) {
        if (!p || !r.isValid()) return;
        // With p as the context object, Qt drops the queued call if the page is destroyed first.
        // The row is tested again inside because it may have gone by the time the call runs.
        QMetaObject::invokeMethod(
            p,
            [p, r] {
                if (p && r.isValid()) p->ui_->dbgRigheMR->setActiveCell(r);
            },
            Qt::QueuedConnection);
    };
    const Globale::FiltroTasto numero{u"NP"_s, 9, 0};
    Globale::FiltraTasti(*ui_->dbgRigheMR, {{u"NumReg"_s, numero},
                                            {u"NumImpAcc"_s, numero},
                                            {u"DataReg"_s, {u"D"_s, 0, 0}},
                                            {u"Importo"_s, {u"NVNP"_s, 12, 2}}});
}

// Defined here, where Ui::frmPNCassa is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
frmPNCassa::~frmPNCassa() = default;

void frmPNCassa::Carica() {
    Grid& alto = *ui_->dbgMR;
    alto.present(doc_.MR);
    Globale::ImpostaGriglia(alto, false);
    alto.setCaption(u"Fondo Cassa da ripartire"_s);
    Grid& righe = *ui_->dbgRigheMR;
    righe.present(doc_.RigheMR);
    Globale::ImpostaGriglia(righe, true);
    righe.model().appearances().insert(u"Grassetto"_s, GridAppearance{{}, {}, {}, 0, true, std::nullopt});
    righe.setCaption(u"Dettaglio Mandati e Reversali"_s);
    Globale::OrdinaColonne(righe, 0);
    GridModel& m = righe.model();
    // The stored values are the letters M and R, which dbgRigheMR_InitializeRow compares; the
    // second argument is the text shown.
    GridValueList& tipo = m.valueList(u"TipoMR"_s);
    tipo.clear();
    tipo.add(u"M"_s, u"Mandato"_s);
    tipo.add(u"R"_s, u"Reversale"_s);
    // No column names this list in its layout: it is put on NumReg while a new order's row is
    // active.
    GridValueList& numero = m.valueList(u"NumMR"_s);
    numero.clear();
    for (const QString& n : {u"Multiplo"_s, u"Singolo"_s}) numero.add(n, n);
    aggiornaListe();
}

void frmPNCassa::showEvent(QShowEvent* e) {
    // The accounts may have been proposed again since the page was last shown.
    aggiornaListe();
    QWidget::showEvent(e);
}

void frmPNCassa::aggiornaListe() {
    GridModel& m = ui_->dbgRigheMR->model();
    GridValueList& conti = m.valueList(u"DesPdcEP"_s);
    conti.clear();
    for (const QString& v : doc_.ValoriDesPdcEPMR) conti.add(v, v);
    GridValueList& serie = m.valueList(u"TabSerie"_s);
    // Loaded only while empty, so showing the page again does not repeat the load, whereas the
    // accounts above are refilled each time.
    if (serie.count() == 0) Globale::CaricaValueList(serie, u"TabSerie"_s);
}

// --- the rows grid -------------------------------------------------------------------------------

void frmPNCassa::dbgRigheMR_InitializeRow(GridRow& r, bool) {
    // The text is looked up only for a row that has an account but no description, so a
    // description already present is kept. The party below follows the same rule.
    if (CellePN::testo(r, u"DesPdcEP"_s).isEmpty() && !CellePN::vuota(r, u"Partita"_s))
        Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
    if (CellePN::testo(r, u"DesCliFor"_s).isEmpty() && CellePN::intero(r, u"CliFor"_s) != 0)
        r.setValue(u"DesCliFor"_s, RagSocCliFor(CellePN::intero(r, u"CliFor"_s)));
    // The amount in the colour of the money it moves for the account.
    const QString tipoImpAcc = CellePN::testo(r, u"TipoImpAcc"_s),
                  numImpAcc = CellePN::testo(r, u"NumImpAcc"_s);
    const QString tipoMR = CellePN::testo(r, u"TipoMR"_s);
    QString aspetto;
    // A payment order linked to an assessment gets "Dare", otherwise "Avere"; a collection order
    // linked to a commitment gets "Avere", otherwise "Dare". For example, M with an empty
    // TipoImpAcc and a NumImpAcc starting with "Acc" gives "Dare". With no type chosen the empty
    // name is set.
    if (tipoMR == u"M")
        aspetto = tipoImpAcc == u"A" || numImpAcc.startsWith(u"Acc"_s) ? u"Dare"_s : u"Avere"_s;
    else if (tipoMR == u"R")
        aspetto = tipoImpAcc == u"I" || numImpAcc.startsWith(u"Imp"_s) ? u"Avere"_s : u"Dare"_s;
    r.setCellAppearance(u"Importo"_s, aspetto);

    const bool nuovo = CellePN::flag(r, u"FlNuovo"_s);
    // A picked or loaded order is the order as it stands: the whole row is locked.
    const bool ordine = !nuovo && CellePN::numero(r, u"NumReg"_s) > 0;
    // With FlNuovo off and NumReg 15 the whole row is locked. In the other case this loop unlocks
    // every listed cell, so the narrower locks further down have to come after it.
    for (const QString& k : celleRiga()) r.setCellLocked(k, ordine);
    if (ordine) return;
    // A new order without its link yet is open; any other row keeps its link,
    // description and date.
    const bool aperto = nuovo && numImpAcc.isEmpty();
    for (const char16_t* k : {u"NumImpAcc", u"Descrizione", u"DataReg"})
        r.setCellLocked(QString::fromUtf16(k), !aperto);
    // On an open row the header's description wins: a different text in the cell is overwritten
    // each time the row is initialised.
    if (aperto && CellePN::testo(r, u"Descrizione"_s) != doc_.Testa.Descrizione.trimmed())
        r.setValue(u"Descrizione"_s, doc_.Testa.Descrizione);
}

void frmPNCassa::dbgRigheMR_ActiveRowChanged(GridRow& r) {
    // The linked documents on offer depend on the row, so they are loaded at each row change. The
    // NumReg list below is set for the whole column and therefore also has to follow the active
    // row.
    doc_.CaricaValueListImpAcc(r);
    // A new order chooses "Multiplo" or "Singolo"; any other row picks its order.
    doc_.RigheMR.setColumnValueList(0, u"NumReg"_s, CellePN::flag(r, u"FlNuovo"_s) ? u"NumMR"_s : QString());
}

void frmPNCassa::dbgRigheMR_BeforeEnterEdit(GridRow& r, const QString& key, bool& cancel) {
    // A party that already has its code cannot be edited as text, and the amount can be edited
    // only on a new order. For other columns cancel keeps the value it came with.
    if (key.compare(u"DesCliFor"_s, Qt::CaseInsensitive) == 0)
        cancel = CellePN::intero(r, u"CliFor"_s) > 0;
    else if (key.compare(u"Importo"_s, Qt::CaseInsensitive) == 0)
        cancel = !CellePN::flag(r, u"FlNuovo"_s);
}

bool frmPNCassa::dbgRigheMR_KeyDown(int key, Qt::KeyboardModifiers) {
    return RighePN::Tasto(*ui_->dbgRigheMR, key, u"DesPdcEP"_s, [this] { ApriRicerca(); });
}

void frmPNCassa::dbgRigheMR_ClickCellButton(GridRow&, const QString&) {
    ApriRicerca();
}

void frmPNCassa::ApriRicerca() {
    // The second callback runs the row initialisation again, so that the locks and the amount's
    // colour match what was picked.
    RighePN::ApriRicerca(
        *ui_->dbgRigheMR, [this](GridRow& r, const QString& col) { doc_.ApriRicercaCassa(r, col); },
        [this](GridRow& r) { dbgRigheMR_InitializeRow(r, true); });
}
