// The queue of calls to other systems as the journal uses it: the member
// register's web service answering on loopback, called only after the save's
// commit, once per row, with its answers stored in the order rows.

#include "body/claEnte.h"
#include "common/db/DopoTransazione.h"
#include "common/net/ClienteHttp.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "journal/claPN.h"
#include "journal/tests/GiornaleProva.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "parties/ChiamateAnagrafiche.h"
#include "parties/claVendamo.h"
#include "parties/tests/PeerVendamo.h"
#include "parties/widgets/ServiziAnagrafiche.h"
#include "shell/claAbilitazioni.h"

#include <gtest/gtest-spi.h>

#include <QTcpSocket>
#include <cstdlib>

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

// The web service as its client reaches it: each call a POST to the loopback
// peer, the queue's row id as the request's key. An answer other than 200 is a
// refusal with its text; a peer that cannot be reached or answers 503 is a
// failure to reach it.
struct ServizioWeb : testing_servizi::ClientiFornitori {
    explicit ServizioWeb(int porta) : porta_(porta) {}

    bool InserisciPagamento(const QString&, const claVendamoPagamento& p, const QString& pagante,
                            QString& id) override {
        QString quote;
        for (const auto& d : p.Dettagli) quote += d->IdQuota + u'=' + d->Importo.toString() + u';';
        return posta("/pagamenti", p.ChiaveRichiesta, pagante + u'|' + quote, &id);
    }
    bool AggiornaPagamentoContabilizzato(const QString&, const QString& t, bool) override {
        return posta("/contabilizza", {}, t);
    }
    bool EliminaPagamento(const QString&, const QString& t, Amount importo) override {
        return posta("/elimina", {}, t + u'|' + importo.toString());
    }
    bool EliminaQuotaContabilizzata(const QString&, const QString& t, qint32) override {
        return posta("/eliminaquota", {}, t);
    }

  private:
    bool posta(const char* percorso, const QString& chiave, const QString& corpo,
               QString* risposta = nullptr) {
        QTcpSocket s;
        s.connectToHost(u"127.0.0.1"_s, quint16(porta_));
        if (!s.waitForConnected(5000)) throw InfrastructureError(u"servizio non raggiungibile"_s);
        const QByteArray body = corpo.toUtf8();
        QByteArray req = QByteArray("POST ") + percorso + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!chiave.isEmpty()) req += "Idempotency-Key: " + chiave.toUtf8() + "\r\n";
        req += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        s.write(req);
        s.waitForBytesWritten(5000);
        QByteArray in;
        while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(5000)) in += s.readAll();
        in += s.readAll();
        const int stato = in.mid(9, 3).toInt();
        const QString testo = QString::fromUtf8(in.mid(in.indexOf("\r\n\r\n") + 4));
        if (stato == 503 || stato == 0) throw InfrastructureError(u"servizio non disponibile"_s);
        if (stato != 200) {
            claVendamo::ImpostaUltimaRisposta(testo);
            return false;
        }
        if (risposta) *risposta = testo;
        return true;
    }
    int porta_;
};

