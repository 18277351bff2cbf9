#pragma once
// Payment terms: the head of a term (TabPag), its instalment rules (TabPagSca)
// and the instalments a document of a given date, taxable amount and VAT falls
// into (CalcolaRate). claTabPags is the list of every term head.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {
class Connection;
}

// One instalment rule of a term: a row of TabPagSca.
class claTabPagSca {
  public:
    QString Codice;
    int Riga = 0;
    int TipSca = 0;
    int TipEff = 0;
    int GiornoFisso = 0;
    int Giorni = 0;
    Amount PercRata;
    Amount PercIVA;
};

// One computed instalment.
class claTabPagRiga {
  public:
    Amount Importo;
    QDate Scadenza;
    int TipEff = 0;
    int TipSca = 0;

    QString ID() const { return id_; }
    void ID(const QString& v) {
        if (id_.isEmpty()) id_ = v;
    }

  private:
    QString id_;
};

class claTabPag {
  public:
    QString Codice;
    QString Descrizione;
    bool FlAvvenuto = false;
    int MeseNoEmi = 0;
    int MeseEmi = 0;
    int GiornoEmi = 0;

    QString ID() const { return id_; }
    void ID(const QString& v) {
        if (id_.isEmpty()) id_ = v;
    }

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Reads the head of the term; not found or failed: the head is cleared.
    [[nodiscard]] EsitoCerca Cerca(const QString& Codice, db::Connection* cn = nullptr);
    // The highest rule number of the term; 0 without rules; -1 when the read fails.
    int MaxRiga(const QString& Codice, db::Connection* cn = nullptr);
    void Clear();

    enum class EsitoCalcolo {
        DaRegole,   // instalments computed from the rules (none when the term has none)
        RataUnica,  // one instalment of the whole total on the reference date
        Errore,     // the computation stopped; the instalments made before stay
    };
    [[nodiscard]] EsitoCalcolo CalcolaRate(const QString& CodPag, const QDate& DataRif, Amount Imponibile,
                                           Amount ImportoIVA, db::Connection* cn = nullptr);
    // The reference date as a typed day/month/year text; an unreadable date is an error.
    [[nodiscard]] EsitoCalcolo CalcolaRate(const QString& CodPag, const QString& DataRif, Amount Imponibile,
                                           Amount ImportoIVA, db::Connection* cn = nullptr);

    // The due date of one rule from the reference date, with this term's head.
    QDate Scadenza(const QDate& DataRif, int Giorni, int TipSca, int GiornoFisso) const;

    claTabPagRiga& Add(Amount Importo, const QDate& Scadenza, int TipEff, int TipSca);
    int Count() const { return int(rate_.size()); }
    // By position (1-based); throws std::out_of_range when absent.
    claTabPagRiga& Item(int indice);
    claTabPagRiga& Item(const QString& chiave);
    void Delete(int indice);
    void Delete(const QString& chiave);
    void RemoveAll() { rate_.clear(); }
    auto begin() { return rate_.begin(); }
    auto end() { return rate_.end(); }

  private:
    QString id_;
    std::vector<claTabPagRiga> rate_;
    int contatore_ = 0;
};

// Every payment-term head, in the order read.
class claTabPags {
  public:
    // Reads every term; an error shows "Errore: ..." and keeps the heads read before.
    void Load(db::Connection* cn = nullptr);
    void RemoveAll() { voci_.clear(); }
    int Count() const { return int(voci_.size()); }
    claTabPag& Item(int indice);
    claTabPag& Item(const QString& chiave);
    auto begin() { return voci_.begin(); }
    auto end() { return voci_.end(); }

    // The key of a term in the list: "R" and the code as five digits when it is a
    // number, else "R" and the code.
    static QString Chiave(const QString& Codice);

  private:
    std::vector<std::unique_ptr<claTabPag>> voci_;
};
