/*
 * Turns the note of parameter PagoPA into switches by plain text search, so an empty note leaves
 * them all off; Leggi fetches the note and hands it to DaNota.
 */
#include "pagopa/OpzioniPagoPA.h"

#include "common/run/Errors.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

OpzioniPagoPA OpzioniPagoPA::DaNota(const QString& nota) {
    OpzioniPagoPA o;
    o.ImportaPDftp = nota.contains(u"ImportaPDftp"_s);
    // The two imports exclude each other: a note holding both words gives ImportaPDftp true and
    // ImportaPDsftp false.
    o.ImportaPDsftp = !o.ImportaPDftp && nota.contains(u"ImportaPDsftp"_s);
    o.PDSpontanee = nota.contains(u"PDSpontanee"_s);
    o.AlboEsterno = nota.contains(u"AlboEsterno"_s);
    o.EsportaPI = nota.contains(u"EsportaPI"_s);
    o.DelAvvisi = nota.contains(u"DelAvvisi"_s);
    o.NoTastoInvia = nota.contains(u"NoTastoInvia"_s);
    o.RettificaPD = nota.contains(u"RettificaPD"_s);
    // Unlike the others, this word matches in any letter case.
    o.NoVersamenti = nota.contains(u"NoVersamenti"_s, Qt::CaseInsensitive);
    return o;
}

OpzioniPagoPA OpzioniPagoPA::Leggi() {
    try {
        claAbilitazioni a;
        (void)a.LeggiParametro(u"PagoPA"_s);
        return DaNota(a.Note);
    } catch (const InfrastructureError&) {
        // An option nobody could read is not one the body asked for.
        return {};
    }
}

}  // namespace PagoPA
