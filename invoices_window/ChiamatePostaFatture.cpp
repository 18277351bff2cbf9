#include "invoices_window/ChiamatePostaFatture.h"

#include "common/db/Db.h"
#include "common/run/DllCalls.h"
#include "common/run/Seams.h"
#include "comms/claEmail.h"

using namespace Qt::StringLiterals;

namespace Chiamate {

const QString kPostaFattura = u"PostaFattura"_s;

namespace {

// The sending, on top of the document's history.
void segna(db::Connection& c, const PostaFattura& d, bool sollecito, bool pec, const QString& destinatario) {
    const QString quando = Seams::now().toString(u"dd/MM/yyyy HH:mm:ss"_s);
    const QString tipoInvio = pec ? u"Pec"_s : u"Email"_s;
    const QString dove = u" -> "_s + destinatario + u" da "_s + DllCalls::GetNomeComputer(12) + u"\r\n"_s;
    const QVariantList chiave{d.data.year(), d.tipo, d.numReg, d.ivaReg};
    const QString dove_ = u" WHERE Anno = ? AND Tipo = ? AND NumReg = ? AND IvaReg = ?"_s;
    db::Transaction t(c);
    db::Query q = c.query(u"SELECT InvioEmail, SollecitiInviati FROM Ricevute"_s + dove_, chiave);
    if (!q.next()) return;
    if (sollecito) {
        const QString riga = u"Sollecito "_s + tipoInvio + u" inviato il "_s + quando + dove;
        QVariantList v{riga + q.text(1), 0};
        v << chiave;
        q = db::Query();
        c.exec(
            u"UPDATE Ricevute SET SollecitiInviati = ?, SollecitoDaInviare = NULL, SollecitoImporto = ?"_s +
                dove_,
            v);
    } else {
        const QString riga = tipoInvio + u" inviata il "_s + quando + dove;
        QVariantList v{riga + q.text(0)};
        v << chiave;
        q = db::Query();
        c.exec(u"UPDATE Ricevute SET InvioEmail = ?"_s + dove_, v);
    }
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
    // The mailer tells its own failures.
    if (!posta.InviaFattura(d.ivaReg, d.tipo, d.numReg, d.data, d.cliFor, QString(), sollecito, d.estremi))
        return Rifiutato(posta.Errore.isEmpty() ? u"Invio non riuscito"_s : posta.Errore);
    // A mail sent to the test address leaves no mark on the document.
    if (posta.TestEmail.isEmpty()) segna(c, d, sollecito, inPec, posta.EmailDestinatario);
    return Fatto(posta.EmailDestinatario);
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
    Chiamate::RegistraTipo(
        {Chiamate::kPostaFattura, u"Invio del documento per posta"_s, false, Chiamate::postaFattura, {}});
}
