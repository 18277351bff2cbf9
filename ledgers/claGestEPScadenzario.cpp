// claGestEP: the checks and repairs of the due-date register and the merging of
// duplicate journal rows.

#include "body/claEsercizio.h"
#include "body/claTabPag.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "journal/claPNRigheEC.h"
#include "ledgers/claGestEP.h"
#include "parties/claCliFor.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The failure of an operation, as the maintenance tools show it.
void errore(const std::exception& e, bool soloOk) {
    const QString testo = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
    if (soloOk)
        Seams::prompt().message(testo, Buttons::Ok, Icon::None);
    else
        Seams::prompt().error(testo);
}

// The journal rows of the year held by the merge, with the columns of a row.
const QString kColonneRighe =
    u"Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, CodIVA, FlMovFin, Tipo, Titolo, Categoria, "
    u"Capitolo, "
    u"Voce, Segno, Importo, CodSep, FlVarRes, ImpMastro, ImpConto, ImpPartita, FlagPag, Travaso, Note"_s;

}  // namespace

// --- ControllaScadenzario ---------------------------------------------------------------

void claGestEP::ControllaScadenzario() {
    Prompt& p = Seams::prompt();
    if (!p.yes(u"Vuoi eseguire il controllo sulla quadratura dello Scadenzario all'interno della Prima Nota "
               u"economico/patrimoniale?"_s))
        return;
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
        while (q.next()) {
            const qint32 numReg = qint32(q.integer(0));
            if (ricordata) {
                // The group after a reported one of the same entry is passed over.
                const bool stessa = numReg == *ricordata;
                ricordata.reset();
                if (stessa) continue;
            }
            if (q.integer(1) == 0) continue;
            if (correggi) daRifare.push_back({numReg, qint32(q.integer(2)), q.text(3), q.amount(4)});
            riportate.push_back(numReg);
            ricordata = numReg;
        }

        for (const Gruppo& g : daRifare) {
            // The due dates of the group rebuilt from the party's payment terms,
            // deletion and insertion together; the entry's date read for it alone.
            const QDate dataReg =
                cn.scalar(u"SELECT DataReg FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
                          {anno, g.NumReg})
                    .toDate();
            claCliFor cf;
            QString codPag;
            if (cf.Cerca(g.CliFor) == claCliFor::EsitoCerca::Trovato) codPag = cf.CodPag;
            claTabPag tp;
            (void)tp.CalcolaRate(codPag, dataReg, g.Somma, Amount(), &cn);
            db::Transaction t(cn);
            cn.exec(u"DELETE FROM PrimaNotaScad WHERE Anno = ? AND NumReg = ? AND CliFor = ? AND Segno = ?"_s,
                    {anno, g.NumReg, g.CliFor, g.Segno});
            for (int k = 1; k <= tp.Count(); ++k) {
                const claTabPagRiga& rata = tp.Item(k);
                cn.exec(
                    u"INSERT INTO PrimaNotaScad (CliFor, Anno, Partita, DataSca, Importo, Segno, NumReg, "
                    u"CodPag, "
                    u"FlChiuso, CodChiuso) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"_s,
                    {g.CliFor, anno, anno, rata.Scadenza, rata.Importo, g.Segno, g.NumReg,
                     codPag.isEmpty() ? QVariant() : QVariant(codPag)});
            }
            t.commit();
        }
        if (riportate.empty()) {
            p.info(u"Controllo eseguito correttamente!"_s);
            return;
        }
        const QString prima = correggi ? u"Aggiornato Scadenzario relativo alla registrazione nr. "_s
                                       : u"La registrazione nr. "_s;
        const QString dopo = correggi ? QString() : u" ha uno sbilancio tra Righe e Scadenzario"_s;
        QString testo;
        testo.reserve(qsizetype(riportate.size()) * (prima.size() + dopo.size() + 10));
        for (size_t i = 0; i < riportate.size(); ++i) {
            if (i > 0) testo += u"\r\n"_s;
            testo += prima;
            testo += QString::number(riportate[i]);
            testo += dopo;
        }
        FinestraTesto::mostra(testo, false);
    } catch (const std::exception& e) {
        errore(e, false);
    }
}

// --- AggiornaScadenzario ------------------------------------------------------------------

