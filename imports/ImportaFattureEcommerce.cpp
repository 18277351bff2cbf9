/*
 * Imports the portal's invoice lines in two passes that share a list of Riga: controllaRighe asks
 * and checks, scriviRighe writes. Importa first refuses missing parameters, then reads the file
 * through leggiFile and runs the passes in that order. During the first pass PartiDelFlusso keeps
 * a picture of the registry as earlier lines will leave it, with negative codes for parties still
 * to be created; scriviParte later exchanges these for real codes through a map. The log text is
 * built during the checks but reaches the caller only after the commit.
 */
#include "imports/ImportaFattureEcommerce.h"

#include "imports/FoglioImport.h"
#include "imports/RigheLavoro.h"

#include "body/claIvaReg.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPrestazione.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"
#include "comms/FileCSV.h"
#include "imports/TestiImportazione.h"
#include "invoices/DocumentoRicevuta.h"
#include "parties/claCliFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The numeric value of a text as the portal writes its numbers: the leading
// digits after blanks (0 when there are none).
qint64 numeroIniziale(const QString& testo) {
    // The cap of 18 digits keeps toLongLong within the 64-bit range, where an overflow would give
    // 0. For example " 123/A" gives 123, while "A123" gives 0.
    const QString t = testo.trimmed();
    qsizetype n = 0;
    while (n < t.size() && n < 18 && t[n].isDigit()) ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

// A party as this run sees it: stored (Codice > 0) or created by an earlier
// line (Codice < 0, the line's order among the new parties, from -1).
struct Parte {
    // The sign tells scriviParte whether the party is to be looked up or may have to be created.
    int Codice = 0;
    QString CodFisc, Piva, RagSoc;
};

// One line to be written, with the answers and checks of the first pass.
struct Riga {
    // RigaFile is the position among the lines kept by the split, the headings being 1, and is
    // used in messages. S is the computed VAT minus the VAT in the file, and stays zero when the
    // two agree.
    int RigaFile = 0;
    QStringList f;
    int NumReg = 0;
    QDate DataReg;
    int Parte = 0;  // as Parte::Codice
    QString Servizio, CodIVA;
    Amount T, V, S;
};

}  // namespace

namespace {

// The file's lines split into fields; false with the reason in Msg.
bool leggiFile(const QString& file, QVector<QStringList>& righe, QString& Msg, QStringList* avvisi) {
    QFile f(file);
    // The size is tested before readAll, so an oversized file is never loaded into memory. A file
    // that does not exist has size 0, passes this test and is reported by open.
    if (f.size() > FileCSV::kDimensioneMassima) {
        Msg = file + u": il file supera la dimensione massima di 256 MB"_s;
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        Msg = file + u": "_s + f.errorString();
        return false;
    }
    QString errore;
    if (!ImportaFattureEcommerce::Dividi(f.readAll(), righe, errore, avvisi)) {
        Msg = file + u": "_s + errore;
        return false;
    }
    return true;
}

const QString kCliFor = QStringLiteral("CliFor");

// The parties as the first pass leaves them: the stored ones the earlier lines
// change and those they create.
struct PartiDelFlusso {
    // The connection is held by reference and must outlive the struct. Both lists serve the first
    // pass only; nothing in them is written to the database from here.
    db::Connection& cn;
    QHash<int, Parte> toccate;  // stored parties as the earlier lines leave them
    QVector<Parte> nuove;       // parties the earlier lines create

