#pragma once
// A line of an electronic invoice: what the file says of it (or what the
// invoices window puts in it to be written) and the choices the user made for
// it in the received-invoice window (the IN_ fields).

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

class claFPADettaglio : public ChiaveUnica {
  public:
    int NumeroLinea = 0;  // 1, 2, 3 ... in collection order
    QString Descrizione;
    double PrezzoUnitario = 0;  // as precise as the file gives it
    Amount PrezzoTotale;        // negative for discounts
    Amount AliquotaIVA;         // percent; 0 with a nature
    QString Natura;
    QString TipoCessionePrestazione;  // "SC" discount, "AB" rebate, "AC" accessory expense ...
    // One block of additional management data to write.
    QString TipoDato;          // at most 10 characters
    QString RiferimentoTesto;  // at most 60 characters
    Amount RiferimentoNumero;
    QString RiferimentoData;             // a date as text
    QString RiferimentoAmministrazione;  // written cut to 20 characters
    // The service period, as date texts.
    QString DataInizioPeriodo;
    QString DataFinePeriodo;
    QString CodiceArticoloTipo;
    QString CodiceArticoloValore;
    // As read: every additional-data block of the line, one text line each.
    QString AltriDatiGestionali;
    // The line amount plus its VAT as computed when the invoice was read,
    // adjusted so that each VAT rate matches the summary.
    Amount TotaleCalcolato;
    bool flAddCassa = false;  // the line carries the pension-fund contribution

    // The choices of the received-invoice window.
    QString IN_TipoImpAcc;  // "I" commitment or "A" assessment (quick entry)
    bool IN_flNuovo = false;
    // "DL" or "DP" followed by the progressive number of the chosen commitment or
    // assessment row (quick entry).
    QString IN_ImpAcc;
    QString IN_DesImpAcc;
    // The account: for quick entry a financial account (its type letter, a blank,
    // then title, category, chapter and item separated by dots); for the journal
    // window an economic account ("Mastro.Conto.Partita").
    QString IN_Conto;
    // The VAT codes next to the account: the confirmation's completeness test
    // reads the three together for every line.
    QString IN_CodIva;
    QString IN_CodIvaA;  // the VAT code of the self-invoice
    QString IN_DesConto;
    // The search window the received-invoice window keeps for the line.
    std::shared_ptr<QObject> objRicerca;
    int IN_Separata = 0;  // separate VAT section
    QString IN_CdC;       // cost centre, its three levels separated by dots
    bool flCdC = false;   // the line has a cost-centre split
    // The existing commitment or assessment row chosen for the line in the search
    // window, with the fields a choice hands back (quick entry; empty: none).
    QVariantMap IN_Ricerca;
};
