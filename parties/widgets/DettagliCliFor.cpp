/*
 * Runs the detail panels of the registry window: finds their controls, shows a CliFor record in
 * them, applies the rules that tie one field to another and gathers the content into a
 * claDettaglioCliFor. Text columns and ticks pass through the binder; numbers, dates, percentages
 * and look-ups are handled by hand. The rules are slots, but the loading methods also call them
 * directly, because a control already in the wanted state raises no signal. The key, revision,
 * category and progressive number of the record shown are remembered: Dettaglio hands on the first
 * two, and the proposal of a new number uses the others.
 */
#include "parties/widgets/DettagliCliFor.h"

#include "body/claEnte.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "charts/ucoPdcEP.h"
#include "charts/ucoPdcF.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/Revisione.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Amount.h"
#include "common/values/Valori.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/FormBinder.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoCollProf.h"
#include "lookups/ucoDocumenti.h"
#include "parties/claCliFor.h"
#include "parties/ucoCatCF.h"
#include "parties/ucoCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The key filter of a text box, kept on the box itself so that a rule may change it.
const char* const kModo = "Modo";
const char* const kIntere = "Intere";
const char* const kDecimali = "Decimali";

void filtro(QLineEdit* e, const QString& modo, int intere, int decimali = 0) {
    // The event filter reads these properties at each key press, so a new call takes effect from
    // the next key. Decimals left out go back to 0.
    e->setProperty(kModo, modo);
    e->setProperty(kIntere, intere);
    e->setProperty(kDecimali, decimali);
}

// The fixed value lists: shown text and the code the item carries.
struct Voce {
    const char* testo;
    const char* codice;
};
// CaricaCategorieEP compares these codes to pick a category list, so a code changed here has to be
// changed there too.
const Voce kEntiPrevidenziali[] = {
    {"2 - ENPAM - Ente Nazionale di Previdenza ed Assistenza dei Medici e degli Odontoiatri", "2"},
    {"4 - ENPAPI - Ente Nazionale di Previdenza e Assistenza della Professione Infermieristica", "4"},
    {"5 - INPS", "5"},
    {"A - ALTRO", "A"},
};
// The digit in the name is the code of the body, in the list above, under which these entries are
// offered.
const Voce kCategorieEP2[] = {
    {"N - Medico di assistenza primaria", "N"},
    {"O - Pediatra di libera scelta ", "O"},
    {"P - Medico specialista esterno", "P"},
    {"Q - Medico della Continuità assistenziale a tempo determinato", "Q"},
    {"R - Medico fiscale INPS", "R"},
    {"S - Medico convenzionato esterno INPS", "S"},
    {"T - Medico operante presso struttura accreditata SSN", "T"},
    {"U - Medico operante presso altri enti", "U"},
};
const Voce kCategorieEP4[] = {
    {"V - Infermieri prestatori d\u2019opera occasionali", "V"},
};
const Voce kCategorieEP5[] = {
    {"W - Gestione Separata INPS (Art. 2, comma 26, legge n. 335/95)", "W"},
    {"Z - Gestione ex Enpals", "Z"},
};
// Suggestions only: the combo is editable, and a stored code that is not listed here is still
// shown as text.
const char* const kTributi[] = {"1004", "1038", "1040", "1048", "1100"};
const Voce kSoci[] = {
    {"", ""}, {"Socio Ordinario", "O"}, {"Socio Sostenitore", "S"}, {"Socio Onorario", "X"}};
// The normal state carries the empty code, so choosing OK hands on an empty text and not a letter.
const Voce kStati[] = {
    {"OK", ""}, {"Bloccato", "B"}, {"Allertato", "A"}, {"Cessato", "C"}, {"Trattativa", "T"}};
const Voce kMacroCategorie[] = {
    {"", ""}, {"Associazione", "A"}, {"Fondazione", "F"}, {"Ordine", "O"}, {"Privato", "P"}};
const Voce kCategorieSt[] = {{"", ""},
                             {"Persona Fisica", "1"},
                             {"Persona Giuridica", "2"},
                             {"Studio/Libero Professionista/Ditta", "3"},
                             {"Associazione/Ente", "4"},
                             {"Pubblica Amministrazione", "5"}};

template <std::size_t N>
void aggiungiVoci(QComboBox* c, const Voce (&voci)[N]) {
    // The texts hold accented letters and a typographic apostrophe and need UTF-8; the codes are
    // plain ASCII.
    for (const Voce& v : voci) c->addItem(QString::fromUtf8(v.testo), QString::fromLatin1(v.codice));
}

// An in-house combo: text and code, only the text shown, no headers.
template <std::size_t N>
void riempiInterno(ComboColonne* c, const char* colonna, const Voce (&voci)[N]) {
    // The second column is hidden below but must keep the name Codice, by which SelezionaCombo and
    // ValoreColonnaCombo look for the value.
    c->setColonne({QString::fromLatin1(colonna), u"Codice"_s});
    for (const Voce& v : voci) c->aggiungiRiga({QString::fromUtf8(v.testo), QString::fromLatin1(v.codice)});
    Globale::ImpostaCombo(c, false, false);
    c->tabella()->setColumnHidden(1, true);
}

