/*
 * Reads the payments of a CBI MAV file, finds the payer and the open assessment rows of each, and
 * writes them to TmpAccRiscMAV. For every payment kept, CalcolaRiscossioniMAV asks pagatoreCBI for
 * the payer, builds one statement from the payment's reference or from the payer and period, and
 * buffers the rows found, because their total must be known before the first is written. The
 * scrivi lambda then passes the values on by position, so the lists built here must follow
 * ColonneLetturaMAV(). Doubts about payer or amounts end up in the Nota column and do not stop the
 * run.
 */
#include "collections/RiscossioniMAV.h"

#include "collections/ValoriRiscossioni.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/values/TestoEuro.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace Riscossioni {

namespace {

// The payer of a payment and the note of its search.
struct PagatoreCBI {
    // 0 until a search finds exactly one subject; the caller reads it as "payer unknown".
    int codice = 0;
    QString nota;
    QString codFisc;  // the payer's, as the registry has it
};
// The subjects whose column equals the value: none, one (its code and fiscal
// code) or several (how many).
struct Trovati {
    // Stops at 2, which stands for two or more: codice and codFisc then belong to the first
    // subject and must not be used.
    int quanti = 0;
    int codice = 0;
    QString codFisc;
};
// The column name becomes part of the statement, since a bound parameter can stand for a value but
// not for a name; so pass a literal, as both callers do.
Trovati cerca(db::Connection& c, const QString& colonna, const QString& valore) {
    Trovati t;
    db::Query q = c.query(
        u"SELECT Codice, CodFisc FROM CliFor WHERE "_s + colonna + u" = ? ORDER BY Codice"_s, {valore});
    while (q.next()) {
        if (++t.quanti > 1) break;
        t.codice = q.toInt(u"Codice"_s);
        t.codFisc = q.text(u"CodFisc"_s);
    }
    return t;
}

// The payer of a payment: by the member's code (the body coded KUVAS), else by
// fiscal code (one of 11 or 16 characters, as the registry's searches take it).
PagatoreCBI pagatoreCBI(db::Connection& c, const PagamentoCBI& p, bool perCodiceIscrizione) {
    PagatoreCBI out;
    // Several subjects with the same member code leave no note and no payer, so the search goes on
    // by fiscal code. A "not found" note from here stays on the result even when the fiscal code
    // then finds the payer.
    if (perCodiceIscrizione && !p.CodiceDebitore.isEmpty()) {
        const Trovati t = cerca(c, u"CodiceIscrizione"_s, p.CodiceDebitore);
        if (t.quanti == 1) {
            out.codice = t.codice;
            out.codFisc = t.codFisc;
        } else if (t.quanti == 0) {
            out.nota = u"Anagrafica non trovata su Sorvane ("_s + p.CodiceDebitore + u')' + kCR;
        }
    }
    if (out.codice == 0) {
        const qsizetype n = p.CodiceFiscale.size();
        // A code of any other length runs no query and is reported as not found, through the
        // default Trovati with its count of 0.
        const Trovati t = n == 11 || n == 16 ? cerca(c, u"CodFisc"_s, p.CodiceFiscale) : Trovati{};
        if (t.quanti == 1) {
            out.codice = t.codice;
            out.codFisc = t.codFisc;
        } else if (t.quanti == 0) {
            out.nota = u"Anagrafica non trovata su Sorvane ("_s + p.CodiceFiscale + u')' + kCR;
        } else {
            out.nota = u"Troppe anagrafiche trovate su Sorvane ("_s + p.CodiceFiscale + u')' + kCR;
        }
    }
    return out;
}

}  // namespace

// Shared by the readings of modes 9 and 10, which both write by position: moving or adding a
// column here means changing the value lists of both. Built once, at the first call.
const QStringList& ColonneLetturaMAV() {
    static const QStringList k{u"ID"_s,          u"MAV"_s,          u"ProgQP"_s,    u"Anno"_s,
                               u"NumReg"_s,      u"NumRegRes"_s,    u"DataReg"_s,   u"DataVers"_s,
                               u"Descrizione"_s, u"FlResiduo"_s,    u"Travaso"_s,   u"Progressivo"_s,
                               u"Tipo"_s,        u"Titolo"_s,       u"Categoria"_s, u"Capitolo"_s,
                               u"Voce"_s,        u"CodCdR"_s,       u"CodUPB"_s,    u"FlContabilizza"_s,
                               u"Incassato"_s,   u"DaRiscuotere"_s, u"CliFor"_s,    u"Nota"_s};
    return k;
}

