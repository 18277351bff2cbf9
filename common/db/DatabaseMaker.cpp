#include "common/db/DatabaseMaker.h"

#include "common/run/Errors.h"
#include "common/run/Servizi.h"

namespace DatabaseMakers {
// The updaters' service, kept in the one registry of the subsystems' services.
DatabaseMaker& get() {
    DatabaseMaker* m = Servizi::di<DatabaseMaker>();
    if (!m) throw InfrastructureError(QStringLiteral("Creazione dei database non disponibile"));
    return *m;
}
bool registered() {
    return Servizi::di<DatabaseMaker>() != nullptr;
}
void set(std::unique_ptr<DatabaseMaker> maker) {
    Servizi::registra<DatabaseMaker>(std::shared_ptr<DatabaseMaker>(std::move(maker)));
}
}  // namespace DatabaseMakers
