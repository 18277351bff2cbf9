#include "journal/ImportiCollegamento.h"

#include "commitments/LatoImpAcc.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"

#include <QVector>
#include <optional>

using namespace Qt::StringLiterals;

namespace ImportiCollegamento {

namespace {

// The side of the link (a link with both is a commitment link), with its row's key.
struct Chiave {
    const DescrizioneLato* lato = nullptr;
    int anno = 0, numero = 0, progressivo = 0;
};

std::optional<Chiave> chiave(const RigaFinCollegata& l) {
    if (l.Impegno != 0) return Chiave{&DatiLato(Lato::Impegni), l.AnnoI, l.Impegno, l.ProgressivoI};
    if (l.Accertamento != 0)
        return Chiave{&DatiLato(Lato::Accertamenti), l.AnnoA, l.Accertamento, l.ProgressivoA};
    return std::nullopt;
}

bool annoCorrente(const RigaFinCollegata& l) {
    return l.AnnoPN == Globale::Run().AnnoCorrente;
}

// The commitment (assessment) in its year of registration: its number there
// and its registration date. A header that is not found gives zeros.
struct Origine {
    int numero = 0;
    int numRegRes = 0;
    QDate data;
};

Origine origine(const Chiave& k) {
    std::unique_ptr<TestaImpAcc> testa;
    if (k.lato->lato == Lato::Impegni)
        testa = std::make_unique<claImpegno>();
    else
        testa = std::make_unique<claAccertamento>();
    Origine o;
    switch (testa->Cerca(k.anno, k.numero)) {
        case TestaImpAcc::EsitoCerca::Trovato:
            o.numero = testa->NumReg;
            o.numRegRes = testa->NumRegRes != 0 ? testa->NumRegRes : testa->NumReg;
            o.data = testa->DataReg;
            break;
        case TestaImpAcc::EsitoCerca::NonTrovato:
            break;
        case TestaImpAcc::EsitoCerca::Errore:
            throw InfrastructureError(u"Lettura di "_s + k.lato->testa + u" non riuscita"_s);
    }
    return o;
}

// The condition on the rows of table `alias` (journal financial rows or order
// rows) that point at the link's commitment (assessment) through an entry of
// another year: the commitment in its year of registration, or any of its
// residue records of a later year. Each row counts once.
QString condizioneResidui(const Chiave& k, const QString& alias, const Origine& o, QVariantList& binds) {
    const DescrizioneLato& d = *k.lato;
    const int annoOrigine = o.data.isValid() ? o.data.year() : 0;
    binds << annoOrigine << o.numRegRes << annoOrigine << o.numRegRes << o.data;
    return u"((%1.%2 = ? AND %1.%3 = ?) OR (%1.%2 > ? AND EXISTS (SELECT 1 FROM %4 r WHERE r.Anno = %1.%2 "
           u"AND r.NumReg = %1.%3 AND r.NumRegRes = ? AND r.DataReg = ?)))"_s.arg(alias, d.annoRif, d.numRif,
                                                                                  d.testa);
}

}  // namespace

Amount ImportoLiquidato(const RigaFinCollegata& link) {
    const std::optional<Chiave> k = chiave(link);
    if (!k) return {};
    const DescrizioneLato& d = *k->lato;
    db::Connection& c = Globale::ConnessioneEnte();
    if (annoCorrente(link))
        return c.scalarAmount(
            u"SELECT SUM(Importo) AS ImportoTotale FROM PrimaNotaFin WHERE %1 = ? AND %2 = ? "
            u"AND %3 = ? AND Anno = ? AND NumReg = ?"_s.arg(d.annoRif, d.numRif, d.progRif),
            {k->anno, k->numero, k->progressivo, link.AnnoPN, link.NumRegPN});
    QVariantList binds{link.AnnoPN, link.NumRegPN};
    const QString cond = condizioneResidui(*k, u"f"_s, origine(*k), binds);
    return c.scalarAmount(
        u"SELECT SUM(f.Importo) AS ImportoTotale FROM PrimaNotaFin f WHERE f.Anno = ? AND f.NumReg = ? AND "_s +
            cond,
        binds);
}

Amount ImportoSaldato(const RigaFinCollegata& link) {
    const std::optional<Chiave> k = chiave(link);
    if (!k) return {};
    // A link of the year: what the entry's order rows settle of its row.
    if (annoCorrente(link)) return SaldatiRegistrazione(link.AnnoPN, link.NumRegPN).Di(link);
    db::Connection& c = Globale::ConnessioneEnte();
    Amount saldato;
    const Origine o = origine(*k);
    for (const QString& tabella : {u"MandatiRighe"_s, u"ReversaliRighe"_s}) {
        QVariantList binds{link.AnnoPN, link.NumRegPN};
        const QString cond = condizioneResidui(*k, u"o"_s, o, binds);
        saldato += c.scalarAmount(
            u"SELECT SUM(o.Importo) AS ImportoSaldato FROM %1 o WHERE o.AnnoPN = ? AND "
            u"o.NumRegPN = ? AND "_s.arg(tabella) +
                cond,
            binds);
    }
    return saldato;
}

namespace {

// A financial row of the liquidating entry as the settled amount is spread over it.
struct RigaSaldo {
    qint64 riga = 0;
    Amount importo;
    bool ritenuta = false;
    Amount totDoc;
    QDate dataPagRA;
};

// Spreads the settled amount S over the rows of one link: scrivi(row, value)
// writes a row's share, togliData() the withholding payment date of the entry.
template <class Scrivi, class TogliData>
void distribuisci(const QVector<RigaSaldo>& righe, const Amount& S, Scrivi scrivi, TogliData togliData) {
    const Amount zero;
    if (righe.size() == 1) {
        const RigaSaldo& r = righe.front();
        const Amount A = r.importo;
        // S beyond the row's amount in the row's sign: the row is settled whole.
        scrivi(r, (A > zero && A < S) || (A < zero && A > S) ? A : S);
        // A withholding-tax document liquidated whole whose orders are all gone
        // is no longer paid.
        if (r.ritenuta && A == r.totDoc && S.isZero() && r.dataPagRA.isValid() &&
            r.dataPagRA > QDate(1899, 12, 30))
            togliData();
        return;
    }

    // Several rows: the settled amount goes to the row of exactly that amount,
    // else over the rows in order; the rows it does not reach hold nothing settled.
    for (const RigaSaldo& r : righe)
        if (r.importo == S) {
            for (const RigaSaldo& altra : righe) scrivi(altra, &altra == &r ? S : zero);
            return;
        }
    Amount V;
    for (const RigaSaldo& r : righe) V += r.importo;
    Amount U;
    for (const RigaSaldo& r : righe) {
        Amount valore;
        if (S.isZero())
            valore = zero;
        else if ((V > zero && S >= V) || (V < zero && S <= V))
            valore = r.importo;
        else if (U != S) {
            const Amount R = S - U;
            valore = r.importo < R ? r.importo : R;
            U += valore;
        }
        scrivi(r, valore);
    }
}

const QString kScriviSaldato =
    u"UPDATE PrimaNotaFin SET ImportoSaldato = ? WHERE Anno = ? AND NumReg = ? AND Riga = ?"_s;
const QString kTogliDataPagRA = u"UPDATE PrimaNotaTesta SET DataPagRA = NULL WHERE Anno = ? AND NumReg = ?"_s;

// The key of a row's link columns, or nullopt when any of them is Null.
std::optional<std::tuple<int, int, int>> chiaveRiga(const db::Query& q, int primo) {
    for (int i = primo; i < primo + 3; ++i)
        if (q.value(i).isNull()) return std::nullopt;
    return std::tuple{int(q.integer(primo)), int(q.integer(primo + 1)), int(q.integer(primo + 2))};
}

}  // namespace

void AggiornaImportoSaldato(const RigaFinCollegata& link) {
    const std::optional<Chiave> k = chiave(link);
    if (!k) return;
    const DescrizioneLato& d = *k->lato;
    db::Connection& c = Globale::ConnessioneEnte();

    QString sql =
        u"SELECT f.Anno, f.NumReg, f.Riga, f.Importo, t.FlRitenuta, t.TotDoc, t.DataPagRA FROM PrimaNotaFin "
        u"f "
        u"INNER JOIN PrimaNotaTesta t ON t.Anno = f.Anno AND t.NumReg = f.NumReg "
        u"WHERE f.Anno = ? AND f.NumReg = ? AND "_s;
    QVariantList binds{link.AnnoPN, link.NumRegPN};
    if (annoCorrente(link)) {
        sql += u"f.%1 = ? AND f.%2 = ? AND f.%3 = ?"_s.arg(d.annoRif, d.numRif, d.progRif);
        binds << k->anno << k->numero << k->progressivo;
    } else {
        sql += condizioneResidui(*k, u"f"_s, origine(*k), binds);
    }
    sql += u" ORDER BY f.Riga"_s + c.dialect().forUpdate();

    QVector<RigaSaldo> righe;
    {
        db::Query q = c.query(sql, binds);
        while (q.next())
            righe.append({q.integer(u"Riga"_s), q.amount(u"Importo"_s), q.flag(u"FlRitenuta"_s),
                          q.amount(u"TotDoc"_s), q.date(u"DataPagRA"_s)});
    }
    if (righe.isEmpty()) return;
    distribuisci(
        righe, link.ImportoSaldato,
        [&](const RigaSaldo& r, const Amount& valore) {
            c.exec(kScriviSaldato, {QVariant::fromValue(valore), link.AnnoPN, link.NumRegPN, r.riga});
        },
        [&] {
            c.exec(kTogliDataPagRA, {link.AnnoPN, link.NumRegPN});
        });
}

SaldatiRegistrazione::SaldatiRegistrazione(int AnnoPN, int NumRegPN) : annoPN_(AnnoPN), numRegPN_(NumRegPN) {
    const QString colonne = u"AnnoI, Impegno, ProgressivoI, AnnoA, Accertamento, ProgressivoA"_s;
    const QString righe = u"SELECT "_s + colonne + u", Importo FROM %1 WHERE AnnoPN = ? AND NumRegPN = ?"_s;
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT "_s + colonne + u", SUM(Importo) FROM ("_s + righe.arg(u"MandatiRighe"_s) +
            u" UNION ALL "_s + righe.arg(u"ReversaliRighe"_s) + u") o GROUP BY "_s + colonne,
        {AnnoPN, NumRegPN, AnnoPN, NumRegPN});
    while (q.next()) {
        const Amount somma = q.amount(6);
        if (const auto k = chiaveRiga(q, 0)) impegni_[*k] += somma;
        if (const auto k = chiaveRiga(q, 3)) accertamenti_[*k] += somma;
    }
}

Amount SaldatiRegistrazione::Di(const RigaFinCollegata& link) const {
    const std::optional<Chiave> k = chiave(link);
    if (!k) return {};
    if (!annoCorrente(link) || link.AnnoPN != annoPN_ || link.NumRegPN != numRegPN_)
        return ImportoSaldato(link);
    const auto& somme = k->lato->lato == Lato::Impegni ? impegni_ : accertamenti_;
    const auto it = somme.find({k->anno, k->numero, k->progressivo});
    return it == somme.end() ? Amount() : it->second;
}

void AggiornaImportiSaldati(std::vector<RigaFinCollegata>& links) {
    db::Connection& c = Globale::ConnessioneEnte();
    // The links of each liquidating entry of the run's year, in their order.
    std::map<std::pair<int, int>, std::vector<RigaFinCollegata*>> perRegistrazione;
    for (RigaFinCollegata& l : links) {
        if (!chiave(l)) {
            l.ImportoSaldato = Amount();
            continue;
        }
        if (annoCorrente(l)) {
            perRegistrazione[{l.AnnoPN, l.NumRegPN}].push_back(&l);
            continue;
        }
        l.ImportoSaldato = ImportoSaldato(l);
        AggiornaImportoSaldato(l);
    }
    for (const auto& [registrazione, elenco] : perRegistrazione) {
        const auto [annoPN, numRegPN] = registrazione;
        const SaldatiRegistrazione saldati(annoPN, numRegPN);
        // The entry's linked rows, locked, with the settled amount each holds.
        struct Riga {
            RigaSaldo saldo;
            std::optional<std::tuple<int, int, int>> impegno, accertamento;
            QVariant saldato;
        };
        std::vector<Riga> righe;
        {
            db::Query q = c.query(
                u"SELECT f.AnnoI, f.Impegno, f.ProgressivoI, f.AnnoA, f.Accertamento, f.ProgressivoA, "
                u"f.Riga, "
                u"f.Importo, f.ImportoSaldato, t.FlRitenuta, t.TotDoc, t.DataPagRA FROM PrimaNotaFin f "
                u"INNER JOIN PrimaNotaTesta t ON t.Anno = f.Anno AND t.NumReg = f.NumReg "
                u"WHERE f.Anno = ? AND f.NumReg = ? AND (f.Impegno IS NOT NULL OR f.Accertamento IS NOT "
                u"NULL) "
                u"ORDER BY f.Riga"_s +
                    c.dialect().forUpdate(),
                {annoPN, numRegPN});
            while (q.next())
                righe.push_back({{q.integer(u"Riga"_s), q.amount(u"Importo"_s), q.flag(u"FlRitenuta"_s),
                                  q.amount(u"TotDoc"_s), q.date(u"DataPagRA"_s)},
                                 chiaveRiga(q, 0),
                                 chiaveRiga(q, 3),
                                 q.value(u"ImportoSaldato"_s)});
        }
        for (RigaFinCollegata* l : elenco) {
            l->ImportoSaldato = saldati.Di(*l);
            const Chiave k = *chiave(*l);
            const std::tuple<int, int, int> cercata{k.anno, k.numero, k.progressivo};
            std::vector<Riga*> sue;
            QVector<RigaSaldo> saldi;
            for (Riga& r : righe)
                if ((k.lato->lato == Lato::Impegni ? r.impegno : r.accertamento) == cercata) {
                    sue.push_back(&r);
                    saldi.append(r.saldo);
                }
            if (sue.empty()) continue;
            distribuisci(
                saldi, l->ImportoSaldato,
                [&](const RigaSaldo& s, const Amount& valore) {
                    Riga& r = *sue[size_t(&s - saldi.constData())];
                    if (!r.saldato.isNull() && db::Query::amountFrom(r.saldato) == valore) return;
                    c.exec(kScriviSaldato, {QVariant::fromValue(valore), annoPN, numRegPN, s.riga});
                    r.saldato = QVariant::fromValue(valore);
                },
                [&] {
                    c.exec(kTogliDataPagRA, {annoPN, numRegPN});
                    for (Riga& r : righe) r.saldo.dataPagRA = QDate();
                });
        }
    }
}

}  // namespace ImportiCollegamento
