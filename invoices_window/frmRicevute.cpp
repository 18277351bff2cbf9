/*
 * Lists, edits, prints and mails receipts in a window with two pages, page 0 for the list and page
 * 1 for the editor. CercaRicevute fills the list from the search fields; opening a row copies it
 * into the editor, loads documento_ and then loads the rows grid. The pair serieCaricata_ and
 * numRegCaricato_ holds the stored key of the open receipt: the rows are read and written under
 * it, so the head must be saved before a row can be added. The value of stato_ decides which
 * buttons and fields are usable, and the current page decides whether deleting, printing and
 * mailing act on the list or on the editor.
 */
#include "invoices_window/frmRicevute.h"

#include "body/claEnte.h"
#include "body/frmTabPrestazioni.h"
#include "charts/ucoPdcEP.h"
#include "commitments/claAccRiga.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/values/NumToWord.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/FormBinder.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "comms/claEmail.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices_window/widgets/FinestraDocumenti.h"
#include "invoices_window/widgets/StampaPdfDocumenti.h"
#include "parties/claCliFor.h"
#include "parties/ucoCliFor.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmRicevute.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kProceduraRicevute = u"mnuRicevute"_s;
const QString kEsistente = u"Attenzione: Ricevuta già esistente!"_s;
const QString kErroriRiga = u"Attenzione, la riga contiene errori:\r\n"_s;
const QString kSuperiore = u"L'importo indicato è superiore all'importo disponibile sull'Accertamento"_s;

}  // namespace

InterrogazioneElenco ComponiElencoRicevute(const FiltriElencoRicevute& f) {
    InterrogazioneElenco q;
    q.from = u"Ricevute LEFT JOIN CliFor ON CliFor.Codice = Ricevute.CliFor"_s;
    // Each condition and its value are appended together, because the placeholders are matched by
    // position: a filter on dates and series gives the values year, kind, from, to, series in that
    // order.
    QStringList parti{u"Ricevute.Anno = ?"_s, u"Ricevute.Tipo = ?"_s};
    q.valori = {f.anno, f.tipo};
    if (f.dal.isValid()) {
        parti << u"Ricevute.DataReg >= ?"_s;
        q.valori << f.dal;
    }
    if (f.al.isValid()) {
        parti << u"Ricevute.DataReg <= ?"_s;
        q.valori << f.al;
    }
    // Series 0 is a real series, so only a negative value means that no series was asked for;
    // number and party use 0 for that.
    if (f.serie >= 0) {
        parti << u"Ricevute.IvaReg = ?"_s;
        q.valori << f.serie;
    }
    if (f.numero != 0) {
        parti << u"Ricevute.NumReg = ?"_s;
        q.valori << f.numero;
    }
    if (f.cliFor != 0) {
        parti << u"Ricevute.CliFor = ?"_s;
        q.valori << f.cliFor;
    }
    if (f.daInviare) parti << u"(Ricevute.InvioEmail IS NULL OR Ricevute.InvioEmail = '')"_s;
    // A condition that no row meets gives an empty list that still has its columns, so the window
    // can open without reading the archive.
    if (f.primaRicerca) parti << u"1 = 0"_s;
    q.condizione = parti.join(u" AND "_s);
    q.ordine = u"IvaReg, NumReg"_s;
    return q;
}

// Deletes a receipt in one transaction and returns false when the recalculation of an assessment
// fails. Other exceptions are left to the caller.
bool CancellaRicevuta(db::Connection& cn, int anno, const QString& tipo, int serie, int numero) {
    try {
        db::Transaction t(cn);
        DocumentoRicevuta::EliminaDocumento(cn, anno, tipo, serie, numero);
        // Reached only when the whole deletion went through; an exception leaves the block with
        // the transaction uncommitted.
        t.commit();
    } catch (const RicalcoloAccertamentoFallito& e) {
        // The exception tells whether its message was already on screen, so the user does not read
        // it twice.
        if (!e.mostrato) Seams::prompt().error(e.text());
        return false;
    }
    return true;
}

frmRicevute::frmRicevute(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::frmRicevute>()) {
    ui_->setupUi(this);
    // The sending goes through a replaceable function; InviaRicevute checks that it is not empty
    // before it uses it.
    inviaRicevuta_ = [](claEmail& m, int serie, const QString& tipo, int numero, const QDate& data,
                        int cliFor) { return m.InviaRicevuta(serie, tipo, numero, data, cliFor); };
    // Ties each editor field to its column of Ricevute; ApriRicevuta fills the fields through it
    // from a record.
    legame_ = new FormBinder(this,
                             {{"txtSerie", "IvaReg", TipoCampo::Intero},
                              {"txtNReg", "NumReg", TipoCampo::Intero},
                              {"ucoDataReg", "DataReg", TipoCampo::Data},
                              {"txtDescrizione", "Descrizione"},
                              {"txtProvvisorio", "Provvisorio"},
                              {"txtTotLettere", "TotaleInLettere"}},
                             u"Ricevute"_s);
    // Limits a box to digits, at most n of them; an empty box is still accepted, so the readers
    // below have to handle empty text.
    auto cifre = [](QLineEdit* e, int n) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,%1}"_s.arg(n)), e));
    };
    cifre(ui_->txtSerie, 2);
    cifre(ui_->txtSerieRic, 2);
    cifre(ui_->txtNReg, 9);
    cifre(ui_->txtNumeroRic, 9);
    cifre(ui_->txtProvvisorio, 10);
    ui_->txtDescrizione->setMaxLength(255);
    // These filters feed eventFilter, which reacts when the series box or one of the two search
    // dates loses focus.
    ui_->txtSerie->installEventFilter(this);
    for (ucoData* d : {ui_->txtDataDal, ui_->txtDataAl}) d->casella()->installEventFilter(this);
    connect(ui_->ucoPdcEP, &CampoRicerca::AfterClick, this, &frmRicevute::ucoPdcEP_AfterClick);
    connect(ui_->ucoPdcEP, &::ucoPdcEP::Change, this, &frmRicevute::MostraProvvisorio);
    // Switching the box searches again at once. Code that changes it without wanting a search has
    // to block its signals, as the Annulla command does.
    connect(ui_->chkDaInviare, &QCheckBox::toggled, this, [this] { Esegui([this] { CercaRicevute(); }); });
    // Comes last because it runs the first search and sets the first state, which need the fields
    // and buttons in place.
    Form_Load();
}

frmRicevute::~frmRicevute() = default;

QAction* frmRicevute::pulsante(const QString& chiave) const {
    return Globale::Pulsante(ui_->Toolbar, chiave);
}
QAction* frmRicevute::voce(const QString& chiave) const {
    return voci_.value(chiave);
}
Grid* frmRicevute::dbgRicerche() const {
    return ui_->dbgRicerche;
}
Grid* frmRicevute::dbgRighe() const {
    return ui_->dbgRighe;
}

// ---------------------------------------------------------------------------------
// Opening

