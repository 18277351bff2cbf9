// The multi-year budget (reports 5 and 7) and the lists of the budget
// variations (report 8, by account and numbered) on a small chart: the jobs the
// builders give, their selection and sort, and the prints read back.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/StampePreventivo.h"
#include "reports_financial/tests/StampeFinanziarieProva.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Builds the print jobs of the budget and its variations from hand-made options and checks them at
// two levels, once for each database kind. A test takes its options from opzioni, passes them to a
// builder and looks at the job that comes back: layout, formulas, suppressed sections, sort, and
// the filters that selezione turns into text. Then pdf prints the job and reads its lines back,
// and golden compares those lines with a stored file. SetUp fills the chart, budget and variations
// that the stored files rest on, so a changed row or amount there changes the expected prints too.
// Amounts are given in cents: E(100000) is 1.000,00.
class StampePreventivo : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // The folder is new and empty for each test, so no layout left by another run can be found
        // in it. The path is given with its closing slash.
        Globale::Run().CartellaReport = dir_.path() + u'/';
        Globale::Ente().RagSoc = u"Ente di Prova"_s;
        // The level of an account shows in its trailing zeros: E 1,0,0,0 is a title, E 1,1,0,0 a
        // category, E 1,1,1,0 a chapter and U 1,1,1,1 an item below a chapter. The parents are
        // rows of their own, so a new account needs its title and category here as well.
        const struct {
            const char16_t* Tipo;
            int Titolo, Categoria, Capitolo, Voce;
            const char16_t* descrizione;
        } conti[] = {
            {u"E", 1, 0, 0, 0, u"Entrate correnti"},   {u"E", 1, 1, 0, 0, u"Tributi"},
            {u"E", 1, 1, 1, 0, u"Imposta municipale"}, {u"E", 1, 1, 2, 0, u"Addizionale \"comunale\""},
            {u"E", 1, 1, 3, 0, u"Tassa rifiuti"},      {u"U", 1, 0, 0, 0, u"Spese correnti"},
            {u"U", 1, 1, 0, 0, u"Personale"},          {u"U", 1, 1, 1, 0, u"Stipendi"},
            {u"U", 1, 1, 1, 1, u"Tempo pieno"},        {u"U", 1, 2, 0, 0, u"Beni"},
            {u"U", 1, 2, 3, 0, u"Cancelleria"},
        };
        for (const auto& p : conti)
            c().exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
                u"VALUES (?, ?, ?, ?, ?, ?, 'A')"_s,
                {QString::fromUtf16(p.Tipo), p.Titolo, p.Categoria, p.Capitolo, p.Voce,
                 QString::fromUtf16(p.descrizione)});
        c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (1, 'Segreteria'), (2, 'Tecnico')"_s);
        c().exec(u"INSERT INTO TabTipVar (Codice, Descrizione) VALUES (1, 'Variazione di bilancio')"_s);
        // Three years on each row; E 1.1.3 has no budget row, E 1.1.2 one of 2024 only.
        previsione(2025, u"E"_s, 1, 1, 1, 0, 1, E(100000), E(110000), E(120050));
        // A second row for the same account, in centre 2. Added up, the account has 1.025,25,
        // 1.100,00 and 1.201,25 for the three years; by centre the two rows fall in different
        // groups.
        previsione(2025, u"E"_s, 1, 1, 1, 0, 2, E(2525), E(0), E(75));
        previsione(2024, u"E"_s, 1, 1, 2, 0, 1, E(40000), E(40000), E(40000));
        previsione(2025, u"U"_s, 1, 1, 1, 1, 1, E(80000), E(81000), E(82000));
        previsione(2025, u"U"_s, 1, 2, 3, 0, 2, E(15099), E(15000), E(15000));
        // Variations: two documents of 2025, one of 2024.
        c().exec(
            u"INSERT INTO PrevFinGestVarTesta (Anno, CodTipVar, NumReg, DataReg, NumDel, DataDel, "
            u"Descrizione) "
            u"VALUES (2025, 1, 1, ?, '12', ?, 'Prima variazione'), (2025, 1, 2, ?, '', NULL, 'Seconda'), "
            u"(2024, 1, 1, ?, '', NULL, 'Vecchia')"_s,
            {QDate(2025, 3, 10), QDate(2025, 3, 1), QDate(2025, 6, 5), QDate(2024, 5, 5)});
        variazione(2025, 1, QDate(2025, 3, 10), u"U"_s, 1, 2, 3, 0, 2, E(2000), u"Acquisto toner"_s);
        variazione(2025, 1, QDate(2025, 3, 10), u"E"_s, 1, 1, 1, 0, 1, E(2000), u"Maggiori entrate"_s);
        // A negative amount, so the prints also meet a variation that lowers the budget.
        variazione(2025, 2, QDate(2025, 6, 5), u"U"_s, 1, 1, 1, 1, 1, E(-500), u"Minori stipendi"_s);
        // The row's date, 20/01, is not the date of its document, 05/06. It is inserted after the
        // toner row of 10/03 but comes before it by date, which is how the test of the date order
        // tells sorting from insertion order.
        variazione(2025, 2, QDate(2025, 1, 20), u"U"_s, 1, 2, 3, 0, 2, E(1234), u"Carta"_s);
        // Same type and number as the first document of 2025, so the year alone keeps this row out
        // of the prints of 2025.
        variazione(2024, 1, QDate(2024, 5, 5), u"E"_s, 1, 1, 1, 0, 1, E(9999), u"Del 2024"_s);
    }
    // Also runs when SetUp stopped early for a kind that is not available; resetting an empty
    // pointer does nothing.
    void TearDown() override { ente_.reset(); }
    db::Connection& c() { return ente_->c(); }

    // One budget row: a0 is the amount of the year anno, a1 and a2 those of the two years after
    // it. ImpCassa and ImportoPrec are not written here; a test that needs them sets them itself.
    void previsione(int anno, const QString& tipo, int ti, int ca, int cp, int vo, int cdr, Amount a0,
                    Amount a1, Amount a2) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, Importo, "
            u"Importo1, Importo2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {anno, tipo, ti, ca, cp, vo, cdr, a0, a1, a2});
    }
    // The variation type is fixed at 1 in the statement, the one type in TabTipVar. The amount is
    // bound twice, as Importo and as ImpCassa, so the two columns agree on every row.
    void variazione(int anno, int num, const QDate& data, const QString& tipo, int ti, int ca, int cp, int vo,
                    int cdr, Amount importo, const QString& descrizione) {
        c().exec(
            u"INSERT INTO PrevFinGestVar (Anno, CodTipVar, NumReg, DataReg, Tipo, Titolo, Categoria, "
            u"Capitolo, "
            u"Voce, CodCdR, Importo, ImpCassa, Descrizione) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {anno, num, data, tipo, ti, ca, cp, vo, cdr, importo, importo, descrizione});
    }

    // Options as the window would hand them over, for the report number nome in 2025. Revenue and
    // expenditure are both ticked; whatever a test does not set stays absent, which stands for a
    // box left clear or a field left empty.
    static OpzioniStampa opzioni(int nome) {
        OpzioniStampa o;
        o.Nome = nome;
        o.Anno = 2025;
        o.didascalia = u"Stampa di prova"_s;
        o.spunte[u"chkEntrate"_s] = o.spunte[u"chkUscite"_s] = true;
        return o;
    }
    static void conto(OpzioniStampa& o, const QString& picker, const QString& chiave) {
        o.testi[picker] = chiave;
        o.scelte[picker] = chiave;
    }
    // The text is made against the opened layout, so a layout that cannot be opened shows up here
    // before any print. Whether the layout is a customised one does not matter to the tests, and
    // the flag is dropped.
    static QString selezione(const LavoroStampa& l) {
        bool personalizzato = false;
        auto r = report::Report::open(Globale::PercorsoReport(l.layout, personalizzato));
        return Stampe::SelezioneFiltri(l.layout, l.filtri, r.get());
    }
    // Takes its own copy of the job because it sets the title. One file name serves all the prints
    // of a test, so each call replaces the print before it.
    QStringList pdf(LavoroStampa l) {
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        // Without this, a print that failed would leave the earlier PDF in place and its lines
        // would be read as the new ones.
        QFile::remove(file);
        l.titolo = u"Stampa di prova"_s;
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The last
        // message to the user is added to the failure, since it usually tells why the print
        // stopped.
        EXPECT_TRUE(Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file).eseguita)
            << prompt->last().toStdString();
        return prova::RighePdf(file, prova::SostituzioniDelGiorno());
    }
    // The file name does not carry the database kind: both kinds must print the same lines.
    void golden(LavoroStampa l, const QString& nome) {
        prova::ConfrontaConAtteso(pdf(std::move(l)), u"reports_financial/tests/attesi/"_s + nome + u".txt"_s);
    }

    // Takes the place of the message boxes, so a test does not wait for a click and can read what
    // would have been shown.
    UseScriptedPrompt prompt;
    QTemporaryDir dir_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(StampePreventivo, GestionaleEDecisionaleDifferisconoSoloInIntestazioneECapitoli) {
    OpzioniStampa o = opzioni(5);
    conto(o, u"ucoPdcFdal"_s, u"E001001002000"_s);
    conto(o, u"ucoPdcFAl"_s, u"U001002003000"_s);
    // The leading colons are needed: inside the fixture the plain name StampePreventivo means the
    // test class, not the builders.
    const EsitoCostruttore g = ::StampePreventivo::StampaPrevFinDecP(o, true);
    const EsitoCostruttore d = ::StampePreventivo::StampaPrevFinDecP(o, false);
    ASSERT_EQ(g.tipo, EsitoCostruttore::Tipo::Lavoro);
    ASSERT_EQ(d.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(g.lavoro.layout, u"PrevFinDecP"_s);
    EXPECT_EQ(d.lavoro.layout, g.lavoro.layout);
    const QString sel = selezione(g.lavoro);
    EXPECT_EQ(sel, selezione(d.lavoro));
    // The range is at category level.
    EXPECT_TRUE(sel.contains(u"{@ChiaveCategoria} >= \"E001001\""_s)) << sel.toStdString();
    // The typed key U001002003000 is cut to its first seven characters, letter, title and
    // category, giving U001002. Since E sorts before U, one range runs from the revenue accounts
    // into the expenditure ones.
    EXPECT_TRUE(sel.contains(u"{@ChiaveCategoria} <= \"U001002\""_s)) << sel.toStdString();
    EXPECT_EQ(g.lavoro.sezioniSoppresse, d.lavoro.sezioniSoppresse);
    // Copies, because the two formulas that may differ are erased further down before the rest is
    // compared.
    auto fg = g.lavoro.formule, fd = d.lavoro.formule;
    // A formula's value is an expression, not plain text, so a string constant carries its own
    // quotes while True and False do not.
    EXPECT_EQ(fg.at(u"Intestazione"_s), u"\"PREVENTIVO FINANZIARIO GESTIONALE PLURIENNALE\""_s);
    EXPECT_EQ(fd.at(u"Intestazione"_s), u"\"PREVENTIVO FINANZIARIO DECISIONALE PLURIENNALE\""_s);
    EXPECT_EQ(fg.at(u"FlCapitolo"_s), u"True"_s);
    EXPECT_EQ(fd.at(u"FlCapitolo"_s), u"False"_s);
    // Erased after their own checks; what is left must be equal, so a formula added to one version
    // alone makes the test fail.
    for (auto* f : {&fg, &fd}) f->erase(u"Intestazione"_s), f->erase(u"FlCapitolo"_s);
    EXPECT_EQ(fg, fd);
    EXPECT_EQ(fg.at(u"Periodo"_s), u"\"Anno 2025\""_s);
    // No split by centre was asked, so the centre's key is a fixed expression on the field Zero
    // and not a centre code.
    EXPECT_EQ(fg.at(u"ChiaveCdR"_s), u"ToText({PianoDeiContiF.Zero}, 0)"_s);
    EXPECT_TRUE(g.lavoro.sezioniSoppresse.at(u"GF1a"_s));
}

TEST_P(StampePreventivo, PluriennaleStampato) {
    // All accounts: E 1.1.3 (no budget row) prints with empty figures, E 1.1.2
    // (budget of 2024 only) does not.
    const EsitoCostruttore g = ::StampePreventivo::StampaPrevFinDecP(opzioni(5), true);
    ASSERT_EQ(g.tipo, EsitoCostruttore::Tipo::Lavoro);
    // With no account range typed the job asks for all accounts, which is why an account without a
    // budget row can print at all.
    EXPECT_EQ(g.lavoro.formule.at(u"FlTutti"_s), u"True"_s);
    const QStringList righe = pdf(g.lavoro);
    // riga gives the position of the first line holding the text, below 0 when there is none; the
    // checks on presence and absence in these tests rest on that.
    EXPECT_GE(riga(righe, u"Tassa rifiuti"_s), 0);
    EXPECT_LT(riga(righe, u"Addizionale"_s), 0);
    golden(g.lavoro, u"PrevFinDecP"_s);

    // The decision version: categories only, by CdR with its summary.
    OpzioniStampa o = opzioni(7);
    o.spunte[u"chkMov"_s] = o.spunte[u"chkCdR"_s] = true;
    const EsitoCostruttore d = ::StampePreventivo::StampaPrevFinDecP(o, false);
    ASSERT_EQ(d.tipo, EsitoCostruttore::Tipo::Lavoro);
    const QStringList dec = pdf(d.lavoro);
    // Both are chapters, a level the decision version leaves out, so neither name may appear
    // whether or not the account has a budget row.
    EXPECT_LT(riga(dec, u"Imposta municipale"_s), 0);
    EXPECT_LT(riga(dec, u"Tassa rifiuti"_s), 0);
    EXPECT_GE(riga(dec, u"Centro di Responsabilità 2"_s), 0);
    golden(d.lavoro, u"PrevFinDecPDecisionale"_s);
}

// The first box of a word on the first page of a PDF, in points from the top
// (pdftotext's word boxes); an empty rectangle when the word is not there.
QRectF scatolaParola(const QString& file, const QString& parola) {
    QProcess t;
    // Asks for page 1 alone, with the result on standard output instead of a file beside the PDF.
    t.start(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, file, u"-"_s});
    // A tool that cannot be started, runs too long or ends with an error gives the same empty
    // rectangle as a missing word, so the caller must check for it before comparing positions.
    if (!t.waitForFinished(60000) || t.exitCode() != 0) return {};
    static const QRegularExpression re(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    // Matches come in the order of the page's text and the whole word must be equal, capitals
    // included: "Anno" is not found in "ANNO" or in "Anno:".
    for (const QRegularExpressionMatch& m : re.globalMatch(QString::fromUtf8(t.readAllStandardOutput())))
        if (m.captured(5) == parola)
            return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    return {};
}

// The budget prints' heading: the body's name on a line of its own above the
// title, the year's line below the title, none of the three over another.
TEST_P(StampePreventivo, IntestazioneConLEnteEAnnoSottoIlTitolo) {
    // The decision budget's builder keeps its presumed amounts on the rows of the printed year and
    // the year before, so both years are put in before it runs.
    c().exec(u"INSERT INTO Esercizi (Anno) VALUES (2024), (2025)"_s);
    // Both builders run here, while the table is filled; the loop below only prints the jobs they
    // gave.
    const struct {
        const char* caso;
        EsitoCostruttore esito;
    } casi[] = {
        {"multi-year", ::StampePreventivo::StampaPrevFinDecP(opzioni(5), true)},
        {"decision", ::StampePreventivo::StampaPrevFinDec(opzioni(6), ModoCostruttore::Anteprima)},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(k.caso);
        ASSERT_EQ(k.esito.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt->last().toStdString();
        // The table is const, so the title is set on a copy.
        LavoroStampa l = k.esito.lavoro;
        l.titolo = u"Stampa di prova"_s;
        const QString file = dir_.filePath(u"intestazione.pdf"_s);
        QFile::remove(file);
        ASSERT_TRUE(Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file).eseguita);
        // One word stands for each line: "Ente" for the body's name set in SetUp, "PREVENTIVO" for
        // the title, "Anno" for the year's line.
        const QRectF ente = scatolaParola(file, u"Ente"_s), titolo = scatolaParola(file, u"PREVENTIVO"_s),
                     anno = scatolaParola(file, u"Anno"_s);
        // Checked before the positions: an empty rectangle sits at 0,0 and could pass the
        // comparisons below.
        ASSERT_FALSE(ente.isEmpty() || titolo.isEmpty() || anno.isEmpty());
        // Positions grow downwards, so a line is above another when its bottom is not greater than
        // the other's top. Touching passes: a bottom of 40 and a top of 40 are accepted, a top of
        // 39 is an overlap.
        EXPECT_LE(ente.bottom(), titolo.top());
        EXPECT_LE(titolo.bottom(), anno.top()) << "title " << titolo.bottom() << ", year " << anno.top();
    }
}

TEST_P(StampePreventivo, DecisionaleConservaGliImportiPresunti) {
    c().exec(u"INSERT INTO Esercizi (Anno) VALUES (2024), (2025)"_s);
    // Fills the two columns previsione leaves out, on the rows of 2025; the row of 2024 stays as
    // inserted.
    c().exec(u"UPDATE PrevFinGest SET ImpCassa = Importo, ImportoPrec = 500000 WHERE Anno = 2025"_s);
    OpzioniStampa o = opzioni(6);
    // Typed the Italian way, a point for thousands and a comma for decimals: "1.000,00" is stored
    // as 100000 cents and "250,10" as 25010.
    o.testi[u"txtAvanzo"_s] = u"1.000,00"_s;
    o.testi[u"txtFondoCassa"_s] = u"250,10"_s;
    // A cash fund of the year before that would round to 0 is stored as typed.
    o.testi[u"txtFondoCassaPrec"_s] = u"0,40"_s;
    // Text that is not a number counts as zero and does not stop the builder; the deficit is read
    // back as an empty Amount below.
    o.testi[u"txtDisavanzo"_s] = u"non un numero"_s;
    const EsitoCostruttore e = ::StampePreventivo::StampaPrevFinDec(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt->last().toStdString();
    claEsercizio es;
    // Building the job in preview mode has already saved the amounts, before anything is printed.
    // The fund of the year before goes to the row of 2024, whose own surplus must stay untouched.
    ASSERT_EQ(es.Load(2024), claEsercizio::EsitoLoad::Caricato);
    EXPECT_EQ(es.FondoCassaPresunto, E(40));
    EXPECT_EQ(es.AvanzoPresunto, Amount());
    ASSERT_EQ(es.Load(2025), claEsercizio::EsitoLoad::Caricato);
    EXPECT_EQ(es.AvanzoPresunto, E(100000));
    EXPECT_EQ(es.FondoCassaPresunto, E(25010));
    EXPECT_EQ(es.DisavanzoPresunto, Amount());
    const auto& f = e.lavoro.formule;
    // In a formula the amount has a decimal point and no thousands mark: "0,40" becomes 0.40 and
    // "1.000,00" becomes 1000.00.
    EXPECT_EQ(f.at(u"FondoCassaPresuntoPrec"_s), u"0.40"_s);
    EXPECT_EQ(f.at(u"AvanzoPresunto"_s), u"1000.00"_s);
    EXPECT_EQ(f.at(u"Intestazione"_s), u"\"PREVENTIVO FINANZIARIO DECISIONALE\""_s);
    EXPECT_EQ(f.at(u"ChiaveUPB"_s), u"ToText({PianoDeiContiF.Zero}, 0)"_s);
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"GH4"_s));
    EXPECT_FALSE(e.lavoro.sezioniSoppresse.at(u"GF5"_s));
    golden(e.lavoro, u"PrevFinDec"_s);

    // By CdR: the centre's sections and its summary.
    o.spunte[u"chkCdR"_s] = o.spunte[u"chkMov"_s] = true;
    const EsitoCostruttore r = ::StampePreventivo::StampaPrevFinDec(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(r.tipo, EsitoCostruttore::Tipo::Lavoro);
    // Here the section must have no entry at all, unlike GF5 above, which has an entry set to
    // false.
    EXPECT_FALSE(r.lavoro.sezioniSoppresse.contains(u"GH2"_s));
    const QStringList righe = pdf(r.lavoro);
    EXPECT_GE(riga(righe, u"Per Centro di Responsabilità"_s), 0);
    EXPECT_LT(riga(righe, u"Tassa rifiuti"_s), 0);
}

TEST_P(StampePreventivo, VariazioniNumerateIgnoranoContiEOrdine) {
    OpzioniStampa o = opzioni(8);
    // A numbered list is asked together with a sort and an account range, two options that do not
    // apply to it; the checks below make sure neither gets into the job.
    o.spunte[u"chkNumVar"_s] = o.spunte[u"optOrdData"_s] = true;
    conto(o, u"ucoPdcFdal"_s, u"U001000000000"_s);
    o.testi[u"txtNumVarDal"_s] = u"1"_s;
    o.testi[u"txtDataAl_10"_s] = u"30/06/2025"_s;
    o.scelte[u"ucoTipVar"_s] = 1;
    const EsitoCostruttore e = ::StampePreventivo::StampaPrevFinGestVar(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.layout, u"PrevFinGestVarNum"_s);
    // The sort by date was ticked and is still left out: the job of the numbered list carries no
    // sort fields.
    EXPECT_TRUE(e.lavoro.ordinamento.empty());
    const QString sel = selezione(e.lavoro);
    // A filter on the account would name a key formula such as {@ChiaveCategoria}, so the word
    // alone is enough to find one.
    EXPECT_FALSE(sel.contains(u"Chiave"_s)) << sel.toStdString();
    // The limits are set on the document's head table, and the typed "1" arrives as a number
    // without quotes.
    EXPECT_TRUE(sel.contains(u"{PrevFinGestVarTesta.NumReg} >= 1"_s)) << sel.toStdString();
    EXPECT_TRUE(sel.contains(u"{PrevFinGestVarTesta.CodTipVar} = 1"_s)) << sel.toStdString();
    EXPECT_EQ(e.lavoro.formule.at(u"Anno"_s), u"\"Anno 2025\""_s);
    golden(e.lavoro, u"PrevFinGestVarNum"_s);
}

TEST_P(StampePreventivo, VariazioniPerContoRaggruppatePerCentroEOrdinatePerData) {
    OpzioniStampa o = opzioni(8);
    o.spunte[u"chkRaggrCdR"_s] = o.spunte[u"optOrdData"_s] = true;
    const EsitoCostruttore e = ::StampePreventivo::StampaPrevFinGestVar(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.layout, u"PrevFinGestVar"_s);
    // The spaces around the field belong to the compared text; the job for one chosen centre,
    // below, has the same field without them.
    EXPECT_EQ(e.lavoro.formule.at(u"CDR"_s), u" {PrevFinGestVar.CodCdr} "_s);
    EXPECT_EQ(e.lavoro.formule.at(u"Ordine"_s), u"\"\""_s);
    EXPECT_EQ(e.lavoro.ordinamento, std::vector<QString>{u"PrevFinGestVar.DataReg"_s});
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"PHb"_s));
    EXPECT_FALSE(e.lavoro.sezioniSoppresse.at(u"GH1a"_s));
    const QStringList righe = pdf(e.lavoro);
    // CdR 1: 10/03 then 05/06; CdR 2: 20/01 then 10/03; 2024 is out.
    const qsizetype c1 = riga(righe, u"Centro di Responsabilità 1"_s),
                    c2 = riga(righe, u"Centro di Responsabilità 2"_s);
    // Must hold first: a missing line has a negative position, which is less than any other. From
    // here each text is compared with the one before it, so a missing one breaks the chain.
    ASSERT_GE(c1, 0);
    EXPECT_LT(c1, riga(righe, u"Maggiori entrate"_s));
    EXPECT_LT(riga(righe, u"Maggiori entrate"_s), riga(righe, u"Minori stipendi"_s));
    EXPECT_LT(riga(righe, u"Minori stipendi"_s), c2);
    EXPECT_LT(c2, riga(righe, u"Carta"_s));
    EXPECT_LT(riga(righe, u"Carta"_s), riga(righe, u"Acquisto toner"_s));
    EXPECT_LT(riga(righe, u"Del 2024"_s), 0);
    golden(e.lavoro, u"PrevFinGestVar"_s);

    // A chosen centre, by account, between dates: its rows only.
    o = opzioni(8);
    o.scelte[u"ucoCdRVar"_s] = 2;
    // With centre 2 chosen, the start date keeps the toner row of 10/03 and drops the paper row of
    // 20/01; the revenue row of 10/03 is in the dates but belongs to centre 1.
    o.testi[u"txtDataDal_9"_s] = u"01/02/2025"_s;
    const EsitoCostruttore s = ::StampePreventivo::StampaPrevFinGestVar(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(s.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(s.lavoro.formule.at(u"CDR"_s), u"{PrevFinGestVar.CodCdr}"_s);
    EXPECT_TRUE(s.lavoro.sezioniSoppresse.at(u"RFb"_s));
    const QStringList r2 = pdf(s.lavoro);
    EXPECT_GE(riga(r2, u"Acquisto toner"_s), 0);
    EXPECT_LT(riga(r2, u"Carta"_s), 0);
    EXPECT_LT(riga(r2, u"Maggiori entrate"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StampePreventivo, SORVANE_BOTH_KINDS, KindName());

}  // namespace
