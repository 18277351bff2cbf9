/*
 * Checks a CSV file of bank or postal movements through the ControlloEstrattoConto engine and
 * shows the result in a grid over tmpEC. The menu command fills the column boxes from the stored
 * settings, "Avvia" validates them and runs the check, and mostraElenco loads the rows the engine
 * left in the table. Posting stays disabled until a check reports rows to post or the user clears
 * an error flag, and in both cases it needs flInserimento. The same engine object serves check and
 * posting, so its state carries over from one to the other.
 */
#include "pagopa_window/ucoControllaEC.h"

#include "common/run/DllCalls.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/widgets/Grid.h"
#include "comms/Condivisa.h"
#include "shell/claAbilitazioni.h"
#include "ui_ucoControllaEC.h"

#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

// Names under which the constructor registers the row colours; dbgControllaEC_InitializeRow sets
// them by the same names.
const QString kErrato = u"Errato"_s;
const QString kContabilizzato = u"Contabilizzato"_s;

GridBand bandaEC() {
    GridBand b = GridBand::workTable(u"tmpEC"_s, u"tmpEC"_s, {u"Riga"_s});
    // Riga settles the order of movements with the same date.
    b.orderBy = u"DataContabile, Riga"_s;
    b.allowAdd = false;
    b.allowDelete = false;
    b.allowUpdate = true;
    b.columns = {
        GridColumn(u"Riga"_s, u"Riga"_s, 6).intero().position(0),
        GridColumn(u"DataContabile"_s, u"Data Contabile"_s, 12).data().position(1),
        GridColumn(u"Importo"_s, u"Importo EC"_s, 12).importo().valuta().position(2),
        GridColumn(u"ImportoP"_s, u"Importo Pagato"_s, 12).importo().valuta().position(3),
        GridColumn(u"ImportoC"_s, u"Importo Contab."_s, 12).importo().valuta().position(4),
        GridColumn(u"IdentificativoFlusso"_s, u"Identificativo Flusso"_s, 30).position(5),
        GridColumn(u"IUV"_s, u"IUV"_s, 10).position(6).hide(),
        GridColumn(u"Provvisorio"_s, u"Provvisorio"_s, 8).intero().position(7).hide(),
        GridColumn(u"flOK"_s, u"Contab."_s, 8).flag().position(8),
        GridColumn(u"flErr"_s, u"Errato"_s, 8).flag().position(9),
        GridColumn(u"Annotazioni"_s, u"Annotazioni"_s, 50).position(10),
        GridColumn(u"IdPagoPA"_s, u"IdPagoPA"_s, 8).hide(),
        GridColumn(u"flMulti"_s, u"flMulti"_s, 8).flag().hide(),
    };
    // The user may change flErr alone, and dbgControllaEC_InitializeRow locks even that on most
    // kinds of row.
    for (GridColumn& c : b.columns)
        if (c.key != u"flErr"_s) c.readOnly();
    return b;
}

// An empty box gives 0, the same as a typed 0, and both count as "column not given". The validator
// allows three digits at most, so the result lies between 0 and 999.
int colonna(const QLineEdit* box) {
    return box->text().trimmed().toInt();
}

}  // namespace

ucoControllaEC::ucoControllaEC(QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::ucoControllaEC>()),
      log_(std::make_unique<PagoPA::LogPagoPA>()) {
    ui->setupUi(this);
    // The engine is given *log_. The header declares log_ before controllo_, so the log is
    // destroyed after the engine; keep that order. The company connection must be there before the
    // page is built.
    controllo_ = std::make_unique<PagoPA::ControlloEstrattoConto>(*Globale::Run().cnAzienda, *log_);
    for (QLineEdit* box : {ui->txtColData, ui->txtColImporto, ui->txtColDescrizione, ui->txtColProvvisorio})
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,3}"_s), box));
    Grid& g = *ui->dbgControllaEC;
    GridAppearance errato;
    errato.back = QColor(255, 192, 192);
    GridAppearance contabilizzato;
    contabilizzato.back = QColor(192, 192, 192);
    g.model().appearances().insert(kErrato, errato);
    g.model().appearances().insert(kContabilizzato, contabilizzato);
    g.events().initializeRow = [this](GridRow& r, bool reInit) { dbgControllaEC_InitializeRow(r, reInit); };
    g.events().afterCellUpdate = [this](GridRow& r, const QString& k) {
        dbgControllaEC_AfterCellUpdate(r, k);
    };
    g.events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    connect(ui->cmdControllaEC, &QPushButton::clicked, this, &ucoControllaEC::cmdControllaEC_Click);
    connect(ui->cmdContabilizzaEC, &QPushButton::clicked, this, &ucoControllaEC::cmdContabilizzaEC_Click);
    g.setVisible(false);
    ui->chkAutomatico->setVisible(false);
    ui->cmdContabilizzaEC->setEnabled(false);
}

ucoControllaEC::~ucoControllaEC() = default;

Grid* ucoControllaEC::griglia() const {
    return ui->dbgControllaEC;
}

