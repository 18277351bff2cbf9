/*
 * Shows the log of deleted orders of the current year in a two-level grid, headers above and their
 * rows below, with filters on kind, number and dates. The constructor builds the widgets and
 * prepares an empty grid; Trova then composes the query from the filters, hands the bands over
 * again and loads them. While rows load, the grid's initializeRow event fills the cells that no
 * table column supplies. Toolbar clicks all pass through Toolbar_ButtonClick, which also catches
 * their errors. The functions at the end register the window and the totals check under their menu
 * names.
 */
#include "orders/frmCancManRev.h"

#include "orders/widgets/ComandoControlloTotali.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "parties/claCliFor.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The header band, laid out on two lines per record. TipoReg, DesPdcEP and DesCliFor are not among
// the columns Trova selects: initializeRow fills them. Adding and updating are switched off, while
// deletion is not, because Elimina works on this band.
GridBand voci() {
    GridBand b;
    b.key = u"Cancellazioni"_s;
    b.table = u"Cancellazioni"_s;
    b.keyColumns = {u"ID"_s};
    b.orderBy = u"Tipo, Serie, NumReg, DataReg"_s;
    b.allowAdd = false;
    b.allowUpdate = false;
    b.lines = 2;
    const Qt::Alignment centro = Qt::AlignCenter;
    b.columns = {
        GridColumn(u"TipoReg"_s, u"Tipo"_s, 15).appearance(u"Grassetto"_s).alignment(centro).at(1, 0),
        GridColumn(u"NumReg"_s, u"Num.Reg"_s, 10).appearance(u"Grassetto"_s).alignment(centro).at(1, 1),
        GridColumn(u"Serie"_s, u"Serie"_s, 15).valueList(u"TabSerie"_s).at(1, 2),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 15).data().alignment(centro).at(1, 3),
        GridColumn(u"DesPdcEP"_s, u"Conto Cassa"_s, 45).at(1, 6),
        GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 35).at(1, 7),
        GridColumn(u"Totale"_s, u"Totale"_s, 15).importo().appearance(u"Grassetto"_s).at(2, 0),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 40).at(2, 4),
        GridColumn(u"ModData"_s, u"Data Canc."_s, 20).dataOra().at(2, 5),
        GridColumn(u"ModUtente"_s, u"Utente"_s, 25).at(2, 6),
        GridColumn(u"ModComputer"_s, u"Computer"_s, 35).at(2, 7),
    };
    for (GridColumn& c : b.columns) c.readOnly();
    return b;
}

// The detail band: a header's rows are found through ID, year, series and number, which have the
// same names in both tables. The header query must therefore select all four even though ID and
// Anno are not displayed.
GridBand righe() {
    GridBand b;
    b.key = u"CancellazioniRighe"_s;
    b.select =
        u"SELECT ID, Tipo, Anno, Serie, NumReg, Impegno, Accertamento, DescrizionePdCF, Importo "
        u"FROM CancellazioniRighe"_s;
    b.parent = 0;
    b.parentKeys = {u"ID"_s, u"Anno"_s, u"Serie"_s, u"NumReg"_s};
    b.childKeys = b.parentKeys;
    b.allowAdd = false;
    b.allowUpdate = false;
    // Detail rows cannot be deleted by themselves; Elimina moves up to the header instead.
    b.allowDelete = false;
    b.columns = {
        GridColumn(u"Impegno"_s, u"Impegno"_s, 10).alignment(Qt::AlignLeft | Qt::AlignVCenter).position(0),
        GridColumn(u"Accertamento"_s, u"Accertam."_s, 10)
            .alignment(Qt::AlignLeft | Qt::AlignVCenter)
            .position(1),
        GridColumn(u"DescrizionePdCF"_s, u"Piano dei Conti Finanziario"_s, 50).position(2),
        GridColumn(u"Importo"_s, u"Importo"_s, 15).importo().appearance(u"Grassetto"_s).position(3),
    };
    for (GridColumn& c : b.columns) c.readOnly();
    return b;
}

}  // namespace

