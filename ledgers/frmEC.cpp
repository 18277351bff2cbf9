#include "ledgers/frmEC.h"

#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/excel/frmExport.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/EsportaGriglia.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "common/widgets/ucoData.h"
#include "parties/claCliFor.h"
#include "parties/ucoCliFor.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "ui_frmEC.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

QDate dataDi(const ucoData* d) {
    const QVariant v = d->Value();
    return v.isValid() ? v.toDate() : QDate();
}

bool vero(const QVariant& v) {
    return !v.isNull() && v.toInt() != 0;
}

}  // namespace

frmEC::frmEC(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(std::make_unique<Ui::frmEC>()),
      autorizzazione_(claAutorizzazione::Crea()) {
    ui_->setupUi(this);
    try {
        Globale::CentraForm(this);
        const RunState& run = Globale::Run();
        autorizzazione_.Autorizzazione(run.UtenteCorrente.Nome, u"mnuScadenzario"_s,
                                       run.UtenteCorrente.Gruppo);
        ImpostaForm();
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmEC"_s);
    }
    auto& ev = ui_->dbgPN->events();
    ev.rowsRead = [this](const QVector<GridRow>& righe) { dbgPN_RowsRead(righe); };
    ev.initializeRow = [this](GridRow& r, bool) { dbgPN_InitializeRow(r); };
    ev.beforeRowUpdate = [this](GridRow& r, bool& cancel) { dbgPN_BeforeRowUpdate(r, cancel); };
    ev.activeRowChanged = [this](GridRow& r) { dbgPN_AfterRowActivate(r); };
    ev.afterRowUpdate = [this](GridRow&) { Globale::AggiornaGriglia(*ui_->dbgPN); };
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
}

frmEC::~frmEC() = default;

void frmEC::ImpostaForm() {
    const struct {
        const char* chiave;
        const char* immagine;
        const char* tooltip;
        int diritto;
    } pulsanti[] = {{"Trova", "Trova", "Trova le Ritenute d'Acconto Registrate", 0},
                    {"Salva", "Salva", "Salva le modifiche apportate", 2},
                    {"Annulla", "Annulla", "Annulla le modifiche apportate", 2},
                    {"Aggiorna", "Link", "Controlla la partita e aggiorna lo stato", 2},
                    {"Contabilizza", "PrimaNotaMod", "Contabilizza il Mandato", 1},
                    {"Excel", "Excel", "Esporta in Excel", 0},
                    {"Espandi", "Espandi", "Espandi tutte le righe", 5},
                    {"Raggruppa", "Raggruppa", "Raggruppa tutte le righe", 5}};
    for (const auto& p : pulsanti) {
        const QString k = QString::fromLatin1(p.chiave);
        QAction* a = Globale::AggiungiPulsante(ui_->Toolbar, k, Globale::Didascalia14(k),
                                               QString::fromLatin1(p.immagine), QString::fromUtf8(p.tooltip),
                                               autorizzazione_, p.diritto);
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }
    Globale::Pulsante(ui_->Toolbar, u"Contabilizza"_s)->setVisible(false);
    ui_->tabEC->setTabVisible(1, false);

    const claEsercizio& es = Globale::Esercizio();
    scadenzarioManuale_ = Globale::Abilitazioni().ScadenzarioManuale();
    ui_->chkScadenzarioManuale->setVisible(false);
    if (es.GestPag) {
        setWindowTitle(u"Pagamenti"_s);
        ui_->txtPartita->setVisible(false);
        ui_->lblPartita->setVisible(false);
        if (scadenzarioManuale_) {
            ui_->chkScadenzarioManuale->setVisible(true);
            ui_->chkScadenzarioManuale->setChecked(true);
        }
    }
    ui_->txtPartita->setValidator(new QIntValidator(0, 99999999, ui_->txtPartita));
    Grid& g = *ui_->dbgPN;
    g.setCaption({});
    GridModel& m = g.model();
    Globale::CaricaValueListPagamenti(m.valueList(u"TabPag"_s));
    Globale::CaricaValueList(m.valueList(u"CdR"_s), u"TabCdR"_s);
    Globale::CaricaValueList(m.valueList(u"UPB"_s), u"TabUPB"_s);
    Globale::CaricaValueList(m.valueList(u"Serie"_s), u"TabSerie"_s);
    Globale::ImpostaAspettoForm(this);
    ui_->tabEC->setCurrentIndex(0);
}

bool frmEC::rateizzazioni() const {
    return ui_->chkScadenzarioManuale->isVisibleTo(this) && ui_->chkScadenzarioManuale->isChecked();
}

Scadenzario::Filtro frmEC::filtro() const {
    Scadenzario::Filtro f;
    f.CliFor = ui_->ucoCliFor->Codice;
    f.Dal = dataDi(ui_->ucoDataDal);
    f.Al = dataDi(ui_->ucoDataAl);
    f.DataScadenza = ui_->chkDataScadenza->isChecked();
    f.Partita = ui_->txtPartita->isVisibleTo(this) ? ui_->txtPartita->text().trimmed().toLongLong() : 0;
    f.Tutte = ui_->chkTutte->isChecked();
    f.ChiusoModificabile = rateizzazioni();
    const claEsercizio& es = Globale::Esercizio();
    f.GestCdR = es.GestCdR;
    f.GestUPB = es.GestUPB;
    return f;
}

void frmEC::Cerca() {
    const claEsercizio& es = Globale::Esercizio();
    if (es.GestEC || rateizzazioni())
        CaricaScadenzario();
    else if (es.GestPag)
        CaricaPagamenti();
}

void frmEC::CaricaScadenzario() {
    filtro_ = filtro();
    carica(Scadenzario::BandeScadenzario(filtro_), Elenco::Scadenzario);
}

void frmEC::CaricaPagamenti() {
    filtro_ = filtro();
    carica(Scadenzario::BandePagamenti(filtro_), Elenco::Pagamenti);
}

void frmEC::carica(const QVector<GridBand>& bande, Elenco e) {
    Clessidra clessidra;
    Globale::Pulsante(ui_->Toolbar, u"Contabilizza"_s)->setVisible(false);
    Grid& g = *ui_->dbgPN;
    nomi_.clear();
    splitMostrato_ = false;
    try {
        elenco_ = e;
        g.setBands(bande);
        Globale::ImpostaGriglia(g, true);
        g.setCaption({});
        for (int b = 0; b < bande.size(); ++b)
            g.model().setAllowed(b, false, bande[b].allowDelete && autorizzazione_.FlElimina,
                                 bande[b].allowUpdate && autorizzazione_.FlModifica);
        if (e == Elenco::Scadenzario) Globale::FiltraTasti(g, {{u"DataSca"_s, {u"D"_s, 0, 0}}});
        g.load(Globale::ConnessioneEnte());
        for (int b = 0; b < bande.size(); ++b) Globale::OrdinaColonne(g, b);
        g.view()->collapseAll();
    } catch (const std::exception& ex) {
        elenco_ = Elenco::Nessuno;
        g.setBands({});
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(ex.what()), Buttons::Ok);
        return;
    }
    // The count and the total once the first screen is shown.
    g.whenCounted([this, &g, e] {
        try {
            const int n = g.model().topRowCount();
            g.setCaption(e == Elenco::Scadenzario ? u"Trovate: "_s + QString::number(n) + u" scadenze"_s
                                                  : u"Trovati: "_s + QString::number(n) + u" documenti"_s);
            CalcolaTotale();
        } catch (const std::exception& ex) {
            Errori::Confine(ex, u"frmEC.Cerca"_s);
        }
    });
}

