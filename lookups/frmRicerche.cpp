#include "lookups/frmRicerche.h"

#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoToolbar.h"
#include "comms/claEmail.h"
#include "journal/claPNRigheF.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The hourglass while a list is built, restored also after an error.
struct Clessidra {
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};

claRicerche::CellaRiga cella(const GridRow& riga) {
    return
        [riga](const QString& colonna) { return riga.hasCell(colonna) ? riga.value(colonna) : QVariant(); };
}

}  // namespace

frmRicerche::frmRicerche(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmRicerche"_s);
    setModal(true);
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);

    auto* menu = new QMenuBar(this);
    mnuParametri = menu->addMenu(u"&Parametri"_s);
    mnuParametri->setObjectName(u"mnuParametri"_s);
    mnuParametriEmail = mnuParametri->addAction(u"Parametri SMTP Email"_s);
    mnuParametriEmail->setObjectName(u"mnuParametriEmail"_s);
    mnuParametriPEC = mnuParametri->addAction(u"Parametri SMTP PEC"_s);
    mnuParametriPEC->setObjectName(u"mnuParametriPEC"_s);
    mnuParametri->menuAction()->setVisible(false);
    layout->setMenuBar(menu);

    Toolbar = new ucoToolbar(this);
    Toolbar->setObjectName(u"Toolbar"_s);
    layout->addWidget(Toolbar);
    dbgRicerche = new Grid(this);
    dbgRicerche->setObjectName(u"dbgRicerche"_s);
    layout->addWidget(dbgRicerche, 1);

    Toolbar->UltraGrid(dbgRicerche);
    Toolbar->ButtonCustomAdd(u"Conferma"_s, u"Conferma"_s.leftJustified(14),
                             u"Conferma la selezione effettuata"_s);
    Toolbar->ButtonDisable(u"Conferma"_s);
    Toolbar->ButtonCustomAdd(u"Trova"_s, u"Trova"_s.leftJustified(14),
                             u"Includi nella ricerca tutte le righe non visualizzate"_s);
    Toolbar->ButtonHidden(u"Trova"_s);
    Toolbar->ButtonCustomAdd(u"Salva"_s, u"Salva"_s.leftJustified(14),
                             u"Salva le informazioni sulla tabella"_s);
    Toolbar->ButtonHidden(u"Salva"_s);

    connect(Toolbar, &ucoToolbar::ButtonClick, this, &frmRicerche::Toolbar_ButtonClick);
    connect(mnuParametriEmail, &QAction::triggered, this, [this] { mnuParametri_Click(false); });
    connect(mnuParametriPEC, &QAction::triggered, this, [this] { mnuParametri_Click(true); });
    dbgRicerche->events().keyDown = [this](int k, Qt::KeyboardModifiers m) {
        return dbgRicerche_KeyDown(k, m);
    };
    dbgRicerche->events().doubleClickRow = [this](GridRow& r) { dbgRicerche_DoubleClick(r); };
    dbgRicerche->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
}

frmRicerche::~frmRicerche() = default;

void frmRicerche::ClearAll() {
    static_cast<CampiRicerca&>(*this) = CampiRicerca();
    SelRighe.reset();
}

bool frmRicerche::abilitazioni() const {
    return tipo_ == TipoRicerca::Abilitazioni;
}

void frmRicerche::HelpTipo(const QString& tipo) {
    mnuParametri->menuAction()->setVisible(false);
    helpTipo_ = tipo;
    tipo_ = claRicerche::Tipo(tipo);
    if (!tipo_) {
        Seams::prompt().warning(u"Attenzione, 'HelpTipo' non definito!"_s);
        return;
    }
    setWindowTitle(claRicerche::Caption(*tipo_));
    apri();
}

