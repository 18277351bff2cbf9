/*
 * Reads an Excel workbook from disk into sheets of typed cells, choosing between two readers by
 * the file's first bytes. The xlsx path walks the package in a fixed order, with relationships,
 * workbook, shared strings and styles before the sheets, because a cell refers to strings and
 * styles by index. The xls path forks a child that runs the freexl library under memory and time
 * limits and sends cells back through a pipe as small binary records, which the parent turns into
 * the same cell types. Both paths share a cell budget for the whole workbook, widen each sheet's
 * size through the same helper, and give either a complete reader or no reader and a message.
 */
#include "common/excel/LettoreExcel.h"

#include "common/excel/DichiaratoXls.h"
#include "common/excel/ZipXml.h"

#include <freexl.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One shared empty cell stands in for anything absent, so the lookups can return a reference
// without testing for null and without inserting into the sheet.
const CellaExcel& cellaVuota() {
    static const CellaExcel vuota;
    return vuota;
}

// Number formats that show a date or a time: the built-in ones and any custom
// format with day, month, year, hour or second letters outside quotes and brackets.
bool formatoData(int id, const QString& codice) {
    // The id is tested before the code, so a built-in date format is recognised even when the
    // styles part gives no text for it.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) ||
        (id >= 50 && id <= 58)) {
        return true;
    }
    if (codice.isEmpty()) return false;
    bool virgolette = false;
    int parentesi = 0;
    // Returns at the first date letter that counts. In "[Red]0.00" the "d" sits inside brackets
    // and is passed over, so the format is numeric; "[h]:mm" is a date because of the "m" after
    // the bracket. The character after a backslash, "_" or "*" is a literal, a width or a filler,
    // hence the extra step of the index.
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

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written "0.3" and not
// "0.30000000000000004". Very large values come out in exponent form.
QString testoNumero(double v) {
    return QString::number(v, 'g', 15);
}

// Row and column arrive as indexes from 0, while the sheet keeps counts, hence the + 1. A cell at
// row 4, column 2 makes the sheet at least 5 by 3; the size never shrinks.
void aggiorna(FoglioExcel& f, int riga, int col) {
    f.righe = std::max(f.righe, riga + 1);
    f.colonne = std::max(f.colonne, col + 1);
}

}  // namespace

// A position without a stored cell gives the shared empty cell, so positions outside the sheet's
// size can be asked for too. The reference points into the sheet's own table and should not be
// kept across a change to it.
const CellaExcel& FoglioExcel::cella(int riga, int colonna) const {
    auto it = celle.constFind(chiave(riga, colonna));
    return it == celle.cend() ? cellaVuota() : *it;
}

// Ignores case and returns the first match in workbook order, or null. The pointer leads into this
// reader's list of sheets, so it must not outlive the reader.
const FoglioExcel* LettoreExcel::foglio(const QString& nome) const {
    for (const FoglioExcel& f : fogli_) {
        if (f.nome.compare(nome, Qt::CaseInsensitive) == 0) return &f;
    }
    return nullptr;
}

const CellaExcel& LettoreExcel::valoreNome(const QString& nome) const {
    // The names are scanned one by one because a lookup by key would distinguish case. An unknown
    // name and a name whose sheet does not exist both end in the empty cell, so the caller cannot
    // tell them apart from a blank cell.
    for (auto it = nomi_.begin(); it != nomi_.end(); ++it) {
        if (it.key().compare(nome, Qt::CaseInsensitive) != 0) continue;
        const FoglioExcel* f = foglio(it->foglio);
        return f ? f->cella(it->riga, it->colonna) : cellaVuota();
    }
    return cellaVuota();
}

bool LettoreExcel::RiferimentoCella(const QString& rif, int& riga, int& colonna) {
    // Accepts one to three letters and one to seven digits, each part with an optional "$". These
    // lengths also keep the arithmetic below well within an int.
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d{1,7})$"));
    const auto m = re.match(rif.trimmed());
    if (!m.hasMatch()) return false;
    int c = 0;
    // The letters are digits in base 26 that run from 1 to 26, with no zero. "AB" gives 1 * 26 + 2
    // = 28, which becomes column index 27.
    for (QChar ch : m.captured(1).toUpper()) c = c * 26 + (ch.unicode() - u'A' + 1);
    const int r = m.captured(2).toInt();
    if (r < 1 || r > RigheMax || c > ColonneMax) return false;
    // The outputs are written after every check has passed, so on failure the caller's values stay
    // as they were.
    riga = r - 1;
    colonna = c - 1;
    return true;
}

std::optional<NomeDefinito> LettoreExcel::RiferimentoNome(const QString& rif) {
    QString t = rif.trimmed();
    if (t.startsWith(u'=')) t = t.mid(1);
    // The last "!" separates sheet from cell, as a quoted sheet name may hold one itself. A
    // reference without a sheet, or with nothing before the "!", is refused.
    const int esclamativo = t.lastIndexOf(u'!');
    if (esclamativo <= 0) return std::nullopt;
    QString foglio = t.left(esclamativo);
    if (foglio.size() >= 2 && foglio.startsWith(u'\'') && foglio.endsWith(u'\'')) {
        // Inside quotes an apostrophe is written twice, so 'L''anno' becomes L'anno.
        foglio = foglio.mid(1, foglio.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    QString cella = t.mid(esclamativo + 1);
    const int dueputi = cella.indexOf(u':');
    // A range is reduced to its first corner: $B$3:$D$9 is read as B3, row index 2 and column
    // index 1.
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
    // Serials before 61 need one more day because the fictitious 29 February does not exist in
    // QDate. Serial 1 becomes 1 January 1900 and serial 59 becomes 28 February; 60 and 61 both
    // give 1 March.
    if (!sistema1904 && seriale < 61) giorni += 1;
    // The fraction is rounded to whole seconds, since times stored as binary fractions rarely fall
    // exactly on one. Serial 45000.75 gives 64800 seconds, so 18:00 on 15 March 2023. A fraction
    // that rounds up to 86400 carries into the next day through addSecs.
    const qint64 secondi = std::llround((seriale - std::floor(seriale)) * 86400.0);
    return QDateTime(base.addDays(giorni), QTime(0, 0)).addSecs(secondi);
}

// The content decides the format, so a workbook with the wrong extension still opens. On failure
// the result is empty and the message goes to errore, which may be null.
std::optional<LettoreExcel> LettoreExcel::Apri(const QString& file, QString* errore,
                                               const LimitiExcel& limiti) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore =
                QStringLiteral("Impossibile aprire il file ") + file + QStringLiteral(": ") + f.errorString();
        return std::nullopt;
    }
    // A file shorter than eight bytes gives a shorter array, which matches neither full signature
    // unless it begins with "PK"; the zip reader then judges it.
    const QByteArray firma = f.read(8);
    f.close();
    // Both readers allocate in this process in proportion to the workbook. Running out of memory
    // here becomes an ordinary failed read instead of an exception reaching the caller.
    try {
        if (firma.startsWith("PK")) return apriXlsx(file, errore, limiti);
        if (firma == QByteArray::fromHex("D0CF11E0A1B11AE1")) return apriXls(file, errore, limiti);
    } catch (const std::bad_alloc&) {
        if (errore)
            *errore = QStringLiteral("Il file ") + file +
                      QStringLiteral(" non è leggibile: memoria insufficiente per leggerlo");
        return std::nullopt;
    }
    if (errore) *errore = QStringLiteral("Il file ") + file + QStringLiteral(" non è una cartella di Excel");
    return std::nullopt;
}

