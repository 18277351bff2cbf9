// The reading of reporting flows: records of a file linked to their positions,
// the flow's state, the refusals of a name or a record, known payments and
// second real payments, excluded prefixes, and the days of the web service.

#include "common/net/Rete.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Settings.h"
#include "common/run/TabelleFisse.h"
#include "common/security/Segreti.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/PeerSsh.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerFtp.h"
#include "common/testing/TestDb.h"
#include "pagopa/LetturaFlussi.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/StornoPosizioni.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa/tests/AttivitaDiProva.h"
#include "pagopa/tests/EsportazioniProva.h"
#include "pagopa/tests/NodoDiProva.h"
#include "pagopa/tests/PagoPAProva.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Feeds reporting flows to the reader and checks what reaches the database, the log and the places
// where notices are kept. Records are built as fixed-width text in a file, or handed over as
// web-service records; the reader links them to the fixture's positions and stores a flow with its
// payments, while a refused file leaves no row. Later tests follow the removal of a paid notice,
// queued with the flow and carried out after the commit, and a payment made on a portal database.
// The configuration must be filled before the read, since the reader is built on it.
void metti(QString& r, int inizio, const QString& v) {
    r.replace(inizio - 1, v.size(), v);
}

// One 1000-character record.
QString recordRendicontazione(int prog, const QString& avviso, const QString& iuv, const QString& data,
                              qint64 centesimi, const QString& cf = u"RSSMRA80A01H501U"_s,
                              const QString& tipo = u"CF"_s) {
    // Positions are 1-based, as metti subtracts one, and text is overwritten in place. A value has
    // to fit in its field, or it would run into the next one, and within the record, or it would
    // lengthen the string, whose length the reader checks. Fields not set stay blank.
    QString r(PagoPA::kLunghezzaRecord, u' ');
    metti(r, 1, QString::number(prog).rightJustified(10, u'0'));
    metti(r, 81, avviso);
    metti(r, 116, iuv);
    // Two dates of eight characters and the amount follow one another without a gap: 361, 369,
    // 377, then the causal at 389. The amount is in cents, zero-filled to 12 digits, so 5000 is
    // written 000000005000 and means 50.00.
    metti(r, 361, data);
    metti(r, 369, data);
    metti(r, 377, QString::number(centesimi).rightJustified(12, u'0'));
    metti(r, 389, u"Quota"_s);
    metti(r, 529, tipo);
    metti(r, 531, cf);
    metti(r, 566, u"Mario Rossi"_s);
    // The commission, also in cents: it is read back as 0.50.
    metti(r, 616, u"000000000050"_s);
    return r;
}

// The name carries data: the body's code, the service, the day and a progressive number. The day
// and the number are checked below against DataReg and ProgressivoFlusso.
const QString kFlussoRend = u"REND.1234567.7654321.20250305.1.N001"_s;
// A notice here is the digit 3 followed by the 17 digits of the IUV, which is why the tests take
// mid(1) of it.
const QString kAvvisoRend1 = u"301000000000000001"_s, kAvvisoRend2 = u"301000000000000002"_s;

// Positions 10 (50.00) and 11 (30.00) exist before each test, so a record with their notice finds
// something to link to. cfg_, escludi_ and box_ outlive the single reads, which lets a test change
// the rules or follow the log between two of them.
class Rendicontazione : public prova::EsportazioniProva {
  protected:
    void SetUp() override {
        EsportazioniProva::SetUp();
        if (IsSkipped()) return;
        // Has to equal the code in the flow's name, or the name is refused.
        cfg_.PagoPaCodEnte = u"1234567"_s;
        log_.AttaccaAttivita(&box_);
        posizione(10, 0, euro(50), kAvvisoRend1.mid(1), kAvvisoRend1);
        posizione(11, 0, euro(30), kAvvisoRend2.mid(1), kAvvisoRend2);
    }
    // Lines are joined with CR LF, so an empty last item gives the file a closing line end. The
    // file is closed on return, ready for the reader, and writing a name again replaces its
    // content.
    QString file(const QString& nome, const QStringList& righe) {
        const QString p = dir_.filePath(nome);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe.join(u"\r\n"_s).toLatin1());
        return p;
    }
    bool leggi(const QString& percorso, int* nuovi = nullptr) {
        // A new reader for each read, so what is known of earlier flows comes from the database. n
        // starts at 0 and nuovi receives the count of this read, unlike leggiWS, which hands over
        // the caller's own variable.
        PagoPA::LetturaFlussi l(c(), log_, cfg_);
        l.EscludiIUV = escludi_;
        int n = 0;
        const bool ok = l.LeggiFlussoRendicontazione(percorso, false, {}, {}, n);
        if (nuovi) *nuovi = n;
        return ok;
    }
    // On this path the records are set on the reader and the first argument is the flow's name,
    // with no file behind it. aux and app go in front of an IUV to form its notice: "3" alone, or
    // "0" and "01" as 001.
    bool leggiWS(const QString& nome, const QList<RecordReportNodo>& r, const QString& aux,
                 const QString& app, int& nuovi) {
        PagoPA::LetturaFlussi l(c(), log_, cfg_);
        l.RecordWS = r;
        return l.LeggiFlussoRendicontazione(nome, true, aux, app, nuovi);
    }
    qint64 versamenti() { return conta(u"SELECT COUNT(*) FROM PagoPaVersamenti"_s); }

    claPagoPaCfg cfg_;
    QStringList escludi_;
    PagoPA::LogPagoPA log_;
    prova::AttivitaDiProva box_;
};

