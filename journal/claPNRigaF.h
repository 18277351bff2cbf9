#pragma once
// A financial link of a journal entry: the order, commitment or assessment row
// that one row of the entry moves, with the data of that document the entry
// copies. The search window fills one for each row a user chooses.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QString>

class claPNRigaF : public ChiaveUnica {
  public:
    int Anno = 0;
    int Serie = 0;
    qint32 NumReg = 0;
    QDate DataReg;
    int Mastro = 0, Conto = 0, Partita = 0;
    qint32 CliFor = 0;
    QString Descrizione;
    Amount Importo;
    qint32 NumRegRes = 0;
    int AnnoI = 0;
    qint32 Impegno = 0;
    qint32 ProgressivoI = 0;
    int AnnoA = 0;
    qint32 Accertamento = 0;
    qint32 ProgressivoA = 0;
    bool FlResiduo = false;
    int AnnoD = 0;
    qint32 Determinazione = 0;
    QString CIG;
    qint32 IdCIG = 0;
    QString CUP;
    int CodCdR = 0;
    qint32 CodUPB = 0;
    qint32 CodFO = 0;
    int AnnoComp = 0;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    Amount Residuo;
    Amount ImpegnatoAccertato;
    Amount LiquidatoRegistrato;
    Amount PagatoRiscosso;
    QString Travaso;
    qint32 NumRegPN = 0;
    int AnnoPN = 0;
    qint32 RigaPN = 0;
    Amount TotDoc;
};
