// The header tab of the journal entry window: the date cut-overs, the proposals
// of the VAT register and of the invoice register, the automatic description.

#include "journal_window/tests/FinestraPNProva.h"

#include "parties/ucoCliFor.h"

namespace {

using namespace Qt::StringLiterals;
using prova::FinestraPN;

// Adds the shortcuts of the header tab to the window fixture: a window already in a new entry, a
// registration date entered as a user would, and earlier entries for the proposals to start from.
class frmPNGenerale : public FinestraPN {
  protected:
    ::frmPN& nuova() {
        ::frmPN& f = finestra();
        // Goes through the toolbar handler, so the window takes the same steps as for a user's
        // click.
        f.Toolbar_ButtonClick(u"Nuovo"_s);
        return f;
    }
    void dataReg(const QString& d) {
        // Setting the text from code moves no focus, so the handler of the lost focus is called by
        // hand right after it.
        w<ucoData>("txtDataReg")->Text(d);
        f_->txtDataReg_LostFocus();
    }
    // Without numRegFat the entry is stored outside the invoice register, since the flag is
    // derived from the number being other than 0.
    void testa(int num, int registro, int protocollo, int numRegFat = 0) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, RegIVA, NumProt, DataProt, FlRegFat, "
            u"NumRegFat) VALUES (2024, ?, ?, ?, ?, ?, ?, ?)"_s,
            {num, QDate(2024, 2, 1), registro, protocollo, QDate(2024, 2, 1), numRegFat != 0, numRegFat});
    }
};

TEST_P(frmPNGenerale, DateCutOvers) {
    struct Caso {
        const char* data;
        bool coge, registroFatture, splitPayment;
    };
    // Each cut-over is tried on the day before and on the day itself. The last row repeats
    // 01/07/2014 in the economic-only edition, where the invoice register stays hidden.
    const Caso casi[] = {
        {"30/06/2014", false, false, false}, {"01/07/2014", false, true, false},
        {"30/06/2017", false, true, false},  {"01/07/2017", false, true, true},
        {"01/07/2014", true, false, false},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.data) + (k.coge ? " economic-only" : ""));
        // Set before the window is opened, so that it is built for the edition under test.
        Globale::Run().FlCoGe = k.coge;
        nuova();
        dataReg(QString::fromLatin1(k.data));
        // isHidden reads the widget's own flag. isVisible would also be false when a parent or its
        // tab is not on screen.
        EXPECT_EQ(!w("chkRegFat")->isHidden(), k.registroFatture);
        for (const char* n : {"chkSplitPayment", "lblIDFatturaPA", "txtIDFatturaPA"})
            EXPECT_EQ(!w(n)->isHidden(), k.splitPayment) << n;
        // A text that is not a date changes nothing.
        dataReg(u"31/02/20"_s);
        EXPECT_EQ(!w("chkRegFat")->isHidden(), k.registroFatture);
    }
}

TEST_P(frmPNGenerale, RegisterProposesProtocolAndDocument) {
    // Both registers stand at protocol 12, so 13 is expected from each and the difference left to
    // see is the document number.
    testa(1, 1, 12);
    testa(2, 2, 12);
    ::frmPN& f = nuova();
    w<ucoData>("txtDataDoc")->Text(u"05/03/2023"_s);

    // No register chosen: said, nothing proposed.
    f.ImpostaRegistroIva();
    EXPECT_EQ(prompt_->last(), u"Attenzione, il registro IVA è obbligatorio!"_s);
    EXPECT_TRUE(w<QLineEdit>("txtNumProt")->text().isEmpty());

    scegliRegistro(1);
    f.ImpostaRegistroIva();
    EXPECT_EQ(w<QLineEdit>("txtNumProt")->text(), u"13"_s);
    EXPECT_EQ(w<QLineEdit>("txtNumDoc")->text(), u"13"_s);
    // The date comes from the stored entry of 1 February 2024, and the reference year below from
    // the document date of 2023, not from the entry's year.
    EXPECT_EQ(w<ucoData>("txtDataProt")->Text(), u"01/02/2024"_s);
    EXPECT_EQ(w<QLineEdit>("txtAnnoRif")->text(), u"2023"_s);
    EXPECT_TRUE(w<QRadioButton>("optIVA_1")->isChecked());

    // A suppliers' register never fills the document number.
    prompt_->answer(Answer::Yes);
    // Dropping an open edit asks a question, so the answer has to be queued before this call.
    f.Toolbar_ButtonClick(u"Annulla"_s);
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    scegliRegistro(2);
    f.ImpostaRegistroIva();
    EXPECT_EQ(w<QLineEdit>("txtNumProt")->text(), u"13"_s);
    EXPECT_TRUE(w<QLineEdit>("txtNumDoc")->text().isEmpty());
}

// The stored entry holds number 7, so 8 is proposed. A number typed over it survives a change of
// date, but not unticking and ticking the box again.
TEST_P(frmPNGenerale, InvoiceRegisterNumberProposedOnce) {
    testa(1, 0, 0, 7);
    ::frmPN& f = nuova();
    dataReg(u"01/07/2024"_s);
    // click() is used and not setChecked(), because the latter does not emit the clicked signal.
    w<QCheckBox>("chkRegFat")->click();
    auto* numero = w<QLineEdit>("txtNumRegFat");
    EXPECT_EQ(numero->text(), u"8"_s);
    EXPECT_FALSE(numero->isHidden());
    numero->setText(u"20"_s);
    dataReg(u"02/07/2024"_s);
    EXPECT_EQ(numero->text(), u"20"_s);
    w<QCheckBox>("chkRegFat")->click();
    EXPECT_TRUE(numero->isHidden());
    w<QCheckBox>("chkRegFat")->click();
    // The 20 typed earlier is gone: ticking again makes a fresh proposal, still 8 because nothing
    // has been saved.
    EXPECT_EQ(numero->text(), u"8"_s);
    (void)f;
}

TEST_P(frmPNGenerale, AutomaticDescription) {
    ::frmPN& f = nuova();
    auto* descrizione = w<QLineEdit>("txtDescrizione");
    w<QLineEdit>("txtNumDoc")->setText(u"12"_s);
    w<ucoData>("txtDataDoc")->Text(u"05/03/2024"_s);
    EXPECT_EQ(descrizione->text(), u"Num.Doc.12 Data.Doc.05/03/2024"_s);

    ucoCliFor* cf = w<ucoCliFor>("ucoCliFor");
    // Plain members are assigned here, which emits no signal, so the description has to be
    // composed by an explicit call.
    cf->Codice = 3;
    cf->RagSoc = u"ROSSI MARIO"_s;
    f.ComponiDescrizione();
    EXPECT_EQ(descrizione->text(), u"ROSSI MARIO -  Num.Doc.12 Data.Doc.05/03/2024"_s);

    // Once typed, kept for the rest of the edit.
    descrizione->setText(u"Canone"_s);
    // The setText above emits textChanged but not textEdited, and still has to count as typed:
    // this change of document number must leave the text alone.
    w<QLineEdit>("txtNumDoc")->setText(u"13"_s);
    EXPECT_EQ(descrizione->text(), u"Canone"_s);
}

// Runs on both kinds of database, as the proposals are read from stored entries.
INSTANTIATE_TEST_SUITE_P(Kinds, frmPNGenerale, SORVANE_BOTH_KINDS, KindName());

}  // namespace
