/*
 * Mails renewal proposals, CIG schedules or free texts to the customers of the chosen contracts,
 * one mail for each unbroken run of a customer's rows. Esegui drives the run: Prepara and Conferma
 * may stop it before anything is sent, then the contracts are read again by key and walked in the
 * order given. Riga opens a customer's mail through Intestazione and adds the contract to the
 * shared Lettera, and Spedisci closes the mail, sends it and stamps the contracts. The rows of a
 * customer must therefore be adjacent, software before consumption services, because the first
 * chosen one decides the form of the mail.
 */
#include "inhouse/billing/ProposteRinnovo.h"

#include "body/claEnte.h"
#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/run/DllCalls.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/Amount.h"
#include "common/values/TestoEtichettato.h"
#include "comms/claEmail.h"
#include "inhouse/contracts/RegoleContratto.h"
#include "inhouse/contracts/RoutineInterne.h"
#include "parties/claCliFor.h"

#include <QDir>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kFont2 = u"<font face=\"calibri\" size=\"2\" color=\"#000000\">"_s;
const QString kFont1 = u"<font face=\"calibri\" size=\"1\" color=\"#000000\">"_s;
const QString kAcapo = u"\r\n"_s;
// Ends one table cell and opens the next, centred one. A text added with it fills its cell; the
// last cell of a row needs a plain closing tag instead.
const QString kTd = u"</td><td align = \"center\">"_s;

// Types priced from PropPrezzo1 and PropPrezzo2. The others show the contract's current Prezzo.
bool software(const QString& tipo) {
    return tipo == u"M" || tipo == u"E" || tipo == u"R" || tipo == u"2";
}
// Types listed in the separate consumption table. A type in neither list shows its current price
// without opening that table.
bool consumo(const QString& tipo) {
    return tipo == u"F" || tipo == u"G" || tipo == u"1";
}

// "€ 1.234,56" with up to four decimals shown when they are there.
QString euro4(const Amount& a) {
    QString t = a.format(4);
    // Trailing zeros go until two decimals are left: "1.234,5000" has its comma at index 5 and is
    // cut from 10 to 8 characters, "1.234,50", while "0,0125" stays whole.
    const qsizetype virgola = t.indexOf(u',');
    while (t.size() > virgola + 3 && t.endsWith(u'0')) t.chop(1);
    return u"€ "_s + t;
}
QString euro2(const Amount& a) {
    return u"€ "_s + a.format(2);
}

// A part of a file name: no folder separators.
QString perNomeFile(QString t) {
    // A slash in a customer or category name would otherwise point into a folder that may not
    // exist.
    t.replace(u'/', u'_').replace(u'\\', u'_');
    return t;
}

QString link(const QString& indirizzo, const QString& testo) {
    return u"<a href=\""_s + indirizzo + u"\">"_s + testo + u"</a>"_s;
}

// One contract row as read again by its key.
struct Contratto {
    int CliFor = 0;
    QString RagSoc, Localita, DescrizioneCategoria, Stato, Descrizione, CodicePrestazione, CIG;
    Amount Prezzo, PropPrezzo1, PropPrezzo2;
    bool FlISTAT = false;
    QDate DataFine;
    qint64 Progressivo = 0;
    // Stays false when the key has no row, with CliFor still 0. Riga stops the run on such a
    // contract if it is chosen.
    bool trovato = false;
};

// The outer joins keep the contract when its customer, category or CIG row is missing, so trovato
// is false only if the contract itself is gone. The short category description wins over the long
// one where it is not null.
Contratto leggiContratto(db::Connection& c, qint64 progressivo) {
    db::Query q = c.query(
        u"SELECT Contratti.CliFor, CliFor.RagSoc, CliFor.Localita, "
        "COALESCE(TabCategorieCF.DescrizioneBreve, TabCategorieCF.Descrizione) AS DescrizioneCategoria, "
        "CliFor.Stato, Contratti.Descrizione, Contratti.Prestazione, Contratti.Prezzo, "
        "Contratti.PropPrezzo1, "
        "Contratti.PropPrezzo2, Contratti.FlISTAT, Contratti.DataFine, Contratti.Progressivo, "
        "ContrattiCIG.CIG "
        "FROM ((Contratti LEFT JOIN CliFor ON Contratti.CliFor = CliFor.Codice) "
        "LEFT JOIN TabCategorieCF ON CliFor.Categoria = TabCategorieCF.Codice) "
        "LEFT JOIN ContrattiCIG ON ContrattiCIG.IdCIG = Contratti.IdCIG "
        "WHERE Contratti.Progressivo = ?"_s,
        {progressivo});
    Contratto r;
    if (!q.next()) return r;
    r.trovato = true;
    r.CliFor = q.toInt(u"CliFor"_s);
    r.RagSoc = q.text(u"RagSoc"_s);
    r.Localita = q.text(u"Localita"_s);
    r.DescrizioneCategoria = q.text(u"DescrizioneCategoria"_s);
    // Trimmed so that a state of blanks counts as no state in Riga, and so that the comparison
    // with "T" and with the code list works.
    r.Stato = q.text(u"Stato"_s).trimmed();
    r.Descrizione = q.text(u"Descrizione"_s);
    r.CodicePrestazione = q.text(u"Prestazione"_s);
    r.Prezzo = q.amount(u"Prezzo"_s);
    r.PropPrezzo1 = q.amount(u"PropPrezzo1"_s);
    r.PropPrezzo2 = q.amount(u"PropPrezzo2"_s);
    r.FlISTAT = q.flag(u"FlISTAT"_s);
    r.DataFine = q.date(u"DataFine"_s);
    r.Progressivo = q.integer(u"Progressivo"_s);
    r.CIG = q.text(u"CIG"_s);
    return r;
}

