#include "journal_window/CancellazioneRegistrazione.h"

#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/Seams.h"
#include "journal/claPN.h"
#include "journal_window/CaricamentoPN.h"
#include "journal_window/ControlliIvaPN.h"
#include "lookups/claDocumento.h"

using namespace Qt::StringLiterals;

namespace CancellazioneRegistrazione {

Esito Cancella(int anno, int numReg, bool reinserimento, const QDate& dataProtIVA) {
    if (dataProtIVA.isValid() && ControlliIvaPN::IvaStampata(dataProtIVA)) return Esito::Annullata;
    if (Seams::prompt().message(u"La cancellazione dell'articolo eliminerà ogni informazione relativa alla "
                                u"PrimaNota in modo irreversibile.\r\nConfermi la cancellazione "
                                u"dell'articolo di Prima Nota?"_s,
                                Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
        return Esito::Annullata;

    // Written before the attempt, so that a refused deletion is on record too.
    Globale::ScriviLog(Globale::LogPrimaNota, (reinserimento ? u"Attivato opzione di reinserimento PN "_s
                                                             : u"Attivato opzione di cancellazione PN "_s) +
                                                  QString::number(anno) + u"/"_s + QString::number(numReg));
    // The engine deletes the documents the entry's links name: it reads them from
    // the loaded entry.
    claPN pn;
    QString msg;
    if (pn.Carica(anno, numReg) != EsitoPN::Fatto || pn.Cancella(anno, numReg, msg) != EsitoPN::Fatto) {
        Seams::prompt().error(u"Impossibile cancellare l'articolo di Prima Nota!\r\n"_s + msg);
        return Esito::Rifiutata;
    }
    try {
        Documenti::Elimina({CaricamentoPN::ChiaveAllegati(anno, numReg), {}, 0});
    } catch (const std::exception& e) {
        // The entry is gone; only its attachments are left over, and the user is told.
        Errori::Confine(e, u"CancellaRegistrazione"_s);
    }
    return Esito::Cancellata;
}

}  // namespace CancellazioneRegistrazione
