#pragma once
// A print as a value: the layout by its base name, what the print sets on it
// (parameters, formulas, title, sections), the record selection built from typed
// filters, the tables narrowed for it and the copies. One routine prepares it
// (PreparaLavoro, here, headless) and one runs it to the viewer, the printer or
// a PDF file (EseguiStampa, common/widgets/EseguiStampa.h). Each job opens its
// own report: nothing is shared between two prints.
//
// A job is checked whole before anything is printed: a layout that is not found,
// a parameter or a formula the layout does not declare, a filter on a field
// that does not exist or with a value not of the field's type refuse it, the
// message naming the layout and the item.

#include "common/report/Report.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// One condition of the selection: a field of an entity table ("Mandati.Anno")
// compared with a value of the field's kind (an int for whole numbers, a
// QString for texts, a QDate for dates, an Amount for amounts, a bool for
// yes/no columns). A field written "@Chiave" is a formula of the layout,
// compared with a value of any of those kinds. Like takes the user's pattern
// as typed (`*` any text, `?` one character); Vuoto and NonVuoto take no value
// (a text is empty also when it is ""). Filters with the same non-zero
// gruppoO form one group of which any may hold; groups and the other filters
// must all hold.
struct FiltroStampa {
    enum class Confronto { Uguale, DaIn, FinoA, Diverso, Come, Vuoto, NonVuoto };
    QString campo;
    QVariant valore;
    Confronto confronto = Confronto::Uguale;
    int gruppoO = 0;
};

// What a job sets on one of its subreports: its own record selection and
// formula texts, checked like the main report's.
struct SottoreportStampa {
    std::vector<FiltroStampa> filtri;
    std::map<QString, QString> formule;
};

struct LavoroStampa {
    QString layout;  // base name ("Mandati"), looked for as every layout is
    // A layout file by its path instead (the custom prints, which name their own
    // file of the report folder).
    QString percorso;
    QString titolo;  // empty: the layout's own
    // Values of {?Name}: each must be used by the layout.
    std::map<QString, QVariant> parametri;
    // Formula texts: each must be a formula of the layout.
    std::map<QString, QString> formule;
    // Formula texts set only where the layout has the formula (a user's layout
    // may leave them out).
    std::map<QString, QString> formuleFacoltative;
    std::map<QString, bool> sezioniSoppresse;
    // Sections that start a new page after them (true) or not.
    std::map<QString, bool> nuovaPagina;
    // Sort fields added, ascending, after the layout's own: "Table.Field" of a
    // table the layout's query reads.
    std::vector<QString> ordinamento;
    // Subreports with their own selection and formulas.
    std::map<QString, SottoreportStampa> sottoreport;
    // The record selection: every filter must hold (none: the layout's own).
    std::vector<FiltroStampa> filtri;
    // Subreports that take the same record selection.
    std::vector<QString> sottoreportFiltrati;
    // The tables narrowed for the print (the report number of the print
    // environment, 0: none), with the document and the condition it takes.
    int tabelle = 0;
    long documento = 0;
    QString condizione;
    QVariantList valoriCondizione;
    // The ledger cards' filter (Globale::FiltroSchede) narrows the journal tables.
    bool schede = false;
    // The signature chosen among the body's (formula "Firma").
    bool firma = false;
    // Direct print: the setting of the copies ("NumeroCopieMandati"; empty: one
    // copy) and whether it is an order's.
    QString chiaveCopie;
    bool copieOrdine = false;
    // The viewer's title (empty: the layout's).
    QString didascalia;
    // Run once the report was laid out without error (to the viewer, the
    // printer or the file): the journal book's lock of the printed entries.
    std::function<void()> dopoStampa;
    // What precedes the text of a failure of the layout or of the data.
    QString prefissoErrore = QStringLiteral("Si è verificato un errore: ");
};

namespace Stampe {

// A text as a literal of the formula language: between double quotes, a double
// quote inside doubled (Ordine "Alfa" -> "Ordine ""Alfa""").
QString Letterale(const QString& testo);

// The selection text of the filters ("{Mandati.Anno} = 2024 AND ..."; dates as
// DateValue("dd/mm/yyyy")). Throws report::ReportError when a field is unknown,
// a formula is not one of `report`'s (refused without a report), or a value is
// not of its kind, the message naming the layout and the field.
QString SelezioneFiltri(const QString& layout, const std::vector<FiltroStampa>& filtri,
                        const report::Report* report = nullptr);

// The 1-based position of the table among those the report's query reads (after
// FROM and JOIN, in order, compared exactly), 0 when it reads no such table.
int IndiceTabella(const report::Report& report, const QString& tabella);

// The parameters ({?Name}) a layout file uses, without case, its subreports'
// included; "Pm-" links of subreports are not parameters.
std::vector<QString> ParametriLayout(const QString& percorso);

// Checks the job and opens its report with everything set, pointed at the
// entity connection and at the job's narrowed tables. Null when the job is
// refused or cannot be prepared: `motivo` then holds what to tell the user, or
// is empty when the user has been told already (a layout found nowhere, tables
// that cannot be narrowed). A layout that cannot be read or a formula text that
// cannot be read gives the text after the job's prefissoErrore.
std::unique_ptr<report::Report> PreparaLavoro(const LavoroStampa& lavoro, QString& motivo);

}  // namespace Stampe
