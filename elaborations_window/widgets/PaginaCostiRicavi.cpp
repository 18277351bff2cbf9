/*
 * Lets the user split commitments or assessments into cost or revenue details on a two-level grid,
 * then has an engine post them. The engine, motore_, holds the computed source rows; the grid
 * buffer righe_ holds an editable copy, and the IdO column links the two by index. Calcola fills
 * the engine and rebuilds the grid, edits go back to the engine through the grid's events as rows
 * are saved or deleted, and Elabora stores what is pending before it posts. The page is created
 * once per window, so the three registered handlers work on the same engine and the same rows.
 */
#include "elaborations_window/widgets/PaginaCostiRicavi.h"

#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/grid/GridBand.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "elaborations/AiutiElaborazioni.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kIdO = u"IdO"_s;  // the source row's index in the engine's list
// Marks rows whose competence year lies beyond the current one.
const QString kGrigio = QColor(192, 192, 192).name();

// The order is a contract with mostraElenco, which fills the source rows by position. A key added
// here needs its value at the same place there, or each later column shows its neighbour's data.
const QStringList& chiaviOrigini() {
    static const QStringList k = {kIdO,
                                  u"NumReg"_s,
                                  u"Determinazione"_s,
                                  u"DataReg"_s,
                                  u"Descrizione"_s,
                                  u"CliFor"_s,
                                  u"AnnoC"_s,
                                  u"Stato"_s,
                                  u"DesPdcF"_s,
                                  u"CodCdR"_s,
                                  u"CodUPB"_s,
                                  u"DaLiquidare"_s,
                                  u"DaRegistrare"_s,
                                  u"Tipo"_s,
                                  u"Titolo"_s,
                                  u"Categoria"_s,
                                  u"Capitolo"_s,
                                  u"Voce"_s};
    return k;
}

// Same positional contract for the detail rows. The account parts and the cost centre codes have
// no column of their own on screen: they travel with the row, and the Des columns show their
// description.
const QStringList& chiaviRighe() {
    static const QStringList k = {
        kIdO,          u"Id"_s,        u"NumReg"_s,      u"DesPdcEPD"_s,      u"DesPdcEPA"_s,
        u"DesCdC"_s,   u"CodSep"_s,    u"Importo"_s,     u"FlContabilizza"_s, u"NumRegPN"_s,
        u"InsData"_s,  u"InsUtente"_s, u"InsComputer"_s, u"MastroD"_s,        u"ContoD"_s,
        u"PartitaD"_s, u"MastroA"_s,   u"ContoA"_s,      u"PartitaA"_s,       u"CodCdC1"_s,
        u"CodCdC2"_s,  u"CodCdC3"_s,   u"FlMovCdC"_s};
    return k;
}

QVariant importo(const Amount& a) {
    return QVariant::fromValue(a);
}

// An absent code becomes a null cell, so it stays distinct from a code of 0.
QVariant opzionale(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}

// The way back from the cell: null, invalid or empty text gives no value, while a cell holding 0
// gives 0.
std::optional<int> opzionale(const QVariant& v) {
    if (v.isNull() || !v.isValid() || v.toString().isEmpty()) return std::nullopt;
    return v.toInt();
}

}  // namespace

