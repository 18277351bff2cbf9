#pragma once
// The documents of one owner (a record's code, or a subject): the list of the
// attached files, where the user adds, opens, describes, ties to a subject and
// deletes them. Callers that gather the files of printed records use Apri and
// Esporta without showing the window.

#include "body/widgets/FinestraTabella.h"
#include "lookups/claDocumento.h"

class GridRow;

class frmDocumenti : public FinestraTabella {
    Q_OBJECT
  public:
    explicit frmDocumenti(QWidget* parent = nullptr);

    // The rights of the user on Procedura, read by Apri.
    claAutorizzazione& Autorizza() { return aut_; }
    int CliFor = 0;
    QString Codice;
    QString CodiceBis;
    QString DocPathName;
    QString Procedura;
    QString Descrizione;

    // Reads the rights, lays out the window and lists the owner's documents.
    void Apri();
    // Copies each listed document into TmpPath under its name.
    void Esporta(const QString& TmpPath);
    // Copies the listed documents to the owner NuovoCodice.
    [[nodiscard]] bool Copia(const QString& NuovoCodice);
    // Adds one document (empty PathName: the file dialog) and lists it.
    [[nodiscard]] claDocumento::EsitoNuovo Nuovo(const QString& PathName, const QString& NuovoCodice,
                                                 QString& NomeFile);

    bool Toolbar_ButtonClick(const QString& chiave) override;

    void dbgDocumenti_InitializeRow(GridRow& r, bool reInit);
    void dbgDocumenti_ClickCellButton(GridRow& r, const QString& chiave);
    void dbgDocumenti_DoubleClickRow(GridRow& r);
    void dbgDocumenti_BeforeRowsDeleted(bool& displayPrompt);

  private:
    ProprietarioDocumenti proprietario() const;
    void carica();
    void elimina();
    bool preparata_ = false;
    bool senzaConferma_ = false;
};
