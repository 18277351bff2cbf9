/*
 * Puts the payments window's tabs, menus and toolbar in front of one engine, motore_, which holds
 * the configuration, the year, the log and the node connection. The constructor builds menus and
 * connections; ImpostazioniIniziali then loads the rights and runs ImpostaControlli, which runs
 * again after a configuration save. A click is looked up by its text key, first in Comandi, then
 * among the window's own methods. The visible buttons follow from the current tab, the rights and
 * the option flags, so a change to one of these needs a call to ImpostaToolbar. Edits on the
 * configuration tab reach motore_ only through SalvaSchedaConfigurazione.
 */
#include "pagopa_window/frmPagoPA.h"

#include "ui_frmPagoPA.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "comms/claEmail.h"
#include "comms/claFTP.h"
#include "comms/frmHTML.h"
#include "pagopa/ContabilizzaVersamenti.h"
#include "pagopa/ControlloVersamenti.h"
#include "pagopa/EsportazioniAlbo.h"
#include "pagopa/ManutenzioneVersamenti.h"
#include "pagopa/PortaleVelbrino.h"
#include "pagopa/PubblicazioneWS.h"
#include "pagopa/RoutinePagoPA.h"
#include "pagopa/widgets/ApriAnagraficaEnte.h"
#include "pagopa_window/ucoChiaviSpontanee.h"
#include "pagopa_window/ucoControllaEC.h"
#include "pagopa_window/ucoGeneraPosizioni.h"
#include "pagopa_window/ucoServizioPagoPA.h"
#include "pagopa_window/widgets/ComandiAvvisi.h"
#include "pagopa_window/widgets/ComandiAvviso.h"
#include "pagopa_window/widgets/ComandiRendicontazione.h"
#include "pagopa_window/widgets/ComandiStrumenti.h"
#include "pagopa_window/widgets/ElencoPosizioni.h"
#include "pagopa_window/widgets/ElencoVersamenti.h"
#include "pagopa_window/widgets/ServiziPagoPAFinestra.h"
#include "shell/Avvio.h"
#include "shell/Connessioni.h"
#include "shell/PasswordServizio.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Right kinds of Globale::AggiungiPulsante.
constexpr int kVisualizza = 0, kModifica = 2, kStampa = 4;

// One toolbar button. creaToolbar turns each row into an action, and chiave is what
// Toolbar_ButtonClick, mostraPulsante and Comandi find it by, so a changed key has to change in
// all of them.
struct PulsantePagoPA {
    const char16_t* chiave;
    const char16_t* didascalia;
    const char16_t* immagine;
    const char16_t* tooltip;
    int diritto;
};

// The toolbar, in order.
const PulsantePagoPA kPulsanti[] = {
    {u"Trova", u"Trova     ", u"Trova", u"Avvia ricerca coi filtri impostati", kVisualizza},
    {u"Calcola", u"Calcola", u"Test", u"Calcola gli accertamenti da elaborare", kVisualizza},
    {u"Elabora", u"Elabora", u"Test", u"Elabora il file XLS da importare", kModifica},
    {u"Salva", u"Salva", u"Salva", u"Salva le modifiche apportate", kModifica},
    {u"Rateizza", u"Rateizza", u"Calcola", u"Rateizza gli accertamenti elencati", kModifica},
    {u"Genera", u"Genera", u"Elabora", u"Genera il flusso per il nodo Pago PA", kModifica},
    {u"PubblicaWS", u"Pubblica PD", u"PagoPA", u"Pubblica posizioni debitorie", kModifica},
    {u"Contabilizza", u"Contabilizza", u"PrimaNota", u"Contabilizza i versamenti del flusso", kModifica},
    {u"Invia", u"Invia", u"Posta", u"Invia avviso per posta elettronica", kModifica},
    {u"TestInvia", u"Test Invia", u"Posta", u"Invia avviso di test per posta elettronica", kModifica},
    {u"Pubblica", u"Pubblica", u"Cloud", u"Pubblica avviso", kModifica},
    {u"Avviso", u"Avviso", u"Anteprima", u"Stampa avviso PagoPA", kStampa},
    {u"LinkPD", u"Link", u"Ricevute", u"Apri posizione/ricevuta su ", kStampa},
    {u"Bollettino", u"Bollettino", u"PDF", u"Stampa bollettino CCP", kStampa},
    {u"Annulla", u"Annulla", u"Annulla", u"Annulla l'operazione corrente", kModifica},
    {u"Excel", u"Excel", u"Excel", u"Esporta in Excel", kVisualizza},
    {u"EsportaAlboLumo", u"Esporta", u"Excel", u"Esportazione AlboLumo", kVisualizza},
    {u"EsportaExtAlbo", u"Esporta", u"Excel", u"Esportazione Albo Esterno", kVisualizza},
    {u"EsportaPI", u"Esporta", u"Excel", u"Esportazione Trelisco PI", kVisualizza},
    {u"EsportaPT", u"Postalizzazione", u"Excel", u"Esportazione per postalizzazione Avvisi", kVisualizza},
};

// The name of the payment portal's site in the tool tip of "LinkPD".
const QString kSitoPortale = u"Plug & Pay"_s;

// nome is the action's object name, its key in voci_ and the key looked up in Comandi. In the
// caption & marks the access letter and && prints a single &.
struct VoceMenuPagoPA {
    const char16_t* nome;
    const char16_t* didascalia;
};

const VoceMenuPagoPA kTabelle[] = {
    {u"mnuEnte", u"Anagrafica Ente"},
    {u"mnuCambioEnte", u"Cambia Ente"},
    {u"mnuCambioAnno", u"Cambia Anno di Gestione"},
    {u"mnuConfigurazioneDB", u"Configurazione Database"},
};

// Rows without an entry in creaMenu's own table, such as mnuEliminaPd, run through Comandi.
// ImpostaControlli takes several of these names from voci_ without a null test, so a renamed row
// must be renamed there too.
const VoceMenuPagoPA kStrumenti[] = {
    {u"mnuGeneraPD", u"&Genera nuove posizioni debitorie"},
    {u"mnuEliminaPd", u"&Elimina posizioni debitorie"},
    {u"mnuEliminaPdScadute", u"Elimina posizioni debitorie scadute"},
    {u"mnuEliminaPdNonValide", u"Elimina posizioni debitorie in fine validità"},
    {u"mnuEliminaAvvisi", u"Elimina avvisi di pagamento da server esterno"},
    {u"mnuRettificaPd", u"Rettifica posizioni debitorie"},
    {u"mnuControllaVersamentiEC", u"Controlla versamenti con estratto conto"},
    {u"mnuAggiornaPD", u"&Aggiorna posizioni debitorie"},
    {u"mnuCreaPDdaFileCSV", u"Crea posizioni debitorie spontanee da file CSV"},
    {u"mnuAggPwdSMTP", u"Aggiorna password account SMTP"},
    {u"mnuRileggiRiversamenti", u"Rileggi i flussi di riversamento"},
    {u"mnuRipubblica", u"Contrassegna posizioni debitorie per la pubblicazione"},
    {u"mnuReinvia", u"Contrassegna posizioni debitorie per l'invio dell'avviso"},
    {u"mnuContrassegnaPD", u"Contrassegna posizioni debitore per la cancellazione"},
    {u"mnuFineValiditaPD", u"Contrassegna posizioni debitore in &fine validità"},
    {u"mnuImportaPrec", u"Importa dati da esercizio precedente"},
    {u"mnuImportaVersamentiSucc", u"Importa versamenti da esercizio successivo"},
    {u"mnuCfgSpontanee", u"Configura contropartite posizioni spontanee"},
    {u"mnuControllaRicevute", u"&Controlla ricevute sul portale P&&P"},
    {u"mnuControllaVersamenti", u"Controlla versamenti"},
};

const QString kErrore = u"Si è verificato un errore: "_s;

}  // namespace

// The activity tab's box as the log's sink.
struct frmPagoPA::Attivita : PagoPA::AttivitaLog {
    // Not owned: the window owns this sink through attivita_. The methods go through its ui at
    // each call, so the log may be attached only once that exists.
    frmPagoPA* f;
    explicit Attivita(frmPagoPA* finestra) : f(finestra) {}
    qsizetype lunghezza() const override { return f->ui->txtLog->toPlainText().size(); }
    void svuota() override { f->ui->txtLog->clear(); }
    void aggiungi(const QString& testo) override {
        QString t = testo;
        // appendPlainText starts a new paragraph by itself, so one closing line break is taken off
        // to avoid a blank line: "Fatto" followed by a break is added as "Fatto".
        if (t.endsWith(u"\r\n"_s)) t.chop(2);
        f->ui->txtLog->appendPlainText(t);
        f->ui->txtLog->verticalScrollBar()->setValue(f->ui->txtLog->verticalScrollBar()->maximum());
    }
    void mostraScheda(bool seleziona) override {
        f->ui->tabPagoPA->setTabVisible(Monitor, true);
        if (seleziona) f->ui->tabPagoPA->setCurrentIndex(Monitor);
    }
};

