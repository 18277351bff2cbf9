// The builders' contract: a builder's job with the selection clauses, sort
// fields, sections and subreport selection the reports use is checked whole and
// prints; an unknown field or formula refuses it with nothing printed; the
// selection text of each kind of clause; the keys and the common formulas.

#include "body/claEnte.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_financial/CostruttoriStampa.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using C = FiltroStampa::Confronto;

// The fixture layout: a list of payment orders with a sort key formula and a
// subreport of the same table.
constexpr char kLayout[] = R"J({"title": "Elenco", "source": {"sql": "SELECT * FROM Mandati"},
  "formulas": {"Intestazione": "\"\"", "Periodo": "\"\"", "Chiave": "ToText({Mandati.Serie}, \"0\") + ToText({Mandati.NumReg}, \"000\")"},
  "sections": [
    {"name": "PH", "kind": "pageHeader", "height": 10,
     "items": [{"value": "{@Intestazione}", "h": 5}, {"value": "{@Periodo}", "y": 5, "h": 5}]},
    {"name": "D", "kind": "detail", "height": 5,
     "items": [{"value": "\"Mandato \" & ToText({Mandati.NumReg}, 0) & \" \" & {Mandati.Descrizione}"}]},
    {"name": "RF", "kind": "reportFooter", "height": 5, "items": [{"subreport": "Serie2"}]}],
  "subreports": {"Serie2": {"source": {"sql": "SELECT * FROM Mandati"},
     "formulas": {"Titolo": "\"\""},
     "sections": [{"name": "RH", "kind": "reportHeader", "height": 5, "items": [{"value": "{@Titolo}"}]},
                  {"name": "D", "kind": "detail", "height": 5,
                   "items": [{"value": "\"Sub \" & ToText({Mandati.NumReg}, 0)"}]}]}}})J";

