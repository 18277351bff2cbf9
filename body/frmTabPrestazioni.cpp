/*
 * Shows and edits the TabPrestazioni table in a grid, or serves as a modal picker of one service
 * when opened with scelta. The constructor fills the value lists, hooks the grid events and then
 * calls Carica, which builds the query and the columns and loads the rows. A cell button leads to
 * cerca, which writes account or VAT codes into the row and has inizializza refresh the
 * descriptions, while Controlla can refuse a row before it is written. In picker mode Scegli shows
 * the window and waits; Seleziona copies the chosen row into the public fields and closes it, so
 * callers read those fields after Scegli returns.
 */
#include "body/frmTabPrestazioni.h"

#include "body/ErroreComune.h"
#include "body/ImportoCella.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabIvaCod.h"
#include "body/frmTabIvaCod.h"
#include "common/db/Parametri.h"
#include "common/excel/frmExport.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"

#include <QEventLoop>
#include <QToolBar>

namespace {
// Column keys are compared without regard to case, so "CODIVA" and "CodIVA" reach the same branch
// of cerca.
bool eq(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

// PrestazioniPassive, scelta_ and filtroCodice_ are set in the initializer list because Carica,
// called at the end of the body, builds its WHERE clause and grid mode from them. Setting them
// later needs another Carica to have an effect on the rows.
frmTabPrestazioni::frmTabPrestazioni(QWidget* parent, bool scelta, const QString& codice,
                                     const QString& passive)
    : FinestraTabella(parent), PrestazioniPassive(passive), scelta_(scelta), filtroCodice_(codice) {
    setObjectName(QStringLiteral("frmTabPrestazioni"));
    griglia->setObjectName(QStringLiteral("dbgPrestazioni"));
    if (scelta) setProperty("Tag", QStringLiteral("Help"));
    prepara(QStringLiteral("Tabella Prestazioni"), QStringLiteral("mnuTabPrestazioni"), QString());
    pulsanti({{"Nuovo", "Inserisci un nuovo Preventivo", 1},
              {"Elimina", "Elimina la riga selezionata", 3},
              {"Salva", "Salva il Preventivo", 2},
              {"Annulla", "Annulla le modifiche apportate", 2},
              {"Excel", "Esportazione in Excel", 4}});
    // A picker offers no editing commands: the row is chosen by double click or Enter.
    if (scelta_) Toolbar->hide();
    GridModel& m = griglia->model();
    try {
        // These lists are filled through the open entity. Without a connection they stay empty and
        // the window is still built; a database failure is shown and construction goes on.
        if (Globale::Run().cnAzienda) {
            for (const char* t : {"TabCdR", "TabUPB", "TabSep"})
                Globale::CaricaValueList(m.valueList(QString::fromLatin1(t)), QString::fromLatin1(t));
            Globale::CaricaValueListEsercizi(m.valueList(QStringLiteral("Anno")));
        }
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
    // The first argument is the code stored in TipoPrestazione, the second the text shown for it.
    // The code X matters beyond display: Carica filters on it, and Controlla and cerca use it to
    // choose between an expense and an income account.
    auto& tipi = m.valueList(QStringLiteral("TipoPrestazione"));
    tipi.add(QStringLiteral("B"), QStringLiteral("Imposta di Bollo"));
    tipi.add(QStringLiteral("X"), QStringLiteral("Prestazione Passiva"));
    if (Globale::Ente().FlGestFendri) {
        // The in-house services: contracts, invoicing and usage billing select by these types.
        static const char* const interni[][2] = {{"P", "Prestazione"},
                                                 {"V", "Vendita Prodotti"},
                                                 {"H", "Vendita Hardware"},
                                                 {"C", "Vendita Cespiti"},
                                                 {"L", "Vendita Immobili"},
                                                 {"M", "Manutenzione Software"},
                                                 {"R", "Manutenzione Software Protocollo"},
                                                 {"T", "Trasferta"},
                                                 {"E", "Elaborazione Dati"},
                                                 {"F", "FatturaPA e Conservazione"},
                                                 {"I", "Implementazione Software"},
                                                 {"D", "Redazione Manuali"},
                                                 {"G", "Transazioni Versamo"},
                                                 {"Z", "Corsi di Formazione"},
                                                 {"S", "Spese di Spedizione"},
                                                 {"X", "Prestazioni servizi da contratto"},
                                                 {"1", "Lumo: Prestazione"},
                                                 {"2", "Lumo: Manutenzione Software"}};
        for (const auto& t : interni) tipi.add(QString::fromLatin1(t[0]), QString::fromUtf8(t[1]));
    }

    // The handlers are installed before Carica runs, so rows loaded at opening already find
    // initializeRow in place.
    auto& ev = griglia->events();
    ev.initializeRow = [this](GridRow& r, bool) { inizializza(r); };
    // Setting cancel stops the write of the row, after all its errors have been shown in one
    // message. The lambda captures nothing because Controlla is static and works on the row alone.
    ev.beforeRowUpdate = [](GridRow& r, bool& cancel) {
        const QString msg = Controlla(r);
        if (!msg.isEmpty()) {
            Seams::prompt().warning(QStringLiteral("Attenzione, la riga contiene errori:\n") + msg);
            cancel = true;
        }
    };
    ev.clickCellButton = [this](GridRow& r, const QString& k) { cerca(r, k); };
    // Outside picker mode a double click does nothing here, so an editing session is not closed by
    // accident.
    ev.doubleClickRow = [this](GridRow& r) {
        if (scelta_) Seleziona(r);
    };
    // Returning true tells the grid that the key has been dealt with. That happens only for Enter
    // in picker mode on a valid row; other keys, and Enter while editing, return false and keep
    // their usual meaning.
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        GridRow r = griglia->activeRow();
        if (!r.isValid()) return false;
        if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && scelta_) {
            Seleziona(r);
            return true;
        }
        return false;
    };
    Carica();
}

// Rebuilds the band from the current entity, year and filters, then reloads the rows. It runs at
// construction and again after a delete or a save, so whatever depends on the year's flags is
// worked out anew each time. It also empties the picker's result, which is how a caller sees that
// nothing was chosen.
void frmTabPrestazioni::Carica() {
    const RunState& run = Globale::Run();
    const claEsercizio& es = Globale::Esercizio();
    const bool fendri = Globale::Ente().FlGestFendri;
    GridBand b;
    b.key = QStringLiteral("TabPrestazioni");
    b.select = QStringLiteral("SELECT * FROM TabPrestazioni");
    // The conditions are collected first and joined with AND, so either filter works alone. With
    // codice "A01" and passive "-" the query ends in: WHERE Codice = ? AND (TipoPrestazione <> 'X'
    // OR TipoPrestazione IS NULL), with "A01" bound to the placeholder.
    QStringList dove;
    if (!filtroCodice_.isEmpty()) {
        dove << QStringLiteral("Codice = ?");
        b.binds << filtroCodice_;
    }
    // "X" keeps the passive services and any other non-empty value excludes them. The IS NULL test
    // is needed because in SQL a comparison with NULL is not true: without it, services that have
    // no type would vanish from the list.
    if (PrestazioniPassive == u"X")
        dove << QStringLiteral("TipoPrestazione = 'X'");
    else if (!PrestazioniPassive.isEmpty())
        dove << QStringLiteral("(TipoPrestazione <> 'X' OR TipoPrestazione IS NULL)");
    if (!dove.isEmpty()) b.select += QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND "));
    if (fendri || run.FlInterna) b.orderBy = QStringLiteral("Descrizione");
    b.table = QStringLiteral("TabPrestazioni");
    b.keyColumns = {QStringLiteral("Codice")};
    // A missing or blank parameter hides the DesPdcCF column.
    const bool albo = !Parametri::LeggiParametro(QStringLiteral("AlboLumo")).Valore.trimmed().isEmpty();
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    // The position values leave 10 and 11 free for the columns added further down. Columns hidden
    // by run.FlCoGe include DesPdcF, and Controlla skips the financial account under the same
    // flag; the two must change together, or the user would be asked for a value that has no
    // visible column. EditoriaImporto starts hidden and is revealed by inizializza or cerca when
    // it is needed.
    b.columns = {
        GridColumn(QStringLiteral("Codice"), {}, 8).maxLength(5).alignment(centro).position(0),
        GridColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione Prestazione"), 50).position(1),
        GridColumn(QStringLiteral("Importo"), {}, 15)
            .importo()
            .zeroVuoto()
            .appearance(QStringLiteral("Dare"))
            .position(2),
        GridColumn(QStringLiteral("TipoPrestazione"), QStringLiteral("Tipo"), 25)
            .valueList(QStringLiteral("TipoPrestazione"))
            .position(3),
        GridColumn(QStringLiteral("DesPdcF"), QStringLiteral("Piano dei Conti Finanziario"), 45)
            .button()
            .hide(run.FlCoGe)
            .position(4),
        GridColumn(QStringLiteral("DesPdcEP"), QStringLiteral("Piano dei Conti Economico/Patrimoniale"), 45)
            .button()
            .position(5),
        GridColumn(QStringLiteral("DesPdcCF"), QStringLiteral("Conto Anagrafico"), 30)
            .button()
            .hide(!albo)
            .position(6),
        GridColumn(QStringLiteral("CodIVA"), QStringLiteral("Cod. Iva"), 10).button().position(7),
        GridColumn(QStringLiteral("CodIVASP"), QStringLiteral("Cod. Iva SplitPayment"), 12)
            .button()
            .position(8),
        GridColumn(QStringLiteral("EditoriaImporto"), QStringLiteral("Prezzo copertina"), 18)
            .importo()
            .zeroVuoto()
            .appearance(QStringLiteral("Dare"))
            .hide()
            .position(9),
        GridColumn(QStringLiteral("CodCdR"), QStringLiteral("Centro di Responsabilità"), 30)
            .valueList(QStringLiteral("TabCdR"))
            .zeroVuoto()
            .readOnly(!es.GestCdR)
            .hide(run.FlCoGe)
            .position(12),
        GridColumn(QStringLiteral("CodSep"), QStringLiteral("Attività separata"), 15)
            .valueList(QStringLiteral("TabSep"))
            .hide(!es.GestSep)
            .position(13),
        GridColumn(QStringLiteral("DesCdC"), QStringLiteral("Centro di Costo"), 30)
            .button()
            .readOnly(!es.GestCdC)
            .position(14),
        GridColumn(QStringLiteral("CodUPB"), QStringLiteral("Unità Previsionale di Base"), 30)
            .valueList(QStringLiteral("TabUPB"))
            .zeroVuoto()
            .readOnly(!es.GestUPB)
            .hide(run.FlCoGe)
            .position(15),
        GridColumn(QStringLiteral("AnnoIni"), QStringLiteral("Anno Iniz."), 10)
            .valueList(QStringLiteral("Anno"))
            .alignment(centro)
            .position(16),
        GridColumn(QStringLiteral("AnnoFin"), QStringLiteral("Anno Fin."), 10)
            .valueList(QStringLiteral("Anno"))
            .alignment(centro)
            .position(17),
        GridColumn(QStringLiteral("DatiFPA"), QStringLiteral("Dati Fattura Elettronica"), fendri ? 90 : 30)
            .position(18),
    };
    if (fendri) {
        b.columns << GridColumn(QStringLiteral("Applicativo"), {}, 20)
                         .valueList(QStringLiteral("Applicativo"))
                         .position(10)
                  << GridColumn(QStringLiteral("TipoPrivacy"), QStringLiteral("Tipo Privacy"), 10)
                         .valueList(QStringLiteral("TipoPrivacy"))
                         .position(11)
                  << GridColumn(QStringLiteral("CodicePelmora"), QStringLiteral("Codice Pelmora"), 10)
                         .readOnly()
                         .position(11);
    }
    griglia->setBands({b});
    impostaGriglia(scelta_);
    griglia->setCaption(QString());
    // Loading and ordering share one try: if the load fails, the error is shown, the column order
    // is left alone and the window stays open.
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*griglia, 0);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
    // An empty Codice after Scegli means that no row was chosen, so a result from before the
    // reload must not linger.
    Codice.clear();
    Descrizione.clear();
    CodIVA.clear();
    Importo = EditoriaImporto = Amount();
}