// The plain text boxes: control, column, key filter.
struct Casella {
    // An empty modo means that the constructor sets no key filter on the box; otherwise the two
    // lengths go to FiltraTasto together with it.
    const char* nome;
    const char* colonna;
    const char* modo;
    int intere;
    int decimali;
};
// clang-format off
const Casella kCaselle[] = {
    {"txtCodice", "Codice", "NP", 9, 0},
    {"txtRagSoc", "RagSoc", "", 0, 0},
    {"txtTitoloOnorifico", "TitoloOnorifico", "", 0, 0},
    {"txtPresso", "Presso", "", 0, 0},
    {"txtIndirizzo", "Indirizzo", "", 0, 0},
    {"txtCAP", "Cap", "NP", 5, 0},
    {"txtLocalita", "Localita", "", 0, 0},
    {"txtProvincia", "Provincia", ">A", 2, 0},
    {"txtNazione", "Nazione", "", 0, 0},
    {"txtCodStato", "CodStato", "NP", 3, 0},
    {"txtIdPaese", "IdPaese", ">A", 2, 0},
    {"txtCodFisc", "CodFisc", ">A", 16, 0},
    {"txtPIVA", "PIVA", "NP", 11, 0},
    {"txtTelefono", "Telefono", "", 0, 0},
    {"txtCellulare", "Cellulare", "", 0, 0},
    {"txtFax", "Fax", "", 0, 0},
    {"txtEmail", "email", "", 0, 0},
    {"txtPEC", "PEC", "", 0, 0},
    {"txtInternet", "Internet", "", 0, 0},
    {"txtBanca", "Banca", "", 0, 0},
    {"txtABI", "ABI", "NP", 5, 0},
    {"txtCAB", "CAB", "NP", 5, 0},
    {"txtIBAN", "IBAN", ">A", 34, 0},
    {"txtBicSwift", "BicSwift", ">A", 11, 0},
    {"txtQuietanzante", "Quietanzante", "", 0, 0},
    {"txtNote", "Note", "", 0, 0},
    {"txtProgressivo", "Progressivo", "NP", 9, 0},
    {"txtCodiceUfficioFPA", "CodiceUfficioFPA", ">A", 6, 0},
    {"txtCodiceSDI", "CodiceSDI", ">A", 7, 0},
    {"txtPecFattura", "PecFattura", "", 0, 0},
    {"txtCodiceIscrizione", "CodiceIscrizione", "", 0, 0},
    {"txtNumIscrizione", "NumIscrizione", "NP", 9, 0},
    {"txtSettori", "Settori", "", 0, 0},
    {"txtIscritti", "Iscritti", "NP", 3, 2},
    {"txtCognome", "Cognome", ">A", 30, 0},
    {"txtNome", "Nome", ">A", 30, 0},
    {"txtSesso", "Sesso", ">A", 1, 0},
    {"txtDataNascita", "DataNascita", "D", 10, 0},
    {"txtComuneNascita", "ComuneNascita", "", 0, 0},
    {"txtProvinciaNascita", "ProvinciaNascita", ">A", 2, 0},
    {"txtCodStatoNascita", "CodStatoNascita", "NP", 3, 0},
    {"txtRitenuta", "Ritenuta", "NV", 2, 2},
    {"txtCassaPrevidenza", "CassaPrevidenza", "NV", 2, 3},
    {"txtIVA", "IVA", "NV", 2, 2},
    {"txtINPS", "INPS", "NV", 2, 3},
    {"txtCatParticolari", "CuCatParticolari", ">A", 2, 0},
    {"txtEventiEcz", "CuEventiEcz", "NP", 2, 0},
    {"txtNumSocio", "NumSocio", "NP", 9, 0},
    {"txtContatto", "Contatto", "", 0, 0},
    {"txtRappresentante", "Rappresentante", "", 0, 0},
    {"txtNoteHelpDesk", "NoteHelpDesk", "", 0, 0},
    {"txtTravaso", "Travaso", "", 0, 0},
};
// The tick boxes and their columns.
struct Spunta {
    const char* nome;
    const char* colonna;
};
const Spunta kSpunte[] = {
    {"chkFlIscrittoAlbo", "FlIscrittoAlbo"}, {"chkFlIscrittoElenco", "FlIscrittoElenco"},
    {"chkFlIscrittoPraticanti", "FlIscrittoPraticanti"}, {"chkFlProfessionista", "FlProfessionista"},
    {"chkFlMod770", "FlMod770"}, {"chkFlPersonaFisica", "FlPersonaFisica"}, {"chkSoggettoFPA", "SoggettoFPA"},
    {"chkSplitPayment", "FlSplitPayment"}, {"chkFlNoElencoCF", "FlNoElencoCF"}, {"chkInvioAdE", "FlInvioAdE"},
    {"chkOrdine", "FlOrdine"},
};
// The percentages and the decimals their boxes show.
struct Percentuale {
    const char* colonna;
    int decimali;
};
// The general loop of MostraAnagrafica skips these columns and writes them with percentuale. The
// decimals have to agree with those of the same columns in kCaselle, or a box would show more
// digits than its key filter lets the user type.
const Percentuale kPercentuali[] = {{"Ritenuta", 2}, {"CassaPrevidenza", 3}, {"IVA", 2}, {"INPS", 3}};
// The caller's texts copied into the boxes when not empty.
const char* const kPrefill[] = {
    "TitoloOnorifico", "RagSoc", "Presso", "Indirizzo", "Cap", "Localita", "Provincia", "Nazione",
    "CodFisc", "Piva", "Telefono", "Cellulare", "Fax", "email", "PEC", "Internet", "Banca", "ABI", "CAB",
    "IBAN", "Cognome", "Nome",
};
// clang-format on

QString lat(const char* s) {
    return QString::fromLatin1(s);
}

// The box of a column in the frames (the prefill names VAT number "Piva").
QLineEdit* casellaDi(QWidget* a, QWidget* b, const QString& colonna) {
    // Column names are compared with their case, hence the change from Piva to PIVA. A name that
    // is not in kCaselle gives a null pointer, which the callers use untested, so names added to
    // kPrefill must also be in that table.
    const QString c = colonna == u"Piva"_s ? u"PIVA"_s : colonna;
    for (const Casella& k : kCaselle)
        if (c == lat(k.colonna)) {
            QLineEdit* e = a->findChild<QLineEdit*>(lat(k.nome));
            return e ? e : b->findChild<QLineEdit*>(lat(k.nome));
        }
    return nullptr;
}

QString percentuale(const Amount& a, int decimali) {
    return a.format(decimali, false);
}

bool selezionaCodice(QComboBox* c, const QString& codice) {
    // findData gives -1 for an unknown code, and index -1 leaves the combo with no choice. For
    // that reason an unknown code does not keep the earlier choice, and the caller learns of it
    // from the result.
    const int i = c->findData(codice);
    c->setCurrentIndex(i);
    return i >= 0;
}

// A control of the Designer file by name: a name the file lacks is a fault of
// the file, found at once.
template <typename T>
T* trova(QWidget* cornice, const char* nome) {
    T* w = cornice->findChild<T*>(lat(nome));
    // The assertion stops a debug build here; with assertions off the exception below does the
    // same work, so no caller receives a null pointer.
    Q_ASSERT_X(w, "DettagliCliFor", nome);
    if (!w) throw std::logic_error(std::string("controllo mancante: ") + nome);
    return w;
}

}  // namespace

// frmDettaglio is the QObject parent, so this object is destroyed together with that frame.
DettagliCliFor::DettagliCliFor(QWidget* frmDettaglio, QWidget* frmDatiProfessionali)
    : QObject(frmDettaglio), frmDettaglio_(frmDettaglio), frmDatiProfessionali_(frmDatiProfessionali) {
    setObjectName(u"DettagliCliFor"_s);
    trovaDettaglio();
    trovaDatiProfessionali();
    for (const Casella& k : kCaselle) {
        QLineEdit* e = casellaDi(frmDettaglio_, frmDatiProfessionali_, lat(k.colonna));
        e->setProperty("Tag", u"BL"_s);
        // Boxes without a filter mode get no event filter here; collega adds one to a few of them
        // for what happens when the focus leaves.
        if (*k.modo) {
            filtro(e, lat(k.modo), k.intere, k.decimali);
            e->installEventFilter(this);
        }
        // A box takes no more characters than its text column holds, typed or
        // pasted: the server kind refuses a longer value at the save.
        const Catalogo::Colonna* col = Catalogo::column(u"CliFor"_s, lat(k.colonna));
        if (col && col->type == FieldType::Text && col->size > 0) e->setMaxLength(col->size);
    }
    // The text columns shown as stored and the tick boxes go through the binder;
    // the boxes of numbers, dates and percentages, and the code of the KUVAS
    // register, are shown by hand (MostraAnagrafica).
    QVector<CampoLegato> campi;
    for (const Casella& k : kCaselle) {
        const Catalogo::Colonna* col = Catalogo::column(u"CliFor"_s, lat(k.colonna));
        if (col && col->type == FieldType::Text && lat(k.colonna) != u"CodiceIscrizione"_s)
            campi.push_back({k.nome, k.colonna});
    }
    for (const Spunta& k : kSpunte) campi.push_back({k.nome, k.colonna, TipoCampo::Flag});
    // The binder is given the whole window because the bound controls sit in two frames. Both
    // frames must therefore already be part of the window when this object is built.
    legame_ = new FormBinder(frmDettaglio_->window(), campi, u"CliFor"_s);
    collega();
    aggiungiVoci(cmbCuCodiceEP, kEntiPrevidenziali);
    // A combo that was empty selects the first item it receives, so without this line a new
    // subject would start with ENPAM chosen.
    cmbCuCodiceEP->setCurrentIndex(-1);
    for (const char* t : kTributi) cmbTributo->addItem(lat(t));
    cmbTributo->setCurrentIndex(-1);
    aggiungiVoci(cmbSocio, kSoci);
    cmbSocio->setCurrentIndex(-1);
    riempiInterno(cmbStato, "Stato", kStati);
    riempiInterno(cmbMacroCat, "MacroCategoria", kMacroCategorie);
    riempiInterno(cmbCategoriaSt, "CategoriaSt", kCategorieSt);
}

