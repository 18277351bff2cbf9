/*
 * Runs a real SMTP server, a Python script built on aiosmtpd, and gives back the mail it accepted.
 * The constructor starts the script and learns the ports from the single line it prints. From then
 * on the two sides share only the "posta" folder: the script writes a pair of files for each
 * message, and messaggi() reads the pairs.
 */
#include "common/testing/ServerSmtp.h"

#include "common/testing/ProcessoServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

const char* const kScriptServerSmtp = R"PY(
import asyncio, json, os, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

cartella, utente, password, cert, chiave, implicita = sys.argv[1:7]
contesto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
contesto.load_cert_chain(cert, chiave)
numero = [0]

class Gestore:
    # A recipient whose name starts with "rifiuta" is refused, as a server
    # refuses an address it does not serve.
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("rifiuta"):
            return "550 Destinatario rifiutato"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        numero[0] += 1
        base = os.path.join(cartella, "messaggio-%04d" % numero[0])
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        busta = {"mittente": envelope.mail_from, "destinatari": envelope.rcpt_tos,
                 "utente": (session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else "")}
        with open(base + ".json.tmp", "w") as f:
            json.dump(busta, f)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 Messaggio accettato"

def autentica(server, session, envelope, mechanism, dati):
    ok = isinstance(dati, LoginPassword) and dati.login == utente.encode() and dati.password == password.encode()
    return AuthResult(success=ok, handled=False, auth_data=dati)

loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
def starttls():
    return SMTP(Gestore(), hostname="localhost", tls_context=contesto, require_starttls=True,
                authenticator=autentica, auth_required=True, auth_require_tls=True, loop=loop)
def in_chiaro():
    return SMTP(Gestore(), hostname="localhost", authenticator=autentica, auth_required=True,
                auth_require_tls=False, loop=loop)
def implicito():
    return SMTP(Gestore(), hostname="localhost", authenticator=autentica, auth_required=True,
                auth_require_tls=False, loop=loop)
s1 = loop.run_until_complete(loop.create_server(starttls, "127.0.0.1", 0))
s3 = loop.run_until_complete(loop.create_server(in_chiaro, "127.0.0.1", 0))
porta_implicita, motivo = 0, ""
if implicita == "1":
    try:
        s2 = loop.run_until_complete(loop.create_server(implicito, "127.0.0.1", 465, ssl=contesto))
        porta_implicita = 465
    except OSError as e:
        motivo = str(e)
print(s1.sockets[0].getsockname()[1], s3.sockets[0].getsockname()[1], porta_implicita, motivo, flush=True)
loop.run_forever()
)PY";

}  // namespace

ServerSmtpReale::ServerSmtpReale(const loopback::CertificatiDiProva& certificati, const QString& utente,
                                 const QString& password, bool tlsImplicito) {
    const QString d = dir_.path();
    QDir(d).mkpath(u"posta"_s);
    // The order of the list must match the names the script unpacks from its arguments. An empty
    // result means that the script was started.
    errore_ = loopback::AvviaScriptPython(
        processo_, d, kScriptServerSmtp, u"import aiosmtpd.smtp"_s,
        u"python3-aiosmtpd non installato (scripts/install-deps.sh)"_s,
        {d + u"/posta"_s, utente, password, QString::fromStdString(certificati.fileCertificato()),
         QString::fromStdString(certificati.fileChiave()), tlsImplicito ? u"1"_s : u"0"_s});
    if (!errore_.isEmpty()) return;
    // Waits at most 200 times 100 ms, about 20 seconds, for the line with the ports. A process
    // that has ended is given up only when no full line is left to read.
    for (int i = 0; i < 200 && porta_ == 0; ++i) {
        if (processo_.state() == QProcess::NotRunning && !processo_.canReadLine()) break;
        processo_.waitForReadyRead(100);
        if (processo_.canReadLine()) {
            const QString riga = QString::fromUtf8(processo_.readLine()).trimmed();
            // Three ports, then the rest as the reason: "40001 40002 0 no access" gives 40001,
            // 40002, 0 and "no access". Missing parts count as 0 or as empty text.
            const QStringList parti = riga.split(u' ');
            porta_ = parti.value(0).toInt();
            portaInChiaro_ = parti.value(1).toInt();
            portaImplicita_ = parti.value(2).toInt();
            erroreImplicito_ = parti.mid(3).join(u' ');
        }
    }
    // Only the STARTTLS port decides. A failure on port 465 leaves the server started and is
    // reported separately in erroreImplicito_.
    avviato_ = porta_ > 0;
    if (!avviato_)
        errore_ = u"server SMTP non avviato: "_s + QString::fromUtf8(processo_.readAllStandardError());
}

ServerSmtpReale::~ServerSmtpReale() {
    loopback::FermaProcesso(processo_);
}

// Reads the folder again at each call, so a later call also returns the messages that arrived in
// between.
std::vector<ServerSmtpReale::Messaggio> ServerSmtpReale::messaggi() const {
    std::vector<Messaggio> out;
    const QDir posta(dir_.path() + u"/posta"_s);
    // The numbers are padded to four digits, so sorting by name gives the order of arrival up to
    // 9999. The pattern leaves out the .json.tmp files still being written.
    for (const QString& nome : posta.entryList({u"messaggio-*.json"_s}, QDir::Files, QDir::Name)) {
        QFile busta(posta.filePath(nome));
        // Removes the five characters of ".json": "messaggio-0001.json" leads to
        // "messaggio-0001.eml".
        QFile eml(posta.filePath(nome.chopped(5) + u".eml"_s));
        // A pair that cannot be opened in full is left out, so the result may hold fewer messages
        // than the folder.
        if (!busta.open(QIODevice::ReadOnly) || !eml.open(QIODevice::ReadOnly)) continue;
        const QJsonObject o = QJsonDocument::fromJson(busta.readAll()).object();
        Messaggio m;
        m.mittente = o.value(u"mittente"_s).toString();
        for (const QJsonValue& v : o.value(u"destinatari"_s).toArray()) m.destinatari << v.toString();
        m.utente = o.value(u"utente"_s).toString();
        m.dati = eml.readAll();
        out.push_back(std::move(m));
    }
    return out;
}