    // The parties with that value in the column: the stored ones (as this run
    // leaves them) and the ones this run creates.
    QVector<Parte> candidati(const QString& colonna, const QString& valore) const {
        // A stored party touched by an earlier line is left out of the query's result, because the
        // table still holds its old data, and is compared by its values in toccate instead. If an
        // earlier line changed party 10's VAT number from A to B, a search for A no longer returns
        // it and a search for B does.
        QVector<Parte> v;
        // The column name becomes part of the SQL text, since a name cannot be a bound parameter,
        // so callers must pass a fixed column name; the value is bound.
        db::Query q = cn.query(
            u"SELECT Codice, RagSoc FROM CliFor WHERE "_s + colonna + u" = ? ORDER BY Codice"_s, {valore});
        while (q.next()) {
            const int codice = int(q.integer(0));
            // Only the code and the name are filled in, which is all parteDi reads from a match.
            if (!toccate.contains(codice)) v.push_back({codice, {}, {}, q.value(1).toString()});
        }
        auto aggiungi = [&](const Parte& x) {
            if ((colonna == u"CodFisc"_s ? x.CodFisc : x.Piva) == valore) v.push_back(x);
        };
        for (const Parte& x : std::as_const(toccate)) aggiungi(x);
        for (const Parte& x : std::as_const(nuove)) aggiungi(x);
        return v;
    }

