/*
 * Reads entries of a zip archive under size limits and parses them as XML, as a stream or as a
 * tree. An Archivio unpacks a part in pieces, and Scorri pushes those pieces into a libxml2 parser
 * whose callbacks reach a LettoreSax through the parser context. Analizza builds a tree from bytes
 * already in memory, for the helpers that look up children and attributes and for Serializza. Both
 * parsing routes refuse document type declarations. Failures come back as a false, null or empty
 * optional result, with the reason in errore when the caller gave one.
 */
#include "common/excel/ZipXml.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <zip.h>
#include <QFile>
#include <cstring>

namespace ZipXml {

namespace {

QString testoErroreZip(zip_file_t* f) {
    return QString::fromUtf8(zip_error_strerror(zip_file_get_error(f)));
}

}  // namespace

std::unique_ptr<Archivio> Archivio::Apri(const QString& file, QString* errore, LimitiArchivio limiti) {
    auto erroreZip = [&](zip_error_t* e) {
        if (errore) *errore = QString::fromUtf8(zip_error_strerror(e));
    };
    // A file built into the program (":/..."), such as a shipped template, is
    // read from memory: the zip library sees only files on disk.
    if (file.startsWith(u':')) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            if (errore) *errore = f.errorString();
            return nullptr;
        }
        // Checked before readAll, so a file above the package limit is not loaded into memory.
        if (f.size() > limiti.pacchetto) {
            if (errore)
                *errore = QStringLiteral("archivio più grande del limite di %1 byte").arg(limiti.pacchetto);
            return nullptr;
        }
        QByteArray dati = f.readAll();
        zip_error_t e;
        zip_error_init(&e);
        // The 0 leaves the bytes owned by the caller: libzip neither copies nor frees them, so
        // they must outlive the archive. That is why they end up in dati_.
        zip_source_t* sorgente =
            zip_source_buffer_create(dati.constData(), static_cast<zip_uint64_t>(dati.size()), 0, &e);
        zip* z = sorgente ? zip_open_from_source(sorgente, ZIP_RDONLY, &e) : nullptr;
        if (!z) {
            // A failed open leaves the source with the caller; after a successful one it belongs
            // to the archive and must not be freed here.
            if (sorgente) zip_source_free(sorgente);
            // The text has to be copied before zip_error_fini, which releases what the message may
            // point into.
            erroreZip(&e);
            zip_error_fini(&e);
            return nullptr;
        }
        zip_error_fini(&e);
        // The constructor is private, so make_unique cannot be used.
        auto a = std::unique_ptr<Archivio>(new Archivio(z, limiti));
        a->dati_ = std::move(dati);  // the same buffer: moving keeps its storage
        return a;
    }
    int codice = 0;
    zip* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &codice);
    if (!z) {
        // zip_open reports only an integer code; wrapping it in a zip_error_t gives the same kind
        // of message as the in-memory route.
        zip_error_t e;
        zip_error_init_with_code(&e, codice);
        erroreZip(&e);
        zip_error_fini(&e);
        return nullptr;
    }
    return std::unique_ptr<Archivio>(new Archivio(z, limiti));
}

Archivio::~Archivio() {
    // Closes without writing anything. This body runs before the members are destroyed, so dati_
    // is still there while libzip lets go of its source.
    zip_discard(z_);
}

bool Archivio::esiste(const QString& nome) const {
    // With flags 0 the match is exact, case and folder included.
    return zip_name_locate(z_, nome.toUtf8().constData(), 0) >= 0;
}

