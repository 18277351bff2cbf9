/*
 * Fills the work table of open assessments, looks up a payer's account, and holds the rules by
 * which collection rows are chosen, checked and split. The lookups go to the database, either to
 * the payer's registry entry or to the journal entry of the assessment. The rules are plain
 * functions of their arguments, with no shared state, so they give the same answer for the same
 * values.
 */
#include "collections/RiscossioneRapida.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"

using namespace Qt::StringLiterals;

namespace Riscossioni {

int CalcolaRiscossioniAccertamenti(db::Connection& c, int anno, const FiltriAccertamenti& f) {
    db::creaTabellaLavoro(c, u"TmpAccRisc"_s);
    // The inner join with CliFor also drops assessments whose payer code has no registry entry.
    // Null amounts count as zero: Registrato 100.00 with Riscosso null gives 100.00 to collect,
    // while 100.00 against 100.00 gives no row.
    QString sql =
        u"INSERT INTO TmpAccRisc (Anno, NumReg, NumRegRes, DataReg, FlResiduo, Descrizione, CliFor, "
        u"Travaso, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, DaRiscuotere) "
        u"SELECT a.Anno, a.NumReg, a.NumRegRes, a.DataReg, a.FlResiduo, a.Descrizione, a.CliFor, "
        u"SUBSTR(r.Travaso, 1, 50), r.Progressivo, r.Tipo, r.Titolo, r.Categoria, r.Capitolo, r.Voce, "
        u"r.CodCdR, r.CodUPB, COALESCE(r.Registrato, 0) - COALESCE(r.Riscosso, 0) "
        u"FROM (Accertamenti a INNER JOIN AccertamentiRighe r ON r.Anno = a.Anno AND r.NumReg = a.NumReg) "
        u"INNER JOIN CliFor cf ON cf.Codice = a.CliFor "
        u"WHERE a.CliFor IS NOT NULL AND a.Anno = ? "
        u"AND COALESCE(r.Registrato, 0) - COALESCE(r.Riscosso, 0) > 0"_s;
    // The values are bound by position, so each condition added to the text must append its value
    // in the same step.
    QVariantList b{anno};
    if (!f.Categoria.isEmpty()) {
        sql += u" AND cf.Categoria = ?"_s;
        b << f.Categoria;
    }
    if (f.Dal.isValid()) {
        sql += u" AND a.DataReg >= ?"_s;
        b << f.Dal;
    }
    if (f.Al.isValid()) {
        // The whole last day, whatever time a registration carries.
        sql += u" AND a.DataReg < ?"_s;
        b << f.Al.addDays(1);
    }
    return c.exec(sql, b);
}

std::optional<Pagatore> LeggiPagatore(db::Connection& c, int codice) {
    if (codice == 0) return std::nullopt;
    db::Query q = c.query(u"SELECT RagSoc, Mastro, Conto, Partita FROM CliFor WHERE Codice = ?"_s, {codice});
    if (!q.next()) return std::nullopt;
    return Pagatore{q.text(u"RagSoc"_s), {q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)}};
}

Conto ContoDellaRegistrazione(db::Connection& c, const ChiaveAccertamento& k) {
    // Without either number there is nothing to link to a journal entry, so the query is not run.
    if (!k.NumReg && !k.NumRegRes) return {};
    QString sql =
        u"SELECT r.Mastro, r.Conto, r.Partita FROM PrimaNotaFin f INNER JOIN PrimaNotaRighe r "
        u"ON r.CliFor = f.CliFor AND r.Anno = f.Anno AND r.NumReg = f.NumReg "
        u"WHERE f.CliFor = ? AND f.Anno = ? AND f.AnnoA = ? AND r.Partita IS NOT NULL AND r.Partita <> 0"_s;
    QVariantList b{k.CliFor, k.AnnoDataReg, k.AnnoDataReg};
    // A residue is found by its own number alone: NumRegRes 120 looks for Accertamento 120 and
    // ignores Progressivo. A NumRegRes of 0 counts as none and falls to NumReg with Progressivo.
    if (k.NumRegRes && *k.NumRegRes > 0) {
        sql += u" AND f.Accertamento = ?"_s;
        b << *k.NumRegRes;
    } else {
        sql += u" AND f.Accertamento = ? AND f.ProgressivoA = ?"_s;
        b << k.NumReg.value_or(0) << k.Progressivo;
    }
    // Several entry rows can match; the order makes the choice of the first one repeatable.
    sql += u" ORDER BY f.NumReg, r.Riga"_s;
    db::Query q = c.query(sql, b);
    if (!q.next()) return {};
    return {q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)};
}

RegolaScelta RegolaDiScelta(int modo, bool abbuoni) {
    RegolaScelta r;
    const bool f24 = modo == 11 || modo == 16;
    const bool ricevuta = modo == 13;
    // The write-off switch counts in mode 14 only. Mode 14 without it keeps the default rule: text
    // written, amount due put in, amount emptied on release.
    const bool abbuono = modo == 14 && abbuoni;
    r.descrizione = !f24;
    r.evidenzia = !ricevuta;
    r.importoDovuto = !(f24 || ricevuta || abbuono);
    r.conservaAlRilascio = ricevuta || abbuono;
    r.contaImportoConservato = abbuono;
    return r;
}

QString ImportoSuperiore() {
    return u"Attenzione, l'importo riscosso non può essere superiore all'importo da riscuotere!"_s;
}

QStringList ControllaRiga(const ValoriRiga& r) {
    QStringList m;
    if (!r.scelta) return m;
    // The messages add up, so one row can return several. Riscosso 60.00 against 50.00 due gives
    // the first, an absent or zero Riscosso the second, and a missing account or payer adds its
    // own.
    if (r.Riscosso && *r.Riscosso > r.DaRiscuotere) m << ImportoSuperiore();
    if (!r.Riscosso || r.Riscosso->isZero()) m << u"Attenzione, l'importo riscosso non è valorizzato!"_s;
    if (r.Partita == 0) m << u"Attenzione, manca il conto anagrafico!"_s;
    if (r.CliFor == 0) m << u"Attenzione, manca l'anagrafica!"_s;
    return m;
}

EsitoDivisione ControllaDivisione(const std::optional<Amount>& importo, const Amount& incassato) {
    if (!importo || *importo <= Amount()) return EsitoDivisione::Nulla;
    // An amount equal to incassato is accepted: of 100.00, a split of 100.00 is valid and 100.01
    // is Errato.
    if (*importo > incassato) return EsitoDivisione::Errato;
    return EsitoDivisione::Valido;
}

}  // namespace Riscossioni
