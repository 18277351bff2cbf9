// The yearly gathering of the certificate from the 2016 layout on: payees from
// the journal headers paid in the year, the rules each layout has, the questions
// asked with no transaction open, and the file written or refused.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/values/ItaliaComuni.h"
#include "withholding/RaccoltaCU.h"
#include "withholding/tests/CUProva.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

using namespace Qt::StringLiterals;
using namespace prova;

namespace {

// Amounts go to the database writer in cents, so e(5000) is 50,00.
QVariant e(qint64 centesimi) {
    return QVariant::fromValue(euro(centesimi));
}

// Every test runs the whole gathering against a real database of its kind and then looks at three
// things: the result, the questions recorded by prompt_, and cu_. The details in cu_ can be read
// even after a run that returned false, and most tests rely on that.
class ElaboraCU : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
        ItaliaComuni::CreaDatabase(dir_.filePath(u"ItaliaComuni.db"_s));
        // The body is loaded before it is changed, so that saving it keeps the fields not set
        // here.
        claEnte en;
        (void)en.Load(&c());
        en.RagSoc = u"Comune di Prova"_s;
        en.CodFisc = u"80012345676"_s;
        en.Localita = u"Prova"_s;
        en.Provincia = u"PV"_s;
        (void)en.Save(&c());
        scheda_.RappCognome = u"ROSSI"_s;
        scheda_.RappNome = u"MARIO"_s;
        scheda_.RappCodFisc = u"RSSMRA70A01F205V"_s;
        scheda_.RappCarica = 1;
        scheda_.Attivita = u"841100"_s;
        // The signature falls in 2025 to agree with layout 2025, the default of elabora().
        scheda_.DataFirma = QDate(2025, 2, 20);
        // The save dialog is replaced by this function, which keeps the proposed name for the test
        // and answers with nomeFile_. An empty nomeFile_ is a cancelled dialog, and that is the
        // state each test starts in.
        dialoghi_.nomeFile = [this](const QString& proposto) -> std::optional<QString> {
            proposto_ = proposto;
            return nomeFile_;
        };
        // Types 1 and 3 share causal "A" on purpose: headers of the two must still end in separate
        // details, which shows that the grouping goes by type and not by causal.
        collProf(1, u"A"_s);
        collProf(2, u"C"_s);
        collProf(3, u"A"_s);
        collProf(4, u"N"_s);
    }
    db::Connection& c() { return ente_->c(); }

    void collProf(int codice, const QString& causale) {
        db::RecordWriter(c(), u"TabCollProf"_s)
            .set(u"Codice"_s, codice)
            .set(u"Descrizione"_s, u"Prestazione "_s + QString::number(codice))
            .set(u"Causale"_s, causale)
            .set(u"CodNS"_s, u"1"_s)
            .insert();
    }
    // No surname or first name is written, which is what sets these payees apart from the natural
    // person, whose row is inserted by hand in its own test.
    void societa(qint64 codice, const QString& ragSoc, const QString& piva) {
        db::RecordWriter(c(), u"CliFor"_s)
            .set(u"Codice"_s, codice)
            .set(u"RagSoc"_s, ragSoc)
            .set(u"CodFisc"_s, piva)
            .set(u"Localita"_s, u"Pavia"_s)
            .set(u"Provincia"_s, u"PV"_s)
            .insert();
    }
    // A header paid in the year with the fee, the withheld tax and nothing else.
    db::RecordWriter testa(int numReg, qint64 cliFor, int collProf, qint64 imp, qint64 ra, int anno = 2024) {
        // The row is not yet in the table when this returns: the caller may set further columns, a
        // later set() replacing the zero given here, and must end with insert().
        db::RecordWriter w(c(), u"PrimaNotaTesta"_s);
        // The year given drives the header, its registration and its payment date alike. The day
        // is numReg % 28 + 1, from 1 to 28 and so valid in any month: header 4 is paid on 5 April.
        w.set(u"Anno"_s, anno)
            .set(u"NumReg"_s, numReg)
            .set(u"DataReg"_s, giorno(anno, 3, 1))
            .set(u"CliFor"_s, cliFor)
            .set(u"FlRitenuta"_s, 1)
            .set(u"CollProf"_s, collProf)
            .set(u"DataPagRA"_s, giorno(anno, 4, numReg % 28 + 1))
            .set(u"TotImpRA"_s, e(imp))
            .set(u"TotNS"_s, e(0))
            .set(u"TotIva"_s, e(0))
            .set(u"TotRA"_s, e(ra))
            .set(u"TotEsenti"_s, e(0))
            .set(u"TotINPS"_s, e(0))
            .set(u"TotINPSEnte"_s, e(0))
            .set(u"TotSpese"_s, e(0));
        return w;
    }
    bool elabora(int tracciato = 2025, bool stampa = false, int anno = 2024) {
        // The body is passed empty, so a test that changes the body has to save it through the
        // connection before calling this.
        claEnte en;
        return RaccoltaCU::ElaboraCU(tracciato, stampa, c(), c(), anno, en, scheda_, dir_.path(), dialoghi_,
                                     cu_);
    }
    // Queues exactly one Yes. A run that asks more needs its other answers queued beforehand, or
    // elabora() called directly after queueing them all.
    bool elaboraSi(int tracciato = 2025, int anno = 2024) {
        prompt_->answer(Answer::Yes);
        return elabora(tracciato, false, anno);
    }
    // Called between two gatherings of one test, so that the counts of Dettagli concern the last
    // run alone.
    void nuovo() { cu_ = claCU(); }

    // The run, the prompt and the transaction control are declared ahead of the database, so they
    // exist before it is created and are destroyed after it.
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    UsaControlloTransazioni controllo_;
    std::unique_ptr<EnteProva> ente_;
    QTemporaryDir dir_;
    RaccoltaCU::DatiScheda scheda_;
    RaccoltaCU::Dialoghi dialoghi_;
    std::optional<QString> nomeFile_;
    QString proposto_;
    claCU cu_;
};

