/*
 * Shows the procedures as a tree of up to three levels, with the rights of users and groups
 * beneath them, and lets an administrator edit those rights. procedure and diritti describe the
 * grid's nine bands, and the constructor assembles them, attaches the grid events that enforce the
 * row rules, and loads the data from cnDitte. Band numbers are shared knowledge: 0 to 2 are
 * procedures and 3 to 8 rights, and the events and Nuovo depend on it. Toolbar commands go through
 * Toolbar_ButtonClick, except new rows, which Nuovo adds.
 */
#include "shell/frmSicurezza.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "shell/Inizializza.h"
#include "shell/frmUtenti.h"

#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Bands: 0-2 procedures by level; then group and user rights of level 3 (3, 4),
// level 2 (5, 6) and level 1 (7, 8).
constexpr int kProcedure[] = {0, 1, 2};

// The first level selects the procedures without a parent, whether NULL or empty. The deeper
// levels select the whole table and rely on the link from ProceduraPadre to the Procedura of the
// band above. That parent is given as livello - 1, so these bands must stay at positions 0 to 2.
GridBand procedure(int livello) {
    GridBand b;
    b.key = QStringLiteral("Procedure%1").arg(livello + 1);
    b.select = QStringLiteral("SELECT Procedura, ProceduraPadre, Descrizione, Administrator FROM Procedure");
    if (livello == 0) b.select += QStringLiteral(" WHERE ProceduraPadre IS NULL OR ProceduraPadre = ''");
    b.orderBy = QStringLiteral("Procedura");
    b.table = QStringLiteral("Procedure");
    b.keyColumns = {QStringLiteral("Procedura")};
    if (livello > 0) {
        b.parent = livello - 1;
        b.parentKeys = {QStringLiteral("Procedura")};
        b.childKeys = {QStringLiteral("ProceduraPadre")};
    }
    b.allowAdd = false;
    // With the description read-only, the administrator flag is what can be edited on a procedure.
    b.columns = {GridColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 50).readOnly(),
                 GridColumn(QStringLiteral("Administrator"), QStringLiteral("Amministratore"), 20).flag()};
    return b;
}

// Rights of users or of groups under the procedure band padre. chi serves as column name, heading
// and part of the key: diritti(true, 2) gives the band "Utenti3" on ProcedureUtenti, keyed by
// Procedura, Utente and Azienda. The same user can therefore have one row per entity on a
// procedure.
GridBand diritti(bool utenti, int padre) {
    const QString chi = utenti ? QStringLiteral("Utente") : QStringLiteral("Gruppo");
    GridBand b;
    b.key = (utenti ? QStringLiteral("Utenti") : QStringLiteral("Gruppi")) + QString::number(padre + 1);
    // Set before the select, which is built from it.
    b.table = utenti ? QStringLiteral("ProcedureUtenti") : QStringLiteral("ProcedureGruppi");
    b.select = QStringLiteral("SELECT Procedura, ") + chi +
               QStringLiteral(", FlVisualizza, FlInserisci, FlModifica, FlElimina, FlStampa, Azienda FROM ") +
               b.table;
    b.orderBy = chi + QStringLiteral(", Azienda");
    b.keyColumns = {QStringLiteral("Procedura"), chi, QStringLiteral("Azienda")};
    b.parent = padre;
    b.parentKeys = {QStringLiteral("Procedura")};
    b.childKeys = {QStringLiteral("Procedura")};
    // The value lists are referred to by name here and filled by the constructor before the data
    // is loaded.
    b.columns = {
        GridColumn(chi, chi, 15).valueList(utenti ? QStringLiteral("Utenti") : QStringLiteral("Gruppi")),
        GridColumn(QStringLiteral("FlVisualizza"), QStringLiteral("Visualizzazione"), 15).flag(),
        GridColumn(QStringLiteral("FlInserisci"), QStringLiteral("Inserimento"), 15).flag(),
        GridColumn(QStringLiteral("FlModifica"), QStringLiteral("Modifica"), 15).flag(),
        GridColumn(QStringLiteral("FlElimina"), QStringLiteral("Eliminazione"), 15).flag(),
        GridColumn(QStringLiteral("FlStampa"), QStringLiteral("Stampa"), 15).flag(),
        GridColumn(QStringLiteral("Azienda"), QStringLiteral("Azienda"), 20)
            .valueList(QStringLiteral("Aziende"))};
    return b;
}

}  // namespace

