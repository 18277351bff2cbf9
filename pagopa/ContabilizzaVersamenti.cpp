/*
 * Checks reported payments against the assessments they should settle, marks each as ready or in
 * error, and starts the collections posting when no error was found. ContabilizzaSelezione turns
 * the active row and the filters into a call of ContabilizzaVersamenti, which runs controlla,
 * servizio, controllaFPC when needed, the posting and aggiornaStatiFlussi, in that order. They
 * share a Selezione: controlla settles its IdPagoPA, so it must run before the others read it, and
 * condizione turns it into SQL. The marks are committed before the posting starts and are not
 * undone if it fails.
 */
#include "pagopa/ContabilizzaVersamenti.h"

#include "common/db/Dialect.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/NumeroFattura.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/RoutinePagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "shell/claAbilitazioni.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

const QString kRendicontazioneAnnullata = u"Elaborazione flusso di rendicontazione ANNULLATA!"_s;

// The abandon of the check: the transaction rolls back with the exception.
struct Abbandono {};

}  // namespace

// NomeFile never becomes a condition on the payments: controlla resolves it to IdPagoPA, and that
// key limits the later queries.
struct ContabilizzazioneVersamenti::Selezione {
    QString NomeFile;
    QString IdentificativoFlusso;
    QString IUV;
    int IdPagoPA = 0;  // the flow found, 0 when the selection is not limited to one
};

ContabilizzazioneVersamenti::ContabilizzazioneVersamenti(db::Connection& c, LogPagoPA& log)
    : c_(c), log_(log) {}

// The text starts with " AND", so it must follow an existing WHERE, and the binds are appended in
// the order of the question marks. Key 7, identifier "AB" and IUV "123" give the binds 7, "AB%",
// "123", "123". An empty selection gives an empty text, leaving just the caller's own condition.
QString ContabilizzazioneVersamenti::condizione(const Selezione& s, QVariantList& binds) const {
    QString sql;
    if (s.IdPagoPA > 0) {
        sql += u" AND IdPagoPA = ?"_s;
        binds << s.IdPagoPA;
    }
    if (!s.IdentificativoFlusso.isEmpty()) {
        sql += u" AND IdentificativoFlusso LIKE ?"_s + Dialect::likeEscape();
        binds << Dialect::likeLiteral(s.IdentificativoFlusso) + u"%"_s;
    }
    if (!s.IUV.isEmpty()) {
        // A statement names a payment by its IUV or by its notice number.
        sql += u" AND (IUV = ? OR NumeroAvviso = ?)"_s;
        binds << s.IUV << s.IUV;
    }
    return sql;
}

