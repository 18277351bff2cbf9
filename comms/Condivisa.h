#pragma once
// Shared routines of the communications: the message box of code that may run
// unattended, and loading a CSV file.

#include "common/db/Db.h"
#include "comms/FileCSV.h"

#include <memory>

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

// The installation's defaults of the online databases: settings of the
// installation's settings file (Rete::FileImpostazioniInstallazione), section
// "ConnessioniOnline", each a connection text in the form of the stored secrets
// (read with EncUtils::FendriDc only when used). None is built in.
inline const QString kSezioneOnline = QStringLiteral("ConnessioniOnline");
inline const QString kOpzioni = QStringLiteral("Opzioni");
inline const QString kOpzioniAlternativa = QStringLiteral("OpzioniAlternativa");
// Per service (0, 1) and server (1, 2): "FendriFormazione1" ... "Velbrino2".
QString ChiaveServizio(int servizio, int server);

// Opens connessione on the database of an online service (0: the
// continuing-education portal, 1: the hosted document portal). The connection
// text comes from the user's setting "DBSECTION" ("FendriFormazioneCnn",
// "VelbrinoCnn"; numeroServer -1), else from the installation's defaults for the
// server in service that the option database's "Z_Opzioni" names (numeroServer
// that number). True when open; false after a message, with connessione closed.
bool ApriConnessioneOnline(int servizio, std::unique_ptr<db::Connection>& connessione, qint16& numeroServer);

}  // namespace Condivisa
