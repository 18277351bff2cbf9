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

const MappaRecord<claTabCod>& mappa() {
    return kMappa;
}

}  // namespace TabelleCodici
