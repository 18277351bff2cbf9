#pragma once
// The publication of invoices, credit notes and receipts on the
// continuing-education portal: the documents of the working year not yet
// published found into the work table tmpFatRic, the participant's fiscal code
// corrected, and each ticked document printed to a PDF file, uploaded by FTP into
// the order's folder, entered in the portal's table dbo.Documenti once per
// matching person, and marked published (Ricevute.FlWeb).
//
// The three places are kept consistent: the person is looked up before anything
// is written; the portal's rows are written in one transaction of the portal
// database, after deleting the rows an earlier failed attempt left under the same
// file name; when marking the document fails, its portal rows are deleted and the
// uploaded file removed again. Each step is the user's explicit command on saved
// documents and runs with no transaction of the entity open.

#include "common/report/LavoroStampa.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace db {
class Connection;
}
class ClienteFtp;

namespace PubblicaFPC {

// The largest PDF file the portal takes, in bytes.
inline constexpr qint64 kDimensioneMassima = 400000;
// The portal's FTP port and the internal server's.
inline constexpr int kPortaPortale = 52473;
inline constexpr int kPortaInterno = 21;

struct Filtro {
    QDate dal, al;  // invalid: no bound
    bool fatture = false, ricevute = false, soloFPC = false;
};

enum class EsitoRicerca { TipoMancante, Nessuno, Trovati };

// "Cerca": tmpFatRic made again on c and filled with the working year's
// documents not yet published, each ticked. Messages are shown here.
EsitoRicerca Cerca(db::Connection& c, const Filtro& filtro);

// One row of tmpFatRic.
struct Documento {
    int Anno = 0;
    QString Tipo;
    int IvaReg = 0;
    qint64 NumReg = 0;
    qint64 CliFor = 0;
    QString RagSoc, CodFisc, CodFiscPartecipante, Descrizione;
    QDate DataReg;
};

// The ticked rows of tmpFatRic in grid order.
std::vector<Documento> Selezionati(db::Connection& c);

// "yyyymmdd" + type + year + "_" + number + "_" + register + "_" + customer +
// ".pdf": digits and the type letter only.
QString NomeFile(const Documento& d);
// "/DocumentiFPC/Fatture/" + the order's code + "/"; empty when the code holds
// anything but letters and digits (it goes into a path on the server).
QString CartellaRemota(const QString& codOrdine);
// "Ricevuta n. 17 del 31/01/2025" (or "Fattura", "Nota di Credito").
QString Titolo(const Documento& d);
// The print of the one document: "Ricevute" for receipts, the invoice layout
// with its heading otherwise.
LavoroStampa Lavoro(const Documento& d);

// The participant's code typed into a row, checked and stored: an empty code is
// accepted and nothing stored; one of other than 16 characters is refused with
// its message; a 16-character one failing the check asks whether to go on. An
// accepted code is written to the document when exactly one document matches.
// True when the row may be committed.
bool CorreggiPartecipante(db::Connection& c, const Documento& d, const QString& codice);

// Where the files go.
struct Destinazione {
    QString host, utente, password;
    int porta = kPortaPortale;
    QString cartella;  // CartellaRemota()
    QString codOrdine;
};

// FTPS on the transfers by the setting "FTPS" (modo): "No" plain FTP, "Sempre"
// required, anything else ("SeOfferto", the default) when the server offers
// it. A password never goes in clear unless the setting says "No": with one,
// FTPS is required and a server that does not offer it is refused before the
// login.
void ImpostaFtps(ClienteFtp& ftp, const QString& modo, const QString& password);

// Prepares the remote folder: made current, created level by level when
// missing. False with the reason in ftp.UltimoErrore.
bool PreparaCartella(ClienteFtp& ftp, const Destinazione& dest);

enum class Esito {
    Pubblicato,
    Saltato,    // not a natural person's document: nothing tried
    Annullato,  // tried and not published (the row shows "Annulla")
};

// Writes the PDF file of the job; false when it failed (the user told).
using ScriviPdf = std::function<bool(const LavoroStampa&, const QString& file)>;

// Publishes one document (see above). The PDF is written into cartellaPdf and
// removed whatever the outcome. erroreFtp receives the transfer's error.
Esito PubblicaDocumento(db::Connection& ente, db::Connection& portale, ClienteFtp& ftp,
                        const Destinazione& dest, const Documento& d, const QString& cartellaPdf,
                        const ScriviPdf& scrivi, QString& erroreFtp);

}  // namespace PubblicaFPC