void frmRicevute::Form_Load() {
    Globale::CentraForm(this);
    const RunState& r = Globale::Run();
    // The permissions must be read before ImpostaToolbar, which hands them to each button it adds.
    aut_ = claAutorizzazione::Crea();
    aut_.Autorizzazione(r.UtenteCorrente.Nome, kProceduraRicevute, r.UtenteCorrente.Gruppo);
    ImpostaToolbar();
    ui_->ucoDataReg->Anno = qint16(r.AnnoCorrente);
    for (QLabel* l : {ui_->txtTotale, ui_->txtPN}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    ui_->lblProvvisorio->hide();
    ui_->txtProvvisorio->hide();
    ui_->ucoPdcEP->Tipo = u"C"_s;
    Grid* g = ui_->dbgRicerche;
    // Selecting a row makes the print buttons usable, but only in the list state; the other states
    // set these buttons themselves.
    g->events().activeRowChanged = [this](GridRow&) {
        if (stato_ != Stato::Elenco) return;
        for (const QString& k : {u"Anteprima"_s, u"Stampa"_s, u"Elenco"_s}) pulsante(k)->setEnabled(true);
    };
    g->events().doubleClickRow = [this](GridRow&) { dbgRicerche_DblClick(); };
    g->events().initializeRow = [this](GridRow& riga, bool) { dbgRicerche_InitializeRow(riga); };
    g->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    Globale::ImpostaAspettoForm(this);
    // The first search runs with this flag set and so returns no rows; the Trova command clears
    // it.
    flPrimaRicerca_ = true;
    CercaRicevute();
    // Follows the search because it looks at the active row of the list to decide on the print
    // buttons.
    StatoElenco();
}

void frmRicevute::ImpostaToolbar() {
    const claEnte& ente = Globale::Ente();
    QToolBar* tb = ui_->Toolbar;
    tb->setIconSize(QSize(16, 16));
    // Adds one button and its optional menu entries. Buttons and entries all end in
    // Toolbar_ButtonClick with their own key, and the entries are kept in voci_ so that the states
    // can switch them one by one.
    auto aggiungi = [&](const QString& chiave, const QString& immagine, const QString& tooltip, int tipo,
                        const QVector<std::pair<QString, QString>>& voci = {}) {
        QAction* a = Globale::AggiungiPulsante(tb, chiave, chiave, immagine, tooltip, aut_, tipo);
        connect(a, &QAction::triggered, this, [this, chiave] { Toolbar_ButtonClick(chiave); });
        FinestraDocumenti::AggiungiVoci(this, tb, a, voci, voci_,
                                        [this](const QString& k) { Toolbar_ButtonClick(k); });
    };
    aggiungi(u"Trova"_s, u"Trova"_s, u"Visualizza un elenco di registrazioni"_s, 0);
    aggiungi(u"Nuovo"_s, u"Nuovo"_s, u"Inserisci una nuova Ricevuta"_s, 1,
             {{u"Ricevuta"_s, u"Ricevuta"_s}, {u"Prestazione"_s, u"Dettaglio"_s}});
    aggiungi(u"Elimina"_s, u"Elimina"_s, u"Elimina la riga selezionata"_s, 3);
    aggiungi(u"Salva"_s, u"Salva"_s, u"Salva il preventivo"_s, 2);
    aggiungi(u"Annulla"_s, u"Annulla"_s, u"Annulla le modifiche apportate"_s, 2);
    aggiungi(u"Anteprima"_s, u"Anteprima"_s, u"Anteprima di Stampa"_s, 4);
    aggiungi(u"Stampa"_s, u"Stampa"_s, u"Stampa immediata"_s, 4);
    aggiungi(u"Elenco"_s, u"Anteprima"_s, u"Stampa Elenco Ricevute"_s, 4);
    aggiungi(u"Email"_s, u"Posta"_s, u"Invia la fattura tramite Email"_s, 4);
    aggiungi(u"Pec"_s, u"Posta"_s, u"Invia la fattura tramite Pec"_s, 4);
    // A channel without a configured server has no button, and the filter on receipts still to
    // send disappears when both channels are missing.
    if (ente.SmtpServer.isEmpty()) pulsante(u"Email"_s)->setVisible(false);
    if (ente.PecServer.isEmpty()) pulsante(u"Pec"_s)->setVisible(false);
    ui_->chkDaInviare->setVisible(!ente.SmtpServer.isEmpty() || !ente.PecServer.isEmpty());
}

// Turns a window just built into the one for passive receipts. A false argument changes nothing,
// so the switch works in one direction only.
void frmRicevute::setRicevutePassive(bool passive) {
    if (!passive) return;
    tipo_ = u"P"_s;
    setWindowTitle(u"Gestione Ricevute Passive"_s);
    if (Globale::ListaImmagini().contiene(u"RicevutePassive"_s))
        setWindowIcon(Globale::ListaImmagini().immagine(u"RicevutePassive"_s));
    ui_->ucoPdcEP->Tipo = u"F"_s;
    // Passive receipts are neither printed nor mailed: a sending would mail the
    // receipt of the same number of the other kind.
    for (const QString& k : {u"Stampa"_s, u"Anteprima"_s, u"Email"_s, u"Pec"_s})
        pulsante(k)->setVisible(false);
    // The constructor has already searched with the earlier kind, so the list is read again; the
    // changed tipo_ also makes CercaRicevute rebuild its stored statement.
    Esegui([this] { CercaRicevute(); });
}

// ---------------------------------------------------------------------------------
// States

void frmRicevute::AbilitaEditor(bool si) {
    // The party and account boxes are switched on their own, and CaricaRighe may lock the party
    // again afterwards, so it has to run after the state is set.
    ui_->fraTestata->setEnabled(si);
    ui_->dbgRighe->setEnabled(si);
    ui_->ucoCliFor->Enabled(si);
    ui_->ucoPdcEP->Enabled(si);
}

// Back to the list page. Page 0 is enabled before it is selected, because the editing states
// disable it.
void frmRicevute::StatoElenco() {
    stato_ = Stato::Elenco;
    ui_->TabRicevute->setTabEnabled(0, true);
    ui_->TabRicevute->setCurrentIndex(0);
    for (const QString& k : {u"Trova"_s, u"Nuovo"_s, u"Elimina"_s}) pulsante(k)->setEnabled(true);
    voce(u"Ricevuta"_s)->setEnabled(true);
    voce(u"Prestazione"_s)->setEnabled(false);
    pulsante(u"Salva"_s)->setEnabled(false);
    // Printing needs a row to stand on; when the list is empty the buttons wait for
    // activeRowChanged.
    const bool riga = ui_->dbgRicerche->activeRow().isValid();
    for (const QString& k : {u"Anteprima"_s, u"Stampa"_s, u"Elenco"_s}) pulsante(k)->setEnabled(riga);
    ui_->txtNReg->setEnabled(true);
    AbilitaEditor(false);
}

// State of a receipt not stored yet: saving and adding a row are open, printing is not, since
// there is nothing stored to print.
void frmRicevute::StatoNuovo() {
    stato_ = Stato::Nuovo;
    ui_->TabRicevute->setTabEnabled(1, true);
    ui_->TabRicevute->setCurrentIndex(1);
    // Page 0 is disabled only after page 1 has become current, so that Qt does not have to choose
    // another page itself. It keeps the user from leaving an open receipt except through Annulla.
    ui_->TabRicevute->setTabEnabled(0, false);
    pulsante(u"Trova"_s)->setEnabled(false);
    // The Nuovo button itself stays enabled to reach its menu; Toolbar_ButtonClick looks at this
    // entry before it starts another receipt.
    voce(u"Ricevuta"_s)->setEnabled(false);
    voce(u"Prestazione"_s)->setEnabled(true);
    pulsante(u"Salva"_s)->setEnabled(true);
    for (const QString& k : {u"Anteprima"_s, u"Stampa"_s, u"Elenco"_s}) pulsante(k)->setEnabled(false);
    ui_->txtNReg->setEnabled(true);
    AbilitaEditor(true);
}

// State of a stored receipt that can still change: as for a new one, but with the print buttons
// on.
void frmRicevute::StatoModifica() {
    stato_ = Stato::Modifica;
    ui_->TabRicevute->setTabEnabled(1, true);
    ui_->TabRicevute->setCurrentIndex(1);
    ui_->TabRicevute->setTabEnabled(0, false);
    pulsante(u"Trova"_s)->setEnabled(false);
    voce(u"Ricevuta"_s)->setEnabled(false);
    voce(u"Prestazione"_s)->setEnabled(true);
    pulsante(u"Salva"_s)->setEnabled(true);
    for (const QString& k : {u"Anteprima"_s, u"Stampa"_s, u"Elenco"_s}) pulsante(k)->setEnabled(true);
    AbilitaEditor(true);
}

// State of a receipt that has an entry number in NumPN: it can be viewed and printed but not
// changed. SalvaRicevuta checks stato_ as well, so a save coming from elsewhere is also refused.
void frmRicevute::StatoContabilizzata() {
    stato_ = Stato::Contabilizzata;
    ui_->TabRicevute->setTabEnabled(1, true);
    ui_->TabRicevute->setCurrentIndex(1);
    ui_->TabRicevute->setTabEnabled(0, false);
    for (const QString& k : {u"Trova"_s, u"Nuovo"_s, u"Elimina"_s, u"Salva"_s})
        pulsante(k)->setEnabled(false);
    voce(u"Ricevuta"_s)->setEnabled(false);
    voce(u"Prestazione"_s)->setEnabled(false);
    for (const QString& k : {u"Anteprima"_s, u"Stampa"_s, u"Elenco"_s}) pulsante(k)->setEnabled(true);
    AbilitaEditor(false);
}

// ---------------------------------------------------------------------------------
// Commands

void frmRicevute::Esegui(const std::function<void()>& comando) {
    FinestraDocumenti::Esegui(this, u"frmRicevute"_s, comando);
}

void frmRicevute::Toolbar_ButtonClick(const QString& chiave) {
    Esegui([&] {
        if (chiave == u"Trova") {
            // Only the editor is emptied here; the search fields keep their values, since the
            // search below reads them.
            Pulisci();
            StatoElenco();
            // The rows grid of the last receipt opened, if any, is emptied.
            if (ui_->dbgRighe->model().bandCount() > 0) ui_->dbgRighe->setBands({});
            // From here on the search returns real rows, because the condition that matches
            // nothing is no longer added.
            flPrimaRicerca_ = false;
            CercaRicevute();
        } else if (chiave == u"Nuovo" || chiave == u"Ricevuta") {
            // A click on the button while a receipt is open does nothing, since the entry is
            // disabled in those states.
            if (voce(u"Ricevuta"_s)->isEnabled()) NuovaRicevuta();
        } else if (chiave == u"Prestazione") {
            NuovoDettaglio();
        } else if (chiave == u"Elimina") {
            // The same button deletes a whole receipt from the list page and a single row from the
            // editor page.
            if (ui_->TabRicevute->currentIndex() == 0)
                EliminaRicevuta();
            else
                EliminaRiga();
        } else if (chiave == u"Salva") {
            // The row being edited is written only after the head is stored, because the row
            // carries the head's series and number.
            if (SalvaRicevuta()) ui_->dbgRighe->updateData();
        } else if (chiave == u"Annulla") {
            // The edits of the active row are dropped first, before its grid loses its bands.
            ui_->dbgRighe->cancelActive();
            Pulisci();
            ui_->txtSerieRic->clear();
            ui_->txtNumeroRic->clear();
            ui_->txtDataDal->Text(QString());
            ui_->txtDataAl->Text(QString());
            ui_->ucoCliForRic->Clear();
            {
                // Unchecking the box would otherwise start a search of its own through the toggled
                // signal, before the window is back in the list state.
                const QSignalBlocker b(ui_->chkDaInviare);
                ui_->chkDaInviare->setChecked(false);
            }
            ui_->dbgRighe->setBands({});
            StatoElenco();
            // Reads the list once, with all the filters cleared. If Trova was never used the list
            // stays empty, because flPrimaRicerca_ is not touched here.
            CercaRicevute();
        } else if (chiave == u"Anteprima" || chiave == u"Stampa") {
            (void)StampaRicevuta(chiave == u"Anteprima");
        } else if (chiave == u"Elenco") {
            StampaElenco();
        } else if (chiave == u"Email" || chiave == u"Pec") {
            InviaRicevute(chiave == u"Pec");
        }
    });
}

// ---------------------------------------------------------------------------------
// The list

FiltriElencoRicevute frmRicevute::Filtri() const {
    FiltriElencoRicevute f;
    f.anno = Globale::Run().AnnoCorrente;
    f.tipo = tipo_;
    if (const QVariant d = ui_->txtDataDal->Value(); !d.isNull()) f.dal = d.toDate();
    if (const QVariant d = ui_->txtDataAl->Value(); !d.isNull()) f.al = d.toDate();
    // An empty box means any series while a typed 0 asks for series 0, so the text is tested and
    // not the number.
    if (!ui_->txtSerieRic->text().isEmpty()) f.serie = ui_->txtSerieRic->text().toInt();
    // Empty text converts to 0, which ComponiElencoRicevute takes as no filter.
    f.numero = ui_->txtNumeroRic->text().toLongLong();
    f.cliFor = ui_->ucoCliForRic->Codice;
    f.daInviare = ui_->chkDaInviare->isChecked();
    f.primaRicerca = flPrimaRicerca_;
    return f;
}

GridBand frmRicevute::BandaRicerche() const {
    const bool admin = Globale::Run().UtenteCorrente.FlAdmin;
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    GridBand b;
    b.key = u"Ricevute"_s;
    b.keyColumns = ChiaveElencoFatture();
    // The list is read only; a receipt is changed in the editor and deleted through
    // EliminaRicevuta.
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    b.columns = {
        GridColumn(u"Anno"_s, u"Anno"_s, 6).position(0),
        GridColumn(u"IvaReg"_s, u"Serie"_s, 8).alignment(centro).position(1),
        GridColumn(u"NumReg"_s, u"Num. Reg."_s, 8).alignment(centro).position(2),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().alignment(centro).position(3),
        GridColumn(u"DesCliFor"_s, u"Clienti/Fornitori"_s, 35).position(4),
        GridColumn(u"Totale"_s, u"Totale"_s, 15)
            .importo()
            .zeroVuoto()
            .appearance(tipo_ == u"P" ? u"Avere"_s : u"Dare"_s)
            .position(5),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 40).position(6),
        GridColumn(u"DesPdcEP"_s, u"Piano dei Conti Economico/Patrimoniale"_s, 35).position(7),
        GridColumn(u"Provvisorio"_s, u"Provv."_s, 8).hide().position(8),
        GridColumn(u"InvioEmail"_s, u"Informazioni sull'invio email/pec"_s, 35).hide().position(9),
        GridColumn(u"NumPN"_s, u"Num. PN"_s, 10).intero().zeroVuoto().alignment(centro).position(10),
        GridColumn(u"InsData"_s, u"Data Inserimento"_s, 16).dataOra().hide(!admin).position(11),
        GridColumn(u"ModData"_s, u"Data Modifica"_s, 16).dataOra().hide(!admin).position(12),
    };
    return b;
}