namespace {

// The relationships of a part: id -> target part, and the targets by type.
class LettoreRelazioni : public ZipXml::LettoreSax {
  public:
    // The base is the part that owns the relationships, against which their targets are resolved.
    // An empty base stands for the package itself.
    explicit LettoreRelazioni(const QString& base) : base_(base) {}
    // Sheets are found through this table by id, because many of them share one type and would
    // overwrite each other in perTipo.
    QHash<QString, QString> destinazioni;
    QHash<QString, QString> perTipo;  // last word of the type -> part

    void inizio(const char* nome, const ZipXml::Attributi& a) override {
        if (strcmp(nome, "Relationship") != 0) return;
        // An external target lies outside the package and cannot be opened as a part of it.
        if (a.valore("TargetMode").compare(QStringLiteral("External"), Qt::CaseInsensitive) == 0) return;
        const QString parte = ZipXml::risolvi(base_, a.valore("Target"));
        destinazioni.insert(a.valore("Id"), parte);
        // The type is a long address of which the last piece is enough: one ending in
        // "/relationships/styles" is stored under "styles".
        perTipo.insert(a.valore("Type").section(u'/', -1), parte);
    }

  private:
    QString base_;
};

// Links a sheet's name to its part: rid is looked up in LettoreRelazioni::destinazioni when the
// sheets are read.
struct VoceFoglio {
    QString nome;
    QString rid;
};

class LettoreLibro : public ZipXml::LettoreSax {
  public:
    explicit LettoreLibro(int maxFogli) : maxFogli_(maxFogli) {}
    QVector<VoceFoglio> fogli;
    // References stay raw text while parsing. They are interpreted after all the sheets have been
    // read, and those that do not point at a cell are dropped then.
    QVector<QPair<QString, QString>> nomi;  // name, reference
    bool sistema1904 = false;

    void inizio(const char* nome, const ZipXml::Attributi& a) override {
        if (strcmp(nome, "sheet") == 0) {
            // The test comes before the insertion, so exactly maxFogli_ sheets are accepted and
            // the next one stops the parse.
            if (fogli.size() >= maxFogli_) return ferma(QStringLiteral("più di %1 fogli").arg(maxFogli_));
            fogli.push_back({a.valore("name"), a.valore("id")});
        } else if (strcmp(nome, "workbookPr") == 0) {
            const QString v = a.valore("date1904");
            sistema1904 = v == QStringLiteral("1") || v == QStringLiteral("true");
        } else if (strcmp(nome, "definedName") == 0) {
            // The entry is added with an empty reference before inNome_ is set. That is what
            // allows testo to use nomi.back() without checking for an empty list.
            nomi.push_back({a.valore("name"), QString()});
            inNome_ = true;
        }
    }
    void fine(const char* nome) override {
        if (strcmp(nome, "definedName") == 0) inNome_ = false;
    }
    void testo(const char* s, int n) override {
        if (!inNome_) return;
        // The parser may deliver one text in several pieces, so the bound is applied to the sum
        // and before the new piece is appended.
        if (nomi.back().second.size() + n > 8192) return ferma(QStringLiteral("nome definito troppo lungo"));
        nomi.back().second += QString::fromUtf8(s, n);
    }

  private:
    int maxFogli_;
    bool inNome_ = false;
};

// Cell texts longer than a sheet can hold mark a broken part.
constexpr int TestoMax = 32767;

// The text of a shared string or of an inline string: the runs' texts, phonetic
// runs left out.
class TestoRuns {
  public:
    // One object serves many strings in turn; this must be called at the start of each, or the
    // text of the previous one would be carried on.
    void apri() {
        testo.clear();
        inT_ = false;
        fonetica_ = 0;
    }
    // Texts are joined across runs: "Ro" and "ma" in two runs give "Roma". While a phonetic run is
    // open its "t" elements do not switch collection on, so a reading aid never mixes with the
    // visible text.
    void inizio(const char* nome) {
        if (strcmp(nome, "rPh") == 0)
            ++fonetica_;
        else if (strcmp(nome, "t") == 0 && fonetica_ == 0)
            inT_ = true;
    }
    void fine(const char* nome) {
        if (strcmp(nome, "rPh") == 0)
            --fonetica_;
        else if (strcmp(nome, "t") == 0)
            inT_ = false;
    }
    // False when the text grows past what a cell can hold.
    bool aggiungi(const char* s, int n) {
        // Characters between elements, such as indentation in the part, are ignored without
        // counting as an error.
        if (!inT_) return true;
        testo += QString::fromUtf8(s, n);
        return testo.size() <= TestoMax;
    }
    QString testo;

  private:
    bool inT_ = false;
    int fonetica_ = 0;
};

class LettoreStringhe : public ZipXml::LettoreSax {
  public:
    QVector<QString> stringhe;

