/*
 * Sets up a small entity in a test database, lets claOI generate a flow from it and reads the
 * resulting XML back for checking. A test adds rows with the SQL helpers, runs generaDistinta(),
 * and passes the path from file() to FlussoLetto, which parses once and then answers XPath
 * queries. The run's folders and the text window's hook are global state, set in SetUp before any
 * flow runs. Messages end up in prompt and finestra, where tests read the reasons for a refusal.
 */
#pragma once
// A small entity for the XML order flow tests: the body's settings, the payment
// types, a few parties, a list, helpers to add orders, and the flow read back
// (parsed without network or entities, validated against the shipped schema).

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/excel/ZipXml.h"
#include "common/run/FinestraTesto.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "comms/claXML.h"
#include "treasury/claOI.h"

#include <gtest/gtest.h>
#include <libxml/xpath.h>
#include <QDir>
#include <QFile>

#include <memory>

namespace prova {

using namespace Qt::StringLiterals;

// The flow file read back.
class FlussoLetto {
  public:
    // A file that cannot be opened leaves doc, testo and errore empty. Nothing is thrown: the
    // object tests as false and verifica() reports it.
    explicit FlussoLetto(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return;
        testo = f.readAll();
        doc = ZipXml::Analizza(testo, &errore);
    }
    explicit operator bool() const { return bool(doc); }
    // The texts of the nodes an XPath selects.
    QStringList tutti(const QString& xpath) const {
        QStringList out;
        // Without a document the list is empty, so conta() gives 0 and a check for an absent node
        // would pass. Check verifica() or the bool first.
        if (!doc) return out;
        // Declared before the result, so the result object is freed first and the context after
        // it.
        std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> ctx(xmlXPathNewContext(doc.get()),
                                                                           xmlXPathFreeContext);
        const QByteArray x = xpath.toUtf8();
        std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> r(
            xmlXPathEvalExpression(BAD_CAST x.constData(), ctx.get()), xmlXPathFreeObject);
        // An invalid XPath gives a null result, and an expression such as count(...) gives a
        // number without a node set. Both come back as an empty list, so a mistyped path looks
        // like a missing node.
        if (!r || !r->nodesetval) return out;
        for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
            // Returns a new string that the caller must release with xmlFree. For an element with
            // children it is the text of all its descendants joined.
            xmlChar* t = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
            out << QString::fromUtf8(reinterpret_cast<const char*>(t));
            xmlFree(t);
        }
        return out;
    }
    // Returns the text only when exactly one node matches. Otherwise it gives, for example, "<0
    // nodi>" or "<2 nodi>", so a failed comparison shows the number found.
    QString uno(const QString& xpath) const {
        const QStringList l = tutti(xpath);
        return l.size() == 1 ? l.front() : u"<%1 nodi>"_s.arg(l.size());
    }
    int conta(const QString& xpath) const { return int(tutti(xpath).size()); }
    // Valid for the schema the program ships.
    QString verifica() const {
        // An empty result means valid; otherwise the text says whether parsing or the schema check
        // failed, and why.
        QString out;
        if (!doc) return u"non analizzabile: "_s + errore;
        claXML x;
        if (!x.Validation(doc.get(), u":/reports/ORDINATIVI_3.05.XSD"_s, out)) return u"non valido: "_s + out;
        return {};
    }

    QByteArray testo;
    QString errore;
    ZipXml::Documento doc;
};

