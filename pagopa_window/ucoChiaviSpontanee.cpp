/*
 * Edits the accounting keys of spontaneous payments in a grid and hands them back to the caller's
 * configuration. MostraConfigurazioneSpontanee has the configuration load its keys, builds and
 * fills the grid, and keeps a pointer to that configuration until cmdConferma_Click has stored the
 * rows and copied the resulting text back, so the configuration must outlive the open frame. In
 * between, the grid's events check each row and hold the excess key to a single account, whether
 * that key was added by its button, typed by hand or read from the table.
 */
#include "pagopa_window/ucoChiaviSpontanee.h"

#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "pagopa/claPagoPaCfg.h"
#include "ui_ucoChiaviSpontanee.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Four characters, which is all the Chiave column takes. Values are trimmed before they are
// compared with it.
const QString kEccedenze = u"####"_s;
// The columns whose cell button opens the account search. The amount columns have no button.
const QStringList kConti = {u"Conto1"_s, u"Conto2"_s, u"Conto3"_s, u"Conto4"_s};

// Rows are identified and sorted by Chiave. Columns the current claEsercizio does not manage stay
// in the band but hidden, so their values still travel with the row; CodCdR and CodUPB are hidden
// as well whenever FlBrenvik() is true.
GridBand bandaChiavi() {
    const claEsercizio& e = Globale::Esercizio();
    const bool gemello = Condivisa::FlBrenvik();
    GridBand b = GridBand::workTable(u"TmpSpontanee"_s, u"TmpSpontanee"_s, {u"Chiave"_s});
    b.orderBy = u"Chiave"_s;
    b.columns = {
        GridColumn(u"Chiave"_s, u"Chiave Prestaz."_s, 8).maxLength(4).position(0),
        GridColumn(u"Conto1"_s, u"Conto Fin."_s, 16).maxLength(20).button().typing(true).position(1),
        GridColumn(u"Conto2"_s, u"Conto 2. (opzionale)"_s, 16)
            .maxLength(20)
            .button()
            .typing(true)
            .position(2),
        GridColumn(u"Importo2"_s, u"Importo 2. (opzionale)"_s, 12).importo().valuta().position(3),
        GridColumn(u"Conto3"_s, u"Conto 3. (opzionale)"_s, 16)
            .maxLength(20)
            .button()
            .typing(true)
            .position(4),
        GridColumn(u"Importo3"_s, u"Importo 3. (opzionale)"_s, 12).importo().valuta().position(5),
        GridColumn(u"Conto4"_s, u"Conto 4. (opzionale)"_s, 16)
            .maxLength(20)
            .button()
            .typing(true)
            .position(6),
        GridColumn(u"Importo4"_s, u"Importo 4. (opzionale)"_s, 12).importo().valuta().position(7),
        GridColumn(u"CodSep"_s, u"Attività Separata"_s, 20)
            .valueList(u"TabSep"_s)
            .hide(!e.GestSep)
            .position(8),
        GridColumn(u"CodCdC"_s, u"Centro di Costo"_s, 20)
            .valueList(u"CdC"_s)
            .maxLength(9)
            .hide(!e.GestCdC)
            .position(9),
        GridColumn(u"CodCdR"_s, u"Centro di Resp."_s, 20).intero().hide(gemello || !e.GestCdR).position(10),
        GridColumn(u"CodUPB"_s, u"UPB"_s, 20).intero().hide(gemello || !e.GestUPB).position(11),
        GridColumn(u"Delibera"_s, u"Delibera"_s, 15).maxLength(50).position(12),
    };
    return b;
}

Amount importo(const GridRow& r, const QString& k) {
    return db::Query::amountFrom(r.value(k));
}

}  // namespace

ucoChiaviSpontanee::ucoChiaviSpontanee(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ucoChiaviSpontanee>()) {
    ui->setupUi(this);
    Grid& g = *ui->dbgSpontanee;
    g.events().initializeRow = [this](GridRow& r, bool reInit) { dbgSpontanee_InitializeRow(r, reInit); };
    g.events().beforeRowUpdate = [this](GridRow& r, bool& cancel) {
        dbgSpontanee_BeforeRowUpdate(r, cancel);
    };
    g.events().afterCellUpdate = [this](GridRow& r, const QString& k) { dbgSpontanee_AfterCellUpdate(r, k); };
    g.events().activeRowChanged = [this](GridRow& r) { dbgSpontanee_ActiveRowChanged(r); };
    g.events().clickCellButton = [this](GridRow& r, const QString& k) { dbgSpontanee_ClickCellButton(r, k); };
    g.events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    connect(ui->cmdConferma, &QPushButton::clicked, this, &ucoChiaviSpontanee::cmdConferma_Click);
    connect(ui->cmdEccedenze, &QPushButton::clicked, this, &ucoChiaviSpontanee::cmdEccedenze_Click);
    // An explicit hide, so that showing the parent does not bring the frame up before it has keys
    // to show.
    setVisible(false);
}

