/*
 * Edits either the economic budget (PrevEC) or its dated variations (PrevEcVar) in one window,
 * with var_ choosing the table, the columns and the commands. The filters feed condizione, whose
 * text and values serve the grid, the row count and the generation alike, so all three see the
 * same rows. Each row carries account and cost-centre codes; the descriptions, colours and the
 * FlMovCdC flag are worked out from them in dbgPrevEC_InitializeRow, and the check before saving
 * relies on that flag. Any change of filter or mode, and any completed generation, ends in
 * CaricaGriglia, which rebuilds the band.
 */
#include "budget/frmPrevEC.h"

#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "budget/GeneraPreventivo.h"
#include "budget/ValoriCelle.h"
#include "charts/claPdcEP.h"
#include "charts/ucoCdC.h"
#include "charts/ucoCdR.h"
#include "charts/ucoUPB.h"
#include "common/db/Db.h"
#include "common/grid/TimbroRiga.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "ui_frmPrevEC.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The three levels of a cost centre, in order; dbgPrevEC_AfterRowInsert pairs them by index with
// Livello1 to Livello3.
const QString kCdC[] = {u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s};

}  // namespace

// The order of the steps matters. The filter widgets must exist before ImpostaForm opens them, and
// the events are connected only after that, so opening the filters does not set off reloads; one
// load then follows at the end.
frmPrevEC::frmPrevEC(bool variazioni, QWidget* parent) : FinestraTabella(parent), var_(variazioni) {
    setObjectName(u"frmPrevEC"_s);
    dbgPrevEC = griglia;
    dbgPrevEC->setObjectName(u"dbgPrevEC"_s);
    ui_ = std::make_unique<Ui::frmPrevEC>();
    auto* filtri = new QWidget(this);
    ui_->setupUi(filtri);
    filtri->setObjectName(u"fraFiltri"_s);
    layout_->insertWidget(1, filtri);
    cmbCdR = ui_->ucoCdR;
    cmbUPB = ui_->ucoUPB;
    cmbCdC = ui_->ucoCdC;
    lblCdR = ui_->lblCdR;
    lblUPB = ui_->lblUPB;
    lblCdC = ui_->lblCdC;
    // One menu item governs the rights of both modes.
    prepara(var_ ? u"Variazioni al Preventivo Economico"_s : u"Preventivo Economico"_s, u"mnuPrevEC"_s, {});
    ImpostaForm();
    collegaEventi();
    CaricaGriglia();
}

// Defined here because Ui::frmPrevEC is only declared in the header, and unique_ptr needs the full
// type to destroy it.
frmPrevEC::~frmPrevEC() = default;

// Asking for the current mode does nothing, not even a reload. Otherwise var_ changes first, since
// the caption and CaricaGriglia both read it.
void frmPrevEC::PrevEcVar(bool variazioni) {
    if (variazioni == var_) return;
    var_ = variazioni;
    setWindowTitle(var_ ? u"Variazioni al Preventivo Economico"_s : u"Preventivo Economico"_s);
    CaricaGriglia();
}

QString frmPrevEC::tabella() const {
    return var_ ? u"PrevEcVar"_s : u"PrevEC"_s;
}

