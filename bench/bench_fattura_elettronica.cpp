// The FatturaPA writer on a 10,000-line invoice against libxml2 called
// directly: GeneraFattura without the schema check against building the same
// elements and saving them; the schema check of the written document against
// xmlSchemaValidateDoc alone (schema compiled beforehand). Each round times
// both sides; "ratio" is the median of the rounds' ratios ("ratio_senza_vista"
// leaves out the HTML view, timed alone on the same document).

#include "bench/Mediana.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "comms/claXML.h"
#include "einvoice/claFPA.h"

#include <benchmark/benchmark.h>
#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::mediana;

// For literals known to parse only: the result is dereferenced without a test.
Amount imp(const char* t) {
    return *Amount::parseC(QString::fromLatin1(t));
}

// Appends one document with its lines and a single VAT summary row, so call it once on a fresh
// claFPA: a second call would add a second document.
void riempi(claFPA& f, int righe) {
    f.Anno = 2025;
    f.ProgressivoInvio = 42;
    f.Mittente_CodiceFiscale = f.Mittente_PartitaIVA = u"01234567897"_s;
    f.Mittente_Denominazione = u"Comune di Forlì"_s;
    f.Mittente_RegimeFiscale = u"RF01"_s;
    f.Mittente_Indirizzo = u"Piazza Saffi 8"_s;
    f.Mittente_CAP = u"47121"_s;
    f.Mittente_Comune = u"Forlì"_s;
    f.Destinatario_CodiceUfficio = u"UFABCD"_s;
    f.Destinatario_PartitaIVA = u"12345678903"_s;
    f.Destinatario_Denominazione = u"Ditta Srl"_s;
    f.Destinatario_Indirizzo = u"Via Roma 1"_s;
    f.Destinatario_CAP = u"00100"_s;
    f.Destinatario_Comune = u"Roma"_s;
    f.Destinatario_Nazione = u"IT"_s;
    // AddNew gives the index that Item turns into a reference, and the new element is then filled
    // in place. Lines and VAT rows below follow the same pattern.
    claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
    d.TipoDocumento = u"TD01"_s;
    d.DataDocumento = QDate(2025, 5, 10);
    d.NumeroDocumento = u"12/2025"_s;
    for (int i = 1; i <= righe; ++i) {
        claFPADettaglio& r = d.Dettagli.Item(d.Dettagli.AddNew());
        r.NumeroLinea = i;
        r.Descrizione = u"Fornitura di materiale di consumo, lotto %1"_s.arg(i);
        r.PrezzoUnitario = 10.125;
        // The unit price of 10.125 rounded to cents.
        r.PrezzoTotale = imp("10.13");
        r.AliquotaIVA = imp("22");
    }
    claFPADettaglioIVA& v = d.DettagliIVA.Item(d.DettagliIVA.AddNew());
    v.AliquotaIVA = imp("22");
    // The summary is computed from the line total so that the document adds up. One line gives
    // 10.13 taxable, 2.2286 rounded to 2.23 of VAT and 12.36 in all; 10,000 lines give 101,300.00,
    // 22,286.00 and 123,586.00.
    v.ImponibileImporto = imp("10.13") * righe;
    v.Imposta = v.ImponibileImporto.mulDiv(22, 100, Rounding::HalfAwayFromZero)
                    .rounded(2, Rounding::HalfAwayFromZero);
    v.Esigibilita = u"I"_s;
    d.ImportoTotale = v.ImponibileImporto + v.Imposta;
}

