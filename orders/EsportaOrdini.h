#pragma once
// The exports of the order windows: the orders found by the search to an Excel
// workbook, and one order to the treasurer's T2000 file.

#include "orders/TipoOrdine.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

// The filters of the order windows' search, as values.
struct FiltroRicercaOrdini {
    bool Vuota = false;  // the window's first search: finds nothing
    QDate DataDal, DataAl;
    int CliFor = 0;
    bool ContoScelto = false;  // the cash account below
    int Mastro = 0, Conto = 0, Partita = 0;
    QString Descrizione;
    int NumReg = 0;
    std::optional<int> Serie;
    QString Provvisorio;
};

// The search condition of the current year's orders, from "WHERE" on, with the
// columns named by their table so that it also holds over a join; its values go
// into valori in order.
QString CondizioneRicercaOrdini(TipoOrdine tipo, const FiltroRicercaOrdini& filtro, QVariantList& valori);

// The orders the search finds, to a workbook the user chooses; with an empty
// result list (trovati false) only the message that none is selected.
void EsportaElenco(TipoOrdine tipo, const FiltroRicercaOrdini& filtro, bool trovati);

// Order Serie/NumReg of the current year to the T2000 file the user chooses.
void EsportaT2000(TipoOrdine tipo, int Serie, int NumReg);