void frmPrevEC::ImpostaForm() {
    pulsanti({{"Nuovo", "Inserisci una nuova riga", 1},
              {"Elimina", "Elimina la riga selezionata", 3},
              {"Salva", "Salva le modifiche apportate", 2},
              {"Annulla", "Annulla le modifiche apportate", 2},
              {"Crea", "Crea Preventivo Economico da Preventivo Finanziario", 2}});
    // Added apart from the standard buttons, so its click is connected by hand to the same
    // Toolbar_ButtonClick.
    if (!figlio_) {
        QAction* a =
            Globale::AggiungiPulsante(Toolbar, u"Aggiorna"_s, u"Aggiorna"_s, u"Crea"_s,
                                      u"Aggiorna Preventivo Economico da Preventivo Finanziario"_s, aut_, 2);
        connect(a, &QAction::triggered, this, [this] { Toolbar_ButtonClick(u"Aggiorna"_s); });
    }
    // Both stay hidden until CaricaGriglia has counted the rows and shows at most one. The pointer
    // is tested because "Aggiorna" is not added when figlio_ is set.
    for (const QString& k : {u"Crea"_s, u"Aggiorna"_s})
        if (QAction* a = Globale::Pulsante(Toolbar, k)) a->setVisible(false);
    Globale::ImpostaAspettoForm(this);

    const claEsercizio& es = Globale::Esercizio();
    cmbCdR->Apri();
    lblCdR->setEnabled(cmbCdR->Enabled());
    // When the year does not manage units, the filter is not opened at all, only disabled with its
    // label.
    if (es.GestUPB) {
        cmbUPB->Apri();
    } else {
        cmbUPB->Enabled(false);
        lblUPB->setEnabled(false);
    }
    cmbCdC->Enabled(es.GestCdC);
    lblCdC->setEnabled(es.GestCdC);

    GridModel& m = dbgPrevEC->model();
    // The CodUPB and CodCdR columns built in CaricaGriglia refer to these lists by name.
    Globale::CaricaValueList(m.valueList(u"TabUPB"_s), u"TabUPB"_s);
    Globale::CaricaValueList(m.valueList(u"TabCdR"_s), u"TabCdR"_s);

    if (Globale::Run().FlCoGe) {
        // The economic-only edition: no centres nor units; the cost centre takes
        // the place of the unit.
        for (QWidget* w : {static_cast<QWidget*>(lblCdR), static_cast<QWidget*>(lblUPB),
                           static_cast<QWidget*>(cmbCdR), static_cast<QWidget*>(cmbUPB)})
            w->hide();
        // The widgets are taken out of the layout first, then put back in the column next to the
        // first, where the unit filter is hidden.
        ui_->fraFiltri->removeWidget(lblCdC);
        ui_->fraFiltri->removeWidget(cmbCdC);
        ui_->fraFiltri->addWidget(lblCdC, 0, 1);
        ui_->fraFiltri->addWidget(cmbCdC, 1, 1);
    }
}

// Connects the grid's row events and the three filters. The cost-centre field reports through
// AfterClick, the two combos through Change, but all end in the same reload.
void frmPrevEC::collegaEventi() {
    impostaGriglia();
    auto& ev = dbgPrevEC->events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgPrevEC_InitializeRow(r); };
    ev.afterRowInsert = [this](GridRow& r) { dbgPrevEC_AfterRowInsert(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgPrevEC_BeforeRowUpdate(r, cancel); };
    ev.afterRowCancel = [this](GridRow& r) { dbgPrevEC_AfterRowCancel(r); };
    ev.clickCellButton = [this](GridRow& r, const QString& c) { ApriRicerca(r, c); };
    connect(cmbCdR, &ComboRicerca::Change, this, &frmPrevEC::ucoFiltro_Change);
    connect(cmbUPB, &ComboRicerca::Change, this, &frmPrevEC::ucoFiltro_Change);
    connect(cmbCdC, &CampoRicerca::AfterClick, this, &frmPrevEC::ucoFiltro_Change);
}

// --- loading -------------------------------------------------------------------------

QString frmPrevEC::condizione(QVariantList& binds) const {
    // Starts from the year and adds one clause for each filter that has text, always appending the
    // values in the order of their placeholders. With only a responsibility centre chosen, the
    // result is the year and CodCdR with two values.
    QString w = u" WHERE Anno = ?"_s;
    binds << valori_celle::anno();
    if (!cmbCdR->Text().isEmpty()) {
        w += u" AND CodCdR = ?"_s;
        binds << cmbCdR->Codice();
    }
    if (!cmbCdC->Text().isEmpty()) {
        w += u" AND CodCdC1 = ? AND CodCdC2 = ? AND CodCdC3 = ?"_s;
        binds << cmbCdC->Livello1 << cmbCdC->Livello2 << cmbCdC->Livello3;
    }
    if (!cmbUPB->Text().isEmpty()) {
        w += u" AND CodUPB = ?"_s;
        binds << cmbUPB->Codice();
    }
    return w;
}

