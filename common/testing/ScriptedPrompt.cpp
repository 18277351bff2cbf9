#include "common/testing/ScriptedPrompt.h"

#include "common/db/Db.h"
#include "common/run/ChiamateEsterne.h"
#include "common/run/RunState.h"
#include "common/testing/ControlloTransazioni.h"

#include <gtest/gtest.h>

namespace {

bool controlloTransazioni = true;

// A message while the entity connection holds a transaction fails the test.
void controllaTransazione(const QString& text) {
    if (!controlloTransazioni || !Globale::Run().cnAzienda) return;
    if (Globale::Run().cnAzienda->transactionDepth() > 0)
        ADD_FAILURE() << "message shown while a transaction is open: " << text.toStdString();
}

// A call to another system started while the entity connection holds a
// transaction fails the test too; installed for every test of the binary.
[[maybe_unused]] const bool chiamateControllate = [] {
    ChiamateEsterne::imposta([](const char* cosa) {
        if (!controlloTransazioni || !Globale::Run().cnAzienda) return;
        if (Globale::Run().cnAzienda->transactionDepth() > 0)
            ADD_FAILURE() << "call to another system (" << cosa << ") started while a transaction is open";
    });
    return true;
}();

}  // namespace

bool ControlloTransazioniAttivo() {
    return controlloTransazioni;
}

void ControllaTransazioniNeiMessaggi(bool attivo) {
    controlloTransazioni = attivo;
}

Answer ScriptedPrompt::ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
                           std::optional<Answer> defaultAnswer) {
    controllaTransazione(text);
    shown_.push_back({text, title, buttons, icon, defaultAnswer});
    if (answers_.empty()) {
        if (buttons == Buttons::Ok) return Answer::Ok;
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Answer::Cancel;
    }
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<QString> ScriptedPrompt::askText(const QString& text, const QString& title, const QString&,
                                               bool) {
    controllaTransazione(text);
    shown_.push_back({text, title, Buttons::OkCancel, Icon::Question});
    if (inputs_.empty()) {
        ADD_FAILURE() << "unexpected input box: " << text.toStdString();
        return std::nullopt;
    }
    // Taken apart rather than copied whole: the optimiser mistakes a copied
    // optional text for one that may be uninitialised.
    const bool given = inputs_.front().has_value();
    const QString v = inputs_.front().value_or(QString());
    inputs_.pop_front();
    if (!given) return std::nullopt;
    return v;
}

QStringList ScriptedPrompt::texts() const {
    QStringList out;
    for (const auto& s : shown_) out << s.text;
    return out;
}

UseScriptedPrompt::UseScriptedPrompt() {
    auto p = std::make_unique<ScriptedPrompt>();
    p_ = p.get();
    Seams::setPrompt(std::move(p));
}

UseScriptedPrompt::~UseScriptedPrompt() {
    Seams::setPrompt(nullptr);
}
