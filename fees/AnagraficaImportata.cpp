/*
 * Links an imported row to a customer: it searches by fiscal code and then by member key, lets the
 * user settle doubtful matches, saves the row's data through claCliFor and writes the customer
 * code back into the row. Riga reads and writes the row by column name, while cf carries the state
 * from the searches to the save. The row is changed only at the very end, so a false leaves it as
 * it came in.
 */
#include "fees/AnagraficaImportata.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "fees/TestiQuote.h"
#include "parties/claCliFor.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The register's code of a subject whose fiscal code it does not know.
const QString kCodiceGenerico = u"AAAAAA99A99A999A"_s;

// The columns of a work set, by name.
class Riga {
  public:
    Riga(const QStringList& colonne, QVariantList& valori) : colonne_(colonne), valori_(valori) {}
    bool ha(const QString& nome) const { return colonne_.contains(nome); }
    QString testo(const QString& nome) const { return valore(nome).toString().trimmed(); }
    // A column the work set lacks has index -1, for which value() gives an empty QVariant: it
    // reads as empty text or zero, without an error.
    QVariant valore(const QString& nome) const { return valori_.value(colonne_.indexOf(nome)); }
    void imposta(const QString& nome, const QVariant& v) {
        const qsizetype i = colonne_.indexOf(nome);
        if (i >= 0 && i < valori_.size()) valori_[i] = v;
    }

  private:
    const QStringList& colonne_;
    QVariantList& valori_;
};

}  // namespace

QString CodiceFiscaleSostitutivo(const QString& travasoA) {
    const QString chiave = travasoA.trimmed().toUpper();
    if (chiave.size() > 16)
        throw std::runtime_error("chiave anagrafica troppo lunga per un codice fiscale sostitutivo");
    return QString(16 - chiave.size(), u'-') + chiave;
}

bool AggiornaAnagraficaImportata(const QStringList& colonne, QVariantList& valori, QString& Messaggi,
                                 bool NoDomande, const QString& Categoria, claCliFor& cf) {
    Riga r(colonne, valori);
    // A row already linked is accepted as it is, without searches or questions, and cf is not
    // touched.
    if (r.valore(u"Cod"_s).toLongLong() != 0) return true;
    cf.Clear();
    Prompt& p = Seams::prompt();

    const QString codFiscRiga = r.testo(u"CodFisc"_s);
    const QString ragSoc = r.testo(u"RagSoc"_s);
    QString codFisc = codFiscRiga;
    if (codFisc.isEmpty()) {
        if (p.message(u"L'anagrafica non ha codice fiscale. Vuoi generare un codice fiscale fittizio?"_s,
                      Buttons::YesNo, Icon::Warning) != Answer::Yes)
            return false;
        codFisc = CodiceFiscaleSostitutivo(r.testo(u"TravasoA"_s));
    } else if (codFisc.size() <= 10) {
        // Ten characters or fewer are refused without a question; eleven, the length of a numeric
        // fiscal code, pass.
        Messaggi += u"Il codice fiscale ha una lunghezza errata!"_s + TestiQuote::kCR;
        return false;
    }

    // By fiscal code; by the member key when the row has none or it is shared.
    const int trovati = cf.CercaMulti(codFisc, {}, {}).Risultato;
    if (codFiscRiga.isEmpty() || trovati > 1) {
        // Only several matches for the member key bring the question; none or one goes on
        // silently. After a Yes the lowest code with that fiscal code is loaded, if there is one.
        if (cf.CercaMulti({}, {}, r.testo(u"TravasoA"_s)).Risultato > 1) {
            if (p.message(u"L'anagrafica "_s + ragSoc + u"(C.F. "_s + r.valore(u"CodFisc"_s).toString() +
                              u") è presente più volte in archivio! Continuo?"_s,
                          Buttons::YesNo, Icon::Warning) != Answer::Yes)
                return false;
            const QVariant primo = Globale::ConnessioneEnte().scalar(
                u"SELECT MIN(Codice) FROM CliFor WHERE CodFisc = ?"_s, {codFisc});
            if (!primo.isNull()) (void)cf.Cerca(primo.toInt());
        }
    }

    // The check is on the row's own code, not on the substitute built above. NoDomande silences
    // this question alone: the others are asked regardless.
    if (!NoDomande && !Globale::ControllaCodiceFiscale(codFiscRiga) && codFiscRiga != kCodiceGenerico &&
        p.message(u"Il codice fiscale dell'anagrafica "_s + ragSoc +
                      u" è errato: vuoi continuare con l'aggiornamento?"_s,
                  Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
        return false;

    // Fixed before the save, since cf.Codice cannot tell a new customer from a found one once the
    // save has numbered it.
    const bool nuovo = cf.Codice < 1;
    bool aggiorna = true;
    if (!nuovo) {
        const QString suo = cf.RagSoc.trimmed().toLower();
        const QString nomeCognome = (r.testo(u"Nome"_s) + u' ' + r.testo(u"Cognome"_s)).trimmed().toLower();
        if (ragSoc.toLower() != suo && nomeCognome != suo) {
            const Answer a = p.message(u"Anagrafica non corrisponente: "_s + TestiQuote::kCR + ragSoc +
                                           u" [AlboLumo] "_s + TestiQuote::kCR + cf.RagSoc + u" [Sorvane]"_s +
                                           TestiQuote::kCR + u"Confermi l'aggiornamento?"_s,
                                       Buttons::YesNoCancel, Icon::Question, {}, Answer::Cancel);
            // Cancel, also the default, stops with the row unlinked; No links the row to the
            // customer found but keeps the stored data; Yes overwrites them.
            if (a == Answer::Cancel) return false;
            aggiorna = a == Answer::Yes;
        }
    }

    if (aggiorna) {
        // Every field from the row: an empty cell empties the stored value.
        cf.CodFisc = codFisc;
        cf.RagSoc = ragSoc;
        cf.Cognome = r.testo(u"Cognome"_s);
        cf.Nome = r.testo(u"Nome"_s);
        cf.ComuneNascita = r.testo(u"ComuneNascita"_s);
        cf.DataNascita = r.valore(u"DataNascita"_s).toDate();
        cf.Presso = r.testo(u"Presso"_s);
        cf.Indirizzo = r.testo(u"Ind"_s);
        cf.Cap = r.testo(u"CAP"_s);
        cf.Localita = r.testo(u"Loc"_s);
        cf.Provincia = r.testo(u"Prov"_s);
        cf.Piva = r.testo(u"Piva"_s);
        cf.email = r.testo(u"Email"_s);
        cf.PEC = r.testo(u"Pec"_s);
        cf.Categoria = Categoria.trimmed();
        cf.Travaso = r.testo(u"TravasoA"_s);
        // The second argument is 0 for a new customer and the found code for a change. Any outcome
        // but Scritto leaves the row's Cod at 0.
        if (cf.Aggiorna(nuovo, nuovo ? 0 : cf.Codice) != claCliFor::EsitoAggiorna::Scritto) {
            p.error(u"Errore in Aggiornamento Clienti/Fornitori!"_s);
            return false;
        }
    }

    r.imposta(u"Cod"_s, cf.Codice);
    if (r.ha(u"flNewCF"_s)) r.imposta(u"flNewCF"_s, nuovo);
    return true;
}
