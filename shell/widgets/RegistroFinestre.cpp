/*
 * Keeps two process-wide tables, one of window factories and one of menu commands, and answers
 * lookups by name or by menu item. The base windows enter through registraFinestreBase and other
 * code can add its own entries; a later entry under the same name replaces the earlier one.
 * creaFinestra ties the parts together: it looks up the factory, builds the widget, applies the
 * properties and marks it for deletion on close. Lookups return pointers into the tables, so use
 * them at once and do not keep them across a later registration or removal.
 */
#include "shell/widgets/RegistroFinestre.h"
#include "common/run/RunState.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmPasswordCmb.h"
#include "shell/frmSetup.h"
#include "shell/frmSicurezza.h"
#include "shell/frmUtenti.h"

#include "common/report/frmImpStampa.h"

#include <QHash>
#include <QWidget>

namespace {

QHash<QString, FabbricaFinestra>& finestre() {
    static QHash<QString, FabbricaFinestra> h;
    return h;
}
QHash<QString, ComandoMenu>& comandi() {
    static QHash<QString, ComandoMenu> h;
    return h;
}

}  // namespace

namespace RegistroFinestre {

void registraFinestra(const QString& nome, FabbricaFinestra fabbrica) {
    finestre().insert(nome, std::move(fabbrica));
}

void registraFinestra(const QString& nome, std::function<QWidget*()> crea) {
    // The wrapper drops the properties for factories that do not need them at construction. With
    // imposta left empty, creaFinestra still sets them afterwards through impostaProprieta.
    registraFinestra(nome, FabbricaFinestra{[crea](const QVariantMap&) { return crea(); }, {}});
}

void registraComando(const QString& voce, ComandoMenu comando) {
    comandi().insert(voce, std::move(comando));
}

void rimuovi(const QString& nome) {
    finestre().remove(nome);
    comandi().remove(nome);
}

const FabbricaFinestra* finestra(const QString& nome) {
    auto it = finestre().constFind(nome);
    return it == finestre().constEnd() ? nullptr : &it.value();
}

const ComandoMenu* comando(const QString& voce) {
    auto it = comandi().constFind(voce);
    return it == comandi().constEnd() ? nullptr : &it.value();
}

// The most specific name wins: a factory under the item's own name hides the one of its window
// class, so two items sharing a class can open differently made windows.
const FabbricaFinestra* finestraDi(const VoceMenu& v) {
    if (auto f = finestra(v.nomeOggetto())) return f;
    if (auto f = finestra(v.Nome)) return f;
    return v.Finestra.isEmpty() ? nullptr : finestra(v.Finestra);
}

const ComandoMenu* comandoDi(const VoceMenu& v) {
    if (auto c = comando(v.nomeOggetto())) return c;
    return comando(v.Nome);
}

void impostaProprieta(QWidget* w, const QVariantMap& proprieta) {
    // Qt accepts a name the class does not declare and stores it as a dynamic property, so a
    // misspelt name raises no error here.
    for (auto it = proprieta.constBegin(); it != proprieta.constEnd(); ++it)
        w->setProperty(it.key().toUtf8().constData(), it.value());
}

QWidget* creaFinestra(const QString& nome, const QVariantMap& proprieta) {
    const FabbricaFinestra* f = finestra(nome);
    if (!f || !f->crea) return nullptr;
    QWidget* w = f->crea(proprieta);
    if (!w) return nullptr;
    // A factory's own imposta replaces the default setting entirely; it must handle each property
    // it cares about.
    if (f->imposta)
        f->imposta(w, proprieta);
    else
        impostaProprieta(w, proprieta);
    // The widget frees itself on close, so a caller must not use the returned pointer after that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}

// The commands ask for the main window and the current user when they run, not when they are
// registered.
void registraFinestreBase() {
    // Users, groups, security and the personal password: the sign-in windows.
    registraComando(QStringLiteral("mnuUtentiGruppi"),
                    [](const VoceMenu&) { Globale::ApriUtenti(frmMain::Corrente()); });
    registraComando(QStringLiteral("mnuSicurezza"),
                    [](const VoceMenu&) { Globale::ApriSicurezza(frmMain::Corrente()); });
    registraComando(QStringLiteral("mnuCambioChiave"), [](const VoceMenu&) {
        frmPasswordCmb f(frmMain::Corrente());
        f.setUtente(Globale::Run().UtenteCorrente.Nome);
        f.exec();
    });
    registraFinestra(QStringLiteral("frmSetup"), [] { return static_cast<QWidget*>(new frmSetup()); });
    registraFinestra(QStringLiteral("frmAbout"), [] { return static_cast<QWidget*>(new frmAbout()); });
    registraComando(QStringLiteral("mnuHelp"), [](const VoceMenu&) { Globale::ApriGuida(); });

    registraFinestra(
        QStringLiteral("frmImpStampa"),
        FabbricaFinestra{
            [](const QVariantMap& p) -> QWidget* {
                return new frmImpStampa(
                    p.value(QStringLiteral("Tipo"), QStringLiteral("ImpostaStampante")).toString());
            },
            [](QWidget* w, const QVariantMap& p) {
                // Without "Tipo" the mode is left alone: a new window keeps the "ImpostaStampante"
                // given to its constructor, an open one its present mode.
                if (p.contains(QStringLiteral("Tipo")))
                    static_cast<frmImpStampa*>(w)->Tipo = p.value(QStringLiteral("Tipo")).toString();
            }});
}

}  // namespace RegistroFinestre
