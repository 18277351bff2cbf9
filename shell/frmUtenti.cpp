/*
 * Builds a dialog with one grid for users and one for groups, each on its own tab, both reading
 * and writing the catalogue held in Run().cnDitte. The toolbar acts on the grid of the current
 * tab, and that grid calls back the handlers installed by the constructor, which check a row
 * before it is written and can refuse a deletion. Adding a row confines the window to one tab
 * until a save, a cancel or a deletion frees it again. The group names also serve as a value list
 * of the users grid, so saving a group refills that list.
 */
#include "shell/frmUtenti.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "shell/UtentiGruppi.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kNoUtenti =
    QStringLiteral("Attenzione, non è consentito cancellare tutti gli utenti della procedura!");
const QString kNoGruppi =
    QStringLiteral("Attenzione, non è consentito cancellare tutti i gruppi della procedura!");

void erroreStandard(const InfrastructureError& e) {
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + e.text());
}

// Appends to the list without clearing it, so a caller that refills a list must clear it first, as
// the groups handler in the constructor does. If the query fails midway the message is shown here,
// the names read so far stay in the list and the caller sees no exception.
void riempi(db::Connection& c, const QString& sql, const QString& colonna, GridValueList& lista) {
    try {
        auto q = c.query(sql);
        while (q.next()) lista.add(q.text(colonna), q.text(colonna));
    } catch (const InfrastructureError& e) {
        erroreStandard(e);
    }
}

}  // namespace

namespace Globale {

void ListaUtenti(db::Connection& ditte, GridValueList& lista) {
    riempi(ditte, QStringLiteral("SELECT Utente FROM Utenti ORDER BY Utente"), QStringLiteral("Utente"),
           lista);
}

void ListaGruppi(db::Connection& ditte, GridValueList& lista) {
    riempi(ditte, QStringLiteral("SELECT Gruppo FROM Gruppi ORDER BY Gruppo"), QStringLiteral("Gruppo"),
           lista);
}

// The check for an administrator is made here and not in the constructor, so the window has to be
// opened through this function. The dialog lives on the stack: exec blocks until it is closed, and
// the object is gone on return.
void ApriUtenti(QWidget* parent) {
    if (!Run().UtenteCorrente.FlAdmin) {
        Seams::prompt().warning(QStringLiteral("Attenzione, procedura non autorizzata!"));
        return;
    }
    frmUtenti f(parent);
    f.exec();
}

}  // namespace Globale

