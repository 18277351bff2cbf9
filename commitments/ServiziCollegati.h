#pragma once
// The services of later subsystems that the commitment records call, each with
// what happens while that subsystem is not in this build: the settled-amount
// step is skipped, the PagoPA check answers false, the others say the function
// is not available.

#include "common/run/ServiziSottosistemi.h"

#include <optional>

namespace Collegati {

// The total of a payment order, or of a collection order with Reversale (stored
// on the order with Aggiorna); nothing after the message when orders are not
// available. TotaleMandato is the payment order's.
std::optional<Amount> TotaleOrdine(bool Reversale, int Anno, int Serie, int NumReg, bool Aggiorna);
std::optional<Amount> TotaleMandato(int Anno, int Serie, int NumReg, bool Aggiorna);
// Shows a payment (collection) order of the current year in its window.
void ApriMandato(int Serie, int NumReg);
void ApriReversale(int Serie, int NumReg);
// The party of a payment (collection) order, on the caller's connection and
// transaction; false while orders are not in this build, saying so once the
// caller's transaction has ended.
bool ImpostaAnagraficaOrdine(db::Connection& c, bool Mandato, int Anno, int Serie, int NumReg, int CliFor);
// Shows a journal entry of the current year in the journal entry window.
void ApriPrimaNota(int NumReg);
// Recomputes and stores the settled amount of the journal entry's financial rows
// on the linked commitment or assessment row.
void AggiornaSaldato(RigaFinCollegata riga);
// Replaces a party in a journal entry; false after a message (while the journal
// is not in this build, told once the entity connection's transaction has ended).
bool ModificaPnCliFor(int NumReg, int Riga, int CliForVecchio, int CliForNuovo, bool MantieniTransazione,
                      const QString& Tipo, int NumDoc);
// The journal's service for the writes of the commitments and orders into
// entries (ServiziPrimaNota), on the caller's connection and transaction. While
// the journal is not in this build it raises InfrastructureError, so that the
// caller's correction is undone whole.
ServiziPrimaNota& PrimaNota();
// Whether a PagoPA debt position can still be withdrawn (marking it with Marca).
bool ControllaPagoPaRiga(int IdPagoPaRiga, bool Marca);
// Updates a PagoPA payment from its collection-order rows; false when it fails,
// and false after saying so while PagoPA is not in this build.
bool AggiornaPagoPaVersamenti(int IdPagoPaVersamento);

// The PDF of one commitment (of liquidation NumLiq when not 0) or assessment by
// the financial reports' print form, extended format with liquidations or
// registrations; false after a message when that print is not available.
bool StampaImpegni(int NumReg, int NumLiq);
bool StampaAccertamenti(int NumReg);

}  // namespace Collegati
