/*
 * Shows and edits the VAT totals of the current year, one row of TotaleIVA for each period. Carica
 * reads the body's VAT regime into tipo_, creates the year's rows if there are none and shows last
 * year's credit; creaGriglia then builds one of two column layouts, split at 2017, and loads the
 * rows. The grid's events name the periods, lock cells and check a row before it is saved. Other
 * subsystems come in through ServiziFinestreIva, which writes a carried credit into the first
 * period and opens the window on it.
 */
#include "vat/frmIvaPeriodo.h"

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/TestoEuro.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridDefs.h"
#include "common/widgets/GridModel.h"
#include "shell/widgets/RegistroFinestre.h"
#include "vat/frmElencoIva2013.h"
#include "vat/frmElencoIvaDL78.h"
#include "vat/frmStampeIVA.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kMenuTotaliIva = u"mnuTotaliIVA"_s;
const QString kNonAttivata = u"Attenzione, la gestione IVA non è attivata!"_s;

// Indexed from zero while periods count from one, so period 1 is at index 0.
const QStringList kMesi = {u"Gennaio"_s,   u"Febbraio"_s, u"Marzo"_s,    u"Aprile"_s,
                           u"Maggio"_s,    u"Giugno"_s,   u"Luglio"_s,   u"Agosto"_s,
                           u"Settembre"_s, u"Ottobre"_s,  u"Novembre"_s, u"Dicembre"_s};

// The columns of the 2017 layout hidden until a row holds a value in them.
const QStringList kFacoltative = {u"Editoria"_s, u"InSospensione"_s, u"DaSospensione"_s, u"InSospensioneF"_s,
                                  u"DaSospensioneF"_s};

// The sales side and what raises the VAT due, in red; the purchases side and
// what lowers it, in blue.
const QStringList kRosse = {u"ImpVendite"_s,     u"Vendite"_s,      u"Editoria"_s,    u"DaSospensione"_s,
                            u"InSospensioneF"_s, u"IvaEsigibile"_s, u"DPrecedente"_s, u"Variazioni"_s,
                            u"Interessi"_s,      u"Debito"_s};
const QStringList kBlu = {u"ImpAcquisti"_s,    u"Acquisti"_s,      u"InSospensione"_s, u"DaSospensioneF"_s,
                          u"IndProRata"_s,     u"IvaDetratta"_s,   u"Precedente"_s,    u"Compensabile"_s,
                          u"CreditoImposta"_s, u"AccontoDovuto"_s, u"Credito"_s};

// Column keys are matched without regard to case, as in the comparisons of the event handlers.
bool contiene(const QStringList& l, const QString& k) {
    return l.contains(k, Qt::CaseInsensitive);
}

Amount importoCella(const GridRow& r, const QString& k) {
    return GridBuffer::amountOf(r.value(k));
}

}  // namespace

