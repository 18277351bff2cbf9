/*
 * Lets the user edit one of the two mail accounts, certified or ordinary, held by the shared
 * claEnte object. The values travel from that object into the window and, after a confirmation,
 * back into the object and to its Save. The result does not tell the outcome: cancelling, failing
 * and saving all return false. The registration function makes this class the provider of
 * ServiziComunicazioni.
 */
#include "comms/widgets/ServiziFinestreComunicazioni.h"

#include "body/claEnte.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "comms/frmParametri.h"

using namespace Qt::StringLiterals;

bool ServiziFinestreComunicazioni::AggiornaParamAccount(bool pec) {
    try {
        claEnte& e = Globale::Ente();
        frmParametri f;
        if (pec) {
            f.SmtpAccount = u"Account PEC Ente"_s;
            f.SmtpEmail = e.PecMittente;
            f.SmtpServer = e.PecServer;
            f.SmtpUtente = e.PecUser;
            f.SmtpPassword = e.PecPassword;
            f.SmtpPorta = e.PecPorta;
            // The certified account is shown with SSL on; the body has no such field read or
            // written in this branch.
            f.SmtpSSL = true;
            f.SmtpCCN = e.PecCC;
        } else {
            f.SmtpAccount = u"Account Email Ente"_s;
            f.SmtpEmail = e.SmtpMittente;
            f.SmtpServer = e.SmtpServer;
            f.SmtpUtente = e.SmtpUser;
            f.SmtpPassword = e.SmtpPassword;
            // Only a positive port and an active SSL replace the window's own initial values.
            if (e.SmtpPorta > 0) f.SmtpPorta = e.SmtpPorta;
            if (e.SmtpSSL) f.SmtpSSL = true;
            f.SmtpCCN = e.SmtpCCN;
        }
        f.TipoOperazione = 0;
        f.flEditAccount = false;
        f.CaricaDati();
        f.exec();
        if (!f.flConferma) return false;
        const QString fallito = u"Attenzione: aggiornamento parametri non riuscito!"_s;
        // Read again after the window closes and before the copy: fields not edited here are then
        // saved with their current values, and a later Load would overwrite the edits.
        if (e.Load() != claEnte::EsitoLoad::Caricato) {
            Seams::prompt().error(fallito);
            return false;
        }
        if (pec) {
            e.PecServer = f.SmtpServer;
            e.PecMittente = f.SmtpEmail;
            e.PecUser = f.SmtpUtente;
            e.PecPassword = f.SmtpPassword;
            e.PecPorta = f.SmtpPorta;
            e.PecCC = f.SmtpCCN;
        } else {
            e.SmtpServer = f.SmtpServer;
            e.SmtpMittente = f.SmtpEmail;
            e.SmtpUser = f.SmtpUtente;
            e.SmtpPassword = f.SmtpPassword;
            e.SmtpPorta = f.SmtpPorta;
            e.SmtpCCN = f.SmtpCCN;
            e.SmtpSSL = f.SmtpSSL;
        }
        // The passwords are stored in their encrypted form by the body's save.
        if (e.Save() != claEnte::EsitoSave::Salvato) Seams::prompt().error(fallito);
    } catch (const std::exception& ex) {
        // Standard exceptions end here as a message and do not reach the caller.
        Seams::prompt().message(u"Errore : "_s + QString::fromUtf8(ex.what()), Buttons::Ok, Icon::None);
    }
    return false;
}

namespace Comms {
void RegistraFinestreComunicazioni() {
    Servizi::registra<ServiziComunicazioni>(std::make_shared<ServiziFinestreComunicazioni>());
}
}  // namespace Comms
