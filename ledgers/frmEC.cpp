/*
 * Runs a window that lists either due dates or documents to be paid, and posts a payment for the
 * active row to the journal. Cerca chooses the list and carica loads it; elenco_ then tells the
 * row handlers, the total and the posting which columns to read, while filtro_ keeps the
 * conditions the list was loaded with. Posting takes two steps: PreparaContabilizzazione fills the
 * second tab from the active row and stores the open amount in aperto_, then ContabilizzaScadenze
 * checks the tab against it and saves. The active row must stay the same between the two, so the
 * list and its toolbar are out of reach meanwhile.
 */
#include "ledgers/frmEC.h"

#include "body/claEsercizio.h"
#include "charts/claPdcEP.h"
#include "charts/ucoPdcEP.h"
#include "common/db/Db.h"
#include "common/excel/frmExport.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/PulsantiBarra.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "common/widgets/ucoValuta.h"
#include "journal/claPN.h"
#include "journal_window/StampePN.h"
#include "ledgers/widgets/CampiFinestre.h"
#include "parties/claCliFor.h"
#include "parties/ucoCliFor.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmEC.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// A null flag counts as false, the same as 0, so a column never filled in reads as not set.
bool vero(const QVariant& v) {
    return !v.isNull() && v.toInt() != 0;
}

// The typed amount, or nothing when the text is not an amount.
std::optional<Amount> importoScritto(const QString& testo) {
    // One euro sign is accepted, and only at the start; the second trim removes the space that may
    // follow it. A sign after the number is left in the text given to the parser.
    QString t = testo.trimmed();
    if (t.startsWith(QChar(0x20AC))) t = t.mid(1).trimmed();
    const std::optional<Amount> a = Amount::parseIt(t);
    if (!a) return std::nullopt;
    // Rounding can itself exceed the range of Amount. That case is treated like unreadable text,
    // so the caller has a single way to refuse the input.
    try {
        return a->rounded(2, Rounding::HalfAwayFromZero);
    } catch (const AmountOverflow&) {
        return std::nullopt;
    }
}

// Any value other than D, an empty one included, gives D.
QString altroSegno(const QString& segno) {
    return segno == u"D"_s ? u"A"_s : u"D"_s;
}

}  // namespace

