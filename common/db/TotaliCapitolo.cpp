#include "common/db/TotaliCapitolo.h"

#include <QHash>
#include <functional>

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

// --- Ordered: the rows of payment and collection orders on commitment rows ---
// Side 'O': the key is the order row's year, the account of the commitment row
// it points at and the order's date; rows on commitments of a residue head, and
// rows of no order or on no commitment row, are left out. The order rows change
// the totals, and so do their heads (date, deletion), the commitment rows
// (account, key, insertion, deletion) and the commitment heads (residue flag,
// deletion).

struct Ordini {
    QString righe, teste, sigla;
};

const Ordini kOrdini[] = {{u"MandatiRighe"_s, u"Mandati"_s, u"M"_s},
                          {u"ReversaliRighe"_s, u"Reversali"_s, u"R"_s}};

const QString kColonneOrdine = u"Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI"_s;
const QString kColonneImpegno =
    u"Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB"_s;
const QString kTestaDiX = u"O.Anno = X.Anno AND O.Serie = X.Serie AND O.NumReg = X.NumReg"_s;
const QString kImpegnoInCorso =
    u"(SELECT H.FlResiduo FROM Impegni H WHERE H.Anno = R.Anno AND H.NumReg = R.NumReg) = 0"_s;

// A one-row table of the trigger's NEW or OLD values, under an alias.
QString rigaDi(const QString& x, const QString& colonne, const QString& alias) {
    QStringList c;
    for (const QString& n : colonne.split(u", "_s)) c << x + u"."_s + n + u" AS "_s + n;
    return u"(SELECT "_s + c.join(u", "_s) + u") "_s + alias;
}

// Where the order rows (X) of a contribution come from and how they meet their
// head (O) and their commitment row (R); by default the heads and rows as they
// are stored.
struct Contributo {
    QString x;                          // the order rows, alias X
    QString o = kTestaDiX;              // how X meets its head; empty: no head read
    QString data = u"O.DataReg"_s;      // the order's date
    QString r = u"ImpegniRighe R"_s;    // the commitment rows, alias R
    QString inCorso = kImpegnoInCorso;  // R's head is not a residue
    QString altre;                      // further conditions
    QString segno;                      // prefix of the sum

    explicit Contributo(QString righe) : x(std::move(righe)) {}
    Contributo& testa(const QString& v) { return o = v, *this; }
    Contributo& alla(const QString& v) { return o.clear(), data = v, *this; }
    Contributo& su(const QString& v) { return r = v, *this; }
    Contributo& seInCorso(const QString& v) { return inCorso = v, *this; }
    Contributo& dove(const QString& v) { return altre = v, *this; }
    Contributo& tolto() { return segno = u"-"_s, *this; }
    Contributo& perSegno(const QString& v) { return segno = v, *this; }
};

QString aggiungiOrdinato(const db::Connection& c, const Ordini& k, const Contributo& f) {
    const QString chiave =
        u"X.Anno, COALESCE(R.Tipo, '-'), COALESCE(R.Titolo, -1), COALESCE(R.Categoria, -1), "
        u"COALESCE(R.Capitolo, -1), COALESCE(R.Voce, -1), COALESCE(R.CodCdR, -1), COALESCE(R.CodUPB, -1), "
        u"COALESCE("_s +
        f.data + u", "_s + dataMancante(c) + u")"_s;
    return u"INSERT INTO TotaliCapitolo ("_s + kColonne + u", Importo) SELECT 'O', "_s + chiave + u", "_s +
           f.segno + u"SUM(X.Importo) FROM "_s + f.x +
           (f.o.isEmpty() ? QString() : u" INNER JOIN "_s + k.teste + u" O ON "_s + f.o) + u" INNER JOIN "_s +
           f.r +
           u" ON R.Anno = X.AnnoI AND R.NumReg = X.Impegno AND R.Progressivo = X.ProgressivoI WHERE "_s +
           u"X.Importo <> 0 AND "_s + f.inCorso + f.altre + u" GROUP BY "_s + chiave + kSomma;
}

// A trigger of either kind: on the server its statements become a function's
// body; the condition reads only the row's values.
struct Innesco {
    QString nome, quando, evento, tabella, condizione;
    QStringList istruzioni;
};

QString diversi(const db::Connection& c, const QString& a, const QString& b) {
    return a + (c.kind() == DbKind::Server ? u" IS DISTINCT FROM "_s : u" IS NOT "_s) + b;
}

