// The yearly customer/supplier VAT list gathered from the journal: each VAT row
// goes to one amount (FlOIINE first, FlOICIA on suppliers before 2008, then the
// kind), the documents are those of the list's year by document date on the
// registers marked for the list, the window's totals, and the stop on an entry
// without party.

#include "common/db/Db.h"
#include "elaborations/ElencoIvaCF.h"
#include "vat/claElencoIVA.h"
#include "vat/tests/ElencoProva.h"
#include "vat/tests/IvaProva.h"

using namespace Qt::StringLiterals;
using prova::cent;
using prova::v;

namespace {

// Amounts are whole cents, so the expected sums in the tests can be checked by hand; documento
// turns them into Amount through cent before binding.
struct RigaIva {
    const char16_t* codice;
    qint64 imponibile, imposta, indetraibile;  // cents
};

// Fixture holding the registers, VAT codes and parties that the tests combine. A test adds journal
// entries with documento and then reads them back through the ElencoIva functions.
class ElencoIvaCF : public prova::IvaProva {
  protected:
    void SetUp() override {
        IvaProva::SetUp();
        // A skip raised inside the base SetUp ends that method but not this one, so without this
        // return the inserts below would still run.
        if (IsSkipped()) return;
        prova::enteValido();
        // Registers 5 (customers) and 6 (suppliers) are marked for the list. Register 7 is a
        // customer register like 5 and differs in the mark alone, so a document left out because
        // of it can have no other cause.
        registro(5, u"C"_s, true);
        registro(6, u"F"_s, true);
        registro(7, u"C"_s, false);
        // Kind N flagged as not shown, N without separate indication, N, E, I and another kind.
        codiceIva(u"NE"_s, u"N"_s, true, false);
        // The code with FlOICIA set. Its kind is N like N1, so the two part ways where that flag
        // counts and fall together elsewhere.
        codiceIva(u"SI"_s, u"N"_s, false, true);
        codiceIva(u"N1"_s, u"N"_s, false, false);
        codiceIva(u"E1"_s, u"E"_s, false, false);
        codiceIva(u"I1"_s, u"I"_s, false, false);
        codiceIva(u"X1"_s, u"X"_s, false, false);
        // Party 1 has a VAT number and party 2 just a fiscal code. The totals test relies on this:
        // amounts of party 1 are expected in the SI fields, those of party 2 in the SP fields.
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA) VALUES (1, 'Con partita', ?, ?)"_s,
                 {prova::partitaIva(1), prova::partitaIva(1)});
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA) VALUES (2, 'Privato', 'RSSMRA85T10A562S', '')"_s);
    }
    int anno() const override { return 2007; }
    void registro(int codice, const QString& flagCF, bool elenco) {
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep, FlElencoCF) VALUES (?, ?, ?, 0, ?)"_s,
            {codice, u"Registro "_s + QString::number(codice), flagCF, elenco ? 1 : 0});
    }
    void codiceIva(const QString& codice, const QString& tipo, bool oiine, bool ocia) {
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, FlOIINE, FlOICIA, CodEsclusione) "
            u"VALUES (?, ?, ?, ?, ?, 0)"_s,
            {codice, codice, tipo, oiine ? 1 : 0, ocia ? 1 : 0});
    }
    // Writes one journal header and its VAT rows, tied by (anno, num). The registration date is
    // fixed at 15 January of anno while dataDoc is free, so the two can fall in different years.
    // FlagCF follows the register: 6 gives F, any other number C. cliFor is written without
    // looking it up, which lets a test name a party that does not exist.
    void documento(int anno, int num, int reg, qint32 cliFor, const QDate& dataDoc,
                   std::vector<RigaIva> righe, int annoRif = 0) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, DataDoc, RegIVA, FlagCF, CliFor, "
            u"AnnoRif, TipProt, FlStampa, FlProvvis, FlIvaSospesa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'F', 0, 0, 0)"_s,
            {anno, num, QDate(anno, 1, 15), QDate(anno, 1, 15), dataDoc, reg, reg == 6 ? u"F"_s : u"C"_s,
             cliFor, annoRif});
        for (const RigaIva& r : righe)
            c().exec(
                u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta, Indetraibile) "
                u"VALUES (?, ?, ?, ?, ?, ?)"_s,
                {anno, num, QString::fromUtf16(r.codice), v(cent(r.imponibile)), v(cent(r.imposta)),
                 v(cent(r.indetraibile))});
    }
    // Finds a document by year and number, or gives nullptr. The pointer goes into the caller's
    // vector, so that vector must outlive it and stay unchanged.
    const DocumentoElencoIvaCF* trova(const std::vector<DocumentoElencoIvaCF>& l, int anno, int num) {
        for (const DocumentoElencoIvaCF& d : l)
            if (d.Anno == anno && d.NumReg == num) return &d;
        return nullptr;
    }
};

