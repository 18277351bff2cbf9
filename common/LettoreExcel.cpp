/*
 * Reads Excel workbooks of both formats into the same in-memory sheets, so callers need not know
 * which one they opened. Apri() looks at the first bytes and passes the path to the zip and XML
 * reader or to the FreeXL one. Each fills sparse sheets whose rows and columns count from 0, and
 * the lookups by sheet, cell or defined name then work on that copy alone. Opening reports failure
 * through an empty optional and the optional error text; a lookup of a missing cell or name gives
 * an empty cell instead.
 */
#include "common/LettoreExcel.h"

#include "common/ZipXml.h"

#include <freexl.h>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

using namespace ZipXml;

namespace {

// One static cell shared by the lookups that return a reference: it outlives the call, so "not
// found" needs no temporary.
const CellaExcel& cellaVuota() {
    static const CellaExcel vuota;
    return vuota;
}

// Number formats that show a date or a time: the built-in ones and any custom
// format with day, month, year, hour or second letters outside quotes and brackets.
bool formatoData(int id, const QString& codice) {
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) ||
        (id >= 50 && id <= 58)) {
        return true;
    }
    // Built-in formats have been decided by id above; an id without a custom code counts as a
    // plain number.
    if (codice.isEmpty()) return false;
    bool virgolette = false;
    int parentesi = 0;
    // Skips what is shown literally before looking for date letters: quoted text, bracketed parts
    // such as [Red], and the character after a backslash, underscore or asterisk. So dd/mm/yyyy is
    // a date at its first letter, while 0.00" days" and [Red]0.00 stay numbers.
    for (int i = 0; i < codice.size(); ++i) {
        const QChar c = codice[i];
        if (c == u'"')
            virgolette = !virgolette;
        else if (virgolette)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u'[')
            ++parentesi;
        else if (c == u']')
            --parentesi;
        else if (parentesi == 0 && QStringLiteral("dmyhsDMYHS").contains(c))
            return true;
    }
    return false;
}

// Fifteen significant digits hide the binary tail of a double: the sum of 0.1 and 0.2 reads 0.3,
// not 0.30000000000000004.
QString testoNumero(double v) {
    return QString::number(v, 'g', 15);
}

// The extents are counts, one past the highest index stored: a cell at row 4, column 2 makes them
// at least 5 and 3.
void aggiorna(FoglioExcel& f, int riga, int col) {
    f.righe = std::max(f.righe, riga + 1);
    f.colonne = std::max(f.colonne, col + 1);
}

}  // namespace

// The reference points into the sheet's own table, or to the shared empty cell, so it must not be
// kept once the sheet is changed or destroyed.
const CellaExcel& FoglioExcel::cella(int riga, int colonna) const {
    auto it = celle.constFind(chiave(riga, colonna));
    return it == celle.cend() ? cellaVuota() : *it;
}

const FoglioExcel* LettoreExcel::foglio(const QString& nome) const {
    for (const FoglioExcel& f : fogli_) {
        if (f.nome.compare(nome, Qt::CaseInsensitive) == 0) return &f;
    }
    return nullptr;
}

// Names are compared one by one because the keys keep the workbook's spelling, while the lookup
// ignores case. A name whose sheet is not in the workbook gives the empty cell, like an unknown
// name.
const CellaExcel& LettoreExcel::valoreNome(const QString& nome) const {
    for (auto it = nomi_.begin(); it != nomi_.end(); ++it) {
        if (it.key().compare(nome, Qt::CaseInsensitive) != 0) continue;
        const FoglioExcel* f = foglio(it->foglio);
        return f ? f->cella(it->riga, it->colonna) : cellaVuota();
    }
    return cellaVuota();
}

