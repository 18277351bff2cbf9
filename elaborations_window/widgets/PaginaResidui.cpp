/*
 * Shows the residues held by motore_ in an in-memory grid and carries the user's edits back to
 * them. Each grid row stores the position of its record in motore_.Elenco.Righe, so the grid must
 * be rebuilt with MostraElenco whenever that list changes. The options are not live:
 * leggiImpostazioni copies them into the engine at the start of a computation, a run or a
 * transcoding. Calcola fills the list and swaps the window's buttons, then Elabora runs the engine
 * on it and closes the window on success. A second grid, over trans_, shows how old accounts map
 * to new ones and is reloaded after each pick.
 */
#include "elaborations_window/widgets/PaginaResidui.h"

#include "body/claEsercizio.h"
#include "charts/ucoCdR.h"
#include "charts/ucoUPB.h"
#include "common/db/Db.h"
#include "common/grid/GridBand.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/frmShow.h"
#include "elaborations_window/frmElabora.h"
#include "lookups/ucoEnti.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Hidden column holding the record's position in the engine's list. It is also the band's key and
// what the event handlers use to get from a row to its record.
const QString kColonnaIndiceResidui = u"Indice"_s;

// The order of the entries matters: MostraElenco fills its rows by position, so a column added or
// moved here needs the same change there. The mode decides what can be edited: the account has a
// button in mode 3 and is hidden otherwise, and the party is read-only in mode 2.
QVector<GridColumn> colonne(int modo) {
    const bool gestUPB = Globale::Esercizio().GestUPB;
    QVector<GridColumn> c = {
        GridColumn(u"TipoImpAcc"_s, u"Tipo"_s, 12).readOnly().valueList(u"TipoImpAcc"_s).position(0),
        GridColumn(u"NumReg"_s, u"Numero Prec."_s, 8).intero().readOnly().position(1),
        GridColumn(u"NumRegRes"_s, u"Numero Residuo"_s, 8).intero().readOnly().position(2),
        GridColumn(u"DataReg"_s, u"Data Registrazione"_s, 10).data().readOnly().position(3),
        GridColumn(u"FlImporta"_s, u"Importa"_s, 8).flag().position(4),
        GridColumn(u"NumRegNew"_s, u"Numero Attuale"_s, 8).intero().zeroVuoto().readOnly().position(5),
        GridColumn(u"FlEsistente"_s, u"Già Inserito"_s, 8).flag().readOnly().position(6),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 40).readOnly().position(7),
        GridColumn(u"Stato"_s, u"Stato"_s, 10).readOnly().valueList(u"Stato"_s).position(8),
        modo == 3
            ? GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 40).button().position(9)
            : GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 40).readOnly().hide().position(9),
        GridColumn(u"CliFor"_s, u"Anagrafica"_s, 30).valueList(u"CliFor"_s).readOnly(modo == 2).position(10),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, 20)
            .valueList(u"TabUPB"_s)
            .hide(!gestUPB)
            .position(11),
        GridColumn(u"ImpegnatoAccertato"_s, u"Impegnato Accertato"_s, 15)
            .importo()
            .valuta()
            .readOnly()
            .position(12),
        GridColumn(u"LiquidatoRegistrato"_s, u"Liquidato"_s, 15).importo().valuta().readOnly().position(13),
        GridColumn(u"PagatoRiscosso"_s, u"Pagato\nRiscosso"_s, 15).importo().valuta().readOnly().position(14),
        GridColumn(u"DaPagareRiscuotere"_s, u"Residuo"_s, 15).importo().valuta().readOnly().position(15),
        GridColumn(kColonnaIndiceResidui).intero().hide(),
    };
    return c;
}

// Derived from colonne so that the band's keys and its columns cannot drift apart.
QStringList chiavi(int modo) {
    QStringList k;
    for (const GridColumn& c : colonne(modo)) k << c.key;
    return k;
}

}  // namespace

