#include "imports/ResiduiKUVAS.h"

#include "commitments/DocumentoImpAcc.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = u"\r\n"_s;

int numero(const QString& s) {
    return s.trimmed().toInt();
}

// The single party whose registration code (in capitals) is the given one; 0 when none or several.
int parteUnica(db::Connection& cn, const QString& codice) {
    db::Query q = cn.query(u"SELECT Codice FROM CliFor WHERE UPPER(CodiceIscrizione) = ? ORDER BY Codice"_s,
                           {codice.trimmed().toUpper()});
    int trovato = 0, quanti = 0;
    while (q.next()) {
        trovato = q.toInt(u"Codice"_s);
        ++quanti;
    }
    return quanti == 1 ? trovato : 0;
}

}  // namespace

ResiduiKUVAS::Capitolo ResiduiKUVAS::LeggiCapitolo(const QString& codice) {
    Capitolo c;
    c.Tipo = codice.left(1).toUpper();
    c.Titolo = numero(codice.mid(1, 2));
    c.Categoria = numero(codice.mid(3, 2));
    c.Capitolo = numero(codice.mid(7, 2));
    return c;
}

ResiduiKUVAS::Esito ResiduiKUVAS::ImportaResidui(db::Connection& origine) {
    Esito e;
    Prompt& prompt = Seams::prompt();
    const bool attivi = prompt.message(u"Vuoi importare i residui attivi?"_s, Buttons::YesNo, Icon::Question,
                                       {}, Answer::No) == Answer::Yes;
    const bool passivi = prompt.message(u"Vuoi importare i residui passivi?"_s, Buttons::YesNo,
                                        Icon::Question, {}, Answer::No) == Answer::Yes;
    db::Connection& cn = *Globale::Run().cnAzienda;
    const int anno = Globale::Run().AnnoCorrente;
    db::Transaction tr(cn);
    for (const bool impegni : {false, true}) {
        if (impegni ? !passivi : !attivi) continue;
        const QString tipo = impegni ? u"I"_s : u"A"_s;
        const Lato lato = impegni ? Lato::Impegni : Lato::Accertamenti;
        const QString righe = impegni ? u"ImpegniRighe"_s : u"AccertamentiRighe"_s;
        const QString teste = impegni ? u"Impegni"_s : u"Accertamenti"_s;
        db::Query q = origine.query(
            u"SELECT IA_NUMERO, IA_DATA, IA_NOTE, IA_ORGANO, SIA_FOR_BEN, SIA_CAPITOLO, IA_CAPITOLOVOCE, "
            u"IA_UPB, "
            u"Importo FROM Residui WHERE IA_TIPO = ? ORDER BY IA_NUMERO, rowid"_s,
            {tipo});
        QHash<int, int> posto;  // records already read of each number
        while (q.next()) {
            const int num = q.toInt(u"IA_NUMERO"_s);
            const QString chiave =
                u"TRAVASO"_s + tipo + QString::number(num) + u"-"_s + QString::number(++posto[num]);
            if (cn.scalarInt(u"SELECT COUNT(*) FROM "_s + righe + u" WHERE Anno = ? AND Travaso = ?"_s,
                             {anno, chiave}) > 0) {
                ++e.Saltate;
                continue;
            }
            const QString organo = q.text(u"IA_ORGANO"_s);
            const QString iscrizione = q.text(u"SIA_FOR_BEN"_s).trimmed();
            int parte = 0;
            if (!iscrizione.isEmpty()) {
                parte = parteUnica(cn, iscrizione);
                if (parte == 0) e.Log += u"Anagrafica non trovata: "_s + iscrizione + u"-"_s + organo + kCrLf;
            }
            QString codice = q.text(u"SIA_CAPITOLO"_s).trimmed();
            if (codice.isEmpty()) codice = q.text(u"IA_CAPITOLOVOCE"_s).trimmed();
            const Capitolo cap = LeggiCapitolo(codice);

            RichiestaDocumento r;
            r.Tipo = impegni ? TipoDocumento::Impegno : TipoDocumento::Accertamento;
            r.Numero = num;
            r.SoloRighe =
                cn.scalarInt(u"SELECT COUNT(*) FROM "_s + teste + u" WHERE Anno = ? AND NumReg = ?"_s,
                             {anno, num}) > 0;
            r.FlResiduo = true;
            r.DataReg = q.date(u"IA_DATA"_s);
            r.Descrizione = q.text(u"IA_NOTE"_s);
            r.CliFor = parte;
            r.ControllaResiduo = false;
            RigaRichiesta l;
            l.Tipo = impegni ? cap.Tipo : u"E"_s;
            l.Titolo = cap.Titolo;
            l.Categoria = cap.Categoria;
            l.Capitolo = cap.Capitolo;
            l.CodUPB = int(q.integer(u"IA_UPB"_s));
            l.Data = r.DataReg;
            l.Descrizione = r.Descrizione;
            l.Travaso = chiave;
            // The former file keeps its amounts in euro (a decimal number or its text with a dot).
            const QString testo = q.value(u"Importo"_s).toString().trimmed();
            const std::optional<Amount> importo = Amount::parseC(testo);
            if (!importo) {
                e.Msg = u"Importo non valido del residuo "_s + QString::number(num) + u": "_s + testo;
                return e;
            }
            l.Importo = *importo;
            r.Righe << l;
            DocumentoImpAcc d(lato, &cn);
            QString msg;
            if (!d.Crea(r, msg)) {
                e.Msg = msg;
                return e;  // the transaction rolls back: nothing of the run stays
            }
            // The header as the former accounting had it: its number there and, without a party, its name.
            if (!d.Carica(anno, num)) throw std::runtime_error("residuo appena scritto non trovato");
            d.Testa.FlResiduo = true;
            d.Testa.NumRegRes = num;
            d.Testa.DataReg = r.DataReg;
            d.Testa.Descrizione = r.Descrizione;
            d.Testa.CliFor = parte;
            d.Testa.Note = parte != 0 ? QString() : u"Anagrafica: "_s + organo;
            d.RegistraModifiche = false;
            if (!d.Salva(msg)) {
                e.Msg = msg;
                return e;
            }
            ++e.Scritte;
        }
    }
    tr.commit();
    e.Fatto = true;
    return e;
}
