#pragma once
// One electronic-invoice transmission in memory: the transmission data, the
// sender (cedente/prestatore), the receiver (cessionario/committente) and one
// or more document bodies with their collections. The same object serves an
// issued invoice (filled by the invoices window, checked by ControllaCampi and
// written by GeneraFattura) and a received one (read from its file, shown and
// registered by the posting windows).

#include "common/values/Amount.h"
#include "einvoice/claFPADocumenti.h"
#include "einvoice/claFPAPAssiva.h"

#include <QString>

class claFPA {
  public:
    // The defaults at creation: VurevoRivirWS and flAllegaPN from the entity's
    // parameters when an entity is open.
    claFPA();

    int Anno = 0;              // the fiscal year: the year folder of PathAttive/PathPassive
    int ProgressivoInvio = 0;  // the send's progressive number (GetInvio)
    QString Invio;             // the 5-character send code, set by GeneraFattura
    // A received invoice's identifier: its file name without ".xml" (at most 30).
    QString IDFatturaPA;
    // An entry already holds the identifier in another letter case: the new entry
    // stores it followed by "_".
    bool FlIDFatturaEsistente = false;
    QString Formato;  // "SDI10", "SDI11", "FPA12" or "FPR12" as read from a file
    bool FlSplitPayment = false;
    QString PathNameOriginale;  // the path the reader was given (the ".p7m" one when signed)
    // Set by CaricaFattura: a signed file whose signature could not be checked
    // (its signer's certificate missing, an algorithm not handled) was read anyway.
    bool FirmaNonVerificabile = false;
    inline static const QString kFirmaNonVerificabile = QStringLiteral("Firma non verificabile");
    // Set by the caller: the content of a signed file never replaces a file of
    // other content already beside it (the reading then stops, naming both).
    bool flNonSostituireEstratto = false;
    // Set by ControllaCampi: a document is a self-invoice or integration (TD16-TD20, TD28).
    bool FlAutofattura = false;
    QString RegimeFiscaleAutofattura;  // regime written for a TD17/TD18/TD19 supplier (empty: "RF01")
    Amount IdentificativoSDI;          // exchange-system identifier of a received file
    Amount MessageId;
    QString Note;

    // The sender.
    QString Mittente_CodiceFiscale;
    QString Mittente_PartitaIVA;
    QString Mittente_Nome;
    QString Mittente_Cognome;
    QString Mittente_Titolo;
    QString Mittente_Denominazione;
    QString Mittente_RegimeFiscale;  // "RF01" ...
    QString Mittente_Indirizzo;
    QString Mittente_NumeroCivico;
    QString Mittente_CAP;
    QString Mittente_Comune;
    QString Mittente_Provincia;
    QString Mittente_Nazione;  // ISO 2 letters; the writer supplies "IT" when empty
    QString Mittente_UfficioREA;
    QString Mittente_NumeroREA;
    Amount Mittente_CapitaleSociale;
    bool Mittente_SocioUnico = false;    // written "SU", else "SM"
    bool Mittente_Liquidazione = false;  // written "LS", else "LN"
    QString Mittente_Telefono;
    QString Mittente_Fax;
    QString Mittente_Email;
    QString Mittente_CodiceUfficio;  // the body's own office code
    QString Mittente_IBAN;
    int Mittente_IN_CliFor = 0;  // the supplier chosen in the received-invoice window

    // The receiver.
    QString Destinatario_CodiceUfficio;  // 6 characters: a public administration's office
    // 7 characters; "0000000" without a code (the certified mail then names the
    // receiver), "XXXXXXX" abroad, "2R4GTO8" in San Marino.
    QString Destinatario_CodiceSDI;
    QString Destinatario_PartitaIVA;
    QString Destinatario_CodiceFiscale;
    QString Destinatario_Denominazione;
    QString Destinatario_Cognome;
    QString Destinatario_Nome;
    QString Destinatario_Titolo;
    QString Destinatario_Indirizzo;
    QString Destinatario_CAP;
    QString Destinatario_Comune;
    QString Destinatario_Provincia;  // "EE": abroad
    QString Destinatario_Nazione;
    QString Destinatario_PEC;
    QString Destinatario_Telefono;
    QString Destinatario_Fax;
    QString Destinatario_Email;
    QString Destinatario_RifAmm;  // administration reference, written in the sender block

    claFPADocumenti Documenti;

