// claGestEP: the checks and repairs of the due-date register and the merging of
// duplicate journal rows.

#include "body/claEsercizio.h"
#include "body/claTabPag.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "journal/claPN.h"
#include "journal/claPNRigheEC.h"
#include "ledgers/MessaggiGestEP.h"
#include "ledgers/claGestEP.h"
#include "parties/claCliFor.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The failure of an operation, as the maintenance tools show it.
void erroreManutenzione(const std::exception& e, bool soloOk) {
    // The two checks of the due-date register pass soloOk false and get the error box. The three
    // repairs pass true and get a plain message with an OK button and no icon.
    const QString testo = testoErrore(e);
    if (soloOk)
        Seams::prompt().message(testo, Buttons::Ok, Icon::None);
    else
        Seams::prompt().error(testo);
}

}  // namespace

// --- ControllaScadenzario ---------------------------------------------------------------

void claGestEP::ControllaScadenzario() {
    Prompt& p = Seams::prompt();
    if (!p.yes(u"Vuoi eseguire il controllo sulla quadratura dello Scadenzario all'interno della Prima Nota "
               u"economico/patrimoniale?"_s))
        return;
    // Without GestEC the second question is not asked, because && stops at the first false.
    // correggi then stays false and the run reports the differences without writing.
    const bool gestEC = Globale::Esercizio().GestEC;
    const bool correggi =
        gestEC && p.yes(
                      u"Vuoi correggere le eventuali differenze tra lo Scadenzario e la Prima Nota "
                      u"economico/patrimoniale?"_s);
    try {
        db::Connection& cn = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        // The journal's sums per entry, party and side compared with the due dates'
        // in one statement. The due-date sum is rounded to cents (half away from
        // zero) before the comparison; the journal's is not. Only the groups of the
        // entries with some difference are read, in order of entry, party and side:
        // the check's walk needs every group of such an entry, and none of the others.
        const QString differisce =
            u"CASE WHEN s.Somma IS NULL OR (s.Somma + CASE WHEN s.Somma < 0 THEN -50 ELSE 50 END) / 100 * "
            u"100 "
            u"<> r.Somma THEN 1 ELSE 0 END"_s;
        // The statement returns the groups with and without a difference, and column 1 holds the
        // flag. Integer division drops the remainder, so adding 50 first rounds to the nearest 100
        // units: 12350 becomes 12400, and -12350 becomes -12400. The LEFT JOIN starts from the
        // journal, so a group with no due dates has a NULL sum and counts as different.
        db::Query q = cn.query(
            u"SELECT r.NumReg, "_s + differisce +
                u", r.CliFor, r.Segno, r.Somma FROM (SELECT PrimaNotaRighe.NumReg, PrimaNotaRighe.CliFor, "
                u"PrimaNotaRighe.Segno, CAST(SUM(PrimaNotaRighe.Importo) AS BIGINT) AS Somma FROM "
                u"PrimaNotaRighe INNER JOIN PrimaNotaTesta ON (PrimaNotaTesta.Anno = PrimaNotaRighe.Anno AND "
                u"PrimaNotaTesta.NumReg = PrimaNotaRighe.NumReg) WHERE PrimaNotaRighe.Anno = ? AND "
                u"PrimaNotaRighe.CliFor IS NOT NULL AND PrimaNotaTesta.Causale IS NOT NULL AND "
                u"PrimaNotaTesta.Causale NOT IN ('RT', 'SO', 'BA', 'BC') GROUP BY PrimaNotaRighe.NumReg, "
                u"PrimaNotaRighe.CliFor, PrimaNotaRighe.Segno) r LEFT JOIN (SELECT NumReg, CliFor, Segno, "
                u"CAST(SUM(Importo) AS BIGINT) AS Somma FROM PrimaNotaScad WHERE Anno = ? GROUP BY NumReg, "
                u"CliFor, Segno) s ON (s.NumReg = r.NumReg AND s.CliFor = r.CliFor AND s.Segno = r.Segno) "
                u"ORDER BY r.NumReg, r.CliFor, r.Segno"_s,
            {anno, anno});

        // The walk, as the groups are read: the entries reported in order, and the
        // groups to rebuild (rebuilt once the read is over).
        struct Gruppo {
            qint32 NumReg;
            qint32 CliFor;
            QString Segno;
            Amount Somma;
        };
        std::vector<Gruppo> daRifare;
        std::vector<qint32> riportate;
        // The entry of the group just reported, while the next group is not read.
        std::optional<qint32> ricordata;
        // The walk relies on the ORDER BY, which keeps the groups of one entry next to each other.
        // If entry 7 has three groups, all with a difference, the first is noted, the second is
        // passed over and the third is noted again, so 7 is listed twice.
        while (q.next()) {
            const qint32 numReg = qint32(q.integer(0));
            if (ricordata) {
                // The group after a reported one of the same entry is passed over.
                const bool stessa = numReg == *ricordata;
                // Cleared before the test, so a reported group makes the walk pass over one group
                // at most. The one after that is judged by its own flag.
                ricordata.reset();
                if (stessa) continue;
            }
            if (q.integer(1) == 0) continue;
            // The list to rebuild is filled only when correction was accepted, while the list of
            // entry numbers is filled in both cases, since the final text needs it either way.
            if (correggi) daRifare.push_back({numReg, qint32(q.integer(2)), q.text(3), q.amount(4)});
            riportate.push_back(numReg);
            ricordata = numReg;
        }

        // The loop opens no transaction around all the groups. An exception on one group leaves
        // the loop for the catch below, so the later groups are not rebuilt and the list of
        // entries is not shown.
        for (const Gruppo& g : daRifare) {
            // The due dates of the group rebuilt from the party's payment terms,
            // deletion and insertion together; the entry's date read for it alone.
            const QDate dataReg =
                cn.scalar(u"SELECT DataReg FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
                          {anno, g.NumReg})
                    .toDate();
            claCliFor cf;
            // Stays empty when the party is not found. The instalments are then still calculated,
            // with an empty payment code, and the same empty code goes on to SostituisciScadenze.
            QString codPag;
            if (cf.Cerca(g.CliFor) == claCliFor::EsitoCerca::Trovato) codPag = cf.CodPag;
            claTabPag tp;
            (void)tp.CalcolaRate(codPag, dataReg, g.Somma, Amount(), &cn);
            claPN::SostituisciScadenze(cn, anno, g.NumReg, g.CliFor, g.Segno, tp, codPag);
        }
        if (riportate.empty()) {
            p.info(u"Controllo eseguito correttamente!"_s);
            return;
        }
        // The same list of numbers serves both outcomes. With correction a line says that the
        // register was updated for entry 12, without it that entry 12 has a difference, so the
        // tail is empty in the first case.
        const QString prima = correggi ? u"Aggiornato Scadenzario relativo alla registrazione nr. "_s
                                       : u"La registrazione nr. "_s;
        const QString dopo = correggi ? QString() : u" ha uno sbilancio tra Righe e Scadenzario"_s;
        QString testo;
        // Only an estimate to avoid repeated allocations, with 10 characters per line for the
        // number and the line break. A longer text simply grows the string.
        testo.reserve(qsizetype(riportate.size()) * (prima.size() + dopo.size() + 10));
        for (size_t i = 0; i < riportate.size(); ++i) {
            if (i > 0) testo += u"\r\n"_s;
            testo += prima;
            testo += QString::number(riportate[i]);
            testo += dopo;
        }
        FinestraTesto::mostra(testo, false);
    } catch (const std::exception& e) {
        erroreManutenzione(e, false);
    }
}

