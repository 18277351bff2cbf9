#pragma once
// What tells the two sides apart: commitments (expense) and assessments
// (revenue) share every algorithm, with these tables, columns and texts.

#include <QString>

enum class Lato { Impegni, Accertamenti };

struct DescrizioneLato {
    Lato lato;
    QString testa;     // header table
    QString righe;     // row table
    QString dataRiga;  // the row's date column
    // The row's amounts: entered, earlier years, then the three stages
    // (committed, liquidated-before, liquidated, ordered, paid).
    QString importi[5];
    // The columns that point to a row of this side, in journal financial rows
    // and in order rows.
    QString annoRif, numRif, progRif;
    QString nome;           // "Impegno nr. " before the number in messages
    QString tipoSbagliato;  // the account side that does not belong here
    QString testoTipo;      // its message after the number
    QString controlli[3];   // the three consistency checks, after the number
};

const DescrizioneLato& DatiLato(Lato lato);
