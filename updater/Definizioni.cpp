#include "updater/Definizioni.h"

#include "common/Dialect.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace Definizioni {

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

const CampoTabella* Tabella::campo(const QString& nome) const {
    for (const CampoTabella& c : campi)
        if (c.Campo.compare(nome, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const Tabella* Schema::tabella(const QString& nome) const {
    for (const Tabella& t : tabelle)
        if (t.Nome.compare(nome, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const Indice* Schema::chiavePrimaria(const QString& tabella) const {
    for (const Indice& i : indici)
        if (i.Primary && i.Tabella.compare(tabella, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Reading

namespace {

void nomeValido(const QString& nome, const QString& riga) {
    try {
        Dialect::identifier(nome);
    } catch (const InfrastructureError&) {
        throw ErroreDefinizioni(QStringLiteral("Attenzione, nome non valido nelle definizioni"),
                                QStringLiteral("'%1' (%2)").arg(nome, riga));
    }
}

QString key(const QString& a, const QString& b = {}) {
    return a.toLower() + u'\x1f' + b.toLower();
}

}  // namespace

QVariant ValorePredefinito(const CampoTabella& c) {
    const QString t = c.DefaultValue.toString().trimmed();
    if (c.DefaultValue.isNull() || t.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    if (t.size() >= 2 &&
        ((t.startsWith(u'"') && t.endsWith(u'"')) || (t.startsWith(u'\'') && t.endsWith(u'\''))))
        return t.mid(1, t.size() - 2);
    const QString u = t.toUpper();
    if (u == QStringLiteral("TRUE") || u == QStringLiteral("YES")) return 1;
    if (u == QStringLiteral("FALSE") || u == QStringLiteral("NO")) return 0;
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok) return i;
    static const QRegularExpression decimale(QStringLiteral("^[-+]?[0-9]+\\.[0-9]+$"));
    if (decimale.match(t).hasMatch()) return t.toDouble();
    throw ErroreDefinizioni(QStringLiteral("Attenzione, valore predefinito non gestito nelle definizioni"),
                            QStringLiteral("tabella %1, campo %2: %3").arg(c.Tabella, c.Campo, t));
}

Schema Leggi(db::Connection& d, const QString& albo) {
    Schema s;
    s.Albo = albo;

    // Tables and their fields, in the order of the rows.
    QHash<QString, int> posTabella;
    {
        db::Query q = d.query(
            QStringLiteral("SELECT Tabella, Campo, Tipo, Dimensione, Attributi, Required, AllowZeroLength, "
                           "DefaultValue, NoNullSqlServer FROM CampiTabella WHERE Albo = ? ORDER BY rowid"),
            {albo});
        while (q.next()) {
            CampoTabella c;
            c.Tabella = q.text(0);
            c.Campo = q.text(1);
            c.Tipo = static_cast<int>(q.integer(2));
            c.Dimensione = static_cast<int>(q.integer(3));
            c.Attributi = static_cast<int>(q.integer(4));
            c.Required = q.integer(5) != 0;
            c.AllowZeroLength = q.integer(6) != 0;
            c.DefaultValue = q.value(7).isNull() ? QVariant() : QVariant(q.text(7));
            c.NoNullSqlServer = q.integer(8) != 0;
            const QString riga = QStringLiteral("CampiTabella %1.%2").arg(c.Tabella, c.Campo);
            nomeValido(c.Tabella, riga);
            nomeValido(c.Campo, riga);
            if (!TipoNoto(c.Tipo))
                throw ErroreDefinizioni(
                    QStringLiteral("Attenzione, tipo di campo sconosciuto nelle definizioni"),
                    QStringLiteral("%1: tipo %2").arg(riga).arg(c.Tipo));
            ValorePredefinito(c);  // refuses a default the engines could not apply
            const QString k = key(c.Tabella);
            auto it = posTabella.find(k);
            if (it == posTabella.end()) {
                it = posTabella.insert(k, s.tabelle.size());
                s.tabelle.push_back(Tabella{c.Tabella, {}});
            }
            if (s.tabelle[*it].campo(c.Campo))
                throw ErroreDefinizioni(QStringLiteral("Attenzione, campo ripetuto nelle definizioni"), riga);
            s.tabelle[*it].campi.push_back(c);
        }
    }

    // Indexes and their fields.
    QHash<QString, QVector<CampoIndice>> campiIndice;
    {
        db::Query q = d.query(
            QStringLiteral(
                "SELECT Tabella, Indice, Campo, Attributi FROM CampiIndice WHERE Albo = ? ORDER BY rowid"),
            {albo});
        while (q.next())
            campiIndice[key(q.text(0), q.text(1))].push_back(
                CampoIndice{q.text(2), static_cast<int>(q.integer(3))});
    }
    {
        db::Query q =
            d.query(QStringLiteral("SELECT Tabella, Indice, \"Primary\", \"Unique\", IgnoreNulls FROM Indici "
                                   "WHERE Albo = ? ORDER BY rowid"),
                    {albo});
        while (q.next()) {
            Indice i;
            i.Tabella = q.text(0);
            i.Nome = q.text(1);
            i.Primary = q.integer(2) != 0;
            i.Unique = q.integer(3) != 0;
            i.IgnoreNulls = q.integer(4) != 0;
            i.campi = campiIndice.value(key(i.Tabella, i.Nome));
            const QString riga = QStringLiteral("Indici %1.%2").arg(i.Tabella, i.Nome);
            nomeValido(i.Tabella, riga);
            nomeValido(i.Nome, riga);
            if (i.campi.isEmpty())
                throw ErroreDefinizioni(QStringLiteral("Attenzione, indice senza campi nelle definizioni"),
                                        riga);
            for (const CampoIndice& c : i.campi) nomeValido(c.Campo, riga);
            s.indici.push_back(i);
        }
    }

    // Relations and their fields.
    QHash<QString, QVector<CampoRelazione>> campiRelazione;
    {
        db::Query q = d.query(
            QStringLiteral(
                "SELECT Relazione, Campo, ForeignName FROM CampiRelazione WHERE Albo = ? ORDER BY rowid"),
            {albo});
        while (q.next()) campiRelazione[key(q.text(0))].push_back(CampoRelazione{q.text(1), q.text(2)});
    }
    {
        db::Query q =
            d.query(QStringLiteral("SELECT Relazione, \"Table\", ForeignTable, Attributi FROM Relazioni "
                                   "WHERE Albo = ? ORDER BY rowid"),
                    {albo});
        while (q.next()) {
            Relazione r;
            r.Nome = q.text(0);
            r.Table = q.text(1);
            r.ForeignTable = q.text(2);
            r.Attributi = static_cast<int>(q.integer(3));
            r.campi = campiRelazione.value(key(r.Nome));
            const QString riga = QStringLiteral("Relazioni %1").arg(r.Nome);
            nomeValido(r.Nome, riga);
            nomeValido(r.Table, riga);
            nomeValido(r.ForeignTable, riga);
            if (r.campi.isEmpty())
                throw ErroreDefinizioni(QStringLiteral("Attenzione, relazione senza campi nelle definizioni"),
                                        riga);
            for (const CampoRelazione& c : r.campi) {
                nomeValido(c.Campo, riga);
                nomeValido(c.ForeignName, riga);
            }
            s.relazioni.push_back(r);
        }
    }

    {
        db::Query q =
            d.query(QStringLiteral("SELECT * FROM CancellaRelazioni WHERE Albo = ? ORDER BY rowid"), {albo});
        while (q.next()) {
            const QString r = q.text(QStringLiteral("Relazione"));
            if (!r.isEmpty()) s.cancellaRelazioni << r;
        }
    }
    {
        db::Query q =
            d.query(QStringLiteral("SELECT * FROM CancellaIndici WHERE Albo = ? ORDER BY rowid"), {albo});
        while (q.next())
            s.cancellaIndici.push_back({q.text(QStringLiteral("Tabella")), q.text(QStringLiteral("Indice"))});
    }
    return s;
}

// ---------------------------------------------------------------------------
// Writing

void CreaTabelle(db::Connection& d) {
    const char* ddl[] = {
        "CREATE TABLE CancellaRelazioni (Albo TEXT NOT NULL, Relazione TEXT NOT NULL)",
        "CREATE TABLE Relazioni (Albo TEXT NOT NULL, Relazione TEXT NOT NULL, \"Table\" TEXT NOT NULL, "
        "ForeignTable TEXT NOT NULL, Attributi INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE CampiRelazione (Albo TEXT NOT NULL, Relazione TEXT NOT NULL, Campo TEXT NOT NULL, "
        "ForeignName TEXT NOT NULL)",
        "CREATE TABLE CampiTabella (Albo TEXT NOT NULL, Tabella TEXT NOT NULL, Campo TEXT NOT NULL, "
        "Tipo INTEGER NOT NULL, Dimensione INTEGER NOT NULL DEFAULT 0, Attributi INTEGER NOT NULL DEFAULT 0, "
        "Required INTEGER NOT NULL DEFAULT 0, AllowZeroLength INTEGER NOT NULL DEFAULT 0, DefaultValue TEXT, "
        "NoNullSqlServer INTEGER)",
        "CREATE TABLE CancellaIndici (Albo TEXT NOT NULL, Tabella TEXT NOT NULL, Indice TEXT NOT NULL)",
        "CREATE TABLE Indici (Albo TEXT NOT NULL, Tabella TEXT NOT NULL, Indice TEXT NOT NULL, "
        "\"Primary\" INTEGER NOT NULL DEFAULT 0, \"Unique\" INTEGER NOT NULL DEFAULT 0, "
        "IgnoreNulls INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE CampiIndice (Albo TEXT NOT NULL, Tabella TEXT NOT NULL, Indice TEXT NOT NULL, "
        "Campo TEXT NOT NULL, Attributi INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX CampiTabella_Albo ON CampiTabella (Albo, Tabella)",
        "CREATE INDEX CampiIndice_Albo ON CampiIndice (Albo, Tabella, Indice)",
        "CREATE INDEX CampiRelazione_Albo ON CampiRelazione (Albo, Relazione)",
    };
    for (const char* s : ddl) d.exec(QString::fromLatin1(s));
}

namespace {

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
    QStringList out;
    QString cur;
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

class Caricatore {
  public:
    Caricatore(db::Connection& d, const QString& file) : d_(d), file_(file) {}

    void riga(int numero, const QString& testo) {
        numero_ = numero;
        const bool rientrata = !testo.isEmpty() && testo[0].isSpace();
        QStringList w = parole(testo);
        if (w.isEmpty()) return;
        if (rientrata) {
            if (tabella_.isEmpty()) errore(QStringLiteral("campo fuori da una tabella"));
            campo(w);
            return;
        }
        tabella_.clear();
        const QString k = w[0].toLower();
        if (k == QStringLiteral("albo")) {
            if (w.size() != 2 || (w[1] != kAlboDitte && w[1] != kAlboAziende))
                errore(QStringLiteral("albo deve essere Ditte o Aziende"));
            albo_ = w[1];
        } else if (k == QStringLiteral("table")) {
            richiediAlbo();
            if (w.size() != 2) errore(QStringLiteral("atteso: table <Tabella>"));
            tabella_ = nome(w[1]);
        } else if (k == QStringLiteral("index")) {
            indice(w);
        } else if (k == QStringLiteral("relation")) {
            relazione(w);
        } else if (k == QStringLiteral("drop-relation")) {
            richiediAlbo();
            if (w.size() != 2) errore(QStringLiteral("atteso: drop-relation <Relazione>"));
            d_.exec(QStringLiteral("INSERT INTO CancellaRelazioni (Albo, Relazione) VALUES (?, ?)"),
                    {albo_, nome(w[1])});
        } else if (k == QStringLiteral("drop-index")) {
            richiediAlbo();
            if (w.size() != 3) errore(QStringLiteral("atteso: drop-index <Tabella> <Indice>"));
            d_.exec(QStringLiteral("INSERT INTO CancellaIndici (Albo, Tabella, Indice) VALUES (?, ?, ?)"),
                    {albo_, nome(w[1]), nome(w[2])});
        } else {
            errore(QStringLiteral("riga non riconosciuta: ") + w[0]);
        }
    }

  private:
    [[noreturn]] void errore(const QString& cosa) const {
        throw ErroreDefinizioni(QStringLiteral("Attenzione, errore nelle definizioni"),
                                QStringLiteral("%1:%2: %3").arg(file_).arg(numero_).arg(cosa));
    }
    void richiediAlbo() const {
        if (albo_.isEmpty()) errore(QStringLiteral("manca la riga albo"));
    }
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

    void campo(const QStringList& w) {
        if (w.size() < 2) errore(QStringLiteral("atteso: <Campo> <Tipo> [opzioni]"));
        CampoTabella c;
        c.Campo = nome(w[0]);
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
        if (i < w.size() && w[i] == QStringLiteral("(")) {
            if (i + 2 >= w.size() || w[i + 2] != QStringLiteral(")"))
                errore(QStringLiteral("dimensione non chiusa"));
            c.Dimensione = intero(w[i + 1]);
            i += 3;
        }
        if (c.Tipo == TipoSiNo) {
            c.Required = true;
            c.DefaultValue = QStringLiteral("0");
        }
        if (c.Tipo == TipoTesto || c.Tipo == TipoMemo) c.AllowZeroLength = true;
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
        c.Tabella = tabella_;
        try {
            ValorePredefinito(c);
        } catch (const ErroreDefinizioni&) {
            errore(QStringLiteral("valore predefinito non gestito: ") + c.DefaultValue.toString());
        }
        d_.exec(QStringLiteral(
                    "INSERT INTO CampiTabella (Albo, Tabella, Campo, Tipo, Dimensione, Attributi, Required, "
                    "AllowZeroLength, DefaultValue, NoNullSqlServer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {albo_, tabella_, c.Campo, c.Tipo, c.Dimensione, c.Attributi, c.Required, c.AllowZeroLength,
                 c.DefaultValue, c.NoNullSqlServer});
    }

    // index <Tabella> <Indice> [primary] [unique] [ignorenulls] : <Campo> [desc], ...
    void indice(const QStringList& w) {
        richiediAlbo();
        const qsizetype dp = w.indexOf(QStringLiteral(":"));
        if (w.size() < 3 || dp < 3)
            errore(QStringLiteral("atteso: index <Tabella> <Indice> [opzioni] : <Campi>"));
        const QString t = nome(w[1]), n = nome(w[2]);
        bool primary = false, unique = false, ignoreNulls = false;
        for (qsizetype i = 3; i < dp; ++i) {
            const QString o = w[i].toLower();
            if (o == QStringLiteral("primary"))
                primary = true;
            else if (o == QStringLiteral("unique"))
                unique = true;
            else if (o == QStringLiteral("ignorenulls"))
                ignoreNulls = true;
            else
                errore(QStringLiteral("opzione sconosciuta: ") + w[i]);
        }
        if (primary) unique = true;
        int campi = 0;
        for (qsizetype i = dp + 1; i < w.size(); ++i) {
            if (w[i] == QStringLiteral(",")) continue;
            int attr = 0;
            if (i + 1 < w.size() && w[i + 1].compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0)
                attr = 1;
            d_.exec(QStringLiteral("INSERT INTO CampiIndice (Albo, Tabella, Indice, Campo, Attributi) VALUES "
                                   "(?, ?, ?, ?, ?)"),
                    {albo_, t, n, nome(w[i]), attr});
            ++campi;
            if (attr) ++i;
        }
        if (campi == 0) errore(QStringLiteral("indice senza campi"));
        d_.exec(
            QStringLiteral("INSERT INTO Indici (Albo, Tabella, Indice, \"Primary\", \"Unique\", IgnoreNulls) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {albo_, t, n, primary, unique, ignoreNulls});
    }

    // relation <Relazione> <Table> -> <ForeignTable> [attr=N] : <Campo> = <ForeignName>, ...
    void relazione(const QStringList& w) {
        richiediAlbo();
        const qsizetype dp = w.indexOf(QStringLiteral(":"));
        if (w.size() < 5 || dp < 5 || w[3] != QStringLiteral("->"))
            errore(
                QStringLiteral("atteso: relation <Relazione> <Tabella> -> <TabellaEsterna> [attr=N] : "
                               "<Campo>=<CampoEsterno>"));
        const QString r = nome(w[1]), t = nome(w[2]), ft = nome(w[4]);
        int attr = 0;
        for (qsizetype i = 5; i < dp; ++i) {
            if (w[i].compare(QStringLiteral("attr"), Qt::CaseInsensitive) == 0 && i + 2 < dp &&
                w[i + 1] == QStringLiteral("=")) {
                attr = intero(w[i + 2]);
                i += 2;
            } else {
                errore(QStringLiteral("opzione sconosciuta: ") + w[i]);
            }
        }
        int campi = 0;
        for (qsizetype i = dp + 1; i < w.size(); ++i) {
            if (w[i] == QStringLiteral(",")) continue;
            if (i + 2 >= w.size() || w[i + 1] != QStringLiteral("="))
                errore(QStringLiteral("atteso: <Campo>=<CampoEsterno>"));
            d_.exec(
                QStringLiteral(
                    "INSERT INTO CampiRelazione (Albo, Relazione, Campo, ForeignName) VALUES (?, ?, ?, ?)"),
                {albo_, r, nome(w[i]), nome(w[i + 2])});
            ++campi;
            i += 2;
        }
        if (campi == 0) errore(QStringLiteral("relazione senza campi"));
        d_.exec(QStringLiteral("INSERT INTO Relazioni (Albo, Relazione, \"Table\", ForeignTable, Attributi) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {albo_, r, t, ft, attr});
    }

    db::Connection& d_;
    QString file_;
    QString albo_;
    QString tabella_;
    int numero_ = 0;
};

}  // namespace

void Carica(db::Connection& d, const QString& testo, const QString& nomeFile) {
    db::Transaction t(d);
    Caricatore c(d, nomeFile);
    const QStringList righe = testo.split(u'\n');
    for (int i = 0; i < righe.size(); ++i) {
        QString r = righe[i];
        if (r.endsWith(u'\r')) r.chop(1);
        c.riga(i + 1, r);
    }
    t.commit();
}

QVector<std::pair<QString, QString>> TestiIncorporati() {
    QVector<std::pair<QString, QString>> out;
    QStringList nomi =
        QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString& n : nomi) {
        QFile f(QStringLiteral(":/schema/") + n);
        if (!f.open(QIODevice::ReadOnly))
            throw InfrastructureError(QStringLiteral("Definizioni incorporate illeggibili"), n);
        out.push_back({QStringLiteral("schema/") + n, QString::fromUtf8(f.readAll())});
    }
    if (out.isEmpty()) throw InfrastructureError(QStringLiteral("Definizioni incorporate mancanti"));
    return out;
}

namespace {
void riempi(db::Connection& d) {
    CreaTabelle(d);
    for (const auto& [nome, testo] : TestiIncorporati()) Carica(d, testo, nome);
}
}  // namespace

std::unique_ptr<db::Connection> ApriIncorporate() {
    auto d = db::Connection::open(db::ConnectionOptions::sqlite(QStringLiteral(":memory:"), true));
    riempi(*d);
    return d;
}

void ScriviFile(const QString& percorso) {
    QFile::remove(percorso);
    {
        auto d = db::Connection::open(db::ConnectionOptions::sqlite(percorso, true));
        riempi(*d);
        d->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    QFile::remove(percorso + QStringLiteral("-wal"));
    QFile::remove(percorso + QStringLiteral("-shm"));
}

std::unique_ptr<db::Connection> Apri(const QString& percorso) {
    if (!QFileInfo(percorso).isFile())
        throw InfrastructureError(QStringLiteral("Database mancante"), percorso);
    auto o = db::ConnectionOptions::sqlite(percorso, false);
    o.readOnly = true;
    return db::Connection::open(o);
}

}  // namespace Definizioni
