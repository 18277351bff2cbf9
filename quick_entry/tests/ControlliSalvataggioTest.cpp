// The checks and updates around the quick entry's save: the header and order data
// checks (provisional receipts, cash series), the invoice-register marks of the
// earlier liquidations (asked with no transaction open, written inside the caller's
// one and undone with it) and the save's debug log.

#include "quick_entry/tests/PNFattProva.h"

#include "common/run/Settings.h"
#include "common/testing/ControlloTransazioni.h"

#include <QFile>

namespace {

using namespace Qt::StringLiterals;

// Drives DocumentoPNFatt without a window through the steps around a save and compares the texts,
// marks and log that come out. A test fills a document through causale, calls
// ControllaDatiRegistrazione with two strings, and reads warnings from the first and refusals from
// the second. The derived fixture adds a stored liquidation, entry 40, and calls
// AggiornaLiquidazioniRegFat first outside a transaction, where it asks and collects, then inside
// one, where it writes what was collected. Parameters, settings and the body's code are shared
// state, so they are set before the calls that depend on them.
class ControlliSalvataggio : public prova::PNFatt {
  protected:
    void causale(DocumentoPNFatt& d, const char* codice) {
        d.CodCausale = QString::fromLatin1(codice);
        d.DataReg = u"10/03/2024"_s;
        // A fatal assertion returns from this helper alone: after a failed causal the test goes
        // on, with the party and its account unset.
        ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
        d.CliFor = 1;
        d.MastroCF = 20;
        d.ContoCF = d.PartitaCF = 1;
    }
    // Counts whole lines, not occurrences: the text is cut at CRLF and a piece must equal riga in
    // full, so a message inside a longer line counts zero.
    static int conta(const QString& testo, const QString& riga) {
        return int(testo.split(u"\r\n"_s).count(riga));
    }
};

TEST_P(ControlliSalvataggio, ProvisionalReceiptsUnderThePaymentAgainstReceiptsFlow) {
    parametro(u"OI"_s, u"1"_s);
    // The parameter's name carries the account, 5.1.1, and counterpart 0 below is set to match it;
    // that match brings the document into the flow.
    parametro(u"OI_PdcEP_5.1.1"_s, u"0012345"_s);
    DocumentoPNFatt d;
    causale(d, "COMP");
    d.MastroEP[0] = 5;
    d.ContoEP[0] = d.PartitaEP[0] = 1;
    d.CodBollo = u"1"_s;
    d.CodTipPag = u"RE"_s;
    d.FlagOI = u"RE"_s;
    d.ProvvisoriMultipli = true;
    d.Tot.SaldoCassa = Amount::fromUnits(15);
    d.CreaProvvisori();
    auto ricevute = [&](const QVector<std::pair<int, int>>& righe) {
        // Empties the grid, so that the receipts of one case do not add to the total or the
        // duplicates of the next.
        d.CreaProvvisori();
        for (const auto& [numero, centesimi] : righe) {
            GridRow r = d.Provvisori.addRow(0);
            r.setValue(u"Numero"_s, numero);
            r.setValue(u"Importo"_s, QVariant::fromValue(Amount::fromCents(centesimi)));
            // Storing takes the row out of edit; a row left in edit would raise the error tested
            // further down in place of the expected one.
            ASSERT_TRUE(d.Provvisori.updateRow(r));
        }
    };
    struct Caso {
        QVector<std::pair<int, int>> righe;
        QString riga;
        // The duplicate case still adds up to the 15.00 of SaldoCassa (5.00 + 5.00 + 2.50 + 2.50),
        // so a wrong total cannot mix in.
        int volte;
    };
    QVector<std::pair<int, int>> molte;
    // 14.76 plus 24 receipts of 0.01 is 15.00. As collected text the first takes 11 characters
    // with its CRLF and the others 10 each: 11 + 24 x 10 = 251.
    molte << std::pair(100, 1476);
    for (int i = 101; i <= 124; ++i) molte << std::pair(i, 1);
    const Caso casi[] = {
        // 5, 7, 5, 5: once for the third row, twice for the fourth.
        {{{5, 500}, {7, 500}, {5, 250}, {5, 250}}, u"Numero di provvisorio inserito più volte: 5"_s, 3},
        {{{5, 500}, {7, 700}},
         u"L'importo totale dei provvisori (€ 12,00) non corrisponde al totale del documento"_s,
         1},
        // 25 lines, 251 characters, the total right.
        {molte, u"Numero di provvisori troppo elevato"_s, 1},
    };
    for (const Caso& k : casi) {
        ricevute(k.righe);
        QString avvisi, errori;
        d.ControllaDatiRegistrazione(avvisi, errori);
        EXPECT_EQ(conta(errori, k.riga), k.volte) << k.riga.toStdString() << "\n" << errori.toStdString();
    }
    // Left behind by the last case of the table, so molte has to stay last.
    EXPECT_EQ(d.ProvvisoriRaccolti.size(), 251);
    EXPECT_TRUE(d.ProvvisoriRaccolti.startsWith(u"100|14,76\r\n101|0,01\r\n"_s));

    // A row still being typed is the only receipt error.
    ricevute({{5, 1500}});
    // Changed but not stored, so the row is in edit. Its 3.00 would also miss the 15.00 total, yet
    // one line is expected: the pending row is reported in place of the total.
    d.Provvisori.topRows().first().setValue(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(3)));
    QString avvisi, errori;
    d.ControllaDatiRegistrazione(avvisi, errori);
    EXPECT_EQ(errori, u"Ordinativo Informatico: provvisori non inseriti correttamente\r\n"_s);

