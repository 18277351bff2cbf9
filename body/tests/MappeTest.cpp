// Every record mapping table of the program against the column catalogue.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabPag.h"
#include "common/db/MappaRecord.h"

#include <gtest/gtest.h>

namespace {

// Cap is an Amount, a type the check reports as unfit for the column Ente.Cap.
struct Prova {
    QString RagSoc;
    QString IBAN;
    Amount Cap;
};

QStringList classi() {
    QStringList out;
    for (const Mappa::Descrizione* d : Mappa::tutte()) out << d->classe;
    return out;
}

TEST(Mappe, EveryMappingFitsTheCatalogueAndAMisspeltColumnIsFound) {
    const QStringList registrate = classi();
    // Looked up by name first, because an empty registry would also produce an empty list of
    // errors.
    for (const char* c : {"claEnte", "claEsercizio", "claTabPag", "claTabPagSca"})
        EXPECT_TRUE(registrate.contains(QLatin1String(c))) << c;
    EXPECT_EQ(Mappa::controlla(Mappa::tutte()), QStringList());

    {
        // Constructing a mapping is enough to add it to Mappa::tutte(), and the end of the block
        // takes it out again, as the last check shows.
        const MappaRecord<Prova> errata(
            "Prova", "Ente", {{"RagSoc", &Prova::RagSoc}, {"IBNA", &Prova::IBAN}, {"Cap", &Prova::Cap}});
        EXPECT_EQ(Mappa::controlla(Mappa::tutte()),
                  (QStringList{QStringLiteral("Prova: campo Ente.IBNA inesistente"),
                               QStringLiteral("Prova: campo Ente.Cap di tipo incompatibile")}));
        // Its description is passed on its own, so the errors of the mapping above stay out of
        // this result.
        const MappaRecord<Prova> senzaTabella("Prova", "Entte", {{"RagSoc", &Prova::RagSoc}});
        EXPECT_TRUE(
            Mappa::controlla({&senzaTabella.descrizione()}).contains(u"Prova: tabella Entte inesistente"));
    }
    EXPECT_EQ(Mappa::controlla(Mappa::tutte()), QStringList());
}

}  // namespace
