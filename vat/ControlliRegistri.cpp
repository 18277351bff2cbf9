/*
 * Checks one period's VAT registers and documents through the body's connection and answers with a
 * bool. The register check first collects the last protocol number each register reached in the
 * previous period, then walks the journal heads ordered by register and number, comparing each
 * with the number expected next. Gaps are gathered in one text while the walk goes on; a finding
 * that ends the walk goes into another. The second check counts the documents still without a
 * journal registration and leaves the decision to the user. Both turn a database error into a box
 * and a false result.
 */
#include "vat/ControlliRegistri.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// First and last month of period n, both included: with quarterly management period 2 gives months
// 4 to 6, otherwise the period is the month itself.
std::pair<int, int> mesiDelPeriodo(int n) {
    if (Globale::Ente().GestIVA == u"T"_s) return {3 * n - 2, 3 * n};
    return {n, n};
}

void erroreControllo(const InfrastructureError& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + e.text());
}

}  // namespace

namespace Iva {

bool ControllaRegistri(int Anno, int Periodo, int Registro, QString& Lacune, QString& Rilievo) {
    Lacune.clear();
    Rilievo.clear();
    // The warnings of heads of amount zero, shown once the read is over (no box while
    // the read is open), before the result is given.
    QStringList avvisi;
    // The returns that can follow a collected warning pass through here, so the warnings are not
    // lost. The sequence check on the first head returns directly, as no warning can have been
    // collected by then.
    const auto esito = [&](bool r) {
        for (const QString& a : avvisi) Seams::prompt().warning(a);
        return r;
    };
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const Dialect& d = c.dialect();
        const auto [m1, m2] = mesiDelPeriodo(Periodo);

        // The last protocol number of each register in the previous period, for the
        // first head's sequence (read before the heads, so only one read is open).
        QHash<int, qint64> precedenti;
        // Period 1 has no earlier period in the same year: the map stays empty and the sequence
        // check below has nothing to compare with.
        if (Periodo > 1) {
            const auto [p1, p2] = mesiDelPeriodo(Periodo - 1);
            // The values must follow the order of the placeholders: year, register when one is
            // given, then the two months.
            QVariantList binds{Anno};
            if (Registro != 0) binds << Registro;
            binds << p1 << p2;
            db::Query q = c.query(u"SELECT RegIVA, MAX(NumProt) FROM PrimaNotaTesta WHERE Anno = ? AND "_s +
                                      (Registro != 0 ? u"RegIVA = ?"_s : u"RegIVA > 0"_s) + u" AND "_s +
                                      d.month(u"DataReg"_s) + u" BETWEEN ? AND ? GROUP BY RegIVA"_s,
                                  binds);
            while (q.next())
                if (!q.value(1).isNull()) precedenti.insert(int(q.integer(0)), q.integer(1));
        }

        // One ordered read, each head checked as it comes: the walk needs only the
        // protocol number expected next and the register's description.
        QString sql =
            u"SELECT t.NumReg, t.NumProt, t.RegIVA, t.TotDoc, g.Descrizione, CASE WHEN EXISTS (SELECT 1 "
            u"FROM "
            u"PrimaNotaIVA i WHERE i.Anno = t.Anno AND i.NumReg = t.NumReg) THEN 1 ELSE 0 END "
            u"FROM PrimaNotaTesta t LEFT JOIN TabIvaReg g ON g.Codice = t.RegIVA WHERE t.Anno = ? AND "_s +
            (Registro != 0 ? u"t.RegIVA = ?"_s : u"t.RegIVA > 0"_s) + u" AND "_s + d.month(u"t.DataReg"_s) +
            u" BETWEEN ? AND ? ORDER BY t.RegIVA, t.NumProt, t.NumReg"_s;
        QVariantList binds{Anno};
        if (Registro != 0) binds << Registro;
        binds << m1 << m2;
        db::Query q = c.query(sql, binds);
        bool primo = true, ok = true;
        qint64 atteso = 0;
        int registro = 0;
        QString descrizione;
        while (q.next()) {
            const qint64 numReg = q.integer(0), numProt = q.integer(1);
            const int regIva = static_cast<int>(q.integer(2));
            const bool conImporto = !q.amount(3).isZero(), conIva = q.integer(5) != 0;
            // A change of register restarts the count from that register's own first number, so
            // the numbers before it are not reported as missing.
            if (primo || regIva != registro) {
                descrizione = q.text(4);
                atteso = numProt;
                registro = regIva;
            }
            if (primo) {
                primo = false;
                const auto massimo = precedenti.constFind(registro);
                // Runs once, on the first head of the walk. With 57 as the previous period's last
                // number, 58 passes and 60 is refused; 1 passes too, as a numbering that starts
                // afresh.
                if (atteso != 1 && massimo != precedenti.cend() && atteso != *massimo + 1) {
                    Rilievo = u"Attenzione: la registrazione numero "_s + QString::number(numReg) +
                              u" ha il protocollo numero "_s + QString::number(atteso) + u" ("_s +
                              descrizione + u") non in sequenza con il precedente ("_s +
                              QString::number(*massimo) + u")!"_s;
                    return false;
                }
            }
            // The head's text, made only for a head that is reported.
            const auto voce = [&] {
                return u"Attenzione: la registrazione numero "_s + QString::number(numReg) +
                       u" protocollo numero "_s + QString::number(atteso) + u" ("_s + descrizione + u") "_s;
            };
            if (conImporto && !conIva) {
                Rilievo = voce() + u"non ha dettagli IVA!"_s;
                return esito(false);
            }
            if (!conImporto) avvisi << voce() + u"ha importo pari a zero!"_s;
            // Each number skipped is named on its own: after 5 and 6, a head numbered 9 adds 7 and
            // 8 to the gaps and leaves 9 as the expected number. The walk goes on, so one run
            // lists the gaps of all the registers it reads.
            while (atteso < numProt) {
                Lacune += u"n."_s + QString::number(atteso) + u" ("_s + descrizione + u") "_s;
                ok = false;
                ++atteso;
            }
            // Here the expected number is equal to the head's or already past it. Equal is the
            // regular case; past it means the number was met before, as a second 9 when 10 is
            // expected.
            if (atteso == numProt) {
                ++atteso;
                continue;
            }
            // A number repeated or going back: the walk ends here.
            Rilievo = u"Attenzione: la registrazione numero "_s + QString::number(numReg) +
                      u" ha il protocollo numero "_s + QString::number(numProt) +
                      u" duplicato o non in sequenza!"_s;
            return esito(false);
        }
        return esito(ok);
    } catch (const InfrastructureError& e) {
        erroreControllo(e);
        return false;
    }
}