// Builds what does not depend on the entity's data. setupUi comes first because the rest uses its
// widgets, and ImpostazioniIniziali last because it moves between tabs through the connections
// made here. An unattended run returns before that with no toolbar created, and ImpostaToolbar
// does nothing in that state.
frmPagoPA::frmPagoPA(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui(std::make_unique<Ui::frmPagoPA>()),
      attivita_(std::make_unique<Attivita>(this)) {
    ui->setupUi(this);
    creaMenu();
    layout()->setMenuBar(menu_);
    motore_.Log.AttaccaAttivita(attivita_.get());
    RegistraComandiAvvisi(*this);
    RegistraComandiStrumenti(*this);
    ui->tabPagoPA->setTabVisible(Configurazione, false);
    ui->cmdSalvaConfigurazione->setVisible(false);
    ui->fraAltriServizi->setVisible(false);
    ui->ucoChiaviSpontanee->setVisible(false);
    ui->lblImportaPosizioniDebitorie->setVisible(false);
    ui->chkFendri4k->setVisible(false);
    // Looks the hook up when called, not now, so a CercaVersamenti assigned after construction
    // still reaches the statement page, and an unset one does nothing.
    ui->ucoControllaEC->CercaVersamenti = [this] {
        if (CercaVersamenti) CercaVersamenti();
    };
    // The buttons reached only by their access keys: out of sight, the keys kept
    // on the window.
    const struct {
        QPushButton* pulsante;
        Qt::Key tasto;
    } nascosti[] = {{ui->cmdConfigurazione, Qt::Key_X},
                    {ui->cmdDaCancellare, Qt::Key_C},
                    {ui->cmdEliminaVersamento, Qt::Key_V},
                    {ui->cmdEliminaDoppiVersamenti, Qt::Key_Y}};
    // A hidden button does not react to its own access key, so each gets an action on the window,
    // Alt+X for cmdConfigurazione for example. The action calls click, which runs the connected
    // slots of a hidden button but does nothing on a disabled one.
    for (const auto& n : nascosti) {
        n.pulsante->setVisible(false);
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(Qt::ALT | n.tasto));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        QPushButton* p = n.pulsante;
        connect(a, &QAction::triggered, p, &QPushButton::click);
    }

    connect(ui->cmdConfigurazione, &QPushButton::clicked, this, &frmPagoPA::cmdConfigurazione_Click);
    connect(ui->cmdDaCancellare, &QPushButton::clicked, this, [this] {
        try {
            (void)eseguiComando(u"cmdDaCancellare"_s);
        } catch (const std::exception& e) {
            Errori::Confine(e, u"cmdDaCancellare"_s);
        }
    });
    PagoPA::RegistraComandiAvviso(*this);
    impostaElenchi();
    connect(ui->cmdEliminaDoppiVersamenti, &QPushButton::clicked, this, [this] {
        try {
            EliminaDoppiVersamenti();
        } catch (const std::exception& e) {
            Errori::Confine(e, u"EliminaDoppiVersamenti"_s);
        }
    });
    connect(ui->cmdSalvaConfigurazione, &QPushButton::clicked, this,
            &frmPagoPA::cmdSalvaConfigurazione_Click);
    // clicked is sent for a user's click and not for setChecked, so filling the box in
    // CaricaSchedaConfigurazione does not run the handler; that method enables the services
    // itself.
    connect(ui->chkPosizioniSpontanee, &QCheckBox::clicked, this, &frmPagoPA::chkPosizioniSpontanee_Click);
    connect(ui->cmdAltriServizi, &QPushButton::clicked, this, &frmPagoPA::cmdAltriServizi_Click);
    connect(ui->cmdSpontanee, &QPushButton::clicked, this, &frmPagoPA::cmdSpontanee_Click);
    connect(ui->cmdVisualizzaHTML, &QPushButton::clicked, this, &frmPagoPA::cmdVisualizzaHTML_Click);
    connect(ui->txtPagoPaCorpoEmail, &QPlainTextEdit::textChanged, this,
            &frmPagoPA::txtPagoPaCorpoEmail_Change);
    connect(ui->chkFendri4k, &QCheckBox::clicked, this, &frmPagoPA::chkFendri4k_Click);
    connect(ui->ucoServizio3, &ucoServizioPagoPA::CodServizioLasciato, this, [this] {
        if (!ui->ucoServizio3->CodiceServizo().trimmed().isEmpty()) ui->cmdAltriServizi->setVisible(true);
    });
    // After the frame's own handler: the marked "Conferma" saves everything.
    if (auto* conferma = ui->ucoChiaviSpontanee->findChild<QPushButton*>(u"cmdConferma"_s))
        connect(conferma, &QPushButton::clicked, this, &frmPagoPA::cmdConfermaChiavi_Click);
    // The signal carries only the new index. schedaCorrente_ still holds the tab being left,
    // because tabPagoPA_Click updates it later, so it can be passed as the previous one.
    connect(ui->tabPagoPA, &QTabWidget::currentChanged, this,
            [this](int) { tabPagoPA_Click(schedaCorrente_); });
    // ImpostaToolbar reads the visibility of these two actions for Rateizza and Genera, so a
    // change on the generation page has to refresh the bar. The tab test skips this while another
    // tab is in front.
    for (QAction* a : {ui->ucoGeneraPosizioni->actRateizza, ui->ucoGeneraPosizioni->actGenera})
        connect(a, &QAction::changed, this, [this] {
            if (ui->tabPagoPA->currentIndex() == Genera) ImpostaToolbar();
        });

    CollegaComandiRendicontazione(*this);

    const RunState& r = Globale::Run();
    if (r.FlAutomatici) {
        // The unattended run sets nothing up and shows nothing.
        motore_.Log.LogAggiornamenti.clear();
        return;
    }
    try {
        Globale::CentraForm(this);
    } catch (...) {
    }
    // The PagoPA-only edition is set up by the shell once the entity is open.
    if (!r.FlSoloPagoPA) {
        Globale::PreparaFinestraPagoPA(motore_);
        ImpostazioniIniziali();
    }
}

// Detaches the activity sink, which is destroyed with the window; the log would otherwise be left
// with a pointer to it.
frmPagoPA::~frmPagoPA() {
    motore_.Log.AttaccaAttivita(nullptr);
}

QToolBar* frmPagoPA::barra() const {
    return ui->Toolbar;
}

QAction* frmPagoPA::pulsante(const QString& chiave) const {
    return Globale::Pulsante(ui->Toolbar, chiave);
}

QAction* frmPagoPA::voce(const QString& nome) const {
    return voci_.value(nome);
}

// Number 0 is the base service; the others are found by object name, so 3 gives "ucoServizio3". An
// unknown number gives null, and the configuration methods use the result without a test, so the
// form must hold a widget for each number up to kServiziAgg.
ucoServizioPagoPA* frmPagoPA::servizio(int n) const {
    return n == 0 ? ui->ucoServizioBase : findChild<ucoServizioPagoPA*>(u"ucoServizio%1"_s.arg(n));
}

