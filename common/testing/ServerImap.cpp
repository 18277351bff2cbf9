/*
 * Gives a mailbox reader two IMAP peers to talk to: a small one written here and a real Dovecot
 * process. For the first, a test fills a map of messages and a list of UIDs to fail; the command
 * loop of a connection reads both and records what it receives, with one mutex guarding this
 * shared state. For the second, the constructor writes a whole configuration into a temporary
 * folder, starts the server and waits for its two ports. Messages then go in as Maildir files and
 * the read flag comes back from the file names, so the test itself needs no IMAP for either.
 */
#include "common/testing/ServerImap.h"

#include "common/testing/ProcessoServer.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace loopback {

// The handler uses members that are initialised after the base class, so it must not be called
// before this constructor has ended.
ImapServer::ImapServer(const CertificatiDiProva& c, bool implicito, QString utente, QString password)
    : TcpServer([this](int fd) { serveImap(fd); }),
      utente_(std::move(utente)),
      password_(std::move(password)),
      implicito_(implicito) {
    usaTls(c, false, implicito);
}

void ImapServer::aggiungi(qint64 uid, const QDate& data, const QByteArray& messaggio) {
    std::lock_guard<std::mutex> l(mutex_);
    // A second message with the same UID replaces the first. The map keeps the UIDs in ascending
    // order, which is also the order of the search answer.
    messaggi_[uid] = {data, messaggio};
}

void ImapServer::falliscaFetch(qint64 uid) {
    std::lock_guard<std::mutex> l(mutex_);
    // The UID need not be in the mailbox yet, and adding it twice changes nothing because the list
    // is only searched.
    falliti_.push_back(uid);
}

std::vector<std::string> ImapServer::comandi() const {
    std::lock_guard<std::mutex> l(mutex_);
    // The caller gets a copy made under the lock, so it can go through it while a session is still
    // adding commands.
    return comandi_;
}

bool ImapServer::loginInChiaro() const {
    std::lock_guard<std::mutex> l(mutex_);
    return loginInChiaro_;
}

namespace {

// The header lines of the named fields.
QByteArray campi(const QByteArray& messaggio, const QList<QByteArray>& nomi) {
    // Cuts after the CRLF of the last header line and leaves out the blank line: "Subject:
    // a\r\n\r\nbody" has the mark at 10, so the first 12 bytes are kept. A message without a blank
    // line is taken as all header.
    const qsizetype fine = messaggio.indexOf("\r\n\r\n");
    const QByteArray testa = fine >= 0 ? messaggio.left(fine + 2) : messaggio;
    QByteArray out;
    bool dentro = false;
    for (const QByteArray& riga : testa.split('\n')) {
        // The split leaves an empty piece after the last newline. The other pieces keep their
        // '\r', so adding '\n' gives back the original CRLF.
        if (riga.isEmpty()) continue;
        // A line that starts with a space or tab continues the field above it, so it shares that
        // field's fate.
        if (riga.startsWith(' ') || riga.startsWith('\t')) {
            if (dentro) out += riga + '\n';
            continue;
        }
        // Field names are compared in upper case; the caller must pass its list in upper case too.
        const QByteArray nome = riga.left(riga.indexOf(':')).trimmed().toUpper();
        dentro = nomi.contains(nome);
        if (dentro) out += riga + '\n';
    }
    // The blank line closes the header block even when no field matched; the result is then these
    // two bytes alone.
    return out + "\r\n";
}

}  // namespace