// Derives the description cells from the codes held in the row. The grid calls it for its rows
// through initializeRow, and cerca calls it after changing codes, since the descriptions do not
// follow by themselves.
void frmTabPrestazioni::inizializza(GridRow& r) {
    for (const char* c : {"DesPdcF", "DesPdcEP", "DesPdcCF"})
        Globale::ImpostaDescrizioneConto(QString::fromLatin1(c), r);
    if (Globale::Esercizio().GestCdC) Globale::ImpostaDescrizioneConto(QStringLiteral("DesCdC"), r);
    // One row with a cover price other than zero reveals the column for the whole grid; a cell
    // that gives no amount counts as zero. Nothing here hides the column again, so the order of
    // the rows does not matter.
    if (!Fiscali::ImportoCella(r.value(QStringLiteral("EditoriaImporto"))).value_or(Amount()).isZero())
        griglia->model().setColumnHidden(0, QStringLiteral("EditoriaImporto"), false);
}

// Collects every error instead of stopping at the first, one per line, so the user can correct the
// row in one go. An empty result lets the row be written.
QString frmTabPrestazioni::Controlla(const GridRow& r) {
    QString msg;
    auto testo = [&r](const char* c) { return r.value(QString::fromLatin1(c)).toString(); };
    if (testo("Codice").isEmpty()) msg += QStringLiteral("Manca il Codice\n");
    if (testo("Descrizione").isEmpty()) msg += QStringLiteral("Manca la Descrizione\n");
    // The else-if chain gives at most one message about the financial account. A row of type X
    // whose account has Tipo "E" is told to use an expense account; the same account on a row of
    // type V passes. A row with no type counts as not passive and therefore needs "E".
    if (!Globale::Run().FlCoGe) {
        const QString tipo = testo("Tipo");
        const bool passiva = testo("TipoPrestazione").trimmed() == u"X";
        if (testo("DesPdcF").isEmpty() && tipo.isEmpty())
            msg += QStringLiteral("Manca il Piano Dei Conti Finanziario\n");
        else if (passiva && tipo != u"U")
            msg +=
                QStringLiteral("Conto finanziario non corretto: è necessario indicare un conto di uscita\n");
        else if (!passiva && tipo != u"E")
            msg +=
                QStringLiteral("Conto finanziario non corretto: è necessario indicare un conto di entrata\n");
    }
    // Either the description or a Mastro other than zero is enough. A null Mastro converts to 0,
    // so a new row without an account is caught, while Mastro 20 with a blank description passes.
    if (testo("DesPdcEP").isEmpty() && r.value(QStringLiteral("Mastro")).toInt() == 0)
        msg += QStringLiteral("Manca il Piano Dei Conti Economico/Patrimoniale\n");
    if (Globale::Ente().FlGestFendri && testo("TipoPrestazione").isEmpty())
        msg += QStringLiteral("Manca il tipo della Prestazione\n");
    // The separate activity is demanded only when the year uses it and the account's Flag is C or
    // R. An account that is not found gives an empty flag and no message. The lookup runs only
    // when CodSep is null or 0, which spares it for rows already filled in.
    if (Globale::Esercizio().GestSep && r.value(QStringLiteral("CodSep")).toInt() == 0) {
        const auto conto =
            Seams::pickers().pick(Conti::CercaPdcEP, {{"Mastro", r.value(QStringLiteral("Mastro"))},
                                                      {"Conto", r.value(QStringLiteral("Conto"))},
                                                      {"Partita", r.value(QStringLiteral("Partita"))}});
        const QString flag = conto ? conto->value(QStringLiteral("Flag")).toString() : QString();
        if (flag == u"C" || flag == u"R") msg += QStringLiteral("Manca l'attività separata\n");
    }
    return msg;
}

