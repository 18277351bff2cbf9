/*
 * Runs a customer's contract lines: a grid lists them, a detail form shows the active one, and a
 * toolbar starts each command. CaricaContratti sets the customer, clears the detail and fills the
 * grid; activating a row then calls MostraContratto, which copies that row into the controls.
 * Saving goes the other way: Dettaglio gathers the controls into one record, the Interna routines
 * do the work, and the grid is read again. Three flags steer the shared handlers: nuovo_ for a
 * line not yet stored, inModifica_ while the form is open for editing, rinnovo_ while the
 * help-desk renewal frame is in use. PulisciContratto resets all three, so a command that needs
 * one sets it after that call.
 */
#include "inhouse_window/widgets/SchedaContratti.h"

#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridDefs.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "common/widgets/ucoValuta.h"
#include "inhouse/contracts/DocumentoContratto.h"
#include "inhouse/contracts/RoutineInterne.h"
#include "inhouse_window/widgets/Nominato.h"
#include "parties/ucoCIG.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Marks a zero price in the grid. MostraContratto writes the same colour as text in a style sheet,
// so a change here has to be made there too.
const QColor kRossoChiaro(255, 128, 128);
// Used by CaricaComboPrestazioni when it gets no type at all. It is split on the commas, so the
// codes must stand without spaces, and a type left out of it does not appear in the unfiltered
// combo.
const QString kTuttiITipi = u"M,E,R,F,G,1,2"_s;

// An invalid date gives an empty text, so a missing date shows as a blank field; 5 March 2024
// gives "05/03/2024".
QString testoData(const QDate& d) {
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// A value that does not convert to a date comes back as an invalid QDate, which testoData turns
// into an empty text again.
QDate dataDi(const ucoData* u) {
    return u->Value().toDate();
}

// Goes through text, not through a date value, so that a null in the row blanks the control.
void mostraData(ucoData* u, const QVariant& v) {
    u->Text(testoData(v.toDate()));
}

// Four decimals, as in the key filter of txtPrezzo_ and the mask with which Dettaglio reads the
// price back. With fewer here, showing a line and saving it would lose digits.
QString testoPrezzo(Amount a) {
    return a.format(4);
}

// A label bound to its control, so that its access key reaches it.
QLabel* etichetta(const QString& testo, QWidget* w) {
    auto* l = new QLabel(testo);
    l->setBuddy(w);
    return l;
}

// A control and its label before it, on one row of a grid.
void campo(QGridLayout* l, int riga, int colonna, const QString& testo, QWidget* w) {
    l->addWidget(etichetta(testo, w), riga, colonna);
    l->addWidget(w, riga, colonna + 1);
}

QGroupBox* riquadro(const QString& titolo, const QString& nome) {
    return nominato(new QGroupBox(titolo), nome);
}

// The service types that take a yearly fee.
bool tipoCanone(const QString& t) {
    // The same four types are written out in the totals query of CaricaContratti; the two lists
    // have to change together.
    return QStringList{u"M"_s, u"E"_s, u"R"_s, u"2"_s}.contains(t);
}

}  // namespace

// The rights are stored before Costruisci runs, because the toolbar is built from them.
// PulisciContratto comes last since it uses nearly every control and finds them through the frames
// that own them.
SchedaContratti::SchedaContratti(const claAutorizzazione& diritti, QWidget* parent)
    : QWidget(parent), diritti_(diritti), protocollo_(Interna::RichiestaProtocolloPredefinita()) {
    setObjectName(u"SchedaContratti"_s);
    Costruisci();
    PulisciContratto();
}

// Destroying protocollo_, a unique_ptr, needs the complete type of the object it holds at this
// point.
SchedaContratti::~SchedaContratti() = default;

// The search goes down through all the descendants of the page. The result is null for a null page
// and for a page without this tab.
SchedaContratti* SchedaContratti::di(QWidget* pagina) {
    return pagina ? pagina->findChild<SchedaContratti*>() : nullptr;
}

// Takes the first match among the visible top-level windows, so with two such windows open Qt's
// order of the windows decides. Returns null when none is open.
SchedaContratti* SchedaContratti::aperta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* s = w->findChild<SchedaContratti*>()) return s;
    return nullptr;
}

// Takes ownership and drops the request held before. The waiting callback is not set here:
// StampaContratto installs it at each print, so a request put in at any time gets it, and a null
// one is accepted there.
void SchedaContratti::ImpostaRichiestaProtocollo(std::unique_ptr<RichiestaProtocollo> r) {
    protocollo_ = std::move(r);
}

void SchedaContratti::Costruisci() {
    // The order matters. The controls must exist before EtichettaControlli tags them, and Disponi
    // comes last because it places them in their frames and ends with ImpostaLinea, which uses the
    // type buttons, the combo, the grid and the contents list.
    CostruisciBarra();
    CostruisciGriglia();
    CostruisciDettaglio();
    CostruisciTipiPrestazione();
    CostruisciRiquadri();
    CostruisciRinnovoHD();
    EtichettaControlli();
    Disponi();
}

// The toolbar of the tab, its buttons by the window's rights.
void SchedaContratti::CostruisciBarra() {
    ucoTbContratti_ = nominato(new ucoToolbar, u"ucoTbContratti"_s);
    ucoTbContratti_->Border(false);
    // A button without its right is not created at all. Code that enables buttons later therefore
    // tests the same right first, as StatoVista and MostraContratto do for these keys.
    if (diritti_.flInserisci) {
        ucoTbContratti_->ButtonNuovo(true);
        ucoTbContratti_->ButtonCustomAdd(u"Crea"_s, u"Crea"_s,
                                         u"Creazione automatica 'Canone di Manutenzione Software annuale'"_s);
    }
    // Confirm and cancel exist whatever the rights, because both inserting and changing end with
    // them; StatoVista keeps them disabled outside an edit.
    ucoTbContratti_->ButtonConferma(true);
    if (diritti_.FlElimina) ucoTbContratti_->ButtonElimina(true);
    ucoTbContratti_->ButtonAnnulla(true);
    if (diritti_.FlModifica)
        ucoTbContratti_->ButtonCustomAdd(u"Modifica"_s, u"Modifica"_s, u"Modifica la riga"_s);
    if (diritti_.FlStampa) {
        ucoTbContratti_->ButtonCustomAdd(u"Stampa"_s, u"Stampa"_s, u"Stampa il contratto"_s);
        ucoTbContratti_->ButtonCustomAdd(u"PDF"_s, u"PDF"_s, u"Genera il contratto in formato PDF"_s);
    }
    // The one entry point of the toolbar commands. Exceptions stop here because Qt does not
    // support one leaving a slot and passing through its event loop.
    connect(ucoTbContratti_, &ucoToolbar::ButtonClick, this, [this](const QString& k) {
        try {
            Pulsante(k);
        } catch (const std::exception& e) {
            Errori::Confine(e, u"frmCliFor.ucoTbContratti"_s);
        }
    });
}

// The grid of the customer's lines: choosing a row shows its detail.
void SchedaContratti::CostruisciGriglia() {
    dbgContratti_ = nominato(new Grid, u"dbgContratti"_s);
    dbgContratti_->setMinimumHeight(110);
    Globale::ImpostaGriglia(*dbgContratti_, false);
    GridEvents& ev = dbgContratti_->events();
    // Run for the rows as the grid prepares them, so the colouring needs no pass of its own after
    // a load.
    ev.initializeRow = [this](GridRow& r, bool) { ColoraRiga(r); };
    ev.activeRowChanged = [this](GridRow& r) {
        // While a new line is being typed, changes of the active row must not touch the detail.
        // Crea relies on this: it clears the active row and keeps that row's values in the form as
        // the start of the new line.
        if (nuovo_) return;
        if (r.isValid())
            MostraContratto();
        else
            PulisciContratto();
    };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
}

