// The journal entry window's search tab and the commands on the entry it lists:
// the search and its grid, loading the chosen entry into every tab, deleting
// it (or deleting it to enter it again), and its two prints.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/TestoRicerca.h"
#include "common/excel/Esportazione.h"
#include "common/excel/frmExport.h"
#include "common/report/frmCRV.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/CampoMascherato.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "journal_window/CancellazioneRegistrazione.h"
#include "journal_window/CaricamentoPN.h"
#include "journal_window/RicercaPN.h"
#include "journal_window/StampePN.h"
#include "journal_window/frmDettaglio.h"
#include "journal_window/frmPN.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"
#include "ui_frmPN.h"

#include <QIntValidator>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The search grid's band over a query (none yet: nothing to read).
GridBand bandaRicerca(const RicercaPN::Interrogazione& q = {}) {
    // The user's administrator flag goes into the band with the query. Called without a query it
    // gives the empty band that PreparaRicerca starts with and that CercaRegistrazioni puts back
    // after an error.
    return RicercaPN::Banda(q, Globale::Run().UtenteCorrente.FlAdmin);
}

// The three modes that count as an edit in progress. CercaRegistrazioni asks before dropping one
// of these; in the other modes it cancels without a question.
bool modifica(frmPN::Modo m) {
    return m == frmPN::Modo::Testata || m == frmPN::Modo::Righe || m == frmPN::Modo::Ripartizione;
}

// A date of the header shown only when set.
void mostraData(CampoMascherato* c, const QDate& d) {
    // 30/12/1899 is day zero of the OLE date count, so it is treated as no date: 31/12/1899 would
    // be shown, 30/12/1899 would not. An unset date leaves the field as it was instead of clearing
    // it.
    if (d.isValid() && d > QDate(1899, 12, 30)) c->Text(d.toString(u"dd/MM/yyyy"_s));
}

// The viewer of a print job, owned by the main window, without the group tree.
frmCRV* anteprima(const LavoroStampa& lavoro) {
    return Stampe::EseguiStampa(lavoro, Stampe::Destinazione::Anteprima, {}, frmMain::Corrente(), false)
        .visore;
}

QString importo(const Amount& a, int decimali = 2) {
    return a.format(decimali, false);
}

}  // namespace

// --- the search ---------------------------------------------------------------------------------

void frmPN::PreparaRicerca() {
    // Index -1 means no invoice register chosen. CercaRegistrazioni passes it on as RegFat, and
    // values from 0 up also bring the register's columns into view.
    ui_->cmbRegFatRic->setCurrentIndex(-1);
    // Nine digits at most, so a typed number stays below the int limit of 2147483647; elsewhere in
    // this window NumReg is read with toInt.
    ui_->txtNReg->setValidator(new QIntValidator(0, 999999999, ui_->txtNReg));
    ui_->txtDataDal->Anno = ui_->txtDataAl->Anno = qint16(Globale::Run().AnnoCorrente);
    Grid& g = *ui_->dbgRicerca;
    g.setBands({bandaRicerca()});
    Globale::ImpostaGriglia(g, false);
    g.setCaption({});
    GridEvents& ev = g.events();
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    // The two handlers work as a pair: rowsRead fetches the party names for a whole block of rows,
    // and initializeRow then takes each name from that store instead of querying row by row.
    ev.rowsRead = [this](const QVector<GridRow>& righe) { dbgRicerca_RowsRead(righe); };
    ev.initializeRow = [this](GridRow& r, bool) { dbgRicerca_InitializeRow(r); };
    ev.activeRowChanged = [this](GridRow& r) { dbgRicerca_ActiveRowChange(r); };
    ev.doubleClickRow = [this](GridRow&) {
        if (ui_->dbgRicerca->activeRow().isValid()) CaricaRegistrazione();
    };
    // Enter in the number or a date runs the search, for a user who may view.
    for (QLineEdit* t : {ui_->txtNReg, ui_->txtDataDal->casella(), ui_->txtDataAl->casella()})
        connect(t, &QLineEdit::returnPressed, this, [this] {
            if (pulsante(u"Trova"_s)->isVisible()) CercaRegistrazioni();
        });
}

