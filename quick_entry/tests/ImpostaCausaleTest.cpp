// The causal applied to the quick entry: its flags and refusal, what it configures
// in the window, the detail template, the dates that offer the invoice register
// and split payment, and the registration date's checks.

#include "quick_entry/tests/PNFattProva.h"

#include "common/widgets/Grid.h"

#include <QFontMetrics>

namespace {

using namespace Qt::StringLiterals;

class ImpostaCausale : public prova::PNFatt {};

// The fixture's MR causal raises FlMovComp, FlMandato and FlReversale together, and the T2000
// parameter is what gets it refused. Combo, date field and frmIAMR stay as they were before a
// causal is applied, so another causal can still be chosen.
TEST_P(ImpostaCausale, BothOrdersUnderT2000AreRefusedKeepingTheFlags) {
    parametro(u"T2000"_s, u"1"_s);
    finestra();
    f_->Toolbar_ButtonClick(u"Nuovo"_s);
    (void)Globale::SelezionaCombo(w<ComboColonne>("cmbCausali"), u"Codice"_s, u"MR"_s);
    w<ucoData>("ucoDataReg")->Text(u"10/03/2024"_s);
    // Called directly, not through the causale() helper, because that helper drops the outcome
    // this test checks.
    EXPECT_EQ(f_->ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Rifiutata);
    EXPECT_EQ(
        (*prompt_).last(),
        u"Attenzione, non è possibile gestire questo tipo di causale in presenza di esportazioni T2000!"_s);
    EXPECT_EQ((*prompt_).shown().back().icon, Icon::Critical);
    // The flags are loaded before the refusal is decided and are not rolled back, so a set flag
    // does not mean that the causal was accepted.
    const DocumentoPNFatt::Causale& c = f_->documento().causale;
    EXPECT_TRUE(c.FlMandato && c.FlReversale && c.FlMovComp);
    EXPECT_TRUE(w<ComboColonne>("cmbCausali")->isEnabled());
    EXPECT_TRUE(w<ucoData>("ucoDataReg")->isEnabled());
    EXPECT_FALSE(w<QGroupBox>("frmIAMR")->isEnabled());

    // Headless, the same: the refusal is the result.
    DocumentoPNFatt d;
    d.CodCausale = u"MR"_s;
    d.DataReg = u"10/03/2024"_s;
    // No window takes part here. The document finds the T2000 parameter by itself and leaves
    // Bloccata false, the headless counterpart of the two fields staying enabled above.
    EXPECT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Rifiutata);
    EXPECT_FALSE(d.Bloccata);
    // An unknown code: no flag, nothing locks, nothing said.
    (*prompt_).clear();
    // The apostrophe would end a quoted SQL literal if the code were pasted into the statement.
    // The lookup must simply find nothing, and the outcome is still Applicata.
    d.CodCausale = u"X'Y"_s;
    EXPECT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    EXPECT_FALSE(d.causale.FlMandato || d.causale.FlMovComp || d.Bloccata);
    EXPECT_TRUE((*prompt_).shown().empty());
}

