/*
 * Fills the code tables of the template database with fixed starting rows. Inserisci opens one
 * transaction and runs five fillers; each walks a list, asks esiste whether the row's key is
 * already in the table, and writes the row through a db::RecordWriter only if it is not. A row
 * already present is left as it stands, even when its other columns differ from the list, so a
 * second run adds nothing. The fillers share only the connection and do not read one another's
 * tables, so none depends on running after another.
 */
#include "updater/DatiModello.h"

#include "common/values/Amount.h"
#include "shell/Inizializza.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// natura must point to a string and never be null, because codiciIva reads its first character to
// see whether it is empty. Rows R1 to R9 are of type N with a rate of 22 and still carry a nature,
// so type N alone does not mean an empty natura.
struct CodiceIva {
    const char* codice;
    const char* descrizione;
    const char* tipo;    // N normal, X excluded, S not subject, I not taxable, E exempt
    int aliquota;        // percent, normal codes only
    const char* natura;  // the electronic invoice's nature, empty for normal codes
    bool reverseCharge;
};

// The natures are those the shipped FatturaPA schema accepts for invoices from
// 2021 on (N2, N3 and N6 without sub-code are no longer valid).
const CodiceIva kCodiciIva[] = {
    {"22", "Aliquota ordinaria 22%", "N", 22, "", false},
    {"10", "Aliquota ridotta 10%", "N", 10, "", false},
    {"05", "Aliquota ridotta 5%", "N", 5, "", false},
    {"04", "Aliquota minima 4%", "N", 4, "", false},
    {"X1", "Escluse ex art. 15 DPR 633/72", "X", 0, "N1", false},
    {"S1", "Non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72", "S", 0, "N2.1", false},
    {"S2", "Non soggette - altri casi", "S", 0, "N2.2", false},
    {"I1", "Non imponibili - esportazioni", "I", 0, "N3.1", false},
    {"I2", "Non imponibili - cessioni intracomunitarie", "I", 0, "N3.2", false},
    {"I3", "Non imponibili - cessioni verso San Marino", "I", 0, "N3.3", false},
    {"I4", "Non imponibili - operazioni assimilate alle cessioni all'esportazione", "I", 0, "N3.4", false},
    {"I5", "Non imponibili - a seguito di dichiarazioni d'intento", "I", 0, "N3.5", false},
    {"I6", "Non imponibili - altre operazioni che non concorrono alla formazione del plafond", "I", 0, "N3.6",
     false},
    {"E1", "Esenti art. 10 DPR 633/72", "E", 0, "N4", false},
    {"M1", "Regime del margine / IVA non esposta in fattura", "S", 0, "N5", false},
    {"R1", "Inversione contabile - cessione di rottami e altri materiali di recupero", "N", 22, "N6.1", true},
    {"R2", "Inversione contabile - cessione di oro e argento puro", "N", 22, "N6.2", true},
    {"R3", "Inversione contabile - subappalto nel settore edile", "N", 22, "N6.3", true},
    {"R4", "Inversione contabile - cessione di fabbricati", "N", 22, "N6.4", true},
    {"R5", "Inversione contabile - cessione di telefoni cellulari", "N", 22, "N6.5", true},
    {"R6", "Inversione contabile - cessione di prodotti elettronici", "N", 22, "N6.6", true},
    {"R7", "Inversione contabile - prestazioni comparto edile e settori connessi", "N", 22, "N6.7", true},
    {"R8", "Inversione contabile - operazioni settore energetico", "N", 22, "N6.8", true},
    {"R9", "Inversione contabile - altri casi", "N", 22, "N6.9", true},
    {"U1",
     "IVA assolta in altro stato UE (vendite a distanza ex art. 40 c. 3 e 4 e art. 41 c. 1 lett. b DL "
     "331/93; "
     "prestazione di servizi di telecomunicazioni, tele-radiodiffusione ed elettronici ex art. 7-octies DPR "
     "633/72 e 74-sexies DPR 633/72)",
     "S", 0, "N7", false},
};

// causali() writes the flags as 1 or 0 into FlMandato, FlReversale and FlMovComp. BA and BC leave
// all three false; the other rows set competenza.
struct Causale {
    const char* codice;
    const char* descrizione;
    bool mandato, reversale, competenza;
};

// "BA" and "BC" are the causals of the entries the opening and the closing of
// the accounts write.
const Causale kCausali[] = {
    {"FA", "Fattura di acquisto", false, false, true}, {"FV", "Fattura di vendita", false, false, true},
    {"MA", "Mandato di pagamento", true, false, true}, {"RI", "Reversale di incasso", false, true, true},
    {"BA", "Apertura dei conti", false, false, false}, {"BC", "Chiusura dei conti", false, false, false},
};

