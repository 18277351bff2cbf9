/*
 * Runs ControllaCampi on a transmission that prova_fpa::riempi fills with valid data and that each
 * case then alters. The results come by three ways: Errori holds the faults, Avvisi the warnings
 * that do not stop the transmission, and the prompt is used to have a zero total confirmed. A
 * table covers the single rules, with the layout version and the run-wide FE16 flag as inputs
 * beside the change. The other two tests call the check again on the same object, which shows that
 * messages are rebuilt and the question is asked anew at each call.
 */
#include "einvoice/tests/FatturaDiProva.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using prova_fpa::imp;

namespace {

// One row of the table. atteso must equal a whole line of Errori, so a blank at the end of a
// message counts, while assente is looked for anywhere in the text. Rows may leave assente out
// because it has a default.
struct Caso {
    const char* nome;
    // Applied after the valid data is filled in, so a row describes only what differs from a
    // transmission that passes.
    std::function<void(claFPA&)> cambia;
    int versione;
    bool fe16;
    bool passa;
    QString atteso;        // a line Errori must hold (empty: none expected)
    QString assente = {};  // a text Errori must not hold
};

claFPADocumento& doc(claFPA& f) {
    return f.Documenti.Item(1);
}

// The office code is emptied because it may not stand beside a real exchange code. Any country
// other than IT also gets a foreign VAT number, cut to 11 characters ("FR123456789"), the same one
// whichever the country is.
void senzaUfficio(claFPA& f, const QString& sdi, const QString& paese) {
    f.Destinatario_CodiceUfficio.clear();
    f.Destinatario_CodiceSDI = sdi;
    f.Destinatario_Nazione = paese;
    if (paese != u"IT"_s) f.Destinatario_PartitaIVA = u"FR12345678901"_s.left(11);
}

// Turns the document into an exempt one that is consistent throughout: line and summary have the
// same code and a zero rate, the VAT is zero, the legal reference is there and the total is the
// bare taxable amount. Changing the code alone would raise other errors and hide the one under
// test.
void natura(claFPA& f, const QString& n) {
    claFPADocumento& d = doc(f);
    d.Dettagli.Item(1).AliquotaIVA = Amount();
    d.Dettagli.Item(1).Natura = n;
    claFPADettaglioIVA& v = d.DettagliIVA.Item(1);
    v.AliquotaIVA = Amount();
    v.Natura = n;
    v.Imposta = Amount();
    v.RiferimentoNormativo = u"Art. 10 DPR 633/72"_s;
    d.ImportoTotale = imp("1000");
}

}  // namespace

