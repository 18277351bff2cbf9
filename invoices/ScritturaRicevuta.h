#pragma once
// The journal entry of one receipt ("R", with its collection order) or passive
// receipt ("P", with its payment order), built row by row: the cash row, the
// customer's credit and debit rows, the service rows with the sign factor of
// passive receipts, open items and cost-centre rows, merged by their keys; in
// the full edition the link rows that ask the journal's save for one new
// assessment (or commitment) per service chapter, and the order rows that ask
// for the order, tied to them or to the existing assessment rows that the
// receipt's rows collect.
//
// Nothing is written and nothing is asked here: the customer's account of each
// row comes resolved from the caller. A stop raises Interruzione.

#include "invoices/ScritturaFattura.h"

#include <optional>
#include <vector>

namespace Scrittura {
struct Registrazione;
}

// One row of a receipt as the posting reads it.
struct RigaRicevutaPN {
    QString Codice;  // the service; empty when the row collects an existing assessment row
    int AccRic = 0, ProgRic = 0;
    Amount Importo;
    std::optional<ContoPdcEP> Cliente;  // the customer's account of the row, when it has customer rows
};

// One receipt with its rows.
struct Ricevuta {
    int Anno = 0;
    QString Tipo;  // "R" or "P"
    int IvaReg = 0, NumReg = 0;
    QDate DataReg;
    int CliFor = 0;
    ContoPdcEP Cassa;
    QString IUV, Provvisorio;
    QString RagSoc;  // the customer's name
    std::vector<RigaRicevutaPN> righe;
};

using ParametriRicevuta = ParametriScrittura;

class ScritturaRicevuta {
  public:
    // Fills pn (a fresh entry) for receipt r. Raises Interruzione on a stop.
    static void Costruisci(Scrittura::Registrazione& pn, const Ricevuta& r, const ParametriRicevuta& p);
};
