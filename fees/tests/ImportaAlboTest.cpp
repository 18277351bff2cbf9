// The register database as a source of fees and member records: the council
// share split per instalment, the checks that stop a run, the matching of
// members to the registry by fiscal code, the questions asked between subjects
// with no transaction open, and what a stopped run leaves.

#include "common/testing/ScriptedPrompt.h"
#include "fees/ImportaAlbo.h"
#include "fees/tests/QuoteProva.h"

using namespace Qt::StringLiterals;
using prova::cent;
using prova::euro;

namespace {

// A register database file: members, a trainee, a company, their fees and the
// fee parameters of 2024.
class Registro {
  public:
    Registro() {
        percorso_ = dir_.filePath(u"Albo.mdb"_s);
        c_ = db::Connection::open(db::ConnectionOptions::sqlite(percorso_, true));
        for (const char* sql : {
                 "CREATE TABLE FendriGenerali (Nome VARCHAR(50), Valore VARCHAR(50))",
                 "CREATE TABLE titolo (cd_titolo INTEGER, titolo VARCHAR(30))",
                 "CREATE TABLE ragioniere (cd_matr INTEGER, ds_cognome VARCHAR(50), ds_nome VARCHAR(50), "
                 "cd_classe VARCHAR(1), fl_iscritto_elenco BOOLEAN, nr_albo INTEGER, nr_collegio INTEGER, "
                 "nr_elenco INTEGER, nr_sezione INTEGER, Settori VARCHAR(50), fl_recapito VARCHAR(1), "
                 "ds_ind_studio VARCHAR(50), cd_cap_studio VARCHAR(10), ds_comune_studio VARCHAR(50), "
                 "cd_sg_prov_studio VARCHAR(5), nr_tl_studio VARCHAR(40), nr_fax_studio VARCHAR(40), "
                 "ds_ind_res VARCHAR(50), cd_cap_res VARCHAR(10), ds_comune_res VARCHAR(50), "
                 "cd_sg_prov_res VARCHAR(5), nr_tl_res VARCHAR(40), nr_fax_res VARCHAR(40), "
                 "cd_fiscale VARCHAR(16), cd_partita_iva VARCHAR(11), ds_internet VARCHAR(100), "
                 "ds_legalmail VARCHAR(100), dt_iscrizione DATETIME, cd_titolo INTEGER, "
                 "cd_stato_attuale VARCHAR(2), cd_stato_elenco VARCHAR(2))",
                 "CREATE TABLE praticante (cd_matr INTEGER, ds_cognome VARCHAR(50), ds_nome VARCHAR(50), "
                 "cd_sesso VARCHAR(1), cd_classe VARCHAR(1), nr_albo INTEGER, ds_ind_res VARCHAR(50), "
                 "cd_cap_res VARCHAR(10), ds_com_res VARCHAR(50), cd_prov_res VARCHAR(2), "
                 "ds_tel_res VARCHAR(30), cd_fiscale VARCHAR(16), ds_internet VARCHAR(100), "
                 "ds_legalmail VARCHAR(100), nr_sezione INTEGER, Sezione VARCHAR(10), "
                 "cd_stato_corr VARCHAR(2), dt_iscrizione DATETIME)",
                 "CREATE TABLE associati (cd_gruppo INTEGER, ds_descrizione VARCHAR(80), cd_classe VARCHAR(1), "
                 "ds_indirizzo VARCHAR(50), cd_cap VARCHAR(5), ds_localita VARCHAR(50), "
                 "cd_provincia VARCHAR(2), nr_telefono VARCHAR(30), nr_fax VARCHAR(30), "
                 "cd_fiscale VARCHAR(16), cd_iva VARCHAR(11), ds_internet VARCHAR(100), "
                 "ds_legalmail VARCHAR(100), nr_sezione INTEGER, cd_stato_attuale VARCHAR(2), "
                 "dt_iscrizione DATETIME)",
                 "CREATE TABLE quote_dovute (Progressivo INTEGER PRIMARY KEY, cd_matr INTEGER, "
                 "cd_tip_collegio VARCHAR(1), cd_ann_comp VARCHAR(4), tipo INTEGER, dt_scadenza DATETIME, "
                 "ip_quotaEuro BIGINT, quota_pagataEuro BIGINT DEFAULT 0, fl_travaso BOOLEAN DEFAULT 0, "
                 "Causale VARCHAR(100))",
                 "CREATE TABLE quote_param (cd_anno INTEGER, tipo INTEGER, descrizione VARCHAR(30), "
                 "fl_elenco BOOLEAN DEFAULT 0, fl_praticante BOOLEAN DEFAULT 0, fl_stp BOOLEAN DEFAULT 0, "
                 "nr_albo INTEGER DEFAULT 0, fl_mora BOOLEAN DEFAULT 0, quota_nazionaleEuro BIGINT, "
                 "qa_quotaEuro BIGINT, fl_quota_agevolata_cn BOOLEAN DEFAULT 0, max_rata INTEGER)",
             })
            c_->exec(QString::fromUtf8(sql));
        // Type 1: ordinary fees of members; 2: of the special list; 3: trainees; 4: companies.
        parametro(1, false, false, false, 90, 3);
        parametro(2, true, false, false, 0, 0);
        parametro(3, false, true, false, 0, 0);
        parametro(4, false, false, true, 0, 0);
        c_->exec(u"INSERT INTO titolo VALUES (1, 'Rag.')"_s);
    }
    void parametro(int tipo, bool elenco, bool praticante, bool stp, qint64 cn, int rate, bool mora = false) {
        c_->exec(
            u"INSERT INTO quote_param (cd_anno, tipo, descrizione, fl_elenco, fl_praticante, fl_stp, fl_mora, "
            u"quota_nazionaleEuro, max_rata) VALUES (2024, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {tipo, u"Tipo "_s + QString::number(tipo), elenco, praticante, stp, mora,
             QVariant::fromValue(euro(cn)), rate});
    }
    void membro(int matr, const QString& cognome, const QString& cf, bool elenco = false, int giorno = 1) {
        c_->exec(
            u"INSERT INTO ragioniere (cd_matr, ds_cognome, ds_nome, cd_classe, fl_iscritto_elenco, nr_albo, "
            u"nr_collegio, nr_elenco, nr_sezione, Settori, fl_recapito, ds_ind_studio, cd_cap_studio, "
            u"ds_comune_studio, cd_sg_prov_studio, ds_ind_res, cd_cap_res, ds_comune_res, cd_sg_prov_res, "
            u"cd_fiscale, ds_legalmail, dt_iscrizione, cd_titolo, cd_stato_attuale) "
            u"VALUES (?, ?, 'Mario', 'C', ?, 0, ?, ?, ?, 'Edilizia', '', 'Via Studio 1', '001000', 'Roma', "
            u"'RMX', 'Via Casa 2', '00200', 'Tivoli', 'RM', ?, 'pec@x.it', ?, 1, 'IS')"_s,
            {matr, cognome, elenco, 100 + matr, 200 + matr, 300 + matr, cf, QDate(2000, 1, giorno)});
    }
    void quota(int prog, int matr, const QString& classe, int tipo, qint64 importo,
               const QString& causale = u"Quota 2024"_s) {
        c_->exec(
            u"INSERT INTO quote_dovute (Progressivo, cd_matr, cd_tip_collegio, cd_ann_comp, tipo, dt_scadenza, "
            u"ip_quotaEuro, Causale) VALUES (?, ?, ?, '2024', ?, ?, ?, ?)"_s,
            {prog, matr, classe, tipo, QDate(2024, 3, 31), QVariant::fromValue(cent(importo)), causale});
    }
    db::Connection& c() { return *c_; }
    const QString& percorso() const { return percorso_; }

