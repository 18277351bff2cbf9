/*
 * Ties one commitment row to the recomputation shared through RigaImpAcc and puts the payment date
 * on the withholding-tax documents behind it. The base works on this object's own amounts through
 * the pointers given in the constructor, while carica and colonne rest on one column map.
 * dopoTesta reads the header held in testa_, so the header must be loaded before it runs; it picks
 * the key to search by and passes it to ElaboraPN, which selects the journal entries and then
 * dates them.
 */
#include "commitments/claImpRiga.h"

#include "commitments/ServiziCollegati.h"

#include "charts/SelezioneMappa.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The same list serves the reading in carica and the column list in colonne, so a column added
// here reaches both.
const MappaRecord<claImpRiga> kMappaImpRiga("claImpRiga", "ImpegniRighe",
                                            {
                                                {"Anno", &claImpRiga::Anno},
                                                {"NumReg", &claImpRiga::NumReg},
                                                {"Progressivo", &claImpRiga::Progressivo},
                                                {"CodCdR", &claImpRiga::CodCdR},
                                                {"CodUPB", &claImpRiga::CodUPB},
                                                {"CodFO", &claImpRiga::CodFO},
                                                {"Tipo", &claImpRiga::Tipo},
                                                {"Titolo", &claImpRiga::Titolo},
                                                {"Categoria", &claImpRiga::Categoria},
                                                {"Capitolo", &claImpRiga::Capitolo},
                                                {"Voce", &claImpRiga::Voce},
                                                {"Impegnato", &claImpRiga::Impegnato},
                                                {"Liquidato", &claImpRiga::Liquidato},
                                                {"LiquidatoPrec", &claImpRiga::LiquidatoPrec},
                                                {"Ordinato", &claImpRiga::Ordinato},
                                                {"Pagato", &claImpRiga::Pagato},
                                                {"FlChiuso", &claImpRiga::FlChiuso},
                                                {"DataImp", &claImpRiga::DataImp},
                                                {"PdGAnno", &claImpRiga::PdGAnno},
                                                {"PdGNumReg", &claImpRiga::PdGNumReg},
                                                {"PdGProgressivo", &claImpRiga::PdGProgressivo},
                                            });

}  // namespace

// The amounts are constructed after the base, so the base may keep these pointers but not read
// through them while it is being built.
claImpRiga::claImpRiga()
    : RigaImpAcc(Lato::Impegni, {&Impegnato, &LiquidatoPrec, &Liquidato, &Ordinato, &Pagato},
                 {&ResiduoImpegnato, &ResiduoLiquidato, &ResiduoOrdinato}, nullptr, &DataImp) {}

claImpRiga::~claImpRiga() = default;

void claImpRiga::carica(const db::Query& q) {
    (void)kMappaImpRiga.leggi(q, *this);
}

QString claImpRiga::colonne() const {
    static const QString s = ColonneMappa(kMappaImpRiga);
    return s;
}

void claImpRiga::dopoTesta(int annoRiga, int numRiga, int progRiga, const QDate& dataOrdine,
                           const Amount& importo, int annoPN, int numRegPN) {
    // A residue's liquidations are journal entries of its year of origin.
    const int annoTesta = testa_.DataReg.isValid() ? testa_.DataReg.year() : 0;
    // With 2024 as the current year, a header dated 2024 searches by the row's own year, number
    // and row. A header dated 2021 searches by 2021 and NumRegRes with row 0, so no single row is
    // singled out. A header without a valid date gives year 0 and takes the second way too.
    if (annoTesta == Globale::Run().AnnoCorrente)
        (void)ElaboraPN(annoRiga, numRiga, progRiga, dataOrdine, importo, annoPN, numRegPN);
    else
        (void)ElaboraPN(annoTesta, testa_.NumRegRes, 0, dataOrdine, importo, annoPN, numRegPN);
}

claImpRiga::EsitoPN claImpRiga::ElaboraPN(int iAnno, int lNumReg, int iProgressivo, const QDate& dDataPag,
                                          const Amount& cTotDoc, int AnnoPN, int NumRegPN) {
    struct Scrittura {
        int anno, numero;
        bool ritenuta;
        QDate pagata;
        Amount totale;
    };
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // Both parts of the key are needed: with year 2024 and number 0 the search goes by
        // commitment.
        const bool perChiave = AnnoPN != 0 && NumRegPN != 0;
        // The condition on TotDoc holds for both searches, so an entry without a total is left out
        // even when it is named by its key.
        QString sql =
            u"SELECT T.Anno, T.NumReg, T.FlRitenuta, T.DataPagRA, T.TotDoc FROM PrimaNotaTesta T WHERE "
            "T.TotDoc IS NOT NULL AND "_s;
        QVariantList binds;
        if (perChiave) {
            sql += u"T.Anno = ? AND T.NumReg = ?"_s;
            binds << AnnoPN << NumRegPN;
        } else {
            // EXISTS gives an entry once even when several of its financial rows are on the
            // commitment; a join would repeat it.
            sql +=
                u"EXISTS (SELECT 1 FROM PrimaNotaFin F WHERE F.Anno = T.Anno AND F.NumReg = T.NumReg AND "
                "F.AnnoI = ? AND F.Impegno = ?"_s;
            binds << iAnno << lNumReg;
            if (iProgressivo != 0) {
                sql += u" AND F.ProgressivoI = ?"_s;
                binds << iProgressivo;
            }
            sql += u')';
        }
        std::vector<Scrittura> scritture;
        {
            // The entries are copied out and the query goes out of scope before the transaction
            // opens, so nothing is still being read while they are updated.
            db::Query q = c.query(sql, binds);
            while (q.next())
                scritture.push_back({int(q.integer(0)), int(q.integer(1)), q.integer(2) != 0,
                                     q.date(u"DataPagRA"_s), q.amount(4)});
        }
        db::Transaction t(c);
        for (const Scrittura& s : scritture) {
            // Only a withholding-tax document still without its payment date (a
            // date before 1900 is the empty date of older data).
            const bool senzaData = !s.pagata.isValid() || s.pagata.year() < 1900;
            if (!s.ritenuta || !senzaData) continue;
            // An entry named by its key is taken whatever its total. In the search by commitment,
            // an order of 100.00 dates only the documents of 100.00 and leaves the commitment's
            // other ones alone.
            if (perChiave || s.totale == cTotDoc)
                Collegati::PrimaNota().ImpostaDataPagamentoRitenuta(c, s.anno, s.numero, dDataPag);
        }
        t.commit();
        return EsitoPN::Fatto;
    } catch (const std::exception& e) {
        Errori::Registra(e, u"ImpegniRighe.ElaboraPN"_s);
        return EsitoPN::Errore;
    }
}
