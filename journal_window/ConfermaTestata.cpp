/*
 * Validates the typed header of a journal entry and turns the result into one of four outcomes for
 * the caller. ControllaTestata only gathers texts, errors apart from warnings, in blocks switched
 * on by the VAT, invoice register and withholding flags. ConfermaTestata runs it first, then shows
 * the errors or asks about the warnings. A printed VAT period cuts the checks short and takes
 * precedence over both lists.
 */
#include "journal_window/ConfermaTestata.h"

#include "body/claEnte.h"
#include "body/claIvaReg.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"
#include "journal_window/ControlliIvaPN.h"

using namespace Qt::StringLiterals;

namespace {

const QString kFine = u"\r\n"_s;

// The leading number of a text, 0 when it starts with none.
qint64 numero(const QString& testo) {
    // Only digits at the very start count: "125/A" gives 125, while "A125", "-5" and an empty text
    // give 0. Callers therefore treat 0 as not entered.
    const QString t = testo.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit()) ++n;
    return n ? t.left(n).toLongLong() : 0;
}

bool eData(const QString& testo) {
    return Date::parse(testo).has_value();
}

}  // namespace

// Errors do not stop the run, so one pass collects them across the blocks; the printed VAT period
// is the only early return.
EsitoControlloTestata ControllaTestata(const DatiTestataPN& t) {
    EsitoControlloTestata r;
    QString& err = r.errori;
    QString& avv = r.avvisi;
    const int anno = Globale::Run().AnnoCorrente;

    err += Globale::ControllaData(t.DataReg, u"la data di registrazione"_s, anno);
    // An empty document date is skipped here; the VAT supplier and invoice register blocks below
    // demand it themselves.
    if (!t.DataDoc.trimmed().isEmpty())
        avv += Globale::ControllaData(t.DataDoc, u"la data del documento"_s, 0, {}, t.DataReg);
    if (!t.DataComp.trimmed().isEmpty())
        err += Globale::ControllaData(t.DataComp, u"la data di competenza"_s, 0, {}, t.DataReg);

    if (t.flIVA && Globale::Ente().GestIVA != u"N") {
        if (t.RegIVA == 0) err += u"registro IVA non selezionato"_s + kFine;
        if (t.CliFor == 0) err += u"anagrafica non selezionata"_s + kFine;
        if (t.TipProt != u"F" && t.TipProt != u"N") err += u"tipo del documento non impostato"_s + kFine;
        const qint64 numProt = numero(t.NumProt);
        if (numProt != 0) {
            err += Globale::ControllaData(t.DataProt, u"la data del protocollo"_s, 0, t.DataDoc, t.DataReg);
            // The protocol, suspended VAT, printed period and reference date checks need a parsed
            // protocol date and are skipped without one.
            if (const auto dataProt = Date::parse(t.DataProt)) {
                claIvaReg reg;
                if (!reg.ProtIsValid(anno, t.RegIVA, numProt, *dataProt, t.flNuovo, numero(t.NumReg), 0, avv))
                    err += avv + kFine;
                if (!t.DataIvaSospesa.trimmed().isEmpty())
                    err += Globale::ControllaData(
                        t.DataIvaSospesa, u"la data della esigibilità dell'IVA sospesa"_s, 0, t.DataDoc);
                // Returning here leaves the invoice register and withholding blocks unrun and
                // flRegFatIVA false.
                if (ControlliIvaPN::IvaStampata(*dataProt)) {
                    r.stato = EsitoControlloTestata::Stato::IvaStampata;
                    return r;
                }
            }
            if (eData(t.DataRif))
                err += Globale::ControllaData(t.DataRif, u"la data del documento di riferimento"_s, 0, {},
                                              t.DataDoc);
        } else {
            err += u"numero di protocollo non inserito"_s + kFine;
        }
        if (t.FlagCF == u"F") {
            const auto dataDoc = Date::parse(t.DataDoc);
            if (t.NumDoc.trimmed().isEmpty() || !dataDoc) {
                err += u"numero o data del documento non inseriti"_s + kFine;
            } else {
                claIvaReg reg;
                // A document already registered for the party is only a warning.
                (void)reg.DocIsValid(anno, u"F"_s, t.CliFor, t.NumDoc, *dataDoc, t.flNuovo, numero(t.NumReg),
                                     avv);
            }
        }
        const qint64 annoRif = numero(t.AnnoRif);
        // With anno 2025, 2000 to 2025 pass; 2026 is refused, and so is an empty text, which reads
        // as 0.
        if (annoRif < 2000 || annoRif > anno)
            err += u"anno di riferimento non inserito o non corretto"_s + kFine;
    }

    if (t.flRegFat) {
        const auto dataDoc = Date::parse(t.DataDoc);
        // One message covers all the missing data, and the due date is compared only once
        // everything is present.
        if (!eData(t.DataSca) || t.NumProtFat.trimmed().isEmpty() || !dataDoc ||
            t.NumDoc.trimmed().isEmpty() || numero(t.NumRegFat) == 0) {
            err +=
                u"per l'inserimento nel registro fatture è necessario indicare progressivo, numero, data, "
                u"scadenza e protocollo del documento"_s +
                kFine;
        } else {
            if (dataDoc->year() != anno)
                avv +=
                    u"la data del documento non corrisponde all'anno di gestione per l'inserimento nel "
                    u"registro fatture"_s +
                    kFine;
            err += Globale::ControllaData(t.DataSca, u"la data di scadenza"_s, 0, t.DataDoc);
        }
        // Set even when this block has found errors: either a non-zero VAT total or a VAT
        // registration is enough.
        r.flRegFatIVA = !t.TotIVA.isZero() || t.flIVA;
    }

    if (t.flRitenuta) {
        if (t.CliFor == 0) err += u"anagrafica non selezionata"_s + kFine;
        if (t.CollProf == 0) err += u"la causale della ritenuta è inesistente"_s + kFine;
        // "1040" passes; "104" and an empty text (0) give a warning, which can be accepted.
        if (numero(t.Tributo) < 1000) avv += u"il codice del tributo è errato"_s + kFine;
        if (t.Ritenuta.isZero()) avv += u"l'aliquota della ritenuta non è valorizzata"_s + kFine;
        if (!t.DataPagRA.trimmed().isEmpty())
            err += Globale::ControllaData(t.DataPagRA, u"la data di pagamento della fattura"_s, 0);
        if (!t.DataVerRA.trimmed().isEmpty())
            err += Globale::ControllaData(t.DataVerRA, u"la data di versamento della ritenuta"_s, 0,
                                          t.DataPagRA);
    }
    return r;
}

EsitoConfermaTestata ConfermaTestata(const DatiTestataPN& t, bool* flRegFatIVA) {
    const EsitoControlloTestata r = ControllaTestata(t);
    // Must come before the texts are looked at, since errors gathered before the early return may
    // still be in r.
    if (r.stato == EsitoControlloTestata::Stato::IvaStampata) return EsitoConfermaTestata::IvaStampata;
    // Only ever written as true, so the caller must initialise it; it may be set even when the
    // outcome is Errori or Rifiutata.
    if (flRegFatIVA && r.flRegFatIVA) *flRegFatIVA = true;
    if (!r.errori.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:"_s + kFine + r.errori);
        return EsitoConfermaTestata::Errori;
    }
    // Reached only without errors; with no warnings the entry is confirmed without a question.
    if (!r.avvisi.isEmpty() && !Seams::prompt().yes(r.avvisi + kFine + u"Vuoi proseguire?"_s))
        return EsitoConfermaTestata::Rifiutata;
    return EsitoConfermaTestata::Confermata;
}
