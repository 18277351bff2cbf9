/*
 * Takes consumption lines from an Excel file to invoices through the work table TmpFattNamirial.
 * Elabora has claFendriFatt fill the table, CaricaGrigliaNamirial shows it with its totals, the
 * user marks the lines to leave out in flEscludi, and GeneraFattureNamirialDaFinestra checks the
 * saved rows and starts the invoicing. The table, not the grid, is the state these steps share, so
 * edits must be saved before the rows are checked. The grid's tag carries the row count from the
 * load to the generation and is empty when the table has no rows. EsportaDaFatturare runs a query
 * of the engine and does not use the grid.
 */
#include "inhouse_window/widgets/SchedaConsumi.h"

#include "common/db/Db.h"
#include "common/excel/frmExport.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridDefs.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/contracts/RoutineInterne.h"
#include "inhouse_window/widgets/GrigliaContratti.h"
#include "inhouse_window/widgets/Nominato.h"
#include "lookups/ucoIvaReg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The constructor registers the colours under these names and InizializzaRiga assigns them by
// name, so both must use the same constants.
const QString kRosso = u"ConsumiErrore"_s;
const QString kGiallo = u"ConsumiWarning"_s;

// The keys are the field names that SELECT * brings from TmpFattNamirial. ID and Codice are hidden
// yet needed: ID is the key column of the band, and Codice is read by the double click and by
// InizializzaRiga.
QVector<GridColumn> colonneConsumi() {
    auto euro = [](const QString& k, const QString& c, int w) {
        return GridColumn(k, c, w).importo().valuta();
    };
    QVector<GridColumn> v = {GridColumn(u"flEscludi"_s, u"Escludi"_s, 7).flag(),
                             GridColumn(u"RagSoc"_s, u"Ragione Sociale"_s, 25),
                             GridColumn(u"Localita"_s, u"Località"_s, 10),
                             GridColumn(u"Provincia"_s, u"Provincia"_s, 6),
                             GridColumn(u"CodiceFiscale"_s, u"Codice Fiscale"_s, 18),
                             GridColumn(u"PartitaIVA"_s, u"Partita IVA"_s, 13),
                             GridColumn(u"CIG"_s, u"CIG"_s, 13),
                             GridColumn(u"TipoRiga"_s, u"TipoRiga"_s, 5),
                             GridColumn(u"Anno"_s, u"Anno"_s, 5).intero(),
                             GridColumn(u"Mese"_s, u"Mese"_s, 5).intero(),
                             GridColumn(u"Prestazione"_s, u"Prestazione"_s, 5),
                             GridColumn(u"Riferimento"_s, u"Riferimento"_s, 50),
                             GridColumn(u"Quantita"_s, u"Quantità"_s, 8).intero(),
                             euro(u"PrezzoOriginale"_s, u"PrezzoOriginale"_s, 8),
                             euro(u"ImportoUnitario"_s, u"Imp.Unit."_s, 8),
                             euro(u"ImportoTotale"_s, u"Imp.Tot."_s, 10),
                             GridColumn(u"DescrizioneFattura"_s, u"Descrizione Riga Fattura"_s, 50),
                             GridColumn(u"Note"_s, u"Errori/Warnings"_s, 50),
                             GridColumn(u"SoggettoFPA"_s, u"Soggetto FPA"_s, 5).flag(),
                             GridColumn(u"CodiceUfficioFPA"_s, u"CodUffFPA"_s, 6),
                             GridColumn(u"NoteContratto"_s, u"Note Contratto"_s, 50),
                             GridColumn(u"Servizio"_s, u"Servizio"_s, 6),
                             GridColumn(u"TipoFatturazione"_s, u"TipoFatt"_s, 8),
                             GridColumn(u"CategoriaFPA"_s, u"CategFatt"_s, 10),
                             GridColumn(u"CodIVA"_s, u"CodIVA"_s, 5),
                             GridColumn(u"RagSocN"_s, u"Ragione Sociale Namirial"_s, 50),
                             GridColumn(u"PartitaIvaN"_s, u"PartitaIVA Namirial"_s, 15),
                             GridColumn(u"DatiOriginali"_s, u"Dati originali Namirial"_s, 80),
                             GridColumn(u"ProgressivoContratto"_s, u"Progressivo Contratto"_s, 5).intero(),
                             GridColumn(u"ID"_s).hide(),
                             GridColumn(u"Codice"_s).hide()};
    // Leaves flEscludi as the one column open to editing. A column added to the list above is
    // locked without further work.
    for (GridColumn& c : v)
        if (c.key != u"flEscludi") c.locked = true;
    return v;
}