// Decorates a list row as it is shown: a mark for receipts with an entry, the party's name and the
// account's description. It also reveals two columns that start hidden when a row has something to
// put in them.
void frmRicevute::dbgRicerche_InitializeRow(GridRow& r) {
    Grid* g = ui_->dbgRicerche;
    try {
        if (celleElenco_.value(r, 0).toLongLong() != 0)
            r.setMark(u"NumReg"_s, u"Immagine"_s, Globale::ListaImmagini().immagine(u"PrimaNota"_s));
        if (const std::optional<QString> nome = NomeClienteElenco(r)) r.show(u"DesCliFor"_s, *nome);
        contiElenco_.Imposta(u"DesPdcEP"_s, r);
        for (int i : {1, 2}) {
            const QString k = i == 1 ? u"Provvisorio"_s : u"InvioEmail"_s;
            // Skips an empty cell or a column that is already visible. Until the queued call has
            // run the column still counts as hidden, so several rows may queue the same request;
            // repeating it changes nothing.
            if (celleElenco_.value(r, i).toString().isEmpty() || !g->model().columnHidden(0, k)) continue;
            // The columns are changed from the event loop, not while the grid is still preparing
            // this row. Passing the grid as context drops the call if the grid is destroyed first.
            QMetaObject::invokeMethod(
                g,
                [g, k] {
                    g->model().setColumnHidden(0, k, false);
                    g->applyColumns();
                },
                Qt::QueuedConnection);
        }
    } catch (const std::exception&) {
        // The row shows what was decorated.
    }
}

