// The register of withholding documents: its search, the row check, the totals
// of withheld tax and IRAP, the print formulas, the save of a row against the
// journal's change stamp; and the gathering of the 2015 certificate.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Revisione.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/ItaliaComuni.h"
#include "common/widgets/EseguiStampa.h"
#include "journal/RitenutePN.h"
#include "withholding/RaccoltaCU.h"
#include "withholding/RegistroRA.h"
#include "withholding/tests/CUProva.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace prova;

namespace {

// An entity of 2024 with collaboration types, parties and a few headers.
class RegistroProva : public ::testing::TestWithParam<DbKind> {
  protected:
    // The kind is checked before EnteProva is built. A skip only returns from this function, so a
    // derived SetUp has to look at IsSkipped() itself.
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
        collProf(1, u"A"_s, u"1"_s, 500);  // IRAP 5%
        collProf(2, u"M"_s, u"2"_s, 0);
    }
    db::Connection& c() { return ente_->c(); }

    // irapCentesimi is the percentage in hundredths, stored as an Amount: 500 becomes 5.00, read
    // as 5%.
    void collProf(int codice, const QString& causale, const QString& codNS, qint64 irapCentesimi) {
        db::RecordWriter(c(), u"TabCollProf"_s)
            .set(u"Codice"_s, codice)
            .set(u"Descrizione"_s, u"Prestazione "_s + QString::number(codice))
            .set(u"Causale"_s, causale)
            .set(u"CodNS"_s, codNS)
            .set(u"IRAP"_s, QVariant::fromValue(euro(irapCentesimi)))
            .insert();
    }
    // Returns the writer still open, so that a test can add columns such as CodFisc; the insert()
    // that ends the caller's chain writes the row.
    db::RecordWriter cliFor(qint64 codice, const QString& ragSoc) {
        db::RecordWriter w(c(), u"CliFor"_s);
        w.set(u"Codice"_s, codice)
            .set(u"RagSoc"_s, ragSoc)
            .set(u"Localita"_s, u"Pavia"_s)
            .set(u"Provincia"_s, u"PV"_s);
        return w;
    }
    // A header subject to withholding; pass an invalid date for an unpaid one.
    db::RecordWriter testa(int numReg, qint64 cliFor, const QVariant& collProf, const QDateTime& pagata) {
        // The registration day comes from the number: header 1 falls on 2 February, header 2 on
        // the 3rd, header 28 on the 1st. The remainder keeps the day between 1 and 28, which
        // February has in any year. The Filters test counts on these days.
        db::RecordWriter w(c(), u"PrimaNotaTesta"_s);
        w.set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, numReg)
            .set(u"DataReg"_s, giorno(2024, 2, numReg % 28 + 1))
            .set(u"CliFor"_s, cliFor)
            .set(u"FlRitenuta"_s, 1)
            .set(u"CollProf"_s, collProf)
            .set(u"DataPagRA"_s, pagata.isValid() ? QVariant(pagata) : QVariant());
        return w;
    }
    static QVariant e(qint64 centesimi) { return QVariant::fromValue(euro(centesimi)); }

    // Runs the register's own SELECT and keeps of each row the five amounts that CalcolaTotali
    // takes, so a test checks the search and the sum together. conta, when given, receives the
    // number of rows.
    QVector<RegistroRA::RigaTotali> righe(const RegistroRA::Filtro& f, int* conta = nullptr) {
        QVariantList v;
        db::Query q = c().query(RegistroRA::Select(f, v), v);
        QVector<RegistroRA::RigaTotali> r;
        // The braces fill RigaTotali by position: the columns must stay in the order of its
        // fields, since all five are read the same way and a swap would still compile.
        while (q.next())
            r.push_back({q.amountOrNull(u"TotRA"_s), q.amountOrNull(u"TotAddReg"_s),
                         q.amountOrNull(u"TotAddCom"_s), q.amountOrNull(u"TotImpRA"_s),
                         q.amountOrNull(u"IRAP"_s)});
        if (conta) *conta = int(r.size());
        return r;
    }
    RegistroRA::Filtro filtro() const {
        RegistroRA::Filtro f;
        f.Anno = 2024;
        return f;
    }

    // Members are destroyed in reverse order, so the run state and the scripted prompt outlive the
    // entity built after them.
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<EnteProva> ente_;
};

