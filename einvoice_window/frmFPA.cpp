/*
 * Drives the dialog where a received electronic invoice is examined, completed and confirmed for
 * posting. CaricaFattura reads the transmission into the caller's claFPA, has the work tables
 * bound to the grid, then runs the row rules that mark cells, show columns and match the sender
 * with the registry. An edited row is checked before it is written and then copied back into the
 * claFPA, so Conferma can test the objects once it has committed pending edits. While caricamento_
 * is set the rules and row checks are off; copiaInCorso_ lets code write account texts. The
 * current sender row is one static shared by all windows.
 */
#include "einvoice_window/frmFPA.h"

#include "common/net/Rete.h"
#include "common/run/Anagrafiche.h"
#include "common/run/DescrizioneConto.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ListaVuota.h"
#include "common/widgets/ValueLists.h"
#include "einvoice_window/AiutiFatturaPA.h"
#include "einvoice_window/TestoCella.h"
#include "einvoice_window/widgets/ProtocolloAutomatico.h"
#include "parties/claCliFor.h"
#include "parties/frmCliFor.h"
#include "shell/claAbilitazioni.h"
#include "ui_frmFPA.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <exception>

using namespace Qt::StringLiterals;
using TabelleFattura::kContratti;
using TabelleFattura::kDestinatario;
using TabelleFattura::kDettaglio;
using TabelleFattura::kDettaglioIVA;
using TabelleFattura::kDocumento;
using TabelleFattura::kEsiti;
using TabelleFattura::kMittente;
using TabelleFattura::kPagamenti;

