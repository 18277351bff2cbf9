#pragma once
// A commitment or an assessment as one document, the one writer of the header
// and row tables of both sides: its header record and its rows held in a grid
// buffer, the load, the check (messages, never a question), the save, the
// deletion and the creation from code (RichiestaDocumento). The side is data
// (LatoImpAcc.h): one class serves both.
//
// The save is one transaction on the document's connection (a savepoint inside a
// caller's): a new document takes its number inside it, the highest stored
// number of the year plus one (of the residues apart when the body numbers them
// apart), under the counter "<table>/<year>" so that two sessions never take the
// same one; a number set in Testa.NumReg is kept when free and refused with
// "Attenzione: Numero di Registrazione già inserita!" when taken. A provisional
// commitment (negative number) saved in another state takes its definitive
// number the same way, its rows and references following. A loaded document whose stored change stamp moved
// since its load (saved by another session) is refused, nothing written. New rows take their row number
// (Progressivo) inside the same transaction. A refused or failed save writes nothing of itself; its reason is
// in Msg.
//
// The routines below the instance members are the other writes of these tables
// that other parts of the program make (the journal's deletions, the number of a
// document changed, the links of a partita di giro): they run on the caller's
// connection and transaction.

#include "commitments/LatoImpAcc.h"
#include "commitments/RichiestaDocumento.h"
#include "common/grid/DocumentoRighe.h"
#include "common/grid/GridBuffer.h"
#include "common/grid/GridSource.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The header of a commitment or an assessment: the columns of both sides (those
// of the other side are not written).
struct TestataImpAcc {
    int Anno = 0;
    int NumReg = 0;     // 0 on a new document: numbered by the save
    int NumRegRes = 0;  // 0 = none
    bool FlResiduo = false;
    QDate DataReg;
    QString Descrizione;
    QString Note;
    int CliFor = 0;  // 0 = none
    bool FlChiuso = false;
    QString Delibera;
    QString NumDel;
    QDate DataDel;
    int AnnoD = 0, Determinazione = 0;  // 0 = none
    QString Stato;                      // "" booked, "P", "V", "X"
    // Commitments.
    QDate DataIni, DataFin;
    QString CIG, CUP;
    int IdCIG = 0;
    // Assessments.
    QDate DataSca;
    int Iscritti = 0;
};

// The rows (Righe, the row table's columns by name, amounts as Amount) and the
// new-document flag (FlNuovo: Nuovo() sets it, Carica clears it) are the base's.
class DocumentoImpAcc : public DocumentoRighe {
  public:
    explicit DocumentoImpAcc(Lato lato, db::Connection* cn = nullptr);

    TestataImpAcc Testa;

    const DescrizioneLato& lato() const { return lato_; }
    // The column of the row's date and of its amount (DataImp/Impegnato, DataAcc/Accertato).
    const QString& colonnaData() const { return lato_.dataRiga; }
    const QString& colonnaImporto() const { return lato_.importi[0]; }

    // An empty new document of the current year.
    void Nuovo();
    // Loads the header and rows of Anno/NumReg. False when there is no such
    // document (the object is then empty and new). A database error raises.
    [[nodiscard]] bool Carica(int Anno, int NumReg);
    // A new row at the end of the rows, its key columns set.
    GridRow AggiungiRiga();

