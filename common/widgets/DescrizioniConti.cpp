/*
 * Turns the account codes held in a grid row into the account's description, and lets a user
 * search for an account. A column name picks a rule from one table, which gives the chart, the
 * code cells and the cell to fill; ricerca reads the codes as shown and builds the look-up's
 * arguments, and descrizioneDi asks the picker and chooses the text. ImpostaDescrizioneConto takes
 * that path on each call, while DescrizioniContiElenco first tries the last row's codes and then a
 * table of descriptions by key. CercaConto stands apart: it opens the search through the picker
 * and composes code and description from the choice.
 */
#include "common/widgets/DescrizioniConti.h"

#include "common/run/Seams.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace {

// F and FCapitolo look up the same chart with the same arguments; they part only in descrizioneDi,
// when Voce is 0.
enum class Piano { F, FCapitolo, EP, CdC };

// Callers ask by colonna, but the text goes into destinazione: DesPdcFCapitolo fills the cell
// DesPdcF.
struct Regola {
    const char* colonna;
    Piano piano;
    std::array<const char*, 5> codici;  // unused levels are null
    const char* destinazione;
};

// The codes stand from the highest level to the lowest, because ricerca reads them by position and
// lets the first one decide whether the row names an account at all.
const Regola kRegole[] = {
    {"DesPdcF", Piano::F, {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce"}, "DesPdcF"},
    {"DesPdcFCapitolo", Piano::FCapitolo, {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce"}, "DesPdcF"},
    {"DesPdcFPdG",
     Piano::F,
     {"PdGTipo", "PdGTitolo", "PdGCategoria", "PdGCapitolo", "PdGVoce"},
     "DesPdcFPdG"},
    {"DesPdcEP", Piano::EP, {"Mastro", "Conto", "Partita"}, "DesPdcEP"},
    {"DesPdcEPPdG", Piano::EP, {"PdGMastro", "PdGConto", "PdGPartita"}, "DesPdcEPPdG"},
    {"DesPdcEPC", Piano::EP, {"MastroC", "ContoC", "PartitaC"}, "DesPdcEPC"},
    {"DesPdcEPCF", Piano::EP, {"CFMastro", "CFConto", "CFPartita"}, "DesPdcEPCF"},
    {"DesPdcCF", Piano::EP, {"MastroCF", "ContoCF", "PartitaCF"}, "DesPdcCF"},
    {"DesPdcEPD", Piano::EP, {"MastroD", "ContoD", "PartitaD"}, "DesPdcEPD"},
    {"DesPdcEPA", Piano::EP, {"MastroA", "ContoA", "PartitaA"}, "DesPdcEPA"},
    {"DesImpCoGe", Piano::EP, {"ImpMastro", "ImpConto", "ImpPartita"}, "DesImpCoGe"},
    {"DesCdC", Piano::CdC, {"CodCdC1", "CodCdC2", "CodCdC3"}, "DesCdC"},
};

// The text a cell shows (value list and format applied).
QString testoCella(const GridRow& riga, const QString& chiave) {
    const QVariant v = riga.value(chiave);
    if (GridModel* m = riga.model()) return m->displayText(riga.band(), chiave, v);
    return v.toString();
}

// The number at the start of a text, as a typed code is read ("12" and "12 - x" give 12).
int numero(const QString& testo) {
    // A text without leading digits, such as "x" or an empty cell, gives 0.
    const QString t = testo.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    while (i < t.size() && t[i].isDigit()) ++i;
    return t.left(i).toInt();
}

QString testo(const QVariantMap& m, const char* campo) {
    return m.value(QString::fromLatin1(campo)).toString();
}

}  // namespace

namespace {

const Regola* regolaDi(const QString& colonna) {
    const Regola* regola = nullptr;
    for (const Regola& r : kRegole)
        if (colonna.compare(QLatin1StringView(r.colonna), Qt::CaseInsensitive) == 0) regola = &r;
    return regola;
}

// A rule's names as texts, made once: a list fills its description cells row after
// row with them.
struct NomiRegola {
    QString colonna;
    QStringList codici;
    QString destinazione;
};

// The rule must be an element of kRegole itself, not a copy: its distance from the start of the
// table is the index into the names.
const NomiRegola& nomiDi(const Regola& regola) {
    // Filled on the first call and never changed after, so the references handed out stay valid.
    static const std::vector<NomiRegola> nomi = [] {
        std::vector<NomiRegola> v;
        for (const Regola& r : kRegole) {
            NomiRegola n{QString::fromLatin1(r.colonna), {}, QString::fromLatin1(r.destinazione)};
            for (const char* c : r.codici)
                if (c) n.codici << QString::fromLatin1(c);
            v.push_back(std::move(n));
        }
        return v;
    }();
    return nomi[std::size_t(&regola - kRegole)];
}

// The look-up's arguments and picker for the row's codes; none when the first
// code is empty or zero (the cell stays as it is). `fuoriScala` is set for a
// level beyond what the chart's codes hold (a byte; 16 bits for cost centres),
// which names no account.
std::optional<std::pair<QString, QVariantMap>> ricerca(const Regola& regola, const GridRow& riga,
                                                       bool& fuoriScala) {
    QVariantMap argomenti;
    // The cast wraps, so 300 would become 44 and name another account; fuoriScala tells
    // descrizioneDi not to look that one up.
    auto byte = [&](int v) {
        if (v < 0 || v > 255) fuoriScala = true;
        return QVariant(int(quint8(v)));
    };
    auto livello = [&](int i) {
        return numero(testoCella(riga, QString::fromLatin1(regola.codici[size_t(i)])));
    };

    if (regola.piano == Piano::F || regola.piano == Piano::FCapitolo) {
        const QString tipo = testoCella(riga, QString::fromLatin1(regola.codici[0])).trimmed();
        // Only an empty Tipo stops the search here; a Titolo of 0 is still passed to the picker.
        if (tipo.isEmpty()) return std::nullopt;
        argomenti = {{QStringLiteral("Tipo"), tipo},
                     {QStringLiteral("Titolo"), byte(livello(1))},
                     {QStringLiteral("Categoria"), byte(livello(2))},
                     {QStringLiteral("Capitolo"), byte(livello(3))},
                     {QStringLiteral("Voce"), byte(livello(4))}};
        return std::pair{Conti::CercaPdcF, argomenti};
    }
    // For the other two charts a first level of 0, which an empty cell also gives, means no
    // account. Zeros in the lower levels are passed on.
    if (livello(0) == 0) return std::nullopt;
    if (regola.piano == Piano::EP) {
        argomenti = {{QStringLiteral("Mastro"), byte(livello(0))},
                     {QStringLiteral("Conto"), byte(livello(1))},
                     {QStringLiteral("Partita"), byte(livello(2))}};
        return std::pair{Conti::CercaPdcEP, argomenti};
    }
    // The same guard at 16 bits: 40000 would wrap to -25536, so it sets the flag.
    auto corto = [&](int v) {
        if (v < -32768 || v > 32767) fuoriScala = true;
        return QVariant(int(qint16(v)));
    };
    argomenti = {{QStringLiteral("CdC1"), corto(livello(0))},
                 {QStringLiteral("CdC2"), corto(livello(1))},
                 {QStringLiteral("CdC3"), corto(livello(2))}};
    return std::pair{Conti::CercaCdC, argomenti};
}

// The description of the account the looked-up arguments name ("" when none).
QString descrizioneDi(const Regola& regola, const QString& nome, const QVariantMap& argomenti,
                      bool fuoriScala) {
    // An out-of-range code is handled like an account not found: the picker is not asked and the
    // description stays empty.
    const std::optional<QVariantMap> conto =
        fuoriScala ? std::nullopt : Seams::pickers().pick(nome, argomenti);
    QString descrizione;
    if (conto) {
        descrizione = testo(*conto, "DescrizioneExt");
        if (regola.piano == Piano::FCapitolo && argomenti.value(QStringLiteral("Voce")).toInt() == 0)
            descrizione = testo(*conto, "DescrizioneExtCapitolo");
    }
    return descrizione;
}

}  // namespace

namespace Globale {

void ImpostaDescrizioneConto(const QString& colonna, GridRow& riga) {
    const Regola* regola = regolaDi(colonna);
    if (!regola || !riga.isValid()) return;
    bool fuoriScala = false;
    const auto r = ricerca(*regola, riga, fuoriScala);
    // No first code: return before setValue, so the cell keeps its text. An account not found goes
    // on and writes an empty one.
    if (!r) return;
    riga.setValue(QString::fromLatin1(regola->destinazione),
                  descrizioneDi(*regola, r->first, r->second, fuoriScala));
}

// Gives the same cell as ImpostaDescrizioneConto with fewer look-ups. Results are remembered until
// Clear, so a description changed in the charts is not seen before then.
void DescrizioniContiElenco::Imposta(const QString& colonna, GridRow& riga) {
    // The rule and its code cells are worked out again only when the column differs from the
    // previous call's. An unknown column leaves regola_ null and is searched for at each call.
    if (regola_ == nullptr || colonna != colonna_) {
        regola_ = regolaDi(colonna);
        colonna_ = colonna;
        celle_.reset();
        if (regola_) celle_.emplace(nomiDi(*static_cast<const Regola*>(regola_)).codici);
    }
    const Regola* regola = static_cast<const Regola*>(regola_);
    if (!regola || !riga.isValid()) return;
    // The rule and the code cells as stored name the account: rows of an account
    // already met take its description without a look-up.
    const NomiRegola& nomi = nomiDi(*regola);
    const int livelli = int(nomi.codici.size());
    bool comeUltima = ultima_ == regola;
    for (int i = 0; i < livelli; ++i) {
        // The types are compared too, since QVariant's == may convert numbers and find values of
        // different types equal.
        const QVariant& v = celle_->value(riga, i);
        const QVariant& u = ultimiCodici_[std::size_t(i)];
        comeUltima = comeUltima && v.typeId() == u.typeId() && v == u;
    }
    // The same codes as the row before: the same key, so its description.
    if (comeUltima) {
        riga.setValue(nomi.destinazione, ultimaDescrizione_);
        return;
    }
    std::array<QVariant, 5> codici;
    for (int i = 0; i < livelli; ++i) codici[std::size_t(i)] = celle_->value(riga, i);
    // From here no row counts as the last one until this one is described; a row without a first
    // code returns below and leaves it so.
    ultima_ = nullptr;
    // The key opens with the column asked for, not the destination, because DesPdcF and
    // DesPdcFCapitolo can give different texts for the same codes. The bar keeps levels apart:
    // codes 1, 12, 1 and 11, 2, 1 give "|1|12|1" and "|11|2|1", which would otherwise both read
    // "1121".
    QString chiave = nomi.colonna;
    chiave.reserve(chiave.size() + 8 * nomi.codici.size());
    for (qsizetype i = 0; i < nomi.codici.size(); ++i) {
        chiave += u'|';
        chiave += codici[std::size_t(i)].toString();
    }
    auto trovata = descrizioni_.constFind(chiave);
    if (trovata == descrizioni_.cend()) {
        bool fuoriScala = false;
        const auto r = ricerca(*regola, riga, fuoriScala);
        if (!r) return;
        // An empty description is stored as well, so an account that does not exist is looked up
        // only once.
        trovata = descrizioni_.insert(chiave, descrizioneDi(*regola, r->first, r->second, fuoriScala));
    }
    // The three values are set together, after the description is known, because the shortcut
    // above trusts them as a set.
    ultima_ = regola;
    ultimiCodici_ = codici;
    ultimaDescrizione_ = *trovata;
    riga.setValue(nomi.destinazione, *trovata);
}

// On false because nothing was chosen or the choice was not accepted, codice and descrizione keep
// what the caller had in them.
bool CercaConto(const QString& tipo, const QString& ricerca, QString& codice, QString& descrizione) {
    try {
        QVariantMap argomenti{{QStringLiteral("Tipo"), tipo}, {QStringLiteral("Ricerca"), ricerca}};
        const bool finanziario = tipo == QStringLiteral("E") || tipo == QStringLiteral("U");
        if (finanziario) {
            argomenti[QStringLiteral("HelpTipo")] = QStringLiteral("PdcF");
        } else if (tipo == QStringLiteral("C") || tipo == QStringLiteral("P") ||
                   tipo == QStringLiteral("EC")) {
            // C and P pass unchanged and "EC" becomes "E"; HelpTipo is what tells this "E" from
            // the financial kind.
            argomenti[QStringLiteral("Tipo")] = tipo.left(1);
            argomenti[QStringLiteral("HelpTipo")] = QStringLiteral("PdcEP");
        } else if (tipo == QStringLiteral("CF")) {
            argomenti[QStringLiteral("FlagCF")] = QStringLiteral("CF");
            argomenti[QStringLiteral("HelpTipo")] = QStringLiteral("PdcEP");
        }
        // The window closed without a choice gives nothing: no account is returned.
        const std::optional<QVariantMap> scelta = Seams::pickers().pick(Conti::Ricerche, argomenti);
        if (!scelta) return false;
        const QString tipoScelto = testo(*scelta, "Tipo");
        // The row chosen decides the form of the code, not only the kind asked for: a search for
        // "E" or "U" that returns a row of another Tipo is treated as economic.
        const bool economico =
            !finanziario || (tipoScelto != QStringLiteral("U") && tipoScelto != QStringLiteral("E"));
        if (economico) {
            const QString flag = testo(*scelta, "Flag");
            // Kinds C, P and CF take any Flag. The others, "EC" included, take a row only when its
            // Flag is empty or one of A, P, C and R.
            const bool accettato = tipo == QStringLiteral("C") || tipo == QStringLiteral("P") ||
                                   tipo == QStringLiteral("CF") || flag.isEmpty() ||
                                   QStringList{"A", "P", "C", "R"}.contains(flag);
            if (!accettato) return false;
            codice = QStringLiteral("%1.%2.%3")
                         .arg(scelta->value(QStringLiteral("Mastro")).toInt())
                         .arg(scelta->value(QStringLiteral("Conto")).toInt())
                         .arg(scelta->value(QStringLiteral("Partita")).toInt());
        } else {
            codice = tipoScelto + QStringLiteral(" %1.%2.%3.%4")
                                      .arg(scelta->value(QStringLiteral("Titolo")).toInt())
                                      .arg(scelta->value(QStringLiteral("Categoria")).toInt())
                                      .arg(scelta->value(QStringLiteral("Capitolo")).toInt())
                                      .arg(scelta->value(QStringLiteral("Voce")).toInt());
        }
        descrizione = codice + QStringLiteral(" - ") + testo(*scelta, "Descrizione");
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace Globale
