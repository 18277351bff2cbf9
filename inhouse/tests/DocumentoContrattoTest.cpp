// The contract document: a template of the report folder filled (form fields of
// one base name, the "APPLICATIVI" table with a row added), the protocol number
// from a protocol program that answers on a local socket (a leftover answer
// never taken), the number typed instead, the article before the name, the
// stops, and the PDF through a stand-in converter, a missing one and a failing
// one. The transaction check of the fixture is on.

#include "common/run/FilePrivati.h"
#include "common/run/Settings.h"
#include "inhouse/contracts/DocumentoContratto.h"
#include "inhouse/contracts/ModuloWord.h"
#include "inhouse/tests/InternaProva.h"

#include <zip.h>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The result goes in as ready-made runs, not as text, so a caller can split it over several runs
// or pass nothing, which leaves the separator directly followed by the end mark.
QString campoModulo(const QString& nome, const QString& risultato) {
    return u"<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\""_s + nome +
           u"\"/><w:textInput/></w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMTEXT </w:instrText></w:r>"
           "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"_s +
           risultato + u"<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"_s;
}

// The text is put into the XML unescaped, so it must hold no markup characters.
QString cella(const QString& t) {
    return u"<w:tc><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>"_s + t + u"</w:t></w:r></w:p></w:tc>"_s;
}

// A template with a first table that is not the one of the lines, a field
// whose result is two runs and one whose result is missing.
QByteArray documentoProva() {
    // A heading row and a single blank row of five cells. Two contract lines therefore fill the
    // blank row and need one more, which gives the three rows the first test counts.
    const QString righe = u"<w:tr>"_s + cella(u"Applicativi"_s) + cella(u"Licenza"_s) + cella(u"Canone"_s) +
                          cella(u"Consumo"_s) + cella(u"Periodo"_s) + u"</w:tr><w:tr>"_s + cella({}) +
                          cella({}) + cella({}) + cella({}) + cella({}) + u"</w:tr>"_s;
    // The counters run 1, 2, 4: with no Contratto3, filling stops after 2 and the field 4 must
    // stay empty. Contratto2 is written out by hand because it lacks even the separator between
    // instruction and result.
    const QString corpo =
        u"<w:tbl><w:tr>"_s + cella(u"Intestazione"_s) + u"</w:tr></w:tbl><w:p>"_s +
        campoModulo(u"Contratto1"_s, u"<w:r><w:t>vecchio</w:t></w:r><w:r><w:t> testo</w:t></w:r>"_s) +
        campoModulo(u"ArticoloRagSoc1"_s, u"<w:r><w:t>  </w:t></w:r>"_s) +
        campoModulo(u"RagSoc1"_s, u"<w:r><w:t>  </w:t></w:r>"_s) + u"</w:p><w:p>"_s +
        u"<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"Contratto2\"/><w:textInput/>"
        "</w:ffData></w:fldChar></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"_s +
        campoModulo(u"Contratto4"_s, {}) + u"</w:p><w:tbl>"_s + righe + u"</w:tbl>"_s;
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"_s +
            corpo + u"</w:body></w:document>"_s)
        .toUtf8();
}

