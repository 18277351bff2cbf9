#include "updater/MotoreAggiornamento.h"

#include "common/Seams.h"

#include <cmath>
#include <optional>

void RiepilogoTesto::Riepilogo(const QString& testo, bool nuovaRiga) {
    if (nuovaRiga) testo_ += u'\n';
    testo_ += testo;
}

QStringList RiepilogoTesto::righe() const {
    QStringList r = testo_.split(u'\n');
    if (!r.isEmpty() && r.first().isEmpty()) r.removeFirst();
    return r;
}

namespace Versione {

namespace {
// The whole number of a part, halves to the even number, as a 16-bit value.
std::optional<int> parte(const QString& t) {
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<int>(r);
}
}  // namespace

int ScomponiVersione(const QVariant& versione, int& major, int& minor, int& build) {
    if (versione.typeId() == QMetaType::QString) {
        const QString t = versione.toString();
        const qsizetype p1 = t.indexOf(u'.');
        const qsizetype p2 = p1 < 0 ? -1 : t.indexOf(u'.', p1 + 1);
        std::optional<int> a, b, c;
        if (p1 >= 0 && p2 >= 0) {
            a = parte(t.left(p1));
            b = parte(t.mid(p1 + 1, p2 - p1 - 1));
            c = parte(t.mid(p2 + 1));
        }
        if (!a || !b || !c) {
            Seams::prompt().message(
                QStringLiteral("Attenzione, versione dell'aggiornamento non trovata o non corretta!"),
                Buttons::Ok, Icon::Critical);
            return -1;
        }
        major = *a;
        minor = *b;
        build = *c;
        return Numero(major, minor, build);
    }
    bool ok = false;
    const qlonglong v = versione.toLongLong(&ok);
    if (!versione.isValid() || versione.isNull() || !ok) return 0;
    major = static_cast<int>(v / 1000000);
    minor = static_cast<int>((v - major * 1000000LL) / 10000);
    build = static_cast<int>(v - major * 1000000LL - minor * 10000LL);
    return static_cast<int>(v);
}

QString Programma() {
    return QStringLiteral("%1.%2.%3")
        .arg(SORVANE_VERSION_MAJOR)
        .arg(SORVANE_VERSION_MINOR)
        .arg(SORVANE_VERSION_PATCH);
}

}  // namespace Versione

int MotoreAggiornamento::errore(int numero, const QString& descrizione, const QString& nome) {
    ultimoErrore_ = descrizione;
    nuova(QStringLiteral("Errore: ") + QString::number(numero) + u'\n' + descrizione);
    nuova(QStringLiteral("sul database ") + nome);
    if (opzioni.mostraErrori)
        Seams::prompt().message(QStringLiteral("Errore: ") + QString::number(numero) + u'\n' + descrizione +
                                    QStringLiteral(" Database ") + nome,
                                Buttons::Ok, Icon::Critical);
    nuova(QString());
    return numero;
}

void MotoreAggiornamento::messaggioPiuRecente(const QString& nome, int major, int minor, int build) {
    Seams::prompt().message(QStringLiteral("Attenzione, il database ") + nome +
                                QStringLiteral(" è aggiornato ad una versione più recente! (") +
                                QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build) + u')',
                            Buttons::Ok, Icon::Critical);
}

const Definizioni::Schema& MotoreAggiornamento::schema(const QString& albo) {
    auto it = letti_.find(albo);
    if (it == letti_.end()) {
        if (!definizioni_) throw InfrastructureError(QStringLiteral("Definizioni mancanti"), albo);
        it = letti_.emplace(albo, Definizioni::Leggi(*definizioni_, albo)).first;
    }
    return it->second;
}
