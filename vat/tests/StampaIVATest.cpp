// The VAT prints (register, settlement, print-run register) prepared from the
// window's choices, and the periodic settlement communication file.

#include "common/render/ReportRenderer.h"
#include "common/run/Settings.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/TestoStampa.h"
#include "comms/claXML.h"
#include "shell/claAbilitazioni.h"
#include "vat/LiquidazioneIva.h"
#include "vat/StampaIVA.h"
#include "vat/claIva2017.h"
#include "vat/tests/IvaProva.h"

#include <libxml/parser.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace prova;

// The text of a prepared report, through a PDF checked by qpdf; compared with
// the expected lines of its print when they are named (vat/tests/attesi/<name>.txt).
QString testoStampa(report::Report& r, const QString& cartella, const QString& atteso = {}) {
    // Each call writes the same stampa.pdf, so a test that prints twice keeps just the last
    // document. Nothing here depends on an earlier one: the check, the comparison and the text
    // extraction all finish before the function returns.
    const QString file = cartella + u"/stampa.pdf"_s;
    (void)report::EsportaPdf(r, file);
    // The exit code means something only once the process has ended, hence the wait first, limited
    // to 60 seconds. A document that qpdf rejects marks the test as failed but does not stop it,
    // so its text is still returned for the caller's own messages.
    QProcess q;
    q.start(u"qpdf"_s, {u"--check"_s, file});
    q.waitForFinished(60000);
    EXPECT_EQ(q.exitCode(), 0) << q.readAllStandardOutput().toStdString();
    // An empty name skips the comparison; the caller then relies on the returned text alone.
    if (!atteso.isEmpty()) prova::ConfrontaPdfConAtteso(file, u"vat/tests/attesi/"_s + atteso + u".txt"_s);
    QProcess t;
    // The layout option keeps words of one printed line on one line of text, which lets the tests
    // search for whole headings such as a title with its month and year.
    t.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    t.waitForFinished(60000);
    return QString::fromUtf8(t.readAllStandardOutput());
}

// A print lays its text out with the fonts of a running application.
void applicazione() {
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // and not locals. The instance is created once and never deleted here: Qt allows a single one
    // per process, and later tests find it through instance().
    static int argc = 1;
    static char nome[] = "sorvane_vat";
    static char* argv[] = {nome, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class StampaIVA : public IvaProva {
  protected:
    // The base may skip the test from its own SetUp, but that only leaves the base's function.
    // Without the IsSkipped check the lines below would still run. The body's name and VAT number
    // come after the base call and reappear in the heading the register test looks for.
    void SetUp() override {
        applicazione();
        IvaProva::SetUp();
        if (IsSkipped()) return;
        Globale::Ente().RagSoc = u"Comune di Prova"_s;
        Globale::Ente().Piva = u"01234567897"_s;
        Globale::Run().CartellaReport = dir_.path() + u"/Reports/"_s;
    }
    // A head of register `reg` with its protocol number, one VAT row of code 22.
    void testa(int num, int reg, int prot, const QDate& data, qint64 imponibile, qint64 imposta) {
        // The document total is derived from the two amounts, so head and VAT row agree: 100 and
        // 22 give a TotDoc of 122. Register 2 is written as a supplier register ('F'), any other
        // number as a customer one ('C'). The three flags are 0, so the entry starts neither
        // printed, nor provisional, nor suspended.
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, RegIVA, NumProt, TotDoc, FlagCF, "
            u"FlStampa, FlProvvis, FlIvaSospesa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"_s,
            {anno(), num, data, data, reg, prot, v(Amount::fromUnits(imponibile + imposta)),
             reg == 2 ? u"F"_s : u"C"_s});
        // Year and NumReg tie this row to the head just inserted, so callers give each entry of a
        // test its own `num`.
        c().exec(
            u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) VALUES (?, ?, '22', ?, ?)"_s,
            {anno(), num, v(Amount::fromUnits(imponibile)), v(Amount::fromUnits(imposta))});
    }
    // Fields not set here keep their defaults, among them the register, the activity and the draft
    // and final flags; a test fills in what its print needs. The last page used is 12, so numbered
    // prints are expected to start at page 13.
    SceltaStampaIva scelta(int nome, int periodo, const QString& testo) {
        SceltaStampaIva s;
        s.Nome = nome;
        s.Periodo = periodo;
        s.TestoPeriodo = testo;
        s.UltimaPagina = u"12"_s;
        return s;
    }
    QTemporaryDir dir_;
};

