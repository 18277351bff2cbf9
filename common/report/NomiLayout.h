#pragma once
// The layouts the program's own prints open, in one list: each print takes its
// layout's name from here, and a test finds every name among the files the
// program ships, so that no print of a new installation stops on a missing
// layout. A print that opens a new layout adds its name here.

#include <QString>
#include <QStringList>

namespace NomiLayout {

inline const QString Mandati = QStringLiteral("Mandati");
inline const QString Reversali = QStringLiteral("Reversali");
inline const QString RegistrazionePN = QStringLiteral("RegistrazionePN");
inline const QString OrdPagPN = QStringLiteral("OrdPagPN");
inline const QString ImpegnoSingolo = QStringLiteral("ImpegnoSingolo");
inline const QString AccertamentoSingolo = QStringLiteral("AccertamentoSingolo");
inline const QString Determinazioni = QStringLiteral("Determinazioni");
inline const QString Distinte = QStringLiteral("Distinte");
inline const QString Fatture = QStringLiteral("Fatture");
inline const QString FattureFendri = QStringLiteral("FattureFendri");
inline const QString ElencoRicFat = QStringLiteral("ElencoRicFat");
inline const QString Ricevute = QStringLiteral("Ricevute");
inline const QString RicevuteElenco = QStringLiteral("RicevuteElenco");
// The rows read from the continuing-education database.
inline const QString ImportaFPC = QStringLiteral("ImportaFPC");
inline const QString RegIva = QStringLiteral("RegIva");
inline const QString RegIvaB = QStringLiteral("RegIvaB");
inline const QString LiqIva = QStringLiteral("LiqIva");
inline const QString LiqIvaBis = QStringLiteral("LiqIvaBis");
inline const QString RiepIva = QStringLiteral("RiepIva");
inline const QString RiepIvaAnnuale = QStringLiteral("RiepIvaAnnuale");
inline const QString RegistroTiratureIva = QStringLiteral("RegistroTiratureIva");
inline const QString ComLiqIVA = QStringLiteral("ComLiqIVA");
inline const QString ComLiqIVA_2018 = QStringLiteral("ComLiqIVA_2018");
inline const QString ComLiqIVA_2024 = QStringLiteral("ComLiqIVA_2024");
inline const QString ElencoIva2017 = QStringLiteral("ElencoIva2017");
inline const QString ElencoIvaCF = QStringLiteral("ElencoIvaCF");
inline const QString ElencoIvaDL78 = QStringLiteral("ElencoIvaDL78");
inline const QString ElencoIva2013 = QStringLiteral("ElencoIva2013");
// The invoices with suspended VAT of the year.
inline const QString ElencoIvaSospesa = QStringLiteral("ElencoIvaSospesa");
inline const QString FatturaPA = QStringLiteral("FatturaPA");
// The due-date register of customers and suppliers.
inline const QString Scadenzario = QStringLiteral("Scadenzario");
// The budget and the final account (part A, part B, both).
inline const QString PrevFinGest = QStringLiteral("PrevFinGest");
inline const QString ContoDelBilancio = QStringLiteral("ContoDelBilancio");
inline const QString ContoDelBilancioA = QStringLiteral("ContoDelBilancioA");
inline const QString ContoDelBilancioB = QStringLiteral("ContoDelBilancioB");
// The journal book (libro giornale), printed in instalments.
inline const QString GiornaleDiContabilita = QStringLiteral("GiornaleDiContabilita");
// The trial balance: plain, with last year's balances, per separate activity,
// and the cost and revenue accounts beside their economic budget.
inline const QString BilVer = QStringLiteral("BilVer");
inline const QString BilVerDiff = QStringLiteral("BilVerDiff");
inline const QString BilVerSep = QStringLiteral("BilVerSep");
inline const QString BudgetBilVer = QStringLiteral("BudgetBilVer");
// The trial balance by balance code behind the statutory statements.
inline const QString BilVerDiffUE = QStringLiteral("BilVerDiffUE");
// The economic budget: by account, of a responsibility centre, by cost centre.
inline const QString PrevEc = QStringLiteral("PrevEc");
inline const QString BudgetEco = QStringLiteral("BudgetEco");
inline const QString BudgetEcoCdC = QStringLiteral("BudgetEcoCdC");
inline const QString Riconciliazione = QStringLiteral("Riconciliazione");
inline const QString IncPag = QStringLiteral("IncPag");
inline const QString ContoDelBilancioCDC = QStringLiteral("ContoDelBilancioCDC");
inline const QString ContoDelBilancioCDCFin = QStringLiteral("ContoDelBilancioCDCFin");
inline const QString PartitariCdC = QStringLiteral("PartitariCdC");
// The table of movable-asset categories (report 48).
inline const QString BeniMobili = QStringLiteral("BeniMobili");
inline const QString Chiamate = QStringLiteral("Chiamate");
// The depreciation list of the year (report 32) and one asset's card.
inline const QString Ammortamenti = QStringLiteral("Ammortamenti");
inline const QString BeniMobiliSingolo = QStringLiteral("BeniMobiliSingolo");
// The inventory of the movable assets held in the working year (report 31).
inline const QString InvBeniMobili = QStringLiteral("InvBeniMobili");
// The payment notice: "V2.1" (the QR code alone) and the older layout (QR code
// and GS1-128 barcode).
inline const QString AvvisoPagoPA = QStringLiteral("AvvisoPagoPA");
inline const QString AvvisoPagoPA_Prec = QStringLiteral("AvvisoPagoPA_Prec");
// The postal bulletin of a position on a postal current account.
inline const QString BollettinoPagoPA = QStringLiteral("BollettinoPagoPA");
// The ledger cards, of the economic accounts and of the financial ones.
inline const QString SchedeContabili = QStringLiteral("SchedeContabili");
inline const QString SchedeContabiliMovFin = QStringLiteral("SchedeContabiliMovFin");
// The CU certificate, one layout per layout year (income year + 1).
inline const QString CU2015 = QStringLiteral("CU2015");
inline const QString CU2016 = QStringLiteral("CU2016");
inline const QString CU2017 = QStringLiteral("CU2017");
inline const QString CU2018 = QStringLiteral("CU2018");
inline const QString CU2019 = QStringLiteral("CU2019");
inline const QString CU2020 = QStringLiteral("CU2020");
inline const QString CU2021 = QStringLiteral("CU2021");
inline const QString CU2022 = QStringLiteral("CU2022");
inline const QString CU2023 = QStringLiteral("CU2023");
inline const QString CU2024 = QStringLiteral("CU2024");
inline const QString CU2025 = QStringLiteral("CU2025");
// The detail reports and lists of the financial print window.
inline const QString AccertamentiDettaglio = QStringLiteral("AccertamentiDettaglio");
inline const QString ImpegniDettaglio = QStringLiteral("ImpegniDettaglio");
inline const QString ImpegniDettaglioLiq = QStringLiteral("ImpegniDettaglioLiq");
inline const QString SchedeContabiliRes = QStringLiteral("SchedeContabiliRes");
inline const QString RiepilogoUscite = QStringLiteral("RiepilogoUscite");
inline const QString SchedeContabiliStanziamento = QStringLiteral("SchedeContabiliStanziamento");
inline const QString BudgetCorsi = QStringLiteral("BudgetCorsi");
// The year-end accruals on commitments (costs) and on assessments (revenues).
inline const QString ImpCosti = QStringLiteral("ImpCosti");
inline const QString AccRicavi = QStringLiteral("AccRicavi");
// The withholding register's period print and its certificates.
inline const QString RAPeriodo = QStringLiteral("RAPeriodo");
inline const QString Certificati = QStringLiteral("Certificati");
// The payment and collection orders of the year in date order.
inline const QString CronologiaManRev = QStringLiteral("CronologiaManRev");
// The multi-year and decision budgets and the lists of the budget variations.
inline const QString PrevFinDecP = QStringLiteral("PrevFinDecP");
inline const QString PrevFinDec = QStringLiteral("PrevFinDec");
inline const QString PrevFinGestVar = QStringLiteral("PrevFinGestVar");
inline const QString PrevFinGestVarNum = QStringLiteral("PrevFinGestVarNum");
// The summaries of the financial situation.
inline const QString BudgetFin = QStringLiteral("BudgetFin");
inline const QString SitAmm = QStringLiteral("SitAmm");
inline const QString QGRDGF = QStringLiteral("QGRDGF");
inline const QString TDRAPTE = QStringLiteral("TDRAPTE");
inline const QString ProspGestFin = QStringLiteral("ProspGestFin");
// The master tables: customers and suppliers, payment terms, VAT codes, causals,
// the two charts of accounts and the cost centres.
inline const QString CliFor = QStringLiteral("CliFor");
inline const QString TabPag = QStringLiteral("TabPag");
inline const QString TabIvaCod = QStringLiteral("TabIvaCod");
inline const QString CausaliContabili = QStringLiteral("CausaliContabili");
inline const QString PdcEP = QStringLiteral("PdcEP");
inline const QString Cdc = QStringLiteral("Cdc");
inline const QString PdcF = QStringLiteral("PdcF");
// The interest on late member fees.
inline const QString QuoteInteressi = QStringLiteral("QuoteInteressi");
// The commitments and assessments of the year as a list.
inline const QString Impegni = QStringLiteral("Impegni");
inline const QString Accertamenti = QStringLiteral("Accertamenti");
// The cash funds over a period.
inline const QString SitCassa = QStringLiteral("SitCassa");
// The financial ledger cards by chapter and item, or by chapter.
inline const QString DettaglioDelBilancioCapitoloVoce = QStringLiteral("DettaglioDelBilancioCapitoloVoce");
inline const QString DettaglioDelBilancioCapitoloVoceCapitolo =
    QStringLiteral("DettaglioDelBilancioCapitoloVoceCapitolo");
// The billable services, the articles of the regulation, the members' fees.
inline const QString Prestazioni = QStringLiteral("Prestazioni");
inline const QString Delibere = QStringLiteral("Delibere");
inline const QString Quote = QStringLiteral("Quote");
inline const QString QuoteResidue = QStringLiteral("QuoteResidue");
inline const QString LibroSoci = QStringLiteral("LibroSoci");
inline const QString ContributiSoci = QStringLiteral("ContributiSoci");
inline const QString CIGDettaglio = QStringLiteral("CIGDettaglio");
// The yearly summary by party: by year, by document, competence against residues
// (with its regional grouping).
inline const QString RiepilogoFinAnno = QStringLiteral("RiepilogoFinAnno");
inline const QString DettaglioFinAnno = QStringLiteral("DettaglioFinAnno");
inline const QString RiepilogoFinCompRes = QStringLiteral("RiepilogoFinCompRes");
inline const QString RiepilogoFinCompResHOSEP = QStringLiteral("RiepilogoFinCompResHOSEP");
// The average payment times and the split-payment purchase documents.
inline const QString TempiPagamento = QStringLiteral("TempiPagamento");
inline const QString SplitPayment = QStringLiteral("SplitPayment");
// The payments list published for transparency.
inline const QString ElencoPagamenti = QStringLiteral("ElencoPagamenti");
// The invoice register of the invoices received; the withholding certificates
// of the print window (with refunds or the refunds alone).
inline const QString RegistroFatture = QStringLiteral("RegistroFatture");
inline const QString CertificatiRA = QStringLiteral("CertificatiRA");
inline const QString CertificatiSP = QStringLiteral("CertificatiSP");
inline QStringList Preventivi() {
    return {PrevFinDecP,  PrevFinDec, PrevFinGestVar, PrevFinGestVarNum, BudgetFin, SitAmm,
            ProspGestFin, QGRDGF,     TDRAPTE};
}
inline QStringList DettagliFinanziari() {
    return {AccertamentiDettaglio,
            ImpegniDettaglio,
            ImpegniDettaglioLiq,
            SchedeContabiliRes,
            RiepilogoUscite,
            SchedeContabiliStanziamento,
            BudgetCorsi};
}

inline QStringList Tutti() {
    QStringList t = {Mandati,
                     Reversali,
                     RegistrazionePN,
                     OrdPagPN,
                     ImpegnoSingolo,
                     AccertamentoSingolo,
                     Determinazioni,
                     Distinte,
                     Fatture,
                     FattureFendri,
                     ElencoRicFat,
                     RegIva,
                     RegIvaB,
                     LiqIva,
                     LiqIvaBis,
                     RiepIva,
                     RiepIvaAnnuale,
                     RegistroTiratureIva,
                     ComLiqIVA,
                     ComLiqIVA_2018,
                     ComLiqIVA_2024,
                     ElencoIva2017,
                     Ricevute,
                     ImportaFPC,
                     RicevuteElenco,
                     ElencoIvaCF,
                     ElencoIvaDL78,
                     ElencoIva2013,
                     ElencoIvaSospesa,
                     FatturaPA,
                     CU2015,
                     CU2016,
                     CU2017,
                     CU2018,
                     CU2019,
                     CU2020,
                     CU2021,
                     CU2022,
                     CU2023,
                     CU2024,
                     CU2025,
                     Scadenzario,
                     PrevFinGest,
                     ContoDelBilancio,
                     ContoDelBilancioA,
                     ContoDelBilancioB,
                     GiornaleDiContabilita,
                     BilVer,
                     BilVerDiff,
                     BilVerSep,
                     BudgetBilVer,
                     SchedeContabili,
                     SchedeContabiliMovFin};
    t << CronologiaManRev << RAPeriodo << Certificati << CliFor << TabPag << TabIvaCod << CausaliContabili
      << PdcEP << Cdc << PdcF << BilVerDiffUE << PrevEc << BudgetEco << BudgetEcoCdC << QuoteInteressi;
    t << Impegni << Accertamenti << SitCassa << DettaglioDelBilancioCapitoloVoce
      << DettaglioDelBilancioCapitoloVoceCapitolo << Prestazioni << Delibere << Quote << QuoteResidue;
    t << Riconciliazione << IncPag << ContoDelBilancioCDC << ContoDelBilancioCDCFin << PartitariCdC
      << BeniMobili << Chiamate << Ammortamenti << BeniMobiliSingolo << InvBeniMobili;
    t << LibroSoci << ContributiSoci << CIGDettaglio;
    t << ImpCosti << AccRicavi;
    t << RiepilogoFinAnno << DettaglioFinAnno << RiepilogoFinCompRes << RiepilogoFinCompResHOSEP;
    t << TempiPagamento << SplitPayment << ElencoPagamenti << RegistroFatture << CertificatiRA
      << CertificatiSP;
    t << AvvisoPagoPA << AvvisoPagoPA_Prec << BollettinoPagoPA;
    return t + DettagliFinanziari() + Preventivi();
}

}  // namespace NomiLayout
