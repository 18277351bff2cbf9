#pragma once
// A spending determination (table Determinazioni) with the totals committed and
// assessed on it, summed from the attached commitments and assessments of any
// fiscal year.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace db {
class Connection;
}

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

    // Why determination Anno/NumReg may not be deleted (commitments or
    // assessments are attached to it); empty when it may. Raises on a database error.
    static QString ControllaEliminazione(int Anno, int NumReg);

    // --- the save of the determination's window (the current fiscal year) ---
    // Whether Numero is stored; raises on a database error.
    static bool Esiste(int Numero);
    // Every determination with party OldCliFor gets NewCliFor, in year Anno (0 =
    // every year): one statement. Gives the rows changed.
    static int SostituisciAnagrafica(db::Connection& c, int OldCliFor, int NewCliFor, int Anno);
    // The refusal of a new determination under a stored number.
    static QString NumeroGiaInserito();
    // What the window's fields hold, as typed, for the checks of its save.
    struct CampiTestata {
        bool NumeroMancante = false;  // the box empty on a stored determination
        QString DataReg, Descrizione, Responsabile, ValidaDa, ValidaA;
    };
    // The lines of the checks (each after a blank, ending with CR LF); empty when none.
    static QString ControllaTestata(const CampiTestata& Campi);
    // In one transaction: a stored determination (Esistente) is updated under
    // Numero, a new one inserted under Numero or, with 0, under the year's next
    // number taken inside it; Valori are its columns, stamped as inserted or
    // changed by the current user and workstation. Gives the number written, or
    // nullopt with NumeroGiaInserito() in Msg when the key refuses it. A database
    // error raises.
    static std::optional<int> Salva(int Numero, bool Esistente, const QVariantMap& Valori, QString& Msg);
};
