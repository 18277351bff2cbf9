/*
 * Builds the print job of a payment notice from the data the caller has gathered. PreparaAvviso
 * first settles the missing CBILL code, then reads the layout to learn the kind of notice,
 * composes the barcodes for that kind, and only then fills the job with formulas and the filter on
 * the position. Both checks come before the job is touched.
 */
#include "pagopa/StampaAvviso.h"

#include "common/report/ReportLayout.h"
#include "common/run/Seams.h"
#include "pagopa/BarcodeAvviso.h"

namespace PagoPA {

bool LayoutAvvisoV21(const QString& percorso) {
    const std::shared_ptr<report::Layout> l = report::LayoutReader::read(percorso);
    for (const auto& f : l->formulas) {
        if (f.first == QLatin1String("V2.1")) {
            QString t = f.second.trimmed();
            // The formula text may be a quoted literal: "QR" in quotes gives QR, while a pair of
            // quotes with nothing between gives an empty text and so the older notice. The length
            // test keeps a single quote character from being taken as both opening and closing.
            if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
                t = t.mid(1, t.size() - 2);
            return !t.trimmed().isEmpty();
        }
    }
    return false;
}

bool AccettaSenzaCbill(const QString& CodiceSIA) {
    // Without a CBILL code some off-line circuits cannot take the payment: the
    // user decides whether the notice goes out all the same.
    if (!CodiceSIA.trimmed().isEmpty()) return true;
    const QString domanda = QStringLiteral(
        "Attenzione, codice CBILL dell'ente mancante!\nGli avvisi di pagamento senza CBILL non possono "
        "essere "
        "pagati in alcuni circuiti di pagamento off-line.\nVuoi continuare senza CBILL?");
    return Seams::prompt().message(domanda, Buttons::YesNo, Icon::Warning, {}, Answer::No) == Answer::Yes;
}

bool PreparaAvviso(const DatiAvviso& d, const QString& percorso, const QString& didascalia,
                   LavoroStampa& lavoro, QString& motivo) {
    // The question is put only when the caller has not settled it already, so a run over many
    // notices can ask once and set SenzaCbillAccettato.
    if (!d.SenzaCbillAccettato && !AccettaSenzaCbill(d.CodiceSIA)) {
        motivo.clear();
        return false;
    }
    const bool v21 = LayoutAvvisoV21(percorso);
    const BarcodeAvviso b = ComponiBarcodeAvviso(d.NumeroAvviso, d.EnteCodiceFiscale, d.Importo, d.GLN, !v21);
    if (!b.Valido) {
        motivo = b.Errore;
        return false;
    }
    // Starting from an empty job drops formulas left by an earlier notice, such as an address or a
    // TestoGS1 that this one does not set.
    lavoro = LavoroStampa();
    lavoro.percorso = percorso;
    lavoro.titolo = didascalia;
    lavoro.didascalia = QStringLiteral("Avviso PagoPA");
    auto& f = lavoro.formule;
    f[QStringLiteral("EnteDenominazione")] = Stampe::Letterale(d.EnteDenominazione);
    f[QStringLiteral("EnteCodiceFiscale")] = Stampe::Letterale(d.EnteCodiceFiscale);
    f[QStringLiteral("EnteCodice")] = Stampe::Letterale(d.CodEnte);
    f[QStringLiteral("EnteCodiceSIA")] = Stampe::Letterale(d.CodiceSIA);
    f[QStringLiteral("EnteTelefono")] = Stampe::Letterale(d.EnteTelefono);
    f[QStringLiteral("EnteFax")] = Stampe::Letterale(d.EnteFax);
    f[QStringLiteral("EnteEmail")] = Stampe::Letterale(d.EnteEmail);
    f[QStringLiteral("EntePec")] = Stampe::Letterale(d.EntePec);
    // When not enabled, the two address formulas are left out of the job, not set to an empty
    // text.
    if (d.IndEnteAvviso) {
        f[QStringLiteral("EnteIndirizzo")] = Stampe::Letterale(d.EnteIndirizzo);
        f[QStringLiteral("EnteLocalita")] = Stampe::Letterale(d.EnteLocalita);
    }
    f[QStringLiteral("SitoWebEnte")] =
        Stampe::Letterale(IndirizzoPortaleAvviso(d.BasePortale, d.CodEnte, d.IUV));
    if (!d.AvvisoRP.trimmed().isEmpty()) f[QStringLiteral("RiferimentiEnte")] = Stampe::Letterale(d.AvvisoRP);
    // The logo goes among the optional formulas because not each layout has a "LogoEnte" to
    // receive it.
    if (!d.Logo.isEmpty()) lavoro.formuleFacoltative[QStringLiteral("LogoEnte")] = Stampe::Letterale(d.Logo);
    f[QStringLiteral("TestoQR")] = Stampe::Letterale(b.TestoQR);
    if (!v21) f[QStringLiteral("TestoGS1")] = Stampe::Letterale(b.TestoGS1);
    // The print reads the position's row alone (report 91 narrowed to it).
    lavoro.tabelle = 91;
    lavoro.documento = d.IdPagoPaRiga;
    lavoro.filtri.push_back(
        {QStringLiteral("PagoPaRighe.IdPagoPaRiga"), QVariant::fromValue(static_cast<int>(d.IdPagoPaRiga))});
    return true;
}

}  // namespace PagoPA
