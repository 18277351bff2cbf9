/*
 * Signs a user in against the table Utenti and applies the policy of forced password change.
 * ApriAccesso comes first: it sets FlAuth196 in the run state, and Tentativo reads that flag to
 * decide whether first access, disuse and password age are checked. Tentativo goes through waiting
 * time, user, password, disabled flag and expiry in that order, and fills the run's current user
 * only after all of them. A wrong user or password ends in fallito, which sets the time of the
 * next attempt; Attesa measures what is left of it.
 */
#include "shell/Accesso.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/security/CodificaPassword.h"
#include "common/security/Password.h"
#include "common/values/Dates.h"
#include "common/values/TestoEtichettato.h"
#include "shell/CustodiaPassword.h"

#include <algorithm>

namespace {

// Milliseconds after a first failure. Shared by all claAccesso objects of the process and changed
// through setAttesaBase.
int attesaBase = 500;
constexpr int kAttesaMassima = 8000;

const QString kGdpr = QStringLiteral(
    "Gentile utente, al fine di rafforzare il presidio di sicurezza applicativa ed in conformità alle linee "
    "guida "
    "delineate dal regolamento europeo EU 679/2016 (GDPR), comunichiamo che diventa necessario procedere al "
    "cambio "
    "forzato della password periodicamente. ");

// A hash that no password matches, checked when the user does not exist so that
// a missing user costs the same time as a wrong password.
const QString& hashFittizio() {
    static const QString h = Password::Hash(QStringLiteral("\x01 nessun utente"));
    return h;
}

// Time comes from the clock seam, so a substituted clock governs the delays and the stored times
// alike.
QDateTime adesso() {
    return Seams::clock().now();
}

}  // namespace

