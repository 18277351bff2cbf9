#pragma once
// One sales document of table Ricevute (invoices "F", credit notes "N", receipts
// "R", passive receipts "P"), keyed by Anno, Tipo, IvaReg, NumReg: its head
// loaded by key, the next number and latest date of a series, the taxable total,
// the VAT summary by VAT code (with split payment), the stamp duty, and the
// checks run on invoices and credit notes before they are printed, mailed or
// sent.
//
// The object holds no open statement between calls: each operation reads what it
// needs on the entity connection (or the one given) and lets it go. A read that
// fails raises InfrastructureError: no number, date or total is ever made up from
// a failed read.

#include "common/grid/GridBand.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <memory>

namespace db {
class Connection;
}

// One row of the VAT summary: a VAT code of the document with its base, its
// write-offs and its VAT.
struct RigaRiepilogoIVA {
    QString CodIVA;
    QString Descrizione;
    Amount Imponibile;       // sum of the rows' Importo
    Amount ImportoStornato;  // sum of the rows' StornoImporto
    Amount Aliquota;         // rate, percent
    Amount TotaleIVA;        // Imponibile x Aliquota / 100, to the cent
    Amount TotaleIVASP;      // TotaleIVA when the code is split payment ("P"), else 0

    bool operator==(const RigaRiepilogoIVA&) const = default;
};

// One row of RicevuteRighe, as the writers of documents insert it.
struct RigaRicevuta {
    int Anno = 0;
    QString Tipo;
    int IvaReg = 0;
    int NumReg = 0;
    QString Codice;  // service
    QString Descrizione;
    Amount Importo;
    Amount StornoImporto;
    QString CodIVA;
    int NumRegA = 0;
    int ProgressivoA = 0;
    bool FlEditoria = false;
    int EditoriaCV = 0;
    Amount EditoriaImporto;
    QString EditoriaTitolo;
    QString EditoriaNote;
    QDate DataInizioPeriodo;
    QDate DataFinePeriodo;
    int ProgressivoContratto = 0;
};

class claRicevute {
  public:
    // On the given connection, or on the open entity's.
    explicit claRicevute(db::Connection* cn = nullptr) : cn_(cn) {}

    // --- the head's columns ----------------------------------------------------
    QString Tipo;
    int Anno = 0;
    int IvaReg = 0;
    int NumReg = 0;
    QDate DataReg;
    int CliFor = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
    QString Descrizione;
    QString Riferimento;
    Amount Imponibile, ImportoIVA, ImportoIVASP, ImportoBollo, Totale;
    QString TotaleInLettere;
    int NumPN = 0;
    bool FlIvaSospesa = false;
    bool FlPagamenti = false;
    Amount Acconto;
    Amount ImportoR1, ImportoR2, ImportoR3, ImportoR4, ImportoR5;
    QDate ScadenzaR1, ScadenzaR2, ScadenzaR3, ScadenzaR4, ScadenzaR5;
    QString CodPag;
    QString IBAN;
    QString CIG, CUP;
    QString NumDDT;
    QDate DataDDT;
    bool FlWeb = false;
    QString CodFiscPartecipante;
    QString CodFisc, Piva;
    QString TipoDocumentoFPA;
    int ProgressivoFPA = 0;
    QString IdInvioSdI;
    QDate DataInvioSdI;
    QString EsitoSdI;
    QDate DataEsitoSdI;
    QDate DataConsegnaSdI;
    QString Provvisorio;
    QString IUV;
    QString InvioEmail;
    QString SollecitoDaInviare;
    Amount SollecitoImporto;
    QString SollecitiInviati;
    QString Travaso;
    QDateTime InsData;
    QString InsUtente, InsComputer;
    QDateTime ModData;
    QString ModUtente, ModComputer;

    // --- derived -----------------------------------------------------------------
    QString EsitoSdIDescr;        // description of EsitoSdI ("" for none or unknown)
    bool FlDaInviareSdI = false;  // may be sent, or sent again, to the exchange system

    // The VAT summary of the last CalcolaTotaleIVA, in memory only.
    QVector<RigaRiepilogoIVA> rstIVA;
    // The blocking errors and the warnings of the last ControllaFatture. Every
    // finding of that check is a warning: MsgErrors stays empty.
    QString MsgErrors;
    QString MsgWarnings;

