#pragma once
// The header of a journal entry (table PrimaNotaTesta), with the few fields the
// posting paths hand to the save that are not columns (flNew, NumFat,
// NumRegNew). Dates that hold no date are null; DataRif is a day number.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class claPNTesta : public ChiaveUnica {
  public:
    bool flNew = false;  // not stored yet: set by the caller building a new entry, false after Carica
    int NumFat = 0;      // invoice being posted, for the save's VAT protocol check (not stored)
    int Anno = 0;
    int NumReg = 0;     // 0 on a new entry lets the save number it
    int NumRegNew = 0;  // new number for a stored entry on save; 0 = keep (not stored)
    QDate DataReg;
    QString NumDoc;
    QDate DataDoc;
    QDate DataSca;
    QString Causale;  // "" = none
    QString Descrizione;
    Amount TotPag;  // paid by later entries
    int NumOrdPag = 0;
    bool FlRegFat = false;  // in the invoice register
    int NumRegFat = 0;
    QString NumProtFat;
    bool FlRegFatIVA = false;
    QString CIG;
    int IdCIG = 0;
    QString CUP;
    QString IDFatturaPA;
    bool FlSplitPayment = false;
    QString IdInvioCF;
    int PosInvioCF = 0;
    QString Travaso;
    int RegIVA = 0;   // VAT register, 0 = no VAT registration
    QString TipProt;  // "F" invoice, "N" credit note
    int NumProt = 0;
    QDate DataProt;
    Amount TotDoc;
    Amount TotIVA;
    Amount TotIVASP;
    int AnnoRif = 0;
    bool FlIvaSospesa = false;
    QDate DataIvaSospesa;
    QString FlagCF;  // "C" or "F"
    int CliFor = 0;  // 0 = none
    QString NumRif;
    int DataRif = 0;  // days from 30/12/1899; 0 = none
    QString CodTipoDoc;
    int CodDL78 = 0;
    int Contratto = 0;
    bool FlStampa = false;  // printed and locked in the journal book
    bool FlProvvis = false;
    QDate DataComp;
    int CollProf = 0;  // withholding causal
    bool FlRitenuta = false;
    QString Tributo;
    // Withholding rates (percent) and amounts.
    Amount Ritenuta;
    Amount CassaPrevidenza;
    Amount INPS;
    Amount TotNS;
    Amount TotCassa;
    Amount TotINPS;
    Amount TotINPSEnte;
    Amount TotSpese;
    Amount TotSpeseAnalitiche;
    Amount TotImpRA;
    Amount TotRA;
    Amount TotAddReg;
    Amount TotAddCom;
    QDate DataPagRA;
    QDate DataVerRA;
    QDateTime InsData;
    QString InsUtente;
    QString InsComputer;
    QDateTime ModData;
    QString ModUtente;
    QString ModComputer;
    // The change stamp read at load (common/db/Revisione.h): a save of the
    // entry is refused when the stored one has moved on since.
    qint64 Revisione = 0;

    // DataRif as a date (null for 0), and a date as such a day number.
    static QDate DaGiorno(int giorno);
    static int Giorno(const QDate& data);

    // The greatest leading number of the party's stored document numbers, of
    // year Anno (0: every year); 0 when none.
    static int MaxNumDoc(int CliFor, int Anno);
};
