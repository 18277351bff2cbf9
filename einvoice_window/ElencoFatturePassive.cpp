/*
 * Prepares the received-invoice list from either of two sources. SqlCasella builds a statement and
 * its binds for the caller to run, while Riempi rebuilds the work table from a list it is handed,
 * filtering by file first and by body after. dataONull turns the service's text dates into values
 * fit for binding, and NomePdf stands apart as plain text building.
 */
#include "einvoice_window/ElencoFatturePassive.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/values/FiltriInput.h"

using namespace Qt::StringLiterals;

namespace ElencoFatturePassive {

QString SqlCasella(bool soloDaRegistrare, bool soloDaProtocollare, int anno, QVariantList& binds) {
    binds.clear();
    QStringList dove;
    // Null and blank both count as not registered.
    if (soloDaRegistrare) dove << u"TRIM(COALESCE(NumReg, '')) = ''"_s;
    if (soloDaProtocollare) dove << u"TRIM(COALESCE(NumProt, '')) = ''"_s;
    if (anno > 2000) {
        // Half-open ranges take in the whole of 31 December even if a value carries a time: 2024
        // gives from 1/1/2024 up to, but not including, 1/1/2025.
        dove << u"((DataSdi >= ? AND DataSdi < ?) OR (DataFat >= ? AND DataFat < ?))"_s;
        const QDate da(anno, 1, 1), a(anno + 1, 1, 1);
        // The order follows the four question marks: two for DataSdi, then two for DataFat.
        binds << da << a << da << a;
    }
    return u"SELECT * FROM FpaSdi"_s + (dove.isEmpty() ? QString() : u" WHERE "_s + dove.join(u" AND "_s)) +
           u" ORDER BY DataSdi, DataFat, Mittente"_s;
}

namespace {

// The first 10 characters as a date (yyyy-MM-dd, else dd/MM/yyyy); null otherwise.
QVariant dataONull(const QString& testo) {
    // A null that still carries the date type, so the bound value is a date even when empty.
    const QVariant nulla(QMetaType::fromType<QDate>());
    const QString t = testo.trimmed().left(10);
    if (t.size() != 10) return nulla;
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid() && t.at(2) == u'/') d = QDate::fromString(t, u"dd/MM/yyyy"_s);
    return d.isValid() ? QVariant(d) : nulla;
}

}  // namespace

int Riempi(db::Connection& c, const QList<FileServizio>& elenco, const Filtri& f) {
    db::creaTabellaLavoro(c, u"tmpFPApassive"_s);
    db::Transaction tr(c);
    // One statement for every row, its values bound in the columns' order.
    const QString insert =
        u"INSERT INTO tmpFPApassive (NomeFile, Lotto, Mittente, Descrizione, NumFat, DataFat, NumProt, "
        u"DataProt, "
        u"NumReg, DataReg, Importo, IdDoc, IdSdi, DataSdi, CodiceUfficio, StatoEsiti, StatoArchiviazione) "
        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    const QVariant nulla(QMetaType::fromType<QDate>());
    int righe = 0;
    for (const FileServizio& file : elenco) {
        if (!f.codiceUfficio.isEmpty() && file.CodiceUfficio.trimmed() != f.codiceUfficio) continue;
        if (!f.idGiaRegistrati.isEmpty()) {
            // Lower case serves just to find the extension; the id is cut from the name as given,
            // so "IT01_a.XML.p7m" is looked up as "IT01_a".
            const qsizetype p = file.NomeFile.toLower().indexOf(u".xml"_s);
            if (p > 0 && f.idGiaRegistrati.contains(file.NomeFile.left(p))) continue;
        }
        const bool piuCorpi = file.Corpi.size() > 1;
        const QString nomeFile = file.NomeFile.trimmed().left(50);
        const QString mittente = file.Mittente.trimmed().left(255);
        const QString ufficio = file.CodiceUfficio.trimmed().left(20);
        const QVariant dataSdi = file.DataSdi.isValid() ? QVariant(file.DataSdi) : nulla;
        for (int i = 0; i < file.Corpi.size(); ++i) {
            const Corpo& b = file.Corpi.at(i);
            // A body already registered (or protocolled) ends the file's listing.
            if (f.soloDaRegistrare && !b.NumeroRegistrazione.trimmed().isEmpty()) break;
            // Bodies that came before the one stopping the loop keep the rows they already have.
            if (f.daProtocollare && !b.NumeroProtocollo.trimmed().isEmpty()) break;
            const QVariant dataProt = dataONull(b.DataProtocollo);
            // Lotto is 0 for a file with one body, else the body's place counted from 1. A
            // DataProt up to 30/12/1899 is stored as null, and an outcome of 5 on the file gives
            // way to the body's own.
            c.exec(insert,
                   {nomeFile, piuCorpi ? i + 1 : 0, mittente, QString(), b.NumeroFattura.trimmed().left(20),
                    dataONull(b.DataFattura), b.NumeroProtocollo.trimmed().left(20),
                    dataProt.toDate() > QDate(1899, 12, 30) ? dataProt : nulla,
                    b.NumeroRegistrazione.trimmed().left(20), dataONull(b.DataRegistrazione),
                    QVariant::fromValue(b.Importo), 0.0, file.IdSdi, dataSdi, ufficio,
                    QString::number(file.StatoEsiti == 5 ? b.StatoEsiti : file.StatoEsiti),
                    QString::number(file.StatoArchiviazione)});
            ++righe;
        }
    }
    tr.commit();
    return righe;
}

QString NomePdf(const QString& cartella, const QString& cognome, const QString& denominazione,
                const QString& numero, const QDate& data) {
    QString c = cartella;
    if (!c.isEmpty() && !c.endsWith(u'/')) c += u'/';
    const QString mittente =
        Condivisa::FiltraCaratteri(cognome.trimmed().isEmpty() ? denominazione : cognome, u"FN"_s);
    // An invalid date adds no text, so the name then ends in "_.pdf".
    return c + mittente + u'_' + Condivisa::FiltraCaratteri(numero, u"FN"_s) + u'_' +
           data.toString(u"dd_MM_yyyy"_s) + u".pdf"_s;
}

}  // namespace ElencoFatturePassive
