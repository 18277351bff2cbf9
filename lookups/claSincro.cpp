#include "lookups/claSincro.h"

#include "body/claEnte.h"
#include "common/db/Catalogo.h"
#include "common/db/NomiCampi.h"
#include "common/db/TotaliCapitolo.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/claUtility.h"
#include "shell/Connessioni.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace claSincro {

namespace {

// The main window's status panel "Temp".
constexpr int kPannelloTemp = 2;
// The key shift of the rows that come from body 2.
constexpr qint64 kScostamento2 = 2000000;

QString testoErrore(const std::exception& e) {
    if (const auto* i = dynamic_cast<const InfrastructureError*>(&e)) return i->text();
    return QString::fromUtf8(e.what());
}

// --- rules of the tables ---------------------------------------------------------------

enum class Abbinamento {
    Ordinato,  // ordered merge on the key text; child rows the parent lacks are deleted
    Chiave,    // search by the key column; child rows the parent lacks stay
};

struct Regola {
    Abbinamento abbinamento = Abbinamento::Chiave;
    QStringList chiave;  // key columns, in the order of reading
    // Key text of a row, from the values of the key columns.
    QString (*testo)(const QVariantList& chiave) = nullptr;
};

QString zeri(const QVariant& v, int cifre) {
    const qint64 n = v.toLongLong();
    const QString s = QString::number(n < 0 ? -n : n).rightJustified(cifre, u'0');
    return n < 0 ? u'-' + s : s;
}

const Regola& regolaDi(const QString& tabella) {
    static const Regola pdcF{Abbinamento::Ordinato,
                             {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s},
                             [](const QVariantList& k) {
                                 return k[0].toString() + zeri(k[1], 3) + zeri(k[2], 3) + zeri(k[3], 3) +
                                        zeri(k[4], 3);
                             }};
    static const Regola pdcEP{
        Abbinamento::Ordinato, {u"Mastro"_s, u"Conto"_s, u"Partita"_s}, [](const QVariantList& k) {
            return zeri(k[0], 3) + zeri(k[1], 3) + zeri(k[2], 3);
        }};
    static const Regola cdc{
        Abbinamento::Ordinato, {u"CdC1"_s, u"CdC2"_s, u"CdC3"_s}, [](const QVariantList& k) {
            return zeri(k[0], 5) + zeri(k[1], 5) + zeri(k[2], 5);
        }};
    // The code right-aligned in five characters: codes of digits sort as
    // numbers. A longer code is kept whole, so that two codes never share a key.
    static const Regola pagSca{Abbinamento::Ordinato, {u"Codice"_s, u"Riga"_s}, [](const QVariantList& k) {
                                   return k[0].toString().rightJustified(5, u' ') + zeri(k[1], 5);
                               }};
    static const Regola cig{Abbinamento::Chiave, {u"IdCIG"_s}, nullptr};
    static const Regola codice{Abbinamento::Chiave, {u"Codice"_s}, nullptr};
    const auto nome = [&](QStringView n) { return tabella.compare(n, Qt::CaseInsensitive) == 0; };
    if (nome(u"PianoDeiContiF")) return pdcF;
    if (nome(u"PianoDeiContiEP")) return pdcEP;
    if (nome(u"TabCdC")) return cdc;
    if (nome(u"TabPagSca")) return pagSca;
    if (nome(u"ContrattiCIG")) return cig;
    return codice;
}

// The key condition of a copy by code: the key columns and their values; none
// when the code does not give a key (the whole table is then copied).
struct Condizione {
    QStringList colonne;
    QVariantList valori;
};

Condizione condizioneDi(const QString& tabella, const QVariant& codice) {
    if (!codice.isValid() || codice.isNull()) return {};
    const QString testo = codice.toString();
    claUtility u;
    try {
        if (tabella.compare(u"PianoDeiContiF", Qt::CaseInsensitive) == 0) {
            u.ScomponiPdcF(testo);
            if (u.Tipo.isEmpty()) return {};
            return {regolaDi(tabella).chiave, {u.Tipo, u.Titolo, u.Categoria, u.Capitolo, u.Voce}};
        }
        if (tabella.compare(u"PianoDeiContiEP", Qt::CaseInsensitive) == 0) {
            u.ScomponiPdcEP(testo);
            if (u.Mastro == 0) return {};
            return {regolaDi(tabella).chiave, {u.Mastro, u.Conto, u.Partita}};
        }
        if (tabella.compare(u"TabCdC", Qt::CaseInsensitive) == 0) {
            u.ScomponiCdC(testo);
            if (u.CdC1 == 0) return {};
            return {regolaDi(tabella).chiave, {u.CdC1, u.CdC2, u.CdC3}};
        }
    } catch (const claUtility::Overflow&) {
        return {};
    }
    if (tabella.compare(u"TabPagSca", Qt::CaseInsensitive) == 0) return {{u"Codice"_s}, {testo}};
    return {regolaDi(tabella).chiave, {codice}};
}

// --- rows ----------------------------------------------------------------------------------

// Rows held in memory, one after the other in one array.
struct Righe {
    QStringList colonne;
    QVector<QVariant> valori;

