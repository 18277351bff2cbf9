/*
 * Edits a three-level chart of accounts held in one table. Carica reads the year's settings,
 * builds the bands, attaches the grid events and loads the rows last, so the handlers are in place
 * for the loaded rows. Activating a sub-account chooses its list of balance-sheet codes, and
 * changing a flag clears the cells it excludes; both then run bloccaCelle again to recompute the
 * locks. Link cells show only a description, while the codes behind them make the tie. Before an
 * update, dbgPdcEP_BeforeRowUpdate completes and checks the row.
 */
#include "charts/frmPdcEP.h"

#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "charts/BilCod.h"
#include "charts/CellePiano.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"

using namespace Qt::StringLiterals;

namespace {

// The values are the indexes into the bande vector and follow the depth of the tree:
// dbgPdcEP_BeforeRowUpdate relies on b < Partite to mean a master or an account.
enum BandaPdcEP { Mastri, ContiMastri, Partite };

// kCodiciPdcEP and kPdG run in parallel: dbgPdcEP_ClickCellButton copies entry i of one into entry
// i of the other, so Partita at index 2 lands in PdGPartita. Reordering one list alone would store
// codes in the wrong columns.
const QStringList kCodiciPdcEP = {u"Mastro"_s, u"Conto"_s, u"Partita"_s};
const QStringList kPdcF = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s};
const QStringList kPdG = {u"PdGMastro"_s, u"PdGConto"_s, u"PdGPartita"_s};
const char* const kFlag[] = {"FlCassa", "FlMovFin", "FlIva", "FlOrdine", "FlMovRes", "FlMovCdC"};

// Only natures C and R can open the cost-centre flag; A, P and an empty nature give false.
bool costoRicavo(const GridRow& r) {
    const QString f = r.value(u"Flag"_s).toString();
    return f == u"C" || f == u"R";
}

GridColumn centrato(const char* chiave, const QString& didascalia, int larghezza) {
    return GridColumn(celle_piano::chiave(chiave), didascalia, larghezza).alignment(Qt::AlignCenter);
}

}  // namespace

frmPdcEP::frmPdcEP(QWidget* parent) : FinestraAlbero(parent) {
    setObjectName(u"frmPdcEP"_s);
    griglia->setObjectName(u"dbgPdcEP"_s);
    prepara(u"Piano dei Conti Economico/Patrimoniale"_s, u"mnuPdcEP"_s, u"PianoDeiContiEP"_s);
    pulsantiAlbero("Inserisci un nuovo Mastro", "Elimina la riga selezionata", "Espandi tutte le righe",
                   "Raggruppa tutte le righe");
    Carica();
}