// Opens the search that belongs to the clicked column and writes the codes it returns, not the
// visible description. The branches that reach the end call inizializza, which turns the new codes
// into text.
void frmTabPrestazioni::cerca(GridRow& r, const QString& k) {
    if (eq(k, "DesPdcF")) {
        // The search is limited to the side that Controlla will accept: U for type X, E otherwise.
        const QString dir = r.value(QStringLiteral("TipoPrestazione")).toString() == u"X"
                                ? QStringLiteral("U")
                                : QStringLiteral("E");
        const auto s = Seams::pickers().pick(Conti::Ricerche, {{"HelpTipo", "PdcF"}, {"Tipo", dir}});
        // A result without a Tipo is treated like no choice, and the row keeps its account. The
        // five parts are copied together so that the row never mixes two accounts.
        if (s && !s->value(QStringLiteral("Tipo")).toString().isEmpty())
            for (const char* c : {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce"})
                r.setValue(QString::fromLatin1(c), s->value(QString::fromLatin1(c)));
    } else if (eq(k, "DesPdcEP") || eq(k, "DesPdcCF")) {
        // Both columns use the same search but store into different fields: DesPdcEP fills Mastro,
        // Conto and Partita, DesPdcCF fills MastroCF, ContoCF and PartitaCF.
        const bool cf = eq(k, "DesPdcCF");
        QVariantMap a{{"HelpTipo", "PdcEP"}};
        if (cf) a.insert(QStringLiteral("FlagCF"), QStringLiteral("CF"));
        const auto s = Seams::pickers().pick(Conti::Ricerche, a);
        // Partita must not be zero, so an account chosen at a higher level, for example 20.1 with
        // no third part, is ignored.
        if (s && s->value(QStringLiteral("Partita")).toInt() != 0)
            for (const char* c : {"Mastro", "Conto", "Partita"})
                r.setValue(QString::fromLatin1(c) + (cf ? QStringLiteral("CF") : QString()),
                           s->value(QString::fromLatin1(c)));
    } else if (eq(k, "CodIVA") || eq(k, "CodIVASP")) {
        const bool sp = eq(k, "CodIVASP");
        frmTabIvaCod f(this, true);
        if (sp) f.setFlSplitPayment(true);
        f.Scegli();
        // For the split payment column the code counts only if its Tipo is P. An empty or
        // unsuitable choice writes null, so unlike the account searches this one clears the cell.
        const bool valido = !f.Codice.isEmpty() && (!sp || f.Tipo == u"P");
        r.setValue(k, valido ? QVariant(f.Codice) : QVariant());
        // A code flagged FlEditoria needs a cover price, so its column is shown at once, before
        // any row holds an amount.
        if (valido && f.FlEditoria)
            griglia->model().setColumnHidden(0, QStringLiteral("EditoriaImporto"), false);
    } else if (eq(k, "DesCdC")) {
        const auto conto =
            Seams::pickers().pick(Conti::CercaPdcEP, {{"Mastro", r.value(QStringLiteral("Mastro"))},
                                                      {"Conto", r.value(QStringLiteral("Conto"))},
                                                      {"Partita", r.value(QStringLiteral("Partita"))}});
        if (!conto) {
            for (const char* c : {"CodCdC1", "CodCdC2", "CodCdC3"})
                r.setValue(QString::fromLatin1(c), QVariant());
            return;
        }
        // The row's account decides whether a cost centre may be chosen. If the result carries no
        // FlMovCdC the default is true, so only an explicit false ends the search here, leaving
        // the row as it is.
        if (!conto->value(QStringLiteral("FlMovCdC"), true).toBool()) return;
        const auto s = Seams::pickers().pick(Conti::Ricerche, {{"HelpTipo", "TabCdC"}});
        // The choice must reach the third level; CodCdC1, CodCdC2 and CodCdC3 are then replaced
        // together.
        if (s && s->value(QStringLiteral("CodCdC3")).toInt() != 0)
            for (int i = 1; i <= 3; ++i)
                r.setValue(QStringLiteral("CodCdC%1").arg(i), s->value(QStringLiteral("CodCdC%1").arg(i)));
    }
    inizializza(r);
    griglia->setFocus();
}

// Returns true when the command has been dealt with here, even if there was nothing to do. Keys
// not handled here, such as Nuovo and Annulla, go to the base class.
bool frmTabPrestazioni::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Excel") {
            QVector<ColonnaExport> colonne;
            Globale::MostraExport(&griglia->model(), colonne, griglia->model().topRowCount(), 0, this);
            return true;
        }
        if (chiave == u"Elimina") {
            GridRow r = griglia->activeRow();
            if (!r.isValid()) return true;
            // A new or modified row is only put back in the grid, so Elimina on it does not touch
            // the stored record; a second click is needed to delete a stored row that had pending
            // edits. An unmodified row is deleted, and the list is reloaded only if the deletion
            // succeeded.
            if (r.hasChanges() || r.isNew()) {
                griglia->cancelActive();
            } else if (griglia->deleteSelected()) {
                Carica();
            }
            return true;
        }
        if (chiave == u"Salva") {
            // The cell still being typed in must be committed before updateData, otherwise its
            // last text would not be part of what is saved.
            griglia->commitEditor();
            griglia->updateData();
            GridRow r = griglia->activeRow();
            // A row that still has changes was not written, for example because Controlla refused
            // it. Reloading then would throw away what the user typed, so the list is read again
            // only when nothing is pending.
            if (!r.isValid() || !r.hasChanges()) Carica();
            return true;
        }
    } catch (const std::exception&) {
        // Errors of the toolbar commands are left to the grid's own messages.
        return true;
    }
    return FinestraTabella::Toolbar_ButtonClick(chiave);
}