// Builds the kind's statement and binds the grid to it.
void frmRicerche::apri() {
    Clessidra clessidra;
    try {
        const IstruzioneRicerca i = claRicerche::Apri(*tipo_, *this, Cnn);
        const bool modificabile = abilitazioni();
        GridBand band;
        band.key = u"Righe"_s;
        if (i.select.isEmpty()) {
            // No statement for this user: an empty list.
            band = GridBand::inMemory(u"Righe"_s, {u"Descrizione"_s});
        } else {
            band.select = i.select;
            band.binds = i.binds;
            band.orderBy = i.orderBy;
            band.table = i.tabella;
            band.keyColumns = i.chiavi;
        }
        band.hideUnlisted = false;
        band.allowAdd = band.allowDelete = band.allowUpdate = modificabile;
        dbgRicerche->setBands({band});
        Globale::ImpostaGriglia(*dbgRicerche, modificabile);
        dbgRicerche->setCaption({});
        if (i.select.isEmpty())
            dbgRicerche->load();
        else
            dbgRicerche->load(*i.cn);
        dbgRicerche->view()->setSelectionMode(SelMulti ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
        if (i.trova)
            Toolbar->ButtonVisible(u"Trova"_s);
        else
            Toolbar->ButtonHidden(u"Trova"_s);
        if (modificabile) {
            Toolbar->ButtonVisible(u"Salva"_s);
            Toolbar->ButtonEnable(u"Conferma"_s);
            mnuParametri->menuAction()->setVisible(true);
        } else {
            Toolbar->ButtonHidden(u"Salva"_s);
        }
    } catch (const std::exception& e) {
        dbgRicerche->setBands({});
        Errori::Confine(e, u"frmRicerche"_s);
    }
}

void frmRicerche::Scegli(const GridRow& riga) {
    if (!tipo_ || abilitazioni() || !riga.isValid()) return;
    try {
        claRicerche::Risultato(*tipo_, cella(riga), *this);
    } catch (const std::exception& e) {
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::Critical);
        return;
    }
    accept();
}

void frmRicerche::ScegliRighe(const QVector<GridRow>& righe) {
    if (!tipo_) return;
    const TipoRicerca t = *tipo_;
    const bool impegni = claRicerche::Impegni(t), accertamenti = claRicerche::Accertamenti(t);
    SelRighe = std::make_unique<claPNRigheF>();
    if (!impegni && !accertamenti && !claRicerche::Ordini(t)) return;
    for (const GridRow& r : righe) {
        // The fields of one row, as a single choice would give them.
        CampiRicerca c;
        int annoRiga = 0;
        claRicerche::Risultato(t, cella(r), c, &annoRiga);
        claPNRigaF& f = SelRighe->Item(SelRighe->AddNew());
        f.NumReg = c.NumReg;
        f.CliFor = c.CliFor;
        f.Descrizione = c.Descrizione;
        f.Importo = c.Importo;
        f.DataReg = c.DataReg;
        if (claRicerche::Ordini(t)) {
            f.Anno = c.Anno;
            f.Serie = c.Serie;
            f.Mastro = c.Mastro;
            f.Conto = c.Conto;
            f.Partita = c.Partita;
            continue;
        }
        f.NumRegRes = c.NumRegRes;
        if (impegni) {
            f.AnnoI = annoRiga;
            f.Impegno = c.NumReg;
            f.ProgressivoI = c.Progressivo;
            f.CIG = c.CIG;
            f.IdCIG = c.IdCIG;
            f.CUP = c.CUP;
            f.CodFO = c.CodFO;
            f.AnnoComp = c.AnnoComp.value_or(0);
        } else {
            f.AnnoA = annoRiga;
            f.Accertamento = c.NumReg;
            f.ProgressivoA = c.Progressivo;
            f.Travaso = c.Travaso;
        }
        f.FlResiduo = c.FlResiduo;
        f.AnnoD = c.AnnoD;
        f.Determinazione = c.Determinazione;
        f.CodCdR = c.CodCdR;
        f.CodUPB = c.CodUPB;
        f.Tipo = c.Tipo;
        f.Titolo = c.Titolo;
        f.Categoria = c.Categoria;
        f.Capitolo = c.Capitolo;
        f.Voce = c.Voce;
        f.Residuo = c.Residuo;
        f.ImpegnatoAccertato = c.ImpegnatoAccertato;
        f.LiquidatoRegistrato = c.LiquidatoRegistrato;
        f.PagatoRiscosso = c.PagatoRiscosso;
        if (claRicerche::Liquidazioni(t)) {
            f.NumRegPN = c.NumRegPN;
            f.AnnoPN = c.AnnoPN;
            f.RigaPN = c.RigaPN;
            if (impegni) f.TotDoc = c.TotDoc;
        }
    }
}