frmCancManRev::frmCancManRev(QWidget* parent)
    : QWidget(parent, Qt::Window), autorizzazione_(claAutorizzazione::Crea()) {
    setObjectName(u"frmCancManRev"_s);
    setWindowTitle(u"Elenco Mandati/Reversali cancellati"_s);
    auto* v = new QVBoxLayout(this);
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(u"Toolbar"_s);
    v->addWidget(Toolbar);

    auto* filtri = new QHBoxLayout;
    cmbTipo = new ComboColonne(this);
    cmbTipo->setObjectName(u"cmbTipo"_s);
    txtNumReg = new QLineEdit(this);
    txtNumReg->setObjectName(u"txtNumReg"_s);
    // The upper limit is the largest 32-bit int. An empty field is allowed and means no filter on
    // the number.
    txtNumReg->setValidator(new QIntValidator(0, 2147483647, txtNumReg));
    txtDataDal = new ucoData(this);
    txtDataDal->setObjectName(u"txtDataDal"_s);
    txtDataAl = new ucoData(this);
    txtDataAl->setObjectName(u"txtDataAl"_s);
    // The casts give the four pairs one common type, without which the braced list could not be
    // deduced.
    for (auto [testo, w] : {std::pair{u"Tipo"_s, static_cast<QWidget*>(cmbTipo)},
                            std::pair{u"Num.Reg."_s, static_cast<QWidget*>(txtNumReg)},
                            std::pair{u"Data dal"_s, static_cast<QWidget*>(txtDataDal)},
                            std::pair{u"al"_s, static_cast<QWidget*>(txtDataAl)}}) {
        filtri->addWidget(new QLabel(testo, this));
        filtri->addWidget(w);
    }
    filtri->addStretch();
    v->addLayout(filtri);
    dbgRicerche = new Grid(this);
    dbgRicerche->setObjectName(u"dbgRicerche"_s);
    v->addWidget(dbgRicerche);

    // Errors in the rest of the set-up are reported here and do not leave the constructor, so the
    // window exists with whatever was prepared before the failure.
    try {
        Globale::CentraForm(this);
        const RunState& run = Globale::Run();
        // The rights must be read before the buttons are added, because each button is created
        // with autorizzazione_ and the right it requires.
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuCancManRev"_s,
                                       run.UtenteCorrente.Gruppo);
        const struct {
            const char* chiave;
            const char* tooltip;
            int diritto;
        } pulsanti[] = {{"Trova", "Visualizza un elenco di Cancellazioni", 0},
                        {"Annulla", "Annulla le modifiche apportate", 2},
                        {"Elimina", "Elimina la riga selezionata", 2},
                        {"Espandi", "Espandi tutte le righe", 5},
                        {"Raggruppa", "Raggruppa tutte le righe", 5}};
        for (const auto& p : pulsanti) {
            const QString k = QString::fromLatin1(p.chiave);
            QAction* a = Globale::AggiungiPulsante(Toolbar, k, Globale::Didascalia14(k), k,
                                                   QString::fromUtf8(p.tooltip), autorizzazione_, p.diritto);
            // The key is captured by value: k ends with its loop turn, long before a click.
            connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
        }
        Globale::ImpostaAspettoForm(this);

        dbgRicerche->setBands({voci(), righe()});
        Globale::ImpostaGriglia(*dbgRicerche, true);
        dbgRicerche->setCaption(QString());
        dbgRicerche->model().appearances()[u"Grassetto"_s].bold = true;
        GridAppearance rosso, blu;
        rosso.fore = Qt::red;
        rosso.bold = true;
        blu.fore = Qt::blue;
        blu.bold = true;
        // These names are the ones initializeRow assigns to the Totale cell: red for payment
        // orders, blue for collection orders.
        dbgRicerche->model().appearances()[u"TotaleMandato"_s] = rosso;
        dbgRicerche->model().appearances()[u"TotaleReversale"_s] = blu;
        Globale::CaricaValueList(dbgRicerche->model().valueList(u"TabSerie"_s), u"TabSerie"_s);
        auto& ev = dbgRicerche->events();
        ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
        ev.initializeRow = [](GridRow& r, bool) {
            // Detail rows have no Tipo-dependent cells to fill, so only band 0 goes on.
            if (r.band() != 0) return;
            // "M" gives the text Mandato and a red total; any other value gives Reversale and a
            // blue one, the same rule as TipoDaSigla.
            const bool mandato = r.value(u"Tipo"_s).toString() == u"M"_s;
            r.setValue(u"TipoReg"_s, mandato ? u"Mandato"_s : u"Reversale"_s);
            r.setCellAppearance(u"Totale"_s, mandato ? u"TotaleMandato"_s : u"TotaleReversale"_s);
            const QVariant cliFor = r.value(u"CliFor"_s);
            // The party's name is looked up once for each header row. When the log has no party,
            // or the search does not find it, the cell stays empty and the row is still shown.
            if (!cliFor.isNull()) {
                claCliFor cf;
                if (cf.Cerca(cliFor.toInt()) == claCliFor::EsitoCerca::Trovato)
                    r.setValue(u"DesCliFor"_s, cf.RagSocExt);
            }
            Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
        };

        cmbTipo->setColonne({u"Tipo"_s});
        // The order of these two rows matters: Trova takes index 0 as "M" and any later one as
        // "R". Index -1, set below, means both kinds.
        cmbTipo->aggiungiRiga({u"Mandati"_s});
        cmbTipo->aggiungiRiga({u"Reversali"_s});
        cmbTipo->setCurrentIndex(-1);
        Globale::ImpostaCombo(cmbTipo, false, false);
        txtDataDal->Anno = txtDataAl->Anno = qint16(run.AnnoCorrente);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmCancManRev"_s);
    }
}

