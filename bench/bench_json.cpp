// JSON reading and writing against Qt's own JSON, and small POSTs through the
// HTTP client against a bare reused libcurl handle, on the loopback HTTPS peer.
// Each round times both sides; the counter "ratio" is the median of the rounds'
// own ratios.

#include "bench/Mediana.h"
#include "common/net/ClienteHttp.h"
#include "common/net/Rete.h"
#include "common/run/RunState.h"
#include "common/testing/LoopbackServers.h"
#include "comms/JsonBag.h"
#include "comms/JsonConverter.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::mediana;

// A member-register reply of about 5 MB.
const QString& rispostaGrande() {
    // The text is built once, on the first call, and later calls return the same string, so
    // benchmarks that share it pay for it outside their timed rounds.
    static const QString testo = [] {
        QString t = u"{\"Data\":{\"Items\":["_s;
        for (int i = 0; i < 22000; ++i) {
            // The comma goes before each item except the first, since JSON allows none after the
            // last.
            if (i) t += u',';
            // Both %1 markers take the same number, and "%3.25" is marker 3 followed by a literal
            // ".25". For i = 998 the item has Id 998, RegistryId 100998 and Amount 1.25. The
            // accented letter takes two bytes in UTF-8, so the text isn't plain ASCII.
            t += QStringLiteral(
                     "{\"Id\":%1,\"RegistryId\":%2,\"Surname\":\"Rossi è %1\",\"Name\":\"Mario\","
                     "\"FiscalCode\":\"RSSMRA80A01H501U\",\"Amount\":%3.25,\"Paid\":true,"
                     "\"Date\":\"2024-05-31T22:00:00.000Z\",\"Notes\":null}")
                     .arg(i)
                     .arg(100000 + i)
                     .arg(i % 997);
        }
        return t + u"],\"Pages\":1}}"_s;
    }();
    return testo;
}

// Runs the two callables back to back in each round and keeps the quotient of their times: 30 ms
// against 20 ms gives 1.5, so a ratio above 1 means that `nostro` is slower. The time the library
// itself reports covers both sides together; the comparison is only in the counter.
template <class Nostro, class Qt>
void confronto(benchmark::State& state, Nostro nostro, Qt riferimento) {
    std::vector<double> rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        nostro();
        const double a = double(t.nsecsElapsed());
        t.restart();
        riferimento();
        const double b = double(t.nsecsElapsed());
        rapporti.push_back(a / b);
    }
    state.counters["ratio"] = mediana(rapporti);
}

void BM_LeggiTestoJson5MB(benchmark::State& state) {
    const QString& t = rispostaGrande();
    // QJsonDocument::fromJson takes UTF-8 bytes while LeggiTestoJson takes the QString. The
    // conversion is made here, so the reference isn't charged for it.
    const QByteArray utf8 = t.toUtf8();
    confronto(
        state, [&] { benchmark::DoNotOptimize(JsonConverter::LeggiTestoJson(t)); },
        [&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(utf8)); });
}
BENCHMARK(BM_LeggiTestoJson5MB)->Unit(benchmark::kMillisecond)->Iterations(7);

