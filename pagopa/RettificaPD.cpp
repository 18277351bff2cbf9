#include "pagopa/RettificaPD.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "pagopa/ClienteNodo.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/DomandaSiNo.h"
#include "pagopa/IUVPagoPA.h"
#include "pagopa/IdentificativiPagoPA.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPaCfg.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// A position that can still be rectified.
const QString kRettificabile =
    u"COALESCE(flRiscosso, 0) = 0 AND COALESCE(ImportoRiscosso, 0) = 0 AND COALESCE(flDaCancellare, 0) = 0 "
    u"AND "
    u"COALESCE(flStornato, 0) = 0 AND DataCancellazione IS NULL"_s;

QString testoImportoRettifica(const Amount& a) {
    return a.format(2, false);
}

QDate dataScadenzaRettifica(const QString& t) {
    const QString s = t.trimmed();
    QDate d = QDate::fromString(s, u"dd/MM/yyyy"_s);
    if (!d.isValid()) d = QDate::fromString(s, u"d/M/yyyy"_s);
    return d;
}

}  // namespace

RettificaPD::RettificaPD(db::Connection& c, LogPagoPA& log) : c_(c), log_(log) {}

bool RettificaPD::RettificaPd(const SelezioneLista& s) {
    IdRettifica = 0;
    Prompt& p = Seams::prompt();
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c_);
    if (cfg.PagoPaFlagWS.trimmed().isEmpty()) {
        p.error(u"Attenzione, funzione disponibile solo con WS attivo!"_s);
        return false;
    }
    QString messaggio;
    if (!ClienteNodo::ControllaVersione(ClienteNodo::Uso::Rettifica, messaggio)) return false;
    if (s.IdPagoPA <= 0) {
        p.warning(u"Attenzione: nessun flusso selezionato!"_s);
        return false;
    }
    const bool singola = s.IdPagoPaRiga > 0;
    if (singola &&
        !ChiediSiNo(u"Confermi l'inserimento della rettifica della sola posizione debitoria selezionata?"_s))
        return false;
    const QString ambito = singola ? u"IdPagoPaRiga = ?"_s : u"IdPagoPA = ?"_s;
    const int chiave = singola ? s.IdPagoPaRiga : s.IdPagoPA;
    if (c_.scalarInt(u"SELECT COUNT(*) FROM PagoPaRighe WHERE "_s + ambito + u" AND "_s + kRettificabile,
                     {chiave}) == 0) {
        p.warning(u"Attenzione, nessuna posizione debitoria aggiornabile per il flusso selezionato!"_s);
        return false;
    }
    const std::optional<QString> testoImporto = p.input(u"Inserire l'importo aggiuntivo"_s);
    const Amount aggiuntivo = testoImporto ? Globale::ImportoDaTesto(*testoImporto) : Amount{};
    if (aggiuntivo == Amount{}) return false;
    QDate scadenza;
    for (;;) {
        const std::optional<QString> t =
            p.input(u"Inserire la data della nuova scadenza nel formato GG/MM/AAAA"_s);
        if (!t || t->trimmed().isEmpty()) return false;
        scadenza = dataScadenzaRettifica(*t);
        if (!scadenza.isValid()) continue;
        if (scadenza > Seams::today()) break;
        p.warning(u"La data deve essere nel futuro!"_s);
    }
    QString causale;
    for (;;) {
        const std::optional<QString> t =
            p.input(u"Inserire la causale per la posizione debitoria (max 35 caratteri)"_s, {}, causale);
        if (!t) return false;
        causale = t->trimmed();
        if (causale.isEmpty()) return false;
        if (causale.size() <= ClienteNodo::kCausaleRettifica) break;
    }
    const QString descrizione = u"Rettifica PD per "_s + Globale::TestoEuro(aggiuntivo) + u" - scadenza "_s +
                                scadenza.toString(u"dd/MM/yyyy"_s);
    if (!ChiediSiNo(descrizione + u". Confermi l'operazione di rettifica?"_s)) return false;

    QString note;
    bool scritti = Condivisa::ScriviTag(note, u"IdPagoPA"_s, QString::number(s.IdPagoPA));
    scritti = scritti && Condivisa::ScriviTag(note, u"Importo"_s, testoImportoRettifica(aggiuntivo));
    scritti = scritti && Condivisa::ScriviTag(note, u"DataScadenza"_s, scadenza.toString(u"dd/MM/yyyy"_s));
    scritti = scritti && Condivisa::ScriviTag(note, u"Causale"_s, causale);
    scritti = scritti &&
              Condivisa::ScriviTag(note, u"IdPagoPaRiga"_s, QString::number(singola ? s.IdPagoPaRiga : 0));
    if (!scritti) return false;
    {
        db::Transaction t(c_);
        IdRettifica = NuovoId(c_, Identificativo::IdPagoPA);
        const QString nome = u"RETTIFICA.WS."_s + cfg.PagoPaCodEnte + u'.' +
                             Seams::now().toString(u"yyyyMMddhhmmss"_s) + u'.' + QString::number(IdRettifica);
        c_.exec(
            u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, NomeFile, "
            u"Note, flWS, InsData, InsUtente, InsComputer) VALUES (?, 'V', 'I', ?, 0, ?, ?, ?, 1, ?, ?, ?)"_s,
            {IdRettifica, Seams::today().startOfDay(), descrizione.left(255), nome, note, Seams::now(),
             Globale::Run().UtenteCorrente.Nome.left(50), Seams::workstation().name().left(50)});
        t.commit();
    }
    return EseguiRettifica(IdRettifica);
}

