/*
 * Fills a Word template by editing its XML in memory: Apri unzips the body into a libxml2 tree,
 * the field and cell methods change nodes of that tree, and Salva puts it back into a copy of the
 * template's original bytes. The field methods look their field up afresh at each call. The cell
 * methods instead share the table chosen by the last TrovaTabella, and without one they write
 * nothing and read empty. Nodes are owned by the tree, so one taken out must be unlinked and then
 * freed.
 */
#include "inhouse/contracts/ModuloWord.h"

#include <zip.h>
#include <QFile>

#include <vector>

using namespace Qt::StringLiterals;
using ZipXml::figli;
using ZipXml::figlio;
using ZipXml::nomeLocale;

namespace {

// Only this zip entry is read and replaced; headers and footers live in other entries, so fields
// placed there are not found.
const char* kDocumento = "word/document.xml";

// libxml2 works on unsigned UTF-8 bytes; the cast copies nothing, so the text must outlive the
// call that uses it.
const xmlChar* x(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

bool chiamato(const xmlNode* n, const char* nome) {
    return n && n->type == XML_ELEMENT_NODE && nomeLocale(n) == QLatin1String(nome);
}

// Every element of that local name under n, in document order.
void raccogli(xmlNode* n, const char* nome, std::vector<xmlNode*>& out) {
    // Goes into matches too, so a table nested in a cell is listed after the table around it; n
    // itself is not tested.
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (chiamato(c, nome)) out.push_back(c);
        raccogli(c, nome, out);
    }
}

// Joins only the text elements: breaks and paragraph ends leave no trace, unlike in Cella.
QString testoDi(xmlNode* n) {
    std::vector<xmlNode*> t;
    raccogli(n, "t", t);
    QString s;
    for (xmlNode* e : t) {
        xmlChar* v = xmlNodeGetContent(e);
        s += QString::fromUtf8(reinterpret_cast<const char*>(v));
        xmlFree(v);
    }
    return s;
}

// A run of the text (line breaks as breaks), with a copy of the properties given.
xmlNode* nuovaCorsa(xmlNs* ns, const xmlNode* proprieta, const QString& testo) {
    xmlNode* r = xmlNewNode(ns, x("r"));
    // Run properties must be the first child of a run. The deep copy leaves the given node with
    // its owner.
    if (proprieta) xmlAddChild(r, xmlCopyNode(const_cast<xmlNode*>(proprieta), 1));
    // An empty text still splits into one empty line, so the run always gets a text element;
    // "A\r\nB" becomes text, break, text.
    const QStringList righe = QString(testo).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (int i = 0; i < righe.size(); ++i) {
        if (i > 0) xmlNewChild(r, ns, x("br"), nullptr);
        xmlNode* t = xmlNewChild(r, ns, x("t"), nullptr);
        // Without this mark Word drops blanks at the start and end of the text.
        xmlNodeSetSpacePreserve(t, 1);
        xmlNodeAddContent(t, x(righe[i].toUtf8().constData()));
    }
    return r;
}

QString tipoCampo(const xmlNode* fld) {
    return ZipXml::attributo(fld, "fldCharType");
}

// The run that holds a field character.
xmlNode* corsa(xmlNode* fld) {
    return fld->parent;
}

// Points at the field characters, not at their runs; the nodes belong to the document. A null
// separa means the field has no result part yet.
struct CampoModulo {
    xmlNode* inizio = nullptr;
    xmlNode* separa = nullptr;
    xmlNode* fine = nullptr;
};

// The form field of that name: its begin, separate (may be missing) and end
// characters.
std::optional<CampoModulo> trovaCampo(xmlDoc* doc, const QString& nome) {
    std::vector<xmlNode*> fld;
    raccogli(xmlDocGetRootElement(doc), "fldChar", fld);
    for (size_t i = 0; i < fld.size(); ++i) {
        if (tipoCampo(fld[i]) != u"begin") continue;
        const xmlNode* dati = figlio(fld[i], "ffData");
        if (!dati || ZipXml::attributo(figlio(dati, "name"), "val") != nome) continue;
        CampoModulo c;
        c.inizio = fld[i];
        // Counts fields nested inside this one, so that their marks are not taken for its own.
        // With begin A, begin B, separate B, end B, separate A, end A, the level is 1 at B's
        // separate, which is skipped, and 0 again at A's.
        int livello = 0;
        for (size_t j = i + 1; j < fld.size(); ++j) {
            const QString t = tipoCampo(fld[j]);
            if (t == u"begin") {
                ++livello;
            } else if (t == u"separate" && livello == 0) {
                c.separa = fld[j];
            } else if (t == u"end") {
                if (livello == 0) {
                    c.fine = fld[j];
                    break;
                }
                --livello;
            }
        }
        // A field that is never closed counts as not found, since nothing bounds its result.
        if (!c.fine) return std::nullopt;
        return c;
    }
    return std::nullopt;
}

// The runs of a field's result: those after the separate run up to the end run,
// in the same paragraph.
std::vector<xmlNode*> risultato(const CampoModulo& c) {
    std::vector<xmlNode*> r;
    if (!c.separa) return r;
    // Siblings that are not runs, such as bookmarks, are passed over and so survive a replacement.
    for (xmlNode* n = corsa(c.separa)->next; n && n != corsa(c.fine); n = n->next)
        if (chiamato(n, "r")) r.push_back(n);
    return r;
}

}  // namespace

