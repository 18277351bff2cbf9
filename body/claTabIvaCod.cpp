/*
 * Loads one VAT code from TabIvaCod into the object's fields, tells whether movements use it, and
 * checks an edited row before it is written. Both reads call cn() inside their try block, so a
 * missing connection is answered like a failed read. ControllaCodiceIva stands apart: it works on
 * a RigaCodiceIva alone, without the database, and may empty values in it.
 */
#include "body/claTabIvaCod.h"

#include "body/ErroreComune.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"

// The connection given to the constructor comes first. Without one, the connection of the open
// body is looked up at each call, so the object may be created before a body is opened.
db::Connection& claTabIvaCod::cn() {
    if (cn_) return *cn_;
    if (!Globale::Run().cnAzienda) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
    return *Globale::Run().cnAzienda;
}

void claTabIvaCod::Clear() {
    Codice.clear();
    Descrizione.clear();
    Tipo.clear();
    Natura.clear();
    Aliquota = Indetraibile = EditoriaAliquota = EditoriaRF = Amount();
    FlEditoria = FlReverseCharge = FlNoProRata = FlNoComIVA = false;
    Mastro = Conto = Partita = 0;
    CodEsclusione = 0;
}

// Fields are filled one by one: an error halfway leaves the first ones new and the rest old, so
// they count only after Trovato.
claTabIvaCod::EsitoCerca claTabIvaCod::Cerca(const QString& codice) {
    try {
        auto q = cn().query(QStringLiteral("SELECT * FROM TabIvaCod WHERE Codice = ?"), {codice});
        if (!q.next()) {
            Clear();
            return EsitoCerca::NonTrovato;
        }
        Codice = q.text(QStringLiteral("Codice"));
        Descrizione = q.text(QStringLiteral("Descrizione"));
        Tipo = q.text(QStringLiteral("Tipo"));
        Aliquota = q.amount(QStringLiteral("Aliquota"));
        Indetraibile = q.amount(QStringLiteral("Indetraibile"));
        FlEditoria = q.flag(QStringLiteral("FlEditoria"));
        EditoriaAliquota = q.amount(QStringLiteral("EditoriaAliquota"));
        EditoriaRF = q.amount(QStringLiteral("EditoriaRF"));
        Mastro = q.toInt(QStringLiteral("Mastro"));
        Conto = q.toInt(QStringLiteral("Conto"));
        Partita = q.toInt(QStringLiteral("Partita"));
        FlReverseCharge = q.flag(QStringLiteral("FlReverseCharge"));
        FlNoProRata = q.flag(QStringLiteral("FlNoProRata"));
        FlNoComIVA = q.flag(QStringLiteral("FlNoDL78"));
        CodEsclusione = q.toInt(QStringLiteral("CodEsclusione"));
        Natura = q.text(QStringLiteral("Natura"));
        return EsitoCerca::Trovato;
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
        return EsitoCerca::Errore;
    }
}

bool claTabIvaCod::CodiceMovimentato(const QString& codice) {
    try {
        if (cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaRighe WHERE CodIVA = ?"), {codice}) >
            0)
            return true;
        return cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM RicevuteRighe WHERE CodIVA = ?"),
                              {codice}) > 0;
    } catch (const InfrastructureError&) {
        // The failure is not reported here, unlike in Cerca; the caller just sees a code in use.
        return true;
    }
}

QString ControllaCodiceIva(RigaCodiceIva& r) {
    static const Amount cento = Amount::fromUnits(100);
    QString msg;
    // Zero counts as missing, so a type N code at 0% is refused.
    auto vuoto = [](const std::optional<Amount>& a) { return !a || a->isZero(); };
    if (r.Codice.trimmed().isEmpty() || r.Descrizione.trimmed().isEmpty())
        msg += QStringLiteral("Il codice e la descrizione sono obbligatori!\n");
    if (r.Tipo.isEmpty()) msg += QStringLiteral("Il Tipo è obbligatorio!\n");
    if (r.Tipo == u"N" || r.Tipo == u"P") {
        if (vuoto(r.Aliquota))
            msg += QStringLiteral("L'aliquota è obbligatoria per i codici normali e split payment!\n");
    } else {
        // Other types carry no rates. They are emptied even when a message is returned, and so
        // skip the range checks below.
        r.Aliquota.reset();
        r.Indetraibile.reset();
    }
    if (r.FlReverseCharge && r.Tipo != u"E" && r.Tipo != u"N")
        msg += QStringLiteral("Il Reverse Charge è applicabile solo con IVA esente o normale!\n");
    // The checks below run only on a row that passed those above: a type N row without rate and
    // with Indetraibile 120 gets the rate message alone.
    if (!msg.isEmpty()) return msg;
    // Exactly 100 passes; 100.01 gives the message and empties the value in the caller's row.
    if (r.Aliquota && *r.Aliquota > cento) {
        msg += QStringLiteral("L' Aliquota non puo essere superione a 100,00%\n");
        r.Aliquota.reset();
    }
    if (r.Indetraibile && *r.Indetraibile > cento) {
        msg += QStringLiteral("L' Indetraibile non puo essere superione a 100,00%\n");
        r.Indetraibile.reset();
    }
    if (r.FlEditoria) {
        if (vuoto(r.EditoriaAliquota))
            msg += QStringLiteral("L'aliquota relativa all'Editoria non è presente\n");
        if (vuoto(r.EditoriaRF))
            msg += QStringLiteral("La resa forfettaria relativa all'Editoria non è presente\n");
    }
    return msg;
}
