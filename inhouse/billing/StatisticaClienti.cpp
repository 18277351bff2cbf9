#include "inhouse/billing/StatisticaClienti.h"

#include "common/excel/Esportazione.h"
#include "common/excel/ModelloExcel.h"

#include <QAbstractItemModel>

using namespace Qt::StringLiterals;

namespace Interna {

QString ModelloStatisticaClienti(int vista) {
    return vista == 1 ? u"StatisticaAnalitica"_s : u"Statistica"_s;
}

namespace {

// What a cell of the list becomes in the workbook: an amount shown after the
// euro sign is its number, a ticked flag is 1, anything else its text.
QVariant valoreCella(const QAbstractItemModel& m, const QModelIndex& i) {
    const QVariant spunta = m.data(i, Qt::CheckStateRole);
    if (spunta.isValid()) return spunta.toInt() == Qt::Checked ? QVariant(1) : QVariant();
    const QString testo = m.data(i, Qt::DisplayRole).toString();
    if (testo.startsWith(u"€ "_s)) {
        if (auto importo = Esportazione::ImportoDaValore(testo.mid(2).trimmed()))
            return QVariant::fromValue(*importo);
    }
    return testo.isEmpty() ? QVariant() : QVariant(testo);
}

}  // namespace

QString ScriviStatisticaClienti(const QAbstractItemModel& elenco, int vista, int anno, const QString& modello,
                                const QString& destinazione) {
    ModelloExcel libro;
    QString errore;
    if (!libro.Apri(modello, &errore)) return errore;
    const QString foglio = QString::fromLatin1(kFoglioStatistica);
    if (vista == 0 || vista == 1) {
        const QString aa = QString::number(anno), ap = QString::number(anno - 1);
        const QString chiamate = u"CHIAMATE \n"_s, fatturato = u"FATTURATO \n"_s;
        for (const auto& [nome, testo] :
             {std::pair{u"HeadChiamateAA"_s, chiamate + aa}, std::pair{u"HeadChiamateAP"_s, chiamate + ap},
              std::pair{u"HeadFatturatoAA"_s, fatturato + aa},
              std::pair{u"HeadFatturatoAP"_s, fatturato + ap}})
            if (!libro.Imposta(nome, testo)) return u"Il modello "_s + modello + u" non ha la voce "_s + nome;
    }
    // The shown columns: those with a header, in the order of the model's columns.
    QVector<int> colonne;
    for (int c = 0; c < elenco.columnCount(); ++c)
        if (elenco.headerData(c, Qt::Horizontal, Qt::DisplayRole).isValid()) colonne << c;
    const int righe = elenco.rowCount();
    if (righe > 0 && !colonne.isEmpty()) {
        // Each column's caption above its data, then one sheet row per list row.
        for (int i = 0; i < colonne.size(); ++i) {
            const QString didascalia =
                elenco.headerData(colonne[i], Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
            if (!libro.ImpostaCella(foglio, kPrimaRigaStatistica - 1, i, didascalia))
                return u"Il modello "_s + modello + u" non ha il foglio "_s + foglio;
        }
        for (int r = 0; r < righe; ++r)
            for (int i = 0; i < colonne.size(); ++i)
                libro.ImpostaCella(foglio, kPrimaRigaStatistica + r, i,
                                   valoreCella(elenco, elenco.index(r, colonne[i])));
    }
    if (!libro.Salva(destinazione, &errore)) return errore;
    return {};
}

}  // namespace Interna
