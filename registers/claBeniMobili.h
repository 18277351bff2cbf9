#pragma once
// The depreciation of the movable-asset register: the yearly run that carries
// every asset's fund into the working year (CalcolaAmmortamenti), the check of
// one asset's rows (ControllaAmmortamenti) and the work table of the depreciation
// list (ElaboraAmmortamenti). The quota rule and the value of a year live here
// once; the asset window's depreciation page computes its rows with them.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

class claBeniMobili {
  public:
    explicit claBeniMobili(db::Connection* cn = nullptr) : cn_(cn) {}

    // The year's rows of every asset, carried from the row of the year before.
    // Asks first whether to go on and whether to compute the quotas of rows
    // already there again; then, in one transaction, writes the new rows and the
    // recomputed quotas. True when the rows were made and no asset is missing a
    // year; false when the user declines, an asset was listed in the text window
    // ("Manca l'ammortamento ...") or on error (nothing written then).
    bool CalcolaAmmortamenti();

    // The rows of one asset in year order: the sequence of years, the carried
    // fund and the end fund against the value. False after one warning listing
    // what failed, silently when the asset has no rows, and on error.
    bool ControllaAmmortamenti(int Anno, const QString& Codice);

    // TmpAmmortamenti made again for the depreciation list of the year (the
    // working year when 0): one row per asset with its latest row up to the year.
    bool ElaboraAmmortamenti(int Anno = 0);

    // The quotas of a year under the rule: the ordinary one first, the accelerated
    // one only up to what is left of the value.
    struct Quote {
        Amount AmmQuota, AmmQuotaAnt;
    };
    static Quote RegolaQuote(Amount valore, Amount fondoNetto, Amount percento, Amount percentoAnt);
    // The value times the rate in percent, to cents (halves away from zero).
    static Amount QuotaAliquota(Amount valore, Amount percento);
    // The unit value times the quantity held in the year: the initial one, with
    // the load and the discharge whose dates are not after it.
    static Amount ValoreAnno(Amount importoAcq, qint64 quantita, const QDate& dataCar, qint64 carico,
                             const QDate& dataSca, qint64 scarico, int anno);

  private:
    db::Connection* cn_;
};