frmEC::frmEC(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(std::make_unique<Ui::frmEC>()),
      autorizzazione_(claAutorizzazione::Crea()) {
    ui_->setupUi(this);
    // The permissions must be read before ImpostaForm, which hands them to the toolbar buttons. An
    // exception is handled here, so the window object still gets built and its events are still
    // connected below.
    try {
        Globale::CentraForm(this);
        const RunState& run = Globale::Run();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuScadenzario"_s,
                                       run.UtenteCorrente.Gruppo);
        ImpostaForm();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmEC"_s);
    }
    auto& ev = ui_->dbgPN->events();
    // This handler fills nomi_ with the party names, and dbgPN_InitializeRow takes them from there
    // without reading the database row by row.
    ev.rowsRead = [this](const QVector<GridRow>& righe) { dbgPN_RowsRead(righe); };
    ev.initializeRow = [this](GridRow& r, bool) { dbgPN_InitializeRow(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgPN_BeforeRowUpdate(r, cancel); };
    ev.activeRowChanged = [this](GridRow& r) { dbgPN_AfterRowActivate(r); };
    ev.afterRowUpdate = [this](GridRow&) { Globale::AggiornaGriglia(*ui_->dbgPN); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    connect(ui_->ucoToolbarMod, &ucoToolbar::ButtonClick, this, &frmEC::ucoToolbarMod_ButtonClick);
    connect(ui_->ucoPdcEP, &CampoRicerca::AfterClick, this, &frmEC::ucoPdcEP_AfterClick);
}

// Defined here, where ui_frmEC.h is included, because destroying the unique_ptr needs the complete
// type Ui::frmEC.
frmEC::~frmEC() = default;

void frmEC::ImpostaForm() {
    Globale::AggiungiPulsanti(ui_->Toolbar,
                              {{u"Trova", u"Trova", u"Trova le Ritenute d'Acconto Registrate", 0},
                               {u"Salva", u"Salva", u"Salva le modifiche apportate", 2},
                               {u"Annulla", u"Annulla", u"Annulla le modifiche apportate", 2},
                               {u"Aggiorna", u"Link", u"Controlla la partita e aggiorna lo stato", 2},
                               {u"Contabilizza", u"PrimaNotaMod", u"Contabilizza il Mandato", 1},
                               {u"Excel", u"Excel", u"Esporta in Excel", 0},
                               {u"Espandi", u"Espandi", u"Espandi tutte le righe", 5},
                               {u"Raggruppa", u"Raggruppa", u"Raggruppa tutte le righe", 5}},
                              autorizzazione_, [this](const QString& k) { Toolbar_ButtonClick(k); });
    // The button starts hidden and appears when dbgPN_AfterRowActivate finds a row that can be
    // posted.
    Globale::Pulsante(ui_->Toolbar, u"Contabilizza"_s)->setVisible(false);
    // The posting tab stays hidden until PreparaContabilizzazione opens it, and TornaElenco hides
    // it again.
    ui_->tabEC->setTabVisible(1, false);
    ucoToolbar& mod = *ui_->ucoToolbarMod;
    mod.ButtonCustomAdd(u"PrimaNotaMod"_s, u"Contabilizza"_s, u"Contabilizza la riscossione"_s);
    mod.ButtonCustomAdd(u"Annulla"_s, u"Annulla"_s, u"Annulla l'operazione"_s);
    mod.Border(false);
    ui_->ucoPdcEP->Tipo = u"C"_s;
    ui_->ucoDataReg->Anno = qint16(Globale::Run().AnnoCorrente);
    // A credit note's instalment is posted with its minus sign.
    ui_->ucoImpPag->Negativi(true);

    const claEsercizio& es = Globale::Esercizio();
    scadenzarioManuale_ = Globale::Abilitazioni().ScadenzarioManuale();
    // Hidden by default, and shown again only when payments are managed and the manual register is
    // enabled. rateizzazioni tests this visibility, so hiding the box also switches the instalment
    // mode off.
    ui_->chkScadenzarioManuale->setVisible(false);
    if (es.GestPag) {
        setWindowTitle(u"Pagamenti"_s);
        ui_->txtPartita->setVisible(false);
        ui_->lblPartita->setVisible(false);
        if (scadenzarioManuale_) {
            ui_->chkScadenzarioManuale->setVisible(true);
            ui_->chkScadenzarioManuale->setChecked(true);
        }
    }
    // The field is the validator's parent and deletes it. The text can hold nothing but a number
    // up to 99999999, so the conversion in filtro cannot overflow.
    ui_->txtPartita->setValidator(new QIntValidator(0, 99999999, ui_->txtPartita));
    Grid& g = *ui_->dbgPN;
    g.setCaption({});
    GridModel& m = g.model();
    Globale::CaricaValueListPagamenti(m.valueList(u"TabPag"_s));
    Globale::CaricaValueList(m.valueList(u"CdR"_s), u"TabCdR"_s);
    Globale::CaricaValueList(m.valueList(u"UPB"_s), u"TabUPB"_s);
    Globale::CaricaValueList(m.valueList(u"Serie"_s), u"TabSerie"_s);
    Globale::ImpostaAspettoForm(this);
    ui_->tabEC->setCurrentIndex(0);
}

bool frmEC::rateizzazioni() const {
    // isVisibleTo tells whether the box would show once the window is shown, so the answer is
    // right even before that. isVisible would be false as long as the window itself is hidden.
    return ui_->chkScadenzarioManuale->isVisibleTo(this) && ui_->chkScadenzarioManuale->isChecked();
}

Scadenzario::Filtro frmEC::filtro() const {
    Scadenzario::Filtro f;
    f.CliFor = ui_->ucoCliFor->Codice;
    f.Dal = dataDi(ui_->ucoDataDal);
    f.Al = dataDi(ui_->ucoDataAl);
    f.DataScadenza = ui_->chkDataScadenza->isChecked();
    // A hidden field gives 0 whatever it contains, and an empty one gives 0 as well, since
    // toLongLong returns 0 for text that is not a number.
    f.Partita = ui_->txtPartita->isVisibleTo(this) ? ui_->txtPartita->text().trimmed().toLongLong() : 0;
    f.Tutte = ui_->chkTutte->isChecked();
    f.ChiusoModificabile = rateizzazioni();
    const claEsercizio& es = Globale::Esercizio();
    f.GestCdR = es.GestCdR;
    f.GestUPB = es.GestUPB;
    return f;
}

void frmEC::Cerca() {
    const claEsercizio& es = Globale::Esercizio();
    // The due dates come first: with both GestEC and GestPag on, they are what is listed. GestPag
    // alone gives the documents, unless the instalment box is ticked. With neither setting and no
    // instalment mode nothing is loaded.
    if (es.GestEC || rateizzazioni())
        CaricaScadenzario();
    else if (es.GestPag)
        CaricaPagamenti();
}

void frmEC::CaricaScadenzario() {
    // Kept in a field so that CalcolaTotale later uses the same conditions as the rows, even if
    // the user has changed the search fields in the meantime.
    filtro_ = filtro();
    carica(Scadenzario::BandeScadenzario(filtro_), Elenco::Scadenzario);
}

void frmEC::CaricaPagamenti() {
    filtro_ = filtro();
    carica(Scadenzario::BandePagamenti(filtro_), Elenco::Pagamenti);
}

void frmEC::carica(const QVector<GridBand>& bande, Elenco e) {
    Clessidra clessidra;
    Globale::Pulsante(ui_->Toolbar, u"Contabilizza"_s)->setVisible(false);
    Grid& g = *ui_->dbgPN;
    // Names are cached for one load only. Emptying the cache here lets a new search pick up
    // changed names and retry those that could not be read.
    nomi_.clear();
    splitMostrato_ = false;
    try {
        // Set before the load, because the row handlers choose their column names from it while
        // the rows arrive.
        elenco_ = e;
        g.setBands(bande);
        Globale::ImpostaGriglia(g, true);
        g.setCaption({});
        // Deleting and changing rows need both the consent of the band and the user's permission;
        // either one missing is enough to block them.
        for (int b = 0; b < bande.size(); ++b)
            g.model().setAllowed(b, false, bande[b].allowDelete && autorizzazione_.FlElimina,
                                 bande[b].allowUpdate && autorizzazione_.FlModifica);
        if (e == Elenco::Scadenzario) Globale::FiltraTasti(g, {{u"DataSca"_s, {u"D"_s, 0, 0}}});
        g.load(Globale::ConnessioneEnte());
        for (int b = 0; b < bande.size(); ++b) Globale::OrdinaColonne(g, b);
        g.view()->collapseAll();
    } catch (const std::exception& ex) {
        // With no list in use and no bands, the total, the check of an item and the posting all
        // stop at their first test, so none of them works on a list loaded halfway.
        elenco_ = Elenco::Nessuno;
        g.setBands({});
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(ex.what()), Buttons::Ok);
        return;
    }
    // The count and the total once the first screen is shown.
    g.whenCounted([this, &g, e] {
        // This callback can run after carica has returned, out of reach of its try block, so it
        // needs one of its own.
        try {
            const int n = g.model().topRowCount();
            g.setCaption(e == Elenco::Scadenzario ? u"Trovate: "_s + QString::number(n) + u" scadenze"_s
                                                  : u"Trovati: "_s + QString::number(n) + u" documenti"_s);
            CalcolaTotale();
        } catch (const std::exception& ex) {
            Errori::Confine(ex, u"frmEC.Cerca"_s);
        }
    });
}

void frmEC::CalcolaTotale() {
    // No list means no conditions worth totalling, and the label keeps its previous content.
    if (elenco_ == Elenco::Nessuno) return;
    const Scadenzario::Statement s = elenco_ == Elenco::Scadenzario ? Scadenzario::TotaleScadenzario(filtro_)
                                                                    : Scadenzario::TotalePagamenti(filtro_);
    const Amount totale = Globale::ConnessioneEnte().scalarAmount(s.sql, s.valori);
    // The sign is shown by colour and not by a minus: a total of -150 appears as 150 in red. Zero
    // and positive totals are blue.
    ui_->lblTotale->setText(Globale::TestoEuro(totale.abs()));
    QPalette p = ui_->lblTotale->palette();
    p.setColor(QPalette::WindowText, totale < Amount() ? QColor(Qt::red) : QColor(Qt::blue));
    ui_->lblTotale->setPalette(p);
}

void frmEC::dbgPN_RowsRead(const QVector<GridRow>& righe) {
    // The names of the page's parties not met yet, read in one statement.
    QList<int> nuovi;
    for (const GridRow& r : righe) {
        if (r.band() != 0) continue;
        const QVariant v = r.value(elenco_ == Elenco::Scadenzario ? u"CliForScad"_s : u"CliFor"_s);
        // A code is skipped when it is null, already cached or already queued from this page, so
        // each party is asked for once even if it fills many rows.
        if (v.isNull() || nomi_.contains(v.toInt()) || nuovi.contains(v.toInt())) continue;
        nuovi << v.toInt();
    }
    if (nuovi.isEmpty()) return;
    QHash<int, QString> trovati;
    // If the read fails, trovati stays empty and the codes are still cached with empty names. They
    // are not asked for again until the next load empties the cache.
    try {
        trovati = claCliFor::RagSocEstese(nuovi);
    } catch (const std::exception&) {
        // The names are shown only: a failed read leaves them empty.
    }
    // A party that is not there keeps an empty name, and is not looked for again.
    for (int codice : nuovi) nomi_.insert(codice, trovati.value(codice));
}

void frmEC::dbgPN_InitializeRow(GridRow& r) {
    try {
        const bool gestEC = Globale::Esercizio().GestEC;
        if (r.band() == 0) {
            const QVariant cf = r.value(elenco_ == Elenco::Scadenzario ? u"CliForScad"_s : u"CliFor"_s);
            r.setValue(u"DesCliFor"_s, cf.isNull() ? QString() : nomi_.value(cf.toInt()));
            if (elenco_ == Elenco::Scadenzario) {
                if (gestEC) {
                    // The due date of a closed instalment cannot be edited. Without GestEC, which
                    // is the case of the manual instalments, this lock is not applied.
                    r.setCellLocked(u"DataSca"_s, vero(r.value(u"FlChiuso"_s)));
                    const QString segno = r.value(u"Segno"_s).toString();
                    r.setCellAppearance(u"Importo"_s, segno == u"D"_s   ? u"Dare"_s
                                                      : segno == u"A"_s ? u"Avere"_s
                                                                        : QString());
                }
            } else {
                const bool split = vero(r.value(u"FlSplitPayment"_s));
                // The tax is taken off only for documents flagged as split payment; for the others
                // it stays inside the balance.
                const Amount iva = split ? GridBuffer::amountOf(r.value(u"TotIva"_s)) : Amount();
                // The flag makes the first such row request the column and the later ones skip it,
                // so the request is queued once per load.
                if (split && !splitMostrato_) {
                    // The column is shown once the rows are in, not while one is prepared.
                    splitMostrato_ = true;
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            // The queued call runs later, when another list may have been loaded.
                            // The column belongs to the documents, so the call gives up if they
                            // are no longer shown.
                            if (elenco_ != Elenco::Pagamenti) return;
                            ui_->dbgPN->model().setColumnHidden(0, u"TotIvaSP"_s, false);
                            ui_->dbgPN->applyColumns();
                        },
                        Qt::QueuedConnection);
                }
                // A split payment document of 1220 with 220 of tax and 400 already paid leaves
                // 600. Without the flag the same figures leave 820.
                const Amount saldo = GridBuffer::amountOf(r.value(u"TotDoc"_s)) - iva -
                                     GridBuffer::amountOf(r.value(u"TotPag"_s));
                const Amount dare = GridBuffer::amountOf(r.value(u"ImportoDare"_s));
                const Amount avere = GridBuffer::amountOf(r.value(u"ImportoAvere"_s));
                // Handles negative documents too. Debit 100 against credit 0 gives D, and so does
                // debit -50 against 0; debit 0 against credit 100 gives A, as do two zeros.
                // ContabilizzaScadenze repeats this rule and the two must agree.
                const bool inDare = (dare > Amount() && dare > avere) || (dare < Amount() && dare < avere);
                r.setValue(u"TotIvaSP"_s, QVariant(iva));
                r.setValue(u"Saldo"_s, QVariant(saldo));
                r.setValue(u"Segno"_s, inDare ? u"D"_s : u"A"_s);
                const QString aspetto = inDare ? u"Dare"_s : u"Avere"_s;
                r.setCellAppearance(u"TotDoc"_s, aspetto);
                r.setCellAppearance(u"Saldo"_s, aspetto);
            }
            return;
        }
        // From here on the rows are those of the lower bands, which get their type and account
        // description only with GestEC.
        if (!gestEC) return;
        const QString banda = r.bandKey();
        if (banda == u"ImpegniSCA"_s || banda == u"AccertamentiSCA"_s) {
            r.setValue(u"TipoReg"_s, banda == u"ImpegniSCA"_s ? u"Impegno"_s : u"Accertamento"_s);
            // Column keys compare without case: "DesPdCF" is filled as "DesPdcF".
            Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, r);
        } else if (banda == u"MandatiSCA"_s || banda == u"ReversaliSCA"_s) {
            r.setValue(u"TipoReg"_s, banda == u"MandatiSCA"_s ? u"Mandato"_s : u"Reversale"_s);
            Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
        }
    } catch (const std::exception& e) {
        // Caught row by row, so an error in preparing one row does not pass out of the handler
        // into the grid.
        Errori::Registra(e, u"frmEC.dbgPN"_s);
    }
}

