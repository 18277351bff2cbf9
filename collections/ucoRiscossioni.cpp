/*
 * Drives one collections page shared by several modes: a reading fills the work rows,
 * CaricaGriglia binds and shows them, and the grid's events apply the rules for choosing, locking
 * and totalling. Setting or clearing FlContabilizza on a row runs scegli or rilascia, which adjust
 * its amount and keep totale_ in step. ElaboraRiscossioni commits pending edits, passes the
 * snapshot built by Dati to the registered posting function and then refreshes the page as the
 * mode requires. Imposta has to run first, because modo_ decides which band and columns the
 * handlers work on.
 */
#include "collections/ucoRiscossioni.h"

#include "body/claEsercizio.h"
#include "charts/claPdcEP.h"
#include "collections/BandeRiscossioni.h"
#include "collections/FlussiF24.h"
#include "collections/RicevuteKUVAS.h"
#include "collections/RigheRiscossione.h"
#include "collections/RiscossioneRapida.h"
#include "collections/RiscossioniPagoPA.h"
#include "collections/widgets/ErrorePagina.h"
#include "common/db/Db.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/claRowLoop.h"
#include "elaborations_window/frmElabora.h"
#include "shell/claAbilitazioni.h"
#include "ui_ucoRiscossioni.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

// Shown in DesPdcEP while a chosen row has no account, that is, while its Partita is null or 0.
const QString kSelezionareConto = u"*** selezionare un conto ***"_s;
// Second data role of the cmbTipPag items. The default user role already holds the payment code,
// so the FlagOI needs a role of its own.
constexpr int kRuoloFlagOI = Qt::UserRole + 1;

// Keeps a missing amount apart from zero: an invalid or null cell gives no value, while a cell
// holding 0 gives an Amount of zero. beforeRowUpdate passes this difference on to ControllaRiga.
std::optional<Amount> importoOpzionale(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return GridBuffer::amountOf(v);
}

// A null cell counts as 0, so tests such as Partita == 0 or NumReg == 0 treat an empty cell and a
// stored zero alike.
int intero(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}

// The columns that relate a parent row to its rows.
QStringList chiaviPadre(const GridRow& padre) {
    // The relation is stored on band 1, the child side. With fewer than two bands there is no
    // relation and the list is empty.
    const GridBuffer* b = padre.buffer();
    return b && b->bandCount() > 1 ? b->band(1).parentKeys : QStringList{};
}

}  // namespace

ucoRiscossioni::ucoRiscossioni(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ucoRiscossioni>()) {
    ui->setupUi(this);
    ui->txtProvvisorio->setMaxLength(9);
    // The pattern accepts from no digits up to nine, so the field may also stay empty. The
    // validator is owned by the line edit.
    ui->txtProvvisorio->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_s), ui->txtProvvisorio));
    QFont grassetto = ui->lblRiscosso->font();
    grassetto.setBold(true);
    ui->lblRiscosso->setFont(grassetto);
    ui->lblRiscosso->setStyleSheet(u"color: blue;"_s);

    Grid& g = *ui->dbgRisc;
    g.events().initializeRow = [this](GridRow& r, bool) { initializeRow(r); };
    g.events().beforeCellUpdate = [this](GridCellUpdate& u) { beforeCellUpdate(u); };
    g.events().afterCellUpdate = [this](GridRow& r, const QString& k) { afterCellUpdate(r, k); };
    g.events().beforeRowUpdate = [this](GridRow& r, bool& cancel) { beforeRowUpdate(r, cancel); };
    g.events().clickCellButton = [this](GridRow& r, const QString& k) { clickCellButton(r, k); };
    g.events().beforeRowsDeleted = [this](const QVector<GridRow>& righe, bool& cancel, bool& prompt) {
        // Only a receipt of mode 13 is deleted, by the register itself; the grid
        // deletes nothing and asks nothing of its own.
        cancel = true;
        prompt = false;
        if (modo_ == 13 && !righe.isEmpty() && righe.front().band() == 0) cancellaRicevute(righe);
    };
    g.events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    g.events().activeRowChanged = [this](GridRow& r) { activeRowChanged(r); };
    // The totals of a flow follow its rows.
    g.events().afterRowUpdate = [this](GridRow& r) {
        if (modo_ == 8 || r.band() != 1 || !r.parent().isValid()) return;
        GridRow padre = r.parent();
        // The map goes from column name to total. A name the parent band does not have is skipped
        // below, since the columns of the parent rows differ between modes.
        const QVariantMap totali = Riscossioni::TotaliFlusso(*Globale::Run().cnAzienda, modo_, padre);
        for (auto i = totali.begin(); i != totali.end(); ++i)
            if (padre.hasCell(i.key())) padre.show(i.key(), i.value());
    };
    g.events().keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        // True is returned for F9 and F10 alone. The key itself is passed on because
        // ricercaAccertamento opens a different list for F10.
        if (tasto != Qt::Key_F9 && tasto != Qt::Key_F10) return false;
        RicercaCella(tasto);
        return true;
    };

    connect(ui->cmdRicercaCF, &QPushButton::clicked, this, &ucoRiscossioni::RicercaAnagrafica);
    connect(ui->txtF24ID, &QLineEdit::returnPressed, this, [this] {
        if (modo_ == 16) CalcolaRiscossioniF24();
    });
    // Mode 14's write-off switch: write-offs post no collection.
    connect(ui->chkImportaAbbuoni, &QCheckBox::toggled, this, [this](bool abbuoni) {
        ui->chkContabilizzati->setEnabled(!abbuoni);
        ui->cmbTipoPagamentoVD->setEnabled(!abbuoni);
        ui->fraReversale->setVisible(!abbuoni);
    });
    // The new index is ignored and an empty flag is passed, which makes ImpostaTipoPagamento take
    // the flag from the item now selected.
    connect(ui->cmbTipPag, &QComboBox::currentIndexChanged, this, [this] { ImpostaTipoPagamento({}); });
    connect(ui->ucoPdcEP, &CampoRicerca::AfterClick, this, [this] { ui->ucoPdcEP->Tipo = u"C"_s; });
}

ucoRiscossioni::~ucoRiscossioni() {
    // The grid lets its work table go before the page does.
    ui->dbgRisc->setBands({});
}

// Returns the page already present in the window or creates it on tabRiscossioni. The tab is the
// Qt parent and so deletes the page; it must exist and have a layout by then.
ucoRiscossioni& ucoRiscossioni::Di(frmElabora& finestra) {
    if (auto* p = finestra.findChild<ucoRiscossioni*>()) return *p;
    auto* tab = finestra.findChild<QWidget*>(u"tabRiscossioni"_s);
    auto* p = new ucoRiscossioni(tab);
    tab->layout()->addWidget(p);
    return *p;
}

// Climbs the parent chain, because the page sits inside a tab and not directly in the window. The
// result is null when no frmElabora is above it, so callers test it before using the toolbar.
frmElabora* ucoRiscossioni::finestra() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* f = qobject_cast<frmElabora*>(w)) return f;
    return nullptr;
}

Grid& ucoRiscossioni::Griglia() const {
    return *ui->dbgRisc;
}

