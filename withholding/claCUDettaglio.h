#pragma once
// One payee of the CU certificate: who was paid, what was paid and withheld,
// and the social-security data. Public fields only; the key under which it sits
// in its collection is set once.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>

class claCUDettaglio {
  public:
    QString CodiceFiscale;  // 16 characters for a person, 11 digits otherwise
    QString Cognome;        // empty for a payee that is not a natural person
    QString Nome;
    QString Denominazione;
    QString Sesso;
    QDate DataNascita;  // null when not given
    QString ComuneNascita;
    QString ProvinciaNascita;
    QString Comune;  // the fiscal domicile
    QString Provincia;
    QString CodiceComune;
    QString CodiceStatoEstero;
    QString CatParticolari;
    QString EventiEcz;
    QString Annotazioni;
    bool flSoggettoNonResidente = false;
    QString Causale;
    int Anno = 0;
    int Codice = 0;  // code of the amounts not subject to withholding, 0 none
    Amount ImportoLordo;
    Amount ImportoNS;
    Amount ImportoNS_RC;
    Amount ImportoIVA;
    Amount ImponibileRA;
    Amount ImportoRA;
    Amount ImportoRI;
    Amount ImportoRS;
    Amount ImportoINPS;
    Amount ImportoINPS_Ente;
    Amount ImportoINPS_Dovuto;
    Amount ImportoINPS_Versato;
    QString CodiceFiscaleEP;
    QString DenominazioneEP;
    QString CodiceAziendaEP;
    QString TipoRapportoEP;
    QString CodiceEP;
    QString CodiceCategoriaEP;
    Amount ImportoSpese;
    QString IdInvio;           // substitute submissions: the replaced protocol
    QString ProgressivoInvio;  // and the replaced certificate's progressive

    const QString& ID() const { return id_; }
    // The first assignment holds; later ones are ignored.
    void setID(const QString& id) {
        if (idImpostato_) return;
        id_ = id;
        idImpostato_ = true;
    }

  private:
    QString id_;
    bool idImpostato_ = false;
};
