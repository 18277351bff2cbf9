/*
 * Checks how claFPA loads a signed .p7m invoice: the content is extracted beside the signed file
 * and then read as an ordinary invoice. Firmatario makes a key and certificate with the openssl
 * command, signs a sample invoice and passes the bytes to CaricaFattura. The tests separate three
 * results: a verified signature, a signature contradicted by the content, which is refused, and
 * one that can't be checked, which is read but marked in Errori and FirmaNonVerificabile.
 */
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "einvoice/claFPA.h"
#include "einvoice/tests/LetturaDiProva.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;
using namespace prova_lettura;

namespace {

// Signs files with a throw-away key and certificate made for the test.
struct Firmatario {
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    QDir cartella{run.dir.path()};
    // Kept in memory so that the extracted file can be compared with it byte for byte.
    QByteArray xml = fattura({corpo(u"F1"_s, u"2024-02-01"_s, {})});

    // Returns void because the ASSERT macros need it; a failure is recorded and leaves only this
    // function, not the caller. Static, so a test can run openssl with options of its own.
    static void openssl(const QStringList& argomenti) {
        QProcess p;
        p.start(u"openssl"_s, argomenti);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    Firmatario() {
        // Self-signed, with an unencrypted key so that no passphrase is asked for, and valid for
        // two days.
        openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
                 u"-subj"_s, u"/CN=Firmatario di prova"_s, u"-keyout"_s, cartella.filePath(u"chiave.pem"_s),
                 u"-out"_s, cartella.filePath(u"cert.pem"_s)});
        scrivi(cartella, u"contenuto.xml"_s, xml);
    }
    // The signed file's bytes (DER or Base64).
    QByteArray firma(const QString& forma = u"DER"_s) {
        const QString out = cartella.filePath(u"firmato"_s);
        // The content is embedded in the signature file (-nodetach), and -binary stops openssl
        // from converting line endings, which would break the byte comparison.
        openssl({u"cms"_s, u"-sign"_s, u"-nodetach"_s, u"-binary"_s, u"-md"_s, u"sha256"_s, u"-in"_s,
                 cartella.filePath(u"contenuto.xml"_s), u"-signer"_s, cartella.filePath(u"cert.pem"_s),
                 u"-inkey"_s, cartella.filePath(u"chiave.pem"_s), u"-outform"_s, forma, u"-out"_s, out});
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // percorso goes in as the .p7m path and, after a successful load, comes back as the path of
    // the extracted XML.
    bool leggi(const QByteArray& p7m, claFPA& f, QString& percorso) {
        percorso = scrivi(cartella, u"IT01234567890_00001.xml.p7m"_s, p7m);
        return f.CaricaFattura(percorso, false, false);
    }
    QString beside() const { return cartella.filePath(u"IT01234567890_00001.xml"_s); }
};

}  // namespace

TEST(FirmaP7m, VerifiedContentBesideTheSignedFile) {
    Firmatario t;
    for (const QString& forma : {u"DER"_s, u"PEM"_s}) {
        // An older, longer file of the same name is replaced whole.
        scrivi(t.cartella, u"IT01234567890_00001.xml"_s, QByteArray(200000, ' '));
        claFPA f;
        QString p;
        // The PEM form goes through the same .p7m name, so the encoding has to be recognised from
        // the content.
        ASSERT_TRUE(t.leggi(t.firma(forma), f, p)) << forma.toStdString();
        EXPECT_EQ(p, t.beside());
        // The signed file's path is kept here, since p now names the extracted one.
        EXPECT_EQ(f.PathNameOriginale, t.beside() + u".p7m"_s);
        EXPECT_EQ(f.IDFatturaPA, u"IT01234567890_00001"_s);
        EXPECT_EQ(f.Documenti.Item(1).NumeroDocumento, u"F1"_s);
        EXPECT_EQ(leggiFile(p), t.xml);
        EXPECT_EQ(f.Errori, QString());
    }
}

TEST(FirmaP7m, AlteredContentIsRefused) {
    Firmatario t;
    QByteArray p7m = t.firma();
    const qsizetype i = p7m.indexOf("<Numero>F1");
    ASSERT_GT(i, 0);
    // "<Numero>" takes 8 characters, so F is at i + 8 and the digit at i + 9. One byte replaces
    // another, which leaves the lengths in the DER structure right and only the digest wrong.
    p7m[i + 9] = '2';  // F1 -> F2
    claFPA f;
    QString p;
    EXPECT_FALSE(t.leggi(p7m, f, p));
    EXPECT_TRUE(
        t.prompt->last().startsWith(u"Errore durante l'estrazione dal file firmato digitalmente: "_s));
    // The fixed text is 59 characters long, so more than 60 means something was added to it.
    EXPECT_GT(t.prompt->last().size(), 60);  // the reason follows
    // A refusal leaves no extracted file behind and no document in the object.
    EXPECT_FALSE(QFileInfo::exists(t.beside()));
    EXPECT_EQ(f.Documenti.Count(), 0);

    // Not signed data at all.
    claFPA g;
    EXPECT_FALSE(t.leggi("non firmato", g, p));
    EXPECT_TRUE(
        t.prompt->last().startsWith(u"Errore durante l'estrazione dal file firmato digitalmente: "_s));
    EXPECT_FALSE(QFileInfo::exists(t.beside()));
}