// The grid is built only if Carica succeeds; without VAT management the window opens with its grid
// unbuilt. Database errors are reported here and do not leave the constructor.
frmIvaPeriodo::frmIvaPeriodo(QWidget* parent) : FinestraTabella(parent) {
    setObjectName(u"frmIvaPeriodo"_s);
    prepara(u"Totale Progressivi IVA"_s, kMenuTotaliIva, QString());
    auto* riga = new QHBoxLayout;
    riga->addStretch();
    auto* etichetta = new QLabel(u"Credito Anno Precedente"_s, this);
    etichetta->setObjectName(u"lblAnnoPrec"_s);
    txtAnnoPrec = new QLabel(this);
    txtAnnoPrec->setObjectName(u"txtAnnoPrec"_s);
    txtAnnoPrec->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtAnnoPrec->setMinimumWidth(140);
    txtAnnoPrec->setStyleSheet(u"color: blue; font-weight: bold;"_s);
    riga->addWidget(etichetta);
    riga->addWidget(txtAnnoPrec);
    // Index 1 puts the credit line after the first item that the base window placed in the layout.
    layout_->insertLayout(1, riga);
    griglia->setObjectName(u"dbgIvaPeriodo"_s);
    pulsanti({{"Salva", "Salva le modifiche apportate", 2},
              {"Annulla", "Annulla le modifiche apportate alla registrazione", 2},
              {"Excel", "Esporta in Excel", 0}});
    try {
        if (Carica()) creaGriglia();
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

// Returns false only when the regime is neither M nor T, after telling the user; database failures
// travel to the caller as exceptions. RiportoCreditoIVA calls it a second time, so it has to be
// repeatable: existing rows are left alone and the label is refreshed.
bool frmIvaPeriodo::Carica() {
    tipo_ = Globale::Ente().GestIVA;
    if (tipo_ != u"M" && tipo_ != u"T") {
        Seams::prompt().error(kNonAttivata);
        return false;
    }
    db::Connection& c = Globale::ConnessioneEnte();
    const int anno = Globale::Run().AnnoCorrente;
    // One matching row is enough to treat the year as already created. Rows with a CodSep other
    // than null or 0 do not count.
    if (c.scalarInt(
            u"SELECT COUNT(*) FROM TotaleIVA WHERE Tipo = ? AND Anno = ? AND (CodSep IS NULL OR CodSep = 0)"_s,
            {tipo_, anno}) == 0) {
        // The rows are created as one unit. If some were kept after a failure, the count above
        // would no longer be zero and the missing periods would not be added on the next opening.
        db::Transaction t(c);
        for (int p = 1; p <= periodi(); ++p)
            c.exec(u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, FlStampa) VALUES (?, ?, ?, 0)"_s,
                   {anno, tipo_, p});
        t.commit();
    }
    txtAnnoPrec->setText(Globale::TestoEuro(Globale::Esercizio().CreditoIVA));
    return true;
}

// Needs tipo_ from Carica. The value list and the bold appearance are registered first, because
// the columns refer to them by name.
void frmIvaPeriodo::creaGriglia() {
    GridModel& m = griglia->model();
    auto& metodo = m.valueList(u"AccontoMetodo"_s);
    metodo.clear();
    // Value 0 is the one dbgIvaPeriodo_BeforeRowUpdate takes as no method chosen.
    metodo.add(0, u"non definito"_s);
    metodo.add(1, u"storico"_s);
    metodo.add(2, u"previsionale"_s);
    metodo.add(3, u"analitico - effettivo"_s);
    GridAppearance grassetto;
    grassetto.bold = true;
    m.appearances().insert(u"Grassetto"_s, grassetto);

    const bool dal2017 = Globale::Run().AnnoCorrente > 2016;
    // Set before any column is made, since the importo lambda reads it: for this one customer
    // code, from 2017 on, the amount columns become editable.
    tuttoModificabile_ = dal2017 && Globale::Ente().CodCliente == u"Fendri";
    const bool mensile = tipo_ == u"M";
    int pos = 0;
    // Makes one amount column and takes the next position. An empty title falls back to the key,
    // and the column is read-only unless modificabile or tuttoModificabile_ is true.
    auto importo = [&](const char* k, const QString& titolo, bool modificabile = false) {
        const QString chiave = QString::fromLatin1(k);
        GridColumn col(chiave, titolo.isEmpty() ? chiave : titolo, 15);
        col.importo().readOnly(!modificabile && !tuttoModificabile_).position(pos);
        ++pos;
        // Red is looked up first, then blue; a key in neither list, such as Versata, is plain
        // bold.
        col.appearance(contiene(kRosse, chiave) ? u"Avere"_s
                       : contiene(kBlu, chiave) ? u"Dare"_s
                                                : u"Grassetto"_s);
        return col;
    };
    QVector<GridColumn> colonne;
    colonne << GridColumn(u"Perio"_s, u"Periodo"_s, 20).readOnly().appearance(u"Grassetto"_s).position(pos++);
    if (!dal2017) {
        // The chain relies on << evaluating its operands from left to right, as C++17 guarantees,
        // because each importo call advances pos. Perio has 0, so Vendite gets 1 and Acquisti 2.
        colonne << importo("Vendite", {}) << importo("Acquisti", {}) << importo("Editoria", {})
                << importo("InSospensione", u"Sospesa (Cli.)"_s)
                << importo("DaSospensione", u"Da Sospensione (Cli.)"_s)
                << importo("InSospensioneF", u"Sospesa (Forn.)"_s)
                << importo("DaSospensioneF", u"Da Sospensione (Forn.)"_s)
                << importo("IndProRata", u"Pro-Rata"_s) << importo("Compensabile", {}, true)
                << importo("Variazioni", {}, true) << importo("Interessi", {}).hide(mensile)
                << importo("Credito", {}) << importo("Debito", {}) << importo("Versata", {}, true);
    } else {
        // The five optional columns start hidden but still take a position, so one that is
        // revealed later appears in its proper place. Interest is hidden for monthly bodies in
        // both layouts.
        colonne << importo("ImpVendite", u"Imp. Vendite (VP2)"_s)
                << importo("ImpAcquisti", u"Imp. Acquisti (VP3)"_s) << importo("Vendite", u"IVA Vendite"_s)
                << importo("Acquisti", u"IVA Acquisti"_s) << importo("IndProRata", u"IVA Ind. Pro-Rata"_s)
                << importo("Editoria", u"IVA su Editoria"_s).hide()
                << importo("InSospensione", u"Sospesa (Cli.)"_s).hide()
                << importo("DaSospensione", u"Da Sospensione (Cli.)"_s).hide()
                << importo("InSospensioneF", u"Sospesa (Forn.)"_s).hide()
                << importo("DaSospensioneF", u"Da Sospensione (Forn.)"_s).hide()
                << importo("IvaEsigibile", u"IVA Esigibile (VP4)"_s)
                << importo("IvaDetratta", u"IVA Detratta (VP5)"_s)
                << importo("DPrecedente", u"Debito Periodo Prec. (VP7)"_s)
                << importo("Precedente", u"Credito Periodo Prec. (VP8)"_s)
                << importo("Compensabile", u"Credito Anno Prec. (VP9)"_s, true)
                << importo("CreditoImposta", u"Crediti d'Imposta (VP11)"_s, true)
                << importo("Interessi", u"Interessi (VP12)"_s).hide(mensile)
                << importo("AccontoDovuto", u"Acconto Dovuto (VP13)"_s, true);
        // Not an amount, so it is built without the lambda, but it draws on the same counter to
        // stay next to the advance it describes.
        colonne << GridColumn(u"AccontoMetodo"_s, u"Metodo (VP13)"_s, 12)
                       .valueList(u"AccontoMetodo"_s)
                       .position(pos++);
        colonne << importo("Credito", u"IVA a Credito (VP14)"_s)
                << importo("Debito", u"IVA da Versare (VP14)"_s)
                << importo("Versata", u"IVA Versata"_s, true);
    }
    colonne << GridColumn(u"DataVersamento"_s, u"Data Versamento"_s, 20)
                   .data()
                   .alignment(Qt::AlignCenter)
                   .appearance(u"Grassetto"_s)
                   .position(pos++);
    colonne << GridColumn(u"FlStampa"_s, u"Stampata"_s, 10).flag().position(pos++);
    // The sending date exists in the newer layout alone, and is read-only except where all is
    // editable.
    if (dal2017)
        colonne << GridColumn(u"DataInvio"_s, u"Data Invio Agenzia Entrate"_s, 15)
                       .dataOra()
                       .alignment(Qt::AlignCenter)
                       .readOnly(!tuttoModificabile_)
                       .position(pos++);

    GridBand b;
    b.key = u"TotaleIVA"_s;
    // The same condition as the count in Carica, so the grid shows the rows whose presence was
    // tested there.
    b.select = u"SELECT * FROM TotaleIVA WHERE Tipo = ? AND Anno = ? AND (CodSep IS NULL OR CodSep = 0)"_s;
    b.binds = {tipo_, Globale::Run().AnnoCorrente};
    b.orderBy = u"Periodo"_s;
    b.table = u"TotaleIVA"_s;
    b.keyColumns = {u"Anno"_s, u"Tipo"_s, u"Periodo"_s};
    b.columns = colonne;
    griglia->setBands({b});
    impostaGriglia();
    // The set of periods is fixed by Carica, so rows can be neither added nor deleted; changing
    // them depends on the user's right.
    griglia->model().setAllowed(0, false, false, aut_.FlModifica);
    griglia->setCaption(QString());

    auto& ev = griglia->events();
    // The handlers are attached before the load, because the rows need dbgIvaPeriodo_InitializeRow
    // for their period names, locks and optional columns.
    ev.initializeRow = [this](GridRow& r, bool reInit) { dbgIvaPeriodo_InitializeRow(r, reInit); };
    ev.beforeEnterEdit = [this](GridRow& r, const QString& k, bool& cancel) {
        dbgIvaPeriodo_BeforeEnterEdit(r, k, cancel);
    };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgIvaPeriodo_BeforeRowUpdate(r, cancel); };
    griglia->load(Globale::ConnessioneEnte());
    Globale::OrdinaColonne(*griglia, 0);
}

