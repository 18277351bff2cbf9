#pragma once
// The orders subsystem's services to the others (the commitment records, the
// budget engine's bulk update), registered at the program's start-up.

#include "common/run/ServiziSottosistemi.h"

class ServiziOrdiniRegistrati : public ServiziOrdini {
  public:
    std::optional<Amount> TotaleMandato(int Anno, int Serie, int NumReg, bool Aggiorna) override;
    std::optional<Amount> TotaleReversale(int Anno, int Serie, int NumReg, bool Aggiorna) override;
    // Without the order windows (the engine alone) both say they are not
    // available; RegistraFinestreMandatiReversali registers the windows' own.
    void ApriMandato(int Serie, int NumReg) override;
    void ApriReversale(int Serie, int NumReg) override;
    void ImpostaTravaso(db::Connection& c, bool Mandato, int Anno, int Serie, int NumReg, qint64 Progressivo,
                        const QString& Travaso) override;
    void ImpostaAnagrafica(db::Connection& c, bool Mandato, int Anno, int Serie, int NumReg,
                           int CliFor) override;
    bool ControllaNuovoOrdine(bool Mandato, int Serie, int Numero, const QDate& Data, QString& Msg) override;
};

void RegistraServiziOrdini();
