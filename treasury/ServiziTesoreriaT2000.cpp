/*
 * Offers the treasury export to the rest of the program as a registered service. Each order is
 * added through a fresh claT2000 that receives its list number before the call, so no state passes
 * from one order to the next.
 */
#include "treasury/ServiziTesoreriaT2000.h"

#include "common/run/Servizi.h"
#include "treasury/claOI.h"
#include "treasury/claT2000.h"

std::optional<QString> ServiziTesoreriaT2000::TrovaNomeFile(const QString& proposto) {
    // claT2000 changes the name in place, so it works on a copy and the proposed name stays
    // untouched.
    QString nome = proposto;
    if (!claT2000::TrovaNomeFile(nome)) return std::nullopt;
    return nome;
}

bool ServiziTesoreriaT2000::AggiungiMandato(const QString& file, int Serie, int NumReg, int Distinta) {
    claT2000 t;
    t.Distinta = Distinta;
    return t.AggiungiMandato(file, Serie, NumReg, false);
}

bool ServiziTesoreriaT2000::AggiungiReversale(const QString& file, int Serie, int NumReg, int Distinta,
                                              bool NoMsg) {
    claT2000 t;
    t.Distinta = Distinta;
    return t.AggiungiReversale(file, Serie, NumReg, false, NoMsg);
}

void ServiziTesoreriaT2000::RiprendiFlussiOI() {
    claOI::RiprendiFlussi();
}

void RegistraServiziTesoreria() {
    Servizi::registra<ServiziTesoreria>(std::make_shared<ServiziTesoreriaT2000>());
}
