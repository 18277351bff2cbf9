// The bulk run of payment notices:
// - BM_PagoPaInvioAvvisi: the mailing of a flow of 100 and 1,000 notices to the
//   loopback SMTP peer without pause (counter invio_ms), and the marks of as
//   many sent notices (RegistraEsitoAvviso, counter segni_ms) against the same
//   update of the flag and the sending line written by hand, each in a short
//   transaction of its own (counter mano_ms, ratio): 10 times the notices within
//   12 times the time, the marks within 3 times the updates by hand;
// - BM_PagoPaPubblicazioneAvvisi: the publication of flows of 50 and 500
//   notices into the SFTP exchange area of a loopback SSH peer, one session per
//   notice (counter pubblica_ms): 10 times the notices within 12 times the time.
// The notice file is one PDF written beforehand and copied for each position
// (its making is the notice print's own measure); the prompt answers as the
// user who changes nothing and confirms the flow.
// Arguments: kind (0 file, 1 server), notices. Run e.g.
//   build/bench/sorvane_bench --benchmark_filter=PagoPaInvio

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/net/Rete.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/PeerSsh.h"
#include "comms/claEmail.h"
#include "pagopa/InvioAvvisi.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// No changes to the mail, every other question confirmed.
class RisposteInvio : public Prompt {
  protected:
    Answer ask(const QString& text, Buttons b, Icon, const QString&, std::optional<Answer>) override {
        if (b == Buttons::Ok) return Answer::Ok;
        return text.startsWith(u"Vuoi modificare"_s) ? Answer::No : Answer::Yes;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
};

struct Flusso {
    QTemporaryDir dir;
    db::ConnectionOptions o;
    QString pdf;
};

// An entity with one published flow of n positions, each with its address.
Flusso* flusso(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    const int n = int(state.range(1));
    auto* f = new Flusso;
    const auto o = bench::nuovoEnte(kind, f->dir.path(), u"SorvaneBenchPagoPaAvvisi"_s);
    if (!o) {
        delete f;
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return nullptr;
    }
    f->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, f->o);
    {
        auto cn = db::Connection::open(f->o);
        db::Connection& c = *cn;
        db::Transaction t(c);
        bench::tabellaNumeri(c, n);
        c.exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (1, 'I', 'P', ?, 0)"_s,
               {QDate(2024, 2, 1)});
        c.exec(
            u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Progressivo, Importo, ImportoRiscosso, "
            u"ImportoPN, "
            u"IUV, NumeroAvviso, CodiceRiferimento, CodiceFiscale, Denominazione, email, DataScadenza, "
            u"flRiscosso, flDaCancellare, flStornato, flPubblicato, flInviato) SELECT i + 1, 1, i + 1, "
            u"500000, "
            u"0, 0, '0' || (1000000000000000 + i), '30' || (1000000000000000 + i), 'R-' || i, "
            u"'RSSMRA80A01H501U', 'Debitore ' || i, 'd' || i || '@example.it', ?, 0, 0, 0, 0, 0 FROM Numeri"_s,
            {QDate(2025, 3, 31)});
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
    }
    f->pdf = f->dir.filePath(u"avviso.pdf"_s);
    QFile p(f->pdf);
    if (p.open(QIODevice::WriteOnly))
        p.write(QByteArray("%PDF-1.4\n") + QByteArray(20000, 'x') + "\n%%EOF\n");
    Globale::Run().cnAzienda = db::Connection::open(f->o);
    return f;
}

PagoPA::GeneratoreAvviso copia(const QString& pdf) {
    return [pdf](const PagoPA::PosizioneAvviso&, const QString& file, bool, QString&) {
        QFile::remove(file);
        return QFile::copy(pdf, file);
    };
}

