#pragma once
// The hosted fee portal's payments area, as the reporting-flow reader needs it:
// the rows of one fee transaction paid through the node (the portal's client
// code, the member-register references, the payer's fiscal code and the
// position's due date). PortaleVelbrinoDb reads them from the portal's database
// (Condivisa::ApriConnessioneOnline, service 1), views vAnagraficaQuotaPagoPaTutte
// and Anagrafica of schema dbo, the transaction number bound.

#include <QDate>
#include <QList>
#include <QString>

namespace PagoPA {

struct RigaTransazionePortale {
    QString CodCliente;
    QString IDRiferimentoAlbo;  // register references separated by "|"
    QString CodiceFiscale;
    QDate DataScadenzaPosDeb;
};

class PortaleVelbrino {
  public:
    virtual ~PortaleVelbrino() = default;
    // The rows of the transaction (none: unknown to the portal). False when the
    // portal cannot be read.
    virtual bool Transazione(qint64 IDTransPagoPA, QList<RigaTransazionePortale>& righe) = 0;
};

class PortaleVelbrinoDb : public PortaleVelbrino {
  public:
    // The in-house-server mode (ServerInternoRaggiungibile): the portal's
    // connection must then come from the per-user setting "VelbrinoCnn".
    bool ServerInterno = false;
    bool Transazione(qint64 IDTransPagoPA, QList<RigaTransazionePortale>& righe) override;
};

// The portal's file area, where the notices of the documents area are put:
// one of two file servers (settings Velbrino/ServerFile1 and ServerFile2,
// port Velbrino/PortaFile, 52473 when not set, account Velbrino/UtenteFile and
// Velbrino/PasswordFile, the password enciphered with the installation's key),
// or in the in-house-server mode the maker's in-house FTP server (below).
inline const QString kSezioneAreaFile = QStringLiteral("Velbrino");
inline constexpr int kPortaAreaFile = 52473;
struct AccountAreaFile {
    QString Server, Utente, Password;
    int Porta = 0;
};
// The account of file server numeroServer (1, 2) or, with interno, of the
// in-house server. False with the reason in errore: a number the online
// configuration does not provide for, a server not set, a password unreadable.
bool AreaFilePortale(qint16 numeroServer, bool interno, AccountAreaFile& a, QString& errore);

// Whether the maker's in-house FTP server (setting FTP/ServerInterno, its
// account FTP/UtenteInterno and FTP/PasswordInterno, port FTP/PortaInterno,
// the default port when not set) answers now; the connection is closed again.
bool ServerInternoRaggiungibile();

// The portal's transaction number in a payment's reference: the number after
// "portalevelbrino-pagopa2-" (letter case ignored); -1 when the marker is
// absent, 0 when what follows is not a number above 0.
qint64 TransazionePortale(const QString& CodiceRiferimento);

}  // namespace PagoPA
