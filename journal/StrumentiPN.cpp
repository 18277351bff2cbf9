/*
 * Maintenance tools for the journal's financial links, each asking for confirmation before it
 * touches the data. One only reads: it compares the rows of every entry with its links, orders and
 * cost centres and lists the differences. The others repair the links inside one transaction:
 * their party and account, the ties between order rows and liquidations, the settled amounts. Each
 * tool loads the rows it will walk into memory, then queries or writes row by row. An exception
 * that reaches the outer catch is shown through erroreDb, and a repair then ends without its
 * commit.
 */
#include "journal/StrumentiPN.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "journal/MessaggiPN.h"
#include "journal/claPNRigaF.h"
#include "orders/DocumentoOrdine.h"

#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString euro(const Amount& a) {
    return Globale::TestoEuro(a, false);
}

// Keeps NULL apart from 0. The tools decide whether a link names a commitment, an assessment or an
// order by testing isNull on these values, and a plain integer would lose that difference.
QVariant nullabile(const db::Query& q, const QString& col) {
    return q.isNull(col) ? QVariant() : QVariant(q.toInt(col));
}

// --- check of the financial movements ----------------------------------------------------

using ChiaveConto = std::tuple<int, int, int>;
using ChiaveCapitolo = std::tuple<QString, int, int, int, int>;

// Balances kept in the order their keys first appeared.
template <class K>
struct Saldi {
    // A vector of pairs, since a map would sort the keys. Lookup is a linear scan, so its cost
    // grows with the distinct keys of one entry.
    std::vector<std::pair<K, Amount>> voci;
    // Null means that no row of the entry has touched the key. Callers rely on this to tell an
    // account that is out of place from one whose amount differs.
    Amount* trova(const K& k) {
        for (auto& [chiave, saldo] : voci)
            if (chiave == k) return &saldo;
        return nullptr;
    }
    // Opens the balance at its first use, so += works on a new key. Adding a key may move the
    // vector's elements: a reference from here or a pointer from trova must be used at once and
    // not kept across another call.
    Amount& voce(const K& k) {
        if (Amount* s = trova(k)) return *s;
        voci.emplace_back(k, Amount());
        return voci.back().second;
    }
};

// Key (1, 2, 3) gives "1.2.3".
QString testoConto(const ChiaveConto& k) {
    return u"%1.%2.%3"_s.arg(std::get<0>(k)).arg(std::get<1>(k)).arg(std::get<2>(k));
}
QString capitolo(const ChiaveCapitolo& k) {
    return std::get<0>(k) + u' ' +
           u"%1.%2.%3.%4"_s.arg(std::get<1>(k)).arg(std::get<2>(k)).arg(std::get<3>(k)).arg(std::get<4>(k));
}

// One journal row as the check needs it. The flags come from the row's account in the chart of
// accounts, not from the row itself, and decide which totals the amount enters.
struct RigaMov {
    int NumReg;
    Amount importo;  // signed: debit positive
    ChiaveConto conto;
    ChiaveCapitolo capitolo;
    bool fin, res, cdc, cassa;
};