// Turns the period number into a name: 3 becomes Marzo for a monthly body and 3° Trimestre for a
// quarterly one. A monthly number outside 1 to 12 gives an empty name instead of reading past the
// list.
void frmIvaPeriodo::dbgIvaPeriodo_InitializeRow(GridRow& r, bool) {
    const int periodo = r.value(u"Periodo"_s).toInt();
    QString nome;
    if (tipo_ == u"M")
        nome = periodo >= 1 && periodo <= 12 ? kMesi[periodo - 1] : QString();
    else
        nome = QString::number(periodo) + u"° Trimestre"_s;
    r.show(u"Perio"_s, nome);
    // A single row with a non-zero amount reveals the column for the whole grid; rows with zero do
    // not hide it again.
    if (Globale::Run().AnnoCorrente > 2016)
        for (const QString& k : kFacoltative)
            if (!importoCella(r, k).isZero()) griglia->model().setColumnHidden(0, k, false);
    const bool stampata = r.value(u"FlStampa"_s).toBool();
    // The lock follows the flag both ways, so clearing FlStampa opens the cell again the next time
    // the row is initialised.
    r.setCellLocked(u"Compensabile"_s, stampata);
    // Variazioni is a column of the older layout only.
    if (Globale::Run().AnnoCorrente <= 2016) r.setCellLocked(u"Variazioni"_s, stampata);
}

