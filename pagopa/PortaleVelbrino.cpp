#include "pagopa/PortaleVelbrino.h"

#include "common/db/Db.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "comms/Condivisa.h"
#include "comms/claFTP.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {
const QString kMarcatore = u"portalevelbrino-pagopa2-"_s;
}

qint64 TransazionePortale(const QString& CodiceRiferimento) {
    const qsizetype i = CodiceRiferimento.toLower().indexOf(kMarcatore);
    if (i < 0) return -1;
    bool ok = false;
    const qint64 n = CodiceRiferimento.mid(i + kMarcatore.size()).trimmed().toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

bool PortaleVelbrinoDb::Transazione(qint64 IDTransPagoPA, QList<RigaTransazionePortale>& righe) {
    righe.clear();
    std::unique_ptr<db::Connection> cn;
    qint16 server = 0;
    try {
        if (!Condivisa::ApriConnessioneOnline(1, cn, server) || !cn) return false;
        if (ServerInterno && server != -1) {
            Condivisa::MostraMessaggio(
                u"ATTTENZIONE: occorre configurare il parametro 'VelbrinoCnn' "
                u"nella DbSection sul registro di Windows!"_s,
                16);
            return false;
        }
        db::Query q = cn->query(
            u"SELECT v.CodCliente, v.IDRiferimentoAlbo, v.DataScadenzaPosDeb, a.CodiceFiscale "
            u"FROM dbo.vAnagraficaQuotaPagoPaTutte v LEFT OUTER JOIN dbo.Anagrafica a "
            u"ON v.IDAnagrafica = a.IDAnagrafica WHERE v.IDTransPagoPA = ?"_s,
            {IDTransPagoPA});
        while (q.next())
            righe.push_back({q.text(0).trimmed(), q.text(1).trimmed(), q.text(3).trimmed(), q.date(2)});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ServerInternoRaggiungibile() {
    const QString server = claFTP::ServerInterno();
    if (server.isEmpty()) return false;
    const QString utente = Impostazioni::leggi(u"FTP"_s, u"UtenteInterno"_s).toString();
    const Segreti::Lettura pw =
        Segreti::DecifraInstallazione(Impostazioni::leggi(u"FTP"_s, u"PasswordInterno"_s).toString());
    const int porta = Impostazioni::leggi(u"FTP"_s, u"PortaInterno"_s).toInt();
    claFTP ftp;
    const bool connesso = ftp.InitFtp(server, utente, pw.testo, porta);
    if (connesso) ftp.Disconnect();
    return connesso;
}

}  // namespace PagoPA
