// The XML order flow: identifiers, value formats and the text filter; then
// flows of collection orders generated on both kinds, their marks, findings,
// schema and files, each flow read back and checked against the shipped schema.

#include "treasury/tests/FlussoProva.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One table drives both forms of the flow identifier, so a case holds its numeric and its dashed
// text side by side. A change to either layout shows up here for lists, payment orders and
// collection orders together.
TEST(claOI, IdentificativiImportiTesti) {
    const struct {
        // In the dashed form the series takes three digits and the number six, with the kind
        // between them for a list: series 2, kind 1, number 7 gives 002, 1, 000007. The numeric
        // form of the same list reads 2025, 01, 02, 49, 000007, 73. Orders show 00 where a list
        // shows 48 or 49, and the closing 73, 65, 86 and 83 are the character codes of I, A, V and
        // S.
        qint16 doc;
        int serie, tipo, num;
        qint16 op;
        const char *intesa, *semplice;
    } casi[] = {
        {claOI::Distinta, 1, 0, 12, claOI::Inserimento, "202501014800001273", "2025-D-0010000012-I"},
        {claOI::Distinta, 2, 1, 7, claOI::Inserimento, "202501024900000773", "2025-D-0021000007-I"},
        {claOI::Mandato, 1, 0, 12, claOI::Annullo, "202502010000001265", "2025-M-001000012-A"},
        {claOI::Reversale, 3, 0, 4, claOI::Variazione, "202503030000000486", "2025-R-003000004-V"},
        {claOI::Mandato, 1, 0, 1234567, claOI::Sostituzione, "2025020100123456783", "2025-M-0011234567-S"},
    };
    // The last case has a seven-digit number. Six digits are a minimum width, so 1234567 is
    // written whole and the numeric identifier grows from 18 to 19 characters instead of being
    // cut.
    for (const auto& k : casi) {
        EXPECT_EQ(claOI::IdentificativoFlusso(k.doc, 2025, k.serie, k.tipo, k.num, k.op, true),
                  QString::fromLatin1(k.intesa));
        EXPECT_EQ(claOI::IdentificativoFlusso(k.doc, 2025, k.serie, k.tipo, k.num, k.op, false),
                  QString::fromLatin1(k.semplice));
    }

    // Amounts go out with a dot, exactly two decimals and no thousands separator, whatever was
    // typed: 1234.5 becomes 1234.50 and a negative below one keeps its leading zero, as in -0.50.
    EXPECT_EQ(claOI::FormattaImporto(Amount::fromUnits(-5)), u"-5.00"_s);
    EXPECT_EQ(claOI::FormattaImporto(Amount::fromUnits(1000000)), u"1000000.00"_s);
    EXPECT_EQ(claOI::FormattaImporto(*Amount::parseC(u"1234.5")), u"1234.50"_s);
    EXPECT_EQ(claOI::FormattaImporto(*Amount::parseC(u"-0.5")), u"-0.50"_s);

    // A character the filter refuses is dropped, not replaced by its plain letter or a blank, so
    // the accented final letter vanishes and the word gets shorter.
    EXPECT_EQ(claOI::PulisciTesto(u"Società"_s), u"Societ"_s);
    EXPECT_EQ(claOI::PulisciTesto(u"A & B <x>"_s), u"A & B <x>"_s);  // escaped by the writer
    // Braces, bar, tilde, tab, euro sign and a Chinese character all go, and the letters around
    // them close up. The tab leaves no blank behind either.
    EXPECT_EQ(claOI::PulisciTesto(u"a{b|c}~d\te€f中g"_s), u"abcdefg"_s);
    // The lookup is case-sensitive: BO has a description, while bo counts as unknown and gives an
    // empty string.
    EXPECT_EQ(claOI::DescrizioneOI(u"BO"_s), u"BONIFICO BANCARIO E POSTALE"_s);
    EXPECT_EQ(claOI::DescrizioneOI(u"bo"_s), QString());
}

