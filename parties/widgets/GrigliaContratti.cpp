/*
 * Describes a two-level contracts grid as data, then gives it its look and serves the party picker
 * of its name cells. BandeGrigliaContratti returns the contract band followed by the band of other
 * parties, joined on IdCIG, and both carry the same writer and the same editing rights.
 * LayoutGrigliaContratti works by band index, so it needs a grid already loaded with those two
 * bands in that order. CercaCliForGriglia serves the active cell of either band, as both have a
 * DesCliFor column and take the chosen code into CliFor. These last two turn a std::exception into
 * an error prompt, so it does not reach the caller.
 */
#include "parties/widgets/GrigliaContratti.h"

#include "common/run/Anagrafiche.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"

using namespace Qt::StringLiterals;

namespace Condivisa {

// The condition is joined into the SQL text, so values that vary belong in valori, in the order of
// their placeholders. An empty condition drops the WHERE and selects the whole table.
QVector<GridBand> BandeGrigliaContratti(const QString& condizione, const QVariantList& valori,
                                        std::shared_ptr<GridWriter> scrittore, bool modificabile) {
    GridBand c;
    c.key = u"Contratti"_s;
    c.select =
        u"SELECT * FROM ContrattiCIG"_s + (condizione.isEmpty() ? QString() : u" WHERE "_s + condizione);
    c.binds = valori;
    // IdCIG breaks ties: of two contracts dated the same day, the one with the higher IdCIG comes
    // first.
    c.orderBy = u"DataCon DESC, IdCIG DESC"_s;
    c.table = u"ContrattiCIG"_s;
    c.keyColumns = {u"IdCIG"_s};
    c.identityColumn = u"IdCIG"_s;
    c.writer = scrittore;
    c.allowAdd = c.allowDelete = c.allowUpdate = modificabile;
    // Positions are explicit and run from 0 to 27 without gaps, so a column inserted in the middle
    // means renumbering those after it.
    c.columns = {
        // The supplier's name is shown where it can be chosen, even before any
        // contract has one.
        GridColumn(u"DesCliFor"_s, u"Fornitore"_s, 30).button().hide(!modificabile).position(0),
        GridColumn(u"CodiceFiscale"_s, u"Cod.Fisc."_s, 12).readOnly().hide().position(1),
        GridColumn(u"PartitaIVA"_s, u"P.IVA"_s, 10).readOnly().hide().position(2),
        GridColumn(u"IBAN_CF"_s, u"IBAN Forn."_s, 15).readOnly().hide().position(3),
        GridColumn(u"NumCon"_s, u"Numero Contratto"_s, 12).intero().maxLength(9).position(4),
        GridColumn(u"DataCon"_s, u"Data Contratto"_s, 12).data().position(5),
        GridColumn(u"DataSca"_s, u"Data Scadenza"_s, 12).data().position(6),
        GridColumn(u"DataDis"_s, u"Disdetta entro"_s, 12).data().position(7),
        GridColumn(u"Disdetta"_s, u"Modalità Disdetta"_s, 20).position(8),
        GridColumn(u"DataCIG"_s, u"Data CIG"_s, 12).data().position(9),
        GridColumn(u"CIG"_s, u"CIG"_s, 12).maxLength(10).position(10),
        GridColumn(u"CUP"_s, u"CUP"_s, 15).maxLength(15).position(11),
        GridColumn(u"CodiceAppalto"_s, u"Cod.Appalto"_s, 15).maxLength(20).hide().position(12),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 40).position(13),
        GridColumn(u"Annotazioni"_s, u"Annotazioni"_s, 40).position(14),
        GridColumn(u"SceltaContraente"_s, u"Scelta Contraente"_s, 20)
            .valueList(u"SceltaContraente"_s)
            .position(15),
        GridColumn(u"RuoloCliFor"_s, u"Ruolo Contraente"_s, 10).valueList(u"Ruolo"_s).hide().position(16),
        GridColumn(u"IBan"_s, u"IBAN Contratto"_s, 15).hide().position(17),
        GridColumn(u"Importo"_s, u"Importo Complessivo"_s, 15).importo().valuta().position(18),
        GridColumn(u"CodIVA"_s, u"IVA"_s, 8).valueList(u"TabIvaCod"_s).position(19),
        GridColumn(u"ImportoNetto"_s, u"Importo al netto IVA (F9)"_s, 15).importo().valuta().position(20),
        GridColumn(u"flImpLiqManuale"_s, u"Importo Manuale"_s, 8).flag().hide().position(21),
        GridColumn(u"ImportoLiquidato"_s, u"Importo Pagato al netto IVA"_s, 15)
            .importo()
            .valuta()
            .hide()
            .position(22),
        GridColumn(u"DataInizio"_s, u"Data Inizio Fornitura"_s, 12).data().position(23),
        GridColumn(u"DataUltimazione"_s, u"Data Ultimazione Fornitura"_s, 12).data().position(24),
        GridColumn(u"FlChiuso"_s, u"Chiuso"_s, 8).flag().position(25),
        GridColumn(u"Note"_s, u"Segnalazioni"_s, 20).readOnly().hide().position(26),
        GridColumn(u"Pagamenti"_s, u"Elenco pagamenti"_s, 20).readOnly().hide().position(27),
    };
    // Locking the columns comes on top of the three band rights already switched off above, and
    // the loop also covers columns added to the list later.
    if (!modificabile)
        for (GridColumn& k : c.columns) k.locked = true;

