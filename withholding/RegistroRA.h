#pragma once
// The register of the documents subject to withholding tax: the journal
// headers marked FlRitenuta, chosen by registration dates, payment month, unpaid
// documents, collaboration type and party. The statements take their values as
// bound parameters; the row check, the totals of withheld tax and IRAP, the
// print formulas live here, so the window only shows and forwards; a row is
// written by the journal (journal/RitenutePN.h).

#include "common/report/LavoroStampa.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

namespace RegistroRA {

// The register's filters. Mese 1..12, 0 none.
struct Filtro {
    int Anno = 0;  // the working year: payments of that year, unless DaPagare
    QDate Dal;
    QDate Al;
    int Mese = 0;
    bool DaPagare = false;
    std::optional<int> CollProf;
    std::optional<qint64> CliFor;
    bool Caricamento = false;  // while the window loads: no row
};

// " WHERE ..." over PrimaNotaTesta for the filters; the values go to `valori`.
QString Condizione(const Filtro& f, QVariantList& valori);
// The register's statement: the headers with the collaboration type's IRAP rate
// and the party's registry data, in registration order.
QString Select(const Filtro& f, QVariantList& valori);
// The payment-order rows of the journal entries that paid a document: one row
// per order row with AnnoFin, NumRegFin, CliForFin (the parent's key), Importo
// and the order's columns.
QString SelectMandati();

// The texts of a row as the grid shows them (a blank cell counts as 0).
struct TestiRiga {
    QString TotDoc, TotIVA, TotNS, TotEsenti, TotCassa, TotSpeseAnalitiche, TotImpRA;
    QString DataPagRA, DataVerRA;
};
// The lines of the row check, each ending with CR LF; empty when the row passes.
QString ControllaRiga(const TestiRiga& r, int anno);

// One row as the totals read it: a missing value is std::nullopt.
struct RigaTotali {
    std::optional<Amount> TotRA, TotAddReg, TotAddCom, TotImpRA, IRAP;
};
struct Totali {
    Amount Ritenute;  // TotRA + TotAddReg + TotAddCom
    Amount IRAP;      // each row's TotImpRA x IRAP / 100 rounded to cents, then summed
};
Totali CalcolaTotali(const QVector<RigaTotali>& righe);
// One row's IRAP: rounded to cents with halves away from zero.
Amount IrapRiga(const Amount& imponibile, const Amount& aliquota);

// The formulas of the list print: "ELENCO RITENUTE ERARIALI E IRAP[ - MESE] anno"
// and "Dal <dal>  Al <al>" (each part only for a valid date).
QString Intestazione(int mese, int anno);
QString Periodo(const QDate& dal, const QDate& al);
// The list print (layout "RAPeriodo") and the certificates (layout "Certificati")
// of the filters: the selection as filters of bound values.
LavoroStampa LavoroElenco(const Filtro& f);
LavoroStampa LavoroCertificati(const Filtro& f);
std::vector<FiltroStampa> FiltriStampa(const Filtro& f);

// "Gennaio" ... "Dicembre"; empty outside 1..12.
QString NomeMese(int mese);

// The CU file's name as typed: ending in ".txt" in any case it stands, without
// an extension ".txt" is added; anything else is refused (nullopt).
std::optional<QString> NomeFileCU(const QString& nome);

}  // namespace RegistroRA