    // --- operations ----------------------------------------------------------------
    // Loads the head of the document of year anno (0: the working year) into the
    // fields. True when there is no such document (the fields are then cleared).
    // A stored row that cannot be read (a key that is Null, a text in a number
    // column) raises InfrastructureError naming the column, leaving no half-read
    // record behind.
    bool Cerca(const QString& tipo, int ivaReg, int numReg, int anno = 0);

    // The highest number of the working year's documents of that kind and series;
    // 0 when there is none.
    int MaxNumReg(const QString& tipo, int serie) const;
    // The latest date of the working year's documents, of that kind when it is not
    // empty and of that series when it is not 0; 1 January of the working year when
    // there is none.
    QDate MaxDataReg(const QString& tipo, int serie) const;

    // The rows' Importo less their StornoImporto.
    Amount CalcolaTotale(const QString& tipo, int ivaReg, int numReg) const;
    // Refills rstIVA; the document's VAT, or only its split-payment VAT. The
    // document of year anno, of the working year when 0.
    Amount CalcolaTotaleIVA(const QString& tipo, int ivaReg, int numReg, bool flSoloSP, int anno = 0);
    // The document's stamp duty, by parameter BolloSuFatture: the rows of stamp
    // services, or (automatic mode, or when asked to recompute) 2.00 on exempt and
    // excluded rows beyond 77.47 either way.
    Amount CalcolaImportoBollo(const QString& tipo, int ivaReg, int numReg, bool flRicalcola) const;

    // Every head total of a document at once, as the windows and the postings store
    // them: Imponibile, ImportoIVA, ImportoIVASP, ImportoBollo (not recomputed) and
    // Totale = Imponibile + ImportoIVA; rstIVA is refilled. One statement serves
    // them all.
    struct Totali {
        Amount Imponibile, ImportoIVA, ImportoIVASP, ImportoBollo, Totale;
    };
    Totali CalcolaTotali(const QString& tipo, int ivaReg, int numReg);
    // The same with the stamp-duty mode (parameter BolloSuFatture) already read.
    Totali CalcolaTotali(const QString& tipo, int ivaReg, int numReg, const QString& modoBollo);

    // Checks the invoices and credit notes of register ivaReg, number numRegDal
    // (numRegAl 0) or numRegDal..numRegAl, of kind tipo ("F" or "N"; any other
    // value: both). Fills MsgWarnings; shows the texts when flFrmShow is true.
    void ControllaFatture(int ivaReg, int numRegDal, const QString& tipo, int numRegAl, bool flFrmShow);

    // Every head field back to 0, empty text or the zero date.
    void Clear();

    // Writes the head from the fields as a new row of Ricevute.
    void Inserisci();
    // Writes back the columns changed since the last Cerca (nothing when none
    // changed); the key is that of the loaded document. Returns how many columns
    // were written.
    int Aggiorna();
    // Some column differs from the document as last read or written (any, when
    // none was).
    bool Cambiato() const;
    // The head's columns of da (not the connection, nor what was read).
    void CopiaCampi(const claRicevute& da);
    // Inserts a row of RicevuteRighe.
    static void InserisciRiga(db::Connection& cn, const RigaRicevuta& riga);
    // Every column of a row of RicevuteRighe by its name, as InserisciRiga writes it.
    static QVariantMap ValoriRiga(const RigaRicevuta& riga);

    // The VAT summary as a band of rows held in memory, for the VAT grid.
    GridBand BandaIVA(const QString& key = QStringLiteral("IVA")) const;

  private:
    db::Connection& cn() const;
    // The VAT summary's rows of the document.
    QVector<RigaRiepilogoIVA> leggiRiepilogo(const QString& tipo, int ivaReg, int numReg, int anno = 0) const;

    // The document as last read or written (without its own one), for a later save
    // of the changed columns only; kept as a record, its values by column are made
    // only by a save.
    void ricordaLetto();
    db::Connection* cn_;
    std::shared_ptr<const claRicevute> letti_;
    int annoLetto_ = 0;
    QString tipoLetto_;
    int ivaRegLetto_ = 0, numRegLetto_ = 0;
};
