#pragma once
// Balance-sheet codes of the economic/patrimonial sub-accounts: the lists the
// chart window offers ("BilCodSP" for asset and liability accounts, "BilCodCE"
// for cost and revenue accounts), the column that holds the code of a fiscal
// year, and the check of the 2016 reform of the statements.

#include <QString>
#include <QVariant>
#include <QVector>

namespace db {
class Connection;
}

struct VoceBilCod {
    QVariant valore;  // Null for the blank first item
    QString testo;    // the text shown
};

namespace BilCod {

inline const QString kListaSP = QStringLiteral("BilCodSP");
inline const QString kListaCE = QStringLiteral("BilCodCE");

// The items of one list ("BilCodSP" or "BilCodCE") for an edition (economic-only
// or full) in a fiscal year; the items of the reform come only after 2015 with
// oneriProventiStraordinari off. Any other name: no items.
QVector<VoceBilCod> Lista(const QString& nome, bool edizioneEconomica, int anno,
                          bool oneriProventiStraordinari);
// The same for the run: its edition, its fiscal year and the entity's parameter.
QVector<VoceBilCod> Lista(const QString& nome);

// The list of a sub-account of that nature (Flag).
QString ListaPerNatura(const QString& flag);

// The column that holds the code in a fiscal year: BilCod up to 2015, BilCodBis after.
QString Colonna(int anno);

// The problem of a code, as shown, under the 2016 reform: the two-line text for the
// former extraordinary items 20 to 24 from 2016 while the parameter is off; empty
// when the code passes.
QString Controlla(const QString& codice, int anno, bool oneriProventiStraordinari);
// The same for the run's fiscal year and the entity's parameter.
QString Controlla(const QString& codice);

// The chart's writes of the codes, on connection c, in column colonna (BilCod or
// BilCodBis; any other name raises): every sub-account whose code is da (spaces
// aside) takes a; and the code of one sub-account.
void Rinomina(db::Connection& c, const QString& colonna, const QString& da, const QString& a);
void Imposta(db::Connection& c, const QString& colonna, int mastro, int conto, int partita,
             const QString& codice);

}  // namespace BilCod