void frmIvaPeriodo::dbgIvaPeriodo_BeforeEnterEdit(GridRow& r, const QString& colonna, bool& cancel) {
    // The advance and its method belong to the last period of the year. In other rows the edit is
    // refused whatever the flag says; in the last one the check on the flag still applies.
    if ((colonna.compare(u"AccontoDovuto"_s, Qt::CaseInsensitive) == 0 ||
         colonna.compare(u"AccontoMetodo"_s, Qt::CaseInsensitive) == 0) &&
        r.value(u"Periodo"_s).toInt() != periodi()) {
        cancel = true;
        return;
    }
    // A final row keeps only its flag editable.
    if (r.value(u"FlStampa"_s).toBool() && colonna.compare(u"FlStampa"_s, Qt::CaseInsensitive) != 0)
        cancel = true;
}

// Applies three checks of different strength: contradictory balances refuse the row, a missing
// advance method just warns, and a period already communicated asks for confirmation.
void frmIvaPeriodo::dbgIvaPeriodo_BeforeRowUpdate(GridRow& r, bool& cancel) {
    try {
        // A period cannot open with both a debt and a credit: a previous debt of 100 with a credit
        // of 50 is refused, while the same debt with both credits at zero goes on to the next
        // check.
        if (importoCella(r, u"DPrecedente"_s) > Amount() &&
            (importoCella(r, u"Precedente"_s) > Amount() || importoCella(r, u"Compensabile"_s) > Amount())) {
            Seams::prompt().warning(u"L'importo del debito e del credito precedente non sono coerenti!"_s);
            cancel = true;
            return;
        }
        // Leaves cancel untouched, so the row can still be saved without a method.
        if (importoCella(r, u"AccontoDovuto"_s) > Amount() && r.value(u"AccontoMetodo"_s).toInt() == 0)
            Seams::prompt().warning(u"Attenzione, metodo di calcolo dell'acconto non selezionato!"_s);
        const QVariant invio = r.value(u"DataInvio"_s);
        // Asked only when a sending date is present and the row is not flagged as final. No is the
        // default, and any answer but Yes cancels the update.
        if (!invio.isNull() && !invio.toString().isEmpty() && !r.value(u"FlStampa"_s).toBool() &&
            Seams::prompt().message(
                u"Attenzione: la comunicazione della liquidazione IVA è già stata elaborata!\r\n"
                u"Confermi l'aggiornamento?"_s,
                Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes)
            cancel = true;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        // A check that could not be completed counts as a refusal, so the row is not saved
        // unchecked.
        cancel = true;
    }
}

// Chooses the typing filter by column. The first match decides, and a column without a rule, such
// as AccontoMetodo, gets no filter.
std::optional<FinestraTabella::FiltroCella> frmIvaPeriodo::filtroCella(const GridRow&,
                                                                       const QString& colonna) {
    static const QStringList positivi = {
        u"ImpVendite"_s,     u"ImpAcquisti"_s,   u"Vendite"_s,     u"Acquisti"_s,   u"IndProRata"_s,
        u"IvaEsigibile"_s,   u"IvaDetratta"_s,   u"DPrecedente"_s, u"Precedente"_s, u"Interessi"_s,
        u"CreditoImposta"_s, u"AccontoDovuto"_s, u"Credito"_s,     u"Debito"_s,     u"Versata"_s};
    if (contiene(positivi, colonna)) return FiltroCella{u"NV"_s, 12, 2};
    // Kept out of the list above because it takes a different filter code, as does Variazioni
    // below.
    if (colonna.compare(u"Compensabile"_s, Qt::CaseInsensitive) == 0) return FiltroCella{u"NVNP"_s, 12, 2};
    if (colonna.compare(u"Variazioni"_s, Qt::CaseInsensitive) == 0) return FiltroCella{u"NNP"_s, 12, 0};
    if (colonna.compare(u"DataVersamento"_s, Qt::CaseInsensitive) == 0) return FiltroCella{u"D"_s, 0, 0};
    return std::nullopt;
}

// True means the key was handled; keys other than Excel are left to the base window.
bool frmIvaPeriodo::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Excel") {
        EsportaElenco();
        return true;
    }
    return FinestraTabella::Toolbar_ButtonClick(chiave);
}

