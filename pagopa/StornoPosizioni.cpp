#include "pagopa/StornoPosizioni.h"

#include "commitments/DocumentoImpAcc.h"
#include "common/run/CodaChiamate.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "comms/claFTP.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/PubblicazioneAvvisi.h"
#include "pagopa/RoutinePagoPA.h"
#include "pagopa/claPagoPaCfg.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace PagoPA {

const QString kChiamataPagoPaEliminaAvviso = u"PagoPaEliminaAvviso"_s;

namespace {

const QString kColonne =
    u"IdPagoPaRiga, IdPagoPA, IdPagoPaRata, IUV, CodiceRiferimento, NrAccertamenti, CodiceFiscale, "
    u"NumeroAvviso, DataScadenza, DataCancellazione"_s;

// Identifiers as a list of binds and its placeholders.
QString segni(const QList<int>& id, QVariantList& b) {
    QStringList s;
    for (int v : id) {
        b << v;
        s << u"?"_s;
    }
    return s.join(u',');
}

constexpr qsizetype kBlocco = 500;

// What the reversal does with one position.
struct Voce {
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
    QHash<int, qint64> perRiga, perRata;
    QSet<int> rate, vive;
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
        while (v.next())
            if (!insieme.contains(v.toInt(u"IdPagoPaRiga"_s))) vive.insert(v.toInt(u"IdPagoPaRata"_s));
    }
    int ultimo = ultimoGruppo;
    for (Voce& v : out) {
        if (!v.rata) {
            v.controlla = true;
            v.collegati = perRiga.value(v.id);
            continue;
        }
        if (vive.contains(v.rata)) {
            v.salta = true;
            continue;
        }
        v.collegati = perRata.value(v.rata);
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
    return v.controlla && v.collegati < v.nrAccertamenti;
}

}  // namespace

QList<int> PosizioniStorno(db::Connection& c, int IdPagoPA, const QString& Tipo, int IdPagoPaRiga) {
    QList<int> out;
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
        if (stato.SceltaErrore == StatoStorno::Scelta::Ignora) break;
        if (automatico) return false;
        if (Seams::prompt().message(e + u"\r\nVuoi ignorare l'errore e continuare l'elaborazione?"_s,
                                    Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes)
            return false;
        if (stato.SceltaErrore == StatoStorno::Scelta::Chiedi)
            stato.SceltaErrore =
                Seams::prompt().message(u"Vuoi ignorare gli errori relativi agli accertamenti non trovati?"_s,
                                        Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes
                    ? StatoStorno::Scelta::Ignora
                    : StatoStorno::Scelta::ChiediOgniVolta;
    }
    if (avvisi && stato.EliminaAvvisi == StatoStorno::Risposta::NonData) {
        if (automatico) {
            stato.EliminaAvvisi = StatoStorno::Risposta::Si;
        } else {
            Answer a = Answer::Cancel;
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
    p.NumeroAvviso = riga.hasColumn(u"NumeroAvviso"_s) ? riga.text(u"NumeroAvviso"_s) : QString();
    RegoleNomeAvviso r;
    r.PCR = cfg.PagoPaFtpPCR;
    return NomeAvvisoPubblicato(p, r).Nome;
}

bool StornaPosizioni(db::Connection& c, int IdPagoPA, const QString& Tipo, int IdPagoPaRiga,
                     const OpzioniStorno& o, StatoStorno& stato, LogPagoPA& log) {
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
    if (o.SoloPagoPA) {
        stornate = posizioni;
    } else {
        const QList<Voce> voci = piano(c, posizioni, stato.UltimoGruppo);
        QList<int> righe, gruppi;
        std::vector<qint64> avvisi;
        claPagoPaCfg cfg;
        if (o.Avvisi && stato.EliminaAvvisi == StatoStorno::Risposta::Si) (void)cfg.Load(true, &c);
        for (const Voce& v : voci) {
            if (v.salta) continue;
            if (v.rata) {
                if (!gruppi.contains(v.rata)) gruppi << v.rata;
                stato.UltimoGruppo = v.rata;
            } else {
                righe << v.id;
            }
            if (erroreConteggio(v)) {
                const QString e = testoErrore(v);
                log.AggLog(e);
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
            if (o.Avvisi && stato.EliminaAvvisi == StatoStorno::Risposta::Si) {
                db::Query r =
                    c.query(u"SELECT "_s + kColonne + u" FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {v.id});
                if (r.next())
                    avvisi.push_back(Chiamate::Accoda(
                        c, kChiamataPagoPaEliminaAvviso,
                        {{u"IdPagoPaRiga"_s, v.id}, {u"NomeFile"_s, NomeAvvisoPubblicato(cfg, r)}},
                        {kDocumentoPagoPA, 0, 0, r.toInt(u"IdPagoPA"_s)}));
            }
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

int EseguiEliminaAvviso(db::Connection& c, const QJsonObject& dati, QString& testo) {
    claPagoPaCfg cfg;
    if (cfg.Load(true, &c)) {
        testo = u"Configurazione PagoPA non disponibile"_s;
        return 2;
    }
    const QString nome = dati.value(u"NomeFile"_s).toString();
    if (cfg.TipoServerAvv != 1) {
        testo = u"Eliminazione dell'avviso "_s + nome + u": funzione non disponibile in questa versione."_s;
        return 1;
    }
    claFTP ftp;
    const QString server = cfg.PagoPaFtpServerAvv.trimmed();
    const QString cartella = cfg.PagoPaFtpCartellaAvv.trimmed();
    if (!cartella.isEmpty() && !ftp.CheckAndChangeDir(server, cfg.PagoPaFtpUserAvv, cfg.PagoPaFtpPasswordAvv,
                                                      cartella, cfg.PagoPaFtpPortAvv)) {
        testo =
            u"Attenzione: si è verificato un errore durante il posizionamento della cartella sul server FTP: "_s +
            ftp.UltimoErrore;
        return 2;
    }
    if (!ftp.DeleteFile(server, cfg.PagoPaFtpUserAvv, cfg.PagoPaFtpPasswordAvv, nome, cfg.PagoPaFtpPortAvv)) {
        // A notice that is not there is already deleted.
        const QString e = ftp.UltimoErrore.toLower();
        if (e.contains(u"no such file"_s) || e.contains(u"550"_s)) {
            testo = nome;
            return 0;
        }
        testo =
            u"Attenzione: si è verificato un errore durante la cancellazione dell'avviso di pagamento sul "
            u"server FTP: "_s +
            ftp.UltimoErrore;
        return 1;
    }
    testo = nome;
    return 0;
}

void RegistraChiamataEliminaAvviso() {
    using namespace Chiamate;
    // A delete made twice deletes once.
    RegistraTipo({kChiamataPagoPaEliminaAvviso,
                  u"Eliminazione avviso di pagamento pubblicato"_s,
                  true,
                  [](db::Connection& c, const Riga& r) -> Risultato {
                      QString testo;
                      switch (EseguiEliminaAvviso(c, r.dati, testo)) {
                          case 0:
                              return Fatto(testo);
                          case 1:
                              return Rifiutato(testo);
                          default:
                              return NonRaggiunto(testo);
                      }
                  },
                  {}});
}

}  // namespace PagoPA
