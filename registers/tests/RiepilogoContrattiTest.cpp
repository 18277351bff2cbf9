// The contracts summary: the optional columns only when a contract has them, the
// awardee and the participants with their fiscal codes, a deleted party warned.

#include "registers/RiepilogoContratti.h"
#include "registers/tests/ContrattiProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// The fixture has the name of the class under test, so the tests must write ::RiepilogoContratti
// to reach the global one.
class RiepilogoContratti : public prova::ContrattiProva {
  protected:
    void parte(int codice, const char* nome, const char* cf) {
        db::RecordWriter(c(), u"CliFor"_s)
            .set(u"Codice"_s, codice)
            .set(u"RagSoc"_s, QString::fromUtf8(nome))
            .set(u"CodFisc"_s, QString::fromLatin1(cf))
            .insert();
    }
    // Inserts a participant that is not an awardee; cliFor need not exist among the parties, which
    // the deleted-party case relies on.
    void partecipante(int id, int cliFor) {
        c().exec(
            u"INSERT INTO ContrattiCigCliFor (IdCIG, CliFor, FlPartecipante, FlAggiudicatario) "
            u"VALUES (?, ?, 1, 0)"_s,
            {id, cliFor});
    }
};

TEST_P(RiepilogoContratti, ColumnsAwardeeAndParticipants) {
    parte(10, "Alfa Srl", "01234567897");
    parte(11, "Beta Spa", "09876543217");
    const int a = contratto(u"A000000001"_s, 10, euro("1220"));
    // Gross 1220 and net 1000 differ so that the check on importoAggiudicazione can tell which of
    // them was taken.
    c().exec(u"UPDATE ContrattiCIG SET ImportoNetto = ?, SceltaContraente = '01' WHERE IdCIG = ?"_s,
             {QVariant::fromValue(euro("1000")), a});
    partecipante(a, 11);
    // Supplier 0 is stored as NULL, so this contract must show an empty awardee.
    const int b = contratto(u"A000000002"_s, 0, euro("500"));
    partecipante(b, 11);
    partecipante(b, 99);  // no longer in the registry
    QStringList avvisi;
    // Prepara returns the column list and leaves the rows in TmpContrattiCIG, where Riga keeps the
    // order of the ids passed.
    const QString campi =
        ::RiepilogoContratti::Prepara(c(), {a, b}, u"80012345678"_s, u"Comune di Prova"_s, avvisi);
    EXPECT_FALSE(campi.contains(u"CUP"_s));
    EXPECT_FALSE(campi.contains(u"DataCIG"_s));
    EXPECT_TRUE(campi.startsWith(u"CIG, CodiceFiscale, Denominazione"_s)) << campi.toStdString();
    EXPECT_EQ(avvisi, QStringList{u"Anagrafica partecipante non trovata per il CIG A000000002"_s});
    db::Query q = c().query(
        u"SELECT CIG, Aggiudicatario, ElencoPartecipanti, SceltaContraente, importoAggiudicazione, "
        u"CodiceFiscale FROM TmpContrattiCIG ORDER BY Riga"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(1), u"Alfa Srl - CF 01234567897"_s);
    EXPECT_EQ(q.text(2), u"Beta Spa - CF 09876543217\r\n"_s);
    EXPECT_EQ(q.text(3), u"01-PROCEDURA APERTA"_s);
    EXPECT_EQ(q.amount(4), euro("1000"));
    EXPECT_EQ(q.text(5), u"80012345678"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(1), QString());
    // The missing party 99 still takes a line, with empty name and code, besides its warning.
    EXPECT_EQ(q.text(2), u"Beta Spa - CF 09876543217\r\n - CF \r\n"_s);
    EXPECT_FALSE(q.next());

    // One contract with a CUP out of two is enough to bring the column in, right after CIG.
    c().exec(u"UPDATE ContrattiCIG SET CUP = 'C12345678901234' WHERE IdCIG = ?"_s, {b});
    EXPECT_TRUE(
        ::RiepilogoContratti::Prepara(c(), {a, b}, {}, {}, avvisi).startsWith(u"CIG, CUP, CodiceFiscale"_s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RiepilogoContratti, SORVANE_BOTH_KINDS, KindName());

}  // namespace