// One set of choices is mended step by step. Each refusal has to return no report and leave its
// own message last, and the next step removes just that obstacle, so the order of the blocks
// matters.
TEST_P(StampaIVA, RegisterIsCheckedAndContinuesTheBookNumbering) {
    // The protocols of register 1 are 1, 2, 4 and 5: number 3 is missing on purpose. The January
    // taxable amounts add up to 100 + 200 + 300 = 600.
    testa(1, 1, 1, QDate(2020, 1, 5), 100, 22);
    testa(2, 1, 2, QDate(2020, 1, 9), 200, 44);
    testa(3, 1, 4, QDate(2020, 1, 20), 300, 66);
    testa(4, 1, 5, QDate(2020, 2, 3), 900, 198);  // another month: not printed
    LiquidazioneIva liq;
    SceltaStampaIva s = scelta(51, 1, u"Gennaio"_s);

    // Missing choices, in the order they are checked.
    s.TestoPeriodo.clear();
    // Periodo still holds 1 at this point, so the refusal comes from the empty period text alone.
    EXPECT_EQ(Iva::PreparaStampaIva(s, liq), nullptr);
    EXPECT_EQ(prompt_->last(), u"Periodo di riferimento non selezionato!"_s);
    s.TestoPeriodo = u"Gennaio"_s;
    EXPECT_EQ(Iva::PreparaStampaIva(s, liq), nullptr);
    EXPECT_EQ(prompt_->last(), u"Registro IVA non selezionato!"_s);
    s.Registro = 1;
    s.DescrRegistro = u"Vendite"_s;

    // A gap in the protocol numbers refuses the print.
    EXPECT_EQ(Iva::PreparaStampaIva(s, liq), nullptr);
    EXPECT_EQ(prompt_->last(), u"Attenzione, numeri di protocollo mancanti: n.3 (Vendite) "_s);
    // Protocols 1, 2, 4, 5 become 1, 2, 3, 4. The February entry is renumbered too, otherwise
    // closing January's gap would open another one between 3 and 5.
    c().exec(u"UPDATE PrimaNotaTesta SET NumProt = 3 WHERE NumReg = 3"_s);
    c().exec(u"UPDATE PrimaNotaTesta SET NumProt = 4 WHERE NumReg = 4"_s);

    s.UltimaPagina.clear();
    EXPECT_EQ(Iva::PreparaStampaIva(s, liq), nullptr);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, impossibile aprire il report:\r\nOccorre specificare l'ultimo "
              u"numero di pagina registrato!\r\n(casella \"Ultimo n° di pagina inserito\" di questa "
              u"finestra)\r\n"_s);
    // A draft needs no last page number.
    s.Brogliaccio = true;
    {
        // The page number is still empty here, which is what shows that a draft does without it.
        // The inner scope releases this report before the numbered one is prepared.
        std::unique_ptr<report::Report> bozza = Iva::PreparaStampaIva(s, liq);
        ASSERT_TRUE(bozza) << prompt_->texts().join(u" | "_s).toStdString();
        EXPECT_EQ(bozza->name(), u"RegIvaB"_s);
    }
    s.Brogliaccio = false;

    s.UltimaPagina = u"12"_s;
    std::unique_ptr<report::Report> r = Iva::PreparaStampaIva(s, liq);
    ASSERT_TRUE(r) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(r->name(), u"RegIva"_s);
    const QString testo = testoStampa(*r, dir_.path(), u"RegistroIva"_s);
    // The last page entered was 12, so the first printed page is 13, after the year.
    EXPECT_TRUE(testo.contains(u"Anno/Pagina: 2020/13"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Vendite - Gennaio 2020"_s));
    EXPECT_TRUE(testo.contains(u"Comune di Prova - P.IVA 01234567897"_s));
    EXPECT_TRUE(testo.contains(u"600,00"_s));  // the month's taxable amounts
    // 900 is the taxable amount of the February entry; finding it would mean that the month did
    // not limit the rows.
    EXPECT_FALSE(testo.contains(u"900,00"_s));

    // The draft layout.
    s.Brogliaccio = true;
    // The new report is prepared while the previous one still exists; the assignment then releases
    // the old one. The page number is filled in this time, and the draft layout is chosen all the
    // same.
    r = Iva::PreparaStampaIva(s, liq);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name(), u"RegIvaB"_s);
    (void)testoStampa(*r, dir_.path(), u"RegistroIvaBrogliaccio"_s);
}

