#include "lookups/claSincro.h"

#include "body/claEnte.h"
#include "common/db/Catalogo.h"
#include "common/db/CopiaTabella.h"
#include "common/db/NomiCampi.h"
#include "common/db/TotaliCapitolo.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/claUtility.h"
#include "shell/Connessioni.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace claSincro {

namespace {

// The main window's status panel "Temp".
constexpr int kPannelloTemp = 2;
// The key shift of the rows that come from body 2.
constexpr qint64 kScostamento2 = 2000000;

QString testoErrore(const std::exception& e) {
    if (const auto* i = dynamic_cast<const InfrastructureError*>(&e)) return i->text();
    return QString::fromUtf8(e.what());
}

// --- rules of the tables ---------------------------------------------------------------

enum class Abbinamento {
    Ordinato,  // ordered merge on the key text; child rows the parent lacks are deleted
    Chiave,    // search by the key column; child rows the parent lacks stay
};

struct Regola {
    Abbinamento abbinamento = Abbinamento::Chiave;
    QStringList chiave;  // key columns, in the order of reading
    // Key text of a row, from the values of the key columns.
    QString (*testo)(const QVariantList& chiave) = nullptr;
};

QString zeri(const QVariant& v, int cifre) {
    const qint64 n = v.toLongLong();
    const QString s = QString::number(n < 0 ? -n : n).rightJustified(cifre, u'0');
    return n < 0 ? u'-' + s : s;
}

const Regola& regolaDi(const QString& tabella) {
    static const Regola pdcF{Abbinamento::Ordinato,
                             {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s},
                             [](const QVariantList& k) {
                                 return k[0].toString() + zeri(k[1], 3) + zeri(k[2], 3) + zeri(k[3], 3) +
                                        zeri(k[4], 3);
                             }};
    static const Regola pdcEP{
        Abbinamento::Ordinato, {u"Mastro"_s, u"Conto"_s, u"Partita"_s}, [](const QVariantList& k) {
            return zeri(k[0], 3) + zeri(k[1], 3) + zeri(k[2], 3);
        }};
    static const Regola cdc{
        Abbinamento::Ordinato, {u"CdC1"_s, u"CdC2"_s, u"CdC3"_s}, [](const QVariantList& k) {
            return zeri(k[0], 5) + zeri(k[1], 5) + zeri(k[2], 5);
        }};
    // The code right-aligned in five characters: codes of digits sort as
    // numbers. A longer code is kept whole, so that two codes never share a key.
    static const Regola pagSca{Abbinamento::Ordinato, {u"Codice"_s, u"Riga"_s}, [](const QVariantList& k) {
                                   return k[0].toString().rightJustified(5, u' ') + zeri(k[1], 5);
                               }};
    static const Regola cig{Abbinamento::Chiave, {u"IdCIG"_s}, nullptr};
    static const Regola codice{Abbinamento::Chiave, {u"Codice"_s}, nullptr};
    const auto nome = [&](QStringView n) { return tabella.compare(n, Qt::CaseInsensitive) == 0; };
    if (nome(u"PianoDeiContiF")) return pdcF;
    if (nome(u"PianoDeiContiEP")) return pdcEP;
    if (nome(u"TabCdC")) return cdc;
    if (nome(u"TabPagSca")) return pagSca;
    if (nome(u"ContrattiCIG")) return cig;
    return codice;
}

// The key condition of a copy by code: the key columns and their values; none
// when the code does not give a key (the whole table is then copied).
struct Condizione {
    QStringList colonne;
    QVariantList valori;
};

Condizione condizioneDi(const QString& tabella, const QVariant& codice) {
    if (!codice.isValid() || codice.isNull()) return {};
    const QString testo = codice.toString();
    claUtility u;
    try {
        if (tabella.compare(u"PianoDeiContiF", Qt::CaseInsensitive) == 0) {
            u.ScomponiPdcF(testo);
            if (u.Tipo.isEmpty()) return {};
            return {regolaDi(tabella).chiave, {u.Tipo, u.Titolo, u.Categoria, u.Capitolo, u.Voce}};
        }
        if (tabella.compare(u"PianoDeiContiEP", Qt::CaseInsensitive) == 0) {
            u.ScomponiPdcEP(testo);
            if (u.Mastro == 0) return {};
            return {regolaDi(tabella).chiave, {u.Mastro, u.Conto, u.Partita}};
        }
        if (tabella.compare(u"TabCdC", Qt::CaseInsensitive) == 0) {
            u.ScomponiCdC(testo);
            if (u.CdC1 == 0) return {};
            return {regolaDi(tabella).chiave, {u.CdC1, u.CdC2, u.CdC3}};
        }
    } catch (const claUtility::Overflow&) {
        return {};
    }
    if (tabella.compare(u"TabPagSca", Qt::CaseInsensitive) == 0) return {{u"Codice"_s}, {testo}};
    return {regolaDi(tabella).chiave, {codice}};
}

// Shows the error of a table's copy.
void mostraErrore(const QString& tabella, const QString& errore) {
    Seams::prompt().message(
        u"Errore durante la sincronizzazione della tabella "_s + tabella + u":\n"_s + errore, Buttons::Ok,
        Icon::None);
}

// Opens a body's database by the shell's naming.
std::unique_ptr<db::Connection> apriAzienda(const QString& codice, bool soloLettura) {
    bool ok = false;
    const int n = codice.toInt(&ok);
    if (!ok || n <= 0) throw InfrastructureError(u"Codice azienda non valido: "_s + codice);
    db::ConnectionOptions o = Globale::OpzioniAzienda(n);
    o.readOnly = soloLettura;
    return db::Connection::open(o);
}

}  // namespace

