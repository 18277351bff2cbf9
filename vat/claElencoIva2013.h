#pragma once
// The communication of VAT-relevant operations of the years 2012 to 2017 in its
// aggregated form: one row per party and quadro ("FA" invoices, "SA" operations
// without invoice, "BL" non-resident parties without identifiers) with counters
// and totals, the checks of the parties' identifiers while the documents are
// added, the modules and the file of 1,898-character records (A, B, C, E, Z), and
// the reading of such a file back into TmpFileECF.
//
// The rows are kept in memory in the order they were first made and written to
// the work table TmpECF by SalvaTabella (the print reads it) and by Elabora.

#include "common/values/Amount.h"

#include <QHash>
#include <QString>
#include <QVector>

class claElencoIva2013 {
  public:
    // Recreates TmpECF (says "Errore: ..." when it cannot); the year is the run's.
    claElencoIva2013();

    QString MsgErr;  // the messages of the last Elabora, each followed by CR LF

    struct Riga {
        QString Ordinamento;
        qint32 Modulo = 0;
        QString Quadro;
        qint32 CliFor = 0;
        QString CodiceFiscale, PartitaIVA, Provincia;
        bool FlErrCF = false, FlErrPIVA = false;
        QString Nota;
        qint32 FA004 = 0, FA005 = 0;
        Amount FA007, FA008, FA009, FA010, FA011, FA012, FA013, FA014, FA015, FA016;
        qint32 SA002 = 0;
        Amount SA003;
        Amount BL003001, BL003002, BL006001, BL006002;
        Amount ImponibileOut, ImpostaOut;
    };

    bool Azzera();
    // One document: 0 active invoice, 1 passive invoice, 2 and 3 variation notes of
    // the active and passive side, 4 operation without invoice. A non-empty Nota
    // excludes it. False after an error or a refused San Marino purchase (said).
    bool AddDoc(int TipoDoc, qint32 CliFor, const QString& Provincia, const QString& CodiceFiscale,
                const QString& PartitaIVA, const Amount& ImponibileEsenteNonImponibile, const Amount& Imposta,
                const Amount& ImponibileIvaNonEsposta, const QString& Nota, bool flRaggruppa);
    // Writes the rows to TmpECF; false after saying why.
    bool SalvaTabella();
    // Checks, modules and the file; false with the reasons in MsgErr (no file then).
    bool Elabora(const QString& FilePath, const QString& CodiceFiscaleIntermediario, qint32 NumCAF,
                 const QString& TipoImpegno, const QString& DataImpegno);
    // Reads a file back into TmpFileECF and says how it went; the rows read.
    bool ControllaFile(const QString& FilePathName);

    const QVector<Riga>& Righe() const { return righe_; }
    int Anno() const { return anno_; }
    bool creata() const { return creata_; }

  private:
    int anno_ = 0;
    bool creata_ = false;
    bool errCF_ = false, errPIVA_ = false;
    QVector<Riga> righe_;
    QHash<QString, int> indice_;
    // Raised by every document added; the version whose rows and modules TmpECF
    // holds (-1 when it holds other values).
    qint64 versione_ = 0, versioneTabella_ = -1;
};
