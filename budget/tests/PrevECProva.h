#pragma once
// Set-up shared by the economic budget tests: an entity of 2025 with a small
// economic chart, the financial items that name its accounts and the rows of the
// budget tables.

#include "body/claEsercizio.h"
#include "charts/tests/FinestraProva.h"
#include "common/run/RunState.h"

#include <QDate>

namespace prova {

using namespace Qt::StringLiterals;

class PrevECProva : public FinestraProva {
  protected:
    void SetUp() override {
        FinestraProva::SetUp();
        if (IsSkipped()) return;
        claEsercizio& es = Globale::Esercizio();
        es.GestCdR = es.GestUPB = es.GestCdC = false;
        Globale::Run().FlCoGe = false;
    }
    void TearDown() override {
        Globale::Run().FlCoGe = false;
        FinestraProva::TearDown();
    }

    // An account of the economic chart, named after the item it names (if any).
    void conto(int m, int k, int p, const QString& flag, bool movCdC = false, const QString& tipo = {},
               int capitolo = 0) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovCdC, Tipo, "
            u"Titolo, "
            u"Categoria, Capitolo, Voce) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {m, k, p, QStringLiteral("Conto %1").arg(m), flag, movCdC, tipo.isEmpty() ? QVariant() : tipo,
             tipo.isEmpty() ? QVariant() : QVariant(1), tipo.isEmpty() ? QVariant() : QVariant(1),
             tipo.isEmpty() ? QVariant() : QVariant(capitolo), tipo.isEmpty() ? QVariant() : QVariant(0)});
    }
    // A current item U 1.1.cap.0, linked to the economic account given (0: none).
    void voce(int capitolo, int m = 0, int k = 0, int p = 0, const QString& natura = u"A"_s) {
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura, "
            u"Mastro, "
            u"Conto, Partita) VALUES ('U', 1, 1, ?, 0, ?, ?, ?, ?, ?)"_s,
            {capitolo, QStringLiteral("Voce %1").arg(capitolo), natura, m, k, p});
    }
    void previsioneFin(int capitolo, qint64 euro, qint64 euroPrec = 0, const QVariant& cdr = {}) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, Descrizione, "
            u"Importo, ImportoPrec) VALUES (2025, 'U', 1, 1, ?, 0, ?, 'Fin', ?, ?)"_s,
            {capitolo, cdr, Amount::fromUnits(euro), Amount::fromUnits(euroPrec)});
    }
    qint64 riga(int anno, int m, qint64 euro, const QVariant& cdr = {}, qint64 euroPrec = 0) {
        c().exec(
            u"INSERT INTO PrevEC (Anno, Mastro, Conto, Partita, Descrizione, CodCdR, Importo, ImportoPrec) "
            u"VALUES (?, ?, 1, 1, 'Riga', ?, ?, ?)"_s,
            {anno, m, cdr, Amount::fromUnits(euro), Amount::fromUnits(euroPrec)});
        return c().scalarInt(u"SELECT MAX(Progressivo) FROM PrevEC"_s);
    }
    // The year's budget as "mastro:importo/prec" lines, in account order.
    QStringList bilancio(int anno = 2025) {
        QStringList out;
        for (auto q = c().query(
                 u"SELECT Mastro, Importo, ImportoPrec, CodCdR FROM PrevEC WHERE Anno = ? ORDER BY Mastro, "
                 u"Progressivo"_s,
                 {anno});
             q.next();) {
            QString s = QString::number(q.toInt(u"Mastro"_s)) + u':' +
                        (q.isNull(u"Importo"_s) ? u"-"_s : q.amount(u"Importo"_s).toString()) + u'/' +
                        (q.isNull(u"ImportoPrec"_s) ? u"-"_s : q.amount(u"ImportoPrec"_s).toString());
            if (!q.isNull(u"CodCdR"_s)) s += u" cdr "_s + QString::number(q.toInt(u"CodCdR"_s));
            out << s;
        }
        return out;
    }
};

}  // namespace prova
