#pragma once
// An entry of 15/03/2024 being inserted, with the financial tabs to fill: chapters
// and cash accounts to allocate put straight into their bands, rows entered as the
// grid enters them, and the search window answered by the test.

#include "common/run/Ricerche.h"
#include "journal_window/tests/PNProva.h"

#include <QDate>
#include <QVariantMap>

namespace prova {

class FinanziarioProva : public PNProva {
  protected:
    void SetUp() override {
        PNProva::SetUp();
        if (IsSkipped()) return;
        Seams::setPickers(std::make_unique<Pickers>());
        doc().Testa.DataReg = QDate(2024, 3, 15);
        doc().Testa.Descrizione = u"Fattura 12"_s;
        ente_->c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Rossi Srl'), (2, 'Bianchi Spa')"_s);
    }
    void TearDown() override {
        Seams::setPickers(nullptr);
        PNProva::TearDown();
    }

    // A chapter to allocate on tab 5 ("Impegni") or 6 ("Accertamenti"): chapter
    // Tipo 1.1.<capitolo>.0.
    void capitoli(const QString& banda, const QVector<std::pair<int, const char*>>& importi,
                  const QString& tipo = {}) {
        const QString t = tipo.isEmpty() ? (banda == u"Impegni" ? u"U"_s : u"E"_s) : tipo;
        QVector<QVariantList> righe;
        for (const auto& [capitolo, importo] : importi)
            righe << QVariantList{u"%1 1.1.%2"_s.arg(t).arg(capitolo),
                                  t,
                                  1,
                                  1,
                                  capitolo,
                                  0,
                                  QVariant(prova::importo(importo)),
                                  QVariant(Amount())};
        doc().ImpostaRipartizione(banda, righe);
    }
    // A cash account to allocate on tab 7.
    void contoCassa(ContoProva k, const char* daRipartire) {
        doc().ImpostaRipartizione(u"MR"_s, {{k.m, k.c, k.p, u"Banca"_s, u"A"_s,
                                             QVariant(importo(daRipartire)), QVariant(Amount())}});
    }

    // Enters a row as the grid does: added, its values typed in order, stored.
    GridRow aggiungi(GridBuffer& b, const QVector<std::pair<QString, QVariant>>& valori) {
        GridRow r = b.addRow(0);
        for (const auto& [k, v] : valori) (void)r.write(k, v, GridWrite::WithEvents);
        memorizzata_ = b.updateRow(r);
        return r;
    }
    bool memorizzata() const { return memorizzata_; }

    // A commitment (assessment) row as the search window gives it back.
    static QVariantMap sceltaImpAcc(const char* tipo, int capitolo, int numReg, int progressivo,
                                    const char* residuo, int cliFor = 1) {
        return {{u"Tipo"_s, QString::fromLatin1(tipo)},
                {u"Titolo"_s, 1},
                {u"Categoria"_s, 1},
                {u"Capitolo"_s, capitolo},
                {u"Voce"_s, 0},
                {u"NumReg"_s, numReg},
                {u"Progressivo"_s, progressivo},
                {u"DataReg"_s, QDate(2024, 2, 1)},
                {u"CliFor"_s, cliFor},
                {u"CodCdR"_s, 0},
                {u"CodUPB"_s, 0},
                {u"Descrizione"_s, u"Fornitura"_s},
                {u"FlResiduo"_s, false},
                {u"Residuo"_s, QVariant(importo(residuo))},
                {u"Travaso"_s, QString()}};
    }
    // The search window answers with this choice (nothing: closed without one) and
    // keeps the arguments it was given.
    void ricerca(std::optional<QVariantMap> scelta) {
        Seams::pickers().add(Conti::Ricerche, [this, scelta](const QVariantMap& a) {
            argomenti_ = a;
            ++ricerche_;
            return scelta;
        });
    }

    static Amount valore(const GridRow& r, const char* k) {
        return GridBuffer::amountOf(r.value(QString::fromLatin1(k)));
    }

    QVariantMap argomenti_;
    int ricerche_ = 0;
    bool memorizzata_ = false;
};

}  // namespace prova
