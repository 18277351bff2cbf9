/*
 * Edits the financial chart as four bands over one table, told apart by which of Categoria,
 * Capitolo and Voce are 0. Carica reads whether chapters can be booked before it builds the bands,
 * since the chapters' second line and Registrabile both depend on it. Registrabile is the gate for
 * the handlers that fill, pick or empty links; other rows pass through them untouched. An update
 * first copies side and nature from the parent, and a deletion is refused while other tables use
 * the code.
 */
#include "charts/frmPdcF.h"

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

using namespace Qt::StringLiterals;

namespace {

// The order is the depth of the tree and the index into bande; the comparisons b <= Categorie and
// b < Voci depend on it.
enum BandaPdcF { Titoli, Categorie, Capitoli, Voci };

const QStringList kCodiciPdcF = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s};

// The columns of a link cell, emptied by Delete.
QStringList colonneLegame(const QString& colonna) {
    // The order matches the codes of the picked account, because dbgPdcF_ClickCellButton fills
    // these columns by index: for DesPdcEPCF, Conto at index 1 goes to CFConto. An empty list
    // tells dbgPdcF_KeyDown that the column is not a link.
    if (celle_piano::stessaColonna(colonna, "DesPdcEP")) return {u"Mastro"_s, u"Conto"_s, u"Partita"_s};
    if (celle_piano::stessaColonna(colonna, "DesPdcFPdG"))
        return {u"PdGTipo"_s, u"PdGTitolo"_s, u"PdGCategoria"_s, u"PdGCapitolo"_s, u"PdGVoce"_s};
    if (celle_piano::stessaColonna(colonna, "DesPdcEPCF"))
        return {u"CFMastro"_s, u"CFConto"_s, u"CFPartita"_s};
    return {};
}

// The links line of the bookable bands; the link cells of chapters are narrower.
QVector<GridColumn> rigaLegami(int larghezza) {
    return {
        GridColumn(u"DesPdcEP"_s, u"Piano Dei Conti Economico/Patrimoniale"_s, larghezza).button().at(2, 0),
        GridColumn(u"DesPdcFPdG"_s, u"Partite di Giro"_s, larghezza).button().at(2, 1),
        GridColumn(u"DesPdcEPCF"_s, u"Conto Patrimoniale Residui"_s, 30).button().at(2, 2),
        GridColumn(u"FlNoPdGAuto"_s, u"No PdG"_s, 10).flag().hide().at(2, 3),
        GridColumn(u"AnnoIni"_s, u"Anno Iniz."_s, 10)
            .valueList(u"Anno"_s)
            .alignment(Qt::AlignCenter)
            .at(2, 4),
        GridColumn(u"AnnoFin"_s, u"Anno Fin."_s, 10)
            .valueList(u"Anno"_s)
            .alignment(Qt::AlignCenter)
            .at(2, 5)};
}

// Positions run in one sequence over the four bands, from Tipo at 0 to Voce at 5, and Descrizione
// takes 6 on each of them.
GridColumn codice(const char* chiave, int posizione) {
    const QString k = QString::fromLatin1(chiave);
    return GridColumn(k, k, 8).alignment(Qt::AlignRight | Qt::AlignVCenter).position(posizione);
}

}  // namespace

frmPdcF::frmPdcF(QWidget* parent) : FinestraAlbero(parent) {
    setObjectName(u"frmPdcF"_s);
    griglia->setObjectName(u"dbgPdcF"_s);
    prepara(u"Piano dei Conti Finanziario"_s, u"mnuPdcF"_s, u"PianoDeiContiF"_s);
    pulsantiAlbero("Inserisci un nuovo Titolo", "Elimina il codice Selezionato", "Espandi tutte le voci",
                   "Raggruppa tutte le voci");
    Carica();
}