// Reads the list again and tries to stay on the same receipt. It is called after searches,
// deletions and cancelled edits, so it has to give the current rows even when the filters have not
// changed.
void frmRicevute::CercaRicevute() {
    const RunState& r = Globale::Run();
    db::Connection& cn = *r.cnAzienda;
    // The current receipt is noted before setBands, which replaces the content of the grid.
    Grid* g = ui_->dbgRicerche;
    // 1. The row the list stands on.
    const std::optional<DocumentoElencato> ricordata =
        elencoAperto_ ? DocumentoDellaRiga(g->activeRow()) : std::nullopt;
    // 2.-4. The list, read by key a page at a time.
    InterrogazioneElenco q;
    try {
        // The same filters as the last search, by the same user and kind, describe
        // the same list: its statement and band are taken again as they were made.
        const FiltriElencoRicevute f = Filtri();
        const bool admin = r.UtenteCorrente.FlAdmin;
        // The user's admin flag counts because it decides which columns are hidden, and the kind
        // because it decides the look of the total. Only the statement and the band are kept; the
        // rows are read from the database each time.
        if (!bandeElenco_ || !(f == bandeElenco_->filtri) || admin != bandeElenco_->admin ||
            tipo_ != bandeElenco_->tipo) {
            // Emptied first, so that an exception while composing does not leave the old band
            // stored as if it were valid.
            bandeElenco_.reset();
            q = ComponiElencoRicevute(f);
            GridBand b = BandaRicerche();
            b.select = q.select();
            b.binds = q.valori;
            b.orderBy = q.ordine;
            bandeElenco_ = BandeElenco{f, admin, tipo_, q, {b}};
        }
        q = bandeElenco_->elenco;
        // The account descriptions gathered for the previous list are dropped, so changed ones are
        // looked up again.
        contiElenco_.Clear();
        g->setBands(bandeElenco_->bande);
        Globale::ImpostaGriglia(*g, false);
        (void)Globale::OrdinaColonne(*g, 0);
        // The load comes after the bands and the grid settings, because it reads through the band
        // just set.
        g->load(cn);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        // After a failure elenco_ keeps the statement of the last search that worked, and
        // InviaRicevute goes on using that one.
        return;
    }
    elenco_ = q;
    elencoAperto_ = true;
    // 5.-6. Back on the remembered receipt, or the one numbered just before it;
    // the caption once the count is known.
    FinestraDocumenti::DopoRicerca(g, q, cn, r.AnnoCorrente, ricordata, flPrimaRicerca_, u"ricevute"_s);
}

void frmRicevute::dbgRicerche_DblClick() {
    const GridRow riga = ui_->dbgRicerche->activeRow();
    if (!riga.isValid()) return;
    Esegui([&] { ApriRicevuta(riga); });
}

// Checks a search date when its box loses focus. Empty text is accepted as no limit; a wrong date
// is reported, removed and the focus put back, so Filtri does not read it.
void frmRicevute::controllaDataRicerca(ucoData* d) {
    if (d->Text().trimmed().isEmpty()) return;
    const QString msg = Globale::ControllaData(d->Text(), u"La data"_s, 0);
    if (msg.isEmpty()) return;
    Seams::prompt().warning(msg);
    d->Text(QString());
    d->setFocus();
}

// ---------------------------------------------------------------------------------
// The editor

// Fields already empty are left alone: every search empties the editor, and the
// read-only note box, emptied again, would rebuild its whole document for nothing;
// the total and entry labels, which only ever show a text, would lay out again.
void frmRicevute::Pulisci() {
    for (QLineEdit* e :
         {ui_->txtSerie, ui_->txtNReg, ui_->txtDescrizione, ui_->txtProvvisorio, ui_->txtTotLettere})
        if (!e->text().isEmpty()) e->clear();
    ui_->ucoDataReg->Text(QString());
    ui_->ucoCliFor->Clear();
    ui_->ucoPdcEP->Clear();
    ui_->ucoPdcEP->Tipo = u"C"_s;
    for (QLabel* l : {ui_->txtTotale, ui_->txtPN})
        if (!l->text().isEmpty()) l->clear();
    if (!ui_->txtNote->document()->isEmpty()) ui_->txtNote->clear();
    ui_->lblProvvisorio->hide();
    ui_->txtProvvisorio->hide();
    totale_ = Amount();
}

void frmRicevute::NuovaRicevuta() {
    // Read by txtSerie_LostFocus, which then insists on a series, and by SalvaRicevuta, which
    // writes a new document; the next save attempt clears it.
    flNuova_ = true;
    Pulisci();
    StatoNuovo();
    // The rows of the receipt opened before must go, and with the stored number at 0 SalvaRicevuta
    // knows that nothing is stored yet.
    ui_->dbgRighe->setBands({});
    serieCaricata_ = 0;
    numRegCaricato_ = 0;
    const int anno = Globale::Run().AnnoCorrente;
    claRicevute ric;
    ui_->txtSerie->setText(u"0"_s);
    // Proposes the number after the highest in series 0: if the last one is 41, the field shows
    // 42. Nothing is reserved, so SalvaRicevuta checks that the number is still free.
    ui_->txtNReg->setText(QString::number(ric.MaxNumReg(tipo_, 0) + 1));
    const QDate oggi = Seams::today();
    // Today's date is proposed only when it falls in the working year; otherwise the date stays
    // empty and has to be typed.
    if (oggi.year() == anno) ui_->ucoDataReg->Text(Date::format(oggi));
    ui_->txtSerie->setFocus();
}

void frmRicevute::txtSerie_LostFocus() {
    // The box also loses focus when the window goes back to the list, where no number is to be
    // proposed.
    if (stato_ != Stato::Nuovo && stato_ != Stato::Modifica) return;
    if (ui_->txtSerie->text().isEmpty() && flNuova_) {
        Seams::prompt().warning(u"Serie non inserita!"_s);
        ui_->txtSerie->setFocus();
        return;
    }
    Esegui([this] {
        claRicevute ric;
        // Numbers run separately in each series and kind, so the proposal is counted again for the
        // series just typed.
        ui_->txtNReg->setText(QString::number(ric.MaxNumReg(tipo_, ui_->txtSerie->text().toInt()) + 1));
    });
}

void frmRicevute::ucoPdcEP_AfterClick() {
    ui_->ucoPdcEP->Tipo = u"C"_s;
    MostraProvvisorio();
}

void frmRicevute::MostraProvvisorio() {
    FinestraDocumenti::MostraProvvisorio(*ui_->ucoPdcEP, ui_->lblProvvisorio, ui_->txtProvvisorio);
}