// --- plan ------------------------------------------------------------------------------------

bool Motore::CtrlTabellaSincro(const QString& tabella, int tipo) const {
    try {
        RunState& r = Globale::Run();
        if (!r.cnDitte) return false;
        QString sql = u"SELECT COUNT(*) FROM TabelleSincro WHERE 1 = 1"_s;
        QVariantList valori;
        if (!tabella.isEmpty()) {
            sql += u" AND Tabella = ?"_s;
            valori << tabella;
        }
        const QString azienda = QString::number(r.AziendaCorrente);
        if (tipo == Padre) {
            sql += u" AND TRIM(AziendaPadre) = ?"_s;
            valori << azienda;
        } else if (tipo == Figlia) {
            sql += u" AND TRIM(AziendaFiglia) = ?"_s;
            valori << azienda;
        }
        return r.cnDitte->scalarInt(sql, valori) > 0;
    } catch (const std::exception& e) {
        // The answer is no, without a message; the log keeps why.
        Errori::Registra(e, u"CtrlTabellaSincro"_s);
        return false;
    }
}

Riepilogo Motore::SincronizzaTabella(const QString& tabella, const QVariant& codice) {
    Riepilogo conti;
    RunState& r = Globale::Run();
    QStringList figlie;
    const Regola& regola = regolaDi(tabella);
    CondizioneCopia condizione;
    try {
        if (!r.cnDitte || !r.cnAzienda) return conti;
        db::Query q = r.cnDitte->query(
            u"SELECT AziendaFiglia FROM TabelleSincro WHERE Tabella = ? AND TRIM(AziendaPadre) = ? "
            "AND AziendaFiglia IS NOT NULL"_s,
            {tabella, QString::number(r.AziendaCorrente)});
        while (q.next()) figlie << q.text(0).trimmed();
        if (figlie.isEmpty()) return conti;
        // A plan row naming a table this copy may not write reaches no child.
        if (!TabellaCopiabile(tabella))
            throw InfrastructureError(u"la tabella non è tra quelle copiate tra aziende"_s);
        // The table's name comes from the plan: a plain name only (identifier() refuses anything else).
        (void)Dialect::identifier(tabella);
        const Condizione cond = condizioneDi(tabella, codice);
        if (!cond.colonne.isEmpty()) {
            QStringList w;
            for (const QString& k : cond.colonne) w << Dialect::identifier(k) + u" = ?"_s;
            condizione = {w.join(u" AND "_s), cond.valori};
        }
    } catch (const std::exception& e) {
        mostraErrore(tabella, testoErrore(e));
        return conti;
    }

    const bool pagSca = tabella.compare(u"TabPagSca", Qt::CaseInsensitive) == 0;
    for (const QString& figlia : figlie) {
        std::unique_ptr<db::Connection> cn;
        try {
            cn = apriAzienda(figlia, false);
        } catch (const std::exception& e) {
            mostraErrore(tabella, testoErrore(e));
            break;
        }
        try {
            db::Transaction t(*cn);
            EsitoCopia questa;
            OpzioniCopia o;
            o.Abbinamento = regola.abbinamento == Abbinamento::Ordinato ? AbbinamentoCopia::Fusione
                                                                        : AbbinamentoCopia::Cerca;
            o.TestoChiave = regola.testo;
            o.ColonneOrigine = true;
            o.NomeDestinazione = u"dell'azienda "_s + figlia;
            // A payment term's row that cannot go is the copy's error; any other row stays quietly.
            o.SorgenteVuota = pagSca ? SorgenteVuotaCopia::Elimina : SorgenteVuotaCopia::EliminaSePuo;
            o.AvanzaContatori = true;
            o.Esito = &questa;
            CopiaTabella(*r.cnAzienda, *cn, tabella, condizione, regola.chiave, {}, o);
            t.commit();
            ++conti.Figlie;
            conti.Aggiunte += questa.Aggiunte;
            conti.Aggiornate += questa.Aggiornate;
            conti.Eliminate += questa.Eliminate;
        } catch (const std::exception& e) {
            // The child's transaction is rolled back: it keeps its rows as they were.
            mostraErrore(tabella, testoErrore(e));
            if (pagSca) break;
        }
        Seams::progress().keepAlive();
    }
    return conti;
}