void frmPagoPA::creaMenu() {
    menu_ = new QMenuBar(this);
    mnuTabelle_ = menu_->addMenu(u"&Tabelle"_s);
    mnuTabelle_->setObjectName(u"mnuTabelle"_s);
    mnuStrumenti_ = menu_->addMenu(u"&Strumenti"_s);
    mnuStrumenti_->setObjectName(u"mnuStrumenti"_s);
    // The two menu headings are in voci_ as well, so the loop in ImpostaControlli that switches
    // the entries on and off also acts on whole menus.
    voci_.insert(u"mnuTabelle"_s, mnuTabelle_->menuAction());
    voci_.insert(u"mnuStrumenti"_s, mnuStrumenti_->menuAction());
    // Rows with a method of this window. For a name missing here value() gives a null member
    // pointer, which the click handler tests before calling.
    const QHash<QString, void (frmPagoPA::*)()> proprie{
        {u"mnuEnte"_s, &frmPagoPA::mnuEnte_Click},
        {u"mnuCambioAnno"_s, &frmPagoPA::mnuCambioAnno_Click},
        {u"mnuConfigurazioneDB"_s, &frmPagoPA::mnuConfigurazioneDB_Click},
        {u"mnuGeneraPD"_s, &frmPagoPA::mnuGeneraPD_Click},
        {u"mnuControllaVersamentiEC"_s, &frmPagoPA::mnuControllaVersamentiEC_Click},
        {u"mnuAggPwdSMTP"_s, &frmPagoPA::mnuAggPwdSMTP_Click},
        {u"mnuRileggiRiversamenti"_s, &frmPagoPA::mnuRileggiRiversamenti_Click},
        {u"mnuImportaPrec"_s, &frmPagoPA::mnuImportaPrec_Click},
        {u"mnuImportaVersamentiSucc"_s, &frmPagoPA::mnuImportaVersamentiSucc_Click},
        {u"mnuCfgSpontanee"_s, &frmPagoPA::mnuCfgSpontanee_Click},
        {u"mnuControllaRicevute"_s, &frmPagoPA::mnuControllaRicevute_Click},
        {u"mnuControllaVersamenti"_s, &frmPagoPA::mnuControllaVersamenti_Click},
    };
    auto aggiungi = [&](QMenu* m, const VoceMenuPagoPA& v) {
        const QString nome = QString::fromUtf16(v.nome);
        QAction* a = m->addAction(QString::fromUtf16(v.didascalia));
        a->setObjectName(nome);
        voci_.insert(nome, a);
        const auto propria = proprie.value(nome);
        // The lookup happens at click time: a function in Comandi wins over the window's own
        // method, and with neither the call goes to eseguiComando for the notice. Functions can
        // therefore be registered after the menu is built. Standard exceptions are reported here
        // rather than left to run into Qt's event loop.
        connect(a, &QAction::triggered, this, [this, nome, propria] {
            try {
                if (Comandi.contains(nome))
                    Comandi.value(nome)();
                else if (propria)
                    (this->*propria)();
                else
                    (void)eseguiComando(nome);
            } catch (const std::exception& e) {
                Errori::Confine(e, nome);
            }
        });
    };
    for (const VoceMenuPagoPA& v : kTabelle) aggiungi(mnuTabelle_, v);
    for (const VoceMenuPagoPA& v : kStrumenti) aggiungi(mnuStrumenti_, v);
    // Stays hidden until ImpostazioniIniziali shows it for the PagoPA-only edition.
    mnuTabelle_->menuAction()->setVisible(false);
}

// Runs a command known only by name. The result says whether one was registered, not whether it
// succeeded; without one the user gets a notice and false comes back.
bool frmPagoPA::eseguiComando(const QString& nome) {
    if (Comandi.contains(nome)) {
        Comandi.value(nome)();
        return true;
    }
    QString didascalia = nome;
    if (QAction* a = voci_.value(nome)) didascalia = a->text().remove(u'&');
    Seams::prompt().info(u"Funzione non ancora disponibile in questa versione: "_s + didascalia + u'.');
    return false;
}

// Builds the buttons once, from kPulsanti and the rights in autorizzazione_, so those must be
// loaded before. ImpostaControlli calls it again after a configuration save; the flag then keeps
// the existing actions and their connections.
void frmPagoPA::creaToolbar() {
    if (toolbarCreata_) return;
    toolbarCreata_ = true;
    ui->Toolbar->clear();
    for (const PulsantePagoPA& p : kPulsanti) {
        const QString k = QString::fromUtf16(p.chiave);
        QString tooltip = QString::fromUtf16(p.tooltip);
        if (k == u"LinkPD"_s) tooltip += kSitoPortale;
        QAction* a =
            Globale::AggiungiPulsante(ui->Toolbar, k, Globale::Didascalia14(QString::fromUtf16(p.didascalia)),
                                      QString::fromUtf16(p.immagine), tooltip, autorizzazione_, p.diritto);
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }
}

// The order follows the dependencies: rights first, since creaToolbar uses them, then the
// controls, then the list tab, and last the node checks, which need the loaded configuration. A
// failure in the first block is reported and the set-up goes on.
void frmPagoPA::ImpostazioniIniziali() {
    flImpostazioneIniziale = true;
    const RunState& r = Globale::Run();
    // An assigned CreaAutorizzazione replaces the usual loading of rights for the current user,
    // procedure and group. The export update shares this block, so it is skipped when the rights
    // cannot be loaded.
    try {
        // 2.
        if (CreaAutorizzazione) {
            autorizzazione_ = CreaAutorizzazione();
        } else {
            autorizzazione_ = claAutorizzazione::Crea();
            autorizzazione_.Autorizzazione(r.UtenteCorrente.Nome, motore_.Procedura, r.UtenteCorrente.Gruppo);
        }
        // 3.
        PagoPA::AggiornaEsportazioniV2(Globale::ConnessioneEnte());
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmPagoPA.ImpostazioniIniziali"_s);
    }
    // 4.
    ImpostaControlli();
    impostata_ = true;
    // 6.
    MostraScheda(Elenco);
    // 8.
    if (r.FlSoloPagoPA) {
        const QString versione = QCoreApplication::applicationVersion().section(u'.', 0, 2);
        setWindowTitle(u"Versamo - Anno "_s + QString::number(motore_.Anno) + u" - versione "_s + versione +
                       u" - "_s + motore_.EnteDenominazione);
        mnuTabelle_->menuAction()->setVisible(true);
        ui->lblImportaPosizioniDebitorie->setText(
            u"Per generare nuove posizioni debitorie occorre preparare un foglio Excel (vers. 97-2003 - xls) "
            u"con "
            u"le seguenti colonne:\nTipoDebitore (*), CodiceFiscale (*), Denominazione (*), Indirizzo, CAP, "
            u"Localita, Provincia, Nazione, Telefono, Email, PEC, CodiceRiferimento, DataScadenza, Importo "
            u"(*), "
            u"Causale (*)\nLa prima riga dovrà riportare le intestazioni di colonna esattamente come "
            u"riportate "
            u"sopra.\n\n(*) Campi obbligatori"_s);
        ui->lblImportaPosizioniDebitorie->setVisible(true);
        ui->ucoGeneraPosizioni->ImpostaEdizione(true);
    }
    // 9-12: the node checks with nobody waiting on them in the set-up.
    if (!motore_.PagoPaCfg.flErrParam) {
        // Payments are checked only if the receipt check returned true, and transfers only if the
        // payment check did. The list search runs either way, but after the receipts, so that it
        // shows what they changed.
        const bool ricevute = ControllaRicevute_PeP();
        if (CercaPosizioni) CercaPosizioni();
        if (ricevute && ControllaVersamenti_PeP(false, false)) {
            (void)ControllaRiversamenti_PeP(false);
            if (r.FlSoloPagoPA) {
                // A parameter that cannot be read leaves albo empty, which is not M, so the
                // automatic export is skipped and the set-up goes on.
                QString albo;
                try {
                    albo = claAbilitazioni().LeggiParametro(u"AlboLumo"_s).trimmed();
                } catch (const InfrastructureError&) {
                }
                QString percorso;
                if (albo == u"M"_s) (void)EsportaAlboLumo(0, percorso, false);
            }
        }
        if (CercaVersamenti) CercaVersamenti();
    }
    flImpostazioneIniziale = false;
}

