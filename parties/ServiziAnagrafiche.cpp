#include "parties/ServiziAnagrafiche.h"

#include "common/run/FontiValueList.h"
#include "parties/claCliFor.h"

QVector<VoceCliFor> ServiziAnagrafiche::CliFor(db::Connection& c) {
    return Globale::CliForDaTabella(c);
}

QByteArray ServiziAnagrafiche::FirmaCliFor(db::Connection& c) {
    return Globale::FirmaCliForDaTabella(c);
}

bool ServiziAnagrafiche::AggiornaIscrittiKUVAS() {
    return claCliFor().AggiornaIscrittiKUVAS();
}
