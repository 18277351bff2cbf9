// The ledger cards and lists of the financial print window on a small entity:
// the residue cards against the engine's table, the determinations printed and
// exported one file each (with their signature, their names, the refusals), the
// summary of the expenses, the cards by allocation account and the course
// budgets that this version cannot print.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/tests/StampeFinanziarieProva.h"
#include "reports_financial/widgets/StampeFinanziarieVarie.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
namespace V = StampeFinanziarieVarie;

namespace {

// Prints the residue cards, expense summary, allocation cards, determinations and course budgets
// of a small 2025 entity and checks the outcome. A test inserts rows through the fixture's
// helpers, fills an OpzioniStampa whose keys are control names, and calls a builder. The builder
// returns a job to print (Lavoro), work it has already done (Fatto) or a refusal (Rifiuto). A job
// goes through stampa(), which prints it to PDF and reads the text lines back. The builders read
// the global entity and run state, the scripted prompt and the file chooser, so a test sets these
// before the call.
class StampeFinanziarieVarie : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // The copy must be taken before the fields below are changed, because TearDown writes it
        // back to the global entity.
        ente0_ = Globale::Ente();
        Globale::Ente().RagSoc = u"Ordine di Prova"_s;
        // With this code the determinations come back as one print job. The export tests replace
        // it with ZAPU, which turns the same builder to one PDF per determination.
        Globale::Ente().CodCliente = u"ALTRO"_s;
        Globale::Ente().FlPrevImpAcc = true;
        // The report folder is the test's own temporary folder, so a test can put a layout file
        // there and have the print pick it up, as the failed export does.
        Globale::Run().CartellaReport = cartella_.path() + u'/';
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES "
            u"('U', 1, 1, 1, 0, 'Spese generali', 'A'), ('U', 1, 1, 2, 0, 'Investimenti', 'B'), "
            u"('U', 9, 1, 1, 0, 'Partite di giro', 'D')"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Rossi Srl')"_s);
        // Partite 1 and 2 of 60.1 are the allocation accounts that primaNota can point to. 20.1.1
        // is the account that its rows are booked on.
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione) VALUES (60, 1, 1, 'Fondo "
            u"rischi'), (60, 1, 2, 'Fondo oneri'), (20, 1, 1, 'Banca')"_s);
    }
    void TearDown() override {
        Seams::setFiles(nullptr);
        Globale::Ente() = ente0_;
        ente_.reset();
    }
    // Usable only between the creation of ente_ in SetUp and its reset in TearDown.
    db::Connection& c() { return ente_->c(); }

    // Inserts a commitment with a single row. Anno stays 2025 whatever the date is: for a residue,
    // the year of data is the year of origin, so a 2022 date ends up on the card "Residui 2022".
    void impegno(int numero, const QDate& data, int capitolo, Amount importo, bool residuo) {
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlResiduo, CliFor) VALUES (2025, ?, "
            u"?, "
            u"'Fornitura', ?, 7)"_s,
            {numero, data, residuo});
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"CodCdR, CodUPB, DataImp, Impegnato) VALUES (2025, ?, 1, 'U', 1, 1, ?, 0, 0, 0, ?, ?)"_s,
            {numero, capitolo, data, importo});
    }
    // A journal entry of one row: on a financial account (capitolo), or on an
    // economic account with an allocation account.
    void primaNota(int numero, const QDate& data, const QString& descrizione, const QString& segno,
                   Amount importo, int capitolo, int titolo = 1, int impPartita = 0) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (?, ?, ?, ?)"_s,
                 {data.year(), numero, data, descrizione});
        // Capitolo 0 clears FlMovFin, so the row is no financial movement. An impPartita other
        // than 0 fills the allocation account as 60.1.impPartita, and 0 leaves its three parts at
        // 0. Unlike the commitments, the entry takes its year from the date.
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, FlMovFin, Tipo, "
            u"Titolo, "
            u"Categoria, Capitolo, Voce, Segno, Importo, ImpMastro, ImpConto, ImpPartita) VALUES (?, ?, 1, "
            u"20, "
            u"1, 1, ?, 'U', ?, 1, ?, 0, ?, ?, ?, ?, ?)"_s,
            {data.year(), numero, capitolo != 0, titolo, capitolo, segno, importo, impPartita ? 60 : 0,
             impPartita ? 1 : 0, impPartita});
    }
    // Inserts a determination and one commitment tied to it through AnnoD and Determinazione. The
    // commitment is numbered 100 + numero and is worth numero times 100,00, so determination 2 has
    // commitment 102 of 200,00 on chapter 1.
    void determinazione(int numero, const QDate& data, const QString& descrizione) {
        c().exec(
            u"INSERT INTO Determinazioni (Anno, NumReg, DataReg, Descrizione, CliFor) VALUES (2025, ?, ?, ?, "
            u"7)"_s,
            {numero, data, descrizione});
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlResiduo, AnnoD, Determinazione) "
            u"VALUES "
            u"(2025, ?, ?, ?, ?, 2025, ?)"_s,
            {100 + numero, data, u"Impegno "_s + descrizione, false, numero});
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"CodCdR, CodUPB, DataImp, Impegnato) VALUES (2025, ?, 1, 'U', 1, 1, 1, 0, 0, 0, ?, ?)"_s,
            {100 + numero, data, E(numero * 10000)});
    }

    static OpzioniStampa opzioni(int nome) {
        OpzioniStampa o;
        o.Nome = nome;
        o.Anno = 2025;
        o.didascalia = u"Stampa di prova"_s;
        return o;
    }

    // Prints a job and returns the lines of its PDF. The checks are EXPECT because ASSERT cannot
    // be used in a function that returns a value; their failure text carries the prompts shown so
    // far, which tell why a builder refused.
    QStringList stampa(const EsitoCostruttore& e) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt_->texts().join(u" | "_s).toStdString();
        const QString file = cartella_.filePath(u"stampa.pdf"_s);
        // Without this, a print that fails would leave the PDF of an earlier call in the same test
        // to be read as the new one.
        QFile::remove(file);
        // The result is const, so the title is set on a copy of the job.
        LavoroStampa l = e.lavoro;
        l.titolo = u"Stampa di prova"_s;
        EXPECT_TRUE(Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file).eseguita)
            << prompt_->texts().join(u" | "_s).toStdString();
        return prova::RighePdf(file, prova::SostituzioniDelGiorno());
    }

    std::unique_ptr<prova::EnteProva> ente_;
    claEnte ente0_;
    QTemporaryDir cartella_;
    UseScriptedPrompt prompt_;
};

