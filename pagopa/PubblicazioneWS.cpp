#include "pagopa/PubblicazioneWS.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/claNazioni.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/IUVPagoPA.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"

#include <QVector>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

struct DaPubblicare {
    int id = 0;
    int flusso = 0;
    PosizioneDaCaricare p;
    QString nazione;  // as stored
    QString iuv;
};

}  // namespace

PubblicazioneWS::PubblicazioneWS(db::Connection& c, LogPagoPA& log) : c_(c), log_(log) {}

bool PubblicazioneWS::PubblicaWS(int IdPagoPA) {
    QString messaggio;
    if (!ClienteNodo::ControllaVersione(ClienteNodo::Uso::Pubblicazione, messaggio)) {
        if (!messaggio.isEmpty()) log_.AggLog(messaggio, kStileErrore);
        return false;
    }
    claPagoPaCfg cfg;
    cfg.Load(true, &c_);

    QVector<DaPubblicare> righe;
    {
        QString sql =
            u"SELECT r.IdPagoPaRiga, r.IdPagoPA, r.CodiceRiferimento, r.TipoRiferimento, r.NumeroAvviso, "
            u"r.Causale, r.Importo, r.DataScadenza, r.email, r.CodiceFiscale, r.Denominazione, "
            u"r.NumeroCivico, "
            u"r.Indirizzo, r.Localita, r.Provincia, r.Cap, r.Nazione, r.IUV FROM PagoPaRighe r INNER JOIN "
            u"PagoPA f ON f.IdPagoPA = r.IdPagoPA WHERE r.CodWS = 'I' AND f.flWS <> 0"_s;
        QVariantList b;
        if (IdPagoPA > 0) {
            sql += u" AND r.IdPagoPA = ?"_s;
            b << IdPagoPA;
        }
        db::Query q = c_.query(sql + u" ORDER BY r.IdPagoPaRiga"_s, b);
        while (q.next()) {
            DaPubblicare d;
            d.id = int(q.integer(0));
            d.flusso = int(q.integer(1));
            PosizioneDaCaricare& p = d.p;
            p.CodiceRiferimento = q.text(2);
            p.TipoRiferimento = q.text(3);
            p.NumeroAvviso = q.text(4);
            p.Causale = q.text(5);
            p.ImportoCentesimi = q.amount(6).rounded(2, Rounding::HalfAwayFromZero).raw() / 100;
            p.DataScadenza = q.date(7);
            p.Email = q.text(8);
            p.CodiceFiscale = q.text(9);
            p.PersonaGiuridica = p.CodiceFiscale.size() != 16;
            p.Denominazione = q.text(10);
            p.NumeroCivico = q.text(11).trimmed();
            p.Indirizzo = q.text(12);
            p.Localita = q.text(13);
            p.Provincia = q.text(14);
            p.Cap = q.text(15);
            d.nazione = q.text(16);
            p.Nazione = d.nazione;
            d.iuv = q.text(17);
            righe << d;
        }
    }
    if (righe.isEmpty()) {
        log_.AggLog(u"Attenzione, nessuna posizione debitoria trovata per la pubblicazione!"_s, kStileErrore);
        return false;
    }

    // The flow's state, in a short transaction of its own.
    const auto aggiornaStato = [&](int flusso) {
        db::Transaction t(c_);
        claPagoPA p;
        p.flAggiornamentiAutomatici = true;
        (void)p.AggiornaStatoPagoPaRighe(flusso);
        t.commit();
    };
    const bool test = NodoPagoPA::ModoTest();
    int precedente = 0;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        DaPubblicare& d = righe[i];
        if (IdPagoPA == 0 && precedente != 0 && d.flusso != precedente) aggiornaStato(precedente);
        precedente = d.flusso;
        Seams::progress().setPercent(int((i + 1) * 100 / righe.size()));

        QString idGestionale, codServizio, idApplicazione;
        if (!CercaServizioIUV(cfg, log_, d.iuv, idGestionale, codServizio, idApplicazione)) return false;
        log_.AggLog(u"PubblicaWS: nuova posizione debitoria - CodEnteCreditore="_s + cfg.PagoPaCodEnte +
                    u" CodiceServizio="_s + codServizio + u" IdApplicazione="_s + idApplicazione);

        // "ITA" or no country: sent as Italy, stored as "ITALIA".
        QString nazione = d.nazione;
        const QString n = d.nazione.trimmed();
        if (n.isEmpty() || n == u"ITA"_s) {
            nazione = u"ITALIA"_s;
            d.p.CodiceNazione = u"IT"_s;
        } else {
            claNazioni naz(&c_);
            if (naz.CercaNazione(n))
                d.p.CodiceNazione = naz.CodISOA2;
            else
                // A run over many positions never waits on a box: the log says it.
                log_.AggLog(u"Attenzione, la nazione indicata ["_s + n +
                            u"] non corrisponde all'elenco delle nazioni ISO 3166. Continuo?"_s);
        }
        d.p.Nazione = nazione;

        std::unique_ptr<ClienteNodo> cliente = ClienteNodo::Nuovo();
        cliente->setCodiceEnte(cfg.PagoPaCodEnte);
        cliente->setCodiceServizio(codServizio);
        cliente->setIdApplicazione(idApplicazione);
        cliente->setTest(test);
        QString errore;
        bool fatto = cliente->CaricaPosizione(d.p, errore);
        if (!fatto && ClienteNodo::PosizioneGiaPresente(errore) && errore.contains(d.p.NumeroAvviso) &&
            errore.contains(d.p.CodiceRiferimento))
            fatto = true;  // the node already holds this very position
        if (!fatto) {
            const QString testo =
                u"Attenzione, errore durante il caricamento della posizione debitoria!\r\n"_s + errore +
                u" "_s + cliente->UltimoErrore();
            log_.AggLog(testo);
            if (Seams::prompt().message(testo + u"\r\nVuoi continuare?"_s, Buttons::YesNo, Icon::Critical) !=
                Answer::Yes)
                return false;
            continue;
        }
        db::Transaction t(c_);
        c_.exec(u"UPDATE PagoPaRighe SET CodWS = 'P', DataOraPub = ?, Nazione = ? WHERE IdPagoPaRiga = ?"_s,
                {Seams::now(), nazione, d.id});
        t.commit();
    }
    if (precedente != 0) aggiornaStato(precedente);
    Seams::progress().setPercent(0);
    return true;
}

bool PubblicazioneWS::LeggiPosizioneWS(const QString& IUV) {
    letta_.reset();
    try {
        claPagoPaCfg cfg;
        cfg.Load(true, &c_);
        std::unique_ptr<ClienteNodo> cliente = ClienteNodo::Nuovo();
        cliente->setCodiceEnte(cfg.PagoPaCodEnte);
        cliente->setIdApplicazione(cfg.PagoPaIdApplicazione);
        cliente->setTest(NodoPagoPA::ModoTest());
        letta_ = cliente->LeggiPosizione(IUV);
        return true;
    } catch (const std::exception& e) {
        if (!Globale::Run().FlAutomatici)
            Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace PagoPA
