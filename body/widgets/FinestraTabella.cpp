/*
 * Puts a toolbar over one grid and routes toolbar clicks, grid events and the closing request
 * between them. prepara has to run before the methods that add buttons, a context menu or grid
 * settings, because it fills figlio_ and the rights in aut_ that they read. modificato_ links
 * editing to closing: closeEvent copies tables only when it is set. Derived windows alter single
 * steps through the virtual hooks, while the order of the steps stays here.
 */
#include "body/widgets/FinestraTabella.h"

#include "body/ErroreComune.h"
#include "body/Sincronizzazione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/values/FiltriInput.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FinestraTabella::FinestraTabella(QWidget* parent) : QWidget(parent) {
    // A closed window is only hidden, so the same object can be shown again. This is why
    // closeEvent resets modificato_.
    setAttribute(Qt::WA_DeleteOnClose, false);
    layout_ = new QVBoxLayout(this);
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(u"Toolbar"_s);
    layout_->addWidget(Toolbar);
    griglia = new Grid(this);
    layout_->addWidget(griglia);
    resize(900, 500);
}

void FinestraTabella::prepara(const QString& titolo, const QString& procedura, const QString& tabellaSincro) {
    tabellaSincro_ = tabellaSincro;
    // An empty name leaves tabelleDaCopiare_ as it was, while a given name replaces the whole
    // list. Tables added by a derived window must therefore come after this call.
    if (!tabellaSincro.isEmpty()) tabelleDaCopiare_ = {tabellaSincro};
    // With synchronisation off both flags stay false: the window is editable and copies nothing on
    // closing.
    if (!tabellaSincro.isEmpty() && claSincro::SincroAttivo()) {
        figlio_ = claSincro::CtrlTabellaSincro(tabellaSincro, true);
        padre_ = claSincro::CtrlTabellaSincro(tabellaSincro, false);
    }
    setWindowTitle(figlio_ ? titolo + u" (tabella sincronizzata)"_s : titolo);
    Globale::CentraForm(this);
    const UtenteCorrenteInfo& u = Globale::Run().UtenteCorrente;
    aut_ = claAutorizzazione::Crea();
    aut_.Autorizzazione(u.Nome, procedura, u.Gruppo);
}

void FinestraTabella::pulsanti(std::initializer_list<Pulsante> elenco, bool taglia14) {
    if (figlio_) return;
    for (const Pulsante& p : elenco) {
        const QString k = QString::fromLatin1(p.chiave);
        const QString didascalia = taglia14 ? Globale::Didascalia14(k) : k;
        QAction* a = Globale::AggiungiPulsante(Toolbar, k, didascalia, k, QString::fromUtf8(p.tooltip), aut_,
                                               p.diritto);
        // k is captured by value because the lambda outlives the loop. The call is virtual, so a
        // derived window's own commands arrive through the same path.
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }
    Globale::ImpostaAspettoForm(this);
}

void FinestraTabella::pulsantiStandard(const char* nuovo, const char* elimina, bool taglia14) {
    pulsanti({{"Nuovo", nuovo, 1},
              {"Elimina", elimina, 3},
              {"Salva", "Salva le modifiche apportate", 2},
              {"Annulla", "Annulla le modifiche apportate", 2}},
             taglia14);
}

void FinestraTabella::impostaGriglia(bool solaLettura) {
    impostaGriglia(*griglia, solaLettura);
}

void FinestraTabella::impostaGriglia(Grid& g, bool solaLettura) {
    // A grid set up twice is kept once, otherwise closeEvent would ask about it twice.
    if (!griglie_.contains(&g)) griglie_ << &g;
    const bool modificabile = !figlio_ && !solaLettura;
    Globale::ImpostaGriglia(g, modificabile);
    // Rights are set band by band on the bands present now, so a band added later would not
    // receive them.
    if (modificabile)
        for (int b = 0; b < g.model().bandCount(); ++b)
            g.model().setAllowed(b, aut_.flInserisci, aut_.FlElimina, aut_.FlModifica);
    auto& ev = g.events();
    ev.error = [](GridError& e) { Globale::ErroreGriglia(e); };
    ev.afterRowUpdate = [this, &g](GridRow&) {
        modificato_ = true;
        Globale::AggiornaGriglia(g);
    };
    ev.beforeRowsDeleted = [this](const QVector<GridRow>& righe, bool& cancel, bool&) {
        // Every selected row is checked, not only the active one: one row in use
        // keeps them all.
        for (const GridRow& r : righe)
            if (!r.isNew() && !rigaEliminabile(r)) {
                cancel = true;
                return;
            }
    };
    if (modificabile)
        ev.editKeyPress = [this](GridKeyPress& k) {
            const std::optional<FiltroCella> f = filtroCella(k.row, k.key);
            if (f)
                Globale::ControllaTasto(k.keyAscii, k.text, f->modo, f->intere, f->decimali, k.selStart,
                                        k.selLength);
        };
}

