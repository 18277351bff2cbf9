/*
 * Gives the invoice window its lookups: a commitment or an account is chosen through the pickers
 * and written into the invoice row, the causes are loaded into a list, and a registration date is
 * checked against the last protocol. The row is written only after the choice has passed its
 * checks, so a cancelled or refused one leaves it as it was. Exceptions in these functions end in
 * a message to the user and do not reach the window.
 */
#include "einvoice_window/AiutiFatturaPA.h"

#include "body/claIvaReg.h"
#include "common/run/DescrizioneConto.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

void errore(const std::exception& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
}

// An Amount is taken as it is and a double is rounded half away from zero. Text is tried with
// parseC first, so a text that both parsers accept gets that reading. A missing or unreadable
// value ends as a default Amount, without an error.
Amount importo(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Amount>()) return v.value<Amount>();
    if (v.typeId() == QMetaType::Double) return Amount::fromReal(v.toDouble(), Rounding::HalfAwayFromZero);
    const QString t = v.toString();
    if (const auto a = Amount::parseC(t)) return *a;
    if (const auto a = Amount::parseIt(t)) return *a;
    return {};
}

QString contoF(const QVariantMap& m) {
    return m.value(u"Tipo"_s).toString() + u" %1.%2.%3.%4"_s.arg(m.value(u"Titolo"_s).toInt())
                                               .arg(m.value(u"Categoria"_s).toInt())
                                               .arg(m.value(u"Capitolo"_s).toInt())
                                               .arg(m.value(u"Voce"_s).toInt());
}

}  // namespace