namespace {

// These names are keys into the grid model's appearances. ImpostaLayout puts them on the columns
// before impostaGriglia registers the colours behind them, so a name added here needs its entry
// there too.
const QString kGrigio = u"FPA_Grigio"_s;
const QString kGrigioGrassetto = u"FPA_GrigioGrassetto"_s;
const QString kGrigioAvere = u"FPA_GrigioAvere"_s;
const QString kBianco = u"FPA_Bianco"_s;
const QColor kColoreGrigio(241, 241, 245);

// rigaMittente writes these two texts into the sender's DesCliFor cell, not into a message box,
// when the search by tax code and VAT number does not end in a single registry entry.
const QString kNonTrovata = u"L'anagrafica non è stata trovata"_s;
const QString kTroppe =
    u"Troppe anagrafiche con questo codice fiscale / partita IVA! Selezionare l'anagrafica corretta!"_s;

// Rights of the toolbar's buttons: 0 view, 1 insert, 2 modify, 4 print.
struct Pulsante {
    // The key serves three times: to create the action, to find it again when it is shown or
    // hidden, and as the text ButtonClick compares to choose the command. Changing it in one place
    // breaks the other two.
    const char16_t* chiave;
    const char16_t* didascalia;
    const char16_t* immagine;
    const char16_t* tooltip;
    // Used at creation and again in mostraPulsante, because CaricaFattura can replace the rights
    // after the toolbar is built. mostraPulsante tests 0, 1 and 2 by value and takes anything else
    // as the print right.
    int diritto;
};
// Buttons are added in this order. Each row is also what mostraPulsante reads to find the right a
// key needs, so a button missing from this table would be shown without a check.
const Pulsante kPulsanti[] = {
    {u"SchedaFPA", u"Scheda FPA", u"FatturaPA", u"Visualizza la scheda della fattura PA", 4},
    {u"Notifica", u"Notifica", u"FatturaPA", u"Genera notifica per il SdI", 1},
    {u"Esiti", u"Esiti SdI", u"FatturaPA", u"Visualizza gli esiti della fattura PA", 0},
    {u"NuovoCF", u"Anagrafica", u"Nuovo", u"Inserisci un nuova anagrafica", 1},
    {u"SalvaCF", u"Anagrafica", u"Salva", u"Aggiorna l'anagrafica esistente", 2},
    {u"Conferma", u"Contabilizza", u"Conferma", u"Contabilizza il documento", 1},
    {u"Aggiorna", u"Aggiorna Cons.", u"Salva", u"Aggiorna protocollo e registrazione per la cons.", 2},
    {u"Protocollo", u"Protocollo", u"Protocollo", u"Attiva l'inserimento di un nuovo protocollo", 2},
};

// One entry of a grid value list: the value stored in the cell and the text shown for it.
struct Voce {
    QString valore;
    QString testo;
};
// CaricaFattura copies these into the TipoDocumento list at each load, as the choice depends on
// the year. A code added here is offered in every year unless the filter there names it, as it
// does TD28 and TD29.
const Voce kTipiDocumento[] = {
    {u"TD01"_s, u"fattura"_s},
    {u"TD02"_s, u"acconto/anticipo su fattura"_s},
    {u"TD03"_s, u"acconto/anticipo su parcella"_s},
    {u"TD04"_s, u"nota di credito"_s},
    {u"TD05"_s, u"nota di debito"_s},
    {u"TD06"_s, u"parcella"_s},
    {u"TD16"_s, u"Integrazione fattura reverse charge interno"_s},
    {u"TD17"_s, u"Integrazione/autofattura per acquisto servizi dall’estero"_s},
    {u"TD18"_s, u"Integrazione per acquisto di beni intracomunitari"_s},
    {u"TD19"_s, u"Integrazione/autofattura per acquisto di beni ex art.17 c.2 DPR 633/72"_s},
    {u"TD20"_s,
     u"Da “autofattura” ad “autofattura per regolarizzazione e integrazione delle fatture (ex art.6 c.8 d.lgs. 471/97  o  art.46 c.5 D.L. 331/93)”"_s},
    {u"TD21"_s, u"Autofattura per splafonamento"_s},
    {u"TD22"_s, u"Estrazione beni da Deposito IVA"_s},
    {u"TD23"_s, u"Estrazione beni da Deposito IVA con versamento dell’IVA"_s},
    {u"TD24"_s, u"Fattura differita di cui all’art. 21, comma 4, lett. a)"_s},
    {u"TD25"_s, u"Fattura differita di cui all’art. 21, comma 4, terzo periodo lett. b)"_s},
    {u"TD26"_s, u"Cessione di beni ammortizzabili e per passaggi interni (ex art.36 DPR 633/72)"_s},
    {u"TD27"_s, u"Fattura per autoconsumo o per cessioni gratuite senza rivalsa"_s},
    {u"TD28"_s, u"Acquisti da San Marino con IVA (fattura cartacea)"_s},
    {u"TD29"_s, u"Comunicazione per omessa o irregolare fatturazione"_s},
};
// The N6 prefix has a meaning in the code: dbgFPA_BeforeRowUpdate applies the reverse charge check
// to every line whose Natura starts with it, so N6 and N6.1 to N6.9 are treated alike.
const Voce kNature[] = {
    {u"N1"_s, u"escluse ex. art. 15"_s},
    {u"N2"_s, u"non soggette"_s},
    {u"N2.1"_s, u"non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72"_s},
    {u"N2.2"_s, u"non soggette – altri casi"_s},
    {u"N3"_s, u"non imponibili"_s},
    {u"N3.1"_s, u"non imponibili – esportazioni"_s},
    {u"N3.2"_s, u"non imponibili – cessioni intracomunitarie"_s},
    {u"N3.3"_s, u"non imponibili – cessioni verso San Marino"_s},
    {u"N3.4"_s, u"non imponibili – operazioni assimilate alle cessioni all’esportazione"_s},
    {u"N3.5"_s, u"non imponibili – a seguito di dichiarazioni d’intento"_s},
    {u"N3.6"_s, u"non imponibili – altre operazioni che non concorrono alla formazione del plafond"_s},
    {u"N4"_s, u"esenti"_s},
    {u"N5"_s, u"regime del margine / IVA non esposta in fattura"_s},
    {u"N6"_s, u"reverse charge"_s},
    {u"N6.1"_s, u"inversione contabile – cessione di rottami e altri materiali di recupero"_s},
    {u"N6.2"_s, u"inversione contabile – cessione di oro e argento puro"_s},
    {u"N6.3"_s, u"inversione contabile – subappalto nel settore edile"_s},
    {u"N6.4"_s, u"inversione contabile – cessione di fabbricati"_s},
    {u"N6.5"_s, u"inversione contabile – cessione di telefoni cellulari"_s},
    {u"N6.6"_s, u"inversione contabile – cessione di prodotti elettronici"_s},
    {u"N6.7"_s, u"inversione contabile – prestazioni comparto edile e settori connessi"_s},
    {u"N6.8"_s, u"inversione contabile – operazioni settore energetico"_s},
    {u"N6.9"_s, u"inversione contabile – altri casi"_s},
    {u"N7"_s,
     u"IVA assolta in altro stato UE (vendite a distanza ex art. 40 c. 3 e 4 e art. 41 c. 1 lett. b, DL 331/93; prestazione di servizi di telecomunicazioni, tele-radiodiffusione ed elettronici ex art. 7-sexies lett. f, g, art. 74-sexies DPR 633/72)"_s},
};

// Reads a flag cell. Null, missing, 0 and text that is no number count as no; any other number
// counts as yes, so 1 and -1 are both a ticked box.
bool siNo(const QVariant& v) {
    return !v.isNull() && v.isValid() && v.toInt() != 0;
}

Amount importo(const GridRow& r, const QString& k) {
    return GridBuffer::amountOf(r.value(k));
}

// The line number of a line row: its key "R00001" read after the first character.
int numeroLinea(const GridRow& r) {
    return TestoCella(r.value(u"ID"_s)).mid(1).toInt();
}

// Trimmed, case-blind.
bool ugualeTesto(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The registration date box's text read as dd/MM/yyyy, two digits for the day
// and the month, four for the year; anything else, or an impossible day, is an
// invalid date. (Read at every confirmation: a plain reading, no format parser.)
QDate dataCasella(const QString& t) {
    // Length and separators are tested first, so the fixed positions read below always lie inside
    // the text.
    if (t.size() != 10 || t.at(2) != u'/' || t.at(5) != u'/') return {};
    int v[3] = {0, 0, 0};
    // Start and digit count of day, month and year. In "31/12/2024" they begin at 0, 3 and 6 and
    // take 2, 2 and 4 characters, skipping the slashes at 2 and 5.
    const int inizio[3] = {0, 3, 6}, cifre[3] = {2, 2, 4};
    for (int k = 0; k < 3; ++k)
        for (int i = inizio[k]; i < inizio[k] + cifre[k]; ++i) {
            const char16_t c = t.at(i).unicode();
            // Only the plain digits 0 to 9 pass. An untouched mask "__/__/____" has the right
            // length and slashes and is turned away here.
            if (c < u'0' || c > u'9') return {};
            // Builds the number digit by digit: for "2024" the value goes 2, 20, 202, 2024.
            v[k] = v[k] * 10 + (c - u'0');
        }
    // QDate takes year, month, day, so the order is reversed. It yields an invalid date for a day
    // that does not exist: "31/02/2024" passes the digit test and still comes out invalid.
    return QDate(v[2], v[1], v[0]);
}

// One row for the whole program, not one per window: the sender row whose rules ran last, in
// whichever window. It is invalid until rigaMittente has run once. Conferma therefore compares the
// row's buffer with its own before using it.
GridRow& mittenteCorrente() {
    static GridRow riga;
    return riga;
}

}  // namespace

namespace FinestraFPA {
// Empty when no settings file is named, when the file does not exist or when the key is missing.
// CaricaFattura takes empty as "no such body", so the three cases need no separate handling. The
// file is read anew at each call.
QString CodiceFiscaleEnteAnnotazioni() {
    const QString ini = Rete::FileImpostazioniInstallazione();
    if (ini.isEmpty() || !QFile::exists(ini)) return {};
    return QSettings(ini, QSettings::IniFormat)
        .value(u"FatturaPA/CodiceFiscaleEnteAnnotazioni"_s)
        .toString()
        .trimmed();
}
}  // namespace FinestraFPA

// --- window -------------------------------------------------------------------------------------

frmFPA::frmFPA(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::frmFPA>()) {
    // Creates the widgets that everything below refers to, so it has to come first.
    ui_->setupUi(this);
    // Without the cnDitte connection a default authorisation is used. It must be set before
    // ImpostaFinestra, which hands it to each toolbar button it creates.
    aut_ = Globale::Run().cnDitte ? claAutorizzazione::Crea() : claAutorizzazione();
    ImpostaFinestra();
    impostaComandi();

    // The drop-down items have their own handler.
    connect(ui_->Toolbar, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (!eDaTendina(a->objectName())) (void)ButtonClick(a->objectName());
    });
    // The signal is clicked, which Qt sends for the user's click and not for setChecked. Code that
    // ticks one of these boxes has to set the related state or call the handler itself, as
    // SetCausali and mnuAutofattura_Click do.
    connect(ui_->chkIVA, &QCheckBox::clicked, this, &frmFPA::chkIVA_Click);
    connect(ui_->chkLiqMultiImpegno, &QCheckBox::clicked, this, &frmFPA::chkLiqMultiImpegno_Click);
    connect(ui_->chkAutofattura, &QCheckBox::clicked, this, &frmFPA::chkAutofattura_Click);
    connect(ui_->mnuAutofattura, &QAction::triggered, this, &frmFPA::mnuAutofattura_Click);
    connect(ui_->lstAllegati, &QListWidget::itemDoubleClicked, this, &frmFPA::lstAllegati_DblClick);
    GridEvents& ev = ui_->dbgFPA->events();
    ev.initializeRow = [this](GridRow& r, bool reInit) { dbgFPA_InitializeRow(r, reInit); };
    ev.keyDown = [this](int k, Qt::KeyboardModifiers m) { return dbgFPA_KeyDown(k, m); };
    ev.afterCellUpdate = [this](GridRow& r, const QString& k) { dbgFPA_AfterCellUpdate(r, k); };
    ev.beforeCellUpdate = [this](GridCellUpdate& u) { dbgFPA_BeforeCellUpdate(u); };
    ev.beforeEnterEdit = [this](GridRow& r, const QString& k, bool& c) { dbgFPA_BeforeEnterEdit(r, k, c); };
    ev.clickCellButton = [this](GridRow& r, const QString& k) { dbgFPA_ClickCellButton(r, k); };
    // The copy of an edited row into the claFPA hangs on this hook. Without it the grid would look
    // right while Conferma went on testing the old values of the objects.
    ev.afterRowUpdate = [this](GridRow& r) { dbgFPA_AfterRowUpdate(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgFPA_BeforeRowUpdate(r, cancel); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    ev.doubleClickRow = [this](GridRow& r) {
        if (r.band() == kEsiti) VisualizzaNotifica();
    };
}

// The static sender row outlives the window, so a row that points into this window's buffer is
// replaced by an empty one before the grid goes. The buffer addresses are compared so that closing
// one window leaves the row of another untouched.
frmFPA::~frmFPA() {
    if (mittenteCorrente().isValid() &&
        &mittenteCorrente().model()->buffer() == &ui_->dbgFPA->model().buffer())
        mittenteCorrente() = GridRow();
}

Grid* frmFPA::griglia() const {
    return ui_->dbgFPA;
}

// Read from the run state at each call. When true the lines lose their commitment columns, the
// sender shows its Contropartita column, SetCausali offers VAT registers instead of causals, and
// Conferma asks for ContoCF unless the supplier was fixed beforehand.
bool frmFPA::economico() const {
    return Globale::Run().FlCoGe;
}

// Runs once from the constructor, before any invoice is known. What depends on the invoice or its
// year is left out: the TipoDocumento list is filled by CaricaFattura, and TipoImpAcc is only
// emptied here because the table fill supplies it.
void frmFPA::ImpostaFinestra() {
    Globale::CentraForm(this);
    Globale::ImpostaAspettoForm(this);
    for (const Pulsante& p : kPulsanti) {
        QAction* a = Globale::AggiungiPulsante(
            ui_->Toolbar, QString::fromUtf16(p.chiave), QString::fromUtf16(p.didascalia),
            QString::fromUtf16(p.immagine), QString::fromUtf16(p.tooltip), aut_, p.diritto);
        // Every other button starts hidden and appears through mostraPulsante when the loaded
        // invoice calls for it. CaricaFattura later sets Conferma by the insert right.
        if (QString::fromUtf16(p.chiave) != u"Conferma"_s) a->setVisible(false);
    }
    auto* strumenti = new QMenu(ui_->mnuStrumenti);
    strumenti->addAction(ui_->mnuAutofattura);
    ui_->mnuStrumenti->setMenu(strumenti);
    ui_->mnuStrumenti->setVisible(false);

    // The value lists of the grid.
    GridModel& m = ui_->dbgFPA->model();
    GridValueList& rit = m.valueList(u"TipoRitenuta"_s);
    rit.clear();
    const Voce ritenute[] = {
        {u"RT01"_s, u"ritenuta persone fisiche"_s}, {u"RT02"_s, u"ritenuta persone giuridiche"_s},
        {u"RT03"_s, u"contributo INPS"_s},          {u"RT04"_s, u"contributo ENASARCO"_s},
        {u"RT05"_s, u"contributo ENPAM"_s},         {u"RT06"_s, u"altro contributo previdenziale"_s}};
    for (const Voce& v : ritenute) rit.add(v.valore, v.testo);
    GridValueList& nat = m.valueList(u"Natura"_s);
    nat.clear();
    for (const Voce& v : kNature) nat.add(v.valore, v.testo);
    GridValueList& es = m.valueList(u"EsigibilitaIVA"_s);
    es.clear();
    es.add(u"I"_s, u"immediata"_s);
    es.add(u"D"_s, u"differita"_s);
    es.add(u"S"_s, u"split payment (scissione dei pagamenti)"_s);
    GridValueList& tcp = m.valueList(u"TipoCessionePrestazione"_s);
    tcp.clear();
    tcp.add(u"SC"_s, u"Sconto"_s);
    tcp.add(u"PR"_s, u"Premio"_s);
    tcp.add(u"AB"_s, u"Abbuono"_s);
    tcp.add(u"AC"_s, u"Spesa accessoria"_s);
    GridValueList& esiti = m.valueList(u"TipoEsitoFattura"_s);
    esiti.clear();
    esiti.add(4, u"Metadati Invio Fattura"_s);
    esiti.add(3, u"Notifica di decorrenza termini"_s);
    esiti.add(0, u"Notifica esito committente di accettazione"_s);
    esiti.add(1, u"Notifica esito committente di rifiuto"_s);
    esiti.add(2, u"Scarto esito committente"_s);
    m.valueList(u"TipoImpAcc"_s).clear();
    try {
        // Without a company connection the two lists stay empty and the window still opens. A
        // failure while reading them is shown, and the set-up goes on with the steps below.
        if (Globale::Run().cnAzienda) {
            Globale::CaricaCausaliCollProf(m.valueList(u"CausaleRA"_s));
            GridValueList& iva = m.valueList(u"TabIvaCod"_s);
            iva.clear();
            Globale::CaricaValueListIvaCod(iva, true);
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }

    // The options of the e-invoicing configuration.
    const QString cfg = Globale::Abilitazioni().FatturaPA_Cfg();
    // Options are found as pieces of one configuration text, with upper and lower case
    // distinguished. SdiPec keeps the Notifica button hidden; LockProt makes Conferma demand the
    // incoming protocol number and date. An option name containing another one would switch both
    // on.
    flSdiPec_ = cfg.contains(u"SdiPec"_s);
    flLockProt = cfg.contains(u"LockProt"_s);
    // The supply's description: the sibling product keeps 90 characters of it.
    ui_->txtDescrizione->setMaxLength(Condivisa::FlBrenvik() ? 90 : 255);
    // SetCausali later shows the fields that suit the accounting in use. Their visibility is more
    // than looks: Conferma asks for a causal or a VAT register only when the combo concerned is
    // visible.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_->lblCausali, ui_->cmbCausali, ui_->chkRegMan,
                                         ui_->chkLiqMultiImpegno, ui_->lblIvaReg, ui_->cmbIvaReg})
        w->setVisible(false);
    ui_->fraAutofattura->setVisible(false);
    ui_->txtControlli->setVisible(false);
    ui_->txtData->installEventFilter(this);
    ui_->txtA_ContoCF->installEventFilter(this);
    ui_->txtA_ContoRicavo->installEventFilter(this);
}

// --- loading ------------------------------------------------------------------------------------

bool frmFPA::CaricaFattura(claFPA& oFPA, int anno, bool ScegliLotto) {
    // Returns false when the transmission cannot be read or the grid was not bound to the tables.
    // Procedura, PathName, Ente_CodiceFiscale, Ente_GestIVA, flSeparata and flCdC count as they
    // stand at this call, so they have to be set beforehand.
    flConferma = false;
    flRegMan = false;
    Anno = anno;
    const RunState& run = Globale::Run();
    claAbilitazioni& abil = Globale::Abilitazioni();
    flX_ = abil.FatturaPA_X();
    if (!Procedura.isEmpty())
        aut_.Autorizzazione(run.UtenteCorrente.Nome, Procedura, run.UtenteCorrente.Gruppo);
    // The rights may just have been reread for the given procedure, so the button follows them
    // again. The flX_ case further down hides it once more and must stay after this line.
    if (QAction* c = Globale::Pulsante(ui_->Toolbar, u"Conferma"_s)) c->setVisible(aut_.flInserisci);
    // Today is proposed only when the working year is the current one. ControllaDataRegistrazione
    // refuses a date of another year, so in any other case the proposal would be an error. A date
    // found by the table fill replaces this one later.
    if (Anno == Seams::today().year()) ui_->txtData->setText(Seams::today().toString(u"dd/MM/yyyy"_s));
    if (Ente_GestIVA == u"N"_s) ui_->chkIVA->setEnabled(false);

    // Document kinds: the 2025 ones in a year after 2024, once the run found them in force.
    GridValueList& td = ui_->dbgFPA->model().valueList(u"TipoDocumento"_s);
    // The list lives in the grid model and survives between loads, so it is emptied before the
    // kinds for this year are added.
    td.clear();
    const bool td2025 = Anno > 2024 && run.FlFPA123;
    for (const Voce& v : kTipiDocumento)
        if (td2025 || (v.valore != u"TD28"_s && v.valore != u"TD29"_s)) td.add(v.valore, v.testo);

    // The window keeps a pointer and does not own the object: the caller's claFPA must live as
    // long as the window uses it. The pointer is set before reading, because the layout callback
    // looks at it during the fill.
    fpa_ = &oFPA;
    oFPA.Anno = Anno;
    QString file = PathName;
    if (!oFPA.CaricaFattura(file, ScegliLotto, true)) return false;

    ImpostazioniTabelleFattura imp;
    imp.Anno = Anno;
    imp.Ente_CodiceFiscale = Ente_CodiceFiscale;
    imp.flSeparata = flSeparata;
    imp.LunghezzaDescrizione = ui_->txtDescrizione->maxLength();
    // Called back from inside CaricaTabelleFattura, before the grid is bound. ImpostaLayout reads
    // flX_, fpa_, flSeparata and flCdC, which therefore have to be settled by now.
    imp.Disposizione = [this](QVector<GridBand>& b) { ImpostaLayout(b); };
    GridModel& m = ui_->dbgFPA->model();
    if (flSeparata) imp.AttivitaDefault = Globale::AttivitaDefault(m.valueList(u"Separata"_s));
    if (flCdC) Globale::CaricaValueListCdC(m.valueList(u"CdC"_s));
    caricamento_ = true;
    const EsitoTabelleFattura e =
        TabelleFattura::CaricaTabelleFattura(Globale::ConnessioneEnte(), oFPA, m.buffer(), imp);
    // Put back before the early return below: as long as the flag is set, the row rules and the
    // checks before a row is written do nothing.
    caricamento_ = false;
    if (!e.caricata) return false;
    flContabilizzaTotale = e.flContabilizzaTotale;
    // Items count from 1. Only the first document's date is kept, and Conferma compares the
    // registration date with it.
    if (oFPA.Documenti.Count() > 0) dataDocumento_ = oFPA.Documenti.Item(1).DataDocumento;
    // Has to follow the fill: it sets rights and column order on bands that exist only once the
    // buffer is bound.
    impostaGriglia();
    ui_->dbgFPA->setCaption(e.Didascalia);
    ui_->txtDescrizione->setText(e.Descrizione);
    // The proposed text is also kept in the box's Tag property, which typing does not change.
    ui_->txtDescrizione->setProperty("Tag", e.Descrizione);
    if (!e.DataRegistrazione.isEmpty()) ui_->txtData->setText(e.DataRegistrazione);
    if (!e.Controlli.trimmed().isEmpty()) MsgAdd(e.Controlli.trimmed());
    // The consent to go on with an uncheckable signature belongs to one invoice, so each load
    // forgets it and Conferma asks again.
    firmaAccettata_ = false;
    if (oFPA.FirmaNonVerificabile) MsgAdd(claFPA::kFirmaNonVerificabile);
    ui_->lstAllegati->clear();
    for (const auto& [voce, id] : e.Allegati) {
        auto* it = new QListWidgetItem(voce, ui_->lstAllegati);
        // The visible text is only a label. lstAllegati_DblClick finds the attachment by the
        // number stored here.
        it->setData(Qt::UserRole, id);
    }

    mostraPulsante(u"SchedaFPA"_s, true);
    const QString cfEnte = FinestraFPA::CodiceFiscaleEnteAnnotazioni();
    // The test for an empty code comes first: without it a missing setting and an empty
    // Ente_CodiceFiscale would compare as equal.
    flEnteAnnotazioni_ =
        !cfEnte.isEmpty() && cfEnte.compare(Ente_CodiceFiscale.trimmed(), Qt::CaseInsensitive) == 0;
    const claFPAPAssiva& rec = oFPA.FatturaPA_Passiva;
    if (!economico() || flEnteAnnotazioni_) {
        const bool attesa =
            rec.StatoArchiviazione == u"0"_s &&
            (rec.StatoEsiti == u"InAttesaEsito"_s || rec.StatoEsiti == u"0"_s || rec.StatoEsiti == u"3"_s);
        // Never shown with SdiPec. Otherwise an invoice that did not come from the web service
        // always gets the button, and one that did gets it only while its outcome is open:
        // StatoArchiviazione "0" with StatoEsiti "3" shows it, StatoEsiti "1" does not.
        mostraPulsante(u"Notifica"_s, !flSdiPec_ && ((!oFPA.flFatturaPA_WS) || attesa));
        // The web service's client is part of the program: its check always holds.
        if (oFPA.flFatturaPA_WS && oFPA.FpaWsVersione.compare(u"1.0.0.1"_s) >= 0)
            mostraPulsante(u"Esiti"_s, true);
    }
    // In this mode nothing is posted from here, so Conferma goes, and the registration frame can
    // be used only when the body is the one named in the installation settings.
    if (flX_) {
        mostraPulsante(u"Conferma"_s, false);
        ui_->fraDatiReg->setEnabled(flEnteAnnotazioni_);
    }
    // An invoice from the web service that is not yet archived can have its protocol and
    // registration data updated. The button must be settled before AggiornaRighe, since
    // rigaDocumento looks at it to decide which empty cells to mark.
    if (oFPA.flFatturaPA_WS && rec.StatoArchiviazione == u"0"_s) {
        mostraPulsante(u"Aggiorna"_s, true);
        if (abil.FatturaPA_Cfg().contains(u"SetDatiReg"_s)) SetDatiReg(true);
    }

    // impostazioniAutofattura only ever switches the flag on, so it is cleared first. Otherwise
    // the choice made for the previous invoice would carry over.
    FlAutofattura = false;
    if (economico() && abil.SplitPayment().size() <= 1) impostazioniAutofattura();
    if (ui_->txtAnnotazioni->property("Tag").toString() == u"OK"_s) (void)FileAnnotazioni(0);
    AggiornaRighe();
    // What the rows' first initialisation derived (the supplier matched in the
    // registry, its account) is part of the loaded invoice, not a pending edit:
    // stored now, so that a command's commit finds only the user's edits.
    caricamento_ = true;
    (void)m.buffer().updateAll();
    caricamento_ = false;
    DisponiControlli();
    return true;
}

// The self-invoice settings kept in the note of the split-payment parameter.
void frmFPA::impostazioniAutofattura() {
    claAbilitazioni& abil = Globale::Abilitazioni();
    (void)abil.SplitPayment();
    // SplitPayment() is called just above for what it leaves in Note, its own result being
    // dropped. The two lines belong together: another parameter read in between could change the
    // note.
    const QString nota = abil.Note;
    // The three setting labels below contain this word as well, so a note that holds only settings
    // also counts. A split payment invoice gets self-invoicing switched on at once; for other
    // invoices the tools menu appears and the user decides.
    if (nota.contains(u"Autofattura"_s)) {
        if (fpa_ && fpa_->FlSplitPayment) {
            ui_->chkAutofattura->setChecked(true);
            FlAutofattura = true;
        } else {
            ui_->mnuStrumenti->setVisible(true);
        }
    }
    // The position matters: index 0 is the VAT register, 1 the counterpart account, 2 the revenue
    // account, and the loop below chooses the field to fill by that index.
    const QString etichette[] = {u"AutofatturaIvaReg_"_s, u"AutofatturaContoCF_"_s,
                                 u"AutofatturaContoRicavo_"_s};
    for (int i = 0; i < 3; ++i) {
        const int da = nota.indexOf(etichette[i]);
        if (da < 0) continue;
        // A setting runs from its label to the next space, or to the end of the note for the last
        // one. From "AutofatturaIvaReg_5 AutofatturaContoCF_120" the first pass takes
        // "AutofatturaIvaReg_5".
        int a = nota.indexOf(u' ', da);
        if (a < 0) a = int(nota.size());
        const QString token = nota.mid(da, a - da);
        const QStringList parti = token.split(u'_');
        // Exactly one underscore is allowed, the one ending the label. "AutofatturaContoCF_120"
        // splits into two parts and is used; "AutofatturaContoCF_120_1" gives three, is reported
        // and is skipped, while the other settings are still read.
        if (parti.size() != 2) {
            Seams::prompt().error(u"Parametro errato: "_s + token);
            continue;
        }
        const QString valore = parti[1];
        if (i == 0) {
            // Only the low eight bits are kept, so 5 stays 5 and 261 becomes 5. Text that is no
            // number gives 0.
            A_IvaReg = valore.toInt() & 0xFF;
            (void)Globale::SelezionaCombo(ui_->cmbIvaRegA, u"Codice"_s, A_IvaReg);
        } else {
            QLineEdit* campo = i == 1 ? ui_->txtA_ContoCF : ui_->txtA_ContoRicavo;
            (i == 1 ? A_ContoCF : A_ContoRicavo) = valore;
            bool trovato = false;
            campo->setText(Globale::DescrizioneConto(u"P"_s, valore, trovato));
            // The Tag is set only for an account that exists. Conferma reads the accounts from the
            // Tags, so an unknown code in the note counts there as an account still to be entered.
            if (trovato) campo->setProperty("Tag", valore);
        }
    }
}

// Puts the registration data kept in the web service's record on the document row. With
// flModDatiReg the number and date cells are open and white, otherwise locked and grey. Invoices
// that did not come through the web service are left alone.
void frmFPA::SetDatiReg(bool flModDatiReg) {
    if (!fpa_ || !fpa_->flFatturaPA_WS) return;
    const claFPAPAssiva& rec = fpa_->FatturaPA_Passiva;
    if (rec.StatoArchiviazione == u"0"_s) mostraPulsante(u"Aggiorna"_s, true);
    GridBuffer& b = ui_->dbgFPA->model().buffer();
    if (b.bandCount() == 0 || b.topRowCount() == 0) return;
    GridRow doc = b.topRow(0);
    // Each step on its own: a failure skips that step only.
    const auto passo = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    caricamento_ = true;  // the row's rules wait for the values
    passo([&] { doc.setValue(u"NumReg"_s, rec.NumReg); });
    // An invalid date is written as an empty value, so the cell reads as empty and rigaDocumento
    // marks it as missing.
    passo([&] { doc.setValue(u"DataReg"_s, rec.DataReg.isValid() ? QVariant(rec.DataReg) : QVariant()); });
    // Cut to the 20 characters that the column accepts when the user types.
    passo([&] { doc.setValue(u"IN_NumProt"_s, rec.NumProt.left(20)); });
    passo([&] {
        doc.setValue(u"IN_DataProt"_s, rec.DataProt.isValid() ? QVariant(rec.DataProt) : QVariant());
    });
    caricamento_ = false;
    // Lets this one write past the document checks in dbgFPA_BeforeRowUpdate. They would refuse
    // the row for a due date or protocol number that the user has not had the chance to enter yet.
    flDatiReg_ = true;
    passo([&] { (void)b.updateRow(doc); });
    flDatiReg_ = false;
    for (const QString& k : {u"NumReg"_s, u"DataReg"_s}) {
        mostraColonna(kDocumento, k, true);
        doc.setCellLocked(k, !flModDatiReg);
        doc.setCellAppearance(k, flModDatiReg ? kBianco : kGrigio);
    }
    // Called by hand because the values were written with the rules off, and the marks for empty
    // cells depend on them.
    dbgFPA_InitializeRow(doc, true);
}

void frmFPA::MsgAdd(const QString& Messaggio) {
    ui_->txtControlli->setPlainText(ui_->txtControlli->toPlainText() + Messaggio + u"\n"_s);
    ui_->txtControlli->setVisible(!ui_->txtControlli->toPlainText().trimmed().isEmpty());
}

// --- grid layout --------------------------------------------------------------------------------

void frmFPA::ImpostaLayout(QVector<GridBand>& bande) const {
    // Access levels: editable (default), selectable and activate-only (locked:
    // entered, not changed), disabled.
    auto att = [](GridColumn c) { return c.readOnly(); };
    auto grigio = [&](GridColumn c) { return att(std::move(c)).appearance(kGrigio); };
    const bool x = flX_;
    const bool ws = fpa_ && fpa_->flFatturaPA_WS;
    const QString avere = kGrigioAvere;

    // Only describes the columns; the grid is not touched here. NumReg and DataReg are visible
    // from the start only with flX_, and SetDatiReg or rigaDocumento can show them later.
    // IN_DataProt can be edited only for an invoice from the web service.
    QVector<GridColumn> doc = {
        grigio(GridColumn(u"ProgressivoInvio"_s, u"Progr.Invio"_s, 10).position(0)),
        grigio(GridColumn(u"TipoDocumento"_s, u"Tipo Doc."_s, 15).valueList(u"TipoDocumento"_s).position(1)),
        grigio(GridColumn(u"DataDocumento"_s, u"Data Doc."_s, 10).data().position(2)),
        att(GridColumn(u"NumeroDocumento"_s, u"Numero"_s, 15).position(3)).appearance(kGrigioGrassetto),
        att(GridColumn(u"ImportoTotale"_s, u"Imp. Totale"_s, 15).importo().position(4)).appearance(avere),
        att(GridColumn(u"Arrotondamento"_s, u"Arrotondamento"_s, 15).importo().position(5)).appearance(avere),
        grigio(GridColumn(u"Causale"_s, u"Causale Documento"_s, 30).position(6)),
        grigio(GridColumn(u"flSplitPayment"_s, u"Split Paym."_s, 12).flag().position(7)).hide(),
        GridColumn(u"IN_flRegFat"_s, u"Registro Ft."_s, 12).flag().position(8).appearance(kBianco),
        GridColumn(u"IN_NumProt"_s, u"Num.Prot."_s, 12).maxLength(20).position(9).appearance(kBianco),
        ws ? GridColumn(u"IN_DataProt"_s, u"Data Prot."_s, 12).data().position(10).appearance(kBianco)
           : grigio(GridColumn(u"IN_DataProt"_s, u"Data Prot."_s, 12).data().position(10)),
        GridColumn(u"IN_DataSca"_s, u"Data Sca."_s, 12).data().position(11).appearance(kBianco),
        GridColumn(u"NumReg"_s, u"Num.Reg."_s, 12).maxLength(10).position(12).appearance(kBianco).hide(!x),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 12).data().position(13).appearance(kBianco).hide(!x),
        grigio(
            GridColumn(u"RA_TipoRitenuta"_s, u"Tipo Rit."_s, 15).valueList(u"TipoRitenuta"_s).position(14)),
        att(GridColumn(u"RA_ImportoRitenuta"_s, u"Imp. Rit."_s, 15).importo().position(15)).appearance(avere),
        grigio(GridColumn(u"RA_AliquotaRitenuta"_s, u"% Rit."_s, 8).percentuale().position(16)),
        GridColumn(u"RA_CausalePagamento"_s, u"Causale CU"_s, 8)
            .valueList(u"CausaleRA"_s)
            .position(17)
            .appearance(kGrigio),
        grigio(GridColumn(u"CP_AlCassa"_s, u"% Cassa"_s, 8).percentuale().position(18)),
        att(GridColumn(u"CP_ImportoContributoCassa"_s, u"Imp. Cassa"_s, 15).importo().position(19))
            .appearance(avere),
        grigio(GridColumn(u"CP_AliquotaIVA"_s, u"% IVA"_s, 8).percentuale().position(20)),
        grigio(GridColumn(u"CP_AlCassaINPS"_s, u"% INPS"_s, 8).percentuale().position(21)),
        att(GridColumn(u"CP_ImportoContributoCassaINPS"_s, u"Imp. INPS"_s, 15).importo().position(22))
            .appearance(avere),
    };
    // The groups of the document band: RA and CP start hidden.
    for (GridColumn& c : doc)
        if (c.key.startsWith(u"RA_"_s) || c.key.startsWith(u"CP_"_s)) c.hide();

