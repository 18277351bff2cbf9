/*
 * Builds and runs one UPDATE per journal table and returns how many rows each one changed. In both
 * functions a local lambda appends the optional conditions to the SQL and their values to the bind
 * list side by side, so placeholders and values must stay in the same order. Neither function
 * opens or commits a transaction.
 */
#include "journal/SostituzioniPN.h"

#include "common/db/Db.h"

using namespace Qt::StringLiterals;

namespace SostituzioniPN {

namespace {

// The entry of the row in table t is not an opening or closing entry.
QString nonAperturaChiusura(const QString& t) {
    // NOT EXISTS also keeps rows whose entry has no causal, because NULL never satisfies IN.
    return u" AND NOT EXISTS (SELECT 1 FROM PrimaNotaTesta T WHERE T.Anno = "_s + t +
           u".Anno AND T.NumReg = "_s + t + u".NumReg AND T.Causale IN ('BA', 'BC'))"_s;
}

}  // namespace

ConteggioAnagrafica SostituisciAnagrafica(db::Connection& c, int OldCliFor, int NewCliFor, int Anno,
                                          bool AperturaChiusura) {
    auto aggiorna = [&](const QString& tabella, const QString& condizione) {
        QString sql = u"UPDATE "_s + tabella + u" SET CliFor = ? WHERE CliFor = ?"_s + condizione;
        QVariantList b{NewCliFor, OldCliFor};
        if (Anno != 0) {
            sql += u" AND Anno = ?"_s;
            b << Anno;
        }
        return c.exec(sql, b);
    };
    ConteggioAnagrafica n;
    n.Fin = aggiorna(u"PrimaNotaFin"_s, {});
    n.RigheRif = aggiorna(u"PrimaNotaRigheRif"_s, {});
    n.Righe = aggiorna(u"PrimaNotaRighe"_s,
                       AperturaChiusura ? QString() : nonAperturaChiusura(u"PrimaNotaRighe"_s));
    n.Scad = aggiorna(u"PrimaNotaScad"_s, {});
    // The header holds the causal itself, so no subquery is needed. The IS NULL test keeps headers
    // without a causal, which NOT IN alone would drop.
    n.Testa =
        aggiorna(u"PrimaNotaTesta"_s,
                 AperturaChiusura ? QString() : u" AND (Causale IS NULL OR Causale NOT IN ('BA', 'BC'))"_s);
    return n;
}

ConteggioConto SostituisciConto(db::Connection& c, int Anno, int CliFor, const Conto& Da, const Conto& A,
                                bool AperturaChiusura, bool Rettifica) {
    auto aggiorna = [&](const QString& t) {
        QString sql =
            u"UPDATE "_s + t +
            u" SET Mastro = ?, Conto = ?, Partita = ? WHERE Anno = ? AND Mastro = ? AND Conto = ? AND "
            u"Partita = ?"_s;
        QVariantList b{A.Mastro, A.Conto, A.Partita, Anno, Da.Mastro, Da.Conto, Da.Partita};
        if (CliFor != 0) {
            sql += u" AND CliFor = ?"_s;
            b << CliFor;
        }
        // Printing and causal are on the header, hence the subquery; the bracket opened here is
        // closed after the optional causal tests.
        sql += u" AND EXISTS (SELECT 1 FROM PrimaNotaTesta T WHERE T.Anno = "_s + t +
               u".Anno AND T.NumReg = "_s + t + u".NumReg AND T.FlStampa = 0"_s;
        if (!AperturaChiusura) sql += u" AND (T.Causale IS NULL OR T.Causale NOT IN ('BA', 'BC'))"_s;
        if (!Rettifica) sql += u" AND (T.Causale IS NULL OR T.Causale <> 'RT')"_s;
        sql += u")"_s;
        return c.exec(sql, b);
    };
    ConteggioConto n;
    n.Righe = aggiorna(u"PrimaNotaRighe"_s);
    n.Fin = aggiorna(u"PrimaNotaFin"_s);
    return n;
}

}  // namespace SostituzioniPN
