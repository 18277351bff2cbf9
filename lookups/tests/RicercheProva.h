#pragma once
// An entity of 2024 with a little of everything the search window lists: both
// charts, cost centres, a party, commitments with a residue, a liquidation in the
// journal and payment orders.

#include "charts/tests/EnteProva.h"
#include "common/values/Amount.h"

#include <QDate>

namespace prova {

inline Amount euro(int n) {
    return Amount::fromUnits(n);
}

inline void caricaRicerche(db::Connection& c) {
    using namespace Qt::StringLiterals;
    // A QVariant without a value, which Qt's SQL classes bind as NULL; as AnnoFin it marks a row
    // with no end year.
    const QVariant nulla;
    const QString f =
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, "
        u"Natura, AnnoFin) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
    c.exec(f, {u"E"_s, 1, 1, 1, 1, u"Tributi"_s, u"A"_s, nulla});
    c.exec(f, {u"U"_s, 1, 1, 1, 1, u"Personale"_s, u"A"_s, nulla});
    c.exec(f, {u"U"_s, 1, 2, 3, 0, u"Capitolo spese"_s, u"A"_s, nulla});
    // The one row of this chart with an end year, and 2020 lies before the entity's 2024.
    c.exec(f, {u"E"_s, 2, 1, 1, 1, u"Scaduto"_s, u"B"_s, 2020});

    const QString ep =
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlCassa, "
        u"Tipo, Titolo, Categoria, Capitolo, Voce) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    // The apostrophe needs no doubling here, since the text is passed as a parameter.
    c.exec(ep, {5, 1, 3, u"Fondo dell'Ente"_s, u"P"_s, u""_s, 0, nulla, nulla, nulla, nulla, nulla});
    // The percent sign is also the LIKE wildcard, so this row shows whether a search takes it
    // literally.
    c.exec(ep, {5, 1, 4, u"Sconto 10%"_s, u"C"_s, u""_s, 0, nulla, nulla, nulla, nulla, nulla});
    // The only account linked to the other chart: U 1 1 1 1 is the "Personale" row above. The
    // payment orders below use this same account 1.1.1.
    c.exec(ep, {1, 1, 1, u"Cassa"_s, u"A"_s, u""_s, 1, u"U"_s, 1, 1, 1, 1});
    c.exec(ep, {2, 1, 1, u"Clienti"_s, u"A"_s, u"C"_s, 0, nulla, nulla, nulla, nulla, nulla});
    // Partita 0 makes this the level above 5.1.3 and 5.1.4.
    c.exec(ep, {5, 1, 0, u"Fondi"_s, u"P"_s, u""_s, 0, nulla, nulla, nulla, nulla, nulla});

    const QString cdc =
        u"INSERT INTO TabCdC (CdC1, CdC2, CdC3, Descrizione, AnnoFin) VALUES (?, ?, ?, ?, ?)"_s;
    // The zeros mark the upper levels: 1.0.0 contains 1.2.0, which contains 1.2.3 and the ended
    // 1.2.4.
    c.exec(cdc, {1, 0, 0, u"Servizi"_s, nulla});
    c.exec(cdc, {1, 2, 0, u"Ufficio"_s, nulla});
    c.exec(cdc, {1, 2, 3, u"Sportello"_s, nulla});
    c.exec(cdc, {1, 2, 4, u"Archivio"_s, 2020});

    c.exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Rossi Srl')"_s);

    const QString t =
        u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, CliFor) "
        u"VALUES (2024, ?, ?, ?, ?, ?, ?)"_s;
    c.exec(t, {15, 0, 0, QDate(2024, 3, 1), u"Forniture"_s, 7});
    c.exec(t, {16, 0, 0, QDate(2024, 3, 1), u"Altro"_s, nulla});
    // The only header flagged as a residue; its NumRegRes repeats 15, which is also the number of
    // an ordinary commitment above.
    c.exec(t, {30, 15, 1, QDate(2024, 1, 2), u"Residuo"_s, nulla});
    const QString r =
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
        u"Voce, Descrizione, DataImp, Impegnato, Liquidato, Ordinato, Pagato, FlChiuso) "
        u"VALUES (2024, ?, ?, 'U', 1, 1, 1, 1, ?, ?, ?, ?, ?, ?, 0)"_s;
    // Impegnato less Liquidato leaves 100 - 100 = 0 on this line and 50 - 0 = 50 on the next, so
    // commitment 15 has one exhausted line and one open.
    c.exec(r, {15, 1, u"Cancelleria"_s, QDate(2024, 3, 1), euro(100), euro(100), euro(20), euro(0)});
    c.exec(r, {15, 2, u"Forniture"_s, QDate(2024, 3, 2), euro(50), euro(0), euro(0), euro(0)});
    c.exec(r, {16, 1, u"Altro"_s, QDate(2024, 3, 3), euro(10), euro(0), euro(0), euro(0)});
    c.exec(r, {30, 1, u"Residuo"_s, QDate(2024, 3, 4), euro(5), euro(0), euro(0), euro(0)});

    // Entry 3 liquidates row 1 of commitment 15 for 120, of which 90 ordered.
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, TotDoc, TotPag, CliFor, FlagCF) "
        u"VALUES (2024, 3, ?, 'Liquidazione fattura', ?, ?, 7, 'F')"_s,
        {QDate(2024, 4, 1), euro(120), euro(20)});
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, AnnoI, Impegno, ProgressivoI, Importo, "
        u"ImportoSaldato, "
        u"CliFor) VALUES (2024, 3, 1, 2024, 15, 1, ?, ?, 7)"_s,
        {euro(120), euro(90)});

    const QString m =
        u"INSERT INTO Mandati (Anno, NumReg, Serie, DataReg, Totale, CliFor, Mastro, Conto, Partita, "
        u"Descrizione, Distinta, FlGiroConto) VALUES (2024, ?, 1, ?, ?, 7, 1, 1, 1, ?, ?, ?)"_s;
    // Orders 2 and 3 each differ from this one in a single mark, Distinta or FlGiroConto. The
    // totals 80, 30 and 12 give a different sum for every selection: 92 can only be orders 1 and
    // 3.
    c.exec(m, {1, QDate(2024, 5, 1), euro(80), u"Stipendi"_s, nulla, 0});
    c.exec(m, {2, QDate(2024, 5, 2), euro(30), u"In distinta"_s, 4, 0});
    c.exec(m, {3, QDate(2024, 5, 3), euro(12), u"Giroconto"_s, nulla, 1});
}

}  // namespace prova
