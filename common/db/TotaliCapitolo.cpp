#include "common/db/TotaliCapitolo.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One side: its letter in the totals, its row and head tables, the date and the
// amount of a row.
struct Lato {
    QString lettera, righe, teste, data, importo;
};

const Lato kLati[] = {
    {u"I"_s, u"ImpegniRighe"_s, u"Impegni"_s, u"DataImp"_s, u"Impegnato"_s},
    {u"A"_s, u"AccertamentiRighe"_s, u"Accertamenti"_s, u"DataAcc"_s, u"Accertato"_s},
};

const QString kColonne = u"Lato, Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, Data"_s;

QString dataMancante(const db::Connection& c) {
    return c.kind() == DbKind::Server ? u"TIMESTAMP '9999-12-31 00:00:00'"_s : u"'9999-12-31 00:00:00'"_s;
}

// The key of a row of the given alias (NEW, OLD or a table's), after the side.
QString chiave(const db::Connection& c, const Lato& l, const QString& x) {
    return x + u".Anno, COALESCE("_s + x + u".Tipo, '-'), COALESCE("_s + x + u".Titolo, -1), COALESCE("_s +
           x + u".Categoria, -1), COALESCE("_s + x + u".Capitolo, -1), COALESCE("_s + x +
           u".Voce, -1), COALESCE("_s + x + u".CodCdR, -1), COALESCE("_s + x + u".CodUPB, -1), COALESCE("_s +
           x + u"."_s + l.data + u", "_s + dataMancante(c) + u")"_s;
}

const QString kSomma =
    u" ON CONFLICT ("_s + kColonne + u") DO UPDATE SET Importo = TotaliCapitolo.Importo + excluded.Importo"_s;

// The rows of one side (alias R, heads H not a residue) meeting the condition,
// summed by key and added (or, with segno "-", taken out) to the totals.
QString contaRighe(const db::Connection& c, const Lato& l, const QString& segno, const QString& condizione) {
    return u"INSERT INTO TotaliCapitolo ("_s + kColonne + u", Importo) SELECT '"_s + l.lettera + u"', "_s +
           chiave(c, l, u"R"_s) + u", "_s + segno +
           c.dialect().sumExact(u"COALESCE(R."_s + l.importo + u", 0)"_s) + u" FROM "_s + l.righe +
           u" R INNER JOIN "_s + l.teste +
           u" H ON H.Anno = R.Anno AND H.NumReg = R.NumReg WHERE H.FlResiduo = 0"_s + condizione +
           u" GROUP BY "_s + chiave(c, l, u"R"_s) + kSomma;
}

// --- Ordered: the rows of payment and collection orders on commitment rows ---
// Side 'O': the key is the order row's year, the account of the commitment row
// it points at and the order's date; rows on commitments of a residue head, and
// rows of no order or on no commitment row, are left out.

struct Ordini {
    QString righe, teste;
};

const Ordini kOrdini[] = {{u"MandatiRighe"_s, u"Mandati"_s}, {u"ReversaliRighe"_s, u"Reversali"_s}};

// The order rows (X) meeting the condition, with their head (O) and their
// commitment row (R), summed by key and added (or, with segno "-", taken out).
QString contaOrdinato(const db::Connection& c, const Ordini& k, const QString& segno,
                      const QString& condizione) {
    const QString chiave =
        u"X.Anno, COALESCE(R.Tipo, '-'), COALESCE(R.Titolo, -1), COALESCE(R.Categoria, -1), "
        u"COALESCE(R.Capitolo, -1), COALESCE(R.Voce, -1), COALESCE(R.CodCdR, -1), COALESCE(R.CodUPB, -1), "
        u"COALESCE(O.DataReg, "_s +
        dataMancante(c) + u")"_s;
    return u"INSERT INTO TotaliCapitolo ("_s + kColonne + u", Importo) SELECT 'O', "_s + chiave + u", "_s +
           segno + u"SUM(X.Importo) FROM "_s + k.righe + u" X INNER JOIN "_s + k.teste +
           u" O ON O.Anno = X.Anno AND O.Serie = X.Serie AND O.NumReg = X.NumReg INNER JOIN ImpegniRighe R "
           u"ON R.Anno = X.AnnoI AND R.NumReg = X.Impegno AND R.Progressivo = X.ProgressivoI INNER JOIN "
           u"Impegni H ON H.Anno = R.Anno AND H.NumReg = R.NumReg WHERE X.Importo <> 0 AND H.FlResiduo = 0"_s +
           condizione + u" GROUP BY "_s + chiave + kSomma;
}

// The names the triggers that kept the totals had, by the table they were on
// (the server's lower-case names being the same).
struct Innesco {
    QString nome, tabella;
};