// Chapter 1 has residues of 300,00 from 2022 and of 150,50 + 49,50 = 200,00 from 2023, so two
// cards are expected. Commitment 4 is not a residue, and commitment 5 belongs to chapter 2.
TEST_P(StampeFinanziarieVarie, schedeDeiResiduiComeLaTabellaDelMotore) {
    impegno(1, QDate(2022, 5, 4), 1, E(30000), true);
    impegno(2, QDate(2023, 6, 1), 1, E(15050), true);
    impegno(3, QDate(2023, 7, 1), 1, E(4950), true);
    impegno(4, QDate(2025, 2, 1), 1, E(99900), false);
    impegno(5, QDate(2021, 2, 1), 2, E(70000), true);
    OpzioniStampa o = opzioni(V::kSchedeContabiliRes);
    o.scelte[u"ucoAlConto"_s] = u"U001001001000"_s;
    const EsitoCostruttore e = V::StampaSchedeContabiliRes(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.formuleFacoltative.at(u"Periodo"_s), u"\"Anno 2025\""_s);
    const QStringList righe = stampa(e);
    // One card per year of origin of the chapter, each with the engine's totals.
    db::Query q = Globale::Run().cnTmp()->query(
        u"SELECT Anno, ResiduiTotale FROM TmpBilFinRes WHERE Capitolo = 1 ORDER BY Anno"_s);
    // The years are collected because the loop alone would pass on an empty table; the comparison
    // after it proves that both rows were there.
    QStringList anni;
    while (q.next()) {
        anni << q.text(0);
        EXPECT_TRUE(trovaRiga(righe, u"Residui "_s + q.text(0)).contains(q.amount(1).format(2, true)))
            << righe.join(u'\n').toStdString();
    }
    EXPECT_EQ(anni, (QStringList{u"2022"_s, u"2023"_s}));
    EXPECT_TRUE(trovaRiga(righe, u"Residui 2023"_s).contains(u"200,00"_s));
    // The chapter beyond the range is not printed.
    EXPECT_TRUE(trovaRiga(righe, u"Residui 2021"_s).isEmpty());
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/SchedeContabiliRes.txt"_s);
}

