/*
 * Drives the import of continuing-education enrolments through three tabs: options, review grid,
 * and the outcome. Elabora reads the source database into TmpFPC and opens the grid; there each
 * edit or exclusion runs the checks again over the table and reloads it. Importa then hands the
 * options to the engine and keeps the resulting print groups, which Stampa previews. The check
 * results live in members that must be refreshed before the grid loads, because the row handler
 * colours cells from them. Tabs and buttons are switched on and off to enforce this order.
 */
#include "fpc/frmFPC.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/TestoEtichettato.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "fpc/GrigliaFPC.h"
#include "fpc/LetturaFPC.h"
#include "fpc/StampeFPC.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmFPC.h"

#include <QAction>
#include <QFileInfo>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

const QString kErrore = u"#ffc0c0"_s;
const QString kSezione = u"DbSection"_s;
const QString kChiave = u"FpcDbPath"_s;

// Columns of the group band and of the document band: key, caption, width.
struct Colonna {
    const char* chiave;
    const char* didascalia;
    int larghezza;
};
// NumDoc is not a column of the work table; the group band's SELECT counts it.
constexpr Colonna kGruppo[] = {
    {"Tipo", "Tipo", 10},           {"ID", "Codice", 8},
    {"FlRinnovo", "Rinnovo", 8},    {"DataIni", "Data Inizio", 10},
    {"DataFin", "Data Fine", 10},   {"Descrizione", "Descrizione", 40},
    {"NumDoc", "N.Doc.", 8},        {"Serie", "Serie Ricevute", 20},
    {"IvaReg", "Registro IVA", 20},
};
// Note has no stored value among the columns that RigaFPC.cpp writes; dbgFPC_InitializeRow fills
// it from the check results.
constexpr Colonna kDocumento[] = {
    {"DataReg", "Data Ins.", 12},         {"DataPag", "Data Pag.", 12},
    {"Intestatario", "Intestatario", 15}, {"CognomeNome", "Anagrafica", 25},
    {"RagSoc", "Intestatario Doc.", 25},  {"CodiceFiscale", "Codice Fiscale", 16},
    {"PartitaIVA", "Partita IVA", 10},    {"InvioFatturaElettronica", "Invio E-Fattura", 15},
    {"Importo", "Importo Doc.", 15},      {"Pagato", "Pagato", 8},
    {"FlSplitPayment", "Split Pay.", 12}, {"TipoFatturazione", "Tipo Doc.", 10},
    {"Prestazione", "Prestazione", 15},   {"ContoCassa", "Conto Cassa", 15},
    {"Provvisorio", "Provv.", 10},        {"Note", "Note", 40},
};

// Copies just the fields that identify a row and its group; the others keep their defaults. The
// result is good for building keys or excluding a group, but passing it to TabellaFPC::Aggiorna
// would blank the row's description, account and numbers.
RigaFPC rigaDa(const GridRow& r) {
    RigaFPC x;
    x.Tipo = r.value(u"Tipo"_s).toString();
    x.ID = r.value(u"ID"_s).toInt();
    x.Progressivo = r.value(u"Progressivo"_s).toInt();
    x.FlRinnovo = r.value(u"FlRinnovo"_s).toInt() != 0;
    x.DataIni = r.value(u"DataIni"_s).toDate();
    x.DataFin = r.value(u"DataFin"_s).toDate();
    return x;
}

}  // namespace