TEST_P(Rendicontazione, RecordsLinkedByNoticeAndTheFlowState) {
    int nuovi = 0;
    ASSERT_TRUE(
        leggi(file(kFlussoRend,
                   {recordRendicontazione(1, kAvvisoRend1, kAvvisoRend1.mid(1), u"20250304"_s, 5000),
                    recordRendicontazione(2, kAvvisoRend2, kAvvisoRend2.mid(1), u"20250304"_s, 3000), u""_s}),
              &nuovi))
        << box_.testo.toStdString();
    EXPECT_EQ(nuovi, 2);
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE NomeFile = ?"_s, {kFlussoRend}), u"E"_s);
    EXPECT_EQ(conta(u"SELECT ProgressivoFlusso FROM PagoPA WHERE NomeFile = ?"_s, {kFlussoRend}), 1);
    // The flow's day comes from its name, 20250305, not from the payment date in the records,
    // 20250304.
    EXPECT_EQ(testo(u"SELECT DataReg FROM PagoPA WHERE NomeFile = ?"_s, {kFlussoRend}).left(10),
              u"2025-03-05"_s);
    EXPECT_EQ(conta(u"SELECT IdPagoPaRiga FROM PagoPaVersamenti WHERE NumeroAvviso = ?"_s, {kAvvisoRend2}),
              11);
    EXPECT_EQ(
        importo(u"SELECT ImportoCommissione FROM PagoPaVersamenti WHERE NumeroAvviso = ?"_s, {kAvvisoRend1}),
        Amount::fromCents(50));
    EXPECT_EQ(testo(u"SELECT TipoRiferimento FROM PagoPaVersamenti WHERE NumeroAvviso = ?"_s, {kAvvisoRend1}),
              u"INCASSO GENERICO"_s);
    EXPECT_TRUE(
        box_.testo.contains(u"Flusso di rendicontazione "_s + kFlussoRend + u" elaborato correttamente!"_s));

    // Read again: every payment is known, nothing is added, no line.
    box_.testo.clear();
    // The payments are recognised one by one and left out of the count, so two reads of the file
    // leave two payments, not four.
    ASSERT_TRUE(leggi(dir_.filePath(kFlussoRend), &nuovi));
    EXPECT_EQ(nuovi, 0);
    EXPECT_EQ(versamenti(), 2);
    EXPECT_FALSE(box_.testo.contains(u"ATTENZIONE"_s)) << box_.testo.toStdString();

    // A payment of 0.00 is settled at once.
    const QString zero = u"REND.1234567.7654321.20250306.1.N001"_s;
    posizione(12, 0, Amount(), u"01000000000000003"_s, u"301000000000000003"_s);
    ASSERT_TRUE(leggi(file(zero, {recordRendicontazione(1, u"301000000000000003"_s, u"01000000000000003"_s,
                                                        u"20250305"_s, 0)})));
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPaVersamenti WHERE IdPagoPaRiga = 12"_s), u"R"_s);
}

TEST_P(Rendicontazione, RefusedFilesWriteNothing) {
    struct Caso {
        QString nome;
        QStringList righe;
        QString riga;
    };
    const QString buono = recordRendicontazione(1, kAvvisoRend1, kAvvisoRend1.mid(1), u"20250304"_s, 5000);
    // The bad records are copies of the good one with one field changed: a letter within the 12
    // digits of the amount, or month 13 in the payment date.
    QString importo = buono, data = buono;
    metti(importo, 377, u"0000000050A0"_s);
    metti(data, 361, u"20251399"_s);
    // The first two names fail on their form: one lacks the progressive number, the other has a
    // body code of six characters where the configured one has seven. In the third case the blank
    // line counts in the numbering, so the record of 999 characters is on row 3 although it is the
    // second record.
    const QList<Caso> casi{
        {u"REND.1234567.7654321.20250305.N001"_s, {buono}, u"non è conforme alle specifiche!"_s},
        {u"REND.123456.7654321.20250305.1.N001"_s, {buono}, u"non è conforme alle specifiche!"_s},
        {kFlussoRend, {buono, u"  "_s, buono.left(999)}, u"Lunghezza del record errata sulla riga n. 3!"_s},
        {kFlussoRend, {importo}, u"Importo pagato non valido sulla riga n. 1!"_s},
        {kFlussoRend, {data}, u"Data pagamento non valido sulla riga n. 1!"_s},
    };
    for (const Caso& k : casi) {
        box_.testo.clear();
        EXPECT_FALSE(leggi(file(k.nome, k.righe))) << k.nome.toStdString();
        EXPECT_TRUE(box_.testo.contains(k.riga)) << box_.testo.toStdString();
        // Nothing is kept even when a good record came first, as in the third case: the file is
        // taken as a whole or not at all.
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA"_s), 0);
        EXPECT_EQ(versamenti(), 0);
        QFile::remove(dir_.filePath(k.nome));
    }
    // Mended, the same file is read.
    EXPECT_TRUE(leggi(file(kFlussoRend, {buono, u""_s, buono})));
    // The same payment twice in one file is stored once, and the empty line between the two is
    // passed over.
    EXPECT_EQ(versamenti(), 1);
}

TEST_P(Rendicontazione, FieldsFoundFromTheLengthOfTheBodyCode) {
    PagoPA::NomeRendicontazione n;
    // The length of the configured code moves the start of the fields after it: with five
    // characters they begin two places earlier than with seven. IdGestionale is the tail of the
    // service code, 21 of 7654321.
    ASSERT_TRUE(PagoPA::LeggiNomeRendicontazione(u"REND.12345.7654321.20250305.7.N001"_s, u"12345"_s, n));
    EXPECT_EQ(n.CodiceEnte, u"12345"_s);
    EXPECT_EQ(n.CodiceServizio, u"7654321"_s);
    EXPECT_EQ(n.IdGestionale, u"21"_s);
    EXPECT_EQ(n.Data, QDate(2025, 3, 5));
    EXPECT_EQ(n.Progressivo, 7);
    // A name with a code of seven characters does not pass for a body whose code has five.
    EXPECT_FALSE(PagoPA::LeggiNomeRendicontazione(u"REND.1234567.7654321.20250305.7.N001"_s, u"12345"_s, n));

    // The full read goes by the configured code as well, so it is changed before the file is read.
    cfg_.PagoPaCodEnte = u"12345"_s;
    ASSERT_TRUE(
        leggi(file(u"REND.12345.7654321.20250305.7.N001"_s,
                   {recordRendicontazione(1, kAvvisoRend1, kAvvisoRend1.mid(1), u"20250304"_s, 5000)})));
    EXPECT_EQ(conta(u"SELECT ProgressivoFlusso FROM PagoPA"_s), 7);
}

