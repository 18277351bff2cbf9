/*
 * Fills the work table TmpExportTESCA1 with documents whose withholding tax is unpaid, then
 * exports it to a workbook. PreparaImpegniRA reads the documents first, finds each one's
 * commitment in the fiscal year, has claImpegno compute it and writes a row if something is still
 * open. EsportaImpegniRA starts the export only after that has succeeded. A failure while the
 * table is being filled discards the whole table, not just one document.
 */
#include "reports_general/EsportaImpegniRA.h"

#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/excel/Esportazione.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "reports_financial/ComposizioneStampa.h"

#include <QDate>
#include <vector>

using namespace Qt::StringLiterals;

namespace StampeGenerali {

bool PreparaImpegniRA(db::Connection& c, int anno, const QVariantList& categorie) {
    try {
        db::creaTabellaLavoro(c, u"TmpExportTESCA1"_s);
        // DISTINCT folds an entry's financial rows on the same commitment into one; an entry
        // spread over two commitments still gives two rows.
        QString sql =
            u"SELECT DISTINCT t.Anno, t.NumReg, t.DataReg, t.TotDoc, t.TotRA, t.CliFor, c.RagSoc, c.IBAN, "
            u"f.AnnoI, f.Impegno FROM PrimaNotaTesta t INNER JOIN PrimaNotaFin f ON (f.Anno = t.Anno AND "
            u"f.NumReg = t.NumReg AND f.CliFor = t.CliFor) INNER JOIN CliFor c ON c.Codice = t.CliFor "
            u"WHERE t.FlRitenuta = ? AND t.DataPagRA IS NULL AND f.Impegno > 0"_s;
        // The value for FlRitenuta must come first, since its placeholder precedes those of the
        // categories.
        QVariantList valori{true};
        // The chosen categories' codes bound; "Altri" the parties without one.
        if (const QString k = ComposizioneStampa::CondizioneCategorie(u"c.Categoria"_s, categorie, valori);
            !k.isEmpty())
            sql += u" AND "_s + k;
        sql += u" ORDER BY c.RagSoc, t.Anno, t.NumReg"_s;
        // The documents read whole before each one's commitment is looked up.
        struct Documento {
            qint64 numReg;
            QVariant dataReg;
            Amount totDoc, totRA;
            int cliFor, annoI, impegno;
            QString ragSoc;
            // Kept as a variant so that a missing IBAN is written as NULL and not as an empty
            // text.
            QVariant iban;
        };
        std::vector<Documento> documenti;
        for (db::Query q = c.query(sql, valori); q.next();)
            documenti.push_back({q.integer(u"NumReg"_s), q.value(u"DataReg"_s), q.amount(u"TotDoc"_s),
                                 q.amount(u"TotRA"_s), q.toInt(u"CliFor"_s), q.toInt(u"AnnoI"_s),
                                 q.toInt(u"Impegno"_s), q.text(u"RagSoc"_s),
                                 q.isNull(u"IBAN"_s) ? QVariant() : QVariant(q.text(u"IBAN"_s))});
        for (const Documento& d : documenti) {
            const int annoI = d.annoI, numero = d.impegno;
            // The commitment of the year, or the residue carried into it.
            db::Query i =
                annoI == anno
                    ? c.query(u"SELECT NumReg FROM Impegni WHERE Anno = ? AND NumReg = ?"_s, {anno, numero})
                    : c.query(
                          u"SELECT NumReg FROM Impegni WHERE Anno = ? AND NumRegRes = ? AND DataReg >= ? "
                          u"AND DataReg < ?"_s,
                          {anno, numero, QDate(annoI, 1, 1), QDate(annoI + 1, 1, 1)});
            // All matches are collected to tell none, one and several apart: none skips the
            // document silently, several skip it with a message, and the export goes on in both
            // cases.
            QList<int> trovati;
            while (i.next()) trovati << i.toInt(u"NumReg"_s);
            if (trovati.size() > 1) {
                Seams::prompt().message(u"Errore nella ricerca dell'impegno!"_s, Buttons::Ok, Icon::None);
                continue;
            }
            if (trovati.isEmpty()) continue;
            claImpegno impegno;
            // The exception leaves the loop, so one commitment that cannot be computed stops the
            // export and drops the table.
            if (impegno.Elabora(anno, trovati[0], false) != claImpegno::EsitoElabora::Elaborato)
                throw std::runtime_error("commitment not computed");
            const QString n = QString::number(impegno.NumReg);
            QString nota;
            // Differences are only remarked on; they do not keep the document out. Both remarks
            // can end up in the same note.
            if (impegno.CliFor != d.cliFor) nota += u"Anagrafica diversa sull'impegno "_s + n + u'\n';
            const Amount& totDoc = d.totDoc;
            if (impegno.Liquidato != totDoc)
                nota += u"Importo documento non coerente sull'impegno "_s + n + u'\n';
            // A closed commitment, or one with no liquidated residue, gives no row, and its
            // remarks are dropped with it.
            if (impegno.ResiduoLiquidato.isZero() || impegno.FlChiuso) continue;
            // The commitment written is the one found for the fiscal year, not the one on the
            // entry: if 15 of 2022 was carried over as 88, the 2024 export shows 88/2024. Name and
            // note are cut to 100 and 200 characters.
            db::RecordWriter(c, u"TmpExportTESCA1"_s)
                .set(u"Denominazione"_s, d.ragSoc.left(100))
                .set(u"NumReg"_s, d.numReg)
                .set(u"DataReg"_s, d.dataReg)
                .set(u"Impegno"_s, n + u'/' + QString::number(anno))
                .set(u"ImportoDocumento"_s, totDoc)
                .set(u"Ritenuta"_s, d.totRA)
                .set(u"IBAN"_s, d.iban)
                .set(u"Nota"_s, nota.left(200))
                .insert();
        }
        return true;
    } catch (const std::exception& e) {
        // A failure to drop the table is swallowed so that the user is told the first error, the
        // one that stopped the work.
        try {
            db::eliminaTabellaTemporanea(c, u"TmpExportTESCA1"_s);
        } catch (const std::exception&) {
        }
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
        return false;
    }
}

EsitoCostruttore EsportaImpegniRA(const OpzioniStampa& o, ModoCostruttore) {
    if (PreparaImpegniRA(*Globale::Run().cnAzienda, o.Anno, o.scelta(u"lstCatCF"_s).toList()))
        Globale::EsportaTabellaExcel(u"TmpExportTESCA1"_s, u"ImpegniRA"_s, u"*"_s);
    // Returned after a failure as well; PreparaImpegniRA has already told the user by then.
    return EsitoCostruttore::Eseguito();
}

}  // namespace StampeGenerali