frmFPC::frmFPC(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmFPC>()) {
    ui_->setupUi(this);
    const RunState& run = Globale::Run();
    // The rights must be loaded before the toolbar is built, as each button is created with them.
    autorizzazione_ = claAutorizzazione::Crea();
    autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuImportaFPC"_s, run.UtenteCorrente.Gruppo);

    struct Pulsante {
        const char* chiave;
        const char* immagine;
        const char* tooltip;
        int diritto;
    };
    for (const Pulsante& p :
         {Pulsante{"Annulla", "Annulla", "Annulla le modifiche apportate", 0},
          Pulsante{"Elabora", "Elabora", "Inizia l'elaborazione", 0},
          Pulsante{"Salva", "Salva", "Salva i dati modificati", 2},
          Pulsante{"Importa", "Importa", "Importa i dati eleborati", 1},
          Pulsante{"Stampa", "Anteprima", "Stampa in anteprima i documenti generati", 4}}) {
        const QString chiave = QString::fromLatin1(p.chiave);
        QAction* a = Globale::AggiungiPulsante(ui_->Toolbar, chiave, chiave, QString::fromLatin1(p.immagine),
                                               QString::fromUtf8(p.tooltip), autorizzazione_, p.diritto);
        // The key is captured by value because the loop variable is gone by the time the button is
        // pressed.
        connect(a, &QAction::triggered, this, [this, chiave] { Toolbar_ButtonClick(chiave); });
    }
    Globale::ImpostaAspettoForm(this);
    // These three need rows or documents, so they wait for Elabora or Importa to enable them.
    for (const char* k : {"Salva", "Importa", "Stampa"}) pulsante(QString::fromLatin1(k))->setEnabled(false);

    QAction* cerca = ui_->ucoToolbarFPC->addAction(u"Cerca"_s);
    cerca->setObjectName(u"Cerca"_s);
    cerca->setToolTip(u"Cerca il database di Formazione Professionale Continua"_s);
    connect(cerca, &QAction::triggered, this, &frmFPC::Cerca_Click);

    ui_->lblPath->setText(Impostazioni::leggi(kSezione, kChiave).toString());
    ui_->chkScorporaIvaFPC->setChecked(Globale::Ente().FlScorporaIvaFPC);
    ui_->ucoDataReg->Anno = qint16(run.AnnoCorrente);
    ui_->ucoPdcCF->FlagCF = u"C"_s;
    ui_->ucoCatCFIscritti->Apri();
    ui_->ucoCodPag->Apri(u"TabPag"_s);

    claAbilitazioni abil;
    (void)abil.FpcCfg();
    // The configuration note holds tagged values. In FlagIncassato, "T" ticks both boxes, "D" only
    // the documents to be collected and "I" only the collected ones; a missing tag leaves the
    // boxes as the form defines them.
    const QString nota = abil.Note;
    QString v;
    if (Condivisa::LeggiTag(nota, u"FlagIncassato"_s, v)) {
        ui_->chkDocDaIncassare->setChecked(v == u"T" || v == u"D");
        ui_->chkDocIncassati->setChecked(v == u"T" || v == u"I");
    }
    if (Condivisa::LeggiTag(nota, u"Pagamento"_s, v) && !v.trimmed().isEmpty())
        ui_->ucoCodPag->Codice(v.trimmed().toInt());
    const QString iban = Globale::Ente().IBAN;
    // Without an IBAN for the body the option is disabled, and ImportaDatiFPC takes a disabled box
    // as not chosen.
    if (iban.isEmpty()) {
        ui_->chkAggiungiIBAN->setEnabled(false);
    } else {
        ui_->chkAggiungiIBAN->setEnabled(true);
        ui_->chkAggiungiIBAN->setText(u"Aggiungi l'IBAN "_s + iban);
        ui_->chkAggiungiIBAN->setChecked(Condivisa::LeggiTag(nota, u"AggiungiIBAN"_s, v) &&
                                         v.trimmed().toInt() != 0);
    }
    ui_->tabFPC->setCurrentIndex(0);
    ui_->tabFPC->setTabEnabled(1, false);
    ui_->tabFPC->setTabEnabled(2, false);

    // clicked comes from the user's action and not from setChecked, so loading the values above
    // doesn't write them back to the configuration.
    connect(ui_->chkDocDaIncassare, &QCheckBox::clicked, this, &frmFPC::SalvaFlagIncassato);
    connect(ui_->chkDocIncassati, &QCheckBox::clicked, this, &frmFPC::SalvaFlagIncassato);
    connect(ui_->chkScorporaIvaFPC, &QCheckBox::clicked, this, &frmFPC::chkScorporaIvaFPC_Click);
    connect(ui_->ucoDataReg, &CampoMascherato::Change, this, &frmFPC::ucoDataReg_Change);
    connect(ui_->tabFPC, &QTabWidget::currentChanged, this, [this] { aggiornaPulsanti(); });

    Grid& g = *ui_->dbgFPC;
    const auto aspetto = [](QColor testo, QColor fondo) {
        GridAppearance a;
        a.fore = testo;
        a.back = fondo;
        return a;
    };
    g.model().appearances().insert(u"Annulla"_s, aspetto(Qt::white, QColor(200, 0, 0)));
    g.model().appearances().insert(u"Info"_s, aspetto(Qt::black, QColor(170, 210, 255)));
    g.events().initializeRow = [this](GridRow& r, bool) { dbgFPC_InitializeRow(r); };
    g.events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // A stored edit can change the outcome of other rows too, so the whole table is checked again.
    // The flag keeps the reload itself from starting another check.
    g.events().afterRowUpdate = [this](GridRow&) {
        if (!flCaricamento_) ricontrolla();
    };
    // Band 0 holds the groups. Their deletion is taken over by escludiGruppo, which cancels the
    // grid's own; document rows go on through the normal deletion and are checked again
    // afterwards.
    g.events().beforeRowsDeleted = [this](const QVector<GridRow>& righe, bool& annulla, bool&) {
        if (!righe.isEmpty() && righe.front().band() == 0) {
            GridRow r = righe.front();
            escludiGruppo(r, annulla);
        }
    };
    g.events().afterRowsDeleted = [this] { ricontrolla(); };
    // Canc outside an edit deletes the active row: a group is excluded whole
    // after its own question, a document row after the grid's.
    g.events().keyDown = [&g](int tasto, Qt::KeyboardModifiers) {
        if (tasto != Qt::Key_Delete || g.isEditing()) return false;
        (void)g.deleteSelected();
        return true;
    };
    Globale::CaricaValueListRegistriIva(g.model().valueList(u"TabIvaReg"_s), u"C"_s);
    Globale::CaricaValueListPrestazioni(g.model().valueList(u"TabPrestazioni"_s));
    auto& tipo = g.model().valueList(u"Tipo"_s);
    tipo.add(u"S"_s, u"Servizio"_s);
    tipo.add(u"E"_s, u"Evento"_s);
    auto& fatt = g.model().valueList(u"TipoFatturazione"_s);
    fatt.add(u"1"_s, u"Ricevuta"_s);
    fatt.add(u"2"_s, u"Fattura"_s);
    auto& intest = g.model().valueList(u"Intestatario"_s);
    intest.add(0, u"Non impostato"_s);
    intest.add(1, u"Iscritto"_s);
    intest.add(2, u"Int. predefinito"_s);
    intest.add(3, u"Int. alternativo"_s);
}