// The detail's own controls: number, date, service, description, reference,
// procurement contract, protocol, notes and contents.
void SchedaContratti::CostruisciDettaglio() {
    fraContratto_ = riquadro(u"Informazioni Contrattuali"_s, u"fraContratto"_s);
    txtNumero_ = nominato(new QLineEdit, u"txtNumero"_s);
    txtNumero_->setProperty("tag", u"BL"_s);
    txtNumero_->installEventFilter(this);
    // Leaving the number may bring in the data of a contract that already has it; NumeroUscito
    // does nothing unless the line is new.
    connect(txtNumero_, &QLineEdit::editingFinished, this, [this] { NumeroUscito(); });
    ucoDataContratto_ = nominato(new ucoData, u"ucoDataContratto"_s);
    cmbPrestazione_ = nominato(new ComboColonne, u"cmbPrestazione"_s);
    cmbPrestazione_->setMinimumWidth(240);
    lblPrestazione_ = nominato(etichetta(u"Prestazione"_s, cmbPrestazione_), u"lblPrestazione"_s);
    // Runs when the index really changes and signals are not blocked. CaricaComboPrestazioni
    // blocks them while filling, so code that fills the combo cannot count on this to refresh the
    // label and the frames.
    connect(cmbPrestazione_, &QComboBox::currentIndexChanged, this, [this] {
        MostraRiquadriPrestazione(
            Globale::ValoreColonnaCombo(cmbPrestazione_, u"TipoPrestazione"_s).toString());
        EtichettaPrestazione();
    });
    txtDescrizione_ = nominato(new QLineEdit, u"txtDescrizione"_s);
    cmdDescrizione_ = nominato(new QPushButton(u"SET -->>"_s), u"cmdDescrizione"_s);
    connect(cmdDescrizione_, &QPushButton::clicked, this, [this] { DescrizioneAutomatica(); });
    txtRiferimento_ = nominato(new QLineEdit, u"txtRiferimento"_s);
    ucoCIG_ = nominato(new ucoCIG, u"ucoCIG"_s);
    lblCIG_ = nominato(etichetta(u"CIG"_s, ucoCIG_), u"lblCIG"_s);
    // The lookup needs a customer, so the request is ignored until CaricaContratti has set one.
    connect(ucoCIG_, &ucoCIG::Apertura, this, [this] {
        if (cliFor_) ucoCIG_->Apri(cliFor_, false, false, true);
    });
    txtProtocollo_ = nominato(new QLineEdit, u"txtProtocollo"_s);
    txtProtocollo_->setMaxLength(12);
    txtNoteC_ = nominato(new QTextEdit, u"txtNoteC"_s);
    // Tab moves on to the next control instead of entering a tab character in the notes.
    txtNoteC_->setTabChangesFocus(true);
    txtNoteC_->setMaximumHeight(44);
    lstContenuti_ = nominato(new QListWidget, u"lstContenuti"_s);
    // Each click switches one entry on or off. The selection is data, not a passing highlight:
    // Dettaglio saves exactly the selected entries.
    lstContenuti_->setSelectionMode(QAbstractItemView::MultiSelection);
    lstContenuti_->setMaximumHeight(110);
    ChkContenuti_ = nominato(new QCheckBox(u"Tutti i Contenuti"_s), u"ChkContenuti"_s);
    // The list is built again from the database, with the entries selected as they are stored for
    // the active line.
    connect(ChkContenuti_, &QCheckBox::clicked, this, [this] { CaricaContenuti(); });
}

// The product line's options (own line or Lumo), in a row of their own.
QHBoxLayout* SchedaContratti::CostruisciLinea() {
    auto* linea = new QHBoxLayout;
    // Index 0 is the own line and index 1 the other. The queries for services and contents test
    // only whether button 0 is checked.
    for (int i = 0; i < 2; ++i) {
        optFendriLumo_[i] =
            nominato(new QRadioButton(i == 0 ? u"Fendri"_s : u"Lumo"_s), u"optFendriLumo_%1"_s.arg(i));
        // The clicked signal comes from the operator only, so ImpostaLinea can set these buttons
        // itself without calling itself again.
        connect(optFendriLumo_[i], &QRadioButton::clicked, this, [this, i] { ImpostaLinea(i == 0); });
        linea->addWidget(optFendriLumo_[i]);
    }
    return linea;
}

// The service-type filter of the service combo.
void SchedaContratti::CostruisciTipiPrestazione() {
    fraTipoPrestazione_ = riquadro({}, u"fraTipoPrestazione"_s);
    auto* tipi = new QHBoxLayout(fraTipoPrestazione_);
    const QStringList suggerimenti = {u"Canone manutenzione"_s, u"Centro servizi"_s, u"Conservazione RGP"_s,
                                      u"Conservazione FatturaPA"_s, u"Transazioni Versamo"_s};
    for (int i = 0; i < 5; ++i) {
        optTipoPrestazione_[i] = nominato(new QRadioButton, u"optTipoPrestazione_%1"_s.arg(i));
        // With automatic exclusivity Qt refuses to uncheck the checked button of a group, and both
        // the "Tutti" box and PulisciContratto need all five off. The click handler keeps a single
        // choice by hand instead.
        optTipoPrestazione_[i]->setAutoExclusive(false);
        optTipoPrestazione_[i]->setToolTip(suggerimenti[i]);
        connect(optTipoPrestazione_[i], &QRadioButton::clicked, this, [this, i] {
            // Does the work of the missing exclusivity: button i is set on, the other four off. It
            // must come before TipiSelezionati, which returns the first checked button's type.
            for (int j = 0; j < 5; ++j) optTipoPrestazione_[j]->setChecked(i == j);
            chkTipoPrestazioneTutti_->setChecked(false);
            CaricaComboPrestazioni(TipiSelezionati());
        });
        tipi->addWidget(optTipoPrestazione_[i]);
    }
    chkTipoPrestazioneTutti_ = nominato(new QCheckBox(u"Tutti"_s), u"chkTipoPrestazioneTutti"_s);
    // Bound to clicked rather than toggled, so that PulisciContratto can check the box again
    // without a reload of the combo.
    connect(chkTipoPrestazioneTutti_, &QCheckBox::clicked, this, [this](bool on) {
        // "Tutti" and a single type exclude each other, so the five buttons go off before the
        // combo is loaded with every type.
        for (QRadioButton* o : optTipoPrestazione_) o->setChecked(false);
        if (on)
            CaricaComboPrestazioni({});
        else
            fraTipoPrestazione_->setEnabled(true);
    });
    tipi->addWidget(chkTipoPrestazioneTutti_);
}

// The frames shown by the service's type: dates, price, ISTAT, proposals,
// travel, return of goods and computer.
void SchedaContratti::CostruisciRiquadri() {
    frmDateContrattuali_ = riquadro({}, u"frmDateContrattuali"_s);
    ucoDataInizioContratto_ = nominato(new ucoData, u"ucoDataInizioContratto"_s);
    ucoDataFineContratto_ = nominato(new ucoData, u"ucoDataFineContratto"_s);
    ucoDataInstallazione_ = nominato(new ucoData, u"ucoDataInstallazione"_s);
    auto* ld = new QGridLayout(frmDateContrattuali_);
    campo(ld, 0, 0, u"Data Inizio"_s, ucoDataInizioContratto_);
    campo(ld, 1, 0, u"Data Termine"_s, ucoDataFineContratto_);
    campo(ld, 2, 0, u"Installazione"_s, ucoDataInstallazione_);

    frmPrezzo_ = riquadro(u"Raggruppa Prezzo   "_s, u"frmPrezzo"_s);
    chkRaggruppa_ = nominato(new QCheckBox, u"chkRaggruppa"_s);
    chkRaggruppa_->setToolTip(u"Raggruppa Prezzo"_s);
    txtPrezzo_ = nominato(new QLineEdit, u"txtPrezzo"_s);
    // The keys typed here pass through eventFilter, which limits them to a price. The same goes
    // for the ISTAT year, the travel time and the renewal years.
    txtPrezzo_->installEventFilter(this);
    ucoPrezzoLicenza_ = nominato(new ucoValuta, u"ucoPrezzoLicenza"_s);
    auto* lp = new QGridLayout(frmPrezzo_);
    lp->addWidget(chkRaggruppa_, 0, 0);
    campo(lp, 0, 1, u"Prezzo"_s, txtPrezzo_);
    campo(lp, 1, 1, u"Prezzo Licenza"_s, ucoPrezzoLicenza_);

    frmISTAT_ = riquadro(u"Gestione ISTAT"_s, u"frmISTAT"_s);
    chkIstat_ = nominato(new QCheckBox(u"ISTAT"_s), u"chkIstat"_s);
    // Only a click of the operator runs ImpostaIstat. Filling the box from a stored line or
    // clearing it does not, so neither writes a proposed year.
    connect(chkIstat_, &QCheckBox::clicked, this, [this](bool on) { ImpostaIstat(on); });
    txtAnnoISTAT_ = nominato(new QLineEdit, u"txtAnnoISTAT"_s);
    txtAnnoISTAT_->installEventFilter(this);
    ucoRivalutazione_ = nominato(new ucoValuta, u"ucoRivalutazione"_s);
    chkNoArrotIstat_ = nominato(new QCheckBox(u"NO Arrot."_s), u"chkNoArrotIstat"_s);
    lblAnnoIstat_ = etichetta(u"Anno"_s, txtAnnoISTAT_);
    lblRivalutazione_ = etichetta(u"Rivalutazione "_s, ucoRivalutazione_);
    auto* li = new QGridLayout(frmISTAT_);
    li->addWidget(chkIstat_, 0, 0);
    li->addWidget(lblAnnoIstat_, 0, 1);
    li->addWidget(txtAnnoISTAT_, 0, 2);
    li->addWidget(lblRivalutazione_, 1, 1);
    li->addWidget(ucoRivalutazione_, 1, 2);
    li->addWidget(chkNoArrotIstat_, 0, 3);

    frmProp_ = riquadro(u"Proposta di rinnovo (3 e 5 anni)"_s, u"frmProp"_s);
    auto* lpr = new QGridLayout(frmProp_);
    // Index 0 is the three-year proposal and index 1 the five-year one. The label texts set here
    // last until MostraContratto replaces them with the dates the two renewals would reach.
    for (int i = 0; i < 2; ++i) {
        ucoPropPrezzo_[i] = nominato(new ucoValuta, u"ucoPropPrezzo_%1"_s.arg(i));
        lblPropPrezzo_[i] = etichetta(i == 0 ? u"Prezzo 3 anni"_s : u"Prezzo 5 anni"_s, ucoPropPrezzo_[i]);
        lpr->addWidget(lblPropPrezzo_[i], i, 0);
        lpr->addWidget(ucoPropPrezzo_[i], i, 1);
    }

    frmTrasferte_ = riquadro(u"TRASFERTE"_s, u"frmTrasferte"_s);
    txtTempoTrasferta_ = nominato(new QLineEdit, u"txtTempoTrasferta"_s);
    txtTempoTrasferta_->installEventFilter(this);
    ucoCostoTrasferta_ = nominato(new ucoValuta, u"ucoCostoTrasferta"_s);
    auto* lt = new QGridLayout(frmTrasferte_);
    campo(lt, 0, 0, u"Tempo Fisso (min.)"_s, txtTempoTrasferta_);
    campo(lt, 1, 0, u"Costo a forfait"_s, ucoCostoTrasferta_);

    frmReso_ = riquadro(u"RESO"_s, u"frmReso"_s);
    ucoResoData_ = nominato(new ucoData, u"ucoResoData"_s);
    txtResoDescrizione_ = nominato(new QLineEdit, u"txtResoDescrizione"_s);
    auto* lr = new QGridLayout(frmReso_);
    campo(lr, 0, 0, u"Data"_s, ucoResoData_);
    campo(lr, 1, 0, u"Descrizione"_s, txtResoDescrizione_);

    frmElaboratore_ = riquadro(u"Dati Elaboratore"_s, u"frmElaboratore"_s);
    txtElaboratoreSito_ = nominato(new QLineEdit, u"txtElaboratoreSito"_s);
    txtElaboratoreMarca_ = nominato(new QLineEdit, u"txtElaboratoreMarca"_s);
    txtElaboratoreModello_ = nominato(new QLineEdit, u"txtElaboratoreModello"_s);
    auto* le = new QGridLayout(frmElaboratore_);
    campo(le, 0, 0, u"Luogo"_s, txtElaboratoreSito_);
    campo(le, 1, 0, u"Marca"_s, txtElaboratoreMarca_);
    campo(le, 2, 0, u"Modello"_s, txtElaboratoreModello_);
}

