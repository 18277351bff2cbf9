/*
 * Composes the SQL that lists maintenance contracts for the three kinds of letter, and reads such
 * a query back under strict limits. ComponiQueryContratti turns the filters into separate select,
 * join, where and order parts, and ImpostaTestoProposta wraps those parts and the letter's
 * paragraphs in tags. A query given as text can be judged word by word by ControllaQuery, while
 * LeggiSoloLettura runs it with writing switched off and with a list of readable tables, enforced
 * differently on the file kind and the server kind. The rows come back as plain values in memory,
 * the form ContrattiGridSource serves to a grid; that source sends edits of the permitted columns
 * to the database before changing its own copy.
 */
#include "inhouse/billing/QueryProposte.h"

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/run/Errors.h"
#include "common/values/Valori.h"
#include "inhouse/contracts/RegoleContratto.h"
#include "inhouse/contracts/RoutineInterne.h"

#include <sqlite3.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace Interna {

namespace {

const QString kAcapo = u"\r\n"_s;

QString iif(const QString& condizione, const QString& si, const QString& no) {
    return u"CASE WHEN "_s + condizione + u" THEN "_s + si + u" ELSE "_s + no + u" END"_s;
}

// The service-type label as a column of its own.
QString tipoPrestazioneDesc() {
    // The replacement drops the label's name from the front of the shared fragment but keeps its
    // comma, so the result can be appended straight after the last column of a select list.
    QString t = Globale::SqlTipoPrestazioneDesc();
    t.replace(u", TipoPrestazioneDesc = "_s, u", "_s);
    return t + u" AS TipoPrestazioneDesc"_s;
}

// The queries of one reading never write: on the server kind a read-only
// transaction, on the file kind a connection that refuses writes until the end.
class SoloLettura {
  public:
    // On the file kind the earlier state of query_only is read first, so a guard created while the
    // connection already refuses writes neither sets the flag nor clears it at the end.
    explicit SoloLettura(db::Connection& c) : c_(c) {
        if (c_.kind() == DbKind::File) {
            era_ = c_.scalarInt(u"PRAGMA query_only"_s) != 0;
            if (!era_) c_.exec(u"PRAGMA query_only = 1"_s);
        } else {
            // The transaction must be open before the next statement, because SET TRANSACTION acts
            // on the current transaction alone.
            t_ = std::make_unique<db::Transaction>(c_);
            c_.exec(u"SET TRANSACTION READ ONLY"_s);
        }
    }
    // Rolling back loses nothing, as the transaction could only read. Exceptions are swallowed
    // because this may run while another one is unwinding the stack, where a second would end the
    // program.
    ~SoloLettura() {
        try {
            if (t_) t_->rollback();
            if (c_.kind() == DbKind::File && !era_) c_.exec(u"PRAGMA query_only = 0"_s);
        } catch (...) {
        }
    }
    SoloLettura(const SoloLettura&) = delete;
    SoloLettura& operator=(const SoloLettura&) = delete;