// Chapter 1 nets 120,00 less the 20,00 reversed with sign A, which gives 100,00; chapter 2 adds
// 2.500,00, for a total of 2.600,00.
TEST_P(StampeFinanziarieVarie, riepilogoDelleUsciteFinoAllaData) {
    primaNota(1, QDate(2025, 2, 3), u"Carta"_s, u"D"_s, E(12000), 1);
    primaNota(2, QDate(2025, 5, 3), u"Server"_s, u"D"_s, E(250000), 2);
    primaNota(3, QDate(2025, 5, 9), u"Storno carta"_s, u"A"_s, E(2000), 1);
    // One day past the bound of 30/06. If it were counted, the total would be 2.650,00.
    primaNota(4, QDate(2025, 7, 1), u"Dopo la data"_s, u"D"_s, E(5000), 1);
    // Title 9 holds the "Partite di giro", which the summary leaves out even when the date is
    // within the bound. If it were counted, the total would be 2.670,00.
    primaNota(5, QDate(2025, 3, 1), u"Partita di giro"_s, u"D"_s, E(7000), 1, 9);
    OpzioniStampa o = opzioni(V::kRiepilogoUscite);
    o.testi[u"txtDataAl_7"_s] = u"30/06/2025"_s;
    const EsitoCostruttore e = V::StampaRiepilogoUscite(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.formuleFacoltative.at(u"Periodo"_s), u"\"Anno 2025 - Al 30/06/2025\""_s);
    const QStringList righe = stampa(e);
    EXPECT_TRUE(trovaRiga(righe, u"Totale capitolo U 1.1.1"_s).endsWith(u"100,00"_s))
        << righe.join(u'\n').toStdString();
    EXPECT_TRUE(trovaRiga(righe, u"Totale uscite"_s).endsWith(u"2.600,00"_s));
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/RiepilogoUscite.txt"_s);
}

