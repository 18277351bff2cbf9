/*
 * Turns two tab-separated tables in the program's resources into the menu items and the toolbar
 * buttons. leggiTabella gives each row as a map from column name to text, and the loaders convert
 * those texts to typed fields. The results are kept in function-local statics, so each table is
 * parsed on first use and later calls share it. A missing table or a row of the wrong width
 * throws.
 */
#include "shell/MenuPrincipale.h"

#include "common/run/Errors.h"

#include <QFile>
#include <QSet>

// Q_INIT_RESOURCE has to be used outside a namespace, hence this separate function at file level.
// It makes the resources available even when they are linked from a static library, and calling it
// again does no harm.
static void caricaRisorseMenu() {
    Q_INIT_RESOURCE(menu);
}

namespace {

// Rows of a tab-separated file with a header line, as maps column -> value.
QVector<QMap<QString, QString>> leggiTabella(const QString& percorso) {
    caricaRisorseMenu();
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw InfrastructureError(QStringLiteral("Tabella dei menu non trovata: ") + percorso);
    // Only the line feed is cut, so the tables need plain LF line ends; a carriage return would
    // stay in the last column's name and values.
    const QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n');
    QVector<QMap<QString, QString>> out;
    if (righe.isEmpty()) return out;
    const QStringList colonne = righe.first().split(u'\t');
    for (qsizetype i = 1; i < righe.size(); ++i) {
        if (righe[i].isEmpty()) continue;
        const QStringList campi = righe[i].split(u'\t');
        if (campi.size() != colonne.size())
            throw InfrastructureError(QStringLiteral("Riga %1 non valida in %2").arg(i + 1).arg(percorso));
        QMap<QString, QString> r;
        for (qsizetype c = 0; c < colonne.size(); ++c) r.insert(colonne[c], campi[c]);
        out << r;
    }
    return out;
}

// Matching is exact; an empty or unknown word gives Nessuna without an error.
Istanza politica(const QString& t) {
    if (t == u"single") return Istanza::Singola;
    if (t == u"new") return Istanza::Nuova;
    if (t == u"kept") return Istanza::Tenuta;
    if (t == u"tagged") return Istanza::Etichetta;
    return Istanza::Nessuna;
}

// "Elaborazione=8;HelpContextID=9900": numbers become integers, true/false booleans.
QVariantMap proprieta(const QString& testo) {
    QVariantMap m;
    if (testo.isEmpty()) return m;
    for (const QString& coppia : testo.split(u';')) {
        const qsizetype uguale = coppia.indexOf(u'=');
        const QString chiave = coppia.left(uguale);
        const QString valore = coppia.mid(uguale + 1);
        // The number is tried first, so "007" is stored as the integer 7, while "1.5" does not
        // convert and stays text. Cutting at the first '=' lets a value contain others, but not a
        // ';'.
        bool numero = false;
        const int n = valore.toInt(&numero);
        if (numero)
            m.insert(chiave, n);
        else if (valore == u"true" || valore == u"false")
            m.insert(chiave, valore == u"true");
        else
            m.insert(chiave, valore);
    }
    return m;
}

QVector<VoceMenu> caricaVoci() {
    QVector<VoceMenu> voci;
    for (const auto& r : leggiTabella(QStringLiteral(":/shell/menu/menu.tsv"))) {
        VoceMenu v;
        v.Nome = r.value(QStringLiteral("Nome"));
        // An empty cell becomes -1, which keeps an item without an index apart from one whose
        // index is 0.
        v.Indice =
            r.value(QStringLiteral("Indice")).isEmpty() ? -1 : r.value(QStringLiteral("Indice")).toInt();
        v.Didascalia = r.value(QStringLiteral("Didascalia"));
        v.Sotto = r.value(QStringLiteral("Sotto"));
        v.Nascosta = r.value(QStringLiteral("Nascosta")) == u"1";
        v.Finestra = r.value(QStringLiteral("Finestra"));
        v.Politica = politica(r.value(QStringLiteral("Istanza")));
        v.Tag = r.value(QStringLiteral("Tag"));
        v.Modale = r.value(QStringLiteral("Modale")) == u"1";
        v.Libera = r.value(QStringLiteral("Libera")) == u"1";
        v.Proprieta = proprieta(r.value(QStringLiteral("Proprieta")));
        v.Speciale = r.value(QStringLiteral("Speciale")) == u"1";
        voci << v;
    }
    return voci;
}

}  // namespace

namespace Globale {

const QVector<VoceMenu>& VociMenu() {
    // If loading throws, the static stays uninitialised and the next call tries again.
    static const QVector<VoceMenu> voci = caricaVoci();
    return voci;
}

bool HaSottovoci(const QString& nome) {
    // Built once from the Sotto column: a name counts as a parent when at least one item names it
    // there, whether or not that item is hidden.
    static const QSet<QString> padri = [] {
        QSet<QString> s;
        for (const VoceMenu& v : VociMenu())
            if (!v.Sotto.isEmpty()) s.insert(v.Sotto);
        return s;
    }();
    return padri.contains(nome);
}

QVector<PulsanteToolbar> PulsantiToolbar(bool economicaSola) {
    static const QVector<PulsanteToolbar> tutti = [] {
        QVector<PulsanteToolbar> l;
        for (const auto& r : leggiTabella(QStringLiteral(":/shell/menu/toolbar.tsv"))) {
            // The fields are filled by position, so this order must follow the members' order in
            // PulsanteToolbar.
            l << PulsanteToolbar{
                r.value(QStringLiteral("Key")),   r.value(QStringLiteral("Caption")),
                r.value(QStringLiteral("Image")), r.value(QStringLiteral("Tooltip")),
                r.value(QStringLiteral("Tag")),   r.value(QStringLiteral("Nascosto")) == u"1"};
        }
        return l;
    }();
    if (!economicaSola) return tutti;
    // This list sets both the choice and the order of the buttons, whatever their order in the
    // table. A key with no row in the table is left out without an error.
    static const QStringList chiaviCoGe = {QStringLiteral("PrimaNota"), QStringLiteral("FattPA"),
                                           QStringLiteral("Sep3"),      QStringLiteral("Fatture"),
                                           QStringLiteral("Ricevute"),  QStringLiteral("PagoPA"),
                                           QStringLiteral("Partitari"), QStringLiteral("Scadenzario")};
    QVector<PulsanteToolbar> l;
    for (const QString& k : chiaviCoGe) {
        // p is a copy on purpose: the new caption and tooltip must not reach the shared list,
        // which the full edition returns.
        for (PulsanteToolbar p : tutti) {
            if (p.Key != k) continue;
            // In this edition the received invoices are not only those of public bodies.
            if (k == u"FattPA") {
                p.Caption = QStringLiteral("E-Fatture");
                p.Tooltip = QStringLiteral("Elenco Fatture elettroniche passive");
            }
            l << p;
        }
    }
    return l;
}

}  // namespace Globale