// The mode decides which side the page works on and cannot change later. Nothing is computed here:
// the grid stays empty and its toolbar disabled until Calcola has run.
PaginaCostiRicavi::PaginaCostiRicavi(int modo, QWidget* parent) : QWidget(parent), modo_(modo) {
    setObjectName(u"fraRatei"_s);
    // Mode 7 works on "A", any other mode on "I". The rest of the page tests this code, not the
    // mode, to choose colours, captions and accounts.
    motore_.CodIA = modo == 7 ? u"A"_s : u"I"_s;
    auto* v = new QVBoxLayout(this);

    fraFiltri = new QGroupBox(u"Filtri"_s, this);
    fraFiltri->setObjectName(u"fraFiltri"_s);
    auto* hf = new QHBoxLayout(fraFiltri);
    auto* ls = new QLabel(u"Stato"_s, fraFiltri);
    ucoStatoIA = new QComboBox(fraFiltri);
    ucoStatoIA->setObjectName(u"ucoStatoIA"_s);
    ucoStatoIA->addItem(QString());  // every state
    ucoStatoIA->addItem(u"Prenotato"_s, u""_s);
    ucoStatoIA->addItem(u"Perfezionato"_s, u"P"_s);
    // These two states can be filtered in mode 6 only. The grid's own list of states, filled
    // further down, has them in both modes.
    if (modo == 6) {
        ucoStatoIA->addItem(u"Vincolato"_s, u"V"_s);
        ucoStatoIA->addItem(u"Provvisorio"_s, u"X"_s);
    }
    ls->setBuddy(ucoStatoIA);
    hf->addWidget(ls);
    hf->addWidget(ucoStatoIA);
    hf->addStretch();
    v->addWidget(fraFiltri);

    ucoToolbarIACR = new QToolBar(this);
    ucoToolbarIACR->setObjectName(u"ucoToolbarIACR"_s);
    const std::pair<const char16_t*, const char16_t*> pulsanti[] = {
        {u"Nuovo", u"Inserisci un nuovo dettaglio"},
        {u"Salva", u"Salva tutti i dettagli"},
        {u"Annulla", u"Annulla la modifica in corso"},
        {u"Elimina", u"Elimina la riga selezionata"},
        {u"Espandi", u""},
        {u"Raggruppa", u""},
        {u"Stampa", u""}};
    // The key is captured by value, since the loop variable is gone by the time a button is
    // pressed. It serves as text, object name and command at once, so renaming a button also
    // changes what Toolbar_ButtonClick must compare.
    for (const auto& [k, tip] : pulsanti) {
        const QString chiave = QString::fromUtf16(k);
        QAction* a = ucoToolbarIACR->addAction(chiave);
        a->setObjectName(chiave);
        a->setToolTip(QString::fromUtf16(tip));
        connect(a, &QAction::triggered, this, [this, chiave] { Toolbar_ButtonClick(chiave); });
    }
    // Disabled until the first computation.
    ucoToolbarIACR->setEnabled(false);
    v->addWidget(ucoToolbarIACR);

    dbgIACR = new Grid(this);
    dbgIACR->setObjectName(u"dbgIACR"_s);
    v->addWidget(dbgIACR, 1);

    // The three lists share one try block, so a failure in the first also leaves the other two
    // unloaded. The page is still built.
    try {
        Globale::CaricaValueList(righe_.valueList(u"TabCdR"_s), u"TabCdR"_s);
        Globale::CaricaValueList(righe_.valueList(u"TabUPB"_s), u"TabUPB"_s);
        Globale::CaricaValueList(righe_.valueList(u"TabSep"_s), u"TabSep"_s);
    } catch (const std::exception& e) {
        // A list left short: the grid shows the codes.
        Errori::Registra(e, u"PaginaCostiRicavi"_s);
    }
    GridValueList& stato = righe_.valueList(u"Stato"_s);
    stato.add(QString(), u"Prenotato"_s);
    stato.add(u"P"_s, u"Perfezionato"_s);
    stato.add(u"V"_s, u"Vincolato"_s);
    stato.add(u"X"_s, u"Provvisorio"_s);

    GridEvents& e = righe_.events();
    e.initializeRow = [this](GridRow& r, bool) { inizializzaRiga(r); };
    // Prepares a new detail from its source row: the engine proposes the record, and date and user
    // are filled in for display.
    e.afterRowInsert = [this](GridRow& r) {
        if (r.band() != 1) return;
        if (OrigineCostoRicavo* o = origine(r.parent())) {
            // The link to the source must be set first, because inizializzaRiga finds the engine's
            // row through it.
            r.setValue(kIdO, r.parent().value(kIdO));
            scriviRiga(r, motore_.NuovaRiga(*o));
            r.setValue(u"InsData"_s, Seams::now());
            r.setValue(u"InsUtente"_s, Globale::Run().UtenteCorrente.Nome);
            inizializzaRiga(r);
        }
    };
    // Saving a detail goes through the engine. If it refuses, the update is cancelled and the
    // user's values stay pending; if it accepts, the record is written back so that row and record
    // agree.
    e.beforeRowUpdate = [this](GridRow& r, bool& cancel) {
        if (r.band() != 1) return;
        RigaCostoRicavo x = riga(r);
        if (!motore_.SalvaRiga(x)) {
            cancel = true;
            return;
        }
        scriviRiga(r, x);
    };
    // A changed detail alters what is left to register on its source, so the parent row is worked
    // out again.
    e.afterRowUpdate = [this](GridRow& r) {
        if (r.band() != 1) return;
        GridRow p = r.parent();
        if (p.isValid()) inizializzaRiga(p);
    };
    // Source rows cannot be deleted, and one among the selected rows cancels the operation. A
    // detail with Id 0 was not stored yet, so the engine is asked only about the others.
    e.beforeRowsDeleted = [this](const QVector<GridRow>& rr, bool& cancel, bool&) {
        for (const GridRow& r : rr) {
            if (r.band() != 1) {
                cancel = true;
                return;
            }
            const RigaCostoRicavo x = riga(r);
            if (x.Id != 0 && !motore_.EliminaRiga(x)) {
                cancel = true;
                return;
            }
        }
    };
    // The deleted details no longer exist here, so the source row is reached through the active
    // row. It is refreshed when the grid has moved to it.
    e.afterRowsDeleted = [this] {
        GridRow a = dbgIACR->activeRow();
        if (a.isValid() && a.band() == 0) inizializzaRiga(a);
    };
    e.beforeEnterEdit = [](GridRow& r, const QString& k, bool& cancel) {
        // A chosen account changes by a new pick, or is cleared with Delete.
        if (k == u"DesPdcEPD"_s && r.value(u"PartitaD"_s).toInt() > 0) cancel = true;
        if (k == u"DesPdcEPA"_s && r.value(u"PartitaA"_s).toInt() > 0) cancel = true;
    };
    // A typed account text only serves as the pick's search text (F9).
    e.beforeCellUpdate = [](GridCellUpdate& u) {
        // Text is turned down only while no account is chosen. Empty text passes, so a cell can
        // still be cleared.
        for (const auto& [k, partita] :
             {std::pair{u"DesPdcEPD"_s, u"PartitaD"_s}, std::pair{u"DesPdcEPA"_s, u"PartitaA"_s}})
            if (u.key == k && u.row.value(partita).toInt() == 0 && !u.newValue.toString().trimmed().isEmpty())
                u.cancel = true;
    };
    e.clickCellButton = [this](GridRow&, const QString&) { ApriRicercaCella(); };
    // F9 does the same as the cell button. Delete is taken over on the two account columns of a
    // detail; for any other key or cell the function returns false.
    e.keyDown = [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F9) {
            ApriRicercaCella();
            return true;
        }
        if (key == Qt::Key_Delete) {
            GridRow r = dbgIACR->activeRow();
            const QString k = dbgIACR->activeColumn();
            if (!r.isValid() || r.band() != 1 || (k != u"DesPdcEPD"_s && k != u"DesPdcEPA"_s)) return false;
            // The last letter of the column gives the side: on DesPdcEPD it is "D", so MastroD,
            // ContoD and PartitaD go to 0 together with the text. With PartitaD at 0,
            // beforeEnterEdit lets the cell be typed in again.
            const QString lato = k == u"DesPdcEPD"_s ? u"D"_s : u"A"_s;
            r.setValue(k, QString());
            for (const QString& c : {u"Mastro"_s, u"Conto"_s, u"Partita"_s}) r.setValue(c + lato, 0);
            return true;
        }
        return false;
    };
}

