#pragma once
// An entity database of either kind for the VAT tests, with short writers for
// registers, VAT codes, journal heads and their VAT rows, the period totals and
// publishing documents. A scripted prompt shown while a transaction is open
// fails the test; the text window's texts are kept.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/FinestraTesto.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Amounts in failure messages as their text.
inline void PrintTo(const Amount& a, std::ostream* os) {
    *os << a.toString().toStdString();
}

namespace prova {

using namespace Qt::StringLiterals;

inline Amount cent(qint64 c) {
    return Amount::fromCents(c);
}
inline QVariant v(const Amount& a) {
    return QVariant::fromValue(a);
}

class IvaProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), anno());
        Globale::Ente().GestIVA = u"M"_s;
        FinestraTesto::imposta([this](const QString& t, bool modale) {
            testi_ << t;
            modali_ << modale;
        });
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (1, 'Vendite', 'C', 0)"_s);
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (2, 'Acquisti', 'F', 0)"_s);
        codice(u"22"_s, u"Aliquota 22%"_s);
    }
    void TearDown() override { FinestraTesto::imposta({}); }
    virtual int anno() const { return 2020; }
    db::Connection& c() { return ente_->c(); }

    void codice(const QString& cod, const QString& descr, int esclusione = 0, const QString& tipo = {},
                bool noProRata = false) {
        c().exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, CodEsclusione, FlNoProRata, FlEditoria) "
            u"VALUES (?, ?, ?, ?, ?, 0)"_s,
            {cod, descr, tipo, esclusione, noProRata ? 1 : 0});
    }
    // A head of the current year on register `reg` (1 sales, 2 purchases) with one
    // VAT row, on the register's side unless another is given.
    void movimento(int num, int reg, const QDate& dataProt, const Amount& imponibile, const Amount& imposta,
                   const QString& cod = u"22"_s, const QString& lato = {}) {
        const int a = anno();
        const QString l = !lato.isEmpty() ? lato : reg == 2 ? u"F"_s : u"C"_s;
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, RegIVA, FlagCF, FlStampa, "
            u"FlProvvis, FlIvaSospesa) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0)"_s,
            {a, num, dataProt, dataProt, reg, l});
        c().exec(
            u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) VALUES (?, ?, ?, ?, ?)"_s,
            {a, num, cod, v(imponibile), v(imposta)});
    }
    // The body's rows of the year (12 or 4), none final.
    void periodi(const QString& tipo = u"M"_s) {
        for (int p = 1; p <= (tipo == u"T"_s ? 4 : 12); ++p)
            c().exec(
                u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, CodSep, FlStampa) VALUES (?, ?, ?, 0, 0)"_s,
                {anno(), tipo, p});
    }
    void imposta(int periodo, const QString& colonna, const QVariant& valore, const QString& tipo = u"M"_s) {
        c().exec(u"UPDATE TotaleIVA SET "_s + colonna + u" = ? WHERE Anno = ? AND Tipo = ? AND Periodo = ?"_s,
                 {valore, anno(), tipo, periodo});
    }
    Amount importo(int periodo, const QString& colonna, const QString& tipo = u"M"_s) {
        return c().scalarAmount(
            u"SELECT "_s + colonna + u" FROM TotaleIVA WHERE Anno = ? AND Tipo = ? AND Periodo = ?"_s,
            {anno(), tipo, periodo});
    }
    // Every row of a table, as text, in key order: to show that nothing changed.
    QString istantanea(const QString& tabella, const QString& ordine) {
        QString s;
        db::Query q = c().query(u"SELECT * FROM "_s + tabella + u" ORDER BY "_s + ordine);
        while (q.next()) {
            for (int i = 0; i < q.columnCount(); ++i) s += q.value(i).toString() + u'|';
            s += u'\n';
        }
        return s;
    }

    std::unique_ptr<EnteProva> ente_;
    UseScriptedPrompt prompt_;
    UsaControlloTransazioni controlloTransazioni_;
    QStringList testi_;
    QList<bool> modali_;
};

}  // namespace prova
