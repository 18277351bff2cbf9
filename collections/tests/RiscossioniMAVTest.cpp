// The collections of a bank's CBI MAV file: the reader of the file (hostile
// files included) and the payments matched with the year's open assessments.

#include "collections/LettoreMAV.h"
#include "collections/RiscossioniMAV.h"
#include "collections/tests/RiscossioniMAVProva.h"
#include "common/testing/TestoAtteso.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// A record of 120 characters: the type in columns 2-3, each field at its column.
QByteArray record(const char* tipo, std::initializer_list<std::pair<int, QString>> campi) {
    QByteArray r(120, ' ');
    r.replace(1, 2, tipo);
    for (const auto& [colonna, testo] : campi) r.replace(colonna - 1, testo.size(), testo.toLatin1());
    return r;
}

// One payment: amount in cents, debtor code, name, fiscal code, description,
// and the assessment's reference (date DDMMYY and number) when given.
QList<QByteArray> pagamentoCBI(qint64 centesimi, const QString& codice, const QString& nome,
                               const QString& cf, const QString& descrizione, const QString& dataAcc = {},
                               const QString& numAcc = {}) {
    QList<QByteArray> r{
        record("14", {{11, u"050324"_s},
                      {34, QStringLiteral("%1").arg(centesimi, 13, 10, QChar(u'0'))},
                      {98, codice}}),
        record("20", {}),
        record("30", {{11, nome}, {71, cf}}),
        record("50", {{11, descrizione}}),
    };
    if (!dataAcc.isEmpty()) r << record("51", {{21, dataAcc}, {27, numAcc}});
    r << record("70", {{52, u"20240307"_s}});
    return r;
}

QByteArray file(const QList<QList<QByteArray>>& pagamenti, const QByteArray& fineRiga = "\r\n") {
    QList<QByteArray> r{record("IM", {{20, u"FLUSSO-0324"_s}})};
    for (const auto& p : pagamenti) r << p;
    r << record("EF", {});
    return r.join(fineRiga) + fineRiga;
}