using TotaliRA = RegistroProva;

// ControllaRiga works on texts as cells show them, with a dot for thousands and a comma for
// decimals. It returns the lines of what does not agree, joined, or an empty text when the row is
// in order.
TEST(RigaRA, RowCheckLines) {
    const QString totale =
        u"I dati relativi alla R.A. non coincidono col totale del documento calcolato!\r\n"_s;
    const QString ritenuta =
        u"I dati relativi alla R.A. non coincidono con l'importo della Ritenuta inserita!\r\n"_s;
    // In the first case 1,000.00 less 40.00 leaves 960.00, the base given, so no line comes. With
    // 900.00 both lines come, the total's first. In the fourth, 122.00 less 22.00 leaves 100.00
    // against a base of 0, and the euro sign does not disturb the reading. The last three leave
    // the amounts blank and try the dates alone: a payment outside the year, a deposit one day
    // before the payment, a day that does not exist.
    const struct {
        RegistroRA::TestiRiga riga;
        QString attese;
    } casi[] = {
        {{u"1.000,00"_s, u"0"_s, {}, {}, u"40,00"_s, {}, u"960,00"_s, {}, {}}, {}},
        {{u"1.000,00"_s, u"0"_s, {}, {}, u"40,00"_s, {}, u"900,00"_s, {}, {}}, totale + ritenuta},
        {{u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, {}, {}}, {}},
        {{u"€ 122,00"_s, u"22,00"_s, {}, {}, {}, {}, u"0"_s, {}, {}}, totale},
        {{{}, {}, {}, {}, {}, {}, {}, u"10/03/2023"_s, {}},
         u"La data di pagamento non è compresa nell'anno di competenza\r\n"_s},
        {{{}, {}, {}, {}, {}, {}, {}, u"10/03/2024"_s, u"09/03/2024"_s},
         u"La data di versamento è inferiore al 10/03/2024\r\n"_s},
        {{{}, {}, {}, {}, {}, {}, {}, u"31/02/2024"_s, {}}, u"La data di pagamento non è corretta\r\n"_s},
    };
    for (const auto& k : casi)
        EXPECT_EQ(RegistroRA::ControllaRiga(k.riga, 2024), k.attese) << k.riga.TotImpRA.toStdString();
}

TEST(RigaRA, PrintFormulasAndFileNames) {
    EXPECT_EQ(RegistroRA::Periodo({}, {}), QString());
    // The two blanks belong to the end date and stay even when no start date stands before them.
    EXPECT_EQ(RegistroRA::Periodo({}, QDate(2024, 6, 30)), u"  Al 30/06/2024"_s);
    EXPECT_EQ(RegistroRA::Periodo(QDate(2024, 1, 1), QDate(2024, 6, 30)), u"Dal 01/01/2024  Al 30/06/2024"_s);
    EXPECT_EQ(RegistroRA::Intestazione(3, 2024), u"ELENCO RITENUTE ERARIALI E IRAP - MARZO 2024"_s);
    // Month 0 stands for the whole year: the heading loses the dash and the month name.
    EXPECT_EQ(RegistroRA::Intestazione(0, 2024), u"ELENCO RITENUTE ERARIALI E IRAP 2024"_s);
    // The extension is matched without regard to case and the name comes back as given; a name
    // without one gets .txt.
    EXPECT_EQ(RegistroRA::NomeFileCU(u"/t/CU2015.TXT"_s), u"/t/CU2015.TXT"_s);
    EXPECT_EQ(RegistroRA::NomeFileCU(u"/t/CU2015"_s), u"/t/CU2015.txt"_s);
    // Another extension is refused with an empty result, not replaced. A "txt" elsewhere in the
    // name does not help, as txtCU.csv and CU.txt.bak show.
    EXPECT_FALSE(RegistroRA::NomeFileCU(u"/t/CU2015.csv"_s));
    EXPECT_FALSE(RegistroRA::NomeFileCU(u"/t/txtCU.csv"_s));
    EXPECT_FALSE(RegistroRA::NomeFileCU(u"/t/CU.txt.bak"_s));
}