// Fills the editor from the cells of the list row and then loads the document itself from the
// archive. The state is set before the rows are loaded, because CaricaRighe looks at it to decide
// whether the party can be changed.
void frmRicevute::ApriRicevuta(const GridRow& riga) {
    ui_->TabRicevute->setTabEnabled(1, true);
    ui_->TabRicevute->setCurrentIndex(1);
    Pulisci();
    QVariantMap record;
    // The other columns are not plain fields: totals, party, account and notes each need their own
    // conversion below.
    for (const QString& k : {u"IvaReg"_s, u"NumReg"_s, u"DataReg"_s, u"Descrizione"_s, u"TotaleInLettere"_s})
        record.insert(k, riga.value(k));
    legame_->daRecord(record);
    totale_ = GridBuffer::amountOf(riga.value(u"Totale"_s));
    ui_->txtTotale->setText(totale_.format(2));
    const int numPN = riga.value(u"NumPN"_s).toInt();
    ui_->txtPN->setText(QString::number(numPN));
    // A party code that is not found leaves the party box empty instead of half filled.
    if (!ui_->ucoCliFor->Cerca(riga.value(u"CliFor"_s).toInt())) ui_->ucoCliFor->Clear();
    const int mastro = riga.value(u"Mastro"_s).toInt();
    // Without a main account the box stays empty, as Pulisci left it.
    if (mastro != 0) {
        ui_->ucoPdcEP->Mastro = mastro;
        ui_->ucoPdcEP->Conto = riga.value(u"Conto"_s).toInt();
        ui_->ucoPdcEP->Partita = riga.value(u"Partita"_s).toInt();
        ui_->ucoPdcEP->Text(riga.value(u"DesPdcEP"_s).toString());
    }
    MostraProvvisorio();
    ui_->txtProvvisorio->setText(riga.value(u"Provvisorio"_s).toString());
    // The note box shows only the details the receipt has, one per line; with neither of them it
    // stays empty.
    QString note;
    if (const QString p = riga.value(u"CodFiscPartecipante"_s).toString(); !p.isEmpty())
        note += u"Partecipante: "_s + p + u'\n';
    if (const QString iuv = riga.value(u"IUV"_s).toString(); !iuv.isEmpty())
        note += u"IUV pagoPA: "_s + iuv + u'\n';
    ui_->txtNote->setPlainText(note);
    serieCaricata_ = riga.value(u"IvaReg"_s).toInt();
    numRegCaricato_ = riga.value(u"NumReg"_s).toInt();
    flNuova_ = false;
    // The document as stored now: its change stamp guards the next save.
    if (!documento_.Carica(tipo_, serieCaricata_, numRegCaricato_)) numRegCaricato_ = 0;
    // An entry number means the receipt is already posted, and this alone decides between the
    // locked and the editable state.
    if (numPN != 0)
        StatoContabilizzata();
    else
        StatoModifica();
    CaricaRighe();
}

// Stores the head: it copies the editor into documento_, checks it, writes it and takes over the
// key it was stored with. It returns true only when the head is in the archive, and the callers
// that write rows depend on that. It also runs after each row update, so it must not disturb the
// rows grid unless the receipt is new.
bool frmRicevute::SalvaRicevuta() {
    if (stato_ != Stato::Nuovo && stato_ != Stato::Modifica) return false;
    const RunState& r = Globale::Run();
    // The new-receipt flag lasts one save attempt.
    struct Fine {
        bool& flag;
        ~Fine() { flag = false; }
    } fine{flNuova_};
    // References, not copies: what is set on the head here is what Controlla and Salva work on.
    DocumentoRicevuta& d = documento_;
    const bool caricata = numRegCaricato_ != 0;
    // A receipt not stored (or no longer found at its load) is written anew.
    if (!caricata || flNuova_) d.Nuovo(tipo_, ui_->txtSerie->text().toInt());
    claRicevute& t = d.Testa;
    t.Anno = r.AnnoCorrente;
    t.IvaReg = ui_->txtSerie->text().toInt();
    t.NumReg = ui_->txtNReg->text().toInt();
    t.DataReg = ui_->ucoDataReg->Value().toDate();
    t.Mastro = ui_->ucoPdcEP->Mastro;
    t.Conto = ui_->ucoPdcEP->Conto;
    t.Partita = ui_->ucoPdcEP->Partita;
    t.Descrizione = ui_->txtDescrizione->text();
    t.CliFor = ui_->ucoCliFor->Codice;
    // Zero or unreadable text is stored as an empty string; otherwise the typed text is kept
    // without its outer blanks.
    t.Provvisorio =
        ui_->txtProvvisorio->text().toLongLong() > 0 ? ui_->txtProvvisorio->text().trimmed() : QString();
    // 1. A number given anew must be free.
    if (!ui_->txtNReg->text().isEmpty() && d.NumeroOccupato()) {
        Seams::prompt().error(d.lato().giaInserito);
        return false;
    }
    // 3. The head's fields: those of the editor, then the document's.
    QString righe;
    if (ui_->txtSerie->text().isEmpty()) righe += u" Manca la Serie\r\n"_s;
    if (ui_->txtNReg->text().isEmpty()) righe += u" Manca il Numero di Registrazione\r\n"_s;
    // An empty date box must reach Controlla as an invalid date.
    if (ui_->ucoDataReg->Text().trimmed().isEmpty()) t.DataReg = QDate();
    // Both conditions are needed: the lines added above count as errors even when the document's
    // own check passes.
    if (!d.Controlla(righe) || !righe.isEmpty()) {
        Seams::prompt().warning(d.lato().intestazioneErrori + righe);
        return false;
    }
    // 4.
    if (Globale::Abilitazioni().OI() && ui_->txtProvvisorio->isVisibleTo(this) &&
        ui_->txtProvvisorio->text().toLongLong() == 0)
        Seams::prompt().warning(u"Numero di provvisorio per i flussi OIL non inserito"_s);
    // 2. and 5.-6. The head, renumbered with its rows when given another key.
    const bool nuova = d.FlNuovo;
    // An optional hook, called after the checks and right before a new head is written.
    if (nuova && primaDiInserire_) primaDiInserire_();
    QString msg;
    if (!d.Salva(msg)) {
        // A number taken between the earlier check and the write comes back as this same text, and
        // is shown as an error like the first time.
        if (msg == d.lato().giaInserito)
            Seams::prompt().error(msg);
        else
            Seams::prompt().warning(msg);
        return false;
    }
    totale_ = t.Totale;
    // 7.
    serieCaricata_ = t.IvaReg;
    numRegCaricato_ = t.NumReg;
    // A new receipt has had no rows band for its key so far. For one already stored the grid is
    // left as it is, since this save may come from that very grid.
    if (nuova) {
        flInserita_ = true;
        CaricaRighe();
    }
    return true;
}

// Adds a row to the receipt, saving the head first so that the row has a key to belong to. A
// posted receipt stops here, because SalvaRicevuta refuses it.
void frmRicevute::NuovoDettaglio() {
    if (!SalvaRicevuta()) return;
    if (ui_->txtSerie->text().isEmpty() || ui_->txtNReg->text().isEmpty() ||
        ui_->ucoDataReg->Text().trimmed().isEmpty() || ui_->txtDescrizione->text().isEmpty() ||
        ui_->ucoCliFor->Codice == 0 || ui_->ucoPdcEP->Mastro == 0)
        return;
    // A receipt just inserted is still in the new state; from now on it is handled as a stored
    // one.
    StatoModifica();
    ui_->dbgRighe->setFocus();
    ui_->dbgRighe->addRow();
}

// ---------------------------------------------------------------------------------
// The rows