    QString VurevoRivirWS;        // an alternative web-service provider
    bool flFatturaPA_WS = false;  // the invoice came from the e-invoicing service
    claFPAPAssiva FatturaPA_Passiva;
    // The account of the e-invoicing service. The password is a secret: never
    // written to a log or shown.
    QString FpaWsCliente;
    QString FpaWsPwdS;
    QString FpaWsVersione;
    QString Errori;           // blocking messages, one per line, each ending with a line break
    QString Avvisi;           // warnings, one per line
    QString NomeFile;         // the file last written or read
    bool flAllegaPN = false;  // the invoice's PDF goes among the entry's attachments

    // Writes the transmission as a FatturaPA file in PathAttive (layout 1.2 when
    // Versione is 2, else 1.1), validated against its schema first unless the
    // user turned that off, then its view beside it. flNewProg: a file of the
    // same name is refused, else replaced. True when the file was written; the
    // reasons of a refusal are in Errori. A refused or failed run leaves no file
    // and an earlier file of that name as it was.
    bool GeneraFattura(bool flNewProg, bool flSilenzioso, int Versione);
    // Checks the transmission before it is written: Errori and Avvisi are emptied
    // and refilled; true when Errori stays empty.
    bool ControllaCampi(int Versione);
    // The 5-character send code of ProgressivoInvio: "00042", then "K0000" for
    // 100000 up to "Z9999" for 259999; empty for a number outside 1..259999.
    QString GetInvio() const;
    // The year's folders of issued and received e-invoices (made when missing),
    // ending with '/'; empty, after saying so, while Anno is 0.
    QString PathAttive() const;
    QString PathPassive() const;

    // Reads a received FatturaPA file (signed ".p7m" files included) into the
    // object: the transmission, sender, receiver and one new document with its
    // collections; the findings on the content in Errori (emptied first). A
    // signed file is unwrapped beside it without ".p7m" and FilePath then names
    // that file. flControllaLotti: with several bodies the one of
    // FatturaPA_Passiva.Lotto, else asked; otherwise the first. flMsgBox: the VAT
    // and split-payment findings are also shown. silenzioso: the messages that
    // stop the reading go to Errori instead of a box (files read in a row).
    // True when the file was read.
    bool CaricaFattura(QString& FilePath, bool flControllaLotti, bool flMsgBox, bool silenzioso = false);
    // Keeps a copy of the file read (NomeFile) in the year's folder of received
    // invoices, replacing an older copy whole; true when done.
    bool SalvaFattura();
    // Lets the user choose the invoice to read: its file goes to
    // FatturaPA_Passiva.NomeFile. False when nothing was chosen.
    bool CercaFattura(const QString& FpaWsCliente, const QString& FpaWsPwdS);
    // The signed-file reader is part of the program: always there.
    static bool ControllaCryptDLL() { return true; }
    // The amount of a file's text ("1234.567" -> 1234.57, halves away from zero);
    // 0 for a text that is not a number. Whatever the locale.
    static Amount TextToCur(const QString& testo);
    // The number of a file's text with all its decimals; 0 when not a number.
    static double TextToDbl(const QString& testo);

    // The view of an invoice file as an HTML page beside it, opened on the
    // desktop: PathName's file, else IDFatturaPA's in the received invoices'
    // folder. flCarica reads the file first. The view's path; empty after
    // saying why there is none.
    QString SchedaFPA(const QString& IDFatturaPA, const QString& PathName, bool flCarica);
    // The name of the view's stylesheet of Formato in the year Anno; empty for
    // an unknown format.
    QString FoglioSchedaFPA() const;
    // Writes the buyer's outcome (Esito "EC01" accept, "EC02" reject, Motivo the
    // reason) of the received invoice, from the metadata file the exchange
    // system delivered with it, as PathPassive + IDFatturaPA + "_EC_001.xml" (the
    // next free number after the user's consent), validated against the
    // messages schema. True when written or when the user declined another.
    bool EsitoFPA(const QString& FilePath, const QString& Esito, const QString& Motivo);
    // Whether the e-invoicing web service may be used: a client is registered and
    // tells its version (kept in FpaWsVersione). A version before 1.0.0.4 is
    // reported as outdated and still used. Nothing is downloaded.
    bool ControllaOmbrelis();
    // The report "FatturaPA" of a received invoice is printed over the
    // received-invoice work tables: StampaFatturaPA::StampaReport
    // (einvoice_window/widgets/StampaFatturaPA.h), which fills them.

  private:
    void ControllaLunghezza(const QString& testo, int minimo, int massimo, const QString& campo);
    void ControllaNatura(const QString& natura, bool riepilogo, const QString& numero);
    QString percorso(const QString& cartella) const;
    bool silenzioso_ = false;
};