TEST_P(ElaboraCU, NothingToCertify) {
    scheda_.ForfettariVisibile = true;
    EXPECT_FALSE(elabora());
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, per procedere occorre dichiarare di aver letto l'informativa relativa a forfettari e vantaggiati"_s);
    // Only the declaration of having read the notice changes; the notice stays visible, and the
    // run now gets as far as looking for payees.
    scheda_.ForfettariLetto = true;
    EXPECT_FALSE(elaboraSi());
    EXPECT_EQ(prompt_->last(), u"Nessun percipiente trovato!"_s);
    // Only a lump-sum document: no VAT, no withholding, no point-6 code.
    societa(1, u"Studio Verdi"_s, u"01234567897"_s);
    // Fee and tax are zero and 500,00 is non-subject. The payee is now found but then discarded,
    // hence a message different from the one for an empty journal.
    testa(1, 1, 1, 0, 0).set(u"TotNS"_s, e(50000)).insert();
    EXPECT_FALSE(elaboraSi());
    EXPECT_EQ(prompt_->last(), u"Nessun percipiente valido per la CU!"_s);
    // With its point-6 code it is certified.
    c().exec(u"UPDATE PrimaNotaTesta SET CodiceRA = '25'"_s);
    nuovo();
    EXPECT_FALSE(elaboraSi());  // the save dialog cancelled
    EXPECT_EQ(proposto_, u"CU2025.txt"_s);
    ASSERT_EQ(cu_.Dettagli.Count(), 1);
    // The code is stored as text in the header and arrives in the detail as the number 25.
    EXPECT_EQ(cu_.Dettagli.Item(1).Codice, 25);
    // The 2024 layout knows no lump-sum rule: the same document without its code goes.
    c().exec(u"UPDATE PrimaNotaTesta SET CodiceRA = NULL"_s);
    nuovo();
    EXPECT_FALSE(elaboraSi(2024, 2024));
    EXPECT_EQ(cu_.Dettagli.Count(), 1);
}