// Rebuilds the band from scratch on each call, because the table, the columns, the sort order and
// the bound values all depend on the mode and the filters.
void frmPrevEC::CaricaGriglia() {
    const claEsercizio& es = Globale::Esercizio();
    const bool coge = Globale::Run().FlCoGe;
    try {
        QVariantList binds;
        const QString w = condizione(binds);
        GridBand b;
        b.key = u"Dettaglio"_s;
        b.select = u"SELECT * FROM "_s + tabella() + w;
        b.binds = binds;
        b.orderBy = var_ ? u"DataReg, Mastro, Conto, Partita, Progressivo"_s
                         : u"Mastro, Conto, Partita, Progressivo"_s;
        b.table = tabella();
        b.keyColumns = {u"Progressivo"_s};
        b.identityColumn = u"Progressivo"_s;
        b.lines = 2;
        const int largo = coge ? 40 : 15;
        // Built apart from the list because its behaviour depends on the year: a search button
        // when cost centres are managed, otherwise a disabled column.
        GridColumn cdc = GridColumn(u"DesCdC"_s, u"Centro di Costo"_s, coge ? 40 : 30).at(2, 2);
        if (es.GestCdC)
            cdc.button();
        else
            cdc.disable();
        // The columns common to both modes. DesPdcEP, DesCdC and the hidden FlMovCdC are filled by
        // dbgPrevEC_InitializeRow; the user changes the first two through the search buttons
        // handled in ApriRicerca.
        b.columns = {
            GridColumn(u"DesPdcEP"_s, u"Piano dei Conti"_s, 60).button().at(1, 0),
            GridColumn(u"Descrizione"_s, u"Descrizione"_s, 60).maxLength(255).at(1, 1),
            GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
                .valueList(u"TabCdR"_s)
                .disable(!es.GestCdR)
                .hide(coge)
                .at(2, 0),
            GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30)
                .valueList(u"TabUPB"_s)
                .disable(!es.GestUPB)
                .hide(coge)
                .at(2, 1),
            cdc,
            GridColumn(u"FlMovCdC"_s).flag().hide(),
        };
        // A variation has a date and one amount; a budget row has this year's forecast and the
        // previous one.
        if (var_) {
            b.columns << GridColumn(u"DataReg"_s, u"Data Reg."_s, 20).data().at(2, 3)
                      << GridColumn(u"Importo"_s, u"Importo della Variazione"_s, largo).importo().at(2, 4);
        } else {
            b.columns << GridColumn(u"Importo"_s, u"Previsione"_s, largo).importo().at(2, 4)
                      << GridColumn(u"ImportoPrec"_s, u"Previsione Prec."_s, largo).importo().at(2, 5);
        }
        dbgPrevEC->setBands({b});
        dbgPrevEC->load(valori_celle::ente());
        if (!figlio_) dbgPrevEC->model().setAllowed(0, aut_.flInserisci, aut_.FlElimina, aut_.FlModifica);
        Globale::OrdinaColonne(*dbgPrevEC, 0);

        // Counted under the same filters as the grid, so the choice of command follows the
        // selection. If the chosen centre has no rows, "Crea" is offered even when other centres
        // have some.
        const bool righe =
            valori_celle::ente().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella() + w, binds) > 0;
        // The generation writes the budget: the variations offer neither command.
        const bool genera = aut_.FlModifica && !var_ && !figlio_;
        // The two conditions exclude each other, and both buttons are hidden when genera is false.
        if (QAction* a = Globale::Pulsante(Toolbar, u"Crea"_s)) a->setVisible(genera && !righe);
        if (QAction* a = Globale::Pulsante(Toolbar, u"Aggiorna"_s)) a->setVisible(genera && righe);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

void frmPrevEC::ucoFiltro_Change() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CaricaGriglia();
    QApplication::restoreOverrideCursor();
}

// --- rows ------------------------------------------------------------------------------

void frmPrevEC::dbgPrevEC_InitializeRow(GridRow& r) {
    // Works out the shown cells from the stored codes. It runs when the grid sets up a row, after
    // a cancelled edit and after an account is picked, so it must give the same result when
    // repeated.
    const claEsercizio& es = Globale::Esercizio();
    // A row without a complete account looks none up: no description, no cost centre.
    claPdcEP conto;
    const bool completo = !valori_celle::vuoto(r.value(u"Mastro"_s)) &&
                          !valori_celle::vuoto(r.value(u"Conto"_s)) &&
                          !valori_celle::vuoto(r.value(u"Partita"_s));
    // DesPdcEP is written only when the account is found; a failed lookup is ignored, so that one
    // bad row does not stop the grid from loading.
    try {
        if (completo &&
            conto.Cerca(valori_celle::intero(r.value(u"Mastro"_s)), valori_celle::intero(r.value(u"Conto"_s)),
                        valori_celle::intero(r.value(u"Partita"_s))) == claPdcEP::EsitoCerca::Trovato)
            r.setValue(u"DesPdcEP"_s, conto.DescrizioneExt);
    } catch (const std::exception&) {
    }
    // Flag "C" gives the look "Avere" and "R" gives "Dare"; with any other flag, or no account
    // found, the amounts keep their normal look.
    const QString aspetto = conto.Flag == u"C"_s ? u"Avere"_s : conto.Flag == u"R"_s ? u"Dare"_s : QString();
    if (!aspetto.isEmpty()) {
        r.setCellAppearance(u"Importo"_s, aspetto);
        if (!var_) r.setCellAppearance(u"ImportoPrec"_s, aspetto);
    }
    // A cost centre applies only if the year manages them, the account is complete and the account
    // itself takes them.
    const bool mov = es.GestCdC && completo && conto.FlMovCdC;
    if (mov) {
        // Emptied first, so that a failed lookup does not leave the text of the previous centre.
        r.setValue(u"DesCdC"_s, QString());
        try {
            Globale::ImpostaDescrizioneConto(u"DesCdC"_s, r);
        } catch (const std::exception&) {
        }
    } else {
        r.setValue(u"DesCdC"_s, QString());
    }
    // Set row by row only when centres are managed; otherwise CaricaGriglia has already disabled
    // the whole column.
    if (es.GestCdC) r.setCellDisabled(u"DesCdC"_s, !mov);
    // Kept in the hidden column so that the row check and ApriRicerca can read it without looking
    // the account up again.
    r.setValue(u"FlMovCdC"_s, mov);
}