    void inizio(const char* nome, const ZipXml::Attributi&) override {
        if (strcmp(nome, "si") == 0) {
            inSi_ = true;
            runs_.apri();
        } else if (inSi_) {
            runs_.inizio(nome);
        }
    }
    void fine(const char* nome) override {
        if (strcmp(nome, "si") == 0) {
            // Cells refer to a string by its position, so an entry is added for an empty string as
            // well; skipping it would shift every later index.
            stringhe.push_back(runs_.testo);
            inSi_ = false;
        } else if (inSi_) {
            runs_.fine(nome);
        }
    }
    void testo(const char* s, int n) override {
        if (inSi_ && !runs_.aggiungi(s, n))
            ferma(QStringLiteral("stringa %1 troppo lunga").arg(stringhe.size()));
    }

  private:
    bool inSi_ = false;
    TestoRuns runs_;
};

// Which cell formats show dates.
class LettoreStili : public ZipXml::LettoreSax {
  public:
    // Holds the number format id of each cell format, in file order. A cell's style attribute is
    // an index into this list.
    QVector<int> formatiXf;
    QHash<int, QString> codici;

    void inizio(const char* nome, const ZipXml::Attributi& a) override {
        if (strcmp(nome, "cellXfs") == 0) {
            inXfs_ = true;
        } else if (strcmp(nome, "numFmt") == 0) {
            // Custom codes are kept by id and joined to the cell formats later, in apriXlsx, so
            // the order of the two sections in the part does not matter.
            codici.insert(a.valore("numFmtId").toInt(), a.valore("formatCode"));
        } else if (inXfs_ && strcmp(nome, "xf") == 0) {
            // Elements named "xf" also occur in the list of named styles. Counting those would
            // shift the indexes that cells use, hence the inXfs_ condition.
            formatiXf.push_back(a.valore("numFmtId").toInt());
        }
    }
    void fine(const char* nome) override {
        if (strcmp(nome, "cellXfs") == 0) inXfs_ = false;
    }

  private:
    bool inXfs_ = false;
};

// The inverse of RiferimentoCella, for messages. Column 27 starts as 28: 27 % 26 gives "B", then
// 27 / 26 leaves 1, which gives "A" in front, so the result is "AB".
QString nomeCella(int riga, int col) {
    QString s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) s.prepend(QChar(u'A' + (c - 1) % 26));
    return s + QString::number(riga + 1);
}

class LettoreFoglio : public ZipXml::LettoreSax {
  public:
    // Sheet, strings, styles and budget are held by reference and must outlive the parse. The
    // budget belongs to the workbook: what one sheet uses is no longer available to the next.
    LettoreFoglio(FoglioExcel& foglio, const QVector<QString>& stringhe, const QVector<bool>& stileData,
                  bool sistema1904, qint64& celleRestanti)
        : foglio_(foglio),
          stringhe_(stringhe),
          stileData_(stileData),
          sistema1904_(sistema1904),
          celleRestanti_(celleRestanti) {}

    void inizio(const char* nome, const ZipXml::Attributi& a) override {
        // Within a cell just the value and the inline string matter. Other children, such as the
        // formula, are passed over, so a formula cell yields the result saved in the file.
        if (inCella_) {
            if (strcmp(nome, "v") == 0) {
                inV_ = true;
            } else if (strcmp(nome, "is") == 0) {
                inIs_ = true;
                runs_.apri();
            } else if (inIs_) {
                runs_.inizio(nome);
            }
            return;
        }
        if (strcmp(nome, "sheetData") == 0) {
            inDati_ = true;
        } else if (inDati_ && strcmp(nome, "row") == 0) {
            // The row number is optional. When it is missing the row follows the previous one;
            // riga_ starts at -1, so the first such row gets index 0.
            if (a.ha("r")) {
                bool ok = false;
                const qint64 r = a.valore("r").toLongLong(&ok);
                if (!ok || r < 1 || r > LettoreExcel::RigheMax)
                    return ferma(QStringLiteral("riga \"%1\" fuori dal foglio").arg(a.valore("r")));
                riga_ = static_cast<int>(r - 1);
            } else {
                if (riga_ + 1 >= LettoreExcel::RigheMax) return ferma(QStringLiteral("troppe righe"));
                ++riga_;
            }
            col_ = -1;
        } else if (inDati_ && strcmp(nome, "c") == 0) {
            // The defaults describe the cell after the previous one, and a reference replaces
            // both. After "B3", a cell without a reference lands in column index 2 of the current
            // row. A cell before any row is refused, even if it carries a reference.
            int riga = riga_, col = col_ + 1;
            if (riga < 0) return ferma(QStringLiteral("cella fuori da una riga"));
            if (a.ha("r")) {
                const QString rif = a.valore("r");
                if (!LettoreExcel::RiferimentoCella(rif, riga, col))
                    return ferma(QStringLiteral("cella \"%1\" fuori dal foglio").arg(rif.left(20)));
            } else if (col >= LettoreExcel::ColonneMax) {
                return ferma(QStringLiteral("troppe colonne nella riga %1").arg(riga + 1));
            }
            col_ = col;
            // The cell's own row is kept apart from riga_, so a cell whose reference names another
            // row does not disturb the numbering of the rows that follow.
            rigaCella_ = riga;
            inCella_ = true;
            tipo_ = a.valore("t");
            stile_ = a.valore("s");
            v_.clear();
        }
    }

    void fine(const char* nome) override {
        if (!inCella_) {
            if (strcmp(nome, "sheetData") == 0) inDati_ = false;
            return;
        }
        if (strcmp(nome, "v") == 0) {
            inV_ = false;
        } else if (strcmp(nome, "is") == 0) {
            inIs_ = false;
        } else if (inIs_) {
            runs_.fine(nome);
        } else if (strcmp(nome, "c") == 0) {
            // The cell is closed before it is interpreted, because type, style and value may all
            // be needed together and the value is complete just at this point.
            inCella_ = false;
            chiudiCella();
        }
    }

    void testo(const char* s, int n) override {
        if (inV_) {
            v_ += QString::fromUtf8(s, n);
            // The limit is checked after each piece, so an overlong value stops the parse without
            // being collected to its end.
            if (v_.size() > TestoMax) ferma(dove() + QStringLiteral("valore troppo lungo"));
        } else if (inIs_ && !runs_.aggiungi(s, n)) {
            ferma(dove() + QStringLiteral("testo troppo lungo"));
        }
    }

