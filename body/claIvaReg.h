#pragma once
// One VAT register (TabIvaReg) and the services on its protocol sequence: within
// one register and one year the protocol numbers of the journal heads
// (PrimaNotaTesta.NumProt) and of the invoices and credit notes (Ricevute.NumReg,
// Tipo "F" or "N") form one sequence.
//
// Every value a caller gives reaches the statements as a bound value. A database
// error shows the common error message; the checks then answer "not valid".

#include <QDate>
#include <QString>

namespace db {
class Connection;
struct Istruzione;
}  // namespace db

class claIvaReg {
  public:
    int Codice = 0;
    QString Descrizione;
    QString FlagCF;

    explicit claIvaReg(db::Connection* cn = nullptr) : cn_(cn) {}

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    [[nodiscard]] EsitoCerca Cerca(int Codice);

    // The highest protocol number of the register's sequence in the year; 0 when empty.
    qint64 LastNumProt(int Anno, int Registro);
    // The latest protocol date of the sequence; 1 January of the year when empty.
    QDate LastDataProt(int Anno, int Registro);
    // The highest NumProt of the year's journal heads without register; 0 when none.
    qint64 LastNumProtNoIva(int Anno);

    // The next protocol number of the register in the year, taken through the
    // data layer's counter so that two workstations never receive the same one.
    // Call it inside the transaction that saves the registration: a rollback gives
    // the number back. Registro 0 numbers the heads without register after the
    // highest one stored (a deleted last number is given again).
    qint64 ProssimoNumProt(int Anno, int Registro);

    // Whether protocol number NumProt dated DataProt fits the register's sequence.
    // Messages (errors and warnings) are appended to Msg, each with a line break.
    [[nodiscard]] bool ProtIsValid(int Anno, int Registro, qint64 NumProt, const QDate& DataProt, bool Nuovo,
                                   qint64 NumReg, qint64 NumFat, QString& Msg);
    // The one read ProtIsValid runs for these values.
    static db::Istruzione LetturaProtVicini(int Anno, int Registro, qint64 NumProt, qint64 NumFat);
    // Whether document NumDoc of party CliFor on side FlagCF is not registered
    // twice in the year's journal.
    [[nodiscard]] bool DocIsValid(int Anno, const QString& FlagCF, qint64 CliFor, const QString& NumDoc,
                                  const QDate& DataDoc, bool Nuovo, qint64 NumReg, QString& Msg);

    // True when some journal head or document carries the register (any year);
    // true also when the read fails, so that an unreadable register counts as used.
    bool RegistroMovimentato(int Registro);

  private:
    db::Connection& cn();
    db::Connection* cn_;
};
