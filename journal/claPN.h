#pragma once
// A journal entry: its header and its six row collections, mirroring the seven
// journal tables. Every posting path fills one and asks it to load, save or
// delete itself.
//
// Each part is made empty at its first reading and kept; setting a part shares
// the caller's object (no copy), so rows added through either reference belong
// to the entry.
//
// Saving an entry (Salva), the contract every posting path relies on:
// - The caller fills one claPN (Testa.flNew true for a new entry) and calls
//   Salva(Msg, PreserveTrans). The result is Fatto or Fallito.
// - One transaction on the entity connection: the save's own, or with
//   PreserveTrans a savepoint inside the transaction the caller has begun. All or
//   nothing: a failed save leaves nothing of itself, also inside the caller's
//   transaction; the caller undoes its own work.
// - A new entry is numbered inside that transaction, after the year's highest
//   entry (two sessions saving at once never receive the same number). A number
//   the caller sets in Testa.NumReg is used when free and refused with
//   "Attenzione, registrazione nr.<n> già presente!" when stored. A stored entry
//   is rewritten whole; Testa.NumRegNew renumbers it, and the order rows,
//   receipts and later entries' payments that point at it follow.
// - Msg: on success "Registrazione nr." + number + CR LF + what it held (the
//   caller's text and the lines the steps added, such as one per document
//   generated); on failure the reason. Testa.NumReg then holds the number;
//   Testa.flNew is kept; the numbers and amounts given to the links of RigheF
//   stay on them, also after a failure.
// - Links of RigheF ask for new documents through NuovoI, NuovoA, NuovoM, NuovoR
//   ("Singolo" for an order of its own), ImpMR, AccMR, RevMR; a reference row
//   with NumRegPN -1 points at the entry itself.
// - flNoLog suppresses the rows of table Log (category 5) the save writes.

#include "journal/AggiornamentiPN.h"
#include "journal/EsitoPN.h"
#include "journal/claPNRighe.h"
#include "journal/claPNRigheCdC.h"
#include "journal/claPNRigheEC.h"
#include "journal/claPNRigheF.h"
#include "journal/claPNRigheIVA.h"
#include "journal/claPNRigheRif.h"
#include "journal/claPNTesta.h"

#include <functional>
#include <memory>

class CancellazionePN;
class claFPA;
class GridWriter;

class claPN {
  public:
    claPN();
    ~claPN();
    claPN(const claPN&) = delete;
    claPN& operator=(const claPN&) = delete;

    claPNTesta& Testa();
    void Testa(std::shared_ptr<claPNTesta> v) { testa_ = std::move(v); }
    claPNRighe& righe();
    void righe(std::shared_ptr<claPNRighe> v) { righe_ = std::move(v); }
    claPNRigheRif& RigheRif();
    void RigheRif(std::shared_ptr<claPNRigheRif> v) { rif_ = std::move(v); }
    claPNRigheIVA& RigheIVA();
    void RigheIVA(std::shared_ptr<claPNRigheIVA> v) { iva_ = std::move(v); }
    claPNRigheCdC& RigheCdC();
    void RigheCdC(std::shared_ptr<claPNRigheCdC> v) { cdc_ = std::move(v); }
    claPNRigheF& RigheF();
    void RigheF(std::shared_ptr<claPNRigheF> v) { fin_ = std::move(v); }
    claPNRigheEC& RigheEC();
    void RigheEC(std::shared_ptr<claPNRigheEC> v) { ec_ = std::move(v); }

    // The financial links keep the Riga their maker gave them (each above the
    // one before) instead of being numbered 1, 2, 3... by the save: a posting
    // whose row numbers mean something (the fees' additional fee is row 3 with or
    // without the share of row 2) sets it.
    bool NumeriRigheFDati = false;

    // Loads entry Anno/NumReg of the seven tables. A missing entry is no failure:
    // the header is left as it was and the collections come back empty. After an
    // error (shown to the user) what was read before it stays in the object.
    [[nodiscard]] EsitoPN Carica(int Anno, int NumReg);

    // Writes the entry (the contract above).
    [[nodiscard]] EsitoPN Salva(QString& Msg, bool PreserveTrans = false);
    // For a caller that saves inside its own transaction (PreserveTrans): the
    // checks and questions of the save that wait for the user (a number already
    // taken or missing, codes too long, the member register's question on a fee
    // missing or paid), asked before that transaction opens; the next Salva does
    // not repeat them. Fallito: Msg holds the reason, or the user was told.
    [[nodiscard]] EsitoPN PreparaSalva(QString& Msg);
    bool flSalvaPreparata = false;  // set by PreparaSalva, cleared by Salva
    // Deletes entry Anno/NumReg (CancellazionePN), asking which of the documents
    // it created or settled go with it; load it first, so that RigheF holds its
    // links. Like the save, one transaction or a savepoint inside the caller's
    // (PreserveTrans): a failure leaves nothing of itself in the entity
    // database. Msg is not cleared: a refusal puts its reason there.
    [[nodiscard]] EsitoPN Cancella(int Anno, int NumReg, QString& Msg, bool PreserveTrans = false);
    // For a caller that deletes inside its own transaction (PreserveTrans): the
    // questions of the delete of entry Anno/NumReg (the documents that go with
    // it, the member register's and the web service's), asked before that
    // transaction opens; the next Cancella of the same entry does not repeat
    // them. Fallito: the user gave it up or Msg holds the reason.
    [[nodiscard]] EsitoPN PreparaCancella(int Anno, int NumReg, QString& Msg);
    // Has every document that the links of RigheF name recomputed; the first
    // refusal or failure stops, its message in Msg (otherwise untouched).
    [[nodiscard]] EsitoPN AggiornaImpAcc(QString& Msg);
    // What later entries paid of entry Anno/NumReg (economic-only edition, else
    // 0); with FlAggiornaPN stored on the entry. DataPagamento then holds the
    // earliest date of those payments (null when none).
    Amount CalcolaTotPag(int Anno, int NumReg, bool FlAggiornaPN = false);
    QDate DataPagamento() const { return dataPag_; }

