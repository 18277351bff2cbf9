/*
 * Prepares an invoice object from the entity's parameters, derives its send code and yearly
 * folders, and checks its fields. ControllaCampi drives the checks: the two Controlla helpers and
 * its own tests append one line per problem to Errori, so a single run can report many faults
 * together. Avvisi collects remarks that do not make the check fail. GetInvio serves as the range
 * test of the send number as well as the source of the code. Some steps talk to the user through
 * Seams::prompt, so they are not silent.
 */
#include "einvoice/claFPA.h"

#include "common/db/Parametri.h"
#include "common/run/DllCalls.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QSet>

using namespace Qt::StringLiterals;

claFPA::claFPA() {
    // The entity's parameters are read only when an entity is open: an object
    // made for a file alone (or by a test) keeps its empty defaults.
    if (!Parametri::connessioneEnte()) return;
    claAbilitazioni a;
    const QString ws = a.VurevoRivirWS();
    // The parameter replaces the member's default only when it contains an F; any other text is
    // ignored.
    if (ws.contains(u'F')) VurevoRivirWS = ws;
    flAllegaPN = a.FatturaPA_Cfg().contains(u"AllegaPN"_s);
}

// Fits the send number into five characters. Up to 99999 it is padded with zeros: 42 gives
// "00042". Beyond that a letter replaces the first two digits: 100000 gives "K0000", 123456 gives
// "M3456", 259999 gives "Z9999". An empty text means the number has no code, and ControllaCampi
// relies on that.
QString claFPA::GetInvio() const {
    const int n = ProgressivoInvio;
    if (n < 1 || n > 259999) return {};
    if (n <= 99999) return QString::number(n).rightJustified(5, u'0');
    // Here n is at least 100000, so k runs from 10 to 25 and the letter from K to Z. A through J
    // never appear.
    const int k = n / 10000;
    return QString(QChar(65 + k)) + QString::number(n - k * 10000).rightJustified(4, u'0');
}

// Builds the folder of the invoice's year and creates it on first use: for 2024 and "Attive" it is
// the root followed by "FPA/Attive/2024/". The closing slash lets a file name be appended
// directly. Year 0 gives a message and an empty text, which callers must tell from a path.
QString claFPA::percorso(const QString& cartella) const {
    if (Anno == 0) {
        Seams::prompt().message(u"Anno non valorizzato"_s, Buttons::Ok, Icon::None);
        return {};
    }
    QString radice = Globale::Run().CartellaRadice;
    // An empty root stays empty, since adding a slash would turn the relative path into one from
    // the top of the file system.
    if (!radice.isEmpty() && !radice.endsWith(u'/')) radice += u'/';
    const QString p = radice + u"FPA/"_s + cartella + u'/' + QString::number(Anno) + u'/';
    // A failed creation is only reported: the path is returned all the same, so a non-empty result
    // does not prove that the folder exists.
    if (!QDir(p).exists() && !Globale::CreaCartella(p))
        Seams::prompt().error(u"Errore durante la creazione delle cartelle necessarie!"_s);
    return p;
}

QString claFPA::PathAttive() const {
    return percorso(u"Attive"_s);
}

QString claFPA::PathPassive() const {
    return percorso(u"Passive"_s);
}

// Both limits are included. Equal limits demand an exact length, and a minimum of 0 makes the
// field optional. Only the length is judged, never the content.
void claFPA::ControllaLunghezza(const QString& testo, int minimo, int massimo, const QString& campo) {
    if (testo.size() < minimo) Errori += u"La lunghezza minima del campo "_s + campo + u" è errata!\n"_s;
    if (testo.size() > massimo) Errori += u"La lunghezza massima del campo "_s + campo + u" è errata!\n"_s;
}