// The names must match the Designer file: trova throws at the first one missing, so a renamed
// control shows when the window is built and not when the field is first used.
void DettagliCliFor::trovaDettaglio() {
    QWidget* f = frmDettaglio_;
    txtCodice = trova<QLineEdit>(f, "txtCodice");
    txtRagSoc = trova<QLineEdit>(f, "txtRagSoc");
    txtTitoloOnorifico = trova<QLineEdit>(f, "txtTitoloOnorifico");
    txtPresso = trova<QLineEdit>(f, "txtPresso");
    txtIndirizzo = trova<QLineEdit>(f, "txtIndirizzo");
    txtCAP = trova<QLineEdit>(f, "txtCAP");
    txtLocalita = trova<QLineEdit>(f, "txtLocalita");
    txtProvincia = trova<QLineEdit>(f, "txtProvincia");
    txtNazione = trova<QLineEdit>(f, "txtNazione");
    txtCodStato = trova<QLineEdit>(f, "txtCodStato");
    txtIdPaese = trova<QLineEdit>(f, "txtIdPaese");
    txtCodFisc = trova<QLineEdit>(f, "txtCodFisc");
    txtPIVA = trova<QLineEdit>(f, "txtPIVA");
    txtTelefono = trova<QLineEdit>(f, "txtTelefono");
    txtCellulare = trova<QLineEdit>(f, "txtCellulare");
    txtFax = trova<QLineEdit>(f, "txtFax");
    txtEmail = trova<QLineEdit>(f, "txtEmail");
    txtPEC = trova<QLineEdit>(f, "txtPEC");
    txtInternet = trova<QLineEdit>(f, "txtInternet");
    cmbCodPag = trova<ComboColonne>(f, "cmbCodPag");
    txtBanca = trova<QLineEdit>(f, "txtBanca");
    txtABI = trova<QLineEdit>(f, "txtABI");
    txtCAB = trova<QLineEdit>(f, "txtCAB");
    txtIBAN = trova<QLineEdit>(f, "txtIBAN");
    txtBicSwift = trova<QLineEdit>(f, "txtBicSwift");
    txtQuietanzante = trova<QLineEdit>(f, "txtQuietanzante");
    ucoCliForDelegato = trova<ucoCliFor>(f, "ucoCliForDelegato");
    txtNote = trova<QLineEdit>(f, "txtNote");
    lblNote = trova<QLabel>(f, "lblNote");
    // The underscore keeps the member apart from the type of the same name; ucoPdcF_,
    // ucoDocumenti_ and ucoCollProf_ follow the same habit.
    ucoPdcEP_ = trova<ucoPdcEP>(f, "ucoPdcEP");
    ucoPdcEpCtp = trova<ucoPdcEP>(f, "ucoPdcEpCtp");
    ucoPdcF_ = trova<ucoPdcF>(f, "ucoPdcF");
    ucoCatCFDett = trova<ucoCatCF>(f, "ucoCatCFDett");
    txtProgressivo = trova<QLineEdit>(f, "txtProgressivo");
    ucoDataFine = trova<ucoData>(f, "ucoDataFine");
    chkFlPersonaFisica = trova<QCheckBox>(f, "chkFlPersonaFisica");
    cmbCuCodiceEP = trova<QComboBox>(f, "cmbCuCodiceEP");
    lblCuCodiceEP = trova<QLabel>(f, "lblCuCodiceEP");
    chkFlNoElencoCF = trova<QCheckBox>(f, "chkFlNoElencoCF");
    chkSoggettoFPA = trova<QCheckBox>(f, "chkSoggettoFPA");
    chkSplitPayment = trova<QCheckBox>(f, "chkSplitPayment");
    chkInvioAdE = trova<QCheckBox>(f, "chkInvioAdE");
    txtCodiceUfficioFPA = trova<QLineEdit>(f, "txtCodiceUfficioFPA");
    txtCodiceSDI = trova<QLineEdit>(f, "txtCodiceSDI");
    txtPecFattura = trova<QLineEdit>(f, "txtPecFattura");
    txtCodiceIscrizione = trova<QLineEdit>(f, "txtCodiceIscrizione");
    ucoDocumenti_ = trova<ucoDocumenti>(f, "ucoDocumenti");
}

void DettagliCliFor::trovaDatiProfessionali() {
    QWidget* f = frmDatiProfessionali_;
    chkFlIscrittoAlbo = trova<QCheckBox>(f, "chkFlIscrittoAlbo");
    chkFlIscrittoElenco = trova<QCheckBox>(f, "chkFlIscrittoElenco");
    chkFlIscrittoPraticanti = trova<QCheckBox>(f, "chkFlIscrittoPraticanti");
    txtNumIscrizione = trova<QLineEdit>(f, "txtNumIscrizione");
    txtSettori = trova<QLineEdit>(f, "txtSettori");
    chkOrdine = trova<QCheckBox>(f, "chkOrdine");
    txtIscritti = trova<QLineEdit>(f, "txtIscritti");
    chkFlMod770 = trova<QCheckBox>(f, "chkFlMod770");
    chkFlProfessionista = trova<QCheckBox>(f, "chkFlProfessionista");

    txtCognome = trova<QLineEdit>(f, "txtCognome");
    txtNome = trova<QLineEdit>(f, "txtNome");
    lstSesso = trova<QListWidget>(f, "lstSesso");
    txtSesso = trova<QLineEdit>(f, "txtSesso");
    txtDataNascita = trova<QLineEdit>(f, "txtDataNascita");
    txtComuneNascita = trova<QLineEdit>(f, "txtComuneNascita");
    txtProvinciaNascita = trova<QLineEdit>(f, "txtProvinciaNascita");
    txtCodStatoNascita = trova<QLineEdit>(f, "txtCodStatoNascita");

    fraProfessionista = trova<QGroupBox>(f, "fraProfessionista");
    ucoCollProf_ = trova<ucoCollProf>(f, "ucoCollProf");
    cmbTributo = trova<QComboBox>(f, "cmbTributo");
    txtRitenuta = trova<QLineEdit>(f, "txtRitenuta");
    txtCassaPrevidenza = trova<QLineEdit>(f, "txtCassaPrevidenza");
    txtIVA = trova<QLineEdit>(f, "txtIVA");
    txtINPS = trova<QLineEdit>(f, "txtINPS");

    ucoCliForEP = trova<ucoCliFor>(f, "ucoCliForEP");
    lblCuCodCatEP = trova<QLabel>(f, "lblCuCodCatEP");
    cmbCuCodCatEP = trova<QComboBox>(f, "cmbCuCodCatEP");
    txtCatParticolari = trova<QLineEdit>(f, "txtCatParticolari");
    txtEventiEcz = trova<QLineEdit>(f, "txtEventiEcz");

    fraSoci = trova<QGroupBox>(f, "fraSoci");
    cmbSocio = trova<QComboBox>(f, "cmbSocio");
    txtNumSocio = trova<QLineEdit>(f, "txtNumSocio");
    ucoDataIscrizione = trova<ucoData>(f, "ucoDataIscrizione");
    ucoDataCancellazione = trova<ucoData>(f, "ucoDataCancellazione");

    frmGestFendri = trova<QGroupBox>(f, "frmGestFendri");
    txtContatto = trova<QLineEdit>(f, "txtContatto");
    txtRappresentante = trova<QLineEdit>(f, "txtRappresentante");
    cmbStato = trova<ComboColonne>(f, "cmbStato");
    cmbMacroCat = trova<ComboColonne>(f, "cmbMacroCat");
    cmbCategoriaSt = trova<ComboColonne>(f, "cmbCategoriaSt");
    txtNoteHelpDesk = trova<QLineEdit>(f, "txtNoteHelpDesk");
    txtTravaso = trova<QLineEdit>(f, "txtTravaso");
}

