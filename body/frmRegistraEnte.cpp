#include "body/RegistraEnte.h"

#include "body/claTabPag.h"
#include "body/frmAziende.h"
#include "body/frmEnte.h"
#include "body/frmEsercizi.h"
#include "body/frmPag.h"
#include "body/frmTabCollProf.h"
#include "body/frmTabIvaCod.h"
#include "body/frmTabIvaReg.h"
#include "body/frmTabPrestazioni.h"
#include "shell/widgets/RegistroFinestre.h"
#include "common/AvvisoContratti.h"
#include "common/FontiValueList.h"
#include "common/RunState.h"
#include "common/Settings.h"
#include "shell/Avvio.h"

void RegistraEnteEsercizi() {
    Avvio::Passi& p = Avvio::passi();
    p.SceltaEnte = [] {
        frmAziende f;
        f.exec();
        return Globale::Run().AziendaCorrente != 0;
    };
    p.SceltaEsercizio = [] {
        frmEsercizi f;
        f.exec();
    };
    p.AvvisoScadenzaContratti = [] { Condivisa::AvvisoScadenzaContratti(); };
    p.LeggiUtentePredefinito = [] {
        const RunState& r = Globale::Run();
        if (r.FlInterna || r.FlDbInterno) return QString();
        return Impostazioni::leggi(QStringLiteral("Options"), QStringLiteral("Utente")).toString();
    };
    Globale::Fonti().pagamenti = [] {
        QVector<VoceCodice> v;
        claTabPags l;
        l.Load();
        for (claTabPag* t : [&] {
                 QVector<claTabPag*> x;
                 for (auto& u : l) x << u.get();
                 return x;
             }())
            v.append(VoceCodice{t->Codice, t->Descrizione, false});
        return v;
    };
    RegistroFinestre::registraFinestra(QStringLiteral("frmEnte"), [] { return static_cast<QWidget*>(new frmEnte); });
    RegistroFinestre::registraFinestra(QStringLiteral("frmPag"), [] { return static_cast<QWidget*>(new frmPag); });
    RegistroFinestre::registraFinestra(QStringLiteral("frmTabIvaCod"),
                                       [] { return static_cast<QWidget*>(new frmTabIvaCod); });
    RegistroFinestre::registraFinestra(QStringLiteral("frmTabIvaReg"),
                                       [] { return static_cast<QWidget*>(new frmTabIvaReg); });
    RegistroFinestre::registraFinestra(QStringLiteral("frmTabCollProf"),
                                       [] { return static_cast<QWidget*>(new frmTabCollProf); });
    RegistroFinestre::registraFinestra(QStringLiteral("frmTabPrestazioni"),
                                       [] { return static_cast<QWidget*>(new frmTabPrestazioni); });
}