  private:
    QString dove() const {
        return QStringLiteral("cella ") + nomeCella(rigaCella_, col_) + QStringLiteral(": ");
    }

    // Turns the collected type, style and text into one cell. Blank logical, date and numeric
    // values are skipped without error, while values that contradict their type stop the whole
    // parse, so that a damaged workbook does not pass as one with gaps.
    void chiudiCella() {
        CellaExcel cella;
        const QString v = v_.trimmed();
        if (tipo_ == QStringLiteral("s")) {
            bool ok = false;
            const qint64 i = v.toLongLong(&ok);
            // The index is read as 64 bits and compared with the table before it is narrowed to
            // int. An empty or negative index is an error, as is one equal to the number of
            // strings.
            if (!ok || i < 0 || i >= stringhe_.size())
                return ferma(dove() + QStringLiteral("stringa condivisa \"%1\" inesistente").arg(v.left(20)));
            cella.tipo = CellaExcel::Tipo::Testo;
            cella.testo = stringhe_[static_cast<int>(i)];
        } else if (tipo_ == QStringLiteral("inlineStr")) {
            cella.tipo = CellaExcel::Tipo::Testo;
            cella.testo = runs_.testo;
        } else if (tipo_ == QStringLiteral("str")) {
            cella.tipo = CellaExcel::Tipo::Testo;
            // The untrimmed text is used here, since leading and trailing blanks of a formula's
            // text result belong to it.
            cella.testo = v_;
        } else if (tipo_ == QStringLiteral("b")) {
            if (v.isEmpty()) return;
            if (v != QStringLiteral("0") && v != QStringLiteral("1"))
                return ferma(dove() + QStringLiteral("valore logico \"%1\" non valido").arg(v.left(20)));
            cella.tipo = CellaExcel::Tipo::Booleano;
            cella.numero = v == QStringLiteral("1") ? 1 : 0;
            cella.testo = v;
        } else if (tipo_ == QStringLiteral("e")) {
            cella.tipo = CellaExcel::Tipo::Errore;
            cella.testo = v;
        } else if (tipo_ == QStringLiteral("d")) {
            // A date written as ISO 8601 text.
            if (v.isEmpty()) return;
            cella.data = QDateTime::fromString(v, Qt::ISODate);
            if (!cella.data.isValid())
                return ferma(dove() + QStringLiteral("data \"%1\" non valida").arg(v.left(20)));
            cella.tipo = CellaExcel::Tipo::Data;
            cella.testo = cella.data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        } else if (tipo_.isEmpty() || tipo_ == QStringLiteral("n")) {
            if (v.isEmpty()) return;
            bool ok = false;
            cella.numero = v.toDouble(&ok);
            if (!ok || !std::isfinite(cella.numero))
                return ferma(dove() + QStringLiteral("numero \"%1\" non valido").arg(v.left(20)));
            int stile = 0;
            if (!stile_.isEmpty()) {
                bool okStile = false;
                stile = stile_.toInt(&okStile);
                // Style 0 is accepted even when the workbook has no styles part, since it is also
                // what a cell without a style means. Other indexes must exist: with 5 styles, 4
                // passes and 5 is refused.
                if (!okStile || stile < 0 || (stile > 0 && stile >= stileData_.size()))
                    return ferma(dove() + QStringLiteral("stile \"%1\" inesistente").arg(stile_.left(20)));
            }
            if (stile < stileData_.size() && stileData_[stile]) {
                cella.tipo = CellaExcel::Tipo::Data;
                // The serial stays in numero, so a date cell read here carries both the raw number
                // and the converted date.
                cella.data = LettoreExcel::DaSeriale(cella.numero, sistema1904_);
                if (!cella.data.isValid())
                    return ferma(dove() + QStringLiteral("data \"%1\" non valida").arg(v.left(20)));
                cella.testo = cella.data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            } else {
                cella.tipo = CellaExcel::Tipo::Numero;
                cella.testo = testoNumero(cella.numero);
            }
        } else {
            return ferma(dove() + QStringLiteral("tipo \"%1\" sconosciuto").arg(tipo_.left(20)));
        }
        // Leaving before aggiorna means that empty cells neither use the budget nor enlarge the
        // sheet.
        if (cella.vuota()) return;
        const quint64 chiave = FoglioExcel::chiave(rigaCella_, col_);
        // If a position occurs twice the later cell replaces the earlier one, and the budget is
        // not charged again.
        auto it = foglio_.celle.find(chiave);
        if (it != foglio_.celle.end()) {
            *it = cella;
        } else {
            // A budget of 2 goes to 1 and then to 0, both accepted; the third cell makes it -1 and
            // stops the read.
            if (--celleRestanti_ < 0) return ferma(QStringLiteral("la cartella ha troppe celle"));
            foglio_.celle.insert(chiave, cella);
        }
        aggiorna(foglio_, rigaCella_, col_);
    }

    FoglioExcel& foglio_;
    const QVector<QString>& stringhe_;
    const QVector<bool>& stileData_;
    bool sistema1904_;
    qint64& celleRestanti_;
    bool inDati_ = false, inCella_ = false, inV_ = false, inIs_ = false;
    int riga_ = -1, col_ = -1, rigaCella_ = 0;
    QString tipo_, stile_, v_;
    TestoRuns runs_;
};

}  // namespace

