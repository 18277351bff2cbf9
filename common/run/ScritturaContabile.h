#pragma once
// A new journal entry as a subsystem that comes before the journal engine fills
// it (the posting of sales documents), to be saved through
// ServiziPrimaNota::RegistraScrittura: the header and the rows that the journal's
// own entry object holds, with the same names and meanings (journal/claPN.h),
// limited to what such a poster sets. Fields left alone keep the defaults of the
// journal's rows.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <deque>

namespace Scrittura {

struct Testa {
    int Anno = 0;
    QString NumDoc;
    int NumProt = 0, NumFat = 0;
    QDate DataReg, DataDoc, DataProt;
    int AnnoRif = 0;
    int RegIVA = 0;
    QString TipProt;
    int CliFor = 0;
    Amount TotDoc, TotIVA, TotIVASP;
    QString FlagCF;
    QString Descrizione;
    bool FlIvaSospesa = false;
};

// An account row (NumReg -1: this entry).
struct Riga {
    int Anno = 0, NumReg = 0, Riga = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
    int CliFor = 0;
    Amount Importo;
    QString Segno, CodIVA;
    int CodSep = 0;
    bool FlMovFin = false, FlVarRes = false;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    QString FlagPag;
};

struct RigaIVA {
    int Anno = 0;
    QString CodIVA;
    Amount Aliquota, Imponibile, Imposta, ImpostaSP, Indetraibile;
};

struct RigaCdC {
    int Anno = 0, Riga = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
    int CodCdR = 0, CodUPB = 0;
    int CodCdC1 = 0, CodCdC2 = 0, CodCdC3 = 0;
    Amount Importo;
    QString Segno;
};

struct RigaEC {
    int CliFor = 0, Anno = 0, Partita = 0, Riga = 0;
    QDate DataSca;
    Amount Importo;
    QString Segno, CodPag;
};

struct RigaRif {
    int Anno = 0, NumReg = 0, Riga = 0, CliFor = 0;
    Amount Importo;
    int AnnoPN = 0, NumRegPN = 0;
};

// A document a financial row points at (Numero 0 = none).
struct Riferimento {
    int Anno = 0, Serie = 0, Numero = 0, Progressivo = 0;
};

// A financial row, with the labels that ask the save for new documents.
struct RigaF {
    int Anno = 0, Riga = 0;
    QDate DataReg;
    int CliFor = 0;
    int MastroCF = 0, ContoCF = 0, PartitaCF = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
    Amount Importo, ImpegnatoAccertato;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int CodCdR = 0, CodUPB = 0;
    QString Descrizione, DescrizioneRiga;
    Riferimento Impegno, Mandato, Accertamento, Reversale;
    struct {
        QString NuovoI, NuovoA, NuovoM, NuovoR;
        QString ImpMR, AccMR;
    } Richiesta;
    int TipPag = 0;
    QString CodBollo, Provvisorio, Travaso;
    int IdPagoPaVersamento = 0;
};

// The entry; rows keep their place while more are added (a row may be changed
// through a reference taken earlier).
struct Registrazione {
    Testa testa;
    std::deque<Riga> righe;
    std::deque<RigaIVA> RigheIVA;
    std::deque<RigaCdC> RigheCdC;
    std::deque<RigaEC> RigheEC;
    std::deque<RigaRif> RigheRif;
    std::deque<RigaF> RigheF;
};

}  // namespace Scrittura