    // The checks of a save: each finding one line ending with CR LF in Msg.
    // True when nothing refuses the document.
    [[nodiscard]] bool Controlla(QString& Msg);
    // What only the editor knows at its header save: the number box left empty,
    // no state chosen, the earliest date of the documents under the rows (a
    // stored document's registration date may not pass it) and the party of the
    // determination the document is made from (0: none).
    struct ContestoEditore {
        bool NumeroMancante = false;
        bool StatoMancante = false;
        QString DataMinimaCollegati;
        int CliForDetermina = 0;
    };
    // The header checks of the editor's save, in its order, each finding one
    // line ending with CR LF in Msg (those of Controlla among them). True when
    // nothing refuses the header.
    [[nodiscard]] bool ControllaTestata(const ContestoEditore& editore, QString& Msg);
    // A header save of a commitment also gives the rows dated before the header
    // its date and, when a row's competence year is after the current one, makes
    // the commitment perfected ("P"): in the save's transaction.
    bool AllineaRighe = false;
    // The save of a stored document writes its change log (the editor's header
    // save does not).
    bool RegistraModifiche = true;
    // The last save changed a row's date or the state so.
    bool RigheAllineate() const { return righeAllineate_; }
    // The checks of one row (the rows band's rules): the account, the centre and
    // the unit when the year manages them, the amounts against what the row
    // already liquidated (registered) and, on a commitment not carried over,
    // the budget's availability. Lines appended to Msg; true when accepted.
    [[nodiscard]] bool ControllaRiga(GridRow riga, QString& Msg);
    // The editor's check of one of its rows as the user leaves it (a row of the
    // editor's grid, its original values those it held before the edit): the
    // rules of ControllaRiga in the editor's order, and the editor's own: an
    // empty date takes the header's, the row date within the year (none for a
    // residue), not before the header's and not after the earliest linked
    // document, a missing centre, unit or wrong competence year emptied, the
    // availability read for this row alone. Lines appended to Msg; true when
    // accepted. The amount of 0 of a commitment is the editor's question, asked before.
    struct ContestoRiga {
        QDate DataTesta;
        bool Residuo = false;
        QString DataMinimaCollegati;
    };
    struct EsitoRigaEditore {
        // An accepted assessment row beyond its forecast: the text the user confirms.
        QString Domanda;
        // A commitment row of a later competence year: the header becomes perfected.
        bool Perfezionato = false;
    };
    [[nodiscard]] bool ControllaRigaEditore(GridRow riga, const ContestoRiga& Contesto, QString& Msg,
                                            EsitoRigaEditore& Esito);
    // A commitment row's cost-centre share: a centre chosen (else its codes are
    // emptied) and an amount not 0 nor above the row's ImportoRiga when that is positive.
    [[nodiscard]] static bool ControllaQuotaCentro(GridRow quota, const Amount& ImportoRiga, QString& Msg);
    // Saves header and rows (the contract above). True when saved.
    [[nodiscard]] bool Salva(QString& Msg, bool PreserveTrans = false);
    // A correction of the loaded document carried into what refers to it
    // (ModificaImpAcc, which checked it): the header's party and the changed
    // columns of its rows are written, nothing else of the header and no check
    // again, after the stale-copy check, with no change log, in the caller's
    // transaction (a savepoint). True when written; a refusal is in Msg.
    [[nodiscard]] bool SalvaCorrezione(QString& Msg);
    // The row with row number Progressivo (invalid when none).
    GridRow Riga(int Progressivo) { return rigaNumero(Progressivo); }
    // Whether the loaded document may be deleted: false with the refusal in Msg
    // while an order or a journal entry points at one of its rows (a window asks
    // nothing then).
    [[nodiscard]] bool Eliminabile(QString& Msg);
    // Whether the loaded assessment may be deleted as far as PagoPA goes: false,
    // with the refusal in Msg, while it is linked to a debt position (its IUV);
    // a commitment always may. The deletion checks it after Eliminabile; a window
    // asks it once it has told what else goes with the document.
    [[nodiscard]] bool EliminabilePagoPA(QString& Msg);
    // Whether row Progressivo of the loaded document may be deleted: false with
    // the refusal in Msg while an order or a journal entry points at it, or when
    // an assessment's row came from the member register or its web service
    // (deleted with the whole assessment, or its allowance with the journal entry).
    [[nodiscard]] bool RigaEliminabile(int Progressivo, QString& Msg);
    // Whether paired row Anno/NumReg/Progressivo of side lato (partita di giro)
    // may be deleted with the row it pairs: false with the refusal in Msg while a
    // journal entry of the current year points at it.
    [[nodiscard]] static bool GemelloEliminabile(db::Connection& c, Lato lato, int Anno, int NumReg,
                                                 int Progressivo, QString& Msg);
    // Deletes the loaded document with its rows and their cost-centre shares,
    // refused while an order or a journal entry points at one of its rows, or an
    // assessment is linked to a PagoPA debt position. What
    // the caller asked the user before comes in Eliminazione: whether the paired
    // rows of the other side (partita di giro) go too, with the documents they
    // leave without amount, or are only unlinked; and the change of the member
    // register the document came from, made before the deletion's transaction
    // opens (the register cannot undo it): false there (the register refused and
    // said why) stops the deletion, nothing deleted. The rest is one transaction.
    struct Eliminazione {
        bool EliminaGemelli = false;
        std::function<bool()> Registro;
    };
    [[nodiscard]] bool Elimina(QString& Msg, const Eliminazione& Come);
    [[nodiscard]] bool Elimina(QString& Msg);

