// The first-month day: the month's VAT settlement. A new body has no VAT
// period totals yet: its first settlement print is refused with the place where
// they are made, and that window opens and makes the year's months; January is
// then settled in a preview, and once the month's entries are all in, printed
// in final form, which closes the period.

#include "apps/main/tests/PrimoMese.h"

#include <optional>

namespace primo_mese {

// "Stampa Liquidazione IVA" opened from the menu, January and the first page chosen.
QWidget* PrimoMese::liquidazioneDiGennaio() {
    QWidget* w =
        apri({u"Stampe"_s, u"Stampe Periodiche IVA"_s, u"Stampa Liquidazione IVA"_s}, u"frmStampeIVA"_s);
    Utente::scegliDaLista(Utente::trova<QComboBox>(u"cmbPeriodo"_s, w), u"Gennaio"_s);
    campo(w, u"txtNpag"_s, u"0"_s);
    return w;
}

// "Stampa Liquidazione IVA" for January: the year has no period totals, so the
// print is refused with the line that says where they are made, and their
// window ("Totale Progressivi IVA") opens by itself over the print window,
// with the year's twelve months made; the user closes both.
void PrimoMese::progressiviIva() {
    passo(u"Progressivi IVA dell'anno creati dai Totali per periodo"_s);
    richiedi(ente().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA"_s) == 0,
             u"il nuovo ente ha già dei progressivi IVA"_s);
    QWidget* w = liquidazioneDiGennaio();
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Anteprima"_s, w)); },
                      {{u"progressivi IVA non inizializzati"_s, [](QWidget* m) {
                            EXPECT_EQ(
                                Utente::testoMessaggio(m).toStdString(),
                                "La tabella progressivi IVA non è stata inizializzata!\r\n(i progressivi "
                                "IVA dell'anno si creano in Gestione ▸ IVA ▸ Totali per periodo, "
                                "all'apertura della finestra \"Totale Progressivi IVA\")");
                            Utente::premi(Qt::Key_Return);
                        }}});
    QWidget* totali = nullptr;
    richiedi(Utente::aspetta([&] {
                 for (QWidget* t : QApplication::topLevelWidgets())
                     if (t->isVisible() && t->objectName() == u"frmIvaPeriodo") totali = t;
                 return totali != nullptr;
             }),
             u"la finestra dei totali per periodo non si apre"_s);
    EXPECT_EQ(totali->windowTitle(), u"Totale Progressivi IVA"_s);
    auto* g = Utente::trova<Grid>(u"dbgIvaPeriodo"_s, totali);
    richiedi(Utente::righe(g) == 12, u"i totali per periodo mostrano %1 righe"_s.arg(Utente::righe(g)));
    EXPECT_EQ(Utente::testoCella(g, 0, u"Periodo"_s), u"Gennaio"_s);
    EXPECT_EQ(Utente::testoCella(g, 11, u"Periodo"_s), u"Dicembre"_s);
    EXPECT_EQ(ente().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA WHERE Anno = ? AND Tipo = 'M' AND "
                               u"(CodSep IS NULL OR CodSep = 0)"_s,
                               {kOggi.year()}),
              12);
    chiudi(totali);
    chiudi(w);
}

// What January's VAT registrations of one side of the registers hold, read
// back: their taxable amount and VAT.
std::pair<Amount, Amount> PrimoMese::ivaDiGennaio(const QString& lato) {
    db::Query q = ente().query(
        u"SELECT i.Imponibile, i.Imposta FROM PrimaNotaTesta t INNER JOIN PrimaNotaIVA i ON i.Anno = t.Anno "
        u"AND i.NumReg = t.NumReg INNER JOIN TabIvaReg g ON g.Codice = t.RegIVA WHERE t.Anno = ? AND "
        u"g.FlagCF = ? AND t.DataProt >= ? AND t.DataProt < ?"_s,
        {kOggi.year(), lato, QDate(kOggi.year(), 1, 1), QDate(kOggi.year(), 2, 1)});
    std::pair<Amount, Amount> somma;
    while (q.next()) {
        somma.first += q.amount(0);
        somma.second += q.amount(1);
    }
    return somma;
}

