// Rights per menu item over a real catalogue of either kind.

#include "common/security/claAutorizzazione.h"
#include "shell/tests/Catalogo.h"

namespace {

// Runs each test once per kind of catalogue. A test inserts rows of rights, asks for an item with
// per, and compares the outcome as a string of letters.
class Autorizzazione : public fixture::ConCatalogo {
  protected:
    void SetUp() override {
        ConCatalogo::SetUp();
        // A skip in the base SetUp ends only that function. Without this return the inserts below
        // would run without a catalogue to write to.
        if (IsSkipped()) return;
        // mnuA > mnuA1 > mnuA11, mnuA1 reserved to administrators; mnuB alone.
        procedura(QStringLiteral("mnuA"), {});
        procedura(QStringLiteral("mnuA1"), QStringLiteral("mnuA"), true);
        procedura(QStringLiteral("mnuA11"), QStringLiteral("mnuA1"));
        procedura(QStringLiteral("mnuB"), {});
        UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
        u.Nome = QStringLiteral("ROSSI");
        u.Gruppo = QStringLiteral("CONTABILI");
        // Rows with entity 3 are specific to this one, and rows with entity 0 hold for every
        // entity.
        Globale::Run().AziendaCorrente = 3;
    }
    void procedura(const QString& nome, const QString& padre, bool admin = false) {
        db::RecordWriter(ditte(), QStringLiteral("Procedure"))
            .set(QStringLiteral("Procedura"), nome)
            .set(QStringLiteral("ProceduraPadre"), padre.isEmpty() ? QVariant() : QVariant(padre))
            .set(QStringLiteral("Descrizione"), nome)
            .set(QStringLiteral("Administrator"), admin)
            .insert();
    }
    // Rights as "VIMES" letters: the ones present are granted.
    void diritti(const QString& tabella, const QString& colonna, const QString& proc, const QString& chi,
                 int azienda, const QString& lettere) {
        // All five flags are written each time, so a missing letter is an explicit refusal: "VE"
        // stores true for FlVisualizza and FlElimina and false for the other three.
        db::RecordWriter(ditte(), tabella)
            .set(QStringLiteral("Procedura"), proc)
            .set(colonna, chi)
            .set(QStringLiteral("Azienda"), azienda)
            .set(QStringLiteral("FlVisualizza"), lettere.contains(u'V'))
            .set(QStringLiteral("FlInserisci"), lettere.contains(u'I'))
            .set(QStringLiteral("FlModifica"), lettere.contains(u'M'))
            .set(QStringLiteral("FlElimina"), lettere.contains(u'E'))
            .set(QStringLiteral("FlStampa"), lettere.contains(u'S'))
            .insert();
    }
    void utente(const QString& proc, int azienda, const QString& l) {
        diritti(QStringLiteral("ProcedureUtenti"), QStringLiteral("Utente"), proc, QStringLiteral("ROSSI"),
                azienda, l);
    }
    void gruppo(const QString& proc, int azienda, const QString& l) {
        diritti(QStringLiteral("ProcedureGruppi"), QStringLiteral("Gruppo"), proc,
                QStringLiteral("CONTABILI"), azienda, l);
    }
    // The letters come out in a fixed order, whatever order the row was written in, so tests can
    // compare whole strings. "+A" is added when the item or a parent passed on the way is reserved
    // to administrators.
    static QString lettere(const claAutorizzazione& a) {
        QString s;
        if (a.FlVisualizza) s += u'V';
        if (a.flInserisci) s += u'I';
        if (a.FlModifica) s += u'M';
        if (a.FlElimina) s += u'E';
        if (a.FlStampa) s += u'S';
        if (a.FlAdministrator) s += QStringLiteral("+A");
        return s;
    }
    // Builds a new object for each question, so rows inserted and flags changed between two calls
    // are taken into account.
    QString per(const QString& proc) {
        claAutorizzazione a(ditte());
        Globale::Autorizza(a, proc);
        return lettere(a);
    }
};

TEST_P(Autorizzazione, DefaultsFollowTheUsersFlags) {
    UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
    // An item missing from the catalogue gets the same defaults as one that has no rows.
    EXPECT_EQ(per(QStringLiteral("mnuNonCe")), QStringLiteral("VIMES"));
    EXPECT_EQ(per(QStringLiteral("mnuB")), QStringLiteral("VIMES"));
    u.FlSoloLettura = true;
    EXPECT_EQ(per(QStringLiteral("mnuB")), QStringLiteral("VS"));
    u.FlSoloLettura = false;
    // With this flag an item without rows grants nothing instead of everything. It stays on for
    // the next step, which shows that FlAdmin outweighs it.
    u.FlAutorizza = true;
    EXPECT_EQ(per(QStringLiteral("mnuB")), QString());
    u.FlAdmin = true;
    EXPECT_EQ(per(QStringLiteral("mnuB")), QStringLiteral("VIMES"));
}

TEST_P(Autorizzazione, LookUpWalksUpTheTreeUserBeforeGroupEntityBeforeGeneral) {
    gruppo(QStringLiteral("mnuA"), 0, QStringLiteral("VS"));
    // A group row on the grandparent decides; the reserved parent on the way is reported.
    EXPECT_EQ(per(QStringLiteral("mnuA11")), QStringLiteral("VS+A"));
    // Asked for directly, mnuA is found at once and mnuA1 is never passed, hence no "+A".
    EXPECT_EQ(per(QStringLiteral("mnuA")), QStringLiteral("VS"));

    gruppo(QStringLiteral("mnuA11"), 0, QStringLiteral("VIMES"));
    utente(QStringLiteral("mnuA11"), 0, QStringLiteral("VM"));
    // The search now ends on the item itself, so the reserved parent is not reached and "+A"
    // disappears.
    EXPECT_EQ(per(QStringLiteral("mnuA11")), QStringLiteral("VM"));  // user row before group row

    utente(QStringLiteral("mnuA11"), 3, QStringLiteral("VE"));
    // Belongs to an entity that is never current in this test, so its full rights must not show up
    // in any answer.
    utente(QStringLiteral("mnuA11"), 5, QStringLiteral("VIMES"));
    EXPECT_EQ(per(QStringLiteral("mnuA11")), QStringLiteral("VE"));  // this entity's row first
    Globale::Run().AziendaCorrente = 4;
    EXPECT_EQ(per(QStringLiteral("mnuA11")), QStringLiteral("VM"));  // the row for every entity

    // Group rows keep the same order among themselves.
    gruppo(QStringLiteral("mnuB"), 0, QStringLiteral("S"));
    gruppo(QStringLiteral("mnuB"), 4, QStringLiteral("VI"));
    EXPECT_EQ(per(QStringLiteral("mnuB")), QStringLiteral("VI"));
    // Without a group only user rows count.
    Globale::Run().UtenteCorrente.Gruppo.clear();
    // Both rows of mnuB are group rows; with the group cleared none applies and the defaults
    // return.
    EXPECT_EQ(per(QStringLiteral("mnuB")), QStringLiteral("VIMES"));
}

TEST_P(Autorizzazione, ReadOnlyUserGetsNoInsertFromAnyRow) {
    Globale::Run().UtenteCorrente.FlSoloLettura = true;
    // The row grants everything, yet the user's flag cuts it down to viewing and printing.
    utente(QStringLiteral("mnuB"), 0, QStringLiteral("VIMES"));
    EXPECT_EQ(per(QStringLiteral("mnuB")), QStringLiteral("VS"));
}

TEST_P(Autorizzazione, SubmenuHeadsAndFailingClosed) {
    claAutorizzazione a(ditte());
    EXPECT_TRUE(a.IsMenuPadre(QStringLiteral("mnuA")));
    EXPECT_TRUE(a.IsMenuPadre(QStringLiteral("mnuA1")));
    EXPECT_FALSE(a.IsMenuPadre(QStringLiteral("mnuA11")));
    // Top-level items have no parent, but that does not make the empty name a submenu head.
    EXPECT_FALSE(a.IsMenuPadre(QString()));

    // Rights that cannot be read grant nothing, whatever is asked afterwards.
    ditte().exec(QStringLiteral("DROP TABLE ProcedureUtenti"));
    claAutorizzazione rotta(ditte());
    EXPECT_FALSE(rotta.caricato());
    EXPECT_TRUE(prompt_->last().startsWith(QStringLiteral("Si è verificato un errore: ")));
    Globale::Autorizza(rotta, QStringLiteral("mnuB"));
    // In a working catalogue mnuB has no rows and would get "VIMES", so the empty result comes
    // from the failed load.
    EXPECT_EQ(lettere(rotta), QString());
    // Comes last because it drops the catalogue connection; an object created without one grants
    // nothing.
    Globale::Run().cnDitte.reset();
    EXPECT_EQ(lettere(claAutorizzazione::Crea()), QString());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Autorizzazione, SORVANE_BOTH_KINDS, KindName());

}  // namespace
