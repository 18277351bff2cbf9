#pragma once
// The check of the reported payments before their posting, and the hand-off to
// the collections posting.
//
// ContabilizzaVersamenti takes the payments of a selection still in state "I"
// and, in one transaction, links each to its position and marks it ready ("E")
// or in error ("X" with the reason) from the residue of the assessments the
// position (or its instalment group) collects. After the commit, with no
// transaction open, it chooses the counter-account and series of the flow's
// service, asks the confirmation of an external FPC service (payments whose
// document is already collected are marked "X" first) and hands the selection
// over to the collections posting. A position that cannot be read, or a flow
// that is missing, ambiguous, of another kind or already posted, rolls the whole
// check back. Every name, identifier and IUV reaches its statement bound.

#include "common/db/Db.h"

#include <QDate>
#include <QString>

namespace PagoPA {

class LogPagoPA;

class ContabilizzazioneVersamenti {
  public:
    ContabilizzazioneVersamenti(db::Connection& c, LogPagoPA& log);

    // The selection: the reporting flow by its file name (with IdPagoPA above 0
    // also by its key), the payments whose settlement-flow identifier begins with
    // IdentificativoFlusso, the IUV; each ignored when empty. True only when the
    // collections posting reports that it posted. flAutomatico is handed on; the
    // posting opens the same way either way.
    bool ContabilizzaVersamenti(const QString& NomeFile, const QString& IdentificativoFlusso,
                                const QDate& DataContabile, const QString& IUV, int Provvisorio,
                                bool flAutomatico, int IdPagoPA = 0);

  private:
    struct Selezione;
    // The check of steps in one transaction; false when abandoned.
    bool controlla(Selezione& s, bool& errori);
    QString condizione(const Selezione& s, QVariantList& binds) const;
    void servizio(const Selezione& s, QString& conto, int& serie, bool& fpc);
    // FPC: marks the payments whose document is already collected; false when the
    // posting must not go on.
    bool controllaFPC(const Selezione& s);
    void aggiornaStatiFlussi(const Selezione& s);

    db::Connection& c_;
    LogPagoPA& log_;
};

// The active row of the payments list when "Contabilizza" is pressed.
struct RigaVersamentiAttiva {
    enum class Tipo { Nessuna, Flusso, Versamento };
    Tipo tipo = Tipo::Nessuna;
    // Flow row: its file name and key. Payment row: its parent flow's file name.
    QString NomeFile;
    int IdPagoPA = 0;
    // Payment row: its settlement-flow identifier.
    QString IdentificativoFlusso;
};

// The command "Contabilizza" of the payments tab, with the filters txtIdFlusso
// and txtIUV_Pag; the caller searches the payments list again afterwards.
// Without an active row it shows "Nessun flusso selezionato!".
bool ContabilizzaSelezione(db::Connection& c, LogPagoPA& log, const RigaVersamentiAttiva& riga,
                           const QString& txtIdFlusso, const QString& txtIUV_Pag);

}  // namespace PagoPA