// Puts the controls in line with configuration and options. Since it can run more than once,
// visibility is mostly set from a condition, which lets a later run hide what an earlier one
// showed. CaricaParametri must precede the reads of PagoPaCfg, and LeggiOpzioni those of Opzioni.
void frmPagoPA::ImpostaControlli() {
    const RunState& r = Globale::Run();
    auto passo = [](const std::function<void()>& f) {
        // A step that fails leaves the others to run.
        try {
            f();
        } catch (...) {
        }
    };
    passo([this] {
        Globale::ImpostaAspettoForm(this);
        creaToolbar();
    });
    passo([this] { ui->ucoGeneraPosizioni->CaricaCategorie(); });
    passo([this] {
        // Cleared first because a second run would double the entries. The data beside each
        // caption is the code kept in the configuration: saving writes currentData, and loading
        // finds the entry with findData.
        ui->cmbPagoPaTipoEmail->clear();
        ui->cmbPagoPaTipoEmail->addItem(u"Usa indirizzo Email e PEC"_s, u"T"_s);
        ui->cmbPagoPaTipoEmail->addItem(u"Usa solo indirizzo Email"_s, u"E"_s);
        ui->cmbPagoPaTipoEmail->addItem(u"Usa solo indirizzo PEC"_s, u"P"_s);
        ui->cmbPagoPaFlagWS->clear();
        ui->cmbPagoPaFlagWS->addItem(u"(Non abilitato)"_s, QString());
        ui->cmbPagoPaFlagWS->addItem(u"Abilita tutto"_s, u"T"_s);
        ui->cmbPagoPaFlagWS->addItem(u"Abilita posizioni debitorie"_s, u"P"_s);
    });
    ui->cmdSalvaConfigurazione->setVisible(false);
    // Starts at the first day of the managed year, 01/01/2024 for 2024.
    ui->txtDataRegDal->setText(u"01/01/"_s + QString::number(motore_.Anno));
    // 7-8.
    passo([this] { CaricaParametri(); });
    // While flErrParam is set the entries are off, with mnuImportaPrec left out of the loop. The
    // line for mnuEliminaPd has to follow the loop, which would otherwise switch it on whatever
    // its box says.
    const bool attive = !motore_.PagoPaCfg.flErrParam;
    for (auto it = voci_.constBegin(); it != voci_.constEnd(); ++it)
        if (it.key() != u"mnuImportaPrec"_s) it.value()->setEnabled(attive);
    // "Elimina posizioni debitorie" works on the positions marked to cancel: on
    // while their box is ticked.
    if (auto* daCancellare = findChild<QCheckBox*>(u"chkPdDaCancellare"_s))
        voci_.value(u"mnuEliminaPd"_s)->setEnabled(attive && daCancellare->isChecked());
    // 9.
    voci_.value(u"mnuCfgSpontanee"_s)->setVisible(motore_.PagoPaCfg.flPosizioniSpontanee && !r.FlSoloPagoPA);
    // 10.
    passo([this] { CaricaServizi(); });
    // 11.
    motore_.LeggiOpzioni();
    const PagoPA::OpzioniPagoPA& o = motore_.Opzioni;
    voci_.value(u"mnuCreaPDdaFileCSV"_s)->setVisible(o.ImportaPDftp || o.ImportaPDsftp);
    ui->chkPdSpontanee->setVisible(o.PDSpontanee);
    // Copied to members because ImpostaToolbar needs them at each refresh, long after this method
    // has read the options.
    flAlboEsterno = o.AlboEsterno;
    flEsportaPI = o.EsportaPI;
    flNoTastoInvia = o.NoTastoInvia;
    voci_.value(u"mnuRettificaPd"_s)->setVisible(o.RettificaPD);
    // 12.
    voci_.value(u"mnuEliminaPdScadute"_s)->setVisible(motore_.flDelScadute);
    voci_.value(u"mnuEliminaPdNonValide"_s)->setVisible(motore_.flDelNonValide);
    // 13.
    bool treliscoA = false;
    // The letter A anywhere in the parameter counts: "PA" gives true, "P" false. If the read fails
    // the value stays false.
    passo([&] { treliscoA = claAbilitazioni().LeggiParametro(u"TreliscoOPI"_s).contains(u'A'); });
    const claPagoPaCfg& cfg = motore_.PagoPaCfg;
    ui->chkAvvisiDaPubblicare->setVisible(!cfg.PagoPaFtpServerAvv.trimmed().isEmpty() || treliscoA);
    // 14-15.
    voci_.value(u"mnuEliminaAvvisi"_s)
        ->setVisible(cfg.TipoServerAvv == 1 || cfg.PagoPaFtpServerAvv.trimmed().toUpper() == u"VELBRINO"_s);
    voci_.value(u"mnuAggPwdSMTP"_s)->setVisible(!cfg.PagoPaAccountEmail.trimmed().isEmpty());
    // 16-17.
    const bool ws = !cfg.PagoPaFlagWS.trimmed().isEmpty();
    ui->chkUsaWS->setVisible(ws);
    // With the web service configured the box is ticked and locked, so the user cannot turn it off
    // here; without it the box is hidden.
    if (ws) {
        ui->chkUsaWS->setChecked(true);
        ui->chkUsaWS->setEnabled(false);
    }
    // The generation reads the box of its own tab.
    ui->ucoGeneraPosizioni->ImpostaWebService(ws);
    voci_.value(u"mnuControllaRicevute"_s)->setVisible(!ws);
    ui->lblPagoPaFlagWS->setVisible(true);
    ui->cmbPagoPaFlagWS->setVisible(true);
    // 18.
    motore_.Storno.EliminaAvvisi = PagoPA::StatoStorno::Risposta::NonData;
}

// The flag works in both directions, so false hides a button shown earlier. A key for which
// pulsante returns null is ignored.
void frmPagoPA::mostraPulsante(const QString& chiave, bool diritto) {
    if (QAction* a = pulsante(chiave)) a->setVisible(diritto);
}

// Hides everything, then shows the buttons of the current tab that rights and filters allow. Salva
// and PubblicaWS appear in none of the cases, so a full refresh hides them, and code that shows
// them has to do it afterwards. With no current body or no toolbar nothing is done.
void frmPagoPA::ImpostaToolbar() {
    const RunState& r = Globale::Run();
    if (r.AziendaCorrente == 0 || !toolbarCreata_) return;
    try {
        for (QAction* a : ui->Toolbar->actions()) a->setVisible(false);
        const claAutorizzazione& d = autorizzazione_;
        switch (ui->tabPagoPA->currentIndex()) {
            case Elenco: {
                mostraPulsante(u"Trova"_s, d.FlVisualizza);
                mostraPulsante(u"Excel"_s, d.FlStampa);
                mostraPulsante(u"LinkPD"_s, d.FlStampa);
                QString albo;
                try {
                    albo = claAbilitazioni().LeggiParametro(u"AlboLumo"_s).trimmed();
                } catch (const InfrastructureError&) {
                }
                // The sibling product's mode is not in this build.
                if (ui->chkAvvisiDaInviare->isChecked()) {
                    // The ticked filters add to each other: with chkAvvisiDaInviare and
                    // chkAvvisiDaPubblicare both on, a user with the rights sees Invia and
                    // Pubblica together. flNoTastoInvia, from the options, removes the sending
                    // button but leaves the test one.
                    mostraPulsante(u"Invia"_s, d.FlStampa && !flNoTastoInvia);
                    mostraPulsante(u"TestInvia"_s, d.FlStampa);
                    mostraPulsante(u"Avviso"_s, d.FlStampa);
                    mostraPulsante(u"EsportaPT"_s, d.FlStampa);
                    mostraPulsante(u"Bollettino"_s, false);
                }
                if (ui->chkPdDaIncassare->isChecked()) {
                    mostraPulsante(u"Avviso"_s, d.FlStampa);
                    if (!ui->chkSenzaRaggruppamenti->isChecked()) {
                        mostraPulsante(u"EsportaPT"_s, d.FlStampa);
                        mostraPulsante(u"Bollettino"_s, false);
                    }
                }
                if (ui->chkAvvisiDaPubblicare->isChecked()) {
                    mostraPulsante(u"Pubblica"_s, d.flInserisci);
                    mostraPulsante(u"Avviso"_s, d.FlStampa);
                    mostraPulsante(u"Bollettino"_s, false);
                }
                break;
            }
            case Genera: {
                mostraPulsante(r.FlSoloPagoPA ? u"Elabora"_s : u"Calcola"_s, d.flInserisci);
                mostraPulsante(u"Rateizza"_s,
                               flRateizzazione || ui->ucoGeneraPosizioni->actRateizza->isVisible());
                mostraPulsante(u"Annulla"_s, d.FlVisualizza);
                // The generation page shows this action itself; Genera and Excel follow it and
                // stay hidden until it does.
                if (ui->ucoGeneraPosizioni->actGenera->isVisible()) {
                    mostraPulsante(u"Genera"_s, d.flInserisci);
                    mostraPulsante(u"Excel"_s, d.FlStampa);
                }
                break;
            }
            case Rendicontazione: {
                QString albo;
                try {
                    albo = claAbilitazioni().LeggiParametro(u"AlboLumo"_s).trimmed();
                } catch (const InfrastructureError&) {
                }
                mostraPulsante(u"Trova"_s, d.FlVisualizza);
                mostraPulsante(u"Excel"_s, d.FlStampa);
                mostraPulsante(u"Contabilizza"_s, d.flInserisci);
                mostraPulsante(u"LinkPD"_s, d.FlStampa);
                // Any non-blank value of the parameter offers the manual export; only M also
                // starts the automatic one in ImpostazioniIniziali and
                // mnuControllaVersamenti_Click.
                mostraPulsante(u"EsportaAlboLumo"_s, d.FlStampa && !albo.isEmpty());
                mostraPulsante(u"EsportaExtAlbo"_s, d.FlStampa && flAlboEsterno);
                mostraPulsante(u"EsportaPI"_s, d.FlStampa && flEsportaPI);
                break;
            }
            case Importa:
                mostraPulsante(u"Elabora"_s, d.flInserisci);
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(kErrore + QString::fromUtf8(e.what()));
    }
}

// Brings one tab forward and hides the others, except Rendicontazione and Monitor, which keep the
// visibility they have unless asked for as n.
void frmPagoPA::MostraScheda(int n) {
    try {
        // Hiding the current tab makes Qt pick another and send currentChanged, so tabPagoPA_Click
        // may run in the middle of this loop. schedaCorrente_ is therefore set again at the end,
        // and ImpostaToolbar is called directly because no signal comes when n is already current.
        for (int i = 0; i < ui->tabPagoPA->count(); ++i)
            if (i != Rendicontazione && i != Monitor) ui->tabPagoPA->setTabVisible(i, false);
        ui->tabPagoPA->setTabVisible(n, true);
        ui->tabPagoPA->setCurrentIndex(n);
        schedaCorrente_ = n;
        ImpostaToolbar();
    } catch (...) {
    }
}

// Leaving the configuration tab hides it together with its save button; it comes back through
// cmdConfigurazione_Click or mnuCfgSpontanee_Click. Edits not yet saved are not written here.
void frmPagoPA::tabPagoPA_Click(int precedente) {
    const int corrente = ui->tabPagoPA->currentIndex();
    if (precedente == Configurazione && corrente != Configurazione) {
        ui->tabPagoPA->setTabVisible(Configurazione, false);
        ui->cmdSalvaConfigurazione->setVisible(false);
    }
    schedaCorrente_ = ui->tabPagoPA->currentIndex();
    if (schedaCorrente_ != precedente) ImpostaToolbar();
}

void frmPagoPA::DimensionaControlli() {
    // The tabs' layouts size the frames, grids and the log box to the window;
    // only the statement page's grid and the payments grid share their place.
    try {
        // isVisible is true only when the parents are visible too. So the payments grid gives way
        // only while the statement page and its grid are both on screen; with the page open but
        // its grid hidden, the payments grid stays.
        ui->dbgVersamenti->setVisible(!ui->ucoControllaEC->isVisible() ||
                                      !ui->ucoControllaEC->griglia()->isVisible());
    } catch (...) {
    }
}

void frmPagoPA::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    DimensionaControlli();
}

