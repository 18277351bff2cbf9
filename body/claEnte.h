#pragma once
// The body's settings: the single row of table Ente of the open entity. One
// instance lives for the run (Globale::Ente()), loaded when an entity is opened;
// the settings window and the writers of single fields change it and save it.
//
// Save writes only the columns whose value differs from what the last Load read,
// so two workstations that change different fields both keep their change.
// The mail, PEC and web-service passwords are held in plain text in memory and
// stored encrypted (Segreti); older stored forms are still read and rewritten.

#include "common/Amount.h"

#include <QString>
#include <QVariantMap>

namespace db {
class Connection;
}

// Every column of Ente: kind (T text, A amount, B yes/no, I whole number) and name.
#define SORVANE_ENTE_CAMPI(X) \
    X(T, RagSoc)              \
    X(T, Indirizzo)           \
    X(T, Cap)                 \
    X(T, Localita)            \
    X(T, Provincia)           \
    X(T, CodFisc)             \
    X(T, Piva)                \
    X(T, Telefono)            \
    X(T, Fax)                 \
    X(T, email)               \
    X(T, PEC)                 \
    X(T, IBAN)                \
    X(T, GestIVA)             \
    X(A, IntIVA)              \
    X(A, Interessi)           \
    X(B, FlArrLiqIVA)         \
    X(B, FlAutorizza)         \
    X(B, FlDelibera)          \
    X(B, FlQuadraCF)          \
    X(B, FlQuadraRes)         \
    X(B, FlCategorieCF)       \
    X(B, FlDataRegMR)         \
    X(B, FlPdG)               \
    X(B, FlSemplMR)           \
    X(B, FlPrevImpAcc)        \
    X(B, FlNumProt)           \
    X(B, FlNumVar)            \
    X(B, FlPrevCassa)         \
    X(B, FlNumRes)            \
    X(T, CodCliente)          \
    X(I, MastroSP)            \
    X(I, ContoSP)             \
    X(I, PartitaSP)           \
    X(I, MastroSA)            \
    X(I, ContoSA)             \
    X(I, PartitaSA)           \
    X(I, MastroPdcIva)        \
    X(I, ContoPdcIva)         \
    X(I, PartitaPdcIva)       \
    X(T, TipoPdcIva)          \
    X(I, TitoloPdcIva)        \
    X(I, CategoriaPdcIva)     \
    X(I, CapitoloPdcIva)      \
    X(I, VocePdcIva)          \
    X(I, MastroPdcIVAa)       \
    X(I, ContoPdcIVAa)        \
    X(I, PartitaPdcIVAa)      \
    X(T, TipoPdcIVAa)         \
    X(I, TitoloPdcIVAa)       \
    X(I, CategoriaPdcIVAa)    \
    X(I, CapitoloPdcIVAa)     \
    X(I, VocePdcIVAa)         \
    X(B, FlCliForRic)         \
    X(B, FlCancMR)            \
    X(B, FlStampaData)        \
    X(B, FlQuadraPdG)         \
    X(B, FlQuadraVoce)        \
    X(B, FlGestFendri)        \
    X(B, FlScorporaIvaFPC)    \
    X(B, FlCIG)               \
    X(I, VersioneDB)          \
    X(B, FlAggAlbo)           \
    X(T, DbAlboPath)          \
    X(T, SmtpUser)            \
    X(T, SmtpPassword)        \
    X(T, SmtpServer)          \
    X(T, SmtpMittente)        \
    X(T, SmtpCCN)             \
    X(I, SmtpPorta)           \
    X(B, SmtpSSL)             \
    X(T, PecUser)             \
    X(T, PecPassword)         \
    X(T, PecServer)           \
    X(T, PecMittente)         \
    X(I, PecPorta)            \
    X(T, PecCC)               \
    X(T, CodAteco)            \
    X(I, ProgressivoFPA)      \
    X(T, RegimeFiscaleFPA)    \
    X(T, UfficioFPA)          \
    X(T, NumeroReaFPA)        \
    X(A, CapitaleFPA)         \
    X(T, CodiceUfficioFPA)    \
    X(T, RappCodFisc)         \
    X(T, RappCognome)         \
    X(T, RappNome)            \
    X(I, RappCarica)          \
    X(B, SocioUnico)          \
    X(T, FpaWsCliente)        \
    X(T, FpaWsPwdS)

class claEnte {
  public:
#define SORVANE_ENTE_T QString
#define SORVANE_ENTE_A Amount
#define SORVANE_ENTE_B bool
#define SORVANE_ENTE_I int
#define SORVANE_ENTE_MEMBRO(tipo, nome) SORVANE_ENTE_##tipo nome{};
    SORVANE_ENTE_CAMPI(SORVANE_ENTE_MEMBRO)
#undef SORVANE_ENTE_MEMBRO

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
    // The password fields that the last Load could not read (reported then; they
    // read as empty and keep their stored value until a new one is saved).
    const QStringList& PasswordIlleggibili() const {
        return illeggibili_;
    }

  private:
    QVariantMap valori() const;
    QStringList illeggibili_;
    // The values the last Load read (passwords in plain text); a field whose
    // stored form must be rewritten is absent.
    QVariantMap letti_;
};

namespace Globale {
// The run's body settings.
claEnte& Ente();
}  // namespace Globale
