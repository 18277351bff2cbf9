// The invoice header: the electronic-invoice fields that follow the customer and
// the contract, the document types that swap seller and buyer, a stored document
// opened from the list (stamp duty, unknown register, posted document), and the
// in-house billing-period lock and VAT-number field. A stored invoice opened and
// saved again leaves its tables as they were.

#include "common/widgets/ComboColonne.h"
#include "common/widgets/ucoData.h"
#include "invoices_window/frmRicevute.h"
#include "invoices_window/tests/FattureProva.h"
#include "parties/ucoCIG.h"
#include "parties/ucoCliFor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

using prova::euro;

// The base fixture supplies the window, the stored documents, the clock and the recorded prompts;
// this class adds the choice of a customer on a new invoice, whose steps have a fixed order.
class frmFattureTestata : public prova::FattureProva {
  protected:
    // A new invoice of register 3 for the customer, as the look-up chooses it.
    void nuovaPer(::frmFatture& f, int cliFor) {
        f.voce(u"Fattura"_s)->trigger();
        f.ucoIvaReg_LostFocus();
        // A failed ASSERT leaves this helper only, not the calling test, which goes on with a
        // half-filled header.
        ASSERT_TRUE(f.findChild<::ucoCliFor*>(u"ucoCliFor"_s)->Cerca(cliFor));
        // Cerca selects the party in the control; this handler makes the window react to the
        // choice and settles CIG, CUP and document type.
        f.ucoCliFor_AfterClick();
    }
};

// The stages share one window and build on the state the previous one left: the typed CIG replaces
// the contract chosen for customer 20, and the last key press starts from TD18. They cannot be
// reordered.
TEST_P(frmFattureTestata, TheElectronicInvoiceFieldsFollowTheCustomerAndTheContract) {
    ::frmFatture& f = apri();
    auto* cig = f.findChild<::ucoCIG*>(u"ucoCIG"_s);
    auto* cup = f.findChild<QLineEdit*>(u"txtCUP"_s);
    auto* tipi = f.findChild<ComboColonne*>(u"cmbTipoDocumentoFPA"_s);

    // A company, and e-invoices only for public bodies: no CIG, CUP or type.
    f.voce(u"Fattura"_s)->trigger();
    // Typed before the customer is chosen, so that the empty text checked below shows the choice
    // clearing it.
    cig->CIG(u"TYPED"_s);
    ASSERT_TRUE(f.findChild<::ucoCliFor*>(u"ucoCliFor"_s)->Cerca(10));
    f.ucoCliFor_AfterClick();
    EXPECT_FALSE(cig->isVisible());
    EXPECT_FALSE(cup->isVisible());
    EXPECT_FALSE(tipi->isVisible());
    EXPECT_EQ(cig->Text(), QString());

    // A public body with one open contract: it is chosen, its CUP filled and locked.
    nuovaPer(f, 20);
    EXPECT_TRUE(cig->isVisible());
    EXPECT_TRUE(tipi->isVisible());
    EXPECT_EQ(cig->Text(), u"Z000000020"_s);
    EXPECT_GT(cig->IdCIG, 0);
    EXPECT_EQ(cup->text(), u"CUP20"_s);
    EXPECT_FALSE(cup->isEnabled());

    // A CIG typed over it belongs to no contract: CUP emptied and open to typing.
    cig->casella()->setReadOnly(false);
    // Keys go to the focused box, and with the whole text selected the first one replaces
    // Z000000020 instead of adding to it.
    cig->casella()->setFocus();
    cig->casella()->selectAll();
    utente::digita(u"Z999"_s);
    EXPECT_EQ(cig->IdCIG, 0);
    EXPECT_EQ(cup->text(), QString());
    EXPECT_TRUE(cup->isEnabled());

    // TD18 at the keyboard: the references get the placeholder and the notice shows.
    auto* riferimento = f.findChild<QLineEdit*>(u"txtRiferimento"_s);
    auto* avviso = f.findChild<QPlainTextEdit*>(u"txtAvvisoFE"_s);
    // The index has to be TD17's for the arrow key to land on TD18; the ASSERT after the key press
    // stops the test if the order of the list changes.
    tipi->setCurrentIndex(6);  // TD17
    tipi->setFocus();
    utente::premi(Qt::Key_Down);
    ASSERT_EQ(Globale::ValoreColonnaCombo(tipi, u"Codice"_s).toString(), u"TD18"_s);
    EXPECT_EQ(riferimento->text(), u"<2.1.6.2>Inserire qui IdSdi della fattura collegata"_s);
    EXPECT_TRUE(riferimento->isVisible());
    EXPECT_TRUE(avviso->isVisible());
    // A text edit receives its mouse events on the viewport, so the click goes there; one click is
    // enough to put the notice away.
    utente::clicca(avviso->viewport());
    EXPECT_FALSE(avviso->isVisible());

    // References already typed stay; a body without its office code is warned.
    riferimento->setText(u"<2.1.6.2>123456"_s);
    // Emptied before the key press, because the warning comes up while the type changes. Clearing
    // the prompts as well leaves just this step's message in the list compared below.
    Globale::Ente().CodiceUfficioFPA.clear();
    prompt_->clear();
    tipi->setFocus();
    utente::premi(Qt::Key_Up);  // TD17
    EXPECT_EQ(riferimento->text(), u"<2.1.6.2>123456"_s);
    EXPECT_EQ(
        prompt_->texts(),
        QStringList{
            u"Attenzione, codice ufficio PA per la fatturazione elettronica non inserito in anagrafica Ente!"_s});
}

