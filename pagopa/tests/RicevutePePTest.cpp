// The node's receipts: a flow sent, answered by the tests' node and applied
// once; a refused flow reversed (an instalment pair included) or put back in
// the cancellation queue; the discards of a publication receipt; a bad receipt
// that does not block the good ones; the reversal's questions asked before the
// receipt's transaction; the unattended run, which asks nothing.
#include "common/run/CodaChiamate.h"
#include "common/run/Log.h"
#include "common/testing/StampaValori.h"
#include "pagopa/RicevutePeP.h"
#include "pagopa/tests/NodoDiProva.h"
#include "pagopa/tests/PosizioniProva.h"

namespace {

using prova::kCfA;

class RicevutePeP : public prova::PosizioniProva {
  protected:
    bool controlla() {
        PagoPA::RicevutePeP r(c(), log_);
        r.Anno = 2025;
        return r.ControllaRicevute_PeP();
    }
    PagoPA::RicevutePeP ricevute() {
        PagoPA::RicevutePeP r(c(), log_);
        r.Anno = 2025;
        return r;
    }
};

TEST_P(RicevutePeP, AFlowSentIsAnsweredByTheNodeAndEachReceiptAppliedOnce) {
    UsaControlloTransazioni controllo;
    prova::NodoDiProva nodo;
    nodo.AreaScambio(area_->radice());
    for (int n : {1, 2}) accertamento({.numReg = n});
    riga(kCfA, Amount::fromUnits(10), u"Quota"_s, 1);
    riga(prova::kCfB, Amount::fromUnits(20), u"Quota"_s, 2);
    auto g = generatore();
    ASSERT_TRUE(genera(*g)) << prompt_->texts().join(u'|').toStdString();
    // The upload waits in the outbox: the check makes it first, then finds no receipt.
    EXPECT_TRUE(controlla()) << logPagoPA().toStdString() << prompt_->texts().join(u'|').toStdString();
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
    EXPECT_EQ(nodo.ElaboraFlussi(), 1);
    prompt_->clear();
    EXPECT_TRUE(controlla());
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA"_s), u"P"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRicevute"_s), 2);
    EXPECT_EQ(testo(u"SELECT Esito FROM PagoPaRicevute WHERE NomeFile LIKE 'RicevutaAccettazione_%'"_s),
              u"Accettata"_s);
    EXPECT_EQ(conta(u"SELECT NumeroTotalePosizioni FROM PagoPaRicevute WHERE NomeFile LIKE "
                    u"'RicevutaPubblicazione_%'"_s),
              2);
    EXPECT_EQ(collegati(), 2);

    // Receipts already recorded are never applied again: a flow put back in "A" stays there.
    c().exec(u"UPDATE PagoPA SET Stato = 'A'"_s);
    EXPECT_TRUE(controlla());
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA"_s), u"A"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRicevute"_s), 2);
    // Nothing waiting: no check.
    c().exec(u"UPDATE PagoPA SET Stato = 'P'"_s);
    EXPECT_TRUE(controlla());
    EXPECT_TRUE(logPagoPA().contains(u"Ricerca sul portale Plug & Pay delle ricevute non necessario"_s));
}

