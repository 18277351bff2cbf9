// The "Strumenti" items of the PagoPA window that mark, cancel, rectify and
// update positions, each chosen with clicks on the window's menu bar over the
// row active in the list, against the loopback node: the marks and their
// counts, a row of the wrong kind, the cancellation of the marked and of the
// expired positions by web service, a rectification and one resumed when the
// window opens, the update of the positions from the payments.
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/StampaValori.h"
#include "common/values/TestoEtichettato.h"
#include "common/widgets/Grid.h"
#include "pagopa/tests/NodoDiProva.h"
#include "pagopa/tests/PosizioniProva.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/widgets/ElencoPosizioni.h"
#include "shell/PasswordServizio.h"

#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

using prova::kCfA;
using prova::kCfB;

class ComandiStrumenti : public prova::PosizioniProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        PosizioniProva::SetUp();
        if (IsSkipped()) return;
        PasswordServizio::Imposta(u"servizio1"_s);
        PasswordServizio::AzzeraTentativi();
    }
    void TearDown() override {
        finestra_.reset();
        Globale::Run().FlSoloPagoPA = false;
        PosizioniProva::TearDown();
    }
    // The body's PagoPA parameter with the option words and tags of its note.
    void parametro(const QString& nota) {
        c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = 'PagoPA'"_s);
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPA', '1', ?)"_s, {nota});
    }
    void ws() {
        claPagoPaCfg cfg;
        (void)cfg.Load(true, &c());
        cfg.PagoPaFlagWS = u"1"_s;
        ASSERT_FALSE(cfg.Save(&c()));
    }
    // Positions for the two debtors, generated and loaded on the node.
    int pubblicate() {
        for (int n : {1, 2}) accertamento({.numReg = n});
        riga(kCfA, Amount::fromUnits(10), u"Quota"_s, 1);
        riga(kCfB, Amount::fromUnits(20), u"Quota"_s, 2);
        auto g = generatore();
        g->P.UsaWS = true;
        prompt_->answer(Answer::Yes).answer(Answer::Ok);
        EXPECT_TRUE(g->GeneraPosizioniDebitorie()) << prompt_->texts().join(u'|').toStdString();
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodWS = 'P'"_s), 2);
        prompt_->clear();
        return g->IdPagoPA;
    }
    frmPagoPA& apri() {
        finestra_.reset();
        finestra_ = std::make_unique<frmPagoPA>();
        finestra_->CreaAutorizzazione = [] { return claAutorizzazione(); };
        Globale::PreparaFinestraPagoPA(finestra_->motore());
        finestra_->ImpostazioniIniziali();
        finestra_->resize(1300, 700);
        finestra_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(finestra_.get()));
        return *finestra_;
    }
    // The item of the menu bar's menu, clicked where the user sees it.
    void scegli(const QString& voce, const QString& menu = u"mnuStrumenti"_s) {
        auto* barra = finestra_->findChild<QMenuBar*>();
        ASSERT_NE(barra, nullptr);
        QAction* m = finestra_->voce(menu);
        QAction* a = finestra_->voce(voce);
        ASSERT_TRUE(m && a && a->isVisible() && a->isEnabled()) << voce.toStdString();
        utente::clicca(barra, barra->actionGeometry(m).center());
        QMenu* tendina = m->menu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tendina->isVisible(); }));
        utente::clicca(tendina, tendina->actionGeometry(a).center());
    }
    // The flow row of the grouped list (of the flow given), or one of its positions.
    GridRow flussoElenco(int idFlusso) {
        Grid* g = finestra_->elenco();
        for (int i = 0; i < g->model().topRowCount(); ++i)
            if (GridRow r = g->model().topRow(i); r.value(u"IdPagoPA"_s).toInt() == idFlusso) return r;
        return {};
    }
    void attiva(const GridRow& r) {
        ASSERT_TRUE(r.isValid());
        finestra_->elenco()->setActiveCell(r, PagoPA::RigaFlusso(r) ? u"NomeFile"_s : u"IUV"_s);
    }
    int segnate(const char* colonna) {
        return conta(
            u"SELECT COUNT(*) FROM PagoPaRighe WHERE COALESCE(%1, 0) <> 0"_s.arg(QLatin1String(colonna)));
    }
    QString spiega() { return prompt_->texts().join(u" | "_s); }

    std::unique_ptr<frmPagoPA> finestra_;
};

