#pragma once
// One run of either ERP export (the batch-input files, the cloud ERP): the
// documents read and confirmed, each document's customer checked against what
// the ERP already holds, the customer written or sent once per run, then the
// document's payment terms, lines and VAT checked and written or sent. What
// differs between the two exports (tables, accounts, messages, the order of a
// few checks) is a DescrizioneEsportazioneSap chosen by the caller; what each
// export writes out is its own step (EsportaSap.cpp, EsportaSap4H.cpp).

#include "body/claTabPrestazione.h"
#include "common/run/Seams.h"
#include "common/values/Amount.h"
#include "inhouse/billing/ChiamateSap4H.h"
#include "inhouse/billing/ClienteErp.h"
#include "inhouse/billing/RigheDocumentoSap.h"
#include "inhouse/billing/claFendriFatt.h"
#include "parties/claCliFor.h"

#include <QDate>
#include <QDir>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A message of the export. In its texts "%1" stands for the reference of the
// current document, "%2", "%3"… for the values the check names. The files
// export shows the text (a warning in a box of `icona` at the end of the run);
// the cloud export logs the text with the context, a critical one in a box.
struct TestoSap {
    QString testo;
    Icon icona = Icon::Information;
    QString contesto = QStringLiteral("%1");
};

// What differs between the two ERP exports.
struct DescrizioneEsportazioneSap {
    // Each customer and document sent to the cloud ERP and told through its
    // log, rather than written to the batch-input files.
    bool invio = false;
    // The customers the ERP holds, one row each per codes.
    QString tabella;
    // The files of the run in the folder of setting Interna/CartellaSap: the
    // customers' and the invoices' (none when sent).
    QString fileClienti, fileFatture;
    QString giaEsportata;  // the question of a period already exported
    QString conferma;      // the confirmation, before " dal …"
    TestoSap senzaCodice;  // an Italian customer of register 4 with no full fiscal code
    bool senzaCodiceFerma = false;
    bool codiciDaAnagrafica = false;  // a document without codes takes its customer's
    // With no Morvane VAT number set, a customer without one counts as Morvane's.
    bool morvaneSenzaImpostazione = false;
    bool rifilaPivaMorvane = false;
    bool cercaDoppi = false;          // the same codes on two active customers stop the run
    bool conservazione = false;       // the conservation services' check of the line's end
    bool ivaPrimaDelleRighe = false;  // the VAT summary read before the lines are checked
    bool nulloComeZero = false;       // a null total is compared as zero (else not compared)
    bool dateIso = false;             // the lines' periods as "yyyy-mm-dd" (else "dd/mm/yyyy", "/")
    bool diversiFerma = false;        // a customer held more than twice stops the run
    bool variatiFerma = false;        // an ERP code or account changed stops the run (else asked)
    // The accounts of the customer: Italian, EU, outside the EU, Morvane's and
    // the special one (empty: not used); the groups of the customer record.
    QString contoItalia, contoUE, contoExtraUE, contoMorvane, contoSpeciale;
    QString gruppoItalia, gruppoUE, gruppoExtraUE;
    QString codaMorvane;  // after the question of a Morvane revenue account
    std::optional<Answer> predefinitaMorvane;
    QString domandaVariati, domandaMastro;
    // The messages of the checks. Their values: %2 the customer (nonTrovato);
    // the payment code (pagCliente, pagSapCliente, pagDocumento,
    // pagSapDocumento, pagSapSostituito); the stored and the new name
    // (ragioneSociale); the stored and the new ERP code, then the stored and
    // the new account (%2-%5: variati, mastroVariato); the service and its
    // DatiFPA (senzaCdc, dueCdc).
    TestoSap nonTrovato, senzaCodici, codiceFiscale, partitaIva, codiciDiversi, persona, provincia, cfItalia,
        idPaese, codiceCliente, splitNormale, splitSenza, pagCliente, pagSapCliente, diversi, ragioneSociale,
        variati, mastroVariato, giaEsportato, cessato, doppio, tipoDocumento, pagDocumento, pagSapDocumento,
        pagSapSostituito, senzaRighe, incoerenti, prestazione, pdc, senzaCodiceIva, senzaCdc, dueCdc,
        senzaIva, ivaInesistente, totale, imponibile, totaleIva, totaleIvaSP;
};

// The descriptions of the two exports.
const DescrizioneEsportazioneSap& DescrizioneFileSap();
DescrizioneEsportazioneSap DescrizioneErpSap(bool fatture);

class claFendriFatt::EsportazioneSap {
  public:
    // The cloud export takes its settings, whether the documents go too, the
    // debug mode and the log style of the successes; the files export none.
    EsportazioneSap(claFendriFatt& f, db::Connection& c, const DescrizioneEsportazioneSap& e,
                    const Sap4H::Impostazioni* imp = nullptr, bool fatture = false, bool debug = false,
                    int stileOk = -1);
    // The period of the run; false (told) when a bound is no date.
    static bool LeggiPeriodo(claFendriFatt& f, const DescrizioneEsportazioneSap& e,
                             const QVariant& DataInizio, const QVariant& DataFine, QDate& dal, QDate& al);
    // The documents of the selection read, the run confirmed; false: nothing to do.
    bool Prepara(const QDate& dal, const QDate& al, const SelezioneDocumenti& W, const QVariant& NumIni = {},
                 const QVariant& NumFin = {});
    // Every document exported, then the end of the run and its messages.
    void Esegui();