QList<Innesco> innescoDiPrima() {
    QList<Innesco> v;
    for (const Lato& l : kLati) {
        for (const char* n : {"Nuova", "Tolta", "Cambiata"})
            v.push_back({u"TotaliCapitolo"_s + l.lettera + QLatin1StringView(n), l.righe});
        for (const char* n : {"Residuo", "TestaTolta"})
            v.push_back({u"TotaliCapitolo"_s + l.lettera + QLatin1StringView(n), l.teste});
    }
    const std::pair<QString, Ordini> ordini[] = {{u"M"_s, kOrdini[0]}, {u"R"_s, kOrdini[1]}};
    for (const auto& [sigla, k] : ordini) {
        for (const char* n : {"Nuova", "Tolta", "Cambiata"})
            v.push_back({u"TotaliOrdinato"_s + sigla + QLatin1StringView(n), k.righe});
        for (const char* n : {"Data", "TestaTolta"})
            v.push_back({u"TotaliOrdinato"_s + sigla + QLatin1StringView(n), k.teste});
    }
    for (const char* n : {"Nuova", "Tolta", "Cambiata"})
        v.push_back({u"TotaliOrdinatoImp"_s + QLatin1StringView(n), u"ImpegniRighe"_s});
    for (const char* n : {"Residuo", "TestaTolta"})
        v.push_back({u"TotaliOrdinatoImp"_s + QLatin1StringView(n), u"Impegni"_s});
    return v;
}

bool presentiOrdini(const db::Connection& c) {
    for (const QString& t : {u"TotaliCapitolo"_s, u"ImpegniRighe"_s, u"Impegni"_s, u"MandatiRighe"_s,
                             u"Mandati"_s, u"ReversaliRighe"_s, u"Reversali"_s})
        if (!c.tableExists(t)) return false;
    return true;
}

// Whether the database holds the totals and the side's tables (a database made
// from other definitions, as some tests make, has none of them).
bool presenti(const db::Connection& c, const Lato& l) {
    return c.tableExists(u"TotaliCapitolo"_s) && c.tableExists(l.righe) && c.tableExists(l.teste);
}

// The totals of the rows (or as stored), non-zero ones only, by their key as text.
QHash<QString, Amount> leggiTotali(db::Connection& c, const QString& sql, const QVariantList& b) {
    QHash<QString, Amount> m;
    db::Query q = c.query(sql, b);
    while (q.next()) {
        const Amount a = q.amount(10);
        if (a == Amount()) continue;
        QStringList k;
        for (int i = 0; i < 10; ++i) k << q.value(i).toString();
        m.insert(k.join(u'\x1f'), a);
    }
    return m;
}

// The deferrals open, by connection: the years of the documents written under
// each, and those of its commitments among them.
struct Rinviati {
    QSet<int> anni, impegni;
};

QHash<const db::Connection*, Rinviati>& rinvii() {
    static QHash<const db::Connection*, Rinviati> r;
    return r;
}

}  // namespace