TEST_P(Rendicontazione, KnownPaymentsAndSecondRealPayments) {
    // This payment, 50.00 on 04/03/2025, is the one the cases below are compared with.
    ASSERT_TRUE(leggi(file(
        kFlussoRend, {recordRendicontazione(1, kAvvisoRend1, kAvvisoRend1.mid(1), u"20250304"_s, 5000)})));
    struct Caso {
        QString data;
        qint64 centesimi;
        qint64 versamenti;
        QString riga;  // empty: no error line
    };
    // Same day and amount is the known payment. Same day with another amount is still the known
    // one, reported but not stored again. Another day makes a second real payment, stored and
    // reported. So the date, not the amount, tells payments of one IUV apart in a file. The third
    // value is the running total of the table: 1, 1, 2.
    const QList<Caso> casi{
        {u"20250304"_s, 5000, 1, {}},
        {u"20250304"_s, 4000, 1,
         u"ATTENZIONE: incasso IUV [01000000000000001] già registrato ma con importo "
         u"diverso [€ 40,00]!"_s},
        {u"20250307"_s, 5000, 2, u"Attenzione, pagamento doppio per lo IUV [01000000000000001]!"_s},
    };
    int i = 0;
    for (const Caso& k : casi) {
        box_.testo.clear();
        // The progressive number goes from 1 to 3, so each case is a flow of its own and the
        // payment is recognised across flows, not by its file.
        const QString nome = u"REND.1234567.7654321.20250310."_s + QString::number(++i) + u".N001"_s;
        ASSERT_TRUE(leggi(
            file(nome, {recordRendicontazione(1, kAvvisoRend1, kAvvisoRend1.mid(1), k.data, k.centesimi)})));
        EXPECT_EQ(versamenti(), k.versamenti) << k.data.toStdString();
        // Letter case is ignored because the two warnings begin differently, ATTENZIONE and
        // Attenzione.
        EXPECT_EQ(box_.testo.contains(u"ATTENZIONE"_s, Qt::CaseInsensitive), !k.riga.isEmpty())
            << box_.testo.toStdString();
        EXPECT_TRUE(box_.testo.contains(k.riga)) << box_.testo.toStdString();
    }
    // The payment stored first keeps its 50.00 after the record of 40.00.
    EXPECT_EQ(importo(u"SELECT ImportoPagato FROM PagoPaVersamenti WHERE IdPagoPA = "
                      u"(SELECT IdPagoPA FROM PagoPA WHERE NomeFile = ?)"_s,
                      {kFlussoRend}),
              euro(50));

    // Excluded prefixes: one of two characters excludes nothing.
    escludi_ = {u"01"_s, u"999"_s};
    // This IUV falls under the prefix 999. The other record's IUV starts with 01 and is read all
    // the same, so the table goes from 2 payments to 3, not to 4.
    posizione(13, 0, euro(5), u"99900000000000009"_s, u"399900000000000009"_s);
    box_.testo.clear();
    ASSERT_TRUE(leggi(file(
        u"REND.1234567.7654321.20250311.1.N001"_s,
        {recordRendicontazione(1, kAvvisoRend2, kAvvisoRend2.mid(1), u"20250310"_s, 3000),
         recordRendicontazione(2, u"399900000000000009"_s, u"99900000000000009"_s, u"20250310"_s, 500)})));
    EXPECT_EQ(versamenti(), 3);
    EXPECT_TRUE(
        box_.testo.contains(u"IUV escluso dall'elaborazione per impostazione pagoPA [99900000000000009]!"_s));
}

TEST_P(Rendicontazione, WebServiceDays) {
    RecordReportNodo a;
    a.IUV = u"01000000000000001"_s;
    a.ImportoCentesimi = 5000;
    // Eleven digits give the debtor type PI; the sixteen characters of record b give CF.
    a.CodiceFiscalePagatore = u"01234567890"_s;
    a.DataPagamento = u"04/03/2025"_s;
    a.IdRiscossione = u"RIS-1"_s;
    RecordReportNodo b = a;
    b.IUV = u"01000000000000002"_s;
    b.CodiceFiscalePagatore = u"RSSMRA80A01H501U"_s;
    b.IdRiscossione = u"RIS-3"_s;
    int nuovi = 0;
    // nuovi is not reset between these reads, and the reader adds to it: 1 after the first, 2
    // after the second, where a is known and b is new, and 3 after the last good one.
    ASSERT_TRUE(leggiWS(u"REND.WS.01.20250304"_s, {a}, u"3"_s, {}, nuovi)) << box_.testo.toStdString();
    ASSERT_TRUE(leggiWS(u"REND.WS.01.20250304"_s, {a, b}, u"0"_s, u"01"_s, nuovi))
        << box_.testo.toStdString();
    EXPECT_EQ(nuovi, 2);
    // The second read of the same day joins the flow row made by the first.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE NomeFile = 'REND.WS.01.20250304' AND flWS <> 0"_s),
              1);
    // Record a keeps the notice built at its first read, 3 and the IUV, although the second read
    // came with aux 0 and app 01. Record b, new at that point, gets 001 and the IUV.
    EXPECT_EQ(testo(u"SELECT NumeroAvviso FROM PagoPaVersamenti WHERE IUV = ?"_s, {a.IUV}), u"3"_s + a.IUV);
    EXPECT_EQ(testo(u"SELECT TipoDebitore FROM PagoPaVersamenti WHERE IUV = ?"_s, {a.IUV}), u"PI"_s);
    EXPECT_EQ(testo(u"SELECT NumeroAvviso FROM PagoPaVersamenti WHERE IUV = ?"_s, {b.IUV}), u"001"_s + b.IUV);
    EXPECT_EQ(testo(u"SELECT TipoDebitore FROM PagoPaVersamenti WHERE IUV = ?"_s, {b.IUV}), u"CF"_s);

    // The same payment with another collection identifier is a second one; the
    // known one gets its settlement date.
    RecordReportNodo a2 = a;
    // a2 was copied before a gets its settlement date. The two share IUV, payment day and amount
    // and differ in this identifier, which tells payments apart here, where a file goes by the
    // date.
    a2.IdRiscossione = u"RIS-2"_s;
    a.DataRegolamento = u"06/03/2025"_s;
    box_.testo.clear();
    ASSERT_TRUE(leggiWS(u"REND.WS.01.20250304"_s, {a, a2}, u"3"_s, {}, nuovi));
    EXPECT_EQ(nuovi, 3);
    EXPECT_TRUE(box_.testo.contains(u"pagamento doppio per lo IUV [01000000000000001]"_s));
    EXPECT_EQ(testo(u"SELECT DataRegolamento FROM PagoPaVersamenti WHERE IdRiscossione = 'RIS-1'"_s).left(10),
              u"2025-03-06"_s);

    // A blank aux counts as missing, so the day is refused with a line in the log.
    EXPECT_FALSE(leggiWS(u"REND.WS.01.20250305"_s, {a}, u" "_s, {}, nuovi));
    EXPECT_TRUE(box_.testo.contains(u"ATTENZIONE: AuxDigit mancante nella configurazione dei servizi!"_s));
}

