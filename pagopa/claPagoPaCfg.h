#pragma once
// The entity's PagoPA configuration, the single row of PagoPaCfg: the creditor
// body's code on the node, the base payment service and up to six further
// services, the node's file server, the notice mails and their publication, the
// web-service switches and the accounting keys of spontaneous payments.
//
// The passwords and the SFTP private key are held in clear in the members and
// stored encrypted with the installation's key; a value stored in an older form
// is read and written again in the current one at the next save.
//
// The services 1 to 6 are kept in the tagged text PagoPaServiziAgg, the keys of
// spontaneous payments (and the switch Abilita of the further services) in the
// tagged text PagoPaPosizioniSpontanee: "<Abilita>1<TARI>conto1|conto2|...".

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <array>

class claPagoPaCfg {
  public:
    // One of the further services 1 to 6.
    struct ServizioAgg {
        QString CodServizio;
        QString IdGestionale;
        QString ApplicationCode;
        QString AuxDigit;
        QString IdApplicazione;
        bool FlCCP = false;
        QString Pdc;
        int Serie = 0;
        QString TipoServizio;  // "SPO", "AGG", "DTW", "FPC", "OPI" or empty
    };
    static constexpr int kServiziAgg = 6;

    QString PagoPaCodEnte;
    QString PagoPaCodServizio;
    QString PagoPaIdGestionale;
    QString PagoPaApplicationCode;
    QString PagoPaAuxDigit;
    QString PagoPaFtpServer;
    QString PagoPaFtpUser;
    QString PagoPaFtpPassword;
    QString PagoPaSFtpKey;
    QString PagoPaAccount;
    QString PagoPaAccountEmail;
    QString PagoPaSmtpUser;
    QString PagoPaSmtpPassword;
    QString PagoPaSmtpServer;
    int PagoPaSmtpPort = 0;
    int PagoPaSmtpSSL = 0;
    int PagoPaSmtpTLS = 0;
    int PagoPaSmtpTimerSecondi = 0;
    QString PagoPaPdc;
    int PagoPaSerie = 0;
    QString PagoPaCorpoEmail;
    QString PagoPaTipoEmail;
    QString PagoPaEmailCC;
    QString PagoPaGLN;
    QString PagoPaAvvisoRP;
    QString PagoPaCodiceSIA;
    QString PagoPaFtpServerAvv;
    QString PagoPaFtpUserAvv;
    QString PagoPaFtpPasswordAvv;
    QString PagoPaFtpCartellaAvv;
    int PagoPaFtpPortAvv = 0;
    bool PagoPaFtpPCR = false;
    bool PagoPaFlCCP = false;
    QString PagoPaIdApplicazione;
    QString PagoPaPosizioniSpontanee;
    QString PagoPaServiziAgg;
    QString PagoPaFlagWS;
    QDate PagoPaModDate;

    // The node connection is not fully configured (set by the check).
    bool flErrParam = false;
    // The further services 1 to 6 are enabled (tag Abilita holds a non-zero number).
    bool flPosizioniSpontanee = false;
    // Kind of notice area from PagoPaFtpServerAvv: 0 none, 1 FTP server, 2 network
    // folder, 3 the Velbrino portal, 4 the member-register product Lumo.
    int TipoServerAvv = 0;

    // The accounting key read last (LeggiChiave).
    QString TR_Conto1, TR_Conto2;
    Amount TR_Importo2;
    QString TR_Conto3;
    Amount TR_Importo3;
    QString TR_Conto4;
    Amount TR_Importo4;
    int TR_CodSep = 0;
    QString TR_CodCdC;
    int TR_CodCdR = 0;
    int TR_CodUPB = 0;
    QString TR_Delibera;

    // Services 1 to 6: Servizi[n - 1] is service n.
    std::array<ServizioAgg, kServiziAgg> Servizi;

    // Loads the row (creating it, with a blank body code, when the table is
    // empty). True on failure or when the row has just been created; unless
    // SenzaControllo the node parameters are checked. Errors are shown.
    bool Load(bool SenzaControllo = false, db::Connection* cn = nullptr);
    // Writes the fields back (only the columns that changed since the load).
    // True on failure (an empty table clears the fields and writes nothing);
    // the node parameters are checked in any case.
    bool Save(db::Connection* cn = nullptr);
    void Clear();

    // Fills the key fields from the key's value; false when the key is absent.
    bool LeggiChiave(const QString& Chiave);
    // Rebuilds the work table TmpSpontanee on c with one row per stored key.
    bool CaricaChiavi(db::Connection& c);
    // Writes the keys of TmpSpontanee on c (ordered by key) into
    // PagoPaPosizioniSpontanee, after "<Abilita>1". The row is saved with the
    // configuration, not here.
    bool SalvaChiavi(db::Connection& c);

    // "BAS" for the base service's management code, else the kind of the first
    // further service that has it, else empty.
    QString GetTipoServizio(const QString& IdGestionale) const;

    // The checks of one service's settings before they are saved: appends to
    // MsgErr, each with a line break, "Codice servizio non corretto!" (not 7
    // digits), "Application code non corretto!" and "ID gestionale non corretto!"
    // (not 2 digits), "AuxDigit non corretto!" (neither 0 nor 3). True when MsgErr
    // is empty at the end.
    static bool ControllaServizio(const QString& CodServizio, const QString& IdGestionale,
                                  const QString& ApplicationCode, const QString& AuxDigit, QString& MsgErr);

    // The refusal of a text longer than its column, naming the first such
    // field; empty when every text fits.
    QString CampoTroppoLungo() const;

    // The message of an incomplete node configuration.
    static const QString kMsgParametri;
    // The message as the user sees it: kMsgParametri, then a line naming where
    // the node's parameters are typed (the PagoPA window's configuration tab)
    // and the boxes still empty.
    QString MessaggioParametri() const;

  private:
    void ControllaParametri();
    void LeggiServizi();
    bool ScriviServizi();
    void ImpostaTipoServerAvv();
    void TagliaTesti();

    QVariantMap letti_;
};