namespace TotaliCapitolo {

void TogliInneschi(db::Connection& c) {
    const QStringList tabelle = c.tables();
    const auto presente = [&](const QString& t) {
        return std::any_of(tabelle.begin(), tabelle.end(),
                           [&](const QString& n) { return n.compare(t, Qt::CaseInsensitive) == 0; });
    };
    for (const Innesco& i : innescoDiPrima()) {
        if (!presente(i.tabella)) continue;
        if (c.kind() != DbKind::Server) {
            c.exec(u"DROP TRIGGER IF EXISTS "_s + i.nome);
            continue;
        }
        c.exec(u"DROP TRIGGER IF EXISTS "_s + i.nome.toLower() + u" ON "_s + i.tabella);
        c.exec(u"DROP FUNCTION IF EXISTS "_s + i.nome.toLower() + u"_f()"_s);
    }
    if (c.kind() == DbKind::Server)
        for (const Lato& l : kLati) {
            const QString nome = u"totalicapitolo_"_s + l.lettera.toLower();
            if (presente(l.righe)) c.exec(u"DROP TRIGGER IF EXISTS "_s + nome + u"_righe ON "_s + l.righe);
            if (presente(l.teste)) {
                c.exec(u"DROP TRIGGER IF EXISTS "_s + nome + u"_residuo ON "_s + l.teste);
                c.exec(u"DROP TRIGGER IF EXISTS "_s + nome + u"_testatolta ON "_s + l.teste);
            }
            c.exec(u"DROP FUNCTION IF EXISTS "_s + nome + u"_righe()"_s);
            c.exec(u"DROP FUNCTION IF EXISTS "_s + nome + u"_testa()"_s);
        }
}

void Conta(db::Connection& c, const Documento& d, int segno) {
    if (const auto r = rinvii().find(&c); r != rinvii().end()) {
        r->anni.insert(d.anno);
        if (d.tipo == Documento::Tipo::Impegno) r->impegni.insert(d.anno);
        return;
    }
    const QString s = segno < 0 ? u"-"_s : QString();
    switch (d.tipo) {
        case Documento::Tipo::Impegno:
            c.exec(contaRighe(c, kLati[0], s, u" AND R.Anno = ? AND R.NumReg = ?"_s), {d.anno, d.numero});
            // The order rows on its rows take their account from them.
            for (const Ordini& k : kOrdini)
                c.exec(contaOrdinato(c, k, s, u" AND X.AnnoI = ? AND X.Impegno = ?"_s), {d.anno, d.numero});
            return;
        case Documento::Tipo::Accertamento:
            c.exec(contaRighe(c, kLati[1], s, u" AND R.Anno = ? AND R.NumReg = ?"_s), {d.anno, d.numero});
            return;
        case Documento::Tipo::Mandato:
        case Documento::Tipo::Reversale:
            c.exec(contaOrdinato(c, kOrdini[d.tipo == Documento::Tipo::Mandato ? 0 : 1], s,
                                 u" AND X.Anno = ? AND X.Serie = ? AND X.NumReg = ?"_s),
                   {d.anno, d.serie, d.numero});
            return;
    }
}

int Ricostruisci(db::Connection& c, std::optional<int> anno) {
    if (!presenti(c, kLati[0]) || !presenti(c, kLati[1])) return 0;
    // A rebuild follows bulk writes (copies of years, the sync, the updater):
    // on the server kind the planner is given the tables' statistics first, or
    // the grouping joins of a freshly filled table run for minutes.
    if (c.kind() == DbKind::Server) {
        for (const Lato& l : kLati) c.exec(u"ANALYZE "_s + l.righe + u", "_s + l.teste);
        if (presentiOrdini(c))
            for (const Ordini& k : kOrdini) c.exec(u"ANALYZE "_s + k.righe + u", "_s + k.teste);
    }
    db::Transaction t(c);
    const QString filtroTotali = anno ? u" WHERE Anno = ?"_s : QString();
    QVariantList b;
    if (anno) b << *anno;
    const QHash<QString, Amount> prima =
        leggiTotali(c, u"SELECT "_s + kColonne + u", Importo FROM TotaliCapitolo"_s + filtroTotali, b);
    c.exec(u"DELETE FROM TotaliCapitolo"_s + filtroTotali, b);
    for (const Lato& l : kLati) c.exec(contaRighe(c, l, {}, anno ? u" AND R.Anno = ?"_s : QString()), b);
    if (presentiOrdini(c))
        for (const Ordini& k : kOrdini)
            c.exec(contaOrdinato(c, k, {}, anno ? u" AND X.Anno = ?"_s : QString()), b);
    const QHash<QString, Amount> dopo =
        leggiTotali(c, u"SELECT "_s + kColonne + u", Importo FROM TotaliCapitolo"_s + filtroTotali, b);
    t.commit();
    int diversi = 0;
    for (auto it = dopo.cbegin(); it != dopo.cend(); ++it)
        if (prima.value(it.key()) != it.value()) ++diversi;
    for (auto it = prima.cbegin(); it != prima.cend(); ++it)
        if (!dopo.contains(it.key())) ++diversi;
    return diversi;
}

Rinvio::Rinvio(db::Connection& c) : c_(c) {
    if (rinvii().contains(&c)) return;
    rinvii().insert(&c, {});
    attivo_ = true;
}

Rinvio::~Rinvio() {
    if (attivo_) rinvii().remove(&c_);
}

void Rinvio::Chiudi() {
    if (!attivo_) return;
    const Rinviati r = rinvii().take(&c_);
    attivo_ = false;
    QSet<int> anni = r.anni;
    // The order rows on the commitments count in the year of the order, which
    // may come after the commitment's.
    if (presentiOrdini(c_))
        for (const int anno : r.impegni)
            for (const Ordini& k : kOrdini) {
                db::Query q =
                    c_.query(u"SELECT DISTINCT Anno FROM "_s + k.righe + u" WHERE AnnoI = ?"_s, {anno});
                while (q.next()) anni.insert(int(q.integer(0)));
            }
    QList<int> ordinati(anni.cbegin(), anni.cend());
    std::sort(ordinati.begin(), ordinati.end());
    for (const int anno : ordinati) Ricostruisci(c_, anno);
}

}  // namespace TotaliCapitolo
