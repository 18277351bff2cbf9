#include "common/testing/ServerStampa.h"

#include "common/testing/ContenutoFile.h"
#include "common/testing/ProcessoServer.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <map>

using namespace Qt::StringLiterals;

namespace {

bool scriviConModo(const QString& percorso, const QString& testo, mode_t modo = 0644) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(testo.toUtf8()) < 0) return false;
    f.close();
    return ::chmod(percorso.toLocal8Bit().constData(), modo) == 0;
}

// The device: the server hands it the job's number, user, title, copies and
// options, and the document as a file (or on standard input). It writes the
// copies and the title first and the document last under its final name, so a
// job is seen whole or not at all.
constexpr const char* kBackEnd = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct prova "Unknown" "Dispositivo di prova"'; exit 0; fi
d="${DEVICE_URI#prova:}"
if [ -n "$6" ]; then cp "$6" "$d/lavoro-$1.tmp" || exit 1; else cat > "$d/lavoro-$1.tmp" || exit 1; fi
printf '%s\n' "$4" > "$d/lavoro-$1.copie"
printf '%s\n' "$3" > "$d/lavoro-$1.titolo"
mv "$d/lavoro-$1.tmp" "$d/lavoro-$1.doc"
)";

}  // namespace

ServerStampa::ServerStampa(QString coda) : coda_(std::move(coda)) {
    const QString cupsd = u"/usr/sbin/cupsd"_s;
    if (!QFile::exists(cupsd)) {
        errore_ = u"cupsd non installato (scripts/install-deps.sh)"_s;
        return;
    }
    if (!dir_.isValid()) {
        errore_ = u"cartella del server di stampa non creata"_s;
        return;
    }
    const QString d = dir_.path();
    for (const char* c : {"spool", "tmp", "cache", "state", "log", "bin/backend", "uscita"})
        QDir(d).mkpath(QLatin1StringView(c));
    // As root the server runs the device as root only when the program and its
    // folder are root's and written by no one else.
    for (const char* c : {"", "/bin", "/bin/backend"})
        ::chmod((d + QLatin1StringView(c)).toLocal8Bit().constData(), 0755);
    // The server's own helpers (the one that starts devices among them) come
    // from the installed package; the device from this folder.
    if (!QFile::link(u"/usr/lib/cups/daemon"_s, d + u"/bin/daemon"_s) ||
        !scriviConModo(d + u"/bin/backend/prova"_s, QString::fromLatin1(kBackEnd), 0700)) {
        errore_ = u"cartella del server di stampa non preparata"_s;
        return;
    }

    QString utente;
    if (::geteuid() != 0) {
        // A server of a normal user runs everything as that user.
        const passwd* pw = ::getpwuid(::geteuid());
        const group* gr = ::getgrgid(::getegid());
        if (!pw || !gr) {
            errore_ = u"utente o gruppo correnti senza nome"_s;
            return;
        }
        utente = u"User "_s + QString::fromLocal8Bit(pw->pw_name) + u"\nGroup "_s +
                 QString::fromLocal8Bit(gr->gr_name) + u"\nSystemGroup "_s +
                 QString::fromLocal8Bit(gr->gr_name) + u'\n';
    }
    const QString file =
        u"ServerRoot "_s + d + u"\nRequestRoot "_s + d + u"/spool\nTempDir "_s + d + u"/tmp\nCacheDir "_s +
        d + u"/cache\nStateDir "_s + d + u"/state\nErrorLog "_s + d + u"/log/error_log\nAccessLog "_s + d +
        u"/log/access_log\nPageLog "_s + d + u"/log/page_log\nServerBin "_s + d +
        u"/bin\nDataDir /usr/share/cups\nDocumentRoot /usr/share/cups/doc-root\nPrintcap "_s + d +
        u"/printcap\n"_s + utente;
    const QString stampanti = u"<Printer "_s + coda_ + u">\nInfo Stampante di prova\nDeviceURI prova:"_s + d +
                              u"/uscita\nState Idle\nAccepting Yes\nShared No\n</Printer>\n"_s;
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    // A port found free may be taken by another test's server before this one
    // binds it: then another port.
    for (int tentativo = 0; tentativo < 3 && !avviato_; ++tentativo) {
        porta_ = loopback::PortaLibera();
        const QString conf =
            u"Listen 127.0.0.1:"_s + QString::number(porta_) +
            u"\nLogLevel info\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
            u"<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n</Policy>\n"_s;
        if (!scriviConModo(d + u"/cups-files.conf"_s, file) || !scriviConModo(d + u"/cupsd.conf"_s, conf) ||
            !scriviConModo(d + u"/printers.conf"_s, stampanti, 0600)) {
            errore_ = u"configurazione del server di stampa non scritta"_s;
            return;
        }
        QFile::remove(d + u"/log/error_log"_s);
        processo_.start(cupsd, {u"-f"_s, u"-c"_s, d + u"/cupsd.conf"_s, u"-s"_s, d + u"/cups-files.conf"_s});
        if (!processo_.waitForStarted(5000)) break;
        // Started when its log says it listens on the port and the port answers;
        // a server that could not bind it (taken meanwhile by another test's
        // server) says so and is replaced on another port.
        const QString ascolta = u"Listening to 127.0.0.1:"_s + QString::number(porta_) + u' ';
        for (int i = 0; i < 200 && !avviato_; ++i) {
            const QString log = registro();
            if (log.contains(u"Unable to open listen socket"_s)) break;
            avviato_ = log.contains(ascolta) && loopback::Risponde(porta_);
            if (!avviato_ && processo_.waitForFinished(25)) break;
        }
        if (!avviato_) {
            errore_ = u"cupsd non avviato: "_s + QString::fromUtf8(processo_.readAll()) + registro();
            loopback::FermaProcesso(processo_);
        }
    }
    if (!avviato_) return;
    errore_.clear();
    avevaServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    serverPrecedente_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(porta_));
}