  private:
    db::Connection& c_;
    // True when query_only was already on before this guard; the destructor then leaves it on.
    bool era_ = false;
    std::unique_ptr<db::Transaction> t_;
};

// The tables a proposal query may read: the ones the default query joins, and
// the renewals of any year. Every other table of the entity stays out of reach.
bool tabellaAmmessa(const QString& nome) {
    static const QStringList tabelle = {u"Contratti"_s,      u"CliFor"_s,       u"TabCategorieCF"_s,
                                        u"TabPrestazioni"_s, u"ContrattiCIG"_s, u"ContrattiRiferimenti"_s};
    for (const QString& t : tabelle)
        if (t.compare(nome, Qt::CaseInsensitive) == 0) return true;
    // The renewals table carries its year in its name, so digits alone may follow: Rinnovi2025 and
    // plain Rinnovi match, RinnoviNote does not.
    static const QRegularExpression rinnovi(u"^Rinnovi\\d*$"_s, QRegularExpression::CaseInsensitiveOption);
    return rinnovi.match(nome).hasMatch();
}

QString tabellaNonAmmessa(const QString& nome) {
    return u"Query non consentita: la tabella "_s + nome + u" non è leggibile dalle proposte."_s;
}

// The text outside quotes and comments (a quoted name kept as a word, a text
// literal as ''); nullopt when a quote or comment is left open, or a quoting
// form of another kind ($, \\) is used.
std::optional<QString> testoFuoriVirgolette(const QString& sql) {
    // Copies the text one character at a time into a reduced form in which words, semicolons and
    // parentheses can be searched without meeting those inside literals or comments.
    QString fuori;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = sql[i];
        if (ch == u'\'' || ch == u'"' || ch == u'`' || ch == u'[') {
            const QChar chiude = ch == u'[' ? QChar(u']') : ch;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                // A doubled closing quote stands for the quote itself and does not end the text:
                // in 'l''anno' the scan steps over the pair and stops at the last quote. Square
                // brackets have no such doubling here, so the first ] closes.
                if (sql[j] == chiude) {
                    if (j + 1 < n && sql[j + 1] == chiude && chiude != u']') {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            if (j >= n) return std::nullopt;  // an open quote
            // A quoted name stays a word to check; a text literal does not.
            fuori += ch == u'\'' ? u" ''"_s : u" "_s + sql.mid(i + 1, j - i - 1) + u" "_s;
            // Leaves i on the closing quote; the loop's own increment then moves past it.
            i = j;
        } else if (ch == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
            fuori += u' ';
        } else if (ch == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype fine = sql.indexOf(u"*/"_s, i + 2);
            if (fine < 0) return std::nullopt;
            // The index of the final slash, so that the loop goes on with the character after the
            // comment.
            i = fine + 1;
            fuori += u' ';
        } else if (ch == u'$' || ch == u'\\') {
            return std::nullopt;  // quoting forms of one kind only
        } else {
            fuori += ch;
        }
    }
    return fuori;
}

// On the server kind a function may run a statement of its own (query_to_xml
// and the like) that no plan shows: the query may call only the functions of
// computing and formatting values, by name, and the words of the language
// written before a parenthesis.
QString funzioneNonAmmessa(const QString& sql) {
    // The entries must be written in lower case, since a name is lowered before it is looked up.
    // Words such as in or values are here because the search below takes a word before a
    // parenthesis for a call.
    static const QSet<QString> ammesse = {
        // words of the language
        u"select"_s, u"from"_s, u"where"_s, u"join"_s, u"on"_s, u"using"_s, u"in"_s, u"exists"_s, u"any"_s,
        u"all"_s, u"some"_s, u"and"_s, u"or"_s, u"not"_s, u"case"_s, u"when"_s, u"then"_s, u"else"_s,
        u"between"_s, u"as"_s, u"by"_s, u"over"_s, u"filter"_s, u"within"_s, u"partition"_s, u"having"_s,
        u"union"_s, u"except"_s, u"intersect"_s, u"with"_s, u"values"_s, u"like"_s, u"ilike"_s, u"is"_s,
        u"distinct"_s, u"lateral"_s, u"recursive"_s, u"cast"_s, u"extract"_s, u"row"_s, u"limit"_s,
        u"offset"_s, u"group"_s, u"order"_s, u"asc"_s, u"desc"_s, u"end"_s, u"null"_s, u"array"_s,
        // types with a size
        u"numeric"_s, u"decimal"_s, u"varchar"_s, u"char"_s, u"character"_s, u"timestamp"_s, u"time"_s,
        u"interval"_s, u"float"_s,
        // functions of values
        u"coalesce"_s, u"nullif"_s, u"greatest"_s, u"least"_s, u"length"_s, u"char_length"_s, u"upper"_s,
        u"lower"_s, u"trim"_s, u"ltrim"_s, u"rtrim"_s, u"btrim"_s, u"substring"_s, u"substr"_s, u"replace"_s,
        u"concat"_s, u"concat_ws"_s, u"left"_s, u"right"_s, u"position"_s, u"strpos"_s, u"lpad"_s, u"rpad"_s,
        u"initcap"_s, u"abs"_s, u"round"_s, u"trunc"_s, u"floor"_s, u"ceil"_s, u"ceiling"_s, u"mod"_s,
        u"sign"_s, u"power"_s, u"sum"_s, u"count"_s, u"min"_s, u"max"_s, u"avg"_s, u"string_agg"_s,
        u"bool_and"_s, u"bool_or"_s, u"date_part"_s, u"date_trunc"_s, u"to_char"_s, u"to_date"_s,
        u"to_number"_s, u"to_timestamp"_s, u"make_date"_s, u"age"_s, u"now"_s, u"row_number"_s, u"rank"_s,
        u"dense_rank"_s, u"lag"_s, u"lead"_s, u"first_value"_s, u"last_value"_s};
    const std::optional<QString> fuori = testoFuoriVirgolette(sql);
    if (!fuori) return kQueryNonConsentita;
    // Spaces may stand between name and parenthesis, so a quoted function name, which the reduced
    // text surrounds with spaces, is still found. A named subquery with a column list, as in WITH
    // r(a), also looks like a call and is refused because r is not listed.
    static const QRegularExpression chiamata(u"([A-Za-z_][A-Za-z0-9_]*)\\s*\\("_s);
    for (auto it = chiamata.globalMatch(*fuori); it.hasNext();) {
        const QString nome = it.next().captured(1);
        if (!ammesse.contains(nome.toLower()))
            return u"Query non consentita: la funzione "_s + nome + u" non è ammessa nelle proposte."_s;
    }
    // An empty text means that no refused function was found.
    return {};
}

// The tables the server's plan of the query reads, from its JSON form.
void tabelleDelPiano(const QJsonValue& v, QStringList& tabelle) {
    // Plan nodes nest to any depth, with joins and subqueries holding plans of their own, so every
    // array and object is walked. A table read twice is listed twice, which does not matter to a
    // check of names.
    if (v.isArray()) {
        for (const QJsonValue& x : v.toArray()) tabelleDelPiano(x, tabelle);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == u"Relation Name"_s)
                tabelle << it.value().toString();
            else
                tabelleDelPiano(it.value(), tabelle);
        }
    }
}

