/*
 * Defines two kinds of outbox call that write to the F24 register. The Dati functions build the
 * stored data, and the matching handler later reads it back under the same names, so both sides
 * must change together. Both handlers end in aggiorna, which turns the number of rows touched into
 * done or refused.
 */
#include "collections/ChiamateF24.h"

#include "collections/FlussiF24.h"
#include "common/db/Db.h"
#include "common/run/CodaChiamate.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace Chiamate {

const QString kF24FlussoElaborato = u"F24FlussoElaborato"_s;
const QString kF24AssociaAnagrafica = u"F24AssociaAnagrafica"_s;

QJsonObject DatiFlussoF24(const QString& codFlusso) {
    return {{u"flusso"_s, codFlusso}};
}

// The ids are stored as decimal text because associaAnagrafica reads them as text before
// converting them.
QJsonObject DatiAssociazioneF24(qint64 idDettaglio, qint64 idAnagrafica) {
    return {{u"dettaglio"_s, QString::number(idDettaglio)}, {u"anagrafica"_s, QString::number(idAnagrafica)}};
}

namespace {

// One statement on a writable opening of the register; a row it does not find
// is a refusal, an opening that fails a failure to reach it.
Risultato aggiorna(const QString& sql, const QVariantList& valori, const QString& fatto,
                   const QString& mancante) {
    // The register has its own connection, closed on return; the handlers leave the one they are
    // given unused.
    std::unique_ptr<db::Connection> reg;
    Riscossioni::ApriRegistroF24(reg, true);
    if (reg->exec(sql, valori) == 0) return Rifiutato(mancante);
    return Fatto(fatto);
}

Risultato flussoElaborato(db::Connection&, const Riga& r) {
    // The code is bound exactly as stored; only the messages trim it.
    const QString flusso = r.dati.value(u"flusso"_s).toString();
    return aggiorna(u"UPDATE F24Flusso SET FlElaborato = -1 WHERE CodFlusso = ?"_s, {flusso},
                    u"Flusso "_s + flusso.trimmed() + u" contabilizzato"_s,
                    u"Flusso "_s + flusso.trimmed() + u" non trovato su Trelisco"_s);
}

Risultato associaAnagrafica(db::Connection&, const Riga& r) {
    const qint64 dettaglio = r.dati.value(u"dettaglio"_s).toString().toLongLong();
    const qint64 anagrafica = r.dati.value(u"anagrafica"_s).toString().toLongLong();
    // The values follow the placeholders: the member for SET comes first, then the detail for
    // WHERE.
    return aggiorna(
        u"UPDATE F24Dettaglio SET IDAnagrafica = ? WHERE IDDettaglio = ?"_s, {anagrafica, dettaglio},
        u"ID "_s + QString::number(dettaglio) + u" associato all'anagrafica "_s + QString::number(anagrafica),
        u"ID "_s + QString::number(dettaglio) + u" non trovato sul dettaglio F24"_s);
}

}  // namespace

}  // namespace Chiamate

void RegistraChiamateF24() {
    using namespace Chiamate;
    RegistraTipo(
        {kF24FlussoElaborato, u"Flusso F24 contabilizzato su Trelisco"_s, true, flussoElaborato, {}});
    RegistraTipo({kF24AssociaAnagrafica,
                  u"Versamento F24 associato all'anagrafica su Trelisco"_s,
                  true,
                  associaAnagrafica,
                  {}});
}