// Turns the search fields into criteria, lets RicercaPN compose the query for the connection's
// dialect and loads the grid with it. Any open operation is closed first, because the list, and
// with it the active row, is about to change.
void frmPN::CercaRegistrazioni() {
    // During an edit the user is asked once; the search runs only when the edit
    // may go.
    if (modifica(modo_)) {
        // A refusal returns before anything is touched: both the edit and the present list stay as
        // they are.
        if (!Seams::prompt().yes(u"Vuoi annullare le modifiche apportate alla registrazione in corso?"_s))
            return;
        ImpostaStatoIniziale();
    } else {
        AnnullaOperazione();
    }
    Clessidra clessidra;
    Grid& g = *ui_->dbgRicerca;
    // While this is set, dbgRicerca_ActiveRowChange returns at once, so rows becoming active
    // during the load neither cancel operations nor change buttons, and dbgRicerca_InitializeRow
    // shows columns directly. Both catch blocks fall through to the reset at the end; a return
    // added inside the try would leave the handlers muted.
    ricercaInCorso_ = true;
    try {
        g.setCaption({});
        // The names belong to the previous list; rowsRead fills the store again as the new rows
        // arrive.
        anagraficheRicerca_.Clear();
        CriteriRicercaPN c;
        // Text that does not parse, an empty box included, becomes a null QDate instead of
        // stopping the search.
        c.DataDal = Date::parse(ui_->txtDataDal->Text()).value_or(QDate());
        c.DataAl = Date::parse(ui_->txtDataAl->Text()).value_or(QDate());
        // An empty box converts to 0, so no number and a typed 0 give the same criterion.
        c.NumReg = ui_->txtNReg->text().trimmed().toLongLong();
        c.Causale = ui_->ucoCausaliRic->Codice().trimmed();
        c.Descrizione = ui_->txtRicDescrizione->text();
        // A criterion whose control is hidden must not filter the list, even if the box is still
        // checked. isVisibleTo asks relative to this window, so the answer does not depend on the
        // window itself being on screen. The invoice register below follows the same rule and
        // falls back to -1.
        c.SplitPayment = ui_->chkSplitPaymentRic->isVisibleTo(this) && ui_->chkSplitPaymentRic->isChecked();
        c.RegIVA = ui_->ucoIvaRegRic->Codice().trimmed().toInt();
        c.RegFat = ui_->cmbRegFatRic->isVisibleTo(this) ? ui_->cmbRegFatRic->currentIndex() : -1;
        db::Connection& cn = Globale::ConnessioneEnte();
        const RicercaPN::Interrogazione q = RicercaPN::Componi(c, Globale::Run().AnnoCorrente, cn.dialect());
        g.setBands({bandaRicerca(q)});
        g.load(cn);
        // Over a long list the count is read once the first screen is shown, as the
        // grid reads it.
        g.whenCounted([&g] {
            // This callback has its own handler because it can run after CercaRegistrazioni has
            // returned, when the try block around the load no longer covers it.
            try {
                g.setCaption(u"Trovate:"_s + QString::number(g.model().topRowCount()) + u" registrazioni"_s);
            } catch (const std::exception& e) {
                Errori::Confine(e, u"CercaRegistrazioni"_s);
            }
        });
        // Done after setBands and load, since the columns to reveal belong to the band just
        // installed; applyColumns then puts the change into effect.
        if (c.RegFat >= 0) {
            for (const QString& k : RicercaPN::ColonneRegistroFatture())
                g.model().setColumnHidden(0, k, false);
            g.applyColumns();
        }
    } catch (const db::TestoRifiutato& e) {
        // Search text that was refused is something the user can correct, so its own message is
        // shown as a warning and the error handler is not involved.
        g.setBands({bandaRicerca()});
        Seams::prompt().warning(e.message());
    } catch (const std::exception& e) {
        // No result is kept: the grid is left empty.
        g.setBands({bandaRicerca()});
        Errori::Confine(e, u"CercaRegistrazioni"_s);
    }
    ricercaInCorso_ = false;
}

