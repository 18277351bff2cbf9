#pragma once
// A record class's mapping table: the table it lives in and its column <-> member
// pairs, declared once, in one form for every record class. Loading, saving only
// the columns that changed and the partial-read check come from it:
//
//   const MappaRecord<claTabPag> kMappa("claTabPag", "TabPag", {
//       {"Codice", &claTabPag::Codice},
//       {"FlAvvenuto", &claTabPag::FlAvvenuto},
//   });
//
// Every mapping table registers itself; Mappa::controlla() walks them against
// the column catalogue, so a misspelt column or a member of the wrong kind fails
// the tests, not a user's save.

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/security/Segreti.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <initializer_list>
#include <utility>
#include <variant>

namespace Mappa {

// The kind of a member, and so the column types it fits.
enum class Genere { Testo, Importo, SiNo, Intero, Data, Reale, DataOra };

struct Descrizione {
    QString classe;
    QString tabella;
    QVector<std::pair<QString, Genere>> colonne;
};

void registra(const Descrizione* d);
void rimuovi(const Descrizione* d);
// Every mapping table of the program (of the parts linked in).
QVector<const Descrizione*> tutte();
// The faults of the given mappings against the catalogue, one line each: a
// table or column the definitions lack, a member whose kind does not fit the
// column's type. Empty when all is well.
QStringList controlla(const QVector<const Descrizione*>& mappe);

}  // namespace Mappa

template <class R>
class MappaRecord {
  public:
    using Membro =
        std::variant<QString R::*, Amount R::*, bool R::*, int R::*, QDate R::*, double R::*, QDateTime R::*>;
    struct Campo {
        const char* colonna;
        Membro membro;
        bool cifrato = false;  // a secret: stored encrypted, held in clear in the member
    };

    // Columns the record's own code reads and writes (a field of a nested value,
    // a value held outside the record) can be listed in aMano with their kind:
    // they are checked against the catalogue and listed in descrizione(), but
    // leggi, valori, assegna, azzera and scrivi leave them alone.
    MappaRecord(const char* classe, const char* tabella, std::initializer_list<Campo> campi,
                std::initializer_list<std::pair<const char*, Mappa::Genere>> aMano = {})
        : campi_(campi) {
        d_.classe = QString::fromLatin1(classe);
        d_.tabella = QString::fromLatin1(tabella);
        for (const Campo& c : campi_)
            d_.colonne.push_back(
                {QString::fromLatin1(c.colonna), static_cast<Mappa::Genere>(c.membro.index())});
        for (const auto& [colonna, genere] : aMano)
            d_.colonne.push_back({QString::fromLatin1(colonna), genere});
        Mappa::registra(&d_);
    }
    ~MappaRecord() { Mappa::rimuovi(&d_); }
    MappaRecord(const MappaRecord&) = delete;
    MappaRecord& operator=(const MappaRecord&) = delete;

    const QString& tabella() const { return d_.tabella; }
    const Mappa::Descrizione& descrizione() const { return d_; }

    // Reads every mapped column of the current row into r, column by column. A
    // yes/no column that is Null stops the reading with InfrastructureError: the
    // caller must not keep a half-read record. Returns the values read, as
    // valori() gives them, for a later save of the changed columns only; a secret
    // stored in an older form is left out, so that the save rewrites it. Secrets
    // are those of the installation's data (its key); one that cannot be read is
    // reported with the column's name, and listed in illeggibili when given.
    QVariantMap leggi(const db::Query& q, R& r, QStringList* illeggibili = nullptr) const {
        QVariantMap letti;
        leggiIn(q, r, illeggibili, &letti);
        return letti;
    }

    // Reads the row into r as leggi does, without the values for a later save.
    void leggiMembri(const db::Query& q, R& r, QStringList* illeggibili = nullptr) const {
        leggiIn(q, r, illeggibili, nullptr);
    }

    // The members' values by column name (secrets in clear).
    QVariantMap valori(const R& r) const {
        QVariantMap m;
        for (qsizetype k = 0; k < campi_.size(); ++k)
            std::visit([&](auto p) { m.insert(nome(k), valore(r.*p)); }, campi_[k].membro);
        return m;
    }

    // Sets the members from values by column name; a column absent from the map is
    // left alone.
    void assegna(R& r, const QVariantMap& m) const {
        for (qsizetype k = 0; k < campi_.size(); ++k) {
            const auto it = m.constFind(nome(k));
            if (it == m.cend()) continue;
            std::visit([&](auto p) { r.*p = it->template value<std::remove_reference_t<decltype(r.*p)>>(); },
                       campi_[k].membro);
        }
    }