// True means the marks are committed, even when some payments are in error; errori tells that
// apart. False means that nothing was changed in the database.
bool ContabilizzazioneVersamenti::controlla(Selezione& s, bool& errori) {
    db::Transaction t(c_);
    try {
        QString statoFlusso;
        if (!s.NomeFile.isEmpty()) {
            QString sql = u"SELECT IdPagoPA, Tipo, Stato FROM PagoPA WHERE NomeFile = ?"_s;
            QVariantList b{s.NomeFile};
            if (s.IdPagoPA > 0) {
                sql += u" AND IdPagoPA = ?"_s;
                b << s.IdPagoPA;
            }
            db::Query q = c_.query(sql, b);
            int righe = 0;
            QString tipo;
            while (q.next()) {
                // A second row already proves the name ambiguous. The key taken from the first row
                // does no harm, as the check is abandoned below.
                if (++righe > 1) break;
                s.IdPagoPA = int(q.integer(0));
                tipo = q.text(1);
                statoFlusso = q.text(2);
            }
            q = db::Query();
            if (righe == 0) {
                log_.AggLog(u"Attenzione, file non trovato: "_s + s.NomeFile, kStileErrore);
                throw Abbandono{};
            }
            if (righe > 1) {
                log_.AggLog(u"Attenzione, troppi file trovati: "_s + s.NomeFile, kStileErrore);
                throw Abbandono{};
            }
            if (tipo != u"R"_s) {
                log_.AggLog(
                    u"Attenzione, il file "_s + s.NomeFile + u" non è un flusso di rendicontazione!"_s,
                    kStileErrore);
                throw Abbandono{};
            }
            // State "E" is accepted besides "I", so a flow already checked can be run again; its
            // payments no longer in "I" are not read a second time.
            if (statoFlusso != u"E"_s && statoFlusso != u"I"_s) {
                log_.AggLog(u"Attenzione, il file "_s + s.NomeFile +
                                u" è già stato elaborato oppure ha uno stato non coerenente con la funzione "
                                u"richiesta!"_s,
                            kStileErrore);
                throw Abbandono{};
            }
        } else {
            // Without a file name the key passed by the caller is dropped, since no flow was
            // looked up and verified; identifier and IUV alone limit the selection.
            s.IdPagoPA = 0;
        }

        struct Versamento {
            int id;
            QString iuv;
            Amount pagato;
        };
        // The payments are read into memory and the query ends with its block, because the loop
        // below runs other queries and updates the same table.
        QVector<Versamento> versamenti;
        {
            QVariantList b;
            const QString cond = condizione(s, b);
            db::Query q = c_.query(
                u"SELECT IdPagoPaVersamento, IUV, ImportoPagato FROM PagoPaVersamenti WHERE Stato = 'I'"_s +
                    cond + u" ORDER BY DataPagamento, CodiceFiscale, IdPagoPaVersamento"_s,
                b);
            while (q.next()) versamenti.push_back({int(q.integer(0)), q.text(1), q.amount(2)});
        }

        const int anno = Globale::Run().AnnoCorrente;
        for (const Versamento& v : versamenti) {
            log_.AggLog(u"Lettura della posizione debitoria - IUV "_s + v.iuv, -1, true);
            int riga = 0, rata = 0, posizioni = 0;
            {
                db::Query q =
                    c_.query(u"SELECT IdPagoPaRiga, IdPagoPaRata FROM PagoPaRighe WHERE IUV = ?"_s, {v.iuv});
                while (q.next()) {
                    ++posizioni;
                    riga = int(q.integer(0));
                    rata = int(q.integer(1));
                }
            }
            // None or several positions leave the payment without a certain one, so the whole
            // check is abandoned, including the marks already given to earlier payments.
            if (posizioni != 1) {
                log_.AggLog(
                    u"Attenzione, errore durante la lettura della posizione debitoria - IUV "_s + v.iuv,
                    kStileErrore);
                throw Abbandono{};
            }
            QVector<int> accertamenti;
            {
                // An instalment group takes precedence over the single row: with riga 12 and rata
                // 5 the search is IdPagoPaRata = 5, with rata 0 it is IdPagoPaRiga = 12. Only
                // assessments of the current year count.
                db::Query q = c_.query(u"SELECT NumReg FROM Accertamenti WHERE Anno = ? AND "_s +
                                           (rata > 0 ? u"IdPagoPaRata"_s : u"IdPagoPaRiga"_s) +
                                           u" = ? ORDER BY DataReg, NumReg"_s,
                                       {anno, rata > 0 ? rata : riga});
                while (q.next()) accertamenti << int(q.integer(0));
            }
            Amount residuo;
            Amount ultimoRegistrato;
            int letti = 0;
            for (int numReg : accertamenti) {
                log_.AggLog(u"Lettura dell'accertamento "_s + QString::number(numReg), -1, true);
                Amount registrato, riscosso;
                if (!LeggiImportiAccertamento(numReg, registrato, riscosso)) {
                    log_.AggLog(u"Attenzione, errore durante la lettura dell'accertamento "_s +
                                    QString::number(numReg),
                                kStileErrore);
                    // An unreadable assessment does not stop the check; it adds nothing to the
                    // residue and is not counted in letti.
                    continue;
                }
                ++letti;
                ultimoRegistrato = registrato;
                // Assessments of 100 with 40 collected and of 50 with none collected leave 60 + 50
                // = 110. A payment of 110 passes the test below, one of 111 does not.
                residuo += registrato - riscosso;
            }
            // The first reason that applies is kept. The second test looks at the registered
            // amount of the last assessment read, not at the sum, so the order by date and number
            // matters.
            QString stato = u"E"_s, motivo;
            if (v.pagato.isZero())
                motivo = u"Importo versato uguale a zero!"_s;
            else if (letti == 0 || !(ultimoRegistrato > Amount()))
                motivo = u"Accertamento non trovato o importi non coerenti!"_s;
            else if (residuo < v.pagato)
                motivo = u"L'importo residuo sull'accertamento è inferiore all'importo versato!"_s;
            if (!motivo.isEmpty()) {
                stato = u"X"_s;
                errori = true;
            }
            // On success the reason is written as null, which also clears one left by an earlier
            // check.
            c_.exec(
                u"UPDATE PagoPaVersamenti SET IdPagoPaRiga = ?, Stato = ?, DescrizioneStato = ? WHERE "
                u"IdPagoPaVersamento = ?"_s,
                {riga, stato, motivo.isEmpty() ? QVariant() : QVariant(motivo), v.id});
            log_.AggLog(u"Aggiornata la riga del versamento con stato '"_s + stato + u"'"_s, -1, true);
        }
        // Reached also when payments were marked "X": the flow counts as checked, not as free of
        // errors. Without a file name statoFlusso is empty and no flow is touched.
        if (s.IdPagoPA > 0 && statoFlusso == u"I"_s)
            c_.exec(u"UPDATE PagoPA SET Stato = 'E' WHERE IdPagoPA = ?"_s, {s.IdPagoPA});
        t.commit();
        return true;
    } catch (const Abbandono&) {
    } catch (const std::exception& e) {
        log_.AggLog(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), kStileErrore);
    }
    // Both handlers end here, while success has already returned from inside the try. The abandon
    // has logged its own reason, so only other exceptions add a message.
    t.rollback();
    log_.AggLog(kRendicontazioneAnnullata);
    return false;
}