// Empty, non-numeric or too large text gives 0, which is what toInt returns on failure; 2024 with
// blanks around it gives 2024.
int numero(const QLineEdit* e) {
    return e->text().trimmed().toInt();
}

}  // namespace

// Builds the tab but reads no lines: bands and rows come with CaricaGrigliaNamirial. modifica is
// kept for that load, where it decides whether rows can be changed.
SchedaConsumi::SchedaConsumi(bool modifica, QWidget* parent) : QWidget(parent), modifica_(modifica) {
    setObjectName(u"fraFattNamirial"_s);
    cmbTipoNam_ = nominato(new QComboBox, u"cmbTipoNam"_s);
    cmbTipoNam_->addItems({u"FattuaPA"_s, u"Versamo"_s, u"Dravenz"_s});
    // Adding items to an empty combo box selects the first one; -1 takes that back, so the user
    // has to choose a kind. TipoCambiato is connected further down and does not run for this
    // change.
    cmbTipoNam_->setCurrentIndex(-1);
    ucoDataRegFN_ = nominato(new ucoData, u"ucoDataRegFN"_s);
    ucoDataRegFN_->Anno = qint16(Globale::Run().AnnoCorrente);
    ucoIvaRegNam_ = nominato(new ucoIvaReg, u"ucoIvaRegNam"_s);
    ucoIvaRegNam_->FlagCF = u"C"_s;
    if (Globale::Run().cnAzienda) ucoIvaRegNam_->Apri();
    chkAggPrezzo_ = nominato(new QCheckBox(u"Aggiorna Prezzo"_s), u"chkAggPrezzo"_s);
    chkAggPrezzo_->setToolTip(
        u"FattPA: aggiorna prezzo unitario, prezzo totale e cliente su 'fatturazioneNamirial'"_s);
    chkMensile_ = nominato(new QCheckBox(u"Elaborazione Mensile"_s), u"chkMensile"_s);
    chkSoloDaFatt_ = nominato(new QCheckBox(u"Solo da Fatturare"_s), u"chkSoloDaFatt"_s);
    chkSoloDaFatt_->setChecked(true);
    txtAnno_ = nominato(new QLineEdit, u"txtAnno"_s);
    txtMese_ = nominato(new QLineEdit, u"txtMese"_s);
    fraMensile_ = nominato(new QGroupBox, u"fraMensile"_s);
    auto* lm = new QHBoxLayout(fraMensile_);
    auto* la = new QLabel(u"Anno"_s);
    la->setBuddy(txtAnno_);
    auto* lme = new QLabel(u"Mese"_s);
    lme->setBuddy(txtMese_);
    lm->addWidget(la);
    lm->addWidget(txtAnno_);
    lm->addWidget(lme);
    lm->addWidget(txtMese_);
    chkExcVelpa_ = nominato(new QCheckBox(u"Escludi Velpa"_s), u"chkExcVelpa"_s);
    chkExcAltri_ = nominato(new QCheckBox(u"Escludi Altri"_s), u"chkExcAltri"_s);
    chkExcCdL_ = nominato(new QCheckBox(u"Escludi CdL"_s), u"chkExcCdL"_s);
    chkRaggrVelpa_ = nominato(new QCheckBox(u"Raggruppa Velpa"_s), u"chkRaggrVelpa"_s);
    fraEscludi_ = nominato(new QGroupBox, u"fraEscludi"_s);
    auto* le = new QHBoxLayout(fraEscludi_);
    for (QCheckBox* c : {chkExcVelpa_, chkExcAltri_, chkExcCdL_, chkRaggrVelpa_}) le->addWidget(c);

    ucoTbFendriFattNamirial_ = nominato(new ucoToolbar, u"ucoTbFendriFattNamirial"_s);
    ucoTbFendriFattNamirial_->ButtonCustomAdd(u"Elabora"_s, u"Elabora"_s, u"Carica il file excel"_s);
    ucoTbFendriFattNamirial_->ButtonCustomAdd(u"Elimina"_s, u"Escludi tutto"_s,
                                              u"Assegna flag 'Escludi' a tutte le fatture"_s);
    // The work table it marks is made by "Elabora": off until a run filled it.
    ucoTbFendriFattNamirial_->ButtonDisable(u"Elimina"_s);
    ucoTbFendriFattNamirial_->ButtonCustomAdd(u"Fatture"_s, u"Fatture"_s, u"Genera Fatture Namirial"_s);
    ucoTbFendriFattNamirial_->ButtonCustomAdd(u"Excel"_s, u"Excel"_s,
                                              u"Esporta totali Namirial Mensilizzati"_s);
    lblShowNamirial_ = nominato(new QLabel, u"lblShowNamirial"_s);
    lblShowNamirial_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    dbgFattNamirial_ = nominato(new Grid, u"dbgFattNamirial"_s);
    Globale::ImpostaGriglia(*dbgFattNamirial_, true);
    // Pale red and pale yellow, stored in the grid's model before there are rows that refer to
    // them.
    for (auto [nome, colore] : {std::pair{kRosso, QColor(255, 192, 192)}, {kGiallo, QColor(255, 255, 128)}}) {
        GridAppearance a;
        a.back = colore;
        dbgFattNamirial_->model().appearances().insert(nome, a);
    }
    GridEvents& ev = dbgFattNamirial_->events();
    // Installed before the first load, so that the first rows are coloured too. The flag that
    // comes with the row is ignored.
    ev.initializeRow = [this](GridRow& r, bool) { InizializzaRiga(r); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // The line's customer in the customers window; the contracts tab read again after it.
    ev.doubleClickRow = [this](GridRow& r) {
        // A false result ends the handler with no reload. The contracts grid is looked up by type
        // in the same window at the moment of the click, so this tab holds no pointer to it and
        // also works in a window without one.
        if (!Globale::ApriCliFor(r.value(u"Codice"_s).toString())) return;
        if (QWidget* w = window())
            if (auto* g = w->findChild<GrigliaContratti*>()) g->CaricaGrigliaContratti();
    };

    auto* campi = new QGridLayout;
    auto campo = [&](int riga, const QString& etichetta, QWidget* w) {
        auto* l = new QLabel(etichetta);
        l->setBuddy(w);
        campi->addWidget(l, riga, 0);
        campi->addWidget(w, riga, 1);
    };
    auto* lt = new QLabel(u"Tipo"_s);
    lt->setBuddy(cmbTipoNam_);
    campi->addWidget(lt, 0, 0);
    campi->addWidget(cmbTipoNam_, 0, 1);
    campo(1, u"Data Reg."_s, ucoDataRegFN_);
    campo(2, u"Registro IVA"_s, ucoIvaRegNam_);
    auto* opzioni = new QHBoxLayout;
    // The casts give the braced list one element type; it cannot be deduced from a mix of pointer
    // types.
    for (QWidget* w : {static_cast<QWidget*>(chkAggPrezzo_), static_cast<QWidget*>(chkMensile_),
                       static_cast<QWidget*>(fraMensile_), static_cast<QWidget*>(chkSoloDaFatt_),
                       static_cast<QWidget*>(fraEscludi_)})
        opzioni->addWidget(w);
    opzioni->addStretch();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ucoTbFendriFattNamirial_);
    l->addLayout(campi);
    l->addLayout(opzioni);
    l->addWidget(lblShowNamirial_);
    // The stretch of 1 gives the spare height to the grid.
    l->addWidget(dbgFattNamirial_, 1);

    connect(cmbTipoNam_, &QComboBox::currentIndexChanged, this, &SchedaConsumi::TipoCambiato);
    // clicked follows the user's action and not a setChecked in code. The working year is proposed
    // only when the field is blank, so a year already typed stays.
    connect(chkMensile_, &QCheckBox::clicked, this, [this](bool spuntato) {
        if (spuntato && txtAnno_->text().trimmed().isEmpty())
            txtAnno_->setText(QString::number(Globale::Run().AnnoCorrente));
    });
    connect(ucoTbFendriFattNamirial_, &ucoToolbar::ButtonClick, this, [this](const QString& chiave) {
        // Qt does not support exceptions that leave a slot and pass through its event loop, so
        // those raised by a button's work end here and the methods behind the buttons need no
        // catch of their own.
        try {
            Pulsante(chiave);
        } catch (const std::exception& e) {
            Errori::Confine(e, u"SchedaConsumi"_s);
        }
    });
}

