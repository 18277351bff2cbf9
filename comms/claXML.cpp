/*
 * Validates in-memory XML trees against XSD schemas, applies XSLT stylesheets and sets attributes
 * on elements. Validation and Transformation share one pattern: read the schema or stylesheet
 * text, hash it, look up the compiled form by path and hash, and compile it when nothing matches.
 * Validation holds a mutex from lookup to result, because compiling swaps libxml2's process-wide
 * entity loader for one that consults the catalog. Transformation takes no lock: it installs an
 * error collector while it runs and names its two readable files through a thread-local pointer.
 * In both, registra keeps the first library error for the message.
 */
#include "comms/claXML.h"

#include "common/excel/ZipXml.h"
#include "common/run/FileAccanto.h"
#include "common/run/Seams.h"
#include "comms/ErroreComms.h"

#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = u"\r\n"_s;

QString u8(const xmlChar* s) {
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

// The code and text are joined in one prompt: code 3 with text "x" shows "Si è verificato un
// errore: 3 x". A document that breaks its schema is not reported here but through Validation's
// strOut.
void mostraErrore(int codice, const QString& descrizione) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::number(codice) + u' ' + descrizione);
}

// --- loading the schema's files ------------------------------------------------------

// One validation at a time: the external-entity loader is the library's, and is
// pointed at the catalog of the schema being compiled.
std::mutex mutexSchemi;
// Network addresses the catalog beside the schema maps, to the readable path of
// the local copy.
QHash<QString, QString>* catalogoCorrente = nullptr;
// The loader in force before a compilation; CatalogoSchema saves it here and puts it back.
xmlExternalEntityLoader loaderPrecedente = nullptr;

bool inRete(const QString& url) {
    const QString s = QUrl(url).scheme().toLower();
    return s == u"http" || s == u"https" || s == u"ftp";
}

// The address libxml2 resolves relative names against: the absolute path of a
// file, or "qrc:///..." for a file built into the program (":/...").
QString indirizzoBase(const QString& percorso) {
    if (percorso.startsWith(u":/"_s)) return u"qrc://"_s + percorso.mid(1);
    return QFileInfo(percorso).absoluteFilePath();
}
// The path QFile reads for such an address.
QString percorsoDi(const QString& indirizzo) {
    if (indirizzo.startsWith(u"qrc:///"_s)) return u":/"_s + indirizzo.mid(7);
    const QUrl u(indirizzo);
    if (u.isLocalFile()) return u.toLocalFile();
    return indirizzo;
}

xmlParserInputPtr ingresso(xmlParserCtxtPtr ctxt, const QString& percorso, const QString& base) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray dati = f.readAll();
    // libxml2 copies the bytes into its own buffer, so dati may go out of scope when the function
    // returns.
    xmlParserInputBufferPtr buf =
        xmlParserInputBufferCreateMem(dati.constData(), int(dati.size()), XML_CHAR_ENCODING_NONE);
    if (!buf) return nullptr;
    // From here a successful stream owns buf and frees it with itself; only when the stream is not
    // created must buf be freed by hand.
    xmlParserInputPtr in = xmlNewIOInputStream(ctxt, buf, XML_CHAR_ENCODING_NONE);
    if (!in) {
        xmlFreeParserInputBuffer(buf);
        return nullptr;
    }
    // Includes nested in this file are resolved against this name. It is allocated with xmlStrdup
    // because libxml2 releases it together with the stream.
    in->filename =
        reinterpret_cast<char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(base.toUtf8().constData())));
    return in;
}

// Files beside the schema (or built into the program) are read; addresses on
// the network only through the catalog, as the local file it names.
xmlParserInputPtr caricaEntita(const char* url, const char*, xmlParserCtxtPtr ctxt) {
    const QString indirizzo = QString::fromUtf8(url ? url : "");
    if (inRete(indirizzo)) {
        const QString locale = catalogoCorrente ? catalogoCorrente->value(indirizzo) : QString();
        // Null tells libxml2 that the entity could not be loaded, so an unlisted network address
        // fails and is not fetched.
        if (locale.isEmpty()) return nullptr;
        return ingresso(ctxt, locale, indirizzoBase(locale));
    }
    const QString percorso = percorsoDi(indirizzo);
    // A file present on disk wins over the catalog. Otherwise the address as libxml2 gave it is
    // looked up first, then its readable path, since leggiCatalogo stores relative names under
    // both forms.
    if (catalogoCorrente && !QFileInfo::exists(percorso)) {
        const QString locale = catalogoCorrente->value(indirizzo, catalogoCorrente->value(percorso));
        if (!locale.isEmpty()) return ingresso(ctxt, locale, indirizzoBase(locale));
    }
    return ingresso(ctxt, percorso, indirizzoBase(percorso));
}