TEST(RiscossioniMAV, LineEndsReadAlikeAndHostileFilesAreRefused) {
    const QByteArray crlf = file(
        {pagamentoCBI(5000, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Quota 2024"_s, u"010324"_s, u"10"_s)});
    const Riscossioni::LetturaCBI a = Riscossioni::LeggiDatiCBI(crlf, u"a.txt"_s);
    ASSERT_TRUE(a.ok()) << a.errore.toStdString();
    ASSERT_EQ(a.pagamenti.size(), 1u);
    const Riscossioni::PagamentoCBI& p = a.pagamenti.front();
    EXPECT_EQ(p.MAV.trimmed(), u"FLUSSO-0324"_s);
    EXPECT_EQ(p.Importo, eur(50));
    EXPECT_EQ(p.Nome, u"Rossi Mario"_s);
    EXPECT_EQ(p.CodiceFiscale, prova::kCfRossi);
    EXPECT_EQ(p.Descrizione, u"Quota 2024"_s);
    EXPECT_EQ(p.DataPagamento, QDate(2024, 3, 5));
    EXPECT_EQ(p.DataAccertamento, QDate(2024, 3, 1));
    EXPECT_EQ(p.NumeroAccertamento, 10);
    EXPECT_EQ(p.DataAccredito, QDate(2024, 3, 7));
    for (const char* fine : {"\n", "\r"}) {
        const Riscossioni::LetturaCBI b =
            Riscossioni::LeggiDatiCBI(QByteArray(crlf).replace("\r\n", fine), u"b.txt"_s);
        ASSERT_TRUE(b.ok());
        ASSERT_EQ(b.pagamenti.size(), 1u);
        EXPECT_EQ(b.pagamenti.front().Importo, p.Importo);
        EXPECT_EQ(b.pagamenti.front().DataAccredito, p.DataAccredito);
        EXPECT_EQ(b.pagamenti.front().RecordSeguente, p.RecordSeguente);
    }

    struct Caso {
        const char* nome;
        QByteArray dati;
        QString errore;
    };
    QByteArray straniero = crlf;
    straniero.insert(crlf.indexOf("\r\n") + 2, record("99", {}) + "\r\n");
    QByteArray lungo = crlf;
    lungo.insert(crlf.indexOf("\r\n") + 2, record("20", {}) + QByteArray(1000, 'x') + "\r\n");
    const std::vector<Caso> casi{
        {"type 99", straniero, Riscossioni::TracciatoNonCompatibile() + u"\r\nFile f.txt, riga 2"_s},
        {"long record", lungo, u"File f.txt, riga 2: record più lungo di 1024 caratteri!"_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        const Riscossioni::LetturaCBI l = Riscossioni::LeggiDatiCBI(k.dati, u"f.txt"_s);
        EXPECT_EQ(l.errore, k.errore);
        EXPECT_TRUE(l.pagamenti.empty());
    }
    // An amount that is not digits: a warning naming the line, the payment without amount.
    QByteArray importo = crlf;
    importo.replace(crlf.indexOf("0000000005000"), 13, "00000000050AB");
    const Riscossioni::LetturaCBI l = Riscossioni::LeggiDatiCBI(importo, u"f.txt"_s);
    ASSERT_TRUE(l.ok());
    EXPECT_EQ(l.avvisi, QStringList{u"File f.txt, riga 2: importo non valorizzato correttamente!"_s});
    EXPECT_TRUE(l.pagamenti.front().Importo.isZero());
    // A file above the limit is refused before it is read.
    QTemporaryDir dir;
    QFile grande(dir.filePath(u"grande.txt"_s));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    ASSERT_TRUE(grande.resize(Riscossioni::kDimensioneMassimaCBI + 1));
    grande.close();
    EXPECT_TRUE(Riscossioni::LeggiFileCBI(grande.fileName()).errore.contains(u"256 MB"_s));
}

// A file on disk is read a block at a time: read so, it gives what its bytes
// give read at once, whatever its line ends and wherever a block ends (here a
// CRLF split across the first two blocks of a file of some 1,900 payments).
TEST(RiscossioniMAV, AFileOnDiskReadsAsItsBytesWhereverABlockEnds) {
    auto testo = [](const Riscossioni::LetturaCBI& l) {
        QStringList t{l.errore, l.avvisi.join(u'|'), QString::fromLatin1(l.impronta),
                      QString::fromLatin1(l.improntaFile)};
        for (const Riscossioni::PagamentoCBI& p : l.pagamenti)
            t << p.MAV + p.DataPagamento.toString() + p.Importo.toPlain() + p.CodiceDebitore + p.Nome +
                     p.CodiceFiscale + p.Descrizione + p.DataAccertamento.toString() +
                     QString::number(p.NumeroAccertamento) + p.DataAccredito.toString() +
                     QString::number(p.RecordSeguente);
        return t;
    };
    QList<QList<QByteArray>> pagamenti;
    for (int i = 0; i < 1900; ++i)
        pagamenti << pagamentoCBI(1000 + i, {}, u"Socio %1"_s.arg(i), prova::kCfRossi, u"Quota"_s,
                                  u"010324"_s, QString::number(i + 1));
    QTemporaryDir dir;
    for (const QByteArray& fine : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        // A first record of 107 characters puts a line end on the last byte of the first block.
        const QByteArray dati = record("16", {}).left(107) + fine + file(pagamenti, fine);
        if (fine == "\r\n") {
            ASSERT_EQ(dati.mid((1 << 20) - 1, 2), QByteArray("\r\n"));
        }
        QFile f(dir.filePath(u"mav.txt"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dati);
        f.close();
        const Riscossioni::LetturaCBI daFile = Riscossioni::LeggiFileCBI(f.fileName());
        ASSERT_TRUE(daFile.ok()) << daFile.errore.toStdString();
        EXPECT_EQ(daFile.pagamenti.size(), 1900u);
        EXPECT_EQ(testo(daFile), testo(Riscossioni::LeggiDatiCBI(dati, f.fileName()))) << fine.size();
    }
}

class RiscossioniMAVFile : public prova::RiscossioniMAVProva {
  protected:
    Riscossioni::EsitoMAV calcola(const QList<QList<QByteArray>>& pagamenti, bool kuvas = false) {
        const Riscossioni::LetturaCBI l = Riscossioni::LeggiDatiCBI(file(pagamenti), u"f.txt"_s);
        EXPECT_TRUE(l.ok()) << l.errore.toStdString();
        letto_ = {l.nome, l.impronta};
        Riscossioni::FiltriMAV f;
        f.Dal = QDate(2024, 1, 1);
        f.perCodiceIscrizione = kuvas;
        return Riscossioni::CalcolaRiscossioniMAV(c(), 2024, l, f);
    }
    Riscossioni::FileRiscossioni letto_;
};

TEST_P(RiscossioniMAVFile, PaymentsFindTheirAssessments) {
    // Rossi: two open rows (30 + 40) against 50 paid, found by the payer.
    accertamento(10, 1, {{30, 0}, {40, 0}});
    // Bianchi: a residue of 2023 (its number there 7), found by record 51.
    accertamento(11, 2, {{80, 0}}, QDate(2023, 11, 20), 7, true);
    // Rossi's assessments before the period of a payment without record 51: none found.
    const Riscossioni::EsitoMAV e = calcola({
        pagamentoCBI(5000, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Quota 2024"_s),
        pagamentoCBI(8000, {}, u"Verdi Ugo"_s, prova::kCfNessuno, u"Residuo"_s, u"201123"_s, u"7"_s),
        pagamentoCBI(1200, {}, u"Senza Codice"_s, {}, u"Diritti"_s),
    });
    EXPECT_EQ(e.scartati, u"MAV non importato per mancanza di importo o codice fiscale: Senza Codice\r\n"_s);
    EXPECT_EQ(righe(), (QStringList{u"1 30.00 50.00 1"_s, u"2 40.00 0.00 1"_s, u"1 80.00 80.00 2"_s}));
    const QStringList n = note();
    const QString maggiore =
        u"L'importo da riscuotere è maggiore dell'importo incassato (€ 50,00) Quota 2024\r\n"_s;
    EXPECT_EQ(n[0], maggiore);
    EXPECT_EQ(n[1], maggiore);
    // The residue is Bianchi's whatever the payer: found, with both notes of the payer.
    EXPECT_EQ(n[2], u"Il codice fiscale dell'incasso ("_s + prova::kCfNessuno +
                        u") non corrisponde a quello dell'accertamento ("_s + prova::kCfBianchi + u")\r\n"_s +
                        u"Anagrafica non trovata su Sorvane ("_s + prova::kCfNessuno + u")\r\n"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT NumReg FROM TmpAccRiscMAV WHERE ID = 3"_s), 11);

    // Outside the period: one row offering the amount.
    c().exec(u"UPDATE Accertamenti SET DataReg = ? WHERE NumReg = 10"_s, {QDate(2023, 12, 30)});
    calcola({pagamentoCBI(5000, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Quota 2024"_s)});
    const QStringList r = righe();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].endsWith(u" 50.00 50.00 1"_s)) << r[0].toStdString();
    EXPECT_TRUE(r[0].startsWith(u"-"_s));
    EXPECT_EQ(note().front(), u"Rossi Mario - Accertamento non trovato!\r\nImporto=€ 50,00\r\n"_s);
}

TEST_P(RiscossioniMAVFile, TheMembersCodeFindsThePayerAndFallsBackToTheFiscalCode) {
    c().exec(u"UPDATE CliFor SET CodiceIscrizione = 'M-1' WHERE Codice = 1"_s);
    accertamento(10, 1, {{50, 0}});
    accertamento(11, 2, {{20, 0}});
    calcola({pagamentoCBI(5000, u"M-1"_s, u"Rossi Mario"_s, prova::kCfNessuno, u"Quota"_s),
             pagamentoCBI(2000, u"M-9"_s, u"Bianchi Srl"_s, prova::kCfBianchi, u"Quota"_s)},
            true);
    EXPECT_EQ(righe(), (QStringList{u"1 50.00 50.00 1"_s, u"1 20.00 20.00 2"_s}));
    const QStringList n = note();
    EXPECT_EQ(n[0], u"Il codice fiscale dell'incasso ("_s + prova::kCfNessuno +
                        u") non corrisponde a quello dell'accertamento ("_s + prova::kCfRossi + u")\r\n"_s);
    EXPECT_EQ(n[1], u"Anagrafica non trovata su Sorvane (M-9)\r\n"_s);
}

TEST_P(RiscossioniMAVFile, PostingComparesTheFileTotalAndDatesByTheCreditDate) {
    accertamento(10, 1, {{100, 0}});
    dellaQuota(10, 5, 1);
    accertamento(11, 2, {{20, 0}});
    dellaQuota(11, 6, 2);
    calcola({pagamentoCBI(10000, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Quota"_s),
             pagamentoCBI(2000, {}, u"Bianchi Srl"_s, prova::kCfBianchi, u"Quota"_s)});
    scegliTutto();
    // Above the file's 120: refused; below: asked (No ends it).
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(10, eur(130))));
    EXPECT_EQ(prompt_->last(), u"Attenzione, il totale incassato è maggiore del totale da riscuotere!"_s);
    prompt_->answer(Answer::No);
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), dati(10, eur(100))));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, il totale incassato è inferiore al totale da riscuotere; continuo?"_s);
    // No date typed: the credit date of the file, once confirmed.
    prompt_->clear();
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), dati(10, eur(120), QDate())))
        << prompt_->last().toStdString();
    EXPECT_EQ(
        prompt_->texts().first(),
        u"I movimenti saranno registrati con la data di accredito contenuta nel flusso dati; confermi?"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumReg > 2"_s), 2);
    EXPECT_EQ(c().scalar(u"SELECT MIN(DataReg) FROM PrimaNotaTesta WHERE NumReg > 2"_s).toDate(),
              QDate(2024, 3, 7));
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM AccertamentiRighe WHERE NumReg = 11"_s), eur(20));
}

TEST_P(RiscossioniMAVFile, ARowTickedCreaAccIsPostedWithTheAssessmentItMakes) {
    // The revenue account of the chapter, which the new assessment is recorded on.
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, Tipo, Titolo, Categoria, "
        u"Capitolo, Voce, FlMovFin) VALUES (7, 1, 1, 'Ricavi quote', 'R', 'E', 3, 1, 1, 0, 1)"_s);
    accertamento(10, 1, {{30, 0}});
    dellaQuota(10, 5, 1);
    // Rossi pays 30 on his fee and 45 on nothing the body has assessed; Bianchi 20 on nothing.
    calcola(
        {pagamentoCBI(3000, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Quota"_s),
         pagamentoCBI(4500, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Diritti"_s, u"010324"_s, u"99"_s),
         pagamentoCBI(2000, {}, u"Bianchi Srl"_s, prova::kCfBianchi, u"Diritti"_s, u"010324"_s, u"99"_s)});
    scegliTutto();
    // The unmatched payments ticked "Crea Acc." on the chapter, each on its payer's account.
    c().exec(
        u"UPDATE TmpAccRiscMAV SET FlNuovo = 1, FlContabilizza = 1, Riscosso = Incassato, CliFor = ?, "
        u"Mastro = 2, Conto = 1, Partita = 1, Tipo = 'E', Titolo = 3, Categoria = 1, Capitolo = 1, Voce = 0, "
        u"Delibera = ' D-12 ', DescrizioneR = 'Diritti' WHERE NumReg IS NULL AND Incassato = ?"_s,
        {1, QVariant::fromValue(eur(45))});
    c().exec(
        u"UPDATE TmpAccRiscMAV SET FlNuovo = 1, FlContabilizza = 1, Riscosso = Incassato, CliFor = 2, "
        u"Mastro = 2, Conto = 1, Partita = 1, Tipo = 'E', Titolo = 3, Categoria = 1, Capitolo = 1, Voce = 0, "
        u"DescrizioneR = 'Diritti' WHERE NumReg IS NULL AND Incassato = ?"_s,
        {QVariant::fromValue(eur(20))});
    prompt_->answer(Answer::Yes);
    Riscossioni::EsitoElaborazione esito;
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), dati(10, eur(95)), &esito))
        << prompt_->texts().join(u'\n').toStdString();
    // Rossi's entry: cash 75, his credit 30 and 45, and the assessment of 45 recorded (payer
    // debit, revenue credit); Bianchi's the same for 20.
    QStringList r;
    db::Query q = c().query(
        u"SELECT NumReg, Mastro, Partita, Segno, Importo FROM PrimaNotaRighe WHERE NumReg > 1 "
        u"ORDER BY NumReg, Riga"_s);
    while (q.next())
        r << QStringLiteral("%1 %2.%3 %4 %5")
                 .arg(q.toInt(u"NumReg"_s))
                 .arg(q.toInt(u"Mastro"_s))
                 .arg(q.toInt(u"Partita"_s))
                 .arg(q.text(u"Segno"_s), q.amount(u"Importo"_s).toPlain());
    EXPECT_EQ(r, (QStringList{u"2 1.1 D 75.00"_s, u"2 2.1 A 30.00"_s, u"2 2.1 A 45.00"_s, u"2 2.1 D 45.00"_s,
                              u"2 7.1 A 45.00"_s, u"3 1.1 D 20.00"_s, u"3 2.1 A 20.00"_s, u"3 2.1 D 20.00"_s,
                              u"3 7.1 A 20.00"_s}));
    // Two assessments made, each collected whole by its entry's order.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Accertamenti WHERE NumReg <> 10"_s), 2);
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Riscosso) FROM AccertamentiRighe WHERE NumReg <> 10"_s), eur(65));
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Registrato) FROM AccertamentiRighe WHERE NumReg <> 10"_s),
              eur(65));
    EXPECT_EQ(c().scalar(u"SELECT Delibera FROM Accertamenti WHERE CliFor = 1 AND NumReg <> 10"_s).toString(),
              u"D-12"_s);
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM AccertamentiRighe WHERE NumReg = 10"_s), eur(30));
    EXPECT_EQ(
        c().scalarInt(u"SELECT COUNT(*) FROM ReversaliRighe WHERE Accertamento <> 10 AND Accertamento > 0"_s),
        2);
}