    QVector<GridColumn> esiti = {
        att(GridColumn(u"DataEsito"_s, u"Data Esito"_s, 18).position(0)),
        att(GridColumn(u"TipoEsito"_s, u"Tipo Esito"_s, 30).valueList(u"TipoEsitoFattura"_s).position(1)),
        att(GridColumn(u"NomeFile"_s, u"Nome file"_s, 30).button().position(2)),
        att(GridColumn(u"ContenutoEsito"_s, u"Note"_s, 40).position(3)),
    };

    const bool coge = economico();
    // This band uses two lines per row: at(1, n) puts a cell on the first and at(2, 0) puts
    // DesCliFor on the second, which needs the lines = 2 set at the end. The plain cells stay
    // editable, and AnagraficaDaFattura takes what they hold.
    QVector<GridColumn> mitt = {
        GridColumn(u"CodiceFiscale"_s, u"Cod. Fiscale"_s, 16).at(1, 0),
        GridColumn(u"PartitaIVA"_s, u"Partita IVA"_s, 12).at(1, 1),
        GridColumn(u"Cognome"_s, u"Cognome"_s, 12).at(1, 2),
        GridColumn(u"Nome"_s, u"Nome"_s, 12).at(1, 3),
        GridColumn(u"Denominazione"_s, u"Denominazione"_s, 30).at(1, 4),
        GridColumn(u"Titolo"_s, u"Titolo On."_s, 12).at(1, 5),
        GridColumn(u"Indirizzo"_s, u"Indirizzo"_s, 20).at(1, 6),
        GridColumn(u"CAP"_s, u"CAP"_s, 6).at(1, 7),
        GridColumn(u"Comune"_s, u"Comune"_s, 20).at(1, 8),
        GridColumn(u"Provincia"_s, u"Prov."_s, 6).at(1, 9),
        GridColumn(u"Telefono"_s, u"Telefono"_s, 10).at(1, 10),
        GridColumn(u"Fax"_s, u"Fax"_s, 10).at(1, 11),
        GridColumn(u"Email"_s, u"Email"_s, 20).at(1, 12),
        GridColumn(u"IBAN"_s, u"IBAN"_s, 15).at(1, 13),
        att(GridColumn(u"DesContoCF"_s, u"Contropartita"_s, 20).button().at(1, 14)).hide(!coge),
        grigio(GridColumn(u"DesCliFor"_s, u"Anagrafica Contabile"_s, 0).button().at(2, 0)),
    };

