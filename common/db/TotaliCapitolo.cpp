#include "common/db/TotaliCapitolo.h"

#include <QHash>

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

// Adds the amount of the row under the alias (signed) to its key, when the condition holds.
QString aggiungiRiga(const db::Connection& c, const Lato& l, const QString& x, const QString& segno,
                     const QString& condizione) {
    return u"INSERT INTO TotaliCapitolo ("_s + kColonne + u", Importo) SELECT '"_s + l.lettera + u"', "_s +
           chiave(c, l, x) + u", "_s + segno + x + u"."_s + l.importo + u" WHERE "_s + condizione + kSomma;
}

// Adds the rows of one head (signed) to their keys.
QString aggiungiTesta(const db::Connection& c, const Lato& l, const QString& x, const QString& segno) {
    return u"INSERT INTO TotaliCapitolo ("_s + kColonne + u", Importo) SELECT '"_s + l.lettera + u"', "_s +
           chiave(c, l, u"R"_s) + u", "_s + segno + u"COALESCE(SUM(R."_s + l.importo + u"), 0) FROM "_s +
           l.righe + u" R WHERE R.Anno = "_s + x + u".Anno AND R.NumReg = "_s + x + u".NumReg GROUP BY "_s +
           chiave(c, l, u"R"_s) + kSomma;
}

QString residuo(const Lato& l, const QString& x) {
    return u"(SELECT H.FlResiduo FROM "_s + l.teste + u" H WHERE H.Anno = "_s + x +
           u".Anno AND H.NumReg = "_s + x + u".NumReg)"_s;
}

const QString kColonneRiga = u"Anno, NumReg, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB"_s;

void installaFile(db::Connection& c, const Lato& l) {
    const QString nome = u"TotaliCapitolo"_s + l.lettera;
    const auto importoDi = [&](const QString& x) {
        return u"COALESCE("_s + x + u"."_s + l.importo + u", 0) <> 0"_s;
    };
    c.exec(u"CREATE TRIGGER IF NOT EXISTS "_s + nome + u"Nuova AFTER INSERT ON "_s + l.righe + u" WHEN "_s +
           importoDi(u"NEW"_s) + u" AND "_s + residuo(l, u"NEW"_s) + u" = 0 BEGIN "_s +
           aggiungiRiga(c, l, u"NEW"_s, {}, u"1 = 1"_s) + u"; END"_s);
    c.exec(u"CREATE TRIGGER IF NOT EXISTS "_s + nome + u"Tolta AFTER DELETE ON "_s + l.righe + u" WHEN "_s +
           importoDi(u"OLD"_s) + u" AND "_s + residuo(l, u"OLD"_s) + u" = 0 BEGIN "_s +
           aggiungiRiga(c, l, u"OLD"_s, u"-"_s, u"1 = 1"_s) + u"; END"_s);
    // A head renumbered carries its rows along: the old key finds no head then,
    // and the row's own head (under the new key) says whether it counted.
    c.exec(u"CREATE TRIGGER IF NOT EXISTS "_s + nome + u"Cambiata AFTER UPDATE OF "_s + kColonneRiga +
           u", "_s + l.data + u", "_s + l.importo + u" ON "_s + l.righe + u" BEGIN "_s +
           aggiungiRiga(c, l, u"OLD"_s, u"-"_s,
                        importoDi(u"OLD"_s) + u" AND COALESCE("_s + residuo(l, u"OLD"_s) + u", "_s +
                            residuo(l, u"NEW"_s) + u") = 0"_s) +
           u"; "_s +
           aggiungiRiga(c, l, u"NEW"_s, {},
                        importoDi(u"NEW"_s) + u" AND "_s + residuo(l, u"NEW"_s) + u" = 0"_s) +
           u"; END"_s);
    // A head that becomes (or stops being) a residue takes its rows out of (or back into) the totals.
    c.exec(u"CREATE TRIGGER IF NOT EXISTS "_s + nome + u"Residuo AFTER UPDATE OF FlResiduo ON "_s + l.teste +
           u" WHEN (OLD.FlResiduo = 0) <> (NEW.FlResiduo = 0) BEGIN "_s +
           aggiungiTesta(c, l, u"NEW"_s, u"(CASE WHEN NEW.FlResiduo = 0 THEN 1 ELSE -1 END) * "_s) +
           u"; END"_s);
    // A head deleted takes its rows out before the relation deletes them (they
    // find no head then, and change nothing).
    c.exec(u"CREATE TRIGGER IF NOT EXISTS "_s + nome + u"TestaTolta BEFORE DELETE ON "_s + l.teste +
           u" WHEN OLD.FlResiduo = 0 BEGIN "_s + aggiungiTesta(c, l, u"OLD"_s, u"-"_s) + u"; END"_s);
}

