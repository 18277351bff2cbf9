// The invoice-data communication, both kinds in one run:
// - the gathering of 100,000 VAT lines of a quarter (the heads with their party
//   and register, the VAT rows summed per code, each line checked into
//   TmpFatture) against a bare query of the same lines and a bare insert of them
//   into the same work table (target: within 2 times);
// - two files of 1,000 parties written and proved (TmpFatture read, the XML
//   built, validated, written beside its name, read back and its totals
//   compared, the marks saved, the files put in place) against a bare libxml2
//   build of the same two documents, written and parsed back (target: within
//   2 times).
// Each reports the median of each round's own ratio, the two sides run in turn.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "vat/claIva2017.h"
#include "vat/tests/ElencoProva.h"
#include "vat/tests/SchemaDatiFatturaProva.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The gathered count is compared with this number, so the seeded data has to give exactly one VAT
// line for each head and place every head inside the chosen quarter.
constexpr int kRighe = 100'000;
// Other literals depend on this value: the head insert below spreads parties with "% 2000", and
// the file benchmark splits its lines at 1000 and expects two files. Changing it here alone breaks
// those matches.
constexpr int kParti = 2'000;

struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

using prova::partitaIva;

// 2020, first quarter: 100,000 heads, sales and purchases in turn, one VAT line
// each, over 2,000 Italian parties with VAT numbers (the first 4,000 heads are one
// sale and one purchase of each party); the monthly totals rows printed in final
// form.
void riempi(db::Connection& c) {
    db::Transaction t(c);
    const Dialect& d = c.dialect();
    bench::tabellaNumeri(c, kRighe);
    // Amounts and rates are stored as integers scaled by 10,000, so 22% is 220000. The rows below
    // agree with it: a taxable 1000000 (100.00) gives a tax of 220000 (22.00) and a document total
    // of 1220000 (122.00).
    c.exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, CodEsclusione) VALUES ('22', "
        u"'Aliquota 22%', 'N', 220000, 0)"_s);
    // Register 1 carries flag C and register 2 flag F. The head insert picks the register as 1 + i
    // % 2 and the flag from the same parity, so head and register agree on every row.
    c.exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep, FlElencoCF) VALUES (1, 'V', 'C', 0, ?)"_s,
        {true});
    c.exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep, FlElencoCF) VALUES (2, 'A', 'F', 0, ?)"_s,
        {true});
    {
        // One writer is reused for all the parties: every field is set again on each pass, so no
        // value of the previous party is carried into the next row.
        db::RecordWriter w(c, u"CliFor"_s);
        for (int i = 1; i <= kParti; ++i) {
            const QString p = partitaIva(i);
            w.set(u"Codice"_s, i)
                .set(u"RagSoc"_s, u"Società Parte "_s + QString::number(i))
                .set(u"CodFisc"_s, p)
                .set(u"PIVA"_s, p)
                .set(u"IdPaese"_s, u"IT"_s)
                .set(u"Indirizzo"_s, u"Via Roma "_s + QString::number(i))
                .set(u"Localita"_s, u"Torino"_s)
                .set(u"Provincia"_s, u"TO"_s)
                .set(u"FlNoElencoCF"_s, false);
            w.insert();
        }
    }
    // The offset runs from 0 to 89 days: 1 January 2020 plus 89 is 30 March, as February has 29
    // days that year. Every date thus falls in the first quarter and no head is lost to the date
    // filter.
    const QString data = d.addDays(d.dateLiteral(QDate(2020, 1, 1)), u"i % 90"_s);
    // The date expression is pasted three times, for the registration, protocol and document
    // dates. Traced: i = 0 gives entry 1, register 1, flag C, party 1; i = 1 gives entry 2,
    // register 2, flag F, party 1; i = 4000 comes round to party 1 again.
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, DataDoc, NumDoc, TotDoc, RegIVA, "
        u"FlagCF, CliFor, TipProt, FlStampa, FlProvvis, FlIvaSospesa, FlSplitPayment) SELECT 2020, i + 1, "_s +
        data + u", "_s + data + u", "_s + data +
        u", 'F' || i, 1220000, 1 + i % 2, CASE WHEN i % 2 = 0 THEN 'C' ELSE 'F' END, (i / 2) % 2000 + 1, "
        u"'F', "
        u"0, 0, 0, 0 FROM Numeri"_s);
    // Joined to its head by year and entry number, both built from the same i, so each head finds
    // exactly one VAT row.
    c.exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta, Indetraibile, ImpostaSP) "
        u"SELECT 2020, i + 1, '22', 1000000, 220000, 0, 0 FROM Numeri"_s);
    for (int p = 1; p <= 12; ++p)
        c.exec(u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (2020, 'M', ?, 0, ?)"_s,
               {p, true});
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    // Run after the commit, so that the planner's statistics describe the full tables and not the
    // empty ones.
    c.exec(u"ANALYZE"_s);
}

