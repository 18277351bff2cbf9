/*
 * Shows the fiscal years in a grid and guards what may be changed in them. Apri does the set-up:
 * it adds the buttons the user may have, defines the columns for the current mode, installs the
 * grid's event handlers and loads the rows last. From then on the handlers do the work: a cell
 * change is checked against the registrations of that year, a row is validated before it is saved,
 * and the follow-up work runs after the save. Two members carry facts from before the save to
 * after it: the changed VAT credit and the year being inserted. The host learns of a choice
 * through the DblClick signal, so Tipo has to be set before Apri.
 */
#include "body/ucoEsercizi.h"

#include "body/claEsercizio.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Switches a new year copies from the year before. The names are put into the SQL text as they are
// and also address grid cells, so each must be both a column of Esercizi and a column defined in
// colonne. A switch added there but not here is not carried over to new years.
const QStringList kInterruttori{QStringLiteral("GestEC"),     QStringLiteral("GestPag"),
                                QStringLiteral("GestCdR"),    QStringLiteral("GestUPB"),
                                QStringLiteral("GestFO"),     QStringLiteral("GestCdC"),
                                QStringLiteral("GestSep"),    QStringLiteral("MovCapitoli"),
                                QStringLiteral("VerDispPdG"), QStringLiteral("FlPPPC")};
}

// Builds the empty widgets only; buttons, columns and rows wait for Apri, when the mode and the
// user are known. The parent given to each child makes Qt delete it with this control.
ucoEsercizi::ucoEsercizi(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ucoEsercizi"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Toolbar_ = new QToolBar(this);
    Toolbar_->setObjectName(QStringLiteral("Toolbar"));
    dbgEsercizi_ = new Grid(this);
    dbgEsercizi_->setObjectName(QStringLiteral("dbgEsercizi"));
    l->addWidget(Toolbar_);
    l->addWidget(dbgEsercizi_);
}

void ucoEsercizi::Caption(const QString& testo) {
    dbgEsercizi_->setCaption(testo);
}
QString ucoEsercizi::Caption() const {
    return dbgEsercizi_->caption();
}
void ucoEsercizi::Border(int) {}