TEST_P(TotaliRA, IrapRoundedRowByRowFromTheRows) {
    cliFor(1, u"Studio Rossi"_s).insert();
    for (int i = 1; i <= 4; ++i)
        testa(i, 1, 1, giorno(2024, 3, 10)).set(u"TotImpRA"_s, e(250)).set(u"TotRA"_s, e(50)).insert();
    // No collaboration type: its withholding counts, no IRAP.
    testa(5, 1, QVariant(), giorno(2024, 4, 1))
        .set(u"TotImpRA"_s, e(100000))
        .set(u"TotRA"_s, e(20000))
        .set(u"TotAddReg"_s, e(1000))
        .set(u"TotAddCom"_s, e(300))
        .insert();
    // Paid in another year, or not marked: not in the register.
    testa(6, 1, 1, giorno(2023, 12, 31)).set(u"TotRA"_s, e(99900)).insert();
    // The second set() has to replace the 1 that testa put in FlRitenuta; if the first value
    // stayed, this header would be counted and n would be 6.
    testa(7, 1, 1, giorno(2024, 3, 10)).set(u"FlRitenuta"_s, 0).set(u"TotRA"_s, e(99900)).insert();
    int n = 0;
    const RegistroRA::Totali t = RegistroRA::CalcolaTotali(righe(filtro(), &n));
    EXPECT_EQ(n, 5);
    // 5% of 2.50 is 0.125, rounded to 0.13 on each row: four rows give 0.52. The rate applied to
    // the summed base of 10.00 would give 0.50.
    EXPECT_EQ(t.IRAP, euro(52));
    // TotAddReg and TotAddCom count along with TotRA: 2.00 + 200.00 + 10.00 + 3.00 = 215.00.
    EXPECT_EQ(t.Ritenute, euro(4 * 50 + 20000 + 1000 + 300));
    // A second search gives the same totals.
    const RegistroRA::Totali t2 = RegistroRA::CalcolaTotali(righe(filtro()));
    EXPECT_EQ(t2.IRAP, t.IRAP);
    EXPECT_EQ(t2.Ritenute, t.Ritenute);
    EXPECT_EQ(RegistroRA::CalcolaTotali({}).Ritenute, Amount());
}

// One filter is changed step by step, so each count also depends on the conditions left from the
// steps before, until f is set anew.
TEST_P(TotaliRA, Filters) {
    cliFor(1, u"Studio Rossi"_s).insert();
    cliFor(2, u"Bianchi"_s).insert();
    testa(1, 1, 1, giorno(2024, 3, 10)).insert();
    testa(2, 2, 2, giorno(2024, 5, 31)).insert();
    testa(3, 2, 2, QDateTime()).insert();
    int n = 0;
    RegistroRA::Filtro f = filtro();
    righe(f, &n);
    EXPECT_EQ(n, 2);
    // Mese looks at the month of payment, not of registration: header 2 is registered in February
    // and paid on 31 May, the last day included.
    f.Mese = 5;
    righe(f, &n);
    EXPECT_EQ(n, 1);
    f.DaPagare = true;  // unpaid documents have no month: no row
    righe(f, &n);
    EXPECT_EQ(n, 0);
    // With the month off again, DaPagare gives header 3 alone: it replaces the paid documents and
    // does not add to them.
    f.Mese = 0;
    righe(f, &n);
    EXPECT_EQ(n, 1);
    f = filtro();
    f.CliFor = 1;
    righe(f, &n);
    EXPECT_EQ(n, 1);
    f = filtro();
    f.CollProf = 2;
    f.Al = QDate(2024, 2, 2);  // header 2 is registered on 3 February
    righe(f, &n);
    EXPECT_EQ(n, 0);
    // Al is inclusive: a document registered on the limit day itself is found.
    f.Al = QDate(2024, 2, 3);
    righe(f, &n);
    EXPECT_EQ(n, 1);
    // Caricamento empties a result that the same conditions had just filled with one row.
    f.Caricamento = true;
    righe(f, &n);
    EXPECT_EQ(n, 0);
}