bool LettoreExcel::RiferimentoCella(const QString& rif, int& riga, int& colonna) {
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d{1,7})$"));
    const auto m = re.match(rif.trimmed());
    if (!m.hasMatch()) return false;
    int c = 0;
    // Column letters are a base-26 number with digits 1 to 26 and no zero, hence the minus one at
    // the end. AB12 gives 1 * 26 + 2 = 28, so column 27 and row 11. The outputs are written only
    // on success.
    for (QChar ch : m.captured(1).toUpper()) c = c * 26 + (ch.unicode() - u'A' + 1);
    const int r = m.captured(2).toInt();
    if (r < 1) return false;
    riga = r - 1;
    colonna = c - 1;
    return true;
}

// Reduces a name's reference to its sheet and top-left cell: ='Anno 2024'!$B$3:$C$9 gives sheet
// Anno 2024, row 2, column 1. Names that stand for a constant, or whose last part is not a cell,
// give nothing.
std::optional<NomeDefinito> LettoreExcel::RiferimentoNome(const QString& rif) {
    QString t = rif.trimmed();
    if (t.startsWith(u'=')) t = t.mid(1);
    // The last exclamation mark is the separator, since a quoted sheet name may contain one
    // itself. Inside the quotes an apostrophe is written twice, so it is halved below.
    const int esclamativo = t.lastIndexOf(u'!');
    if (esclamativo <= 0) return std::nullopt;
    QString foglio = t.left(esclamativo);
    if (foglio.size() >= 2 && foglio.startsWith(u'\'') && foglio.endsWith(u'\'')) {
        foglio = foglio.mid(1, foglio.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    QString cella = t.mid(esclamativo + 1);
    const int dueputi = cella.indexOf(u':');
    if (dueputi >= 0) cella = cella.left(dueputi);
    NomeDefinito n;
    n.foglio = foglio;
    if (!RiferimentoCella(cella, n.riga, n.colonna)) return std::nullopt;
    return n;
}

QDateTime LettoreExcel::DaSeriale(double seriale, bool sistema1904) {
    // Day 0 of the 1900 system is 30/12/1899 for every day after the sheet's
    // fictitious 29/02/1900 (serial 60), which is all that real data use.
    const QDate base = sistema1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 giorni = static_cast<qint64>(std::floor(seriale));
    // Serials before 61 need one more day because the fictitious 29 February shifts them: serial 1
    // becomes 1/1/1900. Serials 60 and 61 therefore both fall on 1 March 1900.
    if (!sistema1904 && seriale < 61) giorni += 1;
    // The fraction of the day is rounded to whole seconds, because a time such as 08:10 has no
    // exact binary fraction and truncation could lose a second. 45292.75 gives 1/1/2024 at 18:00;
    // a fraction that rounds up to 86400 seconds carries into the next day.
    const qint64 secondi = std::llround((seriale - std::floor(seriale)) * 86400.0);
    return QDateTime(base.addDays(giorni), QTime(0, 0)).addSecs(secondi);
}

std::optional<LettoreExcel> LettoreExcel::Apri(const QString& file, QString* errore) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore =
                QStringLiteral("Impossibile aprire il file ") + file + QStringLiteral(": ") + f.errorString();
        return std::nullopt;
    }
    // The content decides the format, not the file extension: PK opens a zip archive, the eight
    // bytes below an OLE compound file. A file too short for either falls through to the error.
    const QByteArray firma = f.read(8);
    f.close();
    if (firma.startsWith("PK")) return apriXlsx(file, errore);
    if (firma == QByteArray::fromHex("D0CF11E0A1B11AE1")) return apriXls(file, errore);
    if (errore) *errore = QStringLiteral("Il file ") + file + QStringLiteral(" non è una cartella di Excel");
    return std::nullopt;
}