// The checks of one entry, adding its lines to the report.
void controllaRegistrazione(db::Connection& c, int anno, const std::vector<RigaMov>& righe, QString& rep) {
    // The rows must all belong to one entry and there must be at least one, as front() on an empty
    // vector is undefined.
    const int n = righe.front().NumReg;
    const QString reg = u"La registrazione nr. "_s + QString::number(n);
    const bool gestCdC = Globale::Esercizio().GestCdC;
    // Totals of the entry, debit positive. Fin, Cassa, Res and CdC come from the journal rows,
    // Links and Ordini from the financial links, RigheCdC from the cost centre rows. The signs are
    // chosen so that Links cancels Fin, Ordini cancels Cassa and RigheCdC cancels CdC when the
    // entry is consistent.
    Amount Fin, Cassa, Res, CdC, Links, Ordini, RigheCdC;
    Saldi<ChiaveConto> cassa, centri;
    Saldi<ChiaveCapitolo> capitoli;
    bool finanziarie = false, conCdC = false;
    for (const RigaMov& r : righe) {
        // A row enters at most one of these three totals: the financial flag wins over cash, and
        // cash over residue. An account flagged both financial and cash therefore opens no cash
        // balance. Cost centres are tested apart, so the same row can also enter CdC.
        if (r.fin) {
            Fin += r.importo;
            finanziarie = true;
        } else if (r.cassa) {
            Cassa += r.importo;
            cassa.voce(r.conto) += r.importo;
            finanziarie = true;
        } else if (r.res) {
            Res += r.importo;
            finanziarie = true;
        }
        if (r.cdc && gestCdC) {
            CdC += r.importo;
            centri.voce(r.conto) += r.importo;
            conCdC = true;
        }
        if (r.fin) {
            // Revenue chapters (type E) normally move in credit, so their sign is turned. A credit
            // of 100 arrives as -100 and is subtracted, leaving +100, which documento brings to
            // zero with an assessment of 100. An expense debit of 100 is added and meets a
            // commitment of 100 in the same way.
            if (std::get<0>(r.capitolo) != u"E"_s)
                capitoli.voce(r.capitolo) += r.importo;
            else
                capitoli.voce(r.capitolo) -= r.importo;
        }
    }
    // Entries without financial, cash or residue rows skip this whole part, so their links are not
    // read.
    if (finanziarie) {
        db::Query q = c.query(
            u"SELECT Impegno, ProgressivoI, Accertamento, ProgressivoA, Importo, AnnoR, SerieR, "
            u"Reversale, AnnoM, SerieM, Mandato FROM PrimaNotaFin WHERE Anno = ? AND NumReg = ? "
            u"ORDER BY Riga"_s,
            {anno, n});
        struct Link {
            QVariant impegno, progI, accertamento, progA, annoR, serieR, reversale, annoM, serieM, mandato;
            Amount importo;
        };
        std::vector<Link> links;
        while (q.next())
            links.push_back({nullabile(q, u"Impegno"_s), nullabile(q, u"ProgressivoI"_s),
                             nullabile(q, u"Accertamento"_s), nullabile(q, u"ProgressivoA"_s),
                             nullabile(q, u"AnnoR"_s), nullabile(q, u"SerieR"_s),
                             nullabile(q, u"Reversale"_s), nullabile(q, u"AnnoM"_s),
                             nullabile(q, u"SerieM"_s), nullabile(q, u"Mandato"_s), q.amount(u"Importo"_s)});
        // The links are in memory by now; the query is dropped before the lambdas below open
        // others on the same connection.
        q = db::Query();
        // Takes the link's amount off the chapter of the commitment or assessment row it names. A
        // chapter that no financial row of the entry touched is reported at once, as there is no
        // balance to reduce. When the document row is not found, no chapter balance is reduced.
        const auto documento = [&](const QString& tabella, const QVariant& num, const QVariant& prog,
                                   const Amount& importo) {
            db::Query d = c.query(u"SELECT Tipo, Titolo, Categoria, Capitolo, Voce FROM "_s + tabella +
                                      u" WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
                                  {anno, num, prog});
            if (!d.next()) return;
            const ChiaveCapitolo k{d.text(u"Tipo"_s), d.toInt(u"Titolo"_s), d.toInt(u"Categoria"_s),
                                   d.toInt(u"Capitolo"_s), d.toInt(u"Voce"_s)};
            if (Amount* s = capitoli.trova(k))
                *s -= importo;
            else
                rep += reg + u" contiene incongruenze sul conto finanziario "_s + capitolo(k) + kCR;
        };
        // Moves the balance of the order's cash account towards zero by the order's total. A
        // missing order is reported. If the entry has no cash row on the order's account, nothing
        // is changed here, and the mismatch can only show when Ordini is compared with Cassa.
        const auto ordine = [&](const QString& tabella, const QVariant& a, const QVariant& s,
                                const QVariant& num, int segno, const QString& riga) {
            db::Query o = c.query(u"SELECT Mastro, Conto, Partita, Totale FROM "_s + tabella +
                                      u" WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s,
                                  {a, s, num});
            if (!o.next()) {
                rep += reg + riga + num.toString() + u")"_s + kCR;
                return;
            }
            const ChiaveConto k{o.toInt(u"Mastro"_s), o.toInt(u"Conto"_s), o.toInt(u"Partita"_s)};
            if (Amount* saldo = cassa.trova(k)) *saldo += o.amount(u"Totale"_s) * segno;
        };
        // Signs follow the journal. A commitment stands against a cost in debit (+), an assessment
        // against a revenue in credit (-). A receipt of 100 leaves +100 on the cash account, so
        // Reversali add to Ordini and pass segno -1; a payment of 100 leaves -100, so Mandati
        // subtract from Ordini and pass +1. One link may name several documents, and each is
        // counted.
        for (const Link& l : links) {
            if (!l.impegno.isNull()) {
                Links += l.importo;
                documento(u"ImpegniRighe"_s, l.impegno, l.progI, l.importo);
            }
            if (!l.accertamento.isNull()) {
                Links -= l.importo;
                documento(u"AccertamentiRighe"_s, l.accertamento, l.progA, l.importo);
            }
            if (!l.reversale.isNull()) {
                Ordini += l.importo;
                ordine(u"Reversali"_s, l.annoR, l.serieR, l.reversale, -1,
                       u" prevede una Reversale inesistente ("_s);
            }
            if (!l.mandato.isNull()) {
                Ordini -= l.importo;
                ordine(u"Mandati"_s, l.annoM, l.serieM, l.mandato, 1, u" prevede un Mandato inesistente ("_s);
            }
        }
        // Asked for only when the body has FlQuadraRes on. Paying a debt of 100 gives Res +100 and
        // Cassa -100; a cost of 100 booked against a residue account gives Fin +100 and Res -100.
        // Both add up to zero. The sum holds because no row is in two of these totals.
        if (Globale::Ente().FlQuadraRes && !(Fin + Res + Cassa).isZero())
            rep +=
                reg + u" ha uno sbilancio nella gestione dei residui di "_s + euro(Fin + Res + Cassa) + kCR;
        if (!(Links - Fin).isZero())
            rep += reg + u" ha uno sbilancio fra movimenti economici e movimenti finanziari di "_s +
                   euro(Links - Fin) + kCR;
        if (!(Ordini - Cassa).isZero())
            rep += reg + u" ha uno sbilancio fra movimenti cassa e movimenti finanziari di "_s +
                   euro(Ordini - Cassa) + kCR;
        // Totals can agree while single accounts do not: +50 left on one and -50 on another cancel
        // out in the sum. Accounts and chapters are therefore checked one by one as well.
        for (const auto& [k, saldo] : cassa.voci)
            if (!saldo.isZero())
                rep += reg + u" presenta una differenza sul conto "_s + testoConto(k) +
                       u". fra i movimenti cassa e movimenti finanziari di "_s + euro(saldo) + kCR;
        for (const auto& [k, saldo] : capitoli.voci)
            if (!saldo.isZero())
                rep += reg + u" presenta una differenza sul conto finanziario "_s + capitolo(k) +
                       u". fra i movimenti gestionali e movimenti finanziari di "_s + euro(saldo) + kCR;
    }
    // Set only when the year has GestCdC on and the account of some row wants cost centres;
    // otherwise the cost centre rows are not read.
    if (conCdC) {
        db::Query q = c.query(
            u"SELECT Segno, Importo, Mastro, Conto, Partita FROM PrimaNotaCdC WHERE Anno = ? AND NumReg = ? ORDER BY Riga"_s,
            {anno, n});
        while (q.next()) {
            const Amount a = q.text(u"Segno"_s) == u"D"_s ? q.amount(u"Importo"_s) : -q.amount(u"Importo"_s);
            RigheCdC += a;
            const ChiaveConto k{q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)};
            // Cost centre rows carry their own debit or credit sign, so one subtraction serves
            // both sides: a debit of 80 split into 50 and 30 leaves 80 - 50 - 30 = 0. A row on an
            // account that needs no cost centres in this entry is reported directly.
            if (Amount* s = centri.trova(k))
                *s -= a;
            else
                rep += reg + u" contiene incongruenze sui Centri di Costo - Conto Economico "_s +
                       testoConto(k) + kCR;
        }
        if (!(RigheCdC - CdC).isZero())
            rep += reg + u" ha uno sbilancio nei centri di costo di "_s + euro(RigheCdC - CdC) + kCR;
        for (const auto& [k, saldo] : centri.voci)
            if (!saldo.isZero())
                rep += reg + u" presenta una differenza sui Centri di Costo sul Conto Economico "_s +
                       testoConto(k) + u" di "_s + euro(saldo) + kCR;
    }
}

}  // namespace

