// The automatic protocol's handover to an external program on the local socket
// and its answer file, and the annotations kept beside a received invoice.
#include "common/net/Rete.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ProcessoServer.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "einvoice_window/Annotazioni.h"
#include "einvoice_window/widgets/ProtocolloAutomatico.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The external program: takes one handover on its socket, answers 1 and writes
// the answer file with the text given.
const QByteArray kProgramma = R"(import os, socket, sys
percorso, risposta = sys.argv[1], sys.argv[2].encode('utf-8')
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(percorso)
s.listen(1)
print('pronto', flush=True)
while True:
    c, _ = s.accept()
    dati = b''
    while not dati.endswith(b'\n'):
        pezzo = c.recv(4096)
        if not pezzo:
            break
        dati += pezzo
    if not dati:
        c.close()
        continue
    c.sendall(b'1\n')
    c.close()
    with open(dati.decode('utf-8').rstrip('\n') + '.prot', 'wb') as f:
        f.write(risposta)
    break
)";

struct Esito {
    QString numero;
    QDate data;
    int chiamate = 0;
};

TEST(ProtocolloAutomatico, AnswerFileFromTheProgramOnTheSocket) {
    testing_app::assicuraApplicazione();
    testing_run::RunDiProva run;
    UseScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString fattura = dir.filePath(u"IT01234567890_00001 è.xml"_s);
    QFile(fattura).open(QIODevice::WriteOnly);
    const struct {
        QByteArray risposta;
        bool domanda;
        QString numero;
        QDate data;
    } casi[] = {
        {"123\r\n15/03/2025\r\n", true, u"123"_s, QDate(2025, 3, 15)},
        {"  \r\n15/03/2025\r\n", false, {}, {}},  // empty first line: deleted, no question
        {"124\r\nnon una data\r\n", true, u"124"_s, {}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.risposta.toStdString());
        ProtocolloAutomatico p;
        p.NomeSocket = dir.filePath(u"protocollo in ingresso"_s);
        QFile::remove(p.NomeSocket);
        Esito e;
        p.AggiornaRiferimenti = [&](const QString& n, const QDate& d) {
            e.numero = n;
            e.data = d;
            ++e.chiamate;
        };
        // Without the program: its message, nothing sent.
        EXPECT_FALSE(p.Consegna(fattura).has_value());
        EXPECT_TRUE(prompt->last().startsWith(u"Per attivare la protocollazione automatica"_s));
        QProcess programma;
        const QString errore =
            loopback::AvviaScriptPython(programma, dir.path(), kProgramma, u"import socket"_s,
                                        u"python3 mancante"_s, {p.NomeSocket, QString::fromUtf8(c.risposta)});
        ASSERT_TRUE(errore.isEmpty()) << errore.toStdString();
        ASSERT_TRUE(programma.waitForReadyRead(10000));
        EXPECT_TRUE(p.ProgrammaAttivo());
        // A stale answer is not taken for this one.
        QFile vecchia(fattura + u".prot"_s);
        ASSERT_TRUE(vecchia.open(QIODevice::WriteOnly));
        vecchia.write("999\r\n01/01/2020\r\n");
        vecchia.close();
        const auto esito = p.Consegna(fattura);
        ASSERT_TRUE(esito.has_value());
        EXPECT_EQ(*esito, 1);
        ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(),
                  QList<QUrl>{QUrl::fromLocalFile(fattura)});
        EXPECT_TRUE(p.InAttesa());
        programma.waitForFinished(10000);
        loopback::FermaProcesso(programma);
        ASSERT_TRUE(QFile::exists(fattura + u".prot"_s));
        prompt->clear();
        if (c.domanda) prompt->answer(Answer::Yes);
        p.Controlla();
        EXPECT_FALSE(p.InAttesa());
        EXPECT_FALSE(QFile::exists(fattura + u".prot"_s));
        EXPECT_EQ(prompt->shown().size(), c.domanda ? 1u : 0u);
        EXPECT_EQ(e.chiamate, c.domanda ? 1 : 0);
        EXPECT_EQ(e.numero, c.numero);
        EXPECT_EQ(e.data, c.data);
        QFile::remove(p.NomeSocket);
    }
}