void frmEC::CalcolaTotale() {
    if (elenco_ == Elenco::Nessuno) return;
    const Scadenzario::Statement s = elenco_ == Elenco::Scadenzario ? Scadenzario::TotaleScadenzario(filtro_)
                                                                    : Scadenzario::TotalePagamenti(filtro_);
    const Amount totale = Globale::ConnessioneEnte().scalarAmount(s.sql, s.valori);
    ui_->lblTotale->setText(Globale::TestoEuro(totale.abs()));
    QPalette p = ui_->lblTotale->palette();
    p.setColor(QPalette::WindowText, totale < Amount() ? QColor(Qt::red) : QColor(Qt::blue));
    ui_->lblTotale->setPalette(p);
}

void frmEC::dbgPN_RowsRead(const QVector<GridRow>& righe) {
    // The names of the page's parties, one look-up per party.
    for (const GridRow& r : righe) {
        if (r.band() != 0) continue;
        const QVariant v = r.value(elenco_ == Elenco::Scadenzario ? u"CliForScad"_s : u"CliFor"_s);
        if (v.isNull() || nomi_.contains(v.toInt())) continue;
        claCliFor cf;
        nomi_.insert(v.toInt(),
                     cf.Cerca(v.toInt()) == claCliFor::EsitoCerca::Trovato ? cf.RagSocExt : QString());
    }
}