namespace StrumentiPN {

// Reads the year's rows with one query, cuts them into entries and hands each entry to
// controllaRegistrazione, which appends to a single report. Nothing is written to the database. An
// exception ends the run, and the lines gathered until then are not shown.
void ControllaMovFin() {
    if (!Seams::prompt().yes(
            u"Vuoi eseguire il controllo sulla congruità dei movimenti finanziari all'interno della "
            u"Prima Nota economico/patrimoniale?"_s))
        return;
    QString rep;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        // Opening, closing and withholding entries are never reported; entries
        // without a causal are, on both kinds.
        std::vector<RigaMov> righe;
        {
            // The left join keeps rows whose account is not in the chart, which an inner join
            // would drop. COALESCE is needed because NULL NOT IN (...) is not true in SQL, and
            // entries without a causal would vanish. The cutting into entries below relies on the
            // order by NumReg.
            db::Query q = c.query(
                u"SELECT PrimaNotaRighe.NumReg, PrimaNotaRighe.Segno, PrimaNotaRighe.Importo, "
                u"PrimaNotaRighe.Mastro, "
                u"PrimaNotaRighe.Conto, PrimaNotaRighe.Partita, PrimaNotaRighe.Tipo, PrimaNotaRighe.Titolo, "
                u"PrimaNotaRighe.Categoria, PrimaNotaRighe.Capitolo, PrimaNotaRighe.Voce, "
                u"PianoDeiContiEP.FlMovFin, "
                u"PianoDeiContiEP.FlMovRes, PianoDeiContiEP.FlMovCdC, PianoDeiContiEP.FlCassa "
                u"FROM (PrimaNotaRighe INNER JOIN PrimaNotaTesta ON PrimaNotaTesta.Anno = "
                u"PrimaNotaRighe.Anno AND "
                u"PrimaNotaTesta.NumReg = PrimaNotaRighe.NumReg) LEFT JOIN PianoDeiContiEP ON "
                u"PianoDeiContiEP.Mastro = PrimaNotaRighe.Mastro AND PianoDeiContiEP.Conto = "
                u"PrimaNotaRighe.Conto "
                u"AND PianoDeiContiEP.Partita = PrimaNotaRighe.Partita WHERE PrimaNotaRighe.Anno = ? AND "
                u"COALESCE(PrimaNotaTesta.Causale, '') NOT IN ('BA', 'BC', 'RT') "
                u"ORDER BY PrimaNotaRighe.NumReg, PrimaNotaRighe.Riga"_s,
                {anno});
            while (q.next()) {
                const Amount a = q.amount(u"Importo"_s);
                righe.push_back(
                    {q.toInt(u"NumReg"_s), q.text(u"Segno"_s) == u"D"_s ? a : -a,
                     ChiaveConto{q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)},
                     ChiaveCapitolo{q.text(u"Tipo"_s), q.toInt(u"Titolo"_s), q.toInt(u"Categoria"_s),
                                    q.toInt(u"Capitolo"_s), q.toInt(u"Voce"_s)},
                     q.flag(u"FlMovFin"_s), q.flag(u"FlMovRes"_s), q.flag(u"FlMovCdC"_s),
                     q.flag(u"FlCassa"_s)});
            }
        }
        std::vector<RigaMov> entry;
        for (size_t i = 0; i < righe.size(); ++i) {
            entry.push_back(righe[i]);
            // An entry closes at the last row, or when the next row has another number: with
            // numbers 1, 1, 2 it closes at the second row and again at the third. The size test
            // comes first, so righe[i + 1] is not read past the end.
            if (i + 1 == righe.size() || righe[i + 1].NumReg != righe[i].NumReg) {
                controllaRegistrazione(c, anno, entry, rep);
                entry.clear();
            }
            Seams::progress().keepAlive();
        }
    } catch (const std::exception& e) {
        erroreDb(e);
        return;
    }
    if (rep.isEmpty())
        Seams::prompt().info(u"Controllo eseguito correttamente!"_s);
    else
        FinestraTesto::mostra(rep);
}