    // Replaces the party of stored entry NumReg of the current year on its links,
    // account rows, header and due dates (AnagraficaPN); the entry held here is
    // not touched.
    bool ModificaPnCliFor(int NumReg, int RigaFin, int OldCliFor, int NewCliFor, bool PreserveTrans,
                          const QString& TipoIAMR, int IAMR);

    // The writes other subsystems' tools make on stored entries (AggiornamentiPN,
    // where each is described): on the connection given, inside the caller's
    // transaction when one is open; the entry held here is not touched.
    static void SostituisciScadenze(db::Connection& c, int Anno, int NumReg, int CliFor, const QString& Segno,
                                    claTabPag& Rate, const QString& CodPag);
    static int ChiudiScadenzeCliFor(db::Connection& c, qint64 CliFor);
    static bool ChiudiScadenza(db::Connection& c, qint64 Riga);
    static void RegistraResiduiScadenzario(db::Connection& c, qint64 NumReg);
    static void AllineaContiAnagrafiche(db::Connection& c, int Anno);
    static void UnisciRigheDoppie(db::Connection& c, int Anno);
    static bool MarcaLiquidazioneRegFat(db::Connection& c, const MarcaRegFatPN& m);
    static void ImpostaIDFatturaPA(db::Connection& c, int Anno, qint64 NumReg, const QString& IDFatturaPA);
    static bool ImpostaInvioCF(db::Connection& c, int Anno, int NumReg, const QString& IdInvioCF,
                               int PosInvioCF);
    static void AllineaLatiIva(db::Connection& c, int Anno);
    static bool ImpostaDataIvaSospesa(db::Connection& c, int Anno, int NumReg, const QDate& data,
                                      const QDate& letta);
    static bool ImpostaTravaso(db::Connection& c, int Anno, int NumReg, const QString& Travaso, qint64 letta,
                               QString& motivo);
    // Adds reference Chiave to the Travaso of the first debit row of entry
    // Anno/NumReg on party CliFor, unless that row already names it as a whole
    // key (a row's Travaso is a run of keys, each beginning with Prefisso) or the
    // column would overflow; true when written.
    static bool AggiungiRiferimentoRiga(db::Connection& c, int Anno, int NumReg, int CliFor,
                                        const QString& Prefisso, const QString& Chiave);
    static void AllineaLatiIva(db::Connection& c, int Anno, const QDate& dal, const QDate& al);
    // The writer of the grids of the ledgers over due dates and cost-centre rows
    // (ScrittoreGrigliaPN).
    static std::shared_ptr<GridWriter> ScrittoreGriglia();

    // The checks of the posting windows (ControlliPN); they read and write the
    // stored headers, never the entry held here.
    QString ControllaDocumento(int CliFor, const QString& NumDoc, const QDate& DataDoc, int NumReg);
    QString ControllaIDFatturaPA(claFPA& FPA);
    // Periodo is taken from Data (the VAT period kind of the body).
    bool ControllaIvaStampata(int Periodo, const QDate& Data);
    QString ControllaNumRegFat(bool flAggiorna);
    int AggiornaNumOrdPag(int Anno, int NumReg);

    // The check and repair tools of the main menu (StrumentiPN): each asks
    // first and tells its outcome itself.
    void ControllaMovFin();
    void AggiornaPnFinCliFor();
    void AggiornaPnFinRif();
    // Raises BeforeProgress, InProgress and AfterProgress.
    void AggiornaPnFinImportoSaldato();

    bool flNoLog = false;  // the save writes nothing to the change log

    // The calls to other systems of the last save or delete, made once the
    // outermost transaction has committed: inside a caller's transaction
    // (PreserveTrans) it is filled by the caller's commit.
    std::shared_ptr<EsitoChiamatePN> EsitoChiamate = std::make_shared<EsitoChiamatePN>();

    // The progress of a long tool: its start, the share done, its end.
    std::function<void()> BeforeProgress;
    std::function<void(float Percento)> InProgress;
    std::function<void()> AfterProgress;

  private:
    std::shared_ptr<claPNTesta> testa_;
    std::shared_ptr<claPNRighe> righe_;
    std::shared_ptr<claPNRigheRif> rif_;
    std::shared_ptr<claPNRigheIVA> iva_;
    std::shared_ptr<claPNRigheCdC> cdc_;
    std::shared_ptr<claPNRigheF> fin_;
    std::shared_ptr<claPNRigheEC> ec_;
    QDate dataPag_;
    // The delete prepared by PreparaCancella, waiting for its Cancella.
    std::unique_ptr<CancellazionePN> cancellazione_;
};