  private:
    // A stop of the run: its message was told, or waits for the run's end.
    struct Interruzione {};
    struct Box {
        Icon icona;
        QString testo;
    };
    struct ClienteScritto {
        int codice;
        QString codFisc, piva;
    };
    // A row of SapCliFor waiting for the end of the files export.
    struct RigaSap {
        std::optional<qint64> id;  // an existing row whose name changes
        int codice;
        QString codFisc, piva, ragSoc, ragSocSap, codiceSap, mastroSap;
    };
    // What the checks of the current document found.
    struct Corrente {
        QString cf, piva, nomeSap, ricerca, paese, gruppo, conto, campoPiva, pivaUE, codiceSap, pagSapCliente,
            azione, numero, riferimento, codPag, pagSap, bp;
        bool persona = false, italiano = false, morvane = false, giaScritto = false;
        std::optional<qint64> idSap;
        claCliFor cli;
        Sap4H::ChiaveDocumento chiaveDoc;
        std::vector<RigaDocumentoSap> righe;
        Sap4H::InvioDocumento invio;
    };
    // A line checked, with what its item needs.
    struct VoceRiga {
        const RigaDocumentoSap& rg;
        const claTabPrestazione& s;
        QString chiave;
        Amount importo;
        QString codIva, cdc, ordine, inizio, fine;
    };

    // The text of a message with the document's reference and the values.
    QString testo(const QString& modello, const QStringList& valori = {}) const;
    [[noreturn]] void stop(const TestoSap& m, const QStringList& valori = {});
    // A stop with a text of its own, taken as it is.
    [[noreturn]] void stop(const QString& t);
    // A warning: a box at the end of the files export, a log entry of the cloud one.
    void avviso(const TestoSap& m, const QStringList& valori = {});
    // An error shown at once.
    void errore(const TestoSap& m, const QStringList& valori = {});
    void chiedi(const QString& t, Icon i = Icon::Question, std::optional<Answer> predefinita = {});
    void log(const QString& messaggio, const QString& contesto, int stile) {
        f_.ScriviLogSap4H(messaggio, contesto, stile);
    }

    void esportaDocumento(const DocumentoSap& doc);
    void controllaCliente(const DocumentoSap& doc);
    void contoCliente(const DocumentoSap& doc);
    void confrontaEsportati(const DocumentoSap& doc);
    void confrontaRigaErp(db::Query& s);
    void documento(const DocumentoSap& doc);
    void pagamento(const DocumentoSap& doc);
    Amount righe(const DocumentoSap& doc);
    void riepilogoIva(const DocumentoSap& doc);
    void totali(const DocumentoSap& doc, const Amount& imponibile);
    QString ivaSap(const QString& codice);
    QString clienteDuplicato();
    QString riepilogo() const;

    // The files export (EsportaSap.cpp).
    void apriFile(const QDir& cartella);
    void scriviCliente(const DocumentoSap& doc);
    void scriviTestata(const DocumentoSap& doc);
    void scriviVoceCliente(const DocumentoSap& doc, const QString& chiave, const Amount& importo);
    void scriviRiga(const VoceRiga& v);
    void scriviIva(const RigaRiepilogoIVA& r, bool splitPayment);
    void salvaSapCliFor();

    // The cloud export (EsportaSap4H.cpp).
    void inviaCliente(const DocumentoSap& doc);
    void componiCliente(Sap4H::MessaggioCliente& m);
    void intestaDocumento(const DocumentoSap& doc);
    void componiRate(const DocumentoSap& doc);
    void componiRiga(const DocumentoSap& doc, const VoceRiga& v);
    void inviaDocumento(const DocumentoSap& doc);
    QString travaso(const DocumentoSap& doc);

    claFendriFatt& f_;
    db::Connection& c_;
    Prompt& p_;
    const DescrizioneEsportazioneSap& e_;
    const Sap4H::Impostazioni* imp_;
    const bool fatture_, debug_;
    const int stileOk_;
    QDate dal_, al_;
    std::vector<DocumentoSap> documenti_;
    std::vector<Box> rinviati_;
    std::vector<ClienteScritto> scritti_;
    std::vector<RigaSap> sap_;
    PrestazioniSap prestazioni_;
    std::map<QString, QString> codiciIva_;
    int nClienti_ = 0, nDocumenti_ = 0;
    Amount totaleRun_;
    QString rif_, conclusione_, pivaMorvane_, pivaSpeciale_, numerazione_;
    std::unique_ptr<FileSap> clienti_, fattureFile_, diagnostica_;
    Corrente d_;
};
