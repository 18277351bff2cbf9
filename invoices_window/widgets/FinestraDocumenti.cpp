/*
 * Free functions without state of their own, working on the controls, the map of actions and the
 * remembered document that the calling window passes in. Commands and row checks run inside a
 * catch of std::exception that hands the error to Errori::Confine, so it does not travel on into
 * Qt's event handling. The two print functions give back the viewer through a reference they first
 * set to null, so that the caller never keeps the one of an earlier print.
 */
#include "invoices_window/widgets/FinestraDocumenti.h"

#include "charts/ucoPdcEP.h"
#include "common/run/Errors.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices_window/widgets/StampaPdfDocumenti.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace FinestraDocumenti {

void AggiungiVoci(QWidget* finestra, QToolBar* barra, QAction* pulsante,
                  const QVector<std::pair<QString, QString>>& voci, QHash<QString, QAction*>& tenute,
                  const std::function<void(const QString&)>& clic) {
    if (voci.isEmpty()) return;
    // QAction::setMenu does not take ownership, so the window is made the menu's parent and
    // deletes it.
    auto* menu = new QMenu(finestra);
    for (const auto& [k, testo] : voci) {
        if (testo.isEmpty()) {
            QAction* s = menu->addSeparator();
            s->setObjectName(k);
            // Separators are kept under their key too, so the window can reach them like the other
            // items.
            tenute.insert(k, s);
            continue;
        }
        QAction* m = menu->addAction(testo);
        m->setObjectName(k);
        tenute.insert(k, m);
        // The key and the callback are copied into the lambda, as both outlive this call. With the
        // window as context the connection ends when it is destroyed.
        QObject::connect(m, &QAction::triggered, finestra, [clic, k] { clic(k); });
    }
    pulsante->setMenu(menu);
    // widgetForAction finds a button only if the action is already in the toolbar, so pulsante
    // must be added first. MenuButtonPopup keeps the button's own click apart from the arrow that
    // opens the menu.
    if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(pulsante)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
}

void Esegui(QWidget* finestra, const QString& dove, const std::function<void()>& comando) {
    // The steps after a failing one do not run on a half-done state.
    try {
        comando();
    } catch (const std::exception& e) {
        // A command may have set a wait cursor before it failed. After a successful command the
        // cursor is left as the command put it.
        finestra->unsetCursor();
        Errori::Confine(e, dove);
    }
}

std::function<void(GridRow&, bool&)> ControlloRiga(const QString& dove,
                                                   std::function<void(GridRow&, bool&)> controllo) {
    return [dove, controllo = std::move(controllo)](GridRow& r, bool& annulla) {
        try {
            controllo(r, annulla);
        } catch (const std::exception& e) {
            // A check that could not finish counts as a refusal, whatever value it had given
            // annulla before failing.
            annulla = true;
            Errori::Confine(e, dove);
        }
    };
}

bool StampaDocumento(QWidget* finestra, const std::optional<LavoroStampa>& lavoro, bool anteprima,
                     frmCRV*& visore) {
    visore = nullptr;
    const bool eseguita = StampaPdfDocumenti::Stampa(lavoro, anteprima, visore);
    finestra->unsetCursor();
    return eseguita;
}

void StampaElenco(QWidget* finestra, const std::optional<LavoroStampa>& lavoro, frmCRV*& visore) {
    visore = nullptr;
    if (!lavoro) return;
    visore =
        Stampe::EseguiStampa(*lavoro, Stampe::Destinazione::Anteprima, {}, frmMain::Corrente(), false).visore;
    finestra->unsetCursor();
}

void DopoRicerca(Grid* g, const InterrogazioneElenco& q, db::Connection& cn, int anno,
                 const std::optional<DocumentoElencato>& ricordata, bool primaRicerca, const QString& cosa,
                 std::function<void()> contato) {
    // The active cell moves only if the document has a position in the new list and the buffer
    // returns a valid row for it; otherwise it stays where the grid has it.
    if (ricordata)
        if (const std::optional<int> pos = PosizioneRicordata(q, cn, anno, *ricordata))
            if (GridRow riga = g->model().buffer().topRow(*pos); riga.isValid()) g->setActiveCell(riga);
    if (primaRicerca) {
        g->setCaption(QString());
        return;
    }
    // The count is read inside the callback, when it is known, giving for example "Trovati n. 25
    // fatture". The first search returns above, so contato does not run for it.
    g->whenCounted([g, cosa, contato = std::move(contato)] {
        g->setCaption(u"Trovati n. "_s + QString::number(g->model().buffer().topRowCount()) + u' ' + cosa);
        if (contato) contato();
    });
}

void MostraProvvisorio(const ucoPdcEP& conto, QWidget* etichetta, QLineEdit* casella) {
    // The order of the tests matters: the register of the account is looked up only for a complete
    // account and with the OI enablement on.
    const bool mostra = conto.Partita != 0 && Globale::Abilitazioni().OI() &&
                        !Globale::Abilitazioni().OI_PdcEP(conto.Codice()).isEmpty();
    // Emptied before hiding, so that no number entered for an earlier account stays behind in a
    // box the user cannot see.
    if (!mostra) casella->clear();
    etichetta->setVisible(mostra);
    casella->setVisible(mostra);
}

GridBand BandaRighe(int anno, const QString& tipo, int ivaReg, int numReg, const claAutorizzazione& aut) {
    GridBand b;
    b.key = u"RicevuteRighe"_s;
    b.select = u"SELECT * FROM RicevuteRighe WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s;
    // The values follow the order of the question marks in the select above; change the two
    // together.
    b.binds = {anno, tipo, ivaReg, numReg};
    b.orderBy = u"Progressivo"_s;
    b.table = u"RicevuteRighe"_s;
    b.writer = DocumentoRicevuta::ScrittoreRighe();
    b.keyColumns = {u"Progressivo"_s};
    b.identityColumn = u"Progressivo"_s;
    b.allowAdd = aut.flInserisci;
    b.allowUpdate = aut.FlModifica;
    b.allowDelete = aut.FlElimina;
    return b;
}

}  // namespace FinestraDocumenti
