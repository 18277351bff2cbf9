#pragma once
// The commitment tab (5) and the assessment tab (6) of the journal entry window
// are one implementation: everything in which they differ is a row of this table,
// read by the engine's computations and checks and by the page that shows them.

#include "journal_window/DocumentoPN.h"

#include <QString>

struct LatoImpAccPN {
    DocumentoPN::LatoImpAcc lato;
    QString bandaDaRipartire;  // "Impegni" / "Accertamenti"
    QString bandaRighe;        // "RigheImp" / "RigheAcc"
    QString importo;           // "Liquidato" / "Registrato"
    QString importoOld;        // "LiquidatoOld" / "RegistratoOld"
    QString cliForTesta;       // "CliForImp" / "CliForAcc"
    bool regFat;               // the "Reg.Fat." column and the invoice-register flag
    QString caption;           // "Dettaglio Impegni" / "Dettaglio Accertamenti"
    QString captionNumReg;     // "Impegno" / "Accertamento"
    QString captionDescrizione;
    int larghezzaDescrizione;  // 30 / 38
    QString captionDataReg;    // "Data Imp." / "Data Acc."
    QString captionImporto;    // "Imp.Liquidato" / "Imp.Registrato"
    QString aspettoImporto;    // "Avere" / "Dare"
    QString etichetta;         // "Imp. (" / "Acc. ("
    QString ricerca;           // the search window's kind: "ImpegniPN" / "AccertamentiPN"
    QString incongruente;      // the picked row's chapter is not in the entry
    QString tipoRifiutato;     // "E" / "U"
    QString capitoloRifiutato;
    QString dataRicalcolo;  // "La data dell'impegno" / "La data dell'accertamento"
    QString anagraficaMancante;
    QString importoMancante;  // "Manca l'importo liquidato" / "Manca l'importo registrato"
    bool importoMancanteErrore;
    QString residuoSuperato;
    QString dataRiga;           // "La data dell'Impegno" / "La data dell'Accertamento"
    bool disponibilitaDomanda;  // the budget's text asks "Confermi?" instead of refusing
    QString doppio;

    static const LatoImpAccPN& di(DocumentoPN::LatoImpAcc lato);
};

// The display name of a party (empty for 0 or a party not found).
QString RagSocCliFor(int codice, db::Connection* cn = nullptr);
// Two rows on the same chapter (Tipo, Titolo, Categoria, Capitolo, Voce).
bool StessoCapitolo(const GridRow& a, const GridRow& b);
// Two rows on the same economic account (Mastro, Conto, Partita).
bool StessoConto(const GridRow& a, const GridRow& b);
