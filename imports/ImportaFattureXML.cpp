/*
 * Turns a folder of electronic invoice XML files into sales documents, in two phases. Elabora
 * loads the files, makes one work row per VAT summary line, marks rows with errors or warnings and
 * writes them to a work table where their numbers can be edited. Importa then takes those numbers
 * back, has PreparaDocumenti group consecutive rows into documents, and writes customers and
 * documents in one transaction. The phases share righe_, so Importa works on the rows of the last
 * load, and the row ID is what ties each one to its work-table record. Rows marked in error are
 * left out of the posting.
 */
#include "imports/ImportaFattureXML.h"

#include "imports/FattureImportate.h"
#include "imports/FoglioImport.h"
#include "imports/RigheLavoro.h"

#include "body/claEnte.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPrestazione.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/FiltriInput.h"
#include "common/values/TestoEuro.h"
#include "einvoice/claFPA.h"
#include "imports/TestiImportazione.h"
#include "invoices/DocumentoRicevuta.h"
#include "parties/claCliFor.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A text of the file trimmed and cut to the work table's column.
QString cella(const QString& colonna, const QString& testo, bool rifila = true) {
    // The width comes from the catalogue definition of the work table. A column that is unknown
    // there, or not text, gives 0 and the text is not cut. With a width of 5, " 123456 " becomes
    // "12345"; with rifila false the outer spaces stay and count towards the width.
    const Catalogo::Colonna* c = Catalogo::column(ImportaFattureXML::DefinizioneLavoro, colonna);
    const int n = c && c->type == FieldType::Text ? c->size : 0;
    const QString t = rifila ? testo.trimmed() : testo;
    return n > 0 && t.size() > n ? t.left(n) : t;
}

QString euro(const Amount& a) {
    return Globale::TestoEuro(a, false);
}

// The first VAT code of the mapping of a summary line; empty when none.
QString CodiceIva(db::Connection& c, const Amount& aliquota, const QString& natura,
                  const QString& esigibilita, const QString& riferimento) {
    // Each branch supplies only the WHERE clause and its bound values, which must stay in the
    // order of the question marks. The branches follow the rate first and the nature code only
    // when the rate is zero, so a line with 22% ignores its nature.
    QString sql;
    QVariantList v;
    if (!aliquota.isZero()) {
        sql =
            u"Tipo = ? AND COALESCE(FlReverseCharge, ?) = ? AND COALESCE(Indetraibile, 0) = 0 AND Aliquota = ?"_s;
        // Collectability "S" selects type P, any other value type N. The first false is the
        // COALESCE default and the second the wanted value, so a code whose reverse-charge flag is
        // null counts as not reverse charge.
        v = {esigibilita == u"S"_s ? u"P"_s : u"N"_s, false, false, QVariant::fromValue(aliquota)};
    } else if (natura == u"N1"_s) {
        sql = u"Tipo = 'X' AND Descrizione LIKE '%15%'"_s;
    } else if (natura.startsWith(u"N2"_s) || natura.startsWith(u"N3"_s)) {
        sql = u"Tipo = ? AND Natura = ?"_s;
        v = {natura.startsWith(u"N2"_s) ? u"S"_s : u"I"_s, natura};
    } else if (natura.startsWith(u"N4"_s) || natura.startsWith(u"N5"_s)) {
        // These natures are told apart by the legal reference: it must equal the description of
        // the VAT code exactly, as far as the database collation goes.
        sql = u"Tipo = 'E' AND Descrizione = ?"_s;
        v = {riferimento};
    } else if (natura.startsWith(u"N6"_s)) {
        sql =
            u"Tipo = 'N' AND COALESCE(FlReverseCharge, ?) = ? AND COALESCE(Indetraibile, 0) = 0 AND Natura = ?"_s;
        // Here the wanted flag is true while the default stays false, so a null flag does not
        // match: only codes explicitly marked as reverse charge qualify.
        v = {false, true, natura};
    } else {
        // Without a rule for the nature the code stays empty, which Elabora turns into a row error
        // instead of stopping the load.
        return {};
    }
    // Several codes can satisfy the same clause; the ordering makes the choice repeatable, the
    // lowest Codice winning.
    db::Query q = c.query(u"SELECT Codice FROM TabIvaCod WHERE "_s + sql + u" ORDER BY Codice"_s, v);
    return q.next() ? q.value(0).toString() : QString();
}