// Counts the documents of type F or N in the current year's period whose NumPN is still 0. The
// question is asked after the database work, and an error counts as a refusal, so the caller goes
// on only with nothing pending or an explicit yes.
bool ControllaDocumentiDaContabilizzare(int Periodo, int Registro) {
    qint64 n = 0;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const auto [m1, m2] = mesiDelPeriodo(Periodo);
        QString sql =
            u"SELECT COUNT(*) FROM Ricevute WHERE Anno = ? AND Tipo IN ('F', 'N') AND NumPN = 0 AND "_s +
            c.dialect().month(u"DataReg"_s) + u" BETWEEN ? AND ?"_s;
        QVariantList binds{Globale::Run().AnnoCorrente, m1, m2};
        // The condition is appended last, so its value must be the last bind as well.
        if (Registro != 0) {
            sql += u" AND IvaReg = ?"_s;
            binds << Registro;
        }
        n = c.scalarInt(sql, binds);
    } catch (const InfrastructureError& e) {
        erroreControllo(e);
        return false;
    }
    if (n <= 0) return true;
    return Seams::prompt().message(u"Attenzione, ci sono "_s + QString::number(n) +
                                       u" documenti da contabilizzare nel periodo indicato!\r\nContinuo?"_s,
                                   Buttons::YesNo, Icon::Warning) == Answer::Yes;
}

}  // namespace Iva