// The catalog ("catalog.xml") beside the schema: its system and uri entries.
QHash<QString, QString> leggiCatalogo(const QString& schema) {
    // Stays empty when the catalog is absent or does not parse; the schema is then compiled with
    // the files found at their own addresses.
    QHash<QString, QString> mappa;
    const qsizetype barra = schema.lastIndexOf(u'/');
    const QString cartella = barra >= 0 ? schema.left(barra + 1) : QString();
    QFile f(cartella + u"catalog.xml"_s);
    if (!f.open(QIODevice::ReadOnly)) return mappa;
    ZipXml::Documento d = ZipXml::Analizza(f.readAll());
    if (!d) return mappa;
    // Walks the siblings in a loop and the children by recursion, so entries nested inside groups
    // are found too. It is a std::function because the lambda has to call itself.
    std::function<void(xmlNode*)> visita = [&](xmlNode* n) {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            // A "system" entry is keyed by its systemId and a "uri" entry by its name; both give
            // the destination in their "uri" attribute.
            const char* chiave = xmlStrEqual(n->name, BAD_CAST "system") ? "systemId"
                                 : xmlStrEqual(n->name, BAD_CAST "uri")  ? "name"
                                                                         : nullptr;
            if (chiave) {
                xmlChar* da = xmlGetProp(n, BAD_CAST chiave);
                xmlChar* a = xmlGetProp(n, BAD_CAST "uri");
                // An entry lacking either attribute is passed over; a relative destination is
                // taken from the catalog's folder.
                if (da && a) {
                    const QString destinazione = u8(a);
                    const QString locale =
                        QFileInfo(destinazione).isAbsolute() ? destinazione : cartella + destinazione;
                    const QString nome = u8(da);
                    mappa.insert(nome, locale);
                    // A relative name (an import of the issuer's own folder tree) is
                    // also known by the address it takes beside the schema.
                    if (!inRete(nome) && QUrl(nome).isRelative()) {
                        const QUrl risolto = QUrl(indirizzoBase(cartella + u"x"_s)).resolved(QUrl(nome));
                        mappa.insert(risolto.toString(), locale);
                        mappa.insert(percorsoDi(risolto.toString()), locale);
                    }
                }
                xmlFree(da);
                xmlFree(a);
            }
            visita(n->children);
        }
    };
    visita(xmlDocGetRootElement(d.get()));
    return mappa;
}

// Installs the catalog and the loader for the length of a scope. Both live in globals, so the
// holder must have mutexSchemi. The catalog itself is read in the initializer, before the loader
// changes.
struct CatalogoSchema {
    explicit CatalogoSchema(const QString& schema) : mappa(leggiCatalogo(schema)) {
        catalogoCorrente = &mappa;
        loaderPrecedente = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(caricaEntita);
    }
    ~CatalogoSchema() {
        // The loader goes back first, so caricaEntita is no longer installed when the map it
        // points at is dropped.
        xmlSetExternalEntityLoader(loaderPrecedente);
        catalogoCorrente = nullptr;
    }
    QHash<QString, QString> mappa;
};

// The first error the library reports.
struct PrimoErrore {
    bool presente = false;
    int codice = 0;
    QString messaggio;
    int riga = 0;
    int colonna = 0;
    // Points into the document being checked and is not owned; use it only while that document is
    // alive.
    xmlNode* nodo = nullptr;
    QString file;
};