GridBand frmRicevute::BandaRighe() const {
    const RunState& r = Globale::Run();
    GridBand b = FinestraDocumenti::BandaRighe(r.AnnoCorrente, tipo_, serieCaricata_, numRegCaricato_, aut_);
    // Passive receipts and general accounting do not link rows to assessments, so that column is
    // hidden.
    const bool senzaAccertamenti = r.FlCoGe || tipo_ == u"P";
    b.columns = {
        GridColumn(u"Codice"_s, u"Prestazione"_s, 12).button().typing(true).maxLength(12).position(0),
        GridColumn(u"NumRegA"_s, u"Accetamento"_s, 12)
            .intero()
            .zeroVuoto()
            .button()
            .hide(senzaAccertamenti)
            .position(1),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 45).maxLength(255).position(2),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().position(3),
        GridColumn(u"CodIVA"_s, u"Cod.IVA"_s, 6).hide(),
        GridColumn(u"ProgressivoA"_s, u"ProgressivoA"_s, 6).intero().hide(),
    };
    return b;
}

// Loads the rows in a fixed order: band first, then settings and events, then the data, so that
// dbgRighe_InitializeRow is already connected when the rows arrive.
void frmRicevute::CaricaRighe() {
    Grid* g = ui_->dbgRighe;
    g->setBands({BandaRighe()});
    ImpostaGrigliaRighe();
    g->load(*Globale::Run().cnAzienda);
    flInserita_ = false;
    // The party can be changed only while no row is linked to an assessment, because the
    // assessments offered are those of the chosen party. One linked row is enough to lock it.
    ui_->ucoCliFor->Enabled(stato_ != Stato::Contabilizzata);
    for (const GridRow& riga : g->model().buffer().topRows())
        if (riga.value(u"NumRegA"_s).toInt() != 0) ui_->ucoCliFor->Enabled(false);
}

// Connects the life of a row: dbgRighe_BeforeRowUpdate checks it, dbgRighe_WritingRow updates what
// depends on it in the same transaction, and afterRowUpdate saves the head.
void frmRicevute::ImpostaGrigliaRighe() {
    Grid* g = ui_->dbgRighe;
    Globale::ImpostaGriglia(*g, true);
    (void)Globale::OrdinaColonne(*g, 0);
    Globale::FiltraTasti(*g, {{u"Importo"_s, {u"NVNP"_s, 12, 2}}, {u"Codice"_s, {u"NP"_s, 12, 0}}});
    GridEvents& ev = g->events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgRighe_InitializeRow(r); };
    ev.beforeRowUpdate = FinestraDocumenti::ControlloRiga(
        u"frmRicevute"_s, [this](GridRow& r, bool& annulla) { dbgRighe_BeforeRowUpdate(r, annulla); });
    ev.writingRow = [this](GridRow& r, db::Connection& c) { dbgRighe_WritingRow(r, c); };
    // Once the row is stored its locks are set again from the new values, and the head is saved
    // with whatever was changed in the editor.
    ev.afterRowUpdate = [this](GridRow& r) {
        dbgRighe_InitializeRow(r);
        Esegui([this] { (void)SalvaRicevuta(); });
    };
    ev.clickCellButton = [this](GridRow&, const QString&) { Esegui([this] { ApriTabellaRiga(); }); };
    // F9 does the same as the cell's button. True tells the grid that the key was handled; other
    // keys go on as usual.
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto != Qt::Key_F9) return false;
        Esegui([this] { ApriTabellaRiga(); });
        return true;
    };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
}

// Keeps a row either a service or an assessment. With an assessment number both cells are locked;
// with only a service code the assessment is locked and the code can still change; an empty row
// leaves both open.
void frmRicevute::dbgRighe_InitializeRow(GridRow& r) {
    const bool accertamento = r.value(u"NumRegA"_s).toInt() != 0;
    const bool prestazione = !r.value(u"Codice"_s).toString().isEmpty();
    r.setCellLocked(u"NumRegA"_s, accertamento || prestazione);
    r.setCellLocked(u"Codice"_s, accertamento);
    if (accertamento) ui_->ucoCliFor->Enabled(false);
}

// Opens the selection list for the active column and copies the choice into the row. Columns other
// than the service code and the assessment do nothing.
void frmRicevute::ApriTabellaRiga() {
    Grid* g = ui_->dbgRighe;
    GridRow r = g->activeRow();
    if (!r.isValid()) return;
    const QString colonna = g->activeColumn();
    const bool accertamento = r.value(u"NumRegA"_s).toInt() != 0;
    if (colonna.compare(u"Codice"_s, Qt::CaseInsensitive) == 0 && !accertamento) {
        const std::optional<QVariantMap> s = Seams::pickers().pick(
            TabelleFiscali::SceltaPrestazione,
            {{u"Codice"_s, r.value(u"Codice"_s)}, {u"Passive"_s, tipo_ == u"P" ? u"X"_s : u"-"_s}});
        // Leaving the selection without a choice keeps the row as it was.
        if (!s) return;
        (void)r.write(u"Codice"_s, s->value(u"Codice"_s), GridWrite::WithEvents);
        (void)r.write(u"Descrizione"_s, s->value(u"Descrizione"_s), GridWrite::WithEvents);
        (void)r.write(u"Importo"_s, s->value(u"Importo"_s), GridWrite::WithEvents);
        // A service without a VAT code writes a null, not an empty string.
        const QString iva = s->value(u"CodIVA"_s).toString();
        (void)r.write(u"CodIVA"_s, iva.isEmpty() ? QVariant() : QVariant(iva), GridWrite::WithEvents);
        // The code just written now excludes an assessment, so the locks are set again at once.
        dbgRighe_InitializeRow(r);
        g->setFocus();
    } else if (colonna.compare(u"NumRegA"_s, Qt::CaseInsensitive) == 0 &&
               r.value(u"Codice"_s).toString().isEmpty() && !accertamento) {
        // The search for assessments is limited to this party, so it makes no sense without one.
        if (ui_->ucoCliFor->Codice == 0) {
            Seams::prompt().warning(u"Occorre selezionare l'anagrafica!"_s);
            return;
        }
        const std::optional<QVariantMap> s =
            Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"AccertamentiMR"_s},
                                                    {u"CliFor"_s, ui_->ucoCliFor->Codice},
                                                    {u"DataMax"_s, ui_->ucoDataReg->Value().toDate()}});
        // A choice without a registration number is treated as no choice.
        if (!s || s->value(u"NumReg"_s).toInt() == 0) return;
        (void)r.write(u"NumRegA"_s, s->value(u"NumReg"_s).toInt(), GridWrite::WithEvents);
        (void)r.write(u"ProgressivoA"_s, s->value(u"Progressivo"_s).toInt(), GridWrite::WithEvents);
        (void)r.write(u"Descrizione"_s, s->value(u"Descrizione"_s), GridWrite::WithEvents);
        (void)r.write(u"Importo"_s, QVariant::fromValue(GridBuffer::amountOf(s->value(u"Residuo"_s))),
                      GridWrite::WithEvents);
        // The amount proposed is what is still to collect; the user may change it, and
        // dbgRighe_BeforeRowUpdate then checks it. The row is now tied to its assessment and the
        // party is locked.
        dbgRighe_InitializeRow(r);
        g->setFocus();
    }
}