std::optional<QVariantMap> frmRicerche::Scelta() const {
    if (!tipo_) return std::nullopt;
    bool scelto = false;
    switch (*tipo_) {
        case TipoRicerca::PdcF:
            scelto = !Tipo.isEmpty();
            break;
        case TipoRicerca::PdcEP:
            scelto = Partita != 0;
            break;
        case TipoRicerca::TabCdC:
            scelto = CodCdC1 != 0;
            break;
        case TipoRicerca::TabPag:
            scelto = !CodPag.isEmpty();
            break;
        case TipoRicerca::Nazioni:
            scelto = !CodISOA2.isEmpty();
            break;
        case TipoRicerca::AnagraficaCNO:
            scelto = ID != 0;
            break;
        case TipoRicerca::Abilitazioni:
            break;
        default:
            scelto = NumReg != 0;
            break;
    }
    if (!scelto) return std::nullopt;
    return valori();
}

void frmRicerche::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Conferma") {
            if (!abilitazioni()) {
                QVector<GridRow> righe;
                for (const QModelIndex& i : dbgRicerche->view()->selectionModel()->selectedRows())
                    if (GridRow r = dbgRicerche->model().rowAt(i); r.isValid()) righe << r;
                ScegliRighe(righe);
            }
            accept();
        } else if (chiave == u"Trova") {
            SqlWhereAgg.clear();
            SqlWhereAggValori.clear();
            apri();
            Toolbar->ButtonDisable(u"Trova"_s);
        }
    } catch (const std::exception& e) {
        Errori::Confine(e, u"frmRicerche"_s);
    }
}

bool frmRicerche::dbgRicerche_KeyDown(int tasto, Qt::KeyboardModifiers) {
    if (tasto == Qt::Key_Escape) {
        if (abilitazioni()) return false;  // drops what was typed in the row, the window stays
        reject();
        return true;
    }
    if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
        if (abilitazioni()) return false;
        Scegli(dbgRicerche->activeRow());
        return true;
    }
    return false;
}

void frmRicerche::dbgRicerche_DoubleClick(GridRow& riga) {
    Scegli(riga);
}

void frmRicerche::keyPressEvent(QKeyEvent* e) {
    // The parameter editor closes from its close box or "Conferma" only.
    if (e->key() == Qt::Key_Escape && abilitazioni()) return e->accept();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!abilitazioni()) Scegli(dbgRicerche->activeRow());
        return e->accept();
    }
    QDialog::keyPressEvent(e);
}

void frmRicerche::done(int esito) {
    impAccs_ = nullptr;
    QDialog::done(esito);
}

void frmRicerche::mnuParametri_Click(bool pec) {
    ServiziComunicazioni* comunicazioni = Servizi::di<ServiziComunicazioni>();
    if (!comunicazioni)
        return Seams::prompt().warning((pec ? mnuParametriPEC : mnuParametriEmail)->text() +
                                       u": funzione non disponibile in questa versione."_s);
    comunicazioni->AggiornaParamAccount(pec);
}

namespace Ricerche {

namespace {

// The window set from a map: ClearAll, the fields by name, the kind last.
void imposta(frmRicerche& f, const QVariantMap& argomenti) {
    f.ClearAll();
    for (auto it = argomenti.cbegin(); it != argomenti.cend(); ++it)
        if (it.key() != u"HelpTipo") f.imposta(it.key(), it.value());
    f.HelpTipo(argomenti.value(u"HelpTipo"_s).toString());
}

}  // namespace

void Registra() {
    RegistroFinestre::registraFinestra(
        u"frmRicerche"_s,
        FabbricaFinestra{[](const QVariantMap&) { return static_cast<QWidget*>(new frmRicerche); },
                         [](QWidget* w, const QVariantMap& p) {
                             if (auto* f = qobject_cast<frmRicerche*>(w)) imposta(*f, p);
                         }});
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        frmRicerche f(QApplication::activeWindow());
        imposta(f, a);
        f.exec();
        return f.Scelta();
    });
}

}  // namespace Ricerche