// Returns void because the ASSERT macros need it; a failure leaves this helper but does not by
// itself stop the caller.
void scriviDocx(const QString& file, const QByteArray& documento) {
    int codice = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codice);
    ASSERT_NE(z, nullptr);
    static const QByteArray tipi =
        "<?xml version=\"1.0\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"></Types>";
    for (const auto& [nome, dati] :
         {std::pair{"[Content_Types].xml", &tipi}, {"word/document.xml", &documento}}) {
        // The last argument 0 means libzip neither copies nor frees the bytes. They are read at
        // zip_close, so both arrays must live until then: one is static, the other belongs to the
        // caller.
        zip_source_t* s = zip_source_buffer(z, dati->constData(), zip_uint64_t(dati->size()), 0);
        ASSERT_GE(zip_file_add(z, nome, s, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The protocol program: takes the request's name, keeps what the request said
// and answers beside it with a number and a date.
class ProtocolloDiProva : public QObject {
  public:
    // The server shares the test's thread, so its handlers run only while the code under test
    // processes events during its wait. It must be built after SetUp has stored the server name,
    // and before the print starts.
    explicit ProtocolloDiProva(QString numero = u"57"_s, QString data = u"15/03/2025"_s)
        : numero_(std::move(numero)), data_(std::move(data)) {
        const QString nome = Interna::NomeServerProtocollo(QString::fromLatin1(Interna::kTitoloProtocollo));
        // Removes a socket left by a crashed run, which would make listen fail on Unix.
        QLocalServer::removeServer(nome);
        server_.listen(nome);
        QObject::connect(&server_, &QLocalServer::newConnection, this, [this] {
            QLocalSocket* s = server_.nextPendingConnection();
            QObject::connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // readyRead can come with part of the name; nothing is read until the line end has
                // arrived, and a later signal tries again.
                if (!s->canReadLine()) return;
                const QString file = QString::fromUtf8(s->readLine()).trimmed();
                QFile r(file);
                if (r.open(QIODevice::ReadOnly)) richiesta = r.readAll();
                // The answer's name is the whole request name plus the suffix, as in
                // Contratto1.txt.prot. It holds the number and the date on two lines, by default
                // 57 and 15/03/2025.
                QFile a(file + u".prot"_s);
                if (a.open(QIODevice::WriteOnly))
                    a.write((numero_ + u"\r\n"_s + data_ + u"\r\n"_s).toLatin1());
            });
        });
    }
    // The constructor cannot report a failed listen, so a test asks here before relying on an
    // answer.
    bool attivo() const { return server_.isListening(); }
    QByteArray richiesta;

  private:
    QLocalServer server_;
    QString numero_, data_;
};

// The event loop the local sockets and the wait need.
void applicazione() {
    // Qt allows one application object per process, and each test's SetUp comes through here.
    if (QCoreApplication::instance()) return;
    // Qt keeps references to argc and argv for the life of the application, so they are static
    // rather than local.
    static int argc = 1;
    static char nome[] = "sorvane_inhouse_tests";
    static char* argv[] = {nome, nullptr};
    // Must be set before the application is built. A platform already chosen in the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left to the end of the process: destroying it among the static objects crashes.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// Gives each test customer 1 with three contract lines: two that run in 2025, the working year
// passed to the print, and one that ended in 2020. The protocol number and the dates of these
// lines are what the tests watch.
class Documento : public InternaKinds {
  protected:
    void SetUp() override {
        applicazione();
        InternaKinds::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped()) return;
        // A server name of this process: test programs run side by side.
        Impostazioni::scrivi(u"Options"_s, QString::fromLatin1(Interna::kChiaveServerProtocollo),
                             u"protocollo-prova-%1"_s.arg(QCoreApplication::applicationPid()));
        QDir().mkpath(report_.path());
        Globale::Run().CartellaReport = report_.path();
        scriviDocx(report_.filePath(u"CONTRATTO_LICENZADUSO.docx"_s), documentoProva());
        // The fiscal code must check, or the print stops at once. For 80012345676 the odd places
        // add up to 20; the even ones, doubled and less 9 when above 9, to 14. The sum 34 needs
        // the final 6 to reach 40.
        db::RecordWriter(c(), u"CliFor"_s)
            .set(u"Codice"_s, 1)
            .set(u"RagSoc"_s, u"Ordine degli Architetti"_s)
            .set(u"CodFisc"_s, u"80012345676"_s)
            .set(u"Provincia"_s, u"TN"_s)
            .insert();
        prestazione(u"MAN"_s, u"M"_s);
        prestazione(u"CON"_s, u"1"_s);
        // Linked below to the first line only: that line is printed with this description in
        // capitals, while the second has no contents and falls back on its own.
        db::RecordWriter(c(), u"TabCoContenuti"_s)
            .set(u"Contenuto"_s, u"PROT"_s)
            .set(u"Descrizione"_s, u"Protocollo"_s)
            .insert();
        primo_ = contratto(1, 1, u"MAN"_s, euro("1200"), QDate(2020, 1, 1), QDate(9999, 12, 31));
        // The licence price goes to column 2 and the yearly price to column 3. The number 3/2020
        // lets the tests tell a line that was renumbered from one left untouched.
        c().exec(u"UPDATE Contratti SET PrezzoLicenza = ?, Protocollo = '3/2020' WHERE Id = ?"_s,
                 {QVariant::fromValue(euro("500")), primo_});
        c().exec(u"INSERT INTO ContrattiContenuti (ProgressivoContratti, Contenuto) VALUES (?, 'PROT')"_s,
                 {primo_});
        secondo_ = contratto(1, 2, u"CON"_s, euro("80.5"), QDate(2025, 1, 1), QDate(2025, 12, 31));
        // Ended before the working year: not listed.
        vecchio_ = contratto(1, 3, u"MAN"_s, euro("10"), QDate(2010, 1, 1), QDate(2020, 12, 31));
    }
    // Each call makes its own request object, which lives until the print returns. The year is
    // fixed at 2025, so the outcome does not depend on the day the tests run.
    QString stampa(bool pdf = false) {
        auto protocollo = Interna::RichiestaProtocolloPredefinita();
        return Interna::StampaContratto(c(), 1, pdf, 2025, protocollo.get());
    }
    // A line without a number gives an empty string, since a null value converts to one.
    QString protocollo(qint64 id) {
        return c().scalar(u"SELECT Protocollo FROM Contratti WHERE Id = ?"_s, {id}).toString();
    }

    QTemporaryDir report_;
    qint64 primo_ = 0, secondo_ = 0, vecchio_ = 0;
};

TEST_P(Documento, NumbersEveryListedLineFromTheProtocolProgramAndFillsTheTemplate) {
    ProtocolloDiProva programma;
    ASSERT_TRUE(programma.attivo());
    // An answer left by an earlier request is never taken.
    const QString richiesta = FilePrivati::CartellaDellaRun() + u"/Contratto1.txt"_s;
    {
        // The answer is planted under the exact name the print will wait for. If it were taken,
        // the number 99 would turn up in the checks below.
        QFile vecchia(richiesta + u".prot"_s);
        ASSERT_TRUE(vecchia.open(QIODevice::WriteOnly));
        vecchia.write("99\r\n01/01/2020\r\n");
    }
    prompt_->answer(Answer::Yes);
    const QString copia = stampa();
    ASSERT_FALSE(copia.isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();
    // The whole list is compared, so an unexpected message fails the test too.
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Vuoi inserire un nuovo protocollo da assegnare al contratto?"_s});
    EXPECT_EQ(programma.richiesta, QByteArray("<CodiceFiscale>80012345676\r\n<Oggetto>CONTRATTO DI "
                                              "FORNITURA\r\n<Argomento>CLI Contratti*\r\n"));
    EXPECT_FALSE(QFile::exists(richiesta));
    EXPECT_FALSE(QFile::exists(richiesta + u".prot"_s));
    // Both running lines get the one new number, and the 3/2020 of the first is overwritten. The
    // line that ended in 2020 is not touched.
    EXPECT_EQ(protocollo(primo_), u"57/2025"_s);
    EXPECT_EQ(protocollo(secondo_), u"57/2025"_s);
    EXPECT_EQ(protocollo(vecchio_), QString());

    EXPECT_TRUE(copia.endsWith(u"/Contratto_OrdinedegliArchitetti.docx"_s)) << copia.toStdString();
    QString errore;
    const auto fatto = ModuloWord::Apri(copia, &errore);
    ASSERT_TRUE(fatto) << errore.toStdString();
    // The old result was split over two runs; reading back just the number shows that both were
    // replaced.
    EXPECT_EQ(fatto->Campo(u"Contratto1"_s), u"57/2025"_s);
    EXPECT_EQ(fatto->Campo(u"Contratto2"_s), u"57/2025"_s);
    EXPECT_EQ(fatto->Campo(u"Contratto4"_s), QString());  // after the first missing counter
    EXPECT_EQ(fatto->Campo(u"ArticoloRagSoc1"_s), u"L'"_s);
    EXPECT_EQ(fatto->Campo(u"RagSoc1"_s), u"Ordine degli Architetti"_s);
    // The template writes this heading as Applicativi, so the search must ignore case. Rows and
    // cells count from 1, and row 1 is the heading.
    ASSERT_TRUE(fatto->TrovaTabella(u"APPLICATIVI"_s));
    ASSERT_EQ(fatto->RigheTabella(), 3);
    EXPECT_EQ(fatto->Cella(2, 1), u"PROTOCOLLO"_s);
    EXPECT_EQ(fatto->Cella(2, 2), u"€ 500,00"_s);
    EXPECT_EQ(fatto->Cella(2, 3), u"€ 1.200,00"_s);
    EXPECT_EQ(fatto->Cella(2, 5), u"DAL 01/01/2020\nAL 31/12/9999"_s);
    // A usage line: its prices one column on; no contents, so its description.
    EXPECT_EQ(fatto->Cella(3, 1), u"CON 2"_s);
    EXPECT_EQ(fatto->Cella(3, 2), QString());
    EXPECT_EQ(fatto->Cella(3, 4), u"€ 80,50"_s);
}

TEST_P(Documento, WithoutTheProtocolProgramNothingIsWritten) {
    const QString nome = Interna::NomeServerProtocollo(QString::fromLatin1(Interna::kTitoloProtocollo));
    QLocalServer::removeServer(nome);
    const QString copia = FilePrivati::CartellaDellaRun() + u"/Contratto_OrdinedegliArchitetti.docx"_s;
    // The folder belongs to the run, so a copy made by an earlier test could still be there and
    // spoil the check that none is written.
    QFile::remove(copia);
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(stampa().isEmpty());
    EXPECT_EQ(
        prompt_->last(),
        u"Per attivare la protocollazione automatica occorre aprire la finestra 'protocollo interno'"_s);
    // The old number survives, so nothing may be stored before the protocol program has answered.
    EXPECT_EQ(protocollo(primo_), u"3/2020"_s);
    EXPECT_FALSE(QFile::exists(copia));
    EXPECT_FALSE(QFile::exists(FilePrivati::CartellaDellaRun() + u"/Contratto1.txt"_s));
}

TEST_P(Documento, ATypedNumberDefaultsToTheHighestStoredAndTheStopsComeFirst) {
    // The blanks around the typed number must be dropped: the second line, which had none, ends up
    // with 3/2020 exactly.
    prompt_->answer(Answer::No).type(u" 3/2020 "_s);
    ASSERT_FALSE(stampa().isEmpty());
    ASSERT_EQ(prompt_->shown().size(), 2u);
    EXPECT_EQ(prompt_->shown()[1].text, u"Inserisci il numero del contratto: "_s);
    EXPECT_EQ(prompt_->shown()[1].title, u"Stampa contratto"_s);
    EXPECT_EQ(protocollo(secondo_), u"3/2020"_s);

    // A missing service stops before any question, with nothing written.
    c().exec(u"UPDATE Contratti SET Prestazione = 'XXX' WHERE Id = ?"_s, {secondo_});
    // The faults pile up without being undone, and each new one is reported instead of those
    // before it. That fixes the order of the checks: fiscal code, then running lines, then
    // services, and only then the question about the number.
    prompt_->clear();
    EXPECT_TRUE(stampa().isEmpty());
    EXPECT_EQ(prompt_->texts(),
              QStringList{u"Attenzione, elaborazione interrotta: prestazione non trovata [XXX]!"_s});
    // No line running in the working year.
    c().exec(u"UPDATE Contratti SET DataFine = ?"_s, {QDate(2024, 12, 31)});
    prompt_->clear();
    EXPECT_TRUE(stampa().isEmpty());
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione, nessun contratto valido trovato!"_s});
    // A fiscal code that does not check, outside a foreign customer.
    c().exec(u"UPDATE CliFor SET CodFisc = '12345'"_s);
    prompt_->clear();
    EXPECT_TRUE(stampa().isEmpty());
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione: codice fiscale non inserito o non valido!"_s});
}

TEST_P(Documento, ThePdfComesFromTheConverterOrTheFilledCopyStays) {
    QTemporaryDir bin;
    const QString convertitore = bin.filePath(u"convertitore"_s);
    {
        // Writes <outdir>/<name>.pdf as the office suite does.
        QFile s(convertitore);
        // The inner block closes the file before the print starts it; while open for writing, the
        // script might be incomplete or refused by the system.
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        // The script skips arguments up to --outdir, then takes the next two as folder and
        // document. The converter call must therefore give the document right after the folder.
        s.write(
            "#!/bin/sh\nwhile [ \"$1\" != \"--outdir\" ]; do shift; done\nout=\"$2\"; f=\"$3\"\n"
            "b=$(basename \"$f\" .docx)\nprintf '%%PDF-1.4\\n' > \"$out/$b.pdf\"\n");
        s.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    Impostazioni::scrivi(u"Options"_s, QString::fromLatin1(Interna::kChiaveConvertitore), convertitore);
    prompt_->answer(Answer::No).type(u"9/2025"_s);
    const QString copia = stampa(true);
    ASSERT_FALSE(copia.isEmpty());
    const QString pdf = QFileInfo(copia).absolutePath() + u"/Contratto_OrdinedegliArchitetti.pdf"_s;
    EXPECT_EQ(prompt_->last(),
              u"Contratto esportato in formato PDF ["_s + pdf + u"] e copiato negli appunti"_s);
    EXPECT_TRUE(QFile::exists(pdf));
    // Looked at only where the platform offers clipboard data. The PDF is there as a file address,
    // not as text.
    if (QGuiApplication::clipboard()->mimeData()) {
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls().value(0).toLocalFile(), pdf);
    }

    // Nothing exists at this path, so the converter cannot be started. The print still returns a
    // name, and the message tells where the filled copy is.
    Impostazioni::scrivi(u"Options"_s, QString::fromLatin1(Interna::kChiaveConvertitore),
                         bin.filePath(u"nessuno"_s));
    prompt_->clear();
    prompt_->answer(Answer::No).type(u"9/2025"_s);
    EXPECT_FALSE(stampa(true).isEmpty());
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione: conversione in PDF non disponibile, installare il pacchetto libreoffice-writer-nogui "
        "(comando soffice). Il contratto compilato è in "_s +
            copia);
    EXPECT_TRUE(QFile::exists(copia));

    {
        // Rewriting an existing file keeps its permissions, so the script stays executable without
        // setting them again.
        QFile s(convertitore);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The words in brackets in the expected message are what the converter wrote to its error
        // output, without the line end.
        s.write("#!/bin/sh\necho 'profilo bloccato' >&2\nexit 3\n");
    }
    Impostazioni::scrivi(u"Options"_s, QString::fromLatin1(Interna::kChiaveConvertitore), convertitore);
    prompt_->clear();
    prompt_->answer(Answer::No).type(u"9/2025"_s);
    EXPECT_FALSE(stampa(true).isEmpty());
    EXPECT_EQ(prompt_->last(),
              u"Attenzione: conversione in PDF non riuscita (profilo bloccato). Il contratto "
              "compilato è in "_s +
                  copia);
}

TEST_P(Documento, TheHandOffStopsOnEscAndRefusesANameTooLongForTheProgram) {
    // A program that takes the request and never answers: Esc ends the wait,
    // the wait notice shown and hidden again, the request removed.
    const QString nome = Interna::NomeServerProtocollo(QString::fromLatin1(Interna::kTitoloProtocollo));
    QLocalServer::removeServer(nome);
    // It listens, so the connection succeeds, but nothing handles the request. The wait can then
    // end through Esc and not through a missing program.
    QLocalServer muto;
    ASSERT_TRUE(muto.listen(nome));
    const QString richiesta = report_.filePath(u"Contratto1.txt"_s);
    FilePrivati::ScriviSuDisco(richiesta, "<Oggetto>CONTRATTO DI FORNITURA\r\n");
    auto r = Interna::RichiestaProtocolloPredefinita();
    QStringList notizie;
    r->attesa = [&](bool mostra) { notizie << (mostra ? u"mostrata"_s : u"nascosta"_s); };
    QObject bersaglio;
    // The timer fires inside the wait's own event loop. The key goes to a plain object that is no
    // window, so the wait must notice Esc whichever object receives it. postEvent takes ownership
    // of the event, hence the new.
    QTimer::singleShot(300, &bersaglio, [&] {
        QCoreApplication::postEvent(&bersaglio,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_FALSE(r->Richiedi(QString::fromLatin1(Interna::kTitoloProtocollo), richiesta).has_value());
    EXPECT_EQ(notizie, (QStringList{u"mostrata"_s, u"nascosta"_s}));
    EXPECT_FALSE(QFile::exists(richiesta));
    // Giving up is the user's own choice, so no message may follow it.
    EXPECT_TRUE(prompt_->texts().isEmpty());

    // The program takes a name of at most 254 characters.
    const QString lungo = report_.filePath(QString(260, u'x') + u".txt"_s);
    EXPECT_FALSE(r->Richiedi(QString::fromLatin1(Interna::kTitoloProtocollo), lungo).has_value());
    EXPECT_TRUE(
        prompt_->last().startsWith(u"Attenzione, il nome del file di richiesta supera i 254 caratteri"_s))
        << prompt_->last().toStdString();
}

// The small initial and the leading blank show that case and outer spaces do not matter. For a
// person the day in the fiscal code decides: 41 is day 1 plus 40, a woman, and 01 is a man. The
// articles carry their own trailing space, except the elided one, so they can be put straight
// before the name.
TEST_P(Documento, TheArticleFollowsTheNameOrThePersonsFiscalCode) {
    const struct {
        const char* nome;
        const char* cf;
        QString articolo;
    } casi[] = {{"ordine dei Medici", "80012345676", u"L'"_s},
                {" Collegio dei Geometri", "80012345676", u"Il "_s},
                {"Rossi Maria", "RSSMRA80A41H501Y", u"La signora "_s},
                {"Rossi Mario", "RSSMRA80A01H501U", u"Il signor "_s},
                {"Federazione regionale", "80012345676", u"La "_s}};
    for (const auto& k : casi)
        EXPECT_EQ(Interna::ArticoloRagSoc(QString::fromUtf8(k.nome), QString::fromLatin1(k.cf)), k.articolo)
            << k.nome;
}

// Runs every test of the fixture once for each kind, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Tipi, Documento, SORVANE_BOTH_KINDS, KindName());

}  // namespace
