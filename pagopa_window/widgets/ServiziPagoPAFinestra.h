#pragma once
// The PagoPA services of the window tier: the PagoPA window after the entity
// choice of the PagoPA-only edition, and the unattended run; the bookkeeping
// calls stay the engine's.

#include "pagopa/ServiziPagoPARegistrati.h"

#include <QVector>
#include <functional>

class frmPagoPA;

namespace PagoPA {

// One entity of the catalogue.
struct EnteCatalogo {
    int Codice = 0;
    QString Descrizione;
};

// The unattended run over the catalogue: for each entity that opens, its line
// in "AggiornamentiAutomaticiLog.txt"; for each whose parameter
// AggiornamentiAutomatici contains "Versamo", the PagoPA steps of MotorePagoPA
// and its collected lines. An entity that does not open is mailed to the
// support address. Nothing is asked: the run works under the unattended flag.
class CicloAutomatico {
  public:
    // The catalogue's entities in code order (by default from the catalogue).
    std::function<QVector<EnteCatalogo>()> Enti;
    // Opens an entity (by default Globale::ApriAzienda).
    std::function<bool(int codice)> ApriEnte;
    void Esegui(const QStringList& argomenti);
};

// The run's log file in the data folder.
QString PercorsoLogAutomatici();
// Appends the text as one line to the run's log and empties it; when the file
// cannot be written the text stays for the next write.
void ScriviLogAutomatici(QString& testo);

}  // namespace PagoPA

class ServiziPagoPAFinestra : public ServiziPagoPARegistrati {
  public:
    void AggiornamentiAutomatici(const QStringList& argomenti) override;
    void ImpostaPagoPA() override;
};

// The single PagoPA window of the run (null when none is open).
frmPagoPA* FinestraPagoPA();
void RegistraServiziPagoPAFinestra();
