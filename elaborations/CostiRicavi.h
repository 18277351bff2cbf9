#pragma once
// Year-end accruals on the commitments (kind "I": costs not yet liquidated) and
// the assessments (kind "A": revenues not yet registered) of the current year.
//
// CalcolaCostiRicavi reads the source rows (one group per document, financial
// account, responsibility centre, base budget unit and, for commitments,
// competence year, with the amount still open) by one grouped statement and
// keeps the rows of ImpAccCostiRicavi in step, in one transaction: rows found
// again are stamped (Elaborazione) and keep what the user typed, source rows
// without rows get one with the open amount and the account linked to the
// financial account, rows not found again drop to amount 0, unticked. The
// source rows with their accrual rows stay in memory for the grid (Origini).
//
// ElaboraCostiRicavi posts the rows in one transaction through the journal:
// every entry a row holds is deleted; every ticked row is written again as an
// "RT" entry of 31 December under the same number (a new number the first
// time); unticked rows lose their number, stale rows are deleted.

#include "common/report/LavoroStampa.h"
#include "common/values/Amount.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One row of ImpAccCostiRicavi.
struct RigaCostoRicavo {
    qint64 Id = 0;  // 0 = not stored yet
    int Anno = 0;
    int NumReg = 0;
    QString CodIA;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int CodCdR = 0;    // 0 = none
    int CodUPB = 0;    // 0 = none
    int AnnoComp = 0;  // 0 = none
    Amount Importo;    // the amount to post
    int MastroD = 0, ContoD = 0, PartitaD = 0;
    int MastroA = 0, ContoA = 0, PartitaA = 0;
    std::optional<int> CodCdC1, CodCdC2, CodCdC3;  // none = no cost centre
    int CodSep = 0;                                // 0 = none
    bool FlContabilizza = false;
    int NumRegPN = 0;        // 0 = no entry
    QDateTime Elaborazione;  // invalid = not found by the last computation
};

// A source row: one group of a commitment's (an assessment's) rows with its open amount.
struct OrigineCostoRicavo {
    int Anno = 0;
    int NumReg = 0;
    QDateTime DataReg;
    int Determinazione = 0;
    QString Descrizione;
    int CliFor = 0;
    QString Stato;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int CodCdR = 0, CodUPB = 0;
    int AnnoC = 0;  // competence year, 0 = none (commitments only)
    Amount DaLiquidare;
    int Mastro = 0, Conto = 0, Partita = 0;  // account linked to the financial account
    std::vector<RigaCostoRicavo> Righe;
};

class CostiRicavi {
  public:
    // "I" costs on commitments (mode 6), "A" revenues on assessments (mode 7).
    QString CodIA = QStringLiteral("I");
    // The state filter: none = every state; "" = "Prenotato" (a null state).
    std::optional<QString> Stato;

    // The source rows of the last computation with their accrual rows.
    std::vector<OrigineCostoRicavo> Origini;

    // True when the computation ran to its end (committed).
    bool CalcolaCostiRicavi();
    // True when the entries were written and committed.
    bool ElaboraCostiRicavi();

    // --- the rules of the accrual grid's rows ---
    // The total of the ticked accrual rows of a source row.
    static Amount DaRegistrare(const OrigineCostoRicavo& o);
    // A new accrual row under a source row: its keys, the account linked to its
    // financial account on the economic side, unticked, the insert stamps.
    RigaCostoRicavo NuovaRiga(const OrigineCostoRicavo& o) const;
    // Sets the debit (dare) or credit account of a row; an account that requires
    // a customer or supplier is refused with its message, the row unchanged.
    bool ImpostaConto(RigaCostoRicavo& r, bool dare, int mastro, int conto, int partita) const;
    // Whether the economic side's account takes cost centres (the year managing
    // them); when it does not, the row's cost centre is cleared.
    bool ApplicaCentroCosto(RigaCostoRicavo& r) const;
    // Stores a row (new when Id is 0): a ticked row needs both accounts, a cost
    // centre when its account takes one and an activity when the year manages
    // them, else "Attenzione, informazioni mancanti per la contabilizzazione!"
    // and nothing is stored. After the save, a warning when the ticked rows of
    // the source row exceed its open amount (the row stays stored).
    bool SalvaRiga(RigaCostoRicavo& r);
    // Deletes a row not posted; a posted one is refused with its message.
    bool EliminaRiga(const RigaCostoRicavo& r);

    // The print of the year's rows of the kind: "ImpCosti" (costs) or
    // "AccRicavi" (revenues), titled with the mode's caption.
    LavoroStampa Stampa() const;

    // Whether an accrual row belongs to a source row (the year's switches decide
    // whether the centre and the budget unit count).
    bool Appartiene(const RigaCostoRicavo& r, const OrigineCostoRicavo& o) const;

    // Called inside the run's transaction: after each stored accrual row of the
    // computation and after each row of the posting (1-based); a throw undoes the
    // whole run. Tests stop a run with it.
    std::function<void(int)> dopoRiga;

  private:
    void caricaOrigini(const QDateTime& stampa, int codSep);
};
