/*
 * Finds unpublished documents, lets their participant's code be corrected and sends them one at a
 * time to the portal. The work table tmpFatRic carries the state between the steps: Cerca rebuilds
 * it, CorreggiPartecipante updates it together with the document, Selezionati copies its ticked
 * rows out, and a successful publication deletes its row. PubblicaDocumento expects a client
 * already set by ImpostaFtps and a folder already made by PreparaCartella, since it does neither
 * itself. File name, title and print job are derived from the Documento alone, plus the working
 * year and settings for the print.
 */
#include "fpc/PubblicaFPC.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/NumeroFattura.h"
#include "common/values/Valori.h"
#include "comms/claFTP.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices/FiltriSdI.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace PubblicaFPC {

namespace {

// Used for the table helpers only; the SQL texts below spell the name out, so a rename must change
// both.
const QString kTabella = u"tmpFatRic"_s;

void mostraErrore(const std::exception& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
}

// True for a non-empty text without separators, dots or spaces. toLatin1 gives 0 for a character
// outside Latin-1, so accented and foreign letters fail the range tests as well.
bool soloLettereCifre(const QString& s) {
    for (const QChar ch : s)
        if (!(ch.isDigit() || (ch.toLatin1() >= 'A' && ch.toLatin1() <= 'Z') ||
              (ch.toLatin1() >= 'a' && ch.toLatin1() <= 'z')))
            return false;
    return !s.isEmpty();
}

}  // namespace

EsitoRicerca Cerca(db::Connection& c, const Filtro& filtro) {
    // The key is built once the rows are in, rather than kept up row by row.
    db::creaTabellaLavoroDaRiempire(c, kTabella);
    QString tipi;
    if (filtro.fatture && filtro.ricevute)
        tipi = u"('R', 'F', 'N')"_s;
    else if (filtro.ricevute)
        tipi = u"('R')"_s;
    else if (filtro.fatture)
        tipi = u"('F', 'N')"_s;
    else {
        // The key is added on this exit too, so the table left behind is empty but complete.
        db::aggiungiChiaveLavoro(c, kTabella);
        Seams::prompt().warning(u"Occorre scegliere il tipo di documento!"_s);
        return EsitoRicerca::TipoMancante;
    }
    // Each row starts ticked (FlPubblica 1), and a null FlWeb counts as not published. The inner
    // join leaves out a document whose customer record does not exist. The type list is one of the
    // fixed texts above, which is why it can be joined to the SQL.
    QString sql =
        u"INSERT INTO tmpFatRic (Anno, Tipo, IvaReg, NumReg, FlPubblica, CliFor, RagSoc, CodFisc, "
        "CodFiscPartecipante, DataReg, Descrizione) "
        "SELECT r.Anno, r.Tipo, r.IvaReg, r.NumReg, 1, r.CliFor, COALESCE(SUBSTR(f.RagSoc, 1, 50), ''), "
        "COALESCE(f.CodFisc, ''), COALESCE(r.CodFiscPartecipante, ''), r.DataReg, "
        "COALESCE(SUBSTR(r.Descrizione, 1, 255), '') "
        "FROM Ricevute r INNER JOIN CliFor f ON r.CliFor = f.Codice "
        "WHERE r.Anno = ? AND COALESCE(r.FlWeb, 0) = 0 AND r.Tipo IN "_s +
        tipi;
    QVariantList valori{Globale::Run().AnnoCorrente};
    // Keeps documents with a non-empty Travaso, the field in which the import stores the
    // enrolment's key.
    if (filtro.soloFPC) sql += u" AND r.Travaso IS NOT NULL AND r.Travaso <> ''"_s;
    if (filtro.dal.isValid()) sql += u" AND r.DataReg >= "_s + Globale::DataSQL(filtro.dal, c.dialect());
    if (filtro.al.isValid()) sql += u" AND r.DataReg <= "_s + Globale::DataSQL(filtro.al, c.dialect());
    const qint64 n = c.exec(sql, valori);
    db::aggiungiChiaveLavoro(c, kTabella);
    if (n == 0) {
        Seams::prompt().info(u"Non sono stati trovati documenti da pubblicare!"_s);
        return EsitoRicerca::Nessuno;
    }
    return EsitoRicerca::Trovati;
}

