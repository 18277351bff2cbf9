#pragma once
// A spending determination (table Determinazioni) with the totals committed and
// assessed on it, summed from the attached commitments and assessments of any
// fiscal year.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QString>

class claDeterminazione : public ChiaveUnica {
  public:
    int Anno = 0;
    int NumReg = 0;
    QDate DataReg;
    QString Descrizione;
    QString Note;
    int CliFor = 0;  // 0 when none
    QString Delibera;
    Amount TotI;  // set by Elabora
    Amount TotA;  // set by Elabora

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Loads the determination; not found: everything cleared.
    [[nodiscard]] EsitoCerca Cerca(int iAnno, int lNumReg);

    enum class EsitoElabora { Elaborato, Errore };
    // Sums the committed amounts of every commitment row and the assessed amounts
    // of every assessment row attached to the determination, closed and residue
    // documents included; 0 when none.
    [[nodiscard]] EsitoElabora Elabora(int iAnno, int lNumReg);

    void Clear();

    // The highest number of the current fiscal year, 0 when none; raises on a
    // database error.
    int MaxNumReg() const;
};
