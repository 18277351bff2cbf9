/*
 * Builds the fixed-width text of a PagoPA flow, keeps it on disk, zips it and sends the archive to
 * the node through the queue of outgoing calls. GeneraFileFlusso drives the first half:
 * RecordFlusso turns the positions into records, the file is written under "Forniture", its
 * archive goes into "DaInviare" and a queue row is added last. The second half starts from that
 * row alone: the registered handler reaches the upload through ServiziPagoPA, and
 * EseguiUploadFlusso works from the paths stored in the row. ReinviaFlusso finds the rows of one
 * flow again and runs them at once. The archive on disk is the state both halves share, so it has
 * to stay until the upload has succeeded.
 */
#include "pagopa/FlussoPosizioni.h"

#include "common/run/CodaChiamate.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Cp1252.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/StornoPosizioni.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"

#include <zip.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace PagoPA {

// The same string is written in the queue rows, registered with its handler and compared in
// ReinviaFlusso, so rows already queued under an old value would no longer match a changed one.
const QString kChiamataPagoPaFlusso = u"PagoPaFlusso"_s;

// Positions count from 1, as in a record layout: inizio 11 with lunghezza 35 covers indexes 10 to
// 44. The value overwrites characters in place and is cut to the width, so the record never
// changes length and a short value leaves the filler after it. A width below 1 means up to the end
// of the record; a start outside the record writes nothing.
void ScriviCampoFlusso(QString& record, const QString& valore, int inizio, int lunghezza) {
    const qsizetype da = inizio - 1;
    if (da < 0 || da >= record.size()) return;
    qsizetype larghezza = lunghezza < 1 ? record.size() - da : lunghezza;
    larghezza = std::min(larghezza, record.size() - da);
    const QString v = valore.left(larghezza);
    record.replace(da, v.size(), v);
}

// Reads the first eight characters as yyyyMMdd and ignores what follows, so "20240315" and
// "20240315103000" both give 15 March 2024. Text that is too short or not numeric gives a null
// date.
QDate LeggiDataFlusso(const QString& testo) {
    if (testo.size() < 8) return {};
    bool a = false, m = false, g = false;
    const int anno = testo.mid(0, 4).toInt(&a);
    const int mese = testo.mid(4, 2).toInt(&m);
    const int giorno = testo.mid(6, 2).toInt(&g);
    if (!a || !m || !g) return {};
    return QDate(anno, mese, giorno);  // invalid when the parts make no calendar date
}

namespace {

// The letters with a stroke or without a dot, which have no decomposition.
QChar baseSenzaDecomposizione(QChar c) {
    switch (c.unicode()) {
        case 0x0141:
            return u'L';  // Ł
        case 0x0142:
            return u'l';  // ł
        case 0x0110:
            return u'D';  // Đ
        case 0x0111:
            return u'd';  // đ
        case 0x0126:
            return u'H';  // Ħ
        case 0x0127:
            return u'h';  // ħ
        case 0x0131:
            return u'i';  // ı
        case 0x0166:
            return u'T';  // Ŧ
        case 0x0167:
            return u't';  // ŧ
        default:
            return {};
    }
}

}  // namespace

// Replaces one character with exactly one other, so the fixed positions of a finished record still
// hold afterwards. Text that can be encoded already comes back as it is, with the list untouched;
// otherwise the list receives each replaced character, repeats included.
QString TestoCodificabile(const QString& testo, QStringList* sostituiti) {
    if (Cp1252::canEncode(testo)) return testo;
    QString out;
    out.reserve(testo.size());
    for (QChar c : testo) {
        if (Cp1252::code(c) >= 0) {
            out += c;
            continue;
        }
        QChar base = baseSenzaDecomposizione(c);
        if (base.isNull()) {
            const QString d = QString(c).normalized(QString::NormalizationForm_D);
            // The first character of the decomposition is the bare letter: "č" gives "c". It must
            // itself be encodable, so an accented Greek letter, whose base is still Greek, ends as
            // "?".
            if (!d.isEmpty() && d.at(0) != c && d.at(0).isLetter() && Cp1252::code(d.at(0)) >= 0)
                base = d.at(0);
        }
        out += base.isNull() ? u'?' : base;
        if (sostituiti) sostituiti->append(QString(c));
    }
    return out;
}