TEST_P(TotaliRA, ARowIsSavedAgainstTheJournalStamp) {
    cliFor(1, u"Studio Rossi"_s).insert();
    testa(1, 1, 1, giorno(2024, 3, 10)).insert();
    qint64 rev = 0;
    {
        // LeggiRevisione reads the stamp from the current row, so next() must have succeeded. The
        // block destroys the query before the save writes to the same table.
        db::Query q = c().query(u"SELECT * FROM PrimaNotaTesta WHERE Anno = 2024 AND NumReg = 1"_s);
        ASSERT_TRUE(q.next());
        rev = db::LeggiRevisione(q);
    }
    // SalvaRitenuta moves rev on when it succeeds, so the stamp first read needs its own copy.
    const qint64 letta = rev;
    QString motivo;
    ASSERT_TRUE(RitenutePN::SalvaRitenuta(
        c(), 2024, 1, rev,
        {{u"TotImpRA"_s, e(96000)}, {u"CodiceRA"_s, u"12"_s}, {u"DataVerRA"_s, giorno(2024, 4, 16)}}, motivo))
        << motivo.toStdString();
    // The caller's stamp advances with the row, so the same window can save again without reading
    // it anew.
    EXPECT_EQ(rev, letta + 1);
    EXPECT_EQ(c().scalarAmount(u"SELECT TotImpRA FROM PrimaNotaTesta WHERE NumReg = 1"_s), euro(96000));
    EXPECT_EQ(c().scalar(u"SELECT CodiceRA FROM PrimaNotaTesta WHERE NumReg = 1"_s).toString(), u"12"_s);
    // ModData is not among the columns passed: the save sets it itself.
    EXPECT_FALSE(c().scalar(u"SELECT ModData FROM PrimaNotaTesta WHERE NumReg = 1"_s).isNull());
    // Another window holding the row as first read (the journal's save) is refused now.
    qint64 vecchia = letta;
    EXPECT_FALSE(RitenutePN::SalvaRitenuta(c(), 2024, 1, vecchia, {{u"TotRA"_s, e(1)}}, motivo));
    EXPECT_TRUE(motivo.startsWith(u"Attenzione, la registrazione nr.1 è stata modificata da "_s))
        << motivo.toStdString();
    EXPECT_EQ(c().scalarAmount(u"SELECT TotRA FROM PrimaNotaTesta WHERE NumReg = 1"_s), Amount());
    // Only the register's columns are written.
    EXPECT_FALSE(RitenutePN::SalvaRitenuta(c(), 2024, 1, rev, {{u"NumDoc"_s, u"X"_s}}, motivo));
    // Neither refusal moved the stamp in the table: it is still the one left by the first save.
    EXPECT_EQ(c().scalarInt(u"SELECT Revisione FROM PrimaNotaTesta WHERE NumReg = 1"_s), rev);
}

// The list and the certificates of a fixture year, as read off the paper.
TEST_P(TotaliRA, ThePrintsOfTheRegister) {
    testing_app::assicuraApplicazione();
    QTemporaryDir cartella;
    Globale::Run().CartellaReport = cartella.path() + u"/Reports/"_s;
    QDir().mkpath(Globale::Run().CartellaReport);
    // The certificates name the body that withheld the tax and each payee by
    // fiscal code.
    c().exec(u"UPDATE Ente SET RagSoc = 'Ordine di Pavia', CodFisc = '80012345676'"_s);
    cliFor(1, u"Studio Rossi"_s).set(u"CodFisc"_s, u"01234567897"_s).insert();
    cliFor(2, u"Bianchi Laura"_s).set(u"CodFisc"_s, u"BNCLRA80A41H501X"_s).insert();
    testa(1, 1, 1, giorno(2024, 3, 10))
        .set(u"NumDoc"_s, u"12/A"_s)
        .set(u"TotDoc"_s, e(104000))
        .set(u"TotImpRA"_s, e(100000))
        .set(u"TotRA"_s, e(20000))
        .set(u"DataVerRA"_s, giorno(2024, 4, 16))
        .insert();
    testa(2, 2, 2, giorno(2024, 3, 20))
        .set(u"TotImpRA"_s, e(50000))
        .set(u"TotRA"_s, e(10000))
        .set(u"TotAddReg"_s, e(500))
        .insert();
    testa(3, 2, 2, giorno(2024, 5, 2)).set(u"TotImpRA"_s, e(70000)).set(u"TotRA"_s, e(14000)).insert();
    RegistroRA::Filtro f = filtro();
    f.Mese = 3;
    // The three headers are registered in February, so this limit removes none; its effect is the
    // period text checked below.
    f.Al = QDate(2024, 12, 31);
    const LavoroStampa elenco = RegistroRA::LavoroElenco(f);
    // The formula carries its own double quotes, and the two leading blanks of Periodo are kept
    // inside them.
    EXPECT_EQ(elenco.formule.at(u"Periodo"_s), u"\"  Al 31/12/2024\""_s);
    const QString pdf = cartella.filePath(u"ra.pdf"_s);
    ASSERT_TRUE(Stampe::EseguiStampa(elenco, Stampe::Destinazione::Pdf, pdf).eseguita)
        << prompt_->texts().join(u" | "_s).toStdString();
    // Has to come before the second print, which writes to the same path.
    ConfrontaPdfConAtteso(pdf, u"withholding/tests/attesi/RAPeriodo.txt"_s);
    // A fresh filter with no month: the May payment of header 3 falls within it, while the list
    // above took March alone.
    ASSERT_TRUE(Stampe::EseguiStampa(RegistroRA::LavoroCertificati(filtro()), Stampe::Destinazione::Pdf, pdf)
                    .eseguita)
        << prompt_->texts().join(u" | "_s).toStdString();
    ConfrontaPdfConAtteso(pdf, u"withholding/tests/attesi/Certificati.txt"_s);
}

