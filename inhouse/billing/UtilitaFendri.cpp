// The one entry of the invoices window's in-house utilities: each runs on a
// fresh object, its result shown as a warning when it has one.

#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "inhouse/billing/claFendriFatt.h"

using namespace Qt::StringLiterals;

// The number range and the document selection reach only the two S/4 exports, which differ just in
// the flag that adds the invoices; the statistics and ExportSAP take the dates alone.
QString claFendriFatt::UtilitaFendri(const QString& utilita, const QVariant& DataInizio,
                                     const QVariant& DataFine, const QVariant& NumIni, const QVariant& NumFin,
                                     const SelezioneDocumenti& W) {
    // Declared outside the try so the return after the catch can still read it. A utility that
    // throws never completes the assignment, so the caller gets an empty text; if only the warning
    // box fails, the utility's message is still returned.
    QString esito;
    try {
        if (utilita == u"StatisticaContratti")
            esito = StatisticaContratti(DataInizio, DataFine);
        else if (utilita == u"StatisticaFatture")
            esito = StatisticaFatture(DataInizio, DataFine);
        else if (utilita == u"ExportSAP")
            esito = EsportaSap(DataInizio, DataFine);
        else if (utilita == u"ExportS4H")
            esito = EsportaSap4H(DataInizio, DataFine, false, NumIni, NumFin, W);
        else if (utilita == u"ExportS4F")
            esito = EsportaSap4H(DataInizio, DataFine, true, NumIni, NumFin, W);
        else if (utilita == u"ImportCliForSAP4H")
            esito = ImportaClientiSap4H();
        else
            return {};
        if (!esito.isEmpty()) Seams::prompt().warning(esito);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"claFendriFatt.UtilitaFendri"_s);
    }
    return esito;
}