void BM_PagoPaInvioAvvisi(benchmark::State& state) {
    std::unique_ptr<Flusso> f(flusso(state));
    if (!f) return;
    const int n = int(state.range(1));
    db::Connection& c = *Globale::Run().cnAzienda;
    Comms::RegistraInvioEmail();
    Seams::setPrompt(std::make_unique<RisposteInvio>());
    loopback::SmtpServer smtp;
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c);
    cfg.PagoPaSmtpServer = u"127.0.0.1"_s;
    cfg.PagoPaSmtpPort = smtp.port();
    cfg.PagoPaAccountEmail = u"avvisi@ente.example.it"_s;
    cfg.PagoPaTipoEmail = u"E"_s;
    cfg.PagoPaCorpoEmail = u"In allegato l'avviso."_s;
    PagoPA::LogPagoPA log;
    std::vector<double> invio, segni, mano, rapporti;
    bool fallita = false;
    for (auto _ : state) {
        c.exec(u"UPDATE PagoPaRighe SET flInviato = 0, DatiInvio = NULL"_s);
        PagoPA::InvioAvvisi run(c, cfg, log);
        run.CartellaTemporanea = f->dir.path();
        run.GeneraAvviso = copia(f->pdf);
        PagoPA::SceltaAvvisi s;
        s.tipo = PagoPA::SceltaAvvisi::Tipo::Flusso;
        s.IdPagoPA = 1;
        QElapsedTimer t;
        t.start();
        fallita = fallita || !run.InviaPubblicaAvvisi(false, false, s);
        invio.push_back(double(t.nsecsElapsed()) / 1e6);
        fallita = fallita || c.scalar(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flInviato = 1"_s).toInt() != n;

        // The marks alone, against the same updates by hand.
        c.exec(u"UPDATE PagoPaRighe SET flInviato = 0, DatiInvio = NULL"_s);
        const QString riga = u"Invio effettuato il 20/03/2024 10:00:00 -> d@example.it"_s;
        t.restart();
        for (int i = 1; i <= n; ++i) PagoPA::RegistraEsitoAvviso(c, i, false, riga);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        c.exec(u"UPDATE PagoPaRighe SET flInviato = 0, DatiInvio = NULL"_s);
        t.restart();
        for (int i = 1; i <= n; ++i) {
            db::Transaction tr(c);
            const QString prima =
                c.scalar(u"SELECT DatiInvio FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {i}).toString();
            c.exec(u"UPDATE PagoPaRighe SET flInviato = 1, DatiInvio = ? WHERE IdPagoPaRiga = ?"_s,
                   {riga + u"\r\n"_s + prima, i});
            tr.commit();
        }
        const double hand = double(t.nsecsElapsed()) / 1e6;
        segni.push_back(ms);
        mano.push_back(hand);
        rapporti.push_back(ms / hand);
    }
    Seams::setPrompt(nullptr);
    Globale::AzzeraRun();
    if (fallita) return state.SkipWithError("the notices were not all mailed");
    state.counters["invio_ms"] = bench::mediana(invio);
    state.counters["segni_ms"] = bench::mediana(segni);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
}

void BM_PagoPaPubblicazioneAvvisi(benchmark::State& state) {
    std::unique_ptr<Flusso> f(flusso(state));
    if (!f) return;
    const int n = int(state.range(1));
    db::Connection& c = *Globale::Run().cnAzienda;
    loopback::SshServer peer("avvisi", "segreta-sftp");
    if (!peer.pronto()) return state.SkipWithError(peer.errore().c_str());
    Impostazioni::setFile(f->dir.filePath(u"Sorvane.ini"_s));
    Globale::Run().CartellaRadice = f->dir.path() + u'/';
    const QString noti = f->dir.filePath(u"known_hosts"_s);
    {
        QFile k(noti);
        if (k.open(QIODevice::WriteOnly))
            k.write("[localhost]:" + QByteArray::number(peer.port()) + ' ' +
                    QByteArray::fromStdString(peer.chiaveHost()) + '\n');
    }
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/KnownHosts"_s, noti);
    const QString radice = QString::fromStdString(peer.cartella());
    Impostazioni::scrivi(u"PagoPA"_s, u"RadiceSftpAvvisi"_s, radice + u"/"_s);
    Seams::setPrompt(std::make_unique<RisposteInvio>());
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c);
    cfg.PagoPaFtpServerAvv = u"localhost"_s;
    cfg.PagoPaFtpPortAvv = peer.port();
    cfg.PagoPaFtpUserAvv = u"avvisi"_s;
    cfg.PagoPaFtpPasswordAvv = u"segreta-sftp"_s;
    cfg.TipoServerAvv = 1;
    PagoPA::LogPagoPA log;
    std::vector<double> tempi;
    bool fallita = false;
    int pubblicati = 0;
    for (auto _ : state) {
        QDir(radice + u"/AvvisiDiPagamento"_s).removeRecursively();
        QDir(radice).mkpath(u"AvvisiDiPagamento"_s);
        c.exec(u"UPDATE PagoPaRighe SET flPubblicato = 0, DatiInvio = NULL"_s);
        PagoPA::InvioAvvisi run(c, cfg, log);
        run.CartellaTemporanea = f->dir.path();
        run.GeneraAvviso = copia(f->pdf);
        run.flImportaPDsftp = true;
        PagoPA::SceltaAvvisi s;
        s.tipo = PagoPA::SceltaAvvisi::Tipo::Flusso;
        s.IdPagoPA = 1;
        QElapsedTimer t;
        t.start();
        fallita = fallita || !run.InviaPubblicaAvvisi(true, false, s);
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
        pubblicati = c.scalar(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flPubblicato = 1"_s).toInt();
        fallita = fallita || pubblicati != n;
        if (fallita) break;
    }
    Seams::setPrompt(nullptr);
    Impostazioni::setFile(QString());
    Globale::AzzeraRun();
    if (fallita) {
        static std::string testo;
        testo = ("the notices were not all published: " + std::to_string(pubblicati)).c_str();
        return state.SkipWithError(testo.c_str());
    }
    state.counters["pubblica_ms"] = bench::mediana(tempi);
}

}  // namespace

BENCHMARK(BM_PagoPaInvioAvvisi)
    ->ArgsProduct({{0, 1}, {100, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PagoPaPubblicazioneAvvisi)
    ->ArgsProduct({{0, 1}, {50, 500}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
