#pragma once
// The contracts register's services to the other subsystems (the CIG check of a
// journal save, the depreciation list's work table), registered at the program's start-up.

#include "common/run/ServiziSottosistemi.h"

class ServiziContrattiRegistrati : public ServiziContratti {
  public:
    QString ControllaCIG(const QString& CIG, int CliFor) override;
    bool ElaboraAmmortamenti(int Anno) override;
    std::shared_ptr<GridWriter> ScrittoreGriglia() override;
};

void RegistraServiziContratti();