    QVector<GridColumn> dest;
    {
        const std::pair<const char16_t*, const char16_t*> c[] = {{u"CodiceFiscale", u"Cod. Fiscale"},
                                                                 {u"PartitaIVA", u"Partita IVA"},
                                                                 {u"Denominazione", u"Denominazione"},
                                                                 {u"Titolo", u"Titolo On."},
                                                                 {u"Indirizzo", u"Indirizzo"},
                                                                 {u"CAP", u"CAP"},
                                                                 {u"Comune", u"Comune"},
                                                                 {u"Provincia", u"Prov."}};
        // Widths pair with the names above by position, and the loop's limit of 8 is the length of
        // both arrays. Adding a recipient column means changing all three.
        const int larghezze[] = {16, 12, 30, 12, 20, 6, 20, 6};
        for (int i = 0; i < 8; ++i)
            dest << grigio(
                GridColumn(QString::fromUtf16(c[i].first), QString::fromUtf16(c[i].second), larghezze[i])
                    .position(i));
    }
    QVector<GridColumn> contr = {
        grigio(GridColumn(u"RifContratto"_s, u"Contratto"_s, 12).position(0)),
        grigio(GridColumn(u"DataContratto"_s, u"Data Contr."_s, 15).data().position(1)),
        grigio(GridColumn(u"CIG"_s, u"CIG"_s, 10).position(2)),
        grigio(GridColumn(u"CUP"_s, u"CUP"_s, 10).position(3)),
        grigio(GridColumn(u"CodiceCommessaConvenzione"_s, u"Commessa/Convenzione"_s, 30).position(4)),
        grigio(GridColumn(u"IN_Tipo"_s, u"Tipo"_s, 30).position(5)),
    };
    // Grey columns show the invoice as received; white ones take the user's posting choices. The
    // VAT codes, the separate activity and the cost centre start hidden, and rigaDettaglio shows
    // them when the options call for them.
    QVector<GridColumn> righe = {
        grigio(GridColumn(u"NumeroLinea"_s, u"Num.Linea"_s, 10).position(0)),
        grigio(GridColumn(u"Descrizione"_s, u"Descrizione"_s, 30).position(1)),
        grigio(GridColumn(u"AltriDatiGestionali"_s, u"Altri dati"_s, 30).position(2)).hide(),
        grigio(GridColumn(u"PrezzoUnitario"_s, u"Prezzo Un."_s, 15).reale(4).zeroVuoto().position(3)),
        grigio(GridColumn(u"PrezzoTotale"_s, u"Prezzo Tot."_s, 15).importo().position(4)),
        grigio(GridColumn(u"AliquotaIVA"_s, u"% IVA"_s, 10).percentuale().position(5)),
        grigio(GridColumn(u"Natura"_s, u"Natura"_s, 15).valueList(u"Natura"_s).position(6)),
        grigio(GridColumn(u"TipoCessionePrestazione"_s, u"Tipo Riga"_s, 10)
                   .valueList(u"TipoCessionePrestazione"_s)
                   .position(7)),
        GridColumn(u"IN_TipoImpAcc"_s, u"Tipo"_s, 10)
            .valueList(u"TipoImpAcc"_s)
            .position(8)
            .appearance(kBianco),
        GridColumn(u"IN_flNuovo"_s, u"Nuovo"_s, 8).flag().position(9).appearance(kBianco),
        GridColumn(u"IN_DesImpAcc"_s, u"Imp/Acc"_s, 10)
            .button()
            .typing(true)
            .position(10)
            .appearance(kBianco),
        GridColumn(u"IN_DesConto"_s, coge ? u"Piano dei Conti"_s : u"Piano dei Conti Fin."_s, 30)
            .button()
            .typing(true)
            .position(11)
            .appearance(kBianco),
        GridColumn(u"IN_CodIva"_s, u"Cod. IVA"_s, 15)
            .valueList(u"TabIvaCod"_s)
            .position(12)
            .appearance(kBianco)
            .hide(),
        GridColumn(u"IN_CodIvaA"_s, u"IVA Autof."_s, 15)
            .valueList(u"TabIvaCod"_s)
            .position(13)
            .appearance(kBianco)
            .hide(),
        GridColumn(u"IN_Separata"_s, u"Att.Separata"_s, 15).position(14).appearance(kBianco).hide(),
        GridColumn(u"IN_CdC"_s, u"Centro di Costo"_s, 15).position(15).appearance(kBianco).hide(),
    };
    // Fixed positions: 14 is IN_Separata and 15 is IN_CdC in the list above. A column inserted
    // before them shifts both, and the value lists would then land on the wrong columns.
    if (flSeparata) righe[14].valueList(u"Separata"_s);
    if (flCdC) righe[15].valueList(u"CdC"_s);
    QVector<GridColumn> iva = {
        grigio(GridColumn(u"ImponibileImporto"_s, u"Imponibile"_s, 15).importo().position(0)),
        grigio(GridColumn(u"Imposta"_s, u"Imposta"_s, 15).importo().position(1)),
        grigio(GridColumn(u"AliquotaIVA"_s, u"% IVA"_s, 10).percentuale().position(2)),
        grigio(GridColumn(u"Natura"_s, u"Natura"_s, 15).valueList(u"Natura"_s).position(3)),
        grigio(
            GridColumn(u"EsigibilitaIVA"_s, u"Esigibilità"_s, 15).valueList(u"EsigibilitaIVA"_s).position(4)),
        grigio(GridColumn(u"RiferimentoNormativo"_s, u"Rif. Normativo"_s, 20).position(5)),
    };
    QVector<GridColumn> pag = {
        grigio(GridColumn(u"ModalitaPagamento"_s, u"Modalità Pag."_s, 20).position(0)),
        grigio(GridColumn(u"IstitutoFinanziario"_s, u"Istituto Fin."_s, 20).position(1)),
        grigio(GridColumn(u"DataScadenza"_s, u"Data Scad."_s, 12).data().position(2)),
        grigio(GridColumn(u"ImportoPagamento"_s, u"Importo"_s, 15).importo().position(3)),
        grigio(GridColumn(u"IBAN"_s, u"IBAN"_s, 20).position(4)),
        grigio(GridColumn(u"ABI"_s, u"ABI"_s, 8).position(5)),
        grigio(GridColumn(u"CAB"_s, u"CAB"_s, 8).position(6)),
    };
    // Both arrays follow the band numbers from kDocumento to kPagamenti. Their order has to change
    // together with those constants, or a band would receive the columns or the title of another.
    const QVector<GridColumn>* colonne[] = {&doc, &esiti, &mitt, &dest, &contr, &righe, &iva, &pag};
    const char16_t* intestazioni[] = {u"",
                                      u"Esiti SdI",
                                      u"Cedente / Prestatore",
                                      u"Cessionario / Committente",
                                      u"Contratti e Ordini d'acquisto",
                                      u"Dettaglio Documento",
                                      u"Riepilogo IVA",
                                      u"Pagamenti"};
    for (int i = 0; i < bande.size() && i < 8; ++i) {
        GridBand& b = bande[i];
        b.columns = *colonne[i];
        // Columns not listed stay in the rows but out of sight. The code relies on such cells,
        // among them ID, IN_Conto, IN_ImpAcc and IN_CliFor, which are read and written without
        // ever being displayed.
        b.hideUnlisted = true;
        b.allowAdd = b.allowDelete = false;
        b.caption = QString::fromUtf16(intestazioni[i]);
        if (i == kMittente) b.lines = 2;
    }
}

// After the grid is bound: the standard set-up, no rows added or deleted, the
// caption white on black, the columns in their positions.
void frmFPA::impostaGriglia() {
    Grid& g = *ui_->dbgFPA;
    GridModel& m = g.model();
    // Builds one named look. The avere variant, used for amounts, adds red text aligned to the
    // right.
    auto aspetto = [&](const QString& nome, QColor fondo, std::optional<bool> grassetto, bool avere) {
        GridAppearance a;
        a.back = fondo;
        a.bold = grassetto;
        if (avere) {
            a.fore = QColor(0xFF, 0, 0);
            a.alignment = Qt::AlignRight;
        }
        m.appearances().insert(nome, a);
    };
    aspetto(kGrigio, kColoreGrigio, std::nullopt, false);
    aspetto(kGrigioGrassetto, kColoreGrigio, true, false);
    aspetto(kGrigioAvere, kColoreGrigio, true, true);
    aspetto(kBianco, Qt::white, std::nullopt, false);
    try {
        Globale::ImpostaGriglia(g, true);
        GridBuffer& b = m.buffer();
        // Editing is open on just the three bands whose rows are copied back into the
        // transmission. An edit allowed on another band would change the grid and never reach the
        // invoice.
        for (int i = 0; i < b.bandCount(); ++i)
            b.setAllowed(i, false, false, i == kDocumento || i == kMittente || i == kDettaglio);
        GridLook look = g.look();
        look.caption.fore = Qt::white;
        look.caption.back = Qt::black;
        look.caption.fontSize = 9;
        g.applyLook(look);
        for (int i = 0; i < b.bandCount(); ++i) (void)Globale::OrdinaColonne(g, i);
        // Groups the document's columns by prefix so that they can be shown together:
        // "RA_ImportoRitenuta" goes to RA, "CP_AlCassa" to CP and "NumReg", having neither prefix,
        // to FT.
        gruppi_.clear();
        for (const QString& k : b.columnKeys(kDocumento)) {
            const QString gr = k.startsWith(u"RA_"_s) ? u"RA"_s : k.startsWith(u"CP_"_s) ? u"CP"_s : u"FT"_s;
            gruppi_[gr] << k;
        }
        // Must agree with the layout, which hides the RA_ and CP_ columns at the start.
        // mostraGruppo does nothing when the recorded state already equals the wanted one, so a
        // wrong entry here would keep a group from ever appearing.
        gruppiVisibili_ = {{u"FT"_s, true}, {u"RA"_s, false}, {u"CP"_s, false}};
        g.applyColumns();
    } catch (const std::exception&) {
        // Each setting is independent: a missing column leaves it undone.
    }
}

void frmFPA::mostraColonna(int banda, const QString& colonna, bool visibile) {
    GridBuffer& b = ui_->dbgFPA->model().buffer();
    // An unknown band or column is ignored, so the row rules can name columns without asking first
    // whether they exist.
    if (banda >= b.bandCount() || b.colIndex(banda, colonna) < 0) return;
    // An unchanged state ends here. The rules ask for the same columns for row after row, and
    // applying the columns anew each time would be wasted work.
    if (b.columnHidden(banda, colonna) == !visibile) return;
    b.setColumnHidden(banda, colonna, !visibile);
    // While caricamento_ is set the change is only noted in the buffer, and shows at the next
    // applyColumns, such as the one that ends AggiornaRighe.
    if (!caricamento_) ui_->dbgFPA->applyColumns();
}

void frmFPA::mostraGruppo(const QString& gruppo, bool visibile) {
    if (gruppiVisibili_.value(gruppo) == visibile) return;
    gruppiVisibili_[gruppo] = visibile;
    for (const QString& k : gruppi_.value(gruppo)) mostraColonna(kDocumento, k, visibile);
}

bool frmFPA::GruppoVisibile(const QString& gruppo) const {
    return gruppiVisibili_.value(gruppo);
}

// Hiding always works; showing also needs the right listed in kPulsanti. Without it the call
// returns quietly and the button stays as it was, so callers can ask for a button without looking
// at the rights themselves.
void frmFPA::mostraPulsante(const QString& chiave, bool visibile) {
    QAction* a = Globale::Pulsante(ui_->Toolbar, chiave);
    if (!a) return;
    if (visibile) {
        for (const Pulsante& p : kPulsanti) {
            if (QString::fromUtf16(p.chiave) != chiave) continue;
            const bool ok = p.diritto == 0   ? aut_.FlVisualizza
                            : p.diritto == 1 ? aut_.flInserisci
                            : p.diritto == 2 ? aut_.FlModifica
                                             : aut_.FlStampa;
            if (!ok) return;
        }
    }
    a->setVisible(visibile);
}

// The buttons double as state: rigaDocumento marks missing registration data only while Aggiorna
// is visible, and Conferma offers the acceptance notice only while Notifica is.
bool frmFPA::pulsanteVisibile(const QString& chiave) const {
    QAction* a = Globale::Pulsante(ui_->Toolbar, chiave);
    return a && a->isVisible();
}

// --- rows ---------------------------------------------------------------------------------------

void frmFPA::figura(GridRow& r, const QString& colonna, const QString& nome, const QString& suggerimento) {
    // Keeps the icon's name next to the image and the tooltip, so that Figura can tell a cell's
    // state without comparing pictures. An empty name removes the icon. A row without that cell is
    // left alone.
    if (!r.hasCell(colonna)) return;
    r.setMark(colonna, u"Figura"_s, nome.isEmpty() ? QVariant() : QVariant(nome));
    r.setMark(colonna, u"Immagine"_s,
              nome.isEmpty() ? QVariant() : QVariant(Globale::ListaImmagini().immagine(nome)));
    r.setMark(colonna, u"Tooltip"_s, suggerimento.isEmpty() ? QVariant() : QVariant(suggerimento));
}

QString frmFPA::Figura(const GridRow& riga, const QString& colonna) {
    return riga.mark(colonna, u"Figura"_s).toString();
}

QString frmFPA::Suggerimento(const GridRow& riga, const QString& colonna) {
    return riga.mark(colonna, u"Tooltip"_s).toString();
}

void frmFPA::AggiornaRighe() {
    // Reruns the rules on every row. The rules also depend on things outside the grid, such as the
    // VAT and self-invoice boxes and the registry, so whatever changes one of these has to call
    // this.
    GridBuffer& b = ui_->dbgFPA->model().buffer();
    if (b.bandCount() == 0) return;
    // Every row read first (without their rules), then the rules once per row.
    QVector<GridRow> righe;
    caricamento_ = true;
    for (GridRow doc : b.topRows()) {
        righe << doc;
        for (int banda = 1; banda < b.bandCount(); ++banda) righe += doc.children(banda);
    }
    caricamento_ = false;
    for (GridRow& r : righe) dbgFPA_InitializeRow(r, true);
    ui_->dbgFPA->applyColumns();
    ui_->dbgFPA->view()->viewport()->update();
}

