// The transparency dataset: a contract with a foreign awardee and a group with
// roles validates against the authority's schema with its amounts; bad fields
// and data errors are refused before anything is written.

#include "registers/DataSetAppalti.h"
#include "registers/tests/ContrattiProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Adds the parties and the participant rows that the dataset reads beside the contract, and a set
// of header data that passes the field checks.
class DataSetAppaltiTest : public prova::ContrattiProva {
  protected:
    // The defaults describe an Italian party; a foreign one passes its own province and country,
    // as Gamma does with "EE" and "DE".
    void parte(int codice, const char* nome, const char* cf, const char* prov = "RM",
               const char* paese = "IT") {
        db::RecordWriter(c(), u"CliFor"_s)
            .set(u"Codice"_s, codice)
            .set(u"RagSoc"_s, QString::fromUtf8(nome))
            .set(u"CodFisc"_s, QString::fromLatin1(cf))
            .set(u"Provincia"_s, QString::fromLatin1(prov))
            .set(u"IdPaese"_s, QString::fromLatin1(paese))
            .insert();
    }
    // Writes one child row of contract id; the two flags are independent of each other, and ruolo
    // may be empty for a party outside a group.
    void banda(int id, int cliFor, const char* ruolo, bool partecipante, bool aggiudicatario) {
        c().exec(
            u"INSERT INTO ContrattiCigCliFor (IdCIG, CliFor, Ruolo, FlPartecipante, FlAggiudicatario) "
            u"VALUES (?, ?, ?, ?, ?)"_s,
            {id, cliFor, QString::fromLatin1(ruolo), partecipante ? 1 : 0, aggiudicatario ? 1 : 0});
    }
    // A complete header: Controlla returns no message for it with one contract, so a test can
    // spoil a single field and know which one caused the refusal.
    DatiDataSetAppalti dati() const {
        DatiDataSetAppalti d;
        d.Anno = 2024;
        d.DenominazioneEnte = u"Comune di Prova"_s;
        d.CodiceFiscaleEnte = u"80012345678"_s;
        d.Titolo = u"Pubblicazione legge 190"_s;
        d.Abstract = u"Elenco CIG 2024"_s;
        d.Url = u"https://ente.example/DatasetAppalti2024.xml"_s;
        d.DataIns = QDate(2025, 1, 20);
        d.DataAgg = QDate(2025, 1, 21);
        return d;
    }
};

TEST_P(DataSetAppaltiTest, ForeignAwardeeAndGroupValidate) {
    parte(10, "Alfa Srl", "01234567897");
    parte(11, "Beta Spa", "09876543217");
    // The country and the code are stored apart; the document is expected to join them, "DE" and
    // "123456789" giving DE123456789.
    parte(12, "Gamma GmbH", "123456789", "EE", "DE");
    const int a = contratto(u"A000000001"_s, 10, euro("1506.09"));
    // Fills what contratto() leaves out and the builder reports when missing: net amount,
    // procedure and description. RuoloCliFor '02' gives the main supplier its role in the group.
    c().exec(
        u"UPDATE ContrattiCIG SET ImportoNetto = ?, ImportoLiquidato = ?, SceltaContraente = '01', "
        u"RuoloCliFor = '02', Descrizione = 'Servizio pulizie' WHERE IdCIG = ?"_s,
        {QVariant::fromValue(euro("1234.5")), QVariant::fromValue(euro("1000.01")), a});
    // Beta takes part with role 01, which together with the supplier's 02 forms the group; Gamma
    // is an awardee without a role and stays outside it.
    banda(a, 11, "01", true, false);
    banda(a, 12, "", false, true);
    QString errori;
    auto doc = DataSetAppalti::Costruisci(c(), {a}, dati(), errori);
    EXPECT_EQ(errori, QString());
    QString esito;
    EXPECT_TRUE(DataSetAppalti::Valida(doc.get(), esito)) << esito.toStdString();
    const QString testo = QString::fromUtf8(DataSetAppalti::Testo(doc.get()));
    // The award amount is the net 1234.5, written with two decimals, and not the gross 1506.09.
    // Matching the tags as well keeps a longer number from passing.
    EXPECT_TRUE(testo.contains(u"<importoAggiudicazione>1234.50</importoAggiudicazione>"_s))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"<importoSommeLiquidate>1000.01</importoSommeLiquidate>"_s));
    EXPECT_TRUE(testo.contains(u"<identificativoFiscaleEstero>DE123456789</identificativoFiscaleEstero>"_s));
    EXPECT_TRUE(testo.contains(u"<raggruppamento>"_s));
    EXPECT_TRUE(testo.contains(u"<ruolo>02-MANDATARIA</ruolo>"_s));
    EXPECT_TRUE(testo.contains(u"<ruolo>01-MANDANTE</ruolo>"_s));
    EXPECT_FALSE(testo.contains(u"aggiudicatarioRaggruppamento"_s));  // no band awardee has a role
    EXPECT_TRUE(testo.contains(u"<sceltaContraente>01-PROCEDURA APERTA</sceltaContraente>"_s));
}

TEST_P(DataSetAppaltiTest, RefusedFieldsAndDataErrors) {
    DatiDataSetAppalti d = dati();
    // The check is case sensitive on the extension: the same address ending in .xml is accepted
    // further down.
    d.Url = u"https://ente.example/DatasetAppalti2024.XML"_s;
    EXPECT_EQ(DataSetAppalti::Controlla(d, 1), u"Attenzione, URL non formattato correttamente!"_s);
    // Here the extension is right and the blank inside the name alone causes the refusal.
    d.Url = u"https://ente.example/Dataset Appalti.xml"_s;
    EXPECT_EQ(DataSetAppalti::Controlla(d, 1), u"Attenzione, URL non formattato correttamente!"_s);
    // The second argument is the number of selected contracts; valid header data does not help
    // when it is 0.
    EXPECT_EQ(DataSetAppalti::Controlla(dati(), 0), u"Attenzione, non ci sono contratti nella selezione!"_s);
    EXPECT_EQ(DataSetAppalti::Controlla(dati(), 1), QString());

    // No procedure, no net amount, a party without fiscal code: listed, not ended.
    parte(10, "Alfa Srl", "");
    // contratto() sets neither procedure, net amount nor description, and party 10 has an empty
    // fiscal code, so one contract yields four errors. Finding them all in errori shows that the
    // first one does not stop the building.
    const int a = contratto(u"A000000002"_s, 10, euro("100"));
    QString errori;
    auto doc = DataSetAppalti::Costruisci(c(), {a}, dati(), errori);
    EXPECT_TRUE(errori.contains(u"Scelta contraente non inserita per il CIG A000000002\r\n"_s));
    EXPECT_TRUE(errori.contains(u"Importo netto non inserito per il CIG A000000002\r\n"_s));
    EXPECT_TRUE(errori.contains(u"Codice fiscale non inserito per l'anagrafica ["_s)) << errori.toStdString();
    EXPECT_TRUE(errori.contains(u"Descrizione non inserita per il CIG A000000002"_s));

    // Saving the same year twice must leave one row. MAX(Url) lets the query read the address
    // together with the count without grouping.
    DataSetAppalti::SalvaRiga(c(), dati());
    DataSetAppalti::SalvaRiga(c(), dati());
    db::Query q = c().query(u"SELECT COUNT(*), MAX(Url) FROM DataSetAppalti WHERE Anno = 2024"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), dati().Url);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DataSetAppaltiTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
