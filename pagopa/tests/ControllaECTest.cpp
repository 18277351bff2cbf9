// The check of a bank statement against the reported payments: the identifier
// and IUV found in a description, the notes of each movement, the rows skipped
// before the first movement, the settings written back into the note and the
// posting of the matching movements.

#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "pagopa/ControlloEstrattoConto.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/tests/PagoPAProva.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

TEST(ControllaEC, IdentifierAndIuvOfADescription) {
    PagoPA::ImpostazioniEC imp;
    bool trovato = false;
    // The lambda holds imp by reference, so the markers changed further down apply to the later
    // calls. Each call also rewrites trovato, which must be read before the next one.
    const auto id = [&](const QString& d, const QString& importo = {}) {
        return PagoPA::IdentificativoDaDescrizione(d, imp.MarcatoriInizio(), imp.MarcatoriFine(), importo,
                                                   trovato);
    };
    // The blank inside the identifier is dropped, joining 2024-01-15 and ABCDEFGH-0001, and the
    // text is cut at TRN. Banks may break a long identifier with a blank, so a blank alone cannot
    // be the end.
    EXPECT_EQ(id(u"BONIFICO A VOSTRO FAVORE /URI/2024-01-15 ABCDEFGH-0001 TRN 9988776655 COMM 0,00"_s),
              u"2024-01-15ABCDEFGH-0001"_s);
    EXPECT_TRUE(trovato);
    // The start marker is also accepted without its slashes, and the bank's text after the
    // identifier is left out.
    EXPECT_EQ(id(u"ACCREDITO URI FL-2024-0002   ORD. BANCA"_s), u"FL-2024-0002"_s);
    // An /RFB/ reference is no flow identifier: the result is empty and trovato tells that no
    // start marker was met.
    EXPECT_EQ(id(u"ACCREDITO /RFB/ 01234567890123456"_s), QString());
    EXPECT_FALSE(trovato);
    // "[IMPORTO]" among the end markers cuts before the movement's own amount.
    imp.FinURI = u"[IMPORTO]|"_s;
    // The placeholder is replaced by the amount passed in, here 150,00, so the cut falls before it
    // and "150,00 EUR" does not end up in the identifier.
    EXPECT_EQ(id(u"/URI/FLUSSO-00001 150,00 EUR"_s, u"150,00"_s), u"FLUSSO-00001"_s);
    // Start markers of the note replace the defaults.
    imp.IniURI = u"RIF:"_s;
    // The /URI/ that comes first is now ignored. TRN still ends the identifier, although FinURI
    // was set above and this call passes no amount.
    EXPECT_EQ(id(u"/URI/XXXXXXXXXXXX RIF:FLUSSO-77 TRN"_s), u"FLUSSO-77"_s);

    // The blank after the marker is skipped and the reading stops at the blank before DEL.
    EXPECT_EQ(PagoPA::IUVDaDescrizione(u"SEPA /RFB/ 01234567890123456 DEL 01/02"_s, imp.MarcatoriIUV()),
              u"01234567890123456"_s);
    // Only digits are taken: the X ends the IUV and leaves 12345. No length is required here; the
    // statement check decides later whether so short a value is of use.
    EXPECT_EQ(PagoPA::IUVDaDescrizione(u"SEPA /RFB/12345X"_s, imp.MarcatoriIUV()), u"12345"_s);
}

// The note is shared with other options, so the update may touch nothing but the column tags. No
// database is needed, because the function works on the text alone.
TEST(ControllaEC, ColumnTagsAreWrittenInPlace) {
    PagoPA::ImpostazioniEC imp;
    imp.colData = 2;
    imp.colImporto = 14;
    imp.colDescrizione = 3;
    imp.colProvvisorio = 5;
    // colData goes from 1 to 2 and colImporto from 9 to 14 where they stand, even though the
    // second grows by a digit. colDescrizione was missing and is added at the end. With false as
    // last argument, colProvvisorio is not written.
    EXPECT_EQ(
        PagoPA::ImpostazioniEC::NotaAggiornata(
            u"DelScadute <colData>1<colImporto>9 EscludiIUV<iniRFB>/RFB/|/XYZ/<finURI> CRO NoTastoInvia"_s,
            imp, false),
        u"DelScadute <colData>2<colImporto>14 EscludiIUV<iniRFB>/RFB/|/XYZ/<finURI> CRO NoTastoInvia"
        u"<colDescrizione>3"_s);
    // The outer blanks are trimmed and the four missing tags are appended in a fixed order,
    // colProvvisorio included because the last argument is true.
    EXPECT_EQ(PagoPA::ImpostazioniEC::NotaAggiornata(u" NoVersamenti "_s, imp, true),
              u"NoVersamenti<colData>2<colImporto>14<colDescrizione>3<colProvvisorio>5"_s);
}