// Three stored documents cover three ways of loading: 5 can be changed, 6 has a non-zero sixth
// argument and so counts as posted, 8 has register 9, which is not coded.
TEST_P(frmFattureTestata, ADocumentOpenedFromTheListFillsTheEditor) {
    documento(u"F"_s, 5, QDate(2025, 5, 3), 10, euro("2.00"));
    documento(u"F"_s, 6, QDate(2025, 5, 4), 10, euro("2.00"), 77);
    documento(u"N"_s, 8, QDate(2025, 5, 5), 10, Amount(), 0, 9);
    ::frmFatture& f = apri();
    auto* bollo = f.findChild<QLabel*>(u"txtBollo"_s);

    // The stored stamp differs from the computed one (no rows): warned, then asked.
    prompt_->answer(Answer::Ok).answer(Answer::No);
    // Both answers are queued in advance because the messages come up inside this call: Ok closes
    // the notice, No refuses the recomputation.
    apriDalElenco(f, 5);
    EXPECT_EQ(prompt_->texts(),
              (QStringList{
                  u"Attenzione, l'importo bollo calcolato non corrisponde all'importo bollo sul documento!"_s,
                  u"Vuoi ricalcolare l'importo del bollo?"_s}));
    EXPECT_EQ(bollo->text(), u"2,00"_s);
    EXPECT_EQ(f.stato(), ::frmFatture::Stato::Modifica);
    EXPECT_EQ(f.NumRegCaricato(), 5);
    EXPECT_EQ(f.findChild<QLineEdit*>(u"txtDescrizione"_s)->text(), u"Servizi di maggio"_s);
    EXPECT_TRUE(f.findChild<QLineEdit*>(u"txtDescrizione"_s)->isEnabled());
    f.Toolbar_ButtonClick(u"Annulla"_s);

    // A posted document is not offered the recomputation, and opens locked.
    prompt_->clear();
    apriDalElenco(f, 6);
    EXPECT_EQ(
        prompt_->texts(),
        QStringList{
            u"Attenzione, l'importo bollo calcolato non corrisponde all'importo bollo sul documento!"_s});
    EXPECT_EQ(f.stato(), ::frmFatture::Stato::Visualizza);
    for (const char* nome :
         {"txtNReg", "ucoDataReg", "txtDescrizione", "txtRiferimento", "chkIvaSospesa", "ucoCliFor",
          "ucoPdcEP", "ucoCodPag", "txtIBAN", "ucoCIG", "txtCUP", "cmbTipoDocumentoFPA"})
        EXPECT_FALSE(controllo(nome)->isEnabled()) << nome;
    f.Toolbar_ButtonClick(u"Annulla"_s);

    // A register that is no longer coded.
    prompt_->clear();
    apriDalElenco(f, 8);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione, registro IVA non codificato!"_s});
    EXPECT_EQ(f.Tipo(), u"N"_s);
}

