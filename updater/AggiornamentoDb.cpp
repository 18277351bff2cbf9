/*
 * Brings a SQLite database to the form given by its table, index and relation definitions, then
 * records the new version and adjusts some accounting data. AggiornaDatabase passes the version
 * gates, loads the definitions, suspends the foreign keys and hands over to Lavoro. Lavoro keeps
 * the physical form of the tables in a cache, compares it with the definitions and changes what
 * differs, by a plain statement where SQLite has one and otherwise by rebuilding the table. The
 * steps commit one by one, so after a failure the earlier ones stay and a new run goes on from
 * there.
 */
#include "updater/AggiornamentoDb.h"

#include "common/db/TotaliCapitolo.h"
#include "common/run/Seams.h"
#include "updater/ConfrontiAggiornamento.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

using namespace Definizioni;

namespace {

// --- the physical form of a table ------------------------------------------------

struct Colonna {
    QString nome;
    QString tipo;  // declared type
    bool notNull = false;
    QString predefinito;  // DEFAULT expression as written, empty for none
    // Auto-increment column. It shapes the table only when the column is the whole primary key,
    // see sqlCreaTabella.
    bool contatore = false;
};

// A foreign key as held by the table that declares it. colonne[i] refers to colonneRiferite[i], so
// the two lists must keep the same length and order.
struct ChiaveEsterna {
    QString nome;
    QStringList colonne;
    QString riferita;
    QStringList colonneRiferite;
    // For both actions, anything but CASCADE is read as false and is written back as NO ACTION by
    // a rebuild.
    bool aggiornaCascata = false;
    bool eliminaCascata = false;
};

// An index made by CREATE INDEX; those SQLite makes by itself behind a key are not read into this
// form. colonne and discendenti run in parallel.
struct IndiceFisico {
    QString nome;
    bool unico = false;
    // True when the index has a WHERE clause, the form a definition with IgnoreNulls takes here.
    bool parziale = false;
    QStringList colonne;
    QVector<bool> discendenti;
    // The stored CREATE INDEX text. ricostruisci runs it again as it stands, which works because
    // the rebuilt table ends up under its old name.
    QString sql;
};

// Used both for the form read from the database and for the form wanted: callers copy the cached
// one, change the copy and pass it to ricostruisci.
struct TabellaFisica {
    QString nome;
    QVector<Colonna> colonne;
    // Empty when no constraint name was found in the table's definition text.
    QString nomeChiave;
    // Columns in key order, which may differ from their order in the table; empty when there is no
    // primary key.
    QStringList chiave;
    QVector<ChiaveEsterna> esterne;
    QVector<IndiceFisico> indici;