// Completes the key of a row and checks it before it is written. All the problems go into one
// message, and annulla stops the update.
void frmRicevute::dbgRighe_BeforeRowUpdate(GridRow& r, bool& annulla) {
    const RunState& run = Globale::Run();
    // Values already present are kept. The year must be filled in before the assessment check
    // below, which reads it from the row.
    if (r.value(u"Anno"_s).isNull()) (void)r.setValue(u"Anno"_s, run.AnnoCorrente);
    if (r.value(u"Tipo"_s).toString().isEmpty()) (void)r.setValue(u"Tipo"_s, tipo_);
    if (r.value(u"IvaReg"_s).isNull()) (void)r.setValue(u"IvaReg"_s, serieCaricata_);
    if (r.value(u"NumReg"_s).isNull()) (void)r.setValue(u"NumReg"_s, numRegCaricato_);
    QStringList msg;
    const int numRegA = r.value(u"NumRegA"_s).toInt();
    // Either a service code or an assessment identifies the row; having one of them is enough.
    if (r.value(u"Codice"_s).toString().isEmpty() && numRegA == 0) msg << u"Manca il codice"_s;
    if (r.value(u"Descrizione"_s).toString().isEmpty()) msg << u"Manca la descrizione"_s;
    if (r.value(u"Importo"_s).isNull()) {
        msg << u"Manca l'importo"_s;
    } else if (numRegA != 0) {
        // The increase of the row may not exceed what the assessment row still has
        // to collect (this row's stored amount is already counted as collected).
        claAccRiga a;
        const Amount prima = r.isNew() ? Amount() : GridBuffer::amountOf(r.original(u"Importo"_s));
        // Example: a row stored with 100 and changed to 130 adds 30, so it is refused when only 20
        // are left. A new row counts in full, and a reduction gives a negative increase.
        const Amount aumento = GridBuffer::amountOf(r.value(u"Importo"_s)) - prima;
        // Elabora must run first, since it supplies the residual compared after it. If it does not
        // succeed the comparison is skipped and the row is refused with the same message.
        if (a.Elabora(r.value(u"Anno"_s).toInt(), numRegA, r.value(u"ProgressivoA"_s).toInt(), false) !=
                claAccRiga::EsitoElabora::Elaborato ||
            aumento > a.ResiduoRegistrato)
            msg << kSuperiore;
    }
    if (!msg.isEmpty()) {
        Seams::prompt().warning(kErroriRiga + msg.join(u"\r\n"_s));
        annulla = true;
    }
}

void frmRicevute::dbgRighe_WritingRow(GridRow& r, db::Connection& c) {
    // Inside the row's transaction: the head's total and the assessment row go
    // with the row, or none of them is written.
    const RunState& run = Globale::Run();
    // Uses the connection of the running transaction, so the total includes the row being written.
    const Amount totale =
        DocumentoRicevuta::AggiornaTotale(c, run.AnnoCorrente, tipo_, serieCaricata_, numRegCaricato_);
    if (const int numRegA = r.value(u"NumRegA"_s).toInt(); numRegA != 0)
        DocumentoRicevuta::RicalcolaAccertamento(r.value(u"Anno"_s).toInt(), numRegA,
                                                 r.value(u"ProgressivoA"_s).toInt());
    // The screen changes only after both updates have returned; an exception in either leaves the
    // old total displayed.
    totale_ = totale;
    ui_->txtTotale->setText(totale.format(2));
    ui_->txtTotLettere->setText(NumToWord::ImportoInLettere(totale));
}

// Computes the total again from the stored rows, for when a deletion has changed it without
// passing through dbgRighe_WritingRow.
void frmRicevute::AggiornaTotale() {
    totale_ = claRicevute().CalcolaTotale(tipo_, serieCaricata_, numRegCaricato_);
    ui_->txtTotale->setText(totale_.format(2));
    ui_->txtTotLettere->setText(NumToWord::ImportoInLettere(totale_));
}

// ---------------------------------------------------------------------------------
// Deleting

void frmRicevute::EliminaRicevuta() {
    const GridRow riga = ui_->dbgRicerche->activeRow();
    if (!riga.isValid()) return;
    // A posted receipt has an entry that refers to it, so it is refused before the user is even
    // asked.
    if (riga.value(u"NumPN"_s).toInt() != 0) {
        Seams::prompt().warning(u"Non è possibile cancellare un documento contabilizzato!"_s);
        return;
    }
    if (!Seams::prompt().yes(u"Confermi la cancellazione del documento?"_s)) return;
    const RunState& r = Globale::Run();
    // After a failed deletion the list is not read again, and the message has already been shown.
    if (!CancellaRicevuta(*r.cnAzienda, r.AnnoCorrente, riga.value(u"Tipo"_s).toString(),
                          riga.value(u"IvaReg"_s).toInt(), riga.value(u"NumReg"_s).toInt()))
        return;
    CercaRicevute();
}

// Deletes the active row of the open receipt, then brings the grid, the total and the head into
// line with what is stored.
void frmRicevute::EliminaRiga() {
    Grid* g = ui_->dbgRighe;
    GridRow riga = g->activeRow();
    if (!riga.isValid()) return;
    // A row being edited only loses its edits.
    if (riga.isNew() || riga.hasChanges()) return g->cancelActive();
    // Without the permission set on the band nothing happens, not even the question.
    if (!g->model().buffer().band(0).allowDelete) return;
    if (Seams::prompt().message(g->model().buffer().texts().deleteRow, Buttons::YesNo, Icon::Question,
                                g->model().buffer().texts().title) != Answer::Yes)
        return;
    const RunState& r = Globale::Run();
    db::Connection& cn = *r.cnAzienda;
    try {
        // The row and what depends on it are deleted together; without the commit nothing is kept.
        db::Transaction t(cn);
        DocumentoRicevuta::EliminaRigaRicevuta(cn, r.AnnoCorrente, tipo_, serieCaricata_, numRegCaricato_,
                                               riga.value(u"Progressivo"_s).toInt());
        t.commit();
    } catch (const RicalcoloAccertamentoFallito& e) {
        if (!e.mostrato) Seams::prompt().error(e.text());
        return;
    }
    // The rows are read again first, then the total and its wording are refreshed, and the save
    // comes last so that the head is stored with the fields as they now stand.
    CaricaRighe();
    AggiornaTotale();
    (void)SalvaRicevuta();
}

// ---------------------------------------------------------------------------------
// Prints

std::optional<LavoroStampa> frmRicevute::LavoroRicevuta() {
    int serie = 0;
    qint64 numero = 0;
    Amount totale;
    if (ui_->TabRicevute->currentIndex() == 1) {
        serie = ui_->txtSerie->text().toInt();
        numero = ui_->txtNReg->text().toLongLong();
        totale = totale_;
    } else {
        const GridRow riga = ui_->dbgRicerche->activeRow();
        if (!riga.isValid()) return std::nullopt;
        serie = riga.value(u"IvaReg"_s).toInt();
        numero = riga.value(u"NumReg"_s).toLongLong();
        totale = GridBuffer::amountOf(riga.value(u"Totale"_s));
    }
    if (numero == 0) return std::nullopt;
    // The limit itself is still without a stamp: 77.47 gives no warning, 77.48 does. The warning
    // does not stop the print. The constant is always readable, so its value is taken without a
    // test.
    if (totale > *Amount::parseC(u"77.47"))
        Seams::prompt().warning(
            u"Attenzione, la marca da bollo da € 2,00 è obbligatoria per le ricevute (cartacee ed "
            u"elettroniche) "
            u"di importo superiore a € 77,47 che riguardino corrispettivi diversi dalle quote di iscrizione."_s);
    const int anno = Globale::Run().AnnoCorrente;
    LavoroStampa l;
    l.layout = NomiLayout::Ricevute;
    StampaPdfDocumenti::DaFinestra(l, anno, tipo_, serie, numero, windowTitle(), u"NumeroCopieRicevute"_s);
    return l;
}

