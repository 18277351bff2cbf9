/*
 * Creates the window registered as frmEnte and keeps the caller waiting until it is closed, by
 * exec for a dialog and by a local event loop for a plain widget; a null window gives a warning
 * instead.
 */
#include "pagopa/widgets/ApriAnagraficaEnte.h"

#include "common/run/Seams.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

void ApriAnagraficaEnte() {
    QWidget* w = RegistroFinestre::creaFinestra(u"frmEnte"_s, {});
    if (!w) {
        Seams::prompt().warning(u"Anagrafica Ente: funzione non disponibile in questa versione."_s);
        return;
    }
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->exec();
        return;
    }
    w->setWindowModality(Qt::ApplicationModal);
    QPointer<QWidget> guardia(w);
    QEventLoop ciclo;
    QObject::connect(w, &QObject::destroyed, &ciclo, &QEventLoop::quit);
    w->show();
    while (guardia && guardia->isVisible()) ciclo.processEvents(QEventLoop::WaitForMoreEvents);
}
