/*
 * Loads the CSV file the user picks, refuses it when a required column is absent, and copies the
 * member's cells of a line into a work row. Column positions are looked up once, when
 * ColonneAnagrafica is built, so Apri has to fill the FileCSV before that. Leggi then works line
 * by line on the same FileCSV, and an absent column gives an empty text.
 */
#include "fees/FileAlboLumo.h"

#include "common/run/Seams.h"
#include "comms/Condivisa.h"
#include "fees/TestiQuote.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace FileAlboLumo {

bool Apri(const std::function<bool(QString&)>& scegliFile, const QStringList& richieste, QString& NomeFile,
          FileCSV& csv, const std::function<QString(const QString&)>& nomeMostrato) {
    Prompt& prompt = Seams::prompt();
    QString file;
    if (!scegliFile(file)) {
        NomeFile.clear();
        return false;
    }
    NomeFile = file;
    QString errore;
    if (!Condivisa::CaricaCSV(file, true, csv, errore)) {
        prompt.error(u"Attenzione: errore durante il caricamento del file."_s + TestiQuote::kCR +
                     csv.LastErrorText());
        return false;
    }
    // Every absent column is gathered before the message, so the user sees the whole list at once.
    QString mancanti;
    for (const QString& nome : richieste)
        if (csv.GetIndex(nome) < 0)
            mancanti += u"Manca il campo "_s + (nomeMostrato ? nomeMostrato(nome) : nome) + TestiQuote::kCR;
    if (!mancanti.isEmpty()) {
        prompt.error(u"Attenzione, il tracciato del file non corrisponde al formato richiesto!"_s +
                     TestiQuote::kCR + mancanti);
        return false;
    }
    return true;
}

ColonneAnagrafica::ColonneAnagrafica(const FileCSV& csv)
    : ragSoc_(csv.GetIndex(u"ragioneSociale"_s)),
      presso_(csv.GetIndex(u"presso"_s)),
      via_(csv.GetIndex(u"via"_s)),
      citta_(csv.GetIndex(u"citta"_s)),
      cap_(csv.GetIndex(u"cap"_s)),
      prov_(csv.GetIndex(u"prov"_s)),
      email_(csv.GetIndex(u"email"_s)),
      pec_(csv.GetIndex(u"pec"_s)),
      piva_(csv.GetIndex(u"partitaIva"_s)),
      cognome_(csv.GetIndex(u"cognome"_s)),
      nome_(csv.GetIndex(u"nome"_s)),
      luogo_(csv.GetIndex(u"nascitaLuogo"_s)),
      nascita_(csv.GetIndex(u"nascitaData"_s)) {}

void ColonneAnagrafica::Leggi(const FileCSV& csv, int riga, const PosizioniAnagrafica& p,
                              QVariantList& r) const {
    // A position of -1 must not reach GetCell, so an optional column reads as an empty text.
    const auto cella = [&](int k) { return k < 0 ? QString() : csv.GetCell(riga, k); };
    r[p.RagSoc] = TestiQuote::taglia(cella(ragSoc_), 100);
    r[p.Presso] = TestiQuote::taglia(cella(presso_), 50);
    r[p.Ind] = TestiQuote::taglia(cella(via_), 100);
    r[p.CAP] = TestiQuote::taglia(cella(cap_), 5);
    r[p.Loc] = TestiQuote::taglia(cella(citta_), 60);
    r[p.Prov] = TestiQuote::taglia(cella(prov_), 2);
    r[p.Email] = TestiQuote::taglia(cella(email_), 100);
    r[p.Pec] = TestiQuote::taglia(cella(pec_), 100);
    r[p.Piva] = TestiQuote::taglia(cella(piva_), 11);
    r[p.Cognome] = TestiQuote::taglia(cella(cognome_), 30);
    r[p.Nome] = TestiQuote::taglia(cella(nome_), 30);
    r[p.ComuneNascita] = TestiQuote::taglia(cella(luogo_), 50);
    // A cell that is not a date leaves the position as the caller filled it, whereas the texts
    // above are overwritten even when empty. The row must already hold all these positions, since
    // indexing a list does not extend it.
    if (const QDate d = TestiQuote::dataTesto(cella(nascita_)); d.isValid()) r[p.DataNascita] = d;
}

}  // namespace FileAlboLumo