    GridBand p;
    p.key = u"Altri Soggetti"_s;
    p.caption = u"Altri Soggetti (partecipanti o aggiudicatari)"_s;
    // Index of the contracts band in the vector returned at the end; swapping the two bands there
    // would require changing it.
    p.parent = 0;
    p.parentKeys = {u"IdCIG"_s};
    p.childKeys = {u"IdCIG"_s};
    // The select brings the party's code CliFor, which has no column of its own here; the
    // DesCliFor column below is not among the fields read.
    p.select =
        u"SELECT Progressivo, IdCIG, CliFor, Ruolo, FlPartecipante, FlAggiudicatario FROM ContrattiCigCliFor"_s;
    p.orderBy = u"FlPartecipante, Progressivo"_s;
    p.table = u"ContrattiCigCliFor"_s;
    p.keyColumns = {u"Progressivo"_s};
    p.identityColumn = u"Progressivo"_s;
    p.writer = scrittore;
    p.allowAdd = p.allowDelete = p.allowUpdate = modificabile;
    p.columns = {
        GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 50).button().position(0),
        GridColumn(u"Ruolo"_s, u"Ruolo"_s, 10).valueList(u"Ruolo"_s).hide().position(1),
        GridColumn(u"FlPartecipante"_s, u"Partecipante"_s, 15).flag().position(2),
        GridColumn(u"FlAggiudicatario"_s, u"Aggiudicatario"_s, 15).flag().position(3),
    };
    if (!modificabile)
        for (GridColumn& k : p.columns) k.locked = true;
    return {c, p};
}

void LayoutGrigliaContratti(QObject*, Grid& griglia, bool modificabile) {
    try {
        Globale::ImpostaGriglia(griglia, modificabile);
        Globale::OrdinaColonne(griglia, 0);
        Globale::OrdinaColonne(griglia, 1);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

void CercaCliForGriglia(Grid& griglia, QObject*, const QString& chiave) {
    try {
        GridRow riga = griglia.activeRow();
        if (!riga.isValid()) return;
        const QString colonna = griglia.activeColumn();
        // An empty chiave is replaced by a filler text, so that an active column with an empty
        // name does not pass the next test by equalling it.
        const QString k = chiave.isEmpty() ? u"**********"_s : chiave;
        if (colonna.compare(u"DesCliFor"_s, Qt::CaseInsensitive) != 0 && colonna != k) return;
        const std::optional<QVariantMap> scelto = Anagrafiche::ScegliCliFor({{u"HelpTipo"_s, u"Help"_s}});
        // No choice, or a choice whose Codice is 0 or absent, leaves the row untouched.
        if (!scelto) return;
        const int codice = scelto->value(u"Codice"_s).toInt();
        if (codice == 0) return;
        (void)riga.write(u"CliFor"_s, codice, GridWrite::WithEvents);
        // The name is set after the code, so the picker's RagSocExt is what stays in the cell even
        // if a handler of the CliFor write changed it.
        riga.setValue(u"DesCliFor"_s, scelto->value(u"RagSocExt"_s).toString());
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

}  // namespace Condivisa