// The document of 20 January 2025 can still be changed on 11 February. On 12 February an ordinary
// user just views it, while an administrator is asked and the answer decides. The VAT-number part
// afterwards depends on the same FlGestFendri flag.
TEST_P(frmFattureTestata, InHouseTheBillingPeriodLocksAndTheVatNumberShowsFrom2021) {
    Globale::Ente().FlGestFendri = true;
    documento(u"F"_s, 5, QDate(2025, 1, 20), 10, Amount());
    struct Caso {
        QDate oggi;
        bool amministratore;
        // Empty means that no question is expected; otherwise it is the reply given to the one
        // that must appear.
        std::optional<Answer> risposta;
        ::frmFatture::Stato stato;
    };
    const Caso casi[] = {{QDate(2025, 2, 11), false, {}, ::frmFatture::Stato::Modifica},
                         {QDate(2025, 2, 12), false, {}, ::frmFatture::Stato::Visualizza},
                         {QDate(2025, 2, 12), true, Answer::Yes, ::frmFatture::Stato::Modifica},
                         {QDate(2025, 2, 12), true, Answer::No, ::frmFatture::Stato::Visualizza}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.oggi.toString(Qt::ISODate).toStdString() +
                     (caso.amministratore ? " admin" : " user"));
        // Day and user are set before the document is opened, since opening decides between
        // Modifica and Visualizza.
        oggi(caso.oggi);
        Globale::Run().UtenteCorrente.FlAdmin = caso.amministratore;
        prompt_->clear();
        if (caso.risposta) prompt_->answer(*caso.risposta);
        ::frmFatture& f = apri();
        apriDalElenco(f, 5);
        EXPECT_EQ(f.stato(), caso.stato);
        EXPECT_EQ(prompt_->shown().size(), caso.risposta ? 1u : 0u);
        if (caso.risposta) {
            EXPECT_EQ(prompt_->last(),
                      u"Attenzione, periodo di fatturazione già contabilizzato.\r\nOGNI VARIAZIONE "
                      u"DEV'ESSERE COMUNICATA ALL'UFFICIO AMMINISTRAZIONE!\r\nConfermi la modifica "
                      u"del documento?"_s);
        }
    }

    ::frmFatture& f = apri();
    EXPECT_EQ(f.DataAttivazionePiva(), QDate(2021, 1, 1));
    auto* piva = f.findChild<QLineEdit*>(u"txtPiva"_s);
    f.ImpostaPartitaIva(u"31/12/2020"_s);
    // isHidden reads the field's own flag. isVisible would also be false whenever a parent is not
    // on screen, and the hidden cases could then pass for the wrong reason.
    EXPECT_TRUE(piva->isHidden());
    f.ImpostaPartitaIva(u"01/01/2021"_s);
    EXPECT_TRUE(!piva->isHidden());
    // Day first, so 13 is read as a month. The step before left the field shown, so it is this
    // call that hides it.
    f.ImpostaPartitaIva(u"1/13/2021"_s);  // no date
    EXPECT_TRUE(piva->isHidden());
    // Outside the in-house mode there is no such field.
    Globale::Ente().FlGestFendri = false;
    f.ImpostaPartitaIva(u"01/01/2021"_s);
    EXPECT_TRUE(piva->isHidden());
}

