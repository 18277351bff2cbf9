/*
 * Reverses debt positions: unlinks them from their assessments, marks them as reversed and, when
 * wanted, queues the removal of their published notices. The work has two passes over the same
 * plan: ErroriStorno only reads and lists the problems, DomandeStorno turns them into answers kept
 * in StatoStorno, and StornaPosizioni then writes according to those answers. StatoStorno also
 * carries the last instalment group from one run to the next. Notice removals travel through the
 * call queue, where EseguiEliminaAvviso carries them out; EliminaAvvisiPosizioniChiuse uses the
 * same queue for positions already closed.
 */
#include "pagopa/StornoPosizioni.h"

#include "body/claEnte.h"
#include "commitments/DocumentoImpAcc.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/OpzioniPagoPA.h"
#include "pagopa/PubblicazioneAvvisi.h"
#include "pagopa/RoutinePagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "shell/claAbilitazioni.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace PagoPA {

// The same kind is used to queue the call and to register its handler; the two must agree for the
// call to be carried out.
const QString kChiamataPagoPaEliminaAvviso = u"PagoPaEliminaAvviso"_s;

namespace {

// Identifiers as a list of binds and its placeholders.
QString segni(const QList<int>& id, QVariantList& b) {
    // Values are appended to b in the order of the placeholders, so each statement needs a list of
    // its own. Three identifiers give "?,?,?"; an empty list gives no placeholder at all, so
    // callers pass non-empty blocks.
    QStringList s;
    for (int v : id) {
        b << v;
        s << u"?"_s;
    }
    return s.join(u',');
}

// Identifiers per statement, which bounds the number of binds: 1200 positions are handled as 500,
// 500 and 200.
constexpr qsizetype kBlocco = 500;

// What the reversal does with one position.
struct Voce {
    // A rata of 0 means the position is not an instalment; nrAccertamenti is the number of
    // assessments the row itself says it has, compared later with those found.
    int id = 0, rata = 0, nrAccertamenti = 0;
    QString iuv, riferimento;
    bool salta = false;      // an instalment whose group keeps a live one: left as it is
    bool controlla = false;  // the count is checked
    qint64 collegati = 0;    // the assessments linked to it (or to its group)
};

// The plan of a reversal: the positions in order, the instalments to skip, the
// counts of linked assessments. Reads only.
QList<Voce> piano(db::Connection& c, const QList<int>& posizioni, int ultimoGruppo) {
    QList<Voce> out;
    // Linked assessments counted by position and by instalment group. A key without assessments is
    // missing from the query's result, and value() then gives 0.
    QHash<int, qint64> perRiga, perRata;
    QSet<int> rate, vive;
    // The positions being reversed now, so that they are not mistaken for live instalments of
    // their own group.
    const QSet<int> insieme(posizioni.cbegin(), posizioni.cend());
    for (qsizetype i = 0; i < posizioni.size(); i += kBlocco) {
        const QList<int> blocco = posizioni.mid(i, kBlocco);
        QVariantList b;
        const QString in = segni(blocco, b);
        db::Query q = c.query(
            u"SELECT IdPagoPaRiga, COALESCE(IdPagoPaRata, 0) AS Rata, IUV, "
            u"CodiceRiferimento, NrAccertamenti FROM PagoPaRighe WHERE IdPagoPaRiga IN ("_s +
                in + u')',
            b);
        // The query returns rows in no set order, so they are held by identifier and put out below
        // in the order of the request. Identifiers without a row drop out silently.
        QHash<int, Voce> letti;
        while (q.next()) {
            Voce v;
            v.id = q.toInt(u"IdPagoPaRiga"_s);
            v.rata = q.toInt(u"Rata"_s);
            v.iuv = q.text(u"IUV"_s);
            v.riferimento = q.text(u"CodiceRiferimento"_s);
            v.nrAccertamenti = q.toInt(u"NrAccertamenti"_s);
            if (v.rata) rate.insert(v.rata);
            letti.insert(v.id, v);
        }
        for (int id : blocco)
            if (letti.contains(id)) out << letti.value(id);
        // A new list, since segni appends: reusing b would bind the identifiers twice.
        QVariantList b2;
        const QString in2 = segni(blocco, b2);
        db::Query n =
            c.query(u"SELECT IdPagoPaRiga, COUNT(*) AS N FROM Accertamenti WHERE IdPagoPaRiga IN ("_s + in2 +
                        u") GROUP BY IdPagoPaRiga"_s,
                    b2);
        while (n.next()) perRiga.insert(n.toInt(u"IdPagoPaRiga"_s), n.integer(u"N"_s));
    }
    const QList<int> gruppi(rate.cbegin(), rate.cend());
    for (qsizetype i = 0; i < gruppi.size(); i += kBlocco) {
        const QList<int> blocco = gruppi.mid(i, kBlocco);
        QVariantList b;
        const QString in = segni(blocco, b);
        db::Query n =
            c.query(u"SELECT IdPagoPaRata, COUNT(*) AS N FROM Accertamenti WHERE IdPagoPaRata IN ("_s + in +
                        u") GROUP BY IdPagoPaRata"_s,
                    b);
        while (n.next()) perRata.insert(n.toInt(u"IdPagoPaRata"_s), n.integer(u"N"_s));
        // The live instalments of these groups: not collected, reversed, marked or cancelled.
        QVariantList b2;
        const QString in2 = segni(blocco, b2);
        db::Query v =
            c.query(u"SELECT IdPagoPaRiga, IdPagoPaRata FROM PagoPaRighe WHERE IdPagoPaRata IN ("_s + in2 +
                        u") AND COALESCE(flRiscosso, 0) = 0 AND COALESCE(flStornato, 0) = 0 "
                        u"AND COALESCE(flDaCancellare, 0) = 0 AND IdPagoPaCancellazione IS NULL "
                        u"AND DataCancellazione IS NULL"_s,
                    b2);
        // A group counts as alive only through an instalment outside this reversal. If group 7 has
        // open instalments 1, 2 and 3, reversing 1 and 2 leaves 3 alive and both are skipped;
        // reversing all three leaves none, and the group is unlinked.
        while (v.next())
            if (!insieme.contains(v.toInt(u"IdPagoPaRiga"_s))) vive.insert(v.toInt(u"IdPagoPaRata"_s));
    }
    // Begins with the group the previous run ended on, so a group whose instalments are reversed
    // in separate runs is not checked again at each one.
    int ultimo = ultimoGruppo;
    for (Voce& v : out) {
        if (!v.rata) {
            v.controlla = true;
            v.collegati = perRiga.value(v.id);
            continue;
        }
        // Skipping comes before the comparison with the last group, so a skipped instalment does
        // not become the last group checked.
        if (vive.contains(v.rata)) {
            v.salta = true;
            continue;
        }
        v.collegati = perRata.value(v.rata);
        // The count belongs to the whole group, so just the first of neighbouring instalments is
        // checked: groups 4, 4, 5 check the first and the third. Only neighbours are compared, so
        // 4, 5, 4 checks all three.
        if (v.rata == ultimo) continue;
        ultimo = v.rata;
        v.controlla = true;
    }
    return out;
}

QString testoErrore(const Voce& v) {
    return u"Errore durante lo storno degli accertamenti per lo IUV "_s + v.iuv + u" (rif. "_s +
           v.riferimento + u")"_s;
}

bool erroreConteggio(const Voce& v) {
    // Only a shortfall is an error: 2 assessments found where the row says 3. Finding more than
    // expected passes, as does a position whose check was left to another of its group.
    return v.controlla && v.collegati < v.nrAccertamenti;
}

}  // namespace

