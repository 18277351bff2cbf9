/*
 * Decides the visible and enabled state of menu items and toolbar buttons from a ContestoRegole
 * and writes it into the StatoVoce lists it is given. ImpostaMenu and ImpostaMenuAnno build that
 * context through ContestoCorrente, which joins the rights source, the switches from
 * LeggiInterruttori and the flags of the run, and pass it to the installed Bersaglio. The three
 * Applica functions work only on their arguments, apart from the static menu tree that ApplicaMenu
 * consults when it has no parent source. The rights source and the target are kept in
 * function-local statics, so they have to be installed before they can take effect.
 */
#include "shell/RegoleMenu.h"

#include "common/security/claAutorizzazione.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/ServiziSottosistemi.h"
#include "shell/Inizializza.h"
#include "shell/MenuPrincipale.h"
#include "shell/claAbilitazioni.h"

#include <QSet>
#include <exception>
#include <optional>

namespace {

QSet<QString> insieme(std::initializer_list<const char*> nomi) {
    QSet<QString> s;
    for (const char* n : nomi) s.insert(QString::fromLatin1(n));
    return s;
}

// Items whose enabled state follows the print right.
const QSet<QString>& regolaStampa() {
    static const QSet<QString> s =
        insieme({"mnuStScCont",          "mnuStScadenzario",  "mnuStPrimaNota",    "mnuStPdcF",
                 "mnuStPdcEP",           "mnuStCliFor",       "mnuStTabPag",       "mnuStTabIva",
                 "mnuStImpegni",         "mnuStAccertamenti", "mnuStMandati",      "mnuStReversali",
                 "mnuStScConTMovFin",    "mnuStScContF",      "mnuStRegIVA",       "mnuStLiqIVA",
                 "mnuStInvBeniMobili",   "mnuStPrevFinGest",  "mnuStContoDelBil",  "mnuStSitAmm",
                 "mnuStProspGestFin",    "mnuStBilVer",       "mnuStContrattiCIG", "mnuStRegFat",
                 "mnuStTempiPag",        "mnuStElencoPag",    "mnuStSplitPayment", "mnuStRiconciliazione",
                 "mnuStRegistrazioniPN", "mnuComLiqIVA",      "mnuComFattIVA"});
    return s;
}

// Items always available, left as they are.
const QSet<QString>& regolaSempre() {
    static const QSet<QString> s =
        insieme({"mnuFile", "mnuAziende", "mnuEsercizi", "mnuEsci", "mnuVisualizza", "mnuToolbar",
                 "mnuToolbarPG", "mnuToolbarPP", "mnuSetup", "mnuFinestra", "mnuFinSovrapponi",
                 "mnuFinAffOrizz", "mnuFinAffVert", "mnuZRV", "mnuInfo"});
    return s;
}

bool inizia(const QString& codice, const char* prefisso) {
    return codice.startsWith(QString::fromLatin1(prefisso));
}

// Shared by the menu item mnuFattPA and the button FattPA, so both appear under the same
// condition: the switch on and both FpaWs values filled.
bool fatturaPAAttiva(const Interruttori& i) {
    return i.FatturaPA && !i.FpaWsCliente.isEmpty() && !i.FpaWsPwdS.isEmpty();
}

// Rules 3 to 17: the visible state only. Nullopt when none applies.
std::optional<bool> visibilita(const QString& n, const ContestoRegole& c) {
    // False and nullopt differ for the caller: false hides the item, while nullopt sends it on to
    // the general rule on parents and rights. Customer codes are compared with their case.
    const Interruttori& i = c.interruttori;
    const QString& cod = i.CodCliente;
    if (n == u"mnuFattImp") return !i.ImportaFatture.isEmpty() || inizia(cod, "ZAPU");
    if (n == u"mnuRicImp") return cod == u"VADRE";
    if (n == u"mnuStRiepilogoUscite") return cod == u"QET";
    if (n == u"mnuImportaF24" || n == u"mnuCorrezioneF24" || n == u"mnuExportTESCA1") return cod == u"HOSEP";
    if (n == u"mnuImportaMavCBI") return !i.ImportaMavCBI.isEmpty();
    if (n == u"mnuQuoteInteressi") return cod == u"PEW";
    if (n == u"mnuBudgetCorsi" || n == u"mnuStBudgetCorsi") return i.BudgetCorsi;
    if (n == u"mnuStScContStanz") return i.ImpegniCoGe;
    if (n == u"mnuTabCoContenuti") return i.FlGestFendri;
    if (n == u"mnuFattPA") return fatturaPAAttiva(i);
    if (n == u"mnuContrattiCIG") return i.DL190_Appalti;
    // Only the value 1 shows the item; 0, the default, and any other number hide it.
    if (n == u"mnuPCC") return i.CertificazioneCredito == 1;
    if (n == u"mnuImportaAlboLumo") return !i.AlboLumo.isEmpty();
    if (n == u"mnuStSoci") return i.GestioneSoci;
    if (n == u"mnuFendri") return i.FlGestFendri && c.Administrator && c.FlDebug;
    return std::nullopt;
}

// Without a rights source the defaults of Diritti apply: everything allowed and nothing reserved
// to administrators.
Diritti chiedi(const ContestoRegole& c, const QString& nome) {
    return c.diritti ? c.diritti(nome) : Diritti{};
}

FonteDiritti& fonteDiritti() {
    static FonteDiritti f;
    return f;
}
FonteMenuPadre& fontePadre() {
    static FonteMenuPadre f;
    return f;
}
RegoleMenu::Bersaglio& bersaglio() {
    static RegoleMenu::Bersaglio b;
    return b;
}

}  // namespace

