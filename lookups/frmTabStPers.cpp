/*
 * Binds an editable grid to the table of custom report layouts and turns its active row into a
 * print preview. The constructor sets up columns, checks and toolbar, then loads the rows over the
 * company connection. The print command passes through Toolbar_ButtonClick to Anteprima, which has
 * PercorsoReport resolve the name before the viewer starts. Saving a row only checks that its
 * fields are filled; where the name leads, and whether the file exists, is checked at preview.
 */
#include "lookups/frmTabStPers.h"

#include "body/ErroreComune.h"
#include "common/report/frmCRV.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QToolBar>
#include <stdexcept>

using namespace Qt::StringLiterals;

frmTabStPers::frmTabStPers(QWidget* parent) : FinestraTabella(parent) {
    setObjectName(u"frmTabStPers"_s);
    griglia->setObjectName(u"dbgTabStPers"_s);
    // The list is the body's own: it takes part in no synchronisation, and the
    // rights of its menu item apply as in every table window.
    prepara(u"Stampe Personalizzate"_s, u"mnuTabStPers"_s, QString());
    pulsantiStandard("", "Elimina il codice Selezionato", true);
    QAction* stampa = Globale::AggiungiPulsante(Toolbar, u"Stampa"_s, Globale::Didascalia14(u"Anteprima"_s),
                                                u"Anteprima"_s, u"Anteprima di stampa"_s, aut_, 4);
    connect(stampa, &QAction::triggered, this, [this] { Toolbar_ButtonClick(u"Stampa"_s); });

    griglia->model().valueList(u"Tipo"_s).add(u"C"_s, u"Crystal Reports"_s);
    GridBand b;
    b.key = u"TabStPers"_s;
    b.select = u"SELECT * FROM TabStPers"_s;
    b.table = u"TabStPers"_s;
    b.keyColumns = {u"Report"_s};
    b.columns = {
        GridColumn(u"Report"_s, u"Nome del report"_s, 30),
        GridColumn(u"Tipo"_s, u"Tipo"_s, 20).valueList(u"Tipo"_s),
        GridColumn(u"Descrizione"_s, {}, 50),
    };
    griglia->setBands({b});
    impostaGriglia();
    griglia->setCaption(QString());
    griglia->events().beforeRowUpdate = [this](GridRow& r, bool& cancel) {
        dbgTabStPers_BeforeRowUpdate(r, cancel);
    };
    // Without a company connection the grid stays bound but empty. A database failure is reported
    // here, so it does not leave the constructor and the window still opens.
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

// Both checks run before the warning, so one message lists everything missing. Trimming serves the
// test only: the row keeps its values as typed.
void frmTabStPers::dbgTabStPers_BeforeRowUpdate(GridRow& r, bool& cancel) {
    QString msg;
    if (r.value(u"Report"_s).toString().trimmed().isEmpty())
        msg += u"è necessario indicare il nome del report!\n"_s;
    if (r.value(u"Tipo"_s).toString().trimmed().isEmpty()) msg += u"il tipo è obbligatorio!\n"_s;
    if (msg.isEmpty()) return;
    Seams::prompt().warning(u"Attenzione, la riga contiene errori:\n"_s + msg);
    cancel = true;
}

QString frmTabStPers::PercorsoReport(const QString& cartella, const QString& nome) {
    // A backslash is refused outright because outside Windows Qt treats it as an ordinary
    // character, not as a separator.
    if (nome.isEmpty() || QDir::isAbsolutePath(nome) || nome.contains(u'\\')) return {};
    const QString base = QDir::cleanPath(QDir(cartella).absolutePath());
    const QString file = QDir::cleanPath(base + u'/' + nome);
    // The path is compared after ".." has been collapsed, and with a slash after the folder. With
    // folder /r, "a/../b" becomes /r/b and passes, while "../r2/b" becomes /r2/b, which begins
    // with /r but not with /r/.
    if (!file.startsWith(base + u'/')) return {};
    return file;
}

bool frmTabStPers::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Stampa") {
        Anteprima();
        return true;
    }
    return FinestraTabella::Toolbar_ButtonClick(chiave);
}

frmCRV* frmTabStPers::Anteprima() {
    GridRow r = griglia->activeRow();
    if (!r.isValid()) return nullptr;
    // Qt stacks override cursors, so this call needs exactly one restore on each way out; the
    // catch block does its own before the error is shown.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    frmCRV* v = nullptr;
    try {
        // The name is used as it stands, extension included, but only inside the
        // reports folder.
        const QString file = PercorsoReport(Globale::Run().CartellaReport, r.value(u"Report"_s).toString());
        if (file.isEmpty())
            throw std::runtime_error("il report deve essere un file della cartella dei report");
        if (!QFileInfo(file).isFile()) throw std::runtime_error(("file non trovato: " + file).toStdString());
        LavoroStampa l;
        // Only the last suffix is dropped: "a.b.rpt" gives "a.b".
        l.layout = QFileInfo(file).completeBaseName();
        l.percorso = file;
        l.prefissoErrore = u"Si è verificato un errore: "_s;
        v = Stampe::EseguiStampa(l, Stampe::Destinazione::Anteprima, {}, frmMain::Corrente(), false).visore;
    } catch (const std::exception& e) {
        QGuiApplication::restoreOverrideCursor();
        Fiscali::ErroreComune(e);
        return nullptr;
    }
    QGuiApplication::restoreOverrideCursor();
    return v;
}