// Opens the entity of the kind given by the first argument and sets the global state that the code
// under test reads. On false the caller must return at once: the archive pointer is filled in only
// on success.
bool apri(benchmark::State& state, Archivio** archivio = nullptr) {
    Archivio* a =
        bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchComunicazioneFatture"_s, riempi);
    // A missing archive is passed on as null options. Everything below dereferences it, so this
    // early return has to cover that case.
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2020)) return false;
    if (archivio) *archivio = a;
    claEnte& e = Globale::Ente();
    // Monthly handling matches the totals rows seeded with type M and the "M" later passed to
    // ComunicazioneFatture.
    e.GestIVA = u"M"_s;
    e.RagSoc = u"Comune di Prova"_s;
    e.CodFisc = u"01234567897"_s;
    e.Piva = u"01234567897"_s;
    RunState& r = Globale::Run();
    r.FlFE16 = true;
    // The folders end with a slash because file names are appended to them by plain concatenation,
    // as for the schema below.
    r.CartellaRadice = a->dir.path() + u'/';
    r.CartellaReport = a->dir.path() + u"/Reports/"_s;
    QDir().mkpath(r.CartellaReport);
    // The folder is a temporary one, so the test schema is written into it here. Opening for
    // writing truncates, so a repeated call leaves one whole copy.
    QFile f(r.CartellaReport + u"DatiFattura_v2.1.xsd"_s);
    if (f.open(QIODevice::WriteOnly)) f.write(prova::kSchemaDatiFatturaProva);
    // The notices of the run are not waited for.
    Seams::setPrompt(std::make_unique<UnattendedPrompt>());
    FinestraTesto::imposta([](const QString&, bool) {});
    return true;
}

// Must select the same lines as the bare query, whose dates run from 1 January 2020 up to, but not
// including, 1 April; otherwise the two sides would be timed on different work.
Iva::SceltaFatture primoTrimestre() {
    Iva::SceltaFatture s;
    s.Anno = 2020;
    s.Opzione = 0;
    s.Trimestrale = true;
    return s;
}

using bench::mediana;