// Outside mode 2 only Anno and Stato are visible. In mode 2 the financial columns also need FlCoGe
// to be off, so with FlCoGe on what remains is the VAT credit, the pro rata and the switches
// hidden by m2 alone, such as GestCdC. The columns stay defined even when hidden.
void ucoEsercizi::colonne() {
    const RunState& r = Globale::Run();
    const bool m2 = tipo_ == 2;
    const bool fin = m2 && !r.FlCoGe;
    GridBand b;
    b.key = QStringLiteral("Esercizi");
    b.select = QStringLiteral("SELECT * FROM Esercizi WHERE FlInvisibile = 0");
    b.orderBy = QStringLiteral("Anno DESC");
    b.table = QStringLiteral("Esercizi");
    b.keyColumns = {QStringLiteral("Anno")};
    b.columns = {
        GridColumn(QStringLiteral("Anno"), {}, 8).intero().maxLength(4),
        GridColumn(QStringLiteral("Stato"), {}, 30).valueList(QStringLiteral("Stato")),
        GridColumn(QStringLiteral("Avanzo"), QStringLiteral("Avanzo di amministrazione iniziale"), 15)
            .importo()
            .appearance(QStringLiteral("Dare"))
            .hide(!fin),
        GridColumn(QStringLiteral("Disavanzo"), QStringLiteral("Disavanzo di amministrazione iniziale"), 15)
            .importo()
            .appearance(QStringLiteral("Avere"))
            .hide(!fin),
        GridColumn(QStringLiteral("FondoCassa"), QStringLiteral("Fondo Cassa iniziale"), 15)
            .importo()
            .appearance(QStringLiteral("Dare"))
            .hide(!fin),
        GridColumn(QStringLiteral("CreditoIVA"), QStringLiteral("Credito IVA precedente"), 15)
            .importo()
            .appearance(QStringLiteral("Dare"))
            .hide(!m2),
        GridColumn(QStringLiteral("ProRata"), QStringLiteral("% ProRata"), 10)
            .importo()
            .appearance(QStringLiteral("Avere"))
            .hide(!m2),
        GridColumn(QStringLiteral("GestEC"), QStringLiteral("Movimenta Scadenzario"), 12).flag().hide(!m2),
        GridColumn(QStringLiteral("GestPag"), QStringLiteral("Movimenta Pagamenti"), 12).flag().hide(!m2),
        GridColumn(QStringLiteral("GestCdR"), QStringLiteral("Centri di Responsabilità"), 12)
            .flag()
            .hide(!fin),
        GridColumn(QStringLiteral("GestUPB"), QStringLiteral("Unità Previs. di Base"), 12).flag().hide(!fin),
        GridColumn(QStringLiteral("GestFO"), QStringLiteral("Funzioni Obiettivo"), 12).flag().hide(!fin),
        GridColumn(QStringLiteral("GestCdC"), QStringLiteral("Centri di Costo"), 12).flag().hide(!m2),
        GridColumn(QStringLiteral("GestSep"), QStringLiteral("Contabilità Separata"), 12).flag().hide(!m2),
        GridColumn(QStringLiteral("MovCapitoli"), QStringLiteral("Movimenta Capitoli"), 12).flag().hide(!fin),
        GridColumn(QStringLiteral("VerDispPdG"), QStringLiteral("Verifica partite di giro"), 12)
            .flag()
            .hide(!fin),
        GridColumn(QStringLiteral("FlPPPC"), QStringLiteral("Prev. Pluriennale x Capitolo"), 20)
            .flag()
            .hide(!fin),
    };
    dbgEsercizi_->setBands({b});
    GridValueList& stato = dbgEsercizi_->model().valueList(QStringLiteral("Stato"));
    // Emptied first, so that running this again does not list the states twice.
    stato.clear();
    stato.add(QStringLiteral("S"), QStringLiteral("Setup iniziale"));
    // The provisional year and the approved forecast are states of financial accounting, so they
    // are not offered when FlCoGe is on.
    if (!r.FlCoGe) {
        stato.add(QStringLiteral("P"), QStringLiteral("Esercizio Provvisiorio"));
        stato.add(QStringLiteral("B"), QStringLiteral("Bilancio Preventivo approvato"));
    }
    stato.add(QStringLiteral("C"), QStringLiteral("Bilancio Consuntivo approvato"));
}

// Returns the reason why a column of that year may not change, or an empty string when it may.
// Columns without a branch here, such as GestEC or CreditoIVA, are always free.
QString ucoEsercizi::bloccato(const QString& col, int anno) const {
    db::Connection& c = *Globale::Run().cnAzienda;
    // MIN over no rows still returns one row, holding NULL, so a value that is not null means the
    // year has at least one registration.
    auto nonNullo = [&](const QString& sql) { return !c.scalar(sql, {anno}).isNull(); };
    const QString fin = QStringLiteral(
        "L'esercizio indicato contiene registrazioni in contabilità finanziaria, modifica non autorizzata!");
    const bool accertamenti =
        nonNullo(QStringLiteral("SELECT MIN(NumReg) AS MinAccertamenti FROM Accertamenti WHERE Anno = ?"));
    if (col == QLatin1String("GestCdR") || col == QLatin1String("GestUPB") ||
        col == QLatin1String("GestFO") || col == QLatin1String("FlPPPC")) {
        // These switches are locked by budget rows as well as by Accertamenti; the second query
        // runs only when the first found nothing.
        if (accertamenti || nonNullo(QStringLiteral(
                                "SELECT MIN(Progressivo) AS MinPrevFinGest FROM PrevFinGest WHERE Anno = ?")))
            return fin;
    } else if (col == QLatin1String("MovCapitoli")) {
        // Unlike the group above, budget rows alone do not lock this one.
        if (accertamenti) return fin;
    } else if (col == QLatin1String("GestCdC") || col == QLatin1String("GestSep")) {
        if (c.scalarInt(QStringLiteral("SELECT COUNT(*) AS RegCount FROM PrimaNotaRighe WHERE Anno = ?"),
                        {anno}) > 0)
            return QStringLiteral(
                "L'esercizio indicato contiene registrazioni in contabilità economica, modifica non "
                "autorizzata!");
    } else if (col == QLatin1String("ProRata")) {
        // Only settlements flagged as printed lock the rate; a year whose rows all have FlStampa 0
        // can still change it.
        if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM TotaleIVA WHERE FlStampa <> 0 AND Anno = ?"),
                        {anno}) > 0)
            return QStringLiteral(
                "In questo esercizio esistono liquidazioni IVA stampate in definitivo, modifica non "
                "autorizzata!");
    }
    return {};
}

