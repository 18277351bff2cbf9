#pragma once
// The import of contracts from a CSV file whose first row names the columns: the
// file is read by the shared CSV loader within its limits, every row is checked
// before anything is written, the replace questions are all asked before the
// write, and the write runs in one transaction that asks nothing. A refused file
// writes nothing.

#include <QString>

namespace db {
class Connection;
}

class ImportaCIGdaCSV {
  public:
    enum class Esito { Annullato, Rifiutato, Importato };
    struct Risultato {
        Esito esito = Esito::Annullato;
        int Scritti = 0;    // contracts added or replaced
        int Mantenuti = 0;  // existing contracts the user kept
    };
    // Imports the file, asking through the prompt: unrecognised columns, the
    // confirmation, the replacement of each existing contract. Errors of the file
    // are shown (the row checks in the text window) and give Rifiutato; a database
    // error of the write rolls back and is thrown naming the file row.
    static Risultato Importa(db::Connection& c, const QString& file);

    // The recognised column names, in the order of their fields.
    static const QStringList& NomiColonne();
};
