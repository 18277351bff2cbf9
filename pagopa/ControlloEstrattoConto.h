#pragma once
// The check of a bank statement against the reported payments: every credit
// movement whose description carries a settlement-flow identifier (after a
// marker such as "/URI/") or an IUV (after "/RFB/") becomes a row of the work
// table tmpEC with the sums of the payments it names and the notes of what does
// not match; the matching rows are then posted one by one through the check of
// reported payments.
//
// The settings (columns of the file and markers) are tags of the note of
// parameter PagoPA; saving writes back only the column tags, in place, so every
// other tag and option word of the note stays where it stands. Every value of
// the statement reaches its statement bound.

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>

class FileCSV;

namespace PagoPA {

class LogPagoPA;

// The column settings and markers of the note of parameter PagoPA.
struct ImpostazioniEC {
    // Columns from 1; 0 when not set.
    int colData = 0;
    int colImporto = 0;
    int colDescrizione = 0;
    int colProvvisorio = 0;
    QString IniURI, FinURI, IniRFB, RicercaParziale;

    static ImpostazioniEC Leggi();
    // Writes the column tags back into the note (the provisional one when used).
    bool Salva(bool conProvvisorio) const;
    // The column tags written into a note, in place; the rest of it kept.
    static QString NotaAggiornata(const QString& nota, const ImpostazioniEC& imp, bool conProvvisorio);

    // The marker lists (defaults and the note's, capacities applied).
    QStringList MarcatoriInizio() const;
    QStringList MarcatoriFine() const;
    QStringList MarcatoriIUV() const;
};

// The settlement-flow identifier of a description: the text after the first
// start marker found, cut before each end marker found in turn ("[IMPORTO]" is
// the movement's amount text), without blanks. Empty, with trovato false, when
// no start marker is in the description.
QString IdentificativoDaDescrizione(const QString& descrizione, const QStringList& inizio,
                                    const QStringList& fine, const QString& importoTesto, bool& trovato);
// The digits that follow each IUV marker found (leading blanks skipped).
QString IUVDaDescrizione(const QString& descrizione, const QStringList& marcatori);

class ControlloEstrattoConto {
  public:
    ControlloEstrattoConto(db::Connection& c, LogPagoPA& log);

    // Checks the statement file (movements between dal and al when valid) into
    // tmpEC; the provisional column is read when conProvvisorio. False when the
    // check stopped (the reason was shown); the settings are saved only after a
    // check that reached the last row.
    bool ControllaEstrattoConto(const QString& percorso, const ImpostazioniEC& imp, bool conProvvisorio,
                                const QDate& dal = {}, const QDate& al = {});
    // The same on a statement already loaded.
    bool ControllaEstrattoConto(const FileCSV& csv, const ImpostazioniEC& imp, bool conProvvisorio,
                                const QDate& dal = {}, const QDate& al = {});
    // A row neither in error nor already posted was found by the last check.
    bool RigheDaContabilizzare() const { return daContabilizzare_; }

    // Posts the rows neither in error nor already posted, in booking-date order,
    // after the confirmation; stops at the first posting that fails. True when
    // the end of the table was reached.
    bool Contabilizza(bool flAutomatico);

  private:
    struct Riga;
    void verifica(Riga& r, const ImpostazioniEC& imp);

    db::Connection& c_;
    LogPagoPA& log_;
    bool daContabilizzare_ = false;
};

}  // namespace PagoPA