EsitoMAV CalcolaRiscossioniMAV(db::Connection& c, int anno, const LetturaCBI& lettura, const FiltriMAV& f) {
    db::creaTabellaLavoro(c, u"TmpAccRiscMAV"_s);
    EsitoMAV esito;
    // The rows go to the work table as they are found, one bulk write for the
    // run (opened at the first row, written and committed at the end), so
    // that they are never all held as values.
    std::optional<db::BulkInsert> ins;
    qint64 righe = 0;
    // The callers pass righe + 1 as the ID, worked out before the call, and the count goes up
    // after the row is closed, so IDs run from 1 without gaps.
    const auto scrivi = [&](const QVariantList& r) {
        if (!ins) ins.emplace(c, u"TmpAccRiscMAV"_s, ColonneLetturaMAV());
        for (const QVariant& v : r) ins->value(v);
        ins->endRow();
        ++righe;
    };
    const auto importo = [](const Amount& a) { return QVariant::fromValue(a); };
    for (const PagamentoCBI& p : lettura.pagamenti) {
        // A payment dropped here leaves no row in the work table; without a name it leaves no line
        // in scartati either.
        if (p.Importo.isZero() || p.CodiceFiscale.isEmpty()) {
            if (!p.Nome.isEmpty())
                esito.scartati +=
                    u"MAV non importato per mancanza di importo o codice fiscale: "_s + p.Nome + kCR;
            continue;
        }
        PagatoreCBI pag = pagatoreCBI(c, p, f.perCodiceIscrizione);

        QString sql =
            u"SELECT a.Anno, a.NumReg, a.NumRegRes, a.DataReg, a.FlResiduo, a.Descrizione, a.CliFor, "
            u"r.Travaso, r.Progressivo, r.Tipo, r.Titolo, r.Categoria, r.Capitolo, r.Voce, r.CodCdR, "
            u"r.CodUPB, "
            u"COALESCE(r.Registrato, 0) - COALESCE(r.Riscosso, 0) AS DaRiscuotere "
            u"FROM (Accertamenti a INNER JOIN AccertamentiRighe r ON r.Anno = a.Anno AND r.NumReg = "
            u"a.NumReg) "
            u"INNER JOIN CliFor cf ON cf.Codice = a.CliFor "
            u"WHERE a.CliFor IS NOT NULL AND a.Anno = ? "
            u"AND COALESCE(r.Registrato, 0) - COALESCE(r.Riscosso, 0) <> 0"_s;
        // A value is added to b wherever a "?" is added to sql, in the same order; the two must
        // change together.
        QVariantList b{anno};
        // From here to the end of the loop body this name hides the function cerca above.
        bool cerca = true;
        if (p.DataAccertamento.isValid() && p.NumeroAccertamento > 0) {
            // The whole day, whatever time a registration carries.
            sql += u" AND a.DataReg >= ? AND a.DataReg < ?"_s;
            b << p.DataAccertamento << p.DataAccertamento.addDays(1);
            // In a run for year N, a reference dated N or later is compared with NumReg, one dated
            // N-1 with NumRegRes. The statement asks for Anno = N in both cases, so an older
            // assessment is found through its residue row.
            sql += p.DataAccertamento.year() >= anno ? u" AND a.NumReg = ?"_s : u" AND a.NumRegRes = ?"_s;
            b << p.NumeroAccertamento;
        } else {
            if (f.Dal.isValid()) {
                sql += u" AND a.DataReg >= ?"_s;
                b << f.Dal;
            }
            if (f.Al.isValid()) {
                sql += u" AND a.DataReg < ?"_s;
                // The upper bound is the start of the next day, so registrations made at any hour
                // of the last day are included.
                b << f.Al.addDays(1);
            }
            sql += u" AND a.CliFor = ?"_s;
            b << pag.codice;
            // Without a reference the payer is the one link to the assessments, so an unknown
            // payer skips the query and falls to the "not found" row.
            cerca = pag.codice != 0;
        }
        sql += u" ORDER BY a.DataReg, a.NumReg, r.DataAcc, r.Progressivo"_s;

        struct Riga {
            QVariantList valori;  // Anno .. CodUPB as ColonneLetturaMAV() has them from Anno
            int CliFor;
            Amount DaRiscuotere;
        };
        std::vector<Riga> trovate;
        if (cerca) {
            db::Query q = c.query(sql, b);
            while (q.next()) {
                Riga r;
                // The order must be that of ColonneLetturaMAV() from Anno on. The fifth value,
                // DataVers, comes from the payment and not from the query, and stays null without
                // a credit date.
                r.valori = {q.value(u"Anno"_s),
                            q.value(u"NumReg"_s),
                            q.value(u"NumRegRes"_s),
                            q.value(u"DataReg"_s),
                            p.DataAccredito.isValid() ? QVariant(p.DataAccredito) : QVariant(),
                            q.value(u"Descrizione"_s),
                            q.value(u"FlResiduo"_s),
                            q.value(u"Travaso"_s),
                            q.value(u"Progressivo"_s),
                            q.value(u"Tipo"_s),
                            q.value(u"Titolo"_s),
                            q.value(u"Categoria"_s),
                            q.value(u"Capitolo"_s),
                            q.value(u"Voce"_s),
                            q.value(u"CodCdR"_s),
                            q.value(u"CodUPB"_s)};
                r.CliFor = q.toInt(u"CliFor"_s);
                r.DaRiscuotere = q.amount(u"DaRiscuotere"_s);
                trovate.push_back(std::move(r));
            }
        }
        const Amount A = p.Importo;
        const QString mav = p.MAV.left(50);
        if (trovate.empty()) {
            const QDate vers = p.DataAccredito.isValid() ? p.DataAccredito : p.DataPagamento;
            const QVariant dv = vers.isValid() ? QVariant(vers) : QVariant();
            // The row that stands for a payment without assessment: a negative Progressivo taken
            // from the file's record number, the date in both DataReg and DataVers, and the whole
            // amount as collected and to collect.
            scrivi({righe + 1,
                    mav,
                    QVariant(),
                    QVariant(),
                    QVariant(),
                    QVariant(),
                    dv,
                    dv,
                    QVariant(),
                    false,
                    QVariant(),
                    -qint64(p.RecordSeguente),
                    QVariant(),
                    QVariant(),
                    QVariant(),
                    QVariant(),
                    QVariant(),
                    QVariant(),
                    QVariant(),
                    false,
                    importo(A),
                    importo(A),
                    pag.codice,
                    p.Nome + u" - Accertamento non trovato!"_s + kCR + u"Importo="_s + Globale::TestoEuro(A) +
                        kCR + pag.nota});
            continue;
        }
        // Reached with code 0 only through the reference, as the other search needs a payer. The
        // ORDER BY makes the first row the same at each run.
        if (pag.codice == 0) {
            // The subject of the first row pays.
            pag.codice = trovate.front().CliFor;
            pag.codFisc = c.scalar(u"SELECT CodFisc FROM CliFor WHERE Codice = ?"_s, {pag.codice}).toString();
        }
        QString notaCF;
        const QString cfPagatore = pag.codFisc.trimmed();
        // Letter case is ignored, and a subject without a fiscal code raises no note.
        if (!cfPagatore.isEmpty() && cfPagatore.compare(p.CodiceFiscale, Qt::CaseInsensitive) != 0)
            notaCF = u"Il codice fiscale dell'incasso ("_s + p.CodiceFiscale +
                     u") non corrisponde a quello dell'accertamento ("_s + cfPagatore + u')' + kCR;
        Amount T;
        // Sums the rows of other subjects too. The query leaves out rows with nothing open, so a
        // zero total means amounts of opposite sign, such as 50 and -50.
        for (const Riga& r : trovate) T += r.DaRiscuotere;
        bool prima = true;
        for (const Riga& r : trovate) {
            QString nota;
            QVariant daRiscuotere = importo(r.DaRiscuotere);
            if (r.CliFor != pag.codice) {
                nota = u"L'anagrafica dell'accertamento non corrisponde a quella della riscossione!"_s + kCR;
                daRiscuotere = QVariant();
            } else if (T.isZero()) {
                nota = u"L'accertamento risulta già incassato!"_s + kCR;
                daRiscuotere = QVariant();
            } else if (A < T) {
                nota = u"L'importo da riscuotere è maggiore dell'importo incassato ("_s +
                       Globale::TestoEuro(A) + u") "_s + p.Descrizione + kCR;
            } else if (A > T) {
                nota = u"L'importo da riscuotere è minore dell'importo incassato ("_s +
                       Globale::TestoEuro(A) + u')' + p.Descrizione + kCR;
            }
            nota += notaCF + pag.nota;
            QVariantList v{righe + 1, mav, QVariant()};
            v << r.valori;
            // With 100 collected against rows of 60 and 70, Incassato is 100 then 0 while
            // DaRiscuotere stays 60 and 70: adding up Incassato over the payment's rows gives the
            // payment once.
            v << false << importo(prima ? A : Amount()) << daRiscuotere << r.CliFor
              << (nota.isEmpty() ? QVariant() : QVariant(nota));
            scrivi(v);
            prima = false;
        }
    }
    // No row was written, so the bulk write was never opened and there is nothing to finish;
    // scartati may still hold lines.
    if (!ins) return esito;
    ins->finish();
    esito.righe = int(righe);
    return esito;
}

}  // namespace Riscossioni