frmFPC::~frmFPC() = default;

// Centres the window the first time it is shown; later on it stays where the user has put it.
void frmFPC::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (centrata_) return;
    centrata_ = true;
    Globale::CentraForm(this);
}

// Looks the button up by object name, which is its key, and gives null for an unknown one.
// Toolbar_ButtonClick tests for that; the other callers use the result directly, so they must pass
// one of the keys created in the constructor.
QAction* frmFPC::pulsante(const QString& chiave) const {
    return ui_->Toolbar->findChild<QAction*>(chiave);
}

// Salva follows the presence of rows on the grid's tab. Stampa does the same, except that after an
// import with print groups it is left alone on the other tabs, where it prints the documents.
void frmFPC::aggiornaPulsanti() {
    const bool righe = ui_->tabFPC->currentIndex() == 1 && ui_->dbgFPC->model().rowCount() > 0;
    pulsante(u"Salva"_s)->setEnabled(righe);
    if (stampe_.isEmpty() || ui_->tabFPC->currentIndex() == 1) pulsante(u"Stampa"_s)->setEnabled(righe);
}

void frmFPC::Cerca_Click() {
    const std::optional<QString> scelto =
        Seams::files().openFile(u"Cerca il database di Formazione Professionale Continua"_s,
                                QFileInfo(ui_->lblPath->text()).absolutePath(), u"Database (*.mdb *.db)"_s);
    // Cancelling the dialog keeps both the shown path and the stored one.
    if (!scelto) return;
    if (!scelto->contains(u".mdb"_s, Qt::CaseInsensitive)) {
        Seams::prompt().warning(u"Il file indicato non è corretto!"_s);
        ui_->lblPath->clear();
        return;
    }
    ui_->lblPath->setText(*scelto);
    // Only an accepted file is stored, so after a refused one the label is empty but the next
    // window still proposes the last good path.
    Impostazioni::scrivi(kSezione, kChiave, *scelto);
}

// Reads the note again before changing it, so that the other tags in it, such as Pagamento and
// AggiungiIBAN, are kept. Both boxes give "T", the first alone "D", the second alone "I", and
// neither an empty value.
void frmFPC::SalvaFlagIncassato() {
    const bool da = ui_->chkDocDaIncassare->isChecked(), in = ui_->chkDocIncassati->isChecked();
    const QString v = da && in ? u"T"_s : da ? u"D"_s : in ? u"I"_s : QString();
    claAbilitazioni abil;
    (void)abil.FpcCfg();
    QString nota = abil.Note;
    (void)Condivisa::ScriviTag(nota, u"FlagIncassato"_s, v);
    (void)abil.FpcCfg(nota);
}