// TEST_P only describes the tests; this line makes them run, once for each value in
// SORVANE_BOTH_KINDS.
INSTANTIATE_TEST_SUITE_P(Kinds, frmFattureTestata, SORVANE_BOTH_KINDS, KindName());

// --- round trip ------------------------------------------------------------------------

using AndataRitorno = prova::FattureProva;

// Every column of both document tables, in a fixed order, one row a line.
std::string righe(db::Connection& c, const QString& tabella, const QString& ordine) {
    // Each column kept becomes name=value with the name in lower case, and the pairs are sorted,
    // so neither the case nor the order of the columns can make two reads differ. Rows stay in the
    // order asked for, which makes the texts comparable line by line.
    QStringList out;
    auto q = c.query(u"SELECT * FROM "_s + tabella + u" ORDER BY "_s + ordine);
    while (q.next()) {
        QStringList campi;
        // The save stamps who changed the document and when, and counts the save;
        // everything else stays.
        for (int i = 0; i < q.columnCount(); ++i)
            if (!q.columnName(i).startsWith(u"Mod"_s, Qt::CaseInsensitive) &&
                q.columnName(i).compare(u"Revisione"_s, Qt::CaseInsensitive) != 0)
                campi << q.columnName(i).toLower() + u'=' + q.value(i).toString();
        campi.sort();
        out << campi.join(u'|');
    }
    return out.join(u'\n').toStdString();
}

// The invoice is stored through claRicevute, its tables are read as text, then it is opened and
// saved with nothing touched. Many fields are filled, so that one lost on loading or saving shows
// up as a difference.
TEST_P(AndataRitorno, AnInvoiceOpenedAndSavedAgainWritesItsTablesAsTheyWere) {
    c().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('RB30', 'Ricevuta bancaria 30 gg')"_s);
    claRicevute d;
    d.Anno = 2025;
    d.Tipo = u"F"_s;
    d.IvaReg = 3;
    d.NumReg = 42;
    d.DataReg = QDate(2025, 5, 25);
    d.CliFor = 20;
    d.Descrizione = u"Canone di maggio"_s;
    d.Riferimento = u"Ordine 4/2025"_s;
    d.FlIvaSospesa = true;
    d.CodPag = u"RB30"_s;
    d.IBAN = u"IT60X0542811101000000123456"_s;
    d.CIG = u"Z000000020"_s;
    d.CUP = u"CUP20"_s;
    // Without e-invoicing the save stores no e-invoice type.
    d.Imponibile = euro("100.00");
    // Head, row and instalment agree: the row's 100.00 plus 22.00 of tax makes 122.00, so a
    // recomputation on saving has nothing to change.
    d.ImportoIVA = euro("22.00");
    d.Totale = euro("122.00");
    d.TotaleInLettere = u"centoventidue/00"_s;
    d.Piva = u"01234567890"_s;
    // Payments entered by hand: one instalment of the whole total.
    d.FlPagamenti = true;
    d.ImportoR1 = euro("122.00");
    d.ScadenzaR1 = QDate(2025, 6, 30);
    d.Inserisci();
    RigaRicevuta r;
    r.Anno = 2025;
    r.Tipo = u"F"_s;
    r.IvaReg = 3;
    r.NumReg = 42;
    r.Codice = u"CAN"_s;
    r.Descrizione = u"Canone"_s;
    r.Importo = euro("100.00");
    r.CodIVA = u"22"_s;
    claRicevute::InserisciRiga(c(), r);

    const std::string teste = righe(c(), u"Ricevute"_s, u"NumReg"_s);
    const std::string dettagli = righe(c(), u"RicevuteRighe"_s, u"Progressivo"_s);
    ::frmFatture& f = apri();
    apriDalElenco(f, 42);
    ASSERT_EQ(f.stato(), ::frmFatture::Stato::Modifica);
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt_->texts(), QStringList());
    EXPECT_EQ(righe(c(), u"Ricevute"_s, u"NumReg"_s), teste);
    EXPECT_EQ(righe(c(), u"RicevuteRighe"_s, u"Progressivo"_s), dettagli);
    // Equal tables would also result from a save that wrote nothing; the user's name in ModUtente,
    // a column righe leaves out, proves that it wrote.
    EXPECT_EQ(c().scalar(u"SELECT ModUtente FROM Ricevute"_s).toString(), u"anna"_s);
}

