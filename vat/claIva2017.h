#pragma once
// The telematic VAT files: the identity of the body, of its declarant and of the
// intermediary that sends them, the folder where they are written, and the
// periodic settlement communication (the IVP file of a quarter, built from the
// period totals of TotaleIVA).
//
// Every question and every refusal of a communication comes before its
// transaction, which holds only the writes of DataInvio: nothing waits for the
// user while rows are locked. The file is written beside its name and renamed
// over it once it is valid and the transaction is committed.

#include "common/report/LavoroStampa.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>

class claIva2017 {
  public:
    QString DenominazioneEnte;
    QString CodiceFiscaleEnte;
    QString PartitaIvaEnte;
    QString CodiceFiscaleDichiarante;
    qint16 CodiceCarica = 0;
    QString CFIntermediario;  // empty when the body sends the file itself
    QDate DataImpegno;        // null when not given
    bool FirmaDichiarazione = false;
    int ImpegnoPresentazione = 0;  // 1 prepared by the body, 2 by the intermediary; 0 is read as 1
    bool FirmaIntermediario = false;
    bool FlagConferma = false;  // values that fail the checks are written all the same
    Amount TotImponibile, TotImposta;

    // Shows the control print of the communication (the window runs it in the
    // report viewer).
    std::function<void(const LavoroStampa&)> MostraStampa;

    // The output folder of the year's telematic VAT files ("ComunicazioniIVA/<year>/"
    // under the installation's root), created when missing; empty after saying so
    // when it cannot be created.
    QString PathFlussi(int Anno) const;

    // The four quarter options of the settlement communication: enabled when the
    // quarter's settlement is printed in final form, ticked when it is also not
    // yet communicated (for a monthly body the last month of the quarter decides).
    struct Trimestre {
        bool abilitato = false;
        bool selezionato = false;
    };
    std::array<Trimestre, 4> AbilitaTrimestri(int Anno, const QString& TipoLiquidazione);

    // Writes the communication of quarter Trimestre (1 to 4) of year Anno for the
    // body's settlement kind ("M" or "T"). True only when the file was saved.
    bool ComunicazioneTrimestrale(int Anno, const QString& TipoLiquidazione, int Trimestre);

    // The window of the intermediary's commitment date of a quarter: from the
    // quarter's last day to the deadline (moved off a weekend to the Monday after).
    static QDate InizioImpegno(int Anno, int Trimestre);
    static QDate ScadenzaImpegno(int Anno, int Trimestre);

    // An amount as the file writes it: digits, a comma and two decimals ("1234,50").
    static QString Importo(const Amount& a);

    // The last file written by ComunicazioneTrimestrale.
    QString UltimoFile() const { return ultimoFile_; }

  private:
    bool CreaTmpLiqIVA();
    QString ultimoFile_;
};
