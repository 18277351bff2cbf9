#include "common/db/CopiaTabella.h"

#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/db/NomiCampi.h"
#include "common/run/Errors.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Riga = QVariantList;

int indiceDi(const QStringList& colonne, const QString& nome) {
    for (qsizetype i = 0; i < colonne.size(); ++i)
        if (colonne[i].compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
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

// This table's rows by key: by number when the source's key is a number, by
// text when it is a text.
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

// The current row of a statement, the columns of the indexes in their order.
Riga riga(const db::Query& q, const QVector<int>& indici) {
    Riga r(indici.size());
    QVariant* v = r.data();
    for (qsizetype j = 0; j < indici.size(); ++j) v[j] = q.value(indici[j]);
    return r;
}

// The rows of a statement, the given columns in their order.
std::vector<Riga> leggiRighe(db::Connection& c, const QString& sql, const QVariantList& valori,
                             const QStringList& colonne) {
    db::Query q = c.query(sql, valori);
    QVector<int> indici;
    for (const QString& n : colonne) indici << q.indexOf(n);
    std::vector<Riga> righe;
    while (q.next()) righe.push_back(riga(q, indici));
    return righe;
}

}  // namespace

int CopiaTabella(db::Connection& da, db::Connection& a, const QString& Tabella,
                 const CondizioneCopia& Condizione, const QStringList& Chiave,
                 const TranscodificaCopia& Transcodifica, const OpzioniCopia& Opzioni) {
    const QString t = Dialect::identifier(Tabella);
    const bool abbina = !Chiave.isEmpty() && Opzioni.Abbinamento != AbbinamentoCopia::Aggiorna;
    const QString dove = Condizione.sql.isEmpty() ? QString() : u" WHERE "_s + Condizione.sql;
    QString ordine;
    if (abbina) {
        QStringList o;
        for (const QString& k : Chiave) o << Dialect::identifier(k);
        ordine = u" ORDER BY "_s + o.join(u", "_s);
    }
    QStringList qui;
    {
        db::Query q = a.query(u"SELECT * FROM "_s + t + u" WHERE 1 = 0"_s);
        // Names as written in the schema: the server gives them in lower case.
        for (const QString& n : q.columnNames()) qui << NomiCampi::proprio(n);
    }
    const auto tralasciata = [&](const QString& c) { return indiceDi(Opzioni.Tralasciate, c) >= 0; };

    // The columns written (named as here) and the source's rows in their order.
    QStringList colonne;
    std::vector<Riga> righe;
    {
        db::Query q = da.query(u"SELECT * FROM "_s + t + dove + ordine, Condizione.valori);
        QVector<int> indici;
        QString mancante;  // a source column missing here: an error once there is a row to write
        if (Opzioni.ColonneOrigine) {
            for (int i = 0; i < q.columnCount(); ++i) {
                const int j = indiceDi(qui, q.columnName(i));
                if (j < 0) {
                    if (mancante.isEmpty()) mancante = NomiCampi::proprio(q.columnName(i));
                    continue;
                }
                if (tralasciata(qui[j])) continue;
                colonne << qui[j];
                indici << i;
            }
        } else {
            for (const QString& c : qui) {
                if (tralasciata(c)) continue;
                const int i = q.indexOf(c);
                if (i < 0)
                    throw InfrastructureError(u"Il campo "_s + c + u" non esiste nella tabella "_s + Tabella +
                                              u" d'origine"_s);
                colonne << c;
                indici << i;
            }
        }
        while (q.next()) {
            if (!mancante.isEmpty())
                throw InfrastructureError(
                    u"Il campo "_s + mancante + u" non esiste nella tabella "_s + Tabella +
                    (Opzioni.NomeDestinazione.isEmpty() ? QString() : u' ' + Opzioni.NomeDestinazione));
            Riga r = riga(q, indici);
            if (Transcodifica) Transcodifica(colonne, r);
            righe.push_back(std::move(r));
        }
    }
    QVector<int> chiave;
    for (const QString& k : Chiave) {
        const int i = indiceDi(colonne, k);
        if (i < 0) throw InfrastructureError(u"Il campo "_s + k + u" non esiste nella tabella "_s + Tabella);
        chiave << i;
    }

    QStringList nomi, doveChiave;
    for (const QString& c : colonne) nomi << Dialect::identifier(c);
    for (int i : chiave) doveChiave << Dialect::identifier(colonne[i]) + u" = ?"_s;
    const QString perChiave = doveChiave.join(u" AND "_s);
    const QString inserisci = u"INSERT INTO "_s + t + u" ("_s + nomi.join(u", "_s) + u") VALUES ("_s +
                              QStringList(nomi.size(), u"?"_s).join(u", "_s) + u")"_s;
    const auto chiaveDi = [&](const Riga& r) {
        QVariantList k;
        k.reserve(chiave.size());
        for (int i : chiave) k << r[i];
        return k;
    };
    EsitoCopia esito;
    const auto aggiungi = [&](const Riga& r) {
        a.exec(inserisci, r);
        ++esito.Aggiunte;
    };
    const auto elimina = [&](const Riga& r) {
        a.exec(u"DELETE FROM "_s + t + u" WHERE "_s + perChiave, chiaveDi(r));
        ++esito.Eliminate;
    };
    // Only the fields whose value differs are written; a row that is the same stays untouched.
    const auto allinea = [&](const Riga& p, const Riga& c) {
        const qsizetype n = colonne.size();
        qsizetype i = 0;
        while (i < n && stessoValore(p[i], c[i])) ++i;
        if (i == n) return;
        db::RecordWriter w(a, Tabella);
        for (; i < n; ++i)
            if (!stessoValore(p[i], c[i])) w.set(colonne[i], p[i]);
        w.update(perChiave, chiaveDi(c));
        ++esito.Aggiornate;
    };

    if (chiave.isEmpty()) {
        for (const Riga& r : righe) aggiungi(r);
    } else if (!abbina) {
        QStringList imposta;
        for (const QString& n : nomi) imposta << n + u" = ?"_s;
        const QString aggiorna =
            u"UPDATE "_s + t + u" SET "_s + imposta.join(u", "_s) + u" WHERE "_s + perChiave;
        for (const Riga& r : righe) {
            if (a.exec(aggiorna, r + chiaveDi(r)) > 0) {
                ++esito.Aggiornate;
                continue;
            }
            aggiungi(r);
        }
    } else {
        std::vector<Riga> presenti =
            leggiRighe(a, u"SELECT * FROM "_s + t + dove + ordine, Condizione.valori, colonne);
        if (righe.empty()) {
            if (presenti.size() == 1 && Opzioni.SorgenteVuota == SorgenteVuotaCopia::Elimina) {
                elimina(presenti[0]);
            } else if (presenti.size() == 1 && Opzioni.SorgenteVuota == SorgenteVuotaCopia::EliminaSePuo) {
                // A row still referenced elsewhere stays, without a message.
                db::Transaction punto(a);
                try {
                    elimina(presenti[0]);
                    punto.commit();
                } catch (const InfrastructureError&) {
                    punto.rollback();
                }
            }
        } else if (Opzioni.Abbinamento == AbbinamentoCopia::Fusione) {
            // Both sides in the order of their key texts, the order the merge compares in.
            struct Voce {
                QString k;
                int i;
            };
            const auto ordina = [&](const std::vector<Riga>& l) {
                QVector<Voce> v;
                v.reserve(qsizetype(l.size()));
                for (int i = 0; i < int(l.size()); ++i) v.push_back({Opzioni.TestoChiave(chiaveDi(l[i])), i});
                std::stable_sort(v.begin(), v.end(), [](const Voce& x, const Voce& y) { return x.k < y.k; });
                return v;
            };
            const QVector<Voce> p = ordina(righe);
            const QVector<Voce> c = ordina(presenti);
            qsizetype j = 0;
            for (qsizetype i = 0; i < p.size();) {
                if (j >= c.size() || p[i].k < c[j].k) {
                    aggiungi(righe[p[i].i]);
                    ++i;
                } else if (p[i].k > c[j].k) {
                    elimina(presenti[c[j].i]);
                    ++j;
                } else {
                    allinea(righe[p[i].i], presenti[c[j].i]);
                    ++i;
                    ++j;
                }
            }
            // Rows here after the source's last key stay as they are.
        } else {
            const int k = chiave.front();
            // Compared as text when the source's key is a text, else as a number.
            IndiceChiavi trovate(righe.front()[k].metaType().id() == QMetaType::QString);
            // The first row of a key is the one found.
            for (qsizetype j = qsizetype(presenti.size()) - 1; j >= 0; --j)
                trovate.metti(presenti[j][k], int(j));
            for (const Riga& r : righe) {
                const int f = trovate.trova(r[k]);
                if (f >= 0) {
                    allinea(r, presenti[f]);
                } else {
                    aggiungi(r);
                    // A later source row of the same key finds this one.
                    presenti.push_back(r);
                    trovate.metti(r[k], int(presenti.size() - 1));
                }
            }
        }
    }
    // Keys written by value into a column this table numbers itself: its own
    // next row gets a higher one.
    if (Opzioni.AvanzaContatori && esito.Aggiunte > 0) {
        for (const QString& c : colonne) {
            const Catalogo::Colonna* cc = Catalogo::column(Tabella, c);
            if (!cc || !cc->autoIncrement) continue;
            const QString sql = a.dialect().identityPast(t, c);
            if (!sql.isEmpty()) a.scalar(sql);
        }
    }
    if (Opzioni.Esito) *Opzioni.Esito = esito;
    return int(righe.size());
}
