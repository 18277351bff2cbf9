#pragma once
// The e-invoicing intermediary's web service as its JSON client reaches it: a
// real HTTPS server on loopback with a certificate of its own, answers set per
// operation, every request kept.

#include "common/testing/LoopbackServers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <map>
#include <mutex>
#include <string>

namespace prova {

// The intermediary on loopback HTTPS: answers set per operation, every request kept.
class Intermediario {
  public:
    Intermediario() : server_([this](const loopback::HttpRequest& q) { return rispondi(q); }, ca_) {
        imposta("versione", R"({"versione":"1.0.0.5"})");
        imposta("sessione", "{}");
        imposta("nomeUpload", R"({"nome":"IT01234567890_00001.zip"})");
        imposta("upload", R"({"risposta":"OK"})");
        imposta("registraInvio2", R"({"successo":true,"idSdi":"987654","dataSdi":"2025-06-02","errori":[]})");
        imposta("protocollo", "{}");
        imposta("esitoCommittente", "{}");
    }
    void imposta(const std::string& op, const std::string& json, int stato = 200) {
        std::lock_guard l(m_);
        risposte_[op] = {stato, json, {{"Content-Type", "application/json"}}};
    }
    QString url() const { return QString::fromStdString(server_.urlLocalhost()); }
    const loopback::CertificatiDiProva& ca() const { return ca_; }
    // The operations called, in order.
    QStringList operazioni() const {
        QStringList l;
        for (const auto& r : server_.requests()) l << QString::fromStdString(r.path.substr(1));
        return l;
    }
    QJsonObject corpo(const QString& op) const {
        for (const auto& r : server_.requests())
            if (r.path == "/" + op.toStdString())
                return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
        return {};
    }
    std::string autorizzazione() const {
        const auto r = server_.requests();
        return r.empty() || !r.back().headers.count("authorization") ? std::string()
                                                                     : r.back().headers.at("authorization");
    }

  private:
    loopback::HttpResponse rispondi(const loopback::HttpRequest& q) {
        std::lock_guard l(m_);
        const auto it = risposte_.find(q.path.substr(1));
        if (it == risposte_.end()) return {404, R"({"errore":"operazione sconosciuta"})", {}};
        return it->second;
    }
    loopback::CertificatiDiProva ca_;
    std::mutex m_;
    std::map<std::string, loopback::HttpResponse> risposte_;
    loopback::HttpServer server_;
};

}  // namespace prova