// Starts from the configured account and series and replaces them only if the file name leads to a
// configured service. Every early return leaves those defaults and fpc false.
void ContabilizzazioneVersamenti::servizio(const Selezione& s, QString& conto, int& serie, bool& fpc) {
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c_);
    conto = cfg.PagoPaPdc;
    serie = cfg.PagoPaSerie;
    fpc = false;
    if (!cfg.flPosizioniSpontanee) return;
    QString nome = s.NomeFile;
    if (nome.isEmpty()) {
        QVariantList b;
        Selezione senzaFlusso = s;
        senzaFlusso.IdPagoPA = 0;
        const QString cond = condizione(senzaFlusso, b);
        db::Query q = c_.query(
            u"SELECT NomeFile FROM PagoPA WHERE IdPagoPA IN (SELECT IdPagoPA FROM "
            u"PagoPaVersamenti WHERE 1 = 1"_s +
                cond + u") ORDER BY IdPagoPA"_s,
            b);
        // When the payments belong to several flows, the file name of the flow with the lowest key
        // decides the service for the whole selection.
        if (q.next()) nome = q.text(0);
    }
    QString idGestionale;
    // From "abc.WS.07.xml" the marker is at 3, so the two characters from 7 give "07". Without the
    // marker the characters at 18 and 19 are taken; a name of 18 characters or fewer gives an
    // empty code and the defaults stay.
    const qsizetype ws = nome.indexOf(u".WS."_s);
    if (ws >= 0)
        idGestionale = nome.mid(ws + 4, 2);
    else
        idGestionale = nome.mid(18, 2);
    if (idGestionale.isEmpty()) return;
    for (const claPagoPaCfg::ServizioAgg& sa : cfg.Servizi) {
        if (sa.IdGestionale != idGestionale) continue;
        // Account and series change together: a service without an account keeps both defaults,
        // whatever its series, but still sets fpc. The first service with the code wins.
        if (!sa.Pdc.isEmpty()) {
            conto = sa.Pdc;
            serie = sa.Serie;
        }
        fpc = sa.TipoServizio == u"FPC"_s;
        return;
    }
}