void frmPdcEP::Carica() {
    const bool economica = Globale::Run().FlCoGe;
    // cdc_ and bilCod_ are read before the columns are built, because the read-only state of
    // Mov.CdC, the SELECT text and the name of the balance-sheet column depend on them.
    cdc_ = Globale::Esercizio().GestCdC;
    bilCod_ = BilCod::Colonna(Globale::Run().AnnoCorrente);
    GridModel& m = griglia->model();
    Globale::CaricaValueListEsercizi(m.valueList(u"Anno"_s));
    auto& flag = m.valueList(u"Flag"_s);
    flag.add(u"A"_s, u"ATTIVITA`"_s);
    flag.add(u"P"_s, u"PASSIVITA`"_s);
    flag.add(u"R"_s, u"PROVENTI"_s);
    flag.add(u"C"_s, u"COSTI"_s);
    auto& cf = m.valueList(u"FlagCF"_s);
    cf.add(QVariant(), u" "_s);
    cf.add(u"C"_s, u"Clienti"_s);
    cf.add(u"F"_s, u"Fornitori"_s);
    for (const QString& lista : {BilCod::kListaSP, BilCod::kListaCE})
        for (const VoceBilCod& v : BilCod::Lista(lista)) m.valueList(lista).add(v.valore, v.testo);
    // The list the code column offers: that of the active sub-account's nature.
    m.valueList(u"BilCod"_s);

    // The same columns on every level; the code of the working year's scheme
    // under its own name, so that a save writes that column alone.
    const QString colonne =
        u"p.Mastro, p.Conto, p.Partita, p.Flag, p.Descrizione, p.FlOrdine, p.FlagCF, p.FlCassa, p.FlIva, "
        "p.FlMovFin, p.FlMovRes, p.FlMovCdC, p.Tipo, p.Titolo, p.Categoria, p.Capitolo, p.Voce, p.Zero, "
        "p.PdGMastro, p.PdGConto, p.PdGPartita, p.AnnoIni, p.AnnoFin, p.TipologiaIva, p."_s +
        bilCod_;
    const QString da = u" FROM PianoDeiContiEP p WHERE "_s;
    const GridColumn descrizione(u"Descrizione"_s, u"Descrizione"_s, 60);
    auto codice = [](const char* chiave) {
        return GridColumn(celle_piano::chiave(chiave), celle_piano::chiave(chiave), 10)
            .alignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    QVector<GridBand> bande(3);
    GridBand& ma = bande[Mastri];
    ma.key = u"Mastro"_s;
    // The band conditions split the table by zeros: 3/0/0 is a master, 3/2/0 an account and 3/2/5
    // a sub-account. dbgPdcEP_BeforeRowUpdate writes the same zeros, so that a saved row is found
    // again on its own level.
    ma.select = u"SELECT "_s + colonne + da + u"p.Mastro <> 0 AND p.Conto = 0 AND p.Partita = 0"_s;
    ma.orderBy = u"Mastro"_s;
    ma.columns = {codice("Mastro"), GridColumn(u"Flag"_s, u"Tipo"_s, 12).valueList(u"Flag"_s), descrizione};
    GridBand& co = bande[ContiMastri];
    co.key = u"Conto"_s;
    co.select = u"SELECT "_s + colonne + da + u"p.Conto <> 0 AND p.Partita = 0"_s;
    co.orderBy = u"Conto"_s;
    co.columns = {codice("Conto"), descrizione};
    // A sub-account with journal rows counts them: those rows hang under it.
    GridBand& pa = bande[Partite];
    pa.key = u"Partita"_s;
    // The count is tied to all three codes, so each sub-account gets its own TotMov. haRigheSotto
    // turns it into the lock on used accounts; without it in the SELECT, they would look unused.
    pa.select = u"SELECT "_s + colonne +
                u", (SELECT COUNT(*) FROM PrimaNotaRighe n WHERE n.Mastro = p.Mastro AND n.Conto = p.Conto "
                "AND n.Partita = p.Partita) AS TotMov"_s +
                da + u"p.Partita <> 0"_s;
    pa.orderBy = u"Partita"_s;
    pa.lines = 2;
    pa.groupCaption = u"DETTAGLIO PARTITA"_s;
    const GridColumn bilCod =
        GridColumn(bilCod_, u"Cod. Bilancio"_s, 20).valueList(u"BilCod"_s).alignment(Qt::AlignLeft);
    const GridColumn movCdC = centrato("FlMovCdC", u"Mov.CdC"_s, 20).flag().readOnly(!cdc_);
    const GridColumn partita = codice("Partita").at(1, 0);
    const GridColumn desPartita = GridColumn(u"Descrizione"_s, u"Descrizione"_s, 80).at(1, 1);
    if (!economica) {
        pa.columns = {partita,
                      desPartita,
                      GridColumn(u"FlagCF"_s, u"Mov.Anagrafica"_s, 20).valueList(u"FlagCF"_s).at(1, 2),
                      GridColumn(movCdC).at(1, 3),
                      GridColumn(bilCod).at(1, 4),
                      centrato("FlOrdine", u"c/Ordine"_s, 10).flag().at(2, 0),
                      centrato("FlCassa", u"c/Cassa"_s, 10).flag().at(2, 1),
                      centrato("FlIva", u"c/IVA"_s, 10).flag().at(2, 2),
                      centrato("FlMovRes", u"Mov.Res."_s, 10).flag().at(2, 3),
                      centrato("FlMovFin", u"Mov.Fin."_s, 10).flag().at(2, 4),
                      GridColumn(u"DesPdcF"_s, u"Piano Dei Conti Finanziario"_s, 40).button().at(2, 5),
                      GridColumn(u"DesPdcEPPdG"_s, u"Partita di Giro Patrimoniale"_s, 40).button().at(2, 6),
                      centrato("AnnoIni", u"Anno Iniz."_s, 10).valueList(u"Anno"_s).at(2, 7),
                      centrato("AnnoFin", u"Anno Fin."_s, 10).valueList(u"Anno"_s).at(2, 8)};
    } else {
        // No financial accounting: no financial or residue flags and no ties.
        pa.columns = {partita,
                      desPartita,
                      GridColumn(u"FlagCF"_s, u"Mov.Anagrafica"_s, 10).valueList(u"FlagCF"_s).at(2, 0),
                      GridColumn(movCdC).at(2, 1),
                      GridColumn(bilCod).at(2, 2),
                      centrato("FlOrdine", u"c/Ordine"_s, 10).flag().at(2, 3),
                      centrato("FlCassa", u"c/Cassa"_s, 10).flag().at(2, 4),
                      centrato("FlIva", u"c/IVA"_s, 10).flag().at(2, 5),
                      centrato("AnnoIni", u"Anno Iniz."_s, 10).valueList(u"Anno"_s).at(2, 6),
                      centrato("AnnoFin", u"Anno Fin."_s, 10).valueList(u"Anno"_s).at(2, 7)};
    }
    livelli(bande, u"PianoDeiContiEP"_s, kCodiciPdcEP, 0);
    griglia->setBands(bande);
    impostaGriglia();
    griglia->setCaption(QString());
    impostaAlbero({u"&Mastro"_s, u"&Conto"_s, u"&Partita"_s}, true);

    auto& ev = griglia->events();
    ev.initializeRow = [this](GridRow& r, bool reInit) { dbgPdcEP_InitializeRow(r, reInit); };
    ev.activeRowChanged = [this](GridRow& r) { dbgPdcEP_AfterRowActivate(r); };
    ev.afterRowInsert = [this](GridRow& r) { dbgPdcEP_AfterRowInsert(r); };
    ev.afterCellUpdate = [this](GridRow& r, const QString& col) { dbgPdcEP_AfterCellUpdate(r, col); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgPdcEP_BeforeRowUpdate(r, cancel); };
    ev.clickCellButton = [this](GridRow& r, const QString& col) { dbgPdcEP_ClickCellButton(r, col); };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) { return dbgPdcEP_KeyDown(tasto); };
    // With no company connection the grid keeps its bands but stays empty. An InfrastructureError
    // from the load or the column ordering is reported here and does not leave the constructor.
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*griglia, Partite);
    } catch (const InfrastructureError& ex) {
        Fiscali::ErroreComune(ex);
    }
}

