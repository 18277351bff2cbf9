#include "shell/CustodiaPassword.h"

#include "common/run/Seams.h"
#include "common/security/Segreti.h"

namespace CustodiaPassword {

QString Proteggi(const QString& password) {
    return Segreti::Cifra(password);
}

std::optional<QString> Leggi(const QString& memorizzata, const QString& impostazione) {
    const Segreti::Lettura l = Segreti::Decifra(memorizzata, Segreti::SenzaMarcatore::Codificato);
    if (l.esito == Segreti::Esito::Letto) return l.testo;
    Seams::prompt().warning(Segreti::Messaggio(l, impostazione));
    return std::nullopt;
}

}  // namespace CustodiaPassword