// A code missing from the list is returned itself, so the question in Riga still shows something.
QString testoStato(const QString& stato) {
    for (const VoceCodice& v : Globale::CaricaStatiCliFor())
        if (v.Codice.toString() == stato) return v.Descrizione;
    return stato;
}

// The mail being built: its plain text and HTML text, each piece appended to both.
struct Lettera {
    // nota waits here while a table is open, and ChiudiTabella prints it underneath. The two
    // bodies must grow together, so pieces are added through the methods rather than to one string
    // alone.
    QString piano, html, nota;

    // Counts break tags, so that the plain text gets as many line ends as the HTML gets breaks.
    static int br(const QString& tag) { return int(tag.count(u"<br>"_s)); }
    // The tag follows the text and reaches the HTML alone; the plain text gets just its breaks. A
    // tag with two breaks adds two line ends after testo.
    void AggiungiTesto(const QString& testo, const QString& tag) {
        piano += testo;
        html += testo + tag;
        piano += kAcapo.repeated(br(tag));
    }
    // Like AggiungiTesto, with markup on both sides: breaks in the opening part become line ends
    // before the text, those in the closing part after it.
    void AggiungiTestoTag(const QString& testo, const QString& apre, const QString& chiude) {
        piano += kAcapo.repeated(br(apre)) + testo + kAcapo.repeated(br(chiude));
        html += apre + testo + chiude;
    }
    void ApriCorpoTabella() { html += u"<tbody>"_s; }
    void ChiudiTabella() {
        html += u"</tbody></table>"_s;
        // The note goes out in the small font, then the normal font is set again for what follows.
        // Clearing it keeps it from appearing under a later table too.
        if (!nota.isEmpty()) {
            AggiungiTesto(nota, u"<br><br></font>"_s + kFont1);
            AggiungiTesto({}, kFont2);
            nota.clear();
        }
    }
    // The address and the link caption travel in the tag, so the plain text gets only testo. The
    // closing cell tag is included, so the price cell in Riga adds none of its own.
    void AggiungiLinkListino(const QString& testo, const QString& indirizzo) {
        AggiungiTesto(
            testo, u"<a href=\""_s + indirizzo +
                       u"\">Listino prezzi spedizioni multicanale inviate da applicazioni Lumo</a></td>"_s);
    }
    void svuota() {
        piano.clear();
        html.clear();
        // A note still pending would otherwise turn up in the next customer's mail.
        nota.clear();
    }
};

}  // namespace

// Read afresh at the start of each run by Esegui, so a changed setting takes effect with the next
// run.
ImpostazioniProposte ImpostazioniProposte::Leggi() {
    Impostazioni::Lettore l;
    auto v = [&](const QString& k) { return l.leggi(u"ProposteRinnovo"_s, k).toString(); };
    ImpostazioniProposte s;
    s.EmailTest = v(u"EmailTest"_s);
    s.CartellaProtocollo = v(u"CartellaProtocollo"_s);
    s.LinkListino = v(u"LinkListino"_s);
    s.LinkCondizioni = v(u"LinkCondizioni"_s);
    s.LinkAccordoDati = v(u"LinkAccordoDati"_s);
    s.LinkDocumentazione = v(u"LinkDocumentazione"_s);
    s.LinkSito = v(u"LinkSito"_s);
    s.TestoSito = v(u"TestoSito"_s);
    s.FraseAvviso = v(u"FraseAvviso"_s);
    s.FirmaTelefono = v(u"FirmaTelefono"_s);
    s.FirmaSocieta = v(u"FirmaSocieta"_s);
    s.FirmaSedeLegale = v(u"FirmaSedeLegale"_s);
    s.FirmaSedeOperativa = v(u"FirmaSedeOperativa"_s);
    return s;
}

namespace {

// One run of the mailing: the checks and questions, then one mail a customer,
// each step a member function sharing the run's state.
struct InvioProposte {
    using Mittente = std::function<bool(int cliFor, const QString& oggetto, const QString& html,
                                        const QString& piano, QString& copia)>;

    // The references here and below are not copies: the caller's rows, parameters and connection
    // must live until Esegui returns.
    ProposteFendri& f;
    db::Connection& c;
    const QVector<RigaProposta>& righe;
    const ParametriProposta& p;
    Prompt& pr = Seams::prompt();
    ImpostazioniProposte imp;
    int anno = 0;
    QDate fineAnno;
    QString testEmail, cartella, canale, nomeTipo, nomeBreve;
    bool test = false;
    QString punto1, punto3, piede2, oggettoX;
    bool errataCorrige = false, sollecito = false, personalizza = false;
    QString spedizioni, descrSpedizioni;
    Mittente invia;
    QVector<Contratto> contratti;
    Lettera l;
    std::optional<int> cliForMail;  // the customer of the mail being built
    // Decided when the customer's mail is opened, from the type of that first chosen contract. It
    // drops the software table, changes wording and subject, and leaves out the footnote on the
    // consumption table.
    bool soloConsumo = false;
    // Type of the last contract that went into the mail, empty at the start of a customer. Riga
    // uses it to see where the consumption table begins.
    QString tipoPrec;
    QString nomeCliente, descrCategoria;
    // End date of the contract that opened the mail, quoted in the opening sentence of a proposal.
    QDate fineRiferimento;
    QVector<qint64> progressivi;  // the contracts that went into the mail
    // Counts mails, not contracts, and includes those of a test run.
    int inviate = 0;

    InvioProposte(ProposteFendri& fendri, db::Connection& conn, const QVector<RigaProposta>& r,
                  const ParametriProposta& par)
        : f(fendri), c(conn), righe(r), p(par) {}

