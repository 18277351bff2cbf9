// Sign-in, password change and reset over a real catalogue of either kind.

#include "common/security/ChiaviInstallazione.h"
#include "common/security/CodificaPassword.h"
#include "common/security/FileChiave.h"
#include "common/security/Password.h"
#include "common/values/Dates.h"
#include "common/values/TestoEtichettato.h"
#include "shell/Accesso.h"
#include "shell/CambioPassword.h"
#include "shell/CodiceReset.h"
#include "shell/tests/Catalogo.h"

using fixture::ConCatalogo;
using Esito = claAccesso::Esito;

namespace {

// The one text expected for a wrong password, an unknown user and a disabled user with a wrong
// password.
const QString kErrato = QStringLiteral("Utente e/o password d'accesso errati!");

// Shared ground for the sign-in, change and reset tests: it adds users to the fixture's catalogue,
// reads their columns back and counts the requests to change a password.
class AccessoUtente : public ConCatalogo {
  protected:
    void SetUp() override {
        ConCatalogo::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before going on.
        if (IsSkipped()) return;
        // With no base delay, tests that fail several times in a row get Errato and not Attendere.
        // The tests about the delay set their own base.
        claAccesso::setAttesaBase(0);
    }
    void TearDown() override {
        // The base is a static setting shared by all tests of the process, so a value changed by
        // one test would otherwise reach the next.
        claAccesso::setAttesaBase(500);
        ConCatalogo::TearDown();
    }
    // A user of the catalogue; dates in days before today (negative: empty).
    void utente(const QString& nome, const QString& password, bool admin = false, int giorniAccesso = 1,
                int giorniPassword = 1, bool nuovo = false, bool disabilitato = false) {
        // The password is stored exactly as given, so a test that wants a hash must pass
        // Password::Hash itself. This is what lets old stored forms be planted.
        db::RecordWriter w(ditte(), QStringLiteral("Utenti"));
        w.set(QStringLiteral("Utente"), nome)
            .set(QStringLiteral("Password"), password)
            .set(QStringLiteral("Gruppo"), QStringLiteral("SYSADM"))
            .set(QStringLiteral("Administrator"), admin)
            .set(QStringLiteral("FlNuovo"), nuovo)
            .set(QStringLiteral("FlDisabilitato"), disabilitato)
            .set(QStringLiteral("FlAutorizza"), false)
            .set(QStringLiteral("FlSoloVisualizzazione"), false);
        // With 180 the last access is 180 days before the test clock. With -1 the column is left
        // out of the insert, as for a user who never signed in.
        if (giorniAccesso >= 0) w.set(QStringLiteral("DataAccesso"), adesso().addDays(-giorniAccesso));
        if (giorniPassword >= 0) w.set(QStringLiteral("DataPassword"), adesso().addDays(-giorniPassword));
        w.insert();
    }
    QString campo(const QString& nome, const QString& colonna) {
        // The column name is joined into the text because a placeholder can stand only for a
        // value; the user name is bound.
        return ditte()
            .scalar(QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM Utenti WHERE Utente = ?"),
                    {nome})
            .toString();
    }
    bool flag(const QString& nome, const QString& colonna) {
        return ditte().scalarInt(
                   QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM Utenti WHERE Utente = ?"),
                   {nome}) != 0;
    }
    // Counts the change windows asked for, answering with `cambia`.
    claAccesso::CambioPassword cambio(bool cambia) {
        // The callback only counts and answers. It writes no password, so whatever else changes in
        // the user's row during these tests is done by the sign-in itself.
        return [this, cambia](const QString&) {
            ++cambi_;
            return cambia;
        };
    }
    int cambi_ = 0;
};

// Covers three stored forms: a hash, plain text and the marked encoded form. Each must accept the
// typed password with blanks around it and in another case, and must be a hash afterwards.
TEST_P(AccessoUtente, PasswordsOfEveryFormMatchTrimmedWithoutCaseAndOldFormsAreRewritten) {
    Globale::Run().UtenteCorrente.FlAuth196 = false;
    struct Caso {
        const char* nome;
        QString memorizzata;
        const char* digitata;
        bool riscritta;
    };
    // Plain "Vecchia1" is matched by "VECCHIA1  " and then replaced by its hash, so riscritta is
    // true. The value that is already a hash must stay identical.
    const Caso casi[] = {
        {"HASH", Password::Hash(QStringLiteral("Segreta99")), "  segreta99 ", false},
        {"CHIARO", QStringLiteral("Vecchia1"), "VECCHIA1  ", true},
        {"CODIFICATO",
         QString(Condivisa::MarcatorePassword) + Condivisa::CodificaPassword(QStringLiteral("abc12345")),
         " ABC12345", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        utente(QString::fromLatin1(c.nome), c.memorizzata);
        claAccesso a(ditte());
        // The name is typed in lower case while the row holds it in upper case; the next check
        // wants the stored spelling in Run. The empty callback will do because no change of
        // password is due with the policy off.
        ASSERT_EQ(a.Tentativo(QString::fromLatin1(c.nome).toLower(), QString::fromLatin1(c.digitata), {}),
                  Esito::Entrato);
        EXPECT_EQ(Globale::Run().UtenteCorrente.Nome, QString::fromLatin1(c.nome));
        const QString ora = campo(QString::fromLatin1(c.nome), QStringLiteral("Password"));
        EXPECT_TRUE(Password::IsHash(ora));
        EXPECT_EQ(ora != c.memorizzata, c.riscritta);
        EXPECT_EQ(Date::fromStoredDateTime(
                      ditte().scalar(QStringLiteral("SELECT DataAccesso FROM Utenti WHERE Utente = ?"),
                                     {QString::fromLatin1(c.nome)})),
                  adesso());
        // The rewritten value still signs in, and a wrong one does not.
        EXPECT_EQ(
            claAccesso(ditte()).Tentativo(QString::fromLatin1(c.nome), QString::fromLatin1(c.digitata), {}),
            Esito::Entrato);
        // Proves that the rewritten value is a real check of the password and does not accept just
        // anything.
        EXPECT_EQ(claAccesso(ditte()).Tentativo(QString::fromLatin1(c.nome), QStringLiteral("altro"), {}),
                  Esito::Errato);
    }
}

// A wrong password, a name that is not in the table and a disabled user must look the same from
// outside: same result, same text, same offer of a reset.
TEST_P(AccessoUtente, FailuresDoNotTellWhetherTheUserExists) {
    Globale::Run().UtenteCorrente.FlAuth196 = false;
    utente(QStringLiteral("ROSSI"), Password::Hash(QStringLiteral("Rossi123")));
    utente(QStringLiteral("BIANCHI"), Password::Hash(QStringLiteral("Bianchi1")), false, 1, 1, false, true);
    claAccesso a(ditte());
    for (const char* nome : {"ROSSI", "NESSUNO", "BIANCHI"}) {
        // Emptied on each turn, so that the list compared below holds the messages of this attempt
        // alone.
        prompt_->clear();
        EXPECT_EQ(a.Tentativo(QString::fromLatin1(nome), QStringLiteral("sbagliata"), {}), Esito::Errato)
            << nome;
        EXPECT_EQ(prompt_->texts(), QStringList{kErrato}) << nome;
        EXPECT_TRUE(a.OffriReset()) << nome;
    }
    // The disabled user hears so only after the right password.
    prompt_->clear();
    // The right password gets NonEntrato instead of Errato, and only now is the user told about
    // being disabled. Run must still name nobody.
    EXPECT_EQ(a.Tentativo(QStringLiteral("bianchi"), QStringLiteral("bianchi1"), {}), Esito::NonEntrato);
    EXPECT_EQ(prompt_->texts(), QStringList{QStringLiteral("Questo utente è stato disabilitato!")});
    EXPECT_TRUE(Globale::Run().UtenteCorrente.Nome.isEmpty());
    // An apostrophe is part of the name, not of the statement.
    EXPECT_EQ(a.Tentativo(QStringLiteral("x' OR '1'='1"), QStringLiteral("x' OR '1'='1"), {}), Esito::Errato);
}

// After one failure the same window must answer Attendere without a message, even to the right
// password.
TEST_P(AccessoUtente, EachFailureDelaysTheNextAttempt) {
    Globale::Run().UtenteCorrente.FlAuth196 = false;
    utente(QStringLiteral("ROSSI"), Password::Hash(QStringLiteral("Rossi123")));
    claAccesso::setAttesaBase(4000);
    claAccesso a(ditte());
    EXPECT_EQ(a.Tentativo(QStringLiteral("ROSSI"), QStringLiteral("no"), {}), Esito::Errato);
    // The first delay is at most the base of 4000. The lower bound leaves a second of slack
    // instead of asking for the exact figure.
    EXPECT_GT(a.Attesa(), 3000);
    EXPECT_LE(a.Attesa(), 4000);
    prompt_->clear();
    // Even the right password is not checked while the delay runs.
    EXPECT_EQ(a.Tentativo(QStringLiteral("ROSSI"), QStringLiteral("Rossi123"), {}), Esito::Attendere);
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

// Follows the first administrator through a refused and then an accepted change of password, with
// the policy that ApriAccesso has just switched on.
TEST_P(AccessoUtente, BootstrapAdministratorMustChangeThePasswordAtFirstSignIn) {
    // A catalogue without a Config row gets the policy at the first opening.
    Accesso::ApriAccesso(ditte());
    EXPECT_TRUE(Globale::Run().UtenteCorrente.FlAuth196);
    EXPECT_EQ(ditte().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Config WHERE FlAuth196 <> 0")), 1);

    claAccesso a(ditte());
    EXPECT_EQ(a.Tentativo(QStringLiteral("sysadm"), fixture::kPasswordIniziale, cambio(false)),
              Esito::NonEntrato);
    // One request was made and turned down, so the sign-in fails and FlNuovo stays set: the next
    // attempt must ask again.
    EXPECT_EQ(cambi_, 1);
    EXPECT_TRUE(flag(QStringLiteral("SYSADM"), QStringLiteral("FlNuovo")));
    EXPECT_EQ(a.Tentativo(QStringLiteral("sysadm"), fixture::kPasswordIniziale, cambio(true)),
              Esito::Entrato);
    // The callback wrote nothing, so the flag was cleared by the sign-in after the callback
    // answered true.
    EXPECT_FALSE(flag(QStringLiteral("SYSADM"), QStringLiteral("FlNuovo")));
    EXPECT_TRUE(Globale::Run().UtenteCorrente.FlAdmin);
    EXPECT_EQ(cambi_, 2);
}

// Checks both limits from each side: 180 days without access disables a user and 179 do not, a
// password 90 days old must be changed and one of 89 need not.
TEST_P(AccessoUtente, InactivityDisablesAndExpiryForcesAChange) {
    Globale::Run().UtenteCorrente.FlAuth196 = true;
    struct Caso {
        const char* nome;
        bool admin;
        int giorniAccesso, giorniPassword;
        Esito atteso;
        bool disabilitato;
        int cambi;
    };
    // UMAI has no access date and is treated like an inactive user. AMAI lacks both dates but is
    // an administrator, so the missing access does not disable it and the missing password date
    // forces one change request.
    const Caso casi[] = {
        {"U180", false, 180, 1, Esito::NonEntrato, true, 0},
        {"U179", false, 179, 1, Esito::Entrato, false, 0},
        {"UMAI", false, -1, 1, Esito::NonEntrato, true, 0},
        {"AMAI", true, -1, -1, Esito::NonEntrato, false, 1},  // administrator: not disabled, must change
        {"P90", false, 1, 90, Esito::NonEntrato, false, 1},
        {"P89", false, 1, 89, Esito::Entrato, false, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // All cases run on one fixture, so the count has to start from zero for each.
        cambi_ = 0;
        const QString nome = QString::fromLatin1(c.nome);
        utente(nome, Password::Hash(QStringLiteral("Valida123")), c.admin, c.giorniAccesso, c.giorniPassword);
        // The callback always refuses here, so Entrato also shows that no change was demanded, and
        // a forced change ends as NonEntrato.
        EXPECT_EQ(claAccesso(ditte()).Tentativo(nome, QStringLiteral("valida123"), cambio(false)), c.atteso);
        EXPECT_EQ(flag(nome, QStringLiteral("FlDisabilitato")), c.disabilitato);
        EXPECT_EQ(cambi_, c.cambi);
    }
    // The expired password changed: signed in.
    EXPECT_EQ(claAccesso(ditte()).Tentativo(QStringLiteral("P90"), QStringLiteral("valida123"), cambio(true)),
              Esito::Entrato);
    // With the policy off none of the rules applies.
    Globale::Run().UtenteCorrente.FlAuth196 = false;
    // This user breaks every rule at once: no access date, no password date and still marked new.
    utente(QStringLiteral("LIBERO"), Password::Hash(QStringLiteral("Valida123")), false, -1, -1, true);
    EXPECT_EQ(
        claAccesso(ditte()).Tentativo(QStringLiteral("LIBERO"), QStringLiteral("valida123"), cambio(false)),
        Esito::Entrato);
}

// With the policy off in Config the first opening only fixes a date and asks whether to start at
// once. The opening on that date switches the policy on.
TEST_P(AccessoUtente, PolicyIsAnnouncedTenDaysAheadThenSwitchesOn) {
    ditte().exec(QStringLiteral("INSERT INTO Config (FlAuth196, Dati) VALUES (0, '')"));
    prompt_->answer(Answer::No);
    Accesso::ApriAccesso(ditte());
    EXPECT_FALSE(Globale::Run().UtenteCorrente.FlAuth196);
    QString avviso;
    // The date is kept as a tagged entry inside the Dati text of Config, so it survives until the
    // next opening.
    ASSERT_TRUE(Condivisa::LeggiTag(ditte().scalar(QStringLiteral("SELECT Dati FROM Config")).toString(),
                                    QStringLiteral("AvvisoPwd"), avviso));
    // The fixed date is ten days ahead, which puts the test clock at 10/06/2025.
    EXPECT_EQ(avviso, QStringLiteral("20/06/2025"));
    EXPECT_TRUE(prompt_->last().endsWith(QStringLiteral(
        "prossimo 20/06/2025\nVuoi attivare ora la procedura di cambio forzato della password?")));

    // Ten days on is the announced day itself, so the policy must start on that date and not the
    // day after.
    orologio_->set(adesso().addDays(10));
    prompt_->clear();
    Accesso::ApriAccesso(ditte());  // no question this time: only the notice
    EXPECT_TRUE(Globale::Run().UtenteCorrente.FlAuth196);
    // A single message proves that the question of the first opening is not asked again.
    ASSERT_EQ(prompt_->shown().size(), 1u);
    EXPECT_EQ(prompt_->shown()[0].icon, Icon::Warning);
}

// --- password change -------------------------------------------------------------

TEST_P(AccessoUtente, PasswordChangeRules) {
    utente(QStringLiteral("ROSSI"), Password::Hash(QStringLiteral("Vecchia12")));
    using CambioPassword::Esito;
    // Each case is one call of Cambia on the same user, and their order matters: only the last is
    // recorded, so the earlier ones all meet the original password.
    struct Caso {
        const char* vecchia;
        const char* nuova;
        const char* conferma;
        Esito atteso;
    };
    // "abcdefgh" has no digit, "12345678" no letter and "abc1234" only seven characters, so all
    // three are NonValida. "VECCHIA12" differs from the old password only in case and is Identica.
    // In the last case the new password and its confirmation differ in blanks and case and still
    // agree.
    const Caso casi[] = {
        {"vecchia12 ", "nuova1234", "nuova1234", Esito::VecchiaErrata},  // blanks count in the old one
        {"", "nuova1234", "nuova1234", Esito::VecchiaErrata},
        {"vecchia12", "abcdefgh", "abcdefgh", Esito::NonValida},
        {"vecchia12", "12345678", "12345678", Esito::NonValida},
        {"vecchia12", "abc1234", "abc1234", Esito::NonValida},
        {"vecchia12", "VECCHIA12", "VECCHIA12", Esito::Identica},
        {"vecchia12", "nuova1234", "nuova12345", Esito::ConfermaDiversa},
        {"VECCHIA12", " nuova1234", "NUOVA1234 ", Esito::Registrata},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nuova);
        EXPECT_EQ(
            CambioPassword::Cambia(ditte(), {QStringLiteral("ROSSI"), QString::fromLatin1(c.vecchia),
                                             QString::fromLatin1(c.nuova), QString::fromLatin1(c.conferma)}),
            c.atteso);
    }
    // The text was typed as " nuova1234", so a match here shows that the stored hash takes no
    // account of the blank or the case.
    EXPECT_TRUE(Password::VerificaHash(QStringLiteral("NUOVA1234"),
                                       campo(QStringLiteral("ROSSI"), QStringLiteral("Password"))));
    EXPECT_EQ(Date::fromStoredDateTime(
                  ditte().scalar(QStringLiteral("SELECT DataPassword FROM Utenti WHERE Utente = 'ROSSI'"))),
              adesso());
    // Without the old password (the reset), "identical" is still checked on the hash.
    EXPECT_EQ(
        CambioPassword::Cambia(
            ditte(),
            {QStringLiteral("ROSSI"), {}, QStringLiteral("nuova1234"), QStringLiteral("nuova1234"), true}),
        Esito::Identica);
    // Again a change without the old password, this time for a name that has no row to update.
    EXPECT_EQ(
        CambioPassword::Cambia(
            ditte(),
            {QStringLiteral("NESSUNO"), {}, QStringLiteral("nuova1234"), QStringLiteral("nuova1234"), true}),
        Esito::UtenteInesistente);
}

// --- reset with a code --------------------------------------------------------------

TEST_P(AccessoUtente, ResetCodeIsBoundToItsUserItsDayItsInstallationAndOneUse) {
    // The server checks the code's time with its own clock.
    orologio_->set(QDateTime::currentDateTime());
    // Both users start with the same password, so what sets them apart in the refusals below is
    // the name the code was issued for.
    utente(QStringLiteral("ROSSI"), Password::Hash(QStringLiteral("Dimenticata1")));
    utente(QStringLiteral("VERDI"), Password::Hash(QStringLiteral("Dimenticata1")));
    // Starts the count above zero, so that the check for "0" after the reset can fail if nothing
    // clears it.
    ditte().exec(QStringLiteral("UPDATE Utenti SET TentativiFalliti = 3 WHERE Utente = 'ROSSI'"));
    // The Config row must exist because a used code is recorded in its Dati column, which is
    // checked near the end.
    ditte().exec(QStringLiteral("INSERT INTO Config (FlAuth196, Dati) VALUES (1, '')"));
    // The key made with the catalogue: beside it (owner-only), or in the catalogue database.
    const QByteArray chiave = GetParam() == DbKind::File
                                  ? ChiaviInstallazione::ChiaveResetFile(ditte().options().path)
                                  : ChiaviInstallazione::ChiaveResetServer(ditte());
    // A fatal check, since every code below is made with this key and would prove nothing without
    // it.
    ASSERT_EQ(chiave.size(), 32);
    if (GetParam() == DbKind::File) {
        const QString f =
            ChiaviInstallazione::PercorsoFile(ChiaviInstallazione::kFileReset, ditte().options().path);
        EXPECT_EQ(QFileInfo(f).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }
    auto emetti = [&](const QString& u, qint64 secondi) {
        return CodiceReset::Emetti(chiave, u, adesso().addSecs(secondi));
    };
    // Issued an hour ago, well within its day. This code serves both for the refusals and for the
    // one good use.
    const QString codice = emetti(QStringLiteral("ROSSI"), -3600);
    EXPECT_LE(codice.size(), 30);

    QStringList chiesti;
    // Stands in for the change window: it notes which user it was opened for, then records the new
    // password without asking for the old one. The function received from Reimposta is handed on
    // to Cambia, so the caller keeps its say in how the change is written.
    auto cambio = [&](const QString& u,
                      const std::function<QString(const QString&)>& scrivi) -> std::optional<QString> {
        chiesti << u;
        return CambioPassword::Cambia(
                   ditte(),
                   {u, {}, QStringLiteral("Nuova2025"), QStringLiteral("Nuova2025"), true, scrivi}) ==
                       CambioPassword::Esito::Registrata
                   ? std::optional<QString>(QStringLiteral("NUOVA2025"))
                   : std::nullopt;
    };
    // Types the code into the prompt and gives "OK" or the last message shown. Clearing first
    // keeps a message of an earlier try from being taken for this one.
    auto prova = [&](const QString& utente, const QString& c) {
        prompt_->clear();
        prompt_->type(c);
        const auto r = ResetPassword::Reimposta(ditte(), utente, cambio);
        return r ? QStringLiteral("OK") : prompt_->last();
    };
    // A key made by anybody in a data folder of his own mints codes that the installation refuses.
    QTemporaryDir altrove;
    // The key is made in a separate folder, so a code for the right user and the right time is
    // still refused because its key is another.
    const QByteArray altra =
        FileChiave::Crea(altrove.filePath(QStringLiteral("ChiaveReset.key")), QStringLiteral("x"));
    const QString nonValido = QStringLiteral("Codice di attivazione non valido!");
    EXPECT_EQ(prova(QStringLiteral("rossi"), CodiceReset::Emetti(altra, QStringLiteral("ROSSI"), adesso())),
              nonValido);
    EXPECT_EQ(prova(QStringLiteral("verdi"), codice), nonValido);  // another user
    // Only the end of the code is altered. B is used when the code already ends in A, so the
    // altered text can never equal the good one.
    EXPECT_EQ(prova(QStringLiteral("rossi"), codice.left(27) + (codice.endsWith(u'A') ? u'B' : u'A')),
              nonValido);
    // Padding to 31 characters makes the code too long, which has a message of its own, distinct
    // from a code of acceptable length that does not verify.
    EXPECT_EQ(prova(QStringLiteral("rossi"), codice.leftJustified(31, u'0')),
              QStringLiteral("Codice di attivazione errato!"));
    // One minute past 24 hours is too old, and the next line tries a code dated three minutes in
    // the future.
    EXPECT_EQ(prova(QStringLiteral("rossi"), emetti(QStringLiteral("ROSSI"), -24 * 3600 - 60)), nonValido);
    EXPECT_EQ(prova(QStringLiteral("rossi"), emetti(QStringLiteral("ROSSI"), 180)), nonValido);
    // None of the refused codes got as far as opening the change window.
    EXPECT_TRUE(chiesti.isEmpty());

    // The leading blank, the lower-case name and the lower-case code are all accepted, and the
    // window is opened for the stored name ROSSI.
    EXPECT_EQ(prova(QStringLiteral(" rossi"), codice.toLower()), QStringLiteral("OK"));
    EXPECT_EQ(chiesti, QStringList{QStringLiteral("ROSSI")});
    EXPECT_TRUE(Password::VerificaHash(QStringLiteral("nuova2025"),
                                       campo(QStringLiteral("ROSSI"), QStringLiteral("Password"))));
    EXPECT_TRUE(ditte().scalar(QStringLiteral("SELECT Dati FROM Config")).toString().contains(codice));
    EXPECT_EQ(campo(QStringLiteral("ROSSI"), QStringLiteral("TentativiFalliti")), QStringLiteral("0"));
    // Must follow the successful use. The code is still within its day and belongs to this user,
    // so only the record in Config can refuse it.
    EXPECT_EQ(prova(QStringLiteral("rossi"), codice),
              QStringLiteral("Codice di attivazione già utilizzato!"));
}

// When the stored value holds no real password, no typed text may match it, and the user is told
// to turn to an administrator.
TEST_P(AccessoUtente, AnEmptyStoredPasswordSignsNobodyIn) {
    Globale::Run().UtenteCorrente.FlAuth196 = false;
    const QString vuota = QStringLiteral(
        "Per questo utente non è registrata alcuna password: chiedere a un "
        "amministratore di reimpostarla.");
    const struct {
        const char* nome;
        // A QVariant, because one of the cases is a database NULL, which the QString of the helper
        // could not carry.
        QVariant memorizzata;
    } casi[] = {{"VUOTA", QString(QLatin1String(""))},
                {"NULLA", QVariant()},
                {"MARCATORE", QString(Condivisa::MarcatorePassword)},
                {"BLANCHI", QStringLiteral("   ")}};
    for (const auto& c : casi) {
        const QString nome = QString::fromLatin1(c.nome);
        SCOPED_TRACE(c.nome);
        utente(nome, QStringLiteral("provvisoria"));
        // The user is created with a provisional password and then overwritten, so the value
        // reaches the column without passing through the helper.
        ditte().exec(QStringLiteral("UPDATE Utenti SET Password = ? WHERE Utente = ?"),
                     {c.memorizzata, nome});
        // Blanks are among the typed texts because passwords are compared trimmed: a blank entry
        // against a blank stored value would otherwise count as equal.
        for (const char* digitata : {"", "   ", "x"}) {
            prompt_->clear();
            EXPECT_EQ(claAccesso(ditte()).Tentativo(nome, QString::fromLatin1(digitata), {}),
                      Esito::NonEntrato);
            EXPECT_EQ(prompt_->texts(), QStringList{vuota});
            EXPECT_TRUE(Globale::Run().UtenteCorrente.Nome.isEmpty());
        }
    }
}

// The count of failures lives in the user's row, so closing the window does not shorten the wait.
TEST_P(AccessoUtente, TheDelayAfterFailuresHoldsInANewWindowUntilAGoodSignIn) {
    Globale::Run().UtenteCorrente.FlAuth196 = false;
    utente(QStringLiteral("ROSSI"), Password::Hash(QStringLiteral("Rossi123")));
    claAccesso::setAttesaBase(500);
    {
        // The inner block destroys this object before the next one is made, leaving the catalogue
        // as the only place the count can come from.
        claAccesso a(ditte());
        for (int i = 0; i < 5; ++i) {
            orologio_->set(adesso().addSecs(10));  // past each delay
            // Errato on each turn shows that the attempt was really checked. An Attendere would
            // mean that ten seconds were not enough and the count would stop short of five.
            ASSERT_EQ(a.Tentativo(QStringLiteral("rossi"), QStringLiteral("no"), {}), Esito::Errato) << i;
        }
    }
    EXPECT_EQ(campo(QStringLiteral("ROSSI"), QStringLiteral("TentativiFalliti")), QStringLiteral("5"));
    // A new window (or run, or workstation) one second later: the sixth attempt waits.
    orologio_->set(adesso().addSecs(1));
    claAccesso nuova(ditte());
    prompt_->clear();
    EXPECT_EQ(nuova.Tentativo(QStringLiteral("rossi"), QStringLiteral("Rossi123"), {}), Esito::Attendere);
    // With one second gone and more than 6000 milliseconds left, the wait after five failures at a
    // base of 500 is over seven seconds, so it grows with the count.
    EXPECT_GT(nuova.Attesa(), 6000);
    EXPECT_TRUE(prompt_->texts().isEmpty());
    // Once the delay has passed the right password signs in and clears the count.
    orologio_->set(adesso().addSecs(8));
    EXPECT_EQ(nuova.Tentativo(QStringLiteral("rossi"), QStringLiteral("Rossi123"), {}), Esito::Entrato);
    EXPECT_EQ(campo(QStringLiteral("ROSSI"), QStringLiteral("TentativiFalliti")), QStringLiteral("0"));
    // A further new window has nothing to wait for, since the good sign-in reset the stored count.
    EXPECT_EQ(claAccesso(ditte()).Attesa(), 0);
}

// Runs every test above on each kind of catalogue. The reset test also reads the parameter, to
// know whether its key is beside the catalogue file or in the database.
INSTANTIATE_TEST_SUITE_P(Kinds, AccessoUtente, SORVANE_BOTH_KINDS, KindName());

}  // namespace