// The file kind: while the query is prepared the engine asks, for each thing
// it would do, whether it may; only reading the tables of the proposals, and
// computing values, is allowed. The refused table is kept for the message.
struct Autorizzatore {
    QString rifiutata;
    // Static because the engine takes a plain C function; dati brings back the object that
    // collects the refusal. For a read, a is the table and b the column; for a function, b is its
    // name.
    static int chiedi(void* dati, int azione, const char* a, const char* b, const char* db, const char*) {
        auto* self = static_cast<Autorizzatore*>(dati);
        switch (azione) {
            case SQLITE_SELECT:
            case SQLITE_RECURSIVE:
                return SQLITE_OK;
            case SQLITE_FUNCTION:
                if (b && qstricmp(b, "load_extension") == 0) return SQLITE_DENY;
                return SQLITE_OK;
            case SQLITE_READ: {
                const QString tabella = QString::fromUtf8(a ? a : "");
                // The table must belong to the main database as well as bear a permitted name, so
                // a table of the same name in a temporary or attached database is refused.
                if ((!db || qstrcmp(db, "main") == 0) && tabellaAmmessa(tabella)) return SQLITE_OK;
                // The first refused table is kept and later ones do not replace it, so the message
                // names the one that stopped the query.
                if (self->rifiutata.isEmpty()) self->rifiutata = tabella;
                return SQLITE_DENY;
            }
            default:
                return SQLITE_DENY;
        }
    }
};

class AutorizzazioneFile {
  public:
    explicit AutorizzazioneFile(db::Connection& c) {
        const QSqlDatabase d = c.database();
        // The engine's own handle is reached through the Qt driver. Its type name is compared
        // before the cast, because the variant's data can be read as a sqlite3 pointer only when
        // it holds one.
        const QVariant h = d.driver() ? d.driver()->handle() : QVariant();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            lite_ = *static_cast<sqlite3* const*>(h.data());
        // Throwing here comes before the authorizer is set, and the destructor of a half-built
        // object does not run, so nothing is left to undo.
        if (!lite_) throw InfrastructureError(u"Driver del database non disponibile"_s);
        // The engine keeps the address of stato_ until the destructor clears it. The object must
        // therefore stay where it is, which is why copying is deleted.
        sqlite3_set_authorizer(lite_, &Autorizzatore::chiedi, &stato_);
    }
    // Without this the connection would go on asking an object that no longer exists, and its
    // later writes would be refused.
    ~AutorizzazioneFile() { sqlite3_set_authorizer(lite_, nullptr, nullptr); }
    AutorizzazioneFile(const AutorizzazioneFile&) = delete;
    AutorizzazioneFile& operator=(const AutorizzazioneFile&) = delete;
    // Empty when no table was refused, including when the query failed for some other reason.
    const QString& rifiutata() const { return stato_.rifiutata; }

  private:
    sqlite3* lite_ = nullptr;
    Autorizzatore stato_;
};

}  // namespace

