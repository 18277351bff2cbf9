#pragma once
// The prints of the second print window that fill an Excel template instead of
// previewing a report (the statements by balance codes, the economic budget):
// the template found by Globale::PercorsoModelloExcel, its named cells written,
// the workbook saved as a new .xlsx in a private temporary folder and handed to
// the desktop's program, never saved over the template.
//
// A name the template lacks does not stop the filling: the names that could not
// be written are collected and shown together, in the text window, when the
// workbook is handed over. Nothing is written to disk before then, so a run that
// stops on the way leaves nothing behind.

#include "common/excel/ModelloExcel.h"
#include "common/values/Amount.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace StampeGenerali {

// Writes importo × moltiplicatore into the cell of a defined name. False when
// the name is missing from the workbook (its line "Voce non trovata (name)"
// added to mancanti) or cannot be written (a line naming the reason).
bool ImpostaVoceExcel(ModelloExcel& libro, const QString& nome, const Amount& importo, int moltiplicatore,
                      QStringList* mancanti);

class CompilaModello {
  public:
    // Opens the template of a base name; false after showing its path and the
    // reason (missing, not an OOXML workbook).
    bool Apri(const QString& nomeBase);
    // A name the template must have: false after the general error message.
    bool ImpostaRichiesto(const QString& nome, const QVariant& valore);
    // An amount into a named cell (ImpostaVoceExcel), a missing name collected.
    bool Imposta(const QString& nome, const Amount& importo, int moltiplicatore = 1);
    // Adds to the amount this run already wrote into the name (none: 0).
    bool Aggiungi(const QString& nome, const Amount& importo);
    // Empties the cell of a name (a balance-sheet code without balances).
    void Svuota(const QString& nome);

    const QStringList& Mancanti() const { return mancanti_; }
    // Saves the workbook as a new .xlsx and opens it; the lines of the names not
    // written are shown first. False after telling why.
    bool Consegna(QString* percorso = nullptr);

  private:
    QString nomeBase_;
    ModelloExcel libro_;
    QHash<QString, Amount> scritti_;
    QStringList mancanti_;
};

}  // namespace StampeGenerali
