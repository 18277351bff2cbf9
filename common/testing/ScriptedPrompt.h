#pragma once
// A prompt for tests: answers from a queue given by the test, records every
// message, and fails the test when a message arrives with no answer queued
// (except for plain Ok boxes, which are recorded and answered Ok).

#include "common/run/Seams.h"

#include <QStringList>
#include <deque>

class ScriptedPrompt : public Prompt {
  public:
    struct Shown {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
        std::optional<Answer> predefinita = std::nullopt;  // the button Enter presses
    };

    ScriptedPrompt& answer(Answer a) {
        answers_.push_back(a);
        return *this;
    }
    ScriptedPrompt& type(std::optional<QString> text) {
        inputs_.push_back(std::move(text));
        return *this;
    }

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    QString last() const { return shown_.empty() ? QString() : shown_.back().text; }
    void clear() { shown_.clear(); }

  protected:
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title,
               std::optional<Answer> defaultAnswer) override;
    std::optional<QString> askText(const QString& text, const QString& title, const QString& defaultText,
                                   bool secret) override;

  private:
    std::deque<Answer> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::vector<Shown> shown_;
};

// Installs a ScriptedPrompt for the life of the object and gives it back.
class UseScriptedPrompt {
  public:
    UseScriptedPrompt();
    ~UseScriptedPrompt();
    ScriptedPrompt& operator*() { return *p_; }
    ScriptedPrompt* operator->() { return p_; }

  private:
    ScriptedPrompt* p_;
};
