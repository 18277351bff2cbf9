/*
 * Runs the grid that edits accounting causals and, unless the run is economic-only, their template
 * rows as a second band. The constructor names the window and calls Carica, which describes the
 * bands, hooks the grid events and then loads. Riservata turns a causal code into a set of
 * permissions, which the locking, insert, look-up and delete code asks for before acting. Account
 * cells show a description, while the codes behind it sit in other columns of the same row, so
 * look-up and clearing have to change both together.
 */
#include "charts/frmTabCausali.h"

#include "body/ErroreComune.h"
#include "body/UtilizzoCodici.h"
#include "body/claEsercizio.h"
#include "charts/CellePiano.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The cells a template row's flNuovo opens (the accounts through their buttons).
const char* const kSoloNuovo[] = {"CodSep", "CodCdR", "CodUPB", "DesPdcF", "DesPdcEP"};

}  // namespace

// Compares the trimmed code with a fixed set, case included: " BA " is reserved, "ba" is not. The
// braces fill Regole in field order (modificabile, eliminabile, dettagli, ricerche), so reordering
// its fields would change what these lines mean. SO, for example, cannot be changed and has no
// look-ups, yet it may be deleted and may take template rows.
frmTabCausali::Regole frmTabCausali::Riservata(const QString& codice) {
    const QString c = codice.trimmed();
    if (c == u"BA" || c == u"BC" || c == u"RT" || c == u"GC") return {false, false, false, false};
    if (c == u"SO") return {false, true, true, false};
    if (c == u"PA" || c == u"RV" || c == u"ST" || c == u"GP") {
        // These codes differ from an ordinary one in the economic-only run alone, where
        // modificabile becomes false: the row is locked but may still be deleted.
        const bool coge = Globale::Run().FlCoGe;
        return {!coge, true, true, true};
    }
    // Takes the defaults of Regole, all true, so an unlisted or empty code counts as an ordinary
    // causal.
    return {};
}

frmTabCausali::frmTabCausali(QWidget* parent) : FinestraTabella(parent) {
    setObjectName(u"frmTabCausali"_s);
    griglia->setObjectName(u"dbgTabCausali"_s);
    prepara(u"Tabella Causali Contabili"_s, u"mnuTabCausali"_s, u"TabCausali"_s);
    pulsantiStandard("", "Elimina il codice Selezionato");
    Carica();
}

