#pragma once
// The payment notice and the postal bulletin of one position, as the PagoPA
// window, the bulk mailing and the publication of notices ask for them.
//
// The notice first checks the body's fiscal code and asks about a missing CBILL
// code; then a body whose collection account is a postal current account (the
// base service's CCP switch) gets its notice written as PDF by the postal-account
// writers (pagopa/PdfLibreriaPagoPA.h) on the program's notice layout, any other
// body the notice layout filled as a print job, with its logo when the reports
// folder holds one. The barcodes are drawn by the report engine: no program is
// looked for or run and nothing is written to a temporary picture.

#include "common/report/LavoroStampa.h"
#include "common/values/Amount.h"
#include "pagopa/StampaAvviso.h"

#include <QString>

namespace PagoPA {

class MotorePagoPA;

// What the notices of one window remember while it lives.
struct StatoAvvisi {
    bool flAvvisoLogoSegnalato = false;   // the missing-logo message was shown
    bool flControlloRisoluzione = false;  // the print-definition check ran
};

// The cells of the position's row in the list of positions.
struct PosizioneElenco {
    long IdPagoPaRiga = 0;
    QString IUV, NumeroAvviso;
    Amount Importo;
};

// The barcode encoder is part of the program: always there.
bool ControllaZint(const QString& Percorso);
// The pictures of the notices are drawn at the renderer's own definition: no
// setting to look for. Notes that the check ran; true.
bool ControllaRisoluzioneStampe(StatoAvvisi& s);

// The body's logo: the reports folder + "Logo" + entity code + ".jpg".
QString FileLogoEnte();

// The notice's data from the window's fields, the configuration, the position
// and the installation's portal address (settings "PagoPA", "IndirizzoPortale").
DatiAvviso DatiAvvisoPosizione(const MotorePagoPA& m, const PosizioneElenco& p);

// The message of a body fiscal code missing or not valid.
QString MessaggioCodiceFiscaleEnte();

// What a notice not written to a file gives its caller.
struct AvvisoPronto {
    LavoroStampa lavoro;  // the notice layout's job, to be shown or printed (pdf empty)
    QString pdf;          // the postal-account notice, written, to be opened
};

// The notice of one position. With NomeFile it is written there as PDF and true
// means the file is there whole; without, `pronto` receives the job to show or
// print, or the postal-account PDF written into the run's private folder. False
// when the notice cannot be made: the user has been told why (or declined the
// notice without CBILL). With the per-user debug switch the postal-account
// notice is the test one (the configured service and application id, no
// library gate, no log line).
bool GeneraAvviso(MotorePagoPA& m, StatoAvvisi& s, const PosizioneElenco& p, const QString& NomeFile,
                  const QString& didascalia, AvvisoPronto* pronto = nullptr);

// The postal bulletin of one position, written as "BollettinoPagoPA_" + IUV +
// ".pdf" into the run's private folder; its path in `file`. False when it was
// not written (the user told why).
bool GeneraBollettino(MotorePagoPA& m, const PosizioneElenco& p, QString& file);

}  // namespace PagoPA