// --- AggiornaScadenzario ------------------------------------------------------------------

void claGestEP::AggiornaScadenzario() {
    Prompt& p = Seams::prompt();
    QStringList righe;
    try {
        db::Connection& cn = Globale::ConnessioneEnte();
        // The two questions are independent. Refusing this one skips the reworking of the open
        // items, but the search for zero balances further down still runs.
        if (p.yes(u"Vuoi eseguire l'aggiornamento sulla quadratura dello Scadenzario?"_s)) {
            // The pairs are read to the end before the first item is worked, so the reworking does
            // not run while its own list is still being read from the same table.
            std::vector<std::pair<qint32, qint32>> partite;
            db::Query q = cn.query(
                u"SELECT DISTINCT CliFor, Partita FROM PrimaNotaScad WHERE (FlChiuso = 0 OR FlChiuso IS "
                u"NULL) AND "
                u"CliFor IS NOT NULL ORDER BY CliFor, Partita"_s);
            while (q.next()) partite.emplace_back(qint32(q.integer(0)), qint32(q.integer(1)));
            claPNRigheEC ec;
            for (auto [cliFor, partita] : partite) {
                // Each item in its own transaction: a refused one leaves nothing and
                // says why.
                db::Transaction t(cn);
                // One object serves all the items, so the message is emptied before each.
                // Otherwise the text of an earlier refusal could be listed again for a later item.
                ec.MsgErr.clear();
                if (ec.ElaboraPartita(cliFor, partita, 0, 0) == PartiteAperte::EsitoPartita::Elaborata)
                    t.commit();
                else if (!ec.MsgErr.isEmpty())
                    righe << ec.MsgErr.trimmed();
            }
        }
        // The answer decides between closing and reporting. With no, the parties with a zero
        // balance are listed and nothing is closed.
        const bool chiudi = p.yes(u"Vuoi chiudere le partite a saldo 0 che sono erroneamente aperte?"_s);
        // The rows come grouped by item as well, but the walk below adds them up by party. The
        // ORDER BY on CliFor is needed, since a change of code is what ends a party's total.
        db::Query q = cn.query(
            u"SELECT CliFor, Segno, CAST(SUM(Importo) AS BIGINT) AS Somma FROM PrimaNotaScad WHERE (FlChiuso "
            u"= 0 OR "
            u"FlChiuso IS NULL) GROUP BY CliFor, Segno, Partita ORDER BY CliFor"_s);
        qint64 corrente = 0;
        Amount dare, avere;
        auto verifica = [&] {
            // Zero is the starting value of corrente and means that no party has been read yet.
            // Without this test the first call would find both totals at zero and report a party
            // that does not exist.
            if (corrente == 0 || !(dare - avere).isZero()) return;
            claCliFor cf;
            const QString nome =
                cf.Cerca(int(corrente)) == claCliFor::EsitoCerca::Trovato ? cf.RagSoc : QString();
            const QString chi = QString::number(corrente) + u" - "_s + nome;
            if (chiudi) {
                (void)claPN::ChiudiScadenzeCliFor(cn, corrente);
                righe << u"Chiuse partite aperte sull'anagrafica "_s + chi;
            } else {
                righe << u"Saldo a 0 sull'anagrafica "_s + chi;
            }
        };
        struct Riga {
            qint64 cliFor;
            QString segno;
            Amount somma;
        };
        // Held in memory first, because verifica may close due dates in the table that the query
        // reads.
        std::vector<Riga> lette;
        while (q.next()) lette.push_back({q.integer(u"CliFor"_s), q.text(u"Segno"_s), q.amount(u"Somma"_s)});
        for (const Riga& r : lette) {
            if (r.cliFor != corrente) {
                // Must run before the next two lines, since verifica works by reference on
                // corrente, dare and avere, which still belong to the party just ended.
                verifica();
                corrente = r.cliFor;
                dare = avere = Amount();
            }
            (r.segno == u"D"_s ? dare : avere) += r.somma;
        }
        // The last party has no following row to trigger its check, so it is made here. With no
        // rows at all corrente is still 0 and nothing happens.
        verifica();
        // The window collects the refusals of the first step and the lines of the second. When
        // there are none, the success message appears only if closing was asked for; otherwise the
        // run ends silently.
        if (!righe.isEmpty())
            FinestraTesto::mostra(righe.join(u"\r\n"_s), false);
        else if (chiudi)
            p.info(u"Aggiornamento eseguito correttamente!"_s);
    } catch (const std::exception& e) {
        erroreManutenzione(e, false);
    }
}

