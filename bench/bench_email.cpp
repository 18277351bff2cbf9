// The mail sender against bare libcurl, on the loopback SMTP peer of the tests.
//
// One mail with a 5 MB PDF: the sender composing the message and sending it
// (InviaEmailBis) against a bare libcurl MIME send of the same subject, body and
// file. Target: within 1.3 times.
//
// Payment reminders over 500 invoices: the sender's InviaFattura for each (the
// invoice printed to PDF with the shipped layout, the template filled, the mail
// sent) against 500 prints of the same documents plus 500 bare sends. Target:
// within 1.5 times.
//
// Each round times both sides; the counter "ratio" is the median of the rounds'
// own ratios.

#include "bench/BenchServer.h"
#include "body/claEnte.h"
#include "common/run/Anagrafiche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/Settings.h"
#include "common/testing/LoopbackServers.h"
#include "common/widgets/EseguiStampa.h"
#include "comms/claEmail.h"
#include "invoices_window/widgets/StampaPdfDocumenti.h"
#include "parties/claCliFor.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The same count seeds the invoices and bounds both timed loops, so the two sides handle the same
// documents, numbered 1 to 500.
constexpr int kDocumenti = 500;

// Works on its own copy, so the caller's order of rounds is kept. Seven values give the one at
// index 3 after sorting, three the one at index 1; an even count gives the upper of the middle
// two. No values give 0, as when the first round fails.
double medianaPosta(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A bare libcurl MIME send of a subject, a plain body and one file.
bool invioNudo(int porta, const QString& file) {
    // A null handle ends the call before anything else has been allocated, so there is nothing to
    // release on that path.
    CURL* h = curl_easy_init();
    if (!h) return false;
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(porta);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, "<ente@example.it>");
    // libcurl copies string options such as the URL, but keeps only the pointer to a list. This
    // one and the header list must therefore stay alive until the transfer has ended.
    curl_slist* a = curl_slist_append(nullptr, "<cliente@example.it>");
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, a);
    // For a mail the header option carries the message's own headers. Each append returns the list
    // to use from then on, hence the reassignment.
    curl_slist* intestazioni = curl_slist_append(nullptr, "Subject: Sollecito di pagamento");
    intestazioni = curl_slist_append(intestazioni, "From: ente@example.it");
    intestazioni = curl_slist_append(intestazioni, "To: cliente@example.it");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, intestazioni);
    curl_mime* mime = curl_mime_init(h);
    curl_mimepart* testo = curl_mime_addpart(mime);
    curl_mime_data(testo, "Gentile cliente,\r\nin allegato il documento.\r\n", CURL_ZERO_TERMINATED);
    curl_mimepart* pdf = curl_mime_addpart(mime);
    const QByteArray percorso = QFile::encodeName(file);
    // Only the path is handed over here: the contents are read while the transfer runs, so the
    // file must exist until curl_easy_perform returns.
    curl_mime_filedata(pdf, percorso.constData());
    curl_mime_type(pdf, "application/pdf");
    // The PDF is binary, and base64 turns it into short text lines that SMTP can carry, at about a
    // third more bytes on the wire.
    curl_mime_encoder(pdf, "base64");
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
    const bool ok = curl_easy_perform(h) == CURLE_OK;
    // Released only after the transfer, which reads from these structures, and the easy handle
    // last, as the MIME tree was created on it. A failed transfer takes the same path, so nothing
    // is left behind.
    curl_mime_free(mime);
    curl_slist_free_all(intestazioni);
    curl_slist_free_all(a);
    curl_easy_cleanup(h);
    return ok;
}