// Finds the window's page or creates it on the first call. Later calls must get the same object,
// because the engine with the computed rows lives in it. Null when the window has no tabRatei,
// which the callers test for.
PaginaCostiRicavi* PaginaCostiRicavi::DellaFinestra(frmElabora& f) {
    QWidget* tab = f.findChild<QWidget*>(u"tabRatei"_s);
    if (!tab) return nullptr;
    if (auto* p = tab->findChild<PaginaCostiRicavi*>()) return p;
    auto* p = new PaginaCostiRicavi(f.elaborazione(), tab);
    // The page takes the tab's room in place of its spacer.
    QLayout* l = tab->layout();
    while (l->count() > 0) delete l->takeAt(0);
    l->addWidget(p);
    return p;
}

// Works for both levels, since a detail carries the IdO of its source. The pointer leads into the
// engine's list, so it must not be kept across a new computation. An index outside the list gives
// null.
OrigineCostoRicavo* PaginaCostiRicavi::origine(const GridRow& r) {
    if (!r.isValid()) return nullptr;
    const int i = r.value(kIdO).toInt();
    if (i < 0 || i >= int(motore_.Origini.size())) return nullptr;
    return &motore_.Origini[size_t(i)];
}

// Builds the record in three layers: the engine's proposal for the source, then the stored detail
// with the same Id if there is one, then the cells the user can change. The middle layer keeps
// stored fields that the grid does not copy back, such as the entry number. With Id 0 no stored
// detail is looked for, so a new row starts from the proposal.
RigaCostoRicavo PaginaCostiRicavi::riga(const GridRow& r) const {
    RigaCostoRicavo x;
    const int i = r.value(kIdO).toInt();
    if (i >= 0 && i < int(motore_.Origini.size())) {
        const OrigineCostoRicavo& o = motore_.Origini[size_t(i)];
        x = motore_.NuovaRiga(o);
        const qint64 id = r.value(u"Id"_s).toLongLong();
        for (const RigaCostoRicavo& s : o.Righe)
            if (id != 0 && s.Id == id) x = s;
    }
    // An empty cell reads as 0, which here means no account or no separate activity.
    const auto n = [&](const QString& k) { return r.value(k).toInt(); };
    x.MastroD = n(u"MastroD"_s), x.ContoD = n(u"ContoD"_s), x.PartitaD = n(u"PartitaD"_s);
    x.MastroA = n(u"MastroA"_s), x.ContoA = n(u"ContoA"_s), x.PartitaA = n(u"PartitaA"_s);
    x.CodCdC1 = opzionale(r.value(u"CodCdC1"_s));
    x.CodCdC2 = opzionale(r.value(u"CodCdC2"_s));
    x.CodCdC3 = opzionale(r.value(u"CodCdC3"_s));
    x.CodSep = n(u"CodSep"_s);
    x.Importo = GridBuffer::amountOf(r.value(u"Importo"_s));
    x.FlContabilizza = r.value(u"FlContabilizza"_s).toBool();
    return x;
}

