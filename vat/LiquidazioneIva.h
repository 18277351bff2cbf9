#pragma once
// The VAT settlement engine: the settlement of one period (from 2017, and the
// simpler computation of earlier years), the yearly summary with the definitive
// pro-rata, and the publishing print-run register. It keeps every figure of the
// last computation for the print driver, which reads them to fill its report.
//
// Each computation runs in a transaction of its own on the entity connection,
// nested in the caller's when the caller holds one (the print driver keeps the
// settlement open until its report is prepared): a refusal or an error rolls
// back everything the computation wrote, the side refresh of the journal heads
// and every row of the run included. Messages are shown only once the
// computation's own transaction is over.

#include "common/run/Seams.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

namespace db {
class Connection;
}

namespace Globale {
// Minimum amount of a VAT payment for the current fiscal year: 100 after 2023,
// 50000 (lire) before 2002, otherwise 26 in whole euros or 25.82.
Amount SogliaVersamentoIVA(bool Arrotondata);
}  // namespace Globale

// The figures of one settlement, named as the columns of TotaleIVA.
struct FigureLiquidazione {
    Amount ImpVendite, ImpAcquisti, Vendite, Acquisti, Editoria;
    Amount InSospensione, DaSospensione, InSospensioneF, DaSospensioneF;
    Amount IndProRata, IvaEsigibile, IvaDetratta, DPrecedente, Precedente;
    Amount Compensabile, Variazioni, CreditoImposta, Interessi, AccontoDovuto;
    Amount Credito, Debito;
};

// The publishing figures of the last CalcolaEditoria.
struct FigureEditoria {
    Amount Editoria;           // VAT on the copies sold
    Amount TotaleCopertina;    // cover prices
    Amount TotaleResa;         // flat-rate returns
    Amount TotaleImponibile;   // taxable amount
    QVector<Amount> Aliquote;  // distinct rates, in order of first appearance
    // The report's description of the computation; empty when Editoria is 0.
    QString Descrizione() const;
};

// The figures of the yearly summary, named as the report's formulas.
struct RiepilogoIva {
    Amount ImpVendite, ImpVenBeniStrumentali, ImpVenEsenti, ImpVenNoProRata;
    Amount ImpAcquisti, ImpAcqBeniStrumentali, ImpVolumeAffari;
    int ProRataDef = 0;
    Amount IndProRataDef;
    // Sums of the year's period rows.
    Amount Compensabile, Vendite, Acquisti, Editoria, InSospensione, DaSospensione;
    Amount InSospensioneF, DaSospensioneF, IndProRata, Versata, InteressiTrimestrali;
    Amount SaldoAnnuale, InteressiRicalcolo;
    Amount ImponibileIvaSI_C, ImportoIvaSI_C, ImponibileIvaSP_C, ImportoIvaSP_C;
    Amount ImponibileIvaSI_F, ImportoIvaSI_F, ImponibileIvaSP_F, ImportoIvaSP_F;
};

class LiquidazioneIva {
  public:
    // On the run's entity connection unless another is given.
    explicit LiquidazioneIva(db::Connection* cn = nullptr);

    // Settlement of period `periodo` (1-12 or 1-4) of the current year for the
    // body (codSep 0) or one separate activity; with `definitivo` the row is made
    // final. False after a refusal or an error, with its message shown and no row
    // changed.
    bool CalcolaLiquidazione(int codSep, int periodo, bool definitivo);
    // The same for years before 2017.
    bool CalcolaLiquidazioneAnte2017(int codSep, int periodo, bool definitivo);
    // Yearly summary of the current year; `calcolaProRata` is the window's
    // option "Calcola il Pro-Rata". Nothing is stored.
    bool CalcolaRiepilogoAnnuale(int codSep, bool calcolaProRata);
    // Rebuilds the publishing print-run register (TmpRegistroEditoria) of the
    // period, or of the whole year, and its figures.
    bool CalcolaEditoria(bool annoIntero, int periodo = 0);
    // Recreates TmpLiqSep empty.
    bool CreaTmpLiqSep();

    // The pro-rata VAT of the activities settled since the last reset (the print
    // driver resets it before each print).
    Amount ProRataAttivita() const { return proRataAttivita_; }
    void AzzeraProRataAttivita() { proRataAttivita_ = Amount(); }

    // After the last settlement: true when it was refused because the period
    // totals were never set up for the year (the caller opens their window).
    bool ProgressiviMancanti() const { return progressiviMancanti_; }

    FigureLiquidazione figure;
    Amount SaldoPeriodo;   // VAT payable less VAT deducted
    Amount ImportoDovuto;  // the final balance: Debito when positive, Credito when negative
    FigureEditoria editoria;
    RiepilogoIva riepilogo;
    QString RigheEsclusione;  // the exclusion lines of the last settlement

    // A caller that holds a transaction around the computations (the print driver)
    // keeps their messages until it has committed or rolled back: no box waits for
    // the user while rows are locked. MostraMessaggi shows them, in order, and stops
    // keeping them.
    void TrattieniMessaggi() { trattieni_ = true; }
    void MostraMessaggi();

  private:
    struct Messaggio {
        QString testo;
        Icon icona = Icon::Warning;
        bool finestraTesto = false;  // shown in the text window
        bool modale = false;
    };
    void mostra(const Messaggio& m);
    bool trattieni_ = false;
    QVector<Messaggio> trattenuti_;
    db::Connection& cn();
    bool esegui(const std::function<bool(QVector<Messaggio>&)>& calcolo, bool erroreCritico = false);
    bool registroEditoria(bool annoIntero, int periodo);
    void aggiornaLati();
    // The same on the heads the settlement of the dates [dal, al) reads.
    void aggiornaLati(const QDate& dal, const QDate& al);
    bool liquidazione(int codSep, int periodo, bool definitivo, QVector<Messaggio>& m);
    bool liquidazioneAnte2017(int codSep, int periodo, bool definitivo, QVector<Messaggio>& m);
    bool riepilogoAnnuale(int codSep, bool calcolaProRata, QVector<Messaggio>& m);
    void sospesa(int codSep, int anno, int mese1, int mese2, const QString& filtroSep);
    void avvisoSospesaScaduta(int anno, int mese2, QVector<Messaggio>& m);

    db::Connection* cn_;
    Amount proRataAttivita_;
    bool progressiviMancanti_ = false;
};
