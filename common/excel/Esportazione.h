#pragma once
// Exports of what the user sees to a file for work outside the program: the rows
// of a grid (any item model) to a CSV file or an Excel workbook, and the result
// of a query or a work table to an Excel workbook.
//
// CSV files are written in Windows-1252, as the files people open them with
// expect. Workbooks are .xlsx files; amounts are numbers with two decimals,
// dates are dates and texts stay texts (a code such as 00123 keeps its zeros).

#include "common/db/Db.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

// What a column holds, so that a workbook gets numbers, dates and texts right.
enum class TipoColonna { Testo, Importo, Data, Numero };

// One column of a grid as the export sees it.
struct ColonnaExport {
    int Colonna = 0;     // column of the model
    QString Didascalia;  // caption; empty: the model's horizontal header
    TipoColonna Tipo = TipoColonna::Testo;
    bool Nascosta = false;
    int Posizione = -1;  // place among the columns as shown; -1: the model's order
    int Tag = -1;        // header tag: the place when hidden columns are exported; -1: none
};

enum class FormatoExport { Excel, Csv };

struct OpzioniCsv {
    bool FlSenzaVirgolette = false;
    bool FlConVirgolette = false;
};

namespace Esportazione {

inline constexpr int kPosizioniColonne = 201;  // places 0 to 200

// The columns to write, in place order. Normal mode: the visible columns at
// their places; hidden-columns mode: every column with a tag at the tag's place.
QVector<ColonnaExport> ElencoColonne(const QVector<ColonnaExport>& colonne, bool flExportHidden);

// The quoting switches of the parameter FormatoExportCSV.
OpzioniCsv OpzioniDaParametro(const QString& valore);
OpzioniCsv OpzioniDaParametro(db::Connection& c);

// True when the text is a number as an Italian user writes it (1.234,56; -5; 0,5).
bool TestoNumerico(const QString& testo);

// True when a spreadsheet would read the text as a formula: it starts with
// "=", "+", "-", "@", a tab or a carriage return.
bool InizioFormula(const QString& testo);

// One CSV field without its trailing ";": blanks for ";" and control characters,
// quoted by the switches (by default numbers and texts holding a quote are
// quoted, other texts are bare; a quote inside quotes is doubled). A text that
// is not a number and starts like a formula gets a leading "'", so that the
// spreadsheet shows it as a text; a number (-12,50) keeps its form.
QString FormattaCampoCSV(const QString& testo, const OpzioniCsv& opzioni);

// The value of a cell of an amount column: an Amount, an integer of
// ten-thousandths (as stored), a real, or a text in the Italian or plain form.
std::optional<Amount> ImportoDaValore(const QVariant& v);

using Avanzamento = std::function<void(int percento)>;

// Writes the rows under parent (the top rows when it is invalid) of the model:
// the captions first, then one line or sheet row per model row. CSV fields are
// the texts the model shows; workbook cells take the column's kind. recordCount
// is the number of rows expected, for the progress. Returns the rows written;
// throws InfrastructureError when the file cannot be written.
int EsportaModello(const QAbstractItemModel& modello, const QModelIndex& parent,
                   const QVector<ColonnaExport>& colonne, bool flExportHidden, FormatoExport formato,
                   const QString& file, const OpzioniCsv& opzioniCsv = {}, int recordCount = 0,
                   const Avanzamento& avanzamento = {});

// Writes the rows of a query to a new workbook with one sheet: the column names
// in row 1, then the rows. Columns named in tipi take that kind (amount columns
// must be named: they are stored as integers); others follow their values.
int EsportaQuery(db::Query& righe, const QString& file, const QString& foglio,
                 const QHash<QString, TipoColonna>& tipi = {});

}  // namespace Esportazione

namespace Globale {

// Exports a query of the entity database to a workbook chosen by the user. The
// table names written between two "^" in the from part are the entity's tables.
void EsportaExcel(const QString& selectParte, const QString& fromParte, const QString& whereParte,
                  const QString& orderParte, const QString& nomeFoglio,
                  const QHash<QString, TipoColonna>& tipi = {}, const QVariantList& valori = {});

// Exports columns of a work table of this run to a workbook chosen by the user.
void EsportaTabellaExcel(const QString& tabella, const QString& nomeFoglio, const QString& campi,
                         const QHash<QString, TipoColonna>& tipi = {});

}  // namespace Globale