// Counterpart of riga, except that it writes codes and no descriptions. Callers run
// inizializzaRiga afterwards where the texts must follow.
void PaginaCostiRicavi::scriviRiga(GridRow& r, const RigaCostoRicavo& x) {
    r.setValue(u"Id"_s, x.Id);
    r.setValue(u"NumReg"_s, x.NumReg);
    r.setValue(u"MastroD"_s, x.MastroD);
    r.setValue(u"ContoD"_s, x.ContoD);
    r.setValue(u"PartitaD"_s, x.PartitaD);
    r.setValue(u"MastroA"_s, x.MastroA);
    r.setValue(u"ContoA"_s, x.ContoA);
    r.setValue(u"PartitaA"_s, x.PartitaA);
    r.setValue(u"CodCdC1"_s, opzionale(x.CodCdC1));
    r.setValue(u"CodCdC2"_s, opzionale(x.CodCdC2));
    r.setValue(u"CodCdC3"_s, opzionale(x.CodCdC3));
    // A code of 0 is shown as an empty cell, not as a zero; the entry number below is treated the
    // same way.
    r.setValue(u"CodSep"_s, x.CodSep == 0 ? QVariant() : QVariant(x.CodSep));
    r.setValue(u"Importo"_s, importo(x.Importo));
    r.setValue(u"FlContabilizza"_s, x.FlContabilizza);
    r.setValue(u"NumRegPN"_s, x.NumRegPN == 0 ? QVariant() : QVariant(x.NumRegPN));
}