void registra(void* dati, xmlErrorPtr e) {
    auto* p = static_cast<PrimoErrore*>(dati);
    // Warnings are ignored, and once an error is recorded later ones are dropped, since they are
    // often consequences of the first.
    if (p->presente || !e || e->level < XML_ERR_ERROR) return;
    p->presente = true;
    p->codice = e->code;
    // The texts are copied because libxml2 reuses its error structure after the callback returns.
    p->messaggio = QString::fromUtf8(e->message ? e->message : "").trimmed();
    p->riga = e->line;
    p->colonna = e->int2;
    p->nodo = static_cast<xmlNode*>(e->node);
    p->file = QString::fromUtf8(e->file ? e->file : "");
}

// --- compiled schemas and parsed stylesheets, kept for the program's life -------------

// A file's text told by its hash: a file changed on disk is read again.
QByteArray improntaTesto(const QByteArray& testo) {
    return QCryptographicHash::hash(testo, QCryptographicHash::Sha256);
}

// The last form of each file read, by path. Compiling a schema or parsing a
// stylesheet costs far more than using it: a run that writes thousands of
// files does it once.
template <typename T>
struct Conservati {
    struct Voce {
        QByteArray impronta;
        std::shared_ptr<T> oggetto;
    };
    QHash<QString, Voce> voci;
    std::shared_ptr<T> cerca(const QString& percorso, const QByteArray& chiave) const {
        const auto v = voci.constFind(percorso);
        // A known path with another hash counts as not found, which makes the caller compile
        // again.
        return v != voci.cend() && v->impronta == chiave ? v->oggetto : nullptr;
    }
    void tieni(const QString& percorso, const QByteArray& chiave, std::shared_ptr<T> o) {
        // Replaces the older form under the same path. A caller still holding the previous
        // shared_ptr keeps that object alive until it is done.
        voci.insert(percorso, Voce{chiave, std::move(o)});
    }
};

// Under mutexSchemi.
Conservati<xmlSchema>& schemiCompilati() {
    static Conservati<xmlSchema> c;
    return c;
}

// The stylesheets read, for the program's life (one thread transforms).
Conservati<xsltStylesheet>& fogliLetti() {
    static Conservati<xsltStylesheet> c;
    return c;
}

// --- stylesheets -------------------------------------------------------------------------

struct Consentiti {
    QString foglio, documento;
};
// Null outside a running stylesheet, in which case soloPropri refuses whatever is asked.
thread_local const Consentiti* consentiti = nullptr;

// libxslt calls this before a stylesheet reads a file: 1 allows, 0 refuses. The name may be a file
// URL or a path, so it is made absolute before being compared with the two allowed paths, which
// are stored in absolute form.
int soloPropri(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* valore) {
    if (!consentiti || !valore) return 0;
    QString percorso = QString::fromUtf8(valore);
    const QUrl u(percorso);
    if (u.isLocalFile()) percorso = u.toLocalFile();
    const QString assoluto = QFileInfo(percorso).absoluteFilePath();
    return assoluto == consentiti->foglio || assoluto == consentiti->documento ? 1 : 0;
}

}  // namespace