// The same tax of 20.00 is settled in two months, and only the wording of the total changes:
// April's debt is announced as carried to the next settlement, October's simply as due.
TEST_P(StampaIVA, SettlementLabelsTheCarriedDebt) {
    periodi();
    // April and October: a debt of 20.00, below the minimum payment.
    testa(1, 1, 1, QDate(2020, 4, 6), 100, 20);
    testa(2, 1, 2, QDate(2020, 10, 6), 100, 20);
    const struct {
        int periodo;
        QString testo;
        QString etichetta;
    } casi[] = {
        {4, u"Aprile"_s, u"IVA da versare (da riportare come debito nella prossima liquidazione)"_s},
        {10, u"Ottobre"_s, u"IVA da versare"_s},
    };
    // The cases must stay in ascending order, because the flags set for one remain for the next:
    // first periods 1 to 3 become final, then 1 to 9, April included.
    for (const auto& k : casi) {
        // The periods before are final.
        c().exec(u"UPDATE TotaleIVA SET FlStampa = 1 WHERE Periodo < ?"_s, {k.periodo});
        LiquidazioneIva liq;
        std::unique_ptr<report::Report> r = Iva::PreparaStampaIva(scelta(52, k.periodo, k.testo), liq);
        ASSERT_TRUE(r) << prompt_->texts().join(u" | "_s).toStdString();
        EXPECT_EQ(r->name(), u"LiqIvaBis"_s);
        // The formula holds a quoted string literal, so the expected label is wrapped in double
        // quotes; the printed text checked below carries none.
        EXPECT_EQ(r->formula(u"DTotale"_s), u'"' + k.etichetta + u'"');
        const QString testo = testoStampa(*r, dir_.path(), u"Liquidazione"_s + k.testo);
        EXPECT_TRUE(testo.contains(k.etichetta)) << testo.toStdString();
        EXPECT_TRUE(testo.contains(u"Liquidazione IVA - "_s + k.testo + u" 2020"_s));
    }
    // Not final: the period can be settled again.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA WHERE FlStampa <> 0"_s), 9);
}

