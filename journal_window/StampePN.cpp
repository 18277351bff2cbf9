#include "journal_window/StampePN.h"

#include "common/report/NomiLayout.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "journal/claPN.h"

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

LavoroStampa lavoro(const Stampa& s, int anno, int numReg) {
    LavoroStampa l;
    l.layout = s.report;
    const QString t = QString::fromUtf16(s.tabella);
    l.filtri = {{t + u".Anno"_s, anno}, {t + u".NumReg"_s, numReg}};
    l.tabelle = s.ambiente;
    l.didascalia = QString::fromUtf16(s.didascalia) + QString::number(numReg);
    return l;
}

}  // namespace

LavoroStampa LavoroRegistrazione(int anno, int numReg) {
    return lavoro(kRegistrazione, anno, numReg);
}

std::optional<LavoroStampa> LavoroOrdPag(int anno, int numReg, int& numOrdPag) {
    try {
        // The number stored, not the one the search list read: a second print
        // from the same list keeps the number the first one gave.
        numOrdPag = int(Globale::ConnessioneEnte().scalarInt(
            u"SELECT NumOrdPag FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s, {anno, numReg}));
        if (numOrdPag == 0) {
            claPN pn;
            numOrdPag = pn.AggiornaNumOrdPag(anno, numReg);
            if (numOrdPag == 0) return std::nullopt;  // the engine told why
        }
        return lavoro(kOrdPag, anno, numReg);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"StampePN"_s);
        return std::nullopt;
    }
}

}  // namespace StampePN
