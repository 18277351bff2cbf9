/*
 * Ties the maintenance entries of the menu to the code that carries them out. registra runs once
 * with the main window and stores a lambda for each entry name in RegistroFinestre; the work is
 * done later, when the command is called. A command typically asks for the service password or a
 * confirmation, looks up the service it needs, and then runs inside protetto, which turns an
 * exception into the standard message. Connections and the current year are read from the run
 * state at that moment, so a command follows the entity chosen last.
 */
#include "shell/widgets/ComandiManutenzione.h"

#include "common/excel/frmExport.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/widgets/Clessidra.h"
#include "shell/Manutenzione.h"
#include "shell/MenuPrincipale.h"
#include "shell/ModalitaProvvisoria.h"
#include "shell/PasswordServizio.h"
#include "shell/RegoleMenu.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace ComandiManutenzione {

namespace {

// The QPointer becomes null by itself when the window is destroyed, so a command run later never
// holds a dangling pointer. It is returned by reference so that registra can set it.
QPointer<QWidget>& finestraPrincipale() {
    static QPointer<QWidget> w;
    return w;
}

// Told when a window is not in the registry or a service has not been supplied, in place of doing
// nothing.
void nonDisponibile(const QString& cosa) {
    Seams::prompt().warning(cosa + QStringLiteral(": funzione non disponibile in questa versione."));
}

// True only for Yes. With noPredefinito the No button is the default; without it the choice is
// left to the prompt.
bool conferma(const QString& testo, bool noPredefinito = false) {
    const Answer a =
        Seams::prompt().message(testo, Buttons::YesNo, Icon::Question, {},
                                noPredefinito ? std::optional<Answer>(Answer::No) : std::nullopt);
    return a == Answer::Yes;
}

// Runs a command; an error shows the standard message.
void protetto(const std::function<void()>& f) {
    // Keeps exceptions from reaching Qt's event loop, from which the commands are called. Only
    // those derived from std::exception are caught.
    try {
        f();
    } catch (const std::exception& e) {
        Errori::Confine(e);
    }
}

// A window of the registry, shown without the main window as owner.
void apriFinestra(const QString& classe, const QVariantMap& proprieta, bool modale) {
    // Two different failures: a class the registry does not know is told to the user, while a
    // window that could not be created ends the command in silence.
    if (!RegistroFinestre::finestra(classe)) return nonDisponibile(classe);
    QWidget* w = RegistroFinestre::creaFinestra(classe, proprieta);
    if (!w) return;
    if (modale) {
        // exec() returns when the dialog is closed. Any other widget is made application modal,
        // but show() returns at once, so the code after the call runs while it is still open.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->exec();
        else {
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
        }
    } else {
        w->show();
    }
}

// Common path of the reprocessing commands: the question first, with No as the default because the
// work changes many rows, then the service, then the run. servizio is a pointer to the member of
// ServiziBilanci to call, so each command only names its own.
void rielaborazione(const QString& prima, void (ServiziBilanci::*servizio)(), const QString& nome) {
    if (Seams::prompt().message(prima + QStringLiteral("\nProcedere con l'elaborazione?"), Buttons::YesNo,
                                Icon::Question, {}, Answer::No) == Answer::No)
        return;
    // Null when no such service has been supplied; it is looked up at each run, not at
    // registration.
    ServiziBilanci* bilanci = Servizi::di<ServiziBilanci>();
    if (!bilanci) return nonDisponibile(nome);
    // The hourglass starts after the question and lasts to the end of the function.
    Clessidra c;
    protetto([&] { (bilanci->*servizio)(); });
}

}  // namespace

