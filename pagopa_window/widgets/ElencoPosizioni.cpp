#include "pagopa_window/widgets/ElencoPosizioni.h"

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/widgets/Grid.h"
#include "pagopa_window/widgets/ColonnaElenco.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

bool dataValida(const QDate& d) {
    return d.isValid() && d.year() > 2000;
}

const QString kViva =
    u" AND flStornato = 0 AND flDaCancellare = 0 AND IdPagoPaCancellazione IS NULL AND DataCancellazione IS NULL"_s;

// The conditions of the notice and collection boxes.
QString avvisi(const FiltriPosizioni& f) {
    if (!f.AvvisiDaInviare && !f.AvvisiDaPubblicare && !f.DaIncassare) return {};
    QString w = kViva;
    if (f.AvvisiDaInviare) w += u" AND flRiscosso = 0 AND flInviato = 0"_s;
    if (f.AvvisiDaPubblicare) w += u" AND flPubblicato = 0"_s;
    if (f.DaIncassare) w += u" AND flRiscosso = 0"_s;
    return w;
}

QString ricerca(const FiltriPosizioni& f, QVariantList& binds) {
    QString w;
    if (!f.CodiceFiscale.isEmpty()) {
        w += u" AND CodiceFiscale LIKE ?"_s + Dialect::likeEscape();
        binds << Dialect::likeLiteral(f.CodiceFiscale) + u"%"_s;
    }
    if (!f.IUV.isEmpty()) {
        w += u" AND IUV LIKE ?"_s + Dialect::likeEscape();
        binds << Dialect::likeLiteral(f.IUV) + u"%"_s;
    }
    return w;
}

}  // namespace

QString CondizionePosizioni(const FiltriPosizioni& f, QVariantList& binds) {
    QString w = avvisi(f);
    if (f.DaCancellare) {
        w += u" AND flDaCancellare <> 0 AND IdPagoPaCancellazione IS NULL AND DataCancellazione IS NULL"_s;
    } else if (f.DaPubblicare) {
        w += u" AND CodWS = 'I' AND flStornato = 0"_s;
    } else {
        if (dataValida(f.DataRegDal)) {
            w += f.Spontanee ? u" AND DataOraPub >= ?"_s
                             : u" AND IdPagoPA IN (SELECT IdPagoPA FROM PagoPA WHERE DataReg >= ?)"_s;
            binds << QDateTime(f.DataRegDal, QTime(0, 0));
        }
        w += ricerca(f, binds);
    }
    if (f.Servizio >= 0) {
        // The management code: characters 1-2 of a 15-character IUV, 3-4 otherwise.
        w += u" AND (CASE WHEN LENGTH(IUV) = 15 THEN SUBSTR(IUV, 1, 2) ELSE SUBSTR(IUV, 3, 2) END) = ?"_s;
        binds << QString::number(f.Servizio).rightJustified(2, u'0');
    }
    w += f.Spontanee ? u" AND IdPagoPA IS NULL"_s : u" AND IdPagoPA IS NOT NULL"_s;
    return w;
}

void CaricaElencoPosizioni(Grid& griglia, db::Connection& c, const FiltriPosizioni& f) {
    GridBand posizioni;
    posizioni.key = u"POSIZIONI"_s;
    posizioni.caption = u"Posizioni Debitorie"_s;
    QVariantList bindsPos;
    posizioni.select =
        u"SELECT IdPagoPaRiga, IdPagoPA, Progressivo, IUV, NumeroAvviso, CodiceRiferimento, CodiceFiscale, "
        u"Denominazione, Importo, ImportoRiscosso, DataScadenza, Causale, flRiscosso, flPubblicato, "
        u"flInviato, "
        u"flDaCancellare, flStornato FROM PagoPaRighe WHERE 1=1"_s +
        CondizionePosizioni(f, bindsPos);
    posizioni.binds = bindsPos;
    posizioni.orderBy = u"IdPagoPaRiga"_s;
    posizioni.keyColumns = {u"IdPagoPaRiga"_s};
    posizioni.allowAdd = posizioni.allowDelete = posizioni.allowUpdate = false;
    posizioni.columns = {ColonnaElenco(u"Progressivo"_s, u"Progr."_s, 6),
                         ColonnaElenco(u"IUV"_s, u"IUV"_s, 20),
                         ColonnaElenco(u"NumeroAvviso"_s, u"Numero Avviso"_s, 20),
                         ColonnaElenco(u"CodiceRiferimento"_s, u"Cod. Riferimento"_s, 15),
                         ColonnaElenco(u"CodiceFiscale"_s, u"Codice Fiscale"_s, 16),
                         ColonnaElenco(u"Denominazione"_s, u"Denominazione"_s, 25),
                         ColonnaElenco(u"Importo"_s, u"Importo"_s, 12, true),
                         ColonnaElenco(u"ImportoRiscosso"_s, u"Importo Riscosso"_s, 12, true),
                         ColonnaElenco(u"DataScadenza"_s, u"Data Scadenza"_s, 12),
                         ColonnaElenco(u"Causale"_s, u"Causale"_s, 25)};

    QVector<GridBand> bande;
    if (f.SenzaRaggruppamenti) {
        bande = {posizioni};
    } else {
        GridBand flussi;
        flussi.key = u"FLUSSI"_s;
        flussi.caption = u"Elenco Flussi"_s;
        QVariantList binds;
        QString w;
        if (const QString a = avvisi(f); !a.isEmpty())
            w +=
                u" AND Tipo = 'I' AND Stato = 'P' AND IdPagoPA IN (SELECT IdPagoPA FROM PagoPaRighe WHERE 1=1"_s +
                a + u")"_s;
        if (f.DaPubblicare) w += u" AND flWS <> 0 AND Stato = 'E'"_s;
        if (dataValida(f.DataRegDal)) {
            w += u" AND DataReg >= ?"_s;
            binds << QDateTime(f.DataRegDal, QTime(0, 0));
        }
        if (!f.CodiceFiscale.isEmpty() || !f.IUV.isEmpty())
            w += u" AND IdPagoPA IN (SELECT IdPagoPA FROM PagoPaRighe WHERE 1=1"_s + ricerca(f, binds) +
                 u")"_s;
        flussi.select =
            u"SELECT IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, NomeFile FROM "
            u"PagoPA WHERE (Tipo = 'I' OR Tipo = 'C')"_s +
            w;
        flussi.binds = binds;
        flussi.orderBy = u"IdPagoPA DESC"_s;
        flussi.keyColumns = {u"IdPagoPA"_s};
        flussi.allowAdd = flussi.allowDelete = flussi.allowUpdate = false;
        flussi.childrenByPage = true;
        flussi.columns = {ColonnaElenco(u"Tipo"_s, u"Tipo"_s, 6),
                          ColonnaElenco(u"Stato"_s, u"Stato"_s, 10),
                          ColonnaElenco(u"DataReg"_s, u"Data Registrazione"_s, 12),
                          ColonnaElenco(u"ProgressivoFlusso"_s, u"Progr."_s, 6),
                          ColonnaElenco(u"Descrizione"_s, u"Descrizione"_s, 40),
                          ColonnaElenco(u"NomeFile"_s, u"Nome File"_s, 25)};
        posizioni.parent = 0;
        posizioni.parentKeys = posizioni.childKeys = {u"IdPagoPA"_s};
        bande = {flussi, posizioni};
    }
    griglia.setBands(bande);
    griglia.setEditable(false);
    griglia.load(c);
}

}  // namespace PagoPA
