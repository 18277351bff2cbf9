#pragma once
// The e-invoicing subsystem's services to the others: the issued invoice's
// writer, send code and folders; the reader of invoice files; the received
// invoice's choice and copy. The services not in this version yet say so.

#include "common/run/ServiziSottosistemi.h"

class ServiziFatturaPA : public ServiziFatturaElettronica {
  public:
    QString CartellaFatturePassive(int anno) override;
    std::optional<FatturaRicevuta> CaricaFattura(const QString& file) override;
    bool CercaFattura(claFPA& fattura) override;
    std::optional<ScelteFatturaRicevuta> SceltaFatturaRicevuta(QWidget* parent, claFPA& fattura,
                                                               const ImpostazioniFatturaRicevuta& i) override;
    bool SalvaFattura(claFPA& fattura) override;
    bool SetProtocollo(claFPA& fattura) override;
    void SchedaFPA(int anno, const QString& IDFatturaPA, const QString& percorso, bool ricarica) override;
    bool StampaReport(claFPA& fattura, QString& filePdf) override;

    bool GeneraFattura(claFPA& fattura, bool flNewProg, bool flSilenzioso, int Versione) override;
    QString GetInvio(const claFPA& fattura) override;
    QString PathAttive(const claFPA& fattura) override;
    QString PathPassive(const claFPA& fattura) override;
    bool CaricaFattura(claFPA& fattura, const QString& file, bool flSceltaLotto, bool flSilenzioso) override;
    std::optional<InvioFatturaPA> InvioFPA(const ContoServizioFPA& conto, const QString& file,
                                           const QString& PartitaIVA) override;
    std::optional<EsitoFatturaPA> EsitoFPA(const ContoServizioFPA& conto, const QString& IdInvio,
                                           bool flMostra) override;
};

// Registers the subsystem's services (the program's registration calls it once).
void RegistraServiziFatturaElettronica();
