/*
 * Builds the quarterly communication of the periodic VAT settlements as an XML document, checks it
 * against the schema of its year and saves it. ComunicazioneTrimestrale drives the run: it checks
 * the parties, reads the period rows of TotaleIVA, writes one module per row, fills the work table
 * TmpLiqIVA for the control print, validates, and then marks the rows as sent and puts the file in
 * place. The helpers share the run through Liquidazione and the growing XML tree through
 * Documento. The order matters: the rows are marked and the file written last, so a refusal or a
 * failed validation leaves both untouched.
 */
#include "vat/claIva2017.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/LavoroStampa.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/TestoEuro.h"
#include "comms/claXML.h"
#include "vat/FineRiga.h"
#include "vat/LiquidazioneIva.h"

#include <libxml/tree.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const char* const kNamespaceIvp = "urn:www.agenziaentrate.gov.it:specificheTecniche:sco:ivp";

// A refusal of the communication: its message, shown by the caller.
struct RifiutoLiquidazione {
    QString testo;
};

// One period row of TotaleIVA.
struct RigaTotaleIva {
    // Filled by column position in righePeriodo, then read by the checks, the XML module and the
    // print row, so all three work on the same figures.
    int Periodo = 0;
    bool FlStampa = false;
    Amount ImpVendite, ImpAcquisti, Vendite, Acquisti, IvaEsigibile, IvaDetratta, DPrecedente, Precedente;
    Amount Compensabile, CreditoImposta, Interessi, AccontoDovuto, Debito, Credito;
    int AccontoMetodo = 0;
    // True when DataInvio was already set as the rows were read; it leads to a question in
    // controllaTotaliPeriodi, not to a refusal.
    bool inviata = false;
};

// The document under construction.
struct Documento {
    // The document owns the whole tree and frees it on every way out, exceptions included. The
    // xmlNode pointers handed around are borrowed and must not be used once Documento is gone.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc{xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc};
    xmlNs* ns = nullptr;

    // Appends a child at the end of padre, so the order of the calls is the order of the elements
    // in the file. A null testo gives an element with no text. xmlNewTextChild escapes characters
    // such as & in the text, and it copies the text, so the local byte array may go at return.
    xmlNode* elemento(xmlNode* padre, const char* nome, const QString& testo = {}) {
        const QByteArray t = testo.toUtf8();
        return xmlNewTextChild(padre, ns, BAD_CAST nome, testo.isNull() ? nullptr : BAD_CAST t.constData());
    }
};

// Moves a date that falls on a weekend to the following Monday: Saturday 16 September 2017 becomes
// the 18th, and Sunday 16 September 2018 becomes the 17th.
QDate lunedi(QDate d) {
    if (d.dayOfWeek() == Qt::Saturday) return d.addDays(2);
    if (d.dayOfWeek() == Qt::Sunday) return d.addDays(1);
    return d;
}

}  // namespace

// Formats an amount with two decimals, a decimal comma and no thousands separator: -1234.5 gives
// -1234,50.
QString claIva2017::Importo(const Amount& a) {
    // The raw value counts units of 1/Scale, so dividing by Scale/100 leaves whole cents. Rounding
    // comes first because the integer division would otherwise just cut off the remaining digits.
    const qint64 cent = a.rounded(2, Rounding::HalfAwayFromZero).raw() / (Amount::Scale / 100);
    const qint64 assoluto = cent < 0 ? -cent : cent;
    // The sign is written apart from the digits because integer division loses it: -5 cents gives
    // 0 euro and 5 cents, and must read -0,05. It comes from the rounded cents, so -0.004 reads
    // 0,00 without a minus.
    return (cent < 0 ? u"-"_s : QString()) + QString::number(assoluto / 100) + u',' +
           QStringLiteral("%1").arg(assoluto % 100, 2, 10, QLatin1Char('0'));
}

QDate claIva2017::InizioImpegno(int Anno, int Trimestre) {
    // The last day of the quarter, found as the day before the first of the next month: quarter 1
    // goes from 1 March to 1 April and back to 31 March. This holds for quarter 4 too, where
    // adding the month crosses into the next year.
    return QDate(Anno, 3 * Trimestre, 1).addMonths(1).addDays(-1);
}