// The fixture for the checks that need tables: it stores the settings note, registers the fake
// posting and writes the statements to a temporary folder.
class ControllaECDb : public prova::PagoPAProva {
  protected:
    void SetUp() override {
        PagoPAProva::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(dir_.isValid());
        // The note has no colData tag on purpose. The test sets that column itself and later looks
        // for it in the stored note.
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPA', '1', ?)"_s,
                 {u"DelScadute <colImporto>3<colDescrizione>2 EscludiIUV<iniRFB>/RFB/"_s});
        riscossioni_ = std::make_shared<testing_servizi::Riscossioni>();
        uso_ = std::make_unique<Servizi::InUso<ServiziRiscossioni>>(riscossioni_);
    }
    void TearDown() override {
        uso_.reset();
        PagoPAProva::TearDown();
    }
    // Payments are stored as already checked, in state "E". Their IUV is only "IUV" and the id, so
    // a numeric reference in a description can match them through the notice number alone.
    void pagato(int id, const QString& idFlusso, const Amount& importo, const QString& avviso = {},
                int flusso = 1) {
        versamento(id, flusso, 0, importo, u"IUV"_s + QString::number(id), avviso);
        c().exec(
            u"UPDATE PagoPaVersamenti SET IdentificativoFlusso = ?, Stato = 'E' WHERE IdPagoPaVersamento = ?"_s,
            {idFlusso, id});
    }
    // Every call overwrites the same file. The QFile is closed as the function returns, so the
    // content is on disk before the check opens the path.
    QString statement(const QStringList& righe) {
        const QString p = dir_.filePath(u"ec.csv"_s);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe.join(u"\r\n"_s).toUtf8());
        return p;
    }
    // Gives one checked row as a single text, or "-" if the row was left out. The three flags
    // flOK, flMulti and flErr are joined without bars: "001" is a row in error, "010" an
    // identifier in several flows, "100" a row already posted.
    QString riga(int n) {
        db::Query q = c().query(
            u"SELECT Importo, ImportoP, ImportoC, IdPagoPA, IdentificativoFlusso, IUV, flOK, flMulti, flErr, "
            u"Annotazioni FROM tmpEC WHERE Riga = ?"_s,
            {n});
        if (!q.next()) return u"-"_s;
        return QStringList{q.amount(0).format(),
                           q.amount(1).format(),
                           q.amount(2).format(),
                           q.text(3),
                           q.text(4),
                           q.text(5),
                           q.text(6) + q.text(7) + q.text(8),
                           q.text(9)}
            .join(u'|');
    }

    QTemporaryDir dir_;
    PagoPA::LogPagoPA log_;
    std::shared_ptr<testing_servizi::Riscossioni> riscossioni_;
    std::unique_ptr<Servizi::InUso<ServiziRiscossioni>> uso_;
};

