#include "pagopa_window/widgets/ElencoVersamenti.h"

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/widgets/Grid.h"
#include "pagopa_window/widgets/ColonnaElenco.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace PagoPA {

void CaricaElencoVersamenti(Grid& griglia, db::Connection& c, int Anno) {
    GridBand flussi;
    flussi.key = u"FLUSSO"_s;
    flussi.caption = u"Elenco Versamenti"_s;
    flussi.select = u"SELECT p.IdPagoPA, p.Stato, p.DataReg, p.NomeFile, p.Descrizione, "_s +
                    c.dialect().sumExact(u"v.ImportoPagato"_s) +
                    u" AS Totale, COUNT(v.IdPagoPaVersamento) AS Incassi, "
                    u"COUNT(NULLIF(v.IdentificativoFlusso, '')) AS Riversamenti "
                    u"FROM PagoPA p LEFT JOIN PagoPaVersamenti v ON v.IdPagoPA = p.IdPagoPA "
                    u"WHERE p.Tipo = 'R' AND p.DataReg >= ? AND p.DataReg < ? "
                    u"GROUP BY p.IdPagoPA, p.Stato, p.DataReg, p.NomeFile, p.Descrizione"_s;
    flussi.binds = {QDateTime(QDate(Anno, 1, 1), QTime(0, 0)), QDateTime(QDate(Anno + 1, 1, 1), QTime(0, 0))};
    flussi.orderBy = u"IdPagoPA DESC"_s;
    flussi.keyColumns = {u"IdPagoPA"_s};
    flussi.allowAdd = flussi.allowDelete = flussi.allowUpdate = false;
    flussi.columns = {ColonnaElenco(u"Stato"_s, u"Stato"_s, 10),
                      ColonnaElenco(u"DataReg"_s, u"Data Registrazione"_s, 12),
                      ColonnaElenco(u"Totale"_s, u"Totale Incassato"_s, 12, true),
                      ColonnaElenco(u"Incassi"_s, u"N. Incassi"_s, 8),
                      ColonnaElenco(u"Riversamenti"_s, u"N. Rivers."_s, 8),
                      ColonnaElenco(u"NomeFile"_s, u"Nome File"_s, 20),
                      ColonnaElenco(u"Descrizione"_s, u"Descrizione"_s, 50)};
    flussi.childrenByPage = true;

    GridBand versamenti;
    versamenti.key = u"DETTAGLI"_s;
    versamenti.caption = u"Dettaglio Versamenti"_s;
    versamenti.select =
        u"SELECT IdPagoPaVersamento, IdPagoPA, Progressivo, TipoRiferimento, CodiceRiferimento, IUV, "
        u"DataPagamento, DataEsitoVersamento, DataRegolamento, ImportoPagato, ImportoPN, Causale, "
        u"TipoDebitore, "
        u"CodiceFiscale, Denominazione, ImportoCommissione, IdentificativoFlusso, CanalePagamento, Stato, "
        u"DescrizioneStato, IdPagoPaRiversamento FROM PagoPaVersamenti"_s;
    versamenti.orderBy = u"IdPagoPaVersamento"_s;
    versamenti.keyColumns = {u"IdPagoPaVersamento"_s};
    versamenti.parent = 0;
    versamenti.parentKeys = versamenti.childKeys = {u"IdPagoPA"_s};
    versamenti.allowAdd = versamenti.allowDelete = versamenti.allowUpdate = false;
    versamenti.columns = {ColonnaElenco(u"Progressivo"_s, u"Progr."_s, 8),
                          ColonnaElenco(u"TipoRiferimento"_s, u"Tipo Rif."_s, 12),
                          ColonnaElenco(u"CodiceRiferimento"_s, u"Cod. Riferimento"_s, 15),
                          ColonnaElenco(u"IUV"_s, u"IUV"_s, 20),
                          ColonnaElenco(u"DataPagamento"_s, u"Data Pagamento"_s, 12),
                          ColonnaElenco(u"DataEsitoVersamento"_s, u"Data Esito"_s, 12),
                          ColonnaElenco(u"DataRegolamento"_s, u"Data Regolamento"_s, 15),
                          ColonnaElenco(u"ImportoPagato"_s, u"Importo Versato"_s, 12, true),
                          ColonnaElenco(u"ImportoPN"_s, u"Importo Contab."_s, 12, true),
                          ColonnaElenco(u"Causale"_s, u"Causale"_s, 15),
                          ColonnaElenco(u"TipoDebitore"_s, u"Tipo Debitore"_s, 6),
                          ColonnaElenco(u"CodiceFiscale"_s, u"Codice Fiscale"_s, 12),
                          ColonnaElenco(u"Denominazione"_s, u"Denominazione"_s, 20),
                          ColonnaElenco(u"ImportoCommissione"_s, u"Importo Commissione"_s, 12, true),
                          ColonnaElenco(u"IdentificativoFlusso"_s, u"Identificativo Flusso"_s, 30),
                          ColonnaElenco(u"CanalePagamento"_s, u"Canale di Pagamento"_s, 20),
                          ColonnaElenco(u"Stato"_s, u"Stato del Versamento"_s, 10),
                          ColonnaElenco(u"DescrizioneStato"_s, u"Annotazioni"_s, 20),
                          ColonnaElenco(u"IdPagoPaRiversamento"_s, u"Riversamento"_s, 8)};
    versamenti.childrenByPage = true;

    GridBand reversali;
    reversali.key = u"REVERSALI"_s;
    reversali.caption = u"Dettaglio Reversali"_s;
    reversali.select =
        u"SELECT Anno, Serie, NumReg, Progressivo, Importo, IdPagoPaVersamento FROM ReversaliRighe"_s;
    reversali.orderBy = u"Progressivo"_s;
    reversali.parent = 1;
    reversali.parentKeys = reversali.childKeys = {u"IdPagoPaVersamento"_s};
    reversali.allowAdd = reversali.allowDelete = reversali.allowUpdate = false;
    reversali.columns = {ColonnaElenco(u"Serie"_s, u"Serie"_s, 12),
                         ColonnaElenco(u"NumReg"_s, u"Numero"_s, 12),
                         ColonnaElenco(u"Importo"_s, u"Importo"_s, 12, true)};
    for (GridColumn& col : reversali.columns) col.disabled = true;

    griglia.setBands({flussi, versamenti, reversali});
    griglia.setEditable(false);
    griglia.load(c);
}

}  // namespace PagoPA