  private:
    QTemporaryDir dir_;
    QString percorso_;
    std::unique_ptr<db::Connection> c_;
};

class ImportaAlboProva : public prova::QuoteProva {
  protected:
    OpzioniImportaAlbo opzioni() const {
        OpzioniImportaAlbo o;
        o.Quote = true;
        o.QuotaCN = true;
        o.Albo = true;
        o.Anno = 2024;
        return o;
    }
    bool iscritti(const OpzioniImportaAlbo& o, const QString& edizione = {}) {
        ImportazioneAlbo i(quote_, albo_.c(), edizione, o);
        return i.ImportaIscrittiAlbo();
    }
    void cliFor(int codice, const QString& nome, const QString& cf, const QString& note = {}) {
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Note) VALUES (?, ?, ?, ?)"_s,
                 {codice, nome, cf, note.isEmpty() ? QVariant() : QVariant(note)});
    }
    QStringList cliForDi(const QString& cf) {
        QStringList out;
        db::Query q = c().query(u"SELECT Codice, RagSoc FROM CliFor WHERE CodFisc = ? ORDER BY Codice"_s, {cf});
        while (q.next()) out << QString::number(q.integer(u"Codice"_s)) + u' ' + q.text(u"RagSoc"_s);
        return out;
    }
    // The work set as "CliFor:Progressivo Importo/ImportoCN" texts, amounts in cents.
    QStringList righe() const {
        QStringList out;
        for (const RigaQuota& r : quote_.Righe())
            out << QString::number(r.CliFor.value_or(0)) + u':' + QString::number(r.Progressivo.value_or(0)) +
                       u' ' + QString::number(r.Importo.value_or(Amount()).raw() / 100) + u'/' +
                       QString::number(r.ImportoCN.value_or(Amount()).raw() / 100);
        return out;
    }

    Registro albo_;
    InsiemeQuote quote_;
};

