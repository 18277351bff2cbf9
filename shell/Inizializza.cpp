/*
 * Keeps the interface options and the program's fixed lists in function-local statics and hands
 * them out through read-only accessors. Inizializza() overlays the "Options" settings on the
 * constructor's defaults, stores the result, and then fills the code and menu lists and sets the
 * run state's flags. The two payment tables build themselves on first use and do not depend on
 * that call. Until Inizializza() has run, Opzioni() gives the bare defaults, and the tax codes and
 * hidden menus are empty lists.
 */
#include "shell/Inizializza.h"

#include "common/run/RunState.h"
#include "common/run/Settings.h"

#include <optional>

namespace {

// Built on the first call, so it can be used from any point of start-up without depending on the
// order in which files are initialised. The writable reference stays inside this file; other code
// gets the const one from Opzioni().
OpzioniInterfaccia& opzioni() {
    static OpzioniInterfaccia o;
    return o;
}
// Emptiness doubles as the "not filled yet" mark that Inizializza() tests.
QStringList& codiciTributo() {
    static QStringList l;
    return l;
}
// Stays empty unless Inizializza() finds the product name "SorvaneCoGe".
QStringList& menuNascosti() {
    static QStringList l;
    return l;
}
// The payment kinds of the order flow, fixed by the treasury's flow: they need no
// start-up step.
QVector<TipoPagamentoOI>& tipiOI() {
    static QVector<TipoPagamentoOI> l = [] {
        // The size must follow the rows: a row too many does not compile, while a size left too
        // large gives null pointers, which become entries with empty texts.
        static const char* const oi[13][3] = {
            {"CA", "T", "CASSA"},
            {"RE", "T", "REGOLARIZZAZIONE"},
            {"PP", "R", "PRELIEVO DA CC POSTALE"},
            {"CO", "T", "COMPENSAZIONE"},
            {"BO", "M", "BONIFICO BANCARIO E POSTALE"},
            {"SE", "M", "SEPA CREDIT TRANSFER"},
            {"AB", "M", "ASSEGNO BANCARIO E POSTALE"},
            {"AC", "M", "ASSEGNO CIRCOLARE"},
            {"AP", "M", "ACCREDITO CONTO CORRENTE POSTALE"},
            {"VP", "M", "VAGLIA POSTALE"},
            {"VT", "M", "VAGLIA TESORO"},
            {"PR", "M", "ADDEBITO PREAUTORIZZATO"},
            {"DD", "M", "DISPOSIZIONE DOCUMENTO ESTERNO"},
        };
        QVector<TipoPagamentoOI> v;
        // Latin-1 is enough here because these texts are plain ASCII.
        for (const auto& r : oi)
            v.push_back({QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2])});
        return v;
    }();
    return l;
}
// The payment methods of invoices, fixed as well (the electronic invoice's codes).
QVector<ModalitaPagamentoRiga>& modalita() {
    static QVector<ModalitaPagamentoRiga> l = [] {
        // Neither column is a unique key: the first four rows share the empty code, and "Bonifico"
        // and "MAV" each appear twice, once without a code and once as MP05 and MP13. A search by
        // code or by description has to allow for that.
        static const char* const mp[27][2] = {
            {"", "Rim.Diretta"},
            {"", "Ri.Ba."},
            {"", "MAV"},
            {"", "Bonifico"},
            {"MP01", "Rimessa contanti"},
            {"MP02", "Assegno"},
            {"MP03", "Assegno circolare"},
            {"MP04", "Contanti presso tesoreria"},
            {"MP05", "Bonifico"},
            {"MP06", "Vaglia cambiario"},
            {"MP07", "Bollettino bancario"},
            {"MP08", "Carta di pagamento"},
            {"MP09", "RID"},
            {"MP10", "RID utenze"},
            {"MP11", "RID veloce"},
            {"MP12", "RIBA"},
            {"MP13", "MAV"},
            {"MP14", "Quietanza erario"},
            {"MP15", "Giroconto su conti di contabilità speciale"},
            {"MP16", "Domiciliazione bancaria"},
            {"MP17", "Domiciliazione postale"},
            {"MP18", "Bollettino di c/c postale"},
            {"MP19", "SEPA Direct Debit"},
            {"MP20", "SEPA Direct Debit CORE"},
            {"MP21", "SEPA Direct Debit B2B"},
            {"MP22", "Trattenuta su somme già riscosse"},
            {"MP23", "PagoPA"},
        };
        QVector<ModalitaPagamentoRiga> v;
        // UTF-8, unlike the table above, because of descriptions such as "contabilità" and "già";
        // read as Latin-1, each accented letter would come out as two wrong characters.
        for (const auto& r : mp) v.push_back({QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
        return v;
    }();
    return l;
}

// Gives the raw text; the callers below parse it and decide what an unusable value means.
QString opzione(const char* chiave, const char* predefinito) {
    return Impostazioni::leggi(QStringLiteral("Options"), QString::fromLatin1(chiave),
                               QString::fromLatin1(predefinito))
        .toString();
}

// An absent key is passed on as empty text. When LeggiColore yields no value, campo keeps its
// default. The test is on presence, not on the number, so a colour read as 0 is stored too.
void colore(qint32& campo, const char* chiave) {
    if (auto v = Globale::LeggiColore(opzione(chiave, ""))) campo = *v;
}
void stile(int& campo, const char* chiave) {
    if (auto v = Globale::LeggiStile(opzione(chiave, ""))) campo = *v;
}
// The three parts are independent: a bad size does not stop the name or the bold flag from being
// applied.
void carattere(OpzioniInterfaccia::Carattere& c, const char* nome, const char* dimensione,
               const char* grassetto) {
    const QString n = opzione(nome, "");
    if (!n.isEmpty()) c.Nome = n;
    bool ok = false;
    const double d = opzione(dimensione, "").trimmed().toDouble(&ok);
    if (ok && d > 0) c.Dimensione = d;
    const QString g = opzione(grassetto, "").trimmed();
    // Two tests rather than one, so that text other than True or False keeps the default, and
    // "False" can still switch off a font that is bold by default.
    if (g.compare(u"True", Qt::CaseInsensitive) == 0) c.Grassetto = true;
    if (g.compare(u"False", Qt::CaseInsensitive) == 0) c.Grassetto = false;
}

// Keeps the bit pattern of values above the qint32 range: 0x80000012 becomes -2147483630. Such
// colours are therefore negative, as is the -1 used for two back colours, and a sign test does not
// tell them apart.
qint32 hex(quint32 v) {
    return static_cast<qint32>(v);
}

}  // namespace

// These values stand wherever the settings hold nothing usable, since Inizializza() starts from a
// freshly constructed object.
OpzioniInterfaccia::OpzioniInterfaccia()
    : GridActiveCellForeColor(hex(0x80000012)),
      GridActiveCellBackColor(0xC0FFFF),
      GridCaptionForeColor(hex(0x8000000D)),
      GridCaptionBackColor(-1),
      GridHeadForeColor(hex(0x8000000D)),
      GridHeadBackColor(-1),
      GridForeColorEven(hex(0x80000006)),
      GridBackColorEven(0xFFFFFF),
      GridForeColorOdd(hex(0x80000006)),
      GridBackColorOdd(0xC0FFC0),
      GridBorder(6),
      GridBorderCaption(7),
      GridBorderHeader(7),
      GridBorderRow(0),
      GridBorderCell(0),
      GridRowConnector(0),
      ControlStyle(1),
      ControlBorder(1) {
    // Set in the body because an initializer list cannot name the members of a member. The other
    // three fonts keep Carattere's own defaults.
    GridCaptionFont.Dimensione = 9;
    GridCaptionFont.Grassetto = true;
    GridHeadFont.Dimensione = 9;
    GridHeadFont.Grassetto = true;
}

namespace Globale {

// Unlike the function statics above, these strings are initialised at namespace scope, so static
// initialisers in other files must not rely on them. Each doubled backslash is a single one in the
// string, escaping the character after it.
const QString FormatoEuro = QStringLiteral("\\€\\ ###,###,##0.00;\\€\\ -###,###,##0.00");
const QString FormatoImporto = QStringLiteral("###,###,##0.00;-###,###,##0.00");
// The third section, the one for zero in formats of this kind, is a lone escaped blank. The next
// format repeats the positive pattern there and moves the blank to a fourth section.
const QString FormatoEuroZeroVuoto = QStringLiteral("\\€\\ ###,###,##0.00;\\€\\ -###,###,##0.00;\\ ;");
const QString FormatoEuroVuoto =
    QStringLiteral("\\€\\ ###,###,##0.00;\\€\\ -###,###,##0.00;\\€\\ ###,###,##0.00;\\ ;");
const QString FormatoEuro4 = QStringLiteral("\\€\\ ###,###,##0.00##;\\€\\ -###,###,##0.00##");
const QString FormatoNumero = QStringLiteral("###########0.00");
// The percent sign is escaped to be literal text; a bare one in this kind of format multiplies the
// value by 100.
const QString FormatoPercentuale = QStringLiteral("##0.00\\%");
const QString FormatoDecimale = QStringLiteral("##0.00");
const QString FormatoData = QStringLiteral("dd/mm/yyyy");

// The reference is to the live object, so a caller holding it sees the values of a later
// Inizializza(); copy it to keep a fixed set.
const OpzioniInterfaccia& Opzioni() {
    return opzioni();
}
const QStringList& CodiciTributo() {
    return codiciTributo();
}
const QStringList& MenuNascostiCoGe() {
    return menuNascosti();
}
const QVector<TipoPagamentoOI>& TipiPagamentoOI() {
    return tipiOI();
}
const QVector<ModalitaPagamentoRiga>& ModalitaPagamento() {
    return modalita();
}

// Read from the environment at each call. The default applies when the variable is unset; one set
// to empty text gives an empty name, which matches no edition.
QString NomeProdotto() {
    return qEnvironmentVariable("SORVANE_PRODOTTO", QStringLiteral("Sorvane"));
}

// Can be run again: the options restart from the defaults, so a key removed from the settings
// loses its effect, while lists already filled are left alone.
void Inizializza() {
    // 1. Options: defaults, then what the settings hold.
    OpzioniInterfaccia o;
    colore(o.GridActiveCellForeColor, "GridActiveCellForeColor");
    colore(o.GridActiveCellBackColor, "GridActiveCellBackColor");
    carattere(o.GridActiveCellFont, "GridActiveCellFontName", "GridActiveCellFontSize",
              "GridActiveCellFontBold");
    colore(o.GridCaptionForeColor, "GridCaptionForeColor");
    colore(o.GridCaptionBackColor, "GridCaptionBackColor");
    carattere(o.GridCaptionFont, "GridCaptionFontName", "GridCaptionFontSize", "GridCaptionFontBold");
    colore(o.GridHeadForeColor, "GridHeadForeColor");
    colore(o.GridHeadBackColor, "GridHeadBackColor");
    carattere(o.GridHeadFont, "GridHeadFontName", "GridHeadFontSize", "GridHeadFontBold");
    colore(o.GridForeColorEven, "GridForeColorEven");
    colore(o.GridBackColorEven, "GridBackColorEven");
    // For the even and odd rows the suffix comes last in the key ("GridFontNameEven", not
    // "GridEvenFontName"). The keys must stay spelled as they are, or saved settings are silently
    // ignored.
    carattere(o.GridFontEven, "GridFontNameEven", "GridFontSizeEven", "GridFontBoldEven");
    colore(o.GridForeColorOdd, "GridForeColorOdd");
    colore(o.GridBackColorOdd, "GridBackColorOdd");
    carattere(o.GridFontOdd, "GridFontNameOdd", "GridFontSizeOdd", "GridFontBoldOdd");
    stile(o.GridBorder, "GridBorder");
    stile(o.GridBorderCaption, "GridBorderCaption");
    stile(o.GridBorderHeader, "GridBorderHeader");
    stile(o.GridBorderRow, "GridBorderRow");
    stile(o.GridBorderCell, "GridBorderCell");
    stile(o.GridRowConnector, "GridRowConnector");
    stile(o.ControlStyle, "ControlStyle");
    stile(o.ControlBorder, "ControlBorder");
    // Text such as "1" or "yes" leaves debugging off.
    o.Debug = opzione("Debug", "False").trimmed().compare(u"True", Qt::CaseInsensitive) == 0;
    // Stored in one assignment once complete, so the shared object does not pass through a mix of
    // defaults and settings.
    opzioni() = o;
    RunState& run = Run();
    // Copied in both directions, so a rerun can also clear it, unlike the edition flags below.
    run.FlDebug = o.Debug;

    // 3. Withholding-tax codes.
    if (codiciTributo().isEmpty())
        codiciTributo() = {QStringLiteral("1004"), QStringLiteral("1038"), QStringLiteral("1040"),
                           QStringLiteral("1048"), QStringLiteral("1100")};

    // 4-5, 7. Edition flags: only ever set.
    const QString prodotto = NomeProdotto();
    // The comparison is exact and case-sensitive: "sorvanecoge" would set no flag and hide no
    // menu.
    if (prodotto == u"SorvaneCoGe") {
        run.FlCoGe = true;
        if (menuNascosti().isEmpty()) {
            for (const char* n : {"mnuPdcF",
                                  "mnuTabCdR",
                                  "mnuTabUPB",
                                  "mnuTabFO",
                                  "mnuTabSerie",
                                  "mnuTabTipVar",
                                  "mnuTabTipPag",
                                  "mnuTabArtRegDel",
                                  "mnuTabResponsabili",
                                  "mnuTabNote",
                                  "mnuGestFin",
                                  "mnuPNFatt",
                                  "mnuRiportoResidui",
                                  "mnuStPdcF",
                                  "mnuStCausali",
                                  "mnuStDelibere",
                                  "mnuStFinanziarie",
                                  "mnuStPrevFinDec",
                                  "mnuStPrevFinDecP",
                                  "mnuStPrevFinGest",
                                  "mnuStPrevFinGestP",
                                  "mnuStQGRGF",
                                  "mnuStTDRAPTE",
                                  "mnuStContoDelBil",
                                  "mnuStBudgetFin",
                                  "mnuStBudgetEC",
                                  "mnuStProspGestFin",
                                  "mnuStSitCassa",
                                  "mnuStSitAmm",
                                  "mnuCtrlMovFin",
                                  "mnuAggImpAcc",
                                  "mnuAggManRev",
                                  "mnuAggCliForPnFin",
                                  "mnuAggImportiSaldati",
                                  "mnuAggRifPnFin",
                                  "mnuGestQuote",
                                  "mnuImportaZBK",
                                  "mnuImportaRes",
                                  "mnuControlloMenu",
                                  "mnuRielaboraAnaPN",
                                  "mnuRielaboraScadPN",
                                  "mnuImpCosti",
                                  "mnuAccRicavi",
                                  "mnuStRiconciliazione",
                                  "mnuGestAv",
                                  "mnuAccertamentiNew",
                                  "mnuDistinteNew",
                                  "mnuImpegniNew",
                                  "mnuReversaliNew",
                                  "mnuMandatiiNew",
                                  "mnuPagoPA",
                                  "mnuStScContFVoce"})
                menuNascosti() << QString::fromLatin1(n);
        }
    }
    if (prodotto == u"Versamo") run.FlSoloPagoPA = true;
    // Looks at the application title, not at prodotto, and is a separate test, not an alternative
    // to the ones above.
    if (TitoloApplicazione() == u"FendriTlc") run.FlInterna = true;
    // 6. The payment kinds of the order flow and the payment methods of invoices
    // are fixed lists (tipiOI, modalita).
}

}  // namespace Globale