// Counts the payments still to be collected and marks the others "X". With three payments, one of
// them on a collected document, daIncassare is 2 and the question is asked; at 0, also for an
// empty selection, the posting is refused.
bool ContabilizzazioneVersamenti::controllaFPC(const Selezione& s) {
    QVariantList b;
    const QString cond = condizione(s, b);
    struct Versamento {
        int id;
        QString iuv;
    };
    QVector<Versamento> versamenti;
    {
        db::Query q = c_.query(
            u"SELECT IdPagoPaVersamento, IUV FROM PagoPaVersamenti WHERE Stato IN ('E', "
            u"'X')"_s +
                cond + u" ORDER BY DataPagamento, CodiceFiscale, IdPagoPaVersamento"_s,
            b);
        while (q.next()) versamenti.push_back({int(q.integer(0)), q.text(1)});
    }
    const QString numerazione = Globale::Abilitazioni().LeggiParametro(u"NumerazioneFatture"_s).trimmed();
    int daIncassare = 0;
    for (const Versamento& v : versamenti) {
        db::Query q = c_.query(
            u"SELECT Anno, Tipo, IvaReg, NumReg, DataReg, Partita FROM Ricevute WHERE IUV = ? ORDER BY Anno, "
            u"NumReg"_s,
            {v.iuv});
        // Only the first document by year and number is considered; a payment without one counts
        // as still to be collected.
        if (!q.next()) {
            ++daIncassare;
            continue;
        }
        const QString tipo = q.text(1);
        // The registration date gives the year of the document number; the Anno column serves when
        // that date is missing.
        const int annoDoc = q.date(4).isValid() ? q.date(4).year() : int(q.integer(0));
        const qint64 numReg = q.integer(3);
        const int ivaReg = int(q.integer(2));
        // A null or zero Partita means not collected yet.
        const bool incassata = !q.value(5).isNull() && q.integer(5) != 0;
        q = db::Query();
        if (!incassata) {
            ++daIncassare;
            continue;
        }
        QString descrizione;
        if (tipo == u"F"_s)
            descrizione = u"Fattura n. "_s + Globale::NumeroFattura(c_, annoDoc, numReg, ivaReg, numerazione);
        else if (tipo == u"N"_s)
            descrizione = u"NC n. "_s + Globale::NumeroFattura(c_, annoDoc, numReg, ivaReg, numerazione);
        else
            descrizione = u"Ricevuta n. "_s + QString::number(numReg);
        // Each mark has its own transaction, so it stays even if the user then declines the
        // posting, and none of them is open while the question waits for an answer.
        db::Transaction t(c_);
        c_.exec(
            u"UPDATE PagoPaVersamenti SET Stato = 'X', DescrizioneStato = ? WHERE IdPagoPaVersamento = ?"_s,
            {(descrizione + u" già incassata"_s).left(255), v.id});
        t.commit();
    }
    if (daIncassare == 0) {
        Seams::prompt().error(
            u"Attenzione, i versamenti selezionati non possono essere contabilizzati in quanto appartenenti "
            u"a "
            u"flusso pagoPA esterno!"_s);
        return false;
    }
    return Seams::prompt().message(
               u"Attenzione, i versamenti selezionati sono stati generati da servizio esterno FPC!\r\n"
               u"Verificare che non vi siano incassi FPC in attesa di essere importati prima di procedere "
               u"con la contabilizzazione. Vuoi continuare?"_s,
               Buttons::YesNo, Icon::Warning, {}, Answer::No) == Answer::Yes;
}

