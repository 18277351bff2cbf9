#include "registers/ServiziContrattiRegistrati.h"

#include "common/run/Servizi.h"
#include "registers/claBeniMobili.h"
#include "registers/claCIG.h"

#include <memory>

QString ServiziContrattiRegistrati::ControllaCIG(const QString& CIG, int CliFor) {
    return claCIG().ControllaCIG(CIG, CliFor);
}

bool ServiziContrattiRegistrati::ElaboraAmmortamenti(int Anno) {
    return claBeniMobili().ElaboraAmmortamenti(Anno);
}

void RegistraServiziContratti() {
    Servizi::registra<ServiziContratti>(std::make_shared<ServiziContrattiRegistrati>());
}