namespace Globale {
// Returns nullptr, after a warning, when the current user is not an administrator. The window
// deletes itself on closing, so the caller must not delete it afterwards or use the pointer once
// it has closed.
frmSicurezza* ApriSicurezza(QWidget* parent) {
    if (!Run().UtenteCorrente.FlAdmin) {
        Seams::prompt().warning(QStringLiteral("Attenzione, procedura non autorizzata!"));
        return nullptr;
    }
    auto* f = new frmSicurezza(parent);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    return f;
}
}  // namespace Globale

frmSicurezza::frmSicurezza(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmSicurezza"));
    setWindowTitle(QStringLiteral("Gestione Sicurezza"));
    auto* v = new QVBoxLayout(this);
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    v->addWidget(Toolbar);
    dbgSicurezza = new Grid(this);
    dbgSicurezza->setObjectName(QStringLiteral("dbgSicurezza"));
    v->addWidget(dbgSicurezza);

    const claAutorizzazione sempre;
    QAction* nuovo = Globale::AggiungiPulsante(
        Toolbar, QStringLiteral("Nuovo"), QStringLiteral("Nuovo"), QStringLiteral("Nuovo"),
        QStringLiteral("Inserisci una nuova Autorizzazione"), sempre, 5);
    auto* menu = new QMenu(this);
    // The menu text is also the argument of Nuovo, which compares it with "Autorizzazione Utente";
    // a changed caption has to be changed there too.
    for (const QString& voce :
         {QStringLiteral("Autorizzazione Utente"), QStringLiteral("Autorizzazione Gruppo")})
        connect(menu->addAction(voce), &QAction::triggered, this, [this, voce] { Nuovo(voce); });
    nuovo->setMenu(menu);
    const struct {
        const char* chiave;
        const char* tooltip;
    } pulsanti[] = {{"Elimina", "Elimina la riga selezionata"},
                    {"Salva", "Salva le modifiche apportate"},
                    {"Annulla", "Annulla le modifiche apportate"},
                    {"Espandi", "Espandi "},
                    {"Raggruppa", "Raggruppa "}};
    // The key is both the caption and the command that Toolbar_ButtonClick compares.
    for (const auto& p : pulsanti) {
        const QString k = QString::fromLatin1(p.chiave);
        QAction* a = Globale::AggiungiPulsante(Toolbar, k, k, k, QString::fromUtf8(p.tooltip), sempre, 5);
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }

    // The position in this list is the band number used by the parent links, the events and the
    // tables in Nuovo. Reordering it means changing them all.
    QVector<GridBand> bande = {procedure(0),      procedure(1),      procedure(2),
                               diritti(false, 2), diritti(true, 2),  diritti(false, 1),
                               diritti(true, 1),  diritti(false, 0), diritti(true, 0)};
    dbgSicurezza->setBands(bande);
    Globale::ImpostaGriglia(*dbgSicurezza, true);
    dbgSicurezza->setCaption(QString());
    for (int b : kProcedure) dbgSicurezza->model().setAllowed(b, false, true, true);
    for (int b = 3; b <= 8; ++b) Globale::OrdinaColonne(*dbgSicurezza, b);

    auto& ev = dbgSicurezza->events();
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // Worked out once, when the window is built, and copied into the handler. With FlCoGe off the
    // list is empty and no row is hidden.
    const QStringList nascoste = Globale::Run().FlCoGe ? Globale::MenuNascostiCoGe() : QStringList();
    ev.initializeRow = [this, nascoste](GridRow& row, bool) {
        // Rights rows have a Procedura column too, so the band is tested first to limit the hiding
        // to procedure rows.
        if (row.band() <= 2 && nascoste.contains(row.value(QStringLiteral("Procedura")).toString()))
            dbgSicurezza->setRowHidden(row, true);
    };
    // A single procedure row in the selection cancels the whole deletion: with three rights rows
    // and one procedure selected, nothing is deleted and the message appears once.
    ev.beforeRowsDeleted = [](const QVector<GridRow>& righe, bool& cancel, bool&) {
        for (const GridRow& r : righe)
            if (r.band() <= 2) {
                Seams::prompt().message(QStringLiteral("Impossibile eliminare riga selezionata!"),
                                        Buttons::Ok, Icon::Warning, QStringLiteral("ERRORE"));
                cancel = true;
                return;
            }
    };
    // Procedure rows are refused by the check above, with its own message.
    // A rights row without an entity holds for every entity (code 0).
    ev.beforeRowUpdate = [](GridRow& row, bool&) {
        if (row.band() >= 3 && row.value(QStringLiteral("Azienda")).toString().trimmed().isEmpty())
            row.setValue(QStringLiteral("Azienda"), 0);
    };
    // Delete on a filled Azienda cell resets it to 0, that is every entity, instead of deleting
    // the row. The editor is committed first, so that text still being typed cannot replace the 0
    // afterwards. When the cell is already 0 the handler returns false and leaves the key to the
    // grid.
    ev.keyDown = [this](int key, Qt::KeyboardModifiers) {
        GridRow r = dbgSicurezza->activeRow();
        if (key == Qt::Key_Delete && r.isValid() && r.band() >= 3 &&
            dbgSicurezza->activeColumn().compare(QStringLiteral("Azienda"), Qt::CaseInsensitive) == 0 &&
            r.value(QStringLiteral("Azienda")).toInt() != 0) {
            dbgSicurezza->commitEditor();
            r.setValue(QStringLiteral("Azienda"), 0);
            return true;
        }
        return false;
    };

    RunState& run = Globale::Run();
    // Without a connection the window opens with its bands and toolbar but no data.
    if (!run.cnDitte) return;
    db::Connection& c = *run.cnDitte;
    Globale::ListaUtenti(c, dbgSicurezza->model().valueList(QStringLiteral("Utenti")));
    Globale::ListaGruppi(c, dbgSicurezza->model().valueList(QStringLiteral("Gruppi")));
    GridValueList& aziende = dbgSicurezza->model().valueList(QStringLiteral("Aziende"));
    try {
        // Code 0 is shown as an empty text, so a right valid for every entity appears with a blank
        // Azienda.
        aziende.add(0, QString());
        auto q = c.query(QStringLiteral("SELECT Codice, Descrizione FROM Aziende ORDER BY Codice"));
        while (q.next())
            aziende.add(q.toInt(QStringLiteral("Codice")), q.text(QStringLiteral("Descrizione")));
        // Loading comes last, when the bands, the events and the value lists are ready for the
        // rows.
        dbgSicurezza->load(c);
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + e.text());
    }
}

