#pragma once
// Reading workbooks that imports receive: .xlsx (also our own exports) and the
// older .xls. A workbook is read into memory as its cells: its sheets with the
// cells present, and the defined names with the cell each one points at. Files
// from outside are not trusted: the parts of an .xlsx are streamed within limits
// on their unpacked size, and an .xls is read by a child process with limits on
// memory and time, so that a fault of the reading library cannot take the
// program down. Anything broken is an error that names the file and the place.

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

// What a workbook may hold before it is refused as not readable.
struct LimitiExcel {
    qint64 parte = 256LL * 1024 * 1024;       // unpacked bytes of one part of an .xlsx
    qint64 pacchetto = 1024LL * 1024 * 1024;  // unpacked bytes of all the parts read
    int fogli = 1024;
    qint64 celle = 5'000'000;  // cells present in the whole workbook (about 700 MB)
    // The child process that reads an .xls: memory beyond what it starts with,
    // and time.
    qint64 memoriaXls = 1024LL * 1024 * 1024;
    int secondiXls = 60;
};

class LettoreExcel {
  public:
    static constexpr int RigheMax = 1048576;
    static constexpr int ColonneMax = 16384;

    // Reads a workbook, .xlsx or .xls, told apart by their content. On failure
    // gives nullopt and the reason in errore.
    static std::optional<LettoreExcel> Apri(const QString& file, QString* errore = nullptr,
                                            const LimitiExcel& limiti = LimitiExcel());

    using Fogli = QVector<FoglioExcel>;
    const Fogli& fogli() const { return fogli_; }
    const FoglioExcel* foglio(const QString& nome) const;  // without case; null when absent
    const QMap<QString, NomeDefinito>& nomi() const { return nomi_; }
    // The cell a defined name points at; an empty cell when the name is unknown.
    const CellaExcel& valoreNome(const QString& nome) const;

    // "B3" -> row 2, column 1; false when it is not a cell reference inside a
    // sheet (rows up to 1,048,576, columns up to XFD).
    static bool RiferimentoCella(const QString& rif, int& riga, int& colonna);
    // "'Foglio 1'!$B$3" or "Foglio1!$B$3:$C$4" -> the sheet and the first cell.
    static std::optional<NomeDefinito> RiferimentoNome(const QString& rif);
    // A serial day number of a sheet as a date and time.
    static QDateTime DaSeriale(double seriale, bool sistema1904 = false);

    // For tests: the child process that reads an .xls runs this first, to show
    // that a crash, a hang or a runaway allocation there stays there.
    static void SostituisciLetturaXls(void (*lettura)());

  private:
    static std::optional<LettoreExcel> apriXlsx(const QString& file, QString* errore,
                                                const LimitiExcel& limiti);
    static std::optional<LettoreExcel> apriXls(const QString& file, QString* errore,
                                               const LimitiExcel& limiti);

    Fogli fogli_;
    QMap<QString, NomeDefinito> nomi_;
};
