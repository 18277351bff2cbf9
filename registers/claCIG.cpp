/*
 * Compares what the accounting has booked on a CIG with the amount of its registered contract and
 * words the result as an Italian warning. The check sums the committed amount, then in some cases
 * the liquidated one, then reads the contract, and it leaves early when the contract is absent or
 * not unique. Both methods open the connection from cn_ at each call and write nothing to the
 * accounting or the register.
 */
#include "registers/claCIG.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/values/TestoEuro.h"
#include "registers/ValoriRegistri.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace {
using valori_registri::kCRLF;
}  // namespace

QString claCIG::ControllaCIG(const QString& CIG, int CliFor) {
    if (CIG.trimmed().isEmpty()) return {};
    QString risultato;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn_);
        const Dialect& d = c.dialect();
        // Committed: the rows of every year whose commitment has the CIG, a residue
        // counting only for the rows dated in a later year than their own.
        const Amount impegnato = c.scalarAmount(
            u"SELECT "_s + d.sumExact(u"ImpegniRighe.Impegnato"_s) +
                u" FROM Impegni INNER JOIN ImpegniRighe ON Impegni.Anno = ImpegniRighe.Anno AND "
                u"Impegni.NumReg = ImpegniRighe.NumReg WHERE Impegni.CIG = ? AND (Impegni.FlResiduo = 0 OR "_s +
                d.year(u"ImpegniRighe.DataImp"_s) + u" > ImpegniRighe.Anno)"_s,
            {CIG});
        // Stays zero unless nothing is committed and the option is on, so at most one of the two
        // amounts differs from zero when they are compared with the contract below.
        Amount liquidato;
        if (impegnato == Amount() && claAbilitazioni().CIGLiquidazione())
            liquidato = c.scalarAmount(
                u"SELECT "_s + d.sumExact(u"TotDoc"_s) + u" FROM PrimaNotaTesta WHERE CIG = ?"_s, {CIG});

        QString sql = u"SELECT Importo FROM ContrattiCIG WHERE CIG = ?"_s;
        QVariantList binds{CIG};
        if (CliFor != 0) {
            sql += u" AND CliFor = ?"_s;
            binds.push_back(CliFor);
        }
        db::Query q = c.query(sql, binds);
        if (!q.next()) {
            if (claAbilitazioni().DL190_Appalti())
                return u"Attenzione: CIG "_s + CIG + u" non trovato fra i contratti registrati!"_s;
            return {};
        }
        const Amount importo = q.amount(0);
        // One amount has to stand for the contract, so a second row ends the check. With CliFor 0
        // the rows of different suppliers count together here.
        if (q.next()) return u"Troppi contratti trovati per il CIG "_s + CIG;
        q = db::Query();

        const QString suCIG = u") sul CIG "_s + CIG;
        const QString contratto = Globale::TestoEuro(importo);
        if (impegnato > importo)
            risultato = u"L'importo impegnato ("_s + Globale::TestoEuro(impegnato) + suCIG +
                        u" è superiore all'importo ("_s + contratto + u") sul contratto!"_s + kCRLF;
        if (liquidato > importo)
            risultato = u"L'importo liquidato ("_s + Globale::TestoEuro(liquidato) + suCIG +
                        u" è superiore all'importo ("_s + contratto + u") sul contratto!"_s + kCRLF;
        if (risultato.isEmpty()) {
            // The threshold is the amount less a tenth: for a contract of 1.000,00 it is 900,00,
            // so 900,00 already warns and 899,99 does not.
            const Amount soglia = importo - (importo * 10).dividedBy(100, Rounding::HalfEven);
            const QString esaurimento =
                u" è in esaurimento rispetto al contratto ("_s + contratto + u")"_s + kCRLF;
            if (impegnato >= soglia)
                risultato = u"L'importo impegnato ("_s + Globale::TestoEuro(impegnato) + suCIG + esaurimento;
            if (liquidato >= soglia)
                risultato = u"L'importo liquidato ("_s + Globale::TestoEuro(liquidato) + suCIG + esaurimento;
        }
    } catch (const std::exception& e) {
        // The text built so far is not the whole check: the error says so.
        Errori::Registra(e, u"claCIG.ControllaCIG"_s);
        risultato += u"Errore: "_s + QString::fromUtf8(e.what()) + kCRLF;
    }
    return risultato;
}

// Has no catch of its own, unlike ControllaCIG: a database error reaches the caller.
int claCIG::ContaContrattiCIG(const QString& CIG, int CliFor) {
    if (CIG.trimmed().isEmpty()) return 0;
    db::Query q =
        Globale::ConnessioneEnte(cn_).query(u"SELECT CliFor FROM ContrattiCIG WHERE CIG = ?"_s, {CIG});
    int n = 0, delFornitore = 0;
    while (q.next()) {
        ++n;
        // With rows of suppliers 5, 7 and 5, CliFor 5 gives -1 at the third row, while CliFor 7
        // gives 3.
        if (q.integer(0) == CliFor && ++delFornitore > 1) return -1;
    }
    return n;
}