// Times the program's gathering and then the bare copy in each round, and keeps the quotient. The
// figures to read are the counters: the library's own time covers both sides, the checks and all
// the rounds.
void BM_RaccoltaFatture(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> rapporti;
    double ms = 0;
    for (auto _ : state) {
        for (int g = 0; g < 3; ++g) {
            QElapsedTimer t;
            t.start();
            claIva2017 iva;
            QStringList errori;
            // A reported line error also stops the run: the seeded parties are meant to pass every
            // check, so an error means the measured work was not the intended one.
            if (!Iva::RaccogliFatture(iva, primoTrimestre(), errori) || !errori.isEmpty())
                return state.SkipWithError("gathering failed");
            // The clock is read before the count below and restarted after it, so the check is
            // charged to neither side.
            const double nostro = double(t.nsecsElapsed());
            if (c.scalarInt(u"SELECT COUNT(*) FROM TmpFatture"_s) != kRighe)
                return state.SkipWithError("lines missing");

            // The bare side: the same lines read in one query and inserted as read.
            t.restart();
            // Called after the restart, so preparing the work table counts in the bare side's
            // time.
            if (!iva.CreaTmpFatture()) return state.SkipWithError("work table");
            {
                // The inserts below take these columns by position, from r[0] for NumReg to r[14]
                // for Imposta, so a column added or moved here shifts them. The left join keeps a
                // head whose party is missing.
                db::Query q = c.query(
                    u"SELECT T.NumReg, T.DataProt, T.DataDoc, T.NumDoc, T.FlagCF, C.Codice, C.RagSoc, "
                    u"C.CodFisc, C.PIVA, C.IdPaese, C.Indirizzo, C.Localita, C.Provincia, I.Imponibile, "
                    u"I.Imposta, I.Indetraibile FROM (PrimaNotaTesta T INNER JOIN PrimaNotaIVA I ON I.Anno = "
                    u"T.Anno AND I.NumReg = T.NumReg) LEFT JOIN CliFor C ON C.Codice = T.CliFor WHERE T.Anno "
                    u"= "
                    u"? AND T.RegIVA IS NOT NULL AND T.RegIVA <> 0 AND T.DataProt >= ? AND T.DataProt < ? "
                    u"ORDER BY T.NumReg"_s,
                    {2020, QDate(2020, 1, 1), QDate(2020, 4, 1)});
                std::vector<std::vector<QVariant>> righe;
                while (q.next()) {
                    // Sized before the call, because values() writes through a raw pointer and
                    // needs one slot for each column.
                    std::vector<QVariant> r(std::size_t(q.columnCount()));
                    q.values(r.data());
                    righe.push_back(std::move(r));
                }
                // Drops the finished read before the transaction begins, so that no open statement
                // is left on the connection while it writes. The rows are already in memory.
                q = db::Query();
                // All the inserts share one transaction, and its commit is inside the measured
                // time.
                db::Transaction tr(c);
                db::RecordWriter w(c, u"TmpFatture"_s);
                qint64 progressivo = 0;
                for (const auto& r : righe) {
                    // The values not read from the query are constants: this side checks and
                    // computes nothing, which makes it the floor to compare with. The numbering
                    // follows the reading order by NumReg, starting from 1.
                    w.set(u"Progressivo"_s, ++progressivo)
                        .set(u"NumReg"_s, r[0])
                        .set(u"DataReg"_s, r[1])
                        .set(u"TipoOperazione"_s, r[4].toString() == u"C"_s ? 1 : 2)
                        .set(u"TipoDocumento"_s, 1)
                        .set(u"NumDoc"_s, r[3])
                        .set(u"CliFor"_s, r[5])
                        .set(u"Denominazione"_s, r[6])
                        .set(u"Cognome"_s, QString())
                        .set(u"Nome"_s, QString())
                        .set(u"CodiceFiscale"_s, r[7])
                        .set(u"PartitaIVA"_s, r[8])
                        .set(u"IdPaese"_s, r[9])
                        .set(u"FlIntra"_s, false)
                        .set(u"Indirizzo"_s, r[10])
                        .set(u"Comune"_s, r[11])
                        .set(u"Provincia"_s, r[12])
                        .set(u"FlErrCF"_s, false)
                        .set(u"FlErrPIVA"_s, false)
                        .set(u"FlErrCN"_s, false)
                        .set(u"FlErr"_s, false)
                        .set(u"FlRettifica"_s, false)
                        .set(u"Posizione"_s, 0)
                        .set(u"FlEscluso"_s, false)
                        .set(u"MotivoEsclusione"_s, QString())
                        .set(u"Nota"_s, QString())
                        .set(u"DataDoc"_s, r[2])
                        .set(u"ImponibileImporto"_s, r[13])
                        .set(u"Imposta"_s, r[14])
                        .set(u"Aliquota"_s, QVariant::fromValue(Amount::fromUnits(22)))
                        .set(u"Natura"_s, QString())
                        .set(u"Detraibile"_s, QVariant::fromValue(Amount::fromUnits(100)))
                        .set(u"EsigibilitaIVA"_s, u"I"_s);
                    w.insert();
                }
                tr.commit();
            }
            // Above 1 the program is slower than the bare copy: 300 ms against 200 ms gives 1.5.
            // The division is done round by round, before the median.
            rapporti.push_back(nostro / double(t.nsecsElapsed()));
            ms = nostro / 1e6;
        }
    }
    state.counters["ratio_median"] = mediana(rapporti);
    // This is the time of the last round only, while the ratio is the median of all three.
    state.counters["ours_ms"] = ms;
}

// The lines of the bare files, as read from TmpFatture.
struct Linea {
    // Held as UTF-8 bytes, the form libxml2 takes, and converted before the rounds start, so the
    // bare side's time includes no text conversion or amount formatting.
    QByteArray denominazione, piva, indirizzo, numDoc, data, imponibile, imposta;
};

// With a null namespace xmlNewChild gives the child its parent's, so the root's must be set before
// any child is added. The text is read as XML content, so a bare ampersand would have to be
// escaped; the seeded names hold none. Empty text makes an element without content. The returned
// node belongs to the document.
xmlNode* figlio(xmlNode* padre, const char* nome, const QByteArray& testo = {}) {
    return xmlNewChild(padre, nullptr, reinterpret_cast<const xmlChar*>(nome),
                       testo.isEmpty() ? nullptr : reinterpret_cast<const xmlChar*>(testo.constData()));
}