// No band lies below a sub-account, so the journal count stands in for child rows. A new row is
// free whatever TotMov holds. Masters, accounts and invalid rows go to the base class.
bool frmPdcEP::haRigheSotto(const GridRow& riga) const {
    if (riga.isValid() && riga.band() == Partite) return !riga.isNew() && riga.value(u"TotMov"_s).toInt() > 0;
    return FinestraAlbero::haRigheSotto(riga);
}

// Starts each cell from the row-wide answer of haRigheSotto, then lets single columns override it.
// For a sub-account with TotMov 4 and FlMovFin false, FlCassa is locked, while Descrizione, the
// two years and FlMovRes stay open. With TotMov 0, Flag C and cdc_ true, FlMovCdC is open; a Flag
// of A, a false cdc_ or a first journal row locks it.
void frmPdcEP::bloccaCelle(GridRow& r) const {
    const bool sotto = haRigheSotto(r);
    for (const QString& col : griglia->model().columnKeys(r.band())) {
        bool bloccata = sotto;
        if (celle_piano::stessaColonna(col, "Descrizione") ||
            col.compare(bilCod_, Qt::CaseInsensitive) == 0 || celle_piano::stessaColonna(col, "AnnoIni") ||
            celle_piano::stessaColonna(col, "AnnoFin") || celle_piano::stessaColonna(col, "TotMov"))
            bloccata = false;
        else if (celle_piano::stessaColonna(col, "FlMovRes"))
            bloccata = r.value(u"FlMovFin"_s).toBool();
        else if (celle_piano::stessaColonna(col, "FlMovCdC"))
            bloccata = !(costoRicavo(r) && !sotto && cdc_);
        r.setCellLocked(col, bloccata);
    }
}

// The link descriptions are not in the SELECT, so they are worked out from the codes of the row,
// each cell being emptied before its look-up. Masters and accounts have no such cells and get
// their locks on activation instead.
void frmPdcEP::dbgPdcEP_InitializeRow(GridRow& r, bool) {
    if (r.band() != Partite) return;
    for (const char* col : {"DesPdcF", "DesPdcEPPdG"}) {
        if (!r.hasCell(celle_piano::chiave(col))) continue;
        r.setValue(celle_piano::chiave(col), QString());
        Globale::ImpostaDescrizioneConto(celle_piano::chiave(col), r);
    }
    bloccaCelle(r);
}

