#include "common/net/Rete.h"

#include "common/run/RunState.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace Rete {

namespace {

// The certificates of one CA file, read once per version of the file and kept
// for the run (the handles' callbacks refer to them).
struct Certificati {
    std::vector<X509*> elenco;
    ~Certificati() {
        for (X509* c : elenco) X509_free(c);
    }
};

std::shared_ptr<Certificati> certificatiDi(const QString& percorso, QString* errore) {
    static std::mutex m;
    static std::map<QString, std::shared_ptr<Certificati>> letti;
    const QFileInfo fi(percorso);
    const QString chiave = percorso + u'|' + QString::number(fi.lastModified().toMSecsSinceEpoch()) + u'|' +
                           QString::number(fi.size());
    std::lock_guard<std::mutex> l(m);
    if (auto it = letti.find(chiave); it != letti.end()) return it->second;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore) *errore = u"File dei certificati non leggibile: "_s + percorso;
        return nullptr;
    }
    const QByteArray pem = f.readAll();
    auto c = std::make_shared<Certificati>();
    std::unique_ptr<BIO, void (*)(BIO*)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free_all);
    while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) c->elenco.push_back(x);
    if (c->elenco.empty()) {
        if (errore) *errore = u"Il file dei certificati non contiene alcun certificato: "_s + percorso;
        return nullptr;
    }
    letti[chiave] = c;
    return c;
}

// Called by libcurl on the TLS context it has set up with the system store:
// adds the installation's certificates to it.
CURLcode aggiungiCertificati(CURL*, void* sslCtx, void* dati) {
    auto* c = static_cast<Certificati*>(dati);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    for (X509* x : c->elenco) X509_STORE_add_cert(store, x);  // a certificate already there is no fault
    return CURLE_OK;
}

}  // namespace

bool InizializzaCurl() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

QString FileImpostazioniInstallazione() {
    const RunState& r = Globale::Run();
    if (!r.FlSQLServer && !r.DbPath.isEmpty())
        return QFileInfo(r.DbPath).absolutePath() + u'/' + kFileInstallazione;
    if (!r.CartellaRadice.isEmpty()) return QDir(r.CartellaRadice).filePath(kFileInstallazione);
    return {};
}

QString FileCA() {
    const QString ini = FileImpostazioniInstallazione();
    const QFileInfo fi(ini);
    if (ini.isEmpty() || !fi.exists()) return {};
    // Read again only when the file changed: every request asks.
    static std::mutex m;
    static QString letto, versione, valore;
    const QString questa =
        QString::number(fi.lastModified().toMSecsSinceEpoch()) + u'|' + QString::number(fi.size());
    std::lock_guard<std::mutex> l(m);
    if (letto == ini && versione == questa) return valore;
    const QSettings s(ini, QSettings::IniFormat);
    const QString v = s.value(u"Rete/FileCA"_s).toString().trimmed();
    letto = ini;
    versione = questa;
    valore = v.isEmpty() ? QString() : (QFileInfo(v).isAbsolute() ? v : fi.dir().filePath(v));
    return valore;
}

bool ApplicaVerifica(void* curl, QString* errore) {
    CURL* h = static_cast<CURL*>(curl);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QString ca = FileCA();
    if (ca.isEmpty()) return true;
    const std::shared_ptr<Certificati> c = certificatiDi(ca, errore);
    if (!c) return false;
    // The store libcurl would keep between handles must not carry one handle's additions.
    curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, c.get());
    if (curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, aggiungiCertificati) != CURLE_OK) {
        if (errore) *errore = u"La libreria di rete non consente di aggiungere il file dei certificati"_s;
        return false;
    }
    return true;
}

}  // namespace Rete
