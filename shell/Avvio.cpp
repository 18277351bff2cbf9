#include "shell/Avvio.h"

#include "common/RunState.h"
#include "common/Seams.h"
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

Passi& passi() {
    static Passi p;
    return p;
}

const QStringList& nonDisponibili() {
    return mancanti();
}

}  // namespace Avvio

namespace Globale {

using Avvio::nonDisponibile;
using Avvio::passi;

long RegistraAppPath() {
    return 0;
}

bool Main(const QStringList& argomenti) {
    try {
        Inizializza();
        if (!Run().FlDebug) {
            if (passi().AggiornaPostazione) {
                if (passi().AggiornaPostazione()) return false;
            } else {
                nonDisponibile("aggiornamento della postazione");
            }
        }
        if (passi().MostraSplash) passi().MostraSplash();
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

}  // namespace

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
        // 5. The user already signed in in this run is not asked again.
        r.UtenteCorrente.Gruppo.clear();
        r.UtenteCorrente.FlAdmin = false;
        r.AziendaCorrente = 0;
        r.AnnoCorrente = 0;
        r.AnnoCorrenteTesto = QStringLiteral("0");
        // 6.
        if (r.FlSoloPagoPA) {
            r.AziendaCorrenteTesto.clear();
            if (argomenti.join(u' ').contains(QStringLiteral("AggiornamentiAutomatici"))) {
                r.UtenteCorrente.Nome = QStringLiteral("SYSAUTO");
                if (passi().AggiornamentiAutomatici) {
                    passi().AggiornamentiAutomatici(argomenti);
                } else {
                    nonDisponibile("aggiornamenti automatici");
                    segnalaMancanti();
                }
                return false;
            }
        }
        if (passi().MostraFinestraPrincipale) passi().MostraFinestraPrincipale(r.FlSoloPagoPA);
        // 7.
        if (passi().ControllaAggiornamenti) {
            if (passi().ControllaAggiornamenti()) return false;
        } else {
            nonDisponibile("controllo degli aggiornamenti");
        }
        // 8.
        if (!CreaTmpZRV()) return false;
        // 9.
        if (passi().CaricaTabelleFisse)
            passi().CaricaTabelleFisse();
        else
            nonDisponibile("tabelle fisse");
        // 10.
        if (r.UtenteCorrente.Nome.isEmpty()) {
            if (passi().Accesso) {
                const QString proposto =
                    passi().LeggiUtentePredefinito ? passi().LeggiUtentePredefinito() : QString();
                if (!passi().Accesso(proposto)) return false;
            } else {
                nonDisponibile("accesso degli utenti");
            }
        }
        // 11. Entity and year.
        if (passi().SceltaEnte) {
            for (;;) {
                if (!passi().SceltaEnte() || r.AziendaCorrente == 0) return false;
                if (r.FlSoloPagoPA) {
                    r.AnnoCorrente = Seams::today().year();
                    r.AnnoCorrenteTesto = QString::number(r.AnnoCorrente);
                    if (passi().ImpostaPagoPA)
                        passi().ImpostaPagoPA();
                    else
                        nonDisponibile("finestra PagoPA");
                    break;
                }
                if (!passi().SceltaEsercizio) {
                    nonDisponibile("scelta dell'esercizio");
                    break;
                }
                passi().SceltaEsercizio();
                if (r.AnnoCorrente == -1) continue;
                if (r.AnnoCorrente == 0) return false;
                break;
            }
        } else {
            nonDisponibile("scelta dell'ente");
        }
        // 12.
        if (passi().AvvisoScadenzaContratti)
            passi().AvvisoScadenzaContratti();
        else
            nonDisponibile("avviso dei contratti in scadenza");
        // The maker's product table matters only to its own in-house edition.
        if (passi().CaricaTabellaProdotti)
            passi().CaricaTabellaProdotti();
        else if (r.FlInterna)
            nonDisponibile("tabella dei prodotti");
        segnalaMancanti();
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("InitAppl: si è verificato un errore: \n") +
                              QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace Globale
