#pragma once
// The log of the PagoPA operations that talk to the node, the notice area, the
// mail server or the member registers: every line goes to the entity's
// "PagoPa.log" (moved aside when it has grown past its limit) and to the
// window's activity box, and, when asked, into a message box. Unattended nothing
// is shown: the lines are gathered for the run's report and each error line is
// written to the error log and mailed to the support recipients once no
// transaction of the entity is open (never through the outbox: its row would
// roll back with the failure it reports).

#include <QString>

namespace PagoPA {

// The activity box of the PagoPA window ("Monitor Attività"), which the window
// attaches to the log.
class AttivitaLog {
  public:
    virtual ~AttivitaLog() = default;
    virtual qsizetype lunghezza() const = 0;
    virtual void svuota() = 0;
    // Appends the text and redraws the box.
    virtual void aggiungi(const QString& testo) = 0;
    // Makes the activity tab visible; with seleziona it becomes the current tab.
    virtual void mostraScheda(bool seleziona) = 0;
};

// The message-box style of an error line (the critical icon).
inline constexpr int kStileErrore = 16;
// The message-box style of a warning line (the exclamation icon).
inline constexpr int kStileAvviso = 48;
// The message-box style of an information line (the information icon).
inline constexpr int kStileInformazione = 64;
// The box is emptied when it holds this many characters or more.
inline constexpr qsizetype kLimiteAttivita = 30001;
// The subject of the mail of an error line of the unattended run.
inline const QString kOggettoErrore = QStringLiteral("Errore durante gli aggiornamenti automatici versamo");

class LogPagoPA {
  public:
    // The body's name, at the head of the mailed error lines.
    QString EnteDenominazione;
    // Unattended: every line, each followed by CR LF, for the run's report.
    QString LogAggiornamenti;

    void AttaccaAttivita(AttivitaLog* attivita) { attivita_ = attivita; }

    // Logs the message. stile is the message box's style (-1: none; the critical
    // style marks an error line); flTab makes the activity tab the current one.
    void AggLog(const QString& messaggio, int stile = -1, bool flTab = false);

    // The log file of the open entity.
    static QString Percorso();

  private:
    AttivitaLog* attivita_ = nullptr;
};

}  // namespace PagoPA
