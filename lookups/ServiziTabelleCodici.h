#pragma once
// The services of the code tables as this subsystem gives them: the rows of a
// code table for the value lists. Table synchronisation between bodies is not
// part of this version: no body is a child or a parent of a table, nothing is
// copied, and the movement copy says that it is not available.

#include "common/run/ServiziSottosistemi.h"

class ServiziTabelleCodici : public ServiziTabelle {
  public:
    // The rows claTabCods.Load gives; flDefault marks the default activity of TabSep.
    QVector<VoceCodice> TabelleCodici(const QString& tabella, bool tutte) override;
    bool CtrlTabellaSincro(const QString& tabella, bool figlio) override;
    void SincronizzaTabella(const QString& tabella) override;
    void SincronizzaMovimenti() override;
};
