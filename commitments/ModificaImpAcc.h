#pragma once
// Corrections of a saved commitment or assessment carried into everything that
// refers to it: the party of a header, of a row or of a single liquidation
// (journal entries, payment and collection orders), and the financial account,
// economic account, responsibility centre and base budget unit of a row
// (journal financial and account rows, cost-centre rows, the row itself and its
// stored totals). Every write of one correction shares one transaction on the
// entity connection: a stop anywhere leaves nothing of it. The log of what was
// changed is written to table Log after the commit.
//
// The window shows what the checks find and asks for the confirmation; this
// class holds the document (DocumentoImpAcc), makes the checks and the writes:
// the document's own columns through the document's save, with its stale-copy
// check against the copy the checks read.

#include "commitments/DocumentoImpAcc.h"
#include "commitments/LatoImpAcc.h"

#include <QString>

namespace db {
class Connection;
}

// What a correction changes. Progressivo 0 is the header (party only).
struct DatiModifica {
    int NumReg = 0;
    int Progressivo = 0;
    int CliForNuovo = 0;  // 0: none
    // The row's new accounts (row case).
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
    int CodCdR = 0;  // 0: none
    int CodUPB = 0;  // 0: none
};

// The liquidation whose party is corrected: a journal financial row under a
// commitment row.
struct DatiLiquidazione {
    int NumReg = 0, Progressivo = 0;  // the commitment row
    int AnnoPN = 0, NumRegPN = 0, Riga = 0;
    int CliForNuovo = 0;
};

class ModificaImpAcc {
  public:
    ModificaImpAcc(Lato lato, db::Connection& c);

    // The lines of the last correction, each ending with CR LF.
    QString Log;

    // The checks of correction d of the stored document, before it is
    // confirmed: Errore a refusal (nothing else to ask), else Problemi the lines
    // of the row's findings (centre, unit, availability), each ending with CR LF.
    struct Verifica {
        QString Errore;
        QString Problemi;
    };
    [[nodiscard]] Verifica Controlla(const DatiModifica& d);

    // True when the correction was committed (then logged, and said so).
    [[nodiscard]] bool SalvaModifica(const DatiModifica& d);
    [[nodiscard]] bool SalvaModificaLiquidazione(const DatiLiquidazione& d);

  private:
    // A refusal: roll back, then tell it (an empty text: already told by the
    // routine that refused, which tells after the transaction).
    struct Stop {
        QString errore;
        bool avviso = false;
    };
    static void dici(const Stop& s);
    void modificaCliFor(const DatiModifica& d, int vecchio);
    void ordini(bool reversali, const DatiModifica& d, int vecchio, int entrata);
    void modificaConti(const DatiModifica& d);
    void ordiniLiquidazione(bool reversali, const DatiLiquidazione& d, int cliForL);
    // The order's party becomes cliFor, and the log says so.
    void parteOrdine(bool reversali, int anno, int serie, int numReg, int cliFor);
    void cliForPN(int NumReg, int Riga, int vecchio, int nuovo, const QString& tipo = {}, int numDoc = 0);
    void riga(const QString& testo) { Log += testo + QStringLiteral("\r\n"); }
    void concludi();
    // The held document read again inside the correction's transaction, with the
    // stamp of the checks' reading when it is the same document.
    void carica(int NumReg);
    // The held document's correction written (a refusal stops the correction).
    void salvaDocumento();

    Lato lato_;
    const DescrizioneLato& d_;
    db::Connection& c_;
    DocumentoImpAcc doc_;
    int anno_ = 0;
    DatiModifica vecchio_;          // the row's accounts before the correction
    bool controllaTotali_ = false;  // party or financial account changed
};
