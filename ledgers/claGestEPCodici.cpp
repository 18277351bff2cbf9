// The balance-sheet codes of the cost and revenue accounts: their nature, the
// check of the chart before the budget and balance prints and, from 2016, the
// move of the extraordinary items to the ordinary ones.

#include "charts/BilCod.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "ledgers/MessaggiGestEP.h"
#include "ledgers/claGestEP.h"
#include "shell/claAbilitazioni.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The answer is a column name that gets concatenated into the SQL, since a column cannot be a
// bound parameter; it must stay one of these two literals and never come from input. With year
// 2015 the checks read BilCod, with 2016 they read BilCodBis.
QString codiceCorrente() {
    return Globale::Run().AnnoCorrente > 2015 ? u"BilCodBis"_s : u"BilCod"_s;
}

}  // namespace

// The nature comes from membership in one of two fixed lists, chosen by FlCoGe at each call, so
// the same code can change nature between the two schemes: "22" gives "R" with the full list and
// "C" with the economic one, while "20A" does the opposite. The match is exact, case included, and
// whatever is not listed, an empty or unknown code too, falls to "C".
QString claGestEP::TipoRiclassificaBilancio(const QString& BilCod) {
    static const QStringList completa{u"1"_s,   u"2"_s,   u"3"_s,   u"4"_s,   u"5"_s,      u"15"_s, u"16"_s,
                                      u"16A"_s, u"16B"_s, u"16C"_s, u"16D"_s, u"17bisR"_s, u"18"_s, u"18A"_s,
                                      u"18B"_s, u"18C"_s, u"18D"_s, u"20"_s,  u"22"_s};
    static const QStringList economica{
        u"1"_s,   u"2"_s,   u"3"_s,   u"4"_s,    u"5"_s,    u"5A"_s,   u"5B"_s,   u"15"_s,     u"15A"_s,
        u"15B"_s, u"15C"_s, u"16"_s,  u"16A"_s,  u"16A1"_s, u"16A2"_s, u"16A3"_s, u"16A4"_s,   u"16A5"_s,
        u"16B"_s, u"16C"_s, u"16D"_s, u"16D1"_s, u"16D2"_s, u"16D3"_s, u"16D4"_s, u"17bisR"_s, u"18"_s,
        u"18A"_s, u"18B"_s, u"18C"_s, u"18D"_s,  u"20"_s,   u"20A"_s,  u"20B"_s,  u"20C"_s,    u"20D"_s};
    const QStringList& ricavi = Globale::Run().FlCoGe ? economica : completa;
    return ricavi.contains(BilCod) ? u"R"_s : u"C"_s;
}

