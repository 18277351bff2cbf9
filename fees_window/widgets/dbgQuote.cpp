/*
 * Shows the fee work set in a grid and hands the window a total that follows what the grid shows.
 * The constructor only wires the grid events to the methods; nothing appears until Collega stores
 * the work set, builds the columns and loads the rows. Row set-up reveals columns as values turn
 * up, and edits and deletions go back through the work set for a new total.
 */
#include "fees_window/widgets/dbgQuote.h"

#include "common/values/Valori.h"
#include "fees/InsiemeQuote.h"
#include "shell/Inizializza.h"

#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

bool pieno(const QVariant& v) {
    return v.isValid() && !v.isNull();
}

}  // namespace

dbgQuote::dbgQuote(QWidget* parent) : Grid(parent) {
    setObjectName(u"dbgQuote"_s);
    GridEvents& ev = events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgQuote_InitializeRow(r); };
    ev.keyDown = [this](int k, Qt::KeyboardModifiers) { return dbgQuote_KeyDown(k); };
    ev.afterCellUpdate = [this](GridRow& r, const QString& k) { dbgQuote_AfterCellUpdate(r, k); };
    ev.afterRowUpdate = [this](GridRow&) { dbgQuote_AfterRowUpdate(); };
    ev.afterRowsDeleted = [this] { dbgQuote_AfterRowUpdate(); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
}

// quote_ is set before load because row set-up and the total both use it. Clearing mostrate_ lets
// a new binding reveal its columns afresh.
void dbgQuote::Collega(InsiemeQuote& quote) {
    quote_ = &quote;
    mostrate_.clear();
    setBands({quote.Banda()});
    dbgQuote_InitializeLayout();
    load();
    (void)Globale::OrdinaColonne(*this, 0);
    totale();
}

void dbgQuote::Scollega() {
    quote_ = nullptr;
    mostrate_.clear();
    setBands({});
}

void dbgQuote::dbgQuote_InitializeLayout() {
    Globale::ImpostaGriglia(*this, true);
    setCaption({});
    model().buffer().setAllowed(0, false, true, true);
    Globale::FiltraTasti(*this, {{u"Importo"_s, {u"NV"_s, 12, 2}}, {u"Iscritti"_s, {u"NP"_s, 8, 0}}});
    if (Globale::Opzioni().Debug) mostra(u"Travaso"_s);
}

// Called for row after row, so mostrate_ keeps the column layout from being applied again for a
// key already shown.
void dbgQuote::mostra(const QString& chiave) {
    if (mostrate_.contains(chiave)) return;
    mostrate_.insert(chiave);
    model().setColumnHidden(0, chiave, false);
    applyColumns();
}

void dbgQuote::dbgQuote_InitializeRow(GridRow& r) {
    try {
        const bool ordine = r.value(u"FlOrdine"_s).toBool();
        if (ordine) mostra(u"Iscritti"_s);
        // The number of members can be edited only on rows flagged FlOrdine; on others the cell is
        // locked.
        r.setCellLocked(u"Iscritti"_s, !ordine);
        if (!r.value(u"Causale"_s).toString().isEmpty()) mostra(u"Causale"_s);
        for (const QString& k : {u"ImportoCN"_s, u"ImportoAgg"_s})
            if (!GridBuffer::amountOf(r.value(k)).isZero()) mostra(k);
        for (const QString& k : {u"DataSca"_s, u"DataAbb"_s, u"Accertamento"_s})
            if (pieno(r.value(k))) mostra(k);
    } catch (...) {
        // A row that cannot be decorated keeps what it had.
    }
    if (quote_) quote_->MostraTotale();
    totale();
}

bool dbgQuote::dbgQuote_KeyDown(int tasto) {
    if (tasto != Qt::Key_Up && tasto != Qt::Key_Down) return false;
    const GridRow r = activeRow();
    if (!r.isValid()) return true;
    const QString colonna = activeColumn();
    const bool inModifica = isEditing();
    // A value the editor cannot commit keeps the cursor where it is. The rows are read only after
    // the commit.
    if (inModifica && !commitEditor()) return true;
    const QVector<GridRow> righe = model().buffer().topRows();
    const qsizetype i = righe.indexOf(r) + (tasto == Qt::Key_Up ? -1 : 1);
    // At either end the cell stays put: with 3 rows, Down on index 2 gives 3, which is past the
    // last row.
    if (i < 0 || i >= righe.size()) return true;
    setActiveCell(righe.at(i), colonna);
    if (inModifica && canEdit(righe.at(i), colonna)) view()->edit(view()->currentIndex());
    return true;
}

void dbgQuote::dbgQuote_AfterCellUpdate(GridRow& r, const QString& chiave) {
    if (chiave.compare(u"Iscritti"_s, Qt::CaseInsensitive) != 0) return;
    const Amount quota = Globale::ImportoDaTesto(TestoQuota ? TestoQuota() : QString());
    r.setValue(u"Importo"_s, QVariant::fromValue(quota * db::Query::integerFrom(r.value(u"Iscritti"_s))));
}

// The total is recalculated before it is shown; row set-up, by contrast, shows it without
// recalculating.
void dbgQuote::dbgQuote_AfterRowUpdate() {
    if (!quote_) return;
    quote_->RicalcolaTotale();
    quote_->MostraTotale();
    totale();
}

void dbgQuote::totale() {
    if (quote_ && MostraTotale) MostraTotale(quote_->TestoTotale(), quote_->EtichettaTotale());
}
