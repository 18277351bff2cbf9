#pragma once
// The fixed-width treasury export ("T2000"): records of exactly 400 characters
// and CR LF, in Windows-1252, appended to a text file; eleven layouts, six for
// payment orders (types 0, 1, 4 "B", 4 "D", 4 "I", 6) and five for collection
// orders (0, 1, 4 "D", 4 "V", 6). One object serves one export: it reads the
// institute, body and bank codes of the settings when created (warning when one
// is missing) and writes one order at a time, or one file per collection order
// of a range.
//
// An order's export either writes all its records or leaves the file as it was
// before the call (a file the call created is removed). Every layout starts
// again from its zeros and blanks for each order, so no value of another order
// reaches a record. A value that does not fit its field (text in a numeric
// field, a negative amount, more digits than the field holds) fails the order's
// export with a message naming the field and the order.

#include "treasury/claT2000Campi.h"

#include <QFile>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class claT2000 {
  public:
    // Layouts, in the order the records of an order are written.
    enum Tracciato { M0, M1, M4B, M4D, M4I, M6, R0, R1, R4D, R4V, R6, NumeroTracciati };

    claT2000();
    ~claT2000();
    claT2000(const claT2000&) = delete;
    claT2000& operator=(const claT2000&) = delete;

    claT2000Campi& Campi(Tracciato t) { return tracciati_[t]; }
    long CodiceIstituto() const { return cist_; }
    long CodiceEnte() const { return cent_; }
    const QString& CodiceAbi() const { return cabi_; }
    // The list number written in NDST (set by an export for a list).
    int Distinta = 0;

    // The text of a field from a value: an alphanumeric field takes the text
    // trimmed and cut to its length; a numeric one the number zero-padded to its
    // length, with its implied decimals and no separator. nullopt when the value
    // does not fit (the field is then left at its starting text).
    static std::optional<QString> Formatta(const claT2000Campo& Campo, const QVariant& Valore);
    // Sets the field; false (with the field at its starting text) when the value does not fit.
    bool ImpostaCampo(claT2000Campo& Campo, const QVariant& Valore);
    // Lays the layout out as one record and appends it to the open file; false when not written.
    bool ScriviRecord(const claT2000Campi& Campi);
    // The record of a layout as it would be written (400 bytes, no line end; a
    // control character of a value is a blank, so no position shifts).
    static QByteArray Record(const claT2000Campi& Campi);

    // Lets the user choose the export file, proposing NomeFile; it must end in
    // ".txt" ("Il nome indicato non è corretto!" otherwise). An existing file of
    // that name is emptied, since the export appends. False when cancelled or refused.
    static bool TrovaNomeFile(QString& NomeFile);

    enum class Esito { Scritto, NonTrovato, Fallito };
    // Appends the records of payment (collection) order Serie/NumReg of the
    // current year. With flDistinta the list number becomes the order's list.
    // Shows "File '...' generato correttamente" on success (unless NoMsgBox); an
    // order not found writes nothing and shows nothing.
    Esito EsportaMandato(const QString& NomeFile, int Serie, int NumReg, bool flDistinta,
                         bool NoMsgBox = false);
    Esito EsportaReversale(const QString& NomeFile, int Serie, int NumReg, bool flDistinta, bool NoMsgBox);
    // True only when the order's records were written.
    bool AggiungiMandato(const QString& NomeFile, int Serie, int NumReg, bool flDistinta) {
        return EsportaMandato(NomeFile, Serie, NumReg, flDistinta) == Esito::Scritto;
    }
    bool AggiungiReversale(const QString& NomeFile, int Serie, int NumReg, bool flDistinta, bool NoMsgBox) {
        return EsportaReversale(NomeFile, Serie, NumReg, flDistinta, NoMsgBox) == Esito::Scritto;
    }
    // One file per collection order NumRegIni..NumRegFin of the series in a chosen
    // folder ("Reversale_<n>_<serie>_<anno>.txt"), each replaced if present; a
    // number without an order is passed over. False when cancelled or at the
    // first order that fails.
    bool AggiungiReversali(int Serie, int NumRegIni, int NumRegFin);

  private:
    struct Ordine;
    Esito esporta(bool mandato, const QString& NomeFile, int Serie, int NumReg, bool flDistinta,
                  bool NoMsgBox);
    bool scriviMandato(const Ordine& o, QString& errore);
    bool scriviReversale(const Ordine& o, QString& errore);
    void inizio(Tracciato t, bool mandato, int NumReg, int sub, int tipoRecord);
    bool imposta(Tracciato t, const QString& campo, const QVariant& valore, QString& errore,
                 const QString& ordine);

    claT2000Campi tracciati_[NumeroTracciati];
    long cist_ = 0, cent_ = 0;
    QString cabi_;
    std::unique_ptr<QFile> file_;
};