void ImapServer::serveImap(int fd) {
    // True until TLS is on. It decides whether STARTTLS is offered and whether a LOGIN can
    // succeed, so it must change only after the handshake.
    bool inChiaro = !implicito_;
    bool autenticato = false;
    writeAll(fd, "* OK test IMAP ready\r\n");
    std::string riga;
    while (readLine(fd, riga)) {
        const QByteArray r = QByteArray::fromStdString(riga);
        const qsizetype sp = r.indexOf(' ');
        // A line without a space has no command after its tag, and is passed over without an
        // answer.
        if (sp < 0) continue;
        const std::string tag = r.left(sp).toStdString();
        const QByteArray comando = r.mid(sp + 1);
        // The upper-case copy serves only to recognise the verb. Arguments are taken from the
        // command as received, since the password must keep its case.
        const QByteArray su = comando.toUpper();
        {
            std::lock_guard<std::mutex> l(mutex_);
            // Only the verb of a LOGIN is kept, so the credentials do not end up in the list a
            // test may print. Commands are stored without their tag.
            comandi_.push_back(su.startsWith("LOGIN") ? std::string("LOGIN") : comando.toStdString());
        }
        if (su.startsWith("CAPABILITY")) {
            writeAll(fd, std::string("* CAPABILITY IMAP4rev1") + (inChiaro ? " STARTTLS" : "") + "\r\n" +
                             tag + " OK done\r\n");
        } else if (su.startsWith("STARTTLS") && inChiaro) {
            // The OK must leave in clear text before the handshake, because the client starts TLS
            // only after reading it. If the handshake fails the session ends, as the stream can no
            // longer be read as lines.
            writeAll(fd, tag + " OK begin TLS\r\n");
            if (!startTls(fd)) return;
            inChiaro = false;
        } else if (su.startsWith("LOGIN")) {
            // A login in clear is noted for the test and then refused below, even with the right
            // password.
            if (inChiaro) {
                std::lock_guard<std::mutex> l(mutex_);
                loginInChiaro_ = true;
            }
            // Skips "LOGIN " and expects exactly two words, so neither the user nor the password
            // may contain a space. Surrounding quotes are removed, while backslash escapes are
            // left as they are.
            const QList<QByteArray> p = comando.mid(6).split(' ');
            auto pulisci = [](QByteArray v) {
                if (v.startsWith('"')) v = v.mid(1, v.size() - 2);
                return QString::fromUtf8(v);
            };
            // Set again by each LOGIN: a failed one also ends an earlier successful login.
            autenticato =
                !inChiaro && p.size() == 2 && pulisci(p[0]) == utente_ && pulisci(p[1]) == password_;
            writeAll(fd,
                     tag + (autenticato ? " OK logged in\r\n" : " NO [AUTHENTICATIONFAILED] invalid\r\n"));
        } else if (su.startsWith("LOGOUT")) {
            writeAll(fd, "* BYE\r\n" + tag + " OK bye\r\n");
            // LOGOUT is handled before the login check, so a client can leave without having
            // logged in. The commands after that check all need a login.
            return;
        } else if (!autenticato) {
            writeAll(fd, tag + " BAD not authenticated\r\n");
        } else if (su.startsWith("SELECT")) {
            // The mailbox name is not looked at: there is one set of messages, whatever name is
            // selected.
            std::lock_guard<std::mutex> l(mutex_);
            writeAll(fd, "* " + std::to_string(messaggi_.size()) + " EXISTS\r\n" + tag +
                             " OK [READ-WRITE] done\r\n");
        } else if (su.startsWith("UID SEARCH SINCE ")) {
            // The date follows the 17 characters of the prefix, as in "5-Mar-2024". The C locale
            // keeps the month names English on any machine. A date that cannot be read puts no
            // limit on the search, and the day itself is included.
            const QDate dal = QLocale::c().toDate(QString::fromLatin1(comando.mid(17)), u"d-MMM-yyyy"_s);
            std::string risposta = "* SEARCH";
            {
                std::lock_guard<std::mutex> l(mutex_);
                for (const auto& [uid, m] : messaggi_)
                    if (!dal.isValid() || m.first >= dal) risposta += ' ' + std::to_string(uid);
            }
            writeAll(fd, risposta + "\r\n" + tag + " OK done\r\n");
        } else if (su.startsWith("UID FETCH ")) {
            const QByteArray resto = comando.mid(10);
            // The set is everything up to the first space, read as single UIDs: "7,9 (BODY[])"
            // gives 7 and 9.
            const QList<QByteArray> insieme = resto.left(resto.indexOf(' ')).split(',');
            static const QRegularExpression nomiCampi(u"HEADER\\.FIELDS \\(([^)]*)\\)"_s,
                                                      QRegularExpression::CaseInsensitiveOption);
            // A match means that only header fields are wanted; otherwise the whole message is
            // sent. The names are put in upper case for campi(), while the answer repeats them as
            // the client wrote them.
            const auto m = nomiCampi.match(QString::fromLatin1(resto));
            QList<QByteArray> nomi;
            if (m.hasMatch())
                for (const QString& n : m.captured(1).split(u' ', Qt::SkipEmptyParts))
                    nomi << n.toUpper().toLatin1();
            bool fallito = false;
            std::string out;
            int seq = 0;
            {
                std::lock_guard<std::mutex> l(mutex_);
                for (const QByteArray& u : insieme) {
                    const qint64 uid = u.toLongLong();
                    ++seq;
                    const auto it = messaggi_.find(uid);
                    // An unknown UID adds nothing to the answer and is no error, as IMAP has it
                    // for UID FETCH.
                    if (it == messaggi_.end()) continue;
                    // Only a fetch of the whole message fails, so a client can still read the
                    // header of the same UID.
                    if (!m.hasMatch() && std::find(falliti_.begin(), falliti_.end(), uid) != falliti_.end()) {
                        fallito = true;
                        break;
                    }
                    const QByteArray dati = m.hasMatch() ? campi(it->second.second, nomi) : it->second.second;
                    const std::string sezione =
                        m.hasMatch() ? "BODY[HEADER.FIELDS (" + m.captured(1).toStdString() + ")]"
                                     : std::string("BODY[]");
                    // The number in braces tells the client how many bytes to read before the
                    // closing parenthesis, so it must be the size of exactly the data that
                    // follows.
                    out += "* " + std::to_string(seq) + " FETCH (UID " + std::to_string(uid) + ' ' + sezione +
                           " {" + std::to_string(dati.size()) + "}\r\n" + dati.toStdString() + ")\r\n";
                }
            }
            // On failure the messages already gathered are dropped: fetching 7,9 with 9 set to
            // fail sends only the NO, without message 7.
            writeAll(fd, fallito ? tag + " NO fetch failed\r\n" : out + tag + " OK done\r\n");
        } else {
            writeAll(fd, tag + " BAD unknown\r\n");
        }
    }
}

}  // namespace loopback