// Although const, each read adds to letti_ without a lock, so one Archivio must not be read from
// two threads at once. Pieces go out before the whole part has been checked: when the result is
// false, the caller must drop what blocco already received.
bool Archivio::scorri(const QString& nome, const std::function<bool(const char*, int)>& blocco,
                      QString* errore) const {
    auto fallito = [&](const QString& motivo) {
        if (errore) *errore = nome + QStringLiteral(": ") + motivo;
        return false;
    };
    const QByteArray n = nome.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z_, n.constData(), 0, &st) != 0) return fallito(QStringLiteral("parte mancante"));
    // The declared size is only a first check: what counts is what is unpacked.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(limiti_.parte))
        return fallito(QStringLiteral("parte più grande del limite di %1 byte").arg(limiti_.parte));
    zip_file_t* f = zip_fopen(z_, n.constData(), 0);
    if (!f) return fallito(QString::fromUtf8(zip_strerror(z_)));
    // Closes the entry on each way out, also when blocco throws. The error text taken from f is
    // built before this runs.
    struct Chiudi {
        zip_file_t* f;
        ~Chiudi() { zip_fclose(f); }
    } chiudi{f};
    std::vector<char> buf(64 * 1024);
    qint64 parte = 0;
    for (;;) {
        const zip_int64_t letti = zip_fread(f, buf.data(), buf.size());
        // A checksum mismatch shows up here too, at the end of the data, after the pieces have
        // been handed over.
        if (letti < 0) return fallito(QStringLiteral("parte danneggiata (") + testoErroreZip(f) + u')');
        // An empty part succeeds without a call to blocco.
        if (letti == 0) return true;
        parte += letti;
        // Not reset between calls. With the default limits, four parts of 256 MiB reach exactly 1
        // GiB and still pass; one more byte unpacked from this archive fails.
        letti_ += letti;
        if (parte > limiti_.parte)
            return fallito(QStringLiteral("parte più grande del limite di %1 byte").arg(limiti_.parte));
        if (letti_ > limiti_.pacchetto)
            return fallito(
                QStringLiteral("la cartella supera il limite di %1 byte decompressi").arg(limiti_.pacchetto));
        if (!blocco(buf.data(), static_cast<int>(letti))) return false;
    }
}

// An empty part gives an empty array, distinct from nullopt; bytes gathered before a failure are
// thrown away.
std::optional<QByteArray> Archivio::leggi(const QString& nome, QString* errore) const {
    QByteArray out;
    if (!scorri(
            nome,
            [&](const char* p, int n) {
                out.append(p, n);
                return true;
            },
            errore)) {
        return std::nullopt;
    }
    return out;
}

// --- parsing -------------------------------------------------------------------

void LettoreSax::ferma(const QString& motivo) {
    // The first reason wins, so a later stop cannot hide the original cause.
    if (motivo_.isEmpty()) motivo_ = motivo;
    if (ctxt_) xmlStopParser(ctxt_);
}

int LettoreSax::riga() const {
    // The context is attached only while Scorri runs; outside it the line is 0.
    return ctxt_ ? xmlSAX2GetLineNumber(ctxt_) : 0;
}

// libxml2 gives five pointers per attribute: local name, prefix, namespace, start and end of the
// value. For the second attribute (i = 1) the name is v_[5] and the value runs from v_[8] to
// v_[9]. Prefixes are not compared, so the first attribute with that local name matches.
bool Attributi::ha(const char* nome) const {
    for (int i = 0; i < n_; ++i) {
        if (xmlStrcmp(v_[5 * i], reinterpret_cast<const xmlChar*>(nome)) == 0) return true;
    }
    return false;
}

QString Attributi::valore(const char* nome) const {
    for (int i = 0; i < n_; ++i) {
        if (xmlStrcmp(v_[5 * i], reinterpret_cast<const xmlChar*>(nome)) != 0) continue;
        const char* inizio = reinterpret_cast<const char*>(v_[5 * i + 3]);
        const char* fine = reinterpret_cast<const char*>(v_[5 * i + 4]);
        // The value is not zero-terminated, hence the explicit length.
        return QString::fromUtf8(inizio, fine - inizio);
    }
    return {};
}

namespace {

const QString& motivoDtd() {
    static const QString m = QStringLiteral("dichiarazione del tipo di documento non ammessa");
    return m;
}

// Refuses a document type declaration as soon as the parser meets it, before
// any declaration inside it is read.
void rifiutaDtd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    // Leaves XML_ERR_USER_STOP in the context, which Analizza uses to recognise this case.
    xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
}

// Only the five predefined entities exist.
xmlEntityPtr soloPredefinite(void*, const xmlChar* nome) {
    // Any other name gives null, which the parser treats as an undeclared entity.
    return xmlGetPredefinedEntity(nome);
}

QString erroreParser(xmlParserCtxtPtr ctxt) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    if (!e || !e->message) return QStringLiteral("XML non valido");
    // libxml2 messages end with a newline, which trimmed removes.
    return QStringLiteral("XML non valido alla riga %1 (%2)")
        .arg(e->line)
        .arg(QString::fromUtf8(e->message).trimmed());
}

const QString& motivoMemoria() {
    static const QString m = QStringLiteral("memoria insufficiente");
    return m;
}

}  // namespace

