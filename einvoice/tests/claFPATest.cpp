/*
 * Pins what the invoice model promises: the keys of its collections, the descriptions of document
 * types, the send code and the year folders. The first three work on plain objects and values. The
 * folder case first sets up a test run and a scripted prompt, because the expected paths start
 * from the run's root folder and a missing year is reported to the user.
 */
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "einvoice/DescrizioneTipoDocumento.h"
#include "einvoice/claFPA.h"

#include <gtest/gtest.h>

#include <QDir>
#include <stdexcept>

using namespace Qt::StringLiterals;

TEST(claFPA, KeysOfTheCollections) {
    // The next key comes from a counter and not from the number of records: after the deletion two
    // are left, yet the new one is R00004.
    claFPADettagli righe;
    EXPECT_EQ(righe.AddNew(), u"R00001"_s);
    EXPECT_EQ(righe.AddNew(), u"R00002"_s);
    EXPECT_EQ(righe.AddNew(), u"R00003"_s);
    righe.Delete(u"R00002"_s);
    EXPECT_EQ(righe.AddNew(), u"R00004"_s);  // numbers are never reused
    // Positions start at 1 and close up after a deletion: R00001, R00003, R00004, so position 2 is
    // R00003.
    EXPECT_EQ(righe.Item(2).ID(), u"R00003"_s);
    EXPECT_EQ(righe.Count(), 3);

    // Attachments have keys without the R, and emptying the collection does not restart their
    // counter.
    claFPAAllegati allegati;
    EXPECT_EQ(allegati.AddNew(), u"00001"_s);
    EXPECT_EQ(allegati.AddNew(), u"00002"_s);
    allegati.RemoveAll();
    EXPECT_EQ(allegati.AddNew(), u"00003"_s);

    // Each of the other collections of a document keys its own records the same way.
    claFPA f;
    claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
    EXPECT_EQ(d.ID(), u"R00001"_s);
    EXPECT_EQ(d.DettagliIVA.AddNew(), u"R00001"_s);
    EXPECT_EQ(d.Pagamenti.AddNew(), u"R00001"_s);
    EXPECT_EQ(d.Contratti.AddNew(), u"R00001"_s);

    // The key is written once.
    d.ID(u"R00009"_s);
    EXPECT_EQ(d.ID(), u"R00001"_s);
    // An unknown key or position fails: no empty record comes back.
    EXPECT_THROW(righe.Item(u"R00002"_s), std::out_of_range);
    // Three records are left, so 4 is the first position past the end.
    EXPECT_THROW(righe.Item(4), std::out_of_range);
    EXPECT_THROW(righe.Delete(u"R00099"_s), std::out_of_range);
}

TEST(claFPA, DocumentTypeDescriptions) {
    EXPECT_EQ(Condivisa::DescrizioneTipoDocumento(u"TD01"_s), u"Fattura"_s);
    // The literal is split after \x99 because a hex escape takes in as many hex digits as follow,
    // and the e of "estero" is one. The same holds for the a of "autofattura" below.
    EXPECT_EQ(Condivisa::DescrizioneTipoDocumento(u"TD17"_s),
              QString::fromUtf8("Integrazione/autofattura per acquisto servizi dall\xE2\x80\x99"
                                "estero"));
    // Typographic quotes and the two blanks on each side of "o".
    EXPECT_EQ(Condivisa::DescrizioneTipoDocumento(u"TD20"_s),
              QString::fromUtf8("Da \xE2\x80\x9C"
                                "autofattura\xE2\x80\x9D ad \xE2\x80\x9C"
                                "autofattura per regolarizzazione e integrazione delle fatture (ex art.6 c.8 "
                                "d.lgs. 471/97  o  art.46 c.5 D.L. 331/93)\xE2\x80\x9D"));
    EXPECT_EQ(Condivisa::DescrizioneTipoDocumento(u"TD29"_s),
              u"Comunicazione per omessa o irregolare fatturazione"_s);
    // The match is exact: an unlisted code, lower case, an empty text and a trailing blank all
    // give the asterisks.
    for (const QString& c : {u"TD07"_s, u"td01"_s, u""_s, u"TD01 "_s})
        EXPECT_EQ(Condivisa::DescrizioneTipoDocumento(c), u"***"_s) << c.toStdString();
}

TEST(claFPA, SendCode) {
    // The code has five characters. From 100000 on, a letter stands for the tens of thousands, K
    // for 10 up to Z for 25: 115000 is 11 and 5000, hence L5000. 260000 would need a letter after
    // Z, so it gives an empty code, as do zero and negative numbers.
    const struct {
        int progressivo;
        const char* codice;
    } casi[] = {{42, "00042"},     {99999, "99999"}, {100000, "K0000"}, {105001, "K5001"}, {115000, "L5000"},
                {259999, "Z9999"}, {260000, ""},     {0, ""},           {-3, ""}};
    for (const auto& c : casi) {
        claFPA f;
        f.ProgressivoInvio = c.progressivo;
        EXPECT_EQ(f.GetInvio(), QString::fromLatin1(c.codice)) << c.progressivo;
    }
}

TEST(claFPA, YearFolders) {
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    claFPA f;
    // Anno is still unset here: the answer is an empty path and a message, not a folder without a
    // year.
    EXPECT_EQ(f.PathAttive(), QString());
    EXPECT_EQ(prompt->last(), u"Anno non valorizzato"_s);

    f.Anno = 2025;
    const QString radice = Globale::Run().CartellaRadice;
    EXPECT_EQ(f.PathAttive(), radice + u"FPA/Attive/2025/"_s);
    EXPECT_EQ(f.PathPassive(), radice + u"FPA/Passive/2025/"_s);
    // Asking for a path is expected to leave its folder on disk, with no separate call to create
    // it.
    EXPECT_TRUE(QDir(radice + u"FPA/Attive/2025"_s).exists());
    EXPECT_TRUE(QDir(radice + u"FPA/Passive/2025"_s).exists());
    EXPECT_EQ(f.PathAttive(), radice + u"FPA/Attive/2025/"_s);  // an existing folder is fine
}