void frmTabCausali::Carica() {
    const bool coge = Globale::Run().FlCoGe;
    const claEsercizio& y = Globale::Esercizio();
    GridModel& m = griglia->model();
    auto& tipo = m.valueList(u"TipoIA"_s);
    tipo.add(u"I"_s, u"Impegno"_s);
    tipo.add(u"A"_s, u"Accertamento"_s);
    Globale::CaricaValueList(m.valueList(u"TabCdR"_s), u"TabCdR"_s);
    Globale::CaricaValueList(m.valueList(u"TabUPB"_s), u"TabUPB"_s);
    // The CodSep column that uses this list is hidden by the same switch, so the two conditions
    // have to change together.
    if (y.GestSep) Globale::CaricaValueList(m.valueList(u"TabSep"_s), u"TabSep"_s);

    GridBand c;
    c.key = u"TabCausali"_s;
    c.caption = u"Causali"_s;
    c.select = u"SELECT * FROM TabCausali"_s;
    c.table = u"TabCausali"_s;
    c.keyColumns = {u"Codice"_s};
    c.columns = {
        GridColumn(u"Codice"_s, {}, 8).position(0),
        GridColumn(u"Descrizione"_s, {}, 35).position(1),
        GridColumn(u"FlReversale"_s, u"Reversale"_s, 12).flag().hide(coge).position(2),
        GridColumn(u"FlMandato"_s, u"Mandato"_s, 12).flag().hide(coge).position(3),
        GridColumn(u"FlMovComp"_s, u"Competenza"_s, 12).flag().hide(coge).position(4),
        GridColumn(u"FlMovRes"_s, u"Residuo"_s, 12).flag().hide(coge).position(5),
        GridColumn(u"DesPdcEPC"_s, u"Conto del Fondo Cassa"_s, 50).button().hide(coge).position(6),
    };
    // With FlCoGe on this stays a single band, so code that names band 1 has to allow for its
    // absence, as the column ordering below and NuovoDettaglio do.
    QVector<GridBand> bande = {c};
    // The economic-only edition keeps no posting templates.
    if (!coge) {
        GridBand d;
        d.key = u"TabCausaliRighe"_s;
        d.caption = u"Dettagli"_s;
        d.parent = 0;
        // Each template row carries the Codice of its causal, which is why Riservata can be asked
        // with the value of a child row too.
        d.parentKeys = {u"Codice"_s};
        d.childKeys = {u"Codice"_s};
        d.select = u"SELECT * FROM TabCausaliRighe"_s;
        d.orderBy = u"Riga"_s;  // the template rows of a causal in their order
        d.table = u"TabCausaliRighe"_s;
        d.keyColumns = {u"Codice"_s, u"Riga"_s};
        d.columns = {
            GridColumn(u"TipoIA"_s, {}, 10).valueList(u"TipoIA"_s).position(0),
            GridColumn(u"flNuovo"_s, {}, 8).flag().position(1),
            GridColumn(u"Descrizione"_s, {}, 35).position(2),
            GridColumn(u"Importo"_s, {}, 12).importo().position(3),
            GridColumn(u"DesPdcF"_s, u"Conto Finanziario"_s, 30).button().position(4),
            GridColumn(u"DesPdcEP"_s, u"Conto Economico/Patrimoniale"_s, 30).button().position(5),
            GridColumn(u"CodSep"_s, u"Attività"_s, 15).valueList(u"TabSep"_s).hide(!y.GestSep).position(6),
            GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 30)
                .valueList(u"TabCdR"_s)
                .hide(!y.GestCdR)
                .position(7),
            GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 30)
                .valueList(u"TabUPB"_s)
                .hide(!y.GestUPB)
                .position(8),
        };
        bande << d;
    }
    griglia->setBands(bande);
    impostaGriglia();
    griglia->setCaption(QString());
    menuRigaFiglia(u"Nuovo dettaglio"_s);

    // The handlers go in before the load, so that they are in place for the rows it brings.
    auto& ev = griglia->events();
    ev.initializeRow = [this](GridRow& r, bool reInit) { dbgTabCausali_InitializeRow(r, reInit); };
    ev.beforeRowInsert = [this](int banda, GridRow& causale, bool& cancel) {
        dbgTabCausali_BeforeRowInsert(banda, causale, cancel);
    };
    ev.afterRowInsert = [this](GridRow& r) { dbgTabCausali_AfterRowInsert(r); };
    ev.afterCellUpdate = [this](GridRow& r, const QString& col) { dbgTabCausali_AfterCellUpdate(r, col); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgTabCausali_BeforeRowUpdate(r, cancel); };
    ev.clickCellButton = [this](GridRow& r, const QString& col) { dbgTabCausali_ClickCellButton(r, col); };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) { return dbgTabCausali_KeyDown(tasto); };
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*griglia, 0);
        if (!coge) Globale::OrdinaColonne(*griglia, 1);
    } catch (const InfrastructureError& ex) {
        Fiscali::ErroreComune(ex);
    }
}

GridRow frmTabCausali::NuovoDettaglio() {
    // An economic-only grid has nowhere to put a detail; the invalid row tells the caller so.
    if (griglia->model().bandCount() < 2) return {};
    return NuovaRigaFiglia(1);
}

// Sets the locks from scratch in two passes. The first gives each column of the band the state
// Riservata allows, unlocking as well as locking; the second narrows the five kSoloNuovo cells of
// a template row. In the other order the first pass would reopen what the second had closed. For
// an ordinary causal with flNuovo off, TipoIA and Importo end up open, CodUPB and DesPdcF locked.
void frmTabCausali::impostaModificabile(GridRow& r) {
    const bool modificabile = Riservata(r.value(u"Codice"_s).toString()).modificabile;
    for (const QString& col : griglia->model().columnKeys(r.band())) r.setCellLocked(col, !modificabile);
    if (!modificabile || r.band() != 1) return;
    const bool nuovo = r.value(u"flNuovo"_s).toBool();
    for (const char* col : kSoloNuovo) r.setCellLocked(celle_piano::chiave(col), !nuovo);
}

void frmTabCausali::dbgTabCausali_InitializeRow(GridRow& r, bool) {
    if (r.band() == 0) {
        Globale::ImpostaDescrizioneConto(u"DesPdcEPC"_s, r);
    } else {
        // An account is described only when its last code is present: Voce for the financial one,
        // Partita for the economic one.
        if (!celle_piano::vuoto(r.value(u"Voce"_s))) Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, r);
        if (!celle_piano::vuoto(r.value(u"Partita"_s))) Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
    }
    impostaModificabile(r);
}