void DettagliCliFor::collega() {
    connect(txtProvincia, &QLineEdit::textChanged, this, &DettagliCliFor::txtProvincia_Change);
    connect(txtProvinciaNascita, &QLineEdit::textChanged, this, &DettagliCliFor::txtProvinciaNascita_Change);
    connect(chkFlPersonaFisica, &QCheckBox::toggled, this, &DettagliCliFor::chkFlPersonaFisica_Click);
    // The three boxes share a handler; the lambda passes the box concerned, so that the handler
    // knows which one to leave ticked.
    for (QCheckBox* c : {chkFlIscrittoAlbo, chkFlIscrittoElenco, chkFlIscrittoPraticanti})
        connect(c, &QCheckBox::toggled, this, [this, c] { chkIscritto_Click(c); });
    connect(chkFlProfessionista, &QCheckBox::toggled, this, &DettagliCliFor::chkFlProfessionista_Click);
    connect(chkOrdine, &QCheckBox::toggled, this, &DettagliCliFor::chkOrdine_Click);
    connect(chkSoggettoFPA, &QCheckBox::toggled, this, &DettagliCliFor::chkSoggettoFPA_Click);
    connect(txtCodiceUfficioFPA, &QLineEdit::textChanged, this, &DettagliCliFor::txtCodiceUfficioFPA_Change);
    // Two boxes lead to one slot, because filling either of them rules out the office code.
    connect(txtCodiceSDI, &QLineEdit::textChanged, this, &DettagliCliFor::txtCodiceSDI_Change);
    connect(txtPecFattura, &QLineEdit::textChanged, this, &DettagliCliFor::txtCodiceSDI_Change);
    connect(lstSesso, &QListWidget::currentRowChanged, this, &DettagliCliFor::lstSesso_Click);
    connect(txtSesso, &QLineEdit::textChanged, this, &DettagliCliFor::txtSesso_Change);
    connect(ucoCatCFDett, &ComboRicerca::Change, this, &DettagliCliFor::ucoCatCFDett_Change);
    connect(ucoCollProf_, &ComboRicerca::Change, this, &DettagliCliFor::ucoCollProf_Change);
    connect(ucoCliForEP, &CampoRicerca::AfterClick, this, &DettagliCliFor::ucoCliForEP_Change);
    connect(ucoPdcEP_, &CampoRicerca::AfterClick, this, &DettagliCliFor::ucoPdcEP_AfterClick);
    // The cast gives the braced list a single element type, as cmbCodPag is a ComboColonne and the
    // others are plain combos.
    for (QComboBox* c : {static_cast<QComboBox*>(cmbCodPag), cmbTributo, cmbCuCodCatEP, cmbCuCodiceEP})
        c->installEventFilter(this);
    cmbTributo->lineEdit()->installEventFilter(this);  // the typed text takes the keys
    ucoCatCFDett->combo()->installEventFilter(this);
    txtLocalita->installEventFilter(this);
    txtNazione->installEventFilter(this);
}

bool DettagliCliFor::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == txtLocalita || o == txtNazione) {
            auto* t = static_cast<QLineEdit*>(o);
            t->setText(t->text().toUpper());
        } else if (o == ucoCatCFDett->combo()) {
            ucoCatCFDett_LostFocus();
        }
        // The box still has to see the loss of focus itself, so the event is passed on.
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    // The category combo is left out because it clears itself on Delete.
    if (auto* c = qobject_cast<QComboBox*>(o); c && o != ucoCatCFDett->combo()) {
        if (ke->key() != Qt::Key_Delete) return false;
        // cmb_KeyDown has key numbers of its own: 46 stands for Delete here, as 120 stands for F9
        // below, and neither is a Qt key value.
        cmb_KeyDown(c, 46);
        return true;
    }
    auto* t = qobject_cast<QLineEdit*>(o);
    if (!t) return false;
    // In an editable combo the focus is in the inner line edit, so Delete arrives from there and
    // not from the combo.
    if (t == cmbTributo->lineEdit()) {
        if (ke->key() != Qt::Key_Delete) return false;
        cmb_KeyDown(cmbTributo, 46);
        return true;
    }
    if (t == txtIdPaese && ke->key() == Qt::Key_F9) {
        txtIdPaese_KeyDown(120);
        return true;
    }
    const QString modo = t->property(kModo).toString();
    // Boxes watched only for the loss of focus, such as the town and the country, have no mode and
    // take the key as it is.
    if (modo.isEmpty()) return false;
    // Returning true withholds the key from the box; only the result NonCarattere lets it through.
    return Globale::FiltraTasto(t, ke, modo, t->property(kIntere).toInt(), t->property(kDecimali).toInt()) !=
           EsitoTasto::NonCarattere;
}

void DettagliCliFor::Inizializza() {
    ucoPdcEP_->Clear();
    // Clear comes first and FlagCF after it, here and wherever this class empties the look-up, so
    // that the setting holds whatever Clear does to it.
    ucoPdcEP_->FlagCF = u"CF"_s;
    ucoPdcEpCtp->Clear();
    ucoPdcF_->Clear();
    // Limits this picker to social-security bodies. Clear does not touch the flag, so setting it
    // once is enough.
    ucoCliForEP->flEP = true;
    // The contra account and the financial account exclude each other: FlCoGe shows the first with
    // its label, otherwise the second is shown.
    const bool economica = Globale::Run().FlCoGe;
    ucoPdcEpCtp->setVisible(economica);
    frmDettaglio_->findChild<QLabel*>(u"lblPdcEpCtp"_s)->setVisible(economica);
    ucoPdcF_->setVisible(!economica);
    frmDettaglio_->findChild<QLabel*>(u"lblPdcF"_s)->setVisible(!economica);

    // The same condition decides in MostraAnagrafica whether the three combos of this group are
    // filled; the two tests have to stay alike.
    const bool interno = Globale::Run().FlInterna || Globale::Ente().FlGestFendri;
    frmGestFendri->setVisible(interno);
    for (const char* l : {"lblTelefono", "lblCellulare", "lblFax"})
        frmDettaglio_->findChild<QLabel*>(lat(l))->setEnabled(!interno);
    txtTravaso->setVisible(Globale::Run().FlDebug);
    fraSoci->setVisible(claAbilitazioni().GestioneSoci());
    txtCodiceIscrizione->setVisible(claCliFor::EnteKUVAS());
    // With no code to select, these two calls bring the dependent controls to their starting
    // state: no category, no body chosen and the label back to "Note".
    CaricaCategorieEP({});
    SelezionaEntePrevidenziale({});
}

