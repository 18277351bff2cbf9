#pragma once
// One subject category of table TabCategorieCF, with its short display text and
// the report description kept in its tagged settings.

#include <QString>

namespace db {
class Connection;
}

class claTabCategorieCF {
  public:
    QString Codice;
    QString Descrizione;
    QString DescrizioneBreve;
    QString DatiXml;
    // The short description when there is one, else the description.
    QString DescrizioneSmart;
    // The text of the element DESCRIZIONE_CAT_REPORT of DatiXml.
    QString TagDescrizioneCatReport;

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Loads the category with that code; not found or failed: the fields are
    // cleared (DatiXml keeps its value).
    [[nodiscard]] EsitoCerca Cerca(const QString& Codice, db::Connection* cn = nullptr);
    // Empties every field but DatiXml.
    void Clear();
};
