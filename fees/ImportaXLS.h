#pragma once
// A members' spreadsheet as a source of the registry and of the fee work set,
// in two steps. Controlla reads the first sheet of the workbook (.xls or .xlsx,
// through LettoreExcel within its limits) into the work table TmpXLS of the
// entity connection, one row per sheet row with a fiscal code or a name, checks
// each row and matches it to the registry without writing there; Importa then
// writes the rows that passed into CliFor in one transaction and, when the
// sheet has a fee column, puts one fee row per member into the work set.
//
// The sheet's columns are the fields ticked in the window's list, in the list's
// order (CampiXLS gives the twenty fields). Every cell reaches SQL as a bound
// value. Questions come before the transaction; the warnings of the import
// (a new member found twice) are collected and shown after it ends.

#include "common/grid/GridBand.h"
#include "fees/InsiemeQuote.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

// One field of the sheet's list: its number (the list's item data), its text,
// whether the window ticks it at opening.
struct CampoXLS {
    int Numero = 0;
    QString Testo;
    bool Selezionato = false;
};
// The twenty fields in list order; the first reads "Codice Iscrizione *" for
// the body coded KUVAS.
QList<CampoXLS> CampiXLS(bool kuvas);

class ImportazioneXLS {
  public:
    // cn: the entity connection (null: the run's).
    explicit ImportazioneXLS(InsiemeQuote& quote, db::Connection* cn = nullptr);

    // The numbers of the ticked fields in list order (fields 0 and 1 are always read).
    QList<int> Campi = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // "Intestazione sulla prima riga": the first row holds the titles.
    bool Intestazione = true;
    // The progress label's text and the bar's position (0 to 100).
    std::function<void(const QString&, int)> Progresso;

    // "Controlla": true after a completed check (the grid then shows TmpXLS).
    bool Controlla(const QString& file);
    // "Importa": true when the import was committed.
    bool Importa();

    // Rows stored by the last check and those in error among them.
    int Righe() const { return righe_; }
    int Errate() const { return errate_; }
    // The grid's caption: "Elaborate nr. " + rows + " righe".
    QString Didascalia() const;
    // Whether the last import added fee rows (the window then shows them).
    bool ConQuote() const { return conQuote_; }
    // The band of dbgXLS over TmpXLS, ordered by Denominazione, with the columns
    // of the fields not ticked hidden.
    GridBand Banda() const;

  private:
    struct Trovati;
    bool selezionato(int campo) const { return Campi.contains(campo); }
    // The registry records a row matches; false (and nota) when its code fails the checks.
    bool cerca(const QString& codice, const QVariant& codiceTrovato, Trovati& t, QString& nota);
    void progresso(const QString& testo, int n, int di);

    InsiemeQuote& quote_;
    db::Connection* cn_;
    int righe_ = 0, errate_ = 0;
    bool conQuote_ = false;
};