namespace Accesso {

// A setting that cannot be read gives the same empty text as a missing one, and ApriAccesso then
// leaves the default user as it is.
QString PasswordIniziale() {
    return CustodiaPassword::Leggi(
               Impostazioni::leggi(QStringLiteral("Options"), QStringLiteral("PasswordIniziale")).toString(),
               QStringLiteral("Options/PasswordIniziale"))
        .value_or(QString());
}

void ApriAccesso(db::Connection& ditte) {
    RunState& r = Globale::Run();
    // 1. The one user of an empty catalogue becomes the administrator.
    try {
        // This step has its own try block, so a database error here does not keep the policy below
        // from being applied.
        const QString iniziale = PasswordIniziale();
        if (!Password::Normalizza(iniziale).isEmpty() &&
            ditte.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Utenti WHERE Utente = ?"),
                            {QStringLiteral("Utente")}) > 0) {
            // Renaming the user also makes the step run once: at the next opening the count of
            // users called Utente is 0. FlNuovo asks for a new password at the first sign-in while
            // the policy is active.
            db::RecordWriter(ditte, QStringLiteral("Utenti"))
                .set(QStringLiteral("Utente"), QStringLiteral("SYSADM"))
                .set(QStringLiteral("Administrator"), true)
                .set(QStringLiteral("Password"), Password::Hash(iniziale))
                .set(QStringLiteral("FlNuovo"), true)
                .update(QStringLiteral("Utente = ?"), {QStringLiteral("Utente")});
        }
    } catch (const InfrastructureError&) {
    }
    // 2-6. The policy of forced password change.
    try {
        auto q = ditte.query(QStringLiteral("SELECT FlAuth196, Dati FROM Config"));
        // With no row in Config the policy starts active at once, without notice or question.
        if (!q.next()) {
            db::RecordWriter(ditte, QStringLiteral("Config")).set(QStringLiteral("FlAuth196"), true).insert();
            r.UtenteCorrente.FlAuth196 = true;
            return;
        }
        bool attiva = q.flag(QStringLiteral("FlAuth196"));
        QString dati = q.text(QStringLiteral("Dati"));
        // Releases the result set before the prompts and the writes on the same connection. The
        // flag and the text were copied out first.
        q = db::Query(QSqlQuery());
        if (!attiva) {
            const QDate oggi = Seams::today();
            QDate scadenza;
            QString valore;
            bool leggibile = true;
            // The deadline is kept as the tag AvvisoPwd inside the text column Dati. A date that
            // cannot be parsed shows an error and leaves both Config and the inactive policy
            // unchanged.
            if (Condivisa::LeggiTag(dati, QStringLiteral("AvvisoPwd"), valore)) {
                const auto d = Date::parse(valore.trimmed());
                if (d) {
                    scadenza = *d;
                } else {
                    leggibile = false;
                    Seams::prompt().error(
                        QStringLiteral("Attenzione, errore durante la lettura dei parametri di sicurezza!"));
                }
            } else {
                // The first opening without the tag starts a notice of ten days: on 1 March the
                // deadline becomes 11 March, and it is saved so that later openings count towards
                // the same day.
                scadenza = oggi.addDays(10);
                Condivisa::ScriviTag(dati, QStringLiteral("AvvisoPwd"), Date::format(scadenza));
                // Config is treated as a table of one row, hence the condition that matches
                // everything.
                db::RecordWriter(ditte, QStringLiteral("Config"))
                    .set(QStringLiteral("Dati"), dati)
                    .update(QStringLiteral("1 = 1"));
            }
            if (leggibile) {
                // With a deadline of 11 March, an opening on 10 March still asks, with No as the
                // default; one on 11 March skips the question and activates the policy.
                if (scadenza > oggi) {
                    const Answer a = Seams::prompt().message(
                        kGdpr +
                            QStringLiteral(
                                "Dal momento dell'attivazione, l'operazione di cambio della password sarà "
                                "obbligatoria ogni 90 giorni. Ti ricordiamo che puoi avviare il cambio "
                                "della password sin da ora, in anticipo sulla scadenza fissata per il "
                                "prossimo ") +
                            Date::format(scadenza) +
                            QStringLiteral(
                                "\nVuoi attivare ora la procedura di cambio forzato della password?"),
                        Buttons::YesNo, Icon::Question, {}, Answer::No);
                    // Moving the deadline to today lets the next condition do the activation, so
                    // consent and expiry share the same code.
                    if (a == Answer::Yes) scadenza = oggi;
                }
                if (scadenza <= oggi) {
                    db::RecordWriter(ditte, QStringLiteral("Config"))
                        .set(QStringLiteral("FlAuth196"), true)
                        .update(QStringLiteral("1 = 1"));
                    attiva = true;
                    Seams::prompt().warning(kGdpr +
                                            QStringLiteral("Da questo momento, l'operazione di cambio della "
                                                           "password sarà obbligatoria ogni 90 giorni."));
                }
            }
        }
        // Also reached with the policy still inactive, so the run state follows the catalogue in
        // both cases.
        r.UtenteCorrente.FlAuth196 = attiva;
    } catch (const InfrastructureError&) {
    }
}

}  // namespace Accesso

// Negative values become 0, and a base of 0 makes every delay 0.
void claAccesso::setAttesaBase(int ms) {
    attesaBase = std::max(0, ms);
}

// With the base of 500 the delays are 500, 1000, 2000, 4000 and 8000 ms for one to five failures;
// the sixth would be 16000 and is cut to 8000. The shift stops at 10 so that a large count from
// the catalogue cannot overflow it.
qint64 claAccesso::AttesaDopo(int fallimenti) {
    if (fallimenti <= 0) return 0;
    return std::min<qint64>(qint64(attesaBase) << std::min(fallimenti - 1, 10), kAttesaMassima);
}

claAccesso::claAccesso(db::Connection& ditte) : ditte_(ditte) {}

qint64 claAccesso::Attesa() const {
    // An unset time means that no failure is pending.
    if (!prossimo_.isValid()) return 0;
    // A time of another workstation's clock that lies ahead never makes the wait longer than the longest
    // delay.
    return std::clamp<qint64>(adesso().msecsTo(prossimo_), 0, kAttesaMassima);
}

