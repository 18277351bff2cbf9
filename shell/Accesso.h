#pragma once
// Sign-in of an interactive run: the checks of the catalogue's user table behind
// the window "Identificazione utente".
//
// Passwords are compared with the stored salted hashes over the typed text
// trimmed and without case; a value of an older form signs its user in once and
// is replaced by a hash. Failed attempts never tell whether the user exists (the
// disabled-user message comes only after the right password) and each failure
// makes the next attempt wait a little longer. A user's failures are counted in
// the catalogue (TentativiFalliti, DataTentativoFallito), so the delay holds in a
// new window, a new run or on another workstation; a good password clears them.
// An empty stored password never signs anybody in.

#include "common/db/Db.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace Accesso {

// The status panel that shows the signed-in user.
inline constexpr int kPannelloUtente = 6;

// Steps run each time the sign-in window opens: the default user of a new
// catalogue becomes the administrator; the forced password change policy is
// introduced where it is not active yet; the run's FlAuth196 is set from the
// catalogue. Database errors skip the step they occur in.
void ApriAccesso(db::Connection& ditte);

// The installation's initial administrator password (a protected setting); empty
// when the installation has none.
QString PasswordIniziale();

}  // namespace Accesso

class claAccesso {
  public:
    // Opens the password-change window for a user; true when the password was changed.
    using CambioPassword = std::function<bool(const QString& utente)>;

    enum class Esito {
        Entrato,     // the identity of the run is filled
        NonEntrato,  // a rule ended the attempt (disabled user, change abandoned, error)
        Errato,      // wrong user or password
        Attendere,   // too soon after a failure: nothing was checked
    };

    explicit claAccesso(db::Connection& ditte);

    // One attempt (the OK of the window).
    [[nodiscard]] Esito Tentativo(const QString& utente, const QString& password,
                                  const CambioPassword& cambio);

    // "Reimposta password" is offered after any failed attempt with a user name.
    bool OffriReset() const { return offriReset_; }
    // The user name of the last failed attempt (the reset works on it).
    const QString& UtenteTentativo() const { return utenteTentativo_; }

    // Milliseconds before the next attempt is checked (0: now).
    qint64 Attesa() const;
    // Delay after the first failure, doubled at each further one up to 8 seconds.
    // Tests set it to 0.
    static void setAttesaBase(int ms);
    // The delay after that many failures in a row.
    static qint64 AttesaDopo(int fallimenti);

  private:
    // A failed attempt. An existing user's failures (fallimentiRegistrati: those
    // counted before this one, -1 for a user that does not exist) are counted in
    // the catalogue with the time of the last one.
    void fallito(const QString& utente, int fallimentiRegistrati);

    db::Connection& ditte_;
    int fallimenti_ = 0;
    QDateTime prossimo_;
    bool offriReset_ = false;
    QString utenteTentativo_;
};