namespace Globale {

bool CercaImpAccDettaglio(claFPADettaglio& riga, const QString& ricerca, const QDate& dataReg, bool FlMovComp,
                          bool FlMovRes, bool FlMandato, int CliFor, const QString& tasto) {
    try {
        bool numerico = false;
        // Blanks around the number are allowed; text that is no number is sent to the search as 0.
        const int numReg = ricerca.trimmed().toInt(&numerico);
        QVariantMap a{{u"StatoImpegno"_s, u"X"_s},
                      {u"NumReg"_s, numerico ? numReg : 0},
                      {u"DataMax"_s, dataReg.toString(u"dd/MM/yyyy"_s)},
                      {u"FlCompetenza"_s, FlMovComp},
                      {u"CliFor"_s, CliFor}};
        // Both flags ask for an empty filter, one alone for N or S. With neither, the key is not
        // passed at all.
        if (FlMovComp && FlMovRes)
            a[u"FlagResiduo"_s] = QString();
        else if (FlMovComp)
            a[u"FlagResiduo"_s] = u"N"_s;
        else if (FlMovRes)
            a[u"FlagResiduo"_s] = u"S"_s;
        // Both conditions are needed. On a payment order, F10 on a row that is not of type A opens
        // ImpegniLQ and the key gets DP; any other key opens ImpegniPN with DL.
        const bool liquidazione = FlMandato && tasto == u"F10"_s;
        const QString base = riga.IN_TipoImpAcc == u"A"_s ? u"Accertamenti"_s : u"Impegni"_s;
        a[u"HelpTipo"_s] = base + (liquidazione ? u"LQ"_s : u"PN"_s);
        const QString prefisso = liquidazione ? u"DP"_s : u"DL"_s;

        const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
        // A record without a registration number counts as a cancelled choice: false, with no
        // message.
        if (!s || s->value(u"NumReg"_s).toInt() == 0) return false;
        // A credit line (negative total) needs no coverage.
        if (riga.PrezzoTotale.sign() > 0 && importo(s->value(u"Residuo"_s)) < riga.PrezzoTotale) {
            Seams::prompt().error(u"L'importo non è sufficiente a coprire il totale del dettaglio!"_s);
            return false;
        }
        // The prefix keeps apart progressives of the two kinds that may be equal: 57 becomes DP57
        // or DL57.
        riga.IN_ImpAcc = prefisso + s->value(u"Progressivo"_s).toString();
        riga.IN_DesImpAcc = riga.IN_TipoImpAcc + s->value(u"NumReg"_s).toString() + u' ' +
                            s->value(u"DataReg"_s).toDate().toString(u"dd/MM/yyyy"_s);
        riga.IN_Conto = contoF(*s);
        bool trovato = false;
        const QString d = DescrizioneConto(s->value(u"Tipo"_s).toString(), riga.IN_Conto, trovato);
        if (trovato) riga.IN_DesConto = d;
        riga.IN_Ricerca = *s;
        return true;
    } catch (const std::exception& e) {
        errore(e);
        return false;
    }
}

bool CercaContoDettaglio(claFPADettaglio& riga, const QString& ricerca) {
    try {
        QVariantMap a;
        // The typed text narrows the search only while the row has no account; once it has one,
        // the picker opens without it.
        if (riga.IN_Conto.isEmpty()) a[u"Ricerca"_s] = ricerca;
        if (Globale::Run().FlCoGe) {
            a[u"SqlWhereAgg"_s] = u"(LTrim(RTrim(FlagCF)) = '' OR FlagCF IS NULL)"_s;
            a[u"HelpTipo"_s] = u"PdcEP"_s;
            const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
            if (!s) return false;
            const QString flag = s->value(u"Flag"_s).toString();
            // Only these four flags are accepted; any other record is refused without a message
            // and the row keeps its account.
            if (flag != u"C"_s && flag != u"P"_s && flag != u"A"_s && flag != u"R"_s) return false;
            riga.IN_Conto = u"%1.%2.%3"_s.arg(s->value(u"Mastro"_s).toInt())
                                .arg(s->value(u"Conto"_s).toInt())
                                .arg(s->value(u"Partita"_s).toInt());
            riga.IN_DesConto = riga.IN_Conto + u" - "_s + s->value(u"Descrizione"_s).toString();
            return true;
        }
        // Rows of type A look among the E accounts, all others among the U ones.
        a[u"Tipo"_s] = riga.IN_TipoImpAcc == u"A"_s ? u"E"_s : u"U"_s;
        a[u"HelpTipo"_s] = u"PdcF"_s;
        const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
        if (!s) return false;
        const QString tipo = s->value(u"Tipo"_s).toString();
        if (tipo != u"U"_s && tipo != u"E"_s) return false;
        riga.IN_Conto = contoF(*s);
        riga.IN_DesConto = riga.IN_Conto + u" - "_s + s->value(u"Descrizione"_s).toString();
        // Set in this branch only; a choice from the three-level plan above returns earlier and
        // leaves the flag as it was.
        riga.flCdC = s->value(u"FlMovCdC"_s).toBool();
        return true;
    } catch (const std::exception& e) {
        errore(e);
        return false;
    }
}

void CaricaCausaliCollProf(GridValueList& lista) {
    try {
        // Emptied before the query, so a reload does not double the entries, and a failure leaves
        // those read so far and none of the old ones.
        lista.clear();
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT Causale, Descrizione FROM TabCollProf ORDER BY Causale"_s);
        while (q.next()) {
            const QString causale = q.text(0);
            if (!causale.isEmpty()) lista.add(causale, q.text(1));
        }
    } catch (const std::exception& e) {
        errore(e);
    }
}

bool ControllaDataProtocollo(int Registro, const QDate& DataReg, QString& messaggio) {
    try {
        const QDate ultima = claIvaReg().LastDataProt(Globale::Run().AnnoCorrente, Registro);
        // The same day is accepted: with a last protocol on 10/03/2025, the 10th passes and the
        // 9th does not. An invalid QDate sorts before every valid one, so it would block nothing.
        if (DataReg >= ultima) return true;
        messaggio = u"L'ultima data di protocollo inserita ("_s + ultima.toString(u"dd/MM/yyyy"_s) +
                    u") è successiva alla data di registrazione!"_s;
        return false;
    } catch (const std::exception& e) {
        // The error has already been shown and messaggio is untouched, so a caller that gets false
        // may find no text in it.
        errore(e);
        return false;
    }
}

bool PassoProdottoFratello(claFPA&, bool&, int&) {
    return false;
}

}  // namespace Globale