// Must run before a command is used, since it also records the main window that the export window
// takes as its parent.
void registra(QWidget* principale) {
    finestraPrincipale() = principale;
    using RegistroFinestre::registraComando;

    registraComando(QStringLiteral("cmdAbilitazioni"), [](const VoceMenu&) {
        // A refused or cancelled password ends the command before anything is opened.
        if (!PasswordServizio::Chiedi()) return;
        protetto([] {
            // Opened as modal, so for a dialog the call returns only after it is closed, and the
            // menus rebuilt next read the parameters as the user left them.
            apriFinestra(QStringLiteral("frmRicerche"),
                         {{QStringLiteral("HelpTipo"), QStringLiteral("Abilitazioni")},
                          {QStringLiteral("SelMulti"), true}},
                         true);
            // The menus follow the parameters just changed (a register switched on).
            Globale::ImpostaMenu();
        });
    });
    registraComando(QStringLiteral("mnuAggPnRighe"), [](const VoceMenu&) {
        // The password comes before the question, so the description of the work is shown only to
        // those who have given it.
        if (!PasswordServizio::Chiedi()) return;
        rielaborazione(QStringLiteral("La procedura raggrupperà tutte le righe duplicate per Mastro, Conto e "
                                      "Partita in Prima Nota."),
                       &ServiziBilanci::ElaboraPrimaNotaRighe, QStringLiteral("Raggruppamento delle righe"));
    });
    // Two entries share one window and differ by the number passed as Nome: mnuRinumeraMandati
    // opens frmStampeF with 24, mnuRinumeraReversali with 25.
    for (const auto& [voce, nome] :
         {std::pair{"mnuRinumeraMandati", 24}, std::pair{"mnuRinumeraReversali", 25}}) {
        // A plain copy, because before C++20 a lambda cannot capture a structured binding. It is
        // captured by value, since the command runs long after the loop has ended.
        const int n = nome;
        registraComando(QString::fromLatin1(voce), [n](const VoceMenu&) {
            if (!PasswordServizio::Chiedi()) return;
            // Not modal: the command ends at once and the window stays open beside the main one.
            protetto([n] {
                apriFinestra(QStringLiteral("frmStampeF"), {{QStringLiteral("Nome"), n}}, false);
            });
        });
    }
    registraComando(QStringLiteral("mnuRielaboraAnaPN"), [](const VoceMenu&) {
        rielaborazione(
            QStringLiteral("La procedura controllerà tutte le anagrafiche presenti in Prima Nota e "
                           "sostituirà i conti di riferimento con quelli presenti nella scheda "
                           "Cliente/Fornitore."),
            &ServiziBilanci::RielaboraAnagrafichePN, QStringLiteral("Rielaborazione delle anagrafiche"));
    });
    registraComando(QStringLiteral("mnuRielaboraScadPN"), [](const VoceMenu&) {
        rielaborazione(
            QStringLiteral("La procedura inserirà nello scadenzario i residui inseriti nello Stato "
                           "Patrimoniale d'Apertura."),
            &ServiziBilanci::RielaboraScadenzario, QStringLiteral("Rielaborazione dello scadenzario"));
    });
    registraComando(QStringLiteral("mnuAggIdFattura"), [](const VoceMenu&) {
        // No does not cancel the command: it still goes through the invoices, with scrivi false,
        // and shows what it found. Yes passes true to have the changes written.
        const bool scrivi = Seams::prompt().message(QStringLiteral("Vuoi aggiornare?"), Buttons::YesNo,
                                                    Icon::Question, {}, Answer::No) == Answer::Yes;
        Clessidra c;
        // Has its own catch instead of protetto, because the message here begins with "Errore : ".
        try {
            RunState& r = Globale::Run();
            const Manutenzione::EsitoIdFattura e =
                Manutenzione::AggiornaIdFattura(*r.cnAzienda, r.AnnoCorrente, scrivi);
            // Problems come first and the invoices found after them, one to a line.
            FinestraTesto::mostra((e.problemi + e.trovate).join(u'\n'), true);
        } catch (const std::exception& e) {
            Seams::prompt().error(QStringLiteral("Errore : ") + QString::fromUtf8(e.what()));
        }
    });
    registraComando(QStringLiteral("mnuAggProvinceCliFor"), [](const VoceMenu&) {
        if (!conferma(QStringLiteral(
                "Confermi l'aggiornamento della provincia presente nel campo località delle anagrafiche?")))
            return;
        // Declared after the confirmation, so the question is shown with the normal cursor.
        Clessidra c;
        protetto([] {
            // The number returned is that of the records updated, shown in the closing message.
            const int n = Manutenzione::AggiornaProvinceCliFor(*Globale::Run().cnAzienda);
            Seams::prompt().info(QStringLiteral("Elborazione terminata, aggiornate ") + QString::number(n) +
                                 QStringLiteral(" anagrafiche."));
        });
    });
    registraComando(QStringLiteral("mnuExportDettIVA"), [](const VoceMenu&) {
        if (!conferma(QStringLiteral("Confermi l'esportazione di tutti i dati IVA annuali?"))) return;
        Clessidra c;
        protetto([] {
            RunState& r = Globale::Run();
            // Lives on the stack, so it is destroyed when the lambda ends; exec() below keeps it
            // alive while the user works. If the main window is gone, the parent is null.
            frmExport f(finestraPrincipale());
            f.TipoExport = 1;
            // Tells the grid which columns of the query are amounts and which are dates. The match
            // is by name, so a column renamed in SqlDettaglioIva must be renamed here too.
            QHash<QString, TipoColonna> tipi;
            for (const char* n : {"Totale_Doc", "Totale_IVA", "Totale_IVA_SplitPayment", "Aliquota",
                                  "Imponibile", "Imposta", "ImpostaSP", "Indetraibile"})
                tipi.insert(QString::fromLatin1(n), TipoColonna::Importo);
            for (const char* n : {"Data_Reg", "Data_Doc", "Data_Prot", "Data_Rif"})
                tipi.insert(QString::fromLatin1(n), TipoColonna::Data);
            // Without a loaded grid the window is not opened; the return leaves the inner lambda,
            // and the hourglass ends with the outer one.
            if (!f.CaricaGriglia(Manutenzione::SqlDettaglioIva(*r.cnAzienda, r.AnnoCorrente), tipi)) return;
            // The hourglass would otherwise cover the export window while the user works in it. It
            // is lifted for exec() and put back afterwards, so that Clessidra, still in scope,
            // finds the cursor as it left it.
            QApplication::restoreOverrideCursor();
            f.exec();
            QApplication::setOverrideCursor(Qt::WaitCursor);
        });
    });
    registraComando(QStringLiteral("mnuSincro"), [](const VoceMenu&) {
        if (!conferma(QStringLiteral("Questa procedura esegue la sincronizzazione delle tabelle previste dal "
                                     "piano di sincronizzazione. Confermi?")))
            return;
        // Looked up before the hourglass, so a missing service is told with the normal cursor.
        ServiziTabelle* s = Servizi::di<ServiziTabelle>();
        if (!s) return nonDisponibile(QStringLiteral("Sincronizzazione delle tabelle"));
        Clessidra c;
        protetto([s] {
            // The names are all read before the first table is synchronised, so the work does not
            // run in the middle of the reading.
            QStringList tabelle;
            // Ordinamento is selected, though not read, because with DISTINCT a server such as
            // PostgreSQL sorts only by selected columns. A table listed under two different orders
            // is therefore synchronised twice.
            db::Query q = Globale::Run().cnDitte->query(QStringLiteral(
                "SELECT DISTINCT Tabella, Ordinamento FROM TabelleSincro ORDER BY Ordinamento"));
            while (q.next()) tabelle << q.text(0);
            for (const QString& t : tabelle) {
                // The tables follow the order of the plan. An exception here goes to protetto and
                // ends the loop, so those after it are not processed.
                s->SincronizzaTabella(t, QVariant());
                // Called after each table because the loop holds the interface thread for its
                // whole length.
                Seams::progress().keepAlive();
            }
        });
    });
    // The checks go from the general to the particular: the customer code, the state of the
    // current year, then the service. Each one that fails gives its own message and stops the
    // command.
    registraComando(QStringLiteral("mnuSincroMov"), [](const VoceMenu&) {
        protetto([] {
            if (RegoleMenu::LeggiInterruttori().CodCliente != u"ZAPU3") {
                Seams::prompt().warning(QStringLiteral("Procedura non attivata per l'azienda selezionata!"));
                return;
            }
            RunState& r = Globale::Run();
            const QString stato =
                r.cnAzienda
                    ->scalar(QStringLiteral("SELECT Stato FROM Esercizi WHERE Anno = ?"), {r.AnnoCorrente})
                    .toString();
            // H marks a closed year, whose movements must not change.
            if (stato == u"H") {
                Seams::prompt().error(
                    QStringLiteral("Non è consentito utilizzare questa procedura su un esercizio chiuso!"));
                return;
            }
            // Looked up last, so a customer without the procedure or a closed year is told first.
            ServiziTabelle* s = Servizi::di<ServiziTabelle>();
            if (!s) return nonDisponibile(QStringLiteral("Sincronizzazione dei movimenti"));
            s->SincronizzaMovimenti();
        });
    });
    registraComando(QStringLiteral("mnuControlloMenu"), [](const VoceMenu&) {
        Clessidra c;
        try {
            // Compares the menu entries known to the program with those in the catalogue, and
            // lists the names the catalogue lacks.
            QStringList voci;
            for (const VoceMenu& v : Globale::VociMenu()) voci << v.Nome;
            const QStringList mancanti = Manutenzione::VociNonCodificate(*Globale::Run().cnDitte, voci);
            // The list is shown only when something is missing; otherwise a short message confirms
            // that the check has run.
            if (!mancanti.isEmpty())
                FinestraTesto::mostra(QStringLiteral("I seguenti menù non sono codificati su Procedure: \n") +
                                          mancanti.join(u'\n') + u'\n',
                                      true);
            else
                Seams::prompt().info(QStringLiteral("Menu` OK"));
        } catch (const std::exception&) {
            // The check ignores its own errors.
        }
    });
}

}  // namespace ComandiManutenzione
