/*
 * Checks an update package or folder against a signed list of file digests, and composes the text
 * of such a list. Both checks pass the raw manifest bytes and the signature to verificato, which
 * lets Leggi parse the text once the signature has verified. The file map that comes back is then
 * compared with the digests of the real content, streamed from disk or from the zip. Refusals go
 * through rifiuta, so callers test ok before they use contenuto; from Leggi alone, ok says nothing
 * about the signature.
 */
#include "common/security/Manifesto.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <memory>

namespace Manifesto {

namespace {

// A path of the manifest: relative, '/' form, no "." or ".." and no empty piece.
bool percorsoValido(const QString& p) {
    // Windows takes a backslash as a separator, so "..\x" would otherwise pass the split on '/'
    // below as one harmless-looking piece.
    if (p.isEmpty() || p.startsWith(u'/') || p.contains(u'\\') || p.contains(QChar(0))) return false;
    // The split keeps empty pieces, so "a//b" and "a/" are refused here, as is "a/../b" for its
    // middle piece.
    for (const QString& s : p.split(u'/'))
        if (s.isEmpty() || s == u"." || s == u"..") return false;
    return true;
}

// The manifest cannot hold its own digest, and the signature is made over the finished text, so
// neither can be listed. The whole relative path is compared: "sub/Manifesto.txt" counts as an
// ordinary file.
bool eManifesto(const QString& p) {
    return p == kNome || p == kFirma;
}

// The refusal is a fresh Esito: ok stays false and whatever was parsed before the failure does not
// reach the caller.
Esito rifiuta(const QString& motivo) {
    Esito e;
    e.errore = motivo;
    return e;
}

// A read error gives an empty array. Leggi admits only digests of 64 characters, so in
// VerificaCartella the comparison then fails and the file is refused.
QByteArray sha256File(QIODevice& d) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&d)) return {};
    return h.result().toHex();
}

// Signature, then the text: the manifest of the bytes given.
Esito verificato(const QByteArray& testo, const QByteArray& firma, const QString& chiavePem) {
    if (chiavePem.trimmed().isEmpty())
        return rifiuta(QStringLiteral("chiave pubblica degli aggiornamenti non impostata"));
    if (!VerificaFirma(testo, firma, chiavePem))
        return rifiuta(QStringLiteral("firma del manifesto non valida"));
    return Leggi(testo);
}

}  // namespace

bool VerificaFirma(const QByteArray& dati, const QByteArray& firma, const QString& chiavePem) {
    if (chiavePem.isEmpty() || firma.isEmpty()) return false;
    const QByteArray pem = chiavePem.toLatin1();
    // BIO_new_mem_buf does not copy the bytes: pem must outlive bio, which holds because it is
    // declared first.
    std::unique_ptr<BIO, void (*)(BIO*)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free_all);
    if (!bio) return false;
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> chiave(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!chiave) return false;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const int tipo = EVP_PKEY_get_base_id(chiave.get());
    // Ed25519 and Ed448 do their own hashing, and OpenSSL wants a null digest for them. They also
    // work only through the one-shot EVP_DigestVerify, not through update calls.
    const EVP_MD* md = (tipo == EVP_PKEY_ED25519 || tipo == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, chiave.get()) != 1) return false;
    // A mismatch and an internal error both return something other than 1, so both count as not
    // verified.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(firma.constData()),
                            size_t(firma.size()), reinterpret_cast<const unsigned char*>(dati.constData()),
                            size_t(dati.size())) == 1;
}

QByteArray Sha256(const QByteArray& dati) {
    return QCryptographicHash::hash(dati, QCryptographicHash::Sha256).toHex();
}

Esito Leggi(const QByteArray& testo) {
    Esito e;
    for (QByteArray riga : testo.split('\n')) {
        // With CRLF line ends the '\r' would otherwise stay at the end of the path, which is not
        // trimmed.
        if (riga.endsWith('\r')) riga.chop(1);
        if (riga.trimmed().isEmpty()) continue;
        // The first '=' divides the line, so "File=<digest> a=b.txt" gives 4 here and the path
        // keeps its own '='.
        const qsizetype uguale = riga.indexOf('=');
        const QString chiave = QString::fromUtf8(riga.left(uguale)).trimmed();
        const QString valore = QString::fromUtf8(riga.mid(uguale + 1));
        if (uguale < 0)
            return rifiuta(QStringLiteral("riga del manifesto non valida: ") + QString::fromUtf8(riga));
        if (chiave == u"Prodotto") {
            e.contenuto.prodotto = valore.trimmed();
        } else if (chiave == u"Versione") {
            e.contenuto.versione = valore.trimmed();
        } else if (chiave == u"File") {
            // The first space ends the digest, at index 64 in a valid line; later spaces belong to
            // the path, as in "my file.txt".
            const qsizetype spazio = valore.indexOf(u' ');
            const QByteArray digest = valore.left(spazio).toLatin1().toLower();
            const QString percorso = valore.mid(spazio + 1);
            bool esadecimale = digest.size() == 64;
            // Lower case matters beyond this test: the digest is later compared byte for byte with
            // the output of toHex().
            for (char c : digest) esadecimale = esadecimale && QByteArrayView("0123456789abcdef").contains(c);
            if (spazio < 0 || !esadecimale || !percorsoValido(percorso) || eManifesto(percorso))
                return rifiuta(QStringLiteral("riga del manifesto non valida: ") + QString::fromUtf8(riga));
            // emplace leaves an existing entry alone and reports false, so two digests for one
            // path refuse the manifest instead of one silently winning.
            if (!e.contenuto.file.emplace(percorso, digest).second)
                return rifiuta(QStringLiteral("file ripetuto nel manifesto: ") + percorso);
        } else {
            return rifiuta(QStringLiteral("riga del manifesto non valida: ") + QString::fromUtf8(riga));
        }
    }
    if (e.contenuto.prodotto.isEmpty() || e.contenuto.versione.isEmpty())
        return rifiuta(QStringLiteral("prodotto o versione mancanti nel manifesto"));
    e.ok = true;
    return e;
}

