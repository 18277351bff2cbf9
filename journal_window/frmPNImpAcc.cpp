/*
 * Serves both the commitments and the assessments of a journal entry, with the chapters to
 * allocate above and the editable two-line rows below. The side given to the constructor selects
 * lato_, which supplies the band names, captions, amount column and the presence of "Reg.Fat.", so
 * few places need to ask which side it is. The constructor stores the layouts in the entry, has it
 * create the bands, presents them and attaches the events. Row initialisation then sets the locks,
 * while a party name typed by the user is held in testoCliFor_ and handed to the search as its
 * filter.
 */
#include "journal_window/frmPNImpAcc.h"

#include "body/claEsercizio.h"
#include "common/run/RunState.h"
#include "common/values/FiltriInput.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoToolbar.h"
#include "journal_window/CelleRipartizione.h"
#include "journal_window/ImpAccPN.h"
#include "journal_window/frmPNRigheRipartizione.h"
#include "ui_frmPNImpAcc.h"

#include <QPointer>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

// Width of "Reg.Fat."; the description takes it while the column is hidden.
constexpr int kLarghezzaRegFat = 8;
// Width of each of the two budget columns of line 2; the description takes it
// while the column is hidden.
constexpr int kLarghezzaCentri = 25;

QVector<GridColumn> colonneDaRipartire() {
    return {GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 40).readOnly(),
            GridColumn(u"DaRipartire"_s, u"Da Ripartire"_s, 15).importo().appearance(u"Avere"_s).readOnly(),
            GridColumn(u"Ripartito"_s, u"Ripartito"_s, 15).importo().appearance(u"Dare"_s).readOnly()};
}

QVector<GridColumn> colonneRigheImpAcc(const LatoImpAccPN& l) {
    const claEsercizio& es = Globale::Esercizio();
    const int descrizione =
        l.larghezzaDescrizione + (es.GestCdR ? 0 : kLarghezzaCentri) + (es.GestUPB ? 0 : kLarghezzaCentri);
    // Line 2 of the assessments has no "Reg.Fat.": the columns after it move up.
    const int dopo = l.regFat ? 4 : 3;
    // The place comes from at(), not from the order in this list. With "Reg.Fat." the date and the
    // amount stand at 4 and 5, leaving 3 free for it; without it they stand at 3 and 4.
    QVector<GridColumn> c = {
        GridColumn(u"DesPdcF"_s, u"Piano dei Conti Finanziario"_s, 50).valueList(u"DesPdcF"_s).at(1, 0),
        GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 30).button().typing(true).at(1, 1),
        GridColumn(u"FlNuovo"_s, u"Nuovo"_s, 8).flag().at(1, 2),
        GridColumn(u"NumReg"_s, l.captionNumReg, 12).button().typing(true).at(1, 3),
        GridColumn(u"Disponibile"_s, u"Imp.Disponibile"_s, 15)
            .importo()
            .readOnly()
            .appearance(u"Grassetto"_s)
            .at(1, 4),
        GridColumn(u"CodCdR"_s, u"Centro di Responsabilità"_s, kLarghezzaCentri)
            .valueList(u"TabCdR"_s)
            .hide(!es.GestCdR)
            .at(2, 0),
        GridColumn(u"CodUPB"_s, u"Unità Previsionale di Base"_s, kLarghezzaCentri)
            .valueList(u"TabUPB"_s)
            .hide(!es.GestUPB)
            .at(2, 1),
        GridColumn(u"Descrizione"_s, l.captionDescrizione, descrizione).at(2, 2),
        GridColumn(u"DataReg"_s, l.captionDataReg, 12).data().at(2, dopo),
        GridColumn(l.importo, l.captionImporto, 15).importo().appearance(l.aspettoImporto).at(2, dopo + 1),
    };
    if (l.regFat) c << GridColumn(u"FlRegFat"_s, u"Reg.Fat."_s, kLarghezzaRegFat).flag().at(2, 3);
    return c;
}

}  // namespace

