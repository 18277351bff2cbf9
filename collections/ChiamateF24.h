#pragma once
// What the F24 readings write in the member register, as calls of the outbox
// made after the entity's commit: a flow posted (FlElaborato -1) and a payment
// bound to its member. Both are harmless to repeat.

#include <QJsonObject>
#include <QString>

namespace Chiamate {

extern const QString kF24FlussoElaborato;
extern const QString kF24AssociaAnagrafica;

QJsonObject DatiFlussoF24(const QString& codFlusso);
QJsonObject DatiAssociazioneF24(qint64 idDettaglio, qint64 idAnagrafica);

}  // namespace Chiamate

// Registers the two kinds with the outbox.
void RegistraChiamateF24();
