#include "body/Sincronizzazione.h"

#include "common/run/RunState.h"
#include "common/run/ServiziSottosistemi.h"

namespace claSincro {

bool& SincroAttivo() {
    return Globale::Run().FlSincroAttivo;
}

bool CtrlTabellaSincro(const QString& tabella, int tipo) {
    ServiziTabelle* s = Servizi::di<ServiziTabelle>();
    return s && s->CtrlTabellaSincro(tabella, tipo);
}

bool CtrlTabellaSincro(const QString& tabella, bool figlio) {
    return CtrlTabellaSincro(tabella, figlio ? 2 : 1);
}

void SincronizzaTabella(const QString& tabella, const QVariant& codice) {
    if (ServiziTabelle* s = Servizi::di<ServiziTabelle>()) s->SincronizzaTabella(tabella, codice);
}

}  // namespace claSincro