void ucoRiscossioni::Imposta(int modo) {
    modo_ = modo;
    abbuoni_ = false;
    totale_ = Amount();
    ultimoControllo_.clear();
    causaleEsenzione_.clear();
    const RunState& run = Globale::Run();

    // The payer search, the posting data and the Elabora button stay off until a reading has found
    // rows; abilitaDopoLettura(true) switches them on.
    ui->cmdRicercaCF->setEnabled(false);
    ui->txtRicercaCF->setEnabled(false);
    ui->fraReversale->setEnabled(false);
    if (frmElabora* f = finestra())
        if (QAction* a = f->Pulsante(u"Elabora"_s)) a->setEnabled(false);
    ui->ucoDataRisc->Anno = qint16(run.AnnoCorrente);
    ui->ucoSerie->Apri();
    ui->ucoPdcEP->Tipo = u"C"_s;
    ui->dbgRisc->setCaption(u" "_s);
    ui->lblRiscosso->clear();
    ui->txtShow->setVisible(false);

    // The controls of the other modes stay hidden.
    for (QWidget* w :
         {static_cast<QWidget*>(ui->lblF24ID), static_cast<QWidget*>(ui->txtF24ID),
          static_cast<QWidget*>(ui->cmdConfigKUVAS), static_cast<QWidget*>(ui->lblTipoPagamentoVD),
          static_cast<QWidget*>(ui->cmbTipoPagamentoVD), static_cast<QWidget*>(ui->chkContabilizzati),
          static_cast<QWidget*>(ui->chkImportaAbbuoni)})
        w->setVisible(false);
    // First day of the current year in the dd/MM/yyyy form used for the date fields: for 2024 it
    // is "01/01/2024".
    const QString inizio = u"01/01/"_s + QString::number(run.AnnoCorrente);
    switch (modo) {
        case 8:
            ui->ucoCatCF->Apri();
            ui->ucoCatCF->Enabled(true);
            break;
        // Modes 9, 14 and 16 share the start date and the disabled category; the comparisons below
        // then show the controls that belong to 14 or 16 alone.
        case 9:
        case 14:
        case 16:
            ui->ucoDataRicIni->Text(inizio);
            ui->ucoCatCF->Enabled(false);
            ui->cmbTipoPagamentoVD->setVisible(modo == 14);
            ui->lblTipoPagamentoVD->setVisible(modo == 14);
            ui->chkContabilizzati->setVisible(modo == 14);
            ui->chkImportaAbbuoni->setVisible(modo == 14);
            ui->lblF24ID->setVisible(modo == 16);
            ui->txtF24ID->setVisible(modo == 16);
            break;
        case 11:
            ui->ucoDataRicIni->Text(inizio);
            ui->ucoDataRicFin->Text(u"31/12/"_s + QString::number(run.AnnoCorrente));
            ui->ucoCatCF->Enabled(false);
            break;
        case 12:
            ui->fraRicerca->setVisible(false);
            break;
        case 13:
            ui->ucoCatCF->setVisible(false);
            ui->lblCatCF->setVisible(false);
            ui->fraReversale->setVisible(false);
            ui->cmdConfigKUVAS->setVisible(true);
            break;
        default:
            ui->ucoCatCF->Enabled(false);
            break;
    }

    // The treasury items of the flows in use.
    claAbilitazioni& abil = Globale::Abilitazioni();
    // The two switches act separately: the bollo list appears with either of them, the spese list
    // with T2000 alone, and the payment types with OI alone.
    const bool t2000 = abil.T2000(), oi = abil.OI();
    ui->cmbBollo->clear();
    for (const Riscossioni::Voce& v : Riscossioni::CodiciBollo(t2000, oi))
        ui->cmbBollo->addItem(v.testo, v.codice);
    ui->cmbSpese->clear();
    for (const Riscossioni::Voce& v : Riscossioni::CodiciSpese(t2000))
        ui->cmbSpese->addItem(v.testo, v.codice);
    ui->cmbBollo->setVisible(t2000 || oi);
    ui->lblBollo->setVisible(t2000 || oi);
    ui->cmbSpese->setVisible(t2000);
    ui->lblSpese->setVisible(t2000);
    ui->cmbBollo->setCurrentIndex(-1);
    ui->cmbSpese->setCurrentIndex(-1);
    // Clearing and filling a combo box moves its current index, since the first item added becomes
    // the current one. Signals are blocked so that ImpostaTipoPagamento does not run on a
    // half-filled list; it is called once at the end, with nothing selected.
    ui->cmbTipPag->blockSignals(true);
    ui->cmbTipPag->clear();
    if (oi) {
        const Riscossioni::EsenzioniOI es = Riscossioni::LeggiEsenzioniOI();
        if (es.bolloEsente) {
            // The exemption reason is kept for Dati, which hands it to the posting. It stays empty
            // when the bollo is not exempt.
            causaleEsenzione_ = es.causale;
            ui->cmbBollo->setCurrentIndex(0);
        }
        // The spese list is filled according to T2000, while the exemption comes from OI, so the
        // list is tested for items before its first one is selected.
        if (es.speseEsente && ui->cmbSpese->count() > 0) ui->cmbSpese->setCurrentIndex(0);
        for (const Riscossioni::TipoPagamento& t : Riscossioni::TipiPagamentoOI(*run.cnAzienda)) {
            ui->cmbTipPag->addItem(t.Descrizione, t.Codice);
            ui->cmbTipPag->setItemData(ui->cmbTipPag->count() - 1, t.FlagOI, kRuoloFlagOI);
        }
    }
    ui->cmbTipPag->setCurrentIndex(-1);
    ui->cmbTipPag->blockSignals(false);
    ui->cmbTipPag->setVisible(oi);
    ui->lblTipPag->setVisible(oi);
    ImpostaTipoPagamento({});
}

// A non-empty flag selects the first payment type carrying it; an empty one means the flag of the
// current item is used. A flag found in no item leaves the selection alone but still decides
// whether the provisional number is shown, so the method also works with an empty list.
void ucoRiscossioni::ImpostaTipoPagamento(const QString& flagOI) {
    QString flag = flagOI.trimmed();
    if (!flag.isEmpty()) {
        for (int i = 0; i < ui->cmbTipPag->count(); ++i)
            if (ui->cmbTipPag->itemData(i, kRuoloFlagOI).toString() == flag) {
                // Without the blocker the index change would call this method again, with an empty
                // flag, before this call has finished.
                QSignalBlocker b(ui->cmbTipPag);
                ui->cmbTipPag->setCurrentIndex(i);
                break;
            }
    } else if (ui->cmbTipPag->currentIndex() >= 0) {
        flag = ui->cmbTipPag->currentData(kRuoloFlagOI).toString();
    }
    const bool provvisorio = Riscossioni::RichiedeProvvisorio(flag);
    // A type that needs a provisional number also forces the first bollo item. For the other types
    // the number is cleared as well as hidden, so that Dati does not pass on one typed earlier.
    if (provvisorio && ui->cmbBollo->count() > 0) ui->cmbBollo->setCurrentIndex(0);
    ui->lblProvvisorio->setVisible(provvisorio);
    ui->txtProvvisorio->setVisible(provvisorio);
    if (!provvisorio) ui->txtProvvisorio->clear();
}

// --- the reading of mode 8 -----------------------------------------------------------------

bool ucoRiscossioni::CalcolaRiscossioniAccertamenti() {
    azzeraTotale();
    try {
        Clessidra c;
        Riscossioni::FiltriAccertamenti f;
        f.Categoria = ui->ucoCatCF->Codice();
        f.Dal = ui->ucoDataRicIni->Value().toDate();
        f.Al = ui->ucoDataRicFin->Value().toDate();
        db::Connection& cn = *Globale::Run().cnAzienda;
        // The grid gives up the previous rows before the work data are computed again;
        // CaricaGriglia binds it to the new ones.
        ui->dbgRisc->setBands({});
        const int righe = Riscossioni::CalcolaRiscossioniAccertamenti(cn, Globale::Run().AnnoCorrente, f);
        CaricaGriglia();
        // Finding nothing counts as a successful reading, so the result is true.
        // abilitaDopoLettura is not called, which leaves the filters and the Calcola button usable
        // for another try.
        if (righe == 0) {
            // The wait cursor is taken off while the message is open and put back afterwards, so
            // the stack of override cursors is as it was when c goes out of scope.
            QApplication::restoreOverrideCursor();
            Seams::prompt().warning(u"Non esistono Accertamenti da riscuotere!"_s);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return true;
        }
        abilitaDopoLettura(true);
        return true;
    } catch (const std::exception& e) {
        Riscossioni::MostraErrorePagina(e, u"ucoRiscossioni.CalcolaRiscossioniAccertamenti"_s);
        return false;
    }
}