// Refuses a detail under BA, BC, RT or GC. A new causal passes, and so does a detail whose parent
// row is invalid, as there is no code to judge by.
void frmTabCausali::dbgTabCausali_BeforeRowInsert(int banda, const GridRow& causale, bool& cancel) {
    // The program's own causals take no template rows; nothing is said.
    if (banda == 1 && causale.isValid() && !Riservata(causale.value(u"Codice"_s).toString()).dettagli)
        cancel = true;
}

void frmTabCausali::dbgTabCausali_AfterRowInsert(GridRow& r) {
    if (r.band() == 0) {
        for (const char* f : {"FlReversale", "FlMandato", "FlMovComp", "FlMovRes"})
            r.setValue(celle_piano::chiave(f), false);
        return;
    }
    // The next number after the causal's last template row in the grid (listed by
    // number, so the highest); a number some row has already is never given again.
    QSet<int> usati;
    int ultimo = 0;
    for (const GridRow& f : r.parent().children(1)) {
        // The new row may itself be among the children; its unset number, read as 0, must not pass
        // for the last one.
        if (f == r) continue;
        ultimo = f.value(u"Riga"_s).toInt();
        usati.insert(ultimo);
    }
    // Rows 1, 2 and 5 give 6, and the first row of a causal gets 1. If the grid lists 5 before 4,
    // ultimo is 4, so 5 is found taken and the loop goes on to 6.
    int riga = ultimo + 1;
    while (usati.contains(riga)) ++riga;
    r.setValue(u"Riga"_s, riga);
    r.setValue(u"flNuovo"_s, true);
    impostaModificabile(r);
}

void frmTabCausali::dbgTabCausali_AfterCellUpdate(GridRow& r, const QString& colonna) {
    // Should the setValue calls below raise this event again, they name other columns, so the
    // nested call ends here.
    if (r.band() != 1 || !celle_piano::stessaColonna(colonna, "flNuovo") || r.value(u"flNuovo"_s).toBool())
        return;
    // A row that refers to an existing commitment or assessment keeps only its
    // account codes.
    for (const char* c : {"Descrizione", "DesPdcEP", "DesPdcF"})
        r.setValue(celle_piano::chiave(c), QString());
    for (const char* c : {"CodSep", "CodCdR", "CodUPB"}) r.setValue(celle_piano::chiave(c), QVariant());
    impostaModificabile(r);
}

void frmTabCausali::dbgTabCausali_BeforeRowUpdate(GridRow& r, bool& cancel) {
    // Without this the checks could miss the text still being typed in the open cell.
    griglia->commitEditor();
    // Messages are gathered so that one warning names all the missing fields: an empty new causal
    // reports its code and its description together.
    QString msg;
    if (r.band() == 0 && celle_piano::vuoto(r.value(u"Codice"_s))) msg += u"Il codice è obbligatorio!\n"_s;
    if (celle_piano::vuoto(r.value(u"Descrizione"_s))) msg += u"La descrizione è obbligatoria!\n"_s;
    if (r.band() == 1 && celle_piano::vuoto(r.value(u"TipoIA"_s))) msg += u"Il tipo è obbligatorio!\n"_s;
    if (msg.isEmpty()) return;
    Seams::prompt().warning(u"Attenzione, la riga contiene errori:\n"_s + msg);
    cancel = true;
}

