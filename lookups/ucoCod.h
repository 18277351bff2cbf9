#pragma once
// A code of a table named by the host: "TabSep" (the activities valid in the
// working year, only when the year keeps separate accounting), "TabSepIva" (the
// activities that have a VAT register), "TabChOperatori" (the help-desk
// operators) or any code table of the entity with Codice and Descrizione.

#include "common/widgets/ComboRicerca.h"

class ucoCod : public ComboRicerca {
    Q_OBJECT
  public:
    explicit ucoCod(QWidget* parent = nullptr);

    // The table name is a constant of the calling program: it must name a table of
    // the entity; it never comes from the user.
    void Apri(const QString& tabella);
    int Codice() const { return int(quint8(codiceNumero())); }
    void Codice(int valore) { seleziona(valore); }
    // For tables whose codes are texts ("TabPag").
    QString CodiceTesto() const { return codiceTesto(); }
    void CodiceTesto(const QString& valore) {
        (void)Globale::SelezionaCombo(combo(), QStringLiteral("Codice"), valore);
    }
    int ListCount() const { return combo()->righe(); }
    // The code of a row by its 0-based index; 0 beyond the list.
    qint64 ListCodice(int riga) const;
};