// Marks for cancellation, publication and mailing over the active row: a
// position row where a flow is needed is refused with nothing changed; each
// mark tells its count and the list shows it.
TEST_P(ComandiStrumenti, TheMarksOfTheMenuOverTheActiveRow) {
    flusso(1, u"I"_s, u"P"_s, u"F1.INS.N001"_s);
    posizione(1, 1);
    posizione(1, 2);
    c().exec(u"UPDATE PagoPaRighe SET flRiscosso = 1, ImportoRiscosso = Importo WHERE IdPagoPaRiga = 2"_s);
    flusso(2, u"I"_s, u"P"_s, u"F2.INS.N001"_s);
    posizione(2, 3);
    c().exec(u"UPDATE PagoPA SET DataFineValidita = ? WHERE IdPagoPA = 2"_s,
             {QDate(2025, 6, 1).startOfDay()});
    frmPagoPA& f = apri();
    EXPECT_FALSE(f.voce(u"mnuEliminaPd"_s)->isEnabled());

    attiva(flussoElenco(1).children(PagoPA::BandaPosizioni).first());
    scegli(u"mnuContrassegnaPD"_s);
    EXPECT_EQ(prompt_->last(), u"Nessun flusso selezionato!"_s);
    EXPECT_EQ(segnate("flDaCancellare"), 0);

    // The password, then the question (No changes nothing), then the count.
    attiva(flussoElenco(1));
    prompt_->type(u"servizio1"_s).answer(Answer::No);
    scegli(u"mnuContrassegnaPD"_s);
    EXPECT_EQ(segnate("flDaCancellare"), 0);
    attiva(flussoElenco(1));
    prompt_->type(u"servizio1"_s).answer(Answer::Yes);
    scegli(u"mnuContrassegnaPD"_s);
    EXPECT_EQ(prompt_->last(), u"Nr. 1 posizioni debitorie contrassegnate per la cancellazione."_s)
        << spiega().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flDaCancellare <> 0 AND IdPagoPaRiga = 1"_s), 1);
    EXPECT_TRUE(f.findChild<QCheckBox*>(u"chkPdDaCancellare"_s)->isVisible());

    // A new publication of the whole flow, collected ones too; a new mailing of one position.
    attiva(flussoElenco(1));
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::No);
    scegli(u"mnuRipubblica"_s);
    EXPECT_EQ(prompt_->texts().first(),
              u"Vuoi contrassegnare le posizioni debitorie nel flusso per la pubblicazione?"_s);
    EXPECT_EQ(prompt_->last(), u"Nr. 2 posizioni debitorie aggiornate"_s) << spiega().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flPubblicato = 0"_s), 2);
    attiva(flussoElenco(2).children(PagoPA::BandaPosizioni).first());
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    scegli(u"mnuReinvia"_s);
    EXPECT_EQ(prompt_->texts().first(),
              u"Vuoi contrassegnare la singola posizione debitoria per l'invio dell'avviso di pagamento?"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flInviato = 0"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flInviato = 0 AND IdPagoPaRiga = 3"_s), 1);

    // The flow past its end of validity brings its item, an open position listed enables it;
    // the open position of that flow is marked.
    ASSERT_TRUE(f.voce(u"mnuFineValiditaPD"_s)->isVisible());
    utente::clicca(f.findChild<QCheckBox*>(u"chkSenzaRaggruppamenti"_s));
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    scegli(u"mnuFineValiditaPD"_s);
    EXPECT_EQ(prompt_->last(), u"Nr. 1 posizioni debitorie contrassegnate per la cancellazione."_s)
        << spiega().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flDaCancellare <> 0 AND IdPagoPaRiga = 3"_s), 1);
}

