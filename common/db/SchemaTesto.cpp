/*
 * Turns the line-based definition texts into Schema objects and looks things up in them. Analizza
 * feeds the lines in order to one Lettore, which splits each into words and keeps the current
 * schema and table between calls, so a line's meaning depends on those before it: an albo line
 * must come first, and indented field lines belong to the table line above them. The first wrong
 * line ends the reading with an exception that names file and line. TestiIncorporati supplies the
 * built-in texts with the names those messages show, and ValorePredefinito serves both as the
 * check of a default while reading and as its conversion afterwards.
 */
#include "common/db/SchemaTesto.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Definizioni {

// A type added to the definitions needs its case here, to be accepted as a numeric code, and its
// row in kTipi, to be accepted by name and to get a size.
bool TipoNoto(int tipo) {
    switch (tipo) {
        case TipoSiNo:
        case TipoByte:
        case TipoIntero:
        case TipoLungo:
        case TipoValuta:
        case TipoSingolo:
        case TipoDoppio:
        case TipoData:
        case TipoTesto:
        case TipoMemo:
        case TipoGuid:
            return true;
        default:
            return false;
    }
}

// The pointer leads into campi, so it holds until that vector is changed or destroyed; null means
// no such field. The parser also uses this search to refuse a repeated field, which makes names
// differing just in case count as the same.
const CampoTabella* Tabella::campo(const QString& nome) const {
    for (const CampoTabella& c : campi)
        if (c.Campo.compare(nome, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Gives a pointer into tabelle, with the same lifetime limit as Tabella::campo, or null for an
// unknown name.
const Tabella* Schema::tabella(const QString& nome) const {
    for (const Tabella& t : tabelle)
        if (t.Nome.compare(nome, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// The first index marked primary wins if the definitions hold more than one for the table; null
// when there is none.
const Indice* Schema::chiavePrimaria(const QString& tabella) const {
    for (const Indice& i : indici)
        if (i.Primary && i.Tabella.compare(tabella, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

QVariant ValorePredefinito(const CampoTabella& c) {
    const QString t = c.DefaultValue.toString().trimmed();
    // A field without a default and one written as NULL both give a null QVariant, so the caller
    // can't tell them apart by the result.
    if (c.DefaultValue.isNull() || t.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    // Quoted text is taken before the words and numbers are tried, so '12' stays the text 12 and
    // "Yes" stays Yes, not 1. The length test keeps a lone quote character from counting as both
    // the opening and the closing one.
    if (t.size() >= 2 &&
        ((t.startsWith(u'"') && t.endsWith(u'"')) || (t.startsWith(u'\'') && t.endsWith(u'\''))))
        return t.mid(1, t.size() - 2);
    const QString u = t.toUpper();
    if (u == QStringLiteral("TRUE") || u == QStringLiteral("YES")) return 1;
    if (u == QStringLiteral("FALSE") || u == QStringLiteral("NO")) return 0;
    bool ok = false;
    // Whole numbers are tried before decimals, so 12 gives the integer 12 and not 12.0.
    const qlonglong i = t.toLongLong(&ok);
    if (ok) return i;
    // Digits are required on both sides of the point: -1.50 is read as -1.5, while .5 and 1e3 fall
    // through to the exception.
    static const QRegularExpression decimale(QStringLiteral("^[-+]?[0-9]+\\.[0-9]+$"));
    if (decimale.match(t).hasMatch()) return t.toDouble();
    throw ErroreDefinizioni(QStringLiteral("Attenzione, valore predefinito non gestito nelle definizioni"),
                            QStringLiteral("tabella %1, campo %2: %3").arg(c.Tabella, c.Campo, t));
}

namespace {

// One row ties a type's name in the texts to its code and to the size a field gets when it writes
// none in parentheses.
struct TipoNome {
    const char* nome;
    int tipo;
    int dimensione;
};
const TipoNome kTipi[] = {
    {"YesNo", TipoSiNo, 1},    {"Byte", TipoByte, 1},       {"Integer", TipoIntero, 2},
    {"Long", TipoLungo, 4},    {"Currency", TipoValuta, 8}, {"Single", TipoSingolo, 4},
    {"Double", TipoDoppio, 8}, {"DateTime", TipoData, 8},   {"Text", TipoTesto, 255},
    {"Memo", TipoMemo, 0},     {"GUID", TipoGuid, 16},
};

// Splits a line into words; a word may hold text between double or single
// quotes (kept with its quotes). '#' outside quotes starts a comment.
QStringList parole(const QString& riga) {
    // The separators , : = ( ) become words of their own, which the parsing methods rely on to
    // find their marks by position. For example Nome Text(40) default="a, b" gives Nome, Text, (,
    // 40, ), default, = and "a, b". The characters - and > are no separators, so the arrow of a
    // relation needs blanks around it.
    QStringList out;
    QString cur;
    // Null while outside quotes; otherwise the character that must close them, so a double quote
    // may stand inside single ones and the other way round.
    QChar quote;
    for (QChar ch : riga) {
        if (!quote.isNull()) {
            cur += ch;
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == u'#') break;
        if (ch == u'"' || ch == u'\'') {
            quote = ch;
            cur += ch;
        } else if (ch.isSpace() || ch == u',' || ch == u':' || ch == u'=' || ch == u'(' || ch == u')') {
            if (!cur.isEmpty()) out << cur;
            cur.clear();
            if (!ch.isSpace()) out << QString(ch);
        } else if (ch == u'-' && cur.isEmpty()) {
            cur += ch;  // "->" and "drop-..." start with '-' or hold it
        } else {
            cur += ch;
        }
    }
    if (!cur.isEmpty()) out << cur;
    return out;
}

// Reads the definitions line by line and builds up schemi. The current schema and table are kept
// as indexes, not pointers, because the vectors move their elements when they grow.
class Lettore {
  public:
    explicit Lettore(const QString& file) : file_(file) {}

    void riga(int numero, const QString& testo) {
        numero_ = numero;
        // Indentation is taken from the raw line, since splitting it into words drops the leading
        // blanks; it alone tells a field from a keyword line.
        const bool rientrata = !testo.isEmpty() && testo[0].isSpace();
        QStringList w = parole(testo);
        // Blank and comment lines leave before the table is closed below, so they may stand
        // between the fields of a table.
        if (w.isEmpty()) return;
        if (rientrata) {
            if (tabella_ < 0) errore(QStringLiteral("campo fuori da una tabella"));
            campo(w);
            return;
        }
        // A line that starts at the margin closes the open table, even when it is an index; fields
        // after it need a new table line. This also keeps tabella_ from pointing into another
        // schema after an albo line.
        tabella_ = -1;
        const QString k = w[0].toLower();
        if (k == QStringLiteral("albo")) {
            if (w.size() != 2 || (w[1] != kAlboDitte && w[1] != kAlboAziende && w[1] != kAlboLavoro))
                errore(QStringLiteral("albo deve essere Ditte, Aziende o Lavoro"));
            albo(w[1]);
        } else if (k == QStringLiteral("table")) {
            richiediAlbo();
            if (w.size() != 2) errore(QStringLiteral("atteso: table <Tabella>"));
            const QString t = nome(w[1]);
            Schema& s = schema();
            // A table named again in the same schema is reopened and its new fields are added
            // after those it has. The loop ends at the first match because tabella_ is then no
            // longer negative.
            for (int i = 0; i < s.tabelle.size() && tabella_ < 0; ++i)
                if (s.tabelle[i].Nome.compare(t, Qt::CaseInsensitive) == 0) tabella_ = i;
            if (tabella_ < 0) {
                tabella_ = int(s.tabelle.size());
                s.tabelle.push_back(Tabella{t, {}});
            }
        } else if (k == QStringLiteral("index")) {
            indice(w);
        } else if (k == QStringLiteral("relation")) {
            relazione(w);
        } else if (k == QStringLiteral("drop-relation")) {
            richiediAlbo();
            if (w.size() != 2) errore(QStringLiteral("atteso: drop-relation <Relazione>"));
            schema().cancellaRelazioni << nome(w[1]);
        } else if (k == QStringLiteral("drop-index")) {
            richiediAlbo();
            if (w.size() != 3) errore(QStringLiteral("atteso: drop-index <Tabella> <Indice>"));
            schema().cancellaIndici.push_back({nome(w[1]), nome(w[2])});
        } else {
            errore(QStringLiteral("riga non riconosciuta: ") + w[0]);
        }
    }

    QVector<Schema> schemi;

  private:
    // Declared as not returning so that callers can use it where a value would be due, as nome
    // does in its catch block.
    [[noreturn]] void errore(const QString& cosa) const {
        throw ErroreDefinizioni(QStringLiteral("Attenzione, errore nelle definizioni"),
                                QStringLiteral("%1:%2: %3").arg(file_).arg(numero_).arg(cosa));
    }
    // Makes the named schema current, going back to it when it was opened before, so the lines of
    // one kind of database may be spread over the text. The names are compared with case, as they
    // are in the check before the call.
    void albo(const QString& a) {
        for (int i = 0; i < schemi.size(); ++i)
            if (schemi[i].Albo == a) {
                albo_ = i;
                return;
            }
        albo_ = int(schemi.size());
        schemi.push_back(Schema{a, {}, {}, {}, {}, {}});
    }
    // Needs albo_ to be 0 or more, so keyword lines call richiediAlbo first; a field line is
    // covered because an open table implies a schema. The reference is lost once albo adds another
    // schema.
    Schema& schema() { return schemi[albo_]; }
    void richiediAlbo() const {
        if (albo_ < 0) errore(QStringLiteral("manca la riga albo"));
    }
    // Passes the name through Dialect::identifier and turns its exception into one that carries
    // the file and line.
    QString nome(const QString& n) const {
        try {
            return Dialect::identifier(n);
        } catch (const InfrastructureError&) {
            errore(QStringLiteral("nome non valido: ") + n);
        }
    }
    int intero(const QString& t) const {
        bool ok = false;
        const int v = t.toInt(&ok);
        if (!ok) errore(QStringLiteral("numero atteso: ") + t);
        return v;
    }

    // Reads the field in a fixed order: name, type by name or code, size in parentheses, then
    // options in free order. Codice Text(10) required, for instance, gives a required text field
    // of size 10. The field joins the table at the very end, after the checks have passed.
    void campo(const QStringList& w) {
        if (w.size() < 2) errore(QStringLiteral("atteso: <Campo> <Tipo> [opzioni]"));
        Tabella& tab = schema().tabelle[tabella_];
        CampoTabella c;
        c.Tabella = tab.Nome;
        c.Campo = nome(w[0]);
        if (tab.campo(c.Campo)) errore(QStringLiteral("campo ripetuto: ") + c.Campo);
        int i = 1;
        bool tipoTrovato = false;
        bool numerico = false;
        c.Tipo = w[i].toInt(&numerico);
        if (numerico) {
            if (!TipoNoto(c.Tipo)) errore(QStringLiteral("tipo di campo sconosciuto: ") + w[i]);
            tipoTrovato = true;
            for (const TipoNome& t : kTipi)
                if (t.tipo == c.Tipo) c.Dimensione = t.dimensione;
        } else {
            for (const TipoNome& t : kTipi) {
                if (w[i].compare(QLatin1String(t.nome), Qt::CaseInsensitive) == 0) {
                    c.Tipo = t.tipo;
                    c.Dimensione = t.dimensione;
                    tipoTrovato = true;
                }
            }
        }
        if (!tipoTrovato) errore(QStringLiteral("tipo di campo sconosciuto: ") + w[i]);
        ++i;
        // The index i stands on the parenthesis, so the size is the next word and the closing mark
        // the one after; moving on by 3 reaches the first option.
        if (i < w.size() && w[i] == QStringLiteral("(")) {
            if (i + 2 >= w.size() || w[i + 2] != QStringLiteral(")"))
                errore(QStringLiteral("dimensione non chiusa"));
            c.Dimensione = intero(w[i + 1]);
            i += 3;
        }
        // These type-dependent settings come before the options so that an explicit optional,
        // nozero or default= can replace them. Moved after the loop, they would undo what the line
        // says.
        if (c.Tipo == TipoSiNo) {
            c.Required = true;
            c.DefaultValue = QStringLiteral("0");
        }
        if (c.Tipo == TipoTesto || c.Tipo == TipoMemo) c.AllowZeroLength = true;
        // Options are applied from left to right and the last one wins: required optional leaves
        // the field optional, and attr= after auto replaces the counter attribute.
        for (; i < w.size(); ++i) {
            const QString o = w[i].toLower();
            if (o == QStringLiteral("required"))
                c.Required = true;
            else if (o == QStringLiteral("optional"))
                c.Required = false;
            else if (o == QStringLiteral("zero"))
                c.AllowZeroLength = true;
            else if (o == QStringLiteral("nozero"))
                c.AllowZeroLength = false;
            else if (o == QStringLiteral("nonull"))
                c.NoNullSqlServer = true;
            else if (o == QStringLiteral("auto")) {
                c.Attributi = kAttributoContatore;
                c.Required = true;
            } else if (o == QStringLiteral("attr") || o == QStringLiteral("default")) {
                if (i + 2 >= w.size() || w[i + 1] != QStringLiteral("="))
                    errore(QStringLiteral("atteso: ") + o + QStringLiteral("=<valore>"));
                if (o == QStringLiteral("attr"))
                    c.Attributi = intero(w[i + 2]);
                else
                    c.DefaultValue = w[i + 2];
                i += 2;
            } else {
                errore(QStringLiteral("opzione sconosciuta: ") + w[i]);
            }
        }
        // The converted value is dropped; the call is there to have a bad default refused now,
        // with its file and line. DefaultValue keeps the expression as written, quotes included,
        // for later conversion.
        try {
            ValorePredefinito(c);
        } catch (const ErroreDefinizioni&) {
            errore(QStringLiteral("valore predefinito non gestito: ") + c.DefaultValue.toString());
        }
        tab.campi.push_back(c);
    }

    // index <Tabella> <Indice> [primary] [unique] [ignorenulls] : <Campo> [desc], ...
    void indice(const QStringList& w) {
        richiediAlbo();
        // The colon splits options from fields. A missing one gives -1, which the dp < 3 test
        // catches together with a colon placed before the index name.
        const qsizetype dp = w.indexOf(QStringLiteral(":"));
        if (w.size() < 3 || dp < 3)
            errore(QStringLiteral("atteso: index <Tabella> <Indice> [opzioni] : <Campi>"));
        Indice x;
        x.Tabella = nome(w[1]);
        x.Nome = nome(w[2]);
        for (qsizetype i = 3; i < dp; ++i) {
            const QString o = w[i].toLower();
            if (o == QStringLiteral("primary"))
                x.Primary = true;
            else if (o == QStringLiteral("unique"))
                x.Unique = true;
            else if (o == QStringLiteral("ignorenulls"))
                x.IgnoreNulls = true;
            else
                errore(QStringLiteral("opzione sconosciuta: ") + w[i]);
        }
        // A primary index counts as unique even when the line doesn't say so.
        if (x.Primary) x.Unique = true;
        for (qsizetype i = dp + 1; i < w.size(); ++i) {
            if (w[i] == QStringLiteral(",")) continue;
            int attr = 0;
            // The word after a field is looked at ahead: in A desc, B the field A gets attribute
            // 1, desc is skipped, and B gets 0.
            if (i + 1 < w.size() && w[i + 1].compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0)
                attr = 1;
            x.campi.push_back(CampoIndice{nome(w[i]), attr});
            if (attr) ++i;
        }
        if (x.campi.isEmpty()) errore(QStringLiteral("indice senza campi"));
        schema().indici.push_back(x);
    }

    // relation <Relazione> <Table> -> <ForeignTable> [attr=N] : <Campo> = <ForeignName>, ...
    void relazione(const QStringList& w) {
        richiediAlbo();
        // The words before the colon are relation, the name, the referenced table, the arrow and
        // the referencing table, at positions 0 to 4, so the colon can't come before position 5.
        const qsizetype dp = w.indexOf(QStringLiteral(":"));
        if (w.size() < 5 || dp < 5 || w[3] != QStringLiteral("->"))
            errore(
                QStringLiteral("atteso: relation <Relazione> <Tabella> -> <TabellaEsterna> [attr=N] : "
                               "<Campo>=<CampoEsterno>"));
        Relazione r;
        r.Nome = nome(w[1]);
        r.Table = nome(w[2]);
        r.ForeignTable = nome(w[4]);
        for (qsizetype i = 5; i < dp; ++i) {
            if (w[i].compare(QStringLiteral("attr"), Qt::CaseInsensitive) == 0 && i + 2 < dp &&
                w[i + 1] == QStringLiteral("=")) {
                r.Attributi = intero(w[i + 2]);
                i += 2;
            } else {
                errore(QStringLiteral("opzione sconosciuta: ") + w[i]);
            }
        }
        // Fields come as three words: Id=IdTestata makes Id the field of the referenced table and
        // IdTestata its match in the referencing one. Adding 2 here and 1 in the loop steps past
        // the group.
        for (qsizetype i = dp + 1; i < w.size(); ++i) {
            if (w[i] == QStringLiteral(",")) continue;
            if (i + 2 >= w.size() || w[i + 1] != QStringLiteral("="))
                errore(QStringLiteral("atteso: <Campo>=<CampoEsterno>"));
            r.campi.push_back(CampoRelazione{nome(w[i]), nome(w[i + 2])});
            i += 2;
        }
        if (r.campi.isEmpty()) errore(QStringLiteral("relazione senza campi"));
        schema().relazioni.push_back(r);
    }

    QString file_;
    int albo_ = -1;
    int tabella_ = -1;
    int numero_ = 0;
};

}  // namespace

// Lines are numbered from 1 for the messages, and a trailing carriage return is cut so that texts
// with Windows line ends read the same. A text without an albo line that holds just blanks and
// comments gives an empty vector.
QVector<Schema> Analizza(const QString& testo, const QString& nomeFile) {
    Lettore l(nomeFile);
    const QStringList righe = testo.split(u'\n');
    for (int i = 0; i < righe.size(); ++i) {
        QString r = righe[i];
        if (r.endsWith(u'\r')) r.chop(1);
        l.riga(i + 1, r);
    }
    return l.schemi;
}

QVector<std::pair<QString, QString>> TestiIncorporati() {
    QVector<std::pair<QString, QString>> out;
    // Sorting by name fixes the order in which the texts are returned.
    QStringList nomi =
        QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString& n : nomi) {
        QFile f(QStringLiteral(":/schema/") + n);
        if (!f.open(QIODevice::ReadOnly))
            throw InfrastructureError(QStringLiteral("Definizioni incorporate illeggibili"), n);
        out.push_back({QStringLiteral("schema/") + n, QString::fromUtf8(f.readAll())});
    }
    // A missing resource folder lists no files and raises no error of its own, so the empty result
    // is refused here.
    if (out.isEmpty()) throw InfrastructureError(QStringLiteral("Definizioni incorporate mancanti"));
    return out;
}

}  // namespace Definizioni
