/*
 * Turns named accessors into reads and writes of parameter rows. A getter builds its key, passes
 * it through one of the private reading rules (switch, trimmed text, raw text, integer, note) and
 * so reaches LeggiParametro, which hands the work to Parametri and leaves the row's note in the
 * shared field Note. Writers go to ScriviParametro or InserisciParametro, and some of them pass
 * Note back. Since each read replaces Note, the order of calls matters wherever a note must
 * survive a write.
 */
#include "shell/claAbilitazioni.h"

#include "common/db/Parametri.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"

namespace {
// Keys are narrow literals, partly made by the macros below from accessor names, so they are
// widened here in one place.
QString s(const char* latin1) {
    return QString::fromLatin1(latin1);
}
}  // namespace

// --- generic operations -----------------------------------------------------------

QString claAbilitazioni::LeggiParametro(const QString& Parametro, db::Connection* dbAdoPrec, bool flNote) {
    // Note is replaced on every call, whichever accessor made it, so a caller that needs a note
    // must use it before reading another parameter.
    const Parametri::Lettura r = Parametri::LeggiParametro(Parametro, dbAdoPrec, flNote);
    Note = r.Note;
    return r.Valore;
}

bool claAbilitazioni::ScriviParametro(const QString& Parametro, const QVariant& Valore,
                                      const std::optional<QString>& nota) {
    return Parametri::ScriviParametro(Parametro, Valore, nota);
}

bool claAbilitazioni::InserisciParametro(const QString& Parametro, const QString& Valore,
                                         db::Connection* dbAdoPrec, bool flNote) {
    return Parametri::InserisciParametro(Parametro, Valore, dbAdoPrec, flNote);
}

// --- reading rules -------------------------------------------------------------------

bool claAbilitazioni::interruttore(const QString& chiave) {
    return Parametri::Interruttore(LeggiParametro(chiave));
}
QString claAbilitazioni::testoPulito(const QString& chiave) {
    return LeggiParametro(chiave).trimmed();
}
QString claAbilitazioni::testo(const QString& chiave) {
    return LeggiParametro(chiave);
}
int claAbilitazioni::intero(const QString& chiave) {
    return Parametri::Intero(LeggiParametro(chiave));
}
QString claAbilitazioni::nota(const QString& chiave) {
    // The true asks for the note instead of the value, so the note text arrives as the return
    // value.
    return LeggiParametro(chiave, nullptr, true);
}

// The read has to come first: without it Note could still hold the note of another parameter,
// which would then be written onto this row.
bool claAbilitazioni::scriviMantenendoNota(const QString& chiave, const QString& valore) {
    LeggiParametro(chiave);  // loads the row's note into Note
    return ScriviParametro(chiave, valore, Note);
}

// --- switches ---------------------------------------------------------------------------