// --- the two one-off repairs ------------------------------------------------------------------

void claGestEP::RielaboraScadenzario() {
    try {
        db::Connection& cn = Globale::ConnessioneEnte();
        db::Transaction t(cn);
        const int anno = Globale::Run().AnnoCorrente;
        const QVariant massimo =
            cn.scalar(u"SELECT MAX(NumReg) FROM PrimaNotaTesta WHERE Anno = ?"_s, {anno - 1});
        // MAX over no rows gives NULL, not zero. Without this test the conversion would give 0 and
        // the residues would be registered from number 1.
        if (massimo.isNull())
            throw InfrastructureError(u"nessuna registrazione nell'esercizio "_s + QString::number(anno - 1));
        // The number after the last entry of the previous year: if that year ends at 350, n is
        // 351.
        const qint64 n = massimo.toLongLong() + 1;
        claPN::RegistraResiduiScadenzario(cn, n);
        // Committed before the message, so the transaction does not stay open while the user reads
        // it. An exception before this point leaves the work uncommitted.
        t.commit();
        Seams::prompt().info(u"Aggiornamento terminato correttamente!"_s);
    } catch (const std::exception& e) {
        erroreManutenzione(e, true);
    }
}

// Works on the current year without asking for confirmation, and the success message is reached
// only if the alignment throws nothing.
void claGestEP::RielaboraAnagrafichePN() {
    try {
        claPN::AllineaContiAnagrafiche(Globale::ConnessioneEnte(), Globale::Run().AnnoCorrente);
        Seams::prompt().info(u"Aggiornamento terminato correttamente!"_s);
    } catch (const std::exception& e) {
        erroreManutenzione(e, true);
    }
}

// --- ElaboraPrimaNotaRighe ---------------------------------------------------------------------

void claGestEP::ElaboraPrimaNotaRighe() {
    try {
        db::Connection& cn = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        // With no journal rows in the year the user is told so and the merge is not started, so
        // the success message cannot appear for a run that had nothing to do.
        if (cn.scalar(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = ?"_s, {anno}).toLongLong() == 0) {
            Seams::prompt().info(u"Non ci sono scritture da elaborare!"_s);
            return;
        }
        claPN::UnisciRigheDoppie(cn, anno);
        Seams::prompt().info(u"Aggiornamento terminato correttamente!"_s);
    } catch (const std::exception& e) {
        erroreManutenzione(e, true);
    }
}
