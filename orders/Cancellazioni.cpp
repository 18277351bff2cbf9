/*
 * Keeps a log of cancelled orders. SalvaCancellazione copies the header and rows of an order from
 * its own tables, so it has to run while they still exist; EliminaCancellazione removes the logged
 * entry again. Both work in a transaction on ConnessioneEnte and turn a failure there into
 * EsitoLog::Fallito, with erroreDopo logging it at once and delaying the message. Each logged row
 * also gets the text of its financial account, composed by DescrizionePdCF.
 */
#include "orders/Cancellazioni.h"

#include "charts/claPdcF.h"
#include "commitments/claAccRiga.h"
#include "commitments/claImpRiga.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "orders/TipoOrdine.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace Globale {

namespace {

// Statements using this key must bind Anno, Serie and NumReg in this order.
const QString kChiave = u"Anno = ? AND Serie = ? AND NumReg = ?"_s;

// The account text of the row's commitment (then assessment) row, the latter
// replacing the former; nothing when neither row is there.
template <class Riga>
void contoDellaRiga(Riga& riga, int anno, int numero, int progressivo, std::optional<QString>& testo) {
    // A missing row returns without touching testo, so the text found through the commitment
    // survives when the assessment row is not there. A read error throws instead, which abandons
    // the whole entry.
    switch (riga.Cerca(anno, numero, progressivo)) {
        case Riga::EsitoCerca::NonTrovato:
            return;
        case Riga::EsitoCerca::Errore:
            throw InfrastructureError(u"Lettura della riga "_s + QString::number(numero) + u'/' +
                                      QString::number(progressivo) + u" non riuscita"_s);
        case Riga::EsitoCerca::Trovato:
            break;
    }
    claPdcF conto;
    switch (conto.Cerca(riga.Tipo, riga.Titolo, riga.Categoria, riga.Capitolo, riga.Voce)) {
        case claPdcF::EsitoCerca::Trovato:
            testo = DescrizionePdCF(conto.Tipo, conto.Titolo, conto.Categoria, conto.Capitolo, conto.Voce,
                                    conto.Descrizione);
            return;
        case claPdcF::EsitoCerca::NonTrovato:
            testo = u""_s;  // written empty, not left Null
            return;
        case claPdcF::EsitoCerca::Errore:
            throw InfrastructureError(u"Lettura del piano dei conti finanziario non riuscita"_s);
    }
}

// A failure logged now and told once the caller's transaction has ended (its
// rollback undoes what the caller did), so that nothing waits for the user while
// rows are locked.
void erroreDopo(const std::exception& e, const QString& dove) {
    // The text is copied because the exception no longer exists when the delayed message is shown.
    const QString testo = QString::fromUtf8(e.what());
    Errori::Registra(e, dove);
    db::DopoTransazione(ConnessioneEnte(),
                        [testo] { Seams::prompt().error(u"Si è verificato un errore: "_s + testo); });
}

}  // namespace

QString DescrizionePdCF(const QString& Tipo, int Titolo, int Categoria, int Capitolo, int Voce,
                        const QString& Descrizione) {
    const QString livelli = QStringList{QString::number(Titolo), QString::number(Categoria),
                                        QString::number(Capitolo), QString::number(Voce)}
                                .join(u'.');
    return (Tipo + u' ' + livelli + u" - "_s + Descrizione).left(100);
}

qint64 MaxIdCancellazioni() {
    // This is the highest ID stored, not the next free one: SalvaCancellazione obtains its number
    // separately, inside its transaction.
    return ConnessioneEnte().scalarInt(u"SELECT MAX(ID) AS Massimo FROM Cancellazioni"_s);
}