// The same options are built twice, first without dates and then with a start date, to show that
// the start changes the formulas and the heading. Only the second job is printed.
TEST_P(StampeFinanziarieVarie, schedeDegliStanziamentiDallaData) {
    primaNota(1, QDate(2025, 1, 15), u"Accantonamento"_s, u"D"_s, E(50000), 0, 1, 1);
    primaNota(2, QDate(2025, 3, 10), u"Utilizzo"_s, u"A"_s, E(12500), 0, 1, 1);
    primaNota(3, QDate(2025, 4, 2), u"Oneri"_s, u"D"_s, E(8000), 0, 1, 2);
    // With impPartita 0 the row has no allocation account, so it must not appear on any card.
    primaNota(4, QDate(2025, 4, 3), u"Senza stanziamento"_s, u"D"_s, E(1000), 0, 1, 0);
    OpzioniStampa o = opzioni(V::kSchedeContabiliStanziamento);
    // Without dates: the year from its first day, no bound.
    EsitoCostruttore e = V::StampaSchedeContabiliStanziamento(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(e.lavoro.formule.at(u"DataDal"_s), u"DateValue(\"01/01/2025\")"_s);
    EXPECT_EQ(e.lavoro.formuleFacoltative.at(u"Periodo"_s), u"\"Anno 2025\""_s);
    EXPECT_EQ(e.lavoro.filtri.size(), 1u);
    // From this date the entry of 15/01 falls before the period, while those of 10/03 and 02/04
    // stay inside it.
    o.testi[u"txtDataDal_3"_s] = u"01/03/2025"_s;
    o.spunte[u"chkNumReg"_s] = true;
    o.spunte[u"chkStampaDettagli"_s] = true;
    e = V::StampaSchedeContabiliStanziamento(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(e.lavoro.formule.at(u"DataDal"_s), u"DateValue(\"01/03/2025\")"_s);
    EXPECT_EQ(e.lavoro.formule.at(u"FlNumReg"_s), u"True"_s);
    EXPECT_EQ(e.lavoro.formule.at(u"FlDettagli"_s), u"True"_s);
    EXPECT_EQ(e.lavoro.formuleFacoltative.at(u"Periodo"_s), u"\"Anno 2025 - Dal 01/03/2025\""_s);
    const QStringList righe = stampa(e);
    // The entry before the start is the opening balance of its card.
    EXPECT_TRUE(trovaRiga(righe, u"15/01/2025"_s).isEmpty()) << righe.join(u'\n').toStdString();
    // The entry of 15/01 has sign D and is worth 500,00, so the opening balance shows it in the
    // first amount column and leaves the second at zero.
    EXPECT_EQ(trovaRiga(righe, u"Saldo al 01/03/2025"_s), u"Saldo al 01/03/2025 500,00 0,00"_s);
    EXPECT_TRUE(trovaRiga(righe, u"Senza stanziamento"_s).isEmpty());
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/SchedeContabiliStanziamento.txt"_s);
}

// The code of the entity is still ALTRO here, so the builder returns a job and asks nothing.
TEST_P(StampeFinanziarieVarie, determinazioniConLaPosizioneDiBilancio) {
    determinazione(1, QDate(2025, 1, 10), u"Prima"_s);
    determinazione(2, QDate(2025, 2, 10), u"Seconda"_s);
    // The forecast of 1.000,00 is on chapter 1, the same account that the commitments of the
    // determinations use.
    c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, Importo) "
        u"VALUES "
        u"(2025, 'U', 1, 1, 1, 0, 0, 0, ?)"_s,
        {E(100000)});
    OpzioniStampa o = opzioni(V::kDeterminazioni);
    // Only the lower bound is given, so determination 2 is printed and determination 1 is not.
    o.testi[u"txtNumDetDal"_s] = u"2"_s;
    const EsitoCostruttore e = V::StampaDeterminazioni(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    const QStringList righe = stampa(e);
    // The blank after the number keeps the search from matching a number that merely begins with
    // 1, such as 10.
    EXPECT_TRUE(trovaRiga(righe, u"Determinazione n. 1 "_s).isEmpty()) << righe.join(u'\n').toStdString();
    EXPECT_FALSE(trovaRiga(righe, u"Determinazione n. 2 del 10/02/2025"_s).isEmpty());
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/Determinazioni.txt"_s);
    // With the flag off the builder marks two sections as suppressed. The second job is checked
    // for this and not printed.
    Globale::Ente().FlPrevImpAcc = false;
    const EsitoCostruttore s = V::StampaDeterminazioni(o, ModoCostruttore::Anteprima);
    EXPECT_TRUE(s.lavoro.sezioniSoppresse.at(u"GH1g"_s));
    EXPECT_TRUE(s.lavoro.sezioniSoppresse.at(u"GH1i"_s));
}

// The builder does the whole export itself and returns Fatto, so there is no job to pass to
// stampa() and the files are read directly.
TEST_P(StampeFinanziarieVarie, unPdfPerDeterminazioneConLaFirma) {
    Globale::Ente().CodCliente = u"ZAPU"_s;
    for (int n = 1; n <= 3; ++n) determinazione(n, QDate(2025, n, 10), u"Numero %1"_s.arg(n));
    determinazione(4, QDate(2025, 9, 10), u"Fuori"_s);
    // With a single signature configured, the builder uses it without asking for a choice; the
    // count of two prompts below depends on this.
    c().exec(
        u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('FirmaMandatiReversali1', 'Anna Bianchi'), "
        u"('TitoloMandatiReversali1', 'Il Direttore')"_s);
    QTemporaryDir uscita;
    const QString cartella = uscita.path() + u'/';
    // A file of an earlier export is replaced.
    QFile vecchio(cartella + u"Determina_2025_0000002.pdf"_s);
    // The old file has the name that determination 2 will get. Its content is not a PDF, so
    // reading the text of file 2 further down also proves that it was overwritten.
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("vecchio");
    vecchio.close();
    // The chooser returns a path in the output folder. The folder of that path receives the files,
    // and each name then carries the year and the number padded to seven digits.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(cartella + u"Determina"_s));
    OpzioniStampa o = opzioni(V::kDeterminazioni);
    // Determination 4 is within the year but above this bound, so three files are expected.
    o.testi[u"txtNumDetAl"_s] = u"3"_s;
    // The answer is queued before the call because the builder asks its question while it runs.
    prompt_->answer(Answer::Yes);
    const EsitoCostruttore e = V::StampaDeterminazioni(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Fatto);
    ASSERT_EQ(prompt_->shown().size(), 2u) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(prompt_->shown()[0].text,
              u"Confermi l'esportazione in formato PDF delle determinazioni selezionate?"_s);
    EXPECT_EQ(prompt_->last(), u"Create n. 3 determinazioni in "_s + cartella);
    // The whole folder is compared, so a file for determination 4 or a leftover with another name
    // would fail the test.
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files),
              (QStringList{u"Determina_2025_0000001.pdf"_s, u"Determina_2025_0000002.pdf"_s,
                           u"Determina_2025_0000003.pdf"_s}));
    for (int n = 1; n <= 3; ++n) {
        const QStringList righe = prova::RighePdf(cartella + V::FileDetermina(2025, n));
        EXPECT_FALSE(trovaRiga(righe, u"Determinazione n. %1 "_s.arg(n)).isEmpty())
            << righe.join(u'\n').toStdString();
        // The one signature configured signs every file.
        EXPECT_FALSE(righe.filter(u"Anna Bianchi"_s).isEmpty()) << righe.join(u'\n').toStdString();
        EXPECT_FALSE(righe.filter(u"Il Direttore"_s).isEmpty());
        if (n == 2) prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/DeterminaPdf.txt"_s);
    }
}

