/*
 * Registers three account look-ups with the pickers, each under its own key. A look-up receives
 * the levels of an account in a map, searches with an object of its own and returns the values
 * found, or nullopt. RegistraContiTabelle has to run before these keys are requested.
 */
#include "lookups/widgets/RegistraTabelle.h"

#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "charts/claTabCdC.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"

using namespace Qt::StringLiterals;

namespace {

int livelloRichiesto(const QVariantMap& a, const char* nome) {
    // A level that is absent from the map or is not a number becomes 0.
    return a.value(QString::fromLatin1(nome)).toInt();
}

}  // namespace

void RegistraContiTabelle() {
    Seams::pickers().add(Conti::CercaPdcF, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        claPdcF conto;
        // Every outcome but Trovato gives nullopt, so the requester cannot tell a failed read from
        // a missing account.
        if (conto.Cerca(a.value(u"Tipo"_s).toString(), livelloRichiesto(a, "Titolo"),
                        livelloRichiesto(a, "Categoria"), livelloRichiesto(a, "Capitolo"),
                        livelloRichiesto(a, "Voce")) != claPdcF::EsitoCerca::Trovato)
            return std::nullopt;
        return conto.Valori();
    });
    Seams::pickers().add(Conti::CercaPdcEP, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        claPdcEP conto;
        if (conto.Cerca(livelloRichiesto(a, "Mastro"), livelloRichiesto(a, "Conto"),
                        livelloRichiesto(a, "Partita")) != claPdcEP::EsitoCerca::Trovato)
            return std::nullopt;
        return conto.Valori();
    });
    Seams::pickers().add(Conti::CercaCdC, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        claTabCdC centro;
        if (centro.Cerca(qint16(livelloRichiesto(a, "CdC1")), qint16(livelloRichiesto(a, "CdC2")),
                         qint16(livelloRichiesto(a, "CdC3"))))
            return std::nullopt;
        return centro.Valori();
    });
}