// Both trees come from the same text and are parsed before the rounds, which leaves only the
// writing to be timed. The reference includes the conversion from UTF-8 so that both sides end
// with a QString.
void BM_ScriviTestoJson5MB(benchmark::State& state) {
    const QVariant radice = JsonConverter::LeggiTestoJson(rispostaGrande());
    const QJsonDocument doc = QJsonDocument::fromJson(rispostaGrande().toUtf8());
    confronto(
        state, [&] { benchmark::DoNotOptimize(JsonConverter::ScriviTestoJson(radice)); },
        [&] { benchmark::DoNotOptimize(QString::fromUtf8(doc.toJson(QJsonDocument::Compact))); });
}
BENCHMARK(BM_ScriviTestoJson5MB)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_JsonBag10000Membri(benchmark::State& state) {
    JsonBag bag;
    QJsonObject o;
    for (int i = 0; i < 10000; ++i) {
        const QString nome = u"Membro"_s + QString::number(i);
        // Odd numbers become numeric members and even ones text, 5,000 of each: Membro1 is 1.0,
        // Membro2 is "Contributo annuale 2". The bag and the Qt object must get the same members
        // for the ratio to mean anything.
        if (i % 2) {
            bag.setItem(nome, double(i));
            o.insert(nome, double(i));
        } else {
            bag.setItem(nome, u"Contributo annuale "_s + QString::number(i));
            o.insert(nome, u"Contributo annuale "_s + QString::number(i));
        }
    }
    confronto(
        state, [&] { benchmark::DoNotOptimize(bag.JSON()); },
        [&] {
            benchmark::DoNotOptimize(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        });
}
BENCHMARK(BM_JsonBag10000Membri)->Unit(benchmark::kMillisecond)->Iterations(15);

// Write callback for the bare handle. It drops the reply, but must still return the full byte
// count: libcurl takes any other figure as a write error and fails the transfer.
size_t scarta(char*, size_t s, size_t n, void* p) {
    static_cast<QByteArray*>(p)->clear();
    return s * n;
}

void BM_ClienteHttp1000Post(benchmark::State& state) {
    loopback::CertificatiDiProva ca;
    loopback::HttpServer server(
        [](const loopback::HttpRequest&) {
            return loopback::HttpResponse{200, "{\"Data\":1}", {}};
        },
        ca);
    QTemporaryDir dir;
    Globale::Run().DbPath = dir.filePath(u"Ditte.db"_s);
    // The QSettings object is a temporary, so its destructor writes the certificate path to the
    // file at the end of this statement, before the client sends its first request.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca.fileCA()));
    const QString indirizzo = QString::fromStdString(server.urlLocalhost()) + u"/post"_s;
    const QByteArray url = indirizzo.toUtf8();
    const std::string caFile = ca.fileCA();
    const QByteArray corpo = "{\"Items\":[{\"Id\":123,\"PaymentContribution\":\"Contributo annuale\"}]}";
    ClienteHttp client;
    Rete::InizializzaCurl();
    CURL* nudo = curl_easy_init();
    QByteArray ricevuto;
    curl_slist* intestazioni = curl_slist_append(nullptr, "Content-Type: application/json");
    // A header name with nothing after the colon tells libcurl to leave that header out, so the
    // handle never waits for a "100 Continue" before it sends a body.
    intestazioni = curl_slist_append(intestazioni, "Expect:");
    curl_easy_setopt(nudo, CURLOPT_URL, url.constData());
    curl_easy_setopt(nudo, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(nudo, CURLOPT_HTTPHEADER, intestazioni);
    // libcurl keeps this pointer without copying the bytes, so `corpo` must stay alive and
    // unchanged until the last curl_easy_perform. The size below is cast because curl_easy_setopt
    // is variadic and reads a long.
    curl_easy_setopt(nudo, CURLOPT_POSTFIELDS, corpo.constData());
    curl_easy_setopt(nudo, CURLOPT_POSTFIELDSIZE, long(corpo.size()));
    curl_easy_setopt(nudo, CURLOPT_WRITEFUNCTION, scarta);
    curl_easy_setopt(nudo, CURLOPT_WRITEDATA, &ricevuto);
    RichiestaHttp q;
    q.metodo = u"POST"_s;
    q.indirizzo = indirizzo;
    q.corpo = corpo;
    q.intestazioni = {{"Content-Type", "application/json"}};
    // Both connections are made before the rounds.
    client.Esegui(q);
    curl_easy_perform(nudo);
    bool ok = true;
    confronto(
        state,
        [&] {
            // The call stands to the left of &&, so a request is sent even after an earlier one
            // failed, and one failure keeps `ok` false to the end. With the operands swapped, the
            // first failure would cut the remaining requests and falsify the times.
            for (int i = 0; i < 1000; ++i) ok = client.Esegui(q).ok && ok;
        },
        [&] {
            for (int i = 0; i < 1000; ++i) ok = curl_easy_perform(nudo) == CURLE_OK && ok;
        });
    if (!ok) state.SkipWithError("a request failed");
    curl_easy_cleanup(nudo);
    // The handle refers to this list without owning it, so the list is freed only after the handle
    // is gone.
    curl_slist_free_all(intestazioni);
    Globale::Run().DbPath.clear();
}
BENCHMARK(BM_ClienteHttp1000Post)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
