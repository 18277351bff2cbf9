#pragma once
// The movements file of the member register over the fee entity
// (QuoteAlboLumoProva): a cash account 5.1.1, the payment types "CONTANTI" and
// "BONIFICO" mapped to it, the VAT sign "IVA22" mapped to code 22 (22%) and
// "ES" to code E0 (0%), VAT register 1, member 1 "Rossi Mario", payments
// managed, and the economic-only edition (the collection entries carry no
// collection orders).

#include "fees/tests/QuoteAlboLumoProva.h"
#include "parties/claAlboLumo.h"

namespace prova {

template <class Base>
class MovimentiAlboLumoProvaSu : public QuoteAlboLumoProvaSu<Base> {
  protected:
    void SetUp() override {
        QuoteAlboLumoProvaSu<Base>::SetUp();
        if (this->IsSkipped()) return;
        this->c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin, FlCassa, "
            u"FlIva, "
            u"FlMovCdC) VALUES (5, 1, 1, 'Cassa', 'P', 0, 1, 0, 0)"_s);
        claAlboLumo albo;
        ASSERT_TRUE(albo.AggiornaTabella(1, u"CONTANTI"_s, u"5.1.1|0"_s));
        ASSERT_TRUE(albo.AggiornaTabella(1, u"BONIFICO"_s, u"5.1.1|0"_s));
        ASSERT_TRUE(albo.AggiornaTabella(2, u"IVA22"_s, u"22"_s));
        ASSERT_TRUE(albo.AggiornaTabella(2, u"ES"_s, u"E0"_s));
        this->c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Ordinaria', 'N', "
            u"?), "
            u"('E0', 'Esente', 'E', 0)"_s,
            {QVariant::fromValue(euro(22))});
        this->c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (1, 'Vendite', 'C', 0)"_s);
        this->cliente(1, u"Rossi Mario"_s, u"RSSMRA80A01H501U"_s);
        Globale::Esercizio().GestPag = true;
        Globale::Run().FlCoGe = true;
    }
    void TearDown() override {
        Globale::Esercizio().GestPag = false;
        Globale::Run().FlCoGe = false;
        QuoteAlboLumoProvaSu<Base>::TearDown();
    }
    // The LumoV keys of the journal's rows, in order.
    QString travasiV() {
        QStringList out;
        db::Query q = this->c().query(
            u"SELECT Travaso FROM PrimaNotaRighe WHERE Travaso LIKE 'LumoV%' ORDER BY Travaso"_s);
        while (q.next()) out << q.text(u"Travaso"_s).trimmed();
        return out.join(u' ');
    }
};

}  // namespace prova
