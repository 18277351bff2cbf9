#include "lookups/TabelleCodici.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

namespace {

const MappaRecord<claTabCod> kMappa("claTabCod", "TabCdR",
                                    {
                                        {"Codice", &claTabCod::Codice},
                                        {"Descrizione", &claTabCod::Descrizione},
                                    });

}  // namespace

namespace TabelleCodici {

db::Connection& connessione(db::Connection* cn) {
    if (cn) return *cn;
    if (!Globale::Run().cnAzienda) throw InfrastructureError(u"Nessuna azienda aperta"_s);
    return *Globale::Run().cnAzienda;
}

const MappaRecord<claTabCod>& mappa() {
    return kMappa;
}

}  // namespace TabelleCodici