void installaServer(db::Connection& c, const Lato& l) {
    const QString nome = u"totalicapitolo_"_s + l.lettera.toLower();
    const QString importoOld = u"COALESCE(OLD."_s + l.importo + u", 0) <> 0"_s;
    const QString importoNew = u"COALESCE(NEW."_s + l.importo + u", 0) <> 0"_s;
    const auto flag = [&](const QString& x) {
        return u"SELECT H.FlResiduo INTO v_flag FROM "_s + l.teste + u" H WHERE H.Anno = "_s + x +
               u".Anno AND H.NumReg = "_s + x + u".NumReg;"_s;
    };
    c.exec(u"CREATE OR REPLACE FUNCTION "_s + nome + u"_righe() RETURNS trigger LANGUAGE plpgsql AS $f$\n"_s +
           u"DECLARE v_flag integer;\nBEGIN\n"_s + u"IF TG_OP <> 'INSERT' THEN\n  IF "_s + importoOld +
           u" THEN\n    "_s + flag(u"OLD"_s) + u"\n    IF NOT FOUND AND TG_OP = 'UPDATE' THEN "_s +
           flag(u"NEW"_s) + u" END IF;\n    IF v_flag = 0 THEN "_s +
           aggiungiRiga(c, l, u"OLD"_s, u"-"_s, u"TRUE"_s) + u"; END IF;\n  END IF;\nEND IF;\n"_s +
           u"IF TG_OP <> 'DELETE' THEN\n  IF "_s + importoNew + u" THEN\n    v_flag := NULL;\n    "_s +
           flag(u"NEW"_s) + u"\n    IF v_flag = 0 THEN "_s + aggiungiRiga(c, l, u"NEW"_s, {}, u"TRUE"_s) +
           u"; END IF;\n  END IF;\nEND IF;\nRETURN NULL;\nEND\n$f$"_s);
    c.exec(u"CREATE OR REPLACE TRIGGER "_s + nome + u"_righe AFTER INSERT OR DELETE OR UPDATE OF "_s +
           kColonneRiga + u", "_s + l.data + u", "_s + l.importo + u" ON "_s + l.righe +
           u" FOR EACH ROW EXECUTE FUNCTION "_s + nome + u"_righe()"_s);
    c.exec(u"CREATE OR REPLACE FUNCTION "_s + nome +
           u"_testa() RETURNS trigger LANGUAGE plpgsql AS $f$\nBEGIN\n"_s +
           u"IF TG_OP = 'DELETE' THEN\n  "_s + aggiungiTesta(c, l, u"OLD"_s, u"-"_s) +
           u";\n  RETURN OLD;\nEND IF;\n"_s +
           aggiungiTesta(c, l, u"NEW"_s, u"(CASE WHEN NEW.FlResiduo = 0 THEN 1 ELSE -1 END) * "_s) +
           u";\nRETURN NULL;\nEND\n$f$"_s);
    c.exec(
        u"CREATE OR REPLACE TRIGGER "_s + nome + u"_residuo AFTER UPDATE OF FlResiduo ON "_s + l.teste +
        u" FOR EACH ROW WHEN ((OLD.FlResiduo = 0) IS DISTINCT FROM (NEW.FlResiduo = 0)) EXECUTE FUNCTION "_s +
        nome + u"_testa()"_s);
    c.exec(u"CREATE OR REPLACE TRIGGER "_s + nome + u"_testatolta BEFORE DELETE ON "_s + l.teste +
           u" FOR EACH ROW WHEN (OLD.FlResiduo = 0) EXECUTE FUNCTION "_s + nome + u"_testa()"_s);
}

// Whether the database holds the totals and the side's tables (a database made
// from other definitions, as some tests make, has none of them).
bool presenti(const db::Connection& c, const Lato& l) {
    return c.tableExists(u"TotaliCapitolo"_s) && c.tableExists(l.righe) && c.tableExists(l.teste);
}

// The totals of the rows (or as stored), non-zero ones only, by their key as text.
QHash<QString, Amount> leggi(db::Connection& c, const QString& sql, const QVariantList& b) {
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

}  // namespace

namespace TotaliCapitolo {

void Installa(db::Connection& c) {
    for (const Lato& l : kLati) {
        if (!presenti(c, l)) continue;
        if (c.kind() == DbKind::Server)
            installaServer(c, l);
        else
            installaFile(c, l);
    }
}

int Ricostruisci(db::Connection& c, std::optional<int> anno) {
    if (!presenti(c, kLati[0]) || !presenti(c, kLati[1])) return 0;
    db::Transaction t(c);
    const QString filtroTotali = anno ? u" WHERE Anno = ?"_s : QString();
    QVariantList b;
    if (anno) b << *anno;
    const QHash<QString, Amount> prima =
        leggi(c, u"SELECT "_s + kColonne + u", Importo FROM TotaliCapitolo"_s + filtroTotali, b);
    c.exec(u"DELETE FROM TotaliCapitolo"_s + filtroTotali, b);
    for (const Lato& l : kLati)
        c.exec(u"INSERT INTO TotaliCapitolo ("_s + kColonne + u", Importo) SELECT '"_s + l.lettera +
                   u"', "_s + chiave(c, l, u"R"_s) + u", "_s +
                   c.dialect().sumExact(u"COALESCE(R."_s + l.importo + u", 0)"_s) + u" FROM "_s + l.righe +
                   u" R INNER JOIN "_s + l.teste +
                   u" H ON H.Anno = R.Anno AND H.NumReg = R.NumReg WHERE H.FlResiduo = 0"_s +
                   (anno ? u" AND R.Anno = ?"_s : QString()) + u" GROUP BY "_s + chiave(c, l, u"R"_s),
               b);
    const QHash<QString, Amount> dopo =
        leggi(c, u"SELECT "_s + kColonne + u", Importo FROM TotaliCapitolo"_s + filtroTotali, b);
    t.commit();
    int diversi = 0;
    for (auto it = dopo.cbegin(); it != dopo.cend(); ++it)
        if (prima.value(it.key()) != it.value()) ++diversi;
    for (auto it = prima.cbegin(); it != prima.cend(); ++it)
        if (!dopo.contains(it.key())) ++diversi;
    return diversi;
}

}  // namespace TotaliCapitolo
