/*
 * Holds the program's one DatabaseMaker in a function-local static: set() installs or replaces it,
 * and get() throws an InfrastructureError while there is none.
 */
#include "common/DatabaseMaker.h"

#include "common/Errors.h"

namespace DatabaseMakers {
namespace {
std::unique_ptr<DatabaseMaker>& slot() {
    static std::unique_ptr<DatabaseMaker> m;
    return m;
}
}  // namespace

DatabaseMaker& get() {
    if (!slot()) throw InfrastructureError(QStringLiteral("Creazione dei database non disponibile"));
    return *slot();
}
bool registered() { return slot() != nullptr; }
void set(std::unique_ptr<DatabaseMaker> maker) { slot() = std::move(maker); }
}  // namespace DatabaseMakers