// The callbacks of the streaming parser: they pass on to the reader and never let
// an exception cross the parser.
struct Sax {
    static LettoreSax* di(void* ctx) {
        return static_cast<LettoreSax*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    }
    template <typename F>
    static void protetto(void* ctx, F&& f) {
        LettoreSax* l = di(ctx);
        // Once a reason is recorded, events still arriving are dropped and the reader sees nothing
        // after its stop.
        if (!l->motivo_.isEmpty()) return;
        try {
            f(l);
        } catch (const std::bad_alloc&) {
            l->ferma(motivoMemoria());
        } catch (...) {
            l->ferma(QStringLiteral("errore interno"));
        }
    }
    static void inizio(void* ctx, const xmlChar* nome, const xmlChar*, const xmlChar*, int, const xmlChar**,
                       int nAttr, int, const xmlChar** attr) {
        // Attributi only points into parser memory valid during this call, so a reader must copy
        // what it keeps. Namespace declarations come in a separate argument and are not among the
        // attributes.
        protetto(ctx, [&](LettoreSax* l) {
            l->inizio(reinterpret_cast<const char*>(nome), Attributi(attr, nAttr));
        });
    }
    static void fine(void* ctx, const xmlChar* nome, const xmlChar*, const xmlChar*) {
        protetto(ctx, [&](LettoreSax* l) { l->fine(reinterpret_cast<const char*>(nome)); });
    }
    // One run of text may arrive in several calls, and s is not zero-terminated: a reader has to
    // append the pieces until the element ends.
    static void testo(void* ctx, const xmlChar* s, int n) {
        protetto(ctx, [&](LettoreSax* l) { l->testo(reinterpret_cast<const char*>(s), n); });
    }
    static void dtd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        di(ctx)->ferma(motivoDtd());
    }
    static void entita(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
        di(ctx)->ferma(motivoDtd());
    }
};

bool Scorri(const Archivio& zip, const QString& parte, LettoreSax& lettore, QString* errore) {
    xmlSAXHandler sax;
    // Callbacks left null are skipped, so comments and processing instructions pass unseen and no
    // tree is built.
    memset(&sax, 0, sizeof sax);
    // Without this mark libxml2 would ignore the namespace-aware element callbacks set below.
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &Sax::inizio;
    sax.endElementNs = &Sax::fine;
    sax.characters = &Sax::testo;
    sax.cdataBlock = &Sax::testo;
    sax.internalSubset = &Sax::dtd;
    sax.externalSubset = &Sax::dtd;
    sax.entityDecl = &Sax::entita;
    sax.getEntity = &soloPredefinite;
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (!ctxt) {
        if (errore) *errore = parte + QStringLiteral(": ") + motivoMemoria();
        return false;
    }
    struct Libera {
        xmlParserCtxtPtr c;
        ~Libera() { xmlFreeParserCtxt(c); }
    } libera{ctxt};
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // The callbacks receive the context, which leads to the reader.
    ctxt->userData = ctxt;
    ctxt->_private = &lettore;
    lettore.ctxt_ = ctxt;
    // Lets a reader that stopped on one part be used for another; the rest of its state is its own
    // to reset.
    lettore.motivo_.clear();
    // Declared after libera, so it is destroyed first: the reader loses its pointer before the
    // context is freed.
    struct Stacca {
        LettoreSax& l;
        ~Stacca() { l.ctxt_ = nullptr; }
    } stacca{lettore};

    auto fallito = [&](const QString& motivo) {
        if (errore) *errore = parte + QStringLiteral(": ") + motivo;
        return false;
    };
    QString erroreZip;
    // Returning false at the first problem also ends the unpacking. erroreZip then stays empty,
    // which tells a parsing stop from an archive failure.
    const bool letta = zip.scorri(
        parte,
        [&](const char* p, int n) {
            xmlParseChunk(ctxt, p, n, 0);
            return lettore.motivo().isEmpty() && ctxt->wellFormed && !ctxt->disableSAX;
        },
        &erroreZip);
    // Looked at first because a stop by the reader also leaves an error in the parser, which would
    // say less.
    if (!lettore.motivo().isEmpty())
        return fallito(QStringLiteral("riga %1: ").arg(lettore.riga()) + lettore.motivo());
    if (!letta && !erroreZip.isEmpty()) {
        // This message already starts with the part name, so fallito would repeat it.
        if (errore) *errore = erroreZip;
        return false;
    }
    // The closing call makes the parser report a document cut short. It can still trigger
    // callbacks, so the reader's reason is checked again.
    if (letta) xmlParseChunk(ctxt, nullptr, 0, 1);
    if (!lettore.motivo().isEmpty())
        return fallito(QStringLiteral("riga %1: ").arg(lettore.riga()) + lettore.motivo());
    if (!ctxt->wellFormed || !letta) return fallito(erroreParser(ctxt));
    return true;
}

