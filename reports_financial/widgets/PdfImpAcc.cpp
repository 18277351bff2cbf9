/*
 * Builds the commitment and assessment reports through one shared routine, with the differences
 * between the two held in a LatoImpAcc. Outside the PDF mode it returns a job for the caller to
 * run. In the PDF mode it runs the jobs itself: for each item it prints the report into a
 * temporary folder, exports the attachments beside it and merges them into one file of the chosen
 * folder. It then returns only a done or refused outcome, so the caller has nothing left to print.
 */
#include "reports_financial/widgets/PdfImpAcc.h"

#include "body/ErroreComune.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/EseguiStampa.h"
#include "lookups/frmDocumenti.h"
#include "reports_financial/StampeImpAcc.h"
#include "reports_financial/UnionePdf.h"
#include "shell/Aggiornamenti.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace StampeImpAcc;

namespace PdfImpAcc {

namespace {

// The attachments of an owner's code (and of the record it continues) copied
// into the work folder, under their own base names.
void copiaAllegati(const QString& cartella, const QString& codice, const QString& codiceBis = {}) {
    // The codes are set before Apri, and Esporta comes last, on the opened documents.
    frmDocumenti d;
    d.Codice = codice;
    d.CodiceBis = codiceBis;
    d.Apri();
    d.Esporta(cartella);
}

// One PDF: the report of the job into the work folder, the attachments beside
// it, every "*.pdf" of the folder by name merged into `destinazione`. The work
// folder goes in every case. False after telling the user.
bool unPdf(const LavoroStampa& lavoro, const QString& base, const QString& destinazione,
           const std::vector<std::pair<QString, QString>>& allegati) {
    // Qt replaces the XXXXXX with random characters, so two runs on the same base get separate
    // folders. The destructor deletes the folder on each return below, so the merged file has to
    // be written elsewhere.
    QTemporaryDir lavori(QDir::tempPath() + u"/tmp_"_s + base + u"-XXXXXX"_s);
    if (!lavori.isValid()) {
        Seams::prompt().error(u"Impossibile creare la cartella di lavoro per "_s + base + u": "_s +
                              lavori.errorString());
        return false;
    }
    // The "1_" prefix places the report in the merge order. With base "X" it is "1_X.pdf": an
    // attachment "0_a.pdf" goes before it, "b.pdf" after it.
    const QDir cartella(lavori.path());
    if (!Stampe::EseguiStampa(lavoro, Stampe::Destinazione::Pdf,
                              cartella.filePath(u"1_"_s + base + u".pdf"_s))
             .eseguita)
        return false;
    QCoreApplication::processEvents();
    for (const auto& [codice, bis] : allegati) copiaAllegati(lavori.path(), codice, bis);
    // The merge order is the plain character order of the paths, not a numeric one: "10.pdf" comes
    // before "2.pdf", and capitals before small letters. The name filter ignores case, so "A.PDF"
    // is taken too.
    QStringList pdf;
    for (const QString& nome : cartella.entryList({u"*.pdf"_s}, QDir::Files, QDir::Name))
        pdf << cartella.filePath(nome);
    std::sort(pdf.begin(), pdf.end());
    QString errore;
    if (!UnionePdf::Unisci(pdf, destinazione, errore)) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + base + u": "_s + errore);
        return false;
    }
    QCoreApplication::processEvents();
    return true;
}

