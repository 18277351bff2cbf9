// The rules that set the menu items and toolbar buttons from rights, switches,
// customer code, edition and year.

#include "shell/MenuPrincipale.h"
#include "shell/RegoleMenu.h"

#include <gtest/gtest.h>

namespace {

// Builds the starting state afresh from the menu's own table: each item is enabled, and visible
// unless the table hides it. The rules change the list in place, so a test that wants no traces of
// an earlier pass calls this again. The second field stays empty here; the toolbar test fills it
// with the button's tag.
QVector<StatoVoce> tutteLeVoci() {
    QVector<StatoVoce> l;
    for (const VoceMenu& v : Globale::VociMenu()) l << StatoVoce{v.Nome, {}, !v.Nascosta, true};
    return l;
}

// Returns a reference into the list, good only while that list is alive and unchanged in size. An
// unknown name records a failure without stopping the test.
const StatoVoce& stato(const QVector<StatoVoce>& l, const char* nome) {
    for (const StatoVoce& s : l)
        if (s.nome == QLatin1String(nome)) return s;
    // Static, so the reference returned for an unknown name stays valid after the call.
    static StatoVoce nessuna;
    ADD_FAILURE() << "no item " << nome;
    return nessuna;
}

// Rights: everything, except what the test takes away per item.
struct DirittiDiProva {
    QHash<QString, Diritti> eccezioni;
    FonteDiritti fonte() const {
        // The function returned owns this copy, so it may outlive the struct, and exceptions
        // inserted after fonte() do not reach it. A name without an exception gets a default
        // Diritti.
        auto e = eccezioni;
        return [e](const QString& p) { return e.value(p, Diritti{}); };
    }
};

TEST(RegoleMenu, RightsDecideEnabledStatePerRule) {
    DirittiDiProva d;
    Diritti senzaStampa;
    senzaStampa.FlStampa = false;
    Diritti senzaVista;
    senzaVista.FlVisualizza = false;
    Diritti soloAmministratori;
    soloAmministratori.FlAdministrator = true;
    // The same missing right is given to two items to show that the rule depends on the item:
    // without the print right mnuStRegFat is disabled, while mnuStRiepilogoUscite stays enabled.
    // The view right is withheld in the same way from mnuGestFin, mnuMandati and mnuEsci, and only
    // mnuMandati is disabled.
    d.eccezioni.insert(QStringLiteral("mnuStRegFat"), senzaStampa);
    d.eccezioni.insert(QStringLiteral("mnuStRiepilogoUscite"), senzaStampa);
    d.eccezioni.insert(QStringLiteral("mnuGestFin"), senzaVista);
    d.eccezioni.insert(QStringLiteral("mnuMandati"), senzaVista);
    d.eccezioni.insert(QStringLiteral("mnuSicurezza"), soloAmministratori);
    d.eccezioni.insert(QStringLiteral("mnuEsci"), senzaVista);

    ContestoRegole c;
    // Taken after the inserts above, since fonte() copies the exceptions as they are at this
    // moment.
    c.diritti = d.fonte();
    c.interruttori.CodCliente = QStringLiteral("QET");
    QVector<StatoVoce> l = tutteLeVoci();
    RegoleMenu::ApplicaMenu(l, c);

    EXPECT_FALSE(stato(l, "mnuStRegFat").abilitato);          // print right
    EXPECT_TRUE(stato(l, "mnuStRiepilogoUscite").abilitato);  // visibility rule only
    EXPECT_TRUE(stato(l, "mnuStRiepilogoUscite").visibile);
    EXPECT_TRUE(stato(l, "mnuGestFin").abilitato);  // heads a submenu
    EXPECT_FALSE(stato(l, "mnuMandati").abilitato);
    EXPECT_FALSE(stato(l, "mnuSicurezza").abilitato);  // administrators only
    EXPECT_TRUE(stato(l, "mnuEsci").abilitato);        // always available
    EXPECT_TRUE(stato(l, "mnuPN").abilitato);

    // Only this flag changes and the rights source stays the same, so the flag alone accounts for
    // mnuSicurezza becoming enabled.
    c.Administrator = true;
    l = tutteLeVoci();
    RegoleMenu::ApplicaMenu(l, c);
    EXPECT_TRUE(stato(l, "mnuSicurezza").abilitato);
}

TEST(RegoleMenu, AFailingRightsLookupSkipsOnlyThatItem) {
    ContestoRegole c;
    c.diritti = [](const QString& p) -> Diritti {
        // The exception must stay inside ApplicaMenu. Every other name is refused the view right,
        // so mnuPNFatt being disabled shows that the rules still ran for other items, while mnuPN
        // keeps the enabled state it started with.
        if (p == u"mnuPN") throw std::runtime_error("lettura non riuscita");
        Diritti d;
        d.FlVisualizza = false;
        return d;
    };
    QVector<StatoVoce> l = tutteLeVoci();
    RegoleMenu::ApplicaMenu(l, c);
    EXPECT_TRUE(stato(l, "mnuPN").abilitato);  // left as it was
    EXPECT_FALSE(stato(l, "mnuPNFatt").abilitato);
}

TEST(RegoleMenu, SwitchesAndCustomerCodesShowItems) {
    struct Caso {
        const char* voce;
        // Applied to a default context made for that case, so no setting carries over from one
        // case to the next.
        std::function<void(ContestoRegole&)> imposta;
    };
    // mnuFattImp appears twice because either the import switch or the customer code is enough to
    // show it.
    const std::vector<Caso> casi = {
        {"mnuFattImp", [](ContestoRegole& c) { c.interruttori.ImportaFatture = QStringLiteral("G"); }},
        {"mnuFattImp", [](ContestoRegole& c) { c.interruttori.CodCliente = QStringLiteral("ZAPU12"); }},
        {"mnuRicImp", [](ContestoRegole& c) { c.interruttori.CodCliente = QStringLiteral("VADRE"); }},
        {"mnuImportaF24", [](ContestoRegole& c) { c.interruttori.CodCliente = QStringLiteral("HOSEP"); }},
        {"mnuQuoteInteressi", [](ContestoRegole& c) { c.interruttori.CodCliente = QStringLiteral("PEW"); }},
        {"mnuStBudgetCorsi", [](ContestoRegole& c) { c.interruttori.BudgetCorsi = true; }},
        {"mnuPCC", [](ContestoRegole& c) { c.interruttori.CertificazioneCredito = 1; }},
        {"mnuTabCoContenuti", [](ContestoRegole& c) { c.interruttori.FlGestFendri = true; }},
        {"mnuFendri",
         [](ContestoRegole& c) {
             // The three settings are tried together; this case does not show what each does
             // alone. FlGestFendri by itself is enough for mnuTabCoContenuti in the case before.
             c.interruttori.FlGestFendri = true;
             c.Administrator = true;
             c.FlDebug = true;
         }},
        {"mnuFattPA",
         [](ContestoRegole& c) {
             // The switch is set along with the web-service user and password. The toolbar test
             // below leaves the password out, and there the FattPA button stays hidden.
             c.interruttori.FatturaPA = true;
             c.interruttori.FpaWsCliente = QStringLiteral("utente");
             c.interruttori.FpaWsPwdS = QStringLiteral("segreta");
         }},
    };
    for (const Caso& caso : casi) {
        // Each item must first be hidden under a default context, otherwise finding it visible
        // afterwards would prove nothing about the setting.
        ContestoRegole spento;
        QVector<StatoVoce> l = tutteLeVoci();
        RegoleMenu::ApplicaMenu(l, spento);
        EXPECT_FALSE(stato(l, caso.voce).visibile) << caso.voce;
        ContestoRegole acceso;
        caso.imposta(acceso);
        l = tutteLeVoci();
        RegoleMenu::ApplicaMenu(l, acceso);
        EXPECT_TRUE(stato(l, caso.voce).visibile) << caso.voce;
    }
    // A window a switch shows opens by the view right, even when it was disabled before.
    {
        ContestoRegole acceso;
        acceso.interruttori.DL190_Appalti = true;
        QVector<StatoVoce> l = tutteLeVoci();
        // Everything starts disabled, so the enabled state found below can only come from
        // ApplicaMenu. No rights source is set at this point, and the view right then counts as
        // granted.
        for (StatoVoce& v : l) v.abilitato = false;
        RegoleMenu::ApplicaMenu(l, acceso);
        EXPECT_TRUE(stato(l, "mnuContrattiCIG").visibile);
        EXPECT_TRUE(stato(l, "mnuContrattiCIG").abilitato);
        Diritti no;
        no.FlVisualizza = false;
        acceso.diritti = [no](const QString&) { return no; };
        // Second pass over the same list: the item enabled by the first pass is disabled again
        // once the view right is refused.
        RegoleMenu::ApplicaMenu(l, acceso);
        EXPECT_FALSE(stato(l, "mnuContrattiCIG").abilitato);
    }
    // Codes compare exactly, with case.
    ContestoRegole c;
    // The upper-case form of this code shows mnuRicImp in the cases above.
    c.interruttori.CodCliente = QStringLiteral("vadre");
    QVector<StatoVoce> l = tutteLeVoci();
    RegoleMenu::ApplicaMenu(l, c);
    EXPECT_FALSE(stato(l, "mnuRicImp").visibile);
}

TEST(RegoleMenu, ToolbarFollowsViewRightAndSwitches) {
    QVector<StatoVoce> pulsanti;
    // Buttons carry two names: the key, by which the test finds them, and the tag. Rights are
    // asked by menu name, so refusing mnuMandati disables the button whose key is Mandati.
    for (const PulsanteToolbar& p : Globale::PulsantiToolbar(false))
        pulsanti << StatoVoce{p.Key, p.Tag, !p.Nascosto, true};
    // Captures the list by reference, so each call sees the state left by the latest
    // ApplicaToolbar.
    auto trova = [&](const char* k) -> const StatoVoce& { return stato(pulsanti, k); };

    ContestoRegole c;
    Diritti no;
    no.FlVisualizza = false;
    c.diritti = [no](const QString& p) { return p == u"mnuMandati" ? no : Diritti{}; };
    c.interruttori.FatturaPA = true;  // but no web-service password
    c.interruttori.FpaWsCliente = QStringLiteral("utente");
    c.interruttori.PagoPA = true;
    RegoleMenu::ApplicaToolbar(pulsanti, c);
    EXPECT_FALSE(trova("Mandati").abilitato);
    EXPECT_TRUE(trova("Reversali").abilitato);
    EXPECT_FALSE(trova("FattPA").visibile);
    EXPECT_FALSE(trova("Fatture").visibile);  // VAT management empty
    EXPECT_TRUE(trova("PagoPA").visibile);

    // Another entity where the right is there enables the button again.
    c.diritti = [](const QString&) { return Diritti{}; };
    c.interruttori.GestIVA = QStringLiteral("S");
    // Works on the list left by the first pass, where Mandati was disabled and Fatture hidden, so
    // the rules must be able to switch a button back on. For Fatture, "S" shows it, while "N" and
    // an empty value hide it.
    RegoleMenu::ApplicaToolbar(pulsanti, c);
    EXPECT_TRUE(trova("Mandati").abilitato);
    EXPECT_TRUE(trova("Fatture").visibile);
    c.interruttori.GestIVA = QStringLiteral("N");
    RegoleMenu::ApplicaToolbar(pulsanti, c);
    EXPECT_FALSE(trova("Fatture").visibile);
}

TEST(RegoleMenu, YearDependentVatItems) {
    ContestoRegole c;
    QVector<StatoVoce> l = tutteLeVoci();
    // One list goes through 2016, 2020 and 2016 again, so each call has to undo the one before.
    // Only these two years are checked, not the year in which the items change over.
    RegoleMenu::ApplicaAnno(l, 2016, c);
    EXPECT_TRUE(stato(l, "mnuElencoIvaCF").visibile);
    EXPECT_FALSE(stato(l, "mnuComLiqIVA").visibile);
    EXPECT_FALSE(stato(l, "mnuComFattIVA").visibile);
    RegoleMenu::ApplicaAnno(l, 2020, c);
    EXPECT_FALSE(stato(l, "mnuElencoIvaCF").visibile);
    EXPECT_TRUE(stato(l, "mnuComLiqIVA").visibile);
    EXPECT_TRUE(stato(l, "mnuComFattIVA").visibile);
    RegoleMenu::ApplicaAnno(l, 2016, c);
    EXPECT_TRUE(stato(l, "mnuElencoIvaCF").visibile);
    EXPECT_FALSE(stato(l, "mnuComLiqIVA").visibile);

    // The maker's own installation in its in-house edition keeps them as they are.
    c.interruttori.FlGestFendri = true;
    c.FlInterna = true;
    // The list still holds the 2016 state. Under the ordinary rule 2020 would hide mnuElencoIvaCF
    // and show mnuComLiqIVA, so finding both unchanged shows that the call left them alone.
    RegoleMenu::ApplicaAnno(l, 2020, c);
    EXPECT_TRUE(stato(l, "mnuElencoIvaCF").visibile);
    EXPECT_FALSE(stato(l, "mnuComLiqIVA").visibile);
}

TEST(RegoleMenu, EconomicOnlyToolbarHasNoFinancialButtons) {
    QStringList chiavi;
    for (const PulsanteToolbar& p : Globale::PulsantiToolbar(true)) chiavi << p.Key;
    // Compares the order as well as the keys, so moving a button fails the test too.
    EXPECT_EQ(chiavi, (QStringList{"PrimaNota", "FattPA", "Sep3", "Fatture", "Ricevute", "PagoPA",
                                   "Partitari", "Scadenzario"}));
    // Captions are picked by position: index 1 is FattPA in the list above. A button added ahead
    // of either position shifts these indexes.
    EXPECT_EQ(Globale::PulsantiToolbar(true)[1].Caption, u"E-Fatture");
    EXPECT_EQ(Globale::PulsantiToolbar(false)[9].Caption, u"Fattura PA");
}

}  // namespace
