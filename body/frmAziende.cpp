/*
 * Shows the entities of table Aziende in a grid and turns toolbar clicks, double clicks and the
 * default button into actions on the active row. The constructor installs the grid's callbacks
 * before it loads the data, so the locks and default values already apply to the first rows.
 * Selecting a row goes through Globale::SelezionaAzienda, and the dialog is accepted only if that
 * call did not report NonAperta; esito() later reads this from the dialog result. Edits stay
 * pending in the grid until "Salva" sends them or "Annulla" drops them, and closing the window
 * settles them first.
 */
#include "body/frmAziende.h"

#include "body/ApriAzienda.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "shell/claSQLDMO.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

frmAziende::frmAziende(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAziende"));
    setWindowTitle(QStringLiteral("Elenco Enti configurati"));
    auto* l = new QVBoxLayout(this);
    Toolbar_ = new QToolBar(this);
    Toolbar_->setObjectName(QStringLiteral("Toolbar"));
    dbgAziende_ = new Grid(this);
    dbgAziende_->setObjectName(QStringLiteral("dbgAziende"));
    lblMsg_ = new QLabel(this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->hide();
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // As the dialog's default button this one answers the Enter key, while its zero size keeps it
    // out of sight; removing it would leave Enter without a selection.
    ok->setDefault(true);
    ok->setFixedSize(0, 0);
    connect(ok, &QPushButton::clicked, this, [this] { SelezionaAzienda(); });
    l->addWidget(Toolbar_);
    l->addWidget(dbgAziende_);
    l->addWidget(lblMsg_);
    l->addWidget(ok);
    Globale::CentraForm(this);

    // backup() calls this member without testing it, so it has to hold a function from the start:
    // an empty std::function throws when called.
    dlgSalva = [](const QString& proposto, const QString& filtro) {
        return Seams::files().saveFile(QString(), proposto, filtro);
    };
    const bool admin = Globale::Run().UtenteCorrente.FlAdmin;
    claAutorizzazione aut;
    const struct {
        const char* k;
        const char* img;
        const char* tip;
        bool admin;
    } pulsanti[] = {
        {"Nuovo", "Nuovo", "Inserisci una nuova Azienda", true},
        {"Elimina", "Elimina", "Elimina l'Azienda selezionata", true},
        {"Modifica", "Modifica", "Modifica l'Azienda selezionata", true},
        {"Salva", "Salva", "Salva le modifiche apportate", true},
        {"Annulla", "Annulla", "Annulla le modifiche", true},
        {"Backup", "Backup", "Crea una copia di backup del database", true},
        {"Seleziona", "Conferma", "Conferma l'azienda selezionata", false},
    };
    for (const auto& p : pulsanti) {
        const QString k = QString::fromLatin1(p.k);
        // The last argument depends on the user: a non-administrator gets -1 for the six entries
        // marked true and 5 for "Seleziona", an administrator gets 5 for all seven.
        QAction* a =
            Globale::AggiungiPulsante(Toolbar_, k, Globale::Didascalia14(k), QString::fromLatin1(p.img),
                                      QString::fromUtf8(p.tip), aut, p.admin && !admin ? -1 : 5);
        // The key is captured by value because k lives only for one turn of the loop, while the
        // action fires long after it.
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }

    GridBand b;
    b.key = QStringLiteral("Aziende");
    b.select = QStringLiteral("SELECT * FROM Aziende");
    b.orderBy = QStringLiteral("Codice");
    b.table = QStringLiteral("Aziende");
    b.keyColumns = {QStringLiteral("Codice")};
    b.columns = {GridColumn(QStringLiteral("Codice"), {}, 8).intero().maxLength(2),
                 GridColumn(QStringLiteral("Descrizione"), {}, 50),
                 GridColumn(QStringLiteral("Accesso"), {}, 20).valueList(QStringLiteral("Accesso"))};
    dbgAziende_->setBands({b});
    // The row holds the number and the list supplies its caption: "Lettura" stands for 1, and that
    // 1 is what SelezionaAzienda() passes on.
    GridValueList& acc = dbgAziende_->model().valueList(QStringLiteral("Accesso"));
    acc.add(0, QStringLiteral("Predefinito"));
    acc.add(3, QStringLiteral("Lettura/Scrittura"));
    acc.add(1, QStringLiteral("Lettura"));
    acc.add(12, QStringLiteral("Esclusivo"));
    Globale::ImpostaGriglia(*dbgAziende_, admin);
    dbgAziende_->setCaption(QString());
    GridEvents& ev = dbgAziende_->events();
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // A stored row has its code and description locked, and "Modifica" later unlocks the
    // description alone, so the key of an existing entity stays fixed. A new row stays editable. A
    // missing access level becomes 3, "Lettura/Scrittura".
    ev.initializeRow = [](GridRow& row, bool) {
        if (!row.value(QStringLiteral("Codice")).isNull() && !row.isNew()) {
            row.setCellLocked(QStringLiteral("Codice"), true);
            row.setCellLocked(QStringLiteral("Descrizione"), true);
        }
        if (row.value(QStringLiteral("Accesso")).isNull()) row.setValue(QStringLiteral("Accesso"), 3);
    };
    // Codes from 1 to 255 pass. An empty or non-numeric code converts to 0 and is refused like
    // 256, with a warning and the update cancelled. The active cell moves to Codice in both cases.
    ev.beforeRowUpdate = [this](GridRow& row, bool& cancel) {
        const int codice = row.value(QStringLiteral("Codice")).toInt();
        if (codice <= 0 || codice > 255) {
            Seams::prompt().warning(QStringLiteral("Il codice dell'Azienda non è corretto"));
            cancel = true;
        }
        dbgAziende_->setActiveCell(row, QStringLiteral("Codice"));
    };
    ev.doubleClickRow = [this](GridRow&) { SelezionaAzienda(); };
    // A failed load is reported and the constructor goes on, so the window still opens with its
    // toolbar.
    try {
        dbgAziende_->load(*Globale::Run().cnDitte);
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
    }
    // Wide enough for every column and the toolbar, a few rows high; the window is
    // centred again at that size.
    QTreeView* vista = dbgAziende_->view();
    int colonne = 2 * vista->frameWidth() + vista->verticalScrollBar()->sizeHint().width() + 8;
    for (int c = 0; c < vista->model()->columnCount(); ++c)
        if (!vista->isColumnHidden(c)) colonne += vista->columnWidth(c);
    const QMargins m = layout()->contentsMargins();
    // The widest of the three wins and the side margins are added afterwards: columns needing 350
    // and a toolbar needing 380 give 400 plus the margins.
    resize(std::max({colonne, Toolbar_->sizeHint().width(), 400}) + m.left() + m.right(),
           std::max(sizeHint().height(), 360));
    Globale::CentraForm(this);
}

// An empty text hides the label, and the layout then gives its space back to the grid. "Salva"
// hands this method to claSQLDMO to show its messages.
void frmAziende::Messaggio(const QString& testo) {
    lblMsg_->setText(testo);
    lblMsg_->setVisible(!testo.isEmpty());
}

// An invalid row or one without a code is ignored. If the entity does not open, the dialog stays
// up and another row can be chosen.
void frmAziende::SelezionaAzienda() {
    const GridRow row = dbgAziende_->activeRow();
    if (!row.isValid() || row.value(QStringLiteral("Codice")).isNull()) return;
    if (Globale::SelezionaAzienda(
            row.value(QStringLiteral("Codice")).toInt(), row.value(QStringLiteral("Accesso")).toInt(),
            row.value(QStringLiteral("Descrizione")).toString()) != Globale::EsitoSelezione::NonAperta)
        accept();
}

// Runs inside the try block of Toolbar_ButtonClick(), which reports what is thrown here. A missing
// code converts to 0 and ends the method before any dialog appears.
void frmAziende::backup() {
    const GridRow row = dbgAziende_->activeRow();
    if (!row.isValid()) return;
    const int codice = row.value(QStringLiteral("Codice")).toInt();
    if (codice == 0) return;
    const RunState& r = Globale::Run();
    // The folder is joined without a separator, so CartellaDatabase must end with its own. For
    // entity 7 the name ends in "-Sorvane7.db", or in "-Sorvane7" under SQL Server.
    QString proposto = r.CartellaDatabase + QStringLiteral("Backup") +
                       Seams::now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("-Sorvane") +
                       QString::number(codice);
    if (!r.FlSQLServer) proposto += QStringLiteral(".db");
    std::optional<QString> p = dlgSalva(proposto, r.FlSQLServer ? QStringLiteral("Backup di SQL Server (*)")
                                                                : QStringLiteral("Database (*.db)"));
    if (!p) return;
    // Asked only in debug mode and only once a file was chosen. The typed path replaces that
    // choice, and cancelling the input abandons the backup.
    if (r.FlDebug && Seams::prompt().message(QStringLiteral("Vuoi inserire il pathname a mano?"),
                                             Buttons::YesNo) == Answer::Yes) {
        const std::optional<QString> t =
            Seams::prompt().input(QStringLiteral("Inserisci il pathname completo del backup"));
        if (!t) return;
        p = *t;
    }
    Globale::EseguiBackupAzienda(*p, codice);
}

// The keys must match those of the table in the constructor; an unknown key does nothing.
// Exceptions are caught here because they must not leave a Qt slot.
void frmAziende::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == QLatin1String("Nuovo")) {
            dbgAziende_->addRow();
        } else if (chiave == QLatin1String("Elimina")) {
            GridRow row = dbgAziende_->activeRow();
            if (!row.isValid()) return;
            // With changes pending, "Elimina" only drops them and deletes nothing.
            if (row.hasChanges())
                dbgAziende_->cancelActive();
            else
                dbgAziende_->deleteSelected();
        } else if (chiave == QLatin1String("Modifica")) {
            GridRow row = dbgAziende_->activeRow();
            if (row.isValid()) row.setCellLocked(QStringLiteral("Descrizione"), false);
        } else if (chiave == QLatin1String("Salva")) {
            // The open cell editor is committed first so that the text being typed is part of the
            // update. If the update fails, the database check below is not reached.
            dbgAziende_->commitEditor();
            if (!dbgAziende_->updateData()) return;
            const GridRow row = dbgAziende_->activeRow();
            if (Globale::Run().FlSQLServer && row.isValid() &&
                row.value(QStringLiteral("Codice")).toInt() != 0) {
                // Runs after the row is saved and checks the database named after its code: code
                // 12 gives "Sorvane12".
                claSQLDMO s;
                s.Messaggio = [this](const QString& t) { Messaggio(t); };
                (void)s.ControllaDB(QStringLiteral("Sorvane") +
                                    QString::number(row.value(QStringLiteral("Codice")).toInt()));
            }
        } else if (chiave == QLatin1String("Annulla")) {
            dbgAziende_->cancelActive();
        } else if (chiave == QLatin1String("Seleziona")) {
            SelezionaAzienda();
        } else if (chiave == QLatin1String("Backup")) {
            backup();
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
    }
}

// A true result from AnnullaModifiche keeps the window open. Closing this way never calls
// accept(), so it does not count as a choice.
void frmAziende::closeEvent(QCloseEvent* e) {
    // The close box closes with no further question, once pending changes are settled.
    if (Globale::AnnullaModifiche(*dbgAziende_)) {
        e->ignore();
        return;
    }
    e->accept();
}
