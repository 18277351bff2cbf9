#include "withholding/RaccoltaCU.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Seams.h"
#include "common/values/claConvertiNomi.h"
#include "withholding/RegistroRA.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

namespace RaccoltaCU {

namespace {

bool causaleConContributi(const QString& causale) {
    return causale == u"C"_s || causale == u"M"_s || causale == u"M1"_s || causale == u"V"_s;
}

QString dataTesto(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

// The birth data of a natural person decoded from the fiscal code, with the
// lines of the differences against the registry (empty when none).
QString personaFisica(const db::Query& q, claCUDettaglio& d, const QString& cartellaComuni,
                      const Dialoghi& dialoghi) {
    const QString cf = q.text(u"CodFisc"_s);
    const QString cognome = q.text(u"Cognome"_s), nome = q.text(u"Nome"_s), sesso = q.text(u"Sesso"_s);
    const QDate nascita = q.date(u"DataNascita"_s);
    const QString comune = q.text(u"ComuneNascita"_s), provincia = q.text(u"ProvinciaNascita"_s);
    const QString ragSoc = q.text(u"RagSoc"_s);
    d.CodiceFiscale = cf;

    claConvertiNomi cn;
    cn.setDbPath(cartellaComuni);
    if (!cognome.isEmpty()) cn.setCognome(cognome);
    if (!nome.isEmpty()) cn.setNome(nome);
    cn.setSesso(sesso);
    cn.setDataNascita(nascita);
    cn.setCodiceFiscale(cf);
    if (cn.Cognome().isEmpty() || cn.Nome().isEmpty() || cn.Sesso().isEmpty()) {
        cn.setCognomeNome(ragSoc);
        cn.Converti();
    }
    if (cn.Cognome().isEmpty() && cn.Nome().isEmpty() && dialoghi.scegliNome) dialoghi.scegliNome(cn);
    cn.CalcolaNascita();
    if ((provincia.isEmpty() || comune.isEmpty() || !nascita.isValid()) && !cn.ComuneNascita().isEmpty())
        cn.setCodiceFiscale(cf);
    if (!cn.DataNascita().isValid()) cn.setDataNascita(nascita);
    if (cn.Cognome().isEmpty()) cn.setCognome(cn.CognomeNome());
    if (cn.ComuneNascita().isEmpty()) cn.setComuneNascita(comune);
    if (cn.ProvinciaNascita().isEmpty()) cn.setProvinciaNascita(provincia);

    QString righe;
    if (!cn.ComuneNascita().isEmpty()) {
        if (cn.DataNascita() != nascita)
            righe += ragSoc + u" - la data di nascita non corrisponde a quella calcolata: "_s +
                     dataTesto(cn.DataNascita()) + u"\r\n"_s;
        if (cn.ComuneNascita() != comune.trimmed())
            righe += ragSoc + u" - il comune di nascita non corrisponde a quello calcolato: "_s +
                     cn.ComuneNascita() + u"\r\n"_s;
        if (cn.ProvinciaNascita() != provincia.trimmed())
            righe += ragSoc + u" - la provincia di nascita non corrisponde a quella calcolata: "_s +
                     cn.ProvinciaNascita() + u"\r\n"_s;
        if (!sesso.isEmpty() && cn.Sesso() != sesso)
            righe += ragSoc + u" - il sesso non corrisponde a quello calcolato: "_s + cn.Sesso() + u"\r\n"_s;
    }
    d.Cognome = cn.Cognome().toUpper();
    d.Nome = cn.Nome().toUpper();
    d.Sesso = cn.Sesso();
    d.DataNascita = cn.DataNascita();
    d.ComuneNascita = cn.ComuneNascita();
    d.ProvinciaNascita = cn.ProvinciaNascita();
    return righe;
}

}  // namespace

QString SelectPercipienti() {
    const QString interna =
        u"SELECT CliFor, CollProf, SUM(PrimaNotaTesta.TotImpRA + PrimaNotaTesta.TotNS) AS TotLordo, "
        u"SUM(PrimaNotaTesta.TotNS) AS TotNS, SUM(PrimaNotaTesta.TotImpRA) AS TotImp, "
        u"SUM(PrimaNotaTesta.TotRA) AS RitAcc, SUM(PrimaNotaTesta.TotINPS) AS INPS, "
        u"SUM(PrimaNotaTesta.TotINPSEnte) AS INPSEnte, SUM(PrimaNotaTesta.TotSpese) AS Spese "
        u"FROM PrimaNotaTesta WHERE PrimaNotaTesta.DataPagRA >= ? AND PrimaNotaTesta.DataPagRA < ? "
        u"GROUP BY CliFor, CollProf"_s;
    return u"SELECT CliFor.FlPersonaFisica, CliFor.CodFisc, CliFor.PIva, CliFor.RagSoc, CliFor.Cognome, "
           u"CliFor.Nome, CliFor.Sesso, CliFor.DataNascita, CliFor.ComuneNascita, CliFor.ProvinciaNascita, "
           u"CliFor.Localita, CliFor.Provincia, PN.CliFor AS CodiceCliFor, PN.CollProf, PN.TotLordo, "
           u"PN.TotNS, "
           u"PN.TotImp, PN.RitAcc, PN.INPS, PN.INPSEnte, PN.Spese "
           u"FROM ("_s +
           interna +
           u") PN LEFT JOIN CliFor ON CliFor.Codice = PN.CliFor ORDER BY CliFor.CodFisc, PN.CliFor, PN.CollProf"_s;
}

bool ElaboraCU2015(bool stampa, db::Connection& c, db::Connection& tmp, int anno, claEnte& ente,
                   const DatiScheda& scheda, const QString& cartellaComuni, const Dialoghi& dialoghi,
                   claCU& cu) {
    Prompt& p = Seams::prompt();
    // The representative and the activity code are kept, also when the run stops later.
    if (ente.Load(&c) == claEnte::EsitoLoad::Errore) return false;
    ente.RappCognome = scheda.RappCognome;
    ente.RappNome = scheda.RappNome;
    ente.RappCodFisc = scheda.RappCodFisc;
    ente.RappCarica = scheda.RappCarica & 0xFF;
    ente.CodAteco = scheda.Attivita;
    (void)ente.Save(&c);

    // The collaboration types, read before the payees' rows are walked.
    struct Tipo {
        QString causale, codNS;
    };
    QHash<int, Tipo> tipi;
    {
        db::Query t = c.query(u"SELECT Codice, Causale, CodNS FROM TabCollProf"_s);
        while (t.next())
            tipi.insert(t.toInt(u"Codice"_s), {t.text(u"Causale"_s), t.text(u"CodNS"_s).trimmed()});
    }
    db::Query q = c.query(SelectPercipienti(), {QDateTime(QDate(anno, 1, 1), QTime(0, 0)),
                                                QDateTime(QDate(anno + 1, 1, 1), QTime(0, 0))});
    if (!q.next()) {
        p.warning(u"Nessun percipiente trovato!"_s);
        return false;
    }

    cu.CodiceFiscale = ente.CodFisc.toUpper();
    cu.Denominazione = ente.RagSoc.toUpper();
    cu.Comune = ente.Localita.toUpper();
    cu.Provincia = ente.Provincia.toUpper();
    cu.Cap = ente.Cap.toUpper();
    cu.Indirizzo = ente.Indirizzo.toUpper();
    cu.Telefono = ente.Telefono.toUpper();
    cu.email = ente.email;
    cu.CodiceAttivita = ente.CodAteco;
    cu.RappCodiceFiscale = ente.RappCodFisc.toUpper();
    cu.RappCognome = ente.RappCognome.toUpper();
    cu.RappNome = ente.RappNome.toUpper();
    cu.RappCarica = ente.RappCarica;
    cu.DataFirma = scheda.DataFirma;
    cu.DataImpegno = scheda.DataImpegno;
    cu.CodiceFiscaleIntermediario = scheda.CodFiscIntermediario;
    cu.EventiEcz = scheda.EventiEcz;

    const bool zapu = ente.CodCliente == u"ZAPU"_s;
    const bool comuniMancanti = !QFile::exists(cartellaComuni + u"/ItaliaComuni.db"_s);
    do {
        claCUDettaglio& d = cu.Dettagli.Item(cu.Dettagli.AddNew());
        if (q.flag(u"FlPersonaFisica"_s)) {
            if (comuniMancanti) {
                p.error(u"Database dei comuni non trovato: "_s + cartellaComuni + u"/ItaliaComuni.db"_s);
                return false;
            }
            const QString differenze = personaFisica(q, d, cartellaComuni, dialoghi);
            if (!differenze.isEmpty() && !p.yes(differenze + u"Vuoi continuare?"_s)) return false;
        } else {
            d.Denominazione = q.text(u"RagSoc"_s).toUpper();
            const QString cf = q.text(u"CodFisc"_s);
            d.CodiceFiscale = (cf.isEmpty() ? q.text(u"PIva"_s) : cf).toUpper();
        }
        d.Comune = q.text(u"Localita"_s);
        d.Provincia = q.text(u"Provincia"_s);

        const QVariant codColl = q.value(u"CollProf"_s);
        const QString codice = codColl.isNull() ? QString() : codColl.toString();
        const auto tipo = codColl.isNull() ? tipi.cend() : tipi.constFind(codColl.toInt());
        if (tipo == tipi.cend()) {
            p.error(u"TabCollProf: codice non trovato "_s + codice);
            return false;
        }
        const QString causale = tipo->causale;
        const QString codNS = tipo->codNS;
        if (causale.isEmpty() || codNS.isEmpty() || codNS.toInt() == 0) {
            p.error(
                u"TabCollProf: 'Causale' o 'Codice Non Soggetto' non inseriti sulla prestazione professionale "_s +
                codice);
            return false;
        }
        d.Anno = anno;
        d.Causale = causale;
        d.Codice = codNS.toInt();
        d.ImportoLordo = q.amount(u"TotLordo"_s);
        d.ImportoNS = q.amount(u"TotNS"_s);
        d.ImponibileRA = q.amount(u"TotImp"_s);
        d.ImportoRA = q.amount(u"RitAcc"_s);
        if (causaleConContributi(causale)) {
            d.ImportoINPS = q.amount(u"INPS"_s);
            d.ImportoINPS_Ente =
                zapu && !d.ImportoINPS.isZero() ? d.ImportoINPS * 2 : q.amount(u"INPSEnte"_s);
            d.ImportoSpese = q.amount(u"Spese"_s);
        }
    } while (q.next());
    q = db::Query();

    const QString errori = cu.Verifica ? cu.Verifica(cu, 0) : cu.Controlli(0);
    if (!errori.isEmpty()) {
        p.error(u"Si sono verificati degli errori nel controllo dei dati da inserire nella dichiarazione."_s);
        FinestraTesto::mostra(errori);
        return false;
    }
    if (stampa) return cu.StampaCU(anno, tmp);

    if (!dialoghi.nomeFile) return false;
    const std::optional<QString> scelto = dialoghi.nomeFile(u"CU2015.txt"_s);
    if (!scelto) return false;
    const std::optional<QString> nome = RegistroRA::NomeFileCU(*scelto);
    if (!nome) {
        p.warning(u"Il nome indicato non è corretto!"_s);
        return false;
    }
    if (QFile::exists(*nome)) QFile::remove(*nome);
    // The checks ran above: the writer does not ask them again.
    cu.Verifica = [](claCU&, int) { return QString(); };
    return cu.GeneraCU2015(*nome);
}

}  // namespace RaccoltaCU