    qsizetype conta() const { return colonne.isEmpty() ? 0 : valori.size() / colonne.size(); }
    const QVariant* riga(qsizetype i) const { return valori.constData() + i * colonne.size(); }
    int indice(const QString& nome) const { return indiceDi(colonne, nome); }
    static int indiceDi(const QStringList& colonne, const QString& nome) {
        for (qsizetype i = 0; i < colonne.size(); ++i)
            if (colonne[i].compare(nome, Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    }
};

QStringList colonneDi(const db::Query& q) {
    QStringList c;
    for (int i = 0; i < q.columnCount(); ++i) c << q.columnName(i);
    return c;
}

Righe leggi(db::Connection& c, const QString& sql, const QVariantList& valori) {
    Righe r;
    db::Query q = c.query(sql, valori);
    r.colonne = colonneDi(q);
    const int n = int(r.colonne.size());
    while (q.next())
        for (int i = 0; i < n; ++i) r.valori.push_back(q.value(i));
    return r;
}

bool stessoValore(const QVariant& a, const QVariant& b) {
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb) return na && nb;
    // The common types of both drivers compared directly; the rest by QVariant.
    const int t = a.metaType().id();
    if (t == b.metaType().id()) {
        switch (t) {
            case QMetaType::QString:
                return *static_cast<const QString*>(a.constData()) ==
                       *static_cast<const QString*>(b.constData());
            case QMetaType::LongLong:
                return *static_cast<const qlonglong*>(a.constData()) ==
                       *static_cast<const qlonglong*>(b.constData());
            case QMetaType::Int:
                return *static_cast<const int*>(a.constData()) == *static_cast<const int*>(b.constData());
            default:
                break;
        }
    }
    return a == b;
}

// The child rows by key: by number when the parent's key is a number, by text
// when it is a text.
class IndiceChiavi {
  public:
    explicit IndiceChiavi(bool testo) : testo_(testo) {}
    void metti(const QVariant& v, int riga) {
        qint64 n = 0;
        if (numero(v, n))
            numeri_.insert(n, riga);
        else
            testi_.insert(testo(v), riga);
    }
    // The row of the key, -1 when none.
    int trova(const QVariant& v) const {
        qint64 n = 0;
        if (numero(v, n)) return numeri_.value(n, -1);
        return testi_.value(testo(v), -1);
    }
    // Whether two values are the same key.
    bool uguali(const QVariant& a, const QVariant& b) const {
        qint64 x = 0, y = 0;
        const bool na = numero(a, x), nb = numero(b, y);
        if (na || nb) return na && nb && x == y;
        return testo(a) == testo(b);
    }
    void riserva(qsizetype n) {
        if (testo_)
            testi_.reserve(n);
        else
            numeri_.reserve(n);
    }

  private:
    bool numero(const QVariant& v, qint64& n) const {
        if (testo_ || v.isNull()) return false;
        switch (v.metaType().id()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::UInt:
            case QMetaType::UChar:
            case QMetaType::SChar:
                n = v.toLongLong();
                return true;
            default: {
                const double d = v.toDouble();
                if (std::floor(d) != d || std::abs(d) > 9e15) return false;
                n = qint64(d);
                return true;
            }
        }
    }
    QString testo(const QVariant& v) const {
        if (v.isNull()) return {};
        if (testo_) return v.toString();
        return QString::number(v.toDouble(), 'g', 17);
    }
    bool testo_;
    QHash<qint64, int> numeri_;
    QHash<QString, int> testi_;
};

// --- the copy of one table into one child -------------------------------------------------

class Copia {
  public:
    Copia(db::Connection& padre, db::Connection& figlia, const QString& tabella, const Regola& regola,
          const QString& codiceFiglia, Riepilogo& conti)
        : padreCn_(padre),
          figlia_(figlia),
          tabella_(Dialect::identifier(tabella)),
          regola_(regola),
          codiceFiglia_(codiceFiglia),
          conti_(conti),
          scrittore_(figlia, tabella) {}