std::unique_ptr<ModuloWord> ModuloWord::Apri(const QString& modello, QString* errore) {
    QFile f(modello);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore) *errore = f.errorString();
        return nullptr;
    }
    std::unique_ptr<ModuloWord> m(new ModuloWord);
    // Kept in the object because the zip source below reads these bytes without copying them, and
    // Salva writes them out again.
    m->modello_ = f.readAll();
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* s =
        zip_source_buffer_create(m->modello_.constData(), zip_uint64_t(m->modello_.size()), 0, &e);
    zip_t* z = s ? zip_open_from_source(s, ZIP_RDONLY, &e) : nullptr;
    if (!z) {
        // The archive takes over the source only when it opens, so after a failure it is still
        // ours to free.
        if (s) zip_source_free(s);
        if (errore) *errore = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return nullptr;
    }
    zip_error_fini(&e);
    QByteArray xml;
    if (zip_file_t* p = zip_fopen(z, kDocumento, 0)) {
        char buf[65536];
        zip_int64_t n;
        while ((n = zip_fread(p, buf, sizeof buf)) > 0) xml.append(buf, qsizetype(n));
        zip_fclose(p);
    }
    zip_discard(z);
    if (xml.isEmpty()) {
        if (errore) *errore = u"documento mancante nel modello"_s;
        return nullptr;
    }
    m->doc_ = ZipXml::Analizza(xml, errore);
    if (!m->doc_) return nullptr;
    return m;
}

ModuloWord::~ModuloWord() = default;

// The new run is built and inserted before the old ones are freed, because its format is copied
// from them.
bool ModuloWord::ImpostaCampo(const QString& nome, const QString& valore) {
    const std::optional<CampoModulo> c = trovaCampo(doc_.get(), nome);
    if (!c) return false;
    xmlNode* fine = corsa(c->fine);
    xmlNs* ns = fine->ns;
    const std::vector<xmlNode*> vecchie = risultato(*c);
    // The format comes from the first result run; when the result is empty, from the separate run,
    // or failing that from the end run.
    const xmlNode* proprieta =
        figlio(vecchie.empty() ? (c->separa ? corsa(c->separa) : fine) : vecchie.front(), "rPr");
    xmlNode* nuova = nuovaCorsa(ns, proprieta, valore);
    xmlAddPrevSibling(fine, nuova);
    // Text standing before a separator would belong to the field's instruction, not to its result.
    // The separator added here also lets the next call find and replace this value.
    if (!c->separa) {
        xmlNode* r = xmlNewNode(ns, x("r"));
        xmlNode* f = xmlNewChild(r, ns, x("fldChar"), nullptr);
        xmlNewNsProp(f, ns, x("fldCharType"), x("separate"));
        xmlAddPrevSibling(nuova, r);
    }
    for (xmlNode* v : vecchie) {
        xmlUnlinkNode(v);
        xmlFreeNode(v);
    }
    return true;
}

// A gap ends the series: with fields 1, 2 and 4 of a base, the fourth is left as it was.
void ModuloWord::ImpostaCampi(const QString& base, const QString& valore) {
    for (int i = 1; i <= 100; ++i)
        if (!ImpostaCampo(base + QString::number(i), valore)) break;
}

// A value set as two lines reads back joined, "A\nB" as "AB", because testoDi ignores breaks.
QString ModuloWord::Campo(const QString& nome) const {
    const std::optional<CampoModulo> c = trovaCampo(doc_.get(), nome);
    if (!c) return {};
    QString s;
    for (xmlNode* r : risultato(*c)) s += testoDi(r);
    return s;
}

bool ModuloWord::TrovaTabella(const QString& testo) {
    std::vector<xmlNode*> tabelle;
    raccogli(xmlDocGetRootElement(doc_.get()), "tbl", tabelle);
    for (xmlNode* t : tabelle) {
        xmlNode* tr = figlio(t, "tr");
        xmlNode* tc = tr ? figlio(tr, "tc") : nullptr;
        if (tc && testoDi(tc).contains(testo, Qt::CaseInsensitive)) {
            tabella_ = t;
            return true;
        }
    }
    // Forgets the earlier table, so that later writes do nothing instead of landing in the wrong
    // one.
    tabella_ = nullptr;
    return false;
}

int ModuloWord::RigheTabella() const {
    return tabella_ ? int(figli(tabella_, "tr").size()) : 0;
}

xmlNode* ModuloWord::riga(int r) const {
    if (!tabella_ || r < 1) return nullptr;
    // Listed again at each call, because ScriviCella may have added rows in between.
    const std::vector<xmlNode*> righe = figli(tabella_, "tr");
    return r <= int(righe.size()) ? righe[size_t(r - 1)] : nullptr;
}

