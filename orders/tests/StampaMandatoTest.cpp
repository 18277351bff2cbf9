// The print of an order: the budget figures of its chapter and the layouts of
// the two kinds, on both kinds of database.

#include "body/claEnte.h"
#include "common/report/Report.h"
#include "common/testing/TestoStampa.h"
#include "orders/tests/OrdiniPrimaNota.h"
#include "orders/widgets/StampaOrdine.h"

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

class Testi : public report::PageSink {
  public:
    void page(const report::PageContent& c) override {
        for (const auto& it : c.items) testi << it.text;
    }
    QStringList testi;
};

class StampaMandato : public prova::OrdiniPrimaNota {
  protected:
    void SetUp() override {
        OrdiniPrimaNota::SetUp();
        if (IsSkipped()) return;
        Globale::Ente().FlSemplMR = true;
        // The issuer the prints name, and the payee's bank details.
        if (c().scalarInt(u"SELECT COUNT(*) FROM Ente"_s) == 0)
            c().exec(u"INSERT INTO Ente (VersioneDB) VALUES (1)"_s);
        c().exec(
            u"UPDATE Ente SET RagSoc = 'Ordine dei Medici di Prova', Indirizzo = 'Via Roma 1', Cap = "
            u"'00100', "
            u"Localita = 'Roma', Provincia = 'RM', CodFisc = '80012345678', Piva = '01234567890'"_s);
        c().exec(u"UPDATE CliFor SET IBAN = 'IT60X0542811101000000123456' WHERE Codice = 10"_s);
        c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione) VALUES (99, 'Bonifico bancario')"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('U', 1, 2, 3, 0, 'Cap', 'A')"_s);
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2024, 'U', 1, 2, 3, 0, ?, ?)"_s,
            {v(euro(10000)), v(euro(8000))});
        // Commitment 1 on the chapter, 2 a residue on it, 3 on another chapter.
        impegno(1, 3, false);
        impegno(2, 3, true);
        impegno(3, 4, false);
    }
    // The order's print job prepared: its report, or null.
    static std::unique_ptr<report::Report> prepara(TipoOrdine tipo, int num, int nome) {
        const std::optional<LavoroStampa> l =
            LavoroStampaOrdine(tipo, 2024, 1, num, nome, QDate(2024, 12, 31));
        if (!l) return nullptr;
        QString motivo;
        std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(*l, motivo);
        EXPECT_TRUE(r) << motivo.toStdString();
        return r;
    }
    void impegno(int num, int capitolo, bool residuo) {
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, FlResiduo, FlChiuso) VALUES (2024, ?, ?, ?, 0)"_s,
            {num, QDate(2024, 1, 2), residuo ? 1 : 0});
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce) "
            u"VALUES (2024, ?, ?, 'U', 1, 2, ?, 0)"_s,
            {num, num * 10 + 1, capitolo});
    }
    // A row of order Serie/NumReg on commitment `imp` (0: none).
    void riga(int serie, int num, int imp, const Amount& importo) {
        if (conta(u"Mandati WHERE Serie = "_s + QString::number(serie) + u" AND NumReg = "_s +
                  QString::number(num)) == 0)
            c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, FlChiuso) VALUES (2024, ?, ?, 0)"_s,
                     {serie, num});
        c().exec(
            u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoI, Impegno, ProgressivoI, Importo) "
            u"VALUES (2024, ?, ?, ?, ?, ?, ?)"_s,
            {serie, num, imp ? QVariant(2024) : QVariant(), imp ? QVariant(imp) : QVariant(),
             imp ? QVariant(imp * 10 + 1) : QVariant(), v(importo)});
    }
};

