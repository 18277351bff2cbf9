#pragma once
// The CU certificate of one income year: the body that withheld the taxes, its
// representative and intermediary, and the payees. One object lives for one
// run of a certificate command: it is filled, checked, then handed to the
// writer of a layout year (GeneraCU2015 ... GeneraCU2025: the telematic file
// and its companion CSV) or to the print (StampaCU). ControllaCU2016 reads a
// file written earlier back into the work table TmpCU.
//
// A file and its CSV are written beside their names and put in place only when
// both are complete: a refusal or an error leaves no file and an earlier one
// intact. Amounts are written with a decimal comma whatever the machine's locale.

#include "common/report/LavoroStampa.h"
#include "withholding/claCUDettagli.h"

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

namespace db {
class Connection;
}

class claCU {
  public:
    QString CodiceFiscale;
    QString Denominazione;
    QString Comune;
    QString Provincia;
    QString Indirizzo;
    QString Cap;
    QString Telefono;
    QString email;
    QString RappCodiceFiscale;
    QString RappCognome;
    QString RappNome;
    int RappCarica = 0;
    int EventiEcz = 0;  // 0: no exceptional event
    QString CodiceAttivita;
    QDate DataFirma;
    QString CodiceFiscaleIntermediario;  // empty when the body sends the file itself
    QDate DataImpegno;
    claCUDettagli Dettagli;

    // The checks every writer runs before it opens its files, with the income
    // year of the layout (0 for the 2015 one): the problems found, one a line,
    // empty when there is none. Unset: Controlli. Tests put their own.
    std::function<QString(claCU&, int anno)> Verifica;
    // Shows the print job of StampaCU (the window runs it in the report viewer).
    std::function<void(const LavoroStampa&)> MostraStampa;

    // The files of each layout year: true when both the file and its CSV were
    // written. The layouts up to 2017 know no substitute submission.
    bool GeneraCU2025(const QString& FilePath, bool flSostituzione);
    bool GeneraCU2024(const QString& FilePath, bool flSostituzione);
    bool GeneraCU2023(const QString& FilePath, bool flSostituzione);
    bool GeneraCU2022(const QString& FilePath, bool flSostituzione);
    bool GeneraCU2021(const QString& FilePath, bool flSostituzione);
    bool GeneraCU2020(const QString& FilePath, bool flSostituzione);
    bool GeneraCU2019(const QString& FilePath, bool flSostituzione);
    bool GeneraCU2018(const QString& FilePath, bool flSostituzione);
    bool GeneraCU2017(const QString& FilePath);
    bool GeneraCU2016(const QString& FilePath);
    bool GeneraCU2015(const QString& FilePath);
    // The writer of a layout year from 2015 to 2025 (the ones above call it).
    bool GeneraCU(int AnnoTracciato, const QString& FilePath, bool flSostituzione);

    // Fills TmpCU with the body and the payees and hands the certificate print
    // of the income year (2014 to 2024) to MostraStampa. False when the table
    // cannot be made or the year has no layout ("Esercizio non previsto!").
    bool StampaCU(int Anno, db::Connection& tmpCnn);
    // The checks of the certificate data for the income year (2024 for the 2025
    // layout): the findings, each on its line, empty when the certificate may go.
    // Completes the fields that follow from others; a second run gives the same.
    QString Controlli(int Anno);
    // Reads a CU file back into TmpCU, one row per H record, by the layout named
    // in its record A. A missing or malformed file leaves TmpCU as it was.
    void ControllaCU2016(const QString& FilePathName, db::Connection& tmpCnn);

    // A cell or a field that cannot be written: the writer reports it and writes
    // nothing.
    class ErroreCampo : public std::runtime_error {
      public:
        explicit ErroreCampo(const QString& testo) : std::runtime_error(testo.toStdString()), testo_(testo) {}
        const QString& testo() const { return testo_; }

      private:
        QString testo_;
    };

    // Overwrites Record from column Posizione (1-based) with at most Lunghezza
    // characters of Valore (all of them when Lunghezza < 1), never beyond the
    // end of the record.
    static void ScriviCampo(QString& Record, const QString& Valore, int Posizione, int Lunghezza);
    // The 24-character cells of a field of the variable part (empty for an
    // empty "AN" value). Throws ErroreCampo for a value longer than its cell, a
    // character outside Windows-1252 or a type that does not exist.
    static QString SetCampo(const QString& CodiceCampo, const QString& Tipo, const QString& Valore);
    // An amount as the files write it: "###########0.00" with a decimal comma.
    static QString Importo(const Amount& a);

    // Drops and makes TmpCU again, empty; false after saying why.
    static bool CreaTmpCU(db::Connection& tmpCnn);
};
