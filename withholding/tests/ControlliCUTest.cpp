// The checks of a gathered certificate: findings in their order and words, the
// fields they complete, and the writer they stop.

#include "common/testing/ScriptedPrompt.h"
#include "withholding/tests/CUProva.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;
using namespace prova;

namespace {

// A certificate every check lets through: valid codes, a signature of the year
// after the income year, one professional and one company.
claCU completo(int anno) {
    claCU cu;
    corpo(cu);
    cu.Verifica = nullptr;
    // This code and the other three set below replace those of the shared helpers, whose last
    // character does not match the rest and would add an "errato" finding to every case.
    cu.CodiceFiscale = u"80012345676"_s;
    cu.RappCodiceFiscale = u"RSSMRA70A01F205V"_s;
    // The signature must fall in the year after the income year: for 2024 it is 20 February 2025.
    cu.DataFirma = QDate(anno + 1, 2, 20);
    professionista(cu, u"BNCLRA80B41L219U"_s);
    societa(cu, u"01234567897"_s).ImponibileRA = euro(50000);
    // Details count from 1 in the order they were added: 1 is the professional, 2 the company. The
    // company has 100,00 withheld on 500,00, so neither amount is reported as missing.
    cu.Dettagli.Item(2).ImportoRA = euro(10000);
    return cu;
}

// One row of the table of cases: a change made to a complete certificate of the income year anno,
// and the whole text Controlli must then return. An empty atteso means no finding; nome identifies
// the row when it fails.
struct Caso {
    const char* nome;
    int anno;
    std::function<void(claCU&)> cambia;
    QString atteso;
};

// Catches the messages that the checks and the writer show, so that no window opens and a test can
// read them.
class ControlliCU : public ::testing::Test {
  protected:
    UseScriptedPrompt prompt_;
};

TEST_F(ControlliCU, FindingsInTheirOrderAndWords) {
    // Every finding ends with CR LF, the last one included, so the expected texts must end with it
    // too.
    const QString f = u"\r\n"_s;
    auto d = [](claCU& cu, int i) -> claCUDettaglio& { return cu.Dettagli.Item(i); };
    const std::vector<Caso> casi = {
        {"complete", 2024, [](claCU&) {}, {}},
        {"signed in the income year", 2024, [](claCU& cu) { cu.DataFirma = QDate(2024, 12, 1); },
         u"Anno della firma errato!"_s + f},
        {"intermediary without date", 2024,
         [](claCU& cu) { cu.CodiceFiscaleIntermediario = u"01234567897"_s; },
         u"Data dell'impegno dell'intermediario mancante!"_s + f},
        {"intermediary dated 2021, layout 2024", 2024,
         [](claCU& cu) {
             cu.CodiceFiscaleIntermediario = u"01234567897"_s;
             // 2021 is too early for a certificate of income year 2024 and, in the next case, too
             // late for one of 2018. Together the two cases hold both ends of the range.
             cu.DataImpegno = QDate(2021, 5, 1);
         },
         u"Data dell'impegno errata!"_s + f},
        {"intermediary dated 2021, layout 2019", 2018,
         [](claCU& cu) {
             cu.CodiceFiscaleIntermediario = u"01234567897"_s;
             cu.DataImpegno = QDate(2021, 5, 1);
         },
         u"Data dell'impegno errata!"_s + f},
        {"intermediary code wrong", 2024,
         [](claCU& cu) {
             cu.CodiceFiscaleIntermediario = u"01234567890"_s;
             // A date that is accepted, so that the wrong code is the one finding left.
             cu.DataImpegno = QDate(2025, 1, 10);
         },
         u"Codice Fiscale dell'intermediario errato!"_s + f},
        {"empty body", 2024,
         [](claCU& cu) {
             claCU vuoto;
             // Takes the value of a new certificate, so the case follows whatever that starts
             // with. A missing code gives "mancante" without "errato" as well, and a missing
             // signature date does not also give a wrong year.
             cu.CodiceFiscale = vuoto.CodiceFiscale;
             cu.Denominazione = cu.Comune = cu.Provincia = {};
             cu.RappCodiceFiscale = cu.RappCognome = cu.RappNome = cu.CodiceAttivita = {};
             cu.RappCarica = 0;
             cu.DataFirma = {};
         },
         u"Codice Fiscale dell'Ente mancante!\r\nDenominazione dell'Ente mancante!\r\nComune dell'Ente "
         u"mancante!\r\nProvincia dell'Ente mancante!\r\nCodice fiscale del rappresentante dell'Ente "
         u"mancante!\r\nCognome del rappresentante dell'Ente mancante!\r\nNome del rappresentante dell'Ente "
         u"mancante!\r\nCarica del rappresentante dell'Ente mancante!\r\nCodice dell'attività dell'Ente "
         u"mancante!\r\nData della firma mancante!\r\n"_s},
        {"wrong codes and event of the body", 2022,
         [](claCU& cu) {
             cu.CodiceFiscale = u"80012345678"_s;
             cu.RappCodiceFiscale = u"RSSMRA70A01F205X"_s;
             cu.EventiEcz = 3;
         },
         u"Codice Fiscale dell'Ente errato!\r\nCodice Fiscale del rappresentante legale errato!\r\nCodice "
         u"evento "
         u"eccezionale dell'Ente errato!\r\n"_s},
        {"a person without identity", 2024,
         [&](claCU& cu) {
             claCUDettaglio& p = d(cu, 1);
             p.Cognome = p.Nome = p.Sesso = p.ComuneNascita = {};
             // This date stands for no date at all and is reported as missing, like an empty one.
             p.DataNascita = QDate(1899, 12, 31);
             // The first finding labels the payee by name, which is empty here, hence "()". The
             // identity findings that follow use the tax code, because the name may be what is
             // missing.
             p.CodiceFiscale = u"BNCLRA80B41L219K"_s;
         },
         u"Codice Fiscale errato! ()\r\n"
         u"Cognome del dettaglio mancante! (BNCLRA80B41L219K)\r\nNome del dettaglio mancante! "
         u"(BNCLRA80B41L219K)\r\nSesso del dettaglio mancante! (BNCLRA80B41L219K)\r\nComune di nascita del "
         u"dettaglio mancante! (BNCLRA80B41L219K)\r\nData di nascita del dettaglio mancante! "
         u"(BNCLRA80B41L219K)\r\n"_s},
        {"amounts of a company", 2024,
         [&](claCU& cu) {
             claCUDettaglio& s = d(cu, 2);
             // Minus 1,00. A negative gross is reported as negative, while the zero amounts set
             // below count as missing.
             s.ImportoLordo = euro(-100);
             s.ImponibileRA = {};
             s.ImportoRA = {};
             s.CodiceComune = {};
         },
         u"Codice comune del dettaglio mancante! (STUDIO ASSOCIATO VERDI)\r\nImporto lordo del dettaglio con "
         u"importo negativo! (STUDIO ASSOCIATO VERDI)\r\nImponibile RA del dettaglio mancante! (STUDIO "
         u"ASSOCIATO "
         u"VERDI)\r\nImporto ritenuta del dettaglio mancante! (STUDIO ASSOCIATO VERDI)\r\n"_s},
        {"social security without its body", 2024, [&](claCU& cu) { d(cu, 1).ImportoINPS = euro(100); },
         u"Codice fiscale dell'Ente di Previdenza mancante o errato! (BIANCHI LAURA)\r\nDenominazione "
         u"dell'Ente "
         u"di Previdenza mancante! (BIANCHI LAURA)\r\nCodice dell'Ente di Previdenza mancante! (BIANCHI "
         u"LAURA)\r\nImporto dovuto all'Ente di Previdenza mancante! (BIANCHI LAURA)\r\n"_s},
        {"INPS category", 2024,
         [&](claCU& cu) {
             claCUDettaglio& p = d(cu, 1);
             // Both amounts are given, since a contribution without the amount due is a finding of
             // its own, as the case before shows. That leaves the category as the one error.
             p.ImportoINPS = p.ImportoINPS_Dovuto = euro(100);
             p.CodiceFiscaleEP = u"80078750587"_s;
             p.DenominazioneEP = u"INPS"_s;
             p.CodiceEP = u"5"_s;
             p.CodiceCategoriaEP = u"X"_s;
         },
         u"Categoria di appartenenza INPS mancante o errata! (BIANCHI LAURA)\r\n"_s},
        {"causal N", 2024, [&](claCU& cu) { d(cu, 2).Causale = u"N"_s; },
         u"La procedura non gestisce le causali 'N' relative alle attività sportive dilettantistiche! ( "
         u"STUDIO "
         u"ASSOCIATO VERDI)\r\n"_s},
        {"point-6 code of 2024", 2024, [&](claCU& cu) { d(cu, 1).Codice = 24; },
         u"Codice dei dati fiscali (casella 6) errato! (BIANCHI LAURA) Codici ammessi: 2, 4, 6, 8, 9, 13, "
         u"14, 15, "
         u"16, 17, 20, 21, 22, 23, 25, 26\r\n"_s},
        {"2023 takes 15 and 20",
         2023,
         [&](claCU& cu) {
             // 15 and 20 are also in the 2024 list. The admitted codes depend on the income year:
             // 12 is refused for 2019 here, yet the checks themselves assign it for 2020 in the
             // next test.
             d(cu, 1).Codice = 15;
             d(cu, 2).Codice = 20;
         },
         {}},
        {"point-6 code of 2019", 2019, [&](claCU& cu) { d(cu, 1).Codice = 12; },
         u"Codice dei dati fiscali (casella 6) errato! (BIANCHI LAURA)\r\n"_s},
        {"special category of 2024", 2024, [&](claCU& cu) { d(cu, 1).CatParticolari = u" A "_s; },
         u"Codice categoria particolare errato! (vedi tabella G) (BIANCHI LAURA) Codici ammessi: B, C, D, E, "
         u"F, "
         u"G, H, K, L, T1, T2, T3, T4, Z, Z2, Z3, Z4\r\n"_s},
        {"payee's event of 2024", 2024, [&](claCU& cu) { d(cu, 1).EventiEcz = u"3"_s; },
         u"Codice evento eccezionale errato! (BIANCHI LAURA)\r\n"_s},
        {"no checks of the codes before 2016",
         2015,
         [&](claCU& cu) {
             // Neither 99 would be looked up for this year, so a certificate of 2015 passes with
             // both.
             d(cu, 1).Codice = 99;
             d(cu, 1).EventiEcz = u"99"_s;
         },
         {}},
    };
    for (const Caso& c : casi) {
        // A new certificate for each case, because Controlli also completes fields and a shared
        // one would carry them into the next case.
        claCU cu = completo(c.anno);
        c.cambia(cu);
        EXPECT_EQ(cu.Controlli(c.anno), c.atteso) << c.nome;
    }
}

TEST_F(ControlliCU, CompletionsAreTheSameOnASecondRun) {
    claCU cu = completo(2024);
    claCUDettaglio& p = cu.Dettagli.Item(1);
    claCUDettaglio& s = cu.Dettagli.Item(2);
    // Wholly not subject to withholding: no taxable amount needed, the code by VAT and withholding.
    p.ImportoNS = p.ImportoLordo;
    // The professional has neither VAT nor withholding and so gets code 25. The company keeps its
    // 100,00 withheld and has 110,00 of VAT, which leads to 21.
    p.ImponibileRA = p.ImportoRA = {};
    s.ImportoNS = s.ImportoLordo;
    s.ImportoIVA = euro(11000);
    p.Causale = u"Z"_s;
    // The social-security data must be complete, or findings would appear; the checks then fill in
    // the type of relationship and the category, left empty here.
    p.ImportoINPS = p.ImportoINPS_Dovuto = euro(100);
    p.CodiceFiscaleEP = u"80078750587"_s;
    p.DenominazioneEP = u"CASSA"_s;
    p.CodiceEP = u"4"_s;
    // An event code that is admitted for 2024, unlike the 3 of the cases above, and that makes the
    // checks put a note at the start of the annotations.
    p.EventiEcz = u"99"_s;
    const QString primo = cu.Controlli(2024);
    EXPECT_EQ(primo, QString());
    EXPECT_EQ(p.Codice, 25);
    EXPECT_EQ(s.Codice, 21);
    EXPECT_EQ(p.Causale, u"ZO"_s);
    EXPECT_EQ(p.TipoRapportoEP, u"09"_s);
    EXPECT_EQ(p.CodiceCategoriaEP, u"V"_s);
    EXPECT_TRUE(p.Annotazioni.startsWith(u"AA - Tributi sospesi"_s));
    // The user may run the checks again before writing, so completed values must be accepted as
    // they are: "ZO" is not extended a second time and the codes now filled in raise no finding.
    EXPECT_EQ(cu.Controlli(2024), primo);
    EXPECT_EQ(p.Causale, u"ZO"_s);

    // Income year 2020 without VAT or withholding: 12; the exempt-expense detail keeps its code.
    claCU v = completo(2020);
    v.Dettagli.Item(1).ImportoNS = v.Dettagli.Item(1).ImportoLordo;
    v.Dettagli.Item(1).ImportoRA = {};
    // Set before the checks run: the same full exemption that gives detail 1 its code must not
    // overwrite this one.
    v.Dettagli.Item(2).Codice = 8;
    v.Dettagli.Item(2).ImportoNS = v.Dettagli.Item(2).ImportoLordo;
    EXPECT_EQ(v.Controlli(2020), QString());
    EXPECT_EQ(v.Dettagli.Item(1).Codice, 12);
    EXPECT_EQ(v.Dettagli.Item(2).Codice, 8);
}

TEST_F(ControlliCU, AnErrorOfTheChecksIsAFindingAndNothingIsWritten) {
    claCU cu = completo(2024);
    claCUDettaglio& p = cu.Dettagli.Item(1);
    // Two amounts at the top of the 64-bit range, so that adding them overflows. The error must
    // come back as a finding and not leave Controlli as an exception.
    p.ImportoRA = p.ImportoRI = Amount::fromRaw(std::numeric_limits<std::int64_t>::max());
    const QString esito = cu.Controlli(2024);
    EXPECT_TRUE(esito.startsWith(u"Errore: "_s)) << esito.toStdString();
    // The message shown is the finding without its closing CR LF.
    EXPECT_EQ(prompt_->last(), esito.trimmed());

    QTemporaryDir dir;
    // With no Verifica set the writer runs the real checks, meets the same error and gives up.
    EXPECT_FALSE(cu.GeneraCU2025(dir.filePath(u"CU2025.txt"_s), false));
    EXPECT_TRUE(prompt_->texts().contains(
        u"Si sono verificati degli errori nel controllo dei dati da inserire nella dichiarazione."_s));
    // The checks come before the file is opened, so not even an empty one is left behind.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