// Serves modes 11 and 16. Mode 16 computes a correction from one F24 ID and the collection date,
// and puts the focus back on the ID when that fails; otherwise the flows are read by date range.
// Both then meet in CaricaGriglia, which also chooses the rows that can be posted.
bool ucoRiscossioni::CalcolaRiscossioniF24() {
    azzeraTotale();
    ui->dbgRisc->setBands({});
    db::Connection& cn = *Globale::Run().cnAzienda;
    const int anno = Globale::Run().AnnoCorrente;
    if (modo_ == 16) {
        if (!Riscossioni::CalcolaCorrezioneF24(cn, anno, ui->txtF24ID->text(),
                                               ui->ucoDataRisc->Value().toDate())) {
            ui->txtF24ID->setFocus();
            return false;
        }
    } else {
        int righe = 0;
        const Riscossioni::FiltriF24 f{ui->ucoDataRicIni->Value().toDate(),
                                       ui->ucoDataRicFin->Value().toDate()};
        // On an error the grid stays unbound; with nothing to import, empty.
        if (!Riscossioni::CalcolaRiscossioniF24(cn, anno, f, &righe)) return false;
        if (righe == 0) return true;
    }
    try {
        Clessidra c;
        CaricaGriglia();
        abilitaDopoLettura(true);
        return true;
    } catch (const std::exception& e) {
        Riscossioni::MostraErrorePagina(e, u"ucoRiscossioni.CalcolaRiscossioniF24"_s);
        return false;
    }
}

// Prepares the page for one PagoPA reading: account, series and provisional number first, then the
// rows. An account that cannot be decoded or found leaves the account field as it was and does not
// stop the reading. True means that rows were found and are shown.
bool ucoRiscossioni::RiscuotiPagoPA(int IdPagoPA, const QString& Conto, int Serie,
                                    const QString& IdentificativoFlusso, const QDate& DataContabile,
                                    const QString& IUV, int Provvisorio) {
    try {
        claPdcEP conto;
        if (conto.Decodifica(Conto) == claPdcEP::EsitoDecodifica::Valido &&
            conto.Cerca(conto.Mastro, conto.Conto, conto.Partita) == claPdcEP::EsitoCerca::Trovato) {
            ui->ucoPdcEP->Mastro = conto.Mastro;
            ui->ucoPdcEP->Conto = conto.Conto;
            ui->ucoPdcEP->Partita = conto.Partita;
            ui->ucoPdcEP->Text(conto.DescrizioneExt);
        }
        ui->ucoSerie->Codice(Serie);
        if (Provvisorio <= 0) {
            ui->txtProvvisorio->clear();
        } else {
            // The type is set before the number, because ImpostaTipoPagamento clears the number
            // field when the flag does not require one.
            ImpostaTipoPagamento(u"RE"_s);
            ui->txtProvvisorio->setText(QString::number(Provvisorio));
        }
        azzeraTotale();
        ui->dbgRisc->setBands({});
        std::optional<int> righe;
        {
            // The block ends the wait cursor as soon as the reading is over.
            Clessidra c;
            righe =
                Riscossioni::CalcolaRiscossioniPagoPA(*Globale::Run().cnAzienda, Globale::Run().AnnoCorrente,
                                                      {IdPagoPA, IdentificativoFlusso, DataContabile, IUV});
        }
        // No result and zero rows are treated alike: the method leaves before the grid is bound or
        // a toolbar button changes.
        if (!righe || *righe == 0) return false;
        CaricaGriglia();
        abilitaDopoLettura(true);
        if (frmElabora* f = finestra()) f->MostraPulsante(u"Calcola"_s, false);
        // The first flow active: its accounting date is the entries'.
        GridBuffer& b = ui->dbgRisc->model().buffer();
        // Making the row active is what copies its DataCon into ucoDataRisc, through
        // activeRowChanged in mode 12.
        if (b.topRowCount() > 0) ui->dbgRisc->setActiveCell(b.topRow(0));
        return true;
    } catch (const std::exception& e) {
        Riscossioni::MostraErrorePagina(e, u"ucoRiscossioni.RiscuotiPagoPA"_s);
        return false;
    }
}

// The rows of an F24 reading that collect an assessment or go to the clearing
// chapter are chosen as they are shown, each with its payer's account.
void ucoRiscossioni::scegliRigheF24() {
    GridBuffer& b = ui->dbgRisc->model().buffer();
    const int banda = Riscossioni::BandaRighe(modo_);
    for (GridRow padre : b.topRows())
        for (GridRow r : padre.children(banda)) {
            // A row already chosen is passed over, so a reload does not run scegli on it a second
            // time.
            if (r.value(u"FlContabilizza"_s).toBool()) continue;
            // A row qualifies with an assessment number or with FLSospesi set. For example, NumReg
            // 0 with FLSospesi true is chosen, while NumReg 0 with FLSospesi false is left alone.
            if (intero(r.value(u"NumReg"_s)) == 0 && !r.value(u"FLSospesi"_s).toBool()) continue;
            // The write raises the grid's events so that afterCellUpdate runs scegli and the row
            // gets its account and text. The row is saved only if the write was stored.
            if (r.write(u"FlContabilizza"_s, true, GridWrite::WithEvents) == GridWriteResult::Stored)
                b.updateRow(r);
        }
}

// Switches the page between its two states. With rows found, the category and date filters and
// Calcola are locked, so the criteria on screen remain those of the rows, while Elabora, the
// posting data and the payer search open. False does the reverse.
void ucoRiscossioni::abilitaDopoLettura(bool trovate) {
    if (frmElabora* f = finestra()) {
        if (QAction* a = f->Pulsante(u"Calcola"_s)) a->setEnabled(!trovate);
        if (QAction* a = f->Pulsante(u"Elabora"_s)) a->setEnabled(trovate);
    }
    ui->fraReversale->setEnabled(trovate);
    ui->cmdRicercaCF->setEnabled(trovate);
    ui->txtRicercaCF->setEnabled(trovate);
    ui->ucoCatCF->Enabled(!trovate);
    ui->ucoDataRicIni->Enabled(!trovate);
    ui->ucoDataRicFin->Enabled(!trovate);
}

void ucoRiscossioni::impostaGriglia() {
    Grid& g = *ui->dbgRisc;
    Globale::ImpostaGriglia(g, true);
    // The note of a source row: bold (its light red is the cell's colour mark).
    GridAppearance nota;
    nota.bold = true;
    // Appearances are found by name: "Nota" and "Annulla" are the names that righeDiFlusso gives
    // to the cells, so they have to match.
    g.model().appearances().insert(u"Nota"_s, nota);
    // A receipt whose rows carry a note (mode 13).
    GridAppearance annulla;
    annulla.bold = true;
    annulla.fore = QColor(0xFF, 0, 0);
    g.model().appearances().insert(u"Annulla"_s, annulla);
    Globale::AggiungiValueListCliFor(g.model());
    for (const char* l : {"TabCdR", "TabUPB", "TabSep"}) {
        // The lists belong to the grid's model and outlive a change of bands, so they are loaded
        // only while still empty.
        GridValueList& lista = g.model().valueList(QString::fromLatin1(l));
        if (lista.count() == 0) Globale::CaricaValueList(lista, QString::fromLatin1(l));
    }
    // Amounts typed as non-negative numbers of at most 9 whole digits and 2 decimals.
    Globale::FiltraTasti(g, {{u"Riscosso"_s, {u"NVNP"_s, 9, 2}}});
}

