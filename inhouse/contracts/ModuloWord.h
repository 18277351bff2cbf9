#pragma once
// A word-processing template (.docx) filled in place of the office program: the
// results of its legacy text form fields (FORMTEXT) replaced by name, the cells
// of a table written (rows added by copying the last one), and the filled copy
// written as a new file beside nothing else of the template changed.

#include "common/excel/ZipXml.h"

#include <QString>
#include <memory>

class ModuloWord {
  public:
    // The template's bytes (a file or a resource of the program); null with the
    // reason when it is not a readable document.
    static std::unique_ptr<ModuloWord> Apri(const QString& modello, QString* errore);
    ~ModuloWord();

    // The result of the form field of that exact name replaced by the value;
    // false when the document has no such field.
    bool ImpostaCampo(const QString& nome, const QString& valore);
    // Every field of a base name (base + "1", base + "2", ... up to 100), up to
    // the first counter that has none.
    void ImpostaCampi(const QString& base, const QString& valore);
    // The result text of a field (for the checks of the tests).
    QString Campo(const QString& nome) const;

    // Makes current the first table whose first cell holds the text (without
    // regard to case); false when none does.
    bool TrovaTabella(const QString& testo);
    int RigheTabella() const;
    // Writes a cell of the current table (row and column from 1); a row past the
    // last is added by copying the last one, emptied. Line breaks in the text
    // become line breaks of the cell.
    void ScriviCella(int riga, int colonna, const QString& testo);
    QString Cella(int riga, int colonna) const;

    // Writes the filled document to a new file (replacing one there).
    bool Salva(const QString& destinazione, QString* errore);

  private:
    ModuloWord() = default;
    xmlNode* riga(int r) const;
    xmlNode* cella(int r, int c) const;

    QByteArray modello_;
    ZipXml::Documento doc_;
    xmlNode* tabella_ = nullptr;
};
