/*
 * Holds the two descriptions, one per side, that let shared code build its SQL and messages
 * without asking which side it is on. DatiLato hands out a reference to one of them, and callers
 * read amount columns by position, so both lists must keep the same stage at the same index:
 * importi[2] is Liquidato here and Registrato there.
 */
#include "commitments/LatoImpAcc.h"

using namespace Qt::StringLiterals;

const DescrizioneLato& DatiLato(Lato lato) {
    static const DescrizioneLato impegni{
        Lato::Impegni,
        u"Impegni"_s,
        u"ImpegniRighe"_s,
        u"DataImp"_s,
        {u"Impegnato"_s, u"LiquidatoPrec"_s, u"Liquidato"_s, u"Ordinato"_s, u"Pagato"_s},
        u"AnnoI"_s,
        u"Impegno"_s,
        u"ProgressivoI"_s,
        u"Impegno nr. "_s,
        u"E"_s,
        u": il conto utilizzato è una ENTRATA!"_s,
        {u": l'importo impegnato è minore dell'importo liquidato!"_s,
         u": l'importo liquidato è minore dell'importo ordinato!"_s,
         u": l'importo ordinato è minore dell'importo pagato!"_s},
    };
    static const DescrizioneLato accertamenti{
        Lato::Accertamenti,
        u"Accertamenti"_s,
        u"AccertamentiRighe"_s,
        u"DataAcc"_s,
        {u"Accertato"_s, u"RegistratoPrec"_s, u"Registrato"_s, u"Riscosso"_s, u"Versato"_s},
        u"AnnoA"_s,
        u"Accertamento"_s,
        u"ProgressivoA"_s,
        u"Accertamento nr. "_s,
        u"U"_s,
        u": il conto utilizzato è una USCITA!"_s,
        {u": l'importo accertato è minore dell'importo registrato!"_s,
         u": l'importo registrato è minore dell'importo riscosso!"_s,
         u": l'importo riscosso è minore dell'importo versato!"_s},
    };
    // Both objects live until the program ends, so a caller may keep the reference.
    return lato == Lato::Impegni ? impegni : accertamenti;
}