// Copies the values out before closing, because the caller reads the fields and not the grid.
// Cells that give no amount become zero.
void frmTabPrestazioni::Seleziona(GridRow& r) {
    if (!r.isValid()) return;
    Codice = r.value(QStringLiteral("Codice")).toString();
    Descrizione = r.value(QStringLiteral("Descrizione")).toString();
    Importo = Fiscali::ImportoCella(r.value(QStringLiteral("Importo"))).value_or(Amount());
    CodIVA = r.value(QStringLiteral("CodIVA")).toString();
    CodIVASP = r.value(QStringLiteral("CodIVASP")).toString();
    EditoriaImporto = Fiscali::ImportoCella(r.value(QStringLiteral("EditoriaImporto"))).value_or(Amount());
    // Closing hides the window, and that ends the wait in Scegli.
    close();
}

void frmTabPrestazioni::Scegli() {
    // A window of its own over the one it is opened from (with a parent it would
    // be drawn inside it and never become the modal window the keyboard goes to).
    setWindowFlag(Qt::Dialog);
    // Qt takes a change of modality into account when the window is shown, and changing the window
    // flags hides a widget, so both settings must come before show().
    setWindowModality(Qt::ApplicationModal);
    show();
    // Keeps the caller waiting until the window is hidden, by a choice or by the user closing it.
    // WaitForMoreEvents sleeps between events instead of spinning.
    QEventLoop loop;
    while (isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
}