PaginaResidui::PaginaResidui(int modo, QWidget* parent) : QWidget(parent), modo_(modo) {
    setObjectName(u"fraResidui"_s);
    auto* v = new QVBoxLayout(this);
    auto* opzioni = new QGridLayout();
    chkImpegni = new QCheckBox(u"Impegni"_s, this);
    chkAccertamenti = new QCheckBox(u"Accertamenti"_s, this);
    chkAggResidui = new QCheckBox(u"Aggiorna Residui esistenti"_s, this);
    chkRaggruppa = new QCheckBox(u"Raggruppa Dettagli per Capitolo"_s, this);
    chkAggUPB = new QCheckBox(u"Aggiorna UBP esistenti"_s, this);
    chkImpegni->setObjectName(u"chkImpegni"_s);
    chkAccertamenti->setObjectName(u"chkAccertamenti"_s);
    chkAggResidui->setObjectName(u"chkAggResidui"_s);
    chkRaggruppa->setObjectName(u"chkRaggruppa"_s);
    chkAggUPB->setObjectName(u"chkAggUPB"_s);
    chkImpegni->setChecked(true);
    chkAccertamenti->setChecked(true);
    opzioni->addWidget(chkImpegni, 0, 0);
    opzioni->addWidget(chkAccertamenti, 0, 1);
    opzioni->addWidget(chkAggResidui, 1, 0);
    opzioni->addWidget(chkRaggruppa, 1, 1);
    opzioni->addWidget(chkAggUPB, 1, 2);
    // Outside mode 20 ucoEntiRes stays null, which is why its later uses test it first.
    if (modo == 20) {
        auto* l = new QLabel(u"Importa i residui dell'Ente"_s, this);
        ucoEntiRes = new ucoEnti(this);
        ucoEntiRes->setObjectName(u"ucoEntiRes"_s);
        l->setBuddy(ucoEntiRes);
        opzioni->addWidget(l, 2, 0);
        opzioni->addWidget(ucoEntiRes, 2, 1, 1, 2);
        try {
            ucoEntiRes->Apri();
        } catch (const std::exception&) {
            // No catalogue to choose from: the computation says so.
        }
    }
    const claEsercizio& es = Globale::Esercizio();
    auto* l1 = new QLabel(u"Centro di Responsabilità"_s, this);
    ucoCdRRes = new ucoCdR(this);
    ucoCdRRes->setObjectName(u"ucoCdR"_s);
    l1->setBuddy(ucoCdRRes);
    auto* l2 = new QLabel(u"Unità Previsionale di Base"_s, this);
    ucoUPBRes = new ucoUPB(this);
    ucoUPBRes->setObjectName(u"ucoUPB"_s);
    l2->setBuddy(ucoUPBRes);
    opzioni->addWidget(l1, 3, 0);
    opzioni->addWidget(ucoCdRRes, 3, 1, 1, 2);
    opzioni->addWidget(l2, 4, 0);
    opzioni->addWidget(ucoUPBRes, 4, 1, 1, 2);
    // A picker that fails to open is logged and the page is still built. The two openings share
    // one try, so a failure of the first skips the second.
    try {
        if (es.GestCdR) ucoCdRRes->Apri();
        if (es.GestUPB) ucoUPBRes->Apri();
    } catch (const std::exception& e) {
        Errori::Registra(e, u"PaginaResidui"_s);
    }
    // A dimension the financial year does not manage is shown but disabled, and leggiImpostazioni
    // passes 0 for it.
    ucoCdRRes->Enabled(es.GestCdR);
    ucoUPBRes->Enabled(es.GestUPB);
    // Updating existing residues asks for both kinds.
    const auto regola = [this] {
        // Unticking Impegni, for instance, clears and disables chkAggResidui; ticking it again
        // enables the box but does not restore its tick.
        const bool entrambi = chkImpegni->isChecked() && chkAccertamenti->isChecked();
        if (!entrambi) chkAggResidui->setChecked(false);
        chkAggResidui->setEnabled(entrambi);
    };
    // The rule is not run at start: both boxes are already ticked by now, which agrees with
    // chkAggResidui being enabled.
    connect(chkImpegni, &QCheckBox::toggled, this, regola);
    connect(chkAccertamenti, &QCheckBox::toggled, this, regola);
    v->addLayout(opzioni);

    ucoToolbarRes = new QToolBar(this);
    ucoToolbarRes->setObjectName(u"ucoToolbarRes"_s);
    QAction* sel = ucoToolbarRes->addAction(u"Seleziona"_s);
    sel->setObjectName(u"Seleziona"_s);
    sel->setToolTip(u"Seleziona tutti i Residui"_s);
    QAction* desel = ucoToolbarRes->addAction(u"Deseleziona"_s);
    desel->setObjectName(u"Deseleziona"_s);
    desel->setToolTip(u"Deseleziona tutti i Residui"_s);
    connect(sel, &QAction::triggered, this, [this] { Seleziona(true); });
    connect(desel, &QAction::triggered, this, [this] { Seleziona(false); });
    cmdTransPdcF = new QPushButton(u"Transcodifica"_s, this);
    cmdTransPdcF->setObjectName(u"cmdTransPdcF"_s);
    // Calcola reveals this button, in mode 20, after a computation that succeeded.
    cmdTransPdcF->setVisible(false);
    connect(cmdTransPdcF, &QPushButton::clicked, this, &PaginaResidui::Transcodifica);
    auto* barra = new QHBoxLayout();
    barra->addWidget(ucoToolbarRes);
    barra->addWidget(cmdTransPdcF);
    barra->addStretch();
    v->addLayout(barra);

    dbgImpAcc = new Grid(this);
    dbgImpAcc->setObjectName(u"dbgImpAcc"_s);
    v->addWidget(dbgImpAcc, 1);

    auto* totali = new QHBoxLayout();
    // Each tuple holds the address of a member pointer, so the assignment through box sets txtRP
    // and then txtRA. Both must exist before MostraElenco, which writes the totals into them.
    for (auto [box, nome, testo] : {std::tuple{&txtRP, u"txtRP"_s, u"Residui Passivi"_s},
                                    std::tuple{&txtRA, u"txtRA"_s, u"Residui Attivi"_s}}) {
        auto* l = new QLabel(testo, this);
        *box = new QLineEdit(this);
        (*box)->setObjectName(nome);
        (*box)->setReadOnly(true);
        (*box)->setAlignment(Qt::AlignRight);
        l->setBuddy(*box);
        totali->addWidget(l);
        totali->addWidget(*box);
    }
    v->addLayout(totali);

    dbgTransPdcF = new Grid(this);
    dbgTransPdcF->setObjectName(u"dbgTransPdcF"_s);
    dbgTransPdcF->setVisible(false);
    v->addWidget(dbgTransPdcF, 1);
    cmdExportTransPdcF = new QPushButton(u"Esporta Transcodifica"_s, this);
    cmdExportTransPdcF->setObjectName(u"cmdExportTransPdcF"_s);
    cmdExportTransPdcF->setVisible(false);
    connect(cmdExportTransPdcF, &QPushButton::clicked, this, &PaginaResidui::EsportaTransPdcF);
    v->addWidget(cmdExportTransPdcF, 0, Qt::AlignLeft);
    // Set once here, while CaricaTransPdcF may reload the rows of trans_ many times.
    trans_.events().clickCellButton = [this](GridRow& r, const QString& k) { ScegliContoF(r, k); };

    GridValueList& tipo = righe_.valueList(u"TipoImpAcc"_s);
    tipo.add(u"I"_s, u"Impegno"_s);
    tipo.add(u"A"_s, u"Accertamento"_s);
    GridValueList& stato = righe_.valueList(u"Stato"_s);
    // An empty state and X show the same text, so the two codes cannot be told apart in the grid.
    stato.add(QString(), u"Prenotato"_s);
    stato.add(u"P"_s, u"Perfezionato"_s);
    stato.add(u"V"_s, u"Vincolato"_s);
    stato.add(u"X"_s, u"Prenotato"_s);
    try {
        Globale::CaricaValueList(righe_.valueList(u"TabUPB"_s), u"TabUPB"_s);
    } catch (const std::exception& e) {
        // The list left short: the grid shows the codes.
        Errori::Registra(e, u"PaginaResidui"_s);
    }
    GridEvents& e = righe_.events();
    // This is how an edit reaches the engine: the grid's own copy is not read back when the run
    // starts. An editable column added to the grid needs a branch here, or its value stays in the
    // grid.
    e.afterCellUpdate = [this](GridRow& r, const QString& k) {
        const int i = r.value(kColonnaIndiceResidui).toInt();
        // Guards the subscript: with 5 records, positions 0 to 4 pass, while -1 and 5 are ignored.
        if (i < 0 || i >= int(motore_.Elenco.Righe.size())) return;
        if (k == u"FlImporta"_s) {
            // Goes through the list's own method instead of setting the flag on the record, and
            // the totals are shown again straight after.
            motore_.Elenco.Importa(size_t(i), r.value(k).toBool());
            mostraTotali();
        } else if (k == u"CliFor"_s) {
            motore_.Elenco.Righe[size_t(i)].CliFor = r.value(k).toInt();
        } else if (k == u"CodUPB"_s) {
            motore_.Elenco.Righe[size_t(i)].CodUPB = r.value(k).toInt();
        }
    };
    // Matches colonne, where mode 3 is the one that gives the account cell a button.
    if (modo == 3) e.clickCellButton = [this](GridRow& r, const QString& k) { ScegliContoResiduo(r, k); };
    e.initializeRow = [](GridRow& r, bool) {
        // Picks the appearance of the four amount cells: type A gets Dare, and any other type,
        // such as I, gets Avere.
        const QString aspetto = r.value(u"TipoImpAcc"_s).toString() == u"A"_s ? u"Dare"_s : u"Avere"_s;
        for (const char16_t* k :
             {u"ImpegnatoAccertato", u"LiquidatoRegistrato", u"PagatoRiscosso", u"DaPagareRiscuotere"})
            r.setCellAppearance(QString::fromUtf16(k), aspetto);
    };
    motore_.Modo = modo;
    // The engine shows things through these callbacks, which capture this page; they must be set
    // before it computes or runs.
    motore_.MostraTranscodifica = [this] { CaricaTransPdcF(); };
    motore_.MostraTesto = [this](const QString& testo) {
        frmShow f(this);
        f.setText(testo);
        f.setLocked(true);
        // Modal: the engine waits here until the user closes the text.
        f.exec();
    };
    motore_.ServiEventi = [] { QApplication::processEvents(); };
    // Comes last because it loads the still empty list into the grid, and the value lists, the row
    // events and the mode have to be in place by then.
    MostraElenco();
}