// Binds the grid to the rows of the current reading and shows them. The order matters: abbuoni_ is
// set before the bands and row rules use it, the bands come before the load, and the F24 rows are
// chosen last, once they exist. totale_ is not reset here, because the method also reloads rows
// after a split or a refused posting; the readings reset it through azzeraTotale.
void ucoRiscossioni::CaricaGriglia() {
    const claEsercizio& es = Globale::Esercizio();
    // The rows are write-offs as they were read: their captions and their rule
    // of choice stay so until the next reading.
    abbuoni_ = modo_ == 14 && ui->chkImportaAbbuoni->isChecked();
    const QVector<GridBand> bande =
        Riscossioni::BandeGriglia(modo_, {es.GestCdR, es.GestUPB, es.GestSep, es.GestCdC}, abbuoni_);
    Grid& g = *ui->dbgRisc;
    // The descriptions held for the earlier rows are dropped before the new ones are shown.
    descrizioni_.Clear();
    g.setBands(bande);
    impostaGriglia();
    g.load(*Globale::Run().cnAzienda);
    for (int b = 0; b < int(bande.size()); ++b) Globale::OrdinaColonne(g, b);
    g.applyColumns();
    if (modo_ == 11 || modo_ == 16) scegliRigheF24();
}

// --- the rows ------------------------------------------------------------------------------

void ucoRiscossioni::initializeRow(GridRow& r) {
    // A receipt gets its own treatment first, as the test on the next lines ends the method for
    // rows outside the working band.
    if (modo_ == 13 && r.band() == 0) ricevuta(r);
    // The rules of the other parent rows belong to the readings of their modes.
    if (r.band() != Riscossioni::BandaRighe(modo_)) return;
    try {
        for (const char* k : {"DesPdcF", "DesPdcEP"}) descrizioni_.Imposta(QString::fromLatin1(k), r);
        if (Globale::Esercizio().GestCdC) descrizioni_.Imposta(u"DesCdC"_s, r);
        const bool scelta = r.value(u"FlContabilizza"_s).toBool();
        // The highlight needs both the choice and a rule that asks for it, so in some modes a
        // chosen row may keep its plain look.
        const bool evidenzia = scelta && Riscossioni::RegolaDiScelta(modo_, abbuoni_).evidenzia;
        // The column's own lock wins where the amount is never typed.
        r.setCellLocked(u"Riscosso"_s, !scelta);
        // Text and amount open for typing only once the row is chosen; afterCellUpdate calls this
        // method again after a choice or a release to move the locks.
        r.setCellLocked(u"DescrizioneR"_s, !scelta);
        r.setCellAppearance(u"Riscosso"_s, evidenzia ? u"ReverseDare"_s : u"Dare"_s);
        r.setCellAppearance(u"CliFor"_s, evidenzia ? u"Reverse"_s : QString());
        r.setCellAppearance(u"DesPdcEP"_s, evidenzia ? u"Reverse"_s : QString());
        // This comes after the descriptions are set, so that the prompt replaces whatever DesPdcEP
        // showed for a missing account.
        if (scelta && intero(r.value(u"Partita"_s)) == 0) r.show(u"DesPdcEP"_s, kSelezionareConto);
        if (modo_ != 8) righeDiFlusso(r);
    } catch (const std::exception& e) {
        // A cell that cannot be set shows what could be.
        Errori::Registra(e, u"ucoRiscossioni.initializeRow"_s);
    }
}

// A receipt of mode 13: its cash account's description (the one chosen for it,
// else its rows').
void ucoRiscossioni::ricevuta(GridRow& padre) {
    // contiIncasso_ is filled by ricercaContoIncasso and keyed by the text of Ricevuta, so a
    // chosen account stays visible when the row is initialised again.
    const auto scelto = contiIncasso_.constFind(padre.value(u"Ricevuta"_s).toString());
    if (scelto != contiIncasso_.cend())
        padre.show(u"DesPdcEPC"_s, *scelto);
    else
        descrizioni_.Imposta(u"DesPdcEPC"_s, padre);
}

// The posting data that follow the active flow, and the split offered where it may.
void ucoRiscossioni::activeRowChanged(GridRow& r) {
    if (!r.isValid()) return;
    if (r.band() == 0 && (modo_ == 11 || modo_ == 16)) {
        const QDate ultimo = r.value(u"MaxDataVers"_s).toDate();
        // Mode 16 leaves the date alone, because its reading has already passed that date to
        // CalcolaCorrezioneF24.
        if (modo_ == 11 && ultimo.isValid()) ui->ucoDataRisc->Text(ultimo.toString(u"dd/MM/yyyy"_s));
        ui->ucoSerie->Codice(modo_ == 11 ? 3 : 4);
        // The flow is posted whole: its amount is the page's.
        totale_ = GridBuffer::amountOf(r.value(u"TotRiscosso"_s));
        // The total has just been replaced, not increased, so moving from one flow to another does
        // not add their amounts together.
        mostraTotale();
    }
    if (r.band() == 0 && modo_ == 12) {
        const QDate contabile = r.value(u"DataCon"_s).toDate();
        if (contabile.isValid()) ui->ucoDataRisc->Text(contabile.toString(u"dd/MM/yyyy"_s));
    }
    if (modo_ == 13)
        if (frmElabora* f = finestra()) {
            // The Dividi button is offered on the rows of a receipt that are new or carry a note;
            // on a receipt itself or on a plain row it is hidden.
            const bool riga = r.band() == 1 && ((r.hasCell(u"FlNuovo"_s) && r.value(u"FlNuovo"_s).toBool()) ||
                                                !r.value(u"Nota"_s).toString().isEmpty());
            f->MostraPulsante(u"Dividi"_s, riga);
        }
}

// The rules of the rows read from a source (modes 9 to 16).
void ucoRiscossioni::righeDiFlusso(GridRow& r) {
    const int banda = Riscossioni::BandaRighe(modo_);
    GridBuffer& b = ui->dbgRisc->model().buffer();
    const bool nuovo = r.hasCell(u"FlNuovo"_s) && r.value(u"FlNuovo"_s).toBool();
    if (modo_ == 10 || modo_ == 12) {
        // A row that makes its assessment takes the payer and the account typed.
        for (const char* k : {"CliFor", "DesPdcF", "CodCdR", "CodUPB"}) {
            r.setCellDisabled(QString::fromLatin1(k), !nuovo);
            r.setCellLocked(QString::fromLatin1(k), !nuovo);
        }
        // DataVers is locked the other way round from the payer and account cells: locked on a row
        // with FlNuovo set and open on the others.
        r.setCellLocked(u"DataVers"_s, nuovo);
        // The caption belongs to the whole band, so a single row without FlNuovo is enough to
        // change the heading for all of them.
        if (!nuovo) b.setColumnCaption(banda, u"NumReg"_s, u"Acc.F9/F10"_s);
    }
    // The rules on notes, residues and the choice cell below do not apply to the PagoPA rows.
    if (modo_ == 12) return;
    const bool nota = r.hasCell(u"Nota"_s) && !r.value(u"Nota"_s).toString().isEmpty();
    if (modo_ == 13) {
        // A residue is collected, never made again.
        const bool residuo = r.value(u"FlResiduo"_s).toBool();
        r.setCellDisabled(u"FlNuovo"_s, residuo);
        r.setCellLocked(u"FlNuovo"_s, residuo);
        GridRow padre = r.parent();
        if (padre.isValid()) {
            // The receipt takes the payer of the first initialised row that has one. Once its
            // DesCliFor is no longer 0, later rows do not replace it.
            if (intero(padre.value(u"DesCliFor"_s)) == 0 && intero(r.value(u"CliFor"_s)) != 0)
                padre.show(u"DesCliFor"_s, r.value(u"CliFor"_s));
            // A receipt with a row that carries a note stands out.
            bool annotata = nota;
            // The sibling rows are searched too, since this row may have no note while another has
            // one. Judging by this row alone, the last row initialised would remove the mark set
            // by an earlier one.
            for (const GridRow& c : padre.children(banda))
                if (!annotata && c.hasCell(u"Nota"_s) && !c.value(u"Nota"_s).toString().isEmpty())
                    annotata = true;
            padre.setCellAppearance(u"Ricevuta"_s, annotata ? u"Annulla"_s : QString());
        }
    }
    if (nota) {
        // The source's note stands out (light red) and the assessment is looked for.
        r.setCellAppearance(u"Nota"_s, u"Nota"_s);
        r.setMark(u"Nota"_s, u"Colore"_s, 12632319);
        r.setCellLocked(u"NumReg"_s, false);
        b.setColumnCaption(banda, u"NumReg"_s, u"Acc. (F9/F10)"_s);
    }
    const bool accertamento = !r.value(u"NumReg"_s).isNull() && r.value(u"NumReg"_s).toInt() != 0;
    // Choosing normally requires an assessment, but modes 10 and 13 allow it without one. With
    // NumReg empty, the cell is therefore disabled in mode 9 and enabled in mode 10.
    r.setCellDisabled(u"FlContabilizza"_s, !(accertamento || modo_ == 10 || modo_ == 13));
    // The residue flag is not typed; ricercaAccertamento copies it from the assessment picked.
    r.setCellLocked(u"FlResiduo"_s, true);
}