void DettagliCliFor::CaricaPagamenti() {
    cmbCodPag->setColonne({u"Descrizione"_s, u"Codice"_s});
    Globale::ImpostaCombo(cmbCodPag, false, true);
    // A failed read is reported and the window goes on, with whatever rows had arrived before the
    // error.
    try {
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT Descrizione, Codice FROM TabPag ORDER BY Descrizione"_s);
        while (q.next()) cmbCodPag->aggiungiRiga({q.text(0), q.text(1)});
    } catch (const std::exception& e) {
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
    }
    cmbCodPag->tabella()->setColumnHidden(1, true);
    cmbCodPag->setCurrentIndex(-1);
}

void DettagliCliFor::CaricaCategorieEP(const QString& codice) {
    QString ente;
    if (ucoCliForEP->Codice != 0) {
        // The categories depend on the body chosen in ucoCliForEP, so its own record is read to
        // learn its code. A body with code 4, for example, offers the single entry V.
        claCliFor s;
        if (s.Cerca(ucoCliForEP->Codice) == claCliFor::EsitoCerca::Trovato) ente = s.CuCodiceEP;
    }
    if (!ente.isEmpty()) {
        cmbCuCodCatEP->clear();
        if (ente == u"2"_s)
            aggiungiVoci(cmbCuCodCatEP, kCategorieEP2);
        else if (ente == u"4"_s)
            aggiungiVoci(cmbCuCodCatEP, kCategorieEP4);
        else if (ente == u"5"_s)
            aggiungiVoci(cmbCuCodCatEP, kCategorieEP5);
    }
    // Without a body the old items stay in the combo, but it is hidden and set to no choice, so
    // Dettaglio takes an empty text from it.
    cmbCuCodCatEP->setVisible(!ente.isEmpty());
    lblCuCodCatEP->setVisible(!ente.isEmpty());
    cmbCuCodCatEP->setCurrentIndex(-1);
    // Must follow the refill, since the code is looked for among the entries just added.
    if (!codice.isEmpty()) selezionaCodice(cmbCuCodCatEP, codice);
}

void DettagliCliFor::SelezionaEntePrevidenziale(const QString& codice) {
    // Both an empty and an unknown code end with no body chosen. The label follows the outcome:
    // with a body the notes box is headed as its company code, otherwise as plain notes.
    const bool scelto = !codice.isEmpty() && selezionaCodice(cmbCuCodiceEP, codice);
    if (!scelto) cmbCuCodiceEP->setCurrentIndex(-1);
    lblNote->setText(scelto ? u"Cod.Azienda EP"_s : u"Note"_s);
}

void DettagliCliFor::ImpostaDefaultFPA() {
    if (Globale::Run().AnnoCorrente >= 2019) {
        chkSoggettoFPA->setChecked(true);
        // The slot is called directly because setChecked raises nothing when the box was already
        // ticked, and the three invoicing boxes could then stay shut.
        chkSoggettoFPA_Click();
        chkSoggettoFPA->setVisible(false);
    } else {
        chkSoggettoFPA->setVisible(true);
    }
}