// Both kinds get the same year, series and number in the same tables and differ in Tipo. Each
// window must therefore list and save its own document without touching the other.
TEST_P(AndataRitorno, AReceiptAndAPassiveReceiptOpenedAndSavedAgainWriteTheirTablesAsTheyWere) {
    for (const QString& tipo : {u"R"_s, u"P"_s}) {
        SCOPED_TRACE(tipo.toStdString());
        claRicevute d;
        d.Anno = 2025;
        d.Tipo = tipo;
        d.IvaReg = 2;
        d.NumReg = 17;
        d.DataReg = QDate(2025, 5, 25);
        d.CliFor = 10;
        d.Mastro = 15;
        d.Conto = 1;
        d.Partita = 2;
        d.Descrizione = u"Quote di maggio"_s;
        d.Totale = euro("130.00");
        d.TotaleInLettere = u"centotrenta/00"_s;
        d.Provvisorio = u"4411"_s;
        d.CodFiscPartecipante = u"RSSMRA80A01H501U"_s;
        d.IUV = u"RF18000000000017"_s;
        d.InvioEmail = u"Email inviata il 26/05/2025 10:00:00 -> soci@rossi.it da UFFICIO1\r\n"_s;
        d.InsData = QDateTime(QDate(2025, 5, 25), QTime(9, 30));
        d.InsUtente = u"mario"_s;
        d.Inserisci();
        RigaRicevuta r;
        r.Anno = 2025;
        r.Tipo = tipo;
        r.IvaReg = 2;
        r.NumReg = 17;
        r.Codice = u"12"_s;
        r.Descrizione = u"Quota associativa"_s;
        r.Importo = euro("100.00");
        claRicevute::InserisciRiga(c(), r);
        // r is used again with its key. The second row names row 1 of assessment 5 in place of a
        // code, so the code of the first has to be cleared.
        r.Codice.clear();
        r.Descrizione = u"Rimborso"_s;
        r.Importo = euro("30.00");
        r.NumRegA = 5;
        r.ProgressivoA = 1;
        claRicevute::InserisciRiga(c(), r);
    }
    const std::string teste = righe(c(), u"Ricevute"_s, u"Tipo"_s);
    const std::string dettagli = righe(c(), u"RicevuteRighe"_s, u"Progressivo"_s);
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive);
        ::frmRicevute f;
        if (passive) f.setProperty("RicevutePassive", true);
        f.resize(1366, 768);
        f.show();
        f.Toolbar_ButtonClick(u"Trova"_s);
        utente::attendi();
        ASSERT_EQ(f.dbgRicerche()->model().buffer().topRowCount(), 1);
        f.dbgRicerche()->setActiveCell(f.dbgRicerche()->model().buffer().topRow(0));
        f.dbgRicerche_DblClick();
        ASSERT_EQ(f.stato(), ::frmRicevute::Stato::Modifica);
        EXPECT_EQ(f.dbgRighe()->model().buffer().topRowCount(), 2);
        prompt_->clear();
        f.Toolbar_ButtonClick(u"Salva"_s);
        EXPECT_EQ(prompt_->texts(), QStringList());
    }
    EXPECT_EQ(righe(c(), u"Ricevute"_s, u"Tipo"_s), teste);
    EXPECT_EQ(righe(c(), u"RicevuteRighe"_s, u"Progressivo"_s), dettagli);
    // Two, one for each window: both saves really wrote.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute WHERE ModUtente = 'anna'"_s), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AndataRitorno, SORVANE_BOTH_KINDS, KindName());

}  // namespace
