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
#include <map>
#include <memory>
#include <vector>

// One condition of the selection: a field of an entity table ("Mandati.Anno")
// compared with a value of the field's kind (an int for whole numbers, a
// QString for texts, a QDate for dates, an Amount for amounts, a bool for
// yes/no columns).
struct FiltroStampa {
    enum class Confronto { Uguale, DaIn, FinoA };
    QString campo;
    QVariant valore;
    Confronto confronto = Confronto::Uguale;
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
    // The signature chosen among the body's (formula "Firma").
    bool firma = false;
    // Direct print: the setting of the copies ("NumeroCopieMandati"; empty: one
    // copy) and whether it is an order's.
    QString chiaveCopie;
    bool copieOrdine = false;
    // The viewer's title (empty: the layout's).
    QString didascalia;
    // What precedes the text of a failure of the layout or of the data.
    QString prefissoErrore = QStringLiteral("Si è verificato un errore: ");
};

namespace Stampe {

// The selection text of the filters ("{Mandati.Anno} = 2024 AND ..."). Throws
// report::ReportError when a field is unknown or a value is not of its kind,
// the message naming the layout and the field.
QString SelezioneFiltri(const QString& layout, const std::vector<FiltroStampa>& filtri);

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
