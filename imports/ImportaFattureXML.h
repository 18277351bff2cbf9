#pragma once
// The body's own invoices and credit notes brought in from a folder of
// electronic-invoice files. Two phases: Elabora reads every file of the folder
// (in name order) through the electronic-invoice reader, the first body of
// each, and writes one work-table row per VAT summary line, with its VAT code,
// its customer and its marks; Importa writes the rows without errors as
// documents (one per kind and number) through the sales-document engine and
// their customers through the party record, in one transaction that no
// question interrupts. Any stop of Importa leaves nothing written.

#include "common/values/Amount.h"

#include "invoices/claRicevute.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class ImportaFattureXML {
  public:
    struct Riga {
        int ID = 0;
        QString NomeFile;
        QString CodiceFiscale, Denominazione, RagSoc, Presso, Indirizzo, CAP, Localita, Provincia, IdPaese;
        QString PartitaIVA, Telefono, Fax, Email, Pec, CodiceSDI, CodiceUfficio;
        qint64 NumeroFattura = 0;
        QDate DataFattura;
        QString TipoDocumento, Descrizione, DescrizioneRighe, ModalitaPagamento, CodicePrestazione;
        Amount Imponibile, AliquotaIVA, Totale, Arrotondamento;
        QString Natura, RiferimentoNormativo, CodIVA;
        Amount Imposta;
        QString EsigibilitaIVA;
        int Codice = 0;
        bool FlNew = false, FlErr = false;
        QString Nota;
    };

    struct Parametri {
        int IvaReg = 0;
        QString Categoria;
        int CassaMastro = 0, CassaConto = 0, CassaPartita = 0;  // Partita 0: none
        QString Prestazione;                                    // "Prestazione (F9)"
        QString CodPag;
    };

    static inline const QString TabellaLavoro = QStringLiteral("TmpFatture");
    static inline const QString DefinizioneLavoro = QStringLiteral("TmpFattureXML");

    // Reads the files of the folder. The reader's refusal of a file asks
    // "…Continuo?": No stops (false, Errore empty). False with the reason in
    // Errore when no file gave a document, or for a number too large to store.
    // True otherwise: the rows in Righe() and in the work table.
    [[nodiscard]] bool Elabora(const QString& cartella, QString& Errore);

    const QVector<Riga>& Righe() const { return righe_; }
    bool InErrore() const;
    bool MancaPrestazione() const;
    int FileLetti() const { return fileLetti_; }
    Amount Totale() const { return totale_; }
    QString Didascalia() const;

    // Writes the rows without errors, with the numbers the work table holds now.
    // The confirmation and the sequence questions come before the transaction.
    // True only when it committed; otherwise Msg holds the reason (empty after a No).
    [[nodiscard]] bool Importa(const Parametri& p, QString& Msg, QString& Log);

  private:
    // A document to write: the row that opens it, its header and rows.
    struct Documento {
        const Riga* prima = nullptr;
        claRicevute testa;
        QVector<RigaRicevuta> righe;
    };
    // The steps of Importa.
    bool PreparaDocumenti(const Parametri& p, QVector<Documento>& documenti, QString& log,
                          QString& Msg) const;
    static claRicevute TestaDocumento(const Riga& r, const Parametri& p, const QString& tipo);
    static std::optional<int> ScriviCliente(const Riga& r, const Parametri& p, QHash<QString, int>& creati,
                                            QString& Msg);

    void ScriviTabellaLavoro();
    bool RileggiNumeri(QString& Msg);

    QVector<Riga> righe_;
    int fileLetti_ = 0;
    Amount totale_;
};
