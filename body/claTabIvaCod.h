#pragma once
// One VAT code (TabIvaCod) and whether it has been used in movements.

#include "common/values/Amount.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

class claTabIvaCod {
  public:
    QString Codice;
    QString Descrizione;
    QString Tipo;
    Amount Aliquota;
    Amount Indetraibile;
    bool FlEditoria = false;
    Amount EditoriaAliquota;
    Amount EditoriaRF;
    int Mastro = 0, Conto = 0, Partita = 0;
    bool FlReverseCharge = false;
    bool FlNoProRata = false;
    bool FlNoComIVA = false;  // column FlNoDL78
    qint32 CodEsclusione = 0;
    QString Natura;

    explicit claTabIvaCod(db::Connection* cn = nullptr) : cn_(cn) {}

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    [[nodiscard]] EsitoCerca Cerca(const QString& Codice);
    // True when a journal row or a document row carries the code; true also when
    // the read fails, so that an unreadable code counts as used.
    bool CodiceMovimentato(const QString& Codice);
    void Clear();

  private:
    db::Connection& cn();
    db::Connection* cn_;
};

// The checks of a VAT code row before it is written. The values are those of the
// row; Aliquota and Indetraibile may be emptied (std::nullopt) by the checks.
struct RigaCodiceIva {
    QString Codice, Descrizione, Tipo;
    std::optional<Amount> Aliquota, Indetraibile;
    bool FlReverseCharge = false;
    bool FlEditoria = false;
    std::optional<Amount> EditoriaAliquota, EditoriaRF;
};
// Empty when the row may be written; otherwise the messages, each followed by a
// line break.
QString ControllaCodiceIva(RigaCodiceIva& riga);
