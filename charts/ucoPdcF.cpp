/*
 * Runs the financial account search with the current fields as its filter and stores the chosen
 * account in those fields. The next search therefore starts from the last choice, and one closed
 * without a choice clears both.
 */
#include "charts/ucoPdcF.h"

#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

ucoPdcF::ucoPdcF(QWidget* parent) : CampoRicerca(u"txtPdcF"_s, u"cmbPdcF"_s, parent) {
    setObjectName(u"ucoPdcF"_s);
}

void ucoPdcF::Clear() {
    pulisciTesto();
    Tipo.clear();
    Natura.clear();
    // FlCapitolo and FlCategoria are left alone: they are modes of the control, not part of a
    // choice.
    Titolo = Categoria = Capitolo = Voce = 0;
}

void ucoPdcF::Text(const QString& testo) {
    casella()->setText(testo);
}

void ucoPdcF::Cerca() {
    QVariantMap a{{u"FlCapitolo"_s, FlCapitolo},
                  {u"FlCategoria"_s, FlCategoria},
                  {u"Tipo"_s, Tipo},
                  {u"Titolo"_s, Titolo},
                  {u"Categoria"_s, Categoria},
                  {u"Capitolo"_s, Capitolo},
                  {u"Voce"_s, Voce},
                  {u"Natura"_s, Natura}};
    // A typed text with no account chosen is what the user looks for (a code or
    // part of a description).
    if (Capitolo == 0 && !Text().isEmpty() && !FlCategoria) a.insert(u"Ricerca"_s, Text());
    a.insert(u"HelpTipo"_s, u"PdcF"_s);
    const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
    const QString tipo = s ? s->value(u"Tipo"_s).toString() : QString();
    // The test is on Tipo because a chosen category has Capitolo and Voce 0.
    if (tipo.isEmpty()) return Clear();
    Tipo = tipo;
    Titolo = s->value(u"Titolo"_s).toInt();
    Categoria = s->value(u"Categoria"_s).toInt();
    Capitolo = s->value(u"Capitolo"_s).toInt();
    Voce = s->value(u"Voce"_s).toInt();
    // The description is inserted last, so a "%1" inside it is not taken for a placeholder.
    mostraScelta(u"%1 %2.%3.%4.%5 - %6"_s.arg(Tipo).arg(Titolo).arg(Categoria).arg(Capitolo).arg(Voce).arg(
        s->value(u"Descrizione"_s).toString()));
}