void ucoRiscossioni::beforeCellUpdate(GridCellUpdate& u) {
    if (u.row.band() != Riscossioni::BandaRighe(modo_)) return;
    if (u.key.compare(u"Riscosso"_s, Qt::CaseInsensitive) != 0) return;
    const Amount nuovo = GridBuffer::amountOf(u.newValue);
    // An amount equal to DaRiscuotere is accepted. A greater one is refused before the total is
    // touched, so cell and total stay in agreement.
    if (nuovo > GridBuffer::amountOf(u.row.value(u"DaRiscuotere"_s))) {
        Seams::prompt().warning(Riscossioni::ImportoSuperiore());
        u.cancel = true;
        return;
    }
    // Only the difference enters the total. Changing 80.00 to 60.00 lowers it by 20.00; an empty
    // old value counts as zero if amountOf reads it so, just as in the other sums here.
    totale_ += nuovo - GridBuffer::amountOf(u.oldValue);
    mostraTotale();
}

void ucoRiscossioni::afterCellUpdate(GridRow& r, const QString& key) {
    if (r.band() != Riscossioni::BandaRighe(modo_)) return;
    if (key.compare(u"FlContabilizza"_s, Qt::CaseInsensitive) != 0) return;
    if (r.value(u"FlContabilizza"_s).toBool())
        scegli(r);
    else
        rilascia(r);
    // The locks, the highlight and the account prompt depend on the choice and on the Partita that
    // scegli may have set, so they are refreshed after it.
    initializeRow(r);
}

void ucoRiscossioni::aggiungiAlTotale(const Amount& importo) {
    totale_ += importo;
    mostraTotale();
}

// Completes a row that has just been chosen, with the text, amount and account that the rule of
// the mode calls for. The payer may be absent, in which case the name and the default account are
// empty. An exception is recorded and not passed on, and the cells already set keep their new
// values.
void ucoRiscossioni::scegli(GridRow& r) {
    try {
        db::Connection& cn = *Globale::Run().cnAzienda;
        const int cliFor = intero(r.value(u"CliFor"_s));
        const std::optional<Riscossioni::Pagatore> p = Riscossioni::LeggiPagatore(cn, cliFor);
        const Riscossioni::RegolaScelta regola = Riscossioni::RegolaDiScelta(modo_, abbuoni_);
        if (regola.descrizione) {
            // The collection's text names its source: the MAV, the service's payment,
            // the receipt, the PagoPA payment and its flow.
            QString testo = (p ? p->RagSoc : QString()) + u" - "_s + r.value(u"Descrizione"_s).toString();
            // The columns differ between modes, so a missing one yields an empty text.
            const auto cella = [&r](const QString& k) {
                return r.hasCell(k) ? r.value(k).toString() : QString();
            };
            if (modo_ == 9 || modo_ == 10) testo += u" ("_s + cella(u"MAV"_s) + u')';
            if (modo_ == 14) testo += u" (ID "_s + cella(u"ID"_s) + u')';
            if (modo_ == 13) testo += u" ("_s + cella(u"Ricevuta"_s) + u')';
            if (modo_ == 12)
                testo = u"IUV "_s + cella(u"IUV"_s).trimmed() + u" - IdFlusso "_s +
                        cella(u"IdentificativoFlusso"_s).trimmed() + u" - "_s + testo;
            // The text is cut at 255 characters from the right. A mode 14 row with payer "Alfa",
            // description "Quota" and ID 7 gives "Alfa - Quota (ID 7)". Mode 12 puts the IUV and
            // the flow in front, so a long description is cut before they are.
            r.setValue(u"DescrizioneR"_s, testo.left(255));
        }
        // A row not chosen counted nothing in the total, whatever it held.
        if (regola.importoDovuto) {
            // The amount due is copied into the cell and then added to the total here;
            // beforeCellUpdate deals with amounts typed by the user.
            r.setValue(u"Riscosso"_s, r.value(u"DaRiscuotere"_s));
            aggiungiAlTotale(GridBuffer::amountOf(r.value(u"Riscosso"_s)));
        } else if (regola.contaImportoConservato) {
            // The row kept its amount when it was released and rilascia took it off the total, so
            // choosing it again counts it again. The two methods must follow the same rule or the
            // total drifts.
            aggiungiAlTotale(GridBuffer::amountOf(r.value(u"Riscosso"_s)));
        }
        // The payer's own account is the starting value. If neither it nor the recorded one is
        // valid, the row's Mastro, Conto and Partita are left untouched.
        Riscossioni::Conto conto = p ? p->conto : Riscossioni::Conto{};
        if (!r.value(u"NumReg"_s).isNull()) {
            Riscossioni::ChiaveAccertamento k;
            k.CliFor = cliFor;
            k.AnnoDataReg = r.value(u"DataReg"_s).toDate().year();
            k.NumReg = r.value(u"NumReg"_s).toInt();
            // NumRegRes enters the key only when the row has one; ricercaAccertamento stores null
            // there when the assessment has no residue number.
            if (!r.value(u"NumRegRes"_s).isNull()) k.NumRegRes = r.value(u"NumRegRes"_s).toInt();
            k.Progressivo = intero(r.value(u"Progressivo"_s));
            // The account the assessment was recorded on wins over the registry's.
            const Riscossioni::Conto registrato = Riscossioni::ContoDellaRegistrazione(cn, k);
            if (registrato.valido()) conto = registrato;
        }
        if (conto.valido()) {
            r.setValue(u"Mastro"_s, conto.Mastro);
            r.setValue(u"Conto"_s, conto.Conto);
            r.setValue(u"Partita"_s, conto.Partita);
        }
    } catch (const std::exception& e) {
        Errori::Registra(e, u"ucoRiscossioni.scegli"_s);
    }
}

void ucoRiscossioni::rilascia(GridRow& r) {
    const Riscossioni::RegolaScelta regola = Riscossioni::RegolaDiScelta(modo_, abbuoni_);
    if (!regola.conservaAlRilascio) {
        // The amount is subtracted before the cell is emptied, because it is read from the cell.
        // With a total of 120.00 and 50.00 in the row, the total falls to 70.00 and the cell
        // becomes null.
        aggiungiAlTotale(-GridBuffer::amountOf(r.value(u"Riscosso"_s)));
        r.setValue(u"Riscosso"_s, QVariant());
    } else if (regola.contaImportoConservato) {
        // The cell keeps its amount here and only the total changes. Under a rule that keeps the
        // amount without counting it, neither is touched.
        aggiungiAlTotale(-GridBuffer::amountOf(r.value(u"Riscosso"_s)));
    }
}