// The same elements built and saved with libxml2 alone.
void direttamente(const claFPA& f, const QString& file) {
    // The document owns every node linked into it, so the single xmlFreeDoc at the end releases
    // the whole tree.
    xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNode* root = xmlNewDocNode(doc, nullptr, BAD_CAST "FatturaElettronica", nullptr);
    xmlDocSetRootElement(doc, root);
    // Only the root is put in the namespace; the nodes below are created with a null one and are
    // written without a prefix.
    xmlSetNs(root, xmlNewNs(root, BAD_CAST "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2",
                            BAD_CAST "p"));
    xmlNewProp(root, BAD_CAST "versione", BAD_CAST "FPA12");
    // xmlAddChild returns the child it linked, which lets calls nest, as for DatiGeneraliDocumento
    // below.
    auto nodo = [doc](xmlNode* p, const char* n) {
        return xmlAddChild(p, xmlNewDocNode(doc, nullptr, BAD_CAST n, nullptr));
    };
    // The text is added as a node of its own rather than as the content argument of xmlNewDocNode,
    // which libxml2 parses for entity references: an ampersand in a description is thus escaped on
    // saving and not misread. The length passed is in UTF-8 bytes, not characters.
    auto testo = [&](xmlNode* p, const char* n, const QString& v) {
        xmlNode* e = nodo(p, n);
        const QByteArray u = v.toUtf8();
        xmlAddChild(e, xmlNewDocTextLen(doc, BAD_CAST u.constData(), int(u.size())));
    };
    xmlNode* h = nodo(root, "FatturaElettronicaHeader");
    xmlNode* dt = nodo(h, "DatiTrasmissione");
    // The invoice number 42 set by riempi, padded to five digits.
    testo(dt, "ProgressivoInvio", u"00042"_s);
    testo(dt, "CodiceDestinatario", f.Destinatario_CodiceUfficio);
    xmlNode* cp = nodo(h, "CedentePrestatore");
    testo(cp, "Denominazione", f.Mittente_Denominazione);
    xmlNode* cc = nodo(h, "CessionarioCommittente");
    testo(cc, "Denominazione", f.Destinatario_Denominazione);
    for (const auto& pd : f.Documenti) {
        xmlNode* b = nodo(root, "FatturaElettronicaBody");
        xmlNode* dg = nodo(nodo(b, "DatiGenerali"), "DatiGeneraliDocumento");
        testo(dg, "TipoDocumento", pd->TipoDocumento);
        testo(dg, "Data", pd->DataDocumento.toString(u"yyyy-MM-dd"_s));
        testo(dg, "Numero", pd->NumeroDocumento);
        testo(dg, "ImportoTotaleDocumento", pd->ImportoTotale.toPlain(2));
        xmlNode* bs = nodo(b, "DatiBeniServizi");
        for (const auto& pr : pd->Dettagli) {
            xmlNode* l = nodo(bs, "DettaglioLinee");
            testo(l, "NumeroLinea", QString::number(pr->NumeroLinea));
            testo(l, "Descrizione", pr->Descrizione);
            testo(l, "PrezzoUnitario", Amount::fromReal(pr->PrezzoUnitario).toPlain(2));
            testo(l, "PrezzoTotale", pr->PrezzoTotale.toPlain(2));
            testo(l, "AliquotaIVA", pr->AliquotaIVA.toPlain(2));
        }
        for (const auto& pv : pd->DettagliIVA) {
            xmlNode* r = nodo(bs, "DatiRiepilogo");
            testo(r, "AliquotaIVA", pv->AliquotaIVA.toPlain(2));
            testo(r, "ImponibileImporto", pv->ImponibileImporto.toPlain(2));
            testo(r, "Imposta", pv->Imposta.toPlain(2));
        }
    }
    // Indented UTF-8 written straight to the target, with no temporary file and no sync.
    // BM_GeneraFattureInQuantita measures that difference separately.
    xmlSaveFormatFileEnc(QFile::encodeName(file).constData(), doc, "UTF-8", 1);
    xmlFreeDoc(doc);
}

// Points the settings and the root folder at a temporary directory for as long as it lives. Create
// it before any Impostazioni::scrivi, so that the options written by a benchmark land in the
// temporary ini file.
struct Ambiente {
    QTemporaryDir dir;
    Ambiente() {
        Impostazioni::setFile(dir.filePath(u"Sorvane.ini"_s));
        Globale::Run().CartellaRadice = dir.path() + u'/';
        Globale::Run().FlFE16 = true;
    }
    // A destructor's body runs before its members are destroyed, so the settings leave the ini
    // file before dir deletes it.
    ~Ambiente() { Impostazioni::setFile(QString()); }
};