// The rows are copied into a vector before returning, so the caller can go through them while
// PubblicaDocumento deletes from the same table.
std::vector<Documento> Selezionati(db::Connection& c) {
    std::vector<Documento> v;
    db::Query q = c.query(
        u"SELECT Anno, Tipo, IvaReg, NumReg, CliFor, RagSoc, CodFisc, CodFiscPartecipante, DataReg, "
        "Descrizione FROM tmpFatRic WHERE FlPubblica <> 0 ORDER BY Anno, Tipo, IvaReg, NumReg"_s);
    while (q.next()) {
        Documento d;
        d.Anno = q.toInt(u"Anno"_s);
        d.Tipo = q.text(u"Tipo"_s);
        d.IvaReg = q.toInt(u"IvaReg"_s);
        d.NumReg = q.integer(u"NumReg"_s);
        d.CliFor = q.integer(u"CliFor"_s);
        d.RagSoc = q.text(u"RagSoc"_s);
        d.CodFisc = q.text(u"CodFisc"_s);
        d.CodFiscPartecipante = q.text(u"CodFiscPartecipante"_s);
        d.DataReg = q.date(u"DataReg"_s);
        d.Descrizione = q.text(u"Descrizione"_s);
        v.push_back(d);
    }
    return v;
}

// Receipt 17 of 31/01/2025, register 1, customer 345, gives 20250131R2025_17_1_345.pdf. The name
// depends on the document alone, so a second attempt produces the same one; scriviPortale relies
// on this to find and delete the rows of the first.
QString NomeFile(const Documento& d) {
    // The type is one of the three letters; anything else never reaches a name.
    const QString tipo = d.Tipo == u"F" || d.Tipo == u"N" ? d.Tipo : u"R"_s;
    return d.DataReg.toString(u"yyyyMMdd"_s) + tipo + QString::number(d.Anno) + u'_' +
           QString::number(d.NumReg) + u'_' + QString::number(d.IvaReg) + u'_' + QString::number(d.CliFor) +
           u".pdf"_s;
}

// " AB12 " gives /DocumentiFPC/Fatture/AB12/, while "../x" gives an empty text, which
// PreparaCartella turns into an error before any connection is made.
QString CartellaRemota(const QString& codOrdine) {
    const QString codice = codOrdine.trimmed();
    if (!soloLettereCifre(codice)) return {};
    return u"/DocumentiFPC/Fatture/"_s + codice + u'/';
}

QString Titolo(const Documento& d) {
    const QString tipo = d.Tipo == u"F"   ? u"Fattura"_s
                         : d.Tipo == u"N" ? u"Nota di Credito"_s
                                          : u"Ricevuta"_s;
    return tipo + u" n. "_s + QString::number(d.NumReg) + u" del "_s + d.DataReg.toString(u"dd/MM/yyyy"_s);
}

LavoroStampa Lavoro(const Documento& d) {
    LavoroStampa l;
    const int anno = Globale::Run().AnnoCorrente;
    if (d.Tipo == u"R") {
        l.layout = NomiLayout::Ricevute;
    } else {
        l.layout = Globale::NomeReportFatture(anno);
        // The inner quotes belong to the value: what is passed is formula text, so the heading has
        // to be a string literal in it.
        l.formuleFacoltative[u"IntestazioneFattura"_s] =
            d.Tipo == u"N" ? u"\"Nota di Accredito n. \""_s : u"\"Fattura n. \""_s;
    }
    l.formuleFacoltative[u"NumeroFattura"_s] =
        Globale::FormulaNumeroRicevuta(anno, Globale::Abilitazioni().NumerazioneFatture());
    l.filtri = {{u"Ricevute.Anno"_s, d.Anno},
                {u"Ricevute.Tipo"_s, d.Tipo},
                {u"Ricevute.IvaReg"_s, d.IvaReg},
                {u"Ricevute.NumReg"_s, int(d.NumReg)}};
    // The layouts print a range of numbers: here the one document.
    l.parametri = {
        {u"Anno"_s, d.Anno}, {u"IvaReg"_s, d.IvaReg}, {u"NumReg"_s, int(d.NumReg)}, {u"Tipo"_s, d.Tipo}};
    // The range's upper end equals its lower end, NumReg: document 17 prints from 17 to 17.
    l.formuleFacoltative[u"NumRegAl"_s] = QString::number(d.NumReg);
    return l;
}