// Sets the wait, the name for the reset and the message, which is the same for an unknown user and
// a wrong password.
void claAccesso::fallito(const QString& utente, int fallimentiRegistrati) {
    const QDateTime ora = adesso();
    // This object's own count, which sets the delay when the user does not exist. For an existing
    // user it is replaced by the catalogue's: 3 recorded failures make this the fourth, so 4000
    // ms.
    int n = ++fallimenti_;
    if (!utente.isEmpty() && fallimentiRegistrati >= 0) {
        // Counted in the catalogue, so the delay holds in any window, run or workstation.
        n = fallimentiRegistrati + 1;
        try {
            // The database adds the 1 itself, so failures at two workstations at the same moment
            // both count, and COALESCE lets a null start from 0. If the update fails, the wait in
            // this object still applies.
            ditte_.exec(
                QStringLiteral("UPDATE Utenti SET TentativiFalliti = COALESCE(TentativiFalliti, 0) + 1, "
                               "DataTentativoFallito = ? WHERE Utente = ?"),
                {ora, utente});
        } catch (const InfrastructureError&) {
        }
    }
    prossimo_ = ora.addMSecs(AttesaDopo(n));
    utenteTentativo_ = utente;
    offriReset_ = !utente.isEmpty();
    Seams::prompt().warning(QStringLiteral("Utente e/o password d'accesso errati!"));
}

