/*
 * Forwards the journal's renumbering and unlinking requests to DocumentoRicevuta on the caller's
 * own connection; RegistraServiziRicevute puts one shared instance in Servizi under the
 * ServiziRicevute interface.
 */
#include "invoices/ServiziRicevuteRegistrati.h"

#include "common/run/Servizi.h"
#include "invoices/DocumentoRicevuta.h"

void ServiziRicevuteRegistrati::RinumeraRegistrazione(db::Connection& c, int Anno, int Vecchio, int Nuovo) {
    DocumentoRicevuta::RinumeraRegistrazione(c, Anno, Vecchio, Nuovo);
}

void ServiziRicevuteRegistrati::ScollegaRegistrazione(db::Connection& c, int Anno, int NumPN) {
    DocumentoRicevuta::ScollegaRegistrazione(c, Anno, NumPN);
}

void RegistraServiziRicevute() {
    Servizi::registra<ServiziRicevute>(std::make_shared<ServiziRicevuteRegistrati>());
}