// The same six rows are posted to a customer and a supplier register in both years, so a
// difference between the four results can come from the register side or the year alone.
TEST_P(ElencoIvaCF, EachRowGoesToOneAmountByFlagThenKind) {
    // One row per code, with amounts chosen so that a wrong sum shows which row went astray.
    const std::vector<RigaIva> righe = {
        {u"NE", 10000, 2200, 0}, {u"SI", 30000, 6000, 600}, {u"N1", 20000, 4000, 400},
        {u"E1", 3000, 0, 0},     {u"I1", 4000, 0, 0},       {u"X1", 5000, 0, 0},
    };
    for (const int anno : {2007, 2008}) {
        documento(anno, 1, 5, 1, QDate(anno, 2, 1), righe);
        documento(anno, 2, 6, 1, QDate(anno, 2, 1), righe);
    }
    // Worked for 2007/1: Imponibile is 30000 + 20000 (SI, N1) and Imposta is 6000 + 600 + 4000 +
    // 400, the non-deductible part included. NE gives 10000 + 2200 = 12200. For 2007/2 the SI row
    // moves as a whole, 30000 + 6000 + 600 = 36600, leaving 20000 and 4400. The 5000 of X1 appears
    // in no amount.
    struct Atteso {
        int anno, num;
        qint64 imponibile, imposta, nonImponibile, esente, nonEsposta, senzaSeparata;
    };
    // The customer's row without separate indication always counts by its kind;
    // the supplier's only from 2008.
    for (const Atteso& k : {Atteso{2007, 1, 50000, 11000, 4000, 3000, 12200, 0},
                            Atteso{2007, 2, 20000, 4400, 4000, 3000, 12200, 36600},
                            Atteso{2008, 1, 50000, 11000, 4000, 3000, 12200, 0},
                            Atteso{2008, 2, 50000, 11000, 4000, 3000, 12200, 0}}) {
        // Labels a failure with year and number together: 20072 is document 2 of 2007.
        SCOPED_TRACE(k.anno * 10 + k.num);
        const auto l = ElencoIva::DocumentiElencoIvaCF(k.anno);
        // Four documents are in the journal; two here means that the other year's pair stayed out.
        ASSERT_EQ(l.size(), 2u);
        const DocumentoElencoIvaCF* d = trova(l, k.anno, k.num);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Imponibile, cent(k.imponibile));
        EXPECT_EQ(d->Imposta, cent(k.imposta));
        EXPECT_EQ(d->NonImponibile, cent(k.nonImponibile));
        EXPECT_EQ(d->Esente, cent(k.esente));
        EXPECT_EQ(d->ImponibileIvaNonEsposta, cent(k.nonEsposta));
        EXPECT_EQ(d->ImportoSenzaSeparataIndicazioneImponibileImposta, cent(k.senzaSeparata));
    }
}