// Index 2 hides the monthly and exclusion options; 0, 1 and the unchosen -1 show them. Hiding a
// frame also hides the fields inside it.
void SchedaConsumi::TipoCambiato(int indice) {
    const bool visibile = indice != 2;
    fraEscludi_->setVisible(visibile);
    fraMensile_->setVisible(visibile);
    chkMensile_->setVisible(visibile);
}

// The letter that both the generation and the export receive: index 0 gives F, 1 gives P and the
// rest S.
QString SchedaConsumi::tipoGenerazione() const {
    const int i = cmbTipoNam_->currentIndex();
    return i == 0 ? u"F"_s : i == 1 ? u"P"_s : u"S"_s;
}

// The key chooses the action, not the caption: Elimina is the button labelled "Escludi tutto",
// which marks the lines and does not delete them.
void SchedaConsumi::Pulsante(const QString& chiave) {
    if (chiave == u"Elabora")
        Elabora();
    else if (chiave == u"Elimina")
        EscludiTuttoNamirial();
    else if (chiave == u"Fatture")
        GeneraFattureNamirialDaFinestra();
    else if (chiave == u"Excel")
        EsportaDaFatturare(tipoGenerazione(), this);
}

// ElaboraFattureNamirial takes no arguments, so what it needs from the form is set on f first.
// TipoFatt is the bare index of the combo box, and a blank year or month arrives as 0.
void SchedaConsumi::Elabora() {
    claFendriFatt f;
    f.DataReg = ucoDataRegFN_->Value().toDate();
    f.TipoFatt = cmbTipoNam_->currentIndex();
    f.FlExcOPI = chkExcVelpa_->isChecked();
    f.FlSoloDaF = chkSoloDaFatt_->isChecked();
    f.FlAggPrezzo = chkAggPrezzo_->isChecked();
    f.FlMensile = chkMensile_->isChecked();
    f.Anno = numero(txtAnno_);
    f.Mese = numero(txtMese_);
    QString esito;
    {
        Clessidra c;
        esito = f.ElaboraFattureNamirial();
    }
    // An empty string means success. Otherwise the grid keeps the rows it showed and the Elimina
    // button keeps its state.
    if (esito.isEmpty()) {
        ucoTbFendriFattNamirial_->ButtonEnable(u"Elimina"_s);
        CaricaGrigliaNamirial();
    }
}