// Goes through the points where the export can stop, in the order in which the builder reaches
// them: question, file dialog, signature, selection and print. The steps share the database, the
// options and the prompt, so their order matters.
TEST_P(StampeFinanziarieVarie, esportazioneDelleDetermineRifiutata) {
    Globale::Ente().CodCliente = u"ZAPU"_s;
    determinazione(1, QDate(2025, 1, 10), u"Prima"_s);
    QTemporaryDir uscita;
    const QString cartella = uscita.path() + u'/';
    OpzioniStampa o = opzioni(V::kDeterminazioni);
    // No to the question; the dialog cancelled: nothing written, nothing said.
    prompt_->answer(Answer::No);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(cartella + u"Determina"_s));
    EXPECT_EQ(V::StampaDeterminazioni(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->shown().size(), 1u);
    // Clearing the prompt restarts the count of shown messages, so each step counts only its own.
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    // An empty choice stands for a cancelled dialog. The dialog does not count among the prompts,
    // so only the question is shown.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(std::nullopt));
    EXPECT_EQ(V::StampaDeterminazioni(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->shown().size(), 1u);
    EXPECT_TRUE(QDir(cartella).entryList(QDir::Files).isEmpty());
    // Several signatures and none chosen: it stops without a word.
    c().exec(
        u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('FirmaMandatiReversali1', 'Anna'), "
        u"('FirmaMandatiReversali2', 'Bruno')"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(cartella + u"Determina"_s));
    prompt_->clear();
    // Yes answers the question, and the missing text cancels the choice of the signature.
    prompt_->answer(Answer::Yes).type(std::nullopt);
    EXPECT_EQ(V::StampaDeterminazioni(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    // The question and the choice of the signature, nothing after.
    EXPECT_EQ(prompt_->shown().size(), 2u) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(prompt_->last().startsWith(u"1. Anna"_s));
    EXPECT_TRUE(QDir(cartella).entryList(QDir::Files).isEmpty());
    // No determination in the range.
    c().exec(u"DELETE FROM Abilitazioni WHERE Parametro LIKE 'FirmaMandatiReversali%'"_s);
    // The only determination is number 1, so a range that starts at 5 selects nothing.
    o.testi[u"txtNumDetDal"_s] = u"5"_s;
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    EXPECT_EQ(V::StampaDeterminazioni(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"Nessuna determina trovata con i parametri inseriti!"_s);
    EXPECT_EQ(prompt_->shown().back().icon, Icon::Critical);
    // A print that fails keeps the file already there as it was.
    o.testi[u"txtNumDetDal"_s].clear();
    QFile vecchio(cartella + u"Determina_2025_0000001.pdf"_s);
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("vecchio");
    vecchio.close();
    // A file named after the layout, in the report folder and with broken JSON, makes the print
    // itself fail once the question and the selection have gone through.
    QFile guasto(Globale::Run().CartellaReport + u"Determinazioni.json"_s);
    ASSERT_TRUE(guasto.open(QIODevice::WriteOnly));
    guasto.write("{ non un layout");
    guasto.close();
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    EXPECT_EQ(V::StampaDeterminazioni(o, ModoCostruttore::Anteprima).tipo, EsitoCostruttore::Tipo::Rifiuto);
    // The failure is reported: one more message follows the question.
    EXPECT_EQ(prompt_->shown().size(), 2u) << prompt_->texts().join(u" | "_s).toStdString();
    // The old bytes must still be there, so the export may replace a file only after its new print
    // has succeeded.
    ASSERT_TRUE(vecchio.open(QIODevice::ReadOnly));
    EXPECT_EQ(vecchio.readAll(), QByteArray("vecchio"));
}

// No course rows are inserted. The test checks that the builder picks the BudgetCorsi layout and
// that the job can be prepared; it makes no PDF.
TEST_P(StampeFinanziarieVarie, budgetCorsiStampaDallaTabella) {
    const EsitoCostruttore e = V::StampaBudgetCorsi(opzioni(V::kBudgetCorsi), ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.layout, u"BudgetCorsi"_s);
    QString motivo;
    // When the preparation fails, motivo receives the reason, which becomes the failure text.
    EXPECT_TRUE(Stampe::PreparaLavoro(e.lavoro, motivo)) << motivo.toStdString();
}

// Runs every test above once per database kind; GetParam in SetUp passes the kind on to the
// entity.
INSTANTIATE_TEST_SUITE_P(Kinds, StampeFinanziarieVarie, SORVANE_BOTH_KINDS, KindName());

}  // namespace
