#pragma once
// Customer invoices read from a workbook, one sheet row per invoice row;
// consecutive rows with the same invoice number make one invoice. Two phases:
// Elabora reads the first sheet (first row the headers) and checks every row,
// matching its party by fiscal code; Importa writes the parties and the invoices
// in one transaction on the entity connection, through the party record and the
// sales-document engine, after every question has been answered. Any stop rolls
// the whole run back and names the sheet row.

#include "common/values/Amount.h"

#include "invoices/claRicevute.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <optional>

class ImportaFattureExcel {
  public:
    // One sheet row as read and checked.
    struct Riga {
        int ID = 0;          // the row's key in the work table, from 1 in the order read back
        int RigaFoglio = 0;  // the row's number in the sheet (the headers are row 1)
        QString CodiceFiscale, Denominazione, RagSoc, Presso, Indirizzo, CAP, Localita, Provincia, IdPaese;
        QString PartitaIVA, Telefono, Fax, Email, Pec, PecFattura, CodiceSDI, CodiceUfficio;
        int NumeroFattura = 0;
        QDate DataFattura;
        QString ContoCassa;
        QDate DataIncasso;
        QString Descrizione, CodicePrestazione;
        Amount Imponibile;
        QString CodIVA;
        Amount Imposta;
        int Codice = 0;  // the matched party; -1 for a party to be created
        bool FlNew = false, FlErr = false;
        QString Nota;  // error lines, then warnings, each ending with CR LF
    };

    // What the window's parameter frame gives the posting.
    struct Parametri {
        int IvaReg = 0;                          // "Registro IVA"
        int Mastro = 0, Conto = 0, Partita = 0;  // "Conto Anagrafico" (Partita 0: none)
        QString Categoria;                       // "Categoria Anagrafica"
        QString ContoCassa;                      // "Conto Cassa", "Mastro.Conto.Partita"
        QString Prestazione;                     // "Prestazione (F9)"
        QString CodPag;                          // "Pagamento"
    };

    // The work table a load fills (the window's grid shows it, ordered by
    // NumeroFattura then ID), and the definition it is made from.
    static inline const QString TabellaLavoro = QStringLiteral("TmpFatture");
    static inline const QString DefinizioneLavoro = QStringLiteral("TmpFattureImporta");

    // Reads and checks the file. False with the message in Errore when the file
    // cannot be read, a header is unknown or a required column is missing: no
    // rows then. True otherwise, the rows (with their marks) in Righe() and in
    // the work table, made again.
    [[nodiscard]] bool Elabora(const QString& file, QString& Errore);

    const QVector<Riga>& Righe() const { return righe_; }
    QVector<Riga>& Righe() { return righe_; }
    bool InErrore() const;
    Amount Totale() const;
    // The sheet has that column (a work-table column of the same name).
    bool Presente(const QString& colonna) const { return colonne_.contains(colonna); }
    // Some row lacks a service code (the window asks for "Prestazione (F9)") or
    // a cash account.
    bool MancaPrestazione() const;
    bool MancaContoCassa() const;
    // The caption of the grid after a load.
    QString Didascalia() const;

    // Posts the rows of the last load, with the invoice numbers the work table
    // holds now (the grid lets the user change them). Questions (the confirmation, the sequence
    // question of each invoice) are asked through the prompt before the
    // transaction opens. True only when the posting completed; otherwise Msg
    // holds the reason (empty when the user said No) and nothing is written.
    // Log receives the lines of the posting.
    [[nodiscard]] bool Importa(const Parametri& p, QString& Msg, QString& Log);

  private:
    // The steps of Importa.
    bool ControllaSequenze(const Parametri& p, QString& Msg) const;
    std::optional<int> ScriviParte(const Riga& r, const Parametri& p, QHash<QString, int>& creati,
                                   QString& Msg) const;
    std::optional<claRicevute> TestaFattura(const Riga& r, const Parametri& p, int cliFor,
                                            QString& Msg) const;
    static QString rigaFoglio(const Riga& r);

    void ScriviTabellaLavoro();
    // The invoice numbers of the work table taken into the rows; false with the
    // message when one is missing.
    bool RileggiNumeri(QString& Msg);

    QVector<Riga> righe_;
    QSet<QString> colonne_;  // the optional columns the sheet has
    QString file_;
};