// Each look-up keeps the same order: pick, drop a cancelled or unusable choice, store the codes,
// then refresh the description. Returning before the first setValue leaves the former account
// whole.
void frmTabCausali::dbgTabCausali_ClickCellButton(GridRow& r, const QString& colonna) {
    if (figlio_ || !Riservata(r.value(u"Codice"_s).toString()).ricerche) return;
    try {
        if (celle_piano::stessaColonna(colonna, "DesPdcEPC")) {
            const auto s =
                Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"C"_s}});
            // A missing Partita also reads as 0, so a pick that stops at Mastro or Conto is
            // ignored.
            if (!s || s->value(u"Partita"_s).toInt() == 0) return;
            r.setValue(u"MastroC"_s, s->value(u"Mastro"_s));
            r.setValue(u"ContoC"_s, s->value(u"Conto"_s));
            r.setValue(u"PartitaC"_s, s->value(u"Partita"_s));
            Globale::ImpostaDescrizioneConto(u"DesPdcEPC"_s, r);
            return;
        }
        const bool economico = celle_piano::stessaColonna(colonna, "DesPdcEP");
        if ((!economico && !celle_piano::stessaColonna(colonna, "DesPdcF")) || r.band() != 1 ||
            !r.value(u"flNuovo"_s).toBool())
            return;
        const QString tipo = r.value(u"TipoIA"_s).toString();
        if (tipo != u"I" && tipo != u"A") {
            Seams::prompt().error(u"Attenzione, campo tipo non selezionato!"_s);
            return;
        }
        if (economico) {
            const auto s =
                Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s},
                                                        {u"Flag"_s, tipo == u"I" ? u"AC"_s : u"PR"_s},
                                                        {u"FlMovFin"_s, true}});
            if (!s || s->value(u"Partita"_s).toInt() == 0) return;
            for (const char* c : {"Mastro", "Conto", "Partita"})
                r.setValue(celle_piano::chiave(c), s->value(celle_piano::chiave(c)));
            Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
        } else {
            const auto s = Seams::pickers().pick(
                Conti::Ricerche, {{u"HelpTipo"_s, u"PdcF"_s}, {u"Tipo"_s, tipo == u"I" ? u"U"_s : u"E"_s}});
            if (!s) return;
            const QString scelto = s->value(u"Tipo"_s).toString();
            if (scelto != u"U" && scelto != u"E") return;
            for (const char* c : {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce"})
                r.setValue(celle_piano::chiave(c), s->value(celle_piano::chiave(c)));
            Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, r);
        }
    } catch (const InfrastructureError& ex) {
        Fiscali::ErroreComune(ex);
    }
}

// Returns true for the keys it has dealt with. Insert counts as such even when NuovoDettaglio
// refuses the row.
bool frmTabCausali::dbgTabCausali_KeyDown(int tasto) {
    if (figlio_) return false;
    if (tasto == Qt::Key_Insert) {
        NuovoDettaglio();
        return true;
    }
    GridRow r = griglia->activeRow();
    if (tasto != Qt::Key_Delete || !r.isValid()) return false;
    const QString col = griglia->activeColumn();
    // Clearing obeys the cell locks, so a template row with flNuovo off keeps its accounts.
    if (r.isCellLocked(col)) return false;
    QStringList codici;
    if (celle_piano::stessaColonna(col, "DesPdcEPC"))
        codici = {u"MastroC"_s, u"ContoC"_s, u"PartitaC"_s};
    else if (celle_piano::stessaColonna(col, "DesPdcEP"))
        codici = {u"Mastro"_s, u"Conto"_s, u"Partita"_s};
    else if (celle_piano::stessaColonna(col, "DesPdcF"))
        codici = {u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s};
    else
        return false;
    // The whole account goes, not just its last code, so that no half account stays behind the
    // emptied description. Tipo is a text and takes an empty string, the codes take null.
    if (celle_piano::stessaColonna(col, "DesPdcF")) r.setValue(u"Tipo"_s, QString());
    for (const QString& c : codici) r.setValue(c, QVariant());
    r.setValue(col, QString());
    return true;
}

bool frmTabCausali::rigaEliminabile(const GridRow& riga) {
    // The original code decides, so typing another one over BA does not make the row deletable.
    const QString codice = riga.original(u"Codice"_s).toString();
    // A template row follows the rule of its causal's code; the journal search below concerns band
    // 0 only.
    bool usata = !Riservata(codice).eliminabile;
    try {
        // A causal that journal entries name stays: deleting it would leave them
        // with a causal nobody can read.
        if (!usata && riga.band() == 0)
            usata = Tabelle::CodiceUtilizzato({Tabelle::Utilizzo{u"PrimaNotaTesta"_s, u"Causale"_s}}, codice);
    } catch (const InfrastructureError& ex) {
        Fiscali::ErroreComune(ex);
        // Whether the code is in use is unknown after a failed search, so the row stays; the
        // warning below is skipped because the error has already been reported.
        return false;
    }
    if (usata) Seams::prompt().warning(u"Impossibile eliminare la causale!"_s);
    return !usata;
}

std::optional<FinestraTabella::FiltroCella> frmTabCausali::filtroCella(const GridRow& riga,
                                                                       const QString& colonna) {
    // Codice is filtered on the causal band only, while Importo needs no band test because only
    // template rows have that column.
    if (riga.isValid() && riga.band() == 0 && celle_piano::stessaColonna(colonna, "Codice"))
        return FiltroCella{u"A"_s, 2, 0};
    if (celle_piano::stessaColonna(colonna, "Importo")) return FiltroCella{u"NVNP"_s, 12, 2};
    return std::nullopt;
}