void claGestEP::AggiornaScadenzario() {
    Prompt& p = Seams::prompt();
    QStringList righe;
    try {
        db::Connection& cn = Globale::ConnessioneEnte();
        if (p.yes(u"Vuoi eseguire l'aggiornamento sulla quadratura dello Scadenzario?"_s)) {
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
                ec.MsgErr.clear();
                if (ec.ElaboraPartita(cliFor, partita, 0, 0) == PartiteAperte::EsitoPartita::Elaborata)
                    t.commit();
                else if (!ec.MsgErr.isEmpty())
                    righe << ec.MsgErr.trimmed();
            }
        }
        const bool chiudi = p.yes(u"Vuoi chiudere le partite a saldo 0 che sono erroneamente aperte?"_s);
        db::Query q = cn.query(
            u"SELECT CliFor, Segno, CAST(SUM(Importo) AS BIGINT) AS Somma FROM PrimaNotaScad WHERE (FlChiuso "
            u"= 0 OR "
            u"FlChiuso IS NULL) GROUP BY CliFor, Segno, Partita ORDER BY CliFor"_s);
        qint64 corrente = 0;
        Amount dare, avere;
        auto verifica = [&] {
            if (corrente == 0 || !(dare - avere).isZero()) return;
            claCliFor cf;
            const QString nome =
                cf.Cerca(int(corrente)) == claCliFor::EsitoCerca::Trovato ? cf.RagSoc : QString();
            const QString chi = QString::number(corrente) + u" - "_s + nome;
            if (chiudi) {
                cn.exec(u"UPDATE PrimaNotaScad SET FlChiuso = 1 WHERE CliFor = ?"_s, {corrente});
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
        std::vector<Riga> lette;
        while (q.next()) lette.push_back({q.integer(u"CliFor"_s), q.text(u"Segno"_s), q.amount(u"Somma"_s)});
        for (const Riga& r : lette) {
            if (r.cliFor != corrente) {
                verifica();
                corrente = r.cliFor;
                dare = avere = Amount();
            }
            (r.segno == u"D"_s ? dare : avere) += r.somma;
        }
        verifica();
        if (!righe.isEmpty())
            FinestraTesto::mostra(righe.join(u"\r\n"_s), false);
        else if (chiudi)
            p.info(u"Aggiornamento eseguito correttamente!"_s);
    } catch (const std::exception& e) {
        errore(e, false);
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
        if (massimo.isNull())
            throw InfrastructureError(u"nessuna registrazione nell'esercizio "_s + QString::number(anno - 1));
        const qint64 n = massimo.toLongLong() + 1;
        cn.exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2004, ?, ?, ?)"_s,
                {n, QDate(2004, 12, 31), u"Elenco liquidazioni per residui"_s});
        cn.exec(
            u"INSERT INTO PrimaNotaScad (CliFor, Anno, Partita, NumReg, DataSca, Importo, Segno, FlChiuso, "
            u"CodChiuso) "
            u"SELECT CliFor, 2004, 2004, ?, ?, Importo, Segno, 0, 0 FROM PrimaNotaRighe WHERE Anno = 2005 "
            u"AND "
            u"NumReg = 2746 AND CliFor IS NOT NULL"_s,
            {n, QDate(2005, 1, 1)});
        t.commit();
        Seams::prompt().info(u"Aggiornamento terminato correttamente!"_s);
    } catch (const std::exception& e) {
        errore(e, true);
    }
}

void claGestEP::RielaboraAnagrafichePN() {
    try {
        db::Connection& cn = Globale::ConnessioneEnte();
        db::Transaction t(cn);
        const int anno = Globale::Run().AnnoCorrente;
        // The entries whose party rows follow the registry.
        const QString entrate =
            u" AND EXISTS (SELECT 1 FROM PrimaNotaTesta WHERE PrimaNotaTesta.Anno = %1.Anno AND "
            u"PrimaNotaTesta.NumReg = %1.NumReg AND PrimaNotaTesta.Causale IS NOT NULL AND "
            u"PrimaNotaTesta.Causale "
            u"<> 'BA' AND (PrimaNotaTesta.DataReg IS NULL OR PrimaNotaTesta.DataReg < ? OR "
            u"PrimaNotaTesta.DataReg "
            u">= ?))"_s;
        const QString anagrafica =
            u" FROM CliFor WHERE CliFor.Codice = %1.CliFor AND (CliFor.Categoria IS NULL OR CliFor.Categoria "
            u"<> "
            u"'3') AND CliFor.Mastro IS NOT NULL AND CliFor.Conto IS NOT NULL AND CliFor.Partita IS NOT NULL"_s;
        for (const QString& tabella : {u"PrimaNotaRighe"_s, u"PrimaNotaFin"_s}) {
            const QString a = anagrafica.arg(tabella);
            cn.exec(u"UPDATE "_s + tabella + u" SET Mastro = (SELECT CliFor.Mastro"_s + a +
                        u"), Conto = (SELECT "_s + u"CliFor.Conto"_s + a +
                        u"), Partita = (SELECT CliFor.Partita"_s + a + u") WHERE "_s + tabella +
                        u".Anno = ? AND EXISTS (SELECT 1"_s + a + u")"_s + entrate.arg(tabella),
                    {anno, QDate(2005, 7, 31), QDate(2005, 8, 1)});
        }
        t.commit();
        Seams::prompt().info(u"Aggiornamento terminato correttamente!"_s);
    } catch (const std::exception& e) {
        errore(e, true);
    }
}

