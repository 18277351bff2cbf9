#pragma once
// One asset of the movable-asset register: its card read and written whole,
// the checks of the card as typed, the rules of its depreciation rows (the
// checks of a row before it is stored, the quotas of a row, the deduction for
// discharged units). The asset window shows the card and forwards to these.

#include "common/report/LavoroStampa.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

struct claBeneMobile {
    int Anno = 0;
    QString Codice, Denominazione, Categoria, Descrizione, Ubicazione, Stato;
    qint64 Quantita = 0;
    QDate DataAcq;
    Amount ImportoAcq;
    QDate DataCar;
    qint64 Carico = 0;
    QString MotivoCarico;
    QDate DataSca;
    qint64 Scarico = 0;
    QString MotivoScarico, Consegnatario, Utilizzatore;
    bool FlComodato = false;
    // The card's change stamp as read (common/db/Revisione.h).
    qint64 Revisione = 0;

    bool operator==(const claBeneMobile&) const = default;

    // Quantity held: the initial one plus every load less every discharge.
    qint64 QuantitaTotale() const { return Quantita + Carico - Scarico; }
    Amount ValoreTotale() const { return ImportoAcq * QuantitaTotale(); }
    // The value of the year (loads and discharges dated up to it).
    Amount Valore(int anno) const;

    // The card as typed, for its checks: the texts of its boxes.
    struct Scheda {
        QString Codice, Denominazione, Categoria, Quantita, DataAcq, ImportoAcq, DataCar, DataSca;
    };
    // The card's messages, each followed by a line break; empty when it may be saved.
    static QString ControllaScheda(const Scheda& s, int annoLavoro);

    enum class EsitoSalva { Salvato, Duplicato, Modificato };
    // Inserted (`inserimento`: refused when the key exists) or updated, every
    // column from the record but the key (and the category when unchanged). A
    // stored card saved since this one was read (its stamp moved) is refused,
    // nothing written: Modificato, with "Attenzione, il bene <Codice> è stato
    // modificato dopo il caricamento: ricaricarlo prima di salvare." in motivo.
    // An update moves the stamp and keeps the new one in Revisione.
    [[nodiscard]] EsitoSalva Salva(bool inserimento, db::Connection* cn = nullptr, QString* motivo = nullptr);
    static std::optional<claBeneMobile> Carica(int Anno, const QString& Codice, db::Connection* cn = nullptr);

    // One depreciation row as the page edits it (empty cells as 0).
    struct RigaAmmortamento {
        int AmmAnno = 0;
        Amount AmmFondo, AmmDetrazione, AmmPercento, AmmQuota, AmmPercentoAnt, AmmQuotaAnt;
    };
    // The row's messages before it is stored, each followed by a line break,
    // against the card's total value and the working year.
    static QString ControllaRiga(const RigaAmmortamento& r, Amount valoreTotale, int annoLavoro);
    // The quotas of the row under the engine's rule for this asset in the year;
    // nothing when the ordinary rate is not above 0.
    std::optional<RigaAmmortamento> RicalcolaQuote(RigaAmmortamento r, int annoLavoro) const;
    // The card's print: the asset's row selected by its year and code, with the
    // totals as the card shows them.
    LavoroStampa LavoroScheda() const;
    // The fund's share of the units discharged: fund / initial quantity x
    // discharged quantity, to cents as stored totals are rounded.
    Amount DetrazioneScarico(Amount fondo) const;
};