class CodaChiamate : public prova::GiornaleProva {
  protected:
    void SetUp() override {
        GiornaleProva::SetUp();
        if (IsSkipped()) return;
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        servizio_ =
            std::make_unique<Servizi::InUso<ServiziCliFor>>(std::make_shared<ServizioWeb>(peer_.port()));
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('Vendamo', 'https://registro')"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlCassa, "
            u"FlIva, FlMovCdC) VALUES (1, 1, 1, 'Banca', 'A', NULL, 0, 1, 0, 0), "
            u"(3, 1, 1, 'Clienti', 'P', 'C', 0, 0, 0, 0)"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, Travaso) VALUES (20, 'Socio', 'VendmS<ID>77</ID>')"_s);
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlChiuso) VALUES (2024, 1, ?, 'Q', 0)"_s,
            {QDate(2024, 1, 10)});
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, "
            u"DataAcc, Accertato, Registrato, Riscosso, Versato, FlChiuso) VALUES (2024, 1, 11, 'E', 1, 2, "
            u"3, 0, "
            u"?, ?, 0, 0, 0, 0)"_s,
            {QDate(2024, 1, 10), v(euro(1000))});
        testata(1, QDate(2024, 1, 15));
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoA, Accertamento, ProgressivoA) "
            u"VALUES (2024, 1, 1, ?, 2024, 1, 11)"_s,
            {v(euro(1000))});
    }
    void TearDown() override {
        servizio_.reset();
        ordini_.reset();
    }

    // A collection of 30.00 from member 20 on fee share 44 of the service, by a
    // new collection order on assessment row 1/11.
    static void incasso(claPN& pn) {
        pn.Testa().flNew = true;
        pn.Testa().DataReg = QDate(2024, 3, 5);
        pn.Testa().Descrizione = u"Quota"_s;
        for (const auto& [m, segno, cliFor] : {std::tuple{1, u"D"_s, 0}, std::tuple{3, u"A"_s, 20}}) {
            claPNRiga& r = pn.righe().Item(pn.righe().AddNew());
            r.Riga = pn.righe().Count();
            r.Mastro = m;
            r.Conto = r.Partita = 1;
            r.Segno = segno;
            r.Importo = euro(30);
            r.CliFor = cliFor;
        }
        claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
        l.Richiesta.NuovoR = u"R1"_s;
        l.Reversale.Serie = 1;
        l.Mastro = l.Conto = l.Partita = 1;
        l.CliFor = 20;
        l.Importo = euro(30);
        l.DataReg = QDate(2024, 3, 5);
        l.Descrizione = u"Quota"_s;
        l.Accertamento.Anno = 2024;
        l.Accertamento.Numero = 1;
        l.Accertamento.Progressivo = 11;
        l.Travaso = u"VendmQ<Tipo>1</Tipo><ID>44</ID>"_s;
    }
    // The program stops right after the save's commit, before any call: a
    // child process saves on a connection of its own and ends inside the commit.
    void salvaEFermati() {
        EXPECT_EXIT(
            {
                // The parent's connection is left alone: the child works on its own.
                const db::ConnectionOptions o = c().options();
                (void)Globale::Run().cnAzienda.release();
                Globale::Run().cnAzienda = db::Connection::open(o);
                claPN pn;
                incasso(pn);
                db::Transaction tr(Globale::ConnessioneEnte());
                db::DopoCommit(Globale::ConnessioneEnte(), [] { std::_Exit(0); });
                QString msg;
                if (pn.Salva(msg, true) == EsitoPN::Fatto) tr.commit();
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    std::vector<std::string> percorsi() const {
        std::vector<std::string> out;
        for (const auto& r : peer_.requests()) out.push_back(r.path);
        return out;
    }
    QVariant stato() { return c().scalar(u"SELECT Stato FROM CodaChiamate"_s); }
    QString travaso() { return c().scalar(u"SELECT MIN(Travaso) FROM ReversaliRighe"_s).toString(); }

    int rifiuti_ = 0;  // the next payments the peer refuses
    int pagamenti_ = 0;
    loopback::HttpServer peer_{[this](const loopback::HttpRequest& r) {
        if (r.path == "/pagamenti") {
            if (rifiuti_ > 0) {
                --rifiuti_;
                return loopback::HttpResponse{422, "Quota 44 già pagata", {}};
            }
            return loopback::HttpResponse{200, "P" + std::to_string(++pagamenti_), {}};
        }
        return loopback::HttpResponse{200, "ok", {}};
    }};
    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
    std::unique_ptr<Servizi::InUso<ServiziCliFor>> servizio_;
};

TEST_P(CodaChiamate, NoCallUntilTheOutermostCommitAndOneCallPerRowWithItsKey) {
    UseScriptedPrompt prompt;
    {
        // The caller's work after the save fails: its transaction ends without commit.
        db::Transaction tr(c());
        claPN pn;
        incasso(pn);
        QString msg;
        ASSERT_EQ(pn.Salva(msg, true), EsitoPN::Fatto) << msg.toStdString();
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate WHERE Stato = 0"_s), 1);
    }
    EXPECT_TRUE(peer_.requests().empty());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate"_s) + conta(u"SELECT COUNT(*) FROM Reversali"_s), 0);

    // The same save committed: posted once, with the row's id as its key, then
    // marked accounted; the order rows take the answer.
    claPN pn;
    incasso(pn);
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_TRUE(msg.endsWith(u"Aggiornamento delle riscossioni su Albo effettuato\r\n"_s))
        << msg.toStdString();
    EXPECT_EQ(percorsi(), (std::vector<std::string>{"/pagamenti", "/contabilizza"}));
    const auto richieste = peer_.requests();
    const auto& posta = richieste.front();
    EXPECT_EQ(posta.headers.at("idempotency-key"),
              c().scalar(u"SELECT Id FROM CodaChiamate"_s).toString().toStdString());
    EXPECT_EQ(posta.body, "VendmS<ID>77</ID>|44=30;");
    EXPECT_EQ(travaso(), u"VendmP<ID>P1"_s);
    EXPECT_EQ(stato().toInt(), 2);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u"|"_s).toStdString();

    // A later run finds nothing to do.
    EXPECT_TRUE(EseguiCodaChiamate(c()).empty());
    EXPECT_EQ(peer_.requests().size(), 2u);
}

// The registered client itself, against the service over HTTPS: the payment
// is posted after the commit and marked accounted, the order rows take its
// reference, and deleting the entry deletes the payment at the service.
TEST_P(CodaChiamate, TheRegisteredClientPostsAndDeletesThePaymentOverHttps) {
    servizio_.reset();
    prova::PeerVendamo peer;
    prova::InstallazioneVendamo installazione(peer);
    installazione.indirizzi(1);
    Globale::Ente().CodFisc = u"80012345678"_s;
    ASSERT_TRUE(claAbilitazioni().ScriviParametro(u"Vendamo"_s, u"https://registro"_s,
                                                  QString(u"<IdEnte>E42<EndPoint>1"_s)));
    {
        claVendamo v;
        v.IdEnte = u"E42"_s;
        v.WsEndPoint = 1;
        v.WsUser = u"utente"_s;
        v.WsPassword = u"segreta"_s;
        ASSERT_TRUE(v.AggiornaCredenziali());
    }
    Servizi::InUso<ServiziCliFor> uso(std::make_shared<ServiziAnagrafiche>());
    peer.imposta("POST /payments", 201, R"({"Data":901})");
    peer.imposta("POST /payments/accounting", 200, "{}");
    peer.imposta("GET /payments/901", 200, R"({"Data":{"Payment":{"Id":901,"TotalAmount":30}}})");
    peer.imposta("DELETE /payments/901", 200, "{}");

    UseScriptedPrompt prompt;
    claPN pn;
    incasso(pn);
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(peer.chiamate(),
              (std::vector<std::string>{"POST /api/payments", "POST /api/payments/accounting"}));
    const std::string corpo = peer.richieste().at(1).body;
    for (const char* parte : {"\"RegistryId\":77", "\"Id\":44", "\"Amount\":30", "\"TotalAmount\":30"})
        EXPECT_NE(corpo.find(parte), std::string::npos) << parte << " in " << corpo;
    EXPECT_EQ(travaso(), u"VendmP<ID>901"_s);
    EXPECT_EQ(stato().toInt(), 2);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u"|"_s).toStdString();

    prompt->answer(Answer::Yes).answer(Answer::Ok);
    claPN cancella;
    ASSERT_EQ(cancella.Carica(2024, pn.Testa().NumReg), EsitoPN::Fatto);
    msg.clear();
    ASSERT_EQ(cancella.Cancella(2024, pn.Testa().NumReg, msg), EsitoPN::Fatto)
        << msg.toStdString() << prompt->texts().join(u"|"_s).toStdString();
    const auto chiamate = peer.chiamate();
    ASSERT_GE(chiamate.size(), 4u);
    EXPECT_EQ(chiamate[chiamate.size() - 2], "GET /api/payments/901");
    EXPECT_EQ(chiamate.back(), "DELETE /api/payments/901");
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali"_s), 0);
}