    // The same statement read on both sides. The four tables of the ordered
    // merge are held whole (they are sorted by key text); the rows of the
    // others are compared as the parent's statement gives them.
    void esegui(const QString& sql, const QVariantList& valori, bool erroriEliminazione) {
        figli_ = leggi(figlia_, sql, valori);
        db::Query q;
        bool vuoto = false;
        if (regola_.abbinamento == Abbinamento::Ordinato) {
            padre_ = leggi(padreCn_, sql, valori);
            vuoto = padre_.conta() == 0;
        } else {
            q = padreCn_.query(sql, valori);
            padre_.colonne = colonneDi(q);
            vuoto = !q.next();
        }
        prepara();
        // A parent without rows and a child with exactly one: the deletion of
        // one key in the parent reaches the child.
        if (vuoto) {
            if (figli_.conta() == 1) {
                if (erroriEliminazione) {
                    elimina(figli_.riga(0));
                } else {
                    // A row still referenced elsewhere stays, without a message.
                    db::Transaction punto(figlia_);
                    try {
                        elimina(figli_.riga(0));
                        punto.commit();
                    } catch (const InfrastructureError&) {
                        punto.rollback();
                    }
                }
            }
            return;
        }
        if (regola_.abbinamento == Abbinamento::Ordinato)
            fusione();
        else
            ricerca(q);
        // A numeric key written by value may be the child's identity column.
        if (aggiunte_ > 0 && regola_.abbinamento == Abbinamento::Chiave && !chiaveTesto_)
            avanzaContatore(regola_.chiave.front());
    }

  private:
    void prepara() {
        mappa_.resize(padre_.colonne.size());
        for (qsizetype i = 0; i < padre_.colonne.size(); ++i) {
            mappa_[i] = figli_.indice(padre_.colonne[i]);
            if (mappa_[i] < 0)
                throw InfrastructureError(u"Il campo "_s + NomiCampi::proprio(padre_.colonne[i]) +
                                          u" non esiste nella tabella "_s + tabella_ + u" dell'azienda "_s +
                                          codiceFiglia_);
        }
        for (const QString& k : regola_.chiave) {
            const int p = padre_.indice(k);
            if (p < 0)
                throw InfrastructureError(u"Il campo "_s + k + u" non esiste nella tabella "_s + tabella_);
            chiaveP_ << p;
            chiaveF_ << mappa_[p];
        }
        QStringList w;
        for (const QString& k : regola_.chiave) w << Dialect::identifier(k) + u" = ?"_s;
        dove_ = w.join(u" AND "_s);
    }

    static QVariantList chiave(const QVariant* riga, const QVector<int>& indici) {
        QVariantList k;
        k.reserve(indici.size());
        for (int i : indici) k << riga[i];
        return k;
    }

    void aggiungi(const QVariant* p) {
        for (qsizetype i = 0; i < padre_.colonne.size(); ++i) scrittore_.set(padre_.colonne[i], p[i]);
        scrittore_.insert();
        ++aggiunte_;
        ++conti_.Aggiunte;
    }

    // The field copy rule: a field is written when its value differs from the
    // child's (a Null and an empty text differ); equal values stay untouched.
    bool aggiorna(const QVariant* p, const QVariant* c) {
        qsizetype i = 0;
        const qsizetype n = padre_.colonne.size();
        while (i < n && stessoValore(p[i], c[mappa_[i]])) ++i;
        if (i == n) return false;
        db::RecordWriter w(figlia_, tabella_);
        for (; i < n; ++i)
            if (!stessoValore(p[i], c[mappa_[i]])) w.set(padre_.colonne[i], p[i]);
        w.update(dove_, chiave(c, chiaveF_));
        ++conti_.Aggiornate;
        return true;
    }

