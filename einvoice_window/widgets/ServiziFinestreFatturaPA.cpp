#include "einvoice_window/widgets/ServiziFinestreFatturaPA.h"

#include "common/run/Servizi.h"
#include "einvoice_window/frmFPA.h"

std::optional<ScelteFatturaRicevuta> ServiziFinestreFatturaPA::SceltaFatturaRicevuta(
    QWidget* parent, claFPA& fattura, const ImpostazioniFatturaRicevuta& i) {
    frmFPA f(parent);
    f.Procedura = i.Procedura;
    f.PathName = i.PathName;
    f.Ente_CodiceFiscale = i.Ente_CodiceFiscale;
    f.Ente_GestIVA = i.Ente_GestIVA;
    f.flSeparata = i.flSeparata;
    f.flCdC = i.flCdC;
    f.SetCausali();
    if (!f.CaricaFattura(fattura, i.Anno, i.flSceltaLotto)) return std::nullopt;
    // An invoice already posted: the caller has said so; the window keeps the
    // line in its checks and the registration references as they are.
    if (i.ControllaDuplicato) {
        const QString riga = i.ControllaDuplicato(fattura);
        if (!riga.isEmpty()) {
            f.MsgAdd(riga);
            f.SetDatiReg(false);
        }
    }
    f.exec();
    ScelteFatturaRicevuta s;
    s.flConferma = f.flConferma;
    s.Causale = f.Causale;
    s.DataReg = f.DataReg;
    s.FlIva = f.FlIva;
    s.IvaReg = f.IvaReg;
    s.Descrizione = f.Descrizione;
    s.flContabilizzaTotale = f.flContabilizzaTotale;
    s.flRegMan = f.flRegMan;
    s.FlAutofattura = f.FlAutofattura;
    s.ContoCF = f.ContoCF;
    s.A_IvaReg = f.A_IvaReg;
    s.A_ContoCF = f.A_ContoCF;
    s.A_ContoRicavo = f.A_ContoRicavo;
    return s;
}

void RegistraFinestreFatturaPA() {
    Servizi::registra<ServiziFatturaElettronica>(std::make_shared<ServiziFinestreFatturaPA>());
}
