#include "body/Sincronizzazione.h"

#include "common/run/RunState.h"
#include "common/run/ServiziSottosistemi.h"

namespace claSincro {

bool& SincroAttivo() {
    return Globale::Run().FlSincroAttivo;
}

bool CtrlTabellaSincro(const QString& tabella, bool figlio) {
    ServiziTabelle* s = Servizi::di<ServiziTabelle>();
    return s && s->CtrlTabellaSincro(tabella, figlio);
}

void SincronizzaTabella(const QString& tabella) {
    if (ServiziTabelle* s = Servizi::di<ServiziTabelle>()) s->SincronizzaTabella(tabella);
}

}  // namespace claSincro