// TEST_P only registers the bodies; this line makes them run, once for each kind in the list.
INSTANTIATE_TEST_SUITE_P(Kinds, TotaliRA, SORVANE_BOTH_KINDS, KindName());

// The 2015 certificate gathered from the headers paid in 2014.
class ElaboraCU2015 : public RegistroProva {
  protected:
    void SetUp() override {
        RegistroProva::SetUp();
        // After a skip ente_ is still null, and c() below would dereference it.
        if (IsSkipped()) return;
        ItaliaComuni::CreaDatabase(dir_.filePath(u"ItaliaComuni.db"_s));
        claEnte en;
        (void)en.Load(&c());
        en.RagSoc = u"Comune di Prova"_s;
        en.CodFisc = u"80012345678"_s;
        en.Localita = u"Prova"_s;
        (void)en.Save(&c());
        scheda_.RappCognome = u"ROSSI"_s;
        scheda_.RappNome = u"MARIO"_s;
        scheda_.RappCodFisc = u"RSSMRA70A01F205X"_s;
        scheda_.RappCarica = 1;
        scheda_.Attivita = u"841100"_s;
        scheda_.DataFirma = QDate(2015, 2, 20);
        // Takes the place of the save dialog: it notes the name proposed and answers with
        // nomeFile_ as it stands at that moment, so a test can set it after SetUp. An empty
        // optional means the dialog was cancelled.
        dialoghi_.nomeFile = [this](const QString& proposto) -> std::optional<QString> {
            proposto_ = proposto;
            return nomeFile_;
        };
        // An empty text means no error. The hook belongs to cu_, so a test that assigns a new
        // claCU and wants it has to set it again.
        cu_.Verifica = [](claCU&, int) { return QString(); };
    }
    void pagata(int numReg, qint64 cliFor, int collProf, qint64 imp, qint64 ra, qint64 inps = 0,
                qint64 inpsEnte = 0) {
        db::RecordWriter w(c(), u"PrimaNotaTesta"_s);
        w.set(u"Anno"_s, 2014)
            .set(u"NumReg"_s, numReg)
            .set(u"CliFor"_s, cliFor)
            .set(u"FlRitenuta"_s, 1)
            .set(u"CollProf"_s, collProf)
            .set(u"DataPagRA"_s, giorno(2014, 6, 1))
            .set(u"TotImpRA"_s, e(imp))
            .set(u"TotNS"_s, e(0))
            .set(u"TotRA"_s, e(ra))
            .set(u"TotINPS"_s, e(inps))
            .set(u"TotINPSEnte"_s, e(inpsEnte))
            .set(u"TotSpese"_s, e(0))
            .insert();
    }
    bool elabora(bool stampa = false) {
        // The body goes in blank and is loaded by the gathering: the certificate still carries the
        // name saved in SetUp.
        claEnte en;
        return RaccoltaCU::ElaboraCU2015(stampa, c(), c(), 2014, en, scheda_, dir_.path(), dialoghi_, cu_);
    }
    void impostaCliente(const QString& codice) {
        claEnte en;
        (void)en.Load(&c());
        en.CodCliente = codice;
        (void)en.Save(&c());
    }