// Each row pairs a fixture causal with what its flags give. RES has FlMovRes and so gets the
// residues list, a narrower column of 8 letters and a visible VarRes; CASSA has neither FlMovComp
// nor FlMovRes, so its detail and the VAT box are off.
TEST_P(ImpostaCausale, WhatEachCausalConfigures) {
    struct Caso {
        const char* codice;
        const char* lista;
        int larghezzaX;
        bool varRes;
        const char* cornice;
        Qt::GlobalColor colore;
        bool contropartitaReversale, iva, dettaglio;
    };
    const Caso casi[] = {
        {"RES", "TipoImpAccRes", 8, true, "Mandato", Qt::red, false, true, true},
        {"COMP", "TipoImpAcc", 16, false, "Mandato", Qt::red, false, true, true},
        {"REV", "TipoImpAcc", 16, false, "Reversale", Qt::blue, false, true, true},
        {"CASSA", "TipoImpAcc", 16, false, "Mandato e Reversale", Qt::black, true, false, false},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.codice);
        // A new window for each causal, since applying one locks the document and changes columns,
        // captions and colours that the next case would inherit.
        finestra();
        f_->Toolbar_ButtonClick(u"Nuovo"_s);
        causale(k.codice, "10/03/2024");
        GridBuffer& b = f_->documento().ImpAcc;
        EXPECT_EQ(b.column(0, u"TipoImpAcc"_s)->valueListKey, QString::fromLatin1(k.lista));
        EXPECT_EQ(b.column(0, u"TipoImpAcc"_s)->width, k.larghezzaX);  // in letters "X"
        EXPECT_EQ(!b.columnHidden(0, u"VarRes"_s), k.varRes);
        EXPECT_FALSE(b.columnHidden(0, u"Nuovo"_s));
        auto* cornice = w<QGroupBox>("frmManRev");
        EXPECT_EQ(cornice->title(), QString::fromLatin1(k.cornice));
        EXPECT_EQ(cornice->palette().color(QPalette::WindowText), QColor(k.colore));
        // The window is never shown, so isVisible() would be false for every control.
        // isVisibleTo() tells whether the control would appear if its window did.
        EXPECT_EQ(w<QWidget>("ucoPdcEP_1")->isVisibleTo(f_.get()), k.contropartitaReversale);
        EXPECT_EQ(w<QCheckBox>("chkIVA")->isEnabled(), k.iva);
        EXPECT_EQ(w<Grid>("dbgImpAcc")->isEnabled(), k.dettaglio);
        EXPECT_TRUE(f_->documento().Bloccata);
    }
}