TEST_P(ElaboraCU, DetailsByCollaborationTypeAndExemptExpenses) {
    societa(1, u"Studio Verdi"_s, u"01234567897"_s);
    testa(1, 1, 1, 100000, 20000).set(u"TotNS"_s, e(5000)).set(u"TotEsenti"_s, e(5000)).insert();
    testa(2, 1, 1, 50000, 10000).insert();
    testa(3, 1, 3, 30000, 6000).insert();
    testa(4, 1, 3, 30000, 6000, 2023).insert();  // paid in another year
    // The extension is the only thing wrong with this name: the same one ending in .txt is
    // accepted further down.
    nomeFile_ = dir_.filePath(u"CU2025.doc"_s);
    // With the Yes of elaboraSi() this makes two answers, because the exempt expenses bring a
    // question of their own.
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(elaboraSi());
    EXPECT_EQ(prompt_->last(), u"Il nome indicato non è corretto!"_s);
    ASSERT_EQ(cu_.Dettagli.Count(), 3);
    const claCUDettaglio& a = cu_.Dettagli.Item(1);
    const claCUDettaglio& esente = cu_.Dettagli.Item(2);
    const claCUDettaglio& b = cu_.Dettagli.Item(3);
    // 1000,00 + 500,00 + 50,00: only one of the two amounts of 50,00 on header 1 stays here, the
    // other having its own detail with code 22.
    EXPECT_EQ(a.ImportoLordo, euro(155000));
    EXPECT_EQ(a.ImportoRA, euro(30000));
    EXPECT_EQ(a.Denominazione, u"STUDIO VERDI"_s);
    EXPECT_EQ(esente.Codice, 22);
    EXPECT_EQ(esente.ImportoLordo, euro(5000));
    EXPECT_EQ(esente.ImportoNS, euro(5000));
    EXPECT_EQ(esente.CodiceFiscale, u"01234567897"_s);
    // Header 3 alone. Had the 2023 header been counted, this would be 600,00.
    EXPECT_EQ(b.ImportoLordo, euro(30000));
    // Exempt expenses as large as the non-subject amounts: said with the row.
    EXPECT_TRUE(prompt_->texts().contains(
        u"Studio Verdi - le spese esenti sono superiori o uguali alle spese non soggette: \r\nVuoi continuare?"_s));
    // An existing file of the chosen name is replaced.
    const QString file = dir_.filePath(u"CU2025.txt"_s);
    {
        // The inner block destroys the QFile, which flushes and closes it before the gathering has
        // to replace it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
    }
    nomeFile_ = file;
    nuovo();
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_TRUE(elabora()) << prompt_->last().toStdString();
    // The old content began with "v", so a file left as it was, or appended to, would fail here.
    EXPECT_TRUE(leggi(file).startsWith("A"));

    // The 2021 layout: exempt expenses with code 8, every header whether marked or not.
    c().exec(u"UPDATE PrimaNotaTesta SET DataPagRA = ?, FlRitenuta = 0 WHERE NumReg = 1"_s,
             {giorno(2020, 5, 2)});
    nuovo();
    nomeFile_ = std::nullopt;
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_FALSE(elabora(2021, false, 2020));
    // Only header 1 now has a payment date in 2020, although its Anno is still 2024: the payment
    // date decides. It gives one detail for the type and one for the exempt expenses.
    ASSERT_EQ(cu_.Dettagli.Count(), 2);
    EXPECT_EQ(cu_.Dettagli.Item(2).Codice, 8);
}

TEST_P(ElaboraCU, SocialSecurityByCausal) {
    societa(1, u"Studio Verdi"_s, u"01234567897"_s);
    testa(1, 1, 2, 100000, 20000).set(u"TotINPS"_s, e(10000)).set(u"TotINPSEnte"_s, e(700)).insert();
    claEnte en;
    (void)en.Load(&c());
    en.CodCliente = u"ZAPU"_s;
    (void)en.Save(&c());
    EXPECT_FALSE(elaboraSi());  // the social-security body is missing: the checks stop it
    EXPECT_TRUE(prompt_->texts().contains(
        u"Si sono verificati degli errori nel controllo dei dati da inserire nella dichiarazione."_s));
    ASSERT_EQ(cu_.Dettagli.Count(), 1);
    const claCUDettaglio& d = cu_.Dettagli.Item(1);
    // From 100,00 withheld from the payee the body's share comes out as 200,00, not the 7,00 of
    // the header; due and paid are each 100,00 + 200,00.
    EXPECT_EQ(d.ImportoINPS_Ente, euro(20000));
    EXPECT_EQ(d.ImportoINPS_Dovuto, euro(30000));
    EXPECT_EQ(d.ImportoINPS_Versato, euro(30000));

    // Causal "N" with payee contributions and no body share: asked, No ends.
    c().exec(u"UPDATE PrimaNotaTesta SET CollProf = 4, TotINPSEnte = 0"_s);
    nuovo();
    prompt_->answer(Answer::Yes).answer(Answer::No);
    // A good file name is ready, so the missing file below is due to the No and not to a cancelled
    // dialog.
    nomeFile_ = dir_.filePath(u"CU2025.txt"_s);
    EXPECT_FALSE(elabora());
    EXPECT_EQ(
        prompt_->last(),
        u"Studio Verdi - I compensi corrisposti prevedono contributi previdenziali (INPS) non coerenti con la causale; continuo?"_s);
    EXPECT_FALSE(QFile::exists(*nomeFile_));
    // G388 is the municipality code of Pavia, the Localita written by societa().
    EXPECT_EQ(cu_.Dettagli.Item(1).CodiceComune, u"G388"_s);  // the residence of causal "N"
}