    QTemporaryDir dir_;
    RaccoltaCU::DatiScheda scheda_;
    RaccoltaCU::Dialoghi dialoghi_;
    std::optional<QString> nomeFile_;
    QString proposto_;
    claCU cu_;
};

// Four headers make three details, one for each pair of party and type: headers 2 and 3 share
// party 1 and type 2 and are added up.
TEST_P(ElaboraCU2015, PayeesByPartyAndCollaborationType) {
    cliFor(1, u"Studio Verdi srl"_s)
        .set(u"CodFisc"_s, QString(u""_s))
        .set(u"PIVA"_s, u"it01234567890"_s)
        .insert();
    cliFor(2, u"Servizi Blu"_s).set(u"CodFisc"_s, u"02345678901"_s).insert();
    pagata(1, 1, 1, 100000, 20000, 5000, 700);  // causal A: no social-security amounts
    pagata(2, 1, 2, 50000, 10000, 10000, 700);  // causal M
    pagata(3, 1, 2, 50000, 10000);
    pagata(4, 2, 2, 30000, 6000, 10000, 700);
    impostaCliente(u"ZAPU"_s);
    nomeFile_ = dir_.filePath(u"CU2015.TXT"_s);
    ASSERT_TRUE(elabora()) << prompt_->last().toStdString();
    EXPECT_EQ(proposto_, u"CU2015.txt"_s);
    ASSERT_EQ(cu_.Dettagli.Count(), 3);
    // In the order of the fiscal code: the one without it first (its VAT number used).
    const claCUDettaglio& a = cu_.Dettagli.Item(1);
    const claCUDettaglio& m = cu_.Dettagli.Item(2);
    const claCUDettaglio& b = cu_.Dettagli.Item(3);
    EXPECT_EQ(a.CodiceFiscale, u"IT01234567890"_s);
    EXPECT_EQ(a.Denominazione, u"STUDIO VERDI SRL"_s);
    EXPECT_EQ(a.Causale, u"A"_s);
    EXPECT_EQ(a.ImportoLordo, euro(100000));
    EXPECT_EQ(a.ImportoRA, euro(20000));
    // Header 1 carried 50.00 and 7.00, which causal A leaves out.
    EXPECT_TRUE(a.ImportoINPS.isZero());
    EXPECT_TRUE(a.ImportoINPS_Ente.isZero());
    EXPECT_EQ(m.CodiceFiscale, u"IT01234567890"_s);
    EXPECT_EQ(m.Causale, u"M"_s);
    // 500.00 + 500.00 from headers 2 and 3; the 100.00 in the next line comes from header 2 alone.
    EXPECT_EQ(m.ImponibileRA, euro(100000));
    EXPECT_EQ(m.ImportoINPS, euro(10000));
    // The 7.00 recorded in the header does not appear: the amount is 2 × 100.00.
    EXPECT_EQ(m.ImportoINPS_Ente, euro(20000));  // ZAPU: twice the payee's
    EXPECT_EQ(b.CodiceFiscale, u"02345678901"_s);
    EXPECT_EQ(cu_.Denominazione, u"COMUNE DI PROVA"_s);
    EXPECT_EQ(cu_.RappCognome, u"ROSSI"_s);
    // The file was written; read back, it holds the three details.
    ASSERT_TRUE(QFile::exists(*nomeFile_));
    // ControllaCU2016 loads the file into TmpCU, one row for each detail. The first detail alone
    // has causal A, so the query on ImportoRA reads a single value.
    cu_.ControllaCU2016(*nomeFile_, c());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpCU"_s), 3);
    EXPECT_EQ(db::Query::amountFrom(c().scalar(u"SELECT ImportoRA FROM TmpCU WHERE Causale = 'A'"_s)),
              euro(20000));
    // The representative was kept in the body's settings.
    claEnte en;
    (void)en.Load(&c());
    EXPECT_EQ(en.RappCognome, u"ROSSI"_s);
    EXPECT_EQ(en.CodAteco, u"841100"_s);
}

