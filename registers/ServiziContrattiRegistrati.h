#pragma once
// The contracts register's services to the other subsystems (the CIG check of a
// journal save), registered at the program's start-up.

#include "common/run/ServiziSottosistemi.h"

class ServiziContrattiRegistrati : public ServiziContratti {
  public:
    QString ControllaCIG(const QString& CIG, int CliFor) override;
};

void RegistraServiziContratti();