const QString kConferma = u"Confermi l'importazione degli Iscritti e delle quote da Albo?"_s;
const QString kCF1 = u"RSSMRA80A01H501U"_s;
const QString kCF2 = u"BNCLGU80A01H501X"_s;

using ImportaQuoteAlbo = ImportaAlboProva;

TEST_P(ImportaQuoteAlbo, CouncilShareSplitPerInstalmentAndTheChecksThatStopTheRun) {
    struct Caso {
        const char* nome;
        qint64 importo, quotaCN;  // cents
        int rate;
        bool mora;
        QString messaggio;  // empty: the fee is read
        QString riga;
    };
    const std::vector<Caso> casi = {
        {"split", 4000, 9000, 3, false, {}, u"1 1000/3000"_s},
        {"not divisible", 4000, 10000, 3, false,
         u"Non riesco a determinare la rateizzazione per la quota al Consiglio Nazionale!"_s, {}},
        {"fee below share", 2000, 2500, 1, false,
         u"Attenzione, l'importo della quota da importare (€ 20,00) è inferiore alla quota del Consiglio "
         u"Nazionale (€ 25,00)!"_s,
         {}},
        {"late fee unsplit", 4000, 9000, 3, true, {}, u"1 4000/0"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        Registro albo;
        albo.c().exec(u"DELETE FROM quote_param WHERE tipo = 1"_s);
        albo.c().exec(
            u"INSERT INTO quote_param (cd_anno, tipo, fl_mora, quota_nazionaleEuro, max_rata) "
            u"VALUES (2024, 1, ?, ?, ?)"_s,
            {k.mora, QVariant::fromValue(cent(k.quotaCN)), k.rate});
        albo.membro(7, u"Rossi"_s, kCF1);
        albo.quota(1, 7, u"C"_s, 1, k.importo);
        c().exec(u"DELETE FROM CliFor"_s);
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        ImportazioneAlbo i(quote_, albo.c(), {}, opzioni());
        const bool ok = i.ImportaIscrittiAlbo();
        EXPECT_EQ(ok, k.messaggio.isEmpty());
        if (k.messaggio.isEmpty()) {
            // The code is the next one of the registry, whatever the cases before took.
            ASSERT_EQ(righe().size(), 1);
            EXPECT_EQ(righe()[0].section(u':', 1), k.riga);
            EXPECT_EQ(cliForDi(kCF1), QStringList{righe()[0].section(u':', 0, 0) + u" Rossi Mario"_s});
        } else {
            EXPECT_EQ(prompt->last(), k.messaggio);
            EXPECT_TRUE(quote_.Vuoto());
            EXPECT_TRUE(cliForDi(kCF1).isEmpty());  // the member is not written
        }
    }
}

TEST_P(ImportaQuoteAlbo, TheSameFeeTwiceAndTheReducedShare) {
    // Two parameter rows of one year and type return the fee twice.
    albo_.membro(7, u"Rossi"_s, kCF1);
    albo_.quota(1, 7, u"C"_s, 1, 4000);
    albo_.c().exec(
        u"INSERT INTO quote_param (cd_anno, tipo, descrizione, quota_nazionaleEuro, max_rata) "
        u"VALUES (2024, 1, 'Doppia', 0, 0)"_s);
    {
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        EXPECT_FALSE(iscritti(opzioni()));
        EXPECT_EQ(prompt->last(), u"Attenzione, errore nella selezione quote! (666)"_s);
        EXPECT_TRUE(quote_.Vuoto());
    }
    // The reduced share, when switched on, replaces the council's share.
    albo_.c().exec(u"DELETE FROM quote_param WHERE descrizione = 'Doppia'"_s);
    albo_.c().exec(
        u"UPDATE quote_param SET fl_quota_agevolata_cn = -1, qa_quotaEuro = ?, max_rata = 1 WHERE tipo = 1"_s,
        {QVariant::fromValue(euro(15))});
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(iscritti(opzioni()));
    EXPECT_EQ(righe(), QStringList{u"1:1 2500/1500"_s});
    // Already collected fees are left out unless asked for; an amount filter keeps only its fees.
    albo_.quota(2, 7, u"C"_s, 1, 6000);
    albo_.c().exec(u"UPDATE quote_dovute SET quota_pagataEuro = ip_quotaEuro WHERE Progressivo = 1"_s);
    auto o = opzioni();
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(iscritti(o));
    EXPECT_EQ(righe(), QStringList{u"1:2 4500/1500"_s});
    o.QuoteRiscosse = true;
    o.Importo = euro(40);
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(iscritti(o));
    EXPECT_EQ(righe(), QStringList{u"1:1 2500/1500"_s});
}

using ImportaIscrittiAlbo = ImportaAlboProva;

TEST_P(ImportaIscrittiAlbo, TwoRecordsOfOneFiscalCodeAndTheExcludedNote) {
    albo_.membro(7, u"Rossi"_s, kCF1);
    albo_.quota(1, 7, u"C"_s, 1, 4000);
    cliFor(10, u"Rossi Mario"_s, kCF1);
    cliFor(12, u"Rossi Mario"_s, kCF1);
    {
        // Not updating: no question, the fees go to the lower code, nothing written.
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        EXPECT_TRUE(iscritti(opzioni()));
        EXPECT_EQ(prompt->texts(), QStringList{kConferma});
        EXPECT_EQ(righe(), QStringList{u"10:1 1000/3000"_s});
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor WHERE NumIscrizione IS NOT NULL AND NumIscrizione <> 0"_s), 0);
    }
    {
        // Updating: the question; Yes updates the higher code, which gets the fees.
        auto o = opzioni();
        o.Aggiorna = true;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes).answer(Answer::Yes);
        EXPECT_TRUE(iscritti(o));
        ASSERT_EQ(prompt->shown().size(), 2u);
        EXPECT_TRUE(prompt->shown()[1].text.startsWith(u"Troppe anagrafiche trovate per Rossi Mario - "_s + kCF1 +
                                                        u"\nConfermi l'aggiornamento?"_s));
        EXPECT_EQ(prompt->shown()[1].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(prompt->shown()[1].predefinita, Answer::Cancel);
        EXPECT_EQ(righe(), QStringList{u"12:1 1000/3000"_s});
        EXPECT_EQ(conta(u"SELECT NumIscrizione FROM CliFor WHERE Codice = 12"_s), 107);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor WHERE Codice = 10 AND NumIscrizione <> 0"_s), 0);
        EXPECT_EQ(c().scalar(u"SELECT Indirizzo FROM CliFor WHERE Codice = 12"_s).toString(), u"Via Studio 1"_s);
        EXPECT_EQ(c().scalar(u"SELECT Cap FROM CliFor WHERE Codice = 12"_s).toString(), u"00100"_s);
        EXPECT_EQ(c().scalar(u"SELECT TitoloOnorifico FROM CliFor WHERE Codice = 12"_s).toString(), u"Rag."_s);
    }
    {
        // A record whose note holds the word in any case is never matched: a new record is made.
        c().exec(u"UPDATE CliFor SET Note = 'Da non aggiornare: noaggalbo' WHERE CodFisc = ?"_s, {kCF1});
        auto o = opzioni();
        o.Recapito = 2;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        EXPECT_TRUE(iscritti(o));
        EXPECT_EQ(cliForDi(kCF1),
                  (QStringList{u"10 Rossi Mario"_s, u"12 Rossi Mario"_s, u"13 Rossi Mario"_s}));
        EXPECT_EQ(righe(), QStringList{u"13:1 1000/3000"_s});
        EXPECT_EQ(c().scalar(u"SELECT Localita FROM CliFor WHERE Codice = 13"_s).toString(), u"Tivoli"_s);
    }
}

TEST_P(ImportaIscrittiAlbo, CancelAtTheSecondMemberKeepsTheFirstAndARerunAddsNoneTwice) {
    albo_.membro(7, u"Rossi"_s, kCF1, false, 1);
    albo_.membro(8, u"Bianchi"_s, kCF2, false, 2);
    albo_.quota(1, 7, u"C"_s, 1, 4000);
    albo_.quota(2, 8, u"C"_s, 1, 4000);
    cliFor(20, u"Bianchi Luigi"_s, kCF2);
    auto o = opzioni();
    o.Aggiorna = true;
    {
        UseScriptedPrompt prompt;
        // The confirmation, then the name question of the second member: Cancel.
        prompt->answer(Answer::Yes).answer(Answer::Cancel);
        EXPECT_FALSE(iscritti(o));
        EXPECT_TRUE(prompt->last().startsWith(u"Anagrafica non corrisponente: \nBianchi Mario [Albo] \n"
                                              u"Bianchi Luigi [Sorvane]\nConfermi l'aggiornamento?"_s));
        EXPECT_EQ(cliForDi(kCF1), QStringList{u"21 Rossi Mario"_s});
        EXPECT_EQ(conta(u"SELECT NumIscrizione FROM CliFor WHERE Codice = 21"_s), 107);
        EXPECT_EQ(cliForDi(kCF2), QStringList{u"20 Bianchi Luigi"_s});
        EXPECT_TRUE(quote_.Vuoto());
    }
    UseScriptedPrompt prompt;
    // Again: the first is found by its fiscal code; No skips the second.
    prompt->answer(Answer::Yes).answer(Answer::No);
    EXPECT_TRUE(iscritti(o));
    EXPECT_EQ(cliForDi(kCF1), QStringList{u"21 Rossi Mario"_s});
    EXPECT_EQ(cliForDi(kCF2), QStringList{u"20 Bianchi Luigi"_s});
    EXPECT_EQ(righe(), QStringList{u"21:1 1000/3000"_s});
}

TEST_P(ImportaIscrittiAlbo, SpecialListTraineesCompaniesAndABadRegister) {
    albo_.membro(9, u"Verdi"_s, kCF1, true);
    {
        // The special list in an unsectioned edition: the list's number and its flags.
        auto o = opzioni();
        o.Albo = false;
        o.Elenco = true;
        o.Quote = false;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        EXPECT_TRUE(iscritti(o, u"albogeometri"_s));
        EXPECT_EQ(prompt->texts(), QStringList{u"Confermi l'importazione degli Iscritti da Albo?"_s});
        db::Query q = c().query(
            u"SELECT NumIscrizione, FlIscrittoAlbo, FlIscrittoElenco, FlIscrittoPraticanti FROM CliFor "
            u"WHERE CodFisc = ?"_s,
            {kCF1});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(u"NumIscrizione"_s), 209);
        EXPECT_EQ((std::vector<bool>{q.flag(u"FlIscrittoAlbo"_s), q.flag(u"FlIscrittoElenco"_s),
                                     q.flag(u"FlIscrittoPraticanti"_s)}),
                  (std::vector<bool>{false, true, false}));
        // A sectioned edition numbers by section.
        o.Aggiorna = true;
        prompt->answer(Answer::Yes);
        EXPECT_TRUE(iscritti(o, u"alboingegneri"_s));
        EXPECT_EQ(conta(u"SELECT NumIscrizione FROM CliFor WHERE CodFisc = ?"_s, {kCF1}), 309);
    }
    {
        // A trainee with a fee.
        albo_.c().exec(
            u"INSERT INTO praticante (cd_matr, ds_cognome, ds_nome, cd_sesso, cd_classe, nr_albo, ds_com_res, "
            u"cd_fiscale, cd_stato_corr, dt_iscrizione) VALUES (31, 'Neri', 'Ugo', 'M', 'P', 0, 'Roma', ?, "
            u"'IS', ?)"_s,
            {kCF2, QDate(2020, 1, 1)});
        albo_.quota(5, 31, u"P"_s, 3, 5000);
        auto o = opzioni();
        o.Albo = false;
        o.Praticanti = true;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        ImportazioneAlbo i(quote_, albo_.c(), {}, o);
        EXPECT_TRUE(i.ImportaPraticantiAlbo());
        EXPECT_EQ(prompt->texts(), QStringList{u"Confermi l'importazione dei Praticanti e delle quote da Albo?"_s});
        db::Query q = c().query(
            u"SELECT Codice, TitoloOnorifico, NumIscrizione, FlIscrittoPraticanti FROM CliFor WHERE CodFisc = ?"_s,
            {kCF2});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(u"TitoloOnorifico"_s), u"Egregio"_s);
        EXPECT_EQ(q.integer(u"NumIscrizione"_s), 31);
        EXPECT_TRUE(q.flag(u"FlIscrittoPraticanti"_s));
        EXPECT_EQ(righe(), QStringList{QString::number(q.integer(u"Codice"_s)) + u":5 5000/0"_s});
    }
    {
        // A company with no fiscal code: the message, and nothing of it remains.
        albo_.c().exec(
            u"INSERT INTO associati (cd_gruppo, ds_descrizione, cd_fiscale, cd_stato_attuale, dt_iscrizione) "
            u"VALUES (41, 'Studio Associato', '  ', 'IS', ?)"_s,
            {QDate(2021, 1, 1)});
        const qint64 prima = conta(u"SELECT COUNT(*) FROM CliFor"_s);
        auto o = opzioni();
        o.Albo = false;
        o.STP = true;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        ImportazioneAlbo i(quote_, albo_.c(), {}, o);
        EXPECT_FALSE(i.ImportaSTPAlbo());
        EXPECT_EQ(prompt->last(),
                  u"Attenzione: codice fiscale errato o non inserito su Albo per la STP [Studio Associato]"_s);
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), prima);
        EXPECT_TRUE(quote_.Vuoto());
    }
    {
        // A register without the trainees' table: the error names it, nothing kept.
        albo_.c().exec(u"DROP TABLE praticante"_s);
        auto o = opzioni();
        o.Albo = false;
        o.Praticanti = true;
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        ImportazioneAlbo i(quote_, albo_.c(), {}, o);
        EXPECT_FALSE(i.ImportaPraticantiAlbo());
        EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
        EXPECT_TRUE(prompt->last().contains(u"praticante"_s));
        EXPECT_TRUE(quote_.Vuoto());
    }
}