void ucoRiscossioni::beforeRowUpdate(GridRow& r, bool& cancel) {
    // The message of the previous check is dropped first, so Dati hands over the outcome of the
    // latest one.
    ultimoControllo_.clear();
    if (r.band() != Riscossioni::BandaRighe(modo_)) return;
    // These rows are checked for their date alone and do not reach ControllaRiga. A missing date
    // is refused outright; one from another year needs a Yes, and another answer cancels the
    // update without leaving a message in ultimoControllo_.
    if (modo_ == 12) {
        // The PagoPA rows: a payment date in the year (asked when outside it).
        const QVariant d = r.value(u"DataVers"_s);
        const QDate data = d.toDate();
        if (!data.isValid()) {
            cancel = true;
            ultimoControllo_ = u"Attenzione, manca la data del versamento!"_s;
            Seams::prompt().warning(ultimoControllo_);
        } else if (data.year() != Globale::Run().AnnoCorrente &&
                   Seams::prompt().message(
                       u"Attenzione, la data del versamento non è coerente con l'esercizio di "
                       u"gestione! Confermi?"_s,
                       Buttons::YesNo, Icon::Question) != Answer::Yes) {
            cancel = true;
        }
        return;
    }
    Riscossioni::ValoriRiga v;
    v.scelta = r.value(u"FlContabilizza"_s).toBool();
    v.Riscosso = importoOpzionale(r.value(u"Riscosso"_s));
    v.DaRiscuotere = GridBuffer::amountOf(r.value(u"DaRiscuotere"_s));
    v.Partita = intero(r.value(u"Partita"_s));
    v.CliFor = intero(r.value(u"CliFor"_s));
    // An empty list means the row is valid. Otherwise the update is cancelled and the messages are
    // shown together, one per line.
    const QStringList m = Riscossioni::ControllaRiga(v);
    if (m.isEmpty()) return;
    cancel = true;
    ultimoControllo_ = m.join(u"\r\n"_s);
    Seams::prompt().warning(ultimoControllo_);
}

void ucoRiscossioni::clickCellButton(GridRow& r, const QString& key) {
    // The Contabilizza button on a parent row acts on the whole flow. Other buttons open the
    // search for the active cell, as a key would.
    if (r.band() == 0 && modo_ != 8 && key.compare(u"Contabilizza"_s, Qt::CaseInsensitive) == 0) {
        CambiaFlusso(r);
        return;
    }
    RicercaCella();
}

void ucoRiscossioni::RicercaCella(int tasto) {
    try {
        Grid& g = *ui->dbgRisc;
        GridRow r = g.activeRow();
        const QString colonna = g.activeColumn();
        if (!r.isValid() || colonna.isEmpty()) return;
        // This case is tested before the band check below, which turns away rows outside the
        // working band and would drop the receipt.
        if (modo_ == 13 && r.band() == 0 && colonna.compare(u"DesPdcEPC"_s, Qt::CaseInsensitive) == 0) {
            ricercaContoIncasso(r);
            return;
        }
        if (r.band() != Riscossioni::BandaRighe(modo_)) return;
        if (colonna.compare(u"CliFor"_s, Qt::CaseInsensitive) == 0) ricercaPagatore(r);
        if (colonna.compare(u"DesPdcEP"_s, Qt::CaseInsensitive) == 0) ricercaConto(r);
        if (colonna.compare(u"NumReg"_s, Qt::CaseInsensitive) == 0) ricercaAccertamento(r, tasto);
        if (colonna.compare(u"DesPdcF"_s, Qt::CaseInsensitive) == 0) ricercaCapitolo(r);
        if (colonna.compare(u"DesCdC"_s, Qt::CaseInsensitive) == 0) ricercaCentro(r);
    } catch (const std::exception& e) {
        Riscossioni::MostraErrorePagina(e, u"ucoRiscossioni.RicercaCella"_s);
    }
}

void ucoRiscossioni::ricercaConto(GridRow& r) {
    if (!r.value(u"FlContabilizza"_s).toBool()) return;
    const std::optional<QVariantMap> s =
        Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"FlagCF"_s, u"CF"_s}});
    // A Partita of 0 means no complete account was picked, and the row keeps the one it has. The
    // three parts are then set together, so they do not mix two accounts.
    if (!s || s->value(u"Partita"_s).toInt() == 0) return;
    r.setValue(u"Mastro"_s, s->value(u"Mastro"_s).toInt());
    r.setValue(u"Conto"_s, s->value(u"Conto"_s).toInt());
    r.setValue(u"Partita"_s, s->value(u"Partita"_s).toInt());
    initializeRow(r);
}

// The cash account of a receipt (mode 13): shown on the receipt and taken by
// each of its rows.
void ucoRiscossioni::ricercaContoIncasso(GridRow& ricevuta) {
    const QVector<GridRow> righe = ricevuta.children(1);
    if (righe.isEmpty()) return;
    const std::optional<QVariantMap> s =
        Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"C"_s}});
    if (!s || s->value(u"Partita"_s).toInt() == 0) return;
    claPdcEP conto;
    const int m = s->value(u"Mastro"_s).toInt(), k = s->value(u"Conto"_s).toInt(),
              p = s->value(u"Partita"_s).toInt();
    // If the lookup fails the description is empty, but the picked account is still passed to
    // ImpostaContoIncasso below.
    const QString descrizione =
        conto.Cerca(m, k, p) == claPdcEP::EsitoCerca::Trovato ? conto.DescrizioneExt : QString();
    contiIncasso_.insert(ricevuta.value(u"Ricevuta"_s).toString(), descrizione);
    ricevuta.show(u"DesPdcEPC"_s, descrizione);
    Riscossioni::ImpostaContoIncasso(*Globale::Run().cnAzienda, ricevuta.value(u"Ricevuta"_s).toString(), m,
                                     k, p);
}

// The payer of a row typed from the registry (the cell's button in modes 10, 12, 13).
void ucoRiscossioni::ricercaPagatore(GridRow& r) {
    if (modo_ != 10 && modo_ != 12 && modo_ != 13) return;
    // Modes 10 and 12: only a row that makes its assessment takes a payer typed.
    if (modo_ != 13 && r.isCellLocked(u"CliFor"_s)) return;
    const std::optional<QVariantMap> s = Anagrafiche::ScegliCliFor({{u"HelpTipo"_s, u"Help"_s}});
    if (!s || s->value(u"Codice"_s).toInt() == 0) return;
    (void)r.write(u"CliFor"_s, s->value(u"Codice"_s).toInt(), GridWrite::WithEvents);
    // Besides refreshing the descriptions, in mode 13 this passes the payer up to a receipt whose
    // DesCliFor is still 0.
    initializeRow(r);
}