// --- party of the financial rows ------------------------------------------------------------

namespace {

// The one account on which entry numReg of the year carries the party; nothing
// when it carries it on none or on several.
std::optional<ChiaveConto> LeggiContoCliFor(db::Connection& c, int anno, int numReg, int cliFor) {
    // DISTINCT makes several rows on the same account count once, while two different accounts
    // give a count of 2 and so no answer.
    db::Query q = c.query(
        u"SELECT DISTINCT Mastro, Conto, Partita FROM PrimaNotaRighe WHERE Anno = ? AND "
        u"NumReg = ? AND CliFor = ?"_s,
        {anno, numReg, cliFor});
    std::optional<ChiaveConto> conto;
    int quanti = 0;
    while (q.next()) {
        conto = ChiaveConto{q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)};
        ++quanti;
    }
    // The count is tested first: without rows conto is empty and must not be dereferenced. An
    // account with a zero in any of its three parts is treated as not found.
    if (quanti != 1 || std::get<0>(*conto) == 0 || std::get<1>(*conto) == 0 || std::get<2>(*conto) == 0)
        return std::nullopt;
    return conto;
}

}  // namespace

// Gives a party to the year's financial links that lack one, taking it from the documents each
// link names, and an account taken from the entry's own rows through LeggiContoCliFor. Missing
// documents and documents without a party go into the report and do not stop the run, so the links
// that can be completed are committed all the same.
void AggiornaPnFinCliFor() {
    if (!Seams::prompt().yes(
            u"Vuoi eseguire l'aggiornamento dei conti anagrafici all'interno della Prima Nota "
            u"Finanziaria?"_s))
        return;
    QString rep;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        db::Transaction tr(c);
        struct Link {
            int NumReg, Riga;
            QVariant annoI, impegno, annoA, accertamento, annoM, serieM, mandato, annoR, serieR, reversale;
        };
        std::vector<Link> links;
        {
            // Links that already have a party are left out, so a second run finds only those still
            // open. The dialect's forUpdate clause is there because the same rows are written
            // further down in this transaction.
            db::Query q = c.query(
                u"SELECT * FROM PrimaNotaFin WHERE Anno = ? AND (CliFor IS NULL OR CliFor = 0) "
                u"ORDER BY NumReg, Riga"_s +
                    c.dialect().forUpdate(),
                {anno});
            while (q.next())
                links.push_back(
                    {q.toInt(u"NumReg"_s), q.toInt(u"Riga"_s), nullabile(q, u"AnnoI"_s),
                     nullabile(q, u"Impegno"_s), nullabile(q, u"AnnoA"_s), nullabile(q, u"Accertamento"_s),
                     nullabile(q, u"AnnoM"_s), nullabile(q, u"SerieM"_s), nullabile(q, u"Mandato"_s),
                     nullabile(q, u"AnnoR"_s), nullabile(q, u"SerieR"_s), nullabile(q, u"Reversale"_s)});
        }
        for (const Link& l : links) {
            const QString reg = QString::number(l.NumReg);
            // A document to look up, with its key and the texts to report if it is missing or has
            // no party. Year and number identify commitments and assessments; orders also need the
            // series.
            struct Documento {
                QString tabella, inesistente, senzaParte;
                QVariantList chiave;
                QVariant numero;
            };
            std::vector<Documento> documenti;
            if (!l.impegno.isNull())
                documenti.push_back({u"Impegni"_s,
                                     u"Errore sulla Registrazione nr. "_s + reg + u": Impegno "_s,
                                     u": Anagrafica non trovata sull'Impegno "_s,
                                     {l.annoI, l.impegno},
                                     l.impegno});
            if (!l.accertamento.isNull())
                documenti.push_back({u"Accertamenti"_s,
                                     u"Errore sulla registrazione nr. "_s + reg + u": Accertamento "_s,
                                     u": Anagrafica non trovata sull'Accertamento "_s,
                                     {l.annoA, l.accertamento},
                                     l.accertamento});
            if (!l.mandato.isNull())
                documenti.push_back({u"Mandati"_s,
                                     u"Errore sulla registrazione nr. "_s + reg + u": Mandato "_s,
                                     u": Anagrafica non trovata sul Mandato "_s,
                                     {l.annoM, l.serieM, l.mandato},
                                     l.mandato});
            if (!l.reversale.isNull())
                documenti.push_back({u"Reversali"_s,
                                     u"Errore sulla registrazione nr. "_s + reg + u": Reversale "_s,
                                     u": Anagrafica non trovata sulla Reversale "_s,
                                     {l.annoR, l.serieR, l.reversale},
                                     l.reversale});
            // The documents are tried in the order they were added, and each one with a party
            // writes the same link row, so the last prevails: with party 7 on the commitment and 9
            // on the Mandato, the link ends up with 9.
            for (const Documento& d : documenti) {
                // The length of the key picks the SQL: three values mean an order, whose condition
                // on Serie sits between year and number, as in the key.
                db::Query q =
                    c.query(u"SELECT CliFor FROM "_s + d.tabella + u" WHERE Anno = ? AND "_s +
                                (d.chiave.size() == 3 ? u"Serie = ? AND "_s : QString()) + u"NumReg = ?"_s,
                            d.chiave);
                if (!q.next()) {
                    rep += d.inesistente + d.numero.toString() + u" inesistente"_s + kCR;
                    continue;
                }
                const int parte = q.toInt(u"CliFor"_s);
                q = db::Query();
                if (parte == 0) {
                    rep += u"Registrazione nr. "_s + reg + d.senzaParte + d.numero.toString() + kCR;
                    continue;
                }
                // The party is written even when no single account is found for it. The writer
                // then leaves Mastro, Conto and Partita out of the update, and the report says so.
                db::RecordWriter w(c, u"PrimaNotaFin"_s);
                w.set(u"CliFor"_s, parte);
                if (const auto k = LeggiContoCliFor(c, anno, l.NumReg, parte))
                    w.set(u"Mastro"_s, std::get<0>(*k))
                        .set(u"Conto"_s, std::get<1>(*k))
                        .set(u"Partita"_s, std::get<2>(*k));
                else
                    rep += u"Registrazione nr. "_s + reg +
                           u": Piano dei Conti non trovato per l'anagrafica "_s + QString::number(parte) +
                           kCR;
                w.update(u"Anno = ? AND NumReg = ? AND Riga = ?"_s, {anno, l.NumReg, l.Riga});
            }
            Seams::progress().keepAlive();
        }
        tr.commit();
    } catch (const std::exception& e) {
        erroreDb(e);
        return;
    }
    if (rep.isEmpty())
        Seams::prompt().info(u"Aggiornamento eseguito correttamente!"_s);
    else
        FinestraTesto::mostra(rep);
}