Esito VerificaCartella(const QString& cartella, const QString& chiavePem) {
    const QDir d(cartella);
    QFile m(d.filePath(kNome)), f(d.filePath(kFirma));
    if (!m.open(QIODevice::ReadOnly) || !f.open(QIODevice::ReadOnly))
        return rifiuta(QStringLiteral("manifesto firmato mancante (") + kNome + QStringLiteral(", ") +
                       kFirma + u')');
    Esito e = verificato(m.readAll(), f.readAll(), chiavePem);
    if (!e.ok) return e;
    for (const auto& [percorso, digest] : e.contenuto.file) {
        const QString p = d.filePath(percorso);
        QFile file(p);
        // QFile follows links, so without the link test the digest would be taken from the target,
        // wherever it lies.
        if (QFileInfo(p).isSymLink() || !file.open(QIODevice::ReadOnly))
            return rifiuta(QStringLiteral("file del manifesto mancante: ") + percorso);
        if (sha256File(file) != digest) return rifiuta(QStringLiteral("file alterato: ") + percorso);
    }
    return e;
}

Esito VerificaZip(const QString& zip, const QString& chiavePem) {
    int codice = 0;
    // zip_discard closes the archive without writing anything back to it.
    std::unique_ptr<zip_t, void (*)(zip_t*)> z(
        zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &codice), [](zip_t* p) {
            if (p) zip_discard(p);
        });
    if (!z) return rifiuta(QStringLiteral("pacchetto non leggibile"));
    // Streams one entry into memory, into a hash, or both. zip_fread gives 0 at the end and a
    // negative number on error, so the last test tells a complete read from a broken one.
    auto leggiVoce = [&](zip_int64_t i, QByteArray* dati, QCryptographicHash* h) -> bool {
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> zf(zip_fopen_index(z.get(), zip_uint64_t(i), 0),
                                                             zip_fclose);
        if (!zf) return false;
        char buf[65536];
        zip_int64_t letti;
        while ((letti = zip_fread(zf.get(), buf, sizeof buf)) > 0) {
            if (dati) dati->append(buf, letti);
            if (h) h->addData(QByteArrayView(buf, letti));
        }
        return letti == 0;
    };
    // The manifest and its signature are read into memory first.
    QByteArray testo, firma;
    const zip_int64_t nm = zip_name_locate(z.get(), kNome.toUtf8().constData(), 0);
    const zip_int64_t nf = zip_name_locate(z.get(), kFirma.toUtf8().constData(), 0);
    if (nm < 0 || nf < 0 || !leggiVoce(nm, &testo, nullptr) || !leggiVoce(nf, &firma, nullptr))
        return rifiuta(QStringLiteral("manifesto firmato mancante nel pacchetto"));
    Esito e = verificato(testo, firma, chiavePem);
    if (!e.ok) return e;
    // A working copy: entries are crossed off it as they are met, while e keeps the full list for
    // the caller.
    std::map<QString, QByteArray> attesi = e.contenuto.file;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nome = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!nome) return rifiuta(QStringLiteral("pacchetto non leggibile"));
        const QString voce = QString::fromUtf8(nome);
        if (voce.endsWith(u'/') || i == nm || i == nf) continue;
        auto it = attesi.find(voce);
        // A second entry with the same name also ends here, because the first one was already
        // erased from attesi. So does a second manifest entry, since Leggi never lets that name
        // into the list.
        if (it == attesi.end()) return rifiuta(QStringLiteral("file non compreso nel manifesto: ") + voce);
        QCryptographicHash h(QCryptographicHash::Sha256);
        if (!leggiVoce(i, nullptr, &h) || h.result().toHex() != it->second)
            return rifiuta(QStringLiteral("file alterato: ") + voce);
        attesi.erase(it);
    }
    // What is left was listed but never met in the package; the first path in map order is named.
    if (!attesi.empty())
        return rifiuta(QStringLiteral("file del manifesto mancante: ") + attesi.begin()->first);
    return e;
}

QByteArray Componi(const QString& prodotto, const QString& versione, const QString& cartella) {
    QByteArray t = "Prodotto=" + prodotto.toUtf8() + "\nVersione=" + versione.toUtf8() + '\n';
    const QDir d(cartella);
    QDirIterator it(cartella, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList nomi;
    while (it.hasNext()) nomi << d.relativeFilePath(it.next());
    // The iterator's order depends on the file system; sorting makes the same files give the same
    // text.
    nomi.sort();
    for (const QString& p : nomi) {
        if (eManifesto(p)) continue;
        QFile f(d.filePath(p));
        if (!f.open(QIODevice::ReadOnly)) continue;
        t += "File=" + sha256File(f) + ' ' + p.toUtf8() + '\n';
    }
    return t;
}

}  // namespace Manifesto