bool claXML::Validation(xmlDoc* oXMLDoc, const QString& PathNameXSD, QString& strOut) {
    strOut.clear();
    if (PathNameXSD.isEmpty()) return false;
    // Held until the method returns, so it covers the cache, the loader swap and the validation
    // itself.
    std::lock_guard<std::mutex> l(mutexSchemi);
    QFile fileSchema(PathNameXSD);
    // A schema that cannot be opened yields empty text. As empty text is never compiled or kept,
    // it misses the cache and ends in the message below, even if the same path was compiled
    // earlier.
    const QByteArray testoSchema = fileSchema.open(QIODevice::ReadOnly) ? fileSchema.readAll() : QByteArray();
    const QString chiave = indirizzoBase(PathNameXSD);
    const QByteArray firma = improntaTesto(testoSchema);
    std::shared_ptr<xmlSchema> schema = schemiCompilati().cerca(chiave, firma);
    if (!schema) {
        // Lives to the end of this block: includes are loaded while xmlSchemaParse runs, and the
        // previous loader is back before the document is validated.
        CatalogoSchema catalogo(PathNameXSD);
        const QByteArray base = chiave.toUtf8();
        std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> schemaDoc(
            testoSchema.isEmpty()
                ? nullptr
                : xmlReadMemory(testoSchema.constData(), int(testoSchema.size()), base.constData(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
            xmlFreeDoc);
        if (!schemaDoc) {
            Seams::prompt().message(u"Impossibile creare DOM dal path "_s + PathNameXSD, Buttons::Ok,
                                    Icon::None);
            return false;
        }
        PrimoErrore erroreSchema;
        std::unique_ptr<xmlSchemaParserCtxt, void (*)(xmlSchemaParserCtxtPtr)> pc(
            xmlSchemaNewDocParserCtxt(schemaDoc.get()), xmlSchemaFreeParserCtxt);
        // Collects the reason a compilation fails, for the message shown when no schema comes
        // back.
        xmlSchemaSetParserStructuredErrors(pc.get(), registra, &erroreSchema);
        schema = std::shared_ptr<xmlSchema>(xmlSchemaParse(pc.get()), xmlSchemaFree);
        if (!schema) {
            // A schema that does not compile never lets a document through; it is
            // not kept, so the next call says so again.
            mostraErrore(erroreSchema.codice, erroreSchema.presente
                                                  ? erroreSchema.messaggio
                                                  : u"schema non compilabile: "_s + PathNameXSD);
            return false;
        }
        schemiCompilati().tieni(chiave, firma, schema);
    }
    if (!oXMLDoc) {
        mostraErrore(0, u"schema non compilabile: "_s + PathNameXSD);
        return false;
    }
    std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> vc(
        xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
    PrimoErrore e;
    xmlSchemaSetValidStructuredErrors(vc.get(), registra, &e);
    // Zero means valid, a positive value means the document breaks the schema, and a negative one
    // is a failure of the validator.
    const int esito = xmlSchemaValidateDoc(vc.get(), oXMLDoc);
    if (esito == 0) return true;
    // A negative result with a recorded error goes on to the report below, where that error says
    // more than the bare number.
    if (esito < 0 && !e.presente) {
        mostraErrore(esito, u"errore interno della validazione"_s);
        return false;
    }
    strOut = u"XML non valido: "_s + kCrLf + e.messaggio + kCrLf;
    if (e.riga > 0) {
        strOut +=
            u"Riga: "_s + QString::number(e.riga) + u" - Posizione: "_s + QString::number(e.colonna) + kCrLf;
        // The file named by the error comes first, then the document's own address. A tree built
        // in memory may have neither, and the report then goes without the source line.
        QFile sorgente(e.file.isEmpty() ? u8(oXMLDoc->URL) : e.file);
        if (!sorgente.fileName().isEmpty() && sorgente.open(QIODevice::ReadOnly)) {
            int n = 0;
            while (!sorgente.atEnd()) {
                const QByteArray r = sorgente.readLine();
                // Lines count from 1, as in libxml2. If the file has fewer lines than e.riga,
                // nothing is added.
                if (++n == e.riga) {
                    strOut += QString::fromUtf8(r).trimmed();
                    break;
                }
            }
        }
    }
    strOut += kCrLf;
    if (e.nodo) {
        // The path is a string allocated by libxml2, which the caller frees; the node is still
        // valid because oXMLDoc outlives this call.
        xmlChar* p = xmlGetNodePath(e.nodo);
        if (p) {
            strOut += u"Nodo: "_s + u8(p);
            xmlFree(p);
        }
    }
    return false;
}

namespace {
// A file's text, within the size limit of the hostile-input rules; the error
// set when it cannot be read.
QByteArray leggiTesto(const QString& percorso, QString& errore) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        errore = f.errorString() + u": "_s + percorso;
        return {};
    }
    // Checked before reading, so an oversized file is not brought into memory. A file of exactly
    // the limit is accepted.
    if (f.size() > ZipXml::LimitiArchivio().parte) {
        errore = u"file oltre il limite di "_s + QString::number(ZipXml::LimitiArchivio().parte) +
                 u" byte: "_s + percorso;
        return {};
    }
    return f.readAll();
}

// A file's text parsed under the hostile-input rules, its own address kept for
// the relative addresses inside it.
ZipXml::Documento analizzaTesto(const QByteArray& testo, const QString& percorso, QString& errore) {
    QString motivo;
    ZipXml::Documento d = ZipXml::Analizza(testo, &motivo);
    if (!d) {
        errore = motivo + u": "_s + percorso;
        return nullptr;
    }
    // The parser worked from bytes, so the address is set by hand; the old string is freed first
    // because the document owns it. Relative imports in a stylesheet start from this address.
    if (d->URL) xmlFree(const_cast<xmlChar*>(d->URL));
    d->URL = xmlStrdup(reinterpret_cast<const xmlChar*>(
        QFile::encodeName(QFileInfo(percorso).absoluteFilePath()).constData()));
    return d;
}

// errore must be empty on entry: its being empty afterwards is what tells that the text was read,
// since an empty file also gives empty text.
ZipXml::Documento leggiDocumento(const QString& percorso, QString& errore) {
    const QByteArray testo = leggiTesto(percorso, errore);
    return errore.isEmpty() ? analizzaTesto(testo, percorso, errore) : nullptr;
}
}  // namespace

bool claXML::Transformation(const QString& PathXML, const QString& PathXLS, const QString& PathOutput) {
    QString errore;
    ZipXml::Documento xml = leggiDocumento(PathXML, errore);
    if (!xml) {
        mostraErrore(1, errore);
        return false;
    }
    return Transformation(xml.get(), PathXML, PathXLS, PathOutput);
}

bool claXML::Transformation(xmlDoc* oXMLDoc, const QString& PathXML, const QString& PathXLS,
                            const QString& PathOutput) {
    if (!oXMLDoc) {
        mostraErrore(1, u"documento XML mancante"_s);
        return false;
    }
    xmlDoc* const xmlDocumento = oXMLDoc;
    // Declared before ripristina so that it is destroyed after it: libxml2 must stop pointing at e
    // before e goes away.
    PrimoErrore e;
    xmlSetStructuredErrorFunc(&e, registra);
    struct Ripristina {
        ~Ripristina() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
    } ripristina;
    std::shared_ptr<xsltStylesheet> foglio;
    {
        QString errore;
        const QByteArray testo = leggiTesto(PathXLS, errore);
        if (!errore.isEmpty()) {
            mostraErrore(1, errore);
            return false;
        }
        const QString chiave = QFileInfo(PathXLS).absoluteFilePath();
        const QByteArray firma = improntaTesto(testo);
        foglio = fogliLetti().cerca(chiave, firma);
        if (!foglio) {
            ZipXml::Documento xsl = analizzaTesto(testo, PathXLS, errore);
            if (!xsl) {
                mostraErrore(1, errore);
                return false;
            }
            // The stylesheet takes over its document.
            foglio = std::shared_ptr<xsltStylesheet>(xsltParseStylesheetDoc(xsl.get()), xsltFreeStylesheet);
            // On failure xsl still owns the tree and frees it on leaving. On success xsl must let
            // go of it, or the tree would be freed a second time along with the stylesheet.
            if (!foglio) {
                mostraErrore(e.codice,
                             e.presente ? e.messaggio : u"foglio di stile non valido: "_s + PathXLS);
                return false;
            }
            (void)xsl.release();
            fogliLetti().tieni(chiave, firma, foglio);
        }
    }
    // Declared before ctx so that it is freed after the context that refers to it.
    std::unique_ptr<xsltSecurityPrefs, void (*)(xsltSecurityPrefsPtr)> sicurezza(xsltNewSecurityPrefs(),
                                                                                 xsltFreeSecurityPrefs);
    xsltSetSecurityPrefs(sicurezza.get(), XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(sicurezza.get(), XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(sicurezza.get(), XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(sicurezza.get(), XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(sicurezza.get(), XSLT_SECPREF_READ_FILE, soloPropri);
    std::unique_ptr<xsltTransformContext, void (*)(xsltTransformContextPtr)> ctx(
        xsltNewTransformContext(foglio.get(), xmlDocumento), xsltFreeTransformContext);
    // The preferences must be attached before the stylesheet is applied, and the same ctx passed
    // to the call, or the bans would not govern this run.
    xsltSetCtxtSecurityPrefs(sicurezza.get(), ctx.get());
    // PathXML serves only here, as the second file the stylesheet may read; the tree to transform
    // comes from oXMLDoc.
    const Consentiti propri{QFileInfo(PathXLS).absoluteFilePath(), QFileInfo(PathXML).absoluteFilePath()};
    consentiti = &propri;
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> risultato(
        xsltApplyStylesheetUser(foglio.get(), xmlDocumento, nullptr, nullptr, nullptr, ctx.get()),
        xmlFreeDoc);
    consentiti = nullptr;
    // A run that stopped on an error can still hand back a partial tree, so the context's state is
    // checked as well.
    if (!risultato || ctx->state != XSLT_STATE_OK) {
        mostraErrore(e.codice, e.presente ? e.messaggio : u"trasformazione non riuscita"_s);
        return false;
    }
    xmlChar* testo = nullptr;
    int lunghezza = 0;
    // Serializes by the stylesheet's output settings. An empty result leaves testo null and the
    // length 0, and an empty file is then written.
    if (xsltSaveResultToString(&testo, &lunghezza, risultato.get(), foglio.get()) != 0) {
        mostraErrore(2, u"risultato della trasformazione non scrivibile"_s);
        return false;
    }
    const QByteArray dati(reinterpret_cast<const char*>(testo), lunghezza);
    xmlFree(testo);
    // Written beside the output and renamed over it only when whole; a view made
    // again at will, so not synced to disk.
    FileAccanto out(PathOutput);
    // The steps run in this order and stop at the first failure, so conferma is reached only after
    // the data has been written.
    if (!out.apri() || !out.scrivi(dati) || !out.conferma()) {
        mostraErrore(3, out.errore() + u": "_s + PathOutput);
        return false;
    }
    return true;
}

void claXML::CreateAttribute(xmlDoc*, xmlNode* oNode, const QString& AttribName, const QString& AttribValue) {
    if (!oNode || oNode->type != XML_ELEMENT_NODE)
        throw ErroreComms(438, u"claXML"_s, u"Il nodo non è un elemento"_s);
    const QByteArray nome = AttribName.toUtf8();
    const QByteArray valore = AttribValue.toUtf8();
    // Gives a view of the array's bytes, valid only while that array exists; nome and valore are
    // kept as locals for this reason.
    auto x = [](const QByteArray& b) { return reinterpret_cast<const xmlChar*>(b.constData()); };
    if (AttribName == u"xmlns" || AttribName.startsWith(u"xmlns:"_s)) {
        // Six characters are the length of "xmlns:", so "xmlns:p" gives "p"; plain "xmlns" gives
        // an empty prefix, meaning the default namespace.
        const QByteArray prefisso = AttribName == u"xmlns" ? QByteArray() : nome.mid(6);
        for (xmlNs* ns = oNode->nsDef; ns; ns = ns->next) {
            if ((prefisso.isEmpty() && !ns->prefix) ||
                (ns->prefix && prefisso == reinterpret_cast<const char*>(ns->prefix))) {
                // The declaration is changed in place and not replaced, because nodes refer to it
                // by pointer and so take the new address too.
                xmlFree(const_cast<xmlChar*>(ns->href));
                ns->href = xmlStrdup(x(valore));
                return;
            }
        }
        if (!xmlNewNs(oNode, x(valore), prefisso.isEmpty() ? nullptr : x(prefisso)))
            throw ErroreComms(5, u"claXML"_s, u"Dichiarazione di namespace non valida: "_s + AttribName);
        return;
    }
    const qsizetype dueP = AttribName.indexOf(u':');
    if (dueP > 0) {
        const QByteArray prefisso = nome.left(dueP);
        // Searches the element and then its ancestors, so the prefix has to be declared, for
        // example by an earlier call with "xmlns:p", before an attribute uses it.
        xmlNs* ns = xmlSearchNs(oNode->doc, oNode, x(prefisso));
        if (!ns) throw ErroreComms(5, u"claXML"_s, u"Prefisso di namespace non dichiarato: "_s + AttribName);
        xmlSetNsProp(oNode, ns, x(nome.mid(dueP + 1)), x(valore));
        return;
    }
    xmlSetProp(oNode, x(nome), x(valore));
}