namespace RegoleMenu {

// The first rule that matches an item decides: always available, print right, switch, then the
// general rule. An item named in two of them would therefore follow only the earlier one, so a new
// name belongs in a single place.
void ApplicaMenu(QVector<StatoVoce>& voci, const ContestoRegole& c) {
    const QSet<QString> nascosteCoGe(c.MenuNascostiCoGe.begin(), c.MenuNascostiCoGe.end());
    for (StatoVoce& v : voci) {
        if (v.nome.startsWith(QStringLiteral("mnuSep"))) continue;
        // Each step on its own: a failing rights lookup leaves that item as it is.
        try {
            if (regolaSempre().contains(v.nome)) {
                // always available
            } else if (regolaStampa().contains(v.nome)) {
                v.abilitato = chiedi(c, v.nome).FlStampa;
            } else if (auto vis = visibilita(v.nome, c)) {
                // Set before the rights are asked, so the switch still decides the visible state
                // when the lookup below throws; only the enabled state then keeps its old value.
                v.visibile = *vis;
                // A window the switch shows opens by the user's rights, as every other one.
                const Diritti d = chiedi(c, v.nome);
                // This one follows the print right although a switch shows it. In regolaStampa it
                // would be caught earlier and its switch would not be read. The others need the
                // view right and, for a reserved procedure, an administrator: FlVisualizza true
                // with FlAdministrator true stays disabled for an ordinary user.
                v.abilitato = v.nome == u"mnuStBudgetCorsi"
                                  ? d.FlStampa
                                  : d.FlVisualizza && (c.Administrator || !d.FlAdministrator);
            } else {
                // An item that heads others is enabled without asking its own rights, so that the
                // items below it can be reached; each of those is judged by itself.
                const bool padre = c.menuPadre ? c.menuPadre(v.nome) : Globale::HaSottovoci(v.nome);
                if (padre) {
                    v.abilitato = true;
                } else {
                    const Diritti d = chiedi(c, v.nome);
                    v.abilitato = d.FlVisualizza && (c.Administrator || !d.FlAdministrator);
                }
            }
        } catch (const std::exception& e) {
            qWarning("Regole del menu, voce %s: %s", qPrintable(v.nome), e.what());
        }
        // Comes last and outside the try, so in the economic-only edition it overrides a switch
        // that has just shown the item and also works after a failed lookup.
        if (c.FlCoGe && nascosteCoGe.contains(v.nome)) v.visibile = false;
    }
}

void ApplicaToolbar(QVector<StatoVoce>& pulsanti, const ContestoRegole& c) {
    const Interruttori& i = c.interruttori;
    for (StatoVoce& p : pulsanti) {
        if (p.nome.startsWith(QStringLiteral("Sep"))) continue;
        try {
            // The rights are asked under the tag, the menu item the button follows, while the
            // visibility rules below go by the button's own key.
            p.abilitato = chiedi(c, p.tag).FlVisualizza;
        } catch (const std::exception& e) {
            qWarning("Regole della barra, pulsante %s: %s", qPrintable(p.nome), e.what());
        }
        if (p.nome == u"FattPA")
            p.visibile = fatturaPAAttiva(i);
        else if (p.nome == u"Fatture")
            p.visibile = !i.GestIVA.isEmpty() && i.GestIVA != u"N";
        else if (p.nome == u"PagoPA")
            p.visibile = i.PagoPA;
    }
}

void ApplicaAnno(QVector<StatoVoce>& voci, int anno, const ContestoRegole& c) {
    // With all three conditions met the items keep the state they already have.
    if (anno >= 2017 && c.interruttori.FlGestFendri && c.FlInterna) return;
    for (StatoVoce& v : voci) {
        if (v.nome == u"mnuElencoIvaCF")
            v.visibile = anno <= 2016;
        else if (v.nome == u"mnuComLiqIVA" || v.nome == u"mnuComFattIVA")
            v.visibile = anno >= 2017;
    }
}

// Replaces both sources together: leaving out menuPadre clears one installed earlier, and an empty
// diritti brings back the choice made in ContestoCorrente.
void setFonteDiritti(FonteDiritti diritti, FonteMenuPadre menuPadre) {
    fonteDiritti() = std::move(diritti);
    fontePadre() = std::move(menuPadre);
}

Interruttori LeggiInterruttori() {
    Interruttori i;
    if (Globale::Run().cnAzienda) {
        // Each parameter on its own: one unreadable value does not hide the others.
        claAbilitazioni a;
        auto leggi = [](auto&& f) {
            try {
                f();
            } catch (const std::exception& e) {
                Errori::Registra(e, QStringLiteral("Parametro non letto"));
            }
        };
        // The assignment happens only after the read has succeeded, so a parameter that throws
        // keeps the default from Interruttori and the next ones are still read.
        leggi([&] { i.FatturaPA = a.FatturaPA(); });
        leggi([&] { i.PagoPA = a.PagoPA(); });
        leggi([&] { i.BudgetCorsi = a.BudgetCorsi(); });
        leggi([&] { i.ImpegniCoGe = a.ImpegniCoGe(); });
        leggi([&] { i.DL190_Appalti = a.DL190_Appalti(); });
        leggi([&] { i.GestioneSoci = a.GestioneSoci(); });
        leggi([&] { i.CertificazioneCredito = a.CertificazioneCredito(); });
        leggi([&] { i.ImportaFatture = a.ImportaFatture(); });
        leggi([&] { i.ImportaMavCBI = a.ImportaMavCBI(); });
        leggi([&] { i.AlboLumo = a.AlboLumo(); });
        leggi([&] { i.Vendamo = a.Vendamo(); });
        leggi([&] { i.CodOrdineFPC = a.CodOrdineFPC(); });
    }
    // Runs without an open entity too; when no such service is available, the body's fields keep
    // their defaults.
    if (ServiziEnte* ente = Servizi::di<ServiziEnte>()) {
        try {
            ente->CompletaInterruttori(i);
        } catch (const std::exception& e) {
            Errori::Registra(e, QStringLiteral("Impostazioni dell'ente non lette"));
        }
    }
    return i;
}

ContestoRegole ContestoCorrente() {
    const RunState& r = Globale::Run();
    ContestoRegole c;
    c.diritti = fonteDiritti();
    c.menuPadre = fontePadre();
    // An installed source wins; next comes the catalogue, when its connection is open; last, the
    // defaults further down.
    if (!c.diritti && r.cnDitte) {
        // One rights instance for every item of this application of the rules:
        // the catalogue's rights are read once and looked up in memory.
        auto aut = std::make_shared<claAutorizzazione>(claAutorizzazione::Crea());
        const QString utente = r.UtenteCorrente.Nome, gruppo = r.UtenteCorrente.Gruppo;
        // The lambda shares ownership of aut, so the instance lives as long as any copy of the
        // context. Each call fills the flags of that one object and copies them out at once,
        // before another item can overwrite them.
        c.diritti = [aut, utente, gruppo](const QString& procedura) {
            aut->Autorizzazione(utente, procedura, gruppo);
            Diritti d;
            d.FlVisualizza = aut->FlVisualizza;
            d.flInserisci = aut->flInserisci;
            d.FlModifica = aut->FlModifica;
            d.FlElimina = aut->FlElimina;
            d.FlStampa = aut->FlStampa;
            d.FlAdministrator = aut->FlAdministrator;
            return d;
        };
        // An installed parent source is kept; otherwise the same instance answers, so parents and
        // rights come from the same data.
        if (!c.menuPadre)
            c.menuPadre = [aut](const QString& procedura) { return aut->IsMenuPadre(procedura); };
    }
    if (!c.diritti) {
        const bool soloLettura = r.UtenteCorrente.FlSoloLettura;
        c.diritti = [soloLettura](const QString&) {
            Diritti d;
            // A read-only user loses only the three write rights. The menu and toolbar rules read
            // the view, print and administrator flags, so their items stay enabled for this user
            // as well.
            d.flInserisci = d.FlModifica = d.FlElimina = !soloLettura;
            return d;
        };
    }
    c.interruttori = LeggiInterruttori();
    c.Administrator = r.UtenteCorrente.FlAdmin;
    c.FlCoGe = r.FlCoGe;
    c.FlInterna = r.FlInterna;
    c.FlDebug = r.FlDebug;
    c.MenuNascostiCoGe = Globale::MenuNascostiCoGe();
    return c;
}

void setBersaglio(Bersaglio b) {
    bersaglio() = std::move(b);
}

}  // namespace RegoleMenu

namespace Globale {

void ImpostaMenu() {
    // Tested first, so that without a window to update no rights or parameters are read.
    if (!bersaglio().menu) return;
    bersaglio().menu(RegoleMenu::ContestoCorrente());
}

void ImpostaMenuAnno() {
    if (!bersaglio().anno) return;
    // The context is built anew here, so the switches are those in force after the change of year
    // and not those of the last ImpostaMenu.
    bersaglio().anno(Run().AnnoCorrente, RegoleMenu::ContestoCorrente());
}

}  // namespace Globale
