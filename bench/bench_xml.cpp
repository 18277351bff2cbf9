// XML validation and transformation against the same libxml2 and libxslt calls
// made directly, and CSV loading against reading the lines and splitting at
// ";". Each round times both sides; "ratio" is the median of the rounds' ratios.

#include "bench/Mediana.h"
#include "common/excel/ZipXml.h"
#include "comms/Condivisa.h"
#include "comms/claXML.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlschemas.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::mediana;

// Runs both callables back to back in every round, so a slow spell of the machine tends to weigh
// on both halves of one ratio. The ratio is nostro over diretto: 30 ms against 20 ms gives 1.5,
// and a value above 1 means that nostro was slower. The time the library itself reports for an
// iteration covers the two sides together.
template <class A, class B>
void confronto(benchmark::State& state, A nostro, B diretto) {
    std::vector<double> rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        nostro();
        const double a = double(t.nsecsElapsed());
        t.restart();
        diretto();
        rapporti.push_back(a / double(t.nsecsElapsed()));
    }
    state.counters["ratio"] = mediana(rapporti);
}

// An e-invoice of about 2 MB: the sample with its goods lines repeated.
QByteArray fatturaGrande() {
    QFile f(QStringLiteral(SORVANE_BENCH_DATI "/IT01234567890_FPA01.xml"));
    // An unreadable sample gives an empty array, which each caller must expect; one without the
    // goods element comes back as it is, not enlarged.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray x = f.readAll();
    const qsizetype a = x.indexOf("<DettaglioLinee>"), b = x.indexOf("</DettaglioLinee>");
    if (a < 0 || b < 0) return x;
    // 17 is the length of the closing tag, so b + 17 is the first byte after the element and linea
    // holds one complete element, tags included.
    const QByteArray linea = x.mid(a, b + 17 - a);
    QByteArray linee;
    while (linee.size() < 2 * 1024 * 1024) linee += linea;
    // The repeated block stands where the first element was; any further goods lines of the sample
    // are still in the tail. Only whole elements are added, so the XML stays well formed and
    // passes 2 MB by less than one element.
    return x.left(a) + linee + x.mid(b + 17);
}

const QString kSchema = u":/reports/Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s;

// The invoice is parsed once, before the timing, and both sides validate that same tree: parsing
// is no part of the ratio.
void BM_Validation2MB(benchmark::State& state) {
    const QByteArray testo = fatturaGrande();
    ZipXml::Documento doc = ZipXml::Analizza(testo);
    if (!doc) {
        state.SkipWithError("sample e-invoice not readable");
        return;
    }
    // The direct calls read the same schema from a folder of files.
    QTemporaryDir dir;
    for (const char* nome : {"Schema_del_file_xml_FatturaPA_v1.2.2.xsd", "xmldsig-core-schema.xsd"})
        QFile::copy(u":/reports/"_s + QString::fromLatin1(nome), dir.filePath(QString::fromLatin1(nome)));
    const QByteArray fileSchema =
        QFile::encodeName(dir.filePath(u"Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s));
    {
        QFile f(dir.filePath(u"Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s));
        // Files copied out of Qt resources arrive read-only; without the owner's write permission
        // the second open, for writing, would fail.
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
        f.open(QIODevice::ReadOnly);
        QByteArray s = f.readAll();
        f.close();
        // The import now names the file lying beside the schema, so libxml2 finds it in the
        // temporary folder without the network.
        s.replace("http://www.w3.org/TR/2002/REC-xmldsig-core-20020212/xmldsig-core-schema.xsd",
                  "xmldsig-core-schema.xsd");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(s);
    }
    claXML x;
    QString out;
    // In both lambdas the call stands left of "&& ok", so it runs even after an earlier failure
    // and every round does the same work, while one failure keeps ok false to the end.
    bool ok = true;
    confronto(
        state, [&] { ok = x.Validation(doc.get(), kSchema, out) && ok; },
        [&] {
            xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(fileSchema.constData());
            xmlSchemaPtr s = xmlSchemaParse(pc);
            xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(s);
            // libxml2 returns 0 for a valid document, a positive code for an invalid one and -1
            // for an internal error, hence the comparison with 0.
            ok = xmlSchemaValidateDoc(vc, doc.get()) == 0 && ok;
            // The validation context refers to the schema, so it is freed before it.
            xmlSchemaFreeValidCtxt(vc);
            xmlSchemaFree(s);
            xmlSchemaFreeParserCtxt(pc);
        });
    if (!ok) state.SkipWithError("the sample did not validate");
}
// The fixed iteration count means that the median is taken over seven ratios.
BENCHMARK(BM_Validation2MB)->Unit(benchmark::kMillisecond)->Iterations(7);

// Both sides start from file paths, so the direct time includes parsing the invoice and the
// stylesheet, the transformation and the saving.
void BM_Transformation2MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString xml = dir.filePath(u"f.xml"_s), xsl = dir.filePath(u"v.xsl"_s),
                  out = dir.filePath(u"v.htm"_s);
    {
        // Leaving this block closes both files, which flushes them; the first round could
        // otherwise read incomplete text.
        QFile f(xml);
        f.open(QIODevice::WriteOnly);
        f.write(fatturaGrande());
        QFile s(xsl);
        s.open(QIODevice::WriteOnly);
        s.write(R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:template match="/"><html><body><table><xsl:for-each select="//DettaglioLinee">
<tr><td><xsl:value-of select="Descrizione"/></td><td><xsl:value-of select="PrezzoTotale"/></td></tr>
</xsl:for-each></table></body></html></xsl:template></xsl:stylesheet>)");
    }
    claXML x;
    bool ok = true;
    // The direct side writes to "v.htm2", so neither side overwrites the other's result.
    const QByteArray xmlC = QFile::encodeName(xml), xslC = QFile::encodeName(xsl),
                     outC = QFile::encodeName(out + u"2"_s);
    confronto(
        state, [&] { ok = x.Transformation(xml, xsl, out) && ok; },
        [&] {
            xmlDocPtr d = xmlReadFile(xmlC.constData(), nullptr, XML_PARSE_NONET);
            xsltStylesheetPtr st =
                xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(xslC.constData()));
            xmlDocPtr r = xsltApplyStylesheet(st, d, nullptr);
            // The call returns the number of bytes written, or -1 on failure.
            ok = xsltSaveResultToFilename(outC.constData(), r, st, 0) >= 0 && ok;
            xmlFreeDoc(r);
            xsltFreeStylesheet(st);
            xmlFreeDoc(d);
        });
    if (!ok) state.SkipWithError("a transformation failed");
}
BENCHMARK(BM_Transformation2MB)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_CaricaCSV100000(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"righe.csv"_s);
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        QByteArray b;
        // Every cell has its own number: row 1, column 2 holds "valore22", and the last cell of
        // the file "valore1999999".
        for (int r = 0; r < 100000; ++r) {
            for (int c = 0; c < 20; ++c) {
                if (c) b += ';';
                b += "valore" + QByteArray::number(r * 20 + c);
            }
            b += "\r\n";
        }
        f.write(b);
    }
    confronto(
        state,
        [&] {
            // The loaded data lives inside the lambda, as righe does on the other side, so the
            // cost of freeing it is timed for both.
            FileCSV csv;
            QString errore;
            benchmark::DoNotOptimize(Condivisa::CaricaCSV(file, false, csv, errore));
        },
        [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            QList<QStringList> righe;
            QTextStream s(&f);
            QString riga;
            while (s.readLineInto(&riga)) righe << riga.split(u';');
            benchmark::DoNotOptimize(righe);
        });
}
BENCHMARK(BM_CaricaCSV100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
