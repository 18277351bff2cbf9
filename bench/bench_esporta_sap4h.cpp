// The cloud ERP export of a month's customers and invoices against the ERP on
// loopback HTTPS, both kinds: 2,000 documents (each with its customer) within
// 12 times 200 (linear growth), and within 3 times the same POSTs through one
// ClienteHttp on one kept connection plus the same local writes by hand (the
// queue row, SapCliFor4H, the customer's and the document's Travaso). Each
// round starts from no customer sent; the figures are the medians of the rounds.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "bench/PartitaIva.h"
#include "body/claEnte.h"
#include "common/net/ClienteHttp.h"
#include "common/run/CodaChiamate.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/testing/ScriptedPrompt.h"
#include "inhouse/ServiziInternaRegistrati.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/tests/ErpDiProva.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced untested, so only literals that are valid decimal numbers may
// be passed.
QVariant e(const char* t) {
    return QVariant::fromValue(*Amount::parseC(QString::fromLatin1(t)));
}

// 2,000 customers; 200 invoices in March, one each for the first 200, and 2,000
// in April, one each; every invoice one line of 100.00 at 22%.
void riempi(db::Connection& c) {
    // Groups the whole filling into one commit; if an insert fails, none of the rows remain.
    db::Transaction t(c);
    c.exec(u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Iva 22%', 'N', ?)"_s,
           {e("22")});
    c.exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('BB30', 'Bonifico')"_s);
    c.exec(
        u"INSERT INTO TabPagSca (Codice, Riga, TipSca, Giorni, PercRata, PercIVA) VALUES ('BB30', 1, 0, 30, ?, ?)"_s,
        {e("100"), e("100")});
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, DatiFPA) "
        u"VALUES ('PRE', 'Prestazione', 'P', '<BBSEG.KOSTL>1234567890')"_s);
    db::RecordWriter cli(c, u"CliFor"_s), doc(c, u"Ricevute"_s), riga(c, u"RicevuteRighe"_s);
    // Counts over both months: customers 1 to 200 take two numbers each, up to 400, and the other
    // 1,800 one each, ending at 2200. The queue rows and the updates in aMano identify an invoice
    // by this number.
    int numero = 0;
    for (int i = 1; i <= 2000; ++i) {
        const QString piva = bench::partitaIva(1000 + i);
        cli.set(u"Codice"_s, i)
            .set(u"RagSoc"_s, u"Studio %1"_s.arg(i))
            .set(u"Provincia"_s, u"PV"_s)
            .set(u"IdPaese"_s, u"IT"_s)
            .set(u"Piva"_s, piva)
            .set(u"CodFisc"_s, piva)
            .set(u"Indirizzo"_s, u"Via Roma 1"_s)
            .set(u"Cap"_s, u"27100"_s)
            .set(u"Localita"_s, u"Pavia"_s)
            .set(u"CodPag"_s, u"BB30"_s)
            .insert();
        for (int mese : {3, 4}) {
            // Keeps March to 200 invoices while April has 2,000, so the two exports differ by a
            // factor of ten.
            if (mese == 3 && i > 200) continue;
            ++numero;
            doc.set(u"Anno"_s, 2025)
                .set(u"Tipo"_s, u"F"_s)
                .set(u"IvaReg"_s, 4)
                .set(u"NumReg"_s, numero)
                .set(u"DataReg"_s, QDateTime(QDate(2025, mese, 10), QTime(0, 0)))
                .set(u"CliFor"_s, i)
                .set(u"CodFisc"_s, piva)
                .set(u"Piva"_s, piva)
                .set(u"CodPag"_s, u"BB30"_s)
                .set(u"Totale"_s, e("122"))
                .set(u"Imponibile"_s, e("100"))
                .set(u"ImportoIVA"_s, e("22"))
                .insert();
            riga.set(u"Anno"_s, 2025)
                .set(u"Tipo"_s, u"F"_s)
                .set(u"IvaReg"_s, 4)
                .set(u"NumReg"_s, numero)
                .set(u"Codice"_s, u"PRE"_s)
                .set(u"Descrizione"_s, u"Assistenza"_s)
                .set(u"CodIVA"_s, u"22"_s)
                .set(u"Importo"_s, e("100"))
                .insert();
        }
    }
    t.commit();
    // Gathers statistics once the rows are committed, so queries are planned for the real table
    // sizes.
    c.exec(u"ANALYZE"_s);
}