void frmEC::dbgPN_InitializeRow(GridRow& r) {
    try {
        const bool gestEC = Globale::Esercizio().GestEC;
        if (r.band() == 0) {
            const QVariant cf = r.value(elenco_ == Elenco::Scadenzario ? u"CliForScad"_s : u"CliFor"_s);
            r.setValue(u"DesCliFor"_s, cf.isNull() ? QString() : nomi_.value(cf.toInt()));
            if (elenco_ == Elenco::Scadenzario) {
                if (gestEC) {
                    r.setCellLocked(u"DataSca"_s, vero(r.value(u"FlChiuso"_s)));
                    const QString segno = r.value(u"Segno"_s).toString();
                    r.setCellAppearance(u"Importo"_s, segno == u"D"_s   ? u"Dare"_s
                                                      : segno == u"A"_s ? u"Avere"_s
                                                                        : QString());
                }
            } else {
                const bool split = vero(r.value(u"FlSplitPayment"_s));
                const Amount iva = split ? GridBuffer::amountOf(r.value(u"TotIva"_s)) : Amount();
                if (split && !splitMostrato_) {
                    // The column is shown once the rows are in, not while one is prepared.
                    splitMostrato_ = true;
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            if (elenco_ != Elenco::Pagamenti) return;
                            ui_->dbgPN->model().setColumnHidden(0, u"TotIvaSP"_s, false);
                            ui_->dbgPN->applyColumns();
                        },
                        Qt::QueuedConnection);
                }
                const Amount saldo = GridBuffer::amountOf(r.value(u"TotDoc"_s)) - iva -
                                     GridBuffer::amountOf(r.value(u"TotPag"_s));
                const Amount dare = GridBuffer::amountOf(r.value(u"ImportoDare"_s));
                const Amount avere = GridBuffer::amountOf(r.value(u"ImportoAvere"_s));
                const bool inDare = (dare > Amount() && dare > avere) || (dare < Amount() && dare < avere);
                r.setValue(u"TotIvaSP"_s, QVariant(iva));
                r.setValue(u"Saldo"_s, QVariant(saldo));
                r.setValue(u"Segno"_s, inDare ? u"D"_s : u"A"_s);
                const QString aspetto = inDare ? u"Dare"_s : u"Avere"_s;
                r.setCellAppearance(u"TotDoc"_s, aspetto);
                r.setCellAppearance(u"Saldo"_s, aspetto);
            }
            return;
        }
        if (!gestEC) return;
        const QString banda = r.bandKey();
        if (banda == u"ImpegniSCA"_s || banda == u"AccertamentiSCA"_s) {
            r.setValue(u"TipoReg"_s, banda == u"ImpegniSCA"_s ? u"Impegno"_s : u"Accertamento"_s);
            // Column keys compare without case: "DesPdCF" is filled as "DesPdcF".
            Globale::ImpostaDescrizioneConto(u"DesPdcF"_s, r);
        } else if (banda == u"MandatiSCA"_s || banda == u"ReversaliSCA"_s) {
            r.setValue(u"TipoReg"_s, banda == u"MandatiSCA"_s ? u"Mandato"_s : u"Reversale"_s);
            Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
        }
    } catch (const std::exception& e) {
        Errori::Registra(e, u"frmEC.dbgPN"_s);
    }
}

