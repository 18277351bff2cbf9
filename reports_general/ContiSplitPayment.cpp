#include "reports_general/ContiSplitPayment.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace ContiSplitPayment {

namespace {

// A refusal that rolls the transaction back after its message.
struct Mancante {
    QString testo;
};

const QString kChiaveF = u"Tipo = ? AND Titolo = ? AND Categoria = ? AND Capitolo = ? AND Voce = ?"_s;
const QString kChiaveEP = u"Mastro = ? AND Conto = ? AND Partita = ?"_s;

// Every column of one row, or nothing.
std::optional<QVariantMap> leggi(db::Connection& c, const QString& tabella, const QString& chiave,
                                 const QVariantList& valori) {
    db::Query q = c.query(u"SELECT * FROM "_s + tabella + u" WHERE "_s + chiave, valori);
    if (!q.next()) return std::nullopt;
    QVariantMap m;
    for (int i = 0; i < q.columnCount(); ++i) m.insert(q.columnName(i), q.value(i));
    return m;
}

// The value of a column whatever the case the database reports its name in.
QVariant campo(const QVariantMap& m, const QString& nome) {
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

void imposta(QVariantMap& m, const QString& nome, const QVariant& v) {
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0) {
            it.value() = v;
            return;
        }
    m.insert(nome, v);
}

void inserisci(db::Connection& c, const QString& tabella, const QVariantMap& m) {
    db::RecordWriter w(c, tabella);
    for (auto it = m.begin(); it != m.end(); ++it) w.set(it.key(), it.value());
    w.insert();
}

QVariantList chiaveF(const QVariantMap& m) {
    return {campo(m, u"Tipo"_s), campo(m, u"Titolo"_s), campo(m, u"Categoria"_s), campo(m, u"Capitolo"_s),
            campo(m, u"Voce"_s)};
}

QVariantList collegamentoEP(const QVariantMap& f) {
    return {campo(f, u"Mastro"_s), campo(f, u"Conto"_s), campo(f, u"Partita"_s)};
}

void collegaEP(QVariantMap& f, const QVariantList& ep) {
    imposta(f, u"Mastro"_s, ep.value(0));
    imposta(f, u"Conto"_s, ep.value(1));
    imposta(f, u"Partita"_s, ep.value(2));
}

void gemello(QVariantMap& f, const QVariantList& k) {
    static const QStringList nomi = {u"PdGTipo"_s, u"PdGTitolo"_s, u"PdGCategoria"_s, u"PdGCapitolo"_s,
                                     u"PdGVoce"_s};
    for (int i = 0; i < nomi.size(); ++i) imposta(f, nomi[i], k.value(i));
}

void collegaF(QVariantMap& ep, const QVariantList& k) {
    static const QStringList nomi = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s};
    for (int i = 0; i < nomi.size(); ++i) imposta(ep, nomi[i], k.value(i));
}

}  // namespace

QString ControllaModello(const QString& descrizione, int voce) {
    if (!descrizione.toLower().contains(u"ritenut"_s))
        return u"Attenzione, il conto selezionato non è una ritenuta!"_s;
    if (voce != 0)
        return u"Attenzione, il conto selezionato corrisponde ad un sottocapitolo (voce). La creazione "
               u"automatica "
               u"del conto è prevista solo per i capitoli."_s;
    return {};
}