// The help-desk renewal frame and the protocol wait notice.
void SchedaContratti::CostruisciRinnovoHD() {
    fraRinnovoHD_ = riquadro(u"Rinnovi per HelpDesk"_s, u"fraRinnovoHD"_s);
    txtElencoProcedure_ = nominato(new QLineEdit, u"txtElencoProcedure"_s);
    lblElencoProcedure_ = nominato(new QLabel, u"lblElencoProcedure"_s);
    // The label repeats the whole text below the field as it is typed, over the full width of the
    // frame.
    connect(txtElencoProcedure_, &QLineEdit::textChanged, lblElencoProcedure_, &QLabel::setText);
    txtAnni_ = nominato(new QLineEdit, u"txtAnni"_s);
    txtAnni_->installEventFilter(this);
    // The dates of the renewal are proposed when the field is left, not at each key, so dates
    // already entered are not worked over with a half-typed number.
    connect(txtAnni_, &QLineEdit::editingFinished, this, [this] { AnniUscito(); });
    ucoDataScadenza_ = nominato(new ucoData, u"ucoDataScadenza"_s);
    ucoDataComunicazioneInterna_ = nominato(new ucoData, u"ucoDataComunicazioneInterna"_s);
    txtLocalitaHD_ = nominato(new QLineEdit, u"txtLocalitaHD"_s);
    txtNoteHD_ = nominato(new QLineEdit, u"txtNoteHD"_s);
    auto* lh = new QGridLayout(fraRinnovoHD_);
    lh->addWidget(txtElencoProcedure_, 0, 0, 1, 4);
    lh->addWidget(lblElencoProcedure_, 1, 0, 1, 4);
    campo(lh, 2, 0, u"Anni"_s, txtAnni_);
    campo(lh, 2, 2, u"Data Scadenza"_s, ucoDataScadenza_);
    campo(lh, 3, 0, u"Data Comunicazione interna"_s, ucoDataComunicazioneInterna_);
    campo(lh, 3, 2, u"Località"_s, txtLocalitaHD_);
    lh->addWidget(etichetta(u"Annotazioni"_s, txtNoteHD_), 4, 0);
    lh->addWidget(txtNoteHD_, 4, 1, 1, 3);

    // Hidden until the protocol request reports that it is waiting; the callback set in
    // StampaContratto shows and hides it.
    AttesaProtocollo_ = nominato(new QLabel(u"In attesa di conferma della registrazione di protocollo.\n"
                                            "Premere ESC per interrompere."_s),
                                 u"AttesaProtocollo"_s);
    AttesaProtocollo_->setAlignment(Qt::AlignCenter);
    AttesaProtocollo_->setFrameShape(QFrame::Box);
    AttesaProtocollo_->setAutoFillBackground(true);
    AttesaProtocollo_->hide();
}

// Tags that say how the clearing empties each control.
void SchedaContratti::EtichettaControlli() {
    // A control without a tag keeps its value when the form is cleared. That holds for the box
    // that shows all contents and for the two line buttons, whose state should carry over from one
    // line to the next.
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtNumero_, txtDescrizione_, txtRiferimento_, txtProtocollo_, txtPrezzo_, txtAnnoISTAT_,
             txtTempoTrasferta_, txtResoDescrizione_, txtElaboratoreSito_, txtElaboratoreMarca_,
             txtElaboratoreModello_, txtNoteC_})
        w->setProperty("tag", u"BL"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{ucoDataContratto_, ucoDataInizioContratto_,
                                                      ucoDataFineContratto_, ucoDataInstallazione_,
                                                      ucoPrezzoLicenza_, ucoRivalutazione_, ucoPropPrezzo_[0],
                                                      ucoPropPrezzo_[1], ucoCostoTrasferta_, ucoResoData_})
        w->setProperty("tag", u"UCO"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{chkRaggruppa_, chkIstat_, chkNoArrotIstat_})
        w->setProperty("tag", u"CHK"_s);
    // The one box that clearing switches on: an empty form goes back to showing all service types.
    chkTipoPrestazioneTutti_->setProperty("tag", u"CHK_CHECKED"_s);
    cmbPrestazione_->setProperty("tag", u"CMB"_s);
    // Only a first value: ImpostaLinea replaces it with a longer tag that also carries the type.
    // That tag must keep this beginning, because PulisciContratto recognises the buttons by it.
    for (QRadioButton* o : optTipoPrestazione_) o->setProperty("tag", u"<Ctrl>OPT</Ctrl>"_s);
}

// The tab laid out: the toolbar, the grid, the detail with its frames, the renewal frame.
void SchedaContratti::Disponi() {
    // Adding a control to the layout of a frame makes it a child of that frame. Until this has
    // run, PulisciContratto's search through the children of the frames would not find the
    // controls.
    auto* lc = new QGridLayout(fraContratto_);
    campo(lc, 0, 0, u"Numero"_s, txtNumero_);
    campo(lc, 0, 2, u"Data"_s, ucoDataContratto_);
    // The two line buttons are created here, not in Costruisci, so this has to stay ahead of the
    // ImpostaLinea call at the end.
    lc->addLayout(CostruisciLinea(), 0, 4);
    lc->addWidget(lblPrestazione_, 1, 0);
    lc->addWidget(cmbPrestazione_, 1, 1, 1, 4);
    lc->addWidget(etichetta(u"Descrizione"_s, txtDescrizione_), 2, 0);
    lc->addWidget(txtDescrizione_, 2, 1, 1, 3);
    lc->addWidget(cmdDescrizione_, 2, 4);
    campo(lc, 3, 0, u"Riferimenti Conferme d'Ordine"_s, txtRiferimento_);
    lc->addWidget(lblCIG_, 3, 2);
    lc->addWidget(ucoCIG_, 3, 3, 1, 2);
    campo(lc, 4, 0, u"Protocollo"_s, txtProtocollo_);
    lc->addWidget(txtNoteC_, 4, 2, 1, 3);
    auto* riquadri = new QGridLayout;
    riquadri->addWidget(frmDateContrattuali_, 0, 0);
    riquadri->addWidget(frmPrezzo_, 0, 1);
    riquadri->addWidget(frmISTAT_, 1, 0, 1, 2);
    riquadri->addWidget(frmProp_, 2, 0);
    riquadri->addWidget(frmTrasferte_, 2, 1);
    riquadri->addWidget(frmReso_, 3, 0);
    riquadri->addWidget(frmElaboratore_, 3, 1);
    // The frames become children of fraContratto_ at this point, so enabling or disabling that one
    // frame opens or locks the whole detail.
    lc->addLayout(riquadri, 5, 0, 1, 6);
    lc->addWidget(fraTipoPrestazione_, 6, 0, 1, 6);
    auto* contenuti = new QVBoxLayout;
    contenuti->addWidget(ChkContenuti_);
    contenuti->addWidget(lstContenuti_);
    lc->addLayout(contenuti, 0, 5, 5, 1);
    lstContenuti_->setMaximumWidth(200);

    auto* testa = new QHBoxLayout;
    testa->addWidget(ucoTbContratti_);
    testa->addStretch();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(testa);
    l->addWidget(dbgContratti_, 1);
    l->addWidget(fraContratto_);
    l->addWidget(fraRinnovoHD_);
    l->addWidget(AttesaProtocollo_);

    frmTrasferte_->hide();
    frmReso_->hide();
    frmElaboratore_->hide();
    frmProp_->hide();
    // Disabled in its own right, the frame stays so when fraContratto_ is enabled for editing. The
    // proposals are for reading only, and Dettaglio does not collect them.
    frmProp_->setEnabled(false);
    fraRinnovoHD_->hide();
    fraRinnovoHD_->setEnabled(false);
    // Starts on the own line. This gives the type buttons their captions and tags and loads the
    // combo and the contents, so every control it touches must already exist.
    ImpostaLinea(true);
}