TEST(Annotazioni, RecordQuotesTemplateAndReportFields) {
    testing_run::RunDiProva run;
    QTemporaryDir dir;
    const QString file = Annotazioni::Percorso(dir.path(), u"IT01234567890_00001"_s);
    EXPECT_EQ(file, dir.path() + u"/IT01234567890_00001.Annotazioni.txt"_s);
    EXPECT_FALSE(Annotazioni::Leggi(file).has_value());

    // A double quote comes back as an apostrophe; line breaks stay.
    Annotazioni::Scrivi(file, u"Merce \"urgente\"\r\nseconda riga"_s, u"Forniture"_s, u"Forniture"_s);
    auto l = Annotazioni::Leggi(file);
    ASSERT_TRUE(l.has_value());
    EXPECT_FALSE(l->descrizione.has_value());
    EXPECT_EQ(l->testo, u"Merce 'urgente'\r\nseconda riga"_s);

    // A changed description with the placeholder: the description line and the placeholder.
    Annotazioni::Scrivi(file, Annotazioni::kSegnaposto, u"Forniture \"varie\""_s, u"Forniture"_s);
    l = Annotazioni::Leggi(file);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->descrizione.value_or(u"-"_s), u"Forniture 'varie'"_s);
    EXPECT_EQ(l->testo, Annotazioni::kSegnaposto);

    // The untouched template with the description unchanged deletes the file; so
    // does the placeholder or a blank box.
    for (const QString& box : {Annotazioni::Modello(), Annotazioni::kSegnaposto, u"  "_s}) {
        Annotazioni::Scrivi(file, u"x"_s, u"D"_s, u"D"_s);
        ASSERT_TRUE(QFile::exists(file));
        Annotazioni::Scrivi(file, box, u"D"_s, u"D"_s);
        EXPECT_FALSE(QFile::exists(file));
    }

    // The body with the template.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"FatturaPA/CodiceFiscaleEnteAnnotazioni"_s, u"80012345678"_s);
    EXPECT_TRUE(Annotazioni::EnteConModello(u"80012345678"_s));
    EXPECT_FALSE(Annotazioni::EnteConModello(u"80099999999"_s));
    const QString compilato =
        u"<AREA> Tecnica "
        u"\r\n<CAPITOLO>1.2\r\n<PAGAMENTO>Bonifico\r\n<DATA>31/03/2025\r\n<COMMISSIONI>2,00\r\n"
        u"note libere\r\naltra"_s;
    auto r = Annotazioni::PerReport(compilato, u"Descr"_s, true);
    EXPECT_EQ(r.Area, u"Tecnica"_s);
    EXPECT_EQ(r.Capitolo, u"1.2"_s);
    EXPECT_EQ(r.Pagamento, u"Bonifico"_s);
    EXPECT_EQ(r.DataPagamento, u"31/03/2025"_s);
    EXPECT_EQ(r.Commissioni, u"2,00"_s);
    EXPECT_EQ(r.DescrizioneBis, u"Descr"_s);
    EXPECT_EQ(r.Nota, u"note libere\r\naltra"_s);
    // Without the "<COMMISSIONI>" line the whole text is the note.
    const QString senza = u"<AREA>A\r\n<DATA>1/1/2025\r\nnote"_s;
    r = Annotazioni::PerReport(senza, {}, true);
    EXPECT_EQ(r.Nota, senza);
    EXPECT_EQ(Annotazioni::PerReport(senza, {}, false).Nota, senza);
    EXPECT_TRUE(Annotazioni::PerReport(senza, {}, false).Area.isEmpty());

    // The tag routine: missing tag leaves the position; no line end gives 0.
    int fine = 7;
    EXPECT_TRUE(Annotazioni::LeggiValoreTag(u"<X>"_s, u"abc"_s, fine).isEmpty());
    EXPECT_EQ(fine, 7);
    EXPECT_TRUE(Annotazioni::LeggiValoreTag(u"<A>"_s, u"<A>valore"_s, fine).isEmpty());
    EXPECT_EQ(fine, 0);
    EXPECT_EQ(Annotazioni::LeggiValoreTag(u"<A>"_s, u"<A> v \r\nz"_s, fine), u"v"_s);
    EXPECT_EQ(fine, 8);  // the LF, counted from 1
}

}  // namespace