EsitoLog SalvaCancellazione(int Anno, int Serie, int NumReg, const QString& Tipo) {
    const DescrizioneOrdine& o = DatiOrdine(TipoDaSigla(Tipo));
    const bool mandato = o.tipo == TipoOrdine::Mandato;
    try {
        db::Connection& c = ConnessioneEnte();
        // The entry and its rows are written whole or not at all.
        db::Transaction t(c);
        db::RecordWriter w(c, u"Cancellazioni"_s);
        {
            db::Query q =
                c.query(u"SELECT * FROM "_s + o.testa + u" WHERE "_s + kChiave, {Anno, Serie, NumReg});
            // An order without a header leaves nothing to log, which counts as success; the
            // transaction ends here with nothing written.
            if (!q.next()) return EsitoLog::Fatto;
            QStringList colonne{
                u"Anno"_s,        u"Serie"_s,  u"NumReg"_s,          u"DataReg"_s,  u"DataVal"_s,
                u"Descrizione"_s, u"Mastro"_s, u"Conto"_s,           u"Partita"_s,  u"CliFor"_s,
                u"FlGiroConto"_s, u"Totale"_s, u"TotaleInLettere"_s, u"FlChiuso"_s, u"AnnoD"_s,
                u"SerieD"_s,      u"TipoD"_s,  u"Distinta"_s,        u"Note"_s};
            // These columns are read and written for payment orders only; for the other kind they
            // are left out of the insert.
            if (mandato) colonne << u"TipPag"_s << u"AnnoR"_s << u"SerieR"_s << u"Reversale"_s;
            for (const QString& col : colonne) w.set(col, q.value(col));
        }
        // The same number goes into the header and into each of its rows, and is what ties them
        // together.
        const qint64 id = db::NextNumber(c, u"Cancellazioni"_s, u"SELECT MAX(ID) FROM Cancellazioni"_s);
        w.set(u"ID"_s, id);
        // The code comes from the order's descriptor rather than from the argument, and
        // EliminaCancellazione derives it the same way, so both address the same entry.
        w.set(u"Tipo"_s, o.sigla);
        // The stamp tells who logged the cancellation, when and where; the order's own stamp is
        // not among the copied columns.
        w.set(u"ModData"_s, Seams::clock().now());
        w.set(u"ModUtente"_s, Run().UtenteCorrente.Nome);
        w.set(u"ModComputer"_s, Seams::workstation().name());
        w.insert();

        struct Riga {
            QVariantList valori;
            int annoI, impegno, progI, annoA, accertamento, progA;
        };
        static const QStringList kColonneRiga{
            u"Anno"_s,  u"Serie"_s,        u"NumReg"_s,       u"AnnoI"_s,   u"Impegno"_s, u"ProgressivoI"_s,
            u"AnnoA"_s, u"Accertamento"_s, u"ProgressivoA"_s, u"Importo"_s, u"AnnoPN"_s,  u"NumRegPN"_s};
        // All rows are gathered first, so the query is finished before the inserts use the same
        // connection.
        std::vector<Riga> righe;
        {
            db::Query q =
                c.query(u"SELECT * FROM "_s + o.righe + u" WHERE "_s + kChiave + u" ORDER BY Progressivo"_s,
                        {Anno, Serie, NumReg});
            while (q.next()) {
                Riga r;
                for (const QString& col : kColonneRiga) r.valori << q.value(col);
                r.annoI = q.toInt(u"AnnoI"_s);
                r.impegno = q.toInt(u"Impegno"_s);
                r.progI = q.toInt(u"ProgressivoI"_s);
                r.annoA = q.toInt(u"AnnoA"_s);
                r.accertamento = q.toInt(u"Accertamento"_s);
                r.progA = q.toInt(u"ProgressivoA"_s);
                righe.push_back(std::move(r));
            }
        }
        db::RecordWriter wr(c, u"CancellazioniRighe"_s);
        claImpRiga impRiga;
        claAccRiga accRiga;
        for (const Riga& r : righe) {
            // The writer is reused for each row. Without clearing it, the account text of one row
            // would pass to a following row that has none.
            wr.clear();
            wr.set(u"ID"_s, id);
            wr.set(u"Tipo"_s, o.sigla);
            // Names and values pair up by index because valori was filled by walking the same
            // list.
            for (int i = 0; i < kColonneRiga.size(); ++i) wr.set(kColonneRiga[i], r.valori[i]);
            std::optional<QString> conto;
            // Year 0 means that the row has no such link, so no look-up is made.
            if (r.annoI != 0) contoDellaRiga(impRiga, r.annoI, r.impegno, r.progI, conto);
            if (r.annoA != 0) contoDellaRiga(accRiga, r.annoA, r.accertamento, r.progA, conto);
            // When no linked row was found the column is left out of the insert, whereas an
            // account missing from the chart writes an empty text.
            if (conto) wr.set(u"DescrizionePdCF"_s, *conto);
            wr.insert();
        }
        t.commit();
        return EsitoLog::Fatto;
    } catch (const std::exception& e) {
        // The exception goes no further, so the caller learns of the failure through the returned
        // value.
        erroreDopo(e, u"Globale.SalvaCancellazione"_s);
        return EsitoLog::Fallito;
    }
}

EsitoLog EliminaCancellazione(int Anno, int Serie, int NumReg, const QString& Tipo) {
    try {
        db::Connection& c = ConnessioneEnte();
        db::Transaction t(c);
        // The bind for Tipo comes first because its placeholder precedes those of kChiave.
        // Deleting several entries of the same order, or none, equally ends in Fatto.
        c.exec(u"DELETE FROM Cancellazioni WHERE Tipo = ? AND "_s + kChiave,
               {DatiOrdine(TipoDaSigla(Tipo)).sigla, Anno, Serie, NumReg});
        t.commit();
        return EsitoLog::Fatto;
    } catch (const std::exception& e) {
        erroreDopo(e, u"Globale.EliminaCancellazione"_s);
        return EsitoLog::Fallito;
    }
}

}  // namespace Globale