TEST_P(RicevutePeP, ARefusedFlowIsReversedOrItsPositionsGoBackToTheCancellationQueue) {
    UsaControlloTransazioni controllo;
    // An insertion flow: a position and an instalment pair of one group.
    flusso(1, u"I"_s, u"A"_s, u"F1.INS.N001"_s);
    posizione(1, 1);
    posizione(1, 2, 1, -1, 7);
    posizione(1, 3, 1, -1, 7);
    // A cancellation flow of two positions of an older flow; one already answered.
    flusso(2, u"I"_s, u"P"_s, u"F0.INS.N001"_s);
    flusso(3, u"C"_s, u"I"_s, u"F3.CANC.N001"_s);
    posizione(2, 4);
    posizione(2, 5);
    c().exec(u"UPDATE PagoPaRighe SET IdPagoPaCancellazione = 3, DataCancellazione = ? WHERE IdPagoPA = 2"_s,
             {QDate(2025, 6, 1).startOfDay()});
    c().exec(u"UPDATE PagoPaRighe SET CodCancellazione = 'S' WHERE IdPagoPaRiga = 5"_s);
    const auto rifiuto = [&](const QString& nome) {
        return prova::XmlRicevuta(con(testa(nome), {{u"Esito"_s, u"Rifiutata"_s}}),
                                  {u"Record errato"_s, u"Campo mancante"_s, u"record ERRATO"_s});
    };
    ricevuta(u"RicevutaAccettazione_F1.INS.N001.2025.xml"_s, rifiuto(u"F1.INS.N001"_s));
    ricevuta(u"RicevutaAccettazione_F3.CANC.N001.2025.xml"_s, rifiuto(u"F3.CANC.N001"_s));
    EXPECT_TRUE(controlla()) << prompt_->texts().join(u'|').toStdString();

    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 1"_s), u"R"_s);
    EXPECT_EQ(
        conta(
            u"SELECT COUNT(*) FROM PagoPaRighe WHERE IdPagoPA = 1 AND CodStorno = 'R' AND flStornato = 1"_s),
        3);
    // Both instalments reversed, their group's assessment unlinked with the single one.
    EXPECT_EQ(
        conta(u"SELECT COUNT(*) FROM Accertamenti WHERE IdPagoPaRiga IN (1, 2, 3) OR IdPagoPaRata = 7"_s), 0);
    EXPECT_EQ(collegati(), 2);
    // The error text gathered up to the first one repeated.
    EXPECT_EQ(testo(u"SELECT Errore FROM PagoPaRicevute WHERE IdPagoPA = 1"_s),
              u"Record errato\r\nCampo mancante\r\n"_s);
    EXPECT_TRUE(prompt_->texts().join(u'|').contains(
        u"Attenzione, il flusso 'F1.INS.N001' è stato rifiutato! Gli accertamenti relativi"_s));

    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 3"_s), u"R"_s);
    EXPECT_EQ(
        conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE IdPagoPaRiga = 4 AND IdPagoPaCancellazione IS NULL "
              u"AND DataCancellazione IS NULL AND flDaCancellare = 1 AND flStornato = 0"_s),
        1);
    EXPECT_EQ(
        conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE IdPagoPaRiga = 5 AND IdPagoPaCancellazione = 3"_s), 1);
}

