/*
 * Splits a collection row in two and sets or releases the choice of a parent's rows, through the
 * grid buffer. A split is checked first, so a refused amount leaves the buffer as it was. The
 * choice of a flow passes each child row through the same qualifying test before writing it, and
 * counts the writes the buffer stored.
 */
#include "collections/RigheRiscossione.h"

#include "collections/RiscossioneRapida.h"
#include "collections/ValoriRiscossioni.h"

using namespace Qt::StringLiterals;

namespace Riscossioni {

namespace {
// A number cell counts as missing when it is null, blank or exactly "0", so an unset number stored
// as zero does not pass for an assessment.
bool vuoto(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toString() == u"0"_s;
}
}  // namespace

std::optional<GridRow> DividiRiga(GridBuffer& b, GridRow riga, int modo, const std::optional<Amount>& quanto,
                                  bool* errato) {
    const Amount incassato = GridBuffer::amountOf(riga.value(u"Incassato"_s));
    const EsitoDivisione e = ControllaDivisione(quanto, incassato);
    if (errato) *errato = e == EsitoDivisione::Errato;
    if (e != EsitoDivisione::Valido) return std::nullopt;
    const Amount parte = *quanto;
    const int banda = riga.band();
    const GridBand& descrizione = b.band(banda);
    // Copied before setAllowed, because descrizione is a reference and could show the changed
    // permission when the old one is put back.
    const bool poteva = descrizione.allowAdd;
    b.setAllowed(banda, true, descrizione.allowDelete, descrizione.allowUpdate);
    GridRow nuova = b.addRow(banda, riga.parent());
    b.setAllowed(banda, poteva, descrizione.allowDelete, descrizione.allowUpdate);
    // The whole row is copied first; the amounts and the ID written further down must come after,
    // or this loop would overwrite them.
    for (const QString& k : b.columnKeys(banda)) nuova.setValue(k, riga.value(k));
    if (modo == 13) {
        const Amount resto = GridBuffer::amountOf(riga.value(u"Riscosso"_s)) - parte;
        riga.setValue(u"Riscosso"_s, importo(resto));
        riga.setValue(u"DaRiscuotere"_s, importo(resto));
    } else {
        // With 100.00 due and 30.00 split off, this row keeps 70.00 in all three amounts and the
        // new one gets 30.00.
        const Amount resto = GridBuffer::amountOf(riga.value(u"DaRiscuotere"_s)) - parte;
        riga.setValue(u"DaRiscuotere"_s, importo(resto));
        riga.setValue(u"Riscosso"_s, importo(resto));
        riga.setValue(u"Incassato"_s, importo(resto));
    }
    for (const char* k : {"Incassato", "Riscosso", "DaRiscuotere"})
        nuova.setValue(QString::fromLatin1(k), importo(parte));
    if (nuova.hasCell(u"ID"_s)) nuova.setValue(u"ID"_s, IdDivisa(riga.value(u"ID"_s).toLongLong()));
    return nuova;
}

bool RigaDelFlusso(const GridRow& r, bool divisa) {
    // A row marked FlNuovo qualifies at once, whatever its numbers or note say.
    if (r.hasCell(u"FlNuovo"_s) && r.value(u"FlNuovo"_s).toBool()) return true;
    const bool accertamento =
        !vuoto(r.value(u"NumReg"_s)) || (r.hasCell(u"NumRegRes"_s) && !vuoto(r.value(u"NumRegRes"_s)));
    const bool nota = r.hasCell(u"Nota"_s) && !r.value(u"Nota"_s).toString().isEmpty();
    return accertamento && (!nota || divisa);
}

int CambiaFlusso(GridBuffer& b, GridRow padre, int bandaRighe, bool stato,
                 const std::function<bool(const GridRow&)>& divisa) {
    int n = 0;
    for (GridRow r : padre.children(bandaRighe)) {
        // An empty divisa function counts as "not split", so a row with a note is then left out.
        if (!RigaDelFlusso(r, divisa && divisa(r))) continue;
        // A row whose write is not stored is neither updated nor counted, so the result can be
        // lower than the number of qualifying rows.
        if (r.write(u"FlContabilizza"_s, stato, GridWrite::WithEvents) != GridWriteResult::Stored) continue;
        b.updateRow(r);
        ++n;
    }
    return n;
}

}  // namespace Riscossioni
