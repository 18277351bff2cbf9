#pragma once
// The yearly list of customers and suppliers with the VAT-relevant amounts of the
// fiscal year: the work table TmpECF (one row per customer and per supplier, by
// field code, then a totals row) and the ".ecf" file of fixed-width records.
//
// The caller feeds one call per document (AddDocCL / AddDocFR), then AddRiepilogo
// (whole euros and the totals row, written to the work table for the print), then
// any number of Elabora. The identifier checks of a party are noted on its row;
// the findings that block the file raise flags kept for the life of the object.

#include "common/values/Amount.h"
#include "vat/TracciatoFisso.h"

#include <QHash>
#include <QString>
#include <array>
#include <vector>

class claElencoIVA {
  public:
    // The columns of the amounts, which are also the field codes of the file:
    // ten of the customers, then twelve of the suppliers.
    static constexpr int kColonne = 22;
    static const std::array<const char*, kColonne> Colonne;

    // Recreates TmpECF (says "Errore: ..." when it cannot); the year is the run's.
    claElencoIVA();

    QString MsgErr;  // the messages of the last Elabora, each followed by CR LF

    bool Azzera();
    bool AddDocCL(qint32 CliFor, const QString& CodiceFiscale, const QString& PartitaIVA,
                  bool flAnniPrecedenti, const Amount& Imponibile, const Amount& Imposta,
                  const Amount& NonImponibile, const Amount& Esente, const Amount& ImponibileIvaNonEsposta);
    bool AddDocFR(qint32 CliFor, const QString& CodiceFiscale, const QString& PartitaIVA,
                  bool flAnniPrecedenti, const Amount& Imponibile, const Amount& Imposta,
                  const Amount& NonImponibile, const Amount& Esente, const Amount& ImponibileIvaNonEsposta,
                  const Amount& ImportoSenzaSeparataIndicazioneImponibileImposta);
    // Whole euros and the totals row; writes the work table.
    bool AddRiepilogo();
    // Checks and writes the file; false with the reasons in MsgErr (no file then).
    bool Elabora(const QString& FilePath, const QString& CodiceFiscaleSoggettoObbligato,
                 const QString& CodiceFiscaleIntermediario, const QString& TipoImpegno,
                 const QString& DataImpegno);

    // The fiscal year of the list (the run's current year when the object was made).
    int Anno() const { return anno_; }
    bool creata() const { return creata_; }

  private:
    // A party's identifier as the checks of repeated values and the file's cell
    // use it, made when the row is set.
    struct Identificativo {
        quint64 hash = 0;  // of the text as it stands
        Tracciato::Campo<16> cella;
        bool vuoto = true;  // blank once trimmed
        void imposta(const QString& testo);
    };
    // One row of a list: a customer or a supplier, with its amounts by column.
    struct Riga {
        char TipoRecord = '1';
        qint32 CliFor = 0;
        QString CodiceFiscale, PartitaIVA;
        Identificativo idCF, idPIVA;
        bool FlErrCF = false, FlErrPIVA = false;
        QString Nota;
        std::array<Amount, kColonne> importi{};
        // Set by AddRiepilogo: whether the file lists the row, and the whole value
        // each column's cell holds.
        bool elencata = false;
        std::array<qint64, kColonne> celle{};
    };
    bool creaTabella();
    bool aggiungi(char tipo, qint32 CliFor, const QString& CodiceFiscale, const QString& PartitaIVA,
                  bool flAnniPrecedenti, const std::array<Amount, 6>& importi);
    void scriviTabella();
    // The whole value a cell of the file holds for a column of a row.
    static qint64 valoreCella(const Riga& r, int colonna);
    bool elencato(const Riga& r) const;

    int anno_ = 0;
    bool creata_ = false;
    bool errCF_ = false, errPIVA_ = false;
    bool riepilogo_ = false;
    std::vector<Riga> righe_;
    QHash<qint64, int> indice_;  // (type, party) -> row
    std::array<qint64, kColonne> totali_{};
};