ServerStampa::~ServerStampa() {
    loopback::FermaProcesso(processo_);
    if (!avviato_) return;
    if (avevaServer_)
        qputenv("CUPS_SERVER", serverPrecedente_);
    else
        qunsetenv("CUPS_SERVER");
}

std::vector<ServerStampa::Lavoro> ServerStampa::lavori() const {
    static const QRegularExpression nome(u"^lavoro-(\\d+)\\.doc$"_s);
    const QString u = dir_.path() + u"/uscita/"_s;
    std::map<int, Lavoro> perNumero;
    for (const QString& f : QDir(u).entryList({u"lavoro-*.doc"_s}, QDir::Files)) {
        const auto m = nome.match(f);
        if (!m.hasMatch()) continue;
        Lavoro l;
        l.numero = m.captured(1).toInt();
        const QString base = u + u"lavoro-"_s + m.captured(1);
        l.copie = testing_file::contenuto(base + u".copie"_s).trimmed().toInt();
        l.titolo = QString::fromUtf8(testing_file::contenuto(base + u".titolo"_s).trimmed());
        l.documento = testing_file::contenuto(base + u".doc"_s);
        perNumero[l.numero] = std::move(l);
    }
    std::vector<Lavoro> out;
    for (auto& [n, l] : perNumero) out.push_back(std::move(l));
    return out;
}

std::vector<ServerStampa::Lavoro> ServerStampa::attendiLavori(int quanti, int ms) const {
    QElapsedTimer t;
    t.start();
    std::vector<Lavoro> l = lavori();
    while (int(l.size()) < quanti && t.elapsed() < ms) {
        QThread::msleep(25);
        l = lavori();
    }
    return l;
}

QString ServerStampa::registro() const {
    return QString::fromUtf8(testing_file::contenuto(dir_.path() + u"/log/error_log"_s));
}
