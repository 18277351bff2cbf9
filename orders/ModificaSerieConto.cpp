/*
 * Moves a stored order to another series, to another cash account, or both, and keeps the journal
 * and the tied payment orders in step. The choices and the first confirmation are settled before a
 * transaction is opened. Inside it the order is read, its journal links are collected under the
 * old key, the series change is made, and then the account change under whatever key the order has
 * by then. The result is filled in only after the commit, and the log is written last.
 */
#include "orders/ModificaSerieConto.h"

#include "orders/DocumentoOrdine.h"

#include "body/ErroreComune.h"
#include "commitments/ServiziCollegati.h"
#include "common/db/Db.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "orders/claOrdine.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Key of one journal link row in PrimaNotaFin.
struct ChiaveRiga {
    int Anno = 0, NumReg = 0, Riga = 0;
};

// Key of a payment order tied to the collection order being moved; its year is the one being
// worked on.
struct ChiaveOrdine {
    int Serie = 0, NumReg = 0;
};

// The journal links that point to order Anno/Serie/NumReg, from every entry,
// the current year's entries first.
std::vector<ChiaveRiga> collegamenti(db::Connection& c, const DescrizioneOrdine& d, int anno, int serie,
                                     int numero) {
    std::vector<ChiaveRiga> righe;
    const int annoCorrente = Globale::Run().AnnoCorrente;
    // The caller relies on this sort to find the posting entry at the front: with current year
    // 2024, links of 2023 and 2024 come back with 2024 first.
    db::Query q = c.query(u"SELECT Anno, NumReg, Riga FROM PrimaNotaFin WHERE "_s + d.annoPN +
                              u" = ? AND "_s + d.seriePN + u" = ? AND "_s + d.numeroPN +
                              u" = ? ORDER BY CASE WHEN Anno = ? THEN 0 ELSE 1 END, Anno, NumReg, Riga"_s,
                          {anno, serie, numero, annoCorrente});
    while (q.next()) righe.push_back({q.toInt(u"Anno"_s), q.toInt(u"NumReg"_s), q.toInt(u"Riga"_s)});
    return righe;
}

// A zero year, series and number empties the link.
void puntaCollegamento(db::Connection& c, const DescrizioneOrdine& d, const ChiaveRiga& r, int anno,
                       int serie, int numero) {
    Collegati::PrimaNota().PuntaOrdine(c, r.Anno, r.NumReg, r.Riga, d.tipo == TipoOrdine::Mandato, anno,
                                       serie, numero);
}

}  // namespace