void frmEC::dbgPN_BeforeRowUpdate(GridRow& r, bool& cancel) {
    if (r.band() != 0 || elenco_ != Elenco::Scadenzario) return;
    const QVariant scad = r.value(u"DataSca"_s);
    const QVariant reg = r.value(u"DataReg"_s);
    // The check works on text, so both dates are written in the same format first. The
    // registration date is the earliest due date accepted, and a missing one is passed as an empty
    // limit.
    const QString testo = scad.isNull() ? QString() : scad.toDate().toString(u"dd/MM/yyyy"_s);
    const QString minima = reg.isNull() ? QString() : reg.toDate().toString(u"dd/MM/yyyy"_s);
    const QString msg = Globale::ControllaData(testo, u"La data di scadenza"_s, 0, minima);
    if (!msg.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + msg);
        // Setting cancel is what refuses the update; the warning alone would not stop it.
        cancel = true;
    }
}

void frmEC::dbgPN_AfterRowActivate(GridRow& r) {
    QAction* a = Globale::Pulsante(ui_->Toolbar, u"Contabilizza"_s);
    // Hidden first, so each early return below leaves it hidden and a button shown for the
    // previous row does not linger.
    a->setVisible(false);
    if (!r.isValid() || r.band() != 0) return;
    bool mostra = false;
    if (scadenzarioManuale_ && rateizzazioni()) {
        // In instalment mode the button needs the due dates on screen and a row still open. If the
        // box was ticked while the documents are still listed, it stays hidden until a new search.
        mostra = elenco_ == Elenco::Scadenzario && !vero(r.value(u"FlChiuso"_s));
    } else if (Globale::Esercizio().GestPag && elenco_ == Elenco::Pagamenti) {
        // With the open-item listing shown (GestEC on too) there is nothing to post
        // from here: its rows carry no balance of a document.
        mostra = !GridBuffer::amountOf(r.value(u"Saldo"_s)).isZero();
    }
    // A row that can be posted is not enough; the user must also be allowed to insert, since
    // posting creates a journal entry.
    a->setVisible(mostra && autorizzazione_.flInserisci);
}