void frmPdcF::Carica() {
    capitoli_ = Globale::Esercizio().MovCapitoli;
    GridModel& m = griglia->model();
    Globale::CaricaValueListEsercizi(m.valueList(u"Anno"_s));
    auto& tipo = m.valueList(u"Tipo"_s);
    tipo.add(u"E"_s, u"Entrate"_s);
    tipo.add(u"U"_s, u"Uscite"_s);
    auto& natura = m.valueList(u"Natura"_s);
    natura.add(u"A"_s, u"correnti"_s);
    natura.add(u"B"_s, u"c/capitale"_s);
    natura.add(u"C"_s, u"per gestioni speciali"_s);
    natura.add(u"D"_s, u"per partite di giro"_s);

    const QString da = u"SELECT * FROM PianoDeiContiF WHERE "_s;
    const GridColumn descrizione = GridColumn(u"Descrizione"_s, u"Descrizione"_s, 60).position(6);
    QVector<GridBand> bande(4);
    GridBand& t = bande[Titoli];
    t.key = u"GestPdcF"_s;
    // In SQL, NULL <> 'X' is not true, so without the IS NULL test titles with no nature would
    // vanish from the tree.
    t.select = da + u"Categoria = 0 AND (Natura IS NULL OR Natura <> 'X')"_s;
    t.orderBy = u"Tipo, Titolo"_s;
    t.columns = {GridColumn(u"Tipo"_s, u"Tipo"_s, 8).valueList(u"Tipo"_s).position(0),
                 GridColumn(u"Natura"_s, u"Natura"_s, 20).valueList(u"Natura"_s).position(1),
                 codice("Titolo", 2), descrizione};
    GridBand& c = bande[Categorie];
    c.key = u"Categoria"_s;
    c.select = da + u"Categoria <> 0 AND Capitolo = 0"_s;
    c.orderBy = u"Categoria"_s;
    c.columns = {codice("Categoria", 3), descrizione};
    GridBand& k = bande[Capitoli];
    k.key = u"Capitolo"_s;
    k.select = da + u"Categoria <> 0 AND Capitolo <> 0 AND Voce = 0"_s;
    k.orderBy = u"Capitolo"_s;
    k.columns = {codice("Capitolo", 4), descrizione};
    // The second line appears under the same condition that Registrabile applies to chapters; if
    // the two differed, the handlers would work on link cells the band lacks.
    if (capitoli_) {
        k.lines = 2;
        k.columns << rigaLegami(40);
    }
    GridBand& v = bande[Voci];
    v.key = u"Voce"_s;
    v.select = da + u"Voce <> 0"_s;
    v.orderBy = u"Voce"_s;
    v.lines = 2;
    v.columns = {codice("Voce", 5), descrizione};
    v.columns << rigaLegami(50);
    livelli(bande, u"PianoDeiContiF"_s, kCodiciPdcF, 1);
    griglia->setBands(bande);
    impostaGriglia();
    griglia->setCaption(QString());
    impostaAlbero({u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s}, true);

    auto& ev = griglia->events();
    ev.initializeRow = [this](GridRow& r, bool reInit) { dbgPdcF_InitializeRow(r, reInit); };
    ev.activeRowChanged = [this](GridRow& r) { dbgPdcF_AfterRowActivate(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgPdcF_BeforeRowUpdate(r, cancel); };
    ev.clickCellButton = [this](GridRow& r, const QString& col) { dbgPdcF_ClickCellButton(r, col); };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) { return dbgPdcF_KeyDown(tasto); };
    // Without a connection the tree stays empty. An InfrastructureError is reported here instead
    // of leaving the constructor.
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
        for (int b = 0; b < bande.size(); ++b) Globale::OrdinaColonne(*griglia, b);
    } catch (const InfrastructureError& ex) {
        Fiscali::ErroreComune(ex);
    }
}

// Validity is tested first, so an invalid row is not asked for its band. With capitoli_ false, a
// chapter such as 1/2/3/0 gives false and an item 1/2/3/4 gives true; with capitoli_ true, both
// give true.
bool frmPdcF::Registrabile(const GridRow& r) const {
    return r.isValid() && (r.band() == Voci || (capitoli_ && r.band() == Capitoli));
}

void frmPdcF::dbgPdcF_InitializeRow(GridRow& r, bool) {
    if (!Registrabile(r)) return;
    // The link cells show the linked accounts; an empty link an empty cell.
    for (const char* col : {"DesPdcEP", "DesPdcFPdG", "DesPdcEPCF"}) {
        const QString k = QString::fromLatin1(col);
        r.setValue(k, QString());
        // The clearing link counts only for nature D. On a row of another nature the cell stays
        // empty even if the PdG columns hold codes.
        if (celle_piano::stessaColonna(k, "DesPdcFPdG") && r.value(u"Natura"_s).toString() != u"D") continue;
        Globale::ImpostaDescrizioneConto(k, r);
    }
}

