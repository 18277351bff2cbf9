#include "shell/CustodiaPassword.h"

#include "common/run/Seams.h"
#include "common/security/CodificaPassword.h"
#include "common/security/Segreti.h"
#include "common/values/Cp1252.h"

namespace CustodiaPassword {

namespace {

// The scramble of older installations doubles the code of each character, so it
// holds only even codes from 64 up: a value without a marker that holds any
// other character was typed in clear text.
bool inChiaro(const QString& memorizzata) {
    if (memorizzata.isEmpty() || Segreti::IsCifrato(memorizzata) ||
        memorizzata.startsWith(Condivisa::MarcatorePassword))
        return false;
    for (QChar c : memorizzata) {
        const int codice = Cp1252::code(c);
        if (codice < 64 || codice % 2 != 0) return true;
    }
    return false;
}

}  // namespace

QString Proteggi(const QString& password) {
    return Segreti::Cifra(password);
}

std::optional<QString> Leggi(const QString& memorizzata, const QString& impostazione) {
    if (inChiaro(memorizzata)) {
        Seams::prompt().warning(
            QStringLiteral("L'impostazione ") + impostazione +
            QStringLiteral(" contiene una password in chiaro, che non viene usata: le password non si "
                           "scrivono nel file delle impostazioni. Toglierla e inserire la password nella "
                           "finestra \"Opzioni di Connessione al Database\", che la salva protetta, oppure "
                           "darla con la variabile PGPASSWORD o nel file ~/.pgpass."));
        return std::nullopt;
    }
    const Segreti::Lettura l = Segreti::Decifra(memorizzata, Segreti::SenzaMarcatore::Codificato);
    if (l.esito == Segreti::Esito::Letto) return l.testo;
    Seams::prompt().warning(Segreti::Messaggio(l, impostazione));
    return std::nullopt;
}

}  // namespace CustodiaPassword
