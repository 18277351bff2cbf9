#pragma once
// One header of a payment or collection order (claMandato, claReversale): its
// load, its signed total stored with the words and the posted flag, the
// numbering of a series in the current fiscal year and the check of a proposed
// number and date against the series. Both kinds are this one class; what
// differs is data (TipoOrdine.h).
//
// A failed read is never handed out as an answer: the operations that read show
// "Errore: " and the database's words, and give no value (nullopt), so the
// caller's operation stops.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"
#include "orders/TipoOrdine.h"

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

class claOrdine : public ChiaveUnica {
  public:
    int Anno = 0;
    int Serie = 0;
    int NumReg = 0;
    QDate DataReg;  // null = day 0
    QString Descrizione;
    int Mastro = 0, Conto = 0, Partita = 0;  // the cash account
    int CliFor = 0;                          // 0 = none

    virtual ~claOrdine();

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Loads the header. Not found: every field cleared. Error: the message, then Errore.
    [[nodiscard]] EsitoCerca Cerca(int Anno, int Serie, int NumReg);
    void Clear();

    // The signed total of the order's rows: rows without the negative reference
    // (an assessment on a payment order, a commitment on a collection order; a
    // reference of 0 counts as none) less those with it. With Aggiorna the header
    // gets the total, the total in words, the posted flag and, on a payment order,
    // the net total in words less its linked collection order; a missing header is
    // not written. nullopt after the error message.
    [[nodiscard]] std::optional<Amount> Totale(int Anno, int Serie, int NumReg, bool Aggiorna);

    // Of the current fiscal year's orders of the series: the highest number (0
    // when none) and the latest issue date (null when none).
    [[nodiscard]] std::optional<int> MaxNumReg(int Serie);
    [[nodiscard]] std::optional<QDate> MaxDataReg(int Serie);

    // Whether number NumReg dated DataReg may be used in the series: a number
    // already taken (unless FlModifica: the order itself is being changed) or a
    // date before the previous order's or after the next one's refuses it; gaps
    // in the numbers are only told. Each finding appends its line and CR LF to
    // Msg. False after the error message.
    [[nodiscard]] bool IsValid(int Serie, int NumReg, const QDate& DataReg, QString& Msg, bool FlModifica);

    // The number of a new order of the series in the current fiscal year: the
    // highest stored number + 1, taken under the counter "<table>/<year>/<series>"
    // so that two workstations never take the same one. Call it inside the
    // transaction that inserts the order. A database error raises.
    [[nodiscard]] int NuovoNumero(int Serie);

    // Numbers the orders of the series in the current fiscal year again 1, 2, 3...
    // in the order of their issue dates (same day: their old order), in one
    // transaction; the rows, the journal's financial rows and the collection order
    // held by a payment order follow. Asks first and tells the outcome itself;
    // true when renumbered. Refused with the electronic payment-order flow or on a
    // year in state "H".
    bool Rinumera(int Serie);

    const DescrizioneOrdine& tipo() const { return tipo_; }

  protected:
    // On connection cn, or on the open entity's when it is null.
    explicit claOrdine(TipoOrdine tipo, db::Connection* cn = nullptr);
    // The latest registration date of the commitments and assessments the rows
    // of the current year's order Serie/NumReg point to; null when none.
    std::optional<QDate> maxDataDocumenti(int Serie, int NumReg);

  private:
    const DescrizioneOrdine& tipo_;
    db::Connection* cn_;
};

class claMandato : public claOrdine {
  public:
    explicit claMandato(db::Connection* cn = nullptr) : claOrdine(TipoOrdine::Mandato, cn) {}
    [[nodiscard]] std::optional<QDate> MaxDataImp(int Serie, int NumReg) {
        return maxDataDocumenti(Serie, NumReg);
    }
};

class claReversale : public claOrdine {
  public:
    explicit claReversale(db::Connection* cn = nullptr) : claOrdine(TipoOrdine::Reversale, cn) {}
    [[nodiscard]] std::optional<QDate> MaxDataAcc(int Serie, int NumReg) {
        return maxDataDocumenti(Serie, NumReg);
    }
};