TEST(ControllaCampi, Cases) {
    const QString numero = u"12/2025"_s;
    // Version 2 is layout 1.2 and version 1 is layout 1.1. Several rows repeat one change under
    // other conditions: N2 passes only before FE16, N2.2 only with it, and n2.2 in neither case,
    // since the codes are case-sensitive. An office code of 5 characters in layout 1.2 raises two
    // messages, so it takes two rows. The highest progressive is 259999, and the row uses 260000,
    // the first one beyond it.
    const Caso casi[] = {
        {"valid transmission", [](claFPA&) {}, 2, true, true, {}},
        {"office code beside 0000000",
         [](claFPA& f) { f.Destinatario_CodiceSDI = u"0000000"_s; },
         2,
         true,
         true,
         {},
         u"CodiceUfficio o CodiceSDI"_s},
        {"office code beside a real exchange code",
         [](claFPA& f) { f.Destinatario_CodiceSDI = u"ABC1234"_s; }, 2, true, false,
         u"CodiceUfficio o CodiceSDI sono valorizzati contemporaneamente"_s},
        {"office of 5, layout 1.2", [](claFPA& f) { f.Destinatario_CodiceUfficio = u"UFABC"_s; }, 2, true,
         false, u"CodiceUfficio o CodiceSDI non valorizzati correttamente"_s},
        {"office of 5, layout 1.2, length", [](claFPA& f) { f.Destinatario_CodiceUfficio = u"UFABC"_s; }, 2,
         true, false, u"La lunghezza minima del campo codice Ufficio destinatario è errata!"_s},
        {"office of 5, layout 1.1", [](claFPA& f) { f.Destinatario_CodiceUfficio = u"UFABC"_s; }, 1, true,
         false, u"La lunghezza minima del campo codice Ufficio destinatario è errata!"_s},
        {"no office, 0000000, blank address: a warning only",
         [](claFPA& f) { senzaUfficio(f, u"0000000"_s, u"IT"_s), f.Destinatario_PEC = u"  "_s; },
         2,
         true,
         true,
         {}},
        {"XXXXXXX abroad", [](claFPA& f) { senzaUfficio(f, u"XXXXXXX"_s, u"FR"_s); }, 2, true, true, {}},
        {"XXXXXXX in Italy", [](claFPA& f) { senzaUfficio(f, u"XXXXXXX"_s, u"IT"_s); }, 2, true, false,
         u"CodiceSDI per fatture estere incoerente con anagrafica del destinatario "_s},
        {"2R4GTO8 in San Marino",
         [](claFPA& f) { senzaUfficio(f, u"2R4GTO8"_s, u"SM"_s); },
         2,
         true,
         true,
         {}},
        {"2R4GTO8 in France", [](claFPA& f) { senzaUfficio(f, u"2R4GTO8"_s, u"FR"_s); }, 2, true, false,
         u"CodiceSDI per fatture estere incoerente con anagrafica del destinatario "_s},
        {"a domestic code abroad", [](claFPA& f) { senzaUfficio(f, u"ABC1234"_s, u"DE"_s); }, 2, true, false,
         u"CodiceSDI per fatture estere incoerente con anagrafica del destinatario "_s},
        {"N2.2 with FE16", [](claFPA& f) { natura(f, u"N2.2"_s); }, 2, true, true, {}},
        {"N2.2 before FE16", [](claFPA& f) { natura(f, u"N2.2"_s); }, 2, false, false,
         u"Natura IVA N2.2 non ancora attiva sulle righe del documento "_s + numero},
        {"N2 before FE16", [](claFPA& f) { natura(f, u"N2"_s); }, 2, false, true, {}},
        {"N2 with FE16", [](claFPA& f) { natura(f, u"N2"_s); }, 2, true, false,
         u"Natura IVA N2 obsoleta sul riepilogo IVA del documento "_s + numero},
        {"n2.2 with FE16", [](claFPA& f) { natura(f, u"n2.2"_s); }, 2, true, false,
         u"Natura IVA errata sulle righe del documento "_s + numero},
        {"n2.2 before FE16", [](claFPA& f) { natura(f, u"n2.2"_s); }, 2, false, false,
         u"Natura IVA errata sul riepilogo IVA del documento "_s + numero},
        {"exempt summary without legal reference",
         [](claFPA& f) { natura(f, u"N4"_s), doc(f).DettagliIVA.Item(1).RiferimentoNormativo.clear(); }, 2,
         true, false,
         u"Riferimento normativo esenzione/esclusione IVA non inserito sul dettaglio documento "_s + numero},
        {"stamp duty added to the total", [](claFPA& f) { doc(f).ImportoTotale = imp("1222"); }, 2, true,
         false, u"Importo complessivo errato sul documento "_s + numero},
        {"TD17 to the body itself",
         [](claFPA& f) {
             // Two changes work together here: a self-billing type, and a recipient with the
             // sender's own VAT number. For this type the supplier has to appear in the customer's
             // place.
             doc(f).TipoDocumento = u"TD17"_s;
             f.Destinatario_PartitaIVA = prova_fpa::kEnte;
         },
         2, true, false,
         u"Per il tipo documento "_s + numero +
             u" non è consentito indicare lo stesso soggetto come cedente/prestatore e "
             u"cessionario/committente; "
             u"occorre indicare il fornitore al posto del cliente"_s},
        {"unknown type", [](claFPA& f) { doc(f).TipoDocumento = u"TD07"_s; }, 2, true, false,
         u"Tipo errato sul documento "_s + numero},
        {"sender's VAT number with a wrong check digit",
         [](claFPA& f) { f.Mittente_PartitaIVA = u"01234567890"_s; }, 2, true, false,
         u"Partita IVA del mittente errata o non inserita"_s},
        {"progressive past Z9999", [](claFPA& f) { f.ProgressivoInvio = 260000; }, 2, true, false,
         u"Progressivo invio 260000 fuori dall'intervallo consentito (da 1 a 259999)"_s},
        {"no progressive", [](claFPA& f) { f.ProgressivoInvio = 0; }, 2, true, false,
         u"Progressivo invio non valorizzato"_s},
    };
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The flag belongs to the run, not to the claFPA, so it is set again for every row;
        // otherwise the value of the row before would still hold.
        Globale::Run().FlFE16 = c.fe16;
        // A new object for each row keeps one row's change from reaching the next.
        claFPA f;
        prova_fpa::riempi(f);
        c.cambia(f);
        EXPECT_EQ(f.ControllaCampi(c.versione), c.passa) << f.Errori.toStdString();
        // Split so that whole lines are compared: a short message cannot be found by chance inside
        // a longer one. The empty piece after the last newline is dropped.
        const QStringList righe = f.Errori.split(u'\n', Qt::SkipEmptyParts);
        if (!c.atteso.isEmpty()) {
            EXPECT_TRUE(righe.contains(c.atteso)) << f.Errori.toStdString();
        }
        if (!c.assente.isEmpty()) {
            EXPECT_FALSE(f.Errori.contains(c.assente)) << f.Errori.toStdString();
        }
        // Every message closes with a newline, which lets the next be appended without a
        // separator.
        EXPECT_TRUE(f.Errori.isEmpty() || f.Errori.endsWith(u'\n'));
    }
    // None of the rows has a zero total, so none may bring up a question. Checked once, as the
    // prompt is common to all the rows.
    EXPECT_TRUE(prompt->shown().empty());
}

