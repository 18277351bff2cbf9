#include "pagopa/LogPagoPA.h"

#include "common/db/DopoTransazione.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "comms/Condivisa.h"
#include "pagopa/claPagoPA.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

QString LogPagoPA::Percorso() {
    claPagoPA p;
    p.flAggiornamentiAutomatici = Globale::Run().FlAutomatici;
    const RunState& r = Globale::Run();
    const QString codice = r.AziendaCorrente > 0 ? QString::number(r.AziendaCorrente) : QString();
    return p.GetPathName(codice) + u"PagoPa.log"_s;
}

void LogPagoPA::AggLog(const QString& messaggio, int stile, bool flTab) {
    RunState& r = Globale::Run();
    const QString riga = Seams::now().toString(u"dd/MM/yy hh:mm"_s) + u" - "_s + messaggio;
    // A line that cannot be written to the file still reaches the box or the report.
    try {
        (void)LogModulo::Scrivi(Percorso(), messaggio, LogModulo::LimitePagoPa);
        Seams::progress().keepAlive();
    } catch (...) {
    }
    if (r.FlAutomatici) {
        LogAggiornamenti += riga + u"\r\n"_s;
        if (stile != -1 && (stile & 0x70) == kStileErrore) {
            const QString testo = EnteDenominazione + u" - "_s + messaggio;
            auto manda = [testo] {
                try {
                    Globale::ScriviErrorLog(
                        testo,
                        Impostazioni::leggi(Condivisa::kSezioneAssistenza, Condivisa::kChiaveAssistenza)
                            .toString()
                            .trimmed(),
                        kOggettoErrore);
                } catch (...) {
                    // A mail that cannot be sent is not the failure being reported.
                }
            };
            // The mail waits for the end of an open transaction of the entity.
            if (r.cnAzienda)
                db::DopoTransazione(*r.cnAzienda, manda);
            else
                manda();
        }
        return;
    }
    if (attivita_) {
        if (attivita_->lunghezza() >= kLimiteAttivita) attivita_->svuota();
        attivita_->aggiungi(riga + u"\r\n"_s);
        attivita_->mostraScheda(flTab);
    }
    if (stile == -1) return;
    // No box while rows are locked: it waits for the end of the transaction.
    auto mostra = [messaggio, stile] { Condivisa::MostraMessaggio(messaggio, stile); };
    if (r.cnAzienda)
        db::DopoTransazione(*r.cnAzienda, mostra);
    else
        mostra();
}

}  // namespace PagoPA