    void elimina(const QVariant* c) {
        figlia_.exec(u"DELETE FROM "_s + tabella_ + u" WHERE "_s + dove_, chiave(c, chiaveF_));
        ++conti_.Eliminate;
    }

    void fusione() {
        // Both sides in the order of their key texts, the order the merge compares in.
        struct Voce {
            QString k;
            int i;
        };
        const auto ordina = [this](const Righe& righe, const QVector<int>& indici) {
            QVector<Voce> v;
            v.reserve(righe.conta());
            for (int i = 0; i < righe.conta(); ++i)
                v.push_back({regola_.testo(chiave(righe.riga(i), indici)), i});
            std::stable_sort(v.begin(), v.end(), [](const Voce& a, const Voce& b) { return a.k < b.k; });
            return v;
        };
        const QVector<Voce> p = ordina(padre_, chiaveP_);
        const QVector<Voce> c = ordina(figli_, chiaveF_);
        qsizetype j = 0;
        for (qsizetype i = 0; i < p.size();) {
            if (j >= c.size() || p[i].k < c[j].k) {
                aggiungi(padre_.riga(p[i].i));
                ++i;
            } else if (p[i].k > c[j].k) {
                elimina(figli_.riga(c[j].i));
                ++j;
            } else {
                aggiorna(padre_.riga(p[i].i), figli_.riga(c[j].i));
                ++i;
                ++j;
            }
        }
        // Child rows after the last parent key stay as they are.
    }

    // q stands on the parent's first row.
    void ricerca(db::Query& q) {
        const int kp = chiaveP_.front(), kf = chiaveF_.front();
        const int n = int(padre_.colonne.size());
        QVariantList p(n);
        for (int i = 0; i < n; ++i) p[i] = q.value(i);
        // Compared as text when the parent's key is a text, else as a number.
        chiaveTesto_ = p[kp].metaType().id() == QMetaType::QString;
        IndiceChiavi trovate(chiaveTesto_);
        const qsizetype figlie = figli_.conta();
        // Both sides come in key order, so the child row found is usually the
        // one after the last: the index of every key is made only when it is not.
        bool indice = false;
        qsizetype prossima = 0;
        const auto cerca = [&](const QVariant& k) -> int {
            if (prossima < figlie && trovate.uguali(figli_.riga(prossima)[kf], k) &&
                (prossima == 0 || !trovate.uguali(figli_.riga(prossima - 1)[kf], k)))
                return int(prossima++);
            if (!indice) {
                trovate.riserva(figli_.conta());
                // The first child row of a key is the one found.
                for (qsizetype j = figli_.conta() - 1; j >= 0; --j) trovate.metti(figli_.riga(j)[kf], int(j));
                indice = true;
            }
            const int f = trovate.trova(k);
            if (f >= 0 && f < figlie) prossima = f + 1;
            return f;
        };
        do {
            for (int i = 0; i < n; ++i) p[i] = q.value(i);
            const int f = cerca(p[kp]);
            if (f >= 0) {
                aggiorna(p.constData(), figli_.riga(f));
            } else {
                aggiungi(p.constData());
                // A later parent row of the same key finds this one.
                const qsizetype nuova = figli_.valori.size();
                figli_.valori.resize(nuova + figli_.colonne.size());
                for (int i = 0; i < n; ++i) figli_.valori[nuova + mappa_[i]] = p[i];
                if (indice) trovate.metti(p[kp], int(figli_.conta() - 1));
            }
        } while (q.next());
    }

    // A key written by value into an identity column: the child's own next row
    // gets a higher one.
    void avanzaContatore(const QString& colonna) {
        const QString sql = figlia_.dialect().identityPast(tabella_, colonna);
        if (!sql.isEmpty()) figlia_.scalar(sql);
    }

