/*
 * Lists the contracts that carry a CIG code in a two-level grid, lets the user edit them, and runs
 * further work on the listed rows: paid amounts, CSV import, Excel summary and yearly XML dataset.
 * The first showEvent runs Form_Load, which ends in CaricaContratti, where the filter boxes become
 * the query of the grid. Loading leads to the row handlers: dbgCIG_RowsRead fills the cache of
 * parties and dbgCIG_InitializeRow draws icons, notes and optional columns from it.
 * CalcolaImportiPagati leaves its results in calcolati_ and segnalazioni_ and reloads, so that the
 * same row handler shows them. It also enables the Elabora button, which leads to
 * GeneraDataSetAppalti.
 */
#include "registers/frmContrattiCIG.h"

#include "body/claTabIvaCod.h"
#include "common/db/Db.h"
#include "common/excel/Esportazione.h"
#include "common/report/Report.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/values/Arrotondamenti.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "parties/claCliFor.h"
#include "parties/widgets/GrigliaContratti.h"
#include "registers/DataSetAppalti.h"
#include "registers/ImportaCIG.h"
#include "registers/ImportiPagati.h"
#include "registers/RiepilogoContratti.h"
#include "registers/ValoriRegistri.h"
#include "registers/claCIG.h"
#include "registers/claContrattoCIG.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmContrattiCIG.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Closes each message in the Note column, so a row with several findings shows one per line.
const QString kCRLF = u"\r\n"_s;

// An icon of the shared image list on a cell, by name ("Attenzione", "Annulla",
// "Info"), or none; the name stays with the cell as its mark "Icona".
void icona(GridRow& r, const QString& colonna, const QString& nome = {}) {
    // Both marks are written on each call. A call without a name therefore overwrites an earlier
    // icon with null, which is how a corrected cell loses its warning.
    r.setMark(colonna, u"Icona"_s, nome.isEmpty() ? QVariant() : QVariant(nome));
    r.setMark(colonna, u"Immagine"_s, nome.isEmpty() ? QVariant() : Globale::ListaImmagini().immagine(nome));
}

using valori_registri::importo;

// A null or unreadable cell gives an invalid QDate; callers test isValid() to tell "no date" from
// a real one.
QDate dataCella(const GridRow& r, const QString& colonna) {
    return r.value(colonna).toDate();
}

// Null counts as false, and so does 0; a flag never filled in behaves like one that is off.
bool vero(const QVariant& v) {
    return !v.isNull() && v.toInt() != 0;
}

}  // namespace

// Qt::Window keeps the form a separate top-level window even when a parent is given.
frmContrattiCIG::frmContrattiCIG(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::frmContrattiCIG>()) {
    // Must come first: the layout that takes the menu bar, the grid and the check boxes used below
    // exist only after setupUi.
    ui_->setupUi(this);
    menu_ = new QMenuBar(this);
    layout()->setMenuBar(menu_);
    QMenu* strumenti = menu_->addMenu(u"&Strumenti"_s);
    strumenti->setObjectName(u"mnuStrumenti"_s);
    // The object name is set along with the text, so an action can be found by a name that does
    // not change with its caption.
    const auto voce = [strumenti](const QString& nome, const QString& testo) {
        QAction* a = strumenti->addAction(testo);
        a->setObjectName(nome);
        return a;
    };
    mnuRiepilogoContratti = voce(u"mnuRiepilogoContratti"_s, u"&Esporta riepilogo contratti"_s);
    mnuVisualizzaIBAN = voce(u"mnuVisualizzaIBAN"_s, u"&Visualizza IBAN fornitore"_s);
    mnuAvvisoScadenzaContratti = voce(u"mnuAvvisoScadenzaContratti"_s, u"&Avviso di scadenza contratti"_s);
    // Qt flips the tick of a checkable action before triggered is emitted, so the handler has to
    // set it again from the number of days actually stored.
    mnuAvvisoScadenzaContratti->setCheckable(true);
    strumenti->addSeparator();
    mnuImportaCSV = voce(u"mnuImportaCSV"_s, u"Importa CIG da file CSV"_s);

    auto& ev = ui_->dbgCIG->events();
    ev.rowsRead = [this](const QVector<GridRow>& righe) { dbgCIG_RowsRead(righe); };
    ev.initializeRow = [this](GridRow& r, bool) { dbgCIG_InitializeRow(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& annulla) { dbgCIG_BeforeRowUpdate(r, annulla); };
    ev.afterRowInsert = [this](GridRow& r) { dbgCIG_AfterRowInsert(r); };
    ev.afterRowUpdate = [this](GridRow& r) { dbgCIG_AfterRowUpdate(r); };
    // The form asks its own question, so the grid's is switched off through chiedi. No is the
    // default, and any answer but Yes cancels the deletion.
    ev.beforeRowsDeleted = [](const QVector<GridRow>&, bool& annulla, bool& chiedi) {
        chiedi = false;
        annulla = Seams::prompt().message(u"Confermi la cancellazione del contratto/CIG?"_s, Buttons::YesNo,
                                          Icon::Question, {}, Answer::No) != Answer::Yes;
    };
    // Row and column of the click are ignored: a button in either band opens the same search for a
    // party.
    ev.clickCellButton = [this](GridRow&, const QString&) {
        Condivisa::CercaCliForGriglia(*ui_->dbgCIG, nullptr, QString());
    };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) { return dbgCIG_KeyDown(tasto); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    connect(mnuVisualizzaIBAN, &QAction::triggered, this, &frmContrattiCIG::mnuVisualizzaIBAN_Click);
    connect(mnuAvvisoScadenzaContratti, &QAction::triggered, this,
            &frmContrattiCIG::mnuAvvisoScadenzaContratti_Click);
    connect(mnuImportaCSV, &QAction::triggered, this, &frmContrattiCIG::ImportaCIGdaCSV);
    connect(mnuRiepilogoContratti, &QAction::triggered, this, &frmContrattiCIG::mnuRiepilogoContratti_Click);
    // clicked, unlike toggled, is not emitted when code changes the box, so only the user's own
    // click reloads the list.
    connect(ui_->chkAttivi, &QCheckBox::clicked, this, &frmContrattiCIG::chkAttivi_Click);
}

// Defined here and not in the header because unique_ptr needs the complete Ui type to delete it.
frmContrattiCIG::~frmContrattiCIG() = default;

// Qt sends a show event again whenever a hidden window reappears; aperta_ limits the set-up to the
// first one. Waiting for the first show also means that a value given to Anno after construction
// is still respected.
void frmContrattiCIG::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (aperta_) return;
    // Raised before Form_Load, so a show event arriving while the form is still loading cannot
    // start it twice.
    aperta_ = true;
    Form_Load();
}