// Splits a description into the detail slots of a postal notice. Eight filled lines are paired
// into four slots, twelve into six. On false, errore holds the reason and slot may be partly
// filled, so the caller must discard it.
bool DettagliPostali(const QString& descrizione, const QString& denominazione, QStringList& slot,
                     QString& errore) {
    slot.clear();
    errore.clear();
    if (descrizione.isEmpty()) return true;
    static const QRegularExpression kInterruzione(u"\r\n|\n"_s);
    QStringList righe = descrizione.split(kInterruzione);
    // A final line break ends the last line; it opens none.
    if (righe.size() > 1 && righe.last().isEmpty()) righe.removeLast();
    if (righe.size() > kMaxRigheDettaglio) {
        errore = u"Numero di dettagli maggiore di 12 per "_s + denominazione;
        return false;
    }
    // A one-line description has no details to list: no slots and no error, as with an empty one.
    if (righe.size() == 1) return true;
    const bool accoppia = righe.size() > 7;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QString riga = righe.at(i).trimmed();
        if (riga.isEmpty()) continue;
        QString voce = riga;
        // With more than seven lines two lines share a slot; a line followed by a
        // blank one stands alone rather than ending in a dangling " -".
        if (accoppia && i + 1 < righe.size() && !righe.at(i + 1).trimmed().isEmpty()) {
            voce = (righe.at(i) + u" - "_s + righe.at(i + 1)).trimmed();
            // The partner line is already in this slot, so the loop must not visit it again.
            ++i;
        }
        // Tested before adding, so the sixth entry still fits and a seventh refuses the whole
        // description.
        if (slot.size() == kSlotDettaglio) {
            errore = u"Attenzione, numero di parametri eccedente i 6 previsti per "_s + denominazione;
            return false;
        }
        if (voce.size() > kLunghezzaDettaglio) {
            errore =
                u"Attenzione, la descrizione del dettaglio ha una lunghezza eccedente i 35 caratteri previsti per "_s +
                denominazione;
            return false;
        }
        slot << voce;
    }
    return true;
}

QString CartellaNodo(bool cancellazione, const QString& codServizio, bool serviziAggiuntivi) {
    const QString cartella = cancellazione ? u"/Forniture/Cancellazione/"_s : u"/Forniture/Importazione/"_s;
    if (!serviziAggiuntivi) return cartella;
    // Trailing blanks would become part of the folder name: "AB  " has to give
    // "/AB/Forniture/Importazione/".
    QString codice = codServizio;
    while (codice.endsWith(u' ')) codice.chop(1);
    return u"/"_s + codice + cartella;
}

bool ZippaFile(const QString& file, const QString& zip, LogPagoPA& log) {
    const auto errore = [&](const QString& testo) {
        log.AggLog(u"Errore durante la creazione del file zippato:\r\n"_s + testo, kStileErrore);
        return false;
    };
    int codice = 0;
    // ZIP_TRUNCATE discards the content of an archive with the same name, so making a flow again
    // does not add to the old one.
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codice);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, codice);
        const QString e = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return errore(e);
    }
    zip_source_t* s = zip_source_file(z, QFile::encodeName(file).constData(), 0, -1);
    if (!s || zip_file_add(z, QFileInfo(file).fileName().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
        // Once zip_file_add succeeds the archive owns the source; only when it fails must the
        // source be freed here.
        if (s) zip_source_free(s);
        const QString e = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        return errore(e);
    }
    // libzip reads the source file and writes the archive only at this point, so the file must
    // still exist. A failed close leaves the handle open, hence the discard.
    if (zip_close(z) != 0) {
        const QString e = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        return errore(e);
    }
    return true;
}

namespace {

// Pads with zeros on the left: 7 in a width of 10 gives "0000000007". A longer number is returned
// whole.
QString cifre(qint64 n, int larghezza) {
    return u"%1"_s.arg(n, larghezza, 10, QChar(u'0'));
}

// The general error of a value that cannot be written.
QString erroreValore(const QString& colonna, const QString& denominazione) {
    return u"Si è verificato un errore: 94 Uso non valido di Null ("_s + colonna + u") per "_s +
           denominazione;
}

}  // namespace