    // A new document, or rows added to a stored one, from code. On success the
    // document is the one loaded here and the result names it with the row
    // number of each requested row, in order; on refusal Msg holds the lines and
    // nothing is written.
    struct Creazione {
        RiferimentoDocumento documento;
        QVector<int> progressivi;
    };
    [[nodiscard]] std::optional<Creazione> Crea(const RichiestaDocumento& r, QString& Msg);

    // The number a new document of year Anno would take now (the editor's
    // proposal at "new"), read from what the save's counter starts from: the
    // highest number of the year plus one, of the residues apart (from 10000)
    // when the body numbers them apart. The save takes its number again.
    static int NumeroProposto(db::Connection& c, Lato lato, int Anno, bool Residuo);

    // --- the other writers' routines (on the caller's connection and transaction) ---
    // Deletes row Anno/NumReg/Progressivo of the side, or the whole document when
    // it has no other row. True when the whole document went.
    static bool EliminaRigaODocumento(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo);
    // The header Anno/NumReg gets party CliFor (0 = none).
    static void ImpostaAnagrafica(db::Connection& c, Lato lato, int Anno, int NumReg, int CliFor);
    // Every header of the side with party OldCliFor gets NewCliFor, in year Anno
    // (0 = every year): one statement. Gives the headers changed.
    static int SostituisciAnagrafica(db::Connection& c, Lato lato, int OldCliFor, int NewCliFor, int Anno);
    // The commitment's tender code (empty: none) and, when not 0, its register id.
    static void ImpostaCIG(db::Connection& c, int Anno, int NumReg, const QString& CIG, int IdCIG);
    // The commitment's project code (empty: none).
    static void ImpostaCUP(db::Connection& c, int Anno, int NumReg, const QString& CUP);
    // Links assessment NumReg of year Anno, while it has no debt position, to one:
    // IUV and IdPagoPaRiga of the position, or "RATEIZZATO" and IdPagoPaRata of an
    // instalment group (IdPagoPaRiga 0). Gives the rows changed (1 when linked).
    [[nodiscard]] static int ImpostaPagoPA(db::Connection& c, int Anno, int NumReg, const QString& IUV,
                                           int IdPagoPaRiga, int IdPagoPaRata);
    // The assessments linked to the debt positions IdPagoPaRiga (or, with
    // PerRata, to the instalment groups IdPagoPaRata) lose their link: IUV,
    // IdPagoPaRiga and IdPagoPaRata become empty. One statement for a block of
    // identifiers; gives the rows changed.
    static int SciogliPagoPA(db::Connection& c, const QList<int>& Id, bool PerRata = false);
    // Document Anno/Vecchio takes number Nuovo: its rows, cost-centre shares and
    // whatever points at it (journal, order rows, paired rows of the other side) follow.
    static void Rinumera(db::Connection& c, Lato lato, int Anno, int Vecchio, int Nuovo);
    // The header is stamped as changed now by the current user and workstation.
    static void TimbraModifica(db::Connection& c, Lato lato, int Anno, int NumReg);
    // The cost-centre shares of row Progressivo of commitment Anno/NumReg (0: of every row).
    static void EliminaQuoteCentri(db::Connection& c, int Anno, int NumReg, int Progressivo = 0);
    // Row Anno/NumReg/Progressivo of the side with its cost-centre shares.
    static void EliminaRiga(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo);
    // Document Anno/NumReg with its rows and their cost-centre shares.
    static void EliminaDocumento(db::Connection& c, Lato lato, int Anno, int NumReg);
    // Row Anno/NumReg/Progressivo of the side no longer points at a paired row.
    static void SciogliGemello(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo);
    // Row Anno/NumReg/Progressivo of the side points at paired row AnnoG/NumRegG/ProgressivoG
    // of the other side (zeros: at none).
    static void ImpostaGemello(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo, int AnnoG,
                               int NumRegG, int ProgressivoG);
    // The stored stage totals of a row (liquidated, ordered, paid) and its closed flag,
    // as the recompute of the row finds them.
    static void ImpostaTotaliRiga(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo,
                                  const Amount& Liquidato, const Amount& Ordinato, const Amount& Pagato,
                                  bool Chiusa);
    // The header's closed flag, as the recompute of its rows finds it.
    static void ImpostaChiuso(db::Connection& c, Lato lato, int Anno, int NumReg, bool Chiuso);
    // The header's resolution text.
    static void ImpostaDelibera(db::Connection& c, Lato lato, int Anno, int NumReg, const QString& Delibera);
    // The carry-forward of residues: the assessment rows of year Anno with no
    // transfer key get the empty one, so that they group with the empty text.
    static void SvuotaTravasoRighe(db::Connection& c, int Anno);
    // The rows of document Anno/NumReg take the text of a computation's run in
    // Elabora (the residue computation's diagnostic of what it left out).
    static void TimbraElabora(db::Connection& c, Lato lato, int Anno, int NumReg, const QString& Timbro);
    // A carried assessment's debt position: IdPagoPaRiga (0 = none) and IUV
    // (empty = none), written as they are.
    static void ImpostaPosizioneResiduo(db::Connection& c, int Anno, int NumReg, int IdPagoPaRiga,
                                        const QString& IUV);
    // The account of row Anno/NumReg/Progressivo: type, title, category, chapter,
    // item, and the centre and unit when given (0 stored as none).
    struct ContoRiga {
        QString Tipo;
        int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
        std::optional<int> CodCdR, CodUPB;
    };
    static void ImpostaContoRiga(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo,
                                 const ContoRiga& Conto);

