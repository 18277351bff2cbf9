#include "body/widgets/FinestraTabella.h"

#include "body/ErroreComune.h"
#include "body/Sincronizzazione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"

#include <QAction>
#include <QCloseEvent>
#include <QToolBar>
#include <QVBoxLayout>

FinestraTabella::FinestraTabella(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    layout_ = new QVBoxLayout(this);
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    layout_->addWidget(Toolbar);
    griglia = new Grid(this);
    layout_->addWidget(griglia);
    resize(900, 500);
}

void FinestraTabella::prepara(const QString& titolo, const QString& procedura, const QString& tabellaSincro) {
    tabellaSincro_ = tabellaSincro;
    if (!tabellaSincro.isEmpty()) tabelleDaCopiare_ = {tabellaSincro};
    if (!tabellaSincro.isEmpty() && claSincro::SincroAttivo()) {
        figlio_ = claSincro::CtrlTabellaSincro(tabellaSincro, true);
        padre_ = claSincro::CtrlTabellaSincro(tabellaSincro, false);
    }
    setWindowTitle(figlio_ ? titolo + QStringLiteral(" (tabella sincronizzata)") : titolo);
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
        connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
    }
    Globale::ImpostaAspettoForm(this);
}

void FinestraTabella::impostaGriglia(bool solaLettura) {
    Globale::ImpostaGriglia(*griglia, !figlio_ && !solaLettura);
    if (!figlio_ && !solaLettura)
        for (int b = 0; b < griglia->model().bandCount(); ++b)
            griglia->model().setAllowed(b, aut_.flInserisci, aut_.FlElimina, aut_.FlModifica);
    griglia->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
}

bool FinestraTabella::Toolbar_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Nuovo") {
            griglia->addRow();
        } else if (chiave == u"Elimina") {
            GridRow r = griglia->activeRow();
            if (!r.isValid()) return true;
            if (r.hasChanges() || r.isNew())
                griglia->cancelActive();
            else
                griglia->deleteSelected();
        } else if (chiave == u"Salva") {
            griglia->commitEditor();
            griglia->updateData();
        } else if (chiave == u"Annulla") {
            griglia->cancelActive();
        } else {
            return false;
        }
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
    return true;
}

void FinestraTabella::closeEvent(QCloseEvent* e) {
    if (Globale::AnnullaModifiche(*griglia)) {
        e->ignore();
        return;
    }
    if (padre_ && modificato_)
        for (const QString& t : tabelleDaCopiare_) claSincro::SincronizzaTabella(t);
    modificato_ = false;
    e->accept();
}