// Only valore is bound as a parameter. tabella and chiave become part of the SQL text, so they
// must stay names written in this code and never come from data.
bool esiste(db::Connection& c, const QString& tabella, const QString& chiave, const QVariant& valore) {
    return c.scalarInt(u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE "_s + chiave + u" = ?"_s, {valore}) >
           0;
}

// Percentages reach the writer as Amount values made from whole units, so 22 becomes an amount of
// 22 and not a plain integer.
QVariant importo(int unita) {
    return QVariant::fromValue(Amount::fromUnits(unita));
}

void codiciIva(db::Connection& c) {
    for (const CodiceIva& v : kCodiciIva) {
        const QString codice = QString::fromLatin1(v.codice);
        if (esiste(c, u"TabIvaCod"_s, u"Codice"_s, codice)) continue;
        db::RecordWriter w(c, u"TabIvaCod"_s);
        // A rate of 0 is written as an empty QVariant and not as zero, and so is an empty nature.
        // Code 22 gets rate 22 and no nature, E1 gets no rate and nature N4, R1 gets both 22 and
        // N6.1.
        w.set(u"Codice"_s, codice)
            .set(u"Descrizione"_s, QString::fromUtf8(v.descrizione))
            .set(u"Tipo"_s, QString::fromLatin1(v.tipo))
            .set(u"Aliquota"_s, v.aliquota ? importo(v.aliquota) : QVariant())
            .set(u"Indetraibile"_s, QVariant())
            .set(u"FlReverseCharge"_s, v.reverseCharge ? 1 : 0)
            .set(u"Natura"_s, *v.natura ? QVariant(QString::fromLatin1(v.natura)) : QVariant());
        w.insert();
    }
}

// One payment term per method of the electronic invoice: the whole amount and
// VAT thirty days from the invoice date, paid by that method.
void terminiPagamento(db::Connection& c) {
    const QVector<ModalitaPagamentoRiga>& modi = Globale::ModalitaPagamento();
    for (int i = 0; i < modi.size(); ++i) {
        const QString codice = modi[i].Codice;
        // The test on TabPag decides for both tables: when the term exists, its TabPagSca row is
        // not looked at either. A method without a code has no key to store and is passed over.
        if (codice.isEmpty() || esiste(c, u"TabPag"_s, u"Codice"_s, codice)) continue;
        db::RecordWriter(c, u"TabPag"_s)
            .set(u"Codice"_s, codice)
            .set(u"Descrizione"_s, modi[i].Descrizione + u" a 30 giorni data fattura"_s)
            .set(u"FlAvvenuto"_s, 0)
            .set(u"MeseNoEmi"_s, 0)
            .set(u"MeseEmi"_s, 0)
            .insert();
        // TipEff holds the method's position in the Globale::ModalitaPagamento list, not its code.
        // Skipped entries still advance i, so the position stays right, but reordering that list
        // would change what the stored numbers point to.
        db::RecordWriter(c, u"TabPagSca"_s)
            .set(u"Codice"_s, codice)
            .set(u"Riga"_s, 1)
            .set(u"TipSca"_s, 0)
            .set(u"TipEff"_s, i)
            .set(u"Giorni"_s, 30)
            .set(u"PercRata"_s, importo(100))
            .set(u"PercIVA"_s, importo(100))
            .insert();
    }
}

void registriIva(db::Connection& c) {
    // FlagCF tells the registers apart: F goes with purchases and C with sales.
    const struct {
        int codice;
        const char* descrizione;
        const char* flag;
    } registri[] = {{1, "Registro acquisti", "F"}, {2, "Registro vendite", "C"}};
    for (const auto& r : registri) {
        if (esiste(c, u"TabIvaReg"_s, u"Codice"_s, r.codice)) continue;
        db::RecordWriter(c, u"TabIvaReg"_s)
            .set(u"Codice"_s, r.codice)
            .set(u"Descrizione"_s, QString::fromLatin1(r.descrizione))
            .set(u"FlagCF"_s, QString::fromLatin1(r.flag))
            .set(u"FlElencoCF"_s, 1)
            .set(u"FlDefault"_s, 0)
            .insert();
    }
}

// The ordinary series for payment orders and one for collection orders, valid
// in every year; the cash account of each series is the body's to give.
void serie(db::Connection& c) {
    const struct {
        int codice;
        const char* descrizione;
    } righe[] = {{1, "Ordinaria"}, {2, "Reversali"}};
    for (const auto& r : righe) {
        if (esiste(c, u"TabSerie"_s, u"Codice"_s, r.codice)) continue;
        db::RecordWriter(c, u"TabSerie"_s)
            .set(u"Codice"_s, r.codice)
            .set(u"Descrizione"_s, QString::fromLatin1(r.descrizione))
            .insert();
    }
}

void causali(db::Connection& c) {
    for (const Causale& v : kCausali) {
        const QString codice = QString::fromLatin1(v.codice);
        if (esiste(c, u"TabCausali"_s, u"Codice"_s, codice)) continue;
        // For MA this writes FlMandato 1, FlReversale 0 and FlMovComp 1. FlMovRes and FlMovCassa
        // are 0 for every causal, so they have no member in Causale.
        db::RecordWriter(c, u"TabCausali"_s)
            .set(u"Codice"_s, codice)
            .set(u"Descrizione"_s, QString::fromLatin1(v.descrizione))
            .set(u"FlMandato"_s, v.mandato ? 1 : 0)
            .set(u"FlReversale"_s, v.reversale ? 1 : 0)
            .set(u"FlMovComp"_s, v.competenza ? 1 : 0)
            .set(u"FlMovRes"_s, 0)
            .set(u"FlMovCassa"_s, 0)
            .insert();
    }
}

}  // namespace

namespace DatiModello {

void Inserisci(db::Connection& c) {
    db::Transaction t(c);
    codiciIva(c);
    terminiPagamento(c);
    registriIva(c);
    serie(c);
    causali(c);
    // Reached only when all five fillers have returned; an exception from one of them leaves
    // before the commit.
    t.commit();
}

}  // namespace DatiModello