// TPL is the fixture causal with two template rows: the first names an account in the financial
// chart, the second one that the fixture does not add there.
TEST_P(ImpostaCausale, TemplateRowsOnAnEmptyDetailOnly) {
    DocumentoPNFatt d;
    d.CodCausale = u"TPL"_s;
    d.DataReg = u"10/03/2024"_s;
    (*prompt_).answer(Answer::Yes);
    // The answer has to be queued beforehand, because the question is asked inside this call.
    ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    EXPECT_EQ((*prompt_).last(),
              u"Vuoi inserire il dettaglio impegni e accertamenti previsto per questa causale?"_s);
    EXPECT_EQ(d.Descrizione, u"Utenze"_s);
    ASSERT_EQ(d.ImpAcc.topRowCount(), 2);
    GridRow r1 = d.ImpAcc.topRow(0), r2 = d.ImpAcc.topRow(1);
    EXPECT_EQ(r1.value(u"TipoImpAcc"_s).toString(), u"I"_s);
    EXPECT_TRUE(r1.value(u"Nuovo"_s).toBool());
    // Amounts are stored in ten-thousandths: the template's 1000000 is read as 100. The second
    // row's NULL becomes zero.
    EXPECT_EQ(GridBuffer::amountOf(r1.value(u"ImpegnatoAccertato"_s)), Amount::fromUnits(100));
    EXPECT_EQ(r1.value(u"Natura"_s).toString(), u"C"_s);  // its financial account was found
    EXPECT_EQ(r1.value(u"Capitolo"_s).toInt(), 3);
    // Mastro comes from the template row (6.1.1), as the fixture's chart row for this chapter
    // names no economic account.
    EXPECT_EQ(r1.value(u"Mastro"_s).toInt(), 6);
    EXPECT_EQ(r1.value(u"Descrizione"_s).toString(), u"Energia"_s);
    EXPECT_FALSE(r2.value(u"Nuovo"_s).toBool());
    EXPECT_TRUE(GridBuffer::amountOf(r2.value(u"ImpegnatoAccertato"_s)).isZero());
    EXPECT_TRUE(r2.value(u"Natura"_s).toString().isEmpty());  // not in the chart: not copied
    // Riga tells the rows of the detail apart, so rows added in one go must not share a value.
    EXPECT_NE(r1.value(u"Riga"_s), r2.value(u"Riga"_s));

    // With rows already there, nothing is asked; No adds nothing.
    (*prompt_).clear();
    // The same document is applied again while it holds the two rows. A second question here would
    // risk doubling them.
    ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    EXPECT_TRUE((*prompt_).shown().empty());
    // A new document, because the template is only offered while the detail is empty.
    DocumentoPNFatt e;
    e.CodCausale = u"TPL"_s;
    e.DataReg = u"10/03/2024"_s;
    (*prompt_).answer(Answer::No);
    ASSERT_EQ(e.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    EXPECT_EQ(e.ImpAcc.topRowCount(), 0);
    // A date of another year: nothing locks, nothing asked.
    DocumentoPNFatt f;
    f.CodCausale = u"TPL"_s;
    // The database is for 2024, so a date in 2023 stops the work before the lock and the template.
    // The outcome is Applicata all the same: callers must look at Bloccata to know whether the
    // causal took hold.
    f.DataReg = u"10/03/2023"_s;
    (*prompt_).clear();
    ASSERT_EQ(f.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    EXPECT_FALSE(f.Bloccata);
    EXPECT_TRUE((*prompt_).shown().empty());
}

// The cases sit on both sides of each threshold: the register is offered from 01/07/2014 and split
// payment from 01/07/2017, first day included. No causal is applied, so the answers follow DataReg
// alone, read anew at each call.
TEST_P(ImpostaCausale, DatesThatOfferInvoiceRegisterAndSplitPayment) {
    const struct {
        const char* data;
        bool registro, split;
    } casi[] = {{"30/06/2014", false, false},
                {"01/07/2014", true, false},
                {"30/06/2017", true, false},
                {"01/07/2017", true, true}};
    DocumentoPNFatt d;
    for (const auto& k : casi) {
        SCOPED_TRACE(k.data);
        d.DataReg = QString::fromLatin1(k.data);
        EXPECT_EQ(d.RegistroFattureOfferto(), k.registro);
        EXPECT_EQ(d.SplitPaymentOfferto(), k.split);
    }
}

TEST_P(ImpostaCausale, RegistrationDateChecks) {
    // This flag goes with the comparison against orders already issued. COMP raises FlMandato, so
    // the table that counts is Mandati, where series 0 ends on 12/03/2024.
    Globale::Ente().FlDataRegMR = true;
    c().exec(
        u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) VALUES (2024, 0, 1, ?), (2024, 0, 2, ?), "
        u"(2024, 1, 1, ?)"_s,
        {u"2024-02-01 00:00:00"_s, u"2024-03-12 00:00:00"_s, u"2024-05-30 00:00:00"_s});
    DocumentoPNFatt d;
    d.CodCausale = u"COMP"_s;
    d.DataReg = u"01/01/2024"_s;
    ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);

    // ControllaDataReg takes the text by reference and empties it when it refuses. 10/03 precedes
    // the 12/03 of order 2, so the user is asked: Cancel refuses, Ok keeps the date as typed.
    QString t = u"10/03/2024"_s;
    (*prompt_).answer(Answer::Cancel);
    EXPECT_FALSE(d.ControllaDataReg(t));
    EXPECT_EQ((*prompt_).last(), u"La data è inferiore a quella dell'ultimo Mandato inserito!"_s);
    EXPECT_TRUE(t.isEmpty());
    // Typed again because the refusal above emptied it.
    t = u"10/03/2024"_s;
    (*prompt_).answer(Answer::Ok);
    EXPECT_TRUE(d.ControllaDataReg(t));
    EXPECT_EQ(t, u"10/03/2024"_s);
    // Series 1's later order does not count; a later date asks nothing.
    (*prompt_).clear();
    // 13/03 follows the last order of series 0 but precedes the 30/05 of series 1, so a check that
    // mixed the series would ask here.
    t = u"13/03/2024"_s;
    EXPECT_TRUE(d.ControllaDataReg(t));
    EXPECT_TRUE((*prompt_).shown().empty());
    // Not a date, or outside the year: told and emptied.
    for (const char* sbagliata : {"31/02/2024", "10/03/2023"}) {
        // The first does not exist in the calendar; the second does, but falls outside 2024. Only
        // the start of the message is compared, as the rest may differ between the two.
        t = QString::fromLatin1(sbagliata);
        EXPECT_FALSE(d.ControllaDataReg(t));
        EXPECT_TRUE(t.isEmpty());
        EXPECT_TRUE((*prompt_).last().startsWith(u"La data di registrazione"_s));
    }
    // An empty text is refused too, so a false result does not by itself mean that a date was
    // typed.
    t.clear();
    EXPECT_FALSE(d.ControllaDataReg(t));
}

// Runs every test above once on a file database and once on a server one.
INSTANTIATE_TEST_SUITE_P(Kinds, ImpostaCausale, ::testing::Values(DbKind::File, DbKind::Server), KindName());

}  // namespace