// Each iteration is one round: the sender first, then the bare send of the same file to the same
// port. The settings are pointed into the temporary directory first, and that path is dropped at
// the end because the directory goes away with the function.
void BM_EmailAllegato5MB(benchmark::State& state) {
    QTemporaryDir dir;
    Impostazioni::setFile(dir.filePath(u"Sorvane.ini"_s));
    loopback::SmtpServer smtp;
    const QString file = dir.filePath(u"documento.pdf"_s);
    {
        // The inner block closes the file, and so flushes it, before either side reads it.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        QByteArray b(5 * 1024 * 1024, '\0');
        // Fills the body with a repeating pattern of 251 byte values: index 1 gives 131, index 2
        // gives 262 % 251 = 11. With the 9 bytes of the heading the file is 5,242,889 bytes long.
        for (qsizetype i = 0; i < b.size(); ++i) b[i] = char((i * 131) % 251);
        f.write("%PDF-1.4\n" + b);
    }
    // One sender object, set up outside the timing, serves all the rounds.
    claEmail e;
    e.flAggiornamentiAutomatici = true;
    e.Account = {u"ente@example.it"_s, u"127.0.0.1"_s, {}, {}, smtp.port(), false};
    std::vector<double> nostri, nudi, rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool a = e.InviaEmailBis(u"cliente@example.it"_s, {}, u"Sollecito di pagamento"_s,
                                       u"Gentile cliente,\r\nin allegato il documento.\r\n"_s, file);
        const double ta = double(t.nsecsElapsed());
        t.restart();
        const bool b = invioNudo(smtp.port(), file);
        const double tb = double(t.nsecsElapsed());
        // Tested before the figures are stored, so a round in which either side failed never
        // enters the medians.
        if (!a || !b) {
            state.SkipWithError("invio non riuscito");
            break;
        }
        nostri.push_back(ta / 1e6);
        nudi.push_back(tb / 1e6);
        rapporti.push_back(ta / tb);
    }
    state.counters["nostro_ms"] = medianaPosta(nostri);
    state.counters["curl_ms"] = medianaPosta(nudi);
    state.counters["ratio"] = medianaPosta(rapporti);
    Impostazioni::setFile({});
}

