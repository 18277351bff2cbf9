// The received-invoice reader and work tables on a 10,000-line invoice.
// CaricaFattura against a bare libxml2 parse of the same file and one walk of
// the same nodes (every line's and summary's elements read as text); the work
// tables' fill (CaricaTabelleFattura, grid bound) against raw inserts of the
// same rows in one transaction. Each round times both sides; "ratio" is the
// median of the rounds' ratios. Targets: 2x for the reader, 1.5x for the fill.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "einvoice/claFPA.h"
#include "einvoice_window/TabelleFattura.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::mediana;

// A received file of n lines at 22 % with its summary, written once.
QByteArray fileDiProva(int n) {
    // The header and the document's general data are fixed; only the number of lines and the
    // summary depend on n. The root element carries the p: prefix, its descendants none.
    QByteArray t =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica versione=\"FPA12\" "
        "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\"><FatturaElettronicaHeader>"
        "<DatiTrasmissione><ProgressivoInvio>00042</ProgressivoInvio><FormatoTrasmissione>FPA12"
        "</FormatoTrasmissione><CodiceDestinatario>UFABCD</CodiceDestinatario></DatiTrasmissione>"
        "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdCodice>01234567890</IdCodice></IdFiscaleIVA>"
        "<Anagrafica><Denominazione>Ditta Srl</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale>"
        "</DatiAnagrafici></CedentePrestatore><CessionarioCommittente><DatiAnagrafici><CodiceFiscale>"
        "01234567897</CodiceFiscale></DatiAnagrafici></CessionarioCommittente></FatturaElettronicaHeader>"
        "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento>"
        "<Data>2024-03-01</Data><Numero>F1</Numero></DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>";
    // The lines differ only in their number, which also appears in the description. The unit price
    // has three decimals and the line total is the same price rounded to cents, 10.13.
    for (int i = 1; i <= n; ++i)
        t += QStringLiteral(
                 "<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Fornitura di materiale, "
                 "lotto %1</Descrizione><PrezzoUnitario>10.125</PrezzoUnitario><PrezzoTotale>10.13"
                 "</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>")
                 .arg(i)
                 .toUtf8();
    // The summary must agree with the sum of the line totals, so it is derived from 10.13 and not
    // from the unit price. For n = 10,000 the taxable amount is 101,300.00 and the tax 22,286.00;
    // for n = 1 they are 10.13 and 2.23 (from 2.2286).
    const Amount imponibile = Amount::fromCents(1013) * n;
    const Amount imposta =
        imponibile.mulDiv(22, 100, Rounding::HalfAwayFromZero).rounded(2, Rounding::HalfAwayFromZero);
    t += "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>" +
         imponibile.toPlain(2).toUtf8() + "</ImponibileImporto><Imposta>" + imposta.toPlain(2).toUtf8() +
         "</Imposta><EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo></DatiBeniServizi>"
         "</FatturaElettronicaBody></p:FatturaElettronica>\n";
    return t;
}

// Parses the file and reads every element's text under the goods block, as a
// reader written on libxml2 alone would.
qint64 direttamente(const QString& file) {
    // Opening and reading the file belong to the measured work, because CaricaFattura is given a
    // path too.
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    xmlDoc* doc = xmlReadMemory(b.constData(), int(b.size()), nullptr, nullptr, XML_PARSE_NONET);
    qint64 somma = 0;
    // An explicit stack replaces recursion. The walk starts from the root, so the header's
    // elements are read along with the invoice lines. The visiting order is of no importance, as
    // only the total length of the texts is kept.
    std::vector<xmlNode*> pila{xmlDocGetRootElement(doc)};
    while (!pila.empty()) {
        xmlNode* n = pila.back();
        pila.pop_back();
        for (xmlNode* c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            // A leaf is an element whose only child is a text node: <Data>2024-03-01</Data> adds
            // 10 to the sum. Other elements go on the stack; an empty one adds nothing when its
            // turn comes.
            if (c->children && c->children->type == XML_TEXT_NODE && !c->children->next) {
                // xmlNodeGetContent returns a newly allocated copy that the caller must release
                // with xmlFree, once per leaf.
                xmlChar* t = xmlNodeGetContent(c);
                somma += QString::fromUtf8(reinterpret_cast<const char*>(t)).size();
                xmlFree(t);
            } else {
                pila.push_back(c);
            }
        }
    }
    // This frees the nodes as well, so no node pointer may be used from here on. The sum is
    // returned to give the caller a result that depends on the whole walk.
    xmlFreeDoc(doc);
    return somma;
}

