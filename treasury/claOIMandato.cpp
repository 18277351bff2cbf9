// The payment-order block of the XML order flow.

#include "common/db/Db.h"
#include "common/run/AvvisoContratti.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TagOI.h"
#include "common/values/claChekcBanca.h"
#include "treasury/claOIBlocchi.h"

using namespace Qt::StringLiterals;

namespace oi {

namespace {

// Ends without a WHERE clause because leggiCig adds the condition, the link test and the grouping.
// The LEFT JOIN keeps an order row whose journal entry is gone, with a null CIG that CigCup later
// skips as blank.
const QString kCigPrimaNota =
    u"SELECT r.Anno AS KA, r.Serie AS KS, r.NumReg AS KN, p.CIG AS CIG FROM Mandati o JOIN MandatiRighe r ON "
    u"r.Anno = o.Anno AND r.Serie = o.Serie AND r.NumReg = o.NumReg LEFT JOIN PrimaNotaTesta p ON r.NumRegPN "
    u"= "
    u"p.NumReg AND r.AnnoPN = p.Anno"_s;
// Returns the same KA, KS, KN and CIG columns as the query above, so one reading loop serves both
// sources.
const QString kCigImpegni =
    u"SELECT r.Anno AS KA, r.Serie AS KS, r.NumReg AS KN, i.CIG AS CIG FROM Mandati o JOIN MandatiRighe r ON "
    u"r.Anno = o.Anno AND r.Serie = o.Serie AND r.NumReg = o.NumReg LEFT JOIN Impegni i ON r.Impegno = "
    u"i.NumReg AND r.AnnoI = i.Anno"_s;

// The distinct CIGs of the rows of the orders the condition (on o) selects, in
// CIG order for each order; the rows read are those with the link column set.
void leggiCig(Flusso& f, bool primaNota, const QString& dove, const QVariantList& valori,
              QHash<QString, QStringList>& mappa) {
    // The condition is glued straight onto the query and followed by AND, so it must start with a
    // blank and WHERE and must leave no OR open outside brackets.
    const QString& sql = primaNota ? kCigPrimaNota : kCigImpegni;
    const QString collegamento = primaNota ? u"NumRegPN"_s : u"Impegno"_s;
    const QString cig = primaNota ? u"p.CIG"_s : u"i.CIG"_s;
    // Grouping by the CIG as well as the key drops repeats: an order with rows carrying CIG A, A
    // and B comes back as two records, A then B.
    db::Query q = f.c->query(sql + dove + u" AND r."_s + collegamento +
                                 u" IS NOT NULL GROUP BY r.Anno, r.Serie, r.NumReg, "_s + cig +
                                 u" ORDER BY r.Anno, r.Serie, r.NumReg, "_s + cig,
                             valori);
    // An order without linked rows gets no entry at all; looking it up later gives an empty list,
    // the same as an order with no CIG.
    while (q.next())
        mappa[ChiaveOrdine(q.toInt(u"KA"_s), q.toInt(u"KS"_s), q.toInt(u"KN"_s))] << q.text(u"CIG"_s);
}

// The CIG of the order's rows: first their journal entries', then their
// commitments'; a second CIG is shown as a warning and the first is kept.
void CigCup(Flusso& f, const Ordine& o, QString& cig, QString& cup) {
    const QString k = ChiaveOrdine(o.Anno, o.Serie, o.NumReg);
    const auto valori = [&](bool primaNota) {
        // Once LeggiCig has run, the maps are taken as complete and no query is made for an order
        // they lack. The condition given to LeggiCig must therefore cover every order written
        // afterwards in this flow.
        if (f.cigLetti) return (primaNota ? f.cigPrimaNota : f.cigImpegni).value(k);
        QHash<QString, QStringList> uno;
        leggiCig(f, primaNota, u" WHERE o.Anno = ? AND o.Serie = ? AND o.NumReg = ?"_s,
                 {o.Anno, o.Serie, o.NumReg}, uno);
        return uno.value(k);
    };
    // Blank entries are passed over, the first real one is kept and each later one gives a
    // warning: A, B and C give A and two warnings. Writing goes on after them.
    const auto scegli = [&](const QStringList& lista) {
        for (const QString& v : lista) {
            if (v.trimmed().isEmpty()) continue;
            if (cig.isEmpty()) {
                // The CIG is set before the call because LeggiCUP receives it to find the CUP; the
                // call's result is ignored.
                cig = v;
                (void)Condivisa::LeggiCUP(cig, cup);
                cup = cup.trimmed();
            } else {
                Seams::prompt().warning(
                    u"Attenzione, dati non corretti: sono stati inseriti più CIG sullo stesso Mandato n. "_s +
                    QString::number(o.NumReg));
            }
        }
    };
    scegli(valori(true));
    // Commitments are consulted only when the journal entries gave nothing, so a disagreement
    // between the two sources is not reported.
    if (cig.isEmpty()) scegli(valori(false));
}

}  // namespace

// Loads the CIGs of a whole set of orders with two queries, where CigCup alone would need up to
// two for each order. The flag is raised last, after both maps are filled, because CigCup trusts
// them from then on. A second call replaces the earlier contents.
void LeggiCig(Flusso& f, const QString& dove, const QVariantList& valori) {
    f.cigPrimaNota.clear();
    f.cigImpegni.clear();
    leggiCig(f, true, dove, valori, f.cigPrimaNota);
    leggiCig(f, false, dove, valori, f.cigImpegni);
    f.cigLetti = true;
}

// Builds the order's nodes from top to bottom, so the order of the calls is the order of the
// elements. Faults in the registry data are reported through f.Trovato and writing continues; the
// one early return is the f.fermo test after Bilancio.
void ScriviMandato(Flusso& f, const Ordine& o) {
    const QString n = QString::number(o.NumReg);
    const StatoOrdine s = Prepara(f, o);
    QString cig, cup;
    CigCup(f, o, cig, cup);
    QString causaleSpese;
    // Only code 1, exempt, needs a reason. Blank notes are replaced by a full stop, so the reason
    // element is still written for an exempt order.
    if (o.CodSpese == u"1") causaleSpese = o.Note.trimmed().isEmpty() ? u"."_s : o.Note;

    xmlNode* m = Nodo(f.radice, "mandato");
    Testo(m, "tipo_operazione", f.parola);
    Testo(m, "numero_mandato", n);
    Testo(m, "data_mandato", o.DataReg.toString(u"yyyy-MM-dd"_s));
    Testo(m, "importo_mandato", FormattaImporto(o.Totale));
    if (!f.evidenza.isEmpty()) Testo(m, "conto_evidenza", f.evidenza);
    Bilancio(f, o, m);
    // Stops with the order's node already under the root, holding just the parts written so far.
    if (f.fermo) return;
    xmlNode* inf = Nodo(m, "informazioni_beneficiario");
    // An order has a single beneficiary here, hence progressive 1 and the order's full total as
    // its amount; the withholding block below uses the same 1.
    Testo(inf, "progressivo_beneficiario", u"1"_s);
    Testo(inf, "importo_beneficiario", FormattaImporto(o.Totale));
    Testo(inf, "tipo_pagamento", DescrizioneOI(s.tipo));
    if (o.DataVal)
        Testo(inf, f.dataScadenza ? "data_scadenza_pagamento" : "data_esecuzione_pagamento",
              o.DataVal->toString(u"yyyy-MM-dd"_s));
    Destinazione(f, inf);
    NumeroCCP(f, o, s, inf);
    Bollo(f, o, s, inf);
    if (!o.CodSpese.isEmpty()) {
        xmlNode* sp = Nodo(inf, "spese");
        // A code other than 1, 2 or 3 passes an empty text, while an empty code leaves out the
        // whole block.
        Testo(sp, "soggetto_destinatario_delle_spese",
              o.CodSpese == u"1"   ? u"ESENTE"_s
              : o.CodSpese == u"2" ? u"A CARICO ENTE"_s
              : o.CodSpese == u"3" ? u"A CARICO BENEFICIARIO"_s
                                   : QString());
        if (!causaleSpese.isEmpty()) Testo(sp, "causale_esenzione_spese", causaleSpese);
    }

    // The beneficiary; its bank data are taken before other parties are read.
    claCliFor ben;
    if (CercaParte(f, o.CliFor, ben) != claCliFor::EsitoCerca::Trovato)
        f.Trovato(u"Anagrafica non inserita sul Mandato "_s + n + u'!');
    const QString iban = ben.IBAN, bic = ben.BicSwift, banca = ben.Banca;
    // Handed to Parte, which decides when it runs. It concerns just the BO, SE and AP types, from
    // a fixed day on, and needs all four address parts. Answering Yes records nothing; any other
    // answer adds the text to f.messaggi and does not itself stop the order.
    const auto controllaRecapito = [&] {
        if (s.tipo != u"BO" && s.tipo != u"SE" && s.tipo != u"AP") return;
        if (Seams::clock().today() < QDate(2025, 10, 5)) return;
        if (!ben.Indirizzo.isEmpty() && !ben.Cap.isEmpty() && !ben.Localita.isEmpty() &&
            !ben.Provincia.isEmpty())
            return;
        const QString testo = u"Il recapito del beneficiario "_s + ben.RagSoc +
                              u" non è completo per il Mandato "_s + n +
                              u"!\r\nVerificare la presenza dei seguenti dati: indirizzo, località, CAP, "
                              u"provincia, [codice nazione] se estero.\r\n"_s;
        if (Seams::prompt().message(testo + u"\r\nLa tesoreria protrebbe rifiutare il pagamento. Continuo?"_s,
                                    Buttons::YesNo, Icon::Warning) != Answer::Yes)
            f.messaggi += testo;
    };
    Parte(f, inf,
          {u"beneficiario"_s, true, false, true,
           u"Manca il codice della nazione sull'anagrafica del beneficiario per il Mandato "_s + n + u'!'},
          ben, controllaRecapito);

    // The delegate of a cash payment.
    if (s.tipo == u"CA" && ben.CliForDelegato > 0) {
        // Read into a variable of its own, since the beneficiary's tax code and other data must
        // not mix with the delegate's.
        claCliFor del;
        if (CercaParte(f, ben.CliForDelegato, del) != claCliFor::EsitoCerca::Trovato)
            f.Trovato(u"Anagrafica del delegato non trovata sul Beneficiario (Mandato "_s + n + u")!"_s);
        Parte(f, inf,
              {u"delegato"_s, false, false, !del.CodFisc.isEmpty(),
               u"Manca il codice della nazione sull'anagrafica del delegato "_s + del.RagSoc +
                   u" per il Mandato "_s + n + u'!'},
              del, {});
        if (del.CodFisc.isEmpty())
            f.Trovato(u"Codice fiscale del delegato non presente in anagrafica (Mandato "_s + n + u")!"_s);
    }

    // The effective creditor.
    const int cre = Globale::LeggiTagOI(o.TagOI, u"CRE"_s).trimmed().toInt();
    // A missing or non-numeric CRE tag converts to 0 and means no separate creditor. The number is
    // used again in the end-to-end identifier.
    if (cre > 0) {
        claCliFor cr;
        if (CercaParte(f, cre, cr) != claCliFor::EsitoCerca::Trovato)
            f.Trovato(u"Anagrafica del creditore effettivo non trovata sul Mandato "_s + n + u'!');
        Parte(f, inf,
              {u"creditore_effettivo"_s, false, true, true,
               u"Manca il codice della nazione sull'anagrafica del creditore effettivo per il Mandato "_s +
                   n + u'!'},
              cr, {});
    }

    // Bank data.
    claChekcBanca banca_;
    bool ibanValido = false;
    if (s.tipo == u"BO" || s.tipo == u"SE" || s.tipo == u"AP") {
        // CheckIBAN must run before the blocks below, which read the ABI, CAB, account and check
        // characters from the same object. For other payment types the flag stays false and no
        // bank block is written.
        ibanValido = !iban.trimmed().isEmpty() && banca_.CheckIBAN(iban, true);
        if (!ibanValido)
            f.Trovato(u"Codice IBAN non inserito o errato sull'anagrafica relativa al Mandato "_s + n + u'!');
    }
    if (ibanValido && s.tipo == u"BO") {
        xmlNode* p = Nodo(inf, "piazzatura");
        Testo(p, "abi_beneficiario", PulisciTesto(banca_.ABI));
        Testo(p, "cab_beneficiario", PulisciTesto(banca_.CAB));
        Testo(p, "numero_conto_corrente_beneficiario", PulisciTesto(banca_.ContoCorrente));
        Testo(p, "caratteri_controllo", PulisciTesto(banca_.CheckDigitIBAN));
        Testo(p, "codice_cin", PulisciTesto(banca_.Cin));
        Testo(p, "codice_paese", PulisciTesto(banca_.Paese));
        if (!PulisciTesto(banca).isEmpty()) Testo(p, "denominazione_banca_destinataria", PulisciTesto(banca));
    } else if (ibanValido && s.tipo == u"SE") {
        xmlNode* p = Nodo(inf, "sepa_credit_transfer");
        Testo(p, "iban", PulisciTesto(iban));
        if (!bic.trimmed().isEmpty()) Testo(p, "bic", PulisciTesto(bic));
        // Joins year, order number and party code: year 2030, order 15 and party 320 give
        // 2030-15-320. The effective creditor, if there is one, takes the beneficiary's place.
        Testo(p, "identificativo_end_to_end",
              QString::number(f.anno) + u'-' + n + u'-' + QString::number(cre > 0 ? cre : o.CliFor));
        if (Globale::LeggiTagOI(o.TagOI, u"ICP"_s) == u"SALA")
            Testo(Nodo(p, "identificativo_category_purpose"), "code", u"SALA"_s);
    }

    // The description, prefixed by the CIG and CUP.
    QString causale = PulisciTesto(o.Descrizione.value_or(QString()).trimmed());
    // Tested before the prefix is added, since a CIG in front would hide a missing description.
    if (causale.isEmpty()) f.Trovato(u"Descrizione non inserita sul Mandato "_s + n + u'!');
    // CIG X1, CUP Y2 and description Lavori give "CIGX1 CUPY2 Lavori". A description already
    // starting with CIG, in any case, is left alone and gets no CUP either.
    if (!cig.isEmpty() && !causale.startsWith(u"CIG"_s, Qt::CaseInsensitive))
        causale = u"CIG"_s + cig + (cup.isEmpty() ? QString() : u" CUP"_s + cup) + u' ' + causale;
    Testo(inf, "causale", causale);
    Sospesi(f, o, inf);

    if (s.ruolo == StatoOrdine::Portante) {
        // The linked collection order must already be in f.registro when this order is written.
        // The first entry with its number supplies the total withheld.
        const Flusso::Ritenuta* r = nullptr;
        for (const Flusso::Ritenuta& x : f.registro)
            if (x.numero == s.collegato) {
                r = &x;
                break;
            }
        if (!r) {
            f.Trovato(u"Riferimento inesistente alla Reversale collegata al Mandato "_s + n + u'!');
        } else {
            xmlNode* rit = Nodo(inf, "ritenute");
            Testo(rit, "importo_ritenute", FormattaImporto(r->totale));
            Testo(rit, "numero_reversale", QString::number(r->numero));
            Testo(rit, "progressivo_versante", u"1"_s);
        }
    }
    if (s.tipo == u"AP") {
        // For AP the external reference is the account number taken from the IBAN, empty when the
        // IBAN was refused; a DDX tag is used just for the other types.
        Testo(Nodo(inf, "informazioni_aggiuntive"), "riferimento_documento_esterno",
              PulisciTesto(ibanValido ? banca_.ContoCorrente : QString()));
    } else {
        const QString ddx = Globale::LeggiTagOI(o.TagOI, u"DDX"_s);
        if (!ddx.isEmpty()) Testo(Nodo(inf, "informazioni_aggiuntive"), "riferimento_documento_esterno", ddx);
    }
    if (!s.notaLibera.isEmpty())
        Testo(Nodo(inf, "dati_a_disposizione_ente_beneficiario"), "note", s.notaLibera);
}

}  // namespace oi
