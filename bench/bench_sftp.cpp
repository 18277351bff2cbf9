// The SFTP client against OpenSSH's sftp client in batch mode doing the same
// transfer, both on OpenSSH's sshd started on loopback: upload and download of a
// 50 MB file, and the listing of a folder of 10,000 names (FindFiles against
// "ls -1"). The sftp client opens its session in each round; ours keeps its
// session across rounds, as the program does. Each round times both sides; the
// counter "ratio" is the median of the rounds' own ratios.

#include "common/net/Rete.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/testing/ServerSsh.h"
#include "comms/claSFTP.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Takes its own copy, so sorting leaves the caller's order alone. For an even count it gives the
// upper of the two middle values: of 10 ratios index 5, the sixth smallest; of 5 ratios index 2,
// the true middle. An empty vector gives 0.
double medianaSftp(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Holds what both clients need for one benchmark. dir is declared first and so destroyed last,
// after the server and our client, when nothing here uses its files any longer.
struct BancoSftp {
    QTemporaryDir dir;
    ServerSshReale server;
    QString locale, noti, chiave;
    claSFTP sftp;

    BancoSftp() {
        // Leaves the key and the paths empty, so each benchmark must check server.avviato() before
        // it uses the rest.
        if (!server.avviato()) return;
        Impostazioni::setFile(dir.filePath(u"Sorvane.ini"_s));
        Globale::Run().DbPath = dir.filePath(u"Ditte.db"_s);
        noti = dir.filePath(u"known_hosts"_s);
        QFile f(noti);
        // Both clients connect to "localhost", so one host line serves both; with strict checking
        // on, the sftp client would refuse a host that is not in this file.
        if (f.open(QIODevice::WriteOnly))
            f.write(server.rigaHostConosciuto(u"localhost"_s).toLatin1() + '\n');
        f.close();
        // The temporary QSettings object writes the value out when it is destroyed at the end of
        // the statement, so the path is on disk before our client connects.
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/KnownHosts"_s, noti);
        // Our client takes the key as text, while sftp takes the path of the key file.
        QFile k(server.fileChiaveSenzaFrase());
        if (k.open(QIODevice::ReadOnly)) chiave = QString::fromLatin1(k.readAll());
        locale = dir.filePath(u"grande.bin"_s);
        std::string blocco(1 << 20, '\0');
        // The multiplication alone would repeat every 256 bytes; the added i / 4093 shifts the
        // pattern. Byte 256 is 0 like byte 0, but byte 4096 is 1.
        for (size_t i = 0; i < blocco.size(); ++i) blocco[i] = char(i * 31 + i / 4093);
        const std::string radice = server.radice().toStdString();
        std::ofstream a(locale.toStdString(), std::ios::binary), b(radice + "/grande.bin", std::ios::binary);
        // Writes 50 blocks of 1 MiB, 52,428,800 bytes, to the local file for uploads and to the
        // server's folder for downloads. Both streams close when the constructor returns, before a
        // transfer starts.
        for (int i = 0; i < 50; ++i) {
            a.write(blocco.data(), std::streamsize(blocco.size()));
            b.write(blocco.data(), std::streamsize(blocco.size()));
        }
        std::filesystem::create_directory(radice + "/molti");
        for (int i = 0; i < 10000; ++i)
            std::ofstream(radice + "/molti/ricevuta_" + std::to_string(i) + ".xml");
    }
    ~BancoSftp() { Impostazioni::setFile({}); }

    // OpenSSH's sftp running the batch of commands.
    bool batch(const QString& comandi) {
        // Each call overwrites the same batch file, which is closed before sftp starts so that the
        // commands are on disk.
        const QString file = dir.filePath(u"batch.txt"_s);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(comandi.toUtf8());
        f.close();
        QProcess p;
        // With -b, sftp stops at the first failing command and exits with a nonzero code, which
        // the return below relies on. BatchMode=yes forbids prompts, on which the process would
        // hang.
        p.start(u"/usr/bin/sftp"_s, {u"-q"_s, u"-b"_s, file, u"-P"_s, QString::number(server.porta()),
                                     u"-i"_s, server.fileChiaveSenzaFrase(), u"-o"_s, u"BatchMode=yes"_s,
                                     u"-o"_s, u"UserKnownHostsFile="_s + noti, u"-o"_s,
                                     u"StrictHostKeyChecking=yes"_s, server.utente() + u"@localhost"_s});
        // False also when the program could not start or ran past 120 seconds.
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }

    bool nostro(const std::function<bool(claSFTP&, const QString&, const QString&, int)>& f) {
        return f(sftp, server.utente(), chiave, server.porta());
    }
};

// Runs our side and then the sftp client in each round and keeps ours / theirs: 600 ms against 800
// ms gives 0.75, so a value below 1 means ours was faster.
template <class Nostro, class Loro>
void confrontoSftp(benchmark::State& state, Nostro nostro, Loro loro) {
    std::vector<double> rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool a = nostro();
        const double ta = double(t.nsecsElapsed());
        t.restart();
        const bool b = loro();
        const double tb = double(t.nsecsElapsed());
        // The time of a failed transfer means nothing, so one failure ends the whole benchmark
        // without a ratio.
        if (!a || !b) {
            state.SkipWithError("a transfer failed");
            return;
        }
        rapporti.push_back(ta / tb);
    }
    state.counters["ratio"] = medianaSftp(rapporti);
}

void BM_SftpUpload50MB(benchmark::State& state) {
    BancoSftp b;
    if (!b.server.avviato()) return state.SkipWithError(b.server.errore().toStdString().c_str());
    // Our lambda raises the number and the sftp lambda reads it, so ours must run first. Round 1
    // writes su_1.bin and loro_1.bin; a new name each round means that no upload overwrites an
    // earlier one.
    int giro = 0;
    confrontoSftp(
        state,
        [&] {
            ++giro;
            return b.sftp.UploadFile(u"localhost"_s, b.server.utente(), {}, b.chiave, b.locale,
                                     u"su_%1.bin"_s.arg(giro), b.server.porta());
        },
        [&] { return b.batch(u"put "_s + b.locale + u" loro_%1.bin\n"_s.arg(giro)); });
}
BENCHMARK(BM_SftpUpload50MB)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SftpDownload50MB(benchmark::State& state) {
    BancoSftp b;
    if (!b.server.avviato()) return state.SkipWithError(b.server.errore().toStdString().c_str());
    const QString giu = b.dir.filePath(u"giu.bin"_s), loro = b.dir.filePath(u"loro.bin"_s);
    confrontoSftp(
        state,
        [&] {
            return b.sftp.DownloadFile(u"localhost"_s, b.server.utente(), {}, b.chiave, u"grande.bin"_s, giu,
                                       b.server.porta());
        },
        [&] { return b.batch(u"get grande.bin "_s + loro + u'\n'); });
}
BENCHMARK(BM_SftpDownload50MB)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SftpFindFiles10000(benchmark::State& state) {
    BancoSftp b;
    if (!b.server.avviato()) return state.SkipWithError(b.server.errore().toStdString().c_str());
    confrontoSftp(
        state,
        [&] {
            QStringList nomi;
            // The expected count is one more than the 10,000 files created; a list of another
            // length counts as a failed round.
            return b.sftp.FindFiles(u"localhost"_s, b.server.utente(), {}, b.chiave, u"molti"_s, nomi,
                                    b.server.porta()) &&
                   nomi.size() == 10001;
        },
        [&] { return b.batch(u"ls -1 molti\n"_s); });
}
BENCHMARK(BM_SftpFindFiles10000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