namespace {

// Hands a folder and all it contains to another user. Only root can do so; for other users the
// files already belong to whoever runs the test. With the error code, a folder that cannot be
// opened gives an empty loop instead of an exception.
void cediA(const QString& percorso, unsigned uid, unsigned gid) {
    if (::geteuid() != 0) return;
    std::error_code ec;
    (void)::chown(percorso.toLocal8Bit().constData(), uid, gid);
    for (const auto& e : std::filesystem::recursive_directory_iterator(percorso.toStdString(), ec))
        (void)::chown(e.path().c_str(), uid, gid);
}

}  // namespace

ServerDovecot::ServerDovecot(const loopback::CertificatiDiProva& certificati, QString utente,
                             QString password)
    : utente_(std::move(utente)) {
    // With a list of paths given, only /usr/sbin is searched and PATH is not.
    QString programma = QStandardPaths::findExecutable(u"dovecot"_s, {u"/usr/sbin"_s});
    if (programma.isEmpty()) {
        errore_ = u"dovecot non installato (scripts/install-deps.sh)"_s;
        return;
    }
    const QString d = dir_.path();
    // The server's own processes must reach the folder and the certificates.
    ::chmod(d.toLocal8Bit().constData(), 0755);
    // As root, Dovecot runs its processes under its packaged users; otherwise
    // under the user running the test.
    QString interno, gruppo, login;
    if (::geteuid() == 0) {
        const passwd* pw = ::getpwnam("dovecot");
        if (!pw || !::getpwnam("dovenull")) {
            errore_ = u"utenti di dovecot mancanti (scripts/install-deps.sh)"_s;
            return;
        }
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
        interno = login = u"dovecot"_s;
        login = u"dovenull"_s;
        gruppo = u"dovecot"_s;
    } else {
        const passwd* pw = ::getpwuid(::geteuid());
        uid_ = ::geteuid();
        gid_ = ::getegid();
        interno = login = QString::fromLocal8Bit(pw ? pw->pw_name : "");
        gruppo = QString::number(gid_);
    }
    QFile::copy(QString::fromStdString(certificati.fileCertificato()), d + u"/cert.pem"_s);
    QFile::copy(QString::fromStdString(certificati.fileChiave()), d + u"/key.pem"_s);
    QFile(d + u"/key.pem"_s).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A Maildir needs all three folders. The path must agree with the home given in the
    // configuration, and they must exist before cediA() so that they change owner too.
    for (const char* c : {"Maildir/cur", "Maildir/new", "Maildir/tmp"})
        QDir(d).mkpath(u"home/"_s + utente_ + u'/' + QLatin1StringView(c));
    {
        QFile f(d + u"/passwd"_s);
        if (!f.open(QIODevice::WriteOnly)) return;
        // One passwd-file line, with the fields after the password left empty because the static
        // userdb gives uid, gid and home. A ':' in the user or password would shift the fields.
        f.write((utente_ + u":{PLAIN}"_s + password + u"::::::\n"_s).toUtf8());
    }
    cediA(d + u"/home"_s, uid_, gid_);
    portaTls_ = loopback::PortaLibera();
    portaStart_ = loopback::PortaLibera();
    // Keeps the server's run files, state and log inside the scratch folder. The two zero limits
    // admit mail users with low ids, which Dovecot refuses by default, and the empty chroot
    // settings let it run without root. Plain-text login stays refused until TLS is on.
    const QString conf = u"base_dir = "_s + d + u"/run\nstate_dir = "_s + d + u"/state\nlog_path = "_s + d +
                         u"/dovecot.log\ninstance_name = prova"_s + QString::number(portaTls_) +
                         u"\nprotocols = imap\nlisten = 127.0.0.1\nssl = required\nssl_cert = <"_s + d +
                         u"/cert.pem\nssl_key = <"_s + d +
                         u"/key.pem\ndisable_plaintext_auth = yes\nauth_mechanisms = plain login\n"
                         u"first_valid_uid = 0\nfirst_valid_gid = 0\n"
                         u"passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u "_s +
                         d + u"/passwd\n}\nuserdb {\n  driver = static\n  args = uid="_s +
                         QString::number(uid_) + u" gid="_s + QString::number(gid_) + u" home="_s + d +
                         u"/home/%u\n}\nmail_location = maildir:~/Maildir\n"
                         u"default_internal_user = "_s +
                         interno + u"\ndefault_internal_group = "_s + gruppo + u"\ndefault_login_user = "_s +
                         login +
                         u"\nservice anvil {\n  chroot =\n}\nservice imap-login {\n  chroot =\n"
                         u"  inet_listener imap {\n    address = 127.0.0.1\n    port = "_s +
                         QString::number(portaStart_) +
                         u"\n  }\n  inet_listener imaps {\n    address = 127.0.0.1\n    port = "_s +
                         QString::number(portaTls_) + u"\n    ssl = yes\n  }\n}\n"_s;
    {
        QFile f(d + u"/dovecot.conf"_s);
        if (!f.open(QIODevice::WriteOnly) || f.write(conf.toUtf8()) < 0) {
            errore_ = u"configurazione di dovecot non scritta"_s;
            return;
        }
    }
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    // With -F the server stays in the foreground, so the process held here is Dovecot itself and
    // can be stopped by the destructor.
    processo_.start(programma, {u"-F"_s, u"-c"_s, d + u"/dovecot.conf"_s});
    // Up to 100 rounds with pauses of 50 ms, about five seconds plus the probes. Both ports must
    // answer in the same round.
    for (int i = 0; i < 100 && !avviato_; ++i) {
        if (processo_.state() == QProcess::NotRunning) break;
        avviato_ = loopback::Risponde(portaTls_) && loopback::Risponde(portaStart_);
        if (!avviato_) QThread::msleep(50);
    }
    if (!avviato_) {
        // The configuration sends the server's messages to this file, so the reason for a failed
        // start is looked for here as well as in its output.
        QFile log(d + u"/dovecot.log"_s);
        errore_ = u"dovecot non avviato: "_s + QString::fromUtf8(processo_.readAll()) +
                  (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString());
    }
}

