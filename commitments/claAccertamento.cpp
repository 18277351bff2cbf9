/*
 * Supplies what the shared header class needs to work on assessments: the column map of
 * Accertamenti, the SELECT built from it and the addresses of the amounts. The searches of
 * TestaImpAcc call selezione for the statement and then carica for the row found.
 */
#include "commitments/claAccertamento.h"

#include "charts/SelezioneMappa.h"
#include "commitments/claAccRiga.h"
#include "common/db/MappaRecord.h"

namespace {

// The totals are missing on purpose, since elabora sums them from the rows. IdPagoPaRiga is not
// loaded either: aggiornaChiuso reads it by itself when it needs it.
const MappaRecord<claAccertamento> kMappaAccertamento("claAccertamento", "Accertamenti",
                                                      {
                                                          {"Anno", &claAccertamento::Anno},
                                                          {"NumReg", &claAccertamento::NumReg},
                                                          {"NumRegRes", &claAccertamento::NumRegRes},
                                                          {"FlResiduo", &claAccertamento::FlResiduo},
                                                          {"DataReg", &claAccertamento::DataReg},
                                                          {"Descrizione", &claAccertamento::Descrizione},
                                                          {"Note", &claAccertamento::Note},
                                                          {"CliFor", &claAccertamento::CliFor},
                                                          {"FlChiuso", &claAccertamento::FlChiuso},
                                                          {"Delibera", &claAccertamento::Delibera},
                                                          {"Stato", &claAccertamento::Stato},
                                                      });

}  // namespace

// The positions carry the meaning: elabora takes the first residue as Accertato minus Registrato,
// the second as Registrato minus Riscosso and the third as Riscosso minus Versato.
claAccertamento::claAccertamento()
    : TestaImpAcc(Lato::Accertamenti, {&Accertato, &RegistratoPrec, &Registrato, &Riscosso, &Versato},
                  {&ResiduoAccertato, &ResiduoRegistrato, &ResiduoRiscosso}) {}

claAccertamento::~claAccertamento() = default;

void claAccertamento::carica(const db::Query& q) {
    (void)kMappaAccertamento.leggi(q, *this);
}

QString claAccertamento::selezione() const {
    static const QString s = SelezioneMappa(kMappaAccertamento);
    return s;
}
