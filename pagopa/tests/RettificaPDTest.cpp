// The rectification of published positions: its questions and their limits,
// the flow recorded before the node is called, a position the node refuses
// given up, a resumed flow that calls the node only for the positions left,
// and two flows recorded in one minute both executed.
#include "common/testing/StampaValori.h"
#include "pagopa/RettificaPD.h"
#include "pagopa/tests/NodoDiProva.h"
#include "pagopa/tests/PosizioniProva.h"

namespace {

using prova::kCfA;

class RettificaPD : public prova::PosizioniProva {
  protected:
    void SetUp() override {
        PosizioniProva::SetUp();
        if (IsSkipped()) return;
        nodo_.Usa();
    }
    void ws() {
        claPagoPaCfg cfg;
        (void)cfg.Load(true, &c());
        cfg.PagoPaFlagWS = u"1"_s;
        ASSERT_FALSE(cfg.Save(&c()));
        prompt_->clear();
    }
    PagoPA::RettificaPD rettifica() {
        PagoPA::RettificaPD r(c(), log_);
        r.Anno = 2025;
        return r;
    }
    int chiamate() { return int(nodo_.Operazioni().count(u"rettificaPosizione"_s)); }
    int quante(const QString& testo) { return int(prompt_->texts().count(testo)); }