TEST_P(RicevutePeP, DiscardsOfAPublicationReceiptAndReceiptsThatAreRefused) {
    UsaControlloTransazioni controllo;
    flusso(1, u"I"_s, u"A"_s, u"F1.INS.N001"_s);
    flusso(2, u"I"_s, u"A"_s, u"F2.INS.N001"_s);
    for (int i = 1; i <= 3; ++i) posizione(1, i);
    posizione(2, 4);
    const auto pubblicazione = [&](const QString& nome, int dichiarate, QList<int> scartate) {
        QList<prova::ScartoProva> s;
        for (int i : scartate)
            s << prova::ScartoProva{{{u"NumeroRiga"_s, QString::number(i)}, {u"IUV"_s, iuv(i)}},
                                    u"IUV doppio"_s};
        return prova::XmlRicevuta(
            con(testa(nome), {{u"NumeroPosizioniPubblicate"_s, u"0"_s},
                              {u"NumeroPosizioniScartate"_s, QString::number(dichiarate)},
                              {u"NumeroTotaliPosizioni"_s, u"3"_s}}),
            {}, s);
    };
    // Two discards listed and three declared: nothing changes, and the next check tries again.
    ricevuta(u"RicevutaPubblicazione_F1.2025.xml"_s, pubblicazione(u"F1.INS.N001"_s, 3, {1, 2}));
    // None listed with three declared: the flow is published and the mismatch logged.
    ricevuta(u"RicevutaPubblicazione_F2.2025.xml"_s, pubblicazione(u"F2.INS.N001"_s, 3, {}));
    // A receipt that does not load, before a good one; another year's; a count that is no number.
    ricevuta(u"RicevutaAccettazione_A.2025.xml"_s, "<RICEVUTA><NomeFile>");
    ricevuta(u"RicevutaAccettazione_B.2024.xml"_s,
             prova::XmlRicevuta(con(testa(u"F1.INS.N001"_s), {{u"Esito"_s, u"Rifiutata"_s}})));
    ricevuta(u"RicevutaCancellazione_C.2025.xml"_s,
             prova::XmlRicevuta(con(testa(u"F1.INS.N001"_s), {{u"NumeroPosizioniCancellate"_s, u"due"_s}})));
    EXPECT_TRUE(controlla());
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 1"_s), u"A"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodStorno IS NOT NULL OR flStornato = 1"_s), 0);
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 2"_s), u"P"_s);
    EXPECT_EQ(testo(u"SELECT NomeFile FROM PagoPaRicevute"_s), u"RicevutaPubblicazione_F2.2025.xml"_s);
    const QString log = logPagoPA();
    EXPECT_TRUE(
        log.contains(u"Attenzione, il numero di posizioni scartate non corrisponde al dato rilevato sulla "
                     u"ricevuta! (F2.INS.N001)"_s));
    EXPECT_TRUE(log.contains(u"Impossibile caricare il file "_s));
    EXPECT_TRUE(log.contains(
        u"La ricevuta non appartiene all'anno di competenza (RicevutaAccettazione_B.2024.xml)."_s));
    EXPECT_TRUE(log.contains(u"Si è verificato un errore: Tipo non corrispondente (13)"_s));
    EXPECT_EQ(collegati(), 4);

    // The node corrects its receipt: the two discards are reversed, the third
    // position stays published.
    ricevuta(u"RicevutaPubblicazione_F1.2025.xml"_s, pubblicazione(u"F1.INS.N001"_s, 2, {1, 2}));
    EXPECT_TRUE(controlla());
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 1"_s), u"P"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodStorno = 'S' AND flStornato = 1 AND "
                    u"DescrizioneScarto = 'IUV doppio\r\n'"_s),
              2);
    EXPECT_EQ(collegati(), 2);
    EXPECT_TRUE(logPagoPA().contains(
        u"Inserito CodStorno = 'S' sul dettaglio posizione debitoria per IUV = "_s + iuv(2)));

    // A receipt naming another service than its folder's, or another body: refused.
    auto r = ricevute();
    ricevuta(u"RicevutaAccettazione_S.2025.xml"_s,
             prova::XmlRicevuta(con(testa(u"F1.INS.N001"_s, u"1111111"_s), {{u"Esito"_s, u"Accettata"_s}})));
    EXPECT_FALSE(
        r.ElaboraRicevuta(area_->radice() + u"/Ricevute/RicevutaAccettazione_S.2025.xml"_s, u"2222222"_s));
    EXPECT_TRUE(
        logPagoPA().contains(u"Attenzione, il codice servizio presente nella ricevuta non è corretto!"_s));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRicevute"_s), 2);
}

TEST_P(RicevutePeP, ACancellationReceiptRefusingEveryPositionReversesNothing) {
    flusso(1, u"I"_s, u"P"_s, u"F1.INS.N001"_s);
    flusso(2, u"C"_s, u"A"_s, u"F2.CANC.N001"_s);
    posizione(1, 1);
    posizione(1, 2);
    c().exec(u"UPDATE PagoPaRighe SET IdPagoPaCancellazione = 2, DataCancellazione = ?"_s,
             {QDate(2025, 6, 1).startOfDay()});
    QList<prova::ScartoProva> s;
    for (int i : {1, 2})
        s << prova::ScartoProva{{{u"CodiceRiferimentoCreditore"_s, u" RIF-%1 "_s.arg(i)}}, u"Già pagata"_s};
    ricevuta(u"RicevutaCancellazione_F2.2025.xml"_s,
             prova::XmlRicevuta(con(testa(u"F2.CANC.N001"_s), {{u"NumeroPosizioniCancellate"_s, u"0"_s},
                                                               {u"NumeroPosizioniNonCancellate"_s, u"2"_s},
                                                               {u"NumeroTotaliPosizioni"_s, u"2"_s}}),
                                {}, s));
    EXPECT_TRUE(controlla());
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 2"_s), u"P"_s);
    EXPECT_EQ(
        conta(
            u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodCancellazione = 'S' AND DataCancellazione IS NULL "
            u"AND flStornato = 0 AND EsitoCancellazione = 'RicevutaCancellazione_F2.2025.xml - Già pagata\r\n'"_s),
        2);
    EXPECT_EQ(collegati(), 2);
}

