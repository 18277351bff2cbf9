#pragma once
// The services of the code tables as this subsystem gives them: the rows of a
// code table for the value lists, and the synchronisation of tables and
// movements between bodies (the run's claSincro).

#include "common/run/ServiziSottosistemi.h"

class ServiziTabelleCodici : public ServiziTabelle {
  public:
    // The rows claTabCods.Load gives; flDefault marks the default activity of TabSep.
    QVector<VoceCodice> TabelleCodici(const QString& tabella, bool tutte) override;
    bool CtrlTabellaSincro(const QString& tabella, int tipo) override;
    void SincronizzaTabella(const QString& tabella, const QVariant& codice) override;
    void SincronizzaMovimenti() override;
};