// Last day accepted for the commitment date, after the shift from weekends. Any Trimestre outside
// 1 to 3 is handled as the fourth quarter, so callers check the range first.
QDate claIva2017::ScadenzaImpegno(int Anno, int Trimestre) {
    QDate d;
    switch (Trimestre) {
        case 1:
            d = Anno == 2020 ? QDate(Anno, 6, 30) : QDate(Anno, 5, 31);
            break;
        case 2:
            d = QDate(Anno, 9, 16);
            break;
        case 3:
            d = QDate(Anno, 11, 30);
            break;
        default:
            // The fourth quarter ends in February of the following year, so the leap year test is
            // on Anno + 1: 2023 gives 29 February 2024. For 2025 the date is Saturday 28 February
            // 2026, which lunedi moves to 2 March.
            d = QDate(Anno + 1, 2, (Anno + 1) % 4 == 0 ? 29 : 28);
            break;
    }
    return lunedi(d);
}

// Returns the year's folder with a closing slash, so that a file name can be appended directly. An
// empty result means that the folder could not be created and that the user has already been told.
QString claIva2017::PathFlussi(int Anno) const {
    QString radice = Globale::Run().CartellaRadice;
    if (!radice.endsWith(u'/')) radice += u'/';
    const QString cartella = radice + u"ComunicazioniIVA/"_s + QString::number(Anno) + u'/';
    try {
        FilePrivati::CreaCartella(cartella);
    } catch (const InfrastructureError&) {
        Seams::prompt().error(u"Errore durante la creazione delle cartelle necessarie!"_s);
        return {};
    }
    return cartella;
}