// Accepts a menu text as it stands: the & that marks the shortcut letter is removed, so
// "&Strumenti" would be reported as "Strumenti".
void frmContrattiCIG::nonDisponibile(const QString& funzione) {
    QString f = funzione;
    f.remove(u'&');
    Seams::prompt().warning(f + u": funzione non disponibile in questa versione."_s);
}

void frmContrattiCIG::Form_Load() {
    try {
        const RunState& run = Globale::Run();
        // Zero means that no year was chosen; the working year of the session is taken.
        if (Anno == 0) Anno = run.AnnoCorrente;
        Globale::CentraForm(this);
        ui_->tabCIG->setCurrentIndex(0);
        // The dataset exists for years up to 2023. With Anno 2023 the second tab and the Elabora
        // button are visible, with 2024 both are hidden.
        const bool dataSet = Anno < 2024;
        ui_->tabCIG->setTabVisible(1, dataSet);
        // The rights must be read before the toolbar is built, since AggiungiPulsante receives
        // them, and before the first load, which passes FlModifica to the bands and the layout.
        autorizzazione_ = claAutorizzazione::Crea();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, Procedura, run.UtenteCorrente.Gruppo);
        Globale::ImpostaAspettoForm(this);
        const struct {
            const char* chiave;
            const char* immagine;
            const char* tooltip;
            int diritto;
        } pulsanti[] = {{"Trova", "Trova", "Carica i contratti/CIG", 0},
                        {"Calcola", "Test", "Calcola e/o visualizza gli importi pagati", 0},
                        {"Elabora", "Elabora", "Elabora il DataSet appalti in formato XML", 0},
                        {"Salva", "Salva", "Salva le modifiche apportate", 2},
                        {"Annulla", "Annulla", "Annulla le modifiche apportate", 2},
                        {"Excel", "Excel", "Esporta in Excel", 0}};
        for (const auto& p : pulsanti) {
            const QString k = QString::fromLatin1(p.chiave);
            QAction* a = Globale::AggiungiPulsante(ui_->Toolbar, k, k, QString::fromLatin1(p.immagine),
                                                   QString::fromUtf8(p.tooltip), autorizzazione_, p.diritto);
            // The key is captured by value because k lives only for one pass of the loop, while
            // the connection lasts as long as the button.
            connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
        }
        QAction* elabora = Globale::Pulsante(ui_->Toolbar, u"Elabora"_s);
        // Starts disabled: CalcolaImportiPagati enables it at its end, so the dataset is not
        // generated before that step has been gone through.
        elabora->setEnabled(false);
        if (!dataSet) elabora->setVisible(false);
        // The import creates contracts, so it asks for the right to insert; an administrator has
        // it in any case.
        mnuImportaCSV->setEnabled(run.UtenteCorrente.FlAdmin || autorizzazione_.flInserisci);
        // The second box always refers to the year after the first: with Anno 2023 the captions
        // end in 2023 and 2024.
        ui_->chkAttivi->setText(u"Contratti attivi nell'anno "_s + QString::number(Anno));
        ui_->chkAttiviBis->setText(u"Contratti attivi nell'anno "_s + QString::number(Anno + 1));
        ui_->txtDataDal->Anno = 0;
        ui_->txtDataAl->Anno = 0;

        GridModel& m = ui_->dbgCIG->model();
        GridValueList& scelta = m.valueList(u"SceltaContraente"_s);
        // Emptied before filling so that entries are not doubled. The blank entry lets the user
        // leave the choice open; for the others the stored value is the first two characters of
        // the text, so each text must begin with its own two-character code.
        scelta.clear();
        scelta.add(QString(), QString());
        for (const char* p : ElenchiContratti::kProcedure) {
            const QString t = QString::fromUtf8(p);
            scelta.add(t.left(2), t);
        }
        GridValueList& ruolo = m.valueList(u"Ruolo"_s);
        ruolo.clear();
        // The blank role has two spaces as its key, as wide as the codes taken from the texts. For
        // RuoloCliFor, dbgCIG_BeforeRowUpdate turns a value made only of spaces into null.
        ruolo.add(u"  "_s, QString());
        for (const char* p : ElenchiContratti::kRuoli) {
            const QString t = QString::fromUtf8(p);
            ruolo.add(t.left(2), t);
        }
        Globale::CaricaValueListIvaCod(m.valueList(u"TabIvaCod"_s));
        claAbilitazioni ab;
        // Role columns need both the feature switched on and the word "Ruoli" in its parameter.
        // The parameter is not read when the feature is off. The row handler later uses the flag
        // to unhide the columns.
        flRuoli =
            ab.DL190_Appalti() && ab.LeggiParametro(u"DL190_Appalti"_s, nullptr, true).contains(u"Ruoli"_s);
        mnuAvvisoScadenzaContratti->setChecked(ab.AlertGGContratti() > 0);
        Globale::FiltraTasti(*ui_->dbgCIG, {{u"CIG"_s, {u">A"_s, 10}},
                                            {u"CUP"_s, {u"A"_s, 15}},
                                            {u"NumCon"_s, {u"NP"_s, 9}},
                                            {u"DataCon"_s, {u"D"_s}},
                                            {u"DataSca"_s, {u"D"_s}},
                                            {u"DataInizio"_s, {u"D"_s}},
                                            {u"DataUltimazione"_s, {u"D"_s}},
                                            {u"DataDis"_s, {u"D"_s}},
                                            {u"Importo"_s, {u"NV"_s, 12, 2}},
                                            {u"ImportoNetto"_s, {u"NV"_s, 12, 2}},
                                            {u"ImportoLiquidato"_s, {u"NV"_s, 12, 2}}});
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmContrattiCIG"_s);
    }
    // Outside the try because CaricaContratti handles its own errors and reports them to the user.
    CaricaContratti();
}

