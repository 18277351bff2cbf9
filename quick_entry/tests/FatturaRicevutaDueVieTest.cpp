// The same received e-invoices posted from the journal entry window and loaded
// into the quick entry: where both routes read the invoice alike (a document
// that is not a credit note, one contract reference), they find the same
// document data, due date, identifier, totals, split payment, withholding,
// line amounts by VAT code, non-deductible VAT and VAT row.

#include "quick_entry/tests/PNFattProva.h"

#include "common/run/Servizi.h"
#include "common/testing/ServiziDiProva.h"
#include "einvoice/claFPA.h"
#include "journal_window/ContabilizzaFatturaPA.h"

namespace {

using namespace Qt::StringLiterals;

// The text must be a valid number with a decimal point, such as "33.88": the parsed result is
// dereferenced without a check.
Amount euroDaTesto(const char* t) {
    return *Amount::parseC(QString::fromLatin1(t));
}

// prezzo is the taxable amount and totale includes VAT, so 60 at 22% goes with 73.20.
struct Linea {
    const char* prezzo;
    const char* totale;
    const char* codIva;
};
struct RiepilogoIva {
    const char* imponibile;
    const char* imposta;
    const char* esigibilita = "I";
};
// Cases are filled by position, so a late field such as esistente needs all those before it
// written out. The lists do not own their elements: a Caso is to be used where it was initialised,
// since a copy would still point to the first one's arrays.
struct Caso {
    const char* nome;
    std::initializer_list<Linea> linee;
    std::initializer_list<RiepilogoIva> riepilogo;
    QDate data = QDate(2017, 6, 30);  // before the split-payment rule: no warning
    const char* ritenuta = "0";       // withholding at 20%
    const char* cassa = "0";          // pension-fund contribution, VAT at 22%
    bool esistente = false;           // the identifier already posted
};

// Runs one Caso through both routes and reduces each result to the same list of labelled texts.
// dalGiornale posts the entry and reads it back from the database; dallaPrimaNotaRapida reads the
// loaded document in memory, without saving.
class FatturaRicevutaDueVie : public prova::PNFatt {
  protected:
    void SetUp() override {
        prova::PNFatt::SetUp();
        if (IsSkipped()) return;
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Indetraibile) VALUES "
            u"('22', 'Ordinaria', 220000, 0), ('2N', 'Metà indetraibile', 220000, 500000)"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovRes, "
            u"FlCassa, FlIva) VALUES (31, 1, 1, 'IVA acquisti', 'A', NULL, 0, 0, 1)"_s);
        // The VAT row goes to account 31.1.1 in the journal and to item U 9.9.9 in the quick
        // entry. The two readers recognise it by Mastro 31 and Titolo 9, so these values must
        // change together.
        claEnte& e = Globale::Ente();
        e.MastroPdcIVAa = 31, e.ContoPdcIVAa = 1, e.PartitaPdcIVAa = 1;
        e.TipoPdcIVAa = u"U"_s, e.TitoloPdcIVAa = 9, e.CategoriaPdcIVAa = 9, e.CapitoloPdcIVAa = 9;
        fe_->salva = [](claFPA&) { return true; };
    }
    void TearDown() override {
        // The base is torn down first, while the fake service is still in use.
        prova::PNFatt::TearDown();
        uso_.reset();
    }

    // The invoice of supplier 1, each line on the cost account (the journal window's
    // economic account, the quick entry's new commitment on chapter U 1.2.3).
    static std::unique_ptr<claFPA> fattura(const Caso& k, bool economico) {
        auto f = std::make_unique<claFPA>();
        f->Anno = 2024;
        f->IDFatturaPA = u"IT01234567890_00001"_s;
        f->FlIDFatturaEsistente = k.esistente;
        f->Mittente_IN_CliFor = 1;
        f->FatturaPA_Passiva.NomeFile = u"/ricevute/IT01234567890_00001.xml"_s;
        claFPADocumento& d = f->Documenti.Item(f->Documenti.AddNew());
        d.TipoDocumento = u"TD01"_s;
        d.NumeroDocumento = u"F12"_s;
        d.DataDocumento = k.data;
        d.IN_DataSca = QDate(2024, 4, 30);
        d.RA_ImportoRitenuta = euroDaTesto(k.ritenuta);
        // The rate is set only with an amount, so a case without withholding has no trace of it.
        // The fund below works the same way.
        if (!d.RA_ImportoRitenuta.isZero()) d.RA_AliquotaRitenuta = Amount::fromUnits(20);
        d.CP_ImportoContributoCassa = euroDaTesto(k.cassa);
        if (!d.CP_ImportoContributoCassa.isZero()) {
            d.CP_AlCassa = Amount::fromUnits(4);
            d.CP_AliquotaIVA = Amount::fromUnits(22);
        }
        for (const Linea& l : k.linee) {
            claFPADettaglio& x = d.Dettagli.Item(d.Dettagli.AddNew());
            x.PrezzoTotale = euroDaTesto(l.prezzo);
            x.TotaleCalcolato = euroDaTesto(l.totale);
            x.AliquotaIVA = Amount::fromUnits(22);
            x.IN_CodIva = QString::fromLatin1(l.codIva);
            x.IN_TipoImpAcc = u"I"_s;
            x.IN_flNuovo = true;
            // The only difference between the two invoices: each route wants the cost account in
            // its own notation.
            x.IN_Conto = economico ? u"60.1.1"_s : u"U 1.2.3.0"_s;
        }
        for (const RiepilogoIva& r : k.riepilogo) {
            claFPADettaglioIVA& x = d.DettagliIVA.Item(d.DettagliIVA.AddNew());
            x.ImponibileImporto = euroDaTesto(r.imponibile);
            x.Imposta = euroDaTesto(r.imposta);
            x.Esigibilita = QString::fromLatin1(r.esigibilita);
        }
        // A single reference, because the comparison is meant for invoices both routes read alike.
        // It is in lower case, so the capitals have to match too.
        d.Contratti.Item(d.Contratti.AddNew()).CIG = u"za1"_s;
        return f;
    }
    static ScelteFatturaRicevuta scelte() {
        ScelteFatturaRicevuta s;
        s.flConferma = true;
        s.Causale = u"COMP"_s;
        s.DataReg = QDate(2024, 3, 5);
        s.FlIva = true;
        s.IvaReg = 2;
        s.Descrizione = u"Fattura F12"_s;
        s.ContoCF = u"20.1.1"_s;
        return s;
    }
    static QString testo(const Amount& a) { return a.toPlain(); }

    // Must be declared before uso_, whose initialiser uses it: members are built in order of
    // declaration.
    std::shared_ptr<testing_servizi::FatturaElettronica> fe_ =
        std::make_shared<testing_servizi::FatturaElettronica>();
    // Optional so that TearDown can end the use of the service before the fixture is destroyed.
    std::optional<Servizi::InUso<ServiziFatturaElettronica>> uso_{std::in_place, fe_};

    // What the journal window posted: its header, then its rows (costs by VAT
    // code, non-deductible VAT, the VAT row).
    QStringList dalGiornale(const Caso& k) {
        // Kept in a local variable because the posting object works on the invoice it is given.
        auto f = fattura(k, true);
        ContabilizzaFatturaPA p(*f, scelte());
        EXPECT_EQ(p.Esegui(), ContabilizzaFatturaPA::Esito::Registrata)
            << prompt_->texts().join(u'|').toStdString();
        const int n = p.NumRegFattura();
        QStringList v;
        db::Query t = c().query(
            u"SELECT NumDoc, DataDoc, DataSca, IDFatturaPA, TotDoc, TotIVA, FlSplitPayment, CIG, TotRA "
            u"FROM PrimaNotaTesta WHERE Anno = 2024 AND NumReg = ?"_s,
            {n});
        // A missing entry becomes a single text, so the comparison fails with a readable
        // difference.
        if (!t.next()) return {u"nessuna registrazione"_s};
        v << u"documento "_s + t.text(0) + u' ' + t.date(1).toString(u"dd/MM/yyyy"_s)
          << u"scadenza "_s + t.date(2).toString(u"dd/MM/yyyy"_s) << u"id "_s + t.text(3)
          << u"totale "_s + testo(t.amount(4)) << u"iva "_s + testo(t.amount(5))
          << u"split "_s + QString::number(t.integer(6)) << u"cig "_s + t.text(7)
          << u"ritenuta "_s + testo(t.amount(8));
        // The supplier's own row is left out by its CliFor; the quick entry has no row to match
        // it.
        db::Query r = c().query(
            u"SELECT Mastro, CodIVA, Importo FROM PrimaNotaRighe WHERE Anno = 2024 AND NumReg = ? AND "
            u"COALESCE(CliFor, 0) = 0 ORDER BY Riga"_s,
            {n});
        while (r.next()) {
            const QString cod = r.text(1);
            // The account is tested before the code, so the VAT row is named by its account
            // whatever its code. Of the others, a row without a code is non-deductible VAT.
            if (r.integer(0) == 31)
                v << u"riga iva "_s + testo(r.amount(2));
            else if (cod.isEmpty())
                v << u"indetraibile "_s + testo(r.amount(2));
            else
                v << u"costo "_s + cod + u' ' + testo(r.amount(2));
        }
        return v;
    }

    // What the quick entry loaded for the user to save: the same figures.
    QStringList dallaPrimaNotaRapida(const Caso& k) {
        auto f = fattura(k, false);
        DocumentoPNFatt d;
        EXPECT_TRUE(d.CaricaFatturaPA(*f, scelte())) << prompt_->texts().join(u'|').toStdString();
        QStringList v;
        // The document holds its dates as text, which is why the journal's are formatted as
        // dd/MM/yyyy. Labels and order must stay equal to those in dalGiornale.
        v << u"documento "_s + d.NumDoc + u' ' + d.DataDoc << u"scadenza "_s + d.DataSca
          << u"id "_s + d.Tot.IDFatturaPA << u"totale "_s + testo(d.Tot.TotDocFPA)
          << u"iva "_s + testo(d.Tot.TotIvaFPA) << u"split "_s + QString::number(d.flSplitPayment ? 1 : 0)
          << u"cig "_s + d.CIG << u"ritenuta "_s + testo(d.Tot.TotRA);
        for (const GridRow& r : d.ImpAcc.topRows()) {
            // The withholding and split-payment assessments belong to the orders.
            if (!r.mark(u"ImpegnatoAccertato"_s, DocumentoPNFatt::kMarcaTipo).toString().isEmpty()) continue;
            const QString cod = r.value(u"CodIVA"_s).toString();
            const QString a = testo(GridBuffer::amountOf(r.value(u"ImpegnatoAccertato"_s)));
            if (r.value(u"Titolo"_s).toInt() == 9)
                v << u"riga iva "_s + a;
            else if (cod.isEmpty())
                v << u"indetraibile "_s + a;
            else
                v << u"costo "_s + cod + u' ' + a;
        }
        return v;
    }
};

