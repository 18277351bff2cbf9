#pragma once
// The body's settings: the single row of table Ente of the open entity. One
// instance lives for the run (Globale::Ente()), loaded when an entity is opened;
// the settings window and the writers of single fields change it and save it.
//
// Save writes only the columns whose value differs from what the last Load read,
// so two workstations that change different fields both keep their change.
// The mail, PEC and web-service passwords are held in plain text in memory and
// stored encrypted (Segreti); older stored forms are still read and rewritten.

#include "common/values/Amount.h"

#include <QString>
#include <QVariantMap>

namespace db {
class Connection;
}

class claEnte {
  public:
    // The columns of Ente, in the table's order (mapping table in claEnte.cpp).
    QString RagSoc;
    QString Indirizzo;
    QString Cap;
    QString Localita;
    QString Provincia;
    QString CodFisc;
    QString Piva;
    QString Telefono;
    QString Fax;
    QString email;
    QString PEC;
    QString IBAN;
    QString GestIVA;
    Amount IntIVA;
    Amount Interessi;
    bool FlArrLiqIVA = false;
    bool FlAutorizza = false;
    bool FlDelibera = false;
    bool FlQuadraCF = false;
    bool FlQuadraRes = false;
    bool FlCategorieCF = false;
    bool FlDataRegMR = false;
    bool FlPdG = false;
    bool FlSemplMR = false;
    bool FlPrevImpAcc = false;
    bool FlNumProt = false;
    bool FlNumVar = false;
    bool FlPrevCassa = false;
    bool FlNumRes = false;
    QString CodCliente;
    int MastroSP = 0;
    int ContoSP = 0;
    int PartitaSP = 0;
    int MastroSA = 0;
    int ContoSA = 0;
    int PartitaSA = 0;
    int MastroPdcIva = 0;
    int ContoPdcIva = 0;
    int PartitaPdcIva = 0;
    QString TipoPdcIva;
    int TitoloPdcIva = 0;
    int CategoriaPdcIva = 0;
    int CapitoloPdcIva = 0;
    int VocePdcIva = 0;
    int MastroPdcIVAa = 0;
    int ContoPdcIVAa = 0;
    int PartitaPdcIVAa = 0;
    QString TipoPdcIVAa;
    int TitoloPdcIVAa = 0;
    int CategoriaPdcIVAa = 0;
    int CapitoloPdcIVAa = 0;
    int VocePdcIVAa = 0;
    bool FlCliForRic = false;
    bool FlCancMR = false;
    bool FlStampaData = false;
    bool FlQuadraPdG = false;
    bool FlQuadraVoce = false;
    bool FlGestFendri = false;
    bool FlScorporaIvaFPC = false;
    bool FlCIG = false;
    int VersioneDB = 0;
    bool FlAggAlbo = false;
    QString DbAlboPath;
    QString SmtpUser;
    QString SmtpPassword;
    QString SmtpServer;
    QString SmtpMittente;
    QString SmtpCCN;
    int SmtpPorta = 0;
    bool SmtpSSL = false;
    QString PecUser;
    QString PecPassword;
    QString PecServer;
    QString PecMittente;
    int PecPorta = 0;
    QString PecCC;
    QString CodAteco;
    int ProgressivoFPA = 0;
    QString RegimeFiscaleFPA;
    QString UfficioFPA;
    QString NumeroReaFPA;
    Amount CapitaleFPA;
    QString CodiceUfficioFPA;
    QString RappCodFisc;
    QString RappCognome;
    QString RappNome;
    int RappCarica = 0;
    bool SocioUnico = false;
    QString FpaWsCliente;
    QString FpaWsPwdS;

    enum class EsitoLoad {
        Caricato,    // the fields hold the row
        RigaCreata,  // the table had no row: one was added, the fields are empty
        Errore,      // the read failed or stopped half-way (the message was shown)
    };
    enum class EsitoSave {
        Salvato,       // the changed columns were written
        RigaMancante,  // the table has no row: nothing written, the fields cleared
        IbanRifiutato,
        Errore,
    };

    // On the given connection, or on the run's entity connection.
    [[nodiscard]] EsitoLoad Load(db::Connection* cn = nullptr);
    [[nodiscard]] EsitoSave Save(db::Connection* cn = nullptr);
    void Clear();
    // A new e-invoice send progressive, stored on the body and committed before
    // the file is written: two workstations never share one, and a number taken
    // stays taken when writing then fails.
    static int NuovoProgressivoFPA(db::Connection& c);
    // The password fields that the last Load could not read (reported then; they
    // read as empty and keep their stored value until a new one is saved).
    const QStringList& PasswordIlleggibili() const { return illeggibili_; }

    // The fields by column name, and back (a column absent from the map is left alone).
    QVariantMap valori() const;
    void assegna(const QVariantMap& valori);

  private:
    QStringList illeggibili_;
    // The values the last Load read (passwords in plain text); a field whose
    // stored form must be rewritten is absent.
    QVariantMap letti_;
};

namespace Globale {
// The run's body settings.
claEnte& Ente();
}  // namespace Globale
