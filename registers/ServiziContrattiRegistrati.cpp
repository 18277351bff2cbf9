/*
 * Answers each service call through a newly made register object, so nothing is kept between
 * calls; RegistraServiziContratti puts the single shared instance in place.
 */
#include "registers/ServiziContrattiRegistrati.h"

#include "common/run/Servizi.h"
#include "registers/claBeniMobili.h"
#include "registers/claCIG.h"
#include "registers/claContrattoCIG.h"

#include <memory>

QString ServiziContrattiRegistrati::ControllaCIG(const QString& CIG, int CliFor) {
    return claCIG().ControllaCIG(CIG, CliFor);
}

bool ServiziContrattiRegistrati::ElaboraAmmortamenti(int Anno) {
    // Made without a connection, so the choice falls to Globale::ConnessioneEnte.
    return claBeniMobili().ElaboraAmmortamenti(Anno);
}

std::shared_ptr<GridWriter> ServiziContrattiRegistrati::ScrittoreGriglia() {
    return std::make_shared<ScrittoreContrattiCIG>();
}

void RegistraServiziContratti() {
    Servizi::registra<ServiziContratti>(std::make_shared<ServiziContrattiRegistrati>());
}