// Closes the node connection. A standard exception is shown and goes no further, since closeEvent
// calls this and must still close the window.
void frmPagoPA::Clear() {
    try {
        motore_.Nodo.Chiudi();
    } catch (const std::exception& e) {
        Seams::prompt().error(kErrore + QString::fromUtf8(e.what()));
    }
}

void frmPagoPA::AggLog(const QString& messaggio, int stile, bool flTab) {
    motore_.Log.AggLog(messaggio, stile, flTab);
}

// While flInvioAvvisi is set the user is asked first, and only an explicit No keeps the window
// open and all as it was. Otherwise the flag is dropped and the node closed before the base class
// handles the event.
void frmPagoPA::closeEvent(QCloseEvent* e) {
    if (flInvioAvvisi &&
        Seams::prompt().message(u"Attenzione, vuoi interrompere l'invio degli avvisi di pagamento?"_s,
                                Buttons::YesNo, Icon::Warning) == Answer::No) {
        e->ignore();
        return;
    }
    flInvioAvvisi = false;
    Clear();
    QWidget::closeEvent(e);
    const RunState& r = Globale::Run();
    if (r.FlSoloPagoPA && !r.FlAutomatici) {
        // The program's main window goes with it, which ends the program.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->objectName() == u"frmMain"_s) w->close();
    }
}

// --- the engine's work -------------------------------------------------------

void frmPagoPA::CaricaParametri() {
    motore_.CaricaParametri();
}

bool frmPagoPA::ControllaRicevute_PeP() {
    return motore_.ControllaRicevute_PeP();
}

bool frmPagoPA::ControllaVersamenti_PeP(bool flManuale, bool flRilettura) {
    return motore_.ControllaVersamenti_PeP(flManuale, flRilettura);
}

bool frmPagoPA::ControllaRiversamenti_PeP(bool flRilettura) {
    return motore_.ControllaRiversamenti_PeP(flRilettura);
}

bool frmPagoPA::EsportaAlboLumo(int IdPagoPA, QString& oPathName, bool flRiversamento) {
    return motore_.EsportaAlboLumo(IdPagoPA, oPathName, flRiversamento);
}

bool frmPagoPA::EsportaExtAlbo() {
    QString percorso;
    return PagoPA::EsportaExtAlbo(Globale::ConnessioneEnte(), motore_.Log, percorso);
}

// --- toolbar -----------------------------------------------------------------

