#pragma once
// Shared routines of the communications: the message box of code that may run
// unattended, and loading a CSV file.

#include "comms/FileCSV.h"

#include <QString>
#include <QVariant>

namespace Condivisa {

// The setting of the support recipients (addresses separated by blanks) the
// unattended run mails its errors to; none is built in.
inline const QString kSezioneAssistenza = QStringLiteral("MailAutomatici");
inline const QString kChiaveAssistenza = QStringLiteral("DestinatariAssistenza");

// A message box with a style of the platform's message box (buttons + icon: 16
// critical, 32 question, 48 warning, 64 information), or -1 for none.
// Unattended, only an error (style exactly 16) is written to the error log, with
// " - " and the entity's code, and mailed to the support recipients; nothing is
// shown. Never fails towards its caller.
void MostraMessaggio(const QString& testo, int pulsanti, const QVariant& nonUsato = {});

// Loads a CSV file into csv: in UTF-8 when the whole file is valid UTF-8, in
// Windows-1252 otherwise; intestazione says the first row holds the column
// names. False, with "Attenzione: errore durante il caricamento del file " +
// file + CR LF + the reason in errore, when it cannot be loaded.
bool CaricaCSV(const QString& file, bool intestazione, FileCSV& csv, QString& errore);

}  // namespace Condivisa