void frmPdcEP::dbgPdcEP_AfterRowActivate(GridRow& r) {
    if (r.band() == Partite) {
        // A sub-account without a nature takes its parent's here, before the nature chooses the
        // code list below.
        if (celle_piano::vuoto(r.value(u"Flag"_s)) && r.parent().isValid())
            r.setValue(u"Flag"_s, r.parent().value(u"Flag"_s));
        listaBilCod_ = BilCod::ListaPerNatura(r.value(u"Flag"_s).toString());
        // The column has one list for all its rows, so it is refilled for the active one. Without
        // the clear, the codes offered for the previous row would stay in it.
        GridValueList& lista = griglia->model().valueList(u"BilCod"_s);
        lista.clear();
        for (const GridValueList::Item& i : griglia->model().valueList(listaBilCod_).items())
            lista.add(i.value, i.text);
    }
    bloccaCelle(r);
}

// Starts the six flags at false instead of null, also those without a column in the current
// layout, because the SELECT carries them all.
void frmPdcEP::dbgPdcEP_AfterRowInsert(GridRow& r) {
    if (r.band() != Partite) return;
    for (const char* f : kFlag) r.setValue(celle_piano::chiave(f), false);
}

// Switching a flag on clears those it excludes: with FlIva set, turning on FlCassa empties FlagCF
// and clears FlIva, FlMovFin, FlOrdine and FlMovRes. FlIva and FlMovFin may stand together, since
// neither clears the other. Switching off has an effect on other cells only for FlMovFin.
void frmPdcEP::dbgPdcEP_AfterCellUpdate(GridRow& r, const QString& colonna) {
    if (r.band() != Partite) return;
    auto falso = [&r](std::initializer_list<const char*> colonne) {
        for (const char* c : colonne)
            if (r.hasCell(celle_piano::chiave(c))) r.setValue(celle_piano::chiave(c), false);
    };
    const bool si = r.value(colonna).toBool();
    if (celle_piano::stessaColonna(colonna, "FlagCF")) {
        const QString cf = r.value(colonna).toString();
        if (cf == u"C" || cf == u"F") falso({"FlCassa", "FlIva", "FlMovFin"});
    } else if (celle_piano::stessaColonna(colonna, "FlCassa") && si) {
        r.setValue(u"FlagCF"_s, QVariant());
        falso({"FlMovFin", "FlIva", "FlOrdine", "FlMovRes"});
    } else if (celle_piano::stessaColonna(colonna, "FlIva") && si) {
        r.setValue(u"FlagCF"_s, QVariant());
        falso({"FlCassa", "FlOrdine", "FlMovRes"});
    } else if (celle_piano::stessaColonna(colonna, "FlMovFin") && si) {
        r.setValue(u"FlagCF"_s, QVariant());
        falso({"FlCassa", "FlMovRes"});
    } else if (celle_piano::stessaColonna(colonna, "FlMovFin")) {
        // The tie to the financial account goes with the flag.
        if (r.hasCell(u"DesPdcF"_s)) r.setValue(u"DesPdcF"_s, QString());
        for (const QString& c : kPdcF) r.setValue(c, QVariant());
    } else if (celle_piano::stessaColonna(colonna, "FlMovRes") && si) {
        falso({"FlCassa", "FlOrdine", "FlMovFin"});
    } else {
        return;
    }
    // FlMovRes is locked while FlMovFin is on, so a change of flags must refresh the locks.
    bloccaCelle(r);
}

// Fills in what the level implies, then gathers the errors into one message and cancels if there
// is one. A master 3 becomes 3/0/0 and an account 3/2 becomes 3/2/0; below the masters, the
// parent's nature replaces whatever the row held.
void frmPdcEP::dbgPdcEP_BeforeRowUpdate(GridRow& r, bool& cancel) {
    // The cell still being edited must reach the row first, or the checks would read its old
    // value.
    griglia->commitEditor();
    const int b = r.band();
    if (b == Mastri)
        r.setValue(u"Conto"_s, 0);
    else if (const GridRow p = r.parent(); p.isValid())
        r.setValue(u"Flag"_s, p.value(u"Flag"_s));
    if (b < Partite) r.setValue(u"Partita"_s, 0);

    QString msg;
    if (celle_piano::vuoto(r.value(u"Flag"_s))) msg += u"Il Tipo è obbligatorio!\n"_s;
    bool mancante = false;
    for (const QString& c : kCodiciPdcEP) mancante = mancante || celle_piano::vuoto(r.value(c));
    if (mancante) msg += u"Mastro/Conto/Partita sono obbligatori!\n"_s;
    // An empty Mastro is left to the message above, because toInt would turn it into 0 as well.
    // The second test refuses a sub-account without an account: 3/0/5 fails, while 3/0/0 and 3/2/0
    // pass.
    if ((!celle_piano::vuoto(r.value(u"Mastro"_s)) && r.value(u"Mastro"_s).toInt() == 0) ||
        (r.value(u"Conto"_s).toInt() == 0 && r.value(u"Partita"_s).toInt() != 0))
        msg += u"Mastro/Conto/Partita sono inseriti in modo errato!\n"_s;
    const QString bilancio = BilCod::Controlla(griglia->model().displayText(b, bilCod_, r.value(bilCod_)));
    if (!bilancio.isEmpty()) msg += bilancio + u'\n';
    if (msg.isEmpty()) return;
    Seams::prompt().warning(u"Attenzione, la riga contiene errori:\n"_s + msg);
    cancel = true;
}

