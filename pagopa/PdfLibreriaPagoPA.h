#pragma once
// The notice and postal-bulletin PDFs of the bodies whose collection account is
// a postal current account: the version gates of the support functions, the
// defaults of the service and application id, the log line, then the writer
// given by the caller (the program's own notice and bulletin layouts).
//
// A true result means the file was written whole: the writer answers false with
// its reason when it was not, so no caller mails or uploads a missing file. The
// per-user debug switch does not change the service sent: the caller's service
// is used either way.

#include <QDate>
#include <QString>
#include <functional>

class claPagoPaCfg;

namespace PagoPA {

class LogPagoPA;

// The five values of one request, in the order the documents take them.
struct RichiestaPdf {
    QString CodEnte;
    QString CodServizio;
    QString IUV;
    QString IdApplicazione;
    QString PathName;
};

// Writes the document of the request; false with the reason when the file was
// not written.
using ScrittorePdf = std::function<bool(const RichiestaPdf&, QString& motivo)>;

// The message of a configuration without application id.
QString MessaggioIdApplicazione();

// The notice: the support functions in version "1.0.1.0" (offered when older);
// older than "1.0.2.1" from 20/05/2025 (oggi) refused silently; the application
// id required; blank service and application id from the configuration; the log
// line naming the values sent.
bool CreatePdfAvviso(const claPagoPaCfg& cfg, LogPagoPA& log, const QString& IUV, const QString& PathName,
                     const ScrittorePdf& scrivi, const QDate& oggi, const QString& CodServizio = {},
                     const QString& IdApplicazione = {});
// The notice of the test environment: the configured service and application
// id, no gate, no log line.
bool CreatePdfAvvisoTest(const claPagoPaCfg& cfg, const QString& IUV, const QString& PathName,
                         const ScrittorePdf& scrivi);
// The postal bulletin: as the test notice.
bool CreatePdfBollettino(const claPagoPaCfg& cfg, const QString& IUV, const QString& PathName,
                         const ScrittorePdf& scrivi);

}  // namespace PagoPA