void frmPdcF::dbgPdcF_AfterRowActivate(GridRow& r) {
    // Hiding works on the whole band, not on one row, so the column comes and goes with the nature
    // of the active row.
    if (Registrabile(r))
        griglia->model().setColumnHidden(r.band(), u"FlNoPdGAuto"_s, r.value(u"Natura"_s).toString() != u"D");
    // The codes, side and nature of a row with rows under it stay as they are.
    const bool sotto = haRigheSotto(r);
    // Rows below copy Tipo and Natura from their parent only when they are updated themselves, so
    // a change here would leave them different. Voce is not listed because no band lies below an
    // item.
    for (const char* col : {"Titolo", "Categoria", "Capitolo", "Tipo", "Natura"})
        r.setCellLocked(QString::fromLatin1(col), sotto);
}

// Writes the zeros that the SELECT conditions expect for the level: a title 1 becomes 1/0/0/0, a
// category 1/2 becomes 1/2/0/0 and a chapter 1/2/3 becomes 1/2/3/0. Below titles, the parent's
// Tipo and Natura overwrite the row's own. The errors are then collected into one message, and
// cancel is set only if there is one.
void frmPdcF::dbgPdcF_BeforeRowUpdate(GridRow& r, bool& cancel) {
    griglia->commitEditor();
    const int b = r.band();
    if (b == Titoli) {
        r.setValue(u"Categoria"_s, 0);
    } else if (const GridRow p = r.parent(); p.isValid()) {
        r.setValue(u"Tipo"_s, p.value(u"Tipo"_s));
        r.setValue(u"Natura"_s, p.value(u"Natura"_s));
    }
    if (b <= Categorie) r.setValue(u"Capitolo"_s, 0);
    if (b < Voci) r.setValue(u"Voce"_s, 0);

    QString msg;
    if (celle_piano::vuoto(r.value(u"Tipo"_s))) msg += u"Il Tipo è obbligatorio!\n"_s;
    if (celle_piano::vuoto(r.value(u"Natura"_s))) msg += u"La Natura è obbligatoria!\n"_s;
    bool mancante = false;
    for (int i = 1; i < kCodiciPdcF.size(); ++i)
        mancante = mancante || celle_piano::vuoto(r.value(kCodiciPdcF[i]));
    if (mancante) msg += u"Titolo/Categoria/Capitolo/Voce sono obbligatori!\n"_s;
    const int titolo = r.value(u"Titolo"_s).toInt(), categoria = r.value(u"Categoria"_s).toInt(),
              capitolo = r.value(u"Capitolo"_s).toInt(), voce = r.value(u"Voce"_s).toInt();
    // A gap in the codes is refused: 1/0/3/0 and 1/2/0/5 fail, 1/2/0/0 passes. An empty Titolo is
    // left to the message above, as toInt makes it 0 too.
    if ((!celle_piano::vuoto(r.value(u"Titolo"_s)) && titolo == 0) ||
        (categoria == 0 && (capitolo != 0 || voce != 0)) || (capitolo == 0 && voce != 0))
        msg += u"Titolo/Categoria/Capitolo/Voce sono inseriti in modo errato!\n"_s;
    if (msg.isEmpty()) return;
    Seams::prompt().warning(u"Attenzione, la riga contiene errori:\n"_s + msg);
    cancel = true;
}

