// The paid amounts of the contracts: the net paid amount from the orders on the
// commitments of a CIG, the cut-off date, the commitment as a ceiling, a contract
// whose amount is entered by hand, the gross mark without a VAT code and several
// contracts of one supplier on a CIG blocking.

#include "common/run/RunState.h"
#include "registers/ImportiPagati.h"
#include "registers/tests/ContrattiProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

class ImportiPagati : public prova::ContrattiProva {
  protected:
    int contrattoIva(const QString& cig, int cliFor, const char* lordo, const char* netto,
                     const QString& codIva = u"22"_s) {
        const int id = contratto(cig, cliFor, euro(lordo));
        c().exec(u"UPDATE ContrattiCIG SET ImportoNetto = ?, CodIVA = ? WHERE IdCIG = ?"_s,
                 {QVariant::fromValue(euro(netto)), codIva.isEmpty() ? QVariant() : QVariant(codIva), id});
        return id;
    }
    // A payment order of 2024 with one row on the commitment numReg.
    void mandato(int numero, int impegno, const char* importo, const QDate& data) {
        c().exec(u"INSERT INTO Mandati (Anno, NumReg, Serie, DataReg, CliFor) VALUES (2024, ?, 1, ?, 10)"_s,
                 {numero, data});
        c().exec(
            u"INSERT INTO MandatiRighe (Anno, NumReg, Serie, Importo, AnnoI, Impegno) "
            u"VALUES (2024, ?, 1, ?, 2024, ?)"_s,
            {numero, QVariant::fromValue(euro(importo)), impegno});
    }
    EsitoImportiPagati calcola(const QVector<int>& ids, const QDate& al = {}) {
        OpzioniImportiPagati o;
        o.Anno = o.AnnoCorrente = 2024;
        o.DataAl = al;
        return CalcolaImportiPagati::Calcola(c(), ids, o);
    }
    Amount liquidato(int id) {
        return c().scalarAmount(u"SELECT ImportoLiquidato FROM ContrattiCIG WHERE IdCIG = ?"_s, {id});
    }
};

TEST_P(ImportiPagati, NetPaidFromTheOrdersOnTheCommitments) {
    const int id = contrattoIva(u"A000000001"_s, 10, "12200", "10000");
    impegno(1, u"A000000001"_s, euro("20000"));
    mandato(1, 1, "6100", QDate(2024, 3, 1));
    EsitoImportiPagati e = calcola({id});
    EXPECT_EQ(liquidato(id), euro("5000"));
    ASSERT_EQ(e.Contratti.size(), 1);
    EXPECT_EQ(e.Contratti[0].Pagamenti, u"Mandato 1/1/2024 per € 6.100,00\r\n"_s);
    EXPECT_FALSE(e.bloccante());

    // The whole gross amount paid gives the whole net amount; a cut-off date on
    // 30/06 leaves out the July order.
    mandato(2, 1, "6100", QDate(2024, 7, 10));
    calcola({id});
    EXPECT_EQ(liquidato(id), euro("10000"));
    calcola({id}, QDate(2024, 6, 30));
    EXPECT_EQ(liquidato(id), euro("5000"));
}

TEST_P(ImportiPagati, CommittedBelowPaidLimitsThePaidAmount) {
    const int id = contrattoIva(u"A000000002"_s, 10, "12200", "10000");
    impegno(1, u"A000000002"_s, euro("8000"));
    mandato(1, 1, "9000", QDate(2024, 3, 1));
    const EsitoImportiPagati e = calcola({id});
    const QString atteso = u"l'importo impegnato (€ 8.000,00) è inferiore all'importo pagato (€ 9.000,00)!"_s;
    EXPECT_TRUE(e.Anomalie.contains(u"CIG A000000002: "_s + atteso)) << e.Anomalie.toStdString();
    EXPECT_TRUE(e.Segnalazioni.value(u"A000000002"_s).contains(atteso));
    // 8,000.00 × 10,000.00 / 12,200.00 to the cent.
    EXPECT_EQ(liquidato(id), euro("6557.38"));
}

TEST_P(ImportiPagati, ManualGrossAndBlockingCases) {
    const int manuale = contrattoIva(u"A000000003"_s, 10, "12200", "10000");
    c().exec(u"UPDATE ContrattiCIG SET flImpLiqManuale = 1, ImportoLiquidato = ? WHERE IdCIG = ?"_s,
             {QVariant::fromValue(euro("123.45")), manuale});
    impegno(1, u"A000000003"_s, euro("20000"));
    mandato(1, 1, "6100", QDate(2024, 3, 1));

    // No VAT code: the paid amount cannot be split, the row is marked.
    const int lordo = contrattoIva(u"A000000004"_s, 10, "12200", "10000", QString());
    impegno(2, u"A000000004"_s, euro("20000"));
    mandato(2, 2, "6100", QDate(2024, 3, 1));

    const int primo = contrattoIva(u"B000000001"_s, 20, "1000", "900");
    const int secondo = contrattoIva(u"B000000001"_s, 20, "2000", "1800");

    const EsitoImportiPagati e = calcola({manuale, lordo, primo, secondo});
    EXPECT_EQ(liquidato(manuale), euro("123.45"));
    EXPECT_FALSE(e.Contratti[0].Calcolato);
    EXPECT_EQ(liquidato(lordo), Amount());
    EXPECT_EQ(e.Contratti[1].NotaLordo, u"Importo pagato lordo € 6.100,00"_s);
    EXPECT_TRUE(e.Contratti[1].Attenzione);
    EXPECT_TRUE(e.bloccante());
    EXPECT_TRUE(e.ErroriBloccanti.startsWith(u"Troppi contratti inseriti per il CIG B000000001 ["_s))
        << e.ErroriBloccanti.toStdString();
    EXPECT_EQ(e.ErroriBloccanti.count(u"Troppi"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportiPagati, SORVANE_BOTH_KINDS, KindName());

}  // namespace