// Two separate activities are settled together in final form and the second cannot be computed.
// The settlement has to be all or nothing: the sound first activity must not be left closed by the
// failed run.
TEST_P(StampaIVA, ARefusingActivityLeavesNothingFinal) {
    Globale::Esercizio().GestSep = true;
    c().exec(u"INSERT INTO TabSep (Codice, Descrizione) VALUES (1, 'Farmacia')"_s);
    c().exec(u"INSERT INTO TabSep (Codice, Descrizione) VALUES (2, 'Mensa')"_s);
    // Activity 1 gets register 1 and activity 2 gets the new register 3, so the two entries below
    // fall into different activities.
    c().exec(u"UPDATE TabIvaReg SET CodSep = 1 WHERE Codice = 1"_s);
    c().exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (3, 'Mensa', 'C', 2)"_s);
    periodi();
    testa(1, 1, 1, QDate(2020, 1, 6), 100, 22);
    testa(2, 3, 1, QDate(2020, 1, 7), 100, 10);
    c().exec(u"UPDATE PrimaNotaIVA SET CodIVA = '99' WHERE NumReg = 2"_s);  // a code the table lacks
    // The snapshot is ordered by year, kind and period, so that two of them can be compared
    // directly. It is taken after all the preparation, and any difference later on comes from the
    // refused print.
    const QString prima = istantanea(u"TotaleIVA"_s, u"Anno, Tipo, Periodo"_s);
    SceltaStampaIva s = scelta(52, 1, u"Gennaio"_s);
    s.Attivita = {1, 2};
    s.Definitivo = true;
    LiquidazioneIva liq;
    EXPECT_EQ(Iva::PreparaStampaIva(s, liq), nullptr);
    EXPECT_EQ(prompt_->last(), u"Attenzione, codice IVA non trovato! 99"_s);
    // The whole table is compared, not just the final flag, so amounts written halfway would show
    // as well.
    EXPECT_EQ(istantanea(u"TotaleIVA"_s, u"Anno, Tipo, Periodo"_s), prima);

    // The first activity alone is printed, and the body's row stays open.
    s.CodSep = 1;
    s.DescrAttivita = u"Farmacia"_s;
    s.Definitivo = false;  // the window offers the final form only for the whole body
    std::unique_ptr<report::Report> r = Iva::PreparaStampaIva(s, liq);
    ASSERT_TRUE(r) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(r->formula(u"Attivita"_s), u"\"Farmacia\""_s);
    // The label alone would not prove that the rows are limited; the report's selection must name
    // the activity too.
    EXPECT_TRUE(r->selection().contains(u"{TabIvaReg.CodSep} = 1"_s)) << r->selection().toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA WHERE FlStampa <> 0"_s), 0);
}

