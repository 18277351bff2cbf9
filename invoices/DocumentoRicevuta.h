#pragma once
// An invoice, credit note, receipt or passive receipt as one document, the one
// writer of the tables Ricevute and RicevuteRighe: its header (a claRicevute
// record) and its rows held in a grid buffer, the load, the checks (messages,
// never a question), the save, the deletion and the creation from code. Both
// kinds are this one class; what differs is data (LatoRicevuta.h).
//
// The save is one transaction on the document's connection (a savepoint inside
// a caller's). A new document without a number takes it inside it: an invoice
// or credit note the next protocol of its VAT register (shared with the journal
// entries of the register), a receipt the highest stored number of its kind and
// series plus one, under a counter that keeps two sessions from taking the same
// one. A number given (typed in a window) is kept, and refused with the kind's
// message when another document holds it. A stored document saved by another
// session since the load is refused with "Attenzione, il documento nr.<n> è
// stato modificato da <utente> il <data ora> dopo il caricamento: ricaricarlo
// prima di salvare.", nothing written. The save writes the header (its key
// changed when renumbered: the rows follow through the tables' relation), the
// rows added, changed or removed and then the totals the stored rows give
// (taxable total, VAT, split-payment VAT and total of an invoice, the total of a
// receipt, with the total in words; without a row written the totals stay as the
// header holds them), and the change log of a stored document.
//
// The routines below the instance members are the other writes of the two
// tables that other parts of the program make (the journal's renumbering and
// deletion of the entries that post documents, the windows' rows grids, the
// mailing log): they run on the caller's connection and transaction.

#include "common/grid/DocumentoRighe.h"
#include "common/grid/GridSource.h"
#include "common/run/Errors.h"
#include "invoices/LatoRicevuta.h"
#include "invoices/claRicevute.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

namespace db {
class Connection;
}

// A recomputation of a receipt's collected assessment row that failed: its
// message has been shown (mostrato) or is the error's text.
struct RicalcoloAccertamentoFallito : InfrastructureError {
    RicalcoloAccertamentoFallito(const QString& testo, bool mostrato)
        : InfrastructureError(testo), mostrato(mostrato) {}
    bool mostrato;
};

class DocumentoRicevuta : public DocumentoRighe {
  public:
    explicit DocumentoRicevuta(LatoRicevuta lato, db::Connection* cn = nullptr);

    // The header's columns (the record's fields). NumReg 0 on a new document:
    // numbered by the save.
    claRicevute Testa;

    const DescrizioneLatoRicevuta& lato() const { return lato_; }
    // The key the document was loaded (or last saved) with; 0 for a new one.
    int NumeroCaricato() const { return numeroCaricato_; }
    int SerieCaricata() const { return serieCaricata_; }

    // An empty document of kind Tipo in series (VAT register) IvaReg of the working year.
    void Nuovo(const QString& Tipo, int IvaReg = 0);
    // Loads the document of the working year and its rows; false when there is
    // none. A database error raises.
    [[nodiscard]] bool Carica(const QString& Tipo, int IvaReg, int NumReg);
    // A row of the document, its key set from the header.
    GridRow AggiungiRiga();

    // The checks of the header and of the rows added or changed: the fields a
    // document needs, and the party, payment term and VAT codes it names known;
    // an invoice also its VAT register ("Manca il Registro IVA", first) and a
    // date whose VAT settlement is printed as final (last). Lines appended to Msg
    // in the kind's form (without the heading); true when nothing refuses the
    // document.
    [[nodiscard]] bool Controlla(QString& Msg);
    // Whether the loaded document may be deleted: false with the refusal in Msg
    // when it is new, posted (or, an invoice of the in-house management, in a
    // billing period already posted: "Non è possibile cancellare un documento
    // contabilizzato!") or sent to the exchange system (MessaggioInviataSdI).
    [[nodiscard]] bool Eliminabile(QString& Msg);
    // The header's number is given and held by another document of the kind
    // (a new document, or a stored one given another key).
    [[nodiscard]] bool NumeroOccupato();
    // Saves the document (the contract above). ImportoBollo is stored as the
    // header holds it (the window decides whether it is recomputed).
    [[nodiscard]] bool Salva(QString& Msg);
    // Deletes the loaded document with its rows, in one transaction; a receipt's
    // collected assessment rows are recomputed without them. What Eliminabile
    // refuses is refused, with its message in Msg.
    [[nodiscard]] bool Elimina(QString& Msg);
    // How Crea writes its rows: Date, the columns given (a zero amount or number,
    // an empty text, an invalid date left Null); Tutte, every column of the row
    // record, zeros and empty texts included, as the record class writes a row.
    enum class ColonneRighe { Date, Tutte };
    // A new document from code: the header's fields as given (NumReg 0 to be
    // numbered), its rows, the stamp duty computed from them. The number, or
    // nullopt with the lines in Msg and nothing written.
    [[nodiscard]] std::optional<int> Crea(const claRicevute& testa, const QVector<RigaRicevuta>& righe,
                                          QString& Msg, ColonneRighe colonne = ColonneRighe::Date);

    // An invoice sent to the exchange system and not rejected there: a legal
    // document, never renumbered (the save refuses it) nor deleted.
    static bool InviataSdI(const claRicevute& d);
    static const QString& MessaggioInviataSdI();
    // In the in-house management, whether the billing period of date `data` is
    // already posted: a month is closed from the 12th of the next one. The
    // invoice window refuses a new document, or one given another date, in such
    // a period; the in-house billing makes the invoices of a closed month by
    // design, so the save does not.
    static bool PeriodoContabilizzato(const QDate& data);

    // The number a new document of the kind and series would take now (the
    // window's proposal): the number the save takes when given none.
    static int NumeroProposto(db::Connection& c, LatoRicevuta lato, const QString& Tipo, int Anno,
                              int IvaReg);