// One document of the parties [da, a) built with libxml2, written, parsed back
// and its amounts summed.
qint64 fileNudo(const std::vector<Linea>& l, std::size_t da, std::size_t a, const QString& file) {
    xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNode* radice = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("DatiFattura"));
    xmlDocSetRootElement(doc, radice);
    xmlNs* ns = xmlNewNs(
        radice,
        reinterpret_cast<const xmlChar*>("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v2.0"),
        nullptr);
    // Declaring the namespace does not put the root in it; this call does, and the children added
    // afterwards inherit it.
    xmlSetNs(radice, ns);
    xmlNewProp(radice, reinterpret_cast<const xmlChar*>("versione"),
               reinterpret_cast<const xmlChar*>("DAT20"));
    figlio(figlio(radice, "DatiFatturaHeader"), "ProgressivoInvio", "1002103005");
    xmlNode* blocco = figlio(radice, "DTE");
    xmlNode* ente = figlio(blocco, "CedentePrestatoreDTE");
    xmlNode* ids = figlio(ente, "IdentificativiFiscali");
    xmlNode* iva = figlio(ids, "IdFiscaleIVA");
    figlio(iva, "IdPaese", "IT");
    figlio(iva, "IdCodice", "01234567897");
    figlio(ids, "CodiceFiscale", "01234567897");
    figlio(figlio(ente, "AltriDatiIdentificativi"), "Denominazione", "COMUNE DI PROVA");
    xmlNode* parte = nullptr;
    for (std::size_t i = da; i < a; ++i) {
        const Linea& r = l[i];
        // A party's block opens when the VAT number changes, so a party's lines must be adjacent.
        // Testing i == da first avoids reading before the start at index 0, and makes the second
        // file open its own block even if the party were the one that closed the first.
        if (i == da || r.piva != l[i - 1].piva) {
            parte = figlio(blocco, "CessionarioCommittenteDTE");
            xmlNode* pi = figlio(figlio(parte, "IdentificativiFiscali"), "IdFiscaleIVA");
            figlio(pi, "IdPaese", "IT");
            figlio(pi, "IdCodice", r.piva);
            xmlNode* altri = figlio(parte, "AltriDatiIdentificativi");
            figlio(altri, "Denominazione", r.denominazione);
            xmlNode* sede = figlio(altri, "Sede");
            figlio(sede, "Indirizzo", r.indirizzo);
            figlio(sede, "Comune", "TORINO");
            figlio(sede, "Provincia", "TO");
            figlio(sede, "Nazione", "IT");
        }
        xmlNode* corpo = figlio(parte, "DatiFatturaBodyDTE");
        xmlNode* gen = figlio(corpo, "DatiGenerali");
        figlio(gen, "TipoDocumento", "TD01");
        figlio(gen, "Data", r.data);
        figlio(gen, "Numero", r.numDoc);
        xmlNode* riep = figlio(corpo, "DatiRiepilogo");
        figlio(riep, "ImponibileImporto", r.imponibile);
        xmlNode* di = figlio(riep, "DatiIVA");
        figlio(di, "Imposta", r.imposta);
        figlio(di, "Aliquota", "22.00");
        figlio(riep, "Detraibile", "100.00");
        figlio(riep, "EsigibilitaIVA", "I");
    }
    xmlSaveFormatFileEnc(QFile::encodeName(file).constData(), doc, "UTF-8", 0);
    // Frees the whole tree with its nodes, so the reading below starts again from the file alone.
    xmlFreeDoc(doc);

    xmlDoc* letto = xmlReadFile(QFile::encodeName(file).constData(), nullptr, XML_PARSE_NONET);
    qint64 somma = 0;
    // Walks the tree with an explicit stack instead of recursion. The visiting order does not
    // matter, since the amounts are only added up.
    std::vector<xmlNode*> pila{xmlDocGetRootElement(letto)};
    while (!pila.empty()) {
        xmlNode* n = pila.back();
        pila.pop_back();
        for (xmlNode* f = n->children; f; f = f->next)
            if (f->type == XML_ELEMENT_NODE) pila.push_back(f);
        if (n->type == XML_ELEMENT_NODE &&
            xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>("Imposta"))) {
            // The content comes back as a newly allocated copy, which the caller has to release
            // with xmlFree.
            xmlChar* t = xmlNodeGetContent(n);
            // Removing the point turns "22.00" into 2200, so the sum is kept in whole cents with
            // no floating-point rounding.
            somma += QByteArray(reinterpret_cast<const char*>(t)).replace('.', "").toLongLong();
            xmlFree(t);
        }
    }
    xmlFreeDoc(letto);
    return somma;
}

