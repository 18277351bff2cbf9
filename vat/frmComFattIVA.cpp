/*
 * Lets the user pick the rows of TmpFatture to send as a correction and type the identifier that
 * goes with them. CaricaFatture fills the grid and clears FlGenera; ticking a row looks up its
 * position in PrimaNotaTesta and stores it in the row. GeneraRettifica then checks the saved table
 * rather than the grid, and on success sets IdFile and FlGenera and accepts the dialog. Anno must
 * hold the right year before a row is ticked, because the lookup uses it. No file is written here:
 * the choice is left in TmpFatture and in those two members.
 */
#include "vat/frmComFattIVA.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/Grid.h"
#include "ui_frmComFattIVA.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace {

// Describes the grid over TmpFatture, with Progressivo as the row key. Rows can be neither added
// nor deleted, but updates must stay allowed, since both the tick and the position found for it
// are saved through the grid.
GridBand fatture() {
    GridBand b = GridBand::workTable(u"TmpFatture"_s, u"TmpFatture"_s, {u"Progressivo"_s});
    b.allowAdd = false;
    b.allowDelete = false;
    b.allowUpdate = true;
    const Qt::Alignment centro = Qt::AlignCenter;
    b.columns = {
        GridColumn(u"FlRettifica"_s, u"Invia"_s, 6).flag().alignment(centro).position(0),
        GridColumn(u"TipoOperazione"_s, u"Operazione"_s, 8)
            .valueList(u"TipoOperazione"_s)
            .alignment(centro)
            .position(1),
        GridColumn(u"TipoDocumento"_s, u"Documento"_s, 8)
            .valueList(u"TipoDocumento"_s)
            .alignment(centro)
            .position(2),
        GridColumn(u"NumReg"_s, u"Num.Reg."_s, 10).alignment(centro).position(3),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data().alignment(centro).position(4),
        GridColumn(u"Denominazione"_s, u"Anagrafica"_s, 30).position(5),
        GridColumn(u"CodiceFiscale"_s, u"Cod. Fiscale"_s, 15).position(6),
        GridColumn(u"PartitaIVA"_s, u"Partita IVA"_s, 12).position(7),
        GridColumn(u"Indirizzo"_s, u"Indirizzo"_s, 20).position(8),
        GridColumn(u"Comune"_s, u"Comune"_s, 20).position(9),
        GridColumn(u"Provincia"_s, u"Prov."_s, 5).position(10),
        GridColumn(u"IdPaese"_s, u"Paese"_s, 5).position(11),
        GridColumn(u"NumDoc"_s, u"Num. Doc."_s, 8).alignment(centro).position(12),
        GridColumn(u"DataDoc"_s, u"Data Doc."_s, 10).data().alignment(centro).position(13),
        GridColumn(u"ImponibileImporto"_s, u"ImponibileImporto"_s, 15).importo().zeroVuoto().position(15),
        GridColumn(u"Imposta"_s, u"Imposta"_s, 15).importo().zeroVuoto().position(16),
        GridColumn(u"Aliquota"_s, u"Aliquota"_s, 8).position(17),
        GridColumn(u"Natura"_s, u"Natura"_s, 8).alignment(centro).position(18),
        GridColumn(u"EsigibilitaIVA"_s, u"Esigibilità"_s, 12).alignment(centro).position(19),
        GridColumn(u"Posizione"_s, u"Posizione"_s, 8).alignment(centro).position(20),
    };
    // Leaves the tick as the one column the user can edit; Posizione is filled in by
    // dbgFatture_AfterCellUpdate.
    for (GridColumn& c : b.columns)
        if (c.key != u"FlRettifica"_s) c.readOnly();
    return b;
}

}  // namespace

