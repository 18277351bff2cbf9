#pragma once
// Spontaneous debt positions requested by another application as CSV files
// ("GeneraPD_*") in the exchange area of the notices server: each request is
// fetched, checked, made into a position with its IUV and notice number, loaded
// on the node, given its notice PDF in "/AvvisiDiPagamento" and answered by
// "OK_" + name (the request with its notice number) or refused by "ERR_" +
// name with its ".log".
//
// No transaction is held across the network. The position is first committed
// pending (CodWS "I", its request named in Descrizione); the node load is made
// with no transaction open and its answer stored in a transaction of its own
// ("P", or the pending position removed after a refusal). A later failing step
// (PDF, uploads, answer) cancels it on the node and removes it likewise, the
// request staying in place for the next run. A run that stopped after the
// pending commit leaves the position, which the next run takes up first: it is
// loaded and answered when its request is still there, cancelled when the
// request was answered or is gone.
//
// The exchange area is reached over SFTP or over FTP with TLS; plain FTP only
// when the installation's setting kChiaveFtpInChiaro says so (logged as
// unencrypted), never because of the per-user debug switch.

#include "pagopa/PdfLibreriaPagoPA.h"

#include <QString>

class claPagoPaCfg;
namespace db {
class Connection;
}

namespace PagoPA {

class LogPagoPA;

inline const QString kSezioneImportaPD = QStringLiteral("PagoPA");
inline const QString kChiaveFtpInChiaro = QStringLiteral("ImportaPDFtpInChiaro");
// A request larger than this is refused.
inline constexpr qint64 kRichiestaMassima = 64 * 1024;

class ImportaPosizioniCSV {
  public:
    ImportaPosizioniCSV(db::Connection& c, const claPagoPaCfg& cfg, LogPagoPA& log);

    bool flImportaPDftp = false, flImportaPDsftp = false;
    // The entity's local folder "GeneraPD".
    QString CartellaLocale;
    // Writes the notice of a position (by IUV) to a PDF.
    ScrittorePdf ScriviAvviso;

    // True when every request found was handled (or the import is off).
    bool ImportaPDdaCSV();

  private:
    struct Area;
    struct Richiesta;
    bool elabora(Area& a, const QString& nome, QString& errore, bool& rifiutata);
    // The steps of elabora: false with the reason in errore.
    bool leggiRichiesta(Richiesta& r, QString& errore);
    bool servizioDi(const QString& idGestionale, Richiesta& r) const;
    bool registraPosizione(Richiesta& r, QString& errore);
    bool caricaPosizione(const Richiesta& r, QString& errore);
    bool rispondi(Area& a, Richiesta& r, QString& errore);
    bool riprendi(Area& a, const QStringList& richieste);
    void rispondiErrore(Area& a, const QString& nome, const QString& testo);
    bool annulla(long id, const QString& iuv, const QString& codServizio, const QString& idApplicazione);
    db::Connection& c_;
    const claPagoPaCfg& cfg_;
    LogPagoPA& log_;
    QString precedente_;  // the hhnnss of the previous IUV of the run
};

}  // namespace PagoPA
