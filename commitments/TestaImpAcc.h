#pragma once
// What a commitment header (claImpegno) and an assessment header
// (claAccertamento) share: the columns they load, the search by key and by
// residue, the recomputation of the totals and of the closed flag from the rows,
// and the numbering services every creator of these documents uses. The side's
// tables, columns and rules come from its DescrizioneLato; each class names its
// amounts as its side does.

#include "commitments/LatoImpAcc.h"
#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <array>
#include <utility>

namespace db {
class Connection;
class Query;
}  // namespace db

class TestaImpAcc : public ChiaveUnica {
  public:
    int Anno = 0;
    int NumReg = 0;
    int NumRegRes = 0;  // 0 when none
    bool FlResiduo = false;
    QDate DataReg;
    QString Descrizione;
    QString Note;
    int CliFor = 0;  // 0 when none
    bool FlChiuso = false;
    QString Delibera;
    QString Stato;     // "" booked, "P", "V", "X"
    int NumRighe = 0;  // set by Elabora

    TestaImpAcc(const TestaImpAcc&) = delete;
    TestaImpAcc& operator=(const TestaImpAcc&) = delete;
    virtual ~TestaImpAcc();

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Loads the header (iAnno, lNumReg) through ExtDbAdo, or the entity connection.
    // Not found: everything cleared. Error: the message, then Errore.
    [[nodiscard]] EsitoCerca Cerca(int iAnno, int lNumReg, db::Connection* ExtDbAdo = nullptr);
    // Loads the first header of year iAnno carried over from the document whose
    // number of origin is lNumRegRes and registration date sDataReg.
    [[nodiscard]] EsitoCerca CercaResiduo(int iAnno, int lNumRegRes, const QDate& sDataReg);
    // The same question for many documents in one reading: those of `origini`
    // (number of origin, registration date) that a header of year iAnno was carried
    // from. Leaves the variables as they are; a database error raises
    // InfrastructureError.
    using Origine = std::pair<int, QDate>;
    [[nodiscard]] QSet<Origine> CercaResidui(int iAnno, const QVector<Origine>& origini) const;

    enum class EsitoScrittura { Fatto, Errore };
    // Stores the regulation article when it differs from the stored one (blanks
    // trimmed); a missing header is not an error.
    [[nodiscard]] EsitoScrittura SetDelibera(int iAnno, int lNumReg, const QString& sDelibera);

    // Every variable back to zero, "", false and the null date (ID stays).
    void Clear();

    // Numbering of the current fiscal year, read just before an insert. A
    // database error raises InfrastructureError: no failure is ever handed out
    // as a number.
    // The highest ordinary number; 0 (year x 100,000 for KUVAS) when none. With
    // the body's separate numbering of residues, residues are not counted.
    int MaxNumReg() const;
    // The highest residue number below 20000; 9999 when none.
    int MaxNumRegRes() const;
    // The highest row number over all the year's rows; 0 when none.
    int MaxProgressivo() const;
    // The number of a new row of the current year, never given twice (also to
    // another workstation): MaxProgressivo + 1 or above. Call it inside the
    // transaction that inserts the row.
    int NuovoProgressivo() const;

    const DescrizioneLato& lato() const { return lato_; }

  protected:
    enum class EsitoElabora { Elaborato, NonTrovato, Errore };
    TestaImpAcc(Lato lato, std::array<Amount*, 5> totali, std::array<Amount*, 3> residui);
    // Loads the current row of the header table into the variables.
    virtual void carica(const db::Query& q) = 0;
    virtual QString selezione() const = 0;  // SELECT <columns> FROM <header table>
    virtual void azzera() = 0;              // the side's own variables
    EsitoElabora elabora(int iAnno, int lNumReg, bool Aggiorna, db::Connection* ExtDbAdo, bool flNoMsg);
    // The highest liquidation (registration) number of the current year's journal
    // rows on headers of year iAnno and number lNumReg (0 = any).
    int maxDocumento(int iAnno, int lNumReg) const;

  private:
    // Loads the first header that the condition selects.
    EsitoCerca cerca(db::Connection* cn, const QString& condizione, const QVariantList& binds,
                     const QString& operazione);
    friend class RigaImpAcc;  // recomputes its rows' header after an order
    void aggiornaChiuso(int iAnno, int lNumReg, int chiuse, bool flNoMsg);

    const DescrizioneLato& lato_;
    // The side's totals: entered, earlier years, and the three stages; then the
    // three residues.
    std::array<Amount*, 5> totali_;
    std::array<Amount*, 3> residui_;
};
