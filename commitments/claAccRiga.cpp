/*
 * Ties the assessment row's variables to the columns of AccertamentiRighe and adds the search by
 * import reference. The map is the single source for both the column list and the loading: colonne
 * builds the SELECT list from it and carica fills the object through it, so the two cannot drift
 * apart. Recomputation itself is left to RigaImpAcc, which reaches the amounts through the
 * pointers given in the constructor.
 */
#include "commitments/claAccRiga.h"

#include "charts/SelezioneMappa.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

namespace {

// A column added here is both selected and loaded. RiscossoRic and the three residues are absent
// because they are computed and not stored in the row.
const MappaRecord<claAccRiga> kMappaAccRiga("claAccRiga", "AccertamentiRighe",
                                            {
                                                {"Anno", &claAccRiga::Anno},
                                                {"NumReg", &claAccRiga::NumReg},
                                                {"Progressivo", &claAccRiga::Progressivo},
                                                {"CodCdR", &claAccRiga::CodCdR},
                                                {"CodUPB", &claAccRiga::CodUPB},
                                                {"Tipo", &claAccRiga::Tipo},
                                                {"Titolo", &claAccRiga::Titolo},
                                                {"Categoria", &claAccRiga::Categoria},
                                                {"Capitolo", &claAccRiga::Capitolo},
                                                {"Voce", &claAccRiga::Voce},
                                                {"Accertato", &claAccRiga::Accertato},
                                                {"Registrato", &claAccRiga::Registrato},
                                                {"Riscosso", &claAccRiga::Riscosso},
                                                {"Versato", &claAccRiga::Versato},
                                                {"RegistratoPrec", &claAccRiga::RegistratoPrec},
                                                {"FlChiuso", &claAccRiga::FlChiuso},
                                                {"DataAcc", &claAccRiga::DataAcc},
                                                {"PdGAnno", &claAccRiga::PdGAnno},
                                                {"PdGNumReg", &claAccRiga::PdGNumReg},
                                                {"PdGProgressivo", &claAccRiga::PdGProgressivo},
                                                {"Travaso", &claAccRiga::Travaso},
                                            });

}  // namespace

// The amounts go in the same order as in claAccertamento, with RegistratoPrec second, which is not
// the order of their declaration. All of them share one type, so the compiler would not notice two
// that were swapped.
claAccRiga::claAccRiga()
    : RigaImpAcc(Lato::Accertamenti, {&Accertato, &RegistratoPrec, &Registrato, &Riscosso, &Versato},
                 {&ResiduoAccertato, &ResiduoRegistrato, &ResiduoRiscosso}, &RiscossoRic, &DataAcc) {}

claAccRiga::~claAccRiga() = default;

void claAccRiga::carica(const db::Query& q) {
    (void)kMappaAccRiga.leggi(q, *this);
}

QString claAccRiga::colonne() const {
    // Built at the first call and then reused by all rows, which is sound because the map is
    // constant.
    static const QString s = ColonneMappa(kMappaAccRiga);
    return s;
}

// The parameter Anno hides the member of the same name, so clearing the row does not touch the
// year being searched.
claAccRiga::EsitoCerca claAccRiga::CercaTravaso(int Anno, const QString& sTravaso) {
    Clear();
    try {
        // When several rows carry the same reference, the header number decides before the row
        // number: of rows 12/7 and 9/30, the one loaded is 9/30.
        db::Query q =
            Globale::ConnessioneEnte().query(u"SELECT "_s + colonne() +
                                                 u" FROM AccertamentiRighe WHERE Anno = ? AND Travaso = ? "
                                                 "ORDER BY NumReg, Progressivo"_s,
                                             {Anno, sTravaso.trimmed()});
        if (!q.next()) return EsitoCerca::NonTrovato;
        carica(q);
        return EsitoCerca::Trovato;
    } catch (const std::exception& e) {
        // Loading may have failed halfway, so the row is emptied again and Errore does not leave a
        // mixture of read and blank fields.
        Clear();
        Errori::Confine(e, u"AccertamentiRighe.CercaTravaso"_s);
        return EsitoCerca::Errore;
    }
}
