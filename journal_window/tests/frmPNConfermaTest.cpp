// The confirmation of the journal entry's header: errors stop it, warnings are
// asked about, and a confirmed header opens the rows.

#include "journal_window/ConfermaTestata.h"
#include "journal_window/tests/FinestraPNProva.h"
#include "parties/ucoCliFor.h"

namespace {

using namespace Qt::StringLiterals;
using prova::FinestraPN;

// Fixture for two levels of test: some pass a DatiTestataPN straight to ControllaTestata() or
// ConfermaTestata(), the others fill in the window and press its buttons. The first returns errors
// and warnings as text, the second shows them and returns the outcome.
class frmPNConferma : public FinestraPN {
  protected:
    // A purchase invoice registered on 10/03/2024, complete.
    static DatiTestataPN acquisto() {
        // The dates and numbers are texts, as typed in the header, so a case can also hold
        // something that is not a date. As it stands this header gives neither errors nor
        // warnings, and the cases rely on that.
        DatiTestataPN t;
        t.flNuovo = true;
        t.DataReg = t.DataDoc = t.DataProt = u"10/03/2024"_s;
        t.NumDoc = u"A1"_s;
        t.flIVA = true;
        t.RegIVA = 2;
        t.FlagCF = u"F"_s;
        t.CliFor = 1;
        t.TipProt = u"F"_s;
        t.NumProt = u"1"_s;
        t.AnnoRif = u"2024"_s;
        return t;
    }
};

TEST_P(frmPNConferma, ErrorsAndWarnings) {
    EXPECT_EQ(ConfermaTestata(acquisto()), EsitoConfermaTestata::Confermata);
    EXPECT_TRUE(prompt_->shown().empty());

    struct Caso {
        const char* nome;
        // Changes a fresh copy of the complete header, so a case never inherits the changes of
        // another.
        std::function<void(DatiTestataPN&)> cambia;
        QString errori;  // empty: none
        QString avvisi;
    };
    // Errors and warnings are compared separately and in full, so a case also fails when a message
    // turns up in the wrong list or when an extra one appears.
    const Caso casi[] = {
        {"reference year",
         [](DatiTestataPN& t) { t.AnnoRif = u"1999"_s; },
         u"anno di riferimento non inserito o non corretto\r\n"_s,
         {}},
        {"reference year after the current one",
         [](DatiTestataPN& t) { t.AnnoRif = u"2025"_s; },
         u"anno di riferimento non inserito o non corretto\r\n"_s,
         {}},
        {"protocol 0 skips the protocol date",
         [](DatiTestataPN& t) {
             // The "xx" is not a date, yet only the number is reported: with protocol 0 the date
             // is not looked at.
             t.NumProt = u"0"_s;
             t.DataProt = u"xx"_s;
         },
         u"numero di protocollo non inserito\r\n"_s,
         {}},
        {"registration outside the year",
         [](DatiTestataPN& t) {
             // VAT is off and the document date is empty so that only the year is wrong. A
             // document of 10/03/2024 would be later than this registration and add a message of
             // its own.
             t.flIVA = false;
             t.DataReg = u"10/03/2023"_s;
             t.DataDoc.clear();
         },
         u"la data di registrazione non è compresa nell'anno di competenza\r\n"_s,
         {}},
        {"competence after registration",
         [](DatiTestataPN& t) { t.DataComp = u"11/03/2024"_s; },
         u"la data di competenza è superiore al 10/03/2024\r\n"_s,
         {}},
        {"supplier document without number",
         [](DatiTestataPN& t) { t.NumDoc.clear(); },
         u"numero o data del documento non inseriti\r\n"_s,
         {}},
        {"nothing chosen",
         [](DatiTestataPN& t) {
             // Three separate omissions give three lines, in the order of the checks.
             t.RegIVA = 0;
             t.FlagCF.clear();
             t.CliFor = 0;
             t.TipProt.clear();
         },
         u"registro IVA non selezionato\r\nanagrafica non selezionata\r\ntipo del documento non impostato\r\n"_s,
         {}},
        {"withholding: tax code and rate only warned",
         [](DatiTestataPN& t) {
             // Both faults of the withholding go to the warnings, so the user can still choose to
             // go on.
             t.flRitenuta = true;
             t.CollProf = 1;
             t.Tributo = u"999"_s;
         },
         {},
         u"il codice del tributo è errato\r\nl'aliquota della ritenuta non è valorizzata\r\n"_s},
        {"invoice register incomplete",
         [](DatiTestataPN& t) {
             // Only the progressive number is added: due date and protocol are still missing, and
             // one message covers the whole group.
             t.flRegFat = true;
             t.NumRegFat = u"3"_s;
         },
         u"per l'inserimento nel registro fatture è necessario indicare progressivo, numero, data, scadenza "
         u"e "
         u"protocollo del documento\r\n"_s,
         {}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        DatiTestataPN t = acquisto();
        k.cambia(t);
        const EsitoControlloTestata r = ControllaTestata(t);
        EXPECT_EQ(r.errori, k.errori);
        EXPECT_EQ(r.avvisi, k.avvisi);
    }

    // The errors shown as one list.
    DatiTestataPN t = acquisto();
    t.AnnoRif = u"1999"_s;
    // The reference year is an error, so the confirmation ends here without asking whether to go
    // on.
    EXPECT_EQ(ConfermaTestata(t), EsitoConfermaTestata::Errori);
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, la riga contiene errori:\r\nanno di riferimento non inserito o non corretto\r\n"_s);
}

TEST_P(frmPNConferma, ProtocolInUseTurnsTheWarningsIntoErrors) {
    // Entry 1 already holds protocol 1 of register 2, the same pair that acquisto() proposes.
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, RegIVA, NumProt, DataProt) "
        u"VALUES (2024, 1, ?, 2, 1, ?)"_s,
        {QDate(2024, 3, 1), QDate(2024, 3, 1)});
    DatiTestataPN t = acquisto();
    // The three dates move together to the day after, so none of them is later than the
    // registration, and all come after the entry in the table.
    t.DataDoc = u"11/03/2024"_s;
    t.DataProt = u"11/03/2024"_s;
    t.DataReg = u"11/03/2024"_s;
    const EsitoControlloTestata r = ControllaTestata(t);
    // Looks only for this message, because other lines may stand beside it.
    EXPECT_TRUE(r.errori.contains(u"numero di protocollo esistente"_s)) << r.errori.toStdString();
}