EsitoCostruttore stampa(const LatoImpAcc& lato, const OpzioniStampa& o, ModoCostruttore modo) {
    SceltaImpAcc s = Scelta(o);
    const bool pdf = modo == ModoCostruttore::Pdf;
    // The list of liquidated items matters only for the extended format of commitments with their
    // liquidations; in the other cases it stays empty.
    const bool alternativa = s.esteso && s.liquidazioni && lato.impegni;
    if (!pdf) {
        // A single liquidation number counts as a limit here, because one job covers the whole
        // choice. The PDF mode below tests only the dates and handles the number item by item.
        const std::vector<int> liquidate = alternativa && (s.dal.isValid() || s.al.isValid() || s.NumLiq > 0)
                                               ? LiquidateNelPeriodo(lato, s)
                                               : std::vector<int>{};
        return EsitoCostruttore::Stampa(Lavoro(lato, s, o.didascalia, liquidate));
    }

    // The refusals that need no input come before the folder picker, so the user is not asked for
    // a folder in vain.
    QString versione = u"1.0.2.1"_s, messaggio = u"-"_s;
    if (!Condivisa::ControllaLibreriaManifest(versione, messaggio)) return EsitoCostruttore::Rifiutato();
    if (!s.esteso) {
        Seams::prompt().error(
            u"Attenzione, l'esportazione in PDF è disponibile solo per il formato esteso!"_s);
        return EsitoCostruttore::Rifiutato();
    }
    const std::optional<QString> scelta = Seams::files().chooseFolder(u"Salva nella cartella"_s, {});
    if (!scelta || scelta->trimmed().isEmpty()) return EsitoCostruttore::Rifiutato();
    const QDir uscita(*scelta);
    const std::vector<ElementoImpAcc> elementi = Elementi(lato, s);
    if (elementi.empty()) {
        Seams::prompt().error(lato.nessuno);
        return EsitoCostruttore::Rifiutato();
    }
    const std::vector<int> liquidate = alternativa && (s.dal.isValid() || s.al.isValid())
                                           ? LiquidateNelPeriodo(lato, s)
                                           : std::vector<int>{};

    QString generati;
    const int NumLiq = s.NumLiq;
    try {
        // Taken by reference: the address of e is compared with that of the front element to
        // recognise the first item, which a copy would defeat. With liquidation 7 asked and items
        // 12 and 13, item 12 gets 7 and item 13 gets 0.
        for (const ElementoImpAcc& e : elementi) {
            SceltaImpAcc si = s;
            si.NumReg = e.NumReg;
            // The entry asked for belongs to the first item only.
            si.NumLiq = &e == &elementi.front() ? NumLiq : 0;
            // Starts from the list for the whole period; the item that carries a liquidation
            // number replaces it with a list computed for its own choice.
            std::vector<int> liquidateElemento = liquidate;
            if (si.NumLiq > 0) liquidateElemento = LiquidateNelPeriodo(lato, si);
            const QString base = NomeBase(lato, e);
            // A residual item also brings the documents of the record it continues, whose code
            // uses the year of DataReg rather than the working year. Otherwise the second code is
            // empty.
            std::vector<std::pair<QString, QString>> allegati{
                {CodiceDocumenti(lato, s.Anno, e.NumReg),
                 e.FlResiduo ? CodiceDocumenti(lato, e.DataReg.year(), e.NumRegRes) : QString()}};

            std::vector<EntrataPN> entrate;
            if (s.liquidazioni) entrate = Liquidazioni(lato, s, e.NumReg, si.NumLiq);
            // Commitments: one file per liquidation; assessments: one file with
            // every registration's attachments.
            if (lato.impegni && !entrate.empty()) {
                // When this loop has written its files, the continue skips the single file below.
                // A commitment with no liquidations found falls through and still gets that one
                // file.
                for (const EntrataPN& pn : entrate) {
                    SceltaImpAcc sl = si;
                    sl.NumLiq = pn.NumReg;
                    LavoroStampa l = Lavoro(lato, sl, o.didascalia, {e.NumReg});
                    // The subreport shows the one liquidation, whatever its date.
                    SottoreportStampa iva;
                    iva.filtri = {{u"PrimaNotaFin.Anno"_s, s.Anno}, {u"PrimaNotaTesta.NumReg"_s, pn.NumReg}};
                    l.sottoreport[u"SubreportImpegnoIVA"_s] = std::move(iva);
                    // A copy for each liquidation, so that the documents of one do not end up in
                    // the file of the next.
                    auto conPN = allegati;
                    conPN.emplace_back(CodiceDocumentiPN(s.Anno, pn.NumReg), QString());
                    const QString nome = NomeLiquidazione(base, pn);
                    const QString file = uscita.filePath(nome + u".pdf"_s);
                    // The first failure stops the whole export; unPdf has already told the user
                    // when a folder or a merge failed.
                    if (!unPdf(l, nome, file, conPN)) return EsitoCostruttore::Rifiutato();
                    generati += u"Generato file "_s + QDir::toNativeSeparators(file) + u"\r\n"_s;
                }
                continue;
            }
            LavoroStampa l = Lavoro(lato, si, o.didascalia, liquidateElemento);
            // No single liquidation is singled out here, so the subreport is limited to the year
            // alone.
            if (lato.impegni && s.liquidazioni) {
                SottoreportStampa iva;
                iva.filtri = {{u"PrimaNotaFin.Anno"_s, s.Anno}};
                l.sottoreport[u"SubreportImpegnoIVA"_s] = std::move(iva);
            }
            if (!lato.impegni)
                for (const EntrataPN& pn : entrate)
                    allegati.emplace_back(CodiceDocumentiPN(s.Anno, pn.NumReg), QString());
            const QString file = uscita.filePath(base + u".pdf"_s);
            if (!unPdf(l, base, file, allegati)) return EsitoCostruttore::Rifiutato();
            generati += u"Generato file "_s + QDir::toNativeSeparators(file) + u"\r\n"_s;
        }
    } catch (const std::exception& ex) {
        // Files finished before the exception stay on disk, so their list is shown even though the
        // outcome is a refusal.
        Fiscali::ErroreComune(ex);
        if (!generati.isEmpty()) FinestraTesto::mostra(generati);
        return EsitoCostruttore::Rifiutato();
    }
    if (!generati.isEmpty()) FinestraTesto::mostra(generati);
    return EsitoCostruttore::Eseguito();
}

}  // namespace

EsitoCostruttore StampaImpegni(const OpzioniStampa& o, ModoCostruttore modo) {
    return stampa(LatoImpAcc::Impegni(), o, modo);
}

EsitoCostruttore StampaAccertamenti(const OpzioniStampa& o, ModoCostruttore modo) {
    return stampa(LatoImpAcc::Accertamenti(), o, modo);
}

void Registra() {
    CostruttoriStampa::Registra(kImpegni, &StampaImpegni);
    CostruttoriStampa::Registra(kAccertamenti, &StampaAccertamenti);
}

}  // namespace PdfImpAcc
