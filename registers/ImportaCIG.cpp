/*
 * Turns a CSV file into rows of ContrattiCIG through a fixed sequence of stages: load the file,
 * map its columns, check the rows, ask the user, write. The stages share arrays indexed by data
 * row: the suppliers found by the checks build the keys of the replace questions, and the answers
 * tell the write loop which rows to skip. Every way out before the transaction leaves the database
 * as it was. Once the transaction is open nothing is asked, and an exception in a row ends the
 * import before the commit.
 */
#include "registers/ImportaCIG.h"

#include "common/db/Db.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Dates.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"
#include "comms/Condivisa.h"
#include "comms/FileCSV.h"
#include "parties/claCliFor.h"
#include "registers/ValoriRegistri.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using valori_registri::kCRLF;

// The values are positions: they index both the list of NomiColonne() and the array colonna, so a
// new field goes at the same place in the enum and in the list. NumeroCampi stays last because it
// is the number of fields (15), which sizes the array and ends the search loop.
enum Campo {
    NumeroContratto,
    DataContratto,
    DataScadenza,
    CIG,
    CUP,
    DataCIG,
    CodiceFiscale,
    Oggetto,
    CodiceSceltaContraente,
    ImportoLordo,
    ImportoNetto,
    CodIVA,
    DataInizio,
    DataUltimazione,
    ImportoLiquidato,
    NumeroCampi
};

// The text fields with the size of the column they fill: a longer value is an
// error of its row, never cut silently.
struct Misura {
    Campo campo;
    int massimo;
};
// The limits are compared with the trimmed cell, so surrounding blanks do not count. A length
// equal to the limit passes: an Oggetto of 255 characters is accepted, one of 256 is reported.
const Misura kMisure[] = {{CIG, 10}, {CUP, 15}, {Oggetto, 255}, {CodiceSceltaContraente, 2}, {CodIVA, 2}};

// An empty cell is handed to the writer as an invalid QVariant, not as an empty string.
QVariant testoODati(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}

}  // namespace

const QStringList& ImportaCIGdaCSV::NomiColonne() {
    // Built at the first call and kept, so the returned reference stays valid for the whole run.
    static const QStringList nomi{u"NumeroContratto"_s,
                                  u"DataContratto"_s,
                                  u"DataScadenza"_s,
                                  u"CIG"_s,
                                  u"CUP"_s,
                                  u"DataCIG"_s,
                                  u"CodiceFiscale"_s,
                                  u"Oggetto"_s,
                                  u"CodiceSceltaContraente"_s,
                                  u"ImportoLordo"_s,
                                  u"ImportoNetto"_s,
                                  u"CodIVA"_s,
                                  u"DataInizio"_s,
                                  u"DataUltimazione"_s,
                                  u"ImportoLiquidato"_s};
    return nomi;
}