// The view's stylesheet writes the caption of each element out by hand: every one
// must be the element's name with blanks for the underscores, as the generic
// rule the stylesheet keeps for any other element makes it.
TEST(claOI, DidascalieDelFoglioDiStile) {
    // The file is opened first so that a resource missing from the build fails here, before the
    // XML reader is given its name.
    QFile foglio(u":/reports/ORDINATIVI_3.05.XSLT"_s);
    ASSERT_TRUE(foglio.open(QIODevice::ReadOnly));
    const prova::FlussoLetto letto(foglio.fileName());
    ASSERT_TRUE(letto) << letto.errore.toStdString();
    int foglie = 0;
    // The templates are direct children of the stylesheet's root, so one pass over the siblings
    // reaches them. Text nodes between the elements are skipped.
    for (xmlNode* t = xmlDocGetRootElement(letto.doc.get())->children; t; t = t->next) {
        if (t->type != XML_ELEMENT_NODE) continue;
        // xmlGetProp returns a copy that the caller must free, or null when the attribute is
        // absent. The null becomes an empty string, so a template without a mode simply fails the
        // comparison below.
        const auto attributo = [t](const char* a) {
            xmlChar* v = xmlGetProp(t, BAD_CAST a);
            const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v ? v : BAD_CAST ""));
            xmlFree(v);
            return s;
        };
        const QString nome = attributo("match");
        // Templates of other modes do not write rows, and the one matching * is the generic rule,
        // which has no fixed name to compare a caption with.
        if (attributo("mode") != u"riga") continue;
        if (nome == u"*") continue;
        // The row's heading, at any depth of the template (a group's is its row when
        // empty); a group also hands its caption down to its rows' path.
        std::function<xmlNode*(xmlNode*, const char*)> cerca = [&](xmlNode* n, const char* e) -> xmlNode* {
            // Depth-first search over n, its following siblings and their descendants, returning
            // the first element with that name in document order. It compares the name without its
            // namespace prefix, so with-param also finds a prefixed element. The lambda is held in
            // a std::function because it calls itself.
            for (; n; n = n->next) {
                if (n->type != XML_ELEMENT_NODE) continue;
                if (xmlStrEqual(n->name, BAD_CAST e)) return n;
                if (xmlNode* c = cerca(n->children, e)) return c;
            }
            return nullptr;
        };
        // The search starts from the template's children, because starting from t would run on
        // into the templates that follow and take a heading of theirs.
        xmlNode* th = cerca(t->children, "th");
        if (!th) continue;
        ++foglie;
        // A group extends the path with its own caption and a slash. For informazioni_versante the
        // parameter must read concat($percorso, 'informazioni versante / '). The name is copied
        // first because replace changes the string it is called on.
        if (xmlNode* p = cerca(t->children, "with-param")) {
            xmlChar* v = xmlGetProp(p, BAD_CAST "select");
            EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(v ? v : BAD_CAST "")),
                      u"concat($percorso, '"_s + QString(nome).replace(u'_', u' ') + u" / ')"_s);
            xmlFree(v);
        }
        QString didascalia;
        // The caption is put together from the text directly inside the heading. Text produced by
        // nested elements, such as the path printed before it, is not part of the comparison.
        for (xmlNode* c = th->children; c; c = c->next)
            if (c->type == XML_TEXT_NODE)
                didascalia += QString::fromUtf8(reinterpret_cast<const char*>(c->content));
        EXPECT_EQ(didascalia, QString(nome).replace(u'_', u' ')) << nome.toStdString();
    }
    // Without this the test would pass on a stylesheet where no template matched the filters,
    // having compared nothing.
    EXPECT_GT(foglie, 0);
}

// An empty class gives these tests a suite name of their own, which the instantiation at the end
// of the file needs. The helpers and the database come from the base.
class FlussoReversali : public prova::FlussoProva {};

TEST_P(FlussoReversali, ImpostazioniMancantiNonScrivonoNulla) {
    ordine({});
    // Two settings are removed at once to show that their findings are gathered into one message,
    // in a fixed order, instead of stopping at the first.
    c().exec(u"DELETE FROM Abilitazioni WHERE Parametro IN ('ABI_PdcEP_1.2.3', 'OI_Ente')"_s);
    claOI oi;
    EXPECT_FALSE(generaDistinta(oi));
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_EQ(prompt->last(),
              u"Codice ABI della Banca non definito!\r\nDescrizione Ente non inserita!\r\n"_s);
    EXPECT_EQ(tagOI(u"Reversali"_s, 5), QString());
    // The refusal must come before anything touches the disk, so not even the year's folder may
    // have been created.
    EXPECT_FALSE(QDir(oi.PathFlussi()).exists());

    prompt->clear();
    // The settings are still missing at this point, yet the last message is about list 99, which
    // does not exist.
    EXPECT_FALSE(oi.GeneraFlusso(claOI::Distinta, 1, 0, 99, claOI::Inserimento));
    EXPECT_EQ(prompt->last(), u"Attenzione, Distinta o documento non trovati!"_s);
}

