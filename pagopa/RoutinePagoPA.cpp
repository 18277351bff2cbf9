/*
 * Gives the PagoPA windows their links to the accounting side, and the Condivisa namespace two
 * text helpers. Collection goes to a service looked up at run time, and the amounts of an
 * assessment come from a fresh recomputation by claAccertamento. Functions that this version does
 * not offer share nonDisponibile, which tells the user, and then return a value meaning that
 * nothing was done. The helpers split an address into street and number and replace terms in a
 * file line by line.
 */
#include "pagopa/RoutinePagoPA.h"

#include "commitments/claAccertamento.h"
#include "common/db/DopoTransazione.h"
#include "common/run/FileAccanto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "comms/Condivisa.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// Says that a function is not in this version, once no rows are locked any more.
void nonDisponibile(const QString& cosa) {
    const QString testo = cosa + u": funzione non disponibile in questa versione."_s;
    // testo is captured by copy because the message may be shown after this function has returned,
    // when the transaction on the connection ends. Without a connection it is shown at once.
    auto mostra = [testo] { Condivisa::MostraMessaggio(testo, 48); };
    if (db::Connection* c = Globale::Run().cnAzienda.get())
        db::DopoTransazione(*c, mostra);
    else
        mostra();
}

}  // namespace

// False covers a missing service, an InfrastructureError and a refusal by the service itself; the
// first two have already been shown to the user.
bool AvviaRiscossionePagoPA(int IdPagoPA, const QString& Conto, int Serie,
                            const QString& IdentificativoFlusso, const QDate& DataContabile,
                            const QString& IUV, int Provvisorio) {
    ServiziRiscossioni* s = Servizi::di<ServiziRiscossioni>();
    if (!s) {
        nonDisponibile(u"Contabilizzazione dei versamenti PagoPA"_s);
        return false;
    }
    try {
        return s->RiscuotiPagoPA(IdPagoPA, Conto, Serie, IdentificativoFlusso, DataContabile, IUV,
                                 Provvisorio);
    } catch (const InfrastructureError& e) {
        Condivisa::MostraMessaggio(u"Si è verificato un errore: "_s + e.message() + u" (0)"_s, 16);
        return false;
    }
}

// Registrato and Riscosso are written after a successful recomputation, so on false they keep the
// caller's values.
bool LeggiImportiAccertamento(int NumReg, Amount& Registrato, Amount& Riscosso) {
    try {
        const int anno = Globale::Run().AnnoCorrente;
        // The recomputation sums the rows also of a missing header: the header must exist.
        if (Globale::ConnessioneEnte().scalarInt(
                u"SELECT COUNT(*) FROM Accertamenti WHERE Anno = ? AND NumReg = ?"_s, {anno, NumReg}) == 0)
            return false;
        claAccertamento a;
        if (a.Elabora(anno, NumReg, false, nullptr, false) != claAccertamento::EsitoElabora::Elaborato)
            return false;
        Registrato = a.Registrato;
        Riscosso = a.Riscosso;
        return true;
    } catch (const InfrastructureError& e) {
        Condivisa::MostraMessaggio(u"Si è verificato un errore: "_s + e.message() + u" (0)"_s, 16);
        return false;
    }
}

// The arguments are ignored and nothing is imported.
bool ImportaDatiEsercizioPrecedente(bool, bool, bool) {
    nonDisponibile(u"Importa dati da esercizio precedente"_s);
    return false;
}

// The invalid QVariant is the negative answer here, in place of false.
QVariant ImportaVersamentiEsercizioSuccessivo() {
    nonDisponibile(u"Importa versamenti da esercizio successivo"_s);
    return {};
}

bool AggiornaQuotaOPI(int, int, const Amount&, const QDate&, int) {
    nonDisponibile(u"Aggiornamento della quota sull'albo"_s);
    return false;
}

bool PubblicaAvvisoOPI(const QString&, const QString&, const QString&, const QString&, const QString&,
                       const QString&) {
    nonDisponibile(u"Pubblicazione dell'avviso sull'albo"_s);
    return false;
}

}  // namespace PagoPA

