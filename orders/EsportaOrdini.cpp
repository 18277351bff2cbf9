/*
 * Builds the SELECT that puts the orders of a search into a workbook, and hands a single order to
 * the treasury service for its file. The list export takes its condition and bound values from
 * FiltriOrdini, the same source as the window's search, and leaves the running of the statement to
 * Globale::EsportaExcel. The single export first reads the order's two codes and goes on to the
 * file name and the service only when both are filled. Both work on the current year of the run
 * and share no state.
 */
#include "orders/EsportaOrdini.h"

#include "body/ErroreComune.h"
#include "common/db/Db.h"
#include "common/excel/Esportazione.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "parties/claCliFor.h"

using namespace Qt::StringLiterals;

// trovati only decides whether the export starts: the rows themselves come from a statement built
// afresh from filtro, not from the window's list.
void EsportaElenco(TipoOrdine tipo, const FiltriOrdini& filtro, bool trovati) {
    const bool mandato = tipo == TipoOrdine::Mandato;
    if (!trovati) {
        Seams::prompt().warning(mandato ? u"Nessun Mandato selezionato!"_s
                                        : u"Nessuna Reversale selezionata!"_s);
        return;
    }
    const QString t = DatiOrdine(tipo).testa;
    auto col = [&](const QString& c) { return t + u'.' + c; };
    // A column headed by its own name on either kind of database (the server
    // folds a name given without quotes to lower case).
    auto colonna = [&](const QString& c) { return col(c) + u" AS \""_s + c + u'"'; };
    // The number column is headed by the kind of order, while the columns passed to colonna keep
    // their own names.
    QString select = u"SELECT "_s + colonna(u"Anno"_s) + u", "_s + colonna(u"Serie"_s) + u", "_s +
                     col(u"NumReg"_s) + (mandato ? u" AS \"Mandato\", "_s : u" AS \"Reversale\", "_s) +
                     col(u"DataReg"_s) + u" AS \"Data Reg\", "_s + colonna(u"Totale"_s) + u", "_s;
    if (mandato) {
        select += u"CliFor.RagSoc AS \"Beneficiario\", "_s;
    } else {
        select += u"CliFor.RagSoc AS \"Debitore\", CliFor.CodFisc AS \"CodiceFiscale\", "_s;
        if (claCliFor::EnteKUVAS()) select += u"CliFor.CodiceIscrizione AS \"CodiceIscrizione\", "_s;
    }
    select += colonna(u"Mastro"_s) + u", "_s + colonna(u"Conto"_s) + u", "_s + colonna(u"Partita"_s) +
              u", "_s + colonna(u"Descrizione"_s) + u", "_s + colonna(u"Note"_s) + u", "_s +
              col(u"DataVal"_s) + u" AS \"Data Val\", "_s + col(u"FlChiuso"_s) +
              u" AS \"Contabilizzato\", "_s + col(u"FlGiroConto"_s) + u" AS \"GiroConto\", "_s +
              colonna(u"Distinta"_s) + u", "_s + colonna(u"Provvisorio"_s);
    // Condizione appends the values in the order of its question marks. The select list, the join
    // and the sort add no marks of their own, so the list can be passed on as it is.
    QVariantList valori;
    const QString where = u"WHERE "_s + filtro.Condizione(Globale::Run().AnnoCorrente, t + u'.', valori);
    // The keys are the column headings in lower case: "data reg" stands for the column headed
    // "Data Reg". A heading renamed above must be renamed here too.
    const QHash<QString, TipoColonna> tipi{{u"totale"_s, TipoColonna::Importo},
                                           {u"data reg"_s, TipoColonna::Data},
                                           {u"data val"_s, TipoColonna::Data}};
    // The left join keeps orders without a party (CliFor 0), whose party columns come out empty.
    Globale::EsportaExcel(
        select, u"FROM ^"_s + t + u"^ LEFT JOIN ^CliFor^ ON CliFor.Codice = "_s + col(u"CliFor"_s), where,
        u"ORDER BY "_s + col(u"Anno"_s) + u", "_s + col(u"NumReg"_s), t, tipi, valori);
}

void EsportaT2000(TipoOrdine tipo, int Serie, int NumReg) {
    const bool mandato = tipo == TipoOrdine::Mandato;
    // The service may be absent from the running program; the export then ends before the database
    // is read.
    ServiziTesoreria* tesoreria = Servizi::di<ServiziTesoreria>();
    if (!tesoreria) {
        Seams::prompt().warning(u"T2000: funzione non disponibile in questa versione."_s);
        return;
    }
    try {
        const int anno = Globale::Run().AnnoCorrente;
        db::Query q =
            Globale::ConnessioneEnte().query(u"SELECT CodBollo, CodSpese FROM "_s + DatiOrdine(tipo).testa +
                                                 u" WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s,
                                             {anno, Serie, NumReg});
        // An order that is not found gives two empty codes, and so ends in the same warning as an
        // order without CodBollo.
        const bool trovato = q.next();
        const QString bollo = trovato ? q.text(u"CodBollo"_s).trimmed() : QString();
        const QString spese = trovato ? q.text(u"CodSpese"_s).trimmed() : QString();
        q = db::Query();
        if (bollo.isEmpty()) {
            Seams::prompt().warning(u"Bollo non specificato!"_s);
            return;
        }
        if (spese.isEmpty()) {
            Seams::prompt().warning(u"Spese non specificate!"_s);
            return;
        }
        // Order 12 of series 1 in 2024 is proposed as Mandato_12_1_2024 or Reversale_12_1_2024.
        const QString proposto = (mandato ? u"Mandato_"_s : u"Reversale_"_s) + QString::number(NumReg) +
                                 u'_' + QString::number(Serie) + u'_' + QString::number(anno);
        const std::optional<QString> file = tesoreria->TrovaNomeFile(proposto);
        // Without a file name the export ends with no message.
        if (!file) return;
        if (mandato)
            (void)tesoreria->AggiungiMandato(*file, Serie, NumReg, 0);
        else
            (void)tesoreria->AggiungiReversale(*file, Serie, NumReg, 0, false);
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}