// Makes one record per position, in order of IdPagoPaRiga. Tipo "C" selects the rows by their
// cancellation flow and writes only the number and the reference fields; other types write the
// full insertion record. A single bad position refuses the whole flow: dati is filled only at the
// end, while nomeFile and posizioni may already be set on false.
bool RecordFlusso(db::Connection& c, int IdPagoPA, const QString& Tipo, bool daPostalizzare, QByteArray& dati,
                  QString& nomeFile, int& posizioni, QString& errore, QStringList* avvisi) {
    dati.clear();
    nomeFile.clear();
    posizioni = 0;
    errore.clear();
    const bool cancellazione = Tipo == u"C"_s;
    db::Query q = c.query(
        u"SELECT f.NomeFile, f.DataFineValidita, r.TipoRiferimento, r.CodiceRiferimento, r.NumeroAvviso, "
        u"r.IUV, r.Descrizione, r.DataScadenza, r.Importo, r.Causale, r.TipoDebitore, r.CodiceFiscale, "
        u"r.Denominazione, r.Indirizzo, r.NumeroCivico, r.Cap, r.Localita, r.Provincia, r.Nazione, "
        u"r.Telefono, r.email FROM PagoPA f INNER JOIN PagoPaRighe r ON "_s +
            (cancellazione ? u"r.IdPagoPaCancellazione"_s : u"r.IdPagoPA"_s) +
            u" = f.IdPagoPA WHERE f.IdPagoPA = ? ORDER BY r.IdPagoPaRiga"_s,
        {IdPagoPA});
    const int lunghezza = cancellazione ? kRecordCancellazione : kRecordInserimento;
    QString testo;
    bool trovato = false;
    while (q.next()) {
        if (!trovato) {
            trovato = true;
            nomeFile = q.text(0);
            if (nomeFile.trimmed().isEmpty()) {
                errore = u"Nomefile non definito correttamente nella tabella PagoPA!"_s;
                return false;
            }
            testo.reserve(qsizetype(lunghezza + 2) * 64);
        }
        ++posizioni;
        const QString denominazione = q.text(12);
        QString r(lunghezza, u'$');
        // A text column without value stays filler.
        const auto campo = [&](int colonna, int inizio, int larghezza) {
            ScriviCampoFlusso(r, q.text(colonna), inizio, larghezza);
        };
        ScriviCampoFlusso(r, cifre(posizioni, 10), 1, 10);
        campo(2, 11, 35);
        campo(3, 46, 35);
        if (!cancellazione) {
            if (q.value(7).isNull() || !q.date(7).isValid()) {
                errore = erroreValore(u"DataScadenza"_s, denominazione);
                return false;
            }
            if (q.value(8).isNull()) {
                errore = erroreValore(u"Importo"_s, denominazione);
                return false;
            }
            campo(4, 81, 35);
            campo(5, 116, 35);
            if (daPostalizzare) {
                QStringList slot;
                if (!DettagliPostali(q.text(6), denominazione, slot, errore)) return false;
                // Slots start at 151, 186, 221 and so on; six of 35 characters end at 360, just
                // before the due date at 361.
                for (qsizetype i = 0; i < slot.size(); ++i)
                    ScriviCampoFlusso(r, slot.at(i), 151 + kLunghezzaDettaglio * int(i), kLunghezzaDettaglio);
            }
            ScriviCampoFlusso(r, q.date(7).toString(u"yyyyMMdd"_s), 361, 8);
            // The raw amount counts ten-thousandths, so after rounding to two decimals dividing by
            // 100 gives whole cents: 12.345 becomes 12.35, raw 123500, and is written as
            // "000000001235".
            const qint64 centesimi = q.amount(8).rounded(2, Rounding::HalfAwayFromZero).raw() / 100;
            ScriviCampoFlusso(r, cifre(centesimi, 12), 369, 12);
            campo(9, 381, 100);
            campo(10, 521, 2);
            campo(11, 523, 35);
            campo(12, 558, 50);
            campo(13, 608, 50);
            campo(14, 658, 5);
            campo(15, 663, 5);
            campo(16, 668, 50);
            campo(17, 718, 2);
            campo(18, 720, 35);
            campo(19, 790, 35);
            campo(20, 825, 120);
            // The end of validity is optional, unlike the due date and the amount: without it the
            // field keeps its filler.
            const QDate fine = q.date(1);
            if (fine.isValid()) ScriviCampoFlusso(r, fine.toString(u"yyyyMMdd"_s), 953, 8);
        }
        r[lunghezza - 1] = u'$';
        QStringList sostituiti;
        // Done on the whole record, after the fields are cut to size. Each character then takes
        // one byte in Windows-1252, so byte offsets in the file equal the character positions used
        // above.
        r = TestoCodificabile(r, &sostituiti);
        if (!sostituiti.isEmpty() && avvisi)
            avvisi->append(u"Attenzione, caratteri non previsti dalla codifica del flusso sostituiti ("_s +
                           sostituiti.join(QString()) + u") per "_s + denominazione + u" [IUV "_s +
                           q.text(5) + u"]"_s);
        testo += r;
        testo += u"\r\n"_s;
    }
    // The inner join gives no rows for an unknown flow and for a flow without positions alike, so
    // both end here.
    if (!trovato) {
        errore =
            u"Attenzione, flusso non trovato durante la generazione del file da inviare al servizio Plug & Pay!"_s;
        return false;
    }
    dati = Cp1252::encode(testo);
    return true;
}

