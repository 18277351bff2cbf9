#include "common/widgets/DescrizioniConti.h"

#include "common/run/Seams.h"

#include <array>

namespace {

enum class Piano { F, FCapitolo, EP, CdC };

struct Regola {
    const char* colonna;
    Piano piano;
    std::array<const char*, 5> codici;  // unused levels are null
    const char* destinazione;
};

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

namespace Globale {

void ImpostaDescrizioneConto(const QString& colonna, GridRow& riga) {
    const Regola* regola = nullptr;
    for (const Regola& r : kRegole)
        if (colonna.compare(QString::fromLatin1(r.colonna), Qt::CaseInsensitive) == 0) regola = &r;
    if (!regola || !riga.isValid()) return;

    QVariantMap argomenti;
    QString nome;
    // A level beyond what the chart's codes hold (a byte; 16 bits for cost centres)
    // names no account.
    bool fuoriScala = false;
    auto byte = [&](int v) {
        if (v < 0 || v > 255) fuoriScala = true;
        return QVariant(int(quint8(v)));
    };
    const QString destinazione = QString::fromLatin1(regola->destinazione);
    auto livello = [&](int i) {
        return numero(testoCella(riga, QString::fromLatin1(regola->codici[size_t(i)])));
    };

    if (regola->piano == Piano::F || regola->piano == Piano::FCapitolo) {
        const QString tipo = testoCella(riga, QString::fromLatin1(regola->codici[0])).trimmed();
        if (tipo.isEmpty()) return;
        argomenti = {{QStringLiteral("Tipo"), tipo},
                     {QStringLiteral("Titolo"), byte(livello(1))},
                     {QStringLiteral("Categoria"), byte(livello(2))},
                     {QStringLiteral("Capitolo"), byte(livello(3))},
                     {QStringLiteral("Voce"), byte(livello(4))}};
        nome = Conti::CercaPdcF;
    } else if (regola->piano == Piano::EP) {
        if (livello(0) == 0) return;
        argomenti = {{QStringLiteral("Mastro"), byte(livello(0))},
                     {QStringLiteral("Conto"), byte(livello(1))},
                     {QStringLiteral("Partita"), byte(livello(2))}};
        nome = Conti::CercaPdcEP;
    } else {
        if (livello(0) == 0) return;
        auto corto = [&](int v) {
            if (v < -32768 || v > 32767) fuoriScala = true;
            return QVariant(int(qint16(v)));
        };
        argomenti = {{QStringLiteral("CdC1"), corto(livello(0))},
                     {QStringLiteral("CdC2"), corto(livello(1))},
                     {QStringLiteral("CdC3"), corto(livello(2))}};
        nome = Conti::CercaCdC;
    }

    const std::optional<QVariantMap> conto =
        fuoriScala ? std::nullopt : Seams::pickers().pick(nome, argomenti);
    QString descrizione;
    if (conto) {
        descrizione = testo(*conto, "DescrizioneExt");
        if (regola->piano == Piano::FCapitolo && argomenti.value(QStringLiteral("Voce")).toInt() == 0)
            descrizione = testo(*conto, "DescrizioneExtCapitolo");
    }
    riga.setValue(destinazione, descrizione);
}

bool CercaConto(const QString& tipo, const QString& ricerca, QString& codice, QString& descrizione) {
    try {
        QVariantMap argomenti{{QStringLiteral("Tipo"), tipo}, {QStringLiteral("Ricerca"), ricerca}};
        const bool finanziario = tipo == QStringLiteral("E") || tipo == QStringLiteral("U");
        if (finanziario) {
            argomenti[QStringLiteral("HelpTipo")] = QStringLiteral("PdcF");
        } else if (tipo == QStringLiteral("C") || tipo == QStringLiteral("P") ||
                   tipo == QStringLiteral("EC")) {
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
        const bool economico =
            !finanziario || (tipoScelto != QStringLiteral("U") && tipoScelto != QStringLiteral("E"));
        if (economico) {
            const QString flag = testo(*scelta, "Flag");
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
