/*
 * Builds the SELECT of the postal export out of its own list of captions, so that each alias is
 * the caption itself, while the type map is keyed by the same names.
 */
#include "pagopa/EsportaPostalizzazione.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

QStringList ColonnePostalizzazione() {
    return {u"CodiceServizio"_s, u"CodiceFiscale"_s, u"Denominazione"_s, u"Indirizzo"_s,
            u"NumeroCivico"_s,   u"CAP"_s,           u"Localita"_s,      u"Provincia"_s,
            u"Nazione"_s,        u"IUV"_s,           u"NumeroAvviso"_s,  u"Importo"_s,
            u"DataScadenza"_s,   u"Causale"_s,       u"Descrizione"_s};
}

QString SqlPostalizzazione(bool soloDaInviare) {
    // Each column named in quotes, so that every database gives back its name as
    // written: the names are the file's captions.
    const QStringList colonne = ColonnePostalizzazione();
    // The first caption has no table column behind it: its value is the first bind. The loop
    // therefore starts at 1, and CAP alone reads a column spelled differently.
    QStringList campi{u"? AS \"CodiceServizio\""_s};
    for (qsizetype i = 1; i < colonne.size(); ++i)
        campi << (colonne[i] == u"CAP"_s ? u"Cap"_s : colonne[i]) + u" AS \""_s + colonne[i] + u'"';
    QString sql =
        u"SELECT "_s + campi.join(u", "_s) +
        u" FROM PagoPaRighe WHERE IdPagoPA = ? AND flRiscosso = 0 AND flStornato = 0 AND flDaCancellare = 0 "
        u"AND IdPagoPaCancellazione IS NULL "
        u"AND DataCancellazione IS NULL"_s;
    if (soloDaInviare) sql += u" AND flInviato = 0"_s;
    return sql + u" ORDER BY Progressivo, IdPagoPaRiga"_s;
}

// A key that differs from its caption would leave that column without its type.
QHash<QString, TipoColonna> TipiPostalizzazione() {
    return {{u"Importo"_s, TipoColonna::Importo}, {u"DataScadenza"_s, TipoColonna::Data}};
}

}  // namespace PagoPA