// Checks a VAT nature code against the rules in force, chosen by the run's FlFE16 flag. With the
// flag on, "N3" is obsolete and "N3.1" is accepted; with it off, "N3" is accepted and "N3.1" is
// not yet active. Codes in no set, the empty one included, are wrong either way. The riepilogo
// argument changes only the wording of the message.
void claFPA::ControllaNatura(const QString& natura, bool riepilogo, const QString& numero) {
    static const QSet<QString> sempre{u"N1"_s, u"N4"_s, u"N5"_s, u"N7"_s};
    static const QSet<QString> vecchie{u"N2"_s, u"N3"_s, u"N6"_s};
    static const QSet<QString> nuove{u"N2.1"_s, u"N2.2"_s, u"N3.1"_s, u"N3.2"_s, u"N3.3"_s, u"N3.4"_s,
                                     u"N3.5"_s, u"N3.6"_s, u"N6.1"_s, u"N6.2"_s, u"N6.3"_s, u"N6.4"_s,
                                     u"N6.5"_s, u"N6.6"_s, u"N6.7"_s, u"N6.8"_s, u"N6.9"_s};
    const bool fe16 = Globale::Run().FlFE16;
    const QString dove =
        riepilogo ? u" sul riepilogo IVA del documento "_s : u" sulle righe del documento "_s;
    if (sempre.contains(natura)) return;
    if (vecchie.contains(natura)) {
        if (fe16) Errori += u"Natura IVA "_s + natura + u" obsoleta"_s + dove + numero + u'\n';
        return;
    }
    if (nuove.contains(natura)) {
        if (!fe16) Errori += u"Natura IVA "_s + natura + u" non ancora attiva"_s + dove + numero + u'\n';
        return;
    }
    Errori += u"Natura IVA errata"_s + dove + numero + u'\n';
}

