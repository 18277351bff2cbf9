#pragma once
// The two code mappings of the member-register imports as the page "Tabelle" of
// frmImpAlboLumo shows them: payment types to a cash account and a series
// ("account|series", "-" while not mapped) and VAT signs to the program's VAT
// codes. Both are read and written only through claAlboLumo; no mapping is ever
// deleted here.

#include "common/grid/GridBand.h"

#include <QString>
#include <QVariant>
#include <memory>

class MemoryGridSource;

class TabelleAlboLumo {
  public:
    TabelleAlboLumo();
    ~TabelleAlboLumo();

    // The work sets, rebuilt each time the page is opened:
    // Pagamento, Conto, DesConto, Serie (empty unless the value has a numeric
    // third part), ID; and Sigla, CodIVA, DesIVA, ID.
    void CreaElencoPagamenti();
    void CreaElencoCodiciIVA();
    // Both work sets filled from the parameter table; false after the message
    // "Si è verificato un errore: ..." (the work sets as far as they got).
    bool Carica();
    const std::shared_ptr<MemoryGridSource>& Pagamenti() const { return pagamenti_; }
    const std::shared_ptr<MemoryGridSource>& CodiciIVA() const { return iva_; }
    GridBand BandaPagamenti() const;
    GridBand BandaCodiciIVA() const;

    // Writes the payment mapping: key Pagamento, value Conto + "|" + Serie (0 when
    // empty or not a number). False after "Errore durante l'aggiornamento del conto!".
    static bool SalvaPagamento(const QString& Pagamento, const QString& Conto, const QVariant& Serie);
    // The account chosen for row i (its Mastro, Conto, Partita and description):
    // written with the row's series, then shown in the row.
    bool ScegliContoPagamento(int i, int Mastro, int Conto, int Partita, const QString& Descrizione);
    // The VAT code chosen for row i: written, then shown; false after
    // "Errore durante l'aggiornamento del codice IVA!" (the row unchanged).
    bool ScegliCodiceIVA(int i, const QString& Codice, const QString& Descrizione);

  private:
    std::shared_ptr<MemoryGridSource> pagamenti_;
    std::shared_ptr<MemoryGridSource> iva_;
};
