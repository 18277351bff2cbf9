#pragma once
// The interest at the body's legal rate on member fees paid late or not paid:
// for every customer and open item of the journal's open items (PrimaNotaScad)
// the payments ("A") are matched to the dues ("D") first in, first out, each
// in the order of its date, and every matched part runs from its due date to
// the date of the payment that settles it; with the unpaid option, the rest of
// a due runs to the reference date. Nothing is posted: the results go to the
// work table TmpQuoteInteressi (made again at every computation) for the
// window's grid and the print "QuoteInteressi".
//
// The collections' posting writes its payment items with the open item of the
// fee they collect, so a fee collected in full on time gives no row.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <vector>

struct GridBand;
struct LavoroStampa;
namespace db {
class Connection;
}

// The window's filters: a customer (0: none) or else a category, the year and
// the open item as typed (digits only), the unpaid option and its date.
struct FiltriInteressi {
    int CliFor = 0;
    QString Categoria;
    QString Anno;
    QString Partita;
    bool DaPagare = false;
    QDate DataRiferimento;
};

// One open item of the journal.
struct VoceScadenza {
    int Riga = 0, Anno = 0, NumReg = 0;
    QDate DataSca;
    Amount Importo;
    QString Segno;
};

// One row of TmpQuoteInteressi.
struct RigaInteressi {
    int CliFor = 0, Partita = 0, Progressivo = 0;
    QDate DataSca, DataPag;
    Amount Importo;
    int Giorni = 0;
    Amount Interessi;
};

// One customer and open item with at least one due item of the filters: its
// dues and payments of every year, in date order, and their interest.
struct PartitaInteressi {
    int CliFor = 0, Partita = 0;
    QString Categoria, RagSoc;
    std::vector<VoceScadenza> Dare, Avere;
    std::vector<RigaInteressi> Interessi;
    Amount Dovuti() const;
    Amount Pagati() const;
};

// Days x amount x rate / 36500, rounded to the cent half away from zero.
Amount InteresseLegale(int giorni, Amount importo, Amount tasso);

// The interest rows of one customer and open item (Progressivo left 0).
std::vector<RigaInteressi> CalcolaInteressi(const PartitaInteressi& p, Amount tasso, bool daPagare,
                                            const QDate& riferimento);

class InteressiQuote {
  public:
    // The message that stops "Calcola" (the unpaid option without its
    // reference date); empty when the computation may run.
    static QString Controlla(const FiltriInteressi& f);

    // Reads the open items of the filters in one ordered statement, computes
    // their interest at the rate given and writes TmpQuoteInteressi anew.
    void CaricaPartite(const FiltriInteressi& f, Amount tasso, db::Connection* cn = nullptr);
    const std::vector<PartitaInteressi>& Partite() const { return partite_; }

    // The four bands of the grid over what was computed: "Intestazione" (one
    // row per customer and open item, with "Anagrafica", "Dovuti", "Pagati",
    // "Pagare"), and its children "Dare", "Avere" and "Interessi".
    std::vector<GridBand> Bande() const;

    // The print's selection formula and its heading formula HeadInteresse.
    static QString FormulaSelezione(const FiltriInteressi& f);
    static QString HeadInteresse(Amount tasso);
    // The print "QuoteInteressi": that selection as typed filters, the heading.
    static LavoroStampa Lavoro(const FiltriInteressi& f, Amount tasso);

  private:
    std::vector<PartitaInteressi> partite_;
};