std::optional<LettoreExcel> LettoreExcel::apriXlsx(const QString& file, QString* errore) {
    auto fallito = [&](const QString& motivo) -> std::optional<LettoreExcel> {
        if (errore)
            *errore = QStringLiteral("Il file ") + file + QStringLiteral(" non è leggibile: ") + motivo;
        return std::nullopt;
    };
    QString motivo;
    auto zip = Archivio::Apri(file, &motivo);
    if (!zip) return fallito(motivo);

    // The workbook part, from the package relationships.
    QString pathLibro = QStringLiteral("xl/workbook.xml");
    if (auto rels = zip->leggi(QStringLiteral("_rels/.rels"))) {
        if (Documento d = Analizza(*rels)) {
            for (xmlNode* r : figli(xmlDocGetRootElement(d.get()), "Relationship")) {
                // Only the end of the type is compared, because the transitional and strict
                // variants of the format use different prefixes. If no relationship matches, the
                // usual path set above stays.
                if (attributo(r, "Type").endsWith(QStringLiteral("/officeDocument"))) {
                    pathLibro = risolvi(QString(), attributo(r, "Target"));
                }
            }
        }
    }
    const auto xmlLibro = zip->leggi(pathLibro);
    if (!xmlLibro) return fallito(QStringLiteral("manca ") + pathLibro);
    Documento libro = Analizza(*xmlLibro);
    if (!libro) return fallito(pathLibro);
    // The workbook's relationships lie in a _rels folder beside it: xl/workbook.xml gives
    // xl/_rels/workbook.xml.rels.
    const QString pathRels =
        risolvi(pathLibro, QStringLiteral("_rels/") + pathLibro.section(u'/', -1) + QStringLiteral(".rels"));
    QHash<QString, QString> destinazioni;  // relationship id -> part
    QString pathStringhe, pathStili;
    if (auto rels = zip->leggi(pathRels)) {
        if (Documento d = Analizza(*rels)) {
            for (xmlNode* r : figli(xmlDocGetRootElement(d.get()), "Relationship")) {
                const QString parte = risolvi(pathLibro, attributo(r, "Target"));
                const QString tipo = attributo(r, "Type");
                destinazioni.insert(attributo(r, "Id"), parte);
                if (tipo.endsWith(QStringLiteral("/sharedStrings"))) pathStringhe = parte;
                if (tipo.endsWith(QStringLiteral("/styles"))) pathStili = parte;
            }
        }
    }

    // Shared strings.
    QVector<QString> stringhe;
    if (!pathStringhe.isEmpty()) {
        if (auto xml = zip->leggi(pathStringhe)) {
            if (Documento d = Analizza(*xml)) {
                // Cells refer to these texts by position, so empty entries must be kept too.
                for (xmlNode* si : figli(xmlDocGetRootElement(d.get()), "si"))
                    stringhe.push_back(testoDi(si));
            }
        }
    }

    // Styles: which cell formats show dates.
    QVector<bool> stileData;
    if (!pathStili.isEmpty()) {
        if (auto xml = zip->leggi(pathStili)) {
            if (Documento d = Analizza(*xml)) {
                xmlNode* radice = xmlDocGetRootElement(d.get());
                // The custom codes must be collected before the cellXfs are walked. A cell's style
                // number is a position in that second list, so stileData gets one entry per xf, in
                // order.
                QHash<int, QString> codici;
                for (xmlNode* nf : figli(figlio(radice, "numFmts"), "numFmt")) {
                    codici.insert(attributo(nf, "numFmtId").toInt(), attributo(nf, "formatCode"));
                }
                for (xmlNode* xf : figli(figlio(radice, "cellXfs"), "xf")) {
                    const int id = attributo(xf, "numFmtId").toInt();
                    stileData.push_back(formatoData(id, codici.value(id)));
                }
            }
        }
    }

    LettoreExcel out;
    xmlNode* radiceLibro = xmlDocGetRootElement(libro.get());
    bool sistema1904 = false;
    if (xmlNode* pr = figlio(radiceLibro, "workbookPr")) {
        const QString v = attributo(pr, "date1904");
        sistema1904 = v == QStringLiteral("1") || v == QStringLiteral("true");
    }

    QVector<QString> nomiFogli;
    for (xmlNode* s : figli(figlio(radiceLibro, "sheets"), "sheet")) {
        FoglioExcel foglio;
        foglio.nome = attributo(s, "name");
        nomiFogli.push_back(foglio.nome);
        const QString rid = attributo(s, "id");  // r:id
        const QString parte = destinazioni.value(rid);
        const auto xml = parte.isEmpty() ? std::nullopt : zip->leggi(parte);
        // A sheet that cannot be found or parsed fails the whole workbook, so the caller never
        // receives one with sheets silently left out.
        if (!xml) return fallito(QStringLiteral("manca il foglio ") + foglio.nome);
        Documento d = Analizza(*xml);
        if (!d) return fallito(parte);
        int rigaCorrente = -1;
        for (xmlNode* row : figli(figlio(xmlDocGetRootElement(d.get()), "sheetData"), "row")) {
            const QString r = attributo(row, "r");
            // The position attributes of rows and cells are optional: without one, a row or cell
            // follows the previous one. After C5, a cell with no reference is D5.
            rigaCorrente = r.isEmpty() ? rigaCorrente + 1 : r.toInt() - 1;
            int colCorrente = -1;
            for (xmlNode* c : figli(row, "c")) {
                int riga = rigaCorrente, col = colCorrente + 1;
                const QString rif = attributo(c, "r");
                if (!rif.isEmpty() && !RiferimentoCella(rif, riga, col)) continue;
                // Advanced before the content is looked at, so that an empty cell still takes up
                // its column for the next one without a reference.
                colCorrente = col;
                CellaExcel cella;
                const QString t = attributo(c, "t");
                const QString v = testoDi(c, "v");
                if (t == QStringLiteral("s")) {
                    const int i = v.toInt();
                    cella.tipo = CellaExcel::Tipo::Testo;
                    // An index outside the shared strings gives empty text rather than a read past
                    // the end.
                    cella.testo = i >= 0 && i < stringhe.size() ? stringhe[i] : QString();
                } else if (t == QStringLiteral("inlineStr")) {
                    cella.tipo = CellaExcel::Tipo::Testo;
                    cella.testo = testoDi(figlio(c, "is"));
                } else if (t == QStringLiteral("str")) {
                    cella.tipo = CellaExcel::Tipo::Testo;
                    cella.testo = v;
                } else if (t == QStringLiteral("b")) {
                    cella.tipo = CellaExcel::Tipo::Booleano;
                    cella.numero = v.toInt() != 0 ? 1 : 0;
                    cella.testo = v;
                } else if (t == QStringLiteral("e")) {
                    cella.tipo = CellaExcel::Tipo::Errore;
                    cella.testo = v;
                } else if (!v.isEmpty()) {
                    bool ok = false;
                    cella.numero = v.toDouble(&ok);
                    if (!ok) continue;
                    // A cell without a style attribute converts to 0, the first format. Dates are
                    // stored as plain serial numbers, so the style is what tells them from
                    // numbers; numero keeps the serial in both cases.
                    const int stile = attributo(c, "s").toInt();
                    if (stile >= 0 && stile < stileData.size() && stileData[stile]) {
                        cella.tipo = CellaExcel::Tipo::Data;
                        cella.data = DaSeriale(cella.numero, sistema1904);
                        cella.testo = cella.data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    } else {
                        cella.tipo = CellaExcel::Tipo::Numero;
                        cella.testo = testoNumero(cella.numero);
                    }
                }
                // Cells with nothing to show are neither stored nor counted, so formatting alone
                // does not stretch the sheet's extents.
                if (cella.vuota()) continue;
                aggiorna(foglio, riga, col);
                foglio.celle.insert(FoglioExcel::chiave(riga, col), cella);
            }
        }
        out.fogli_.push_back(std::move(foglio));
    }

    for (xmlNode* n : figli(figlio(radiceLibro, "definedNames"), "definedName")) {
        xmlChar* v = xmlNodeGetContent(n);
        auto rif = RiferimentoNome(QString::fromUtf8(reinterpret_cast<const char*>(v)));
        // libxml2 allocates the content for the caller; it is freed only after the reference has
        // been parsed from a copy.
        xmlFree(v);
        if (rif) out.nomi_.insert(attributo(n, "name"), *rif);
    }
    return out;
}