TEST(ControllaCampi, WarningsAndLineNumbers) {
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    claFPA f;
    prova_fpa::riempi(f);
    f.Destinatario_CodiceUfficio.clear();
    f.Destinatario_CodiceSDI = u"0000000"_s;
    EXPECT_TRUE(f.ControllaCampi(2)) << f.Errori.toStdString();
    // The check returns true: a recipient who can be reached neither by office code nor by
    // certified mail is reported in Avvisi, without counting as an error.
    EXPECT_EQ(f.Avvisi, u"Il destinatario non ha il codice ufficio e la PEC\n"_s);

    // A credit note of lines numbered 1, 2, 4: one message, for the third line.
    claFPADocumento& d = f.Documenti.Item(1);
    d.TipoDocumento = u"TD04"_s;
    for (int n : {2, 4}) {
        // AddNew gives the index of the new line, which Item then takes. The lines get no amounts,
        // so the totals still agree and the numbering stays the only fault: the third position
        // holds 4 instead of 3.
        claFPADettaglio& r = d.Dettagli.Item(d.Dettagli.AddNew());
        r.NumeroLinea = n;
        r.Descrizione = u"Riga"_s;
        r.AliquotaIVA = imp("22");
    }
    EXPECT_FALSE(f.ControllaCampi(2));
    // Compared as a whole, so a second message, for instance one on the credit note type or on the
    // totals, would fail the test.
    EXPECT_EQ(f.Errori, u"Numero di linea errato sul dettaglio documento 12/2025\n"_s);
    EXPECT_TRUE(f.Avvisi.startsWith(u"Il destinatario"_s));  // emptied and filled again, not doubled
    EXPECT_EQ(f.Avvisi.count(u'\n'), 1);
}

TEST(ControllaCampi, ZeroTotalAsksTheUser) {
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    claFPA f;
    prova_fpa::riempi(f);
    claFPADocumento& d = f.Documenti.Item(1);
    // Total, taxable amount and VAT go to zero together. With only the total at zero it would
    // disagree with the summary, and the error on the total would come up as well.
    d.ImportoTotale = Amount();
    d.DettagliIVA.Item(1).ImponibileImporto = Amount();
    d.DettagliIVA.Item(1).Imposta = Amount();
    const QString domanda = u"Attenzione, l'importo del documento 12/2025 risulta pari a zero. Confermi?"_s;

    prompt->answer(Answer::No);
    EXPECT_FALSE(f.ControllaCampi(2));
    EXPECT_EQ(prompt->last(), domanda);
    EXPECT_EQ(prompt->shown().back().icon, Icon::Warning);

    // The same object is checked again and the question returns: the earlier No is not remembered,
    // and with Yes the document passes.
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(f.ControllaCampi(2)) << f.Errori.toStdString();

    // The unattended run declines.
    Seams::setPrompt(nullptr);
    // The Yes given just before does not carry over either. This call comes last because the
    // scripted prompt is no longer installed and could not answer.
    EXPECT_FALSE(f.ControllaCampi(2));
}
