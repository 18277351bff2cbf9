#include "commitments/widgets/RegistraFinestreImpegni.h"

#include "commitments/frmAccertamenti.h"
#include "commitments/frmImpegni.h"
#include "common/run/ServiziSottosistemi.h"
#include "shell/frmMain.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The window of a side: the one open in the main area (shown as its menu item
// shows it, in the mode it has), or a new one when the run has no main window.
frmImpAcc* finestra(bool impegni) {
    static QPointer<frmImpAcc> propria[2];
    const QString classe = impegni ? u"frmImpegni"_s : u"frmAccertamenti"_s;
    if (frmMain* m = frmMain::Corrente()) {
        m->Esegui(impegni ? u"mnuImpegni"_s : u"mnuAccertamenti"_s);
        const QList<QWidget*> aperte = m->FinestreAperte();
        for (auto it = aperte.crbegin(); it != aperte.crend(); ++it)
            if ((*it)->objectName() == classe)
                if (auto* f = qobject_cast<frmImpAcc*>(*it)) return f;
        return nullptr;
    }
    QPointer<frmImpAcc>& p = propria[impegni ? 0 : 1];
    // A window closed is on its way out (deleted on close): a new one is made.
    if (p && !p->isVisible()) p = nullptr;
    if (!p) {
        p = impegni ? static_cast<frmImpAcc*>(new frmImpegni) : static_cast<frmImpAcc*>(new frmAccertamenti);
        p->setAttribute(Qt::WA_DeleteOnClose);
    }
    p->show();
    return p;
}

class FinestraImpegni : public ServiziFinestraImpegni {
  public:
    void ApriImpegno(int NumReg) override {
        if (frmImpAcc* f = finestra(true)) f->Apri(NumReg);
    }
    void ApriAccertamento(int NumReg) override {
        if (frmImpAcc* f = finestra(false)) f->Apri(NumReg);
    }
};

FabbricaFinestra fabbrica(bool impegni) {
    FabbricaFinestra f;
    // The mode is the window's from its load: a menu item opens it in its own.
    f.crea = [impegni](const QVariantMap& p) -> QWidget* {
        const bool modifica = p.value(u"ModificaPN"_s).toBool();
        if (impegni) return new frmImpegni(modifica);
        return new frmAccertamenti(modifica);
    };
    // An open window keeps the mode it was loaded in.
    f.imposta = [](QWidget*, const QVariantMap&) {};
    return f;
}

}  // namespace

void RegistraFinestreImpegni() {
    RegistroFinestre::registraFinestra(u"frmImpegni"_s, fabbrica(true));
    RegistroFinestre::registraFinestra(u"frmAccertamenti"_s, fabbrica(false));
    Servizi::registra<ServiziFinestraImpegni>(std::make_shared<FinestraImpegni>());
}