// Fills the same structures through FreeXL, which has already worked out the cell types. No
// defined names are collected here, so valoreNome() gives the empty cell for these workbooks.
std::optional<LettoreExcel> LettoreExcel::apriXls(const QString& file, QString* errore) {
    auto fallito = [&](int codice) -> std::optional<LettoreExcel> {
        if (errore) {
            *errore = QStringLiteral("Il file ") + file + QStringLiteral(" non è leggibile (errore ") +
                      QString::number(codice) + u')';
        }
        return std::nullopt;
    };
    const void* h = nullptr;
    int rc = freexl_open(QFile::encodeName(file).constData(), &h);
    if (rc != FREEXL_OK) {
        if (h) freexl_close(h);
        return fallito(rc);
    }
    // Closes the handle on each return from here on. It is declared after the check of the open,
    // whose failure branch closes the handle itself, so it is closed once.
    struct Chiudi {
        const void* h;
        ~Chiudi() { freexl_close(h); }
    } chiudi{h};

    unsigned int quanti = 0;
    if ((rc = freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &quanti)) != FREEXL_OK) return fallito(rc);
    LettoreExcel out;
    for (unsigned short s = 0; s < quanti; ++s) {
        FoglioExcel foglio;
        const char* nome = nullptr;
        if (freexl_get_worksheet_name(h, s, &nome) == FREEXL_OK && nome)
            foglio.nome = QString::fromUtf8(nome);
        // FreeXL reads dimensions and cells from the active sheet, so the selection must come
        // before both.
        if ((rc = freexl_select_active_worksheet(h, s)) != FREEXL_OK) return fallito(rc);
        unsigned int righe = 0;
        unsigned short colonne = 0;
        if ((rc = freexl_worksheet_dimensions(h, &righe, &colonne)) != FREEXL_OK) return fallito(rc);
        for (unsigned int r = 0; r < righe; ++r) {
            for (unsigned short c = 0; c < colonne; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) continue;
                CellaExcel cella;
                switch (v.type) {
                    case FREEXL_CELL_INT:
                        cella.tipo = CellaExcel::Tipo::Numero;
                        cella.numero = v.value.int_value;
                        cella.testo = QString::number(v.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        cella.tipo = CellaExcel::Tipo::Numero;
                        cella.numero = v.value.double_value;
                        cella.testo = testoNumero(v.value.double_value);
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        cella.tipo = CellaExcel::Tipo::Testo;
                        // The text belongs to FreeXL and is copied here, while the handle is still
                        // open.
                        cella.testo = QString::fromUtf8(v.value.text_value);
                        break;
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME: {
                        cella.tipo = CellaExcel::Tipo::Data;
                        const QString t = QString::fromUtf8(v.value.text_value);
                        // FreeXL gives dates as text in three shapes, tried in turn: date and
                        // time, date alone (taken at midnight), time alone. The last is set on
                        // 30/12/1899, so 08:30:00 becomes that day at 08:30, while testo keeps the
                        // text as received.
                        cella.data = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                        if (!cella.data.isValid()) {
                            const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
                            cella.data = d.isValid()
                                             ? QDateTime(d, QTime(0, 0))
                                             : QDateTime(QDate(1899, 12, 30),
                                                         QTime::fromString(t, QStringLiteral("HH:mm:ss")));
                        }
                        cella.testo = t;
                        break;
                    }
                    default:
                        // Goes on to the next column, so empty cells and other types are neither
                        // stored nor counted in the extents.
                        continue;
                }
                aggiorna(foglio, static_cast<int>(r), c);
                foglio.celle.insert(FoglioExcel::chiave(static_cast<int>(r), c), cella);
            }
        }
        out.fogli_.push_back(std::move(foglio));
    }
    return out;
}