Documento Analizza(const QByteArray& xml, QString* errore) {
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(xml.constData(), static_cast<int>(xml.size()));
    if (!ctxt) {
        if (errore) *errore = motivoMemoria();
        return nullptr;
    }
    struct Libera {
        xmlParserCtxtPtr c;
        ~Libera() {
            // Freeing a context does not free its document; this covers the failure exits.
            if (c->myDoc) xmlFreeDoc(c->myDoc);
            xmlFreeParserCtxt(c);
        }
    } libera{ctxt};
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // The other default callbacks stay, since they build the tree.
    ctxt->sax->internalSubset = &rifiutaDtd;
    ctxt->sax->externalSubset = &rifiutaDtd;
    ctxt->sax->getEntity = &soloPredefinite;
    xmlParseDocument(ctxt);
    const bool dtd = ctxt->errNo == XML_ERR_USER_STOP || (ctxt->myDoc && ctxt->myDoc->intSubset);
    if (!ctxt->myDoc || !ctxt->wellFormed || dtd) {
        if (errore) *errore = dtd ? motivoDtd() : erroreParser(ctxt);
        return nullptr;
    }
    Documento out(ctxt->myDoc);
    // Ownership has passed to out; without this, libera would free the same document.
    ctxt->myDoc = nullptr;
    return out;
}

QByteArray Serializza(xmlDoc* doc) {
    xmlChar* buf = nullptr;
    int len = 0;
    xmlDocDumpMemoryEnc(doc, &buf, &len, "UTF-8");
    // Copies the bytes because the buffer belongs to libxml2. If the dump fails, the result is
    // empty.
    QByteArray out(reinterpret_cast<const char*>(buf), len);
    xmlFree(buf);
    return out;
}

QString nomeLocale(const xmlNode* n) {
    return n && n->name ? QString::fromUtf8(reinterpret_cast<const char*>(n->name)) : QString();
}

// Looks at direct children only and ignores the namespace. The node returned belongs to the tree
// and dies with its Documento.
xmlNode* figlio(const xmlNode* n, const char* nome) {
    if (!n) return nullptr;
    for (xmlNode* c = n->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>(nome)) == 0)
            return c;
    }
    return nullptr;
}

std::vector<xmlNode*> figli(const xmlNode* n, const char* nome) {
    std::vector<xmlNode*> out;
    if (!n) return out;
    for (xmlNode* c = n->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>(nome)) == 0) {
            out.push_back(c);
        }
    }
    return out;
}

QString attributo(const xmlNode* n, const char* nome) {
    if (!n) return {};
    for (xmlAttr* a = n->properties; a; a = a->next) {
        if (xmlStrcmp(a->name, reinterpret_cast<const xmlChar*>(nome)) == 0) {
            // Returns an allocated copy, which has to be freed here.
            xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
            QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
            xmlFree(v);
            return s;
        }
    }
    return {};
}

// From base "xl/worksheets/sheet1.xml", the target "../drawings/drawing1.xml" drops "worksheets/"
// and gives "xl/drawings/drawing1.xml"; "/xl/styles.xml" gives "xl/styles.xml", as entry names
// carry no leading slash.
QString risolvi(const QString& base, const QString& target) {
    if (target.startsWith(u'/')) return target.mid(1);
    const int slash = base.lastIndexOf(u'/');
    QString cartella = slash >= 0 ? base.left(slash + 1) : QString();
    QString t = target;
    while (t.startsWith(QStringLiteral("../"))) {
        t = t.mid(3);
        // Removes the trailing slash so that lastIndexOf finds the parent's. Above the root the
        // folder simply stays empty.
        cartella.chop(1);
        const int s = cartella.lastIndexOf(u'/');
        cartella = s >= 0 ? cartella.left(s + 1) : QString();
    }
    return cartella + t;
}

}  // namespace ZipXml