bool frmRicevute::StampaRicevuta(bool anteprima) {
    // An empty job is passed on as it is, so the decision on what to do without a receipt lies in
    // FinestraDocumenti.
    return FinestraDocumenti::StampaDocumento(this, LavoroRicevuta(), anteprima, visore_);
}

std::optional<LavoroStampa> frmRicevute::LavoroElenco() const {
    // Until a real search has been made there is no list to print.
    if (!elencoAperto_ || flPrimaRicerca_) return std::nullopt;
    const int anno = Globale::Run().AnnoCorrente;
    using C = FiltroStampa::Confronto;
    LavoroStampa l;
    l.layout = NomiLayout::RicevuteElenco;
    // These conditions repeat for the report those that ComponiElencoRicevute writes for the grid;
    // a filter added there has to be considered here too.
    l.filtri = {{u"Ricevute.Tipo"_s, tipo_}, {u"Ricevute.Anno"_s, anno}};
    if (!ui_->txtSerieRic->text().isEmpty())
        l.filtri.push_back({u"Ricevute.IvaReg"_s, ui_->txtSerieRic->text().toInt()});
    if (const qint64 n = ui_->txtNumeroRic->text().toLongLong(); n != 0)
        l.filtri.push_back({u"Ricevute.NumReg"_s, n});
    // Text for the report's heading, built from the limits given: both, one alone or none, in
    // which case it stays empty.
    QString periodo;
    if (const QVariant d = ui_->txtDataDal->Value(); !d.isNull()) {
        periodo += u"Dal "_s + Date::format(d.toDate()) + u' ';
        l.filtri.push_back({u"Ricevute.DataReg"_s, d.toDate(), C::DaIn});
    }
    if (const QVariant d = ui_->txtDataAl->Value(); !d.isNull()) {
        periodo += u"Al "_s + Date::format(d.toDate()) + u' ';
        l.filtri.push_back({u"Ricevute.DataReg"_s, d.toDate(), C::FinoA});
    }
    if (const int cf = ui_->ucoCliForRic->Codice; cf != 0) l.filtri.push_back({u"Ricevute.CliFor"_s, cf});
    l.parametri = {{u"Anno"_s, anno}, {u"Tipo"_s, tipo_}, {u"Periodo"_s, periodo}};
    // The inner quotes belong to the value, because the report expects a formula and this one is a
    // text constant.
    if (tipo_ == u"P") l.formule[u"Prospetto"_s] = u"\"ELENCO RICEVUTE PASSIVE\""_s;
    l.titolo = windowTitle();
    l.didascalia = windowTitle();
    return l;
}

void frmRicevute::StampaElenco() {
    FinestraDocumenti::StampaElenco(this, LavoroElenco(), visore_);
}

// ---------------------------------------------------------------------------------
// Mailing

void frmRicevute::InviaRicevute(bool pec) {
    if (ui_->dbgRicerche->model().buffer().topRowCount() == 0) return;
    const bool dettaglio = ui_->TabRicevute->currentIndex() == 1;
    const QString canale = pec ? u"PEC"_s : u"Email"_s;
    const QString domanda =
        dettaglio ? u"Confermi l'invio tramite "_s + canale + u" della ricevuta selezionata?"_s
                  : u"Confermi l'invio tramite "_s + canale + u" di tutte le ricevute in elenco?"_s;
    // The answer No is the default, so pressing Enter by mistake does not mail a whole list.
    if (Seams::prompt().message(domanda, Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
        return;
    if (!inviaRicevuta_) {
        Seams::prompt().warning(u"Invio tramite "_s + (pec ? u"Pec"_s : u"Email"_s) +
                                u": funzione non disponibile in questa versione."_s);
        return;
    }
    // The receipts are gathered before any is sent, so the query is no longer open while the mails
    // go out and the archive is updated.
    struct Da {
        int serie;
        int numero;
        QDate data;
        int cliFor;
    };
    QVector<Da> ricevute;
    const RunState& r = Globale::Run();
    db::Connection& cn = *r.cnAzienda;
    if (dettaglio) {
        ricevute.push_back({ui_->txtSerie->text().toInt(), ui_->txtNReg->text().toInt(),
                            ui_->ucoDataReg->Value().toDate(), ui_->ucoCliFor->Codice});
    } else {
        // Runs the statement of the last search again instead of reading the grid, which loads a
        // page at a time and may not hold all the receipts.
        db::Query q = cn.query(elenco_.select() + u" ORDER BY "_s + elenco_.ordine, elenco_.valori);
        while (q.next())
            ricevute.push_back({int(q.integer(u"IvaReg"_s)), int(q.integer(u"NumReg"_s)),
                                q.date(u"DataReg"_s), int(q.integer(u"CliFor"_s))});
    }
    bool inviata = false, ultimaPec = false;
    for (const Da& x : ricevute) {
        const QString indirizzo =
            cn.scalar(u"SELECT PEC FROM CliFor WHERE Codice = ?"_s, {x.cliFor}).toString().trimmed();
        claEmail m;
        // Certified mail is used only when it was asked for and the party has such an address; the
        // others in the same batch go by ordinary mail.
        m.InviaPec(pec && !indirizzo.isEmpty());
        // The channel is read back from the mail object, so the note and the final message name
        // the one it reports.
        const bool viaPec = m.flInviaPec();
        if (!inviaRicevuta_(m, x.serie, u"R"_s, x.numero, x.data, x.cliFor)) continue;
        inviata = true;
        ultimaPec = viaPec;
        // With a test address set the message counts as sent, but nothing is noted on the receipt.
        if (!m.TestEmail.isEmpty()) continue;
        // The note holds channel, time, recipient and workstation, and ends with a line break so
        // that several notes can follow one another.
        const QString riga = (viaPec ? u"Pec"_s : u"Email"_s) + u" inviata il "_s +
                             Seams::now().toString(u"dd/MM/yyyy HH:mm:ss"_s) + u" -> "_s +
                             m.EmailDestinatario + u" da "_s + Seams::workstation().name() + u"\r\n"_s;
        // The receipt's year comes from its date, and from the working year only when the date is
        // not valid.
        const QVariantList chiave{x.data.isValid() ? x.data.year() : r.AnnoCorrente, tipo_, x.serie,
                                  x.numero};
        DocumentoRicevuta::AggiungiInvioEmail(cn, chiave.at(0).toInt(), tipo_, x.serie, x.numero, riga);
    }
    // One message closes the batch. When both channels were used, it names that of the last
    // receipt sent.
    if (inviata) Seams::prompt().info(ultimaPec ? u"Pec inviata!"_s : u"Email inviata!"_s);
}

// ---------------------------------------------------------------------------------
// Window events

void frmRicevute::closeEvent(QCloseEvent* e) {
    // A true result means the window must stay open, so the close event is refused.
    if (Globale::AnnullaModifiche(*ui_->dbgRighe)) return e->ignore();
    e->accept();
}

// Acts on loss of focus in the watched boxes and then passes the event on, so the boxes still do
// their own work.
bool frmRicevute::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == ui_->txtSerie) txtSerie_LostFocus();
        if (o == ui_->txtDataDal->casella()) controllaDataRicerca(ui_->txtDataDal);
        if (o == ui_->txtDataAl->casella()) controllaDataRicerca(ui_->txtDataAl);
    }
    return QWidget::eventFilter(o, e);
}

// Makes the window available by name; each call of the function registered here builds a new
// window without a parent.
void RegistraFinestraRicevute() {
    RegistroFinestre::registraFinestra(u"frmRicevute"_s,
                                       [] { return static_cast<QWidget*>(new frmRicevute); });
}