    // --- the other writers' routines (on the caller's connection and transaction) ---
    // Journal entry Vecchio of year Anno renumbered Nuovo: the documents it posts follow.
    static void RinumeraRegistrazione(db::Connection& c, int Anno, int Vecchio, int Nuovo);
    // Every document (of either side) with party OldCliFor gets NewCliFor, in year
    // Anno (0 = every year): one statement. Gives the documents changed.
    static int SostituisciAnagrafica(db::Connection& c, int OldCliFor, int NewCliFor, int Anno);
    // Journal entry NumPN of year Anno deleted: the documents it posted are no longer posted.
    static void ScollegaRegistrazione(db::Connection& c, int Anno, int NumPN);
    // Deletes document Anno/Tipo/IvaReg/NumReg with its rows; a receipt's
    // collected assessment rows are recomputed without them (a failed
    // recomputation raises InfrastructureError with its message).
    static void EliminaDocumento(db::Connection& c, int Anno, const QString& Tipo, int IvaReg, int NumReg);
    // Deletes row Progressivo of receipt Anno/Tipo/IvaReg/NumReg, recomputes the
    // assessment row it collected and stores the receipt's total.
    static void EliminaRigaRicevuta(db::Connection& c, int Anno, const QString& Tipo, int IvaReg, int NumReg,
                                    int Progressivo);
    // Recomputes and stores collected assessment row NumRegA/ProgressivoA of year
    // Anno inside the caller's transaction (RicalcoloAccertamentoFallito when it fails).
    static void RicalcolaAccertamento(int Anno, int NumRegA, int ProgressivoA);
    // Stores a receipt's total from its stored rows, with the total in words;
    // the total stored.
    static Amount AggiornaTotale(db::Connection& c, int Anno, const QString& Tipo, int IvaReg, int NumReg);
    // Puts line Riga before the document's mailing log (InvioEmail).
    static void AggiungiInvioEmail(db::Connection& c, int Anno, const QString& Tipo, int IvaReg, int NumReg,
                                   const QString& Riga);
    // Puts line Riga before the document's log of payment reminders sent
    // (SollecitiInviati); the reminder is no longer due (SollecitoDaInviare
    // empty, SollecitoImporto 0).
    static void AggiungiSollecitoInviato(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                         int NumReg, const QString& Riga);
    // The transmission of the document's electronic invoice to the exchange
    // system: its identifier (cut to the column's width) and date, the earlier
    // outcome and delivery forgotten. False when the document is not stored.
    [[nodiscard]] static bool ImpostaInvioSdI(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                              int NumReg, const QString& IdInvio, const QDate& Data);
    // The document marked as published on the continuing-education portal
    // (FlWeb); its change stamp moves, so that a copy loaded before is refused at
    // its save. False when the document is not stored.
    static bool SegnaPubblicatoWeb(db::Connection& c, int Anno, const QString& Tipo, int IvaReg, int NumReg);
    // The tax code of the document's participant (CodFiscPartecipante); its
    // change stamp moves. False when the document is not stored.
    static bool ImpostaPartecipante(db::Connection& c, int Anno, const QString& Tipo, int IvaReg, int NumReg,
                                    const QString& CodFisc);
    // Text cut to the width of column Colonna of Ricevute.
    static QString TagliaColonna(const char* Colonna, const QString& Testo);
    // The progressive of the document's electronic invoice.
    static void ImpostaProgressivoFPA(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                      int NumReg, int Progressivo);
    // The writer of the windows' rows grids (GridBand::writer): rows of
    // RicevuteRighe only, on the grid's connection and transaction.
    static std::shared_ptr<GridWriter> ScrittoreRighe();
    // Marks of the in-house runs, inside the caller's transaction; each moves
    // the documents' change stamp, so a copy loaded before is refused at its save.
    // A payment reminder due on the document since Quando, for Importo.
    static void ImpostaSollecitoDaInviare(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                          int NumReg, const QDateTime& Quando, const Amount& Importo);
    // No reminder due any more on the documents of that kind that had one; how many.
    static int AzzeraSollecitiDaInviare(db::Connection& c, const QString& Tipo);
    // The mark of the document's last export (Travaso).
    static void ImpostaTravaso(db::Connection& c, int Anno, const QString& Tipo, int IvaReg, int NumReg,
                               const QString& Travaso);
    // The rows billed from contract line ProgressivoContratto lose that link.
    static void ScollegaContratto(db::Connection& c, qint64 ProgressivoContratto);
    // Row Progressivo of an invoice of year Anno given a new description and
    // amount, and the header's taxable amount, VAT, split-payment VAT, total and
    // total in words made again from its rows; the change stamp moves. False,
    // nothing written, when the header is not one stored invoice.
    [[nodiscard]] static bool CorreggiRiga(db::Connection& c, int Anno, int IvaReg, int NumReg,
                                           qint64 Progressivo, const QString& Descrizione,
                                           const Amount& Importo);

  protected:
    // A row of the editor's grid named to the document's own writer: written as
    // the rows writer above writes it.
    qint64 scriviDaEditore(db::Connection& c, const RigaGriglia& riga) override;

  private:
    db::Connection& cn();
    bool esiste(int IvaReg, int NumReg);
    int nuovoNumero(db::Connection& c);
    // True when a row was added, changed or removed.
    bool scriviRighe(db::Connection& c);
    void scriviTotali(db::Connection& c);
    void timbra(bool nuovo);

    const DescrizioneLatoRicevuta& lato_;
    db::Connection* cn_;
    int numeroCaricato_ = 0;
    int serieCaricata_ = 0;
    QString tipoCaricato_;
    bool bolloDaRighe_ = false;
};