bool GeneraFileFlusso(db::Connection& c, int IdPagoPA, const QString& Tipo, const OpzioniFlusso& o,
                      LogPagoPA& log, qint64* idChiamata) {
    QByteArray dati;
    QString nome, errore;
    int posizioni = 0;
    QStringList avvisi;
    const bool ok = RecordFlusso(c, IdPagoPA, Tipo, o.DaPostalizzare, dati, nome, posizioni, errore, &avvisi);
    // Logged before the outcome is looked at, so substitutions in earlier positions are reported
    // even when a later one stops the flow.
    for (const QString& a : avvisi) log.AggLog(a);
    if (!ok) {
        log.AggLog(errore, kStileErrore);
        return false;
    }
    claPagoPA p;
    p.flAggiornamentiAutomatici = true;  // the caller logs and shows
    const QString cartella = p.GetPathName(o.CodEnte, u"Forniture"_s);
    if (cartella.isEmpty()) {
        log.AggLog(p.MsgErr, kStileErrore);
        return false;
    }
    const QString file = cartella + nome;
    {
        QSaveFile f(file);
        // QSaveFile puts the new content in place only at commit, so a failed write leaves an
        // earlier file of the same name whole.
        if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit()) {
            log.AggLog(u"Si è verificato un errore: 75 "_s + f.errorString() + u" ["_s + file + u"]"_s,
                       kStileErrore);
            return false;
        }
    }
    const QString daInviare = cartella + u"DaInviare/"_s;
    QDir().mkpath(daInviare);
    const QString zip = daInviare + nome;
    if (!ZippaFile(file, zip, log)) return false;
    const QString remoto = CartellaNodo(Tipo == u"C"_s, o.CodServizio, o.ServiziAggiuntivi) + nome;
    const QDate reg = c.scalar(u"SELECT DataReg FROM PagoPA WHERE IdPagoPA = ?"_s, {IdPagoPA}).toDate();
    // Queued only once the archive exists, so a failure in any earlier step leaves no row pointing
    // to a missing file. The row carries both paths, and the document reference lets ReinviaFlusso
    // find it by flow.
    const qint64 id = Chiamate::Accoda(c, kChiamataPagoPaFlusso,
                                       {{u"IdPagoPA"_s, IdPagoPA},
                                        {u"Tipo"_s, Tipo},
                                        {u"NomeFile"_s, nome},
                                        {u"Zip"_s, zip},
                                        {u"Remoto"_s, remoto}},
                                       {kDocumentoPagoPA, reg.isValid() ? reg.year() : 0, 0, IdPagoPA});
    if (idChiamata) *idChiamata = id;
    return true;
}