// No entry is inserted, so this covers the empty case: a report is still returned, with its title
// and with the page numbering continued from 12 to 13.
TEST_P(StampaIVA, PrintRunRegisterWithoutPublishingRowsIsEmpty) {
    LiquidazioneIva liq;
    std::unique_ptr<report::Report> r = Iva::PreparaStampaIva(scelta(56, 3, u"Marzo"_s), liq);
    ASSERT_TRUE(r) << prompt_->texts().join(u" | "_s).toStdString();
    const QString testo = testoStampa(*r, dir_.path(), u"RegistroTirature"_s);
    EXPECT_TRUE(testo.contains(u"Registro delle Tirature IVA - Marzo 2020"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Anno/Pagina: 2020/13"_s));
}

// The summaries of a register's month and of the year (its settlements printed
// final), line by line.
TEST_P(StampaIVA, SummariesPrintTheirLines) {
    // The rows must exist before the update can mark them final; the statement has no condition,
    // so it reaches the whole table.
    periodi();
    c().exec(u"UPDATE TotaleIVA SET FlStampa = 1"_s);
    testa(1, 1, 1, QDate(2020, 1, 6), 500, 110);
    testa(2, 1, 2, QDate(2020, 1, 20), 100, 22);
    // This entry is in another register and another month, so it lies outside the January summary
    // of register 1 while still belonging to the year.
    testa(3, 2, 1, QDate(2020, 2, 3), 300, 66);
    const struct {
        int nome;
        QString layout, atteso;
    } casi[] = {{53, u"RiepIva"_s, u"RiepilogoRegistro"_s}, {54, u"RiepIvaAnnuale"_s, u"RiepilogoAnnuale"_s}};
    // The trace names the case in any failure, since both go through the same lines. Both also get
    // the same choices, register and month included, and differ only in the print number.
    for (const auto& k : casi) {
        SCOPED_TRACE(k.atteso.toStdString());
        SceltaStampaIva s = scelta(k.nome, 1, u"Gennaio"_s);
        s.Registro = 1;
        s.DescrRegistro = u"Vendite"_s;
        LiquidazioneIva liq;
        std::unique_ptr<report::Report> r = Iva::PreparaStampaIva(s, liq);
        ASSERT_TRUE(r) << prompt_->texts().join(u" | "_s).toStdString();
        EXPECT_EQ(r->name(), k.layout);
        (void)testoStampa(*r, dir_.path(), k.atteso);
    }
}

// Runs each StampaIVA test once per database kind.
INSTANTIATE_TEST_SUITE_P(Kinds, StampaIVA, ::testing::Values(DbKind::File, DbKind::Server));

// --- the periodic settlement communication ---------------------------------------------

class ComunicazioneLiquidazione : public IvaProva {
  protected:
    // Settings, folders and clock are moved to values the test controls. CartellaRadice ends with
    // a slash, and cartella() below expects the files in a folder per year under that root.
    void SetUp() override {
        IvaProva::SetUp();
        if (IsSkipped()) return;
        Impostazioni::setFile(dir_.filePath(u"Sorvane.ini"_s));
        RunState& r = Globale::Run();
        r.CartellaRadice = dir_.path() + u'/';
        r.CartellaReport = dir_.path() + u"/Reports/"_s;
        // The clock stands at 10 February 2021, 10:30, so the sending date stored with a
        // communication can be compared exactly.
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2021, 2, 10), QTime(10, 30))));
        iva_.CodiceFiscaleEnte = u"01234567897"_s;
        iva_.PartitaIvaEnte = u"01234567897"_s;
        iva_.CodiceFiscaleDichiarante = u"RSSMRA85T10A562S"_s;
        iva_.CodiceCarica = 1;
        iva_.FirmaDichiarazione = true;
    }
    // The clock and the settings file are shared by the whole process, not owned by the fixture,
    // so they are put back here; otherwise the next test would run with this one's date and a
    // settings path in a deleted folder.
    void TearDown() override {
        Seams::setClock(nullptr);
        Impostazioni::setFile(QString());
        IvaProva::TearDown();
    }
    // A test about another year assigns anno_ before doing anything else: this method, cartella()
    // and dataInvio() all read it when called.
    int anno() const override { return anno_; }
    // The year's rows of the kind, each final.
    void stampate(const QString& tipo) {
        periodi(tipo);
        c().exec(u"UPDATE TotaleIVA SET FlStampa = 1"_s);
    }
    QString cartella() const { return dir_.path() + u"/ComunicazioniIVA/"_s + QString::number(anno_) + u'/'; }
    // A file that cannot be opened reads as empty text. A check that some element is absent
    // therefore proves something only next to one that finds an element present.
    QString leggi(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The file validated again, as read from disk, against the shipped schema.
    bool valido(const QString& file, const QString& schema) {
        // xmlReadFile returns null when the file is missing or malformed; the test on `d` below
        // then stops before the validation. XML_PARSE_NONET keeps the parser off the network, and
        // the pointer frees the document on every way out.
        std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> d(
            xmlReadFile(file.toUtf8().constData(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
        QString esito;
        const bool ok = d && claXML().Validation(d.get(), u":/reports/"_s + schema, esito);
        EXPECT_TRUE(ok) << esito.toStdString();
        return ok;
    }
    // A null value means that the period has not been communicated yet; the tests use it to tell
    // the rows touched from those left alone.
    QVariant dataInvio(int periodo, const QString& tipo) {
        return c().scalar(u"SELECT DataInvio FROM TotaleIVA WHERE Anno = ? AND Tipo = ? AND Periodo = ?"_s,
                          {anno_, tipo, periodo});
    }

    int anno_ = 2020;
    QTemporaryDir dir_;
    claIva2017 iva_;
};

// The figures fit together in cents: 27159 - 10000 = 17159 of tax due, and adding 172 of interest
// gives the debt of 17331. The file is expected to state 171,59, the tax without the interest.
TEST_P(ComunicazioneLiquidazione, FourthQuarterOfAQuarterlyBody) {
    Globale::Ente().GestIVA = u"T"_s;
    stampate(u"T"_s);
    imposta(4, u"ImpVendite"_s, v(cent(123450)), u"T"_s);
    imposta(4, u"IvaEsigibile"_s, v(cent(27159)), u"T"_s);
    imposta(4, u"IvaDetratta"_s, v(cent(10000)), u"T"_s);
    imposta(4, u"Interessi"_s, v(cent(172)), u"T"_s);
    imposta(4, u"Debito"_s, v(cent(17331)), u"T"_s);
    prompt_->answer(Answer::No);  // no control print
    ASSERT_TRUE(iva_.ComunicazioneTrimestrale(2020, u"T"_s, 4))
        << prompt_->texts().join(u" | "_s).toStdString();
    const QString file = iva_.UltimoFile();
    // The name is built from the VAT number, the two-digit year 20, the quarter 4 and a closing
    // letter, which is A for the first file.
    EXPECT_EQ(file, cartella() + u"IT01234567897_LI_20T4A.xml"_s);
    const QString x = leggi(file);
    // For this quarterly body the fourth quarter is written as 5 inside the file, while the file
    // name and the identifier 20204 keep the 4.
    EXPECT_TRUE(x.contains(u"<Trimestre>5</Trimestre>"_s)) << x.toStdString();
    EXPECT_TRUE(x.contains(u"<TotaleOperazioniAttive>1234,50</TotaleOperazioniAttive>"_s));
    EXPECT_TRUE(x.contains(u"<IvaDovuta>171,59</IvaDovuta>"_s));
    EXPECT_TRUE(x.contains(u"<Comunicazione identificativo=\"20204\">"_s));
    EXPECT_TRUE(x.contains(u"xmlns=\"urn:www.agenziaentrate.gov.it:specificheTecniche:sco:ivp\""_s));
    // Elements without a figure to declare must be missing altogether, not written as zero. The
    // interest is among them although the row holds 1,72.
    for (const char16_t* n :
         {u"InteressiDovuti", u"ImportoDaVersare", u"ImportoACredito", u"CFIntermediario"})
        EXPECT_FALSE(x.contains(QString::fromUtf16(n))) << QString::fromUtf16(n).toStdString();
    valido(file, u"fornituraIvp_2018_v1.xsd"_s);
    // Only the communicated quarter gets the sending date, taken from the fixed clock; the third
    // one, just as final, stays without.
    EXPECT_EQ(dataInvio(4, u"T"_s).toDateTime(), QDateTime(QDate(2021, 2, 10), QTime(10, 30)));
    EXPECT_TRUE(dataInvio(3, u"T"_s).isNull());
    // The working table for the control print agrees with the file: quarter 5, and nothing to pay
    // in VP14D.
    EXPECT_EQ(c().scalarInt(u"SELECT Trimestre FROM TmpLiqIVA WHERE Modulo = 1"_s), 5);
    EXPECT_EQ(c().scalarAmount(u"SELECT VP14D FROM TmpLiqIVA WHERE Modulo = 1"_s), Amount());
}

// The control print of the file just made, on the layout of its year.
TEST_P(ComunicazioneLiquidazione, TheControlPrintShowsTheFilesFigures) {
    applicazione();
    Globale::Ente().GestIVA = u"T"_s;
    stampate(u"T"_s);
    imposta(4, u"ImpVendite"_s, v(cent(123450)), u"T"_s);
    imposta(4, u"IvaEsigibile"_s, v(cent(27159)), u"T"_s);
    imposta(4, u"IvaDetratta"_s, v(cent(10000)), u"T"_s);
    imposta(4, u"Interessi"_s, v(cent(172)), u"T"_s);
    imposta(4, u"Debito"_s, v(cent(17331)), u"T"_s);
    // The callback stores the print job instead of showing it. The optional stays empty if the
    // callback is never reached, so the assertion on it proves that answering Yes led to a print.
    std::optional<LavoroStampa> lavoro;
    iva_.MostraStampa = [&](const LavoroStampa& l) { lavoro = l; };
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(iva_.ComunicazioneTrimestrale(2020, u"T"_s, 4))
        << prompt_->texts().join(u" | "_s).toStdString();
    ASSERT_TRUE(lavoro);
    // The layout is the one named 2018 although the year communicated is 2020.
    EXPECT_EQ(lavoro->layout, u"ComLiqIVA_2018"_s);
    QString motivo;
    const std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(*lavoro, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"vat/tests/attesi/ComunicazioneLiquidazione2018.txt"_s);
}

// The quarter is refused for two different reasons, then the second one is overridden. The parts
// share the same rows, so each builds on what the previous one left.
TEST_P(ComunicazioneLiquidazione, RefusalsLeaveTheRowsAsTheyWere) {
    stampate(u"M"_s);
    // The first quarter of a monthly body needs months 1, 2 and 3; without February the selection
    // is incomplete.
    c().exec(u"DELETE FROM TotaleIVA WHERE Periodo = 2"_s);
    EXPECT_FALSE(iva_.ComunicazioneTrimestrale(2020, u"M"_s, 1));
    EXPECT_EQ(prompt_->last(), u"Attenzione: errore durante la selezione delle liquidazioni IVA!"_s);

    // A debt carried into the first period: refused, unless the anomalies are forced.
    c().exec(u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (2020, 'M', 2, 0, 1)"_s);
    imposta(1, u"DPrecedente"_s, v(cent(1000)));
    // Taken after the missing month is restored and the debt is set, so that it records exactly
    // what the refusal must leave untouched.
    const QString prima = istantanea(u"TotaleIVA"_s, u"Anno, Tipo, Periodo"_s);
    EXPECT_FALSE(iva_.ComunicazioneTrimestrale(2020, u"M"_s, 1))
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(prompt_->last(),
              u"Non è consentito il riporto del debito IVA precedente sulla prima liquidazione annuale!"_s);
    EXPECT_EQ(istantanea(u"TotaleIVA"_s, u"Anno, Tipo, Periodo"_s), prima);
    // The folder may be absent or present but empty; what must not be there is a file from the
    // refused attempt.
    EXPECT_FALSE(QDir(cartella()).exists() && !QDir(cartella()).isEmpty());

    iva_.FlagConferma = true;
    // Force the anomalies; the refusal is shown; no control print.
    prompt_->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::No);
    ASSERT_TRUE(iva_.ComunicazioneTrimestrale(2020, u"M"_s, 1))
        << prompt_->texts().join(u" | "_s).toStdString();
    const QString x = leggi(iva_.UltimoFile());
    EXPECT_TRUE(x.contains(u"<FlagConferma>1</FlagConferma>"_s));
    EXPECT_TRUE(x.contains(u"<DebitoPrecedente>10,00</DebitoPrecedente>"_s));
    // The refusal is looked for among all the messages, not as the last one, because the question
    // about the control print comes after it.
    EXPECT_TRUE(prompt_->texts().contains(
        u"Non è consentito il riporto del debito IVA precedente sulla prima liquidazione annuale!"_s));
    // One file covers the quarter, so all three months receive a sending date, not just the first.
    for (int p = 1; p <= 3; ++p) EXPECT_FALSE(dataInvio(p, u"M"_s).isNull()) << p;
    valido(iva_.UltimoFile(), u"fornituraIvp_2018_v1.xsd"_s);
}

TEST_P(ComunicazioneLiquidazione, FileLettersOnAnotherGeneration) {
    anno_ = 2018;
    Globale::Run().AnnoCorrente = 2018;
    Globale::Ente().GestIVA = u"T"_s;
    stampate(u"T"_s);
    prompt_->answer(Answer::No);
    ASSERT_TRUE(iva_.ComunicazioneTrimestrale(2018, u"T"_s, 1))
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(iva_.UltimoFile().endsWith(u"/IT01234567897_LI_18T1A.xml"_s));
    EXPECT_TRUE(leggi(iva_.UltimoFile()).contains(u"<NumeroModulo>1</NumeroModulo>"_s));

    // Again: already communicated (Yes), a file exists (Yes: a new letter).
    prompt_->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::No);
    ASSERT_TRUE(iva_.ComunicazioneTrimestrale(2018, u"T"_s, 1));
    EXPECT_TRUE(iva_.UltimoFile().endsWith(u"_LI_18T1B.xml"_s));

    // And again, answering No: the first file is replaced, no "C" is made.
    QFile::remove(cartella() + u"IT01234567897_LI_18T1B.xml"_s);
    QFile(cartella() + u"IT01234567897_LI_18T1A.xml"_s).resize(0);
    prompt_->answer(Answer::Yes).answer(Answer::No).answer(Answer::No);
    ASSERT_TRUE(iva_.ComunicazioneTrimestrale(2018, u"T"_s, 1));
    EXPECT_TRUE(iva_.UltimoFile().endsWith(u"_LI_18T1A.xml"_s));
    EXPECT_TRUE(leggi(iva_.UltimoFile()).contains(u"<CodiceFornitura>IVP18</CodiceFornitura>"_s));
    // The complete listing proves both halves: A was written again, and no further letter appeared
    // beside it.
    EXPECT_EQ(QDir(cartella()).entryList(QDir::Files), QStringList{u"IT01234567897_LI_18T1A.xml"_s});
}

// The 2017 form differs from the later one: its supply code is IVP17, it has no NumeroModulo and
// it is validated against its own schema. The intermediary's fields are filled in here too, so
// their elements pass through the validation.
TEST_P(ComunicazioneLiquidazione, MonthlyYear2017ValidatesAgainstItsSchema) {
    anno_ = 2017;
    Globale::Run().AnnoCorrente = 2017;
    stampate(u"M"_s);
    imposta(2, u"Precedente"_s, v(cent(5000)));
    imposta(3, u"IvaDetratta"_s, v(cent(5000)));
    imposta(3, u"Credito"_s, v(cent(5000)));
    iva_.CFIntermediario = u"VRDLGU70M41F205M"_s;
    iva_.DataImpegno = QDate(2017, 4, 10);
    iva_.FirmaIntermediario = true;
    prompt_->answer(Answer::No);
    ASSERT_TRUE(iva_.ComunicazioneTrimestrale(2017, u"M"_s, 1))
        << prompt_->texts().join(u" | "_s).toStdString();
    const QString x = leggi(iva_.UltimoFile());
    EXPECT_TRUE(x.contains(u"<CodiceFornitura>IVP17</CodiceFornitura>"_s));
    // Dates are written as day, month and year without separators: 10 April 2017 becomes 10042017.
    EXPECT_TRUE(x.contains(u"<DataImpegno>10042017</DataImpegno>"_s));
    EXPECT_TRUE(x.contains(u"<ImpegnoPresentazione>1</ImpegnoPresentazione>"_s));
    EXPECT_TRUE(x.contains(u"<IvaCredito>50,00</IvaCredito>"_s));
    EXPECT_TRUE(x.contains(u"<ImportoACredito>50,00</ImportoACredito>"_s));
    EXPECT_FALSE(x.contains(u"NumeroModulo"_s));
    valido(iva_.UltimoFile(), u"fornituraIvp_2017_v1.xsd"_s);

    // A commitment date outside the quarter's window is asked about.
    iva_.DataImpegno = QDate(2017, 3, 1);
    prompt_->answer(Answer::No);
    EXPECT_FALSE(iva_.ComunicazioneTrimestrale(2017, u"M"_s, 1));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione: la data dell'impegno a trasmettere non sembra corretta! Confermi?"_s);
}

TEST(ScadenzaImpegno, MovesOffTheWeekend) {
    EXPECT_EQ(claIva2017::ScadenzaImpegno(2019, 4), QDate(2020, 3, 2));
    EXPECT_EQ(claIva2017::ScadenzaImpegno(2020, 4), QDate(2021, 3, 1));
    // This quarter is an exception: 31 May 2020 was a Sunday, yet the expected date is 30 June and
    // not Monday 1 June.
    EXPECT_EQ(claIva2017::ScadenzaImpegno(2020, 1), QDate(2020, 6, 30));
    // The window for the commitment opens on the last day of the quarter itself.
    EXPECT_EQ(claIva2017::InizioImpegno(2020, 2), QDate(2020, 6, 30));
    // Amounts have a decimal comma, always two decimals in these cases, a leading minus and no
    // thousands separator: -123450 cents become -1234,50.
    EXPECT_EQ(claIva2017::Importo(cent(-123450)), u"-1234,50"_s);
    EXPECT_EQ(claIva2017::Importo(Amount()), u"0,00"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ComunicazioneLiquidazione, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