// --- liquidation references of order rows ----------------------------------------------------

namespace {

// Any name other than Mandati gives Reversale; the callers in this namespace pass only those two
// tables.
TipoOrdine tipoOrdine(const QString& tabella) {
    return tabella == u"Mandati"_s ? TipoOrdine::Mandato : TipoOrdine::Reversale;
}

// One of the two sides: commitments (their links, rows and headers) or assessments.
struct Lato {
    // The document name and the suffix are column name pieces: with "I", Anno and Progressivo
    // become AnnoI and ProgressivoI. They are joined into the SQL text, so they must stay fixed
    // names, while values are bound.
    QString doc, sfx, righe;  // "Impegno", "I", "ImpegniRighe"
};
const Lato kImpegni{u"Impegno"_s, u"I"_s, u"ImpegniRighe"_s};
const Lato kAccertamenti{u"Accertamento"_s, u"A"_s, u"AccertamentiRighe"_s};

// Order rows of the year on the side without a liquidation reference are tied
// to the liquidation they pay: the first candidate that matches by amount, or
// the only one, or any when the candidates add up to the row.
int TiaRigheOrdine(db::Connection& c, int anno, const QString& tabella, const Lato& lato) {
    struct Riga {
        int Serie, NumReg, Progressivo, annoDoc, numDoc, prog, cliFor;
        Amount importo;
    };
    std::vector<Riga> righe;
    {
        const QString R = tabella + u"Righe"_s;
        // A row with NumRegPN set is already tied and is not read. The join with the header
        // supplies the order's party, which the search for residues needs.
        db::Query q = c.query(
            u"SELECT "_s + R + u".Serie, "_s + R + u".NumReg, "_s + R + u".Progressivo, "_s + R + u".Anno"_s +
                lato.sfx + u", "_s + R + u"."_s + lato.doc + u", "_s + R + u".Progressivo"_s + lato.sfx +
                u", "_s + R + u".Importo, "_s + tabella + u".CliFor FROM "_s + R + u" INNER JOIN "_s +
                tabella + u" ON "_s + tabella + u".Anno = "_s + R + u".Anno AND "_s + tabella +
                u".Serie = "_s + R + u".Serie AND "_s + tabella + u".NumReg = "_s + R + u".NumReg WHERE "_s +
                R + u".Anno = ? AND "_s + R + u".NumRegPN IS NULL AND "_s + R + u"."_s + lato.doc +
                u" IS NOT NULL ORDER BY "_s + R + u".Serie, "_s + R + u".NumReg, "_s + R + u".Progressivo"_s,
            {anno});
        while (q.next())
            righe.push_back({q.toInt(u"Serie"_s), q.toInt(u"NumReg"_s), q.toInt(u"Progressivo"_s),
                             q.toInt(u"Anno"_s + lato.sfx), q.toInt(lato.doc),
                             q.toInt(u"Progressivo"_s + lato.sfx), q.toInt(u"CliFor"_s),
                             q.amount(u"Importo"_s)});
    }
    int contatore = 0;
    for (const Riga& r : righe) {
        QDate data;
        int numRegRes = 0;
        // The document is loaded for its registration date and for NumRegRes, which the search in
        // the year of origin uses. The result of Elabora is ignored: without a valid date the
        // search simply stays on the exact document row.
        if (lato.sfx == u"I"_s) {
            claImpegno i;
            (void)i.Elabora(r.annoDoc, r.numDoc, false);
            data = i.DataReg;
            numRegRes = i.NumRegRes;
        } else {
            claAccertamento a;
            (void)a.Elabora(r.annoDoc, r.numDoc, false);
            data = a.DataReg;
            numRegRes = a.NumRegRes;
        }
        QString sql = u"SELECT Anno, NumReg, Riga, Importo FROM PrimaNotaFin WHERE ("_s + lato.doc +
                      u" = ? AND Anno"_s + lato.sfx + u" = ? AND Progressivo"_s + lato.sfx +
                      u" = ? AND Anno = ?)"_s;
        QVariantList valori{r.numDoc, r.annoDoc, r.prog, anno};
        // A residue: also the liquidations of its year of origin for the order's party.
        if (data.isValid() && data.year() < anno) {
            // For an order row of 2024 on a commitment registered in 2022, links of 2022 also
            // qualify if they name commitment NumRegRes of 2022 and carry the order's party. The
            // values are appended in the order of the new placeholders.
            sql += u" OR ("_s + lato.doc + u" = ? AND Anno"_s + lato.sfx +
                   u" = ? AND Anno = ? AND CliFor = ?)"_s;
            valori << numRegRes << data.year() << data.year() << r.cliFor;
        }
        struct Candidato {
            int Anno, NumReg, Riga;
            Amount importo;
        };
        std::vector<Candidato> candidati;
        Amount S;
        {
            db::Query q = c.query(sql + u" ORDER BY Anno, NumReg, Riga"_s, valori);
            while (q.next()) {
                candidati.push_back(
                    {q.toInt(u"Anno"_s), q.toInt(u"NumReg"_s), q.toInt(u"Riga"_s), q.amount(u"Importo"_s)});
                S += candidati.back().importo;
            }
        }
        for (const Candidato& k : candidati) {
            // With an order row of 100, candidates of 60 and 100 give the second; 40 and 60 give
            // the first, since S is 100; 60 and 70 give none. A lone candidate is taken whatever
            // its amount, even 250.
            if (k.importo != r.importo && candidati.size() != 1 && S != r.importo) continue;
            // The row pays one liquidation: the first that matches.
            DocumentoOrdine::ImpostaLiquidazione(c, tipoOrdine(tabella), anno, r.Serie, r.NumReg,
                                                 r.Progressivo, k.Anno, k.NumReg);
            // A settled amount other than zero also keeps this link out of SaldaLink, which runs
            // later.
            c.exec(u"UPDATE PrimaNotaFin SET ImportoSaldato = ? WHERE Anno = ? AND NumReg = ? AND Riga = ?"_s,
                   {QVariant::fromValue(r.importo), k.Anno, k.NumReg, k.Riga});
            ++contatore;
            break;
        }
        Seams::progress().keepAlive();
    }
    return contatore;
}

// Links of the year on the side with nothing settled, whose order rows of the
// year on the same row add up to the link: those rows are tied to it and the
// link is settled in full.
int SaldaLink(db::Connection& c, int anno, const QString& tabella, const Lato& lato) {
    struct Link {
        int NumReg, Riga, numDoc, annoDoc, prog;
        Amount importo;
    };
    std::vector<Link> links;
    {
        // Takes only links still at zero, which leaves alone those that TiaRigheOrdine has just
        // settled.
        db::Query q =
            c.query(u"SELECT NumReg, Riga, "_s + lato.doc + u", Anno"_s + lato.sfx + u", Progressivo"_s +
                        lato.sfx + u", Importo FROM PrimaNotaFin WHERE Anno = ? AND "_s + lato.doc +
                        u" IS NOT NULL AND ImportoSaldato = 0 ORDER BY NumReg, Riga"_s,
                    {anno});
        while (q.next())
            links.push_back({q.toInt(u"NumReg"_s), q.toInt(u"Riga"_s), q.toInt(lato.doc),
                             q.toInt(u"Anno"_s + lato.sfx), q.toInt(u"Progressivo"_s + lato.sfx),
                             q.amount(u"Importo"_s)});
    }
    int contatore = 0;
    // The sum covers all the year's order rows on the same document row, whether or not they are
    // already tied to an entry.
    const QString dove = u" WHERE Anno = ? AND "_s + lato.doc + u" = ? AND Anno"_s + lato.sfx +
                         u" = ? AND Progressivo"_s + lato.sfx + u" = ?"_s;
    for (const Link& l : links) {
        const QVariantList chiave{anno, l.numDoc, l.annoDoc, l.prog};
        const Amount somma = c.scalarAmount(
            u"SELECT "_s + c.dialect().sumExact(u"Importo"_s) + u" FROM "_s + tabella + u"Righe"_s + dove,
            chiave);
        // A link of 100 with order rows of 30 and 70 is settled; with the row of 30 alone it stays
        // as it is. Partial payments are not recorded here.
        if (somma != l.importo) continue;
        DocumentoOrdine::ImpostaLiquidazioneSuRiga(c, tipoOrdine(tabella), anno, lato.sfx == u"I"_s,
                                                   {l.annoDoc, 0, l.numDoc, l.prog}, anno, l.NumReg);
        c.exec(
            u"UPDATE PrimaNotaFin SET ImportoSaldato = Importo WHERE Anno = ? AND NumReg = ? AND Riga = ?"_s,
            {anno, l.NumReg, l.Riga});
        ++contatore;
        Seams::progress().keepAlive();
    }
    return contatore;
}

}  // namespace

