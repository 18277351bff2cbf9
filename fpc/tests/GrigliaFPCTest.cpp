// The review grid's checks over a reading: a receipt without fiscal code and a
// paid row on an account that is not cash block, an invoice without VAT number
// only warns, the cash account is recognised, the only customer VAT register is
// given to every group, a changed service is checked again, and excluding a
// group keeps the same service's other periods. Both kinds.

#include "fpc/GrigliaFPC.h"
#include "fpc/LetturaFPC.h"
#include "fpc/tests/ImportaProva.h"

namespace {

using namespace Qt::StringLiterals;

class GrigliaFPCTest : public prova::ImportaProva {
  protected:
    QHash<QString, QString> elabora() {
        LetturaFPC l;
        EXPECT_EQ(l.ElaboraDatiFPC(fpc_.percorso(), {}), LetturaFPC::Esito::Elaborato);
        GrigliaFPC g;
        return g.ControllaTutto(c());
    }
    QString nota(const QHash<QString, QString>& note, int iscrizione) {
        db::Query q = c().query(u"SELECT Tipo, ID, Progressivo FROM TmpFPC WHERE IDIscrizioneServizio = ?"_s,
                                {iscrizione});
        if (!q.next()) return u"?"_s;
        return note.value(q.text(0) + u'|' + QString::number(q.integer(1)) + u'|' +
                          QString::number(q.integer(2)));
    }
    bool errore(int iscrizione) {
        return intero(u"SELECT FlErrore FROM TmpFPC WHERE IDIscrizioneServizio = ?"_s, {iscrizione}) != 0;
    }
};

TEST_P(GrigliaFPCTest, RowChecksMarkWhatIsMissingAndBlockWhatMust) {
    UseScriptedPrompt prompt;
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s);
    fpc_.persona(2, u"Senza"_s, u"Codice"_s, QString());
    fpc_.persona(3, u"Verdi"_s, u"Ada"_s, u"VRDDAA80A41H501X"_s);
    fpc_.servizio(10, 1, 5000, QDate(2025, 3, 1));  // clean
    fpc_.servizio(11, 2, 5000, QDate(2025, 3, 2));  // receipt without fiscal code
    fpc_.servizio(12, 3, 5000, QDate(2025, 3, 3));  // paid on a non-cash account
    fpc_.c().exec(u"UPDATE ServiziIscritti SET IDTipoPagamentoCliente = 2 WHERE IDIscrizioneServizio = 12"_s);
    fpc_.servizio(13, 3, 5000, QDate(2025, 3, 4), 2);  // invoice without VAT number
    fpc_.servizio(14, 1, 5000, QDate(), 1, false);     // no payment
    const auto note = elabora();
    EXPECT_EQ(nota(note, 10), QString());
    EXPECT_FALSE(errore(10));
    EXPECT_EQ(testo(u"SELECT ContoCassa FROM TmpFPC WHERE IDIscrizioneServizio = 10"_s), u"1.5.1 - Cassa"_s);
    EXPECT_EQ(intero(u"SELECT Partita FROM TmpFPC WHERE IDIscrizioneServizio = 10"_s), 1);
    EXPECT_EQ(nota(note, 11), u"Codice Fiscale inesistente\r\n"_s);
    EXPECT_TRUE(errore(11));
    EXPECT_EQ(nota(note, 12), u"Contropartita di pagamento non trovata, non valorizzata o non valida\r\n"_s);
    EXPECT_TRUE(errore(12));
    EXPECT_EQ(nota(note, 13), u"Partita IVA inesistente\r\n"_s);
    EXPECT_FALSE(errore(13));
    EXPECT_EQ(nota(note, 14), u"Pagamento non registrato\r\nRicevuta senza pagamento\r\n"_s);
    // The only customer register, given to every group.
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM TmpFPC WHERE Flag = 'G' AND IvaReg = 3"_s),
              intero(u"SELECT COUNT(*) FROM TmpFPC WHERE Flag = 'G'"_s));

    // A service changed to one that is not in the table blocks; back to a known one, it is clean.
    for (const auto& [servizio, blocca] : {std::pair{u"NOP"_s, true}, std::pair{u"QUO"_s, false}}) {
        c().exec(u"UPDATE TmpFPC SET Prestazione = ? WHERE IDIscrizioneServizio = 10"_s, {servizio});
        const auto n = GrigliaFPC().ControllaTutto(c());
        EXPECT_EQ(errore(10), blocca) << servizio.toStdString();
        EXPECT_EQ(nota(n, 10), blocca ? u"Prestazione non trovata o non valorizzata\r\n"_s : QString());
    }
}

TEST_P(GrigliaFPCTest, ExcludingAGroupKeepsTheSameServiceInAnotherPeriod) {
    UseScriptedPrompt prompt;
    fpc_.persona(1, u"Rossi"_s, u"Mario"_s, u"RSSMRA80A01H501U"_s);
    fpc_.servizio(10, 1, 5000, QDate(2025, 3, 1));
    fpc_.servizio(11, 1, 5000, QDate(2025, 3, 2));
    fpc_.c().exec(
        u"UPDATE ServiziIscritti SET DataInizioServizio = '2025-07-01' WHERE IDIscrizioneServizio = 11"_s);
    elabora();
    ASSERT_EQ(intero(u"SELECT COUNT(*) FROM TmpFPC WHERE Flag = 'G'"_s), 2);
    const QVector<RigaFPC> righe = TabellaFPC::Leggi(c());
    ASSERT_TRUE(righe.front().gruppo());
    GrigliaFPC::EscludiGruppo(c(), righe.front());
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM TmpFPC WHERE Flag = 'G'"_s), 1);
    EXPECT_EQ(intero(u"SELECT COUNT(*) FROM TmpFPC WHERE Flag IS NULL"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GrigliaFPCTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
