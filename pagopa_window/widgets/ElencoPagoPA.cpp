// The two lists of the PagoPA window: the flows and positions of the first tab
// and the reported payments of the payments tab, with their filters, their row
// rules and the toolbar that follows the active row; the export of the visible
// list and the removal of a payment or a reporting flow (Alt+V).
#include "pagopa_window/frmPagoPA.h"

#include "ui_frmPagoPA.h"
#include "ui_ucoFiltriPosizioni.h"
#include "ui_ucoFiltriVersamenti.h"

#include "common/db/Db.h"
#include "common/run/Anagrafiche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/frmShow.h"
#include "pagopa/ContabilizzaVersamenti.h"
#include "pagopa/EsportazioniAlbo.h"
#include "pagopa/ManutenzioneVersamenti.h"
#include "pagopa/StornoPosizioni.h"
#include "pagopa/claPagoPA.h"
#include "pagopa_window/ucoControllaEC.h"
#include "pagopa_window/ucoFiltriPosizioni.h"
#include "pagopa_window/ucoFiltriVersamenti.h"
#include "pagopa_window/ucoGeneraPosizioni.h"
#include "pagopa_window/widgets/ComandiStrumenti.h"
#include "pagopa_window/widgets/ElencoPosizioni.h"
#include "pagopa_window/widgets/ElencoVersamenti.h"
#include "shell/Connessioni.h"
#include "shell/PasswordServizio.h"
#include "shell/claAbilitazioni.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kPrefissoErrore = u"Si è verificato un errore: "_s;

// A typed date: "dd/mm/yyyy" (a two-digit year too); invalid otherwise.
QDate dataDigitata(const QString& testo) {
    // The first pattern wants two-digit day and month; the second also takes them without the
    // leading zero, so "5/3/2024" fails the first and is read as 5 March 2024.
    const QString t = testo.trimmed();
    QDate d = QDate::fromString(t, u"dd/MM/yyyy"_s);
    if (!d.isValid()) d = QDate::fromString(t, u"d/M/yyyy"_s);
    return d;
}

// A service combo box of the filters: the Delete key leaves it with no choice;
// a choice made, or the box left with another choice than at the last search,
// runs the search.
class FiltroServizio : public QObject {
  public:
    // The combo box is the parent of its own filter object, which is therefore deleted with it and
    // can be created by the caller without keeping a pointer.
    FiltroServizio(QComboBox* c, std::function<void()> cerca)
        : QObject(c), combo_(c), cerca_(std::move(cerca)) {
        c->installEventFilter(this);
        connect(c, &QComboBox::activated, this, [this] { cercaSeCambiato(); });
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // Delete clears the choice and swallows the key, but doesn't search yet: setCurrentIndex
        // doesn't emit activated. The search follows when the box loses focus and the index, now
        // -1, differs from the recorded one.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            combo_->setCurrentIndex(-1);
            return true;
        }
        if (e->type() == QEvent::FocusOut) cercaSeCambiato();
        return false;
    }

  private:
    void cercaSeCambiato() {
        if (combo_->currentIndex() == cercato_) return;
        // The index is recorded before the search, because a search can open a message that takes
        // the focus away; the resulting FocusOut then finds no difference and doesn't search
        // again. Example: choosing entry 2 records 2 and searches once, and leaving the box
        // afterwards does nothing.
        cercato_ = combo_->currentIndex();
        cerca_();
    }
    QComboBox* combo_;
    std::function<void()> cerca_;
    // Starts at -1, the index of a box without a choice, so passing through an untouched empty box
    // starts no search.
    int cercato_ = -1;
};

}  // namespace

Grid* frmPagoPA::elenco() const {
    return ui->dbgElenco;
}

Grid* frmPagoPA::versamenti() const {
    return ui->dbgVersamenti;
}

QVector<GridRow> frmPagoPA::RigheAttiveElenco() const {
    return PagoPA::RigheAttiveElenco(*ui->dbgElenco);
}

GridRow frmPagoPA::RigaAttivaElenco() const {
    return ui->dbgElenco->activeRow();
}