    prova::NodoDiProva nodo_;
};

TEST_P(RettificaPD, TheQuestionsStopOrAskAgainBeforeAnythingIsRecorded) {
    UsaControlloTransazioni controllo;
    flusso(1, u"I"_s, u"P"_s, u"F1.INS.N001"_s, true);
    posizione(1, 1);
    auto r = rettifica();
    EXPECT_FALSE(r.RettificaPd({1, 0}));
    EXPECT_EQ(prompt_->last(), u"Attenzione, funzione disponibile solo con WS attivo!"_s);
    ws();
    EXPECT_FALSE(r.RettificaPd({}));
    EXPECT_EQ(prompt_->last(), u"Attenzione: nessun flusso selezionato!"_s);

    // No amount: nothing more is asked.
    for (const QString& importo : {u"0"_s, u"abc"_s}) {
        prompt_->clear();
        prompt_->type(importo);
        EXPECT_FALSE(r.RettificaPd({1, 0}));
        EXPECT_EQ(prompt_->last(), u"Inserire l'importo aggiuntivo"_s);
    }
    // Today is refused, a text that is no date asked again; 36 characters asked again, 35 taken.
    prompt_->clear();
    prompt_->type(u"5,00"_s).type(u"02/06/2025"_s).type(u"31/02/2026"_s).type(u"30/09/2025"_s);
    prompt_->type(QString(36, u'x')).type(QString(35, u'y'));
    prompt_->answer(Answer::Ok).answer(Answer::No);
    EXPECT_FALSE(r.RettificaPd({1, 0}));
    EXPECT_EQ(quante(u"Inserire la data della nuova scadenza nel formato GG/MM/AAAA"_s), 3);
    EXPECT_EQ(quante(u"La data deve essere nel futuro!"_s), 1);
    EXPECT_EQ(quante(u"Inserire la causale per la posizione debitoria (max 35 caratteri)"_s), 2);
    EXPECT_TRUE(prompt_->last().startsWith(u"Rettifica PD per "_s)) << prompt_->last().toStdString();
    EXPECT_TRUE(prompt_->last().endsWith(u" - scadenza 30/09/2025. Confermi l'operazione di rettifica?"_s));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE Tipo = 'V'"_s), 0);
    EXPECT_EQ(chiamate(), 0);
}

TEST_P(RettificaPD, AFlowIsExecutedPositionByPositionAndResumedWhereItStopped) {
    UsaControlloTransazioni controllo;
    ws();
    for (int i = 0; i < 5; ++i) riga(kCfA, Amount::fromUnits(10 + i), u"Quota"_s);
    auto g = generatore();
    g->P.UsaWS = true;
    prompt_->answer(Answer::Yes).answer(Answer::Ok);
    ASSERT_TRUE(g->GeneraPosizioniDebitorie()) << prompt_->texts().join(u'|').toStdString();
    ASSERT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodWS = 'P'"_s), 5);
    // A sixth position the node does not hold.
    posizione(g->IdPagoPA, 60);
    c().exec(u"UPDATE PagoPaRighe SET IUV = '01012599999999999' WHERE IdPagoPaRiga = 60"_s);

    auto r = rettifica();
    const auto chiedi = [&](Answer dopoRifiuto) {
        prompt_->clear();
        prompt_->type(u"10,00"_s).type(u"30/09/2025"_s).type(u"Quota rettificata"_s);
        prompt_->answer(Answer::Yes).answer(Answer::No).answer(dopoRifiuto).answer(Answer::Ok);
        return r.RettificaPd({g->IdPagoPA, 0});
    };
    // The refused position is given up: the flow is done.
    ASSERT_TRUE(chiedi(Answer::No)) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(chiamate(), 6);
    const int primo = r.IdRettifica;
    const QString nome = testo(u"SELECT NomeFile FROM PagoPA WHERE IdPagoPA = ?"_s, {primo});
    EXPECT_EQ(nome, u"RETTIFICA.WS.1234567.20250602090000."_s + QString::number(primo));
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = ?"_s, {primo}), u"E"_s);
    EXPECT_EQ(prompt_->last(),
              u"5 posizioni debitorie rettificate\r\n1 posizioni debitorie NON rettificate"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s,
                               {conta(u"SELECT MIN(IdPagoPaRiga) FROM PagoPaRighe"_s)}),
              Amount::fromUnits(20));
    EXPECT_EQ(testo(u"SELECT Rettifica FROM PagoPaRighe WHERE IdPagoPaRiga = 60"_s),
              nome + u" *** NON RETTIFICABILE ***\r\n"_s);
    EXPECT_EQ(
        conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE Causale = 'Quota rettificata' AND Rettifica LIKE ?"_s,
              {nome + u" Importo Prec.: %,00 Scadenza Prec: 31/07/2025\r\n"_s}),
        5);
    const auto posizione = nodo_.Posizione(testo(u"SELECT MIN(IUV) FROM PagoPaRighe WHERE CodWS = 'P'"_s));
    ASSERT_TRUE(posizione.has_value());
    EXPECT_EQ(posizione->ImportoCentesimi, 2000);
    EXPECT_EQ(posizione->DataScadenza, QDate(2025, 9, 30));

    // A second flow in the same minute is executed too; the refused position is
    // kept for later, so the flow stays pending.
    ASSERT_TRUE(chiedi(Answer::Yes));
    EXPECT_EQ(chiamate(), 12);
    const int secondo = r.IdRettifica;
    EXPECT_NE(testo(u"SELECT NomeFile FROM PagoPA WHERE IdPagoPA = ?"_s, {secondo}), nome);
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = ?"_s, {secondo}), u"I"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Importo) FROM PagoPaRighe WHERE CodWS = 'P'"_s),
              Amount::fromUnits(160));

    // Resumed at the window's opening with two of five positions done by a
    // third flow: the node is called for the other three (and the one kept).
    c().exec(u"UPDATE PagoPA SET Stato = 'E' WHERE IdPagoPA = ?"_s, {secondo});
    flusso(90, u"V"_s, u"I"_s, u"RETTIFICA.WS.1234567.20250602090000.90"_s, true);
    c().exec(u"UPDATE PagoPA SET Note = ? WHERE IdPagoPA = 90"_s,
             {u"<IdPagoPA>%1<Importo>1,00<DataScadenza>31/10/2025<Causale>Terza<IdPagoPaRiga>0"_s.arg(
                 g->IdPagoPA)});
    c().exec(
        u"UPDATE PagoPaRighe SET Rettifica = COALESCE(Rettifica, '') || "
        u"'RETTIFICA.WS.1234567.20250602090000.90 Importo' "
        u"WHERE IdPagoPaRiga IN (SELECT IdPagoPaRiga FROM PagoPaRighe WHERE CodWS = 'P' ORDER BY "
        u"IdPagoPaRiga "
        u"LIMIT 2)"_s);
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::No).answer(Answer::Yes).answer(Answer::Ok);
    ASSERT_TRUE(r.EseguiRettifica(0)) << prompt_->texts().join(u'|').toStdString();
    EXPECT_TRUE(prompt_->texts().value(0).startsWith(
        u"La rettifica di posizioni debitorie Quote del 02/06/2025 non è "
        u"ultimata; vuoi riprendere l'operazione di rettifica?"_s));
    EXPECT_EQ(chiamate(), 16);
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 90"_s), u"I"_s);
}

INSTANTIATE_TEST_SUITE_P(Tipi, RettificaPD, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());

}  // namespace