// Returns null without the tab. The check for residues already present belongs to the creation of
// the page, so later calls return before it and the warning is not repeated.
PaginaResidui* PaginaResidui::DellaFinestra(frmElabora& f) {
    QWidget* tab = f.findChild<QWidget*>(u"tabResidui"_s);
    if (!tab) return nullptr;
    if (auto* p = tab->findChild<PaginaResidui*>()) return p;
    auto* p = new PaginaResidui(f.elaborazione(), tab);
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const int anno = Globale::Run().AnnoCorrente;
        // The two counts are added, so one kind is enough: 0 commitments and 2 assessments give 2
        // and raise the warning. If the query fails, the error is logged and the page is installed
        // all the same.
        if (c.scalarInt(u"SELECT COUNT(*) FROM Impegni WHERE Anno = ? AND FlResiduo <> 0"_s, {anno}) +
                c.scalarInt(u"SELECT COUNT(*) FROM Accertamenti WHERE Anno = ? AND FlResiduo <> 0"_s,
                            {anno}) >
            0)
            Seams::prompt().warning(u"Attenzione, in questo esercizio sono già presenti dei Residui!"_s);
    } catch (const std::exception& e) {
        Errori::Registra(e, u"PaginaResidui"_s);
    }
    // The page takes the tab's room in place of its spacer.
    QLayout* l = tab->layout();
    while (l->count() > 0) delete l->takeAt(0);
    l->addWidget(p);
    return p;
}

