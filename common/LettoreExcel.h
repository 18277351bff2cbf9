#pragma once
// Reading workbooks that imports receive: .xlsx (also our own exports) and the
// older .xls. A workbook is read whole into memory: its sheets with their cells,
// and the defined names with the cell each one points at.

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVector>
#include <optional>

struct CellaExcel {
    enum class Tipo { Vuota, Numero, Testo, Booleano, Data, Errore };
    Tipo tipo = Tipo::Vuota;
    double numero = 0.0;  // Numero, Booleano (0/1), Data (the sheet's serial day number)
    QString testo;        // Testo, Errore; for the other kinds the value as text
    QDateTime data;       // Data

    bool vuota() const { return tipo == Tipo::Vuota; }
};

struct FoglioExcel {
    QString nome;
    int righe = 0;    // rows in use (the last used row + 1)
    int colonne = 0;  // columns in use
    // Cells by (row, column), both from 0.
    QHash<quint64, CellaExcel> celle;

    const CellaExcel& cella(int riga, int colonna) const;
    static quint64 chiave(int riga, int colonna) {
        return (static_cast<quint64>(static_cast<quint32>(riga)) << 32) | static_cast<quint32>(colonna);
    }
};

// The cell a defined name points at (the first cell of a range).
struct NomeDefinito {
    QString foglio;
    int riga = 0;
    int colonna = 0;
};

class LettoreExcel {
  public:
    // Reads a workbook, .xlsx or .xls, told apart by their content. On failure
    // gives nullopt and the reason in errore.
    static std::optional<LettoreExcel> Apri(const QString& file, QString* errore = nullptr);

    const QVector<FoglioExcel>& fogli() const { return fogli_; }
    const FoglioExcel* foglio(const QString& nome) const;  // without case; null when absent
    const QMap<QString, NomeDefinito>& nomi() const { return nomi_; }
    // The cell a defined name points at; an empty cell when the name is unknown.
    const CellaExcel& valoreNome(const QString& nome) const;

    // "B3" -> row 2, column 1; false when it is not a cell reference.
    static bool RiferimentoCella(const QString& rif, int& riga, int& colonna);
    // "'Foglio 1'!$B$3" or "Foglio1!$B$3:$C$4" -> the sheet and the first cell.
    static std::optional<NomeDefinito> RiferimentoNome(const QString& rif);
    // A serial day number of a sheet as a date and time.
    static QDateTime DaSeriale(double seriale, bool sistema1904 = false);

  private:
    static std::optional<LettoreExcel> apriXlsx(const QString& file, QString* errore);
    static std::optional<LettoreExcel> apriXls(const QString& file, QString* errore);

    QVector<FoglioExcel> fogli_;
    QMap<QString, NomeDefinito> nomi_;
};
