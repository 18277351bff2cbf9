#pragma once
// An entry being edited over an entity database of either kind, year 2024: a small
// chart (cost, revenue, supplier, customer, the two VAT accounts, two cash
// accounts, a balance-sheet account), VAT codes and the body's VAT accounts, and a
// writer that enters a row the way the grid does (typed values, then stored).

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "journal_window/DocumentoPN.h"
#include "journal_window/tests/ImportoProva.h"

#include <gtest/gtest.h>
#include <memory>

namespace prova {

using namespace Qt::StringLiterals;

// Accounts of the chart.
struct ContoProva {
    int m, c, p;
};
inline constexpr ContoProva kCosto{60, 1, 1}, kRicavo{70, 1, 1}, kFornitore{20, 1, 1}, kCliente{10, 1, 1},
    kIvaAcquisti{30, 1, 1}, kIvaVendite{30, 1, 2}, kCassa{15, 1, 1}, kBanca{15, 1, 2}, kPatrimonio{80, 1, 1};

class PNProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
        db::Connection& c = ente_->c();
        auto conto = [&](ContoProva k, const char* flag, const char* flagCF, bool movFin, bool iva,
                         bool cassa, const char* tipo = "") {
            c.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
                u"FlIva, FlCassa, FlOrdine, Tipo, Titolo, Categoria, Capitolo, Voce) "
                u"VALUES (?, ?, ?, 'Conto', ?, ?, ?, ?, ?, 0, ?, 1, 1, 1, 0)"_s,
                {k.m, k.c, k.p, QString::fromLatin1(flag), QString::fromLatin1(flagCF), movFin ? 1 : 0,
                 iva ? 1 : 0, cassa ? 1 : 0, QString::fromLatin1(tipo)});
        };
        conto(kCosto, "C", "", true, false, false, "U");
        conto(kRicavo, "R", "", true, false, false, "E");
        conto(kFornitore, "P", "F", false, false, false);
        conto(kCliente, "A", "C", false, false, false);
        conto(kIvaAcquisti, "A", "", false, true, false);
        conto(kIvaVendite, "P", "", false, true, false);
        conto(kCassa, "A", "", false, false, true);
        conto(kBanca, "A", "", false, false, true);
        conto(kPatrimonio, "A", "", false, false, false);
        auto codice = [&](const char* cod, const char* tipo, int aliquota, int indetraibile) {
            c.exec(
                u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile) "
                u"VALUES (?, ?, ?, ?, ?)"_s,
                {QString::fromLatin1(cod), u"IVA "_s + QString::fromLatin1(cod), QString::fromLatin1(tipo),
                 QVariant(Amount::fromUnits(aliquota)), QVariant(Amount::fromUnits(indetraibile))});
        };
        codice("22", "N", 22, 0);
        codice("40", "N", 22, 40);
        codice("50", "N", 22, 50);
        codice("SP", "P", 22, 0);
        codice("E", "E", 0, 0);
        for (const char* n : {"U", "E"})
            c.exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
                u"VALUES (?, 1, 1, 1, 0, 'Capitolo')"_s,
                {QString::fromLatin1(n)});
        claEnte& e = Globale::Ente();
        e.GestIVA = u"S"_s;
        e.MastroPdcIVAa = kIvaAcquisti.m, e.ContoPdcIVAa = kIvaAcquisti.c, e.PartitaPdcIVAa = kIvaAcquisti.p;
        e.MastroPdcIva = kIvaVendite.m, e.ContoPdcIva = kIvaVendite.c, e.PartitaPdcIva = kIvaVendite.p;
        doc_ = std::make_unique<DocumentoPN>();
        doc_->flNuovo = true;
    }
    void TearDown() override {
        doc_.reset();
        ente_.reset();
    }

    // The entry the helpers write into: the fixture's own, or a window's (bersaglio_).
    DocumentoPN& doc() { return bersaglio_ ? *bersaglio_ : *doc_; }

    // A VAT registration on the purchases ("F") or sales ("C") register.
    void registrazioneIVA(const char* registro) {
        doc().FlIVA = true;
        doc().FlagCFRegistro = QString::fromLatin1(registro);
    }

    // Enters a row as the grid does: a new row, its values typed, then stored
    // (the check, the automatic rows, the recalculation). The row's account
    // fields (Flag, FlagCF) are those a picker writes.
    GridRow riga(ContoProva k, const char* segno, const char* imp, const char* codIVA = "",
                 const QVariantMap& altro = {}) {
        GridRow r = doc().Righe.addRow(0);
        EXPECT_TRUE(r.isValid());
        if (!r.isValid()) return r;
        QVariantMap v{{u"Mastro"_s, k.m},
                      {u"Conto"_s, k.c},
                      {u"Partita"_s, k.p},
                      {u"Segno"_s, QString::fromLatin1(segno)},
                      {u"Importo"_s, QVariant(importo(imp))}};
        if (*codIVA) v[u"CodIVA"_s] = QString::fromLatin1(codIVA);
        if (k.m == kFornitore.m || k.m == kCliente.m) {
            v[u"FlagCF"_s] = k.m == kFornitore.m ? u"F"_s : u"C"_s;
            v[u"CliFor"_s] = 1;
        }
        if (k.m == kCosto.m) v[u"Flag"_s] = u"C"_s;
        if (k.m == kRicavo.m) v[u"Flag"_s] = u"R"_s;
        for (auto it = altro.begin(); it != altro.end(); ++it) v[it.key()] = it.value();
        for (auto it = v.begin(); it != v.end(); ++it)
            EXPECT_EQ(r.write(it.key(), it.value(), GridWrite::WithEvents), GridWriteResult::Stored)
                << it.key().toStdString();
        riuscita_ = doc().Righe.updateRow(r);
        return r;
    }
    bool riuscita() const { return riuscita_; }

    // The rows as "Mastro.Conto.Partita Segno Importo" (FlAuto marked with *).
    QStringList righe() {
        QStringList out;
        for (GridRow r : doc().Righe.topRows())
            out << u"%1.%2.%3 %4 %5%6"_s.arg(r.value(u"Mastro"_s).toInt())
                       .arg(r.value(u"Conto"_s).toInt())
                       .arg(r.value(u"Partita"_s).toInt())
                       .arg(r.value(u"Segno"_s).toString())
                       .arg(GridBuffer::amountOf(r.value(u"Importo"_s)).toPlain())
                       .arg(r.value(u"FlAuto"_s).toBool() ? u"*"_s : QString());
        return out;
    }
    // The VAT rows as "Cod Imponibile/Imposta/ImpostaSP/Indetraibile".
    QStringList righeIVA() {
        QStringList out;
        for (GridRow r : doc().RigheIVA.topRows())
            out << u"%1 %2/%3/%4/%5"_s.arg(r.value(u"CodIVA"_s).toString())
                       .arg(GridBuffer::amountOf(r.value(u"Imponibile"_s)).toPlain())
                       .arg(GridBuffer::amountOf(r.value(u"Imposta"_s)).toPlain())
                       .arg(GridBuffer::amountOf(r.value(u"ImpostaSP"_s)).toPlain())
                       .arg(GridBuffer::amountOf(r.value(u"Indetraibile"_s)).toPlain());
        return out;
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<EnteProva> ente_;
    std::unique_ptr<DocumentoPN> doc_;
    DocumentoPN* bersaglio_ = nullptr;
    bool riuscita_ = false;
};

}  // namespace prova