// --- movements -----------------------------------------------------------------------------

const QStringList& Motore::TabelleMovimenti() {
    static const QStringList t = {
        u"PrevFinGest"_s,
        u"PrevFinGestVar"_s,
        u"PrevFinGestVarTesta"_s,
        u"PrevEC"_s,
        u"Determinazioni"_s,
        u"Impegni"_s,
        u"ImpegniRighe"_s,
        u"ImpegniRigheCdC"_s,
        u"Accertamenti"_s,
        u"AccertamentiRighe"_s,
        u"Distinte"_s,
        u"Reversali"_s,
        u"ReversaliRighe"_s,
        u"Mandati"_s,
        u"MandatiRighe"_s,
        u"PrimaNotaTesta"_s,
        u"PrimaNotaRighe"_s,
        u"PrimaNotaCdC"_s,
        u"PrimaNotaScad"_s,
        u"PrimaNotaFin"_s,
        u"PrimaNotaIva"_s,
        u"GestioneAvanzo"_s,
    };
    return t;
}

bool Motore::TabellaCopiabile(const QString& tabella) {
    const Catalogo::Tabella* t = Catalogo::table(tabella, u"Aziende"_s);
    if (!t || t->isWorkTable()) return false;
    static const QStringList documenti = {u"Ricevute"_s, u"RicevuteRighe"_s, u"CodaChiamate"_s};
    const auto tra = [&](const QStringList& l) {
        return std::any_of(l.begin(), l.end(),
                           [&](const QString& n) { return n.compare(t->name, Qt::CaseInsensitive) == 0; });
    };
    return !tra(TabelleMovimenti()) && !tra(documenti);
}

namespace {

enum class Trattamento { Copia, Sposta, Salta };

// How a column of a movement table reaches body 3. Names are the written ones
// (the server kind reports them in lower case).
Trattamento trattamento(const QString& tabella, const QString& colonna) {
    static const QStringList spostate = {
        u"NumReg"_s,  u"Determinazione"_s, u"Mandato"_s,      u"Reversale"_s,    u"Distinta"_s,
        u"Impegno"_s, u"ProgressivoI"_s,   u"Accertamento"_s, u"ProgressivoA"_s, u"NumRegPN"_s};
    static const QStringList lasciate = {u"PrevFinGest"_s,   u"PrevFinGestVar"_s, u"PrevEC"_s,
                                         u"PrimaNotaScad"_s, u"MandatiRighe"_s,   u"ReversaliRighe"_s,
                                         u"GestioneAvanzo"_s};
    static const QStringList invariate = {u"PrimaNotaRighe"_s, u"PrimaNotaFin"_s, u"PrimaNotaCdC"_s};
    if (spostate.contains(colonna)) return Trattamento::Sposta;
    const bool progressivo = colonna == u"Progressivo";
    const bool riga = colonna == u"Riga";
    if (!progressivo && !riga) return Trattamento::Copia;
    if (lasciate.contains(tabella)) {
        // Left to body 3 where it numbers the column itself; a column it does
        // not number is copied as it is (the shifted registration number keeps
        // the key apart from body 1's).
        const Catalogo::Colonna* c = Catalogo::column(tabella, colonna);
        return c && c->autoIncrement ? Trattamento::Salta : Trattamento::Copia;
    }
    if (invariate.contains(tabella) || (riga && tabella == u"ImpegniRigheCdC")) return Trattamento::Copia;
    // A 16-bit row number cannot hold the shift; the shifted registration
    // number already keeps the row apart from body 1's.
    const Catalogo::Colonna* c = Catalogo::column(tabella, colonna);
    if (c && (c->type == FieldType::Integer || c->type == FieldType::Byte)) return Trattamento::Copia;
    return Trattamento::Sposta;
}

// The written form of a column: the catalogue's, when it knows the table.
QString nomeScritto(const QString& tabella, const QString& colonna) {
    const Catalogo::Colonna* c = Catalogo::column(tabella, colonna);
    return c ? c->name : NomiCampi::proprio(colonna);
}

// Restores the main window's pointer-independent state at the end of the run.
struct FineMovimenti {
    ~FineMovimenti() {
        Seams::progress().setPercent(-1);
        Seams::progress().setStatus(kPannelloTemp, QString());
    }
};

}  // namespace