// Copies the engine's list into the grid. It is called after anything that changes the list
// without passing through the grid's events.
void PaginaResidui::MostraElenco() {
    GridSource::Rows rows;
    const auto& elenco = motore_.Elenco.Righe;
    rows.reserve(qsizetype(elenco.size()));
    for (size_t i = 0; i < elenco.size(); ++i) {
        const RigaResiduo& r = elenco[i];
        // Stays empty when the residue has no account or its description cannot be read; a failed
        // lookup costs that one cell and the other rows go on.
        QString conto;
        if (!r.Conto.vuoto()) {
            try {
                conto = TranscodificaPdcF::Descrizione(Globale::ConnessioneEnte(), r.Conto);
            } catch (const std::exception& e) {
                Errori::Registra(e, u"PaginaResidui"_s);
            }
        }
        // The values follow the order of colonne one by one, ending with the position that fills
        // the hidden index column.
        rows.push_back({r.TipoImpAcc, r.NumReg, r.NumRegRes, r.DataReg, r.FlImporta, r.NumRegNew,
                        r.FlEsistente, r.Descrizione, r.Stato, conto, r.CliFor, r.CodUPB,
                        QVariant::fromValue(r.ImpegnatoAccertato), QVariant::fromValue(r.LiquidatoRegistrato),
                        QVariant::fromValue(r.PagatoRiscosso), QVariant::fromValue(r.DaPagareRiscuotere),
                        int(i)});
    }
    // When replaceRows accepts the rows, the existing band, its columns and the grid's set-up are
    // kept; otherwise all of it is built below.
    if (!righe_.replaceRows(rows)) {
        GridBand b = GridBand::inMemory(u"Residui"_s, chiavi(modo_), rows);
        b.columns = colonne(modo_);
        b.keyColumns = {kColonnaIndiceResidui};
        // Without rows added or deleted in the grid, the stored positions keep matching the
        // engine's list.
        b.allowAdd = b.allowDelete = false;
        // The edits stay in the grid and go to the list through its events: a
        // tick reads and writes nothing else, whatever the list's size.
        b.document = true;
        righe_.setBands({b});
        // No connection is passed: the rows are already in memory.
        righe_.load(nullptr);
        // Comes before the party list is added, because that call works on the model of the grid.
        dbgImpAcc->present(righe_);
        try {
            Globale::AggiungiValueListCliFor(dbgImpAcc->model());
        } catch (const std::exception& e) {
            Errori::Registra(e, u"PaginaResidui"_s);
        }
        Globale::ImpostaGriglia(*dbgImpAcc, true);
        dbgImpAcc->setCaption(u"Impegni e Accertamenti Residui"_s);
    }
    mostraTotali();
}