void frmPdcEP::dbgPdcEP_ClickCellButton(GridRow& r, const QString& colonna) {
    if (figlio_ || r.band() != Partite || r.isCellLocked(colonna)) return;
    try {
        if (celle_piano::stessaColonna(colonna, "DesPdcF")) {
            if (!r.value(u"FlMovFin"_s).toBool()) return;
            QVariantMap a{{u"HelpTipo"_s, u"PdcF"_s}};
            const QString flag = r.value(u"Flag"_s).toString();
            // The nature narrows the choice: R offers accounts of type E and C those of type U,
            // while A and P set no type.
            if (flag == u"R") a.insert(u"Tipo"_s, u"E"_s);
            if (flag == u"C") a.insert(u"Tipo"_s, u"U"_s);
            const auto s = Seams::pickers().pick(Conti::Ricerche, a);
            if (!s || s->value(u"Tipo"_s).toString().isEmpty()) return;
            for (const QString& c : kPdcF) r.setValue(c, s->value(c));
            Globale::ImpostaDescrizioneConto(colonna, r);
            griglia->setFocus();
        } else if (celle_piano::stessaColonna(colonna, "DesPdcEPPdG")) {
            // Only a sub-account tied to a financial account of the twin clearing.
            const QString tipo = r.value(u"Tipo"_s).toString();
            // The tests run in order: without a tie there is no look-up, and pdcF_.Natura is read
            // only after Cerca has found the account, so it belongs to this search and not to an
            // earlier one.
            if (tipo.isEmpty() ||
                pdcF_.Cerca(tipo, r.value(u"Titolo"_s).toInt(), r.value(u"Categoria"_s).toInt(),
                            r.value(u"Capitolo"_s).toInt(),
                            r.value(u"Voce"_s).toInt()) != claPdcF::EsitoCerca::Trovato ||
                pdcF_.Natura != u"D")
                return;
            const auto s =
                Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"P"_s}});
            if (!s || s->value(u"Partita"_s).toInt() == 0) return;
            if (s->value(u"FlMovFin"_s).toBool()) {
                Seams::prompt().warning(
                    u"Attenzione, occorre selezionare un conto non abilitato alla contabilità finanziaria"_s);
                return;
            }
            for (int i = 0; i < kPdG.size(); ++i) r.setValue(kPdG[i], s->value(kCodiciPdcEP[i]));
            Globale::ImpostaDescrizioneConto(colonna, r);
        }
    } catch (const InfrastructureError& ex) {
        Fiscali::ErroreComune(ex);
    }
}

// Delete acts only on a link cell that holds text and is unlocked; in other cases it returns false
// and changes nothing. Codes and description go together, since emptying the text alone would
// leave the tie in the row.
bool frmPdcEP::dbgPdcEP_KeyDown(int tasto) {
    GridRow r = griglia->activeRow();
    if (figlio_ || tasto != Qt::Key_Delete || !r.isValid() || r.band() != Partite) return false;
    const QString col = griglia->activeColumn();
    const bool finanziario = celle_piano::stessaColonna(col, "DesPdcF");
    if ((!finanziario && !celle_piano::stessaColonna(col, "DesPdcEPPdG")) ||
        celle_piano::vuoto(r.value(col)) || r.isCellLocked(col))
        return false;
    for (const QString& c : finanziario ? kPdcF : kPdG) r.setValue(c, QVariant());
    r.setValue(col, QString());
    return true;
}

std::optional<FinestraTabella::FiltroCella> frmPdcEP::filtroCella(const GridRow&, const QString& colonna) {
    if (kCodiciPdcEP.contains(colonna, Qt::CaseInsensitive)) return FiltroCella{u"NP"_s, 2, 0};
    return std::nullopt;
}
