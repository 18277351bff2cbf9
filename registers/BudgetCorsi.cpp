/*
 * Writes the CREATE TABLE statement from the catalogue's columns in the connection's dialect, and
 * fills a print job whose filters pick one course's rows and whose formulas head the sheet.
 */
#include "registers/BudgetCorsi.h"

#include "common/db/ApriDb.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace BudgetCorsi {

bool CreaTabellaBudgetCorsi(db::Connection& c) {
    if (Globale::EsisteTabella(c, u"BudgetCorsi"_s)) return false;
    const Catalogo::Tabella* t = Catalogo::table(u"BudgetCorsi"_s, u"Aziende"_s);
    // A missing definition also gives false, the same answer as for a table already there.
    if (!t) return false;
    const Dialect& d = c.dialect();
    QStringList colonne;
    // The dialect writes the whole definition of an autoincrement column, so no type or NOT NULL
    // is added to it.
    for (const Catalogo::Colonna& k : t->columns)
        colonne << (k.autoIncrement ? d.identityColumn(k.name)
                                    : k.name + u' ' + d.columnType(k.type, k.size) +
                                          (k.required ? u" NOT NULL"_s : QString()));
    c.exec(u"CREATE TABLE BudgetCorsi ("_s + colonne.join(u", "_s) + u')');
    return true;
}

LavoroStampa LavoroCorso(int Anno, int CdC1, int CdC2, int CdC3, const QString& RagSoc) {
    LavoroStampa l;
    l.layout = NomiLayout::BudgetCorsi;
    l.filtri.push_back({u"BudgetCorsi.Anno"_s, Anno});
    l.filtri.push_back({u"@ChiaveCdC"_s, QString::asprintf("%03d%03d%03d", CdC1, CdC2, CdC3)});
    l.formule[u"Intestazione"_s] = Stampe::Letterale(RagSoc);
    l.formule[u"Periodo"_s] = Stampe::Letterale(u"Anno "_s + QString::number(Anno));
    return l;
}

}  // namespace BudgetCorsi