void frmEC::Aggiorna() {
    GridRow r = ui_->dbgPN->activeRow();
    // Only the due dates of the open-item listing carry an item to check.
    if (!r.isValid() || r.band() != 0 || elenco_ != Elenco::Scadenzario) return;
    const QVariant dataDoc = r.value(u"DataDoc"_s);
    const int annoCorrente = Globale::Run().AnnoCorrente;
    // The year is passed only when the document is dated in the current one. With 2024 as current
    // year, a document of 2024 gives 2024, while one of 2023 or without a date gives 0.
    const int anno =
        !dataDoc.isNull() && dataDoc.toDate().isValid() && dataDoc.toDate().year() == annoCorrente
            ? annoCorrente
            : 0;
    const int codChiuso = r.value(u"CodChiuso"_s).isNull() ? 0 : r.value(u"CodChiuso"_s).toInt();
    db::Connection& cn = Globale::ConnessioneEnte();
    bool elaborata = false;
    {
        db::Transaction t(cn);
        elaborata = righeEC_.ElaboraPartita(r.value(u"CliForScad"_s).toInt(), r.value(u"Partita"_s).toInt(),
                                            anno, codChiuso) == PartiteAperte::EsitoPartita::Elaborata;
        if (elaborata) t.commit();
    }
    // The refusal is told once its transaction is rolled back.
    if (!elaborata && !righeEC_.MsgErr.isEmpty()) Seams::prompt().warning(righeEC_.MsgErr);
    // The rows and the total are read again after a refusal as well, so the window shows what is
    // stored whatever the outcome.
    ui_->dbgPN->model().requery();
    CalcolaTotale();
}