// The filters are taken by reference and may change: for type C the exclusion of zero prices is
// switched on, and the caller sees it. Days to expiry are counted from DataCtrl, or from oggi when
// that date is not valid.
QueryContratti ComponiQueryContratti(db::Connection& c, FiltriProposta& f, int anno, const QDate& oggi) {
    const Dialect& d = c.dialect();
    const QDate rif = f.DataCtrl.isValid() ? f.DataCtrl : oggi;
    const QString D = d.daysBetween(Globale::DataSQL(rif, d).trimmed(), u"Contratti.DataFine"_s);
    // Drops contracts with a zero price but keeps those of the kSpedizioniOnLine service whatever
    // they cost. It is used in the main condition and again in the subquery of type C.
    const QString P = u" AND (Prezzo <> 0 OR Contratti.Prestazione = '"_s + kSpedizioniOnLine + u"')"_s;
    const QString annoRinnovi = Globale::AnnoTabellaRinnovi(c, oggi);
    // Without a renewals table there is nothing to join, so the columns taken from it become NULL
    // and the filter on renewals is left out; otherwise the query would name a missing alias.
    const bool rinnovi = !annoRinnovi.isEmpty();
    QueryContratti q;
    q.Select =
        u"SELECT CliFor.RagSoc, CliFor.Categoria, "_s +
        iif(u"TabCategorieCF.DescrizioneBreve IS NULL"_s, u"TabCategorieCF.Descrizione"_s,
            u"TabCategorieCF.DescrizioneBreve"_s) +
        u" AS DescrizioneCategoria, CliFor.Localita, CliFor.Stato, Contratti.FlIstat, Contratti.Prezzo, "
        "Contratti.PropPrezzo1, Contratti.PropPrezzo2, Contratti.FlNoArrotIstat, Contratti.Descrizione, "
        "Contratti.Note, Contratti.DataInizio, Contratti.DataFine, Contratti.DataInstallazione, "
        "Contratti.DataContratto, Contratti.InvioEmail, CliFor.Email, CliFor.PEC, "_s +
        D +
        u" AS GGScadenza, ContrattiRiferimenti.Descrizione AS Riferimento, ContrattiCIG.CIG, "
        u"ContrattiCIG.CUP, "
        "Contratti.Prestazione AS CodicePrestazione, Contratti.Rivalutazione, Contratti.AnnoIstat, "
        "CliFor.DataFine AS DataCessazione, TabPrestazioni.TipoPrestazione AS TipoPrestazione, "
        "Contratti.CliFor, Contratti.Progressivo"_s +
        tipoPrestazioneDesc();
    // For type P the select has the renewal date and an empty note. The other types get the note
    // and no DataRinnovo column.
    if (f.Tipo == u"P")
        q.Select += rinnovi ? u", "_s + d.toText(u"Rinnovi.DataComunicazioneInterna"_s) + u" AS DataRinnovo"_s
                            : u", NULL AS DataRinnovo"_s;
    q.Select +=
        (f.Tipo == u"P" || !rinnovi) ? u", NULL AS NoteRinnovi"_s : u", Rinnovi.Note AS NoteRinnovi"_s;

    QDate inizioAnno(anno, 1, 1), fineAnno(anno, 12, 31);
    // Has to come before the next condition is built, since that one tests the flag.
    if (f.Tipo == u"C") f.ExcPrezzoNullo = true;
    q.Where = u" WHERE 1=1"_s;
    if (f.ExcPrezzoNullo) q.Where += P;
    if (!f.Categoria.isEmpty())
        q.Where += u" AND CliFor.Categoria"_s + (f.ExcCategoria ? u" <> "_s : u" = "_s) +
                   Dialect::textLiteral(f.Categoria);
    if (f.Tipo == u"P") {
        // Takes contracts ending within 182 days of the reference date, plus those whose end date
        // lies in the year 9999. From 1 October 2025 an end on 31 December 2025 is 91 days away
        // and passes; one on 31 December 2026 is 456 away and does not.
        q.Where += u" AND (("_s + D + u" >= 0 AND "_s + D + u" <= 182) OR "_s +
                   d.year(u"Contratti.DataFine"_s) + u" = 9999)"_s;
    } else if (f.Tipo == u"C") {
        // Keeps the contracts whose period touches the year: begun by 31 December and not ended
        // before 1 January, with a missing end date counted as still running. For 2026, a contract
        // that ends on 15 January 2026 is in.
        q.Where += u" AND Contratti.DataInizio <= "_s + Globale::DataSQL(fineAnno, d).trimmed() +
                   u" AND (Contratti.DataFine IS NULL OR Contratti.DataFine >= "_s +
                   Globale::DataSQL(inizioAnno, d).trimmed() + u")"_s;
    } else if (f.Attivi || f.Scaduti || f.Cessati) {
        // The false start lets each chosen state add its own OR. The three bands do not overlap:
        // an end 30 days before the reference date gives -30 and counts as Scaduti, one 200 days
        // before gives -200 and counts as Cessati.
        q.Where += u" AND (1=0"_s;
        if (f.Attivi) q.Where += u" OR "_s + D + u" >= 0"_s;
        if (f.Scaduti) q.Where += u" OR "_s + D + u" BETWEEN -180 AND -1"_s;
        if (f.Cessati) q.Where += u" OR "_s + D + u" < -180"_s;
        q.Where += u")"_s;
    }
    if (f.Tipo == u"C") {
        // FlCIG comes from the subquery joined further down for type C, so this condition cannot
        // be used with the other types.
        if (f.ConCIG) q.Where += u" AND FlCIG = 1"_s;
        if (f.TuttiRinnovati)
            q.Where += u" AND "_s + d.year(u"Contratti.DataFine"_s) + u" >= "_s + QString::number(anno);
    } else if (f.Tipo == u"P") {
        q.Where += u" AND TabPrestazioni.TipoPrestazione IN ('M','E','R','F','G','1','2')"_s;
    }
    q.Join = u" FROM Contratti"_s + u" LEFT JOIN CliFor ON Contratti.CliFor = CliFor.Codice"_s +
             u" LEFT JOIN TabCategorieCF ON CliFor.Categoria = TabCategorieCF.Codice"_s +
             u" LEFT JOIN TabPrestazioni ON Contratti.Prestazione = TabPrestazioni.Codice"_s +
             u" LEFT JOIN ContrattiCIG ON ContrattiCIG.IdCIG = Contratti.IdCIG"_s +
             u" LEFT JOIN ContrattiRiferimenti ON ContrattiRiferimenti.CliFor = CliFor.Codice AND "
             "ContrattiRiferimenti.ID_Riferimento = Contratti.ID_Riferimento"_s;
    if (rinnovi)
        q.Join +=
            u" LEFT JOIN Rinnovi"_s + annoRinnovi + u" AS Rinnovi ON Contratti.CliFor = Rinnovi.CliFor"_s;
    // One row per customer, over contracts that end in a December of the given year or later. The
    // maximum of zeros and ones is 1 as soon as one contract has a CIG: 0, 1, 0 gives 1, and all
    // the customer's rows then pass the ConCIG filter.
    if (f.Tipo == u"C") {
        q.Join +=
            u" LEFT JOIN (SELECT Contratti.CliFor, MAX("_s +
            iif(u"ContrattiCIG.CIG IS NULL OR LENGTH(ContrattiCIG.CIG) = 0"_s, u"0"_s, u"1"_s) +
            u") AS FlCIG, MIN(Contratti.DataFine) AS DataScadenza"_s +
            u" FROM Contratti LEFT JOIN CliFor ON Contratti.CliFor = CliFor.Codice"_s +
            u" LEFT JOIN ContrattiCIG ON Contratti.IdCIG = ContrattiCIG.IdCIG WHERE 1=1 AND "_s +
            d.year(u"Contratti.DataFine"_s) + u" >= "_s + QString::number(anno) + u" AND "_s +
            d.month(u"Contratti.DataFine"_s) + u" = 12"_s + P +
            u" GROUP BY Contratti.CliFor) AS ContrattiConCIG ON Contratti.CliFor = ContrattiConCIG.CliFor"_s;
    }
    // After a left join this keeps both the customers with no renewal row and those whose row has
    // no communication date yet.
    if (f.ExcRinnovi && rinnovi) q.Where += u" AND Rinnovi.DataComunicazioneInterna IS NULL"_s;

    // The exclusions by marker are kept apart as well as added to Where, because the text for type
    // X writes a condition of its own and appends only these. They must be complete before being
    // added below.
    QString& e = q.Extra;
    for (const QString& colonna : {u"Contratti.Note"_s, u"CliFor.Note"_s})
        for (const QString& m : {u"<Disdetto>"_s, u"<Sostituito>"_s, u"<Sospeso>"_s})
            e += Globale::CondizioneLike(m, colonna, u"AND NOT"_s);
    e += u" AND COALESCE(Contratti.InvioEmail, '') LIKE COALESCE(Contratti.InvioEmail, '')"_s;
    if (f.Tipo == u"P" || f.Tipo == u"X") {
        e += Globale::CondizioneLike(u"<NoProposta>"_s, u"TabPrestazioni.DatiFPA"_s, u"AND NOT"_s);
        e += Globale::CondizioneLike(u"<NoProposta>"_s, u"Contratti.Note"_s, u"AND NOT"_s);
        // The marker names a year, so it holds back the proposal of that year alone: with anno
        // 2026, a note tagged for 2025 does not exclude the contract.
        e += Globale::CondizioneLike(u"<NoPropostaAnno>"_s + QString::number(anno) + u"</NoPropostaAnno>"_s,
                                     u"Contratti.Note"_s, u"AND NOT"_s);
        e += Globale::CondizioneLike(u"<NoProposta>"_s, u"CliFor.Note"_s, u"AND NOT"_s);
    }
    e += u" AND CliFor.RagSoc LIKE CliFor.RagSoc"_s;
    q.Where += e;

    if (f.Tipo == u"C") {
        // Service types F, G and 1 sort under 'z', which puts them after the others within the
        // same customer and CIG.
        q.Order = u" ORDER BY CliFor.Categoria, CliFor.RagSoc, ContrattiCIG.CIG, "_s +
                  iif(u"TabPrestazioni.TipoPrestazione IN ('F','G','1')"_s, u"'z'"_s,
                      u"TabPrestazioni.TipoPrestazione"_s) +
                  u", Contratti.DataFine"_s;
    } else {
        // The customer code follows the name so that two customers with the same name and town do
        // not mix their rows. Within a customer, kSpedizioniOnLine and zero-price rows go last, as
        // an empty text sorts before 'X'. The COALESCE calls are needed because joining a NULL
        // with || would make the whole key NULL.
        q.Order =
            u" ORDER BY COALESCE(TabCategorieCF.DescrizioneBreve, '') || "
            u"COALESCE(TabCategorieCF.Descrizione, "
            "'') || COALESCE(CliFor.Categoria, ''), CliFor.Localita, CliFor.RagSoc, Contratti.CliFor, "_s +
            iif(u"Contratti.Prestazione = '"_s + kSpedizioniOnLine + u"'"_s, u"'X'"_s, u"''"_s) + u", "_s +
            iif(u"Contratti.Prezzo = 0"_s, u"'X'"_s, u"''"_s) +
            u", CASE TabPrestazioni.TipoPrestazione WHEN '2' THEN 'W' WHEN 'F' THEN 'X' WHEN 'G' THEN 'Y' "
            "WHEN '1' THEN 'Z' ELSE TabPrestazioni.TipoPrestazione END, Contratti.Descrizione"_s;
    }
    return q;
}

