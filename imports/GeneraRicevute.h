#pragma once
// Receipts ("R") from a sheet of collected payments, and passive receipts ("P")
// from a sheet of payments charged to persons: one implementation, the kind as
// data (the columns a sheet has, the checks, what a document takes from a row).
// Two phases: Elabora reads the first sheet (first row the headers), checks
// every row and finds its payer; Importa writes the payers and one document per
// row in one transaction on the entity connection, through the party record and
// the sales-document engine, after the confirmation. Any stop rolls the whole
// run back and names the row.

#include "common/values/Amount.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

class GeneraRicevute {
  public:
    enum class Tipo { Ricevute, Passive };
    explicit GeneraRicevute(Tipo tipo = Tipo::Ricevute) : tipo_(tipo) {}

    struct Riga {
        int ID = 0;  // the row's place among the rows loaded, from 1
        QString CodiceFiscale, Denominazione, RagSoc, Presso, Indirizzo, CAP, Localita, Provincia, Nazione;
        QString PartitaIVA, Telefono, Fax, Email, Pec;
        QDate DataNascita;
        QDate DataIncasso;  // the credit date (receipts) or the debit date (passive receipts)
        QString Descrizione, ContoCassa, CodicePrestazione;
        Amount Importo;
        int Codice = -1;
        bool FlNew = false, FlErr = false;
        QString Nota;
    };

    struct Parametri {
        int Mastro = 0, Conto = 0, Partita = 0;  // "Conto Anagrafico"
        QString ContoCassa;                      // "Conto Cassa", "Mastro.Conto.Partita"
        QString Categoria;
        int Serie = 0;        // "Serie"
        QString Prestazione;  // the service-code box
    };

    // The work table a load fills (the window's grid shows it, in the order of
    // the rows read back), and the definition of this kind it is made from.
    static inline const QString TabellaLavoro = QStringLiteral("TmpRicevute");
    QString DefinizioneLavoro() const {
        return passive() ? QStringLiteral("TmpRicevutePassive") : QStringLiteral("TmpRicevuteImporta");
    }
    // The work table's column of the date read (DataIncasso, or DataPagamento
    // for passive receipts).
    QString ColonnaData() const {
        return passive() ? QStringLiteral("DataPagamento") : QStringLiteral("DataIncasso");
    }

    // False with the message when the file cannot be read or lacks a required
    // column (no rows then); true with the rows and their marks, in Righe() and
    // in the work table, made again.
    [[nodiscard]] bool Elabora(const QString& file, QString& Errore);
    const QVector<Riga>& Righe() const { return righe_; }
    bool InErrore() const;
    // The sheet has the column that fills this work-table column.
    bool Presente(const QString& colonnaTabella) const;
    bool MancaPrestazione() const;
    bool MancaContoCassa() const;
    QString Didascalia() const;

    // Writes the documents of the last load (the confirmation asked first).
    // True only when committed; otherwise Msg holds the reason (empty when the
    // user said No) and nothing is written.
    [[nodiscard]] bool Importa(const Parametri& p, QString& Msg, QString& Log);

  private:
    void ScriviTabellaLavoro();
    bool passive() const { return tipo_ == Tipo::Passive; }
    bool presente(const QString& colonna) const { return posizioni_.value(colonna, -1) >= 0; }

    Tipo tipo_;
    QVector<Riga> righe_;
    QHash<QString, int> posizioni_;
    QString file_;
};