TEST_P(ElaboraCU2015, StopsWithTheirMessages) {
    EXPECT_FALSE(elabora());
    EXPECT_EQ(prompt_->last(), u"Nessun percipiente trovato!"_s);
    cliFor(1, u"Studio Verdi"_s).set(u"CodFisc"_s, u"01234567890"_s).insert();
    pagata(1, 1, 1, 100000, 20000);
    nomeFile_ = dir_.filePath(u"CU2015.csv"_s);
    EXPECT_FALSE(elabora());
    EXPECT_EQ(prompt_->last(), u"Il nome indicato non è corretto!"_s);
    EXPECT_FALSE(QFile::exists(*nomeFile_));
    cu_ = claCU();
    // A non-empty text counts as a failure. The message is looked for in texts() and not in
    // last(), so it is found even when another follows it.
    cu_.Verifica = [](claCU&, int) { return u"manca il codice fiscale"_s; };
    EXPECT_FALSE(elabora());
    EXPECT_TRUE(prompt_->texts().contains(
        u"Si sono verificati degli errori nel controllo dei dati da inserire nella dichiarazione."_s));
    cu_ = claCU();
    cu_.Verifica = [](claCU&, int) { return QString(); };
    // Type 9 is not in TabCollProf. nomeFile_ is still the refused .csv name, yet the message is
    // about the type, so the look-up stops the run before the file name is judged.
    pagata(2, 1, 9, 100, 20);
    EXPECT_FALSE(elabora());
    EXPECT_EQ(prompt_->last(), u"TabCollProf: codice non trovato 9"_s);
}

// The stored birth date, 2 January 1980, is a day off the one the fiscal code gives, so the run
// stops to ask.
TEST_P(ElaboraCU2015, NaturalPersonDecodedFromTheFiscalCode) {
    cliFor(1, u"Rossi Mario"_s)
        .set(u"FlPersonaFisica"_s, 1)
        .set(u"CodFisc"_s, u"RSSMRA80A01H501U"_s)
        .set(u"Cognome"_s, u"Rossi"_s)
        .set(u"Nome"_s, u"Mario"_s)
        .set(u"Sesso"_s, u"M"_s)
        .set(u"DataNascita"_s, giorno(1980, 1, 2))
        .set(u"ComuneNascita"_s, u"Roma"_s)
        .set(u"ProvinciaNascita"_s, u"RM"_s)
        .insert();
    pagata(1, 1, 1, 100000, 20000);
    nomeFile_ = std::nullopt;  // the save dialog cancelled
    prompt_->answer(Answer::No);
    EXPECT_FALSE(elabora());
    ASSERT_FALSE(prompt_->shown().empty());
    EXPECT_EQ(
        prompt_->last(),
        u"Rossi Mario - la data di nascita non corrisponde a quella calcolata: 01/01/1980\r\nVuoi continuare?"_s);
    cu_ = claCU();
    cu_.Verifica = [](claCU&, int) { return QString(); };
    prompt_->answer(Answer::Yes);
    // Still false, now because of the cancelled dialog; the details were gathered before it, so
    // cu_ can be inspected.
    EXPECT_FALSE(elabora());
    ASSERT_EQ(cu_.Dettagli.Count(), 1);
    const claCUDettaglio& d = cu_.Dettagli.Item(1);
    // The date computed from the fiscal code wins over the stored one.
    EXPECT_EQ(d.DataNascita, QDate(1980, 1, 1));
    EXPECT_EQ(d.Cognome, u"ROSSI"_s);
    EXPECT_EQ(d.ComuneNascita, u"Roma"_s);
    // Without the municipalities database: its message and no certificate.
    QFile::remove(dir_.filePath(u"ItaliaComuni.db"_s));
    cu_ = claCU();
    EXPECT_FALSE(elabora());
    EXPECT_TRUE(prompt_->last().startsWith(u"Database dei comuni non trovato"_s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraCU2015, SORVANE_BOTH_KINDS, KindName());

}  // namespace