// Rebuilds the ties between order rows and liquidations in one transaction. It clears doubtful
// references, ties order rows one at a time, then settles the links whose order rows add up. The
// number shown at the end adds order rows tied and links settled, so it is not a count of entries.
void AggiornaPnFinRif() {
    if (!Seams::prompt().yes(
            u"Vuoi eseguire l'aggiornamento dei riferimenti al pagamento all'interno della Prima "
            u"Nota Finanziaria?"_s))
        return;
    int contatore = 0;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        db::Transaction tr(c);
        // References of fully ordered commitment rows whose liquidation is not
        // settled in full are wrong: they are cleared, to be tied again.
        {
            struct Link {
                int NumReg, impegno, prog;
                Amount importo, saldato;
            };
            std::vector<Link> links;
            {
                db::Query q = c.query(
                    u"SELECT NumReg, Impegno, ProgressivoI, Importo, ImportoSaldato FROM PrimaNotaFin "
                    u"WHERE Anno = ? AND Impegno IS NOT NULL ORDER BY NumReg, Riga"_s,
                    {anno});
                while (q.next())
                    links.push_back({q.toInt(u"NumReg"_s), q.toInt(u"Impegno"_s), q.toInt(u"ProgressivoI"_s),
                                     q.amount(u"Importo"_s), q.amount(u"ImportoSaldato"_s)});
            }
            for (const Link& l : links) {
                db::Query q = c.query(
                    u"SELECT Liquidato, Ordinato FROM ImpegniRighe WHERE Anno = ? AND NumReg = ? AND "
                    u"Progressivo = ?"_s,
                    {anno, l.impegno, l.prog});
                if (!q.next()) {
                    // Told once the transaction has ended, in the order found.
                    const QString testo = u"Impegno non trovato su prima nota finanziara Anno="_s +
                                          QString::number(anno) + u" NumReg="_s + QString::number(l.NumReg);
                    // The text is captured by value because the call runs after this pass of the
                    // loop, when its local variables are gone.
                    db::DopoTransazione(c, [testo] { Seams::prompt().error(testo); });
                    continue;
                }
                // With 500 liquidated and 500 ordered, a link of 500 settled for only 300 has its
                // references cleared, while one settled for 500 keeps them. A commitment row not
                // yet fully ordered is not touched, as a part still to pay is normal there.
                const bool ordinato = q.amount(u"Ordinato"_s) == q.amount(u"Liquidato"_s);
                q = db::Query();
                if (ordinato && l.importo > l.saldato)
                    for (const TipoOrdine t : {TipoOrdine::Mandato, TipoOrdine::Reversale})
                        DocumentoOrdine::ImpostaLiquidazioneSuRiga(c, t, 0, true,
                                                                   {anno, 0, l.impegno, l.prog}, 0, 0);
            }
            // SaldaLink looks for ImportoSaldato = 0, and in SQL a NULL does not satisfy that
            // test. This update has no year condition, so it covers all years.
            c.exec(u"UPDATE PrimaNotaFin SET ImportoSaldato = 0 WHERE ImportoSaldato IS NULL"_s);
        }
        // The order of these calls matters. On each side the row by row ties come first and
        // SaldaLink works on the links they left at zero. For assessments both order tables are
        // tied before either SaldaLink call, so a link tied through a Mandati row is not settled
        // again from Reversali.
        contatore += TiaRigheOrdine(c, anno, u"Mandati"_s, kImpegni);
        contatore += SaldaLink(c, anno, u"Mandati"_s, kImpegni);
        contatore += TiaRigheOrdine(c, anno, u"Reversali"_s, kAccertamenti);
        contatore += TiaRigheOrdine(c, anno, u"Mandati"_s, kAccertamenti);
        contatore += SaldaLink(c, anno, u"Reversali"_s, kAccertamenti);
        contatore += SaldaLink(c, anno, u"Mandati"_s, kAccertamenti);
        tr.commit();
    } catch (const std::exception& e) {
        erroreDb(e);
        return;
    }
    Seams::prompt().info(u"Aggiornamento eseguito correttamente (nr. "_s + QString::number(contatore) +
                         u" liquidazioni/registrazioni aggiornate)"_s);
}

