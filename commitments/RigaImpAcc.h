#pragma once
// What a commitment row (claImpRiga) and an assessment row (claAccRiga) share:
// the search by key, the recomputation of the stored amounts from the journal's
// financial rows, the order rows and (assessments) the unposted receipts, with
// the closed flag and the consistency checks, the recomputation driven by one
// order, and the link of a partita di giro. Each class names its amounts as its
// side does; the side's tables, columns and texts come from its DescrizioneLato.

#include "commitments/LatoImpAcc.h"
#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace db {
class Query;
}
class TestaImpAcc;

class RigaImpAcc : public ChiaveUnica {
  public:
    int Anno = 0;
    int NumReg = 0;
    int Progressivo = 0;
    int CodCdR = 0;  // 0 when none
    int CodUPB = 0;  // 0 when none
    QString Tipo;    // the account's side
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    bool FlChiuso = false;  // as loaded: Elabora writes the new flag to the table only
    int PdGAnno = 0, PdGNumReg = 0, PdGProgressivo = 0;  // the twin row of a partita di giro
    // Set by Elabora: the (order row, journal row) pairs counted as paid on
    // payment orders and on collection orders.
    int ContaM = 0;
    int ContaR = 0;
    QString MsgErr;  // messages of the last Elabora, each ending with CR LF

    RigaImpAcc(const RigaImpAcc&) = delete;
    RigaImpAcc& operator=(const RigaImpAcc&) = delete;
    virtual ~RigaImpAcc();

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Loads the row; not found: everything cleared.
    [[nodiscard]] EsitoCerca Cerca(int iAnno, int lNumReg, int lProgressivo);

    enum class EsitoElabora {
        Elaborato,   // amounts computed (and stored with Aggiorna)
        NonTrovato,  // no such row, or dated after DataFin: the object cleared
        Incoerente,  // stored, but a consistency check failed (MsgErr)
        Errore,
    };
    // Recomputes the amounts, up to DataFin when it is a valid date (then nothing
    // is ever stored). With Aggiorna stores them with the closed flag and runs
    // the consistency checks.
    [[nodiscard]] EsitoElabora Elabora(int iAnno, int lNumReg, int lProgressivo, bool Aggiorna,
                                       const QDate& DataFin = {});

    // What Elabora sums for one row (not dated): liquidated by the journal's
    // financial rows, ordered and paid by the orders of both kinds (with the
    // pairs counted as paid), and collected by unposted receipts (assessments).
    struct Somme {
        Amount giornale, ordinato, saldato, ricevute;
        int contaM = 0, contaR = 0;
    };
    using SommeRighe = std::map<int, Somme>;  // by Progressivo; a row not named sums nothing
    // The sums of every row of one document, read by one statement.
    SommeRighe SommeDocumento(int iAnno, int lNumReg) const;
    // Elabora with Aggiorna from sums read beforehand over the rows as they still stand.
    [[nodiscard]] EsitoElabora ElaboraDaSomme(int iAnno, int lNumReg, int lProgressivo, const Somme& somme);

    enum class EsitoOrdine {
        Elaborato,
        RigheIncoerenti,  // some row's recomputation failed; MsgErr holds their messages
        Errore,
    };
    // Recomputes and stores every row of this side that the order's rows point
    // to, then its header, then the settled amount of the journal entry the order
    // row settles. A row whose recomputation fails does not stop the others.
    [[nodiscard]] EsitoOrdine ElaboraMandato(int iAnno, int bSerie, int lNumReg) {
        return elaboraOrdine(false, iAnno, bSerie, lNumReg);
    }
    [[nodiscard]] EsitoOrdine ElaboraReversale(int iAnno, int bSerie, int lNumReg) {
        return elaboraOrdine(true, iAnno, bSerie, lNumReg);
    }

    // The rows already recomputed and stored in one pass over the same stored
    // journal, orders and receipts (a journal save's refresh of what it links):
    // the orders' recomputations leave them as they are, and add the rows they
    // recompute. Null (the default) recomputes every row. The set outlives the
    // pass; the caller clears it.
    using RigheFatte = std::set<std::tuple<int, int, int>>;
    void RicordaRighe(RigheFatte* fatte) { fatte_ = fatte; }

    // Resets the variables (ContaM and ContaR keep their values).
    void Clear();

    const DescrizioneLato& lato() const { return lato_; }

  protected:
    // The side's amounts: entered, earlier years and the three stages; the three
    // residues; the part of the third stage from unposted receipts (assessments
    // only); the row's date.
    RigaImpAcc(Lato lato, std::array<Amount*, 5> importi, std::array<Amount*, 3> residui, Amount* ricevute,
               QDate* data);
    virtual void carica(const db::Query& q) = 0;
    virtual QString colonne() const = 0;  // the mapped columns, comma-separated
    virtual void azzera() = 0;
    // The row's own header object, for the recomputations driven by orders.
    virtual TestaImpAcc& testa() = 0;
    // The step after the header's recomputation for one order row.
    virtual void dopoTesta(int annoRiga, int numRiga, int progRiga, const QDate& dataOrdine,
                           const Amount& importo, int annoPN, int numRegPN) = 0;
    // Stores the twin key of a partita di giro on the row; errors are logged only.
    void elaboraPdG(int anno, int numReg, int progressivo, int annoTwin, int numTwin, int progTwin);

  private:
    EsitoElabora elaboraProtetto(int iAnno, int lNumReg, int lProgressivo, bool Aggiorna,
                                 const QDate& DataFin, const Somme* somme);
    EsitoElabora elabora(int iAnno, int lNumReg, int lProgressivo, bool Aggiorna, const QDate& DataFin,
                         const Somme* somme);
    EsitoOrdine elaboraOrdine(bool reversale, int iAnno, int bSerie, int lNumReg);
    // The sums of the document's rows (of one row), up to the date when one is given.
    SommeRighe leggiSomme(int iAnno, int lNumReg, std::optional<int> lProgressivo,
                          const QDate& DataFin) const;

    const DescrizioneLato& lato_;
    std::array<Amount*, 5> importi_;
    std::array<Amount*, 3> residui_;
    Amount* ricevute_;
    QDate* data_;
    RigheFatte* fatte_ = nullptr;
};
