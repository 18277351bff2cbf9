#pragma once
// The client of the member-register web service: which body, which environment
// and which account (parameter "Vendamo" of the entity, its note holding the
// tags IdEnte, EndPoint and Access), the members, fees, surcharges, payments and
// write-offs read from the service as records, the subjects made from members,
// and the payments posted, marked as accounted and deleted there.
//
// A caller makes an instance, tests flAttivo (else shows MsgErr), sets CFEnte
// to the body's fiscal code and calls the operations; each gives True when done
// and False after its own message.
//
// The service is reached through a ComponenteVendamo (ComponenteVendamo.h
// states the protocol), made on the first call and configured with the
// addresses of the environment: the settings "Vendamo/IndirizzoIdp<n>" and
// "Vendamo/IndirizzoBackend<n>" of the installation's settings file for the
// environments 1 (development), 2 (certification) and 0 (production); none is
// built in. The account is stored as a secret of the installation
// (Segreti::CifraInstallazione), never in clear.
//
// Answers of the loading calls are written, indented, to "Anagrafiche_",
// "Quote_" or "Pagamenti_" + CFEnte + ".json" in the user's temporary folder,
// readable by the owner only; in test mode (flTestXP) the answer is read from
// PathTestXP and nothing is called or written. Both are Windows-1252 text.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class ComponenteVendamo;

// One fee share of a payment.
class claVendamoPagamentoDettaglio : public ChiaveUnica {
  public:
    QString IdQuota;  // the fee's identifier on the service
    qint32 TipoContributo = 0;
    Amount Importo;
};

// The fee shares of a payment.
class claVendamoPagamentoDettagli : public Collezione<claVendamoPagamentoDettaglio> {};

// One payment or write-off of the service.
struct claVendamoPagamento {
    QString ID;
    bool flAbbuono = false;
    QDate DataPagamento;
    QDate DataAbbuono;
    QDate DataAccredito;  // invalid: none
    qint32 MetodoPagamento = 0;
    QString Descrizione;
    Amount ImportoTotale;
    QDate DataCreazione;
    claVendamoPagamentoDettagli Dettagli;
    QString PnMR;  // "M" or "R": the kind of order that collected it
    int PnSerie = 0;
    qint32 PnNumReg = 0;
    // The request's key: the id of the call's row in the queue of calls to other
    // systems, so that the service records one payment however often it is sent.
    QString ChiaveRichiesta;
};

// One address of a member.
class claVendamoIndirizzo : public ChiaveUnica {
  public:
    qint32 TipoRecapito = 0;
    QString Presso, Indirizzo, NumeroCivico, Localita, Comune, Provincia, Cap, Nazione;
};
class claVendamoIndirizzi : public Collezione<claVendamoIndirizzo> {};

// One contact of a member.
class claVendamoContatto : public ChiaveUnica {
  public:
    qint32 TipoRecapito = 0;
    qint32 TipoContatto = 0;
    QString Contatto;
};
class claVendamoContatti : public Collezione<claVendamoContatto> {};

// One member. Dates are invalid when the service gave none (Null).
struct claVendamoAnagrafica {
    qint32 ID = 0;
    qint32 Categoria = 0;
    qint32 Stato = 0;
    QString NumeroIscrizione;
    QStringList SezioneSettore;
    QDate DataIscrizione, DataPrimaIscrizione, DataAnzianita, DataCancellazione;
    QDate DataIscrizionePraticantato, DataInizioPraticantato, DataFinePraticantato;
    bool FlPersonaFisica = false;
    QString Cognome, Nome, Denominazione, Sesso, CodiceFiscale, PartitaIVA;
    QVariant DataNascita;  // as received
    QString LuogoNascita, ProvinciaNascita, NazioneNascita, Appellativo, Deceduto;
    QDate DataDecesso;
    claVendamoIndirizzi Indirizzi;
    claVendamoContatti Contatti;
    // Set by a caller: the subject category to write, and the account.
    bool flCategoriaCF = false;
    QString CategoriaCF;
    bool flAggCTP = false;
    quint8 Mastro = 0, Conto = 0, Partita = 0;
    // Set by AggiornaAnagrafica: the subject's code.
    qint32 CodiceCF = 0;
};

// One fee instalment or late-payment surcharge.
struct claVendamoQuota {
    QString ID;
    bool flMora = false;
    qint16 Anno = 0;
    qint32 TipoEmissione = 0;
    QString Descrizione;
    bool flManuale = false;
    Amount QuotaTotale;
    QString IdQuota;
    Amount QuotaEnte, QuotaCN, QuotaAltro;
    qint16 Rata = 0;
    qint32 MetodoPagamento = 0;
    qint32 TipoQuota = 0;
    QString IdEnte, IdAnagrafica, CodiceFiscale;
    QDate DataCreazione, DataScadenza;
    QString Travaso;
};

class claVendamo {
  public:
    claVendamo();
    ~claVendamo();
    claVendamo(const claVendamo&) = delete;
    claVendamo& operator=(const claVendamo&) = delete;