QList<int> PosizioniStorno(db::Connection& c, int IdPagoPA, const QString& Tipo, int IdPagoPaRiga) {
    QList<int> out;
    // A single position, when given, wins over the flow and the type. Otherwise type "C" takes the
    // positions being cancelled by flow IdPagoPA, and other types take that flow's own positions
    // with a reversal code, a null code counting as blank.
    db::Query q =
        IdPagoPaRiga > 0
            ? c.query(u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {IdPagoPaRiga})
        : Tipo == u"C"_s ? c.query(
                               u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE IdPagoPaCancellazione = ? "
                               u"AND CodCancellazione = 'C' ORDER BY IdPagoPaRiga"_s,
                               {IdPagoPA})
                         : c.query(
                               u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE IdPagoPA = ? "
                               u"AND COALESCE(CodStorno, '') <> '' ORDER BY IdPagoPaRiga"_s,
                               {IdPagoPA});
    while (q.next()) out << q.toInt(u"IdPagoPaRiga"_s);
    return out;
}

QStringList ErroriStorno(db::Connection& c, const QList<int>& posizioni, const StatoStorno& stato) {
    QStringList out;
    // Planned from the same last group as the reversal that follows, so both report the same
    // errors. The state is only read here, not advanced.
    for (const Voce& v : piano(c, posizioni, stato.UltimoGruppo))
        if (erroreConteggio(v)) out << testoErrore(v);
    return out;
}

