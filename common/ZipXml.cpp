/*
 * Reads zip entries whole into memory and searches XML trees built by libxml2. Bytes from
 * Archivio::leggi can go to Analizza, whose tree the element and attribute functions walk, and
 * risolvi turns a relative target into an entry name. The node pointers handed back belong to the
 * document and die with it, while text comes back as copies.
 */
#include "common/ZipXml.h"

#include <libxml/parser.h>
#include <zip.h>
#include <QFile>

namespace ZipXml {

std::unique_ptr<Archivio> Archivio::Apri(const QString& file, QString* errore) {
    int codice = 0;
    zip* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &codice);
    if (!z) {
        if (errore) {
            // No archive handle exists after a failed open, so the message is built from the bare
            // error code.
            zip_error_t e;
            zip_error_init_with_code(&e, codice);
            *errore = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
        }
        return nullptr;
    }
    return std::unique_ptr<Archivio>(new Archivio(z));
}

Archivio::~Archivio() {
    zip_discard(z_);
}

bool Archivio::esiste(const QString& nome) const {
    // Index 0 is a valid entry; only a negative result means absent.
    return zip_name_locate(z_, nome.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> Archivio::leggi(const QString& nome) const {
    const QByteArray n = nome.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known here, since it sets the buffer length and the check for a complete
    // read.
    if (zip_stat(z_, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    if (st.size > 512u * 1024u * 1024u) return std::nullopt;  // no workbook part is that large
    zip_file_t* f = zip_fopen(z_, n.constData(), 0);
    if (!f) return std::nullopt;
    QByteArray out(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t letti = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    if (letti < 0 || static_cast<zip_uint64_t>(letti) != st.size) return std::nullopt;
    return out;
}

Documento Analizza(const QByteArray& xml) {
    return Documento(xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

QByteArray Serializza(xmlDoc* doc) {
    xmlChar* buf = nullptr;
    int len = 0;
    xmlDocDumpMemoryEnc(doc, &buf, &len, "UTF-8");
    QByteArray out(reinterpret_cast<const char*>(buf), len);
    xmlFree(buf);
    return out;
}

QString nomeLocale(const xmlNode* n) {
    return n && n->name ? QString::fromUtf8(reinterpret_cast<const char*>(n->name)) : QString();
}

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
        // The name is compared without its prefix, so "id" finds r:id; the first match in document
        // order wins.
        if (xmlStrcmp(a->name, reinterpret_cast<const xmlChar*>(nome)) == 0) {
            xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
            QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
            xmlFree(v);
            return s;
        }
    }
    return {};
}

namespace {
void raccogli(const xmlNode* n, const char* nome, QString& out) {
    for (xmlNode* c = n->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>("rPh")) == 0) continue;
        if (xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>(nome)) == 0) {
            xmlChar* v = xmlNodeGetContent(c);
            out += QString::fromUtf8(reinterpret_cast<const char*>(v));
            xmlFree(v);
        } else {
            // Only elements that don't match are entered: the content of a match already includes
            // its nested text, which would otherwise be added twice. Runs "Ab" and "c" with a
            // phonetic run between them give "Abc".
            raccogli(c, nome, out);
        }
    }
}
}  // namespace

QString testoDi(const xmlNode* n, const char* nome) {
    QString out;
    if (n) raccogli(n, nome, out);
    return out;
}

// Base "xl/worksheets/sheet1.xml" with target "../drawings/d.xml" starts from "xl/worksheets/",
// goes up to "xl/" and gives "xl/drawings/d.xml".
QString risolvi(const QString& base, const QString& target) {
    if (target.startsWith(u'/')) return target.mid(1);
    const int slash = base.lastIndexOf(u'/');
    QString cartella = slash >= 0 ? base.left(slash + 1) : QString();
    QString t = target;
    while (t.startsWith(QStringLiteral("../"))) {
        t = t.mid(3);
        // The trailing slash goes first, or the search would find it again and the folder would
        // never get shorter. At the root the folder stays empty, so further "../" steps are
        // dropped.
        cartella.chop(1);
        const int s = cartella.lastIndexOf(u'/');
        cartella = s >= 0 ? cartella.left(s + 1) : QString();
    }
    return cartella + t;
}

}  // namespace ZipXml