void frmIvaPeriodo::EsportaElenco() {
    GridModel& m = griglia->model();
    // Leaves without a message when there is nothing to export. The loaded test comes first
    // because the grid stays unfilled when Carica fails.
    if (!m.isLoaded() || m.buffer().bandCount() == 0 || m.topRowCount() == 0) return;
    if (!Seams::prompt().yes(u"Confermi l'esportazione dell'elenco?"_s)) return;
    try {
        Globale::EsportaGriglia(m, 1, this);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Writes the carried credit into Compensabile of period 1 of the current year, then brings the
// grid up to date. Database errors are reported here and do not reach the calling subsystem.
void frmIvaPeriodo::RiportoCreditoIVA(const Amount& CreditoIVA) {
    try {
        // The window loaded the year when it opened (and said so when the body has
        // no VAT management).
        if (tipo_ != u"M" && tipo_ != u"T") {
            Seams::prompt().error(u"Errore durante l'aggiornamento del credito IVA precedente!"_s);
            return;
        }
        // Run again so that the year's rows exist before the update and the credit label shows the
        // present value.
        if (!Carica()) return;
        const int scritte = Globale::ConnessioneEnte().exec(
            u"UPDATE TotaleIVA SET Compensabile = ? WHERE Anno = ? AND Tipo = ? AND Periodo = 1"_s,
            {CreditoIVA, Globale::Run().AnnoCorrente, tipo_});
        // No row changed means there is no first period to receive the credit, which is reported
        // as an error.
        if (scritte == 0) {
            Seams::prompt().error(u"Errore durante l'aggiornamento del credito IVA precedente!"_s);
            return;
        }
        // A grid already filled just rereads its rows; if the constructor did not get that far, it
        // is built now.
        if (griglia->model().isLoaded())
            griglia->model().requery();
        else
            creaGriglia();
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

namespace {

// The VAT services the other subsystems call.
class ServiziFinestreIva : public ServiziIva {
  public:
    // Blocks the caller until the user closes the window. The credit is written before the window
    // is shown, so it opens with the new value.
    void RiportoCreditoIVA(const Amount& CreditoIVA) override {
        auto* f = new frmIvaPeriodo;
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->RiportoCreditoIVA(CreditoIVA);
        // Flags and modality are set before show(): changing the flags of a visible widget hides
        // it, and a new modality would not take effect until it is shown again.
        f->setWindowFlag(Qt::Dialog, true);
        f->setWindowModality(Qt::ApplicationModal);
        // The window deletes itself on closing. The guarded pointer then becomes null, so the
        // loop's condition does not touch a destroyed object.
        QPointer<QWidget> guardia(f);
        f->show();
        QEventLoop ciclo;
        // Links the window's destruction to the local loop, which waits for events instead of
        // spinning.
        QObject::connect(f, &QObject::destroyed, &ciclo, &QEventLoop::quit);
        while (guardia && guardia->isVisible()) ciclo.processEvents(QEventLoop::WaitForMoreEvents);
    }
    bool CaricaPeriodiIVA(ComboColonne* cmb) override { return Globale::CaricaPeriodiIVA(cmb); }
};

}  // namespace

// Makes the VAT windows available by name and publishes the service under its interface, so that
// other subsystems can call it without knowing these windows.
void RegistraFinestreIva() {
    RegistroFinestre::registraFinestra(u"frmIvaPeriodo"_s,
                                       [] { return static_cast<QWidget*>(new frmIvaPeriodo); });
    RegistraFinestreStampeIva();
    RegistraFinestraElencoIvaDL78();
    RegistraFinestraElencoIva2013();
    Servizi::registra<ServiziIva>(std::make_shared<ServiziFinestreIva>());
}