TEST_P(ElaboraCU, NaturalPersonCompletedFromTheFiscalCode) {
    db::RecordWriter(c(), u"CliFor"_s)
        .set(u"Codice"_s, 1)
        .set(u"RagSoc"_s, u"Rossi Mario"_s)
        .set(u"Cognome"_s, u"Rossi"_s)
        .set(u"Nome"_s, u"Mario"_s)
        .set(u"CodFisc"_s, u"RSSMRA80A01H501U"_s)
        .insert();
    testa(1, 1, 1, 100000, 20000).insert();
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_FALSE(elabora());  // the save dialog cancelled
    EXPECT_TRUE(prompt_->texts().contains(
        u"I dati anagrafici dei professionisti non sono completi.\r\nVuoi utilizzare quelli calcolati dal codice fiscale?"_s));
    ASSERT_EQ(cu_.Dettagli.Count(), 1);
    const claCUDettaglio& d = cu_.Dettagli.Item(1);
    EXPECT_EQ(d.Cognome, u"ROSSI"_s);
    EXPECT_EQ(d.Nome, u"MARIO"_s);
    // Read from RSSMRA80A01H501U: 80 is the year, A is January, 01 the day and H501 Roma. A
    // woman's day is raised by 40, so 01 also gives "M".
    EXPECT_EQ(d.DataNascita, QDate(1980, 1, 1));
    EXPECT_EQ(d.ComuneNascita, u"Roma"_s);
    EXPECT_EQ(d.ProvinciaNascita, u"RM"_s);
    EXPECT_EQ(d.Sesso, u"M"_s);
    // The registry is never written by the gathering.
    EXPECT_TRUE(c().scalar(u"SELECT DataNascita FROM CliFor WHERE Codice = 1"_s).isNull());
}

TEST_P(ElaboraCU, SubstituteSubmissionOfOnePayee) {
    societa(1, u"Studio Verdi"_s, u"01234567897"_s);
    societa(2, u"Servizi Blu"_s, u"02345678904"_s);
    testa(1, 1, 1, 100000, 20000).insert();
    testa(2, 2, 1, 50000, 10000).insert();
    scheda_.InvioSostitutivo = true;
    EXPECT_FALSE(elaboraSi());
    EXPECT_EQ(prompt_->last(), u"Attenzione: selezionare l'anagrafica di cui inviare la sostituzione!"_s);
    // The fiscal code picks the second payee, so that taking simply the first would be noticed.
    scheda_.CodFiscSostituzione = u"02345678904"_s;
    nuovo();
    // The two typed texts are the identifier of the submission and then its progressive number;
    // "x" is not a number and is refused.
    prompt_->type(u"123"_s).type(u"x"_s);
    EXPECT_FALSE(elaboraSi());
    EXPECT_EQ(prompt_->last(), u"Progressivo errato!"_s) << prompt_->texts().join(u'|').toStdString();
    nuovo();
    prompt_->type(u"123"_s).type(u"4"_s);
    EXPECT_FALSE(elaboraSi());  // the save dialog cancelled
    ASSERT_EQ(cu_.Dettagli.Count(), 1);
    EXPECT_EQ(cu_.Dettagli.Item(1).CodiceFiscale, u"02345678904"_s);
    EXPECT_EQ(cu_.Dettagli.Item(1).IdInvio, u"123"_s);
    EXPECT_EQ(cu_.Dettagli.Item(1).ProgressivoInvio, u"4"_s);
}

// The TEST_P bodies run only through this line, once for each database kind.
INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraCU, SORVANE_BOTH_KINDS, KindName());

}  // namespace