frmUtenti::frmUtenti(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmUtenti"));
    setWindowTitle(QStringLiteral("Utenti/Gruppi"));
    auto* v = new QVBoxLayout(this);
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    v->addWidget(Toolbar);
    chkAuth196 = new QCheckBox(QStringLiteral("Autorizzazioni ex D.L. 196/03 (Privacy)"), this);
    chkAuth196->setObjectName(QStringLiteral("chkAuth196"));
    v->addWidget(chkAuth196);
    tabUtentiGruppi = new QTabWidget(this);
    tabUtentiGruppi->setObjectName(QStringLiteral("tabUtentiGruppi"));
    dbgUtenti = new Grid(tabUtentiGruppi);
    dbgUtenti->setObjectName(QStringLiteral("dbgUtenti"));
    dbgGruppi = new Grid(tabUtentiGruppi);
    dbgGruppi->setObjectName(QStringLiteral("dbgGruppi"));
    tabUtentiGruppi->addTab(dbgUtenti, QStringLiteral("Utenti"));
    tabUtentiGruppi->addTab(dbgGruppi, QStringLiteral("Gruppi"));
    v->addWidget(tabUtentiGruppi);
    Globale::CentraForm(this);

    const claAutorizzazione sempre;
    QAction* nuovo = Globale::AggiungiPulsante(Toolbar, QStringLiteral("Nuovo"), QStringLiteral("Nuovo"),
                                               QStringLiteral("Nuovo"),
                                               QStringLiteral("Inserisci un nuovo utente/gruppo"), sempre, 5);
    auto* menu = new QMenu(this);
    for (const QString& voce : {QStringLiteral("Utente"), QStringLiteral("Gruppo")})
        connect(menu->addAction(voce), &QAction::triggered, this, [this, voce] { Nuovo(voce); });
    nuovo->setMenu(menu);
    // A click on the button itself picks the kind of row from the tab in view, while the two menu
    // entries name it outright.
    connect(nuovo, &QAction::triggered, this, [this] {
        Nuovo(tabUtentiGruppi->currentIndex() == 0 ? QStringLiteral("Utente") : QStringLiteral("Gruppo"));
    });
    const struct {
        const char* chiave;
        const char* tooltip;
    } pulsanti[] = {{"Elimina", "Elimina l'utente Selezionato"},
                    {"Salva", "Salva le modifiche apportate"},
                    {"Annulla", "Annulla le modifiche apportate"}};
    for (const auto& p : pulsanti) {
        // The same word is what Toolbar_ButtonClick compares and what Pulsante looks up in
        // inattivo and inModifica, so a new spelling has to be carried to all of them.
        const QString k = QString::fromLatin1(p.chiave);
        QAction* a = Globale::AggiungiPulsante(Toolbar, k, k, k, QString::fromUtf8(p.tooltip), sempre, 5);
        // k is captured by value because it is a local of the loop body and the click comes after
        // the loop has ended.
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }

    chkAuth196->setChecked(Globale::Run().UtenteCorrente.FlAuth196);
    // Connected to clicked and not to toggled: clicked is not emitted by setChecked, so showing
    // the current state does not write it back to Config.
    connect(chkAuth196, &QCheckBox::clicked, this, [this](bool c) { chkAuth196_Click(c); });

    // Users: the password is never shown and may be typed only for a new user.
    GridBand u;
    u.key = QStringLiteral("Utenti");
    // Password is read although its text is hidden, because beforeRowUpdate compares it with the
    // original value to know whether a new one was typed.
    u.select = QStringLiteral(
        "SELECT Utente, Password, Gruppo, Administrator, FlNuovo, DataPassword, DataAccesso, FlDisabilitato, "
        "FlAutorizza, FlSoloVisualizzazione FROM Utenti");
    u.orderBy = QStringLiteral("Utente");
    u.table = QStringLiteral("Utenti");
    u.keyColumns = {QStringLiteral("Utente")};
    u.columns = {
        GridColumn(QStringLiteral("Utente"), QStringLiteral("Utente"), 20).maxLength(50),
        GridColumn(QStringLiteral("Password"), QStringLiteral("Chiave"), 20)
            .appearance(QStringLiteral("Nascosta")),
        GridColumn(QStringLiteral("Gruppo"), QStringLiteral("Gruppo"), 15)
            .valueList(QStringLiteral("Gruppi")),
        GridColumn(QStringLiteral("Administrator"), QStringLiteral("Amministratore"), 20).flag(),
        GridColumn(QStringLiteral("FlNuovo"), QStringLiteral("Nuovo"), 10).flag(),
        GridColumn(QStringLiteral("DataPassword"), QStringLiteral("Data Password"), 16).data(),
        GridColumn(QStringLiteral("DataAccesso"), QStringLiteral("Data Ultimo Accesso"), 16).dataOra(),
        GridColumn(QStringLiteral("FlDisabilitato"), QStringLiteral("Disabilitato"), 10).flag(),
        GridColumn(QStringLiteral("FlAutorizza"), QStringLiteral("Autorizzazione Obbligatoria"), 14).flag(),
        GridColumn(QStringLiteral("FlSoloVisualizzazione"), QStringLiteral("Solo Visualizzazione"), 12)
            .flag(),
    };
    dbgUtenti->setBands({u});
    GridBand g;
    g.key = QStringLiteral("Gruppi");
    g.select = QStringLiteral("SELECT Gruppo, Descrizione FROM Gruppi");
    g.orderBy = QStringLiteral("Gruppo");
    g.table = QStringLiteral("Gruppi");
    g.keyColumns = {QStringLiteral("Gruppo")};
    g.columns = {GridColumn(QStringLiteral("Gruppo"), QStringLiteral("Gruppo"), 15).maxLength(50),
                 GridColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 50).maxLength(255)};
    dbgGruppi->setBands({g});
    for (Grid* gr : {dbgUtenti, dbgGruppi}) {
        Globale::ImpostaGriglia(*gr, true);
        gr->setCaption(QString());
        gr->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    }
    GridAppearance nascosta;
    // Text in a transparent colour leaves the cell looking blank while the model still holds its
    // value. The name must match the appearance given to the Password column.
    nascosta.fore = QColor(Qt::transparent);
    dbgUtenti->model().appearances()[QStringLiteral("Nascosta")] = nascosta;

    RunState& r = Globale::Run();
    // Without an open catalogue the constructor ends here: the window has its bands and buttons
    // but no rows, no group list and no checks on the rows.
    if (!r.cnDitte) return;
    db::Connection& c = *r.cnDitte;
    Globale::ListaGruppi(c, dbgUtenti->model().valueList(QStringLiteral("Gruppi")));

    // A saved user with FlNuovo false has the password cell locked. It stays open for a row not
    // yet saved, and for a saved user whose FlNuovo is still set.
    dbgUtenti->events().initializeRow = [](GridRow& row, bool) {
        row.setCellLocked(QStringLiteral("Password"),
                          !row.value(QStringLiteral("FlNuovo")).toBool() && !row.isNew());
    };
    dbgUtenti->events().beforeRowUpdate = [this](GridRow& row, bool& cancel) {
        QString utente = row.value(QStringLiteral("Utente")).toString();
        QString password = row.value(QStringLiteral("Password")).toString();
        // A new row counts as changed whatever it holds. For a saved one the flag tells
        // ControllaUtente whether the password is freshly typed or just the stored value read
        // back.
        const bool cambiata = row.isNew() || password != row.original(QStringLiteral("Password")).toString();
        const QString msg = UtentiGruppi::ControllaUtente(
            utente, password, cambiata, row.value(QStringLiteral("Gruppo")).toString(),
            row.value(QStringLiteral("Administrator")).toBool(),
            row.value(QStringLiteral("FlSoloVisualizzazione")).toBool(),
            Globale::Run().UtenteCorrente.FlAuth196);
        if (!msg.isEmpty()) {
            Seams::prompt().warning(msg);
            cancel = true;
            return;
        }
        // The locals handed to ControllaUtente are put back in the row, so the values written to
        // the table are the ones left after the check and not the raw cell text.
        row.setValue(QStringLiteral("Utente"), utente);
        row.setValue(QStringLiteral("Password"), password);
    };
    dbgGruppi->events().beforeRowUpdate = [](GridRow& row, bool& cancel) {
        const QString msg =
            UtentiGruppi::ControllaGruppo(row.value(QStringLiteral("Gruppo")).toString(),
                                          row.value(QStringLiteral("Descrizione")).toString());
        if (!msg.isEmpty()) {
            Seams::prompt().warning(msg);
            cancel = true;
        }
    };
    auto ultimo = [](const QString& tabella, const QString& msg) {
        // Both strings are captured by value because the handler outlives this constructor. The
        // connection is fetched at each call instead of being kept. The count is taken from the
        // table: with one user left COUNT(*) is 1, the warning appears and the deletion is
        // cancelled.
        return [tabella, msg](const QVector<GridRow>&, bool& cancel, bool&) {
            db::Connection* c = Globale::Run().cnDitte.get();
            if (c && c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM ") + tabella) <= 1) {
                Seams::prompt().warning(msg);
                cancel = true;
            }
        };
    };
    dbgUtenti->events().beforeRowsDeleted = ultimo(QStringLiteral("Utenti"), kNoUtenti);
    dbgGruppi->events().beforeRowsDeleted = ultimo(QStringLiteral("Gruppi"), kNoGruppi);
    dbgUtenti->events().afterRowUpdate = [this](GridRow&) { inattivo(); };
    dbgGruppi->events().afterRowUpdate = [this](GridRow&) {
        inattivo();
        auto& lista = dbgUtenti->model().valueList(QStringLiteral("Gruppi"));
        // ListaGruppi only appends, so without this the names would appear twice after a save.
        lista.clear();
        if (Globale::Run().cnDitte) Globale::ListaGruppi(*Globale::Run().cnDitte, lista);
    };
    dbgUtenti->events().afterRowsDeleted = [this] { inattivo(); };
    dbgGruppi->events().afterRowsDeleted = [this] { inattivo(); };
    // Loading comes last, so that initializeRow and the group list are already in place for the
    // rows that arrive.
    try {
        dbgUtenti->load(c);
        dbgGruppi->load(c);
    } catch (const InfrastructureError& e) {
        erroreStandard(e);
    }
    tabUtentiGruppi->setCurrentIndex(0);
}