// Fixture run once per database kind. Its rows agree on year 2025, series 1 and account 1, 2, 3,
// which the helpers write as literals, so a change to one of them has to be made in the others
// too.
class FlussoProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // The final slash is needed because paths are made by appending to this string.
        Globale::Run().CartellaRadice = run_.dir.path() + u'/';
        Globale::Run().CartellaReport = run_.dir.path() + u"/Reports/"_s;
        QDir(run_.dir.path()).mkpath(u"Reports"_s);
        // The hook captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        FinestraTesto::imposta([this](const QString& t, bool) { finestra << t; });
        // Leaves a single entity row, with the name and tax code the tests rely on.
        c().exec(u"DELETE FROM Ente"_s);
        c().exec(u"INSERT INTO Ente (RagSoc, CodFisc) VALUES ('Comune di Prova', '80012345678')"_s);
        parametro(u"ABI_PdcEP_1.2.3"_s, u"03069"_s);
        parametro(u"OI_PdcEP_1.2.3"_s, u"0012345"_s);
        parametro(u"OI_Ente"_s, u"Comune di Prova"_s);
        for (auto [codice, flag] :
             {std::pair{1, "CA"}, {2, "BO"}, {3, "RE"}, {4, "SE"}, {5, "AP"}, {6, "PP"}, {9, "ZZ"}})
            c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI) VALUES (?, 'Tipo', ?)"_s,
                     {codice, QString::fromLatin1(flag)});
        anagrafica(1504, u"Rossi Srl"_s, u"RM"_s);
        distinta(1, 0, 12);
    }
    void TearDown() override { FinestraTesto::imposta({}); }

    db::Connection& c() { return ente_->c(); }
    // Deletes before inserting, so calling it again for the same parameter replaces the value and
    // note. An empty note is stored as NULL.
    void parametro(const QString& p, const QString& v, const QString& nota = {}) {
        c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = ?"_s, {p});
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES (?, ?, ?)"_s,
                 {p, v, nota.isEmpty() ? QVariant() : QVariant(nota)});
    }
    // Empty country, IBAN and CAP are stored as NULL, not as empty text. The CAP defaults to
    // 00100, so a test has to pass an empty one to get an incomplete address.
    void anagrafica(int codice, const QString& ragSoc, const QString& provincia, const QString& idPaese = {},
                    const QString& iban = {}, const QString& cap = u"00100"_s) {
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Indirizzo, Cap, Localita, Provincia, IdPaese, IBAN, "
            u"CodFisc) "
            u"VALUES (?, ?, 'Via Roma 1', ?, 'Roma', ?, ?, ?, 'RSSMRA80A01H501U')"_s,
            {codice, ragSoc, cap.isEmpty() ? QVariant() : QVariant(cap), provincia,
             idPaese.isEmpty() ? QVariant() : QVariant(idPaese),
             iban.isEmpty() ? QVariant() : QVariant(iban)});
    }
    void distinta(int serie, int tipo, int num) {
        c().exec(
            u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg, DataReg, Mastro, Conto, Partita) "
            u"VALUES (2025, ?, ?, ?, ?, 1, 2, 3)"_s,
            {serie, tipo, num, QDate(2025, 3, 1)});
    }
    // An order of series 1 in list 1/0/12 (Distinta 0: in none).
    struct Ordine {
        // Tests fill this with designated initialisers such as {.num = 5, .totale = ...}, which
        // must follow the declaration order and need an aggregate: do not reorder the fields or
        // add a constructor.
        QString tabella = u"Reversali"_s;
        int num = 5;
        QString totale = u"100.00"_s;
        QVariant tipPag = 1;
        QVariant descrizione = u"Canone"_s;
        QString bollo = u"2"_s;
        QVariant provvisorio = {};
        QVariant note = {};
        QVariant tagOI = {};
        int cliFor = 1504;
        int distinta = 12;
        QVariant reversale = {};  // of a payment order
        QVariant dataVal = {};
        QVariant codSpese = {};
    };
    void ordine(const Ordine& o) {
        const bool m = o.tabella == u"Mandati";
        // The list's key is written whole or not at all: distinta 12 gives 2025, 1, 0, 12, and 0
        // gives four NULLs.
        const QVariant d = o.distinta ? QVariant(o.distinta) : QVariant();
        const QVariant uno = o.distinta ? QVariant(1) : QVariant();
        const QVariant zero = o.distinta ? QVariant(0) : QVariant();
        const QVariant anno = o.distinta ? QVariant(2025) : QVariant();
        // Payment orders have three more columns for the linked collection order, so the names,
        // the placeholders and the values each grow under the same m and must stay in step.
        // Without a link the three are NULL. For a collection order the reversale field is
        // ignored.
        c().exec(
            u"INSERT INTO "_s + o.tabella +
                u" (Anno, Serie, NumReg, DataReg, Totale, CliFor, Descrizione, CodBollo, Provvisorio, Note, "
                u"TagOI, TipPag, DataVal, CodSpese, AnnoD, SerieD, TipoD, Distinta, Mastro, Conto, Partita, "
                u"FlChiuso"_s +
                (m ? u", AnnoR, SerieR, Reversale"_s : QString()) +
                u") VALUES (2025, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 2, 3, 0"_s +
                (m ? u", ?, ?, ?"_s : QString()) + u")"_s,
            QVariantList{o.num, QDate(2025, 2, 20), QVariant::fromValue(Amount::parseC(o.totale).value()),
                         o.cliFor, o.descrizione, o.bollo, o.provvisorio, o.note, o.tagOI, o.tipPag,
                         o.dataVal, o.codSpese, anno, uno, zero, d} +
                (m ? QVariantList{o.reversale.isNull() ? QVariant() : QVariant(2025),
                                  o.reversale.isNull() ? QVariant() : QVariant(1), o.reversale}
                   : QVariantList{}));
    }
    // Looks up by number alone, which is enough while orders stay in one year and series. A NULL
    // mark reads as an empty string.
    QString tagOI(const QString& tabella, int num) {
        return c().scalar(u"SELECT TagOI FROM "_s + tabella + u" WHERE NumReg = ?"_s, {num}).toString();
    }
    QString flussoOI() { return c().scalar(u"SELECT FlussoOI FROM Distinte WHERE NumReg = 12"_s).toString(); }

    // The first flow of list 1/0/12; its file read back.
    bool generaDistinta(claOI& oi) { return oi.GeneraFlusso(claOI::Distinta, 1, 0, 12, claOI::Inserimento); }
    // Valid after a generation, since oi supplies the flow's identifier.
    QString file(const claOI& oi) const { return oi.PathFlussi() + oi.identificativo_flusso + u".xml"_s; }

    testing_run::RunDiProva run_;
    // Declared after run_, so it is destroyed while the run and its folder still exist.
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt;
    QStringList finestra;  // texts shown in the text window
};

}  // namespace prova
