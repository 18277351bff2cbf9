#include "pagopa/EsportaPostalizzazione.h"

#include "common/db/Db.h"
#include "comms/FileCSV.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

QStringList ColonnePostalizzazione() {
    return {u"CodiceServizio"_s, u"CodiceFiscale"_s, u"Denominazione"_s, u"Indirizzo"_s,
            u"NumeroCivico"_s,   u"CAP"_s,           u"Localita"_s,      u"Provincia"_s,
            u"Nazione"_s,        u"IUV"_s,           u"NumeroAvviso"_s,  u"Importo"_s,
            u"DataScadenza"_s,   u"Causale"_s,       u"Descrizione"_s};
}

QString SqlPostalizzazione(bool soloDaInviare) {
    QString sql =
        u"SELECT ? AS CodiceServizio, CodiceFiscale, Denominazione, Indirizzo, NumeroCivico, Cap AS CAP, "
        u"Localita, Provincia, Nazione, IUV, NumeroAvviso, Importo, DataScadenza, Causale, Descrizione "
        u"FROM PagoPaRighe WHERE IdPagoPA = ? AND flRiscosso = 0 AND flStornato = 0 AND flDaCancellare = 0 "
        u"AND IdPagoPaCancellazione IS NULL AND DataCancellazione IS NULL"_s;
    if (soloDaInviare) sql += u" AND flInviato = 0"_s;
    return sql + u" ORDER BY Progressivo, IdPagoPaRiga"_s;
}

QList<QStringList> RighePostalizzazione(db::Connection& c, long IdPagoPA, const QString& servizio,
                                        bool soloDaInviare) {
    QList<QStringList> out;
    db::Query q = c.query(SqlPostalizzazione(soloDaInviare), {servizio, qlonglong(IdPagoPA)});
    const QStringList colonne = ColonnePostalizzazione();
    while (q.next()) {
        QStringList r;
        for (const QString& n : colonne) {
            if (n == u"Importo"_s)
                r << q.amount(n).format(2, false);
            else if (n == u"DataScadenza"_s)
                r << q.date(n).toString(u"dd/MM/yyyy"_s);
            else
                r << q.text(n);
        }
        out << r;
    }
    return out;
}

bool ScriviPostalizzazione(db::Connection& c, long IdPagoPA, const QString& servizio, bool soloDaInviare,
                           const QString& percorso, QString& errore) {
    FileCSV csv;
    csv.SetDelimiter(u';');
    const QStringList colonne = ColonnePostalizzazione();
    for (int j = 0; j < colonne.size(); ++j) csv.SetCell(0, j, colonne.at(j));
    int i = 1;
    for (const QStringList& r : RighePostalizzazione(c, IdPagoPA, servizio, soloDaInviare)) {
        for (int j = 0; j < r.size(); ++j) csv.SetCell(i, j, r.at(j));
        ++i;
    }
    if (!csv.SaveFile(percorso)) {
        errore = csv.LastErrorText();
        return false;
    }
    return true;
}

}  // namespace PagoPA
