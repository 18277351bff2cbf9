/*
 * Keeps one map from interface type to type-erased service; the header's templates store and look
 * up under the same typeid(I), which keeps their cast back from void* valid.
 */
#include "common/run/Servizi.h"

#include <unordered_map>

namespace Servizi::dettaglio {

namespace {
std::unordered_map<std::type_index, std::shared_ptr<void>>& registro() {
    static std::unordered_map<std::type_index, std::shared_ptr<void>> r;
    return r;
}
}  // namespace

void* trova(std::type_index tipo) {
    const auto it = registro().find(tipo);
    // A removed service leaves a null entry, which also yields null; the pointer returned shares
    // no ownership.
    return it == registro().end() ? nullptr : it->second.get();
}

std::shared_ptr<void> metti(std::type_index tipo, std::shared_ptr<void> servizio) {
    std::shared_ptr<void>& posto = registro()[tipo];
    // Taken out before the overwrite, so InUso can restore it later; null when the type was new.
    std::shared_ptr<void> prima = std::move(posto);
    posto = std::move(servizio);
    return prima;
}

}  // namespace Servizi::dettaglio