void frmPdcF::dbgPdcF_ClickCellButton(GridRow& r, const QString& colonna) {
    if (figlio_ || !Registrabile(r)) return;
    try {
        if (celle_piano::stessaColonna(colonna, "DesPdcEP") ||
            celle_piano::stessaColonna(colonna, "DesPdcEPCF")) {
            const bool residui = celle_piano::stessaColonna(colonna, "DesPdcEPCF");
            const auto s = Seams::pickers().pick(
                Conti::Ricerche,
                {{u"HelpTipo"_s, u"PdcEP"_s}, {residui ? u"FlMovRes"_s : u"FlMovFin"_s, true}});
            if (!s || s->value(u"Partita"_s).toInt() == 0) return;
            const QStringList colonne = colonneLegame(colonna);
            const char* const campi[] = {"Mastro", "Conto", "Partita"};
            for (int i = 0; i < 3; ++i) r.setValue(colonne[i], s->value(QString::fromLatin1(campi[i])));
            Globale::ImpostaDescrizioneConto(colonna, r);
        } else if (celle_piano::stessaColonna(colonna, "DesPdcFPdG")) {
            // Only an account of the other side, for movements of the twin clearing.
            if (r.value(u"Natura"_s).toString() != u"D") return;
            const QString altro = r.value(u"Tipo"_s).toString() == u"E" ? u"U"_s : u"E"_s;
            const auto s = Seams::pickers().pick(
                Conti::Ricerche, {{u"HelpTipo"_s, u"PdcF"_s}, {u"Natura"_s, u"D"_s}, {u"Tipo"_s, altro}});
            if (!s || s->value(u"Tipo"_s).toString().isEmpty()) return;
            // The picked account must itself be bookable, by the same rule as Registrabile:
            // 1/2/3/0 is taken only when capitoli_ is true, 1/2/3/4 in both cases, and a title or
            // category is dropped without a message.
            const bool voce = s->value(u"Voce"_s).toInt() != 0;
            const bool capitolo = capitoli_ && s->value(u"Capitolo"_s).toInt() != 0;
            if (!voce && !capitolo) return;
            const QStringList colonne = colonneLegame(colonna);
            for (int i = 0; i < kCodiciPdcF.size(); ++i) r.setValue(colonne[i], s->value(kCodiciPdcF[i]));
            Globale::ImpostaDescrizioneConto(colonna, r);
        }
    } catch (const InfrastructureError& ex) {
        Fiscali::ErroreComune(ex);
    }
}

// Another column or an empty link returns false with nothing changed. Otherwise the codes become
// null and the description is emptied with them, so the cell does not go on showing an account
// that is no longer linked.
bool frmPdcF::dbgPdcF_KeyDown(int tasto) {
    GridRow r = griglia->activeRow();
    if (figlio_ || tasto != Qt::Key_Delete || !Registrabile(r)) return false;
    const QString col = griglia->activeColumn();
    const QStringList colonne = colonneLegame(col);
    if (colonne.isEmpty() || celle_piano::vuoto(r.value(col))) return false;
    for (const QString& c : colonne) r.setValue(c, QVariant());
    r.setValue(col, QString());
    return true;
}

// Only a completed check that finds no use allows the deletion: a code in use shows the grid
// error, a failed query is reported, and both end in false. The base class is asked first, so the
// tables are not queried for a row it already refuses.
bool frmPdcF::rigaEliminabile(const GridRow& riga) {
    if (!FinestraAlbero::rigaEliminabile(riga)) return false;
    QVariantList codice;
    // The original values are taken, not edited ones, because rows in the other tables refer to
    // the code as it was before the edit.
    for (const QString& k : kCodiciPdcF) codice << riga.original(k);
    try {
        // Budget, commitment, assessment and journal rows keep their account: the
        // same refusal as a relation of the database gives.
        if (!Tabelle::CodiceUtilizzato({u"PrevFinGest"_s, u"PrevFinGestVar"_s, u"ImpegniRighe"_s,
                                        u"AccertamentiRighe"_s, u"PrimaNotaRighe"_s},
                                       kCodiciPdcF, codice))
            return true;
        GridError errore{u"A data error has occurred."_s};
        griglia->model().showError(errore);
    } catch (const InfrastructureError& ex) {
        Fiscali::ErroreComune(ex);
    }
    return false;
}

std::optional<FinestraTabella::FiltroCella> frmPdcF::filtroCella(const GridRow&, const QString& colonna) {
    if (celle_piano::stessaColonna(colonna, "Titolo") || celle_piano::stessaColonna(colonna, "Categoria"))
        return FiltroCella{u"NP"_s, 2, 0};
    if (celle_piano::stessaColonna(colonna, "Capitolo") || celle_piano::stessaColonna(colonna, "Voce"))
        return FiltroCella{u"NP"_s, 3, 0};
    return std::nullopt;
}
