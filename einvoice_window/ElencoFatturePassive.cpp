#include "einvoice_window/ElencoFatturePassive.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/values/FiltriInput.h"

using namespace Qt::StringLiterals;

namespace ElencoFatturePassive {

QString SqlCasella(bool soloDaRegistrare, bool soloDaProtocollare, int anno, QVariantList& binds) {
    binds.clear();
    QStringList dove;
    if (soloDaRegistrare) dove << u"TRIM(COALESCE(NumReg, '')) = ''"_s;
    if (soloDaProtocollare) dove << u"TRIM(COALESCE(NumProt, '')) = ''"_s;
    if (anno > 2000) {
        dove << u"((DataSdi >= ? AND DataSdi < ?) OR (DataFat >= ? AND DataFat < ?))"_s;
        const QDate da(anno, 1, 1), a(anno + 1, 1, 1);
        binds << da << a << da << a;
    }
    return u"SELECT * FROM FpaSdi"_s + (dove.isEmpty() ? QString() : u" WHERE "_s + dove.join(u" AND "_s)) +
           u" ORDER BY DataSdi, DataFat, Mittente"_s;
}

namespace {

// The first 10 characters as a date (yyyy-MM-dd, else dd/MM/yyyy); null otherwise.
QVariant dataONull(const QString& testo) {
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
    db::RecordWriter w(c, u"tmpFPApassive"_s);
    int righe = 0;
    for (const FileServizio& file : elenco) {
        if (!f.codiceUfficio.isEmpty() && file.CodiceUfficio.trimmed() != f.codiceUfficio) continue;
        if (!f.idGiaRegistrati.isEmpty()) {
            const qsizetype p = file.NomeFile.toLower().indexOf(u".xml"_s);
            if (p > 0 && f.idGiaRegistrati.contains(file.NomeFile.left(p))) continue;
        }
        const bool piuCorpi = file.Corpi.size() > 1;
        for (int i = 0; i < file.Corpi.size(); ++i) {
            const Corpo& b = file.Corpi.at(i);
            // A body already registered (or protocolled) ends the file's listing.
            if (f.soloDaRegistrare && !b.NumeroRegistrazione.trimmed().isEmpty()) break;
            if (f.daProtocollare && !b.NumeroProtocollo.trimmed().isEmpty()) break;
            const QVariant dataProt = dataONull(b.DataProtocollo);
            w.set(u"NomeFile"_s, file.NomeFile.trimmed().left(50))
                .set(u"Lotto"_s, piuCorpi ? i + 1 : 0)
                .set(u"Mittente"_s, file.Mittente.trimmed().left(255))
                .set(u"Descrizione"_s, QString())
                .set(u"NumFat"_s, b.NumeroFattura.trimmed().left(20))
                .set(u"DataFat"_s, dataONull(b.DataFattura))
                .set(u"NumProt"_s, b.NumeroProtocollo.trimmed().left(20))
                .set(u"DataProt"_s, dataProt.toDate() > QDate(1899, 12, 30)
                                        ? dataProt
                                        : QVariant(QMetaType::fromType<QDate>()))
                .set(u"NumReg"_s, b.NumeroRegistrazione.trimmed().left(20))
                .set(u"DataReg"_s, dataONull(b.DataRegistrazione))
                .set(u"Importo"_s, QVariant::fromValue(b.Importo))
                .set(u"IdDoc"_s, 0.0)
                .set(u"IdSdi"_s, file.IdSdi)
                .set(u"DataSdi"_s,
                     file.DataSdi.isValid() ? QVariant(file.DataSdi) : QVariant(QMetaType::fromType<QDate>()))
                .set(u"CodiceUfficio"_s, file.CodiceUfficio.trimmed().left(20))
                .set(u"StatoEsiti"_s, QString::number(file.StatoEsiti == 5 ? b.StatoEsiti : file.StatoEsiti))
                .set(u"StatoArchiviazione"_s, QString::number(file.StatoArchiviazione));
            w.insert();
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
    return c + mittente + u'_' + Condivisa::FiltraCaratteri(numero, u"FN"_s) + u'_' +
           data.toString(u"dd_MM_yyyy"_s) + u".pdf"_s;
}

}  // namespace ElencoFatturePassive