#define SORVANE_INTERRUTTORE(nome)     \
    bool claAbilitazioni::nome() {     \
        return interruttore(s(#nome)); \
    }
// The accessor's name is also the key in the table: PagoPA() reads the row "PagoPA". Renaming an
// accessor here therefore makes it read a different parameter.
SORVANE_INTERRUTTORE(SqlServerTmpTabelleADO)
SORVANE_INTERRUTTORE(ComunicazioneFattureTrimestrale)
SORVANE_INTERRUTTORE(EsportaBilFin)
SORVANE_INTERRUTTORE(PrevFinGestVoci)
SORVANE_INTERRUTTORE(GestioneSoci)
SORVANE_INTERRUTTORE(PagoPA)
SORVANE_INTERRUTTORE(FatturaPA)
SORVANE_INTERRUTTORE(FatturaPA_X)
SORVANE_INTERRUTTORE(OneriProventiStraordinari)
SORVANE_INTERRUTTORE(ScadenzarioManuale)
SORVANE_INTERRUTTORE(DL190_Appalti)
SORVANE_INTERRUTTORE(FatturaPA_2C_SOAP)
SORVANE_INTERRUTTORE(CigSuLiquidazione)
SORVANE_INTERRUTTORE(BudgetCorsi)
SORVANE_INTERRUTTORE(DifferenzaScorporoIVA)
SORVANE_INTERRUTTORE(BloccoDetermine)
SORVANE_INTERRUTTORE(SaltaControlloVersione)
SORVANE_INTERRUTTORE(FendriTlc)
SORVANE_INTERRUTTORE(ImpegniCoGe)
SORVANE_INTERRUTTORE(ControllaPreventivoEconomico)
SORVANE_INTERRUTTORE(StampaOrdinePagamento)
SORVANE_INTERRUTTORE(T2000)
SORVANE_INTERRUTTORE(OI)
SORVANE_INTERRUTTORE(OI_Spese)
#undef SORVANE_INTERRUTTORE

bool claAbilitazioni::CIGLiquidazione() {
    // A second name for the same switch; both read the key "CigSuLiquidazione".
    return CigSuLiquidazione();
}
bool claAbilitazioni::T2000PdcEP(const QString& PdcEP) {
    // One switch per account code: the argument "12" reads the key "T2000PdcEP_12".
    return interruttore(s("T2000PdcEP_") + PdcEP);
}

// --- trimmed texts -------------------------------------------------------------------------

#define SORVANE_TESTO_PULITO(nome)    \
    QString claAbilitazioni::nome() { \
        return testoPulito(s(#nome)); \
    }
// Same name-is-key scheme, with blanks at both ends removed, so a value of spaces only reads as
// empty.
SORVANE_TESTO_PULITO(AggiornamentiIniziali)
SORVANE_TESTO_PULITO(PrevFinCfg)
SORVANE_TESTO_PULITO(BilFinRaggruppaPdG)
SORVANE_TESTO_PULITO(ImportaFatture)
SORVANE_TESTO_PULITO(FormatoExportCSV)
SORVANE_TESTO_PULITO(ImportaMavCBI)
SORVANE_TESTO_PULITO(ControlloCliFor)
SORVANE_TESTO_PULITO(RiferimentiSuFatture)
SORVANE_TESTO_PULITO(AggiornamentiAutomatici)
SORVANE_TESTO_PULITO(SplitPayment)
SORVANE_TESTO_PULITO(ElencoPagamentiRaggruppaCatCF)
SORVANE_TESTO_PULITO(SistematicaWS)
SORVANE_TESTO_PULITO(DatagraphWS)
SORVANE_TESTO_PULITO(MaggioliWS)
#undef SORVANE_TESTO_PULITO

bool claAbilitazioni::AggiornamentiIniziali(const QString& valore) {
    // No read is done here, so the note written is the one left by the last read. Call the getter
    // directly before this writer to keep the row's own note.
    return ScriviParametro(s("AggiornamentiIniziali"), valore, Note);
}
bool claAbilitazioni::SplitPayment(const QString& valore) {
    return scriviMantenendoNota(s("SplitPayment"), valore);
}

// --- raw texts ---------------------------------------------------------------------------------

#define SORVANE_TESTO(nome)           \
    QString claAbilitazioni::nome() { \
        return testo(s(#nome));       \
    }
// These values are returned exactly as read, leading and trailing blanks included, so callers
// comparing them must allow for that.
SORVANE_TESTO(AlboLumo)
SORVANE_TESTO(FpcCfg)
SORVANE_TESTO(Vendamo)
SORVANE_TESTO(TreliscoOPI)
SORVANE_TESTO(ExtAlboConnectionString)
SORVANE_TESTO(CodOrdineFPC)
SORVANE_TESTO(ProtocolloDB)
SORVANE_TESTO(FatturaPA_Cfg)
SORVANE_TESTO(GeneraPDF)
SORVANE_TESTO(DescrizioneEventiFPC)
SORVANE_TESTO(T2000CIST)
SORVANE_TESTO(T2000CENT)
SORVANE_TESTO(T2000CABI)
SORVANE_TESTO(OI_Tesoreria)
SORVANE_TESTO(OI_Ente)
SORVANE_TESTO(OI_PathFlusso)
SORVANE_TESTO(PersonaEventiFPC)
SORVANE_TESTO(FatturazioneAcquedotto)
SORVANE_TESTO(RicevutaSigillo)
SORVANE_TESTO(RicevutaTessera)
SORVANE_TESTO(DBCloud)
#undef SORVANE_TESTO

bool claAbilitazioni::AlboLumo(const QString& valore) {
    return scriviMantenendoNota(s("AlboLumo"), valore);
}
bool claAbilitazioni::Vendamo(const QString& valore) {
    return scriviMantenendoNota(s("Vendamo"), valore);
}
bool claAbilitazioni::FpcCfg(const QString& n) {
    // The connection is given as nullptr, its default, only because flNote follows it in the
    // argument list.
    return InserisciParametro(s("FpcCfg"), n, nullptr, true);
}
bool claAbilitazioni::FatturaPA_Cfg(const QString& n) {
    return InserisciParametro(s("FatturaPA_Cfg"), n, nullptr, true);
}

QString claAbilitazioni::NumerazioneFatture() {
    const QString v = testo(s("NumerazioneFatture"));
    // Trimming only decides whether the value counts as blank: "  " gives "N", while " A" comes
    // back with its space.
    return v.trimmed().isEmpty() ? s("N") : v;
}
QString claAbilitazioni::OI_PdcEP(const QString& PdcEP) {
    return testo(s("OI_PdcEP_") + PdcEP);
}
QString claAbilitazioni::OI_Evidenza(const QString& PdcEP) {
    return testo(s("OI_Evidenza_") + PdcEP);
}
QString claAbilitazioni::ABI_PdcEP(const QString& PdcEP) {
    return testo(s("ABI_PdcEP_") + PdcEP);
}
QString claAbilitazioni::BilFinHeading(const QString& Heading) {
    // The argument is the complete key, with no prefix added; the user and group lookups below
    // work the same way, so all three share the key space of the other parameters.
    return testo(Heading);
}
QString claAbilitazioni::ControlloUtente(const QString& Utente) {
    return testo(Utente);
}
QString claAbilitazioni::ControlloGruppo(const QString& Gruppo) {
    return testo(Gruppo);
}
QString claAbilitazioni::FirmaMandatiReversali(int Index) {
    // The index is appended without a separator: 2 reads "FirmaMandatiReversali2".
    return testo(s("FirmaMandatiReversali") + QString::number(Index));
}
QString claAbilitazioni::TitoloMandatiReversali(int Index) {
    return testo(s("TitoloMandatiReversali") + QString::number(Index));
}

// --- integers and notes --------------------------------------------------------------------------

int claAbilitazioni::AnnoExtDb() {
    return intero(s("AnnoExtDb"));
}
int claAbilitazioni::AlertGGContratti() {
    return intero(s("AlertGGContratti"));
}
bool claAbilitazioni::AlertGGContratti(int giorni) {
    // No note is passed, so Note plays no part in this write, whatever was read before.
    return ScriviParametro(s("AlertGGContratti"), giorni);
}
int claAbilitazioni::ProtocolloAccesso() {
    return intero(s("ProtocolloAccesso"));
}
QString claAbilitazioni::PagoPaWS() {
    return nota(s("PagoPaWS"));
}
bool claAbilitazioni::PagoPaWS(const QString& n) {
    return InserisciParametro(s("PagoPaWS"), n, nullptr, true);
}
QString claAbilitazioni::PagoPaExtAlbo() {
    return nota(s("PagoPaExtAlbo"));
}

// --- others -----------------------------------------------------------------------------------------

QString claAbilitazioni::BolloSuFatture() {
    // Cleared before the read so that the code of an earlier call cannot outlive a value that
    // carries none.
    BolloSuFatturePrestazione.clear();
    const QString v = testoPulito(s("BolloSuFatture"));
    if (v.isEmpty() || v == s("S")) return v;
    // The value "A|B7" returns "A" and leaves "B7" in BolloSuFatturePrestazione; "A|" alone
    // returns "A" with an empty code.
    if (v.startsWith(s("A|"))) {
        BolloSuFatturePrestazione = v.mid(2);
        return s("A");
    }
    // Anything else, including a plain "A" without the bar, is reported to the user and still
    // returned unchanged, so callers must expect values other than empty, "S" and "A".
    Seams::prompt().message(QStringLiteral("Attenzione, attivazione bollo su fatture errata!"), Buttons::Ok,
                            Icon::Critical);
    return v;
}

int claAbilitazioni::CertificazioneCredito() {
    return testoPulito(s("CertificazioneCredito")) == s("CSP") ? 1 : 0;
}

QString claAbilitazioni::chiaveProRata(int codSep) {
    // Code 3 in fiscal year 2024 gives "ProRata_3_2024". Reader and writer both build the key
    // here, so they address the same row, and a change of AnnoCorrente moves both to another one.
    return s("ProRata_") + QString::number(codSep) + u'_' + QString::number(Globale::Run().AnnoCorrente);
}
Amount claAbilitazioni::ProRataSep(int CodSep) {
    return Globale::ImportoDaTesto(LeggiParametro(chiaveProRata(CodSep)));
}
bool claAbilitazioni::ProRataSep(int CodSep, Amount percentuale) {
    // The amount travels in the variant as its own type; it is not turned into text at this point.
    return ScriviParametro(chiaveProRata(CodSep), QVariant::fromValue(percentuale));
}

namespace Globale {
claAbilitazioni& Abilitazioni() {
    // The object lives inside the run state, so Note and BolloSuFatturePrestazione are shared by
    // everyone who uses this accessor.
    return Run().parte<claAbilitazioni>();
}
}  // namespace Globale
