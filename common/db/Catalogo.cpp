#include "common/db/Catalogo.h"

#include "common/db/SchemaTesto.h"

#include <QHash>
#include <algorithm>

namespace Catalogo {

namespace {

struct Dati {
    QVector<Tabella> tabelle;
    QHash<QString, QVector<int>> perNome;  // lower-case name -> positions
};

// The order in which a name is looked up across kinds.
int ordine(const QString& kind) {
    if (kind == Definizioni::kAlboAziende) return 0;
    if (kind == Definizioni::kAlboLavoro) return 1;
    return 2;
}

Dati costruisci() {
    Dati d;
    QHash<QString, int> posizione;  // kind + name -> position
    QVector<Definizioni::Schema> schemi;
    for (const auto& [nome, testo] : Definizioni::TestiIncorporati())
        schemi += Definizioni::Analizza(testo, nome);
    for (const Definizioni::Schema& s : schemi) {
        for (const Definizioni::Tabella& t : s.tabelle) {
            const QString k = s.Albo + u'\x1f' + t.Nome.toLower();
            auto it = posizione.find(k);
            if (it == posizione.end()) {
                it = posizione.insert(k, int(d.tabelle.size()));
                d.tabelle.push_back(Tabella{t.Nome, s.Albo, {}, {}});
            }
            Tabella& tab = d.tabelle[*it];
            for (const Definizioni::CampoTabella& c : t.campi) {
                Colonna col;
                col.table = tab.name;
                col.name = c.Campo;
                col.type = static_cast<FieldType>(c.Tipo);
                col.size = c.Tipo == Definizioni::TipoTesto ? c.Dimensione : 0;
                col.required = c.Required;
                col.defaultValue = Definizioni::ValorePredefinito(c);
                col.autoIncrement = c.contatore();
                col.allowEmpty = c.AllowZeroLength;
                tab.columns.push_back(col);
            }
        }
        for (const Definizioni::Indice& i : s.indici) {
            if (!i.Primary) continue;
            auto it = posizione.constFind(s.Albo + u'\x1f' + i.Tabella.toLower());
            if (it == posizione.constEnd()) continue;
            Tabella& tab = d.tabelle[*it];
            tab.key.clear();
            for (const Definizioni::CampoIndice& c : i.campi) tab.key << c.Campo;
            for (Colonna& col : tab.columns) col.key = tab.key.contains(col.name, Qt::CaseInsensitive);
        }
    }
    for (int i = 0; i < d.tabelle.size(); ++i) d.perNome[d.tabelle[i].name.toLower()].push_back(i);
    for (QVector<int>& v : d.perNome)
        std::stable_sort(v.begin(), v.end(),
                         [&](int a, int b) { return ordine(d.tabelle[a].kind) < ordine(d.tabelle[b].kind); });
    return d;
}

const Dati& dati() {
    static const Dati d = costruisci();
    return d;
}

}  // namespace

const Colonna* Tabella::column(const QString& n) const {
    for (const Colonna& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

bool Tabella::isWorkTable() const {
    return kind == Definizioni::kAlboLavoro;
}

const Tabella* table(const QString& name) {
    const Dati& d = dati();
    const auto it = d.perNome.constFind(name.toLower());
    return it == d.perNome.constEnd() ? nullptr : &d.tabelle[it->first()];
}

const Tabella* table(const QString& name, const QString& kind) {
    const Dati& d = dati();
    for (int i : d.perNome.value(name.toLower()))
        if (d.tabelle[i].kind == kind) return &d.tabelle[i];
    return nullptr;
}

const Colonna* column(const QString& t, const QString& c) {
    const Tabella* tab = table(t);
    return tab ? tab->column(c) : nullptr;
}

QVector<const Tabella*> workTables() {
    QVector<const Tabella*> out;
    for (const Tabella& t : dati().tabelle)
        if (t.isWorkTable()) out << &t;
    return out;
}

QVector<const Tabella*> tables() {
    QVector<const Tabella*> out;
    for (const Tabella& t : dati().tabelle) out << &t;
    return out;
}

}  // namespace Catalogo