// --- ElaboraPrimaNotaRighe ---------------------------------------------------------------------

void claGestEP::ElaboraPrimaNotaRighe() {
    try {
        db::Connection& cn = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        if (cn.scalar(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = ?"_s, {anno}).toLongLong() == 0) {
            Seams::prompt().info(u"Non ci sono scritture da elaborare!"_s);
            return;
        }
        db::Transaction t(cn);
        // The merge key; a window partition takes empty values as equal, the flags
        // as true or false. Activity and allocation codes are part of it: merged,
        // the activity and allocation balances would change.
        const QString chiave =
            u"Anno, NumReg, Mastro, Conto, Partita, Tipo, Titolo, Categoria, Capitolo, Voce, Segno, CASE "
            u"WHEN "
            u"FlVarRes <> 0 THEN 1 ELSE 0 END, CASE WHEN FlMovFin <> 0 THEN 1 ELSE 0 END, CodIVA, CliFor, "
            u"CodSep, "
            u"ImpMastro, ImpConto, ImpPartita"_s;
        for (const char* tmp : {"TmpRigheDoppie", "TmpRigheUnite"})
            cn.exec(u"DROP TABLE IF EXISTS "_s + QString::fromLatin1(tmp));
        cn.exec(cn.dialect().createTempTableAs(
            u"TmpRigheDoppie"_s,
            u"SELECT Anno, NumReg, Riga, RigaMin, Somma FROM (SELECT Anno, NumReg, Riga, COUNT(*) OVER (PARTITION BY "_s +
                chiave + u") AS Conta, MIN(Riga) OVER (PARTITION BY "_s + chiave +
                u") AS RigaMin, CAST(SUM(Importo) OVER (PARTITION BY "_s + chiave +
                u") AS BIGINT) AS Somma FROM PrimaNotaRighe WHERE Anno = "_s + QString::number(anno) +
                u") d WHERE Conta > 1"_s));
        // The merged rows: the group's lowest row with the total, numbered after
        // the highest row the entry keeps.
        QStringList colonne = kColonneRighe.split(u", "_s);
        QStringList scelta;
        for (const QString& c : colonne)
            scelta << (c == u"Riga"_s ? u"(COALESCE((SELECT MAX(k.Riga) FROM PrimaNotaRighe k WHERE k.Anno = "
                                        u"r.Anno AND k.NumReg = r.NumReg AND NOT EXISTS (SELECT 1 FROM "
                                        u"TmpRigheDoppie x WHERE x.Anno = k.Anno AND x.NumReg = k.NumReg AND "
                                        u"x.Riga = k.Riga)), 0) + ROW_NUMBER() OVER (PARTITION BY r.Anno, "
                                        u"r.NumReg ORDER BY r.Riga)) AS Riga"_s
                       : c == u"Importo"_s ? u"d.Somma AS Importo"_s
                                           : u"r."_s + c);
        cn.exec(cn.dialect().createTempTableAs(
            u"TmpRigheUnite"_s,
            u"SELECT "_s + scelta.join(u", "_s) +
                u" FROM PrimaNotaRighe r INNER JOIN TmpRigheDoppie d ON (d.Anno = r.Anno AND "
                u"d.NumReg = r.NumReg AND d.Riga = r.Riga AND d.Riga = d.RigaMin)"_s));
        cn.exec(
            u"DELETE FROM PrimaNotaRighe WHERE Anno = ? AND EXISTS (SELECT 1 FROM TmpRigheDoppie x WHERE "
            u"x.Anno = "
            u"PrimaNotaRighe.Anno AND x.NumReg = PrimaNotaRighe.NumReg AND x.Riga = PrimaNotaRighe.Riga)"_s,
            {anno});
        cn.exec(u"INSERT INTO PrimaNotaRighe ("_s + kColonneRighe + u") SELECT "_s + kColonneRighe +
                u" FROM TmpRigheUnite"_s);
        for (const char* tmp : {"TmpRigheDoppie", "TmpRigheUnite"})
            cn.exec(u"DROP TABLE "_s + QString::fromLatin1(tmp));
        t.commit();
        Seams::prompt().info(u"Aggiornamento terminato correttamente!"_s);
    } catch (const std::exception& e) {
        errore(e, true);
    }
}