// Builds the condition from the filter boxes, reloads the grid and returns false if a date is
// wrong or an error occurs, the message having been shown already. Conditions and values grow side
// by side: the ? marks are matched by position, so each value must be appended in the order of its
// condition.
bool frmContrattiCIG::CaricaContratti() {
    try {
        // Rows without a CIG never enter this list, whatever the filters say.
        QStringList condizioni{u"CIG IS NOT NULL AND CIG <> ''"_s};
        QVariantList valori;
        // An empty box sets no bound. With 01/03/2023 in the first box and nothing in the second,
        // the query gains "DataCon >= ?" and one value. Once a bound is set, contracts with a null
        // DataCon drop out, since SQL does not count a comparison with null as true.
        for (ucoData* d : {ui_->txtDataDal, ui_->txtDataAl}) {
            if (d->Text().trimmed().isEmpty()) continue;
            const QVariant v = d->Value();
            // A date that cannot be read stops the load before the grid is touched, so the
            // previous list stays on screen and the cursor goes to the wrong box.
            if (!v.isValid()) {
                Seams::prompt().error(u"Data non corretta!"_s);
                d->setFocus();
                return false;
            }
            condizioni << (d == ui_->txtDataDal ? u"DataCon >= ?"_s : u"DataCon <= ?"_s);
            valori << v.toDate();
        }
        if (ui_->chkAttivi->isChecked()) {
            // The SQL function that extracts a year differs between databases, so the expression
            // is taken from the dialect of the connection.
            const Dialect& dl = Globale::ConnessioneEnte().dialect();
            // With Anno 2023, y is 2023, or 2024 when the second box is ticked too. The second box
            // has an effect only together with the first.
            const int y = Anno + (ui_->chkAttiviBis->isChecked() ? 1 : 0);
            condizioni << u"(DataCIG IS NULL OR "_s + dl.year(u"DataCIG"_s) +
                              u" <= ? OR DataInizio IS NULL OR "_s + dl.year(u"DataInizio"_s) + u" <= ?)"_s;
            // Pushed twice because the condition above holds two placeholders.
            valori << y << y;
            condizioni << u"(DataUltimazione IS NULL OR NOT (FlChiuso = 1 AND "_s +
                              dl.year(u"DataUltimazione"_s) + u" < ?))"_s;
            valori << Globale::Run().AnnoCorrente;
        }
        // Upper-cased before an exact comparison, so a code typed in small letters finds the one
        // stored in capitals. Part of a code finds nothing.
        const QString cig = ui_->txtCIG->text().trimmed().toUpper();
        if (!cig.isEmpty()) {
            condizioni << u"CIG = ?"_s;
            valori << cig;
        }
        Grid& g = *ui_->dbgCIG;
        // The cache is dropped with the old rows, so names and tax codes changed in the meantime
        // are read afresh. nuovo_ falls back too, since the list is about to include whatever was
        // inserted.
        anagrafiche_.clear();
        nuovo_ = false;
        // The order matters: the bands define what load reads, and the layout is applied to the
        // grid once loaded. FlModifica goes to both bands and layout, so that they agree on
        // whether rows can be edited.
        g.setBands(Condivisa::BandeGrigliaContratti(condizioni.join(u" AND "_s), valori,
                                                    std::make_shared<ScrittoreContrattiCIG>(),
                                                    autorizzazione_.FlModifica));
        g.load(Globale::ConnessioneEnte());
        Condivisa::LayoutGrigliaContratti(this, g, autorizzazione_.FlModifica);
        // The caption is set when the grid reports its count rather than straight after load. With
        // 25 contracts it reads "CIG e Contratti (25)"; participants are not counted.
        g.whenCounted([this] {
            ui_->dbgCIG->setCaption(u"CIG e Contratti (%1)"_s.arg(ui_->dbgCIG->model().topRowCount()));
        });

        // The dataset fields are filled once per window. A later reload, such as the one after
        // Calcola, must not overwrite a title or address the user has typed. The flag is raised
        // before the query, so a failed read is not tried again either.
        if (!datiDataSet_) {
            datiDataSet_ = true;
            db::Query q = Globale::ConnessioneEnte().query(
                u"SELECT Titolo, Abstract, DataIns, DataAgg, Url FROM DataSetAppalti WHERE Anno = ?"_s,
                {Anno});
            QVector<QVariantList> righe;
            while (q.next()) righe.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
            const QString oggi = Seams::clock().today().toString(u"dd/MM/yyyy"_s);
            // Stored texts are used only if the year has exactly one row; otherwise the user gets
            // proposals with today's date. For Anno 2023 the proposed address ends in
            // "DatasetAppalti2023.xml", and its dotted part is left for the user to complete.
            if (righe.size() == 1) {
                const QVariantList& r = righe.front();
                ui_->txtTitolo->setText(r[0].toString());
                ui_->txtAbstract->setText(r[1].toString());
                ui_->txtDataIns->Text(r[2].toDate().toString(u"dd/MM/yyyy"_s));
                ui_->txtDataAgg->Text(r[3].toDate().toString(u"dd/MM/yyyy"_s));
                ui_->txtURL->setText(r[4].toString());
            } else {
                ui_->txtTitolo->setText(u"Pubblicazione legge 190"_s);
                ui_->txtAbstract->setText(u"Pubblicazione legge 190 - Elenco CIG relativi all'anno "_s +
                                          QString::number(Anno));
                ui_->txtDataIns->Text(oggi);
                ui_->txtDataAgg->Text(oggi);
                ui_->txtURL->setText(u"http:// .....  /DatasetAppalti"_s + QString::number(Anno) + u".xml"_s);
            }
        }
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

// On failure the user sees the error and the result is 0, which dbgCIG_InitializeRow treats like a
// code found once: no icon and no note.
int frmContrattiCIG::ContaContrattiCIG(const QString& CIG, int CliFor) {
    try {
        return claCIG().ContaContrattiCIG(CIG, CliFor);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        return 0;
    }
}

// Appends to what is already recorded for the code and adds no separator, so the message must
// bring its own line end.
void frmContrattiCIG::AggiungiSegnalazione(const QString& CIG, const QString& messaggio) {
    segnalazioni_[CIG] += messaggio;
}

// An unknown code gives an empty string and, unlike operator[], value() adds no entry to the map.
QString frmContrattiCIG::LeggiSegnalazione(const QString& CIG) const {
    return segnalazioni_.value(CIG);
}

// The parties of a page of rows, read at once.
void frmContrattiCIG::dbgCIG_RowsRead(const QVector<GridRow>& righe) {
    // Collects the codes that still have to be read, with one placeholder each. Rows with parties
    // 5, 5, 0 and 8 give the codes 5 and 8 and "?, ?", so a page costs one query instead of one
    // per row.
    QVariantList codici;
    QStringList segni;
    for (const GridRow& r : righe) {
        const int c = r.value(u"CliFor"_s).toInt();
        if (c != 0 && !anagrafiche_.contains(c)) {
            // The empty entry goes in before the query: a code repeated on the page is then asked
            // once, and a code missing from CliFor is not looked up again for each row that is
            // drawn.
            anagrafiche_.insert(c, {});
            codici << c;
            segni << u"?"_s;
        }
    }
    // Besides saving a query, this avoids "IN ()", which is not valid SQL.
    if (codici.isEmpty()) return;
    try {
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT Codice, Categoria, Progressivo, RagSoc, CodFisc, PIVA, IBAN FROM CliFor WHERE Codice IN ("_s +
                segni.join(u", "_s) + u")"_s,
            codici);
        while (q.next()) {
            const int c = int(q.integer(0));
            anagrafiche_[c] = {
                claCliFor::RagSocEstesa(c, q.text(1), int(q.integer(2)), q.text(3), QString(), false),
                q.text(4), q.text(5), q.text(6)};
        }
    } catch (const std::exception& e) {
        // Logged without a message box, since this runs while rows are being drawn. The rows
        // concerned show blank party data until the next load clears the cache.
        Errori::Registra(e, u"frmContrattiCIG.dbgCIG_RowsRead"_s);
    }
}

// Called for both bands: 0 is a contract, 1 a participant. It only changes what is displayed,
// through show, marks, locks and column visibility, and may run many times for the same row. Each
// check therefore also clears its icon when the cell is in order. Optional columns are unhidden by
// the first row that has something to put in them.
void frmContrattiCIG::dbgCIG_InitializeRow(GridRow& r) {
    try {
        Grid& g = *ui_->dbgCIG;
        const int cliFor = r.value(u"CliFor"_s).toInt();
        // Covers a row whose party did not pass through dbgCIG_RowsRead, for instance one just
        // typed or changed: its party is read alone.
        if (cliFor != 0 && !anagrafiche_.contains(cliFor)) dbgCIG_RowsRead({r});
        const Anagrafica a = cliFor != 0 ? anagrafiche_.value(cliFor) : Anagrafica{};
        r.show(u"DesCliFor"_s, a.RagSocExt);
        if (cliFor != 0) g.model().buffer().setColumnHidden(r.band(), u"DesCliFor"_s, false);
        icona(r, u"DesCliFor"_s, cliFor != 0 ? QString() : u"Attenzione"_s);
        // Participants need just the name and, where roles are in use, the role column. The checks
        // below concern contracts.
        if (r.band() != 0) {
            if (flRuoli) g.model().buffer().setColumnHidden(1, u"Ruolo"_s, false);
            return;
        }
        GridBuffer& b = g.model().buffer();
        // Results of the last calculation, found by contract id. They survive the reload because
        // calcolati_ belongs to the window, not to the grid.
        const auto calcolato = calcolati_.constFind(r.value(u"IdCIG"_s).toInt());
        if (calcolato != calcolati_.constEnd()) {
            r.show(u"Pagamenti"_s, calcolato->Pagamenti);
            // The calculation's text is kept in a mark and not in the visible cell. The visible
            // note is rebuilt from it each time, so drawing the row again does not repeat
            // messages.
            r.setMark(u"Note"_s, u"Segnalazione"_s,
                      calcolato->NotaLordo.isEmpty() ? QVariant() : QVariant(calcolato->NotaLordo + kCRLF));
            r.setMark(u"ImportoLiquidato"_s, u"Segnalazione"_s,
                      calcolato->Attenzione ? QVariant(u"Attenzione"_s) : QVariant());
        }
        r.show(u"CodiceFiscale"_s, a.CodFisc);
        r.show(u"PartitaIVA"_s, a.PIva);
        r.show(u"IBAN_CF"_s, a.IBAN);
        if (cliFor != 0) {
            b.setColumnHidden(0, u"CodiceFiscale"_s, false);
            b.setColumnHidden(0, u"PartitaIVA"_s, false);
        }
        // Starts from the calculation's text; the checks below append their messages through
        // messaggio, and the total is shown at the end.
        QString note = r.mark(u"Note"_s, u"Segnalazione"_s).toString();
        const auto messaggio = [&note](const QString& t) { note += t + kCRLF; };
        if (flVisualizzaIBAN) b.setColumnHidden(0, u"IBAN_CF"_s, false);

        if (!dataCella(r, u"DataInizio"_s).isValid()) {
            icona(r, u"DataInizio"_s, u"Attenzione"_s);
            messaggio(u"Manca la data iniziale"_s);
        } else {
            icona(r, u"DataInizio"_s);
        }
        const bool chiuso = vero(r.value(u"FlChiuso"_s));
        const bool ultimato = dataCella(r, u"DataUltimazione"_s).isValid();
        // Only a closed contract must have a completion date. An open one without it is in order,
        // and so is one with a date but not flagged as closed.
        if (chiuso && !ultimato) {
            icona(r, u"DataUltimazione"_s, u"Annulla"_s);
            messaggio(u"Manca la data di ultimazione"_s);
        } else {
            icona(r, u"DataUltimazione"_s);
        }
        const Amount pagato = importo(r, u"ImportoLiquidato"_s), netto = importo(r, u"ImportoNetto"_s),
                     lordo = importo(r, u"Importo"_s);
        // Cleared first because the three tests that follow can each set the icon again and none
        // of them has a branch to remove it.
        icona(r, u"ImportoLiquidato"_s);
        // Paying less than agreed is worth a warning only once the work is over. With a net amount
        // of 1000,00 and 800,00 paid, an open contract gets none and a completed one does; exactly
        // 1000,00 raises none in either case.
        if ((chiuso || ultimato) && pagato < netto) {
            icona(r, u"ImportoLiquidato"_s, u"Attenzione"_s);
            messaggio(u"L'importo pagato è inferiore all'importo contrattuale"_s);
        }
        if (r.mark(u"ImportoLiquidato"_s, u"Segnalazione"_s).toString() == u"Attenzione"_s)
            icona(r, u"ImportoLiquidato"_s, u"Attenzione"_s);
        // Paying more is reported whether the contract is open or not: 1200,00 paid on 1000,00
        // gives the icon and the message.
        if (pagato > netto) {
            icona(r, u"ImportoLiquidato"_s, u"Attenzione"_s);
            messaggio(u"L'importo pagato è superiore all'importo contrattuale"_s);
        }
        // An amount of zero is treated as not entered.
        if (lordo == Amount()) {
            icona(r, u"Importo"_s, u"Annulla"_s);
            messaggio(u"Manca l'importo contrattuale"_s);
        } else {
            icona(r, u"Importo"_s);
        }
        if (netto == Amount()) {
            icona(r, u"ImportoNetto"_s, u"Annulla"_s);
            messaggio(u"Manca l'importo al netto dell'IVA"_s);
        } else {
            icona(r, u"ImportoNetto"_s);
        }
        const QString cig = r.value(u"CIG"_s).toString().trimmed();
        // The count has a special value: -1 means the same code twice for one supplier, an error.
        // From 2 up the code is shared by different suppliers, which is merely pointed out: 3
        // gives "CIG presente 3 volte per fornitori diversi". With 0 or 1 the icon is removed.
        const int n = ContaContrattiCIG(cig, cliFor);
        if (n == -1) {
            icona(r, u"CIG"_s, u"Annulla"_s);
            messaggio(u"CIG presente due volte per lo stesso fornitore"_s);
        } else if (n >= 2) {
            icona(r, u"CIG"_s, u"Info"_s);
            messaggio(u"CIG presente "_s + QString::number(n) + u" volte per fornitori diversi"_s);
        } else {
            icona(r, u"CIG"_s);
        }
        if (!r.value(u"Pagamenti"_s).toString().isEmpty()) b.setColumnHidden(0, u"Pagamenti"_s, false);
        // Paid amounts are unhidden only after the Calcola step has been gone through in this
        // window.
        if (flCalcolato) {
            b.setColumnHidden(0, u"ImportoLiquidato"_s, false);
            b.setColumnHidden(0, u"flImpLiqManuale"_s, false);
        }
        // The paid amount can be typed only where the row is flagged as manual; elsewhere the cell
        // is locked. A null flag counts as not manual.
        r.setCellLocked(u"ImportoLiquidato"_s, !vero(r.value(u"flImpLiqManuale"_s)));
        if (flRuoli) b.setColumnHidden(0, u"RuoloCliFor"_s, false);
        // These reports are kept by CIG code, not by contract id, so contracts sharing a code show
        // the same text. This must stay after the count above, because its warning icon is meant
        // to replace the one set there.
        const QString segnalate = LeggiSegnalazione(cig);
        if (!segnalate.isEmpty()) {
            note += segnalate;
            icona(r, u"CIG"_s, u"Attenzione"_s);
        }
        r.show(u"Note"_s, note);
        if (!note.isEmpty()) b.setColumnHidden(0, u"Note"_s, false);
        if (!r.value(u"CodiceAppalto"_s).toString().isEmpty()) {
            b.setColumnHidden(0, u"CodiceAppalto"_s, false);
            flConCodiceAppalto = true;
        }
        if (dataCella(r, u"DataCIG"_s).isValid()) flConDataCIG = true;
        if (!r.value(u"CUP"_s).toString().isEmpty()) flConCUP = true;
    } catch (const std::exception& e) {
        Errori::Registra(e, u"frmContrattiCIG.dbgCIG_InitializeRow"_s);
    }
}

// Last check before a row is stored: setting annulla refuses it and leaves the user on the edit.
// The tests end at the first refusal, so one problem is reported at a time.
void frmContrattiCIG::dbgCIG_BeforeRowUpdate(GridRow& r, bool& annulla) {
    try {
        // A participant has a single check, made against the supplier of the contract it belongs
        // to; the contract rules below do not apply to it.
        if (r.band() != 0) {
            const QString e = DocumentoContrattoCIG::ControllaPartecipante(
                r.value(u"CliFor"_s).toInt(), r.parent().value(u"CliFor"_s).toInt());
            if (!e.isEmpty()) {
                Seams::prompt().error(e);
                annulla = true;
            }
            return;
        }
        // The code is compulsory, and spaces alone count as missing. CaricaContratti would not
        // list such a row anyway.
        if (r.value(u"CIG"_s).toString().trimmed().isEmpty()) {
            Seams::prompt().warning(u"Codice CIG non inserito correttamente!"_s);
            annulla = true;
            return;
        }
        // A contract may lack a supplier, but only on an explicit Yes; any other answer refuses
        // the row.
        if (r.value(u"CliFor"_s).toInt() == 0 &&
            Seams::prompt().message(u"Confermi il CIG senza anagrafica fornitore?"_s, Buttons::YesNo,
                                    Icon::Warning) != Answer::Yes) {
            annulla = true;
            return;
        }
        // A blank role is stored as null, so "no role" has one form in the table and not two.
        if (r.value(u"RuoloCliFor"_s).toString().trimmed().isEmpty() && !r.value(u"RuoloCliFor"_s).isNull())
            r.setValue(u"RuoloCliFor"_s, QVariant());
        const QDate con = dataCella(r, u"DataCon"_s), sca = dataCella(r, u"DataSca"_s),
                    dis = dataCella(r, u"DataDis"_s);
        // Dates are compared only when both are present. A contract of 10/05/2023 expiring on
        // 01/05/2023 is refused; equal dates pass.
        if (con.isValid() && sca.isValid() && con > sca) {
            Seams::prompt().warning(u"Attenzione: la data del contratto è successiva alla data scadenza!"_s);
            annulla = true;
            return;
        }
        if (dis.isValid() && sca.isValid() && dis > sca) {
            Seams::prompt().warning(u"Attenzione: la data della disdetta è successiva alla data scadenza!"_s);
            return;
        }
        // A cancellation cannot come before the contract it ends; one on the same day is accepted.
        if (dis.isValid() && con.isValid() && dis < con) {
            Seams::prompt().warning(
                u"Attenzione: la data della disdetta è precedente alla data del contratto!"_s);
            annulla = true;
            return;
        }
        // Just a warning: annulla stays false and the row is saved, as payments above the amount
        // do occur and are flagged again by the row handler.
        if (importo(r, u"ImportoNetto"_s) < importo(r, u"ImportoLiquidato"_s))
            Seams::prompt().warning(
                u"L'importo netto pagato sul CIG non dovrebbe essere superiore all'importo del CIG!"_s);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        // If a check itself fails, the row is refused rather than stored unchecked.
        annulla = true;
    }
}

// Gives the flags of a new row a definite false instead of null. For a contract it also raises
// nuovo_, which makes the Salva button reload the list.
void frmContrattiCIG::dbgCIG_AfterRowInsert(GridRow& r) {
    if (r.band() == 0) {
        r.setValue(u"FlChiuso"_s, false);
        nuovo_ = true;
    } else {
        r.setValue(u"FlPartecipante"_s, false);
        r.setValue(u"FlAggiudicatario"_s, false);
    }
}

void frmContrattiCIG::dbgCIG_AfterRowUpdate(GridRow&) {
    // Lets pending events run before the refresh. They may call other handlers of this window, so
    // no row reference should be kept across this call.
    QApplication::processEvents();
    Globale::AggiornaGriglia(*ui_->dbgCIG);
}

// Returns true when the key has been dealt with here and false to leave it to the grid. An
// exception also ends in false.
bool frmContrattiCIG::dbgCIG_KeyDown(int tasto) {
    try {
        Grid& g = *ui_->dbgCIG;
        GridRow r = g.activeRow();
        // With no active row, as in an empty list, Insert is the only key that acts, and it can
        // add only a contract because there is none to hold a participant.
        if (!r.isValid()) {
            if (tasto != Qt::Key_Insert || !autorizzazione_.FlModifica) return false;
            GridRow nuova = g.addRow(0);
            if (nuova.isValid()) g.setActiveCell(nuova, u"CIG"_s);
            return true;
        }
        const QString colonna = g.activeColumn();
        if (tasto == Qt::Key_Insert && autorizzazione_.FlModifica) {
            // Insert: a new contract; Shift+Insert: a new participant of the active contract.
            const bool partecipante = (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
            // The cell being edited and its row are saved before a new one is added. If
            // dbgCIG_BeforeRowUpdate refuses the row, nothing is inserted, yet the key counts as
            // handled.
            g.commitEditor();
            if (!g.updateData()) return true;
            // On a participant row the parent is used, so Shift+Insert adds a sibling and not a
            // child of a participant.
            GridRow contratto = r.band() == 0 ? r : r.parent();
            GridRow nuova = partecipante ? g.addRow(1, contratto) : g.addRow(0);
            if (nuova.isValid()) {
                // A new participant under a collapsed contract would be out of sight, so the
                // contract is opened before the cell is activated.
                if (partecipante) g.expand(contratto);
                g.setActiveCell(nuova, partecipante ? u"DesCliFor"_s : u"CIG"_s);
            }
            return true;
        }
        // F9 on the net amount works it out from the gross one and the VAT code of the row.
        // Without a code nothing is written.
        if (tasto == Qt::Key_F9 && colonna.compare(u"ImportoNetto"_s, Qt::CaseInsensitive) == 0) {
            g.commitEditor();
            const QString codice = r.value(u"CodIVA"_s).toString();
            if (codice.isEmpty()) return true;
            Amount netto;
            try {
                claTabIvaCod iva(&Globale::ConnessioneEnte());
                if (iva.Cerca(codice) == claTabIvaCod::EsitoCerca::Trovato) {
                    const Amount cento = Amount::fromUnits(100);
                    // Net is gross times 100 divided by 100 plus the rate, rounded to cents. With
                    // a rate of 22, 1220,00 becomes 1000,00 and 100,00 becomes 81,97. Multiplying
                    // and dividing in one step avoids rounding in between.
                    netto = Globale::ArrotondaCentesimi(
                        importo(r, u"Importo"_s).mulDiv(cento, cento + iva.Aliquota, Rounding::HalfEven));
                }
            } catch (const std::exception&) {
                // A failed lookup gives zero, the same value netto has when the code is not found.
                netto = Amount();
            }
            (void)r.write(u"ImportoNetto"_s, QVariant::fromValue(netto), GridWrite::WithEvents);
            return true;
        }
        if (tasto == Qt::Key_Delete && colonna.compare(u"CodIVA"_s, Qt::CaseInsensitive) == 0) {
            g.commitEditor();
            (void)r.write(u"CodIVA"_s, QVariant(), GridWrite::WithEvents);
            return true;
        }
        // The name is only displayed; the link to the party is CliFor. Deleting therefore writes
        // null there and then blanks the shown name, which is not a stored value.
        if (tasto == Qt::Key_Delete && colonna.compare(u"DesCliFor"_s, Qt::CaseInsensitive) == 0) {
            (void)r.write(u"CliFor"_s, QVariant(), GridWrite::WithEvents);
            r.show(u"DesCliFor"_s, QString());
            return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

// The keys are those of the button table in Form_Load; an unknown one does nothing.
void frmContrattiCIG::Toolbar_ButtonClick(const QString& chiave) {
    Grid& g = *ui_->dbgCIG;
    if (chiave == u"Trova") {
        CaricaContratti();
    } else if (chiave == u"Salva") {
        g.commitEditor();
        g.updateData();
        const GridRow r = g.activeRow();
        // Reloads only if a contract was inserted and the active row has no changes left. Changes
        // still pending mean that the save was refused, and a reload would throw away what the
        // user typed.
        if (!(r.isValid() && r.hasChanges()) && nuovo_) CaricaContratti();
    } else if (chiave == u"Annulla") {
        g.cancelActive();
    } else if (chiave == u"Calcola") {
        CalcolaImportiPagati();
    } else if (chiave == u"Elabora") {
        if (Seams::prompt().yes(
                u"Confermi la generazione del 'DataSet Appalti' coi dati presenti nella selezione?"_s))
            GeneraDataSetAppalti();
    } else if (chiave == u"Excel") {
        if (Seams::prompt().yes(u"Confermi l'esportazione dell'elenco?"_s))
            Globale::EsportaGriglia(g.model(), 1, this);
    }
}

// The flag is never lowered here, so the column stays until the window is closed. The reload is
// what makes the row handler unhide it.
void frmContrattiCIG::mnuVisualizzaIBAN_Click() {
    flVisualizzaIBAN = true;
    CaricaContratti();
}

void frmContrattiCIG::mnuAvvisoScadenzaContratti_Click() {
    try {
        claAbilitazioni ab;
        const std::optional<QString> r = Seams::prompt().input(
            u"Inserisci il numero dei giorni di anticipo sulla scadenza del contratto per l'emissione "
            u"dell'avviso "
            u"all'avvio della procedura (oppure 0 per eliminare l'avviso)"_s,
            {}, QString::number(ab.AlertGGContratti()));
        bool ok = false;
        // Read in Italian notation, with the comma for decimals: "30" gives 30 and "7,6" is
        // rounded to 8 below. A cancelled box or a text that is not a number leaves ok false, and
        // nothing is stored.
        const double v = r ? QLocale(QLocale::Italian).toDouble(r->trimmed(), &ok) : 0;
        if (ok) {
            const int giorni = int(std::lround(v));
            (void)ab.AlertGGContratti(giorni);
            mnuAvvisoScadenzaContratti->setChecked(giorni > 0);
        } else {
            // Nothing was stored, so the tick that the click has just flipped is put back to match
            // the saved number.
            mnuAvvisoScadenzaContratti->setChecked(ab.AlertGGContratti() > 0);
        }
    } catch (const std::exception&) {
    }
}

// Calculates on request the amounts paid on the listed contracts, reloads the list to show them
// and, if all is well, opens the way to the dataset. Yes recalculates, No just shows the amounts
// already stored, Cancel leaves all as it was.
void frmContrattiCIG::CalcolaImportiPagati() {
    Grid& g = *ui_->dbgCIG;
    try {
        g.commitEditor();
        // The calculation works on the database by contract id, so edits still in the grid must be
        // saved first; if a row is refused, the calculation does not start.
        if (!g.updateData()) return;
        const QVector<GridRow> righe = g.model().buffer().topRows();
        if (righe.isEmpty()) {
            Seams::prompt().error(u"Non ci sono contratti da elaborare!"_s);
            return;
        }
        // The sibling product's commitments are not read by this program: nothing is
        // computed rather than every amount written as 0.
        if (Condivisa::FlBrenvik()) {
            nonDisponibile(u"Calcolo importi pagati"_s);
            return;
        }
        const Answer ricalcola =
            Seams::prompt().message(u"Vuoi ricalcolare gli importi pagati sui contratti?"_s,
                                    Buttons::YesNoCancel, Icon::Question, {}, Answer::No);
        if (ricalcola == Answer::Cancel) return;
        // Declared outside the block below because they are shown after the reload. They stay
        // empty when the user chooses not to recalculate.
        QString bloccanti, anomalie;
        if (ricalcola == Answer::Yes) {
            flErroriBloccanti = false;
            flAggiornaDate = false;
            const Answer date = Seams::prompt().message(
                u"Vuoi effettuare l'aggiornamento automatico della data di inizio e ultimazione in base ai "
                u"dati "
                u"inseriti?"_s,
                Buttons::YesNoCancel, Icon::Question, {}, Answer::No);
            if (date == Answer::Cancel) return;
            flAggiornaDate = date == Answer::Yes;
            OpzioniImportiPagati o;
            o.Anno = Anno;
            o.AnnoCorrente = Globale::Run().AnnoCorrente;
            o.AggiornaDate = flAggiornaDate;
            o.Attivi = ui_->chkAttivi->isChecked();
            o.AttiviBis = ui_->chkAttiviBis->isChecked();
            const QVariant al = ui_->txtDataAl->Value();
            // The closing date is offered as a limit only if it falls in the current year. With
            // current year 2024, 30/06/2024 leads to the question and 31/12/2023 does not.
            // Answering No calculates without that limit.
            if (al.isValid() && al.toDate().year() == o.AnnoCorrente) {
                const QString testo = ui_->txtDataAl->Text();
                const Answer r =
                    Seams::prompt().message(u"Vuoi calcolare gli importi pagati al "_s + testo + u"?"_s,
                                            Buttons::YesNoCancel, Icon::Question);
                if (r == Answer::Cancel) return;
                if (r == Answer::Yes) o.DataAl = al.toDate();
            }
            QVector<int> ids;
            for (const GridRow& r : righe) ids << r.value(u"IdCIG"_s).toInt();
            EsitoImportiPagati e;
            {
                // Lives only inside this block, so the wait cursor is gone before the message
                // boxes that follow.
                Clessidra clessidra;
                // Rows must not be edited while their amounts are being calculated. The inner
                // catch enables the grid again and passes the error on to the outer one, which
                // reports it.
                g.setEnabled(false);
                try {
                    e = CalcolaImportiPagati::Calcola(Globale::ConnessioneEnte(), ids, o);
                } catch (...) {
                    g.setEnabled(true);
                    throw;
                }
                g.setEnabled(true);
            }
            // Kept in the window and not in a local variable: a later pass answered with No still
            // finds the outcome of the last calculation.
            flErroriBloccanti = e.bloccante();
            bloccanti = e.ErroriBloccanti;
            anomalie = e.Anomalie;
            // Assigned, not appended, so running the calculation twice does not repeat the text
            // for a code.
            for (auto it = e.Segnalazioni.constBegin(); it != e.Segnalazioni.constEnd(); ++it)
                segnalazioni_[it.key()] = it.value();
            // Results of the previous run go first. Contracts that were not calculated get no
            // entry, and their rows show no payment details.
            calcolati_.clear();
            for (const PagatoContratto& p : e.Contratti)
                if (p.Calcolato) calcolati_.insert(p.IdCIG, {p.Pagamenti, p.NotaLordo, p.Attenzione});
            if (e.CIGMultipli)
                Seams::prompt().info(
                    u"La procedura ha rilevato la presenza di CIG multipli (CIG associati a più fornitori)"_s);
        }
        // Must be set before the reload, because the row handler reads it to unhide the paid
        // amounts.
        flCalcolato = true;
        ui_->txtDataAgg->Text(Seams::clock().today().toString(u"dd/MM/yyyy"_s));
        CaricaContratti();
        if (!bloccanti.isEmpty() || !anomalie.isEmpty()) {
            QString testo;
            if (!bloccanti.isEmpty()) testo = u"Errori bloccanti:"_s + kCRLF + bloccanti;
            testo += kCRLF + u"Anomalie non bloccanti:"_s + kCRLF + anomalie;
            FinestraTesto::mostra(testo, false);
            // Any answer but Yes ends here, leaving Elabora as it was and the filters open, so the
            // user can correct the data and calculate again.
            if (Seams::prompt().message(u"Il sistema ha rilevato anomalie: vuoi continuare?"_s,
                                        Buttons::YesNo, Icon::Warning) != Answer::Yes)
                return;
        }
        // The dataset describes a whole year, so a list narrowed to one CIG does not enable it,
        // nor do blocking errors. Trova and the options are then shut, so that they cannot change
        // the list between the calculation and the dataset.
        if (ui_->txtCIG->text().trimmed().isEmpty() && !flErroriBloccanti) {
            Globale::Pulsante(ui_->Toolbar, u"Elabora"_s)->setEnabled(true);
            Globale::Pulsante(ui_->Toolbar, u"Trova"_s)->setEnabled(false);
            ui_->fraOpzioni->setEnabled(false);
        }
    } catch (const std::exception& e) {
        // Makes sure the grid can be used again wherever the error arose; enabling it twice does
        // no harm.
        g.setEnabled(true);
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Closing the file dialog gives no name and ends the import silently.
void frmContrattiCIG::ImportaCIGdaCSV() {
    const std::optional<QString> file = Seams::files().openFile(u"Apri documento contenente i CIG"_s,
                                                                QString(), u"File di testo CSV (*.csv)"_s);
    if (!file || file->isEmpty()) return;
    try {
        ui_->dbgCIG->commitEditor();
        if (!ui_->dbgCIG->updateData()) return;
        // The leading :: points to the global name, as this method is called the same.
        const ::ImportaCIGdaCSV::Risultato r = ::ImportaCIGdaCSV::Importa(Globale::ConnessioneEnte(), *file);
        // Other outcomes leave the list as it is.
        if (r.esito == ::ImportaCIGdaCSV::Esito::Importato) CaricaContratti();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Exports a summary of the listed contracts in two steps: Prepara readies the data and returns the
// fields, then TmpContrattiCIG is exported with them. The second step depends on the first, so
// their order is fixed.
void frmContrattiCIG::mnuRiepilogoContratti_Click() {
    try {
        Grid& g = *ui_->dbgCIG;
        g.commitEditor();
        if (!g.updateData()) return;
        const QVector<GridRow> righe = g.model().buffer().topRows();
        if (righe.isEmpty()) {
            Seams::prompt().error(u"Nessun contratto trovato!"_s);
            return;
        }
        if (!Seams::prompt().yes(u"Confermi l'esportazione dell'elenco riepilogativo dei contratti?"_s))
            return;
        QVector<int> ids;
        for (const GridRow& r : righe) ids << r.value(u"IdCIG"_s).toInt();
        QStringList avvisi;
        const QString campi = RiepilogoContratti::Prepara(Globale::ConnessioneEnte(), ids, CodiceFiscaleEnte,
                                                          DenominazioneEnte, avvisi);
        // Shown one at a time before the export; they inform the user and do not stop it.
        for (const QString& a : avvisi) Seams::prompt().warning(a);
        Globale::EsportaTabellaExcel(u"TmpContrattiCIG"_s, u"Riepilogo contratti"_s, campi);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Goes through gates in a fixed order: saved edits, checked header, built document, validation,
// file name. A failure at one of them ends the method with a message, and no file is written
// before the last.
void frmContrattiCIG::GeneraDataSetAppalti() {
    try {
        // Brings the dataset tab forward, so the user sees the title, dates and address being used
        // when one of them is rejected.
        ui_->tabCIG->setCurrentIndex(1);
        Grid& g = *ui_->dbgCIG;
        // The dataset reads the stored contracts: pending edits are written first.
        g.commitEditor();
        if (!g.updateData()) return;
        const QVector<GridRow> righe = g.model().buffer().topRows();
        DatiDataSetAppalti d;
        d.Anno = Anno;
        d.DenominazioneEnte = DenominazioneEnte;
        d.CodiceFiscaleEnte = CodiceFiscaleEnte;
        d.Titolo = ui_->txtTitolo->text();
        d.Abstract = ui_->txtAbstract->text();
        d.Url = ui_->txtURL->text();
        d.DataIns = ui_->txtDataIns->Value().toDate();
        d.DataAgg = ui_->txtDataAgg->Value().toDate();
        d.UsaPartitaIVA = ui_->chkPartitaIVA->isChecked();
        // An empty answer means accepted. The check comes before SalvaRiga, so rejected header
        // data is not stored.
        const QString rifiuto = DataSetAppalti::Controlla(d, righe.size());
        if (!rifiuto.isEmpty()) {
            Seams::prompt().error(rifiuto);
            return;
        }
        db::Connection& c = Globale::ConnessioneEnte();
        // Stored before the document is built: the header typed by the user is kept for the next
        // time even if the contracts turn out to contain errors.
        DataSetAppalti::SalvaRiga(c, d);
        QVector<int> ids;
        for (const GridRow& r : righe) ids << r.value(u"IdCIG"_s).toInt();
        QString errori;
        const DataSetAppalti::Documento doc = DataSetAppalti::Costruisci(c, ids, d, errori);
        // Errors in the contracts are listed together in a text window, so they can be corrected
        // in one round; the document is then dropped.
        if (!errori.isEmpty()) {
            FinestraTesto::mostra(u"Errori riscontrati nei dati: "_s + kCRLF + errori);
            return;
        }
        QString esito;
        if (!DataSetAppalti::Valida(doc.get(), esito)) {
            FinestraTesto::mostra(esito);
            return;
        }
        const std::optional<QString> nome = Seams::files().saveFile(
            u"Salva Dataset Appalti"_s, u"DataSetAppalti"_s + QString::number(Anno) + u".xml"_s,
            u"eXtensible Markup Language XML (*.xml)"_s);
        if (!nome) return;
        // The name needs "xml" somewhere in it, in any case: "dati.XML" is accepted, "dati.txt" is
        // refused.
        if (!nome->contains(u"xml"_s, Qt::CaseInsensitive)) {
            Seams::prompt().warning(u"Il nome indicato non è corretto!"_s);
            return;
        }
        // An earlier file of the same name is removed first, so the new text is written to a fresh
        // file.
        QFile::remove(*nome);
        FilePrivati::ScriviSuDisco(*nome, DataSetAppalti::Testo(doc.get()));
        Seams::prompt().info(u"Creato il file "_s + *nome);
        if (Seams::prompt().yes(u"Vuoi procedere con la compilazione della dichiarazione di adempimento "
                                u"'MOD-LG1902012' da inviare ad ANAC?"_s)) {
            // An empty path means that the form is not installed. The dataset is already on disk
            // by then, so this ends in a warning and undoes nothing.
            const QString modulo = Globale::PercorsoFileStampa(u"MOD-LG1902012-1.3"_s, u".pdf"_s);
            if (modulo.isEmpty())
                Seams::prompt().warning(u"Modulo MOD-LG1902012-1.3.pdf non trovato"_s);
            else
                Seams::desktop().open(modulo);
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmContrattiCIG::chkAttivi_Click() {
    CaricaContratti();
}

// Makes the window available by name. It must run before anyone asks for "frmContrattiCIG"; each
// request served by the function creates a new window without a parent.
void RegistraFinestraContrattiCIG() {
    RegistroFinestre::registraFinestra(u"frmContrattiCIG"_s,
                                       [] { return static_cast<QWidget*>(new frmContrattiCIG); });
}
