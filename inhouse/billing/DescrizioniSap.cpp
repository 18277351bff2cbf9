// The two ERP exports side by side: what each reads and writes, the checks it
// makes differently and every message, the batch-input files' first and the
// cloud ERP's second.

#include "inhouse/billing/EsportazioneSap.h"

using namespace Qt::StringLiterals;

namespace {

using DSap = DescrizioneEsportazioneSap;

// A message of each export.
struct CoppiaTestiSap {
    // Names the field of the description that the row fills; descrizioneSap writes through this
    // pointer, so a row's place in the table has no effect.
    TestoSap DSap::*campo;
    TestoSap file, erp;
};

// Added to a text that has no %1 of its own, so the %1 of the files message sits in this tail. The
// cloud version is kept apart from its text and goes in as the third value of the TestoSap.
const QString kPelmoraFile = u"\r\n%1\r\nSegnalare a Pelmora per sicurezza"_s;
const QString kPelmoraErp = u"%1\r\nSegnalare a Pelmora per sicurezza"_s;
const QString kSplitNormale = u"Attenzione, Cliente Split Payment (su anagrafica) con IVA 'normale'"_s;
const QString kSplitSenza =
    u"Attenzione, Cliente senza Split Payment (su anagrafica) con IVA Split Payment"_s;
// Holds %2 only: the files export adds a line with %1 behind it, the cloud one uses it as it
// stands.
const QString kDueCdc =
    u"Atenzione, CdC e Ordine Interno inseriti entrambi su DatiFattPA della prestazione %2"_s;

// One row per message, the files text first. The marker numbers do not follow their order in the
// text and may differ between the two exports: variati has %2, %4 and then %1 for the files, but
// %2 to %5 for the cloud. An empty pair of braces leaves that export without the message, as
// doppio does for the cloud. The shared strings above must stay above, because objects of one
// source file are initialised in the order they are written.
const CoppiaTestiSap kTestiSap[] = {
    {&DSap::senzaCodice,
     {u"Aggiornare CodFisc e Piva da .XML per fatturePA!"_s},
     {u"Aggiornare CodFisc e Piva da .XML per fatturePA!"_s}},
    {&DSap::nonTrovato, {u"Cliente non trovato (%2)%1"_s}, {u"Cliente non trovato (%2)"_s}},
    {&DSap::senzaCodici,
     {u"Codice Fiscale e Partita IVA mancanti su FatturaPA!%1"_s},
     {u"Codice Fiscale e Partita IVA mancanti su testata FatturaPA!"_s}},
    {&DSap::codiceFiscale, {u"Errore nel codice fiscale (%1)!"_s}, {u"Errore nel codice fiscale"_s}},
    {&DSap::partitaIva, {u"Errore nella partita iva (%1)!"_s}, {u"Errore nella partita iva"_s}},
    {&DSap::codiciDiversi,
     {u"Il CF/Piva anagrafico <> da fattura PA!\r\n%1"_s},
     {u"CF e/o Piva anagrafici <> da fattura!"_s}},
    {&DSap::persona,
     {u"Errore: Cognome e/o Nome mancanti per 'Persona Fisica'! (%1)!"_s},
     {u"Cognome e/o Nome mancanti per 'Persona Fisica'!"_s}},
    {&DSap::provincia, {u"Provincia mancante (%1)!"_s}, {u"Provincia mancante"_s}},
    {&DSap::cfItalia,
     {u"Codice Fiscale mancante su Cliente Italia (%1)!"_s},
     {u"Codice Fiscale mancante su Cliente Italia"_s}},
    {&DSap::idPaese, {u"IdPese (%1)!"_s}, {u"IdPese vuoto"_s}},
    {&DSap::codiceCliente, {u"Errore codice cliente > 9999 (%1)!"_s}, {u"Errore codice cliente > 9999"_s}},
    {&DSap::splitNormale, {kSplitNormale + kPelmoraFile}, {kSplitNormale, Icon::Information, kPelmoraErp}},
    {&DSap::splitSenza, {kSplitSenza + kPelmoraFile}, {kSplitSenza, Icon::Information, kPelmoraErp}},
    {&DSap::pagCliente, {u"CodPag mancante! %2\r\n%1"_s}, {u"CodPag cliente mancante! %2"_s}},
    {&DSap::pagSapCliente, {u"CodPagSap mancante! %2\r\n%1"_s}, {u"CodPagSap mancante! %2"_s}},
    {&DSap::diversi,
     {u"Attenzione, il cliente è stato esportato con CodFisc e/o Piva diversi .... controllare!!\r\n%1"_s,
      Icon::Critical},
     {u"Attenzione, cliente esportato con CF e/o Piva diversi!"_s}},
    {&DSap::ragioneSociale,
     {u"La ragione sociale del cliente è variata dall'ultimo export\r\n%2\r\n%1"_s, Icon::Critical},
     {u"La ragione sociale del cliente è variata dall'ultimo export\r\n%2"_s, Icon::Critical}},
    {&DSap::variati,
     {u"CodiceClienteSap e/o MastroSap variati dall'ultimo export, impossibile esportare\r\n%2\r\n%4\r\n%1"_s},
     {u"CodiceClienteSap e/o MastroSap variati dall'ultimo export impossibile esportare\r\n%2-%3\r\n%4-%5"_s,
      Icon::Critical}},
    {&DSap::mastroVariato, {}, {u"MastroSap variati dall'ultimo export\r\n%4-%5"_s, Icon::Critical}},
    {&DSap::giaEsportato,
     {u"Attenzione, il cliente è già stato esportato "_s, Icon::None},
     {u"Attenzione, il cliente è già stato esportato "_s}},
    {&DSap::cessato, {u"Cliente CESSATO! \r\n\r\n%1\r\n"_s, Icon::None}, {u"Cliente CESSATO! "_s}},
    {&DSap::doppio, {u"Cliente DOPPIO!\r\n%1"_s}, {}},
    {&DSap::tipoDocumento,
     {u"Manca tipo documento per fatture Normali e PA\r\n%1"_s},
     {u"Manca tipo documento Sap"_s}},
    {&DSap::pagDocumento, {u"CodPag mancante! %2\r\n%1"_s}, {u"CodPag documento mancante|%2|"_s}},
    {&DSap::pagSapDocumento, {u"CodPagSap mancante! %2\r\n%1"_s}, {u"CodPagSap documento mancante|%2|"_s}},
    {&DSap::pagSapSostituito,
     {u"CodPagSap mancante! %2\r\n%1"_s},
     {u"CodPagSap cliente (sostituito al documento) mancante|%2|"_s}},
    {&DSap::senzaRighe, {u"Nessun dettaglio inserito per la fattura!%1"_s}, {u"Documento senza righe"_s}},
    {&DSap::incoerenti,
     {u"Importi incoerenti con tipo documento!%1"_s, Icon::Critical},
     {u"Importi incoerenti con tipo documento"_s, Icon::Critical}},
    {&DSap::prestazione,
     {u"Prestazione inesistente sulla fattura!%1"_s},
     {u"Prestazione inesistente sulla fattura"_s}},
    {&DSap::pdc,
     {u"Codice PdC Sap inesistente sulla fattura!%1"_s},
     {u"Codice PdC Sap inesistente sulla fattura"_s}},
    {&DSap::senzaCodiceIva, {u"Manca CodiceIVA!%1"_s}, {u"Manca CodiceIVA"_s}},
    {&DSap::senzaCdc,
     {u"Atenzione, manca CdC e Ordine Interno su DatiFattPA della prestazione %2\r\n%1"_s},
     {u"Atenzione, mancano CdC e Ordine Interno sulla prestazione %2"_s}},
    {&DSap::dueCdc, {kDueCdc + u"\r\n%1"_s}, {kDueCdc}},
    {&DSap::senzaIva,
     {u"Nessun dettaglio IVA per il documento %1"_s},
     {u"Nessun dettaglio IVA per il documento"_s}},
    {&DSap::ivaInesistente, {u"Codice IVA inesistente per il documento %1"_s}, {u"Codice IVA inesistente"_s}},
    {&DSap::totale, {u"Totale errato su fattura!\r\n%1"_s}, {u"Totale documento errato"_s}},
    {&DSap::imponibile, {u"Imponibile errato su fattura!\r\n%1"_s}, {u"Imponibile errato"_s}},
    {&DSap::totaleIva, {u"Totale IVA errato su fattura!\r\n%1"_s}, {u"Totale IVA errato"_s}},
    {&DSap::totaleIvaSP,
     {u"Totale IVA Split Payment errato su fattura!\r\n%1"_s},
     {u"Totale IVA Split Payment errato"_s}},
};

// Builds one whole description. invio picks the export, true for the cloud one; fatture changes
// nothing but the confirmation question, and that only when invio is true. A field that a branch
// does not set keeps the default of its declaration.
DSap descrizioneSap(bool invio, bool fatture) {
    DSap e;
    e.invio = invio;
    e.tabella = invio ? u"SapCliFor4H"_s : u"SapCliFor"_s;
    if (!invio) {
        e.fileClienti = u"401-1944-ANAG-CLIENTI.txt"_s;
        e.fileFatture = u"401-1944-FATTCLIENTI.txt"_s;
    }
    e.giaEsportata = invio ? u"Attenzione, esportazione già effettuata dal "_s
                           : u"Attenzione, l'esportazione è già stata effettuata dal "_s;
    // The inner brackets are needed: + binds tighter than ?:, so without them the joined text
    // would become the condition. With fatture false the question ends at ANAGRAFICHE.
    e.conferma = invio ? u"Confermi l'esportazione per SAP di tutte le ANAGRAFICHE "_s +
                             (fatture ? u" + FATTURE "_s : QString())
                       : u"Confermi l'esportazione per SAP di tutte le fatture"_s;
    // The cloud export stops where the files one goes on, and the other way round.
    e.senzaCodiceFerma = e.rifilaPivaMorvane = e.ivaPrimaDelleRighe = e.dateIso = e.diversiFerma = invio;
    // These flags are the exact opposite of the chain above: for the cloud export diversiFerma is
    // true and variatiFerma false, for the files one the reverse. To change which export a flag
    // holds for, move it to the other chain.
    e.codiciDaAnagrafica = e.morvaneSenzaImpostazione = e.cercaDoppi = e.conservazione = e.nulloComeZero =
        e.variatiFerma = !invio;
    // The accounts are text, not numbers, because the cloud ones begin with a zero that a number
    // would lose.
    e.contoItalia = invio ? u"0173000000"_s : u"112310101"_s;
    e.contoUE = invio ? u"0173005000"_s : u"112360121"_s;
    e.contoExtraUE = invio ? u"0173006000"_s : u"112365101"_s;
    // Set for the files export alone; in a cloud description these two accounts and three groups
    // stay at their defaults.
    if (!invio) {
        e.contoMorvane = u"112330105"_s;
        e.contoSpeciale = u"112340101"_s;
        e.gruppoItalia = u"C05I"_s;
        e.gruppoUE = u"C05S"_s;
        e.gruppoExtraUE = u"C05X"_s;
    }
    // The question marks are escaped because two of them followed by a closing bracket form a
    // trigraph, which a compiler that honours trigraphs would turn into a square bracket.
    e.codaMorvane = invio ? u". Vuoi continuare l'export? (ATTENZIONE: FATTURA ZOPPA SU SAP\?\?\?)"_s
                          : u". Vuoi continuare l'export?"_s;
    if (invio) {
        // Goes with the stronger warning just above: for the cloud export the proposed answer is
        // not to continue.
        e.predefinitaMorvane = Answer::No;
        // Here %3 is the code just calculated and %2 the one sent first, so the higher number
        // comes first in the text.
        e.domandaVariati =
            u"CodCliEsterno calcolato %3 incoerente con il primo inviato %2\r\nVuoi continuare l'invio a Sap4H?"_s;
        e.domandaMastro = u"Vuoi continuare l'invio fatture a Sap4H?"_s;
    }
    // The member access binds before the pointer to member, so this reads e.*(t.campo). The texts
    // are copied, and the shared table is never changed. If two rows named the same field, the
    // later one would win.
    for (const CoppiaTestiSap& t : kTestiSap) e.*t.campo = invio ? t.erp : t.file;
    return e;
}

}  // namespace

// Built at the first call and kept for the life of the program, so the reference stays valid. The
// second argument has no effect for the files export.
const DescrizioneEsportazioneSap& DescrizioneFileSap() {
    static const DSap e = descrizioneSap(false, false);
    return e;
}

// Returned by value and built anew at each call, because the confirmation text depends on fatture.
DescrizioneEsportazioneSap DescrizioneErpSap(bool fatture) {
    return descrizioneSap(true, fatture);
}
