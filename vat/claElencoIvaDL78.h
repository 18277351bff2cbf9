#pragma once
// The communication of VAT-relevant operations of the years 2010 and 2011: the
// operations of the year with customers and suppliers in the work table TmpECF,
// the thresholds and the reasons of exclusion, the checks of the body's data and
// of the parties' identifiers, and the file of fixed-width records (header, one
// record per included operation, trailer).
//
// AddOperazione keeps the operations in memory (equal keys summed); AggOperazioni
// applies the thresholds and writes the work table for the print; Elabora writes
// the file from the same operations any number of times.

#include "common/values/Amount.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class claElencoIvaDL78 {
  public:
    // Recreates TmpECF (says "Errore: ..." when it cannot); the year is the run's.
    claElencoIvaDL78();

    QString MsgErr;  // the messages of the last Elabora, each followed by CR LF

    bool Azzera();
    bool AddOperazione(const QString& TipoRecord, qint32 NumReg, qint32 CliFor, const QString& CodiceFiscale,
                       const QString& PartitaIVA, const QDate& DataOperazione, const QString& NumDoc,
                       const Amount& TotaleImporto, const Amount& TotaleImposta, int Tipologia,
                       const QString& MotivoEsclusione, const Amount& TotaleContratto, qint32 NumNV,
                       const std::optional<QDate>& DataFat, qint32 NumFat, const Amount& ImportoFat,
                       const Amount& ImpostaFat, const QString& CreditoDebito);
    // Thresholds and exclusions; writes the work table.
    bool AggOperazioni();
    // Checks and writes the file; false with the reasons in MsgErr. Missing
    // registry data of non-resident parties leave a complete file and false.
    bool Elabora(const QString& FilePath, const QString& CodiceFiscaleIntermediario, qint32 NumCAF,
                 const QString& TipoImpegno, const QString& DataImpegno);

    int Anno() const { return anno_; }
    bool creata() const { return creata_; }
    // The operations held, in the order they were first recorded.
    struct Operazione {
        QString TipoRecord;
        qint32 NumReg = 0;
        QString NumDoc;
        qint32 CliFor = 0;
        QString CodiceFiscale, PartitaIVA;
        bool FlErrCF = false, FlErrPIVA = false, FlEscluso = false;
        QString MotivoEsclusione, Nota;
        QDate DataOperazione;
        QString Tipologia;
        Amount TotaleImporto, TotaleImposta, Totale, TotaleContratto;
        qint32 NumNV = 0;
        QDate DataFat;
        qint32 NumFat = 0;
        Amount ImportoFat, ImpostaFat;
        QString CreditoDebito;
    };
    const QVector<Operazione>& Operazioni() const { return righe_; }

  private:
    bool creaTabella();
    void scriviTabella();

    // The key under which equal operations are summed.
    struct Chiave {
        QString tipo;
        qint32 numReg, cliFor;
        qint64 giorno;
        int tipologia;
        bool operator==(const Chiave&) const = default;
        friend size_t qHash(const Chiave& k, size_t seed = 0) {
            // The record type by its first character (its whole text decides equality).
            return qHashMulti(seed, k.tipo.isEmpty() ? char16_t(0) : k.tipo.front().unicode(), k.numReg,
                              k.cliFor, k.giorno, k.tipologia);
        }
    };
    // The outcome of the checks of a fiscal code and VAT number as given.
    struct Controllo {
        bool errPIVA = false, errCF = false;
        QString nota;
    };

    int anno_ = 0;
    bool creata_ = false;
    bool errore_ = false;
    QVector<Operazione> righe_;
    QHash<Chiave, qsizetype> indice_;  // key -> place of its row plus one
    QHash<std::pair<QString, QString>, Controllo> controlli_;
};

// Moved as bytes when the list of operations grows (texts, dates and amounts only).
Q_DECLARE_TYPEINFO(claElencoIvaDL78::Operazione, Q_RELOCATABLE_TYPE);
