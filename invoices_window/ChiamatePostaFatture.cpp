#include "invoices_window/ChiamatePostaFatture.h"

#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/run/DllCalls.h"
#include "common/run/Seams.h"
#include "comms/claEmail.h"
#include "invoices/DocumentoRicevuta.h"

using namespace Qt::StringLiterals;

namespace Chiamate {

const QString kPostaFattura = u"PostaFattura"_s;

namespace {

// The line of the sending, as the document's history keeps it.
QString rigaInvio(bool sollecito, bool pec, const QString& destinatario, const QDateTime& quando) {
    const QString tipoInvio = pec ? u"Pec"_s : u"Email"_s;
    const QString dove = u" -> "_s + destinatario + u" da "_s + DllCalls::GetNomeComputer(12) + u"\r\n"_s;
    const QString il = quando.toString(u"dd/MM/yyyy HH:mm:ss"_s);
    return sollecito ? u"Sollecito "_s + tipoInvio + u" inviato il "_s + il + dove
                     : tipoInvio + u" inviata il "_s + il + dove;
}

// The sending on top of the document's history, through the document's owner,
// in a transaction of its own (or the caller's); the mark kept in the row goes
// with it, so that a confirmation never writes it twice.
void segna(db::Connection& c, qint64 id, const PostaFattura& d, bool sollecito, const QString& riga) {
    db::Transaction t(c);
    ImpostaRisposta(c, id, QString());
    if (sollecito)
        DocumentoRicevuta::AggiungiSollecitoInviato(c, d.data.year(), d.tipo, d.ivaReg, d.numReg, riga);
    else
        DocumentoRicevuta::AggiungiInvioEmail(c, d.data.year(), d.tipo, d.ivaReg, d.numReg, riga);
    t.commit();
}

PostaFattura leggi(const Riga& r) {
    const QJsonObject& d = r.dati;
    PostaFattura p;
    p.tipo = d.value(u"tipo"_s).toString();
    p.ivaReg = d.value(u"ivaReg"_s).toInt();
    p.numReg = d.value(u"numReg"_s).toInt();
    p.data = QDate::fromString(d.value(u"data"_s).toString(), Qt::ISODate);
    p.cliFor = d.value(u"cliFor"_s).toInt();
    p.pec = d.value(u"pec"_s).toBool();
    p.sollecito = d.value(u"sollecito"_s).toBool();
    p.estremi = d.value(u"estremi"_s).toString();
    return p;
}

Risultato postaFattura(db::Connection& c, const Riga& r) {
    const PostaFattura d = leggi(r);
    claEmail posta;
    posta.InviaPec(d.pec);
    const bool inPec = posta.flInviaPec();
    bool sollecito = d.sollecito;
    // The mark the sending would leave, kept in the row before the mail goes
    // out: a call interrupted during the send and confirmed by the user writes
    // it. A mail sent to the test address leaves no mark on the document.
    // A line wider than the row's answer column (an address of some two hundred
    // characters) is not kept: confirmed, such a call leaves the document unmarked.
    posta.PrimaDiInviare = [&](const QString& destinatario) {
        if (!posta.TestEmail.isEmpty()) return;
        const QString riga = rigaInvio(sollecito, inPec, destinatario, Seams::now());
        const Catalogo::Colonna* colonna = Catalogo::column(u"CodaChiamate"_s, u"Risposta"_s);
        if (!colonna || riga.size() <= colonna->size) ImpostaRisposta(c, r.id, riga);
    };
    // The mailer tells its own failures.
    if (!posta.InviaFattura(d.ivaReg, d.tipo, d.numReg, d.data, d.cliFor, QString(), sollecito, d.estremi))
        return Rifiutato(posta.Errore.isEmpty() ? u"Invio non riuscito"_s : posta.Errore);
    if (posta.TestEmail.isEmpty())
        segna(c, r.id, d, sollecito, rigaInvio(sollecito, inPec, posta.EmailDestinatario, Seams::now()));
    return Fatto(posta.EmailDestinatario);
}

// Confirmed done by the user after an interrupted call: the mark kept before
// the send. None kept: the mail never reached its sending (or went to the
// test address), and the document stays unmarked.
QString postaConfermata(db::Connection& c, const Riga& r, const QString&) {
    if (r.risposta.isEmpty()) return {};
    const PostaFattura d = leggi(r);
    segna(c, r.id, d, r.risposta.startsWith(u"Sollecito "_s), r.risposta);
    return {};
}

}  // namespace

std::vector<Esito> InviaPostaFattura(db::Connection& c, const PostaFattura& p) {
    const QJsonObject dati{{u"tipo"_s, p.tipo},           {u"ivaReg"_s, p.ivaReg},
                           {u"numReg"_s, p.numReg},       {u"data"_s, p.data.toString(Qt::ISODate)},
                           {u"cliFor"_s, p.cliFor},       {u"pec"_s, p.pec},
                           {u"sollecito"_s, p.sollecito}, {u"estremi"_s, p.estremi}};
    qint64 id = 0;
    {
        db::Transaction t(c);
        id = Accoda(c, kPostaFattura, dati, {p.tipo, p.data.year(), p.ivaReg, p.numReg});
        t.commit();
    }
    return EseguiCodaChiamate(c, {id});
}

}  // namespace Chiamate

void RegistraChiamatePostaFatture() {
    Chiamate::RegistraTipo({Chiamate::kPostaFattura,
                            u"Invio del documento per posta"_s,
                            false,
                            Chiamate::postaFattura,
                            {},
                            Chiamate::postaConfermata,
                            {}});
}