// Derives what a row shows from the codes it holds: colours, descriptions and, on a source, the
// amount left. It runs when the grid initialises a row and again after each change made by the
// page, so it must give the same result when repeated.
void PaginaCostiRicavi::inizializzaRiga(GridRow& r) {
    const bool costi = motore_.CodIA != u"A"_s;
    const QString aspetto = costi ? u"Avere"_s : u"Dare"_s;
    const int anno = Globale::Run().AnnoCorrente;
    if (r.band() == 0) {
        Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, r);
        for (const QString& k : {u"DaLiquidare"_s, u"DaRegistrare"_s}) r.setCellAppearance(k, aspetto);
        // The year column starts hidden and is revealed by the first row that needs it. With 2024
        // current, a commitment of 2025 shows the column and turns grey; one of 2024 does neither.
        // Assessments are left out.
        if (costi && r.value(u"AnnoC"_s).toInt() > anno) {
            righe_.setColumnHidden(0, u"AnnoC"_s, false);
            for (const QString& k : chiaviOrigini()) r.setMark(k, u"Colore"_s, kGrigio);
        }
        if (const OrigineCostoRicavo* o = origine(r)) {
            const Amount d = CostiRicavi::DaRegistrare(*o);
            r.setValue(u"DaRegistrare"_s, importo(d));
            // Highlights a source that is registered in part. For 100 to settle, 60 left is
            // highlighted, while 100 (nothing registered) and 0 (finished) keep the normal look.
            if (!d.isZero() && d != o->DaLiquidare)
                r.setCellAppearance(u"DaRegistrare"_s, costi ? u"ReverseAvere"_s : u"ReverseDare"_s);
        }
        return;
    }
    r.setCellAppearance(u"Importo"_s, aspetto);
    // Details take the grey of their source, whose year they do not hold themselves.
    if (const OrigineCostoRicavo* o = origine(r); costi && o && o->AnnoC > anno)
        for (const QString& k : chiaviRighe()) r.setMark(k, u"Colore"_s, kGrigio);
    if (r.value(u"PartitaD"_s).toInt() != 0) Globale::ImpostaDescrizioneConto(u"DesPdcEPD"_s, r);
    if (r.value(u"PartitaA"_s).toInt() != 0) Globale::ImpostaDescrizioneConto(u"DesPdcEPA"_s, r);
    // The engine decides from the accounts of the row whether a cost centre applies. If it does
    // not, the cell is locked and its codes are emptied, otherwise a centre picked for an earlier
    // account would stay on the row and be saved with it.
    if (Globale::Esercizio().GestCdC) {
        RigaCostoRicavo x = riga(r);
        const bool cdc = motore_.ApplicaCentroCosto(x);
        r.setCellDisabled(u"DesCdC"_s, !cdc);
        if (cdc) {
            r.setValue(u"FlMovCdC"_s, u"S"_s);
        } else {
            for (const QString& k : {u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s}) r.setValue(k, QVariant());
            r.setValue(u"DesCdC"_s, QString());
            r.setValue(u"FlMovCdC"_s, QString());
        }
    }
    // Comes after the block above on purpose: codes just emptied there read as 0, and no
    // description is looked up for them.
    if (r.value(u"CodCdC3"_s).toInt() != 0) Globale::ImpostaDescrizioneConto(u"DesCdC"_s, r);
}