TEST_P(FlussoReversali, FlussoValidoMarcheVistaECopia) {
    // The name carries an accent and an ampersand on purpose: the first is lost in the filter and
    // the second must survive it and be escaped in the XML.
    anagrafica(7, u"Società A & B"_s, u"MI"_s);
    ordine({.num = 5,
            .totale = u"1234.5"_s,
            .tipPag = 1,
            .descrizione = u"Canone <marzo> & altro"_s,
            .bollo = u"2"_s,
            .note = u" nota libera "_s,
            .tagOI = u"DDX=Fattura 9\r\n"_s,
            .cliFor = 7});
    ordine({.num = 6, .totale = u"10"_s, .tipPag = 1, .bollo = u"1"_s, .note = u"Esente per legge"_s});
    ordine({.num = 8, .distinta = 0});  // in no list
    QTemporaryDir consegna;
    parametro(u"OI_PathFlusso"_s, consegna.path());
    parametro(u"OI_Evidenza_1.2.3"_s, u"EV01"_s);
    // The third argument carries options in tagged text. The test expects two effects from the
    // settings made here: the numeric identifier and LIBERA as destination on the orders.
    parametro(u"OI"_s, u"S"_s, u"<NumerazioneIntesa><Destinazione>LIBERA"_s);

    claOI oi;
    ASSERT_TRUE(generaDistinta(oi)) << prompt->texts().join(u'|').toStdString()
                                    << finestra.join(u'|').toStdString();
    // The same identifier as the first case of the table at the top: 2025, series 1, kind 0,
    // number 12, insertion.
    EXPECT_EQ(oi.identificativo_flusso, u"202501014800001273"_s);
    const QString xml = file(oi);
    EXPECT_EQ(oi.PathFlussi(), Globale::Run().CartellaRadice + u"OrdinativiInformatici/2025/"_s);
    const QString copia = consegna.filePath(oi.identificativo_flusso + u".xml"_s);
    // The whole list of messages is compared, so the order counts as well: first the file in the
    // flow folder, then its copy in the hand-over folder, both with the platform's separators.
    EXPECT_EQ(prompt->texts(), (QStringList{u"Creato il file "_s + QDir::toNativeSeparators(xml),
                                            u"Copiato il file "_s + QDir::toNativeSeparators(copia)}));
    // The view names each leaf of an order by its path below the order.
    QFile vista(oi.PathFlussi() + oi.identificativo_flusso + u".htm"_s);
    ASSERT_TRUE(vista.open(QIODevice::ReadOnly));
    const QByteArray html = vista.readAll();
    // The causale lies inside informazioni_versante, so its heading shows the group before it.
    // numero_reversale lies directly below the order and has no prefix. The values must be escaped
    // again for HTML.
    EXPECT_TRUE(html.contains("<th>informazioni versante / causale</th>"));
    EXPECT_TRUE(html.contains("<td>Canone &lt;marzo&gt; &amp; altro</td>"));
    EXPECT_TRUE(html.contains("<th>numero reversale</th>"));

    const prova::FlussoLetto f(xml);
    ASSERT_TRUE(f) << f.errore.toStdString();
    EXPECT_EQ(f.verifica(), QString());
    // The stylesheet instruction must follow the declaration directly, and its address is
    // relative, so a browser looks for the stylesheet beside the flow file.
    EXPECT_TRUE(
        f.testo.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" "
                           "href=\"./ORDINATIVI_3.05.XSLT\"?>"))
        << f.testo.left(200).toStdString();
    EXPECT_TRUE(f.testo.contains("Canone &lt;marzo&gt; &amp; altro"));  // escaped once
    EXPECT_EQ(f.uno(u"/flusso_ordinativi/codice_ABI_BT"_s), u"03069"_s);
    EXPECT_EQ(f.uno(u"/flusso_ordinativi/data_ora_creazione_flusso"_s), u"2025-06-02T09:00:00+01:00"_s);
    EXPECT_EQ(f.uno(u"/flusso_ordinativi/codice_ente"_s), u"80012345678"_s);
    EXPECT_EQ(f.uno(u"/flusso_ordinativi/esercizio"_s), u"2025"_s);
    // Order 8 is in no list and must not appear. The other two come out in number order.
    EXPECT_EQ(f.tutti(u"//reversale/numero_reversale"_s), (QStringList{u"5"_s, u"6"_s}));
    EXPECT_EQ(f.conta(u"//mandato"_s), 0);
    const QString r5 = u"//reversale[numero_reversale=5]"_s;
    EXPECT_EQ(f.uno(r5 + u"/importo_reversale"_s), u"1234.50"_s);
    EXPECT_EQ(f.uno(r5 + u"/data_reversale"_s), u"2025-02-20"_s);
    EXPECT_EQ(f.uno(r5 + u"/conto_evidenza"_s), u"EV01"_s);
    const QString i5 = r5 + u"/informazioni_versante"_s;
    EXPECT_EQ(f.uno(i5 + u"/tipo_riscossione"_s), u"CASSA"_s);
    EXPECT_EQ(f.uno(i5 + u"/destinazione"_s), u"LIBERA"_s);
    EXPECT_EQ(f.uno(i5 + u"/bollo/assoggettamento_bollo"_s), u"ASSOGGETTATO BOLLO A CARICO ENTE"_s);
    // The written name has gone through the text filter, and the parser has already turned the
    // escaped ampersand back into a plain one.
    EXPECT_EQ(f.uno(i5 + u"/versante/anagrafica_versante"_s), u"Societ A & B"_s);
    EXPECT_EQ(f.uno(i5 + u"/versante/stato_versante"_s), u"IT"_s);
    EXPECT_EQ(f.uno(i5 + u"/causale"_s), u"Canone <marzo> & altro"_s);
    // The DDX line kept in the order's TagOI field becomes the external document reference,
    // without its key and line end.
    EXPECT_EQ(f.uno(i5 + u"/informazioni_aggiuntive/riferimento_documento_esterno"_s), u"Fattura 9"_s);
    EXPECT_EQ(f.uno(i5 + u"/dati_a_disposizione_ente_versante/note"_s), u"nota libera"_s);
    const QString i6 = u"//reversale[numero_reversale=6]/informazioni_versante"_s;
    // With stamp code 1 the order's note serves as the reason for exemption and is not written a
    // second time among the data for the payer. With code 2, as in order 5, it goes there instead,
    // trimmed of its outer blanks.
    EXPECT_EQ(f.uno(i6 + u"/bollo/causale_esenzione_bollo"_s), u"Esente per legge"_s);
    EXPECT_EQ(f.conta(i6 + u"/dati_a_disposizione_ente_versante"_s), 0);
    EXPECT_EQ(QFile(copia).size(), QFile(xml).size());

    // The marks: one line per order and operation, the list's identifier.
    const QString riga = u"INSERIMENTO=2025-06-02T09:00:00\r\n"_s;
    // The mark is added after the text the field already held. Overwriting it would lose the
    // document reference that a later flow reads from the same field.
    EXPECT_EQ(tagOI(u"Reversali"_s, 5), u"DDX=Fattura 9\r\n"_s + riga);
    EXPECT_EQ(tagOI(u"Reversali"_s, 6), riga);
    EXPECT_EQ(tagOI(u"Reversali"_s, 8), QString());
    // The list itself gets the flow's identifier, while the orders get the operation and its time.
    EXPECT_EQ(flussoOI(), oi.identificativo_flusso);

    // Again: the question before replacing; No keeps everything as it was.
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 3), QTime(10, 0))));
    // The clock has moved on by a day, so the creation time inside the file tells whether it was
    // left alone or written again.
    prompt->clear();
    prompt->answer(Answer::No);
    // Declining counts as a failed generation for the caller, even though a valid earlier file is
    // still in place.
    EXPECT_FALSE(generaDistinta(oi));
    EXPECT_EQ(prompt->texts(),
              QStringList{u"Attenzione esiste già un file con lo stesso indicativo di flusso!\r\n"
                          u"Vuoi sovrascrivere il flusso esistente?"_s});
    EXPECT_EQ(prova::FlussoLetto(xml).uno(u"//data_ora_creazione_flusso"_s), u"2025-06-02T09:00:00+01:00"_s);
    // Yes: the file replaced, no second line.
    prompt->answer(Answer::Yes);
    EXPECT_TRUE(generaDistinta(oi));
    EXPECT_EQ(prova::FlussoLetto(xml).uno(u"//data_ora_creazione_flusso"_s), u"2025-06-03T10:00:00+01:00"_s);
    // The mark still has the time of the first generation, 2 June, although the file now says 3
    // June: an operation already marked on an order is not marked twice.
    EXPECT_EQ(tagOI(u"Reversali"_s, 6), riga);

    // A hand-over folder that cannot be written: said with its path, the flow kept.
    parametro(u"OI_PathFlusso"_s, consegna.filePath(u"manca"_s));
    prompt->clear();
    prompt->answer(Answer::Yes);
    // The copy is an extra step after the flow is complete, so its failure is reported but the
    // result stays true. The Yes queued above answers the question about the existing file.
    EXPECT_TRUE(generaDistinta(oi));
    EXPECT_TRUE(prompt->last().startsWith(u"Errore: "_s)) << prompt->last().toStdString();
    EXPECT_TRUE(prompt->last().contains(QDir::toNativeSeparators(consegna.filePath(u"manca"_s))));
}

