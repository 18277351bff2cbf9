#pragma once
// A line of an electronic invoice: its amounts as read from the file and the
// choices the user made for it in the received-invoice window.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QString>
#include <QVariantMap>

class claFPADettaglio : public ChiaveUnica {
  public:
    Amount PrezzoTotale;
    // The line amount plus its VAT as computed when the invoice was read,
    // adjusted so that each VAT rate matches the summary.
    Amount TotaleCalcolato;
    Amount AliquotaIVA;               // percent
    QString TipoCessionePrestazione;  // "AC" = accessory expense

    // The choices of the received-invoice window.
    QString IN_TipoImpAcc;  // "I" commitment or "A" assessment (quick entry)
    bool IN_flNuovo = false;
    // "DL" or "DP" followed by the progressive number of the chosen commitment or
    // assessment row (quick entry).
    QString IN_ImpAcc;
    // The account: for quick entry a financial account (its type letter, a blank,
    // then title, category, chapter and item separated by dots); for the journal
    // window an economic account ("Mastro.Conto.Partita").
    QString IN_Conto;
    QString IN_CodIva;
    QString IN_CodIvaA;   // the VAT code of the self-invoice
    int IN_Separata = 0;  // separate VAT section
    QString IN_CdC;       // cost centre, its three levels separated by dots
    // The existing commitment or assessment row chosen for the line in the search
    // window, with the fields a choice hands back (quick entry; empty: none).
    QVariantMap IN_Ricerca;
};