// Gathers once, cuts the work table down to one sale for each party, then in each round times the
// program's two files against the two bare ones. The same iva object gathers and writes.
void BM_FileFatture(benchmark::State& state) {
    Archivio* a = nullptr;
    if (!apri(state, &a)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    // The lines of the files: one issued invoice of each of 2,000 customers,
    // gathered once; the other lines are left out of the work table.
    claIva2017 iva;
    iva.CodiceFiscaleDichiarante = u"RSSMRA85T10A562S"_s;
    iva.CodiceCarica = 1;
    {
        QStringList errori;
        if (!Iva::RaccogliFatture(iva, primoTrimestre(), errori))
            return state.SkipWithError("gathering failed");
        // Sales have odd entry numbers, so up to 4000 they are 1, 3, ... 3999: entry 1 belongs to
        // party 1 and entry 3999 to party 2000. That leaves 2,000 lines, one for each party.
        c.exec(u"DELETE FROM TmpFatture WHERE TipoOperazione = 2 OR NumReg > ?"_s, {2 * kParti});
    }
    // On the server the rows deleted above, and each round's old marks, stay in
    // the tables as dead rows until the server's vacuum comes by; a real run sends
    // a period once, so each round starts on tables vacuumed as they would be
    // between two runs (not timed).
    const bool server = DbKind(state.range(0)) == DbKind::Server;
    const auto pulisciServer = [&] {
        // PostgreSQL refuses VACUUM inside a transaction block, so this must be called with no
        // transaction open on the connection.
        if (server) c.exec(u"VACUUM (ANALYZE) TmpFatture, PrimaNotaTesta"_s);
    };
    pulisciServer();
    std::vector<Linea> linee;
    {
        // Ordering by name keeps the lines of a party together, as fileNudo needs. It is text
        // order, so "Parte 10" comes before "Parte 2".
        db::Query q = c.query(
            u"SELECT Denominazione, PartitaIVA, Indirizzo, NumDoc, DataDoc, ImponibileImporto, Imposta FROM "
            u"TmpFatture WHERE FlEscluso = ? ORDER BY Denominazione, NumReg, Progressivo"_s,
            {false});
        while (q.next())
            linee.push_back({q.text(0).toUtf8(), q.text(1).toUtf8(), q.text(2).toUtf8(), q.text(3).toUtf8(),
                             q.value(4).toDate().toString(u"yyyy-MM-dd"_s).toUtf8(),
                             claIva2017::FormattaImporto(q.amount(5)).toUtf8(),
                             claIva2017::FormattaImporto(q.amount(6)).toUtf8()});
    }
    if (linee.size() != std::size_t(kParti)) return state.SkipWithError("lines missing");
    // Both bare documents use this one path: each call writes its file and parses it back before
    // returning, so the second may overwrite the first.
    const QString nudo = a->dir.filePath(u"nudo.xml"_s);
    std::vector<double> rapporti;
    double ms = 0;
    for (auto _ : state) {
        for (int g = 0; g < 5; ++g) {
            pulisciServer();
            QElapsedTimer t;
            t.start();
            // Two files are expected from 2,000 parties, 1,000 in each, which is also how the bare
            // side splits its lines.
            if (!iva.ComunicazioneFatture(2020, u"M"_s, 3, false, false) || iva.FileScritti().size() != 2)
                return state.SkipWithError("files not written");
            const double nostro = double(t.nsecsElapsed());
            // Done between the two timings, so neither side pays for the removal and the next
            // round starts without these files.
            for (const QString& f : iva.FileScritti()) QFile::remove(f);
            t.restart();
            qint64 n = fileNudo(linee, 0, 1000, nudo) + fileNudo(linee, 1000, linee.size(), nudo);
            // Keeps the sum in use, so that the compiler cannot discard the reading back that
            // produces it.
            benchmark::DoNotOptimize(n);
            rapporti.push_back(nostro / double(t.nsecsElapsed()));
            ms = nostro / 1e6;
        }
    }
    state.counters["ratio_median"] = mediana(rapporti);
    state.counters["ours_ms"] = ms;
}

}  // namespace

// One iteration is enough because the function repeats its own rounds. Left free, the library
// would call it again with growing counts to reach its minimum time.
BENCHMARK(BM_RaccoltaFatture)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The fixed single iteration also keeps the gathering and the deletion ahead of the loop to one
// run for each kind.
BENCHMARK(BM_FileFatture)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