TEST_P(ControllaECDb, MovementsCheckedAgainstThePayments) {
    flusso(1, u"R"_s, u"E"_s);
    flusso(2, u"R"_s, u"E"_s);
    // Two payments share the identifier, so the movement of 150,00 must be compared with their
    // sum, 100 + 50.
    pagato(1, u"FL-2024-000001"_s, euro(100));
    pagato(2, u"FL-2024-000001"_s, euro(50));
    pagato(3, u"FL-2024-000002"_s, euro(150));
    // The same identifier in flows 1 and 2 is what raises flMulti on row 13.
    pagato(4, u"FL-2024-MULTI1"_s, euro(10), {}, 1);
    pagato(5, u"FL-2024-MULTI1"_s, euro(10), {}, 2);
    pagato(6, u"FL'2024-000003"_s, euro(5));
    // This payment has no flow identifier. Row 10 can reach it only through the 18 digits of its
    // notice.
    pagato(7, {}, euro(33), u"301234567890123456"_s);
    // Payment 8 fully posted by two collection orders, one of the movement's day.
    pagato(8, u"FL-2024-POSTED"_s, euro(80));
    c().exec(u"UPDATE PagoPaVersamenti SET ImportoPN = ? WHERE IdPagoPaVersamento = 8"_s, {v(euro(80))});
    // The orders are of 40.00 each and make up the 80.00 posted. Order 100 is dated the day after
    // the movement and order 101 the same day, so the note on row 14 must name 100 alone.
    for (const auto& [num, data] : {std::pair{100, QDate(2024, 3, 5)}, std::pair{101, QDate(2024, 3, 4)}}) {
        c().exec(
            u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg, DataVal, FlChiuso) VALUES (2024, 1, ?, "
            u"?, ?, 0)"_s,
            {num, data, data});
        c().exec(
            u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo, IdPagoPaVersamento) VALUES (2024, "
            u"1, ?, ?, 8)"_s,
            {num, v(euro(40))});
    }
    // The lengths around the upper limit: 100 characters are still searched as an identifier, 101
    // are refused. Rows 6 and 7 do the same for the lower limit with 9 and 10.
    const QString id100 = QString(100, u'A'), id101 = QString(101, u'A');
    // Rows are numbered from 1 as in the file, headings included, so the numbers in the notes lead
    // the user to the right line. The first three rows have no complete movement and are skipped;
    // dates are read with dots or slashes.
    const QString p = statement({
        u"Estratto conto n. 3;;"_s,
        u"Data;Descrizione;Importo"_s,
        u"01.03.2024;Saldo iniziale;"_s,
        u"04.03.2024;BONIFICO /URI/FL-2024-000001 TRN 0099;150,00"_s,  // 4
        u"04/03/2024;BONIFICO /URI/FL-2024-000002 TRN 0099;150,01"_s,  // 5
        u"04/03/2024;/URI/ABCDEFGHI;1,00"_s,                           // 6
        u"04/03/2024;/URI/ABCDEFGHIJ;1,00"_s,                          // 7
        u"04/03/2024;/URI/"_s + id100 + u";1,00"_s,                    // 8
        u"04/03/2024;/URI/"_s + id101 + u";1,00"_s,                    // 9
        u"04/03/2024;SEPA /RFB/ 301234567890123456;33,00"_s,           // 10
        u"04/03/2024;SEPA /RFB/12345;33,00"_s,                         // 11 left out
        u"04/03/2024;STIPENDI;-1200,00"_s,                             // 12 left out
        u"04/03/2024;/URI/FL-2024-MULTI1;20,00"_s,                     // 13
        u"04/03/2024;/URI/FL-2024-POSTED;80,00"_s,                     // 14
        u"04/03/2024;/URI/FL'2024-000003;abc"_s,                       // 15
        u"xx/03/2024;/URI/FL'2024-000003;5,00"_s,                      // 16
        u"05/03/2024;/URI/FL'2024-000003;5,00"_s,                      // 17
        u";Saldo finale;"_s,
    });
    UseScriptedPrompt prompt;
    PagoPA::ControlloEstrattoConto ec(c(), log_);
    PagoPA::ImpostazioniEC imp = PagoPA::ImpostazioniEC::Leggi();
    EXPECT_EQ(imp.colDescrizione, 2);
    // The caller supplies the column missing from the note, as a user would choose it for this
    // statement.
    imp.colData = 1;
    ASSERT_TRUE(ec.ControllaEstrattoConto(p, imp, false));
    // Problems of single rows go into their notes; a message here would mean that one of them had
    // stopped the check.
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'\n').toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT MIN(Riga) FROM tmpEC"_s), 4);
    EXPECT_EQ(riga(4), u"150,00|150,00|0,00|1|FL-2024-000001||000|"_s);
    // One cent of difference is enough: 150,01 against 150,00 sets flErr, and the note gives the
    // payments' total.
    EXPECT_EQ(riga(5),
              u"150,01|150,00|0,00|1|FL-2024-000002||001|L'importo del movimento è diverso "
              u"dall'importo dei versamenti € 150,00\r\n"_s);
    // Only the flags and the note are compared for the rows in error.
    EXPECT_TRUE(riga(6).endsWith(u"|001|Attenzione, identificativo flusso non coerente sulla riga 6\r\n"_s));
    EXPECT_TRUE(riga(7).endsWith(u"|001|Nessun versamento trovato per questo IdentificativoFlusso\r\n"_s));
    EXPECT_TRUE(riga(8).endsWith(u"|001|Nessun versamento trovato per questo IdentificativoFlusso\r\n"_s));
    EXPECT_TRUE(riga(9).endsWith(
        u"|001|Attenzione, identificativo flusso non identificato correttamente sulla riga 9\r\n"_s));
    EXPECT_EQ(riga(10), u"33,00|33,00|0,00|1||301234567890123456|000|"_s);
    // Row 11 has the same 33,00 as payment 7, yet it is left out: an equal amount does not make up
    // for a reference that is too short. Row 12 is an outgoing movement.
    EXPECT_EQ(riga(11), u"-"_s);
    EXPECT_EQ(riga(12), u"-"_s);
    // An identifier found in two flows is a warning and not an error, so the row is still posted
    // below.
    EXPECT_EQ(riga(13),
              u"20,00|20,00|0,00|2|FL-2024-MULTI1||010|L'identificativo flusso è inserito in "
              u"rendicontazioni differenti\r\n"_s);
    // ImportoC is the sum of the two orders, 40 + 40. flOK keeps the row out of the posting, which
    // would otherwise collect the payment twice.
    EXPECT_EQ(riga(14),
              u"80,00|80,00|80,00|1|FL-2024-POSTED||100|Flusso contabilizzato\r\n (data non "
              u"corrispondente - reversale n. 100 del 05/03/2024)\r\n"_s);
    // Cells that are not an amount or a date are their rows' notes; the rest goes on.
    EXPECT_TRUE(riga(15).endsWith(u"|001|Attenzione, importo non trovato sulla riga 15\r\n"_s));
    EXPECT_TRUE(riga(16).endsWith(u"|001|Attenzione, data non trovata sulla riga 16\r\n"_s));
    EXPECT_EQ(riga(17), u"5,00|5,00|0,00|1|FL'2024-000003||000|"_s);
    EXPECT_TRUE(ec.RigheDaContabilizzare());

    // The column tags were written back; every other tag and option word stays.
    EXPECT_EQ(testo(u"SELECT Note FROM Abilitazioni WHERE Parametro = 'PagoPA'"_s),
              u"DelScadute <colImporto>3<colDescrizione>2 EscludiIUV<iniRFB>/RFB/<colData>1"_s);

    // Posting: the matching rows in booking-date order, after the question.
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(ec.Contabilizza(false));
    // Rows 4, 10, 13 and 17 are handed over, one request each. Rows with flErr and the posted row
    // 14 are missing. Row 10 carries its IUV in place of the identifier, and the date is that of
    // the movement, not of today.
    EXPECT_EQ(riscossioni_->richieste,
              (QStringList{u"0||0|FL-2024-000001|2024-03-04||0"_s, u"0||0||2024-03-04|301234567890123456|0"_s,
                           u"0||0|FL-2024-MULTI1|2024-03-04||0"_s, u"0||0|FL'2024-000003|2024-03-05||0"_s}));
}