void BM_CaricaFattura10000(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"IT01234567890_00001.xml"_s);
    {
        // The inner scope closes the file, and so flushes it to disk, before either side reads it.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(fileDiProva(10000));
    }
    std::vector<double> rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // A new reader in each round keeps one round's document out of the next. Its construction
        // is timed, but its destruction comes at the end of the loop body, after both times are
        // taken; the reference frees its tree inside its own time.
        claFPA f;
        QString p = file;
        if (!f.CaricaFattura(p, false, false, true)) state.SkipWithError(f.Errori.toUtf8().constData());
        const double nostro = double(t.nsecsElapsed());
        t.restart();
        benchmark::DoNotOptimize(direttamente(file));
        rapporti.push_back(nostro / double(t.nsecsElapsed()));
    }
    state.counters["ratio"] = mediana(rapporti);
}
// With seven rounds the median is the fourth ratio in order, so a single disturbed round hardly
// moves it.
BENCHMARK(BM_CaricaFattura10000)->Unit(benchmark::kMillisecond)->Iterations(7);

struct EnteFattura {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// The same rows inserted with plain statements in one transaction.
void righeDirette(db::Connection& c, claFPA& f) {
    // The table is made before the transaction opens, so the transaction holds only the inserts,
    // but its cost is still part of the reference time.
    db::creaTabellaLavoro(c, u"TmpDettaglio"_s);
    db::Transaction t(c);
    const claFPADocumento& d = f.Documenti.Item(1);
    for (const auto& pr : d.Dettagli) {
        const claFPADettaglio& x = *pr;
        // Values match the columns by position, twenty of each. The first ten come from the
        // invoice and its line; the last ten are the same for each row: "I", 1, six empty strings,
        // 0 and another empty string. A column added to the list needs its marker and its value at
        // the same place.
        c.exec(
            u"INSERT INTO TmpDettaglio (ProgressivoInvio, NumeroLinea, Descrizione, PrezzoUnitario, "
            u"PrezzoTotale, AliquotaIVA, Natura, TipoCessionePrestazione, AltriDatiGestionali, ID, "
            u"IN_TipoImpAcc, IN_flNuovo, IN_ImpAcc, IN_DesImpAcc, IN_Conto, IN_DesConto, IN_CodIva, "
            u"IN_CodIvaA, IN_Separata, IN_CdC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {f.Invio,
             x.NumeroLinea,
             x.Descrizione,
             x.PrezzoUnitario,
             x.PrezzoTotale,
             x.AliquotaIVA,
             x.Natura,
             x.TipoCessionePrestazione,
             x.AltriDatiGestionali,
             x.ID(),
             u"I"_s,
             1,
             QString(),
             QString(),
             QString(),
             QString(),
             QString(),
             QString(),
             0,
             QString()});
    }
    // The commit falls within the caller's timed part, so the reference also pays for making the
    // rows permanent.
    t.commit();
}

void BM_TabelleFattura10000(benchmark::State& state) {
    // The set-up function is empty because the benchmark needs no stored data: the rows come from
    // the parsed invoice.
    EnteFattura* e = bench::entePerTipo<EnteFattura>(DbKind(state.range(0)), u"SorvaneBenchFatturaPA"_s,
                                                     [](db::Connection&) {});
    // A missing entity is passed on as a null pointer, and a false result ends the benchmark here,
    // before the connection is dereferenced.
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"IT01234567890_00001.xml"_s);
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(fileDiProva(10000));
    }
    claFPA f;
    QString p = file;
    // The invoice is parsed once, before the rounds, so parsing stays out of the ratio and both
    // sides work from the same object.
    f.CaricaFattura(p, false, false, true);
    ImpostazioniTabelleFattura imp;
    imp.Anno = 2024;
    std::vector<double> rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // A new buffer in each round means that the fill never meets the rows of the round before.
        GridBuffer g;
        const EsitoTabelleFattura esito = TabelleFattura::CaricaTabelleFattura(c, f, g, imp);
        if (!esito.caricata) state.SkipWithError("tabelle non caricate");
        const double nostro = double(t.nsecsElapsed());
        t.restart();
        // The reference writes TmpDettaglio alone, 10,000 rows with one statement each. It runs
        // second in each round, so the two sides never write at the same time.
        righeDirette(c, f);
        rapporti.push_back(nostro / double(t.nsecsElapsed()));
    }
    state.counters["ratio"] = mediana(rapporti);
}
BENCHMARK(BM_TabelleFattura10000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