// Stops the server before the members go: the temporary folder it works in is removed with them.
ServerDovecot::~ServerDovecot() {
    loopback::FermaProcesso(processo_);
}

void ServerDovecot::deposita(const QByteArray& messaggio, const QDateTime& arrivo) {
    // The third message is named "3.prova"; letto() finds it again by that number.
    const QString nome = dir_.path() + u"/home/"_s + utente_ + u"/Maildir/new/"_s +
                         QString::number(++contatore_) + u".prova"_s;
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(messaggio);
    // The file is closed before its time is set, since writing the buffered data later would
    // change the time again.
    f.close();
    if (arrivo.isValid()) {
        // The server takes a message's arrival from its file's time.
        QFile t(nome);
        if (t.open(QIODevice::ReadWrite)) t.setFileTime(arrivo, QFileDevice::FileModificationTime);
    }
    // As root the new file would belong to root, so it goes to the user under which the
    // configuration has the mail read.
    if (::geteuid() == 0) (void)::chown(nome.toLocal8Bit().constData(), uid_, gid_);
}

bool ServerDovecot::letto(int n) const {
    // Maildir keeps the flags after ":2," in the file's name, once the server has
    // moved it from new/ to cur/.
    const QDir cur(dir_.path() + u"/home/"_s + utente_ + u"/Maildir/cur"_s);
    // The dot is part of the prefix, so 1 does not match "11.prova". With "1.prova:2,S" the part
    // after ":2," is "S", hence read. A message still in new/ counts as unread.
    const QString nome = QString::number(n) + u".prova"_s;
    for (const QString& f : cur.entryList(QDir::Files))
        if (f.startsWith(nome) && f.section(u":2,"_s, 1).contains(u'S')) return true;
    return false;
}