  protected:
    // The editor's grid (ScrittoreEditore) writes the document's rows and, for a
    // commitment, their cost-centre shares; its header is saved by the editor's
    // header save (Salva). A row added, changed or deleted is taken into the
    // document (read first when this one holds another) and the rows saved: the
    // row was checked as the user left it (ControllaRigaEditore), so the save
    // checks nothing again, writes no change log and leaves the header alone
    // (its change stamp apart). A share is written on the row's transaction.
    qint64 scriviDaEditore(db::Connection& c, const RigaGriglia& riga) override;

  private:
    // The stored header a save checks and logs: table, key, name in the refusal.
    void intestaSalvataggio(Salvataggio& s) const;
    // What a changed row of a commitment asks of its account's availability.
    struct Disponibilita {
        QString Tipo;
        int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0, CodCdR = 0, CodUPB = 0;
        QDate Data;
        Amount Variazione;  // the new amount less what the row held on the same account
    };
    bool controllaRiga(GridRow riga, QString& Msg, QVector<Disponibilita>* disponibilita);
    // A row as the rules read it: its values, what it held before, new or not,
    // and the editor's context when it is a row of the editor.
    struct VistaRiga {
        GridRow riga;
        std::function<QVariant(const QString&)> originale;
        bool nuova;
        const ContestoRiga* editore;
    };
    bool regoleRiga(const VistaRiga& v, QString& Msg, QVector<Disponibilita>* disponibilita,
                    EsitoRigaEditore* esito);
    bool controllaDisponibilita(const QVector<Disponibilita>& righe, QString& Msg);
    db::Connection& cn();
    GridRow nuovaRiga(const RigaRichiesta& r, const RichiestaDocumento& richiesta);
    bool controllaTesta(QString& Msg, const ContestoEditore* editore = nullptr);
    void allineaRighe();
    void scriviTesta(bool nuovo, int numeroCaricato);
    void scriviRighe();
    int numeroNuovo();
    bool esiste(int numero);

    const DescrizioneLato& lato_;
    db::Connection* cn_;
    int numeroCaricato_ = 0;
    int cliForCaricato_ = 0;
    bool daCodice_ = false;  // the rows came from a request: checked as code's rows are
    // A request's rows carried over from an earlier year: no availability check.
    bool residuoRichiesto_ = false;
    // The save reads the document back (a creation from code keeps what it wrote).
    bool rileggi_ = true;
    bool righeAllineate_ = false;
};