QString ImpostaTestoProposta(const QueryContratti& q, const QString& tipo, int anno, const QDate& oggi,
                             const QString& linkCondizioni, QString testo) {
    // Ends with a line break, whereas paragrafo below starts with one; mixing the two changes the
    // blank lines between the tags.
    auto blocco = [&](const QString& tag, const QString& valore) {
        testo += u"<"_s + tag + u">"_s + kAcapo + valore + kAcapo + u"</"_s + tag + u">"_s + kAcapo;
    };
    blocco(u"QuerySelect"_s, q.Select);
    blocco(u"QueryJoin"_s, q.Join);
    QString where = q.Where;
    if (tipo == u"X") {
        // For type X the composed condition is replaced, not extended, so filters such as category
        // or state have no effect on this query; the marker exclusions still apply.
        testo += u"<Oggetto></Oggetto>"_s + kAcapo + u"<OggettoBreve></OggettoBreve>"_s + kAcapo;
        where = u" WHERE (Contratti.Prezzo = 0 AND Contratti.Prestazione = '"_s + kSpedizioniOnLine +
                u"') AND Contratti.DataInizio = '2025-01-01' "_s + q.Extra;
    }
    blocco(u"QueryWhere"_s, where);
    blocco(u"QueryOrder"_s, q.Order);
    testo += kAcapo + u"<SpedizioniOnLine>"_s + kSpedizioniOnLine + u"</SpedizioniOnLine>"_s;
    if (tipo == u"X") {
        testo += kAcapo +
                 u"<Oggetto>ADDENDUM PROPOSTA DI RINNOVO CANONE MANUTENZIONE E ASSISTENZA TECNICA "
                 "SOFTWARE</Oggetto>"_s +
                 kAcapo + u"<OggettoBreve>SpeOnLine</OggettoBreve>"_s;
        // The free notice ends here, without the numbered points and footers that the other two
        // letters receive.
        return testo;
    }
    const QString Y = QString::number(anno).rightJustified(4, u'0');
    const int M = oggi.month();
    auto paragrafo = [&](const QString& tag, const QString& valore) {
        testo += kAcapo + u"<"_s + tag + u">"_s + kAcapo + valore + kAcapo + u"</"_s + tag + u">"_s;
    };
    // The deadline depends on the month of the run: up to September it is 30 September, from
    // October it is 30 November. The sentence about the closing days is added in December only.
    paragrafo(u"Punto1"_s, u"Inviare l'eventuale conferma entro il "_s +
                               (M < 10 ? u"30 settembre"_s : u"30 novembre"_s) + u" "_s + Y +
                               u" a mezzo PEC rispondendo alla presente comunicazione"_s +
                               (M == 12 ? u" – si ricorda che la BL Fendri sarà chiusa per le festività dal "
                                          "giorno 27 al giorno 30 dicembre "_s +
                                              Y
                                        : QString()) +
                               u";"_s);
    paragrafo(u"Punto3"_s, u" entro e non oltre il 1° dicembre "_s + Y + u"."_s);
    paragrafo(
        u"Piede1"_s,
        u"A seguito del ricevimento del rinnovo, entro 15 giorni lavorativi, verrete contattati dal nostro "
        "Service Desk che procederà all'aggiornamento della data di scadenza nel caso di software on "
        "premise ovvero aggiornati automaticamente in caso di software rilasciati in modalità SaaS."_s +
            kAcapo + u"<HTML><br><br></HTML>"_s);
    // From July the invoice is announced for January of the following year, before that for
    // January of anno itself: with anno 2025, a run in September writes 2026 and one in March
    // writes 2025.
    paragrafo(
        u"Piede2"_s,
        u"Si precisa che la fattura relativa ai canoni dei software utilizzati e rinnovati non verrà emessa "
        "a seguito del rinnovo, ma solo a partire dal mese di gennaio "_s +
            QString::number(M >= 7 ? anno + 1 : anno).rightJustified(4, u'0') + u"."_s + kAcapo +
            u"<HTML><br><br></HTML>"_s);
    paragrafo(u"Piede3"_s,
              u"La presente comunicazione costituisce la ns Offerta commerciale, cui trovano applicazione, "
              "costituendone parte integrante e sostanziale, le  <a=href=3D\""_s +
                  linkCondizioni + u"\">Condizioni di Contratto"_s);
    return testo;
}