void crea(db::Connection& c, const Innesco& t) {
    if (c.kind() != DbKind::Server) {
        c.exec(u"DROP TRIGGER IF EXISTS "_s + t.nome);
        c.exec(u"CREATE TRIGGER "_s + t.nome + u" "_s + t.quando + u" "_s + t.evento + u" ON "_s + t.tabella +
               (t.condizione.isEmpty() ? QString() : u" WHEN "_s + t.condizione) + u" BEGIN "_s +
               t.istruzioni.join(u"; "_s) + u"; END"_s);
        return;
    }
    const QString nome = t.nome.toLower();
    const bool prima = t.quando == u"BEFORE"_s;
    QString corpo = t.istruzioni.join(u";\n"_s) + u";\n"_s;
    if (!t.condizione.isEmpty()) corpo = u"IF "_s + t.condizione + u" THEN\n"_s + corpo + u"END IF;\n"_s;
    c.exec(u"CREATE OR REPLACE FUNCTION "_s + nome +
           u"_f() RETURNS trigger LANGUAGE plpgsql AS $f$\nBEGIN\n"_s + corpo +
           (prima ? u"RETURN OLD;\n"_s : u"RETURN NULL;\n"_s) + u"END\n$f$"_s);
    c.exec(u"CREATE OR REPLACE TRIGGER "_s + nome + u" "_s + t.quando + u" "_s + t.evento + u" ON "_s +
           t.tabella + u" FOR EACH ROW EXECUTE FUNCTION "_s + nome + u"_f()"_s);
}