// Fatto is set only on the paths that commit; a refusal, a "no" or an error returns without
// setting it.
ModificaSerieContoEsito ModificaSerieConto(TipoOrdine tipo, const ModificaSerieContoDati& dati) {
    const bool mandato = tipo == TipoOrdine::Mandato;
    const DescrizioneOrdine& d = DatiOrdine(tipo);
    ModificaSerieContoEsito esito;
    if (!dati.ContoScelto) {
        Seams::prompt().error(u"Inserire il Conto Cassa!"_s);
        return esito;
    }
    if (!dati.SerieScelta) {
        // A body with no series yet is told where they are made.
        const bool nessuna = Globale::ConnessioneEnte().scalarInt(u"SELECT COUNT(*) FROM TabSerie"_s) == 0;
        Seams::prompt().error(u"Inserire la Serie!"_s +
                              (nessuna ? u"\r\n"_s + DoveSiImposta::SerieMandatiReversali() : QString()));
        return esito;
    }
    if (!Seams::prompt().yes(u"Confermi le modifiche?"_s)) return esito;

    const int anno = Globale::Run().AnnoCorrente;
    const int S = dati.Serie, N = dati.NumReg;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        db::Transaction t(c);
        claMandato m;
        claReversale r;
        // The cast gives both branches the common base type; two sibling classes would not convert
        // to each other. From here on one reference serves both kinds.
        claOrdine& ordine = mandato ? static_cast<claOrdine&>(m) : r;
        // The search must come first: the account compared below is the one read into ordine here.
        if (ordine.Cerca(anno, S, N) != claOrdine::EsitoCerca::Trovato) return esito;

        const bool cambiaSerie = S != dati.SerieNuova;
        const bool cambiaConto =
            ordine.Mastro != dati.Mastro || ordine.Conto != dati.Conto || ordine.Partita != dati.Partita;
        // With nothing to change no table is written, yet the outcome counts as done and the
        // closing message is shown.
        if (!cambiaSerie && !cambiaConto) {
            t.commit();
            esito.Fatto = true;
        } else {
            // Kept as the amount that the entry's cash line must match before the account may
            // change.
            const std::optional<Amount> totale = ordine.Totale(anno, S, N, false);
            if (!totale) return esito;
            // Read before any write, because the links are found by the order's old key, which the
            // series change empties.
            const std::vector<ChiaveRiga> link = collegamenti(c, d, anno, S, N);
            // The posting entry: the first link of the current year's entries.
            const int E = !link.empty() && link.front().Anno == anno ? link.front().NumReg : 0;
            const QString relativa =
                mandato ? u" relativa al mandato.\r\n"_s : u" relativa alla reversale.\r\n"_s;
            const QString rigaPN =
                u"Aggiornata registrazione in Prima Nota nr. "_s + QString::number(E) + relativa;
            QString log;
            // The key starts as the old one, so the account change below can use S2 and N2 whether
            // or not the series changed.
            int S2 = S, N2 = N;
            if (cambiaSerie) {
                const QString avviso =
                    mandato
                        ? u"Attenzione:\r\nLa modifica della Serie cambierà il numero del mandato!\r\nContinuare?"_s
                        : u"Attenzione:\r\nLa modifica della Serie cambierà il numero della reversale!\r\nContinuare?"_s;
                // Answering no here leaves before any write has been made.
                if (Seams::prompt().message(avviso, Buttons::YesNo, Icon::Warning) != Answer::Yes)
                    return esito;
                S2 = dati.SerieNuova;
                // The old number is not carried over: order 12 of series 1 may become order 5 of
                // series 2.
                N2 = ordine.NuovoNumero(S2);

                // The links are emptied before the order takes its new key and
                // pointed at it after, so that none ever names a missing order.
                for (const ChiaveRiga& l : link) puntaCollegamento(c, d, l, 0, 0, 0);
                // The tied payment orders are held in memory because untying them erases the
                // reference they are found by. They are tied again once the collection order has
                // its new key.
                std::vector<ChiaveOrdine> mandatiLegati;
                if (!mandato) {
                    db::Query q = c.query(
                        u"SELECT Serie, NumReg FROM Mandati WHERE Anno = ? AND AnnoR = ? AND Reversale = ? "
                        u"AND SerieR = ? ORDER BY Serie, NumReg"_s,
                        {anno, anno, N, S});
                    while (q.next()) mandatiLegati.push_back({q.toInt(u"Serie"_s), q.toInt(u"NumReg"_s)});
                    q = db::Query();
                    for (const ChiaveOrdine& o : mandatiLegati)
                        DocumentoOrdine::ImpostaReversaleCollegata(c, anno, o.Serie, o.NumReg, 0, 0, 0);
                }
                DocumentoOrdine::CambiaNumero(c, d.tipo, anno, S, N, S2, N2);
                for (const ChiaveRiga& l : link) puntaCollegamento(c, d, l, anno, S2, N2);
                for (const ChiaveOrdine& o : mandatiLegati) {
                    DocumentoOrdine::ImpostaReversaleCollegata(c, anno, o.Serie, o.NumReg, anno, S2, N2);
                    log += u"Modificato il numero di Reversale sul Mandato nr. "_s +
                           QString::number(o.NumReg) + u" serie "_s + QString::number(o.Serie) + u"\r\n"_s;
                }
                log += (mandato ? u"Modificato il Mandato nr. "_s : u"Modificato la Reversale nr. "_s) +
                       QString::number(N) + u" serie "_s + QString::number(S) +
                       (mandato ? u", che diventa Mandato nr. "_s : u", che diventa Reversale nr. "_s) +
                       QString::number(N2) + u" serie "_s + QString::number(S2) + u"\r\n"_s;
                // An order that is not posted has no entry to name.
                if (E != 0) log += rigaPN;
            }
            if (cambiaConto) {
                // The account can change only on a posted order whose entry has a line on the old
                // cash account for the full order total. With a total of 100.00 and a first
                // matching line of 60.00, the change is refused.
                db::Query q = c.query(
                    u"SELECT Riga, Importo FROM PrimaNotaRighe WHERE Anno = ? AND NumReg = ? AND Mastro = ? "
                    u"AND Conto = ? AND Partita = ? ORDER BY Riga"_s,
                    {anno, E, ordine.Mastro, ordine.Conto, ordine.Partita});
                // The order of the tests matters: the amount can be read only after next() has
                // found a line.
                if (E == 0 || !q.next() || q.amount(u"Importo"_s) != *totale) {
                    q = db::Query();
                    // The rollback also takes back a series change made above in the same call, so
                    // the two changes stand or fall together. The log lines gathered so far are
                    // dropped with it.
                    t.rollback();
                    Seams::prompt().message((mandato ? u"Non è possibile modificare il mandato!"_s
                                                     : u"Non è possibile modificare la reversale!"_s) +
                                                u"\r\nAggiornamneto in Prima Nota interrotto!"_s,
                                            Buttons::Ok, Icon::None);
                    return esito;
                }
                // The line number is taken out before the query is emptied on the next line.
                const int riga = q.toInt(u"Riga"_s);
                q = db::Query();
                // The journal line and the order header get the same account in one transaction,
                // so the two keep agreeing.
                Collegati::PrimaNota().ImpostaContoRiga(
                    c, anno, E, riga, ContoRigaPN{{}, dati.Mastro, dati.Conto, dati.Partita});
                DocumentoOrdine::ImpostaContoCassa(c, d.tipo, anno, S2, N2, dati.Mastro, dati.Conto,
                                                   dati.Partita);
                // A series change has already logged the entry, and E cannot be 0 at this point,
                // so the line appears once.
                if (!cambiaSerie) log += rigaPN;
            }
            t.commit();
            esito.Fatto = true;
            // Filled in after the commit, so that a commit that raises leaves no new key or log in
            // the result.
            esito.Log = log;
            esito.Serie = S2;
            esito.NumReg = N2;
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return esito;
    }
    // Reached only after a commit, so the log never reports a change that was rolled back.
    Globale::ScriviLog(Globale::LogOrdinativi, esito.Log);
    Seams::prompt().info(u"Modifiche registrate correttamente"_s);
    return esito;
}