// Rebuilds both levels of the grid from the engine's list. Edits not yet saved are lost, so
// callers store them or compute anew beforehand.
void PaginaCostiRicavi::mostraElenco() {
    GridSource::Rows origini, righe;
    QHash<qint64, QVariantList> timbri;
    try {
        // Insertion date, user and computer are not taken from the engine's records, so one query
        // reads them for the year and side and keeps them by detail Id.
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT Id, InsData, InsUtente, InsComputer FROM ImpAccCostiRicavi WHERE Anno = ? AND CodIA = ?"_s,
            {Globale::Run().AnnoCorrente, motore_.CodIA});
        while (q.next()) timbri.insert(q.value(0).toLongLong(), {q.value(1), q.value(2), q.value(3)});
    } catch (const std::exception& e) {
        // The stamps left empty: the rows are shown all the same.
        Errori::Registra(e, u"PaginaCostiRicavi"_s);
    }
    // The position in the engine's list becomes IdO on the source and on its details. These
    // indexes hold until the list is computed again, which is why the grid is rebuilt each time.
    for (size_t i = 0; i < motore_.Origini.size(); ++i) {
        const OrigineCostoRicavo& o = motore_.Origini[i];
        origini.push_back({int(i), o.NumReg, o.Determinazione, o.DataReg, o.Descrizione, o.CliFor, o.AnnoC,
                           o.Stato, QString(), o.CodCdR == 0 ? QVariant() : QVariant(o.CodCdR),
                           o.CodUPB == 0 ? QVariant() : QVariant(o.CodUPB), importo(o.DaLiquidare),
                           importo(CostiRicavi::DaRegistrare(o)), o.Tipo, o.Titolo, o.Categoria, o.Capitolo,
                           o.Voce});
        for (const RigaCostoRicavo& x : o.Righe) {
            // A detail without stamps gets three null values, so the three reads below always find
            // an element.
            const QVariantList t = timbri.value(x.Id, {QVariant(), QVariant(), QVariant()});
            righe.push_back({int(i),
                             x.Id,
                             x.NumReg,
                             QString(),
                             QString(),
                             QString(),
                             x.CodSep == 0 ? QVariant() : QVariant(x.CodSep),
                             importo(x.Importo),
                             x.FlContabilizza,
                             x.NumRegPN == 0 ? QVariant() : QVariant(x.NumRegPN),
                             t[0],
                             t[1],
                             t[2],
                             x.MastroD,
                             x.ContoD,
                             x.PartitaD,
                             x.MastroA,
                             x.ContoA,
                             x.PartitaA,
                             opzionale(x.CodCdC1),
                             opzionale(x.CodCdC2),
                             opzionale(x.CodCdC3),
                             QString()});
        }
    }
    const claEsercizio& es = Globale::Esercizio();
    const QString numero = motore_.CodIA == u"A"_s ? u"Accertamento"_s : u"Impegno"_s;
    GridBand testa = GridBand::inMemory(u"Origini"_s, chiaviOrigini(), origini);
    testa.keyColumns = {kIdO};
    // Sources are read-only as a band; what can be added, changed or deleted is the details.
    testa.allowAdd = testa.allowDelete = testa.allowUpdate = false;
    // Each source takes two lines on screen, and the first number given to at() is the line its
    // column stands on.
    testa.lines = 2;
    testa.columns = {
        GridColumn(kIdO).hide(),
        GridColumn(u"NumReg"_s, numero, 12).intero().readOnly().at(1, 0),
        GridColumn(u"Determinazione"_s, u"N.Determina"_s, 12).intero().zeroVuoto().readOnly().at(1, 1),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 16).data().readOnly().at(1, 2),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).readOnly().at(1, 3),
        GridColumn(u"CliFor"_s, u"Anagrafica"_s, 30).valueList(u"CliFor"_s).readOnly().at(1, 4),
        GridColumn(u"AnnoC"_s, u"Anno Comp."_s, 12).intero().zeroVuoto().readOnly().hide().at(1, 5),
        GridColumn(u"Stato"_s, u"Stato"_s, 10).valueList(u"Stato"_s).readOnly().at(1, 6),
        GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 40).readOnly().at(2, 0),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, 25).valueList(u"TabCdR"_s).readOnly().at(2, 1),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 25)
            .valueList(u"TabUPB"_s)
            .readOnly()
            .at(2, 2),
        GridColumn(u"DaLiquidare"_s, u"Importo"_s, 20).importo().readOnly().at(2, 3),
        GridColumn(u"DaRegistrare"_s, u"Importo da Registrare"_s, 20).importo().readOnly().at(2, 4),
    };
    GridBand dett = GridBand::inMemory(u"Righe"_s, chiaviRighe(), righe);
    dett.parent = 0;
    // A detail hangs under the source with the same IdO. The engine's index is used, not the
    // registration number.
    dett.parentKeys = dett.childKeys = {kIdO};
    dett.keyColumns = {kIdO, u"Id"_s};
    dett.columns = {
        GridColumn(kIdO).hide(),
        GridColumn(u"NumReg"_s, numero, 9).intero().readOnly().position(0),
        GridColumn(u"DesPdcEPD"_s, u"Conto DARE"_s, 28).button().position(1),
        GridColumn(u"DesPdcEPA"_s, u"Conto AVERE"_s, 30).button().position(2),
        GridColumn(u"DesCdC"_s, u"Centro di Costo"_s, 25).button().hide(!es.GestCdC).position(3),
        GridColumn(u"CodSep"_s, u"Attività Separata"_s, 20)
            .valueList(u"TabSep"_s)
            .hide(!es.GestSep)
            .position(4),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().position(5),
        GridColumn(u"FlContabilizza"_s, u"Contabilizza"_s, 12).flag().position(6),
        GridColumn(u"NumRegPN"_s, u"N.PrimaNota"_s, 12).intero().readOnly().position(7),
        GridColumn(u"InsData"_s, u"Data Ins."_s, 10).data().readOnly().position(8),
        GridColumn(u"InsUtente"_s, u"Utente"_s, 10).readOnly().position(9),
        GridColumn(u"InsComputer"_s, u"Computer"_s, 10).readOnly().position(10),
    };
    // The bands must be defined before loading, and the grid is given the buffer once it is full.
    righe_.setBands({testa, dett});
    righe_.load(nullptr);
    dbgIACR->present(righe_);
    // Amounts typed as signed decimals, at most 9 integer digits and 2 decimals.
    Globale::FiltraTasti(*dbgIACR, {{u"Importo"_s, {u"NVNP"_s, 9, 2}}});
    // The names for the CliFor column are added to the model after the grid has been handed its
    // rows. A failure is logged and the list stays usable.
    try {
        Globale::AggiungiValueListCliFor(dbgIACR->model());
    } catch (const std::exception& e) {
        Errori::Registra(e, u"PaginaCostiRicavi"_s);
    }
    Globale::ImpostaGriglia(*dbgIACR, true);
    // The row is not tested for null, since the page is registered for modes 6 and 7, both within
    // the table.
    dbgIACR->setCaption(QString::fromUtf16(ModoDellaTabella(modo_)->titolo));
}