bool DettagliCliFor::MostraAnagrafica(int codice) {
    db::Query q;
    // A failed read and a missing subject give the same answer, and in both cases the panels still
    // show what they showed before.
    try {
        q = Globale::ConnessioneEnte().query(u"SELECT * FROM CliFor WHERE Codice = ?"_s, {codice});
        if (!q.next()) return false;
    } catch (const std::exception&) {
        return false;
    }
    // The record is shown locked; this class does not enable the frames again, which is left to
    // its user.
    frmDettaglio_->setEnabled(false);
    frmDatiProfessionali_->setEnabled(false);
    // Key and revision are stored before the display starts, so Dettaglio can hand them on even if
    // one of the values below cannot be shown.
    codiceMostrato_ = codice;
    revisioneMostrata_ = db::LeggiRevisione(q);
    // One unreadable value leaves the rest shown: the display never reports.
    try {
        const bool kuvas = claCliFor::EnteKUVAS();
        // A column the row does not have gives an empty value, and its box is then emptied like
        // that of a null one.
        auto colonna = [&](const QString& c) { return q.hasColumn(c) ? q.value(c) : QVariant(); };
        auto percentuale_ = [](const QString& c) {
            for (const Percentuale& p : kPercentuali)
                if (c == lat(p.colonna)) return true;
            return false;
        };
        QVariantMap record;
        // Each bound column gets an entry, an empty one if need be, so the binder also receives
        // the columns that have no value in this record.
        for (const CampoLegato& k : legame_->campi()) record.insert(k.colonna, colonna(k.colonna));
        legame_->daRecord(record);
        for (const Casella& k : kCaselle) {
            const QString c = lat(k.colonna);
            QLineEdit* e = casellaDi(frmDettaglio_, frmDatiProfessionali_, c);
            // Left out are the register code when the body is not KUVAS, the percentages, which
            // are written further down with their decimals, and the columns already shown by the
            // binder.
            if ((c == u"CodiceIscrizione"_s && !kuvas) || percentuale_(c) || legame_->controllo(c)) continue;
            const QVariant v = colonna(c);
            // A member number of 0 is shown like a missing one, as an empty box, while other
            // numbers keep their zero.
            if (c == u"DataNascita"_s)
                e->setText(v.isNull() ? QString() : q.date(c).toString(u"dd/MM/yyyy"_s));
            else if (c == u"NumSocio"_s)
                e->setText(v.isNull() || v.toLongLong() == 0 ? QString() : v.toString());
            else if (c == u"Progressivo"_s)
                e->setText(v.toString().trimmed());
            else
                e->setText(v.isNull() ? QString() : v.toString());
        }
        if (kuvas) txtCodiceIscrizione->setVisible(true);

        // The null test comes first, so the list is searched only for a stored code. A code no
        // longer in the list leaves no choice, not that of the subject shown before.
        if (q.isNull(u"CodPag"_s) || Globale::SelezionaCombo(cmbCodPag, u"Codice"_s, q.text(u"CodPag"_s)) ==
                                         EsitoSelezione::NonTrovato)
            cmbCodPag->setCurrentIndex(-1);
        if (q.isNull(u"CliForDelegato"_s) || !ucoCliForDelegato->Cerca(q.toInt(u"CliForDelegato"_s)))
            ucoCliForDelegato->Clear();
        // A box already in its state runs its rule all the same.
        chkFlPersonaFisica_Click();
        chkFlProfessionista_Click();
        chkOrdine_Click();
        chkSoggettoFPA_Click();
        // Has to follow chkFlPersonaFisica_Click, which drops the body for a natural person; in
        // the opposite order the stored code would be lost.
        SelezionaEntePrevidenziale(q.text(u"CuCodiceEP"_s));

        ucoCollProf_->Codice(q.toInt(u"CollProf"_s));
        if (q.isNull(u"CollProf"_s)) ucoCollProf_->Clear();
        // The lines from here to the percentages come after the professional category on purpose:
        // ucoCollProf_Change writes the tax code and the withholding of the category, and the
        // subject's own values must be the last written.
        cmbTributo->setCurrentIndex(cmbTributo->findText(q.text(u"Tributo"_s)));
        // Shows a stored code that is not among the suggestions: for "9999" findText gives -1 and
        // only this line brings the text into the box.
        cmbTributo->setEditText(q.text(u"Tributo"_s));
        for (const Percentuale& p : kPercentuali) {
            const QString c = lat(p.colonna);
            casellaDi(frmDettaglio_, frmDatiProfessionali_, c)->setText(percentuale(q.amount(c), p.decimali));
        }
        if (const int ep = q.toInt(u"CuCliForEP"_s); ep == 0 || !ucoCliForEP->Cerca(ep)) ucoCliForEP->Clear();
        // The look-up by code raises no AfterClick, so the categories are loaded here, after the
        // body, whose code they depend on.
        CaricaCategorieEP(q.text(u"CuCodCatEP"_s));

        // An account look-up shows the stored account with its description, when
        // the chart has it.
        auto conto = [&q](ucoPdcEP* u, const QString& prefisso) {
            u->Clear();
            // The prefix selects the column group: with "Ctp" these are CtpMastro, CtpConto and
            // CtpPartita. The three numbers stay set even if the chart lacks the account, but the
            // text is then empty, and Dettaglio takes the numbers only when a text is shown.
            u->Mastro = q.toInt(prefisso + u"Mastro"_s);
            u->Conto = q.toInt(prefisso + u"Conto"_s);
            u->Partita = q.toInt(prefisso + u"Partita"_s);
            claPdcEP c;
            u->Text(c.Cerca(u->Mastro, u->Conto, u->Partita) == claPdcEP::EsitoCerca::Trovato
                        ? c.DescrizioneExt
                        : QString());
        };
        conto(ucoPdcEP_, QString());
        ucoPdcEP_->FlagCF = u"CF"_s;
        conto(ucoPdcEpCtp, u"Ctp"_s);
        ucoPdcF_->Clear();
        ucoPdcF_->Tipo = q.text(u"PdcFTipo"_s);
        ucoPdcF_->Titolo = q.toInt(u"PdcFTitolo"_s);
        ucoPdcF_->Categoria = q.toInt(u"PdcFCategoria"_s);
        ucoPdcF_->Capitolo = q.toInt(u"PdcFCapitolo"_s);
        ucoPdcF_->Voce = q.toInt(u"PdcFVoce"_s);
        claPdcF f;
        ucoPdcF_->Text(f.Cerca(ucoPdcF_->Tipo, ucoPdcF_->Titolo, ucoPdcF_->Categoria, ucoPdcF_->Capitolo,
                               ucoPdcF_->Voce) == claPdcF::EsitoCerca::Trovato
                           ? f.DescrizioneExt
                           : QString());

        // The two saved values must be in place before ucoCatCFDett_Change runs, because the
        // number it proposes is worked out from them.
        categoriaSalvata_ = q.text(u"Categoria"_s);
        progressivoSalvato_ = q.integer(u"Progressivo"_s);
        if (categoriaSalvata_.isEmpty())
            ucoCatCFDett->Clear();
        else
            ucoCatCFDett->Codice(categoriaSalvata_);
        ucoCatCFDett_Change();
        // The category rule has just written a proposed number into this box; the stored one
        // replaces it.
        txtProgressivo->setText(q.text(u"Progressivo"_s).trimmed());
        ucoDataFine->Text(q.isNull(u"DataFine"_s) ? QString()
                                                  : q.date(u"DataFine"_s).toString(u"dd/MM/yyyy"_s));

        // Apri takes no arguments, so the subject and the procedure name have to be set before it.
        ucoDocumenti_->CliFor = codice;
        ucoDocumenti_->Procedura = u"mnuCliFor"_s;
        ucoDocumenti_->Apri();

        if (Globale::Run().FlInterna || Globale::Ente().FlGestFendri) {
            for (auto [combo, c] : {std::pair{cmbStato, "Stato"}, std::pair{cmbMacroCat, "MacroCategoria"},
                                    std::pair{cmbCategoriaSt, "CategoriaSt"}})
                if (Globale::SelezionaCombo(combo, u"Codice"_s, q.text(lat(c))) == EsitoSelezione::NonTrovato)
                    combo->setCurrentIndex(-1);
        }
        if (claAbilitazioni().GestioneSoci()) {
            if (!selezionaCodice(cmbSocio, q.text(u"CodSocio"_s))) cmbSocio->setCurrentIndex(-1);
            // The stored code is kept on the combo itself, where it outlasts a change of the
            // choice.
            cmbSocio->setProperty("ValorePrecedente", q.text(u"CodSocio"_s));
            ucoDataIscrizione->Text(q.isNull(u"DataIscrizione"_s)
                                        ? QString()
                                        : q.date(u"DataIscrizione"_s).toString(u"dd/MM/yyyy"_s));
            ucoDataCancellazione->Text(q.isNull(u"DataCancellazione"_s)
                                           ? QString()
                                           : q.date(u"DataCancellazione"_s).toString(u"dd/MM/yyyy"_s));
        }
    } catch (const std::exception&) {
    }
    // True says that the subject exists, not that its fields were all shown: an error in the block
    // above does not change the result.
    return true;
}

void DettagliCliFor::PulisciDettagli() {
    cmbTributo->setEditText(QString());
    // If a row was selected, this raises currentRowChanged, and lstSesso_Click then empties the
    // letter box as well.
    lstSesso->setCurrentRow(-1);
    ucoPdcEP_->Clear();
    ucoPdcEP_->FlagCF = u"CF"_s;
    ucoPdcEpCtp->Clear();
    ucoPdcF_->Clear();
    ucoCatCFDett->Clear();
    ucoCliForEP->Clear();
    // Follows the clearing of ucoCliForEP: with its code at 0 the category combo is hidden.
    CaricaCategorieEP({});
    ucoCliForDelegato->Clear();
    ucoDocumenti_->Clear();
    SelezionaEntePrevidenziale({});
    filtro(txtCodFisc, u">A"_s, 16);
    // These boxes are opened by the rules on the provinces and on electronic invoicing, so they
    // start shut; ApplicaRegole opens them when the values ask for it.
    for (QWidget* w :
         {txtCodStato, txtIdPaese, txtCodStatoNascita, txtCodiceUfficioFPA, txtCodiceSDI, txtPecFattura})
        w->setEnabled(false);
    txtProgressivo->setEnabled(false);
    // From here on the panel belongs to no stored subject, so a later proposal of a number is not
    // tied to the category of the one just removed.
    codiceMostrato_ = 0;
    categoriaSalvata_.clear();
    progressivoSalvato_ = 0;
}

