#pragma once
// The member-register web service on loopback for the tests: HTTPS signed by a
// test CA, a token from "/idp", then the answers a test sets by "METHOD /path"
// under "/api" (the query left out), 404 for anything else; and an
// installation that trusts it and names it for the environments asked.

#include "common/net/Rete.h"
#include "common/run/RunState.h"
#include "common/testing/LoopbackServers.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace prova {

using namespace Qt::StringLiterals;

class PeerVendamo {
  public:
    PeerVendamo() : server_([this](const loopback::HttpRequest& q) { return rispondi(q); }, ca_) {}
    void imposta(const std::string& chiave, int stato, const std::string& corpo) {
        std::lock_guard l(m_);
        risposte_[chiave] = {stato, corpo, {{"Content-Type", "application/json"}}};
    }
    // An answer given only when the query has the parameter, e.g. "page=3"
    // (checked before the answers set for the path alone).
    void impostaSe(const std::string& chiave, const std::string& parametro, int stato,
                   const std::string& corpo) {
        std::lock_guard l(m_);
        condizionate_[chiave + "?" + parametro] = {stato, corpo, {{"Content-Type", "application/json"}}};
    }
    // The back-end requests, "METHOD path?query".
    std::vector<std::string> chiamate() const {
        std::vector<std::string> v;
        for (const auto& r : server_.requests())
            if (r.path != "/idp") v.push_back(r.method + " " + r.path);
        return v;
    }
    std::vector<loopback::HttpRequest> richieste() const { return server_.requests(); }
    QString idp() const { return QString::fromStdString(server_.urlLocalhost()) + u"/idp"_s; }
    QString backend() const { return QString::fromStdString(server_.urlLocalhost()) + u"/api"_s; }
    const loopback::CertificatiDiProva& ca() const { return ca_; }

  private:
    loopback::HttpResponse rispondi(const loopback::HttpRequest& q) {
        if (q.path == "/idp") return {200, R"({"access_token":"T0K"})", {}};
        if (q.headers.count("authorization") == 0 || q.headers.at("authorization") != "Bearer T0K")
            return {401, R"({"Message":"token"})", {}};
        const std::string percorso = q.path.substr(0, q.path.find('?'));
        std::lock_guard l(m_);
        const size_t domanda = q.path.find('?');
        if (domanda != std::string::npos) {
            const std::string query = q.path.substr(domanda + 1);
            for (size_t inizio = 0; inizio <= query.size();) {
                const size_t fine = std::min(query.find('&', inizio), query.size());
                const auto c = condizionate_.find(q.method + " " + percorso.substr(4) + "?" +
                                                  query.substr(inizio, fine - inizio));
                if (c != condizionate_.end()) return c->second;
                inizio = fine + 1;
            }
        }
        const auto it = risposte_.find(q.method + " " + percorso.substr(4));  // without "/api"
        if (it == risposte_.end()) return {404, R"({"Message":"non trovato"})", {}};
        return it->second;
    }
    loopback::CertificatiDiProva ca_;
    std::mutex m_;
    std::map<std::string, loopback::HttpResponse> risposte_;
    std::map<std::string, loopback::HttpResponse> condizionate_;
    loopback::HttpServer server_;
};

// The installation's settings: the test CA trusted, the peer's addresses for
// an environment. Without a catalogue file in the run, one is made in a folder
// of this object's (its key for secrets lives beside it) and the run's is
// given back at the end.
class InstallazioneVendamo {
  public:
    explicit InstallazioneVendamo(const PeerVendamo& peer) : peer_(peer) {
        RunState& r = Globale::Run();
        if (r.DbPath.isEmpty() && r.CartellaRadice.isEmpty()) {
            dbPathPrima_ = r.DbPath;
            r.DbPath = dir_.filePath(u"Ditte.db"_s);
            sostituito_ = true;
        }
        if (!QFile::exists(r.DbPath)) {
            QFile catalogo(r.DbPath);
            (void)catalogo.open(QIODevice::WriteOnly);
        }
        imposta(u"Rete/FileCA"_s, QString::fromStdString(peer.ca().fileCA()));
    }
    ~InstallazioneVendamo() {
        if (sostituito_) Globale::Run().DbPath = dbPathPrima_;
    }
    static void imposta(const QString& chiave, const QString& valore) {
        QSettings s(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat);
        s.setValue(chiave, valore);
    }
    void indirizzi(int ambiente) const {
        imposta(u"Vendamo/IndirizzoIdp"_s + QString::number(ambiente), peer_.idp());
        imposta(u"Vendamo/IndirizzoBackend"_s + QString::number(ambiente), peer_.backend());
    }

  private:
    const PeerVendamo& peer_;
    QTemporaryDir dir_;
    QString dbPathPrima_;
    bool sostituito_ = false;
};

}  // namespace prova
