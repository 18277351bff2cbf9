// The invoice register with the check and the renumbering of its numbers (one
// transaction, the change stamps moved on, nothing changed when it fails); the
// range prints of customer invoices and of journal entries; the withholding
// certificates, with or without the refunds and of the refunds alone.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_general/StampeRegistri.h"
#include "reports_general/tests/StampeGeneraliProva.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
namespace G = StampeGenerali;

namespace {

// Fiscal year 2025. Suppliers 5 Rossi (professional, category P) and 6 Bianchi.
// Invoice-register entries 11, 12, 13 numbered 1, 2, 4 (a gap), each on
// commitment 2025/1 of its supplier; entry 14 a professional's fee of 5 with
// 1.000,00 taxable, 200,00 withholding paid 16/03, 40,00 contribution and
// 30,00 not taxable; entry 15 of 2024 paid in 2025 outside the year.
// Customer documents of register 1: invoices 1 and 2, credit note 3.
class RegistroFatture : public ::testing::TestWithParam<DbKind> {
  protected:
    // GoogleTest makes a new fixture object for each test, so the data are inserted afresh every
    // time and a test may renumber or switch options without touching the next. The inserts go
    // from the parties to the commitment, then the entries, the payment order and the customer
    // documents, as the later rows name the keys of the earlier ones.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        // The company data are global, so a copy is kept before the name and the client code are
        // changed; TearDown puts it back.
        ente0_ = Globale::Ente();
        Globale::Ente().RagSoc = u"Ordine di Prova"_s;
        // With this code a gap in the register leads to the question about renumbering; the code
        // PEW, set by a later test, leads to a warning alone.
        Globale::Ente().CodCliente = u"ALTRO"_s;
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Categoria, FlProfessionista) VALUES (5, 'Rossi "
            u"Paolo', "
            u"'RSSPLA70A01H501X', 'P', ?), (6, 'Bianchi Srl', '01234567890', NULL, ?)"_s,
            {true, false});
        // The financial rows of the entries below all rest on this one commitment: 100 + 200 + 300
        // + 50 = 650 out of the 5.000 on its single row.
        c().exec(u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg) VALUES (2025, 1, ?, ?)"_s,
                 {false, QDate(2025, 1, 2)});
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"Impegnato) VALUES (2025, 1, 1, 'U', 1, 1, 1, 0, ?)"_s,
            {Euro(5000)});
        // Each tuple holds entry number, register number, supplier and total. The entry number
        // also gives the day of February and the document number: 13 becomes 13/02/2025 and FT13,
        // so a number added here must not pass 28.
        for (const auto& [numero, numRegFat, cliFor, totale] :
             {std::tuple{11, 1, 5, 100}, std::tuple{12, 2, 6, 200}, std::tuple{13, 4, 6, 300}}) {
            c().exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, NumDoc, DataDoc, CliFor, TotDoc, "
                u"FlRegFat, "
                u"NumRegFat) VALUES (2025, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {numero, QDate(2025, 2, numero), u"FT"_s + QString::number(numero), QDate(2025, 2, 1), cliFor,
                 Euro(totale), true, numRegFat});
            // The financial row carries the whole total of the entry, so header and detail agree.
            c().exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, AnnoI, Impegno, ProgressivoI, "
                u"Importo) "
                u"VALUES (2025, ?, 1, ?, 2025, 1, 1, ?)"_s,
                {numero, cliFor, Euro(totale)});
        }
        // The other dates are counted back from the payment: 16/03/2025 gives a registration on
        // 14/02 and a document of 09/02, while entry 15 has all its dates in 2024. The total is
        // 1.000 + 40 + 30 = 1.070. Both entries share the document number P1, which lets the
        // certificate test tell by counting whether one of them was left out.
        for (const auto& [anno, numero, pagamento] :
             {std::tuple{2025, 14, QDate(2025, 3, 16)}, std::tuple{2024, 15, QDate(2024, 12, 16)}})
            c().exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, NumDoc, DataDoc, CliFor, TotDoc, "
                u"TotImpRA, "
                u"TotRA, TotCassa, TotNS, FlRitenuta, DataPagRA) VALUES (?, ?, ?, 'P1', ?, 5, ?, ?, ?, ?, ?, ?, ?)"_s,
                {anno, numero, pagamento.addDays(-30), pagamento.addDays(-35), Euro(1070), Euro(1000),
                 Euro(200), Euro(40), Euro(30), true, pagamento});
        // Entry 16: a professional's refund without withholding, paid by order 1/1.
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, NumDoc, DataDoc, CliFor, TotDoc, "
            u"FlRitenuta) VALUES "
            u"(2025, 16, ?, 'RS1', ?, 5, ?, ?)"_s,
            {QDate(2025, 5, 2), QDate(2025, 5, 1), Euro(50), false});
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, AnnoI, Impegno, ProgressivoI, Importo) "
            u"VALUES "
            u"(2025, 16, 1, 5, 2025, 1, 1, ?)"_s,
            {Euro(50)});
        c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, CliFor) VALUES (2025, 1, 1, ?, 5)"_s,
                 {QDate(2025, 5, 10)});
        // The row of the order names the commitment 2025/1/1 and not entry 16; the two meet in
        // that key, with the same party 5 and the same 50,00.
        c().exec(
            u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoI, Impegno, ProgressivoI, Importo) VALUES "
            u"(2025, 1, "
            u"1, 2025, 1, 1, ?)"_s,
            {Euro(50)});
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodFat) VALUES (1, 'Vendite', 'C', '')"_s);
        // The numbers run on across the two document types, so a range such as 2 to 3 takes in an
        // invoice and a credit note.
        for (const auto& [tipo, numero, totale] :
             {std::tuple{"F", 1, 122}, std::tuple{"F", 2, 244}, std::tuple{"N", 3, 61}}) {
            // The tax is what the total leaves after the taxable part, so the two add up to the
            // total. The integer division is exact because the totals are multiples of 61: 244
            // gives 200 and 44, 61 gives 50 and 11. Another total would lose its cents.
            c().exec(
                u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, Descrizione, "
                u"Imponibile, "
                u"ImportoIVA, Totale) VALUES (2025, ?, 1, ?, ?, 6, 'Servizi', ?, ?, ?)"_s,
                {QString::fromLatin1(tipo), numero, QDate(2025, 4, numero), Euro(totale * 100 / 122),
                 Euro(totale - totale * 100 / 122), Euro(totale)});
            c().exec(
                u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Descrizione, Importo) VALUES (2025, "
                u"?, 1, "
                u"?, 'Consulenza', ?)"_s,
                {QString::fromLatin1(tipo), numero, Euro(totale * 100 / 122)});
        }
    }
    // The observer goes first: it is set globally and one test's lambda refers to a local counter
    // that no longer exists here. The company data are restored before the test body is released,
    // and the check of ente_ covers a SetUp that ended before creating it.
    void TearDown() override {
        db::osservaIstruzioni({});
        if (ente_) Globale::Ente() = ente0_;
        ente_.reset();
    }
    // The connection belongs to ente_, so the reference must not be used after TearDown has reset
    // it.
    db::Connection& c() { return ente_->c(); }

    static OpzioniStampa opzioni(int nome) {
        OpzioniStampa o;
        o.Nome = nome;
        o.Anno = 2025;
        o.didascalia = u"Stampa"_s;
        return o;
    }
    // Gives the register as one comparable line, each entry as entry:register number:Revisione.
    // Entry 13 before renumbering reads 13:4:0. Entries 14 to 16 are inserted without FlRegFat and
    // do not appear.
    QString numeri() {
        QStringList r;
        for (
            db::Query q = c().query(
                u"SELECT NumReg, NumRegFat, Revisione FROM PrimaNotaTesta WHERE FlRegFat <> 0 ORDER BY NumReg"_s);
            q.next();)
            r << u"%1:%2:%3"_s.arg(q.integer(0)).arg(q.integer(1)).arg(q.integer(2));
        return r.join(u' ');
    }
    // Takes a builder's result through to text: prepares the job, exports it to PDF, reads the
    // lines back, compares them with the expected file and returns them joined for further checks.
    // It returns a string, so the ASSERT macros, which need a void function, cannot be used; each
    // EXPECT is followed by its own early return.
    QString stampa(const EsitoCostruttore& e, const QString& atteso) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return {};
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        EXPECT_TRUE(r) << motivo.toStdString();
        if (!r) return {};
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        // The certificate and range tests print twice to the same path. Without the removal a
        // failed export would leave the earlier PDF to be read as the new one.
        QFile::remove(file);
        (void)report::EsportaPdf(*r, file);
        const QStringList l = prova::RighePdf(file, prova::SostituzioniDelGiorno());
        // The name of the expected file does not depend on the database kind, so both kinds must
        // give the same print.
        prova::ConfrontaConAtteso(l, u"reports_general/tests/attesi/"_s + atteso);
        return l.join(u'\n');
    }

    QTemporaryDir dir_;
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
    claEnte ente0_;
};