// Owns the temporary directory, whose contents disappear when the object is destroyed; it must
// outlive any connection to a database stored there.
struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Brings the archive back to the state in which nothing has been sent: no customer codes from the
// ERP, an empty queue and no outcome on customers or invoices. Without it a later export would
// find customers already sent, and aMano would insert its customer rows a second time. Callers run
// it outside the timed part.
void azzera(db::Connection& c) {
    c.exec(u"DELETE FROM SapCliFor4H"_s);
    c.exec(u"DELETE FROM CodaChiamate"_s);
    c.exec(u"UPDATE Ricevute SET Travaso = NULL"_s);
    c.exec(u"UPDATE CliFor SET Travaso = NULL"_s);
}

// The same calls and writes by hand: one token, then per document the queue
// row, the customer's POST and its records, the queue row, the invoice's POST
// and its record, each write in a short transaction.
double aMano(db::Connection& c, const Sap4H::Impostazioni& imp, int mese) {
    // The list is read whole, and its query closed by the block, before the writes begin. The
    // upper bound is exclusive, as in the export's filter, and the invoices dated the 10th fall
    // well inside it.
    std::vector<std::pair<qint32, qint64>> documenti;
    {
        db::Query q = c.query(
            u"SELECT CliFor, NumReg FROM Ricevute WHERE DataReg >= ? AND DataReg < ? ORDER BY NumReg"_s,
            {QDateTime(QDate(2025, mese, 1), QTime(0, 0)), QDateTime(QDate(2025, mese, 28), QTime(0, 0))});
        while (q.next()) documenti.emplace_back(q.toInt(u"CliFor"_s), q.integer(u"NumReg"_s));
    }
    // Starts after the list has been read, so the time by hand covers the token, the calls and the
    // writes, but not that query.
    QElapsedTimer t;
    t.start();
    // A single client for the token and all the POSTs, so that one connection can be kept open. A
    // client for each call would make this side pay for repeated TLS handshakes.
    ClienteHttp http;
    RichiestaHttp token;
    token.metodo = u"POST"_s;
    token.indirizzo = imp.TokenUrl;
    // Id and secret are percent-encoded before being joined, so a colon inside either cannot be
    // taken for the separator: an id "a:b" becomes "a%3Ab". Only the joined text is then encoded
    // in base64.
    token.intestazioni = {{"Content-Type", "application/x-www-form-urlencoded"},
                          {"Authorization", "Basic " + (QUrl::toPercentEncoding(imp.ClientId) + ':' +
                                                        QUrl::toPercentEncoding(imp.ClientSecret))
                                                           .toBase64()}};
    token.corpo = "grant_type=client_credentials";
    // A reply without an access_token yields an empty string here, not an error; the calls that
    // follow would then carry no token.
    const QByteArray bearer = "Bearer " + QJsonDocument::fromJson(http.Esegui(token).corpo)
                                              .object()
                                              .value(u"access_token"_s)
                                              .toString()
                                              .toUtf8();
    // A reply that cannot be read becomes an empty list, which the callers have to allow for
    // before taking its first entry.
    auto post = [&](const QString& percorso, const QByteArray& corpo) {
        RichiestaHttp q;
        q.metodo = u"POST"_s;
        q.indirizzo = imp.Host + percorso;
        q.corpo = corpo;
        q.intestazioni = {{"Content-Type", "application/json; charset=utf-8"}, {"Authorization", bearer}};
        return Sap4H::LeggiRisposta(http.Esegui(q).corpo).value_or(std::vector<Sap4H::VoceRisposta>{});
    };
    // Commits the queue row in a transaction of its own before the call is sent, so no transaction
    // stays open during the network wait. The returned id is what the later update uses to store
    // the reply in the same row.
    auto accoda = [&](const QString& tipo, const QByteArray& messaggio, qint64 numero) {
        db::Transaction tr(c);
        const qint64 id = Chiamate::Accoda(c, tipo, {{u"messaggio"_s, QString::fromUtf8(messaggio)}},
                                           {u"F"_s, 2025, 4, int(numero)});
        tr.commit();
        return id;
    };
    for (const auto& [cliente, numero] : documenti) {
        Sap4H::MessaggioCliente m;
        m.Operazione = u"C"_s;
        // The customer number is padded to four digits after the fixed prefix: 7 gives 0051110007
        // and 2000 gives 0051112000. A fifth digit would lengthen the code rather than be cut.
        m.NumeroEsterno = u"005111"_s + QString::number(cliente).rightJustified(4, u'0');
        m.Nome1 = u"STUDIO "_s + QString::number(cliente);
        m.Paese = u"IT"_s;
        const QByteArray jc = m.Json();
        // The customer's queue row is also filed under the invoice number, because the customer is
        // sent on behalf of that document.
        qint64 id = accoda(u"Sap4HCliente"_s, jc, numero);
        const auto rc = post(u"/http/AnagraficheClienti"_s, jc);
        {
            // The new customer record, the outcome on the customer and the reply in the queue are
            // stored together, so the three cannot disagree if one write fails.
            db::Transaction tr(c);
            db::RecordWriter(c, u"SapCliFor4H"_s)
                .set(u"Codice"_s, cliente)
                .set(u"CodiceSap"_s, m.NumeroEsterno)
                .set(u"BusinessPartner"_s, rc.empty() ? QString() : rc[0].Chiave)
                .insert();
            c.exec(u"UPDATE CliFor SET Travaso = ? WHERE Codice = ?"_s,
                   {claFendriFatt::EsitoInvio(Sap4H::TestoRisposta(rc, true), 255), cliente});
            c.exec(u"UPDATE CodaChiamate SET Stato = 2, Risposta = ? WHERE Id = ?"_s,
                   {QString::fromUtf8(Sap4H::RispostaJson(rc)), id});
            tr.commit();
        }
        // The invoice goes only after the customer's records have been committed. It has one
        // instalment of 122.00 and one line of 100.00 with a trailing minus, hence of opposite
        // sign.
        Sap4H::MessaggioFattura f;
        f.NumeroDocumento = QString::number(numero);
        f.NuovaRata().Importo = u"122.00"_s;
        f.NuovaRiga().Importo = u"100.00-"_s;
        const QByteArray jf = f.Json();
        // The variable is reused: from here it refers to the invoice's queue row, the customer's
        // having been updated already.
        id = accoda(u"Sap4HDocumento"_s, jf, numero);
        const auto rf = post(u"/http/ProcessoDiFatturazione"_s, jf);
        // Opened after the reply has arrived, so the network wait is outside it. The invoice's
        // outcome and its queue row change together.
        db::Transaction tr(c);
        c.exec(
            u"UPDATE Ricevute SET Travaso = ? WHERE Anno = 2025 AND Tipo = 'F' AND IvaReg = 4 AND NumReg = ?"_s,
            {claFendriFatt::EsitoInvio(Sap4H::TestoRisposta(rf, false), 230), numero});
        c.exec(u"UPDATE CodaChiamate SET Stato = 2, Risposta = ? WHERE Id = ?"_s,
               {QString::fromUtf8(Sap4H::RispostaJson(rf)), id});
        tr.commit();
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// Each round exports March, then April, then repeats April by hand. Growth compares the two
// exports, and the second ratio compares the two April times of the same round. The run state and
// settings changed on the way are put back at the end.
void BM_EsportaSap4H(benchmark::State& state) {
    Archivio* a = bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchEsportaSap4H"_s, riempi);
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    RegistraServiziInterna();
    Globale::Ente().FlGestFendri = true;
    QTemporaryDir cartella;
    RunState& run = Globale::Run();
    // Copies of the shared run values, taken before they are replaced and written back after the
    // rounds.
    const QString radice = run.CartellaRadice, dbPath = run.DbPath, ente = run.AziendaCorrenteTesto;
    run.CartellaRadice = cartella.path() + u'/';
    run.DbPath.clear();
    run.AziendaCorrenteTesto = u"1"_s;
    // The previous value is kept because this setting may exist outside the benchmark. An invalid
    // value means it was not set, a case the restoring step treats separately.
    const QVariant dati = Impostazioni::leggi(u"Options"_s, u"DataPath"_s);
    Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, cartella.filePath(u"Dati"_s));
    Impostazioni::scrivi(u"Interna"_s, u"CartellaSap"_s, cartella.path());
    prova::ErpDiProva erp;
    // Must come before the settings are read, so that imp, which aMano takes its host and
    // credentials from, refers to the loopback ERP just as the export does.
    erp.Usa();
    const Sap4H::Impostazioni imp = Sap4H::Impostazioni::Leggi();
    UseScriptedPrompt prompt;
    auto esporta = [&](int mese) {
        // Clearing, queued answers and the object's construction all precede the timer, so only
        // the export is timed.
        azzera(c);
        for (int i = 0; i < 3; ++i) prompt->answer(Answer::Yes);
        claFendriFatt f(&c);
        QElapsedTimer t;
        t.start();
        (void)f.EsportaSap4H(
            QDate(2025, mese, 1), QDate(2025, mese, 28), true, {}, {},
            {{},
             u"Ricevute.DataReg >= ? AND Ricevute.DataReg < ?"_s,
             {QDateTime(QDate(2025, mese, 1), QTime(0, 0)), QDateTime(QDate(2025, mese, 28), QTime(0, 0))}});
        return double(t.nsecsElapsed()) / 1e6;
    };
    std::vector<double> crescita, rispetto;
    double ms = 0, manoMs = 0;
    for (auto _ : state) {
        for (int giro = 0; giro < 3; ++giro) {
            const double p = esporta(3);
            const double g = esporta(4);
            // The message must also report 2000 customers, which shows that April began with none
            // of them sent and that March's were cleared.
            if (!prompt->last().startsWith(u"Esportazione completata per Clienti 2000"_s)) {
                state.SkipWithError(prompt->texts().join(u"|"_s).right(400).toStdString().c_str());
                // Leaves the rounds loop only, so the restoring steps below still run after a
                // failure.
                break;
            }
            // The export has just marked everything as sent; both sides have to start from the
            // same empty tables to be comparable.
            azzera(c);
            const double m = aMano(c, imp, 4);
            crescita.push_back(g / p);
            rispetto.push_back(g / m);
            // These two keep the last round's times, whereas the ratios are medians over the three
            // rounds.
            ms = g;
            manoMs = m;
        }
    }
    // Leaves the archive with nothing sent, ready for whoever opens it next.
    azzera(c);
    Impostazioni::scrivi(u"Interna"_s, u"CartellaSap"_s, QString());
    Impostazioni::scrivi(u"Interna"_s, u"Sap4HHost"_s, QString());
    // Writes the old path back if there was one; otherwise the key is removed, since an empty
    // value would not be the same as an absent one.
    if (dati.isValid())
        Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, dati);
    else
        Impostazioni::elimina(u"Options"_s, u"DataPath"_s);
    run.CartellaRadice = radice;
    run.DbPath = dbPath;
    run.AziendaCorrenteTesto = ente;
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["ratio_vs_by_hand_median"] = bench::mediana(rispetto);
    state.counters["ours_2000_ms"] = ms;
    state.counters["by_hand_2000_ms"] = manoMs;
}

}  // namespace

// The argument selects the database kind, and the single iteration already contains all three
// rounds.
BENCHMARK(BM_EsportaSap4H)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