// The revenue chapter of an assessment the posting makes (FlNuovo rows only).
void ucoRiscossioni::ricercaCapitolo(GridRow& r) {
    if (!r.hasCell(u"FlNuovo"_s) || !r.value(u"FlNuovo"_s).toBool()) return;
    const std::optional<QVariantMap> s =
        Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcF"_s}, {u"Tipo"_s, u"E"_s}});
    // A pick of another type is discarded. The five parts of the chapter are copied together, so
    // the row does not end up with parts of two chapters.
    if (!s || s->value(u"Tipo"_s).toString() != u"E"_s) return;
    for (const char* k : {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce"})
        r.setValue(QString::fromLatin1(k), s->value(QString::fromLatin1(k)));
    initializeRow(r);
}

// The cost centre of an assessment the posting makes, within the row's budget unit.
void ucoRiscossioni::ricercaCentro(GridRow& r) {
    QVariantMap a{{u"HelpTipo"_s, u"TabCdC"_s}};
    // The budget unit narrows the search only when the row has one; a null or 0 adds no condition.
    if (intero(r.value(u"CodUPB"_s)) != 0) a[u"CodUPB"_s] = intero(r.value(u"CodUPB"_s));
    const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
    if (!s || s->value(u"CodCdC1"_s).toInt() == 0) return;
    r.setValue(u"CodCdC1"_s, s->value(u"CodCdC1"_s).toInt());
    for (const char* k : {"CodCdC2", "CodCdC3"}) {
        const int v = s->value(QString::fromLatin1(k)).toInt();
        // Unused lower levels are stored as null, not 0: a pick of 12, 0, 0 sets CodCdC1 to 12 and
        // empties the other two.
        r.setValue(QString::fromLatin1(k), v == 0 ? QVariant() : QVariant(v));
    }
    initializeRow(r);
}

// The assessment a payment collects: a source's row only (mode 8 lists the
// assessments themselves and has no paid amount to match).
void ucoRiscossioni::ricercaAccertamento(GridRow& r, int tasto) {
    if (!r.hasCell(u"Incassato"_s) || (r.hasCell(u"FlNuovo"_s) && r.value(u"FlNuovo"_s).toBool())) return;
    QVariantMap a;
    a[u"CliFor"_s] = intero(r.value(u"CliFor"_s));
    if (r.hasCell(u"CodiceFiscale"_s) && !r.value(u"CodiceFiscale"_s).toString().trimmed().isEmpty()) {
        // The payer known by fiscal code or VAT number, bound as values.
        const QString cf = r.value(u"CodiceFiscale"_s).toString().trimmed();
        // With a fiscal code the payer's number is set to 0 and the condition takes its place, so
        // assessments of every registry entry with that code or VAT number can match. The value is
        // listed twice because the condition has two placeholders.
        a[u"CliFor"_s] = 0;
        a[u"SqlWhereAgg"_s] =
            u"Accertamenti.CliFor IN (SELECT cfc.Codice FROM CliFor cfc WHERE cfc.CodFisc = ? "
            u"OR cfc.PIVA = ?)"_s;
        a[u"SqlWhereAggValori"_s] = QVariantList{cf, cf};
    }
    a[u"DataMax"_s] = r.value(u"DataVers"_s).toDate().toString(u"dd/MM/yyyy"_s).left(10);
    // In mode 13 the row's own residue flag decides between current and residue assessments,
    // whatever key was pressed. Elsewhere F10 asks for residues, while F9 or the cell's button
    // asks for the current ones.
    if (modo_ == 13) {
        a[u"HelpTipo"_s] = u"AccertamentiPN"_s;
        a[u"FlCompetenza"_s] = !r.value(u"FlResiduo"_s).toBool();
    } else if (tasto == Qt::Key_F10) {
        a[u"HelpTipo"_s] = u"AccertamentiPN"_s;
        a[u"FlCompetenza"_s] = false;
        a[u"FlResiduo"_s] = true;
    } else {
        a[u"HelpTipo"_s] = u"AccertamentiLQ"_s;
        a[u"FlCompetenza"_s] = true;
    }
    const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
    if (!s || s->value(u"NumReg"_s).toInt() == 0) return;
    // The picked values replace those of the row where the column exists, since the bands differ
    // by mode and by the accounting dimensions in use.
    for (const char* k : {"CliFor", "Anno", "NumReg", "DataReg", "FlResiduo", "Tipo", "Titolo", "Categoria",
                          "Capitolo", "Voce", "Progressivo", "CodCdR", "CodUPB", "Travaso"})
        if (r.hasCell(QString::fromLatin1(k)))
            r.setValue(QString::fromLatin1(k), s->value(QString::fromLatin1(k)));
    // A residue carries its own number, by which the posting finds its open rows.
    const int residuo = s->value(u"NumRegRes"_s).toInt();
    r.setValue(u"NumRegRes"_s, residuo > 0 ? QVariant(residuo) : QVariant());
    r.setValue(u"Descrizione"_s, s->value(u"Descrizione"_s).toString().left(100));
    // What is left to collect is the assessed amount less what was already collected: 500.00 less
    // 420.00 leaves 80.00. A payment of 80.00 fits and the row is chosen; one of 100.00 sets
    // DaRiscuotere to 80.00 and leaves a note.
    const Amount residuale = GridBuffer::amountOf(s->value(u"ImpegnatoAccertato"_s)) -
                             GridBuffer::amountOf(s->value(u"PagatoRiscosso"_s));
    const Amount incassato = GridBuffer::amountOf(r.value(u"Incassato"_s));
    if (residuale >= incassato) {
        // The amount due is set before FlContabilizza is written, because that write runs scegli,
        // which may copy DaRiscuotere into Riscosso.
        r.setValue(u"DaRiscuotere"_s, QVariant::fromValue(incassato));
        if (modo_ == 13 && r.hasCell(u"FlNuovo"_s)) r.setValue(u"FlNuovo"_s, false);
        (void)r.write(u"FlContabilizza"_s, true, GridWrite::WithEvents);
    } else {
        r.setValue(u"DaRiscuotere"_s, QVariant::fromValue(residuale));
        r.setValue(u"Nota"_s, u"L'importo da riscuotere è inferiore all'importo incassato ("_s +
                                  incassato.format() + u")\r\n"_s);
    }
    initializeRow(r);
}

void ucoRiscossioni::azzeraTotale() {
    totale_ = Amount();
    ui->lblRiscosso->clear();
}

void ucoRiscossioni::mostraTotale() {
    ui->lblRiscosso->setText(Globale::TestoEuro(totale_));
}

// --- toolbar actions -----------------------------------------------------------------------

void ucoRiscossioni::ElaboraRiscossioni() {
    // The posting function is registered from elsewhere and may be empty; in that case a message
    // is shown and nothing is changed.
    const Riscossioni::Contabilizzazione& posting = Riscossioni::ContabilizzazioneRegistrata();
    if (!posting) {
        const frmElabora* f = finestra();
        Seams::prompt().warning((f ? f->windowTitle() : QString()) +
                                u": funzione non disponibile in questa versione."_s);
        return;
    }
    Grid& g = *ui->dbgRisc;
    // Pending edits are committed first, so that the posting works on checked values. If the grid
    // refuses them, nothing is posted.
    if (!g.updateData()) return;
    // After a refused posting the rows are loaded again without a new reading of the source, so
    // the grid shows the work data as they now stand.
    if (!posting(Dati())) {
        CaricaGriglia();
        return;
    }
    if (modo_ == 12) {
        // The PagoPA side reads flOk once the window has closed.
        Q_EMIT PagoPAContabilizzato();
        if (frmElabora* f = finestra()) {
            // flOk has to be set before close, as it is looked at once the window has gone.
            f->flOk = true;
            f->close();
        }
        return;
    }
    if (modo_ == 16) {
        // The posted proposal stays shown; another ID needs another reading.
        CaricaGriglia();
        if (frmElabora* f = finestra()) {
            if (QAction* a = f->Pulsante(u"Calcola"_s)) a->setEnabled(true);
            if (QAction* a = f->Pulsante(u"Elabora"_s)) a->setEnabled(false);
        }
        return;
    }
    // The source is read again: what was posted is no longer there.
    if (modo_ < 8 || modo_ > 11) return;
    ui->dbgRisc->setBands({});
    // Calcola is enabled before the new reading, because a reading that finds nothing leaves the
    // buttons alone. One that finds rows disables it again through abilitaDopoLettura.
    if (frmElabora* f = finestra())
        if (QAction* a = f->Pulsante(u"Calcola"_s)) a->setEnabled(true);
    if (modo_ == 8) CalcolaRiscossioniAccertamenti();
    if (modo_ == 9) CalcolaRiscossioniAlbo();
    if (modo_ == 11) CalcolaRiscossioniF24();
    if (modo_ == 10) {
        ui->ucoDataRisc->Text(QString());
        CalcolaRiscossioniMAV();
    }
}

bool ucoRiscossioni::Divisa(const GridRow& r) const {
    // A row without an ID column is reported as not split.
    return r.hasCell(u"ID"_s) && divise_.contains(r.value(u"ID"_s).toLongLong());
}

void ucoRiscossioni::DividiRiga() {
    try {
        Grid& g = *ui->dbgRisc;
        GridRow r = g.activeRow();
        if (modo_ == 8 || !r.isValid() || r.band() != Riscossioni::BandaRighe(modo_)) return;
        const std::optional<QString> testo =
            Seams::prompt().input(u"Inserire l'importo della riga da creare:"_s);
        if (!testo || testo->trimmed().isEmpty()) return;
        bool errato = false;
        // No new row has two causes: with errato set the amount was rejected and the user is told,
        // otherwise the method ends silently.
        const std::optional<GridRow> nuova =
            Riscossioni::DividiRiga(g.model().buffer(), r, modo_, Amount::parseIt(testo->trimmed()), &errato);
        if (!nuova) {
            if (errato) Seams::prompt().warning(u"Importo errato!"_s);
            return;
        }
        // The ID is kept because the reload builds the rows again; the row to make active is then
        // looked for by this value and not through r.
        const qint64 id = r.value(u"ID"_s).toLongLong();
        // Recorded so that Divisa can recognise split rows by their ID when CambiaFlusso goes
        // through the flow.
        divise_.insert(Riscossioni::IdDivisa(id));
        GridBuffer& b = g.model().buffer();
        // Both halves have to be saved before the reload, which reads the rows from the database;
        // if either is refused the grid is left as it is.
        if (!b.updateRow(*nuova) || !b.updateRow(r)) return;
        // The rows of the flow in their order again, the split row active.
        CaricaGriglia();
        for (GridRow p : b.topRows())
            for (GridRow c : p.children(Riscossioni::BandaRighe(modo_)))
                if (c.value(u"ID"_s).toLongLong() == id) {
                    g.expand(p);
                    g.setActiveCell(c);
                    return;
                }
    } catch (const std::exception& e) {
        Riscossioni::MostraErrorePagina(e, u"ucoRiscossioni.DividiRiga"_s);
    }
}

void ucoRiscossioni::CambiaFlusso(GridRow& padre) {
    Clessidra clessidra;
    QStringList chiave;
    // A flow is identified by its relation values joined with a bar, such as "2024|15". The key's
    // presence in flussiScelti_ is the flow's state, so the first click chooses the flow and the
    // next one releases it.
    for (const QString& k : chiaviPadre(padre)) chiave << padre.value(k).toString();
    const QString k = chiave.join(u'|');
    const bool stato = !flussiScelti_.contains(k);
    if (stato)
        flussiScelti_.insert(k);
    else
        flussiScelti_.remove(k);
    // A date already entered is respected; only an empty one is filled from the flow's last
    // payment. Mode 10 is left out and its date stays empty until it is typed.
    if (modo_ != 10 && ui->ucoDataRisc->Text().trimmed().isEmpty()) {
        const QDate ultimo = padre.value(u"MaxDataVers"_s).toDate();
        if (ultimo.isValid()) ui->ucoDataRisc->Text(ultimo.toString(u"dd/MM/yyyy"_s));
    }
    Riscossioni::CambiaFlusso(ui->dbgRisc->model().buffer(), padre, Riscossioni::BandaRighe(modo_), stato,
                              [this](const GridRow& r) {
                                  // Pending events, including user input, are handled at each
                                  // callback, which keeps the window responsive on long flows. The
                                  // returned value tells the caller whether the row was split.
                                  QCoreApplication::processEvents();
                                  return Divisa(r);
                              });
}

void ucoRiscossioni::cancellaRicevute(const QVector<GridRow>& righe) {
    try {
        // Deletion is also a registered function and may be empty, which ends the method with a
        // message before the question is asked.
        const Riscossioni::CancellazioneRicevuta& cancella = Riscossioni::CancellazioneRicevutaRegistrata();
        if (!cancella) {
            const frmElabora* f = finestra();
            Seams::prompt().warning((f ? f->windowTitle() : QString()) +
                                    u": funzione non disponibile in questa versione."_s);
            return;
        }
        // No is the default answer, so a confirmation given by habit deletes nothing.
        if (Seams::prompt().message(u"Confermi l'eliminazione della ricevuta selezionata?"_s, Buttons::YesNo,
                                    Icon::Question, {}, Answer::No) != Answer::Yes)
            return;
        for (GridRow padre : righe) {
            QVector<qint64> ids;
            for (const GridRow& c : padre.children(1)) ids << c.value(u"ID"_s).toLongLong();
            // The first refusal ends the loop. Receipts handled before it stay deleted, logged and
            // hidden.
            if (!cancella(ids)) return;
            Globale::ScriviLog(6,
                               u"Cancellata Ricevuta PLOV-Albo "_s + padre.value(u"Ricevuta"_s).toString());
            // The receipt's rows are gone from the register: the flow is hidden.
            ui->dbgRisc->setRowHidden(padre, true);
        }
    } catch (const std::exception& e) {
        Riscossioni::MostraErrorePagina(e, u"ucoRiscossioni.CancellaRicevuta"_s);
    }
}

void ucoRiscossioni::RicercaAnagrafica() {
    claRowLoop loop;
    loop.LoopThroughRows(ui->dbgRisc, ui->txtRicercaCF->text(), {}, true, true, true, true);
}

void ucoRiscossioni::Espandi(bool espandi) {
    GridBuffer& b = ui->dbgRisc->model().buffer();
    // With a single band there are no child rows to open or close.
    if (b.bandCount() < 2) return;
    for (const GridRow& r : b.topRows()) ui->dbgRisc->expand(r, espandi);
}

// Takes a snapshot of the page for the posting: mode, date, account, treasury codes and total. The
// fields are read as they stand, so pending grid edits have to be committed before the call, as
// ElaboraRiscossioni does.
Riscossioni::DatiContabilizzazione ucoRiscossioni::Dati() const {
    Riscossioni::DatiContabilizzazione d;
    d.modo = modo_;
    d.DataRisc = ui->ucoDataRisc->Value().toDate();
    d.Serie = ui->ucoSerie->Codice();
    d.Mastro = ui->ucoPdcEP->Mastro;
    d.Conto = ui->ucoPdcEP->Conto;
    d.Partita = ui->ucoPdcEP->Partita;
    // A combo box with nothing selected has no current data, so its code arrives as an empty text.
    d.Bollo = ui->cmbBollo->currentData().toString();
    d.Spese = ui->cmbSpese->currentData().toString();
    d.TipPag = ui->cmbTipPag->currentData().toString();
    d.FlagOI = ui->cmbTipPag->currentData(kRuoloFlagOI).toString();
    d.Provvisorio = ui->txtProvvisorio->text();
    d.CausaleEsenzione = causaleEsenzione_;
    d.Riscosso = totale_;
    d.Abbuoni = ui->chkImportaAbbuoni->isChecked();
    if (modo_ == 11 || modo_ == 16) {
        const GridRow r = ui->dbgRisc->activeRow();
        // The flow's code is taken when the active row is the flow itself; with a child row
        // active, Flusso keeps its initial value.
        if (r.isValid() && r.band() == 0) d.Flusso = r.value(u"CodFlusso"_s).toString();
    }
    // The posting also receives the message of the last row check, which is empty if that check
    // found nothing to report.
    d.UltimoControllo = ultimoControllo_;
    if (modo_ == 10) d.File = file_;
    return d;
}