    // Neither counterpart in the flow: no check of the flow at all.
    d.MastroEP[0] = 60;
    errori.clear();
    d.ControllaDatiRegistrazione(avvisi, errori);
    EXPECT_TRUE(errori.isEmpty()) << errori.toStdString();
}

TEST_P(ControlliSalvataggio, HeaderAndCashChecks) {
    DocumentoPNFatt d;
    causale(d, "CASSA");
    // Both counterparts have the same account but a series is chosen for the first alone; the
    // exact comparison below allows one error line, not two.
    d.SerieScelta[0] = true;
    d.MastroEP[0] = d.MastroEP[1] = 5;
    d.ContoEP[0] = d.ContoEP[1] = d.PartitaEP[0] = d.PartitaEP[1] = 1;
    d.Tot.SaldoCassa = Amount::fromUnits(10);
    d.DataDoc = u"11/03/2024"_s;
    QString avvisi, errori;
    d.ControllaDatiRegistrazione(avvisi, errori);
    EXPECT_EQ(errori, u"serie non selezionata\r\n"_s);
    EXPECT_FALSE(avvisi.isEmpty());  // a document date after the registration date

    // No causal, no party, no party account on a causal without orders.
    DocumentoPNFatt e;
    e.DataReg = u"31/02/2024"_s;
    avvisi.clear();
    errori.clear();
    e.ControllaDatiRegistrazione(avvisi, errori);
    const QStringList righe = errori.split(u"\r\n"_s, Qt::SkipEmptyParts);
    // Fatal because the indexes below need four lines. The line at index 1 is counted, but its
    // text is not compared.
    ASSERT_EQ(righe.size(), 4) << errori.toStdString();
    EXPECT_EQ(righe[0], u"causale non selezionata"_s);
    EXPECT_EQ(righe[2], u"anagrafica non selezionata"_s);
    EXPECT_EQ(righe[3], u"conto anagrafico/patrimoniale non inserito"_s);
}

class LiquidazioniRegFat : public ControlliSalvataggio {
  protected:
    void SetUp() override {
        ControlliSalvataggio::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped()) return;
        Globale::Ente().CodCliente = u"PEW"_s;
        // Entry 40 liquidated commitment 7 for party 1: a document of 100.00.
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, TotDoc, FlRegFat) VALUES "
            u"(2024, 40, '2024-02-01', 1, 1000000, 0)"_s);
        // The mark is kept twice, on the entry's header and on its financial row, and both start
        // at 0. Importo 1000000 is 100.00, held as an integer with four decimals.
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, AnnoI, Impegno, ProgressivoI, Importo, CliFor, "
            u"FlRegFat) VALUES (2024, 40, 1, 2024, 7, 1, 1000000, 1, 0)"_s);
    }
    // The document paying that liquidation, with a withholding row.
    void documento(DocumentoPNFatt& d) {
        causale(d, "COMP");
        d.FlRegFat = true;
        d.NumRegFat = 33;
        d.NumDoc = u"F9"_s;
        GridRow r = d.NuovaRigaImpAcc();
        d.ImpostaTipoImpAcc(r, u"I"_s);
        // The first element spells out std::pair with a QVariant because the list's type is
        // deduced from it; the braced ones after it convert to that type.
        for (const auto& [k, v] : {std::pair(u"ImpAcc"_s, QVariant(7)),
                                   {u"Progressivo"_s, 1},
                                   {u"AnnoPN"_s, 2024},
                                   {u"NumRegPN"_s, 40},
                                   {u"DaPagareRiscuotere"_s, QVariant::fromValue(Amount::fromUnits(100))}})
            r.setValue(k, v);
        GridRow ra = d.NuovaRigaImpAcc();
        d.ImpostaTipoImpAcc(ra, u"A"_s);
        ra.setValue(u"ImpegnatoAccertato"_s, QVariant::fromValue(Amount::fromUnits(20)));
        // Kind A alone does not make a withholding row; this mark does.
        ra.setMark(u"ImpegnatoAccertato"_s, DocumentoPNFatt::kMarcaTipo, u"RA"_s);
    }
    // Reads header flag, header number and row flag together, so a write that reached one table
    // and not the other shows up.
    std::tuple<bool, int, bool> marche() {
        db::Query q = c().query(u"SELECT FlRegFat, NumRegFat FROM PrimaNotaTesta WHERE NumReg = 40"_s);
        EXPECT_TRUE(q.next());
        return {q.flag(u"FlRegFat"_s), q.toInt(u"NumRegFat"_s),
                c().scalarInt(u"SELECT FlRegFat FROM PrimaNotaFin WHERE NumReg = 40"_s) != 0};
    }
};

