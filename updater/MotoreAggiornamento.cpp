/*
 * Keeps a run's text summary and gives the update engines their shared error reporting, schema
 * lookup and order total correction. Entries pass through the summary interface, so an engine
 * doesn't know whether a window or a text receives them. Schemas are held in a map by kind, filled
 * either in advance or on first request.
 */
#include "updater/MotoreAggiornamento.h"

#include "orders/ControlloTotali.h"

#include "common/run/Seams.h"

void RiepilogoTesto::Riepilogo(const QString& testo, bool nuovaRiga) {
    if (nuovaRiga) testo_ += u'\n';
    testo_ += testo;
}

QStringList RiepilogoTesto::righe() const {
    QStringList r = testo_.split(u'\n');
    // A first entry that starts a new line leaves an empty piece in front: "\nA\nB" splits into
    // "", "A", "B" and gives A, B. Empty lines further on stay, and an empty text gives an empty
    // list.
    if (!r.isEmpty() && r.first().isEmpty()) r.removeFirst();
    return r;
}

int MotoreAggiornamento::errore(int numero, const QString& descrizione, const QString& nome) {
    ultimoErrore_ = descrizione;
    nuova(QStringLiteral("Errore: ") + QString::number(numero) + u'\n' + descrizione);
    nuova(QStringLiteral("sul database ") + nome);
    if (opzioni.mostraErrori)
        Seams::prompt().message(QStringLiteral("Errore: ") + QString::number(numero) + u'\n' + descrizione +
                                    QStringLiteral(" Database ") + nome,
                                Buttons::Ok, Icon::Critical);
    // The empty entry leaves a blank line, setting this error apart from whatever the next
    // database writes.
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
        // An engine built on schemas already read has no connection to fall back on, so a kind
        // missing from the map can only throw.
        if (!definizioni_) throw InfrastructureError(QStringLiteral("Definizioni mancanti"), albo);
        // If the read throws, nothing is stored and the next call reads again. References returned
        // earlier stay valid as kinds are added, because std::map doesn't move its elements.
        it = letti_.emplace(albo, Definizioni::Leggi(*definizioni_, albo)).first;
    }
    return it->second;
}

void MotoreAggiornamento::correggiTotaliOrdini(db::Connection& database) {
    for (const ControlloTotali::Correzione& k : ControlloTotali::Correggi(database))
        nuova(QStringLiteral("Corretto il totale: ") + ControlloTotali::Descrizione(k));
}
