#pragma once
// How the subsystems reach one another. Each subsystem offers the others one
// services interface: an abstract class Servizi<Subsystem>, declared in the
// lowest tier whose code calls it, implemented by the subsystem and registered
// once, at start-up, in apps/main/main.cpp (tests register their own). A caller
// asks for it with Servizi::di<I>(); null means that this build does not have
// that subsystem yet, and the caller says "not available in this version" in
// the words its message has. See docs/SERVICES.md.

#include <memory>
#include <typeindex>

// The outcome of a choice window: a choice made, "Indietro" (back to the
// previous window), or the window closed without a choice.
enum class EsitoScelta { Scelto, Indietro, Annullato };

namespace Servizi {

namespace dettaglio {
void* trova(std::type_index tipo);
std::shared_ptr<void> metti(std::type_index tipo, std::shared_ptr<void> servizio);
}  // namespace dettaglio

// The registered implementation of the interface, or null.
template <class I>
I* di() {
    return static_cast<I*>(dettaglio::trova(std::type_index(typeid(I))));
}

// Registers (or, with null, removes) the implementation of the interface.
template <class I>
void registra(std::shared_ptr<I> servizio) {
    dettaglio::metti(std::type_index(typeid(I)), std::move(servizio));
}

// A registration for the length of a scope (tests): the earlier one comes back.
template <class I>
class InUso {
  public:
    explicit InUso(std::shared_ptr<I> servizio)
        : prima_(dettaglio::metti(std::type_index(typeid(I)), std::move(servizio))) {}
    ~InUso() { dettaglio::metti(std::type_index(typeid(I)), std::move(prima_)); }
    InUso(const InUso&) = delete;
    InUso& operator=(const InUso&) = delete;

  private:
    std::shared_ptr<void> prima_;
};

}  // namespace Servizi