TEST(FirmaP7m, SignatureThatCannotBeCheckedIsUnwrappedAndSaidSo) {
    Firmatario t;
    QByteArray p7m = t.firma();
    // The digest algorithm (SHA-256, 2.16.840.1.101.3.4.2.1) becomes one no
    // library knows (…2.127): the signature cannot be checked either way.
    const QByteArray sha256 = QByteArray::fromHex("0609608648016503040201");
    // Same 11 bytes with a different last one, so the encoded lengths around it still hold.
    const QByteArray ignoto = QByteArray::fromHex("060960864801650304027f");
    // If nothing were replaced, the signature would still verify and the test would not reach the
    // fallback.
    ASSERT_TRUE(p7m.contains(sha256));
    p7m.replace(sha256, ignoto);
    claFPA f;
    QString p;
    ASSERT_TRUE(t.leggi(p7m, f, p)) << t.prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(p, t.beside());
    EXPECT_EQ(leggiFile(p), t.xml);
    EXPECT_EQ(f.Documenti.Item(1).NumeroDocumento, u"F1"_s);
    // The load succeeded, yet Errori is not empty: a true result alone does not tell that the
    // signature was verified.
    EXPECT_TRUE(f.Errori.startsWith(u"Firma digitale non verificata ("_s)) << f.Errori.toStdString();
    EXPECT_TRUE(f.Errori.endsWith(u"il contenuto del file firmato è stato estratto senza verifica\n"_s));
    EXPECT_TRUE(f.FirmaNonVerificabile);
}

// A file signed without the signer's certificate (removed from the signed
// data): read, as the fallback says, but marked as a signature that could not
// be checked; a verified file is not.
TEST(FirmaP7m, SignerCertificateRemovedIsMarked) {
    Firmatario t;
    {
        // The same content signed with its certificate, to show that the mark stays off when the
        // check succeeds.
        claFPA f;
        QString p;
        ASSERT_TRUE(t.leggi(t.firma(), f, p));
        EXPECT_FALSE(f.FirmaNonVerificabile);
    }
    const QString out = t.cartella.filePath(u"senzacert"_s);
    // The certificate is still needed to sign; -nocerts only keeps it out of the output.
    Firmatario::openssl({u"cms"_s, u"-sign"_s, u"-nodetach"_s, u"-binary"_s, u"-nocerts"_s, u"-md"_s,
                         u"sha256"_s, u"-in"_s, t.cartella.filePath(u"contenuto.xml"_s), u"-signer"_s,
                         t.cartella.filePath(u"cert.pem"_s), u"-inkey"_s,
                         t.cartella.filePath(u"chiave.pem"_s), u"-outform"_s, u"DER"_s, u"-out"_s, out});
    claFPA f;
    QString p;
    ASSERT_TRUE(t.leggi(leggiFile(out), f, p)) << t.prompt->texts().join(u'|').toStdString();
    EXPECT_TRUE(f.FirmaNonVerificabile);
    EXPECT_EQ(f.Documenti.Item(1).NumeroDocumento, u"F1"_s);
    EXPECT_TRUE(f.Errori.startsWith(u"Firma digitale non verificata ("_s));
    // The content of a signed file never replaces another file beside it when
    // the caller asks so (the mailbox reader).
    scrivi(t.cartella, u"IT01234567890_00001.xml"_s, "<altro/>");
    claFPA g;
    // Without this flag an existing file is replaced, as the first test shows; with it, different
    // content beside the signed file is a refusal.
    g.flNonSostituireEstratto = true;
    EXPECT_FALSE(t.leggi(leggiFile(out), g, p));
    EXPECT_TRUE(t.prompt->last().startsWith(u"Il file "_s + t.beside() +
                                            u" è già presente con un contenuto diverso"_s))
        << t.prompt->last().toStdString();
    // The refusal must also leave the other file's bytes as they were.
    EXPECT_EQ(leggiFile(t.beside()), QByteArray("<altro/>"));
}