TEST_P(RiscossioniMAVFile, AFilePostedIsNotPostedAgain) {
    accertamento(10, 1, {{100, 0}});
    dellaQuota(10, 5, 1);
    const auto pagamenti = {pagamentoCBI(10000, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Quota"_s)};
    calcola(pagamenti);
    scegliTutto();
    Riscossioni::DatiContabilizzazione d = dati(10, eur(100));
    d.File = letto_;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), d)) << prompt_->last().toStdString();
    // The same content, whatever its name: its reading and its posting refused, naming the posting.
    calcola(pagamenti);
    EXPECT_EQ(letto_.impronta, d.File.impronta);
    const std::optional<QString> gia = Riscossioni::FileGiaContabilizzato(c(), letto_.impronta);
    ASSERT_TRUE(gia);
    EXPECT_TRUE(gia->startsWith(u"Attenzione, il file risulta già contabilizzato: f.txt del "_s))
        << gia->toStdString();
    EXPECT_TRUE(gia->endsWith(u"registrazione nr.2 del 2024!"_s)) << gia->toStdString();
    scegliTutto();
    c().exec(u"UPDATE TmpAccRiscMAV SET NumReg = 10, Riscosso = Incassato, DaRiscuotere = Incassato"_s);
    prompt_->clear();
    EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), d));
    EXPECT_EQ(prompt_->texts(), QStringList{*gia});
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 2);
    // Another file is posted.
    EXPECT_FALSE(Riscossioni::FileGiaContabilizzato(c(), QByteArray("00ff")));
}