// A payment of a spontaneous service read from the web service takes its key
// values and parameters from the position's detail on the node (the tests'
// node): each item cut or padded to 35 characters, the non-blank ones as lines.
TEST_P(Rendicontazione, SpontaneousPaymentsTakeTheirKeysFromTheNode) {
    prova::NodoDiProva nodo;
    nodo.Usa();
    UseScriptedPrompt prompt;
    (void)cfg_.Load(true, &c());
    // Load fills cfg_ from the database, so the test's values are set after it and then saved.
    // Service 0 gets the type SPO and the code 04, which is also in the flow's name and at the
    // head of the IUV.
    cfg_.PagoPaCodEnte = u"1234567"_s;
    cfg_.PagoPaIdGestionale = u"01"_s;
    cfg_.PagoPaIdApplicazione = u"APP01"_s;
    cfg_.flPosizioniSpontanee = true;
    cfg_.Servizi[0].CodServizio = u"2345678"_s;
    cfg_.Servizi[0].IdGestionale = u"04"_s;
    cfg_.Servizi[0].TipoServizio = u"SPO"_s;
    ASSERT_FALSE(cfg_.Save(&c()));
    const QString iuv = u"042500100009912"_s;
    const QString causale = u"Diritti di segreteria per il rilascio del certificato"_s;
    {
        // The position is put on the node and not in PagoPaRighe. Its notice is 001 and the IUV,
        // the same that the read builds from aux 0 and app 01; with another prefix the two would
        // not meet.
        PosizioneDaCaricare p;
        p.NumeroAvviso = u"001"_s + iuv;
        p.CodiceRiferimento = u"SPO-1"_s;
        p.Causale = causale;
        p.ImportoCentesimi = 1600;
        p.DataScadenza = QDate(2025, 3, 31);
        p.CodiceFiscale = u"RSSMRA80A01H501U"_s;
        p.Denominazione = u"Mario Rossi"_s;
        auto cl = ClienteNodo::Nuovo();
        cl->setCodiceEnte(cfg_.PagoPaCodEnte);
        cl->setIdApplicazione(cfg_.PagoPaIdApplicazione);
        QString errore;
        ASSERT_TRUE(cl->CaricaPosizione(p, errore)) << errore.toStdString();
    }
    RecordReportNodo r;
    r.IUV = iuv;
    r.ImportoCentesimi = 1600;
    r.CodiceFiscalePagatore = u"RSSMRA80A01H501U"_s;
    r.DataPagamento = u"04/03/2025"_s;
    // Differs from the causal on the node, so the values expected below show that the detail was
    // used and not this record.
    r.Causale = u"Causale del prestatore"_s;
    int nuovi = 0;
    ASSERT_TRUE(leggiWS(u"REND.WS.04.20250304"_s, {r}, u"0"_s, u"01"_s, nuovi)) << box_.testo.toStdString();
    EXPECT_EQ(nuovi, 1);
    // Each item cut or padded to 35 characters, the whole trimmed.
    const QString causale35 = (u"Causale: "_s + causale).left(35);
    EXPECT_EQ(testo(u"SELECT ValoriChiave FROM PagoPaVersamenti WHERE IUV = ?"_s, {iuv}),
              causale35 + u"Importo: 16.00"_s.leftJustified(35, u' ') + u"Stato: attiva"_s);
    // Here the causal is whole: the cut to 35 concerns ValoriChiave.
    EXPECT_EQ(testo(u"SELECT Parametri FROM PagoPaVersamenti WHERE IUV = ?"_s, {iuv}),
              u"Causale: "_s + causale + u"\r\nImporto: 16.00\r\nStato: attiva\r\n"_s);
    EXPECT_EQ(testo(u"SELECT TipoRiferimento FROM PagoPaVersamenti WHERE IUV = ?"_s, {iuv}),
              u"INCASSO SPONTANEO"_s);
    // A spontaneous payment without a position is no error.
    EXPECT_FALSE(box_.testo.contains(u"Numero Avviso non trovato"_s)) << box_.testo.toStdString();
}