// One fixture object is built per test, so tests share no rows or files. The path runs from
// costruttore, which composes a job, to pdf, which prints it and reads the text back; the print
// depends on the connection, year and report folder that SetUp puts in the globals.
class CostruttoriStampa : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        scratch_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        ASSERT_TRUE(scratch_->available());
        auto c = scratch_->connect();
        const Dialect& d = c->dialect();
        c->exec(u"CREATE TABLE Mandati (Anno "_s + d.columnType(FieldType::Long) + u", Serie "_s +
                d.columnType(FieldType::Long) + u", NumReg "_s + d.columnType(FieldType::Long) +
                u", Descrizione "_s + d.columnType(FieldType::Text, 50) + u", DataReg "_s +
                d.columnType(FieldType::DateTime) + u")"_s);
        // With the layout's Chiave formula, a series digit and then a three-digit number, these
        // rows get the keys 1001, 1002, 2003, 3004, 1005 and 2006. Order 6 has a null description,
        // so no pattern matches it, yet it is of series 2 and must appear in the subreport.
        const struct {
            int serie, numero;
            const char16_t* descrizione;
            QDate data;
        } righe[] = {{1, 1, u"Affitto", QDate(2024, 1, 10)}, {1, 2, u"Cancelleria", QDate(2024, 2, 10)},
                     {2, 3, u"Utenze", QDate(2024, 3, 10)},  {3, 4, u"Affissioni", QDate(2024, 4, 10)},
                     {1, 5, u"Zavorra", QDate(2024, 5, 10)}, {2, 6, {}, QDate(2024, 6, 10)}};
        for (const auto& r : righe)
            c->exec(
                u"INSERT INTO Mandati (Anno, Serie, NumReg, Descrizione, DataReg) VALUES (2024, ?, ?, ?, ?)"_s,
                {r.serie, r.numero, r.descrizione ? QVariant(QString::fromUtf16(r.descrizione)) : QVariant(),
                 r.data});
        Globale::Run().cnAzienda = std::move(c);
        Globale::Run().AnnoCorrente = 2024;
        Globale::Run().CartellaReport = cartella_.path() + u'/';
        // The file name matches the layout name Elenco set by costruttore. The destructor closes f
        // when SetUp returns, which flushes the layout to disk before a test opens it.
        QFile f(cartella_.filePath(u"Elenco.json"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLayout);
        ragSoc_ = Globale::Ente().RagSoc;
    }
    void TearDown() override {
        Globale::Ente().RagSoc = ragSoc_;
        // The globals outlive the fixture: the connection is released while scratch_ still exists,
        // and the folder is cleared because cartella_ deletes it with the fixture.
        Globale::Run().cnAzienda.reset();
        Globale::Run().AnnoCorrente = 0;
        Globale::Run().CartellaReport.clear();
    }

    // The job run to a PDF: its lines, or none when nothing was written.
    QStringList pdf(const LavoroStampa& l) {
        const QString file = cartella_.filePath(u"stampa.pdf"_s);
        // Removing the previous output makes the file's existence a proof of this run, since a
        // test may print more than once to the same path.
        QFile::remove(file);
        const Stampe::EsitoStampa esito = Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file);
        EXPECT_EQ(esito.eseguita, QFile::exists(file));
        if (!QFile::exists(file)) return {};
        QProcess t;
        t.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        t.waitForFinished(60000);
        QStringList righe;
        // Blank lines are dropped and runs of spaces collapsed, so the expected texts do not
        // depend on column spacing.
        for (const QString& r : QString::fromUtf8(t.readAllStandardOutput()).split(u'\n'))
            if (!r.trimmed().isEmpty()) righe << r.simplified();
        return righe;
    }

    // A fixture builder: the report of the payment orders not of series 3 whose
    // description matches either pattern typed by the user, from the key typed.
    static EsitoCostruttore costruttore(const OpzioniStampa& o, ModoCostruttore) {
        LavoroStampa l;
        l.layout = u"Elenco"_s;
        ComposizioneStampa::FormuleComuni(l, o.Anno);
        // The fourth value is a group: the two Come clauses share group 1 and are joined by Or,
        // while the rest are joined by And. Chiave is compared as text, which sorts like the
        // numbers because the keys here have equal length.
        l.filtri = {{u"Mandati.Anno"_s, o.Anno},
                    {u"Mandati.Serie"_s, 3, C::Diverso},
                    {u"Mandati.Descrizione"_s, o.testo(u"txtModello_0"_s), C::Come, 1},
                    {u"Mandati.Descrizione"_s, o.testo(u"txtModello_1"_s), C::Come, 1},
                    {u"@Chiave"_s, o.testo(u"txtChiave"_s), C::DaIn}};
        l.ordinamento = {u"Mandati.Descrizione"_s};
        // The subreport has its own filters and formulas, so it does not follow the main list: it
        // prints orders 3 and 6 even when the main list shows order 3 alone.
        l.sottoreport[u"Serie2"_s] = {{{u"Mandati.Serie"_s, 2}},
                                      {{u"Titolo"_s, Stampe::Letterale(u"Serie 2"_s)}}};
        l.nuovaPagina[u"D"_s] = false;
        return EsitoCostruttore::Stampa(std::move(l));
    }

    std::unique_ptr<testing_db::ScratchDb> scratch_;
    QTemporaryDir cartella_;
    UseScriptedPrompt prompt_;
    QString ragSoc_;
};

