#include "journal/CollegatiPN.h"

#include "commitments/ServiziCollegati.h"
#include "commitments/claAccRiga.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpRiga.h"
#include "commitments/claImpegno.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "journal/ImportiCollegamento.h"
#include "journal/VociCollezione.h"
#include "journal/claPNRigheF.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

namespace CollegatiPN {

namespace {

struct Rifiuto {
    QString testo;
};

// The settled amounts of the liquidations the links name, computed and written
// back, each liquidating entry read once: nothing else the refresh writes enters
// them (they sum the order rows, which it leaves as they are).
void aggiornaSaldati(claPNRigheF& RigheF) {
    std::vector<claPNRigaF*> righe;
    std::vector<RigaFinCollegata> links;
    for (claPNRigaF& l : voci(RigheF)) {
        if (l.FlDelete || l.NumRegPN == 0 || (l.Impegno.Numero == 0 && l.Accertamento.Numero == 0)) continue;
        righe.push_back(&l);
        links.push_back(l.Collegamento());
    }
    if (links.empty()) return;
    ImportiCollegamento::AggiornaImportiSaldati(links);
    for (std::size_t i = 0; i < righe.size(); ++i) righe[i]->ImportoSaldato = links[i].ImportoSaldato;
}

void riga(RigaImpAcc::EsitoElabora esito, const RigaImpAcc& r) {
    if (esito == RigaImpAcc::EsitoElabora::Incoerente || esito == RigaImpAcc::EsitoElabora::Errore)
        throw Rifiuto{r.MsgErr};
}

// A refusal always names its reason: a row of the order on a document that is
// not stored any more brings no message of its own.
void ordine(RigaImpAcc::EsitoOrdine esito, const RigaImpAcc& r, bool reversale, int Serie, int NumReg) {
    if (esito == RigaImpAcc::EsitoOrdine::Elaborato) return;
    if (!r.MsgErr.trimmed().isEmpty()) throw Rifiuto{r.MsgErr};
    throw Rifiuto{(reversale ? u"Attenzione, la Reversale n. "_s : u"Attenzione, il Mandato n. "_s) +
                  QString::number(NumReg) + u" serie "_s + QString::number(Serie) +
                  u" contiene righe incoerenti o collegate a documenti inesistenti"_s};
}

// The order's total stored again, payment and collection orders alike, so that
// every reader of the stored total (treasury lists, flows, exports, availability
// checks) sees what the rows make. A total that cannot be computed stops the
// refresh.
void totale(bool reversale, int Anno, int Serie, int NumReg) {
    if (!Collegati::TotaleOrdine(reversale, Anno, Serie, NumReg, true))
        throw Rifiuto{reversale ? u"Totale della reversale non disponibile"_s
                                : u"Totale del mandato non disponibile"_s};
}

}  // namespace

EsitoPN AggiornaImpAcc(claPNRigheF& RigheF, QString& Msg) {
    claImpRiga impRiga;
    claAccRiga accRiga;
    claImpegno impegno;
    claAccertamento accertamento;
    std::set<std::tuple<bool, int, int, int>> ordini;
    const auto primaVolta = [&](bool reversale, const RiferimentoDocumento& d) {
        return ordini.insert({reversale, d.Anno, d.Serie, d.Numero}).second;
    };
    // The headers whose rows the links name, in the order first named: each is
    // brought up to date once, after every row of the pass, from the rows as
    // they then stand (an invoice's five rows on one assessment refresh it once,
    // not five times).
    // Each linked row is recomputed once in the pass, by the link or by the
    // order that names it, whichever comes first: nothing the pass writes in
    // between (settled amounts, order totals, headers) enters its sums.
    RigaImpAcc::RigheFatte righeImp, righeAcc;
    impRiga.RicordaRighe(&righeImp);
    accRiga.RicordaRighe(&righeAcc);
    // The sums of each document's rows, read once at its first row: nothing the
    // pass writes enters them.
    std::map<std::tuple<bool, int, int>, RigaImpAcc::SommeRighe> somme;
    const auto rigaUnaVolta = [&somme, &accRiga](RigaImpAcc& r, RigaImpAcc::RigheFatte& fatte, int anno,
                                                 int numero, int progressivo) {
        const std::tuple<int, int, int> chiave{anno, numero, progressivo};
        if (fatte.count(chiave)) return;
        const std::tuple<bool, int, int> documento{&r == &accRiga, anno, numero};
        auto it = somme.find(documento);
        if (it == somme.end()) it = somme.emplace(documento, r.SommeDocumento(anno, numero)).first;
        const auto s = it->second.find(progressivo);
        const RigaImpAcc::EsitoElabora esito = r.ElaboraDaSomme(
            anno, numero, progressivo, s == it->second.end() ? RigaImpAcc::Somme{} : s->second);
        riga(esito, r);
        if (esito == RigaImpAcc::EsitoElabora::Elaborato) fatte.insert(chiave);
    };
    std::vector<std::tuple<bool, int, int>> teste;
    const auto testa = [&](bool accertamento, int anno, int numero) {
        const std::tuple<bool, int, int> t{accertamento, anno, numero};
        if (std::find(teste.cbegin(), teste.cend(), t) == teste.cend()) teste.push_back(t);
    };
    try {
        aggiornaSaldati(RigheF);
        // The rows the links name first, so that the orders below find them done
        // and every row of a document is recomputed from its document's sums.
        for (const claPNRigaF& l : voci(RigheF)) {
            if (l.FlDelete) continue;
            if (l.Impegno.Numero != 0)
                rigaUnaVolta(impRiga, righeImp, l.Impegno.Anno, l.Impegno.Numero, l.Impegno.Progressivo);
            if (l.Accertamento.Numero != 0)
                rigaUnaVolta(accRiga, righeAcc, l.Accertamento.Anno, l.Accertamento.Numero,
                             l.Accertamento.Progressivo);
        }
        for (claPNRigaF& l : voci(RigheF)) {
            if (l.Impegno.Numero != 0) {
                // A clearing movement: the commitment and its paired assessments.
                if (l.PdGKey != 0)
                    for (const claPNRigaF& altro : voci(RigheF))
                        if (altro.PdGKey == l.PdGKey && altro.Accertamento.Numero != 0)
                            accRiga.ElaboraPdG(altro.Accertamento.Anno, altro.Accertamento.Numero,
                                               altro.Accertamento.Progressivo, l.Impegno.Anno,
                                               l.Impegno.Numero, l.Impegno.Progressivo);
                testa(false, l.Impegno.Anno, l.Impegno.Numero);
            }
            if (l.Accertamento.Numero != 0) {
                if (l.PdGKey != 0)
                    for (const claPNRigaF& altro : voci(RigheF))
                        if (altro.PdGKey == l.PdGKey && altro.Impegno.Numero != 0)
                            impRiga.ElaboraPdG(altro.Impegno.Anno, altro.Impegno.Numero,
                                               altro.Impegno.Progressivo, l.Accertamento.Anno,
                                               l.Accertamento.Numero, l.Accertamento.Progressivo);
                testa(true, l.Accertamento.Anno, l.Accertamento.Numero);
            }
            // An order is brought up to date once, however many of its rows the
            // links name: each pass recomputes it from the same stored rows.
            if (l.Mandato.Numero != 0 && primaVolta(false, l.Mandato)) {
                totale(false, l.Mandato.Anno, l.Mandato.Serie, l.Mandato.Numero);
                ordine(impRiga.ElaboraMandato(l.Mandato.Anno, l.Mandato.Serie, l.Mandato.Numero), impRiga,
                       false, l.Mandato.Serie, l.Mandato.Numero);
                ordine(accRiga.ElaboraMandato(l.Mandato.Anno, l.Mandato.Serie, l.Mandato.Numero), accRiga,
                       false, l.Mandato.Serie, l.Mandato.Numero);
            }
            if (l.Reversale.Numero != 0 && primaVolta(true, l.Reversale)) {
                totale(true, l.Reversale.Anno, l.Reversale.Serie, l.Reversale.Numero);
                ordine(accRiga.ElaboraReversale(l.Reversale.Anno, l.Reversale.Serie, l.Reversale.Numero),
                       accRiga, true, l.Reversale.Serie, l.Reversale.Numero);
                ordine(impRiga.ElaboraReversale(l.Reversale.Anno, l.Reversale.Serie, l.Reversale.Numero),
                       impRiga, true, l.Reversale.Serie, l.Reversale.Numero);
            }
        }
        for (const auto& [diAccertamento, anno, numero] : teste) {
            if (diAccertamento)
                (void)accertamento.Elabora(anno, numero, true);
            else
                (void)impegno.Elabora(anno, numero, true);
        }
    } catch (const Rifiuto& r) {
        Msg = r.testo;
        return EsitoPN::Fallito;
    } catch (const InfrastructureError& e) {
        Msg = u"Si è verificato un errore: "_s + e.text();
        return EsitoPN::Fallito;
    }
    return EsitoPN::Fatto;
}

Amount CalcolaTotPag(int Anno, int NumReg, bool FlAggiornaPN, QDate& dataPag) {
    dataPag = QDate();
    if (!Globale::Run().FlCoGe) return {};
    db::Connection& c = Globale::ConnessioneEnte();
    Amount totale;
    {
        db::Query q = c.query(
            u"SELECT SUM(PrimaNotaRigheRif.Importo) AS TotPag, MIN(PrimaNotaTesta.DataReg) AS DataPag FROM "
            u"PrimaNotaTesta INNER JOIN PrimaNotaRigheRif ON (PrimaNotaTesta.NumReg = "
            u"PrimaNotaRigheRif.NumReg AND "
            u"PrimaNotaTesta.Anno = PrimaNotaRigheRif.Anno) WHERE AnnoPN = ? AND NumRegPN = ?"_s,
            {Anno, NumReg});
        if (q.next()) {
            totale = q.amount(u"TotPag"_s);
            dataPag = q.date(u"DataPag"_s);
        }
    }
    if (FlAggiornaPN) {
        c.exec(u"UPDATE PrimaNotaTesta SET TotPag = ? WHERE Anno = ? AND NumReg = ?"_s,
               {totale.isZero() ? QVariant() : QVariant::fromValue(totale), Anno, NumReg});
        if (dataPag.isValid())
            c.exec(
                u"UPDATE PrimaNotaTesta SET DataPagRA = ? WHERE Anno = ? AND NumReg = ? AND FlRitenuta <> 0"_s,
                {dataPag, Anno, NumReg});
    }
    return totale;
}

}  // namespace CollegatiPN
