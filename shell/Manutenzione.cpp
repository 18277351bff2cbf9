/*
 * Runs maintenance jobs on an open database, handing the registry and journal updates to services
 * looked up at call time; a job whose service is not registered throws. AggiornaIdFattura is the
 * largest: for each invoice file it finds one supplier, then one journal entry of the year without
 * an invoice id, and links them when asked to write. The other functions build the VAT detail
 * statement and compare menu names with the catalogue.
 */
#include "shell/Manutenzione.h"

#include "common/db/Dialect.h"
#include "common/run/Seams.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Manutenzione {

// Throws when the registry's service is not registered, so a returned 0 comes from the service
// itself and does not mean that it was absent.
int AggiornaProvinceCliFor(db::Connection& c) {
    ServiziCliFor* s = Servizi::di<ServiziCliFor>();
    if (!s) throw std::runtime_error("aggiornamento delle anagrafiche non disponibile in questa versione");
    return s->AggiornaProvinceCliFor(c);
}

QString SqlDettaglioIva(const db::Connection& c, int anno) {
    // The LEFT JOINs keep a VAT row whose customer, code, register or province is not found, with
    // nulls in those columns. The entry's totals repeat on each of its VAT rows: an entry with two
    // rates gives two rows with the same Totale_Doc, so adding up that column would count it
    // twice. The year is an int, so joining it to the text cannot alter the statement.
    return QStringLiteral(
               "SELECT T.Anno AS Anno, T.NumReg AS Num_Reg, T.DataReg AS Data_Reg, C.RagSoc AS Anagrafica, "
               "C.CodFisc AS Codice_Fiscale, C.PIVA AS Partita_IVA, C.Localita AS Localita, "
               "C.Provincia AS Provincia, P.CodRegione AS CodRegione, T.NumDoc AS Num_Doc, "
               "T.DataDoc AS Data_Doc, T.Descrizione AS Descrizione, R.Descrizione AS Registro_IVA, "
               "T.TipProt AS Tipo_Doc, T.NumProt AS Num_Prot, T.DataProt AS Data_Prot, "
               "T.TotDoc AS Totale_Doc, T.TotIVA AS Totale_IVA, T.TotIVASP AS Totale_IVA_SplitPayment, "
               "T.FlIvaSospesa AS IVA_Sospesa, T.AnnoRif AS Anno_Rif, T.NumRif AS Num_Rif, "
               "T.DataRif AS Data_Rif, T.Contratto AS Contratto, K.Codice AS CodIVA, "
               "K.Descrizione AS Descrizione_IVA, I.Aliquota AS Aliquota, I.Imponibile AS Imponibile, "
               "I.Imposta AS Imposta, I.ImpostaSP AS ImpostaSP, I.Indetraibile AS Indetraibile "
               "FROM PrimaNotaIva I "
               "INNER JOIN PrimaNotaTesta T ON T.Anno = I.Anno AND T.NumReg = I.NumReg "
               "LEFT JOIN CliFor C ON C.Codice = T.CliFor "
               "LEFT JOIN TabIvaCod K ON K.Codice = I.CodIVA "
               "LEFT JOIN TabIvaReg R ON R.Codice = T.RegIVA "
               "LEFT JOIN TabProvince P ON P.SiglaProvincia = C.Provincia "
               "WHERE T.Anno = ") +
           QString::number(anno) + QStringLiteral(" ORDER BY T.NumReg, I.Riga");
}

QStringList VociNonCodificate(db::Connection& catalogo, const QStringList& voci) {
    static const QStringList escluse = {QStringLiteral("mnuFile"),
                                        QStringLiteral("mnuAziende"),
                                        QStringLiteral("mnuEsercizi"),
                                        QStringLiteral("mnuSepFile1"),
                                        QStringLiteral("mnuSepFile2"),
                                        QStringLiteral("mnuImpStamp"),
                                        QStringLiteral("mnuEsci"),
                                        QStringLiteral("mnuVisualizza"),
                                        QStringLiteral("mnuToolbar"),
                                        QStringLiteral("mnuToolbarPP"),
                                        QStringLiteral("mnuToolbarPG"),
                                        QStringLiteral("mnuSepTab"),
                                        QStringLiteral("mnuSepStampe"),
                                        QStringLiteral("mnuSepStrumenti"),
                                        QStringLiteral("mnuSepStrumenti2"),
                                        QStringLiteral("mnuSepIva1"),
                                        QStringLiteral("mnuSepBilanci1"),
                                        QStringLiteral("mnuFinestra"),
                                        QStringLiteral("mnuFinSovrapponi"),
                                        QStringLiteral("mnuFinAffOrizz"),
                                        QStringLiteral("mnuFinAffVert"),
                                        QStringLiteral("mnuZRV"),
                                        QStringLiteral("mnuInfo"),
                                        QStringLiteral("mnuStDettagliImpegniLiquidazioni"),
                                        QStringLiteral("mnuStRiepilogoUscite"),
                                        QStringLiteral("mnuStScContStanz"),
                                        QStringLiteral("mnuFattImp"),
                                        QStringLiteral("mnuRicImp")};
    QSet<QString> note;
    // The known names are read once into a set, so the loop below does not query the catalogue for
    // each item.
    db::Query q = catalogo.query(QStringLiteral("SELECT Procedura FROM Procedure"));
    while (q.next()) note.insert(q.text(0));
    QStringList mancanti;
    // Comparison is case-sensitive on both lists, so a name has to be spelt in Procedure exactly
    // as in the menu.
    for (const QString& v : voci)
        if (!v.isEmpty() && !escluse.contains(v) && !note.contains(v)) mancanti << v;
    return mancanti;
}

