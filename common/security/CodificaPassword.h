#pragma once
// The keyless scramble that older installations used for the passwords they
// keep: each character's Windows-1252 code doubled. It hides nothing; it is kept
// only so that values stored in that form can still be read (and then rewritten
// in a protected form: Password for sign-in passwords, Segreti for the secrets
// the program must recover).

#include <QChar>
#include <QString>

namespace Condivisa {

// The character (code 254, "þ") that marks a stored value as scrambled.
inline constexpr QChar MarcatorePassword = QChar(0x00FE);

// Each character's code doubled; characters of code 128 or more (and those the
// code page lacks) have no doubled form and are left out.
QString CodificaPassword(const QString& chiaro);

// Each character's code halved, a half going to the even code.
QString DecodificaPassword(const QString& codificato);

}  // namespace Condivisa
