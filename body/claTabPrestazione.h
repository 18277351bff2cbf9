#pragma once
// One service of table TabPrestazioni, loaded by its code for invoices, receipts,
// imports and the in-house billing.

#include "common/values/Amount.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
}

class claTabPrestazione {
  public:
    QString Codice;
    QString Descrizione;
    QString DescrizioneExt;  // Codice, " - ", Descrizione
    Amount Importo;
    QString CodIVA, CodIVASP, Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
    int MastroCF = 0, ContoCF = 0, PartitaCF = 0;
    int CodCdR = 0;
    qint32 CodUPB = 0;
    int CodSep = 0;
    int CodCdC1 = 0, CodCdC2 = 0, CodCdC3 = 0;
    QString TipoPrestazione, DatiFPA;
    // In-house billing only.
    QString CodicePelmora, CodiceSap4H, CodiceMorvane, DescrizionePelmora;
    bool FlPeriodoPelmora = false;
    int AnniPeriodoPelmora = 0;
    bool IsDravenz = false;
    QString CategoriaFPA;
    QString Applicativo;

    explicit claTabPrestazione(db::Connection* cn = nullptr) : cn_(cn) {}

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Not found clears the fields; an error leaves them and shows nothing.
    [[nodiscard]] EsitoCerca Cerca(const QString& Codice);
    void Clear();
    // Fills the in-house fields from the kind of service, through the in-house
    // billing's services (ServiziInterna); without them only clears them.
    void ImpostaCampiFendri();
    void PulisciCampiFendri();

    // The category of a service's electronic-invoice data: the text of the first
    // <Categoria> element, or "Fendri" when there is none.
    static QString CategoriaDaDatiFPA(const QString& datiFPA);

  private:
    db::Connection* cn_;
};
