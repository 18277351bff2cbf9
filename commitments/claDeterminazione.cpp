/*
 * Handles determinations, the records that commitments and assessments refer to through AnnoD and
 * Determinazione. Cerca loads the header through the column map, while Elabora sums the linked
 * documents' rows without loading anything. For a form, ControllaTestata collects the input
 * errors, Salva then writes the record and assigns a number if none was given, and
 * ControllaEliminazione tells whether linked documents stand in the way of a deletion. Cerca and
 * Elabora turn exceptions into an Errore result; the other methods let database errors through,
 * except for a number already taken in Salva.
 */
#include "commitments/claDeterminazione.h"

#include "charts/SelezioneMappa.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"

using namespace Qt::StringLiterals;

namespace {

const MappaRecord<claDeterminazione> kMappaDeterminazione("claDeterminazione", "Determinazioni",
                                                          {
                                                              {"Anno", &claDeterminazione::Anno},
                                                              {"NumReg", &claDeterminazione::NumReg},
                                                              {"DataReg", &claDeterminazione::DataReg},
                                                              {"Descrizione",
                                                               &claDeterminazione::Descrizione},
                                                              {"Note", &claDeterminazione::Note},
                                                              {"Delibera", &claDeterminazione::Delibera},
                                                              {"CliFor", &claDeterminazione::CliFor},
                                                          });

}  // namespace

// The two totals are not in the map, so they are reset by hand; otherwise those of the previous
// determination would remain after a new search.
void claDeterminazione::Clear() {
    kMappaDeterminazione.azzera(*this);
    TotI = TotA = Amount();
}

claDeterminazione::EsitoCerca claDeterminazione::Cerca(int iAnno, int lNumReg) {
    Clear();
    try {
        db::Query q = Globale::ConnessioneEnte().query(
            SelezioneMappa(kMappaDeterminazione) + u" WHERE Anno = ? AND NumReg = ?"_s, {iAnno, lNumReg});
        if (!q.next()) return EsitoCerca::NonTrovato;
        (void)kMappaDeterminazione.leggi(q, *this);
        return EsitoCerca::Trovato;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"Determinazioni.Cerca"_s);
        return EsitoCerca::Errore;
    }
}

// Works from the key given and not from the loaded header. TotI is assigned before TotA, so after
// Errore the two may belong to different runs; use them only after Elaborato.
claDeterminazione::EsitoElabora claDeterminazione::Elabora(int iAnno, int lNumReg) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // The join needs the year as well as the number, because numbers repeat from year to year.
        // The filter is on AnnoD, the determination's year, which may differ from the document's
        // own. Two linked commitments, one with rows of 100 and 250 and one without rows, give
        // 350: the left join yields nulls for the latter and the sum skips them.
        auto somma = [&](const QString& testa, const QString& righe, const QString& importo) {
            return c.scalarAmount(u"SELECT "_s + c.dialect().sumExact(righe + u'.' + importo) + u" FROM "_s +
                                      testa + u" LEFT JOIN "_s + righe + u" ON "_s + testa + u".NumReg = "_s +
                                      righe + u".NumReg AND "_s + testa + u".Anno = "_s + righe +
                                      u".Anno WHERE "_s + testa + u".AnnoD = ? AND "_s + testa +
                                      u".Determinazione = ?"_s,
                                  {iAnno, lNumReg});
        };
        TotI = somma(u"Impegni"_s, u"ImpegniRighe"_s, u"Impegnato"_s);
        TotA = somma(u"Accertamenti"_s, u"AccertamentiRighe"_s, u"Accertato"_s);
        return EsitoElabora::Elaborato;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"Determinazioni.Elabora"_s);
        return EsitoElabora::Errore;
    }
}

int claDeterminazione::MaxNumReg() const {
    return int(Globale::ConnessioneEnte().scalarInt(
        u"SELECT MAX(NumReg) FROM Determinazioni WHERE Anno = ?"_s, {Globale::Run().AnnoCorrente}));
}

// Only checks and deletes nothing. An empty text means that no commitment or assessment is linked;
// a single one of either kind is enough to get the message.
QString claDeterminazione::ControllaEliminazione(int Anno, int NumReg) {
    db::Connection& c = Globale::ConnessioneEnte();
    const QVariantList chiave{Anno, NumReg};
    const qint64 collegati =
        c.scalarInt(u"SELECT COUNT(*) FROM Impegni WHERE AnnoD = ? AND Determinazione = ?"_s, chiave) +
        c.scalarInt(u"SELECT COUNT(*) FROM Accertamenti WHERE AnnoD = ? AND Determinazione = ?"_s, chiave);
    if (collegati == 0) return {};
    return u"Per eliminare una Determinazione è necessario eliminare prima tutti gli Impegni e gli "
           u"Accertamenti collegati"_s;
}

