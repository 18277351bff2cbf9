/*
 * Lists the received invoices, from the web service or, with the "SdiPec" option, from the
 * mailbox's rows, and hands the chosen one to the caller. The constructor turns the options into
 * flags, and the menu commands change some of them before they call ElencoFatture. That method
 * takes one of two paths, both ending in impostaGriglia, which builds the grid anew. ScegliRiga
 * gets the invoice file, fills FatturaSelezionata and closes the window; ProtocollaStampa calls it
 * in batch mode and opens a frmFPA in code for each invoice. The filter flags outlast a single
 * listing, so what one command sets can still act on the next.
 */
#include "einvoice_window/frmFPA_WS.h"

#include "common/db/Db.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/run/TabelleFisse.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/claRowLoop.h"
#include "comms/claEmail.h"
#include "einvoice/claFPA.h"
#include "einvoice/claFPA_SdI.h"
#include "einvoice_window/Annotazioni.h"
#include "einvoice_window/ElencoFatturePassive.h"
#include "einvoice_window/TestoCella.h"
#include "einvoice_window/frmFPA.h"
#include "shell/claAbilitazioni.h"
#include "ui_frmFPA_WS.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTreeView>
#include <exception>

using namespace Qt::StringLiterals;
namespace efp = ElencoFatturePassive;