// Fills the name store that dbgRicerca_InitializeRow reads through Nome and CodiceFiscaleErrato.
void frmPN::dbgRicerca_RowsRead(const QVector<GridRow>& righe) {
    anagraficheRicerca_.Leggi(righe, Globale::ConnessioneEnte());
}

void frmPN::dbgRicerca_InitializeRow(GridRow& r) {
    try {
        if (r.value(u"FlStampa"_s).toBool())
            r.setMark(u"NumReg"_s, u"Immagine"_s, Globale::ListaImmagini().immagine(u"Lock"_s));
        // A null or non-numeric cell converts to 0, which stands for no party: such a row gets
        // neither a name nor a tax code mark.
        const int cf = r.value(u"CliFor"_s).toInt();
        if (cf != 0) {
            (void)r.setValue(u"DesCliFor"_s, anagraficheRicerca_.Nome(cf));
            if (ui_->cmbRegFatRic->currentIndex() >= 0 && anagraficheRicerca_.CodiceFiscaleErrato(cf))
                r.setMark(u"DesCliFor"_s, u"Immagine"_s, Globale::ListaImmagini().immagine(u"Annulla"_s));
        }
        // A column that some row needs is shown; while the view reads rows to paint
        // them the columns change afterwards.
        Grid& g = *ui_->dbgRicerca;
        auto mostra = [this, &g](const QString& k) {
            // The first row that needs a column reveals it; later rows leave here, so the layout
            // is not applied again for each of them.
            if (!g.model().columnHidden(0, k)) return;
            auto fai = [&g, k] {
                g.model().setColumnHidden(0, k, false);
                g.applyColumns();
            };
            // The deferred call runs after this method has ended, so the column key is captured by
            // value. Passing this as the context object makes Qt drop the call if the window is
            // destroyed first.
            if (ricercaInCorso_)
                fai();
            else
                QMetaObject::invokeMethod(this, fai, Qt::QueuedConnection);
        };
        if (r.value(u"FlSplitPayment"_s).toBool()) mostra(u"FlSplitPayment"_s);
        if (!GridBuffer::amountOf(r.value(u"TotIVA"_s)).isZero()) mostra(u"TotIVA"_s);
    } catch (const std::exception&) {
        // The row shows what it has.
    }
}

void frmPN::dbgRicerca_ActiveRowChange(const GridRow& r) {
    if (ricercaInCorso_ || !r.isValid()) return;
    try {
        // The operation on the previous row is cancelled before the buttons are set for the new
        // one. Of the two conditional buttons, OrdPag is only switched on here, while SchedaFPA is
        // set both ways.
        AnnullaOperazione();
        pulsante(u"Stampa"_s)->setEnabled(true);
        claAbilitazioni& abil = Globale::Abilitazioni();
        // The payment check comes last so that it runs only when the user may print and the
        // payment order is enabled.
        if (aut_.FlStampa && abil.StampaOrdinePagamento() &&
            ControllaPagamentoDocumento(r.value(u"NumReg"_s).toInt()))
            pulsante(u"OrdPag"_s)->setVisible(true);
        if (abil.FatturaPA())
            pulsante(u"SchedaFPA"_s)
                ->setVisible(aut_.FlStampa && !r.value(u"IDFatturaPA"_s).toString().trimmed().isEmpty());
    } catch (const std::exception&) {
        // The buttons keep their state.
    }
}

bool frmPN::ControllaPagamentoDocumento(int NumReg) {
    // The year is the run's current one, as in CaricaRegistrazione; deletion and the prints take
    // Anno from the row instead.
    return RicercaPN::ControllaPagamentoDocumento(Globale::Run().AnnoCorrente, NumReg);
}

void frmPN::EsportaRicerca() {
    GridModel& m = ui_->dbgRicerca->model();
    if (!m.isLoaded() || m.connection() == nullptr) return;  // no search run yet
    Globale::EsportaGriglia(m, 1, this);
}

// --- loading the chosen entry --------------------------------------------------------------

