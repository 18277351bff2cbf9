// The member-register web-service client reading a page of 1,000 members
// (about 2 MB) from the loopback HTTPS peer, with its collection of ids and its
// answer file, against the same transfer through the HTTPS client and the
// reading of the text alone. The counter "ratio" is the median of the rounds'
// own ratios.

#include "charts/tests/EnteProva.h"
#include "common/net/ClienteHttp.h"
#include "common/run/RunState.h"
#include "comms/JsonConverter.h"
#include "parties/claVendamo.h"
#include "parties/tests/PeerVendamo.h"
#include "shell/claAbilitazioni.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Compares CaricaAnagraficheWS with a plain ClienteHttp request followed by the JSON reading
// alone. The page built here is handed to a local peer, and both sides fetch it from there in
// every round. Each round keeps its own ratio, and failures gather in one flag that is reported
// after the last round.
std::string paginaMille() {
    std::string t = R"({"Data":{"Pages":3,"Items":[)";
    for (int i = 0; i < 1000; ++i) {
        // A comma goes before every item except the first, since JSON allows none after the last.
        if (i) t += ',';
        const std::string n = std::to_string(i);
        // The ids run from 5000 to 5999 without repeats, so a complete reading must collect
        // exactly 1,000.
        t +=
            R"({"RegistryId":)" + std::to_string(5000 + i) +
            R"(,"RegistryCategory":"Professionisti","RegistryStatus":"SUBSCRIBED","AlboNumber":")" + n +
            R"(","SectionSector":["A","B"],"SubscriptionDate":"2010-05-03T00:00:00","FirstSubscriptionDate":"2010-05-03T00:00:00",)"
            R"("SeniorityDate":null,"CancellationDate":null,"PractitionerSubscriptionDate":null,)"
            R"("PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Rossi )" +
            n +
            R"(","Name":"Anna","Gender":"F","FiscalCode":"RSSNNA70A41H501X","VatNumber":"01234567890",)"
            R"("BirthDate":"1970-01-01T00:00:00","BirthCity":"Roma","BirthCityDistrict":"RM","BirthCountry":"Italia"},)"
            R"("OtherData":{"AppellativeExtended":"Dott.ssa"},"DeathData":{"Perished":"N","DeathDate":null}}},)"
            R"("Addresses":[{"Addresstype":"RESIDENCE","CareOf":"","AddressLine":"Via della Casa","StreetNumber":"1",)"
            R"("City":"Roma","County":"Roma","Province":"RM","ZipCode":"00100","Nation":"Italia"},)"
            R"({"Addresstype":"STUDIO","CareOf":"Studio Associato","AddressLine":"Via dello Studio","StreetNumber":"22",)"
            R"("City":"Tivoli","County":"Tivoli","Province":"RM","ZipCode":"00019","Nation":"Italia"}],)"
            R"("Contacts":[{"ContactTypology":"MAILING_ADDRESS","ContactType":"EMAIL","ContactValue":"anna.rossi)" +
            n +
            R"(@esempio.it"},{"ContactTypology":"STUDIO","ContactType":"PEC","ContactValue":"anna.rossi)" +
            n +
            R"(@pec.esempio.it"},{"ContactTypology":"STUDIO","ContactType":"PHONE","ContactValue":"06 1234567"}],)"
            R"("Notes":")" +
            std::string(600, 'x') + R"("})";
    }
    // Closes the Items array, then the Data object, then the outer one.
    return t + "]}}";
}

void BM_CaricaAnagraficheWS1000(benchmark::State& state) {
    prova::EnteProva ente(DbKind::File);
    // Declared before installazione, which is built on it, so it is also destroyed after it.
    prova::PeerVendamo peer;
    prova::InstallazioneVendamo installazione(peer);
    installazione.indirizzi(1);
    QTemporaryDir temp;
    // The old value is kept because the variable belongs to the whole process. During the rounds,
    // temporary files go to a folder that is deleted at the end.
    const QByteArray tmpPrima = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    const std::string pagina = paginaMille();
    peer.imposta("GET /registries", 200, pagina);
    (void)claAbilitazioni().ScriviParametro(u"Vendamo"_s, u"1"_s, QString(u"<IdEnte>E1<EndPoint>1"_s));
    claVendamo v;
    v.CFEnte = u"80012345678"_s;
    ClienteHttp client;
    RichiestaHttp q;
    // Asks for page 1 with a size of 1,000, so the plain request brings back the same text the
    // client under test reads.
    q.indirizzo = peer.backend() + u"/registries?pageSize=1000&page=1"_s;
    q.intestazioni = {{"Authorization", "Bearer T0K"}, {"Accept", "application/json"}};
    // Both connections are made before the rounds.
    bool ok = v.CaricaAnagraficheWS(1) && client.Esegui(q).ok;
    std::vector<double> rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The earlier result is tested last, so the request is still made after a failed round,
        // and one failure keeps ok false to the end. The size test also fails if members pile up
        // from one round to the next.
        ok = v.CaricaAnagraficheWS(1) && v.Collection.size() == 1000 && ok;
        const double a = double(t.nsecsElapsed());
        t.restart();
        const RispostaHttp r = client.Esegui(q);
        // The conversion from UTF-8 is counted on this side too, and the result is kept alive so
        // that the reading is not optimised away.
        benchmark::DoNotOptimize(JsonConverter::LeggiTestoJson(QString::fromUtf8(r.corpo)));
        const double b = double(t.nsecsElapsed());
        rapporti.push_back(a / b);
    }
    std::sort(rapporti.begin(), rapporti.end());
    // With nine rounds this is index 4, the true middle of the sorted ratios; an even number of
    // rounds would give the upper of the two middle ones.
    state.counters["ratio"] = rapporti[rapporti.size() / 2];
    state.counters["MB"] = double(pagina.size()) / 1e6;
    if (!ok) state.SkipWithError("a request failed");
    // Puts the variable back for whatever runs later in the same process.
    qputenv("TMPDIR", tmpPrima);
}
BENCHMARK(BM_CaricaAnagraficheWS1000)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