TEST_P(FlussoReversali, RilieviESchemaAnnullanoSenzaMarche) {
    // A null payment type is something the scan of the orders itself detects, before any XML is
    // checked against the schema.
    ordine({.num = 5, .tipPag = QVariant()});
    claOI oi;
    EXPECT_FALSE(generaDistinta(oi));
    EXPECT_EQ(finestra, QStringList{u"Tipo di pagamento non inserito sulla Reversale 5!\r\n\r\n"
                                    u"... Generazione annullata!"_s});
    // All three traces of a flow are checked after each refusal: the order's mark, the list's
    // identifier and the file. One left behind would make the list look sent.
    EXPECT_EQ(tagOI(u"Reversali"_s, 5), QString());
    EXPECT_EQ(flussoOI(), QString());
    EXPECT_FALSE(QFileInfo::exists(file(oi)));

    // A kind the flow does not know is refused by the schema: nothing marked, no file.
    c().exec(u"UPDATE Reversali SET TipPag = 9"_s);
    // The texts of the report window pile up from one generation to the next, so they are cleared
    // to let the size check count this run alone.
    finestra.clear();
    EXPECT_FALSE(generaDistinta(oi));
    ASSERT_EQ(finestra.size(), 1);
    EXPECT_TRUE(finestra[0].startsWith(u"XML non valido: "_s)) << finestra[0].toStdString();
    EXPECT_TRUE(finestra[0].endsWith(u"\r\n... Generazione annullata!"_s));
    EXPECT_EQ(tagOI(u"Reversali"_s, 5), QString());
    EXPECT_EQ(flussoOI(), QString());
    EXPECT_FALSE(QFileInfo::exists(file(oi)));

    // A treasurer's schema in the reports folder takes the place of the shipped one;
    // one that cannot be read is a failure naming it.
    c().exec(u"UPDATE Reversali SET TipPag = 1"_s);
    const QString schema = Globale::Run().CartellaReport + u"ORDINATIVI_3.05.XSD"_s;
    {
        // The inner block closes the file and so flushes it before the generation reads it.
        QFile s(schema);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        // The root element is never closed, so this text cannot be parsed as a schema at all. That
        // differs from a readable schema that refuses the flow, which is reported in the window
        // instead.
        s.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"altro\"/>");
    }
    prompt->clear();
    EXPECT_FALSE(generaDistinta(oi));
    EXPECT_TRUE(prompt->last().contains(schema)) << prompt->last().toStdString();
    EXPECT_EQ(tagOI(u"Reversali"_s, 5), QString());
    EXPECT_FALSE(QFileInfo::exists(file(oi)));
    QFile::remove(schema);
    prompt->clear();
    // With the replacement gone, the same order passes under the shipped schema, which shows that
    // the failure above came from the schema file and not from the data.
    EXPECT_TRUE(generaDistinta(oi)) << prompt->texts().join(u'|').toStdString();
}