// Each filter in use appends its condition and its value together, which keeps the placeholders
// and the values in step. With Reversali and number 12 the query ends in "Anno = ? AND Tipo = ?
// AND NumReg = ?" and the values are the current year, "R" and 12. With no filter the whole year
// is listed.
void frmCancManRev::Trova() {
    QString sql =
        u"SELECT ID, Tipo, Anno, Serie, NumReg, DataReg, Mastro, Conto, Partita, CliFor, Totale, "
        u"Descrizione, ModData, ModUtente, ModComputer FROM Cancellazioni WHERE Anno = ?"_s;
    QVariantList valori{Globale::Run().AnnoCorrente};
    if (cmbTipo->currentIndex() >= 0) {
        sql += u" AND Tipo = ?"_s;
        valori << (cmbTipo->currentIndex() == 0 ? u"M"_s : u"R"_s);
    }
    if (!txtNumReg->text().trimmed().isEmpty()) {
        sql += u" AND NumReg = ?"_s;
        valori << txtNumReg->text().trimmed().toLongLong();
    }
    if (txtDataDal->Value().isValid()) {
        sql += u" AND DataReg >= ?"_s;
        valori << txtDataDal->Value().toDate();
    }
    if (txtDataAl->Value().isValid()) {
        // The whole last day.
        sql += u" AND DataReg < ?"_s;
        // An end date of 31 March becomes "before 1 April", so an entry of 31 March is found even
        // if its value also holds a time.
        valori << txtDataAl->Value().toDate().addDays(1);
    }
    // voci() returns a fresh band at each call, so the conditions of an earlier search cannot
    // remain in it.
    GridBand testa = voci();
    testa.select = sql;
    testa.binds = valori;
    // Both bands are given again, since the set replaces the header and its detail together.
    dbgRicerche->setBands({testa, righe()});
    dbgRicerche->load(Globale::ConnessioneEnte());
    Globale::OrdinaColonne(*dbgRicerche, 0);
    Globale::OrdinaColonne(*dbgRicerche, 1);
    dbgRicerche->view()->collapseAll();
}

void frmCancManRev::Elimina() {
    GridRow r = dbgRicerche->activeRow();
    if (!r.isValid()) return;
    if (r.band() != 0) {
        Seams::prompt().info(
            u"Attenzione: la cancellazione della riga comporterà l'eliminazione del Mandato o della Reversale!"_s);
        // The notice asks nothing and the deletion goes on. The active cell first moves to the
        // header, as the detail band refuses deletions.
        dbgRicerche->setActiveCell(r.parent());
    }
    dbgRicerche->deleteSelected();
}

// The keys are those of the buttons built in the constructor; one that matches no branch does
// nothing. The shared catch adds the key to the place it reports, which tells the failing commands
// apart.
void frmCancManRev::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Trova"_s) {
            Trova();
        } else if (chiave == u"Annulla"_s) {
            // Only the filters are emptied: the rows already listed stay until the next Trova.
            cmbTipo->setCurrentIndex(-1);
            txtNumReg->clear();
            txtDataDal->Clear();
            txtDataAl->Clear();
        } else if (chiave == u"Elimina"_s) {
            Elimina();
        } else if (chiave == u"Espandi"_s) {
            dbgRicerche->view()->expandAll();
        } else if (chiave == u"Raggruppa"_s) {
            dbgRicerche->view()->collapseAll();
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmCancManRev."_s + chiave);
    }
}

void frmCancManRev::closeEvent(QCloseEvent* e) {
    // A true result means that the window must stay open, so the close event is refused.
    if (Globale::AnnullaModifiche(*dbgRicerche)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Has to run before the menu entries are used. The window is registered as a function that creates
// a new one without a parent, while the totals check is a plain command that ignores its menu
// entry.
void RegistraFinestreOrdini() {
    RegistroFinestre::registraFinestra(u"frmCancManRev"_s,
                                       [] { return static_cast<QWidget*>(new frmCancManRev); });
    RegistroFinestre::registraComando(u"mnuCtrlTotManRev"_s,
                                      [](const VoceMenu&) { ControllaTotaliOrdini(); });
}