// Gives an empty text when the query is accepted, otherwise the message of refusal. Since literals
// are blanked first, a condition on the text 'DELETE' passes, while DELETE as a word is refused
// even inside a WITH.
QString ControllaQuery(const QString& sql) {
    // The words outside quotes and comments, and whether a statement follows a ';'.
    static const QStringList vietate = {
        u"INSERT"_s,  u"UPDATE"_s,      u"DELETE"_s,  u"DROP"_s,      u"ALTER"_s,          u"CREATE"_s,
        u"REPLACE"_s, u"TRUNCATE"_s,    u"MERGE"_s,   u"GRANT"_s,     u"REVOKE"_s,         u"ATTACH"_s,
        u"DETACH"_s,  u"PRAGMA"_s,      u"VACUUM"_s,  u"REINDEX"_s,   u"COPY"_s,           u"EXEC"_s,
        u"EXECUTE"_s, u"CALL"_s,        u"DO"_s,      u"SET"_s,       u"LOCK"_s,           u"INTO"_s,
        u"COMMIT"_s,  u"ROLLBACK"_s,    u"BEGIN"_s,   u"SAVEPOINT"_s, u"RELEASE"_s,        u"ANALYZE"_s,
        u"LISTEN"_s,  u"NOTIFY"_s,      u"LOAD"_s,    u"UPSERT"_s,    u"LOAD_EXTENSION"_s, u"SET_CONFIG"_s,
        u"DBLINK"_s,  u"DBLINK_EXEC"_s, u"NEXTVAL"_s, u"SETVAL"_s,    u"READFILE"_s,       u"WRITEFILE"_s};
    const std::optional<QString> fuori = testoFuoriVirgolette(sql);
    if (!fuori) return kQueryNonConsentita;
    // Semicolons at the end are harmless and are cut off; one that remains separates two
    // statements. So SELECT 1; passes and SELECT 1; SELECT 2 does not.
    QString t = fuori->trimmed();
    while (t.endsWith(u';')) t = t.chopped(1).trimmed();
    if (t.contains(u';')) return kQueryNonConsentita;
    static const QRegularExpression parola(u"[A-Za-z_][A-Za-z0-9_]*"_s);
    bool prima = true;
    for (auto it = parola.globalMatch(t); it.hasNext();) {
        const QString w = it.next().captured(0).toUpper();
        if (prima && w != u"SELECT" && w != u"WITH") return kQueryNonConsentita;
        prima = false;
        // Whole words are compared, so a column called UPDATED is not taken for UPDATE. The two
        // prefixes belong to the server's system names and large-object functions.
        if (vietate.contains(w) || w.startsWith(u"PG_"_s) || w.startsWith(u"LO_"_s))
            return kQueryNonConsentita;
    }
    // Still true when no word was found at all, as with an empty text or one made of comments.
    if (prima) return kQueryNonConsentita;
    return {};
}

