/*
 * Fills an .xlsx template with values and saves the result as a new file, leaving the template
 * alone. Apri maps sheet names to their XML parts and defined names to cells; Imposta and
 * ImpostaCella then just collect values in memory, keyed by part and cell. Salva patches the XML
 * of the sheets that got values, marks the workbook for recalculation, swaps those parts into a
 * copy of the template and moves the finished file into place. Parts it does not replace are
 * carried over as they are. Until Apri succeeds, the setters refuse values and Salva fails.
 */
#include "common/excel/ModelloExcel.h"

#include "common/excel/LettoreExcel.h"
#include "common/excel/ZipXml.h"

#include <libxml/tree.h>
#include <zip.h>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <QMap>

namespace {

// Column letters have no zero digit, hence the 1-based counter and the c - 1 at both steps. Column
// 27 starts with c = 28: 27 % 26 gives B, then c becomes 1 and gives A, so the result is AB.
QString lettereColonna(int colonna) {
    QString s;
    for (int c = colonna + 1; c > 0; c = (c - 1) / 26) s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

QString rifCella(int riga, int colonna) {
    return lettereColonna(colonna) + QString::number(riga + 1);
}

// Day 0 is 30 December 1899, and the time of day is the fraction: noon on 1 January 2024 gives
// 45292.5. Milliseconds are dropped, as secsTo counts whole seconds.
double serialeDi(const QDateTime& dt) {
    const qint64 giorni = QDate(1899, 12, 30).daysTo(dt.date());
    return static_cast<double>(giorni) + QTime(0, 0).secsTo(dt.time()) / 86400.0;
}

void togliFigli(xmlNode* c) {
    xmlNode* n = c->children;
    while (n) {
        // The next sibling is taken before the node is freed; afterwards its links are gone.
        xmlNode* prossimo = n->next;
        xmlUnlinkNode(n);
        xmlFreeNode(n);
        n = prossimo;
    }
}

xmlNode* nuovoElemento(xmlNode* modello, const char* nome) {
    // Children of the sheet share the namespace of the sheet's root.
    return xmlNewNode(modello ? modello->ns : nullptr, BAD_CAST nome);
}

// The <row> of a row number in sheetData, made in order when missing. Cells are
// filled in row and column order, so the search goes on from the row found last
// (`da`, null at first): filling many rows stays linear.
xmlNode* rigaFoglio(xmlNode* dati, int riga, xmlNode*& da) {
    xmlNode* nuova = nullptr;
    for (xmlNode* r = da ? da : dati->children; r; r = r->next) {
        if (r->type != XML_ELEMENT_NODE || xmlStrcmp(r->name, BAD_CAST "row") != 0) continue;
        // A row without a readable number comes out as -1, which matches no requested row, so it
        // is passed over.
        const int n = ZipXml::attributo(r, "r").toInt() - 1;
        if (n == riga) return da = r;
        // The first higher row shows that the wanted one is missing and marks its place: with rows
        // 1 and 5 present, index 2 becomes row 3, put in before row 5.
        if (n > riga) {
            nuova = nuovoElemento(dati, "row");
            xmlSetProp(nuova, BAD_CAST "r", BAD_CAST QByteArray::number(riga + 1).constData());
            return da = xmlAddPrevSibling(r, nuova);
        }
    }
    // No row at or after the wanted one, or no rows yet: the new one goes at the end, which keeps
    // the order.
    nuova = xmlNewChild(dati, dati->ns, BAD_CAST "row", nullptr);
    xmlSetProp(nuova, BAD_CAST "r", BAD_CAST QByteArray::number(riga + 1).constData());
    return da = nuova;
}

// The <c> of a cell in its row, made in column order when missing; the search
// goes on from the cell found last in the same row (`da`, null at first).
xmlNode* cellaFoglio(xmlNode* riga, int r, int colonna, xmlNode*& da) {
    const QByteArray rif = rifCella(r, colonna).toUtf8();
    for (xmlNode* c = da ? da : riga->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || xmlStrcmp(c->name, BAD_CAST "c") != 0) continue;
        int rr = 0, cc = 0;
        // Cells whose reference cannot be parsed have no known column, so they can serve neither
        // as a match nor as an insertion point.
        if (!LettoreExcel::RiferimentoCella(ZipXml::attributo(c, "r"), rr, cc)) continue;
        if (cc == colonna) return da = c;
        if (cc > colonna) {
            xmlNode* nuova = nuovoElemento(riga, "c");
            xmlSetProp(nuova, BAD_CAST "r", BAD_CAST rif.constData());
            return da = xmlAddPrevSibling(c, nuova);
        }
    }
    xmlNode* nuova = xmlNewChild(riga, riga->ns, BAD_CAST "c", nullptr);
    xmlSetProp(nuova, BAD_CAST "r", BAD_CAST rif.constData());
    // A new row's cell count hint no longer holds.
    xmlUnsetProp(riga, BAD_CAST "spans");
    return da = nuova;
}

// Replaces the content of a cell but keeps its other attributes, among them the style, so the
// template's formatting applies to the new value. An old formula goes with the children. A null
// value leaves the cell empty but formatted.
void scriviValore(xmlNode* c, const QVariant& valore) {
    togliFigli(c);
    // Without a type a cell holds a number; a leftover "s", for instance, would make the number be
    // read as an index into the shared strings.
    xmlUnsetProp(c, BAD_CAST "t");
    if (!valore.isValid() || valore.isNull()) return;
    auto numero = [&](const QString& testo) {
        xmlNewTextChild(c, c->ns, BAD_CAST "v", BAD_CAST testo.toUtf8().constData());
    };
    // Amount is not a built-in type and has no constant for the switch below, so it is tested
    // first; otherwise it would end up as text.
    if (valore.metaType() == QMetaType::fromType<Amount>()) {
        numero(valore.value<Amount>().toPlain(4));
        return;
    }
    switch (valore.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            numero(QString::number(valore.toLongLong()));
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3.
            numero(QString::number(valore.toDouble(), 'g', 15));
            return;
        case QMetaType::Bool:
            xmlSetProp(c, BAD_CAST "t", BAD_CAST "b");
            numero(valore.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            return;
        case QMetaType::QDate:
            // Dates are stored as bare serial numbers; they look like dates just where the
            // template's cell has a date format.
            numero(QString::number(serialeDi(QDateTime(valore.toDate(), QTime(0, 0))), 'g', 15));
            return;
        case QMetaType::QDateTime:
            numero(QString::number(serialeDi(valore.toDateTime()), 'g', 15));
            return;
        default:
            break;
    }
    xmlSetProp(c, BAD_CAST "t", BAD_CAST "inlineStr");
    xmlNode* is = xmlNewChild(c, c->ns, BAD_CAST "is", nullptr);
    // xmlNewTextChild escapes characters such as & and <, which xmlNewChild would take as markup.
    xmlNode* t = xmlNewTextChild(is, c->ns, BAD_CAST "t", BAD_CAST valore.toString().toUtf8().constData());
    // Keeps leading and trailing spaces of the text from being dropped on reading.
    xmlNodeSetSpacePreserve(t, 1);
}

// Whether two paths name one file (also through links).
bool stessoFile(const QString& a, const QString& b) {
    // False also when either path cannot be examined, as with a destination that does not exist
    // yet.
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

// What Apri loads from the template, plus the values waiting for Salva. The inner map of valori
// sorts by row and then column, because the row is in the high half of the key; the forward
// searches in rigaFoglio and cellaFoglio depend on that order.
struct ModelloExcel::Dati {
    QString modello;
    QString pathLibro;
    QByteArray xmlLibro;
    QHash<QString, QString> partiFogli;             // sheet name (lower case) -> part
    QMap<QString, NomeDefinito> nomi;               // defined names
    QMap<QString, QMap<quint64, QVariant>> valori;  // part -> cell (row, column) -> value
    std::unique_ptr<ZipXml::Archivio> zip;
};

ModelloExcel::ModelloExcel() : d_(std::make_unique<Dati>()) {}
// Defined here because deleting Dati needs its full definition.
ModelloExcel::~ModelloExcel() = default;
// A moved-from object has no Dati: before other use it must be assigned to or opened again with
// Apri.
ModelloExcel::ModelloExcel(ModelloExcel&&) noexcept = default;
ModelloExcel& ModelloExcel::operator=(ModelloExcel&&) noexcept = default;

// Starts from an empty state, so values set for an earlier template are lost even when opening
// fails.
bool ModelloExcel::Apri(const QString& modello, QString* errore) {
    d_ = std::make_unique<Dati>();
    auto fallito = [&](const QString& motivo) {
        if (errore)
            *errore = QStringLiteral("Il modello ") + modello + QStringLiteral(" non è leggibile: ") + motivo;
        // Drops what was loaded so far, so that a failed opening leaves no half-read template
        // behind.
        d_ = std::make_unique<Dati>();
        return false;
    };
    QString motivo;
    d_->zip = ZipXml::Archivio::Apri(modello, &motivo);
    if (!d_->zip) return fallito(motivo);
    d_->modello = modello;
    // Used when the package relationships are absent, unreadable or name no main document.
    d_->pathLibro = QStringLiteral("xl/workbook.xml");
    if (auto rels = d_->zip->leggi(QStringLiteral("_rels/.rels"))) {
        if (ZipXml::Documento d = ZipXml::Analizza(*rels)) {
            for (xmlNode* r : ZipXml::figli(xmlDocGetRootElement(d.get()), "Relationship")) {
                if (ZipXml::attributo(r, "Type").endsWith(QStringLiteral("/officeDocument"))) {
                    d_->pathLibro = ZipXml::risolvi(QString(), ZipXml::attributo(r, "Target"));
                }
            }
        }
    }
    const auto libro = d_->zip->leggi(d_->pathLibro, &motivo);
    if (!libro) return fallito(motivo);
    d_->xmlLibro = *libro;
    ZipXml::Documento doc = ZipXml::Analizza(*libro, &motivo);
    if (!doc) return fallito(d_->pathLibro + QStringLiteral(": ") + motivo);
    QHash<QString, QString> destinazioni;
    // The relationships of a part are in a _rels folder beside it: xl/workbook.xml has
    // xl/_rels/workbook.xml.rels. If they cannot be read, opening still succeeds, but the sheets
    // get an empty part and the setters refuse them.
    const QString pathRels = ZipXml::risolvi(
        d_->pathLibro, QStringLiteral("_rels/") + d_->pathLibro.section(u'/', -1) + QStringLiteral(".rels"));
    if (auto rels = d_->zip->leggi(pathRels)) {
        if (ZipXml::Documento d = ZipXml::Analizza(*rels)) {
            for (xmlNode* r : ZipXml::figli(xmlDocGetRootElement(d.get()), "Relationship")) {
                destinazioni.insert(ZipXml::attributo(r, "Id"),
                                    ZipXml::risolvi(d_->pathLibro, ZipXml::attributo(r, "Target")));
            }
        }
    }
    xmlNode* radice = xmlDocGetRootElement(doc.get());
    for (xmlNode* s : ZipXml::figli(ZipXml::figlio(radice, "sheets"), "sheet")) {
        d_->partiFogli.insert(ZipXml::attributo(s, "name").toLower(),
                              destinazioni.value(ZipXml::attributo(s, "id")));
    }
    for (xmlNode* n : ZipXml::figli(ZipXml::figlio(radice, "definedNames"), "definedName")) {
        xmlChar* v = xmlNodeGetContent(n);
        auto rif = LettoreExcel::RiferimentoNome(QString::fromUtf8(reinterpret_cast<const char*>(v)));
        xmlFree(v);
        // Names that do not stand for a cell, such as constants, are left out, so EsisteNome
        // answers false for them.
        if (rif) d_->nomi.insert(ZipXml::attributo(n, "name").toLower(), *rif);
    }
    return true;
}

bool ModelloExcel::EsisteNome(const QString& nome) const {
    return d_->nomi.contains(nome.toLower());
}

// False when the name is unknown or its sheet has no part. Setting the same cell again replaces
// the earlier value, also when it was set through ImpostaCella.
bool ModelloExcel::Imposta(const QString& nome, const QVariant& valore) {
    auto it = d_->nomi.constFind(nome.toLower());
    if (it == d_->nomi.cend()) return false;
    const QString parte = d_->partiFogli.value(it->foglio.toLower());
    if (parte.isEmpty()) return false;
    d_->valori[parte][FoglioExcel::chiave(it->riga, it->colonna)] = valore;
    return true;
}

bool ModelloExcel::ImpostaCella(const QString& foglio, int riga, int colonna, const QVariant& valore) {
    const QString parte = d_->partiFogli.value(foglio.toLower());
    // Keys are built from unsigned halves, so a negative index would turn into a huge one. The
    // last column accepted is 16383, XFD.
    if (parte.isEmpty() || riga < 0 || colonna < 0 || riga >= LettoreExcel::RigheMax ||
        colonna >= LettoreExcel::ColonneMax)
        return false;
    d_->valori[parte][FoglioExcel::chiave(riga, colonna)] = valore;
    return true;
}

// The collected values stay in place, so the same object can be saved again elsewhere, starting
// from the template each time.
bool ModelloExcel::Salva(const QString& destinazione, QString* errore) {
    // Nothing that is there is removed on a failure: the workbook is made in a
    // file beside the destination, which takes the destination's place only
    // when it is complete.
    auto fallito = [&](const QString& motivo) {
        if (errore)
            *errore = QStringLiteral("Impossibile scrivere il file ") + destinazione + QStringLiteral(": ") +
                      motivo;
        return false;
    };
    if (!d_->zip) return fallito(QStringLiteral("nessun modello aperto"));
    const QFileInfo infoDestinazione(destinazione);
    if (stessoFile(d_->modello, destinazione))
        return fallito(QStringLiteral("la destinazione è il modello stesso"));

    // The filled parts, made in memory first.
    QMap<QString, QByteArray> parti;
    QString motivo;
    for (auto it = d_->valori.cbegin(); it != d_->valori.cend(); ++it) {
        const auto xml = d_->zip->leggi(it.key(), &motivo);
        if (!xml) return fallito(motivo);
        ZipXml::Documento doc = ZipXml::Analizza(*xml, &motivo);
        if (!doc) return fallito(it.key() + QStringLiteral(": ") + motivo);
        xmlNode* dati = ZipXml::figlio(xmlDocGetRootElement(doc.get()), "sheetData");
        if (!dati) return fallito(it.key());
        xmlNode* ultimaRiga = nullptr;
        xmlNode* ultimaCella = nullptr;
        int rigaCorrente = -1;
        for (auto v = it->cbegin(); v != it->cend(); ++v) {
            // Undoes FoglioExcel::chiave: cell B3 has the key 0x200000001, which gives row 2 and
            // column 1.
            const int riga = static_cast<int>(v.key() >> 32);
            const int colonna = static_cast<int>(v.key() & 0xffffffffu);
            xmlNode* r = rigaFoglio(dati, riga, ultimaRiga);
            // The remembered cell belongs to the previous row; searching on from it would find or
            // insert cells there.
            if (riga != rigaCorrente) ultimaCella = nullptr;
            rigaCorrente = riga;
            scriviValore(cellaFoglio(r, riga, colonna, ultimaCella), v.value());
        }
        parti.insert(it.key(), ZipXml::Serializza(doc.get()));
    }
    // Formulas that read the filled cells are worked out again when the workbook opens.
    {
        ZipXml::Documento doc = ZipXml::Analizza(d_->xmlLibro, &motivo);
        if (!doc) return fallito(d_->pathLibro + QStringLiteral(": ") + motivo);
        xmlNode* radice = xmlDocGetRootElement(doc.get());
        xmlNode* calc = ZipXml::figlio(radice, "calcPr");
        if (!calc) calc = xmlNewChild(radice, radice->ns, BAD_CAST "calcPr", nullptr);
        xmlSetProp(calc, BAD_CAST "fullCalcOnLoad", BAD_CAST "1");
        parti.insert(d_->pathLibro, ZipXml::Serializza(doc.get()));
    }

    // A copy of the template beside the destination, filled there.
    QFile modello(d_->modello);
    if (!modello.open(QIODevice::ReadOnly)) return fallito(modello.errorString());
    // Until commit, the data goes to a temporary file of QSaveFile; each earlier return discards
    // it and leaves an existing destination as it was.
    QSaveFile uscita(destinazione);
    if (!uscita.open(QIODevice::WriteOnly)) return fallito(uscita.errorString());
    // A second file is needed because libzip edits an archive by its path. It is deleted when
    // lavoro goes out of scope, on failures too.
    QTemporaryFile lavoro(infoDestinazione.absolutePath() + QStringLiteral("/.") +
                          infoDestinazione.fileName() + QStringLiteral(".XXXXXX"));
    if (!lavoro.open()) return fallito(lavoro.errorString());
    if (lavoro.write(modello.readAll()) != modello.size() || !lavoro.flush())
        return fallito(QStringLiteral("copia del modello non riuscita"));
    modello.close();
    lavoro.close();
    int codice = 0;
    zip_t* z = zip_open(QFile::encodeName(lavoro.fileName()).constData(), 0, &codice);
    if (!z) return fallito(QStringLiteral("archivio non valido"));
    for (auto it = parti.cbegin(); it != parti.cend(); ++it) {
        const zip_int64_t indice = zip_name_locate(z, it.key().toUtf8().constData(), 0);
        // The final 0 leaves the buffer owned by parti, so libzip does not free it.
        zip_source_t* sorgente =
            zip_source_buffer(z, it->constData(), static_cast<zip_uint64_t>(it->size()), 0);
        if (indice < 0 || !sorgente ||
            zip_file_replace(z, static_cast<zip_uint64_t>(indice), sorgente, 0) != 0) {
            // libzip takes over the source only when the replacement succeeds; after a failure it
            // must be freed here.
            if (sorgente) zip_source_free(sorgente);
            zip_discard(z);
            return fallito(it.key());
        }
    }
    // The buffers in `parti` live until the archive is written here.
    if (zip_close(z) != 0) {
        // A failed zip_close leaves the archive open, so the message is copied first and the
        // handle then discarded.
        const QString m = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        return fallito(m);
    }
    // Opened afresh by name, since libzip may have put a new file at that path instead of writing
    // into the old one.
    QFile fatto(lavoro.fileName());
    if (!fatto.open(QIODevice::ReadOnly)) return fallito(fatto.errorString());
    const QByteArray contenuto = fatto.readAll();
    if (uscita.write(contenuto) != contenuto.size()) return fallito(uscita.errorString());
    if (!uscita.commit()) return fallito(uscita.errorString());
    return true;
}