// Rebuilds the band, reloads the rows and writes the totals into the caption from a second query.
// It is called after a run, after excluding everything and before generating, since the table may
// have changed at those points. Without a connection it returns and leaves grid and tag as they
// were.
void SchedaConsumi::CaricaGrigliaNamirial() {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    Clessidra clessidra;
    GridBand b;
    b.key = u"TmpFattNamirial"_s;
    b.select = u"SELECT * FROM TmpFattNamirial"_s;
    b.orderBy = u"ID"_s;
    b.table = u"TmpFattNamirial"_s;
    b.keyColumns = {u"ID"_s};
    b.columns = colonneConsumi();
    dbgFattNamirial_->setBands({b});
    Globale::ImpostaGriglia(*dbgFattNamirial_, true);
    // The last argument is the change right given to the constructor; the two before it stay false
    // whatever the rights are.
    dbgFattNamirial_->model().setAllowed(0, false, false, modifica_);
    dbgFattNamirial_->load(*c);
    Globale::OrdinaColonne(*dbgFattNamirial_, 0);
    // Cleared before the early returns below, so that an empty table leaves it empty and
    // GeneraFattureNamirialDaFinestra refuses to go on.
    dbgFattNamirial_->tag.clear();
    if (dbgFattNamirial_->model().rowCount() == 0) {
        dbgFattNamirial_->setCaption(QString());
        return;
    }
    const Dialect& d = c->dialect();
    // One pass gives both the totals and the excluded part. COALESCE makes a null amount or
    // quantity count as 0. A null flEscludi fails the comparison and falls to ELSE, so that row
    // counts as not excluded. The amounts are summed through sumExact and read back as the raw
    // integers that Amount is built from.
    db::Query q = c->query(
        u"SELECT COUNT(*) AS NrCli, "_s + d.sumExact(u"COALESCE(ImportoTotale, 0)"_s) + u" AS ImpoTot, "_s +
        d.sumExact(u"CASE WHEN flEscludi <> 0 THEN COALESCE(ImportoTotale, 0) ELSE 0 END"_s) +
        u" AS ImpoExc, SUM(COALESCE(Quantita, 0)) AS QtaTot, SUM(CASE WHEN flEscludi <> 0 "
        "THEN COALESCE(Quantita, 0) ELSE 0 END) AS QtaExc FROM TmpFattNamirial"_s);
    if (!q.next()) return;
    const qint64 n = q.integer(u"NrCli"_s);
    if (n == 0) {
        dbgFattNamirial_->setCaption(u"Non ci sono Fatture da generare!"_s);
        return;
    }
    const auto testo = [](const Amount& a) { return a.toString(); };
    const qint64 qtaTot = qint64(q.real(u"QtaTot"_s)), qtaExc = qint64(q.real(u"QtaExc"_s));
    const Amount tot = Amount::fromRaw(q.integer(u"ImpoTot"_s)),
                 exc = Amount::fromRaw(q.integer(u"ImpoExc"_s));
    // The last pair of figures is derived, not queried: total less excluded. With rows of 100, 50
    // and 30 and the 50 excluded, TotImpo is 180, ExcImpo 50 and DaFImpo 130.
    dbgFattNamirial_->setCaption(u"Numero CliFor: "_s + QString::number(n) + u" - TotQta: "_s +
                                 QString::number(qtaTot) + u"  -  TotImpo:"_s + testo(tot) +
                                 u" - ExcQta: "_s + QString::number(qtaExc) + u"  -  ExcImpo:"_s +
                                 testo(exc) + u" - DaFQta: "_s + QString::number(qtaTot - qtaExc) +
                                 u"  -  DaFImpo:"_s + testo(tot - exc));
    // Reached only with at least one row. The count includes the excluded rows.
    dbgFattNamirial_->tag = QString::number(n);
}