bool CorreggiPartecipante(db::Connection& c, const Documento& d, const QString& codice) {
    // Trimmed and upper-cased before the checks, so the length test ignores outer spaces and the
    // stored code is in capitals.
    const QString cf = codice.trimmed().toUpper();
    if (cf.isEmpty()) return true;
    if (cf.size() != 16) {
        Seams::prompt().error(u"Lunghezza del Codice Fiscale del partecipante non corretta!"_s);
        return false;
    }
    if (!Globale::ControllaCodiceFiscale(cf) &&
        !Seams::prompt().yes(u"Attenzione, Codice Fiscale del partecipante non corretto. Continuare?"_s))
        return false;
    const QVariantList chiave{d.Anno, d.Tipo, d.IvaReg, d.NumReg};
    if (c.scalarInt(
            u"SELECT COUNT(*) FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s,
            chiave) == 1) {
        // Document and work table change together; otherwise PubblicaDocumento, which takes the
        // code from the work-table row, could look up a different person than the document names.
        // An exception here passes to the caller.
        db::Transaction t(c);
        (void)DocumentoRicevuta::ImpostaPartecipante(c, d.Anno, d.Tipo, d.IvaReg, int(d.NumReg), cf);
        c.exec(
            u"UPDATE tmpFatRic SET CodFiscPartecipante = ? WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND "
            "NumReg = ?"_s,
            QVariantList{cf} + chiave);
        t.commit();
    }
    return true;
}

// The second flag allows falling back to plain FTP. Case and outer spaces are ignored: " no " sets
// both flags false, "Sempre" gives true and false, and "SeOfferto" gives true and true without a
// password but true and false with one.
void ImpostaFtps(ClienteFtp& ftp, const QString& modo, const QString& password) {
    const QString m = modo.trimmed();
    const bool chiaro = m.compare(u"No"_s, Qt::CaseInsensitive) == 0;
    ftp.flTls = !chiaro;
    ftp.flTlsSeOfferto = !chiaro && m.compare(u"Sempre"_s, Qt::CaseInsensitive) != 0 && password.isEmpty();
}

bool PreparaCartella(ClienteFtp& ftp, const Destinazione& dest) {
    if (dest.cartella.isEmpty()) {
        ftp.UltimoErrore = u"Codice dell'ordine non valido per il percorso sul server"_s;
        return false;
    }
    if (ftp.CheckDir(dest.host, dest.utente, dest.password, dest.cartella, dest.porta)) return true;
    // The full path failed, so the walk restarts from the root: each level is then entered
    // relative to the one before, first DocumentiFPC, then Fatture, then the order's code. The
    // split drops the empty parts left by the outer slashes.
    if (!ftp.CheckDir(dest.host, dest.utente, dest.password, u"/"_s, dest.porta)) return false;
    for (const QString& livello : dest.cartella.split(u'/', Qt::SkipEmptyParts))
        if (!ftp.CheckAndChangeDir(dest.host, dest.utente, dest.password, livello, dest.porta)) return false;
    return true;
}