void frmFPC::chkScorporaIvaFPC_Click() {
    claEnte e;
    if (e.Load() != claEnte::EsitoLoad::Caricato) return;
    e.FlScorporaIvaFPC = ui_->chkScorporaIvaFPC->isChecked();
    // The copy in memory follows only a successful save, so the rest of the program doesn't see a
    // value that the database lacks.
    if (e.Save() == claEnte::EsitoSave::Salvato) Globale::Ente().FlScorporaIvaFPC = e.FlScorporaIvaFPC;
}

// Alphabetical order can be chosen only with a valid registration date; removing the date also
// clears the tick, which would otherwise reach the import from a disabled box.
void frmFPC::ucoDataReg_Change() {
    const bool valida = ui_->ucoDataReg->Value().toDate().isValid();
    ui_->chkAlfabetico->setEnabled(valida);
    if (!valida) ui_->chkAlfabetico->setChecked(false);
}

void frmFPC::Toolbar_ButtonClick(const QString& chiave) {
    QAction* a = pulsante(chiave);
    // A key without a button, or whose button is disabled, does nothing, so the order of the steps
    // holds for whoever calls this method.
    if (!a || !a->isEnabled()) return;
    try {
        if (chiave == u"Elabora") {
            const QString percorso = ui_->lblPath->text();
            if (percorso.isEmpty()) {
                Seams::prompt().warning(u"Attenzione, percorso del database non specificato!"_s);
                return;
            }
            if (!QFileInfo::exists(percorso)) {
                Seams::prompt().warning(u"Attenzione, non esiste nessun database nel percorso indicato!"_s);
                return;
            }
            ElaboraDatiFPC();
        } else if (chiave == u"Importa") {
            ImportaDatiFPC();
        } else if (chiave == u"Salva") {
            (void)ui_->dbgFPC->commitEditor();
            (void)ui_->dbgFPC->updateData();
        } else if (chiave == u"Annulla") {
            // Tab 0 is enabled before tab 1 is closed, so there is a page to go back to. The work
            // table is not touched here.
            ui_->tabFPC->setTabEnabled(0, true);
            ui_->tabFPC->setTabEnabled(1, false);
            ui_->tabFPC->setCurrentIndex(0);
            pulsante(u"Elabora"_s)->setEnabled(true);
            for (const char* k : {"Salva", "Importa", "Stampa"})
                pulsante(QString::fromLatin1(k))->setEnabled(false);
        } else if (chiave == u"Stampa") {
            // On the grid's tab the button prints the list of rows; on any other it prints the
            // documents written by the import.
            if (ui_->tabFPC->currentIndex() == 1)
                StampaElenco();
            else
                StampaDocumenti();
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmFPC"_s);
    }
}

void frmFPC::ElaboraDatiFPC() {
    OpzioniLetturaFPC o;
    o.Servizi = ui_->chkServizi->isChecked();
    o.Eventi = ui_->chkEventi->isChecked();
    o.Ricevute = ui_->chkRicevute->isChecked();
    o.Fatture = ui_->chkFatture->isChecked();
    o.DataPagamento = ui_->optDate_0->isChecked();
    o.Dal = ui_->ucoDataDal->Value().toDate();
    o.Al = ui_->ucoDataAl->Value().toDate();
    LetturaFPC l;
    LetturaFPC::Esito esito;
    {
        // The block ends the life of Clessidra as soon as the reading is over, before the outcome
        // is examined.
        Clessidra clessidra;
        esito = l.ElaboraDatiFPC(ui_->lblPath->text(), o);
    }
    // Any other outcome leaves the options tab open and the earlier grid and prints as they were.
    if (esito != LetturaFPC::Esito::Elaborato) return;
    // The print groups of an earlier import no longer apply. Left here, they would also stop
    // aggiornaPulsanti from tying Stampa to the grid's rows.
    stampe_.clear();
    // Events raised while the grid loads must not start ricontrolla, which would load it again.
    flCaricamento_ = true;
    CaricaGriglia();
    flCaricamento_ = false;
    // The new tabs are enabled first and tab 0 is disabled last, when it is no longer current;
    // disabling the current tab would let Qt choose the next one.
    ui_->tabFPC->setTabEnabled(1, true);
    ui_->tabFPC->setTabEnabled(2, true);
    ui_->tabFPC->setCurrentIndex(1);
    ui_->tabFPC->setTabEnabled(0, false);
    ui_->txtLog->clear();
    pulsante(u"Elabora"_s)->setEnabled(false);
    pulsante(u"Salva"_s)->setEnabled(true);
    pulsante(u"Importa"_s)->setEnabled(true);
    aggiornaPulsanti();
}

// The row checks run over the work table (they write what they recognise), then
// the grid shows it.
void frmFPC::CaricaGriglia() {
    db::Connection& c = *Globale::Run().cnAzienda;
    GrigliaFPC controlli(ui_->optDate_0->isChecked());
    (void)controlli.ControllaTutto(c);
    // Copied before g.load, because dbgFPC_InitializeRow reads these members for each row while
    // the local checker is about to disappear.
    esiti_ = controlli.Esiti;
    gruppi_ = controlli.Gruppi;
    ultimaData_ = controlli.UltimaData;
    // One row that accepts a provisional number is enough to show the column; on the others
    // dbgFPC_InitializeRow locks the cell.
    bool provvisori = false;
    for (const GrigliaFPC::Esito& e : std::as_const(esiti_))
        provvisori = provvisori || e.ProvvisorioModificabile;

    GridBand gruppi;
    gruppi.key = u"Tipo"_s;
    // In SQL, NULL = NULL is not true, so missing dates are compared with an explicit pair of IS
    // NULL. Without it a service with no dates and 5 enrolments would show 0 in NumDoc. The
    // conditions are those of RigaFPC::delGruppo.
    gruppi.select =
        u"SELECT g.Tipo, g.ID, g.FlRinnovo, g.Progressivo, g.DataIni, g.DataFin, g.Descrizione, g.Serie, "
        u"g.IvaReg, "
        u"(SELECT COUNT(*) FROM TmpFPC d WHERE d.Flag IS NULL AND d.Tipo = g.Tipo AND d.ID = g.ID AND "
        u"d.FlRinnovo = g.FlRinnovo AND (d.DataIni = g.DataIni OR (d.DataIni IS NULL AND g.DataIni IS NULL)) "
        u"AND "
        u"(d.DataFin = g.DataFin OR (d.DataFin IS NULL AND g.DataFin IS NULL))) AS NumDoc "
        u"FROM TmpFPC g WHERE g.Flag = 'G'"_s;
    gruppi.orderBy = u"Tipo, ID"_s;
    gruppi.table = u"TmpFPC"_s;
    gruppi.keyColumns = {u"Tipo"_s, u"ID"_s, u"Progressivo"_s};
    gruppi.allowAdd = false;
    bool rinnovi = false, ricevute = false, fatture = false, split = false;
    {
        // One pass over the document rows tells which optional columns are worth showing. With
        // TipoFatturazione "1" on one row and "2" on another, both the receipt and the invoice
        // maximum are 1, so Serie and IvaReg both appear; a NULL type falls to ELSE and counts as
        // a receipt.
        db::Query q = c.query(
            u"SELECT MAX(FlRinnovo), MAX(CASE WHEN TipoFatturazione = '2' THEN 0 ELSE 1 END), "
            u"MAX(CASE WHEN TipoFatturazione = '2' THEN 1 ELSE 0 END), MAX(FlSplitPayment) FROM TmpFPC "
            u"WHERE Flag IS NULL"_s);
        if (q.next()) {
            rinnovi = q.integer(0) != 0;
            ricevute = q.integer(1) != 0;
            fatture = q.integer(2) != 0;
            split = q.integer(3) != 0;
        }
    }
    for (const Colonna& k : kGruppo) {
        const QString chiave = QString::fromLatin1(k.chiave);
        GridColumn col(chiave, QString::fromUtf8(k.didascalia), k.larghezza);
        if (chiave == u"Tipo") col.valueList(u"Tipo"_s);
        if (chiave == u"IvaReg") col.valueList(u"TabIvaReg"_s).hide(!fatture);
        if (chiave == u"Serie") col.maxLength(4).hide(!ricevute);
        if (chiave == u"FlRinnovo") col.flag().hide(!rinnovi);
        if (chiave == u"DataIni" || chiave == u"DataFin") col.data();
        // For a group the user can change the description, the receipt series and the VAT
        // register; the remaining columns identify it or are computed.
        if (chiave != u"Descrizione" && chiave != u"Serie" && chiave != u"IvaReg") col.readOnly();
        gruppi.columns << col;
    }

    GridBand documenti;
    documenti.key = u"TmpFPC"_s;
    documenti.parent = 0;
    // Documents hang under the group with the same five values, the same match used for NumDoc, so
    // the count agrees with the rows listed below it.
    documenti.parentKeys = {u"Tipo"_s, u"ID"_s, u"FlRinnovo"_s, u"DataIni"_s, u"DataFin"_s};
    documenti.childKeys = documenti.parentKeys;
    documenti.select = u"SELECT * FROM TmpFPC WHERE Flag IS NULL"_s;
    // The rows are sorted by the date chosen in the options, payment or registration, and then by
    // name.
    documenti.orderBy =
        (ui_->optDate_0->isChecked() ? u"DataPag"_s : u"DataReg"_s) + u", CognomeNome, RagSoc"_s;
    documenti.table = u"TmpFPC"_s;
    documenti.keyColumns = {u"Tipo"_s, u"ID"_s, u"Progressivo"_s};
    documenti.allowAdd = false;
    for (const Colonna& k : kDocumento) {
        const QString chiave = QString::fromLatin1(k.chiave);
        GridColumn col(chiave, QString::fromUtf8(k.didascalia), k.larghezza);
        if (chiave == u"Intestatario") col.valueList(u"Intestatario"_s);
        if (chiave == u"TipoFatturazione") col.valueList(u"TipoFatturazione"_s);
        if (chiave == u"Prestazione") col.valueList(u"TabPrestazioni"_s);
        if (chiave == u"Importo") col.importo().valuta();
        if (chiave == u"DataReg" || chiave == u"DataPag") col.data();
        if (chiave == u"FlSplitPayment") col.flag().hide(!split);
        if (chiave == u"Provvisorio") col.maxLength(10).hide(!provvisori);
        if (chiave != u"Prestazione" && chiave != u"Provvisorio") col.readOnly();
        documenti.columns << col;
    }
    Grid& g = *ui_->dbgFPC;
    g.setBands({gruppi, documenti});
    g.load(c);
    Globale::ImpostaGriglia(g, true);
    Globale::FiltraTasti(g, {{u"Serie"_s, {u"NP"_s, 4}}, {u"Provvisorio"_s, {u"NP"_s, 10}}});
    g.setCaption(u"Servizi ed Eventi elaborati"_s);
}

// The looks of the row checks: "Annulla" on a blocking cell and on the "Codice"
// of a group with a blocked row, "Info" on a warning cell and on the "N.Doc." of
// a group still without series or register; "Provv." editable only on the rows
// whose account takes part in the electronic order flow.
void frmFPC::dbgFPC_InitializeRow(GridRow& r) {
    const RigaFPC x = rigaDa(r);
    if (r.band() == 0) {
        const GrigliaFPC::EsitoGruppo eg = gruppi_.value(GrigliaFPC::ChiaveGruppo(x));
        // An empty name removes the look given by an earlier check, so a corrected row loses its
        // colour.
        r.setCellAppearance(u"NumDoc"_s, eg.Info ? u"Info"_s : QString());
        r.setCellAppearance(u"ID"_s, eg.Errore ? u"Annulla"_s : QString());
        return;
    }
    const GrigliaFPC::Esito e = esiti_.value(GrigliaFPC::Chiave(x));
    (void)r.setValue(u"Note"_s, e.Note);
    for (const Colonna& k : kDocumento) {
        const QString chiave = QString::fromLatin1(k.chiave);
        // A cell listed both as an error and as a warning takes the error's look, because that
        // test comes first.
        r.setCellAppearance(chiave, e.CelleErrore.contains(chiave) ? u"Annulla"_s
                                    : e.CelleInfo.contains(chiave) ? u"Info"_s
                                                                   : QString());
    }
    r.setCellLocked(u"Provvisorio"_s, !e.ProvvisorioModificabile);
    // This mark comes from the stored FlErrore column and not from the check results, and it
    // covers just the name and the note.
    const bool errore = r.value(u"FlErrore"_s).toInt() != 0;
    for (const char* k : {"CognomeNome", "Note"})
        r.setMark(QString::fromLatin1(k), u"Colore"_s, errore ? QVariant(kErrore) : QVariant());
}

// Used after an edit, a deletion or an exclusion. It rebuilds bands, results and rows as a whole,
// with the flag raised so that the load doesn't call it again.
void frmFPC::ricontrolla() {
    flCaricamento_ = true;
    CaricaGriglia();
    flCaricamento_ = false;
}

void frmFPC::escludiGruppo(GridRow& r, bool& annulla) {
    // Set before the question, so the grid's own deletion is cancelled whatever the answer; on a
    // yes, EscludiGruppo does the work on the table.
    annulla = true;
    const QString tipo = r.value(u"Tipo"_s).toString() == u"S" ? u"Servizio"_s : u"Evento"_s;
    if (!Seams::prompt().yes(u"Confermi l'esclusione dell'intero "_s + tipo + u"?"_s)) return;
    const RigaFPC g = rigaDa(r);
    GrigliaFPC::EscludiGruppo(*Globale::Run().cnAzienda, g);
    // Queued because this code runs inside the grid's deletion event: reloading at once would
    // replace the rows that the grid is still handling. The call runs when control is back in the
    // event loop.
    QMetaObject::invokeMethod(
        this, [this] { ricontrolla(); }, Qt::QueuedConnection);
}

void frmFPC::ImportaDatiFPC() {
    ParametriImportaFPC p;
    p.Percorso = ui_->lblPath->text();
    p.DataDocumenti = ui_->ucoDataReg->Value().toDate();
    p.Mastro = ui_->ucoPdcCF->Mastro;
    p.Conto = ui_->ucoPdcCF->Conto;
    p.Partita = ui_->ucoPdcCF->Partita;
    p.Categoria = ui_->ucoCatCFIscritti->Codice();
    // Code 0 means that no payment method was chosen and is passed on as an empty text.
    p.CodPag = ui_->ucoCodPag->Codice() != 0 ? ui_->ucoCodPag->CodiceTesto() : QString();
    p.AggiungiIBAN = ui_->chkAggiungiIBAN->isEnabled() && ui_->chkAggiungiIBAN->isChecked();
    p.DocDaIncassare = ui_->chkDocDaIncassare->isChecked();
    p.DocIncassati = ui_->chkDocIncassati->isChecked();
    p.Alfabetico = ui_->chkAlfabetico->isChecked();
    p.DataPagamento = ui_->optDate_0->isChecked();
    p.ScorporaIva = ui_->chkScorporaIvaFPC->isChecked();
    p.ElaboraFatture = ui_->chkFatture->isChecked();
    p.UltimaData = ultimaData_;
    (void)ui_->dbgFPC->commitEditor();
    (void)ui_->dbgFPC->updateData();
    // The edits still open in the grid have just been stored, so the import finds the last values
    // typed in the work table.
    ImportaFPC imp;
    bool fatto;
    {
        Clessidra clessidra;
        fatto = imp.ImportaDatiFPC(p);
    }
    // An import that was not carried out leaves the grid and its buttons as they are, so the user
    // can correct the rows and try again.
    if (!fatto) return;
    // Must be assigned before tab 1 is disabled below. That makes Qt leave the tab if it is
    // current, and the change calls aggiornaPulsanti, which would switch Stampa off if stampe_
    // were still empty.
    stampe_ = imp.Stampe;
    ui_->txtLog->setPlainText(imp.Log);
    // Empties the review grid, so the rows already imported can't be edited any more.
    ui_->dbgFPC->setBands({});
    pulsante(u"Importa"_s)->setEnabled(false);
    pulsante(u"Stampa"_s)->setEnabled(true);
    ui_->tabFPC->setTabEnabled(1, false);
}

void frmFPC::StampaElenco() {
    (void)Stampe::EseguiStampa(StampeFPC::LavoroElenco(), Stampe::Destinazione::Anteprima, {},
                               frmMain::Corrente());
}

void frmFPC::StampaDocumenti() {
    Clessidra clessidra;
    // Opens one preview for each series or register the import wrote to; with no groups nothing is
    // opened.
    for (const LavoroStampa& l : StampeFPC::LavoriDocumenti(stampe_))
        (void)Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima, {}, frmMain::Corrente());
}

void RegistraFinestraFPC() {
    RegistroFinestre::registraFinestra(u"frmFPC"_s, [] { return static_cast<QWidget*>(new frmFPC); });
}