void Motore::SincronizzaMovimenti() {
    RunState& r = Globale::Run();
    if (Globale::Ente().CodCliente != u"ZAPU3") return;
    if (r.AziendaCorrente != 3) {
        Seams::prompt().error(
            u"Attenzione, la sincronizzazione dei movimenti deve essere eseguita solo sull'azienda 3"_s);
        return;
    }
    if (Seams::prompt().message(u"Confermi la sincronizzazione dei movimenti?"_s, Buttons::YesNo,
                                Icon::Question) != Answer::Yes)
        return;
    QString resoconto;
    FineMovimenti fine;
    try {
        db::Connection& c3 = *r.cnAzienda;
        const QStringList& tabelle = TabelleMovimenti();
        const int anno = r.AnnoCorrente;
        db::Transaction t(c3);
        for (auto it = tabelle.crbegin(); it != tabelle.crend(); ++it)
            c3.exec(u"DELETE FROM "_s + Dialect::identifier(*it) + u" WHERE Anno = ?"_s, {anno});
        for (int n = 1; n <= 2; ++n) {
            std::unique_ptr<db::Connection> cn = apriAzienda(QString::number(n), true);
            const qint64 scostamento = n == 2 ? kScostamento2 : 0;
            for (int i = 0; i < tabelle.size(); ++i) {
                const QString& tab = tabelle[i];
                const double quota =
                    double(i + tabelle.size() * (n - 1)) * 100.0 / double(tabelle.size() * 2);
                Seams::progress().setPercent(int(std::lround(quota)));
                Seams::progress().keepAlive();
                const QString nome = Dialect::identifier(tab);
                // Body 3 numbers some columns itself; the keys of body 2 are shifted.
                OpzioniCopia o;
                o.ColonneOrigine = true;
                o.AvanzaContatori = true;
                if (const Catalogo::Tabella* ct = Catalogo::table(tab))
                    for (const Catalogo::Colonna& cc : ct->columns)
                        if (trattamento(tab, cc.name) == Trattamento::Salta) o.Tralasciate << cc.name;
                QVector<bool> sposta;
                const TranscodificaCopia spostaChiavi = [&](const QStringList& colonne, QVariantList& v) {
                    if (sposta.isEmpty())
                        for (const QString& c : colonne)
                            sposta << (trattamento(tab, nomeScritto(tab, c)) == Trattamento::Sposta);
                    for (qsizetype k = 0; k < v.size(); ++k)
                        if (sposta[k] && !v[k].isNull()) v[k] = v[k].toLongLong() + scostamento;
                };
                const int lette = CopiaTabella(*cn, c3, tab, {u"Anno = ?"_s, {anno}}, {}, spostaChiavi, o);
                const qint64 inTre =
                    c3.scalarInt(u"SELECT COUNT(*) FROM "_s + nome + u" WHERE Anno = ?"_s, {anno});
                resoconto += u"Azienda "_s + QString::number(n) + u" - Tabella "_s + tab + u": "_s +
                             QString::number(lette) + u'\n';
                resoconto += u"Azienda 3 - Tabella "_s + tab + u": "_s + QString::number(inTre) + u'\n';
            }
        }
        // The movements came in bulk: the chapters' totals are rebuilt once.
        TotaliCapitolo::Ricostruisci(c3);
        t.commit();
        FinestraTesto::mostra(resoconto);
    } catch (const std::exception& e) {
        Seams::prompt().message(u"Errore durante la sincronizzazione dei movimenti:\n"_s + testoErrore(e),
                                Buttons::Ok, Icon::None);
    }
}

Motore& Istanza() {
    return Globale::Run().parte<Motore>();
}

}  // namespace claSincro
