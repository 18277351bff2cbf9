#include "journal/ImportiCollegamento.h"

#include "commitments/LatoImpAcc.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"

#include <QVector>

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
    const DescrizioneLato& d = *k->lato;
    db::Connection& c = Globale::ConnessioneEnte();
    Amount saldato;
    if (annoCorrente(link)) {
        for (const QString& tabella : {u"MandatiRighe"_s, u"ReversaliRighe"_s})
            saldato += c.scalarAmount(
                u"SELECT SUM(Importo) AS ImportoSaldato FROM %1 WHERE (%2 = ? AND %3 = ? "
                u"AND %4 = ? AND AnnoPN = ? AND NumRegPN = ?)"_s.arg(tabella, d.annoRif, d.numRif, d.progRif),
                {k->anno, k->numero, k->progressivo, link.AnnoPN, link.NumRegPN});
        return saldato;
    }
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

    struct Riga {
        qint64 riga;
        Amount importo;
        bool ritenuta;
        Amount totDoc;
        QDate dataPagRA;
    };
    QVector<Riga> righe;
    {
        db::Query q = c.query(sql, binds);
        while (q.next())
            righe.append({q.integer(u"Riga"_s), q.amount(u"Importo"_s), q.flag(u"FlRitenuta"_s),
                          q.amount(u"TotDoc"_s), q.date(u"DataPagRA"_s)});
    }
    if (righe.isEmpty()) return;

    const auto scrivi = [&](const Riga& r, const Amount& valore) {
        c.exec(u"UPDATE PrimaNotaFin SET ImportoSaldato = ? WHERE Anno = ? AND NumReg = ? AND Riga = ?"_s,
               {QVariant::fromValue(valore), link.AnnoPN, link.NumRegPN, r.riga});
    };
    const Amount S = link.ImportoSaldato;
    const Amount zero;

    if (righe.size() == 1) {
        const Riga& r = righe.front();
        const Amount A = r.importo;
        // S beyond the row's amount in the row's sign: the row is settled whole.
        scrivi(r, (A > zero && A < S) || (A < zero && A > S) ? A : S);
        // A withholding-tax document liquidated whole whose orders are all gone
        // is no longer paid.
        if (r.ritenuta && A == r.totDoc && S.isZero() && r.dataPagRA.isValid() &&
            r.dataPagRA > QDate(1899, 12, 30))
            c.exec(u"UPDATE PrimaNotaTesta SET DataPagRA = NULL WHERE Anno = ? AND NumReg = ?"_s,
                   {link.AnnoPN, link.NumRegPN});
        return;
    }

    // Several rows: the settled amount goes to the row of exactly that amount,
    // else over the rows in order; the rows it does not reach hold nothing settled.
    for (const Riga& r : righe)
        if (r.importo == S) {
            for (const Riga& altra : righe) scrivi(altra, &altra == &r ? S : zero);
            return;
        }
    Amount V;
    for (const Riga& r : righe) V += r.importo;
    Amount U;
    for (const Riga& r : righe) {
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

}  // namespace ImportiCollegamento