// Returns true only when no error was collected. False does not imply text in Errori: it is also
// the result when the user declines the zero amount or when an exception is caught.
bool claFPA::ControllaCampi(int Versione) {
    try {
        // Both texts start afresh, so checking again after a correction does not repeat the old
        // messages.
        Errori.clear();
        Avvisi.clear();

        // The receiver's codes: the office code of a public administration or the
        // exchange-system code, not both ("0000000" is no code).
        const QString& uff = Destinatario_CodiceUfficio;
        const QString& sdi = Destinatario_CodiceSDI;
        if (uff.size() == 6 || sdi.size() == 7) {
            // A six-character office code together with "0000000" passes; together with any other
            // non-empty exchange code it is an error.
            if (!uff.isEmpty() && !sdi.isEmpty() && sdi != u"0000000"_s)
                Errori += u"CodiceUfficio o CodiceSDI sono valorizzati contemporaneamente\n"_s;
        } else {
            Errori += u"CodiceUfficio o CodiceSDI non valorizzati correttamente\n"_s;
        }

        if (Versione == 2) {
            // The office code takes precedence: the exchange code's length and the certified mail
            // address are looked at only when it is empty.
            if (!uff.isEmpty()) {
                ControllaLunghezza(uff, 6, 6, u"codice Ufficio destinatario"_s);
            } else {
                ControllaLunghezza(sdi, 7, 7, u"codice SDI destinatario"_s);
                if (sdi == u"0000000"_s) {
                    // With "0000000" and no certified mail address the invoice is still accepted,
                    // with a warning only. An address that is present must have an acceptable
                    // length.
                    if (Destinatario_PEC.trimmed().isEmpty())
                        Avvisi += u"Il destinatario non ha il codice ufficio e la PEC\n"_s;
                    else
                        ControllaLunghezza(Destinatario_PEC, 7, 256, u"PEC destinatario"_s);
                }
            }
            const QString& paese = Destinatario_Nazione;
            // Three mismatches: "XXXXXXX" with Italy, "2R4GTO8" with a country other than SM, and
            // any other code, even an empty one, with a foreign country. So "XXXXXXX" with "FR"
            // passes and "0000000" with "FR" does not. An empty country escapes the third test but
            // fails the length check of the country further down.
            const bool incoerente =
                (sdi == u"XXXXXXX"_s && paese == u"IT"_s) || (sdi == u"2R4GTO8"_s && paese != u"SM"_s) ||
                (sdi != u"XXXXXXX"_s && sdi != u"2R4GTO8"_s && !paese.isEmpty() && paese != u"IT"_s);
            if (incoerente)
                Errori += u"CodiceSDI per fatture estere incoerente con anagrafica del destinatario \n"_s;
        } else {
            // For the other versions only the office code will do: an exchange code alone passes
            // the first test and fails here.
            ControllaLunghezza(uff, 6, 6, u"codice Ufficio destinatario"_s);
        }

        const bool italiano = Destinatario_Nazione == u"IT"_s;
        ControllaLunghezza(Mittente_CodiceFiscale, 11, 16, u"codice fiscale mittente"_s);
        ControllaLunghezza(Mittente_PartitaIVA, 11, 11, u"partita iva mittente"_s);
        ControllaLunghezza(Mittente_Denominazione, 1, 80, u"denominazione mittente"_s);
        ControllaLunghezza(Mittente_RegimeFiscale, 4, 4, u"regime fiscale mittente"_s);
        ControllaLunghezza(Mittente_Indirizzo, 1, 60, u"indirizzo mittente"_s);
        ControllaLunghezza(Mittente_CAP, 5, 5, u"CAP mittente"_s);
        ControllaLunghezza(Mittente_Comune, 1, 60, u"comune mittente"_s);
        ControllaLunghezza(Mittente_UfficioREA, 0, 2, u"prov. ufficio registro imprese mittente"_s);
        ControllaLunghezza(Mittente_NumeroREA, 0, 20, u"numero REA mittente"_s);
        // Tax identifiers of foreign recipients do not follow the Italian lengths, so both this
        // check and the one by ControllaCodiceFiscale below are skipped for them.
        if (italiano) {
            ControllaLunghezza(Destinatario_PartitaIVA, 0, 11, u"partita iva destinatario"_s);
            ControllaLunghezza(Destinatario_CodiceFiscale, 0, 16, u"codice fiscale destinatario"_s);
        }
        ControllaLunghezza(Destinatario_Denominazione, 1, 80, u"denominazione destinatario"_s);
        ControllaLunghezza(Destinatario_Indirizzo, 1, 60, u"indirizzo destinatario"_s);
        ControllaLunghezza(Destinatario_CAP, 5, 5, u"CAP destinatario"_s);
        ControllaLunghezza(Destinatario_Comune, 1, 60, u"comune destinatario"_s);
        ControllaLunghezza(Destinatario_Nazione, 1, 2, u"nazione destinatario"_s);

        if (ProgressivoInvio == 0)
            Errori += u"Progressivo invio non valorizzato\n"_s;
        else if (GetInvio().isEmpty())
            // No send code exists past Z9999 (nor for a negative number).
            Errori += u"Progressivo invio "_s + QString::number(ProgressivoInvio) +
                      u" fuori dall'intervallo consentito (da 1 a 259999)\n"_s;

        if (Mittente_CodiceFiscale.isEmpty() || !Globale::ControllaCodiceFiscale(Mittente_CodiceFiscale))
            Errori += u"Codice fiscale del mittente errato o non inserito\n"_s;
        // The same function validates tax codes and VAT numbers, here and for the recipient.
        if (Mittente_PartitaIVA.isEmpty() || !Globale::ControllaCodiceFiscale(Mittente_PartitaIVA))
            Errori += u"Partita IVA del mittente errata o non inserita\n"_s;
        if (italiano) {
            // One valid identifier is enough: the tax code is validated only when there is no VAT
            // number. With a VAT number present, the tax code has only its length checked.
            if (Destinatario_PartitaIVA.isEmpty()) {
                if (Destinatario_CodiceFiscale.isEmpty() ||
                    !Globale::ControllaCodiceFiscale(Destinatario_CodiceFiscale))
                    Errori += u"Codice fiscale del destinatario errato o non inserito\n"_s;
            } else if (!Globale::ControllaCodiceFiscale(Destinatario_PartitaIVA)) {
                Errori += u"Partita IVA del destinatario errata\n"_s;
            }
        }

        static const QSet<QString> ordinari{u"TD01"_s, u"TD02"_s, u"TD03"_s, u"TD04"_s, u"TD05"_s,
                                            u"TD06"_s, u"TD21"_s, u"TD22"_s, u"TD23"_s, u"TD24"_s,
                                            u"TD25"_s, u"TD26"_s, u"TD27"_s, u"TD29"_s};
        static const QSet<QString> autofatture{u"TD16"_s, u"TD17"_s, u"TD18"_s,
                                               u"TD19"_s, u"TD20"_s, u"TD28"_s};
        for (const auto& pd : Documenti) {
            const claFPADocumento& d = *pd;
            const QString& numero = d.NumeroDocumento;
            if (ordinari.contains(d.TipoDocumento)) {
                // The check also classifies the invoice: the flag follows the document's type, and
                // an unknown type leaves it as it was.
                FlAutofattura = false;
            } else if (autofatture.contains(d.TipoDocumento)) {
                FlAutofattura = true;
                // In these types the supplier takes the customer's place, so either identifier
                // being equal on both sides is enough for an error.
                if (Destinatario_CodiceFiscale == Mittente_CodiceFiscale ||
                    Destinatario_PartitaIVA == Mittente_PartitaIVA)
                    Errori +=
                        u"Per il tipo documento "_s + numero +
                        u" non è consentito indicare lo stesso soggetto come cedente/prestatore e "
                        u"cessionario/committente; occorre indicare il fornitore al posto del cliente\n"_s;
            } else {
                Errori += u"Tipo errato sul documento "_s + numero + u'\n';
            }
            if (numero.isEmpty() || numero.size() > 20)
                Errori += u"Numero errato sul documento "_s + numero + u'\n';
            // A null date has year 0, so a missing date is caught here too.
            if (d.DataDocumento.year() < 2013) Errori += u"Data errata sul documento "_s + numero + u'\n';
            ControllaLunghezza(d.Causale, 0, 200, u"causale documento"_s);

            for (const auto& pc : d.Contratti) {
                const claFPAContratto& c = *pc;
                // The type selects only the wording: 1 is a purchase order, 2 a linked invoice and
                // every other value a contract. The limits below are the same for all.
                const QString parola = c.TipoContratto == 1   ? u"all'ordine di acquisto"_s
                                       : c.TipoContratto == 2 ? u"alla fattura collegata"_s
                                                              : u"al contratto"_s;
                if (c.RifContratto.isEmpty())
                    Errori += u"Riferimento "_s + parola + u" non inserito sul documento "_s + numero + u'\n';
                else if (c.RifContratto.size() > 20)
                    Errori += u"Riferimento "_s + parola + u" errato sul documento "_s + numero + u'\n';
                if (c.CodiceCommessaConvenzione.size() > 100)
                    Errori +=
                        u"Riferimento alla commessa/convenzione errato sul documento "_s + numero + u'\n';
            }

            int contatore = 0;
            for (const auto& pr : d.Dettagli) {
                const claFPADettaglio& r = *pr;
                ++contatore;
                // Lines must be numbered 1, 2, 3 in list order. The counter does not adapt to a
                // wrong number: 1, 3, 3 gives one error, on the second line.
                if (r.NumeroLinea != contatore)
                    Errori += u"Numero di linea errato sul dettaglio documento "_s + numero + u'\n';
                if (r.Descrizione.isEmpty())
                    Errori += u"Descrizione non inserita sul dettaglio documento "_s + numero + u'\n';
                // The nature explains why no VAT is due, so it is checked only on lines with a
                // zero rate.
                if (r.AliquotaIVA.isZero()) ControllaNatura(r.Natura, false, numero);
                if (r.TipoDato.size() > 10)
                    Errori += u"Lunghezza del tipo descrizione aggiuntiva ("_s + r.TipoDato +
                              u") errata (> 10) sul documento "_s + numero + u'\n';
                if (r.RiferimentoTesto.size() > 60)
                    Errori += u"Lunghezza della descrizione aggiuntiva ("_s + r.RiferimentoTesto +
                              u") errata (> 60) sul documento "_s + numero + u'\n';
            }

            Amount totale;
            for (const auto& pi : d.DettagliIVA) {
                const claFPADettaglioIVA& v = *pi;
                // Adds up taxable amount and tax over all the summary rows, to compare with the
                // document's total after the loop: rows of 100.00 + 22.00 and 50.00 + 0.00 require
                // a total of 172.00.
                totale += v.ImponibileImporto + v.Imposta;
                if (v.AliquotaIVA.isZero()) {
                    ControllaNatura(v.Natura, true, numero);
                    if (v.RiferimentoNormativo.isEmpty())
                        Errori +=
                            u"Riferimento normativo esenzione/esclusione IVA non inserito sul dettaglio "
                            u"documento "_s +
                            numero + u'\n';
                } else if (!d.ImportoTotale.isZero()) {
                    if (v.ImponibileImporto.isZero())
                        Errori +=
                            u"Importo imponibile non inserito sul dettaglio documento "_s + numero + u'\n';
                    if (v.Imposta.isZero())
                        Errori += u"Imposta IVA non inserita sul dettaglio documento "_s + numero + u'\n';
                } else if (Seams::prompt().message(u"Attenzione, l'importo del documento "_s + numero +
                                                       u" risulta pari a zero. Confermi?"_s,
                                                   Buttons::YesNo, Icon::Warning, {},
                                                   Answer::No) != Answer::Yes) {
                    // Refusing ends the whole check at once: later rows and documents are not
                    // examined, and Errori holds only what was found so far.
                    return false;
                }
            }
            // The comparison allows no tolerance, so a rounding difference between the summary
            // rows and the total is reported.
            if (totale != d.ImportoTotale)
                Errori += u"Importo complessivo errato sul documento "_s + numero + u'\n';
        }
        return Errori.isEmpty();
    } catch (const std::exception& e) {
        // The exception's text goes straight to the user and is not added to Errori.
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}
