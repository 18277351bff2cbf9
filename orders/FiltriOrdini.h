#pragma once
// The filters of the orders windows' search, kept as values: the search and the
// exports of the same list build their statements from them, every value bound.

#include "orders/TipoOrdine.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

struct FiltriOrdini {
    bool Vuota = false;  // the window's first search: nothing is found
    QDate DataDal, DataAl;
    int CliFor = 0;  // 0 = any
    // The cash account; Partita 0 = any.
    int Mastro = 0, Conto = 0, Partita = 0;
    QString Descrizione;  // part of the description, any case; empty = any
    int NumReg = 0;       // 0 = any
    std::optional<int> Serie;
    // The treasurer's provisional number (digits): the column equals it, begins
    // with it and "|", or has a line that begins with it and "|".
    QString Provvisorio;

    // The condition over the header table of the kind, from "Anno = ?" on, for
    // the year; each column prefixed with `prefisso` ("Mandati." where the
    // statement joins other tables). The values go to `valori`, in order.
    QString Condizione(int anno, const QString& prefisso, QVariantList& valori) const;
    // "SELECT * FROM <header table> WHERE <condition> ORDER BY Serie, NumReg".
    QString Select(const DescrizioneOrdine& tipo, int anno, QVariantList& valori) const;
};
