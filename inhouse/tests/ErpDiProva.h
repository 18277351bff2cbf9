#pragma once
// The cloud ERP on loopback for the tests: HTTPS signed by a test CA, a token
// from "/oauth/token" for the right client credentials, then the customers and
// invoices endpoints, which read the message (a message they cannot read is a
// 400) and answer as the test scripts it: by default a customer is accepted
// ("002", business partner "BP" + its external number) and a document too
// ("000", the number sent). Also: the token refused (401), an answer delayed.
// The run's installation trusts the CA and the settings name the server.

#include "common/net/Rete.h"
#include "common/run/Settings.h"
#include "common/testing/LoopbackServers.h"
#include "inhouse/billing/ClienteErp.h"
#include "inhouse/billing/MessaggiSap4H.h"

#include <QSettings>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace prova {

class ErpDiProva {
  public:
    using Risposta = std::function<std::vector<Sap4H::VoceRisposta>(const QByteArray& corpo)>;
    static constexpr const char* kClientId =
        "sb-0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0!b123456|it-rt-prova!b654321";
    static constexpr const char* kClientSecret =
        "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0$Segreto-Di-Prova_0123456789abcdefghijklmnopq";

    ErpDiProva() : server_([this](const loopback::HttpRequest& q) { return rispondi(q); }, ca_) {}

    // The settings of the run naming this server, the CA trusted.
    void Usa(int attesaSecondi = 10) const {
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(QStringLiteral("Rete/FileCA"), QString::fromStdString(ca_.fileCA()));
        Sap4H::Impostazioni i;
        i.Host = QString::fromStdString(server_.urlLocalhost());
        i.TokenUrl = i.Host + QStringLiteral("/oauth/token");
        i.ClientId = QString::fromLatin1(kClientId);
        i.ClientSecret = QString::fromLatin1(kClientSecret);
        i.AttesaSecondi = attesaSecondi;
        Sap4H::Impostazioni::Scrivi(i);
    }

    void suCliente(Risposta r) {
        std::lock_guard l(m_);
        cliente_ = std::move(r);
    }
    void suFattura(Risposta r) {
        std::lock_guard l(m_);
        fattura_ = std::move(r);
    }
    // The token endpoint answers 401 to everyone.
    void rifiutaToken(bool v) { rifiutaToken_ = v; }
    // The endpoints answer after this long.
    void ritardo(std::chrono::milliseconds d) { ritardo_ = d; }
    // The endpoints answer this text instead of an answer.
    void rispostaGrezza(int stato, std::string corpo) {
        std::lock_guard l(m_);
        grezza_ = {stato, std::move(corpo)};
    }

    std::vector<Sap4H::MessaggioCliente> clienti() const {
        std::vector<Sap4H::MessaggioCliente> v;
        for (const auto& r : server_.requests())
            if (r.path == "/http/AnagraficheClienti")
                if (auto m = Sap4H::MessaggioCliente::DaJson(QByteArray::fromStdString(r.body)))
                    v.push_back(*m);
        return v;
    }
    std::vector<Sap4H::MessaggioFattura> fatture() const {
        std::vector<Sap4H::MessaggioFattura> v;
        for (const auto& r : server_.requests())
            if (r.path == "/http/ProcessoDiFatturazione")
                if (auto m = Sap4H::MessaggioFattura::DaJson(QByteArray::fromStdString(r.body)))
                    v.push_back(*m);
        return v;
    }
    std::vector<loopback::HttpRequest> richieste() const { return server_.requests(); }
    int tokenRilasciati() const { return token_; }

  private:
    loopback::HttpResponse json(int stato, const QByteArray& corpo) const {
        return {stato, corpo.toStdString(), {{"Content-Type", "application/json"}}};
    }
    loopback::HttpResponse rispondi(const loopback::HttpRequest& q) {
        if (q.path == "/oauth/token") {
            const std::string attesa = "Basic " + (QByteArray(kClientId).toPercentEncoding() + ':' +
                                                   QByteArray(kClientSecret).toPercentEncoding())
                                                      .toBase64()
                                                      .toStdString();
            const auto a = q.headers.find("authorization");
            if (rifiutaToken_ || q.method != "POST" || a == q.headers.end() || a->second != attesa ||
                q.body != "grant_type=client_credentials")
                return json(401, R"({"error":"invalid_client"})");
            ++token_;
            return json(200, R"({"access_token":"T0K-ERP","token_type":"bearer","expires_in":3600})");
        }
        const auto a = q.headers.find("authorization");
        if (a == q.headers.end() || a->second != "Bearer T0K-ERP") return json(401, R"({"error":"token"})");
        if (ritardo_.count() > 0) std::this_thread::sleep_for(ritardo_);
        const QByteArray corpo = QByteArray::fromStdString(q.body);
        std::lock_guard l(m_);
        if (grezza_.first) return {grezza_.first, grezza_.second, {}};
        if (q.path == "/http/AnagraficheClienti") {
            const auto m = Sap4H::MessaggioCliente::DaJson(corpo);
            if (!m) return json(400, R"({"error":"messaggio"})");
            if (cliente_) return json(200, Sap4H::RispostaJson(cliente_(corpo)));
            const QString bp = m->Operazione == QStringLiteral("M") ? m->BusinessPartner
                                                                    : QStringLiteral("BP") + m->NumeroEsterno;
            return json(200, Sap4H::RispostaJson(
                                 {{QStringLiteral("002"), QStringLiteral("Cliente registrato"), bp}}));
        }
        if (q.path == "/http/ProcessoDiFatturazione") {
            const auto m = Sap4H::MessaggioFattura::DaJson(corpo);
            if (!m) return json(400, R"({"error":"messaggio"})");
            if (fattura_) return json(200, Sap4H::RispostaJson(fattura_(corpo)));
            return json(200,
                        Sap4H::RispostaJson({{QStringLiteral("000"), QStringLiteral("Documento registrato"),
                                              m->NumeroDocumento}}));
        }
        return json(404, R"({"error":"non trovato"})");
    }

    loopback::CertificatiDiProva ca_;
    std::mutex m_;
    Risposta cliente_, fattura_;
    std::pair<int, std::string> grezza_{0, {}};
    std::atomic<bool> rifiutaToken_{false};
    std::chrono::milliseconds ritardo_{0};
    std::atomic<int> token_{0};
    loopback::HttpServer server_;
};

}  // namespace prova