TEST_P(FlussoReversali, SospesiBolloENazione) {
    // Both payers have EE in place of a province, but the first has a nation and the second has
    // none. The second is used further down to raise a finding.
    anagrafica(20, u"Dupont"_s, u"EE"_s, u"FR"_s);
    anagrafica(21, u"Senza nazione"_s, u"EE"_s);
    // Each line of this field holds a provisional number and its amount after a bar, with a
    // decimal comma. Here 100,00 and 50,00 add up to the order's 150.
    ordine({.num = 1, .totale = u"150"_s, .provvisorio = u"12|100,00\r\n13|50,00"_s, .cliFor = 20});
    ordine({.num = 2, .totale = u"80"_s, .provvisorio = u"12"_s});
    ordine({.num = 3, .tipPag = 3, .bollo = u"2"_s, .note = u"Resta"_s});
    claOI oi;
    ASSERT_TRUE(generaDistinta(oi)) << prompt->texts().join(u'|').toStdString()
                                    << finestra.join(u'|').toStdString();
    const prova::FlussoLetto f(file(oi));
    EXPECT_EQ(f.verifica(), QString());
    const auto i = [](int n) { return u"//reversale[numero_reversale=%1]/informazioni_versante"_s.arg(n); };
    EXPECT_EQ(f.tutti(i(1) + u"/sospeso/numero_provvisorio"_s), (QStringList{u"12"_s, u"13"_s}));
    EXPECT_EQ(f.tutti(i(1) + u"/sospeso/importo_provvisorio"_s), (QStringList{u"100.00"_s, u"50.00"_s}));
    EXPECT_EQ(f.uno(i(1) + u"/bollo/causale_esenzione_bollo"_s),
              u"DOCUMENTO A REGOLARIZZAZIONE DI PROVVISORI/SOSPESI"_s);
    EXPECT_EQ(f.uno(i(1) + u"/versante/stato_versante"_s), u"FR"_s);
    // Order 2 names provisional 12 without an amount, so the order's whole total of 80 is taken
    // for it.
    EXPECT_EQ(f.uno(i(2) + u"/sospeso/importo_provvisorio"_s), u"80.00"_s);
    EXPECT_EQ(f.uno(i(3) + u"/tipo_riscossione"_s), u"REGOLARIZZAZIONE"_s);
    // Payment type 3 makes the order a regularisation although it names no provisional. It is then
    // exempt with the fixed reason, whatever its stamp code 2 says, so the note is free to go to
    // the payer's data.
    EXPECT_EQ(f.uno(i(3) + u"/bollo/assoggettamento_bollo"_s), u"ESENTE BOLLO"_s);
    EXPECT_EQ(f.uno(i(3) + u"/bollo/causale_esenzione_bollo"_s),
              u"DOCUMENTO A REGOLARIZZAZIONE DI PROVVISORI/SOSPESI"_s);
    EXPECT_EQ(f.uno(i(3) + u"/dati_a_disposizione_ente_versante/note"_s), u"Resta"_s);

    // Every finding of the scan is shown, in order.
    ordine({.num = 4, .provvisorio = u"12|0"_s});
    // One line with an amount and one without give a single finding for the order, not one for
    // each line.
    ordine({.num = 7, .provvisorio = u"12|10,00\r\nsenza importo"_s});
    ordine({.num = 9, .descrizione = u"   "_s, .cliFor = 21});
    ordine({.num = 10, .bollo = u"1"_s, .cliFor = 999});
    EXPECT_FALSE(oi.GeneraFlusso(claOI::Distinta, 1, 0, 12, claOI::Inserimento));
    // The findings follow the order numbers, and within order 9 the nation comes before the
    // description. A description of blanks counts as missing, as does a payer code, 999, with no
    // record behind it.
    EXPECT_EQ(finestra.value(0),
              u"Importo del provvisorio non inserito sulla Reversale 4!\r\n"
              u"Importo del provvisorio non inserito sulla Reversale 7!\r\n"
              u"Manca il codice della nazione sull'anagrafica del versante per la Reversale 9!\r\n"
              u"Descrizione non inserita sulla Reversale 9!\r\n"
              u"Causale di esenzione bollo non inserita sulla Reversale 10!\r\n"
              u"Anagrafica non inserita sulla Reversale 10!\r\n"
              u"\r\n... Generazione annullata!"_s);
    EXPECT_EQ(tagOI(u"Reversali"_s, 4), QString());
}

