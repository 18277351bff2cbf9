#include "journal_window/widgets/ServiziFinestraPN.h"

#include "journal_window/frmPN.h"
#include "shell/frmMain.h"

using namespace Qt::StringLiterals;

void ServiziFinestraPN::Apri(int NumReg) {
    frmMain* main = frmMain::Corrente();
    if (!main) return;
    main->Esegui(u"mnuPN"_s);
    const QList<QWidget*> aperte = main->FinestreAperte();
    for (qsizetype i = aperte.size() - 1; i >= 0; --i)
        if (auto* pn = qobject_cast<frmPN*>(aperte[i])) {
            pn->Apri(NumReg);
            pn->raise();
            pn->activateWindow();
            return;
        }
}