frmComFattIVA::frmComFattIVA(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmComFattIVA>()) {
    ui->setupUi(this);
    menu_ = new QMenuBar(this);
    layout()->setMenuBar(menu_);
    mnuGeneraRettifica = menu_->addAction(u"Genera comunicazione di rettifica"_s);
    mnuGeneraRettifica->setObjectName(u"mnuGeneraRettifica"_s);
    Globale::CentraForm(this);
    ui->lblNota->setText(u"Selezionare i documenti per cui inviare la rettifica."_s + u"\n"_s +
                         u"NB: è ammesso solo un documento per ogni comunicazione!"_s);
    // Eighteen digits always fit a 64-bit integer, so the toLongLong in GeneraRettifica cannot
    // overflow on a full field.
    ui->txtIdFile->setMaxLength(18);
    ui->txtIdFile->installEventFilter(this);
    Globale::ImpostaAspettoForm(this);

    connect(mnuGeneraRettifica, &QAction::triggered, this, &frmComFattIVA::GeneraRettifica);
    ui->dbgFatture->events().afterCellUpdate = [this](GridRow& r, const QString& k) {
        dbgFatture_AfterCellUpdate(r, k);
    };
    ui->dbgFatture->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
}

frmComFattIVA::~frmComFattIVA() = default;

// Gives the numeric codes of the two columns their captions, for example 4 in TipoDocumento shows
// as NotaCredito. The codes must match those stored in TmpFatture, and the list names those used
// by the columns in fatture().
void frmComFattIVA::CaricaValueList() {
    GridValueList& op = ui->dbgFatture->model().valueList(u"TipoOperazione"_s);
    op.clear();
    op.add(1, u"VENDITE"_s);
    op.add(2, u"ACQUISTI"_s);
    GridValueList& doc = ui->dbgFatture->model().valueList(u"TipoDocumento"_s);
    doc.clear();
    doc.add(1, u"Fattura"_s);
    doc.add(4, u"NotaCredito"_s);
    doc.add(5, u"NotaDebito"_s);
    doc.add(10, u"IntraBeni"_s);
    doc.add(11, u"IntraServizi"_s);
}

void frmComFattIVA::ImpostaLayout() {
    Globale::ImpostaGriglia(*ui->dbgFatture, true);
    Globale::OrdinaColonne(*ui->dbgFatture, 0);
    ui->dbgFatture->setCaption(u"Elenco Fatture"_s);
}

// Returns false, after a message, when every row is excluded or the table is empty, and also when
// loading fails.
bool frmComFattIVA::CaricaFatture() {
    // Reset first, so that a failed load or a dialog closed without generating leaves no earlier
    // consent behind.
    FlGenera = false;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        if (c.scalarInt(u"SELECT COUNT(*) FROM TmpFatture WHERE FlEscluso = ?"_s, {false}) == 0) {
            Seams::prompt().warning(u"Attenzione: non esistono fatture da inserire nella comunicazione!"_s);
            return false;
        }
        GridBand b = fatture();
        b.select += u" WHERE FlEscluso = ?"_s;
        b.binds = {false};
        b.orderBy = u"TipoOperazione, Denominazione, NumReg, Progressivo"_s;
        ui->dbgFatture->setBands({b});
        CaricaValueList();
        ui->dbgFatture->load(c);
        ImpostaLayout();
        return true;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmComFattIVA"_s);
        return false;
    }
}

// Acts when FlRettifica has just been ticked; other columns and unticking are ignored. Unticking
// therefore leaves Posizione as it was, which does no harm because GeneraRettifica tests it on
// ticked rows alone.
void frmComFattIVA::dbgFatture_AfterCellUpdate(GridRow& r, const QString& key) {
    if (key.compare(u"FlRettifica"_s, Qt::CaseInsensitive) != 0 || !r.value(u"FlRettifica"_s).toBool())
        return;
    try {
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT PosInvioCF FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
            {Anno, r.value(u"NumReg"_s).toLongLong()});
        if (!q.next()) return;
        const qint64 pos = q.integer(0);
        // With no head, or more than one, for the year and registration number, the position is
        // ambiguous and the row is left unchanged.
        if (q.next()) return;  // not exactly one head
        q = db::Query();
        // The tick stays on after this warning, but GeneraRettifica refuses the row for as long as
        // its Posizione is not positive.
        if (pos == 0) {
            Seams::prompt().warning(
                u"Attenzione, il documento non risulta inserito in una comunicazione fatture IVA!"_s);
            return;
        }
        r.setValue(u"Posizione"_s, pos);
        ui->dbgFatture->updateData();
    } catch (const std::exception& e) {
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().error(u"Si è verificato un errore: "_s +
                              (ie ? ie->text() : QString::fromUtf8(e.what())));
    }
}

