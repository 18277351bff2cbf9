#pragma once
// What the records of the two charts of accounts (claPdcF, claPdcEP) do alike:
// the mapping of the chart's table with the display texts each record derives
// from its code, one account read by a condition on its code, every field by its
// name, and the emptying of the fields.

#include "charts/SelezioneMappa.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/RunState.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <initializer_list>
#include <utility>
#include <vector>

// The condition on the five-part code of a financial account, which both charts
// hold (the economic chart as the financial account tied to it).
inline QString DoveCodiceF() {
    return QStringLiteral(" WHERE Tipo = ? AND Titolo = ? AND Categoria = ? AND Capitolo = ? AND Voce = ?");
}

template <class R>
class PianoConti {
  public:
    using Testo = std::pair<const char*, QString R::*>;

    // completa fills the derived texts (testi) after a read.
    PianoConti(const MappaRecord<R>& mappa, std::initializer_list<Testo> testi, void (*completa)(R&))
        : mappa_(mappa), testi_(testi), completa_(completa) {}

    enum class Lettura { Trovato, Diversi, NonTrovato, Errore };
    // Loads the first account answering dove (the binds b) from the entity
    // connection (or cn), with its texts; Diversi when another answers too. Not
    // found: fields cleared. Failed: no message, the fields as far as they were read.
    Lettura Leggi(const QString& dove, const QVariantList& b, R& r, db::Connection* cn) const {
        try {
            db::Query q = Globale::ConnessioneEnte(cn).query(selezione() + dove, b);
            if (!q.next()) {
                Azzera(r);
                return Lettura::NonTrovato;
            }
            Carica(q, r);
            return q.next() ? Lettura::Diversi : Lettura::Trovato;
        } catch (const std::exception&) {
            return Lettura::Errore;
        }
    }

    // Leggi by a code that names one account, in the record's own result type
    // (Trovato, NonTrovato, Errore).
    template <class Esito>
    Esito Cerca(const QString& dove, const QVariantList& b, R& r, db::Connection* cn) const {
        switch (Leggi(dove, b, r, cn)) {
            case Lettura::Trovato:
            case Lettura::Diversi:
                return Esito::Trovato;
            case Lettura::NonTrovato:
                return Esito::NonTrovato;
            case Lettura::Errore:
                break;
        }
        return Esito::Errore;
    }

    // The current row of a query on the chart's selection into r, with its texts.
    void Carica(const db::Query& q, R& r) const {
        (void)mappa_.leggi(q, r);
        completa_(r);
    }

    // "SELECT <the mapped columns> FROM <the chart's table>"
    const QString& selezione() const {
        if (selezione_.isEmpty()) selezione_ = SelezioneMappa(mappa_);
        return selezione_;
    }

    QVariantMap Valori(const R& r) const {
        QVariantMap m = mappa_.valori(r);
        for (const Testo& t : testi_) m.insert(QString::fromLatin1(t.first), r.*(t.second));
        return m;
    }

    void Azzera(R& r) const {
        mappa_.azzera(r);
        for (const Testo& t : testi_) (r.*(t.second)).clear();
    }

  private:
    const MappaRecord<R>& mappa_;
    std::vector<Testo> testi_;
    void (*completa_)(R&);
    mutable QString selezione_;
};
