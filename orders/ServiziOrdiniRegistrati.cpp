/*
 * Carries the orders subsystem's services to other subsystems by turning each call into one on a
 * short-lived order record or on DocumentoOrdine. The bool Mandato picks the kind of order on the
 * way through. Totals and checks run on the open entity's connection, while the two Imposta
 * methods write on the caller's, so their changes belong to whatever transaction the caller holds
 * there.
 */
#include "orders/ServiziOrdiniRegistrati.h"

#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "orders/DocumentoOrdine.h"
#include "orders/claOrdine.h"

#include <memory>

using namespace Qt::StringLiterals;

std::optional<Amount> ServiziOrdiniRegistrati::TotaleMandato(int Anno, int Serie, int NumReg, bool Aggiorna) {
    return claMandato().Totale(Anno, Serie, NumReg, Aggiorna);
}

std::optional<Amount> ServiziOrdiniRegistrati::TotaleReversale(int Anno, int Serie, int NumReg,
                                                               bool Aggiorna) {
    return claReversale().Totale(Anno, Serie, NumReg, Aggiorna);
}

void ServiziOrdiniRegistrati::ApriMandato(int, int) {
    Seams::prompt().warning(u"Apertura del mandato: funzione non disponibile in questa versione."_s);
}

void ServiziOrdiniRegistrati::ApriReversale(int, int) {
    Seams::prompt().warning(u"Apertura della reversale: funzione non disponibile in questa versione."_s);
}

void ServiziOrdiniRegistrati::ImpostaTravaso(db::Connection& c, bool Mandato, int Anno, int Serie, int NumReg,
                                             qint64 Progressivo, const QString& Travaso) {
    // Travaso and Progressivo change places between this signature and the one called; keep that
    // in mind when adding an argument.
    DocumentoOrdine::ImpostaTravaso(c, Mandato ? TipoOrdine::Mandato : TipoOrdine::Reversale, Anno, Serie,
                                    NumReg, Travaso, Progressivo);
}

void ServiziOrdiniRegistrati::ImpostaAnagrafica(db::Connection& c, bool Mandato, int Anno, int Serie,
                                                int NumReg, int CliFor) {
    DocumentoOrdine::ImpostaAnagrafica(c, Mandato ? TipoOrdine::Mandato : TipoOrdine::Reversale, Anno, Serie,
                                       NumReg, CliFor);
}

bool ServiziOrdiniRegistrati::ControllaNuovoOrdine(bool Mandato, int Serie, int Numero, const QDate& Data,
                                                   QString& Msg) {
    std::unique_ptr<claOrdine> o;
    if (Mandato)
        o = std::make_unique<claMandato>();
    else
        o = std::make_unique<claReversale>();
    if (Numero <= 0) {
        const std::optional<int> max = o->MaxNumReg(Serie);
        // A failed read raises instead of returning false, which the caller would take for a
        // refused number.
        if (!max) throw InfrastructureError(u"Lettura degli ordinativi non riuscita"_s);
        // No number proposed means the next of the series: with 41 as the highest, 42 is checked.
        // Nothing is reserved here; NuovoNumero does that.
        Numero = *max + 1;
    }
    // The false stands for a new order, so a number already taken is refused.
    return o->IsValid(Serie, Numero, Data, Msg, false);
}

void RegistraServiziOrdini() {
    Servizi::registra<ServiziOrdini>(std::make_shared<ServiziOrdiniRegistrati>());
}
