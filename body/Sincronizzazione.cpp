#include "body/Sincronizzazione.h"

namespace claSincro {

Funzioni& funzioni() {
    static Funzioni f;
    return f;
}

bool& SincroAttivo() {
    static bool attivo = false;
    return attivo;
}

bool CtrlTabellaSincro(const QString& tabella, bool figlio) {
    return funzioni().CtrlTabellaSincro && funzioni().CtrlTabellaSincro(tabella, figlio);
}

void SincronizzaTabella(const QString& tabella) {
    if (funzioni().SincronizzaTabella) funzioni().SincronizzaTabella(tabella);
}

}  // namespace claSincro