void DettagliCliFor::ApplicaRegole() {
    // Runs the rules by hand to bring the enabled state of the boxes in line with the values
    // present, whether or not those have changed.
    txtProvincia_Change();
    txtProvinciaNascita_Change();
    chkFlPersonaFisica_Click();
    chkFlProfessionista_Click();
    chkOrdine_Click();
    chkSoggettoFPA_Click();
    // Stricter than ucoCatCFDett_Change, as the body must also use categories, and it proposes no
    // number, so the one in the box is kept.
    txtProgressivo->setEnabled(Globale::Ente().FlCategorieCF && !ucoCatCFDett->Text().isEmpty());
}

void DettagliCliFor::PreparaNuovo() {
    for (QCheckBox* c : {chkFlIscrittoAlbo, chkFlIscrittoElenco, chkFlIscrittoPraticanti, chkFlProfessionista,
                         chkFlMod770, chkFlPersonaFisica, chkSplitPayment, chkFlNoElencoCF, chkInvioAdE})
        c->setChecked(false);
    // Called directly, because boxes that were already unticked have raised no signal above.
    chkFlPersonaFisica_Click();
    chkFlProfessionista_Click();
    ImpostaDefaultFPA();
    txtRagSoc->setFocus();
}

claDettaglioCliFor DettagliCliFor::Dettaglio() const {
    claDettaglioCliFor d;
    const QVariantMap legati = legame_->record();
    for (const Casella& k : kCaselle) {
        const QString c = lat(k.colonna);
        // A bound column is taken from the binder; the others are read as the raw text of their
        // box, so numbers and dates travel as typed.
        d.Testi.insert(c, legati.contains(c) ? legati.value(c).toString()
                                             : casellaDi(frmDettaglio_, frmDatiProfessionali_, c)->text());
    }
    for (const Spunta& s : kSpunte) d.Flag.insert(lat(s.colonna), legati.value(lat(s.colonna)).toBool());
    // These go out as the text shown, code in front, such as "5 - INPS", whereas CodSocio below is
    // the bare code held by the item.
    d.Testi.insert(u"CuCodiceEP"_s, cmbCuCodiceEP->currentText());
    d.Testi.insert(u"CuCodCatEP"_s, cmbCuCodCatEP->currentText());
    d.Testi.insert(u"Tributo"_s, cmbTributo->currentText());
    for (auto [combo, c] : {std::pair{cmbStato, "Stato"}, std::pair{cmbMacroCat, "MacroCategoria"},
                            std::pair{cmbCategoriaSt, "CategoriaSt"}})
        d.Testi.insert(lat(c), Globale::ValoreColonnaCombo(combo, u"Codice"_s).toString());
    d.Testi.insert(u"CodSocio"_s, cmbSocio->currentData().toString());
    d.Testi.insert(u"DataFine"_s, ucoDataFine->FormattedText());
    d.Testi.insert(u"DataIscrizione"_s, ucoDataIscrizione->FormattedText());
    d.Testi.insert(u"DataCancellazione"_s, ucoDataCancellazione->FormattedText());
    if (!cmbCodPag->currentText().isEmpty())
        d.CodPag = Globale::ValoreColonnaCombo(cmbCodPag, u"Codice"_s).toString();
    d.CliForDelegato = ucoCliForDelegato->Codice;
    d.CuCliForEP = ucoCliForEP->Codice;
    // The text, not the code, tells whether a category is chosen; without one the code is set to
    // 0.
    d.CollProfScelta = !ucoCollProf_->Text().isEmpty();
    d.CollProf = d.CollProfScelta ? ucoCollProf_->Codice() : 0;
    // An account counts only if its text is not empty. Emptying the box is therefore enough to
    // drop the account, even while the three numbers are still in the look-up.
    if (!ucoPdcEP_->Text().isEmpty()) d.ContoEP = {ucoPdcEP_->Mastro, ucoPdcEP_->Conto, ucoPdcEP_->Partita};
    if (!ucoPdcEpCtp->Text().isEmpty())
        d.ContoCtp = {ucoPdcEpCtp->Mastro, ucoPdcEpCtp->Conto, ucoPdcEpCtp->Partita};
    if (!ucoPdcF_->Text().isEmpty())
        d.ContoF = {ucoPdcF_->Tipo, ucoPdcF_->Titolo, ucoPdcF_->Categoria, ucoPdcF_->Capitolo,
                    ucoPdcF_->Voce};
    if (!ucoCatCFDett->Text().isEmpty()) d.Categoria = ucoCatCFDett->Codice();
    d.Nuovo = Nuovo();
    // The key the record was read with. The code box among the texts may have been edited since,
    // so the two can differ.
    d.CodiceOriginale = codiceMostrato_;
    d.Revisione = revisioneMostrata_;
    return d;
}

void DettagliCliFor::Riporta(const claDettaglioCliFor& d) {
    // Takes over the revision carried by d, so that the next Dettaglio hands on that one and not
    // the one read with the record.
    revisioneMostrata_ = d.Revisione;
    // Only the values present in d are written back; a box without one keeps its text.
    for (const char* c : {"IdPaese", "Nazione", "Codice"})
        if (d.Testi.contains(lat(c)))
            casellaDi(frmDettaglio_, frmDatiProfessionali_, lat(c))->setText(d.testo(lat(c)));
}

void DettagliCliFor::ApplicaDatiChiamante(const QVariantMap& campi) {
    for (const char* c : kPrefill) {
        const QString v = campi.value(lat(c)).toString();
        // An empty value from the caller does not wipe a box, so texts already there survive.
        if (!v.isEmpty()) casellaDi(frmDettaglio_, frmDatiProfessionali_, lat(c))->setText(v);
    }
    const QString codPag = campi.value(u"CodPag"_s).toString();
    if (!codPag.isEmpty()) (void)Globale::SelezionaCombo(cmbCodPag, u"Codice"_s, codPag);
    // Unlike the texts, the two ticks take over a missing value as well: it reads as false and
    // unticks the box.
    chkFlProfessionista->setChecked(campi.value(u"FlProfessionista"_s).toBool());
    chkFlPersonaFisica->setChecked(campi.value(u"FlPersonaFisica"_s).toBool());
    chkFlProfessionista_Click();
    chkFlPersonaFisica_Click();
    // The percentages keep the decimals their boxes show: three for the pension
    // fund and the INPS contribution.
    const struct {
        // The caller's name can differ from the column, as AliquotaIVA does from IVA, so
        // kPercentuali cannot be used here.
        const char* campo;
        QLineEdit* casella;
        int decimali;
    } percentuali[] = {
        {"Ritenuta", txtRitenuta, 2},
        {"CassaPrevidenza", txtCassaPrevidenza, 3},
        {"AliquotaIVA", txtIVA, 2},
        {"INPS", txtINPS, 3},
    };
    for (const auto& p : percentuali) {
        const QVariant v = campi.value(lat(p.campo));
        const Amount a = v.canConvert<Amount>() ? v.value<Amount>() : Amount();
        // A missing percentage becomes a zero Amount and is skipped, and so is a true zero: the
        // box keeps what it had.
        if (a != Amount()) p.casella->setText(percentuale(a, p.decimali));
    }
    const QString categoria = campi.value(u"Categoria"_s).toString();
    if (!categoria.isEmpty()) {
        ucoCatCFDett->Codice(categoria);
        // Called directly so that the number is opened and proposed even if the selection above
        // changed nothing.
        ucoCatCFDett_Change();
    }
}