namespace Condivisa {

namespace {

// The first non-blank character from position `da` is a digit.
bool cifraDopo(const QString& s, qsizetype da) {
    for (qsizetype i = da; i < s.size(); ++i) {
        if (s.at(i) == u' ') continue;
        return s.at(i).isDigit();
    }
    return false;
}

}  // namespace

// Tries "n." followed by a digit, then "n°", then the last comma or, without one, the last space.
// "Via Roma n. 12/A" gives "Via Roma" and "12/A". Null or empty input leaves both results empty.
void ScomponiIndirizzo(const QVariant& Indirizzo, QString& Via, QString& Civico) {
    Via.clear();
    Civico.clear();
    const QString s = Indirizzo.isNull() ? QString() : Indirizzo.toString();
    if (s.isEmpty()) return;
    const qsizetype n = s.indexOf(u"n."_s, 0, Qt::CaseInsensitive);
    if (n >= 0 && cifraDopo(s, n + 2)) {
        Via = s.left(n).trimmed();
        Civico = s.mid(n + 2).trimmed();
        return;
    }
    const qsizetype g = s.indexOf(u"n°"_s, 0, Qt::CaseInsensitive);
    if (g >= 0) {
        Via = s.left(g).trimmed();
        Civico = s.mid(g + 2).trimmed();
        return;
    }
    // The comma goes before the space so that "Via Po, 12 bis" yields "12 bis". A digit must
    // follow the separator: in "Viale 25 Aprile" the last space precedes a letter, and the whole
    // text stays in Via.
    qsizetype p = s.lastIndexOf(u',');
    if (p < 0) p = s.lastIndexOf(u' ');
    if (p < 0 || !cifraDopo(s, p + 1)) {
        Via = s;
        return;
    }
    Via = s.left(p);
    Civico = s.mid(p + 1).trimmed();
}

QByteArray SostituisciInTesto(const QByteArray& dati, const QStringList& Cerca,
                              const QStringList& Sostituisci, bool flPulisci) {
    // Byte for byte: each byte is one character, so what is not replaced is
    // given back as it was read, whatever the text's encoding.
    QList<QByteArray> righe = dati.split('\n');
    // Text ending in a line feed splits into one extra empty piece, which would come out as an
    // added blank line. "a\nb\n" thus gives two lines, and so does "a\nb", since every line is
    // written with CR LF.
    if (!righe.isEmpty() && righe.last().isEmpty()) righe.removeLast();
    QByteArray uscita;
    for (QByteArray& grezza : righe) {
        if (grezza.endsWith('\r')) grezza.chop(1);
        QString riga = QString::fromLatin1(grezza);
        // The terms are applied in turn to the line as changed so far, so a later term can match
        // text inserted by an earlier one. Each replaces its first occurrence in the line,
        // ignoring case. A term without a counterpart in Sostituisci is deleted, and an empty one
        // is skipped because it would match at position 0.
        for (qsizetype i = 0; i < Cerca.size(); ++i) {
            if (Cerca.at(i).isEmpty()) continue;
            const qsizetype p = riga.indexOf(Cerca.at(i), 0, Qt::CaseInsensitive);
            if (p >= 0)
                riga.replace(p, Cerca.at(i).size(), i < Sostituisci.size() ? Sostituisci.at(i) : QString());
        }
        if (flPulisci)
            for (QChar& ch : riga) {
                const ushort u = ch.unicode();
                // Codes 9 to 13, tab and line breaks among them, are kept; the other control codes
                // below 32 become spaces, so the line keeps its length.
                if (u <= 8 || (u >= 14 && u <= 31)) ch = u' ';
            }
        uscita += riga.toLatin1();
        uscita += "\r\n";
    }
    return uscita;
}

bool SostituisciInFile(const QString& Percorso, const QStringList& Cerca, const QStringList& Sostituisci,
                       bool flPulisci) {
    auto errore = [](const QString& descrizione, int numero) {
        Condivisa::MostraMessaggio(u"Si è verificato un errore durante l'apertura della connessione: "_s +
                                       descrizione + u" ("_s + QString::number(numero) + u")"_s,
                                   16);
        return false;
    };
    QFile f(Percorso);
    if (!f.open(QIODevice::ReadOnly)) return errore(f.errorString(), int(f.error()));
    const QByteArray dati = f.readAll();
    // The file is released before FileAccanto works on the same path.
    f.close();
    const QByteArray uscita = SostituisciInTesto(dati, Cerca, Sostituisci, flPulisci);
    FileAccanto nuovo(Percorso);
    // The steps run in this order and stop at the first failure, so conferma is not reached unless
    // the whole content was written.
    if (!nuovo.apri() || !nuovo.scrivi(uscita) || !nuovo.conferma()) return errore(nuovo.errore(), 0);
    return true;
}

}  // namespace Condivisa
