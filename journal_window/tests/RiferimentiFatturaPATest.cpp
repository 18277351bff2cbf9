// The calls to the e-invoicing service through the queue of calls: the
// accounting references of a posted received invoice, written with its entries
// and made after their commit, and the buyer's outcome, written in a
// transaction of its own. The service is the intermediary's JSON client
// speaking to a real HTTPS server on loopback.

#include "body/claEnte.h"
#include "common/db/DopoTransazione.h"
#include "common/net/Rete.h"
#include "common/testing/ControlloTransazioni.h"
#include "einvoice/ChiamateFatturaPA.h"
#include "einvoice/ServizioWebFPAJson.h"
#include "einvoice/tests/IntermediarioDiProva.h"
#include "journal_window/tests/FatturaPAProva.h"

#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

using namespace prova;

namespace fattura_pa {
namespace {

const QString kDomanda =
    u"Vuoi aggiornare i riferimenti della registrazione contabile per la conservazione sostitutiva?"_s;

class RiferimentiFatturaPA : public FatturaPAProva {
  protected:
    void SetUp() override {
        FatturaPAProva::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistraChiamateFatturaPA();
        // The installation's settings name the loopback server's authority.
        Globale::Run().CartellaRadice = radice_.path();
        QSettings s(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat);
        s.setValue(u"Rete/FileCA"_s, QString::fromStdString(peer_.ca().fileCA()));
        s.sync();
        Globale::Ente().FpaWsCliente = u"ente"_s;
        Globale::Ente().FpaWsPwdS = u"s3greta"_s;
        servizio_ = std::make_unique<Servizi::InUso<ServizioWebFPA>>(
            std::make_shared<ServizioWebFPAJson>(peer_.url()));
    }
    void TearDown() override {
        servizio_.reset();
        Globale::Ente().FpaWsCliente.clear();
        Globale::Ente().FpaWsPwdS.clear();
    }

