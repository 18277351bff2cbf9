#pragma once
// Certified-mail envelopes for the tests, as a provider makes them: a CA of
// providers and one provider's certificate made by the test with openssl, and
// S/MIME signed envelopes (the provider's signature over the certification data
// daticert.xml and the carried message postacert.eml).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <stdexcept>
#include <utility>

namespace prova_pec {

using namespace Qt::StringLiterals;

using File = QList<std::pair<QString, QByteArray>>;

inline QByteArray base64Righe(const QByteArray& dati) {
    const QByteArray b = dati.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
    return out;
}

inline QByteArray escXml(const QString& t) {
    return t.toHtmlEscaped().toUtf8();
}

// What one envelope says.
struct Busta {
    QString oggetto;  // the original subject
    QString data = u"Wed, 05 Feb 2025 10:00:00 +0100"_s;
    File file;                                       // the carried message's attachments
    QString mittente = u"sdi01@pec.fatturapa.it"_s;  // the certified sender
    QString tipo = u"posta-certificata"_s;           // or "avvenuta-consegna"
    QString consegna = u"sdi01@pec.fatturapa.it"_s;  // a receipt: the address delivered to
    QString destinatario = u"ente@pec.prova.it"_s;   // the certified recipient
    // The envelope's own headers, outside the signature.
    QString da;         // From; empty: "Per conto di: <mittente>" <posta-certificata@…>
    QString rispondiA;  // Reply-To; empty: the sender
};

class GestorePec {
  public:
    // nome: the provider's name in its certificate. A second GestorePec has a CA of
    // its own, which the first one's bundle does not trust.
    explicit GestorePec(const QString& nome = u"Gestore PEC di prova"_s) {
        if (!dir_.isValid()) throw std::runtime_error("cartella temporanea non creata");
        openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
                 u"-subj"_s, u"/CN=CA di "_s + nome, u"-keyout"_s, p(u"ca.key"_s), u"-out"_s,
                 p(u"ca.pem"_s)});
        openssl({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-subj"_s, u"/CN="_s + nome,
                 u"-keyout"_s, p(u"gestore.key"_s), u"-out"_s, p(u"gestore.csr"_s)});
        openssl({u"x509"_s, u"-req"_s, u"-in"_s, p(u"gestore.csr"_s), u"-CA"_s, p(u"ca.pem"_s), u"-CAkey"_s,
                 p(u"ca.key"_s), u"-CAcreateserial"_s, u"-days"_s, u"2"_s, u"-out"_s, p(u"gestore.pem"_s)});
    }
    // The bundle of the providers' certificates to trust (the CA).
    QString fileCA() const { return p(u"ca.pem"_s); }
    // The provider's own certificate alone, as a bundle.
    QString fileGestore() const { return p(u"gestore.pem"_s); }

    // Another certificate named nome (also its files' name), issued by the CA or by
    // the certificate emittente made before, with the extension lines given
    // (e.g. "extendedKeyUsage=clientAuth").
    void certificato(const QString& nome, const QString& estensioni,
                     const QString& emittente = u"ca"_s) const {
        scrivi(nome + u".ext"_s, estensioni.toUtf8() + "\n");
        openssl({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-subj"_s, u"/CN="_s + nome,
                 u"-keyout"_s, p(nome + u".key"_s), u"-out"_s, p(nome + u".csr"_s)});
        openssl({u"x509"_s, u"-req"_s, u"-in"_s, p(nome + u".csr"_s), u"-CA"_s, p(emittente + u".pem"_s),
                 u"-CAkey"_s, p(emittente + u".key"_s), u"-CAcreateserial"_s, u"-days"_s, u"2"_s,
                 u"-extfile"_s, p(nome + u".ext"_s), u"-out"_s, p(nome + u".pem"_s)});
    }

    // The whole message as it lands in the mailbox, signed by the provider's
    // certificate or by another one made by certificato(); catena: a certificate
    // made before, carried in the envelope beside the signer's.
    QByteArray firma(const Busta& b, const QString& firmatario = u"gestore"_s,
                     const QString& catena = {}) const {
        const QByteArray ente = b.destinatario.toUtf8();
        const bool ricevuta = b.tipo == u"avvenuta-consegna"_s;
        QByteArray dati =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<postacert tipo=\"" + b.tipo.toUtf8() +
            "\" errore=\"nessuno\"><intestazione><mittente>" + escXml(b.mittente) +
            "</mittente><destinatari tipo=\"certificato\">" + escXml(ricevuta ? b.consegna : b.destinatario) +
            "</destinatari><risposte>" + escXml(b.mittente) + "</risposte><oggetto>" + escXml(b.oggetto) +
            "</oggetto></intestazione><dati><gestore-emittente>Gestore di prova</gestore-emittente>"
            "<data zona=\"+0100\"><giorno>05/02/2025</giorno><ora>10:00:00</ora></data>"
            "<identificativo>opec.prova</identificativo><msgid>&lt;prova@sdi&gt;</msgid>" +
            (ricevuta ? "<consegna>" + escXml(b.consegna) + "</consegna>" : QByteArray()) +
            "</dati></postacert>\r\n";
        QByteArray entita =
            "Content-Type: multipart/mixed; boundary=\"BUSTA\"\r\n\r\n"
            "--BUSTA\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nMessaggio di posta certificata\r\n"
            "--BUSTA\r\nContent-Type: application/xml; name=\"daticert.xml\"\r\n"
            "Content-Disposition: inline; filename=\"daticert.xml\"\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\n" +
            base64Righe(dati);
        if (!ricevuta) {
            QByteArray interno =
                "From: " + b.mittente.toUtf8() + "\r\nTo: " + ente + "\r\nSubject: " + b.oggetto.toUtf8() +
                "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"INT\"\r\n\r\n"
                "--INT\r\nContent-Type: text/plain\r\n\r\nMessaggio del sistema di interscambio\r\n";
            for (const auto& [nome, contenuto] : b.file)
                interno += "--INT\r\nContent-Type: application/octet-stream; name=\"" + nome.toUtf8() +
                           "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
                           "filename=\"" +
                           nome.toUtf8() + "\"\r\n\r\n" + base64Righe(contenuto);
            interno += "--INT--\r\n";
            entita +=
                "--BUSTA\r\nContent-Type: message/rfc822; name=\"postacert.eml\"\r\n"
                "Content-Disposition: attachment; filename=\"postacert.eml\"\r\n\r\n" +
                interno;
        }
        entita += "--BUSTA--\r\n";
        scrivi(u"entita.eml"_s, entita);
        QStringList a = {u"cms"_s,           u"-sign"_s,
                         u"-in"_s,           p(u"entita.eml"_s),
                         u"-signer"_s,       p(firmatario + u".pem"_s),
                         u"-inkey"_s,        p(firmatario + u".key"_s),
                         u"-crlfeol"_s,      u"-out"_s,
                         p(u"firmata.eml"_s)};
        if (!catena.isEmpty()) a << u"-certfile"_s << p(catena + u".pem"_s);
        openssl(a);
        return intestazione(b) + leggi(u"firmata.eml"_s);
    }

    // A signed invoice file (".p7m", DER) over contenuto, made with this provider's
    // key; conCertificato false: the signer's certificate left out of it.
    QByteArray p7m(const QByteArray& contenuto, bool conCertificato = true) const {
        scrivi(u"fattura.xml"_s, contenuto);
        QStringList a = {u"cms"_s,    u"-sign"_s,          u"-nodetach"_s, u"-binary"_s,
                         u"-in"_s,    p(u"fattura.xml"_s), u"-signer"_s,   p(u"gestore.pem"_s),
                         u"-inkey"_s, p(u"gestore.key"_s), u"-outform"_s,  u"DER"_s,
                         u"-out"_s,   p(u"fattura.p7m"_s)};
        if (!conCertificato) a << u"-nocerts"_s;
        openssl(a);
        return leggi(u"fattura.p7m"_s);
    }

    // The same envelope's headers on an entity that nobody signed (an ordinary mail).
    static QByteArray nonFirmata(const Busta& b, const QByteArray& entita) {
        return intestazione(b) + "MIME-Version: 1.0\r\n" + entita;
    }

  private:
    static QByteArray intestazione(const Busta& b) {
        const bool ricevuta = b.tipo == u"avvenuta-consegna"_s;
        const QByteArray da = b.da.isEmpty() ? (ricevuta ? QByteArray("posta-certificata@pec.gestore.it")
                                                         : "\"Per conto di: " + b.mittente.toUtf8() +
                                                               "\" <posta-certificata@pec.gestore.it>")
                                             : b.da.toUtf8();
        return "From: " + da +
               "\r\nReply-To: " + (b.rispondiA.isEmpty() ? b.mittente : b.rispondiA).toUtf8() +
               "\r\nTo: " + b.destinatario.toUtf8() +
               "\r\nSubject: " + (ricevuta ? "CONSEGNA: " : "POSTA CERTIFICATA: ") + b.oggetto.toUtf8() +
               "\r\nDate: " + b.data.toUtf8() + "\r\n";
    }
    QString p(const QString& nome) const { return QDir(dir_.path()).filePath(nome); }
    void scrivi(const QString& nome, const QByteArray& dati) const {
        QFile f(p(nome));
        if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size())
            throw std::runtime_error("file di prova non scritto");
    }
    QByteArray leggi(const QString& nome) const {
        QFile f(p(nome));
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("file di prova non letto");
        return f.readAll();
    }
    static void openssl(const QStringList& argomenti) {
        QProcess pr;
        pr.start(u"openssl"_s, argomenti);
        if (!pr.waitForFinished(60000) || pr.exitCode() != 0)
            throw std::runtime_error("openssl: " + pr.readAllStandardError().toStdString());
    }
    QTemporaryDir dir_;
};

}  // namespace prova_pec