Grid* frmUtenti::corrente() const {
    return tabUtentiGruppi->currentIndex() == 0 ? dbgUtenti : dbgGruppi;
}

// Enables Salva and Annulla too, since changing an existing row does not pass through inModifica
// and still needs both.
void frmUtenti::inattivo() {
    for (const char* k : {"Nuovo", "Elimina", "Salva", "Annulla"})
        if (QAction* a = Globale::Pulsante(Toolbar, QString::fromLatin1(k))) a->setEnabled(true);
    tabUtentiGruppi->setTabEnabled(0, true);
    tabUtentiGruppi->setTabEnabled(1, true);
}

// Called by Nuovo after adding a row; scheda is 0 for users and 1 for groups, so 1 - scheda is the
// other tab. The wanted tab is made current before the other is disabled, because disabling the
// tab in view would make Qt move to another one by itself.
void frmUtenti::inModifica(int scheda) {
    tabUtentiGruppi->setCurrentIndex(scheda);
    tabUtentiGruppi->setTabEnabled(1 - scheda, false);
    Globale::Pulsante(Toolbar, QStringLiteral("Nuovo"))->setEnabled(false);
    Globale::Pulsante(Toolbar, QStringLiteral("Elimina"))->setEnabled(false);
    Globale::Pulsante(Toolbar, QStringLiteral("Salva"))->setEnabled(true);
    Globale::Pulsante(Toolbar, QStringLiteral("Annulla"))->setEnabled(true);
}