// Argument 0: the entity on a file, 1: on the PostgreSQL server.
void BM_Solleciti500(benchmark::State& state) {
    // Holds the settings file, the reminder text and the printed PDFs. It is declared first so
    // that it is removed after the other locals.
    QTemporaryDir dir;
    const auto o = bench::nuovoEnte(state.range(0) == 0 ? DbKind::File : DbKind::Server, dir.path(),
                                    u"SorvaneBenchSolleciti"_s);
    // Leaves before any global state has been touched, so this path has nothing to put back.
    if (!o) {
        state.SkipWithError("no PostgreSQL server configured (SORVANE_PG_HOST)");
        return;
    }
    Impostazioni::setFile(dir.filePath(u"Sorvane.ini"_s));
    loopback::SmtpServer smtp;
    // The tables must exist before the connection below is opened and filled.
    CreazioneDatabase().Crea(TipoDatabase::Azienda, *o);
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(*o);
    r.AnnoCorrente = 2025;
    // The trailing slash lets file names be appended directly. The reminder text written further
    // down lands in this same folder.
    r.CartellaRadice = dir.path() + u'/';
    db::Connection& c = *r.cnAzienda;
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (3, 'Vendite', 'C', 1)"_s);
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, Email, SoggettoFPA) VALUES (10, 'Rossi Srl', "
        u"'rossi@example.it', 0)"_s);
    {
        // One transaction for the 1,000 inserts, instead of a commit for each. Every invoice has
        // its loop number as NumReg and the date 1 February 2025, and both timed loops pass
        // exactly these values.
        db::Transaction t(c);
        for (int n = 1; n <= kDocumenti; ++n) {
            c.exec(
                u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, NumPN, Descrizione, "
                u"SollecitoDaInviare) VALUES (2025, 'F', 3, ?, ?, 10, 0, 'Servizi', 'S')"_s,
                {n, QDate(2025, 2, 1)});
            c.exec(
                u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Descrizione, Importo) "
                u"VALUES (2025, 'F', 3, ?, 'Canone', 1000000)"_s,
                {n});
        }
        t.commit();
    }
    {
        QFile f(dir.filePath(u"CorpoEmailInvioSollecito.txt"_s));
        f.open(QIODevice::WriteOnly);
        f.write("Spett.le <DenominazioneEnte>,\nrisulta da saldare la fattura <EstremiFattura>.\n");
    }
    claEnte& e = Globale::Ente();
    // Starts from a blank entity, so values set by a benchmark run earlier in the process cannot
    // alter the mails.
    e = claEnte();
    e.SmtpServer = u"127.0.0.1"_s;
    e.SmtpPorta = smtp.port();
    e.SmtpMittente = u"ente@example.it"_s;
    // Answers the customer lookup from the database without a window. A code that is not found
    // yields no value rather than an empty customer.
    Seams::pickers().add(Anagrafiche::CercaCliFor, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        claCliFor s;
        if (s.Cerca(a.value(u"Codice"_s).toInt()) != claCliFor::EsitoCerca::Trovato) return std::nullopt;
        return s.Valori();
    });
    // The same printing object serves both sides: the sender reaches it through the registered
    // service, the comparison loop calls it directly. The print cost is thus alike in both times.
    auto stampa = std::make_shared<ServiziStampaFatture>();
    Servizi::InUso<ServiziFatture> uso(stampa);
    const QString cartellaPdf = dir.filePath(u"pdf"_s);
    QDir().mkpath(cartellaPdf);

    std::vector<double> nostri, nudi, rapporti;
    for (auto _ : state) {
        bool ok = true;
        QElapsedTimer t;
        t.start();
        // Stops at the first failure. As ok is then false, the comparison loop below is not
        // entered either, and the round is discarded.
        for (int n = 1; n <= kDocumenti && ok; ++n) {
            // A new sender for each invoice, so its construction is part of the measured time.
            claEmail posta;
            posta.flAggiornamentiAutomatici = true;
            // Declared inside the loop so that each invoice starts from true, whatever the call
            // does with the variable.
            bool sollecito = true;
            ok = posta.InviaFattura(3, u"F"_s, n, QDate(2025, 2, 1), 10, {}, sollecito,
                                    u"N. "_s + QString::number(n) + u" del 01/02/2025"_s);
        }
        const double ta = double(t.nsecsElapsed());
        t.restart();
        for (int n = 1; n <= kDocumenti && ok; ++n) {
            // Date, type, number and register make up the name: invoice 7 gives 20250201F7_3.pdf.
            const QString file = cartellaPdf + u"/20250201F"_s + QString::number(n) + u"_3.pdf"_s;
            // The mail is attempted only if the print succeeded, since it attaches the file just
            // written.
            ok = stampa->StampaDocumentoPdf(u"F"_s, 3, n, QDate(2025, 2, 1), file) &&
                 invioNudo(smtp.port(), file);
            // Removed after a failure too, so the folder holds at most one PDF at a time. The
            // removal falls within the measured time.
            QFile::remove(file);
        }
        const double tb = double(t.nsecsElapsed());
        if (!ok) {
            state.SkipWithError("sollecito non inviato");
            break;
        }
        nostri.push_back(ta / 1e6);
        nudi.push_back(tb / 1e6);
        rapporti.push_back(ta / tb);
    }
    state.counters["nostro_ms"] = medianaPosta(nostri);
    state.counters["stampe_e_curl_ms"] = medianaPosta(nudi);
    state.counters["ratio"] = medianaPosta(rapporti);
    // The pickers, the entity, the run state and the settings path are global to the process, so
    // each is reset before another benchmark runs.
    Seams::setPickers(nullptr);
    Globale::Ente() = claEnte();
    Globale::AzzeraRun();
    Impostazioni::setFile({});
}

}  // namespace

// An iteration is one round, and the fixed odd counts, 7 here and 3 below, give the median a true
// middle value.
BENCHMARK(BM_EmailAllegato5MB)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Solleciti500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