// Works in two stages. First the nature of each coded account is compared with its Flag; a single
// mismatch ends the work there, with the list of accounts to correct and False. Only with no
// mismatch and a year after 2015 are codes rewritten: the renamings at once, the extraordinary
// items after a Yes. A No also gives False. The text for the user is gathered in testo and shown
// once at the end.
bool claGestEP::ControllaOneriProventiStraordinari() {
    bool risultato = true;
    QString testo;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // When this setting is on, both stages are skipped and the result is True with no message.
        if (!Globale::Abilitazioni().OneriProventiStraordinari()) {
            const QString codice = codiceCorrente();
            const bool economica = Globale::Run().FlCoGe;
            // Every cost and revenue account must carry a code of its own nature.
            QString righe;
            {
                // Rows with Partita 0, with a blank or NULL code or with code 'AD' stay out of the
                // comparison, so an account still without a code does not make the check fail.
                db::Query q =
                    c.query(u"SELECT Mastro, Conto, Partita, Descrizione, Flag, "_s + codice +
                            u" AS BilCod FROM PianoDeiContiEP WHERE Flag IN ('R', 'C') AND Partita <> "
                            u"0 AND TRIM("_s +
                            codice + u") <> '' AND TRIM("_s + codice + u") <> 'AD' ORDER BY "_s + codice +
                            u", Flag"_s);
                while (q.next()) {
                    const QString bilCod = q.text(u"BilCod"_s);
                    const QString tipo = TipoRiclassificaBilancio(bilCod);
                    // An account flagged 'R' with code "14" gets tipo "C" and is listed; the
                    // nature printed in brackets is the one of the code, not the one of the
                    // account.
                    if (q.text(u"Flag"_s) == tipo) continue;
                    righe += QString::number(q.integer(u"Mastro"_s)) + u' ' +
                             QString::number(q.integer(u"Conto"_s)) + u' ' +
                             QString::number(q.integer(u"Partita"_s)) + u" - "_s + q.text(u"Descrizione"_s) +
                             u" - Codifica del Bilancio: "_s + bilCod + u" ("_s +
                             (tipo == u"C"_s ? u"Costi"_s : u"Ricavi"_s) + u')' + kFineRiga;
                    risultato = false;
                }
            }
            if (!righe.isEmpty()) {
                // Filling testo here also keeps the branch below from running, so no code is
                // changed while natures disagree.
                testo =
                    u"Attenzione, la 'Codifica del Bilancio' sul Piano dei Conti Economico è incoerente con "
                    u"la natura del Conto a cui è associata:"_s +
                    kFineRiga + kFineRiga + righe;
            } else if (Globale::Run().AnnoCorrente > 2015) {
                // Renamings of the scheme in force from 2016, made without asking.
                const QList<std::pair<QString, QString>> rinomina =
                    economica ? QList<std::pair<QString, QString>>{{u"22"_s, u"20I"_s},
                                                                   {u"22A"_s, u"20IA"_s},
                                                                   {u"22B"_s, u"20IB"_s},
                                                                   {u"22C"_s, u"20IC"_s}}
                              : QList<std::pair<QString, QString>>{{u"24"_s, u"20I"_s}};
                // Runs before the search for extraordinary items and on BilCodBis, the same column
                // codice names in this branch. The result "20I" is in neither revenue list, so the
                // renamed accounts count as costs at the next check.
                for (const auto& [da, a] : rinomina) BilCod::Rinomina(c, u"BilCodBis"_s, da, a);

                // The extraordinary items move to the ordinary ones, once the user agrees.
                QStringList vecchi{u"20"_s, u"21"_s};
                // Codes 22 and 23 are extraordinary items only in the full scheme; in the economic
                // one 22 has just been renamed to "20I" and must not be collected here.
                if (!economica) vecchi << u"22"_s << u"23"_s;
                struct Riga {
                    int Mastro, Conto, Partita;
                    QString Descrizione, BilCod;
                };
                // The rows are copied out and the query goes out of scope before the question is
                // asked and the same table is updated.
                QList<Riga> conti;
                {
                    // Placeholders and bound values grow together, so their numbers always agree:
                    // two codes give "?, ?", four give "?, ?, ?, ?".
                    QString segnaposti = u"?"_s;
                    QVariantList b{vecchi.first()};
                    for (int i = 1; i < vecchi.size(); ++i) {
                        segnaposti += u", ?"_s;
                        b << vecchi.at(i);
                    }
                    // There is no filter on Flag or Partita here, so the list can include rows
                    // that the nature check left out.
                    db::Query q =
                        c.query(u"SELECT Mastro, Conto, Partita, Descrizione, "_s + codice +
                                    u" AS BilCod FROM PianoDeiContiEP WHERE TRIM("_s + codice + u") IN ("_s +
                                    segnaposti + u") ORDER BY Mastro, Conto, Partita"_s,
                                b);
                    while (q.next())
                        conti.append({int(q.integer(u"Mastro"_s)), int(q.integer(u"Conto"_s)),
                                      int(q.integer(u"Partita"_s)), q.text(u"Descrizione"_s),
                                      q.text(u"BilCod"_s)});
                }
                if (!conti.isEmpty()) {
                    QString domanda =
                        u"Attenzione, per effetto delle modifiche introdotte dal D.Lgs. n. 139/2015 entrate "
                        u"in "
                        u"vigore dal bilancio 2016, i proventi e gli oneri straordinari dell'aggregato 'E) "
                        u"PROVENTI E ONERI STRAORDINARI' dovranno essere ricalssificati nell'ambito degli "
                        u"altri "
                        u"elementi di Costo e di Ricavo."_s +
                        kFineRiga + u"Vuoi riclassificare in questo modo:"_s + kFineRiga +
                        u"da  'E) 20 - Proventi'  a  'A)  5 - Altri ricavi e proventi'"_s + kFineRiga +
                        u"da  'E) 21 - Oneri straordinari'  a  'B) 14 - Oneri diversi di gestione'"_s;
                    if (!economica)
                        domanda +=
                            kFineRiga +
                            u"da  'E) 22 - Sopravvenienze attive'  a  'A)  5 - Altri ricavi e proventi'"_s +
                            kFineRiga +
                            u"da  'E) 23 - Sopravvenienze passive'  a  'B) 14 - Oneri diversi di "
                            u"gestione'"_s;
                    // No is passed as the default answer, and any answer other than Yes leaves
                    // these codes as they are.
                    const bool si = Seams::prompt().message(domanda, Buttons::YesNo, Icon::Question, {},
                                                            Answer::No) == Answer::Yes;
                    if (!si) {
                        Seams::prompt().warning(
                            u"Attenzione, aggiornare la 'Codifica del Bilancio' sul Piano dei "
                            u"Conti Economico prima di elaborare la stampa!"_s);
                        // The refusal makes the result False, but the loop below still runs to
                        // list the accounts left to update.
                        risultato = false;
                    }
                    QString elenco;
                    for (const Riga& r : conti) {
                        elenco += QString::number(r.Mastro) + u' ' + QString::number(r.Conto) + u' ' +
                                  QString::number(r.Partita) + u" - "_s + r.Descrizione +
                                  u" - Codifica del Bilancio: "_s + r.BilCod;
                        if (si) {
                            // Trimmed like the SQL condition that selected the row; otherwise a
                            // padded "20 " would miss the comparison and become "14".
                            const QString vecchio = r.BilCod.trimmed();
                            // The move keeps the nature: 20 and 22 are revenues and go to "5",
                            // which is in both revenue lists; 21 and 23 are costs and go to "14",
                            // which is in neither. The accounts moved therefore still pass the
                            // nature check at the next run.
                            const QString nuovo =
                                (vecchio == u"20"_s || vecchio == u"22"_s) ? u"5"_s : u"14"_s;
                            BilCod::Imposta(c, codice, r.Mastro, r.Conto, r.Partita, nuovo);
                            elenco += u"  sostituita con: "_s + nuovo;
                        }
                        elenco += kFineRiga;
                    }
                    testo = u"Elenco Capitoli del Piano dei Conti Economico "_s +
                            (si ? u"aggiornati"_s : u"da aggiornare"_s) + u':' + kFineRiga + kFineRiga +
                            elenco;
                }
            }
        }
    } catch (const std::exception& e) {
        // The result settled so far stands, so the print may go on.
        Errori::Registra(e, u"claGestEP.ControllaOneriProventiStraordinari"_s);
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    // Reached after an exception too. testo is assigned only once a list is complete, so an error
    // halfway through the updates shows the error message but no partial list.
    if (!testo.isEmpty()) FinestraTesto::mostra(testo, true);
    return risultato;
}