std::optional<Capitolo> Crea(const std::optional<Capitolo>& modello, int n, const QString& descrizione) {
    Prompt& prompt = Seams::prompt();
    if (!modello || modello->Tipo.isEmpty()) {
        prompt.error(u"Nessun conto selezionato!"_s);
        return std::nullopt;
    }
    if (n <= 0) {
        prompt.error(u"Nessun codice di capitolo inserito!"_s);
        return std::nullopt;
    }
    db::Connection& c = Globale::ConnessioneEnte();
    const Capitolo& m = *modello;
    try {
        const QVariantList nuovoE{u"E"_s, m.Titolo, m.Categoria, n, m.Voce};
        if (auto esiste = leggi(c, u"PianoDeiContiF"_s, kChiaveF, nuovoE)) {
            prompt.error(u"Attenzione, esiste già un conto con il capitolo indicato ("_s +
                         campo(*esiste, u"Descrizione"_s).toString() + u")!"_s);
            return std::nullopt;
        }
        {
            db::Query q = c.query(
                u"SELECT Descrizione FROM PianoDeiContiF WHERE Tipo = 'E' AND Natura = 'D' AND Capitolo <> 0 "
                u"AND "
                u"LOWER(Descrizione) LIKE '%split%' ORDER BY Titolo, Categoria, Capitolo, Voce"_s);
            if (q.next()) {
                const QString d = q.text(0);
                q = db::Query();
                if (prompt.message(u"Attenzione, esiste già un conto Split Payment tra le partite di giro in "
                                   u"entrata ("_s +
                                       d + u"). Continuo?"_s,
                                   Buttons::YesNo, Icon::Warning) != Answer::Yes)
                    return std::nullopt;
            }
        }
        if (!prompt.yes(u"Confermi la creazione dei nuovi conti 'IVA Split Payment'?"_s)) return std::nullopt;

        db::Transaction tr(c);
        try {
            const QVariantList chiaveModello{u"E"_s, m.Titolo, m.Categoria, m.Capitolo, m.Voce};
            auto entrata = leggi(c, u"PianoDeiContiF"_s, kChiaveF, chiaveModello);
            if (!entrata) throw Mancante{u"Attenzione, conto di partenza mancante!"_s};
            const QVariantList epModello = collegamentoEP(*entrata);
            imposta(*entrata, u"Capitolo"_s, n);
            imposta(*entrata, u"Descrizione"_s, descrizione);
            collegaEP(*entrata, {QVariant(), QVariant(), QVariant()});
            gemello(*entrata, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            imposta(*entrata, u"FlNoPdGAuto"_s, true);
            inserisci(c, u"PianoDeiContiF"_s, *entrata);

            auto passivo = leggi(c, u"PianoDeiContiEP"_s, kChiaveEP, epModello);
            if (!passivo) throw Mancante{u"Attenzione, conto passivo mancante!"_s};
            imposta(*passivo, u"Partita"_s, n);
            imposta(*passivo, u"Descrizione"_s, descrizione);
            collegaF(*passivo, nuovoE);
            inserisci(c, u"PianoDeiContiEP"_s, *passivo);
            const QVariantList nuovoPassivo = collegamentoEP(*passivo);

            const QVariantList chiaveUscita{u"U"_s, m.Titolo, m.Categoria, m.Capitolo, m.Voce};
            auto uscita = leggi(c, u"PianoDeiContiF"_s, kChiaveF, chiaveUscita);
            if (!uscita) throw Mancante{u"Attenzione, conto di uscita mancante!"_s};
            const QVariantList epUscita = collegamentoEP(*uscita);
            imposta(*uscita, u"Capitolo"_s, n);
            imposta(*uscita, u"Descrizione"_s, descrizione);
            collegaEP(*uscita, {QVariant(), QVariant(), QVariant()});
            gemello(*uscita, nuovoE);
            imposta(*uscita, u"FlNoPdGAuto"_s, true);
            inserisci(c, u"PianoDeiContiF"_s, *uscita);
            const QVariantList nuovoU = chiaveF(*uscita);

            auto attivo = leggi(c, u"PianoDeiContiEP"_s, kChiaveEP, epUscita);
            if (!attivo) throw Mancante{u"Attenzione, conto attivo mancante!"_s};
            imposta(*attivo, u"Partita"_s, n);
            imposta(*attivo, u"Descrizione"_s, descrizione);
            collegaF(*attivo, nuovoU);
            inserisci(c, u"PianoDeiContiEP"_s, *attivo);
            const QVariantList nuovoAttivo = collegamentoEP(*attivo);

            c.exec(
                u"UPDATE PianoDeiContiF SET Mastro = ?, Conto = ?, Partita = ?, PdGTipo = ?, PdGTitolo = ?, "
                u"PdGCategoria = ?, PdGCapitolo = ?, PdGVoce = ? WHERE "_s +
                    kChiaveF,
                nuovoPassivo + nuovoU + nuovoE);
            c.exec(u"UPDATE PianoDeiContiF SET Mastro = ?, Conto = ?, Partita = ? WHERE "_s + kChiaveF,
                   nuovoAttivo + nuovoU);
            tr.commit();
        } catch (const Mancante& e) {
            tr.rollback();
            prompt.error(e.testo);
            return std::nullopt;
        }
        prompt.info(u"Conti creati correttamente"_s);
        return Capitolo{u"E"_s, m.Titolo, m.Categoria, n, m.Voce};
    } catch (const std::exception& e) {
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        prompt.error(u"Si è verificato un errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

}  // namespace ContiSplitPayment