xmlNode* ModuloWord::cella(int r, int c) const {
    xmlNode* tr = riga(r);
    if (!tr || c < 1) return nullptr;
    // The column is the position among the row's cell elements; a horizontally merged cell counts
    // once and shifts those after it.
    const std::vector<xmlNode*> celle = figli(tr, "tc");
    return c <= int(celle.size()) ? celle[size_t(c - 1)] : nullptr;
}

namespace {

// The cell's text replaced: its first paragraph kept with its properties and
// those of its first run, the others dropped.
void scriviTesto(xmlNode* tc, const QString& testo) {
    std::vector<xmlNode*> paragrafi = figli(tc, "p");
    xmlNode* p = paragrafi.empty() ? xmlNewChild(tc, tc->ns, x("p"), nullptr) : paragrafi.front();
    for (size_t i = 1; i < paragrafi.size(); ++i) {
        xmlUnlinkNode(paragrafi[i]);
        xmlFreeNode(paragrafi[i]);
    }
    xmlNode* primaCorsa = figlio(p, "r");
    xmlNode* proprieta = primaCorsa ? figlio(primaCorsa, "rPr") : nullptr;
    // Copied before the loop frees the run it belongs to.
    xmlNode* copia = proprieta ? xmlCopyNode(proprieta, 1) : nullptr;
    for (xmlNode* n = p->children; n;) {
        xmlNode* dopo = n->next;
        // The paragraph and its properties stay even for an empty text, since a cell must contain
        // a paragraph.
        if (!chiamato(n, "pPr")) {
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        }
        n = dopo;
    }
    if (!testo.isEmpty()) xmlAddChild(p, nuovaCorsa(p->ns, copia, testo));
    if (copia) xmlFreeNode(copia);
}

}  // namespace

void ModuloWord::ScriviCella(int r, int c, const QString& testo) {
    if (!tabella_) return;
    while (RigheTabella() < r) {
        const std::vector<xmlNode*> righe = figli(tabella_, "tr");
        // There is always a last row here, as TrovaTabella accepts only a table with a first row
        // and cell. Asking for row 4 of a table of 2 adds two copies, the second made from the
        // first.
        xmlNode* ultima = righe.back();
        xmlNode* copia = xmlCopyNode(ultima, 1);
        for (xmlNode* tc : figli(copia, "tc")) scriviTesto(tc, {});
        xmlAddNextSibling(ultima, copia);
    }
    // A column out of range writes nothing, though rows may have been added by then.
    if (xmlNode* tc = cella(r, c)) scriviTesto(tc, testo);
}

QString ModuloWord::Cella(int r, int c) const {
    xmlNode* tc = cella(r, c);
    if (!tc) return {};
    std::vector<xmlNode*> p = figli(tc, "p");
    QStringList righe;
    for (xmlNode* par : p) {
        QString s;
        for (xmlNode* run = par->children; run; run = run->next) {
            if (!chiamato(run, "r")) continue;
            for (xmlNode* e = run->children; e; e = e->next) {
                if (chiamato(e, "br")) s += u'\n';
                if (chiamato(e, "t")) {
                    xmlChar* v = xmlNodeGetContent(e);
                    s += QString::fromUtf8(reinterpret_cast<const char*>(v));
                    xmlFree(v);
                }
            }
        }
        // Paragraphs and breaks both read as line ends, so the two cannot be told apart in the
        // result.
        righe << s;
    }
    return righe.join(u'\n');
}

bool ModuloWord::Salva(const QString& destinazione, QString* errore) {
    auto fallito = [&](const QString& m) {
        if (errore) *errore = m;
        QFile::remove(destinazione);
        return false;
    };
    {
        // The template's bytes go out first, so every entry but the body keeps its content. The
        // block closes the file, and so flushes it, before libzip opens it by name.
        QFile::remove(destinazione);
        QFile f(destinazione);
        if (!f.open(QIODevice::WriteOnly) || f.write(modello_) != modello_.size())
            return fallito(f.errorString());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Must live until zip_close: the source made from it holds only a pointer, and the data is
    // read at closing.
    const QByteArray xml = ZipXml::Serializza(doc_.get());
    int codice = 0;
    zip_t* z = zip_open(QFile::encodeName(destinazione).constData(), 0, &codice);
    if (!z) return fallito(u"archivio non valido"_s);
    const zip_int64_t indice = zip_name_locate(z, kDocumento, 0);
    zip_source_t* s = zip_source_buffer(z, xml.constData(), zip_uint64_t(xml.size()), 0);
    if (indice < 0 || !s || zip_file_replace(z, zip_uint64_t(indice), s, 0) != 0) {
        // A successful replacement hands the source to the archive; on these paths it is still
        // ours.
        if (s) zip_source_free(s);
        zip_discard(z);
        return fallito(u"documento non scritto"_s);
    }
    // The archive is really written here. On failure it stays open, so the reason is read first
    // and the handle discarded after.
    if (zip_close(z) != 0) {
        const QString m = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        return fallito(m);
    }
    return true;
}
