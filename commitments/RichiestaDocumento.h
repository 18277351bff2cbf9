#pragma once
// What code asks of the document engines (DocumentoImpAcc, DocumentoOrdine):
// a new commitment, assessment, payment order or collection order with its rows,
// or rows added to a stored one. The request is checked as a user's document is,
// with the same messages; a refused request writes nothing.

#include "commitments/RiferimentoDocumento.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVector>

enum class TipoDocumento { Impegno, Accertamento, Mandato, Reversale };

struct RigaRichiesta {
    // A commitment or assessment row: its account, centre, unit and fund (0 =
    // none; the centre and the unit are written when the year manages them),
    // its date and amount.
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int CodCdR = 0, CodUPB = 0, CodFO = 0;
    QDate Data;
    QString Descrizione;
    QString DeliberaRiga;  // commitment rows only
    // Both kinds of row; an order row's Travaso is written when not null.
    QString Travaso;
    Amount Importo;
    // An order row: the commitment and assessment row it pays or collects and
    // the journal entry that liquidated it (Anno, Numero; none when Numero is 0).
    RiferimentoDocumento Impegno, Accertamento, Liquidazione;
    int IdPagoPaVersamento = 0;  // a collection order row under PagoPA; 0 = none
};

struct RichiestaDocumento {
    TipoDocumento Tipo = TipoDocumento::Impegno;
    // 0: a new document numbered inside the save. Otherwise that number: the
    // stored document the rows are added to (SoloRighe), or a new document that
    // takes it when free.
    int Numero = 0;
    bool SoloRighe = false;
    int Serie = 0;  // orders
    QDate DataReg;
    QString Descrizione;
    int CliFor = 0;  // 0 = none

    // Commitments and assessments.
    bool FlResiduo = false;
    QString Delibera;
    QString CIG, CUP;  // commitments; empty = none
    int IdCIG = 0;
    int Iscritti = 0;  // assessments; 0 = none
    QDate DataSca;     // assessments

    // Orders: the cash account, the value date and the payment details.
    int Mastro = 0, Conto = 0, Partita = 0;
    QDate DataVal;
    bool FlGiroConto = false;
    int TipPag = 0;
    QString Note, CodBollo, CodSpese, TagOI, Provvisorio;
    // A payment order tied to a collection order (Anno, Serie, Numero).
    RiferimentoDocumento ReversaleCollegata;
    // The rows' amounts are checked: one is required and it may not exceed what
    // is left on the commitment or assessment row. A journal entry that
    // liquidates and orders in one save writes its liquidation after its orders:
    // its own tally checks the rows' amounts.
    bool ControllaResiduo = true;
    // The PagoPA payment of collection order rows is written.
    bool ConPagoPA = false;

    QVector<RigaRichiesta> Righe;

    // The requests a journal link carries by label, which the journal's save
    // turns into requests of this kind: a new commitment (NuovoI), assessment
    // (NuovoA), payment order (NuovoM) or collection order (NuovoR), each empty
    // when none (a number adds the row to that stored commitment or assessment;
    // links with one label make one document), and the new documents of the same
    // save that a new order draws on: the commitment it pays (ImpMR), the
    // assessment it collects (AccMR), the collection order a payment order is
    // tied to (RevMR).
    struct Etichette {
        QString NuovoI, NuovoA, NuovoM, NuovoR;
        QString ImpMR, AccMR, RevMR;
    };
};