TEST_P(ElencoIvaCF, DocumentsOfTheYearByDocumentDateOnMarkedRegistersAndTheirTotals) {
    documento(2007, 1, 5, 1, QDate(2007, 3, 1), {{u"N1", 10000, 2000, 0}});
    // Registered in the next year, dated in the list's year: listed.
    documento(2008, 1, 6, 1, QDate(2007, 12, 20), {{u"N1", 40000, 8000, 0}});
    // Registered in the list's year, dated the year before: not.
    documento(2007, 2, 5, 1, QDate(2006, 12, 30), {{u"N1", 99900, 0, 0}});
    // A register not marked for the list: not.
    documento(2007, 3, 7, 1, QDate(2007, 4, 1), {{u"N1", 88800, 0, 0}});
    // A credit note of an earlier year, one of this year, to a private customer.
    documento(2007, 4, 5, 2, QDate(2007, 5, 1), {{u"N1", -5000, -1000, 0}, {u"E1", 700, 0, 0}}, 2005);
    // AnnoRif equal to the list's year must not set flAnniPrecedenti, unlike the 2005 of the
    // document before it.
    documento(2007, 5, 5, 2, QDate(2007, 5, 2), {{u"N1", 1000, 200, 0}}, 2007);

    const auto l = ElencoIva::DocumentiElencoIvaCF(2007);
    QStringList chiavi;
    // Builds year/number keys, with a star for documents that refer to an earlier year. Comparing
    // the whole list also fixes its order: year first, then number.
    for (const DocumentoElencoIvaCF& d : l)
        chiavi << QString::number(d.Anno) + u'/' + QString::number(d.NumReg) +
                      (d.flAnniPrecedenti ? u"*"_s : u""_s);
    EXPECT_EQ(chiavi, (QStringList{u"2007/1"_s, u"2007/4*"_s, u"2007/5"_s, u"2008/1"_s}));

    claElencoIVA e;
    ASSERT_TRUE(e.creata());
    TotaliElencoIvaCF t;
    t.ImportoIvaSI_F = cent(1);  // set to 0 first
    ASSERT_TRUE(ElencoIva::CaricaElencoIvaCF(e, 2007, t)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(t.ImponibileIvaSI_C, cent(10000));
    EXPECT_EQ(t.ImportoIvaSI_C, cent(2000));
    // Document 2007/4 brings -5000 and the exempt 700, document 2007/5 brings 1000: -3300 in all.
    // The credit note keeps its sign, and exempt amounts count in this total too.
    EXPECT_EQ(t.ImponibileIvaSP_C, cent(-5000 + 700 + 1000));
    EXPECT_EQ(t.ImportoIvaSP_C, cent(-1000 + 200));
    EXPECT_EQ(t.ImponibileIvaSI_F, cent(40000));
    // The cent put in beforehand would make this 8001 if the totals were added to without being
    // cleared.
    EXPECT_EQ(t.ImportoIvaSI_F, cent(8000));
    EXPECT_EQ(t.ImponibileIvaSP_F, Amount());
    ASSERT_TRUE(e.AddRiepilogo());
    // Four documents give two records of type 1, as many as there are parties, although party 1
    // occurs both as customer and as supplier.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpECF WHERE TipoRecord = '1'"_s), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpECF WHERE TipoRecord = '2'"_s), 1);
}

TEST_P(ElencoIvaCF, AnEntryWithoutPartyStopsTheGathering) {
    documento(2007, 1, 5, 1, QDate(2007, 3, 1), {{u"N1", 10000, 2000, 0}});
    // No row of CliFor has code 99. The regular entry 1 is there so that the gathering has
    // something valid as well, and the message must still name registration 8.
    documento(2007, 8, 5, 99, QDate(2007, 3, 2), {{u"N1", 10000, 2000, 0}});
    claElencoIVA e;
    TotaliElencoIvaCF t;
    EXPECT_FALSE(ElencoIva::CaricaElencoIvaCF(e, 2007, t));
    EXPECT_EQ(prompt_->last(), u"Attenzione, anagrafica mancante sul movimento di PrimaNota n. 8"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElencoIvaCF, SORVANE_BOTH_KINDS, KindName());

}  // namespace
