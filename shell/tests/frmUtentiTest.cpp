// The users and groups window and the security window over a real catalogue.

#include "common/security/Password.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "shell/frmSicurezza.h"
#include "shell/frmUtenti.h"
#include "shell/tests/Catalogo.h"

namespace {

// Both windows work on the catalogue that the base fixture opens, and the tests read it back
// through ditte().
class FinestreSicurezza : public fixture::ConCatalogo {
  protected:
    // The first top-level row; the grid must have at least one.
    GridRow prima(Grid* g) { return g->model().rowAt(g->model().index(0, 0)); }
};

// The policy flag is set before the window is built. With the policy on, a short password is
// refused; with it off, the same password is stored.
TEST_P(FinestreSicurezza, NewUserIsStoredUpperCasedWithAHashedPasswordUnderThePolicy) {
    Globale::Run().UtenteCorrente.FlAuth196 = true;
    frmUtenti f;
    // Adds a user as the window does and returns what updateRow says: false when the row is
    // refused, with the reason in the prompt.
    auto nuovo = [&](const QString& password) {
        f.Nuovo(QStringLiteral("Utente"));
        // The new row is normally the active one. If it is not, the loop below looks for it among
        // the rows of the model by its isNew mark.
        GridRow r = f.dbgUtenti->activeRow().isValid() && f.dbgUtenti->activeRow().isNew()
                        ? f.dbgUtenti->activeRow()
                        : GridRow();
        if (!r.isValid()) {
            for (int i = 0; i < f.dbgUtenti->model().rowCount(); ++i) {
                GridRow x = f.dbgUtenti->model().rowAt(f.dbgUtenti->model().index(i, 0));
                if (x.isValid() && x.isNew()) r = x;
            }
        }
        r.setValue(QStringLiteral("Utente"), QStringLiteral("verdi"));
        r.setValue(QStringLiteral("Password"), password);
        r.setValue(QStringLiteral("Gruppo"), QStringLiteral("SYSADM"));
        return f.dbgUtenti->model().updateRow(r);
    };
    // Three characters against the eight the policy asks for.
    EXPECT_FALSE(nuovo(QStringLiteral("abc")));
    EXPECT_EQ(prompt_->last(), QStringLiteral("La Password deve avere una lunghezza di almeno 8 caratteri!"));
    // Drops the refused row, which would otherwise still be there as a new row at the second
    // attempt.
    f.Toolbar_ButtonClick(QStringLiteral("Annulla"));
    // Turns the policy off and also stores it in Config, as the last check shows.
    f.chkAuth196_Click(false);
    EXPECT_TRUE(nuovo(QStringLiteral("abc")));
    // Typed as "verdi", found as 'VERDI': the name was stored in upper case.
    const QString memorizzata =
        ditte().scalar(QStringLiteral("SELECT Password FROM Utenti WHERE Utente = 'VERDI'")).toString();
    // The password is put in upper case before it is hashed, so "abc" as typed is verified as
    // "ABC".
    EXPECT_TRUE(Password::VerificaHash(QStringLiteral("ABC"), memorizzata));
    EXPECT_EQ(ditte().scalarInt(QStringLiteral("SELECT FlAuth196 FROM Config")), 0);
}

TEST_P(FinestreSicurezza, LastGroupAndProcedureRowsCannotBeDeleted) {
    {
        frmUtenti f;
        // The groups are on the second tab, brought to the front before the deletion as a user
        // would do.
        f.tabUtentiGruppi->setCurrentIndex(1);
        // The catalogue starts with a single group, so deleting the first row would leave none.
        EXPECT_FALSE(f.dbgGruppi->model().deleteRows({prima(f.dbgGruppi)}));
        EXPECT_EQ(prompt_->last(),
                  QStringLiteral("Attenzione, non è consentito cancellare tutti i gruppi della procedura!"));
    }
    // Inserted before frmSicurezza is built, so that its grid has this procedure to show.
    ditte().exec(QStringLiteral(
        "INSERT INTO Procedure (Procedura, Descrizione, Administrator) VALUES ('mnuA', 'A', 0)"));
    frmSicurezza s;
    GridRow proc = prima(s.dbgSicurezza);
    ASSERT_TRUE(proc.isValid());
    EXPECT_FALSE(s.dbgSicurezza->model().deleteRows({proc}));
    EXPECT_EQ(prompt_->last(), QStringLiteral("Impossibile eliminare riga selezionata!"));

    // A user rights row added under the procedure holds for every entity.
    s.dbgSicurezza->setActiveCell(proc);
    // The new row goes under the active one, which is why the procedure was made active first.
    s.Nuovo(QStringLiteral("Autorizzazione Utente"));
    QVector<GridRow> righe = proc.children(8);
    ASSERT_EQ(righe.size(), 1);
    // So far the row exists only in the grid; updateRow writes it to ProcedureUtenti.
    righe[0].setValue(QStringLiteral("Utente"), QStringLiteral("SYSADM"));
    righe[0].setValue(QStringLiteral("FlVisualizza"), true);
    EXPECT_TRUE(s.dbgSicurezza->model().updateRow(righe[0]));
    // The test never sets an entity, so the 0 is filled in by the window. FlVisualizza is compared
    // with <> 0 so that any nonzero number counts as true.
    EXPECT_EQ(ditte().scalarInt(QStringLiteral("SELECT COUNT(*) FROM ProcedureUtenti WHERE Procedura = "
                                               "'mnuA' AND Azienda = 0 AND FlVisualizza <> 0")),
              1);
}

// Runs both tests on each database kind.
INSTANTIATE_TEST_SUITE_P(Kinds, FinestreSicurezza, SORVANE_BOTH_KINDS, KindName());

}  // namespace