frmPNImpAcc::frmPNImpAcc(DocumentoPN& doc, DocumentoPN::LatoImpAcc lato, QWidget* parent)
    : QWidget(parent), doc_(doc), lato_(LatoImpAccPN::di(lato)), ui_(std::make_unique<Ui::frmPNImpAcc>()) {
    ui_->setupUi(this);
    const bool impegni = lato == DocumentoPN::LatoImpAcc::Impegni;
    // Both sides are built from the same form, so the names are set by side; otherwise the two
    // pages and their grids could not be told apart by object name.
    setObjectName(impegni ? u"frmPNImpegni"_s : u"frmPNAccertamenti"_s);
    ui_->dbgDaRipartire->setObjectName(u"dbg"_s + lato_.bandaDaRipartire);
    ui_->dbgRighe->setObjectName(u"dbg"_s + lato_.bandaRighe);
    ui_->ucoToolbarRighe->setObjectName(impegni ? u"ucoToolbarImp"_s : u"ucoToolbarAcc"_s);
    ui_->ucoToolbarRighe->UltraGrid(ui_->dbgRighe);
    for (auto b : {&ucoToolbar::ButtonNuovo, &ucoToolbar::ButtonConferma, &ucoToolbar::ButtonElimina,
                   &ucoToolbar::ButtonAnnulla})
        (ui_->ucoToolbarRighe->*b)(true);

    // Both layouts are in the entry before the bands are created below, as is the group setting.
    doc_.AspettoRipartizione[lato_.bandaDaRipartire] = colonneDaRipartire();
    doc_.AspettoRipartizione[lato_.bandaRighe] = colonneRigheImpAcc(lato_);
    // Two lines per row under the grid's own caption: the group has no caption of its own.
    doc_.GruppiRipartizione[lato_.bandaRighe] = QString();
    if (impegni) {
        doc_.CreaGrigliaImpegni();
        doc_.CreaGrigliaRigheImp();
    } else {
        doc_.CreaGrigliaAccertamenti();
        doc_.CreaGrigliaRigheAcc();
    }
    Carica();

    // The event table belongs to the entry's band and can be called when this page no longer
    // exists. Each handler therefore tests its QPointer first, and the key handler then answers
    // false.
    GridEvents& e = doc_.BandaRipartizione(lato_.bandaRighe).events();
    e.initializeRow = [p = QPointer(this)](GridRow& r, bool re) {
        if (p) p->dbgRighe_InitializeRow(r, re);
    };
    e.beforeCellUpdate = [p = QPointer(this)](GridCellUpdate& u) {
        if (p) p->dbgRighe_BeforeCellUpdate(u);
    };
    e.beforeEnterEdit = [p = QPointer(this)](GridRow& r, const QString& k, bool& c) {
        if (p) p->dbgRighe_BeforeEnterEdit(r, k, c);
    };
    e.keyDown = [p = QPointer(this)](int k, Qt::KeyboardModifiers m) {
        return p && p->dbgRighe_KeyDown(k, m);
    };
    e.editKeyPress = [p = QPointer(this)](GridKeyPress& k) {
        if (p) p->dbgRighe_EditKeyPress(k);
    };
    e.clickCellButton = [p = QPointer(this)](GridRow& r, const QString& k) {
        if (p) p->dbgRighe_ClickCellButton(r, k);
    };
}

// Placed where the generated form class is fully defined, as deleting it through unique_ptr
// requires.
frmPNImpAcc::~frmPNImpAcc() = default;

// Can be called again at any time after construction: it presents both bands anew, sets their look
// and refills the lists.
void frmPNImpAcc::Carica() {
    Grid& alto = *ui_->dbgDaRipartire;
    alto.present(doc_.BandaRipartizione(lato_.bandaDaRipartire));
    Globale::ImpostaGriglia(alto, false);
    alto.setCaption(u"Capitoli da ripartire"_s);
    Grid& righe = *ui_->dbgRighe;
    righe.present(doc_.BandaRipartizione(lato_.bandaRighe));
    Globale::ImpostaGriglia(righe, true);
    // Gives a definition to the appearance that the Disponibile column refers to by name.
    righe.model().appearances().insert(u"Grassetto"_s, GridAppearance{{}, {}, {}, 0, true, std::nullopt});
    righe.setCaption(lato_.caption);
    Globale::OrdinaColonne(righe, 0);
    aggiornaListe();
}

void frmPNImpAcc::showEvent(QShowEvent* e) {
    // The chapters may have been proposed again since the page was last shown.
    aggiornaListe();
    QWidget::showEvent(e);
}

void frmPNImpAcc::aggiornaListe() {
    GridModel& m = ui_->dbgRighe->model();
    GridValueList& capitoli = m.valueList(u"DesPdcF"_s);
    // Emptied first because this runs at each show and the chapters would otherwise pile up.
    capitoli.clear();
    const QStringList& valori =
        lato_.lato == DocumentoPN::LatoImpAcc::Impegni ? doc_.ValoriDesPdcFImp : doc_.ValoriDesPdcFAcc;
    for (const QString& v : valori) capitoli.add(v, v);
    for (const char16_t* t : {u"TabCdR", u"TabUPB"}) {
        GridValueList& l = m.valueList(QString::fromUtf16(t));
        // These tables are loaded only while their list is empty, unlike the chapters, which
        // follow the entry.
        if (l.count() == 0) Globale::CaricaValueList(l, QString::fromUtf16(t));
    }
}

// --- the rows grid ---------------------------------------------------------------------------

