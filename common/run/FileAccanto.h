#pragma once
// A file written beside its destination under a new name and put in its place
// only by conferma(), when the whole content is there: a failed or abandoned
// write leaves the old file (or none) at the destination, never half a file.
// The new file is owner-only from its first byte. It is not synced to disk: it
// serves files that can be made again (a download, a transformed view, a copy
// of an answer); the installation's own data goes through
// FilePrivati::Sostituisci, which syncs.

#include <QString>
#include <QTemporaryFile>

class FileAccanto {
  public:
    explicit FileAccanto(const QString& destinazione);
    FileAccanto(const FileAccanto&) = delete;
    FileAccanto& operator=(const FileAccanto&) = delete;
    // Drops the new file unless conferma() put it in place.
    ~FileAccanto() = default;

    // Creates the new file beside the destination; false with errore().
    bool apri();
    // Appends bytes; false when not all of them were written (errore() says why).
    bool scrivi(const char* dati, qint64 lunghezza);
    bool scrivi(const QByteArray& dati) { return scrivi(dati.constData(), dati.size()); }
    // Renames the complete file over the destination; false with errore(), the
    // destination left as it was.
    bool conferma();
    // Drops what was written; the destination is left as it was.
    void annulla();

    bool fallito() const { return !errore_.isEmpty(); }
    const QString& errore() const { return errore_; }
    const QString& destinazione() const { return destinazione_; }
    // The new file's path once open, for a writer that writes a file by its name
    // (the workbook library): what it writes there is put in place by conferma().
    QString percorso() const { return file_.fileName(); }

  private:
    QString destinazione_;
    QTemporaryFile file_;
    QString errore_;
};
