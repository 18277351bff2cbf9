/*
 * Finds the rows of a portal transaction and works out the account of the portal's file area.
 * TransazionePortale extracts the number that Transazione binds in its query. AreaFilePortale
 * builds the account from the installation's settings, and ServerInternoRaggiungibile uses it for
 * a trial connection.
 */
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
    // The search runs on a lower-case copy, so the marker must itself stay in lower case.
    // "PortaleVelbrino-PagoPA2-1234" has it at 0, the text from position 24 is "1234" and the
    // result is 1234; with "12|5" after the marker the conversion fails and the result is 0.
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
        // In the in-house mode only server number -1 is accepted; with any other number the query
        // is not run.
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
        // Columns are taken in the order 0, 1, 3, 2 because the struct holds the fiscal code
        // before the due date.
        while (q.next())
            righe.push_back({q.text(0).trimmed(), q.text(1).trimmed(), q.text(3).trimmed(), q.date(2)});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// A password of the installation's settings: empty when not set.
bool LeggiPassword(const QString& sezione, const QString& chiave, QString& testo, QString& errore) {
    const QString memorizzato = Impostazioni::leggi(sezione, chiave).toString();
    testo.clear();
    // A password not set is no error here: the text stays empty and the caller goes on with it.
    // Only a stored value that cannot be deciphered fails.
    if (memorizzato.isEmpty()) return true;
    const Segreti::Lettura l = Segreti::DecifraInstallazione(memorizzato);
    if (l.esito != Segreti::Esito::Letto) {
        errore = Segreti::Messaggio(l, sezione + u'/' + chiave);
        return false;
    }
    testo = l.testo;
    return true;
}

}  // namespace

bool AreaFilePortale(qint16 numeroServer, bool interno, AccountAreaFile& a, QString& errore) {
    a = AccountAreaFile();
    errore.clear();
    if (interno) {
        a.Server = claFTP::ServerInterno();
        a.Utente = Impostazioni::leggi(u"FTP"_s, u"UtenteInterno"_s).toString();
        a.Porta = Impostazioni::leggi(u"FTP"_s, u"PortaInterno"_s).toInt();
        if (!LeggiPassword(u"FTP"_s, u"PasswordInterno"_s, a.Password, errore)) return false;
    } else {
        // Checked before the number becomes part of a setting's name: 2 reads ServerFile2. Port,
        // user and password are common to both servers.
        if (numeroServer != 1 && numeroServer != 2) {
            errore = u"Attenzione, server FTP n. "_s + QString::number(numeroServer) +
                     u" non previsto nella configurazione online!"_s;
            return false;
        }
        a.Server = Impostazioni::leggi(kSezioneAreaFile, u"ServerFile"_s + QString::number(numeroServer))
                       .toString()
                       .trimmed();
        a.Porta = Impostazioni::leggi(kSezioneAreaFile, u"PortaFile"_s, kPortaAreaFile).toInt();
        a.Utente = Impostazioni::leggi(kSezioneAreaFile, u"UtenteFile"_s).toString();
        if (!LeggiPassword(kSezioneAreaFile, u"PasswordFile"_s, a.Password, errore)) return false;
    }
    if (a.Server.isEmpty()) {
        errore = interno ? u"Attenzione, server FTP interno non configurato (FTP/ServerInterno)!"_s
                         : u"Attenzione, server FTP n. "_s + QString::number(numeroServer) +
                               u" non previsto nella configurazione online!"_s;
        return false;
    }
    return true;
}

bool ServerInternoRaggiungibile() {
    AccountAreaFile a;
    QString errore;
    // The 0 is never looked at, because with interno true the server number is not used.
    if (!AreaFilePortale(0, true, a, errore)) return false;
    claFTP ftp;
    const bool connesso = ftp.InitFtp(a.Server, a.Utente, a.Password, a.Porta);
    if (connesso) ftp.Disconnect();
    return connesso;
}

}  // namespace PagoPA