TEST_P(ImportaIscrittiAlbo, TheWordChoosesMembersNotTheirFees) {
    albo_.membro(7, u"Rossi"_s, kCF1, false, 1);
    albo_.membro(8, u"Bianchi"_s, kCF2, false, 2);
    albo_.quota(1, 7, u"C"_s, 1, 4000, u"Quota ORDINARIA 2024"_s);
    albo_.quota(2, 7, u"C"_s, 1, 6000, u"Mora 50%"_s);
    albo_.quota(3, 8, u"C"_s, 1, 4000, u"Altro"_s);
    auto o = opzioni();
    o.SoloConQuote = true;
    o.Parola = u"ordinaria"_s;
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(iscritti(o));
    EXPECT_EQ(righe(), (QStringList{u"1:1 1000/3000"_s, u"1:2 3000/3000"_s}));
    EXPECT_TRUE(cliForDi(kCF2).isEmpty());
    // A wildcard typed is taken literally; an empty word is refused before anything.
    o.Parola = u"50%"_s;
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(iscritti(o));
    EXPECT_EQ(righe().size(), 2);
    o.Parola = u"  "_s;
    EXPECT_FALSE(iscritti(o));
    EXPECT_EQ(prompt->last(), u"Attenzione, parola da ricercare non specificata!"_s);
}

INSTANTIATE_TEST_SUITE_P(Tipi, ImportaQuoteAlbo, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
INSTANTIATE_TEST_SUITE_P(Tipi, ImportaIscrittiAlbo, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
