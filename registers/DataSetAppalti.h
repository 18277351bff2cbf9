#pragma once
// The yearly procurement transparency dataset of the listed contracts: the
// checks of the tab's fields, the year's DataSetAppalti row, the XML document
// with the data errors found while building it, and its validation against the
// authority's schema "datasetAppaltiL190.xsd" (a print file: a copy in the
// report folder replaces the shipped one).

#include "common/values/Amount.h"

#include <libxml/tree.h>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <memory>

namespace db {
class Connection;
}

struct DatiDataSetAppalti {
    int Anno = 0;
    QString DenominazioneEnte, CodiceFiscaleEnte;
    QString Titolo, Abstract, Url;
    QDate DataIns, DataAgg;  // null when the field is not a date
    bool UsaPartitaIVA = false;
};

class DataSetAppalti {
  public:
    using Documento = std::unique_ptr<xmlDoc, void (*)(xmlDoc*)>;

    // The first refusal of the fields, or empty (contratti: how many are listed).
    static QString Controlla(const DatiDataSetAppalti& d, int contratti);
    // Creates or updates the year's row from the fields, in one transaction.
    static void SalvaRiga(db::Connection& c, const DatiDataSetAppalti& d);
    // The document of the contracts IdCIG, in that order; the data errors, each
    // followed by CR LF, in errori.
    static Documento Costruisci(db::Connection& c, const QVector<int>& IdCIG, const DatiDataSetAppalti& d,
                                QString& errori);
    // Validation against the schema found as print files are; false with the
    // report in esito (a schema that cannot be found or read is a failure).
    static bool Valida(xmlDoc* doc, QString& esito);
    // The indented UTF-8 text of the document.
    static QByteArray Testo(xmlDoc* doc);
    // "1234.50": two decimals, a point, no grouping.
    static QString FormattaImportoXML(const Amount& a);
};