void frmPagoPA::Toolbar_ButtonClick(const QString& chiave) {
    try {
        // Comandi is asked first, so a registered function replaces the built-in branch of the
        // same key. A key with neither, such as Avviso when nothing is registered for it, ends in
        // the notice.
        if (Comandi.contains(chiave)) {
            Comandi.value(chiave)();
        } else if (chiave == u"Salva"_s) {
            Salva();
        } else if (chiave == u"Annulla"_s) {
            MostraScheda(Elenco);
        } else if (chiave == u"Trova"_s) {
            EseguiRicerca();
        } else if (chiave == u"Calcola"_s) {
            CalcolaPosizioni();
        } else if (chiave == u"Rateizza"_s) {
            RateizzaPosizioni();
        } else if (chiave == u"Elabora"_s) {
            ImportaPosizioniXLS();
        } else if (chiave == u"Genera"_s) {
            GeneraPosizioniDebitorie();
        } else if (chiave == u"Contabilizza"_s) {
            ContabilizzaSelezione();
        } else if (chiave == u"PubblicaWS"_s) {
            PubblicaWS();
        } else if (chiave == u"Excel"_s) {
            EsportaExcel();
        } else if (chiave == u"EsportaAlboLumo"_s) {
            EsportazioneAlboLumo();
        } else if (chiave == u"EsportaExtAlbo"_s) {
            (void)EsportaExtAlbo();
        } else {
            // Notices, mailings, links and the other exports come with their own code.
            QString didascalia = chiave;
            if (QAction* a = pulsante(chiave)) didascalia = a->text().trimmed();
            Seams::prompt().info(u"Funzione non ancora disponibile in questa versione: "_s + didascalia +
                                 u'.');
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(kErrore + QString::fromUtf8(e.what()));
    }
    // Runs after success and after a caught error, so a wait cursor left by a failed command does
    // not stay on. It takes off one level and does nothing when none is set.
    QApplication::restoreOverrideCursor();
}

void frmPagoPA::Salva() {
    // The test covers a generation page that has no grid to give. Once the three grids have been
    // asked to update, the Salva button goes away until something shows it again.
    for (Grid* g : {ui->dbgElenco, ui->dbgVersamenti, ui->ucoGeneraPosizioni->griglia()})
        if (g) (void)g->updateData();
    mostraPulsante(u"Salva"_s, false);
}

// Searches only for the tab in front; on the other tabs nothing happens. The hooks are tested
// because they may be unset.
void frmPagoPA::EseguiRicerca() {
    if (ui->tabPagoPA->currentIndex() == Elenco && CercaPosizioni) CercaPosizioni();
    if (ui->tabPagoPA->currentIndex() == Rendicontazione && CercaVersamenti) CercaVersamenti();
}

// The bar is refreshed afterwards because Genera and Rateizza follow the page's actions, which the
// calculation may have changed. The two methods below do the same.
void frmPagoPA::CalcolaPosizioni() {
    ui->ucoGeneraPosizioni->CalcolaPosizioni();
    ImpostaToolbar();
}

void frmPagoPA::RateizzaPosizioni() {
    ui->ucoGeneraPosizioni->RateizzaPosizioni();
    ImpostaToolbar();
}

void frmPagoPA::ImportaPosizioniXLS() {
    ui->ucoGeneraPosizioni->ImportaPosizioniXLS();
    ImpostaToolbar();
}

void frmPagoPA::GeneraPosizioniDebitorie() {
    if (ui->ucoGeneraPosizioni->GeneraPosizioniDebitorie()) MostraScheda(Elenco);
}

void frmPagoPA::ContabilizzaSelezione() {
    // The active row of the payments list comes with the list.
    if (Comandi.contains(u"ContabilizzaSelezione"_s)) {
        // This path is for a command that knows the active row; the call further down passes an
        // empty row and serves while nothing is registered.
        Comandi.value(u"ContabilizzaSelezione"_s)();
        return;
    }
    (void)PagoPA::ContabilizzaSelezione(Globale::ConnessioneEnte(), motore_.Log,
                                        PagoPA::RigaVersamentiAttiva{}, {}, {});
}

// Publishes after a confirmation, then repeats the search whatever the result, so the list shows
// the positions as they now stand.
void frmPagoPA::PubblicaWS() {
    if (!Seams::prompt().yes(
            u"Confermi la pubblicazione sul nodo dei pagamenti di tutte le posizioni debitorie da pubblicare?"_s))
        return;
    PagoPA::PubblicazioneWS ws(Globale::ConnessioneEnte(), motore_.Log);
    (void)ws.PubblicaWS(0);
    if (CercaPosizioni) CercaPosizioni();
}

void frmPagoPA::EsportazioneAlboLumo() {
    // The active flow of the payments list comes with the list (-1: none).
    if (Comandi.contains(u"EsportazioneAlboLumo"_s)) {
        Comandi.value(u"EsportazioneAlboLumo"_s)();
        return;
    }
    PagoPA::EsportazioneAlboLumo(Globale::ConnessioneEnte(), motore_.Log, -1);
}

// --- menus -------------------------------------------------------------------

void frmPagoPA::mnuGeneraPD_Click() {
    MostraScheda(Genera);
    ui->ucoGeneraPosizioni->mnuGeneraPD_Click();
    // Refilled last, so the page's service box ends on the first service whatever the page did
    // with it. The same call resets the search and collection boxes to no selection.
    CaricaServizi();
}

void frmPagoPA::mnuControllaRicevute_Click() {
    (void)ControllaRicevute_PeP();
    if (CercaPosizioni) CercaPosizioni();
}

void frmPagoPA::mnuControllaVersamenti_Click() {
    // A payment check that returns false ends the command before the transfers. The first argument
    // is flManuale: true from this menu, false from ImpostazioniIniziali.
    if (!ControllaVersamenti_PeP(true, false)) return;
    (void)ControllaRiversamenti_PeP(false);
    if (!Globale::Run().FlSoloPagoPA) return;
    QString albo;
    try {
        albo = claAbilitazioni().LeggiParametro(u"AlboLumo"_s).trimmed();
    } catch (const InfrastructureError&) {
    }
    QString percorso;
    if (albo == u"M"_s) (void)EsportaAlboLumo(0, percorso, false);
}

void frmPagoPA::mnuRileggiRiversamenti_Click() {
    if (!PasswordServizio::Chiedi()) return;
    PagoPA::ControlloVersamenti cv(Globale::ConnessioneEnte(), motore_.Log, motore_.PagoPaCfg, motore_.Nodo);
    // This checker is made here rather than by the engine, so the engine's EscludiIUV has to be
    // passed on by hand.
    cv.EscludiIUV = motore_.EscludiIUV;
    cv.RileggiRiversamenti();
}

void frmPagoPA::mnuControllaVersamentiEC_Click() {
    MostraScheda(Rendicontazione);
    ui->ucoControllaEC->flInserimento = autorizzazione_.flInserisci;
    ui->ucoControllaEC->mnuControllaVersamentiEC_Click();
    // Opening the page sends this window no resize event, so the two grids that share a place are
    // arranged by hand.
    DimensionaControlli();
}

void frmPagoPA::mnuAggPwdSMTP_Click() {
    const QString account = motore_.PagoPaCfg.PagoPaAccountEmail;
    if (Seams::prompt().message(u"Vuoi aggiornare la password dell'account SMTP "_s + account +
                                    u" utilizzato per l'invio degli avvisi di pagamento?"_s,
                                Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
        return;
    const std::optional<QString> nuova =
        Seams::prompt().input(u"Inserisci nuova password"_s, u"Inserisci nuova password"_s, {}, true);
    if (!nuova) return;
    // Cuts the entry to 20 characters and refuses 7 or fewer: 8 to 20 pass as typed, and 25 are
    // reduced to the first 20. A box without an answer has already returned above.
    const QString password = nuova->left(20);
    if (password.size() <= 7) {
        Seams::prompt().error(u"Password non valida!"_s);
        return;
    }
    // A separate object is loaded and only the password is changed in it, so edits pending on the
    // configuration tab are not stored along with it.
    claPagoPaCfg cfg;
    (void)cfg.Load(true);
    cfg.PagoPaSmtpPassword = password;
    if (!cfg.Save()) motore_.PagoPaCfg.PagoPaSmtpPassword = password;
}

void frmPagoPA::mnuConfigurazioneDB_Click() {
    // The second step runs only if the connection was accepted. If the application cannot be
    // initialised on it, the window closes rather than go on working.
    if (!Globale::SetDbConn(true)) return;
    if (!Globale::InitAppl()) close();
}

// Opens the configuration tab with the keys frame already showing. CaricaSchedaConfigurazione must
// come first, because it fills chiaviPendenti_, from which the frame's copy is made. With
// SalvaConChiavi set, confirming the frame saves the whole tab at once, and the button is renamed
// to say so.
void frmPagoPA::mnuCfgSpontanee_Click() {
    if (!CaricaSchedaConfigurazione()) return;
    ui->tabPagoPA->setTabVisible(Configurazione, true);
    ui->tabPagoPA->setCurrentIndex(Configurazione);
    ui->cmdSalvaConfigurazione->setVisible(true);
    if (auto* conferma = ui->ucoChiaviSpontanee->findChild<QPushButton*>(u"cmdConferma"_s))
        conferma->setText(u"Salva"_s);
    SalvaConChiavi = true;
    MostraConfigurazioneSpontanee();
}

void frmPagoPA::mnuImportaPrec_Click() {
    (void)PagoPA::ImportaDatiEsercizioPrecedente(false, true, true);
}

void frmPagoPA::mnuImportaVersamentiSucc_Click() {
    if (!PasswordServizio::Chiedi()) return;
    (void)PagoPA::ImportaVersamentiEsercizioSuccessivo();
}

void frmPagoPA::mnuEnte_Click() {
    ApriAnagraficaEnte();
}

void frmPagoPA::mnuCambioAnno_Click() {
    const std::optional<QString> t = Seams::prompt().input(u"Inserire l'anno di gestione:"_s);
    if (!t) return;
    bool ok = false;
    const int anno = t->trimmed().toInt(&ok);
    // toInt sets ok to false for text or an empty answer. The limits are included: 2016 and 2099
    // pass, while 2015 and 2100 are refused and leave the year unchanged.
    if (!ok || anno < 2016 || anno > 2099) {
        Seams::prompt().error(u"Anno non corretto!"_s);
        return;
    }
    motore_.Anno = anno;
    setWindowTitle(u"Pago PA - Versamo - Anno "_s + QString::number(anno));
}

// --- configuration tab -------------------------------------------------------

void frmPagoPA::cmdConfigurazione_Click() {
    if (!PasswordServizio::Chiedi()) return;
    if (!CaricaSchedaConfigurazione()) return;
    ui->tabPagoPA->setTabVisible(Configurazione, true);
    ui->tabPagoPA->setCurrentIndex(Configurazione);
    ui->cmdSalvaConfigurazione->setVisible(true);
}

// Reads the configuration into motore_ and from there into the widgets. SalvaSchedaConfigurazione
// is the way back, so a new field needs a line in both. False means that an error was shown and
// the callers do not open the tab.
bool frmPagoPA::CaricaSchedaConfigurazione() {
    try {
        claPagoPaCfg& cfg = motore_.PagoPaCfg;
        (void)cfg.Load(false);
        ui->txtPagoPaCodEnte->setText(cfg.PagoPaCodEnte);
        ucoServizioPagoPA* b = ui->ucoServizioBase;
        b->Caption(u"Servizio Base"_s);
        b->AbilitaTipo(false);
        b->ForeColor(QColor(0, 0x40, 0));
        b->CodiceServizo(cfg.PagoPaCodServizio);
        b->IdGestionale(cfg.PagoPaIdGestionale);
        // An empty application code is shown as 01 and an empty aux digit as 0, so the tab offers
        // these defaults for saving.
        b->ApplicationCode(cfg.PagoPaApplicationCode.isEmpty() ? u"01"_s : cfg.PagoPaApplicationCode);
        b->AuxDigit(cfg.PagoPaAuxDigit.isEmpty() ? u"0"_s : cfg.PagoPaAuxDigit);
        b->FlCCP(cfg.PagoPaFlCCP);
        b->IdApplicazione(cfg.PagoPaIdApplicazione);
        b->Pdc(cfg.PagoPaPdc);
        b->Serie(QString::number(cfg.PagoPaSerie));
        ui->chkPosizioniSpontanee->setChecked(cfg.flPosizioniSpontanee);
        ui->fraAltriServizi->setVisible(false);
        ui->ucoChiaviSpontanee->setVisible(false);
        // Indexes 2 and 3 are services 3 and 4, as Servizi counts from 0 and the widgets from 1.
        // The button appears if either has a code.
        ui->cmdAltriServizi->setVisible(!cfg.Servizi[2].CodServizio.trimmed().isEmpty() ||
                                        !cfg.Servizi[3].CodServizio.trimmed().isEmpty());
        // The keys are kept apart from the configuration until the save. Taking the stored ones
        // here means that a save without a visit to the keys frame passes them on unchanged.
        chiaviPendenti_ = cfg.PagoPaPosizioniSpontanee;
        for (int n = 1; n <= claPagoPaCfg::kServiziAgg; ++n) {
            const claPagoPaCfg::ServizioAgg& s = cfg.Servizi[size_t(n - 1)];
            ucoServizioPagoPA* u = servizio(n);
            u->Caption(u"Servizo aggiuntivo %1"_s.arg(n));
            u->CodiceServizo(s.CodServizio);
            u->IdGestionale(s.IdGestionale);
            u->ApplicationCode(s.ApplicationCode);
            u->AuxDigit(s.AuxDigit);
            u->IdApplicazione(s.IdApplicazione);
            u->Tipo(s.TipoServizio);
            u->FlCCP(s.FlCCP);
            u->Pdc(s.Pdc);
            u->Serie(QString::number(s.Serie));
            // Only the first three services follow the spontaneous positions box, here and in
            // chkPosizioniSpontanee_Click; the two limits must stay the same.
            if (n <= 3) u->Enabled(cfg.flPosizioniSpontanee);
        }
        ui->txtPagoPaFtpServer->setText(cfg.PagoPaFtpServer);
        ui->txtPagoPaFtpUser->setText(cfg.PagoPaFtpUser);
        ui->txtPagoPaFtpPassword->setText(cfg.PagoPaFtpPassword);
        ui->txtPagoPaSFtpKey->setText(cfg.PagoPaSFtpKey);
        ui->txtPagoPaAccount->setText(cfg.PagoPaAccount);
        ui->txtPagoPaAccountEmail->setText(cfg.PagoPaAccountEmail);
        ui->txtPagoPaSmtpServer->setText(cfg.PagoPaSmtpServer);
        ui->txtPagoPaSmtpUser->setText(cfg.PagoPaSmtpUser);
        ui->txtPagoPaSmtpPassword->setText(cfg.PagoPaSmtpPassword);
        ui->txtPagoPaSmtpPort->setText(QString::number(cfg.PagoPaSmtpPort));
        ui->chkPagoPaSmtpTLS->setChecked(cfg.PagoPaSmtpTLS == 1);
        ui->chkPagoPaSmtpSSL->setChecked(cfg.PagoPaSmtpSSL == 1);
        ui->txtPagoPaSmtpTimerSecondi->setText(QString::number(cfg.PagoPaSmtpTimerSecondi));
        ui->txtPagoPaCorpoEmail->setPlainText(cfg.PagoPaCorpoEmail);
        ui->txtPagoPaEmailCC->setText(cfg.PagoPaEmailCC);
        ui->txtPagoPaAvvisoRP->setText(cfg.PagoPaAvvisoRP);
        ui->txtPagoPaGLN->setText(cfg.PagoPaGLN);
        ui->txtPagoPaCodiceSIA->setText(cfg.PagoPaCodiceSIA);
        // A stored code that matches no entry gives -1 and falls back to the first one, "(Non
        // abilitato)"; the next save then stores that entry's code. The email type below does the
        // same with its first entry.
        const int ws = ui->cmbPagoPaFlagWS->findData(cfg.PagoPaFlagWS.trimmed());
        ui->cmbPagoPaFlagWS->setCurrentIndex(ws < 0 ? 0 : ws);
        ui->txtPagoPaFtpServerAvv->setText(cfg.PagoPaFtpServerAvv);
        ui->txtPagoPaFtpUserAvv->setText(cfg.PagoPaFtpUserAvv);
        ui->txtPagoPaFtpPasswordAvv->setText(cfg.PagoPaFtpPasswordAvv);
        ui->txtPagoPaFtpPortAvv->setText(QString::number(cfg.PagoPaFtpPortAvv));
        ui->txtPagoPaFtpCartellaAvv->setText(cfg.PagoPaFtpCartellaAvv);
        ui->chkPagoPaFtpPCR->setChecked(cfg.PagoPaFtpPCR);
        const int te = ui->cmbPagoPaTipoEmail->findData(cfg.PagoPaTipoEmail.trimmed());
        ui->cmbPagoPaTipoEmail->setCurrentIndex(te < 0 ? 0 : te);
        txtPagoPaCorpoEmail_Change();
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(kErrore + QString::fromUtf8(e.what()));
        return false;
    }
}

// Checks first, then collects, then stores. A failed check returns before anything is written, and
// the tab stays open for correction because cmdSalvaConfigurazione_Click stops on false.
bool frmPagoPA::SalvaSchedaConfigurazione() {
    try {
        // 1.
        const QString cc = ui->txtPagoPaEmailCC->text().trimmed();
        if (!cc.isEmpty() && !Condivisa::ControllaEmail(cc)) {
            Seams::prompt().warning(u"Indirizzo email in copia errato!"_s);
            return false;
        }
        // 2.
        for (int n = 0; n <= claPagoPaCfg::kServiziAgg; ++n) {
            ucoServizioPagoPA* u = servizio(n);
            // The base service is checked even without a code, while an additional one without a
            // code counts as unused and is skipped.
            if (n > 0 && u->CodiceServizo().trimmed().isEmpty()) continue;
            QString msg;
            if (!u->Controlli(msg)) {
                Seams::prompt().warning((n == 0 ? u"Servizio Base"_s : u"Servizio %1"_s.arg(n)) + u"\r\n"_s +
                                        msg);
                return false;
            }
        }
        // 3.
        claPagoPaCfg cfg;
        (void)cfg.Load(true);
        // cfg was loaded afresh, not copied from motore_, so fields without a widget on this tab
        // keep their loaded values, and a failed save leaves the engine's configuration alone.
        const ucoServizioPagoPA* b = ui->ucoServizioBase;
        cfg.PagoPaCodEnte = ui->txtPagoPaCodEnte->text().trimmed();
        cfg.PagoPaCodServizio = b->CodiceServizo().trimmed();
        cfg.PagoPaIdGestionale = b->IdGestionale().trimmed();
        cfg.PagoPaApplicationCode = b->ApplicationCode().trimmed();
        cfg.PagoPaAuxDigit = b->AuxDigit().trimmed();
        cfg.PagoPaFlCCP = b->FlCCP();
        cfg.PagoPaIdApplicazione = b->IdApplicazione();
        cfg.PagoPaPdc = b->Pdc();
        cfg.PagoPaSerie = quint8(b->Serie().trimmed().toInt());
        cfg.PagoPaFtpServer = ui->txtPagoPaFtpServer->text().trimmed();
        cfg.PagoPaFtpUser = ui->txtPagoPaFtpUser->text().trimmed();
        cfg.PagoPaFtpPassword = ui->txtPagoPaFtpPassword->text().trimmed();
        cfg.PagoPaSFtpKey = ui->txtPagoPaSFtpKey->text();
        cfg.PagoPaAccount = ui->txtPagoPaAccount->text().trimmed();
        cfg.PagoPaAccountEmail = ui->txtPagoPaAccountEmail->text();
        cfg.PagoPaSmtpServer = ui->txtPagoPaSmtpServer->text().trimmed();
        cfg.PagoPaSmtpUser = ui->txtPagoPaSmtpUser->text().trimmed();
        cfg.PagoPaSmtpPassword = ui->txtPagoPaSmtpPassword->text();
        cfg.PagoPaSmtpPort = ui->txtPagoPaSmtpPort->text().trimmed().toInt();
        cfg.PagoPaSmtpTimerSecondi = ui->txtPagoPaSmtpTimerSecondi->text().trimmed().toInt();
        cfg.PagoPaSmtpTLS = ui->chkPagoPaSmtpTLS->isChecked() ? 1 : 0;
        cfg.PagoPaSmtpSSL = ui->chkPagoPaSmtpSSL->isChecked() ? 1 : 0;
        cfg.PagoPaCorpoEmail = ui->txtPagoPaCorpoEmail->toPlainText();
        cfg.PagoPaEmailCC = ui->txtPagoPaEmailCC->text();
        cfg.PagoPaAvvisoRP = ui->txtPagoPaAvvisoRP->text();
        cfg.PagoPaCodiceSIA = ui->txtPagoPaCodiceSIA->text();
        cfg.PagoPaGLN = ui->txtPagoPaGLN->text().trimmed();
        cfg.PagoPaTipoEmail = ui->cmbPagoPaTipoEmail->currentData().toString();
        cfg.PagoPaFlagWS = ui->cmbPagoPaFlagWS->currentData().toString();
        cfg.PagoPaFtpServerAvv = ui->txtPagoPaFtpServerAvv->text().trimmed();
        cfg.PagoPaFtpUserAvv = ui->txtPagoPaFtpUserAvv->text().trimmed();
        cfg.PagoPaFtpPasswordAvv = ui->txtPagoPaFtpPasswordAvv->text().trimmed();
        cfg.PagoPaFtpPortAvv = ui->txtPagoPaFtpPortAvv->text().trimmed().toInt();
        cfg.PagoPaFtpCartellaAvv = ui->txtPagoPaFtpCartellaAvv->text();
        cfg.PagoPaFtpPCR = ui->chkPagoPaFtpPCR->isChecked();
        // 5.
        for (int n = 1; n <= claPagoPaCfg::kServiziAgg; ++n) {
            const ucoServizioPagoPA* u = servizio(n);
            // Service n lives at index n - 1. Services without a code are copied too, so emptying
            // a code on the tab also empties it in cfg.
            claPagoPaCfg::ServizioAgg& s = cfg.Servizi[size_t(n - 1)];
            s.CodServizio = u->CodiceServizo();
            s.IdGestionale = u->IdGestionale();
            s.ApplicationCode = u->ApplicationCode();
            s.AuxDigit = u->AuxDigit();
            s.IdApplicazione = u->IdApplicazione();
            s.TipoServizio = u->Tipo();
            s.FlCCP = u->FlCCP();
            s.Pdc = u->Pdc();
            s.Serie = quint8(u->Serie().trimmed().toInt());
        }
        // 4, 6, 7.
        QString errore;
        // The pending keys and the state of the box go in beside cfg, as neither has been written
        // into it above. On false errore holds the text for the user.
        if (!PagoPA::SalvaConfigurazione(cfg, chiaviPendenti_, ui->chkPosizioniSpontanee->isChecked(),
                                         motore_.Anno, errore)) {
            Seams::prompt().warning(errore);
            return false;
        }
        // Only after a successful save does the engine work with the new values. The Strumenti
        // heading is enabled here because ImpostaControlli disables it while flErrParam is set.
        motore_.PagoPaCfg = cfg;
        mnuStrumenti_->menuAction()->setEnabled(true);
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(kErrore + QString::fromUtf8(e.what()));
        return false;
    }
}

// A failed save leaves the tab and its button as they are. After a good one ImpostaControlli comes
// before ImpostaToolbar, since it renews the configuration and the option flags that the toolbar
// reads.
void frmPagoPA::cmdSalvaConfigurazione_Click() {
    if (!SalvaSchedaConfigurazione()) return;
    ui->cmdSalvaConfigurazione->setVisible(false);
    if (ui->tabPagoPA->currentIndex() == Configurazione) MostraScheda(Elenco);
    ui->tabPagoPA->setTabVisible(Configurazione, false);
    // The saved services are the ones the other tabs offer.
    ImpostaControlli();
    ImpostaToolbar();
}

void frmPagoPA::CaricaServizi() {
    const PagoPA::ScelteServizi s = PagoPA::CaricaServizi(motore_.PagoPaCfg);
    // Clears and refills one box. With seleziona the first service is preselected; the two filter
    // boxes start at -1, no choice. In an empty box index 0 has no effect and nothing is selected.
    auto riempi = [](QComboBox* c, const QVector<PagoPA::VoceServizio>& voci, bool abilitata,
                     bool seleziona) {
        c->clear();
        // A service without a code (a new body's base service) is no choice.
        for (const PagoPA::VoceServizio& v : voci)
            if (!v.testo.trimmed().isEmpty()) c->addItem(v.testo, v.dato);
        c->setCurrentIndex(seleziona ? 0 : -1);
        c->setEnabled(abilitata);
        SegnalaServiziMancanti(c);
    };
    riempi(ui->cmbServizioRic, s.Ricerca, s.RicercaAbilitata, false);
    riempi(ui->cmbServizioRisc, s.Riscossioni, s.RiscossioniAbilitata, false);
    // This box belongs to the generation page and is found by name, so after a renaming there it
    // would stay unfilled with no error.
    if (auto* g = ui->ucoGeneraPosizioni->findChild<QComboBox*>(u"cmbServizio"_s))
        riempi(g, s.Generazione, s.GenerazioneAbilitata, true);
}

void frmPagoPA::MostraConfigurazioneSpontanee() {
    // The frame is given a copy, so leaving it without confirming changes neither motore_ nor
    // chiaviPendenti_. The copy is a member because cmdConfermaChiavi_Click reads it after this
    // method has returned. Keys confirmed earlier but not yet saved are put into it, so reopening
    // the frame starts from them.
    cfgChiavi_ = std::make_unique<claPagoPaCfg>(motore_.PagoPaCfg);
    cfgChiavi_->PagoPaPosizioniSpontanee = chiaviPendenti_;
    ui->fraAltriServizi->setVisible(false);
    ui->ucoChiaviSpontanee->setVisible(true);
    (void)ui->ucoChiaviSpontanee->MostraConfigurazioneSpontanee(*cfgChiavi_, motore_.Opzioni.RettificaPD);
}

void frmPagoPA::cmdConfermaChiavi_Click() {
    // The frame's own handler has run by now. A grid still on screen means that it did not close
    // the frame, so nothing is taken over; the same holds when no copy was made.
    if (!cfgChiavi_ || ui->ucoChiaviSpontanee->griglia()->isVisible()) return;
    chiaviPendenti_ = cfgChiavi_->PagoPaPosizioniSpontanee;
    ui->ucoChiaviSpontanee->setVisible(false);
    // True when the frame was opened from the menu. Opened from the button on the tab it is false,
    // and the keys wait in chiaviPendenti_ for the tab's own save.
    if (SalvaConChiavi) cmdSalvaConfigurazione_Click();
}

// Opens the same frame from inside the tab. Caption and flag are both set again, because
// mnuCfgSpontanee_Click leaves them at "Salva" and true.
void frmPagoPA::cmdSpontanee_Click() {
    if (auto* conferma = ui->ucoChiaviSpontanee->findChild<QPushButton*>(u"cmdConferma"_s))
        conferma->setText(u"Conferma"_s);
    SalvaConChiavi = false;
    MostraConfigurazioneSpontanee();
}

void frmPagoPA::chkPosizioniSpontanee_Click() {
    const bool on = ui->chkPosizioniSpontanee->isChecked();
    for (int n = 1; n <= 3; ++n) servizio(n)->Enabled(on);
}

void frmPagoPA::cmdAltriServizi_Click() {
    ui->fraAltriServizi->setVisible(!ui->fraAltriServizi->isVisible());
}

// The preview button is offered only when the body holds an html tag; upper and lower case count
// alike.
void frmPagoPA::txtPagoPaCorpoEmail_Change() {
    ui->cmdVisualizzaHTML->setVisible(
        ui->txtPagoPaCorpoEmail->toPlainText().contains(u"<html>"_s, Qt::CaseInsensitive));
}

void frmPagoPA::cmdVisualizzaHTML_Click() {
    frmHTML f(this);
    f.Carica(ui->txtPagoPaCorpoEmail->toPlainText(), u"Corpo Email"_s);
    f.exec();
}

// Acts only for server type 3. If the server can be reached, the box is shown ticked and
// flServerInterno is set directly, since setChecked does not send the clicked signal that runs
// chkFendri4k_Click. Otherwise the flag is false and the box is not shown here.
void frmPagoPA::VerificaServerInterno() {
    if (motore_.PagoPaCfg.TipoServerAvv != 3) return;
    const QString server = claFTP::ServerInterno();
    if (PagoPA::ServerInternoRaggiungibile()) {
        ui->chkFendri4k->setText(u"Pubblica su "_s + server);
        ui->chkFendri4k->setVisible(true);
        ui->chkFendri4k->setChecked(true);
        flServerInterno = true;
    } else {
        ui->fraPosizioniDebitorie->setTitle(QString());
        flServerInterno = false;
    }
}

void frmPagoPA::chkFendri4k_Click() {
    flServerInterno = ui->chkFendri4k->isChecked();
}

// --- registration ------------------------------------------------------------

void RegistraFinestraPagoPA() {
    RegistraServiziPagoPAFinestra();
    // The registry gets a function rather than a window, so the window and its set-up start only
    // when that function is called. It is created without a parent.
    RegistroFinestre::registraFinestra(u"frmPagoPA"_s, [] { return static_cast<QWidget*>(new frmPagoPA); });
}

void frmPagoPA::EliminaDoppiVersamenti() {
    // The password and the question come before anything is read or removed.
    if (!PasswordServizio::Chiedi()) return;
    flServizio = true;
    if (!Seams::prompt().yes(u"Confermi l'eliminazione dei versamenti doppi?"_s)) return;
    PagoPA::ManutenzioneVersamenti m(Globale::ConnessioneEnte());
    int eliminati = 0;
    {
        // The block ends the wait object before the messages below open.
        Clessidra attesa;
        eliminati = m.EliminaDoppiVersamenti(motore_.Anno, QDate());
    }
    // A negative count means failure, with the text in MsgErr. Zero is a normal result and is
    // reported as 0 removed.
    if (eliminati < 0) {
        Seams::prompt().error(kErrore + m.MsgErr);
        return;
    }
    // Doubles already cashed are refused with one message for each IUV, before the total of those
    // removed.
    for (const QString& iuv : m.IUVDoppiIncassati)
        Seams::prompt().error(u"Attenzione, eliminazione non consentita: IUV "_s + iuv +
                              u" già incassato!"_s);
    Seams::prompt().info(QString::number(eliminati) + u" versamenti doppi eliminati!"_s);
    if (CercaVersamenti) CercaVersamenti();
}