ImportaCIGdaCSV::Risultato ImportaCIGdaCSV::Importa(db::Connection& c, const QString& file) {
    Prompt& p = Seams::prompt();
    Risultato esito;
    const QString nomeFile = QFileInfo(file).fileName();
    const QString formato =
        u"Attenzione, ["_s + nomeFile + u"] il tracciato del file non corrisponde al formato richiesto!"_s;
    // Shows the text and returns the result marked Rifiutato, so a caller can refuse with a single
    // return statement.
    const auto rifiuta = [&](const QString& testo) {
        p.error(testo);
        esito.esito = Esito::Rifiutato;
        return esito;
    };

    FileCSV csv;
    QString errore;
    if (!Condivisa::CaricaCSV(file, true, csv, errore)) return rifiuta(formato + kCRLF + errore);

    // The columns, in any order; names compared without blanks and case.
    int colonna[NumeroCampi];
    // 0 is a real column index, so -1 marks a field the file does not have.
    std::fill(std::begin(colonna), std::end(colonna), -1);
    const int larghezza = csv.NumColumns();
    for (int i = 0; i < larghezza; ++i) {
        const QString nome = csv.GetColumnName(i);
        const QString pulito = Condivisa::FiltraCaratteri(nome, u"TS"_s);
        int trovato = -1;
        for (int k = 0; k < NumeroCampi; ++k)
            if (NomiColonne().at(k).compare(pulito, Qt::CaseInsensitive) == 0) trovato = k;
        if (trovato >= 0) {
            // If two headers match the same field, the later column is the one read.
            colonna[trovato] = i;
            continue;
        }
        // After a Yes the column is ignored, since its index is stored nowhere. The question comes
        // once for each unknown column, and any answer other than Yes refuses the file.
        if (p.message(u"Campo ["_s + nome + u"] non riconosciuto; continuo?"_s, Buttons::YesNo,
                      Icon::Warning) != Answer::Yes)
            return rifiuta(u"Campo ["_s + nome + u"] non riconosciuto!"_s);
    }
    // Only these three columns are compulsory, and the missing ones are gathered into a single
    // message. Any other absent column simply leaves its field unset in the write.
    QString mancanti;
    for (Campo k : {CIG, CodiceFiscale, ImportoNetto})
        if (colonna[k] < 0) mancanti += u"Manca il campo "_s + NomiColonne().at(k) + kCRLF;
    if (!mancanti.isEmpty()) return rifiuta(formato + kCRLF + mancanti);
    const int righe = csv.NumRows();
    if (righe == 0) return rifiuta(u"Attenzione, ["_s + nomeFile + u"] non esistono righe da elaborare!"_s);
    // A row of another width than the header is not of this layout.
    for (int r = 0; r < righe; ++r)
        if (csv.NumCells(r) != larghezza)
            return rifiuta(formato + kCRLF + u"Alla riga "_s + QString::number(r + 2) + u" ci sono "_s +
                           QString::number(csv.NumCells(r)) + u" campi invece di "_s +
                           QString::number(larghezza));

    // An absent column reads as an empty text, so the length checks of optional fields pass
    // without a special case. The cell is returned untrimmed; callers trim where they need it.
    const auto cella = [&](int r, Campo k) {
        return colonna[k] < 0 ? QString() : csv.GetCell(r, colonna[k]);
    };

    // The check of every row: nothing is written when any is wrong.
    QString rapporto;
    // 0 means no supplier. Such a row always has a message and the file is then refused, so past
    // the checks every entry holds a real supplier code.
    QVector<int> fornitori(righe, 0);
    QVector<QString> nomiFornitori(righe);
    claCliFor cf;
    // Each fiscal code is looked up once: code -> supplier and name (0: none found).
    QHash<QString, std::pair<int, QString>> trovati;
    for (int r = 0; r < righe; ++r) {
        QString messaggi;
        if (cella(r, CIG).size() != 10) messaggi += u"CIG non valido!"_s + kCRLF;
        const QString codice = cella(r, CodiceFiscale).trimmed();
        // Italian fiscal codes have 16 characters for persons and 11 digits for companies. Any
        // other length, an empty cell included, is reported without calling the code check or
        // searching the supplier.
        if (codice.size() == 11 || codice.size() == 16) {
            if (!Globale::ControllaCodiceFiscale(codice)) {
                messaggi += u"Codice fiscale errato!"_s + kCRLF;
            } else {
                auto t = trovati.constFind(codice);
                if (t == trovati.constEnd()) {
                    const bool trovato = cf.CercaMulti(codice, codice.size() == 11 ? codice : QString(),
                                                       QString(), {}, false, &c)
                                             .trovato();
                    // Failed searches are stored too, as code 0, so a missing supplier repeated on
                    // many rows is searched once but reported on each of them. The values are
                    // copied out of cf here because the same object serves the next search.
                    t = trovati.insert(codice,
                                       trovato ? std::pair{cf.Codice, cf.RagSoc} : std::pair{0, QString()});
                }
                if (t->first == 0) {
                    messaggi += u"Fornitore non trovato per codice fiscale "_s + codice + kCRLF;
                } else {
                    fornitori[r] = t->first;
                    nomiFornitori[r] = t->second;
                }
            }
        } else {
            messaggi += u"Codice fiscale non valido!"_s + kCRLF;
        }
        for (const Misura& m : kMisure)
            if (cella(r, m.campo).trimmed().size() > m.massimo)
                messaggi += u"Campo "_s + NomiColonne().at(m.campo) + u" troppo lungo (massimo "_s +
                            QString::number(m.massimo) + u" caratteri)!"_s + kCRLF;
        // The header is row 1 of the file and r starts from 0, so the first data row is reported
        // as 2.
        if (!messaggi.isEmpty()) rapporto += u"Riga "_s + QString::number(r + 2) + kCRLF + messaggi + kCRLF;
    }
    if (!rapporto.isEmpty()) {
        FinestraTesto::mostra(u"ATTENZIONE: il file contiene errori bloccanti!"_s + kCRLF + kCRLF + rapporto,
                              true);
        esito.esito = Esito::Rifiutato;
        return esito;
    }
    // A No returns the result as it was created: Annullato, with both counts at 0.
    if (!p.yes(u"Confermi l'importazione dei CIG presenti nel file?"_s)) return esito;

    // Every replace question before the write: a contract stored, or a row earlier
    // in the file with the same CIG and supplier, is an existing one.
    QVector<int> esistente(righe, 0);  // the stored IdCIG, -1 for an earlier row of the file
    // A row that matches nothing existing is never asked about and keeps this true.
    QVector<bool> scrivi(righe, true);
    QSet<QString> visti;
    // The stored contracts by CIG and supplier, read once (the first of a pair kept).
    QHash<QString, int> archivio;
    {
        // The order by IdCIG makes the lowest one win: if contracts 12 and 40 share CIG and
        // supplier, a replacement goes to 12 and leaves 40 alone.
        db::Query q = c.query(u"SELECT CIG, CliFor, IdCIG FROM ContrattiCIG ORDER BY IdCIG"_s);
        while (q.next()) {
            const QString chiave = q.text(0) + u'|' + QString::number(q.integer(1));
            if (!archivio.contains(chiave)) archivio.insert(chiave, int(q.integer(2)));
        }
    }
    // After this loop esistente holds 0 for a new contract, a positive IdCIG for a stored one and
    // -1 for a pair first met earlier in the file. If rows 2 and 5 carry the same new pair, row 2
    // gets 0 and is written without a question, while row 5 gets -1 and is asked about. The key is
    // recorded after the test, otherwise a row would match itself.
    for (int r = 0; r < righe; ++r) {
        const QString cig = cella(r, CIG).trimmed();
        const QString chiave = cig + u'|' + QString::number(fornitori[r]);
        if (const auto a = archivio.constFind(chiave); a != archivio.constEnd())
            esistente[r] = *a;
        else if (visti.contains(chiave))
            esistente[r] = -1;
        visti.insert(chiave);
        if (esistente[r] != 0)
            scrivi[r] = p.message(u"Il CIG "_s + cig + u" è già presente per il fornitore "_s +
                                      nomiFornitori[r] + u": vuoi sostituire i dati presenti in archivio?"_s,
                                  Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes;
    }

    // Opened only after the last question, so no transaction stays pending while the user decides.
    db::Transaction t(c);
    for (int r = 0; r < righe; ++r) {
        if (!scrivi[r]) {
            ++esito.Mantenuti;
            continue;
        }
        try {
            const QString cig = cella(r, CIG).trimmed();
            int id = esistente[r];
            if (id == -1) {
                // The earlier row had no IdCIG when the questions were asked. It has been inserted
                // meanwhile in this same transaction, so its number can be read now.
                db::Query q = c.query(u"SELECT IdCIG FROM ContrattiCIG WHERE CIG = ? AND CliFor = ?"_s,
                                      {cig, fornitori[r]});
                id = q.next() ? int(q.integer(0)) : 0;
            }
            db::RecordWriter w(c, u"ContrattiCIG"_s);
            w.set(u"CIG"_s, cig).set(u"CliFor"_s, fornitori[r]);
            // An empty or unreadable date sets nothing, unlike an empty text cell, which does set
            // its field to an empty value.
            const auto data = [&](Campo k, const QString& campo) {
                if (colonna[k] < 0) return;
                if (const auto d = Date::parse(cella(r, k).trimmed())) w.set(campo, *d);
            };
            const auto testo = [&](Campo k, const QString& campo) {
                if (colonna[k] >= 0) w.set(campo, testoODati(cella(r, k).trimmed()));
            };
            const auto importo = [&](Campo k, const QString& campo) {
                if (colonna[k] >= 0) w.set(campo, QVariant::fromValue(Globale::ImportoDaTesto(cella(r, k))));
            };
            // toLongLong gives 0 for text that is not a number, the empty cell included.
            if (colonna[NumeroContratto] >= 0)
                w.set(u"NumCon"_s, cella(r, NumeroContratto).trimmed().toLongLong());
            data(DataContratto, u"DataCon"_s);
            data(DataScadenza, u"DataSca"_s);
            testo(CUP, u"CUP"_s);
            data(DataCIG, u"DataCIG"_s);
            testo(Oggetto, u"Descrizione"_s);
            testo(CodiceSceltaContraente, u"SceltaContraente"_s);
            importo(ImportoLordo, u"Importo"_s);
            importo(ImportoNetto, u"ImportoNetto"_s);
            testo(CodIVA, u"CodIVA"_s);
            data(DataInizio, u"DataInizio"_s);
            data(DataUltimazione, u"DataUltimazione"_s);
            importo(ImportoLiquidato, u"ImportoLiquidato"_s);
            if (id > 0) {
                w.update(u"IdCIG = ?"_s, {id});
            } else {
                // Set only for a new contract: a replacement does not touch the closed flag.
                w.set(u"FlChiuso"_s, false);
                w.insert(u"IdCIG"_s);
            }
            // Counts file rows, so a pair written twice counts twice; Scritti plus Mantenuti gives
            // the rows of the file.
            ++esito.Scritti;
        } catch (const std::exception& e) {
            // Leaves the function before the commit, so the rows already written in this run are
            // not kept either.
            throw std::runtime_error((u"Riga "_s + QString::number(r + 2) + u": "_s).toStdString() +
                                     e.what());
        }
    }
    t.commit();
    esito.esito = Esito::Importato;
    return esito;
}