TEST_P(CodaChiamate, StoppedRightAfterTheCommitTheNextStartSendsItOnce) {
    salvaEFermati();
    EXPECT_TRUE(peer_.requests().empty());
    EXPECT_EQ(stato().toInt(), 0);
    EXPECT_EQ(travaso(), QString());

    // The start-up run.
    const auto esiti = EseguiCodaChiamate(c());
    ASSERT_EQ(esiti.size(), 1u);
    EXPECT_EQ(esiti.front().stato, Chiamate::Stato::Eseguita);
    EXPECT_EQ(percorsi(), (std::vector<std::string>{"/pagamenti", "/contabilizza"}));
    EXPECT_EQ(travaso(), u"VendmP<ID>P1"_s);
    EXPECT_TRUE(EseguiCodaChiamate(c()).empty());
    EXPECT_EQ(peer_.requests().size(), 2u);
}

TEST_P(CodaChiamate, APendingCallWithdrawnByDeletingItsEntryIsNeverMade) {
    salvaEFermati();
    const int numReg = int(c().scalarInt(u"SELECT MAX(NumReg) FROM PrimaNotaTesta"_s));
    UseScriptedPrompt prompt;
    prompt->answer(Answer::No);  // the collection order stays
    claPN pn;
    ASSERT_EQ(pn.Carica(2024, numReg), EsitoPN::Fatto);
    QString msg;
    ASSERT_EQ(pn.Cancella(2024, numReg, msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CodaChiamate"_s), 0);
    EXPECT_TRUE(EseguiCodaChiamate(c()).empty());
    EXPECT_TRUE(peer_.requests().empty());
}

TEST_P(CodaChiamate, ARefusalAfterTheCommitKeepsTheEntryFailsTheRowAndTellsTheUser) {
    rifiuti_ = 1;
    UseScriptedPrompt prompt;
    claPN pn;
    incasso(pn);
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_FALSE(msg.contains(u"Aggiornamento delle riscossioni"_s)) << msg.toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg = ?"_s, {pn.Testa().NumReg}), 1);
    EXPECT_EQ(stato().toInt(), 3);
    const QString errore = c().scalar(u"SELECT UltimoErrore FROM CodaChiamate"_s).toString();
    EXPECT_EQ(errore, u"pagamento non registrato sul servizio Vendamo: Quota 44 già pagata"_s);
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_TRUE(prompt->last().contains(errore)) << prompt->last().toStdString();
    EXPECT_EQ(travaso(), QString());

    // Never repeated by itself; listed with its entry, and repeated on request.
    EXPECT_TRUE(EseguiCodaChiamate(c()).empty());
    EXPECT_EQ(peer_.requests().size(), 1u);
    const auto sospese = Chiamate::InSospeso(c());
    ASSERT_EQ(sospese.size(), 1u);
    EXPECT_EQ(Chiamate::DescriviDocumento(sospese.front().doc),
              u"Prima Nota 2024/"_s + QString::number(pn.Testa().NumReg));
    EXPECT_EQ(sospese.front().errore, errore);
    Chiamate::Riprova(c(), sospese.front().id);
    ASSERT_EQ(EseguiCodaChiamate(c()).size(), 1u);
    EXPECT_EQ(travaso(), u"VendmP<ID>P1"_s);
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
}

TEST_P(CodaChiamate, APeerOutOfReachIsTriedAgainUpToTheBound) {
    servizio_.reset();
    servizio_ = std::make_unique<Servizi::InUso<ServiziCliFor>>(std::make_shared<ServizioWeb>(1));
    UseScriptedPrompt prompt;
    claPN pn;
    incasso(pn);
    QString msg;
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    EXPECT_EQ(stato().toInt(), 0);  // back to do after the first attempt
    EXPECT_TRUE(prompt->last().contains(u"servizio non raggiungibile"_s)) << prompt->last().toStdString();
    EXPECT_EQ(EseguiCodaChiamate(c()).front().stato, Chiamate::Stato::DaEseguire);
    EXPECT_EQ(EseguiCodaChiamate(c()).front().stato, Chiamate::Stato::Fallita);
    EXPECT_EQ(c().scalarInt(u"SELECT Tentativi FROM CodaChiamate"_s), Chiamate::kTentativiMassimi);
    EXPECT_EQ(c().scalar(u"SELECT UltimoErrore FROM CodaChiamate"_s).toString(),
              u"servizio non raggiungibile"_s);
    EXPECT_TRUE(EseguiCodaChiamate(c()).empty());
}

TEST_P(CodaChiamate, TheScriptedPromptRefusesAMessageInsideATransaction) {
    UseScriptedPrompt prompt;
    const auto dentro = [this] {
        db::Transaction tr(c());
        Seams::prompt().warning(u"dentro"_s);
    };
    EXPECT_NONFATAL_FAILURE(dentro(), "message shown while a transaction is open: dentro");
    Seams::prompt().warning(u"fuori"_s);
    // A warning given inside waits for the end of the transaction.
    {
        db::Transaction tr(c());
        db::DopoTransazione(c(), [] { Seams::prompt().warning(u"dopo"_s); });
        EXPECT_EQ(prompt->texts(), QStringList({u"dentro"_s, u"fuori"_s}));
    }
    EXPECT_EQ(prompt->last(), u"dopo"_s);
}

// A program stopped during the web-service payment (the row left being made):
// the payment takes the row's id as its key, so the next start makes it again,
// once, with the same key.
TEST_P(CodaChiamate, StoppedDuringAHarmlessCallTheNextStartMakesItAgainOnce) {
    salvaEFermati();
    c().exec(u"UPDATE CodaChiamate SET Stato = 1, Tentativi = 1"_s);
    const auto esiti = EseguiCodaChiamateAllAvvio(c());
    ASSERT_EQ(esiti.size(), 1u);
    EXPECT_EQ(esiti.front().stato, Chiamate::Stato::Eseguita);
    EXPECT_EQ(percorsi(), (std::vector<std::string>{"/pagamenti", "/contabilizza"}));
    EXPECT_EQ(peer_.requests().front().headers.at("idempotency-key"),
              c().scalar(u"SELECT Id FROM CodaChiamate"_s).toString().toStdString());
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(c()).empty());
    EXPECT_EQ(peer_.requests().size(), 2u);
}

// The queue's own rules, on kinds of its own: an interrupted call of a kind not
// harmless to repeat waits for the user; an answer the handler cannot read and
// a kind nobody registered fail the row, which stays in the list.
TEST_P(CodaChiamate, InterruptedUnreadableAndUnknownCallsStayInTheListForTheUser) {
    // Counted in statics: the kinds stay registered after the test.
    static int ripetute, daVerificare;
    ripetute = daVerificare = 0;
    Chiamate::RegistraTipo({u"ProvaRipetibile"_s,
                            u"Prova ripetibile"_s,
                            true,
                            [](db::Connection&, const Chiamate::Riga&) {
                                ++ripetute;
                                return Chiamate::Fatto(u"ok"_s);
                            },
                            {}});
    Chiamate::RegistraTipo({u"ProvaDaVerificare"_s,
                            u"Prova da verificare"_s,
                            false,
                            [](db::Connection&, const Chiamate::Riga&) {
                                ++daVerificare;
                                return Chiamate::Fatto(u"ok"_s);
                            },
                            {}});
    Chiamate::RegistraTipo({u"ProvaIlleggibile"_s,
                            u"Prova illeggibile"_s,
                            true,
                            [](db::Connection&, const Chiamate::Riga&) {
                                return Chiamate::RispostaIlleggibile(u"<html>errore"_s);
                            },
                            {}});
    const DocumentoChiamata doc{u"PN"_s, 2024, 0, 9};
    const qint64 interrottaSicura = Chiamate::Accoda(c(), u"ProvaRipetibile"_s, {}, doc);
    const qint64 interrotta = Chiamate::Accoda(c(), u"ProvaDaVerificare"_s, {}, doc);
    c().exec(u"UPDATE CodaChiamate SET Stato = 1, Tentativi = 1"_s);
    const qint64 illeggibile = Chiamate::Accoda(c(), u"ProvaIlleggibile"_s, {}, doc);
    const qint64 ignota = Chiamate::Accoda(c(), u"TipoDiUnaVersioneSuccessiva"_s, {}, doc);

    const auto esiti = EseguiCodaChiamateAllAvvio(c());
    EXPECT_EQ(ripetute, 1);
    EXPECT_EQ(daVerificare, 0);
    ASSERT_EQ(esiti.size(), 3u);
    EXPECT_EQ(esiti[0].id, interrottaSicura);
    EXPECT_EQ(esiti[0].stato, Chiamate::Stato::Eseguita);
    EXPECT_EQ(esiti[1].stato, Chiamate::Stato::Fallita);
    EXPECT_EQ(esiti[1].errore, u"Risposta non leggibile: <html>errore"_s);
    EXPECT_EQ(esiti[2].stato, Chiamate::Stato::Fallita);
    EXPECT_EQ(esiti[2].errore, u"Tipo di chiamata sconosciuto: TipoDiUnaVersioneSuccessiva"_s);

    // The list: the interrupted call to be checked, the two failed ones.
    auto voci = Chiamate::InSospeso(c());
    ASSERT_EQ(voci.size(), 3u);
    EXPECT_EQ(voci[0].id, interrotta);
    EXPECT_TRUE(voci[0].daVerificare);
    EXPECT_EQ(Chiamate::DescriviStato(voci[0]), u"Esito da verificare"_s);
    EXPECT_EQ(voci[1].id, illeggibile);
    EXPECT_EQ(Chiamate::DescriviStato(voci[1]), u"Non riuscita"_s);
    EXPECT_EQ(voci[2].id, ignota);
    EXPECT_EQ(Chiamate::DescriviTipo(voci[2].tipo), u"TipoDiUnaVersioneSuccessiva"_s);

    // Another start sends nothing by itself; the user confirms the checked call.
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(c()).empty());
    EXPECT_EQ(daVerificare, 0);
    Chiamate::Conferma(c(), interrotta);
    voci = Chiamate::InSospeso(c());
    ASSERT_EQ(voci.size(), 2u);
    EXPECT_EQ(voci[0].id, illeggibile);
    EXPECT_EQ(c().scalarInt(u"SELECT Stato FROM CodaChiamate WHERE Id = ?"_s, {interrotta}), 2);
    EXPECT_EQ(daVerificare, 0);
}