    // The party of a line: exactly one by fiscal code, else exactly one by VAT
    // number, kept unless its name differs and the user wants a new one; the
    // line's data then recorded for the lines after it. Its code, negative for
    // a party this run creates.
    int parteDi(const QStringList& f) {
        const QString nome = f[0];
        std::optional<Parte> trovata;
        // The order of the tuples gives the fiscal code precedence. A value of another length is
        // not searched, so an empty field cannot match parties that have none. Two matches count
        // as no match: when two parties share the fiscal code, the search goes on to the VAT
        // number.
        for (const auto& [colonna, valore, attivo] :
             {std::tuple{u"CodFisc"_s, f[3], f[3].size() == 11 || f[3].size() == 16},
              std::tuple{u"PIva"_s, f[2], f[2].size() == 11}}) {
            if (!attivo || trovata) continue;
            const QVector<Parte> v = candidati(colonna, valore);
            if (v.size() == 1) trovata = v.first();
        }
        // A match without a name is dropped first: every text contains the empty string, so the
        // test below would accept it without a question.
        if (trovata && trovata->RagSoc.trimmed().isEmpty()) trovata.reset();
        // No question is asked when the line's name contains the stored one: stored "Alfa" and
        // "Alfa Srl" in the file pass as the same party, while the reverse asks. No is the default
        // answer and keeps the party found.
        if (trovata && nome != trovata->RagSoc && !nome.contains(trovata->RagSoc) &&
            Seams::prompt().message(
                trovata->RagSoc + TestiImportazione::kCrLf + nome + TestiImportazione::kCrLf +
                    u"Le anagrafiche trovate hanno lo stesso CF o P.IVA ma la denominazione "
                    u"diversa: creo una nuova anagrafica?"_s,
                Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes)
            trovata.reset();
        Parte parte;
        // The first new party gets -1; with two entries already in nuove, the next one gets -3.
        parte.Codice = trovata ? trovata->Codice : -int(nuove.size()) - 1;
        parte.RagSoc = nome;
        // Both codes are cut as scriviParte will cut them, so later lines are compared with what
        // the table will hold.
        parte.CodFisc = TestiImportazione::taglia(kCliFor, u"CodFisc"_s, f[3]);
        parte.Piva = TestiImportazione::taglia(kCliFor, u"PIva"_s, f[2]);
        if (parte.Codice > 0)
            toccate.insert(parte.Codice, parte);
        else
            nuove.push_back(parte);
        return parte.Codice;
    }
};

// First pass: every question and every check, nothing written. False with the
// reason in Msg (empty after a No).
bool controllaRighe(const QVector<QStringList>& righe, const ImportaFattureEcommerce::Parametri& p,
                    QVector<Riga>& daScrivere, QString& log, QString& Msg) {
    const int anno = Globale::Run().AnnoCorrente;
    db::Connection& cn = *Globale::Run().cnAzienda;
    Prompt& prompt = Seams::prompt();
    claIvaReg registro(&cn);
    // Both limits start from the register and move forward with the accepted lines, so the file is
    // also checked against itself. With 40 as the last number, a file with 41, 43 and 42 imports
    // 41 and 43 and skips 42.
    qint64 ultimoNumero = registro.LastNumProt(anno, p.IvaReg);
    QDate ultimaData = registro.LastDataProt(anno, p.IvaReg);
    QString testoRegistro = p.RegistroTesto;
    if (testoRegistro.isEmpty() && registro.Cerca(p.IvaReg) == claIvaReg::EsitoCerca::Trovato)
        testoRegistro = registro.Descrizione;
    PartiDelFlusso parti{cn, {}, {}};
    const int larghezzaNome = TestiImportazione::larghezza(kCliFor, u"RagSoc"_s);
    // Returns false whatever the text, so a check can set the message and leave in one statement;
    // an empty text stands for a user's No.
    const auto stop = [&](const QString& m) {
        Msg = m;
        return false;
    };
    for (int i = 1; i < righe.size(); ++i) {
        const QStringList& f = righe[i];
        const QString nome = f[0];
        const qint64 num = numeroIniziale(f[6]);
        // The skip comes before the questions and before parteDi, so a line already imported asks
        // nothing and leaves no trace in parti.
        if (num <= ultimoNumero) continue;
        // The limit keeps the later conversion of num to int within range.
        if (num > 999999999)
            return stop(u"Riga "_s + QString::number(i + 1) + u": numero di fattura non valido"_s);
        if (!Globale::ControllaCodiceFiscale(f[2]) &&
            prompt.message(u"La partita IVA di '"_s + nome + u"' è errata; continuo?"_s, Buttons::YesNo,
                           Icon::Question) != Answer::Yes)
            return stop({});
        if (!Globale::ControllaCodiceFiscale(f[3]) &&
            prompt.message(u"Il codice fiscale di '"_s + nome + u"' è errato; continuo?"_s, Buttons::YesNo,
                           Icon::Question) != Answer::Yes)
            return stop({});
        // A name that is too long is refused, whereas scriviParte cuts the other texts to their
        // columns. A width of 0 turns the check off.
        if (larghezzaNome > 0 && nome.size() > larghezzaNome)
            return stop(u"Riga "_s + QString::number(i + 1) + u": la denominazione '"_s + nome +
                        u"' supera i "_s + QString::number(larghezzaNome) + u" caratteri del campo"_s);
        // parteDi records this line's data for the lines that follow, so it must run once for each
        // imported line, in file order.
        const int parte = parti.parteDi(f);

        // The date against the register's latest.
        const std::optional<QDate> data = Date::parse(f[7].trimmed());
        const QString controllo = Globale::ControllaData(
            ultimaData.toString(u"dd/MM/yyyy"_s),
            u"La data dell'ultima fattura inserita (Registro "_s + testoRegistro + u") "_s, anno, {},
            f[7].trimmed());
        // When both date tests fail, the message of ControllaData is the one shown. The test of
        // data must still come before it is dereferenced below.
        if (!controllo.isEmpty()) return stop(controllo.chopped(2));
        if (!data) return stop(u"Riga "_s + QString::number(i + 1) + u": data della fattura non valida"_s);

        claTabPrestazione servizio;
        // A service not found is replaced by a default-constructed record, so that nothing left by
        // the failed search can pass the VAT code test below.
        if (servizio.Cerca(f[9].trimmed()) != claTabPrestazione::EsitoCerca::Trovato)
            servizio = claTabPrestazione();
        if (servizio.CodIVA.trimmed().isEmpty())
            return stop(u"Attenzione: Codice IVA non definito per la prestazione ["_s +
                        servizio.DescrizioneExt + u"]"_s);
        claTabIvaCod codIva;
        if (codIva.Cerca(servizio.CodIVA) != claTabIvaCod::EsitoCerca::Trovato)
            return stop(u"Attenzione: Codice IVA inesistente ["_s + servizio.CodIVA + u"]"_s);

        Riga r;
        r.RigaFile = i + 1;
        r.f = f;
        r.NumReg = int(num);
        r.DataReg = *data;
        r.Parte = parte;
        r.Servizio = servizio.Codice;
        r.CodIVA = servizio.CodIVA;
        r.T = Globale::ImportoDaTesto(f[8].trimmed());
        r.V = Globale::ImportoDaTesto(f[10].trimmed());
        const Amount C = TestiImportazione::iva(r.T, codIva.Aliquota);
        // A VAT difference does not stop the line: it is shown, logged and kept in S. With 22.00
        // computed and 21.98 in the file, S is 0.02, and the taxable amount stays as read.
        if (C != r.V) {
            const QString avviso = u"Attenzione, l'importo IVA calcolato non è corretto sulla fattura n. "_s +
                                   QString::number(num);
            prompt.warning(avviso);
            log += avviso + TestiImportazione::kCrLf;
            r.S = C - r.V;
        }
        log +=
            u"Inserita Fattura nr. "_s + QString::number(num) + u" del "_s + f[7] + TestiImportazione::kCrLf;
        daScrivere.push_back(r);
        ultimoNumero = num;
        if (*data > ultimaData) ultimaData = *data;
    }
    return true;
}

// The party of a line written: the stored one, one an earlier line created, or
// a new one. Its code, or nullopt with Msg.
std::optional<int> scriviParte(const Riga& r, const ImportaFattureEcommerce::Parametri& p,
                               QHash<int, int>& creati, QString& Msg) {
    db::Connection& cn = *Globale::Run().cnAzienda;
    const QStringList& f = r.f;
    claCliFor cf;
    cf.Clear();
    bool nuovo = false;
    int codice = r.Parte;
    // A negative code already met in this run is exchanged for the real one, so the party is
    // loaded and updated like a stored one. A code not met yet stays negative and takes the
    // creation branch.
    if (codice < 0 && creati.contains(codice)) codice = creati.value(codice);
    if (codice > 0) {
        if (cf.Cerca(codice, &cn) != claCliFor::EsitoCerca::Trovato) {
            Msg = u"Attenzione: anagrafica ("_s + QString::number(codice) + u" - "_s + f[0] +
                  u") non trovata su "_s + QCoreApplication::applicationName();
            return std::nullopt;
        }
    } else {
        nuovo = true;
    }
    // A party already in the category keeps its progressive; otherwise it takes the highest plus
    // one, for example 58 after 57.
    if (p.Categoria != cf.Categoria.trimmed()) {
        cf.Categoria = p.Categoria;
        cf.Progressivo = int(cf.MaxProgressivo(p.Categoria, &cn) + 1);
    }
    cf.RagSoc = f[0];
    cf.Indirizzo = TestiImportazione::taglia(kCliFor, u"Indirizzo"_s, f[1]);
    cf.Cap = TestiImportazione::taglia(kCliFor, u"Cap"_s, f[4]);
    cf.Localita = TestiImportazione::taglia(kCliFor, u"Localita"_s, f[5]);
    cf.CodFisc = TestiImportazione::taglia(kCliFor, u"CodFisc"_s, f[3]);
    cf.Piva = TestiImportazione::taglia(kCliFor, u"PIva"_s, f[2]);
    // A code of 16 characters sets the flag; any other length leaves the value already in the
    // record.
    if (f[3].size() == 16) cf.FlPersonaFisica = true;
    cf.Mastro = p.Mastro;
    cf.Conto = p.Conto;
    cf.Partita = p.Partita;
    // The key is 0 for a new party. cf.Codice is read only after this call has succeeded, since a
    // new party has no code before it.
    if (cf.Aggiorna(nuovo, nuovo ? 0 : codice, &cn) != claCliFor::EsitoAggiorna::Scritto) {
        Msg = u"Riga "_s + QString::number(r.RigaFile) + u": anagrafica non aggiornata: "_s + f[0];
        return std::nullopt;
    }
    if (nuovo) creati.insert(r.Parte, cf.Codice);
    return cf.Codice;
}

// Second pass: the parties and the invoices, in one transaction. False with Msg.
bool scriviRighe(const QVector<Riga>& daScrivere, const ImportaFattureEcommerce::Parametri& p, QString& Msg) {
    db::Connection& cn = *Globale::Run().cnAzienda;
    const QString utente = Globale::Run().UtenteCorrente.Nome;
    // The commit is reached only after every line has been written; a return or an exception on
    // the way leaves the transaction uncommitted.
    db::Transaction tr(cn);
    QHash<int, int> creati;  // the run's new parties -> their codes
    FoglioImport::Avanzamento avanzamento(daScrivere.size());
    for (const Riga& r : std::as_const(daScrivere)) {
        // The index comes from the element's address, which works because r refers into the
        // vector's contiguous storage; a copy of the element would break it.
        avanzamento.passo(&r - daScrivere.constData());
        const std::optional<int> parte = scriviParte(r, p, creati, Msg);
        if (!parte) return false;
        // Character 11 is the vertical tab, turned here into a line break. The result is cut twice
        // below, because header and row each have a description column.
        const QString descrizione = QString(r.f[13]).replace(QChar(11), TestiImportazione::kCrLf);
        claRicevute t = RigheLavoro::Testa(u"F"_s, u"TD01"_s, p.IvaReg, r.NumReg, r.DataReg);
        // Without a cash account the header keeps the values Testa gave it.
        if (p.CassaPartita != 0) {
            t.Mastro = p.CassaMastro;
            t.Conto = p.CassaConto;
            t.Partita = p.CassaPartita;
        }
        t.Descrizione = DocumentoRicevuta::TagliaColonna("Descrizione", descrizione);
        t.CliFor = *parte;
        t.NumPN = 0;
        t.Travaso = u"TORBAL"_s;
        t.InsUtente = utente;
        RigaRicevuta rr;
        rr.Codice = r.Servizio;
        rr.Descrizione = TestiImportazione::taglia(u"RicevuteRighe"_s, u"Descrizione"_s, descrizione);
        rr.Importo = r.T;
        rr.StornoImporto = r.S;
        rr.CodIVA = r.CodIVA;
        // The document gets the same connection as the transaction, so that its writes belong to
        // it.
        DocumentoRicevuta d(LatoRicevuta::Fatture, &cn);
        QString m;
        if (!d.Crea(t, {rr}, m)) {
            Msg = u"Riga "_s + QString::number(r.RigaFile) + u": "_s + m.trimmed();
            return false;
        }
    }
    tr.commit();
    return true;
}

}  // namespace

bool ImportaFattureEcommerce::Importa(const QString& file, const Parametri& p, QString& Msg, QString& Log) {
    Msg.clear();
    Interrotta = false;
    Avvisi.clear();
    // The refusals up to the reading of the file leave Interrotta false, so the caller can tell
    // them from a stop among the lines.
    if (p.IvaReg == 0) {
        Msg = u"Occorre selezionare il registro IVA!"_s;
        return false;
    }
    if (p.Partita == 0) {
        Msg = u"Occorre selezionare il conto anagrafico!"_s;
        return false;
    }
    if (p.Categoria.trimmed().isEmpty()) {
        Msg = u"Occorre selezionare la categoria anagrafica!"_s;
        return false;
    }
    QVector<QStringList> righe;
    if (!leggiFile(file, righe, Msg, &Avvisi)) return false;

    QVector<Riga> daScrivere;
    QString log;
    bool scritto = controllaRighe(righe, p, daScrivere, log, Msg);
    if (scritto) {
        // When the handler runs, unwinding has already destroyed the transaction opened inside
        // scriviRighe.
        try {
            scritto = scriviRighe(daScrivere, p, Msg);
        } catch (const std::exception& e) {
            Msg = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
            scritto = false;
        }
    }
    // Covers a stop in either pass. Log is left untouched, because the local text already speaks
    // of invoices as inserted.
    if (!scritto) {
        Interrotta = true;
        return false;
    }
    for (const QString& a : std::as_const(Avvisi)) Log += a + TestiImportazione::kCrLf;
    Log += log;
    return true;
}
