#pragma once
// The yearly list of customers and suppliers gathered from the journal: every
// entry on a VAT register marked for the list whose document date falls in the
// list's year (registered in that year or the next) becomes one document of the
// list builder, its VAT rows summed by kind in one statement; the print job of
// the list with the window's eight totals.

#include "common/values/Amount.h"

#include <QString>
#include <vector>

class claElencoIVA;
struct LavoroStampa;

// The window's totals from the gathering to the print: taxable (Imponibile +
// Esente + NonImponibile) and tax of customers and of suppliers, without (SP)
// and with (SI) a VAT number.
struct TotaliElencoIvaCF {
    Amount ImponibileIvaSP_C, ImportoIvaSP_C, ImponibileIvaSI_C, ImportoIvaSI_C;
    Amount ImponibileIvaSP_F, ImportoIvaSP_F, ImponibileIvaSI_F, ImportoIvaSI_F;
};

// The amounts of one document as its VAT rows give them.
struct DocumentoElencoIvaCF {
    qint32 Anno = 0, NumReg = 0;
    qint32 CliFor = 0;
    bool anagrafica = false;  // the entry's party exists
    QString FlagCF, CodFisc, Piva;
    bool flAnniPrecedenti = false;
    Amount Imponibile, Imposta, NonImponibile, Esente, ImponibileIvaNonEsposta,
        ImportoSenzaSeparataIndicazioneImponibileImposta;
};

namespace ElencoIva {

// The documents of the list of year Anno, in entry order: one statement.
std::vector<DocumentoElencoIvaCF> DocumentiElencoIvaCF(int Anno);

// Hands the documents of year Anno to the builder and sums the totals (set to 0
// first). A document without party stops with "Attenzione, anagrafica mancante
// sul movimento di PrimaNota n. <number>"; a refusal of the builder stops (the
// builder told the user). True when every document was handed over.
bool CaricaElencoIvaCF(claElencoIVA& elenco, int Anno, TotaliElencoIvaCF& totali);

// The print of the list: layout "ElencoIvaCF" with the heading and the totals;
// without `conClientiSenzaPartitaIva` the customers without VAT number are left
// out (suppliers and the totals record kept).
LavoroStampa LavoroElencoIvaCF(const TotaliElencoIvaCF& totali, bool conClientiSenzaPartitaIva);

// The question the print asks before 2008.
QString DomandaClientiSenzaPartitaIva();

}  // namespace ElencoIva