// The sibling product leaves out of a web-service day the payments of a later
// year whose settlement, when dated, is of a later year too. (Its bookkeeping is
// not in this system: a payment it keeps is written, then refused.)
TEST_P(Rendicontazione, TheSiblingProductSkipsPaymentsOfALaterYear) {
    // letto is false where the payment is of 2025, later than the flow's 2024, and the settlement
    // is empty or of 2025 too. The last two cases have one of their dates in 2024, which is enough
    // to keep the payment.
    struct Caso {
        const char* iuv;
        const char* pagamento;
        const char* regolamento;
        bool letto;
    } casi[] = {
        {"01000000000000101", "04/03/2024", "", true},
        {"01000000000000102", "02/01/2025", "", false},
        {"01000000000000103", "02/01/2025", "03/01/2025", false},
        {"01000000000000104", "31/12/2024", "02/01/2025", true},
        {"01000000000000105", "02/01/2025", "31/12/2024", true},
    };
    // This switch outlives the test, so it is put back after the loop. The loop checks with
    // EXPECT, which does not return, so that line is reached even when a case fails.
    Condivisa::FlBrenvik() = true;
    for (const Caso& k : casi) {
        RecordReportNodo r;
        r.IUV = QString::fromLatin1(k.iuv);
        r.ImportoCentesimi = 1000;
        r.CodiceFiscalePagatore = u"RSSMRA80A01H501U"_s;
        r.DataPagamento = QString::fromLatin1(k.pagamento);
        r.DataRegolamento = QString::fromLatin1(k.regolamento);
        int nuovi = 0;
        // The result runs against the usual sense: a skipped payment leaves nothing to refuse and
        // the read succeeds, a kept one is written and the read then returns false. The cases
        // share one flow name, and an IUV for each keeps their counts apart.
        EXPECT_EQ(leggiWS(u"REND.WS.01.20241231"_s, {r}, u"3"_s, {}, nuovi), !k.letto) << k.iuv;
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaVersamenti WHERE IUV = ?"_s, {r.IUV}), k.letto ? 1 : 0)
            << k.iuv;
    }
    Condivisa::FlBrenvik() = false;
}

// With the option word "DelAvvisi" the notice of a position paid is deleted from
// the notice server (FTP on loopback) once the flow is committed; a flow rolled
// back deletes nothing.
TEST_P(Rendicontazione, ThePaidPositionsNoticeIsDeletedAfterTheCommit) {
    UsaControlloTransazioni controllo;
    // The deletion is a registered kind of queued call, so it is registered before a flow can
    // queue one.
    PagoPA::RegistraChiamataEliminaAvviso();
    loopback::FtpServer avvisi("avvisi", "segreta-avv");
    c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = 'PagoPA'"_s);
    // The option word has to be in the table before Load reads the configuration. The old row is
    // deleted first, so that this one alone speaks for 'PagoPA'.
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPA', '1', 'DelAvvisi')"_s);
    (void)cfg_.Load(true, &c());
    cfg_.PagoPaCodEnte = u"1234567"_s;
    cfg_.PagoPaFtpServerAvv = u"localhost"_s;
    cfg_.PagoPaFtpUserAvv = u"avvisi"_s;
    cfg_.PagoPaFtpPasswordAvv = u"segreta-avv"_s;
    cfg_.PagoPaFtpPortAvv = avvisi.port();
    cfg_.PagoPaFtpCartellaAvv = u"Avvisi"_s;
    ASSERT_FALSE(cfg_.Save(&c()));
    const QString cartella = QString::fromStdString(avvisi.cartella()) + u"/Avvisi/"_s;
    QDir().mkpath(cartella);
    // The notice's file name is made of the fiscal code, the year of the due date and the IUV,
    // joined by underscores, so both columns are set before the read. For position 10 the last two
    // parts are 2025 and 01000000000000001.
    c().exec(u"UPDATE PagoPaRighe SET CodiceFiscale = 'RSSMRA80A01H501U', DataScadenza = ?"_s,
             {QDate(2025, 3, 31).startOfDay()});
    const auto avviso = [&](const QString& avviso) {
        return cartella + u"RSSMRA80A01H501U_2025_"_s + avviso.mid(1) + u".pdf"_s;
    };
    // Empty files are enough, since the checks look at their presence.
    for (const QString& a : {kAvvisoRend1, kAvvisoRend2}) QFile(avviso(a)).open(QIODevice::WriteOnly);

    // Rolled back by its second record: both notices stay, nothing waits.
    const QString buono = recordRendicontazione(1, kAvvisoRend1, kAvvisoRend1.mid(1), u"20250304"_s, 5000);
    // The first record is good; the second has the debtor type XX, which refuses the flow. The
    // payment and its queued deletion go back together, so no DELE reaches the server.
    EXPECT_FALSE(
        leggi(file(kFlussoRend, {buono, recordRendicontazione(2, kAvvisoRend2, kAvvisoRend2.mid(1),
                                                              u"20250304"_s, 3000, u"X"_s, u"XX"_s)})));
    EXPECT_TRUE(QFile::exists(avviso(kAvvisoRend1)));
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
    EXPECT_EQ(avvisi.conta("DELE"), 0);

    // The same name is read again with the good record alone. The rollback left no flow and no
    // payment of it, so the payment is new.
    ASSERT_TRUE(leggi(file(kFlussoRend, {buono}))) << box_.testo.toStdString();
    EXPECT_FALSE(QFile::exists(avviso(kAvvisoRend1)));
    EXPECT_TRUE(QFile::exists(avviso(kAvvisoRend2)));
    // An empty queue shows that the deletion was carried out and is not left waiting.
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
}

