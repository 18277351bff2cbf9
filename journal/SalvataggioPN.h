#pragma once
// One save of a journal entry (claPN::Salva): the steps and the working state of
// one call. The whole save runs in one transaction on the entity connection, its
// own or a savepoint inside the caller's, so a failed save leaves nothing of
// itself; the caller undoes its own work.
//
// The steps on the financial accounting (new commitments, assessments and
// orders, the link rows and their reconciliation, the documents of the stored
// version, the member registers) are those of EffettiFinanziari, called at their
// place in the sequence.

#include "journal/EsitoPN.h"
#include "journal/claPNRigheCdC.h"
#include "journal/claPNRigheEC.h"
#include "journal/claPNRigheF.h"

#include <QString>
#include <QVariant>
#include <map>
#include <tuple>

class claPN;
class claPdcEP;
namespace db {
class Connection;
}

class SalvataggioPN {
  public:
    SalvataggioPN(claPN& pn, QString& Msg);
    ~SalvataggioPN();
    SalvataggioPN(const SalvataggioPN&) = delete;
    SalvataggioPN& operator=(const SalvataggioPN&) = delete;

    [[nodiscard]] EsitoPN Esegui();
    // The checks and questions of the save that wait for the user, for a caller
    // that runs the save inside its own transaction: called before it opens it,
    // the save then does not repeat them.
    [[nodiscard]] EsitoPN Prepara();

    // The refusal of a step, thrown by Rifiuta: Msg already holds its reason.
    struct Rifiuto {};
    // Ends the save as refused: Msg already holds the reason. An insert of the
    // save still waiting to be sent goes first, so that its failure, if any, is
    // the save's reason as when it ran at once.
    [[noreturn]] void Rifiuta();
    // The same, with the reason replacing Msg.
    [[noreturn]] void Rifiuta(const QString& motivo);
    // A warning for the user, shown once the transaction has ended: nothing is
    // shown while it holds its locks.
    void Avvisa(const QString& testo);

    // --- what the steps share ---
    // "m.c.p": an account of the economic/patrimonial chart as messages show it.
    static QString Conto(int m, int c, int p);
    // Whether a text fits the defined size of its column.
    static bool Entra(const QString& tabella, const QString& colonna, const QString& testo);
    // A date to write: null for an empty date or the zero day.
    static QVariant Data(const QDate& d);
    // Deletes the rows of entry anno/numReg from the seven journal tables.
    static void CancellaTabelle(db::Connection& c, int anno, int numReg);
    // The due-date rows of entry anno/numReg that are closed, as elements of
    // `chiuse` (party, year, item, closing code), emptied first.
    static void LeggiPartiteChiuse(db::Connection& c, int anno, int numReg, claPNRigheEC& chiuse);

    claPN& pn;
    QString& Msg;
    db::Connection& c;
    int anno = 0;    // the run's fiscal year: every row written carries it
    int numero = 0;  // the number of the save
    // The financial tally: chapter elements (Tipo..Voce) and cash elements
    // (Mastro, Conto, Partita) with the account rows' signed amounts in Importo.
    claPNRigheF Tally;
    // The documents the stored version named, one element per document.
    claPNRigheF RigheFPrec;
    // The closed due-date rows of the stored version.
    claPNRigheEC RigheECChiuse;
    // The member register was updated (the closing line of Msg).
    bool FlAlboAggiornato = false;

  private:
    // The checks that warn and refuse before the transaction opens.
    void controlliPrima();
    void controllaImporti();
    void numera();
    void leggiRegistrata();
    void cancellaRegistrata();
    void scriviTesta();
    void leggiContiRighe();
    void scriviRighe();
    void scriviAltreRighe();
    void riesaminaPartiteChiuse();
    bool esiste(int numReg);
    void log(const QString& testo);

    claPNRigheCdC tallyCdC_;
    // What the checks of the account rows read of each account, read together
    // before the header is written (one missing, or a failed read, is read again
    // at its row, which refuses it there).
    struct ContoLetto {
        QString FlagCF, Flag;
        bool FlMovFin, FlCassa, FlIva, FlMovCdC;
    };
    std::map<std::tuple<int, int, int>, ContoLetto> contiLetti_;
    // Stored columns the entry does not carry, written back on a re-save.
    QVariant flInsDatiINPS_, totINPSDovuto_, totINPSVersato_, totEsenti_, codiceRA_;
    // The change stamp the save writes (0 for a new entry).
    qint64 revisione_ = 0;
};
