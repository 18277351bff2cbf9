/*
 * Each function asks Servizi::di for the service interface it needs and forwards its arguments to
 * it, so callers such as the row recomputation never handle the service pointer. The lookup is
 * repeated on every call and nothing is kept here between calls. A null pointer selects the
 * fallback, which differs by function: a warning shown at once, a warning held until the
 * transaction ends, a silent result or an exception. A new function has to choose among these by
 * whether its caller may hold locks and whether it can go on without the work.
 */
#include "commitments/ServiziCollegati.h"

#include "common/db/DopoTransazione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

using namespace Qt::StringLiterals;

namespace Collegati {

namespace {
void nonDisponibile(const QString& cosa) {
    Seams::prompt().warning(cosa + u": funzione non disponibile in questa versione."_s);
}
// The same warning from a routine that works in its caller's transaction on c:
// told once that transaction has ended, so that nothing waits for the user
// while its rows are locked (at once outside any transaction).
void nonDisponibileDopo(db::Connection& c, const QString& cosa) {
    db::DopoTransazione(c, [cosa] { nonDisponibile(cosa); });
}
}  // namespace

std::optional<Amount> TotaleOrdine(bool Reversale, int Anno, int Serie, int NumReg, bool Aggiorna) {
    if (ServiziOrdini* s = Servizi::di<ServiziOrdini>())
        return Reversale ? s->TotaleReversale(Anno, Serie, NumReg, Aggiorna)
                         : s->TotaleMandato(Anno, Serie, NumReg, Aggiorna);
    nonDisponibile(Reversale ? u"Totale della reversale"_s : u"Totale del mandato"_s);
    // An empty optional keeps "no total could be asked for" distinct from an order whose total is
    // 0.
    return std::nullopt;
}

std::optional<Amount> TotaleMandato(int Anno, int Serie, int NumReg, bool Aggiorna) {
    return TotaleOrdine(false, Anno, Serie, NumReg, Aggiorna);
}

void ApriMandato(int Serie, int NumReg) {
    if (ServiziOrdini* s = Servizi::di<ServiziOrdini>()) return s->ApriMandato(Serie, NumReg);
    nonDisponibile(u"Apertura del mandato"_s);
}

void ApriReversale(int Serie, int NumReg) {
    if (ServiziOrdini* s = Servizi::di<ServiziOrdini>()) return s->ApriReversale(Serie, NumReg);
    nonDisponibile(u"Apertura della reversale"_s);
}

bool ImpostaAnagraficaOrdine(db::Connection& c, bool Mandato, int Anno, int Serie, int NumReg, int CliFor) {
    if (ServiziOrdini* s = Servizi::di<ServiziOrdini>()) {
        // True means that the service was called; a failure inside it reaches the caller only as
        // an exception.
        s->ImpostaAnagrafica(c, Mandato, Anno, Serie, NumReg, CliFor);
        return true;
    }
    nonDisponibileDopo(c, Mandato ? u"Anagrafica del mandato"_s : u"Anagrafica della reversale"_s);
    return false;
}

void ApriPrimaNota(int NumReg) {
    if (ServiziFinestraPrimaNota* s = Servizi::di<ServiziFinestraPrimaNota>()) return s->Apri(NumReg);
    nonDisponibile(u"Apertura della registrazione di prima nota"_s);
}

void AggiornaSaldato(RigaFinCollegata riga) {
    ServiziPrimaNota* s = Servizi::di<ServiziPrimaNota>();
    // Silent because elaboraOrdine calls this once per order row that has a journal number: with a
    // warning here, an order of five such rows would show five.
    if (!s) return;
    // The calculation comes before the storing step, and both work on this function's own copy of
    // the link. An exception from either ends elaboraOrdine's loop with Errore, leaving the later
    // rows unprocessed.
    s->CalcolaImportoSaldato(riga);
    s->AggiornaImportoSaldato(riga);
}

bool ModificaPnCliFor(int NumReg, int Riga, int CliForVecchio, int CliForNuovo, bool MantieniTransazione,
                      const QString& Tipo, int NumDoc) {
    if (ServiziPrimaNota* s = Servizi::di<ServiziPrimaNota>())
        return s->ModificaPnCliFor(NumReg, Riga, CliForVecchio, CliForNuovo, MantieniTransazione, Tipo,
                                   NumDoc);
    // No connection is passed in, so the wait is tied to the entity connection's transaction,
    // whatever MantieniTransazione says.
    nonDisponibileDopo(Globale::ConnessioneEnte(), u"Modifica dell'anagrafica in prima nota"_s);
    return false;
}

ServiziPrimaNota& PrimaNota() {
    if (ServiziPrimaNota* s = Servizi::di<ServiziPrimaNota>()) return *s;
    // The return type is a reference, so absence can't be returned as a value.
    throw InfrastructureError(u"Prima nota: funzione non disponibile in questa versione."_s);
}

bool ControllaPagoPaRiga(int IdPagoPaRiga, bool Marca) {
    ServiziPagoPA* s = Servizi::di<ServiziPagoPA>();
    // Without the service nothing is marked, even with Marca, and the caller sees the same false
    // as for a refusal.
    return s && s->ControllaPagoPaRiga(IdPagoPaRiga, Marca);
}

bool AggiornaPagoPaVersamenti(int IdPagoPaVersamento) {
    // A false from the service is passed on with no message added here.
    if (ServiziPagoPA* s = Servizi::di<ServiziPagoPA>())
        return s->AggiornaPagoPaVersamenti(IdPagoPaVersamento);
    nonDisponibile(u"Aggiornamento del versamento PagoPA"_s);
    return false;
}

bool StampaImpegni(int NumReg, int NumLiq) {
    if (ServiziStampeFinanziarie* s = Servizi::di<ServiziStampeFinanziarie>())
        return s->StampaImpegni(true, NumReg, NumLiq, true, true);
    Seams::prompt().warning(u"Stampa PDF dell'impegno: funzione non disponibile in questa versione."_s);
    return false;
}

bool StampaAccertamenti(int NumReg) {
    if (ServiziStampeFinanziarie* s = Servizi::di<ServiziStampeFinanziarie>())
        return s->StampaAccertamenti(true, NumReg, true, true);
    Seams::prompt().warning(u"Stampa PDF dell'accertamento: funzione non disponibile in questa versione."_s);
    return false;
}

}  // namespace Collegati