// Collects the flows by key or, without one, by the exact identifier. A selection by IUV alone
// gives no flow and ends before a transaction is opened.
void ContabilizzazioneVersamenti::aggiornaStatiFlussi(const Selezione& s) {
    QVector<int> flussi;
    if (s.IdPagoPA > 0) {
        flussi << s.IdPagoPA;
    } else if (!s.IdentificativoFlusso.isEmpty()) {
        db::Query q = c_.query(
            u"SELECT DISTINCT IdPagoPA FROM PagoPaVersamenti WHERE IdentificativoFlusso = ? AND IdPagoPA IS "
            u"NOT NULL"_s,
            {s.IdentificativoFlusso});
        while (q.next()) flussi << int(q.integer(0));
    }
    if (flussi.isEmpty()) return;
    db::Transaction t(c_);
    claPagoPA p;
    p.flAggiornamentiAutomatici = Globale::Run().FlAutomatici;
    // The result is ignored, so a flow whose update returns false does not keep the following ones
    // from being tried.
    for (int f : flussi) (void)p.AggiornaStatoPagoPaVersamenti(f);
    t.commit();
}

bool ContabilizzazioneVersamenti::ContabilizzaVersamenti(const QString& NomeFile,
                                                         const QString& IdentificativoFlusso,
                                                         const QDate& DataContabile, const QString& IUV,
                                                         int Provvisorio, bool flAutomatico, int IdPagoPA) {
    (void)flAutomatico;  // the collections posting opens the same way either way
    Selezione s{NomeFile, IdentificativoFlusso, IUV, IdPagoPA};
    bool errori = false;
    if (!controlla(s, errori)) return false;
    bool esito = false;
    try {
        // One payment in error stops the posting of the whole selection, but the flow states are
        // still brought up to date below.
        if (errori) {
            log_.AggLog(u"Attenzione, sono stati riscontrati errori durante l'elaborazione del flusso!"_s,
                        kStileErrore);
        } else {
            QString conto;
            int serie = 0;
            bool fpc = false;
            servizio(s, conto, serie, fpc);
            // A refusal returns at once, without the update of the flow states; the marks made so
            // far remain.
            if (fpc && !controllaFPC(s)) return false;
            esito = AvviaRiscossionePagoPA(s.IdPagoPA, conto, serie, s.IdentificativoFlusso, DataContabile,
                                           s.IUV, Provvisorio);
        }
        // Comes after the posting, so that the flow states are worked out from the payments as the
        // posting left them.
        aggiornaStatiFlussi(s);
    } catch (const std::exception& e) {
        // Covers the steps after the check, whose commit stands; controlla handles its own
        // exceptions.
        log_.AggLog(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), kStileErrore);
        return false;
    }
    return esito;
}

bool ContabilizzaSelezione(db::Connection& c, LogPagoPA& log, const RigaVersamentiAttiva& riga,
                           const QString& txtIdFlusso, const QString& txtIUV_Pag) {
    if (riga.tipo == RigaVersamentiAttiva::Tipo::Nessuna) {
        Seams::prompt().error(u"Nessun flusso selezionato!"_s);
        return false;
    }
    const QString idFlusso = txtIdFlusso.trimmed();
    QString nomeFile;
    int idPagoPA = 0;
    if (riga.tipo == RigaVersamentiAttiva::Tipo::Flusso) {
        nomeFile = riga.NomeFile;
        // A flow row passes name and key together, so the lookup must match both and two flows
        // with the same file name are told apart.
        idPagoPA = riga.IdPagoPA;
    } else if (!idFlusso.isEmpty() && idFlusso != riga.IdentificativoFlusso.trimmed()) {
        // On a payment row the parent's file name is used only when the typed identifier differs
        // from the row's. For a row of "F1", the filter "F1" selects by identifier alone, while
        // "F2" also brings in the parent flow, found by name with key 0.
        nomeFile = riga.NomeFile;
    }
    // Bound as typed: an apostrophe in a filter is an apostrophe.
    ContabilizzazioneVersamenti cv(c, log);
    // The date is passed invalid and the provisional number as 0, as this command has no value for
    // either.
    return cv.ContabilizzaVersamenti(nomeFile, idFlusso, QDate(), txtIUV_Pag.trimmed(), 0, false, idPagoPA);
}

}  // namespace PagoPA