// Each step needs the results of the one before it, and the first failure ends the read with its
// reason. The reader is returned after every sheet has been read, never half filled.
std::optional<LettoreExcel> LettoreExcel::apriXlsx(const QString& file, QString* errore,
                                                   const LimitiExcel& limiti) {
    auto fallito = [&](const QString& motivo) -> std::optional<LettoreExcel> {
        if (errore)
            *errore = QStringLiteral("Il file ") + file + QStringLiteral(" non è leggibile: ") + motivo;
        return std::nullopt;
    };
    QString motivo;
    auto zip = ZipXml::Archivio::Apri(file, &motivo, {limiti.parte, limiti.pacchetto});
    if (!zip) return fallito(motivo);

    // The workbook part, from the package relationships.
    QString pathLibro = QStringLiteral("xl/workbook.xml");
    // Without package relationships, or when they name no workbook, the usual path set above is
    // kept.
    if (zip->esiste(QStringLiteral("_rels/.rels"))) {
        LettoreRelazioni rels{QString()};
        if (!ZipXml::Scorri(*zip, QStringLiteral("_rels/.rels"), rels, &motivo)) return fallito(motivo);
        pathLibro = rels.perTipo.value(QStringLiteral("officeDocument"), pathLibro);
    }
    LettoreLibro libro(limiti.fogli);
    if (!ZipXml::Scorri(*zip, pathLibro, libro, &motivo)) return fallito(motivo);
    // The relationships of a part lie in a "_rels" folder beside it: xl/workbook.xml has
    // xl/_rels/workbook.xml.rels.
    const QString pathRels = ZipXml::risolvi(
        pathLibro, QStringLiteral("_rels/") + pathLibro.section(u'/', -1) + QStringLiteral(".rels"));
    LettoreRelazioni rels(pathLibro);
    // A missing relationships part is not an error yet. Any sheet listed in the workbook will then
    // have no target and be reported as missing below.
    if (zip->esiste(pathRels) && !ZipXml::Scorri(*zip, pathRels, rels, &motivo)) return fallito(motivo);

    LettoreStringhe stringhe;
    const QString pathStringhe = rels.perTipo.value(QStringLiteral("sharedStrings"));
    // A workbook without text cells may have no shared strings. The table then stays empty, and a
    // cell that refers to it fails on its index.
    if (!pathStringhe.isEmpty() && !ZipXml::Scorri(*zip, pathStringhe, stringhe, &motivo))
        return fallito(motivo);

    QVector<bool> stileData;
    const QString pathStili = rels.perTipo.value(QStringLiteral("styles"));
    if (!pathStili.isEmpty()) {
        LettoreStili stili;
        if (!ZipXml::Scorri(*zip, pathStili, stili, &motivo)) return fallito(motivo);
        // Deciding once per style avoids scanning the format code again for every cell. The list
        // keeps the order of formatiXf, so a style index is valid in both.
        for (int id : stili.formatiXf) stileData.push_back(formatoData(id, stili.codici.value(id)));
    }

    LettoreExcel out;
    qint64 celleRestanti = limiti.celle;
    QHash<QString, QString> fogliDellaParte;  // part -> the sheet that reads it
    for (const VoceFoglio& v : libro.fogli) {
        FoglioExcel foglio;
        foglio.nome = v.nome;
        const QString parte = rels.destinazioni.value(v.rid);
        if (parte.isEmpty() || !zip->esiste(parte))
            return fallito(QStringLiteral("manca il foglio ") + foglio.nome);
        // Every sheet has a part of its own; a package that points sheets at one
        // part is broken (and would be read again and again).
        if (fogliDellaParte.contains(parte))
            return fallito(QStringLiteral("il foglio ") + foglio.nome +
                           QStringLiteral(" usa la parte del foglio ") + fogliDellaParte.value(parte));
        fogliDellaParte.insert(parte, foglio.nome);
        LettoreFoglio lettore(foglio, stringhe.stringhe, stileData, libro.sistema1904, celleRestanti);
        if (!ZipXml::Scorri(*zip, parte, lettore, &motivo))
            return fallito(QStringLiteral("foglio ") + foglio.nome + QStringLiteral(", ") + motivo);
        // The move comes after the parse, because the reader above writes into foglio through a
        // reference.
        out.fogli_.push_back(std::move(foglio));
    }

    for (const auto& [nome, riferimento] : libro.nomi) {
        // A name may also stand for a constant or a formula. Those have no cell to point at and
        // are left out without failing the read.
        if (auto rif = RiferimentoNome(riferimento)) out.nomi_.insert(nome, *rif);
    }
    return out;
}

// --- the older .xls, read in a child process ------------------------------------------