// The leading :: reaches the registry's namespace, because inside the test the bare name means the
// fixture class. Number 23 is not registered here and has to give null.
TEST_P(CostruttoriStampa, ilLavoroDelCostruttorePassaPerIlRegistroEStampa) {
    ::CostruttoriStampa::InUso uso(22, &CostruttoriStampa::costruttore);
    const CostruttoreStampa* c = ::CostruttoriStampa::Trova(22);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(::CostruttoriStampa::Trova(23), nullptr);
    // The name travels as a formula literal with its quotes doubled, and the printed line has to
    // show them single again.
    Globale::Ente().RagSoc = u"Ordine \"Alfa\""_s;
    OpzioniStampa o;
    o.Nome = 22;
    o.Anno = 2024;
    o.testi = {{u"txtModello_0"_s, u"Aff*"_s}, {u"txtModello_1"_s, u"?tenze"_s}, {u"txtChiave"_s, u"2000"_s}};
    EsitoCostruttore e = (*c)(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    int dopo = 0;
    e.lavoro.dopoStampa = [&dopo] { ++dopo; };
    // Series 3 (Affissioni) is left out, Cancelleria and Zavorra match neither
    // pattern, order 1 is below the key; sorted by description.
    EXPECT_EQ(pdf(e.lavoro), (QStringList{u"Ordine \"Alfa\""_s, u"Anno 2024"_s, u"Mandato 3 Utenze"_s,
                                          u"Serie 2"_s, u"Sub 3"_s, u"Sub 6"_s}));
    EXPECT_EQ(dopo, 1);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();

    // Lowering the key from 2000 to 1000 lets in order 1, whose key is 1001. The check skips the
    // heading and period lines, and Affitto precedes Utenze through the sort on description.
    o.testi[u"txtChiave"_s] = u"1000"_s;
    e = (*c)(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(pdf(e.lavoro).mid(2, 2), (QStringList{u"Mandato 1 Affitto"_s, u"Mandato 3 Utenze"_s}));
}

TEST_P(CostruttoriStampa, unCampoUnaFormulaOUnaSezioneSconosciutiRifiutanoIlLavoro) {
    const struct {
        std::function<void(LavoroStampa&)> guasto;
        QString messaggio;
    } casi[] = {
        {[](LavoroStampa& l) {
             l.filtri.push_back({u"Mandati.Inesistente"_s, 1, C::Diverso});
         },
         u"Attenzione, stampa \"Elenco\" non eseguita: il campo \"Mandati.Inesistente\" del filtro non esiste"_s},
        {[](LavoroStampa& l) {
             l.filtri.push_back({u"@Manca"_s, u"x"_s, C::DaIn});
         },
         u"Attenzione, stampa \"Elenco\" non eseguita: il report non prevede la formula \"Manca\" del filtro"_s},
        {[](LavoroStampa& l) {
             // The field exists and is numeric, so the text x fails on type and not on name.
             l.filtri.push_back({u"Mandati.Serie"_s, u"x"_s, C::Come});
         },
         u"Attenzione, stampa \"Elenco\" non eseguita: il valore del filtro sul campo \"Mandati.Serie\" non "
         u"è del "
         u"tipo del campo"_s},
        {[](LavoroStampa& l) { l.ordinamento.push_back(u"Impegni.NumReg"_s); },
         u"Attenzione, stampa \"Elenco\" non eseguita: il report non prevede il campo di ordinamento "
         u"\"Impegni.NumReg\""_s},
        {[](LavoroStampa& l) { l.nuovaPagina[u"GH9"_s] = true; },
         u"Attenzione, stampa \"Elenco\" non eseguita: il report non prevede la sezione \"GH9\""_s},
        {[](LavoroStampa& l) { l.sottoreport[u"Serie2"_s].formule[u"Manca"_s] = u"1"_s; },
         u"Attenzione, stampa \"Elenco\" non eseguita: il sottoreport \"Serie2\" non prevede la formula \"Manca\""_s},
        {[](LavoroStampa& l) {
             // Chiave is a formula of the main report but not of Serie2, so this proves that a
             // subreport's filters are checked against the subreport itself.
             l.sottoreport[u"Serie2"_s].filtri.push_back({u"@Chiave"_s, u"x"_s});
         },
         u"Attenzione, stampa \"Elenco\" non eseguita: il report non prevede la formula \"Chiave\" del filtro"_s},
    };
    for (const auto& k : casi) {
        OpzioniStampa o;
        o.Anno = 2024;
        // A new job for each case keeps the faults from adding up.
        LavoroStampa l = costruttore(o, ModoCostruttore::Anteprima).lavoro;
        k.guasto(l);
        int dopo = 0;
        l.dopoStampa = [&dopo] { ++dopo; };
        prompt_->clear();
        EXPECT_TRUE(pdf(l).isEmpty());
        ASSERT_EQ(prompt_->texts().size(), 1);
        EXPECT_EQ(prompt_->last(), k.messaggio);
        // The after-print step belongs to a print that took place, so a refusal leaves the count
        // at zero.
        EXPECT_EQ(dopo, 0);
    }
}

TEST_P(CostruttoriStampa, ogniClausolaHaIlSuoTesto) {
    auto r = report::Report::open(cartella_.filePath(u"Elenco.json"_s));
    // Numbers go in bare, texts in quotes with inner quotes doubled, dates through DateValue as
    // day/month/year. An empty text may be null or zero-length, so Vuoto tests both; on a number
    // NonVuoto needs just the null test.
    const struct {
        // A clause without a comparison means equality. In the last case the two Serie clauses
        // share group 7 with NumReg between them: they are still gathered into one bracket, placed
        // where the first stood, and NumReg follows it.
        std::vector<FiltroStampa> filtri;
        QString testo;
    } casi[] = {
        {{{u"Mandati.Serie"_s, 3, C::Diverso}}, u"{Mandati.Serie} <> 3"_s},
        {{{u"Mandati.Descrizione"_s, u"A*?\"x\""_s, C::Come}},
         u"{Mandati.Descrizione} Like \"A*?\"\"x\"\"\""_s},
        {{{u"Mandati.Descrizione"_s, {}, C::Vuoto}},
         u"(IsNull({Mandati.Descrizione}) Or {Mandati.Descrizione} = \"\")"_s},
        {{{u"Mandati.NumReg"_s, {}, C::NonVuoto}}, u"Not IsNull({Mandati.NumReg})"_s},
        {{{u"Mandati.DataReg"_s, QDate(2024, 3, 1), C::FinoA}},
         u"{Mandati.DataReg} <= DateValue(\"01/03/2024\")"_s},
        {{{u"@Chiave"_s, u"E001002000000"_s, C::DaIn}}, u"{@Chiave} >= \"E001002000000\""_s},
        {{{u"Mandati.Anno"_s, 2024},
          {u"Mandati.Serie"_s, 1, C::Uguale, 7},
          {u"Mandati.NumReg"_s, 9, C::DaIn},
          {u"Mandati.Serie"_s, 2, C::Uguale, 7}},
         u"{Mandati.Anno} = 2024 AND ({Mandati.Serie} = 1 Or {Mandati.Serie} = 2) AND {Mandati.NumReg} >= 9"_s},
    };
    for (const auto& k : casi) EXPECT_EQ(Stampe::SelezioneFiltri(u"Elenco"_s, k.filtri, r.get()), k.testo);
    // Table positions count from one, which leaves zero to mean that the report does not use the
    // table.
    EXPECT_EQ(Stampe::IndiceTabella(*r, u"Mandati"_s), 1);
    EXPECT_EQ(Stampe::IndiceTabella(*r, u"Impegni"_s), 0);
}

TEST(ComposizioneStampa, chiaviEPeriodo) {
    // Zero-padding makes text order follow number order: 2 and 10 become 002 and 010. The first
    // key has a letter and four groups of three digits, the second three groups of three, the last
    // three groups of two.
    EXPECT_EQ(ComposizioneStampa::ChiaveContoF(u"E"_s, 1, 2, 0, 0), u"E001002000000"_s);
    EXPECT_EQ(ComposizioneStampa::ChiaveCentro(1, 2, 0), u"001002000"_s);
    EXPECT_EQ(ComposizioneStampa::ChiaveContoEP(1, 2, 3), u"010203"_s);
    using F = ComposizioneStampa::FormaPeriodo;
    EXPECT_EQ(ComposizioneStampa::Periodo(2024), u"\"Anno 2024\""_s);
    EXPECT_EQ(ComposizioneStampa::Periodo(2024, F::Dal, QDate(2024, 2, 1)),
              u"\"Anno 2024 - Dal 01/02/2024\""_s);
    EXPECT_EQ(ComposizioneStampa::Periodo(2024, F::FinoAl, QDate(2024, 12, 31)),
              u"\"Anno 2024 - Fino al 31/12/2024\""_s);
    // With a null date the form Al adds nothing, and the year stands alone.
    EXPECT_EQ(ComposizioneStampa::Periodo(2024, F::Al, {}), u"\"Anno 2024\""_s);
    EXPECT_EQ(Stampe::Letterale(u"Ordine \"Alfa\""_s), u"\"Ordine \"\"Alfa\"\"\""_s);
}

// The TEST_P bodies run through this instantiation; the ComposizioneStampa test is a plain TEST
// and needs no database.
INSTANTIATE_TEST_SUITE_P(Kinds, CostruttoriStampa, SORVANE_BOTH_KINDS, KindName());

}  // namespace
