#pragma once
// Filling an Excel template: values written into the cells that the template's
// defined names point at or into cells of a sheet by row and column, everything
// else of the template kept as it is (styles, formulas, other sheets). The
// workbook recalculates when opened.

#include "common/values/Amount.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

class ModelloExcel {
  public:
    ModelloExcel();
    ~ModelloExcel();
    ModelloExcel(ModelloExcel&&) noexcept;
    ModelloExcel& operator=(ModelloExcel&&) noexcept;

    // Reads the template (.xlsx); false with the reason in errore when it cannot.
    bool Apri(const QString& modello, QString* errore = nullptr);
    bool EsisteNome(const QString& nome) const;
    // Puts a value in the cell of a defined name: an Amount, a number, a date or
    // a text; a null value empties the cell. False when the name is unknown.
    bool Imposta(const QString& nome, const QVariant& valore);
    // The same for the cell of a sheet (by name, without case) at a row and a
    // column, both from 0. False when the template has no such sheet.
    bool ImpostaCella(const QString& foglio, int riga, int colonna, const QVariant& valore);
    // Writes the filled workbook; an existing file is replaced.
    bool Salva(const QString& destinazione, QString* errore = nullptr);

  private:
    struct Dati;
    std::unique_ptr<Dati> d_;
};
