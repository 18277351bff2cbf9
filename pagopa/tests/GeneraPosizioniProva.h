#pragma once
// The generation list of an entity of either kind (year 2025, today
// 02/06/2025) with a configured body and base service, the PagoPA services
// and outbox kinds registered, and a generator over it.

#include "common/run/CodaChiamate.h"
#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/GeneraPosizioni.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/ServiziPagoPARegistrati.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/tests/ListaGenerazioneProva.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace prova {

class GeneraPosizioniProva : public ListaGenerazioneProva {
  protected:
    void SetUp() override {
        ListaGenerazioneProva::SetUp();
        if (IsSkipped()) return;
        pagopa_ =
            std::make_unique<Servizi::InUso<ServiziPagoPA>>(std::make_shared<ServiziPagoPARegistrati>());
        PagoPA::RegistraChiamatePagoPA();
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // A file-kind installation: its key stores the passwords.
        QDir().mkpath(QFileInfo(Globale::Run().DbPath).absolutePath());
        QFile(Globale::Run().DbPath).open(QIODevice::WriteOnly);
        configura();
        ASSERT_TRUE(lista().CreaTmpPD());
    }
    void TearDown() override { pagopa_.reset(); }

    // The body's code, the base service and its identifiers; "<Abilita>1"
    // enables the further services (their folders on the node).
    void configura(const QString& servizio = u"7654321"_s, bool serviziAggiuntivi = false,
                   const QString& server = u"localhost"_s) {
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        k.PagoPaCodEnte = u"1234567"_s;
        k.PagoPaCodServizio = servizio;
        k.PagoPaIdGestionale = u"01"_s;
        k.PagoPaApplicationCode = u"01"_s;
        k.PagoPaAuxDigit = u"3"_s;
        k.PagoPaIdApplicazione = u"APP01"_s;
        k.PagoPaFtpServer = server;
        k.PagoPaFtpUser = u"ente"_s;
        k.PagoPaFtpPassword = u"pw"_s;
        k.PagoPaPosizioniSpontanee = serviziAggiuntivi ? u"<Abilita>1"_s : QString();
        EXPECT_FALSE(k.Save(&c())) << prompt_->texts().join(u'|').toStdString();
        prompt_->clear();
    }

    // A row of the plain list.
    void riga(const QString& cf, const Amount& importo, const QString& causale, int accertamento = 0,
              const QString& nazione = u"ITALIA"_s, const QVariant& scadenza = QDate(2025, 7, 31),
              const QString& denominazione = u"Rossi Mario"_s) {
        ++id_;
        c().exec(
            u"INSERT INTO tmpPD (ID, Anno, Accertamento, DataScadenza, Importo, Causale, CodiceFiscale, "
            u"Denominazione, Indirizzo, NumeroCivico, CAP, Localita, Provincia, Nazione, Email, flErr) "
            u"VALUES (?, 2025, ?, ?, ?, ?, ?, ?, 'Via Roma', '1', '00100', 'Roma', 'RM', ?, 'a@b.it', 0)"_s,
            {id_, accertamento ? QVariant(accertamento) : QVariant(), scadenza, qint64(importo.raw()),
             causale, cf, denominazione, nazione});
    }

    // A generator with valid parameters, its upload left in the outbox.
    std::unique_ptr<PagoPA::GeneraPosizioni> generatore() {
        auto g = std::make_unique<PagoPA::GeneraPosizioni>(c(), lista(), log_);
        g->P.DataFineValidita = u"30/09/2025"_s;
        g->P.Servizio = u"7654321"_s;
        g->P.DescrizioneFlusso = u"Quote 2025"_s;
        g->EseguiInvio = false;
        return g;
    }
    // Runs a generation, answering Yes to its confirmation.
    bool genera(PagoPA::GeneraPosizioni& g) {
        prompt_->answer(Answer::Yes);
        return g.GeneraPosizioniDebitorie();
    }

    qint64 conta(const QString& sql, const QVariantList& b = {}) { return c().scalarInt(sql, b); }

    UseScriptedPrompt prompt_;
    PagoPA::LogPagoPA log_;
    std::unique_ptr<Servizi::InUso<ServiziPagoPA>> pagopa_;
    int id_ = 0;
};

inline const QString kCfA = QStringLiteral("RSSMRA80A01H501U");
inline const QString kCfB = QStringLiteral("01234567890");

}  // namespace prova