TEST_P(StampaMandato, TheSeriesOrdersUpToThisOneOnItsChapter) {
    ordine(u"Mandati"_s, 1, 5, euro(20));
    c().exec(u"UPDATE Mandati SET TipPag = 99, DataVal = ? WHERE NumReg = 5"_s, {QDate(2024, 3, 8)});
    c().exec(u"DELETE FROM MandatiRighe"_s);
    riga(1, 5, 1, euro(20));   // this order, first row on the chapter
    riga(1, 1, 1, euro(100));  // an earlier one
    riga(1, 3, 2, euro(40));   // an earlier one on a residue
    riga(1, 4, 3, euro(7));    // another chapter
    riga(1, 6, 1, euro(60));   // a later one
    riga(2, 2, 1, euro(500));  // another series
    const std::optional<CifreStampaOrdine> f =
        CifreBilancioOrdine(TipoOrdine::Mandato, 2024, 1, 5, QDate(2024, 12, 31));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->StanziamentiComp, euro(10000));
    EXPECT_EQ(f->StanziamentiCassa, euro(8000));
    EXPECT_EQ(f->OrdiniComp, euro(120));
    EXPECT_EQ(f->OrdiniRes, euro(40));

    const std::unique_ptr<report::Report> stampa = prepara(TipoOrdine::Mandato, 5, 59);
    ASSERT_TRUE(stampa);
    report::Report& r = *stampa;
    EXPECT_EQ(r.formula(u"MandatiComp"_s), u"120"_s);
    EXPECT_EQ(r.selection(), u"{Mandati.Anno} = 2024 AND {Mandati.Serie} = 1 AND {Mandati.NumReg} = 5"_s);
    Testi t;
    r.run(t);
    EXPECT_TRUE(t.testi.contains(u"Mandato nr. 5 serie 1 del 05/03/2024"_s))
        << t.testi.join(u'|').toStdString();
    EXPECT_TRUE(t.testi.contains(u"Fornitore"_s));
    EXPECT_TRUE(t.testi.contains(u"120,00"_s)) << t.testi.join(u'|').toStdString();
    EXPECT_TRUE(t.testi.contains(u"U 1.2.3.0"_s));
    EXPECT_TRUE(t.testi.contains(u"Ordine dei Medici di Prova"_s));
    EXPECT_TRUE(t.testi.contains(u"C.F. 80012345678  P.IVA 01234567890"_s));
    EXPECT_TRUE(t.testi.contains(u"IT60X0542811101000000123456"_s));
    EXPECT_TRUE(t.testi.contains(u"Bonifico bancario"_s));
    EXPECT_TRUE(t.testi.contains(u"08/03/2024"_s));
    prova::ConfrontaStampaConAtteso(r, u"orders/tests/attesi/Mandato.txt"_s);

    // Without single-chapter orders, and for a transfer order, every figure is 0.
    Globale::Ente().FlSemplMR = false;
    EXPECT_EQ(CifreBilancioOrdine(TipoOrdine::Mandato, 2024, 1, 5, {})->OrdiniComp, Amount());
    Globale::Ente().FlSemplMR = true;
    riga(1, 7, 0, euro(9));
    EXPECT_EQ(CifreBilancioOrdine(TipoOrdine::Mandato, 2024, 1, 7, {})->StanziamentiComp, Amount());
}

TEST_P(StampaMandato, ACollectionOrderPrintsOnItsOwnLayout) {
    ordine(u"Reversali"_s, 1, 2, euro(35));
    const std::unique_ptr<report::Report> stampa = prepara(TipoOrdine::Reversale, 2, 60);
    ASSERT_TRUE(stampa);
    report::Report& r = *stampa;
    EXPECT_EQ(r.formula(u"ReversaliComp"_s), u"0"_s);
    Testi t;
    r.run(t);
    EXPECT_TRUE(t.testi.contains(u"Reversale nr. 2 serie 1 del 05/03/2024"_s))
        << t.testi.join(u'|').toStdString();
    EXPECT_TRUE(t.testi.contains(u"35,00"_s));
    prova::ConfrontaStampaConAtteso(r, u"orders/tests/attesi/Reversale.txt"_s);
}

// The budget block (figures computed only for single-chapter orders) prints only
// then: without them it would show zeros as if the chapter had no funds.
TEST_P(StampaMandato, TheBudgetBlockOnlyWithSingleChapterOrders) {
    ordine(u"Mandati"_s, 1, 5, euro(20));
    ordine(u"Reversali"_s, 1, 2, euro(35));
    const struct {
        TipoOrdine tipo;
        int num;
    } ordini[] = {{TipoOrdine::Mandato, 5}, {TipoOrdine::Reversale, 2}};
    for (const bool semplificati : {false, true}) {
        Globale::Ente().FlSemplMR = semplificati;
        for (const auto& o : ordini) {
            SCOPED_TRACE(testing::Message() << semplificati << " " << o.num);
            const std::unique_ptr<report::Report> stampa = prepara(o.tipo, o.num, 0);
            ASSERT_TRUE(stampa);
            Testi t;
            stampa->run(t);
            for (const QString& riga :
                 {u"Stanziamento competenza"_s, u"Residui iniziali"_s, u"Stanziamento di cassa"_s})
                EXPECT_EQ(t.testi.contains(riga), semplificati) << riga.toStdString();
            EXPECT_TRUE(t.testi.contains(o.num == 5 ? u"20,00"_s : u"35,00"_s))
                << t.testi.join(u'|').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StampaMandato, SORVANE_BOTH_KINDS, KindName());

}  // namespace