void frmComFattIVA::GeneraRettifica() {
    try {
        // Text that is empty or not a number converts to 0 and is refused here too; 999 is
        // refused, 1000 passes.
        if (ui->txtIdFile->text().trimmed().toLongLong() < 1000) {
            Seams::prompt().warning(u"IdFile non indicato correttamente!"_s);
            return;
        }
        // The checks below read the table, so a cell still being edited and any pending row must
        // be written first; if the save fails, nothing is generated.
        ui->dbgFatture->commitEditor();
        if (!ui->dbgFatture->updateData()) return;
        // Within a registration number the ticked rows come first, so a partly ticked document
        // shows up as an unticked row right after a ticked one.
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT NumReg, FlRettifica, Posizione FROM TmpFatture WHERE FlEscluso = ? ORDER BY "
            u"TipoOperazione, "
            u"NumReg, FlRettifica DESC, Progressivo"_s,
            {false});
        struct R {
            qint64 numReg;
            bool spuntata;
            qint64 posizione;
        };
        std::vector<R> righe;
        while (q.next()) righe.push_back({q.integer(0), q.integer(1) != 0, q.integer(2)});
        // The rows are already in memory, so the query is dropped before any warning waits for the
        // user.
        q = db::Query();
        bool qualcuna = false;
        for (std::size_t i = 0; i < righe.size(); ++i) {
            const R& r = righe[i];
            // If registration 12 has three lines sorted as ticked, ticked, unticked, the third
            // stops the run. With all three unticked no line follows a ticked one, and the
            // document is simply left out.
            if (!r.spuntata && i > 0 && righe[i - 1].numReg == r.numReg && righe[i - 1].spuntata) {
                Seams::prompt().warning(
                    u"Attenzione, occorre selezionare tutti i movimenti relativi allo stesso documento (reg. n. "_s +
                    QString::number(r.numReg) + u")!"_s);
                return;
            }
            if (r.spuntata && r.posizione <= 0) {
                Seams::prompt().warning(u"Attenzione, posizione di invio mancante (reg. n. "_s +
                                        QString::number(r.numReg) + u")!"_s);
                return;
            }
            qualcuna = qualcuna || r.spuntata;
        }
        if (!qualcuna) {
            Seams::prompt().warning(u"Nessun documento selezionato per l'invio!"_s);
            return;
        }
        // Reached once every check has passed, so FlGenera is true only together with a filled
        // IdFile.
        IdFile = ui->txtIdFile->text();
        FlGenera = true;
        accept();
    } catch (const std::exception& e) {
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().error(u"Si è verificato un errore: "_s +
                              (ie ? ie->text() : QString::fromUtf8(e.what())));
    }
}

// Returning true keeps the key press from the field, so the line edit itself receives only the
// keys that FiltraTasto reports as NonCarattere. The limit of 18 matches the field's maximum
// length.
bool frmComFattIVA::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->txtIdFile && e->type() == QEvent::KeyPress)
        return Globale::FiltraTasto(ui->txtIdFile, static_cast<QKeyEvent*>(e), u"NP"_s, 18, 0) !=
               EsitoTasto::NonCarattere;
    return QDialog::eventFilter(o, e);
}

void frmComFattIVA::resizeEvent(QResizeEvent* e) {
    // The grid fills the window below the note and the identifier (the layout
    // places it; nothing to do by hand).
    QDialog::resizeEvent(e);
}