void installaOrdinato(db::Connection& c) {
    for (const Ordini& k : kOrdini) {
        const QString n = u"TotaliOrdinato"_s + k.sigla;
        const QString tutte = k.righe + u" X"_s;
        const auto riga = [&](const QString& x) { return Contributo(rigaDi(x, kColonneOrdine, u"X"_s)); };
        const auto testa = [&](const QString& x) {
            return u" AND X.Anno = "_s + x + u".Anno AND X.Serie = "_s + x + u".Serie AND X.NumReg = "_s + x +
                   u".NumReg"_s;
        };
        crea(
            c,
            {n + u"Nuova"_s, u"AFTER"_s, u"INSERT"_s, k.righe, {}, {aggiungiOrdinato(c, k, riga(u"NEW"_s))}});
        // A row deleted with its head finds no head: the head took it out.
        crea(c, {n + u"Tolta"_s,
                 u"AFTER"_s,
                 u"DELETE"_s,
                 k.righe,
                 {},
                 {aggiungiOrdinato(c, k, riga(u"OLD"_s).tolto())}});
        // A head renumbered carries its rows along: the old key finds no head
        // then, and the head under the new key gives the date.
        const Contributo spostata =
            riga(u"OLD"_s)
                .testa(u"O.Anno = NEW.Anno AND O.Serie = NEW.Serie AND O.NumReg = NEW.NumReg"_s)
                .dove(u" AND NOT EXISTS (SELECT 1 FROM "_s + k.teste +
                      u" Q WHERE Q.Anno = OLD.Anno AND Q.Serie = OLD.Serie AND Q.NumReg = OLD.NumReg)"_s)
                .tolto();
        crea(c, {n + u"Cambiata"_s,
                 u"AFTER"_s,
                 u"UPDATE OF "_s + kColonneOrdine,
                 k.righe,
                 {},
                 {aggiungiOrdinato(c, k, riga(u"OLD"_s).tolto()), aggiungiOrdinato(c, k, spostata),
                  aggiungiOrdinato(c, k, riga(u"NEW"_s))}});
        // A head's new date moves its rows (under the head's key, renumbered or not).
        crea(c,
             {n + u"Data"_s,
              u"AFTER"_s,
              u"UPDATE OF DataReg"_s,
              k.teste,
              diversi(c, u"OLD.DataReg"_s, u"NEW.DataReg"_s),
              {aggiungiOrdinato(c, k, Contributo(tutte).alla(u"OLD.DataReg"_s).dove(testa(u"NEW"_s)).tolto()),
               aggiungiOrdinato(c, k, Contributo(tutte).alla(u"NEW.DataReg"_s).dove(testa(u"NEW"_s)))}});
        // A head deleted takes its rows out before the relation deletes them.
        crea(c, {n + u"TestaTolta"_s,
                 u"BEFORE"_s,
                 u"DELETE"_s,
                 k.teste,
                 {},
                 {aggiungiOrdinato(c, k,
                                   Contributo(tutte).alla(u"OLD.DataReg"_s).dove(testa(u"OLD"_s)).tolto())}});
    }
    // The commitment rows and heads, for the order rows of both kinds on them.
    const auto perOgniOrdine = [&](const std::function<Contributo(const QString&)>& f) {
        QStringList s;
        for (const Ordini& k : kOrdini) s << aggiungiOrdinato(c, k, f(k.righe + u" X"_s));
        return s;
    };
    const auto impegno = [](const QString& x) { return rigaDi(x, kColonneImpegno, u"R"_s); };
    const auto suRiga = [](const QString& x) {
        return u" AND X.AnnoI = "_s + x + u".Anno AND X.Impegno = "_s + x +
               u".NumReg AND X.ProgressivoI = "_s + x + u".Progressivo"_s;
    };
    const auto testaImpegno = [](const QString& x) {
        return u"(SELECT H.FlResiduo FROM Impegni H WHERE H.Anno = "_s + x + u".Anno AND H.NumReg = "_s + x +
               u".NumReg)"_s;
    };
    crea(c, {u"TotaliOrdinatoImpNuova"_s,
             u"AFTER"_s,
             u"INSERT"_s,
             u"ImpegniRighe"_s,
             {},
             perOgniOrdine([&](const QString& x) {
                 return Contributo(x).su(impegno(u"NEW"_s)).dove(suRiga(u"NEW"_s));
             })});
    // A row deleted with its head finds no head: the head took its orders out.
    crea(c, {u"TotaliOrdinatoImpTolta"_s,
             u"AFTER"_s,
             u"DELETE"_s,
             u"ImpegniRighe"_s,
             {},
             perOgniOrdine([&](const QString& x) {
                 return Contributo(x).su(impegno(u"OLD"_s)).dove(suRiga(u"OLD"_s)).tolto();
             })});
    // Moved to another account or key: the orders on the old key leave the old
    // account (a head renumbered carries the row along, and under the new key
    // says whether it counted), those on the new key join the new one.
    QStringList cambiata = perOgniOrdine([&](const QString& x) {
        return Contributo(x)
            .su(impegno(u"OLD"_s))
            .seInCorso(u"COALESCE("_s + testaImpegno(u"OLD"_s) + u", "_s + testaImpegno(u"NEW"_s) +
                       u") = 0"_s)
            .dove(suRiga(u"OLD"_s))
            .tolto();
    });
    cambiata += perOgniOrdine(
        [&](const QString& x) { return Contributo(x).su(impegno(u"NEW"_s)).dove(suRiga(u"NEW"_s)); });
    crea(c, {u"TotaliOrdinatoImpCambiata"_s,
             u"AFTER"_s,
             u"UPDATE OF "_s + kColonneImpegno,
             u"ImpegniRighe"_s,
             {},
             cambiata});
    // A commitment head turned into (or back from) a residue, or deleted: the
    // orders on its rows.
    const auto righeDellaTesta = [](const QString& x) {
        return u" AND R.Anno = "_s + x + u".Anno AND R.NumReg = "_s + x + u".NumReg"_s;
    };
    crea(c, {u"TotaliOrdinatoImpResiduo"_s, u"AFTER"_s, u"UPDATE OF FlResiduo"_s, u"Impegni"_s,
             u"(OLD.FlResiduo = 0) <> (NEW.FlResiduo = 0)"_s, perOgniOrdine([&](const QString& x) {
                 return Contributo(x)
                     .seInCorso(u"1 = 1"_s)
                     .dove(righeDellaTesta(u"NEW"_s))
                     .perSegno(u"(CASE WHEN NEW.FlResiduo = 0 THEN 1 ELSE -1 END) * "_s);
             })});
    crea(c, {u"TotaliOrdinatoImpTestaTolta"_s, u"BEFORE"_s, u"DELETE"_s, u"Impegni"_s, u"OLD.FlResiduo = 0"_s,
             perOgniOrdine([&](const QString& x) {
                 return Contributo(x).seInCorso(u"1 = 1"_s).dove(righeDellaTesta(u"OLD"_s)).tolto();
             })});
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
    if (presentiOrdini(c)) installaOrdinato(c);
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
    if (presentiOrdini(c))
        for (const Ordini& k : kOrdini)
            c.exec(aggiungiOrdinato(
                       c, k, Contributo(k.righe + u" X"_s).dove(anno ? u" AND X.Anno = ?"_s : QString())),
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