void frmEC::PreparaContabilizzazione() {
    try {
        GridRow r = ui_->dbgPN->activeRow();
        if (!r.isValid() || r.band() != 0 || elenco_ == Elenco::Nessuno) return;
        const bool rate = elenco_ == Elenco::Scadenzario;
        GridBuffer& b = ui_->dbgPN->model().buffer();
        // Takes the text as the grid formats it, so the description shows dates and amounts just
        // as the user sees them in the row.
        const auto testo = [&](const QString& colonna) {
            return b.displayText(0, colonna, r.value(colonna));
        };
        const QString colImporto = rate ? u"Importo"_s : u"Saldo"_s;
        QString des = u"Doc. nr. "_s + testo(u"NumDoc"_s) + u" del "_s + testo(u"DataDoc"_s);
        if (rate) des += u" Scad."_s + testo(u"DataSca"_s);
        des += u" di "_s + testo(colImporto) + u"  ("_s + r.value(u"DesCliFor"_s).toString() + u")"_s;
        ui_->lblScadenza->setText(des);

        // Remembered as the limit for the amount typed on the tab, which starts out equal to it:
        // the instalment's amount or the document's remaining balance.
        aperto_ = GridBuffer::amountOf(r.value(colImporto));
        ui_->ucoImpPag->Value(aperto_);
        ui_->ucoImpPag->setProperty("Tag", Globale::TestoEuro(aperto_));
        ui_->txtDescrizione->setText(des.left(ui_->txtDescrizione->maxLength()));

        // The party's account: its record's (instalment) or the document row's.
        ucoPdcEP& cf = *ui_->ucoPdcCF;
        cf.Clear();
        claCliFor anagrafica;
        // Looked up in both cases, although a document takes its account from its own row, because
        // the message further down needs the party's name.
        const bool trovata = anagrafica.Cerca(intero(r.value(rate ? u"CliForScad"_s : u"CliFor"_s))) ==
                             claCliFor::EsitoCerca::Trovato;
        if (rate) {
            if (trovata) {
                cf.Mastro = anagrafica.Mastro;
                cf.Conto = anagrafica.Conto;
                cf.Partita = anagrafica.Partita;
            }
        } else {
            cf.Mastro = intero(r.value(u"Mastro"_s));
            cf.Conto = intero(r.value(u"Conto"_s));
            cf.Partita = intero(r.value(u"Partita"_s));
        }
        // One part of the code different from zero is enough to show a text here, while the
        // posting asks for all three. With none, the user is told and the tab still opens.
        if (cf.Mastro != 0 || cf.Conto != 0 || cf.Partita != 0) {
            claPdcEP conto;
            cf.Text(conto.Cerca(cf.Mastro, cf.Conto, cf.Partita) == claPdcEP::EsitoCerca::Trovato
                        ? conto.DescrizioneExt
                        : cf.Codice());
        } else {
            Seams::prompt().info(u"Il cliente \""_s + (trovata ? anagrafica.RagSoc : QString()) +
                                 u"\" non ha la codifica sul conto di riferimento!"_s);
        }

        // The list is disabled and the toolbar hidden because ContabilizzaScadenze reads the
        // active row again. If the user could move to another row, the amounts on the tab would
        // belong to a different document.
        ui_->tabEC->setTabEnabled(0, false);
        ui_->tabEC->setTabVisible(1, true);
        ui_->tabEC->setTabEnabled(1, true);
        ui_->tabEC->setCurrentIndex(1);
        ui_->Toolbar->setVisible(false);
        ui_->txtDescrizione->setFocus();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmEC.PreparaContabilizzazione"_s);
    }
}