// Reloads the party names in place. The list is emptied first so that entries are not doubled, and
// nothing happens if the grid has no such list yet. The closing update() repaints the cells with
// the new names.
void PaginaResidui::AggiornaAnagrafiche() {
    if (!righe_.hasValueList(u"CliFor"_s)) return;
    GridValueList& l = righe_.valueList(u"CliFor"_s);
    l.clear();
    try {
        Globale::CaricaValueListCliFor(l);
    } catch (const std::exception& e) {
        Errori::Registra(e, u"PaginaResidui"_s);
    }
    dbgImpAcc->update();
}

void PaginaResidui::ScegliContoResiduo(GridRow& riga, const QString& colonna) {
    if (colonna != u"DesPdcF"_s) return;
    const int i = riga.value(kColonnaIndiceResidui).toInt();
    if (i < 0 || i >= int(motore_.Elenco.Righe.size())) return;
    RigaResiduo& r = motore_.Elenco.Righe[size_t(i)];
    const QString tipo = r.TipoImpAcc == u"I"_s ? u"U"_s : u"E"_s;
    try {
        const auto scelta =
            Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcF"_s}, {u"Tipo"_s, tipo}});
        // A cancelled pick and a row without a type are treated alike: the residue is left
        // untouched.
        if (!scelta || scelta->value(u"Tipo"_s).toString().isEmpty()) return;
        // The type comes from the residue, not from the picked row. The record is written directly
        // because the update handler has no branch for DesPdcF; the cell set next just displays
        // the description.
        r.Conto = {tipo, scelta->value(u"Titolo"_s).toInt(), scelta->value(u"Categoria"_s).toInt(),
                   scelta->value(u"Capitolo"_s).toInt(), scelta->value(u"Voce"_s).toInt()};
        (void)riga.setValue(colonna, TranscodificaPdcF::Descrizione(Globale::ConnessioneEnte(), r.Conto));
    } catch (const std::exception& e) {
        // The picker's errors are ignored: the row keeps its account.
        Errori::Registra(e, u"PaginaResidui.ScegliContoResiduo"_s);
    }
}