namespace {

// When set, it is called in the child before the file is examined. The fork copies the pointer, so
// it has to be set before the read starts.
void (*letturaSostituita)() = nullptr;

// What the child sends to the parent, record by record (numbers in the machine's
// own order: both ends are the same program).
enum Record : char {
    // Every record starts with its letter, followed by the fields listed here with no padding. A
    // change to the order or width of a field must be made in both leggiNelFiglio and
    // Ricevente::record.
    RecFoglio = 'F',   // u32 length, name (UTF-8)
    RecNumero = 'N',   // u32 row, u16 column, f64
    RecTesto = 'T',    // u32 row, u16 column, u32 length, text
    RecData = 'D',     // u32 row, u16 column, u32 length, text of the date or time
    RecErrore = 'X',   // i32 code of the library
    RecLimite = 'L',   // u32 kind (below), u64 declared, u64 allowed
    RecMemoria = 'M',  // memory ran out
    // Closes a complete answer. A pipe that ends without it means the child stopped early, and the
    // cells received so far are discarded.
    RecFine = 'E',
};
enum Limite : quint32 { LimiteFogli = 1, LimiteDimensioni = 2, LimiteCelle = 3 };

// Buffered writes to the pipe, for the child only (no Qt, no exceptions out).
class Uscita {
  public:
    explicit Uscita(int fd) : fd_(fd) {}
    void byte(char c) { dati(&c, 1); }
    template <typename T>
    void valore(T v) {
        // Sends the bytes of the value as they lie in memory, so T has to be a plain number of
        // fixed width that Ricevente reads with the same type.
        dati(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void testo(const char* s) {
        // A null pointer is sent as an empty text. The length goes first because the text has no
        // terminator in the stream.
        const quint32 n = s ? static_cast<quint32>(strlen(s)) : 0;
        valore(n);
        dati(s, n);
    }
    void dati(const char* p, size_t n) {
        // Data larger than the free room is split: the buffer is filled, written out and filled
        // again. The pieces may fall anywhere in a record, which the receiver allows for.
        while (n > 0) {
            const size_t k = std::min(n, sizeof buf_ - usati_);
            memcpy(buf_ + usati_, p, k);
            usati_ += k;
            p += k;
            n -= k;
            if (usati_ == sizeof buf_) svuota();
        }
    }
    void svuota() {
        size_t fatti = 0;
        // write may accept just part of the buffer, so it is repeated from where it stopped. When
        // the pipe can no longer be written the child ends at once, as nobody is left to read the
        // rest.
        while (fatti < usati_) {
            const ssize_t w = ::write(fd_, buf_ + fatti, usati_ - fatti);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) _exit(3);
            fatti += static_cast<size_t>(w);
        }
        usati_ = 0;
    }

  private:
    int fd_;
    char buf_[64 * 1024];
    size_t usati_ = 0;
};

// The child's work: checks what the file declares against its size, then sends
// every cell present. Runs under the limits that the parent's fork set.
void leggiNelFiglio(const char* file, qint64 dimensioneFile, const LimitiExcel& limiti, Uscita& out) {
    // The substitute runs inside the child and under its limits, and the normal read goes on if it
    // returns.
    if (letturaSostituita) letturaSostituita();
    // First what the sheets declare: the library makes room for every declared
    // cell of every sheet when it opens a file, and loses sheets silently when it
    // cannot.
    DichiaratoXls::Dichiarato dichiarato;
    // Stays false when the declarations cannot be read. The checks that depend on them are then
    // skipped and the library decides whether the file is valid.
    bool conosciuto = false;
    {
        QFile f(QString::fromLocal8Bit(file));
        if (f.open(QIODevice::ReadOnly)) conosciuto = DichiaratoXls::Leggi(f.readAll(), dichiarato);
    }
    if (conosciuto && dichiarato.fogli > static_cast<quint32>(limiti.fogli)) {
        out.byte(RecLimite);
        out.valore(quint32(LimiteFogli));
        out.valore(quint64(dichiarato.fogli));
        out.valore(quint64(limiti.fogli));
        return;
    }
    // A cell takes a few bytes of the file at least; a small file declaring a
    // large area is refused before any room is made for it.
    const quint64 ammesse = 1024ULL * 1024 + 16ULL * static_cast<quint64>(dimensioneFile);
    // A file of 100000 bytes may declare 1048576 + 1600000 = 2648576 cells. One full sheet of
    // 65536 rows by 256 columns declares 16777216 and would be refused at that size, while a
    // sparse but modest sheet passes thanks to the fixed part.
    if (conosciuto && dichiarato.celle > ammesse) {
        out.byte(RecLimite);
        out.valore(quint32(LimiteDimensioni));
        out.valore(dichiarato.celle);
        out.valore(ammesse);
        return;
    }

    const void* h = nullptr;
    int rc = freexl_open(file, &h);
    if (rc != FREEXL_OK) {
        // The library can leave a handle behind even when opening fails, so it is released before
        // the code is sent.
        if (h) freexl_close(h);
        out.byte(RecErrore);
        out.valore(qint32(rc));
        return;
    }
    unsigned int quanti = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &quanti);
    // A count other than the declared one means that sheets were lost while room was being made
    // for them. Reporting memory exhaustion avoids passing off a partial workbook as the whole.
    if (quanti > static_cast<unsigned>(limiti.fogli) || (conosciuto && quanti != dichiarato.fogli)) {
        freexl_close(h);
        out.byte(RecMemoria);
        return;
    }
    qint64 celle = 0;
    for (unsigned int s = 0; s < quanti; ++s) {
        const char* nome = nullptr;
        if (freexl_get_worksheet_name(h, static_cast<unsigned short>(s), &nome) != FREEXL_OK) nome = nullptr;
        // The sheet record must precede its cells, because the receiver adds each cell to the last
        // sheet announced. It is sent with an empty name if the name cannot be read.
        out.byte(RecFoglio);
        out.testo(nome);
        unsigned int righe = 0;
        unsigned short colonne = 0;
        // Selecting comes first: the dimensions and the cell values refer to the library's active
        // sheet.
        if ((rc = freexl_select_active_worksheet(h, static_cast<unsigned short>(s))) != FREEXL_OK ||
            (rc = freexl_worksheet_dimensions(h, &righe, &colonne)) != FREEXL_OK) {
            freexl_close(h);
            out.byte(RecErrore);
            out.valore(qint32(rc));
            return;
        }
        for (unsigned int r = 0; r < righe; ++r) {
            for (unsigned short c = 0; c < colonne; ++c) {
                FreeXL_CellValue v;
                // A cell that cannot be read is left out and the rest of the sheet goes on.
                if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) continue;
                char tipo = 0;
                switch (v.type) {
                    case FREEXL_CELL_INT:
                    case FREEXL_CELL_DOUBLE:
                        tipo = RecNumero;
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        tipo = RecTesto;
                        break;
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        tipo = RecData;
                        break;
                    default:
                        // Continues the column loop, not the switch: empty cells and unknown kinds
                        // are neither sent nor counted.
                        continue;
                }
                // The count runs across all sheets and covers cells that hold something, unlike
                // the declared area tested earlier.
                if (++celle > limiti.celle) {
                    freexl_close(h);
                    out.byte(RecLimite);
                    out.valore(quint32(LimiteCelle));
                    out.valore(quint64(celle));
                    out.valore(quint64(limiti.celle));
                    return;
                }
                out.byte(tipo);
                out.valore(quint32(r));
                out.valore(quint16(c));
                if (tipo == RecNumero)
                    out.valore(v.type == FREEXL_CELL_INT ? double(v.value.int_value) : v.value.double_value);
                else
                    out.testo(v.value.text_value);
            }
        }
    }
    freexl_close(h);
    out.byte(RecFine);
}