// Creates the two filter panels and wires both lists. It has to run once, before any search: the
// searches dereference filtriPosizioni_ and filtriVersamenti_, and a second call would connect the
// signals again.
void frmPagoPA::impostaElenchi() {
    filtriPosizioni_ = new ucoFiltriPosizioni(ui->fraPosizioniDebitorie);
    ui->layPosizioni->insertWidget(1, filtriPosizioni_);
    filtriVersamenti_ = new ucoFiltriVersamenti(ui->fraRendicontazione);
    ui->layRendicontazione->insertWidget(0, filtriVersamenti_);
    Ui::ucoFiltriPosizioni& p = *filtriPosizioni_->ui;
    Ui::ucoFiltriVersamenti& v = *filtriVersamenti_->ui;
    // Both boxes start hidden; a search reveals them when its queries find such positions, and so
    // does a row that reports one while it is initialised.
    p.chkPdDaCancellare->setVisible(false);
    p.chkPdDaPubblicare->setVisible(false);
    if (Globale::Run().FlSoloPagoPA) {
        p.cmdCodFiscRic0->setVisible(false);
        v.cmdCodFiscRic2->setVisible(false);
    }

    // "....": the registry window as a picker; the chosen party's fiscal code into the box.
    for (auto [pulsante, casella] :
         {std::pair{p.cmdCodFiscRic0, p.txtCodFiscRic0}, std::pair{v.cmdCodFiscRic2, v.txtCodFiscRic2}})
        connect(pulsante, &QPushButton::clicked, this, [casella] {
            // Giving up the picker, or a party with code 0, leaves the box as it was. Setting the
            // text doesn't start a search either, since this box searches on Return.
            const std::optional<QVariantMap> scelto =
                Anagrafiche::ScegliCliFor({{u"HelpTipo"_s, u"Help"_s}, {u"flEP"_s, false}});
            if (scelto && scelto->value(u"Codice"_s).toLongLong() != 0)
                casella->setText(scelto->value(u"CodFisc"_s).toString().trimmed().toUpper());
        });

    // The two lists publish their searches as window members, so commands outside this class, such
    // as the cancellation and update ones, can reload a list without knowing its filters.
    CercaPosizioni = [this] { cercaPosizioni(); };
    Comandi.insert(u"mnuEliminaAvvisi"_s, [this] { eliminaAvvisiChiusi(); });
    CercaVersamenti = [this] { cercaVersamenti(); };
    impostaComandiVersamenti();
    // While flImpostazioneIniziale is set, handlers going through this lambda change boxes without
    // searching; whoever clears the flag decides when the search runs.
    const auto cerca = [this] {
        if (!flImpostazioneIniziale) cercaPosizioni();
    };

    // Tab 0: the notice boxes exclude each other.
    connect(ui->chkAvvisiDaInviare, &QCheckBox::clicked, this, [this](bool on) {
        // setChecked doesn't emit clicked, so the other box's handler stays quiet and
        // AggiornaFiltriAvvisi runs once for the pair.
        if (on) ui->chkAvvisiDaPubblicare->setChecked(false);
        AggiornaFiltriAvvisi();
    });
    connect(ui->chkAvvisiDaPubblicare, &QCheckBox::clicked, this, [this](bool on) {
        if (on) ui->chkAvvisiDaInviare->setChecked(false);
        AggiornaFiltriAvvisi();
    });
    connect(ui->chkPdDaIncassare, &QCheckBox::clicked, this, [this] { AggiornaFiltriAvvisi(); });
    connect(ui->chkSenzaRaggruppamenti, &QCheckBox::clicked, this, [this, cerca](bool on) {
        // Spontaneous positions are listed only in the positions-only view, so leaving that view
        // also drops their box; otherwise it would stay ticked with no effect on the filters.
        if (on)
            mostraPulsante(u"EsportaPT"_s, false);
        else
            ui->chkPdSpontanee->setChecked(false);
        cerca();
    });
    connect(p.chkPdDaCancellare, &QCheckBox::clicked, this, [this, cerca](bool on) {
        // The view is switched before its box is disabled.
        if (on) {
            // setChecked bypasses the click handler of this box, so the hiding of "EsportaPT" is
            // repeated here and the only search is the one at the end.
            ui->chkSenzaRaggruppamenti->setChecked(true);
            mostraPulsante(u"EsportaPT"_s, false);
        }
        filtriDaCancellare(on);
        cerca();
    });
    connect(p.chkPdDaPubblicare, &QCheckBox::clicked, this, [this, cerca](bool on) {
        if (on) {
            // The positions to publish are shown grouped by flow, so both the positions-only view
            // and the spontaneous box that depends on it are cleared before filtriDaPubblicare
            // disables the former.
            ui->chkSenzaRaggruppamenti->setChecked(false);
            ui->chkPdSpontanee->setChecked(false);
        }
        filtriDaPubblicare(on);
        cerca();
    });
    connect(ui->chkPdSpontanee, &QCheckBox::clicked, this, [this](bool on) {
        // Spontaneous positions belong to no flow: the positions-only view, with
        // no search until the boxes are set; then one search.
        const bool impostazione = flImpostazioneIniziale;
        // The click below runs the other box's handler, which would search by itself. Raising the
        // flag holds that search back; the earlier value is restored rather than set to false, so
        // a set-up already in progress stays silent.
        flImpostazioneIniziale = true;
        if (on) {
            if (!ui->chkSenzaRaggruppamenti->isChecked()) ui->chkSenzaRaggruppamenti->click();
            ui->chkPdSpontanee->setChecked(true);
        }
        flImpostazioneIniziale = impostazione;
        if (!flImpostazioneIniziale) cercaPosizioni();
    });
    new FiltroServizio(ui->cmbServizioRic, cerca);
    // Runs at each keystroke, so it searches only on a complete date or an empty box. "01/03/20"
    // is still incomplete and starts nothing, "01/03/2024" searches, and clearing the text
    // searches without a start date. A full date of the year 2000 or earlier is passed over.
    connect(ui->txtDataRegDal, &QLineEdit::textChanged, this, [this, cerca](const QString& t) {
        const QDate d = dataDigitata(t);
        if (t.trimmed().isEmpty() || (d.isValid() && d.year() > 2000)) cerca();
    });
    for (QLineEdit* box : {p.txtCodFiscRic0, p.txtIUV_PD})
        connect(box, &QLineEdit::returnPressed, this, [this] { cercaPosizioni(); });

    Grid& g = *ui->dbgElenco;
    // Called as rows are set up, this only switches things on: the two boxes and the
    // end-of-validity item appear as soon as one row calls for them. Switching off belongs to
    // cercaPosizioni, which must do it before loading, or it would undo what the rows found.
    g.events().initializeRow = [this](GridRow& r, bool) {
        try {
            const PagoPA::EsitoRigaPosizioni e = PagoPA::AspettoRigaPosizioni(*ui->dbgElenco, r);
            if (e.DaCancellare) filtriPosizioni_->ui->chkPdDaCancellare->setVisible(true);
            if (e.DaPubblicare) filtriPosizioni_->ui->chkPdDaPubblicare->setVisible(true);
            if (QAction* fine = voce(u"mnuFineValiditaPD"_s)) {
                if (e.FineValiditaScaduta) fine->setVisible(true);
                if (e.FineValiditaAbilitata) fine->setEnabled(true);
            }
        } catch (const std::exception& e) {
            Seams::prompt().error(kPrefissoErrore + QString::fromUtf8(e.what()));
        }
    };
    g.events().activeRowChanged = [this](GridRow& r) { rigaAttivaElenco(r); };
    // Asks only when the cancellation mark is being set on an instalment. Clearing the mark,
    // editing another column, or a row whose IdPagoPaRata is missing or 0 goes through without a
    // question; any answer but Yes cancels the edit.
    g.events().beforeCellUpdate = [](GridCellUpdate& u) {
        // Cancelling one instalment does not free its assessment for a new position.
        if (u.key.compare(u"flDaCancellare"_s, Qt::CaseInsensitive) != 0 || !u.newValue.toBool() ||
            u.row.value(u"IdPagoPaRata"_s).toInt() == 0)
            return;
        if (Seams::prompt().message(
                u"Attenzione: l'eliminazione di una singola RATA non consente lo sblocco dell'accertamento "
                u"per "
                u"l'emissione di una nuova posizione debitoria! Confermi l'eliminazione?"_s,
                Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes)
            u.cancel = true;
    };
    // The save button appears with the first edited cell, and only for a user with the modify
    // right.
    g.events().afterCellUpdate = [this](GridRow&, const QString&) {
        mostraPulsante(u"Salva"_s, autorizzazione_.FlModifica);
    };
    // The long description in the text window; a changed text written on Yes.
    g.events().clickCellButton = [this](GridRow& r, const QString& key) {
        try {
            if (!PagoPA::RigaPosizione(r) || key.compare(u"Descrizione"_s, Qt::CaseInsensitive) != 0) return;
            const QString prima = r.value(u"Descrizione"_s).toString();
            frmShow testo(this);
            testo.setWindowTitle(u"Descrizione estesa"_s);
            testo.setText(prima);
            testo.setLocked(false);
            testo.exec();
            const QString dopo = testo.Text();
            // The text is compared first, so closing the window without changes asks nothing. On
            // Yes the cell is set and then the row is updated; a refused setValue skips the
            // update.
            if (dopo == prima || Seams::prompt().message(
                                     u"Vuoi aggiornare la descrizione estesa con le modifiche apportate?"_s,
                                     Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
                return;
            if (r.setValue(u"Descrizione"_s, dopo)) (void)ui->dbgElenco->model().updateRow(r);
        } catch (...) {
        }
    };

    // Tab 2.
    const auto cercaVers = [this] { cercaVersamenti(); };
    // These boxes, like the Return key in the text boxes below, search at once: the payments list
    // has no flag that holds searches back during set-up.
    for (QCheckBox* box : {v.chkSenzaRaggruppamentiR, v.chkUltimi10Flussi})
        connect(box, &QCheckBox::clicked, this, cercaVers);
    new FiltroServizio(ui->cmbServizioRisc, cercaVers);
    for (QLineEdit* box :
         {v.txtDataPagDal, v.txtDataPagAl, v.txtCodFiscRic2, v.txtIdFlusso, v.txtIUV_Pag, v.txtCausale_Pag})
        connect(box, &QLineEdit::returnPressed, this, cercaVers);
    Grid& gv = *ui->dbgVersamenti;
    gv.events().initializeRow = [this](GridRow& r, bool) {
        try {
            // The context is rebuilt for each row, so a changed setting is seen by the next row
            // initialised. Cfg points into motore_, a member of the window, and stays valid
            // throughout the call.
            PagoPA::ContestoVersamenti k;
            k.SoloPagoPA = Globale::Run().FlSoloPagoPA;
            k.Cfg = &motore_.PagoPaCfg;
            try {
                // The inner try keeps a parameter that can't be read from costing the row its
                // appearance: RiferimentoOPI keeps its default and AspettoRigaVersamenti still
                // runs.
                k.RiferimentoOPI = claAbilitazioni().LeggiParametro(u"TreliscoOPI"_s).contains(u'Q');
            } catch (const InfrastructureError&) {
            }
            PagoPA::AspettoRigaVersamenti(*ui->dbgVersamenti, r, Globale::ConnessioneEnte(), k);
        } catch (const std::exception& e) {
            Seams::prompt().error(kPrefissoErrore + QString::fromUtf8(e.what()));
        }
    };
    gv.events().activeRowChanged = [this](GridRow& r) { rigaAttivaVersamenti(r); };
    gv.events().afterCellUpdate = [this](GridRow&, const QString&) {
        mostraPulsante(u"Salva"_s, autorizzazione_.FlModifica);
    };
    // The closing mark of the PagoPA-only edition: the payment collected or
    // not, then its flow's state.
    gv.events().beforeRowUpdate = [](GridRow& r, bool&) {
        // Stato is derived before the row is written, so it goes out with the same update: a
        // ticked flChiuso gives "R", a cleared one "E". Rows without that cell, and other
        // editions, are left alone.
        if (!Globale::Run().FlSoloPagoPA || !r.hasCell(u"flChiuso"_s)) return;
        (void)r.setValue(u"Stato"_s, r.value(u"flChiuso"_s).toBool() ? u"R"_s : u"E"_s);
    };
    // The flow's state is brought up to date after the payment's row has been updated, so the new
    // Stato is already in place. A failure is reported with the engine's own message.
    gv.events().afterRowUpdate = [](GridRow& r) {
        if (!Globale::Run().FlSoloPagoPA) return;
        claPagoPA pagopa;
        if (!pagopa.AggiornaStatoPagoPaVersamenti(r.value(u"IdPagoPA"_s).toInt()))
            Seams::prompt().error(kPrefissoErrore + pagopa.MsgErr);
    };
    connect(ui->cmdEliminaVersamento, &QPushButton::clicked, this, [this] {
        // Qt doesn't support exceptions leaving a slot, so whatever the removal throws is turned
        // into a message here.
        try {
            EliminaVersamento();
        } catch (const std::exception& e) {
            Seams::prompt().error(kPrefissoErrore + QString::fromUtf8(e.what()));
        }
    });
}

// "Contabilizza" and the member-register "Esporta" work on the active row of
// the payments list.
void frmPagoPA::impostaComandiVersamenti() {
    Comandi.insert(u"ContabilizzaSelezione"_s, [this] {
        // The engine receives a description of the row, not the row itself. A flow row gives file
        // name and id; a payment row gives its flow identifier, plus the file name when it sits
        // under a flow, since an ungrouped payment has no parent to read it from. Other rows leave
        // tipo as constructed.
        PagoPA::RigaVersamentiAttiva riga;
        const GridRow r = ui->dbgVersamenti->activeRow();
        if (r.isValid() && r.bandKey() == u"FLUSSO"_s) {
            riga.tipo = PagoPA::RigaVersamentiAttiva::Tipo::Flusso;
            riga.NomeFile = r.value(u"NomeFile"_s).toString();
            riga.IdPagoPA = r.value(u"IdPagoPA"_s).toInt();
        } else if (r.isValid() && r.bandKey() == u"DETTAGLI"_s) {
            riga.tipo = PagoPA::RigaVersamentiAttiva::Tipo::Versamento;
            riga.IdentificativoFlusso = r.value(u"IdentificativoFlusso"_s).toString();
            if (const GridRow flusso = r.parent(); flusso.isValid())
                riga.NomeFile = flusso.value(u"NomeFile"_s).toString();
        }
        const Ui::ucoFiltriVersamenti& fv = *filtriVersamenti_->ui;
        (void)PagoPA::ContabilizzaSelezione(Globale::ConnessioneEnte(), motore_.Log, riga,
                                            fv.txtIdFlusso->text(), fv.txtIUV_Pag->text());
        // The list is reloaded whatever the engine returned, because its result is ignored; only a
        // missing or unsupported row skips the reload.
        if (riga.tipo != PagoPA::RigaVersamentiAttiva::Tipo::Nessuna) cercaVersamenti();
    });
    Comandi.insert(u"EsportazioneAlboLumo"_s, [this] {
        const GridRow r = ui->dbgVersamenti->activeRow();
        // The value tells three cases apart: -1 when no row is active, 0 when a row is active but
        // yields no flow id, and otherwise the IdPagoPA of the row or of its first ancestor that
        // isn't a collection order.
        int flusso = -1;
        if (r.isValid()) {
            // A flow row and a payment row (grouped or not) name the reporting
            // flow; a collection-order row, its payment's.
            GridRow testa = r;
            while (testa.isValid() && testa.bandKey() == u"REVERSALI"_s) testa = testa.parent();
            flusso = testa.isValid() ? testa.value(u"IdPagoPA"_s).toInt() : 0;
        }
        PagoPA::EsportazioneAlboLumo(Globale::ConnessioneEnte(), motore_.Log, flusso);
    });
}

// Brings the dependent boxes in line with the notice and collection filters, then searches once.
// The notice views are grouped, so they clear and lock the positions-only box; "Da incassare"
// alone leaves that box free but still locks the boxes for cancelling and publishing.
void frmPagoPA::AggiornaFiltriAvvisi() {
    Ui::ucoFiltriPosizioni& p = *filtriPosizioni_->ui;
    const bool avvisi = ui->chkAvvisiDaInviare->isChecked() || ui->chkAvvisiDaPubblicare->isChecked();
    if (avvisi) {
        ui->chkSenzaRaggruppamenti->setChecked(false);
        ui->chkPdSpontanee->setChecked(false);
    }
    ui->chkSenzaRaggruppamenti->setEnabled(!avvisi);
    const bool altri = !avvisi && !ui->chkPdDaIncassare->isChecked();
    p.chkPdDaCancellare->setEnabled(altri);
    p.chkPdDaPubblicare->setEnabled(altri);
    if (!flImpostazioneIniziale) cercaPosizioni();
}

// Locks the other filters while the positions to cancel are shown and enables the cancellation
// menu item for that view alone. It neither searches nor ticks anything, so the caller does both.
void frmPagoPA::filtriDaCancellare(bool attivo) {
    Ui::ucoFiltriPosizioni& p = *filtriPosizioni_->ui;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->chkSenzaRaggruppamenti, ui->chkAvvisiDaInviare,
                                                      p.chkPdDaPubblicare, ui->chkPdDaIncassare,
                                                      ui->txtDataRegDal, p.txtCodFiscRic0, p.txtIUV_PD})
        w->setEnabled(!attivo);
    if (QAction* a = voce(u"mnuEliminaPd"_s)) a->setEnabled(attivo);
}

void frmPagoPA::filtriDaPubblicare(bool attivo) {
    Ui::ucoFiltriPosizioni& p = *filtriPosizioni_->ui;
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->chkSenzaRaggruppamenti, ui->chkAvvisiDaInviare, ui->chkAvvisiDaPubblicare,
             p.chkPdDaCancellare, ui->chkPdDaIncassare, ui->txtDataRegDal, p.txtCodFiscRic0, p.txtIUV_PD})
        w->setEnabled(!attivo);
    // The cancellation item goes off in both directions: entering this view excludes it, and
    // leaving it doesn't bring the cancellation view back.
    if (QAction* a = voce(u"mnuEliminaPd"_s)) a->setEnabled(false);
}