void frmPN::CaricaRegistrazione() {
    const GridRow r = ui_->dbgRicerca->activeRow();
    if (!r.isValid()) return;
    // The number is taken from the row before the window is reset, so the load does not depend on
    // what the reset does to the list.
    const int numReg = r.value(u"NumReg"_s).toInt();
    Clessidra clessidra;
    try {
        ImpostaStatoIniziale();
        if (CaricamentoPN::CaricaRegistrazione(doc_, Globale::Run().AnnoCorrente, numReg) !=
            CaricamentoPN::Esito::Caricata) {
            // A load that did not succeed may have filled part of the entry, so the window is
            // reset a second time instead of showing it.
            ImpostaStatoIniziale();
            return;
        }
        MostraRegistrazione();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"CaricaRegistrazione"_s);
    }
    doc_.flCaricamento = false;
}

void frmPN::MostraRegistrazione() {
    // A copy, so whatever the click handlers called below change in doc_.Testa does not alter the
    // stored values still to be shown. The three document totals further down are read from
    // doc_.Testa itself, after those handlers have run.
    const claPNTesta t = doc_.Testa;
    const claEnte& ente = Globale::Ente();
    const RunState& run = Globale::Run();

    ui_->txtNumReg->setText(QString::number(t.NumReg));
    mostraData(ui_->txtDataReg, t.DataReg);
    mostraData(ui_->txtDataDoc, t.DataDoc);
    ui_->txtNumDoc->setText(t.NumDoc);
    ui_->txtNumProtFat->setText(t.NumProtFat);
    mostraData(ui_->txtDataSca, t.DataSca);
    // The stored description, not one composed from the document.
    ui_->txtDescrizione->setText(t.Descrizione);
    flDescrizione_ = true;
    QString travaso = t.Travaso;
    ui_->lblTravaso->setVisible(!t.Travaso.trimmed().isEmpty());
    mostraData(ui_->txtDataComp, t.DataComp);
    if (!t.Causale.trimmed().isEmpty()) {
        causale_ = t.Causale.trimmed();
        ui_->ucoCausali->Codice(causale_);
        // An empty code after the assignment means the picker did not recognise it. The user is
        // warned, but causale_ keeps the stored code and loading goes on.
        if (ui_->ucoCausali->Codice().trimmed().isEmpty())
            Seams::prompt().warning(u"Attenzione, causale non codificata!"_s);
        if (causale_ == u"ST" || causale_ == u"GP") ui_->ucoCliFor->Enabled(true);
    }
    // This fills the protocol fields also for an entry without a VAT register; when RegIVA is set,
    // the block below writes the same two fields again.
    if (ente.FlNumProt && t.NumProt != 0) {
        ui_->txtNumProt->setText(QString::number(t.NumProt));
        mostraData(ui_->txtDataProt, t.DataProt);
    }
    if (t.FlRegFat) {
        ui_->chkRegFat->setVisible(true);
        ui_->chkRegFat->setChecked(true);
        ui_->txtNumRegFat->setText(QString::number(t.NumRegFat));
        // The stored number stays: none is proposed for a stored entry.
        ui_->txtNumRegFat->setProperty("Tag", u"-"_s);
        ui_->chkRegFatIVA->setChecked(t.FlRegFatIVA);
        ImpostaRegistroFatture();
    }
    ui_->txtIDFatturaPA->setText(t.IDFatturaPA);
    if (t.FlSplitPayment) {
        // setChecked does not emit clicked(), so the click handler is called by hand. The other
        // check boxes and options below that have a _Click method follow the same pattern, box
        // first and handler second.
        ui_->chkSplitPayment->setChecked(true);
        chkSplitPayment_Click();
    }
    idInvioCF_ = t.IdInvioCF;
    posInvioCF_ = t.PosInvioCF;

    if (t.RegIVA != 0) {
        ui_->chkIVA->setChecked(true);
        chkIVA_Click();
        if (Globale::SelezionaCombo(ui_->cmbIvaReg, u"Codice"_s, t.RegIVA) == EsitoSelezione::NonTrovato)
            Seams::prompt().warning(u"Attenzione, registro IVA non codificato!"_s);
        if (t.TipProt.trimmed() == u"F") {
            ui_->optIVA_1->setChecked(true);
            optIVA_Click();
        } else if (t.TipProt.trimmed() == u"N") {
            ui_->optIVA_2->setChecked(true);
            optIVA_Click();
        }
        mostraData(ui_->txtDataProt, t.DataProt);
        ui_->txtNumProt->setText(QString::number(t.NumProt));
        ui_->txtDataRif->Clear();
        // DataRif is a day number, not a QDate: values below 1 mean no date and leave the box as
        // just cleared.
        if (t.DataRif >= 1) ui_->txtDataRif->Text(claPNTesta::DaGiorno(t.DataRif).toString(u"dd/MM/yyyy"_s));
        // A stored "0" means no reference number and is shown as blank, like a zero year on the
        // next line.
        ui_->txtNumRif->setText(t.NumRif.trimmed() == u"0" ? QString() : t.NumRif);
        ui_->txtAnnoRif->setText(t.AnnoRif != 0 ? QString::number(t.AnnoRif) : QString());
        ui_->chkIvaSospesa->setChecked(t.FlIvaSospesa);
        chkIvaSospesa_Click();
        // Written after chkIvaSospesa_Click, which runs for both states of the box, so the stored
        // date is the last thing put in the field.
        if (t.FlIvaSospesa) mostraData(ui_->txtDataIvaSospesa, t.DataIvaSospesa);
        ui_->ucoCodTipoDoc->Codice(t.CodTipoDoc);
    }
    ui_->ucoCodECF->Codice(t.CodDL78);

    if (t.CliFor != 0) {
        cliFor_ = t.CliFor;
        ucoCliFor& cf = *ui_->ucoCliFor;
        (void)cf.Cerca(t.CliFor);
        // CodPag, and IdPaese further down, are read from the picker, so Cerca must have run for
        // this party first.
        codPag_ = cf.CodPag;
        if (ui_->fraECF->isVisibleTo(this) && ui_->ucoContratto->isVisibleTo(this)) {
            ui_->ucoContratto->Apri(cliFor_, true);
            if (t.Contratto < 1)
                ui_->ucoContratto->ClearAll();
            else
                ui_->ucoContratto->IdCIG = t.Contratto;
        }
        if (ui_->ucoCIG->isVisibleTo(this)) ui_->ucoCIG->Apri(cliFor_);
        if (ui_->ucoCUP->isVisibleTo(this)) ui_->ucoCUP->Apri(cliFor_, false, false, false, true);
        // An empty country code counts as not in the EU dictionary. In that case the document type
        // set from the header a few lines above is cleared again and its picker disabled.
        const bool ue = !cf.IdPaese.isEmpty() && Condivisa::DizPaesiUE().Exists(cf.IdPaese);
        ui_->ucoCodTipoDoc->Enabled(ue);
        if (!ue) ui_->ucoCodTipoDoc->Clear();
    }
    if (!t.CIG.isEmpty()) {
        ui_->ucoCIG->IdCIG = t.IdCIG;
        ui_->ucoCIG->CIG(t.CIG);
    } else {
        ui_->ucoCIG->ClearAll();
    }
    if (!t.CUP.isEmpty())
        ui_->ucoCUP->CUP(t.CUP);
    else
        ui_->ucoCUP->ClearAll();

    if (t.FlRitenuta) {
        if (t.CollProf != 0) ui_->ucoCollProf->Codice(t.CollProf);
        ui_->chkRitenuta->setChecked(true);
        chkRitenuta_Click();
        // A Tributo that is not in the list gives index -1, which leaves the combo with nothing
        // selected.
        ui_->cmbTributo->setCurrentIndex(ui_->cmbTributo->findText(t.Tributo, Qt::MatchExactly));
        ui_->txtRitenuta->setText(importo(t.Ritenuta));
        ui_->txtCassaPrevidenza->setText(importo(t.CassaPrevidenza, 3));
        ui_->txtINPS->setText(importo(t.INPS));
        mostraData(ui_->txtDataPagRA, t.DataPagRA);
        mostraData(ui_->txtDataVerRA, t.DataVerRA);
    }
    ui_->ucoCausali->Enabled(run.FlCoGe);

    // Attachments.
    ui_->ucoDocumenti->Codice = CaricamentoPN::ChiaveAllegati(run.AnnoCorrente, t.NumReg);
    ui_->ucoDocumenti->CliFor = ui_->ucoCliFor->Codice;
    ui_->ucoDocumenti->Procedura = u"MnuPN"_s;
    ui_->ucoDocumenti->Apri();

    // Totals of the document and of the withholding (as computed from the rows).
    const std::pair<const char*, Amount> totali[] = {
        {"txtTotDoc", doc_.Testa.TotDoc},
        {"txtTotIVA", doc_.Testa.TotIVA},
        {"txtTotImp", doc_.Testa.TotDoc - doc_.Testa.TotIVA},
    };
    // The boxes are found by object name, and qobject_cast gives null for a missing or different
    // widget, which is skipped. A control renamed in the form would therefore stay empty without a
    // compile error. Example: TotDoc 122.00 and TotIVA 22.00 put 100.00 in txtTotImp.
    for (const auto& [nome, valore] : totali)
        if (auto* c = qobject_cast<QLineEdit*>(controllo(QString::fromLatin1(nome))))
            c->setText(Globale::TestoEuro(valore));
    if (t.FlRitenuta) {
        const std::pair<const char*, Amount> ra[] = {{"txtTotNS", t.TotNS},
                                                     {"txtTotSpeseAnalitiche", t.TotSpeseAnalitiche},
                                                     {"txtTotCassa", t.TotCassa},
                                                     {"txtTotINPS", t.TotINPS},
                                                     {"txtTotINPSEnte", t.TotINPSEnte},
                                                     {"txtTotSpese", t.TotSpese},
                                                     {"txtTotImpRA", t.TotImpRA},
                                                     {"txtTotRA", t.TotRA},
                                                     {"txtTotAddReg", t.TotAddReg},
                                                     {"txtTotAddCom", t.TotAddCom}};
        for (const auto& [nome, valore] : ra)
            if (auto* c = qobject_cast<QLineEdit*>(controllo(QString::fromLatin1(nome))))
                c->setText(importo(valore));
    }
    // Any non-zero amount counts as paid, a negative one too. The flag also decides, further down,
    // whether the paying entries are looked up and whether the payment order button appears.
    const bool pagato = !t.TotPag.isZero();
    if (auto* c = qobject_cast<QLineEdit*>(controllo(u"txtTotPag"_s))) {
        c->setText(pagato ? Globale::TestoEuro(t.TotPag) : QString());
        c->setVisible(pagato);
    }
    if (QWidget* l = controllo(u"lblTotPag"_s)) l->setVisible(pagato);

    // The rows' transfer marks under the header's.
    for (GridRow r : doc_.Righe.topRows()) {
        const QString tr = r.value(u"Travaso"_s).toString();
        // Blank marks add no line: a header mark "A" with row marks "", "B" gives "A" and "B" on
        // two lines.
        if (!tr.trimmed().isEmpty()) travaso += u"\n"_s + tr;
    }
    ui_->lblTravaso->setText(travaso);
    if (doc_.FlVarRes) {
        ui_->chkVarRes->setChecked(true);
        chkVarRes_Click();
    }
    MostraColonneRighe();

    // A paid document without due-date rows shows on tab 4 the entries that pay it.
    if (pagato && doc_.RigheEC.topRowCount() == 0) doc_.flRiferimenti = doc_.CaricaRiferimentiPagamento();

    // Consultation: the entry is locked when printed in the journal book or
    // transferred from the member register.
    ImpostaConsultazione(t.FlStampa || t.Travaso.startsWith(u"Lumo"_s, Qt::CaseInsensitive));
    MostraSaldi();
    ImpostaSemafori();
    // The same button that dbgRicerca_ActiveRowChange can show, decided here from the loaded
    // entry's paid total instead of a query.
    if (pagato && Globale::Abilitazioni().StampaOrdinePagamento() && aut_.FlStampa)
        pulsante(u"OrdPag"_s)->setVisible(true);
}

