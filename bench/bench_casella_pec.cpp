// The exchange system's certified mailbox: one reading of 1,000 notices held by
// the loopback IMAP peer over TLS (search, one header fetch for the set, each
// message's subject parsed and its notice applied, the day reached kept)
// against the same IMAP commands sent bare through libcurl. Each round times
// both sides; "ratio" is the median of the rounds' ratios. Target: 2x.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/net/Rete.h"
#include "common/run/Settings.h"
#include "common/testing/ServerImap.h"
#include "einvoice/claFPA_SdI.h"
#include "shell/claAbilitazioni.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <poll.h>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::mediana;

struct EntePec {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Sends one command and reads up to its tagged answer.
qint64 comandoNudo(CURL* h, curl_socket_t s, const QByteArray& tag, const QByteArray& comando) {
    // The answer's end is recognised by the tag, so each command on a connection needs a tag of
    // its own; the callers use B1, B2 and B3.
    const QByteArray riga = tag + ' ' + comando + "\r\n";
    size_t n = 0;
    curl_easy_send(h, riga.constData(), size_t(riga.size()), &n);
    QByteArray letto;
    char b[65536];
    for (;;) {
        size_t r = 0;
        const CURLcode rc = curl_easy_recv(h, b, sizeof b, &r);
        // Receiving on a connect-only handle does not block: CURLE_AGAIN means that nothing has
        // arrived yet, so poll sleeps until the socket is readable, or for ten seconds at most,
        // and the receive is tried again.
        if (rc == CURLE_AGAIN) {
            pollfd pf{s, POLLIN, 0};
            ::poll(&pf, 1, 10000);
            continue;
        }
        // CURLE_OK with zero bytes means that the peer closed the connection before the tagged
        // line.
        if (rc != CURLE_OK || r == 0) return -1;
        letto.append(b, qsizetype(r));
        // The tag counts only at the start of a line, either after a line break or as the very
        // first bytes when no untagged line precedes it. Searching all the bytes so far finds a
        // tag split between two reads.
        if (letto.contains("\r\n" + tag + ' ') || letto.startsWith(tag + ' ')) return letto.size();
    }
}

qint64 letturaNuda(int porta, const QList<qint64>& uid) {
    CURL* h = curl_easy_init();
    const QByteArray url = "imaps://localhost:" + QByteArray::number(porta) + '/';
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    Rete::ApplicaVerifica(h);
    curl_easy_setopt(h, CURLOPT_USERNAME, "ente@pec.prova.it");
    curl_easy_setopt(h, CURLOPT_PASSWORD, "segreta");
    // The handle connects, negotiates TLS and logs in with the user and password above, then
    // leaves the session open for commands sent by hand; no LOGIN is sent below.
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    qint64 letti = -1;
    if (curl_easy_perform(h) == CURLE_OK) {
        curl_socket_t s = CURL_SOCKET_BAD;
        curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &s);
        QByteArray insieme;
        // Joins the UIDs with commas (1, 2, 3 become "1,2,3"), so a single FETCH asks for all the
        // headers.
        for (qint64 u : uid) insieme += (insieme.isEmpty() ? "" : ",") + QByteArray::number(u);
        letti = comandoNudo(h, s, "B1", "SELECT \"INBOX\"") +
                comandoNudo(h, s, "B2", "UID SEARCH SINCE 1-Jan-2025") +
                comandoNudo(
                    h, s, "B3",
                    "UID FETCH " + insieme + " (UID BODY.PEEK[HEADER.FIELDS (DATE SUBJECT FROM REPLY-TO)])");
    }
    curl_easy_cleanup(h);
    return letti;
}

void BM_CasellaPec1000(benchmark::State& state) {
    EntePec* e =
        bench::entePerTipo<EntePec>(DbKind(state.range(0)), u"SorvaneBenchPec"_s, [](db::Connection&) {});
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    RunState& r = Globale::Run();
    QTemporaryDir radice;
    r.CartellaRadice = radice.path() + u'/';
    r.DbPath = radice.filePath(u"Ditte.db"_s);
    r.AziendaCorrente = 1;
    loopback::CertificatiDiProva ca;
    {
        // The inner block matters: QSettings writes its pending values when destroyed, so the CA
        // path is in the settings file before any connection is made.
        QSettings s(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat);
        s.setValue(u"Rete/FileCA"_s, QString::fromStdString(ca.fileCA()));
        // A bundle for the providers' signatures; no notice here needs its body.
        s.setValue(u"Pec/FileCertificatiGestori"_s, QString::fromStdString(ca.fileCA()));
    }
    loopback::ImapServer peer(ca, true, u"ente@pec.prova.it"_s, u"segreta"_s);
    QList<qint64> uid;
    for (int i = 1; i <= 1000; ++i) {
        // Dates advance one day every ten messages: 1 to 9 fall on 1 January, 10 on 2 January and
        // 1000 on 11 April 2025. All lie within the searches from 1 January.
        const QDate giorno = QDate(2025, 1, 1).addDays(i / 10);
        // The C locale gives the English day and month names a mail Date header requires, whatever
        // the machine's language.
        const QByteArray data =
            QLocale::c().toString(giorno, u"ddd, dd MMM yyyy"_s).toLatin1() + " 10:00:00 +0100";
        peer.aggiungi(
            i, giorno,
            "From: \"Per conto di: sdi01@pec.fatturapa.it\" <posta-certificata@pec.gestore.it>\r\n"
            "Reply-To: sdi01@pec.fatturapa.it\r\nSubject: POSTA CERTIFICATA: Notifica decorrenza termini " +
                QByteArray::number(500000 + i) + "\r\nDate: " + data +
                "\r\nContent-Type: text/plain\r\n\r\nNotifica\r\n");
        uid << i;
    }
    Globale::Ente().PecUser = u"ente@pec.prova.it"_s;
    Globale::Ente().PecMittente = u"ente@pec.prova.it"_s;
    Globale::Ente().PecPassword = u"segreta"_s;
    std::vector<double> rapporti;
    for (auto _ : state) {
        // Written again in each round so that every reading starts from 1 January, not from the
        // day the previous one reached. It comes before the timer starts and stays out of the
        // ratio.
        claAbilitazioni().ScriviParametro(u"FatturaPA_Cfg"_s, u"SdiPec"_s,
                                          u"<SdiPecServer>localhost<SdiPecPorta>"_s +
                                              QString::number(peer.port()) + u"<SdiPecDataRif>01/01/2025"_s);
        QElapsedTimer t;
        t.start();
        claFPA_SdI sdi;
        sdi.LeggiFattureNotifiche();
        const double nostro = double(t.nsecsElapsed());
        t.restart();
        if (letturaNuda(peer.port(), uid) <= 0) state.SkipWithError("lettura nuda non riuscita");
        // Both sides are timed in the same round, one after the other, so a slow spell of the
        // machine tends to weigh on both. A value of 1.5 means half as much time again as the bare
        // commands.
        rapporti.push_back(nostro / double(t.nsecsElapsed()));
    }
    state.counters["ratio"] = mediana(rapporti);
    // The run state is global and these paths lie in a temporary directory deleted on return;
    // clearing them keeps later benchmarks in the process from using them.
    r.CartellaRadice.clear();
    r.DbPath.clear();
}
BENCHMARK(BM_CasellaPec1000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
