// The editor's modes, the header save, the row checks, the toolbar commands the
// host forwards and the deletion of a row or of a whole record.

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "budget/frmPrevImpAcc.h"
#include "commitments/CelleImpAcc.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/claAccRiga.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpRiga.h"
#include "commitments/claImpegno.h"
#include "commitments/ucoImpAcc.h"
#include "common/db/Revisione.h"
#include "common/grid/ValoriDocumento.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "common/widgets/Grid.h"
#include "parties/ServizioVendamo.h"
#include "parties/claAlbo.h"
#include "shell/claAbilitazioni.h"
#include "ui_ucoImpAcc.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

using celle_impacc::kCrLf;

using valori_documento::intero;

using celle_impacc::importo;

// An invalid date gives an empty string, so a caller can pass on "no date" without a test of its
// own; 5 March 2024 gives "05/03/2024".
QString testoDataGiorno(const QDate& d) {
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// True only for an explicit Yes; whatever else the prompt returns counts as a refusal.
bool si(const QString& testo, Icon icona = Icon::Question) {
    return Seams::prompt().message(testo, Buttons::YesNo, icona, Globale::TitoloApplicazione()) ==
           Answer::Yes;
}

void avviso(const QString& testo) {
    Seams::prompt().warning(testo, Globale::TitoloApplicazione());
}

void erroriRiga(const QString& righe) {
    avviso(u"Attenzione, la riga contiene errori:"_s + kCrLf + righe);
}

db::Connection& connessione() {
    return *Globale::Run().cnAzienda;
}

// The amount of a header of either side, recomputed from its rows without storing.
Amount importoTesta(Lato lato, int anno, int numero) {
    // An outcome other than Elaborato gives a zero Amount, the same value as a header whose rows
    // add up to nothing.
    if (lato == Lato::Impegni) {
        claImpegno t;
        return t.Elabora(anno, numero, false) == claImpegno::EsitoElabora::Elaborato ? t.Impegnato : Amount();
    }
    claAccertamento t;
    return t.Elabora(anno, numero, false) == claAccertamento::EsitoElabora::Elaborato ? t.Accertato
                                                                                      : Amount();
}

// A twin row of a partita di giro, the row of the other side whose PdG columns
// hold the key of a row of this side.
struct Gemello {
    // The three numbers together are the key of the twin row; eliminaRiga reads a zero year as "no
    // twin".
    int anno = 0, numero = 0, progressivo = 0;
};

// Every command closes the availability pop-up.
void chiudiDisponibilita() {
    // Caricata gives the pop-up only if it is loaded, so nothing is created just to be closed.
    if (frmPrevImpAcc* p = frmPrevImpAcc::Caricata()) p->close();
}

}  // namespace

// The word is also a command key: ButtonMenuClick compares the menu's key with it to start a new
// header. Changing it for the sake of a message would disconnect that menu item.
QString ucoImpAcc::parola() const {
    return lato_.commitments ? u"Impegno"_s : u"Accertamento"_s;
}

// ---------------------------------------------------------------------------------
// Modes

void ucoImpAcc::ImpostaStato(const QString& codice) {
    // While the flag is up ucoStato_Change returns at once, so a state set by the editor neither
    // rewrites the number box nor raises the error meant for a choice of the user.
    impostaStato_ = true;
    ui_->ucoStato->Codice(codice);
    impostaStato_ = false;
}

