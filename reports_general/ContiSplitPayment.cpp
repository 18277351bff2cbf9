/*
 * Guides the creation of the split-payment accounts from a withholding chapter picked as template.
 * ControllaModello judges the picked row by its texts alone, while Crea checks its input, looks
 * for accounts already in PianoDeiContiF, asks for confirmation and leaves the writing to claPdcF.
 * Crea does not call ControllaModello, so that check belongs to the caller. Each refusal shown by
 * Crea returns nothing.
 */
#include "reports_general/ContiSplitPayment.h"

#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace ContiSplitPayment {

namespace {

// The values are bound by position, so a key list must hold Tipo, Titolo, Categoria, Capitolo and
// Voce in this order.
const QString kChiaveSplitF = u"Tipo = ? AND Titolo = ? AND Categoria = ? AND Capitolo = ? AND Voce = ?"_s;

// The description of the account of the code given, or nothing.
std::optional<QString> descrizioneContoF(db::Connection& c, const QVariantList& chiave) {
    db::Query q = c.query(u"SELECT Descrizione FROM PianoDeiContiF WHERE "_s + kChiaveSplitF, chiave);
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

}  // namespace

QString ControllaModello(const QString& descrizione, int voce) {
    // Compared in lower case, so "RITENUTE IRPEF" passes. This test comes first: an item with an
    // unsuitable description gets this message, not the one about items.
    if (!descrizione.toLower().contains(u"ritenut"_s))
        return u"Attenzione, il conto selezionato non è una ritenuta!"_s;
    if (voce != 0)
        return u"Attenzione, il conto selezionato corrisponde ad un sottocapitolo (voce). La creazione "
               u"automatica "
               u"del conto è prevista solo per i capitoli."_s;
    return {};
}

std::optional<Capitolo> Crea(const std::optional<Capitolo>& modello, int n, const QString& descrizione) {
    Prompt& prompt = Seams::prompt();
    if (!modello || modello->Tipo.isEmpty()) {
        prompt.error(u"Nessun conto selezionato!"_s);
        return std::nullopt;
    }
    if (n <= 0) {
        prompt.error(u"Nessun codice di capitolo inserito!"_s);
        return std::nullopt;
    }
    db::Connection& c = Globale::ConnessioneEnte();
    const Capitolo& m = *modello;
    try {
        // The new revenue key differs from the template's only in the chapter number: template
        // E/9/1/20/0 with n = 35 looks for E/9/1/35/0. An existing account there is a refusal,
        // with no option to go on.
        const QVariantList nuovoE{u"E"_s, m.Titolo, m.Categoria, n, m.Voce};
        if (auto esiste = descrizioneContoF(c, nuovoE)) {
            prompt.error(u"Attenzione, esiste già un conto con il capitolo indicato ("_s + *esiste + u")!"_s);
            return std::nullopt;
        }
        {
            db::Query q = c.query(
                u"SELECT Descrizione FROM PianoDeiContiF WHERE Tipo = 'E' AND Natura = 'D' AND Capitolo <> 0 "
                u"AND "
                u"LOWER(Descrizione) LIKE '%split%' ORDER BY Titolo, Categoria, Capitolo, Voce"_s);
            if (q.next()) {
                const QString d = q.text(0);
                // Releases the query before the message box, so no result set stays open while the
                // user decides; the description was taken out above for this reason.
                q = db::Query();
                if (prompt.message(u"Attenzione, esiste già un conto Split Payment tra le partite di giro in "
                                   u"entrata ("_s +
                                       d + u"). Continuo?"_s,
                                   Buttons::YesNo, Icon::Warning) != Answer::Yes)
                    return std::nullopt;
            }
        }
        if (!prompt.yes(u"Confermi la creazione dei nuovi conti 'IVA Split Payment'?"_s)) return std::nullopt;

        const QString rifiuto =
            claPdcF::CreaContiSplitPayment(c, m.Titolo, m.Categoria, m.Capitolo, m.Voce, n, descrizione);
        // An empty text means success; anything else is the reason for the refusal, shown as it
        // stands.
        if (!rifiuto.isEmpty()) {
            prompt.error(rifiuto);
            return std::nullopt;
        }
        prompt.info(u"Conti creati correttamente"_s);
        return Capitolo{u"E"_s, m.Titolo, m.Categoria, n, m.Voce};
    } catch (const std::exception& e) {
        // An InfrastructureError carries its own message in text(), which is preferred to what().
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        prompt.error(u"Si è verificato un errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

}  // namespace ContiSplitPayment
