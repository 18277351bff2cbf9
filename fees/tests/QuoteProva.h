#pragma once
// An entity database of either kind, year 2024, for the member fees: the
// customers' account 3.1.1, the revenue accounts 6.1.2 (fees), 7.1.1 (the
// council's share) and 8.1.1 (additional fees), each on its own revenue chapter
// E 1.2.3 / 1.2.4 / 1.2.5 with its budget; the registry rows a test adds; and a
// member-register database file whose fees due carry fl_travaso.

#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/TestDb.h"
#include "common/values/Amount.h"
#include "fees/ChiamateQuote.h"
#include "fees/ContabilizzazioneQuote.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace prova {

using namespace Qt::StringLiterals;

inline Amount euro(qint64 e) {
    return Amount::fromUnits(e);
}
inline Amount cent(qint64 c) {
    return Amount::fromCents(c);
}

// The register database: fees due 1..n, fl_travaso 0; with `rifiuta` the
// register refuses the mark of that fee (a trigger of its own).
class AlboQuote {
  public:
    void crea(int quote, int rifiuta = 0) {
        percorso_ = dir_.filePath(u"Albo.db"_s);
        QFile::remove(percorso_);
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(percorso_, true));
        c->exec(
            u"CREATE TABLE quote_dovute (progressivo INTEGER PRIMARY KEY AUTOINCREMENT, "
            u"cd_tip_collegio VARCHAR(1), cd_matr INTEGER, cd_ann_comp INTEGER, ip_quotaEuro BIGINT, "
            u"quota_pagataEuro BIGINT, data_pagamento DATETIME, cd_status VARCHAR(2), "
            u"link_manuale BOOLEAN DEFAULT 0, fl_travaso BOOLEAN DEFAULT 0)"_s);
        for (int n = 1; n <= quote; ++n)
            c->exec(
                u"INSERT INTO quote_dovute (progressivo, cd_tip_collegio, cd_matr, cd_ann_comp, "
                u"ip_quotaEuro) "
                u"VALUES (?, 'C', ?, 2024, ?)"_s,
                {n, 100 + n, QVariant::fromValue(euro(50))});
        if (rifiuta > 0)
            c->exec(
                u"CREATE TRIGGER rifiuta BEFORE UPDATE OF fl_travaso ON quote_dovute WHEN OLD.progressivo = "_s +
                QString::number(rifiuta) + u" BEGIN SELECT RAISE(ABORT, 'quota bloccata'); END"_s);
    }
    // The fees marked posted, in order.
    QList<int> travasate() {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(percorso_));
        db::Query q = c->query(u"SELECT progressivo FROM quote_dovute WHERE fl_travaso <> 0 ORDER BY 1"_s);
        QList<int> out;
        while (q.next()) out << int(q.toInt(u"progressivo"_s));
        return out;
    }
    const QString& percorso() const { return percorso_; }

  private:
    QTemporaryDir dir_;
    QString percorso_;
};

class QuoteProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        RegistraChiamateQuote();
        conto(3, 1, 1, u"P"_s, u"C"_s, false);
        int capitolo = 3;
        for (const int m : {6, 7, 8}) {
            conto(m, 1, m == 6 ? 2 : 1, u"R"_s, {}, true);
            c().exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
                u"VALUES ('E', 1, 2, ?, 0, 'Cap', 'A')"_s,
                {capitolo});
            c().exec(
                u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
                u"VALUES (2024, 'E', 1, 2, ?, 0, ?, ?)"_s,
                {capitolo, QVariant::fromValue(euro(100000)), QVariant::fromValue(euro(100000))});
            ++capitolo;
        }
    }
    void TearDown() override {
        Globale::Esercizio().GestEC = false;
        Globale::Esercizio().GestCdC = false;
    }
    db::Connection& c() { return ente_->c(); }
    qint64 conta(const QString& sql, const QVariantList& binds = {}) { return c().scalarInt(sql, binds); }

    void conto(int m, int c_, int p, const QString& natura, const QString& cf, bool movFin,
               bool cdc = false) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlCassa, FlIva, FlMovCdC) VALUES (?, ?, ?, 'C', ?, ?, ?, 0, 0, ?)"_s,
            {m, c_, p, natura, cf.isEmpty() ? QVariant() : QVariant(cf), movFin ? 1 : 0, cdc ? 1 : 0});
    }
    // A registry subject: an order (iscritti set or Null) or a member by its flags.
    void soggetto(int codice, const QString& nome, bool ordine, const QVariant& iscritti = {},
                  bool albo = false, bool elenco = false, bool praticanti = false,
                  const QString& categoria = {}) {
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, FlOrdine, Iscritti, FlIscrittoAlbo, FlIscrittoElenco, "
            u"FlIscrittoPraticanti, Categoria) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {codice, nome, ordine ? 1 : 0, iscritti, albo ? 1 : 0, elenco ? 1 : 0, praticanti ? 1 : 0,
             categoria.isEmpty() ? QVariant() : QVariant(categoria)});
    }

    // The window's parameters: fees on 6.1.2 / E 1.2.3, the share on 7.1.1 /
    // E 1.2.4, additional fees on 8.1.1 / E 1.2.5.
    static ParametriContabilizzazioneQuote parametri() {
        ParametriContabilizzazioneQuote p;
        p.ContoCliente = {3, 1, 1};
        p.ContoRicavo = {6, 1, 2};
        p.CapitoloRicavo = {u"E"_s, 1, 2, 3, 0};
        p.ContoCN = {7, 1, 1};
        p.CapitoloCN = {u"E"_s, 1, 2, 4, 0};
        p.ContoAgg = {8, 1, 1};
        p.CapitoloAgg = {u"E"_s, 1, 2, 5, 0};
        p.Descrizione = u"Quote 2024"_s;
        p.DataReg = QDate(2024, 2, 1);
        p.Delibera = u"Delibera 3/2024"_s;
        return p;
    }

    std::unique_ptr<EnteProva> ente_;
    UsaControlloTransazioni controlloTransazioni_;
};

}  // namespace prova
