#include "registers/ServiziContrattiRegistrati.h"

#include "common/run/Servizi.h"
#include "registers/claCIG.h"

#include <memory>

QString ServiziContrattiRegistrati::ControllaCIG(const QString& CIG, int CliFor) {
    return claCIG().ControllaCIG(CIG, CliFor);
}

void RegistraServiziContratti() {
    Servizi::registra<ServiziContratti>(std::make_shared<ServiziContrattiRegistrati>());
}
