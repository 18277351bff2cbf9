#pragma once
// The entry of PNProva with the year's switches of the allocation tabs: the cost
// and revenue accounts move cost centres, the balance-sheet account moves
// residues, and readers of the allocation bands and of the party items.

#include "common/run/Seams.h"
#include "journal_window/tests/PNProva.h"

#include <QStringList>
#include <functional>

namespace prova {

// The pickers of a test: every request recorded ("name" and its arguments), the
// answer given by the test's function (nothing chosen when it has none).
struct PickerScritti : Pickers {
    std::function<std::optional<QVariantMap>(const QString&, const QVariantMap&)> risposta;
    QVector<std::pair<QString, QVariantMap>> chiamate;
    std::optional<QVariantMap> pick(const QString& nome, const QVariantMap& argomenti) override {
        chiamate.append({nome, argomenti});
        return risposta ? risposta(nome, argomenti) : std::nullopt;
    }
    // The requests of one name.
    QVector<QVariantMap> di(const QString& nome) const {
        QVector<QVariantMap> out;
        for (const auto& [n, a] : chiamate)
            if (n == nome) out << a;
        return out;
    }
};

class RipartizioneProva : public PNProva {
  protected:
    void SetUp() override {
        PNProva::SetUp();
        if (IsSkipped()) return;
        ente_->c().exec(u"UPDATE PianoDeiContiEP SET FlMovCdC = 1 WHERE Mastro IN (60, 70)"_s);
        ente_->c().exec(u"UPDATE PianoDeiContiEP SET FlMovRes = 1 WHERE Mastro = 80"_s);
        claEsercizio& es = Globale::Esercizio();
        es.GestCdC = true;
        es.GestEC = false;
        es.GestPag = false;
        auto p = std::make_unique<PickerScritti>();
        picker_ = p.get();
        Seams::setPickers(std::move(p));
    }
    void TearDown() override {
        Seams::setPickers(nullptr);
        PNProva::TearDown();
    }
    PickerScritti& picker() { return *picker_; }

    // A row on the expense (revenue) chapter U (E) 1.1.1.
    static QVariantMap capitolo(const char* tipo) {
        return {{u"Tipo"_s, QString::fromLatin1(tipo)},
                {u"Titolo"_s, 1},
                {u"Categoria"_s, 1},
                {u"Capitolo"_s, 1},
                {u"Voce"_s, 0}};
    }

    // A band's rows as "Mastro.Conto.Partita Segno DaRipartire/Ripartito".
    static QStringList daRipartire(GridBuffer& b) {
        QStringList out;
        for (GridRow r : b.topRows())
            out << u"%1.%2.%3 %4 %5/%6"_s.arg(r.value(u"Mastro"_s).toInt())
                       .arg(r.value(u"Conto"_s).toInt())
                       .arg(r.value(u"Partita"_s).toInt())
                       .arg(r.value(u"Segno"_s).toString())
                       .arg(GridBuffer::amountOf(r.value(u"DaRipartire"_s)).toPlain())
                       .arg(GridBuffer::amountOf(r.value(u"Ripartito"_s)).toPlain());
        return out;
    }
    // The party items of the last run as "CliFor Segno Importo" (with "/ImpDoc"
    // for a document item and " FlagPag" when set).
    QStringList partite() {
        QStringList out;
        for (const auto& p : doc().PartiteProposte) {
            QString t = u"%1 %2 %3"_s.arg(p->CliFor).arg(p->Segno).arg(p->Importo.toPlain());
            if (!p->ImpDoc.isZero()) t += u"/"_s + p->ImpDoc.toPlain();
            if (!p->FlagPag.isEmpty()) t += u" "_s + p->FlagPag;
            out << t;
        }
        return out;
    }
    // The six flags as a word of letters: C cost centres, S due dates, P payments,
    // I commitments, A assessments, M cash.
    QString flag() {
        const DocumentoPN& d = doc();
        QString s;
        const std::pair<bool, QChar> f[] = {{d.flCdC, u'C'},          {d.flScadenze, u'S'},
                                            {d.flPagamenti, u'P'},    {d.flImpegni, u'I'},
                                            {d.flAccertamenti, u'A'}, {d.flCassa, u'M'}};
        for (const auto& [acceso, c] : f)
            if (acceso) s += c;
        return s;
    }

    PickerScritti* picker_ = nullptr;
};

}  // namespace prova
