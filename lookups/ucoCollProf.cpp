/*
 * Loads TabCollProf into a combo and mirrors the chosen row into public fields. Leggi does the
 * copying, called both by selezioneCambiata and by Codice. The nature is not a column of the row:
 * Leggi looks it up in the financial chart with the row's Tipo and its four levels, and a failure
 * there is logged without stopping the copy.
 */
#include "lookups/ucoCollProf.h"

#include "charts/claPdcF.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"

using namespace Qt::StringLiterals;

namespace {
// A chapter level kept as text: its number when it is one from 0 to 255, else 0.
int livelloCapitolo(const QVariant& v) {
    // For example "12" gives 12 and " 7 " gives 7, while "300", "-1", "abc" and an empty cell give
    // 0.
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 255 ? n : 0;
}
}  // namespace

ucoCollProf::ucoCollProf(QWidget* parent) : ComboRicerca(u"cmbCollProf"_s, TipoCodice::Numero, parent) {
    setObjectName(u"ucoCollProf"_s);
    setSoloLarghezza(true);
}

void ucoCollProf::Apri() {
    Lista l;
    // The columns come from the catalogue, so one added there is loaded too, and stays hidden
    // unless visibili names it.
    for (const Catalogo::Colonna& c : Catalogo::table(u"TabCollProf"_s)->columns) l.colonne << c.name;
    l.sql = u"SELECT "_s + l.colonne.join(u", "_s) + u" FROM TabCollProf ORDER BY Codice"_s;
    const QStringList visibili{u"Codice"_s, u"Descrizione"_s, u"Causale"_s, u"Tributo"_s,
                               u"RA"_s,     u"IRAP"_s,        u"FlAddiz"_s};
    for (const QString& c : l.colonne)
        if (!visibili.contains(c)) l.nascoste << c;
    l.titoli = {{u"RA"_s, u"R.A."_s}, {u"IRAP"_s, u"I.R.A.P."_s}, {u"FlAddiz"_s, u"Addizionale"_s}};
    const auto percentuale = [](const QVariant& v) {
        return db::Query::amountFrom(v).format(2, false) + u'%';
    };
    l.formati = {{u"RA"_s, percentuale}, {u"IRAP"_s, percentuale}, {u"Tributo"_s, [](const QVariant& v) {
                                                                        return v.toString().left(4);
                                                                    }}};
    carica(l);
}

void ucoCollProf::Leggi() {
    // Everything is reset before the selection is tested, so no value of the previous row survives
    // when nothing is chosen.
    Descrizione.clear();
    Tributo.clear();
    Causale.clear();
    Tipo.clear();
    Natura.clear();
    RA = IRAP = Amount();
    FlAddiz = false;
    Titolo = Categoria = Capitolo = Voce = 0;
    codice_ = 0;
    if (combo()->currentIndex() < 0) return;
    const auto cella = [this](const char* colonna) {
        return Globale::ValoreColonnaCombo(combo(), QString::fromLatin1(colonna));
    };
    codice_ = int(db::Query::integerFrom(cella("Codice")));
    Descrizione = cella("Descrizione").toString();
    Tributo = cella("Tributo").toString();
    Causale = cella("Causale").toString();
    Tipo = cella("Tipo").toString();
    RA = db::Query::amountFrom(cella("RA"));
    IRAP = db::Query::amountFrom(cella("IRAP"));
    FlAddiz = db::Query::integerFrom(cella("FlAddiz")) != 0;
    Titolo = livelloCapitolo(cella("Titolo"));
    Categoria = livelloCapitolo(cella("Categoria"));
    Capitolo = livelloCapitolo(cella("Capitolo"));
    Voce = livelloCapitolo(cella("Voce"));
    // A failed look-up leaves the nature empty, as an account missing from the chart.
    try {
        claPdcF conto;
        if (conto.Cerca(Tipo, Titolo, Categoria, Capitolo, Voce) == claPdcF::EsitoCerca::Trovato)
            Natura = conto.Natura;
    } catch (const std::exception& e) {
        Errori::Registra(e, u"ucoCollProf.Leggi"_s);
    }
}

int ucoCollProf::Codice() {
    // More than a getter: each call rewrites all the public fields, replacing whatever a host put
    // there, and repeats the account look-up.
    Leggi();
    return codice_;
}

void ucoCollProf::selezioneCambiata() {
    // The fields are filled before the base class handles the change, so code reacting to it finds
    // the data of the new row.
    Leggi();
    ComboRicerca::selezioneCambiata();
}