namespace {

// Names that tie the two halves of the colouring together: impostaGriglia registers the
// appearances under them and dbgElenco_InitializeRow assigns them to the rows.
const QString kGrigioWS = u"FPAWS_Grigio"_s;
const QString kRosso = u"FPAWS_Rosso"_s;
const QString kGiallo = u"FPAWS_Giallo"_s;
const QString kBeige = u"FPAWS_Beige"_s;

void erroreMenu(const std::exception& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
}

// An invalid date becomes an empty text, a valid one the ISO form, such as 2024-03-05.
QString dataTesto(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// The service's files as the list lays them out.
QList<efp::FileServizio> fileServizio(const QList<FatturaRicevutaWS>& elenco) {
    // Keeps the order of the service and the nesting: one entry for each file, with one body for
    // each invoice in it. Dates become text and the amount, a real number, is rounded half away
    // from zero into an Amount.
    QList<efp::FileServizio> l;
    for (const FatturaRicevutaWS& w : elenco) {
        efp::FileServizio f;
        f.CodiceUfficio = w.CodiceUfficio;
        f.NomeFile = w.NomeFile;
        f.Mittente = w.Mittente;
        f.IdSdi = w.IdSdi;
        f.StatoEsiti = w.StatoEsiti;
        f.StatoArchiviazione = w.StatoArchiviazione;
        f.DataSdi = w.DataSdi;
        for (const CorpoFatturaWS& c : w.Corpi)
            f.Corpi.push_back({c.NumeroFattura, dataTesto(c.DataFattura), c.NumeroProtocollo,
                               dataTesto(c.DataProtocollo), c.NumeroRegistrazione,
                               dataTesto(c.DataRegistrazione),
                               Amount::fromReal(c.Importo, Rounding::HalfAwayFromZero), c.StatoEsiti});
        l.push_back(std::move(f));
    }
    return l;
}

}  // namespace

frmFPA_WS::frmFPA_WS(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::frmFPA_WS>()) {
    ui_->setupUi(this);
    Globale::CentraForm(this);
    Globale::ImpostaAspettoForm(this);
    // Each option is searched as a piece of one configuration text, so a new option name must not
    // contain, or be contained in, one of these.
    const QString cfg = Globale::Abilitazioni().FatturaPA_Cfg();
    flAnnotazioni_ = cfg.contains(u"Annotazioni"_s);
    flSoloDaReg_ = cfg.contains(u"SoloDaReg"_s);
    flCodUff_ = cfg.contains(u"FlCodUff"_s);
    flOperazioniM_ = cfg.contains(u"OperazioniM"_s);
    flSdiPec_ = cfg.contains(u"SdiPec"_s);
    flSdiEmail_ = cfg.contains(u"SdiEmail"_s);
    // The setting is stored as text: "True" in any case switches the filter on, anything else or a
    // missing value leaves it off.
    daProtocollare_ = Impostazioni::leggi(u"Options"_s, u"FatturePaDaProtocollare"_s, u"False"_s)
                          .toString()
                          .compare(u"True"_s, Qt::CaseInsensitive) == 0;
    try {
        claFPA f;
        // PathPassive is asked of a temporary invoice object, which needs its year set first. If
        // that throws, cartellaAnnotazioni_ stays empty and the rows get no annotation mark.
        f.Anno = Seams::today().year();
        cartellaAnnotazioni_ = f.PathPassive();
    } catch (const std::exception&) {
        // No folder: no annotations shown.
    }
    menu();
    // ProtocollaStampa prints through this callable and not by a direct call, so the printing step
    // can be exchanged without touching the loop.
    Stampa = [](frmFPA& f, int copie, QString& pdf) { return f.StampaReport(true, copie, pdf); };

    // The handlers are in place before any listing. The constructor loads no rows itself: they
    // come with the first call of ElencoFatture.
    GridEvents& ev = ui_->dbgElenco->events();
    ev.initializeRow = [this](GridRow& r, bool) { dbgElenco_InitializeRow(r); };
    ev.doubleClickRow = [this](GridRow& r) { dbgElenco_DblClick(r); };
    // Enter in the search box presses the search button, the window's default.
    ui_->cmdRicerca->setDefault(true);
    connect(ui_->cmdRicerca, &QPushButton::clicked, this, &frmFPA_WS::cmdRicerca_Click);
}

// Defined here, where ui_frmFPA_WS.h makes the Ui type complete: the unique_ptr has to know it to
// destroy it.
frmFPA_WS::~frmFPA_WS() = default;

Grid* frmFPA_WS::griglia() const {
    return ui_->dbgElenco;
}

QString frmFPA_WS::Stato() const {
    return ui_->StatusBar->currentMessage();
}

void frmFPA_WS::stato(const QString& t) {
    // The message is painted at once by running the event loop for a moment. User input is left
    // out, so a click cannot start another command in the middle of a listing.
    ui_->StatusBar->showMessage(t);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The menus of the window: what the options and the mode allow.
void frmFPA_WS::menu() {
    auto* visualizza = new QMenu(this);
    for (QAction* a :
         {ui_->mnuVisualizzaAnno, ui_->mnuVisualizzaDaProtocollare, ui_->mnuVisualizzaDaRegistrare,
          ui_->mnuVisualizzaAnnoPrec, ui_->mnuVisualizzaAnnoSucc, ui_->mnuVisualizzaTutto})
        visualizza->addAction(a);
    ui_->mnuVisualizza->setMenu(visualizza);
    auto* operazioni = new QMenu(this);
    operazioni->addAction(ui_->mnuCaricamentoManuale);
    operazioni->addAction(ui_->mnuEsporta);
    // Kept in a variable because it is shown or hidden together with mnuProtocollaStampa further
    // down.
    QAction* separatore = operazioni->addSeparator();
    operazioni->addAction(ui_->mnuProtocollaStampa);
    operazioni->addAction(ui_->mnuResetDatiTest);
    ui_->mnuOperazioni->setMenu(operazioni);
    auto* sdi = new QMenu(this);
    for (QAction* a : {ui_->mnuSdiPec, ui_->mnuSdiEmail, ui_->mnuSdiSincronizza, ui_->mnuSdiRiprova})
        sdi->addAction(a);
    ui_->mnuSdi->setMenu(sdi);

    ui_->mnuProtocollaStampa->setVisible(flOperazioniM_);
    separatore->setVisible(flOperazioniM_);
    // The reset of test data needs the debug run and the web service; the mailbox has no such
    // command. The previous and next year are likewise left to the web service.
    ui_->mnuResetDatiTest->setVisible(Globale::Run().FlDebug && !flSdiPec_);
    ui_->mnuVisualizzaAnnoPrec->setVisible(!flSdiPec_);
    ui_->mnuVisualizzaAnnoSucc->setVisible(!flSdiPec_);
    ui_->mnuSdi->setVisible(flSdiPec_ || flSdiEmail_);
    ui_->mnuSdiPec->setVisible(flSdiPec_);
    ui_->mnuSdiSincronizza->setVisible(flSdiPec_);
    ui_->mnuSdiRiprova->setVisible(flSdiPec_);
    ui_->mnuSdiEmail->setVisible(flSdiEmail_);
    // The sibling product's activities are not offered.
    ui_->mnuAttivita->setVisible(false);
    // Every action whose name starts with "mnu" is connected in one go, so a new one needs just a
    // branch in mnu_Click. The heads of the menus are connected too, but their names match no
    // branch and do nothing.
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName().startsWith(u"mnu"_s))
            connect(a, &QAction::triggered, this, [this, a] { mnu_Click(a->objectName()); });
}

// Branches on the action's object name. The viewing commands differ in which filter flags they
// clear before listing, and an exception ends in a message.
void frmFPA_WS::mnu_Click(const QString& nome) {
    try {
        const int anno = Globale::Run().AnnoCorrente;
        if (nome == u"mnuVisualizzaAnno"_s) {
            // The plain year view clears both lasting filters. The previous and next year leave
            // them alone, so they keep the filter in force: after mnuVisualizzaDaProtocollare,
            // mnuVisualizzaAnnoPrec still fills the list with daProtocollare_ on.
            daProtocollare_ = false;
            flSoloDaReg_ = false;
            (void)ElencoFatture(false, anno, false);
        } else if (nome == u"mnuVisualizzaDaProtocollare"_s) {
            flSoloDaReg_ = false;
            (void)ElencoFatture(false, anno, true);
        } else if (nome == u"mnuVisualizzaDaRegistrare"_s) {
            // flSoloDaReg_ is not cleared here, since it asks for the same restriction as this
            // view.
            daProtocollare_ = false;
            (void)ElencoFatture(true, anno, false);
        } else if (nome == u"mnuVisualizzaAnnoPrec"_s) {
            (void)ElencoFatture(false, anno - 1, false);
        } else if (nome == u"mnuVisualizzaAnnoSucc"_s) {
            (void)ElencoFatture(false, anno + 1, false);
        } else if (nome == u"mnuVisualizzaTutto"_s) {
            // The whole list passes 0 as the year; elencoServizio then leaves the year out of its
            // final message.
            daProtocollare_ = false;
            flSoloDaReg_ = false;
            (void)ElencoFatture(false, 0, false);
        } else if (nome == u"mnuResetDatiTest"_s) {
            if (Seams::prompt().yes(u"Confermi il reset dei dati di test?"_s)) (void)FPA_WS.ResetData();
        } else if (nome == u"mnuProtocollaStampa"_s) {
            ProtocollaStampa();
        } else if (nome == u"mnuCaricamentoManuale"_s) {
            // The window closes as accepted without a row having been chosen; the flag is what
            // tells the caller that a manual loading is wanted.
            flLetturaManuale = true;
            accept();
        } else if (nome == u"mnuEsporta"_s) {
            if (Seams::prompt().yes(u"Confermi l'esportazione dell'elenco fatture?"_s)) {
                // A failed export is reported here with its own message and does not reach the
                // outer catch.
                try {
                    Globale::EsportaGriglia(ui_->dbgElenco->model(), 1, this);
                } catch (const std::exception& e) {
                    Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
                }
            }
        } else if (nome == u"mnuSdiPec"_s || nome == u"mnuSdiEmail"_s) {
            (void)claEmail().AggiornaParamAccount(nome == u"mnuSdiPec"_s);
        } else if (nome == u"mnuSdiSincronizza"_s) {
            // The mailbox is read first and listed after, so that newly arrived invoices are in
            // the list. The view is the one of invoices to register, with 0 as the year.
            claFPA_SdI().LeggiFattureNotifiche();
            (void)ElencoFatture(true, 0, false);
        } else if (nome == u"mnuSdiRiprova"_s) {
            // The messages whose invoice could not be read, read again on request.
            claFPA_SdI().RiprovaLetture();
            (void)ElencoFatture(true, 0, false);
        }
    } catch (const std::exception& e) {
        erroreMenu(e);
    }
}

// --- the listing -----------------------------------------------------------------------------

bool frmFPA_WS::ElencoFatture(bool flSoloDaRegistrare, int Anno, bool flSoloDaProtocollare) {
    bool ok = false;
    try {
        // The earlier choice is cleared before listing, so a caller cannot find an invoice
        // selected from a list that is no longer shown.
        FatturaSelezionata = claFPAPAssiva();
        annoElencato_ = Anno;
        ok = flSdiPec_ ? elencoCasella(flSoloDaRegistrare, Anno, flSoloDaProtocollare)
                       : elencoServizio(flSoloDaRegistrare, Anno, flSoloDaProtocollare);
    } catch (const std::exception& e) {
        // An exception counts as a listing not done, like a false from either path.
        Seams::prompt().error(u"Errore : "_s + QString::fromUtf8(e.what()));
        ok = false;
    }
    if (!ok) {
        // After a failure these two commands are switched off, and a later successful listing does
        // not switch them on again here.
        ui_->mnuVisualizzaAnno->setEnabled(false);
        ui_->mnuVisualizzaTutto->setEnabled(false);
    }
    return ok;
}

bool frmFPA_WS::elencoCasella(bool soloDaRegistrare, int anno, bool soloDaProtocollare) {
    QVariantList binds;
    const QString sql = efp::SqlCasella(soloDaRegistrare || flSoloDaReg_, soloDaProtocollare, anno, binds);
    // The ORDER BY is cut off because the grid band adds its own. If the text has none, indexOf
    // gives -1 and left(-1) returns the whole text. The bound values were filled in by SqlCasella
    // and go along unchanged.
    impostaGriglia(sql.left(sql.indexOf(u" ORDER BY "_s)), binds);
    ui_->dbgElenco->setCaption(
        u"Trovate n. "_s + QString::number(ui_->dbgElenco->model().buffer().topRowCount()) + u" fatture"_s);
    stato(u"Lettura delle fatture avvenuta con successo"_s);
    return true;
}

bool frmFPA_WS::elencoServizio(bool soloDaRegistrare, int anno, bool soloDaProtocollare) {
    stato(u"Attivazione del collegamento col webservice ..."_s);
    // Without an activated client nothing is touched: the previous grid stays and ElencoFatture
    // reports the failure.
    if (!FPA_WS.AttivaWebService()) return false;
    int registrazione = 0, protocollo = 0;
    // The request for invoices to register goes before the one for invoices to protocol: with both
    // set, the service is asked for the first.
    if (soloDaRegistrare) {
        registrazione = 2;
    } else if (soloDaProtocollare) {
        protocollo = 2;
        // Stays on after this listing, until a command clears it; this is how the filter carries
        // over to the neighbouring years.
        daProtocollare_ = true;
    }
    QList<FatturaRicevutaWS> elenco;
    if (!FPA_WS.GetFatture(elenco, anno, 0, protocollo, registrazione)) return false;
    stato(u"Lettura delle fatture passive in corso ..."_s);

    efp::Filtri f;
    // The argument or the lasting option is enough. The same value later decides the WHERE clause,
    // so the filling and the selection agree.
    f.soloDaRegistrare = soloDaRegistrare || flSoloDaReg_;
    f.daProtocollare = daProtocollare_;
    if (flCodUff_) {
        // With no office code entered the filter cannot work: the user is told, the list is shown
        // without it, and the flag is lowered so that the message does not return at each listing
        // of this window.
        if (Ente_CodiceUfficio.trimmed().isEmpty()) {
            Seams::prompt().error(
                u"Attenzione, è stato richiesto il filtro sul codice ufficio ma il codice non è inserito in "
                u"anagrafica ente!"_s);
            flCodUff_ = false;
        } else {
            f.codiceUfficio = Ente_CodiceUfficio;
        }
    }
    db::Connection& c = Globale::ConnessioneEnte();
    // Identifiers already registered in the accounts are collected for the filling of the list.
    // FlBrenvik decides which table holds them, and they are trimmed so that padding does not
    // spoil the comparison.
    if (flSoloDaReg_ || (flAnnotazioni_ && soloDaRegistrare)) {
        db::Query q = c.query(Condivisa::FlBrenvik()
                                  ? u"SELECT IDFatturaPA FROM ImpAccLiq WHERE IDFatturaPA <> ''"_s
                                  : u"SELECT IDFatturaPA FROM PrimaNotaTesta WHERE IDFatturaPA <> ''"_s);
        while (q.next()) f.idGiaRegistrati.insert(q.value(0).toString().trimmed());
    }
    (void)efp::Riempi(c, fileServizio(elenco), f);

    // Reads the work table after efp::Riempi has laid out the service's files in it; the order of
    // the two steps matters.
    QString select = u"SELECT * FROM tmpFPApassive"_s;
    QVariantList binds;
    if (f.soloDaRegistrare) {
        // Keeps rows with a blank registration number whose outcome is not the refusal. COALESCE
        // is needed because a null state compared with <> gives null, and the row would drop out
        // of the list.
        select += u" WHERE TRIM(COALESCE(NumReg, '')) = '' AND COALESCE(StatoEsiti, '') <> ?"_s;
        binds << FPA_WS.EsitoCodice(2);
    }
    impostaGriglia(select, binds);
    QString didascalia =
        u"Trovate n. "_s + QString::number(ui_->dbgElenco->model().buffer().topRowCount()) + u" fatture"_s;
    // The suffix follows the arguments of this listing and not the lasting flags, so a list
    // narrowed by flSoloDaReg_ alone has the plain caption.
    if (soloDaProtocollare && !soloDaRegistrare)
        didascalia += u" - DA PROTOCOLLARE"_s;
    else if (soloDaRegistrare)
        didascalia += u" - DA REGISTRARE"_s;
    ui_->dbgElenco->setCaption(didascalia);
    stato(u"Lettura delle fatture avvenuta con successo"_s +
          (anno > 0 ? u" (anno "_s + QString::number(anno) + u")"_s : QString()));
    if (Globale::Run().FlDebug) setWindowTitle(u"Elenco FatturePA passive - Area di test"_s);
    return true;
}

// The grid over the rows: the columns in their positions, nothing editable,
// several rows selectable with "OperazioniM".
void frmFPA_WS::impostaGriglia(const QString& select, const QVariantList& binds) {
    // Called at each listing by both paths. It rebuilds value lists, columns, band and
    // appearances, loads the rows and then decides which columns to show.
    Grid& g = *ui_->dbgElenco;
    GridModel& m = g.model();
    GridValueList& esiti = m.valueList(u"StatoEsiti"_s);
    esiti.clear();
    GridValueList& arch = m.valueList(u"StatoArchiviazione"_s);
    arch.clear();
    // The rows hold the service's own codes, and these lists turn them into the descriptions
    // shown. A SOAP service uses names, the other numbers as text. The place in each array ties
    // code and description: codici[2], EsitoRifiuto, shows EsitoDescrizione(2).
    if (FPA_WS.flSoap) {
        const char16_t* codici[] = {u"InAttesaEsito", u"EsitoAccettazione", u"EsitoRifiuto", u"EsitoScartato",
                                    u"DecorrenzaTermini"};
        for (int i = 0; i < 5; ++i) esiti.add(QString::fromUtf16(codici[i]), claFPA_WS::EsitoDescrizione(i));
        const char16_t* conservazione[] = {u"DaConservare", u"VersataPdV", u"VersataRdV", u"Conservata"};
        for (int i = 0; i < 4; ++i)
            arch.add(QString::fromUtf16(conservazione[i]), claFPA_WS::ArchiviazioneDescrizione(i));
    } else {
        // Starts from -1, so that this state too is shown by its description and not as a bare
        // number.
        for (int i = -1; i <= 5; ++i) esiti.add(QString::number(i), claFPA_WS::EsitoDescrizione(i));
        for (int i = 0; i <= 3; ++i) arch.add(QString::number(i), claFPA_WS::ArchiviazioneDescrizione(i));
    }
    const bool economico = Globale::Run().FlCoGe;
    QVector<GridColumn> colonne = {
        GridColumn(u"NomeFile"_s, u"Nome File"_s, 15).position(0),
        GridColumn(u"Lotto"_s, QString(), 6).intero().position(1),
        GridColumn(u"Mittente"_s, u"Mittente"_s, 40).position(2),
        GridColumn(u"Descrizione"_s, u"Descrizione Documento"_s, 50).position(3).hide(),
        GridColumn(u"NumFat"_s, u"Num.Fatt."_s, 15).position(4),
        GridColumn(u"DataFat"_s, u"Data.Fatt."_s, 12).data().position(5),
        GridColumn(u"Importo"_s, u"Importo"_s, 12).importo().position(6),
        GridColumn(u"NumProt"_s, u"Num.Prot."_s, 15).position(7),
        GridColumn(u"DataProt"_s, u"Data.Prot."_s, 12).data().position(8),
        GridColumn(u"NumReg"_s, u"Num.Reg."_s, 15).position(9),
        GridColumn(u"DataReg"_s, u"Data.Reg."_s, 12).data().position(10),
        GridColumn(u"IdSdi"_s, u"Id SDI"_s, 12).intero().position(11),
        GridColumn(u"DataSdi"_s, u"Data.SdI"_s, 12).data().position(12),
        GridColumn(u"CodiceUfficio"_s, u"Cod.Ufficio"_s, 12).position(13),
        GridColumn(u"StatoEsiti"_s, u"Stato degli esiti"_s, 30).position(14).hide(economico),
        GridColumn(u"StatoArchiviazione"_s, u"Stato dell'archiviazione"_s, 30).position(15).hide(flSdiPec_),
    };
    // The mailbox's rows say why a file could not be read, or that its signature
    // could not be checked.
    if (flSdiPec_) colonne.append(GridColumn(u"Avviso"_s, u"Avvisi"_s, 40).position(16));
    // The three indexes count the entries of the list above from 0: Importo is 6, StatoEsiti 14,
    // StatoArchiviazione 15. A column inserted before them shifts the indexes; Avviso is appended
    // at the end and does not.
    colonne[6].appearanceName = u"Avere"_s;
    colonne[14].valueListKey = u"StatoEsiti"_s;
    colonne[15].valueListKey = u"StatoArchiviazione"_s;
    for (GridColumn& c : colonne) c.locked = true;
    GridBand b;
    b.key = u"Elenco"_s;
    b.select = select;
    b.binds = binds;
    // The band sorts by itself, which is why elencoCasella cuts the ORDER BY from its text.
    b.orderBy = u"DataSdi, DataFat, Mittente"_s;
    b.columns = colonne;
    // Columns of the select that are not listed stay out of sight, yet their cells can still be
    // read, as LetturaFallita is in dbgElenco_InitializeRow.
    b.hideUnlisted = true;
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    g.setBands({b});
    const auto aspetto = [&](const QString& nome, QColor fondo) {
        GridAppearance a;
        a.back = fondo;
        m.appearances().insert(nome, a);
    };
    // The four colours have to equal those returned by ColoreRiga, because the rows are matched to
    // an appearance by colour. They are registered before g.load brings the rows in.
    aspetto(kGrigioWS, QColor(224, 224, 224));
    aspetto(kRosso, QColor(255, 128, 128));
    aspetto(kGiallo, QColor(255, 255, 128));
    aspetto(kBeige, QColor(247, 241, 215));
    Globale::ImpostaGriglia(g, false);
    g.load(Globale::ConnessioneEnte());
    // Several rows can be selected when the batch command is offered; otherwise one at a time.
    g.view()->setSelectionMode(flOperazioniM_ ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
    g.view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridBuffer& buf = m.buffer();
    // The top rows are completed before the scan below and before the callers count them for the
    // caption.
    buf.completeTop();
    // Columns shown by what the rows hold.
    bool importo = false, dataSdi = false, lotto = false;
    // One row with a value is enough to show a column: with Lotto at 0, 0 and 2 the column
    // appears, with all three at 0 it is hidden. An empty list hides amount, SdI date and lot.
    for (GridRow r : buf.topRows()) {
        importo = importo || !GridBuffer::amountOf(r.value(u"Importo"_s)).isZero();
        dataSdi = dataSdi || r.value(u"DataSdi"_s).toDate().isValid();
        lotto = lotto || TestoCella(r.value(u"Lotto"_s)).toInt() > 0;
    }
    buf.setColumnHidden(0, u"Importo"_s, !importo);
    buf.setColumnHidden(0, u"DataSdi"_s, !dataSdi);
    buf.setColumnHidden(0, u"Lotto"_s, !lotto);
    (void)Globale::OrdinaColonne(g, 0);
    // Comes last, so that the hidden flags and the order set just before take effect in the view.
    g.applyColumns();
}

// Compares descriptions, not codes, so callers pass the text shown in the grid. Archiving goes
// first: an invoice already in its last state is grey even if it was refused. The tests on the
// first word also catch longer wordings of the same state; anything else is white.
QColor frmFPA_WS::ColoreRiga(const QString& esito, const QString& archiviazione) {
    if (archiviazione == claFPA_WS::ArchiviazioneDescrizione(3)) return {224, 224, 224};
    if (esito == claFPA_WS::EsitoDescrizione(2) || esito.startsWith(u"Rifiutato"_s)) return {255, 128, 128};
    if (esito == claFPA_WS::EsitoDescrizione(3)) return {255, 255, 128};
    if (esito == claFPA_WS::EsitoDescrizione(4) || esito.startsWith(u"Decorrenza"_s)) return {247, 241, 215};
    return Qt::white;
}

void frmFPA_WS::dbgElenco_InitializeRow(GridRow& r) {
    try {
        GridBuffer& b = ui_->dbgElenco->model().buffer();
        // displayText turns the stored code into its description through the column's value list,
        // which makes the comparison in ColoreRiga independent of the kind of service.
        const QString esito = b.displayText(0, u"StatoEsiti"_s, r.value(u"StatoEsiti"_s));
        const QString arch = r.hasCell(u"StatoArchiviazione"_s)
                                 ? b.displayText(0, u"StatoArchiviazione"_s, r.value(u"StatoArchiviazione"_s))
                                 : QString();
        // Not all listings have this cell, hence the test with hasCell. A file that could not be
        // read is red whatever its states say.
        const bool fallita = r.hasCell(u"LetturaFallita"_s) && r.value(u"LetturaFallita"_s).toInt() != 0;
        const QColor colore = fallita ? QColor(255, 128, 128) : ColoreRiga(esito, arch);
        // Turns the colour back into the name of its appearance; white has none and gets an empty
        // name, which leaves the row plain.
        r.setAppearance(colore == QColor(224, 224, 224)   ? kGrigioWS
                        : colore == QColor(255, 128, 128) ? kRosso
                        : colore == QColor(255, 255, 128) ? kGiallo
                        : colore == QColor(247, 241, 215) ? kBeige
                                                          : QString());
        if (flAnnotazioni_) {
            const QString nome = TestoCella(r.value(u"NomeFile"_s));
            // The annotations go by the name before ".xml", so ABC.xml and ABC.xml.p7m look for
            // the same file. A name without it gets no mark.
            const qsizetype x = nome.indexOf(u".xml"_s);
            const bool nota = x >= 0 && !cartellaAnnotazioni_.isEmpty() &&
                              QFile::exists(Annotazioni::Percorso(cartellaAnnotazioni_, nome.left(x)));
            // An empty value is set when there is no annotation, so that a row initialised again
            // loses an old mark.
            r.setMark(u"NomeFile"_s, u"Immagine"_s,
                      nota ? QVariant(Globale::ListaImmagini().immagine(u"Partitari"_s)) : QVariant());
        }
    } catch (const std::exception&) {
        // A row that cannot be coloured is shown plain.
    }
}

void frmFPA_WS::dbgElenco_DblClick(GridRow& r) {
    (void)ScegliRiga(r);
}

// Gets the file of the row, copies the row's data into FatturaSelezionata and, outside a batch,
// closes the window as accepted. False means that nothing was chosen and the window stays open.
bool frmFPA_WS::ScegliRiga(GridRow r, bool inLotto) {
    if (!r.isValid()) return false;
    Grid& g = *ui_->dbgElenco;
    // The grid is disabled while the file is fetched, so a second double click cannot start
    // another choice. The small guard object enables it again on every way out, the early returns
    // included.
    g.setEnabled(false);
    struct Riabilita {
        Grid& g;
        ~Riabilita() { g.setEnabled(true); }
    } riabilita{g};
    try {
        Clessidra attesa;
        const QString nome = TestoCella(r.value(u"NomeFile"_s)).trimmed();
        claFPAPAssiva scelta;
        QString file;
        if (flSdiPec_) {
            // A row of the mailbox whose file could not be read has nothing to open: its own
            // Avviso is shown as the reason.
            if (r.hasCell(u"LetturaFallita"_s) && r.value(u"LetturaFallita"_s).toInt() != 0) {
                Seams::prompt().error(u"Lettura della fattura non riuscita: "_s +
                                      TestoCella(r.value(u"Avviso"_s)));
                return false;
            }
            // Only the file's own name: no folder part taken from the row.
            file = claFPA_SdI().GetPathName(QString::number(Globale::Run().AnnoCorrente)) +
                   QFileInfo(nome).fileName();
            // The empty name is tested as well, because the path would then be just the folder.
            // The file is looked for in the folder of the current year.
            if (nome.isEmpty() || !QFile::exists(file)) {
                Seams::prompt().info(u"Attenione, file non trovato "_s + file);
                return false;
            }
            // The archiving state of a mailbox invoice is set here to "0", not read from the row.
            scelta.StatoArchiviazione = u"0"_s;
        } else {
            const double idSdi = r.value(u"IdSdi"_s).toDouble();
            const QString ufficio = TestoCella(r.value(u"CodiceUfficio"_s)).trimmed();
            // SdI identifier and office code together name the invoice for the service; without
            // both it is not asked.
            if (idSdi == 0 || ufficio.isEmpty()) {
                Seams::prompt().error(u"Attenzione, parametri non corretti sulla fattura!"_s);
                return false;
            }
            QByteArray dati;
            // A refused call and an empty file are both given up without a message from here.
            if (!FPA_WS.GetFattura(idSdi, ufficio, dati) || dati.isEmpty()) return false;
            // The file part alone is kept, so a folder inside the name cannot move the file out of
            // the private folder.
            const QString locale = QFileInfo(nome).fileName();
            if (locale.isEmpty()) return false;
            // Written whole, owner-only, in the run's private folder.
            file = FilePrivati::CartellaDellaRun() + u'/' + locale;
            try {
                FilePrivati::ScriviFile(file, dati);
            } catch (const std::exception& e) {
                Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
                return false;
            }
            scelta.Lotto = TestoCella(r.value(u"Lotto"_s)).toInt();
            scelta.StatoArchiviazione = TestoCella(r.value(u"StatoArchiviazione"_s));
            // The account travels with the choice, since the invoice window activates its own
            // client for the later commands.
            scelta.FpaWsCliente = FPA_WS.FpaWsCliente;
            scelta.FpaWsPwdS = FPA_WS.FpaWsPwdS;
        }
        scelta.NomeFile = file;
        scelta.NumFat = TestoCella(r.value(u"NumFat"_s));
        scelta.NumProt = TestoCella(r.value(u"NumProt"_s));
        scelta.DataProt = r.value(u"DataProt"_s).toDate();
        scelta.NumReg = TestoCella(r.value(u"NumReg"_s));
        scelta.DataReg = r.value(u"DataReg"_s).toDate();
        scelta.CodiceUfficio = TestoCella(r.value(u"CodiceUfficio"_s));
        // Passes through a double, which holds whole numbers exactly up to 2^53.
        scelta.IdSdi = qint64(r.value(u"IdSdi"_s).toDouble());
        scelta.DataSdi = r.value(u"DataSdi"_s).toDate();
        scelta.DataFat = r.value(u"DataFat"_s).toDate();
        scelta.Mittente = TestoCella(r.value(u"Mittente"_s));
        scelta.StatoEsiti = TestoCella(r.value(u"StatoEsiti"_s));
        // Assigned in one go once the file is there, so a failure on the way leaves
        // FatturaSelezionata as it was.
        FatturaSelezionata = scelta;
        // In a batch the window has to stay open for the rows that follow.
        if (!inLotto) accept();
        return true;
    } catch (const std::exception& e) {
        erroreMenu(e);
        return false;
    }
}

void frmFPA_WS::cmdRicerca_Click() {
    const QString t = ui_->txtRicerca->text().trimmed();
    if (t.isEmpty()) return;
    Grid* g = ui_->dbgElenco;
    claRowLoop loop;
    // The Tag holds the last text searched. The same text again goes on from the active row, so
    // pressing the button repeatedly walks through the matches; a different text is stored and
    // searched without a starting row.
    if (t == ui_->cmdRicerca->property("Tag").toString()) {
        (void)loop.LoopThroughRows(g, t, g->activeRow(), true, true, true, true, g->view()->currentIndex());
    } else {
        ui_->cmdRicerca->setProperty("Tag", t);
        (void)loop.LoopThroughRows(g, t, {}, true, true, true, true);
    }
}

// --- protocol and print of several invoices ------------------------------------------------------

void frmFPA_WS::ProtocollaStampa() {
    const int anno = Globale::Run().AnnoCorrente;
    try {
        // Rows set beforehand in RigheSelezionate have precedence; the grid's selection is used
        // when there are none.
        QVector<GridRow> righe = RigheSelezionate;
        if (righe.isEmpty()) {
            GridModel& m = ui_->dbgElenco->model();
            for (const QModelIndex& i : ui_->dbgElenco->view()->selectionModel()->selectedRows()) {
                const GridRow r = m.rowAt(i);
                // The contains test keeps a row from entering twice, which would have it handled
                // twice in the loop.
                if (r.isValid() && !righe.contains(r)) righe << r;
            }
        }
        if (righe.isEmpty()) {
            Seams::prompt().warning(u"Nessun documento selezionato!"_s);
            return;
        }
        QString cartellaPdf;
        int copie = 0;
        if (Seams::prompt().message(u"Vuoi esportare la stampa in formato PDF?"_s, Buttons::YesNo,
                                    Icon::Question, {}, Answer::No) == Answer::Yes) {
            const std::optional<QString> pdf = Seams::files().saveFile(
                u"Salva PDF nella cartella"_s, u"Fattura.pdf"_s, u"Portable Document Format (PDF) (*.pdf)"_s);
            // Giving up the choice of the folder gives up the whole command: no invoice is
            // protocolled and the list is just read again.
            if (!pdf || pdf->trimmed().isEmpty()) {
                (void)ElencoFatture(false, anno, true);
                return;
            }
            // Of the path chosen just the folder is kept; each invoice gets a file name of its own
            // from efp::NomePdf. The single copy makes the print step run, since it asks for copie
            // above 0.
            cartellaPdf = QFileInfo(*pdf).absolutePath();
            copie = 1;
        } else {
            // A cancelled input or a text that is no number gives 0: the invoices are then
            // protocolled without being printed.
            copie =
                Seams::prompt().input(u"Numero copie di stampa"_s, {}, u"1"_s).value_or(QString()).toInt();
        }
        QStringList nonProtocollate;
        if (Seams::prompt().yes(u"Confermi la protocollazione e stampa per n. "_s +
                                QString::number(righe.size()) + u" documenti selezionati?"_s)) {
            for (GridRow& r : righe) {
                // An invoice that already has a number is passed over whole, so it is not printed
                // again either.
                if (!TestoCella(r.value(u"NumProt"_s)).trimmed().isEmpty()) continue;
                ui_->dbgElenco->setActiveCell(r);
                // Batch mode: the row is copied into FatturaSelezionata and the window stays open.
                // A row that cannot be opened does not stop the others.
                if (!ScegliRiga(r, true)) continue;
                claFPA fpa;
                fpa.FpaWsCliente = FPA_WS.FpaWsCliente;
                fpa.FpaWsPwdS = FPA_WS.FpaWsPwdS;
                // Set before loading, because the invoice window uses it to decide whether
                // references go back to the web service; the mailbox has none to send to.
                fpa.flFatturaPA_WS = !flSdiPec_;
                fpa.FatturaPA_Passiva = FatturaSelezionata;
                // Declared after fpa and so destroyed before it: the window works on that object
                // until its end. It is driven by code and not shown with exec.
                frmFPA f(this);
                f.PathName = FatturaSelezionata.NomeFile;
                f.Ente_CodiceFiscale = Ente_CodiceFiscale;
                f.Ente_GestIVA = Ente_GestIVA;
                f.SetCausali();
                if (!f.CaricaFattura(fpa, anno, false)) break;
                // Removes the confirmation for each invoice, since the one above already covered
                // all of them.
                f.flOperazioniMultiple = true;
                // False ends the batch, for example when the number was given but its sending back
                // failed; invoices not yet reached stay untouched.
                if (!f.ButtonClick(u"Protocollo"_s)) {
                    f.done(QDialog::Rejected);
                    break;
                }
                // The result of the button is not enough: Protocollo also returns true when no
                // number came, so the record is what tells.
                const QString numero = fpa.FatturaPA_Passiva.NumProt.trimmed();
                const QString quale = FatturaSelezionata.NumFat + u" - "_s + FatturaSelezionata.Mittente;
                if (numero.isEmpty()) {
                    // Not protocolled (the service failed or the external program
                    // answers later): not printed, named at the end.
                    nonProtocollate << quale;
                    f.done(QDialog::Rejected);
                    continue;
                }
                if (flSdiPec_) {
                    // The mailbox's row keeps the protocol, so that the invoice
                    // leaves the list of those to protocol.
                    claFPA_SdI::AggiornaProtocollo(double(FatturaSelezionata.IdSdi), numero,
                                                   fpa.FatturaPA_Passiva.DataProt);
                }
                if (copie > 0) {
                    QString pdf;
                    if (!cartellaPdf.isEmpty() && fpa.Documenti.Count() > 0) {
                        // Item counts from 1. Name and date of the PDF come from the first
                        // document; without a folder or a document the path stays empty.
                        const claFPADocumento& d = fpa.Documenti.Item(1);
                        pdf = efp::NomePdf(cartellaPdf, fpa.Mittente_Cognome, fpa.Mittente_Denominazione,
                                           d.NumeroDocumento, d.DataDocumento);
                    }
                    // A failed print ends the batch, but the protocol number already given to this
                    // invoice remains.
                    if (!Stampa(f, copie, pdf)) {
                        f.done(QDialog::Rejected);
                        break;
                    }
                }
                f.done(QDialog::Accepted);
            }
        }
        if (!nonProtocollate.isEmpty())
            Seams::prompt().warning(u"Attenzione, fatture non protocollate:\n"_s +
                                    nonProtocollate.join(u'\n'));
    } catch (const std::exception& e) {
        // The catch does not leave the method: the reading of the list that follows runs after an
        // error too, so the rows show the numbers given up to then.
        erroreMenu(e);
    }
    (void)ElencoFatture(false, anno, true);
}