// January's settlement printed from its window, in final form or not: the
// preview's PDF shows the month's registers side by side (taxable amounts and
// VAT of sales and purchases) and their difference as the period's debit or
// credit; the period's row holds the same figures, final only when so printed.
// The print window stays open.
QWidget* PrimoMese::liquidazioneStampata(bool definitivo, const QString& pdf) {
    const auto [impVendite, vendite] = ivaDiGennaio(u"C"_s);
    const auto [impAcquisti, acquisti] = ivaDiGennaio(u"F"_s);
    // The sales invoice is the month's only sale.
    EXPECT_EQ(impVendite, Amount::fromUnits(100));
    EXPECT_EQ(vendite, Amount::fromUnits(22));
    const Amount saldo = vendite - acquisti;

    QWidget* w = liquidazioneDiGennaio();
    if (definitivo) Utente::clicca(u"chkStampa"_s, w);
    richiedi(Utente::trova<QAbstractButton>(u"chkStampa"_s, w)->isChecked() == definitivo,
             u"\"Stampa in Definitivo\" non è come voluto"_s);
    Utente::clicca(Utente::pulsanteBarra(u"Anteprima"_s, w));
    QWidget* anteprima =
        anteprimaAperta(u"\"Anteprima\" non mostra la liquidazione"_s, u"Stampa Liquidazione IVA"_s);
    const QString testo = testoPdf(anteprima, cartella_.filePath(pdf));
    Utente::chiudiFinestra(anteprima);
    // The amount printed on the line that starts with the label; none when the
    // line is not printed.
    const auto riga = [&](const QString& etichetta) -> std::optional<Amount> {
        const QRegularExpressionMatch m = QRegularExpression(u"^"_s + QRegularExpression::escape(etichetta) +
                                                                 u"\\s+([\\d.]+,\\d\\d)\\s*$"_s,
                                                             QRegularExpression::MultilineOption)
                                              .match(testo);
        if (!m.hasMatch()) return std::nullopt;
        return Amount::parseIt(m.captured(1));
    };
    const std::string letto = testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Liquidazione IVA - Gennaio %1"_s.arg(kOggi.year()))) << letto;
    EXPECT_TRUE(testo.contains(kEnte)) << letto;
    EXPECT_EQ(riga(u"Operazioni attive (imponibile)"_s), impVendite) << letto;
    EXPECT_EQ(riga(u"Operazioni passive (imponibile)"_s), impAcquisti) << letto;
    EXPECT_EQ(riga(u"IVA sulle vendite"_s), vendite) << letto;
    EXPECT_EQ(riga(u"IVA sugli acquisti"_s), acquisti) << letto;
    // The balance: a debit to pay, a credit, or neither line when the two sides match.
    const std::optional<Amount> nessuna;
    EXPECT_EQ(riga(u"Debito del periodo"_s), saldo > Amount() ? std::optional(saldo) : nessuna) << letto;
    EXPECT_EQ(riga(u"Credito del periodo"_s), saldo < Amount() ? std::optional(-saldo) : nessuna) << letto;
    EXPECT_EQ(riga(u"IVA a credito"_s), saldo < Amount() ? std::optional(-saldo) : nessuna) << letto;
    EXPECT_EQ(testo.contains(u"IVA da versare"_s), saldo > Amount()) << letto;

    db::Query q = ente().query(
        u"SELECT ImpVendite, ImpAcquisti, IvaEsigibile, IvaDetratta, Debito, Credito, FlStampa FROM "
        u"TotaleIVA "
        u"WHERE Anno = ? AND Tipo = 'M' AND Periodo = 1"_s,
        {kOggi.year()});
    richiedi(q.next(), u"la liquidazione di gennaio non ha la sua riga"_s);
    EXPECT_EQ(q.amount(u"ImpVendite"_s), impVendite);
    EXPECT_EQ(q.amount(u"ImpAcquisti"_s), impAcquisti);
    EXPECT_EQ(q.amount(u"IvaEsigibile"_s), vendite);
    EXPECT_EQ(q.amount(u"IvaDetratta"_s), acquisti);
    EXPECT_EQ(q.amount(u"Debito"_s), saldo > Amount() ? saldo : Amount());
    EXPECT_EQ(q.amount(u"Credito"_s), saldo < Amount() ? -saldo : Amount());
    EXPECT_EQ(q.value(u"FlStampa"_s).toBool(), definitivo);
    return w;
}

// January's settlement computed and previewed, not in final form: the month
// stays open to the entries still to come.
void PrimoMese::liquidazioneIva() {
    passo(u"Liquidazione IVA di gennaio in anteprima"_s);
    chiudi(liquidazioneStampata(false, u"liquidazione-gennaio-prova.pdf"_s));
}

// January closed once its entries are all in: its settlement printed "in
// definitivo", after which a second print of the month is refused, and
// "Totali per periodo" shows January printed with its figures.
void PrimoMese::liquidazioneDefinitiva() {
    passo(u"Liquidazione IVA di gennaio stampata in definitivo"_s);
    QWidget* w = liquidazioneStampata(true, u"liquidazione-gennaio.pdf"_s);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Anteprima"_s, w)); },
                      {{u"liquidazione già definitiva"_s, [](QWidget* m) {
                            EXPECT_EQ(Utente::testoMessaggio(m).toStdString(),
                                      "Attenzione: la liquidazione è già stata stampata in definitivo, "
                                      "impossibile continuare!");
                            Utente::premi(Qt::Key_Return);
                        }}});
    chiudi(w);

    QWidget* t = apri({u"Gestione"_s, u"IVA"_s, u"Totali per periodo"_s}, u"frmIvaPeriodo"_s);
    auto* g = Utente::trova<Grid>(u"dbgIvaPeriodo"_s, t);
    richiedi(Utente::righe(g) == 12, u"i totali per periodo mostrano %1 righe"_s.arg(Utente::righe(g)));
    EXPECT_EQ(Amount::parseIt(Utente::testoCella(g, 0, u"IVA Vendite"_s)), ivaDiGennaio(u"C"_s).second);
    EXPECT_EQ(Amount::parseIt(Utente::testoCella(g, 0, u"IVA Acquisti"_s)), ivaDiGennaio(u"F"_s).second);
    chiudi(t);
}

}  // namespace primo_mese