// Three runs over the same gap, in an order that matters: the refusal and the failure must leave
// the data as they were, since the last run starts from them.
TEST_P(RegistroFatture, AGapIsRenumberedOnlyOnYesInOneTransaction) {
    const QString prima = u"11:1:0 12:2:0 13:4:0"_s;
    // No: nothing printed, nothing changed.
    prompt_->answer(Answer::No);
    EXPECT_EQ(G::StampaRegistroFatture(opzioni(G::kRegistroFatture), ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    // Beginning and end are checked apart, so the list of problems between them may be worded
    // freely.
    EXPECT_TRUE(
        prompt_->last().startsWith(u"Il controllo del registro ha rilevato i seguenti problemi:\r\n"_s));
    EXPECT_TRUE(prompt_->last().endsWith(u"Vuoi effettuare la rinumerazione dei progressivi?"_s));
    EXPECT_EQ(numeri(), prima);
    // Yes, and the second update fails: the old numbers stay.
    int aggiornamenti = 0;
    // Throws at the first statement that begins with this text; the counter lets later ones pass.
    // The match is on the SQL itself, so rewording that update in the code under test would keep
    // the error from being raised.
    db::osservaIstruzioni([&](db::Connection&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(u"UPDATE PrimaNotaTesta SET NumRegFat"_s) && ++aggiornamenti == 1)
            throw std::runtime_error("disco pieno");
    });
    prompt_->answer(Answer::Yes);
    EXPECT_EQ(G::StampaRegistroFatture(opzioni(G::kRegistroFatture), ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    // The text of the exception reaches the user behind the general wording, and the builder
    // returns a refusal instead of letting the exception out.
    EXPECT_EQ(prompt_->last(), u"Si è verificato un errore imprevisto: disco pieno"_s);
    EXPECT_EQ(numeri(), prima);
    // Yes: 1..n, the changed entry's stamp moved on; then it prints.
    db::osservaIstruzioni({});
    prompt_->answer(Answer::Yes);
    const QString t =
        stampa(G::StampaRegistroFatture(opzioni(G::kRegistroFatture), ModoCostruttore::Anteprima),
               u"RegistroFatture.txt"_s);
    // Only entry 13 goes from 4 to 3, so only its Revisione rises to 1. Entries 11 and 12 already
    // had the right number and keep 0.
    EXPECT_EQ(numeri(), u"11:1:0 12:2:0 13:3:1"_s);
    EXPECT_TRUE(t.contains(u"FT13"_s));
    // A consistent register prints without a question.
    prompt_->clear();
    // No answer is prepared for this run, and the texts were cleared just before, so an empty list
    // proves that nothing was asked.
    EXPECT_EQ(G::StampaRegistroFatture(opzioni(G::kRegistroFatture), ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Lavoro);
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

TEST_P(RegistroFatture, TheBodyThatKeepsItsNumbersIsOnlyWarned) {
    Globale::Ente().CodCliente = u"PEW"_s;
    OpzioniStampa o = opzioni(G::kRegistroFatture);
    // Supplier 6 holds the register numbers 2 and 4. The choice does not keep the check from
    // reporting, and the result is still a job to print.
    o.scelte[u"ucoCliForFin"_s] = 6;
    const EsitoCostruttore e = G::StampaRegistroFatture(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_TRUE(prompt_->last().startsWith(u"Attenzione: il controllo del registro ha rilevato"_s));
    EXPECT_EQ(numeri(), u"11:1:0 12:2:0 13:4:0"_s);
}

TEST_P(RegistroFatture, RangesOfInvoicesAndOfEntries) {
    OpzioniStampa o = opzioni(G::kFatture);
    EXPECT_EQ(G::StampaFatture(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare il registro IVA"_s);
    o.scelte[u"ucoIvaReg"_s] = 1;
    o.testi[u"txtNumFatDal"_s] = u"2"_s;
    // An empty end is refused and not read as an open range.
    o.testi[u"txtNumFatAl"_s] = u""_s;
    EXPECT_EQ(G::StampaFatture(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare il numero da stampare"_s);
    // Invoice 2 and credit note 3, each on its page with its own heading.
    o.testi[u"txtNumFatAl"_s] = u"3"_s;
    const QString f = stampa(G::StampaFatture(o, ModoCostruttore::Anteprima), u"FattureIntervallo.txt"_s);
    EXPECT_TRUE(f.contains(u"Fattura n. "_s));
    EXPECT_TRUE(f.contains(u"Nota di Credito n. "_s));
    // The heading of page 2 comes from the text extraction, and shows that the second document
    // starts a new page.
    EXPECT_TRUE(f.contains(u"=== pagina 2 ==="_s));

    OpzioniStampa p = opzioni(G::kRegistrazioniPN);
    // The journal print reads the same two text fields as the invoice print. Here the start 0 is
    // refused although the end is valid.
    p.testi[u"txtNumFatDal"_s] = u"0"_s;
    p.testi[u"txtNumFatAl"_s] = u"13"_s;
    EXPECT_EQ(G::StampaRegistrazionePN(p, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Occorre inserire i numeri di registrazione da stampare!"_s);
    p.testi[u"txtNumFatDal"_s] = u"12"_s;
    const QString r =
        stampa(G::StampaRegistrazionePN(p, ModoCostruttore::Anteprima), u"RegistrazioniPN.txt"_s);
    // Both ends belong to the range: 12 to 13 prints FT12 and FT13.
    EXPECT_TRUE(r.contains(u"FT12"_s));
    EXPECT_TRUE(r.contains(u"FT13"_s));
    EXPECT_FALSE(r.contains(u"FT11"_s));
}

TEST_P(RegistroFatture, TheWithholdingCertificates) {
    OpzioniStampa o = opzioni(G::kCertificatiRA);
    // The three optRA options exclude each other, so the test switches the previous one off before
    // setting the next.
    o.spunte[u"optRA_0"_s] = true;
    o.testi[u"txtCausale"_s] = u"Prestazioni \"professionali\""_s;
    // Complete: the refunds are the contribution and the part not taxable, the
    // fee of 2024 paid in 2024 left out by the year.
    const EsitoCostruttore e = G::StampaCertificati(o, ModoCostruttore::Anteprima);
    // The reason becomes a quoted literal of the formula language: each inner quote is doubled and
    // one pair is put around the whole.
    EXPECT_EQ(e.lavoro.formule.at(u"Causale"_s), u"\"Prestazioni \"\"professionali\"\"\""_s);
    const QString t = stampa(e, u"CertificatiRA.txt"_s);
    // 40,00 contribution + 30,00 not taxable = 70,00.
    EXPECT_TRUE(t.contains(u"70,00"_s)) << t.toStdString();
    EXPECT_TRUE(t.contains(u"200,00"_s));
    // A second P1 would mean that entry 15 of 2024 had been printed as well.
    EXPECT_EQ(t.count(u"P1"_s), 1);
    // Without the refunds: the contribution alone under its own heading.
    o.spunte[u"optRA_0"_s] = false;
    o.spunte[u"optRA_1"_s] = true;
    const EsitoCostruttore s = G::StampaCertificati(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(s.lavoro.formule.at(u"HeadRimborsi"_s), u"\"CONTR.4%\""_s);
    EXPECT_EQ(s.lavoro.formule.at(u"TotRimborsi"_s), u"{PrimaNotaTesta.TotCassa}"_s);
    // The refunds alone read the paid commitments.
    o.spunte[u"optRA_1"_s] = false;
    o.spunte[u"optRA_2"_s] = true;
    const QString sp = stampa(G::StampaCertificati(o, ModoCostruttore::Anteprima), u"CertificatiSP.txt"_s);
    // RS1 is the document of entry 16, which has no withholding; the date checked next is that of
    // order 1/1 and not that of the entry, 02/05.
    EXPECT_TRUE(sp.contains(u"RS1"_s)) << sp.toStdString();
    EXPECT_TRUE(sp.contains(u"10/05/2025"_s));
}

// Each test above runs once for each database kind; GetParam() hands the kind to SetUp.
INSTANTIATE_TEST_SUITE_P(Kinds, RegistroFatture, SORVANE_BOTH_KINDS, KindName());

}  // namespace