// A flow is known by its records: the same flow with LF line ends, or with a
// trailing blank, is refused at its reading and at its posting, naming the
// posting, and nothing is written; a flow recorded by its bytes' print is refused too.
TEST_P(RiscossioniMAVFile, AFlowPostedIsRefusedWhateverItsLineEndsAndBlanks) {
    accertamento(10, 1, {{100, 0}});
    dellaQuota(10, 5, 1);
    const auto pagamenti = {pagamentoCBI(10000, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Quota"_s)};
    calcola(pagamenti);
    scegliTutto();
    Riscossioni::DatiContabilizzazione d = dati(10, eur(100));
    d.File = letto_;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(Riscossioni::ElaboraRiscossioni(c(), d)) << prompt_->last().toStdString();
    const QByteArray crlf = file(pagamenti);
    const std::optional<QString> gia = Riscossioni::FileGiaContabilizzato(c(), letto_.impronta);
    ASSERT_TRUE(gia);
    const auto stato = [&] {
        return QStringList{
            c().scalar(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s).toString(),
            c().scalar(u"SELECT COUNT(*) FROM PrimaNotaRighe"_s).toString(),
            c().scalar(u"SELECT COUNT(*) FROM ReversaliRighe"_s).toString(),
            c().scalarAmount(u"SELECT SUM(Riscosso) FROM AccertamentiRighe"_s).toPlain(),
            c().scalar(u"SELECT COUNT(*) FROM RiscossioniFile"_s).toString(),
        };
    };
    calcola(pagamenti);
    scegliTutto();
    c().exec(u"UPDATE TmpAccRiscMAV SET NumReg = 10, Riscosso = Incassato, DaRiscuotere = Incassato"_s);
    const QStringList prima = stato();
    QByteArray bianco = crlf;
    bianco.insert(bianco.indexOf("\r\n"), "   ");
    const struct {
        const char* caso;
        QByteArray dati;
    } copie[] = {
        {"LF", file(pagamenti, "\n")},
        {"CR", file(pagamenti, "\r")},
        {"blank at a line's end", bianco},
        {"blank line at the end", crlf + "  \r\n"},
    };
    for (const auto& k : copie) {
        const Riscossioni::LetturaCBI l = Riscossioni::LeggiDatiCBI(k.dati, u"copia.txt"_s);
        ASSERT_TRUE(l.ok()) << k.caso;
        EXPECT_NE(l.improntaFile, Riscossioni::LeggiDatiCBI(crlf, u"f.txt"_s).improntaFile) << k.caso;
        EXPECT_EQ(Riscossioni::FileGiaContabilizzato(c(), l.impronta, l.improntaFile), gia) << k.caso;
        d.File = {l.nome, l.impronta};
        prompt_->clear();
        EXPECT_FALSE(Riscossioni::ElaboraRiscossioni(c(), d)) << k.caso;
        EXPECT_EQ(prompt_->texts(), QStringList{*gia}) << k.caso;
        EXPECT_EQ(stato(), prima) << k.caso;
    }
    // Another flow is not taken for it.
    EXPECT_FALSE(Riscossioni::FileGiaContabilizzato(
        c(), Riscossioni::LeggiDatiCBI(crlf + record("IM", {{20, u"FLUSSO-0424"_s}}), u"g.txt"_s).impronta));

    // A flow recorded before by the print of its bytes.
    const Riscossioni::LetturaCBI l = Riscossioni::LeggiDatiCBI(crlf, u"f.txt"_s);
    c().exec(u"UPDATE RiscossioniFile SET Impronta = ?"_s, {QString::fromLatin1(l.improntaFile)});
    EXPECT_EQ(Riscossioni::FileGiaContabilizzato(c(), l.impronta, l.improntaFile), gia);
}

// A whole matching against the work table it gave when it was written: every
// column of every row, for payments found by payer and by reference, a
// residue, an amount above and below the open one, a row of another payer, an
// assessment already collected, a payer not found and a payment left out.
TEST_P(RiscossioniMAVFile, TheWholeWorkTableOfAMatching) {
    accertamento(10, 1, {{30, 0}, {40, 0}});
    accertamento(11, 2, {{80, 0}}, QDate(2023, 11, 20), 7, true);
    accertamento(12, 2, {{25, 0}}, QDate(2024, 3, 2));
    accertamento(13, 1, {{60, 60}}, QDate(2024, 3, 4));
    const QByteArray dati = file({
        pagamentoCBI(5000, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Quota 2024"_s),
        pagamentoCBI(8000, {}, u"Verdi Ugo"_s, prova::kCfNessuno, u"Residuo"_s, u"201123"_s, u"7"_s),
        pagamentoCBI(3000, {}, u"Bianchi Srl"_s, prova::kCfBianchi, u"Quota"_s, u"020324"_s, u"12"_s),
        pagamentoCBI(2000, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Altra"_s, u"020324"_s, u"12"_s),
        pagamentoCBI(6000, {}, u"Rossi Mario"_s, prova::kCfRossi, u"Saldata"_s, u"040324"_s, u"13"_s),
        pagamentoCBI(1500, {}, u"Nessuno"_s, prova::kCfNessuno, u"Ignota"_s),
        pagamentoCBI(1200, {}, u"Senza Codice"_s, {}, u"Diritti"_s),
    });
    QTemporaryDir dir;
    QFile f(dir.filePath(u"mav.txt"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
    f.close();
    const Riscossioni::LetturaCBI l = Riscossioni::LeggiFileCBI(f.fileName());
    ASSERT_TRUE(l.ok()) << l.errore.toStdString();
    Riscossioni::FiltriMAV filtri;
    filtri.Dal = QDate(2024, 1, 1);
    const Riscossioni::EsitoMAV e = Riscossioni::CalcolaRiscossioniMAV(c(), 2024, l, filtri);
    QString t = u"righe "_s + QString::number(e.righe) + u"\nscartati "_s + e.scartati + u'\n';
    db::Query q = c().query(u"SELECT "_s + Riscossioni::ColonneLetturaMAV().join(u", "_s) +
                            u" FROM TmpAccRiscMAV ORDER BY ID"_s);
    while (q.next()) {
        QStringList v;
        for (const QString& col : Riscossioni::ColonneLetturaMAV()) {
            const QVariant x = q.value(col);
            v << (x.isNull() ? u"-"_s : x.toString());
        }
        t += v.join(u'|') + u'\n';
    }
    prova::ConfrontaTestoConAtteso(t, u"collections/tests/attesi/RiscossioniMAV.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RiscossioniMAVFile, SORVANE_BOTH_KINDS, KindName());

}  // namespace