// Reloads the positions list from the boxes as they stand. The order matters: first the special
// boxes and the opening questions, which may change the filters, then the reading of the filters,
// the load, and last the toolbar.
void frmPagoPA::cercaPosizioni() {
    Ui::ucoFiltriPosizioni& p = *filtriPosizioni_->ui;
    const RunState& r = Globale::Run();
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // The boxes of positions to cancel and to publish show while such
        // positions are listed (a ticked one stays).
        const QString daPubblicare = u"SELECT IUV FROM PagoPaRighe WHERE CodWS = 'I' AND flStornato = 0"_s;
        const QString daCancellare =
            u"SELECT IUV FROM PagoPaRighe WHERE flDaCancellare <> 0 AND flStornato = 0 AND "
            u"IdPagoPaCancellazione IS NULL AND DataCancellazione IS NULL"_s;
        p.chkPdDaCancellare->setVisible(p.chkPdDaCancellare->isChecked() || c.scalar(daCancellare).isValid());
        p.chkPdDaPubblicare->setVisible(p.chkPdDaPubblicare->isChecked() || c.scalar(daPubblicare).isValid());
        if (flImpostazioneIniziale && !r.FlAutomatici && !domandeIniziali_) {
            // Set before the questions are put, so a search started while one of them is open
            // can't ask them a second time. Automatic runs get no questions at all.
            domandeIniziali_ = true;
            const auto chiedi = [&](const QString& sql, const QString& cosa, QCheckBox* box) {
                if (!c.scalar(sql).isValid()) return;
                if (Seams::prompt().message(
                        u"La procedura ha rilevato la presenza di posizioni debitorie "_s + cosa +
                            u".\nVuoi visualizzarle ora?"_s,
                        Buttons::YesNo, Icon::Question) != Answer::Yes)
                    return;
                // setChecked doesn't emit clicked, so the click handlers don't run; the locks and
                // the matching view are applied here by hand, and the load further down does the
                // single search.
                box->setVisible(true);
                box->setChecked(true);
                if (box == p.chkPdDaPubblicare) {
                    filtriDaPubblicare(true);
                    ui->chkSenzaRaggruppamenti->setChecked(false);
                } else {
                    filtriDaCancellare(true);
                    ui->chkSenzaRaggruppamenti->setChecked(true);
                }
            };
            chiedi(daPubblicare, u"da pubblicare"_s, p.chkPdDaPubblicare);
            // Only one of the two views can be active, since each disables the other's box.
            // Accepting the positions to publish therefore skips the question about those to
            // cancel.
            if (!p.chkPdDaPubblicare->isChecked())
                chiedi(daCancellare, u"da cancellare"_s, p.chkPdDaCancellare);
            // An interrupted rectification is offered again.
            if (QAction* rettifica = voce(u"mnuRettificaPd"_s); rettifica && rettifica->isVisible())
                RiprendiRettifiche(*this);
        }
        // Read only now, so that a view accepted in the questions above already shapes this load.
        const PagoPA::FiltriPosizioni f = filtriElenco();
        // Disabled before the load because the rows enable it again while they are initialised;
        // done afterwards, it would wipe out their finding.
        if (QAction* fine = voce(u"mnuFineValiditaPD"_s)) fine->setEnabled(false);
        ui->dbgElenco->setCaption(QString());
        PagoPA::CaricaElencoPosizioni(*ui->dbgElenco, c, f);
        ImpostaToolbar();
        // The buttons follow a row once one is active.
        if (GridRow attiva = ui->dbgElenco->activeRow(); attiva.isValid()) rigaAttivaElenco(attiva);
    } catch (const std::exception& e) {
        // Without bands the list shows nothing, so the rows of an earlier search aren't taken for
        // the result of the failed one.
        ui->dbgElenco->setBands({});
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

// Collects the boxes into the engine's filter. The list's load and the removal of closed notices
// both use it, so the removal works on the same selection the user sees.
PagoPA::FiltriPosizioni frmPagoPA::filtriElenco() const {
    const Ui::ucoFiltriPosizioni& p = *filtriPosizioni_->ui;
    PagoPA::FiltriPosizioni f;
    f.AvvisiDaInviare = ui->chkAvvisiDaInviare->isChecked();
    f.AvvisiDaPubblicare = ui->chkAvvisiDaPubblicare->isChecked();
    f.DaIncassare = ui->chkPdDaIncassare->isChecked();
    f.DaCancellare = p.chkPdDaCancellare->isChecked();
    f.DaPubblicare = p.chkPdDaPubblicare->isChecked();
    f.SenzaRaggruppamenti = ui->chkSenzaRaggruppamenti->isChecked();
    // Counts only together with the positions-only view; a ticked box in the grouped view is
    // ignored.
    f.Spontanee = f.SenzaRaggruppamenti && ui->chkPdSpontanee->isChecked();
    f.DataRegDal = dataDigitata(ui->txtDataRegDal->text());
    f.CodiceFiscale = p.txtCodFiscRic0->text().trimmed();
    f.IUV = p.txtIUV_PD->text().trimmed();
    if (ui->cmbServizioRic->currentIndex() >= 0) f.Servizio = ui->cmbServizioRic->currentData().toInt();
    return f;
}

// Removes the notices of closed positions among those the current filters select, not across the
// whole archive: narrowing the list by service or fiscal code narrows the removal too.
void frmPagoPA::eliminaAvvisiChiusi() {
    if (Seams::prompt().message(
            u"Confermi l'eliminazione di tutti gli avvisi di pagamento stornati o incassati dal server remoto?"_s,
            Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
        return;
    try {
        // The positions-only view, with the filters as they stand.
        if (!ui->chkSenzaRaggruppamenti->isChecked()) {
            // setChecked starts no search by itself, hence the explicit reload; the list then
            // shows the selection from which the removal takes its ids.
            ui->chkSenzaRaggruppamenti->setChecked(true);
            cercaPosizioni();
        }
        // Lets the closed question and the reloaded list be repainted before the long work begins.
        QCoreApplication::processEvents();
        db::Connection& c = Globale::ConnessioneEnte();
        QVariantList binds;
        // Returns the SQL text and fills binds with its values; the two must be passed on
        // together, as placeholders and values are matched by position.
        const QString condizione = PagoPA::CondizionePosizioni(filtriElenco(), binds);
        QList<long> posizioni;
        {
            // The ids are gathered first and the query ends with this block, so no result set is
            // still open when the removal starts to work on the same connection.
            db::Query q = c.query(u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE 1=1"_s + condizione +
                                      u" ORDER BY IdPagoPaRiga"_s,
                                  binds);
            while (q.next()) posizioni << long(q.integer(0));
        }
        (void)PagoPA::EliminaAvvisiPosizioniChiuse(c, posizioni, [] {
            // The engine calls this back when it needs to know whether to go on; any answer but
            // Yes tells it to stop.
            return Seams::prompt().message(u"Continuo con l'eliminazione degli avvisi di pagamento?"_s,
                                           Buttons::YesNo, Icon::Warning) == Answer::Yes;
        });
        Seams::prompt().info(u"Elaborazione terminata!"_s);
    } catch (const std::exception& e) {
        Seams::prompt().error(kPrefissoErrore + QString::fromUtf8(e.what()));
    }
}

// Sets the toolbar in two passes: the ticked boxes and the user's rights decide which buttons are
// visible, then the kind of the active row decides which are enabled, with a few visible again for
// a position.
void frmPagoPA::rigaAttivaElenco(const GridRow& r) {
    try {
        // The toolbar is shared by the tabs, so a row change in this list while another tab is in
        // front must not alter it.
        if (ui->tabPagoPA->currentIndex() != Elenco) return;
        const claAutorizzazione& d = autorizzazione_;
        const bool inviare = ui->chkAvvisiDaInviare->isChecked();
        mostraPulsante(u"Invia"_s, inviare && d.FlStampa && !flNoTastoInvia);
        mostraPulsante(u"TestInvia"_s, inviare && d.FlStampa);
        mostraPulsante(u"Avviso"_s, inviare && d.FlStampa);
        mostraPulsante(u"Bollettino"_s, false);
        mostraPulsante(u"Pubblica"_s, ui->chkAvvisiDaPubblicare->isChecked() && d.FlStampa);
        mostraPulsante(u"PubblicaWS"_s, filtriPosizioni_->ui->chkPdDaPubblicare->isChecked() && d.FlModifica);
        // Without a row the visibility set above stands and the enabled states stay as they were.
        if (!r.isValid()) return;
        const auto abilita = [this](const QString& k, bool on) {
            if (QAction* a = pulsante(k)) a->setEnabled(on);
        };
        const bool flusso = PagoPA::RigaFlusso(r), posizione = PagoPA::RigaPosizione(r);
        abilita(u"Invia"_s, (flusso || posizione) && d.FlStampa && !flNoTastoInvia);
        abilita(u"Pubblica"_s, (flusso || posizione) && d.FlStampa);
        abilita(u"PubblicaWS"_s, (flusso || posizione) && d.FlModifica);
        // Only a flow row writes the caption, with the number of its positions; moving on to a
        // position keeps the last flow's count until the next search clears it.
        if (flusso)
            ui->dbgElenco->setCaption(u"Elenco Posizioni Debitorie ("_s +
                                      QString::number(PagoPA::PosizioniDelFlusso(r)) + u")"_s);
        if (posizione) {
            abilita(u"Avviso"_s, d.FlStampa);
            abilita(u"TestInvia"_s, d.FlStampa);
            abilita(u"Pubblica"_s, d.FlStampa);
            abilita(u"Bollettino"_s, d.FlStampa && motore_.PagoPaCfg.PagoPaFlCCP);
            mostraPulsante(u"Avviso"_s, d.FlStampa);
            mostraPulsante(u"LinkPD"_s, d.FlStampa);
            abilita(u"LinkPD"_s, d.FlStampa);
            // A position already sent or published can be sent again: "Invia" is shown even when
            // the filter for notices to send is off, which had hidden it above.
            if (r.value(u"flInviato"_s).toBool() || r.value(u"flPubblicato"_s).toBool()) {
                mostraPulsante(u"Invia"_s, d.FlStampa && !flNoTastoInvia);
                mostraPulsante(u"Bollettino"_s, false);
            }
        } else {
            abilita(u"Avviso"_s, false);
            abilita(u"TestInvia"_s, false);
            mostraPulsante(u"Bollettino"_s, false);
            mostraPulsante(u"LinkPD"_s, false);
        }
    } catch (...) {
    }
}

// Reloads the payments list from its filters. Count and total come later through a callback, so
// the first rows appear without waiting for them.
void frmPagoPA::cercaVersamenti() {
    Ui::ucoFiltriVersamenti& v = *filtriVersamenti_->ui;
    try {
        PagoPA::FiltriVersamenti f;
        f.Dal = dataDigitata(v.txtDataPagDal->text());
        f.Al = dataDigitata(v.txtDataPagAl->text());
        f.PerRegolamento = v.optFiltroData1->isChecked();
        f.CodiceFiscale = v.txtCodFiscRic2->text().trimmed();
        f.IdFlusso = v.txtIdFlusso->text().trimmed();
        f.IUV = v.txtIUV_Pag->text().trimmed();
        f.Causale = v.txtCausale_Pag->text().trimmed();
        if (ui->cmbServizioRisc->currentIndex() >= 0) f.Servizio = ui->cmbServizioRisc->currentData().toInt();
        f.Doppi = v.chkDoppiVersamenti->isChecked();
        f.SenzaRaggruppamenti = v.chkSenzaRaggruppamentiR->isChecked();
        f.Ultimi10 = v.chkUltimi10Flussi->isChecked();
        PagoPA::ContestoVersamenti k;
        k.SoloPagoPA = Globale::Run().FlSoloPagoPA;
        k.Cfg = &motore_.PagoPaCfg;
        k.SenzaReversali = Condivisa::FlBrenvik();
        // The notice about the missing detail is given once per window, although the setting is
        // applied at each search.
        if (k.SenzaReversali && !primaNotaDetta_) {
            primaNotaDetta_ = true;
            Seams::prompt().info(
                u"Funzione non ancora disponibile in questa versione: Dettaglio Prima Nota."_s);
        }
        Grid& g = *ui->dbgVersamenti;
        PagoPA::CaricaElencoVersamenti(g, Globale::ConnessioneEnte(), motore_.Anno, f, k);
        g.setCaption(QString());
        // The count and the total after the first screen.
        g.whenCounted([this, f] {
            Grid& gr = *ui->dbgVersamenti;
            const int righe = gr.model().topRowCount();
            const Amount totale = PagoPA::TotaleVersamenti(Globale::ConnessioneEnte(), motore_.Anno, f);
            gr.setCaption(u"Elenco Riscossioni ("_s + QString::number(righe) + u")  "_s + totale.format());
            // Rows make the payments tab visible; an empty result doesn't hide it, so a filter
            // that finds nothing can still be corrected.
            if (righe > 0) ui->tabPagoPA->setTabVisible(Rendicontazione, true);
        });
        // The statement check shares the space with this list; when its grid is showing, a new
        // search closes it and has the controls laid out again.
        if (ui->ucoControllaEC->isVisible() && ui->ucoControllaEC->griglia()->isVisible()) {
            ui->ucoControllaEC->setVisible(false);
            DimensionaControlli();
        }
        // The buttons follow a row once one is active.
        if (GridRow attiva = g.activeRow(); attiva.isValid()) rigaAttivaVersamenti(attiva);
    } catch (const std::exception& e) {
        ui->dbgVersamenti->setBands({});
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
}

void frmPagoPA::rigaAttivaVersamenti(const GridRow& r) {
    try {
        const auto abilita = [this](const QString& k, bool on) {
            if (QAction* a = pulsante(k)) a->setEnabled(on);
        };
        // Both buttons are switched off first, so a collection-order row or no row at all leaves
        // them off without a branch of its own.
        abilita(u"Contabilizza"_s, false);
        abilita(u"LinkPD"_s, false);
        if (!r.isValid()) return;
        if (r.bandKey() == u"FLUSSO"_s) {
            const QString stato = r.value(u"Stato"_s).toString();
            // A flow can be posted in state "E" or "I"; any other state leaves the button off.
            abilita(u"Contabilizza"_s, stato == u"E"_s || stato == u"I"_s);
        } else if (r.bandKey() == u"DETTAGLI"_s) {
            abilita(u"LinkPD"_s, true);
            const QString flusso = r.value(u"IdentificativoFlusso"_s).toString();
            // A single payment can be posted only when the flow filter holds exactly its flow
            // identifier. The comparison is case-sensitive, and the empty test keeps a payment
            // without a flow from matching an empty box.
            abilita(u"Contabilizza"_s,
                    !flusso.isEmpty() && flusso == filtriVersamenti_->ui->txtIdFlusso->text().trimmed());
            // The column belongs to the whole band, so it comes and goes for all its rows
            // according to whether the active one has parameters.
            ui->dbgVersamenti->model().setColumnHidden(r.band(), u"Parametri"_s,
                                                       r.value(u"Parametri"_s).toString().isEmpty());
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(kPrefissoErrore + QString::fromUtf8(e.what()));
    }
}

// Removes the active payment or a whole reporting flow, as long as its state is "E";
// collection-order rows are refused. Each refusal or failure returns early, so the list is
// reloaded only after a removal.
void frmPagoPA::EliminaVersamento() {
    GridRow r = ui->dbgVersamenti->activeRow();
    if (!r.isValid() || r.bandKey() == u"REVERSALI"_s || r.value(u"Stato"_s).toString() != u"E"_s) return;
    // The password and the question come before anything is removed.
    if (!flServizio) {
        // A correct password is remembered in flServizio, so later removals in the same window go
        // straight to the question; a wrong or abandoned one changes nothing.
        if (!PasswordServizio::Chiedi()) return;
        flServizio = true;
    }
    PagoPA::ManutenzioneVersamenti m(Globale::ConnessioneEnte());
    if (r.bandKey() == u"DETTAGLI"_s) {
        if (!Seams::prompt().yes(u"Confermi l'eliminazione del versamento "_s +
                                 r.value(u"NumeroAvviso"_s).toString() + u"?"_s))
            return;
        if (!m.EliminaVersamento(r.value(u"IdPagoPaVersamento"_s).toInt())) {
            Seams::prompt().error(m.MsgErr);
            return;
        }
    } else {
        const int flusso = r.value(u"IdPagoPA"_s).toInt();
        // Whether the flow can be removed is checked before the question, so the user isn't asked
        // to confirm something that would then be refused.
        if (!m.FlussoEliminabile(flusso)) {
            Seams::prompt().error(m.MsgErr);
            return;
        }
        if (!Seams::prompt().yes(u"Confermi l'eliminazione del flusso di versamento "_s +
                                 r.value(u"NomeFile"_s).toString() + u"?"_s))
            return;
        if (!m.EliminaFlusso(flusso)) {
            Seams::prompt().error(m.MsgErr);
            return;
        }
        Seams::prompt().info(u"Eliminazione effettuata!"_s);
    }
    cercaVersamenti();
}

void frmPagoPA::EsportaExcel() {
    const int scheda = ui->tabPagoPA->currentIndex();
    if (scheda == Genera) {
        // The generation page asks and exports its own list.
        ui->ucoGeneraPosizioni->actExcel->trigger();
        return;
    }
    // The question comes before the tab is checked, so on a tab without a list the user confirms
    // first and is then told that no export is provided.
    if (!Seams::prompt().yes(u"Confermi l'esportazione dell'elenco?"_s)) return;
    if (scheda != Elenco && scheda != Rendicontazione) {
        Seams::prompt().info(u"Esportazione non prevista!"_s);
        return;
    }
    // The export works on the grid's model, with its current filters and loaded rows, and also
    // receives the active row, which may be invalid on an empty list.
    const Grid& g = scheda == Elenco ? *ui->dbgElenco : *ui->dbgVersamenti;
    Globale::EsportaGriglia(g.model(), g.activeRow(), 1, this);
}
