#pragma once
// The entity's parameter table `Abilitazioni` read and written through one
// object: the three generic operations and a typed accessor for each known
// parameter. Nothing is cached: every call is one statement on the entity
// connection, so a change of entity needs no reload.

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QString>
#include <QVariant>
#include <optional>

class claAbilitazioni {
  public:
    // The Note of the row read by the last LeggiParametro (also by accessors);
    // writers that keep a note pass it back.
    QString Note;
    // The service code of the stamp duty, set by BolloSuFatture.
    QString BolloSuFatturePrestazione;

    // --- switches ------------------------------------------------------------
    bool SqlServerTmpTabelleADO();
    bool ComunicazioneFattureTrimestrale();
    bool EsportaBilFin();
    bool PrevFinGestVoci();
    bool GestioneSoci();
    bool PagoPA();
    bool FatturaPA();
    bool FatturaPA_X();
    bool OneriProventiStraordinari();
    bool ScadenzarioManuale();
    bool DL190_Appalti();
    bool FatturaPA_2C_SOAP();
    bool CigSuLiquidazione();
    bool CIGLiquidazione();
    bool BudgetCorsi();
    bool DifferenzaScorporoIVA();
    bool BloccoDetermine();
    bool SaltaControlloVersione();
    bool FendriTlc();
    bool ImpegniCoGe();
    bool ControllaPreventivoEconomico();
    bool StampaOrdinePagamento();
    bool T2000();
    bool OI();
    bool OI_Spese();
    bool T2000PdcEP(const QString& PdcEP);

    // --- trimmed texts ---------------------------------------------------------
    QString AggiornamentiIniziali();
    bool AggiornamentiIniziali(const QString& valore);  // writes, passing Note as it stands
    QString PrevFinCfg();
    QString BilFinRaggruppaPdG();
    QString ImportaFatture();
    QString FormatoExportCSV();
    QString ImportaMavCBI();
    QString ControlloCliFor();
    QString RiferimentiSuFatture();
    QString AggiornamentiAutomatici();
    QString SplitPayment();
    bool SplitPayment(const QString& valore);  // keeps the note
    QString ElencoPagamentiRaggruppaCatCF();
    QString SistematicaWS();
    QString DatagraphWS();
    QString MaggioliWS();

    // --- raw texts ---------------------------------------------------------------
    QString AlboLumo();
    bool AlboLumo(const QString& valore);  // keeps the note
    QString FpcCfg();
    bool FpcCfg(const QString& nota);  // writes the note
    QString Vendamo();
    bool Vendamo(const QString& valore);  // keeps the note
    QString TreliscoOPI();
    QString ExtAlboConnectionString();
    QString CodOrdineFPC();
    QString ProtocolloDB();
    QString NumerazioneFatture();
    QString FatturaPA_Cfg();
    bool FatturaPA_Cfg(const QString& nota);  // writes the note
    QString GeneraPDF();
    QString DescrizioneEventiFPC();
    QString T2000CIST();
    QString T2000CENT();
    QString T2000CABI();
    QString OI_Tesoreria();
    QString OI_PdcEP(const QString& PdcEP);
    QString OI_Evidenza(const QString& PdcEP);
    QString OI_Ente();
    QString ABI_PdcEP(const QString& PdcEP);
    QString OI_PathFlusso();
    QString BilFinHeading(const QString& Heading);
    QString PersonaEventiFPC();
    QString ControlloUtente(const QString& Utente);
    QString ControlloGruppo(const QString& Gruppo);
    QString FirmaMandatiReversali(int Index);
    QString TitoloMandatiReversali(int Index);
    QString FatturazioneAcquedotto();
    QString RicevutaSigillo();
    QString RicevutaTessera();
    QString DBCloud();

    // --- integers -------------------------------------------------------------------
    int AnnoExtDb();
    int AlertGGContratti();
    bool AlertGGContratti(int giorni);  // keeps an existing note
    int ProtocolloAccesso();

    // --- note texts -------------------------------------------------------------------
    QString PagoPaWS();
    bool PagoPaWS(const QString& nota);  // writes the note
    QString PagoPaExtAlbo();

    // --- others --------------------------------------------------------------------------
    QString BolloSuFatture();
    int CertificazioneCredito();
    Amount ProRataSep(int CodSep);                    // for the current fiscal year
    bool ProRataSep(int CodSep, Amount percentuale);  // writes it for the current fiscal year
    QString VurevoRivirWS() { return {}; }
    bool LiqMultiImpegno() { return false; }

    // --- generic operations ------------------------------------------------------------------
    QString LeggiParametro(const QString& Parametro, db::Connection* dbAdoPrec = nullptr,
                           bool flNote = false);
    bool ScriviParametro(const QString& Parametro, const QVariant& Valore,
                         const std::optional<QString>& Note = std::nullopt);
    bool InserisciParametro(const QString& Parametro, const QString& Valore,
                            db::Connection* dbAdoPrec = nullptr, bool flNote = false);

  private:
    bool interruttore(const QString& chiave);
    QString testoPulito(const QString& chiave);
    QString testo(const QString& chiave);
    int intero(const QString& chiave);
    QString nota(const QString& chiave);
    bool scriviMantenendoNota(const QString& chiave, const QString& valore);
    static QString chiaveProRata(int codSep);
};

namespace Globale {
// The one instance of the run.
claAbilitazioni& Abilitazioni();
}  // namespace Globale
