#pragma once
// The bulk run of payment notices: mailed to the debtors ("Invia", "TestInvia")
// or published on the notice server ("Pubblica"), over the positions the user
// chose in the list. For each position the notice PDF is written into a work
// folder, then mailed or published, and the outcome stored on the position.
//
// No transaction is open while a mail or an upload goes: the unsent or
// unpublished mark is the stored intent, each mail or upload is made first and
// its outcome stored in a short transaction of its own. A run stopped midway
// (or a program that stops) leaves the rest for the next run on the flow; at
// most the mail in flight when the program stopped goes out twice.
//
// One run at a time: while one is going (it yields to the event loop between
// positions and during the pause after a mail) another is refused.

#include "pagopa/PubblicazioneAvvisi.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class claPagoPaCfg;
namespace db {
class Connection;
}

namespace PagoPA {

class LogPagoPA;

// The positions a run takes, as the list gives them.
struct SceltaAvvisi {
    enum class Tipo {
        Nessuna,    // no active row
        Selezione,  // several rows selected in the ungrouped view
        Posizione,  // the active row is a position
        Flusso,     // the active row is a flow
    };
    Tipo tipo = Tipo::Nessuna;
    QList<long> Righe;  // Selezione: in selection order; Posizione: the one
    long IdPagoPA = 0;  // Flusso; also the name of the work folder
};

// The setting holding the address that replaces every recipient under the
// per-user debug switch (none built in).
inline const QString kSezioneTestEmail = QStringLiteral("PagoPA");
inline const QString kChiaveTestEmail = QStringLiteral("EmailTest");

class InvioAvvisi {
  public:
    InvioAvvisi(db::Connection& c, claPagoPaCfg& cfg, LogPagoPA& log);

    // Writes a position's notice (required).
    GeneratoreAvviso GeneraAvviso;
    // The compose window: subject, body and extra attachments edited by the
    // user; false when closed without confirming.
    std::function<bool(QString& oggetto, QString& corpo, QStringList& allegati)> ComponiEmail;
    // The progress of a run over more than one position (massimo 0: hidden).
    std::function<void(int valore, int massimo)> Progresso;
    // Saves the configuration with a changed body (false: not saved).
    std::function<bool(claPagoPaCfg& cfg)> SalvaConfigurazione;

    bool flNoTastoInvia = false;  // a test sending is recorded too
    bool flOggettoEmail = false;  // tag OggettoEmail: the subject may be asked
    RegoleNomeAvviso Regole;      // for the publication
    bool flImportaPDsftp = false;
    bool OPI = false;
    bool ServerInterno = false;  // the portal's in-house-server mode
    // Where the work folder is made (when empty: a new owner-only folder of the
    // system's temporary folder).
    QString CartellaTemporanea;

    // The run of "Invia" (false, false), "TestInvia" (false, true) and
    // "Pubblica" (true, false). True when it ran to its end.
    bool InviaPubblicaAvvisi(bool Pubblica, bool Test, const SceltaAvvisi& scelta);

    // Mails the notice of position p: Allegato the PDF, AllegatoBis and
    // AltriAllegati more files, TestEmail (when not empty) the only recipient,
    // Oggetto (when not empty) the subject. True when the mail was sent.
    bool InviaEmail(const PosizioneAvviso& p, const QString& Allegato, const QString& AllegatoBis,
                    const QString& TestEmail, const QString& Oggetto, const QStringList& AltriAllegati);

    // A run is going.
    static bool InCorso();
    // Asks the run going to stop after the position in hand.
    static void Interrompi();

  private:
    bool esegui(bool Pubblica, bool Test, const SceltaAvvisi& scelta);
    void pausa();
    db::Connection& c_;
    claPagoPaCfg& cfg_;
    LogPagoPA& log_;
    QString oggetto_;
    QStringList altriAllegati_;
};

}  // namespace PagoPA
