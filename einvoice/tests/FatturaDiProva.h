/*
 * Supplies the invoice tests with a filled claFPA and the means to check the file generated from
 * it. A test calls riempi on a fresh object, changes the fields it is about, generates the file,
 * then queries it through Letto by XPath and validates it with xmllint. The amounts set by riempi
 * agree with one another, so a test that changes one usually has to change the others as well.
 */
#pragma once
// A transmission that passes every check (a municipality invoicing a company,
// one document of one line at 22 %), the run it is written in, and readers of
// the written file.

#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "einvoice/claFPA.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <memory>

namespace prova_fpa {

using namespace Qt::StringLiterals;

// Valid check digits: the body's code and a company's VAT number.
inline const QString kEnte = u"01234567897"_s;
inline const QString kDitta = u"12345678903"_s;

// Takes text with a decimal point, such as "218.9". The parse result is dereferenced at once, so
// the text must be a valid amount.
inline Amount imp(const char* testo) {
    return *Amount::parseC(QString::fromLatin1(testo));
}

// Adds a document instead of replacing one, so it expects an object without documents; the tests
// then reach this one as Item(1).
inline void riempi(claFPA& f) {
    f.Anno = 2025;
    // Written with five digits in the file name: 42 becomes 00042.
    f.ProgressivoInvio = 42;
    f.Mittente_CodiceFiscale = kEnte;
    f.Mittente_PartitaIVA = kEnte;
    f.Mittente_Denominazione = u"Comune di Forlì"_s;
    f.Mittente_RegimeFiscale = u"RF01"_s;
    f.Mittente_Indirizzo = u"Piazza Saffi 8"_s;
    f.Mittente_CAP = u"47121"_s;
    f.Mittente_Comune = u"Forlì"_s;
    f.Mittente_Provincia = u"FC"_s;
    // With an office code the file takes the FPA12 layout; tests of the private layout clear it.
    f.Destinatario_CodiceUfficio = u"UFABCD"_s;
    f.Destinatario_PartitaIVA = kDitta;
    f.Destinatario_Denominazione = u"Ditta Srl"_s;
    f.Destinatario_Indirizzo = u"Via Roma 1"_s;
    f.Destinatario_CAP = u"00100"_s;
    f.Destinatario_Comune = u"Roma"_s;
    f.Destinatario_Provincia = u"RM"_s;
    f.Destinatario_Nazione = u"IT"_s;
    claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
    d.TipoDocumento = u"TD01"_s;
    d.DataDocumento = QDate(2025, 5, 10);
    d.NumeroDocumento = u"12/2025"_s;
    // Taxable 1000 plus 22 % tax, 220, gives 1220, the same figure as the payment below.
    d.ImportoTotale = imp("1220");
    claFPADettaglio& r = d.Dettagli.Item(d.Dettagli.AddNew());
    r.NumeroLinea = 1;
    r.Descrizione = u"Servizio"_s;
    r.PrezzoUnitario = 1000;
    r.PrezzoTotale = imp("1000");
    r.AliquotaIVA = imp("22");
    claFPADettaglioIVA& v = d.DettagliIVA.Item(d.DettagliIVA.AddNew());
    v.AliquotaIVA = imp("22");
    v.ImponibileImporto = imp("1000");
    v.Imposta = imp("220");
    v.Esigibilita = u"I"_s;
    claFPAPagamento& p = d.Pagamenti.Item(d.Pagamenti.AddNew());
    p.ModalitaPagamento = u"MP05"_s;
    p.DataScadenza = QDate(2025, 6, 9);
    p.ImportoPagamento = imp("1220");
    d.CondizioniPagamento = u"TP02"_s;
}

// The written file, read back.
class Letto {
  public:
    // A file that can't be opened leaves the text empty, nothing can be parsed from it and ok() is
    // false. The parser is kept off the network.
    explicit Letto(const QString& percorso) : doc_(nullptr, xmlFreeDoc) {
        QFile f(percorso);
        if (f.open(QIODevice::ReadOnly)) testo_ = f.readAll();
        doc_.reset(xmlReadMemory(testo_.constData(), int(testo_.size()), nullptr, nullptr, XML_PARSE_NONET));
    }
    bool ok() const { return doc_ != nullptr; }
    const QByteArray& testo() const { return testo_; }
    // The texts of the nodes the path selects (no namespace prefix: the root
    // is matched by local name).
    QStringList tutti(const QString& xpath) const {
        QStringList r;
        if (!doc_) return r;
        // Declared before the result object, so the context is released after it.
        std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> ctx(xmlXPathNewContext(doc_.get()),
                                                                           xmlXPathFreeContext);
        const QByteArray e = (u"/*[local-name()='FatturaElettronica']/"_s + xpath).toUtf8();
        std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> o(
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(e.constData()), ctx.get()),
            xmlXPathFreeObject);
        // An expression that fails, or one that gives no node set, reads as no match.
        if (!o || !o->nodesetval) return r;
        for (int i = 0; i < o->nodesetval->nodeNr; ++i) {
            // libxml2 allocates this text for the caller; it is freed once QString has its own
            // copy.
            xmlChar* c = xmlNodeGetContent(o->nodesetval->nodeTab[i]);
            r << QString::fromUtf8(reinterpret_cast<const char*>(c));
            xmlFree(c);
        }
        return r;
    }
    // Demands exactly one match. Otherwise the result is a text such as "<2 nodi>", which fails
    // the comparison and shows the count.
    QString uno(const QString& xpath) const {
        const QStringList t = tutti(xpath);
        return t.size() == 1 ? t.first() : u"<%1 nodi>"_s.arg(t.size());
    }
    bool c_e(const QString& xpath) const { return !tutti(xpath).isEmpty(); }

  private:
    QByteArray testo_;
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc_;
};

// xmllint's verdict on the file against the shipped schema, offline, through
// the shipped catalog: empty when valid, else its report.
inline QString xmllint(const QString& file) {
    const QString reports = QStringLiteral(SORVANE_SOURCE_DIR "/reports/");
    QProcess p;
    // Setting an environment replaces the inherited one, so the catalog variable is added to a
    // copy of the system's; the test process itself is unchanged.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XML_CATALOG_FILES"_s, reports + u"catalog.xml"_s);
    p.setProcessEnvironment(env);
    p.start(u"xmllint"_s, {u"--noout"_s, u"--nonet"_s, u"--schema"_s,
                           reports + u"Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s, file});
    // Also taken when xmllint can't be started, so a machine without it fails the test instead of
    // passing it.
    if (!p.waitForFinished(60000)) return u"xmllint non eseguito"_s;
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardError());
}

}  // namespace prova_fpa