// A residual is held in state "P" with the state combo locked; a commitment also loses its
// validity dates, whose boxes stay locked until the tick goes. The number of the residual can be
// typed only while the tick is on.
void ucoImpAcc::chkResiduo_Click(bool spuntato) {
    try {
        ImpostaStato(spuntato ? u"P"_s : QString());
        ui_->ucoStato->Enabled(!spuntato);
        if (lato_.commitments) {
            ui_->ucoDataValDa->Enabled(!spuntato);
            ui_->ucoDataValA->Enabled(!spuntato);
            if (spuntato) {
                ui_->ucoDataValDa->Clear();
                ui_->ucoDataValA->Clear();
            }
        } else if (!spuntato) {
            ui_->txtNumRegRes->clear();
        }
        ui_->txtNumRegRes->setEnabled(spuntato);
        // With FlNumRes the proposed number depends on the tick, so it is asked for again. The box
        // and numeroProposto_ must change together, because SalvaTesta compares them to tell a
        // proposal from a typed number. During a load the box belongs to the record being shown
        // and is left alone.
        if (Globale::Ente().FlNumRes && !caricamento_) {
            numeroProposto_ = DocumentoImpAcc::NumeroProposto(connessione(), lato_.dati.lato,
                                                              Globale::Run().AnnoCorrente, spuntato);
            ui_->txtNumReg->setText(QString::number(numeroProposto_));
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

// Provisional commitments count downwards from -1, below every definitive number.
void ucoImpAcc::ucoStato_Change() {
    if (!lato_.commitments || caricamento_ || impostaStato_) return;
    try {
        const QString codice = ui_->ucoStato->Codice();
        // The loaded number alone does not prove that a record is stored: NuovaTesta puts the
        // proposed number in numRegCaricato_ for a new commitment, hence the test of nuovoRecord_
        // as well.
        const bool esistente = !nuovoRecord_ && numRegCaricato_ != 0;
        if (codice == u"X") {
            if (!esistente) {
                // With -3 as the lowest number in use the box gets -4; with a lowest number of 0
                // or 12 the countdown starts at -1.
                const int minimo = static_cast<claImpegno&>(*testa_).MinNumReg();
                ui_->txtNumReg->setText(QString::number(minimo < 0 ? minimo - 1 : -1));
            } else if (numRegCaricato_ < 0) {
                ui_->txtNumReg->setText(QString::number(numRegCaricato_));
            } else {
                // A stored commitment with a positive number cannot become provisional. The combo
                // goes back to the Stato the header row was read with, or to empty when the grid
                // has no header row, through ImpostaStato so that this handler does not run again.
                Seams::prompt().error(u"Operazione non consentita su impegni esistenti!"_s,
                                      Globale::TitoloApplicazione());
                GridModel& m = dbg_->model();
                ImpostaStato(m.topRowCount() > 0 ? m.topRow(0).original(u"Stato"_s).toString() : QString());
            }
        } else if (esistente && numRegCaricato_ > 0) {
            // Another state on a stored, definitive commitment puts its own number back in the
            // box. A stored provisional one is not touched here and keeps its negative number
            // until the save.
            ui_->txtNumReg->setText(QString::number(numRegCaricato_));
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

// The visibility of the members' box and the party of the attachments follow every change on the
// assessment side. The rest runs once each time the picker raises FlCliFor, which is lowered here
// so that a later change without a new choice does not repeat the warnings.
void ucoImpAcc::ucoCliFor_Change() {
    ucoCliFor& cf = *ui_->ucoCliFor;
    if (!lato_.commitments) {
        ui_->txtIscritti->setVisible(cf.FlOrdine);
        ui_->lblIscritti->setVisible(cf.FlOrdine);
        ui_->ucoDocumenti->CliFor = cf.Codice;
    }
    if (!cf.FlCliFor) return;
    cf.FlCliFor = false;
    // The lock is applied once, at the first change after the flag went up; NuovaTesta enables the
    // picker again for a new record.
    if (movimentiConAnagrafica_) {
        cf.Enabled(false);
        movimentiConAnagrafica_ = false;
    }
    if (!lato_.commitments) return;
    // Only a CIG with an IdCIG is tied to a party and dropped when the party changes; a code that
    // was just typed has IdCIG 0 and stays. The CUP below is judged by its text instead, so a
    // typed one is compared too.
    if (ui_->ucoCIG->IdCIG != 0 && cf.Codice != ui_->ucoCIG->CliFor) {
        avviso(u"Attenzione, occorre reinserire il CIG!"_s);
        ui_->ucoCIG->ClearAll();
    }
    if (!ui_->ucoCUP->Text().isEmpty() && cf.Codice != ui_->ucoCUP->CliFor) {
        avviso(u"Attenzione, occorre reinserire il CUP!"_s);
        ui_->ucoCUP->ClearAll();
    }
    ui_->ucoDocumenti->CliFor = cf.Codice;
}

// The earliest date among the documents linked to the active row's start row
// (its row, or the header's first row): the row's own date, then the dates of
// every document under it, whatever its band.
QString ucoImpAcc::DataMinimaCollegati() const {
    GridRow inizio = dbg_->activeRow();
    // With no active row the result is an empty string, the same as when no valid date is found.
    if (!inizio.isValid()) return {};
    while (inizio.band() > Righe) inizio = inizio.parent();
    // From the header only its first row is taken as the start, so the documents under the other
    // rows do not count.
    if (inizio.band() == Testa) {
        const QVector<GridRow> righe = inizio.children(Righe);
        if (!righe.isEmpty()) inizio = righe.front();
    }
    // A header without rows starts with an invalid date, which the loop below replaces with the
    // first valid one it meets.
    QDate minima = inizio.band() == Righe ? inizio.value(chiaveData_).toDate() : QDate();
    const int bande = dbg_->model().bandCount();
    for (int b = inizio.band() + 1; b < bande; ++b) {
        // Only the bands directly under the start row are walked. The cost-centre band is one of
        // them but holds shares of the amount, not documents, so it is passed over.
        if (dbg_->model().band(b).parent != inizio.band()) continue;
        if (b == CentriCosto) continue;
        const QString colonna = b == Righe ? chiaveData_ : u"DataReg"_s;
        for (const GridRow& figlia : inizio.children(b)) {
            const QDate d = figlia.value(colonna).toDate();
            // For a row dated 10/03/2024 with an order of 05/03/2024 and a registration of
            // 20/03/2024 the result is "05/03/2024"; invalid dates never win.
            if (d.isValid() && (!minima.isValid() || d < minima)) minima = d;
        }
    }
    return testoDataGiorno(minima);
}

// ---------------------------------------------------------------------------------
// Header save

void ucoImpAcc::SalvaTesta() {
    // The cell being edited is committed first, because the checks below read dates from the grid
    // through DataMinimaCollegati.
    dbg_->commitEditor();
    FlSalva = true;
    try {
        const int anno = Globale::Run().AnnoCorrente;
        const QString numeroTesto = ui_->txtNumReg->text().trimmed();
        const int numeroBox = numeroTesto.toInt();
        // The document as the header fields show it: the one the editor holds (read
        // with the grid, so that the save refuses a document saved elsewhere since),
        // a new one left to the save to number unless the box holds a number other
        // than the one proposed.
        DocumentoImpAcc& doc = *documento_;
        if (nuovoRecord_)
            doc.Nuovo();
        else if ((doc.FlNuovo || doc.Testa.Anno != anno || doc.Testa.NumReg != numeroBox) &&
                 !doc.Carica(anno, numeroBox))
            return;
        TestataImpAcc& t = doc.Testa;
        t.Anno = anno;
        // Zero asks the save for a number. If 125 was proposed and the box still says 125, the
        // document goes in with 0 and takes the number the save assigns; if the user typed 130,
        // 130 is passed on. A stored record passes the number in its box.
        t.NumReg = nuovoRecord_ && numeroBox == numeroProposto_ ? 0 : numeroBox;
        t.FlResiduo = ui_->chkResiduo->isChecked();
        t.NumRegRes = ui_->txtNumRegRes->text().trimmed().toInt();
        t.DataReg = ui_->ucoDataReg->Value().toDate();
        t.Delibera = ui_->ucoDelibera->Text();
        t.Descrizione = ui_->txtDescrizione->text();
        t.Note = ui_->txtNote->text();
        // A negative code of the picker is stored as 0, meaning no party.
        t.CliFor = std::max(ui_->ucoCliFor->Codice, 0);
        t.Stato = ui_->ucoStato->Codice();
        t.FlChiuso = ui_->chkChiuso->isChecked();
        t.NumDel = ui_->txtNumDel->text();
        t.DataDel = ui_->ucoDataDel->Value().toDate();
        // An empty box leaves the determination the document already holds; a filled one is tied
        // to the current year.
        if (!ui_->txtDeterminazione->text().trimmed().isEmpty()) {
            t.Determinazione = ui_->txtDeterminazione->text().trimmed().toInt();
            t.AnnoD = anno;
        }
        if (lato_.commitments) {
            t.DataIni = ui_->ucoDataValDa->Value().toDate();
            t.DataFin = ui_->ucoDataValA->Value().toDate();
            t.CIG = ui_->ucoCIG->Text().trimmed();
            t.IdCIG = ui_->ucoCIG->IdCIG;
            t.CUP = ui_->ucoCUP->Text().trimmed();
        } else {
            t.DataSca = ui_->ucoDataSca->Value().toDate();
            const int iscritti = ui_->txtIscritti->text().trimmed().toInt();
            if (iscritti != 0) t.Iscritti = iscritti;
        }
        // The context carries what the document cannot tell from its own fields: toInt has already
        // turned an empty number box into 0, and the dates of the linked documents are in the
        // grid.
        DocumentoImpAcc::ContestoEditore contesto;
        contesto.NumeroMancante = numeroTesto.isEmpty();
        contesto.StatoMancante = ui_->ucoStato->Text().trimmed().isEmpty();
        // A new record has no linked documents yet, so no minimum date applies to it.
        if (!nuovoRecord_) contesto.DataMinimaCollegati = DataMinimaCollegati();
        if (FlDeterminazioni) contesto.CliForDetermina = CodCliFor;
        QString e;
        if (!doc.ControllaTestata(contesto, e)) {
            erroriRiga(e);
            FlSalva = false;
            return;
        }
        // The commitment's rows follow the header's date and competence years,
        // unless rows were added since the last save.
        doc.AllineaRighe = lato_.commitments && !righeAggiunte_;
        doc.RegistraModifiche = false;
        // The save may change the state itself; the value sent is kept so that the combo is
        // updated only if the stored one differs.
        const QString statoPrima = t.Stato;
        QString msg;
        const bool salvato = doc.Salva(msg);
        doc.AllineaRighe = false;
        doc.RegistraModifiche = true;
        if (!salvato) {
            // The held document goes back to what is stored, its stamp kept.
            const qint64 letta = doc.Revisione();
            if (nuovoRecord_ || !doc.Carica(anno, numeroBox)) doc.Nuovo();
            // Carica has just taken the stamp now in the database. Putting back the one read with
            // the grid means that a second attempt is still refused if somebody else saved the
            // document meanwhile, instead of overwriting that work.
            doc.ImpostaRevisione(letta);
            Seams::prompt().error(msg, Globale::TitoloApplicazione());
            FlSalva = false;
            return;
        }
        const int numero = doc.Testa.NumReg;
        // The grid is read again only when it may differ from what is stored: a new record, a
        // number given by the save, or rows realigned to the header. Otherwise the grid on screen
        // stays as it is.
        bool ricarica = nuovoRecord_ || numero != numeroBox || doc.RigheAllineate();
        if (doc.Testa.Stato != statoPrima) ImpostaStato(doc.Testa.Stato);
        nuovoRecord_ = false;
        testaModificata_ = false;
        // The number has to be in numReg_, and nuovoRecord_ down, before CaricaImpegni, which
        // loads the record by them.
        numReg_ = numero;
        ui_->txtNumReg->setText(QString::number(numero));
        if (ricarica) CaricaImpegni();
        // Whether a record is a residual is decided while it is new; NuovaTesta opens the box and
        // the first save closes it.
        ui_->chkResiduo->setEnabled(false);
        righeAggiunte_ = false;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        FlSalva = false;
    }
}

// ---------------------------------------------------------------------------------
// Row checks

void ucoImpAcc::ControllaRiga(GridRow& riga, bool& cancel) {
    // Besides cancel, the outcome goes into FlSalva: the command "Salva" makes the grid leave its
    // active row, which leads here, and goes on to the header only if FlSalva is still up.
    FlSalva = true;
    const auto rifiuta = [&] {
        cancel = true;
        FlSalva = false;
    };
    try {
        QString e;
        if (riga.band() == Righe) {
            // The zero amount is confirmed before the engine's check, so a No costs the user no
            // further messages.
            if (lato_.commitments && importo(riga, chiaveImporto_).isZero() &&
                !si(u"Confermi l'importo impegnato pari a zero?"_s))
                return rifiuta();
            DocumentoImpAcc::ContestoRiga contesto;
            contesto.DataTesta = riga.parent().value(u"DataReg"_s).toDate();
            contesto.Residuo = testaResiduo(riga);
            contesto.DataMinimaCollegati = DataMinimaCollegati();
            DocumentoImpAcc::EsitoRigaEditore esito;
            const bool valida = documento_->ControllaRigaEditore(riga, contesto, e, esito);
            // The row check can bring the header to state "P"; the combo follows without
            // ucoStato_Change taking it for a choice of the user.
            if (esito.Perfezionato) ImpostaStato(u"P"_s);
            // The engine's question is asked only for a row without errors. A No keeps the user on
            // the row without a further message, since rifiuta returns before the error text is
            // examined.
            if (valida && !esito.Domanda.isEmpty() && !si(esito.Domanda + u"Confermi?"_s, Icon::Information))
                return rifiuta();
            // The progressive number comes last, after every check and question, so a refused row
            // does not use one up. A row that already has a number keeps it, because the linked
            // documents refer to it.
            if (valida && intero(riga.value(u"Progressivo"_s)) == 0)
                (void)riga.setValue(u"Progressivo"_s, testa_->NuovoProgressivo());
        } else if (riga.band() == CentriCosto && lato_.commitments) {
            (void)DocumentoImpAcc::ControllaQuotaCentro(riga, importo(riga.parent(), chiaveImporto_), e);
        }
        // Both checks put their reasons in e, and it is this text that decides the refusal; the
        // result of the cost-centre check is discarded on purpose.
        if (!e.isEmpty()) {
            erroriRiga(e);
            rifiuta();
        }
    } catch (const std::exception& ex) {
        Fiscali::ErroreComune(ex);
        rifiuta();
    }
}

// ---------------------------------------------------------------------------------
// Commands

bool ucoImpAcc::collegataDetermina(const QString& prima) {
    // True means that the caller must stop, the user having already been told why. The
    // determinations window is exempt: with FlDeterminazioni up the link is its own.
    const QString det = ui_->txtDeterminazione->text().trimmed();
    if (FlDeterminazioni || det.isEmpty()) return false;
    const QString seconda = lato_.commitments ? u"L'impegno è collegato alla Determinazione n. "_s
                                              : u"L'Accertamento è collegato alla Determinazione n. "_s;
    Seams::prompt().info(prima + kCrLf + seconda + det, Globale::TitoloApplicazione());
    return true;
}

void ucoImpAcc::ButtonClick(const QString& chiave) {
    try {
        // On the toolbar the plain button adds a detail row to the record shown; a new header
        // comes only through ButtonMenuClick.
        if (chiave == u"Nuovo") {
            NuovoDettaglio();
        } else if (chiave == u"Elimina") {
            const GridRow r = dbg_->activeRow();
            if (r.isValid()) {
                if (collegataDetermina(u"Impossibile eliminare l'"_s + parola() + u"!"_s)) return;
                EliminaRegistrazione(r);
            }
        } else if (chiave == u"Salva") {
            // FlSalva goes up before updateData, since ControllaRiga may lower it while the row is
            // being written. Raised afterwards, it would hide a refused row and the header would
            // be saved all the same.
            FlSalva = true;
            if (!dbg_->updateData()) FlSalva = false;
            if (FlSalva) SalvaTesta();
        } else if (chiave == u"Annulla") {
            // The changes of the active row are dropped first. Then a new record is emptied, as
            // there is nothing stored to return to, while a stored one is read again, which also
            // undoes what was typed in the header.
            dbg_->cancelActive();
            if (nuovoRecord_) {
                Clear();
                nuovoRecord_ = false;
            } else {
                CaricaImpegni();
            }
            QApplication::processEvents();
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
    // Placed after the catch, so that a command that ended in an exception also closes the pop-up
    // and gives the cursor back.
    chiudiDisponibilita();
    QApplication::restoreOverrideCursor();
}

void ucoImpAcc::ButtonMenuClick(const QString& chiave, const QString& bottone) {
    chiudiDisponibilita();
    // "Crea" counts only while the determinations window drives the editor; other buttons of the
    // host are ignored.
    if (bottone != u"Nuovo" && !(bottone == u"Crea" && FlDeterminazioni)) return;
    try {
        if (chiave == parola())
            NuovaTesta();
        else if (chiave == u"Dettaglio")
            NuovoDettaglio();
        else
            return;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
    // The flag serves one command and goes down last, because NuovaTesta and collegataDetermina
    // read it while the command runs. The window has to raise it again for the next one.
    FlDeterminazioni = false;
}

void ucoImpAcc::NuovoDettaglio() {
    GridRow r = dbg_->activeRow();
    if (!r.isValid()) return;
    // Until a header save succeeds, this keeps SalvaTesta from aligning the commitment's rows to
    // the header's dates and years.
    if (lato_.commitments) righeAggiunte_ = true;
    if (collegataDetermina(lato_.commitments ? u"Impossibile inserire un nuovo dettaglio!"_s
                                             : u"Impossibile inserire nuovo dettaglio!"_s))
        return;
    // The new row hangs from the header, whatever band the active row is in, so the grid must hold
    // one. The first top row will do because the editor shows one document at a time.
    GridModel& m = dbg_->model();
    if (m.topRowCount() == 0) return;
    dbg_->addRow(Righe, m.topRow(0));
}

void ucoImpAcc::NuovaTesta() {
    // The presets survive the emptying of the editor.
    const int numero = NumRegNuovo, cliFor = CliForNuovo, determinazione = Determinazione,
              iscritti = Iscritti;
    const QDate dataReg = DataReg, dataDel = DataDel, valDa = DataValDa, valA = DataValA, sca = DataSca;
    const QString numDel = NumDel, delibera = Delibera, descrizione = Descrizione, note = Note, cig = CIG,
                  cup = CUP;
    const int codCliFor = CodCliFor;
    const bool determinazioni = FlDeterminazioni;
    // The determinations window keeps the public variables as it set them, so only the grid is
    // prepared. Otherwise Clear resets them and they are copied back; FlDeterminazioni is not
    // among them because in that branch it is already false.
    if (determinazioni) {
        PreparaGriglia();
    } else {
        Clear();
        NumRegNuovo = numero, CliForNuovo = cliFor, Determinazione = determinazione, Iscritti = iscritti;
        DataReg = dataReg, DataDel = dataDel, DataValDa = valDa, DataValA = valA, DataSca = sca;
        NumDel = numDel, Delibera = delibera, Descrizione = descrizione, Note = note, CIG = cig, CUP = cup;
        CodCliFor = codCliFor;
    }
    // The empty load comes before the fields are filled: done later, it would wipe the presets
    // from the boxes.
    numReg_ = 0;
    nuovoRecord_ = true;
    CaricaImpegni();
    const int prossimo =
        DocumentoImpAcc::NumeroProposto(connessione(), lato_.dati.lato, Globale::Run().AnnoCorrente, false);
    numeroProposto_ = prossimo;
    ui_->txtNumReg->setText(QString::number(prossimo));
    numRegCaricato_ = lato_.commitments ? prossimo : 0;
    ui_->txtNumReg->setEnabled(true);
    ui_->ucoCliFor->Enabled(true);
    ImpostaStato(QString());
    // A preset other than the proposal is treated by SalvaTesta as a number typed by the user:
    // with 125 proposed and 200 preset the document is passed on as 200.
    if (NumRegNuovo != 0) ui_->txtNumReg->setText(QString::number(NumRegNuovo));
    if (DataReg.isValid()) ui_->ucoDataReg->Text(testoDataGiorno(DataReg));
    if (!NumDel.isEmpty()) ui_->txtNumDel->setText(NumDel);
    if (DataDel.isValid()) ui_->ucoDataDel->Text(testoDataGiorno(DataDel));
    if (!Delibera.isEmpty()) ui_->ucoDelibera->Text(Delibera);
    if (lato_.commitments) {
        if (DataValDa.isValid()) ui_->ucoDataValDa->Text(testoDataGiorno(DataValDa));
        if (DataValA.isValid()) ui_->ucoDataValA->Text(testoDataGiorno(DataValA));
    } else if (DataSca.isValid()) {
        ui_->ucoDataSca->Text(testoDataGiorno(DataSca));
    }
    if (!Note.isEmpty()) ui_->txtNote->setText(Note);
    // The party goes in before the CIG and the CUP. ucoCliFor_Change empties codes that belong to
    // another party, so a CUP set first could be lost as soon as the party arrives.
    if (CliForNuovo != 0) (void)ui_->ucoCliFor->Cerca(CliForNuovo);
    if (lato_.commitments) {
        // The tender codes come as typed codes: no contract of the register is chosen.
        if (!CIG.isEmpty()) ui_->ucoCIG->CIG(CIG);
        if (!CUP.isEmpty()) {
            ui_->ucoCUP->flCUP(true);
            ui_->ucoCUP->CUP(CUP);
        }
    }
    if (!Descrizione.isEmpty()) ui_->txtDescrizione->setText(Descrizione);
    if (Determinazione != 0) ui_->txtDeterminazione->setText(QString::number(Determinazione));
    if (!lato_.commitments) {
        if (Iscritti != 0) ui_->txtIscritti->setText(QString::number(Iscritti));
        // Hiding the box is not enough: eliminaRiga reads its text to decide whether to warn about
        // a PagoPA position, and the code of the previous record would trigger that question.
        ui_->txtIUV->clear();
        ui_->txtIUV->setVisible(false);
        ui_->lblIUV->setVisible(false);
    }
    ui_->chkResiduo->setEnabled(true);
    ui_->ucoDataReg->setFocus();
}

// ---------------------------------------------------------------------------------
// Deletion: every question first, then every check that may refuse, then the
// member register, and the statements in one transaction, so that a refusal
// leaves the record, its rows and its twins as they were.

void ucoImpAcc::EliminaRegistrazione(GridRow riga) {
    try {
        switch (riga.band()) {
            case Righe:
                eliminaRiga(riga);
                break;
            case CentriCosto:
                if (lato_.commitments && si(u"Confermi l'eliminazione del Centro di Costo?"_s))
                    (void)dbg_->model().deleteRows({riga});
                break;
            case Testa:
                eliminaTesta(riga);
                break;
            // Journal entries, orders and twin rows are shown here but belong to other records, so
            // "Elimina" on one of them does nothing.
            default:
                break;
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

namespace {

// The journal of the current year holds the twin row: it cannot be deleted.
bool gemelloInPrimaNota(const DescrizioneLato& g, const Gemello& t) {
    // The result is the reverse of GemelloEliminabile: true means that the twin blocks the
    // deletion and that the reason has been shown.
    QString msg;
    if (DocumentoImpAcc::GemelloEliminabile(*Globale::Run().cnAzienda, g.lato, t.anno, t.numero,
                                            t.progressivo, msg))
        return false;
    avviso(msg);
    return true;
}

// Unlinks the twin rows, or deletes them with the headers they leave without amount.
void trattaGemelli(const DescrizioneLato& g, const QVector<Gemello>& gemelli, bool elimina) {
    // No transaction is opened here. The caller's must be open already, so that twins and row are
    // changed together or not at all.
    db::Connection& c = *Globale::Run().cnAzienda;
    for (const Gemello& t : gemelli) {
        if (!elimina) {
            DocumentoImpAcc::SciogliGemello(c, g.lato, t.anno, t.numero, t.progressivo);
            continue;
        }
        DocumentoImpAcc::EliminaRiga(c, g.lato, t.anno, t.numero, t.progressivo);
        // The total is recomputed after the row is gone. A header with rows of 100 and 50 that
        // loses the 100 still has 50 and stays; one whose only row was the 100 drops to zero and
        // is deleted too.
        if (importoTesta(g.lato, t.anno, t.numero).isZero())
            DocumentoImpAcc::EliminaDocumento(c, g.lato, t.anno, t.numero);
    }
}

}  // namespace

void ucoImpAcc::eliminaRiga(GridRow& riga) {
    const bool impegni = lato_.commitments;
    // A row not yet stored has nothing the document could refuse, so it goes straight to the
    // questions.
    if (!riga.isNew()) {
        // The refusals are the document's: the held one, read when it holds another.
        DocumentoImpAcc& doc = *documento_;
        const int annoDoc = intero(riga.value(u"Anno"_s)), numeroDoc = intero(riga.value(u"NumReg"_s));
        if ((doc.FlNuovo || doc.Testa.Anno != annoDoc || doc.Testa.NumReg != numeroDoc) &&
            !doc.Carica(annoDoc, numeroDoc))
            return;
        QString msg;
        if (!doc.RigaEliminabile(intero(riga.value(u"Progressivo"_s)), msg)) {
            avviso(msg);
            return;
        }
    }
    if (!impegni) {
        if (!ui_->txtIUV->text().trimmed().isEmpty() &&
            !si(u"Attenzione, l'accertamento è collegato ad una posizione debitoria PagoPA!"_s + kCrLf +
                    u"Procedo con l'eliminazione della riga?"_s,
                Icon::Warning))
            return;
    }
    if (!si(impegni ? u"Confermi l'eliminazione della riga di dettaglio?"_s
                    : u"Confermi l'eliminazione della riga?"_s))
        return;

    const DescrizioneLato& g = lato_.gemello;
    QVector<Gemello> gemelli;
    bool eliminaGemelli = false;
    // Here the link is read from the row's own PdG columns, which name one twin; eliminaTesta
    // searches the other side's table instead, for the twins of all its rows.
    const Gemello pdg{intero(riga.value(u"PdGAnno"_s)), intero(riga.value(u"PdGNumReg"_s)),
                      intero(riga.value(u"PdGProgressivo"_s))};
    if (pdg.anno != 0) {
        std::unique_ptr<RigaImpAcc> r;
        if (impegni)
            r = std::make_unique<claAccRiga>();
        else
            r = std::make_unique<claImpRiga>();
        // A key that finds no row on the other side is ignored, and the deletion goes on as for a
        // row without a twin.
        if (r->Cerca(pdg.anno, pdg.numero, pdg.progressivo) == RigaImpAcc::EsitoCerca::Trovato) {
            gemelli << pdg;
            // A No does not stop the deletion: the twin stays and is only unlinked. That is why
            // the journal is checked just for a Yes.
            eliminaGemelli =
                si((impegni ? u"L'impegno è collegato all'accertamento n. "_s
                            : u"L'accertamento è collegato all'impegno n. "_s) +
                   QString::number(pdg.numero) + u" ."_s + kCrLf +
                   (impegni ? u"Eliminare anche l'accertamento?"_s : u"Eliminare anche l'impegno?"_s));
            if (eliminaGemelli && gemelloInPrimaNota(g, pdg)) return;
        }
    }

    // The header and the key are taken now, because the row can no longer be asked for them once
    // it is deleted.
    GridRow testa = riga.parent();
    const int anno = intero(riga.value(u"Anno"_s)), numero = intero(riga.value(u"NumReg"_s));
    const int progressivo = intero(riga.value(u"Progressivo"_s));
    db::Connection& c = connessione();
    // From here to the commit no question is asked, so the transaction does not wait for the user.
    // If the grid refuses to delete the row, the return leaves without a commit and the changes to
    // the twins and the shares do not stand.
    db::Transaction t(c);
    trattaGemelli(g, gemelli, eliminaGemelli);
    // The cost-centre shares refer to the row by its key and are removed ahead of it; a row never
    // stored has none in the database.
    if (impegni && !riga.isNew()) DocumentoImpAcc::EliminaQuoteCentri(c, anno, numero, progressivo);
    if (!dbg_->model().deleteRows({riga})) return;
    DocumentoImpAcc::TimbraModifica(c, lato_.dati.lato, anno, numero);
    t.commit();
    // The header's totals are recomputed and stored once the deletion is final, so they no longer
    // count the row.
    if (testa.isValid()) AggiornaTotaliTesta(anno, numero, true, testa);
}

void ucoImpAcc::eliminaTesta(GridRow& testa) {
    const bool impegni = lato_.commitments;
    const QVector<GridRow> righe = testa.children(Righe);
    const int anno = intero(testa.value(u"Anno"_s)), numero = intero(testa.value(u"NumReg"_s));
    // The document goes through its engine (the held one, read when it holds
    // another): its refusal before any question, the register with no
    // transaction open, then the deletion in one transaction.
    DocumentoImpAcc& doc = *documento_;
    if ((doc.FlNuovo || doc.Testa.Anno != anno || doc.Testa.NumReg != numero) && !doc.Carica(anno, numero))
        return;
    {
        QString msg;
        if (!doc.Eliminabile(msg)) {
            avviso(msg);
            return;
        }
    }
    QString testo;
    if (!righe.isEmpty())
        testo = u"L'eliminazione dell'"_s + parola() +
                u" cancellerà anche tutte le righe di dettaglio associate."_s + kCrLf;
    // The register's fee or payment the assessment came from, with the amount of its row.
    QString travaso;
    Amount importoTravaso;
    const bool albo = Globale::Ente().FlAggAlbo;
    const bool vendamo = !Globale::Abilitazioni().Vendamo().isEmpty();
    if (!impegni) {
        // Code and amount are taken from the same row; if several rows carry a Travaso, the last
        // one wins.
        for (const GridRow& r : righe) {
            const QString t = r.value(u"Travaso"_s).toString();
            if (t.isEmpty()) continue;
            travaso = t;
            importoTravaso = importo(r, chiaveImporto_);
        }
        // The prefix of the code is not enough: the matching register must also be enabled,
        // otherwise the message does not mention it and the register is left alone.
        if (albo && travaso.startsWith(u"Albo"_s))
            testo +=
                u"L'Accertamento è stato generato da Albo: sarà cancellata anche la relativa quota su Albo."_s +
                kCrLf;
        else if (vendamo && travaso.startsWith(u"VendmQ"_s))
            testo +=
                u"L'Accertamento è stato generato da Vendamo: sarà cancellata anche la relativa quota su Albo."_s +
                kCrLf;
        else if (vendamo && travaso.startsWith(u"VendmA"_s))
            testo +=
                u"L'Accertamento è stato generato da Vendamo: sarà cancellato anche il relativo abbuono su Albo."_s +
                kCrLf;
        // A PagoPA refusal comes before the confirmation, so the user is not asked about a
        // deletion that cannot take place.
        if (QString msg; !doc.EliminabilePagoPA(msg)) {
            Seams::prompt().error(msg, Globale::TitoloApplicazione());
            return;
        }
    }
    if (!si(testo + u"Confermi l'eliminazione dell'"_s + parola() + u"?"_s)) {
        Clear();
        return;
    }

    enum class Registro { Nessuno, Albo, Quota, Abbuono } registro = Registro::Nessuno;
    if (!impegni && albo && travaso.startsWith(u"Albo"_s)) registro = Registro::Albo;
    if (!impegni && vendamo && (travaso.startsWith(u"VendmQ"_s) || travaso.startsWith(u"VendmA"_s))) {
        const bool quota = travaso.startsWith(u"VendmQ"_s);
        // Yes removes the entry from the register as well, No deletes only the assessment, and
        // Cancel, also the default, gives up the whole deletion while nothing has been changed
        // yet.
        const Answer a = Seams::prompt().message(
            quota ? u"Confermi l'eliminazione della quota da Vendamo?"_s
                  : u"Confermi l'eliminazione dell'abbuono da Vendamo?"_s,
            Buttons::YesNoCancel, Icon::Question, Globale::TitoloApplicazione(), Answer::Cancel);
        if (a == Answer::Cancel) return;
        if (a == Answer::Yes) registro = quota ? Registro::Quota : Registro::Abbuono;
    }

    db::Connection& c = connessione();
    const DescrizioneLato& g = lato_.gemello;
    QVector<Gemello> gemelli;
    {
        // The search leaves out PdGProgressivo, so it finds the twins of every row of the
        // document, including those whose row is not in the grid.
        db::Query q =
            c.query(u"SELECT Anno, NumReg, Progressivo FROM "_s + g.righe +
                        u" WHERE PdGAnno = ? AND PdGNumReg = ? ORDER BY Anno, NumReg, Progressivo"_s,
                    {anno, numero});
        while (q.next()) gemelli << Gemello{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    }
    bool eliminaGemelli = false;
    if (!gemelli.isEmpty()) {
        eliminaGemelli = si(impegni ? u"I dettagli dell'impegno sono collegati ad accertamenti."_s + kCrLf +
                                          u"Eliminare anche gli accertamenti?"_s
                                    : u"I dettagli dell'accertamento sono collegati ad impegni."_s + kCrLf +
                                          u"Eliminare anche gli impegni?"_s);
        // One twin held by the journal stops the whole deletion, and all of them are tested before
        // anything is written.
        if (eliminaGemelli)
            for (const Gemello& t : gemelli)
                if (gemelloInPrimaNota(g, t)) return;
    }

    // The engine gets the user's choices and, where a register is involved, a callback to run at
    // its own moment. The callbacks capture copies, so they do not depend on the boxes or on this
    // function's variables.
    DocumentoImpAcc::Eliminazione come;
    come.EliminaGemelli = eliminaGemelli;
    const QString cf = Globale::Ente().CodFisc;
    const int cliFor = ui_->ucoCliFor->Codice;
    switch (registro) {
        case Registro::Nessuno:
            break;
        case Registro::Albo:
            // An empty answer from the register becomes false, which tells the engine that the
            // step did not succeed.
            come.Registro = [travaso] { return !claAlbo().CancellaQuoteDovuteAlbo(travaso).isEmpty(); };
            break;
        case Registro::Quota:
            come.Registro = [cf, travaso, cliFor] {
                return ServizioVendamo::EliminaQuotaContabilizzata(cf, travaso, cliFor);
            };
            break;
        case Registro::Abbuono:
            come.Registro = [cf, travaso, importoTravaso] {
                return ServizioVendamo::EliminaPagamento(cf, travaso, importoTravaso);
            };
            break;
    }
    QString msg;
    // A failure may come without a text; then the function ends without a message and the record
    // stays on screen.
    if (!doc.Elimina(msg, come)) {
        if (!msg.isEmpty()) avviso(msg);
        return;
    }
    // Reached only when the record is gone, so a refused deletion leaves its attachments in place;
    // Clear comes last because it empties the editor.
    ui_->ucoDocumenti->Elimina();
    Clear();
}