// The private writable memory the process has now (what the data limit counts),
// so that the child's limit is counted from what it inherits.
qint64 datiAttuali() {
    // A result of 0 means that the figure is unknown, and apriXls then sets no memory limit.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (QByteArray riga = f.readLine(); !riga.isEmpty(); riga = f.readLine()) {
        // A line reading "VmData: 1234 kB" gives 1234 * 1024 = 1263616 bytes.
        if (riga.startsWith("VmData:")) return riga.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// What the parent makes of the child's records, as they come.
class Ricevente {
  public:
    Ricevente(LettoreExcel::Fogli& fogli, const LimitiExcel& limiti) : fogli_(fogli), limiti_(limiti) {}
    bool fine = false;
    QString errore;

    // Consumes the complete records at the front of buf; false on a broken record.
    bool consuma(QByteArray& buf) {
        qsizetype pos = 0;
        for (;;) {
            const qsizetype inizio = pos;
            if (!record(buf, pos)) {
                // An incomplete record is rewound to its first byte and waits in the buffer for
                // more data. A number takes 1 + 4 + 2 + 8 = 15 bytes, so of 20 bytes received 15
                // are consumed and 5 remain.
                pos = inizio;
                break;
            }
            if (fine || !errore.isEmpty()) break;
        }
        // Consumed bytes are removed once per call, not per record, which spares moving the rest
        // of the buffer again for every cell.
        buf.remove(0, pos);
        return errore.isEmpty();
    }

  private:
    template <typename T>
    bool leggi(const QByteArray& b, qsizetype& pos, T& v) {
        if (b.size() - pos < static_cast<qsizetype>(sizeof v)) return false;
        // Fields can start at any offset in the buffer, so they are copied out instead of being
        // read through a cast pointer.
        memcpy(&v, b.constData() + pos, sizeof v);
        pos += sizeof v;
        return true;
    }
    bool leggiTesto(const QByteArray& b, qsizetype& pos, QString& t) {
        quint32 n = 0;
        if (!leggi(b, pos, n)) return false;
        // Returns true with errore set, which means "stop", whereas false means "wait for more".
        // Without this bound a wrong length would keep the parent collecting data for a text that
        // never completes. Callers therefore test errore before using the text.
        if (n > 1024u * 1024u) {
            errore = QStringLiteral("testo di una cella troppo lungo");
            return true;
        }
        if (b.size() - pos < static_cast<qsizetype>(n)) return false;
        t = QString::fromUtf8(b.constData() + pos, n);
        pos += n;
        return true;
    }
    bool cella(const QByteArray& b, qsizetype& pos, quint32& r, quint16& c) {
        if (!leggi(b, pos, r) || !leggi(b, pos, c)) return false;
        // A cell before any sheet is refused as well, because metti takes the last sheet of the
        // list without checking that there is one.
        if (fogli_.isEmpty() || r >= static_cast<quint32>(LettoreExcel::RigheMax) ||
            c >= LettoreExcel::ColonneMax)
            errore = QStringLiteral("cella fuori dal foglio");
        return true;
    }
    // One record from pos; false when it is not all there yet.
    bool record(const QByteArray& b, qsizetype& pos) {
        char tipo = 0;
        if (!leggi(b, pos, tipo)) return false;
        switch (tipo) {
            case RecFine:
                fine = true;
                return true;
            case RecMemoria:
                errore = QStringLiteral("memoria insufficiente per leggerlo");
                return true;
            case RecErrore: {
                qint32 codice = 0;
                if (!leggi(b, pos, codice)) return false;
                errore = codice == FREEXL_INSUFFICIENT_MEMORY
                             ? QStringLiteral("memoria insufficiente per leggerlo")
                             : QStringLiteral("formato non valido (errore %1)").arg(codice);
                return true;
            }
            case RecLimite: {
                quint32 tipoLimite = 0;
                quint64 dichiarato = 0, ammesso = 0;
                if (!leggi(b, pos, tipoLimite) || !leggi(b, pos, dichiarato) || !leggi(b, pos, ammesso))
                    return false;
                errore =
                    tipoLimite == LimiteFogli
                        ? QStringLiteral("%1 fogli, più dei %2 ammessi").arg(dichiarato).arg(ammesso)
                    : tipoLimite == LimiteDimensioni
                        ? QStringLiteral("i fogli dichiarano %1 celle, troppe per la dimensione del file")
                              .arg(dichiarato)
                        : QStringLiteral("la cartella ha troppe celle");
                return true;
            }
            case RecFoglio: {
                QString nome;
                if (!leggiTesto(b, pos, nome)) return false;
                FoglioExcel f;
                f.nome = nome;
                fogli_.push_back(std::move(f));
                return true;
            }
            case RecNumero: {
                quint32 r = 0;
                quint16 c = 0;
                double v = 0;
                if (!cella(b, pos, r, c) || !leggi(b, pos, v)) return false;
                // Tested after the fields have been read and before the cell is stored, so a
                // position outside the sheet never reaches metti.
                if (!errore.isEmpty()) return true;
                CellaExcel x;
                x.tipo = CellaExcel::Tipo::Numero;
                x.numero = v;
                x.testo = testoNumero(v);
                metti(static_cast<int>(r), c, std::move(x));
                return true;
            }
            case RecTesto:
            case RecData: {
                quint32 r = 0;
                quint16 c = 0;
                QString t;
                if (!cella(b, pos, r, c) || !leggiTesto(b, pos, t)) return false;
                if (!errore.isEmpty()) return true;
                CellaExcel x;
                x.testo = t;
                if (tipo == RecTesto) {
                    x.tipo = CellaExcel::Tipo::Testo;
                } else {
                    x.tipo = CellaExcel::Tipo::Data;
                    // Dates come as text in one of three forms, tried from the fullest: date and
                    // time, date alone taken at midnight, and time alone placed on 30 December
                    // 1899. So "08:30:00" becomes 08:30 of that day.
                    x.data = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    if (!x.data.isValid()) {
                        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
                        x.data = d.isValid() ? QDateTime(d, QTime(0, 0))
                                             : QDateTime(QDate(1899, 12, 30),
                                                         QTime::fromString(t, QStringLiteral("HH:mm:ss")));
                    }
                }
                metti(static_cast<int>(r), c, std::move(x));
                return true;
            }
            default:
                errore = QStringLiteral("risposta non valida del lettore");
                return true;
        }
    }
    void metti(int r, int c, CellaExcel&& x) {
        // The parent applies the cell limit itself as well, so its own memory does not depend on
        // the child's count.
        if (++celle_ > limiti_.celle) {
            errore = QStringLiteral("la cartella ha troppe celle");
            return;
        }
        FoglioExcel& f = fogli_.back();
        aggiorna(f, r, c);
        f.celle.insert(FoglioExcel::chiave(r, c), std::move(x));
    }

    LettoreExcel::Fogli& fogli_;
    const LimitiExcel& limiti_;
    qint64 celle_ = 0;
};

}  // namespace