RigheQuery LeggiSoloLettura(db::Connection& c, const QString& sql) {
    RigheQuery r;
    SoloLettura guardia(c);
    std::unique_ptr<AutorizzazioneFile> autorizzazione;
    if (c.kind() == DbKind::File) {
        autorizzazione = std::make_unique<AutorizzazioneFile>(c);
    } else {
        // Functions are checked before the plan is asked for, because the server may already
        // evaluate some calls with constant arguments while planning.
        const QString funzione = funzioneNonAmmessa(sql);
        if (!funzione.isEmpty()) throw InfrastructureError(funzione);
        QString piano;
        // EXPLAIN without ANALYZE plans the query and does not run it. The output is joined across
        // rows before it is parsed.
        for (db::Query p = c.query(u"EXPLAIN (FORMAT JSON) "_s + sql); p.next();)
            piano += p.value(0).toString();
        QStringList tabelle;
        tabelleDelPiano(QJsonDocument::fromJson(piano.toUtf8()).array(), tabelle);
        for (const QString& t : std::as_const(tabelle))
            if (!tabellaAmmessa(t)) throw InfrastructureError(tabellaNonAmmessa(t));
    }
    // Optional, so that the query can be created inside the try and still be read after it.
    std::optional<db::Query> lettura;
    try {
        lettura.emplace(c.query(sql));
    } catch (const InfrastructureError&) {
        // The engine's own error does not speak to the user, so when a table was refused the error
        // is replaced by one that names it. On the server kind there is no authorization object
        // and the original error goes on.
        if (autorizzazione && !autorizzazione->rifiutata().isEmpty())
            throw InfrastructureError(tabellaNonAmmessa(autorizzazione->rifiutata()));
        throw;
    }
    db::Query& q = *lettura;
    r.colonne = q.columnNames();
    const int n = q.columnCount();
    // All rows are copied before returning, because the query, the authorizer and the read-only
    // state end with this function.
    while (q.next()) {
        QVariantList riga;
        riga.reserve(n);
        for (int i = 0; i < n; ++i) riga << q.value(i);
        r.righe.push_back(std::move(riga));
    }
    return r;
}