// The amounts are the engine's own totals; nothing is summed here, so call this after the list has
// been changed.
void PaginaResidui::mostraTotali() {
    txtRP->setText(Globale::TestoEuro(motore_.Elenco.RP));
    txtRA->setText(Globale::TestoEuro(motore_.Elenco.RA));
}

// Has to run before each engine call that depends on the options, since ticking a box changes
// nothing in motore_ by itself.
void PaginaResidui::leggiImpostazioni() {
    motore_.Impegni = chkImpegni->isChecked();
    motore_.Accertamenti = chkAccertamenti->isChecked();
    motore_.AggResidui = chkAggResidui->isChecked();
    motore_.Raggruppa = chkRaggruppa->isChecked();
    motore_.AggUPB = chkAggUPB->isChecked();
    if (ucoEntiRes) motore_.EnteOrigine = ucoEntiRes->Codice().toInt();
    // The 0 replaces whatever a disabled picker may hold, so the engine gets no code for a
    // dimension that is not managed.
    motore_.CodCdR = Globale::Esercizio().GestCdR ? ucoCdRRes->Codice() : 0;
    motore_.CodUPB = Globale::Esercizio().GestUPB ? ucoUPBRes->Codice() : 0;
}

void PaginaResidui::Calcola(frmElabora& f) {
    leggiImpostazioni();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = motore_.CalcolaResidui();
    QApplication::restoreOverrideCursor();
    // A computation that did not succeed leaves the grid, the options and the buttons as they
    // were, so the user can change something and try again.
    if (!ok) return;
    MostraElenco();
    // The list now shown was computed with these choices. Elabora reads the options again, and a
    // change made in between would make them disagree with the list.
    chkImpegni->setEnabled(false);
    chkAccertamenti->setEnabled(false);
    if (ucoEntiRes) ucoEntiRes->Enabled(false);
    cmdTransPdcF->setVisible(modo_ == 20);
    // Just one of the two buttons is asked for: an empty list keeps Calcola available, and a list
    // with rows replaces it with Elabora.
    const bool righe = !motore_.Elenco.vuoto();
    f.MostraPulsante(u"Calcola"_s, !righe);
    f.MostraPulsante(u"Elabora"_s, righe);
}

// The open cell editor is committed first: a value still being typed reaches motore_ through
// afterCellUpdate, so without this the run would miss it.
void PaginaResidui::Elabora(frmElabora& f) {
    (void)dbgImpAcc->commitEditor();
    leggiImpostazioni();
    // Hidden before the run, not after, because the engine can bring this grid back through
    // MostraTranscodifica.
    dbgTransPdcF->setVisible(false);
    // Mode 3 has its own import; the other modes share ElaboraResidui. On false the window stays
    // open with the list still in the grid.
    if (modo_ == 3 ? motore_.ImportaResiduiZBK() : motore_.ElaboraResidui(false)) {
        f.flOk = true;
        f.close();
    }
}

// Changes the engine's list, not the cells, so the grid is refilled from it afterwards, which also
// refreshes the totals.
void PaginaResidui::Seleziona(bool tutti) {
    if (tutti)
        motore_.Elenco.Seleziona();
    else
        motore_.Elenco.Deseleziona();
    MostraElenco();
}