void frmEC::dbgPN_BeforeRowUpdate(GridRow& r, bool& cancel) {
    if (r.band() != 0 || elenco_ != Elenco::Scadenzario) return;
    const QVariant scad = r.value(u"DataSca"_s);
    const QVariant reg = r.value(u"DataReg"_s);
    const QString testo = scad.isNull() ? QString() : scad.toDate().toString(u"dd/MM/yyyy"_s);
    const QString minima = reg.isNull() ? QString() : reg.toDate().toString(u"dd/MM/yyyy"_s);
    const QString msg = Globale::ControllaData(testo, u"La data di scadenza"_s, 0, minima);
    if (!msg.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + msg);
        cancel = true;
    }
}

void frmEC::dbgPN_AfterRowActivate(GridRow& r) {
    QAction* a = Globale::Pulsante(ui_->Toolbar, u"Contabilizza"_s);
    a->setVisible(false);
    if (!r.isValid() || r.band() != 0) return;
    bool mostra = false;
    if (scadenzarioManuale_ && rateizzazioni()) {
        mostra = elenco_ == Elenco::Scadenzario && !vero(r.value(u"FlChiuso"_s));
    } else if (Globale::Esercizio().GestPag && elenco_ == Elenco::Pagamenti) {
        // With the open-item listing shown (GestEC on too) there is nothing to post
        // from here: its rows carry no balance of a document.
        mostra = !GridBuffer::amountOf(r.value(u"Saldo"_s)).isZero();
    }
    a->setVisible(mostra && autorizzazione_.flInserisci);
}

void frmEC::Aggiorna() {
    GridRow r = ui_->dbgPN->activeRow();
    // Only the due dates of the open-item listing carry an item to check.
    if (!r.isValid() || r.band() != 0 || elenco_ != Elenco::Scadenzario) return;
    const QVariant dataDoc = r.value(u"DataDoc"_s);
    const int annoCorrente = Globale::Run().AnnoCorrente;
    const int anno =
        !dataDoc.isNull() && dataDoc.toDate().isValid() && dataDoc.toDate().year() == annoCorrente
            ? annoCorrente
            : 0;
    const int codChiuso = r.value(u"CodChiuso"_s).isNull() ? 0 : r.value(u"CodChiuso"_s).toInt();
    db::Connection& cn = Globale::ConnessioneEnte();
    {
        db::Transaction t(cn);
        if (righeEC_.ElaboraPartita(r.value(u"CliForScad"_s).toInt(), r.value(u"Partita"_s).toInt(), anno,
                                    codChiuso) == PartiteAperte::EsitoPartita::Elaborata) {
            t.commit();
        } else if (!righeEC_.MsgErr.isEmpty()) {
            Seams::prompt().warning(righeEC_.MsgErr);
        }
    }
    ui_->dbgPN->model().requery();
    CalcolaTotale();
}

void frmEC::PreparaContabilizzazione() {
    Seams::prompt().info(u"Funzione non ancora disponibile in questa versione: Contabilizzazione"_s);
}

void frmEC::EsportaElenco() {
    if (!Seams::prompt().yes(u"Confermi l'esportazione dell'elenco?"_s)) return;
    GridModel& m = ui_->dbgPN->model();
    if (!m.isLoaded() || m.buffer().bandCount() == 0) return;
    Globale::EsportaGriglia(m, 1, this);
}

void frmEC::Toolbar_ButtonClick(const QString& chiave) {
    try {
        Grid& g = *ui_->dbgPN;
        if (chiave == u"Trova"_s) {
            Cerca();
        } else if (chiave == u"Salva"_s) {
            g.commitEditor();
            g.updateData();
        } else if (chiave == u"Annulla"_s) {
            g.discardEditor();
            g.cancelActive();
        } else if (chiave == u"Aggiorna"_s) {
            Aggiorna();
        } else if (chiave == u"Contabilizza"_s) {
            PreparaContabilizzazione();
        } else if (chiave == u"Excel"_s) {
            EsportaElenco();
        } else if (chiave == u"Espandi"_s) {
            g.view()->expandAll();
        } else if (chiave == u"Raggruppa"_s) {
            g.view()->collapseAll();
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmEC."_s + chiave);
    }
}

void frmEC::closeEvent(QCloseEvent* e) {
    if (Globale::AnnullaModifiche(*ui_->dbgPN)) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void RegistraFinestraEC() {
    RegistroFinestre::registraFinestra(u"frmEC"_s, [] { return static_cast<QWidget*>(new frmEC); });
}