TEST_P(RicevutePeP, TheReversalsQuestionsComeBeforeTheReceiptsTransaction) {
    UsaControlloTransazioni controllo;
    // Notices published on an FTP server.
    loopback::FtpServer avvisi("avvisi", "segreta-avv");
    claPagoPaCfg k;
    (void)k.Load(true, &c());
    k.PagoPaFtpServerAvv = u"localhost"_s;
    k.PagoPaFtpUserAvv = u"avvisi"_s;
    k.PagoPaFtpPasswordAvv = u"segreta-avv"_s;
    k.PagoPaFtpPortAvv = avvisi.port();
    ASSERT_FALSE(k.Save(&c()));
    prompt_->clear();
    const QString cartella = QString::fromStdString(avvisi.cartella());
    for (int i : {1, 2})
        QFile(cartella + u"/"_s + kCfA + u"_2025_"_s + iuv(i) + u".pdf"_s).open(QIODevice::WriteOnly);

    flusso(1, u"I"_s, u"A"_s, u"F1.INS.N001"_s);
    posizione(1, 1, 2, 1);  // two assessments expected, one linked
    posizione(1, 2, 2, 1);
    const QString nome = u"RicevutaAccettazione_F1.2025.xml"_s;
    ricevuta(nome, prova::XmlRicevuta(con(testa(u"F1.INS.N001"_s), {{u"Esito"_s, u"Rifiutata"_s}})));
    const QString percorso = area_->radice() + u"/Ricevute/"_s + nome;
    const QString errore =
        u"Errore durante lo storno degli accertamenti per lo IUV "_s + iuv(1) + u" (rif. RIF-1)"_s;

    // Unattended nothing is asked: the receipt is left for an interactive check.
    {
        Globale::Run().FlAutomatici = true;
        auto r = ricevute();
        EXPECT_FALSE(r.ElaboraRicevuta(percorso, u"7654321"_s));
        Globale::Run().FlAutomatici = false;
        EXPECT_TRUE(prompt_->shown().empty()) << prompt_->texts().join(u'|').toStdString();
        EXPECT_TRUE(log_.LogAggiornamenti.contains(u"Ricevuta "_s + nome + u" non elaborata: "_s + errore));
        // The error line goes to the error log, which mails it to the support recipients.
        QFile errori(Globale::PercorsoErrorLog());
        ASSERT_TRUE(errori.open(QIODevice::ReadOnly)) << errori.fileName().toStdString();
        EXPECT_TRUE(QString::fromUtf8(errori.readAll()).contains(u" non elaborata: "_s + errore));
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRicevute"_s), 0);
    }
    // No: nothing written.
    auto r = ricevute();
    prompt_->answer(Answer::No);
    EXPECT_FALSE(r.ElaboraRicevuta(percorso, u"7654321"_s));
    EXPECT_TRUE(
        prompt_->texts().contains(errore + u"\r\nVuoi ignorare l'errore e continuare l'elaborazione?"_s))
        << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA"_s), u"A"_s);
    EXPECT_EQ(collegati(), 2);

    // Yes, then Yes to ignoring every such error: the second position is not
    // asked about; the notices are deleted after the commit.
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::Cancel).answer(Answer::Yes);
    EXPECT_TRUE(r.ElaboraRicevuta(percorso, u"7654321"_s)) << prompt_->texts().join(u'|').toStdString();
    QStringList domande;
    for (const auto& s : prompt_->shown())
        if (s.buttons != Buttons::Ok) domande << s.text;
    EXPECT_EQ(domande.size(), 4) << domande.join(u'|').toStdString();
    EXPECT_EQ(domande.value(1), u"Vuoi ignorare gli errori relativi agli accertamenti non trovati?"_s);
    EXPECT_EQ(domande.value(2), domande.value(3));
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA"_s), u"R"_s);
    EXPECT_EQ(collegati(), 0);
    EXPECT_TRUE(logPagoPA().contains(errore + u" Errore IGNORATO dall'utente sul computer "_s));
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
    EXPECT_TRUE(QDir(cartella).entryList(QDir::Files).isEmpty());
}

