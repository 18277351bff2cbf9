#pragma once
// The fixed-width records of the yearly VAT lists: 1,798 (or 1,898) single-byte
// characters (Windows-1252) followed by CR LF, "A" at the last position,
// positions counted from 1. A value is written from its first position and cut to its field; a
// character the code page has no place for is written as "?" and a control
// character as a blank, one byte for each character of the value, so that no
// later position shifts.
//
// The file is written beside its name ("<name>.nuovo") and put in its place
// only when it is complete: a failed run leaves no file and an earlier one intact.

#include "common/values/Amount.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace Tracciato {

constexpr int kLunghezza = 1798;

// The fields of a record written where its bytes lie (a record's own storage or
// its place in a file's block), positions counted from 1.
class Campi {
  public:
    explicit Campi(char* d = nullptr) : d_(d) {}
    // Writes the text at the position (1-based), cut to the width.
    void testo(int posizione, int larghezza, QStringView valore);
    // Writes ASCII text at the position, cut to the width (codes, digits). Inline:
    // a field of a known width becomes a plain copy where it is written.
    void ascii(int posizione, int larghezza, QByteArrayView valore) {
        const qsizetype n = std::min<qsizetype>(larghezza, valore.size());
        std::memcpy(d_ + posizione - 1, valore.data(), std::size_t(n));
    }
    // Right-aligned in its width (the rightmost characters when longer).
    void destra(int posizione, int larghezza, QByteArrayView valore);
    // A whole number right-aligned in its width, with a leading minus when
    // negative: destra() of Intero(n), without making the text.
    void intero(int posizione, int larghezza, qint64 n);
    // The digits with leading zeros to the width (minus first when negative), cut
    // to the width: ascii() of Zeri(n, larghezza), without making the text.
    void zeri(int posizione, int larghezza, qint64 n);

  private:
    char* d_;
};

class Record {
  public:
    explicit Record(int lunghezza = kLunghezza) : r_(lunghezza, ' ') {}
    explicit Record(char tipo, int lunghezza = kLunghezza) : Record(lunghezza) { r_[0] = tipo; }
    // Blank again with the type at position 1, keeping its length and storage (a
    // writer that fills one record after another makes it once).
    void ricomincia(char tipo);
    // The writers of Campi, on this record's bytes.
    void testo(int posizione, int larghezza, QStringView valore) {
        campi().testo(posizione, larghezza, valore);
    }
    void ascii(int posizione, int larghezza, QByteArrayView valore) {
        campi().ascii(posizione, larghezza, valore);
    }
    void destra(int posizione, int larghezza, QByteArrayView valore) {
        campi().destra(posizione, larghezza, valore);
    }
    void intero(int posizione, int larghezza, qint64 n) { campi().intero(posizione, larghezza, n); }
    void zeri(int posizione, int larghezza, qint64 n) { campi().zeri(posizione, larghezza, n); }
    char tipo() const { return r_[0]; }
    // The record's bytes as they stand (the last position not yet "A").
    QByteArrayView dati() const { return r_; }
    // The record's bytes with "A" at the last position and CR LF.
    QByteArray riga() const;
    // A whole record read back (tests and the read-back of a file): the text of
    // the positions.
    static QString campo(const QByteArray& riga, int posizione, int larghezza);

  private:
    QByteArray r_;
    Campi campi() { return Campi(r_.data()); }
};

// Writes the text into `d` as testo() writes it into a record: at most
// `larghezza` bytes, blanks left where the text is shorter.
void Codifica(char* d, int larghezza, QStringView valore);

// A text already made into the bytes of a field of `N` positions (trimmed, in
// the code page, blank-filled): kept with a row that is written many times.
template <int N>
struct Campo {
    std::array<char, N> byte;
    Campo() { byte.fill(' '); }
    explicit Campo(QStringView valore) : Campo() { Codifica(byte.data(), N, valore); }
    QByteArrayView vista() const { return QByteArrayView(byte.data(), N); }
};

// The file of one run, written beside its name.
class File {
  public:
    File() = default;
    ~File();  // removes the half-written file when Chiudi did not run
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // Starts the file beside its name; throws InfrastructureError.
    void Apri(const QString& percorso);
    void Scrivi(const Record& r);
    // Starts the next record in place at the end of the file's block: blank, the
    // type at position 1, "A" and CR LF after its last position. Its fields are
    // written through the result, before its last position, until the next call of
    // Nuovo or Scrivi; a record filled there is never copied.
    Campi Nuovo(char tipo, int lunghezza = kLunghezza);
    // Closes the file and puts it in the place of its name; throws InfrastructureError.
    void Chiudi();
    qint64 Righe() const { return righe_; }

  private:
    QString percorso_, accanto_;
    std::unique_ptr<QFile> f_;
    QByteArray buffer_;
    qint64 righe_ = 0;
    qint64 scritti_ = 0;  // bytes handed to the system so far
    void svuota();
};

// A whole number as digits with a leading minus when negative.
QByteArray Intero(qint64 n);
// The whole number digits with leading zeros in the width (n >= 0).
QByteArray Zeri(qint64 n, int larghezza);

}  // namespace Tracciato
