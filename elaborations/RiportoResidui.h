#pragma once
// Carrying the residues of the previous year into the current one: the
// commitments still to be paid and the assessments still to be collected become
// residue commitments and assessments (FlResiduo) of the current year, keeping
// the number and date under which they were first recorded (NumRegRes, DataReg).
//
// CalcolaResidui builds the residue list in memory (one grouped read of the
// headers with their row totals per side), marks the rows already carried and
// keeps the two totals (passive: commitments, active: assessments) in step with
// the ticks. ElaboraResidui posts the list in one transaction on the entity's
// connection, through the commitment engine (DocumentoImpAcc): new residues are
// numbered from 10000 when the body numbers residues apart, existing ones are
// updated in place, stale carried rows are removed with "Aggiorna Residui
// esistenti", and every residue must add up to the list's amount or nothing is
// kept. A trial run (Simulazione) always rolls back.
//
// Mode 2 reads this entity's previous year; mode 20 another entity's, opened
// read-only, whose financial accounts are translated through TransPdcF
// (TranscodificaPdcF.h). Mode 3 reads the open rows of the sibling product's
// database (Fratello.h: ImpAcc with its rows ImpAccRighe, whose Importo,
// ImportoVar, ImportoLiq, ImportoOrd and Chiuso are the row's) and posts the
// ticked rows with ImportaResiduiZBK, each with the account chosen in the grid.
// The questions are asked before the transaction opens; the messages found
// during the run are shown after it ends.

#include "common/values/Amount.h"
#include "elaborations/TranscodificaPdcF.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Connection;
}
class DbFratello;
class DocumentoImpAcc;

struct RigaResiduo {
    QString TipoImpAcc;  // "I" commitment (passive), "A" assessment (active)
    int NumReg = 0;      // number in the previous year
    int NumRegRes = 0;   // number of first recording
    QDate DataReg;
    bool FlImporta = true;
    int NumRegNew = 0;  // the residue already carried, when FlEsistente
    bool FlEsistente = false;
    int CliFor = 0;  // 0 = none
    QString Stato;
    QString Descrizione;
    ContoPdcF Conto;  // chosen in the grid (empty in modes 2 and 20)
    int CodUPB = 0;   // 0 = none
    Amount ImpegnatoAccertato, LiquidatoRegistrato, PagatoRiscosso, DaPagareRiscuotere;
};

// The residue list with its two totals, which follow every tick.
class ElencoResidui {
  public:
    std::vector<RigaResiduo> Righe;
    Amount RP, RA;  // passive and active residues of the ticked rows

    bool vuoto() const { return Righe.empty(); }
    // Ticks or unticks row i; the total of its kind follows.
    void Importa(size_t i, bool importa);
    // Every row ticked (rows already carried too), or none.
    void Seleziona();
    void Deseleziona();
    void Svuota();

  private:
    Amount& totale(const RigaResiduo& r) { return r.TipoImpAcc == u"I" ? RP : RA; }
};

class RiportoResidui {
  public:
    RiportoResidui();
    ~RiportoResidui();

    int Modo = 2;  // 2 this entity's previous year, 20 another entity's, 3 the sibling product's
    bool Impegni = true, Accertamenti = true;
    int EnteOrigine = 0;  // mode 20: the origin entity's code; 0 = none chosen

    // The posting's settings.
    bool AggResidui = false;  // "Aggiorna Residui esistenti"
    bool Raggruppa = false;   // "Raggruppa Dettagli per Capitolo"
    bool AggUPB = false;      // "Aggiorna UBP esistenti"
    int CodCdR = 0;           // centre for source rows without one
    int CodUPB = 0;           // unit overriding every other when not 0

    ElencoResidui Elenco;
    bool Calcolato = false;            // the list was built (the kinds are locked)
    bool ElaborazioneAvviata = false;  // a posting pass got past its preconditions

    // Builds the list; false when stopped or after an error (told).
    bool CalcolaResidui();
    // Marks the rows already carried into the current year and lowers the totals.
    bool SegnaResiduiEsistenti();
    // Mode 3: the same, by origin number, date, party and amount.
    bool SegnaResiduiEsistentiZBK();
    // The code of this entity's party imported with that code; 0 when none.
    static int CercaCliForTravaso(int codice);

    // Posts the list; true only when a real run committed.
    bool ElaboraResidui(bool Simulazione);
    // Mode 3's posting: every ticked row, with its account, as a residue of the
    // current year (consecutive rows of one sibling number under one header), in
    // one transaction; true when it committed.
    bool ImportaResiduiZBK();

    // Mode 3: the sibling database's path and its opener (by default ApriDbFratello).
    QString PercorsoZBK;
    std::function<std::unique_ptr<DbFratello>(const QString&)> ApriFratello;

    TranscodificaPdcF Transcodifica;
    // The origin entity's database while it is open (mode 20), else null.
    db::Connection* Origine() const { return origine_.get(); }
    // Mode 20: the origin entity's database opened read-only (TransPdcF made when missing).
    bool CreaTransPdcF();

    // Opens the origin entity's database read-only; by default the catalogue's
    // entity EnteOrigine. False after its own message.
    std::function<bool(int codice, std::unique_ptr<db::Connection>& cn)> ApriOrigine;
    // Called after the matching errors' message, to show the transcoding grid.
    std::function<void()> MostraTranscodifica;
    // Called while the run's transaction is open after each residue is written
    // (its 1-based count); a throw undoes the whole run. Tests stop a run with it.
    std::function<void(int scritti)> dopoResiduo;
    // Mode 20, after a committed posting: the movements step (MovimentiEnte.h);
    // called inside its transaction after each table copied, a throw undoes it.
    std::function<void(const QString& tabella)> dopoTabellaMovimenti;
    // Shows the diagnostic's text of what the computation left out (a text window).
    std::function<void(const QString&)> MostraTesto;
    // Served after each source header and every tenth list row.
    std::function<void()> ServiEventi;

  private:
    struct Esecuzione;
    bool apriOrigine();
    db::Connection& sorgente();
    void calcolaLato(bool impegni, const QString& stampa, QStringList& esclusi);
    void calcolaFratello(DbFratello& f);
    bool postaRiga(Esecuzione& x, const RigaResiduo& r, bool aggiorna);
    struct Sorgente;
    std::vector<Sorgente> sorgentiDi(const RigaResiduo& r, int precedente, bool& raggruppa);
    bool riportaRighe(Esecuzione& x, const RigaResiduo& r, DocumentoImpAcc& doc, bool esistente,
                      const std::vector<Sorgente>& sorgenti, bool raggruppa, QSet<int>& scritteQui,
                      QVector<int>& aggiornate, Amount& totale);
    bool pulisci(Esecuzione& x);
    bool passoMovimenti(int anno);

    std::unique_ptr<db::Connection> origine_;
};