// --- deletion and re-insertion ---------------------------------------------------------------

void frmPN::CancellaRegistrazione(bool reinserisci) {
    const GridRow r = ui_->dbgRicerca->activeRow();
    if (!r.isValid()) return;
    const int anno = r.value(u"Anno"_s).toInt();
    const int numReg = r.value(u"NumReg"_s).toInt();
    // Read from the window's VAT fields, not from the list row, and before anything below resets
    // them. Without the VAT box checked a null date is passed.
    const QDate dataProt =
        ui_->chkIVA->isChecked() ? Date::parse(ui_->txtDataProt->Text()).value_or(QDate()) : QDate();
    Clessidra clessidra;
    try {
        // Any outcome other than Cancellata leaves the window and the list untouched.
        if (CancellazioneRegistrazione::Cancella(anno, numReg, reinserisci, dataProt) !=
            CancellazioneRegistrazione::Esito::Cancellata)
            return;
        ui_->ucoDocumenti->Clear();
        if (!reinserisci) {
            // After a plain deletion the window is reset first, then the search runs again from
            // its fields so that the deleted entry leaves the list.
            ImpostaStatoIniziale();
            CercaRegistrazioni();
            return;
        }
        // The entry's header and rows become a new entry under the same number;
        // the allocation is made again after the rows are confirmed.
        doc_.CreaGrigliaCdC();
        doc_.CreaGrigliaRigheCdC();
        doc_.CreaGrigliaEC();
        doc_.CreaGrigliaRigheEC();
        doc_.CreaGrigliaImpegni();
        doc_.CreaGrigliaRigheImp();
        doc_.CreaGrigliaAccertamenti();
        doc_.CreaGrigliaRigheAcc();
        doc_.CreaGrigliaMR();
        doc_.CreaGrigliaRigheMR();
        // The progress flags go back together with the grids just rebuilt; left set, they would
        // describe allocations the new entry does not have yet. Testa and Righe are deliberately
        // not rebuilt here, since they carry the content over.
        doc_.flCdC = doc_.flScadenze = doc_.flPagamenti = doc_.flImpegni = doc_.flAccertamenti =
            doc_.flCassa = false;
        doc_.RigheECCaricate.RemoveAll();
        // Both must be in place before ImpostaInserimento runs. The number is the one read from
        // the row before the deletion.
        doc_.Testa.flNew = true;
        doc_.Testa.NumReg = numReg;
        ImpostaInserimento(true);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"CancellaRegistrazione"_s);
    }
}

// --- prints ----------------------------------------------------------------------------------

frmCRV* frmPN::StampaRegistrazione() {
    // Works from the list row alone, so the entry need not be loaded in the tabs. Without an
    // active row the result is null, which callers must expect.
    const GridRow r = ui_->dbgRicerca->activeRow();
    if (!r.isValid()) return nullptr;
    Clessidra clessidra;
    return anteprima(StampePN::LavoroRegistrazione(r.value(u"Anno"_s).toInt(), r.value(u"NumReg"_s).toInt()));
}

frmCRV* frmPN::StampaOrdPag() {
    GridRow r = ui_->dbgRicerca->activeRow();
    if (!r.isValid()) return nullptr;
    Clessidra clessidra;
    // LavoroOrdPag returns the number through this variable; 0 means there is none to show. The
    // list is updated even when no print job comes back, in which case the method returns null.
    int numero = 0;
    const std::optional<LavoroStampa> lavoro =
        StampePN::LavoroOrdPag(r.value(u"Anno"_s).toInt(), r.value(u"NumReg"_s).toInt(), numero);
    // The list shows the number the entry now has.
    if (numero != 0) r.show(u"NumOrdPag"_s, numero);
    return lavoro ? anteprima(*lavoro) : nullptr;
}
