#pragma once
// The check of the files the program ships for its prints (reports/ in the
// sources, built into the program): every layout opens with the report engine,
// every workbook template with the template filler. The build's tests run it on
// the shipped files, so a file that does not open never reaches a user.

#include <QString>
#include <QStringList>

namespace FileProgramma {

// The problems of the print files of a folder, one text per file naming it and
// saying why; empty when every file opens. A file of a kind that has no check is
// reported too: nothing ships unchecked.
QStringList Verifica(const QString& cartella);

}  // namespace FileProgramma