void BM_GeneraFattura10000(benchmark::State& state) {
    Ambiente a;
    // The schema check is off, since the libxml2 side does none either.
    Impostazioni::scrivi(u"Options"_s, u"ValidaFatturaXSD"_s, 0);
    claFPA f;
    riempi(f, 10000);
    const QString diretto = a.dir.filePath(u"diretto.xml"_s);
    // The HTML view GeneraFattura writes after the file, timed alone on the same
    // document: what the writer costs without it.
    const QString foglio = Globale::PercorsoFileStampa(u"VistaFatturaElettronica"_s, u".xsl"_s);
    std::vector<double> rapporti, senzaVista;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!f.GeneraFattura(false, true, 2)) state.SkipWithError(f.Errori.toUtf8().constData());
        // Includes the HTML view, which is why it is timed again below and subtracted.
        const double nostro = double(t.nsecsElapsed());
        t.restart();
        direttamente(f, diretto);
        const double bare = double(t.nsecsElapsed());
        rapporti.push_back(nostro / bare);
        // The written file is parsed between two timings: the clock restarts after it, so the
        // parse is charged to neither side.
        std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
            xmlReadFile(QFile::encodeName(f.NomeFile).constData(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
        t.restart();
        claXML().Transformation(doc.get(), f.NomeFile, foglio, a.dir.filePath(u"vista.htm"_s));
        // With 300 ms for the writer, 100 ms for the view and 50 ms for libxml2, the ratio is 6
        // and the one without the view is 4.
        senzaVista.push_back((nostro - double(t.nsecsElapsed())) / bare);
    }
    state.counters["ratio"] = mediana(rapporti);
    state.counters["ratio_senza_vista"] = mediana(senzaVista);
}
// An odd number of rounds, so the median is one round's own ratio.
BENCHMARK(BM_GeneraFattura10000)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_ValidazioneFattura10000(benchmark::State& state) {
    Ambiente a;
    // Off so that GeneraFattura only writes the file; the loop calls Validation itself and times
    // it alone.
    Impostazioni::scrivi(u"Options"_s, u"ValidaFatturaXSD"_s, 0);
    claFPA f;
    riempi(f, 9999);  // the schema allows line numbers up to 9999
    if (!f.GeneraFattura(false, true, 2)) state.SkipWithError("file non scritto");
    const QByteArray testo = [&] {
        QFile x(f.NomeFile);
        return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
    }();
    // Parsed once, and both sides validate this same tree, so the figures hold no parsing.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(testo.constData(), int(testo.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
    const QString schema = u":/reports/Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s;
    // The schema compiled once, outside the timing, for the direct side.
    QString rapporto;
    // A first call before the loop, so whatever Validation does only once stays out of the rounds.
    // Its result is not used here; the loop tests it each round.
    claXML().Validation(doc.get(), schema, rapporto);
    // libxml2 opens files by path and cannot read Qt's resource paths, so the schemas and the
    // catalog are copied to disk.
    QTemporaryDir copia;
    for (const QString& n :
         {u"Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s, u"xmldsig-core-schema.xsd"_s, u"catalog.xml"_s})
        QFile::copy(u":/reports/"_s + n, copia.filePath(n));
    // Must come before xmlSchemaParse, which resolves the schema's imports while it parses.
    xmlLoadCatalog(QFile::encodeName(copia.filePath(u"catalog.xml"_s)).constData());
    const QByteArray percorso =
        QFile::encodeName(copia.filePath(u"Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s));
    xmlSchemaParserCtxt* pc = xmlSchemaNewParserCtxt(percorso.constData());
    xmlSchema* s = xmlSchemaParse(pc);
    // The parser context is needed only for compiling; the schema outlives it and is freed after
    // the loop.
    xmlSchemaFreeParserCtxt(pc);
    // An error set before the loop keeps its body from running, so a null schema never reaches the
    // validation context.
    if (!s) state.SkipWithError("schema non compilato");
    std::vector<double> rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!claXML().Validation(doc.get(), schema, rapporto)) state.SkipWithError("non valido");
        const double nostro = double(t.nsecsElapsed());
        t.restart();
        // A new context each round, its creation and release timed with the check, while the
        // compiled schema is reused.
        xmlSchemaValidCtxt* vc = xmlSchemaNewValidCtxt(s);
        xmlSchemaValidateDoc(vc, doc.get());
        xmlSchemaFreeValidCtxt(vc);
        rapporti.push_back(nostro / double(t.nsecsElapsed()));
    }
    xmlSchemaFree(s);
    state.counters["ratio"] = mediana(rapporti);
}
BENCHMARK(BM_ValidazioneFattura10000)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

namespace {

// A run's worth of small e-invoices: GeneraFattura of a one-line invoice with
// the schema check and the HTML view, file after file (argument: how many),
// against the same work by hand: the elements built and saved with libxml2,
// the document checked against the schema compiled once and shown through the
// stylesheet parsed once. The bar: within 2 times. "sync_ms" times the durable
// write alone (the document's bytes written beside, synced, renamed) and
// "ratio_senza_sync" is the ratio with that taken out of the program's side.
void BM_GeneraFattureInQuantita(benchmark::State& state) {
    const int quante = int(state.range(0));
    Ambiente a;
    // Here the check is on, unlike in the two benchmarks above, because the hand side validates
    // too.
    Impostazioni::scrivi(u"Options"_s, u"ValidaFatturaXSD"_s, 1);
    claFPA f;
    riempi(f, 1);
    // An untimed first call: it shows any failure early and leaves the file that the hand side and
    // the sync timing work from.
    if (!f.GeneraFattura(false, true, 2)) return state.SkipWithError(f.Errori.toUtf8().constData());
    // The document the program writes, read back once for the hand side's check
    // and view.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> scritto(
        xmlReadFile(QFile::encodeName(f.NomeFile).constData(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    QTemporaryDir copia;
    for (const QString& n :
         {u"Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s, u"xmldsig-core-schema.xsd"_s, u"catalog.xml"_s})
        QFile::copy(u":/reports/"_s + n, copia.filePath(n));
    // By hand the signature schema's network address is simply the local copy.
    {
        QFile x(copia.filePath(u"Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s));
        QByteArray testo = x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
        x.close();
        // The bare file name is resolved against the folder of locale.xsd, where the copy of the
        // signature schema also lies, so this side needs no catalog.
        testo.replace("http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd",
                      "xmldsig-core-schema.xsd");
        QFile y(copia.filePath(u"locale.xsd"_s));
        // The block ends right after this, and closing y flushes the text to disk before the
        // parser opens the file.
        if (y.open(QIODevice::WriteOnly)) y.write(testo);
    }
    xmlSchemaParserCtxt* pc =
        xmlSchemaNewParserCtxt(QFile::encodeName(copia.filePath(u"locale.xsd"_s)).constData());
    xmlSchema* schema = xmlSchemaParse(pc);
    xmlSchemaFreeParserCtxt(pc);
    const QString percorsoFoglio = Globale::PercorsoFileStampa(u"VistaFatturaElettronica"_s, u".xsl"_s);
    // Read through QFile, which accepts resource paths as well as ordinary ones, and then parsed
    // from memory.
    const QByteArray testoFoglio = [&] {
        QFile x(percorsoFoglio);
        return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
    }();
    // "vista.xsl" is only the base name given to the in-memory document; no file of that name is
    // opened.
    xmlDoc* docFoglio = xmlReadMemory(testoFoglio.constData(), int(testoFoglio.size()), "vista.xsl", nullptr,
                                      XML_PARSE_NONET);
    // On success the stylesheet takes over docFoglio, and xsltFreeStylesheet releases both.
    // Freeing docFoglio separately would free it twice.
    xsltStylesheet* foglio = docFoglio ? xsltParseStylesheetDoc(docFoglio) : nullptr;
    if (!schema || !foglio || !scritto) return state.SkipWithError("schema o foglio di stile non letti");
    const QString diretto = a.dir.filePath(u"diretto.xml"_s);
    const QByteArray vista = QFile::encodeName(a.dir.filePath(u"diretto.htm"_s));
    const QByteArray documento = [&] {
        QFile x(f.NomeFile);
        return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
    }();
    std::vector<double> nostri, mano, rapporti, sincronizzati, senzaSync;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < quante; ++i)
            if (!f.GeneraFattura(false, true, 2)) return state.SkipWithError(f.Errori.toUtf8().constData());
        // The time of the whole run of `quante` files in milliseconds, not of one file.
        const double nostro = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        for (int i = 0; i < quante; ++i) {
            direttamente(f, diretto);
            xmlSchemaValidCtxt* vc = xmlSchemaNewValidCtxt(schema);
            // Zero means valid; a positive code reports an invalid document and a negative one an
            // internal error, so both count as failures.
            if (xmlSchemaValidateDoc(vc, scritto.get()) != 0) state.SkipWithError("non valido");
            xmlSchemaFreeValidCtxt(vc);
            // The result tree belongs to the caller and is freed each time round. The stylesheet
            // is passed to the save as well, because it holds the output settings.
            xmlDoc* risultato = xsltApplyStylesheet(foglio, scritto.get(), nullptr);
            xsltSaveResultToFilename(vista.constData(), risultato, foglio, 0);
            xmlFreeDoc(risultato);
        }
        const double aMano = double(t.nsecsElapsed()) / 1e6;
        // What the program's durable write of each document costs alone: the
        // same bytes written beside the target, synced and renamed over it.
        t.restart();
        const QString durevole = a.dir.filePath(u"durevole.xml"_s);
        for (int i = 0; i < quante; ++i) {
            QSaveFile x(durevole);
            // The tests run in order: commit is reached only after every byte has been written,
            // and a QSaveFile destroyed without commit leaves the target as it was.
            if (!x.open(QIODevice::WriteOnly) || x.write(documento) != documento.size() || !x.commit())
                return state.SkipWithError("scrittura non riuscita");
        }
        const double sync = double(t.nsecsElapsed()) / 1e6;
        nostri.push_back(nostro);
        mano.push_back(aMano);
        sincronizzati.push_back(sync);
        rapporti.push_back(nostro / aMano);
        // With 5,000 ms for the program, 2,000 ms of it for the durable writes and 2,000 ms by
        // hand, the ratio is 2.5 and the one without sync is 1.5.
        senzaSync.push_back((nostro - sync) / aMano);
    }
    xsltFreeStylesheet(foglio);
    xmlSchemaFree(schema);
    state.counters["run_ms"] = mediana(nostri);
    state.counters["mano_ms"] = mediana(mano);
    state.counters["ratio"] = mediana(rapporti);
    state.counters["sync_ms"] = mediana(sincronizzati);
    state.counters["ratio_senza_sync"] = mediana(senzaSync);
}
// One round is enough, as it already repeats the work 1,000 or 10,000 times; each median is then
// simply that round's figure.
BENCHMARK(BM_GeneraFattureInQuantita)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