// Computes the source rows under the chosen state and shows them. A computation that fails leaves
// grid, filters and buttons as they were.
void PaginaCostiRicavi::Calcola(frmElabora& f) {
    (void)dbgIACR->commitEditor();
    const int i = ucoStatoIA->currentIndex();
    // The first entry means no filter, so the choice is judged by its index and not by its data.
    // Any later entry passes its own code.
    motore_.Stato = i > 0 ? std::optional<QString>(ucoStatoIA->currentData().toString()) : std::nullopt;
    // The wait cursor is taken off before the result is looked at, so the early return cannot
    // leave it on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = motore_.CalcolaCostiRicavi();
    QApplication::restoreOverrideCursor();
    if (!ok) return;
    mostraElenco();
    ucoToolbarIACR->setEnabled(true);
    const bool righe = !motore_.Origini.empty();
    // Once rows are found, the filter is locked and Elabora takes the place of Calcola, so the
    // rows on screen keep matching the filter. With no rows the filter stays open and the user can
    // try another state.
    fraFiltri->setEnabled(!righe);
    f.MostraPulsante(u"Calcola"_s, !righe);
    f.MostraPulsante(u"Elabora"_s, righe);
    dbgIACR->setFocus();
}

// Posts the details through the engine, then computes and shows them again. The state chosen at
// the last Calcola still applies, because motore_ keeps it.
void PaginaCostiRicavi::Elabora(frmElabora& f) {
    (void)dbgIACR->commitEditor();
    // Posting works on the engine's data, so pending grid edits are stored first. If a row is
    // refused, nothing is posted.
    if (righe_.hasChanges() && !righe_.updateAll()) return;
    if (!motore_.ElaboraCostiRicavi()) return;
    // Set only once the engine reports success; a refused save or a failed run leaves it alone.
    f.flOk = true;
    // The rows read again, with their entries' numbers.
    if (motore_.CalcolaCostiRicavi()) mostraElenco();
}

// Runs the command whose key the button was given. Errors from any branch are shown here and do
// not escape into Qt's event loop.
void PaginaCostiRicavi::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Nuovo"_s) {
            GridRow a = dbgIACR->activeRow();
            // The new detail always goes under a source, so from a detail the code climbs to its
            // parent first. Adding with detail 3 of a source active gives that source another
            // detail, not a third level.
            if (a.isValid() && a.band() == 1) a = a.parent();
            if (!a.isValid()) return;
            // The source is opened before the row is added, so that the new detail is visible and
            // can take the cursor.
            dbgIACR->expand(a);
            GridRow n = dbgIACR->addRow(1, a);
            // By now afterRowInsert has filled in the proposed values, and the amount is the cell
            // to look at next. The row is invalid when it could not be added.
            if (n.isValid()) dbgIACR->setActiveCell(n, u"Importo"_s);
        } else if (chiave == u"Salva"_s) {
            (void)dbgIACR->commitEditor();
            (void)dbgIACR->updateData();
        } else if (chiave == u"Annulla"_s) {
            dbgIACR->cancelActive();
        } else if (chiave == u"Elimina"_s) {
            GridRow a = dbgIACR->activeRow();
            if (!a.isValid() || a.band() != 1) return;
            // An entry number means the detail was already posted, so it is turned down here with
            // an explanation before the grid's deletion starts.
            if (a.value(u"NumRegPN"_s).toInt() != 0) {
                Seams::prompt().warning(u"Attenzione, non è possibile eliminare una riga contabilizzata!"_s);
                return;
            }
            (void)dbgIACR->deleteSelected();
        } else if (chiave == u"Espandi"_s || chiave == u"Raggruppa"_s) {
            for (const GridRow& r : righe_.topRows()) dbgIACR->expand(r, chiave == u"Espandi"_s);
        } else if (chiave == u"Stampa"_s) {
            StampaCostiRicavi();
        }
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"PaginaCostiRicavi.Toolbar"_s);
    }
}

