// The fixed-width flow files: fields at their positions, dates of the node's
// records, characters outside the code page, the detail slots of postal
// positions, and the records of an insertion and a cancellation flow on
// either kind.
#include "common/testing/StampaValori.h"
#include "common/values/Cp1252.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/tests/ListaGenerazioneProva.h"

namespace {
// The tests name the flow's types and functions unqualified; the directive
// stays inside this namespace so that it reaches no other file.
namespace flusso_posizioni_prove {

using namespace PagoPA;

TEST(FlussoPosizioni, FieldsDatesAndCharactersOutsideTheCodePage) {
    struct Caso {
        const char* valore;
        int inizio, lunghezza;
        const char* atteso;
    };
    const Caso casi[] = {
        {"AB", 3, 4, "$$AB$$$$$$"},       // shorter than its field: the rest stays filler
        {"ABCDEFG", 3, 4, "$$ABCD$$$$"},  // longer: cut to the field
        {"ABCDEFG", 8, 0, "$$$$$$$ABC"},  // below 1: up to the end, never longer
        {"ABCDEFG", 9, 5, "$$$$$$$$AB"},  // a field past the end is cut by the record
    };
    for (const Caso& caso : casi) {
        QString r(10, u'$');
        ScriviCampoFlusso(r, QString::fromLatin1(caso.valore), caso.inizio, caso.lunghezza);
        EXPECT_EQ(r, QString::fromLatin1(caso.atteso)) << caso.valore << " at " << caso.inizio;
    }

    EXPECT_FALSE(LeggiDataFlusso(u"20250230"_s).isValid());
    EXPECT_EQ(LeggiDataFlusso(u"20250228"_s), QDate(2025, 2, 28));
    EXPECT_FALSE(LeggiDataFlusso(u"2025AB28"_s).isValid());
    EXPECT_FALSE(LeggiDataFlusso(u"202502"_s).isValid());

    // A character the code page lacks becomes its base letter (also a letter with
    // a stroke), else "?"; the code page's own accented letters stay.
    QStringList sostituiti;
    EXPECT_EQ(TestoCodificabile(u"Łódź Forlì"_s, &sostituiti), u"Lódz Forlì"_s);
    EXPECT_EQ(sostituiti, (QStringList{u"Ł"_s, u"ź"_s}));
    EXPECT_EQ(TestoCodificabile(u"Città €"_s), u"Città €"_s);
    EXPECT_EQ(TestoCodificabile(u"東京"_s), u"??"_s);
}

TEST(FlussoPosizioni, PostalDetailSlots) {
    const auto righe = [](int n, bool finale = true) {
        QStringList l;
        for (int i = 1; i <= n; ++i) l << u"Riga %1"_s.arg(i);
        return l.join(u"\r\n"_s) + (finale ? u"\r\n"_s : QString());
    };
    QStringList slot;
    QString errore;
    ASSERT_TRUE(DettagliPostali(righe(3), u"Rossi"_s, slot, errore)) << errore.toStdString();
    EXPECT_EQ(slot, (QStringList{u"Riga 1"_s, u"Riga 2"_s, u"Riga 3"_s}));
    // More than seven lines: two lines to a slot, the ninth alone.
    ASSERT_TRUE(DettagliPostali(righe(9), u"Rossi"_s, slot, errore)) << errore.toStdString();
    EXPECT_EQ(slot, (QStringList{u"Riga 1 - Riga 2"_s, u"Riga 3 - Riga 4"_s, u"Riga 5 - Riga 6"_s,
                                 u"Riga 7 - Riga 8"_s, u"Riga 9"_s}));
    ASSERT_TRUE(DettagliPostali(righe(12), u"Rossi"_s, slot, errore));
    EXPECT_EQ(slot.size(), 6);
    // Blank lines take no slot; one line gives none.
    ASSERT_TRUE(DettagliPostali(u"Uno\r\n  \r\nDue"_s, u"Rossi"_s, slot, errore));
    EXPECT_EQ(slot, (QStringList{u"Uno"_s, u"Due"_s}));
    ASSERT_TRUE(DettagliPostali(u"Sola riga"_s, u"Rossi"_s, slot, errore));
    EXPECT_TRUE(slot.isEmpty());

    EXPECT_FALSE(DettagliPostali(righe(13), u"Rossi"_s, slot, errore));
    EXPECT_EQ(errore, u"Numero di dettagli maggiore di 12 per Rossi"_s);
    EXPECT_FALSE(DettagliPostali(righe(7), u"Rossi"_s, slot, errore));
    EXPECT_EQ(errore, u"Attenzione, numero di parametri eccedente i 6 previsti per Rossi"_s);
    EXPECT_FALSE(DettagliPostali(u"Breve\r\n"_s + QString(36, u'x'), u"Rossi"_s, slot, errore));
    EXPECT_EQ(
        errore,
        u"Attenzione, la descrizione del dettaglio ha una lunghezza eccedente i 35 caratteri previsti per Rossi"_s);

    EXPECT_EQ(CartellaNodo(false, u"ABC    "_s, true), u"/ABC/Forniture/Importazione/"_s);
    EXPECT_EQ(CartellaNodo(false, u"ABC    "_s, false), u"/Forniture/Importazione/"_s);
    EXPECT_EQ(CartellaNodo(true, u"ABC"_s, false), u"/Forniture/Cancellazione/"_s);
}

class FlussoPosizioniDb : public prova::ListaGenerazioneProva {
  protected:
    void flusso(int id, const QString& tipo, const QVariant& fine) {
        c().exec(
            u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, NomeFile, DataFineValidita, flWS) "
            u"VALUES (?, ?, 'I', ?, ?, ?, 0)"_s,
            {id, tipo, QDate(2025, 6, 2).startOfDay(), u"F%1.INS.N001"_s.arg(id), fine});
    }
    void posizione(int id, int flusso, const QVariant& importo, const QString& causale,
                   const QVariant& riferimento, const QVariant& descrizione = {},
                   const QVariant& scadenza = QDate(2025, 7, 31).startOfDay(), int cancellazione = 0) {
        c().exec(
            u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IdPagoPaCancellazione, TipoRiferimento, "
            u"CodiceRiferimento, NumeroAvviso, IUV, DataScadenza, Importo, Causale, Descrizione, "
            u"TipoDebitore, CodiceFiscale, Denominazione, Indirizzo, NumeroCivico, Cap, Localita, "
            u"Provincia, Nazione, Telefono, email) VALUES (?, ?, ?, 'CONTRIBUTO', ?, ?, ?, ?, ?, ?, ?, "
            u"'CF', 'RSSMRA80A01H501U', 'Rossi Mario', 'Via Roma', '12', '47121', 'Forli', 'FC', "
            u"'ITALIA', NULL, 'm@r.it')"_s,
            {id, flusso, cancellazione ? QVariant(cancellazione) : QVariant(), riferimento,
             u"3012500000000%1"_s.arg(id, 5, 10, QChar(u'0')),
             u"012500000000%1"_s.arg(id, 5, 10, QChar(u'0')), scadenza, importo, causale, descrizione});
    }
    QStringList records(int id, const QString& tipo, bool postale, bool* ok = nullptr,
                        QString* err = nullptr) {
        QByteArray dati;
        QString nome, errore;
        int n = 0;
        const bool fatto = RecordFlusso(c(), id, tipo, postale, dati, nome, n, errore, nullptr);
        if (ok) *ok = fatto;
        if (err) *err = errore;
        EXPECT_TRUE(dati.endsWith("\r\n") || !fatto);
        QStringList l = Cp1252::decode(dati).split(u"\r\n"_s);
        if (!l.isEmpty()) l.removeLast();
        return l;
    }
};

TEST_P(FlussoPosizioniDb, InsertionAndCancellationRecordsHoldEachFieldAtItsPositions) {
    flusso(1, u"I"_s, QVariant());
    // The column holds 100 characters (a longer causal is cut by the generator,
    // a longer value by the field, as the first test shows).
    posizione(1, 1, qint64(12345600), QString(100, u'C'), QVariant(), u"Prima\r\nSeconda\r\nTerza\r\n"_s);
    posizione(2, 1, qint64(155000), u"Quota"_s, u"RIF-2"_s);
    const QStringList r = records(1, u"I"_s, true);
    ASSERT_EQ(r.size(), 2);
    for (const QString& x : r) EXPECT_EQ(x.size(), kRecordInserimento);
    const auto campo = [](const QString& rec, int inizio, int n) { return rec.mid(inizio - 1, n); };
    EXPECT_EQ(campo(r[0], 1, 10), u"0000000001"_s);
    EXPECT_EQ(campo(r[1], 1, 10), u"0000000002"_s);
    EXPECT_EQ(campo(r[0], 11, 35), u"CONTRIBUTO"_s + QString(25, u'$'));
    EXPECT_EQ(campo(r[0], 46, 35), QString(35, u'$'));  // no reference: filler
    EXPECT_EQ(campo(r[1], 46, 5), u"RIF-2"_s);
    EXPECT_EQ(campo(r[0], 151, 105), u"Prima"_s.leftJustified(35, u'$') +
                                         u"Seconda"_s.leftJustified(35, u'$') +
                                         u"Terza"_s.leftJustified(35, u'$'));
    EXPECT_EQ(campo(r[0], 256, 105), QString(105, u'$'));
    EXPECT_EQ(campo(r[0], 361, 8), u"20250731"_s);
    EXPECT_EQ(campo(r[0], 369, 12), u"000000123456"_s);  // 1234.56
    EXPECT_EQ(campo(r[1], 369, 12), u"000000001550"_s);  // 15.50
    EXPECT_EQ(campo(r[0], 381, 100), QString(100, u'C'));
    EXPECT_EQ(campo(r[0], 481, 40), QString(40, u'$'));
    EXPECT_EQ(campo(r[0], 521, 2), u"CF"_s);
    EXPECT_EQ(campo(r[0], 523, 16), u"RSSMRA80A01H501U"_s);
    EXPECT_EQ(campo(r[0], 558, 11), u"Rossi Mario"_s);
    EXPECT_EQ(campo(r[0], 718, 2), u"FC"_s);
    EXPECT_EQ(campo(r[0], 720, 6), u"ITALIA"_s);
    EXPECT_EQ(campo(r[0], 790, 35), QString(35, u'$'));  // no telephone: filler, not an error
    EXPECT_EQ(campo(r[0], 825, 6), u"m@r.it"_s);
    EXPECT_EQ(campo(r[0], 953, 8), u"$$$$$$$$"_s);  // no end of validity
    EXPECT_EQ(r[0].back(), u'$');
    // Without the postal option no detail is written.
    EXPECT_EQ(campo(records(1, u"I"_s, false)[0], 151, 210), QString(210, u'$'));

    flusso(2, u"I"_s, QDate(2025, 9, 30).startOfDay());
    posizione(3, 2, qint64(10000), u"Quota"_s, u"RIF-3"_s);
    EXPECT_EQ(campo(records(2, u"I"_s, false)[0], 953, 8), u"20250930"_s);

    // Cancellation: the positions whose cancellation flow it is, 200 characters.
    flusso(3, u"C"_s, QVariant());
    c().exec(u"UPDATE PagoPaRighe SET IdPagoPaCancellazione = 3 WHERE IdPagoPaRiga IN (1, 2)"_s);
    const QStringList canc = records(3, u"C"_s, false);
    ASSERT_EQ(canc.size(), 2);
    for (const QString& x : canc) EXPECT_EQ(x.size(), kRecordCancellazione);
    EXPECT_EQ(canc[1], u"0000000002CONTRIBUTO"_s + QString(25, u'$') + u"RIF-2"_s + QString(150, u'$'));

    // A position without due date or amount ends the writing with the general error.
    flusso(4, u"I"_s, QVariant());
    posizione(4, 4, qint64(10000), u"Quota"_s, u"RIF-4"_s, {}, QVariant());
    bool ok = true;
    QString errore;
    records(4, u"I"_s, false, &ok, &errore);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(errore.startsWith(u"Si è verificato un errore: "_s)) << errore.toStdString();
    records(99, u"I"_s, false, &ok, &errore);
    EXPECT_EQ(
        errore,
        u"Attenzione, flusso non trovato durante la generazione del file da inviare al servizio Plug & Pay!"_s);
}

INSTANTIATE_TEST_SUITE_P(Tipi, FlussoPosizioniDb, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return i.param == DbKind::File ? "File" : "Server"; });

}  // namespace flusso_posizioni_prove
}  // namespace