void ucoEsercizi::Apri() {
    try {
        const RunState& r = Globale::Run();
        claAutorizzazione modifica;
        modifica.FlAdministrator = false;
        // A read-only user loses the three rights even if he is an administrator; for others the
        // defaults of claAutorizzazione stand.
        if (r.UtenteCorrente.FlSoloLettura)
            modifica.flInserisci = modifica.FlModifica = modifica.FlElimina = false;
        const bool admin = r.UtenteCorrente.FlAdmin;
        auto pulsante = [&](const char* k, const char* img, const char* tip, int tipo) {
            QAction* a =
                Globale::AggiungiPulsante(Toolbar_, QString::fromLatin1(k), QString::fromLatin1(k),
                                          QString::fromLatin1(img), QString::fromUtf8(tip), modifica, tipo);
            // Captured by value, since the click arrives long after this call and its locals have
            // ended.
            const QString chiave = QString::fromLatin1(k);
            connect(a, &QAction::triggered, this, [this, chiave] { Toolbar_ButtonClick(chiave); });
        };
        if (admin) {
            pulsante("Nuovo", "Nuovo", "Inserisci un nuovo Anno", 1);
            pulsante("Elimina", "Elimina", "Elimina l'Anno selezionato", 3);
            pulsante("Salva", "Salva", "Salva le modifiche apportate", 2);
            pulsante("Annulla", "Annulla", "Annulla le modifiche apportate", 2);
        }
        // The choice buttons depend on the mode and not on the administrator flag: modes 0 and 1
        // can confirm a year, mode 0 can also go back, and mode 2 has neither.
        if (tipo_ == 0 || tipo_ == 1)
            pulsante("Seleziona", "Conferma", "Conferma l'esercizio selezionato", 5);
        if (tipo_ == 0) pulsante("Indietro", "Indietro", "Ritorna alla scelta Azienda", 5);
        aut_ = modifica;

        colonne();
        Globale::ImpostaGriglia(*dbgEsercizi_, true);
        // Editing needs both the administrator flag and the single right, so an ordinary user gets
        // a grid he can only read, in mode 2 as well.
        dbgEsercizi_->model().setAllowed(0, admin && aut_.flInserisci, admin && aut_.FlElimina,
                                         admin && aut_.FlModifica);
        dbgEsercizi_->setCaption(QStringLiteral("Tabella Esercizi Contabili"));
        GridEvents& ev = dbgEsercizi_->events();
        ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
        // A new row stays open so that its year can be typed. Afterwards Anno is locked even in
        // mode 2, because it is the key by which rows are updated and other tables refer to the
        // year.
        ev.initializeRow = [this](GridRow& row, bool) {
            if (row.isNew()) return;
            if (tipo_ == 2) {
                row.setCellLocked(QStringLiteral("Anno"), true);
            } else {
                for (const QString& k : dbgEsercizi_->model().columnKeys(0)) row.setCellLocked(k, true);
            }
        };
        ev.beforeCellUpdate = [this](GridCellUpdate& u) {
            const int anno = u.row.value(QStringLiteral("Anno")).toInt();
            // A new row whose year is not typed yet reads as 0 and skips the check, as there is no
            // year to look up.
            const QString msg = anno > 0 ? bloccato(u.key, anno) : QString();
            if (!msg.isEmpty()) {
                Seams::prompt().warning(msg);
                u.cancel = true;
            }
        };
        ev.afterCellUpdate = [](GridRow& row, const QString& key) {
            // Due-date register and payments exclude each other.
            if (!row.value(key).toBool()) return;
            // Only switching one on clears the other. The value set here is false, so if it raised
            // this event again the test above would end it.
            if (key == QLatin1String("GestEC")) row.setValue(QStringLiteral("GestPag"), false);
            if (key == QLatin1String("GestPag")) row.setValue(QStringLiteral("GestEC"), false);
        };
        // The checks do not stop at the first failure, so one save can show several warnings; any
        // of them cancels it.
        ev.beforeRowUpdate = [this](GridRow& row, bool& cancel) {
            const int anno = row.value(QStringLiteral("Anno")).toInt();
            // An empty year converts to 0 and is refused here too.
            if (anno < 2002) {
                Seams::prompt().warning(
                    QStringLiteral("Non è possibile inserire esercizi antecedenti il 2002"));
                cancel = true;
            }
            auto importo = [&](const char* k) {
                return db::Query::amountFrom(row.value(QString::fromLatin1(k)));
            };
            // Either amount may be filled while the other is zero: 500 and 0 pass, 500 and 200 do
            // not.
            if (importo("Avanzo") > Amount() && importo("Disavanzo") > Amount()) {
                Seams::prompt().warning(
                    QStringLiteral("Non è possibile inserire Avanzo e Disavanzo contemporaneamente"));
                cancel = true;
            }
            // The cell handler already keeps the two apart while editing; this also catches a row
            // that was loaded with both switched on.
            if (tipo_ == 2 && row.value(QStringLiteral("GestEC")).toBool() &&
                row.value(QStringLiteral("GestPag")).toBool()) {
                Seams::prompt().warning(QStringLiteral(
                    "Non è possibile gestire lo Scadenzario e i Pagamenti contemporaneamente"));
                cancel = true;
            }
            // The credit before and after the edit is compared here, while the row still has both
            // values. The result is kept in members for afterRowUpdate, and only the row of the
            // current year counts.
            if (tipo_ == 2 && anno == Globale::Run().AnnoCorrente &&
                db::Query::amountFrom(row.value(QStringLiteral("CreditoIVA"))) !=
                    db::Query::amountFrom(row.original(QStringLiteral("CreditoIVA")))) {
                creditoCambiato_ = true;
                creditoIVA_ = db::Query::amountFrom(row.value(QStringLiteral("CreditoIVA")));
            }
            // A new year starts in setup, as the year record writes it: a server
            // column carries no text default, and an empty state reads as an
            // approved budget (the forecast read-only).
            if (!cancel && row.isNew() && row.hasCell(QStringLiteral("Stato")) &&
                row.value(QStringLiteral("Stato")).toString().trimmed().isEmpty())
                row.setValue(QStringLiteral("Stato"), QStringLiteral("S"));
            // Whether the row is new is noted before the save. Any other row writes 0, which also
            // clears a year left by an earlier attempt.
            annoNuovo_ = (!cancel && row.isNew()) ? anno : 0;
        };
        ev.afterRowUpdate = [this](GridRow& row) {
            try {
                // The shared record of the current year is read again after any saved row, so the
                // rest of the program sees the new values.
                RunState& r = Globale::Run();
                (void)Globale::Esercizio().Load(r.AnnoCorrente);
                if (creditoCambiato_) {
                    // Cleared before asking, so that a refusal or an error does not bring the
                    // question back at the next save.
                    creditoCambiato_ = false;
                    if (Seams::prompt().yes(QStringLiteral("Vuoi aggiornare il credito IVA relativo all'anno "
                                                           "precedente per il riporto nella "
                                                           "liquidazione IVA?"))) {
                        // The VAT service may not be registered; the pointer is then null and the
                        // user is told so, while the saved credit stays.
                        if (ServiziIva* iva = Servizi::di<ServiziIva>())
                            iva->RiportoCreditoIVA(creditoIVA_);
                        else
                            Seams::prompt().info(QStringLiteral(
                                "Funzione non ancora disponibile in questa versione: Totali per periodo"));
                    }
                }
                // A year added here takes the switches of the year before, once: later
                // saves of the same row keep what the user set.
                const int anno = annoNuovo_;
                annoNuovo_ = 0;
                if (anno > 0) {
                    db::Connection& c = *r.cnAzienda;
                    // For 2025 this reads 2024 exactly: if 2024 is missing, 2023 is not tried and
                    // the new row keeps its own switches. There is no filter on FlInvisibile, so a
                    // hidden year serves as well.
                    db::Query q =
                        c.query(QStringLiteral("SELECT * FROM Esercizi WHERE Anno = ?"), {anno - 1});
                    if (q.next()) {
                        QStringList set;
                        QVariantList binds;
                        // Names and values grow in the same loop, so each placeholder meets its
                        // own value: "GestEC = ?, GestPag = ?" and so on, with the year bound last
                        // for the WHERE. The copied values replace whatever was ticked while
                        // inserting.
                        for (const QString& k : kInterruttori) {
                            set << k + QStringLiteral(" = ?");
                            binds << q.flag(k);
                            row.setValue(k, q.flag(k));
                        }
                        binds << anno;
                        c.exec(QStringLiteral("UPDATE Esercizi SET ") + set.join(QStringLiteral(", ")) +
                                   QStringLiteral(" WHERE Anno = ?"),
                               binds);
                        // Queued so that the reload runs after this handler has returned;
                        // reloading at once could replace the rows while the grid and the row
                        // reference are still in use.
                        QMetaObject::invokeMethod(
                            this, [this] { dbgEsercizi_->model().requery(); }, Qt::QueuedConnection);
                    }
                }
            } catch (const std::exception& e) {
                // The row is already saved at this point, so an error here concerns only the
                // follow-up work and does not undo the save.
                Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") +
                                      QString::fromUtf8(e.what()));
            }
        };
        ev.doubleClickRow = [this](GridRow&) { SelEsercizio(); };
        // Comes last, when columns, permissions and handlers are in place for the rows it brings
        // in.
        dbgEsercizi_->load(*Globale::Run().cnAzienda);
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
    }
}

