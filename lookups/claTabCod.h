#pragma once
// One row of a simple code table (Codice, Descrizione), found by table name and
// code. The names accepted are a closed list; nothing else reaches a statement.

#include <QString>

namespace db {
class Connection;
}

class claTabCod {
  public:
    int Codice = 0;
    QString Descrizione;

    QString ID() const { return id_; }
    // Only the first assignment takes effect.
    void ID(const QString& v) {
        if (id_.isEmpty()) id_ = v;
    }

    enum class EsitoCerca { Trovato, NonTrovato, TabellaSconosciuta, Errore };
    // Loads the row of Tabella with this code, whatever its validity years. Not
    // found: Codice 0 and an empty description. An unknown table shows "Attenzione:
    // la tabella specificata non esiste!" and leaves the fields; a failed search
    // shows nothing.
    [[nodiscard]] EsitoCerca Cerca(const QString& Tabella, int Codice, db::Connection* cn = nullptr);

    // The tables Cerca accepts.
    static bool TabellaAmmessa(const QString& Tabella);

  private:
    QString id_;
};