// Adds a rights row for the procedure of the active row, which can be the procedure itself or one
// of its rights rows. Without an active row it does nothing.
void frmSicurezza::Nuovo(const QString& voce) {
    GridRow attiva = dbgSicurezza->activeRow();
    if (!attiva.isValid()) return;
    const bool utente = voce == QStringLiteral("Autorizzazione Utente");
    // Band of the new row by the band of the active row.
    static const int perUtente[9] = {8, 6, 4, -1, 4, -1, 6, -1, 8};
    // The index is the active row's band and the value the new row's band, with -1 for no action.
    // From a first-level procedure (0) a user right goes to band 8 and a group right to band 7.
    // From a user row of level 2 (6) another user right stays in 6, while asking for a group right
    // there does nothing.
    static const int perGruppo[9] = {7, 5, 3, 3, -1, 5, -1, 7, -1};
    const int b = attiva.band();
    if (b < 0 || b > 8) return;
    const int banda = utente ? perUtente[b] : perGruppo[b];
    if (banda < 0) return;
    // A rights row hangs directly under its procedure, so one step up is enough.
    GridRow proc = b <= 2 ? attiva : attiva.parent();
    GridRow nuova = dbgSicurezza->addRow(banda, proc);
    // The link to the procedure and the five flags are filled in here, with all rights off; the
    // user or group is left for the operator to choose.
    nuova.setValue(QStringLiteral("Procedura"), proc.value(QStringLiteral("Procedura")));
    for (const char* k : {"FlVisualizza", "FlInserisci", "FlModifica", "FlElimina", "FlStampa"})
        nuova.setValue(QString::fromLatin1(k), false);
    nuova.setValue(QStringLiteral("Azienda"), 0);
}

void frmSicurezza::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == QStringLiteral("Elimina")) {
            GridRow r = dbgSicurezza->activeRow();
            if (!r.isValid()) return;
            // A row with pending changes, such as one just added, has them cancelled instead of
            // being deleted from the table; a further "Elimina" is needed to delete a row that was
            // already stored.
            if (r.hasChanges()) {
                dbgSicurezza->cancelActive();
                return;
            }
            dbgSicurezza->deleteSelected();
        } else if (chiave == QStringLiteral("Salva")) {
            // The open cell editor is committed first, otherwise the value still being typed would
            // be missing from the update.
            dbgSicurezza->commitEditor();
            dbgSicurezza->updateData();
        } else if (chiave == QStringLiteral("Annulla")) {
            dbgSicurezza->cancelActive();
        } else if (chiave == QStringLiteral("Espandi")) {
            dbgSicurezza->view()->expandAll();
        } else if (chiave == QStringLiteral("Raggruppa")) {
            dbgSicurezza->view()->collapseAll();
        }
    } catch (const InfrastructureError& e) {
        // A database error in any command ends here, and the window stays open with the grid as it
        // is.
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + e.text());
    }
}