bool RettificaPD::EseguiRettifica(int IdPagoPA) {
    Prompt& p = Seams::prompt();
    QString messaggio;
    if (!ClienteNodo::ControllaVersione(ClienteNodo::Uso::Rettifica, messaggio)) return false;
    struct Flusso {
        int id;
        QString descrizione, nome, note;
        QDate reg;
    };
    QList<Flusso> flussi;
    {
        QVariantList b{QDate(Anno, 1, 1).startOfDay(), QDate(Anno + 1, 1, 1).startOfDay()};
        QString sql =
            u"SELECT IdPagoPA, Descrizione, NomeFile, Note, DataReg FROM PagoPA WHERE Tipo = 'V' AND "
            u"Stato = 'I' AND DataReg >= ? AND DataReg < ?"_s;
        if (IdPagoPA > 0) {
            sql += u" AND IdPagoPA = ?"_s;
            b << IdPagoPA;
        }
        db::Query q = c_.query(sql + u" ORDER BY IdPagoPA"_s, b);
        while (q.next())
            flussi << Flusso{q.toInt(u"IdPagoPA"_s), q.text(u"Descrizione"_s), q.text(u"NomeFile"_s),
                             q.text(u"Note"_s), q.date(u"DataReg"_s)};
    }
    if (flussi.isEmpty()) {
        if (IdPagoPA > 0) p.error(u"Errore durante la rettifica del flusso "_s + QString::number(IdPagoPA));
        return false;
    }
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c_);
    const bool test = NodoPagoPA::ModoTest();
    int rettificate = 0, nonRettificate = 0;
    const auto riepilogo = [&] {
        if (rettificate + nonRettificate == 0) return;
        QString t = QString::number(rettificate) + u" posizioni debitorie rettificate"_s;
        if (nonRettificate > 0)
            t += u"\r\n"_s + QString::number(nonRettificate) + u" posizioni debitorie NON rettificate"_s;
        p.info(t);
    };
    for (const Flusso& f : flussi) {
        if (IdPagoPA == 0 && !ChiediSiNo(u"La rettifica di posizioni debitorie "_s + f.descrizione +
                                         u" del "_s + f.reg.toString(u"dd/MM/yyyy"_s) +
                                         u" non è ultimata; vuoi riprendere l'operazione di rettifica?"_s))
            return false;
        const bool reimposta =
            ChiediSiNo(u"Vuoi reimpostare le opzioni di invio e pubblicazione dell'avviso di pagamento?"_s);
        QString tFlusso, tImporto, tData, tCausale, tRiga;
        if (!Condivisa::LeggiTag(f.note, u"IdPagoPA"_s, tFlusso) ||
            !Condivisa::LeggiTag(f.note, u"Importo"_s, tImporto) ||
            !Condivisa::LeggiTag(f.note, u"DataScadenza"_s, tData) ||
            !Condivisa::LeggiTag(f.note, u"Causale"_s, tCausale) ||
            !Condivisa::LeggiTag(f.note, u"IdPagoPaRiga"_s, tRiga)) {
            p.error(u"Si è verificato un errore: parametro mancante nel flusso "_s + f.nome);
            return false;
        }
        const int flusso = tFlusso.toInt();
        const Amount aggiuntivo = Globale::ImportoDaTesto(tImporto);
        const QDate scadenza = dataScadenzaRettifica(tData);
        const QString causale = tCausale.trimmed();
        const int sola = tRiga.toInt();
        if (flusso == 0) {
            p.error(u"RettificaPD: attenzione, parametro 'IdPagoPA' non passato correttamente!"_s);
            return false;
        }
        if (aggiuntivo == Amount{}) {
            p.error(u"RettificaPD: attenzione, parametro 'Importo' non passato correttamente!"_s);
            return false;
        }
        if (causale.isEmpty()) {
            p.error(u"RettificaPD: attenzione, parametro 'Causale' non passato correttamente!"_s);
            return false;
        }
        if (!scadenza.isValid()) {
            p.error(u"Si è verificato un errore: 13 Tipo non corrispondente"_s);
            return false;
        }
        struct Posizione {
            int id;
            QString iuv, rettifica;
            Amount importo;
            QDate scadenza;
        };
        QList<Posizione> posizioni;
        {
            QVariantList b{flusso};
            QString sql =
                u"SELECT IdPagoPaRiga, IUV, Rettifica, Importo, DataScadenza FROM PagoPaRighe WHERE "
                u"IdPagoPA = ? AND "_s +
                kRettificabile;
            if (sola > 0) {
                sql += u" AND IdPagoPaRiga = ?"_s;
                b << sola;
            }
            db::Query q = c_.query(sql + u" ORDER BY IdPagoPaRiga"_s, b);
            // A line of the flow ends with a blank: "X.1" never matches the lines of "X.10".
            const QString marca = f.nome + u' ';
            while (q.next()) {
                const QString r = q.text(u"Rettifica"_s);
                if (r.contains(marca)) continue;
                posizioni << Posizione{q.toInt(u"IdPagoPaRiga"_s), q.text(u"IUV"_s), r,
                                       q.amount(u"Importo"_s), q.date(u"DataScadenza"_s)};
            }
        }
        bool inSospeso = false;
        for (const Posizione& pos : posizioni) {
            QString gestionale, codServizio, idApplicazione;
            if (!CercaServizioIUV(cfg, log_, pos.iuv, gestionale, codServizio, idApplicazione)) return false;
            const QString riga = f.nome + u" Importo Prec.: "_s + testoImportoRettifica(pos.importo) +
                                 u" Scadenza Prec: "_s + pos.scadenza.toString(u"dd/MM/yyyy"_s);
            const Amount nuovo = pos.importo + aggiuntivo;
            std::unique_ptr<ClienteNodo> nodo = ClienteNodo::Nuovo();
            nodo->setCodiceEnte(cfg.PagoPaCodEnte);
            nodo->setCodiceServizio(codServizio);
            nodo->setIdApplicazione(idApplicazione);
            if (test) nodo->setTest(true);
            const qint64 centesimi = nuovo.rounded(2, Rounding::HalfAwayFromZero).raw() / 100;
            const bool fatta = nodo->RettificaPosizione(pos.iuv, causale, scadenza, centesimi);
            if (fatta) {
                db::Transaction t(c_);
                c_.exec(
                    u"UPDATE PagoPaRighe SET Importo = ?, Causale = ?, DataScadenza = ?, Rettifica = ?"_s +
                        (reimposta ? u", flInviato = 0, flPubblicato = 0"_s : QString()) +
                        u" WHERE IdPagoPaRiga = ?"_s,
                    {qint64(nuovo.raw()), causale, scadenza.startOfDay(), pos.rettifica + riga + u"\r\n"_s,
                     pos.id});
                t.commit();
                log_.AggLog(u"Rettifica IUV "_s + pos.iuv + u' ' + riga);
                ++rettificate;
                continue;
            }
            if (ChiediSiNo(u"Attenzione, rettifica NON autorizzata - IUV "_s + pos.iuv + u' ' + riga +
                               u"\r\nVuoi riprovare in un altro momento?"_s,
                           Icon::Critical)) {
                inSospeso = true;
                continue;
            }
            {
                db::Transaction t(c_);
                c_.exec(u"UPDATE PagoPaRighe SET Rettifica = ? WHERE IdPagoPaRiga = ?"_s,
                        {pos.rettifica + f.nome + u" *** NON RETTIFICABILE ***"_s + u"\r\n"_s, pos.id});
                t.commit();
            }
            log_.AggLog(u"Rettifica NON autorizzata - IUV "_s + pos.iuv + u' ' + riga);
            ++nonRettificate;
        }
        if (!inSospeso) c_.exec(u"UPDATE PagoPA SET Stato = 'E' WHERE IdPagoPA = ?"_s, {f.id});
    }
    riepilogo();
    return true;
}

}  // namespace PagoPA