// The marked position listed at the opening, cancelled on the node with
// "Elimina posizioni debitorie"; then the expired one with "Elimina posizioni
// debitorie scadute", past its ten days of grace.
TEST_P(ComandiStrumenti, MarkedAndExpiredPositionsCancelledOnTheNode) {
    prova::NodoDiProva nodo;
    nodo.Usa();
    ws();
    parametro(u"<DelScadute>10"_s);
    (void)pubblicate();
    const QString iuvA = testo(u"SELECT IUV FROM PagoPaRighe WHERE CodiceFiscale = ?"_s, {kCfA});
    const QString iuvB = testo(u"SELECT IUV FROM PagoPaRighe WHERE CodiceFiscale = ?"_s, {kCfB});
    c().exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1 WHERE IUV = ?"_s, {iuvA});
    // "Vuoi visualizzarle ora?": the positions to cancel.
    prompt_->answer(Answer::Yes);
    frmPagoPA& f = apri();
    auto* daCancellare = f.findChild<QCheckBox*>(u"chkPdDaCancellare"_s);
    ASSERT_TRUE(daCancellare->isChecked()) << spiega().toStdString();
    ASSERT_TRUE(f.voce(u"mnuEliminaPd"_s)->isEnabled());
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    scegli(u"mnuEliminaPd"_s);
    EXPECT_EQ(
        prompt_->texts().first(),
        u"Confermi l'eliminazione delle posizioni debitorie contrassegnate per la cancellazione dal nodo "
        u"PagoPA?"_s)
        << spiega().toStdString();
    EXPECT_TRUE(nodo.Annullata(iuvA));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE IUV = ? AND CodCancellazione = 'C' AND "
                    u"EsitoCancellazione = 'WS' AND flStornato = 1"_s,
                    {iuvA}),
              1);
    // The box is unticked and the list shows every position again.
    EXPECT_FALSE(daCancellare->isChecked());
    EXPECT_FALSE(f.voce(u"mnuEliminaPd"_s)->isEnabled());

    // Due 15 days ago: past the grace of 10.
    c().exec(u"UPDATE PagoPaRighe SET DataScadenza = ? WHERE IUV = ?"_s,
             {QDate(2025, 5, 18).startOfDay(), iuvB});
    prompt_->clear();
    prompt_->answer(Answer::No);
    scegli(u"mnuEliminaPdScadute"_s);
    EXPECT_EQ(prompt_->last(),
              u"Confermi l'eliminazione delle posizioni debitorie scadute da 10 giorni dal nodo "
              u"PagoPA?"_s);
    EXPECT_FALSE(nodo.Annullata(iuvB));
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Yes);
    scegli(u"mnuEliminaPdScadute"_s);
    EXPECT_TRUE(
        prompt_->texts().contains(u"Nr. 1 posizioni debitorie contrassegnate per la cancellazione."_s))
        << spiega().toStdString();
    EXPECT_TRUE(nodo.Annullata(iuvB)) << spiega().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flStornato = 1"_s), 2);
}

// A rectification of the flow over its row, and one left pending offered again
// when the window opens: No keeps it pending, Yes executes it.
TEST_P(ComandiStrumenti, RectificationFromTheMenuAndResumedAtTheOpening) {
    prova::NodoDiProva nodo;
    nodo.Usa();
    ws();
    parametro(u"RettificaPD"_s);
    const int flusso = pubblicate();
    frmPagoPA& f = apri();
    ASSERT_TRUE(f.voce(u"mnuRettificaPd"_s)->isVisible());
    attiva(flussoElenco(flusso));
    prompt_->type(u"10,00"_s).type(u"30/09/2025"_s).type(u"Quota rettificata"_s);
    prompt_->answer(Answer::Yes).answer(Answer::No).answer(Answer::Ok);
    scegli(u"mnuRettificaPd"_s);
    EXPECT_EQ(prompt_->last(), u"2 posizioni debitorie rettificate"_s) << spiega().toStdString();
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM PagoPaRighe WHERE CodiceFiscale = ?"_s, {kCfA}),
              Amount::fromUnits(20));
    EXPECT_EQ(nodo.Posizione(testo(u"SELECT IUV FROM PagoPaRighe WHERE CodiceFiscale = ?"_s, {kCfB}))
                  ->ImportoCentesimi,
              3000);

    // A rectification recorded and not run (the window closed before it).
    QString note;
    ASSERT_TRUE(Condivisa::ScriviTag(note, u"IdPagoPA"_s, QString::number(flusso)));
    ASSERT_TRUE(Condivisa::ScriviTag(note, u"Importo"_s, u"5,00"_s));
    ASSERT_TRUE(Condivisa::ScriviTag(note, u"DataScadenza"_s, u"31/10/2025"_s));
    ASSERT_TRUE(Condivisa::ScriviTag(note, u"Causale"_s, u"Seconda rettifica"_s));
    ASSERT_TRUE(Condivisa::ScriviTag(note, u"IdPagoPaRiga"_s, u"0"_s));
    c().exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, NomeFile, "
        u"flWS, Note) VALUES (900, 'V', 'I', ?, 0, 'Rettifica PD per 5', 'RETTIFICA.WS.PROVA', 1, ?)"_s,
        {QDate(2025, 6, 2).startOfDay(), note});
    finestra_.reset();
    prompt_->clear();
    prompt_->answer(Answer::No);
    (void)apri();
    EXPECT_TRUE(
        prompt_->texts().first().startsWith(u"La rettifica di posizioni debitorie Rettifica PD per 5 del "
                                            u"02/06/2025 non è ultimata"_s))
        << spiega().toStdString();
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 900"_s), u"I"_s);
    finestra_.reset();
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::No).answer(Answer::Ok);
    (void)apri();
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE IdPagoPA = 900"_s), u"E"_s) << spiega().toStdString();
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM PagoPaRighe WHERE CodiceFiscale = ?"_s, {kCfA}),
              Amount::fromUnits(25));
    EXPECT_TRUE(prompt_->texts().contains(u"2 posizioni debitorie rettificate"_s)) << spiega().toStdString();
}

