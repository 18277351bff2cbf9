#pragma once
// The check of the header of a journal entry before its rows are entered: the
// errors stop the confirmation, the warnings may be accepted. Texts are built
// here; the questions go through the prompt seam.

#include "common/values/Amount.h"

#include <QString>

// The header as the window holds it: dates and numbers as typed.
struct DatiTestataPN {
    bool flNuovo = false;
    QString NumReg;
    QString DataReg, DataDoc, DataComp, NumDoc;
    // VAT registration.
    bool flIVA = false;
    int RegIVA = 0;  // 0: none chosen
    QString FlagCF;  // of the register
    int CliFor = 0;
    QString TipProt;  // "F", "N" or ""
    QString NumProt, DataProt, DataIvaSospesa, DataRif, AnnoRif;
    // Invoice register.
    bool flRegFat = false;
    QString DataSca, NumProtFat, NumRegFat;
    Amount TotIVA;
    // Withholding.
    bool flRitenuta = false;
    int CollProf = 0;
    QString Tributo;
    Amount Ritenuta;
    QString DataPagRA, DataVerRA;
};

struct EsitoControlloTestata {
    enum class Stato {
        Valida,       // nothing to say, or warnings only
        IvaStampata,  // the settlement of the protocol's period is printed: stop, already told
    };
    Stato stato = Stato::Valida;
    QString errori;  // lines ending with CR LF
    QString avvisi;
    bool flRegFatIVA = false;  // the document counts for VAT in the invoice register
};

// The checks in their order.
EsitoControlloTestata ControllaTestata(const DatiTestataPN& t);

enum class EsitoConfermaTestata { Confermata, Errori, Rifiutata, IvaStampata };

// The checks, then the errors shown or the warnings asked about.
EsitoConfermaTestata ConfermaTestata(const DatiTestataPN& t, bool* flRegFatIVA = nullptr);
