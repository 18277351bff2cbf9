#include "shell/CustodiaPassword.h"

#include "common/Settings.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CustodiaPassword {

namespace {

constexpr int kChiave = 32, kIv = 12, kTag = 16;
const QString kPrefisso = QStringLiteral("sv1:");

// The user's key, made on first use beside the settings file.
QByteArray chiave() {
    const QString percorso =
        QFileInfo(Impostazioni::file()).absolutePath() + QStringLiteral("/chiave-segreti");
    QFile f(percorso);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray k = f.readAll();
        if (k.size() == kChiave) return k;
        f.close();
    }
    QByteArray k(kChiave, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), kChiave) != 1) return {};
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(k);
    f.close();
    return k;
}

struct Ctx {
    EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
    ~Ctx() { EVP_CIPHER_CTX_free(p); }
};

}  // namespace

QString Proteggi(const QString& password) {
    if (password.isEmpty()) return {};
    const QByteArray k = chiave();
    if (k.isEmpty()) return {};
    const QByteArray chiaro = password.toUtf8();
    QByteArray iv(kIv, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), kIv);
    QByteArray cifrato(chiaro.size() + kTag, Qt::Uninitialized);
    QByteArray tag(kTag, Qt::Uninitialized);
    Ctx c;
    int n = 0, m = 0;
    const auto* ku = reinterpret_cast<const unsigned char*>(k.constData());
    const auto* ivu = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_EncryptInit_ex(c.p, EVP_aes_256_gcm(), nullptr, ku, ivu) != 1 ||
        EVP_EncryptUpdate(c.p, reinterpret_cast<unsigned char*>(cifrato.data()), &n,
                          reinterpret_cast<const unsigned char*>(chiaro.constData()),
                          int(chiaro.size())) != 1 ||
        EVP_EncryptFinal_ex(c.p, reinterpret_cast<unsigned char*>(cifrato.data()) + n, &m) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.p, EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) != 1)
        return {};
    cifrato.resize(n + m);
    return kPrefisso + QString::fromLatin1((iv + tag + cifrato).toBase64());
}

QString Leggi(const QString& memorizzata) {
    if (!memorizzata.startsWith(kPrefisso)) return memorizzata;
    const QByteArray dati = QByteArray::fromBase64(memorizzata.mid(kPrefisso.size()).toLatin1());
    if (dati.size() < kIv + kTag) return {};
    const QByteArray k = chiave();
    if (k.isEmpty()) return {};
    const QByteArray iv = dati.left(kIv), tag = dati.mid(kIv, kTag), cifrato = dati.mid(kIv + kTag);
    QByteArray chiaro(cifrato.size() + kTag, Qt::Uninitialized);
    Ctx c;
    int n = 0, m = 0;
    if (EVP_DecryptInit_ex(c.p, EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(k.constData()),
                           reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
        EVP_DecryptUpdate(c.p, reinterpret_cast<unsigned char*>(chiaro.data()), &n,
                          reinterpret_cast<const unsigned char*>(cifrato.constData()),
                          int(cifrato.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.p, EVP_CTRL_GCM_SET_TAG, kTag, const_cast<char*>(tag.constData())) != 1 ||
        EVP_DecryptFinal_ex(c.p, reinterpret_cast<unsigned char*>(chiaro.data()) + n, &m) != 1)
        return {};
    chiaro.resize(n + m);
    return QString::fromUtf8(chiaro);
}

}  // namespace CustodiaPassword
