// The protocol-number check of the VAT registers and the check of documents not
// yet posted.

#include "vat/ControlliRegistri.h"
#include "vat/tests/IvaProva.h"

namespace {

using namespace prova;

class ControllaRegistri : public IvaProva {
  protected:
    // A head of register 1 ("Vendite") with its protocol number, and VAT rows unless
    // it is said otherwise.
    void protocollo(int num, int prot, const QDate& data, bool conIva = true, qint64 totale = 100) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, RegIVA, NumProt, TotDoc, "
            u"FlStampa, "
            u"FlProvvis) VALUES (2020, ?, ?, ?, 1, ?, ?, 0, 0)"_s,
            {num, data, data, prot, v(Amount::fromUnits(totale))});
        if (conIva)
            c().exec(u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imposta) VALUES (2020, ?, '22', 10)"_s,
                     {num});
    }
};

TEST_P(ControllaRegistri, GapsSequenceAndFindings) {
    QString lacune, rilievo;
    // No heads: nothing to say.
    EXPECT_TRUE(Iva::ControllaRegistri(2020, 1, 1, lacune, rilievo));

    protocollo(1, 1, QDate(2020, 1, 5));
    protocollo(2, 2, QDate(2020, 1, 6));
    protocollo(3, 4, QDate(2020, 1, 7));
    EXPECT_FALSE(Iva::ControllaRegistri(2020, 1, 0, lacune, rilievo));
    EXPECT_EQ(lacune, u"n.3 (Vendite) "_s);
    EXPECT_EQ(rilievo, QString());

    // February starting from 5 after January's 4 is in sequence; from 6 it is not.
    protocollo(4, 5, QDate(2020, 2, 3));
    EXPECT_TRUE(Iva::ControllaRegistri(2020, 2, 1, lacune, rilievo));
    c().exec(u"UPDATE PrimaNotaTesta SET NumProt = 6 WHERE NumReg = 4"_s);
    EXPECT_FALSE(Iva::ControllaRegistri(2020, 2, 1, lacune, rilievo));
    EXPECT_EQ(
        rilievo,
        u"Attenzione: la registrazione numero 4 ha il protocollo numero 6 (Vendite) non in sequenza con il "
        u"precedente (4)!"_s);

    // A repeated number ends the walk with its finding.
    c().exec(u"UPDATE PrimaNotaTesta SET NumProt = 2 WHERE NumReg = 3"_s);
    EXPECT_FALSE(Iva::ControllaRegistri(2020, 1, 1, lacune, rilievo));
    EXPECT_EQ(
        rilievo,
        u"Attenzione: la registrazione numero 3 ha il protocollo numero 2 duplicato o non in sequenza!"_s);

    // An amount without VAT rows.
    c().exec(u"UPDATE PrimaNotaTesta SET NumProt = 3 WHERE NumReg = 3"_s);
    c().exec(u"DELETE FROM PrimaNotaIVA WHERE NumReg = 2"_s);
    EXPECT_FALSE(Iva::ControllaRegistri(2020, 1, 1, lacune, rilievo));
    EXPECT_EQ(rilievo,
              u"Attenzione: la registrazione numero 2 protocollo numero 2 (Vendite) non ha dettagli IVA!"_s);

    // An amount of zero is only a warning.
    c().exec(u"UPDATE PrimaNotaTesta SET TotDoc = 0 WHERE NumReg = 2"_s);
    EXPECT_TRUE(Iva::ControllaRegistri(2020, 1, 1, lacune, rilievo));
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione: la registrazione numero 2 protocollo numero 2 (Vendite) ha importo pari a zero!"_s);
}

TEST_P(ControllaRegistri, DocumentsNotPostedAskToGoOn) {
    c().exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, NumPN) VALUES (2020, 'F', 1, 1, "
        u"'2020-03-02', 0)"_s);
    c().exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, NumPN) VALUES (2020, 'N', 1, 2, "
        u"'2020-03-04', 7)"_s);
    EXPECT_TRUE(Iva::ControllaDocumentiDaContabilizzare(2));
    EXPECT_TRUE(prompt_->shown().empty());
    prompt_->answer(Answer::No).answer(Answer::Yes);
    EXPECT_FALSE(Iva::ControllaDocumentiDaContabilizzare(3));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, ci sono 1 documenti da contabilizzare nel periodo indicato!\r\nContinuo?"_s);
    EXPECT_TRUE(Iva::ControllaDocumentiDaContabilizzare(3, 1));
    EXPECT_TRUE(Iva::ControllaDocumentiDaContabilizzare(3, 2));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControllaRegistri, SORVANE_BOTH_KINDS, KindName());

}  // namespace
