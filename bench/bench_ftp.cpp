// The FTP client against a bare reused libcurl handle doing the same transfer,
// on the loopback FTP peer: upload and download of a 50 MB file, and the listing
// of a folder of 10,000 names (FindFiles against a bare NLST). Each round times
// both sides; the counter "ratio" is the median of the rounds' own ratios.

#include "common/run/Settings.h"
#include "common/testing/ServerFtp.h"
#include "comms/claFTP.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The vector is taken by value, so sorting leaves the caller's order alone. With an even count the
// upper of the two middle values is returned: 5 rounds give index 2, 10 rounds give index 5, the
// sixth smallest. No rounds give 0.
double medianaFtp(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class Nostro, class Nudo>
void confrontoFtp(benchmark::State& state, Nostro nostro, Nudo nudo) {
    std::vector<double> rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool a = nostro();
        const double ta = double(t.nsecsElapsed());
        t.restart();
        const bool b = nudo();
        const double tb = double(t.nsecsElapsed());
        // A failed transfer may end early and would distort the quotient, so the benchmark stops
        // here and no ratio is published.
        if (!a || !b) {
            state.SkipWithError("a transfer failed");
            return;
        }
        rapporti.push_back(ta / tb);
    }
    state.counters["ratio"] = medianaFtp(rapporti);
}

// libcurl expects the number of bytes taken. fwrite counts items, hence the product with s; a
// short write returns less than s * n and makes libcurl abort the transfer.
size_t scriviFile(char* d, size_t s, size_t n, void* f) {
    return std::fwrite(d, s, n, static_cast<FILE*>(f)) * s;
}

// Returning 0 at the end of the file tells libcurl that the upload has no more data.
size_t leggiFile(char* d, size_t s, size_t n, void* f) {
    return std::fread(d, s, n, static_cast<FILE*>(f)) * s;
}

size_t accumula(char* d, size_t s, size_t n, void* b) {
    static_cast<QByteArray*>(b)->append(d, qsizetype(s * n));
    return s * n;
}

// Holds what both sides share: the peer, the test files, one bare handle and our client. Members
// die in reverse order, so the peer goes before the temporary folder.
struct BancoFtp {
    QTemporaryDir dir;
    loopback::FtpServer peer{"mario", "segreta-123"};
    QString locale;
    CURL* nudo = nullptr;
    std::string base;
    claFTP ftp;

    BancoFtp() {
        Impostazioni::setFile(dir.filePath(u"Sorvane.ini"_s));
        locale = dir.filePath(u"grande.bin"_s);
        // The low byte of i * 31 repeats every 256 bytes; the second term shifts it by one every
        // 4,093 bytes, so neighbouring stretches differ.
        std::string blocco(1 << 20, '\0');
        for (size_t i = 0; i < blocco.size(); ++i) blocco[i] = char(i * 31 + i / 4093);
        std::ofstream a(locale.toStdString(), std::ios::binary),
            b(peer.cartella() + "/grande.bin", std::ios::binary);
        // 50 blocks of 1 MiB make 52,428,800 bytes, the size the bare upload announces as 50 <<
        // 20. Both streams close when the constructor ends, before any transfer.
        for (int i = 0; i < 50; ++i) {
            a.write(blocco.data(), std::streamsize(blocco.size()));
            b.write(blocco.data(), std::streamsize(blocco.size()));
        }
        std::filesystem::create_directory(peer.cartella() + "/molti");
        for (int i = 0; i < 10000; ++i)
            std::ofstream(peer.cartella() + "/molti/ricevuta_" + std::to_string(i) + ".xml");
        base = "ftp://127.0.0.1:" + std::to_string(peer.port()) + "/";
        nudo = curl_easy_init();
        curl_easy_setopt(nudo, CURLOPT_USERNAME, "mario");
        curl_easy_setopt(nudo, CURLOPT_PASSWORD, "segreta-123");
    }
    ~BancoFtp() {
        curl_easy_cleanup(nudo);
        // The settings path points into dir, which is deleted after this body, so it is reset
        // first.
        Impostazioni::setFile({});
    }
    // libcurl copies the URL, so the temporary string may die at once. Options and the open
    // connection stay on the handle from one call to the next.
    bool esegui(const std::string& percorso) {
        curl_easy_setopt(nudo, CURLOPT_URL, (base + percorso).c_str());
        return curl_easy_perform(nudo) == CURLE_OK;
    }
};

void BM_FtpUpload50MB(benchmark::State& state) {
    BancoFtp b;
    confrontoFtp(
        state,
        [&] {
            return b.ftp.UploadFile(u"127.0.0.1"_s, u"mario"_s, u"segreta-123"_s, b.locale, u"su.bin"_s,
                                    b.peer.port());
        },
        [&] {
            FILE* f = std::fopen(b.locale.toLocal8Bit().constData(), "rb");
            curl_easy_setopt(b.nudo, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(b.nudo, CURLOPT_READFUNCTION, leggiFile);
            curl_easy_setopt(b.nudo, CURLOPT_READDATA, f);
            curl_easy_setopt(b.nudo, CURLOPT_INFILESIZE_LARGE, curl_off_t(50 << 20));
            const bool ok = b.esegui("su2.bin");
            curl_easy_setopt(b.nudo, CURLOPT_UPLOAD, 0L);
            std::fclose(f);
            return ok;
        });
}
BENCHMARK(BM_FtpUpload50MB)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FtpDownload50MB(benchmark::State& state) {
    BancoFtp b;
    const QString giu = b.dir.filePath(u"giu.bin"_s);
    confrontoFtp(
        state,
        [&] {
            return b.ftp.DownloadFile(u"127.0.0.1"_s, u"mario"_s, u"segreta-123"_s, u"grande.bin"_s, giu,
                                      b.peer.port());
        },
        [&] {
            FILE* f = std::fopen(b.dir.filePath(u"giu2.bin"_s).toLocal8Bit().constData(), "wb");
            curl_easy_setopt(b.nudo, CURLOPT_WRITEFUNCTION, scriviFile);
            curl_easy_setopt(b.nudo, CURLOPT_WRITEDATA, f);
            const bool ok = b.esegui("grande.bin");
            // Closing inside the timed part charges the flush of the last buffered bytes to this
            // side.
            std::fclose(f);
            return ok;
        });
}
BENCHMARK(BM_FtpDownload50MB)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FtpFindFiles10000(benchmark::State& state) {
    BancoFtp b;
    QByteArray elenco;
    confrontoFtp(
        state,
        [&] {
            QStringList nomi;
            return b.ftp.FindFiles(u"127.0.0.1"_s, u"mario"_s, u"segreta-123"_s, u"molti/ricevuta_*"_s, nomi,
                                   b.peer.port()) &&
                   nomi.size() == 10001;
        },
        [&] {
            // elenco outlives the rounds and accumula only appends, so each listing must start
            // from empty.
            elenco.clear();
            curl_easy_setopt(b.nudo, CURLOPT_DIRLISTONLY, 1L);
            curl_easy_setopt(b.nudo, CURLOPT_WRITEFUNCTION, accumula);
            curl_easy_setopt(b.nudo, CURLOPT_WRITEDATA, &elenco);
            // The trailing slash makes libcurl list the folder instead of fetching a file.
            return b.esegui("molti/");
        });
}
BENCHMARK(BM_FtpFindFiles10000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