bool frmEC::ContabilizzaScadenze() {
    GridRow r = ui_->dbgPN->activeRow();
    if (!r.isValid() || r.band() != 0 || elenco_ == Elenco::Nessuno) return false;
    const bool rate = elenco_ == Elenco::Scadenzario;
    const int anno = Globale::Run().AnnoCorrente;
    try {
        // 1. The page, every fault on its line.
        QString msg;
        const QVariant data = ui_->ucoDataReg->Value();
        // The field is bound to the year: an entry of the year is dated in it.
        if (!data.isValid() || data.toDate().year() != anno)
            msg += u"data di registrazione non corretta\r\n"_s;
        // An unreadable text becomes an empty optional and is refused by the next test, so the
        // zero put in its place is not posted.
        const std::optional<Amount> letto = importoScritto(ui_->ucoImpPag->Text());
        const Amount importo = letto.value_or(Amount());
        // The limit follows the sign of the open amount. With 100 open, 100 passes and 101 is
        // refused; with -100 open, -100 passes and -101 is refused. Part payments are allowed,
        // zero is not.
        if (!letto || importo.isZero() || (aperto_ > Amount() && importo > aperto_) ||
            (aperto_ < Amount() && importo < aperto_))
            msg += u"importo non corretto\r\n"_s;
        const ucoPdcEP& cf = *ui_->ucoPdcCF;
        const ucoPdcEP& cassa = *ui_->ucoPdcEP;
        if (cf.Mastro == 0 || cf.Conto == 0 || cf.Partita == 0) msg += u"conto anagrafico non inserito\r\n"_s;
        if (cassa.Mastro == 0 || cassa.Conto == 0 || cassa.Partita == 0)
            msg += u"conto cassa non inserito\r\n"_s;
        if (!msg.isEmpty()) {
            Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + msg);
            return false;
        }
        if (!Seams::prompt().yes(u"Confermi la contabilizzazione?"_s)) return false;

        // Held in an optional so it can be ended by hand before the closing messages, while an
        // early return or an exception still ends it.
        std::optional<Clessidra> clessidra(std::in_place);
        const int cliFor = intero(r.value(rate ? u"CliForScad"_s : u"CliFor"_s));
        claPN pn;
        // A reference to the header inside pn, not a copy. That is why t.NumReg can be read after
        // the save to print the entry.
        claPNTesta& t = pn.Testa();
        t.Anno = anno;
        t.flNew = true;
        t.NumReg = 0;
        t.DataReg = data.toDate();
        const QVariant dataDoc = r.value(u"DataDoc"_s);
        if (!dataDoc.isNull() && dataDoc.toDate().isValid()) t.DataDoc = dataDoc.toDate();
        t.NumDoc = r.value(u"NumDoc"_s).isNull() ? QString() : r.value(u"NumDoc"_s).toString();
        t.Descrizione = ui_->txtDescrizione->text();
        t.FlProvvis = false;
        t.TotIVA = Amount();
        t.TotDoc = importo;

        // 2. The side of the item: the cash row takes it, the party row the other.
        QString segno;
        if (rate) {
            segno = r.value(u"Segno"_s).toString();
        } else {
            const Amount dare = GridBuffer::amountOf(r.value(u"ImportoDare"_s));
            const Amount avere = GridBuffer::amountOf(r.value(u"ImportoAvere"_s));
            // Decides the side as dbgPN_InitializeRow does, so the entry is posted on the side the
            // grid showed.
            const bool inDare = (dare > avere && dare > Amount()) || (dare < avere && dare < Amount());
            segno = inDare ? u"D"_s : u"A"_s;
            const Amount netto = inDare ? dare - avere : avere - dare;
            t.Causale = inDare ? u"RV"_s : u"PA"_s;
            // Compares with the net of the entry's rows, not with the open balance. Paying 400 on
            // a document whose rows net to 1000 therefore asks for confirmation, and a no leaves
            // before anything is written.
            if (netto.abs() != importo.abs() &&
                !Seams::prompt().yes(
                    u"Attenzione, l'importo del documento non corrisponde al dettaglio sulla "
                    u"registrazione. Vuoi continuare?"_s))
                return false;
        }
        // The rows carry amounts without sign, so a negative amount swaps the sides instead. An
        // item on D for 100 gives cash D and party A; the same item for -100 gives cash A and
        // party D, both with 100.
        const bool positivo = importo >= Amount();
        const auto riga = [&](int numero, const ucoPdcEP& conto, int anagrafica, const QString& lato) {
            claPNRiga& x = pn.righe().Item(pn.righe().AddNew());
            x.Anno = anno;
            x.NumReg = -1;
            x.Riga = numero;
            x.Mastro = conto.Mastro;
            x.Conto = conto.Conto;
            x.Partita = conto.Partita;
            x.CliFor = anagrafica;
            x.Segno = lato;
            x.Importo = importo.abs();
            x.CodIVA.clear();
            x.FlMovFin = false;
            // Returns the address of the row just added, so the caller can set FlagPag on the
            // party row alone.
            return &x;
        };
        riga(1, cassa, 0, positivo ? segno : altroSegno(segno));
        riga(2, cf, cliFor, positivo ? altroSegno(segno) : segno)->FlagPag = rate ? u"D"_s : QString();
        // A document payment records which entry it pays, by year and number, and keeps the sign
        // of the amount. An instalment needs no such row, since it is closed directly below.
        if (!rate) {
            claPNRigaRif& rif = pn.RigheRif().Item(pn.RigheRif().AddNew());
            rif.Anno = anno;
            rif.Riga = 1;
            rif.CliFor = cliFor;
            rif.Importo = importo;
            rif.AnnoPN = intero(r.value(u"Anno"_s));
            rif.NumRegPN = intero(r.value(u"NumReg"_s));
        }

        // 3. The entry and the instalment's close, one transaction: a close that
        // fails undoes the entry, so an instalment is never posted twice.
        QString esito;
        // Done before the transaction opens, so a refusal here has nothing to undo.
        if (pn.PreparaSalva(esito) == EsitoPN::Fallito) {
            if (!esito.isEmpty()) Seams::prompt().error(u"Aggiornamento Prima Nota interrotto\r\n"_s + esito);
            return false;
        }
        db::Connection& cn = Globale::ConnessioneEnte();
        bool salvata = false;
        QString rifiuto;
        {
            db::Transaction tr(cn);
            // The order matters: the instalment is closed only after the entry is saved, and a
            // false from ChiudiScadenza leaves the block without commit. The reason is kept in
            // rifiuto because the message waits until the transaction has ended.
            if (pn.Salva(esito, true) != EsitoPN::Fatto) {
                rifiuto = esito;
            } else if (rate && !claPN::ChiudiScadenza(cn, intero(r.value(u"Riga"_s)))) {
                rifiuto = u"la scadenza non è più aperta: chiusa o eliminata nel frattempo"_s;
            } else {
                tr.commit();
                salvata = true;
            }
        }
        // Told once the transaction is over, the entry undone with it.
        if (!salvata) {
            if (!rifiuto.isEmpty())
                Seams::prompt().error(u"Aggiornamento Prima Nota interrotto\r\n"_s + rifiuto);
            return false;
        }
        clessidra.reset();
        Seams::prompt().info(u"Prima Nota aggiornata correttamente\r\n"_s + esito);
        // The entry is already committed here, so the answer affects the print alone and the
        // method returns true in either case.
        if (Seams::prompt().yes(u"Vuoi stampare la registrazione di PrimaNota?"_s))
            StampaRegistrazione(anno, t.NumReg);
        return true;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmEC.ContabilizzaScadenze"_s);
        return false;
    }
}

