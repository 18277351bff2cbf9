#include "shell/Avvio.h"

#include "common/run/AvvisoContratti.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/run/Settings.h"
#include "common/run/TabelleFisse.h"
#include "shell/Connessioni.h"
#include "shell/Inizializza.h"
#include "shell/TmpZRV.h"

namespace Avvio {

namespace {
QStringList& mancanti() {
    static QStringList l;
    return l;
}

// A step of another part of the program that this build does not have yet.
void nonDisponibile(const char* nome) {
    const QString n = QString::fromUtf8(nome);
    if (!mancanti().contains(n)) mancanti() << n;
}
}  // namespace

const QStringList& nonDisponibili() {
    return mancanti();
}

}  // namespace Avvio

namespace Globale {

long RegistraAppPath() {
    return 0;
}

bool Main(const QStringList& argomenti) {
    try {
        Inizializza();
        if (!Run().FlDebug) {
            if (ServiziShell* s = Servizi::di<ServiziShell>()) {
                if (s->AggiornaPostazione()) return false;
            } else {
                Avvio::nonDisponibile("aggiornamento della postazione");
            }
        }
        return InitAppl(argomenti);
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: \n") + QString::fromUtf8(e.what()));
        return false;
    }
}

namespace {

// Tells once which steps this build does not have yet.
void segnalaMancanti() {
    if (Avvio::nonDisponibili().isEmpty()) return;
    Seams::prompt().message(
        QStringLiteral("Funzioni dell'avvio non ancora disponibili in questa versione: ") +
            Avvio::nonDisponibili().join(QStringLiteral(", ")) + u'.',
        Buttons::Ok, Icon::Information);
}

// The user name proposed at sign-in: the last one, except in the in-house editions.
QString LeggiUtentePredefinito() {
    const RunState& r = Run();
    if (r.FlInterna || r.FlDbInterno) return QString();
    return Impostazioni::leggi(QStringLiteral("Options"), QStringLiteral("Utente")).toString();
}

}  // namespace

EsitoScelta SceltaEnteEsercizio(bool daEsercizio) {
    ServiziEnte* ente = Servizi::di<ServiziEnte>();
    if (!ente) return EsitoScelta::Annullato;
    RunState& r = Run();
    bool esercizio = daEsercizio;
    for (;;) {
        if (!esercizio) {
            if (ente->SceltaEnte() != EsitoScelta::Scelto) {
                if (!r.cnAzienda || r.AziendaCorrente == 0) return EsitoScelta::Annullato;
                // The catalogue closed without another entity: the run stays where it was,
                // or, when the entity still open has no year, its year window follows.
                if (r.AnnoCorrente > 0) return EsitoScelta::Indietro;
            } else if (r.FlSoloPagoPA) {
                r.AnnoCorrente = Seams::today().year();
                r.AnnoCorrenteTesto = QString::number(r.AnnoCorrente);
                if (ServiziPagoPA* p = Servizi::di<ServiziPagoPA>())
                    p->ImpostaPagoPA();
                else
                    Avvio::nonDisponibile("finestra PagoPA");
                return EsitoScelta::Scelto;
            }
        }
        esercizio = false;
        switch (ente->SceltaEsercizio()) {
            case EsitoScelta::Scelto:
                return EsitoScelta::Scelto;
            case EsitoScelta::Indietro:
                r.AnnoCorrente = 0;
                r.AnnoCorrenteTesto = QStringLiteral("0");
                continue;
            case EsitoScelta::Annullato:
                return r.AnnoCorrente > 0 ? EsitoScelta::Indietro : EsitoScelta::Annullato;
        }
    }
}

bool InitAppl(const QStringList& argomenti) {
    RunState& r = Run();
    // 1-2.
    RegistraAppPath();
    Seams::progress().keepAlive();
    // 3.
    if (!SetDbConn(false)) return false;
    try {
        // 4.
        if (!ApriCatalogo()) return false;
        // 5. The user already signed in in this run is not asked again; what the run
        // kept of an entity goes.
        r.UtenteCorrente.Gruppo.clear();
        r.UtenteCorrente.FlAdmin = false;
        r.AziendaCorrente = 0;
        r.AnnoCorrente = 0;
        r.AnnoCorrenteTesto = QStringLiteral("0");
        r.azzeraParti();
        ServiziShell* shell = Servizi::di<ServiziShell>();
        // 6.
        if (r.FlSoloPagoPA) {
            r.AziendaCorrenteTesto.clear();
            if (argomenti.join(u' ').contains(QStringLiteral("AggiornamentiAutomatici"))) {
                r.UtenteCorrente.Nome = QStringLiteral("SYSAUTO");
                if (ServiziPagoPA* p = Servizi::di<ServiziPagoPA>()) {
                    p->AggiornamentiAutomatici(argomenti);
                } else {
                    Avvio::nonDisponibile("aggiornamenti automatici");
                    segnalaMancanti();
                }
                return false;
            }
        }
        if (shell) shell->MostraFinestraPrincipale(r.FlSoloPagoPA);
        // 7.
        if (shell) {
            if (shell->ControllaAggiornamenti(false)) return false;
        } else {
            Avvio::nonDisponibile("controllo degli aggiornamenti");
        }
        // 8.
        if (!CreaTmpZRV()) return false;
        // 9.
        Condivisa::CaricaTabelleFisse();
        // 10.
        if (r.UtenteCorrente.Nome.isEmpty()) {
            if (shell) {
                if (!shell->Accesso(LeggiUtentePredefinito())) return false;
            } else {
                Avvio::nonDisponibile("accesso degli utenti");
            }
        }
        // 11. Entity and year.
        if (Servizi::di<ServiziEnte>()) {
            if (SceltaEnteEsercizio() != EsitoScelta::Scelto) return false;
        } else {
            Avvio::nonDisponibile("scelta dell'ente");
        }
        // 12.
        if (r.cnAzienda) Condivisa::AvvisoScadenzaContratti();
        // The XML order flows an earlier run left half done (treasury; no flows without it).
        if (ServiziTesoreria* t = Servizi::di<ServiziTesoreria>()) t->RiprendiFlussiOI();
        // The maker's product table matters only to its own in-house edition.
        if (ServiziInterna* i = Servizi::di<ServiziInterna>())
            i->CaricaTabellaProdotti();
        else if (r.FlInterna)
            Avvio::nonDisponibile("tabella dei prodotti");
        // A start with nobody at the screen (the start-up check) has no sign-in
        // nor entity to choose by design: nothing to tell.
        if (Seams::prompt().interattivo()) segnalaMancanti();
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("InitAppl: si è verificato un errore: \n") +
                              QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace Globale
