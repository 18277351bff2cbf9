#include "journal_window/StampePN.h"

#include "common/report/AmbienteStampa.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "journal/claPN.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace StampePN {

namespace {

struct Stampa {
    const QString& report;
    int ambiente;             // the report number of the print environment
    const char16_t* tabella;  // of the selection
    const char16_t* didascalia;
};
const Stampa kRegistrazione{NomiLayout::RegistrazionePN, 70, u"PrimaNotaTesta", u"Stampa Registrazione N. "};
const Stampa kOrdPag{NomiLayout::OrdPagPN, 79, u"PrimaNotaRigheRif", u"Stampa Ordine di Pagamento N. "};

bool prepara(const Stampa& s, int anno, int numReg, QString& didascalia) {
    bool personalizzato = false;
    const QString percorso = Globale::PercorsoReport(s.report, personalizzato);
    if (percorso.isEmpty()) return false;
    report::Report& r = Globale::ApriReportCorrente(percorso);
    const QString t = QString::fromUtf16(s.tabella);
    r.setSelection(u"{"_s + t + u".Anno} = "_s + QString::number(anno) + u" AND {"_s + t + u".NumReg} = "_s +
                   QString::number(numReg));
    if (!Globale::CreaAmbienteStampa(s.ambiente)) return false;
    Globale::ImpostaTabelleReport();
    didascalia = QString::fromUtf16(s.didascalia) + QString::number(numReg);
    return true;
}

bool protetta(const std::function<bool()>& stampa) {
    try {
        return stampa();
    } catch (const report::ReportError& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + e.text());
    } catch (const std::exception& e) {
        Errori::Confine(e, u"StampePN"_s);
    }
    return false;
}

}  // namespace

bool PreparaRegistrazione(int anno, int numReg, QString& didascalia) {
    return protetta([&] { return prepara(kRegistrazione, anno, numReg, didascalia); });
}

bool PreparaOrdPag(int anno, int numReg, int& numOrdPag, QString& didascalia) {
    return protetta([&] {
        // The number stored, not the one the search list read: a second print
        // from the same list keeps the number the first one gave.
        numOrdPag = int(Globale::ConnessioneEnte().scalarInt(
            u"SELECT NumOrdPag FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s, {anno, numReg}));
        if (numOrdPag == 0) {
            claPN pn;
            numOrdPag = pn.AggiornaNumOrdPag(anno, numReg);
            if (numOrdPag == 0) return false;  // the engine told why
        }
        return prepara(kOrdPag, anno, numReg, didascalia);
    });
}

}  // namespace StampePN