// Over SFTP (the option word "ImportaPDsftp") the paid position's notice is
// removed from the notices' folder under the name the requested positions'
// rule gave it.
TEST_P(Rendicontazione, ThePaidNoticeIsRemovedFromTheSftpArea) {
    loopback::SshServer peer("avvisi", "segreta-sftp");
    // Where the peer cannot start, the test is skipped and not failed.
    if (!peer.pronto()) GTEST_SKIP() << peer.errore();
    UsaControlloTransazioni controllo;
    UseScriptedPrompt prompt;
    PagoPA::RegistraChiamataEliminaAvviso();
    const QString noti = dir_.filePath(u"known_hosts"_s);
    {
        QFile f(noti);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The peer's key is written down as a known host, so that the client can recognise the
        // server. The brackets with the port are the known_hosts form for a port other than the
        // default.
        f.write("[localhost]:" + QByteArray::number(peer.port()) + ' ' +
                QByteArray::fromStdString(peer.chiaveHost()) + '\n');
    }
    // The temporary QSettings writes its file when it is destroyed, at the end of this statement,
    // well before the connection is made.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/KnownHosts"_s, noti);
    const QString radice = QString::fromStdString(peer.cartella());
    Impostazioni::scrivi(u"PagoPA"_s, u"RadiceSftpAvvisi"_s, radice);
    const QString cartella = radice + u"/AvvisiDiPagamento/"_s;
    QDir().mkpath(cartella);
    c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = 'PagoPA'"_s);
    c().exec(
        u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPA', '1', 'DelAvvisi ImportaPDsftp')"_s);
    (void)cfg_.Load(true, &c());
    cfg_.PagoPaCodEnte = u"1234567"_s;
    // The value used for SFTP; the FTP test does not set it.
    cfg_.TipoServerAvv = 1;
    cfg_.PagoPaFtpServerAvv = u"localhost"_s;
    cfg_.PagoPaFtpUserAvv = u"avvisi"_s;
    cfg_.PagoPaFtpPasswordAvv = u"segreta-sftp"_s;
    cfg_.PagoPaFtpPortAvv = peer.port();
    ASSERT_FALSE(cfg_.Save(&c()));
    // The file name here is the part of the reference after the bar and the whole notice: Q|R10
    // gives R10_301000000000000001.pdf. Over FTP it is fiscal code, year and IUV instead.
    c().exec(u"UPDATE PagoPaRighe SET CodiceRiferimento = 'Q|R' || CAST(IdPagoPaRiga AS VARCHAR(10))"_s);
    const QString uno = cartella + u"R10_"_s + kAvvisoRend1 + u".pdf"_s,
                  due = cartella + u"R11_"_s + kAvvisoRend2 + u".pdf"_s;
    for (const QString& f : {uno, due}) QFile(f).open(QIODevice::WriteOnly);

    ASSERT_TRUE(leggi(file(
        kFlussoRend, {recordRendicontazione(1, kAvvisoRend1, kAvvisoRend1.mid(1), u"20250304"_s, 5000)})))
        << box_.testo.toStdString();
    EXPECT_FALSE(QFile::exists(uno)) << prompt->texts().join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(due));
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
}

// On the hosted portal (its documents table on a PostgreSQL database of the
// test cluster) the notice's row is marked for deletion. A row not there is a
// failure: the flow stays read, the call waits and is made again, once the row
// is there, marking it.
TEST_P(Rendicontazione, ThePaidNoticeIsMarkedOnThePortalAndAFailureWaits) {
    testing_db::ScratchDb portale{DbKind::Server};
    if (!portale.available()) GTEST_SKIP() << "no PostgreSQL test server (SORVANE_PG_HOST)";
    UsaControlloTransazioni controllo;
    UseScriptedPrompt prompt;
    PagoPA::RegistraChiamataEliminaAvviso();
    auto p = portale.connect();
    p->exec(u"CREATE SCHEMA dbo"_s);
    p->exec(
        u"CREATE TABLE dbo.Documenti (CodOrdineDocumento TEXT, IdDocumentoTipo INTEGER, CodiceFiscaleEsterno "
        u"TEXT, NomeFile TEXT, flgEliminato INTEGER, flgFileDaEliminare INTEGER, DataDisponibilitaDocumento "
        u"DATE)"_s);
    const db::ConnectionOptions o = portale.options();
    // The setting holds a whole connection string. It is built from the scratch database's own
    // options, so the queued call works on the same table that p fills and reads.
    Impostazioni::scrivi(u"DBSECTION"_s, u"VelbrinoCnn"_s,
                         u"host="_s + o.host + u";port="_s + QString::number(o.port) + u";dbname="_s +
                             o.database + u";user="_s + o.user + u";password="_s + o.password);
    c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = 'PagoPA'"_s);
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPA', '1', 'DelAvvisi')"_s);
    (void)cfg_.Load(true, &c());
    cfg_.PagoPaCodEnte = u"1234567"_s;
    // A fixed word in place of a host name, which sends the deletion to the portal's table. The
    // user field then holds the client code, compared with CodOrdineDocumento.
    cfg_.PagoPaFtpServerAvv = u"Velbrino"_s;
    cfg_.PagoPaFtpUserAvv = u"ABC-12"_s;
    ASSERT_FALSE(cfg_.Save(&c()));
    c().exec(u"UPDATE PagoPaRighe SET CodiceFiscale = 'RSSMRA80A01H501U', DataScadenza = ?"_s,
             {QDate(2025, 3, 31).startOfDay()});
    const QString nome = u"RSSMRA80A01H501U_2025_"_s + kAvvisoRend1.mid(1) + u".pdf"_s;

    // dbo.Documenti is still empty, so the deletion fails, but after the commit: the read succeeds
    // and its payment stays.
    ASSERT_TRUE(leggi(file(
        kFlussoRend, {recordRendicontazione(1, kAvvisoRend1, kAvvisoRend1.mid(1), u"20250304"_s, 5000)})))
        << box_.testo.toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaVersamenti"_s), 1);
    // The failed call is kept as still to be made, and its error names the notice it looked for.
    std::vector<Chiamate::Voce> attese = Chiamate::InSospeso(c());
    ASSERT_EQ(attese.size(), 1u);
    EXPECT_EQ(attese[0].tipo, PagoPA::kChiamataPagoPaEliminaAvviso);
    EXPECT_EQ(attese[0].stato, Chiamate::Stato::DaEseguire);
    EXPECT_TRUE(attese[0].errore.contains(nome)) << attese[0].errore.toStdString();

    p->exec(u"INSERT INTO dbo.Documenti VALUES ('ABC-12', 3, 'RSSMRA80A01H501U', ?, 0, 0, NULL)"_s, {nome});
    // The position changed meanwhile: the call removes what was published.
    c().exec(u"UPDATE PagoPaRighe SET CodiceFiscale = 'ALTRO' WHERE IdPagoPaRiga = 10"_s);
    // The call finds the row although the position now has another fiscal code: it works with what
    // was noted when it was queued and does not derive the name from the position again.
    const std::vector<Chiamate::Esito> esiti = EseguiCodaChiamate(c());
    ASSERT_EQ(esiti.size(), 1u);
    EXPECT_EQ(esiti[0].stato, Chiamate::Stato::Eseguita) << esiti[0].errore.toStdString();
    EXPECT_EQ(p->scalar(u"SELECT flgFileDaEliminare FROM dbo.Documenti WHERE NomeFile = ?"_s, {nome}).toInt(),
              1);
    EXPECT_TRUE(Chiamate::InSospeso(c()).empty());
}

