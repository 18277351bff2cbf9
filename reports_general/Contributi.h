#pragma once
// The members' yearly fees over a range of years, in the work table
// TmpContributi of the entity connection: for each member (a party with a
// member code) registered by the end year, its contributions of the range
// that fall in its last year (the end year, or its year of cancellation) or
// were paid in it, each with the amount of that year's fee service, and on
// request the years after its last contribution not paid at all.

#include <QString>

class claTabPrestazione;

namespace db {
class Connection;
}

namespace StampeGenerali {

// The service of a member's yearly fee: "Q" + member code + "AP" for a year
// before the working year `annoCorrente`, "AN" for it and later.
QString CodicePrestazioneQuota(const QString& socio, int anno, int annoCorrente);
// Loads that service into `prestazione`; a missing one says "Attenzione,
// nessuna presetazione trovata col codice <code>" and gives false.
bool CercaPrestazioneQuota(const QString& socio, int anno, int annoCorrente, claTabPrestazione& prestazione);

struct AnniContributi {
    int dal = 0, al = 0;             // "Dall'anno", "All'anno"
    int annoCorrente = 0;            // the working year (which service, AP or AN)
    bool soloNonCancellati = false;  // the defaulters' list: members never cancelled
    bool conAnniNonVersati = false;  // add the years not paid
};

// Rebuilds TmpContributi. False when it stops (a fee service missing, or an
// error, both told to the user); the table is then dropped, so nothing prints.
bool ElaboraContributi(db::Connection& c, const AnniContributi& a);

}  // namespace StampeGenerali