// Fills a new row from the responsibility-centre and cost-centre filters in use, so that the user
// need not repeat them.
void frmPrevEC::dbgPrevEC_AfterRowInsert(GridRow& r) {
    r.setValue(u"Anno"_s, valori_celle::anno());
    if (Globale::Esercizio().GestCdR) {
        Globale::ImpostaValoreUnico(u"CodCdR"_s, r);
        // Written after ImpostaValoreUnico, so the centre chosen in the filter prevails.
        if (!cmbCdR->Text().isEmpty()) r.setValue(u"CodCdR"_s, cmbCdR->Codice());
    }
    if (!cmbCdC->Text().isEmpty()) {
        r.setValue(u"DesCdC"_s, cmbCdC->Text());
        const qint32 livelli[] = {cmbCdC->Livello1, cmbCdC->Livello2, cmbCdC->Livello3};
        // A level of 0 is stored as null: a centre with levels 3, 0, 0 gives 3, null, null.
        for (int i = 0; i < 3; ++i) r.setValue(kCdC[i], livelli[i] != 0 ? QVariant(livelli[i]) : QVariant());
    }
    // A new row has no account yet; picking one in ApriRicerca sets the real value.
    r.setValue(u"FlMovCdC"_s, false);
}

// Runs all the checks and shows their messages together; a single one is enough to refuse the row.
void frmPrevEC::dbgPrevEC_BeforeRowUpdate(GridRow& r, bool& cancel) {
    // The cell still being typed must reach the row before its values are read.
    dbgPrevEC->commitEditor();
    const claEsercizio& es = Globale::Esercizio();
    r.setValue(u"Anno"_s, valori_celle::anno());
    QString m;
    if (valori_celle::vuoto(r.value(u"DesPdcEP"_s))) m += u"manca il Conto Patrimoniale\r\n"_s;
    // In the budget, one amount other than zero is enough: a forecast of 0 beside a previous one
    // of 500 passes. A variation needs its own amount. Negative amounts pass in both.
    const bool importo = !GridBuffer::amountOf(r.value(u"Importo"_s)).isZero();
    const bool prec = !var_ && !GridBuffer::amountOf(r.value(u"ImportoPrec"_s)).isZero();
    if (!importo && !prec) m += u"manca l'importo\r\n"_s;
    if (es.GestCdR && valori_celle::vuoto(r.value(u"CodCdR"_s))) {
        m += u"manca il Centro di Responsabilità\r\n"_s;
        // A code that counts as empty is turned into a true null in the row.
        r.setValue(u"CodCdR"_s, QVariant());
    }
    if (es.GestUPB && valori_celle::vuoto(r.value(u"CodUPB"_s))) {
        m += u"manca l'Unità Previsionale di Base\r\n"_s;
        r.setValue(u"CodUPB"_s, QVariant());
    }
    const bool mov = r.value(u"FlMovCdC"_s).toBool() && es.GestCdC;
    if (mov && valori_celle::vuoto(r.value(u"DesCdC"_s))) m += u"manca il Centro di Costo\r\n"_s;
    // The answer is added to the message, so an empty text means that the date is accepted.
    if (var_)
        m += Globale::ControllaData(valori_celle::testoData(r.value(u"DataReg"_s)),
                                    u"la data di Registrazione"_s, valori_celle::anno());
    // Removes centre codes that no longer apply, for example after the account was changed to one
    // that takes no cost centre; otherwise they would be saved with the row.
    if (!mov || valori_celle::vuoto(r.value(u"DesCdC"_s)))
        for (const QString& c : kCdC) r.setValue(c, QVariant());
    Globale::TimbraRiga(r);
    if (!m.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + m);
        cancel = true;
    }
}