bool ucoEsercizi::Chiudi() {
    return Globale::AnnullaModifiche(*dbgEsercizi_);
}

void ucoEsercizi::SelEsercizio() {
    if (tipo_ != 0 && tipo_ != 1) return;
    try {
        const GridRow row = dbgEsercizi_->activeRow();
        // Without this test a new row with no year would be announced to the host as year 0.
        if (!row.isValid() || row.value(QStringLiteral("Anno")).isNull()) return;
        Q_EMIT DblClick(row.value(QStringLiteral("Anno")).toInt());
    } catch (...) {
    }
}

// The keys are the ones Apri gives to its buttons; an unknown key does nothing.
void ucoEsercizi::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == QLatin1String("Nuovo")) {
            dbgEsercizi_->addRow();
        } else if (chiave == QLatin1String("Elimina")) {
            if (dbgEsercizi_->activeRow().isValid()) dbgEsercizi_->deleteSelected();
        } else if (chiave == QLatin1String("Salva")) {
            // The open cell editor is closed first, so that the value still being typed is part of
            // what is saved.
            dbgEsercizi_->commitEditor();
            dbgEsercizi_->updateData();
        } else if (chiave == QLatin1String("Annulla")) {
            dbgEsercizi_->cancelActive();
        } else if (chiave == QLatin1String("Seleziona")) {
            SelEsercizio();
        } else if (chiave == QLatin1String("Indietro")) {
            // -1 tells the host to go back; it cannot be mistaken for a year, as rows below 2002
            // are refused.
            Q_EMIT DblClick(-1);
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
    }
}