// A list of many orders just written in bulk, of both kinds (from 1,000 the
// flow takes their tables' statistics first): every order is in the file and
// marked once, each mark keeping the text it had, and the list holds the
// flow's identifier; the rows stored are those of a list of a few orders.
TEST_P(FlussoReversali, UnaDistintaDiMoltiOrdiniMarcaOgniOrdine) {
    // Neither kind reaches 1,000 alone, but the 1,100 orders together do.
    constexpr int kReversali = 700, kMandati = 400;
    {
        // A single transaction covers all the inserts, so they are stored together at the commit,
        // and the generation then meets tables that have just grown in bulk.
        db::Transaction t(c());
        for (int n = 1; n <= kReversali; ++n)
            ordine({.num = n, .tagOI = n % 7 == 0 ? QVariant(u"DDX=Fattura %1\r\n"_s.arg(n)) : QVariant()});
        for (int n = 1; n <= kMandati; ++n) ordine({.tabella = u"Mandati"_s, .num = n});
        t.commit();
    }
    claOI oi;
    ASSERT_TRUE(generaDistinta(oi)) << prompt->texts().join(u'|').toStdString()
                                    << finestra.join(u'|').toStdString();
    const prova::FlussoLetto f(file(oi));
    ASSERT_TRUE(f) << f.errore.toStdString();
    EXPECT_EQ(f.conta(u"//reversale"_s), kReversali);
    EXPECT_EQ(f.conta(u"//mandato"_s), kMandati);
    const QString riga = u"INSERIMENTO=2025-06-02T09:00:00\r\n"_s;
    for (const auto& [tabella, quanti] :
         {std::pair{u"Reversali"_s, kReversali}, std::pair{u"Mandati"_s, kMandati}}) {
        // Expected and stored marks are compared as whole lists with the order number in front, so
        // a mark that is missing, doubled or put on the wrong order shows up with its number.
        // Every seventh collection order must keep its reference before the new line.
        QStringList attesi, marche;
        for (int n = 1; n <= quanti; ++n)
            attesi << QString::number(n) + u'|' +
                          (tabella == u"Reversali" && n % 7 == 0 ? u"DDX=Fattura %1\r\n"_s.arg(n)
                                                                 : QString()) +
                          riga;
        db::Query q = c().query(u"SELECT NumReg, TagOI FROM "_s + tabella + u" ORDER BY NumReg"_s);
        while (q.next()) marche << QString::number(q.integer(0)) + u'|' + q.text(1);
        EXPECT_EQ(marche, attesi) << tabella.toStdString();
    }
    EXPECT_EQ(flussoOI(), oi.identificativo_flusso);
}