    // An invoice listed by the service, not yet archived, posted with Yes to the references.
    void fatturaDelServizio() {
        fattura("TD01", "122", kPrimaDelloSplit, {{"60.1.1", "100", "122", "22"}}, {{"100", "22"}});
        fpa_->flFatturaPA_WS = true;
        claFPAPAssiva& p = fpa_->FatturaPA_Passiva;
        p.StatoArchiviazione = u"0"_s;
        p.CodiceUfficio = u"UF1234"_s;
        p.IdSdi = 4455667788;
        p.NumFat = u"F12"_s;
    }
    Motore::Esito postaConRiferimenti() {
        prompt_->answer(Answer::Yes);  // the references
        prompt_->answer(Answer::Ok);   // the success
        return posta(scelte());
    }
    // The program stops right after the posting's commit, before its call: a
    // child process posts on a connection of its own and ends when the received
    // file is copied, the step between the commit and the call.
    void postaEFermati() {
        EXPECT_EXIT(
            {
                const db::ConnectionOptions o = ente_->c().options();
                (void)Globale::Run().cnAzienda.release();
                Globale::Run().cnAzienda = db::Connection::open(o);
                fe_->salva = [](claFPA&) -> bool { std::_Exit(0); };
                fatturaDelServizio();
                (void)postaConRiferimenti();
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    int chiamate(const QString& operazione) const { return int(peer_.operazioni().count(operazione)); }
    qint64 contaCoda() { return ente_->c().scalarInt(u"SELECT COUNT(*) FROM CodaChiamate"_s); }
    QVariant stato() { return ente_->c().scalar(u"SELECT Stato FROM CodaChiamate"_s); }

    QTemporaryDir radice_;
    Intermediario peer_;
    std::unique_ptr<Servizi::InUso<ServizioWebFPA>> servizio_;
};

TEST_P(RiferimentiFatturaPA, AskedBeforeTheSaveAndSentAfterItsCommitWithTheEntryReferences) {
    fatturaDelServizio();
    ASSERT_EQ(postaConRiferimenti(), Motore::Esito::Registrata);
    const QStringList testi = prompt_->texts();
    ASSERT_GE(testi.size(), 2);
    EXPECT_EQ(testi.front(), kDomanda);
    EXPECT_TRUE(testi.at(1).startsWith(u"Prima Nota inserita correttamente"_s));
    EXPECT_EQ(testi.size(), 2) << testi.join(u'|').toStdString();
    EXPECT_EQ(chiamate(u"protocollo"_s), 1);
    const QJsonObject corpo = peer_.corpo(u"protocollo"_s);
    EXPECT_EQ(corpo.value(u"codiceUfficio").toString(), u"UF1234");
    EXPECT_EQ(qint64(corpo.value(u"idSdi").toDouble()), 4455667788);
    EXPECT_EQ(corpo.value(u"numeroRegistrazione").toString(), u"PN%1"_s.arg(numeri_[0]));
    EXPECT_EQ(corpo.value(u"dataRegistrazione").toString(), u"2024-03-05");
    EXPECT_EQ(corpo.value(u"numeroProtocollo").toString(), u"PG/55");
    EXPECT_EQ(corpo.value(u"dataProtocollo").toString(), u"2024-03-04");
    EXPECT_EQ(peer_.autorizzazione(), "Basic " + QByteArray("ente:s3greta").toBase64().toStdString());
    EXPECT_EQ(stato().toInt(), int(Chiamate::Stato::Eseguita));
    // No password in the row.
    EXPECT_FALSE(ente_->c().scalar(u"SELECT Dati FROM CodaChiamate"_s).toString().contains(u"s3greta"_s));

    // No: nothing queued, nothing sent.
    fatturaDelServizio();
    prompt_->clear();
    prompt_->answer(Answer::No).answer(Answer::Ok);
    ASSERT_EQ(posta(scelte()), Motore::Esito::Registrata);
    EXPECT_EQ(chiamate(u"protocollo"_s), 1);
    EXPECT_EQ(contaCoda(), 1);
}

TEST_P(RiferimentiFatturaPA, ThePostingRolledBackByItsCallerSendsNothing) {
    SenzaControlloTransazioni senzaControllo;  // the caller's transaction wraps the whole posting, its
                                               // questions included, to roll the save back
    fatturaDelServizio();
    {
        db::Transaction tr(ente_->c());
        ASSERT_EQ(postaConRiferimenti(), Motore::Esito::Registrata);
        EXPECT_EQ(contaCoda(), 1);
    }
    EXPECT_EQ(contaCoda(), 0);
    EXPECT_EQ(conta(u"PrimaNotaTesta"_s), 0);
    EXPECT_TRUE(EseguiCodaChiamate(ente_->c()).empty());
    EXPECT_TRUE(peer_.operazioni().isEmpty()) << peer_.operazioni().join(u' ').toStdString();
}

TEST_P(RiferimentiFatturaPA,
       StoppedAfterTheCommitTheNextStartSendsThemOnceAndAgainOnceIfStoppedDuringTheCall) {
    postaEFermati();
    EXPECT_TRUE(peer_.operazioni().isEmpty());
    EXPECT_EQ(conta(u"PrimaNotaTesta"_s), 1);
    EXPECT_EQ(stato().toInt(), int(Chiamate::Stato::DaEseguire));
    auto esiti = EseguiCodaChiamateAllAvvio(ente_->c());
    ASSERT_EQ(esiti.size(), 1u);
    EXPECT_EQ(esiti.front().stato, Chiamate::Stato::Eseguita);
    EXPECT_EQ(chiamate(u"protocollo"_s), 1);
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(ente_->c()).empty());

    // Left being made by a program stopped during the call: harmless to repeat,
    // made again once by the next start.
    ente_->c().exec(u"UPDATE CodaChiamate SET Stato = 1, Tentativi = 1"_s);
    esiti = EseguiCodaChiamateAllAvvio(ente_->c());
    ASSERT_EQ(esiti.size(), 1u);
    EXPECT_EQ(esiti.front().stato, Chiamate::Stato::Eseguita);
    EXPECT_EQ(chiamate(u"protocollo"_s), 2);
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(ente_->c()).empty());
    EXPECT_EQ(chiamate(u"protocollo"_s), 2);
}

TEST_P(RiferimentiFatturaPA, ARefusalOrAnAnswerItCannotReadFailsTheRowWithTheAnswerAndTheEntryStays) {
    struct Caso {
        const char* risposta;
        int stato;
        QString errore;
    } casi[] = {
        {R"({"errore":"Fattura già protocollata","codice":17})", 422,
         u"Errore : 17 Fattura già protocollata"_s},
        {"<html>manutenzione</html>", 200,
         u"Risposta non leggibile: Risposta del servizio web non leggibile (protocollo): <html>manutenzione</html>"_s},
    };
    int entrate = 0;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.risposta);
        peer_.imposta("protocollo", caso.risposta, caso.stato);
        ente_->c().exec(u"DELETE FROM CodaChiamate"_s);
        fatturaDelServizio();
        prompt_->clear();
        ASSERT_EQ(postaConRiferimenti(), Motore::Esito::Registrata);
        EXPECT_EQ(conta(u"PrimaNotaTesta"_s), ++entrate);
        EXPECT_EQ(stato().toInt(), int(Chiamate::Stato::Fallita));
        EXPECT_EQ(ente_->c().scalar(u"SELECT UltimoErrore FROM CodaChiamate"_s).toString(), caso.errore);
        EXPECT_EQ(prompt_->last(),
                  u"Attenzione, aggiornamento riferimenti contabili non riuscito!\r\n"_s + caso.errore);
        const auto voci = Chiamate::InSospeso(ente_->c());
        ASSERT_EQ(voci.size(), 1u);
        EXPECT_EQ(Chiamate::DescriviStato(voci.front()), u"Non riuscita"_s);
    }
}

// The buyer's outcome: not harmless to repeat.
TEST_P(RiferimentiFatturaPA, TheBuyersOutcomeIsSentAfterItsCommitAndNeverAgainByItself) {
    claFPAPAssiva f;
    f.CodiceUfficio = u"UF1234"_s;
    f.IdSdi = 4455667788;
    f.DataSdi = QDate(2024, 2, 1);
    // Rolled back by its caller: nothing sent.
    {
        db::Transaction tr(ente_->c());
        EXPECT_TRUE(Chiamate::InviaEsitoCommittente(ente_->c(), f, u"EC02"_s, u"Importo errato"_s).empty());
    }
    EXPECT_EQ(contaCoda(), 0);
    EXPECT_TRUE(peer_.operazioni().isEmpty());

    // Made at once with no transaction open.
    auto esiti = Chiamate::InviaEsitoCommittente(ente_->c(), f, u"EC02"_s, u"Importo errato"_s);
    ASSERT_EQ(esiti.size(), 1u);
    EXPECT_EQ(esiti.front().stato, Chiamate::Stato::Eseguita);
    EXPECT_EQ(chiamate(u"esitoCommittente"_s), 1);
    EXPECT_EQ(peer_.corpo(u"esitoCommittente"_s).value(u"note").toString(), u"Importo errato");

    // Stopped after the commit, before the call: made at the next start.
    ente_->c().exec(u"DELETE FROM CodaChiamate"_s);
    EXPECT_EXIT(
        {
            const db::ConnectionOptions o = ente_->c().options();
            (void)Globale::Run().cnAzienda.release();
            Globale::Run().cnAzienda = db::Connection::open(o);
            db::Connection& c = Globale::ConnessioneEnte();
            db::Transaction tr(c);
            db::DopoCommit(c, [] { std::_Exit(0); });
            (void)Chiamate::InviaEsitoCommittente(c, f, u"EC01"_s, QString());
            tr.commit();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(chiamate(u"esitoCommittente"_s), 1);
    esiti = EseguiCodaChiamateAllAvvio(ente_->c());
    ASSERT_EQ(esiti.size(), 1u);
    EXPECT_EQ(esiti.front().stato, Chiamate::Stato::Eseguita);
    EXPECT_EQ(chiamate(u"esitoCommittente"_s), 2);

    // Stopped during the call: listed to be checked, never sent again by itself.
    ente_->c().exec(u"UPDATE CodaChiamate SET Stato = 1, Tentativi = 1"_s);
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(ente_->c()).empty());
    EXPECT_EQ(chiamate(u"esitoCommittente"_s), 2);
    const auto voci = Chiamate::InSospeso(ente_->c());
    ASSERT_EQ(voci.size(), 1u);
    EXPECT_EQ(Chiamate::DescriviStato(voci.front()), u"Esito da verificare"_s);
    EXPECT_EQ(Chiamate::DescriviDocumento(voci.front().doc), u"Fattura elettronica ricevuta 2024"_s);
    EXPECT_TRUE(EseguiCodaChiamateAllAvvio(ente_->c()).empty());
    EXPECT_EQ(chiamate(u"esitoCommittente"_s), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RiferimentiFatturaPA, SORVANE_BOTH_KINDS, KindName());

}  // namespace
}  // namespace fattura_pa