// The refresh brings back the stored values, and the derived cells are then worked out again. The
// row is tested first because a cancelled new row may no longer exist.
void frmPrevEC::dbgPrevEC_AfterRowCancel(GridRow& r) {
    Globale::AggiornaGriglia(*dbgPrevEC);
    if (r.isValid()) dbgPrevEC_InitializeRow(r);
}

void frmPrevEC::ApriRicerca(GridRow& r, const QString& colonna) {
    try {
        if (colonna.compare(u"DesPdcEP"_s, Qt::CaseInsensitive) == 0) {
            const auto s =
                Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"E"_s}});
            // A choice without Partita is not a complete account and is ignored, like a cancelled
            // search.
            if (s && valori_celle::intero(s->value(u"Partita"_s)) != 0) {
                for (const QString& c : {u"Mastro"_s, u"Conto"_s, u"Partita"_s}) r.setValue(c, s->value(c));
                r.setValue(u"FlMovCdC"_s, s->value(u"FlMovCdC"_s).toBool());
                // Must follow the three codes, because it looks up the account by them. It also
                // replaces the flag set just above with one that takes GestCdC into account.
                dbgPrevEC_InitializeRow(r);
            }
            dbgPrevEC->setFocus();
        } else if (colonna.compare(u"DesCdC"_s, Qt::CaseInsensitive) == 0) {
            // Without an account that takes cost centres the search does not open, so the account
            // has to be chosen first.
            if (r.isCellDisabled(u"DesCdC"_s) || !r.value(u"FlMovCdC"_s).toBool()) return;
            const auto s =
                Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"TabCdC"_s}, {u"Tipo"_s, u"1"_s}});
            if (s && valori_celle::intero(s->value(u"CodCdC1"_s)) != 0) {
                // Levels of 0 become null, as in dbgPrevEC_AfterRowInsert.
                for (const QString& c : kCdC) {
                    const int v = valori_celle::intero(s->value(c));
                    r.setValue(c, v != 0 ? QVariant(v) : QVariant());
                }
                // Called after the codes are stored, as it is given only the row to work from.
                Globale::ImpostaDescrizioneConto(u"DesCdC"_s, r);
            }
        }
    } catch (const std::exception&) {
        // A search that fails leaves the row as it was.
    }
}

// Gives the input filter of a cell according to the mode: the previous forecast exists only in the
// budget, the date only in the variations. Other columns get none.
std::optional<FinestraTabella::FiltroCella> frmPrevEC::filtroCella(const GridRow& riga,
                                                                   const QString& colonna) {
    if (!riga.isValid()) return std::nullopt;
    if (colonna.compare(u"Importo"_s, Qt::CaseInsensitive) == 0)
        return FiltroCella{var_ ? u"NVNP"_s : u"NV"_s, 12, 2};
    if (!var_ && colonna.compare(u"ImportoPrec"_s, Qt::CaseInsensitive) == 0)
        return FiltroCella{u"NV"_s, 12, 2};
    if (var_ && colonna.compare(u"DataReg"_s, Qt::CaseInsensitive) == 0) return FiltroCella{u"D"_s, 0, 0};
    return std::nullopt;
}

// --- commands ---------------------------------------------------------------------------

bool frmPrevEC::Toolbar_ButtonClick(const QString& chiave) {
    // Both commands run the same routine; what differs is the list of rows it finds, empty when
    // "Crea" was shown and nothing has been added since.
    if (chiave == u"Crea" || chiave == u"Aggiorna") {
        GeneraPreventivo();
        return true;
    }
    return FinestraTabella::Toolbar_ButtonClick(chiave);
}

void frmPrevEC::GeneraPreventivo() {
    if (var_) return;
    try {
        // A row being typed is written (or refused) first, so nothing typed is lost.
        dbgPrevEC->commitEditor();
        dbgPrevEC->updateData();
        const GridRow a = dbgPrevEC->activeRow();
        // A row that still has changes after updateData was not written. Returning here also skips
        // the reload, which leaves the typed values in place to be corrected.
        if (a.isValid() && (a.hasChanges() || a.isNew())) return;
        QVariantList binds;
        const QString w = condizione(binds);
        // Read from the table after the pending row is saved, so that row is in the list too.
        QVector<qint64> righe;
        for (auto q = valori_celle::ente().query(u"SELECT Progressivo FROM PrevEC"_s + w, binds); q.next();)
            righe << q.value(0).toLongLong();
        PreventivoEconomico::GeneraPreventivo(righe);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
    // Also runs after an error that was shown. Once rows exist, the reload swaps "Crea" for
    // "Aggiorna".
    CaricaGriglia();
}