// The digits of the number run together; nullopt when they make more than a
// 32-bit column holds.
std::optional<qint64> Numero(const QString& testo) {
    // Separators and letters are skipped, so "12/A-3" gives 123 and a text with no digit gives 0,
    // which the caller treats as a missing number. The limit is tested after each digit, long
    // before the 64-bit accumulator itself could overflow.
    qint64 n = 0;
    for (QChar ch : testo) {
        if (!ch.isDigit()) continue;
        n = n * 10 + ch.digitValue();
        if (n > std::numeric_limits<qint32>::max()) return std::nullopt;
    }
    return n;
}

}  // namespace

// Loads the folder in name order, ignoring case. Problems with a single document become notes on
// its rows, and the load goes on; it returns false when the user declines to continue, when a
// number does not fit, or when no file yields a document.
bool ImportaFattureXML::Elabora(const QString& cartella, QString& Errore) {
    Errore.clear();
    righe_.clear();
    fileLetti_ = 0;
    totale_ = Amount();
    db::Connection& cn = *Globale::Run().cnAzienda;
    db::creaTabellaLavoro(cn, DefinizioneLavoro, TabellaLavoro);
    const int anno = Globale::Run().AnnoCorrente;
    const claEnte& ente = Globale::Ente();
    Prompt& prompt = Seams::prompt();
    const QStringList files =
        QDir(cartella).entryList({u"*.xml"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    FoglioImport::Avanzamento avanzamento(files.size());
    int id = 0;
    for (const QString& nome : files) {
        // The loop variable is a reference into the list, so the pointer difference is the file's
        // index. Iterating by value would break it.
        avanzamento.passo(&nome - files.constData());
        // Both texts live as long as the file, not the row, so that a loading or sender error
        // found before the row loop reaches the rows made from that file. They are kept apart
        // because only errori sets FlErr; avvisi is just shown.
        QString errori, avvisi;
        claFPA fpa;
        QString percorso = QDir(cartella).filePath(nome);
        if (!fpa.CaricaFattura(percorso, false, false, true)) {
            if (prompt.message(fpa.Errori + TestiImportazione::kCrLf + u"Continuo?"_s, Buttons::YesNo,
                               Icon::Warning) != Answer::Yes)
                return false;
            // After a Yes the file is still used for whatever was loaded from it, with the
            // loader's errors on its rows. If no document came out of it, the next check skips the
            // file and it leaves no row.
            errori += fpa.Errori + TestiImportazione::kCrLf;
        }
        if (fpa.Documenti.Count() == 0) continue;
        ++fileLetti_;
        // The sender must be the entity itself, since these are its own sales invoices. Each
        // identifier is compared only when the file gives it, and a mismatch marks the rows
        // without stopping the load.
        if ((!fpa.Mittente_CodiceFiscale.isEmpty() && fpa.Mittente_CodiceFiscale != ente.CodFisc) ||
            (!fpa.Mittente_PartitaIVA.isEmpty() && fpa.Mittente_PartitaIVA != ente.Piva))
            errori += u"Il codice fiscale/partita IVA dell'emittente non corrisponde a quello dell'Ente!"_s +
                      TestiImportazione::kCrLf;
        claFPADocumento& d = fpa.Documenti.Item(1);
        // A number too large ends the whole load, because it could not be stored in the row's
        // column; a number of 0 only marks the row further down.
        const std::optional<qint64> numero = Numero(d.NumeroDocumento);
        if (!numero) {
            Errore = u"Si è verificato un errore: "_s + nome + u": numero documento "_s + d.NumeroDocumento +
                     u" troppo grande"_s;
            return false;
        }
        QString denominazione = fpa.Destinatario_Denominazione.trimmed();
        // Natural persons come with surname and first name instead of a company name. The outer
        // trim removes the joining space when one of the two is missing.
        if (denominazione.isEmpty())
            denominazione =
                (fpa.Destinatario_Cognome.trimmed() + u" "_s + fpa.Destinatario_Nome.trimmed()).trimmed();
        const QString destinatario = !fpa.Destinatario_CodiceSDI.isEmpty() ? fpa.Destinatario_CodiceSDI
                                                                           : fpa.Destinatario_CodiceUfficio;
        // One row per VAT summary line: an invoice with 22% and 10% lines gives two rows with the
        // same number and file name, which PreparaDocumenti later joins into one document. The
        // collections count from 1.
        for (int k = 1; k <= d.DettagliIVA.Count(); ++k) {
            const claFPADettaglioIVA& s = d.DettagliIVA.Item(k);
            Riga w;
            w.ID = ++id;
            w.NomeFile = cella(u"NomeFile"_s, nome);
            w.CodiceFiscale = cella(u"CodiceFiscale"_s, fpa.Destinatario_CodiceFiscale);
            w.Denominazione = cella(u"Denominazione"_s, denominazione);
            w.Indirizzo = cella(u"Indirizzo"_s, fpa.Destinatario_Indirizzo);
            w.CAP = cella(u"CAP"_s, fpa.Destinatario_CAP);
            w.Localita = cella(u"Localita"_s, fpa.Destinatario_Comune);
            w.Provincia = cella(u"Provincia"_s, fpa.Destinatario_Provincia);
            w.IdPaese = cella(u"IdPaese"_s, fpa.Destinatario_Nazione);
            w.PartitaIVA = cella(u"PartitaIVA"_s, fpa.Destinatario_PartitaIVA);
            w.Telefono = cella(u"Telefono"_s, fpa.Destinatario_Telefono);
            w.Fax = cella(u"Fax"_s, fpa.Destinatario_Fax);
            w.Email = cella(u"Email"_s, fpa.Destinatario_Email);
            w.Pec = cella(u"Pec"_s, fpa.Destinatario_PEC);
            // The length decides the field, not the element the code was read from: seven
            // characters go to CodiceSDI, anything else, such as a six-character office code, to
            // CodiceUfficio.
            if (destinatario.size() == 7)
                w.CodiceSDI = destinatario;
            else
                w.CodiceUfficio = cella(u"CodiceUfficio"_s, destinatario);
            w.NumeroFattura = *numero;
            w.DataFattura = d.DataDocumento;
            w.TipoDocumento = cella(u"TipoDocumento"_s, d.TipoDocumento);
            QStringList descrizioni;
            for (int l = 1; l <= d.Dettagli.Count(); ++l) {
                const claFPADettaglio& x = d.Dettagli.Item(l);
                // Only detail lines with the rate and nature of this summary line describe it.
                // With "Rent" and "Cleaning" at 22% and "Books" at 4%, the 22% row gets "Rent -
                // Cleaning".
                if (x.AliquotaIVA == s.AliquotaIVA && x.Natura == s.Natura &&
                    !x.Descrizione.trimmed().isEmpty())
                    descrizioni << x.Descrizione.trimmed();
            }
            w.DescrizioneRighe = cella(u"DescrizioneRighe"_s, descrizioni.join(u" - "_s));
            w.Descrizione =
                cella(u"Descrizione"_s, d.Causale.trimmed().isEmpty() ? w.DescrizioneRighe : d.Causale);
            if (d.Pagamenti.Count() > 0)
                w.ModalitaPagamento =
                    cella(u"ModalitaPagamento"_s, d.Pagamenti.Item(1).ModalitaPagamento, false);
            w.Imponibile = s.ImponibileImporto;
            w.AliquotaIVA = s.AliquotaIVA;
            w.Totale = d.ImportoTotale;
            w.Arrotondamento = d.Arrotondamento;
            w.Natura = s.Natura;
            w.RiferimentoNormativo = s.RiferimentoNormativo;
            w.Imposta = s.Imposta;
            w.EsigibilitaIVA = s.Esigibilita;
            w.CodIVA = CodiceIva(cn, s.AliquotaIVA, s.Natura, s.Esigibilita, s.RiferimentoNormativo);

            if (w.NumeroFattura == 0)
                errori += u"Campo numero documento non valorizzato o non valido"_s + TestiImportazione::kCrLf;
            // An invalid QDate has year 0, so a missing date is caught by this check too.
            if (w.DataFattura.year() != anno)
                errori += u"Data documento non coerente con l'esercizio"_s + TestiImportazione::kCrLf;
            if (w.CodIVA.isEmpty())
                errori += u"Codice IVA non trovato coi parametri della fattura"_s + TestiImportazione::kCrLf;
            errori += RigheLavoro::ErroriParte(w);

            // The customer: by fiscal code, else by VAT number; the first of the
            // same name, else the last read.
            std::optional<db::Query> q;
            // The VAT number is tried only when the fiscal code is empty, not when the fiscal code
            // finds nothing. With neither, no query runs and the customer counts as new.
            if (!w.CodiceFiscale.isEmpty())
                q = cn.query(u"SELECT Codice, RagSoc FROM CliFor WHERE CodFisc = ? ORDER BY Codice"_s,
                             {w.CodiceFiscale.trimmed().toUpper()});
            else if (!w.PartitaIVA.isEmpty())
                q = cn.query(u"SELECT Codice, RagSoc FROM CliFor WHERE PIva = ? ORDER BY Codice"_s,
                             {w.PartitaIVA.trimmed().toUpper()});
            bool trovato = false;
            const QString nomeFile = w.Denominazione.trimmed().toUpper();
            // Codice and RagSoc are overwritten at each record, and the break keeps the one whose
            // name matches. Without a match they hold the record with the highest code, which the
            // name test below then judges.
            while (q && q->next()) {
                trovato = true;
                w.Codice = int(q->integer(0));
                w.RagSoc = q->value(1).toString();
                if (w.RagSoc.trimmed().toUpper() == nomeFile) break;
            }
            if (!trovato) {
                w.FlNew = true;
                w.Codice = 0;
            } else if (w.RagSoc.trimmed().toUpper() != nomeFile &&
                       Condivisa::FiltraCaratteri(w.RagSoc, u"AN"_s).toUpper() !=
                           Condivisa::FiltraCaratteri(w.Denominazione, u"AN"_s).toUpper()) {
                // Codice is deliberately not reset here, unlike in the branch above: ScriviCliente
                // loads that record and uses it as the starting point of the new customer. The
                // difference is a warning, so the row can still be posted.
                w.FlNew = true;
                avvisi += u"La denominazione non corrisponde all'anagrafica trovata in contabilità"_s +
                          TestiImportazione::kCrLf;
            }
            w.Nota = errori + avvisi;
            w.FlErr = !errori.isEmpty();
            totale_ += w.Imponibile + w.Imposta;
            righe_.push_back(w);
        }
    }
    if (fileLetti_ == 0) {
        ScriviTabellaLavoro();
        Errore = u"Attenzione, nessuna fattura valida da importare!"_s;
        return false;
    }
    // Read back by number (the folder's order kept within one); a number met
    // again from another file is a duplicate.
    std::stable_sort(righe_.begin(), righe_.end(),
                     [](const Riga& a, const Riga& b) { return a.NumeroFattura < b.NumeroFattura; });
    for (int i = 1; i < righe_.size(); ++i) {
        const Riga& prima = righe_[i - 1];
        Riga& r = righe_[i];
        // Rows of one file share their number by design, and 0 means no number and already has its
        // own error, so neither counts as a repetition.
        if (r.NumeroFattura != 0 && r.NumeroFattura == prima.NumeroFattura && r.NomeFile != prima.NomeFile) {
            r.FlErr = true;
            r.Nota += u"Numero documento presente più volte"_s + TestiImportazione::kCrLf;
        }
    }
    // Renumbering has to follow the sort and precede the writing: RileggiNumeri finds each row
    // again by the ID stored in the work table.
    for (int i = 0; i < righe_.size(); ++i) righe_[i].ID = i + 1;
    ScriviTabellaLavoro();
    return true;
}

// Makes the work table afresh and fills it from righe_, so rows of an earlier load do not remain.
void ImportaFattureXML::ScriviTabellaLavoro() {
    db::Connection& cn = *Globale::Run().cnAzienda;
    db::creaTabellaLavoro(cn, DefinizioneLavoro, TabellaLavoro);
    QStringList colonne{u"ID"_s, u"NomeFile"_s};
    // The list fixes the order in which the loop below must append its values. A column added or
    // moved here needs the same change there; ColonneParte and ScriviParte form such a pair for
    // the party fields.
    colonne << RigheLavoro::ColonneParte()
            << QStringList{u"NumeroFattura"_s,
                           u"DataFattura"_s,
                           u"TipoDocumento"_s,
                           u"Descrizione"_s,
                           u"DescrizioneRighe"_s,
                           u"ModalitaPagamento"_s,
                           u"CodicePrestazione"_s,
                           u"Imponibile"_s,
                           u"AliquotaIVA"_s,
                           u"Totale"_s,
                           u"Arrotondamento"_s,
                           u"Natura"_s,
                           u"RiferimentoNormativo"_s,
                           u"CodIVA"_s,
                           u"Imposta"_s,
                           u"EsigibilitaIVA"_s};
    db::BulkInsert b(cn, TabellaLavoro, colonne);
    for (const Riga& r : std::as_const(righe_)) {
        b.integer(r.ID).text(r.NomeFile);
        RigheLavoro::ScriviParte(b, r);
        RigheLavoro::ScriviNumero(b, r.NumeroFattura);
        // An invalid date is written as null.
        b.value(r.DataFattura.isValid() ? QVariant(r.DataFattura) : QVariant())
            .text(r.TipoDocumento)
            .text(r.Descrizione)
            .text(r.DescrizioneRighe)
            .text(r.ModalitaPagamento)
            .text(r.CodicePrestazione)
            .amount(r.Imponibile)
            .amount(r.AliquotaIVA)
            .amount(r.Totale)
            .amount(r.Arrotondamento)
            .text(r.Natura)
            .text(r.RiferimentoNormativo)
            .text(r.CodIVA)
            .amount(r.Imposta)
            .text(r.EsigibilitaIVA);
        b.endRow();
    }
    b.finish();
}

bool ImportaFattureXML::InErrore() const {
    return std::any_of(righe_.cbegin(), righe_.cend(), [](const Riga& r) { return r.FlErr; });
}

// Rows in error count as well, and an empty list gives false. Elabora does not fill
// CodicePrestazione, so after a successful load this is true until the codes are set on the rows.
bool ImportaFattureXML::MancaPrestazione() const {
    return std::any_of(righe_.cbegin(), righe_.cend(),
                       [](const Riga& r) { return r.CodicePrestazione.trimmed().isEmpty(); });
}

QString ImportaFattureXML::Didascalia() const {
    // The count is of files that yielded a document, not of rows, while the amount sums taxable
    // plus tax over the rows.
    return u"N. "_s + QString::number(fileLetti_) + u" fatture da importare per un totale di "_s +
           euro(totale_);
}

// Takes over the numbers as they now stand in the work table, matching by ID because the position
// in righe_ may have changed since the table was written.
bool ImportaFattureXML::RileggiNumeri(QString& Msg) {
    const QHash<int, qint64> numeri = RigheLavoro::NumeriLetti(*Globale::Run().cnAzienda, TabellaLavoro);
    for (Riga& r : righe_) {
        if (r.FlErr) continue;
        // A row whose ID has no number in the table falls back to 0 and is refused here, with the
        // file name in the message. The upper limit guarantees that the later conversions to int
        // lose nothing.
        const qint64 n = numeri.value(r.ID, 0);
        if (n <= 0 || n > std::numeric_limits<qint32>::max()) {
            Msg = r.NomeFile + u": Campo numero documento non valorizzato o non valido"_s;
            return false;
        }
        r.NumeroFattura = n;
    }
    // An edited number can move a row: if 9 becomes 5 in a list of 7 and 9, the 5 must now come
    // first. PreparaDocumenti relies on this order, since it compares each row only with the last
    // document opened.
    std::stable_sort(righe_.begin(), righe_.end(),
                     [](const Riga& a, const Riga& b) { return a.NumeroFattura < b.NumeroFattura; });
    return true;
}

// The order of the steps is the contract: parameters, confirmation, numbers, then preparation, and
// only then the transaction. No question is therefore open while the database is being written. A
// No at the confirmation returns false with Msg empty, which tells it from a failure.
bool ImportaFattureXML::Importa(const Parametri& p, QString& Msg, QString& Log) {
    Msg.clear();
    if (!RigheLavoro::ParametriValidi(p.IvaReg, MancaPrestazione(), p.Prestazione, Msg)) return false;
    Prompt& prompt = Seams::prompt();
    if (!prompt.yes(u"Confermi l'importazione delle fatture in elenco?"_s)) return false;
    if (!RileggiNumeri(Msg)) return false;

    QVector<Documento> documenti;
    QString log;
    if (!PreparaDocumenti(p, documenti, log, Msg)) return false;

    db::Connection& cn = *Globale::Run().cnAzienda;
    db::Transaction tr(cn);
    // New customers of this run, by fiscal code (else VAT number) and name: one
    // record however many documents name them.
    QHash<QString, int> creati;
    FoglioImport::Avanzamento avanzamento(documenti.size());
    for (Documento& d : documenti) {
        avanzamento.passo(&d - documenti.data());
        // prima points into righe_, so righe_ must not be sorted, resized or replaced between
        // PreparaDocumenti and the end of this loop.
        const Riga& r = *d.prima;
        const std::optional<int> cliente = ScriviCliente(r, p, creati, Msg);
        if (!cliente) return false;
        // The customer code can only be set now: a new customer receives it when written inside
        // this transaction.
        d.testa.CliFor = *cliente;
        DocumentoRicevuta doc(LatoRicevuta::Fatture, &cn);
        QString m;
        // Any failure returns before the commit, so customers and documents already handled in
        // this run are not committed either.
        if (!doc.Crea(d.testa, d.righe, m)) {
            Msg = r.NomeFile + u": "_s + m.trimmed();
            return false;
        }
    }
    tr.commit();
    // The caller's log is extended only after the commit; a run that stops leaves it as it was.
    Log += log;
    return true;
}

// The documents to write: their headers and rows, computed and checked before
// the transaction, so that every question and warning comes first.
bool ImportaFattureXML::PreparaDocumenti(const Parametri& p, QVector<Documento>& documenti, QString& log,
                                         QString& Msg) const {
    const int anno = Globale::Run().AnnoCorrente;
    db::Connection& cn = *Globale::Run().cnAzienda;
    Prompt& prompt = Seams::prompt();
    QMap<int, QDate> precedenti;  // numbers of this run -> dates
    for (const Riga& r : std::as_const(righe_)) {
        if (r.FlErr) continue;
        // TD04 is the credit note type of the electronic invoice format; any other type is posted
        // as an invoice.
        const bool nota = r.TipoDocumento == u"TD04"_s;
        const QString tipo = nota ? u"N"_s : u"F"_s;
        const QString etichetta = nota ? u"Nota di credito "_s : u"Fattura "_s;
        const QString n = QString::number(r.NumeroFattura);
        claTabIvaCod codIva;
        // The code is looked up again because its rate is needed for the tax check, and a code no
        // longer in the table stops the run.
        if (codIva.Cerca(r.CodIVA) != claTabIvaCod::EsitoCerca::Trovato) {
            Msg = u"Attenzione: Codice IVA inesistente ["_s + r.CodIVA + u"]"_s;
            return false;
        }
        Amount T = r.Imponibile, I = r.Imposta;
        // Credit notes are posted with negative amounts. Only positive values are turned, so
        // 100.00 becomes -100.00 while a file that already says -100.00 is left alone.
        if (nota) {
            if (T > Amount()) T = -T;
            if (I > Amount()) I = -I;
        }
        const std::optional<Amount> rettifica = FattureImportate::Rettifica(T, I, codIva.Aliquota);
        if (!rettifica) {
            Msg =
                etichetta + n +
                u": impossibile calcolare i totali di fattura in quanto il calcolo dell'IVA non corrisponde "
                u"all'imposta!"_s;
            return false;
        }
        const Amount D = *rettifica;
        // The correction goes into the taxable amount and the tax stays as the file gives it. With
        // T 100.00 and D 0.02 the row is posted with 100.02, and S records the 0.02 as
        // StornoImporto unless the total check below replaces it.
        const Amount T1 = T + D;
        if (!D.isZero()) {
            log += u"Attenzione, la "_s + etichetta + n +
                   u" presenta una differenza fra importo indicato "_s + euro(T + I) +
                   u" e importo calcolato "_s + euro(T1 + I) + u" dovuto al calcolo dell'IVA"_s +
                   TestiImportazione::kCrLf;
            prompt.warning(log);
        }
        Amount S = D;
        // A change of type or number opens a document; otherwise the row joins the last one. This
        // works only on rows sorted by number.
        const bool nuovo = documenti.isEmpty() || documenti.last().testa.Tipo != tipo ||
                           documenti.last().testa.NumReg != int(r.NumeroFattura);
        if (nuovo) {
            // With T1 100.00, I 22.00, Totale 121.50 and Arrotondamento 0.50, both sides are
            // 122.00 and the file's rounding 0.50 becomes the StornoImporto of the row. If a VAT
            // correction exists as well, the two would compete for the same field, so the run
            // stops.
            if (r.Totale + r.Arrotondamento == T1 + I) {
                if (!D.isZero()) {
                    Msg = u"Impossibile determinare il totale documento per la "_s + etichetta + u" nr. "_s +
                          n + u"!"_s;
                    return false;
                }
                S = r.Arrotondamento;
            }
            // Invoices and credit notes are checked as one sequence. The precedenti map lives
            // across the loop so that the check can take into account numbers of this run, which
            // are not in the database yet.
            if (FattureImportate::ControllaSequenza(cn, anno, p.IvaReg, u"'F', 'N'"_s, int(r.NumeroFattura),
                                                    r.DataFattura, etichetta, precedenti,
                                                    Msg) != FattureImportate::EsitoSequenza::Avanti)
                return false;
            // The address of the row is stored, not a copy. The rows are walked through as_const,
            // so the loop does not detach the vector and the pointer refers to the element held by
            // righe_.
            documenti.push_back({&r, TestaDocumento(r, p, tipo), {}});
            log += u"Inserita "_s + etichetta + u" nr. "_s + n + u" del "_s +
                   r.DataFattura.toString(u"dd/MM/yyyy"_s) + TestiImportazione::kCrLf;
        }
        const std::optional<QString> servizio =
            FattureImportate::Servizio(r.CodicePrestazione, p.Prestazione, Msg);
        if (!servizio) return false;
        RigaRicevuta rr;
        rr.Codice = *servizio;
        // The row prefers the text of its own detail lines and falls back to the general
        // description, whereas the document header uses Descrizione, where the Causale comes
        // first.
        rr.Descrizione =
            TestiImportazione::taglia(u"RicevuteRighe"_s, u"Descrizione"_s,
                                      r.DescrizioneRighe.isEmpty() ? r.Descrizione : r.DescrizioneRighe);
        rr.Importo = T1;
        rr.StornoImporto = S;
        rr.CodIVA = r.CodIVA;
        documenti.last().righe.push_back(rr);
    }
    return true;
}

// The header of the document a row opens (its customer set when it is written).
claRicevute ImportaFattureXML::TestaDocumento(const Riga& r, const Parametri& p, const QString& tipo) {
    claRicevute t = RigheLavoro::Testa(tipo, r.TipoDocumento, p.IvaReg, int(r.NumeroFattura), r.DataFattura);
    // A CassaPartita of 0 means no cash account was chosen, and the account fields stay as
    // RigheLavoro::Testa set them.
    if (p.CassaPartita != 0) {
        t.Mastro = p.CassaMastro;
        t.Conto = p.CassaConto;
        t.Partita = p.CassaPartita;
    }
    t.Descrizione = DocumentoRicevuta::TagliaColonna("Descrizione", r.Descrizione);
    t.Travaso = DocumentoRicevuta::TagliaColonna("Travaso", r.NomeFile);
    // A payment code chosen in the parameters replaces the one of the file for all documents of
    // the run.
    t.CodPag =
        !p.CodPag.isEmpty() ? p.CodPag : DocumentoRicevuta::TagliaColonna("CodPag", r.ModalitaPagamento);
    t.InsUtente = Globale::Run().UtenteCorrente.Nome;
    return t;
}

// The customer of a document written: found, one created earlier in this run,
// or a new one. Its code, or nullopt with Msg.
std::optional<int> ImportaFattureXML::ScriviCliente(const Riga& r, const Parametri& p,
                                                    QHash<QString, int>& creati, QString& Msg) {
    db::Connection& cn = *Globale::Run().cnAzienda;
    // The name is part of the key because one fiscal code can lead to different new customers:
    // "ABC|ROSSI" and "ABC|BIANCHI" are two entries. Upper case and trimming make the spelling
    // differences of the files irrelevant.
    const QString chiave = (!r.CodiceFiscale.isEmpty() ? r.CodiceFiscale : r.PartitaIVA).trimmed().toUpper() +
                           u"|"_s + r.Denominazione.trimmed().toUpper();
    claCliFor cf;
    cf.Clear();
    int codice = r.Codice;
    bool nuovo = r.FlNew;
    if (nuovo && creati.contains(chiave)) {
        codice = creati.value(chiave);
        nuovo = false;
    }
    // Loading comes before the assignments so that fields the file leaves empty keep their stored
    // values. It uses the connection of the transaction, where customers created earlier in this
    // run can be read before the commit. A code of 0 skips the load and starts from the cleared
    // record.
    if (codice != 0 && cf.Cerca(codice, &cn) != claCliFor::EsitoCerca::Trovato) {
        Msg = u"Anagrafica non trovata! "_s + QString::number(codice);
        return std::nullopt;
    }
    // An empty text in the file means not given, so it does not erase what the record holds.
    auto imposta = [](QString& campo, const QString& valore) {
        if (!valore.isEmpty()) campo = valore;
    };
    imposta(cf.RagSoc, r.Denominazione);
    imposta(cf.CodFisc, r.CodiceFiscale);
    imposta(cf.Presso, r.Presso);
    imposta(cf.Indirizzo, r.Indirizzo);
    imposta(cf.Cap, r.CAP);
    imposta(cf.Localita, r.Localita);
    imposta(cf.Provincia, r.Provincia);
    imposta(cf.Piva, r.PartitaIVA);
    imposta(cf.Telefono, r.Telefono);
    imposta(cf.Fax, r.Fax);
    imposta(cf.email, r.Email);
    imposta(cf.PEC, r.Pec);
    imposta(cf.CodiceSDI, r.CodiceSDI);
    imposta(cf.CodiceUfficioFPA, r.CodiceUfficio);
    // For "IT" the country is not assigned, and the record keeps the value it was loaded or
    // cleared with.
    if (r.IdPaese != u"IT"_s) imposta(cf.IdPaese, r.IdPaese);
    if (!p.Categoria.isEmpty()) cf.Categoria = p.Categoria;
    // A new customer, also one that starts from the found record's copy, takes a new code.
    if (cf.Aggiorna(nuovo, nuovo ? 0 : codice, &cn) != claCliFor::EsitoAggiorna::Scritto) {
        Msg = u"Anagrafica non aggiornata: "_s + r.Denominazione;
        return std::nullopt;
    }
    // Only after a successful write does cf.Codice hold the assigned code. Later documents with
    // the same key find it here and update that record instead of creating another.
    if (nuovo) creati.insert(chiave, cf.Codice);
    return cf.Codice;
}