// Prepares the work table of the control print. A database failure is shown here and turned into
// false, so the caller just stops without a second message.
bool claIva2017::CreaTmpLiqIVA() {
    try {
        db::creaTabellaLavoro(Globale::ConnessioneEnte(), u"TmpLiqIVA"_s);
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

// Tells which quarters can be communicated and which one to propose. A quarter is enabled by
// settlements printed as final, and proposed when they also carry no sending date. On a database
// error the message is shown and the quarters worked out so far are still returned.
std::array<claIva2017::Trimestre, 4> claIva2017::AbilitaTrimestri(int Anno, const QString& TipoLiquidazione) {
    std::array<Trimestre, 4> t{};
    try {
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT Periodo, FlStampa, DataInvio FROM TotaleIVA WHERE Anno = ? AND Tipo = ? AND Periodo <= "
            u"12 "
            u"AND (CodSep = 0 OR CodSep IS NULL) ORDER BY Periodo"_s,
            {Anno, TipoLiquidazione});
        bool righe = false;
        while (q.next()) {
            righe = true;
            const int periodo = int(q.integer(0));
            // Months are grouped by three, so months 4 to 6 give index 1; quarterly periods map
            // one to one, so period 4 gives index 3. A quarterly period above 4 falls outside the
            // array and is skipped below.
            const int i = TipoLiquidazione == u"M"_s ? (periodo - 1) / 3 : periodo - 1;
            if (i < 0 || i > 3) continue;
            if (q.integer(1) != 0) {
                t[i].abilitato = true;
                t[i].selezionato = q.value(2).isNull();
            } else {
                // An unprinted row clears what earlier rows of the quarter had set. Rows come in
                // period order, so with January and February printed and March not, the first
                // quarter ends up disabled.
                t[i] = Trimestre{};
            }
        }
        if (!righe)
            Seams::prompt().error(u"Attenzione: totali IVA non inizializzati!\r\n"_s +
                                  DoveSiImposta::ProgressiviIva());
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore : "_s + e.text());
    }
    // One option ticked at most: the last quarter printed and not yet communicated.
    bool visto = false;
    // Going backwards keeps the latest candidate: with quarters 1 and 2 both selected, only 2
    // stays selected. The abilitato flag is left alone, so the user can still choose quarter 1.
    for (int i = 3; i >= 0; --i) {
        if (t[i].selezionato && visto) t[i].selezionato = false;
        if (t[i].selezionato) visto = true;
    }
    return t;
}

namespace {

// One run of the settlement communication: its period and kind, and the
// threshold of the payments.
struct Liquidazione {
    // The settings of the communication are read through this reference, so the helpers see the
    // caller's live object, including the default that ComunicazioneTrimestrale gives to
    // ImpegnoPresentazione.
    claIva2017& iva;
    Prompt& p;
    int Anno = 0;
    QString TipoLiquidazione;
    int Trimestre = 0;
    bool mensile = false;
    // Left at zero when the run is set up and filled in just before controllaTotaliPeriodi, which
    // needs it; scriviModulo uses it afterwards.
    Amount soglia;
};

// Shows the message and returns false, so that a check can report and stop in one statement.
bool errore(Prompt& p, const QString& t) {
    p.error(t);
    return false;
}

bool chiedi(Prompt& p, const QString& t) {
    return p.message(t, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

// 3-5. The body, the declarant and the intermediary; false when the run stops
// (told).
bool controllaDichiarazione(Liquidazione& L, const QDate& inizio, const QDate& scadenza) {
    Prompt& p = L.p;
    if (L.iva.CodiceFiscaleEnte.trimmed().isEmpty() ||
        !Globale::ControllaCodiceFiscale(L.iva.CodiceFiscaleEnte))
        return errore(L.p, u"Attenzione: codice fiscale dell'ente non inserito o non corretto!"_s);
    if (L.iva.PartitaIvaEnte.trimmed().isEmpty() || !Globale::ControllaCodiceFiscale(L.iva.PartitaIvaEnte))
        return errore(L.p, u"Attenzione: partita IVA dell'ente non inserita o non corretta!"_s);
    // The declarant must have the 16-character personal code. The body's own code has no such
    // length test, so its form is left to ControllaCodiceFiscale.
    if (L.iva.CodiceFiscaleDichiarante.size() != 16 ||
        !Globale::ControllaCodiceFiscale(L.iva.CodiceFiscaleDichiarante))
        return errore(L.p, u"Attenzione: codice fiscale del dichiarante non inserito o non corretto!"_s);
    if (L.iva.CodiceCarica < 1 || L.iva.CodiceCarica > 15 || L.iva.CodiceCarica == 10)
        return errore(L.p, u"Attenzione: codice carica del dichiarante non inserito o non corretto!"_s);
    if (!L.iva.FirmaDichiarazione) return errore(L.p, u"Attenzione: manca la firma del dichiarante!"_s);
    // A filled CFIntermediario is what makes an intermediary take part; when it is empty, the
    // commitment date and the second signature are not looked at.
    const bool intermediario = !L.iva.CFIntermediario.isEmpty();
    if (intermediario) {
        if (!Globale::ControllaCodiceFiscale(L.iva.CFIntermediario)) {
            p.error(u"Attenzione: codice fiscale dell'intermediario non corretto!"_s);
            // The message is shown in any case; FlagConferma lets the run go on with the code as
            // given.
            if (!L.iva.FlagConferma) return false;
        }
        // Both ends of the window are accepted: for the first quarter of 2018 it runs from 31
        // March to 31 May. With FlagConferma set the question is still asked, but a No does not
        // stop the run.
        if (!L.iva.DataImpegno.isValid() || L.iva.DataImpegno < inizio || L.iva.DataImpegno > scadenza) {
            if (!chiedi(L.p,
                        u"Attenzione: la data dell'impegno a trasmettere non sembra corretta! Confermi?"_s) &&
                !L.iva.FlagConferma)
                return false;
        }
        if (!L.iva.FirmaIntermediario)
            return errore(L.p, u"Attenzione: manca la firma dell'intermediario!"_s);
    }
    return true;
}

// 6. The period rows.
QVector<RigaTotaleIva> righePeriodo(db::Connection& c, const Liquidazione& L, int p1, int p2) {
    const int Anno = L.Anno;
    const QString& TipoLiquidazione = L.TipoLiquidazione;
    QVector<RigaTotaleIva> righe;
    {
        db::Query q = c.query(
            u"SELECT Periodo, FlStampa, ImpVendite, ImpAcquisti, Vendite, Acquisti, IvaEsigibile, "
            u"IvaDetratta, DPrecedente, Precedente, Compensabile, CreditoImposta, Interessi, "
            u"AccontoDovuto, "
            u"AccontoMetodo, Debito, Credito, DataInvio FROM TotaleIVA WHERE Anno = ? AND Tipo = ? AND "
            u"Periodo BETWEEN ? AND ? AND (CodSep = 0 OR CodSep IS NULL) ORDER BY Periodo"_s,
            {Anno, TipoLiquidazione, p1, p2});
        while (q.next()) {
            RigaTotaleIva r;
            r.Periodo = int(q.integer(0));
            r.FlStampa = q.integer(1) != 0;
            // The order of these pointers must follow the SELECT: the twelve amounts are columns 2
            // to 13, so adding or moving a column means changing this list and the fixed indexes
            // after it.
            Amount* importi[] = {&r.ImpVendite,   &r.ImpAcquisti,    &r.Vendite,     &r.Acquisti,
                                 &r.IvaEsigibile, &r.IvaDetratta,    &r.DPrecedente, &r.Precedente,
                                 &r.Compensabile, &r.CreditoImposta, &r.Interessi,   &r.AccontoDovuto};
            for (int i = 0; i < 12; ++i) *importi[i] = q.amount(2 + i);
            // A missing method becomes 0, which scriviModulo refuses from 2018 on when an advance
            // payment is due.
            r.AccontoMetodo = q.value(14).isNull() ? 0 : int(q.integer(14));
            r.Debito = q.amount(15);
            r.Credito = q.amount(16);
            r.inviata = !q.value(17).isNull();
            righe << r;
        }
    }
    return righe;
}

// 7. The rows' own checks; false when the run stops (told or declined).
bool controllaTotaliPeriodi(Liquidazione& L, const QVector<RigaTotaleIva>& righe) {
    const int Trimestre = L.Trimestre;
    const bool mensile = L.mensile;
    const Amount& soglia = L.soglia;
    // The question about an earlier sending covers the whole quarter, so it is asked once even if
    // all three months are marked. The question on VAT without a taxable amount comes up for each
    // row concerned.
    bool giaChiesto = false;
    for (const RigaTotaleIva& r : righe) {
        if (!r.FlStampa)
            return errore(
                L.p, u"Attenzione: la liquidazione IVA del periodo non è stata stampata in definitivo!"_s);
        if ((!r.Vendite.isZero() && r.ImpVendite.isZero()) ||
            (!r.Acquisti.isZero() && r.ImpAcquisti.isZero()))
            if (!chiedi(
                    L.p,
                    u"Attenzione: la comunicazione presenta importi IVA senza il relativo imponibile. Confermi?"_s))
                return false;
        if (r.Interessi > Amount() && mensile)
            return errore(
                L.p,
                u"Gli interessi devono essere calcolati solo in presenza della liquidazione trimestrale!"_s);
        // Interest is required in the first three quarters once the debt reaches the threshold,
        // equality included; a smaller debt may go without it. The fourth quarter is exempt, and
        // scriviModulo writes no interest for it.
        if (!mensile && Trimestre <= 3 && r.Interessi.isZero() && r.Debito >= soglia)
            return errore(L.p, u"Non sono stati calcolati gli interessi della liquidazione trimestrale!"_s);
        if (r.inviata && !giaChiesto) {
            if (!chiedi(
                    L.p,
                    u"Attenzione: la comunicazione della liquidazione IVA del periodo risulta già elaborata. Vuoi continuare?"_s))
                return false;
            giaChiesto = true;
        }
    }
    return true;
}

// 9. The heading of the document; the accounting data's node, or nullptr when
// the user declines the forced anomalies.
xmlNode* intestazione(Liquidazione& L, Documento& d, bool intermediario) {
    const int Anno = L.Anno;
    const int Trimestre = L.Trimestre;
    xmlNode* radice = xmlNewDocNode(d.doc.get(), nullptr, BAD_CAST "Fornitura", nullptr);
    xmlDocSetRootElement(d.doc.get(), radice);
    // The null prefix makes this the default namespace, so elements are written without a prefix.
    // It must be set before the first call to elemento, which gives d.ns to each child.
    d.ns = xmlNewNs(radice, BAD_CAST kNamespaceIvp, nullptr);
    xmlSetNs(radice, d.ns);
    xmlNewNs(radice, BAD_CAST "http://www.w3.org/2000/09/xmldsig#", BAD_CAST "ds");
    xmlNewNs(radice, BAD_CAST "http://www.w3.org/2001/XMLSchema-instance", BAD_CAST "xsi");
    xmlNode* intestazione = d.elemento(radice, "Intestazione");
    d.elemento(intestazione, "CodiceFornitura", Anno == 2017 ? u"IVP17"_s : u"IVP18"_s);
    d.elemento(intestazione, "CodiceFiscaleDichiarante", L.iva.CodiceFiscaleDichiarante);
    d.elemento(intestazione, "CodiceCarica", QString::number(L.iva.CodiceCarica));
    xmlNode* comunicazione = d.elemento(radice, "Comunicazione");
    // Year and quarter joined together: the third quarter of 2018 gives 20183.
    const QByteArray identificativo = (QString::number(Anno) + QString::number(Trimestre)).toUtf8();
    xmlNewProp(comunicazione, BAD_CAST "identificativo", BAD_CAST identificativo.constData());
    xmlNode* fronte = d.elemento(comunicazione, "Frontespizio");
    d.elemento(fronte, "CodiceFiscale", L.iva.CodiceFiscaleEnte);
    d.elemento(fronte, "AnnoImposta", QString::number(Anno));
    d.elemento(fronte, "PartitaIVA", L.iva.PartitaIvaEnte);
    d.elemento(fronte, "CFDichiarante", L.iva.CodiceFiscaleDichiarante);
    d.elemento(fronte, "CodiceCaricaDichiarante", QString::number(L.iva.CodiceCarica));
    d.elemento(fronte, "FirmaDichiarazione", L.iva.FirmaDichiarazione ? u"1"_s : u"0"_s);
    if (intermediario) {
        d.elemento(fronte, "CFIntermediario", L.iva.CFIntermediario);
        // Any value other than 2 is written as 1.
        d.elemento(fronte, "ImpegnoPresentazione", L.iva.ImpegnoPresentazione == 2 ? u"2"_s : u"1"_s);
        d.elemento(fronte, "DataImpegno",
                   L.iva.DataImpegno.isValid() ? L.iva.DataImpegno.toString(u"ddMMyyyy"_s) : QString());
        d.elemento(fronte, "FirmaIntermediario", L.iva.FirmaIntermediario ? u"1"_s : u"0"_s);
    }
    // The user confirms the forcing before any module is written; a No returns nullptr, and the
    // run ends without a further message.
    if (L.iva.FlagConferma) {
        if (!chiedi(
                L.p,
                u"Attenzione: la forzatura delle anomalie nel flusso deve essere inserita solo quando almeno uno dei parametri non soddisfa i controlli previsti, pena lo scarto della comunicazione. Vuoi continuare?"_s))
            return nullptr;
        d.elemento(fronte, "FlagConferma", u"1"_s);
    }
    return d.elemento(comunicazione, "DatiContabili");
}

// A refusal of a module: shown; with FlagConferma the element is written all the same.
void rifiuta(Liquidazione& L, const QString& t) {
    L.p.error(t);
    if (!L.iva.FlagConferma) throw RifiutoLiquidazione{};
}

// One period's module; false when the run stops (told).
bool scriviModulo(Liquidazione& L, Documento& d, xmlNode* contabili, const RigaTotaleIva& r, int modulo,
                  const Amount& vp6, bool quarto) {
    const int Anno = L.Anno;
    const bool mensile = L.mensile;
    const Amount& soglia = L.soglia;
    xmlNode* m = d.elemento(contabili, "Modulo");
    if (Anno >= 2018) d.elemento(m, "NumeroModulo", QString::number(modulo));
    // The fourth quarter of a quarterly settlement is written as 5, and its interest and final
    // debt or credit are left out further down.
    if (mensile)
        d.elemento(m, "Mese", QString::number(r.Periodo));
    else
        d.elemento(m, "Trimestre", QString::number(quarto ? 5 : r.Periodo));
    d.elemento(m, "TotaleOperazioniAttive", claIva2017::Importo(r.ImpVendite));
    d.elemento(m, "TotaleOperazioniPassive", claIva2017::Importo(r.ImpAcquisti));
    d.elemento(m, "IvaEsigibile", claIva2017::Importo(r.IvaEsigibile));
    d.elemento(m, "IvaDetratta", claIva2017::Importo(r.IvaDetratta));
    // The sign of vp6 chooses the element, and the amount is written positive: 1000 due less 1200
    // deducted is -200, written as IvaCredito 200,00. At exactly zero both conditions hold and
    // both elements are written as 0,00.
    if (vp6 >= Amount()) d.elemento(m, "IvaDovuta", claIva2017::Importo(vp6));
    if (vp6 <= Amount()) d.elemento(m, "IvaCredito", claIva2017::Importo(-vp6));
    // A debt carried forward needs an earlier period in the same year and may equal the threshold
    // but not exceed it. When both rules are broken and FlagConferma is set, both messages appear
    // and the element is still written.
    if (r.DPrecedente > Amount()) {
        if (r.Periodo == 1)
            rifiuta(
                L,
                u"Non è consentito il riporto del debito IVA precedente sulla prima liquidazione annuale!"_s);
        if (r.DPrecedente > soglia)
            rifiuta(L, u"L'importo del debito IVA precedente supera l'importo massimo di "_s +
                           Globale::TestoEuro(soglia) + u" !"_s);
        d.elemento(m, "DebitoPrecedente", claIva2017::Importo(r.DPrecedente));
    }
    if (r.Precedente > Amount()) {
        if (r.Periodo == 1)
            rifiuta(
                L,
                u"Non è consentito il riporto del credito IVA precedente sulla prima liquidazione annuale!"_s);
        d.elemento(m, "CreditoPeriodoPrecedente", claIva2017::Importo(r.Precedente));
    }
    if (!r.Compensabile.isZero()) d.elemento(m, "CreditoAnnoPrecedente", claIva2017::Importo(r.Compensabile));
    if (r.CreditoImposta > Amount()) {
        if (quarto)
            rifiuta(L, u"Non è consentito il credito d'imposta sulla quarta liquidazione trimestrale!"_s);
        // The tax credit can't exceed the debt left after the carried amounts: 1000 + 50 - 200 -
        // 100 leaves 750, so a credit of 750 passes and one of 800 is refused. With no debt left,
        // any credit is refused.
        const Amount debito = vp6 + r.DPrecedente - r.Precedente - r.Compensabile;
        if (!(debito > Amount() && debito >= r.CreditoImposta))
            rifiuta(L, u"Il credito d'imposta indicato non è compatibile con l'importo dell'iva a debito!"_s);
        d.elemento(m, "CreditiImposta", claIva2017::Importo(r.CreditoImposta));
    }
    if (r.Interessi > Amount() && !quarto) d.elemento(m, "InteressiDovuti", claIva2017::Importo(r.Interessi));
    if (r.AccontoDovuto > Amount()) {
        // The last settlement is month 12 or quarter 4 according to the kind, so the period number
        // has to be read together with mensile.
        const bool ultimo = mensile ? r.Periodo == 12 : r.Periodo == 4;
        if (!ultimo)
            rifiuta(
                L,
                u"Attenzione: l'indicazione dell'acconto dovuto è consentito solo nell'ultima liquidazione dell'anno!"_s);
        if (Anno >= 2018) {
            if (r.AccontoMetodo <= 0)
                return errore(
                    L.p,
                    u"Attenzione: non è stato specificato il metodo di calcolo dell'acconto nella tabella dei progressivi IVA!"_s);
            d.elemento(m, "Metodo", QString::number(r.AccontoMetodo));
        }
        d.elemento(m, "Acconto", claIva2017::Importo(r.AccontoDovuto));
    }
    if (!r.Debito.isZero() && !quarto) d.elemento(m, "ImportoDaVersare", claIva2017::Importo(r.Debito));
    if (!r.Credito.isZero() && !quarto) d.elemento(m, "ImportoACredito", claIva2017::Importo(r.Credito));
    return true;
}

// The module's row of the control print.
void rigaStampa(db::RecordWriter& tmp, const Liquidazione& L, int modulo, const Amount& vp6, bool quarto,
                const RigaTotaleIva& r) {
    const int Anno = L.Anno;
    const bool mensile = L.mensile;
    tmp.set(u"Anno"_s, Anno)
        .set(u"Modulo"_s, modulo)
        .set(u"EnteCF"_s, L.iva.CodiceFiscaleEnte)
        .set(u"EntePIva"_s, L.iva.PartitaIvaEnte)
        .set(u"RappresentanteCF"_s, L.iva.CodiceFiscaleDichiarante)
        .set(u"RappresentanteCarica"_s, QString::number(L.iva.CodiceCarica))
        .set(u"IncaricatoCF"_s, L.iva.CFIntermediario)
        .set(u"FlImpegno"_s, L.iva.DataImpegno.isValid())
        .set(u"Impegno"_s, L.iva.ImpegnoPresentazione)
        .set(u"DataImpegno"_s, L.iva.DataImpegno.isValid() ? QVariant(L.iva.DataImpegno) : QVariant())
        .set(u"Mese"_s, mensile ? r.Periodo : 0)
        .set(u"Trimestre"_s, mensile ? 0 : (quarto ? 5 : r.Periodo))
        .set(u"VP2"_s, r.ImpVendite)
        .set(u"VP3"_s, r.ImpAcquisti)
        .set(u"VP4"_s, r.IvaEsigibile)
        .set(u"VP5"_s, r.IvaDetratta)
        .set(u"VP6D"_s, vp6 >= Amount() ? vp6 : Amount())
        .set(u"VP6C"_s, vp6 < Amount() ? -vp6 : Amount())
        .set(u"VP7"_s, r.DPrecedente)
        .set(u"VP8"_s, r.Precedente)
        .set(u"VP9"_s, r.Compensabile)
        .set(u"VP11"_s, r.CreditoImposta)
        .set(u"VP12"_s, r.Interessi)
        .set(u"VP13M"_s,
             Anno >= 2018 && r.AccontoDovuto > Amount() ? QString::number(r.AccontoMetodo) : QString())
        .set(u"VP13"_s, r.AccontoDovuto)
        .set(u"VP14D"_s, quarto ? Amount() : r.Debito)
        .set(u"VP14C"_s, quarto ? Amount() : r.Credito);
    tmp.insert();
}

// 11. The file's name: the first free letter, or the earlier file replaced;
// nullopt when the run stops (told).
std::optional<QString> nomeFileLiquidazione(Liquidazione& L, const QString& cartella) {
    const int Anno = L.Anno;
    const QString& TipoLiquidazione = L.TipoLiquidazione;
    const int Trimestre = L.Trimestre;
    // For the third quarter of 2018 settled quarterly, the name after the body's code reads
    // _LI_18T3, followed by the letter and the extension.
    const QString base = cartella + u"IT"_s + L.iva.CodiceFiscaleEnte + u"_LI_"_s +
                         QString::number(Anno - 2000) + TipoLiquidazione + QString::number(Trimestre);
    QChar lettera = u'A';
    bool chiesto = false;
    // A Yes to the question moves on to the next free letter without asking again: with A and B
    // taken, the new file gets C. When Z is taken too, the run stops.
    while (QFileInfo::exists(base + lettera + u".xml"_s)) {
        if (!chiesto) {
            chiesto = true;
            if (!chiedi(L.p, u"Attenzione esiste già un file di invio per lo stesso periodo!"_s + kCrLf +
                                 u"Vuoi generare un nuovo flusso di invio?"_s))
                break;  // the earlier file is replaced by the new one
        }
        if (lettera == u'Z') {
            errore(L.p, u"Errore: troppi file di invio per lo stesso periodo!"_s);
            return std::nullopt;
        }
        lettera = QChar(lettera.unicode() + 1);
    }
    const QString file = base + lettera + u".xml"_s;
    return base + lettera + u".xml"_s;
}

// 12. The marks and the file: together or not at all.
void scriviFileLiquidazione(db::Connection& c, const Liquidazione& L, Documento& d,
                            const QVector<RigaTotaleIva>& righe, const QString& file) {
    const int Anno = L.Anno;
    const QString& TipoLiquidazione = L.TipoLiquidazione;
    xmlChar* testo = nullptr;
    int lunghezza = 0;
    // libxml2 allocates the buffer, so it is copied into dati and released with xmlFree. A null
    // buffer means that serialization failed, and the exception comes before any row is marked.
    xmlDocDumpFormatMemoryEnc(d.doc.get(), &testo, &lunghezza, "UTF-8", 1);
    if (!testo) throw InfrastructureError(u"Documento della comunicazione non serializzabile"_s);
    const QByteArray dati(reinterpret_cast<const char*>(testo), lunghezza);
    xmlFree(testo);
    // The data first goes to a side file next to the final one, and a leftover from an interrupted
    // run is removed. An earlier communication under the final name stays intact until the last
    // step.
    const QString nuovo = file + u".nuovo"_s;
    QFile::remove(nuovo);
    {
        db::Transaction t(c);
        // Taken once, so that all the rows of the quarter carry the same sending time.
        const QDateTime adesso = Seams::now();
        for (const RigaTotaleIva& r : righe)
            c.exec(u"UPDATE TotaleIVA SET DataInvio = ? WHERE Anno = ? AND Tipo = ? AND Periodo = ?"_s,
                   {adesso, Anno, TipoLiquidazione, r.Periodo});
        // Written before the commit: if the disk refuses the file, the exception skips the commit
        // and the rows are not confirmed as sent.
        FilePrivati::ScriviFile(nuovo, dati);
        try {
            t.commit();
        } catch (...) {
            // Without the commit the marks do not hold, so the side file is dropped as well and
            // the error goes on to the caller.
            QFile::remove(nuovo);
            throw;
        }
    }
    // The final name is touched only after the commit has succeeded.
    FilePrivati::Sostituisci(nuovo, file);
}

}  // namespace

// Runs the whole communication and returns true once the file is in place. Every failure ends in
// false, and exceptions are turned into messages here, so none of those derived from
// std::exception reaches the caller.
bool claIva2017::ComunicazioneTrimestrale(int Anno, const QString& TipoLiquidazione, int Trimestre) {
    // Cleared first and set again only after the file has been written, so after a failed run it
    // doesn't point to the file of an earlier one.
    ultimoFile_.clear();
    Prompt& p = Seams::prompt();
    const auto errore = [&](const QString& t) {
        p.error(t);
        return false;
    };
    const auto chiedi = [&](const QString& t) {
        return p.message(t, Buttons::YesNo, Icon::Question) == Answer::Yes;
    };
    try {
        // 1-2. Quarter, kind, periods and the commitment window.
        if (Trimestre < 1 || Trimestre > 4)
            return errore(u"Attenzione: trimestre di liquidazione non valorizzato correttamente!"_s);
        if (ImpegnoPresentazione == 0) ImpegnoPresentazione = 1;
        const bool mensile = TipoLiquidazione == u"M"_s;
        if (!mensile && TipoLiquidazione != u"T"_s)
            return errore(u"Attenzione: tipo di liquidazione non valorizzato correttamente!"_s);
        // Quarter 2 covers periods 4 to 6 when settled monthly, and just period 2 when settled
        // quarterly.
        const int p1 = mensile ? 3 * Trimestre - 2 : Trimestre;
        const int p2 = mensile ? 3 * Trimestre : Trimestre;
        const QDate inizio = InizioImpegno(Anno, Trimestre);
        const QDate scadenza = ScadenzaImpegno(Anno, Trimestre);

        // 3-5. The body, the declarant and the intermediary.
        Liquidazione L{*this, p, Anno, TipoLiquidazione, Trimestre, mensile, {}};
        if (!controllaDichiarazione(L, inizio, scadenza)) return false;
        const bool intermediario = !CFIntermediario.isEmpty();

        // 6. The period rows.
        db::Connection& c = Globale::ConnessioneEnte();
        const QVector<RigaTotaleIva> righe = righePeriodo(c, L, p1, p2);
        if (righe.isEmpty())
            return errore(u"Attenzione: totali IVA non inizializzati!\r\n"_s +
                          DoveSiImposta::ProgressiviIva());
        // A quarter is communicated whole: three rows for the months or one for the quarter. With
        // February missing from the first quarter there are two rows, and the run stops.
        if (righe.size() != (mensile ? 3 : 1))
            return errore(u"Attenzione: errore durante la selezione delle liquidazioni IVA!"_s);

        // 7. The rows' own checks.
        const Amount soglia = Globale::SogliaVersamentoIVA(false);
        L.soglia = soglia;
        if (!controllaTotaliPeriodi(L, righe)) return false;

        // 8. The work table of the control print.
        if (!CreaTmpLiqIVA()) return false;

        // 9. The document: the heading, then one module per row.
        Documento d;
        xmlNode* contabili = intestazione(L, d, intermediario);
        if (!contabili) return false;

        db::RecordWriter tmp(c, u"TmpLiqIVA"_s);
        int modulo = 0;
        // The print rows are queued and written after the last module has passed, so a refusal on
        // the third month doesn't leave the first two in the work table.
        QVector<std::function<void()>> scritture;
        for (const RigaTotaleIva& r : righe) {
            ++modulo;
            const Amount vp6 = r.IvaEsigibile - r.IvaDetratta;
            const bool quarto = !mensile && r.Periodo == 4;
            if (!scriviModulo(L, d, contabili, r, modulo, vp6, quarto)) return false;

            // The module's row of the control print.
            scritture << [&, modulo, vp6, quarto, r] { rigaStampa(tmp, L, modulo, vp6, quarto, r); };
        }
        {
            db::Transaction t(c);
            for (const auto& s : scritture) s();
            t.commit();
        }

        // 10. The schema of the year.
        const QString nomeSchema = Anno == 2017 ? u"fornituraIvp_2017_v1"_s : u"fornituraIvp_2018_v1"_s;
        const QString schema = Globale::PercorsoFileStampa(nomeSchema, u".xsd"_s);
        if (schema.isEmpty())
            return errore(u"Errore: schema non trovato ("_s + Globale::Run().CartellaReport + nomeSchema +
                          u".xsd)"_s);
        QString esito;
        // Validation comes before the marks and the file, so a document that fails it leaves
        // TotaleIVA as it was. The print rows are already stored by then.
        if (!claXML().Validation(d.doc.get(), schema, esito)) {
            if (!esito.isEmpty())
                FinestraTesto::mostra(u"... Generazione XML annullata!"_s + kCrLf + esito, true);
            return false;
        }

        // 11. The file's name: the first free letter, or the earlier file replaced.
        const QString cartella = PathFlussi(Anno);
        if (cartella.isEmpty()) return false;
        const std::optional<QString> nome = nomeFileLiquidazione(L, cartella);
        if (!nome) return false;
        const QString file = *nome;

        // 12. The marks and the file: together or not at all.
        scriviFileLiquidazione(c, L, d, righe, file);
        ultimoFile_ = file;

        // The communication is complete at this point, so the answer decides just the print and
        // the result is true either way.
        if (chiedi(u"Creato il file "_s + QDir::toNativeSeparators(file) + kCrLf +
                   u"Voui effettuare la stampa della comunicazione?"_s)) {
            LavoroStampa l;
            // The layout follows the year of the settlement: 2023 still takes ComLiqIVA_2018,
            // while 2024 takes ComLiqIVA_2024.
            l.layout = Anno == 2017  ? NomiLayout::ComLiqIVA
                       : Anno < 2024 ? NomiLayout::ComLiqIVA_2018
                                     : NomiLayout::ComLiqIVA_2024;
            l.titolo = u"Stampa Comunicazione Liquidazione Periodica IVA"_s;
            l.didascalia = l.titolo;
            if (MostraStampa) MostraStampa(l);
        }
        return true;
    } catch (const RifiutoLiquidazione&) {
        return false;
    } catch (const std::exception& e) {
        // An InfrastructureError carries its message as a QString, which is preferred; for other
        // exceptions what() is read as UTF-8.
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        p.error(u"Errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())));
        return false;
    }
}