TEST_P(frmPNConferma, PrintedSettlementStopsWithTheEngineWarningOnly) {
    // A monthly settlement for March on register 2, already printed: the period and register of
    // the header under test.
    c().exec(
        u"INSERT INTO TotaleIVA (Anno, Periodo, IvaReg, FlStampa, Tipo, CodSep) VALUES (2024, 3, 2, 1, 'M', 0)"_s);
    DatiTestataPN t = acquisto();
    t.AnnoRif = u"1999"_s;  // an error that is never shown
    // The printed settlement is checked before the list of errors: the outcome is IvaStampata, not
    // Errori, and a single message is shown.
    EXPECT_EQ(ConfermaTestata(t), EsitoConfermaTestata::IvaStampata);
    ASSERT_EQ(prompt_->shown().size(), 1u);
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, la liquidazione IVA è già stata stampata in definitivo per il periodo indicato!"_s);
    prompt_->clear();
    // April has no printed settlement, so the confirmation gets as far as the ordinary checks and
    // now finds the wrong year.
    t.DataProt = t.DataReg = t.DataDoc = u"10/04/2024"_s;
    EXPECT_EQ(ConfermaTestata(t), EsitoConfermaTestata::Errori);
}

TEST_P(frmPNConferma, InvoiceRegisterTicksTheVatDocument) {
    // Starts from an empty header with flIVA off, not from acquisto(): the invoice register is
    // filled in for a document outside the VAT registers.
    DatiTestataPN t;
    t.DataReg = u"10/03/2024"_s;
    t.flRegFat = true;
    t.DataSca = u"10/04/2024"_s;
    t.NumProtFat = u"P1"_s;
    t.DataDoc = u"01/03/2024"_s;
    t.NumDoc = u"7"_s;
    t.NumRegFat = u"3"_s;
    EXPECT_FALSE(ControllaTestata(t).flRegFatIVA);
    // The VAT total alone makes the difference: with the same data flRegFatIVA is false at zero
    // and true at 22.
    t.TotIVA = Amount::fromUnits(22);
    const EsitoControlloTestata r = ControllaTestata(t);
    EXPECT_TRUE(r.flRegFatIVA);
    EXPECT_TRUE(r.errori.isEmpty());
    // The due date is compared with the document date, and 28/02 comes before 01/03.
    t.DataSca = u"28/02/2024"_s;
    EXPECT_EQ(ControllaTestata(t).errori, u"la data di scadenza è inferiore al 01/03/2024\r\n"_s);
}