// Passing null restores the plain read. The pointer is a global without locking, so it should not
// be changed while another thread opens a file.
void LettoreExcel::SostituisciLetturaXls(void (*lettura)()) {
    letturaSostituita = lettura;
}

// The library runs in a forked child, so a crash, a hang or excessive memory use there ends the
// child and leaves this process with an error message. The parent reads the records as they come
// and returns the workbook only after the closing record.
std::optional<LettoreExcel> LettoreExcel::apriXls(const QString& file, QString* errore,
                                                  const LimitiExcel& limiti) {
    auto fallito = [&](const QString& motivo) -> std::optional<LettoreExcel> {
        if (errore)
            *errore = QStringLiteral("Il file ") + file + QStringLiteral(" non è leggibile: ") + motivo;
        return std::nullopt;
    };
    // Path, size and present memory are worked out before the fork, so the child finds them ready
    // in its copy of the variables.
    const QByteArray percorso = QFile::encodeName(file);
    const qint64 dimensione = QFileInfo(file).size();
    const qint64 dati = datiAttuali();

    int tubo[2];
    // The close-on-exec flag keeps the pipe out of programs started meanwhile by other threads.
    // One that held the write end open would prevent the parent from seeing the end of the data.
    if (pipe2(tubo, O_CLOEXEC) != 0) return fallito(QString::fromLocal8Bit(strerror(errno)));
    const pid_t pid = fork();
    if (pid < 0) {
        // errno is saved first because the close calls may overwrite it.
        const int e = errno;
        close(tubo[0]);
        close(tubo[1]);
        return fallito(QString::fromLocal8Bit(strerror(e)));
    }
    if (pid == 0) {
        // The child: limits first, then the library; it never returns.
        close(tubo[0]);
        rlimit memoria{};
        if (dati > 0 && getrlimit(RLIMIT_DATA, &memoria) == 0) {
            // The limit counts memory inherited at the fork too, so the allowance is added to it:
            // with 200 MB in use and 500 MB allowed, the ceiling is 700 MB. It is kept within the
            // existing hard limit, which an ordinary process cannot raise.
            const rlim_t tetto = std::min(static_cast<rlim_t>(dati + limiti.memoriaXls), memoria.rlim_max);
            memoria = {tetto, tetto};
            setrlimit(RLIMIT_DATA, &memoria);
        }
        // These are seconds of processor time. At the first value the system sends SIGXCPU, which
        // the parent recognises below; one second later the hard limit kills the child.
        const rlimit tempo{static_cast<rlim_t>(limiti.secondiXls),
                           static_cast<rlim_t>(limiti.secondiXls) + 1};
        setrlimit(RLIMIT_CPU, &tempo);
        // No core file of a crash in the library.
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
        // Static, so that its 64 KB buffer takes no stack and needs no allocation under the memory
        // limit.
        static Uscita out(tubo[1]);
        try {
            leggiNelFiglio(percorso.constData(), dimensione, limiti, out);
        } catch (...) {
            out.byte(RecMemoria);
        }
        // The last records are still in the buffer and must be written explicitly, as _exit runs
        // no destructors. It is used instead of exit so that the handlers and unwritten output
        // copied from the parent are not run a second time.
        out.svuota();
        _exit(0);
    }

    // While the parent kept its own copy of the write end, read would never report the end of the
    // data after the child's death.
    close(tubo[1]);
    LettoreExcel risultato;
    Ricevente ricevente(risultato.fogli_, limiti);
    QByteArray buf;
    QElapsedTimer orologio;
    orologio.start();
    // This is elapsed time, which also covers a child that waits without using the processor. With
    // a limit of 30 seconds it is 31000 ms; the extra second lets the processor limit act first on
    // a busy child.
    const qint64 scadenza = static_cast<qint64>(limiti.secondiXls) * 1000 + 1000;
    bool scaduto = false;
    char blocco[64 * 1024];
    for (;;) {
        const qint64 resta = scadenza - orologio.elapsed();
        if (resta <= 0) {
            scaduto = true;
            break;
        }
        pollfd p{tubo[0], POLLIN, 0};
        // Waits one second at most before the clock is checked again, so a silent child cannot
        // hold the loop past the deadline.
        const int pronti = poll(&p, 1, static_cast<int>(std::min<qint64>(resta, 1000)));
        if (pronti < 0 && errno == EINTR) continue;
        if (pronti <= 0) continue;
        const ssize_t n = read(tubo[0], blocco, sizeof blocco);
        if (n < 0 && errno == EINTR) continue;
        // Zero means that the write end is closed, normally because the child has ended. Whether
        // the answer was complete is decided afterwards from ricevente.fine.
        if (n <= 0) break;
        buf.append(blocco, n);
        if (!ricevente.consuma(buf) || ricevente.fine) break;
    }
    close(tubo[0]);
    // The child is done with or no longer wanted: it is stopped and reaped.
    if (scaduto || !ricevente.fine) kill(pid, SIGKILL);
    int stato = 0;
    // Repeated when a signal interrupts it; without this wait the ended child would remain as a
    // zombie.
    while (waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
    if (scaduto)
        return fallito(
            QStringLiteral("la lettura ha superato il tempo massimo di %1 secondi").arg(limiti.secondiXls));
    // The child's own explanation comes before the signal test, since after an error the parent
    // has killed the child and the signal would say nothing about the cause.
    if (!ricevente.errore.isEmpty()) return fallito(ricevente.errore);
    if (ricevente.fine) return risultato;
    if (WIFSIGNALED(stato)) {
        const int segnale = WTERMSIG(stato);
        // The processor limit gets the same message as the elapsed one, so the user sees one kind
        // of timeout whichever is reached first.
        if (segnale == SIGXCPU)
            return fallito(QStringLiteral("la lettura ha superato il tempo massimo di %1 secondi")
                               .arg(limiti.secondiXls));
        return fallito(QStringLiteral("la lettura si è interrotta (segnale %1)").arg(segnale));
    }
    return fallito(QStringLiteral("la lettura si è interrotta"));
}
