#pragma once
// A CSV file read whole into rows and cells: the delimiter (";", "," or tab) is
// taken from the first line, fields may be quoted with quotes doubled inside,
// and a quoted field may span lines. With HasColumnNames the first row gives the
// column names, which cells can then be found by.
//
// Files come from outside: one over 256 MB, with more than 1,048,576 rows or
// more than 16,384 columns is refused, and so is a quote left open (the line
// where it opened is named). The reason is in LastErrorText.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class FileCSV {
  public:
    static constexpr qint64 kDimensioneMassima = qint64(256) * 1024 * 1024;
    static constexpr int kRigheMassime = 1048576;
    static constexpr int kColonneMassime = 16384;

    // The first row holds the column names (it is then not a data row).
    bool HasColumnNames = false;

    // Reads the file in "utf-8", or in Windows-1252 for any other (or empty)
    // charset. False, with LastErrorText, when it cannot be read.
    bool LoadFile(const QString& percorso, const QString& charset = {});
    // The same from bytes already read.
    bool LoadBytes(const QByteArray& dati, const QString& charset = {});

    int NumRows() const { return int(righe_.size()); }
    int NumColumns() const;
    // Column names (HasColumnNames); index 0-based, -1 when there is no such name.
    QString GetColumnName(int indice) const { return nomi_.value(indice); }
    int GetIndex(const QString& nome) const { return int(nomi_.indexOf(nome)); }
    // A cell by 0-based row and column; empty outside the file.
    QString GetCell(int riga, int colonna) const;
    QString GetCellByName(int riga, const QString& colonna) const { return GetCell(riga, GetIndex(colonna)); }
    // The cells of one 0-based row as the file holds them (0 outside the file).
    int NumCells(int riga) const {
        return riga >= 0 && riga < righe_.size() ? int(righe_.at(riga).size()) : 0;
    }
    QChar Delimiter() const { return delimitatore_; }
    const QString& LastErrorText() const { return errore_; }

    // --- writing -------------------------------------------------------------
    // The delimiter of the file saved (";" unless set).
    void SetDelimiter(QChar delimitatore) { delimitatore_ = delimitatore; }
    // The text of a cell by 0-based row and column; rows and columns between
    // stay empty. Negative positions are ignored.
    void SetCell(int riga, int colonna, const QString& testo);
    // The rows written to the file, complete or not at all (written beside and
    // put in place). False, with LastErrorText, when it cannot be written.
    bool SaveFile(const QString& percorso);
    // One field as the file holds it (quoted when it must be).
    QString CampoScritto(const QString& testo) const;

  private:
    bool fallisce(const QString& motivo);
    QList<QStringList> righe_;
    QStringList nomi_;
    QChar delimitatore_ = u';';
    QString errore_;
};