// A payment made on the hosted portal, whose transactions are on a PostgreSQL
// database of the test cluster.
class RendicontazionePortale : public prova::EsportazioniProva {
  protected:
    void SetUp() override {
        EsportazioniProva::SetUp();
        if (IsSkipped()) return;
        // A skip in SetUp also keeps the test's body from running, so the tests may rely on the
        // portal being there.
        if (!portale_.available()) GTEST_SKIP() << "no PostgreSQL test server (SORVANE_PG_HOST)";
        auto p = portale_.connect();
        p->exec(u"CREATE SCHEMA dbo"_s);
        p->exec(u"CREATE TABLE dbo.Anagrafica (IDAnagrafica INTEGER, CodiceFiscale TEXT)"_s);
        p->exec(
            u"CREATE TABLE dbo.Quote (IDTransPagoPA BIGINT, IDAnagrafica INTEGER, CodCliente TEXT, "
            u"IDRiferimentoAlbo TEXT, DataScadenzaPosDeb TIMESTAMP)"_s);
        // A view over Quote, so a change made to the table, as the first test does with
        // CodCliente, is seen through the view as well.
        p->exec(u"CREATE VIEW dbo.vAnagraficaQuotaPagoPaTutte AS SELECT * FROM dbo.Quote"_s);
        p->exec(u"INSERT INTO dbo.Anagrafica VALUES (1, 'RSSMRA80A01H501U')"_s);
        // 42 is the transaction named in the record that leggi builds, CLI1 the client code
        // configured below, and 2024-04-30 the due date expected on the position created.
        p->exec(u"INSERT INTO dbo.Quote VALUES (42, 1, 'CLI1', ' 123|x', '2024-04-30')"_s);
        collega(portale_.options().port);
        cfg_.PagoPaCodEnte = u"1234567"_s;
        cfg_.PagoPaFtpServerAvv = u"Velbrino"_s;
        cfg_.PagoPaFtpUserAvv = u"CLI1"_s;
        log_.AttaccaAttivita(&box_);
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (7, 'Mario Rossi', 'RSSMRA80A01H501U')"_s);
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlChiuso, CliFor) "
            u"VALUES (2024, 5, ?, 'Quota albo', 0, 7)"_s,
            {QDate(2024, 1, 5)});
        // This assessment is the one the payment must find: its customer 7 has the payer's fiscal
        // code, and the row's Albo123 answers to the register reference ' 123|x' of the portal's
        // quota.
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, DataAcc, Accertato, Registrato, Riscosso, Versato, FlChiuso, Travaso) VALUES (2024, 5, "
            u"1, "
            u"'E', 1, 2, 3, 0, ?, 0, 0, 0, 0, 0, 'Albo123')"_s,
            {QDate(2024, 1, 5)});
    }
    // The port is a parameter so that a test can point the portal at one where nothing listens;
    // the rest stays that of the scratch database.
    void collega(int porta) {
        const db::ConnectionOptions o = portale_.options();
        Impostazioni::scrivi(u"DBSECTION"_s, u"VelbrinoCnn"_s,
                             u"host="_s + o.host + u";port="_s + QString::number(porta) + u";dbname="_s +
                                 o.database + u";user="_s + o.user + u";password="_s + o.password);
    }
    bool leggi() {
        // No position has this notice, so there is nothing to link to: the reader has to create
        // the position from the portal's data.
        QString r =
            recordRendicontazione(1, u"301000000000000077"_s, u"01000000000000077"_s, u"20240304"_s, 2500);
        // The portal's mark fills positions 46 to 71, clear of the notice at 81, and ends with the
        // transaction number, 42.
        metti(r, 46, u"PortaleVelbrino-PagoPA2-42"_s);
        const QString f = dir_.filePath(kFlussoRend);
        QFile file(f);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(r.toLatin1());
        // Closed by hand, as file is still in scope when the reader opens the same path.
        file.close();
        PagoPA::LetturaFlussi l(c(), log_, cfg_);
        int n = 0;
        return l.LeggiFlussoRendicontazione(f, false, {}, {}, n);
    }

    testing_db::ScratchDb portale_{DbKind::Server};
    claPagoPaCfg cfg_;
    prova::AttivitaDiProva box_;
    UseScriptedPrompt prompt_;
    UsaControlloTransazioni controllo_;
};

