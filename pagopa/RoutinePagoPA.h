#pragma once
// The free routines the PagoPA window shares: the hand-off of payments to the
// collections posting, the amounts of an assessment, the split of an address
// into street and house number, the in-place cleaning of a downloaded file, and
// the hooks towards the member register of nursing orders and the neighbouring
// fiscal years of the sibling product, which this system does not connect to
// (they say so and report failure, and their callers take their failure paths).

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace PagoPA {

// Hands the payments in state "E" of the flow (or of the settlement flow or IUV
// given) to the collections posting; true when the user confirmed the postings.
// Without the collections posting in this build it says so and posts nothing.
bool AvviaRiscossionePagoPA(int IdPagoPA, const QString& Conto, int Serie,
                            const QString& IdentificativoFlusso, const QDate& DataContabile,
                            const QString& IUV, int Provvisorio);

// The registered and collected totals of assessment NumReg of the working year;
// false when it does not exist or cannot be recomputed.
bool LeggiImportiAccertamento(int NumReg, Amount& Registrato, Amount& Riscosso);

// The hooks: each reports "not available" and failure.
bool ImportaDatiEsercizioPrecedente(bool, bool, bool);
QVariant ImportaVersamentiEsercizioSuccessivo();
bool AggiornaQuotaOPI(int CliFor, int NumReg, const Amount& Importo, const QDate& DataCancellazione,
                      int Stato);
bool PubblicaAvvisoOPI(const QString& CodiceFiscale, const QString& CodiceRiferimento,
                       const QString& Denominazione, const QString& IUV, const QString& TipoDebitore,
                       const QString& PercorsoPdf);

}  // namespace PagoPA

namespace Condivisa {

// Street and house number of an address: split at "n." when a digit follows,
// else at "n°", else at the last comma (or, without one, the last blank) when a
// digit follows it; otherwise the whole address is the street.
void ScomponiIndirizzo(const QVariant& Indirizzo, QString& Via, QString& Civico);

// Rewrites a text file line by line: in each line the first occurrence of each
// non-empty search text (without regard to case) becomes the replacement of the
// same index; with flPulisci the control characters other than tab, line feed,
// vertical tab, form feed and carriage return become blanks. Characters above
// 126 are kept: the names in the files are accented. The file is replaced only
// once the new one is complete; false (the file as it was) on an error.
bool SostituisciInFile(const QString& Percorso, const QStringList& Cerca, const QStringList& Sostituisci,
                       bool flPulisci);
// The same on a text in memory, given back with CR LF line ends.
QByteArray SostituisciInTesto(const QByteArray& dati, const QStringList& Cerca,
                              const QStringList& Sostituisci, bool flPulisci);

}  // namespace Condivisa
