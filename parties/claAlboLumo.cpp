/*
 * Keeps two translation tables as parameter rows, each row named by a prefix, chosen by the table
 * number, and a key. Look-ups and loads go through claUtility, single writes through Parametri.
 */
#include "parties/claAlboLumo.h"

#include "common/db/Parametri.h"
#include "common/run/claUtility.h"

using namespace Qt::StringLiterals;

QString claAlboLumo::TrovaTabella(int NumTabella, const QString& Chiave, bool Crea, const QString& Tipo) {
    return claUtility().TrovaConfigurazione(prefisso(NumTabella), Chiave, Crea, Tipo);
}

QString claAlboLumo::TrovaPagamento(const QString& TipoPagamento, bool Crea, const QString& Tipo) {
    Conto.clear();
    Serie = 0;
    QString valore = TrovaTabella(1, TipoPagamento, Crea, Tipo);
    if (!Tipo.isEmpty() && valore.isEmpty()) valore = TrovaTabella(1, TipoPagamento, Crea);
    if (valore != u"DA PAGARE") {
        const qsizetype barra = valore.indexOf(u'|');
        if (barra >= 0) {
            Conto = valore.left(barra);
            bool ok = false;
            const int serie = valore.mid(barra + 1).trimmed().toInt(&ok);
            // The account is kept even when the series is not a number from 0 to 255: "1010|7"
            // gives series 7, while "1010|300" leaves it at 0.
            if (ok && serie >= 0 && serie <= 255) Serie = serie;
        }
    }
    return valore;
}

bool claAlboLumo::AggiornaTabella(int NumTabella, const QString& Chiave, const QString& Valore) {
    return Parametri::ScriviParametro(prefisso(NumTabella) + Chiave.trimmed(), Valore.trimmed());
}

bool claAlboLumo::CaricaTabella(int NumTabella) {
    Tabella.clear();
    claUtility u;
    if (!u.CaricaConfigurazione(prefisso(NumTabella))) return false;
    const qsizetype n = prefisso(NumTabella).size();
    // The loaded rows still start with the prefix; cutting its length leaves the "key|value" text.
    for (const QString& riga : u.Tabella) Tabella << riga.mid(n);
    return true;
}
