/*
 * Runs the two interactive steps of receiving an invoice: finding it, and choosing how it is
 * posted. CercaFattura shows a list window when a source is configured and otherwise falls back on
 * the base class, writing the result into the caller's fattura. SceltaFatturaRicevuta runs the
 * posting window on that invoice and returns the choices as a plain value.
 */
#include "einvoice_window/widgets/ServiziFinestreFatturaPA.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/Settings.h"
#include "einvoice_window/frmFPA.h"
#include "einvoice_window/frmFPA_WS.h"
#include "shell/claAbilitazioni.h"

#include <QApplication>
#include <exception>

using namespace Qt::StringLiterals;

bool ServiziFinestreFatturaPA::CercaFattura(claFPA& fattura) {
    try {
        const bool daProtocollare =
            Impostazioni::leggi(u"Options"_s, u"CaricaFattPaDaProtocollare"_s, u"False"_s)
                .toString()
                .compare(u"True"_s, Qt::CaseInsensitive) == 0;
        claAbilitazioni& abil = Globale::Abilitazioni();
        const QString cfg = abil.FatturaPA_Cfg();
        const int anno = Globale::Run().AnnoCorrente;
        const QString cliente = fattura.FpaWsCliente, password = fattura.FpaWsPwdS;
        // Both credentials are needed, and "CaricaXML" in the configuration switches the service
        // off even when they are set. With that option and no "SdiPec", the list is skipped and
        // the base class search runs directly.
        const bool servizio = !cliente.isEmpty() && !password.isEmpty() && !cfg.contains(u"CaricaXML"_s);
        if (servizio || cfg.contains(u"SdiPec"_s)) {
            if (servizio && !abil.FatturaPA_2C_SOAP() && !fattura.ControllaOmbrelis()) return false;
            frmFPA_WS w(QApplication::activeWindow());
            if (servizio) {
                w.FPA_WS.FpaWsCliente = cliente;
                w.FPA_WS.FpaWsPwdS = password;
            }
            if (!w.ElencoFatture(true, anno, daProtocollare)) return false;
            w.exec();
            // IdSdi 0 means that nothing was picked, and fattura then stays as it was. The return
            // below is still true in that case, unless flLetturaManuale asks for the base class
            // search.
            if (w.FatturaSelezionata.IdSdi != 0) {
                fattura.FatturaPA_Passiva = w.FatturaSelezionata;
                if (servizio) {
                    fattura.flFatturaPA_WS = true;
                    // The user may have switched account in the list.
                    if (!w.FPA_WS.FpaWsCliente.isEmpty() && !w.FPA_WS.FpaWsPwdS.isEmpty()) {
                        // Client and password are copied back only as a pair, so an account is
                        // never mixed with another one's password.
                        fattura.FpaWsCliente = w.FPA_WS.FpaWsCliente;
                        fattura.FpaWsPwdS = w.FPA_WS.FpaWsPwdS;
                    }
                }
            }
            if (!w.flLetturaManuale) return true;
        }
        return ServiziFatturaPA::CercaFattura(fattura);
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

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
    // The inputs above and SetCausali come before the loading. Only a failed loading gives
    // nullopt; a window closed without confirming still returns a value, so the caller has to look
    // at flConferma.
    if (!f.CaricaFattura(fattura, i.Anno, i.flSceltaLotto)) return std::nullopt;
    // An invoice already posted: the caller has said so; the window keeps the
    // line in its checks and the registration references as they are.
    if (i.ControllaDuplicato) {
        // Called after the loading, so it receives the loaded invoice; an empty text means no
        // duplicate.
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
    // Registered under the interface type, so code asking for ServiziFatturaElettronica reaches
    // these overrides.
    Servizi::registra<ServiziFatturaElettronica>(std::make_shared<ServiziFinestreFatturaPA>());
}