    int Esegui();
    bool Prepara();
    bool Conferma();
    QString tag(const QString& t, bool* presente = nullptr) const;
    bool Riga(const Contratto& r);
    void Intestazione();
    void Chiusura();
    QString Oggetto() const;
    bool Spedisci();
    int Finisci(bool conteggio);
};

// Returns the number of mails sent, 0 when the preparation or the confirmation stops the run.
int InvioProposte::Esegui() {
    // Cleared before the checks, so a run that stops early does not leave the names of the
    // previous one.
    f.NonInviati.clear();
    imp = ImpostazioniProposte::Leggi();
    anno = Globale::Run().AnnoCorrente;
    fineAnno = QDate(anno, 12, 31);
    if (!Prepara() || !Conferma()) return 0;

    claEmail posta;
    posta.InviaPec(p.flPec);
    if (test) posta.TestEmail = testEmail;
    // A sender set by the caller replaces the default one. The default holds posta by reference,
    // so invia must not be called once Esegui has returned.
    invia = f.Invia;
    if (!invia)
        invia = [&posta](int cliFor, const QString& oggetto, const QString& html, const QString& piano,
                         QString& copia) {
            return posta.InviaEmail(cliFor, oggetto, html, {}, piano, {}, copia);
        };

    // The rows read again by key, all of them: the unselected ones tell where a
    // customer's rows end.
    contratti.reserve(righe.size());
    // Keys not found get an entry too, so that contratti and righe share the same index in the
    // loop below.
    for (const RigaProposta& r : righe) contratti.push_back(leggiContratto(c, r.Progressivo));

    for (int i = 0; i < righe.size(); ++i) {
        // Stopping here leaves the mail under construction unsent; the mails that went out earlier
        // stay counted in the return value.
        if (righe[i].Selezionata && !Riga(contratti[i])) return Finisci(false);
        // End of the customer: the mail goes unless the next row is of the same customer.
        if (i + 1 < righe.size() && cliForMail && contratti[i + 1].CliFor == *cliForMail) continue;
        // For rows A, A, B the first waits, the second sends A's mail because B follows, and the
        // third sends B's as the last row. If every contract of a customer was left out,
        // progressivi is empty and no mail goes.
        if (cliForMail && !progressivi.isEmpty()) {
            if (!Spedisci()) return Finisci(false);
        }
        if (i + 1 < righe.size()) {
            // A new customer starts its own mail.
            cliForMail.reset();
            l.svuota();
            progressivi.clear();
        }
    }
    return Finisci(true);
}

// The test address, the copy folder, the channel, the kind and the tags; false
// when the run stops there.
bool InvioProposte::Prepara() {
    // 1-2. Test address and copy folder.
    testEmail = p.TestEmail;
    // Text without an at sign is just a request for a test, which goes to the address in the
    // settings.
    if (!testEmail.isEmpty() && !testEmail.contains(u'@')) testEmail = imp.EmailTest;
    // Judged on the parameter, not on the resolved address: if the setting is blank the run ends
    // with the error below instead of turning into a real mailing.
    test = !p.TestEmail.isEmpty();
    if (test && testEmail.trimmed().isEmpty()) {
        pr.error(u"Attenzione, indirizzo email per test non impostato!"_s);
        return false;
    }
    cartella = p.EmailPathName;
    if (!cartella.isEmpty()) {
        // A value without a separator only asks for copies, and the folder comes from the
        // settings. If that is empty as well, no copies are saved.
        if (!cartella.contains(u'/') && !cartella.contains(u'\\')) cartella = imp.CartellaProtocollo;
        cartella.replace(u'\\', u'/');
        // Spedisci appends the file name directly, so the folder has to end with a slash.
        if (!cartella.isEmpty() && !cartella.endsWith(u'/')) cartella += u'/';
        if (!cartella.isEmpty() && !QDir(cartella).exists()) QDir().mkpath(cartella);
    }
    // 3-4. Channel and kind.
    canale = p.flPec ? u"Pec"_s : u"Email"_s;
    if (p.Tipo == u"P") {
        nomeTipo = u"Proposta di Rinnovo"_s;
        nomeBreve = u"Proposta"_s;
    } else if (p.Tipo == u"C") {
        nomeTipo = u"Scheda CIG"_s;
        nomeBreve = u"CIG"_s;
    } else if (p.Tipo == u"X") {
        // The short name is not set here: for this kind it comes from the tag OggettoBreve further
        // down.
        nomeTipo = u"Testo libero"_s;
    } else {
        pr.error(u"Attenzione, tipo invio non specificato!"_s);
        return false;
    }
    // 5. Tags.
    if (p.Tipo != u"X") {
        punto1 = tag(u"Punto1"_s);
        punto3 = tag(u"Punto3"_s);
        piede2 = tag(u"Piede2"_s);
        // Missing texts raise a question rather than an error. Without punto3, Intestazione leaves
        // out the CIG item and still closes the list.
        if ((punto1.isEmpty() || punto3.isEmpty() || piede2.isEmpty()) &&
            pr.message(u"Attenzione, manca il Punto1 e/o il Punto2 e/o il piede del testo della proposta. "
                       "Confermi?"_s,
                       Buttons::YesNo, Icon::Question) != Answer::Yes)
            return false;
    } else {
        // Both are compulsory: one becomes the subject of the mail, the other goes into the stamp
        // on the contracts.
        oggettoX = tag(u"Oggetto"_s);
        nomeBreve = tag(u"OggettoBreve"_s);
        if (oggettoX.isEmpty() || nomeBreve.isEmpty()) {
            pr.error(u"Attenzione, <Oggetto> e/o <OggettoBreve> mancanti!"_s);
            return false;
        }
    }
    (void)tag(u"ErrataCorrige"_s, &errataCorrige);
    // Answering No does not stop the run; the mails just go out without the reminder prefix in the
    // subject.
    if (!tag(u"Sollecito"_s).isEmpty())
        sollecito = pr.message(u"Attenzione, è attivo il 'Sollecito' di Proposta di Rinnovo, Confermi?"_s,
                               Buttons::YesNo, Icon::Question) == Answer::Yes;
    personalizza = !tag(u"Personalizza"_s).isEmpty();
    // The code of one service. Contracts for it skip the price checks and show a link to the price
    // list instead of a price, so an unknown code stops the run here.
    spedizioni = tag(u"SpedizioniOnLine"_s).trimmed();
    if (!spedizioni.isEmpty()) {
        claTabPrestazione s;
        if (s.Cerca(spedizioni) != claTabPrestazione::EsitoCerca::Trovato) {
            pr.error(u"Attenzione, <SpedizioniOnLine> non codificato! ["_s + spedizioni + u"]"_s);
            return false;
        }
        descrSpedizioni = s.Descrizione;
    }
    return true;
}

// The notice, the check that something is chosen and the confirmation.
bool InvioProposte::Conferma() {
    // 6. The notice.
    pr.info(u"ATTENZIONE!!!"_s + kAcapo +
            u"1 - 'ConservazioneFattPA','TransazioniVersaD' e 'Postalizzazione' NON hanno prezzo unitario "
            "rinnovato, viene esportato il prezzo ATTUALE di fatturazione!!!"_s +
            kAcapo +
            u"2 - Sono incluse anche le scadenze del 31/12/9999 menzionate nel testo con data scadenza "_s +
            fineAnno.toString(u"dd/MM/yyyy"_s) + kAcapo + u"3 - Spedizioni On Line: "_s + spedizioni +
            u" "_s + descrSpedizioni);
    // 7. Something chosen.
    int selezionate = 0;
    // Rows that were not chosen stay in the list to mark where customers end, so its size cannot
    // stand for the number of contracts.
    for (const RigaProposta& r : righe)
        if (r.Selezionata) ++selezionate;
    if (selezionate == 0) {
        pr.error(u"Attenzione, nessun contratto selezionato per l'invio "_s + canale.toLower() + u"!"_s);
        return false;
    }
    // 8. Confirmation.
    const claEnte& ente = Globale::Ente();
    QString domanda = u"Confermi invio"_s + (sollecito ? u" SOLLECITO"_s : QString()) + u" proposta ("_s +
                      (test ? u"all'indirizzo di TEST "_s + testEmail : u"tramite "_s + canale) +
                      u") delle "_s + nomeTipo + u" per tutti i contratti selezionati ("_s +
                      QString::number(selezionate) + u")?"_s + kAcapo + kAcapo +
                      (p.flPec ? u"CC = "_s + ente.PecCC : u"CCN = "_s + ente.SmtpCCN) + kAcapo + kAcapo +
                      u"*** "_s + (p.Fl5Anni ? u"CON"_s : u"SENZA"_s) + u" rinnovo per 5 anni ***"_s;
    if (!cartella.isEmpty()) domanda += kAcapo + kAcapo + u"Cartella salvataggio email: "_s + cartella;
    const QString titolo =
        test ? u"*** TEST invio proposte di rinnovo all'indirizzo: ["_s + testEmail + u"] ***"_s
             : u"Invio definitivo Proposte di Rinnovo"_s;
    // An answer other than Yes ends the run, with nothing sent and no contract stamped.
    if (pr.message(domanda, Buttons::YesNo, Icon::Question, titolo, Answer::No) != Answer::Yes) return false;
    return true;
}

// A missing tag and an empty one both give empty text; presente tells them apart for callers that
// need it.
QString InvioProposte::tag(const QString& t, bool* presente) const {
    QString v;
    const bool trovato = Condivisa::LeggiTag(p.ParamTag, t, v, true);
    if (presente) *presente = trovato;
    return trovato ? v : QString();
}

// One chosen contract: a new customer's mail begun, the checks that may leave
// the contract out, its row of the table; false when the run stops (the error shown).
bool InvioProposte::Riga(const Contratto& r) {
    QString descr = kAcapo + kAcapo + r.RagSoc + kAcapo + r.Descrizione;
    claTabPrestazione serv;
    // A contract that no longer exists or has an unknown service code ends the whole run, rather
    // than being left out of the mail.
    if (!r.trovato || serv.Cerca(r.CodicePrestazione) != claTabPrestazione::EsitoCerca::Trovato) {
        pr.error(u"Prestazione inesistente sul contratto!"_s + descr);
        return false;
    }
    const QString tipo = serv.TipoPrestazione.trimmed();
    bool saltata = false;
    // True for the first chosen contract of a customer, and again for the next one if the mail was
    // refused below.
    if (!cliForMail || *cliForMail != r.CliFor) {
        soloConsumo = false;
        if (p.Tipo == u"P" && consumo(tipo)) {
            soloConsumo = true;
            if (pr.message(u"Attenzione, ci sono solo servizi a consumo per il cliente "_s + descr + kAcapo +
                               u"Vuoi inviare comunque la "_s + nomeTipo + u"?"_s,
                           Buttons::YesNo, Icon::Question) != Answer::Yes) {
                // Left unset, the customer's next chosen contract counts as a first one again: a
                // software contract can still open a mail, and another consumption service repeats
                // the question.
                cliForMail.reset();
                saltata = true;
            }
        }
        // The mail is opened before the contract has passed the checks that follow. That does no
        // harm, since Esegui sends nothing while progressivi is empty.
        if (!saltata) {
            l.svuota();
            progressivi.clear();
            tipoPrec.clear();
            cliForMail = r.CliFor;
            nomeCliente = r.RagSoc;
            descrCategoria = r.DescrizioneCategoria;
            fineRiferimento = r.DataFine;
            claCliFor cf;
            // Looked up before the greeting is written, which uses the name found here. An unknown
            // customer ends the run.
            if (cf.Cerca(r.CliFor, &c) != claCliFor::EsitoCerca::Trovato) {
                pr.error(u"Codice cliente non trovato!"_s + descr);
                return false;
            }
            nomeCliente = cf.RagSoc;
            Intestazione();
            // Free text has no table, and with consumption services alone Intestazione writes no
            // table heading; the body is then opened further down, together with the consumption
            // table.
            if (p.Tipo != u"X" && !soloConsumo) l.ApriCorpoTabella();
        }
    }
    descr = kAcapo + kAcapo + r.RagSoc + u" ("_s + r.Localita + u")"_s;
    const QString nome = r.RagSoc + u" ("_s + r.Localita + u")"_s;
    // Yes means cancel here, the reverse of the question above. A blank state or "T" passes
    // unasked; otherwise the question comes for each contract, and Yes leaves out just that one.
    if (!saltata && !r.Stato.isEmpty() && r.Stato != u"T") {
        saltata =
            pr.message(u"Attenzione! Il cliente "_s + nome + u" ha lo stato "_s +
                           testoStato(r.Stato).toUpper() + kAcapo + u"Vuoi annullare l'invio tramite "_s +
                           canale.toLower() + u" di questa proposta di rinnovo?"_s,
                       Buttons::YesNo, Icon::Question) == Answer::Yes;
    }
    const bool sped = !spedizioni.isEmpty() && r.CodicePrestazione.trimmed() == spedizioni;
    const QString fine = r.DataFine.toString(u"dd/MM/yyyy"_s);
    // Price checks apply to proposals, and not to the service that refers to the price list.
    if (!saltata && p.Tipo == u"P" && !sped) {
        if (!software(tipo)) {
            if (r.Prezzo.isZero()) {
                pr.warning(u"Attenzione! Manca il prezzo sul contratto del Cliente "_s + nome +
                           u" con scadenza al "_s + fine + kAcapo + u"L'invio tramite "_s + canale.toLower() +
                           u" di questo contratto (con ISTAT) verrà annullato!"_s);
                saltata = true;
            }
        } else if (r.PropPrezzo1.isZero() && r.PropPrezzo2.isZero()) {
            pr.warning(u"Attenzione! Proposta di rinnovo = 0 per il Cliente "_s + nome +
                       u" con scadenza al "_s + fine + kAcapo + u"L'invio tramite "_s + canale +
                       u" di questo contratto verrà annullato!"_s);
            saltata = true;
        } else if (r.PropPrezzo1.isZero() || (p.Fl5Anni && r.PropPrezzo2.isZero())) {
            const QString quale = r.PropPrezzo1.isZero() ? u"triennale"_s : u"quinquennale"_s;
            saltata = pr.message(u"Attenzione! Manca Proposta di Rinnovo "_s + quale + u" per il Cliente "_s +
                                     nome + kAcapo + u"Vuoi annullare l'invio tramite "_s + canale +
                                     u" di questo contratto?"_s,
                                 Buttons::YesNo, Icon::Question) == Answer::Yes;
        }
    }
    if (!saltata) {
        // For types M, F, G in that order, F closes the software table and opens this one, and G
        // finds it already open.
        if (p.Tipo == u"P" && consumo(tipo) && !consumo(tipoPrec)) {
            if (!tipoPrec.isEmpty()) l.ChiudiTabella();
            l.AggiungiTesto({}, kFont2 + u"<br><b>"_s);
            QString titolo = u"TABELLA SERVIZI A CONSUMO E COSTI CORRELATI"_s;
            if (!soloConsumo) {
                titolo += u"*"_s;
                // Set after the software table was closed, so ChiudiTabella prints it under the
                // consumption table, where the star in the title refers to it.
                l.nota =
                    u"*I servizi e i costi di cui sopra saranno rinnovati con scadenza uguale al "
                    u"software "
                    "o modulo di riferimento."_s;
            }
            l.AggiungiTesto(titolo, u"</b><br>"_s);
            l.AggiungiTesto({}, u"</b>"_s);
            l.AggiungiTesto({},
                            u"<table border=\"1\"><thead><tr><th>DESCRIZIONE SERVIZIO A CONSUMO</th>"
                            "<th>IMPORTO UNITARIO €<br>(esclusa Iva)</th></tr></thead>"_s);
            l.ApriCorpoTabella();
        }
        tipoPrec = tipo;
        if (p.Tipo != u"X") {
            l.AggiungiTesto({}, u"<tr><td>"_s + r.Descrizione.trimmed() + kTd);
            if (p.Tipo == u"P" && !software(tipo)) {
                if (sped) {
                    l.AggiungiLinkListino(
                        u"Per il prezzo si rimanda al listino pubblicato sul sito di "
                        "Pelmora<br>"_s,
                        imp.LinkListino);
                } else {
                    l.AggiungiTesto(euro4(r.Prezzo), u"</td>"_s);
                }
            } else if (p.Tipo == u"P") {
                // Three cells to match the three year columns written by Intestazione: the first
                // takes PropPrezzo1, the other two both take PropPrezzo2.
                for (int k = 1; k <= 3; ++k) {
                    const Amount v = k == 1 ? r.PropPrezzo1 : r.PropPrezzo2;
                    QString cella = v.isZero() ? QString() : euro4(v);
                    // Type "E" has a price for the first column only; dashes replace the others,
                    // even where PropPrezzo2 is filled.
                    if (k > 1 && tipo == u"E") cella = u"-----"_s;
                    l.AggiungiTesto(cella, k < 3 ? kTd : u"</td>"_s);
                }
            } else {
                // With the description these make seven cells, as many as the headings of the CIG
                // table. The last three stay blank for the new code and its validity dates.
                l.AggiungiTesto(fine, kTd);
                l.AggiungiTesto(euro2(r.Prezzo) + (r.FlISTAT ? u" + %Istat"_s : QString()), kTd);
                l.AggiungiTesto(r.CIG, kTd);
                l.AggiungiTesto(u" "_s, kTd);
                l.AggiungiTesto(u" "_s, kTd);
                l.AggiungiTesto(u" "_s, u"</td>"_s);
            }
            l.AggiungiTesto({}, u"</tr>"_s);
        }
        // Done for free texts as well, although they show no row: this list decides whether the
        // mail goes out and which contracts get the stamp.
        progressivi.push_back(r.Progressivo);
    }
    return true;
}

// Relies on nomeCliente, fineRiferimento and soloConsumo, which Riga sets just before the call.
// For the kinds with a table it ends with the table heading, except in a proposal for consumption
// services alone.
void InvioProposte::Intestazione() {
    l.AggiungiTesto({}, u"<html><body>"_s + kFont2);
    l.AggiungiTesto(u"Spettabile "_s + nomeCliente, u"<br><br>"_s);
    if (p.Tipo == u"C") {
        // Same request in two wordings, each with its own deadline; the personalised one has fixed
        // text and does not use the run's year.
        if (!personalizza) {
            l.AggiungiTesto(
                u"Con la presente siamo ad inviare la tabella con il dettaglio delle forniture "
                "attive e dei corrispondenti CIG relativi ai contratti in essere."_s,
                u"<br><br>"_s);
            l.AggiungiTesto(
                u"In vista della fatturazione dei canoni di manutenzione e assistenza tecnica "
                "per l’anno "_s +
                    QString::number(anno).rightJustified(4, u'0') +
                    u", si richiede di verificare la correttezza dei dati in nostro possesso e di "
                    "comunicarci eventuali difformità entro e non oltre il 15 febbraio p.v."_s,
                u"<br><br>"_s);
            l.AggiungiTesto({}, u"<b><u>"_s);
            l.AggiungiTesto(
                u"Non è richiesta nessuna comunicazione nel caso in cui i CIG riportati in "
                "tabella siano corretti"_s,
                u"<br><br></b></u>"_s);
            l.AggiungiTesto(
                u"Decorsa tale data la fatturazione verrà effettuata con i dati in nostro "
                "possesso."_s,
                u"<br><br>"_s);
        } else {
            l.AggiungiTesto(
                u"al fine di verificare la correttezza dei dati in nostro possesso, con la "
                "presente siamo ad inviare la tabella con il dettaglio delle forniture attive e "
                "dei corrispondenti CIG relativi ai contratti in essere."_s,
                u"<br><br>"_s);
            l.AggiungiTesto(
                u"Vi chiediamo, gentilmente, di comunicarci eventuali difformità entro e non "
                "oltre <b>Venerdì 7 Febbraio</b> c.a."_s,
                u"<br><br>"_s);
            l.AggiungiTesto(
                u"<b>Trascorsa tale data, la fatturazione avverrà con i dati in nostro "
                "possesso.</b>"_s,
                u"<br><br>"_s);
            l.AggiungiTesto(
                u"<u>Non è richiesta nessuna comunicazione nel caso in cui i CIG riportati in "
                "tabella siano corretti"_s,
                u"<br><br><br></b></u>"_s);
        }
        l.AggiungiTesto({},
                        u"<table border=\"1\"><thead><tr><th>DESCRIZIONE FORNITURA</th><th>SCADENZA "
                        "CONTRATTO</th><th>IMPORTO CONTRATTO €<br>(esclusa Iva)</th><th>CIG</th><th>NUOVO "
                        "CIG</th><th>DATA INIZIO VALIDITA' CIG</th><th>DATA FINE VALIDITA' "
                        "CIG</th></tr></thead>"_s);
    } else if (p.Tipo == u"X") {
        l.AggiungiTesto(imp.FraseAvviso, u"<br>"_s);
        l.AggiungiLinkListino({}, imp.LinkListino);
        l.AggiungiTesto({}, u"<br><br>"_s);
        l.AggiungiTesto(
            u"Ringraziandola della fiducia accordataci e lieti di poterla annoverare ancora tra "
            "i nostri più affezionati clienti, porgiamo cordiali saluti."_s,
            u"<br><br><br>"_s);
    } else {
        // An open-ended contract, dated 31/12/9999, is quoted with the last day of the run's year:
        // 31/12/2025 in a run of 2025.
        const QDate rif = fineRiferimento.year() == 9999 ? fineAnno : fineRiferimento;
        const QString oggetto = soloConsumo ? u"i servizi"_s
                                            : u"il canone annuale relativo ai servizi di assistenza "
                                              "tecnica e manutenzione software"_s;
        const QString mezzo =
            personalizza ? u" del contratto in essere per i software e i servizi a consumo attualmente in "
                           "uso presso il Vs. Ente, con la presente <u>siamo a sollecitare un riscontro</u> "
                           "alla nostra proposta di rinnovo per "_s
                         : u" del contratto in essere per i software e i servizi a consumo attualmente in "
                           "uso presso il Vs. Ente, con la presente siamo ad inviare la nostra proposta di "
                           "rinnovo per "_s;
        l.AggiungiTesto(u"Con riferimento alla scadenza del "_s + rif.toString(u"dd/MM/yyyy"_s) + mezzo +
                            oggetto + u" il cui dettaglio viene riportato nella tabella sottostante."_s,
                        u"<br><br>"_s);
        l.AggiungiTestoTag(u"Per la formulazione del rinnovo si richiede di:"_s, u"<b>"_s, u"</b><br>"_s);
        // Opens the numbered list, which each of the three branches below has to close. In the
        // personalised wording a fixed sentence takes the place of punto1.
        l.AggiungiTestoTag(personalizza ? u"Inviare l 'eventuale conferma entro <b> Venerdì 7 Febbraio 2025 "
                                          "</b> a mezzo PEC rispondendo alla presente comunicazione;"_s
                                        : punto1,
                           u"<ol><li>"_s, u"</li>"_s);
        l.AggiungiTestoTag(
            u"Indicare il numero di anni per i quali si effettua il rinnovo e il relativo "
            "importo"_s +
                (soloConsumo ? QString() : u" annuale"_s) +
                u" facendo riferimento a quanto riportato in tabella;"_s,
            u"<li>"_s, u"</li>"_s);
        if (!punto3.isEmpty()) {
            if (!personalizza) {
                // The list item is left open here: the underlined punto3 continues the sentence,
                // and the call after this one closes both item and list.
                l.AggiungiTestoTag(
                    u"Nel caso in cui il Vs. Ente aderisca alla disciplina in materia di Tracciabilità "
                    u"dei "
                    "Flussi Finanziari ex Legge n. 130/2010, si richiede che venga comunicato il n. CIG "
                    "con il "
                    "relativo periodo di validità da attribuire alla fornitura il quale verrà riportato "
                    "in "
                    "fattura. In caso non sia possibile effettuare contestualmente la comunicazione del "
                    "CIG, "
                    "questo andrà comunicato"_s,
                    u"<li>"_s, {});
                l.AggiungiTestoTag(punto3, u"<u>"_s, u"</u></li></ol><br>"_s);
            } else {
                l.AggiungiTestoTag(
                    u"Nel caso in cui il Vs. Ente aderisca alla disciplina in materia di Tracciabilità "
                    u"dei "
                    "Flussi Finanziari ex Legge n. 130/2010, si richiede che venga comunicato entro <b> "
                    "Venerdì 7 Febbraio 2025 </b> il n. CIG con il relativo periodo di validità da "
                    "attribuire alla fornitura il quale verrà riportato in fattura."_s,
                    u"<li>"_s, {});
                // No text of its own; the call is there for the tags that close the item and the
                // list.
                l.AggiungiTestoTag({}, u"<u>"_s, u"</u></li></ol><br>"_s);
            }
        } else {
            // Without the tender-code item the list is still closed.
            l.AggiungiTesto({}, u"</ol><br>"_s);
        }
        l.AggiungiTesto({}, u"<b>"_s);
        if (!soloConsumo) {
            l.AggiungiTesto(u"TABELLA SOFTWARE IN SCADENZA DA RINNOVARE"_s, u"</b><br><br>"_s);
            QString testa = u"<table border=\"1\"><thead><tr><th>DESCRIZIONE SOFTWARE</th>"_s;
            // Headings for 1 ANNO, 2 ANNI and 3 ANNI. Changing their number means changing the
            // loop over the price cells in Riga as well.
            for (int k = 1; k <= 3; ++k)
                testa += u"<th>PROPOSTA RINNOVO PER "_s + QString::number(k) + u" ANN"_s +
                         (k == 1 ? u"O"_s : u"I"_s) + u"<br>(esclusa Iva)</th>"_s;
            testa += u"</thead>"_s;
            l.AggiungiTesto({}, testa);
        }
    }
}

// Must come after the table is closed. Free text goes straight to the signature, since its
// greeting was already written by Intestazione.
void InvioProposte::Chiusura() {
    if (p.Tipo == u"P") {
        l.AggiungiTesto(
            u"A seguito del ricevimento del rinnovo, verrete contattati dal nostro Service Desk "
            "che procederà all'aggiornamento della data di scadenza nel caso di software on "
            "premise ovvero aggiornati automaticamente in caso di software rilasciati in "
            "modalità SaaS."_s,
            u"<br><br>"_s);
        // The footer text from the parameters is left out when the mail lists consumption services
        // alone.
        if (!soloConsumo) l.AggiungiTesto(piede2, {});
        l.AggiungiTesto(
            u"La presente comunicazione costituisce la ns Offerta commerciale, cui trovano applicazione, "
            "costituendone parte integrante e sostanziale, le "_s +
                link(imp.LinkCondizioni, u"Condizioni di Contratto"_s) + u" e "_s +
                link(imp.LinkAccordoDati,
                     u"l’Accordo relativo al trattamento dei dati personali ex art. 28, Regolamento "
                     "2016/679"_s) +
                u". La descrizione dei Servizi elencati nella presente Offerta è riportata nei documenti "
                "relativi a ciascun Servizio presenti, nella versione tempo per tempo applicabile, nella "
                "pagina "_s +
                link(imp.LinkDocumentazione, u"Documentazione"_s) + u" disponibile sul sito "_s +
                link(imp.LinkSito, imp.TestoSito) + u"."_s,
            u"<br><br>"_s + kFont2);
        l.AggiungiTesto(
            u"Rimaniamo in attesa di un Vs. cortese cenno di riscontro e inviamo i nostri più "
            "cordiali saluti."_s,
            u"<br><br><br>"_s);
    } else if (p.Tipo == u"C") {
        l.AggiungiTesto({}, u"<br>"_s + kFont2);
        l.AggiungiTesto(
            u"Certi della Vs collaborazione, Vi ringraziamo e inviamo i nostri più cordiali "
            "saluti."_s,
            u"<br><br><br>"_s);
    }
    l.AggiungiTesto(u"La Direzione Commerciale"_s, u"<br>"_s);
    l.AggiungiTesto(u"Business Line Software Gestionali"_s, u"<br>"_s);
    l.AggiungiTesto(imp.FirmaTelefono, u"<br><br>"_s);
    l.AggiungiTesto(imp.FirmaSocieta, u"<br>"_s);
    l.AggiungiTesto(imp.FirmaSedeLegale, u"<br>"_s);
    l.AggiungiTesto(imp.FirmaSedeOperativa, u"<br>"_s);
    l.AggiungiTesto({}, kFont2);
}

// The reminder prefix belongs to proposals only. A corrected CIG request of 2025 reads "RICHIESTA
// COMUNICAZIONE CIG ANNO 2025 - ERRATA CORRIGE".
QString InvioProposte::Oggetto() const {
    const QString errata = errataCorrige ? u" - ERRATA CORRIGE"_s : QString();
    const QString prefisso = sollecito ? u"SOLLECITO "_s : QString();
    if (p.Tipo == u"P")
        return soloConsumo
                   ? prefisso + u"PROPOSTA DI RINNOVO SERVIZI A CONSUMO"_s
                   : prefisso + u"PROPOSTA DI RINNOVO CANONE MANUTENZIONE E ASSISTENZA TECNICA SOFTWARE"_s +
                         errata;
    if (p.Tipo == u"C") return u"RICHIESTA COMUNICAZIONE CIG ANNO "_s + QString::number(anno) + errata;
    return oggettoX + errata;
}

// Finishes and sends the mail; false when the user stops the run.
bool InvioProposte::Spedisci() {
    // Free text never opened a table, so there is none to close.
    if (p.Tipo != u"X") l.ChiudiTabella();
    Chiusura();
    const QString ogg = Oggetto();
    // The preview shows the plain text and does not hold the mail back: sending follows whatever
    // it does.
    if (p.flAnteprima && f.Anteprima) f.Anteprima(ogg + kAcapo + kAcapo + l.piano);
    // Stays empty without a copy folder. It needs a variable of its own because the sender takes
    // it by reference.
    QString copia;
    if (!cartella.isEmpty()) {
        claCliFor cf;
        (void)cf.Cerca(*cliForMail, &c);
        // Year, category, name, padded customer code and time: "2025_Comuni_Comune di
        // Prova_00042_250115_0930" for customer 42 at 09:30 on 15 January 2025. No extension is
        // added here.
        copia = cartella + QString::number(anno).rightJustified(4, u'0') + u"_"_s +
                perNomeFile(descrCategoria) + u"_"_s + perNomeFile(cf.RagSoc) + u"_"_s +
                QString::number(*cliForMail).rightJustified(5, u'0') + u"_"_s +
                Seams::clock().now().toString(u"yyMMdd_hhmm"_s);
    }
    const bool ok = invia(*cliForMail, ogg, l.html, l.piano, copia);
    bool continua = true;
    if (ok) {
        ++inviate;
        // A test leaves the contracts untouched, so it does not look like a real mailing later.
        if (!test && !progressivi.isEmpty()) {
            const QString riga = Seams::clock().now().toString(u"yyyy/MM/dd hh:mm:ss"_s) + u"-"_s +
                                 nomeBreve + u"-"_s + canale + u"-"_s + DllCalls::GetNomeComputer(255);
            // One transaction for the contracts of this mail, so that they get the stamp together.
            db::Transaction t(c);
            for (qint64 prog : progressivi) {
                const QString vecchio =
                    c.scalar(u"SELECT InvioEmail FROM Contratti WHERE Progressivo = ?"_s, {prog}).toString();
                // The new stamp goes on the first line and the older ones stay below it, so the
                // field holds the history with the latest mailing on top.
                Interna::AggiornaContrattoProgressivo(c, prog, {{u"InvioEmail"_s, riga + kAcapo + vecchio}});
            }
            t.commit();
        }
    } else {
        // A failed mail leaves its contracts unstamped and the name is kept for the closing
        // warning. Yes to the question stops the run, hence the comparison with "not Yes".
        f.NonInviati << nomeCliente;
        continua = pr.message(u"Attenzione, vuoi interrompere l'invio delle Proposte di Rinnovo rimaste?"_s,
                              Buttons::YesNo, Icon::Question) != Answer::Yes;
    }
    // Emptied after a failure too, so the next customer's mail starts clean and this one is not
    // tried again.
    l.svuota();
    progressivi.clear();
    return continua;
}

// The count is announced only when the run got to its last row. Failed customers are listed in
// either case, and the return value includes the mails sent before a stop.
int InvioProposte::Finisci(bool conteggio) {
    if (conteggio && inviate > 0)
        pr.info(u"Sono state inviate "_s + u" "_s + QString::number(inviate) + u" "_s + canale);
    if (!f.NonInviati.isEmpty())
        pr.warning(u"Invio non riuscito per:"_s + kAcapo + f.NonInviati.join(kAcapo));
    return inviate;
}

}  // namespace

int ProposteFendri::InviaPropostaMultiplaFendri(const QVector<RigaProposta>& righe,
                                                const ParametriProposta& p) {
    // The temporary object gives each call a fresh state and lives until Esegui returns, long
    // enough for the references it holds. NonInviati on this object keeps the names of the failed
    // customers for the caller.
    return InvioProposte(*this, c_, righe, p).Esegui();
}