// --- field rules ----------------------------------------------------------------------

void DettagliCliFor::txtProvincia_Change() {
    // EE marks a foreign address: it opens the state and country codes and lets the VAT box take
    // letters. With a province such as MI only the numeric filter applies. Text already in the
    // boxes is neither cleared nor checked again.
    const bool estero = txtProvincia->text() == u"EE"_s;
    txtCodStato->setEnabled(estero);
    txtIdPaese->setEnabled(estero);
    filtro(txtPIVA, estero ? u">A"_s : u"NP"_s, 11);
}

void DettagliCliFor::txtProvinciaNascita_Change() {
    txtCodStatoNascita->setEnabled(txtProvinciaNascita->text() == u"EE"_s);
}

void DettagliCliFor::chkFlPersonaFisica_Click() {
    const bool fisica = chkFlPersonaFisica->isChecked();
    cmbCuCodiceEP->setVisible(!fisica);
    lblCuCodiceEP->setVisible(!fisica);
    // The combo is hidden at this point, but Dettaglio would still read it, so the choice is
    // removed as well.
    if (fisica) SelezionaEntePrevidenziale({});
    // The fiscal code box takes a person's 16 characters or a company's 11 digits
    // either way: letters typed before the box is ticked are not dropped; the code
    // is checked when the subject is saved.
}

void DettagliCliFor::chkIscritto_Click(QCheckBox* spuntata) {
    // Unticking the others below calls this slot again for them; the return ends that chain, and
    // it also lets the user leave the three boxes unticked.
    if (!spuntata->isChecked()) return;
    for (QCheckBox* c : {chkFlIscrittoAlbo, chkFlIscrittoElenco, chkFlIscrittoPraticanti})
        if (c != spuntata) c->setChecked(false);
}

void DettagliCliFor::chkFlProfessionista_Click() {
    // Disabling the group shuts the controls inside it without emptying them, so their values are
    // back in reach when the box is ticked again.
    fraProfessionista->setEnabled(chkFlProfessionista->isChecked());
}

void DettagliCliFor::chkOrdine_Click() {
    txtIscritti->setEnabled(chkOrdine->isChecked());
}

void DettagliCliFor::chkSoggettoFPA_Click() {
    const bool fpa = chkSoggettoFPA->isChecked();
    for (QWidget* w : {txtCodiceUfficioFPA, txtCodiceSDI, txtPecFattura}) w->setEnabled(fpa);
}

void DettagliCliFor::txtCodiceUfficioFPA_Change() {
    // The office code excludes the SDI code and the certified mail address. Without inRegola_,
    // clearing the SDI code while the mail address is still filled would run txtCodiceSDI_Change,
    // which would erase the office code being typed.
    if (inRegola_ || txtCodiceUfficioFPA->text().isEmpty()) return;
    inRegola_ = true;
    txtCodiceSDI->clear();
    txtPecFattura->clear();
    inRegola_ = false;
}

void DettagliCliFor::txtCodiceSDI_Change() {
    // Emptying these two boxes does not touch the office code; only a filled one displaces it.
    if (inRegola_ || (txtCodiceSDI->text().isEmpty() && txtPecFattura->text().isEmpty())) return;
    inRegola_ = true;
    txtCodiceUfficioFPA->clear();
    inRegola_ = false;
}

void DettagliCliFor::lstSesso_Click() {
    const int r = lstSesso->currentRow();
    const QString s = r == 0 ? u"M"_s : r == 1 ? u"F"_s : QString();
    // The comparison ends the exchange between list and box: once the text agrees, nothing more is
    // written.
    if (txtSesso->text() != s) txtSesso->setText(s);
}

void DettagliCliFor::txtSesso_Change() {
    const QString s = txtSesso->text();
    const int r = s == u"M"_s ? 0 : s == u"F"_s ? 1 : -1;
    if (lstSesso->currentRow() != r) {
        // For a letter other than M or F the row becomes -1. Unblocked, that change would run
        // lstSesso_Click, which would answer with an empty text and erase what was typed.
        const QSignalBlocker b(lstSesso);
        lstSesso->setCurrentRow(r);
    }
}

void DettagliCliFor::prossimoProgressivo() {
    // Both the chosen category and the saved one are passed, so the rule for the number stays in
    // claDettaglioCliFor; the saved values have to be current before this call.
    txtProgressivo->setText(QString::number(claDettaglioCliFor::ProgressivoProposto(
        ucoCatCFDett->Codice(), Nuovo(), categoriaSalvata_, progressivoSalvato_)));
}

void DettagliCliFor::ucoCatCFDett_Change() {
    if (ucoCatCFDett->Text().isEmpty()) {
        // A progressive number counts within a category, so it goes when the category does.
        txtProgressivo->clear();
        txtProgressivo->setEnabled(false);
        return;
    }
    txtProgressivo->setEnabled(true);
    // Replaces the number in the box at each change of category, even one typed by hand.
    prossimoProgressivo();
}

void DettagliCliFor::ucoCatCFDett_LostFocus() {
    // Fills only an empty box: a number that the user has typed is kept when the focus leaves the
    // category.
    if (!ucoCatCFDett->Text().isEmpty() && txtProgressivo->text().isEmpty()) prossimoProgressivo();
}

void DettagliCliFor::ucoCollProf_Change() {
    // Leggi comes first, since the tax code and the rate used below are those of the category it
    // reads.
    ucoCollProf_->Leggi();
    const int i = cmbTributo->findText(ucoCollProf_->Tributo);
    // A tax code that is not among the suggestions leaves the present one, while the withholding
    // is replaced in either case.
    if (i >= 0) cmbTributo->setCurrentIndex(i);
    txtRitenuta->setText(percentuale(ucoCollProf_->RA, 2));
}

void DettagliCliFor::ucoCliForEP_Change() {
    // A different body has different categories, so no earlier code is carried over.
    CaricaCategorieEP({});
}

void DettagliCliFor::ucoPdcEP_AfterClick() {
    ucoPdcEP_->Flag.clear();
    ucoPdcEP_->FlagCF = u"CF"_s;
}

void DettagliCliFor::txtIdPaese_KeyDown(int tasto) {
    // The country code can be changed only while the province rule keeps the box open.
    if (tasto != 120 || !txtIdPaese->isEnabled()) return;
    const auto s = Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"Nazioni"_s}});
    if (!s) return;
    const QString codice = s->value(u"CodISOA2"_s).toString();
    // A country without a two-letter code changes nothing, so code and name in the boxes stay a
    // matching pair.
    if (codice.isEmpty()) return;
    txtIdPaese->setText(codice);
    txtNazione->setText(s->value(u"Descrizione"_s).toString());
}

void DettagliCliFor::cmb_KeyDown(QComboBox* combo, int tasto) {
    if (tasto != 46) return;
    // This combo has its own way out because the label of the notes box depends on its choice.
    if (combo == cmbCuCodiceEP)
        SelezionaEntePrevidenziale({});
    else {
        combo->setCurrentIndex(-1);
        // An editable combo such as the one of the tax codes can hold a typed text that belongs to
        // no item, so the text is emptied too.
        if (combo->isEditable()) combo->setEditText(QString());
    }
}