void PaginaResidui::Transcodifica() {
    (void)dbgImpAcc->commitEditor();
    leggiImpostazioni();
    // Skipped when the engine has already started an elaboration. The result is dropped: what
    // decides whether the grid is shown is CreaTransPdcF on the next line.
    if (!motore_.ElaborazioneAvviata) (void)motore_.ElaboraResidui(true);
    if (motore_.CreaTransPdcF()) CaricaTransPdcF();
}

namespace {

// More than display text: it is also compared to colour the cells and to keep the mark out of a
// search, so those places must use this constant.
const QString kMancante = u"******"_s;
// A colour name in text form, here #ffc0c0, as the mark on a cell takes it.
const QString kRosso = QColor(255, 192, 192).name();

// The account's extended description in the chart of c, or the mark of a missing one.
void descrizione(QVariantList& riga, db::Connection* c, const ContoPdcF& conto) {
    // A null connection and an account the chart does not have end the same way, with an empty
    // description replaced by the mark.
    const QString d = c ? TranscodificaPdcF::Descrizione(*c, conto) : QString();
    riga << (d.isEmpty() ? kMancante : d);
}

}  // namespace

// Rebuilds the transcoding grid from the table each time. It is reached from the button, from the
// engine's callback and after a pick in the grid itself, and it handles its own errors, so callers
// get no exception derived from std::exception.
void PaginaResidui::CaricaTransPdcF() {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // The old accounts are described from the source database. If the engine has no connection
        // to it yet, CreaTransPdcF is tried, and when that fails too nothing is shown.
        if (!motore_.Origine() && !motore_.CreaTransPdcF()) return;
        GridSource::Rows rows;
        for (const RigaTransPdcF& t : TranscodificaPdcF::Righe(c)) {
            // Nine codes first, then three descriptions added below: twelve values in the order of
            // chiavi.
            QVariantList r{t.Origine.Tipo,     t.Origine.Titolo, t.Origine.Categoria,
                           t.Origine.Capitolo, t.Origine.Voce,   t.Nuovo.Titolo,
                           t.Nuovo.Categoria,  t.Nuovo.Capitolo, t.Nuovo.Voce};
            descrizione(r, motore_.Origine(), t.Origine);
            // One of the last two columns is filled and the other left blank. With no new account,
            // the old code is looked up unchanged in the current chart and goes under Pdc
            // Automatico; otherwise the chosen account goes under Pdc Riclassificato. A mark under
            // Pdc Automatico thus means that the old code does not exist in the current chart.
            if (t.Nuovo.vuoto()) {
                descrizione(r, &c, t.Origine);
                r << QString();
            } else {
                r << QString();
                descrizione(r, &c, t.Nuovo);
            }
            rows.push_back(r);
        }
        const QStringList chiavi{u"Tipo"_s,    u"Titolo"_s,     u"Categoria"_s,    u"Capitolo"_s,
                                 u"Voce"_s,    u"TitoloNew"_s,  u"CategoriaNew"_s, u"CapitoloNew"_s,
                                 u"VoceNew"_s, u"DesPdcFOld"_s, u"DesPdcF"_s,      u"DesPdcFNew"_s};
        GridBand b = GridBand::inMemory(u"TransPdcF"_s, chiavi, rows);
        // A row is identified by its old account, which does not change when a new one is chosen.
        b.keyColumns = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s};
        b.allowAdd = b.allowDelete = false;
        // The codes are hidden but must stay in the band: ScegliContoF reads the old account and
        // CapitoloNew from them.
        for (const QString& k : chiavi.mid(0, 9)) b.columns << GridColumn(k).hide();
        b.columns << GridColumn(u"DesPdcFOld"_s, u"Pdc Originale"_s, 40).disable().position(0)
                  << GridColumn(u"DesPdcF"_s, u"Pdc Automatico"_s, 40).disable().position(1)
                  << GridColumn(u"DesPdcFNew"_s, u"Pdc Riclassificato"_s, 40).button().position(2);
        // Set before load() so that the handler is in place when the rows come in.
        trans_.events().initializeRow = [](GridRow& r, bool) {
            for (const QString& k : {u"DesPdcFOld"_s, u"DesPdcF"_s, u"DesPdcFNew"_s})
                if (r.value(k).toString() == kMancante) r.setMark(k, u"Colore"_s, kRosso);
        };
        trans_.setBands({b});
        trans_.load(nullptr);
        dbgTransPdcF->setVisible(true);
        // Lets the pending show and layout events run before the grid is given its rows.
        QApplication::processEvents();
        dbgTransPdcF->present(trans_);
        Globale::ImpostaGriglia(*dbgTransPdcF, true);
        dbgTransPdcF->setCaption(u"Transcodifica Piano dei Conti finanziario"_s);
        cmdExportTransPdcF->setVisible(true);
    } catch (const std::exception& e) {
        Errori::Registra(e, u"PaginaResidui.CaricaTransPdcF"_s);
        // The project's own error type carries its message in text(); for other exceptions what()
        // is read as UTF-8.
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().error(u"Si è verificato un errore: "_s +
                              (ie ? ie->text() : QString::fromUtf8(e.what())));
    }
}