// A call of the shared client started while the entity holds a transaction
// fails the test; the same call after the commit does not.
TEST_P(CodaChiamate, TheCheckRefusesACallToAnotherSystemInsideATransaction) {
    RichiestaHttp q;
    q.indirizzo = u"http://127.0.0.1:"_s + QString::number(peer_.port()) + u"/contabilizza"_s;
    q.consentiHttp = true;
    const auto dentro = [&] {
        db::Transaction tr(c());
        ClienteHttp client;
        (void)client.Esegui(q);
    };
    EXPECT_NONFATAL_FAILURE(dentro(), "call to another system (HTTPS) started while a transaction is open");
    ClienteHttp client;
    EXPECT_EQ(client.Esegui(q).stato, 200);
}

// Consecutive rows of a kind that makes its calls together go to its handler
// at once, in their order, each answered on its own row; a row of another kind
// between them splits the run; a handler that throws puts its rows back to do.
TEST_P(CodaChiamate, RowsOfAKindThatCallsTogetherAreMadeInOneGoEachWithItsAnswer) {
    // Counted in statics: the kinds stay registered after the test.
    static std::vector<std::vector<QString>> gruppi;
    static bool guasto;
    gruppi.clear();
    guasto = false;
    Chiamate::TipoChiamata insieme{u"ProvaInsieme"_s,
                                   u"Prova insieme"_s,
                                   true,
                                   [](db::Connection&, const Chiamate::Riga&) {
                                       ADD_FAILURE() << "made one by one";
                                       return Chiamate::Fatto({});
                                   },
                                   {}};
    insieme.eseguiInsieme = [](db::Connection& c, const std::vector<Chiamate::Riga>& righe) {
        EXPECT_EQ(c.transactionDepth(), 0);
        if (guasto) throw InfrastructureError(u"registro non raggiungibile"_s);
        std::vector<QString> nomi;
        std::vector<Chiamate::Risultato> out;
        for (const Chiamate::Riga& r : righe) {
            const QString n = r.dati.value(u"n"_s).toString();
            nomi.push_back(n);
            out.push_back(n == u"b"_s ? Chiamate::Rifiutato(u"quota bloccata"_s)
                                      : Chiamate::Fatto(u"ok "_s + n));
        }
        gruppi.push_back(nomi);
        return out;
    };
    Chiamate::RegistraTipo(std::move(insieme));
    static int sole;
    sole = 0;
    Chiamate::RegistraTipo({u"ProvaSola"_s,
                            u"Prova sola"_s,
                            true,
                            [](db::Connection&, const Chiamate::Riga&) {
                                ++sole;
                                return Chiamate::Fatto(u"sola"_s);
                            },
                            {}});
    const DocumentoChiamata doc{u"PN"_s, 2024, 0, 9};
    std::vector<qint64> ids;
    for (const char* n : {"a", "b", "c"})
        ids.push_back(Chiamate::Accoda(c(), u"ProvaInsieme"_s, {{u"n"_s, QString::fromLatin1(n)}}, doc));
    ids.push_back(Chiamate::Accoda(c(), u"ProvaSola"_s, {}, doc));
    ids.push_back(Chiamate::Accoda(c(), u"ProvaInsieme"_s, {{u"n"_s, u"d"_s}}, doc));

    const std::vector<Chiamate::Esito> esiti = EseguiCodaChiamate(c(), ids);
    EXPECT_EQ(gruppi, (std::vector<std::vector<QString>>{{u"a"_s, u"b"_s, u"c"_s}, {u"d"_s}}));
    EXPECT_EQ(sole, 1);
    ASSERT_EQ(esiti.size(), 5u);
    for (size_t i = 0; i < esiti.size(); ++i) EXPECT_EQ(esiti[i].id, ids[i]);
    EXPECT_EQ(esiti[1].stato, Chiamate::Stato::Fallita);
    EXPECT_EQ(esiti[1].errore, u"quota bloccata"_s);
    QStringList righe;
    db::Query q =
        c().query(u"SELECT Stato, Risposta, UltimoErrore, Tentativi FROM CodaChiamate ORDER BY Id"_s);
    while (q.next()) righe << q.text(0) + u' ' + q.text(1) + u' ' + q.text(2) + u' ' + q.text(3);
    EXPECT_EQ(righe, (QStringList{u"2 ok a  1"_s, u"3  quota bloccata 1"_s, u"2 ok c  1"_s, u"2 sola  1"_s,
                                  u"2 ok d  1"_s}));

    // The register out of reach: the rows go back to do, tried again later.
    guasto = true;
    const qint64 e = Chiamate::Accoda(c(), u"ProvaInsieme"_s, {{u"n"_s, u"e"_s}}, doc);
    const qint64 f = Chiamate::Accoda(c(), u"ProvaInsieme"_s, {{u"n"_s, u"f"_s}}, doc);
    const std::vector<Chiamate::Esito> fuori = EseguiCodaChiamate(c(), {e, f});
    ASSERT_EQ(fuori.size(), 2u);
    for (const Chiamate::Esito& x : fuori) {
        EXPECT_EQ(x.stato, Chiamate::Stato::DaEseguire);
        EXPECT_EQ(x.errore, u"registro non raggiungibile"_s);
    }
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CodaChiamate WHERE Stato = 0 AND Tentativi = 1"_s), 2);
    guasto = false;
    EXPECT_EQ(EseguiCodaChiamate(c()).size(), 2u);
    EXPECT_EQ(gruppi.back(), (std::vector<QString>{u"e"_s, u"f"_s}));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CodaChiamate WHERE Stato = 2"_s), 6);

    // More rows than a statement names: every one taken and answered, in order.
    std::vector<qint64> molte;
    std::vector<QString> nomi;
    for (int i = 0; i < 1001; ++i) {
        nomi.push_back(u"m"_s + QString::number(i));
        molte.push_back(Chiamate::Accoda(c(), u"ProvaInsieme"_s, {{u"n"_s, nomi.back()}}, doc));
    }
    const std::vector<Chiamate::Esito> tutte = EseguiCodaChiamate(c(), molte);
    ASSERT_EQ(tutte.size(), molte.size());
    EXPECT_EQ(tutte.back().id, molte.back());
    EXPECT_EQ(tutte.back().risposta, u"ok m1000"_s);
    EXPECT_EQ(gruppi.back(), nomi);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CodaChiamate WHERE Stato = 2"_s), 1007);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CodaChiamate, SORVANE_BOTH_KINDS, KindName());

}  // namespace