TEST_P(FlussoReversali, DatiDiBilancio) {
    parametro(u"OI_Tesoreria"_s, u"COD_TC_C"_s);
    // The first coding has title 1 and category 2, the second title 2 and category 12. The
    // expected codes 0000012 and 0000212 are these digits joined and filled with zeros to seven
    // places.
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) VALUES "
        u"('E', 1, 2, 30, 0, 'Tributi'), ('E', 2, 12, 4, 0, 'Trasferimenti')"_s);
    // One assessment belongs to the flow's year and the other is a residual of 2023, so both kinds
    // of management appear in one order.
    c().exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, FlResiduo) VALUES (2025, 1, ?, ?), (2023, 2, ?, ?)"_s,
        {QDate(2025, 1, 5), false, QDate(2023, 4, 1), true});
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce) "
        u"VALUES (2025, 1, 1, 'E', 1, 2, 30, 0), (2023, 2, 1, 'E', 2, 12, 4, 0)"_s);
    ordine({.num = 5, .totale = u"300"_s});
    const auto riga = [&](int num, QVariant anno, QVariant acc, const char* importo) {
        // A null assessment also leaves its progressive null, which makes a row tied to nothing.
        // The last part of the test needs such a row.
        c().exec(
            u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, AnnoA, Accertamento, ProgressivoA, Importo) "
            u"VALUES (2025, 1, ?, ?, ?, ?, ?)"_s,
            {num, anno, acc, acc.isNull() ? QVariant() : QVariant(1),
             QVariant::fromValue(*Amount::parseC(QString::fromLatin1(importo)))});
    };
    // Two rows on the same assessment must come out as one entry of 100 + 50 = 150. The third
    // stays apart with its own 150, and together they make the order's 300.
    riga(5, 2025, 1, "100");
    riga(5, 2025, 1, "50");
    riga(5, 2023, 2, "150");
    claOI oi;
    ASSERT_TRUE(generaDistinta(oi)) << prompt->texts().join(u'|').toStdString()
                                    << finestra.join(u'|').toStdString();
    const prova::FlussoLetto f(file(oi));
    EXPECT_EQ(f.verifica(), QString());
    EXPECT_EQ(f.tutti(u"//bilancio/codifica_bilancio"_s), (QStringList{u"0000012"_s, u"0000212"_s}));
    EXPECT_EQ(f.tutti(u"//bilancio/descrizione_codifica"_s), (QStringList{u"Tributi"_s, u"Trasferimenti"_s}));
    EXPECT_EQ(f.tutti(u"//bilancio/gestione"_s), (QStringList{u"COMPETENZA"_s, u"RESIDUO"_s}));
    // One result for two entries: the year is written for the residual and left out for the
    // current year.
    EXPECT_EQ(f.tutti(u"//bilancio/anno_residuo"_s), QStringList{u"2023"_s});
    EXPECT_EQ(f.tutti(u"//bilancio/numero_articolo"_s), (QStringList{u"30"_s, u"4"_s}));
    EXPECT_EQ(f.tutti(u"//bilancio/importo_bilancio"_s), (QStringList{u"150.00"_s, u"150.00"_s}));
    // A rectifying flow of the order alone reads its own rows the same way.
    claOI rettifica;
    // A separate object generates the flow for order 5 by itself. The sums must match those of the
    // list, so both ways of choosing orders have to group the rows alike.
    ASSERT_TRUE(rettifica.GeneraFlusso(claOI::Reversale, 1, 0, 5, claOI::Variazione))
        << prompt->texts().join(u'|').toStdString() << finestra.join(u'|').toStdString();
    const prova::FlussoLetto v(file(rettifica));
    EXPECT_EQ(v.verifica(), QString());
    EXPECT_EQ(v.tutti(u"//bilancio/codifica_bilancio"_s), (QStringList{u"0000012"_s, u"0000212"_s}));
    EXPECT_EQ(v.tutti(u"//bilancio/importo_bilancio"_s), (QStringList{u"150.00"_s, u"150.00"_s}));

    // A coding not defined; a row without assessment ends the scan at its order.
    parametro(u"OI_Tesoreria"_s, u"X"_s);
    finestra.clear();
    EXPECT_FALSE(generaDistinta(oi));
    EXPECT_TRUE(finestra.value(0).startsWith(
        u"Attenzione, manca la definizione della codifica del bilancio per la tesoreria X!\r\n"_s));
    parametro(u"OI_Tesoreria"_s, u"COD_TC_C"_s);
    ordine({.num = 6, .tipPag = QVariant()});
    // Order 7 has the same fault as order 6, so if the scan went on past order 6 its message would
    // appear and break the exact comparison below.
    ordine({.num = 7, .tipPag = QVariant()});
    riga(6, QVariant(), QVariant(), "10");
    finestra.clear();
    EXPECT_FALSE(generaDistinta(oi));
    // The order's own state comes first; order 7 is never examined.
    EXPECT_EQ(finestra.value(0),
              u"Tipo di pagamento non inserito sulla Reversale 6!\r\n"
              u"La Reversale 6 contiene dettagli non collegati ad accertamenti! Questa pratica non è "
              u"corretta per la gestione del cassiere tesoriere.\r\n"
              u"\r\n... Generazione annullata!"_s);
}

// Parameterised tests do not run until a suite is instantiated. This runs each TEST_P above for
// the kinds in the macro, while the two plain tests need no database and run once.
INSTANTIATE_TEST_SUITE_P(Kinds, FlussoReversali, SORVANE_BOTH_KINDS, KindName());

}  // namespace