// Any text other than "Utente" adds a group.
void frmUtenti::Nuovo(const QString& voce) {
    if (voce == QStringLiteral("Utente")) {
        GridRow r = dbgUtenti->addRow(0);
        for (const char* k : {"Administrator", "FlDisabilitato", "FlAutorizza", "FlSoloVisualizzazione"})
            r.setValue(QString::fromLatin1(k), false);
        // FlNuovo marks the user as new, which is also the condition under which initializeRow
        // leaves the password open once the row is saved.
        r.setValue(QStringLiteral("FlNuovo"), true);
        r.setCellLocked(QStringLiteral("Password"), false);
        inModifica(0);
    } else {
        dbgGruppi->addRow(0);
        inModifica(1);
    }
}

void frmUtenti::Toolbar_ButtonClick(const QString& chiave) {
    Grid* g = corrente();
    try {
        if (chiave == QStringLiteral("Elimina")) {
            GridRow r = g->activeRow();
            if (!r.isValid()) return;
            // A row with pending changes is not deleted: its changes are dropped and the stored
            // row stays.
            if (r.hasChanges()) {
                g->cancelActive();
                return;
            }
            g->deleteSelected();
        } else if (chiave == QStringLiteral("Salva")) {
            // The text still in the open cell editor has to reach the row before updateData writes
            // it. The buttons are freed by the afterRowUpdate handlers, not here.
            g->commitEditor();
            g->updateData();
        } else if (chiave == QStringLiteral("Annulla")) {
            g->cancelActive();
            inattivo();
        }
    } catch (const InfrastructureError& e) {
        erroreStandard(e);
    }
}

void frmUtenti::chkAuth196_Click(bool attiva) {
    // beforeRowUpdate reads this flag at each save, so the password rules follow the box without
    // reopening the window.
    Globale::Run().UtenteCorrente.FlAuth196 = attiva;
    try {
        if (Globale::Run().cnDitte)
            Globale::Run().cnDitte->exec(QStringLiteral("UPDATE Config SET FlAuth196 = ?"), {attiva ? 1 : 0});
    } catch (const InfrastructureError& e) {
        erroreStandard(e);
    }
}

void frmUtenti::closeEvent(QCloseEvent* e) {
    bool tieni = false;
    // Both grids are asked even when the first already wants the window kept, because the result
    // is only collected here. One true is enough to ignore the close.
    for (Grid* g : {dbgUtenti, dbgGruppi})
        if (Globale::AnnullaModifiche(*g)) tieni = true;
    if (tieni)
        e->ignore();
    else
        e->accept();
}
