#pragma once
// A financial link of a journal entry (table PrimaNotaFin): the commitment row,
// assessment row, payment order and collection order that one row of the entry
// moves, each 0 when absent. Besides the stored columns it carries what the
// save needs to create new commitments, assessments and orders, and what the
// search window hands back for a chosen commitment or assessment row.

#include "commitments/RichiestaDocumento.h"
#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QString>

struct RigaFinCollegata;

class claPNRigaF : public ChiaveUnica {
  public:
    int Anno = 0;       // stored
    int NumReg = 0;     // stored; a caller listing orders keeps the order's number here
    int NumRegRes = 0;  // number of a chosen document in the year of its residue
    int Serie = 0;      // series of an order, when the record stands for one
    int Riga =
        0;  // stored: the link's number in the entry, given by the save (kept with claPN::NumeriRigheFDati)
    QDate DataReg;  // registration date of the document to create or chosen
    QDate DataPag;  // payment date for the member registers; null = DataReg
    bool FlResiduo = false;
    int NumDoc = 0;  // stored: liquidation (registration) number; 0 = the save gives the next
    int CodCdR = 0;  // stored
    int CodUPB = 0;  // stored
    int CodFO = 0;   // stored
    QString Descrizione;
    QString DescrizioneRiga;
    int CliFor = 0;  // stored; 0 = none
    int Iscritti = 0;
    QString Delibera;
    QString CIG;
    int IdCIG = 0;
    QString CUP;
    Amount ImpegnatoAccertato;  // of a new row (0 = Importo), or of a chosen row
    Amount LiquidatoRegistrato;
    Amount PagatoRiscosso;
    Amount Importo;           // stored
    Amount ControlloImporto;  // working amount of the save's tally
    Amount Residuo;
    // The stored links (Numero 0 = none): the commitment row (AnnoI, Impegno,
    // ProgressivoI), the payment order (AnnoM, SerieM, Mandato), the assessment
    // row (AnnoA, Accertamento, ProgressivoA), the collection order (AnnoR,
    // SerieR, Reversale).
    RiferimentoDocumento Impegno, Mandato, Accertamento, Reversale;
    // What the link asks the save to create.
    RichiestaDocumento::Etichette Richiesta;
    QDate DataVal;          // value date of the order to create
    QDate DataSca;          // due date of a new assessment
    bool SkipPN = false;    // set by the save: no stored row for this link
    bool FlDelete = false;  // set by the delete: the linked row no longer exists
    bool FlGiroConto = false;
    int TipPag = 0;
    QString Note;
    int PdGKey = 0;  // pairs the two links of a clearing movement (0 = none)
    int PdGAnno = 0, PdGNumReg = 0, PdGProgressivo = 0;
    QString Travaso;
    QString CodBollo, CodSpese;
    QString TagOI;
    QString Provvisorio;
    bool FlRegFat = false;  // stored
    int IdPagoPaVersamento = 0;
    Amount ImportoSaldato;  // stored
    int NumRegPN = 0;       // the entry that liquidated the commitment (assessment) row
    int AnnoPN = 0;
    int RigaPN = 0;
    int AnnoComp = 0;
    int AnnoD = 0, Determinazione = 0;
    Amount TotDoc;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int Mastro = 0, Conto = 0, Partita = 0;        // cash account of the order to create
    int MastroCF = 0, ContoCF = 0, PartitaCF = 0;  // stored as Mastro, Conto, Partita; PartitaCF 0 = none

    // The amounts of the liquidation the link names (commitment or assessment
    // row and liquidating entry AnnoPN/NumRegPN): Importo becomes what the entry
    // liquidated, ImportoSaldato what order rows settled of it, and
    // AggiornaImportoSaldato writes ImportoSaldato back onto the entry's rows. A
    // reading that fails raises InfrastructureError.
    void CalcolaImportoLiquidato();
    void CalcolaImportoSaldato();
    void AggiornaImportoSaldato() const;
    // The link as the link routines take it: the commitment or assessment row,
    // the liquidating entry and the settled amount.
    RigaFinCollegata Collegamento() const;
};
