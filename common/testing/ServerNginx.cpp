/*
 * Runs a private nginx for HTTPS tests. The constructor writes a configuration into a temporary
 * folder, starts the server there and waits until its port answers; the destructor stops it. The
 * port is chosen first, because the configuration, the redirect and indirizzo() all depend on it.
 */
#include "common/testing/ServerNginx.h"

#include "common/testing/ProcessoServer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

ServerNginx::ServerNginx(const loopback::CertificatiDiProva& certificati) {
    QString programma = QStandardPaths::findExecutable(u"nginx"_s);
    // An ordinary user's PATH often lacks /usr/sbin, so that folder is tried second.
    if (programma.isEmpty()) programma = QStandardPaths::findExecutable(u"nginx"_s, {u"/usr/sbin"_s});
    if (programma.isEmpty()) {
        errore_ = u"nginx non installato (scripts/install-deps.sh)"_s;
        return;
    }
    const QString d = dir_.path();
    QDir(d).mkpath(u"www"_s);
    porta_ = loopback::PortaLibera();
    const QString p = QString::number(porta_);
    // Without daemon and master process there is a single process, the one started here, which can
    // be watched and stopped directly. The temporary paths lie in the scratch folder, so no system
    // folder has to be writable.
    const QString conf =
        u"daemon off;\nmaster_process off;\nworker_processes 1;\n"
        "error_log "_s +
        d + u"/error.log;\npid "_s + d +
        u"/nginx.pid;\nevents { worker_connections 64; }\nhttp {\n"
        "  access_log off;\n"
        "  client_body_temp_path "_s +
        d + u"/tmp-body;\n  proxy_temp_path "_s + d + u"/tmp-proxy;\n  fastcgi_temp_path "_s + d +
        u"/tmp-fcgi;\n  uwsgi_temp_path "_s + d + u"/tmp-uwsgi;\n  scgi_temp_path "_s + d +
        u"/tmp-scgi;\n"
        "  server {\n    listen 127.0.0.1:"_s +
        p +
        u" ssl;\n    server_name localhost;\n"
        "    ssl_certificate "_s +
        QString::fromStdString(certificati.fileCertificato()) + u";\n    ssl_certificate_key "_s +
        QString::fromStdString(certificati.fileChiave()) + u";\n    root "_s + d +
        u"/www;\n"
        "    location = /post { default_type text/plain; return 200 \"ricevuti $content_length byte\"; }\n"
        "    location = /sposta { return 302 https://localhost:"_s +
        p + u"/post; }\n  }\n}\n"_s;
    QFile f(d + u"/nginx.conf"_s);
    if (!f.open(QIODevice::WriteOnly) || f.write(conf.toUtf8()) < 0) {
        errore_ = u"configurazione di nginx non scritta"_s;
        return;
    }
    // Closing writes out the buffered text; nginx must find the whole configuration when it
    // starts.
    f.close();
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    processo_.start(programma, {u"-c"_s, d + u"/nginx.conf"_s, u"-p"_s, d});
    // At most 100 rounds with pauses of 50 ms, about five seconds plus the probes.
    for (int i = 0; i < 100 && !avviato_; ++i) {
        if (processo_.state() == QProcess::NotRunning) break;
        avviato_ = loopback::Risponde(porta_);
        if (!avviato_) QThread::msleep(50);
    }
    if (!avviato_) {
        QFile log(d + u"/error.log"_s);
        errore_ = u"nginx non avviato: "_s + QString::fromUtf8(processo_.readAll()) +
                  (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString());
    }
}

// The server must end before the folder with its root and logs is removed along with the members.
ServerNginx::~ServerNginx() {
    loopback::FermaProcesso(processo_);
}

QString ServerNginx::indirizzo() const {
    return u"https://localhost:"_s + QString::number(porta_);
}

QString ServerNginx::radice() const {
    return dir_.path() + u"/www"_s;
}