    // Sets the members from those of another record of the class: what assegna
    // gives with valori(da), without the values by name in between.
    void copia(R& r, const R& da) const {
        for (const Campo& c : campi_) std::visit([&](auto p) { r.*p = da.*p; }, c.membro);
    }

    void azzera(R& r) const {
        for (const Campo& c : campi_) std::visit([&](auto p) { r.*p = {}; }, c.membro);
    }

    // Sets on the writer the mapped columns whose value differs from the one in
    // letti (every column when letti is null); secrets are encrypted. Returns how
    // many columns were set.
    int scrivi(db::RecordWriter& w, const R& r, const QVariantMap* letti = nullptr) const {
        int n = 0;
        for (const Campo& c : campi_) {
            const QString nome = QString::fromLatin1(c.colonna);
            QVariant v;
            std::visit([&](auto p) { v = valore(r.*p); }, c.membro);
            if (letti) {
                const auto l = letti->constFind(nome);
                if (l != letti->constEnd() && *l == v) continue;
            }
            w.set(nome, c.cifrato ? QVariant(Segreti::CifraInstallazione(v.toString())) : v);
            ++n;
        }
        return n;
    }

    // Sets on the writer the mapped columns that scelta(column name) accepts, as
    // scrivi does with no letti; for a table whose columns are written only in
    // some states of the record. Returns how many columns were set.
    template <class F>
    int scriviSe(db::RecordWriter& w, const R& r, F scelta) const {
        int n = 0;
        for (const Campo& c : campi_) {
            const QString nome = QString::fromLatin1(c.colonna);
            if (!scelta(nome)) continue;
            QVariant v;
            std::visit([&](auto p) { v = valore(r.*p); }, c.membro);
            w.set(nome, c.cifrato ? QVariant(Segreti::CifraInstallazione(v.toString())) : v);
            ++n;
        }
        return n;
    }

  private:
    // The column name of field k, made once with the table.
    const QString& nome(qsizetype k) const { return d_.colonne[k].first; }

    void leggiIn(const db::Query& q, R& r, QStringList* illeggibili, QVariantMap* letti) const {
        for (qsizetype k = 0; k < campi_.size(); ++k) {
            const Campo& c = campi_[k];
            const QString& nome = this->nome(k);
            std::visit(
                [&](auto p) {
                    using T = std::remove_reference_t<decltype(r.*p)>;
                    if constexpr (std::is_same_v<T, QString>) {
                        QString t = q.text(nome);
                        if (c.cifrato && !t.isEmpty()) {
                            // An unreadable secret is reported, and stays as stored unless a new
                            // one is typed.
                            const Segreti::Lettura l = Segreti::DecifraInstallazione(t);
                            if (l.esito != Segreti::Esito::Letto) {
                                if (illeggibili) *illeggibili << nome;
                                Seams::prompt().warning(Segreti::Messaggio(l, d_.tabella + u'.' + nome));
                            }
                            t = l.esito == Segreti::Esito::Letto ? l.testo : QString();
                            r.*p = t;
                            if (letti && !(l.esito == Segreti::Esito::Letto && l.daRiscrivere))
                                letti->insert(nome, t);
                            return;
                        }
                        r.*p = t;
                    } else if constexpr (std::is_same_v<T, Amount>) {
                        r.*p = q.amount(nome);
                    } else if constexpr (std::is_same_v<T, bool>) {
                        if (q.isNull(nome))
                            throw InfrastructureError(QStringLiteral("Valore mancante nel campo ") + nome);
                        r.*p = q.flag(nome);
                    } else if constexpr (std::is_same_v<T, int>) {
                        r.*p = static_cast<int>(q.integer(nome));
                    } else if constexpr (std::is_same_v<T, QDate>) {
                        r.*p = q.date(nome);
                    } else if constexpr (std::is_same_v<T, QDateTime>) {
                        r.*p = q.dateTime(nome);
                    } else {
                        r.*p = q.real(nome);
                    }
                    if (letti) letti->insert(nome, valore(r.*p));
                },
                c.membro);
        }
    }

    template <class T>
    static QVariant valore(const T& v) {
        if constexpr (std::is_same_v<T, Amount>)
            return QVariant::fromValue(v);
        else
            return QVariant(v);
    }

    QVector<Campo> campi_;
    Mappa::Descrizione d_;
};