TEST_P(RendicontazionePortale, APositionCreatedPaidAndTheRegisterAssessmentLinked) {
    // The portal unreachable: nothing written, the file is read at the next check.
    collega(1);
    EXPECT_FALSE(leggi());
    EXPECT_TRUE(
        box_.testo.contains(u"Attenzione, si sono verificati errori sull'accesso all'area Velbrino"_s));
    // Neither count can be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA"_s) + conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 0);

    collega(portale_.options().port);
    // The failed read left no trace, so the same file passes once the portal answers.
    ASSERT_TRUE(leggi()) << box_.testo.toStdString();
    const int riga =
        int(conta(u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE NumeroAvviso = '301000000000000077'"_s));
    ASSERT_GT(riga, 0);
    EXPECT_EQ(conta(u"SELECT flRiscosso FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {riga}), 1);
    // The due date comes from the portal's quota; the record gives just the payment date,
    // 20240304.
    EXPECT_EQ(testo(u"SELECT DataScadenza FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {riga}).left(10),
              u"2024-04-30"_s);
    // There is one payment in the table, so the query needs no condition to give its position.
    EXPECT_EQ(conta(u"SELECT IdPagoPaRiga FROM PagoPaVersamenti"_s), riga);
    EXPECT_EQ(conta(u"SELECT IdPagoPaRiga FROM Accertamenti WHERE NumReg = 5"_s), riga);
    EXPECT_EQ(testo(u"SELECT IUV FROM Accertamenti WHERE NumReg = 5"_s), u"01000000000000077"_s);

    // Another body's client code abandons the flow.
    portale_.connect()->exec(u"UPDATE dbo.Quote SET CodCliente = 'ALTRO'"_s);
    // What the first read left is undone, or the payment would already be known and the second
    // read would prove nothing. The link on the assessment is cleared too, so that the last check
    // sees what this read alone did.
    QFile::remove(dir_.filePath(kFlussoRend));
    c().exec(u"DELETE FROM PagoPaVersamenti"_s);
    c().exec(u"DELETE FROM PagoPA"_s);
    c().exec(u"DELETE FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {riga});
    c().exec(u"UPDATE Accertamenti SET IdPagoPaRiga = NULL, IUV = NULL"_s);
    EXPECT_FALSE(leggi());
    EXPECT_TRUE(
        box_.testo.contains(u"Attenzione, il codice cliente della transazione (ALTRO) non corrisponde a "
                            u"quello configurato!"_s))
        << box_.testo.toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA"_s) + conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti WHERE IdPagoPaRiga > 0"_s), 0);
}

// When the maker's in-house server answers (FTP on loopback), the portal must
// be reached through the user's own setting: from the installation's online
// configuration the read is refused and nothing is written; with the in-house
// server silent that configuration serves.
TEST_P(RendicontazionePortale, TheInHouseServerWantsThePortalFromTheUsersSetting) {
    const db::ConnectionOptions o = portale_.options();
    const QString stringa = u"host="_s + o.host + u";port="_s + QString::number(o.port) + u";dbname="_s +
                            o.database + u";user="_s + o.user + u";password="_s + o.password;
    // The options table and the portal's tables share the scratch database, hence one connection
    // string under both keys below.
    portale_.connect()->exec(u"CREATE TABLE Z_Opzioni (Gruppo TEXT, Nome TEXT, Valore TEXT)"_s);
    portale_.connect()->exec(u"INSERT INTO Z_Opzioni VALUES ('FPC', 'NumeroServer', '1')"_s);
    {
        // The braces end the life of ini, which writes its values to the file before the reader
        // looks for them.
        QSettings ini(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat);
        ini.setValue(u"ConnessioniOnline/Opzioni"_s, stringa);
        ini.setValue(u"ConnessioniOnline/Velbrino1"_s, stringa);
    }
    // SetUp stored the portal's string as the user's setting. Emptied, it leaves the
    // installation's configuration to supply the connection.
    Impostazioni::scrivi(u"DBSECTION"_s, u"VelbrinoCnn"_s, QString());
    loopback::FtpServer interno("interno", "segreta-int");
    Impostazioni::scrivi(u"FTP"_s, u"ServerInterno"_s, u"127.0.0.1"_s);
    Impostazioni::scrivi(u"FTP"_s, u"PortaInterno"_s, interno.port());
    Impostazioni::scrivi(u"FTP"_s, u"UtenteInterno"_s, u"interno"_s);
    // The password is stored encrypted, the other settings as they are.
    Impostazioni::scrivi(u"FTP"_s, u"PasswordInterno"_s, Segreti::CifraInstallazione(u"segreta-int"_s));
    // The refusal below depends on the in-house server answering, so that is established first.
    ASSERT_TRUE(PagoPA::ServerInternoRaggiungibile());

    EXPECT_FALSE(leggi());
    EXPECT_TRUE(prompt_->texts().contains(
        u"ATTTENZIONE: occorre configurare il parametro 'VelbrinoCnn' nella DbSection sul registro di "
        u"Windows!"_s))
        << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA"_s) + conta(u"SELECT COUNT(*) FROM PagoPaRighe"_s), 0);

    // Port 1 makes the in-house server silent without stopping it. The next read then succeeds
    // with the very configuration that was refused a moment ago.
    Impostazioni::scrivi(u"FTP"_s, u"PortaInterno"_s, 1);
    EXPECT_FALSE(PagoPA::ServerInternoRaggiungibile());
    ASSERT_TRUE(leggi()) << box_.testo.toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaRighe WHERE NumeroAvviso = '301000000000000077'"_s), 1);
    // The setting outlives the test, so the server's address is taken out again.
    Impostazioni::scrivi(u"FTP"_s, u"ServerInterno"_s, QString());
}

// The kind is spelled out as the suffix of the test's name, which may hold letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tipi, RendicontazionePortale, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return i.param == DbKind::File ? "File" : "Server"; });

INSTANTIATE_TEST_SUITE_P(Tipi, Rendicontazione, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return i.param == DbKind::File ? "File" : "Server"; });

}  // namespace