// --- settled amounts ---------------------------------------------------------------------------

void AggiornaPnFinImportoSaldato(const Progresso& progresso) {
    // The end is told whatever happens, once the tool has started.
    struct Fine {
        // A reference to the caller's callbacks, which outlive this object because it lives only
        // inside the call.
        const Progresso& p;
        // Running After from a destructor covers normal returns and exceptions alike. After must
        // not throw, since destructors are noexcept by default and the program would end.
        ~Fine() {
            if (p.After) p.After();
        }
    };
    // On a closed year the tool stops before the question. Before is not called, but After is,
    // once the warning has returned.
    if (Globale::Esercizio().Stato == u"C"_s) {
        Fine fine{progresso};
        Seams::prompt().warning(u"Questa procedura non può essere eseguita su un esercizio chiuso!"_s);
        return;
    }
    if (!Seams::prompt().yes(
            u"Vuoi eseguire l'aggiornamento degli importi saldati sulla Prima Nota Finanziaria?"_s))
        return;
    // Declared after the question, so a refusal calls neither Before nor After. From here on After
    // runs at every way out, and it comes later than the final message.
    Fine fine{progresso};
    if (progresso.Before) progresso.Before();
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        db::Transaction tr(c);
        std::vector<claPNRigaF> sonde;
        {
            // There is no year condition: links of all years are taken when their settled amount
            // differs from their amount.
            db::Query q = c.query(
                u"SELECT Anno, NumReg, AnnoI, Impegno, ProgressivoI, AnnoA, Accertamento, "
                u"ProgressivoA FROM PrimaNotaFin WHERE (Impegno IS NOT NULL OR Accertamento IS NOT "
                u"NULL) AND Importo <> ImportoSaldato ORDER BY Anno, NumReg, Riga"_s);
            while (q.next()) {
                // Each probe gets only the key of its document row and of its entry, and the
                // calculation below starts from these. When a link names both a commitment and an
                // assessment, the commitment is used.
                claPNRigaF& p = sonde.emplace_back();
                if (!q.isNull(u"Impegno"_s)) {
                    p.Impegno.Anno = q.toInt(u"AnnoI"_s);
                    p.Impegno.Numero = q.toInt(u"Impegno"_s);
                    p.Impegno.Progressivo = q.toInt(u"ProgressivoI"_s);
                } else {
                    p.Accertamento.Anno = q.toInt(u"AnnoA"_s);
                    p.Accertamento.Numero = q.toInt(u"Accertamento"_s);
                    p.Accertamento.Progressivo = q.toInt(u"ProgressivoA"_s);
                }
                p.NumRegPN = q.toInt(u"NumReg"_s);
                p.AnnoPN = q.toInt(u"Anno"_s);
            }
        }
        const size_t totale = sonde.size();
        for (size_t i = 0; i < totale; ++i) {
            try {
                // A row that fails is told and left as it was; the walk goes on.
                db::Transaction riga(c);
                // The amount is worked out before it is stored, both inside the row's own
                // transaction, so a failure in either step skips that row's commit.
                sonde[i].CalcolaImportoSaldato();
                sonde[i].AggiornaImportoSaldato();
                riga.commit();
            } catch (const InfrastructureError& e) {
                // Only InfrastructureError is handled per row. Other exceptions reach the outer
                // catch, which ends the run before tr.commit.
                erroreDb(e);
            }
            const float percento = float(i + 1) * 100.0f / float(totale);
            // Progress is told when the rounded percentage is a multiple of 5, zero included. With
            // 40 rows the first gives 2.5, rounded to 3, and is silent; the second gives 5 and is
            // told. With 1000 rows, rows 45 to 54 all round to 5, so In must accept repeated calls
            // for nearly the same value.
            if (progresso.In && std::lround(percento) % 5 == 0) progresso.In(percento);
            Seams::progress().keepAlive();
        }
        tr.commit();
    } catch (const std::exception& e) {
        erroreDb(e);
        return;
    }
    Seams::prompt().info(u"Aggiornamento eseguito correttamente"_s);
}

}  // namespace StrumentiPN