void ucoControllaEC::mnuControllaVersamentiEC_Click() {
    // Kept whole, because impostazioni() starts from it and replaces only the four columns that
    // have a box.
    letti_ = PagoPA::ImpostazioniEC::Leggi();
    const auto riempi = [](QLineEdit* box, int valore) {
        // A column that is not set leaves the box with the text it had.
        if (valore > 0) box->setText(QString::number(valore));
    };
    riempi(ui->txtColData, letti_.colData);
    riempi(ui->txtColImporto, letti_.colImporto);
    riempi(ui->txtColDescrizione, letti_.colDescrizione);
    riempi(ui->txtColProvvisorio, letti_.colProvvisorio);
    const bool oi = Globale::Abilitazioni().OI();
    ui->txtColProvvisorio->setVisible(oi);
    ui->lblColProvvisorio->setVisible(oi);
    // Opening the frame again takes posting away until a new check or a cleared error allows it.
    ui->cmdContabilizzaEC->setEnabled(false);
    ui->fraControllaEC->setVisible(true);
    ui->txtColData->setFocus();
}

PagoPA::ImpostazioniEC ucoControllaEC::impostazioni() const {
    PagoPA::ImpostazioniEC imp = letti_;
    imp.colData = colonna(ui->txtColData);
    imp.colImporto = colonna(ui->txtColImporto);
    imp.colDescrizione = colonna(ui->txtColDescrizione);
    imp.colProvvisorio = colonna(ui->txtColProvvisorio);
    return imp;
}

void ucoControllaEC::cmdControllaEC_Click() {
    const PagoPA::ImpostazioniEC imp = impostazioni();
    // isHidden() reports only the box's own hiding, as set by the menu command, and not that of a
    // parent, so it repeats the OI() choice made there.
    const bool provvisorio = !ui->txtColProvvisorio->isHidden();
    // The Provvisorio column is optional. With date 1, amount 0 and description 3 the check does
    // not start, because the amount is missing.
    if (imp.colData <= 0 || imp.colImporto <= 0 || imp.colDescrizione <= 0) {
        Seams::prompt().error(u"Occorre indicare le colonne per la verifica dei movimenti!"_s);
        return;
    }
    QString file;
    if (!Condivisa::ScegliFileCSV(file, u"Apri file contenente i movimenti bancari/postali"_s)) return;
    try {
        const bool fatto = controllo_->ControllaEstrattoConto(file, imp, provvisorio, DataPagDal, DataPagAl);
        // Tested before `fatto`, so rows left to post enable the button even when the check
        // returns false. It only ever enables here.
        if (controllo_->RigheDaContabilizzare() && flInserimento) ui->cmdContabilizzaEC->setEnabled(true);
        if (!fatto) return;
        // The columns replace the remembered ones only after a check that went through.
        letti_ = imp;
        mostraElenco();
        ui->chkAutomatico->setVisible(Condivisa::FlBrenvik());
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

void ucoControllaEC::mostraElenco() {
    Grid& g = *ui->dbgControllaEC;
    // The new band starts with IUV and Provvisorio hidden again, so columns revealed for an
    // earlier file do not stay. It is set before the load because the row handler shows them on
    // this band.
    g.setBands({bandaEC()});
    Globale::ImpostaGriglia(g, true);
    g.load(*Globale::Run().cnAzienda);
    Globale::OrdinaColonne(g, 0);
    g.setVisible(true);
    const QVector<GridRow> righe = g.model().buffer().topRows();
    if (!righe.isEmpty()) g.setActiveCell(righe.first(), u"Riga"_s);
}

void ucoControllaEC::cmdContabilizzaEC_Click() {
    Grid& g = *ui->dbgControllaEC;
    try {
        // Stores a flag the user has just cleared before the engine posts; if the grid refuses the
        // update, nothing is posted.
        if (g.isVisible() && !g.updateData()) return;
        // The callback is tested because calling an empty std::function throws.
        if (controllo_->Contabilizza(ui->chkAutomatico->isChecked()) && CercaVersamenti) CercaVersamenti();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
}

void ucoControllaEC::dbgControllaEC_InitializeRow(GridRow& r, bool) {
    Grid& g = *ui->dbgControllaEC;
    const bool errato = db::Query::integerFrom(r.value(u"flErr"_s)) != 0;
    const bool ok = db::Query::integerFrom(r.value(u"flOK"_s)) != 0;
    // Colour and lock are reset first, since the same row can be initialised again after its flags
    // change.
    r.setAppearance(QString());
    r.setCellLocked(u"flErr"_s, true);
    if (errato) {
        r.setAppearance(kErrato);
        // An error can be cleared only where something was paid: flErr set with ImportoP 50
        // unlocks the cell, with ImportoP 0 it stays locked.
        if (GridBuffer::amountOf(r.value(u"ImportoP"_s)) > Amount()) r.setCellLocked(u"flErr"_s, false);
    }
    if (!r.value(u"IUV"_s).toString().isEmpty()) g.model().setColumnHidden(0, u"IUV"_s, false);
    // Set after the error colour, so a posted row that is also in error shows as posted.
    if (ok) r.setAppearance(kContabilizzato);
    if (db::Query::integerFrom(r.value(u"Provvisorio"_s)) > 0)
        g.model().setColumnHidden(0, u"Provvisorio"_s, false);
}

void ucoControllaEC::dbgControllaEC_AfterCellUpdate(GridRow& r, const QString& key) {
    // Reacts only when the flag goes off; setting it again passes without a message.
    if (key != u"flErr"_s || db::Query::integerFrom(r.value(u"flErr"_s)) != 0) return;
    Seams::prompt().warning(u"Attenzione! "_s + r.value(u"Annotazioni"_s).toString());
    // A row the user cleared is posted like a matching one.
    if (flInserimento) ui->cmdContabilizzaEC->setEnabled(true);
}