TEST_P(FatturaRicevutaDueVie, BothWindowsFindTheSameEntry) {
    // In the second case the VAT is 22 + 11 = 33; half of the 11 at code 2N, 5.50, is
    // non-deductible, which leaves 27.50 for the VAT row. In the pension-fund case the summary is
    // 100 + 50 + 4 = 154, with 22% VAT of 33.88.
    const Caso casi[] = {
        {"lines merged by VAT code", {{"60", "73.20", "22"}, {"40", "48.80", "22"}}, {{"100", "22"}}},
        {"two VAT codes, one half non-deductible",
         {{"100", "122", "22"}, {"50", "61", "2N"}},
         {{"150", "33"}}},
        {"split payment", {{"100", "122", "22"}}, {{"100", "22", "S"}}, QDate(2024, 3, 1)},
        {"withholding after the split-payment relief",
         {{"100", "122", "22"}},
         {{"100", "22"}},
         QDate(2024, 3, 1),
         "20"},
        {"pension fund onto the first line",
         {{"100", "122", "22"}, {"50", "61", "22"}},
         {{"154", "33.88"}},
         QDate(2017, 6, 30),
         "0",
         "4"},
        {"identifier already posted",
         {{"100", "122", "22"}},
         {{"100", "22"}},
         QDate(2017, 6, 30),
         "0",
         "0",
         true},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        prompt_->clear();
        const QStringList giornale = dalGiornale(k);
        // Cleared between the routes so that a failure message shows only the prompts of the route
        // that failed.
        prompt_->clear();
        const QStringList rapida = dallaPrimaNotaRapida(k);
        // No expected figures are written down: the routes are checked against each other, so a
        // change made alike in both passes here.
        EXPECT_EQ(giornale, rapida);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FatturaRicevutaDueVie, ::testing::Values(DbKind::File, DbKind::Server),
                         KindName());

}  // namespace
