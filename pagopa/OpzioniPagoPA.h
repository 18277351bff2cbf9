#pragma once
// The option words of the note of parameter PagoPA, each tested as a word the
// note contains. A note that cannot be read turns every option off.

#include <QString>

namespace PagoPA {

struct OpzioniPagoPA {
    bool ImportaPDftp = false;
    bool ImportaPDsftp = false;
    bool PDSpontanee = false;
    bool AlboEsterno = false;
    bool EsportaPI = false;
    bool DelAvvisi = false;
    bool NoTastoInvia = false;
    bool RettificaPD = false;
    bool NoVersamenti = false;

    // From a note's text.
    static OpzioniPagoPA DaNota(const QString& nota);
    // From the open entity's parameter; all off when it cannot be read.
    static OpzioniPagoPA Leggi();
};

}  // namespace PagoPA