TEST_P(frmPNConferma, WarningAnsweredNoStaysInTheHeader) {
    ::frmPN& f = finestra();
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    w<ucoData>("txtDataReg")->Text(u"10/03/2024"_s);
    w<ucoData>("txtDataDoc")->Text(u"11/03/2024"_s);
    // The answer is queued before the click because the question is asked and answered inside it.
    prompt_->answer(Answer::No);
    f.Toolbar_ButtonClick(u"Conferma"_s);
    // A document dated 11/03 against a registration of 10/03 is only a warning, so it is followed
    // by a question.
    EXPECT_EQ(prompt_->last(), u"la data del documento è superiore al 10/03/2024\r\n\r\nVuoi proseguire?"_s);
    EXPECT_EQ(f.Sezione(), u"Generale"_s);
    prompt_->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Conferma"_s);
    // Nothing was changed in the header: the same warning, answered Yes, lets the rows open.
    EXPECT_EQ(f.Sezione(), u"Dettaglio"_s);
}

TEST_P(frmPNConferma, PurchaseConfirmedProposesTheSupplierRow) {
    ::frmPN& f = finestra();
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    w<ucoData>("txtDataReg")->Text(u"10/03/2024"_s);
    w<ucoData>("txtDataDoc")->Text(u"10/03/2024"_s);
    w<ucoData>("txtDataProt")->Text(u"10/03/2024"_s);
    w<QLineEdit>("txtNumDoc")->setText(u"A1"_s);
    // The order follows the user's: VAT is switched on, then a register is chosen, then the window
    // is told of the choice.
    w<QCheckBox>("chkIVA")->click();
    scegliRegistro(2);
    f.ImpostaRegistroIva();
    ucoCliFor* cf = w<ucoCliFor>("ucoCliFor");
    // Code and name are set as a choice in the control would leave them, and the handler is then
    // called by hand so that the window takes them over.
    cf->Codice = 1;
    cf->RagSoc = u"FORNITORE"_s;
    f.ucoCliFor_AfterClick();

    f.Toolbar_ButtonClick(u"Conferma"_s);
    EXPECT_TRUE(prompt_->shown().empty()) << prompt_->last().toStdString();
    EXPECT_EQ(f.Sezione(), u"Dettaglio"_s);
    DocumentoPN& d = f.documento();
    EXPECT_EQ(d.Testa.RegIVA, 2);
    // The protocol number was never typed: the window proposed 1 for the chosen register.
    EXPECT_EQ(d.Testa.NumProt, 1);
    EXPECT_EQ(d.Testa.DataDoc, QDate(2024, 3, 10));
    // The header alone produces this row: a purchase puts the supplier on side A, and CliForIVA
    // ties the row to the party of the header.
    ASSERT_EQ(d.Righe.topRowCount(), 1);
    GridRow r = d.Righe.topRow(0);
    EXPECT_EQ(r.value(u"Segno"_s).toString(), u"A"_s);
    EXPECT_EQ(r.value(u"CliForIVA"_s).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmPNConferma, SORVANE_BOTH_KINDS, KindName());

}  // namespace