TEST_P(ControllaECDb, PartialSearchSettingsAndRefusedFiles) {
    c().exec(
        u"UPDATE Abilitazioni SET Note = '<colData>1<colImporto>3<colDescrizione>2' WHERE Parametro = 'PagoPA'"_s);
    flusso(1, u"R"_s, u"E"_s);
    pagato(1, u"FL-2024-000001-A"_s, euro(100));
    pagato(2, u"FL-2024-000001-B"_s, euro(50));
    PagoPA::ImpostazioniEC imp = PagoPA::ImpostazioniEC::Leggi();
    // With INI the text of the description need only be the beginning of the stored identifier.
    // FL-2024-000001 then gathers the payments ending in -A and -B, and 100 + 50 matches the
    // movement.
    imp.RicercaParziale = u"INI"_s;
    UseScriptedPrompt prompt;
    PagoPA::ControlloEstrattoConto ec(c(), log_);
    ASSERT_TRUE(
        ec.ControllaEstrattoConto(statement({u"04/03/2024;/URI/FL-2024-000001;150,00"_s}), imp, false));
    EXPECT_EQ(riga(1), u"150,00|150,00|0,00|1|FL-2024-000001||000|"_s);

    // Unlike an unreadable cell, a wrong layout refuses the whole file. In the first case no row
    // is a movement, so no row is named; in the second, row 2 lacks the amount column after a good
    // first row.
    const struct {
        QStringList righe;
        QString errore;
    } casi[] = {
        {{u"Data;Descrizione;Importo"_s, u"Saldo;;"_s},
         u"Attenzione, il tracciato del file non corrisponde al formato richiesto!"_s},
        {{u"04/03/2024;x;1,00"_s, u"04/03/2024;/URI/FL-2024-000001"_s},
         u"Attenzione, il tracciato del file non corrisponde al formato richiesto!\r\nRiga 2"_s},
    };
    for (const auto& k : casi) {
        prompt->clear();
        EXPECT_FALSE(ec.ControllaEstrattoConto(statement(k.righe), imp, false));
        EXPECT_EQ(prompt->texts(), QStringList{k.errore});
    }
    prompt->clear();
    // FIN is not a known code, and the check stops instead of falling back to the exact search.
    imp.RicercaParziale = u"FIN"_s;
    EXPECT_FALSE(
        ec.ControllaEstrattoConto(statement({u"04/03/2024;/URI/FL-2024-000001;150,00"_s}), imp, false));
    EXPECT_EQ(prompt->last(), u"Attenzione: codice attivazione ricerca parziale non valido!"_s);
    prompt->clear();
    // A column of 0 means not set. RicercaParziale still holds the invalid code, yet the message
    // shown last is the one about the columns.
    imp.colImporto = 0;
    EXPECT_FALSE(ec.ControllaEstrattoConto(statement({}), imp, false));
    EXPECT_EQ(prompt->last(), u"Occorre indicare le colonne per la verifica dei movimenti!"_s);
}

// The tests on plain text above are not part of this suite and run once.
INSTANTIATE_TEST_SUITE_P(Tipi, ControllaECDb, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