// Returning true tells Qt that the key has been dealt with, so the field does not get it a second
// time. Keys that are not characters, such as the arrows, fall through to normal handling.
bool SchedaContratti::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Key combinations with Ctrl or Alt pass untouched, so shortcuts such as copy and paste
        // keep working in the filtered fields.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QWidget::eventFilter(o, e);
        auto filtra = [&](const QString& modo, int intere, int decimali) {
            return Globale::FiltraTasto(static_cast<QLineEdit*>(o), k, modo, intere, decimali) !=
                   EsitoTasto::NonCarattere;
        };
        // Five whole digits and four decimals, so 12345.6789 is the longest price. The four
        // decimals match testoPrezzo.
        if (o == txtPrezzo_) return filtra(u"NV"_s, 5, 4);
        if (o == txtAnnoISTAT_ || o == txtTempoTrasferta_) return filtra(u"NP"_s, 4, 0);
        // One digit only, so a renewal typed here runs for nine years at most.
        if (o == txtAnni_) return filtra(u"NP"_s, 1, 0);
    }
    return QWidget::eventFilter(o, e);
}

// --- loading and showing ---------------------------------------------------------------

void SchedaContratti::CaricaContratti(qint32 CliFor) {
    // Set before the clearing, because PulisciContratto reloads the contents, and that list
    // depends on the customer's category.
    cliFor_ = CliFor;
    PulisciContratto();
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    try {
        Clessidra clessidra;
        GridBand b;
        b.key = u"Contratti"_s;
        b.select = Interna::SelectContrattiCliente(*c, Seams::today());
        // The values are bound by position, so they must follow the order of the placeholders in
        // the text SelectContrattiCliente returns. The customer is needed there twice.
        b.binds = {Globale::Run().AnnoCorrente, CliFor, CliFor};
        b.orderBy = u"CliFor, Contratto, Progressivo"_s;
        // Identifies the line in all later commands. Contract numbers cannot, because several
        // lines may share one contract.
        b.keyColumns = {u"Progressivo"_s};
        auto euro = [](const QString& k, const QString& cap, int w, int dec = 2) {
            GridColumn col(k, cap, w);
            col.importo(dec);
            col.euro = true;
            return col;
        };
        auto centro = [](GridColumn c) {
            c.align = Qt::AlignCenter;
            return c;
        };
        GridColumn impo = euro(u"ImpoFatt"_s, u"Totale Imponibile"_s, 15);
        // A line with nothing invoiced shows an empty cell instead of a zero amount.
        impo.zeroBlank = true;
        impo.appearanceName = u"Dare"_s;
        GridColumn prestazione(u"Prestazione"_s, u"Prestazione"_s, 20);
        prestazione.valueList(u"TabPrestazioni"_s);
        // These are only the visible columns. MostraContratto and Dettaglio also read fields that
        // are not listed, such as FlRaggruppa, IdCIG, Note and Revisione, so the select has to
        // return those as well.
        b.columns = {GridColumn(u"Contratto"_s, u"Numero"_s, 6),
                     GridColumn(u"DataContratto"_s, u"Data Contratto"_s, 11).data(),
                     GridColumn(u"DataInizio"_s, u"Inizio"_s, 11).data(),
                     GridColumn(u"DataFine"_s, u"Termine"_s, 11).data(),
                     GridColumn(u"DataInstallazione"_s, u"Installazione"_s, 11).data(),
                     GridColumn(u"Descrizione"_s, u"Descrizione"_s, 110),
                     euro(u"Prezzo"_s, u"Prezzo"_s, 12, 4),
                     GridColumn(u"TipoPrestazioneDesc"_s, u"TipoPrest"_s, 10),
                     GridColumn(u"CategoriaFPA"_s, u"CategoriaFatt"_s, 11),
                     prestazione,
                     euro(u"PrezzoLicenza"_s, u"Prezzo Licenza"_s, 15),
                     GridColumn(u"CIG"_s, u"CIG"_s, 15),
                     GridColumn(u"CUP"_s, u"CUP"_s, 15),
                     GridColumn(u"Riferimento"_s, u"Riferimento"_s, 25),
                     GridColumn(u"InvioEmail"_s, u"InvioEmail"_s, 16),
                     centro(GridColumn(u"DataFatt"_s, u"Ult.Data.Fatt"_s, 10).data()),
                     centro(GridColumn(u"NumFatt"_s, u"Ult.Num.Fatt"_s, 8)),
                     impo,
                     centro(GridColumn(u"FlagFatt"_s, u"</>"_s, 5)),
                     GridColumn(u"Progressivo"_s, u"Progr."_s, 6),
                     GridColumn(u"DatiXML"_s, u"DatiXML"_s, 20)};
        // No cell can be edited in place: changes go through the detail form, and so through the
        // checks of Interna::SalvaContratto.
        for (GridColumn& col : b.columns) col.locked = true;
        dbgContratti_->setBands({b});
        // The bands must be set first and the rows loaded after, so that the list which turns
        // service codes into names is ready when the rows appear.
        Globale::CaricaValueListPrestazioni(dbgContratti_->model().valueList(u"TabPrestazioni"_s));
        Globale::ImpostaGriglia(*dbgContratti_, false);
        dbgContratti_->load(*c);
        // No line is chosen after a load, so the detail stays empty until the operator picks a row
        // or a command activates one.
        dbgContratti_->clearActive();

        // The caption of the grid reads name, place and province, as in "Name - Place (PR)". It
        // stays empty when the customer is not found.
        db::Query cli =
            c->query(u"SELECT RagSoc, Localita, Provincia FROM CliFor WHERE Codice = ?"_s, {CliFor});
        QString titolo;
        if (cli.next())
            titolo = cli.text(u"RagSoc"_s) + u" - "_s + cli.text(u"Localita"_s) + u" ("_s +
                     cli.text(u"Provincia"_s) + u")"_s;
        if (dbgContratti_->model().rowCount() > 0) {
            // Totals the lines that have not ended yet. The first sum takes all the yearly-fee
            // types and the second only type R, which is thus part of the first: lines of 100 in
            // M, 40 in R and 30 in F give 140 and 40.
            db::Query t = c->query(
                u"SELECT SUM(Contratti.Prezzo) AS TotCanone, SUM(CASE WHEN TabPrestazioni.TipoPrestazione = "
                u"'R' "
                "THEN Contratti.Prezzo ELSE 0 END) AS CanoneProt FROM Contratti LEFT JOIN TabPrestazioni ON "
                "Contratti.Prestazione = TabPrestazioni.Codice WHERE TabPrestazioni.TipoPrestazione IN ('M', "
                "'2', "
                "'E', 'R') AND Contratti.CliFor = ? AND Contratti.DataFine >= ?"_s,
                {CliFor, Seams::today()});
            if (t.next())
                titolo += u" - Canone: "_s + Globale::TestoEuro(t.amount(u"TotCanone"_s)) +
                          u" CanoneProt "_s + Globale::TestoEuro(t.amount(u"CanoneProt"_s));
        }
        dbgContratti_->setCaption(titolo);
        // The window's tab of this page, enabled by the first load.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* t = qobject_cast<QTabWidget*>(w)) {
                // The tab widget knows only its direct pages, and this widget may lie deeper, so
                // the page is the one that is an ancestor of it.
                for (int i = 0; i < t->count(); ++i)
                    if (t->widget(i)->isAncestorOf(this)) t->setTabEnabled(i, true);
                // Stops at the nearest tab widget; one further out is left as it is.
                break;
            }
    } catch (const std::exception& e) {
        // A load that fails halfway leaves an empty grid, so lines of the customer shown before
        // cannot be taken for this one's.
        dbgContratti_->setBands({});
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Colours only the price cell, and does so for any service type. The price field of the detail is
// stricter: there a zero is marked only for yearly-fee services.
void SchedaContratti::ColoraRiga(GridRow& r) {
    const bool zero = GridBuffer::amountOf(r.value(u"Prezzo"_s)).isZero();
    if (!zero) return;
    const QString nome = u"PrezzoZero"_s;
    // The style is registered once, at the first zero price, and the rows then refer to it by
    // name.
    if (!dbgContratti_->model().appearances().contains(nome)) {
        GridAppearance a;
        a.back = kRossoChiaro;
        dbgContratti_->model().appearances().insert(nome, a);
    }
    r.setCellAppearance(u"Prezzo"_s, nome);
}

// Returns 0 when no row is active. Interna::SalvaContratto also gets 0 for a new line, so
// SalvaContratto has to tell the two cases apart before it calls.
qint32 SchedaContratti::ProgressivoAttivo() const {
    const GridRow r = dbgContratti_->activeRow();
    return r.isValid() ? qint32(r.value(u"Progressivo"_s).toLongLong()) : 0;
}

void SchedaContratti::PulisciContratto() {
    // Reset first, because CaricaContenuti further down reads nuovo_. Any command that sets one of
    // these flags and then clears the form loses it.
    nuovo_ = rinnovo_ = inModifica_ = false;
    lblPrestazione_->setText(u"Prestazione"_s);
    // Lists the frames whose children are searched. The renewal frame is not among them; it is
    // only hidden and disabled below.
    for (QGroupBox* f : {fraContratto_, frmDateContrattuali_, frmTrasferte_, frmElaboratore_, frmReso_,
                         frmISTAT_, frmPrezzo_, fraTipoPrestazione_, frmProp_}) {
        for (QWidget* w : f->findChildren<QWidget*>()) {
            const QString tag = w->property("tag").toString();
            if (tag == u"BL") {
                if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
                if (auto* t = qobject_cast<QTextEdit*>(w)) t->clear();
            } else if (tag == u"UCO") {
                if (auto* m = qobject_cast<CampoMascherato*>(w)) m->Clear();
            } else if (tag == u"CHK") {
                // The cast is not checked: the tag alone vouches for the type. A "CHK" tag may go
                // on a QCheckBox only, and likewise "CMB" on a combo and the option tag on a radio
                // button.
                static_cast<QCheckBox*>(w)->setChecked(false);
            } else if (tag == u"CHK_CHECKED") {
                static_cast<QCheckBox*>(w)->setChecked(true);
            } else if (tag == u"CMB") {
                // When a service was selected, this change also runs the combo's handler, which
                // resets the frames and the label.
                static_cast<QComboBox*>(w)->setCurrentIndex(-1);
            } else if (tag.startsWith(u"<Ctrl>OPT</Ctrl>")) {
                static_cast<QRadioButton*>(w)->setChecked(false);
            }
        }
    }
    txtPrezzo_->setStyleSheet({});
    // Called directly because the combo sends no signal when it was already without a selection,
    // and the frames of the last service would stay.
    MostraRiquadriPrestazione({});
    StatoVista();
    // These three act on a chosen line. MostraContratto enables them again once a line is shown,
    // as far as the rights allow.
    for (const char* k : {"Modifica", "Elimina", "Stampa"})
        ucoTbContratti_->ButtonDisable(QString::fromLatin1(k));
    // The form is locked until AbilitaModificaContratto opens it. The grid lies outside this frame
    // and stays usable.
    fraContratto_->setEnabled(false);
    fraRinnovoHD_->setVisible(false);
    fraRinnovoHD_->setEnabled(false);
    // Reloaded after the flags are reset, so the selection is that of the active line, or empty
    // when there is none.
    CaricaContenuti();
    ucoCIG_->ClearAll();
}

void SchedaContratti::StatoVista() {
    // The state outside an edit: nothing to confirm or cancel, and new lines may be started.
    // AbilitaModificaContratto sets the opposite.
    for (const char* k : {"Conferma", "Annulla"}) ucoTbContratti_->ButtonDisable(QString::fromLatin1(k));
    for (const char* k : {"Nuovo", "Crea"})
        if (diritti_.flInserisci) ucoTbContratti_->ButtonEnable(QString::fromLatin1(k));
    // Not tied to a chosen line, since StampaContratto passes on the customer and not a row.
    ucoTbContratti_->ButtonEnable(u"PDF"_s);
}

// Copies the active row into the controls without reading the line again from the database. The
// service comes first because it decides the line, the types offered and the frames in view.
void SchedaContratti::MostraContratto() {
    const GridRow r = dbgContratti_->activeRow();
    if (!r.isValid()) return;
    try {
        claTabPrestazione p(Globale::Run().cnAzienda.get());
        if (p.Cerca(r.value(u"Prestazione"_s).toString()) != claTabPrestazione::EsitoCerca::Trovato) return;
        // A service without a category counts as the own line.
        const bool fendri = p.CategoriaFPA == u"Fendri" || p.CategoriaFPA.isEmpty();
        optFendriLumo_[0]->setChecked(fendri);
        optFendriLumo_[1]->setChecked(!fendri);
        // Must run before the loop below: it rewrites the tags of the type buttons for this line,
        // and the loop compares those tags with the type of the service.
        ImpostaLinea(fendri);
        // The bracket after the type closes the match, so the tag has to hold exactly this type
        // and not just begin with it.
        for (QRadioButton* o : optTipoPrestazione_)
            o->setChecked(
                o->property("tag").toString().contains(u"<TipoPrestazione>"_s + p.TipoPrestazione + u"<"_s));
        // ImpostaLinea has just filled the combo by the type button checked before. Loading all
        // types makes sure that the service of this row is not filtered out before it is selected.
        CaricaComboPrestazioni({});
        (void)Globale::SelezionaCombo(cmbPrestazione_, u"Codice"_s, p.Codice);
        // Needed besides the combo's handler: when the combo has one row, filling it selects that
        // row with signals blocked, and selecting the same row again sends none.
        EtichettaPrestazione();

        txtNumero_->setText(r.value(u"Contratto"_s).toString());
        txtDescrizione_->setText(r.value(u"Descrizione"_s).toString());
        txtRiferimento_->setText(r.value(u"Riferimento"_s).toString());
        mostraData(ucoDataContratto_, r.value(u"DataContratto"_s));
        mostraData(ucoDataInizioContratto_, r.value(u"DataInizio"_s));
        mostraData(ucoDataFineContratto_, r.value(u"DataFine"_s));
        mostraData(ucoDataInstallazione_, r.value(u"DataInstallazione"_s));
        chkRaggruppa_->setChecked(r.value(u"FlRaggruppa"_s).toInt() != 0);
        const Amount prezzo = GridBuffer::amountOf(r.value(u"Prezzo"_s));
        txtPrezzo_->setText(testoPrezzo(prezzo));
        ucoPrezzoLicenza_->Value(GridBuffer::amountOf(r.value(u"PrezzoLicenza"_s)));
        chkIstat_->setChecked(r.value(u"FlISTAT"_s).toInt() != 0);
        txtAnnoISTAT_->setText(r.value(u"AnnoIstat"_s).isNull() ? QString()
                                                                : r.value(u"AnnoIstat"_s).toString());
        ucoRivalutazione_->Value(GridBuffer::amountOf(r.value(u"Rivalutazione"_s)));
        chkNoArrotIstat_->setChecked(r.value(u"FlNoArrotIstat"_s).toInt() != 0);
        txtTempoTrasferta_->setText(
            r.value(u"TempoTrasferta"_s).isNull() ? QString() : r.value(u"TempoTrasferta"_s).toString());
        ucoCostoTrasferta_->Value(GridBuffer::amountOf(r.value(u"CostoTrasferta"_s)));
        mostraData(ucoResoData_, r.value(u"ResoData"_s));
        txtResoDescrizione_->setText(r.value(u"ResoDescrizione"_s).toString());
        txtElaboratoreSito_->setText(r.value(u"ElaboratoreSito"_s).toString());
        txtElaboratoreMarca_->setText(r.value(u"ElaboratoreMarca"_s).toString());
        txtElaboratoreModello_->setText(r.value(u"ElaboratoreModello"_s).toString());
        txtNoteC_->setPlainText(r.value(u"Note"_s).toString());
        txtProtocollo_->setText(r.value(u"Protocollo"_s).toString());
        // A missing price matters only for a yearly fee: at zero, a service of type M turns the
        // field red and one of type F leaves it plain.
        txtPrezzo_->setStyleSheet(prezzo.isZero() && tipoCanone(p.TipoPrestazione)
                                      ? u"background-color: rgb(255, 128, 128);"_s
                                      : QString());
        // Comes after the travel time has been filled in, because for every type but T it empties
        // that field again.
        MostraRiquadriPrestazione(p.TipoPrestazione);

        // The list has to be opened for the customer before an id can be selected in it.
        ucoCIG_->Apri(cliFor_, false, false, true);
        lblCIG_->setText(u"CIG"_s);
        lblCIG_->setStyleSheet(u"color: black;"_s);
        const int idCig = r.value(u"IdCIG"_s).toInt();
        if (idCig > 0) {
            ucoCIG_->SelezionaIdCIG(idCig);
            // A closed procurement contract stays selected and is flagged in red; Dettaglio passes
            // the same state on with the line.
            if (ucoCIG_->FlChiuso().toBool()) {
                lblCIG_->setText(u"CIG CHIUSO"_s);
                lblCIG_->setStyleSheet(u"color: red;"_s);
            }
        } else {
            ucoCIG_->Clear();
        }
        CaricaContenuti();

        frmProp_->hide();
        const QDate fine = r.value(u"DataFine"_s).toDate();
        // The proposals start from the anniversary of the end date in the current year. When that
        // is 30/06/2025, the labels read 30/06/2028 and 30/06/2030. Qt moves 29 February to the
        // 28th when the target year is not a leap year.
        const QDate anniversario = Interna::Anniversario(fine, Seams::today().year());
        const Amount p1 = GridBuffer::amountOf(r.value(u"PropPrezzo1"_s)),
                     p2 = GridBuffer::amountOf(r.value(u"PropPrezzo2"_s));
        lblPropPrezzo_[0]->setText(testoData(anniversario.addYears(3)));
        lblPropPrezzo_[1]->setText(testoData(anniversario.addYears(5)));
        ucoPropPrezzo_[0]->Value(p1);
        ucoPropPrezzo_[1]->Value(p2);
        // One price other than zero is enough to show the frame with both.
        frmProp_->setVisible(!p1.isZero() || !p2.isZero());

        txtElencoProcedure_->setText(r.value(u"ElencoProcedure"_s).toString());
        txtAnni_->setText(r.value(u"Anni"_s).isNull() ? QString() : r.value(u"Anni"_s).toString());
        mostraData(ucoDataScadenza_, r.value(u"DataScadenza"_s));
        mostraData(ucoDataComunicazioneInterna_, r.value(u"DataComunicazioneInterna"_s));
        txtLocalitaHD_->setText(r.value(u"LocalitaHD"_s).toString());
        txtNoteHD_->setText(r.value(u"NoteHD"_s).toString());

        // The change command opens the form first and then calls this method. Without the test,
        // the buttons it has just disabled would be enabled again in the middle of an edit.
        if (!inModifica_) {
            if (diritti_.FlModifica) ucoTbContratti_->ButtonEnable(u"Modifica"_s);
            if (diritti_.FlElimina) ucoTbContratti_->ButtonEnable(u"Elimina"_s);
            if (diritti_.FlStampa) ucoTbContratti_->ButtonEnable(u"Stampa"_s);
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

// --- services and contents -------------------------------------------------------------

void SchedaContratti::ImpostaLinea(bool fendri) {
    // Set first, because the queries behind the combo and the contents read button 0 to know the
    // line.
    optFendriLumo_[0]->setChecked(fendri);
    optFendriLumo_[1]->setChecked(!fendri);
    // Captions and types are matched by position and must keep five entries each. The same button
    // can stand for different types: the second is E on the own line and 1 on the other.
    const QStringList didascalie =
        fendri ? QStringList{u"Man"_s, u"CS"_s, u"RGP"_s, u"FPA"_s, u"VersaD"_s}
               : QStringList{u"Man"_s, u"Consumi"_s, u"-----"_s, u"FPA"_s, u"VersaD"_s};
    const QStringList tipi = fendri ? QStringList{u"M"_s, u"E"_s, u"R"_s, u"F"_s, u"G"_s}
                                    : QStringList{u"2"_s, u"1"_s, u"3"_s, u"F"_s, u"G"_s};
    for (int i = 0; i < 5; ++i) {
        optTipoPrestazione_[i]->setText(didascalie[i]);
        // The type must stay one character long, since TipiSelezionati reads just one.
        optTipoPrestazione_[i]->setProperty(
            "tag", u"<Ctrl>OPT</Ctrl><TipoPrestazione>"_s + tipi[i] + u"</TipoPrestazione>"_s);
    }
    CaricaComboPrestazioni(TipiSelezionati());
    // Filling the combo selects a lone service by itself. Changing the line should not choose one,
    // so the selection is dropped, and only the active row's service is put back when the combo
    // holds it.
    cmbPrestazione_->setCurrentIndex(-1);
    const GridRow r = dbgContratti_->activeRow();
    if (r.isValid()) (void)Globale::SelezionaCombo(cmbPrestazione_, u"Codice"_s, r.value(u"Prestazione"_s));
    // The contents offered depend on the line as well.
    CaricaContenuti();
}

// Gives at most one type. An empty list means that no button is checked, and
// CaricaComboPrestazioni takes that as all types.
QStringList SchedaContratti::TipiSelezionati() const {
    for (QRadioButton* o : optTipoPrestazione_)
        if (o->isChecked()) {
            const QString tag = o->property("tag").toString();
            // 17 is the length of the opening TipoPrestazione tag. In the tags written by
            // ImpostaLinea it starts at 16, so the type is the character at 33.
            const int i = tag.indexOf(u"<TipoPrestazione>"_s) + 17;
            return {tag.mid(i, 1)};
        }
    return {};
}

// Fills the combo with the services of the checked line and the given types. A missing connection
// leaves it as it was.
void SchedaContratti::CaricaComboPrestazioni(const QStringList& tipiDati) {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    const QStringList tipi = tipiDati.isEmpty() ? kTuttiITipi.split(u',') : tipiDati;
    try {
        // The category is worked out by an SQL expression that depends on the database. It is used
        // twice in the query, as a column and as the condition on the line.
        const QString categoria = Globale::SqlCategoriaFPA(c->dialect());
        QStringList segnaposto;
        QVariantList binds;
        // One placeholder for each type, so M and E give "?, ?" with two bound values. The list is
        // never empty here, which keeps the IN clause valid.
        for (const QString& t : tipi) {
            segnaposto << u"?"_s;
            binds << t;
        }
        db::Query q = c->query(
            u"SELECT Descrizione, "_s + categoria +
                u" AS CategoriaFPA, CodIVA, Codice, TipoPrestazione FROM TabPrestazioni"
                " WHERE Descrizione NOT LIKE '%<NonUsare>%' AND DatiFPA NOT LIKE '%<NotInContratti>%'"
                " AND "_s +
                categoria + (optFendriLumo_[0]->isChecked() ? u" = "_s : u" <> "_s) +
                u"'Fendri' AND TabPrestazioni.TipoPrestazione IN ("_s + segnaposto.join(u", "_s) +
                u") ORDER BY Descrizione"_s,
            binds);
        // Holds to the end of the block, the last setCurrentIndex included. Otherwise clearing and
        // refilling would run the change handler on half-filled contents and switch the frames
        // back and forth.
        const QSignalBlocker blocco(cmbPrestazione_);
        cmbPrestazione_->setColonne(
            {u"Descrizione"_s, u"CategoriaFPA"_s, u"CodIVA"_s, u"Codice"_s, u"TipoPrestazione"_s});
        Globale::ImpostaCombo(cmbPrestazione_, false, true);
        while (q.next())
            cmbPrestazione_->aggiungiRiga({q.text(u"Descrizione"_s), q.text(u"CategoriaFPA"_s),
                                           q.text(u"CodIVA"_s), q.text(u"Codice"_s),
                                           q.text(u"TipoPrestazione"_s)});
        // Code and type are hidden from the operator but still read by column name, by Dettaglio
        // and by the change handler.
        for (int col : {3, 4}) cmbPrestazione_->tabella()->setColumnHidden(col, true);
        // A single match is selected at once; with none or several the choice is left open.
        cmbPrestazione_->setCurrentIndex(cmbPrestazione_->righe() == 1 ? 0 : -1);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

// The category of the selected service follows the caption after a dash. Without a selection or a
// category the plain caption comes back.
void SchedaContratti::EtichettaPrestazione() {
    const QString categoria = Globale::ValoreColonnaCombo(cmbPrestazione_, u"CategoriaFPA"_s).toString();
    lblPrestazione_->setText(categoria.isEmpty() ? u"Prestazione"_s : u"Prestazione - "_s + categoria);
}

void SchedaContratti::CaricaContenuti() {
    // Emptied before the connection is tested, so that contents of an earlier line do not stay in
    // view when nothing can be read.
    lstContenuti_->clear();
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    try {
        // A new line has no contents of its own yet. With 0 here, entries of a row that is still
        // active in the grid are not taken over.
        const qint32 progressivo = nuovo_ ? 0 : ProgressivoAttivo();
        QString categoriaCliente;
        if (cliFor_)
            categoriaCliente =
                c->scalar(u"SELECT Categoria FROM CliFor WHERE Codice = ?"_s, {cliFor_}).toString().trimmed();
        // The join keeps every content of the line and flags those tied to this contract line.
        // COALESCE is needed because a null compared with 'S' is neither equal nor different, and
        // such contents would be missing from both lines.
        db::Query q = c->query(
            u"SELECT TabCoContenuti.Contenuto, TabCoContenuti.Descrizione, TabCoContenuti.Categoria, "
            "CASE WHEN ContrattiCo.Contenuto IS NULL THEN 0 ELSE 1 END AS FlContrattoCo FROM TabCoContenuti "
            "LEFT JOIN (SELECT Contenuto FROM ContrattiContenuti WHERE ProgressivoContratti = ?) AS "
            "ContrattiCo "
            "ON TabCoContenuti.Contenuto = ContrattiCo.Contenuto WHERE COALESCE(TabCoContenuti.TipoFendriLumo, '') "_s +
                (optFendriLumo_[0]->isChecked() ? u"<>"_s : u"="_s) +
                u" 'S' ORDER BY TabCoContenuti.Descrizione"_s,
            {progressivo});
        while (q.next()) {
            const QString cat = q.text(u"Categoria"_s).trimmed();
            // A content without a category suits every customer; one with a category appears only
            // when it equals the customer's. With customer category A, contents marked A or blank
            // are listed and B is skipped, unless the box asks for all.
            if (!ChkContenuti_->isChecked() && !cat.isEmpty() && cat != categoriaCliente) continue;
            auto* i = new QListWidgetItem(q.text(u"Descrizione"_s), lstContenuti_);
            // The code travels with the entry, out of sight; Dettaglio takes it from here to save.
            i->setData(Qt::UserRole, q.text(u"Contenuto"_s));
            // Selecting works only for an item that is already in a list, which the constructor
            // above has seen to.
            i->setSelected(q.flag(u"FlContrattoCo"_s));
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

// An empty type means that no service is chosen, and shows the dated frames as for a normal
// contract. T adds the travel frame and V the one for returned goods.
void SchedaContratti::MostraRiquadriPrestazione(const QString& tipo) {
    const bool datato =
        tipo.isEmpty() || QStringList{u"M"_s, u"2"_s, u"1"_s, u"E"_s, u"R"_s, u"F"_s, u"G"_s}.contains(tipo);
    frmDateContrattuali_->setVisible(datato);
    frmISTAT_->setVisible(datato);
    frmTrasferte_->setVisible(tipo == u"T");
    // Dettaglio reads fields even when their frame is hidden, so a travel time left from another
    // service would be saved with this one.
    if (tipo != u"T") txtTempoTrasferta_->clear();
    frmReso_->setVisible(tipo == u"V");
    // Hidden for every type. Its fields are still filled, copied and saved with the line.
    frmElaboratore_->hide();
}

void SchedaContratti::DescrizioneAutomatica() {
    // Asks only when there is a text to lose; an empty description is filled straight away.
    if (!txtDescrizione_->text().isEmpty() &&
        !Seams::prompt().yes(u"Confermi l'assegnazione automatica della descrizione contratto?"_s))
        return;
    QStringList nomi;
    for (QListWidgetItem* i : lstContenuti_->selectedItems()) nomi << i->text();
    txtDescrizione_->setText(Interna::DescrizioneProposta(cmbPrestazione_->currentText(), nomi));
}

void SchedaContratti::ImpostaIstat(bool attivo) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblAnnoIstat_, lblRivalutazione_, txtAnnoISTAT_, ucoRivalutazione_})
        w->setEnabled(attivo);
    // The current year is proposed for a new line only. On a stored line the year is left as it
    // is, since it belongs to the data.
    if (attivo && nuovo_) txtAnnoISTAT_->setText(QString::number(Globale::Run().AnnoCorrente));
}

// --- commands -------------------------------------------------------------------------------

void SchedaContratti::AbilitaModificaContratto() {
    inModifica_ = true;
    ucoTbContratti_->ButtonEnable(u"Conferma"_s);
    ucoTbContratti_->ButtonEnable(u"Annulla"_s);
    for (const char* k : {"Modifica", "Elimina", "Nuovo", "Stampa", "Crea"})
        ucoTbContratti_->ButtonDisable(QString::fromLatin1(k));
    fraContratto_->setEnabled(true);
}

void SchedaContratti::ProponiNumero() {
    if (db::Connection* c = Globale::Run().cnAzienda.get())
        txtNumero_->setText(QString::number(Interna::ProssimoNumeroContratto(*c, cliFor_)));
}

void SchedaContratti::Nuovo() {
    // Starts an empty line, unlike Crea, which keeps the values of a chosen row.
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    nuovo_ = true;  // the active row cleared next leaves the detail alone
    dbgContratti_->clearActive();
    nuovo_ = false;
    // Counts the customer's lines of each line of products that end in the current year or later,
    // to start the new one on the likelier side.
    db::Query q = c->query(
        u"SELECT SUM(CASE WHEN TabPrestazioni.DatiFPA LIKE '%<Categoria>%' THEN 0 ELSE 1 END) AS "
        u"ContaFendri, "
        "SUM(CASE WHEN TabPrestazioni.DatiFPA LIKE '%<Categoria>%' THEN 1 ELSE 0 END) AS ContaLumo FROM "
        "Contratti "
        "LEFT JOIN TabPrestazioni ON Contratti.Prestazione = TabPrestazioni.Codice WHERE Contratti.CliFor = "
        "? AND "
        "Contratti.DataFine >= ?"_s,
        {cliFor_, QDate(Globale::Run().AnnoCorrente, 1, 1)});
    bool lumo = false;
    // The other line wins only with more lines: 3 against 2 selects it, 2 against 2 stays on the
    // own line.
    if (q.next()) lumo = q.integer(u"ContaLumo"_s) > q.integer(u"ContaFendri"_s);
    PulisciContratto();
    ImpostaLinea(!lumo);
    // Has to follow PulisciContratto, which locks the form and resets the flags; for the same
    // reason nuovo_ is set only now.
    AbilitaModificaContratto();
    nuovo_ = true;
    rinnovo_ = false;
    ProponiNumero();
    ucoCIG_->Apri(cliFor_, false, false, true);
    CaricaContenuti();
    txtNumero_->setFocus();
}

void SchedaContratti::Crea() {
    // Read before anything changes, because it decides between copying the chosen line and
    // proposing the standard maintenance fee.
    const bool conRiga = dbgContratti_->activeRow().isValid();
    AbilitaModificaContratto();
    // Must be set before the active row is cleared below: this flag keeps the row handler from
    // emptying the form that is to be copied.
    nuovo_ = true;
    rinnovo_ = false;
    ProponiNumero();
    if (!conRiga) {
        // All types are loaded first, so that a type filter cannot hide the maintenance service
        // selected next.
        CaricaComboPrestazioni({});
        (void)Globale::SelezionaCombo(cmbPrestazione_, u"Codice"_s, u"MAN"_s);
        // Standard dates for a fee without a real start or end. An end in the year 9999 keeps the
        // line among the current ones in the tests on DataFine.
        ucoDataContratto_->Text(u"01/01/2000"_s);
        ucoDataInizioContratto_->Text(u"01/01/2000"_s);
        ucoDataFineContratto_->Text(u"31/12/9999"_s);
        // Taken from the combo, so it must follow the selection of the service.
        txtDescrizione_->setText(cmbPrestazione_->currentText());
        chkRaggruppa_->setChecked(true);
        chkIstat_->setChecked(false);
        txtAnnoISTAT_->clear();
        chkNoArrotIstat_->setChecked(false);
        ucoRivalutazione_->Value(Amount());
        for (QLineEdit* e :
             {txtElaboratoreSito_, txtElaboratoreMarca_, txtElaboratoreModello_, txtRiferimento_})
            e->clear();
    } else {
        // The values stay in the form while the link to the row goes, so the copy is no longer
        // tied to the line it came from.
        dbgContratti_->clearActive();
    }
    CaricaContenuti();
    txtNumero_->setFocus();
}

// After a new line no row is active, so the first one is chosen; after a change the row is still
// active and is shown again with its values as loaded. With an empty grid the form just stays
// blank.
void SchedaContratti::Annulla() {
    if (!dbgContratti_->activeRow().isValid() && dbgContratti_->model().rowCount() > 0) {
        const GridRow primo = dbgContratti_->model().rowAt(dbgContratti_->model().index(0, 0));
        // Reset before a row is activated, since the row handler ignores changes while it is set.
        nuovo_ = false;
        PulisciContratto();
        if (primo.isValid()) dbgContratti_->setActiveCell(primo);
    } else {
        PulisciContratto();
    }
    // Comes after PulisciContratto, which has ended the edit, so the buttons for change, deletion
    // and print are enabled again too.
    MostraContratto();
}

void SchedaContratti::NumeroUscito() {
    // The number of a stored line can be left without any lookup.
    if (!nuovo_ || !txtNumero_->isEnabled()) return;
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    // Text that is not a number is looked up as 0.
    const auto e = Interna::CercaNumeroContratto(*c, cliFor_, txtNumero_->text().trimmed().toInt());
    // The number already belongs to a contract of this customer, so the new line joins it and
    // takes over its dates, reference and computer data.
    if (e) {
        ucoDataContratto_->Text(testoData(e->DataContratto));
        ucoDataInizioContratto_->Text(testoData(e->DataInizio));
        ucoDataFineContratto_->Text(testoData(e->DataFine));
        txtRiferimento_->setText(e->Riferimento);
        txtElaboratoreSito_->setText(e->ElaboratoreSito);
        txtElaboratoreMarca_->setText(e->ElaboratoreMarca);
        txtElaboratoreModello_->setText(e->ElaboratoreModello);
        // The shared dates are locked, so the lines of one contract do not drift apart. The
        // disabled date field also serves as the mark that they were taken over, which the branch
        // below tests.
        ucoDataContratto_->setEnabled(false);
        frmDateContrattuali_->setEnabled(false);
        cmbPrestazione_->setFocus();
    } else if (!ucoDataContratto_->isEnabled()) {
        // Leaving a number of another contract: its shared fields go.
        for (ucoData* u : {ucoDataContratto_, ucoDataInizioContratto_, ucoDataFineContratto_}) u->Clear();
        txtRiferimento_->clear();
        ucoDataContratto_->setEnabled(true);
        frmDateContrattuali_->setEnabled(true);
    }
}

// The dates entered so far go in with the number of years and come back as ProponiDateRinnovo
// leaves them, since it changes the record in place. The two fields are then written again in any
// case.
void SchedaContratti::AnniUscito() {
    Interna::RinnovoHD r;
    r.Anni = txtAnni_->text();
    r.DataScadenza = dataDi(ucoDataScadenza_);
    r.DataComunicazioneInterna = dataDi(ucoDataComunicazioneInterna_);
    Interna::ProponiDateRinnovo(r, dataDi(ucoDataInizioContratto_), Globale::Run().AnnoCorrente,
                                Seams::today());
    ucoDataScadenza_->Text(testoData(r.DataScadenza));
    ucoDataComunicazioneInterna_->Text(testoData(r.DataComunicazioneInterna));
}

// The renewal shares the confirm button with the editing of a line, and rinnovo_ tells Pulsante
// which one is meant.
void SchedaContratti::ImpostaModoRinnovo(bool attivo) {
    rinnovo_ = attivo;
    fraRinnovoHD_->setVisible(attivo);
    fraRinnovoHD_->setEnabled(attivo);
    if (attivo) {
        ucoTbContratti_->ButtonEnable(u"Conferma"_s);
        // When the mode ends during an edit, the button stays enabled, because the edit still
        // needs it.
        txtElencoProcedure_->setFocus();
    } else if (!inModifica_) {
        ucoTbContratti_->ButtonDisable(u"Conferma"_s);
    }
}

void SchedaContratti::ConfermaRinnovo() {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    Interna::RinnovoHD r;
    r.ElencoProcedure = txtElencoProcedure_->text();
    r.Anni = txtAnni_->text();
    r.DataScadenza = dataDi(ucoDataScadenza_);
    r.DataComunicazioneInterna = dataDi(ucoDataComunicazioneInterna_);
    r.Localita = txtLocalitaHD_->text();
    r.Note = txtNoteHD_->text();
    // When the renewal is not confirmed, the frame stays open with what was typed, ready for
    // another try.
    if (Interna::ConfermaRinnovo(*c, cliFor_, r, Seams::today())) {
        ImpostaModoRinnovo(false);
        CaricaContratti(cliFor_);
    }
}

// Reads the form as it stands, without checking or changing anything; the checks belong to the
// routine that saves. For a new line Revisione is left at its default.
Interna::DettaglioContratto SchedaContratti::Dettaglio() const {
    Interna::DettaglioContratto d;
    d.CliFor = cliFor_;
    // The stamp of the line as the list read it: a change made since is not saved over.
    if (!nuovo_)
        if (const GridRow r = dbgContratti_->activeRow(); r.isValid())
            d.Revisione = r.value(u"Revisione"_s).toLongLong();
    // The text counts only with a row selected, so words left in the combo are not taken for a
    // service.
    d.TestoPrestazione = cmbPrestazione_->currentIndex() >= 0 ? cmbPrestazione_->currentText() : QString();
    d.Prestazione = Globale::ValoreColonnaCombo(cmbPrestazione_, u"Codice"_s).toString();
    d.Numero = txtNumero_->text();
    d.DataContratto = dataDi(ucoDataContratto_);
    d.DataInizio = dataDi(ucoDataInizioContratto_);
    d.DataFine = dataDi(ucoDataFineContratto_);
    d.DataInstallazione = dataDi(ucoDataInstallazione_);
    d.Descrizione = txtDescrizione_->text();
    d.Riferimento = txtRiferimento_->text();
    d.FlRaggruppa = chkRaggruppa_->isChecked();
    // The mask keeps the four decimals that the field accepts and shows.
    d.Prezzo = Globale::ImportoDaTesto(txtPrezzo_->text(), u"##############0.0000"_s);
    d.PrezzoLicenza = ucoPrezzoLicenza_->Value();
    d.FlISTAT = chkIstat_->isChecked();
    d.AnnoIstat = txtAnnoISTAT_->text();
    d.Rivalutazione = ucoRivalutazione_->Value();
    d.FlNoArrotIstat = chkNoArrotIstat_->isChecked();
    // An empty field gives 0.
    d.TempoTrasferta = txtTempoTrasferta_->text().toDouble();
    d.CostoTrasferta = ucoCostoTrasferta_->Value();
    d.ResoData = dataDi(ucoResoData_);
    d.ResoDescrizione = txtResoDescrizione_->text();
    d.ElaboratoreSito = txtElaboratoreSito_->text();
    d.ElaboratoreMarca = txtElaboratoreMarca_->text();
    d.ElaboratoreModello = txtElaboratoreModello_->text();
    d.IdCIG = ucoCIG_->IdCIG;
    d.CigChiuso = d.IdCIG > 0 && ucoCIG_->FlChiuso().toBool();
    d.Note = txtNoteC_->toPlainText();
    d.Protocollo = txtProtocollo_->text();
    // Codes and names are added in step, so entry n of one list belongs to entry n of the other.
    for (int i = 0; i < lstContenuti_->count(); ++i) {
        const QListWidgetItem* it = lstContenuti_->item(i);
        if (!it->isSelected()) continue;
        d.Contenuti << it->data(Qt::UserRole).toString();
        d.NomiContenuti << it->text();
    }
    return d;
}

void SchedaContratti::Focalizza(Interna::CampoContratto campo) {
    using C = Interna::CampoContratto;
    QWidget* w = nullptr;
    switch (campo) {
        case C::Prestazione:
            w = cmbPrestazione_;
            break;
        case C::Numero:
            w = txtNumero_;
            break;
        case C::DataContratto:
            // The date controls are composites, so the focus has to go to the box inside them.
            w = ucoDataContratto_->casella();
            break;
        case C::Descrizione:
            w = txtDescrizione_;
            break;
        case C::DataInizio:
            w = ucoDataInizioContratto_->casella();
            break;
        case C::DataFine:
            w = ucoDataFineContratto_->casella();
            break;
        case C::DataInstallazione:
            w = ucoDataInstallazione_->casella();
            break;
        case C::AnnoIstat:
            w = txtAnnoISTAT_;
            break;
        case C::Prezzo:
            w = txtPrezzo_;
            break;
        case C::CIG:
            w = ucoCIG_;
            break;
        case C::Nessuno:
            break;
    }
    // The field may be locked by NumeroUscito or lie in a hidden frame; the focus then stays where
    // it is.
    if (w && w->isEnabled() && w->isVisible()) w->setFocus();
}

// Returns true only when the line has been stored. With conferma false, a refusal moves the focus
// to the field named in the result; the toolbar passes true and leaves the focus alone.
bool SchedaContratti::SalvaContratto(bool conferma) {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c || !cliFor_) return false;
    // An identifier of 0 would be taken for a new line further on. Without this test, a change
    // whose row is no longer active would be stored as a second line.
    if (!nuovo_ && !ProgressivoAttivo()) {
        Seams::prompt().warning(
            u"Attenzione, la riga contratto non è più selezionata, non è stato possibile aggiornarla"_s);
        return false;
    }
    const Interna::EsitoSalvataggio r = Interna::SalvaContratto(
        *c, Dettaglio(), nuovo_ ? 0 : ProgressivoAttivo(), Globale::Run().AnnoCorrente, Seams::today());
    if (!r.Salvato) {
        if (!conferma) Focalizza(r.Campo);
        return false;
    }
    nuovo_ = false;
    // The reload builds new rows and leaves none active, so the saved line is searched for again
    // below.
    CaricaContratti(cliFor_);
    // The saved line stays in sight.
    for (int i = 0; i < dbgContratti_->model().rowCount(); ++i) {
        const GridRow riga = dbgContratti_->model().rowAt(dbgContratti_->model().index(i, 0));
        // Compared by identifier, because after a new number or a new line the position in the
        // grid may differ.
        if (riga.isValid() && riga.value(u"Progressivo"_s).toLongLong() == r.Progressivo) {
            // Activating the row also fills the detail again, through the grid's handler, with the
            // values as stored.
            dbgContratti_->setActiveCell(riga);
            break;
        }
    }
    return true;
}

void SchedaContratti::Elimina() {
    // The identifier is taken once at the start, so what follows refers to the same line
    // throughout.
    const qint32 p = ProgressivoAttivo();
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!p || !c) return;
    // Shows the line as it was loaded, so the operator sees what is about to go and not a
    // half-made change.
    MostraContratto();
    if (Interna::EliminaContratto(*c, p, Globale::Run().UtenteCorrente.FlAdmin,
                                  Globale::Run().AnnoCorrente)) {
        lstContenuti_->clear();
        CaricaContratti(cliFor_);
    }
}

// Works on the customer, not on the active row. Printing and PDF differ only in the flag handed
// on.
void SchedaContratti::StampaContratto(bool pdf) {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c || !cliFor_) return;
    if (protocollo_) {
        // Set at each print because the request may have been replaced since. The callback uses
        // this tab, which also owns the request.
        protocollo_->attesa = [this](bool attiva) {
            if (attiva) {
                AttesaProtocollo_->show();
                AttesaProtocollo_->raise();
                // Qt stacks override cursors, so each call with true needs one with false after
                // it, or the wait cursor stays.
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // Takes the focus away from the fields, so keys pressed during the wait do not end
                // up in them.
                if (QWidget* t = parentWidget()) t->setFocus();
            } else {
                AttesaProtocollo_->hide();
                QApplication::restoreOverrideCursor();
            }
        };
    }
    Interna::StampaContratto(*c, cliFor_, pdf, Globale::Run().AnnoCorrente, protocollo_.get());
    // Runs after every print, whatever its outcome, so that data written by the print appears. It
    // also leaves no row active.
    CaricaContratti(cliFor_);
}

// The keys must match those of the toolbar; an unknown one does nothing. Exceptions are left to
// the handler in CostruisciBarra.
void SchedaContratti::Pulsante(const QString& chiave) {
    if (chiave == u"Nuovo") {
        Nuovo();
    } else if (chiave == u"Crea") {
        Crea();
    } else if (chiave == u"Modifica") {
        if (!dbgContratti_->activeRow().isValid()) return;
        // Comes before MostraContratto, so that the edit flag is already set and the row's buttons
        // stay disabled.
        AbilitaModificaContratto();
        MostraContratto();
        nuovo_ = false;
        txtNumero_->setFocus();
    } else if (chiave == u"Annulla") {
        Annulla();
    } else if (chiave == u"Elimina") {
        Elimina();
    } else if (chiave == u"Conferma") {
        // One button confirms both jobs, and an open renewal goes first.
        if (rinnovo_)
            ConfermaRinnovo();
        else
            (void)SalvaContratto(true);
    } else if (chiave == u"Stampa") {
        StampaContratto(false);
    } else if (chiave == u"PDF") {
        StampaContratto(true);
    }
}
