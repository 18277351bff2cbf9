/*
 * Lists the register editions, finds the database path one of them has stored in its settings, and
 * checks the posting parameters before fees are posted. PercorsoDbAlbo takes the application name
 * held in an EdizioneAlbo entry and reads that application's ini file. ControllaCreaQuote works
 * apart from these two: it combines the parameters, the window's state and the current year's
 * switches into one message text.
 */
#include "fees/ParametriQuote.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/values/Valori.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

const std::vector<EdizioneAlbo>& EdizioniAlbo() {
    static const std::vector<EdizioneAlbo> edizioni = {
        {u"Collegio dei Geometri"_s, u"AlboGeometri"_s},
        {u"Collegio dei Periti Industriali"_s, u"AlboPeritiIndustriali"_s},
        {u"Collegio dei Periti Agrari"_s, u"AlboPeritiAgrari"_s},
        {u"Collegio degli Agrotecnici"_s, u"AlboAgrotecnici"_s},
        {u"Ordine degli Ingegneri"_s, u"AlboIngegneri"_s},
        {u"Ordine degli Architetti"_s, u"AlboArchitetti"_s},
        {u"Ordine dei Geologi"_s, u"AlboGeologi"_s},
        {u"Ordine dei Dottori Agronomi e Forestali"_s, u"AlboAgronomi"_s},
        {u"Ordine dei Chimici"_s, u"AlboChimici"_s},
        {u"Ordine dei Consulenti del Lavoro"_s, u"AlboConsulenti"_s},
    };
    return edizioni;
}

// An empty result covers a blank name, a missing settings file and a file without the setting
// alike, so the caller can't tell these apart.
QString PercorsoDbAlbo(const QString& albo) {
    if (albo.trimmed().isEmpty()) return {};
    // Each application keeps its settings in a folder of its own name, beside this program's.
    QDir base = QFileInfo(Impostazioni::file()).absoluteDir();
    // From the program's own folder up to the common parent: with /a/Prog/Prog.ini as this
    // program's file, AlboChimici is looked for in /a/AlboChimici/AlboChimici.ini.
    base.cdUp();
    const QString file = base.filePath(albo + u'/' + albo + u".ini"_s);
    if (!QFileInfo::exists(file)) return {};
    QSettings s(file, QSettings::IniFormat);
    // Groups and keys are listed and compared without regard to case, because QSettings key lookup
    // is case-sensitive on some platforms.
    for (const QString& gruppo : s.childGroups()) {
        if (gruppo.compare(u"DbSection"_s, Qt::CaseInsensitive) != 0) continue;
        s.beginGroup(gruppo);
        for (const QString& chiave : s.childKeys())
            if (chiave.compare(u"DbPath"_s, Qt::CaseInsensitive) == 0)
                return s.value(chiave).toString().trimmed();
        // Closes the group when it holds no DbPath, otherwise the next beginGroup would be nested
        // inside it.
        s.endGroup();
    }
    return {};
}

// No check ends the run early: failed ones add their line, so the user sees everything that is
// missing at once.
QString ControllaCreaQuote(const ParametriContabilizzazioneQuote& p, const StatoCreaQuote& s) {
    static const QString fine = u"\r\n"_s;
    const claEsercizio& es = Globale::Esercizio();
    const int anno = Globale::Run().AnnoCorrente;
    QString msg;
    auto manca = [&](bool condizione, const QString& testo) {
        if (condizione) msg += testo + fine;
    };
    manca(p.ContoCliente.Partita == 0, u"Manca il conto Cliente"_s);
    manca(p.ContoRicavo.Partita == 0, u"Manca il conto del provento"_s);
    manca(p.CapitoloRicavo.Capitolo == 0, u"Manca il conto di entrata"_s);
    manca(es.GestCdR && p.CodCdR == 0, u"Manca il centro di Responsabilità"_s);
    manca(es.GestCdC && p.CodCdC1 == 0, u"Manca il centro di Costo/Ricavo"_s);
    manca(es.GestSep && p.CodSep == 0, u"Manca l'Attività Separata"_s);
    manca(es.GestUPB && p.CodUPB == 0, u"Manca l'Unità Previsionale di Base"_s);
    manca(s.QuotaAbilitata && s.Quota.isZero(), u"Manca la quota per iscritto"_s);
    manca(Globale::Ente().FlDelibera && p.Delibera.trimmed().isEmpty(), u"Manca la Delibera"_s);
    if (!s.Abbuoni) msg += Globale::ControllaData(s.DataReg, u"La data di registrazione"_s, anno);
    // A due date matters only with open items on and no payment code given. A typed date is
    // checked against the registration date; an empty one is reported only while its box is
    // enabled.
    if (es.GestEC && p.CodPag.isEmpty()) {
        if (!s.DataSca.trimmed().isEmpty())
            msg += Globale::ControllaData(s.DataSca, u"La data di scadenza"_s, anno, s.DataReg);
        else if (s.DataScaAbilitata)
            msg += u"Mancano la Data di Scadenza o il Pagamento"_s + fine;
    }
    if (s.QuotaCN) {
        manca(s.ImportoCNAbilitato && s.ImportoCN.isZero(), u"Manca la quota al Consiglio Nazionale"_s);
        manca(p.ContoCN.Partita == 0, u"Manca il conto patrimoniale per la quota al Consiglio Nazionale"_s);
        manca(p.CapitoloCN.Capitolo == 0, u"Manca il conto di entrata per la quota al Consiglio Nazionale"_s);
    }
    if (s.QuotaAgg) {
        manca(s.ImportoAggAbilitato && s.ImportoAgg.isZero(), u"Manca la quota aggiuntiva"_s);
        manca(p.ContoAgg.Partita == 0, u"Manca il conto patrimoniale per la quota aggiuntiva"_s);
        manca(p.CapitoloAgg.Capitolo == 0, u"Manca il conto di entrata per la quota aggiuntiva"_s);
    }
    if (msg.isEmpty()) return {};
    return u"Attenzione:"_s + fine + msg;
}
