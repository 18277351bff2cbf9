/*
 * Ties the commitment header to its table and to the totals kept by TestaImpAcc, and adds the
 * update of the tender codes and two numbering queries on the current year. The header is read
 * through one column map, which also gives the select statement. SetCIG works apart from the
 * loaded header: it reads the stored codes into locals, compares them with the new ones, asks the
 * user where needed and writes one code at a time.
 */
#include "commitments/claImpegno.h"

#include "charts/SelezioneMappa.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/claImpRiga.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

using namespace Qt::StringLiterals;

namespace {

// The totals and residues are not mapped: loading a header does not fill them, Elabora does.
const MappaRecord<claImpegno> kMappaImpegno("claImpegno", "Impegni",
                                            {
                                                {"Anno", &claImpegno::Anno},
                                                {"NumReg", &claImpegno::NumReg},
                                                {"NumRegRes", &claImpegno::NumRegRes},
                                                {"FlResiduo", &claImpegno::FlResiduo},
                                                {"DataReg", &claImpegno::DataReg},
                                                {"Descrizione", &claImpegno::Descrizione},
                                                {"Note", &claImpegno::Note},
                                                {"CliFor", &claImpegno::CliFor},
                                                {"FlChiuso", &claImpegno::FlChiuso},
                                                {"Delibera", &claImpegno::Delibera},
                                                {"Stato", &claImpegno::Stato},
                                                {"CIG", &claImpegno::CIG},
                                                {"CUP", &claImpegno::CUP},
                                            });

}  // namespace

// The base receives addresses of members constructed after it, so it can only store them at this
// point.
claImpegno::claImpegno()
    : TestaImpAcc(Lato::Impegni, {&Impegnato, &LiquidatoPrec, &Liquidato, &Ordinato, &Pagato},
                  {&ResiduoImpegnato, &ResiduoLiquidato, &ResiduoOrdinato}) {}

// Defined here because the header only declares claImpRiga, and destroying the collection of rows
// needs the complete type.
claImpegno::~claImpegno() = default;

void claImpegno::carica(const db::Query& q) {
    (void)kMappaImpegno.leggi(q, *this);
}

QString claImpegno::selezione() const {
    static const QString s = SelezioneMappa(kMappaImpegno);
    return s;
}

void claImpegno::azzera() {
    CIG.clear();
    CUP.clear();
}

// The CIG is settled before the CUP is looked at. A No on the CIG therefore ends the method
// without comparing the CUP, while a No on the CUP comes after a changed CIG has been written.
TestaImpAcc::EsitoScrittura claImpegno::SetCIG(int iAnno, int lNumReg, const QString& sCIG, int lIdCIG,
                                               const QString& sCUP) {
    Clear();
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        QString cig, cup;
        {
            db::Query q =
                c.query(u"SELECT CIG, CUP FROM Impegni WHERE Anno = ? AND NumReg = ?"_s, {iAnno, lNumReg});
            // A commitment that does not exist counts as done: there is nothing to update.
            if (!q.next()) return EsitoScrittura::Fatto;
            cig = q.text(u"CIG"_s);
            cup = q.text(u"CUP"_s);
        }
        const QString numero = QString::number(lNumReg);
        // Asks before a stored code is replaced; false when the user keeps it.
        auto conferma = [&](const QString& codice, const QString& nuovo, const QString& memorizzato) {
            if (memorizzato.isEmpty()) return true;
            // Any answer other than Yes keeps the stored code.
            return Seams::prompt().message(
                       u"Il "_s + codice + u" indicato sulla registrazione "_s + nuovo +
                           u" è diverso dal "_s + codice + u" indicato sull'impegno n. "_s + numero +
                           u": "_s + memorizzato + u"\nVuoi aggiornare il "_s + codice + u" sull'impegno?"_s,
                       Buttons::YesNo, Icon::Warning, {}, Answer::No) == Answer::Yes;
        };
        // Only the stored code is trimmed: a stored "AB1 " equals a new "AB1", so there is neither
        // a question nor a write.
        if (sCIG != cig.trimmed()) {
            if (!conferma(u"CIG"_s, sCIG, cig)) return EsitoScrittura::Fatto;
            DocumentoImpAcc::ImpostaCIG(c, iAnno, lNumReg, sCIG, lIdCIG);
        }
        if (sCUP != cup.trimmed()) {
            if (!conferma(u"CUP"_s, sCUP, cup)) return EsitoScrittura::Fatto;
            DocumentoImpAcc::ImpostaCUP(c, iAnno, lNumReg, sCUP);
        }
        return EsitoScrittura::Fatto;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"Impegni.SetCIG"_s);
        return EsitoScrittura::Errore;
    }
}

int claImpegno::MinNumReg() const {
    // With -3, -1 and 5 stored in the year the result is -3.
    return int(Globale::ConnessioneEnte().scalarInt(u"SELECT MIN(NumReg) FROM Impegni WHERE Anno = ?"_s,
                                                    {Globale::Run().AnnoCorrente}));
}

// Only entries with flRegFat set count, so a number left on an unflagged entry does not raise the
// maximum.
int claImpegno::MaxNumRegFat(int) const {
    // Always the current year's entries: its callers pass the current year.
    return int(Globale::ConnessioneEnte().scalarInt(
        u"SELECT MAX(NumRegFat) FROM PrimaNotaTesta WHERE Anno = ? AND flRegFat <> 0"_s,
        {Globale::Run().AnnoCorrente}));
}