// Red is tested first, so a note with both "Errore" and "Warning" is red. A Codice that is 0, null
// or not a number is red whatever the note says. The search respects upper and lower case. The
// last branch sets an empty name so that a row whose note no longer matches does not keep its
// former colour.
void SchedaConsumi::InizializzaRiga(GridRow& r) {
    const QString nota = r.value(u"Note"_s).toString();
    if (r.value(u"Codice"_s).toLongLong() == 0 || nota.contains(u"Errore"_s))
        r.setAppearance(kRosso);
    else if (nota.contains(u"Warning"_s))
        r.setAppearance(kGiallo);
    else
        r.setAppearance(QString());
}

// The marks are set through the connection and not in the grid, so the reload is what makes them
// visible and brings the caption's excluded totals up to date. No confirmation is asked.
void SchedaConsumi::EscludiTuttoNamirial() {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    claFendriFatt::EscludiTutteNamirial(*c);
    CaricaGrigliaNamirial();
}

// The order matters: the form is checked first, then pending edits are saved, then the saved rows
// are searched for errors, then the grid is reloaded for a current tag, and only then is the user
// asked. A failed step returns before the engine is called, so no invoice is generated.
void SchedaConsumi::GeneraFattureNamirialDaFinestra() {
    Prompt& p = Seams::prompt();
    // lblShow is the outcome label of the invoice-run panel, found by its object name. Clearing it
    // keeps an older outcome from being read as this run's. In a window without that label nothing
    // happens.
    if (QWidget* w = window())
        if (auto* l = w->findChild<QLabel*>(u"lblShow"_s)) l->clear();
    const int tipo = cmbTipoNam_->currentIndex();
    if (ucoIvaRegNam_->Text().isEmpty()) {
        p.message(u"Attenzione, inserire il registro IVA!"_s, Buttons::Ok, Icon::None);
        return;
    }
    // The monthly option serves Elabora alone; with it checked no invoices can be generated.
    if (chkMensile_->isChecked()) {
        p.message(u"Attenzione, elaborazione mensile non prevista per la fatturazione!"_s, Buttons::Ok,
                  Icon::None);
        return;
    }
    // Applies to the first kind only: index 0 requires chkExcVelpa_ to be checked, the other kinds
    // pass with either setting.
    if (tipo == 0 && !chkExcVelpa_->isChecked()) {
        p.message(u"Attenzione, elaborazione escludere fatturazione dell'Velpa e CdL!"_s, Buttons::Ok,
                  Icon::None);
        return;
    }
    if (!ucoDataRegFN_->Value().isValid()) {
        p.message(u"Attenzione, inserire la data di emissione delle fatture!"_s, Buttons::Ok, Icon::None);
        return;
    }
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    // An open cell editor is committed first, because its value has to be in the row before
    // updateData can save it. If the commit is refused the method stops, and the editor is tested
    // first so that nothing is committed when none is open.
    if (dbgFattNamirial_->isEditing() && !dbgFattNamirial_->commitEditor()) return;
    // The check that follows reads the table, so a mark still pending in the grid would be missed
    // without this save. Before the first load the grid has no bands and there is nothing to save.
    if (dbgFattNamirial_->model().bandCount() > 0 && !dbgFattNamirial_->updateData()) return;
    {
        // Only rows that are not excluded can block the run: a line with "Errore" in its note
        // passes once flEscludi is set and saved. One such line left unmarked stops the whole
        // generation, not just its own invoice.
        db::Query q = c->query(u"SELECT flEscludi, Note FROM TmpFattNamirial ORDER BY ID"_s);
        while (q.next())
            if (!q.flag(u"flEscludi"_s) && q.text(u"Note"_s).contains(u"Errore"_s)) {
                p.warning(u"Attenzione, La fatturazione "_s + (tipo == 0 ? u"Namirial"_s : u"Versamo"_s) +
                          u" contiene errori, impossibile continuare"_s);
                return;
            }
    }
    // Refreshes the tag as well as the rows. The tag may date from an earlier load, or be empty
    // because the grid was not loaded yet in this window.
    CaricaGrigliaNamirial();
    if (dbgFattNamirial_->tag.isEmpty()) {
        p.message(u"Attenzione, non ci sono fatture da generare!"_s, Buttons::Ok, Icon::None);
        return;
    }
    if (p.message(u"Confermi la generazione delle fatture?"_s, Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    // Declared outside the block because the numbers and warnings are read from the same object
    // after the run, while cl ends before any message is shown.
    claFendriFatt f;
    QString esito;
    {
        Clessidra cl;
        esito = f.GeneraFattureNamirial(ucoIvaRegNam_->Codice().toInt(), ucoDataRegFN_->Value().toDate(),
                                        tipoGenerazione(), QString(), 0);
    }
    if (!esito.isEmpty()) {
        p.warning(esito);
        return;
    }
    QString testo;
    // A MaxNumRegN of 0 means that nothing was numbered; the label then shows the warnings alone.
    // After 31 to 45 were numbered it names that range first.
    if (f.MaxNumRegN() != 0)
        testo = u"Generate fatture su "_s + ucoIvaRegNam_->Text() + u" dal nr. "_s +
                QString::number(f.MinNumRegN()) + u" al nr. "_s + QString::number(f.MaxNumRegN()) + u"\r\n"_s;
    testo += f.WarningDoc() + u"\r\n"_s;
    lblShowNamirial_->setText(testo.trimmed());
}

// Counts first, so that an empty result gives a message instead of an empty export window.
// Everything it needs comes from the arguments and the company connection, not from this tab's
// fields.
void SchedaConsumi::EsportaDaFatturare(const QString& tipo, QWidget* parent) {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    const QString sql = claFendriFatt::SqlDaFatturare(c->dialect());
    // The query is wrapped to count its rows, and its ordering is cut off because some databases
    // reject ORDER BY in a subquery. The cut is at the first " ORDER BY" in capitals, so the
    // engine's query must not have one earlier on, such as in a subquery of its own. If there is
    // none, indexOf gives -1 and left returns the whole text. tipo is passed as a parameter in
    // both uses.
    if (c->scalarInt(u"SELECT COUNT(*) FROM ("_s + sql.left(sql.indexOf(u" ORDER BY"_s)) + u") t"_s,
                     {tipo}) == 0) {
        Seams::prompt().error(u"Non esistono fatture selezionate da esportare!"_s);
        return;
    }
    frmExport f(parent);
    f.TipoExport = 1;
    // Names the two columns to be treated as amount and number. If the load returns false, the
    // window is not opened.
    if (!f.CaricaGriglia(
            sql, {{u"ImportoTotale"_s, TipoColonna::Importo}, {u"Quantita"_s, TipoColonna::Numero}}, {tipo}))
        return;
    // exec returns when the dialog is closed, so f can live on the stack.
    f.exec();
}
