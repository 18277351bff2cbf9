/*
 * Moves RigaFPC rows between memory and the work table. Crea has to come first. Scrivi then
 * bulk-inserts the rows, Leggi brings them back and Aggiorna changes one row in place. The insert,
 * the SELECT and the numeric indexes in Leggi all rest on the order of one column list. Empty
 * texts in the nullable columns and invalid dates are stored as NULL, which the SQL used elsewhere
 * on this table relies on.
 */
#include "fpc/RigaFPC.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"

using namespace Qt::StringLiterals;

namespace {

// The position in this list is the contract: Scrivi appends its values in this order and Leggi
// reads them by index, from 0 (Tipo) to 34 (FlErrore). A column inserted in the middle shifts the
// ones after it, so both methods must change with it.
const QStringList kColonne{u"Tipo"_s,
                           u"ID"_s,
                           u"FlRinnovo"_s,
                           u"Progressivo"_s,
                           u"Flag"_s,
                           u"DataReg"_s,
                           u"DataPag"_s,
                           u"Descrizione"_s,
                           u"DataIni"_s,
                           u"DataFin"_s,
                           u"IDPersona"_s,
                           u"IDIscrizioneServizio"_s,
                           u"Intestatario"_s,
                           u"CognomeNome"_s,
                           u"RagSoc"_s,
                           u"TitoloOnorifico"_s,
                           u"CodiceFiscale"_s,
                           u"PartitaIVA"_s,
                           u"InvioFatturaElettronica"_s,
                           u"CliFor"_s,
                           u"Importo"_s,
                           u"FlSplitPayment"_s,
                           u"Pagato"_s,
                           u"TipoFatturazione"_s,
                           u"Prestazione"_s,
                           u"ContoCassa"_s,
                           u"Provvisorio"_s,
                           u"Mastro"_s,
                           u"Conto"_s,
                           u"Partita"_s,
                           u"Serie"_s,
                           u"IvaReg"_s,
                           u"IUV"_s,
                           u"NumReg"_s,
                           u"FlErrore"_s};

// An invalid QDate stands for "no date" in RigaFPC and becomes NULL here, so queries can test it
// with IS NULL.
QVariant data(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}
// Turns an empty text into NULL. It matters most for Flag: document rows have it empty, and the
// grid's queries in frmFPC.cpp find them with "Flag IS NULL", which an empty string would not
// satisfy.
QVariant testo(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

}  // namespace

namespace TabellaFPC {

void Crea(db::Connection& c) {
    db::creaTabellaLavoro(c, Nome);
}

void Scrivi(db::Connection& c, const QVector<RigaFPC>& righe) {
    db::BulkInsert b(c, Nome, kColonne);
    for (const RigaFPC& r : righe) {
        b.text(r.Tipo).integer(r.ID).flag(r.FlRinnovo).integer(r.Progressivo).value(testo(r.Flag));
        b.value(data(r.DataReg)).value(data(r.DataPag)).text(r.Descrizione);
        b.value(data(r.DataIni)).value(data(r.DataFin)).integer(r.IDPersona).integer(r.IDIscrizioneServizio);
        b.integer(r.Intestatario).text(r.CognomeNome).text(r.RagSoc).text(r.TitoloOnorifico);
        b.text(r.CodiceFiscale).text(r.PartitaIVA).text(r.InvioFatturaElettronica).integer(r.CliFor);
        // A missing amount stays NULL, distinct from an amount of zero; Leggi restores the same
        // difference.
        if (r.Importo)
            b.amount(*r.Importo);
        else
            b.null();
        b.flag(r.FlSplitPayment).text(r.Pagato).text(r.TipoFatturazione).text(r.Prestazione);
        b.text(r.ContoCassa).text(r.Provvisorio).integer(r.Mastro).integer(r.Conto).integer(r.Partita);
        b.integer(r.Serie).integer(r.IvaReg).text(r.IUV).integer(r.NumReg).flag(r.FlErrore);
        b.endRow();
    }
    b.finish();
}

QVector<RigaFPC> Leggi(db::Connection& c, const QString& ordine) {
    QVector<RigaFPC> v;
    // A document row has Flag NULL, so the comparison with 'G' is not true and the CASE falls to
    // 1, after the group rows at 0. The text of `ordine` follows a comma and therefore must not be
    // empty.
    db::Query q = c.query(u"SELECT "_s + kColonne.join(u", "_s) + u" FROM "_s + Nome +
                          u" ORDER BY CASE WHEN Flag = 'G' THEN 0 ELSE 1 END, "_s + ordine);
    while (q.next()) {
        RigaFPC r;
        r.Tipo = q.text(0);
        r.ID = int(q.integer(1));
        r.FlRinnovo = q.integer(2) != 0;
        r.Progressivo = int(q.integer(3));
        r.Flag = q.text(4);
        r.DataReg = q.date(5);
        r.DataPag = q.date(6);
        r.Descrizione = q.text(7);
        r.DataIni = q.date(8);
        r.DataFin = q.date(9);
        r.IDPersona = int(q.integer(10));
        r.IDIscrizioneServizio = int(q.integer(11));
        r.Intestatario = int(q.integer(12));
        r.CognomeNome = q.text(13);
        r.RagSoc = q.text(14);
        r.TitoloOnorifico = q.text(15);
        r.CodiceFiscale = q.text(16);
        r.PartitaIVA = q.text(17);
        r.InvioFatturaElettronica = q.text(18);
        r.CliFor = int(q.integer(19));
        // Importo is left without a value when the column is NULL, instead of being read as some
        // amount.
        if (!q.value(20).isNull()) r.Importo = q.amount(20);
        r.FlSplitPayment = q.integer(21) != 0;
        r.Pagato = q.text(22);
        r.TipoFatturazione = q.text(23);
        r.Prestazione = q.text(24);
        r.ContoCassa = q.text(25);
        r.Provvisorio = q.text(26);
        r.Mastro = int(q.integer(27));
        r.Conto = int(q.integer(28));
        r.Partita = int(q.integer(29));
        r.Serie = int(q.integer(30));
        r.IvaReg = int(q.integer(31));
        r.IUV = q.text(32);
        r.NumReg = int(q.integer(33));
        r.FlErrore = q.integer(34) != 0;
        v.append(r);
    }
    return v;
}

// Only the listed columns are written; the amount, dates, names and Flag keep what Scrivi stored.
// Pass a row filled completely, as Leggi returns it, because default members would overwrite the
// stored account, series and number. Tipo, ID and Progressivo together pick the row, and no match
// changes nothing.
void Aggiorna(db::Connection& c, const RigaFPC& r) {
    c.exec(
        u"UPDATE "_s + Nome +
            u" SET Descrizione = ?, Prestazione = ?, ContoCassa = ?, Provvisorio = ?, Mastro = ?, Conto = ?, "
            u"Partita = ?, Serie = ?, IvaReg = ?, NumReg = ?, FlErrore = ? "
            u"WHERE Tipo = ? AND ID = ? AND Progressivo = ?"_s,
        {testo(r.Descrizione), testo(r.Prestazione), testo(r.ContoCassa), testo(r.Provvisorio), r.Mastro,
         r.Conto, r.Partita, r.Serie, r.IvaReg, r.NumReg, r.FlErrore ? 1 : 0, r.Tipo, r.ID, r.Progressivo});
}

}  // namespace TabellaFPC
