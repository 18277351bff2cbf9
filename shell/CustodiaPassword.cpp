#include "shell/CustodiaPassword.h"

#include "common/Segreti.h"

namespace CustodiaPassword {

QString Proteggi(const QString& password) { return Segreti::Cifra(password); }

QString Leggi(const QString& memorizzata) {
    const Segreti::Lettura l = Segreti::Decifra(memorizzata, Segreti::SenzaMarcatore::Codificato);
    return l.esito == Segreti::Esito::Letto ? l.testo : QString();
}

}  // namespace CustodiaPassword