// "Aggiorna posizioni debitorie": No changes nothing; Yes brings the collected
// amount of the payment into its position.
TEST_P(ComandiStrumenti, UpdateOfThePositionsFromThePayments) {
    flusso(1, u"I"_s, u"P"_s, u"F1.INS.N001"_s);
    posizione(1, 1);
    c().exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, Descrizione, NomeFile, flWS) VALUES (2, 'R', "
        u"'E', ?, 'RENDICONTAZIONE', 'REND.1', 0)"_s,
        {QDate(2025, 6, 1).startOfDay()});
    c().exec(
        u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, ImportoPagato, "
        u"ImportoPN, "
        u"IUV, DataPagamento, Stato) VALUES (1, 2, 1, ?, 0, ?, ?, 'E')"_s,
        {qint64(Amount::fromUnits(10).raw()), iuv(1), QDate(2025, 5, 30).startOfDay()});
    (void)apri();
    prompt_->clear();
    prompt_->answer(Answer::No);
    scegli(u"mnuAggiornaPD"_s);
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Confermi l'aggiornamento delle posizioni debitorie con le rendicontazioni?"_s});
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flRiscosso <> 0"_s), 0);
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    scegli(u"mnuAggiornaPD"_s);
    EXPECT_EQ(prompt_->last(), u"Aggiornamento terminato!"_s) << spiega().toStdString();
    EXPECT_EQ(c().scalarAmount(u"SELECT ImportoRiscosso FROM PagoPaRighe WHERE IdPagoPaRiga = 1"_s),
              Amount::fromUnits(10));
}

// "Tabelle" > "Cambia Ente" of the PagoPA-only edition: the window leaves the
// screen while the entity is chosen; giving up the choice keeps the entity open
// and brings the window back.
TEST_P(ComandiStrumenti, ChangeOfEntityInThePagoPAOnlyEdition) {
    struct Enti : ServiziEnte {
        int scelte = 0;
        bool visibile = true;
        QWidget* finestra = nullptr;
        EsitoScelta SceltaEnte() override {
            ++scelte;
            visibile = finestra->isVisible();
            return EsitoScelta::Indietro;
        }
        EsitoScelta SceltaEsercizio() override { return EsitoScelta::Indietro; }
        QVector<VoceCodice> Pagamenti() override { return {}; }
        void CompletaInterruttori(Interruttori&) override {}
    };
    auto enti = std::make_shared<Enti>();
    Servizi::InUso<ServiziEnte> registrati(enti);
    Globale::Run().FlSoloPagoPA = true;
    Globale::Run().AnnoCorrente = 2025;
    frmPagoPA& f = apri();
    enti->finestra = &f;
    ASSERT_TRUE(f.voce(u"mnuTabelle"_s)->isVisible());
    scegli(u"mnuCambioEnte"_s, u"mnuTabelle"_s);
    EXPECT_EQ(enti->scelte, 1);
    EXPECT_FALSE(enti->visibile);
    EXPECT_TRUE(f.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ComandiStrumenti, SORVANE_BOTH_KINDS, KindName());

}  // namespace