// Looks in the current fiscal year only, the same one that Salva writes to.
bool claDeterminazione::Esiste(int Numero) {
    return Globale::ConnessioneEnte().scalarInt(
               u"SELECT COUNT(*) FROM Determinazioni WHERE Anno = ? AND NumReg = ?"_s,
               {Globale::Run().AnnoCorrente, Numero}) > 0;
}

QString claDeterminazione::NumeroGiaInserito() {
    return u"Attenzione: Numero di Registrazione già inserita!"_s;
}

// Gathers all the errors in one text instead of stopping at the first, one per line; an empty
// result means that the header passed.
QString claDeterminazione::ControllaTestata(const CampiTestata& k) {
    const QString crlf = u"\r\n"_s;
    QString e;
    if (k.NumeroMancante) e += u" Manca il Numero di Registrazione"_s + crlf;
    if (k.DataReg.isEmpty()) e += u" Manca la Data di Registrazione"_s + crlf;
    if (k.Descrizione.isEmpty()) e += u" Manca la Descrizione"_s + crlf;
    if (k.Responsabile.isEmpty()) e += u" Manca il Responsabile"_s + crlf;
    const QString& da = k.ValidaDa;
    const QString& a = k.ValidaA;
    if (!da.isEmpty() && a.isEmpty()) e += u" Manca la data di fine validità"_s + crlf;
    if (da.isEmpty() && !a.isEmpty()) e += u" Manca la data di inizio validità"_s + crlf;
    // The validity period is optional as a whole: with both dates empty nothing is reported, with
    // one of them the other is asked for, and with both each is checked with the other as its
    // limit.
    if (!da.isEmpty() && !a.isEmpty()) {
        e += Globale::ControllaData(a, u" La data di fine validità"_s, 0, da);
        e += Globale::ControllaData(da, u" La data di inizio validità"_s, 0, {}, a);
    }
    return e;
}

// Returns the number under which the record was stored. nullopt means that the number was already
// taken, and that is the one case in which Msg is set; other failures leave as exceptions.
std::optional<int> claDeterminazione::Salva(int Numero, bool Esistente, const QVariantMap& Valori,
                                            QString& Msg) {
    db::Connection& c = Globale::ConnessioneEnte();
    const RunState& run = Globale::Run();
    const int anno = run.AnnoCorrente;
    db::RecordWriter w(c, u"Determinazioni"_s);
    w.set(u"Anno"_s, anno);
    // The keys of Valori are used directly as column names, so they must match those of
    // Determinazioni.
    for (auto it = Valori.cbegin(); it != Valori.cend(); ++it) w.set(it.key(), *it);
    // The prefix selects the set of stamp columns: a new record fills InsData, InsUtente and
    // InsComputer, a change fills ModData, ModUtente and ModComputer and does not write the
    // insertion stamp.
    const QString pre = Esistente ? u"Mod"_s : u"Ins"_s;
    w.set(pre + u"Data"_s, Seams::clock().now());
    w.set(pre + u"Utente"_s, run.UtenteCorrente.Nome);
    w.set(pre + u"Computer"_s, DllCalls::GetNomeComputer(12));
    // Opened before the number is drawn, so that NextNumber and the insert belong to the same
    // transaction.
    db::Transaction t(c);
    int numero = Numero;
    if (Esistente) {
        w.set(u"NumReg"_s, numero);
        w.update(u"Anno = ? AND NumReg = ?"_s, {anno, numero});
        t.commit();
        return numero;
    }
    // Without a number the determination takes the year's highest plus one,
    // under the year's counter: two sessions never take the same one.
    if (numero == 0)
        numero = int(db::NextNumber(c, u"Determinazioni/"_s + QString::number(anno),
                                    u"SELECT MAX(NumReg) FROM Determinazioni WHERE Anno = ?"_s, {anno},
                                    db::Counter::SeedDecides));
    w.set(u"NumReg"_s, numero);
    try {
        w.insert();
        t.commit();
    } catch (const std::exception&) {
        // The rollback comes first so that Esiste runs outside the failed transaction. If the
        // number is not there, the insert failed for another reason and the original exception
        // goes on to the caller.
        t.rollback();
        // Taken meanwhile elsewhere: the key refused it.
        if (!Esiste(numero)) throw;
        Msg = NumeroGiaInserito();
        return std::nullopt;
    }
    return numero;
}

// Runs on the caller's connection and commits nothing, so it can be part of a wider replacement.
// Anno 0 means all years.
int claDeterminazione::SostituisciAnagrafica(db::Connection& c, int OldCliFor, int NewCliFor, int Anno) {
    const QString sql = u"UPDATE Determinazioni SET CliFor = ? WHERE CliFor = ?"_s;
    // The new code is bound before the old one because SET precedes WHERE; swapping them would
    // carry out the replacement backwards.
    return Anno != 0 ? c.exec(sql + u" AND Anno = ?"_s, {NewCliFor, OldCliFor, Anno})
                     : c.exec(sql, {NewCliFor, OldCliFor});
}