void frmEC::StampaRegistrazione(int anno, int numReg) {
    // Errors are handled here and do not reach ContabilizzaScadenze. Otherwise a failed print
    // would make it return false for an entry that is already stored.
    try {
        Clessidra clessidra;
        (void)Stampe::EseguiStampa(StampePN::LavoroRegistrazione(anno, numReg),
                                   Stampe::Destinazione::Anteprima, {}, frmMain::Corrente(), false);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmEC.StampaRegistrazione"_s);
    }
}

void frmEC::ucoToolbarMod_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"PrimaNotaMod"_s) {
            // After a refusal or an error the tab stays open with what the user typed, ready to be
            // corrected and tried again.
            if (!ContabilizzaScadenze()) return;
            // The list is loaded again before it is shown, so the user returns to rows that take
            // the new entry into account.
            Cerca();
            TornaElenco();
        } else if (chiave == u"Annulla"_s) {
            TornaElenco();
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmEC.ucoToolbarMod_"_s + chiave);
    }
}

void frmEC::ucoPdcEP_AfterClick() {
    // The search offers cash accounts only, also after a choice.
    ui_->ucoPdcEP->Tipo = u"C"_s;
}

void frmEC::TornaElenco() {
    // Undoes what PreparaContabilizzazione set up. The list is enabled again before it is made the
    // current tab.
    ui_->tabEC->setTabEnabled(0, true);
    ui_->tabEC->setTabVisible(1, false);
    ui_->tabEC->setCurrentIndex(0);
    ui_->Toolbar->setVisible(true);
}