TEST_P(LiquidazioniRegFat, AskedOutsideWrittenInsideUndoneWithTheCallersRollback) {
    UsaControlloTransazioni nessunaDomandaInTransazione;
    ScriptedPrompt& p = *prompt_;
    DocumentoPNFatt d;
    documento(d);
    d.Tot.FlRitenuta = true;
    // One answer for the three calls that follow: the two made inside a transaction must write
    // without asking again.
    p.answer(Answer::Yes);
    ASSERT_TRUE(d.AggiornaLiquidazioniRegFat());
    EXPECT_EQ(p.last(), u"Vuoi aggiornare le liquidazioni inserite per il registro delle fatture?"_s);
    EXPECT_FALSE(d.Tot.FlRitenuta);
    ASSERT_EQ(d.LiquidazioniRegFat.size(), 1);
    EXPECT_EQ(marche(), std::tuple(false, 0, false));  // nothing written by the question step
    {
        db::Transaction t(c());
        ASSERT_TRUE(d.AggiornaLiquidazioniRegFat());
        EXPECT_EQ(marche(), std::tuple(true, 33, true));
        // The method leaves the commit to its caller, so this rollback takes back the marks in
        // both tables.
        t.rollback();
    }
    EXPECT_EQ(marche(), std::tuple(false, 0, false));
    {
        db::Transaction t(c());
        // What the question step collected outlives the undone attempt: the second write needs no
        // new question.
        ASSERT_TRUE(d.AggiornaLiquidazioniRegFat());
        t.commit();
    }
    EXPECT_EQ(marche(), std::tuple(true, 33, true));
    EXPECT_EQ(c().scalar(u"SELECT NumDoc FROM PrimaNotaTesta WHERE NumReg = 40"_s).toString(), u"F9"_s);

    // Another party's liquidation is asked about; No stops the save.
    c().exec(u"UPDATE PrimaNotaTesta SET CliFor = 2"_s);
    // Yes goes to the general question, No to the one about the party, now 2 on the entry against
    // 1 on the document.
    p.answer(Answer::Yes).answer(Answer::No);
    EXPECT_FALSE(d.AggiornaLiquidazioniRegFat());
    EXPECT_EQ(p.last(), u"Anagrafica fornitore errata sulla liquidazione per l'impegno 7; continuo?"_s);
}

TEST_P(LiquidazioniRegFat, NotAskedWhenItDoesNotApply) {
    // Another body; then the same document without the invoice register.
    for (const bool pew : {false, true}) {
        Globale::Ente().CodCliente = pew ? u"PEW"_s : u"ALTRO"_s;
        DocumentoPNFatt d;
        documento(d);
        // One condition fails in each turn: first the body's code with the register on, then the
        // register with the right code.
        d.FlRegFat = !pew;
        EXPECT_TRUE(d.AggiornaLiquidazioniRegFat());
        EXPECT_TRUE(d.LiquidazioniRegFat.isEmpty());
    }
    EXPECT_TRUE(prompt_->shown().empty());
}

TEST_P(ControlliSalvataggio, DebugLogOnlyWhenTheSettingAsks) {
    Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, run_.dir.path());
    const QString file = DocumentoPNFatt::FileDebugPN();
    // A fixed clock makes the stamp comparable: 5 March 2024 at 10:15 is written 05/03/24 10:15.
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 5), QTime(10, 15))));
    DocumentoPNFatt::ScriviDebugPN(u"Salvataggio PN"_s);
    EXPECT_FALSE(QFile::exists(file));
    Impostazioni::scrivi(u"Options"_s, u"DebugPN"_s, u"True"_s);
    DocumentoPNFatt::ScriviDebugPN(u"Salvataggio PN"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is compared, so the call made before the setting must not have left a line
    // either.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), u"05/03/24 10:15 - Salvataggio PN"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlliSalvataggio, ::testing::Values(DbKind::File, DbKind::Server),
                         KindName());
// googletest treats the derived fixture as a suite of its own; without this its tests would not
// run for either database kind.
INSTANTIATE_TEST_SUITE_P(Kinds, LiquidazioniRegFat, ::testing::Values(DbKind::File, DbKind::Server),
                         KindName());

}  // namespace