namespace {

// Either the first two values are set, for a professional, or only the third, for an external
// person. The others stay null and are bound as such in the insert.
struct Persona {
    QVariant idPersona, codOrdinePersona, codiceFiscaleEsterno;
};

// External persons are searched only when no professional matches. A professional listed under two
// orders yields two entries, hence two portal rows for the same file.
std::vector<Persona> cercaPersona(db::Connection& portale, const QString& cf) {
    std::vector<Persona> v;
    db::Query p = portale.query(
        u"SELECT IDPersona, CodOrdine FROM dbo.Professionisti WHERE CodiceFiscale = ? ORDER BY CodOrdine"_s,
        {cf});
    while (p.next()) v.push_back({p.value(0), p.value(1), QVariant()});
    if (!v.empty()) return v;
    db::Query e = portale.query(u"SELECT CodiceFiscale FROM dbo.Esterni WHERE CodiceFiscale = ?"_s, {cf});
    while (e.next()) v.push_back({QVariant(), QVariant(), e.value(0)});
    return v;
}

void scriviPortale(db::Connection& portale, const Destinazione& dest, const Documento& d, const QString& nome,
                   const std::vector<Persona>& persone) {
    // Deletion and inserts share one transaction, so a failure halfway restores the earlier rows
    // and never leaves only some of the persons entered.
    db::Transaction t(portale);
    // Rows an earlier attempt left for the same file.
    portale.exec(u"DELETE FROM dbo.Documenti WHERE CodOrdineDocumento = ? AND NomeFile = ?"_s,
                 {dest.codOrdine, nome});
    for (const Persona& p : persone)
        portale.exec(
            u"INSERT INTO dbo.Documenti (CodOrdineDocumento, IdDocumentoTipo, IDPersona, CodOrdinePersona, "
            "CodiceFiscaleEsterno, TitoloDocumento, DataDocumento, DataPubblicazione, NomeFile, "
            "flgVisualizzazione, CodInvioEmail) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 'DaInviare')"_s,
            {dest.codOrdine, p.idPersona, p.codOrdinePersona, p.codiceFiscaleEsterno, Titolo(d), d.DataReg,
             QDate::currentDate(), nome, 1});
    t.commit();
}

// Exceptions are swallowed because this runs while another error is being handled, and that first
// error is the one the user must see.
void cancellaPortale(db::Connection& portale, const Destinazione& dest, const QString& nome) {
    try {
        portale.exec(u"DELETE FROM dbo.Documenti WHERE CodOrdineDocumento = ? AND NomeFile = ?"_s,
                     {dest.codOrdine, nome});
    } catch (const std::exception&) {
        // A retry deletes them first.
    }
}

// Marking the document and dropping its work-table row commit together: after a failure the row is
// still there, ticked, for another attempt.
void segnaPubblicato(db::Connection& ente, const Documento& d) {
    const QVariantList chiave{d.Anno, d.Tipo, d.IvaReg, d.NumReg};
    db::Transaction t(ente);
    (void)DocumentoRicevuta::SegnaPubblicatoWeb(ente, d.Anno, d.Tipo, d.IvaReg, int(d.NumReg));
    ente.exec(u"DELETE FROM tmpFatRic WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s, chiave);
    t.commit();
}

}  // namespace

Esito PubblicaDocumento(db::Connection& ente, db::Connection& portale, ClienteFtp& ftp,
                        const Destinazione& dest, const Documento& d, const QString& cartellaPdf,
                        const ScriviPdf& scrivi, QString& erroreFtp) {
    const QString partecipante = d.CodFiscPartecipante.trimmed();
    const QString cliente = d.CodFisc.trimmed();
    // Only the length is tested. An 11-digit code, as companies have, does not qualify, and
    // without a 16-character code on either side the document is skipped before any file exists.
    if (partecipante.size() != 16 && cliente.size() != 16) {
        Seams::prompt().message(
            u"Attenzione, codice fiscale errato oppure la fattura non è intestata ad una persona fisica!"_s,
            Buttons::Ok, Icon::None);
        return Esito::Saltato;
    }
    const QString nome = NomeFile(d);
    const QString file = QDir(cartellaPdf).filePath(nome);
    const QString remoto = dest.cartella + nome;
    bool caricato = false;
    // Every path below that does not reach the end of the mark leaves this value, so failures need
    // no assignment of their own.
    Esito esito = Esito::Annullato;
    try {
        // The person first: nothing is uploaded for somebody the portal does not know.
        const std::vector<Persona> persone =
            cercaPersona(portale, partecipante.size() == 16 ? partecipante : cliente);
        if (persone.empty()) {
            Seams::prompt().message(u"Attenzione, professionista non trovato sul portale FPC!"_s, Buttons::Ok,
                                    Icon::None);
        } else if (scrivi(Lavoro(d), file)) {
            // Exactly 400000 bytes still pass. The test comes before the upload, so a file too
            // large leaves nothing on the server to remove.
            if (QFileInfo(file).size() > kDimensioneMassima) {
                Seams::prompt().error(
                    u"Attenzione, la lunghezza del file da pubblicare supera la dimensione massima "
                    u"consentita! "
                    "(400K)"_s);
            } else if (!ftp.UploadFile(dest.host, dest.utente, dest.password, file, remoto, dest.porta)) {
                // No message is shown here: the reason goes back to the caller. erroreFtp is
                // written only when a transfer or remote deletion fails and is not cleared at the
                // start.
                erroreFtp = ftp.UltimoErrore;
            } else {
                // Set before the portal is written, so that an exception from scriviPortale also
                // leads to the removal of the uploaded file below.
                caricato = true;
                scriviPortale(portale, dest, d, nome, persone);
                try {
                    segnaPubblicato(ente, d);
                } catch (...) {
                    // The portal rows are already committed at this point and belong to another
                    // database, so no rollback can undo them; they are deleted explicitly. The
                    // rethrow then reaches the outer handler, which shows the error.
                    cancellaPortale(portale, dest, nome);
                    throw;
                }
                esito = Esito::Pubblicato;
            }
        }
    } catch (const std::exception& e) {
        mostraErrore(e);
    }
    // Undoes the upload when a later step failed. If the deletion fails too, the file stays on the
    // server and the caller gets the reason.
    if (caricato && esito != Esito::Pubblicato &&
        !ftp.DeleteFile(dest.host, dest.utente, dest.password, remoto, dest.porta))
        erroreFtp = ftp.UltimoErrore;
    // Reached by every outcome except Saltato. When no PDF was written the call merely returns
    // false, which is ignored.
    QFile::remove(file);
    return esito;
}

}  // namespace PubblicaFPC
