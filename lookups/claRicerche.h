#pragma once
// The lists of the search window, one per kind (HelpTipo): the statement each kind
// runs, built from the window's public filter fields, and the result fields a
// chosen row fills. Headless: the window binds the statement to its grid and maps
// the chosen row through here; tests run both alone.
//
//     CampiRicerca c;                       // every field empty, as after ClearAll
//     c.Tipo = u"E"_s;                      // filters the kind honours
//     IstruzioneRicerca i = claRicerche::Apri(u"PdcF"_s, c, nullptr);
//     db::Query q = claRicerche::Esegui(i);  // c.Tipo is empty again
//
// Values reach the statements only as bound values (dates as the dialect's
// literals of a checked date); a description typed in Ricerca is matched
// literally. SqlWhereAgg is program text: a condition (or, for "TabCdC" and
// "PrimaNotaPagamento", a whole statement ending in its WHERE clause) with ?
// placeholders, whose values are SqlWhereAggValori; never a user's text.

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The public fields of the search window: filters set before the kind is named,
// results written when a row is chosen. A default-made object is the state that
// ClearAll leaves.
struct CampiRicerca {
    QString Tipo;
    QString TipoF;
    QString Natura;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    bool FlCapitolo = false;
    bool FlCategoria = false;
    int Mastro = 0, Conto = 0, Partita = 0;
    QString Flag;
    QString FlagIVA;
    QString FlagCF;
    bool FlCassa = false;
    bool FlMovFin = false, FlMovRes = false;
    bool FlMovCdC = false, FlOrdine = false;
    qint32 CliFor = 0;
    int CodCdR = 0;
    qint32 CodUPB = 0;
    qint32 CodFO = 0;
    int CodCdC1 = 0, CodCdC2 = 0, CodCdC3 = 0;
    int Anno = 0;
    int Serie = 0;
    qint32 NumReg = 0;
    qint32 NumRegRes = 0;
    qint32 NumRegPN = 0, RigaPN = 0;
    int AnnoPN = 0;
    bool FlResiduo = false;
    qint32 Progressivo = 0;
    QDate DataReg;
    Amount Importo, Residuo;
    Amount Saldo;
    QString Segno;
    Amount ImpegnatoAccertato, LiquidatoRegistrato, OrdinatoVersato, PagatoRiscosso;
    Amount TotDoc;
    QString Descrizione;
    bool FlGiroConto = false;
    QString CodPag;
    QString DataMin, DataMax;
    QString FlagResiduo;
    bool FlCompetenza = false;
    bool FlChiuso = false;
    QString Ricerca;
    QString SqlWhereAgg;
    QVariantList SqlWhereAggValori;  // values of the ? placeholders of SqlWhereAgg
    QString StatoImpegno;
    QString Travaso;
    int AnnoD = 0;
    qint32 Determinazione = 0;
    QString CIG, CUP;
    qint32 IdCIG = 0;
    QString CodISOA2, CodISON3;
    std::optional<int> AnnoComp;  // Null when the row has none
    QString CodiceFiscale;
    QString CodOrdine;
    qint32 ID = 0;
    bool SelMulti = false;

    // Sets a field by its name; false when there is no such field.
    bool imposta(const QString& nome, const QVariant& valore);
    // Every field by name (AnnoComp null when Null).
    QVariantMap valori() const;
};

// One row of a multiple choice in the search window: the fields a single
// choice of it gives, and the year of its commitment or assessment row.
struct RigaSceltaRicerca {
    CampiRicerca Campi;
    int Anno = 0;
};

// The kinds of list, in the order the window's description gives them.
enum class TipoRicerca {
    ImpegniPN,
    ImpegniMR,
    ImpegniLQ,
    AccertamentiPN,
    AccertamentiMR,
    AccertamentiLQ,
    Mandati,
    Reversali,
    MandatiD,
    ReversaliD,
    TabPag,
    PdcF,
    PdcEP,
    TabCdC,
    PrimaNotaPagamento,
    Nazioni,
    Abilitazioni,
    AnagraficaCNO,
};

// A built statement, ready for the grid (select without ORDER BY, its values,
// the order over its output columns) on its connection.
struct IstruzioneRicerca {
    TipoRicerca tipo = TipoRicerca::TabPag;
    QString select;  // empty: no statement runs and the list stays empty
    QVariantList binds;
    QString orderBy;
    db::Connection* cn = nullptr;
    QString tabella;     // table the grid writes ("Abilitazioni"), empty = read only
    QStringList chiavi;  // the key columns of its rows (of the written table, if any)
    bool trova = false;  // "Trova" can run the search again without SqlWhereAgg
};

namespace claRicerche {

// The kind named by a HelpTipo text (compared exactly); nullopt for any other text.
std::optional<TipoRicerca> Tipo(const QString& HelpTipo);
QString Nome(TipoRicerca tipo);
QString Caption(TipoRicerca tipo);
bool Impegni(TipoRicerca t);       // the three commitment kinds
bool Accertamenti(TipoRicerca t);  // the three assessment kinds
bool Liquidazioni(TipoRicerca t);  // ImpegniLQ, AccertamentiLQ
bool Ordini(TipoRicerca t);        // the four order kinds

// Builds the kind's statement from the fields and clears the filters it consumes
// (the code read from Ricerca, the levels of the charts, NumReg of commitments and
// assessments). cnn is the caller's connection of "AnagraficaCNO"; every other kind
// reads the open entity. A filter text holding a NUL, or a typed text longer than
// the column it searches, throws db::TestoRifiutato (common/db/TestoRicerca.h)
// before any statement; a failure of the database throws InfrastructureError.
IstruzioneRicerca Costruisci(TipoRicerca tipo, CampiRicerca& c, db::Connection* cnn);

// Costruisci, then what the kind does when its list comes out empty: "PdcEP" with
// an extra condition builds once more without it; "AnagraficaCNO" asks whether to
// list every member without the fiscal code, as long as the user says Yes.
IstruzioneRicerca Apri(TipoRicerca tipo, CampiRicerca& c, db::Connection* cnn);

// The rows of a built statement, in its order.
db::Query Esegui(const IstruzioneRicerca& i);

// A cell of the chosen row by column name (null when the row has no such column).
using CellaRiga = std::function<QVariant(const QString& colonna)>;

// The description a commitment or assessment row shows: its own description, two
// blanks and its head's, trimmed; for the LQ kinds the liquidating entry's.
QString DescrizionePlus(TipoRicerca tipo, const CellaRiga& riga);

// Writes the kind's result fields from the chosen row. Commitment and assessment
// kinds also give the row's own year in annoRiga.
void Risultato(TipoRicerca tipo, const CellaRiga& riga, CampiRicerca& c, int* annoRiga = nullptr);

}  // namespace claRicerche