claAccesso::Esito claAccesso::Tentativo(const QString& utenteDigitato, const QString& password,
                                        const CambioPassword& cambio) {
    if (Attesa() > 0) return Esito::Attendere;
    // Cleared only after the waiting check, so an offer made by the last failure stays while the
    // user waits.
    offriReset_ = false;
    // The look-up uses the trimmed name in capitals: " rossi " is searched as ROSSI.
    const QString utente = utenteDigitato.trimmed().toUpper();
    RunState& r = Globale::Run();
    try {
        auto q = ditte_.query(QStringLiteral("SELECT * FROM Utenti WHERE Utente = ?"), {utente});
        if (utente.isEmpty() || !q.next()) {
            (void)Password::VerificaHash(password, hashFittizio());
            // The -1 keeps the failure out of the catalogue, where it has no row to be counted on.
            fallito(utente, -1);
            return Esito::Errato;
        }
        const QString nome = q.text(QStringLiteral("Utente"));
        const QString gruppo = q.text(QStringLiteral("Gruppo"));
        const bool admin = q.flag(QStringLiteral("Administrator"));
        const bool nuovo = q.flag(QStringLiteral("FlNuovo"));
        const bool disabilitato = q.flag(QStringLiteral("FlDisabilitato"));
        const bool autorizza = q.flag(QStringLiteral("FlAutorizza"));
        const bool soloLettura = q.flag(QStringLiteral("FlSoloVisualizzazione"));
        const QDateTime dataAccesso = q.dateTime(QStringLiteral("DataAccesso"));
        const QDateTime dataPassword = q.dateTime(QStringLiteral("DataPassword"));
        const QString memorizzata = q.text(QStringLiteral("Password"));
        const int falliti = int(q.integer(QStringLiteral("TentativiFalliti")));
        const QDateTime ultimoFallito = q.dateTime(QStringLiteral("DataTentativoFallito"));
        // Everything needed was copied above, because the steps below write to the same table and
        // may open the password window.
        q = db::Query(QSqlQuery());
        utenteTentativo_ = nome;

        // Failures counted by earlier windows, runs or workstations.
        if (falliti > 0 && ultimoFallito.isValid()) {
            // Recomputed from the catalogue, replacing any time held in this object. With 3
            // failures recorded, an attempt 1.5 seconds after the last one falls within the 2000
            // ms and returns before the password is compared.
            prossimo_ = ultimoFallito.addMSecs(AttesaDopo(falliti));
            if (Attesa() > 0) return Esito::Attendere;
        }

        const Password::Verifica v = Password::VerificaPassword(password, memorizzata);
        // A user without a stored password is turned away without counting a failure, so no new
        // delay follows.
        if (v.esito == Password::EsitoVerifica::Vuota) {
            Seams::prompt().warning(
                QStringLiteral("Per questo utente non è registrata alcuna password: chiedere a un "
                               "amministratore di reimpostarla."));
            return Esito::NonEntrato;
        }
        if (v.esito == Password::EsitoVerifica::Errata) {
            fallito(nome, falliti);
            return Esito::Errato;
        }
        // The right password clears the failures even when a later rule still refuses entry, for
        // instance for a disabled user.
        fallimenti_ = 0;
        prossimo_ = QDateTime();
        if (falliti > 0 || ultimoFallito.isValid())
            db::RecordWriter(ditte_, QStringLiteral("Utenti"))
                .set(QStringLiteral("TentativiFalliti"), 0)
                .set(QStringLiteral("DataTentativoFallito"), QVariant())
                .update(QStringLiteral("Utente = ?"), {nome});
        // The stored value was of an older form; its replacement is saved at once and does not
        // depend on the checks that follow.
        if (v.esito == Password::EsitoVerifica::CorrettaDaRiscrivere) {
            db::RecordWriter(ditte_, QStringLiteral("Utenti"))
                .set(QStringLiteral("Password"), v.nuovoValore)
                .update(QStringLiteral("Utente = ?"), {nome});
        }
        if (disabilitato) {
            Seams::prompt().warning(QStringLiteral("Questo utente è stato disabilitato!"));
            return Esito::NonEntrato;
        }
        // With the policy inactive, a new user, a long absence and an old password are all let
        // through.
        if (r.UtenteCorrente.FlAuth196) {
            const QDate oggi = Seams::today();
            if (nuovo) {
                Seams::prompt().info(
                    QStringLiteral("Questa è la prima volta che accedi alla procedura. Per ragioni "
                                   "di sicurezza devi cambiare la chiave al primo accesso."));
                // A missing callback counts as a refused change. FlNuovo is cleared only after a
                // successful one, so an abandoned change is asked for again at the next sign-in.
                if (!cambio || !cambio(nome)) return Esito::NonEntrato;
                db::RecordWriter(ditte_, QStringLiteral("Utenti"))
                    .set(QStringLiteral("FlNuovo"), false)
                    .update(QStringLiteral("Utente = ?"), {nome});
            } else {
                // A last access on 1 January 2025 reaches 180 days on 30 June. A user with no
                // recorded access counts as expired too; administrators are exempt. The flag
                // written here makes later attempts stop at the disabled check above.
                if (!admin && (!dataAccesso.isValid() || dataAccesso.date().daysTo(oggi) >= 180)) {
                    Seams::prompt().info(
                        QStringLiteral("La chiave inserita è inutilizzata per più di 6 mesi. Per "
                                       "ragioni di sicurezza è stata disabilitata."));
                    db::RecordWriter(ditte_, QStringLiteral("Utenti"))
                        .set(QStringLiteral("FlDisabilitato"), true)
                        .update(QStringLiteral("Utente = ?"), {nome});
                    return Esito::NonEntrato;
                }
                // Applies to administrators as well. A password dated 1 January 2025 expires on 1
                // April, and a missing date counts as expired.
                if (!dataPassword.isValid() || dataPassword.date().daysTo(oggi) >= 90) {
                    Seams::prompt().info(
                        QStringLiteral("La chiave attualmente in uso è scaduta. Per ragioni di "
                                       "sicurezza devi cambiare la chiave di accesso almeno ogni 90 "
                                       "giorni."));
                    if (!cambio || !cambio(nome)) return Esito::NonEntrato;
                }
            }
        }
        // Signed in.
        UtenteCorrenteInfo& u = r.UtenteCorrente;
        u.Nome = nome;
        u.Gruppo = gruppo;
        u.FlAdmin = admin;
        u.FlAutorizza = autorizza;
        u.FlSoloLettura = soloLettura;
        Seams::progress().setStatus(Accesso::kPannelloUtente, QStringLiteral("Utente: ") + nome);
        // Restarts the 180 days of disuse. It is written only for a completed sign-in, so refused
        // attempts do not extend them.
        db::RecordWriter(ditte_, QStringLiteral("Utenti"))
            .set(QStringLiteral("DataAccesso"), adesso())
            .update(QStringLiteral("Utente = ?"), {nome});
        offriReset_ = false;
        return Esito::Entrato;
    } catch (const InfrastructureError& e) {
        // After a database error no password reset is offered, since the attempt says nothing
        // about the password.
        offriReset_ = false;
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: \n") + e.text());
        return Esito::NonEntrato;
    }
}