    // Position of the column, or -1. Case is ignored, as SQLite does for column names.
    int colonna(const QString& n) const {
        for (int i = 0; i < colonne.size(); ++i)
            if (colonne[i].nome.compare(n, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
};

// The quotes let a name that is also an SQL keyword stand in a statement.
QString q(const QString& nome) {
    return u'"' + Dialect::identifier(nome) + u'"';
}

QString elenco(const QStringList& nomi) {
    QStringList out;
    for (const QString& n : nomi) out << q(n);
    return out.join(QStringLiteral(", "));
}

// Declared type of a field of the definitions on this kind.
QString tipoDichiarato(const CampoTabella& c) {
    return Dialect::of(DbKind::File).columnType(static_cast<FieldType>(c.Tipo), c.Dimensione);
}

// An empty result means no DEFAULT clause. Text goes through textLiteral, other values are written
// plainly: a number 0 gives DEFAULT 0, not a missing default.
QString sqlPredefinito(const CampoTabella& c) {
    const QVariant v = ValorePredefinito(c);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) return Dialect::textLiteral(v.toString());
    return v.toString();
}

Colonna colonnaDa(const CampoTabella& c) {
    Colonna k;
    k.nome = c.Campo;
    k.tipo = tipoDichiarato(c);
    k.notNull = c.Required;
    k.predefinito = sqlPredefinito(c);
    // SQLite takes AUTOINCREMENT only on an INTEGER PRIMARY KEY, so a counter field of another
    // type becomes an ordinary column.
    k.contatore = c.contatore() && c.Tipo == TipoLungo;
    return k;
}

// The name is passed apart from the form, so that ricostruisci can create the same table under a
// work name.
QString sqlCreaTabella(const TabellaFisica& t, const QString& nome) {
    // AUTOINCREMENT is legal only inside the column's own definition. A key made of a single
    // counter column is therefore declared in line, and any other key, also one of two columns
    // that includes a counter, becomes a constraint after the columns.
    const bool chiaveInLinea =
        t.chiave.size() == 1 && t.colonna(t.chiave[0]) >= 0 && t.colonne[t.colonna(t.chiave[0])].contatore;
    QStringList parti;
    for (const Colonna& c : t.colonne) {
        QString s = q(c.nome) + u' ' + c.tipo;
        const bool inChiave = t.chiave.contains(c.nome, Qt::CaseInsensitive);
        // Key columns get NOT NULL whatever their definition says, because SQLite by itself lets
        // nulls into a primary key that is not an integer one.
        if (c.notNull || inChiave) s += QStringLiteral(" NOT NULL");
        if (chiaveInLinea && inChiave) {
            if (!t.nomeChiave.isEmpty()) s += QStringLiteral(" CONSTRAINT ") + q(t.nomeChiave);
            s += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        }
        if (!c.predefinito.isEmpty()) s += QStringLiteral(" DEFAULT ") + c.predefinito;
        parti << s;
    }
    if (!t.chiave.isEmpty() && !chiaveInLinea) {
        QString s;
        if (!t.nomeChiave.isEmpty()) s = QStringLiteral("CONSTRAINT ") + q(t.nomeChiave) + u' ';
        parti << s + QStringLiteral("PRIMARY KEY (") + elenco(t.chiave) + u')';
    }
    for (const ChiaveEsterna& f : t.esterne) {
        QString s;
        if (!f.nome.isEmpty()) s = QStringLiteral("CONSTRAINT ") + q(f.nome) + u' ';
        s += QStringLiteral("FOREIGN KEY (") + elenco(f.colonne) + QStringLiteral(") REFERENCES ") +
             q(f.riferita) + QStringLiteral(" (") + elenco(f.colonneRiferite) +
             QStringLiteral(") ON UPDATE ") +
             (f.aggiornaCascata ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION")) +
             QStringLiteral(" ON DELETE ") +
             (f.eliminaCascata ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION"));
        parti << s;
    }
    // Each column and constraint has its own line, and carica depends on it: it finds the counter
    // by searching the stored text line by line for AUTOINCREMENT.
    return QStringLiteral("CREATE TABLE ") + q(nome) + QStringLiteral(" (\n  ") +
           parti.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
}

// With ignoraNulli the index becomes partial and leaves out the rows where one of its columns is
// null: columns A and B give WHERE "A" IS NOT NULL AND "B" IS NOT NULL.
QString sqlCreaIndice(const QString& tabella, const QString& nomeFisico, bool unico, bool ignoraNulli,
                      const QStringList& colonne, const QVector<bool>& discendenti) {
    QStringList c, nn;
    for (int i = 0; i < colonne.size(); ++i) {
        // value(i) gives false past the end, so a list shorter than colonne means ascending order
        // for the rest.
        c << q(colonne[i]) + (discendenti.value(i) ? QStringLiteral(" DESC") : QString());
        nn << q(colonne[i]) + QStringLiteral(" IS NOT NULL");
    }
    QString s = QStringLiteral("CREATE ") + (unico ? QStringLiteral("UNIQUE ") : QString()) +
                QStringLiteral("INDEX ") + q(nomeFisico) + QStringLiteral(" ON ") + q(tabella) +
                QStringLiteral(" (") + c.join(QStringLiteral(", ")) + u')';
    if (ignoraNulli) s += QStringLiteral(" WHERE ") + nn.join(QStringLiteral(" AND "));
    return s;
}

// Index names are one namespace for the whole file: an index I of table T is
// stored as T_I.
QString nomeFisicoIndice(const QString& tabella, const QString& indice) {
    return tabella + u'_' + indice;
}

bool relazioneAggiornaCascata(int attributi) {
    return (attributi & kRelAggiornaCascata) != 0;
}
bool relazioneEliminaCascata(int attributi) {
    return (attributi & kRelEliminaCascata) != 0;
}

// --- one run on one database -------------------------------------------------------

class Lavoro {
  public:
    // The names are read before the forms because esiste and trovaRelazione go by nomi_. The
    // connection and the definitions are held by reference and must outlive this object. nuova
    // opens a line of the progress report and segue completes it.
    Lavoro(db::Connection& c, const Schema& s, std::function<void(const QString&)> nuova,
           std::function<void(const QString&)> segue)
        : c_(c), s_(s), nuova_(std::move(nuova)), segue_(std::move(segue)) {
        // The underscore is a wildcard in LIKE; escaped, it limits the exclusion to names that
        // really start with sqlite_, which SQLite reserves for its own tables.
        db::Query r =
            c_.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                    "'sqlite\\_%' ESCAPE '\\'"));
        while (r.next()) nomi_.insert(r.text(0).toLower(), r.text(0));
        carica({});
    }

    // The order matters. Relations to be removed or changed go first, so later rebuilds do not
    // carry them along; fields come before the indexes that name them; relations are created last,
    // when the columns and keys they rest on are in place.
    void esegui(bool tutteLeRelazioni) {
        if (tutteLeRelazioni) cancellaTutteLeRelazioni();
        for (const QString& r : s_.cancellaRelazioni) cancellaRelazione(r);
        for (const Relazione& r : s_.relazioni) {
            auto [tab, pos] = trovaRelazione(r.Nome);
            if (tab && relazioneDiversa(tab->esterne[pos], r)) cancellaRelazione(r.Nome);
        }
        for (const Tabella& t : s_.tabelle) tabella(t);
        for (const Indice& i : s_.indici) indice(i);
        for (const Relazione& r : s_.relazioni) relazione(r);
    }

  private:
    // --- reading -------------------------------------------------------------------
    bool esiste(const QString& t) const { return nomi_.contains(t.toLower()); }

    // Returns a reference into cache_, reading the table again if dimentica has removed it.
    // Loading other tables does not disturb the reference, but forgetting or rebuilding this one
    // ends its life, so callers copy beforehand whatever they still need. An unknown table throws.
    const TabellaFisica& leggi(const QString& nomeTabella) {
        const QString k = nomeTabella.toLower();
        auto it = cache_.find(k);
        if (it != cache_.end()) return it->second;
        if (!esiste(nomeTabella))
            throw InfrastructureError(QStringLiteral("Attenzione, tabella inesistente"), nomeTabella);
        // The stored spelling is needed here, since the comparison of m.name in carica is
        // case-sensitive.
        carica(nomi_.value(k));
        return cache_.at(k);
    }

    // Reads the form of every table (solo empty) or of one, in a few statements.
    void carica(const QString& solo) {
        // An empty bind switches the condition off, so the same statements serve for one table and
        // for all of them.
        const QString filtro = QStringLiteral(" AND (COALESCE(?, '') = '' OR m.name = ?)");
        const QVariantList binds{solo.isNull() ? QStringLiteral("") : solo,
                                 solo.isNull() ? QStringLiteral("") : solo};
        const QString tabelle = QStringLiteral(
            "sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        std::map<QString, TabellaFisica> lette;
        QHash<QString, QString> sqlDi;
        {
            db::Query r = c_.query(QStringLiteral("SELECT m.name, m.sql FROM ") + tabelle + filtro, binds);
            while (r.next()) {
                lette[r.text(0).toLower()].nome = r.text(0);
                sqlDi.insert(r.text(0).toLower(), r.text(1));
            }
        }
        {
            db::Query r = c_.query(
                QStringLiteral("SELECT m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk FROM ") +
                    tabelle.section(QStringLiteral(" WHERE "), 0, 0) +
                    QStringLiteral(" JOIN pragma_table_info(m.name) p WHERE ") +
                    tabelle.section(QStringLiteral(" WHERE "), 1) + filtro +
                    QStringLiteral(" ORDER BY m.name, p.cid"),
                binds);
            // p.pk is the column's place in the key counted from 1, or 0 outside it. Sorting by it
            // restores the key order: for columns A, B and key (B, A), A has 2 and B has 1, so the
            // list comes out as B, A.
            QMap<int, QString> chiave;
            QString corrente;
            // The rows come ordered by table, so what has been gathered belongs to corrente. The
            // call after the loop is needed for the last table, which no change of name closes.
            auto chiudi = [&]() {
                if (!corrente.isEmpty()) lette[corrente].chiave = chiave.values();
                chiave.clear();
            };
            while (r.next()) {
                const QString t = r.text(0).toLower();
                if (t != corrente) {
                    chiudi();
                    corrente = t;
                }
                Colonna col;
                col.nome = r.text(1);
                col.tipo = r.text(2);
                col.notNull = r.integer(3) != 0;
                col.predefinito = r.text(4);
                if (r.integer(5) > 0) chiave.insert(static_cast<int>(r.integer(5)), col.nome);
                lette[t].colonne.push_back(col);
            }
            chiudi();
        }
        {
            db::Query r = c_.query(QStringLiteral("SELECT m.name, f.id, f.\"table\", f.\"from\", f.\"to\", "
                                                  "f.on_update, f.on_delete FROM ") +
                                       tabelle.section(QStringLiteral(" WHERE "), 0, 0) +
                                       QStringLiteral(" JOIN pragma_foreign_key_list(m.name) f WHERE ") +
                                       tabelle.section(QStringLiteral(" WHERE "), 1) + filtro +
                                       QStringLiteral(" ORDER BY m.name, f.id DESC, f.seq"),
                                   binds);
            QString corrente;
            qint64 id = -1;
            while (r.next()) {
                const QString t = r.text(0).toLower();
                TabellaFisica& tf = lette[t];
                // A key on several columns gives one row for each column. The ids start from 0
                // again in each table, so the table must be compared as well, or key 0 of one
                // table would run into key 0 of the next.
                if (t != corrente || r.integer(1) != id) {
                    corrente = t;
                    id = r.integer(1);
                    tf.esterne.push_back({});
                    tf.esterne.back().riferita = r.text(2);
                    tf.esterne.back().aggiornaCascata =
                        r.text(5).compare(QStringLiteral("CASCADE"), Qt::CaseInsensitive) == 0;
                    tf.esterne.back().eliminaCascata =
                        r.text(6).compare(QStringLiteral("CASCADE"), Qt::CaseInsensitive) == 0;
                }
                tf.esterne.back().colonne << r.text(3);
                tf.esterne.back().colonneRiferite << r.text(4);
            }
        }
        {
            // Indexes without a text are those SQLite made by itself for keys; they cannot be made
            // by a statement and come back with their table.
            QHash<QString, QString> sqlIndice;
            db::Query si = c_.query(QStringLiteral(
                "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
            while (si.next()) sqlIndice.insert(si.text(0), si.text(1));
            // Origin 'c' keeps the indexes made by CREATE INDEX and leaves out those behind
            // primary keys and UNIQUE constraints. key = 1 leaves out the rowid or key columns
            // that xinfo lists as an addition to the indexed ones.
            db::Query r = c_.query(
                QStringLiteral("SELECT m.name, l.name, l.\"unique\", l.partial, x.name, x.\"desc\" FROM ") +
                    tabelle.section(QStringLiteral(" WHERE "), 0, 0) +
                    QStringLiteral(
                        " JOIN pragma_index_list(m.name) l JOIN pragma_index_xinfo(l.name) x WHERE ") +
                    tabelle.section(QStringLiteral(" WHERE "), 1) + filtro +
                    QStringLiteral(" AND l.origin = 'c' AND x.key = 1 ORDER BY m.name, l.seq DESC, x.seqno"),
                binds);
            while (r.next()) {
                TabellaFisica& tf = lette[r.text(0).toLower()];
                // Index names are unique in the file and the rows of one index follow each other,
                // so a change of name starts the next index.
                if (tf.indici.isEmpty() || tf.indici.back().nome != r.text(1)) {
                    IndiceFisico i;
                    i.nome = r.text(1);
                    i.unico = r.integer(2) != 0;
                    i.parziale = r.integer(3) != 0;
                    i.sql = sqlIndice.value(i.nome);
                    tf.indici.push_back(i);
                }
                tf.indici.back().colonne << r.text(4);
                tf.indici.back().discendenti << (r.integer(5) != 0);
            }
        }
        static const QRegularExpression nomeChiave(
            QStringLiteral("CONSTRAINT\\s+\"?(\\w+)\"?\\s+PRIMARY\\s+KEY"),
            QRegularExpression::CaseInsensitiveOption);
        // Captures the name and the bare column list: CONSTRAINT "R1" FOREIGN KEY ("A", "B") gives
        // R1 and "A", "B", which is split at the commas and freed of its quotes below.
        static const QRegularExpression fkNome(
            QStringLiteral("CONSTRAINT\\s+\"?(\\w+)\"?\\s+FOREIGN\\s+KEY\\s*\\(([^)]*)\\)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression primo(QStringLiteral("^[\\s(,]*\"?(\\w+)\"?"));
        for (auto& [k, t] : lette) {
            const QString sql = sqlDi.value(k);
            // The auto-increment column: the one declared with AUTOINCREMENT.
            for (const QString& riga : sql.split(u'\n'))
                if (riga.contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive)) {
                    // On a line that starts with CREATE the search begins after the first bracket,
                    // so that the table's name is not taken for the column: CREATE TABLE T (Id
                    // INTEGER yields Id. On other lines the first word is the column.
                    auto m =
                        primo.match(riga.section(u'(', riga.startsWith(QStringLiteral("CREATE")) ? 1 : 0));
                    if (m.hasMatch()) {
                        const int i = t.colonna(m.captured(1));
                        if (i >= 0) t.colonne[i].contatore = true;
                    }
                }
            if (auto m = nomeChiave.match(sql); m.hasMatch()) t.nomeChiave = m.captured(1);
            // Foreign keys: the details from the pragma, the names from the definition text.
            QVector<std::pair<QString, QStringList>> nominate;
            for (auto it2 = fkNome.globalMatch(sql); it2.hasNext();) {
                auto m = it2.next();
                QStringList cols;
                for (QString x : m.captured(2).split(u',')) cols << x.remove(u'"').trimmed();
                nominate.push_back({m.captured(1), cols});
            }
            // Names are matched to keys by their column lists. A key that finds no match keeps an
            // empty name, so a search by a relation's name passes over it.
            for (ChiaveEsterna& f : t.esterne)
                for (auto n = nominate.begin(); n != nominate.end(); ++n)
                    if (aggiornamento::ugualiSenzaCase(n->second, f.colonne)) {
                        f.nome = n->first;
                        // A name is used once: a second key on the same columns gets the next name
                        // in the text, not the same one again.
                        nominate.erase(n);
                        break;
                    }
            cache_[k] = std::move(t);
        }
    }

    // Needed after a change to a table that may be in the cache; otherwise later steps would
    // compare the definitions with a form that no longer exists, or rebuild the table from it.
    void dimentica(const QString& t) { cache_.erase(t.toLower()); }

    // Searches all the tables, since a relation is known by its name alone; the first match wins,
    // and a null pointer means none. The pointer leads into cache_ and is lost when that table is
    // rebuilt.
    std::pair<const TabellaFisica*, int> trovaRelazione(const QString& nome) {
        for (const QString& t : nomi_) {
            const TabellaFisica& tf = leggi(t);
            for (int i = 0; i < tf.esterne.size(); ++i)
                if (tf.esterne[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return {&tf, i};
        }
        return {nullptr, -1};
    }

    // In the definitions Table and Campo are the referred side, ForeignName the column holding the
    // key. Columns are compared by position, so the same pairs in another order count as a
    // difference and lead to a new key.
    static bool relazioneDiversa(const ChiaveEsterna& f, const Relazione& r) {
        if (f.riferita.compare(r.Table, Qt::CaseInsensitive) != 0) return true;
        if (f.aggiornaCascata != relazioneAggiornaCascata(r.Attributi) ||
            f.eliminaCascata != relazioneEliminaCascata(r.Attributi))
            return true;
        // Must come before the loop, which uses one index for both lists.
        if (f.colonne.size() != r.campi.size()) return true;
        for (int i = 0; i < r.campi.size(); ++i)
            if (f.colonne[i].compare(r.campi[i].ForeignName, Qt::CaseInsensitive) != 0 ||
                f.colonneRiferite[i].compare(r.campi[i].Campo, Qt::CaseInsensitive) != 0)
                return true;
        return false;
    }

    // --- rebuilding ---------------------------------------------------------------------
    // Replaces a table by the given form in one transaction: the new table is made
    // under a work name, the rows are copied, the old table dropped and the new one
    // renamed; the indexes are made again and the rows checked against the keys.
    // On any failure the transaction is rolled back and the table stays as it was.
    void ricostruisci(const TabellaFisica& nuova, const QString& colonnaConvertita = {}) {
        const TabellaFisica vecchia = leggi(nuova.nome);
        const QString lavoro = nuova.nome + QStringLiteral("_ricostruzione");
        db::Transaction tr(c_);
        // A table left under the work name would make the CREATE fail.
        c_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + q(lavoro));
        c_.exec(sqlCreaTabella(nuova, lavoro));
        // Only the columns found in both forms are copied: a column missing from the new form
        // loses its values, an added one gets its default or null.
        QStringList comuni;
        for (const Colonna& col : nuova.colonne)
            if (vecchia.colonna(col.nome) >= 0) comuni << col.nome;
        if (!comuni.isEmpty())
            c_.exec(QStringLiteral("INSERT INTO ") + q(lavoro) + QStringLiteral(" (") + elenco(comuni) +
                    QStringLiteral(") SELECT ") + elenco(comuni) + QStringLiteral(" FROM ") +
                    q(vecchia.nome));
        // Must precede the rename, as it looks for the rows under the work name.
        if (!colonnaConvertita.isEmpty()) controllaConversione(nuova, lavoro, colonnaConvertita);
        c_.exec(QStringLiteral("DROP TABLE ") + q(vecchia.nome));
        // Other tables refer to this one by name, so their keys find the new table once it has the
        // old name.
        c_.exec(QStringLiteral("ALTER TABLE ") + q(lavoro) + QStringLiteral(" RENAME TO ") + q(nuova.nome));
        // Dropping the old table dropped its indexes too, which frees their names. An index on a
        // column that the new form lacks is not made again.
        for (const IndiceFisico& i : nuova.indici) {
            bool ok = true;
            for (const QString& col : i.colonne) ok = ok && nuova.colonna(col) >= 0;
            if (ok) c_.exec(i.sql);
        }
        db::Query v =
            c_.query(QStringLiteral("SELECT \"table\", parent FROM pragma_foreign_key_check(?) LIMIT 1"),
                     {nuova.nome});
        if (v.next())
            throw InfrastructureError(QStringLiteral("Attenzione, i dati della tabella ") + nuova.nome +
                                      QStringLiteral(" non rispettano la relazione con la tabella ") +
                                      v.text(1));
        tr.commit();
        // Only after the commit: if something throws earlier, the cached form still describes the
        // table, which has not changed.
        dimentica(nuova.nome);
    }

    // Values that the column's new type cannot hold would otherwise stay as they
    // were (SQLite keeps any value): the rebuild refuses them instead.
    void controllaConversione(const TabellaFisica& t, const QString& lavoro, const QString& colonna) {
        // The copy has already converted what the column's type could convert, and typeof shows
        // what is left. In an INTEGER column the text '12' has become 12 and passes; 'abc' has
        // stayed text and 12.5 has stayed real, so both are refused.
        const QString tipo = t.colonne[t.colonna(colonna)].tipo.toUpper();
        QString ammessi;
        if (tipo.contains(QStringLiteral("INT")))
            ammessi = QStringLiteral("'integer', 'null'");
        else if (tipo == QStringLiteral("REAL") || tipo.startsWith(QStringLiteral("DOUBLE")))
            ammessi = QStringLiteral("'integer', 'real', 'null'");
        else if (tipo == QStringLiteral("BOOLEAN"))
            ammessi = QStringLiteral("'integer', 'null'");
        // Other types have no list of allowed forms and are not checked.
        if (ammessi.isEmpty()) return;
        const qint64 n = c_.scalarInt(QStringLiteral("SELECT COUNT(*) FROM ") + q(lavoro) +
                                      QStringLiteral(" WHERE typeof(") + q(colonna) +
                                      QStringLiteral(") NOT IN (") + ammessi + u')');
        if (n > 0)
            throw InfrastructureError(QStringLiteral("Attenzione, valori non convertibili nel campo ") +
                                      colonna + QStringLiteral(" della tabella ") + t.nome);
    }

    // --- relations ----------------------------------------------------------------------
    void cancellaTutteLeRelazioni() {
        for (const QString& t : nomi_) {
            // A copy, because the rebuild removes the cached form while the names of its relations
            // are still needed for the report.
            const TabellaFisica tf = leggi(t);
            if (tf.esterne.isEmpty()) continue;
            // One rebuild drops them all; then each has its own line, done.
            TabellaFisica n = tf;
            n.esterne.clear();
            ricostruisci(n);
            for (const ChiaveEsterna& f : tf.esterne) {
                nuova_(QStringLiteral("Cancello relazione ") + f.nome + QStringLiteral("..."));
                segue_(QStringLiteral("fatto"));
            }
        }
    }

    // A foreign key is part of the table's definition, so it is removed by rebuilding the table
    // without it. A name that is not found is passed over without a line in the report.
    void cancellaRelazione(const QString& nome) {
        auto [tab, pos] = trovaRelazione(nome);
        if (!tab) return;
        nuova_(QStringLiteral("Cancello relazione ") + nome + QStringLiteral("..."));
        // Copied and changed before the rebuild, after which tab no longer points to anything.
        TabellaFisica n = *tab;
        n.esterne.remove(pos);
        ricostruisci(n);
        segue_(QStringLiteral("fatto"));
    }

    // Builds the form that relazioneDiversa accepts as equal to r; the two must change together,
    // or a relation just made would be taken for a different one and made again.
    static ChiaveEsterna esternaDa(const Relazione& r) {
        ChiaveEsterna f;
        f.nome = r.Nome;
        f.riferita = r.Table;
        for (const CampoRelazione& c : r.campi) {
            f.colonne << c.ForeignName;
            f.colonneRiferite << c.Campo;
        }
        f.aggiornaCascata = relazioneAggiornaCascata(r.Attributi);
        f.eliminaCascata = relazioneEliminaCascata(r.Attributi);
        return f;
    }

    // Three cases: a relation made with its new table only gets its line in the report; one
    // already there and equal gets nothing; otherwise it is dropped if present and then added by
    // rebuilding the table that holds it.
    void relazione(const Relazione& r) {
        auto [tab, pos] = trovaRelazione(r.Nome);
        if (tab && nateConLaTabella_.contains(QStringLiteral("R:") + r.Nome.toLower()) &&
            !relazioneDiversa(tab->esterne[pos], r)) {
            // Made with its new table in this run.
            nuova_(QStringLiteral("Creo relazione ") + r.Nome + QStringLiteral("..."));
            segue_(QStringLiteral("fatto"));
            return;
        }
        if (tab && !relazioneDiversa(tab->esterne[pos], r)) return;
        if (tab) cancellaRelazione(r.Nome);
        nuova_(QStringLiteral("Creo relazione ") + r.Nome + QStringLiteral("..."));
        // Read after the drop above, whose rebuild may have changed this very table. A table that
        // does not exist makes leggi throw.
        TabellaFisica n = leggi(r.ForeignTable);
        n.esterne.push_back(esternaDa(r));
        ricostruisci(n);
        segue_(QStringLiteral("fatto"));
    }

    // --- tables and fields ---------------------------------------------------------------
    void tabella(const Tabella& t) {
        if (!esiste(t.Nome)) {
            nuovaTabella(t);
            return;
        }
        // Done before the fields, because a rebuild for a changed field would otherwise make the
        // listed indexes again just before they are dropped.
        for (const IndiceDaCancellare& i : s_.cancellaIndici)
            if (i.Tabella.compare(t.Nome, Qt::CaseInsensitive) == 0) cancellaIndiceElencato(t.Nome, i.Indice);
        // Fields are added or changed but not removed: a column that the definitions do not name
        // stays with its data.
        for (const CampoTabella& c : t.campi) campo(t, c);
    }

    void nuovaTabella(const Tabella& t) {
        nuova_(QStringLiteral("Tabella ") + t.Nome + QStringLiteral(" in creazione"));
        TabellaFisica n;
        n.nome = t.Nome;
        for (const CampoTabella& c : t.campi) {
            nuova_(QStringLiteral("- campo ") + c.Campo + QStringLiteral(" in creazione..."));
            n.colonne.push_back(colonnaDa(c));
            segue_(QStringLiteral("fatto."));
        }
        // The primary key and the relations of a new table are made with it, which
        // spares a rebuild for each; their lines follow in the steps of indexes and
        // relations as for any other.
        if (const Indice* pk = s_.chiavePrimaria(t.Nome)) {
            QStringList cols;
            bool ok = true;
            for (const CampoIndice& c : pk->campi) {
                // A key that names a column not among the fields is not made here, since CREATE
                // TABLE would fail; it is left to the index step.
                ok = ok && n.colonna(c.Campo) >= 0;
                cols << c.Campo;
            }
            if (ok) {
                n.nomeChiave = pk->Nome;
                n.chiave = cols;
                // Tells indice that the key it will find is new, so that it reports it instead of
                // passing over it in silence.
                nateConLaTabella_.insert(QStringLiteral("I:") + t.Nome.toLower() + u'.' + pk->Nome.toLower());
            }
        }
        for (const Relazione& r : s_.relazioni) {
            if (r.ForeignTable.compare(t.Nome, Qt::CaseInsensitive) != 0) continue;
            bool ok = true;
            for (const CampoRelazione& c : r.campi) ok = ok && n.colonna(c.ForeignName) >= 0;
            if (!ok) continue;
            // The referred table may still be missing at this point: SQLite accepts a foreign key
            // to a table that is created later.
            n.esterne.push_back(esternaDa(r));
            nateConLaTabella_.insert(QStringLiteral("R:") + r.Nome.toLower());
        }
        c_.exec(sqlCreaTabella(n, t.Nome));
        // From here on esiste knows the table; its form is read back from the database at the
        // first leggi.
        nomi_.insert(t.Nome.toLower(), t.Nome);
        nuova_(QStringLiteral("Tabella ") + t.Nome + QStringLiteral(" inserita."));
    }

    // A missing column is added by ALTER TABLE, one whose stored type suits the definition is left
    // alone, and any other is changed by a rebuild. The type alone decides: a different default or
    // Required does not start a rebuild, but is taken over when one happens.
    void campo(const Tabella& t, const CampoTabella& c) {
        const TabellaFisica& tf = leggi(t.Nome);
        const int pos = tf.colonna(c.Campo);
        if (pos < 0) {
            nuova_(QStringLiteral("Tabella ") + t.Nome + QStringLiteral("- campo ") + c.Campo +
                   QStringLiteral(" in creazione..."));
            const Colonna col = colonnaDa(c);
            QString s = QStringLiteral("ALTER TABLE ") + q(tf.nome) + QStringLiteral(" ADD COLUMN ") +
                        q(col.nome) + u' ' + col.tipo;
            // SQLite adds a NOT NULL column only with a default for the rows already there.
            if (col.notNull && !col.predefinito.isEmpty()) s += QStringLiteral(" NOT NULL");
            if (!col.predefinito.isEmpty()) s += QStringLiteral(" DEFAULT ") + col.predefinito;
            // Column and values go in together. If the UPDATE failed with the column already
            // committed, the next run would find the column there and never fill it.
            db::Transaction tr(c_);
            c_.exec(s);
            if (!c.DefaultValue.isNull())
                c_.exec(QStringLiteral("UPDATE ") + q(tf.nome) + QStringLiteral(" SET ") + q(col.nome) +
                            QStringLiteral(" = ?"),
                        {ValorePredefinito(c)});
            tr.commit();
            dimentica(t.Nome);
            segue_(QStringLiteral("fatto."));
            return;
        }
        const Colonna& esistente = tf.colonne[pos];
        if (Dialect::of(DbKind::File)
                .hasStoredType(esistente.tipo, static_cast<FieldType>(c.Tipo), c.Dimensione))
            return;
        const QString atteso = tipoDichiarato(c);
        nuova_(QStringLiteral("Tabella ") + t.Nome + QStringLiteral("- campo ") + c.Campo +
               QStringLiteral(" in modifica"));
        // The copy carries the other columns, the key, the relations and the indexes through the
        // rebuild; only this column is described anew, under its stored name.
        TabellaFisica n = tf;
        Colonna& col = n.colonne[pos];
        col.tipo = atteso;
        col.notNull = c.Required;
        col.contatore = c.contatore() && c.Tipo == TipoLungo;
        col.predefinito = sqlPredefinito(c);
        // Naming the column has its converted values checked, and an unsuitable one leaves the
        // table as it was.
        ricostruisci(n, col.nome);
        nuova_(QStringLiteral("Tabella ") + t.Nome + QStringLiteral("- campo ") + c.Campo +
               QStringLiteral(" fatto."));
    }

    // The name in the list can mean an index, stored with the table's name in front, or the
    // primary key, whose constraint has the plain name. X of table T is looked for first as index
    // T_X, then as key X; if neither exists, nothing is done.
    void cancellaIndiceElencato(const QString& tabella, const QString& indice) {
        const TabellaFisica& tf = leggi(tabella);
        const QString fisico = nomeFisicoIndice(tf.nome, indice);
        for (const IndiceFisico& i : tf.indici) {
            if (i.nome.compare(fisico, Qt::CaseInsensitive) != 0) continue;
            nuova_(QStringLiteral("Cancello indice ") + tabella + QStringLiteral("->") + indice +
                   QStringLiteral("..."));
            c_.exec(QStringLiteral("DROP INDEX ") + q(i.nome));
            // This ends the life of tf and i, so the method must return here and not go on with
            // the loop.
            dimentica(tabella);
            segue_(QStringLiteral("fatto"));
            return;
        }
        if (!tf.chiave.isEmpty() && tf.nomeChiave.compare(indice, Qt::CaseInsensitive) == 0) {
            nuova_(QStringLiteral("Cancello indice ") + tabella + QStringLiteral("->") + indice +
                   QStringLiteral("..."));
            TabellaFisica n = tf;
            n.chiave.clear();
            n.nomeChiave.clear();
            ricostruisci(n);
            segue_(QStringLiteral("fatto"));
        }
    }

    // --- indexes -------------------------------------------------------------------------
    void indice(const Indice& d) {
        // A copy and not a reference: esistente points into it, and its old key columns are read
        // again further down, after a rebuild may have removed the cached form.
        const TabellaFisica tf = leggi(d.Tabella);
        QStringList cols;
        QVector<bool> disc;
        for (const CampoIndice& c : d.campi) {
            cols << c.Campo;
            disc << c.discendente();
        }
        const QString fisico = nomeFisicoIndice(tf.nome, d.Nome);
        // A key is recognised by its constraint name, an index by its physical name; at the first
        // run after a definition changes kind, the old form is still found this way.
        const bool chiaveEsiste =
            !tf.chiave.isEmpty() && tf.nomeChiave.compare(d.Nome, Qt::CaseInsensitive) == 0;
        const IndiceFisico* esistente = nullptr;
        for (const IndiceFisico& i : tf.indici)
            if (i.nome.compare(fisico, Qt::CaseInsensitive) == 0) esistente = &i;

        // A change of kind counts as a difference too: a key whose definition is no longer
        // primary, or an index whose definition has become primary, is dropped and made in the
        // other form.
        bool diverso = false;
        if (chiaveEsiste) {
            diverso = !d.Primary || !aggiornamento::ugualiSenzaCase(tf.chiave, cols) || d.IgnoreNulls;
            if (!diverso && nateConLaTabella_.contains(QStringLiteral("I:") + d.Tabella.toLower() + u'.' +
                                                       d.Nome.toLower())) {
                nuova_(QStringLiteral("Creo indice ") + d.Nome + QStringLiteral(" nella tabella ") +
                       d.Tabella + QStringLiteral("..."));
                segue_(QStringLiteral("fatto"));
                return;
            }
        } else if (esistente) {
            // Only the presence of a WHERE clause is compared with IgnoreNulls, not its text. The
            // directions are compared as well, so an index that turns from ascending to descending
            // is made again.
            diverso = d.Primary || esistente->unico != d.Unique || esistente->parziale != d.IgnoreNulls ||
                      !aggiornamento::ugualiSenzaCase(esistente->colonne, cols) ||
                      esistente->discendenti != disc;
        }
        // If neither a key nor an index was found, diverso is false as well and the work goes
        // straight on to the creation.
        if ((chiaveEsiste || esistente) && !diverso) return;
        if (diverso) {
            nuova_(QStringLiteral("Cancello indice ") + d.Nome + QStringLiteral(" nella tabella ") +
                   d.Tabella + QStringLiteral("..."));
            // A key belongs to the table's definition and needs a rebuild to go away; an index has
            // its own DROP statement.
            if (chiaveEsiste) {
                TabellaFisica n = tf;
                n.chiave.clear();
                n.nomeChiave.clear();
                ricostruisci(n);
            } else {
                c_.exec(QStringLiteral("DROP INDEX ") + q(esistente->nome));
                dimentica(d.Tabella);
            }
            segue_(QStringLiteral("fatto"));
        }
        nuova_(QStringLiteral("Creo indice ") + d.Nome + QStringLiteral(" nella tabella ") + d.Tabella +
               QStringLiteral("..."));
        if (d.Primary) {
            // Read again, because if the old key has just been removed tf describes the table as
            // it was before.
            TabellaFisica n = leggi(d.Tabella);
            n.chiave = cols;
            n.nomeChiave = d.Nome;
            // A column that leaves the key keeps the NOT NULL the key gave it only
            // where its own definition asks for one.
            for (const QString& vecchia : tf.chiave) {
                // The key's NOT NULL is stored in the column and read back as the column's own. If
                // key (A, B) becomes (A), A is skipped as still in the key, and B takes the
                // Required of its field definition.
                const int pos = n.colonna(vecchia);
                if (pos < 0 || cols.contains(vecchia, Qt::CaseInsensitive)) continue;
                for (const Tabella& t : s_.tabelle)
                    if (t.Nome.compare(d.Tabella, Qt::CaseInsensitive) == 0)
                        for (const CampoTabella& f : t.campi)
                            if (f.Campo.compare(vecchia, Qt::CaseInsensitive) == 0)
                                n.colonne[pos].notNull = f.Required;
            }
            // Checked before the rebuild starts, so that the message can name the missing field.
            for (const QString& col : cols)
                if (n.colonna(col) < 0)
                    throw InfrastructureError(
                        QStringLiteral("Attenzione, campo inesistente nella tabella ") + d.Tabella, col);
            ricostruisci(n);
        } else {
            c_.exec(sqlCreaIndice(tf.nome, fisico, d.Unique, d.IgnoreNulls, cols, disc));
            dimentica(d.Tabella);
        }
        segue_(QStringLiteral("fatto"));
    }

    db::Connection& c_;
    const Schema& s_;
    std::function<void(const QString&)> nuova_, segue_;
    QMap<QString, QString> nomi_;             // lower-case name -> stored name
    std::map<QString, TabellaFisica> cache_;  // node-based: references stay valid
    // Keys and relations created together with their table in this run, in lower case, as
    // I:table.key and R:relation; the prefixes keep the two kinds apart in one set.
    QSet<QString> nateConLaTabella_;
};

// Turns foreign keys off for the run (a table rebuild drops and renames tables,
// which must not fire the keys' actions) and back on afterwards.
class ChiaviSospese {
  public:
    explicit ChiaviSospese(db::Connection& c) : c_(c) {
        attive_ = c_.scalarInt(QStringLiteral("PRAGMA foreign_keys")) != 0;
        c_.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    ~ChiaviSospese() {
        // An exception leaving a destructor would end the program, above all while another error
        // is on its way to the caller, so a failure here is dropped.
        try {
            if (attive_) c_.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        } catch (...) {
        }
    }

  private:
    db::Connection& c_;
    bool attive_ = false;
};

}  // namespace

// catalogo selects the set of definitions and skips both the version gates and the data steps at
// the end. The result is 0 when the update is complete, -1 when a gate or an answer stops it, and
// what errore gives back for a failure.
int AggiornamentoDb::AggiornaDatabase(db::Connection& database, bool catalogo) {
    const QString path = database.options().path;
    ultimoErrore_.clear();
    nuova(QStringLiteral("Aggiornamento del database ") + path + QStringLiteral(" in corso..."));
    const QString albo = catalogo ? kAlboDitte : kAlboAziende;

    // Inside an open transaction ChiaviSospese could not switch the foreign keys off, and the
    // rebuilds rely on that.
    if (database.transactionDepth() > 0)
        return errore(kErroreDatabase,
                      QStringLiteral("Attenzione, il database è impegnato in una transazione"), path);

    // Version gates, entity databases only.
    int versioneDb = 0;
    int dM = 0, dm = 0, db_ = 0, pM = 0, pm = 0, pb = 0;
    int versionePatch = 0;
    if (!catalogo) {
        try {
            // A null version, or a query that fails, for example because there is no Ente table,
            // counts as version 0.
            const QVariant v = database.scalar(QStringLiteral("SELECT VersioneDB FROM Ente"));
            if (!v.isNull()) versioneDb = static_cast<int>(db::Query::integerFrom(v));
        } catch (const InfrastructureError&) {
            versioneDb = 0;
        }
        Versione::ScomponiVersione(versioneDb, dM, dm, db_);
        // The return value is the patch version as a single number, the form written to Ente at
        // the end; pM, pm and pb receive its parts for the comparisons.
        versionePatch = Versione::ScomponiVersione(opzioni.versionePatch, pM, pm, pb);
        // A patch version that cannot be split records no version: the database is refused.
        if (versionePatch < 0) return -1;
        // Only a database newer than the patch is refused. An equal version passes, so the same
        // update can be run again.
        if (aggiornamento::PartiVersione{dM, dm, db_} > aggiornamento::PartiVersione{pM, pm, pb}) {
            messaggioPiuRecente(path, dM, dm, db_);
            return -1;
        }
        // Applies to a 1.2 patch on a database whose second part is below 2. A versioneDb of 0 or
        // 1, the user SYSADM or the exempted file name avoids the refusal, but not the
        // confirmation that follows.
        if (pM == 1 && pm == 2 && dm < 2) {
            if (versioneDb > 1 && opzioni.utente != QStringLiteral("SYSADM") &&
                !path.endsWith(QStringLiteral("Sorvane.db"))) {
                Seams::prompt().message(
                    QStringLiteral(
                        "Attenzione, operazione annullata. L'aggiornamento dalla versione 1.0 o 1.1 "
                        "alla versione 1.2 deve essere effettuato dai tecnici Fendri."),
                    Buttons::Ok, Icon::Critical);
                return -1;
            }
            // Any answer other than Yes ends the run, with nothing changed so far.
            if (Seams::prompt().message(QStringLiteral("Attenzione, confermi l'aggiornamento del database ") +
                                            path +
                                            QStringLiteral(" dalla versione 1.0 o 1.1 alla versione 1.2?"),
                                        Buttons::YesNo, Icon::Critical) != Answer::Yes)
                return -1;
        }
        if (pM == 1 && pm == 3 && dm < 3) {
            if (Seams::prompt().message(QStringLiteral("Attenzione, confermi l'aggiornamento del database ") +
                                            path +
                                            QStringLiteral(" dalla versione 1.1 o 1.2 alla versione 1.3?"),
                                        Buttons::YesNo, Icon::Critical) != Answer::Yes)
                return -1;
            // The update stops if the question is cancelled, if the answer is empty or if the
            // options hold no password to compare with. Both sides are put in upper case, so case
            // does not matter.
            const auto typed = Seams::prompt().input(
                QStringLiteral("Inserire la password per aggiornare Sorvane alla versione 1.3"), {}, {},
                true);
            if (!typed || typed->isEmpty() || opzioni.passwordAggiornamento.isEmpty() ||
                typed->toUpper() != opzioni.passwordAggiornamento.toUpper())
                return -1;
        }
    }

    try {
        // The definitions are read and checked before anything is changed, so a
        // row the engine cannot use leaves the database untouched.
        const Schema* letto = nullptr;
        // Caught apart from the outer block, so that unusable definitions are reported with their
        // own code and not as a database error.
        try {
            letto = &this->schema(albo);
        } catch (const InfrastructureError& e) {
            return errore(kErroreDefinizioni, e.text(), path);
        }
        // Lives until the end of the try block, so the keys are off for the data steps below as
        // well, and are restored before the outer catch reports an error.
        ChiaviSospese chiavi(database);
        Lavoro lavoro(
            database, *letto, [this](const QString& t) { nuova(t); }, [this](const QString& t) { segue(t); });
        lavoro.esegui(opzioni.aggiornaTutteRelazioni);

        if (!catalogo) {
            // Reached only when all the steps of esegui have succeeded; after a failure the
            // database keeps its old version number.
            database.exec(QStringLiteral("UPDATE Ente SET VersioneDB = ?"), {versionePatch});
            nuova(QStringLiteral("Aggiornata la versione del DB: ") + opzioni.versionePatch);
            // The chapters' totals, kept by the document engines, rebuilt from
            // the rows (the triggers that kept them in former versions dropped).
            TotaliCapitolo::TogliInneschi(database);
            TotaliCapitolo::Ricostruisci(database);
            correggiTotaliOrdini(database);
            // dM, dm and db_ are still the version read at the start, not the one just written:
            // 1.0.15 goes in, while 1.0.16 and 1.1.0 do not.
            if (opzioni.edizione == QStringLiteral("SorvaneCoGe") && dM < 2 && dm == 0 && db_ < 16) {
                // The old 22 and 23 must be cleared before 24 becomes 22; the other way round, the
                // rows just renumbered would be cleared too.
                database.exec(QStringLiteral(
                    "UPDATE PianoDeiContiEP SET BilCod = NULL WHERE BilCod = '22' OR BilCod = '23'"));
                database.exec(QStringLiteral("UPDATE PianoDeiContiEP SET BilCod = '22' WHERE BilCod = '24'"));
                nuova(QStringLiteral("Adeguato codici di bilancio per stampa in formato UE (versione ") +
                      QString::number(versioneDb) + u')');
            }
            // One filled BilCodBis is enough to skip the copy, so codes entered there are not
            // overwritten by a later update.
            db::Query conBis = database.query(QStringLiteral(
                "SELECT 1 FROM PianoDeiContiEP WHERE BilCodBis IS NOT NULL AND BilCodBis <> '' LIMIT 1"));
            if (!conBis.next()) {
                // Comes after the renumbering above, so the copy takes the adapted codes.
                database.exec(QStringLiteral("UPDATE PianoDeiContiEP SET BilCodBis = BilCod"));
                nuova(QStringLiteral("Aggiornati codici di bilancio per stampa in formato UE dal 2016"));
            }
        }
    } catch (const InfrastructureError& e) {
        return errore(kErroreDatabase, e.text(), path);
    }

    nuova(QStringLiteral("Aggiornamento del database ") + path + QStringLiteral(" terminato!"));
    nuova(QString());
    return 0;
}