// Opens the search that fits the active cell of a detail, for an account or a cost centre, and
// copies the choice into the row. Cells of other columns and source rows open nothing.
void PaginaCostiRicavi::ApriRicercaCella() {
    GridRow r = dbgIACR->activeRow();
    const QString k = dbgIACR->activeColumn();
    if (!r.isValid() || k.isEmpty() || r.band() != 1) return;
    try {
        const bool costi = motore_.CodIA != u"A"_s;
        if (k == u"DesPdcEPD"_s || k == u"DesPdcEPA"_s) {
            const bool dare = k == u"DesPdcEPD"_s;
            const QString lato = dare ? u"D"_s : u"A"_s;
            // The account kind depends on side and column: commitments search "C" for debit and
            // "P" for credit, assessments "A" for debit and "R" for credit.
            QVariantMap a{{u"HelpTipo"_s, u"PdcEP"_s},
                          {u"Flag"_s, dare ? (costi ? u"C"_s : u"A"_s) : (costi ? u"P"_s : u"R"_s)}};
            // An open editor holds the latest text, which the cell does not have yet. It becomes
            // the search text only while no account is chosen, since otherwise the cell shows the
            // description of the account in place.
            const QString testo = dbgIACR->isEditing() ? dbgIACR->editorText() : r.value(k).toString();
            if (r.value(u"Partita"_s + lato).toInt() == 0 && !testo.trimmed().isEmpty())
                a[u"Ricerca"_s] = testo.trimmed();
            // The typed text has served its purpose and must not be stored in the cell, so the
            // editor is dropped before the search opens.
            dbgIACR->discardEditor();
            const auto s = Seams::pickers().pick(Conti::Ricerche, a);
            // A cancelled search, or a choice without a Partita, leaves the row as it was.
            if (s && s->value(u"Partita"_s).toInt() != 0) {
                RigaCostoRicavo x = riga(r);
                // The engine may refuse the account. The row is written only when it accepts, and
                // inizializzaRiga then brings in the description and checks the cost centre again.
                if (motore_.ImpostaConto(x, dare, s->value(u"Mastro"_s).toInt(), s->value(u"Conto"_s).toInt(),
                                         s->value(u"Partita"_s).toInt())) {
                    scriviRiga(r, x);
                    inizializzaRiga(r);
                }
            }
        } else if (k == u"DesCdC"_s) {
            QVariantMap a{{u"HelpTipo"_s, u"TabCdC"_s}, {u"Tipo"_s, u"3"_s}};
            // When the source has a UPB, the search is narrowed to it; with code 0 no restriction
            // is passed.
            if (const OrigineCostoRicavo* o = origine(r); o && o->CodUPB != 0) a[u"CodUPB"_s] = o->CodUPB;
            const auto s = Seams::pickers().pick(Conti::Ricerche, a);
            // The three codes are copied together, since they identify the centre as a set. The
            // third is the one tested, as inizializzaRiga also relies on it for the description.
            if (s && s->value(u"CodCdC3"_s).toInt() != 0) {
                for (const QString& c : {u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s})
                    r.setValue(c, s->value(c));
                inizializzaRiga(r);
            }
        }
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"PaginaCostiRicavi.ApriRicercaCella"_s);
    }
    // Brings the keyboard back to the grid after a choice, a cancelled search or an error alike.
    dbgIACR->setFocus();
}

// The engine supplies the print, which opens as a preview. Errors are reported under this
// function's own name.
void PaginaCostiRicavi::StampaCostiRicavi() {
    try {
        (void)Stampe::EseguiStampa(motore_.Stampa(), Stampe::Destinazione::Anteprima, {}, frmMain::Corrente(),
                                   false);
    } catch (const std::exception& e) {
        mostraErroreElaborazione(e, u"PaginaCostiRicavi.StampaCostiRicavi"_s);
    }
}

// Ties both modes to one set of handlers. They hold no state: each looks the page up from the
// window it is given, so several windows can be open with separate engines.
void RegistraModiCostiRicavi() {
    for (const int modo : {6, 7})
        RegistroModi::registra(modo, {[](frmElabora& f) {
                                          // Elabora stays hidden until the rows are computed.
                                          (void)PaginaCostiRicavi::DellaFinestra(f);
                                          // False keeps Elabora hidden at opening; Calcola on the
                                          // page shows it later through MostraPulsante when it has
                                          // found rows.
                                          return false;
                                      },
                                      [](frmElabora& f) {
                                          if (auto* p = PaginaCostiRicavi::DellaFinestra(f)) p->Calcola(f);
                                      },
                                      [](frmElabora& f) {
                                          if (auto* p = PaginaCostiRicavi::DellaFinestra(f)) p->Elabora(f);
                                      }});
}