// Lets the user choose the new account for one old account, stores the pair and reloads the grid.
void PaginaResidui::ScegliContoF(GridRow& riga, const QString& colonna) {
    if (colonna != u"DesPdcFNew"_s) return;
    try {
        const ContoPdcF origine{riga.value(u"Tipo"_s).toString(), riga.value(u"Titolo"_s).toInt(),
                                riga.value(u"Categoria"_s).toInt(), riga.value(u"Capitolo"_s).toInt(),
                                riga.value(u"Voce"_s).toInt()};
        QVariantMap a{{u"HelpTipo"_s, u"PdcF"_s}, {u"Tipo"_s, origine.Tipo}};
        const QString testo = riga.value(colonna).toString().trimmed();
        // The cell's text becomes the search text when no new account is set and the text is not
        // the mark: "carta" with CapitoloNew 0 is passed on, while ****** or the description of an
        // account already chosen is not.
        if (riga.value(u"CapitoloNew"_s).toInt() == 0 && !testo.isEmpty() && testo != kMancante)
            a[u"Ricerca"_s] = testo;
        const auto scelta = Seams::pickers().pick(Conti::Ricerche, a);
        if (scelta && !scelta->value(u"Tipo"_s).toString().isEmpty()) {
            // The new account keeps the old one's type, the same type the picker was asked for.
            const ContoPdcF nuovo{origine.Tipo, scelta->value(u"Titolo"_s).toInt(),
                                  scelta->value(u"Categoria"_s).toInt(), scelta->value(u"Capitolo"_s).toInt(),
                                  scelta->value(u"Voce"_s).toInt()};
            TranscodificaPdcF::ImpostaNuovo(Globale::ConnessioneEnte(), origine, nuovo);
            // Reloading replaces the rows, so riga must not be used from here on.
            CaricaTransPdcF();
        }
    } catch (const std::exception& e) {
        // The picker's errors are ignored: the row stays as it was.
        Errori::Registra(e, u"PaginaResidui.ScegliContoF"_s);
    }
    // Reached after a choice, a cancel or a logged error alike, so the keyboard returns to the
    // grid. A click in another column has already returned at the top.
    dbgTransPdcF->setFocus();
}

// Exports from the grid's model, so it needs CaricaTransPdcF to have filled it; the button stays
// hidden until then. A refusal at the prompt ends here, and a failed export is reported in a
// message without touching the grid.
void PaginaResidui::EsportaTransPdcF() {
    if (!Seams::prompt().yes(u"Confermi l'esportazione dell'elenco?"_s)) return;
    try {
        Globale::EsportaGriglia(dbgTransPdcF->model(), 1, this);
    } catch (const std::exception& e) {
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().message(u"Errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())), Buttons::Ok,
                                Icon::None);
    }
}
