#include "orders/ServiziOrdiniRegistrati.h"

#include "common/run/Seams.h"
#include "orders/DocumentoOrdine.h"
#include "orders/claOrdine.h"

#include <memory>

using namespace Qt::StringLiterals;

std::optional<Amount> ServiziOrdiniRegistrati::TotaleMandato(int Anno, int Serie, int NumReg, bool Aggiorna) {
    return claMandato().Totale(Anno, Serie, NumReg, Aggiorna);
}

std::optional<Amount> ServiziOrdiniRegistrati::TotaleReversale(int Anno, int Serie, int NumReg,
                                                               bool Aggiorna) {
    return claReversale().Totale(Anno, Serie, NumReg, Aggiorna);
}

void ServiziOrdiniRegistrati::ApriMandato(int, int) {
    Seams::prompt().warning(u"Apertura del mandato: funzione non disponibile in questa versione."_s);
}

void ServiziOrdiniRegistrati::ApriReversale(int, int) {
    Seams::prompt().warning(u"Apertura della reversale: funzione non disponibile in questa versione."_s);
}

void ServiziOrdiniRegistrati::ImpostaTravaso(db::Connection& c, bool Mandato, int Anno, int Serie, int NumReg,
                                             qint64 Progressivo, const QString& Travaso) {
    DocumentoOrdine::ImpostaTravaso(c, Mandato ? TipoOrdine::Mandato : TipoOrdine::Reversale, Anno, Serie,
                                    NumReg, Travaso, Progressivo);
}

void ServiziOrdiniRegistrati::ImpostaAnagrafica(db::Connection& c, bool Mandato, int Anno, int Serie,
                                                int NumReg, int CliFor) {
    DocumentoOrdine::ImpostaAnagrafica(c, Mandato ? TipoOrdine::Mandato : TipoOrdine::Reversale, Anno, Serie,
                                       NumReg, CliFor);
}

void RegistraServiziOrdini() {
    Servizi::registra<ServiziOrdini>(std::make_shared<ServiziOrdiniRegistrati>());
}