void FinestraTabella::menuRigaFiglia(const QString& testo, int banda) {
    if (figlio_) return;
    QTreeView* v = griglia->view();
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v, &QWidget::customContextMenuRequested, this, [this, v, testo, banda](const QPoint& p) {
        QMenu menu(this);
        QAction* nuova = menu.addAction(testo);
        // Without an active row there is nothing to hang a child on, so the item is shown
        // disabled.
        nuova->setEnabled(griglia->activeRow().isValid() && aut_.flInserisci);
        if (menu.exec(v->viewport()->mapToGlobal(p)) == nuova) NuovaRigaFiglia(banda);
    });
}

GridRow FinestraTabella::NuovaRigaFiglia(int banda) {
    GridRow a = griglia->activeRow();
    if (!a.isValid()) return {};
    const int padre = griglia->model().band(banda).parent;
    // Climbs to the band that owns the new child. With banda 1 under band 0, an active row of band
    // 0 is taken at once and one of band 1 after a single step; a row with no such ancestor ends
    // invalid.
    GridRow testa = a;
    while (testa.isValid() && testa.band() != padre) testa = testa.parent();
    if (!testa.isValid()) return {};
    try {
        if (testa.hasChanges() && !griglia->model().updateRow(testa)) return {};
        return griglia->addRow(banda, testa);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return {};
    }
}

bool FinestraTabella::rigaEliminabile(const GridRow&) {
    return true;
}

std::optional<FinestraTabella::FiltroCella> FinestraTabella::filtroCella(const GridRow&, const QString&) {
    return std::nullopt;
}

bool FinestraTabella::Toolbar_ButtonClick(const QString& chiave) {
    // This local hides the member of the same name, so the commands below act on the grid chosen
    // by grigliaAttiva.
    Grid* griglia = grigliaAttiva();
    try {
        if (chiave == u"Nuovo") {
            griglia->addRow();
        } else if (chiave == u"Elimina") {
            GridRow r = griglia->activeRow();
            if (!r.isValid()) return true;
            // A row with pending edits is only restored, not deleted; a stored row needs a second
            // "Elimina" once its edits are gone.
            if (r.hasChanges() || r.isNew()) {
                griglia->cancelActive();
                Globale::AggiornaGriglia(*griglia);
            } else {
                griglia->deleteSelected();
            }
        } else if (chiave == u"Salva") {
            // The open cell editor is committed first, so that the value still being typed is part
            // of the row that updateData saves.
            griglia->commitEditor();
            griglia->updateData();
        } else if (chiave == u"Annulla") {
            griglia->cancelActive();
            Globale::AggiornaGriglia(*griglia);
        } else {
            return false;
        }
    } catch (const InfrastructureError& e) {
        // The command was recognised even though it failed, so the result is still true.
        Fiscali::ErroreComune(e);
    }
    return true;
}

void FinestraTabella::closeEvent(QCloseEvent* e) {
    const QVector<Grid*> griglie = griglie_.isEmpty() ? QVector<Grid*>{griglia} : griglie_;
    // The first grid that does not let go of its changes keeps the window open. The copy comes
    // after this loop, so a refused closing synchronises nothing.
    for (Grid* g : griglie)
        if (Globale::AnnullaModifiche(*g)) {
            e->ignore();
            return;
        }
    if (padre_ && modificato_)
        for (const QString& t : tabelleDaCopiare_) claSincro::SincronizzaTabella(t);
    modificato_ = false;
    e->accept();
}