ContrattiGridSource::ContrattiGridSource(db::Connection& c, QStringList colonne, Rows righe)
    : MemoryGridSource(std::move(colonne), std::move(righe)), c_(c) {}

const QStringList& ContrattiGridSource::ColonneModificabili() {
    return ColonneGrigliaContratti();
}

// Contracts can be changed from this grid but not created or removed, so both operations always
// throw.
qint64 ContrattiGridSource::insert(const QVariantMap&, const QString&) {
    throw InfrastructureError(u"Contratti: righe non inseribili dalla griglia delle proposte"_s);
}

void ContrattiGridSource::remove(const QVariantMap&) {
    throw InfrastructureError(u"Contratti: righe non eliminabili dalla griglia delle proposte"_s);
}

void ContrattiGridSource::update(const QVariantMap& keys, const QVariantMap& values) {
    QVariant progressivo;
    // The key's name is matched without regard to case, since column names may come back from the
    // database in another spelling.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (it.key().compare(u"Progressivo"_s, Qt::CaseInsensitive) == 0) progressivo = it.value();
    if (!progressivo.isValid() || progressivo.isNull())
        throw InfrastructureError(GridSource::recordNonPresente());
    // The name stored is the one from the list and not the caller's spelling, so columns outside
    // the list never reach the database.
    QVariantMap scritti;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        // Only the columns the grid may change, by their known names.
        for (const QString& k : ColonneModificabili())
            if (k.compare(it.key(), Qt::CaseInsensitive) == 0) scritti.insert(k, it.value());
    // The database is written first: if it reports no such contract the exception leaves the copy
    // in memory as it was. With no permitted column among the values the database is not touched.
    if (!scritti.isEmpty() && !AggiornaContrattoProgressivo(c_, progressivo.toLongLong(), scritti))
        throw InfrastructureError(GridSource::recordNonPresente());
    MemoryGridSource::update(keys, values);
}

}  // namespace Interna