void frmEC::EsportaElenco() {
    if (!Seams::prompt().yes(u"Confermi l'esportazione dell'elenco?"_s)) return;
    GridModel& m = ui_->dbgPN->model();
    // Nothing to export if no list was loaded, or if a failed load left the grid without bands.
    if (!m.isLoaded() || m.buffer().bandCount() == 0) return;
    Globale::EsportaGriglia(m, 1, this);
}

void frmEC::Toolbar_ButtonClick(const QString& chiave) {
    try {
        Grid& g = *ui_->dbgPN;
        if (chiave == u"Trova"_s) {
            Cerca();
        } else if (chiave == u"Salva"_s) {
            // The cell being edited is closed first, so the value just typed is part of what
            // updateData saves.
            g.commitEditor();
            g.updateData();
        } else if (chiave == u"Annulla"_s) {
            // The same order applies to undoing: the open editor is dropped first, then the
            // changes of the active row.
            g.discardEditor();
            g.cancelActive();
        } else if (chiave == u"Aggiorna"_s) {
            Aggiorna();
        } else if (chiave == u"Contabilizza"_s) {
            PreparaContabilizzazione();
        } else if (chiave == u"Excel"_s) {
            EsportaElenco();
        } else if (chiave == u"Espandi"_s) {
            g.view()->expandAll();
        } else if (chiave == u"Raggruppa"_s) {
            g.view()->collapseAll();
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmEC."_s + chiave);
    }
}

void frmEC::closeEvent(QCloseEvent* e) {
    // A true result keeps the window open: the event is ignored and the base class does not see
    // it.
    if (Globale::AnnullaModifiche(*ui_->dbgPN)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void RegistraFinestraEC() {
    // Registers a function, not a window. Each call creates a new frmEC without a parent and hands
    // the pointer to whoever asked for it.
    RegistroFinestre::registraFinestra(u"frmEC"_s, [] { return static_cast<QWidget*>(new frmEC); });
}
