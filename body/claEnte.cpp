#include "body/claEnte.h"

#include "common/Db.h"
#include "common/Errors.h"
#include "common/RunState.h"
#include "common/Seams.h"
#include "common/Segreti.h"
#include "parties/claChekcBanca.h"

#include <optional>
#include <variant>

namespace {

using Membro = std::variant<QString claEnte::*, Amount claEnte::*, bool claEnte::*, int claEnte::*>;

struct Campo {
    const char* nome;
    Membro membro;
};

const Campo kCampi[] = {
#define SORVANE_ENTE_DESCR(tipo, nome) {#nome, &claEnte::nome},
    SORVANE_ENTE_CAMPI(SORVANE_ENTE_DESCR)
#undef SORVANE_ENTE_DESCR
};

bool isPassword(const QString& nome) {
    return nome == QLatin1String("SmtpPassword") || nome == QLatin1String("PecPassword") ||
           nome == QLatin1String("FpaWsPwdS");
}

db::Connection& connessione(db::Connection* cn) {
    if (cn) return *cn;
    if (!Globale::Run().cnAzienda) throw InfrastructureError(QStringLiteral("Nessuna azienda aperta"));
    return *Globale::Run().cnAzienda;
}

template <class... F>
struct Visite : F... {
    using F::operator()...;
};

}  // namespace

QVariantMap claEnte::valori() const {
    QVariantMap m;
    for (const Campo& c : kCampi)
        std::visit([&](auto p) { m.insert(QString::fromLatin1(c.nome), QVariant::fromValue(this->*p)); },
                   c.membro);
    return m;
}

void claEnte::Clear() {
    for (const Campo& c : kCampi) std::visit([&](auto p) { this->*p = {}; }, c.membro);
}

claEnte::EsitoLoad claEnte::Load(db::Connection* cn) {
    illeggibili_.clear();
    std::optional<db::Query> q;
    try {
        db::Connection& c = connessione(cn);
        q.emplace(c.query(QStringLiteral("SELECT * FROM Ente")));
        if (!q->next()) {
            c.exec(QStringLiteral("INSERT INTO Ente (RagSoc) VALUES (?)"), {QStringLiteral(" ")});
            Clear();
            letti_.clear();
            return EsitoLoad::RigaCreata;
        }
    } catch (const std::exception&) {
        return EsitoLoad::Errore;
    }
    // Field by field. A field that cannot be read stops the reading and the load
    // is a failure: the fields after it would still hold another entity's values.
    QVariantMap letti;
    try {
        for (const Campo& c : kCampi) {
            const QString nome = QString::fromLatin1(c.nome);
            std::visit(
                Visite{
                    [&](QString claEnte::*p) {
                        QString t = q->text(nome);
                        bool ricorda = true;
                        if (isPassword(nome) && !t.isEmpty()) {
                            const Segreti::Lettura l = Segreti::DecifraInstallazione(t);
                            // An unreadable secret is reported and kept as stored unless a new
                            // one is typed; an older form is rewritten by the next Save.
                            if (l.esito != Segreti::Esito::Letto) {
                                illeggibili_ << nome;
                                Seams::prompt().warning(
                                    Segreti::Messaggio(l, QStringLiteral("Ente.") + nome));
                            }
                            t = l.esito == Segreti::Esito::Letto ? l.testo : QString();
                            ricorda = !(l.esito == Segreti::Esito::Letto && l.daRiscrivere);
                        }
                        this->*p = t;
                        if (ricorda) letti.insert(nome, t);
                    },
                    [&](Amount claEnte::*p) {
                        this->*p = q->amount(nome);
                        letti.insert(nome, QVariant::fromValue(this->*p));
                    },
                    [&](bool claEnte::*p) {
                        if (q->isNull(nome))
                            throw InfrastructureError(QStringLiteral("Valore mancante nel campo ") + nome);
                        this->*p = q->flag(nome);
                        letti.insert(nome, this->*p);
                    },
                    [&](int claEnte::*p) {
                        this->*p = int(q->integer(nome));
                        letti.insert(nome, this->*p);
                    },
                },
                c.membro);
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(QString::fromUtf8(e.what()));
        letti_.clear();
        return EsitoLoad::Errore;
    }
    letti_ = letti;
    return EsitoLoad::Caricato;
}

claEnte::EsitoSave claEnte::Save(db::Connection* cn) {
    try {
        db::Connection& c = connessione(cn);
        if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")) == 0) {
            Clear();
            letti_.clear();
            return EsitoSave::RigaMancante;
        }
        // The bank account is checked before anything is written.
        claChekcBanca banca;
        if (!banca.CheckIBAN(IBAN, false)) return EsitoSave::IbanRifiutato;

        // Only what changed since the last Load (everything when nothing was loaded).
        const QVariantMap attuali = valori();
        QStringList colonne;
        QVariantList binds;
        for (const Campo& d : kCampi) {
            const QString nome = QString::fromLatin1(d.nome);
            const QVariant v = attuali.value(nome);
            const auto letto = letti_.constFind(nome);
            if (letto != letti_.constEnd() && *letto == v) continue;
            colonne << nome + QStringLiteral(" = ?");
            binds << (isPassword(nome) ? QVariant(Segreti::CifraInstallazione(v.toString())) : v);
        }
        if (!colonne.isEmpty()) {
            db::Transaction t(c);
            c.exec(QStringLiteral("UPDATE Ente SET ") + colonne.join(QStringLiteral(", ")), binds);
            t.commit();
        }
        letti_ = attuali;
        return EsitoSave::Salvato;
    } catch (const std::exception& e) {
        Seams::prompt().error(QString::fromUtf8(e.what()));
        return EsitoSave::Errore;
    }
}

namespace Globale {
claEnte& Ente() {
    static claEnte e;
    return e;
}
}  // namespace Globale