ucoChiaviSpontanee::~ucoChiaviSpontanee() = default;

Grid* ucoChiaviSpontanee::griglia() const {
    return ui->dbgSpontanee;
}

bool ucoChiaviSpontanee::MostraConfigurazioneSpontanee(claPagoPaCfg& cfg, bool rettificaPD) {
    // While the frame is open a second call succeeds without loading, which keeps the edits in
    // progress; the `cfg` of that call is not taken over.
    if (isVisible() && cfg_) return true;
    db::Connection& c = *Globale::Run().cnAzienda;
    // Loaded before cfg_ is set: when it fails, neither the pointer nor the grid has been touched.
    if (!cfg.CaricaChiavi(c)) return false;
    cfg_ = &cfg;
    Grid& g = *ui->dbgSpontanee;
    ui->cmdEccedenze->setVisible(rettificaPD);
    g.setBands({bandaChiavi()});
    try {
        // The flag is set only after both lists are filled. If one fails, the user sees the
        // message, the frame opens all the same, and the next opening tries again.
        if (!listeCaricate_) {
            Globale::AttivitaDefault(g.model().valueList(u"TabSep"_s));
            Globale::CaricaValueListCdC(g.model().valueList(u"CdC"_s));
            listeCaricate_ = true;
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(QString::fromUtf8(e.what()));
    }
    Globale::ImpostaGriglia(g, true);
    // The figures 4, 9 and 50 for Chiave, CodCdC and Delibera agree with the maxLength values in
    // bandaChiavi; change them together.
    Globale::FiltraTasti(g, {{u"Chiave"_s, {u">A"_s, 4}},
                             {u"CodCdC"_s, {u">A"_s, 9}},
                             {u"CodSep"_s, {u"NP"_s, 2}},
                             {u"CodCdR"_s, {u"NP"_s, 2}},
                             {u"CodUPB"_s, {u"NP"_s, 9}},
                             {u"Importo2"_s, {u"NV"_s, 9, 2}},
                             {u"Importo3"_s, {u"NV"_s, 9, 2}},
                             {u"Importo4"_s, {u"NV"_s, 9, 2}},
                             {u"Delibera"_s, {u"A"_s, 50}}});
    g.load(c);
    Globale::OrdinaColonne(g, 0);
    setVisible(true);
    return true;
}

bool ucoChiaviSpontanee::cmdConferma_Click() {
    // A null pointer means no configuration is being edited, so there is nowhere to write the
    // keys.
    if (!cfg_) return false;
    Grid& g = *ui->dbgSpontanee;
    // updateData() fails when the row check refuses the current row; hasChanges() also stops the
    // confirmation if any edit is still waiting in the buffer, because the keys are to be saved
    // from stored rows.
    if (!g.updateData() || g.model().buffer().hasChanges()) return false;
    // The keys are written into a copy: a refused key leaves the pending
    // configuration's text as it was, not cut at that key.
    claPagoPaCfg copia = *cfg_;
    if (!copia.SalvaChiavi(*Globale::Run().cnAzienda)) return false;
    // Only the text of the keys goes back; whatever else changed in the copy is dropped.
    cfg_->PagoPaPosizioniSpontanee = copia.PagoPaPosizioniSpontanee;
    cfg_ = nullptr;
    g.setBands({});
    setVisible(false);
    return true;
}

void ucoChiaviSpontanee::cmdEccedenze_Click() {
    Grid& g = *ui->dbgSpontanee;
    GridRow r = g.addRow();
    // The grid may decline to add a row, and then nothing is filled in.
    if (!r.isValid()) return;
    r.setValue(u"Chiave"_s, kEccedenze);
    // Called directly, not left to the cell event. Conto1 is still empty in a new row, so this
    // disables the other cells but does not yet start a save; that comes once the account is
    // filled in.
    controllaEccedenze(r);
    g.setActiveCell(r, u"Conto1"_s);
    g.view()->setFocus();  // the user goes on typing in the new row
}

void ucoChiaviSpontanee::dbgSpontanee_InitializeRow(GridRow& r, bool) {
    // A loaded row that already holds the excess key hides the button, so a second one is not
    // offered. The cells are only disabled here, while controllaEccedenze also clears them.
    if (r.value(u"Chiave"_s).toString().trimmed() == kEccedenze) {
        ui->cmdEccedenze->setVisible(false);
        for (int n = 2; n <= 4; ++n) {
            r.setCellDisabled(u"Conto%1"_s.arg(n), true);
            r.setCellDisabled(u"Importo%1"_s.arg(n), true);
        }
    }
}

// Runs before a row is written and stops at the first thing wrong, so the user gets one message
// for each attempt.
void ucoChiaviSpontanee::dbgSpontanee_BeforeRowUpdate(GridRow& r, bool& cancel) {
    const auto rifiuta = [&](const QString& messaggio) {
        Seams::prompt().warning(messaggio);
        cancel = true;
    };
    if (r.value(u"Chiave"_s).toString().trimmed().isEmpty()) return rifiuta(u"Chiave non valorizzata!"_s);
    if (r.value(u"Conto1"_s).toString().trimmed().isEmpty()) return rifiuta(u"Conto non valorizzato!"_s);
    for (int n = 2; n <= 4; ++n) {
        const QString conto = r.value(u"Conto%1"_s.arg(n)).toString().trimmed();
        const Amount somma = importo(r, u"Importo%1"_s.arg(n));
        // Account and amount go in pairs. Conto2 filled with Importo2 at zero is refused, and so
        // is the reverse; both empty is fine, even when pair 3 is filled. Conto1 has no amount of
        // its own to check.
        if (conto.isEmpty() && somma.isZero()) continue;
        if (conto.isEmpty()) return rifiuta(u"Conto%1 non valorizzato!"_s.arg(n));
        if (somma.isZero()) return rifiuta(u"Importo%1 non valorizzato!"_s.arg(n));
    }
}

void ucoChiaviSpontanee::dbgSpontanee_AfterCellUpdate(GridRow& r, const QString& key) {
    // Typing the excess key by hand has the same effect as the button.
    if (key.compare(u"Chiave"_s, Qt::CaseInsensitive) == 0) controllaEccedenze(r);
}

void ucoChiaviSpontanee::dbgSpontanee_ActiveRowChanged(GridRow& r) {
    if (r.isValid()) controllaEccedenze(r);
}

// Does nothing for ordinary keys. It is called from inside grid events, so the save at the end
// waits for the event loop instead of re-entering the grid; with `this` as the timer's context it
// is dropped if the frame is destroyed first.
void ucoChiaviSpontanee::controllaEccedenze(GridRow& r) {
    if (r.value(u"Chiave"_s).toString().trimmed() != kEccedenze) return;
    // The excess key posts the whole amount on its main account.
    for (int n = 2; n <= 4; ++n) {
        const QString conto = u"Conto%1"_s.arg(n), somma = u"Importo%1"_s.arg(n);
        r.setCellDisabled(conto, true);
        r.setCellDisabled(somma, true);
        // Written only where there is something to clear. Merely activating a clean excess row
        // therefore changes no value and gives hasChanges() no reason to start a save.
        if (!r.value(conto).toString().isEmpty()) r.setValue(conto, QString());
        if (!importo(r, somma).isZero()) r.setValue(somma, QVariant::fromValue(Amount()));
    }
    ui->cmdEccedenze->setVisible(false);
    // Saved as soon as it holds its account: the check would refuse it before.
    if (r.hasChanges() && !r.value(u"Conto1"_s).toString().trimmed().isEmpty())
        QTimer::singleShot(0, this, [this] { ui->dbgSpontanee->updateData(); });
}

void ucoChiaviSpontanee::dbgSpontanee_ClickCellButton(GridRow& r, const QString& key) {
    // The disabled test keeps the search away from accounts 2 to 4 of the excess row, which must
    // stay empty.
    if (!kConti.contains(key, Qt::CaseInsensitive) || r.isCellDisabled(key)) return;
    QString codice, descrizione;
    // When the search returns false the cell keeps its account.
    if (!Globale::CercaConto(u"E"_s, r.value(key).toString(), codice, descrizione)) return;
    r.setValue(key, codice);
}