    db::Connection& padreCn_;
    db::Connection& figlia_;
    QString tabella_;
    const Regola& regola_;
    Righe padre_;
    QString codiceFiglia_;
    Riepilogo& conti_;
    db::RecordWriter scrittore_;
    Righe figli_;
    QVector<int> mappa_;  // parent column -> child column
    QVector<int> chiaveP_, chiaveF_;
    QString dove_;
    int aggiunte_ = 0;
    bool chiaveTesto_ = false;  // the parent's key is a text
};

QString ordinamento(const Regola& r) {
    QStringList o;
    for (const QString& k : r.chiave) o << Dialect::identifier(k);
    return u" ORDER BY "_s + o.join(u", "_s);
}

// Shows the error of a table's copy.
void mostraErrore(const QString& tabella, const QString& errore) {
    Seams::prompt().message(
        u"Errore durante la sincronizzazione della tabella "_s + tabella + u":\n"_s + errore, Buttons::Ok,
        Icon::None);
}

// Opens a body's database by the shell's naming.
std::unique_ptr<db::Connection> apriAzienda(const QString& codice, bool soloLettura) {
    bool ok = false;
    const int n = codice.toInt(&ok);
    if (!ok || n <= 0) throw InfrastructureError(u"Codice azienda non valido: "_s + codice);
    db::ConnectionOptions o = Globale::OpzioniAzienda(n);
    o.readOnly = soloLettura;
    return db::Connection::open(o);
}

}  // namespace

// --- plan ------------------------------------------------------------------------------------

bool Motore::CtrlTabellaSincro(const QString& tabella, int tipo) const {
    try {
        RunState& r = Globale::Run();
        if (!r.cnDitte) return false;
        QString sql = u"SELECT COUNT(*) FROM TabelleSincro WHERE 1 = 1"_s;
        QVariantList valori;
        if (!tabella.isEmpty()) {
            sql += u" AND Tabella = ?"_s;
            valori << tabella;
        }
        const QString azienda = QString::number(r.AziendaCorrente);
        if (tipo == Padre) {
            sql += u" AND TRIM(AziendaPadre) = ?"_s;
            valori << azienda;
        } else if (tipo == Figlia) {
            sql += u" AND TRIM(AziendaFiglia) = ?"_s;
            valori << azienda;
        }
        return r.cnDitte->scalarInt(sql, valori) > 0;
    } catch (const std::exception& e) {
        // The answer is no, without a message; the log keeps why.
        Errori::Registra(e, u"CtrlTabellaSincro"_s);
        return false;
    }
}

Riepilogo Motore::SincronizzaTabella(const QString& tabella, const QVariant& codice) {
    Riepilogo conti;
    RunState& r = Globale::Run();
    QStringList figlie;
    const Regola& regola = regolaDi(tabella);
    QString sql;
    QVariantList valori;
    try {
        if (!r.cnDitte || !r.cnAzienda) return conti;
        db::Query q = r.cnDitte->query(
            u"SELECT AziendaFiglia FROM TabelleSincro WHERE Tabella = ? AND TRIM(AziendaPadre) = ? "
            "AND AziendaFiglia IS NOT NULL"_s,
            {tabella, QString::number(r.AziendaCorrente)});
        while (q.next()) figlie << q.text(0).trimmed();
        if (figlie.isEmpty()) return conti;
        // A plan row naming a table this copy may not write reaches no child.
        if (!TabellaCopiabile(tabella))
            throw InfrastructureError(u"la tabella non è tra quelle copiate tra aziende"_s);
        const Condizione cond = condizioneDi(tabella, codice);
        // The table's name comes from the plan: a plain name only (identifier() refuses anything else).
        sql = u"SELECT * FROM "_s + Dialect::identifier(tabella);
        if (!cond.colonne.isEmpty()) {
            QStringList w;
            for (const QString& k : cond.colonne) w << Dialect::identifier(k) + u" = ?"_s;
            sql += u" WHERE "_s + w.join(u" AND "_s);
            valori = cond.valori;
        }
        sql += ordinamento(regola);
    } catch (const std::exception& e) {
        mostraErrore(tabella, testoErrore(e));
        return conti;
    }

    const bool pagSca = tabella.compare(u"TabPagSca", Qt::CaseInsensitive) == 0;
    for (const QString& figlia : figlie) {
        std::unique_ptr<db::Connection> cn;
        try {
            cn = apriAzienda(figlia, false);
        } catch (const std::exception& e) {
            mostraErrore(tabella, testoErrore(e));
            break;
        }
        try {
            db::Transaction t(*cn);
            Riepilogo questa;
            Copia(*r.cnAzienda, *cn, tabella, regola, figlia, questa).esegui(sql, valori, pagSca);
            t.commit();
            ++conti.Figlie;
            conti.Aggiunte += questa.Aggiunte;
            conti.Aggiornate += questa.Aggiornate;
            conti.Eliminate += questa.Eliminate;
        } catch (const std::exception& e) {
            // The child's transaction is rolled back: it keeps its rows as they were.
            mostraErrore(tabella, testoErrore(e));
            if (pagSca) break;
        }
        Seams::progress().keepAlive();
    }
    return conti;
}

// --- movements -----------------------------------------------------------------------------

const QStringList& Motore::TabelleMovimenti() {
    static const QStringList t = {
        u"PrevFinGest"_s,
        u"PrevFinGestVar"_s,
        u"PrevFinGestVarTesta"_s,
        u"PrevEC"_s,
        u"Determinazioni"_s,
        u"Impegni"_s,
        u"ImpegniRighe"_s,
        u"ImpegniRigheCdC"_s,
        u"Accertamenti"_s,
        u"AccertamentiRighe"_s,
        u"Distinte"_s,
        u"Reversali"_s,
        u"ReversaliRighe"_s,
        u"Mandati"_s,
        u"MandatiRighe"_s,
        u"PrimaNotaTesta"_s,
        u"PrimaNotaRighe"_s,
        u"PrimaNotaCdC"_s,
        u"PrimaNotaScad"_s,
        u"PrimaNotaFin"_s,
        u"PrimaNotaIva"_s,
        u"GestioneAvanzo"_s,
    };
    return t;
}

bool Motore::TabellaCopiabile(const QString& tabella) {
    const Catalogo::Tabella* t = Catalogo::table(tabella, u"Aziende"_s);
    if (!t || t->isWorkTable()) return false;
    static const QStringList documenti = {u"Ricevute"_s, u"RicevuteRighe"_s, u"CodaChiamate"_s};
    const auto tra = [&](const QStringList& l) {
        return std::any_of(l.begin(), l.end(),
                           [&](const QString& n) { return n.compare(t->name, Qt::CaseInsensitive) == 0; });
    };
    return !tra(TabelleMovimenti()) && !tra(documenti);
}

namespace {

enum class Trattamento { Copia, Sposta, Salta };

// How a column of a movement table reaches body 3. Names are the written ones
// (the server kind reports them in lower case).
Trattamento trattamento(const QString& tabella, const QString& colonna) {
    static const QStringList spostate = {
        u"NumReg"_s,  u"Determinazione"_s, u"Mandato"_s,      u"Reversale"_s,    u"Distinta"_s,
        u"Impegno"_s, u"ProgressivoI"_s,   u"Accertamento"_s, u"ProgressivoA"_s, u"NumRegPN"_s};
    static const QStringList lasciate = {u"PrevFinGest"_s,   u"PrevFinGestVar"_s, u"PrevEC"_s,
                                         u"PrimaNotaScad"_s, u"MandatiRighe"_s,   u"ReversaliRighe"_s,
                                         u"GestioneAvanzo"_s};
    static const QStringList invariate = {u"PrimaNotaRighe"_s, u"PrimaNotaFin"_s, u"PrimaNotaCdC"_s};
    if (spostate.contains(colonna)) return Trattamento::Sposta;
    const bool progressivo = colonna == u"Progressivo";
    const bool riga = colonna == u"Riga";
    if (!progressivo && !riga) return Trattamento::Copia;
    if (lasciate.contains(tabella)) {
        // Left to body 3 where it numbers the column itself; a column it does
        // not number is copied as it is (the shifted registration number keeps
        // the key apart from body 1's).
        const Catalogo::Colonna* c = Catalogo::column(tabella, colonna);
        return c && c->autoIncrement ? Trattamento::Salta : Trattamento::Copia;
    }
    if (invariate.contains(tabella) || (riga && tabella == u"ImpegniRigheCdC")) return Trattamento::Copia;
    // A 16-bit row number cannot hold the shift; the shifted registration
    // number already keeps the row apart from body 1's.
    const Catalogo::Colonna* c = Catalogo::column(tabella, colonna);
    if (c && (c->type == FieldType::Integer || c->type == FieldType::Byte)) return Trattamento::Copia;
    return Trattamento::Sposta;
}

// The written form of a column: the catalogue's, when it knows the table.
QString nomeScritto(const QString& tabella, const QString& colonna) {
    const Catalogo::Colonna* c = Catalogo::column(tabella, colonna);
    return c ? c->name : NomiCampi::proprio(colonna);
}

// Restores the main window's pointer-independent state at the end of the run.
struct FineMovimenti {
    ~FineMovimenti() {
        Seams::progress().setPercent(-1);
        Seams::progress().setStatus(kPannelloTemp, QString());
    }
};

}  // namespace

void Motore::SincronizzaMovimenti() {
    RunState& r = Globale::Run();
    if (Globale::Ente().CodCliente != u"ZAPU3") return;
    if (r.AziendaCorrente != 3) {
        Seams::prompt().error(
            u"Attenzione, la sincronizzazione dei movimenti deve essere eseguita solo sull'azienda 3"_s);
        return;
    }
    if (Seams::prompt().message(u"Confermi la sincronizzazione dei movimenti?"_s, Buttons::YesNo,
                                Icon::Question) != Answer::Yes)
        return;
    QString resoconto;
    FineMovimenti fine;
    try {
        db::Connection& c3 = *r.cnAzienda;
        const QStringList& tabelle = TabelleMovimenti();
        const int anno = r.AnnoCorrente;
        db::Transaction t(c3);
        for (auto it = tabelle.crbegin(); it != tabelle.crend(); ++it)
            c3.exec(u"DELETE FROM "_s + Dialect::identifier(*it) + u" WHERE Anno = ?"_s, {anno});
        for (int n = 1; n <= 2; ++n) {
            std::unique_ptr<db::Connection> cn = apriAzienda(QString::number(n), true);
            const qint64 scostamento = n == 2 ? kScostamento2 : 0;
            for (int i = 0; i < tabelle.size(); ++i) {
                const QString& tab = tabelle[i];
                const double quota =
                    double(i + tabelle.size() * (n - 1)) * 100.0 / double(tabelle.size() * 2);
                Seams::progress().setPercent(int(std::lround(quota)));
                Seams::progress().keepAlive();
                const QString nome = Dialect::identifier(tab);
                db::Query q = cn->query(u"SELECT * FROM "_s + nome + u" WHERE Anno = ?"_s, {anno});
                struct Colonna {
                    int indice;
                    QString nome;
                    bool sposta;
                };
                QVector<Colonna> colonne;
                for (int k = 0; k < q.columnCount(); ++k) {
                    const QString col = nomeScritto(tab, q.columnName(k));
                    const Trattamento tr = trattamento(tab, col);
                    if (tr != Trattamento::Salta) colonne.push_back({k, col, tr == Trattamento::Sposta});
                }
                db::RecordWriter w(c3, tab);
                qint64 lette = 0;
                while (q.next()) {
                    for (const Colonna& col : colonne) {
                        QVariant v = q.value(col.indice);
                        if (col.sposta && !v.isNull()) v = v.toLongLong() + scostamento;
                        w.set(col.nome, v);
                    }
                    w.insert();
                    ++lette;
                }
                q = db::Query();
                // Keys written by value into a column body 3 numbers itself.
                for (const Colonna& col : colonne) {
                    const Catalogo::Colonna* cc = Catalogo::column(tab, col.nome);
                    if (cc && cc->autoIncrement) {
                        const QString s = c3.dialect().identityPast(nome, col.nome);
                        if (!s.isEmpty()) c3.scalar(s);
                    }
                }
                const qint64 inTre =
                    c3.scalarInt(u"SELECT COUNT(*) FROM "_s + nome + u" WHERE Anno = ?"_s, {anno});
                resoconto += u"Azienda "_s + QString::number(n) + u" - Tabella "_s + tab + u": "_s +
                             QString::number(lette) + u'\n';
                resoconto += u"Azienda 3 - Tabella "_s + tab + u": "_s + QString::number(inTre) + u'\n';
            }
        }
        // The movements came in bulk: the chapters' totals are rebuilt once.
        TotaliCapitolo::Ricostruisci(c3);
        t.commit();
        FinestraTesto::mostra(resoconto);
    } catch (const std::exception& e) {
        Seams::prompt().message(u"Errore durante la sincronizzazione dei movimenti:\n"_s + testoErrore(e),
                                Buttons::Ok, Icon::None);
    }
}

Motore& Istanza() {
    return Globale::Run().parte<Motore>();
}

}  // namespace claSincro
