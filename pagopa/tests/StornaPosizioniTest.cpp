// The reversal of positions: an instalment whose group keeps a live one stays
// linked until the group's last is withdrawn; the notices are deleted on the
// notice server only after the commit and only while the answer is Yes; the
// member-register hook and the PagoPA-only edition.
#include "common/db/DopoTransazione.h"
#include "common/run/CodaChiamate.h"
#include "common/testing/StampaValori.h"
#include "pagopa/StornoPosizioni.h"
#include "pagopa/tests/PosizioniProva.h"

namespace {

using prova::kCfA;

class StornaPosizioni : public prova::PosizioniProva {
  protected:
    // Reverses one position in a transaction committed or rolled back.
    bool storna(int id, PagoPA::StatoStorno& stato, const PagoPA::OpzioniStorno& o = {},
                bool conferma = true) {
        db::Transaction t(c());
        const bool ok = PagoPA::StornaPosizioni(c(), 0, {}, id, o, stato, log_);
        if (conferma)
            t.commit();
        else
            t.rollback();
        return ok;
    }
    void cancellata(int id) {
        c().exec(
            u"UPDATE PagoPaRighe SET DataCancellazione = ?, CodCancellazione = 'C' WHERE IdPagoPaRiga = ?"_s,
            {QDate(2025, 6, 2).startOfDay(), id});
    }
};

TEST_P(StornaPosizioni, AnInstalmentWhoseGroupKeepsALiveOneStaysLinkedUntilTheLastIsWithdrawn) {
    UsaControlloTransazioni controllo;
    flusso(1, u"I"_s, u"P"_s, u"F1.INS.N001"_s);
    posizione(1, 1, 1, -1, 7);
    posizione(1, 2, 1, -1, 7);
    PagoPA::StatoStorno stato;
    cancellata(1);
    EXPECT_TRUE(PagoPA::ErroriStorno(c(), {1}, stato).isEmpty());
    ASSERT_TRUE(storna(1, stato));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti WHERE IdPagoPaRata = 7"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flStornato = 1"_s), 0);
    cancellata(2);
    ASSERT_TRUE(storna(2, stato));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti WHERE IdPagoPaRata = 7 OR IUV IS NOT NULL"_s), 0);
    EXPECT_EQ(conta(u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE flStornato = 1"_s), 2);

    // A position that does not exist.
    EXPECT_FALSE(storna(99, stato));
    EXPECT_TRUE(logPagoPA().contains(
        u"Attenzione, posizioni debitoria non trovata durante lo storno/cancellazione dell'ID 99"_s));
}

TEST_P(StornaPosizioni, NoticesAreDeletedAfterTheCommitAndOnlyWhileTheAnswerIsYes) {
    UsaControlloTransazioni controllo;
    loopback::FtpServer avvisi("avvisi", "segreta-avv");
    claPagoPaCfg k;
    (void)k.Load(true, &c());
    k.PagoPaFtpServerAvv = u"localhost"_s;
    k.PagoPaFtpUserAvv = u"avvisi"_s;
    k.PagoPaFtpPasswordAvv = u"segreta-avv"_s;
    k.PagoPaFtpPortAvv = avvisi.port();
    k.PagoPaFtpCartellaAvv = u"Avvisi"_s;
    ASSERT_FALSE(k.Save(&c()));
    ASSERT_TRUE(PagoPA::AvvisiDaEliminare(k));
    const QString cartella = QString::fromStdString(avvisi.cartella()) + u"/Avvisi/"_s;
    QDir().mkpath(cartella);
    flusso(1, u"I"_s, u"P"_s, u"F1.INS.N001"_s);
    for (int i : {1, 2, 3}) {
        posizione(1, i);
        cancellata(i);
        QFile(cartella + kCfA + u"_2025_"_s + iuv(i) + u".pdf"_s).open(QIODevice::WriteOnly);
    }
    const auto avviso = [&](int i) {
        return QFile::exists(cartella + kCfA + u"_2025_"_s + iuv(i) + u".pdf"_s);
    };
    PagoPA::OpzioniStorno o;
    o.Avvisi = true;
    PagoPA::StatoStorno stato;

    // No: kept for every later reversal until the answer is reset.
    prompt_->answer(Answer::Cancel).answer(Answer::No);
    ASSERT_TRUE(PagoPA::DomandeStorno({}, true, stato));
    EXPECT_EQ(
        prompt_->texts().count(u"Cancellazione posizioni debitorie: vuoi eliminare gli avvisi di pagamento "
                               u"pubblicati nell'area FTP?"_s),
        2);
    ASSERT_TRUE(storna(1, stato, o));
    ASSERT_TRUE(PagoPA::DomandeStorno({}, true, stato));  // not asked again
    EXPECT_TRUE(avviso(1));

    // Yes, but the transaction rolls back: nothing is deleted, nothing waits.
    stato.EliminaAvvisi = PagoPA::StatoStorno::Risposta::NonData;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(PagoPA::DomandeStorno({}, true, stato));
    ASSERT_TRUE(storna(2, stato, o, false));
    EXPECT_TRUE(avviso(2));
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
    EXPECT_EQ(avvisi.conta("DELE"), 0);
    // Committed: deleted once the transaction has ended.
    ASSERT_TRUE(storna(2, stato, o));
    EXPECT_FALSE(avviso(2));
    EXPECT_TRUE(avviso(3));
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
    // A notice already gone is not an error.
    QFile::remove(cartella + kCfA + u"_2025_"_s + iuv(3) + u".pdf"_s);
    ASSERT_TRUE(storna(3, stato, o));
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
}

TEST_P(StornaPosizioni, TheMemberRegisterHookFailsAndThePagoPAOnlyEditionOnlyMarks) {
    UsaControlloTransazioni controllo;
    flusso(1, u"I"_s, u"P"_s, u"F1.INS.N001"_s);
    posizione(1, 1);
    cancellata(1);
    PagoPA::StatoStorno stato;
    PagoPA::OpzioniStorno o;
    o.TreliscoQ = true;
    EXPECT_FALSE(storna(1, stato, o, false));
    EXPECT_EQ(prompt_->last(),
              u"Aggiornamento della quota sull'albo: funzione non disponibile in questa versione."_s);
    o = {};
    o.SoloPagoPA = true;
    ASSERT_TRUE(storna(1, stato, o));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flStornato = 1"_s), 1);
    EXPECT_EQ(collegati(), 1);
}

INSTANTIATE_TEST_SUITE_P(Tipi, StornaPosizioni, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());

}  // namespace