TEST_P(RicevutePeP, EachServicesFolderIsCheckedAndAReceiptMustBeWhatItClaims) {
    UsaControlloTransazioni controllo;
    // The further services 1, 2 and 4 (3 blank), each with its folder on the node.
    configura(u"7654321"_s, true);
    claPagoPaCfg k;
    (void)k.Load(true, &c());
    k.PagoPaSFtpKey = u"chiave"_s;
    k.Servizi[0] = {u"1111111"_s, u"02"_s, u"01"_s, u"0"_s, u"APP2"_s, false, {}, 0, u"SPO"_s};
    k.Servizi[1] = {u"2222222"_s, u"03"_s, u"01"_s, u"0"_s, u"APP3"_s, false, {}, 0, u"SPO"_s};
    k.Servizi[3] = {u"4444444"_s, u"05"_s, u"01"_s, u"0"_s, u"APP5"_s, false, {}, 0, u"SPO"_s};
    ASSERT_FALSE(k.Save(&c())) << prompt_->texts().join(u'|').toStdString();
    prompt_->clear();
    for (const char* s : {"7654321", "1111111", "2222222", "4444444"})
        QDir(area_->radice()).mkpath(QString::fromLatin1(s) + u"/Ricevute"_s);
    flusso(1, u"I"_s, u"I"_s, u"F1.INS.N001"_s);
    flusso(2, u"I"_s, u"I"_s, u"F2.INS.N001"_s);
    const auto accettata = [&](const QString& flusso, const QString& servizio) {
        return prova::XmlRicevuta(con(testa(flusso, servizio), {{u"Esito"_s, u"Accettata"_s}}));
    };
    // In service 2's folder, a receipt naming service 1: refused.
    ricevuta(u"RicevutaAccettazione_F1.2025.xml"_s, accettata(u"F1.INS.N001"_s, u"1111111"_s),
             u"2222222/Ricevute/"_s);
    // Service 4's folder is examined after the blank service 3.
    ricevuta(u"RicevutaAccettazione_F2.2025.xml"_s, accettata(u"F2.INS.N001"_s, u"4444444"_s),
             u"4444444/Ricevute/"_s);
    EXPECT_TRUE(controlla());
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 1"_s), u"I"_s);
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 2"_s), u"A"_s);
    const QString log = logPagoPA();
    EXPECT_TRUE(log.contains(u"Attenzione, il codice servizio presente nella ricevuta non è corretto!"_s));
    EXPECT_TRUE(log.contains(u"Ricerca sul portale Plug & Pay delle ricevute in corso ... (Servizio 4)"_s));
    EXPECT_FALSE(log.contains(u"(Servizio 3)"_s));

    // Receipts that are not what they claim: nothing is kept.
    struct Caso {
        QByteArray xml;
        QString riga;
    };
    const Caso casi[] = {
        {"<ALTRO><NomeFile>F1.INS.N001</NomeFile></ALTRO>",
         u"Nodo [RICEVUTA] non trovato sulla ricevuta in formato XML"_s},
        {prova::XmlRicevuta({{u"NomeFile"_s, u"F1.INS.N001"_s},
                             {u"CodiceEnteCreditore"_s, u"7777777"_s},
                             {u"CodiceServizio"_s, u"7654321"_s},
                             {u"Esito"_s, u"Accettata"_s}}),
         u"Attenzione, il codice ente presente nella ricevuta non è corretto!"_s},
        {accettata(u"F9.INS.N001"_s, u"7654321"_s),
         u"Attenzione, il nome del flusso presente nella ricevuta non esiste!"_s},
        {"<RICEVUTA>" + QByteArray(PagoPA::kMaxRicevuta, ' ') + "</RICEVUTA>",
         u"Impossibile caricare il file "_s},
    };
    auto r = ricevute();
    for (const Caso& caso : casi) {
        ricevuta(u"RicevutaAccettazione_X.2025.xml"_s, caso.xml);
        EXPECT_FALSE(r.ElaboraRicevuta(area_->radice() + u"/Ricevute/RicevutaAccettazione_X.2025.xml"_s,
                                       u"7654321"_s));
        EXPECT_TRUE(logPagoPA().contains(caso.riga)) << caso.riga.toStdString();
    }
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRicevute"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Tipi, RicevutePeP, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());

}  // namespace