void frmFPA::dbgFPA_InitializeRow(GridRow& r, bool) {
    // No rule runs during a load. AggiornaRighe runs them for all rows once the tables, buttons
    // and options are settled.
    if (caricamento_) return;
    try {
        switch (r.band()) {
            case kDocumento:
                rigaDocumento(r);
                break;
            case kMittente:
                rigaMittente(r);
                break;
            case kDestinatario: {
                const QString cf = TestoCella(r.value(u"CodiceFiscale"_s)).trimmed();
                // Marks an invoice addressed to another body. An empty tax code is not marked, and
                // letter case makes no difference.
                figura(r, u"CodiceFiscale"_s,
                       !cf.isEmpty() && cf.compare(Ente_CodiceFiscale.trimmed(), Qt::CaseInsensitive) != 0
                           ? u"Annulla"_s
                           : QString());
                break;
            }
            case kDettaglio:
                rigaDettaglio(r);
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmFPA::rigaDocumento(GridRow& r) {
    const bool x = flX_;
    const bool coge = economico();
    mostraColonna(kDocumento, u"ImportoTotale"_s, !importo(r, u"ImportoTotale"_s).isZero());
    mostraColonna(kDocumento, u"Arrotondamento"_s, !importo(r, u"Arrotondamento"_s).isZero());
    mostraColonna(kDocumento, u"Causale"_s, !TestoCella(r.value(u"Causale"_s)).isEmpty());
    // A pension fund contribution alone is enough to open the withholding group. A document
    // without withholding but with a fund amount therefore shows both RA and CP.
    if (!importo(r, u"RA_ImportoRitenuta"_s).isZero() ||
        !importo(r, u"CP_ImportoContributoCassa"_s).isZero()) {
        mostraGruppo(u"RA"_s, true);
        // A causal already present is closed to changes; an empty one stays open, so that the user
        // can choose it from the list.
        if (!TestoCella(r.value(u"RA_CausalePagamento"_s)).isEmpty())
            r.setCellDisabled(u"RA_CausalePagamento"_s, true);
    }
    if (!importo(r, u"CP_ImportoContributoCassa"_s).isZero() ||
        !importo(r, u"CP_ImportoContributoCassaINPS"_s).isZero())
        mostraGruppo(u"CP"_s, true);
    if (siNo(r.value(u"flSplitPayment"_s))) mostraColonna(kDocumento, u"flSplitPayment"_s, true);
    // The marks are cleared before they are set again. Otherwise a cell the user has filled in
    // would keep the red sign from the previous run.
    figura(r, u"IN_NumProt"_s, {});
    figura(r, u"IN_DataSca"_s, {});
    if (siNo(r.value(u"IN_flRegFat"_s)) && !coge) {
        if (TestoCella(r.value(u"IN_NumProt"_s)).isEmpty()) figura(r, u"IN_NumProt"_s, u"SemRosso"_s);
        if (TestoCella(r.value(u"IN_DataSca"_s)).isEmpty()) figura(r, u"IN_DataSca"_s, u"SemRosso"_s);
    }
    if (coge) mostraColonna(kDocumento, u"IN_flRegFat"_s, false);
    // While the archive data can still be updated, empty NumReg and DataReg are marked as missing.
    // The protocol number and date are marked as well, except under economic accounting.
    if (pulsanteVisibile(u"Aggiorna"_s)) {
        figura(r, u"NumReg"_s, {});
        figura(r, u"DataReg"_s, {});
        if (x) {
            mostraColonna(kDocumento, u"IN_flRegFat"_s, false);
            mostraColonna(kDocumento, u"NumReg"_s, true);
            mostraColonna(kDocumento, u"DataReg"_s, true);
        }
        if (!coge) {
            if (TestoCella(r.value(u"IN_NumProt"_s)).isEmpty()) figura(r, u"IN_NumProt"_s, u"SemRosso"_s);
            if (TestoCella(r.value(u"IN_DataProt"_s)).isEmpty()) figura(r, u"IN_DataProt"_s, u"SemRosso"_s);
        }
        if (TestoCella(r.value(u"NumReg"_s)).isEmpty()) figura(r, u"NumReg"_s, u"SemRosso"_s);
        if (TestoCella(r.value(u"DataReg"_s)).isEmpty()) figura(r, u"DataReg"_s, u"SemRosso"_s);
    }
}

void frmFPA::rigaMittente(GridRow& r) {
    GridBuffer& b = ui_->dbgFPA->model().buffer();
    // Marks from an earlier run are dropped first, since they may concern a registry entry that
    // has since been replaced or corrected.
    for (const QString& k : b.columnKeys(kMittente)) figura(r, k, {});
    // Remembered for Conferma and for AnagraficaDaFattura, which are not given a row of their own.
    mittenteCorrente() = r;
    const bool denominazione = !TestoCella(r.value(u"Denominazione"_s)).isEmpty();
    // A sender is shown either as a company or as a person: with a Denominazione the two name
    // columns disappear, without one they take its place.
    mostraColonna(kMittente, u"Nome"_s, !denominazione);
    mostraColonna(kMittente, u"Cognome"_s, !denominazione);
    mostraColonna(kMittente, u"Denominazione"_s, denominazione);

    claCliFor cf;
    ++lettureAnagrafica_;
    const int codice = TestoCella(r.value(u"IN_CliFor"_s)).toInt();
    // No entry linked yet, so one is searched by tax code and VAT number. A negative result means
    // none and offers the insert button, 0 means exactly one, and a positive one means several,
    // which the user has to settle.
    if (codice == 0) {
        const claCliFor::EsitoCercaMulti m =
            cf.CercaMulti(TestoCella(r.value(u"CodiceFiscale"_s)), TestoCella(r.value(u"PartitaIVA"_s)),
                          QString(), {}, false);
        if (m.Risultato < 0) {
            r.setValue(u"DesCliFor"_s, kNonTrovata);
            figura(r, u"DesCliFor"_s, u"Nuovo"_s);
            mostraPulsante(u"NuovoCF"_s, true);
            mostraPulsante(u"SalvaCF"_s, false);
        } else if (m.Risultato == 0) {
            // With a single match only the code is stored and this run ends. The name, the account
            // and the comparison with the registry come from a run that finds IN_CliFor filled.
            r.setValue(u"IN_CliFor"_s, cf.Codice);
            // Set on the transmission at once, without waiting for the row to be written, because
            // the commitment search takes the supplier from there.
            if (fpa_) fpa_->Mittente_IN_CliFor = cf.Codice;
            figura(r, u"DesCliFor"_s, {});
        } else {
            r.setValue(u"DesCliFor"_s, kTroppe);
            figura(r, u"DesCliFor"_s, u"Annulla"_s);
        }
        return;
    }
    (void)cf.Cerca(codice);  // an entry that no longer exists reads as empty
    r.setValue(u"DesCliFor"_s, cf.RagSocExt);
    // The registry's account replaces the one on the row. When the registry has none, the account
    // the user picked for this invoice stays.
    if (!cf.ContoCF.isEmpty()) r.setValue(u"ContoCF"_s, cf.ContoCF);

    bool diverso = false;
    // One sender cell compared with the registry. With esatto the texts must match character by
    // character, otherwise outer spaces and letter case are ignored: " Roma " equals "ROMA", but a
    // telephone "06 1" differs from "061". suggerimento adds the registry's value as a tooltip.
    struct Confronto {
        const char16_t* cella;
        QString archivio;
        bool esatto;
        const char16_t* figura;
        bool suggerimento;
    };
    // A different tax code gets the icon Annulla, every other difference Attenzione. Either kind
    // is enough to offer the update of the registry.
    const Confronto confronti[] = {
        {u"CodiceFiscale", cf.CodFisc, false, u"Annulla", false},
        {u"PartitaIVA", cf.Piva, true, u"Attenzione", true},
        {u"Nome", cf.Nome, false, u"Attenzione", true},
        {u"Cognome", cf.Cognome, false, u"Attenzione", false},
        {u"Denominazione", cf.RagSoc, false, u"Attenzione", true},
        {u"Indirizzo", cf.Indirizzo, false, u"Attenzione", true},
        {u"CAP", cf.Cap, true, u"Attenzione", true},
        {u"Comune", cf.Localita, false, u"Attenzione", true},
        {u"Provincia", cf.Provincia, false, u"Attenzione", true},
        {u"Telefono", cf.Telefono, true, u"Attenzione", true},
        {u"Fax", cf.Fax, true, u"Attenzione", true},
        {u"Email", cf.email, true, u"Attenzione", true},
        {u"IBAN", cf.IBAN, true, u"Attenzione", true},
    };
    for (const Confronto& c : confronti) {
        const QString cella = QString::fromUtf16(c.cella);
        const QString valore = TestoCella(r.value(cella));
        // A value the invoice does not give is no difference: a sender without a fax number on the
        // invoice does not question the one on file.
        if (valore.isEmpty()) continue;
        const bool uguale = c.esatto ? valore == c.archivio : ugualeTesto(valore, c.archivio);
        if (uguale) continue;
        figura(r, cella, QString::fromUtf16(c.figura),
               c.suggerimento ? u"In archivio: "_s + c.archivio : QString());
        diverso = true;
    }
    GridRow doc = r.parent();
    // The invoice withholds tax but the registry entry is not marked as a professional. Counting
    // this as a difference brings up the update button, and AnagraficaDaFattura sets the mark when
    // the document has a withholding amount.
    if (doc.isValid() && importo(doc, u"RA_AliquotaRitenuta"_s) > Amount() && !cf.FlProfessionista) {
        Seams::prompt().warning(
            u"L'anagrafica selezionata non ha attivato la gestione della ritenuta d'acconto!"_s);
        diverso = true;
    }
    const QString conto = TestoCella(r.value(u"ContoCF"_s));
    if (!conto.isEmpty()) {
        bool trovato = false;
        r.setValue(u"DesContoCF"_s, Globale::DescrizioneConto(u"FO"_s, conto, trovato));
    } else {
        r.setValue(u"DesContoCF"_s, QString());
        figura(r, u"DesContoCF"_s, u"Annulla"_s);
    }
    mostraPulsante(u"NuovoCF"_s, false);
    // The update is offered only when something differs, and mostraPulsante still requires the
    // right to modify.
    mostraPulsante(u"SalvaCF"_s, diverso);
}

// The whole line locked: grey, not enterable.
void frmFPA::rigaBloccata(GridRow& r) {
    r.setAppearance(kGrigio);
    r.setDisabled(true);
    // A locked line needs no account of its own, so its red sign must not remain.
    figura(r, u"IN_DesConto"_s, {});
}

void frmFPA::rigaDettaglio(GridRow& r) {
    const bool coge = economico();
    if (coge) {
        mostraColonna(kDettaglio, u"IN_flNuovo"_s, false);
        mostraColonna(kDettaglio, u"IN_TipoImpAcc"_s, false);
        mostraColonna(kDettaglio, u"IN_DesImpAcc"_s, false);
        figura(r, u"IN_DesConto"_s,
               TestoCella(r.value(u"IN_DesConto"_s)).isEmpty() ? u"SemRosso"_s : QString());
    }
    // The two kinds of line exclude each other: a new movement takes an account and its commitment
    // is locked, any other line takes a commitment and its account is closed.
    // dbgFPA_AfterCellUpdate makes the same switch when the box is ticked, so both places have to
    // agree.
    if (siNo(r.value(u"IN_flNuovo"_s))) {
        r.setCellDisabled(u"IN_DesConto"_s, false);
        r.setCellLocked(u"IN_DesConto"_s, false);
        r.setCellLocked(u"IN_DesImpAcc"_s, true);
    } else {
        r.setCellDisabled(u"IN_DesConto"_s, true);
        r.setCellLocked(u"IN_DesImpAcc"_s, false);
    }
    if (!TestoCella(r.value(u"AltriDatiGestionali"_s)).isEmpty())
        mostraColonna(kDettaglio, u"AltriDatiGestionali"_s, true);
    if (flContabilizzaTotale && numeroLinea(r) > 1) {
        rigaBloccata(r);
    } else {
        // Undoes a lock left by an earlier run before the other rules apply.
        r.setDisabled(false);
        r.setAppearance({});
        const bool iva = ui_->chkIVA->isChecked();
        mostraColonna(kDettaglio, u"IN_CodIva"_s, iva);
        mostraColonna(kDettaglio, u"IN_CodIvaA"_s, iva && FlAutofattura);
        if (iva) {
            figura(r, u"IN_CodIva"_s,
                   TestoCella(r.value(u"IN_CodIva"_s)).isEmpty() ? u"SemRosso"_s : QString());
            if (FlAutofattura)
                figura(r, u"IN_CodIvaA"_s,
                       TestoCella(r.value(u"IN_CodIvaA"_s)).isEmpty() ? u"SemRosso"_s : QString());
        }
        mostraColonna(kDettaglio, u"IN_Separata"_s, flSeparata);
        if (flSeparata)
            figura(r, u"IN_Separata"_s,
                   TestoCella(r.value(u"IN_Separata"_s)).isEmpty() ? u"SemRosso"_s : QString());
        mostraColonna(kDettaglio, u"IN_CdC"_s, flCdC);
        // Under economic accounting a missing cost centre is not marked here. Conferma still asks
        // for it on the lines whose own flCdC is set.
        if (flCdC)
            figura(r, u"IN_CdC"_s,
                   TestoCella(r.value(u"IN_CdC"_s)).isEmpty() && !coge ? u"SemRosso"_s : QString());
    }
    // Comes last on purpose: it hides posting columns that the rules above may just have shown.
    if (flX_)
        for (const QString& k : {u"IN_flNuovo"_s, u"IN_TipoImpAcc"_s, u"IN_DesConto"_s, u"IN_CodIva"_s,
                                 u"IN_CodIvaA"_s, u"IN_Separata"_s, u"IN_CdC"_s})
            mostraColonna(kDettaglio, k, false);
}

// --- cell events --------------------------------------------------------------------------------

bool frmFPA::dbgFPA_KeyDown(int tasto, Qt::KeyboardModifiers) {
    // Returning true tells the grid that the key has been dealt with. After an exception the key
    // counts as not handled, and the grid treats it as usual.
    try {
        Grid& g = *ui_->dbgFPA;
        GridRow r = g.activeRow();
        const QString k = g.activeColumn();
        if (!r.isValid() || k.isEmpty()) return false;
        if (tasto == Qt::Key_F9 || tasto == Qt::Key_F10) {
            CercaValoreCella(r, k, tasto == Qt::Key_F9 ? u"F9"_s : u"F10"_s);
            return true;
        }
        // Clears a chosen account, but only while the cell is not in edit, where Delete belongs to
        // the editor. Description and hidden code go together: a code left behind would still
        // count as a chosen account and keep the cell from being entered.
        if (tasto == Qt::Key_Delete && k == u"IN_DesConto"_s && r.band() == kDettaglio &&
            siNo(r.value(u"IN_flNuovo"_s)) && !g.isEditing()) {
            r.setValue(u"IN_DesConto"_s, QString());
            r.setValue(u"IN_Conto"_s, QString());
            dbgFPA_AfterCellUpdate(r, k);
            return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

void frmFPA::dbgFPA_AfterCellUpdate(GridRow& r, const QString& k) {
    try {
        if (r.band() != kDettaglio) return;
        // Ticking the box also empties the commitment, since a new movement settles none.
        // Unticking only swaps the locks and leaves the account on the row.
        if (k == u"IN_flNuovo"_s) {
            if (siNo(r.value(k))) {
                r.setCellLocked(u"IN_DesImpAcc"_s, true);
                r.setCellDisabled(u"IN_DesConto"_s, false);
                r.setCellLocked(u"IN_DesConto"_s, false);
                r.setValue(u"IN_DesImpAcc"_s, QString());
                r.setValue(u"IN_ImpAcc"_s, QString());
            } else {
                r.setCellLocked(u"IN_DesImpAcc"_s, false);
                r.setCellDisabled(u"IN_DesConto"_s, true);
            }
        } else if (k == u"IN_DesConto"_s) {
            // A description without a code is typed text, not a chosen account: it is wiped and
            // the commitment cells open again. With a real account, or with the cell emptied,
            // those cells are locked. The search therefore writes IN_Conto before this runs.
            const bool senzaConto = TestoCella(r.value(u"IN_Conto"_s)).isEmpty();
            if (!TestoCella(r.value(k)).isEmpty() && senzaConto) {
                r.setValue(k, QString());
                r.setCellLocked(u"IN_TipoImpAcc"_s, false);
                r.setCellLocked(u"IN_DesImpAcc"_s, false);
            } else {
                r.setCellLocked(u"IN_TipoImpAcc"_s, true);
                r.setCellLocked(u"IN_DesImpAcc"_s, true);
            }
        }
    } catch (const std::exception&) {
    }
}

void frmFPA::dbgFPA_BeforeCellUpdate(GridCellUpdate& u) {
    // An account is only set by its search: a typed text is refused.
    if (u.key == u"IN_DesConto"_s && u.row.band() == kDettaglio && !TestoCella(u.newValue).isEmpty() &&
        TestoCella(u.row.value(u"IN_Conto"_s)).isEmpty() && !copiaInCorso_)
        u.cancel = true;
}

void frmFPA::dbgFPA_BeforeEnterEdit(GridRow& r, const QString& k, bool& cancel) {
    // An account already chosen cannot be typed over. It changes through a new search, or is
    // removed with Delete first.
    if (k == u"IN_DesConto"_s && r.band() == kDettaglio && !TestoCella(r.value(u"IN_Conto"_s)).isEmpty())
        cancel = true;
}

void frmFPA::dbgFPA_ClickCellButton(GridRow& r, const QString& k) {
    if (k == u"DesCliFor"_s || k == u"IN_DesConto"_s || k == u"IN_DesImpAcc"_s || k == u"DesContoCF"_s)
        CercaValoreCella(r, k, {});
    else if (k == u"NomeFile"_s && r.band() == kEsiti)
        VisualizzaNotifica();
}

void frmFPA::dbgFPA_AfterRowUpdate(GridRow& r) {
    if (!fpa_) return;
    // Always done, also while loading or copying, because the objects must follow every written
    // row. Those two states only skip the question further down.
    TabelleFattura::RiportaRiga(*fpa_, r);
    if (copiaInCorso_ || caricamento_ || r.band() != kDettaglio) return;
    try {
        if (numeroLinea(r) != 1 || flContabilizzaTotale || !siNo(r.value(u"IN_flNuovo"_s)) ||
            TestoCella(r.value(u"IN_Conto"_s)).trimmed().isEmpty())
            return;
        QVector<GridRow> righe = r.parent().children(kDettaglio);
        if (righe.size() < 2) return;
        if (Seams::prompt().message(u"Vuoi aggiornare tutti i dettagli con gli stessi dati contabili?"_s,
                                    Buttons::YesNo, Icon::Question) != Answer::Yes)
            return;
        // The other lines receive their account text from code, which dbgFPA_BeforeCellUpdate
        // would otherwise judge as typed. The flag also stops the rows written below from raising
        // further questions. Both ways out of the block have to clear it.
        copiaInCorso_ = true;
        for (GridRow& altra : righe) {
            if (numeroLinea(altra) <= 1) continue;
            for (const QString& k : {u"IN_TipoImpAcc"_s, u"IN_Conto"_s, u"IN_DesConto"_s, u"IN_CodIva"_s,
                                     u"IN_CodIvaA"_s, u"IN_Separata"_s, u"IN_CdC"_s})
                altra.setValue(k, r.value(k));
            // The copied account takes the place of a commitment, so one chosen earlier on the
            // line is removed, code and description together.
            altra.setValue(u"IN_ImpAcc"_s, QString());
            altra.setValue(u"IN_DesImpAcc"_s, QString());
        }
        // Each changed line goes through the write-back in turn.
        (void)ui_->dbgFPA->model().buffer().updateAll();
        copiaInCorso_ = false;
        AggiornaRighe();
    } catch (const std::exception& e) {
        copiaInCorso_ = false;
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// --- cell searches ------------------------------------------------------------------------------

void frmFPA::CercaValoreCella(GridRow r, const QString& k, const QString& tasto) {
    // Serves four cells: the sender's registry entry and its account, and a line's account or
    // commitment. A search left without a choice changes nothing on the row beyond the pending
    // edits already committed.
    if (!fpa_) return;
    if (r.band() == kMittente && k == u"DesCliFor"_s) {
        const auto scelta = Anagrafiche::ScegliCliFor({{u"HelpTipo"_s, u"Help"_s}});
        if (!scelta || scelta->value(u"Codice"_s).toInt() == 0) return;
        r.setValue(u"IN_CliFor"_s, scelta->value(u"Codice"_s).toInt());
        // The previous supplier's account is emptied so that rigaMittente can take the new one's.
        // If the new entry has no account, the old one would otherwise stay and be posted.
        r.setValue(u"ContoCF"_s, QString());
        // The rows' rules read the party's name and account; the row is then
        // committed with them.
        AggiornaRighe();
        (void)ui_->dbgFPA->model().buffer().updateRow(r);
        return;
    }
    if (r.band() == kMittente && k == u"DesContoCF"_s) {
        QString codice, descrizione;
        if (!Globale::CercaConto(u"CF"_s, {}, codice, descrizione)) return;
        r.setValue(u"ContoCF"_s, codice);
        r.setValue(u"DesContoCF"_s, descrizione);
        (void)ui_->dbgFPA->model().buffer().updateRow(r);
        return;
    }
    if (r.band() != kDettaglio || (k != u"IN_DesConto"_s && k != u"IN_DesImpAcc"_s)) return;
    if (r.isDisabled() || r.isCellDisabled(k)) return;
    // The grid row and the claFPADettaglio behind it are matched by document key and line key. The
    // search writes its choice into that object, so without a match there is nothing to search
    // for.
    const QString doc = TestoCella(r.parent().value(u"ID"_s));
    const QString id = TestoCella(r.value(u"ID"_s));
    claFPADettaglio* riga = nullptr;
    for (auto& pd : fpa_->Documenti)
        if (pd->ID() == doc)
            for (auto& pr : pd->Dettagli)
                if (pr->ID() == id) riga = pr.get();
    if (!riga) return;
    const bool conto = k == u"IN_DesConto"_s;
    QDate data;
    // Date, causal and supplier are passed to the commitment search, so each of them is asked for
    // first, with a message of its own. An account search needs none of them.
    if (!conto) {
        // A new competence movement has no commitment to settle.
        if (siNo(r.value(u"IN_flNuovo"_s))) return;
        data = dataCasella(ui_->txtData->text().trimmed());
        if (!data.isValid())
            return Seams::prompt().error(
                u"Occorre inserire la data di registrazione prima di effettuare la ricerca!"_s);
        if (ui_->cmbCausali->currentIndex() < 0)
            return Seams::prompt().error(u"Occorre selezionare la causale prima di effettuare la ricerca!"_s);
        if (fpa_->Mittente_IN_CliFor == 0)
            return Seams::prompt().error(
                u"Occorre selezionare l'anagrafica prima di effettuare la ricerca!"_s);
    }
    // The search text: what is being typed in the cell, else what it holds.
    Grid& g = *ui_->dbgFPA;
    const bool inScrittura = g.isEditing() && g.activeRow() == r && g.activeColumn() == k;
    const QString ricerca = inScrittura ? g.editorText() : TestoCella(r.value(k));
    // The grid's pending edits are committed before the search opens, what is
    // typed in the commitment's cell with them. A typed account is only the
    // search's text (the cell takes an account from its search alone).
    if (conto && inScrittura)
        g.discardEditor();
    else
        (void)g.commitEditor();
    (void)g.model().buffer().updateAll();
    // Brings the object up to date with the row just before the search reads it, so that the
    // search starts from what the grid shows.
    TabelleFattura::RiportaRiga(*fpa_, r);
    bool scelto = false;
    if (conto) {
        // The text is passed on only while the line has no account. Once it has one, the cell
        // holds that account's description, and using it as a filter would narrow the new search
        // to it.
        scelto = Globale::CercaContoDettaglio(
            *riga, TestoCella(r.value(u"IN_Conto"_s)).isEmpty() ? ricerca : QString());
    } else {
        const auto flag = [this](const QString& k) {
            return siNo(Globale::ValoreColonnaCombo(ui_->cmbCausali, k));
        };
        scelto =
            Globale::CercaImpAccDettaglio(*riga, ricerca, data, flag(u"FlMovComp"_s), flag(u"FlMovRes"_s),
                                          flag(u"FlMandato"_s), fpa_->Mittente_IN_CliFor, tasto);
    }
    if (!scelto) return;
    copiaInCorso_ = true;  // the account written by the search is no typed text
    // The search has left its choice in the object; from here it is copied to the cells, the
    // hidden codes together with their descriptions.
    r.setValue(u"IN_Conto"_s, riga->IN_Conto);
    r.setValue(u"IN_DesConto"_s, riga->IN_DesConto);
    r.setValue(u"IN_ImpAcc"_s, riga->IN_ImpAcc);
    r.setValue(u"IN_DesImpAcc"_s, riga->IN_DesImpAcc);
    copiaInCorso_ = false;
    dbgFPA_AfterCellUpdate(r, u"IN_DesConto"_s);
    (void)ui_->dbgFPA->model().buffer().updateRow(r);
    dbgFPA_InitializeRow(r, true);
}

// --- registration fields ------------------------------------------------------------------------

void frmFPA::SetCausali() {
    try {
        // Economic accounting works with VAT registers: side F with its default chosen, and side C
        // for self-invoices with nothing chosen. It returns before the causals, whose combo stays
        // hidden, so Conferma does not ask for one.
        if (economico()) {
            CaricaRegistriIva(ui_->cmbIvaReg, true, u"F"_s);
            ui_->lblIvaReg->setVisible(true);
            ui_->cmbIvaReg->setVisible(true);
            CaricaRegistriIva(ui_->cmbIvaRegA, false, u"C"_s);
            ui_->chkIVA->setChecked(true);
            // setChecked does not send the clicked signal, so the handler is called by hand to
            // enable the register combo and show the VAT columns.
            chkIVA_Click();
            return;
        }
        ComboColonne* cau = ui_->cmbCausali;
        // The causals that are no cash movements and move competence or residues.
        const QStringList colonne = {u"Codice"_s,    u"Descrizione"_s, u"FlMovComp"_s, u"FlMovRes"_s,
                                     u"FlMandato"_s, u"FlReversale"_s, u"FlMovCassa"_s};
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT "_s + colonne.join(u", "_s) +
            u" FROM TabCausali WHERE (FlMovCassa = 0 AND (FlMovComp <> 0 OR FlMovRes <> 0)) ORDER BY Codice"_s);
        cau->setColonne(colonne);
        while (q.next()) {
            QVariantList v;
            for (int i = 0; i < colonne.size(); ++i) v << q.value(i);
            cau->aggiungiRiga(v);
        }
        colonneCombo(cau);
        // Nothing is chosen in advance. The user has to pick the causal, and Conferma and the
        // commitment search both refuse an index below 0.
        cau->setCurrentIndex(-1);
        Globale::DiceSeVuota(cau, DoveSiImposta::CausaliCompetenza());
        ui_->lblCausali->setVisible(true);
        cau->setVisible(true);
        ui_->chkRegMan->setVisible(true);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// The code and description of a combo's rows shown, the other columns hidden.
void frmFPA::colonneCombo(ComboColonne* c) {
    Globale::ImpostaCombo(c, false, true);
    // Hidden columns are still there to be read: FlMovComp and the other flags are looked up by
    // name from the chosen row. A missing column gives a negative index, hence the tests before
    // widths and text are set.
    const int codice = c->colonna(u"Codice"_s), descrizione = c->colonna(u"Descrizione"_s);
    for (int i = 0; i < c->colonne().size(); ++i)
        c->tabella()->setColumnHidden(i, i != codice && i != descrizione);
    if (codice >= 0) c->tabella()->setColumnWidth(codice, 50);
    if (descrizione >= 0) c->tabella()->setColumnWidth(descrizione, 200);
    if (descrizione >= 0) c->setColonnaTesto(descrizione);
}

// Fills a combo with the VAT registers of one side, in code order. With SelezionaDefault the first
// one flagged FlDefault is chosen; without such a register, or without that request, the combo is
// left with no selection.
void frmFPA::CaricaRegistriIva(ComboColonne* combo, bool SelezionaDefault, const QString& FlagCF) {
    // The side is bound as a value, never pasted into the statement.
    const QStringList colonne = {u"Codice"_s,    u"Descrizione"_s, u"FlagCF"_s, u"FlElencoCF"_s,
                                 u"FlDefault"_s, u"CodSep"_s,      u"CodFat"_s};
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT "_s + colonne.join(u", "_s) + u" FROM TabIvaReg WHERE FlagCF = ? ORDER BY Codice"_s,
        {FlagCF});
    combo->setColonne(colonne);
    const int def = combo->colonna(u"FlDefault"_s);
    QVariant predefinito;
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < colonne.size(); ++i) v << q.value(i);
        // Only the first flagged register counts. If registers 2 and 5 both carry the flag, 2 is
        // kept, because the value is already set when 5 comes.
        if (SelezionaDefault && !predefinito.isValid() && def >= 0 && siNo(v.value(def)))
            predefinito = v.value(combo->colonna(u"Codice"_s));
        combo->aggiungiRiga(v);
    }
    colonneCombo(combo);
    combo->setCurrentIndex(-1);
    if (predefinito.isValid()) (void)Globale::SelezionaCombo(combo, u"Codice"_s, predefinito);
}

bool frmFPA::ControllaDataRegistrazione() {
    const QString t = ui_->txtData->text().trimmed();
    // An empty box or an untouched mask is no error here, so the user can leave the field freely.
    // Conferma makes its own test for a missing date after this one.
    if (t.isEmpty() || t == u"__/__/____"_s) return true;
    const QDate d = dataCasella(t);
    if (!d.isValid()) {
        Seams::prompt().warning(u"La data non è corretta!"_s);
        ui_->txtData->setFocus();
        return false;
    }
    // With Anno 0 any year is accepted. Otherwise 02/01/2025 is refused when the working year is
    // 2024.
    if (Anno != 0 && d.year() != Anno) {
        Seams::prompt().warning(u"La data indicata non appartiene al "_s + QString::number(Anno) + u"!"_s);
        ui_->txtData->setFocus();
        return false;
    }
    // The standard colours back, when the box had others (an unchanged palette
    // is left alone: setting it anew repaints the box at every check).
    if (ui_->txtData->palette() != palette()) ui_->txtData->setPalette(palette());
    return true;
}

QString frmFPA::PulisciTesto(const QString& t) {
    // Control characters go; accented letters stay, so that names are not mangled.
    return TabelleFattura::Stampabile(t);
}

void frmFPA::txtData_GotFocus() {
    ui_->txtData->selectAll();
}

void frmFPA::txtData_LostFocus() {
    (void)ControllaDataRegistrazione();
}

void frmFPA::chkIVA_Click() {
    const bool iva = ui_->chkIVA->isChecked();
    ui_->cmbIvaReg->setEnabled(iva);
    // VAT registration and settlement over several commitments exclude each other: ticking the
    // first clears the second and keeps it disabled until VAT is switched off again.
    if (iva) ui_->chkLiqMultiImpegno->setChecked(false);
    ui_->chkLiqMultiImpegno->setEnabled(!iva);
    AggiornaRighe();
}

void frmFPA::chkLiqMultiImpegno_Click() {
    AggiornaRighe();
}

void frmFPA::chkAutofattura_Click() {
    FlAutofattura = ui_->chkAutofattura->isChecked();
    AggiornaRighe();
}

void frmFPA::mnuAutofattura_Click() {
    // The flag is set directly, because ticking the box from code does not run its click handler.
    // Unlike that handler, this command also opens the frame with the self-invoice settings.
    FlAutofattura = true;
    ui_->chkAutofattura->setChecked(true);
    ui_->fraAutofattura->setVisible(true);
    AggiornaRighe();
}

void frmFPA::txtConto_KeyDown(bool ricavo) {
    QString codice, descrizione;
    if (!Globale::CercaConto(ricavo ? u"EC"_s : u"CF"_s, {}, codice, descrizione)) return;
    QLineEdit* campo = ricavo ? ui_->txtA_ContoRicavo : ui_->txtA_ContoCF;
    campo->setText(descrizione);
    // The box shows the description while the Tag holds the code. Conferma takes the account from
    // the Tag, so the two have to be set together.
    campo->setProperty("Tag", codice);
    (ricavo ? A_ContoRicavo : A_ContoCF) = codice;
}

void frmFPA::lstAllegati_DblClick() {
    try {
        QListWidgetItem* it = ui_->lstAllegati->currentItem();
        if (it && fpa_) {
            // The number is looked up across all documents of the transmission, and the first
            // attachment that has it is opened. Finding none leads to the message below.
            const int id = it->data(Qt::UserRole).toInt();
            for (auto& pd : fpa_->Documenti)
                for (auto& pa : pd->Allegati)
                    if (pa->ID().toInt() == id) {
                        (void)Seams::desktop().open(pa->PathName);
                        return;
                    }
        }
        Seams::prompt().error(u"Attenzione, allegato non trovato!"_s);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

bool frmFPA::eventFilter(QObject* o, QEvent* e) {
    if (o == ui_->txtAnnotazioni && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        txtAnnotazioni_Focus(e->type() == QEvent::FocusIn);
    if (o == ui_->txtData) {
        if (e->type() == QEvent::FocusIn) {
            // Delayed until the current event is over: when the box gets its focus from a mouse
            // click, the click itself places the cursor afterwards and would undo the selection.
            QTimer::singleShot(0, ui_->txtData, [this] { txtData_GotFocus(); });
        } else if (e->type() == QEvent::FocusOut) {
            txtData_LostFocus();
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_F9) {
                ui_->txtData->setText(Seams::today().toString(u"dd/MM/yyyy"_s));
                return true;
            }
            const QString t = k->text();
            // Only printable characters are judged. Backspace and the like have codes below 32,
            // and go straight to the box.
            if (t.size() == 1 && t.at(0).unicode() >= 32) {
                int tasto = t.at(0).unicode() < 256 ? t.at(0).unicode() : 0;
                QLineEdit* c = ui_->txtData;
                (void)Globale::ControllaTasto(tasto, c->text(), u"D"_s, 0, 0, c->cursorPosition(),
                                              int(c->selectedText().size()));
                // ControllaTasto reports through its first argument. 0 means the key is refused
                // and swallowed, another character is inserted in place of the typed one, and an
                // unchanged one continues to the box. Characters from code 256 up are passed in as
                // 0.
                if (tasto == 0) return true;
                if (tasto != t.at(0).unicode()) {
                    c->insert(QString(QChar(tasto)));
                    return true;
                }
            }
        }
    } else if ((o == ui_->txtA_ContoCF || o == ui_->txtA_ContoRicavo) && e->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_F9) {
            txtConto_KeyDown(o == ui_->txtA_ContoRicavo);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmFPA::closeEvent(QCloseEvent* e) {
    // A cell still being edited is dropped, not committed, so that closing the window does not set
    // off the checks of a half-typed value.
    ui_->dbgFPA->discardEditor();
    QDialog::closeEvent(e);
}

// The unload: the annotations written, the protocol's answer no longer awaited.
void frmFPA::done(int r) {
    protocollo_->Ferma();
    // The flag makes sure the notes are written once, even if the window ends more than once.
    // isVisibleTo asks whether the box would show inside the dialog, so the answer holds when the
    // dialog itself is already hidden.
    if (!annotazioniScritte_ && ui_->txtAnnotazioni->isVisibleTo(this)) {
        annotazioniScritte_ = true;
        (void)FileAnnotazioni(1);
    }
    ui_->dbgFPA->discardEditor();
    QDialog::done(r);
}

bool frmFPA::Toolbar_ButtonClick(const QString& chiave) {
    return ButtonClick(chiave);
}

bool frmFPA::ButtonClick(const QString& chiave) {
    try {
        // Conferma's own result is passed on: false means that a check refused and the window
        // stays open. A key that matches no command does nothing and still returns true.
        if (chiave == u"Conferma"_s) return Conferma();
        if (chiave == u"SchedaFPA"_s) {
            if (fpa_) (void)fpa_->SchedaFPA(fpa_->IDFatturaPA, PathName, false);
        } else if (chiave == u"NuovoCF"_s) {
            Globale::AnagraficaDaFattura(true);
            // Running the rules again repeats the search for the sender, which can now find the
            // entry just inserted and link it to the invoice.
            AggiornaRighe();
        } else if (chiave == u"SalvaCF"_s) {
            if (Seams::prompt().yes(u"Vuoi aggiornare l'anagrafica con i dati riportati sulla fattura?"_s)) {
                Globale::AnagraficaDaFattura(false);
                AggiornaRighe();
            }
        } else if (chiave == u"Aggiorna"_s) {
            return Aggiorna();
        } else if (chiave == u"Protocollo"_s) {
            return Protocollo();
        } else if (chiave == u"Esiti"_s) {
            (void)CaricaEsiti();
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// --- row checks ---------------------------------------------------------------------------------

const claTabIvaCod* frmFPA::codiceIva(const QString& codice) {
    // Each code is read once and then kept, including the fact that it does not exist, so checking
    // many lines costs one read per different code. A change made to the table later is not seen
    // by this window. The returned pointer leads into this store.
    auto it = codiciIva_.find(codice);
    if (it == codiciIva_.end()) {
        claTabIvaCod c;
        std::optional<claTabIvaCod> letto;
        if (c.Cerca(codice) == claTabIvaCod::EsitoCerca::Trovato) letto = c;
        it = codiciIva_.emplace(codice, letto).first;
    }
    return it->second ? &*it->second : nullptr;
}

void frmFPA::dbgFPA_BeforeRowUpdate(GridRow& r, bool& cancel) {
    // The loading's own writes (the findings kept on the document row) are no
    // user's edit: the checks wait for the user's.
    if (caricamento_) return;
    try {
        // Reports and refuses but does not leave the method, so the checks go on and one row can
        // bring up several messages before it is turned down.
        auto errore = [&](const QString& m) {
            Seams::prompt().error(m);
            cancel = true;
        };
        if (r.band() == kDocumento && !flDatiReg_) {
            const QVariant sca = r.value(u"IN_DataSca"_s);
            // The cell may hold a plain date or a date with time, and both are accepted. An empty
            // cell gives an invalid date, which the tests below treat as missing.
            const QDate dataSca = sca.typeId() == QMetaType::QDate ? sca.toDate() : sca.toDateTime().date();
            if (siNo(r.value(u"IN_flRegFat"_s))) {
                if (!dataSca.isValid()) errore(u"E' necessario inserire la data scadenza del documento!"_s);
                if (TestoCella(r.value(u"IN_NumProt"_s)).isEmpty())
                    errore(u"E' necessario inserire il numero del protocollo di entrata!"_s);
            }
            const QVariant dd = r.value(u"DataDocumento"_s);
            const QDate dataDoc = dd.typeId() == QMetaType::QDate ? dd.toDate() : dd.toDateTime().date();
            // The due date may equal the document date: for a document of 10 March, 10 March
            // passes and 9 March is refused. The test is made only when both dates are present.
            if (dataSca.isValid() && dataDoc.isValid() && dataSca < dataDoc)
                errore(u"La data di scadenza è precedente la data del documento!"_s);
        } else if (r.band() == kDettaglio) {
            const Amount aliquota = importo(r, u"AliquotaIVA"_s);
            const QString cod = TestoCella(r.value(u"IN_CodIva"_s)).trimmed();
            if (!cod.isEmpty()) {
                const claTabIvaCod* c = codiceIva(cod);
                const claTabIvaCod vuoto;
                // A code that does not exist is judged as a default-built one, so the checks below
                // need no separate case for it.
                const claTabIvaCod& x = c ? *c : vuoto;
                // A reverse charge line shows no VAT on the invoice, yet the buyer has to register
                // it. So the code's rate is not compared with the line's: the code must allow
                // reverse charge and carry a rate of its own, such as 22 for a line at 0.
                if (TestoCella(r.value(u"Natura"_s)).startsWith(u"N6"_s)) {
                    if (!x.FlReverseCharge || x.Aliquota.isZero())
                        errore(
                            u"Il codice IVA selezionato non è abilitato alla registrazione del reverse "
                            u"charge "
                            u"oppure l'aliquota non è valorizzata!"_s);
                } else {
                    if (aliquota != x.Aliquota) {
                        // A code with the wrong rate is also removed from the cell, so the user
                        // has to choose again. With 10 on the line and 22 on the code, the row is
                        // refused and the cell is left empty.
                        r.setValue(u"IN_CodIva"_s, QVariant());
                        errore(u"L'aliquota IVA non corrisponde al dettaglio!"_s);
                    }
                    // A code of type S is refused for purchases only when it has a rate; a
                    // zero-rate code of that type passes.
                    if (!x.Aliquota.isZero() && x.Tipo == u"S"_s)
                        errore(
                            u"Il codice IVA selezionato non è abilitato alla registrazione degli acquisti!"_s);
                }
            }
            const QString codA = TestoCella(r.value(u"IN_CodIvaA"_s)).trimmed();
            if (!codA.isEmpty()) {
                const claTabIvaCod* c = codiceIva(codA);
                const claTabIvaCod vuoto;
                const claTabIvaCod& x = c ? *c : vuoto;
                if (aliquota != x.Aliquota) {
                    r.setValue(u"IN_CodIvaA"_s, QVariant());
                    errore(u"L'aliquota IVA non corrisponde al dettaglio!"_s);
                }
                if (!x.Aliquota.isZero() && x.Tipo == u"S"_s)
                    errore(u"Il codice IVA selezionato non è abilitato alla registrazione degli acquisti!"_s);
            }
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        // A row whose checks could not be completed is refused, so that it is not stored
        // unexamined.
        cancel = true;
    }
}

// --- confirmation -------------------------------------------------------------------------------

bool frmFPA::Conferma() {
    // Used for every refusal: it shows the message and returns false, which leaves the window open
    // with flConferma unset.
    auto errore = [](const QString& m) {
        Seams::prompt().error(m);
        return false;
    };
    // A signed file whose signature could not be checked: asked once, before
    // anything is written.
    if (fpa_ && fpa_->FirmaNonVerificabile && !firmaAccettata_) {
        if (Seams::prompt().message(claFPA::kFirmaNonVerificabile +
                                        u": la firma digitale del file non è stata controllata. "
                                        u"Vuoi proseguire comunque?"_s,
                                    Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes)
            return false;
        // Remembered, so that a later check that fails does not bring the same question back at
        // the next attempt.
        firmaAccettata_ = true;
    }
    GridBuffer& b = ui_->dbgFPA->model().buffer();
    // 1. Pending edits committed; a refused row stops here.
    (void)ui_->dbgFPA->commitEditor();
    // Steps 5 to 7 read the objects, which are filled only when rows are written. Any row still
    // pending, for instance one its checks refused, therefore stops the confirmation here.
    if (!b.updateAll() || b.hasChanges())
        return errore(u"Occorre sistemare le segnalazioni di errore prima di procedere con la conferma!"_s);
    if (!fpa_ || b.topRowCount() == 0) return false;
    // 2. The supplier: the row the initialisation keeps as current.
    GridRow m = mittenteCorrente();
    // The remembered row can be missing or belong to another window. Then the first sender row of
    // the first document is used, and value(0) gives an invalid row when there is none, which ends
    // as a missing supplier.
    if (!m.isValid() || &m.model()->buffer() != &b) m = b.topRow(0).children(kMittente).value(0);
    const int cliFor = m.isValid() ? TestoCella(m.value(u"IN_CliFor"_s)).toInt() : 0;
    if (cliFor == 0) return errore(u"Occorre impostare l'anagrafica prima di proseguire!"_s);
    // A CodiceCliFor other than 0 means that the supplier was fixed beforehand: the invoice's
    // sender must be that same entry. Only without one, and under economic accounting, is the
    // sender's account required.
    if (CodiceCliFor != 0 && cliFor != CodiceCliFor)
        return errore(u"L'anagrafica del fornitore non corriponde a quella dichiarata sulla fattura PA"_s);
    if (CodiceCliFor == 0 && economico() && TestoCella(m.value(u"ContoCF"_s)).isEmpty())
        return errore(u"Conto anagrafico non selezionato!"_s);
    ContoCF = TestoCella(m.value(u"ContoCF"_s));
    // 3. The registration date.
    if (!ControllaDataRegistrazione()) return false;
    const QDate data = dataCasella(ui_->txtData->text().trimmed());
    // ControllaDataRegistrazione lets an empty box pass, so the missing date is caught here.
    if (!data.isValid()) return errore(u"Occorre impostare la data di registrazione!"_s);
    // 4.
    if (dataDocumento_.isValid() && dataDocumento_ > data &&
        Seams::prompt().message(u"La data di registrazione è antecedente la data del documento! Confermi?"_s,
                                Buttons::YesNo, Icon::Warning) != Answer::Yes)
        return false;
    // 5. The causal.
    if (ui_->cmbCausali->isVisibleTo(this)) {
        if (ui_->cmbCausali->currentIndex() < 0) {
            // When the combo is empty because no suitable causal exists, the reason is added to
            // the message, so the user is not told to choose from nothing.
            const QString dove = Globale::PercheVuota(ui_->cmbCausali);
            return errore(u"Occorre inserire la causale del movimento!"_s +
                          (dove.isEmpty() ? QString() : u"\r\n"_s + dove));
        }
        // A causal that moves no competence cannot take lines marked as new movements. One such
        // line in any document is enough to refuse.
        if (!siNo(Globale::ValoreColonnaCombo(ui_->cmbCausali, u"FlMovComp"_s)))
            for (auto& pd : fpa_->Documenti)
                for (auto& pr : pd->Dettagli)
                    if (pr->IN_flNuovo)
                        return errore(
                            u"La causale non è compatibile con l'inserimento di movimenti in competenza!"_s);
    }
    // 6. The VAT registers and the lines.
    const bool iva = ui_->chkIVA->isChecked();
    if (ui_->cmbIvaReg->isVisibleTo(this) && iva) {
        if (ui_->cmbIvaReg->currentIndex() < 0) return errore(u"Occorre inserire il registro IVA!"_s);
        IvaReg = Globale::ValoreColonnaCombo(ui_->cmbIvaReg, u"Codice"_s).toInt();
        QString messaggio;
        if (!Globale::ControllaDataProtocollo(IvaReg, data, messaggio)) return errore(messaggio);
        if (FlAutofattura) {
            if (ui_->cmbIvaRegA->currentIndex() < 0)
                return errore(u"Occorre inserire il registro IVA per le autofatture!"_s);
            A_IvaReg = Globale::ValoreColonnaCombo(ui_->cmbIvaRegA, u"Codice"_s).toInt();
            // The purchase and its self-invoice need two different registers. Each of them is also
            // checked against the registration date.
            if (A_IvaReg == IvaReg)
                return errore(u"Il registro IVA acquisti corrisponde a quello delle autofatture!"_s);
            if (!Globale::ControllaDataProtocollo(A_IvaReg, data, messaggio)) return errore(messaggio);
            // Read from the Tags, not from the visible texts: the box shows a description, and the
            // Tag holds a code only after a search or a valid setting.
            const QString contoCF = ui_->txtA_ContoCF->property("Tag").toString();
            const QString ricavo = ui_->txtA_ContoRicavo->property("Tag").toString();
            if (contoCF.isEmpty())
                return errore(u"Occorre inserire la contropartita anagrafica per le autofatture!"_s);
            if (ricavo.isEmpty()) return errore(u"Occorre inserire il conto di ricavo per le autofatture!"_s);
            A_ContoCF = contoCF;
            A_ContoRicavo = ricavo;
        }
        const bool coge = economico();
        for (auto& pd : fpa_->Documenti)
            for (auto& pr : pd->Dettagli) {
                const claFPADettaglio& x = *pr;
                // A line needs an account and a VAT code, plus the self-invoice code, cost centre
                // and separate activity when those options are on. Under economic accounting the
                // cost centre is needed only where the line's own flCdC asks for it.
                const bool incompleta = x.IN_Conto.isEmpty() || x.IN_CodIva.isEmpty() ||
                                        (FlAutofattura && x.IN_CodIvaA.isEmpty()) ||
                                        (flCdC && x.IN_CdC.isEmpty() && (!coge || x.flCdC)) ||
                                        (flSeparata && x.IN_Separata == 0);
                if (incompleta && !(flContabilizzaTotale && x.NumeroLinea != 1))
                    return errore(u"Attenzione, i dettagli del documento sono incompleti!"_s);
            }
    }
    // 7. The invoice register and the protocol.
    const bool lockProt = flLockProt;
    for (auto& pd : fpa_->Documenti) {
        claFPADocumento& d = *pd;
        // A document meant for the invoice register needs the supply description, which is shared
        // by the whole window, and its own protocol number and due date.
        if (d.IN_flRegFat && (ui_->txtDescrizione->text().trimmed().isEmpty() || d.IN_NumProt.isEmpty() ||
                              !d.IN_DataSca.isValid()))
            return errore(
                u"Occorre inserire la descrizione (fornitura), il protocollo di entrata e la data scadenza "
                u"per il "
                u"registro fatture!"_s);
        if (lockProt && (d.IN_NumProt.isEmpty() || !d.IN_DataProt.isValid()))
            return errore(u"Occorre inserire il numero e la data di protocollo di entrata del documento!"_s);
        d.DataReg = data;
    }
    // 8. The hand-back.
    Causale = Globale::ValoreColonnaCombo(ui_->cmbCausali, u"Codice"_s).toString();
    DataReg = data;
    FlIva = iva;
    Descrizione = ui_->txtDescrizione->text();
    // 9. The sibling product's settlement step.
    if (Condivisa::FlBrenvik()) {
        int NumIA = 0;
        // Placed after all the checks and before the question about the notice, so that a refusal
        // in this step leaves the window open with no notice generated.
        if (!Globale::PassoProdottoFratello(*fpa_, FlIva, NumIA)) return false;
    }
    // 10.
    protocollo_->Ferma();
    // 11.
    if (pulsanteVisibile(u"Notifica"_s) &&
        Seams::prompt().yes(u"Vuoi generare la notifica di accettazione da inviare al SdI?\n"_s
                            u"Ti ricordo che tutte le fatture ricevute dal SdI devono essere notificate con "
                            u"l'esito entro 15 giorni"_s))
        (void)NotificaEsito(true);
    // 12.
    flConferma = true;
    flRegMan = ui_->chkRegMan->isChecked();
    // accept() ends in done(), which writes the annotations and closes the window. Everything
    // handed back to the caller therefore has to be set before it.
    accept();
    return true;
}

// --- the registry from the invoice --------------------------------------------------------------

namespace Globale {

// Gives out the shared row itself, not a copy: assigning to it changes which sender Conferma and
// AnagraficaDaFattura work on.
GridRow& RigaMittenteCorrente() {
    return mittenteCorrente();
}

// Opens the registry form filled with the current sender's data, as a new entry or on the one
// linked by IN_CliFor. It does nothing without a current sender. The form is modal, so callers can
// run the row rules right after it returns to pick up the change.
void AnagraficaDaFattura(bool Nuovo) {
    GridRow r = mittenteCorrente();
    if (!r.isValid()) return;
    frmCliFor cli(QApplication::activeWindow());
    frmCliFor* f = &cli;
    auto cella = [&](const char16_t* k) { return TestoCella(r.value(QString::fromUtf16(k))).trimmed(); };
    // Only filled cells are copied, so a detail the invoice leaves out does not blank the form's
    // field.
    auto se = [](const QString& v, QString& campo) {
        if (!v.isEmpty()) campo = v;
    };
    se(cella(u"CodiceFiscale"), f->CodFisc);
    se(cella(u"PartitaIVA"), f->Piva);
    // A surname marks a natural person, and the business name is made of first name, space,
    // surname. A Denominazione, if the invoice has one, replaces that name further down, so the
    // order of the two steps matters.
    if (!cella(u"Cognome").isEmpty()) {
        f->Cognome = cella(u"Cognome");
        se(cella(u"Nome"), f->Nome);
        f->RagSoc = f->Nome + u" "_s + f->Cognome;
        f->FlPersonaFisica = true;
    }
    se(cella(u"Titolo"), f->TitoloOnorifico);
    se(cella(u"Denominazione"), f->RagSoc);
    se(cella(u"Indirizzo"), f->Indirizzo);
    se(cella(u"CAP"), f->Cap);
    se(cella(u"Comune"), f->Localita);
    se(cella(u"Provincia"), f->Provincia);
    se(cella(u"Telefono"), f->Telefono);
    se(cella(u"Fax"), f->Fax);
    se(cella(u"Email"), f->email);
    se(cella(u"IBAN"), f->IBAN);
    GridRow doc = r.parent();
    // A withholding amount on the document makes the party a professional, and the withholding,
    // fund, INPS and VAT rates are taken from the document. Without that amount these fields are
    // not touched.
    if (doc.isValid() && !importo(doc, u"RA_ImportoRitenuta"_s).isZero()) {
        f->FlProfessionista = true;
        f->Ritenuta = importo(doc, u"RA_AliquotaRitenuta"_s);
        f->CassaPrevidenza = importo(doc, u"CP_AlCassa"_s);
        f->INPS = importo(doc, u"CP_AlCassaINPS"_s);
        f->AliquotaIVA = importo(doc, u"CP_AliquotaIVA"_s);
    }
    f->flModale = true;
    if (Nuovo)
        f->Nuovo();
    else
        f->Modifica(TestoCella(r.value(u"IN_CliFor"_s)).toInt());
    f->exec();
}

}  // namespace Globale
