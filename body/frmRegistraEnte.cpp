#include "body/RegistraEnte.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabPag.h"
#include "body/frmAziende.h"
#include "body/frmEnte.h"
#include "body/frmEsercizi.h"
#include "body/frmPag.h"
#include "body/frmTabCollProf.h"
#include "body/frmTabIvaCod.h"
#include "body/frmTabIvaReg.h"
#include "body/frmTabPrestazioni.h"
#include "common/run/Seams.h"
#include "shell/RegoleMenu.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QApplication>

EsitoScelta ServiziFinestreEnte::SceltaEnte() {
    frmAziende f;
    f.exec();
    return f.esito();
}

EsitoScelta ServiziFinestreEnte::SceltaEsercizio() {
    frmEsercizi f;
    f.exec();
    return f.esito();
}

QVector<VoceCodice> ServiziFinestreEnte::Pagamenti() {
    QVector<VoceCodice> v;
    claTabPags l;
    l.Load();
    for (const auto& t : l) v.append(VoceCodice{t->Codice, t->Descrizione, false});
    return v;
}

void ServiziFinestreEnte::CompletaInterruttori(Interruttori& i) {
    const claEnte& e = Globale::Ente();
    i.CodCliente = e.CodCliente;
    i.FlGestFendri = e.FlGestFendri;
    i.GestIVA = e.GestIVA;
    i.FpaWsCliente = e.FpaWsCliente;
    i.FpaWsPwdS = e.FpaWsPwdS;
    i.RagSoc = e.RagSoc;
    i.CodFisc = e.CodFisc;
    const claEsercizio& y = Globale::Esercizio();
    i.GestCdC = y.GestCdC;
    i.GestCdR = y.GestCdR;
}

void RegistraFinestreEnte() {
    RegistroFinestre::registraFinestra(QStringLiteral("frmEnte"),
                                       [] { return static_cast<QWidget*>(new frmEnte); });
    RegistroFinestre::registraFinestra(QStringLiteral("frmPag"),
                                       [] { return static_cast<QWidget*>(new frmPag); });
    RegistroFinestre::registraFinestra(QStringLiteral("frmTabIvaCod"),
                                       [] { return static_cast<QWidget*>(new frmTabIvaCod); });
    RegistroFinestre::registraFinestra(QStringLiteral("frmTabIvaReg"),
                                       [] { return static_cast<QWidget*>(new frmTabIvaReg); });
    RegistroFinestre::registraFinestra(QStringLiteral("frmTabCollProf"),
                                       [] { return static_cast<QWidget*>(new frmTabCollProf); });
    RegistroFinestre::registraFinestra(QStringLiteral("frmTabPrestazioni"),
                                       [] { return static_cast<QWidget*>(new frmTabPrestazioni); });
    Seams::pickers().add(TabelleFiscali::SceltaIvaCod,
                         [](const QVariantMap& a) -> std::optional<QVariantMap> {
                             frmTabIvaCod f(QApplication::activeWindow(), true);
                             // A split-payment customer: only the codes whose type is not "N".
                             if (a.value(QStringLiteral("FlSplitPayment")).toBool())
                                 f.setFlSplitPayment(true);
                             f.Scegli();
                             if (f.Codice.isEmpty()) return std::nullopt;
                             return QVariantMap{{QStringLiteral("Codice"), f.Codice},
                                                {QStringLiteral("Descrizione"), f.Descrizione},
                                                {QStringLiteral("Tipo"), f.Tipo}};
                         });
    Seams::pickers().add(
        TabelleFiscali::SceltaPrestazione, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            frmTabPrestazioni f(QApplication::activeWindow(), true,
                                a.value(QStringLiteral("Codice")).toString(),
                                a.value(QStringLiteral("Passive")).toString());
            f.Scegli();
            if (f.Codice.isEmpty()) return std::nullopt;
            return QVariantMap{{QStringLiteral("Codice"), f.Codice},
                               {QStringLiteral("Descrizione"), f.Descrizione},
                               {QStringLiteral("Importo"), QVariant::fromValue(f.Importo)},
                               {QStringLiteral("CodIVA"), f.CodIVA},
                               {QStringLiteral("CodIVASP"), f.CodIVASP},
                               {QStringLiteral("EditoriaImporto"), QVariant::fromValue(f.EditoriaImporto)}};
        });
}