void frmPNImpAcc::dbgRighe_InitializeRow(GridRow& r, bool) {
    GridBuffer& b = doc_.BandaRipartizione(lato_.bandaRighe);
    // "Reg.Fat." follows the header's "Registro Fatture"; the description takes
    // its width while it is hidden.
    if (lato_.regFat) {
        const bool mostra = doc_.Testa.FlRegFat;
        // True only when the column's state is the opposite of the wanted one. This runs for each
        // row, so without the test the width would shift again with every row. A description 40
        // wide becomes 32 when "Reg.Fat." appears and 40 again when it is hidden.
        if (b.columnHidden(0, u"FlRegFat"_s) == mostra) {
            b.setColumnHidden(0, u"FlRegFat"_s, !mostra);
            const GridColumn* d = b.column(0, u"Descrizione"_s);
            b.setColumnWidth(0, u"Descrizione"_s, d->width + (mostra ? -kLarghezzaRegFat : kLarghezzaRegFat));
        }
    }
    // Only a row with a chapter but no text is looked up; a description already there is kept. The
    // same goes for the party below.
    if (CellePN::testo(r, u"DesPdcF"_s).isEmpty() && !CellePN::vuota(r, u"Voce"_s))
        Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, r);
    if (CellePN::testo(r, u"DesCliFor"_s).isEmpty() && CellePN::intero(r, u"CliFor"_s) != 0)
        r.setValue(u"DesCliFor"_s, RagSocCliFor(CellePN::intero(r, u"CliFor"_s)));
    // A row on an existing commitment row keeps what it was picked with; only a
    // new document has a description and a date of its own.
    const bool esistente = !CellePN::vuota(r, u"Progressivo"_s);
    const bool nuovo = CellePN::flag(r, u"FlNuovo"_s);
    // The locks are set in both directions at each pass, so a row whose Progressivo is emptied
    // opens again.
    for (const char16_t* k : {u"DesPdcF", u"FlNuovo", u"NumReg", u"CodCdR", u"CodUPB"})
        r.setCellLocked(QString::fromUtf16(k), esistente);
    // A row on an existing document that has no party stays open here, so that one can still be
    // picked.
    r.setCellLocked(u"DesCliFor"_s, esistente && CellePN::intero(r, u"CliFor"_s) != 0);
    for (const char16_t* k : {u"Descrizione", u"DataReg"})
        r.setCellLocked(QString::fromUtf16(k), esistente || !nuovo);
}

// A party is picked, never typed: the text typed is kept as the picker's filter.
void frmPNImpAcc::dbgRighe_BeforeCellUpdate(GridCellUpdate& u) {
    if (u.key.compare(u"DesCliFor"_s, Qt::CaseInsensitive) != 0) return;
    // Blank text passes, so the cell can be cleared, and so does a name on a row that already has
    // its CliFor code. Any other text is refused and kept for the search.
    if (!u.newValue.toString().trimmed().isEmpty() && CellePN::intero(u.row, u"CliFor"_s) == 0) {
        testoCliFor_ = u.newValue.toString().trimmed();
        u.cancel = true;
    }
}

void frmPNImpAcc::dbgRighe_BeforeEnterEdit(GridRow& r, const QString& key, bool& cancel) {
    // A party with a code is not edited as text; in other cases cancel is left as it came.
    if (key.compare(u"DesCliFor"_s, Qt::CaseInsensitive) == 0 && CellePN::intero(r, u"CliFor"_s) > 0)
        cancel = true;
}

bool frmPNImpAcc::dbgRighe_KeyDown(int key, Qt::KeyboardModifiers) {
    // The key handling is shared with the cash page; this page supplies its grid, its first column
    // and its own search.
    return RighePN::Tasto(*ui_->dbgRighe, key, u"DesPdcF"_s, [this] { ApriRicerca(); });
}

void frmPNImpAcc::dbgRighe_EditKeyPress(GridKeyPress& k) {
    const QString key = k.key.toLower();
    const bool nuovo = CellePN::flag(k.row, u"FlNuovo"_s);
    // Tested first: a new document's number and an existing document's date take no typing, so the
    // key is cleared. The branches below therefore see NumReg only for existing documents and
    // DataReg only for new ones. The amount is matched through lato_ because its column key
    // differs by side.
    if (key == u"disponibile" || (key == u"numreg" && nuovo) || (key == u"datareg" && !nuovo)) {
        k.keyAscii = 0;
    } else if (key == u"numreg") {
        (void)Globale::ControllaTasto(k.keyAscii, k.text, u"NP"_s, 9, 0, k.selStart, k.selLength);
    } else if (key == u"datareg") {
        (void)Globale::ControllaTasto(k.keyAscii, k.text, u"D"_s, 0, 0, k.selStart, k.selLength);
    } else if (key == lato_.importo.toLower()) {
        (void)Globale::ControllaTasto(k.keyAscii, k.text, u"NVNP"_s, 12, 2, k.selStart, k.selLength);
    }
}

void frmPNImpAcc::dbgRighe_ClickCellButton(GridRow&, const QString&) {
    ApriRicerca();
}

void frmPNImpAcc::ApriRicerca() {
    // Cleared first so that a text left from an earlier edit cannot filter this search. What
    // reaches the filter is the text dbgRighe_BeforeCellUpdate stores during the call below, since
    // the callback reads the member only when it runs.
    testoCliFor_.clear();
    RighePN::ApriRicerca(
        *ui_->dbgRighe,
        [this](GridRow& r, const QString& col) { doc_.ApriRicercaImpAcc(lato_.lato, r, col, testoCliFor_); },
        [this](GridRow& r) { dbgRighe_InitializeRow(r, true); });
    // The filter is valid for one search only.
    testoCliFor_.clear();
}