// With scrivi false the same matching runs and the same kind of messages come back, but the
// journal service is neither needed nor called. Both services are checked before the first file,
// so a missing one stops the job before any entry is linked.
EsitoIdFattura AggiornaIdFattura(db::Connection& c, int anno, bool scrivi) {
    EsitoIdFattura e;
    ServiziFatturaElettronica* s = Servizi::di<ServiziFatturaElettronica>();
    if (!s)
        throw std::runtime_error(
            "lettura delle fatture elettroniche ricevute non disponibile in questa versione");
    ServiziPrimaNota* pn = scrivi ? Servizi::di<ServiziPrimaNota>() : nullptr;
    if (scrivi && !pn)
        throw std::runtime_error("aggiornamento della prima nota non disponibile in questa versione");
    QDir cartella(s->CartellaFatturePassive(anno));
    QStringList nomi = cartella.entryList({QStringLiteral("*_?????.xml")}, QDir::Files, QDir::Name);
    // Names are sorted, so the cut keeps the first 10000 in name order; the files beyond it are
    // not looked at and give no message.
    if (nomi.size() > 10000) nomi = nomi.mid(0, 10000);
    for (const QString& nome : nomi) {
        // The invoice id is the file name without its extension: ABC_00001.xml gives ABC_00001.
        // The search ignores case because QDir's name filters do so by default and also let .XML
        // through.
        const QString id = nome.left(nome.lastIndexOf(QStringLiteral(".xml"), -1, Qt::CaseInsensitive));
        // An id already on an entry of whatever year is skipped without a message, before the cost
        // of reading the file. This lets the job be repeated on the same folder.
        if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaTesta WHERE IDFatturaPA = ?"), {id}) >
            0)
            continue;
        const std::optional<FatturaRicevuta> f = s->CaricaFattura(cartella.filePath(nome));
        if (!f) continue;
        QString sql;
        QVariantList v;
        // The tax code is compared with both CodFisc and PIVA, since the registry may hold the
        // same number in either column. The VAT number, when present, adds a third condition and a
        // third value; the placeholders and the list v must grow together. A row that meets
        // several conditions still comes back once.
        if (!f->CodFiscCedente.isEmpty()) {
            sql = QStringLiteral("SELECT Codice FROM CliFor WHERE CodFisc = ? OR PIVA = ?");
            v = {f->CodFiscCedente, f->CodFiscCedente};
            if (!f->PIvaCedente.isEmpty()) {
                sql += QStringLiteral(" OR PIVA = ?");
                v << f->PIvaCedente;
            }
        } else {
            sql = QStringLiteral("SELECT Codice FROM CliFor WHERE PIVA = ? OR CodFisc = ?");
            v = {f->PIvaCedente, f->PIvaCedente};
        }
        QList<qint64> codici;
        db::Query qc = c.query(sql, v);
        while (qc.next()) codici << qc.integer(0);
        if (codici.isEmpty()) {
            e.problemi << id + QStringLiteral(": anagrafica non trovata!");
            continue;
        }
        // Two or more registry rows leave the supplier undecided, so the file is reported and not
        // linked to a guess.
        if (codici.size() > 1) {
            e.problemi << id + QStringLiteral(": troppe anagrafiche trovate!");
            continue;
        }
        struct Reg {
            qint64 numReg;
            Amount totDoc;
        };
        QList<Reg> regs;
        // Only entries still without an id are candidates, so an existing link is not replaced.
        // The date is put in the text as a literal of the connection's dialect, while the bound
        // values follow the order Anno, CliFor, NumDoc.
        db::Query qr = c.query(
            QStringLiteral(
                "SELECT NumReg, TotDoc FROM PrimaNotaTesta WHERE (IDFatturaPA IS NULL OR IDFatturaPA = '') "
                "AND Anno = ? AND CliFor = ? AND NumDoc = ? AND DataDoc = ") +
                c.dialect().dateLiteral(f->DataDocumento) + QStringLiteral(" ORDER BY NumReg"),
            {anno, codici.first(), f->NumeroDocumento});
        while (qr.next()) regs.append({qr.integer("NumReg"), qr.amount("TotDoc")});
        std::optional<qint64> trovata;
        if (regs.isEmpty()) {
            e.problemi << id + QStringLiteral(": registrazione non trovata!");
            continue;
        }
        // A zero total is treated as no total to compare: a single candidate is then accepted as
        // it is, while several candidates stay undecided.
        const bool totaleZero = f->TotaleDocumento == Amount();
        if (regs.size() == 1) {
            if (!totaleZero && f->TotaleDocumento != regs.first().totDoc) {
                e.trovate << id + QStringLiteral(": importo fattura non corrispondente!");
                continue;
            }
            trovata = regs.first().numReg;
        } else {
            // The first equal total wins, which is the lowest NumReg thanks to the ORDER BY. With
            // entries 12 (100.00), 15 (122.00) and 18 (122.00), an invoice of 122.00 takes 15.
            if (!totaleZero)
                for (const Reg& r : regs)
                    if (r.totDoc == f->TotaleDocumento) {
                        trovata = r.numReg;
                        break;
                    }
            if (!trovata) {
                e.problemi << id + QStringLiteral(": troppe registrazioni trovate!");
                continue;
            }
        }
        // Both branches above either set trovata or moved on to the next file, so it holds a value
        // here.
        if (scrivi) pn->ImpostaIDFatturaPA(c, anno, *trovata, id);
        e.trovate << id + QStringLiteral(": fattura trovata reg. ") + QString::number(*trovata);
        Seams::progress().keepAlive();
    }
    return e;
}

}  // namespace Manutenzione