bool AvvisiDaEliminare(const claPagoPaCfg& cfg) {
    return cfg.TipoServerAvv == 1 || cfg.PagoPaFtpServerAvv.trimmed().toUpper() == u"VELBRINO"_s;
}

bool DomandeStorno(const QStringList& errori, bool avvisi, StatoStorno& stato) {
    const bool automatico = Globale::Run().FlAutomatici;
    for (const QString& e : errori) {
        // Tested at each turn because the answer may come from an earlier run or from the second
        // question just below.
        if (stato.SceltaErrore == StatoStorno::Scelta::Ignora) break;
        // With nobody to ask, the first error not already covered by Ignora stops the reversal.
        if (automatico) return false;
        if (Seams::prompt().message(e + u"\r\nVuoi ignorare l'errore e continuare l'elaborazione?"_s,
                                    Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes)
            return false;
        // This second question is put once, after the first error accepted. A No does not stop the
        // work: it moves the choice to ChiediOgniVolta, and the remaining errors are asked about
        // one by one.
        if (stato.SceltaErrore == StatoStorno::Scelta::Chiedi)
            stato.SceltaErrore =
                Seams::prompt().message(u"Vuoi ignorare gli errori relativi agli accertamenti non trovati?"_s,
                                        Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes
                    ? StatoStorno::Scelta::Ignora
                    : StatoStorno::Scelta::ChiediOgniVolta;
    }
    // The answer stays in the state, so a series of reversals sharing it asks about the notices
    // just once.
    if (avvisi && stato.EliminaAvvisi == StatoStorno::Risposta::NonData) {
        if (automatico) {
            stato.EliminaAvvisi = StatoStorno::Risposta::Si;
        } else {
            Answer a = Answer::Cancel;
            // Cancel is not an answer here: the question returns until the user says Yes or No.
            while (a == Answer::Cancel)
                a = Seams::prompt().message(
                    u"Cancellazione posizioni debitorie: vuoi eliminare gli avvisi di pagamento pubblicati "
                    u"nell'area FTP?"_s,
                    Buttons::YesNoCancel, Icon::Question, {}, Answer::Cancel);
            stato.EliminaAvvisi = a == Answer::Yes ? StatoStorno::Risposta::Si : StatoStorno::Risposta::No;
        }
    }
    return true;
}

QString NomeAvvisoPubblicato(const claPagoPaCfg& cfg, const db::Query& riga) {
    // The name the publication gave the notice (one rule for both).
    PosizioneAvviso p;
    p.IUV = riga.text(u"IUV"_s);
    p.CodiceRiferimento = riga.text(u"CodiceRiferimento"_s);
    p.CodiceFiscale = riga.text(u"CodiceFiscale"_s);
    p.DataScadenza = riga.date(u"DataScadenza"_s);
    // The caller's query may leave this column out; the other four are read without a check and
    // must be in it.
    p.NumeroAvviso = riga.hasColumn(u"NumeroAvviso"_s) ? riga.text(u"NumeroAvviso"_s) : QString();
    return NomeAvvisoPubblicato(p, RegoleAvvisiEnte(cfg)).Nome;
}

bool StornaPosizioni(db::Connection& c, int IdPagoPA, const QString& Tipo, int IdPagoPaRiga,
                     const OpzioniStorno& o, StatoStorno& stato, LogPagoPA& log) {
    // A false return from the loop below can come after deletions were queued and UltimoGruppo was
    // moved, but before an assessment is unlinked or a position marked.
    const QList<int> posizioni = PosizioniStorno(c, IdPagoPA, Tipo, IdPagoPaRiga);
    if (posizioni.isEmpty()) {
        log.AggLog(
            IdPagoPaRiga > 0
                ? u"Attenzione, posizioni debitoria non trovata durante lo storno/cancellazione dell'ID "_s +
                      QString::number(IdPagoPaRiga)
                : u"Attenzione, posizioni debitorie non trovate durante lo storno/cancellazione in seguito "
                  u"alla ricezione della ricevuta dal servizio P&P!"_s,
            kStileErrore);
        return false;
    }
    QList<int> stornate;
    // In this mode the positions are only marked: no plan, no count check, no unlinking and no
    // notice removal, so instalments of a live group are marked too.
    if (o.SoloPagoPA) {
        stornate = posizioni;
    } else {
        const QList<Voce> voci = piano(c, posizioni, stato.UltimoGruppo);
        // Kept apart because single positions are unlinked by their own identifier and instalments
        // by that of their group, which is listed once however many of its instalments are
        // reversed.
        QList<int> righe, gruppi;
        std::vector<qint64> avvisi;
        for (const Voce& v : voci) {
            if (v.salta) continue;
            if (v.rata) {
                if (!gruppi.contains(v.rata)) gruppi << v.rata;
                // Remembered for the plan of the next run that shares this state.
                stato.UltimoGruppo = v.rata;
            } else {
                righe << v.id;
            }
            if (erroreConteggio(v)) {
                const QString e = testoErrore(v);
                log.AggLog(e);
                // Ignora and ChiediOgniVolta both mean that the user has been through
                // DomandeStorno and let the errors pass. With the initial Chiedi nobody has
                // accepted them, so the reversal ends here.
                if (stato.SceltaErrore != StatoStorno::Scelta::Ignora &&
                    stato.SceltaErrore != StatoStorno::Scelta::ChiediOgniVolta)
                    return false;
                log.AggLog(e + u" Errore IGNORATO dall'utente sul computer "_s + Seams::workstation().name());
            } else if (v.controlla) {
                log.AggLog(u"Stornato IUV "_s + v.iuv + u" dagli Accertamenti collegati"_s);
            }
            if (o.TreliscoQ) {
                // The member register of nursing orders is not connected: the hook
                // says so and fails, which ends the reversal.
                const QDate canc =
                    c.scalar(u"SELECT DataCancellazione FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {v.id})
                        .toDate();
                if (!AggiornaQuotaOPI(0, 0, {}, canc, 0)) return false;
            }
            // The identifier is 0 when the position could not be read for its notice; nothing is
            // queued then and the reversal goes on.
            if (o.Avvisi && stato.EliminaAvvisi == StatoStorno::Risposta::Si)
                if (const qint64 id = AccodaEliminaAvviso(c, v.id)) avvisi.push_back(id);
            // Skipped instalments do not get this far, so they are not marked as reversed.
            stornate << v.id;
        }
        (void)DocumentoImpAcc::SciogliPagoPA(c, righe);
        (void)DocumentoImpAcc::SciogliPagoPA(c, gruppi, true);
        // The notices are deleted once the caller's transaction has committed.
        if (!avvisi.empty()) (void)EseguiCodaChiamate(c, avvisi);
    }
    for (qsizetype i = 0; i < stornate.size(); i += kBlocco) {
        QVariantList b;
        const QString in = segni(stornate.mid(i, kBlocco), b);
        c.exec(u"UPDATE PagoPaRighe SET flStornato = 1 WHERE IdPagoPaRiga IN ("_s + in + u')', b);
    }
    return true;
}

RegoleNomeAvviso RegoleAvvisiEnte(const claPagoPaCfg& cfg, const OpzioniPagoPA& opzioni,
                                  const QString& codiceFiscaleEnte) {
    RegoleNomeAvviso r;
    r.PCR = cfg.PagoPaFtpPCR;
    // Either transfer option turns the rule on.
    r.ImportaPD = opzioni.ImportaPDftp || opzioni.ImportaPDsftp;
    // When the parameter cannot be read, AlboLumo keeps its default and the other rules are still
    // returned, so the name can be made all the same.
    try {
        r.AlboLumo = !claAbilitazioni().LeggiParametro(u"AlboLumo"_s).trimmed().isEmpty();
    } catch (const InfrastructureError&) {
    }
    r.EnteCodiceFiscale = codiceFiscaleEnte;
    return r;
}

RegoleNomeAvviso RegoleAvvisiEnte(const claPagoPaCfg& cfg) {
    return RegoleAvvisiEnte(cfg, OpzioniPagoPA::Leggi(), Globale::Ente().CodFisc);
}

qint64 AccodaEliminaAvviso(db::Connection& c, long IdPagoPaRiga) {
    PosizioneAvviso p;
    // Returns 0, with nothing queued, when the position cannot be read; callers test for it.
    if (!LeggiPosizioneAvviso(c, IdPagoPaRiga, p)) return 0;
    // The call carries the values that identify the notice, so it can be removed even if the
    // position has changed or gone by the time the queue runs. Dates travel as ISO text and are
    // read back the same way.
    const QJsonObject dati{{u"IdPagoPaRiga"_s, qint64(p.IdPagoPaRiga)},
                           {u"IUV"_s, p.IUV},
                           {u"NumeroAvviso"_s, p.NumeroAvviso},
                           {u"CodiceFiscale"_s, p.CodiceFiscale},
                           {u"CodiceRiferimento"_s, p.CodiceRiferimento},
                           {u"DataScadenza"_s, p.DataScadenza.toString(Qt::ISODate)},
                           {u"DataReg"_s, p.DataReg.toString(Qt::ISODate)}};
    return Chiamate::Accoda(c, kChiamataPagoPaEliminaAvviso, dati, {kDocumentoPagoPA, 0, 0, int(p.IdPagoPA)});
}

bool EseguiEliminaAvviso(db::Connection& c, const QJsonObject& dati, QString& testo) {
    claPagoPaCfg cfg;
    // Load answers true on failure, the opposite of most calls here.
    if (cfg.Load(true, &c)) {
        testo = u"Configurazione PagoPA non disponibile"_s;
        return false;
    }
    PosizioneAvviso p;
    const long riga = long(dati.value(u"IdPagoPaRiga"_s).toInteger());
    // The presence of the IUV tells a call that carries its own data from one with just the
    // position's identifier, which must still be read from the database.
    if (dati.contains(u"IUV"_s)) {
        p.IdPagoPaRiga = riga;
        p.IUV = dati.value(u"IUV"_s).toString();
        p.NumeroAvviso = dati.value(u"NumeroAvviso"_s).toString();
        p.CodiceFiscale = dati.value(u"CodiceFiscale"_s).toString();
        p.CodiceRiferimento = dati.value(u"CodiceRiferimento"_s).toString();
        p.DataScadenza = QDate::fromString(dati.value(u"DataScadenza"_s).toString(), Qt::ISODate);
        p.DataReg = QDate::fromString(dati.value(u"DataReg"_s).toString(), Qt::ISODate);
    } else if (!LeggiPosizioneAvviso(c, riga, p)) {
        // A call queued with the name alone, whose position is gone.
        testo = u"Posizione debitoria "_s + QString::number(riga) + u" non trovata"_s;
        return false;
    }
    LogPagoPA log;
    PubblicazioneAvvisi pubblicazione(c, cfg, log);
    const OpzioniPagoPA opzioni = OpzioniPagoPA::Leggi();
    pubblicazione.Regole = RegoleAvvisiEnte(cfg, opzioni, Globale::Ente().CodFisc);
    pubblicazione.flImportaPDsftp = opzioni.ImportaPDsftp;
    // The name is worked out here for the message, from the same rules given to the object that
    // does the removal.
    const QString nome = PagoPA::NomeAvvisoPubblicato(p, pubblicazione.Regole).Nome;
    if (pubblicazione.EliminaAvvisoPubblicato(p)) {
        testo = nome;
        return true;
    }
    // The specific error is preferred; the general text with the notice's name stands in when none
    // was left.
    testo = pubblicazione.ErroreEliminazione.isEmpty()
                ? u"Eliminazione dell'avviso "_s + nome + u" non riuscita"_s
                : pubblicazione.ErroreEliminazione;
    return false;
}

EsitoAvvisiChiusi EliminaAvvisiPosizioniChiuse(db::Connection& c, const QList<long>& posizioni,
                                               const std::function<bool()>& continua) {
    EsitoAvvisiChiusi esito;
    bool chiesto = false;
    for (long id : posizioni) {
        // The state is read again for each position, so one in the list that is still open is
        // passed over and counted neither as removed nor as failed. A null flag does not make a
        // position closed.
        const bool chiusa =
            c.scalarInt(
                u"SELECT COUNT(*) FROM PagoPaRighe WHERE IdPagoPaRiga = ? AND (flRiscosso <> 0 OR "
                u"flStornato <> 0 OR DataCancellazione IS NOT NULL)"_s,
                {qlonglong(id)}) > 0;
        if (!chiusa) continue;
        qint64 chiamata = 0;
        {
            // One short transaction per position: the call is committed to the queue before it is
            // run, and a later failure does not undo the removals already made.
            db::Transaction t(c);
            chiamata = AccodaEliminaAvviso(c, id);
            t.commit();
        }
        if (!chiamata) continue;
        const std::vector<Chiamate::Esito> fatte = EseguiCodaChiamate(c, {chiamata});
        // An empty result counts as a failure, just like a call in another state.
        if (!fatte.empty() && fatte.front().stato == Chiamate::Stato::Eseguita) {
            ++esito.Eliminati;
            continue;
        }
        ++esito.Falliti;
        // The caller is consulted at the first failure only. With failures at the second and fifth
        // of six positions, it is asked after the second; if it says to go on, the fifth just
        // brings Falliti to 2. Without a function to ask, the work goes on.
        if (!chiesto) {
            chiesto = true;
            if (continua && !continua()) {
                esito.Interrotta = true;
                break;
            }
        }
    }
    return esito;
}

void RegistraChiamataEliminaAvviso() {
    using namespace Chiamate;
    // A delete made twice deletes once.
    RegistraTipo({kChiamataPagoPaEliminaAvviso,
                  u"Eliminazione avviso di pagamento pubblicato"_s,
                  true,
                  [](db::Connection& c, const Riga& r) -> Risultato {
                      // A removal that failed is made again (a failure to reach).
                      QString testo;
                      return EseguiEliminaAvviso(c, r.dati, testo) ? Fatto(testo) : NonRaggiunto(testo);
                  },
                  {}});
}

}  // namespace PagoPA