// Returns 0 when the upload was made, 1 when the archive is missing, and 2 when the configuration
// or the node failed. testo receives the remote path on success and the reason otherwise.
int EseguiUploadFlusso(db::Connection& c, const QJsonObject& dati, QString& testo) {
    LogPagoPA log;
    const QString zip = dati.value(u"Zip"_s).toString();
    const QString remoto = dati.value(u"Remoto"_s).toString();
    if (!QFile::exists(zip)) {
        testo = u"Archivio del flusso non trovato: "_s + zip;
        log.AggLog(u"Errore durante l'invio del flusso al servizio Plug & Pay!\r\n"_s + testo);
        return 1;
    }
    claPagoPaCfg cfg;
    // Load returns true when it fails.
    if (cfg.Load(true, &c)) {
        testo = u"Configurazione PagoPA non disponibile"_s;
        return 2;
    }
    NodoPagoPA nodo;
    bool fatto = nodo.CaricaParametri(cfg);
    if (fatto) fatto = nodo.NodoUploadFile(zip, remoto);
    nodo.Chiudi();
    if (!fatto) {
        testo = nodo.Connessione.UltimoErrore;
        log.AggLog(u"Errore durante l'invio del flusso al servizio Plug & Pay!\r\n"_s + testo);
        return 2;
    }
    log.AggLog(u"File inviato al nodo P&P ["_s + remoto + u"]"_s);
    // Removed only after a successful upload: after a failure the archive is still there for
    // another attempt, while repeating a completed call ends with result 1.
    QFile::remove(zip);  // what is left in "DaInviare" is what waits to be sent
    testo = remoto;
    return 0;
}

void RegistraChiamatePagoPA() {
    using namespace Chiamate;
    RegistraChiamataEliminaAvviso();
    // Not harmless to repeat by itself: an upload interrupted half-way may have
    // left the flow on the node, which a second one would find there.
    RegistraTipo({kChiamataPagoPaFlusso,
                  u"Invio flusso al nodo PagoPA"_s,
                  false,
                  [](db::Connection&, const Riga& r) -> Risultato {
                      // The service is looked up when the call is made, not at registration. If it
                      // is absent the call counts as not reached rather than refused.
                      ServiziPagoPA* s = Servizi::di<ServiziPagoPA>();
                      if (!s) return NonRaggiunto(u"servizi PagoPA non disponibili"_s);
                      QString testo;
                      switch (s->EseguiChiamata(r.tipo, r.dati, testo)) {
                          case ServiziPagoPA::EsitoChiamata::Fatta:
                              return Fatto(testo);
                          case ServiziPagoPA::EsitoChiamata::Rifiutata:
                              return Rifiutato(testo);
                          default:
                              return NonRaggiunto(testo);
                      }
                  },
                  {}});
}

// Runs the pending uploads of one flow now. True means that no call run here failed, which
// includes having nothing to run, for instance when the only upload is already in progress.
bool ReinviaFlusso(db::Connection& c, int IdPagoPA) {
    std::vector<qint64> ids;
    for (const Chiamate::Voce& v : Chiamate::InSospeso(c)) {
        if (v.tipo != kChiamataPagoPaFlusso || v.doc.tipo != kDocumentoPagoPA || v.doc.numero != IdPagoPA)
            continue;
        if (v.stato == Chiamate::Stato::InCorso && !v.daVerificare) continue;  // being made now
        // A call in any other state, including one in progress whose outcome needs checking, is
        // put back for retry before it is run; one still waiting needs no reset.
        if (v.stato != Chiamate::Stato::DaEseguire) Chiamate::Riprova(c, v.id);
        ids.push_back(v.id);
    }
    if (ids.empty()) return true;
    bool fatto = true;
    for (const Chiamate::Esito& e : EseguiCodaChiamate(c, ids))
        if (e.stato != Chiamate::Stato::Eseguita) fatto = false;
    return fatto;
}

}  // namespace PagoPA