    bool flAttivo = false;
    QString IdEnte;
    QString CFEnte;
    bool flTest = false;
    bool flErr = false;
    QString MsgErr;
    QString WsUser;
    QString WsPassword;
    qint32 WsEndPoint = 0;
    bool flTestXP = false;
    QString PathTestXP;
    claVendamoAnagrafica Anagrafica;
    claVendamoQuota Quota;
    claVendamoPagamento Pagamento;
    qint32 CountA = 0, CountQ = 0, CountQuote = 0, CountMore = 0, CountP = 0, CountAbb = 0;
    qint32 Pagine = 0;
    qint32 PageSize = 1000;
    // After a member list: each member's position in the answer, by RegistryId.
    QHash<QString, int> Collection;

    // --- members ---
    bool CaricaAnagraficheWS(qint32 Pagina, qint32 CategoriaAnagrafica = 0,
                             const QString& CodiceFiscale = {});
    bool CaricaAnagraficaWS(const QString& ID);
    bool CaricaAnagraficaJson(int Item, const QString& ID = {});
    // SequenzaAggiornamentoIndirizzo: purpose codes in order (none: 5, 3, 4, 2, 1, 7, 6).
    bool AggiornaAnagrafica(bool flAggiornaSeEsiste, const QList<qint32>& SequenzaAggiornamentoIndirizzo = {},
                            const QString& CodCategoria = {});
    // oMsgErr null: messages shown to the user; else the text goes there.
    bool ControllaCliForAlbo(qint32 CliFor, const QString& ID, const QString& CodiceFiscale,
                             QString* oMsgErr = nullptr);

    // --- fees and payments ---
    bool CaricaQuoteWS(qint16 Anno, qint32 CategoriaAnagrafica, qint32 TipoQuota, qint32 StatoPagamento,
                       qint32 TipoEmissione, qint32 Manuale, qint32 MetodoPagamento,
                       const QDate& DataScadenza, Amount Importo, const QString& Descrizione,
                       qint16 EscludiContabilizzate);
    bool CaricaQuotaWS(const QString& IdQuota, qint32 TipoQuota);
    bool AggiornaQuotaContabilizzata(const QString& Travaso);
    bool AggiornaAbbuonoContabilizzato(const QString& Travaso);
    bool EliminaQuotaContabilizzata(const QString& Travaso, qint32 CliFor);
    bool EliminaPagamento(const QString& Travaso, Amount ImportoTotale);
    bool CaricaQuotaJson(bool flMora, int Item);
    bool CaricaPagamentiAbbuoniWS(qint32 Pagina, qint16 Anno, qint32 CategoriaAnagrafica, bool flAbbuono,
                                  const QDate& DataPagamentoDa, const QDate& DataPagamentoA,
                                  const QString& Descrizione, qint16 EscludiContabilizzati,
                                  const QString& IdQuota, qint32 TipoQuota);
    bool CaricaPagamentoJson(bool flAbbuono, int Item);
    bool AggiornaPagamentoContabilizzato(const QString& Travaso, bool flAbbuono);
    bool InserisciPagamento(const claVendamoPagamento& Pagamento, const QString& TravasoCF, QString& ID);

    // --- files, credentials, configuration ---
    static QString ReadFileIntoString(const QString& strFilePath);
    static void WriteStringToFile(const QString& strFilePath, const QString& pString);
    bool AggiornaCredenziali();
    void SetParamWS();

    // --- code tables ---
    qint32 GetCategoriaAnagrafica(const QString& testo);
    QString GetCategoriaAnagraficaVD(qint32 codice);
    qint32 GetStatoAnagrafica(const QString& testo);
    qint32 GetTipoRecapito(const QString& testo);
    qint32 GetTipoContatto(const QString& testo);
    qint32 GetTipoQuota(const QString& testo);
    QString GetTipoQuotaVD(qint32 Tipo, bool flDati);
    qint32 GetStatoPagamento(const QString& testo);
    QString GetStatoPagamentoVD(qint32 codice);
    qint32 GetTipoPagamento(const QString& testo);
    QString GetTipoPagamentoVD(qint32 codice);

    // The component used from now on in place of the HTTPS client (tests that
    // inject failures); configured on the next call.
    void ImpostaComponente(std::unique_ptr<ComponenteVendamo> c);

    // What the service answered to the last call that gave False: the queue of
    // calls to other systems keeps it with the failed call.
    static QString UltimaRisposta();
    static void ImpostaUltimaRisposta(const QString& risposta);

  private:
    // Writes the bytes beside the file and renames them over it.
    static void scriviFile(const QString& strFilePath, const QByteArray& dati);
    enum class Documento { Anagrafiche, Quote, Pagamenti };
    bool carica(Documento doc, const char* operazione,
                const std::function<bool(qint32&, QString&, QString&)>& chiama);
    bool controllaCF();
    // Reads the payment id from a posting reference, telling the user when it is missing.
    bool idPagamento(const QString& Travaso, QString& id);
    void configura();
    void fallisci(const QString& testo);
    void errore(const QString& descrizione);
    QString fileRisposta(Documento doc) const;
    bool posta(const char* operazione, const QString& richiesta,
               void (ComponenteVendamo::*metodo)(const QString&, qint32&, QString&, QString&, bool&));
    void falliscePosta(const char* operazione);
    void leggiConfigurazione();

    QVariant anagrafiche_, quote_, pagamenti_;
    std::unique_ptr<ComponenteVendamo> componente_;
    bool configurato_ = false;
    qint32 codice_ = 0;
    QString erroreWs_;
    QString risposta_;
};
