/*
 * Opens the journal entry window by running its menu command, then finds it among the main
 * window's open ones, so that other windows can reach it without knowing the shell.
 */
#include "journal_window/widgets/ServiziFinestraPN.h"

#include "journal_window/frmPN.h"
#include "shell/frmMain.h"

using namespace Qt::StringLiterals;

frmPN* MostraFinestraPN() {
    frmMain* main = frmMain::Corrente();
    if (!main) return nullptr;
    main->Esegui(u"mnuPN"_s);
    const QList<QWidget*> aperte = main->FinestreAperte();
    // Searched from the end, so the last one in the list is taken if several are open.
    for (qsizetype i = aperte.size() - 1; i >= 0; --i)
        if (auto* pn = qobject_cast<frmPN*>(aperte[i])) {
            pn->raise();
            pn->activateWindow();
            return pn;
        }
    return nullptr;
}

void ServiziFinestraPN::Apri(int NumReg) {
    if (frmPN* pn = MostraFinestraPN()) pn->Apri(NumReg);
}
